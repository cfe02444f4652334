#pragma once

#include "TFieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

// The two database engines the server can keep its tables in.
enum class TDbEngine { SQLite, PostgreSQL };

struct TColumnDef {
    QString name;
    TFieldType type = ftUnknown;
    int size = 0; // characters for text columns, 0 otherwise
    bool nullable = true;
};

// One table of the schema: its columns in order, its primary key and, when new keys come from a
// server generator, that generator's name.
struct TTableDef {
    QString name;
    QList<TColumnDef> columns;
    QStringList primaryKey;
    QString generator;
    QList<QStringList> indexes; // non-unique indexes, each a list of columns

    const TColumnDef* column(const QString& columnName) const; // case-insensitive
    int columnIndex(const QString& columnName) const;          // case-insensitive; -1 when missing
};
