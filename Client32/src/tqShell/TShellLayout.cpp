/*
 * Loads and stores the main-window layout as registry text through GeneralUtils. Read copies the
 * defaults and then overwrites fields one by one from the key. Write stores the fields in the same
 * order and stops at the first failed write. Widths are raised to MinimumWidth only when written,
 * not when read.
 */
#include "TShellLayout.h"

#include "GeneralUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Leaves value untouched unless the trimmed text parses as an integer: " 240 " gives 240, while ""
// or "abc" gives false.
bool ReadNumber(const QString& key, const QString& name, int& value)
{
    bool ok = false;
    const int number = GeneralUtils::ReadRegistryValue(key, name).trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

} // namespace

TShellLayout TShellLayout::Read(const QString& registryKey, const TShellLayout& defaults)
{
    TShellLayout layout = defaults;
    // Read into locals because the stored numbers become flags by different rules: OutlookVisible
    // is on only for exactly 1 ("2" gives false), while TreeViewVisible is on for any nonzero
    // value ("2" gives true).
    int outlook = 0;
    int tree = 1;
    if (!ReadNumber(registryKey, u"OutlookVisible"_s, outlook))
        return layout;
    layout.OutlookVisible = outlook == 1;
    if (!ReadNumber(registryKey, u"TreeViewVisible"_s, tree))
        return layout;
    layout.TreeViewVisible = tree != 0;
    // The widths and positions are read straight into the layout, so a value read before a failing
    // one keeps what was read.
    if (ReadNumber(registryKey, u"OutlookWidth"_s, layout.OutlookWidth)
        && ReadNumber(registryKey, u"TreeViewWidth"_s, layout.TreeViewWidth)
        && ReadNumber(registryKey, u"menuBarPosition"_s, layout.MenuBarPosition))
        ReadNumber(registryKey, u"toolBarPosition"_s, layout.ToolBarPosition);
    return layout;
}

TShellLayout TShellLayout::Read(const QString& registryKey)
{
    return Read(registryKey, TShellLayout());
}

bool TShellLayout::Write(const QString& registryKey) const
{
    const auto flag = [](bool on) { return on ? u"1"_s : u"0"_s; };
    // Clamps stored widths: a width of 10 is written as "25".
    const auto width = [](int value) { return QString::number(std::max(value, MinimumWidth)); };
    // The && chain stops at the first failure, so the values after it are not written and false is
    // returned.
    return GeneralUtils::WriteRegistryValue(registryKey, u"OutlookVisible"_s, flag(OutlookVisible))
        && GeneralUtils::WriteRegistryValue(registryKey, u"TreeViewVisible"_s, flag(TreeViewVisible))
        && GeneralUtils::WriteRegistryValue(registryKey, u"OutlookWidth"_s, width(OutlookWidth))
        && GeneralUtils::WriteRegistryValue(registryKey, u"TreeViewWidth"_s, width(TreeViewWidth))
        && GeneralUtils::WriteRegistryValue(registryKey, u"menuBarPosition"_s, QString::number(MenuBarPosition))
        && GeneralUtils::WriteRegistryValue(registryKey, u"toolBarPosition"_s, QString::number(ToolBarPosition));
}
