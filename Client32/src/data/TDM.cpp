/*
 * Owns the application's named client datasets and the provider plumbing between them and the
 * remote connection (TdmTQMB). Construction creates each dataset with its data source and
 * reconcile handler, then checks the database version and loads settings; destruction saves the
 * settings when a session was logged in. A dataset is opened by PrepareDataSet, which binds a
 * provider for a statement, then AssignParams, then Open or Execute. Saves go through
 * Audit_ApplyUpdates, which applies the audit rows before the changes themselves. The remaining
 * helpers refresh, copy and free datasets.
 */
#include "TDM.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "Logging.h"
#include "StartupState.h"
#include "TAuditEntry.h"
#include "ShowUpdateErrorDialog.h"
#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TDaySerial.h"
#include "TDialogs.h"
#include "TField.h"
#include "TGlobals.h"
#include "TMemIniFile.h"
#include "TReconcileError.h"
#include "TRemoteConnection.h"
#include "TdmTQMB.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// The one generator that supplies both the audit incident number and each audit row's key.
const QString kAuditGenerator = u"LVX_AUDIT_G_NEW_REC"_s;
// Provider names get a zero-padded 7-digit counter suffix. The counter wraps at 10,000,000, so the
// suffix never grows past 7 digits.
constexpr int kSuffixLength = 7;
constexpr quint32 kSuffixRange = 10'000'000;

// Pairs an object name with the pointer-to-member that stores the dataset, so CreateDataSets can
// fill every member in one loop.
struct TNamedDataSet {
    const char* name;
    TClientDataSet* TDM::* member;
};

// The named datasets of the module, in the order the screens know them.
const TNamedDataSet kDataSets[] = {
    {"cDS_Emp_list", &TDM::cDS_Emp_list},
    {"cDS_Emp_List_GR_DEP", &TDM::cDS_Emp_List_GR_DEP},
    {"cDS_Emp_Details", &TDM::cDS_Emp_Details},
    {"cDS_Address_detail", &TDM::cDS_Address_detail},
    {"cDS_EMPLOC_List", &TDM::cDS_EMPLOC_List},
    {"cDS_EMPWG_List", &TDM::cDS_EMPWG_List},
    {"cDS_WORKGRP_List", &TDM::cDS_WORKGRP_List},
    {"cDS_Brief_Emp_Details", &TDM::cDS_Brief_Emp_Details},
    {"cDS_Brief_Emp_Details_View", &TDM::cDS_Brief_Emp_Details_View},
    {"cDS_Employee_FullName", &TDM::cDS_Employee_FullName},
    {"cDS_TRANSACT", &TDM::cDS_TRANSACT},
    {"cDS_TRANSACT_List", &TDM::cDS_TRANSACT_List},
    {"cDS_TRANSCOD", &TDM::cDS_TRANSCOD},
    {"cDS_TRANS_STATUS", &TDM::cDS_TRANS_STATUS},
    {"cDS_PERIOD", &TDM::cDS_PERIOD},
    {"cDS_Years", &TDM::cDS_Years},
    {"cDS_Grades_List", &TDM::cDS_Grades_List},
    {"cDS_Grades_List_Names", &TDM::cDS_Grades_List_Names},
    {"cDS_Grades_Detail", &TDM::cDS_Grades_Detail},
    {"cDS_ServiceYears", &TDM::cDS_ServiceYears},
    {"cDS_ACCRUE_Unit", &TDM::cDS_ACCRUE_Unit},
    {"cDS_Entitlement_List", &TDM::cDS_Entitlement_List},
    {"cDS_Entitlement_Detail", &TDM::cDS_Entitlement_Detail},
    {"cDS_Closed_Year_Detail", &TDM::cDS_Closed_Year_Detail},
    {"cDS_SCHEMES_list", &TDM::cDS_SCHEMES_list},
    {"cDS_SCHEMEDT_list", &TDM::cDS_SCHEMEDT_list},
    {"cDS_DAY_List", &TDM::cDS_DAY_List},
    {"cDS_Location_List", &TDM::cDS_Location_List},
    {"cDS_LOC_SPEC", &TDM::cDS_LOC_SPEC},
    {"cDS_Department_List", &TDM::cDS_Department_List},
    {"cDS_Job_List", &TDM::cDS_Job_List},
    {"cDS_JOBCODE_List", &TDM::cDS_JOBCODE_List},
    {"cDS_STATUS_List", &TDM::cDS_STATUS_List},
    {"cDS_Sex_List", &TDM::cDS_Sex_List},
    {"cDS_Marital_List", &TDM::cDS_Marital_List},
    {"cDS_Titles_List", &TDM::cDS_Titles_List},
    {"cDS_ADDR_TYPE_List", &TDM::cDS_ADDR_TYPE_List},
    {"cDS_SecGroup", &TDM::cDS_SecGroup},
    {"cDS_SecUsers_List", &TDM::cDS_SecUsers_List},
    {"cDS_Group", &TDM::cDS_Group},
    {"cDS_tqGroups", &TDM::cDS_tqGroups},
    {"cDS_User", &TDM::cDS_User},
    {"cDS_USERS_ACCESS_Detail", &TDM::cDS_USERS_ACCESS_Detail},
    {"cDS_uSERS_ACCESS_List", &TDM::cDS_uSERS_ACCESS_List},
    {"cDS_Consultant_Users_List", &TDM::cDS_Consultant_Users_List},
    {"cDS_employees_by_Con", &TDM::cDS_employees_by_Con},
    {"cDS_Audit", &TDM::cDS_Audit},
    {"cDS_EMAIL_FORMAT", &TDM::cDS_EMAIL_FORMAT},
    {"cDS_EMFIELD", &TDM::cDS_EMFIELD},
    {"cDS_Approve_Req_ABS_List", &TDM::cDS_Approve_Req_ABS_List},
    {"cDS_Approve_list", &TDM::cDS_Approve_list},
    {"cDS_Approve_TS_Detail", &TDM::cDS_Approve_TS_Detail},
    {"cDS_Approve_Expense_Detail", &TDM::cDS_Approve_Expense_Detail},
    {"cDS_Review_List", &TDM::cDS_Review_List},
    {"cDS_ClockIn_Detail", &TDM::cDS_ClockIn_Detail},
    {"cDS_ClockIn_History", &TDM::cDS_ClockIn_History},
    {"cDS_OverTime", &TDM::cDS_OverTime},
    {"cDS_EXP_TYPE_List", &TDM::cDS_EXP_TYPE_List},
    {"cDS_EXP_TYPE_DETAILS", &TDM::cDS_EXP_TYPE_DETAILS},
    {"cDS_Exp_FREQ_List", &TDM::cDS_Exp_FREQ_List},
    {"cDS_SEC_ITEMS_U", &TDM::cDS_SEC_ITEMS_U},
    {"cDS_SEC_Items_G", &TDM::cDS_SEC_Items_G},
    {"cDS_FREQ_ITEMS_U", &TDM::cDS_FREQ_ITEMS_U},
    {"cDS_FREQ_ITEMS_G", &TDM::cDS_FREQ_ITEMS_G},
    {"cDS_Report", &TDM::cDS_Report},
    {"cDS_Qry_Update", &TDM::cDS_Qry_Update},
    {"cDS_Query", &TDM::cDS_Query},
};

QString OperationText(const QString& operation)
{
    return u' ' + operation + u' ';
}

// %1 is the table and %2 the ISGROUP letter, both filled from constants. The type code stays a
// :TYPE_CODE parameter that PrepareFixedProviders declares.
QString SecItemsStatement(const char* table, const char* group)
{
    return u"select %1.SECITEM_CODE, %1.FREQ_CODE,%1.ISGROUP,  %1.TYPE_CODE,%1.ITEM_ID FROM   %1,LVX_EXP_TYPE "
           "where  %1.ISGROUP='%2' AND    %1.TYPE_CODE=LVX_EXP_TYPE.TYPE_CODE AND    "
           "LVX_EXP_TYPE.TYPE_CODE=:TYPE_CODE"_s.arg(QLatin1StringView(table), QLatin1StringView(group));
}

QString FreqItemsStatement(const char* group)
{
    return u"select LVX_FREQ_ITEMS.FREQITEM_CODE, LVX_FREQ_ITEMS.FREQ_CODE,LVX_FREQ_ITEMS.ISGROUP,  "
           "LVX_FREQ_ITEMS.TYPE_CODE,LVX_FREQ_ITEMS.ITEM_ID FROM   LVX_FREQ_ITEMS,LVX_EXP_TYPE where  "
           "LVX_FREQ_ITEMS.ISGROUP='%1' AND    LVX_FREQ_ITEMS.TYPE_CODE=LVX_EXP_TYPE.TYPE_CODE AND    "
           "LVX_EXP_TYPE.TYPE_CODE=:TYPE_CODE"_s.arg(QLatin1StringView(group));
}

}

// ---- creation and destruction ---------------------------------------------------------------

TDM::TDM(TdmTQMB* connection, QObject* parent)
    : QObject(parent)
    , m_tqmb(connection)
{
    // The datasets must exist before DataModuleCreate, because its startup steps prepare providers
    // on the cDS_ members.
    setObjectName(u"DM"_s);
    CreateDataSets();
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
}

void TDM::CreateDataSets()
{
    // Each dataset and its data source are QObject children of this module, so they are deleted
    // with it.
    for (const TNamedDataSet& entry : kDataSets) {
        auto* dataSet = new TClientDataSet(this);
        dataSet->setObjectName(QLatin1StringView(entry.name));
        dataSet->OnReconcileError = [this](TClientDataSet* ds, TReconcileError& error) {
            return ClientDataSetReconcileError(ds, error);
        };
        // Stores the new dataset in the member named by the table entry.
        this->*entry.member = dataSet;
        auto* source = new TDataSource(this);
        // The source must carry DataSourceName's result, because DataSourceOf finds it by that
        // name among the direct children.
        source->setObjectName(DataSourceName(dataSet->objectName()));
        source->setDataSet(dataSet);
    }
}

QString TDM::DataSourceName(const QString& dataSetName)
{
    // The employee list's source was named before the convention settled.
    if (dataSetName == u"cDS_Emp_list")
        return u"dsEmp_List"_s;
    // Drops the four-character cDS_ prefix, so cDS_Years gets dsYears.
    return u"ds"_s + dataSetName.mid(int(qstrlen("cDS_")));
}

TDataSource* TDM::DataSourceOf(const TClientDataSet* dataSet) const
{
    return findChild<TDataSource*>(DataSourceName(dataSet->objectName()), Qt::FindDirectChildrenOnly);
}

void TDM::DataModuleCreate()
{
    // Once startup has failed, this does nothing. Otherwise an exception from any step is reported
    // here rather than thrown out of the constructor.
    if (StartupFailed)
        return;
    try {
        CreationSteps();
    } catch (const std::exception& error) {
        ReportStartupProblem(error);
    }
}

void TDM::CreationSteps()
{
    // The check runs before m_ready is set, so a wrong version leaves the module not ready and
    // DataModuleDestroy saves nothing.
    if (Get_Default_Setup_Value(u"DBVERSION"_s) != QLatin1StringView(kDatabaseVersion))
        throw ELvxError(u"10005000|Database version is invalid. Please contact Velmo-software"_s);
    m_ready = true;
    // Settings are read only when the file exists; otherwise m_ini stays empty, and saving on
    // destroy is skipped.
    if (const TGlobals* globals = TGlobals::Instance(); globals && QFileInfo::exists(globals->SettingsFileName()))
        m_ini = std::make_unique<TMemIniFile>(globals->SettingsFileName());
    m_defaultYear = Get_Default_Year();
    Get_Round_ABS();
    Get_Year_Active(false, true);
    const double today = DateFunctions::WholeDay(Get_DatabaseDateTime());
    // The current week runs from the Monday of the server's date to that Monday plus 6.
    setWeek(DateFunctions::MondayOfWeek(today), DateFunctions::MondayOfWeek(today) + 6);
    PrepareFixedProviders();
}

void TDM::PrepareFixedProviders()
{
    // Each fixed-name provider gets an integer TYPE_CODE parameter. It is created after
    // PrepareDataSet, which clears the params.
    const auto prepare = [this](TClientDataSet* dataSet, const char* baseName, const char* keyField,
                                const QString& statement) {
        PrepareDataSet(dataSet, {.statement = statement, .baseName = QLatin1StringView(baseName),
                                 .keyFields = QLatin1StringView(keyField), .fixedName = true});
        dataSet->Params().CreateParam(ftInteger, u"TYPE_CODE"_s);
    };
    prepare(cDS_SEC_ITEMS_U, "cDS_SEC_ITEMS_U", "SECITEM_CODE", SecItemsStatement("LVX_SEC_ITEMS", "F"));
    prepare(cDS_SEC_Items_G, "cDS_SEC_ITEMS_G", "SECITEM_CODE", SecItemsStatement("LVX_SEC_ITEMS", "T"));
    prepare(cDS_FREQ_ITEMS_U, "cDS_Freq_Items_U", "FREQITEM_CODE", FreqItemsStatement("F"));
    prepare(cDS_FREQ_ITEMS_G, "cDS_Freq_Items_G", "FREQITEM_CODE", FreqItemsStatement("T"));
    // The employee details provider has no statement, so it keeps its base name, and it fetches
    // one record per packet.
    PrepareDataSet(cDS_Emp_Details, {.baseName = u"rel_EMP_Details"_s, .keyFields = u"EMP_HID"_s, .packetRecords = 1});
}

void TDM::ReportStartupProblem(const std::exception& error)
{
    // Setting StartupFailed makes later DataModuleCreate calls do nothing and DataModuleDestroy
    // skip saving.
    StartupFailed = 1;
    HandleException(this, error);
    const TGlobals* globals = TGlobals::Instance();
    const QString logPath = globals ? globals->ExceptionFile() : QString();
    TDialogs::Instance().MessageDlg(TDialogKind::Confirmation,
                                    u"LVX detected a problem.\n"_s + ELvxError::MessageOf(error)
                                        + u"\n\n(for additional information see "_s + logPath + u')',
                                    TDialogButton::Ok);
}

void TDM::DataModuleDestroy()
{
    LogDebug(this, u" TDM.DBFDataModuleDestroy - start"_s, QString());
    // Saving needs a successful startup, a loaded settings file and a logged-in session. A failure
    // here is logged, not thrown, because this runs from the destructor.
    if (!StartupFailed && m_ready && m_ini && !m_sessionLogin.isEmpty()) {
        try {
            if (TGlobals* globals = TGlobals::Instance())
                globals->SaveSettings(m_ini.get());
            const TGlobals* globals = TGlobals::Instance();
            Save_User_Settings(m_sessionLogin, u"tqLVX.ini"_s, DatabaseConnectionName(),
                               globals ? globals->ApplicationName() : u"LVX"_s);
        } catch (const std::exception& error) {
            LogException(this, error);
        }
    }
    m_ini.reset();
    LogDebug(this, u" TDM.DBFDataModuleDestroy - end"_s, QString());
}

// ---- the open pattern -----------------------------------------------------------------------

QString TDM::DatabaseConnectionName()
{
    const TGlobals* globals = TGlobals::Instance();
    // Without the globals object the name comes from default settings.
    return globals ? globals->ConnectionName() : TGlobalSettings().ConnectionName;
}

QString TDM::MetadataConnectionName()
{
    const TGlobals* globals = TGlobals::Instance();
    return globals ? globals->MetaserverConnectionName() : TGlobalSettings().MetaserverConnectionName;
}

QVariant TDM::DateParam(double serial)
{
    return TDaySerial::toDateTime(serial);
}

QString TDM::UniqueProviderName(const QString& baseName)
{
    // A process-wide counter: unlike a clock reading it never repeats within a session.
    static std::atomic<quint32> counter{0};
    const quint32 value = counter.fetch_add(1) % kSuffixRange;
    // The counter starts at 0, so the thirteenth name for base "Q" is "Q0000012".
    return baseName + u"%1"_s.arg(value, kSuffixLength, 10, QLatin1Char('0'));
}

TtqStopWatch& TDM::SharedWatch()
{
    // Uses the global stop watch when the globals exist, and otherwise one created on first use
    // and owned by this module.
    if (TGlobals* globals = TGlobals::Instance())
        return globals->StopWatch();
    if (!m_ownWatch)
        m_ownWatch = std::make_unique<TtqStopWatch>();
    return *m_ownWatch;
}

void TDM::LogTiming(const QString& text, TtqStopWatch& watch)
{
    watch.Stop();
    LogDebug(this, text, watch.ElapsedText());
}

QString TDM::ConnectionFor(const TOpenDef& openDef) const
{
    return openDef.connection.isEmpty() ? DatabaseConnectionName() : openDef.connection;
}

void TDM::PrepareDataSet(TClientDataSet* dataSet, const TOpenDef& openDef)
{
    // Closes the dataset and drops the old params before binding a new provider, so nothing from
    // the previous statement lingers.
    dataSet->Close();
    dataSet->Params().Clear();
    dataSet->setRemoteServer(m_tqmb->ActiveConnection());
    const QString base = openDef.baseName.isEmpty() ? dataSet->objectName() : openDef.baseName;
    // A provider with no statement, or one marked fixedName, keeps its base name. Any other gets a
    // freshly numbered name, so two statements on one base never share a name.
    const QString name = openDef.statement.isEmpty() || openDef.fixedName ? base : UniqueProviderName(base);
    // Keyed-update options are built only on request; otherwise the options string is empty.
    const QString options = openDef.keyedUpdates ? TdmTQMB::BuildProviderOptions(true, QString()) : QString();
    // An empty key list is sent as "#".
    const QString keys = openDef.keyFields.isEmpty() ? u"#"_s : openDef.keyFields;
    dataSet->setProviderName(m_tqmb->RequestProvider(dataSet, keys, name, openDef.statement, ConnectionFor(openDef), options));
    dataSet->setPacketRecords(openDef.packetRecords);
}

void TDM::AssignParam(TParam& param, const QVariant& value)
{
    // Picks the parameter type from the variant's type: a qint64 becomes a large int and a QDate a
    // date. Any other type, strings included, is sent as a string, and a null value of such a type
    // clears the parameter.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        param.setAsInteger(value.toInt());
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        param.setAsLargeInt(value.toLongLong());
        break;
    case QMetaType::QDate:
        param.setAsDate(value.toDate());
        break;
    case QMetaType::QDateTime:
        param.setAsDateTime(value.toDateTime());
        break;
    case QMetaType::Double:
        param.setAsFloat(value.toDouble());
        break;
    case QMetaType::Bool:
        param.setAsBoolean(value.toBool());
        break;
    default:
        if (value.isNull())
            param.Clear();
        else
            param.setAsString(value.toString());
    }
}

void TDM::AssignParams(TClientDataSet* dataSet, const TParamValues& params)
{
    // With no values the params stay as PrepareDataSet left them and are not fetched.
    if (params.isEmpty())
        return;
    // Params are fetched from the provider first so that ParamByName finds each name.
    dataSet->FetchParams();
    for (const auto& [name, value] : params)
        AssignParam(dataSet->Params().ParamByName(name), value);
}

bool TDM::OpenDataSet(TClientDataSet* dataSet, const TOpenDef& openDef, const TParamValues& params)
{
    TtqStopWatch& watch = SharedWatch();
    watch.Start();
    PrepareDataSet(dataSet, openDef);
    AssignParams(dataSet, params);
    dataSet->Open();
    LogTiming(OperationText(openDef.operation), watch);
    // True only when the open returned at least one row.
    return !dataSet->IsEmpty();
}

void TDM::ExecuteDataSet(TClientDataSet* dataSet, const TOpenDef& openDef, const TParamValues& params)
{
    TtqStopWatch& watch = SharedWatch();
    watch.Start();
    PrepareDataSet(dataSet, openDef);
    AssignParams(dataSet, params);
    dataSet->Execute();
    LogTiming(OperationText(openDef.operation), watch);
}

TClientDataSet* TDM::NewTempDataSet(const QString& name)
{
    auto* dataSet = new TClientDataSet(this);
    dataSet->setObjectName(name);
    // Temp datasets get the same reconcile handler as the named ones but no data source.
    dataSet->OnReconcileError = [this](TClientDataSet* ds, TReconcileError& error) {
        return ClientDataSetReconcileError(ds, error);
    };
    return dataSet;
}

void TDM::TTempDeleter::operator()(TClientDataSet* dataSet) const
{
    tqmb->FreeDataSet(dataSet, true);
}

TDM::TTempDataSet TDM::OpenTemp(const TOpenDef& openDef, const TParamValues& params)
{
    // The owning pointer frees the dataset through the connection's FreeDataSet when the caller
    // drops it. The dataset is returned open even when it holds no rows.
    TTempDataSet dataSet(NewTempDataSet(openDef.baseName), TTempDeleter{m_tqmb});
    OpenDataSet(dataSet.get(), openDef, params);
    return dataSet;
}

// ---- keys, apply and audit ------------------------------------------------------------------

qint64 TDM::NewRecord(TClientDataSet* dataSet, const QString& keyField, const QString& generatorName)
{
    TtqStopWatch watch;
    watch.Start();
    if (!dataSet->Active())
        dataSet->Open();
    // A row is appended only when none is being inserted, so a second call puts a new key on the
    // same pending row.
    if (dataSet->State() != dsInsert)
        dataSet->Append();
    const QVariant id = m_tqmb->GenerateUniqueID(generatorName, 1);
    qint64 result = kMissing;
    // When the generator returns nothing, the key field is left unset and kMissing is returned.
    if (id.isValid() && !id.isNull()) {
        dataSet->FieldByName(keyField)->setValue(id);
        result = id.toLongLong();
    }
    LogTiming(u" NewRecord "_s + dataSet->objectName(), watch);
    return result;
}

int TDM::Audit_ApplyUpdates(TClientDataSet* dataSet, int maxErrors, const QString& description)
{
    // Posts any pending edit first, so it counts in ChangeCount and in the delta.
    dataSet->CheckBrowseMode();
    // With nothing to apply, no generator values are used and 0 is returned.
    if (dataSet->ChangeCount() == 0)
        return 0;
    TtqStopWatch watch;
    watch.Start();
    const QList<TAuditEntry> entries = TAuditEntry::FromDelta(*dataSet, description);
    // The incident number and every row's key in one block of the generator: one round trip.
    const qint64 last = m_tqmb->GenerateUniqueID(kAuditGenerator, int(entries.size()) + 1).toLongLong();
    // If the generator returns 104 for 3 entries, the incident is 101 and the rows get keys 102,
    // 103 and 104.
    const qint64 incident = last - entries.size();
    // One server time is read for all rows, so every row of an incident shares ADATE and ATIME.
    const double serverNow = Get_DatabaseDateTime();
    if (!cDS_Audit->Active())
        OpenAudit();
    qint64 key = incident;
    for (const TAuditEntry& entry : entries)
        AppendAuditRow(entry, ++key, incident, dataSet->objectName(), serverNow);
    // The trail goes first: a change the server refuses still leaves its audit rows.
    cDS_Audit->ApplyUpdates(0);
    // The handler is set again just before applying, so this dataset's errors reach the update
    // error dialog even if its handler was replaced.
    dataSet->OnReconcileError = [this](TClientDataSet* ds, TReconcileError& error) {
        return ClientDataSetReconcileError(ds, error);
    };
    const int errors = dataSet->ApplyUpdates(maxErrors);
    LogTiming(u" Audit_ApplyUpdates "_s, watch);
    return errors;
}

void TDM::AppendAuditRow(const TAuditEntry& entry, qint64 key, qint64 incident, const QString& source,
                         double serverNow)
{
    cDS_Audit->Append();
    cDS_Audit->FieldByName(u"AUDITID"_s)->setValue(key);
    // ATIME keeps what WholeDay takes off, so ADATE plus ATIME equals serverNow.
    const double day = DateFunctions::WholeDay(serverNow);
    cDS_Audit->FieldByName(u"ADATE"_s)->setValue(day);
    cDS_Audit->FieldByName(u"ATIME"_s)->setValue(serverNow - day);
    cDS_Audit->FieldByName(u"AUSER"_s)->setValue(m_sessionFullName);
    cDS_Audit->FieldByName(u"AACTION"_s)->setValue(entry.Action);
    cDS_Audit->FieldByName(u"AINCIDENT"_s)->setValue(incident);
    cDS_Audit->FieldByName(u"ADESC"_s)->setValue(entry.Description);
    cDS_Audit->FieldByName(u"ASOURCE"_s)->setValue(source);
    // A deletion entry has no column, so ACOL_NAME and ANEW_VALUE stay unset. AOLD_VALUE is
    // written only for modifications.
    if (!entry.Column.isEmpty()) {
        cDS_Audit->FieldByName(u"ACOL_NAME"_s)->setValue(entry.Column);
        cDS_Audit->FieldByName(u"ANEW_VALUE"_s)->setValue(entry.NewValue);
    }
    if (entry.HasOldValue)
        cDS_Audit->FieldByName(u"AOLD_VALUE"_s)->setValue(entry.OldValue);
    cDS_Audit->Post();
}

TReconcileAction TDM::ClientDataSetReconcileError(TClientDataSet* dataSet, TReconcileError& error)
{
    Q_UNUSED(dataSet);
    // The dialog's answer decides how the refused row is reconciled.
    return ShowUpdateErrorDialog(error);
}

// ---- dataset helpers ------------------------------------------------------------------------

bool TDM::Refresh_List(TClientDataSet* dataSet, const QString& keyField, bool toLast)
{
    TtqStopWatch watch;
    watch.Start();
    QVariant key;
    // Remembers the current row's key so the row can be found again after reopening; a closed or
    // empty dataset has no key to restore.
    if (!keyField.isEmpty() && dataSet->Active() && !dataSet->IsEmpty())
        key = dataSet->FieldByName(keyField)->Value();
    dataSet->Close();
    dataSet->Open();
    if (key.isValid())
        dataSet->Locate(keyField, key);
    // toLast moves to the last row, overriding the row just located.
    if (toLast && !keyField.isEmpty() && !dataSet->IsEmpty())
        dataSet->Last();
    LogTiming(u" Refresh_List -> "_s + dataSet->objectName() + u'(' + keyField + u')', watch);
    return !dataSet->IsEmpty();
}

void TDM::Refresh_Full_Dataset(TClientDataSet* dataSet, bool openSelf)
{
    TtqStopWatch watch;
    watch.Start();
    QSet<TClientDataSet*> done;
    // Walks lookup fields depth first, reopening a lookup's own lookups before the lookup itself.
    // The done set keeps a dataset used by several fields, or lookups that refer back, from being
    // reopened twice or looping.
    const std::function<void(TClientDataSet*)> openLookups = [&](TClientDataSet* owner) {
        for (const TField* field : owner->Fields()) {
            TClientDataSet* lookup = field->Lookup() ? field->LookupDataSet() : nullptr;
            if (!lookup || done.contains(lookup))
                continue;
            done.insert(lookup);
            openLookups(lookup);
            lookup->Close();
            lookup->Open();
        }
    };
    openLookups(dataSet);
    // The dataset itself is never closed here; it is opened only when openSelf is set.
    if (openSelf)
        dataSet->Open();
    LogTiming(u" Refresh_Full_Dataset "_s + dataSet->objectName(), watch);
}

void TDM::CopyDataSet(TClientDataSet* source, TClientDataSet* target)
{
    // Puts the target in edit mode unless it is already editing or inserting. The caller must post
    // the row.
    if (target->State() != dsEdit && target->State() != dsInsert)
        target->Edit();
    for (const TField* field : source->Fields()) {
        TField* into = target->FindField(field->FieldName());
        // Copies by field name. Fields the target lacks, and its non-data fields, are skipped.
        if (into && into->FieldKind() == fkData)
            into->setValue(field->Value());
    }
}

void TDM::AddRecordToDataset(TClientDataSet* source, TClientDataSet* target, bool fromFirst)
{
    // A target without a provider is created locally from its field definitions rather than
    // opened.
    if (!target->Active()) {
        if (target->ProviderName().isEmpty())
            target->CreateDataSet();
        else
            target->Open();
    }
    // Without fromFirst, copying starts at the source's current row, and the source is left at
    // Eof.
    if (fromFirst)
        source->First();
    source->DisableControls();
    target->DisableControls();
    // The guard re-enables both datasets' controls in reverse order, even when a copy throws.
    const auto enable = qScopeGuard([source, target] {
        target->EnableControls();
        source->EnableControls();
    });
    for (; !source->Eof(); source->Next()) {
        target->Append();
        CopyDataSet(source, target);
        target->Post();
    }
}

void TDM::CopyDatasetStructure(TClientDataSet* source, TClientDataSet* target, bool create)
{
    target->Close();
    target->DestroyFields();
    target->FieldDefs().Clear();
    // Every source field, lookup and calculated ones included, becomes a plain field definition
    // with its name, type and size.
    for (const TField* field : source->Fields())
        target->FieldDefs().Add(field->FieldName(), field->DataType(), field->Size());
    if (create)
        target->CreateDataSet();
}

bool TDM::Destroy_Dataset(TClientDataSet*& dataSet)
{
    TtqStopWatch watch;
    watch.Start();
    bool ok = true;
    try {
        // A dataset with a non-zero Tag is released through the connection before it is deleted.
        if (dataSet && dataSet->Tag() != 0)
            m_tqmb->ReleaseDataSet(dataSet);
        delete dataSet;
    } catch (const std::exception&) {
        ok = false;
    }
    // The caller's pointer is set to null whether or not deletion threw, and false reports a
    // throw.
    dataSet = nullptr;
    LogTiming(u" Destroy_Dataset "_s, watch);
    return ok;
}

void TDM::setWeek(double weekStart, double weekEnd)
{
    // Week bounds are day serials; CreationSteps sets them to the current Monday through Sunday.
    m_weekStart = weekStart;
    m_weekEnd = weekEnd;
}
