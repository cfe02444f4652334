#pragma once

#include "TPacket.h"
#include "TTableDef.h"

#include <QSqlDatabase>
#include <QStringList>

#include <optional>

class TTransaction;

// Writes a dataset's changes to one table in one transaction. Rows are found by their key
// fields; unless told to use only the key, an update or delete also needs the row's original
// values to be what the server has now (optimistic check). A refused row comes back with its
// message and the server's current values. When more rows are refused than maxErrors allows
// (-1: any number), nothing is written.
class TApplier
{
public:
    static constexpr const char* kRowChangedMessage = "Record not found or changed by another user";

    TApplier(const QSqlDatabase& db, TDbEngine engine);

    TApplyResult apply(const QString& table, const QStringList& keyFields, bool useKeyFieldsOnUpdate,
                       const TDeltaPacket& delta, int maxErrors);

private:
    struct TColumn {
        int field = -1;  // index in the delta's fields
        QString name;    // as the table spells it
        TFieldType type = ftUnknown;
        bool password = false;
    };

    void mapColumns(const QString& table, const TDeltaPacket& delta);
    QStringList primaryKey(const QString& table) const;
    std::optional<TRefusedRow> applyRow(const TDeltaRow& row, bool useKeyFieldsOnUpdate);
    std::optional<TRefusedRow> insertRow(const TDeltaRow& row);
    std::optional<TRefusedRow> updateRow(const TDeltaRow& row);
    std::optional<TRefusedRow> deleteRow(const TDeltaRow& row);
    std::optional<QVariantList> currentRow(const TDeltaRow& row) const; // mapped columns' values
    QVariantList currentValues(const TDeltaRow& row, const std::optional<QVariantList>& current) const;
    QString keyCondition() const;
    void bindKey(class QSqlQuery& query, const TDeltaRow& row) const;
    QVariant bindable(const TColumn& column, const QVariant& value) const;
    TRefusedRow refusal(const TDeltaRow& row, const QString& message) const;

    QSqlDatabase m_db;
    TDbEngine m_engine;
    QString m_table;
    QList<TColumn> m_columns; // delta fields that are columns of the table
    QList<TColumn> m_key;
};
