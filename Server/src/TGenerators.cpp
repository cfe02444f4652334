/*
 * Reads and advances named counters stored in the GENERATORS table, matching names
 * case-insensitively. It also supplies two clock pseudo generators that never touch the database.
 */
#include "TGenerators.h"

#include "EServerError.h"
#include "TDaySerial.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool TGenerators::exists(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM GENERATORS WHERE UPPER(NAME) = UPPER(?)"_s);
    q.addBindValue(name);
    // A failed query counts as an absent generator.
    return q.exec() && q.next();
}

qint64 TGenerators::next(const QSqlDatabase& db, const QString& name, qint64 increment)
{
    QSqlQuery q(db);
    // The increment and the read happen in one statement, so no other connection can change the
    // value in between.
    q.prepare(u"UPDATE GENERATORS SET VALUE = VALUE + ? WHERE UPPER(NAME) = UPPER(?) RETURNING VALUE"_s);
    q.addBindValue(increment);
    q.addBindValue(name);
    if (!q.exec())
        throw EServerError(u"The generator \"%1\" failed: %2"_s.arg(name, q.lastError().text()));
    if (!q.next())
        throw EServerError(u"The generator \"%1\" does not exist."_s.arg(name), EServerError::NotFound);
    const qint64 value = q.value(0).toLongLong();
    // Releases the result set, so the connection holds no active statement after the update.
    q.finish();
    return value;
}

bool TGenerators::isClock(const QString& name)
{
    return name.compare(QLatin1String(kServerDate), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String(kServerTime), Qt::CaseInsensitive) == 0;
}

double TGenerators::clockValue(const QString& name)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (name.compare(QLatin1String(kServerDate), Qt::CaseInsensitive) == 0)
        return TDaySerial::fromDate(now.date());
    // Any name other than the date one gives the time, so callers check isClock first.
    return TDaySerial::fromTime(now.time());
}
