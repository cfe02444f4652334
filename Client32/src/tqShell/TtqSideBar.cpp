/*
 * Keeps a list of node shortcuts shown as icons and stores it as a compact JSON array under the
 * registry key. Tree drags are only accepted and reported through NodesDropped; items come from
 * AddShortcut, and each call saves the whole list at once. A click reports the item's keyfield and
 * parent through ShortcutClicked. m_clickedItem links a click or a context-menu request to the
 * Remove command, so it is cleared whenever its item goes away. Nothing is stored until
 * SetRegistryKey gives a non-empty key, because Save does nothing while the key is empty.
 */
#include "TtqSideBar.h"

#include "GeneralUtils.h"
#include "TNodeTreeModel.h"

#include <QDragEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// Name of the value under the registry key that holds the JSON array of items.
const QString kItemsValue = u"Items"_s;

} // namespace

TtqSideBar::TtqSideBar(QWidget* parent)
    : QListWidget(parent)
    , m_itemMenu(new QMenu(this))
    , m_removeAction(m_itemMenu->addAction(u"Remove from Outlook Bar"_s))
{
    setObjectName(u"tqSideBar"_s);
    m_itemMenu->setObjectName(u"pmSideBarItem"_s);
    m_removeAction->setObjectName(u"actRemoveFromOutlookBar"_s);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(32, 32));
    setWordWrap(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TtqSideBar::ShowItemMenu);
    // The Remove command acts on m_clickedItem, which is set by whichever came last, a left click
    // or the context menu; RemoveShortcut ignores a null item.
    connect(m_removeAction, &QAction::triggered, this, [this] { RemoveShortcut(m_clickedItem); });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_clickedItem = item;
        emit ShortcutClicked(item->data(KeyfieldRole).toString(), item->data(ParentRole).toInt());
    });
}

void TtqSideBar::SetRegistryKey(const QString& key)
{
    m_registryKey = key;
    Load();
}

QListWidgetItem* TtqSideBar::AddShortcut(const QString& caption, int imageIndex, const QString& keyfield, int parentId)
{
    auto* item = new QListWidgetItem(caption, this);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setData(KeyfieldRole, keyfield);
    item->setData(ParentRole, parentId);
    item->setData(ImageIndexRole, imageIndex);
    // Without an image provider the item has no icon, but the index is still kept in
    // ImageIndexRole so that Save can write it.
    if (m_images)
        item->setIcon(m_images(imageIndex));
    Save();
    return item;
}

void TtqSideBar::RemoveShortcut(QListWidgetItem* item)
{
    // Only items of this list are deleted; null or an item of another list does nothing.
    if (!item || item->listWidget() != this)
        return;
    // Cleared before the delete so the Remove command never acts on a freed item.
    if (m_clickedItem == item)
        m_clickedItem = nullptr;
    delete item;
    Save();
}

void TtqSideBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(TNodeTreeModel::MimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TtqSideBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(TNodeTreeModel::MimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TtqSideBar::dropEvent(QDropEvent* event)
{
    const QList<int> ids = TNodeTreeModel::UniqueIdsOf(event->mimeData());
    if (ids.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop adds no items itself; whatever receives NodesDropped turns the ids into shortcuts.
    emit NodesDropped(ids);
}

void TtqSideBar::ShowItemMenu(const QPoint& position)
{
    // Right-clicking empty space sets m_clickedItem to null and shows no menu.
    m_clickedItem = itemAt(position);
    if (m_clickedItem)
        m_itemMenu->popup(viewport()->mapToGlobal(position));
}

void TtqSideBar::Save() const
{
    if (m_registryKey.isEmpty())
        return;
    QJsonArray items;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* entry = item(row);
        items.append(QJsonObject{{u"caption"_s, entry->text()},
                                 {u"image"_s, entry->data(ImageIndexRole).toInt()},
                                 {u"key"_s, entry->data(KeyfieldRole).toString()},
                                 {u"parent"_s, entry->data(ParentRole).toInt()}});
    }
    GeneralUtils::WriteRegistryValue(m_registryKey, kItemsValue,
                                     QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)));
}

void TtqSideBar::Load()
{
    clear();
    m_clickedItem = nullptr;
    const QString stored = GeneralUtils::ReadRegistryValue(m_registryKey, kItemsValue);
    // Missing or malformed stored text gives an empty array, so the bar then starts empty.
    const QJsonArray items = QJsonDocument::fromJson(stored.toUtf8()).array();
    // While the key is empty, Save inside each AddShortcut returns at once instead of rewriting
    // the store once per item; the key is put back after the loop.
    const QString key = m_registryKey;
    m_registryKey.clear();  // nothing to write back while loading
    for (const QJsonValue& value : items) {
        const QJsonObject entry = value.toObject();
        AddShortcut(entry.value(u"caption"_s).toString(), entry.value(u"image"_s).toInt(),
                    entry.value(u"key"_s).toString(), entry.value(u"parent"_s).toInt());
    }
    m_registryKey = key;
}
