/*
 * Writes a dataset's change log to one table. apply maps the delta's fields to table columns and
 * picks the key columns. It then runs each row as an INSERT, UPDATE or DELETE inside one
 * transaction, with a savepoint per row. Updates and deletes first read the current row by its old
 * key values; unless key-only matching is asked for, they are refused when any non-password column
 * differs from the old value the client saw. Refused rows are rolled back to their savepoint and
 * reported; once the refusals exceed maxErrors the whole transaction is rolled back.
 */
#include "TApplier.h"

#include "EServerError.h"
#include "TAccessGate.h"
#include "TPasswordHash.h"
#include "TSchema.h"
#include "TSqlValue.h"
#include "TTransaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {
QString dbError(const QSqlQuery& query)
{
    const QSqlError e = query.lastError();
    return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}
}

TApplier::TApplier(const QSqlDatabase& db, TDbEngine engine)
    : m_db(db)
    , m_engine(engine)
{
}

QStringList TApplier::primaryKey(const QString& table) const
{
    if (const TTableDef* def = TSchema::instance().table(table))
        return def->primaryKey;
    // PostgreSQL keeps unquoted names in lower case, so the lookup uses the lowered name there.
    const QSqlIndex index = m_db.primaryIndex(m_engine == TDbEngine::PostgreSQL ? table.toLower() : table);
    QStringList names;
    for (int i = 0; i < index.count(); ++i)
        names.append(index.fieldName(i));
    return names;
}

void TApplier::mapColumns(const QString& table, const TDeltaPacket& delta)
{
    // The table name is pasted into SQL text, so only a plain name or schema.name is accepted.
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"_s);
    if (!identifier.match(table).hasMatch())
        throw EServerError(u"The changes name no table that can be updated."_s, EServerError::BadRequest);
    m_table = table;
    m_columns.clear();
    const TTableDef* def = TSchema::instance().table(table);
    const QSqlRecord record = def ? QSqlRecord() : m_db.record(m_engine == TDbEngine::PostgreSQL ? table.toLower() : table);
    if (!def && record.isEmpty())
        throw EServerError(u"The table \"%1\" does not exist."_s.arg(table), EServerError::NotFound);
    // Delta fields the table lacks are skipped, and field keeps the index into the delta's value
    // lists. Fields A, X, B with X unknown give columns A (field 0) and B (field 2).
    for (qsizetype f = 0; f < delta.fields.size(); ++f) {
        const QString name = delta.fields.at(f).name;
        TColumn column;
        column.field = int(f);
        if (def) {
            const TColumnDef* c = def->column(name);
            if (!c)
                continue;
            column.name = c->name;
            column.type = c->type;
        } else {
            const int i = record.indexOf(name);
            if (i < 0)
                continue;
            column.name = record.fieldName(i);
            column.type = TSqlValue::typeOfMeta(record.field(i).metaType().id());
        }
        column.password = TAccessGate::isPasswordColumn(column.name);
        m_columns.append(column);
    }
}

TApplyResult TApplier::apply(const QString& table, const QStringList& keyFields, bool useKeyFieldsOnUpdate,
                             const TDeltaPacket& delta, int maxErrors)
{
    mapColumns(table, delta);
    m_key.clear();
    // Explicit key fields take the place of the primary key. Each one is matched
    // case-insensitively and must be among the mapped columns.
    const QStringList key = keyFields.isEmpty() ? primaryKey(table) : keyFields;
    for (const QString& name : key) {
        auto it = std::find_if(m_columns.cbegin(), m_columns.cend(),
                               [&](const TColumn& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == m_columns.cend())
            throw EServerError(u"The key field \"%1\" of table %2 is not among the fields of the changes."_s.arg(name, table),
                               EServerError::BadRequest);
        m_key.append(*it);
    }
    // An empty key list would leave the WHERE clause of UPDATE and DELETE empty.
    if (m_key.isEmpty())
        throw EServerError(u"The table %1 has no primary key; name the key fields."_s.arg(table), EServerError::BadRequest);

    TApplyResult result;
    TTransaction transaction(m_db, m_engine);
    for (qsizetype i = 0; i < delta.rows.size(); ++i) {
        // Each row gets its own savepoint, so a refused row is undone alone and the others stay.
        transaction.savepoint();
        std::optional<TRefusedRow> refused = applyRow(delta.rows.at(i), useKeyFieldsOnUpdate);
        if (!refused) {
            transaction.releaseSavepoint();
            continue;
        }
        transaction.rollbackToSavepoint();
        transaction.releaseSavepoint();
        refused->deltaIndex = int(i);
        // An update or delete refused without the row being reported is read again after the
        // rollback, so the client learns whether it exists and what it now holds. Inserts are not
        // looked up.
        if (refused->rowExists == false && delta.rows.at(i).kind != TDeltaRow::Insert) {
            const auto current = currentRow(delta.rows.at(i));
            refused->rowExists = current.has_value();
            if (current)
                refused->currentValues = currentValues(delta.rows.at(i), current);
        }
        result.refused.append(*refused);
        ++result.errorCount;
        // A negative maxErrors never stops the loop, and 0 stops at the first refusal. With
        // maxErrors 2, the third refusal makes errorCount 3 > 2; everything is rolled back and the
        // three refusals are returned.
        if (maxErrors >= 0 && result.errorCount > maxErrors) {
            transaction.rollback();
            return result;
        }
    }
    // Commits even when rows were refused, so only the accepted rows remain.
    transaction.commit();
    return result;
}

std::optional<TRefusedRow> TApplier::applyRow(const TDeltaRow& row, bool useKeyFieldsOnUpdate)
{
    if (row.kind == TDeltaRow::Insert)
        return insertRow(row);
    // On PostgreSQL this read also locks the row, so it cannot change between this check and the
    // write.
    const std::optional<QVariantList> current = currentRow(row);
    if (!current)
        return refusal(row, QString::fromLatin1(kRowChangedMessage));
    if (!useKeyFieldsOnUpdate) {
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const TColumn& column = m_columns.at(c);
            // current follows m_columns order, hence index c, while oldValues is indexed by delta
            // field. Password columns are skipped because bindable writes them as hashes.
            if (!column.password && !TSqlValue::sameValue(row.oldValues.at(column.field), current->at(c), column.type)) {
                TRefusedRow refused = refusal(row, QString::fromLatin1(kRowChangedMessage));
                refused.rowExists = true;
                refused.currentValues = currentValues(row, current);
                return refused;
            }
        }
    }
    return row.kind == TDeltaRow::Modify ? updateRow(row) : deleteRow(row);
}

TRefusedRow TApplier::refusal(const TDeltaRow&, const QString& message) const
{
    TRefusedRow refused;
    refused.message = message;
    return refused;
}

QVariant TApplier::bindable(const TColumn& column, const QVariant& value) const
{
    // A null password goes through toDb unhashed.
    if (column.password && !isNull(value))
        return TPasswordHash::hash(value.toString());
    return TSqlValue::toDb(value, column.type, m_engine);
}

std::optional<TRefusedRow> TApplier::insertRow(const TDeltaRow& row)
{
    QStringList names;
    QVariantList values;
    for (const TColumn& column : std::as_const(m_columns)) {
        const QVariant value = row.newValues.at(column.field);
        // Null values are left out of the INSERT, so those columns get the database's defaults.
        if (isNull(value))
            continue;
        names.append(column.name);
        values.append(bindable(column, value));
    }
    if (names.isEmpty())
        return refusal(row, u"The new row has no values."_s);
    QSqlQuery q(m_db);
    q.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, names.join(u", "_s),
                                                     QStringList(names.size(), u"?"_s).join(u", "_s)));
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    if (!q.exec())
        return refusal(row, dbError(q));
    return std::nullopt;
}

QString TApplier::keyCondition() const
{
    QStringList parts;
    for (const TColumn& column : m_key)
        parts.append(column.name + u" = ?"_s);
    return parts.join(u" AND "_s);
}

void TApplier::bindKey(QSqlQuery& query, const TDeltaRow& row) const
{
    // Binds the old key values in the order keyCondition writes its placeholders, so a row whose
    // key was edited is still found by its former key.
    for (const TColumn& column : m_key)
        query.addBindValue(TSqlValue::toDb(row.oldValues.at(column.field), column.type, m_engine));
}

std::optional<TRefusedRow> TApplier::updateRow(const TDeltaRow& row)
{
    QStringList sets;
    QVariantList values;
    for (const TColumn& column : std::as_const(m_columns)) {
        // changed.value() gives false past the end of the list, so a short list marks the
        // remaining columns unchanged.
        if (!row.changed.value(column.field))
            continue;
        sets.append(column.name + u" = ?"_s);
        values.append(bindable(column, row.newValues.at(column.field)));
    }
    // A modification with no changed column succeeds without running a statement.
    if (sets.isEmpty())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.prepare(u"UPDATE %1 SET %2 WHERE %3"_s.arg(m_table, sets.join(u", "_s), keyCondition()));
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    bindKey(q, row);
    if (!q.exec())
        return refusal(row, dbError(q));
    // Zero rows means the row is gone, and more than one means the key is not unique; both refuse
    // the row, and its savepoint undoes the statement.
    if (q.numRowsAffected() != 1)
        return refusal(row, QString::fromLatin1(kRowChangedMessage));
    return std::nullopt;
}

std::optional<TRefusedRow> TApplier::deleteRow(const TDeltaRow& row)
{
    QSqlQuery q(m_db);
    q.prepare(u"DELETE FROM %1 WHERE %2"_s.arg(m_table, keyCondition()));
    bindKey(q, row);
    if (!q.exec())
        return refusal(row, dbError(q));
    if (q.numRowsAffected() != 1)
        return refusal(row, QString::fromLatin1(kRowChangedMessage));
    return std::nullopt;
}

std::optional<QVariantList> TApplier::currentRow(const TDeltaRow& row) const
{
    QStringList names;
    for (const TColumn& column : m_columns)
        names.append(column.name);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString lock = m_engine == TDbEngine::PostgreSQL ? u" FOR UPDATE"_s : QString();
    // Selects exactly the mapped columns in m_columns order, so result index c matches
    // m_columns[c].
    q.prepare(u"SELECT %1 FROM %2 WHERE %3%4"_s.arg(names.join(u", "_s), m_table, keyCondition(), lock));
    bindKey(q, row);
    // A failed read throws instead of refusing the row, which ends the whole apply.
    if (!q.exec())
        throw EServerError(dbError(q));
    if (!q.next())
        return std::nullopt;
    QVariantList values;
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        values.append(TSqlValue::fromDb(q.value(int(c)), m_columns.at(c).type));
    return values;
}

QVariantList TApplier::currentValues(const TDeltaRow& row, const std::optional<QVariantList>& current) const
{
    // Starts from the client's old values, so unmapped fields keep them. Mapped columns take the
    // database values, and password columns are blanked so their values are never sent. current
    // must hold a value.
    QVariantList out = row.oldValues;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const TColumn& column = m_columns.at(c);
        if (column.field < out.size())
            out[column.field] = column.password ? QVariant() : current->at(c);
    }
    return out;
}
