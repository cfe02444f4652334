#include "TCalendarBookMenu.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidgetAction>

TCalendarBookMenu::TCalendarBookMenu(QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("CalendarMenu"));
    connect(this, &QMenu::hovered, this, &TCalendarBookMenu::FollowCurrentItem);
    Rebuild({});
}

void TCalendarBookMenu::Rebuild(const QList<std::pair<qint64, QString>>& codes)
{
    // clear() deletes the grid, separator and "Cancel" actions, which the menu owns and shows.
    clear();
    m_gridAction = nullptr;
    m_cancelAction = nullptr;
    qDeleteAll(m_bookActions);
    m_bookActions.clear();
    m_buttons.clear();

    if (!codes.isEmpty()) {
        auto* grid = new QWidget(this);
        grid->setObjectName(QStringLiteral("CalendarMenuGrid"));
        // Flat, left-aligned and highlighted under the pointer or the keyboard, like menu items.
        grid->setStyleSheet(QStringLiteral(
            "QPushButton { text-align: left; padding: 3px 12px; border: none; }"
            "QPushButton:hover, QPushButton:focus { background: palette(highlight); color: palette(highlighted-text); }"));
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);
        for (const auto& [code, description] : codes) {
            QAction* action = AddBookAction(code, description);
            AddButton(layout, action, int(m_bookActions.size()) - 1);
        }
        m_gridAction = new QWidgetAction(this);
        m_gridAction->setDefaultWidget(grid);
        addAction(m_gridAction);
        addSeparator();
    }
    m_cancelAction = addAction(tr("Cancel"));
    m_cancelAction->setObjectName(QStringLiteral("Cancel_Transaction"));
    connect(m_cancelAction, &QAction::triggered, this, &TCalendarBookMenu::CancelRequested);
}

QAction* TCalendarBookMenu::AddBookAction(qint64 code, const QString& description)
{
    QString caption = description;
    // A single "&" would turn the next letter into a mnemonic.
    caption.replace(u'&', QLatin1String("&&"));
    auto* action = new QAction(QLatin1String("Book ") + caption, this);
    action->setObjectName(QStringLiteral("Book_Transaction"));
    action->setData(code);
    connect(action, &QAction::triggered, this, [this, code] {
        hide();
        emit BookRequested(code);
    });
    m_bookActions.append(action);
    return action;
}

QPushButton* TCalendarBookMenu::AddButton(QGridLayout* grid, QAction* action, int index)
{
    auto* button = new QPushButton(grid->parentWidget());
    button->setObjectName(QStringLiteral("btnBook%1").arg(index));
    // The button shows the action's own caption: QAction's icon text would drop the doubled "&".
    button->setText(action->text());
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    grid->addWidget(button, index % kItemsPerColumn, index / kItemsPerColumn);
    m_buttons.append(button);
    return button;
}

// Keyboard focus goes into the grid when its item becomes the menu's current one and leaves it
// for the other items, so that Enter acts on what the menu shows as current.
void TCalendarBookMenu::FollowCurrentItem(QAction* action)
{
    QWidget* focused = focusWidget();
    const bool inGrid = focused && m_buttons.contains(focused);
    if (action == m_gridAction && !inGrid && !m_buttons.isEmpty())
        m_buttons.constFirst()->setFocus(Qt::TabFocusReason);
    else if (action != m_gridAction && inGrid)
        setFocus(Qt::TabFocusReason);
}

int TCalendarBookMenu::ColumnOf(const QAction* action) const
{
    const qsizetype index = m_bookActions.indexOf(action);
    return index < 0 ? -1 : int(index / kItemsPerColumn);
}

bool TCalendarBookMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            button->click();
            return true;
        }
        if (MoveFocus(button, key))
            return true;
    }
    return QMenu::eventFilter(watched, event);
}

// Arrows move through the grid; leaving it downwards or upwards goes on to "Cancel" through QMenu.
bool TCalendarBookMenu::MoveFocus(QPushButton* from, int key)
{
    const int index = int(m_buttons.indexOf(from));
    int target = -1;
    switch (key) {
    case Qt::Key_Up:
        target = index % kItemsPerColumn == 0 ? -1 : index - 1;
        break;
    case Qt::Key_Down:
        target = (index + 1) % kItemsPerColumn == 0 ? -1 : index + 1;
        break;
    case Qt::Key_Left:
        target = index - kItemsPerColumn;
        break;
    case Qt::Key_Right:
        target = index + kItemsPerColumn;
        break;
    default:
        return false;
    }
    if (target < 0 || target >= m_buttons.size())
        return key == Qt::Key_Left || key == Qt::Key_Right;
    m_buttons.at(target)->setFocus(Qt::TabFocusReason);
    return true;
}
