#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"
#include "TdmAllImages.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_TdmAllImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyImageExists();
    void gridStylesRoundTrip();
    void stylesFileIsReadAtCreation();
    void applyStyle();
    void popupSavesTheGridItWasOpenedOn_data();
    void popupSavesTheGridItWasOpenedOn();
    void cancelledSaveWritesNothing();
    void failedSaveIsReported();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TGlobals> m_globals;
    QStandardItemModel m_model;
};

void tst_TdmAllImages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_model.setHorizontalHeaderLabels({u"Code"_s, u"Description"_s});
    m_model.appendRow({new QStandardItem(u"AL"_s), new QStandardItem(u"Annual leave"_s)});
}

void tst_TdmAllImages::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_globals = std::make_unique<TGlobals>(m_dir->path());
}

void tst_TdmAllImages::cleanup()
{
    m_globals.reset();
    m_dir.reset();
}

void tst_TdmAllImages::everyImageExists()
{
    TdmAllImages images;
    QVERIFY(images.ImageCount() > TdmAllImages::imgPreview);
    for (int index = 0; index < images.ImageCount(); ++index)
        QVERIFY2(!images.Image(index).pixmap(16, 16).isNull(), qPrintable(QString::number(index)));
    QVERIFY(images.Image(-1).isNull());
    // The free icon theme the product installs provides the images where the desktop has none.
    if (QFileInfo::exists(u"/usr/share/icons/Adwaita/index.theme"_s))
        QCOMPARE(images.Image(0).name(), u"go-home"_s);
    QVERIFY(images.Image(images.ImageCount()).isNull());
}

void tst_TdmAllImages::gridStylesRoundTrip()
{
    TdmAllImages images;
    TGridStyle own = *images.FindGridStyle(QString::fromLatin1(TdmAllImages::PredefinedStyle));
    own.Name = u"Mine"_s;
    own.Content = QColor(0x12, 0x34, 0x56);
    own.Odd = QColor();
    own.Font.setBold(true);
    images.SetGridStyle(own);
    const QString file = m_dir->filePath(u"styles.ini"_s);
    QVERIFY(images.SaveGridStyles(file));

    QCOMPARE(TMemIniFile(file).ReadString(u"Mine"_s, u"Content"_s, QString()), u"#123456"_s);
    TdmAllImages other;
    QVERIFY(!other.FindGridStyle(u"Mine"_s));
    other.LoadGridStyles(file);
    const TGridStyle* read = other.FindGridStyle(u"mine"_s);
    QVERIFY(read);
    QCOMPARE(read->Content, own.Content);
    QVERIFY(!read->Odd.isValid());
    QVERIFY(read->Font.bold());
    QCOMPARE(other.GridStyles().size(), images.GridStyles().size());
}

void tst_TdmAllImages::stylesFileIsReadAtCreation()
{
    const QString file = TdmAllImages::StyleFileName();
    QCOMPARE(file, m_dir->filePath(u"tqLVX_Style.ini"_s));
    TMemIniFile ini(file);
    ini.WriteString(u"Night"_s, u"Content"_s, u"#000000"_s);
    ini.WriteString(u"Night"_s, u"ContentText"_s, u"#ffffff"_s);
    QVERIFY(ini.UpdateFile());
    TdmAllImages images;
    const TGridStyle* night = images.FindGridStyle(u"Night"_s);
    QVERIFY(night);
    QCOMPARE(night->ContentText, QColor(Qt::white));
    // Values the file leaves out come from the predefined style.
    QCOMPARE(night->Selection, images.FindGridStyle(QString::fromLatin1(TdmAllImages::PredefinedStyle))->Selection);
}

void tst_TdmAllImages::applyStyle()
{
    TdmAllImages images;
    QTableView view;
    QVERIFY(images.ApplyGridStyle(&view, u"Standard"_s));
    const TGridStyle* style = images.FindGridStyle(u"Standard"_s);
    QCOMPARE(view.palette().color(QPalette::Base), style->Content);
    QCOMPARE(view.palette().color(QPalette::AlternateBase), style->Odd);
    QVERIFY(view.alternatingRowColors());
    QVERIFY(!images.ApplyGridStyle(&view, u"No such style"_s));
}

void tst_TdmAllImages::popupSavesTheGridItWasOpenedOn_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("html") << int(TGridExportFormat::Html) << u"results.html"_s;
    QTest::newRow("spreadsheet") << int(TGridExportFormat::Spreadsheet) << u"results.xlsx"_s;
    QTest::newRow("text") << int(TGridExportFormat::Text) << u"results.txt"_s;
    QTest::newRow("xml") << int(TGridExportFormat::Xml) << u"results.xml"_s;
    QTest::newRow("dataset") << int(TGridExportFormat::DataSet) << u"results.cds"_s;
}

void tst_TdmAllImages::popupSavesTheGridItWasOpenedOn()
{
    QFETCH(int, format);
    QFETCH(QString, proposed);
    TdmAllImages images;
    QString offered;
    images.SetSaveFileQuery([&offered](QWidget*, const QString& file, const QString&) {
        offered = file;
        return file;
    });
    QTableView first;
    QTableView second;
    first.setModel(&m_model);
    images.AttachGridPopup(&first);
    images.AttachGridPopup(&second);
    emit first.customContextMenuRequested(QPoint(1, 1));
    images.GridPopupMenu()->hide();
    images.ExportAction(TGridExportFormat(format))->trigger();
    QCOMPARE(offered, m_dir->filePath(proposed));
    QVERIFY(QFile(offered).size() > 0);
}

void tst_TdmAllImages::cancelledSaveWritesNothing()
{
    TdmAllImages images;
    images.SetSaveFileQuery([](QWidget*, const QString&, const QString&) { return QString(); });
    QTableView view;
    view.setModel(&m_model);
    QVERIFY(!images.SaveGrid(&view, TGridExportFormat::Text));
    QVERIFY(!QFile::exists(m_dir->filePath(u"results.txt"_s)));
}

void tst_TdmAllImages::failedSaveIsReported()
{
    TScriptedDialogs dialogs;
    TdmAllImages images;
    const QString target = m_dir->filePath(u"missing/folder/out.txt"_s);
    images.SetSaveFileQuery([target](QWidget*, const QString&, const QString&) { return target; });
    QTableView view;
    view.setModel(&m_model);
    QVERIFY(!images.SaveGrid(&view, TGridExportFormat::Text));
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().kind, TDialogKind::Error);
    QVERIFY(dialogs.Last().text.contains(target));
}

QTEST_MAIN(tst_TdmAllImages)
#include "tst_TdmAllImages.moc"
