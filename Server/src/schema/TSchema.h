#pragma once

#include "TTableDef.h"

#include <QHash>

// A key generator and the column whose values it hands out.
struct TGeneratorDef {
    QString name;
    QString table;
    QString column;
};

// The one description of every table the server keeps (domain, system and scheduling tables)
// and the DDL it gives for each engine.
class TSchema
{
public:
    static const TSchema& instance();

    QList<TTableDef> tables() const { return m_tables; }
    const TTableDef* table(const QString& name) const; // case-insensitive
    QStringList generators() const;
    QList<TGeneratorDef> generatorDefs() const;

    // CREATE TABLE and CREATE INDEX statements in dependency-free order.
    QStringList ddl(TDbEngine engine) const;
    static QStringList tableDdl(const TTableDef& table, TDbEngine engine);
    static QString columnType(const TColumnDef& column, TDbEngine engine);

private:
    TSchema();

    QList<TTableDef> m_tables;
    QHash<QString, qsizetype> m_byName; // lower-case name -> index
};
