/*
 * Registers the security service's data providers and implements its server-side checks.
 * Authentication looks the user up in SysSecUsers ignoring case, checks the typed password against
 * the stored hash, and requires a SysSecUserApplications row for the requested application. On
 * success it records on the session whether the user belongs to the Administrators application and
 * holds any SYSSEC_ permission. The other providers are plain SQL statements over the same tables.
 * verifyUserPassword reuses the user lookup but accepts the password as typed or upper-cased, and
 * only on a logged-on session.
 */
#include "TSecurityProviders.h"

#include "EServerError.h"
#include "TPasswordHash.h"
#include "TProviderCall.h"
#include "TProviderCatalogue.h"
#include "TSession.h"

#include <QSet>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// One row of SysSecUsers; userId keeps the spelling stored in the table, not the one the caller
// typed, and hash is the EncryptedPassword column.
struct TStoredUser {
    QString userId;
    QString surname;
    QString firstName;
    QString hash;
};

// Matches the user ID ignoring case and takes the first row. Both a missing row and a failed query
// give nullopt, so callers treat a database error like an unknown user.
std::optional<TStoredUser> storedUser(const QSqlDatabase& db, const QString& userId)
{
    QSqlQuery q(db);
    q.prepare(u"select UserID, Surname, FirstName, EncryptedPassword from SysSecUsers where upper(UserID) = upper(?)"_s);
    q.addBindValue(userId);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return TStoredUser{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

// True only when at least one SysSecUserApplications row pairs the user with the application, both
// compared ignoring case; a failed query counts as not belonging.
bool belongsTo(const QSqlDatabase& db, const QString& userId, const QString& application)
{
    QSqlQuery q(db);
    q.prepare(u"select count(*) from SysSecUserApplications where upper(UserID) = upper(?) and upper(Application) = upper(?)"_s);
    q.addBindValue(userId);
    q.addBindValue(application);
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

// The administration screen stores passwords in upper case, and its comparisons ignore case:
// the password as typed and upper-cased both count.
bool verifyIgnoringCase(const QString& hash, const QString& password)
{
    // Example: a password typed as "secret" whose stored hash was made from "SECRET" fails here,
    // then passes on the upper-cased retry.
    if (TPasswordHash::verify(hash, password))
        return true;
    const QString upper = password.toUpper();
    // An already upper-case password is not checked twice; the second check runs only when
    // upper-casing changed something.
    return upper != password && TPasswordHash::verify(hash, upper);
}

// A Deny value counts as set only for 1, TRUE, T or Y after trimming and upper-casing; null,
// empty, 0, N or anything else leaves the permission granted.
bool isDenied(const QVariant& deny)
{
    const QString text = deny.toString().trimmed().toUpper();
    return text == u"1" || text == u"TRUE" || text == u"T" || text == u"Y";
}

// A "SysSec_" permission of the user's own (not denied) or of one of the user's groups (unless
// the user's own row denies it).
bool holdsSecurityPermission(const QSqlDatabase& db, const QString& userId)
{
    // Codes are upper-cased before going into either set, so SysSec_Users and SYSSEC_USERS are the
    // same permission.
    QSet<QString> granted;
    QSet<QString> denied;
    QSqlQuery q(db);
    // The user's own rows are read across every application, with no Application filter.
    q.prepare(u"select PermissionCode, Deny from SysSecUserAccess where upper(UserID) = upper(?)"_s);
    q.addBindValue(userId);
    // A failed query adds nothing, so an error can only narrow what is granted and end in false.
    if (q.exec()) {
        while (q.next())
            (isDenied(q.value(1)) ? denied : granted).insert(q.value(0).toString().toUpper());
    }
    // Group rows come second because each is checked against the denials gathered above. A group
    // grant counts only when the group's access row names the same application as the membership
    // row.
    q.prepare(u"select ga.PermissionCode from SysSecUserGroups ug, SysSecGroupAccess ga "
              "where upper(ug.UserID) = upper(?) and ga.GroupCode = ug.GroupCode and ga.Application = ug.Application"_s);
    q.addBindValue(userId);
    if (q.exec()) {
        while (q.next()) {
            const QString code = q.value(0).toString().toUpper();
            if (!denied.contains(code))
                granted.insert(code);
        }
    }
    // Example: an own row SYSSEC_USERS with Deny=Y and a group grant of SysSec_Users leave nothing
    // starting with SYSSEC_, so the result is false.
    return std::any_of(granted.cbegin(), granted.cend(), [](const QString& c) { return c.startsWith(u"SYSSEC_"_s); });
}

// Handler of SYS_Security_AuthenticateUser. Every failure returns the packet with its fields and
// no rows and leaves the session as it was; success logs the session on and returns one row.
TDataPacket authenticate(TProviderCall& call)
{
    TDataPacket packet;
    packet.fields = {{u"USERID"_s, ftString, 50, TFieldDesc::Key},
                     {u"ENCRYPTEDPASSWORD"_s, ftString, 255, TFieldDesc::Hidden},
                     {u"APPLICATION"_s, ftString, 50, 0},
                     {u"SURNAME"_s, ftString, 50, 0},
                     {u"FIRSTNAME"_s, ftString, 50, 0}};
    // The user ID and application are trimmed, the password is not: only a blank password is
    // rejected, and the hash check sees it exactly as typed.
    const QString userId = call.text(u"UserID"_s).trimmed();
    const QString password = call.text(u"EncryptedPassword"_s);
    const QString application = call.text(u"Application"_s).trimmed();
    if (userId.isEmpty() || password.trimmed().isEmpty() || application.isEmpty())
        return packet;
    const std::optional<TStoredUser> user = storedUser(call.db(), userId);
    // Unlike verifyUserPassword this check is case-sensitive, and the membership test uses the
    // stored spelling of the user ID.
    if (!user || !TPasswordHash::verify(user->hash, password) || !belongsTo(call.db(), user->userId, application))
        return packet;
    // The administrator flag is membership of the Administrators application in
    // SysSecUserApplications, checked with the same helper as the requested application.
    const bool administrator = belongsTo(call.db(), user->userId, QString::fromLatin1(TSecurityProviders::kAdministrators));
    call.session().logOn(user->userId, administrator, holdsSecurityPermission(call.db(), user->userId));
    // The password column echoes what was typed (the caller's strict check compares it); the
    // stored hash never leaves the server.
    packet.rows.append({user->userId, password, application, user->surname, user->firstName});
    return packet;
}

// Builds a SQL provider; keyFields lists the key columns separated by semicolons, and an update
// table is set only where one is passed.
TProviderDef statement(const char* name, const char* sql, const char* keyFields, const char* updateTable = "")
{
    TProviderDef def;
    def.name = QString::fromLatin1(name);
    def.sql = QString::fromLatin1(sql);
    def.keyFields = QString::fromLatin1(keyFields);
    def.updateTable = QString::fromLatin1(updateTable);
    return def;
}
}

// The authentication provider is the one registered with BeforeLogOn access; its handlerParams are
// the names that authenticate reads with call.text.
void TSecurityProviders::registerIn(TProviderCatalogue& catalogue)
{
    TProviderDef auth;
    auth.name = u"SYS_Security_AuthenticateUser"_s;
    auth.access = TProviderDef::Access::BeforeLogOn;
    auth.handler = authenticate;
    auth.handlerParams = {u"UserID"_s, u"EncryptedPassword"_s, u"Application"_s};
    catalogue.add(auth);

    catalogue.add(statement("SYS_SECURITY_MD_USR",
                            "select UserID, Surname, FirstName from SysSecUsers where UserID = :UserID", "UserID",
                            "SysSecUsers"));
    catalogue.add(statement("SYS_SECURITY_MD_USRPM",
                            "select UserID, Application, PermissionCode, Deny from SysSecUserAccess "
                            "where UserID = :UserID and Application = :Application",
                            "UserID;Application;PermissionCode", "SysSecUserAccess"));
    catalogue.add(statement("SYS_SECURITY_MD_USRGPM",
                            "select distinct ug.UserID, ga.PermissionCode from SysSecUserGroups ug, SysSecGroupAccess ga "
                            "where ug.UserID = :UserID and ug.Application = :Application "
                            "and ga.GroupCode = ug.GroupCode and ga.Application = ug.Application",
                            "UserID;PermissionCode"));
    // The count statements have no key fields and no update table; each returns the single count
    // column named in its SQL.
    catalogue.add(statement("SYS_Security_UserApplicationCount",
                            "select count(*) as APPLICATIONCOUNT from SysSecUserApplications where UserID = :UserID", ""));
    catalogue.add(statement("SYS_Security_UserRegistered",
                            "select count(*) as USERCOUNT from SysSecUsers where UserID = :UserID", ""));
    catalogue.add(statement("SYS_Security_UserApplicationRegistered",
                            "select count(*) as USERCOUNT from SysSecUserApplications "
                            "where Application = :Application and UserID = :UserID", ""));
    catalogue.add(statement("SYS_SECURITY_REGISTERPERMISSION",
                            "select Application, PermissionCode, PermissionUserName, PermissionDescription, "
                            "PermissionDisplayGroup, SystemPermission from SysSecPermissions "
                            "where Application = :Application and PermissionCode = :PermissionCode",
                            "Application;PermissionCode", "SysSecPermissions"));
}

bool TSecurityProviders::verifyUserPassword(TSession& session, const QSqlDatabase& db, const QString& userId,
                                            const QString& password)
{
    // The session must be logged on. Checking one's own password compares user IDs ignoring case;
    // checking any other user's password needs the security-administration flag set at log-on.
    if (!session.isLoggedOn())
        throw EServerError(u"You must log on before this operation."_s, EServerError::NotLoggedOn);
    if (userId.compare(session.userId(), Qt::CaseInsensitive) != 0 && !session.maySecurityAdminister())
        throw EServerError(u"Only administrators may check another user's password."_s, EServerError::Forbidden);
    const std::optional<TStoredUser> user = storedUser(db, userId);
    // An unknown user or a failed lookup gives false rather than an error.
    return user && verifyIgnoringCase(user->hash, password);
}
