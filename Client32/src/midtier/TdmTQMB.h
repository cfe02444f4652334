#pragma once

#include "TCalcMaskInfo.h"
#include "TDataSetTypes.h"
#include "TFieldType.h"
#include "TRelationInfo.h"
#include "TRemoteConnection.h"

#include <QCborArray>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

class QTimer;
class TClientDataSet;
class TClientDatasetEvents;
class TDCOMConnection;
class TField;
class TSocketConnection;
class Tdmtqmb_security;

// The connection module: the only road of the client to the application server. It chooses the
// transport, connects on first use, reads the server's start-up settings, generates keys, runs
// statements, and hands out providers for SQL text to datasets, keeping each dataset's provider
// state (request context) until the dataset asks again or is released.
//
// Creation talks to the server (settings and the version check) and throws when it cannot;
// a missing version row shows the version-conflict warning and throws EVersionConflict.
class TdmTQMB : public QObject
{
    Q_OBJECT

public:
    enum class TTransport { Socket, DCOM };

    static constexpr int kDefaultPollInterval = 120000;
    static constexpr int kFirstKeepAliveInterval = 3600000;
    static constexpr int kKeepAliveSeconds = 10800;

    // serverAddress: for the socket an IP address or host name (optionally ":port"), for "dcom"
    // the computer name.
    TdmTQMB(TTransport transport, const QString& serverAddress, const QString& alias, QObject* owner = nullptr);
    ~TdmTQMB() override;

    // Components.
    TSocketConnection* socketTQMB() const { return m_socket; }
    TDCOMConnection* dcomTQMB() const { return m_dcom; }
    TRemoteConnection* ActiveConnection() const { return m_active; }
    QTimer* tmrCheck_RemoteSystemStatus() const { return m_statusTimer; }
    QTimer* tmrNotify_RemoteUserActive() const { return m_keepAliveTimer; }

    // State.
    bool ConnectRequested() const { return m_connectRequested; }
    const QString& UserID() const { return m_userId; }
    void setUserID(const QString& userId) { m_userId = userId; }
    const QString& SessionID() const { return m_sessionId; }
    const QString& ComputerName() const { return m_computerName; }
    const QString& SystemName() const { return m_systemName; }
    const QString& SystemStatus() const { return m_systemStatus; }
    int PollInterval() const { return m_pollInterval; }
    const QString& Alias() const { return m_alias; }
    bool DisableRemoteLogon() const { return m_disableRemoteLogon; }
    bool IsInterBaseHost() const { return m_isInterBaseHost; }
    TRelationInfo& ProviderStates() { return m_providerStates; }
    TRelationInfo& LookupDataSets() { return m_lookupDataSets; }
    TCalcMaskInfo& CalcHandlers() { return m_calcHandlers; }
    // The security service; created with this module as its parent, which owns it.
    Tdmtqmb_security* Security() const { return m_security; }
    void setSecurity(Tdmtqmb_security* security) { m_security = security; }

    // Security: forwarded to Security(); administration goes through Security()->SecurityUtils().
    bool Login(const QString& application, const QString& userId, const QString& password, bool strict = false);
    bool HasPermission(const QString& permissionCode);
    TClientDataSet* GetEffectivePermissions(QObject* owner);
    bool CanAdministerUsers();
    void RegisterPermission(const QString& application, const QString& permissionCode, const QString& userName,
                            const QString& description, const QString& displayGroup, bool overwrite);

    // Connection.
    void SetConnected(bool connected);
    void EnsureConnected();

    // Server calls.
    QString ReadSystemSettingValue(const QString& systemName, const QString& settingName);
    // Day serials: the date (whole days) or the time of day (the fraction); -1 when the
    // server's clock procedure fails.
    double GetServerDate(bool useServer);
    double GetServerTime(bool useServer);
    QVariant GenerateUniqueID(const QString& generatorName, int increment);
    // Shows the error and returns false when the statement fails.
    bool ExecuteSQL(const QString& connectionName, const QString& statement);
    QVariant GetRelationID(const QString& relationName);
    static QString BuildProviderOptions(bool useKeyFieldsOnUpdate, const QString& text);
    void UserLogon();
    void NotifyRemoteUserActive();
    // Reads the status row of SystemName ("ALL" when empty) into SystemStatus; false when the
    // server is "OFFLINE".
    bool Check_RemoteSystemStatus();

    // Providers. The caller closes the dataset, clears its parameters, binds it to
    // ActiveConnection(), calls RequestProvider, sets the provider name it returns, fetches or
    // creates the parameters, sets their values and PacketRecords, and opens. The provider
    // request travels in one round trip with the dataset's first operation (the server keeps no
    // provider), so a refused statement is reported by that operation.
    QString RequestProvider(TClientDataSet* dataSet, const QString& keyFields, const QString& baseName,
                            const QString& statement, const QString& connectionName, const QString& options);
    void ReleaseDataSet(TClientDataSet* dataSet);
    void FreeDataSet(TClientDataSet* dataSet, bool freeIt);

    // Extra fields described in the relation metadata (sysrelationfields).
    void LoadVirtualFields(TClientDataSet* dataSet, const QString& relationName, const QString& dataConnection,
                           bool openAfter, const QString& metaConnection);
    TClientDataSet* GetLookupDataSet(const QString& name, const QString& connectionName, int packetRecords,
                                     bool loadFields);
    TField* AddLookupField(TClientDataSet* dataSet, const QString& fieldName, const QString& keyFields,
                           const QString& lookupKeyFields, const QString& lookupResultField,
                           const QString& lookupDataSetName, const QString& statement, const QString& connectionName,
                           int packetRecords, TClientDataSet* lookupDataSet);
    TField* AddCalculatedField(const QString& fieldName, TFieldType type, int size, TClientDataSet* dataSet,
                               bool internal);
    void UnregisterCalcHandler(TClientDataSet* dataSet);

    // Request context and parameter lines.
    QCborArray NewContext() const;
    // The context of the log-on and keep-alive calls.
    QCborArray UserContext(bool withSession) const;
    QStringList AliasLines() const;
    static QCborArray LinesToArray(const QStringList& lines);
    // Whether calls go through "ExecuteProcedure" with alias lines: an alias other than "default".
    bool UsesNamedAlias() const;

private:
    void CheckVersion();
    int ReadPollInterval();
    QCborValue Call(const QString& op, const QCborArray& args);
    QCborValue ExecuteProcedure(const QString& procedure, const QCborValue& data, const QCborValue& lines);
    QStringList ProviderLines(const QString& options) const;
    // A dataset owned by this module, bound to the active connection, with a provider for the statement.
    TClientDataSet* NewProviderDataSet(const QString& keyFields, const QString& baseName, const QString& statement,
                                       const QString& connectionName);
    void NameField(TField* field, TClientDataSet* dataSet, int index) const;
    void MakeFieldsPersistent(TClientDataSet* dataSet) const;
    void CreateFieldsForDefs(TClientDataSet* dataSet) const;
    void AddVirtualField(TClientDataSet* dataSet, TClientDataSet* meta, TFieldKind kind, const QString& dataConnection,
                         TCalcEventHandler*& handler);
    TClientDataSet* LookupFromStatement(const QString& name, const QString& keyFields, const QString& statement,
                                        const QString& connectionName, int packetRecords);
    void KeepAliveTimeout();

    TSocketConnection* m_socket = nullptr;
    TDCOMConnection* m_dcom = nullptr;
    TRemoteConnection* m_active = nullptr;
    QTimer* m_statusTimer = nullptr;
    QTimer* m_keepAliveTimer = nullptr;
    bool m_connectRequested = false;
    QString m_userId;
    QString m_sessionId;
    QString m_computerName;
    QString m_systemName;
    QString m_systemStatus;
    int m_pollInterval = kDefaultPollInterval;
    QString m_alias;
    bool m_disableRemoteLogon = false;
    bool m_isInterBaseHost = false;
    TRelationInfo m_providerStates;
    TRelationInfo m_lookupDataSets;
    TCalcMaskInfo m_calcHandlers;
    std::shared_ptr<TClientDatasetEvents> m_events;
    Tdmtqmb_security* m_security = nullptr;
};
