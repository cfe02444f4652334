#pragma once

#include "TfrmtqShell_BaseNode.h"

#include <QKeySequence>
#include <QList>

class QAction;
class QLabel;

// A module form for shell tests: one menu, one toolbar button and a tree popup, a label with its
// arguments, and answers to the leave and release questions set by the test. Every instance is
// listed in Instances while it lives.
class TTestModule : public TfrmtqShell_BaseNode
{
    Q_OBJECT

public:
    explicit TTestModule(QWidget* parent = nullptr);
    ~TTestModule() override;

    static QList<TTestModule*> Instances;

    bool LeaveAnswer = true;
    bool ReleaseAnswer = true;
    bool ThrowOnLeave = false;
    int LeaveAsked = 0;
    int ReleaseAsked = 0;
    int Refreshed = 0;
    QStringList ArgumentsAtCreate;
    QList<int> KeysSeen;
    QAction* ModuleAction = nullptr;

    bool CanLeave() override;
    bool ReleaseModule() override;
    void RefreshModule() override;

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
};
