/*
 * Sets up users, groups and permissions on a test server and reads rows back, acting as the
 * administrator. The constructor opens a socket TdmTQMB to the server's host and port and logs in,
 * throwing if that fails. Every other method works through that one connection, mostly through its
 * TtqSecurityUtils. setUserAccess and rows open a temporary dataset with a provider on dbRidiDuva,
 * and a scope guard releases it on every exit.
 */
#include "TSecurityTestData.h"

#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "TRemoteConnection.h"
#include "TTestServer.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"
#include "TtqSecurityUtils.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
const QString kConnection = u"dbRidiDuva"_s;

// Int and LongLong values become ftInteger parameters; everything else, null included, becomes
// ftString.
void setParams(TClientDataSet& dataSet, const TSecurityTestData::TParamValues& params)
{
    for (const auto& [name, value] : params) {
        const bool integer = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        dataSet.Params().CreateParam(integer ? ftInteger : ftString, name).setValue(value);
    }
}
}

TSecurityTestData::TSecurityTestData(const TTestServer& server)
    : m_admin(connect(server))
{
    // Logs in with the server's application name and admin credentials. A failed login throws, so
    // no object exists without a logged-in admin.
    if (!m_admin->Login(application(), TTestServer::adminUser(), TTestServer::adminPassword()))
        throw ELvxError(u"The administrator could not log in."_s);
}

TSecurityTestData::~TSecurityTestData() = default;

std::unique_ptr<TdmTQMB> TSecurityTestData::connect(const TTestServer& server)
{
    return std::make_unique<TdmTQMB>(TdmTQMB::TTransport::Socket, u"%1:%2"_s.arg(server.host()).arg(server.port()),
                                     QString());
}

QString TSecurityTestData::application()
{
    return TTestServer::application();
}

TtqSecurityUtils* TSecurityTestData::utils() const
{
    return m_admin->Security()->SecurityUtils();
}

void TSecurityTestData::addUser(const QString& userId, const QString& password, const QStringList& applications)
{
    utils()->CreateNewUser(userId, userId + u" surname"_s, userId + u" firstname"_s, password);
    for (const QString& forApplication : applications)
        utils()->AddUserApplication(userId, forApplication);
}

// Each permission is registered for the application before it is added to the group, so it exists
// when AddGroupPermission refers to it. Returns the code that CreateNewGroup gave the group.
int TSecurityTestData::addGroup(const QString& name, const QStringList& permissions, const QString& forApplication)
{
    const int code = utils()->CreateNewGroup(forApplication, name, name);
    for (const QString& permission : permissions) {
        registerPermission(permission, forApplication);
        utils()->AddGroupPermission(code, permission);
    }
    return code;
}

void TSecurityTestData::addToGroup(const QString& userId, int groupCode)
{
    utils()->AddUserGroup(userId, groupCode);
}

void TSecurityTestData::registerPermission(const QString& code, const QString& forApplication)
{
    // The permission code is also passed as its name and descriptions.
    m_admin->RegisterPermission(forApplication, code, code, code, forApplication, false);
}

void TSecurityTestData::setUserAccess(const QString& userId, const QString& permissionCode, bool deny,
                                      const QString& forApplication)
{
    TClientDataSet dataSet;
    dataSet.setRemoteServer(m_admin->ActiveConnection());
    dataSet.setProviderName(m_admin->RequestProvider(&dataSet, u"#"_s, u"test_UserAccess"_s,
                                                     u"select * from SysSecUserAccess where UserID = :UserID"_s,
                                                     kConnection, QString()));
    // The guard also releases the provider when Open, Post or ApplyChanges throws.
    const auto release = qScopeGuard([this, &dataSet] { m_admin->ReleaseDataSet(&dataSet); });
    setParams(dataSet, {{u"UserID"_s, userId}});
    dataSet.Open();
    // Opens the user's existing rows, then appends one new row and sends it with ApplyChanges.
    dataSet.Append();
    dataSet.FieldByName(u"UserID"_s)->setAsString(userId);
    dataSet.FieldByName(u"Application"_s)->setAsString(forApplication);
    dataSet.FieldByName(u"PermissionCode"_s)->setAsString(permissionCode);
    dataSet.FieldByName(u"Deny"_s)->setAsBoolean(deny);
    dataSet.Post();
    TtqSecurityUtils::ApplyChanges(&dataSet);
}

QList<QVariantList> TSecurityTestData::rows(const QString& statement, const TParamValues& params) const
{
    TClientDataSet dataSet;
    dataSet.setRemoteServer(m_admin->ActiveConnection());
    dataSet.setProviderName(m_admin->RequestProvider(&dataSet, u"#"_s, u"test_Rows"_s, statement, kConnection,
                                                     QString()));
    const auto release = qScopeGuard([this, &dataSet] { m_admin->ReleaseDataSet(&dataSet); });
    setParams(dataSet, params);
    dataSet.Open();
    QList<QVariantList> result;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        QVariantList row;
        for (const TField* field : dataSet.Fields())
            row.append(field->Value());
        result.append(row);
    }
    return result;
}

// Meant for a statement that returns one number, such as count(*). Returns the first column of the
// first row, or 0 when no rows come back.
qint64 TSecurityTestData::count(const QString& statement, const TParamValues& params) const
{
    const QList<QVariantList> result = rows(statement, params);
    return result.isEmpty() ? 0 : result.first().value(0).toLongLong();
}
