/*
 * Sends the client's server requests over the one remote connection chosen at construction, and
 * connects on the first call. Queries run through datasets built by NewProviderDataSet and
 * released by FreeDataSet. Each dataset gets a provider state in m_providerStates, found again
 * through the dataset's Tag, and that state's request context is sent with the dataset's first
 * operation. A call goes directly by name when the alias is the default one; otherwise it goes
 * through ExecuteProcedure with alias lines and a [Parameters] section. Lookup datasets are cached
 * by name, and calculated-field masks are kept per dataset in m_calcHandlers.
 */
#include "TdmTQMB.h"

#include "EVersionConflict.h"
#include "Logging.h"
#include "StartupState.h"
#include "TAggregateField.h"
#include "TCalcEventHandler.h"
#include "TClientDataSet.h"
#include "TClientDatasetEvents.h"
#include "TDCOMConnection.h"
#include "TDaySerial.h"
#include "TDialogs.h"
#include "TField.h"
#include "TFieldFactory.h"
#include "TMemIniFile.h"
#include "TParamLines.h"
#include "TRelationInfoItem.h"
#include "TRequestContext.h"
#include "TSocketConnection.h"
#include "Tdmtqmb_security.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// thisComputerName cuts to this length: a host name of "workstation-accounting.corp" becomes
// "workstation-accounting" and then "workstation-acc".
constexpr int kComputerNameLength = 15;
// Packet size of the lookup datasets that AddVirtualField fetches for lookup fields.
constexpr int kLookupPacketRecords = 10;

// The connection name used by the settings, version and status queries, and as the metadata
// connection when GetLookupDataSet loads virtual fields.
const QString kSystemConnection = u"dbRidiDuva"_s;
const QString kVersionMessage = u"Application startup has not been successful because a version conflict was "
                                "detected.\r\n\r\nPlease contact your system administrator for assistance."_s;

// Maps CBOR null and undefined to an invalid QVariant, so a server that returns nothing gives
// callers a null variant rather than a converted value.
QVariant toVariant(const QCborValue& value)
{
    return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
}

// Lines as a list of text splits them: at any line break, with no empty line for a final break.
QStringList splitLines(const QString& text)
{
    QString body = text;
    // CRLF is replaced before a lone CR, so one CRLF yields one break and not two. "a\r\nb\r\n"
    // becomes ["a","b"]. Only one trailing empty line is dropped, so "a\n\n" becomes ["a",""].
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString thisComputerName()
{
    return QSysInfo::machineHostName().section(u'.', 0, 0).left(kComputerNameLength);
}
}

// The order matters. m_active must be set before m_events, which takes it, and before the first
// settings query, whose dataset is bound to it. m_alias must be set before that query too, because
// RequestProvider writes it into the context. The settings read at 201 and CheckVersion can throw
// out of the constructor, whereas ReadPollInterval catches its own errors.
TdmTQMB::TdmTQMB(TTransport transport, const QString& serverAddress, const QString& alias, QObject* owner)
    : QObject(owner)
    , m_socket(new TSocketConnection(this))
    , m_dcom(new TDCOMConnection(this))
    , m_statusTimer(new QTimer(this))
    , m_keepAliveTimer(new QTimer(this))
{
    setObjectName(u"dmTQMB"_s);
    m_statusTimer->setObjectName(u"tmrCheck_RemoteSystemStatus"_s);
    // Interval in milliseconds until ReadPollInterval's value replaces it at 205.
    m_statusTimer->setInterval(kDefaultPollInterval);
    m_keepAliveTimer->setObjectName(u"tmrNotify_RemoteUserActive"_s);
    // The first keep-alive runs after kFirstKeepAliveInterval milliseconds. UserLogon switches the
    // timer to kKeepAliveSeconds.
    m_keepAliveTimer->setInterval(kFirstKeepAliveInterval);
    connect(m_keepAliveTimer, &QTimer::timeout, this, &TdmTQMB::KeepAliveTimeout);

    if (transport == TTransport::Socket) {
        m_socket->setServerAddress(serverAddress);
        m_active = m_socket;
    } else {
        m_dcom->setComputerName(serverAddress);
        m_active = m_dcom;
    }
    m_alias = alias;
    m_events = std::make_shared<TClientDatasetEvents>(m_providerStates, *m_active);
    // The value is compared in upper case, so "ib" also selects the ServerTime procedure in
    // GetServerDate and GetServerTime.
    m_isInterBaseHost = ReadSystemSettingValue(u"RIDIDUVA"_s, u"RIDIDUVA_HOST"_s).toUpper() == u"IB";
    m_security = new Tdmtqmb_security(this);
    m_computerName = thisComputerName();
    m_pollInterval = ReadPollInterval();
    m_statusTimer->setInterval(m_pollInterval);
    m_systemName.clear();
    // When the version row is missing, this throws, so the remote-logon flag is not read and the
    // keep-alive timer never starts.
    CheckVersion();
    m_disableRemoteLogon = ReadSystemSettingValue(u"METASERVER"_s, u"METASERVER_DisableRemoteLogon"_s) == u"1";
    m_keepAliveTimer->start();
}

TdmTQMB::~TdmTQMB()
{
    // Each dataset still registered gets Tag 0, so a later ReleaseDataSet on it returns at once
    // and does not look up freed state.
    for (int i = 0; i < m_providerStates.Count(); ++i) {
        if (TClientDataSet* dataSet = m_providerStates.GetItem(i)->DataSet())
            dataSet->setTag(0);
    }
    m_providerStates.Clear();
    m_lookupDataSets.Clear();
    m_calcHandlers.Clear();
}

// ---- connection -----------------------------------------------------------------------------

void TdmTQMB::SetConnected(bool connected)
{
    // The flag is set even when disconnecting. After an explicit SetConnected(false),
    // EnsureConnected therefore does not reconnect; only another SetConnected(true) does.
    m_connectRequested = true;
    m_active->setConnected(connected);
}

void TdmTQMB::EnsureConnected()
{
    if (!m_connectRequested)
        SetConnected(true);
}

QCborValue TdmTQMB::Call(const QString& op, const QCborArray& args)
{
    // Connects lazily: the first call opens the connection, and later calls go straight through.
    EnsureConnected();
    return m_active->Call(op, args);
}

QCborValue TdmTQMB::ExecuteProcedure(const QString& procedure, const QCborValue& data, const QCborValue& lines)
{
    return Call(u"ExecuteProcedure"_s, {procedure, data, lines});
}

// ---- request context and parameter lines ----------------------------------------------------

QCborArray TdmTQMB::NewContext() const
{
    return TRequestContext::create();
}

// UserLogon passes false because no session ID exists yet. NotifyRemoteUserActive passes true and
// sends the ID that UserLogon stored.
QCborArray TdmTQMB::UserContext(bool withSession) const
{
    QCborArray context = NewContext();
    context[TRequestContext::UserId] = m_userId;
    context[TRequestContext::Alias] = m_alias;
    context[TRequestContext::ComputerName] = m_computerName;
    context[TRequestContext::Blank] = QString();
    context[TRequestContext::Version] = 2;
    context[TRequestContext::SystemName] = m_systemName;
    context[TRequestContext::ParamLines] = QString();
    if (withSession)
        context[TRequestContext::SessionId] = m_sessionId;
    return context;
}

QStringList TdmTQMB::AliasLines() const
{
    return TParamLines::aliasLines(m_alias);
}

QCborArray TdmTQMB::LinesToArray(const QStringList& lines)
{
    // An empty list becomes a one-element array holding CBOR null, not an empty array.
    if (lines.isEmpty())
        return QCborArray{QCborValue(QCborValue::Null)};
    return QCborArray::fromStringList(lines);
}

bool TdmTQMB::UsesNamedAlias() const
{
    const QString alias = m_alias.trimmed();
    // "  Default " trims to "Default" and matches case-insensitively, so it gives false; an empty
    // alias also gives false.
    return !alias.isEmpty() && alias.compare(u"default"_s, Qt::CaseInsensitive) != 0;
}

QStringList TdmTQMB::ProviderLines(const QString& options) const
{
    const QStringList lines = AliasLines();
    if (options.trimmed().isEmpty())
        return lines;
    // The blank line separates alias lines from options. Alias lines ["A","B"] with options
    // "[General]\r\nX=1\r\n" give ["A","B","","[General]","X=1"]; splitLines drops the final empty
    // line.
    return splitLines(lines.join(u"\r\n"_s) + u"\r\n"_s + u"\r\n"_s + options);
}

QString TdmTQMB::BuildProviderOptions(bool useKeyFieldsOnUpdate, const QString& text)
{
    // With no text, the result is "[General]\r\nUseKeyFieldsOnUpdate=1" or "...=0", with no
    // trailing break. Otherwise the text is parsed as INI, only that key is overwritten, and the
    // result ends in CRLF.
    if (text.trimmed().isEmpty())
        return u"[General]\r\nUseKeyFieldsOnUpdate=%1"_s.arg(useKeyFieldsOnUpdate ? 1 : 0);
    TMemIniFile ini;
    ini.SetText(text);
    ini.WriteBool(u"General"_s, u"UseKeyFieldsOnUpdate"_s, useKeyFieldsOnUpdate);
    return ini.GetStrings().join(u"\r\n"_s) + u"\r\n"_s;
}

// ---- start-up checks ------------------------------------------------------------------------

QString TdmTQMB::ReadSystemSettingValue(const QString& systemName, const QString& settingName)
{
    // The names travel as parameters, never inside the statement.
    TClientDataSet* dataSet = NewProviderDataSet(QString(), u"SysUtils_ReadSystemSettingValue"_s,
                                                 u"Select SettingValue from SysSystemSettings where SystemName = "
                                                 ":SystemName and SettingName = :SettingName"_s,
                                                 kSystemConnection);
    // The guard frees the dataset on both the normal return and an exception from Open.
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet, true); });
    dataSet->Params().CreateParam(ftString, u"SystemName"_s).setAsString(systemName);
    dataSet->Params().CreateParam(ftString, u"SettingName"_s).setAsString(settingName);
    dataSet->Open();
    // A missing row and a row with an empty value both give an empty string, so callers cannot
    // tell them apart.
    if (dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return QString();
    return dataSet->Fields().first()->AsString();
}

int TdmTQMB::ReadPollInterval()
{
    try {
        bool ok = false;
        // Any text that parses as an int is used as it stands. Empty or non-numeric text falls
        // back to kDefaultPollInterval.
        const int interval = ReadSystemSettingValue(u"ALL"_s, u"REMOTESTATUS_POLLINTERVAL"_s).trimmed().toInt(&ok);
        return ok ? interval : kDefaultPollInterval;
    } catch (const std::exception& error) {
        LogException(this, error);
        return kDefaultPollInterval;
    }
}

void TdmTQMB::CheckVersion()
{
    TClientDataSet* dataSet = NewProviderDataSet(u"#"_s, u"RIDIDUVA_ODS_VERSION"_s,
                                                 u"select settingvalue from syssystemsettings where "
                                                 "systemname=:systemname and settingname=:settingname"_s,
                                                 kSystemConnection);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet, true); });
    dataSet->Params().CreateParam(ftString, u"systemname"_s).setAsString(u"RIDIDUVA"_s);
    dataSet->Params().CreateParam(ftString, u"settingname"_s).setAsString(u"RIDIDUVA_ODS_VERSION"_s);
    dataSet->Open();
    // Only the row's presence is checked; its value is not compared with anything.
    if (!dataSet->IsEmpty())
        return;
    TDialogs::Instance().ShowWarning(kVersionMessage);
    // StartupFailed is set before the throw, so it is already 1 when the exception reaches the
    // caller.
    StartupFailed = 1;
    throw EVersionConflict(kVersionMessage);
}

bool TdmTQMB::Check_RemoteSystemStatus()
{
    // The column comment is qualified: the server reads a bare COMMENT as a statement word.
    TClientDataSet* dataSet = NewProviderDataSet(u"#"_s, u"RIDIDUVA_SYSCONTROL"_s,
                                                 u"select id, status, syscontrol.comment from syscontrol where "
                                                 "systemname=:systemname"_s,
                                                 kSystemConnection);
    const auto release = qScopeGuard([this, dataSet] { FreeDataSet(dataSet, true); });
    // An empty system name asks for the "ALL" row.
    dataSet->Params().CreateParam(ftString, u"systemname"_s)
        .setAsString(m_systemName.isEmpty() ? u"ALL"_s : m_systemName);
    dataSet->Open();
    // With no status row, the status is empty. That differs from "OFFLINE", so the check returns
    // true.
    m_systemStatus = dataSet->IsEmpty() ? QString() : dataSet->FieldByName(u"status"_s)->AsString();
    // The comparison ignores case, so "offline" also gives false.
    return m_systemStatus.compare(u"OFFLINE"_s, Qt::CaseInsensitive) != 0;
}

// ---- server calls ---------------------------------------------------------------------------

double TdmTQMB::GetServerDate(bool useServer)
{
    // The local date is used without any server round trip.
    if (!useServer)
        return TDaySerial::fromDate(QDate::currentDate());
    if (!m_isInterBaseHost)
        return GenerateUniqueID(u"GetServerDate"_s, 1).toDouble();
    try {
        // floor keeps the whole days: a serial of 45000.75 gives 45000.
        return std::floor(ExecuteProcedure(u"ServerTime"_s, QCborValue(QCborValue::Null),
                                           QCborValue(QCborValue::Null)).toDouble());
    } catch (const std::exception& error) {
        LogException(this, error);
        return -1;
    }
}

double TdmTQMB::GetServerTime(bool useServer)
{
    if (!useServer)
        return TDaySerial::fromTime(QTime::currentTime());
    if (!m_isInterBaseHost)
        return GenerateUniqueID(u"GetServerTime"_s, 1).toDouble();
    try {
        const double serial =
            ExecuteProcedure(u"ServerTime"_s, QCborValue(QCborValue::Null), QCborValue(QCborValue::Null)).toDouble();
        // Only the fraction is kept: 45000.75 gives 0.75.
        return serial - std::floor(serial);
    } catch (const std::exception& error) {
        LogException(this, error);
        return -1;
    }
}

QVariant TdmTQMB::GenerateUniqueID(const QString& generatorName, int increment)
{
    // The default alias sends the two arguments directly. A named alias instead sends alias lines
    // plus "[Parameters]", "GeneratorName=X" and "Increment=1" for generator X and increment 1.
    if (!UsesNamedAlias())
        return toVariant(Call(u"GenerateUniqueID"_s, {generatorName, increment}));
    const QStringList lines = AliasLines()
        << u"[Parameters]"_s << u"%1=%2"_s.arg(u"GeneratorName"_s, generatorName)
        << u"%1=%2"_s.arg(u"Increment"_s).arg(increment);
    return toVariant(ExecuteProcedure(u"GenerateUniqueID"_s, QCborValue(QCborValue::Null), LinesToArray(lines)));
}

bool TdmTQMB::ExecuteSQL(const QString& connectionName, const QString& statement)
{
    try {
        if (!UsesNamedAlias()) {
            Call(u"ExecuteSQL"_s, {connectionName, statement});
        } else {
            const QStringList lines = AliasLines() << u"[Parameters]"_s
                                                   << u"%1=%2"_s.arg(u"ConnectionName"_s, connectionName);
            // With a named alias, the statement travels as the data argument, and only the
            // connection name goes into the lines.
            ExecuteProcedure(u"ExecuteSQL"_s, statement, LinesToArray(lines));
        }
        return true;
    } catch (const std::exception& error) {
        // Any failure, from connecting or from the statement, is shown as an information dialog
        // and turned into false; nothing is rethrown.
        TDialogs::Instance().MessageDlg(TDialogKind::Information, ELvxError::MessageOf(error), TDialogButton::Ok);
        return false;
    }
}

QVariant TdmTQMB::GetRelationID(const QString& relationName)
{
    return toVariant(Call(u"GetRelationID"_s, {relationName}));
}

void TdmTQMB::UserLogon()
{
    // With remote logon disabled, no session ID is stored and the keep-alive timer keeps its first
    // interval.
    if (m_disableRemoteLogon)
        return;
    m_sessionId = ExecuteProcedure(u"UserLogon"_s, UserContext(false), QCborValue(QCborValue::Null)).toString();
    // The interval is in milliseconds, so this is kKeepAliveSeconds times 1000. start() also
    // restarts a timer that is already running.
    m_keepAliveTimer->setInterval(kKeepAliveSeconds * 1000);
    m_keepAliveTimer->start();
}

void TdmTQMB::NotifyRemoteUserActive()
{
    // The timer is stopped for the call and restarted by the guard even when the call throws. The
    // next tick then comes a full interval after this call ends.
    m_keepAliveTimer->stop();
    const auto restart = qScopeGuard([this] { m_keepAliveTimer->start(); });
    ExecuteProcedure(u"RemoteUserActive"_s, UserContext(true), QCborValue(QCborValue::Null));
}

void TdmTQMB::KeepAliveTimeout()
{
    try {
        NotifyRemoteUserActive();
    } catch (const std::exception& error) {
        // A failure here is passed to HandleException, so it does not leave the timer slot as an
        // exception.
        HandleException(this, error);
    }
}

// ---- providers ------------------------------------------------------------------------------

QString TdmTQMB::RequestProvider(TClientDataSet* dataSet, const QString& keyFields, const QString& baseName,
                                 const QString& statement, const QString& connectionName, const QString& options)
{
    // Any earlier state of the same dataset is freed first, so each dataset has at most one entry.
    if (TRelationInfoItem* old = m_providerStates.FindByDataSet(dataSet))
        m_providerStates.Free(old);
    TRelationInfoItem* item = m_providerStates.Add(baseName, dataSet);
    TClientDatasetEvents::Hook(dataSet, m_events);
    // The Tag is the link that ReleaseDataSet uses to find this state again.
    dataSet->setTag(item->Id());

    QCborArray& context = item->Context();
    context = NewContext();
    context[TRequestContext::Connection] = connectionName;
    context[TRequestContext::BaseName] = baseName;
    context[TRequestContext::Alias] = m_alias;
    if (!keyFields.isEmpty())
        context[TRequestContext::KeyFields] = keyFields;
    context[TRequestContext::Version] = 2;
    context[TRequestContext::Statement] = statement;
    EnsureConnected();
    const QCborArray lines = LinesToArray(ProviderLines(options));
    context[TRequestContext::ParamLines] = lines;

    // The server keeps no provider: the request only validates what the dataset's first
    // operation sends again in its context, so it travels with that operation.
    item->PendingRequest() = TRequest{u"RequestProvider"_s, {baseName, statement, connectionName, lines, context}};
    // An empty base name still gives a provider name, "Provider".
    return baseName.isEmpty() ? u"Provider"_s : baseName;
}

void TdmTQMB::ReleaseDataSet(TClientDataSet* dataSet)
{
    // A Tag below 1 means the dataset was never registered or was already released, so a second
    // call does nothing.
    if (!dataSet || dataSet->Tag() < 1)
        return;
    TRelationInfoItem* item = m_providerStates.FindById(dataSet->Tag());
    // The state is freed only while it still belongs to this dataset; the Tag is cleared either
    // way.
    if (item && item->DataSet() == dataSet)
        m_providerStates.Free(item);
    dataSet->setTag(0);
}

void TdmTQMB::FreeDataSet(TClientDataSet* dataSet, bool freeIt)
{
    ReleaseDataSet(dataSet);
    if (freeIt)
        delete dataSet;
}

TClientDataSet* TdmTQMB::NewProviderDataSet(const QString& keyFields, const QString& baseName,
                                            const QString& statement, const QString& connectionName)
{
    // The module is the parent. If binding or the provider request throws, the half-built dataset
    // is freed and the exception rethrown.
    auto* dataSet = new TClientDataSet(this);
    try {
        dataSet->setRemoteServer(m_active);
        dataSet->setProviderName(RequestProvider(dataSet, keyFields, baseName, statement, connectionName, QString()));
    } catch (...) {
        FreeDataSet(dataSet, true);
        throw;
    }
    return dataSet;
}

// ---- extra fields ---------------------------------------------------------------------------

void TdmTQMB::NameField(TField* field, TClientDataSet* dataSet, int index) const
{
    // The name is the dataset's objectName followed by the field name, as in "cdsOrders" plus
    // "Total" giving "cdsOrdersTotal". When both are empty, the name is "field" plus the index,
    // for example "field3".
    const QString name = dataSet->objectName() + field->FieldName();
    field->setObjectName(name.isEmpty() ? u"field%1"_s.arg(index) : name);
}

void TdmTQMB::MakeFieldsPersistent(TClientDataSet* dataSet) const
{
    const QList<TField*> fields = dataSet->Fields();
    for (int i = 0; i < fields.size(); ++i) {
        // Only fields still without a name get one, taken from their position, before they are
        // made persistent.
        if (fields[i]->objectName().isEmpty())
            NameField(fields[i], dataSet, i);
    }
    dataSet->CreatePersistentFields();
}

void TdmTQMB::CreateFieldsForDefs(TClientDataSet* dataSet) const
{
    const TFieldDefs& defs = dataSet->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        // Fields that already exist are kept, and types the factory cannot build are skipped.
        if (dataSet->FindField(defs[i].name))
            continue;
        TField* field = TFieldFactory::create(defs[i].type, dataSet);
        if (!field)
            continue;
        field->setFieldName(defs[i].name);
        field->setSize(defs[i].size);
        field->setRequired(defs[i].flags & TFieldDesc::Required);
        // FieldCount is taken before the field is attached, so the index is the new field's
        // position.
        NameField(field, dataSet, dataSet->FieldCount());
        field->setDataSet(dataSet);
    }
}

void TdmTQMB::LoadVirtualFields(TClientDataSet* dataSet, const QString& relationName, const QString& dataConnection,
                                bool openAfter, const QString& metaConnection)
{
    // The dataset is opened so its fields exist and can be made persistent. It is then closed, and
    // its defs and aggregates are removed before the metadata is read.
    if (!dataSet->Active())
        dataSet->Open();
    MakeFieldsPersistent(dataSet);
    dataSet->Close();
    dataSet->FieldDefs().Clear();
    const QList<TAggregateField*> aggregates = dataSet->AggFields();
    qDeleteAll(aggregates);

    // The relation name travels as a parameter, never inside the statement.
    TClientDataSet* meta = NewProviderDataSet(QString(), u"UTILS_GETVIRTUALFIELDS"_s,
                                              u"select * from sysrelationfields where RelationName = :RelationName "
                                              "and FieldKind in ('fkCalculated', 'fkLookup', 'fkInternalCalc', "
                                              "'fkAggregate') order by FieldKind"_s,
                                              metaConnection);
    const auto release = qScopeGuard([this, meta] { FreeDataSet(meta, true); });
    meta->Params().CreateParam(ftString, u"RelationName"_s).setAsString(relationName);
    meta->Open();
    TFieldKind kind = fkData;
    // The handler is shared by all rows. The first calculated row with details registers it, and
    // every later row adds its mask to the same one.
    TCalcEventHandler* handler = nullptr;
    for (meta->First(); !meta->Eof(); meta->Next()) {
        fieldKindFromName(meta->FieldByName(u"FieldKind"_s)->AsString(), &kind);
        AddVirtualField(dataSet, meta, kind, dataConnection, handler);
    }
    // Without openAfter, the dataset is left closed.
    if (openAfter)
        dataSet->Open();
}

void TdmTQMB::AddVirtualField(TClientDataSet* dataSet, TClientDataSet* meta, TFieldKind kind,
                              const QString& dataConnection, TCalcEventHandler*& handler)
{
    const QString name = meta->FieldByName(u"FieldName"_s)->AsString();
    const QString label = meta->FieldByName(u"DisplayLabel"_s)->AsString();
    const QString details = meta->FieldByName(u"CalcFieldDetails"_s)->AsString();
    TField* field = dataSet->FindField(name);
    // A calculated field that already exists is not rebuilt, but its mask is still set from
    // CalcFieldDetails.
    if (kind == fkCalculated || kind == fkInternalCalc) {
        if (!field) {
            const TFieldType type = fieldTypeFromName(meta->FieldByName(u"FieldType"_s)->AsString());
            field = TFieldFactory::create(type, dataSet);
            if (!field)
                return;
            field->setFieldName(name);
            field->setDisplayLabel(label);
            // The size is set only for types that take one, as decided by takesSize.
            if (TFieldFactory::takesSize(type))
                field->setSize(meta->FieldByName(u"FieldSize"_s)->AsInteger());
            field->setFieldKind(kind);
            NameField(field, dataSet, dataSet->FieldCount());
            field->setDataSet(dataSet);
        }
        if (!meta->FieldByName(u"CalcFieldDetails"_s)->IsNull()) {
            if (!handler)
                handler = m_calcHandlers.Register(dataSet, meta->FieldByName(u"RelationID"_s)->Value());
            handler->SetMask(name, details);
        }
    } else if (kind == fkLookup && !field) {
        // The lookup dataset comes from the cache when one with this name exists.
        TClientDataSet* lookup = GetLookupDataSet(meta->FieldByName(u"LookupRelationName"_s)->AsString(),
                                                  dataConnection, kLookupPacketRecords, true);
        const TFieldType type = fieldTypeFromNumber(meta->FieldByName(u"FieldTypeValue"_s)->AsInteger());
        field = TFieldFactory::create(type, dataSet);
        if (!field)
            return;
        field->setFieldName(name);
        field->setFieldKind(fkLookup);
        field->setKeyFields(meta->FieldByName(u"KeyFields"_s)->AsString());
        field->setLookupDataSet(lookup);
        field->setLookupResultField(meta->FieldByName(u"LookUpResultField"_s)->AsString());
        field->setLookupKeyFields(meta->FieldByName(u"LookupKeyFields"_s)->AsString());
        if (TFieldFactory::takesSize(type))
            field->setSize(meta->FieldByName(u"FieldSize"_s)->AsInteger());
        field->setDisplayLabel(label);
        NameField(field, dataSet, dataSet->FieldCount());
        field->setDataSet(dataSet);
    } else if (kind == fkAggregate && !field) {
        auto* aggregate = new TAggregateField(dataSet);
        aggregate->setFieldName(name);
        aggregate->setDisplayLabel(label);
        // The aggregate expression is read from the CalcFieldDetails column.
        aggregate->setExpression(details);
        NameField(aggregate, dataSet, dataSet->FieldCount());
        aggregate->setDataSet(dataSet);
        aggregate->setActive(true);
    }
}

TClientDataSet* TdmTQMB::GetLookupDataSet(const QString& name, const QString& connectionName, int packetRecords,
                                          bool loadFields)
{
    // A cached dataset is returned as it is, whatever packetRecords and loadFields ask for.
    if (TRelationInfoItem* cached = m_lookupDataSets.FindByName(name))
        return cached->DataSet();
    TClientDataSet* dataSet = NewProviderDataSet(u"#"_s, name, QString(), connectionName);
    dataSet->setObjectName(name);
    dataSet->setPacketRecords(packetRecords);
    // The dataset is cached before its own virtual fields load. A lookup that leads back to this
    // relation through AddVirtualField then finds it instead of building it again.
    m_lookupDataSets.Add(name, dataSet);
    if (loadFields)
        LoadVirtualFields(dataSet, name, connectionName, true, kSystemConnection);
    else
        dataSet->Open();
    return dataSet;
}

TClientDataSet* TdmTQMB::LookupFromStatement(const QString& name, const QString& keyFields, const QString& statement,
                                             const QString& connectionName, int packetRecords)
{
    TClientDataSet* dataSet = NewProviderDataSet(keyFields, name, statement, connectionName);
    dataSet->setObjectName(name);
    dataSet->setPacketRecords(packetRecords);
    dataSet->Open();
    MakeFieldsPersistent(dataSet);
    // The name is not checked against the cache here; AddLookupField checks before calling.
    m_lookupDataSets.Add(name, dataSet);
    return dataSet;
}

TField* TdmTQMB::AddLookupField(TClientDataSet* dataSet, const QString& fieldName, const QString& keyFields,
                                const QString& lookupKeyFields, const QString& lookupResultField,
                                const QString& lookupDataSetName, const QString& statement,
                                const QString& connectionName, int packetRecords, TClientDataSet* lookupDataSet)
{
    const bool hasProvider = !dataSet->ProviderName().isEmpty();
    if (hasProvider) {
        // With a provider, the dataset is opened once so its fields can be made persistent. It is
        // then closed, because the new field is added to a closed dataset.
        if (!dataSet->Active())
            dataSet->Open();
        MakeFieldsPersistent(dataSet);
    }
    dataSet->Close();
    TClientDataSet* lookup = lookupDataSet;
    // A given lookupDataSet is used only when the statement is empty. Otherwise the cache is tried
    // first, and only then is a dataset built from the statement.
    if (!statement.isEmpty() || !lookup) {
        TRelationInfoItem* cached = m_lookupDataSets.FindByName(lookupDataSetName);
        lookup = cached ? cached->DataSet()
                        : LookupFromStatement(lookupDataSetName, lookupKeyFields, statement, connectionName,
                                              packetRecords);
    }
    // The field is always a string. Size and display width are copied from the result field when
    // the lookup dataset has it.
    TField* field = TFieldFactory::create(ftString, dataSet);
    field->setFieldName(fieldName);
    field->setFieldKind(fkLookup);
    field->setKeyFields(keyFields);
    field->setLookupDataSet(lookup);
    field->setLookupKeyFields(lookupKeyFields);
    field->setLookupResultField(lookupResultField);
    if (const TField* result = lookup->FindField(lookupResultField)) {
        field->setSize(result->Size());
        field->setDisplayWidth(result->DisplayWidth());
    }
    NameField(field, dataSet, dataSet->FieldCount());
    field->setDataSet(dataSet);
    // A dataset without a provider is recreated in memory instead of being opened.
    if (hasProvider)
        dataSet->Open();
    else
        dataSet->CreateDataSet();
    return field;
}

TField* TdmTQMB::AddCalculatedField(const QString& fieldName, TFieldType type, int size, TClientDataSet* dataSet,
                                    bool internal)
{
    dataSet->Close();
    // A field is created for each field def before the new field is added. The dataset stays
    // closed, and null is returned when the type cannot be created.
    CreateFieldsForDefs(dataSet);
    TField* field = TFieldFactory::create(type, dataSet);
    if (!field)
        return nullptr;
    field->setFieldName(fieldName);
    field->setFieldKind(internal ? fkInternalCalc : fkCalculated);
    field->setSize(size);
    NameField(field, dataSet, dataSet->FieldCount());
    field->setDataSet(dataSet);
    return field;
}

void TdmTQMB::UnregisterCalcHandler(TClientDataSet* dataSet)
{
    m_calcHandlers.Unregister(dataSet);
}

// ---- security -------------------------------------------------------------------------------

bool TdmTQMB::Login(const QString& application, const QString& userId, const QString& password, bool strict)
{
    // Each security method here passes straight through to m_security.
    return m_security->Login(application, userId, password, strict);
}

bool TdmTQMB::HasPermission(const QString& permissionCode)
{
    return m_security->HasPermission(permissionCode);
}

TClientDataSet* TdmTQMB::GetEffectivePermissions(QObject* owner)
{
    return m_security->GetEffectivePermissions(owner);
}

bool TdmTQMB::CanAdministerUsers()
{
    return m_security->CanAdministerUsers();
}

void TdmTQMB::RegisterPermission(const QString& application, const QString& permissionCode, const QString& userName,
                                 const QString& description, const QString& displayGroup, bool overwrite)
{
    m_security->RegisterPermission(application, permissionCode, userName, description, displayGroup, overwrite);
}
