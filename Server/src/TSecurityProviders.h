#pragma once

#include <QSqlDatabase>
#include <QString>

class TProviderCatalogue;
class TSession;

// The providers of the security service: the user's record and permissions, the counts the
// administration operations ask for, the permission catalogue, and authentication, which
// verifies the typed password against the stored hash here on the server and never returns
// a stored password or hash.
class TSecurityProviders
{
public:
    static constexpr const char* kAdministrators = "Administrators";

    static void registerIn(TProviderCatalogue& catalogue);
    // Whether the password is the user's (ignoring the case of letters, as the administration
    // operations compare). Only for the user himself or a security administrator.
    static bool verifyUserPassword(TSession& session, const QSqlDatabase& db, const QString& userId,
                                   const QString& password);
};
