/*
 * Holder widget that creates shared panels on first use and lends them to host widgets by
 * reparenting. The panels are two brief cards over the brief-details datasets, a week selector and
 * a security-group drop-down. s_instance remembers the last holder constructed, for Instance().
 * The Show functions move a panel into a destination, and ReturnPanel takes the cards back. The
 * week panel follows its destination's size through an event filter. On confirmation it stores the
 * week in the data module and triggers the action found on the nearest host set through
 * SetWeekAction.
 */
#include "TLVX_frmEmpBriefDetail.h"

#include "Logging.h"
#include "TDM.h"
#include "TEmpBriefCard.h"
#include "TSecGroupTree.h"
#include "TWeekSelector.h"

#include <QAction>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
TLVX_frmEmpBriefDetail* s_instance = nullptr;
// The property holds a QPointer<QAction>, so an action deleted later reads as null instead of
// dangling.
constexpr const char* kWeekActionProperty = "lvxWeekAction";

QString NameOf(const QObject* object)
{
    return object ? object->objectName() : QString();
}
}

TLVX_frmEmpBriefDetail::TLVX_frmEmpBriefDetail(TDM* dm, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(u"LVX_frmEmpBriefDetail"_s);
    // The last holder constructed wins; the destructor clears it only while it still points here.
    s_instance = this;
}

TLVX_frmEmpBriefDetail::~TLVX_frmEmpBriefDetail()
{
    // The destination may outlive the holder, so its filter is removed first.
    if (m_weekDest)
        m_weekDest->removeEventFilter(this);
    // Borrowed pieces still in a host's panel call back into the holder: they go with it.
    delete m_brief;
    delete m_briefView;
    delete m_week;
    // Another holder constructed later keeps its registration.
    if (s_instance == this)
        s_instance = nullptr;
}

TLVX_frmEmpBriefDetail* TLVX_frmEmpBriefDetail::Instance()
{
    return s_instance;
}

TEmpBriefCard* TLVX_frmEmpBriefDetail::EnsureCard(QPointer<TEmpBriefCard>& card, const QString& name, bool viewed)
{
    // Created on first use with the holder as parent. The QPointer turns null if a host deletes
    // the card, and the next call then creates a new one.
    if (!card) {
        TClientDataSet* dataSet = viewed ? m_dm->cDS_Brief_Emp_Details_View : m_dm->cDS_Brief_Emp_Details;
        card = new TEmpBriefCard(m_dm->DataSourceOf(dataSet), this);
        card->setObjectName(name);
    }
    return card;
}

TEmpBriefCard* TLVX_frmEmpBriefDetail::BriefPanel()
{
    return EnsureCard(m_brief, u"panEmpBriefDetails"_s, false);
}

TEmpBriefCard* TLVX_frmEmpBriefDetail::BriefPanelView()
{
    return EnsureCard(m_briefView, u"panEmpBriefDetails_View"_s, true);
}

void TLVX_frmEmpBriefDetail::ShowPanel(QWidget* dest)
{
    ShowCard(u"ShowPanel"_s, BriefPanel(), dest);
}

void TLVX_frmEmpBriefDetail::ShowPanelView(QWidget* dest)
{
    ShowCard(u"ShowPanelView"_s, BriefPanelView(), dest);
}

void TLVX_frmEmpBriefDetail::ShowCard(const QString& operation, TEmpBriefCard* card, QWidget* dest)
{
    LogDebug(this,
             u"TLVX_frmEmpBriefDetail - "_s + operation + u" aDestPanel - "_s + NameOf(dest) + u' ' +
                 card->objectName() + u".parent - "_s + NameOf(card->parentWidget()),
             QString());
    // A null destination, or a card already there, leaves everything as it is; the log line above
    // is still written.
    if (!dest || card->parentWidget() == dest)
        return;
    card->setParent(dest);
    card->move(0, 0);
    // On each move, direct children whose names start with "pan" are hidden.
    for (QWidget* nested : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (nested->objectName().startsWith(u"pan"_s))
            nested->hide();
    }
    card->show();
}

void TLVX_frmEmpBriefDetail::ReturnPanel(QWidget* dest)
{
    TakeBack(m_brief, dest);
    TakeBack(m_briefView, dest);
}

void TLVX_frmEmpBriefDetail::TakeBack(TEmpBriefCard* card, QWidget* dest)
{
    // A card is taken back only from the destination named; a card lent elsewhere stays there.
    if (card && dest && dest != this && card->parentWidget() == dest)
        card->setParent(this);
}

TWeekSelector* TLVX_frmEmpBriefDetail::WeekPanel()
{
    if (!m_week) {
        // The year range comes through a lambda, so the selector reads the data module's current
        // year each time rather than a copy.
        m_week = new TWeekSelector([this] { return std::pair{m_dm->YearStart(), m_dm->YearEnd()}; }, this);
        m_week->setObjectName(u"panWeek"_s);
        m_week->Preset(m_dm->WeekStart(), m_dm->WeekEnd());
        connect(m_week, &TWeekSelector::weekConfirmed, this, &TLVX_frmEmpBriefDetail::WeekConfirmed);
    }
    return m_week;
}

void TLVX_frmEmpBriefDetail::ShowWeekPanel(QWidget* dest)
{
    if (!dest)
        return;
    TWeekSelector* week = WeekPanel();
    // The week menu is rebuilt on every show so it follows the data module's current state.
    week->RebuildWeekMenu();
    if (week->parentWidget() != dest) {
        week->setParent(dest);
        // The resize filter moves only when the panel changes parent; showing again in the same
        // destination keeps it.
        FollowDestination(dest);
    }
    week->setGeometry(dest->rect());
    week->show();
    // The panel is set to the data module's week start each time it is shown.
    week->SetWeek(m_dm->WeekStart());
}

void TLVX_frmEmpBriefDetail::FollowDestination(QWidget* dest)
{
    if (m_weekDest)
        m_weekDest->removeEventFilter(this);
    m_weekDest = dest;
    dest->installEventFilter(this);
}

bool TLVX_frmEmpBriefDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The resize applies only while the week panel still sits in the watched destination.
    if (event->type() == QEvent::Resize && watched == m_weekDest && m_week && m_week->parentWidget() == watched)
        m_week->setGeometry(m_weekDest->rect());
    return QWidget::eventFilter(watched, event);
}

void TLVX_frmEmpBriefDetail::WeekConfirmed(double from, double to)
{
    m_lastWeekStart = from;
    m_lastWeekEnd = to;
    m_dm->setWeek(from, to);
    // The action is looked up from the week panel's parent upward, so the nearest host's action is
    // triggered; without one, only the data module's week changes.
    if (QAction* action = WeekActionFor(m_week))
        action->trigger();
}

void TLVX_frmEmpBriefDetail::SetWeekAction(QWidget* host, QAction* action)
{
    host->setProperty(kWeekActionProperty, QVariant::fromValue(QPointer<QAction>(action)));
}

QAction* TLVX_frmEmpBriefDetail::WeekActionFor(const QWidget* widget)
{
    // The search starts at the parent, so the widget's own property is never checked.
    for (const QWidget* host = widget ? widget->parentWidget() : nullptr; host; host = host->parentWidget()) {
        if (QAction* action = host->property(kWeekActionProperty).value<QPointer<QAction>>())
            return action;
    }
    return nullptr;
}

QFrame* TLVX_frmEmpBriefDetail::SecGroupDropDown()
{
    if (!m_groupDropDown) {
        // As a Qt::Popup it closes when the user clicks outside it.
        m_groupDropDown = new QFrame(this, Qt::Popup);
        m_groupDropDown->setObjectName(u"panSecGroupDropDown"_s);
        m_groupDropDown->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(m_groupDropDown);
        layout->setContentsMargins(1, 1, 1, 1);
    }
    return m_groupDropDown;
}

TSecGroupTree* TLVX_frmEmpBriefDetail::SecGroupTree()
{
    if (!m_groups) {
        QFrame* dropDown = SecGroupDropDown();
        m_groups = new TSecGroupTree(m_dm->DataSourceOf(m_dm->cDS_SecGroup), dropDown);
        m_groups->setObjectName(u"tlSecGroup"_s);
        dropDown->layout()->addWidget(m_groups);
    }
    return m_groups;
}

void TLVX_frmEmpBriefDetail::DropDownSecGroups(QWidget* anchor)
{
    QFrame* dropDown = SecGroupDropDown();
    TSecGroupTree* tree = SecGroupTree();
    // The tree is put back in the drop-down if it was moved elsewhere; addWidget reparents it.
    if (tree->parentWidget() != dropDown)
        dropDown->layout()->addWidget(tree);
    if (anchor) {
        dropDown->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
        // Placed under the anchor's bottom-left corner in screen coordinates, at least 200 wide
        // and 240 high.
        dropDown->resize(std::max(anchor->width(), 200), 240);
    }
    dropDown->show();
    tree->setFocus();
}
