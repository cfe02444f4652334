#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractItemView;
class TMemIniFile;

// A named look of data grids: font and the colours of content, alternate rows, header and
// selection. Kept in the grid-style file, one INI section per style.
struct TGridStyle
{
    QString Name;
    QFont Font;
    QColor Content;
    QColor ContentText;
    QColor Odd;  // alternate rows; invalid for none
    QColor Header;
    QColor HeaderText;
    QColor Selection;
    QColor SelectionText;

    void WriteTo(TMemIniFile& ini) const;
    // The style of an INI section; values missing there keep those of base.
    static TGridStyle ReadFrom(const TMemIniFile& ini, const QString& section, const TGridStyle& base);
    void ApplyTo(QAbstractItemView* view) const;

    bool operator==(const TGridStyle&) const = default;
};
