/*
 * Serves the shell's two interfaces from the connection and the main data module. The node list is
 * read through a temporary dataset opened with fixed statement, provider and key constants, and
 * permission questions go straight to the connection. Only pointers are held, so both objects must
 * outlive this one.
 */
#include "TLvxShellServices.h"

#include "TClientDataSet.h"
#include "TDM.h"
#include "TdmTQMB.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

TLvxShellServices::TLvxShellServices(TdmTQMB& connection, TDM& dm)
    : m_connection(&connection)
    , m_dm(&dm)
{
}

TSysNodeList TLvxShellServices::LoadNodeList(const QString& applicationName)
{
    TClientDataSet* dataSet = m_dm->NewTempDataSet(u"cDS_NodeList"_s);
    // The guard frees the temporary dataset on every exit, including an exception from OpenDataSet
    // or FromPacket. It runs after the returned list has been built.
    const auto release = qScopeGuard([this, dataSet] { m_connection->FreeDataSet(dataSet, true); });
    const TOpenDef openDef{.operation = u"LoadNodeList"_s,
                         .statement = QLatin1StringView(kStatement),
                         .baseName = QLatin1StringView(kProviderBaseName),
                         .keyFields = QLatin1StringView(kKeyField),
                         .connection = TDM::MetadataConnectionName()};
    // The application name is passed as the SystemGroup parameter.
    m_dm->OpenDataSet(dataSet, openDef, {{u"SystemGroup"_s, applicationName}});
    return TSysNodeList::FromPacket(dataSet->Data());
}

bool TLvxShellServices::HasPermission(const QString& permissionCode) const
{
    return m_connection->HasPermission(permissionCode);
}

bool TLvxShellServices::CanAdministerUsers() const
{
    return m_connection->CanAdministerUsers();
}
