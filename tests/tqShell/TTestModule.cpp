/*
 * Provides a module form for shell tests. It counts each shell callback in public fields and
 * answers the leave and release questions with values the test sets. The constructor and
 * destructor keep Instances current, so a test can reach the modules the shell created. FormCreate
 * builds the menu, the toolbar button, the popup and a label from the module's arguments.
 */
#include "TTestModule.h"

#include "ELvxError.h"
#include "TtqBarManager.h"
#include "TtqPopupMenu.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QList<TTestModule*> TTestModule::Instances;

TTestModule::TTestModule(QWidget* parent)
    : TfrmtqShell_BaseNode(parent)
{
    Instances << this;
}

TTestModule::~TTestModule()
{
    Instances.removeOne(this);
}

void TTestModule::FormCreate()
{
    // The arguments are kept as they were at creation, so a test can compare them with later
    // values.
    ArgumentsAtCreate = Arguments();
    QMenu* menu = BarManager()->MainMenuBar()->addMenu(u"&Module"_s);
    menu->setObjectName(u"mnuModule"_s);
    ModuleAction = menu->addAction(u"Do it"_s);
    ModuleAction->setObjectName(u"actDoIt"_s);
    StandardBar()->addAction(ModuleAction);
    // The popup is parented to the form and goes away with it.
    auto* popup = new TtqPopupMenu(this);
    popup->setObjectName(u"pmModule"_s);
    popup->addAction(ModuleAction);
    auto* label = new QLabel(Arguments().join(u'\n'), this);
    label->setObjectName(u"lblArguments"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

bool TTestModule::CanLeave()
{
    ++LeaveAsked;
    // The call is counted before the possible throw, so a leave that throws still shows up in
    // LeaveAsked.
    if (ThrowOnLeave)
        throw ELvxError(u"The module broke."_s);
    return LeaveAnswer;
}

bool TTestModule::ReleaseModule()
{
    ++ReleaseAsked;
    // When ReleaseAnswer is false, the base class's release is never called.
    return ReleaseAnswer && TfrmtqShell_BaseNode::ReleaseModule();
}

void TTestModule::RefreshModule()
{
    ++Refreshed;
}

bool TTestModule::FormKeyDown(QKeyEvent* event)
{
    KeysSeen << event->key();
    // Every key is recorded, but only F5 is reported as handled.
    return event->key() == Qt::Key_F5;
}
