#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class TClientDataSet;
class TdmTQMB;

// The administration operations of the security service: users, their applications, groups,
// memberships and group permissions in the server's security tables (connection "dbRidiDuva").
//
// Checks read through temporary datasets; changes are posted and applied with no tolerated
// error, and a refused row raises "Error applying updates:\r\n<message>". Deletions run as
// single statements. Every value travels as a bound parameter, never inside the statement.
// Validation failures raise ELvxError with the texts the administration forms show; server
// errors propagate.
class TtqSecurityUtils : public QObject
{
    Q_OBJECT

public:
    using TParamValues = QList<QPair<QString, QVariant>>;

    static constexpr const char* kConnection = "dbRidiDuva";
    static constexpr const char* kGroupGenerator = "SYS_Next_SysSecGroups";

    TtqSecurityUtils(TdmTQMB* connection, QObject* parent);

    // Checks.
    int UserApplicationCount(const QString& userId);
    bool UserRegistered(const QString& userId);
    bool UserApplicationRegistered(const QString& userId, const QString& application);
    bool ApplicationExists(const QString& application);
    bool GroupCodeRegistered(int groupCode, const QString& application);
    // The application of a group; empty when the group is unknown.
    QString GetGroupApplication(int groupCode);
    bool ApplicationPermissionExists(const QString& application, const QString& permissionCode);
    // Whether the password is the user's stored one, letter case ignored; the server compares,
    // as it keeps only a hash.
    bool PasswordMatches(const QString& userId, const QString& password);

    // Users.
    void CreateNewUser(const QString& userId, const QString& surname, const QString& firstName,
                       const QString& initialPassword);
    // The password changes only when both passwords are given.
    void UpdateUserDetails(const QString& userId, const QString& surname, const QString& firstName,
                           const QString& oldPassword, const QString& newPassword);
    void DeleteUser(const QString& userId);
    void AddUserApplication(const QString& userId, const QString& application);
    void RemoveUserApplication(const QString& userId, const QString& application);

    // Groups; a negative group code means "no group".
    int CreateNewGroup(const QString& application, const QString& groupName, const QString& description);
    void UpdateGroupDetails(int groupCode, const QString& groupName, const QString& description);
    void DeleteGroup(int groupCode);
    void AddGroupPermission(int groupCode, const QString& permissionCode);
    void RemoveGroupPermission(int groupCode, const QString& application, const QString& permissionCode);
    void AddUserGroup(const QString& userId, int groupCode);
    void RemoveUserGroup(const QString& userId, int groupCode);

    // Applies the dataset's change log with no tolerated error; a refused row raises
    // "Error applying updates:\r\n" followed by the server's message.
    static void ApplyChanges(TClientDataSet* dataSet);

private:
    // A dataset for one request, with a provider for the statement (empty: the server's own
    // provider of that name); the caller frees it through FreeDataSet.
    TClientDataSet* NewDataSet(const QString& baseName, const QString& statement);
    void FreeDataSet(TClientDataSet* dataSet);
    static void SetParams(TClientDataSet* dataSet, const TParamValues& params);
    // The first field of the first row, null when there is none.
    QVariant FirstValue(const QString& baseName, const QString& statement, const TParamValues& params);
    qint64 Count(const QString& baseName, const QString& statement, const TParamValues& params);
    // Inserts one row through the statement's provider unless the statement (with the same
    // values as parameters) already finds it.
    void InsertUnlessPresent(const QString& baseName, const QString& statement, const TParamValues& row);
    void Execute(const QString& baseName, const QString& statement, const TParamValues& params);
    QString RequireGroupApplication(int groupCode);
    void RequireGroupOfApplication(int groupCode, const QString& application);

    TdmTQMB* m_connection;
};
