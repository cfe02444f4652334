#pragma once

#include <QListWidget>

#include <functional>

class QAction;
class QMenu;

// The side bar of shortcuts to nodes. Nodes dragged from the navigation tree become items; an
// item keeps the node's Keyfield (data) and NodeParent (tag). Items are stored under the
// side-bar registry key as soon as they change.
class TtqSideBar : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int KeyfieldRole = Qt::UserRole + 1;
    static constexpr int ParentRole = Qt::UserRole + 2;
    static constexpr int ImageIndexRole = Qt::UserRole + 3;

    using TImageProvider = std::function<QIcon(int imageIndex)>;

    explicit TtqSideBar(QWidget* parent = nullptr);

    void SetImageProvider(TImageProvider provider) { m_images = std::move(provider); }
    // Where the items are kept; loads the items stored there.
    void SetRegistryKey(const QString& key);
    const QString& RegistryKey() const { return m_registryKey; }

    QListWidgetItem* AddShortcut(const QString& caption, int imageIndex, const QString& keyfield, int parentId);
    void RemoveShortcut(QListWidgetItem* item);
    // The "Remove from Outlook Bar" command of the item menu; it acts on the item last clicked.
    QAction* RemoveAction() const { return m_removeAction; }
    QMenu* ItemMenu() const { return m_itemMenu; }

signals:
    // Node data from the tree was dropped here: one UniqueID per dragged node.
    void NodesDropped(const QList<int>& uniqueIds);
    void ShortcutClicked(const QString& keyfield, int parentId);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowItemMenu(const QPoint& position);
    void Save() const;
    void Load();

    QString m_registryKey;
    TImageProvider m_images;
    QMenu* m_itemMenu;
    QAction* m_removeAction;
    QListWidgetItem* m_clickedItem = nullptr;
};
