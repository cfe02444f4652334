/*
 * Tests TGridExport, which writes an item model's header and rows to a file as HTML, tab-separated
 * text, XML, an .xlsx spreadsheet or a CBOR data set. Each case starts from init's new temporary
 * folder and two-row model. It saves through TGridExport, or through TGridExport::ForView when a
 * view's column order, hidden columns or tree rows should count. It then reads the file back with
 * Read, QXmlStreamReader, TZipEntryReader or TDataPacket and checks escaping, cell types and
 * layout. A data-driven case checks that each of the five listed formats throws when the target
 * folder does not exist, and a last case checks the proposed default file names.
 */
#include "TDaySerial.h"
#include "TGridExport.h"
#include "TPacket.h"
#include "TZipEntryReader.h"

#include <QCborValue>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;

class tst_TGridExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void html();
    void text();
    void xml();
    void spreadsheet();
    void dataSet();
    void viewColumnOrderAndHiddenColumns();
    void treeRowsDepthFirst();
    void unwritableFileFails_data();
    void unwritableFileFails();
    void proposedFileNames();

private:
    QString Read(const QString& name) const;
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // Recreated in init before each test function, so every case writes into its own empty folder;
    // replacing it deletes the previous folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Four columns and two rows; exporters get the raw pointer from get() and do not own it.
    std::unique_ptr<QStandardItemModel> m_model;
};

// Two employees: a name with characters every format must escape, a number, a date, a flag.
void tst_TGridExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Starts with no rows and four columns; the header labels and the two appendRow calls fill it.
    m_model = std::make_unique<QStandardItemModel>(0, 4);
    m_model->setHorizontalHeaderLabels({u"Name"_s, u"Days"_s, u"Start"_s, u"Active"_s});
    // Builds one row: the name is plain text, and the other three cells hold typed values (double,
    // QDate, bool) rather than text, so each format can choose a cell type from the variant.
    const auto row = [](const QString& name, double days, QDate start, bool active) {
        QList<QStandardItem*> items{new QStandardItem(name), new QStandardItem, new QStandardItem, new QStandardItem};
        items[1]->setData(days, Qt::EditRole);
        items[2]->setData(start, Qt::EditRole);
        items[3]->setData(active, Qt::EditRole);
        return items;
    };
    m_model->appendRow(row(u"Smith & <Jones>"_s, 12.5, QDate(2026, 1, 5), true));
    // The second name holds a tab, which the text export must not treat as a separator, and its
    // days value is the whole number 3.
    m_model->appendRow(row(u"Ó Briain\tTab"_s, 3, QDate(2025, 12, 31), false));
}

// Returns the whole file decoded as UTF-8, or an empty string when the file cannot be opened, so a
// missing export shows up as a failed comparison rather than a crash.
QString tst_TGridExport::Read(const QString& name) const
{
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_TGridExport::html()
{
    TGridExport(m_model.get()).Save(TGridExportFormat::Html, Path(u"results.html"_s));
    const QString html = Read(u"results.html"_s);
    QVERIFY(html.contains(u"<th>Name</th><th>Days</th><th>Start</th><th>Active</th>"_s));
    // The ampersand and the angle brackets must come out as entities, and the double 12.5 prints
    // as 12.5.
    QVERIFY(html.contains(u"<td>Smith &amp; &lt;Jones&gt;</td><td>12.5</td>"_s));
    QVERIFY(html.contains(u"<td>Ó Briain\tTab</td>"_s));
    // Three <tr> means one header row plus the two data rows; the tab in the second name is kept
    // unchanged in HTML.
    QCOMPARE(html.count(u"<tr>"_s), 3);
}

void tst_TGridExport::text()
{
    TGridExport(m_model.get()).Save(TGridExportFormat::Text, Path(u"results.txt"_s));
    // SkipEmptyParts drops the empty piece after the trailing newline, so three lines means the
    // header plus two rows.
    const QStringList lines = Read(u"results.txt"_s).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], u"Name\tDays\tStart\tActive"_s);
    // Only the name and days prefix is checked here; how the date and flag print is left open.
    QVERIFY(lines[1].startsWith(u"Smith & <Jones>\t12.5\t"_s));
    // A tab inside a cell must not make a column of its own.
    QCOMPARE(lines[2].split(u'\t').size(), 4);
    // The tab inside the name is expected to become a space, and the double 3.0 prints as 3.
    QVERIFY(lines[2].startsWith(u"Ó Briain Tab\t3\t"_s));
}

void tst_TGridExport::xml()
{
    TGridExport(m_model.get()).Save(TGridExportFormat::Xml, Path(u"results.xml"_s));
    QXmlStreamReader xml(Read(u"results.xml"_s));
    QStringList columns;
    QStringList names;
    while (!xml.atEnd()) {
        // Only start elements matter: each <column name=...> adds a header, and each <cell
        // column="Name"> adds a name in row order.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"column"_s)
            columns << xml.attributes().value(u"name"_s).toString();
        else if (xml.name() == u"cell"_s && xml.attributes().value(u"column"_s) == u"Name"_s)
            names << xml.readElementText();
    }
    // Checked after the loop because a parse error makes atEnd true and ends the loop early.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(columns, (QStringList{u"Name"_s, u"Days"_s, u"Start"_s, u"Active"_s}));
    // readElementText undoes the escaping, so the names must equal the model text exactly, tab
    // included.
    QCOMPARE(names, (QStringList{u"Smith & <Jones>"_s, u"Ó Briain\tTab"_s}));
}

void tst_TGridExport::spreadsheet()
{
    const QString file = Path(u"results.xlsx"_s);
    TGridExport(m_model.get()).Save(TGridExportFormat::Spreadsheet, file);
    // The .xlsx file is a zip archive; the shared strings part and the first worksheet are read
    // out as raw XML, so expected text is written in its escaped form.
    const QString strings = QString::fromUtf8(TZipEntryReader::Read(file, u"xl/sharedStrings.xml"_s));
    const QString sheet = QString::fromUtf8(TZipEntryReader::Read(file, u"xl/worksheets/sheet1.xml"_s));
    QVERIFY2(!sheet.isEmpty(), "no worksheet in the file");
    // Header and name text live in the shared strings table rather than in the sheet, and the tab
    // inside a name is kept there unchanged.
    for (const QString& text : {u"Name"_s, u"Active"_s, u"Smith &amp; &lt;Jones&gt;"_s, u"Ó Briain\tTab"_s})
        QVERIFY2(strings.contains(text), qPrintable(text));
    // Numbers stay numbers, dates become date serials, flags booleans.
    QVERIFY(sheet.contains(u"<c r=\"B2\""_s));
    // B2, the Days cell of the first data row, holds 12.5 as a plain numeric value.
    QVERIFY(sheet.contains(u"<v>12.5</v>"_s));
    // The first row's start date must appear as the serial TDaySerial::fromDate gives for it, not
    // as text.
    QVERIFY(sheet.contains(u"<v>%1</v>"_s.arg(TDaySerial::fromDate(QDate(2026, 1, 5)))));
    // D2 is the Active cell of the first data row, since row 1 holds the headers; t="b" with value
    // 1 marks a true boolean.
    QVERIFY(sheet.contains(u"<c r=\"D2\" t=\"b\"><v>1</v></c>"_s));
}

void tst_TGridExport::dataSet()
{
    const QString file = Path(u"results.cds"_s);
    TGridExport(m_model.get()).Save(TGridExportFormat::DataSet, file);
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    TDataPacket packet;
    QString error;
    // The .cds file holds one CBOR value; fromCbor fills packet and reports failure through error,
    // which then becomes the failure message.
    QVERIFY2(TDataPacket::fromCbor(QCborValue::fromCbor(stored.readAll()), &packet, &error), qPrintable(error));
    QCOMPARE(packet.fields.size(), 4);
    QCOMPARE(packet.fields[0].name, u"Name"_s);
    QCOMPARE(packet.fields[0].type, ftString);
    // A string field's size is expected to equal the first name's length, 15 characters, which is
    // the longer of the two names.
    QCOMPARE(packet.fields[0].size, int(u"Smith & <Jones>"_s.size()));
    // Days is typed float even though the second row holds the whole number 3.
    QCOMPARE(packet.fields[1].type, ftFloat);
    QCOMPARE(packet.fields[2].type, ftDate);
    QCOMPARE(packet.fields[3].type, ftBoolean);
    QCOMPARE(packet.rows.size(), 2);
    QCOMPARE(packet.rows[1][0].toString(), u"Ó Briain\tTab"_s);
    QCOMPARE(packet.rows[1][1].toDouble(), 3.0);
    // The date comes back as its day serial, read as a double.
    QCOMPARE(packet.rows[0][2].toDouble(), TDaySerial::fromDate(QDate(2026, 1, 5)));
    QCOMPARE(packet.rows[1][3].toBool(), false);
}

void tst_TGridExport::viewColumnOrderAndHiddenColumns()
{
    QTableView view;
    view.setModel(m_model.get());
    view.horizontalHeader()->moveSection(2, 0);  // Start first
    view.setColumnHidden(1, true);                // no Days
    // ForView takes column order and visibility from the view's header, so the exported header
    // follows visual order and leaves the hidden column out.
    TGridExport::ForView(&view).Save(TGridExportFormat::Text, Path(u"view.txt"_s));
    const QStringList lines = Read(u"view.txt"_s).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], u"Start\tName\tActive"_s);
}

void tst_TGridExport::treeRowsDepthFirst()
{
    QStandardItemModel tree;
    tree.setHorizontalHeaderLabels({u"Group"_s});
    auto* first = new QStandardItem(u"North"_s);
    first->appendRow(new QStandardItem(u"Leeds"_s));
    tree.appendRow(first);
    tree.appendRow(new QStandardItem(u"South"_s));
    QTreeView view;
    view.setModel(&tree);
    TGridExport::ForView(&view).Save(TGridExportFormat::Text, Path(u"tree.txt"_s));
    // Rows come depth-first: the child Leeds follows its parent North before the next top-level
    // row, with no indentation and with a newline after the last row.
    QCOMPARE(Read(u"tree.txt"_s), u"Group\nNorth\nLeeds\nSouth\n"_s);
}

void tst_TGridExport::unwritableFileFails_data()
{
    // The format is stored as an int and cast back with TGridExportFormat(format) in the test.
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(TGridExportFormat::Html);
    QTest::newRow("spreadsheet") << int(TGridExportFormat::Spreadsheet);
    QTest::newRow("text") << int(TGridExportFormat::Text);
    QTest::newRow("xml") << int(TGridExportFormat::Xml);
    QTest::newRow("dataset") << int(TGridExportFormat::DataSet);
}

void tst_TGridExport::unwritableFileFails()
{
    QFETCH(int, format);
    // The folders in this path do not exist inside the temporary folder, so opening the target
    // file must fail.
    const QString file = Path(u"no/such/folder/results"_s);
    // Each format must report the failure by throwing something derived from std::exception, and
    // no file may be left at the path.
    QVERIFY_THROWS_EXCEPTION(std::exception, TGridExport(m_model.get()).Save(TGridExportFormat(format), file));
    QVERIFY(!QFile::exists(file));
}

void tst_TGridExport::proposedFileNames()
{
    // Each of the five formats proposes the base name results with its own extension.
    QCOMPARE(TGridExport::ProposedFileName(TGridExportFormat::Html), u"results.html"_s);
    QCOMPARE(TGridExport::ProposedFileName(TGridExportFormat::Spreadsheet), u"results.xlsx"_s);
    QCOMPARE(TGridExport::ProposedFileName(TGridExportFormat::Text), u"results.txt"_s);
    QCOMPARE(TGridExport::ProposedFileName(TGridExportFormat::Xml), u"results.xml"_s);
    QCOMPARE(TGridExport::ProposedFileName(TGridExportFormat::DataSet), u"results.cds"_s);
}

QTEST_MAIN(tst_TGridExport)
#include "tst_TGridExport.moc"
