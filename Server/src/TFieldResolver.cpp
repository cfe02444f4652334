/*
 * Builds the field descriptions of a query result. Each result column is traced back through the
 * select list's aliases to a schema column, searching the update table first and then the
 * statement's other tables. A match supplies type, size and the required flag; otherwise the
 * driver's metadata is used. The key and hidden flags come from the key field list and from the
 * password-column check in masked.
 */
#include "TFieldResolver.h"

#include "TAccessGate.h"
#include "TSchema.h"
#include "TSqlText.h"
#include "TSqlValue.h"

#include <QSqlField>

using namespace Qt::StringLiterals;

namespace {
constexpr int kDefaultTextSize = 255;

// "public.orders" gives "orders"; a name without a dot is returned whole, because lastIndexOf
// gives -1.
QString unqualified(const QString& name)
{
    return name.mid(name.lastIndexOf(u'.') + 1);
}
}

TFieldResolver::TFieldResolver(const TSqlText& sql, const QString& updateTable, const QStringList& keyFields)
    : m_tables(sql.tables())
    , m_selectColumns(sql.selectColumns())
    , m_updateTable(unqualified(updateTable))
    , m_keyFields(keyFields)
{
    // Without explicit key fields, the schema's primary key of the update table is used; a table
    // unknown to the schema leaves the list empty.
    if (m_keyFields.isEmpty()) {
        if (const TTableDef* def = TSchema::instance().table(m_updateTable))
            m_keyFields = def->primaryKey;
    }
}

const TColumnDef* TFieldResolver::schemaColumn(const QString& resultName, QString* table) const
{
    QString source = resultName.toUpper();
    // An alias in the select list is replaced by the column it names, so "select NAME as TITLE"
    // looks up NAME.
    for (const auto& [alias, column] : m_selectColumns) {
        if (alias == source) {
            source = column;
            break;
        }
    }
    // The update table is tried before the statement's tables, so its column wins when several
    // tables have one of that name.
    QStringList candidates{m_updateTable};
    for (const QString& t : m_tables)
        candidates.append(unqualified(t));
    for (const QString& t : std::as_const(candidates)) {
        const TTableDef* def = TSchema::instance().table(t);
        if (!def)
            continue;
        if (const TColumnDef* column = def->column(source)) {
            *table = def->name;
            return column;
        }
    }
    return nullptr;
}

QList<TFieldDesc> TFieldResolver::fields(const QSqlRecord& record) const
{
    QList<TFieldDesc> out;
    const QList<bool> hidden = masked(record);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TFieldDesc desc;
        desc.name = field.name().toUpper();
        QString table;
        if (const TColumnDef* column = schemaColumn(field.name(), &table)) {
            desc.type = column->type;
            desc.size = column->size;
            // Required is set only for a non-null column of the update table that appears under
            // its own name; an aliased column, or one from a joined table, is never marked
            // required.
            const bool ownColumn = table.compare(m_updateTable, Qt::CaseInsensitive) == 0
                && column->name.compare(desc.name, Qt::CaseInsensitive) == 0;
            if (ownColumn && !column->nullable)
                desc.flags |= TFieldDesc::Required;
        } else {
            desc.type = TSqlValue::typeOfMeta(field.metaType().id());
            desc.size = desc.type == ftString ? (field.length() > 0 ? field.length() : kDefaultTextSize) : 0;
        }
        // Text fields other than memos get the default size when neither the schema nor the driver
        // gave a positive one.
        if (valueKindOf(desc.type) == TValueKind::Text && desc.type != ftMemo && desc.type != ftFmtMemo
            && desc.size <= 0)
            desc.size = kDefaultTextSize;
        if (m_keyFields.contains(desc.name, Qt::CaseInsensitive))
            desc.flags |= TFieldDesc::Key;
        if (hidden.at(i))
            desc.flags |= TFieldDesc::Hidden;
        out.append(desc);
    }
    return out;
}

QList<bool> TFieldResolver::masked(const QSqlRecord& record) const
{
    QList<bool> out;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toUpper();
        bool hidden = TAccessGate::isPasswordColumn(name);
        // A column is also hidden when it is an alias of a password column, so renaming a password
        // column in the select list does not expose it.
        for (const auto& [alias, column] : m_selectColumns) {
            if (alias == name && TAccessGate::isPasswordColumn(column))
                hidden = true;
        }
        out.append(hidden);
    }
    return out;
}
