#pragma once

#include "TPacket.h"
#include "TTableDef.h"

#include <QSqlRecord>
#include <QStringList>

class TSqlText;

// Field definitions of a result: names upper case whatever the engine folds them to, types
// and sizes from the schema where the column is known (SQLite reports day serials as plain
// numbers and flags as integers), else from the driver.
class TFieldResolver
{
public:
    TFieldResolver(const TSqlText& sql, const QString& updateTable, const QStringList& keyFields);

    QList<TFieldDesc> fields(const QSqlRecord& record) const;
    // Columns whose values are never sent (password columns), by result index.
    QList<bool> masked(const QSqlRecord& record) const;

private:
    const TColumnDef* schemaColumn(const QString& resultName, QString* table) const;

    QStringList m_tables;
    QList<QPair<QString, QString>> m_selectColumns;
    QString m_updateTable;
    QStringList m_keyFields;
};
