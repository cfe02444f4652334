#pragma once

#include "TGridExport.h"
#include "TGridStyle.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <tuple>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;
class TtqEditStyleController;

// The shared image and style module: the images of nodes and commands (from the desktop's
// icon theme, drawn when the theme lacks one), the grid styles kept in the grid-style file,
// the edit-style controllers of data editors, and two grid popup menus (one for grids, one
// for tree lists) whose commands save the grid they were opened on.
class TdmAllImages : public QObject
{
    Q_OBJECT

public:
    // Indexes of the command images that follow the node images.
    enum TCommandImage { imgBack = 29, imgForward, imgClose, imgRefresh, imgSave, imgDelete, imgAdd, imgPreview };
    static constexpr const char* PredefinedStyle = "Standard";
    // Normal editors, read-only ones (shown greyed, typing refused) and those a record needs.
    enum class TEditStyleKind { Normal, ReadOnly, Required };
    // The popup of table grids and the popup of tree lists (which can also expand and collapse).
    enum class TGridPopup { Grid, TreeList };

    // Asks where to save: returns the chosen file, or an empty text when cancelled.
    using TSaveFileQuery = std::function<QString(QWidget* parent, const QString& proposedFile, const QString& filter)>;

    explicit TdmAllImages(QObject* parent = nullptr);
    ~TdmAllImages() override;

    int ImageCount() const { return int(m_images.size()); }
    // The image of an index; an empty icon outside the list.
    QIcon Image(int index) const;

    const QList<TGridStyle>& GridStyles() const { return m_styles; }
    const TGridStyle* FindGridStyle(const QString& name) const;
    // Adds a style, or replaces the one of the same name.
    void SetGridStyle(const TGridStyle& style);
    bool ApplyGridStyle(QAbstractItemView* view, const QString& name) const;
    // Adds the styles of a grid-style file (nothing when it does not exist).
    void LoadGridStyles(const QString& fileName);
    // Writes every style; false when the file cannot be written.
    bool SaveGridStyles(const QString& fileName) const;
    // The grid-style file of the settings: program folder + StyleFile ("" without TGlobals).
    static QString StyleFileName();

    TtqEditStyleController* EditStyleController(TEditStyleKind kind) const;
    // Attaches the editor to the controller of the kind (and takes it from any other).
    void ApplyEditStyle(QWidget* editor, TEditStyleKind kind) const;

    // Gives the view its popup menu (save as HTML, spreadsheet, text, XML, dataset file): the
    // tree-list popup for tree views, the grid popup for the others.
    void AttachGridPopup(QAbstractItemView* view);
    QMenu* GridPopupMenu(TGridPopup which = TGridPopup::Grid) const;
    QAction* ExportAction(TGridExportFormat format, TGridPopup which = TGridPopup::Grid) const;
    // The view the last popup was opened on (nullptr once it is gone).
    QAbstractItemView* PopupView() const;
    void SetSaveFileQuery(TSaveFileQuery query) { m_saveFileQuery = std::move(query); }
    // Asks for a file (proposing results.<ext> in the program folder) and saves the view; false
    // when cancelled or failed (the failure is reported).
    bool SaveGrid(QAbstractItemView* view, TGridExportFormat format);

private:
    void CreateImages();
    void CreateStyles();
    void CreateEditStyles();
    std::unique_ptr<QMenu> NewGridPopup(TGridPopup which);
    void AddTreeListCommands(QMenu* popup);

    QList<QIcon> m_images;
    QList<TGridStyle> m_styles;
    QList<TtqEditStyleController*> m_editStyles;  // by TEditStyleKind; children of this module
    std::unique_ptr<QMenu> m_gridPopup;
    std::unique_ptr<QMenu> m_treeListPopup;
    QList<std::tuple<TGridPopup, TGridExportFormat, QAction*>> m_exportActions;
    QPointer<QAbstractItemView> m_popupView;
    TSaveFileQuery m_saveFileQuery;
};
