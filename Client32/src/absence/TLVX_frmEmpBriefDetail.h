#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class TDM;
class TEmpBriefCard;
class TSecGroupTree;
class TWeekSelector;

// The one application-wide holder of the pieces that module forms borrow: the brief employee
// card bound to the data module's brief details (panEmpBriefDetails), its copy bound to the
// viewed employee (panEmpBriefDetails_View), the week selector (panWeek) and the security-group
// tree with its drop-down. The holder itself is never shown; start-up creates it after the data
// module, and Instance() is the living one.
//
// A borrowed piece lives inside the host's panel and would die with the host; the holder then
// builds a fresh one on the next request, so a host that forgets to return a piece does no harm.
// Pieces still borrowed when the holder goes are destroyed with it.
//
// The week selector's host action: after a confirmed week has been stored in the data module,
// the selector triggers the QAction set with SetWeekAction on the nearest widget up its parent
// chain that has one (the form that hosts it); that action loads the week.
class TLVX_frmEmpBriefDetail : public QWidget
{
    Q_OBJECT

public:
    explicit TLVX_frmEmpBriefDetail(TDM* dm, QWidget* parent = nullptr);
    ~TLVX_frmEmpBriefDetail() override;

    static TLVX_frmEmpBriefDetail* Instance();

    // Re-parents the card to the top-left of the destination and shows it; panels a host put
    // inside the card (objects named pan...) are hidden. The panel that holds it already: nothing.
    void ShowPanel(QWidget* dest);
    void ShowPanelView(QWidget* dest);
    // Takes back whichever card the destination holds.
    void ReturnPanel(QWidget* dest);
    // Rebuilds the week menu, lets the selector fill the destination and shows the week of the
    // data module's current week start.
    void ShowWeekPanel(QWidget* dest);

    // The host side of the week selector: the action a host offers, and the one that applies to a widget.
    static void SetWeekAction(QWidget* host, QAction* action);
    static QAction* WeekActionFor(const QWidget* widget);

    TEmpBriefCard* BriefPanel();
    TEmpBriefCard* BriefPanelView();
    TWeekSelector* WeekPanel();
    TSecGroupTree* SecGroupTree();
    // Shows the group tree as a drop-down under the anchor; picking a group closes it.
    void DropDownSecGroups(QWidget* anchor);

    // The last range confirmed in the week selector (0 before the first).
    double LastWeekStart() const { return m_lastWeekStart; }
    double LastWeekEnd() const { return m_lastWeekEnd; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEmpBriefCard* EnsureCard(QPointer<TEmpBriefCard>& card, const QString& name, bool viewed);
    void ShowCard(const QString& operation, TEmpBriefCard* card, QWidget* dest);
    void TakeBack(TEmpBriefCard* card, QWidget* dest);
    void FollowDestination(QWidget* dest);
    void WeekConfirmed(double from, double to);
    QFrame* SecGroupDropDown();

    TDM* m_dm;
    QPointer<TEmpBriefCard> m_brief;
    QPointer<TEmpBriefCard> m_briefView;
    QPointer<TWeekSelector> m_week;
    QPointer<QWidget> m_weekDest;
    QPointer<QFrame> m_groupDropDown;
    QPointer<TSecGroupTree> m_groups;
    double m_lastWeekStart = 0;
    double m_lastWeekEnd = 0;
};
