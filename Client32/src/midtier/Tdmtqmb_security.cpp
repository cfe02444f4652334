/*
 * Authenticates a user against the server and keeps three client datasets open for the session:
 * the user's record, the user's own permission rows and the group permission rows. Permission
 * questions are then answered from those datasets in memory. Login resets all state first,
 * authenticates through a short-lived dataset, and only then opens the three datasets under the ID
 * spelling the server stored. RegisterPermission writes the permission catalogue through its own
 * temporary dataset. The synchronisation methods delegate to the TtqSecurityUtils helper, catch
 * std::exception, report it through HandleException and return false.
 */
#include "Tdmtqmb_security.h"

#include "Logging.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TGlobals.h"
#include "TRemoteConnection.h"
#include "TdmTQMB.h"
#include "TtqSecurityUtils.h"
#include "TtqStopWatch.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Field name shared by the two cached permission datasets and the in-memory dataset
// GetEffectivePermissions builds.
const QString kPermissionCode = u"PermissionCode"_s;
// Width given to the single string field of the dataset GetEffectivePermissions creates.
constexpr int kPermissionCodeSize = 200;

// Splits on commas, trims each entry and drops empty or blank ones, so "a, ,b," gives ["a", "b"].
QStringList codeList(const QString& commaSeparated)
{
    QStringList codes;
    for (const QString& code : commaSeparated.split(u',', Qt::SkipEmptyParts)) {
        if (!code.trimmed().isEmpty())
            codes.append(code.trimmed());
    }
    return codes;
}

// Builds the group description written by SyncGrouptqSecurity: group name, " - ", the action word,
// fixed text, then the current date and time in the default locale's short format.
QString stamped(const QString& groupName, const QString& what)
{
    return groupName + u" - "_s + what + u" by LVX : "_s
        + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}
}

// The helper and the three session datasets are all given this object as parent, so they are
// destroyed with it; providers are attached later, in OpenDataSet.
Tdmtqmb_security::Tdmtqmb_security(TdmTQMB* connection)
    : QObject(connection)
    , m_connection(connection)
    , m_utils(new TtqSecurityUtils(connection, this))
    , m_cdsUser(NewDataSet(u"cdsUser"_s))
    , m_cdsUserPermissions(NewDataSet(u"cdsUserPermissions"_s))
    , m_cdsUserGroupPermissions(NewDataSet(u"cdsUserGroupPermissions"_s))
{
    setObjectName(u"dmtqmb_security"_s);
}

Tdmtqmb_security::~Tdmtqmb_security() = default;

QString Tdmtqmb_security::ApplicationName()
{
    const TGlobals* globals = TGlobals::Instance();
    // Without a TGlobals instance the fixed fallback name is used.
    return globals ? globals->ApplicationName() : u"LVX"_s;
}

// The dataset has no provider yet; OpenDataSet requests one the first time it is opened.
TClientDataSet* Tdmtqmb_security::NewDataSet(const QString& objectName)
{
    auto* dataSet = new TClientDataSet(this);
    dataSet->setObjectName(objectName);
    return dataSet;
}

// The dataset asks for its server provider once; later logins only set new parameters.
void Tdmtqmb_security::OpenDataSet(TClientDataSet* dataSet, const QString& providerName, const QString& keyFields,
                                   const QString& application, const QString& userId)
{
    // Closing first lets the new parameters take effect on Open; an empty ProviderName marks a
    // dataset that has never been bound to the server.
    dataSet->Close();
    if (dataSet->ProviderName().isEmpty()) {
        dataSet->setRemoteServer(m_connection->ActiveConnection());
        dataSet->setProviderName(m_connection->RequestProvider(dataSet, keyFields, providerName, QString(),
                                                               QString::fromLatin1(kConnection), QString()));
    }
    // Parameters are rebuilt on every call so a previous user's ID never remains.
    dataSet->Params().Clear();
    dataSet->Params().CreateParam(ftString, u"UserID"_s).setAsString(userId);
    // A null application omits the parameter; Login does this for the user dataset, whose provider
    // is given only UserID.
    if (!application.isNull())
        dataSet->Params().CreateParam(ftString, u"Application"_s).setAsString(application);
    dataSet->setPacketRecords(-1);
    dataSet->Open();
}

void Tdmtqmb_security::CloseDataSets()
{
    m_cdsUser->Close();
    m_cdsUserPermissions->Close();
    m_cdsUserGroupPermissions->Close();
}

// ---- login ----------------------------------------------------------------------------------

bool Tdmtqmb_security::Login(const QString& application, const QString& userId, const QString& password, bool strict)
{
    // Resetting before authenticating means a failed login leaves LoggedIn false and the datasets
    // inactive, so HasPermission answers false.
    CloseDataSets();
    m_session = TSecuritySession();
    TAuthentication authentication;
    if (!Authenticate(application, userId, password, strict, authentication))
        return false;
    // The stored spelling of the ID: the server found the user ignoring letter case, and its
    // user and permission providers compare exactly.
    m_connection->setUserID(authentication.userId);
    // The connection gets the user ID before UserLogon is called, and both happen before the
    // datasets open.
    m_connection->UserLogon();
    OpenDataSet(m_cdsUser, u"SYS_SECURITY_MD_USR"_s, u"UserID"_s, QString(), authentication.userId);
    // The password was accepted but the user has no record: the datasets are closed again and the
    // session stays reset.
    if (m_cdsUser->IsEmpty()) {
        CloseDataSets();
        return false;
    }
    // Only the two permission datasets are filtered by application.
    OpenDataSet(m_cdsUserPermissions, u"SYS_SECURITY_MD_USRPM"_s, u"UserID"_s, application, authentication.userId);
    OpenDataSet(m_cdsUserGroupPermissions, u"SYS_SECURITY_MD_USRGPM"_s, u"UserID"_s, application,
                authentication.userId);

    m_session.Application = application;
    m_session.LoggedIn = true;
    m_session.IsAdministrator = authentication.administrator;
    m_session.UserID = authentication.userId;
    m_session.Surname = m_cdsUser->FieldByName(u"Surname"_s)->AsString();
    m_session.FirstName = m_cdsUser->FieldByName(u"FirstName"_s)->AsString();
    // For Surname "Smith" and FirstName "Ann", SortName is "Smith, Ann" and FullName is "Ann
    // Smith".
    m_session.SortName = u"%1, %2"_s.arg(m_session.Surname, m_session.FirstName);
    m_session.FullName = u"%1 %2"_s.arg(m_session.FirstName, m_session.Surname);
    return true;
}

bool Tdmtqmb_security::Authenticate(const QString& application, const QString& userId, const QString& password,
                                    bool strict, TAuthentication& result)
{
    // Any blank argument fails before a dataset is created or the server is asked.
    if (userId.trimmed().isEmpty() || password.trimmed().isEmpty() || application.trimmed().isEmpty())
        return false;
    auto* dataSet = new TClientDataSet(this);
    // The guard frees the temporary dataset on every return and when an exception leaves the
    // method.
    const auto release = qScopeGuard([this, dataSet] { m_connection->FreeDataSet(dataSet, true); });
    dataSet->setRemoteServer(m_connection->ActiveConnection());
    dataSet->setProviderName(m_connection->RequestProvider(dataSet, u"#"_s, u"SYS_Security_AuthenticateUser"_s,
                                                           QString(), QString::fromLatin1(kConnection), QString()));
    dataSet->Params().CreateParam(ftString, u"UserID"_s).setAsString(userId);
    // The password as typed: the server compares it with its hash.
    dataSet->Params().CreateParam(ftString, u"EncryptedPassword"_s).setAsString(password);
    // The parameter is created once; the loop below only changes its value between opens.
    TParam& applicationParam = dataSet->Params().CreateParam(ftString, u"Application"_s);

    // An empty answer rejects. Otherwise the stored ID is copied into result. Non-strict mode then
    // accepts, so typed "ann" against stored "Ann" passes. Strict mode also needs the exact ID
    // spelling and the row's EncryptedPassword value equal to the typed password.
    const auto accepted = [&] {
        if (dataSet->IsEmpty())
            return false;
        result.userId = dataSet->FieldByName(u"UserID"_s)->AsString();
        return !strict
            || (result.userId == userId && dataSet->FieldByName(u"EncryptedPassword"_s)->AsString() == password);
    };
    // The administrators application is tried first, so an administrator is accepted there with
    // administrator true, and the requested application is never queried.
    for (const QString& candidate : {QString::fromLatin1(kAdministrators), application}) {
        // Closing before the value changes makes Open run the query again with the new
        // application.
        dataSet->Close();
        applicationParam.setAsString(candidate);
        dataSet->Open();
        if (accepted()) {
            result.administrator = candidate == QString::fromLatin1(kAdministrators);
            return true;
        }
    }
    return false;
}

// ---- permissions ----------------------------------------------------------------------------

bool Tdmtqmb_security::HasPermission(const QString& permissionCode)
{
    // The user's own row decides first: for example, Deny true returns false even when a group
    // grants the code. Without an own row, any group row grants. Inactive datasets return false.
    if (m_cdsUserPermissions->Active() && m_cdsUserPermissions->Locate(kPermissionCode, permissionCode, loCaseInsensitive))
        return !m_cdsUserPermissions->FieldByName(u"Deny"_s)->AsBoolean();
    return m_cdsUserGroupPermissions->Active()
        && m_cdsUserGroupPermissions->Locate(kPermissionCode, permissionCode, loCaseInsensitive);
}

TClientDataSet* Tdmtqmb_security::GetEffectivePermissions(QObject* owner)
{
    // The caller owns the result through owner.
    if (!LoggedIn())
        return nullptr;
    auto* permissions = new TClientDataSet(owner);
    permissions->FieldDefs().Add(kPermissionCode, ftString, kPermissionCodeSize);
    permissions->CreateDataSet();
    // Indexing on the code keeps the rows ordered by code.
    permissions->setIndexFieldNames(kPermissionCode);
    TField* code = permissions->FieldByName(kPermissionCode);

    // Denied codes are stored uppercased so the group pass below compares them case-insensitively,
    // like Locate.
    QStringList denied;
    TField* ownCode = m_cdsUserPermissions->FieldByName(kPermissionCode);
    TField* deny = m_cdsUserPermissions->FieldByName(u"Deny"_s);
    // This walks the shared cursor of cdsUserPermissions, which callers can also reach through
    // cdsUserPermissions(), and leaves it at the end.
    for (m_cdsUserPermissions->First(); !m_cdsUserPermissions->Eof(); m_cdsUserPermissions->Next()) {
        if (deny->AsBoolean()) {
            denied.append(ownCode->AsString().toUpper());
        } else {
            permissions->Append();
            code->setAsString(ownCode->AsString());
            permissions->Post();
        }
    }
    TField* groupCode = m_cdsUserGroupPermissions->FieldByName(kPermissionCode);
    // Group codes are skipped when the user's own row denies them or they are already present.
    // With own rows "A" (deny) and "b" (grant) and group rows "a", "B" and "c", the result is b
    // and c.
    for (m_cdsUserGroupPermissions->First(); !m_cdsUserGroupPermissions->Eof(); m_cdsUserGroupPermissions->Next()) {
        const QString text = groupCode->AsString();
        if (denied.contains(text.toUpper()) || permissions->Locate(kPermissionCode, text, loCaseInsensitive))
            continue;
        permissions->Append();
        code->setAsString(text);
        permissions->Post();
    }
    // Callers start on the first row in code order.
    permissions->First();
    return permissions;
}

// Administrators always qualify; other users need at least one of the four user-administration
// permissions.
bool Tdmtqmb_security::CanAdministerUsers()
{
    if (!LoggedIn())
        return false;
    if (IsAdministrator())
        return true;
    for (const QString& code :
         {u"SysSec_ViewUser"_s, u"SysSec_AddUser"_s, u"SysSec_EditUser"_s, u"SysSec_DeleteUser"_s}) {
        if (HasPermission(code))
            return true;
    }
    return false;
}

// Looks up the catalogue row for application and code. An existing row is left untouched unless
// overwrite is true. Otherwise it is appended or edited and every column is written.
// SystemPermission is always "F" for rows written here.
void Tdmtqmb_security::RegisterPermission(const QString& application, const QString& permissionCode,
                                          const QString& userName, const QString& description,
                                          const QString& displayGroup, bool overwrite)
{
    auto* dataSet = new TClientDataSet(this);
    const auto release = qScopeGuard([this, dataSet] { m_connection->FreeDataSet(dataSet, true); });
    dataSet->setRemoteServer(m_connection->ActiveConnection());
    dataSet->setProviderName(m_connection->RequestProvider(dataSet, u"Application;PermissionCode"_s,
                                                           u"SYS_SECURITY_REGISTERPERMISSION"_s, QString(),
                                                           QString::fromLatin1(kConnection), QString()));
    dataSet->Params().CreateParam(ftString, u"Application"_s).setAsString(application);
    dataSet->Params().CreateParam(ftString, kPermissionCode).setAsString(permissionCode);
    dataSet->Open();
    if (!dataSet->IsEmpty() && !overwrite)
        return;
    if (dataSet->IsEmpty())
        dataSet->Append();
    else
        dataSet->Edit();
    dataSet->FieldByName(u"Application"_s)->setAsString(application);
    dataSet->FieldByName(kPermissionCode)->setAsString(permissionCode);
    dataSet->FieldByName(u"PermissionUserName"_s)->setAsString(userName);
    dataSet->FieldByName(u"PermissionDescription"_s)->setAsString(description);
    dataSet->FieldByName(u"PermissionDisplayGroup"_s)->setAsString(displayGroup);
    dataSet->FieldByName(u"SystemPermission"_s)->setAsString(u"F"_s);
    dataSet->Post();
    // ApplyChanges throws ELvxError when the server rejects the row; the exception reaches the
    // caller, and the guard still frees the dataset.
    TtqSecurityUtils::ApplyChanges(dataSet);
}

// ---- synchronisation ------------------------------------------------------------------------

bool Tdmtqmb_security::SyncUsertqSecurity(const QString& oldUserName, const QString& newUserName,
                                          const QString& oldPassword, const QString& newPassword, int oldGroupCode,
                                          int newGroupCode)
{
    // For a new user, oldGroupCode becomes -1 so the group step always runs; RemoveUserGroup
    // ignores -1. The password is updated only when the user is already linked to the application
    // and the passwords differ. That update also rewrites the surname and first name with the
    // values derived from the name.
    try {
        const QString application = ApplicationName();
        const QString surname = newUserName + u" surname"_s;
        const QString firstName = newUserName + u" firstname"_s;
        if (!m_utils->UserRegistered(newUserName)) {
            m_utils->CreateNewUser(newUserName, surname, firstName, newPassword);
            oldGroupCode = -1;
        }
        if (!m_utils->UserApplicationRegistered(newUserName, application))
            m_utils->AddUserApplication(newUserName, application);
        else if (newPassword != oldPassword)
            m_utils->UpdateUserDetails(newUserName, surname, firstName, oldPassword, newPassword);
        // A rename deletes the old user from every security table, including other applications,
        // and forces the group to be assigned again.
        if (oldUserName != newUserName) {
            m_utils->DeleteUser(oldUserName);
            oldGroupCode = -1;
        }
        // For example, when "bob" is new with group 3, the code creates bob, links him to the
        // application and adds him to group 3. A newGroupCode below zero makes AddUserGroup throw,
        // and the method returns false.
        if (newGroupCode != oldGroupCode) {
            m_utils->RemoveUserGroup(newUserName, oldGroupCode);
            m_utils->AddUserGroup(newUserName, newGroupCode);
        }
        return true;
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}

bool Tdmtqmb_security::DeleteUsertqSecurity(const QString& userName)
{
    TtqStopWatch ownWatch;
    // The global stopwatch is used when TGlobals exists, otherwise a local one.
    TtqStopWatch& watch = TGlobals::Instance() ? TGlobals::Instance()->StopWatch() : ownWatch;
    watch.Restart();
    try {
        // A single application link removes the user completely; several remove only this
        // application's link; a count of zero changes nothing.
        const int count = m_utils->UserApplicationCount(userName);
        if (count == 1)
            m_utils->DeleteUser(userName);
        else if (count > 1)
            m_utils->RemoveUserApplication(userName, ApplicationName());
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
    watch.Stop();
    LogDebug(this, u" DeleteUsertqSecurity "_s, watch.ElapsedText());
    return true;
}

bool Tdmtqmb_security::SyncGrouptqSecurity(int groupCode, const QString& application, const QString& groupName,
                                           const QString& oldGroupName, const QString& permissionsToAdd,
                                           const QString& permissionsToRemove)
{
    // GroupCodeRegistered is false for negative codes, so a form passing -1 gets a new group.
    // Additions run before removals: a code in both lists ends up removed.
    try {
        // A new group's permissions go to the code the server just gave it.
        if (!m_utils->GroupCodeRegistered(groupCode, application))
            groupCode = m_utils->CreateNewGroup(application, groupName, stamped(groupName, u"created"_s));
        else if (groupName != oldGroupName)
            m_utils->UpdateGroupDetails(groupCode, groupName, stamped(groupName, u"modified"_s));
        for (const QString& code : codeList(permissionsToAdd))
            m_utils->AddGroupPermission(groupCode, code);
        for (const QString& code : codeList(permissionsToRemove))
            m_utils->RemoveGroupPermission(groupCode, application, code);
        return true;
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}

bool Tdmtqmb_security::DeleteGrouptqSecurity(int groupCode)
{
    try {
        // DeleteGroup clears the group's permissions and memberships before the group row.
        m_utils->DeleteGroup(groupCode);
        return true;
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}
