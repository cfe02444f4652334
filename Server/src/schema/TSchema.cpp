/*
 * Builds the single table catalogue once from the domain, system and scheduling lists and indexes
 * it by lower-cased name. From that catalogue it derives the generator list and the CREATE
 * statements for either engine. The table helper turns the builders' compact strings into a
 * TTableDef. columnType maps each field type to an engine column type, and tableDdl and ddl
 * assemble the statements.
 */
#include "TSchema.h"

#include "SchemaBuilders.h"

using namespace Qt::StringLiterals;

namespace lvx::schema_detail {

TTableDef table(const char* name, const char* key, const char* generator,
                const QList<TColumnDef>& columns, const QList<const char*>& indexes)
{
    TTableDef def;
    def.name = QString::fromLatin1(name);
    def.columns = columns;
    // Keys and indexes arrive as ';'-separated column lists: "A;B" gives two columns and an empty
    // string gives none.
    def.primaryKey = QString::fromLatin1(key).split(u';', Qt::SkipEmptyParts);
    def.generator = QString::fromLatin1(generator);
    for (const char* index : indexes)
        def.indexes.append(QString::fromLatin1(index).split(u';', Qt::SkipEmptyParts));
    for (TColumnDef& column : def.columns) {
        // Primary-key columns are forced NOT NULL, with names matched regardless of case.
        if (def.primaryKey.contains(column.name, Qt::CaseInsensitive))
            column.nullable = false;
    }
    return def;
}

} // namespace lvx::schema_detail

TSchema::TSchema()
{
    using namespace lvx::schema_detail;
    m_tables = domainTables() + systemTables() + schedulingTables();
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        m_byName.insert(m_tables.at(i).name.toLower(), i);
}

const TSchema& TSchema::instance()
{
    // A function-local static, built on the first call and shared by every later call.
    static const TSchema schema;
    return schema;
}

const TTableDef* TSchema::table(const QString& name) const
{
    const auto it = m_byName.constFind(name.toLower());
    return it == m_byName.constEnd() ? nullptr : &m_tables.at(*it);
}

QList<TGeneratorDef> TSchema::generatorDefs() const
{
    QList<TGeneratorDef> defs;
    for (const TTableDef& def : m_tables) {
        if (!def.generator.isEmpty())
            defs.append({def.generator, def.name, def.primaryKey.value(0)});
    }
    return defs;
}

QStringList TSchema::generators() const
{
    QStringList names;
    for (const TGeneratorDef& def : generatorDefs())
        names.append(def.name);
    return names;
}

QString TSchema::columnType(const TColumnDef& column, TDbEngine engine)
{
    const bool pg = engine == TDbEngine::PostgreSQL;
    switch (column.type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        // A size of 0 still yields VARCHAR(1).
        return u"VARCHAR(%1)"_s.arg(qMax(column.size, 1));
    case ftMemo:
    case ftFmtMemo:
        return u"TEXT"_s;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return u"INTEGER"_s;
    case ftLargeint:
        return pg ? u"BIGINT"_s : u"INTEGER"_s;
    case ftBoolean:
        return pg ? u"BOOLEAN"_s : u"INTEGER"_s;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return pg ? u"DOUBLE PRECISION"_s : u"REAL"_s;
    // SQLite keeps dates as day serials, the representation the protocol carries.
    case ftDate:
        return pg ? u"DATE"_s : u"REAL"_s;
    case ftTime:
        return pg ? u"TIME"_s : u"REAL"_s;
    case ftDateTime:
        return pg ? u"TIMESTAMP"_s : u"REAL"_s;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
        return pg ? u"BYTEA"_s : u"BLOB"_s;
    default:
        return u"TEXT"_s;
    }
}

QStringList TSchema::tableDdl(const TTableDef& table, TDbEngine engine)
{
    QStringList parts;
    for (const TColumnDef& column : table.columns) {
        QString line = column.name + u' ' + columnType(column, engine);
        if (!column.nullable)
            line += u" NOT NULL"_s;
        parts.append(line);
    }
    if (!table.primaryKey.isEmpty())
        parts.append(u"PRIMARY KEY (%1)"_s.arg(table.primaryKey.join(u", "_s)));

    QStringList statements{u"CREATE TABLE %1 (\n  %2\n)"_s.arg(table.name, parts.join(u",\n  "_s))};
    for (qsizetype i = 0; i < table.indexes.size(); ++i) {
        // The first arg fills both %1 markers with the table name, so table T with indexes [A] and
        // [B, C] gives IX_T_1 ON T (A) and IX_T_2 ON T (B, C).
        statements.append(u"CREATE INDEX IX_%1_%2 ON %1 (%3)"_s.arg(table.name).arg(i + 1).arg(
            table.indexes.at(i).join(u", "_s)));
    }
    return statements;
}

QStringList TSchema::ddl(TDbEngine engine) const
{
    QStringList statements;
    // Tables come in the order the three lists were joined, and each table's indexes follow right
    // after its CREATE TABLE.
    for (const TTableDef& def : m_tables)
        statements += tableDdl(def, engine);
    return statements;
}
