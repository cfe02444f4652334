#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QMenuBar;
class QToolBar;
class QWidget;

// The menus and toolbars a module form offers the shell. The bars themselves are hidden
// widgets of the form: the shell merges the main menu into its own menu bar and shows copies
// of the other toolbars while the module is active.
class TtqBarManager : public QObject
{
    Q_OBJECT

public:
    // One toolbar other than the main menu, with the place and visibility it is designed with.
    struct TBar
    {
        QToolBar* ToolBar = nullptr;
        int DockingStyle = 2;  // 0 none, 1 left, 2 top, 3 right, 4 bottom
        bool Visible = true;
    };

    // form: the widget that holds the bars (the manager's parent).
    explicit TtqBarManager(QWidget* form);

    // The main-menu bar; nullptr until created.
    QMenuBar* MainMenuBar() const { return m_mainMenu; }
    QMenuBar* CreateMainMenuBar(const QString& name);
    QToolBar* AddToolBar(const QString& name, int dockingStyle = 2, bool visible = true);
    const QList<TBar>& Bars() const { return m_bars; }
    // Hides every bar of the form (the main menu first); the shell shows them in its own window.
    void HideBars();

    QStringList Categories;

private:
    QWidget* m_form;
    QMenuBar* m_mainMenu = nullptr;
    QList<TBar> m_bars;
};
