#pragma once

#include <QString>

class TSession;
class TSqlText;
struct TDeltaPacket;

// What a connection may do. Before log-on only what start-up and the login need: read the
// server settings, the setup values and the leave years, authenticate, and write the audit
// row of a failed login. After log-on the connection acts for its user: the security tables
// change only for administrators and holders of a "SysSec_" permission, and password columns
// are never read. Every check throws EServerError when refused.
class TAccessGate
{
public:
    static QString logOnFirstMessage();

    static void requireLoggedOn(const TSession& session);
    // A statement run to read rows (count 0: the structure only).
    static void checkRead(const TSession& session, const TSqlText& sql, qint64 count);
    // A statement run for its effect (ExecuteSQL, a provider's execute).
    static void checkWrite(const TSession& session, const TSqlText& sql);
    static void checkApply(const TSession& session, const QString& table, const TDeltaPacket& delta);
    static void checkGenerator(const TSession& session, const QString& generator);

    static bool isSecurityTable(const QString& table);
    static bool isPasswordColumn(const QString& column);
};
