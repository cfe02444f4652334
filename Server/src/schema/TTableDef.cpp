/*
 * Finds columns by a linear, case-insensitive search where the first match wins; column returns a
 * pointer into columns, or nullptr.
 */
#include "TTableDef.h"

int TTableDef::columnIndex(const QString& columnName) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const TColumnDef* TTableDef::column(const QString& columnName) const
{
    const int i = columnIndex(columnName);
    return i < 0 ? nullptr : &columns.at(i);
}
