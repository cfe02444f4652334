/*
 * Tests TdmAllImages, which serves icons by index, keeps named grid styles, and provides context
 * menus and edit-style controllers. Grid styles are looked up by name, saved to and loaded from
 * ini files, and applied to table views. The grid menu and a separate tree-list menu export
 * whichever view they were opened on, asking for a file name through a query the tests replace.
 * Editors attach to one controller per edit-style kind, which later style changes reach. init
 * gives every test a fresh temporary directory and a TGlobals rooted in it, so style files and
 * export files land there. The two item models are built once and shared by all tests.
 */
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TScriptedDialogs.h"
#include "TdmAllImages.h"
#include "TtqEditStyleController.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

// QTest runs these slots in declaration order and wraps each one in init and cleanup.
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
    void treeListsGetTheirOwnPopup_data();
    void treeListsGetTheirOwnPopup();
    void treeListPopupExpandsAndCollapses();
    void editStyles_data();
    void editStyles();
    void editorMovesBetweenControllers();
    void changedStyleReachesAttachedEditors();

private:
    // Recreated for each test; the style file name and proposed export names resolve inside it, as
    // the comparisons with m_dir->filePath show.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TGlobals> m_globals;
    // One row in two columns, built in initTestCase and never changed, shared by the grid tests.
    QStandardItemModel m_model;
    // One parent with one child, so exports and expand/collapse can be checked on a collapsed
    // tree.
    QStandardItemModel m_tree;
};

void tst_TdmAllImages::initTestCase()
{
    // Redirects QStandardPaths to test locations so the run leaves the user's own folders
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    m_model.setHorizontalHeaderLabels({u"Code"_s, u"Description"_s});
    m_model.appendRow({new QStandardItem(u"AL"_s), new QStandardItem(u"Annual leave"_s)});
    m_tree.setHorizontalHeaderLabels({u"Group"_s});
    auto* parent = new QStandardItem(u"Nursing"_s);
    parent->appendRow(new QStandardItem(u"Ward 7"_s));
    m_tree.appendRow(parent);
}

void tst_TdmAllImages::init()
{
    // The directory must exist before TGlobals, which is built on its path.
    m_dir = std::make_unique<QTemporaryDir>();
    m_globals = std::make_unique<TGlobals>(m_dir->path());
}

void tst_TdmAllImages::cleanup()
{
    // Torn down in reverse order of init, so TGlobals is gone before its directory and files are
    // removed.
    m_globals.reset();
    m_dir.reset();
}

void tst_TdmAllImages::everyImageExists()
{
    TdmAllImages images;
    // ImageCount must reach past imgPreview so every named index up to it is valid.
    QVERIFY(images.ImageCount() > TdmAllImages::imgPreview);
    for (int index = 0; index < images.ImageCount(); ++index)
        QVERIFY2(!images.Image(index).pixmap(16, 16).isNull(), qPrintable(QString::number(index)));
    // An index below the range yields a null icon rather than failing.
    QVERIFY(images.Image(-1).isNull());
    // The free icon theme the product installs provides the images where the desktop has none.
    if (QFileInfo::exists(u"/usr/share/icons/Adwaita/index.theme"_s))
        QCOMPARE(images.Image(0).name(), u"go-home"_s);
    // ImageCount itself is the first invalid index and also yields a null icon.
    QVERIFY(images.Image(images.ImageCount()).isNull());
}

void tst_TdmAllImages::gridStylesRoundTrip()
{
    TdmAllImages images;
    // Copies the predefined style so only the fields set below differ; it is dereferenced
    // unchecked because the predefined style is expected to exist.
    TGridStyle own = *images.FindGridStyle(QString::fromLatin1(TdmAllImages::PredefinedStyle));
    own.Name = u"Mine"_s;
    own.Content = QColor(0x12, 0x34, 0x56);
    // An invalid QColor means no odd-row colour, and the test checks that it comes back invalid
    // rather than as some real colour.
    own.Odd = QColor();
    own.Font.setBold(true);
    images.SetGridStyle(own);
    const QString file = m_dir->filePath(u"styles.ini"_s);
    QVERIFY(images.SaveGridStyles(file));

    // Colours are written as #rrggbb text, so QColor(0x12, 0x34, 0x56) is stored as "#123456".
    QCOMPARE(TMemIniFile(file).ReadString(u"Mine"_s, u"Content"_s, QString()), u"#123456"_s);
    TdmAllImages other;
    // Styles belong to an instance, so a new one knows nothing of "Mine" until it loads the file.
    QVERIFY(!other.FindGridStyle(u"Mine"_s));
    other.LoadGridStyles(file);
    // Looking up "mine" finds "Mine", so style names match regardless of case.
    const TGridStyle* read = other.FindGridStyle(u"mine"_s);
    QVERIFY(read);
    QCOMPARE(read->Content, own.Content);
    QVERIFY(!read->Odd.isValid());
    QVERIFY(read->Font.bold());
    // Loading adds the file's styles without duplicating the built-in ones, so both instances end
    // up with the same count.
    QCOMPARE(other.GridStyles().size(), images.GridStyles().size());
}

void tst_TdmAllImages::stylesFileIsReadAtCreation()
{
    const QString file = TdmAllImages::StyleFileName();
    // The style file path comes from the directory handed to TGlobals.
    QCOMPARE(file, m_dir->filePath(u"tqLVX_Style.ini"_s));
    TMemIniFile ini(file);
    ini.WriteString(u"Night"_s, u"Content"_s, u"#000000"_s);
    ini.WriteString(u"Night"_s, u"ContentText"_s, u"#ffffff"_s);
    // Flushes the in-memory ini to disk; without it the instance created next would find no
    // "Night" section.
    QVERIFY(ini.UpdateFile());
    // Created only after the file is written, because the style file is read during construction.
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
    // Returns true only when the named style exists; "Standard" is expected to be built in.
    QVERIFY(images.ApplyGridStyle(&view, u"Standard"_s));
    const TGridStyle* style = images.FindGridStyle(u"Standard"_s);
    QCOMPARE(view.palette().color(QPalette::Base), style->Content);
    QCOMPARE(view.palette().color(QPalette::AlternateBase), style->Odd);
    // Alternating rows are switched on, so the Odd colour actually shows as AlternateBase.
    QVERIFY(view.alternatingRowColors());
    QVERIFY(!images.ApplyGridStyle(&view, u"No such style"_s));
}

// Each row pairs an export format with the file name proposed for it in the TGlobals directory.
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
    // Replaces the file dialog: it records the proposed name and accepts it unchanged, so no
    // dialog opens.
    images.SetSaveFileQuery([&offered](QWidget*, const QString& file, const QString&) {
        offered = file;
        return file;
    });
    // Only the first view gets a model, and both share one popup, so the export must follow the
    // view the menu was opened on rather than the last one attached.
    QTableView first;
    QTableView second;
    first.setModel(&m_model);
    images.AttachGridPopup(&first);
    images.AttachGridPopup(&second);
    // Emitting the signal stands in for a right click; it opens the shared menu and records first
    // as the popup's view.
    emit first.customContextMenuRequested(QPoint(1, 1));
    // Closes the opened menu; the action triggered below still exports the recorded view.
    images.GridPopupMenu()->hide();
    images.ExportAction(TGridExportFormat(format))->trigger();
    QCOMPARE(offered, m_dir->filePath(proposed));
    // A non-empty file shows that something was actually written, not merely that a name was
    // offered.
    QVERIFY(QFile(offered).size() > 0);
}

void tst_TdmAllImages::cancelledSaveWritesNothing()
{
    TdmAllImages images;
    // An empty name from the query counts as a cancelled save: SaveGrid returns false and creates
    // no file.
    images.SetSaveFileQuery([](QWidget*, const QString&, const QString&) { return QString(); });
    QTableView view;
    view.setModel(&m_model);
    QVERIFY(!images.SaveGrid(&view, TGridExportFormat::Text));
    QVERIFY(!QFile::exists(m_dir->filePath(u"results.txt"_s)));
}

void tst_TdmAllImages::failedSaveIsReported()
{
    // Captures the dialogs the code shows while it lives, so the error message can be inspected
    // instead of blocking on a box.
    TScriptedDialogs dialogs;
    TdmAllImages images;
    // The folders in this path do not exist, so writing the file fails.
    const QString target = m_dir->filePath(u"missing/folder/out.txt"_s);
    images.SetSaveFileQuery([target](QWidget*, const QString&, const QString&) { return target; });
    QTableView view;
    view.setModel(&m_model);
    QVERIFY(!images.SaveGrid(&view, TGridExportFormat::Text));
    QCOMPARE(dialogs.Shown().size(), 1);
    QCOMPARE(dialogs.Last().kind, TDialogKind::Error);
    // The error text names the path that could not be written.
    QVERIFY(dialogs.Last().text.contains(target));
}

void tst_TdmAllImages::treeListsGetTheirOwnPopup_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("child");  // a text only the child row holds
    QTest::newRow("text") << int(TGridExportFormat::Text) << u"results.txt"_s << u"Ward 7"_s;
    QTest::newRow("html") << int(TGridExportFormat::Html) << u"results.html"_s << u"Ward 7"_s;
    QTest::newRow("xml") << int(TGridExportFormat::Xml) << u"results.xml"_s << u"Ward 7"_s;
}

void tst_TdmAllImages::treeListsGetTheirOwnPopup()
{
    QFETCH(int, format);
    QFETCH(QString, proposed);
    QFETCH(QString, child);
    TdmAllImages images;
    QString offered;
    images.SetSaveFileQuery([&offered](QWidget*, const QString& file, const QString&) {
        offered = file;
        return file;
    });
    QTableView grid;
    QTreeView tree;
    tree.setModel(&m_tree);
    // Both views attach to one instance; which menu each one gets depends on its kind.
    images.AttachGridPopup(&grid);
    images.AttachGridPopup(&tree);
    QMenu* treePopup = images.GridPopupMenu(TdmAllImages::TGridPopup::TreeList);
    // Tree lists get their own menu object, not the shared grid menu.
    QVERIFY(treePopup != images.GridPopupMenu());
    QCOMPARE(treePopup->objectName(), u"pmTreeListExport"_s);
    emit tree.customContextMenuRequested(QPoint(1, 1));
    // The tree's request opens only the tree menu and leaves the grid menu closed.
    QVERIFY(treePopup->isVisible());
    QVERIFY(!images.GridPopupMenu()->isVisible());
    treePopup->hide();
    // PopupView reports the view the last menu was opened on, which is what the export actions
    // use.
    QCOMPARE(images.PopupView(), &tree);

    QAction* action = images.ExportAction(TGridExportFormat(format), TdmAllImages::TGridPopup::TreeList);
    // Each menu has its own export action for each format.
    QVERIFY(action != images.ExportAction(TGridExportFormat(format)));
    action->trigger();
    QCOMPARE(offered, m_dir->filePath(proposed));
    QFile file(offered);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Collapsed rows are saved too.
    QVERIFY(QString::fromUtf8(file.readAll()).contains(child));
}

void tst_TdmAllImages::treeListPopupExpandsAndCollapses()
{
    TdmAllImages images;
    QTreeView tree;
    tree.setModel(&m_tree);
    images.AttachGridPopup(&tree);
    // The tree menu is opened on the tree first, so its expand and collapse actions act on that
    // view.
    emit tree.customContextMenuRequested(QPoint(1, 1));
    QMenu* popup = images.GridPopupMenu(TdmAllImages::TGridPopup::TreeList);
    popup->hide();
    const QModelIndex nursing = m_tree.index(0, 0);
    // Actions are looked up by object name, so renaming them breaks these lookups.
    popup->findChild<QAction*>(u"actTreeListExpandAll"_s)->trigger();
    QVERIFY(tree.isExpanded(nursing));
    popup->findChild<QAction*>(u"actTreeListCollapseAll"_s)->trigger();
    QVERIFY(!tree.isExpanded(nursing));
    // Grids have no such commands.
    QVERIFY(!images.GridPopupMenu()->findChild<QAction*>(u"actTreeListExpandAll"_s));
}

// Each kind gives the controller's object name, whether editors become read-only, and whether the
// background differs from the application palette.
void tst_TdmAllImages::editStyles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("ownBackground");
    QTest::newRow("normal") << int(TdmAllImages::TEditStyleKind::Normal) << u"escNormal"_s << false << false;
    QTest::newRow("read-only") << int(TdmAllImages::TEditStyleKind::ReadOnly) << u"escReadOnly"_s << true << true;
    QTest::newRow("required") << int(TdmAllImages::TEditStyleKind::Required) << u"escRequired"_s << false << true;
}

void tst_TdmAllImages::editStyles()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    QFETCH(bool, ownBackground);
    TdmAllImages images;
    const auto styleKind = TdmAllImages::TEditStyleKind(kind);
    // There is one controller per kind, owned by the images object, as the parent check shows.
    TtqEditStyleController* controller = images.EditStyleController(styleKind);
    QCOMPARE(controller->objectName(), name);
    QCOMPARE(controller->parent(), &images);

    QLineEdit line;
    QDateEdit date;
    // Starts with the opposite of the expected flag, so the check below proves ApplyEditStyle sets
    // it rather than leaving it alone.
    line.setReadOnly(!readOnly);
    // A QDateEdit checks that the style also reaches editors other than line edits, through the
    // readOnly property both classes have.
    for (QWidget* editor : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&date)}) {
        images.ApplyEditStyle(editor, styleKind);
        // ControllerOf maps an editor back to the controller it is attached to.
        QCOMPARE(TtqEditStyleController::ControllerOf(editor), controller);
        QVERIFY(controller->IsAttached(editor));
        QCOMPARE(editor->property("readOnly").toBool(), readOnly);
        const QColor application = QApplication::palette(editor).color(QPalette::Base);
        // Normal keeps the application background; ReadOnly and Required set their own.
        QCOMPARE(editor->palette().color(QPalette::Base) != application, ownBackground);
    }
    // Read-only editors refuse typing.
    line.clear();
    QTest::keyClicks(&line, u"x"_s);
    // After the clear, the typed x is the only possible text, so the line stays empty exactly when
    // it is read-only.
    QCOMPARE(line.text().isEmpty(), readOnly);
}

void tst_TdmAllImages::editorMovesBetweenControllers()
{
    TdmAllImages images;
    TtqEditStyleController* readOnly = images.EditStyleController(TdmAllImages::TEditStyleKind::ReadOnly);
    TtqEditStyleController* normal = images.EditStyleController(TdmAllImages::TEditStyleKind::Normal);
    QLineEdit line;
    // Taken before any style is applied, so it is the plain application colour.
    const QColor application = line.palette().color(QPalette::Base);
    images.ApplyEditStyle(&line, TdmAllImages::TEditStyleKind::ReadOnly);
    QVERIFY(line.isReadOnly());
    // Applying another kind moves the editor to that kind's controller and undoes the read-only
    // flag and look.
    images.ApplyEditStyle(&line, TdmAllImages::TEditStyleKind::Normal);
    QVERIFY(!readOnly->IsAttached(&line));
    QVERIFY(normal->IsAttached(&line));
    QVERIFY(!line.isReadOnly());
    // Nothing of the read-only look is left.
    QCOMPARE(line.palette().color(QPalette::Base), application);
    // A change of the read-only style no longer reaches it.
    TEditStyle changed = readOnly->Style();
    // Any colour differing from the default background would reveal an update that still reached
    // the line.
    changed.Color = Qt::red;
    readOnly->SetStyle(changed);
    QCOMPARE(line.palette().color(QPalette::Base), application);
}

void tst_TdmAllImages::changedStyleReachesAttachedEditors()
{
    TdmAllImages images;
    TtqEditStyleController* required = images.EditStyleController(TdmAllImages::TEditStyleKind::Required);
    QLineEdit first;
    // Held in a unique_ptr so it can be destroyed while still attached to the controller.
    auto second = std::make_unique<QLineEdit>();
    images.ApplyEditStyle(&first, TdmAllImages::TEditStyleKind::Required);
    images.ApplyEditStyle(second.get(), TdmAllImages::TEditStyleKind::Required);
    second.reset();  // an editor that is gone is simply left out
    TEditStyle style = required->Style();
    style.Color = QColor(0x12, 0x34, 0x56);
    style.Bold = true;
    // SetStyle pushes the new style to each attached editor still alive.
    required->SetStyle(style);
    // The Required controller's update sets both the background colour and the bold font on the
    // editor that remains.
    QCOMPARE(first.palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    QVERIFY(first.font().bold());
}

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because
// Q_OBJECT classes are defined in this .cpp.
QTEST_MAIN(tst_TdmAllImages)
#include "tst_TdmAllImages.moc"
