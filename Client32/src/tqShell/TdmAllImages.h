#pragma once

#include "TGridExport.h"
#include "TGridStyle.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

// The shared image and style module: the images of nodes and commands (from the desktop's
// icon theme, drawn when the theme lacks one), the grid styles kept in the grid-style file,
// and the grid popup menu whose commands save the grid it was opened on.
class TdmAllImages : public QObject
{
    Q_OBJECT

public:
    // Indexes of the command images that follow the node images.
    enum TCommandImage { imgBack = 29, imgForward, imgClose, imgRefresh, imgSave, imgDelete, imgAdd, imgPreview };
    static constexpr const char* PredefinedStyle = "Standard";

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

    // Gives the view the grid popup menu (save as HTML, spreadsheet, text, XML, dataset file).
    void AttachGridPopup(QAbstractItemView* view);
    QMenu* GridPopupMenu() const { return m_gridPopup.get(); }
    QAction* ExportAction(TGridExportFormat format) const;
    void SetSaveFileQuery(TSaveFileQuery query) { m_saveFileQuery = std::move(query); }
    // Asks for a file (proposing results.<ext> in the program folder) and saves the view; false
    // when cancelled or failed (the failure is reported).
    bool SaveGrid(QAbstractItemView* view, TGridExportFormat format);

private:
    void CreateImages();
    void CreateStyles();
    void CreateGridPopup();

    QList<QIcon> m_images;
    QList<TGridStyle> m_styles;
    std::unique_ptr<QMenu> m_gridPopup;
    QList<std::pair<TGridExportFormat, QAction*>> m_exportActions;
    QPointer<QAbstractItemView> m_popupView;
    TSaveFileQuery m_saveFileQuery;
};
