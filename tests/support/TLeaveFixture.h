#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TdmTQMB;

// Rows of a test organisation written through the application server, as the client writes
// them, so that dates (given as QDate) suit every database engine.
//
//   TLeaveFixture rows(*connection.tqmb());
//   rows.Insert("LVX_YEARS", {{"YEAR_CODE", 1}, {"YEAR_START", QDate(2025, 1, 1)}, ...});
class TLeaveFixture
{
public:
    using TValues = QList<std::pair<const char*, QVariant>>;

    explicit TLeaveFixture(TdmTQMB& tqmb);

    // Throws when the server refuses the rows.
    void Insert(const QString& table, const QList<TValues>& rows);
    void Insert(const QString& table, const TValues& row) { Insert(table, QList<TValues>{row}); }
    // Sets columns of the rows a key selects ("CLOSED_YEAR_CODE", 5).
    void Update(const QString& table, const QString& keyField, const QVariant& key, const TValues& values);
    // Moves a key generator past the keys the fixture wrote itself.
    void SkipKeys(const QString& generator, int count);
    // Runs a statement that changes data.
    void Execute(const QString& statement);
    // The rows of a statement, each a list of values in column order (dates as day serials).
    QList<QVariantList> Select(const QString& statement);

private:
    TdmTQMB& m_tqmb;
};
