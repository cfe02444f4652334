/*
 * Builds shared resources once, in the constructor: theme icons (drawn tiles where a theme lacks
 * one), three built-in grid styles with overrides from the settings' style file, three edit-style
 * controllers, and the two export popups. CreateStyles must run before LoadGridStyles, which takes
 * the first style as its base. AttachGridPopup records the right-clicked view in m_popupView, and
 * every popup action's handler reads it when triggered to know which view to save, expand or
 * collapse. SaveGrid asks for a file through m_saveFileQuery or QFileDialog, exports with
 * TGridExport and reports any exception.
 */
#include "TdmAllImages.h"

#include "ELvxError.h"
#include "Logging.h"
#include "TDialogs.h"
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TtqEditStyleController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Theme names of the node images (in the order of the node list) and then of the command images.
constexpr const char* kImageNames[] = {
    "go-home", "task-due", "appointment-new", "mail-message-new", "emblem-default", "system-users",
    "accessories-text-editor", "document-properties", "edit-find", "accessories-calculator", "emblem-documents",
    "system-search", "preferences-system-time", "document-print", "preferences-system", "starred",
    "preferences-desktop", "appointment-soon", "changes-prevent", "media-seek-forward", "emblem-package",
    "media-playlist-repeat", "mail-send", "preferences-other", "applications-engineering", "dialog-password",
    "user-info", "security-high", "edit-find-replace",
    // commands
    "go-previous", "go-next", "window-close", "view-refresh", "document-save", "edit-delete", "list-add",
    "document-print-preview",
};

// A drawn image for a theme that lacks one: a coloured tile with the name's initial.
QIcon DrawnImage(int index, const QString& name)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Spreads neighbouring tiles across the hue circle: index 0 gives hue 0, 1 gives 47, and 8
        // gives 376 % 360 = 16.
        painter.setBrush(QColor::fromHsv((index * 47) % 360, 150, 190));
        painter.setPen(Qt::NoPen);
        // The half-pixel inset keeps the antialiased edge inside the pixmap; the corner radius is
        // a fifth of the size, 3.2 for 16 px.
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = painter.font();
        font.setBold(true);
        // Integer scaling gives 10 px text on the 16 px tile and 20 px on the 32 px tile.
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, name.left(1).toUpper());
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TGridStyle MakeStyle(const QString& name, const QColor& content, const QColor& odd, const QColor& header,
                     const QColor& selection)
{
    return TGridStyle{name, QFont(), content, Qt::black, odd, header, Qt::black, selection, Qt::white};
}

} // namespace

TdmAllImages::TdmAllImages(QObject* parent)
    : QObject(parent)
{
    setObjectName(u"dmAllImages"_s);
    CreateImages();
    CreateStyles();
    CreateEditStyles();
    // Both popups are made after the styles, and their actions connect to this object.
    m_gridPopup = NewGridPopup(TGridPopup::Grid);
    m_treeListPopup = NewGridPopup(TGridPopup::TreeList);
    const QString styleFile = StyleFileName();
    // The name is empty without TGlobals, so no file is tried then.
    if (!styleFile.isEmpty())
        LoadGridStyles(styleFile);
}

TdmAllImages::~TdmAllImages() = default;

void TdmAllImages::CreateImages()
{
    // Without a desktop platform theme Qt searches no system icon folder: add the shared ones.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Each generic data folder's "icons" subfolder is added only if it exists and is not listed
    // yet.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = folder + u"/icons"_s;
        if (!searchPaths.contains(icons) && QFileInfo(icons).isDir())
            searchPaths << icons;
    }
    QIcon::setThemeSearchPaths(searchPaths);
    // Without a desktop theme (or with one lacking these images) Adwaita, a free theme, serves.
    const QString free = u"Adwaita"_s;
    // Adwaita becomes the main theme when none is set or only hicolor is, and otherwise only the
    // fallback, and only if no fallback is set.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_s)
        QIcon::setThemeName(free);
    else if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(free);
    int index = 0;
    for (const char* name : kImageNames) {
        const QString themeName = QString::fromLatin1(name);
        QIcon icon = QIcon::fromTheme(themeName);
        // The position in m_images equals the position in kImageNames. The 29 node names therefore
        // put "go-previous" at 29, which imgBack relies on. The index also picks the drawn tile's
        // colour.
        m_images << (icon.isNull() ? DrawnImage(index, themeName) : icon);
        ++index;
    }
}

QIcon TdmAllImages::Image(int index) const
{
    // Any index outside the list, negative included, gives a null icon.
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

void TdmAllImages::CreateStyles()
{
    // The predefined style must stay first: LoadGridStyles uses m_styles.first() as the base for
    // sections that name no existing style.
    m_styles << MakeStyle(QString::fromLatin1(PredefinedStyle), Qt::white, QColor(0xF3, 0xF6, 0xFA),
                          QColor(0xE4, 0xE7, 0xEB), QColor(0x35, 0x84, 0xE4));
    m_styles << MakeStyle(u"Classic"_s, QColor(0xFF, 0xFF, 0xF0), QColor(), QColor(0xD4, 0xD0, 0xC8),
                          QColor(0x0A, 0x24, 0x6A));
    m_styles << MakeStyle(u"Green"_s, Qt::white, QColor(0xEE, 0xF7, 0xEE), QColor(0xC8, 0xE0, 0xC8),
                          QColor(0x2E, 0x7D, 0x32));
}

const TGridStyle* TdmAllImages::FindGridStyle(const QString& name) const
{
    for (const TGridStyle& style : m_styles) {
        // Names match case-insensitively. The pointer points into m_styles, and an append in
        // SetGridStyle may move the elements.
        if (style.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &style;
    }
    return nullptr;
}

void TdmAllImages::SetGridStyle(const TGridStyle& style)
{
    for (TGridStyle& existing : m_styles) {
        if (existing.Name.compare(style.Name, Qt::CaseInsensitive) == 0) {
            // A replaced style keeps its place in the list but takes the spelling of the new name.
            existing = style;
            return;
        }
    }
    m_styles << style;
}

bool TdmAllImages::ApplyGridStyle(QAbstractItemView* view, const QString& name) const
{
    const TGridStyle* style = FindGridStyle(name);
    if (!style || !view)
        return false;
    style->ApplyTo(view);
    return true;
}

void TdmAllImages::LoadGridStyles(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    const TMemIniFile ini(fileName);
    // Copied, not referenced, because SetGridStyle may append to m_styles inside the loop.
    const TGridStyle base = m_styles.first();
    for (const QString& section : ini.ReadSections()) {
        if (section.isEmpty())
            continue;
        // A known name starts from its current style, so keys the file lacks keep their values; an
        // unknown name starts from the first style.
        const TGridStyle* existing = FindGridStyle(section);
        SetGridStyle(TGridStyle::ReadFrom(ini, section, existing ? *existing : base));
    }
}

bool TdmAllImages::SaveGridStyles(const QString& fileName) const
{
    TMemIniFile ini(fileName);
    // Cleared first so the file holds only the styles now in the list; the result is whether
    // UpdateFile wrote it.
    ini.Clear();
    for (const TGridStyle& style : m_styles)
        style.WriteTo(ini);
    return ini.UpdateFile();
}

QString TdmAllImages::StyleFileName()
{
    const TGlobals* globals = TGlobals::Instance();
    return globals ? globals->ProgramFolder() + globals->Settings().StyleFile : QString();
}

void TdmAllImages::CreateEditStyles()
{
    // Creation order must match TEditStyleKind (Normal 0, ReadOnly 1, Required 2) because
    // EditStyleController indexes by that number. The controllers are children of this module.
    m_editStyles << new TtqEditStyleController(u"escNormal"_s, TEditStyle(), this);
    m_editStyles << new TtqEditStyleController(
        u"escReadOnly"_s, TEditStyle{QColor(0xEE, 0xEE, 0xEE), QColor(0x55, 0x55, 0x55), false, true}, this);
    m_editStyles << new TtqEditStyleController(
        u"escRequired"_s, TEditStyle{QColor(0xFF, 0xF8, 0xDC), QColor(), false, false}, this);
}

TtqEditStyleController* TdmAllImages::EditStyleController(TEditStyleKind kind) const
{
    // Indexed with at(), so only the three defined kinds are valid.
    return m_editStyles.at(int(kind));
}

void TdmAllImages::ApplyEditStyle(QWidget* editor, TEditStyleKind kind) const
{
    EditStyleController(kind)->Attach(editor);
}

std::unique_ptr<QMenu> TdmAllImages::NewGridPopup(TGridPopup which)
{
    const bool tree = which == TGridPopup::TreeList;
    // The popup has no QObject parent; the unique_ptr member owns it.
    auto popup = std::make_unique<QMenu>();
    popup->setObjectName(tree ? u"pmTreeListExport"_s : u"pmGridExport"_s);
    const std::tuple<TGridExportFormat, const char*, const char*> commands[] = {
        {TGridExportFormat::Html, "Save as &HTML...", "ExportHTML"},
        {TGridExportFormat::Spreadsheet, "Save as &Spreadsheet...", "ExportSpreadsheet"},
        {TGridExportFormat::Text, "Save as &Text...", "ExportText"},
        {TGridExportFormat::Xml, "Save as &XML...", "ExportXML"},
        {TGridExportFormat::DataSet, "Save as &Dataset File...", "ExportDataSet"},
    };
    for (const auto& [format, caption, name] : commands) {
        QAction* action = popup->addAction(QString::fromLatin1(caption));
        // Names differ by popup: "actExportHTML" for grids and "actTreeListExportHTML" for tree
        // lists.
        action->setObjectName((tree ? u"actTreeList"_s : u"act"_s) + QString::fromLatin1(name));
        // The target view is read when the action fires, not when it was made. The QPointer is
        // null once the view is destroyed, and then nothing is saved.
        connect(action, &QAction::triggered, this, [this, format] {
            if (m_popupView)
                SaveGrid(m_popupView, format);
        });
        // Recorded so ExportAction can find an action by popup and format.
        m_exportActions << std::tuple{which, format, action};
    }
    if (tree)
        AddTreeListCommands(popup.get());
    return popup;
}

void TdmAllImages::AddTreeListCommands(QMenu* popup)
{
    popup->addSeparator();
    QAction* expand = popup->addAction(u"&Expand All"_s);
    expand->setObjectName(u"actTreeListExpandAll"_s);
    connect(expand, &QAction::triggered, this, [this] {
        // The cast fails for views that are not tree views, and the command then does nothing.
        if (auto* tree = qobject_cast<QTreeView*>(m_popupView.data()))
            tree->expandAll();
    });
    QAction* collapse = popup->addAction(u"&Collapse All"_s);
    collapse->setObjectName(u"actTreeListCollapseAll"_s);
    connect(collapse, &QAction::triggered, this, [this] {
        if (auto* tree = qobject_cast<QTreeView*>(m_popupView.data()))
            tree->collapseAll();
    });
}

QMenu* TdmAllImages::GridPopupMenu(TGridPopup which) const
{
    return which == TGridPopup::TreeList ? m_treeListPopup.get() : m_gridPopup.get();
}

QAction* TdmAllImages::ExportAction(TGridExportFormat format, TGridPopup which) const
{
    // Linear search over the ten export actions; nullptr when none matches.
    for (const auto& [popup, own, action] : m_exportActions) {
        if (popup == which && own == format)
            return action;
    }
    return nullptr;
}

QAbstractItemView* TdmAllImages::PopupView() const
{
    return m_popupView;
}

void TdmAllImages::AttachGridPopup(QAbstractItemView* view)
{
    // QTreeView and its subclasses get the tree-list popup; every other view gets the grid popup.
    const TGridPopup which = qobject_cast<QTreeView*>(view) ? TGridPopup::TreeList : TGridPopup::Grid;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, which](const QPoint& position) {
        // Set before the popup opens so that its handlers know which view to act on.
        m_popupView = view;
        // The request position is relative to the viewport, so it is mapped from there to screen
        // coordinates.
        GridPopupMenu(which)->popup(view->viewport()->mapToGlobal(position));
    });
}

bool TdmAllImages::SaveGrid(QAbstractItemView* view, TGridExportFormat format)
{
    const TGlobals* globals = TGlobals::Instance();
    // Without TGlobals the current directory, with a trailing slash, serves as the folder.
    const QString folder = globals ? globals->ProgramFolder() : QDir::currentPath() + u'/';
    const QString proposed = folder + TGridExport::ProposedFileName(format);
    const QString filter = TGridExport::FileFilter(format);
    // An installed query replaces the file dialog and receives the same proposed file and filter.
    const QString fileName = m_saveFileQuery ? m_saveFileQuery(view, proposed, filter)
                                             : QFileDialog::getSaveFileName(view, u"Save As"_s, proposed, filter);
    // An empty name means the user cancelled, and nothing is written.
    if (fileName.isEmpty())
        return false;
    try {
        TGridExport::ForView(view).Save(format, fileName);
        return true;
    } catch (const std::exception& error) {
        TDialogs::Instance().ShowError(ELvxError::MessageOf(error));
        LogException(this, error);
        return false;
    }
}
