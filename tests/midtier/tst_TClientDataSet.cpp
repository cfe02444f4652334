/*
 * Tests TClientDataSet as an in-memory dataset: how fields are built and convert values, how the
 * cursor and edit states behave, and how locate, filter, ordering, bookmarks and cloned cursors
 * work. They also cover calculated, lookup and aggregate fields, the change log and the delta
 * packet built from it, and parameters. Most tests load the same four-row employee table through
 * fillEmployees, which sets field definitions and passes a data packet to setData. The tests then
 * drive the dataset and read results through column, which formats one field of every visible row,
 * or through errorOf, which captures an EDatabaseError message.
 */
#include "EDatabaseError.h"
#include "TAggregateField.h"
#include "TClientDataSet.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TFieldFactory.h"
#include "TStringField.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Employees: ID, NAME, STATUS, AMOUNT, END_DATE; rows in arrival order Carol, alan, Bob, Dave.
void fillEmployees(TClientDataSet& ds)
{
    // The dataset's object name becomes the prefix of each created field's object name, as
    // cDS_TCOL shows for a dataset named cDS_T.
    ds.setObjectName(u"cDS_Emp"_s);
    ds.FieldDefs().Clear();
    // ID is the only required field, so posting a row without an ID fails, as
    // requiredFieldMustHaveAValue shows.
    ds.FieldDefs().Add(u"ID"_s, ftInteger, 0, true);
    ds.FieldDefs().Add(u"NAME"_s, ftString, 30);
    ds.FieldDefs().Add(u"STATUS"_s, ftString, 1);
    ds.FieldDefs().Add(u"AMOUNT"_s, ftFloat);
    ds.FieldDefs().Add(u"END_DATE"_s, ftDate);
    // The packet takes the definitions' descriptions. Row values must follow the same column
    // order: ID, NAME, STATUS, AMOUNT, END_DATE.
    TDataPacket packet{ds.FieldDefs().descs(), {}};
    const double jan31 = TDaySerial::fromDate(QDate(2024, 1, 31));
    // Arrival order is IDs 3, 1, 2, 4. AMOUNT is null only for Dave, END_DATE is null for Carol
    // and Bob, and "alan" is lower case so ordering and case options have something to tell apart.
    packet.rows = {
        {qlonglong(3), u"Carol"_s, u"S"_s, 30.0, QVariant()},
        {qlonglong(1), u"alan"_s, u"A"_s, 10.0, jan31},
        {qlonglong(2), u"Bob"_s, u"S"_s, 20.0, QVariant()},
        {qlonglong(4), u"Dave"_s, u"R"_s, QVariant(), jan31 + 1},
    };
    ds.setData(packet);
}

// Walks rows 0 to RecordCount-1 and formats each with ValueText. Under a filter, RecordCount
// counts only visible rows, so the list holds only those rows.
QStringList column(TClientDataSet& ds, const QString& field)
{
    QStringList values;
    for (int row = 0; row < ds.RecordCount(); ++row)
        values << ds.FieldByName(field)->ValueText(ds.ValueAt(row, ds.FieldByName(field)));
    return values;
}

// Returns the EDatabaseError message, or an empty string when the action throws nothing.
// Exceptions of other types are not caught here.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    return {};
}
}

class tst_TClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    void createdFieldsFollowTheDefinitions_data();
    void createdFieldsFollowTheDefinitions();
    void fieldNamesIgnoreCase();
    void fieldValuesConvert_data();
    void fieldValuesConvert();
    void datesAreDaySerials();
    void cursorMovesAndReportsEnds();
    void eventsRunInOrder();
    void beforePostThatThrowsKeepsTheInsert();
    void editingNeedsEditState();
    void requiredFieldMustHaveAValue();
    void scrollingPostsAPendingEdit();
    void insertGoesBeforeTheCurrentRowAndCancelReturns();
    void locate_data();
    void locate();
    void lookupDoesNotMoveTheCursor();
    void filter_data();
    void filter();
    void filterRecordEvent();
    void invalidFilterIsRefused();
    void orderByFields();
    void postedRowMovesToItsPlaceInTheOrder();
    void bookmarks();
    void cloneSharesRowsNotPosition();
    void calculatedFields();
    void lookupFields();
    void aggregates_data();
    void aggregates();
    void aggregatesFollowChanges();
    void changeLogKeepsOriginalValues();
    void changeLogSettlesNetChanges();
    void cancelUpdatesRestoresEverything();
    void revertRecordUndoesOneRow();
    void deltaPacket();
    void deltaReadableAsDataSet();
    void emptyDataSetDropsRowsAndChanges();
    void closeKeepsOnlyPersistentFields();
    void openWithoutProviderFails();
    void params();
};

void tst_TClientDataSet::createdFieldsFollowTheDefinitions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::newRow("text") << int(ftString) << u"TStringField"_s;
    QTest::newRow("wide text") << int(ftWideString) << u"TStringField"_s;
    QTest::newRow("small integer") << int(ftSmallint) << u"TIntegerField"_s;
    QTest::newRow("word") << int(ftWord) << u"TIntegerField"_s;
    QTest::newRow("large integer") << int(ftLargeint) << u"TIntegerField"_s;
    QTest::newRow("boolean") << int(ftBoolean) << u"TBooleanField"_s;
    QTest::newRow("currency") << int(ftCurrency) << u"TFloatField"_s;
    QTest::newRow("BCD") << int(ftBCD) << u"TFloatField"_s;
    QTest::newRow("time") << int(ftTime) << u"TDateTimeField"_s;
    QTest::newRow("blob") << int(ftBlob) << u"TBlobField"_s;
    QTest::newRow("formatted memo") << int(ftFmtMemo) << u"TMemoField"_s;
    // A nested dataset gets no specialised class and falls back to plain TField.
    QTest::newRow("nested dataset") << int(ftDataSet) << u"TField"_s;
}

void tst_TClientDataSet::createdFieldsFollowTheDefinitions()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    TClientDataSet ds;
    ds.setObjectName(u"cDS_T"_s);
    ds.FieldDefs().Add(u"COL"_s, TFieldType(type), 12);
    ds.CreateDataSet();
    TField* field = ds.FieldByName(u"COL"_s);
    QCOMPARE(QString::fromLatin1(field->metaObject()->className()), className);
    QCOMPARE(field->DataType(), TFieldType(type));
    // Field object names are the dataset name followed by the field name.
    QCOMPARE(field->objectName(), u"cDS_TCOL"_s);
    QCOMPARE(field->parent(), &ds);
    QCOMPARE(field->FieldKind(), fkData);
    // The size 12 given to the definition is kept only for types TFieldFactory::takesSize accepts;
    // every other type reports 0.
    QCOMPARE(field->Size(), TFieldFactory::takesSize(TFieldType(type)) ? 12 : 0);
}

void tst_TClientDataSet::fieldNamesIgnoreCase()
{
    TClientDataSet ds;
    fillEmployees(ds);
    QCOMPARE(ds.FieldByName(u"name"_s), ds.FieldByName(u"Name"_s));
    QCOMPARE(ds.FindField(u"nope"_s), nullptr);
    QCOMPARE(errorOf([&] { ds.FieldByName(u"NOPE"_s); }), u"Field 'NOPE' not found"_s);
}

void tst_TClientDataSet::fieldValuesConvert_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // Surrounding blanks are trimmed, and a float with no fraction is accepted as an integer.
    QTest::newRow("integer from text") << int(ftInteger) << QVariant(u" 42 "_s) << u"42"_s << false;
    QTest::newRow("integer from whole float") << int(ftInteger) << QVariant(7.0) << u"7"_s << false;
    QTest::newRow("integer from words") << int(ftInteger) << QVariant(u"abc"_s) << QString() << true;
    // 40000 lies outside the small-integer range, and a word refuses any value below zero.
    QTest::newRow("small integer out of range") << int(ftSmallint) << QVariant(40000) << QString() << true;
    QTest::newRow("word below zero") << int(ftWord) << QVariant(-1) << QString() << true;
    QTest::newRow("float from text") << int(ftFloat) << QVariant(u"1.25"_s) << u"1.25"_s << false;
    QTest::newRow("boolean from T") << int(ftBoolean) << QVariant(u"T"_s) << u"True"_s << false;
    QTest::newRow("boolean from junk") << int(ftBoolean) << QVariant(u"maybe"_s) << QString() << true;
    // Dates are accepted as dd/mm/yyyy or as ISO text, and both display as dd/mm/yyyy.
    QTest::newRow("date from text") << int(ftDate) << QVariant(u"31/01/2024"_s) << u"31/01/2024"_s << false;
    QTest::newRow("date from ISO") << int(ftDate) << QVariant(u"2024-01-31"_s) << u"31/01/2024"_s << false;
    QTest::newRow("date-time keeps time") << int(ftDateTime) << QVariant(u"31/01/2024 08:30:00"_s)
                                           << u"31/01/2024 08:30:00"_s << false;
    QTest::newRow("time from text") << int(ftTime) << QVariant(u"17:05"_s) << u"17:05:00"_s << false;
    // Empty text becomes null and is not refused, so the expected text is empty.
    QTest::newRow("empty text is null") << int(ftInteger) << QVariant(u""_s) << QString() << false;
    QTest::newRow("text stays text") << int(ftString) << QVariant(u"x y"_s) << u"x y"_s << false;
}

void tst_TClientDataSet::fieldValuesConvert()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    TClientDataSet ds;
    ds.FieldDefs().Add(u"COL"_s, TFieldType(type), 20);
    ds.CreateDataSet();
    ds.Append();
    TField* field = ds.FieldByName(u"COL"_s);
    const QString error = errorOf([&] { field->setValue(input); });
    // A row counts as refused exactly when setValue threw an EDatabaseError.
    QCOMPARE(!error.isEmpty(), refused);
    if (!refused)
        QCOMPARE(field->AsString(), text);
}

void tst_TClientDataSet::datesAreDaySerials()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Locate(u"ID"_s, 1);
    TField* end = ds.FieldByName(u"END_DATE"_s);
    // Dates are stored as day serials. 31 Jan 2024 is 45322, so 29 Feb 2024, 29 days later, is
    // 45351.
    QCOMPARE(end->Value().toDouble(), 45322.0);
    QCOMPARE(end->AsDateTime().date(), QDate(2024, 1, 31));
    ds.Edit();
    end->setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    QCOMPARE(end->Value().toDouble(), 45351.0);
    end->setDisplayFormat(u"dd mmm yyyy"_s);
    QCOMPARE(end->DisplayText(), u"29 Feb 2024"_s);
}

void tst_TClientDataSet::cursorMovesAndReportsEnds()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // After setData the cursor is on the first row, and RecNo counts from 1.
    QCOMPARE(ds.RecNo(), 1);
    QCOMPARE(ds.RecordCount(), 4);
    ds.Next();
    ds.Next();
    QCOMPARE(ds.FieldByName(u"NAME"_s)->AsString(), u"Bob"_s);
    ds.Last();
    // Last already reports Eof. A further Next keeps the cursor on row 4.
    QVERIFY(ds.Eof());
    ds.Next();
    QVERIFY(ds.Eof());
    QCOMPARE(ds.RecNo(), 4);
    ds.Prior();
    QVERIFY(!ds.Eof());
    // MoveBy returns the distance actually moved. From row 3, asking for -10 moves only 2 rows, to
    // row 1, and sets Bof.
    QCOMPARE(ds.MoveBy(-10), -2);
    QVERIFY(ds.Bof());
    ds.setRecNo(2);
    // Row 2 in arrival order is alan, whose ID is 1.
    QCOMPARE(ds.FieldByName(u"ID"_s)->AsInteger(), 1);
    ds.First();
    // Prior on the first row leaves RecNo at 1 and sets Bof.
    ds.Prior();
    QVERIFY(ds.Bof());
    QCOMPARE(ds.RecNo(), 1);
}

void tst_TClientDataSet::eventsRunInOrder()
{
    TClientDataSet ds;
    QStringList log;
    // Builds a handler that appends the given name to log. log is captured by reference so every
    // handler writes to the same list.
    auto record = [&log](const char* name) { return [&log, name](TClientDataSet*) { log << QString::fromLatin1(name); }; };
    ds.BeforeOpen = record("BeforeOpen");
    ds.AfterOpen = record("AfterOpen");
    ds.BeforeClose = record("BeforeClose");
    ds.AfterClose = record("AfterClose");
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.OnNewRecord = record("OnNewRecord");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterEdit = record("AfterEdit");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    ds.BeforeScroll = record("BeforeScroll");
    ds.AfterScroll = record("AfterScroll");
    ds.FieldDefs().Add(u"ID"_s, ftInteger);
    ds.CreateDataSet();
    // Creating the dataset fires only the open events.
    QCOMPARE(log, QStringList({u"BeforeOpen"_s, u"AfterOpen"_s}));
    log.clear();
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(1);
    ds.Post();
    // Append fires the scroll events around OnNewRecord and AfterInsert. Post fires only its own
    // two events.
    QCOMPARE(log, QStringList({u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s, u"AfterInsert"_s,
                               u"AfterScroll"_s, u"BeforePost"_s, u"AfterPost"_s}));
    log.clear();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    ds.Close();
    // Delete also fires BeforeScroll and AfterScroll, since the cursor lands on another row.
    QCOMPARE(log, QStringList({u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforeCancel"_s, u"AfterCancel"_s,
                               u"BeforeDelete"_s, u"BeforeScroll"_s, u"AfterDelete"_s, u"AfterScroll"_s,
                               u"BeforeClose"_s, u"AfterClose"_s}));
}

void tst_TClientDataSet::beforePostThatThrowsKeepsTheInsert()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.BeforePost = [](TClientDataSet*) { throw EDatabaseError(u"10010|Absence is a mandatory field."_s); };
    ds.Append();
    QCOMPARE(errorOf([&] { ds.Post(); }), u"10010|Absence is a mandatory field."_s);
    // A failed post keeps the insert open and logs no change, so the caller can fill the field and
    // post again.
    QCOMPARE(ds.State(), dsInsert);
    QCOMPARE(ds.ChangeCount(), 0);
}

void tst_TClientDataSet::editingNeedsEditState()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // Writing a field is refused in browse state.
    QCOMPARE(errorOf([&] { ds.FieldByName(u"NAME"_s)->setAsString(u"x"_s); }), u"Dataset not in edit or insert mode"_s);
    ds.FieldByName(u"NAME"_s)->setReadOnly(true);
    ds.Edit();
    // A read-only field is refused even in edit state. A read-only dataset refuses Edit itself.
    QCOMPARE(errorOf([&] { ds.FieldByName(u"NAME"_s)->setAsString(u"x"_s); }), u"Field 'NAME' cannot be modified"_s);
    ds.Cancel();
    ds.setReadOnly(true);
    QCOMPARE(errorOf([&] { ds.Edit(); }), u"Cannot modify a read-only dataset"_s);
}

void tst_TClientDataSet::requiredFieldMustHaveAValue()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.FieldByName(u"ID"_s)->setDisplayLabel(u"Number"_s);
    ds.Append();
    // The message names the field by its display label, not by its field name.
    QCOMPARE(errorOf([&] { ds.Post(); }), u"Field 'Number' must have a value"_s);
    ds.FieldByName(u"ID"_s)->setAsInteger(9);
    ds.Post();
    // The four loaded rows plus the posted one make 5.
    QCOMPARE(ds.RecordCount(), 5);
}

void tst_TClientDataSet::scrollingPostsAPendingEdit()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Caroline"_s);
    // Scrolling posts the pending edit, so the state returns to browse with one logged change.
    ds.Next();
    QCOMPARE(ds.State(), dsBrowse);
    QCOMPARE(ds.ChangeCount(), 1);
    ds.Edit();
    ds.Next();
    // An edit that changed nothing adds no change when the next scroll posts it.
    QCOMPARE(ds.ChangeCount(), 1);
    QCOMPARE(column(ds, u"NAME"_s).first(), u"Caroline"_s);
}

void tst_TClientDataSet::insertGoesBeforeTheCurrentRowAndCancelReturns()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.setRecNo(3);
    ds.Insert();
    QCOMPARE(ds.RecNo(), 3);
    ds.FieldByName(u"ID"_s)->setAsInteger(7);
    ds.Post();
    // Inserting on row 3 (Bob) puts the new row at position 3, ahead of Bob.
    QCOMPARE(column(ds, u"ID"_s), QStringList({u"3"_s, u"1"_s, u"7"_s, u"2"_s, u"4"_s}));
    ds.setRecNo(2);
    ds.Append();
    QCOMPARE(ds.RecNo(), 6);
    ds.Cancel();
    // Append goes past the end (row 6). Cancel drops it and returns the cursor to row 2, where it
    // was.
    QCOMPARE(ds.RecNo(), 2);
    QCOMPARE(ds.RecordCount(), 5);
    ds.Insert();
    // Deleting an unposted insert works like Cancel: the count and position stay unchanged.
    ds.Delete();
    QCOMPARE(ds.RecNo(), 2);
    QCOMPARE(ds.RecordCount(), 5);
}

void tst_TClientDataSet::locate_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("recNo");
    // recNo 0 marks "not found". In that case the cursor must stay on row 4, where Last left it.
    QTest::newRow("exact text") << u"NAME"_s << QVariant(u"Bob"_s) << 0 << 3;
    QTest::newRow("text differs in case") << u"NAME"_s << QVariant(u"bob"_s) << 0 << 0;
    QTest::newRow("case-insensitive") << u"NAME"_s << QVariant(u"BOB"_s) << int(loCaseInsensitive) << 3;
    // loPartialKey matches a prefix: "Da" finds Dave on row 4.
    QTest::newRow("partial") << u"NAME"_s << QVariant(u"Da"_s) << int(loPartialKey) << 4;
    QTest::newRow("partial without option") << u"NAME"_s << QVariant(u"Da"_s) << 0 << 0;
    // Field names ignore case. Together both options let "AL" find alan on row 2.
    QTest::newRow("partial and case") << u"name"_s << QVariant(u"AL"_s) << int(loCaseInsensitive | loPartialKey) << 2;
    // The text "4" is converted to the integer type of ID.
    QTest::newRow("integer given as text") << u"ID"_s << QVariant(u"4"_s) << 0 << 4;
    // Field names are separated by a semicolon and the values come as a list in the same order. S
    // with 20 finds Bob.
    QTest::newRow("two fields") << u"STATUS;AMOUNT"_s << QVariant(QVariantList{u"S"_s, 20}) << 0 << 3;
    // A null search value matches Dave's null AMOUNT.
    QTest::newRow("null value") << u"AMOUNT"_s << QVariant() << 0 << 4;
    QTest::newRow("missing") << u"ID"_s << QVariant(99) << 0 << 0;
}

void tst_TClientDataSet::locate()
{
    QFETCH(QString, keys);
    QFETCH(QVariant, values);
    QFETCH(int, options);
    QFETCH(int, recNo);
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Last();
    QCOMPARE(ds.Locate(keys, values, TLocateOptions(options)), recNo > 0);
    QCOMPARE(ds.RecNo(), recNo > 0 ? recNo : 4);
}

void tst_TClientDataSet::lookupDoesNotMoveTheCursor()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // Lookup returns the result field of the first match. Several result fields come back as a
    // list, no match gives an invalid QVariant, and the cursor stays on row 1.
    QCOMPARE(ds.Lookup(u"ID"_s, 2, u"NAME"_s).toString(), u"Bob"_s);
    QCOMPARE(ds.Lookup(u"ID"_s, 2, u"NAME;STATUS"_s).toList(), QVariantList({u"Bob"_s, u"S"_s}));
    QVERIFY(!ds.Lookup(u"ID"_s, 42, u"NAME"_s).isValid());
    QCOMPARE(ds.RecNo(), 1);
}

void tst_TClientDataSet::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("equal text") << u"status = 'S'"_s << 0 << QStringList{u"Carol"_s, u"Bob"_s};
    // alan's 10 is not above 10, and Dave's null AMOUNT fails the comparison, so no row remains.
    QTest::newRow("and, number") << u"AMOUNT > 10 AND STATUS <> 'S'"_s << 0 << QStringList{};
    QTest::newRow("or, brackets") << u"(AMOUNT >= 30) OR [NAME] = 'Dave'"_s << 0 << QStringList{u"Carol"_s, u"Dave"_s};
    // A trailing * makes a prefix match. foNoPartialCompare below makes it literal, so nothing
    // matches.
    QTest::newRow("partial") << u"NAME = 'Ca*'"_s << 0 << QStringList{u"Carol"_s};
    QTest::newRow("partial ignoring case") << u"NAME = 'AL*'"_s << int(foCaseInsensitive) << QStringList{u"alan"_s};
    QTest::newRow("no partial compare") << u"NAME = 'Ca*'"_s << int(foNoPartialCompare) << QStringList{};
    QTest::newRow("is null") << u"END_DATE IS NULL"_s << 0 << QStringList{u"Carol"_s, u"Bob"_s};
    QTest::newRow("is not null") << u"END_DATE is not null"_s << 0 << QStringList{u"alan"_s, u"Dave"_s};
    // The date literal uses dd/mm/yyyy. Only Dave's END_DATE, one day after 31 Jan 2024, is later.
    QTest::newRow("date literal") << u"END_DATE > '31/01/2024'"_s << 0 << QStringList{u"Dave"_s};
    QTest::newRow("null never compares") << u"AMOUNT < 100"_s << 0 << QStringList{u"Carol"_s, u"alan"_s, u"Bob"_s};
    QTest::newRow("not") << u"NOT (STATUS = 'S')"_s << 0 << QStringList{u"alan"_s, u"Dave"_s};
    QTest::newRow("in") << u"STATUS IN ('A', 'R')"_s << 0 << QStringList{u"alan"_s, u"Dave"_s};
    QTest::newRow("like") << u"NAME LIKE '%a%'"_s << 0 << QStringList{u"Carol"_s, u"alan"_s, u"Dave"_s};
    // An options value of -1 marks an expression setFilter must refuse. filter then checks only
    // that it throws.
    QTest::newRow("field against field") << u"ID * 0 = 0"_s << -1 << QStringList{};
}

void tst_TClientDataSet::filter()
{
    QFETCH(QString, filter);
    QFETCH(int, options);
    QFETCH(QStringList, names);
    TClientDataSet ds;
    fillEmployees(ds);
    if (options < 0) {
        QVERIFY(!errorOf([&] { ds.setFilter(filter); }).isEmpty());
        return;
    }
    ds.setFilter(filter);
    ds.setFilterOptions(TFilterOptions(options));
    ds.setFiltered(true);
    QCOMPARE(column(ds, u"NAME"_s), names);
    // Switching the filter off shows all four rows again.
    ds.setFiltered(false);
    QCOMPARE(ds.RecordCount(), 4);
}

void tst_TClientDataSet::filterRecordEvent()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // Only even IDs pass, leaving Bob (2) and Dave (4) in arrival order.
    ds.OnFilterRecord = [](TClientDataSet* d, bool& accept) { accept = d->FieldByName(u"ID"_s)->AsInteger() % 2 == 0; };
    ds.setFiltered(true);
    QCOMPARE(column(ds, u"ID"_s), QStringList({u"2"_s, u"4"_s}));
    ds.Edit();
    // The cursor is on Bob. Changing his ID to 5 and posting hides him, and the cursor moves to
    // the remaining row, ID 4.
    ds.FieldByName(u"ID"_s)->setAsInteger(5);
    ds.Post();
    QCOMPARE(column(ds, u"ID"_s), QStringList({u"4"_s}));
    QCOMPARE(ds.FieldByName(u"ID"_s)->AsInteger(), 4);
}

void tst_TClientDataSet::invalidFilterIsRefused()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.setFilter(u"STATUS = 'S'"_s);
    // An unterminated quote is refused, and the previous filter stays in force.
    QVERIFY(!errorOf([&] { ds.setFilter(u"STATUS = 'S"_s); }).isEmpty());
    QCOMPARE(ds.Filter(), u"STATUS = 'S'"_s);
}

void tst_TClientDataSet::orderByFields()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.setIndexFieldNames(u"NAME"_s);
    // Upper-case names sort before "alan", so the order is by character code, not ignoring case.
    QCOMPARE(column(ds, u"NAME"_s), QStringList({u"Bob"_s, u"Carol"_s, u"Dave"_s, u"alan"_s}));
    ds.setIndexFieldNames(u"STATUS;AMOUNT"_s);
    // Sorted by STATUS then AMOUNT: A (alan), R (Dave), then S with 20 (Bob) before S with 30
    // (Carol).
    QCOMPARE(column(ds, u"NAME"_s), QStringList({u"alan"_s, u"Dave"_s, u"Bob"_s, u"Carol"_s}));
    ds.setIndexFieldNames(u"AMOUNT"_s);
    // Dave's null AMOUNT sorts first.
    QCOMPARE(column(ds, u"NAME"_s).first(), u"Dave"_s);
    // Empty index field names bring back arrival order. An unknown field name throws.
    ds.setIndexFieldNames(QString());
    QCOMPARE(column(ds, u"NAME"_s), QStringList({u"Carol"_s, u"alan"_s, u"Bob"_s, u"Dave"_s}));
    QVERIFY(!errorOf([&] { ds.setIndexFieldNames(u"NOPE"_s); }).isEmpty());
}

void tst_TClientDataSet::postedRowMovesToItsPlaceInTheOrder()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // In ID order, First is alan (ID 1). Changing his ID to 10 moves him to the end, and the
    // cursor follows to row 4.
    ds.setIndexFieldNames(u"ID"_s);
    ds.First();
    ds.Edit();
    ds.FieldByName(u"ID"_s)->setAsInteger(10);
    ds.Post();
    QCOMPARE(column(ds, u"ID"_s), QStringList({u"2"_s, u"3"_s, u"4"_s, u"10"_s}));
    QCOMPARE(ds.RecNo(), 4);
    // A posted row with ID 0 moves to the front, and RecNo follows it to 1.
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(0);
    ds.Post();
    QCOMPARE(ds.RecNo(), 1);
    QCOMPARE(column(ds, u"ID"_s).first(), u"0"_s);
}

void tst_TClientDataSet::bookmarks()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.setRecNo(3);
    const auto bob = ds.GetBookmark();
    ds.First();
    const auto carol = ds.GetBookmark();
    // Bookmarks compare by position in the current order. In arrival order Carol comes before Bob
    // (-1); sorted by name she comes after him (1).
    QCOMPARE(ds.CompareBookmarks(carol, bob), -1);
    ds.setIndexFieldNames(u"NAME"_s);
    QCOMPARE(ds.CompareBookmarks(carol, bob), 1);
    ds.GotoBookmark(bob);
    QCOMPARE(ds.FieldByName(u"NAME"_s)->AsString(), u"Bob"_s);
    ds.Delete();
    // Deleting Bob invalidates only his bookmark, and going to it throws.
    QVERIFY(!ds.BookmarkValid(bob));
    QCOMPARE(errorOf([&] { ds.GotoBookmark(bob); }), u"Record not found"_s);
    QVERIFY(ds.BookmarkValid(carol));
}

void tst_TClientDataSet::cloneSharesRowsNotPosition()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.setFilter(u"STATUS = 'S'"_s);
    ds.setFiltered(true);
    ds.Last();
    TClientDataSet clone;
    // Without the second argument the clone keeps the filter and the source's current row (Bob,
    // the last filtered row).
    clone.CloneCursor(&ds);
    QCOMPARE(clone.RecordCount(), 2);
    QCOMPARE(clone.FieldByName(u"NAME"_s)->AsString(), u"Bob"_s);
    TClientDataSet all;
    // With true the clone sees all four rows from row 1. Its edits and deletes go into the shared
    // rows and change log of ds: Carol renamed, Dave deleted.
    all.CloneCursor(&ds, true);
    QCOMPARE(all.RecordCount(), 4);
    QCOMPARE(all.RecNo(), 1);
    all.Edit();
    all.FieldByName(u"NAME"_s)->setAsString(u"Carla"_s);
    all.Post();
    all.Last();
    all.Delete();
    QCOMPARE(ds.ChangeCount(), 2);
    QCOMPARE(column(ds, u"NAME"_s), QStringList({u"Carla"_s, u"Bob"_s}));
    // The source's own cursor stays on Bob, and CancelUpdates on ds restores the rows the other
    // clone sees too.
    QCOMPARE(ds.FieldByName(u"NAME"_s)->AsString(), u"Bob"_s);
    ds.CancelUpdates();
    QCOMPARE(column(all, u"NAME"_s), QStringList({u"Carol"_s, u"alan"_s, u"Bob"_s, u"Dave"_s}));
}

void tst_TClientDataSet::calculatedFields()
{
    TClientDataSet ds;
    // The calculated field is created and attached before any data. It is parented to ds, and it
    // survives Close while the default fields do not.
    auto* label = new TStringField(&ds);
    label->setFieldName(u"LABEL"_s);
    label->setFieldKind(fkCalculated);
    label->setDataSet(&ds);
    int calls = 0;
    ds.OnCalcFields = [&calls](TClientDataSet* d) {
        ++calls;
        QCOMPARE(d->State(), dsCalcFields);
        d->FieldByName(u"LABEL"_s)->setAsString(d->FieldByName(u"NAME"_s)->AsString() + u" ("_s
                                                + d->FieldByName(u"STATUS"_s)->AsString() + u')');
    };
    fillEmployees(ds);
    // Five data fields plus LABEL make 6.
    QCOMPARE(ds.FieldCount(), 6);
    QCOMPARE(label->AsString(), u"Carol (S)"_s);
    QCOMPARE(column(ds, u"LABEL"_s), QStringList({u"Carol (S)"_s, u"alan (A)"_s, u"Bob (S)"_s, u"Dave (R)"_s}));
    ds.Edit();
    ds.FieldByName(u"STATUS"_s)->setAsString(u"U"_s);
    // Changing STATUS in edit state recomputes the label at once.
    QCOMPARE(label->AsString(), u"Carol (U)"_s);
    // A calculated field cannot be written from outside OnCalcFields.
    QCOMPARE(errorOf([&] { label->setAsString(u"x"_s); }), u"Field 'LABEL' cannot be modified"_s);
    ds.Cancel();
    const int before = calls;
    QCOMPARE(label->AsString(), u"Carol (S)"_s);
    QCOMPARE(label->AsString(), u"Carol (S)"_s);
    // After Cancel the label is computed once; the second read does not call the handler again.
    QCOMPARE(calls, before + 1);
    ds.Close();
    // Close drops the default fields and keeps only LABEL.
    QCOMPARE(ds.FieldCount(), 1);
}

void tst_TClientDataSet::lookupFields()
{
    TClientDataSet statuses;
    statuses.FieldDefs().Add(u"CODE"_s, ftString, 1);
    statuses.FieldDefs().Add(u"DESCRIPT"_s, ftString, 20);
    statuses.setData(TDataPacket{statuses.FieldDefs().descs(),
                                 {{u"S"_s, u"Submitted"_s}, {u"A"_s, u"Approved"_s}}});
    // The lookup source sits on row 2 so the final check can show lookups leave its cursor alone.
    statuses.setRecNo(2);
    TClientDataSet ds;
    auto* text = new TStringField(&ds);
    text->setFieldName(u"STATUS_TEXT"_s);
    text->setFieldKind(fkLookup);
    text->setKeyFields(u"STATUS"_s);
    text->setLookupDataSet(&statuses);
    text->setLookupKeyFields(u"CODE"_s);
    text->setLookupResultField(u"DESCRIPT"_s);
    text->setDataSet(&ds);
    fillEmployees(ds);
    // Dave's status R has no match in statuses, so his text is empty.
    QCOMPARE(column(ds, u"STATUS_TEXT"_s), QStringList({u"Submitted"_s, u"Approved"_s, u"Submitted"_s, QString()}));
    ds.Edit();
    ds.FieldByName(u"STATUS"_s)->setAsString(u"A"_s);
    QCOMPARE(text->AsString(), u"Approved"_s);
    ds.Post();
    QCOMPARE(statuses.RecNo(), 2);
}

void tst_TClientDataSet::aggregates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QVariant>("value");
    // AMOUNT totals 30+10+20 = 60. COUNT(AMOUNT) skips Dave's null and gives 3, Count(*) gives 4,
    // and Avg gives 60/3 = 20.
    QTest::newRow("sum") << u"Sum(AMOUNT)"_s << true << QVariant(60.0);
    QTest::newRow("count of values") << u"COUNT(AMOUNT)"_s << true << QVariant(qlonglong(3));
    QTest::newRow("count of rows") << u"Count(*)"_s << true << QVariant(qlonglong(4));
    // Min of text uses the same character-code order, so "Bob" beats "alan".
    QTest::newRow("min text") << u"Min(NAME)"_s << true << QVariant(u"Bob"_s);
    QTest::newRow("max") << u"max(ID)"_s << true << QVariant(qlonglong(4));
    QTest::newRow("avg skips nulls") << u"Avg(AMOUNT)"_s << true << QVariant(20.0);
    // Integer sums stay integers (qlonglong): 3+1+2+4 = 10.
    QTest::newRow("sum of integers") << u"Sum(ID)"_s << true << QVariant(qlonglong(10));
    // An inactive aggregate, an unknown field and a non-aggregate expression all give a null value
    // instead of throwing.
    QTest::newRow("inactive") << u"Sum(AMOUNT)"_s << false << QVariant();
    QTest::newRow("unknown field") << u"Sum(NOPE)"_s << true << QVariant();
    QTest::newRow("not an aggregate") << u"AMOUNT * 2"_s << true << QVariant();
}

void tst_TClientDataSet::aggregates()
{
    QFETCH(QString, expression);
    QFETCH(bool, active);
    QFETCH(QVariant, value);
    TClientDataSet ds;
    auto* total = new TAggregateField(&ds);
    total->setFieldName(u"TOTAL"_s);
    total->setExpression(expression);
    total->setActive(active);
    total->setDataSet(&ds);
    fillEmployees(ds);
    QCOMPARE(ds.FieldByName(u"total"_s), total);
    QCOMPARE(ds.AggFields().size(), 1);
    // The aggregate can be found by name, case ignored, yet it is not counted among the 5 fields.
    // It is held in AggFields.
    QCOMPARE(ds.FieldCount(), 5);
    QCOMPARE(total->Value(), value);
}

void tst_TClientDataSet::aggregatesFollowChanges()
{
    TClientDataSet ds;
    auto* total = new TAggregateField(&ds);
    total->setFieldName(u"TOTAL"_s);
    total->setExpression(u"Sum(AMOUNT)"_s);
    total->setActive(true);
    total->setDataSet(&ds);
    fillEmployees(ds);
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(5);
    ds.FieldByName(u"AMOUNT"_s)->setAsFloat(5);
    ds.Post();
    // 60 plus the appended 5 gives 65. Deleting Carol (30) gives 35.
    QCOMPARE(total->AsFloat(), 65.0);
    ds.First();
    ds.Delete();
    QCOMPARE(total->AsFloat(), 35.0);
    ds.setFilter(u"STATUS = 'S'"_s);
    ds.setFiltered(true);
    // Aggregates follow the filter: only Bob (20) has STATUS S, and the appended row has no
    // status.
    QCOMPARE(total->AsFloat(), 20.0);
    ds.Edit();
    ds.FieldByName(u"AMOUNT"_s)->setAsFloat(25);
    ds.Post();
    QCOMPARE(total->AsFloat(), 25.0);
}

void tst_TClientDataSet::changeLogKeepsOriginalValues()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Caroline"_s);
    ds.Post();
    ds.Edit();
    ds.FieldByName(u"AMOUNT"_s)->setAsFloat(31);
    ds.Post();
    QCOMPARE(ds.UpdateStatus(), usModified);
    // Two posts on the same row still give one modification, whose old values are those from
    // before the first edit.
    QCOMPARE(ds.FieldByName(u"NAME"_s)->OldValue().toString(), u"Carol"_s);
    QCOMPARE(ds.FieldByName(u"AMOUNT"_s)->OldValue().toDouble(), 30.0);
    ds.Next();
    // Next goes to alan, who is unchanged until deleted.
    QCOMPARE(ds.UpdateStatus(), usUnmodified);
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    QCOMPARE(ds.UpdateStatus(), usInserted);
    QVERIFY(ds.FieldByName(u"ID"_s)->OldValue().isNull());
    // Carol's modification, alan's delete and the insert make 3.
    QCOMPARE(ds.ChangeCount(), 3);
}

void tst_TClientDataSet::changeLogSettlesNetChanges()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Caroline"_s);
    ds.Post();
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Carol"_s);
    ds.Post();
    // Editing a value back to its original removes the change, and inserting then deleting a row
    // leaves no change either.
    QCOMPARE(ds.ChangeCount(), 0);
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    ds.Delete();
    QCOMPARE(ds.ChangeCount(), 0);
    QCOMPARE(ds.RecordCount(), 4);
    // MergeChangeLog makes the current rows the new base. A later delete that is merged too leaves
    // 3 rows and no changes.
    ds.MergeChangeLog();
    ds.Last();
    ds.Delete();
    ds.MergeChangeLog();
    QCOMPARE(ds.ChangeCount(), 0);
    QCOMPARE(ds.RecordCount(), 3);
}

void tst_TClientDataSet::cancelUpdatesRestoresEverything()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Caroline"_s);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    ds.CancelUpdates();
    QCOMPARE(ds.ChangeCount(), 0);
    // CancelUpdates brings back the original rows in arrival order, including the deleted alan,
    // and drops the inserted one.
    QCOMPARE(column(ds, u"NAME"_s), QStringList({u"Carol"_s, u"alan"_s, u"Bob"_s, u"Dave"_s}));
}

void tst_TClientDataSet::revertRecordUndoesOneRow()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"Caroline"_s);
    ds.Post();
    ds.Last();
    ds.Edit();
    ds.FieldByName(u"NAME"_s)->setAsString(u"David"_s);
    ds.Post();
    ds.RevertRecord();
    // RevertRecord undoes only the current row, so Carol's change remains and counts 1.
    QCOMPARE(ds.FieldByName(u"NAME"_s)->AsString(), u"Dave"_s);
    QCOMPARE(ds.ChangeCount(), 1);
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    ds.RevertRecord();
    // Reverting a posted insert removes the row again.
    QCOMPARE(ds.RecordCount(), 4);
    QCOMPARE(ds.ChangeCount(), 1);
}

void tst_TClientDataSet::deltaPacket()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Edit();
    ds.FieldByName(u"AMOUNT"_s)->setAsFloat(33);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    // Holds all 5 fields and three rows: Carol's modification, alan's delete and the insert of ID
    // 8.
    const TDeltaPacket delta = ds.Delta();
    QCOMPARE(delta.fields.size(), 5);
    QCOMPARE(delta.rows.size(), 3);
    QCOMPARE(delta.rows[0].kind, TDeltaRow::Modify);
    // Only AMOUNT (index 3) is flagged as changed, with old value 30 and new value 33.
    QCOMPARE(delta.rows[0].changed, QList<bool>({false, false, false, true, false}));
    QCOMPARE(delta.rows[0].oldValues[3].toDouble(), 30.0);
    QCOMPARE(delta.rows[0].newValues[3].toDouble(), 33.0);
    QCOMPARE(delta.rows[1].kind, TDeltaRow::Delete);
    QCOMPARE(delta.rows[1].oldValues[1].toString(), u"alan"_s);
    QCOMPARE(delta.rows[2].kind, TDeltaRow::Insert);
    QCOMPARE(delta.rows[2].newValues[0].toLongLong(), 8);
}

void tst_TClientDataSet::deltaReadableAsDataSet()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Append();
    ds.FieldByName(u"ID"_s)->setAsInteger(8);
    ds.Post();
    ds.First();
    ds.Edit();
    ds.FieldByName(u"AMOUNT"_s)->setAsFloat(33);
    ds.Post();
    ds.Last();
    ds.Prior();
    ds.Delete();

    TClientDataSet work;
    // The delta is loaded as ordinary rows. Each row's UpdateStatus comes from the delta, not from
    // a change log of work, which stays at 0.
    work.setDataFromDelta(ds.Delta());
    QCOMPARE(work.ChangeCount(), 0);
    QList<TUpdateStatus> statuses;
    for (work.First(); !work.Eof(); work.Next())
        statuses << work.UpdateStatus();
    // The sequence has an unmodified row ahead of the modified one.
    QCOMPARE(statuses, QList<TUpdateStatus>({usInserted, usUnmodified, usModified, usDeleted}));
    work.setRecNo(3);
    // In the modified row the unchanged NAME reads as null, while its OldValue still gives Carol.
    QVERIFY(work.FieldByName(u"NAME"_s)->IsNull());
    QCOMPARE(work.FieldByName(u"AMOUNT"_s)->AsFloat(), 33.0);
    QCOMPARE(work.FieldByName(u"AMOUNT"_s)->OldValue().toDouble(), 30.0);
    QCOMPARE(work.FieldByName(u"NAME"_s)->OldValue().toString(), u"Carol"_s);
    work.setRecNo(4);
    QCOMPARE(work.FieldByName(u"NAME"_s)->AsString(), u"Dave"_s);
}

void tst_TClientDataSet::emptyDataSetDropsRowsAndChanges()
{
    TClientDataSet ds;
    fillEmployees(ds);
    ds.Delete();
    // EmptyDataSet drops the rows and the pending delete, leaving both Eof and Bof set.
    ds.EmptyDataSet();
    QVERIFY(ds.IsEmpty());
    QCOMPARE(ds.ChangeCount(), 0);
    QVERIFY(ds.Eof() && ds.Bof());
}

void tst_TClientDataSet::closeKeepsOnlyPersistentFields()
{
    TClientDataSet ds;
    fillEmployees(ds);
    // The QPointer shows that Close deletes the default field objects.
    QPointer<TField> defaultField = ds.FieldByName(u"NAME"_s);
    ds.Close();
    QVERIFY(defaultField.isNull());
    QCOMPARE(ds.FieldCount(), 0);
    // Navigation on a closed dataset throws.
    QCOMPARE(errorOf([&] { ds.First(); }), u"Cannot perform this operation on a closed dataset"_s);
    fillEmployees(ds);
    // Persistent fields survive Close, so all 5 are still present.
    ds.CreatePersistentFields();
    ds.Close();
    QCOMPARE(ds.FieldCount(), 5);
    auto* calc = new TStringField(&ds);
    calc->setFieldName(u"EXTRA"_s);
    calc->setFieldKind(fkInternalCalc);
    calc->setDataSet(&ds);
    ds.FieldDefs().Clear();
    ds.CreateDataSet();
    // With FieldDefs cleared, CreateDataSet rebuilds 5 definitions from the persistent data
    // fields. The internal calculated field adds a sixth field but no definition.
    QCOMPARE(ds.FieldDefs().Count(), 5);
    QCOMPARE(ds.FieldCount(), 6);
    QVERIFY(ds.IsEmpty());
}

void tst_TClientDataSet::openWithoutProviderFails()
{
    TClientDataSet ds;
    // Open with neither a provider nor a data packet throws and leaves the dataset inactive.
    // CreateDataSet with no definitions throws too.
    QCOMPARE(errorOf([&] { ds.Open(); }), u"Missing data provider or data packet"_s);
    QVERIFY(!ds.Active());
    QCOMPARE(errorOf([&] { ds.CreateDataSet(); }), u"No fields defined. Cannot create dataset"_s);
}

void tst_TClientDataSet::params()
{
    TClientDataSet ds;
    ds.Params().assign({TParamDesc{u"EMP_HID"_s, ftInteger, QVariant()}, TParamDesc{u"START_DATE"_s, ftDateTime, QVariant()}});
    // Parameter names ignore case, and CreateParam appends a third parameter.
    ds.Params().ParamByName(u"emp_hid"_s).setAsInteger(17);
    ds.Params().ParamByName(u"Start_Date"_s).setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0)));
    ds.Params().CreateParam(ftString, u"NAME"_s).setAsString(u"x"_s);
    const TParamList list = ds.Params().toList();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].value, QVariant(qlonglong(17)));
    // Date-times are stored as day serials with the time as a fraction: noon on 31 Jan 2024 is
    // 45322 + 0.5.
    QCOMPARE(list[1].value.toDouble(), 45322.5);
    QCOMPARE(list[2].type, ftString);
    QCOMPARE(errorOf([&] { ds.Params().ParamByName(u"NOPE"_s); }), u"Parameter 'NOPE' not found"_s);
    // Text that is not a number is refused for an integer parameter.
    QCOMPARE(errorOf([&] { ds.Params().ParamByName(u"EMP_HID"_s).setValue(u"seventeen"_s); }),
             u"Invalid value for parameter 'EMP_HID'"_s);
}

QTEST_GUILESS_MAIN(tst_TClientDataSet)
#include "tst_TClientDataSet.moc"
