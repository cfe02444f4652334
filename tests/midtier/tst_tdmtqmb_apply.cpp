/*
 * Tests that edits, inserts and deletes made on a client dataset with a TdmTQMB provider are
 * written to a test server, and that rows the server refuses reach OnReconcileError with the old,
 * new and current values. initTestCase starts the server once and creates TST_APPLY; before each
 * test, init resets the table to three rows and opens a fresh module, which cleanup drops again.
 * openItems gives a test a dataset over the whole table. serverName reads one row through its own
 * provider, so results are checked against the server and not against the client's cached rows.
 */
#include "TClientDataSet.h"
#include "TField.h"
#include "TReconcileError.h"
#include "TdmTQMBFixture.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Changes of datasets with a provider of TdmTQMB applied on a real tqmbsrv, and rows the
// server refuses reaching the reconcile handler.
class TestTdmTQMBApply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editInsertDeleteAndApply();
    void conflictReachesTheHandlerWithServerValues();
    void reconcileActions_data();
    void reconcileActions();
    void keyFieldsOnUpdateOverwrite();

private:
    std::unique_ptr<TClientDataSet> openItems(const QString& options = QString());
    QString serverName(int id);

    TTestServer m_server;
    std::unique_ptr<TdmTQMB> m_module;
};

void TestTdmTQMBApply::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.execSql({u"create table TST_APPLY (ID integer primary key, NAME varchar(50), QTY integer)"_s}),
             qPrintable(m_server.errorString()));
}

void TestTdmTQMBApply::init()
{
    // Deleting and reinserting rows 1 to 3 undoes whatever the previous test applied, so every
    // test starts from One/10, Two/20 and Three/30.
    QVERIFY2(m_server.execSql({u"delete from TST_APPLY"_s,
                               u"insert into TST_APPLY (ID, NAME, QTY) values (1, 'One', 10)"_s,
                               u"insert into TST_APPLY (ID, NAME, QTY) values (2, 'Two', 20)"_s,
                               u"insert into TST_APPLY (ID, NAME, QTY) values (3, 'Three', 30)"_s}),
             qPrintable(m_server.errorString()));
    // The module is recreated for each test, so every test requests its providers on a new module.
    m_module = TdmTQMBFixture::openModule(m_server);
}

void TestTdmTQMBApply::cleanup()
{
    m_module.reset();
}

std::unique_ptr<TClientDataSet> TestTdmTQMBApply::openItems(const QString& options)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->setObjectName(u"cDS_Apply"_s);
    dataSet->setRemoteServer(m_module->ActiveConnection());
    // ID is the key field and TST_APPLY_LIST the base name; options is passed on unchanged, for
    // example the UseKeyFieldsOnUpdate text from BuildProviderOptions.
    dataSet->setProviderName(m_module->RequestProvider(dataSet.get(), u"ID"_s, u"TST_APPLY_LIST"_s,
                                                       u"select * from TST_APPLY order by ID"_s, u"dbLVX_NCHD"_s, options));
    dataSet->Open();
    return dataSet;
}

QString TestTdmTQMBApply::serverName(int id)
{
    const auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->setRemoteServer(m_module->ActiveConnection());
    dataSet->setProviderName(m_module->RequestProvider(dataSet.get(), u"ID"_s, u"TST_APPLY_ONE"_s,
                                                       u"select NAME from TST_APPLY where ID = :ID"_s, u"dbLVX_NCHD"_s,
                                                       QString()));
    dataSet->Params().CreateParam(ftInteger, u"ID"_s).setAsInteger(id);
    dataSet->Open();
    const QString name = dataSet->IsEmpty() ? u"<none>"_s : dataSet->FieldByName(u"NAME"_s)->AsString();
    // The provider state is released before the unique_ptr destroys the dataset.
    m_module->ReleaseDataSet(dataSet.get());
    return name;
}

void TestTdmTQMBApply::editInsertDeleteAndApply()
{
    const auto dataSet = openItems();
    QVERIFY(dataSet->Locate(u"ID"_s, 2));
    dataSet->Edit();
    dataSet->FieldByName(u"NAME"_s)->setAsString(u"Deux"_s);
    dataSet->Post();
    dataSet->Append();
    dataSet->FieldByName(u"ID"_s)->setAsInteger(4);
    dataSet->FieldByName(u"NAME"_s)->setAsString(u"Four"_s);
    dataSet->FieldByName(u"QTY"_s)->setAsInteger(40);
    dataSet->Post();
    QVERIFY(dataSet->Locate(u"ID"_s, 3));
    dataSet->Delete();
    // One edit, one insert and one delete give three logged changes; ApplyUpdates(0) allows no
    // error, returns the error count (0 here) and empties the log.
    QCOMPARE(dataSet->ChangeCount(), 3);
    QCOMPARE(dataSet->ApplyUpdates(0), 0);
    QCOMPARE(dataSet->ChangeCount(), 0);

    QCOMPARE(serverName(2), u"Deux"_s);
    QCOMPARE(serverName(4), u"Four"_s);
    QCOMPARE(serverName(3), u"<none>"_s);
    dataSet->Close();
    // Reopening refetches from the server: rows 1, 2 and 4 remain, so the count is 3.
    dataSet->Open();
    QCOMPARE(dataSet->RecordCount(), 3);
}

void TestTdmTQMBApply::conflictReachesTheHandlerWithServerValues()
{
    const auto dataSet = openItems();
    // The server row changes after the client fetched 'One', so the client's edit of that row is
    // refused when applied.
    QVERIFY(m_server.execSql({u"update TST_APPLY set NAME = 'Theirs' where ID = 1"_s}));
    QVERIFY(dataSet->Locate(u"ID"_s, 1));
    dataSet->Edit();
    dataSet->FieldByName(u"NAME"_s)->setAsString(u"Mine"_s);
    dataSet->Post();
    int calls = 0;
    dataSet->OnReconcileError = [&calls](TClientDataSet*, TReconcileError& error) {
        ++calls;
        const int name = error.IndexOf(u"NAME"_s);
        const int qty = error.IndexOf(u"QTY"_s);
        // The checks run in a lambda that is called at once because QCOMPARE and QVERIFY expand to
        // a bare return, which cannot stand in a handler that must return a TReconcileAction.
        [&] {
            QCOMPARE(error.UpdateKind(), ukModify);
            QVERIFY(!error.Message().isEmpty());
            QCOMPARE(error.OldValue(name)->toString(), u"One"_s);
            QCOMPARE(error.NewValue(name)->toString(), u"Mine"_s);
            QCOMPARE(error.CurValue(name)->toString(), u"Theirs"_s);
            // QTY was not edited, so the error holds neither a new nor a current value for it.
            QVERIFY(!error.NewValue(qty).has_value());
            QVERIFY(!error.CurValue(qty).has_value());
        }();
        return raSkip;
    };
    // ApplyUpdates(-1) allows any number of errors and returns 1 for the refused row; raSkip keeps
    // the change in the log, so ChangeCount stays 1 and the server keeps 'Theirs'.
    QCOMPARE(dataSet->ApplyUpdates(-1), 1);
    QCOMPARE(calls, 1);
    QCOMPARE(dataSet->ChangeCount(), 1);
    QCOMPARE(serverName(1), u"Theirs"_s);
}

void TestTdmTQMBApply::reconcileActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("handlerCalls");   // two refused rows
    QTest::addColumn<QString>("clientName"); // row 1 after the apply
    QTest::addColumn<int>("changeCount");
    QTest::addColumn<int>("errorsOfReapply"); // applying again, skipping every refused row
    QTest::addColumn<QString>("serverName");  // row 1 on the server at the end
    QTest::newRow("Skip keeps the change") << int(raSkip) << 2 << u"Mine1"_s << 2 << 2 << u"Theirs1"_s;
    // Abort stops after the first refused row, so the handler runs once, yet the apply still
    // returns 2 and both changes stay logged.
    QTest::newRow("Abort stops at the first row") << int(raAbort) << 1 << u"Mine1"_s << 2 << 2 << u"Theirs1"_s;
    // After Merge, reapplying succeeds for both rows, so the second pass reports 0 errors and the
    // server ends with Mine1.
    QTest::newRow("Merge rebases on the server's row") << int(raMerge) << 2 << u"Mine1"_s << 2 << 0 << u"Mine1"_s;
    QTest::newRow("Correct writes the corrected value") << int(raCorrect) << 2 << u"Fixed"_s << 2 << 2 << u"Theirs1"_s;
    // Cancel and Refresh both empty the log, so reapplying sends nothing; Cancel restores the
    // fetched 'One', Refresh shows the server's 'Theirs1'.
    QTest::newRow("Cancel drops the change") << int(raCancel) << 2 << u"One"_s << 0 << 0 << u"Theirs1"_s;
    QTest::newRow("Refresh takes the server's row") << int(raRefresh) << 2 << u"Theirs1"_s << 0 << 0 << u"Theirs1"_s;
}

void TestTdmTQMBApply::reconcileActions()
{
    QFETCH(int, action);
    QFETCH(int, handlerCalls);
    QFETCH(QString, clientName);
    QFETCH(int, changeCount);
    QFETCH(int, errorsOfReapply);
    QFETCH(QString, serverName);
    const auto dataSet = openItems();
    // Both rows change on the server before the client edits them, so both client updates
    // conflict.
    QVERIFY(m_server.execSql({u"update TST_APPLY set NAME = 'Theirs1' where ID = 1"_s,
                              u"update TST_APPLY set NAME = 'Theirs2' where ID = 2"_s}));
    for (int id : {1, 2}) {
        QVERIFY(dataSet->Locate(u"ID"_s, id));
        dataSet->Edit();
        dataSet->FieldByName(u"NAME"_s)->setAsString(u"Mine%1"_s.arg(id));
        dataSet->Post();
    }
    int calls = 0;
    dataSet->OnReconcileError = [&calls, action](TClientDataSet*, TReconcileError& error) {
        ++calls;
        // For raCorrect the handler puts "Fixed" as the new NAME, which is what the client row
        // then shows.
        if (action == raCorrect)
            error.setNewValue(error.IndexOf(u"NAME"_s), u"Fixed"_s);
        return TReconcileAction(action);
    };
    QCOMPARE(dataSet->ApplyUpdates(-1), 2);
    QCOMPARE(calls, handlerCalls);
    QVERIFY(dataSet->Locate(u"ID"_s, 1));
    QCOMPARE(dataSet->FieldByName(u"NAME"_s)->AsString(), clientName);
    QCOMPARE(dataSet->ChangeCount(), changeCount);

    // The second pass skips every refusal, so its return value counts the changes that still
    // conflict.
    dataSet->OnReconcileError = [](TClientDataSet*, TReconcileError&) { return raSkip; };
    QCOMPARE(dataSet->ApplyUpdates(-1), errorsOfReapply);
    // this-> is needed because the fetched local serverName hides the member function of the same
    // name.
    QCOMPARE(this->serverName(1), serverName);
}

// With UseKeyFieldsOnUpdate the row is found by its key alone: the last writer wins.
void TestTdmTQMBApply::keyFieldsOnUpdateOverwrite()
{
    // BuildProviderOptions(true, empty text) yields "[General]\r\nUseKeyFieldsOnUpdate=1".
    const auto dataSet = openItems(TdmTQMB::BuildProviderOptions(true, QString()));
    QVERIFY(m_server.execSql({u"update TST_APPLY set NAME = 'Theirs' where ID = 1"_s}));
    QVERIFY(dataSet->Locate(u"ID"_s, 1));
    dataSet->Edit();
    dataSet->FieldByName(u"NAME"_s)->setAsString(u"Mine"_s);
    dataSet->Post();
    // Even though the server row changed, the apply reports no error and 'Mine' replaces 'Theirs'.
    QCOMPARE(dataSet->ApplyUpdates(0), 0);
    QCOMPARE(serverName(1), u"Mine"_s);
}

QTEST_GUILESS_MAIN(TestTdmTQMBApply)
#include "tst_tdmtqmb_apply.moc"
