#pragma once

#include "TSecuritySession.h"

#include <QObject>
#include <QString>

class TClientDataSet;
class TdmTQMB;
class TtqSecurityUtils;

// The security service of the connection module: authenticates the user at login, keeps the
// user's own and group permissions in memory to answer permission questions, registers the
// program's permissions, and offers the synchronisation the administration forms use. The
// administration operations themselves are on SecurityUtils().
//
// The server compares passwords (it keeps only hashes): authentication sends the password as
// typed to the server's authentication provider, which answers with a row only when it matches.
class Tdmtqmb_security : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kAdministrators = "Administrators";
    static constexpr const char* kConnection = "dbRidiDuva";

    // Owned by the connection module (its parent).
    explicit Tdmtqmb_security(TdmTQMB* connection);
    ~Tdmtqmb_security() override;

    TClientDataSet* cdsUser() const { return m_cdsUser; }
    TClientDataSet* cdsUserPermissions() const { return m_cdsUserPermissions; }
    TClientDataSet* cdsUserGroupPermissions() const { return m_cdsUserGroupPermissions; }
    TtqSecurityUtils* SecurityUtils() const { return m_utils; }

    const TSecuritySession& Session() const { return m_session; }
    bool LoggedIn() const { return m_session.LoggedIn; }
    bool IsAdministrator() const { return m_session.IsAdministrator; }

    // True when the server accepts the user's password for the application (or for the
    // server's administrators) and the user's record exists. A blank user, password or
    // application fails without asking the server. strict: the user ID must also match the
    // stored one in letter case.
    bool Login(const QString& application, const QString& userId, const QString& password, bool strict);
    // The user's own row for the code decides (a deny wins over any group); otherwise whether
    // a group grants it. Codes compare case-insensitively.
    bool HasPermission(const QString& permissionCode);
    // A new in-memory dataset (owned by owner) with one row per granted code (PermissionCode),
    // or nullptr when nobody is logged in.
    TClientDataSet* GetEffectivePermissions(QObject* owner);
    bool CanAdministerUsers();
    // Writes the catalogue entry; an existing entry only when overwrite is true.
    void RegisterPermission(const QString& application, const QString& permissionCode, const QString& userName,
                            const QString& description, const QString& displayGroup, bool overwrite);

    // Synchronisation for the administration forms, for the application ApplicationName(). Each
    // reports an error through HandleException and returns false.
    bool SyncUsertqSecurity(const QString& oldUserName, const QString& newUserName, const QString& oldPassword,
                            const QString& newPassword, int oldGroupCode, int newGroupCode);
    bool DeleteUsertqSecurity(const QString& userName);
    // The lists are comma-separated permission codes.
    bool SyncGrouptqSecurity(int groupCode, const QString& application, const QString& groupName,
                             const QString& oldGroupName, const QString& permissionsToAdd,
                             const QString& permissionsToRemove);
    bool DeleteGrouptqSecurity(int groupCode);

    // The ApplicationName setting, "LVX" when no settings are loaded.
    static QString ApplicationName();

private:
    struct TAuthentication {
        QString userId; // as stored on the server
        bool administrator = false;
    };

    bool Authenticate(const QString& application, const QString& userId, const QString& password, bool strict,
                      TAuthentication& result);
    TClientDataSet* NewDataSet(const QString& objectName);
    void OpenDataSet(TClientDataSet* dataSet, const QString& providerName, const QString& keyFields,
                     const QString& application, const QString& userId);
    void CloseDataSets();

    TdmTQMB* m_connection;
    TtqSecurityUtils* m_utils;
    TClientDataSet* m_cdsUser;
    TClientDataSet* m_cdsUserPermissions;
    TClientDataSet* m_cdsUserGroupPermissions;
    TSecuritySession m_session;
};
