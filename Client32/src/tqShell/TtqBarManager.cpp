/*
 * Creates a form's menu bar and toolbars as hidden children of the form. Each toolbar is recorded
 * with its designed docking style and visibility, so the shell can merge or copy them later.
 */
#include "TtqBarManager.h"

#include <QMenuBar>
#include <QToolBar>

TtqBarManager::TtqBarManager(QWidget* form)
    : QObject(form)
    , m_form(form)
{
}

QMenuBar* TtqBarManager::CreateMainMenuBar(const QString& name)
{
    // Created once; later calls return the same bar and ignore the new name.
    if (!m_mainMenu) {
        m_mainMenu = new QMenuBar(m_form);
        m_mainMenu->setObjectName(name);
        m_mainMenu->hide();
    }
    return m_mainMenu;
}

QToolBar* TtqBarManager::AddToolBar(const QString& name, int dockingStyle, bool visible)
{
    auto* bar = new QToolBar(name, m_form);
    bar->setObjectName(name);
    bar->hide();
    m_bars << TBar{bar, dockingStyle, visible};
    return bar;
}

void TtqBarManager::HideBars()
{
    if (m_mainMenu)
        m_mainMenu->hide();
    for (const TBar& bar : std::as_const(m_bars))
        bar.ToolBar->hide();
}
