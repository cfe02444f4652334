#pragma once

#include <QString>

// The per-user layout of the main window, kept as text values under the program's registry key.
struct TShellLayout
{
    // Docking styles as stored: 0 none, 1 left, 2 top, 3 right, 4 bottom.
    enum { DockNone = 0, DockLeft = 1, DockTop = 2, DockRight = 3, DockBottom = 4 };
    static constexpr int MinimumWidth = 25;

    bool OutlookVisible = false;
    bool TreeViewVisible = true;
    int OutlookWidth = 120;
    int TreeViewWidth = 220;
    int MenuBarPosition = DockTop;
    int ToolBarPosition = DockTop;

    // Reads the values in the order above and stops at the first one that is missing or not a
    // number: that value and all after it keep the defaults given.
    static TShellLayout Read(const QString& registryKey, const TShellLayout& defaults);
    static TShellLayout Read(const QString& registryKey);
    // Writes all values; false when the store could not be written.
    bool Write(const QString& registryKey) const;
};
