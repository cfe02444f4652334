/*
 * Decides whether a statement, a delta or a generator call may run on a connection, and throws
 * EServerError with NotLoggedOn, Forbidden or BadRequest when it may not. Before log-on, a read
 * must be one read-only statement whose identifiers all come from a fixed allow list. After log-on
 * the checks narrow to password columns and the security tables. checkRead hands statements that
 * are not read-only on to checkWrite.
 */
#include "TAccessGate.h"

#include "EServerError.h"
#include "TPacket.h"
#include "TSchema.h"
#include "TSession.h"
#include "TSqlText.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// Tables start-up and the login read before anyone has logged on.
const QStringList& openTables()
{
    static const QStringList tables{u"SYSSYSTEMSETTINGS"_s, u"SYSCONTROL"_s, u"LVX_SETUP"_s, u"LVX_YEARS"_s};
    return tables;
}

// The audit trail: before log-on only its structure may be read and rows added (a failed login).
const QString kAuditTable = u"LVX_AUDIT"_s;

const QSet<QString>& openWords()
{
    static const QSet<QString> words{u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"AND"_s, u"OR"_s, u"NOT"_s, u"IN"_s,
                                     u"IS"_s, u"NULL"_s, u"LIKE"_s, u"ORDER"_s, u"BY"_s, u"ASC"_s, u"DESC"_s,
                                     u"AS"_s, u"DISTINCT"_s, u"BETWEEN"_s, u"UPPER"_s, u"LOWER"_s, u"COUNT"_s,
                                     u"MAX"_s, u"MIN"_s, u"TRIM"_s, u"COALESCE"_s};
    return words;
}

// Every identifier a statement allowed before log-on may contain: a few keywords and
// functions, the open tables and their columns. Anything else (another table, a function of
// the engine, a second statement) is refused.
const QSet<QString>& openIdentifiers()
{
    // Built once on first use from the keywords, the open tables, the audit table and the columns
    // the schema lists for them; schema changes after that first call are not seen.
    static const QSet<QString> identifiers = [] {
        QSet<QString> ids = openWords();
        QStringList tables = openTables();
        tables.append(kAuditTable);
        for (const QString& name : std::as_const(tables)) {
            ids.insert(name);
            if (const TTableDef* def = TSchema::instance().table(name)) {
                for (const TColumnDef& column : def->columns)
                    ids.insert(column.name.toUpper());
            }
        }
        return ids;
    }();
    return identifiers;
}

[[noreturn]] void refuseBeforeLogOn()
{
    throw EServerError(TAccessGate::logOnFirstMessage(), EServerError::NotLoggedOn);
}

void checkOpenStatement(const TSqlText& sql, qint64 count)
{
    if (!sql.isReadOnly())
        refuseBeforeLogOn();
    for (const TSqlText::TToken& token : sql.tokens()) {
        // A single identifier outside the list refuses the whole statement, so naming any other
        // table or an unlisted function fails.
        if (token.kind == TSqlText::TToken::Identifier && !openIdentifiers().contains(token.text))
            refuseBeforeLogOn();
    }
    // The audit table may be read only with count 0, which returns its structure and no rows.
    if (sql.tables().contains(kAuditTable) && count != 0)
        refuseBeforeLogOn();
}

void checkPasswordColumns(const TSqlText& sql)
{
    // Both password column names are checked for every statement.
    for (const QString& column : {u"ENCRYPTEDPASSWORD"_s, u"PASSWRD"_s}) {
        if (!sql.usesColumnOnlyAsSelectItem(column))
            throw EServerError(u"Password columns can only be selected as plain columns; their values are never sent."_s,
                               EServerError::Forbidden);
    }
}

void requireSecurityAdministrator(const TSession& session)
{
    if (!session.maySecurityAdminister())
        throw EServerError(u"Only administrators may change users, groups and permissions."_s, EServerError::Forbidden);
}
}

QString TAccessGate::logOnFirstMessage()
{
    return u"You must log on before this operation."_s;
}

void TAccessGate::requireLoggedOn(const TSession& session)
{
    if (!session.isLoggedOn())
        refuseBeforeLogOn();
}

void TAccessGate::checkRead(const TSession& session, const TSqlText& sql, qint64 count)
{
    // Tested first, so no check below has to consider a second statement.
    if (sql.hasSeveralStatements())
        throw EServerError(u"A provider runs one statement only."_s, EServerError::BadRequest);
    if (!session.isLoggedOn())
        checkOpenStatement(sql, count);
    // Applies after log-on too.
    checkPasswordColumns(sql);
    if (!sql.isReadOnly())
        checkWrite(session, sql);
}

void TAccessGate::checkWrite(const TSession& session, const TSqlText& sql)
{
    requireLoggedOn(session);
    checkPasswordColumns(sql);
    for (const QString& table : sql.tables()) {
        if (isSecurityTable(table))
            requireSecurityAdministrator(session);
    }
    // Every identifier token is checked as well as tables(), so a security table appearing
    // anywhere in the statement needs an administrator.
    for (const TSqlText::TToken& token : sql.tokens()) {
        if (token.kind == TSqlText::TToken::Identifier && isSecurityTable(token.text))
            requireSecurityAdministrator(session);
    }
}

void TAccessGate::checkApply(const TSession& session, const QString& table, const TDeltaPacket& delta)
{
    if (!session.isLoggedOn()) {
        // Before log-on only rows added to the audit table pass; an empty delta on that table
        // passes too.
        if (table.compare(kAuditTable, Qt::CaseInsensitive) != 0)
            refuseBeforeLogOn();
        for (const TDeltaRow& row : delta.rows) {
            if (row.kind != TDeltaRow::Insert)
                refuseBeforeLogOn();
        }
        return;
    }
    if (isSecurityTable(table))
        requireSecurityAdministrator(session);
}

void TAccessGate::checkGenerator(const TSession& session, const QString& generator)
{
    static const QStringList open{u"LVX_AUDIT_G_NEW_REC"_s, u"GETSERVERDATE"_s, u"GETSERVERTIME"_s};
    // Trimmed and upper-cased, so " getServerDate" matches GETSERVERDATE.
    if (!session.isLoggedOn() && !open.contains(generator.trimmed().toUpper()))
        refuseBeforeLogOn();
}

bool TAccessGate::isSecurityTable(const QString& table)
{
    QString name = table.toUpper();
    // Drops any schema prefix: "APP.SYSSECUSERS" becomes "SYSSECUSERS". A name with no dot is kept
    // whole, because lastIndexOf gives -1 and mid(0) returns everything.
    name = name.mid(name.lastIndexOf(u'.') + 1);
    return name.startsWith(u"SYSSEC"_s) || name == u"SYSAPPLICATION" || name == u"LVX_USERS";
}

bool TAccessGate::isPasswordColumn(const QString& column)
{
    const QString name = column.toUpper();
    return name == u"ENCRYPTEDPASSWORD" || name == u"PASSWRD";
}
