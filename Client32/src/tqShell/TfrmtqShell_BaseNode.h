#pragma once

#include "TtqShellForm.h"

class QMenu;
class QToolBar;

// The designed base of the module forms: a bar manager whose main menu ("Main Menu") holds a
// hidden "&BaseOptions" submenu, and a toolbar "Standard". Module forms add their own menus,
// toolbar buttons and popup menu to these in FormCreate.
class TfrmtqShell_BaseNode : public TtqShellForm
{
    Q_OBJECT

public:
    explicit TfrmtqShell_BaseNode(QWidget* parent = nullptr);

    TtqBarManager* BarManager() const { return m_barManager; }
    QMenu* BaseOptionsMenu() const { return m_baseOptions; }
    QToolBar* StandardBar() const { return m_standard; }

private:
    TtqBarManager* m_barManager;
    QMenu* m_baseOptions;
    QToolBar* m_standard;
};
