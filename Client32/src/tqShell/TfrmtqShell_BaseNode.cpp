/*
 * Builds the designed base form: a bar manager with four categories, a main menu bar holding one
 * hidden submenu, and one toolbar.
 */
#include "TfrmtqShell_BaseNode.h"

#include "TtqBarManager.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmtqShell_BaseNode::TfrmtqShell_BaseNode(QWidget* parent)
    : TtqShellForm(parent)
    , m_barManager(new TtqBarManager(this))
{
    m_barManager->setObjectName(u"dxBarManager1"_s);
    m_barManager->Categories = {u"File"_s, u"Options"_s, u"Menus"_s, u"Print"_s};
    QMenuBar* mainMenu = m_barManager->CreateMainMenuBar(u"Main Menu"_s);
    m_baseOptions = mainMenu->addMenu(u"&BaseOptions"_s);
    m_baseOptions->setObjectName(u"BaseOptions"_s);
    // Only the submenu's entry on the menu bar is hidden; the menu object itself stays reachable
    // through BaseOptionsMenu.
    m_baseOptions->menuAction()->setVisible(false);
    m_standard = m_barManager->AddToolBar(u"Standard"_s);
}
