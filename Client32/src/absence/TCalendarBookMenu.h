#pragma once

#include <QList>
#include <QMenu>

#include <utility>

class QGridLayout;
class QPushButton;
class QWidgetAction;

// The pop-up menu of the personal calendar: one "Book ..." item per absence code, laid out in
// columns of fifteen, then "Cancel". QMenu has no column break, so the items are shown as a grid
// of flat buttons inside the menu; each button stands for a real QAction (BookActions) carrying
// the code in data().
class TCalendarBookMenu : public QMenu
{
    Q_OBJECT

public:
    static constexpr int kItemsPerColumn = 15;

    explicit TCalendarBookMenu(QWidget* parent = nullptr);

    // (code, DESCRIPT) pairs in the order of the absence-code list.
    void Rebuild(const QList<std::pair<qint64, QString>>& codes);

    int ColumnOf(const QAction* action) const;
    QList<QAction*> BookActions() const { return m_bookActions; }
    QAction* CancelAction() const { return m_cancelAction; }

signals:
    void BookRequested(qint64 code);
    void CancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddBookAction(qint64 code, const QString& description);
    QPushButton* AddButton(QGridLayout* grid, QAction* action, int index);
    bool MoveFocus(QPushButton* from, int key);
    void FollowCurrentItem(QAction* action);

    QList<QAction*> m_bookActions;
    QList<QPushButton*> m_buttons;
    QWidgetAction* m_gridAction = nullptr;
    QAction* m_cancelAction = nullptr;
};
