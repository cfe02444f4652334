/*
 * Carries out security administration against the server's tables. Each request uses a short-lived
 * client dataset bound to a named provider, optionally with its own SQL statement. NewDataSet and
 * FreeDataSet bracket every request, and SetParams turns name/value pairs into typed parameters.
 * FirstValue and Count read a scalar, InsertUnlessPresent adds a missing row, and Execute runs a
 * statement. Writes finish with ApplyChanges, which turns a server reconcile error into an
 * ELvxError. Validation failures are thrown as ELvxError through fail, whereas DeleteUser,
 * RemoveGroupPermission and RemoveUserGroup simply return on blank or negative input.
 */
#include "TtqSecurityUtils.h"

#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TReconcileError.h"
#include "TRemoteConnection.h"
#include "TdmTQMB.h"

#include <QCborArray>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Shared by CreateNewUser and UpdateUserDetails, which both use the provider name
// tqSecsrv_AddUpdateUser.
const QString kUserSelect = u"select UserID, Surname, FirstName, EncryptedPassword from SysSecUsers where UserID = :UserID"_s;

// Marked noreturn so callers can write a check followed directly by the normal path.
[[noreturn]] void fail(const QString& message)
{
    throw ELvxError(message);
}

// Whitespace-only text counts as blank.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString notRegistered(const QString& userId)
{
    return u"UserID: \"%1\" not registered."_s.arg(userId);
}

QString unableToLocateApplication(int groupCode)
{
    return u"Unable to locate \"Application\" for GroupCode \"%1\""_s.arg(groupCode);
}

// The first of user ID, surname and first name that is blank, as the error names it.
QString missingUserDetail(const QString& userId, const QString& surname, const QString& firstName)
{
    if (blank(userId))
        return u"UserID must be specified."_s;
    if (blank(surname))
        return u"Surname must be specified."_s;
    if (blank(firstName))
        return u"First Name must be specified."_s;
    // An empty result means all three details are present; callers test isEmpty.
    return QString();
}
}

// The connection is used for every request but is not owned; the parent controls lifetime.
TtqSecurityUtils::TtqSecurityUtils(TdmTQMB* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
    setObjectName(u"tqSecurityUtils"_s);
}

// ---- datasets for one request ---------------------------------------------------------------

TClientDataSet* TtqSecurityUtils::NewDataSet(const QString& baseName, const QString& statement)
{
    auto* dataSet = new TClientDataSet(this);
    // If binding to the server throws, the dataset is freed before rethrowing, so callers only
    // ever hold a bound dataset, which they release through a scope guard.
    try {
        dataSet->setRemoteServer(m_connection->ActiveConnection());
        dataSet->setProviderName(m_connection->RequestProvider(dataSet, u"#"_s, baseName, statement,
                                                               QString::fromLatin1(kConnection), QString()));
    } catch (...) {
        FreeDataSet(dataSet);
        throw;
    }
    return dataSet;
}

void TtqSecurityUtils::FreeDataSet(TClientDataSet* dataSet)
{
    m_connection->FreeDataSet(dataSet, true);
}

void TtqSecurityUtils::SetParams(TClientDataSet* dataSet, const TParamValues& params)
{
    // Int and LongLong values become integer parameters and everything else becomes a string.
    // {"GroupCode", 5} gives an integer parameter, while a QString "5" stays a string.
    dataSet->Params().Clear();
    for (const auto& [name, value] : params) {
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            dataSet->Params().CreateParam(ftInteger, name).setAsLargeInt(value.toLongLong());
        else
            dataSet->Params().CreateParam(ftString, name).setAsString(value.toString());
    }
}

// Returns the first field of the first row, or a null QVariant when there is no row or no field.
// Count turns that into 0 and GetGroupApplication into an empty string.
QVariant TtqSecurityUtils::FirstValue(const QString& baseName, const QString& statement, const TParamValues& params)
{
    TClientDataSet* dataSet = NewDataSet(baseName, statement);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, params);
    dataSet->Open();
    if (dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return QVariant();
    return dataSet->Fields().first()->Value();
}

qint64 TtqSecurityUtils::Count(const QString& baseName, const QString& statement, const TParamValues& params)
{
    return FirstValue(baseName, statement, params).toLongLong();
}

// The same pairs serve as query parameters and as the field values of the new row, so the
// statement must filter on exactly those names and return fields of those names. An existing match
// is left unchanged.
void TtqSecurityUtils::InsertUnlessPresent(const QString& baseName, const QString& statement, const TParamValues& row)
{
    TClientDataSet* dataSet = NewDataSet(baseName, statement);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, row);
    dataSet->Open();
    if (!dataSet->IsEmpty())
        return;
    dataSet->Append();
    for (const auto& [name, value] : row)
        dataSet->FieldByName(name)->setValue(value);
    dataSet->Post();
    ApplyChanges(dataSet);
}

// Runs the statement without reading rows; every delete in this file goes through here.
void TtqSecurityUtils::Execute(const QString& baseName, const QString& statement, const TParamValues& params)
{
    TClientDataSet* dataSet = NewDataSet(baseName, statement);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, params);
    dataSet->Execute();
}

void TtqSecurityUtils::ApplyChanges(TClientDataSet* dataSet)
{
    QString message;
    // The handler keeps the latest reconcile message and skips the record; the guard detaches it
    // even when fail throws, so the lambda never outlives the local message it captures.
    dataSet->OnReconcileError = [&message](TClientDataSet*, TReconcileError& error) {
        message = error.Message();
        return raSkip;
    };
    const auto unhook = qScopeGuard([dataSet] { dataSet->OnReconcileError = nullptr; });
    // A positive result from ApplyUpdates is treated as failure and reported with the captured
    // message.
    if (dataSet->ApplyUpdates(0) > 0)
        fail(u"Error applying updates:\r\n%1"_s.arg(message));
}

// ---- checks ---------------------------------------------------------------------------------

int TtqSecurityUtils::UserApplicationCount(const QString& userId)
{
    // The count is narrowed to int.
    return int(Count(u"SYS_Security_UserApplicationCount"_s, QString(), {{u"UserID"_s, userId}}));
}

bool TtqSecurityUtils::UserRegistered(const QString& userId)
{
    return Count(u"SYS_Security_UserRegistered"_s, QString(), {{u"UserID"_s, userId}}) > 0;
}

bool TtqSecurityUtils::UserApplicationRegistered(const QString& userId, const QString& application)
{
    return Count(u"SYS_Security_UserApplicationRegistered"_s, QString(),
                 {{u"Application"_s, application}, {u"UserID"_s, userId}})
        > 0;
}

bool TtqSecurityUtils::ApplicationExists(const QString& application)
{
    return Count(u"tqSecsrv_ApplicationExists"_s,
                 u"select Count(*) from SysApplication where Application = :Application"_s,
                 {{u"Application"_s, application}})
        > 0;
}

bool TtqSecurityUtils::GroupCodeRegistered(int groupCode, const QString& application)
{
    // Negative codes return false without asking the server.
    if (groupCode < 0)
        return false;
    return Count(u"tqSecsrv_GroupCodeRegistered"_s,
                 u"select count(*) from SysSecGroups where GroupCode = :GroupCode and Application = :Application"_s,
                 {{u"GroupCode"_s, groupCode}, {u"Application"_s, application}})
        > 0;
}

QString TtqSecurityUtils::GetGroupApplication(int groupCode)
{
    return FirstValue(u"tqSecsrv_GetGroupApplication"_s,
                      u"select Application from SysSecGroups where GroupCode = :GroupCode"_s,
                      {{u"GroupCode"_s, groupCode}})
        .toString();
}

bool TtqSecurityUtils::ApplicationPermissionExists(const QString& application, const QString& permissionCode)
{
    return Count(u"tqSecsrv_ApplicationPermissionExists"_s,
                 u"select Count(*) from SysSecPermissions where Application = :Application and "
                 "PermissionCode = :PermissionCode"_s,
                 {{u"Application"_s, application}, {u"PermissionCode"_s, permissionCode}})
        > 0;
}

// The server procedure checks the password as typed, together with the connection's alias lines,
// and its answer is read as a boolean.
bool TtqSecurityUtils::PasswordMatches(const QString& userId, const QString& password)
{
    m_connection->EnsureConnected();
    const QCborValue result = m_connection->ActiveConnection()->Call(
        u"ExecuteProcedure"_s,
        {u"VerifyUserPassword"_s, QCborArray{userId, password}, TdmTQMB::LinesToArray(m_connection->AliasLines())});
    return result.toBool();
}

// Throws instead of returning an empty application for an unknown group.
QString TtqSecurityUtils::RequireGroupApplication(int groupCode)
{
    const QString application = GetGroupApplication(groupCode);
    if (application.isEmpty())
        fail(unableToLocateApplication(groupCode));
    return application;
}

void TtqSecurityUtils::RequireGroupOfApplication(int groupCode, const QString& application)
{
    if (!GroupCodeRegistered(groupCode, application))
        fail(u"GroupCode: \"%1\" not registered or does not belong to Application: \"%2\"."_s.arg(groupCode)
                 .arg(application));
}

// ---- users ----------------------------------------------------------------------------------

void TtqSecurityUtils::CreateNewUser(const QString& userId, const QString& surname, const QString& firstName,
                                     const QString& initialPassword)
{
    // Only the first missing item is reported, user details before the password: blank surname and
    // blank password give "CreateNewUser: Surname must be specified.".
    QString missing = missingUserDetail(userId, surname, firstName);
    if (missing.isEmpty() && blank(initialPassword))
        missing = u"Initial Password must be specified."_s;
    if (!missing.isEmpty())
        fail(u"CreateNewUser: "_s + missing);
    TClientDataSet* dataSet = NewDataSet(u"tqSecsrv_AddUpdateUser"_s, kUserSelect);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, {{u"UserID"_s, userId}});
    dataSet->Open();
    // An existing user ID is rejected before anything is appended.
    if (!dataSet->IsEmpty())
        fail(u"CreateNewUser: UserID: \"%1\" already registered."_s.arg(userId));
    dataSet->Append();
    dataSet->FieldByName(u"UserID"_s)->setAsString(userId);
    dataSet->FieldByName(u"Surname"_s)->setAsString(surname);
    dataSet->FieldByName(u"FirstName"_s)->setAsString(firstName);
    // The server stores a hash of what this column receives.
    dataSet->FieldByName(u"EncryptedPassword"_s)->setAsString(initialPassword);
    dataSet->Post();
    ApplyChanges(dataSet);
}

void TtqSecurityUtils::UpdateUserDetails(const QString& userId, const QString& surname, const QString& firstName,
                                         const QString& oldPassword, const QString& newPassword)
{
    const QString missing = missingUserDetail(userId, surname, firstName);
    if (!missing.isEmpty())
        fail(u"UpdateUserDetails: "_s + missing);
    // The password changes only when both old and new are non-blank, and the server must confirm
    // the old one first; otherwise only the names are updated.
    const bool changePassword = !blank(oldPassword) && !blank(newPassword);
    TClientDataSet* dataSet = NewDataSet(u"tqSecsrv_AddUpdateUser"_s, kUserSelect);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, {{u"UserID"_s, userId}});
    dataSet->Open();
    if (dataSet->IsEmpty())
        fail(u"UpdateUserDetails: UserID: \"%1\" not yet registered"_s.arg(userId));
    if (changePassword && !PasswordMatches(userId, oldPassword))
        fail(u"UpdateUserDetails: Incorrect password. Unable to update user details."_s);
    dataSet->Edit();
    dataSet->FieldByName(u"Surname"_s)->setAsString(surname);
    dataSet->FieldByName(u"FirstName"_s)->setAsString(firstName);
    if (changePassword)
        dataSet->FieldByName(u"EncryptedPassword"_s)->setAsString(newPassword);
    dataSet->Post();
    ApplyChanges(dataSet);
}

// Rows go from access, group and application tables before the user row, one delete request per
// table; a blank ID does nothing.
void TtqSecurityUtils::DeleteUser(const QString& userId)
{
    if (blank(userId))
        return;
    for (const QString& table : {u"SysSecUserAccess"_s, u"SysSecUserGroups"_s, u"SysSecUserApplications"_s,
                                 u"SysSecUsers"_s})
        Execute(u"tqSecsrv_DeleteUser"_s, u"delete from %1 where UserID = :UserID"_s.arg(table),
                {{u"UserID"_s, userId}});
}

// The user must exist; an existing application link is left as it is.
void TtqSecurityUtils::AddUserApplication(const QString& userId, const QString& application)
{
    if (!UserRegistered(userId))
        fail(notRegistered(userId));
    InsertUnlessPresent(u"tqSecurityUtils_AddUserApplication"_s,
                        u"select * from SysSecUserApplications where UserID = :UserID and "
                        "Application = :Application"_s,
                        {{u"UserID"_s, userId}, {u"Application"_s, application}});
}

void TtqSecurityUtils::RemoveUserApplication(const QString& userId, const QString& application)
{
    Execute(u"tqSecsrv_RemoveUserApplication"_s,
            u"delete from SysSecUserApplications where UserID = :UserID and Application = :Application"_s,
            {{u"UserID"_s, userId}, {u"Application"_s, application}});
}

// ---- groups ---------------------------------------------------------------------------------

int TtqSecurityUtils::CreateNewGroup(const QString& application, const QString& groupName,
                                     const QString& description)
{
    // Checks run in order (blank application, blank name, unknown application, duplicate name in
    // that application), and the first failure throws.
    if (blank(application))
        fail(u"CreateNewGroup: Application must be specified."_s);
    if (blank(groupName))
        fail(u"CreateNewGroup: GroupName must be specified."_s);
    if (!ApplicationExists(application))
        fail(u"Application: \"%1\" not registered."_s.arg(application));
    TClientDataSet* dataSet = NewDataSet(u"tqSecsrv_CreateNewGroup"_s,
                                         u"select GroupCode, GroupName, GroupDescription, Application from "
                                         "SysSecGroups where Application = :Application and GroupName = :GroupName"_s);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, {{u"Application"_s, application}, {u"GroupName"_s, groupName}});
    dataSet->Open();
    if (!dataSet->IsEmpty())
        fail(u"The requested Group (\"%1\") already exists in the specified application (\"%2\")."_s.arg(
            groupName, application));
    // The code is taken from the generator before the row is appended and is returned, so
    // SyncGrouptqSecurity can add permissions to the new group.
    const int groupCode = m_connection->GenerateUniqueID(QString::fromLatin1(kGroupGenerator), 1).toInt();
    dataSet->Append();
    dataSet->FieldByName(u"GroupCode"_s)->setAsInteger(groupCode);
    dataSet->FieldByName(u"GroupName"_s)->setAsString(groupName);
    dataSet->FieldByName(u"GroupDescription"_s)->setAsString(description);
    dataSet->FieldByName(u"Application"_s)->setAsString(application);
    dataSet->Post();
    ApplyChanges(dataSet);
    return groupCode;
}

void TtqSecurityUtils::UpdateGroupDetails(int groupCode, const QString& groupName, const QString& description)
{
    // Negative codes and blank names throw, like an unknown group code below.
    if (groupCode < 0)
        fail(u"UpdateGroupDetails: GroupCode must be specified."_s);
    if (blank(groupName))
        fail(u"UpdateGroupDetails: GroupName must be specified."_s);
    TClientDataSet* dataSet = NewDataSet(u"tqSecsrv_UpdateGroupDetails"_s,
                                         u"select GroupCode, GroupName, GroupDescription from SysSecGroups "
                                         "where GroupCode = :GroupCode"_s);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet); });
    SetParams(dataSet, {{u"GroupCode"_s, groupCode}});
    dataSet->Open();
    if (dataSet->IsEmpty())
        fail(u"UpdateGroupDetails: GroupCode: \"%1\" not found"_s.arg(groupCode));
    dataSet->Edit();
    dataSet->FieldByName(u"GroupName"_s)->setAsString(groupName);
    dataSet->FieldByName(u"GroupDescription"_s)->setAsString(description);
    dataSet->Post();
    ApplyChanges(dataSet);
}

void TtqSecurityUtils::DeleteGroup(int groupCode)
{
    // Permissions and memberships are deleted before the group row itself.
    for (const QString& table : {u"SysSecGroupAccess"_s, u"SysSecUserGroups"_s, u"SysSecGroups"_s})
        Execute(u"tqSecsrv_DeleteGroup"_s, u"delete from %1 where GroupCode = :GroupCode"_s.arg(table),
                {{u"GroupCode"_s, groupCode}});
}

void TtqSecurityUtils::AddGroupPermission(int groupCode, const QString& permissionCode)
{
    if (groupCode < 0)
        fail(u"AddGroupPermission: GroupCode must be specified."_s);
    if (blank(permissionCode))
        fail(u"AddGroupPermission: PermissionCode must be specified."_s);
    // The application comes from the group row rather than from the caller; the permission must
    // then exist in that application's catalogue.
    const QString application = GetGroupApplication(groupCode);
    if (application.isEmpty())
        fail(u"AddGroupPermission: "_s + unableToLocateApplication(groupCode));
    RequireGroupOfApplication(groupCode, application);
    if (!ApplicationPermissionExists(application, permissionCode))
        fail(u"PermissionCode: \"%1\" not registered."_s.arg(permissionCode));
    InsertUnlessPresent(u"tqSecsrv_AddGroupPermission"_s,
                        u"select * from SysSecGroupAccess where GroupCode = :GroupCode and Application = "
                        ":Application and PermissionCode = :PermissionCode"_s,
                        {{u"GroupCode"_s, groupCode}, {u"Application"_s, application},
                         {u"PermissionCode"_s, permissionCode}});
}

void TtqSecurityUtils::RemoveGroupPermission(int groupCode, const QString& application, const QString& permissionCode)
{
    // Invalid input returns quietly, unlike AddGroupPermission, which throws.
    if (groupCode < 0 || blank(application) || blank(permissionCode))
        return;
    Execute(u"tqSecsrv_RemoveGroupPermission"_s,
            u"delete from SysSecGroupAccess where GroupCode = :GroupCode and Application = :Application and "
            "PermissionCode = :PermissionCode"_s,
            {{u"GroupCode"_s, groupCode}, {u"Application"_s, application}, {u"PermissionCode"_s, permissionCode}});
}

void TtqSecurityUtils::AddUserGroup(const QString& userId, int groupCode)
{
    if (blank(userId))
        fail(u"AddUserGroup: UserID must be specified."_s);
    if (groupCode < 0)
        fail(u"AddUserGroup: GroupCode must be specified."_s);
    // The application is derived from the group, and an unknown group throws before the user
    // check.
    const QString application = RequireGroupApplication(groupCode);
    if (!UserRegistered(userId))
        fail(notRegistered(userId));
    RequireGroupOfApplication(groupCode, application);
    InsertUnlessPresent(u"tqSecsrv"_s,
                        u"select * from SysSecUserGroups where Application = :Application and UserID = :UserID "
                        "and GroupCode = :GroupCode"_s,
                        {{u"Application"_s, application}, {u"UserID"_s, userId}, {u"GroupCode"_s, groupCode}});
}

void TtqSecurityUtils::RemoveUserGroup(const QString& userId, int groupCode)
{
    // Blank IDs, negative codes and groups without an application all return without a server
    // write.
    if (blank(userId) || groupCode < 0)
        return;
    const QString application = GetGroupApplication(groupCode);
    if (application.isEmpty())
        return;
    Execute(u"tqSecsrv_RemoveUserGroup"_s,
            u"delete from SysSecUserGroups where Application = :Application and UserID = :UserID and "
            "GroupCode = :GroupCode"_s,
            {{u"Application"_s, application}, {u"UserID"_s, userId}, {u"GroupCode"_s, groupCode}});
}
