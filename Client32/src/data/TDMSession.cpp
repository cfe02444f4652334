// Setup values, the session of the logged-in user, the user's settings copy on the server and
// the audit messages of the main data module.
#include "TDM.h"

#include "DateFunctions.h"
#include "ELvxError.h"
#include "Logging.h"
#include "TClientDataSet.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobals.h"
#include "TGroupTree.h"
#include "TMemIniFile.h"
#include "TSettingsSecrets.h"
#include "TdmTQMB.h"
#include "Tdmtqmb_security.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Login stored in the SettingValue column of the shared settings row that Load_User_Settings falls
// back to when a user has no row of their own.
const QString kFactoryDefault = u"factorydefault"_s;
const QString kSettingsFile = u"tqLVX.ini"_s;

// Matches logins case-insensitively: the column is upper-cased here and SetGlobalUserSettingByUser
// upper-cases the parameter, so "jsmith" and "JSmith" find the same user.
const QString kUserStatement =
    u"select EMP_HID,LVX_USERS.USER_NAME,GROUP_ID,FIRSTNAME,SURNAME,GRADE_CODE,LOC_CODE from LVX_EMPLOYEE,LVX_USERS "
    "where upper(LVX_USERS.USER_NAME)=:USER_NAME and LVX_EMPLOYEE.EMP_HID=LVX_USERS.PERSON_ID"_s;
const QString kCardStatement = u"select EMP_HID,USER_NAME,GROUP_ID,FIRSTNAME,SURNAME,GRADE_CODE,LOC_CODE  from "
                               "LVX_EMPLOYEE where CARD_NUMBER=:CARD_NUMBER"_s;

// Used when the perComputer flag is set (Load_User_Settings and Save_User_Settings pass m_ready);
// the computer name filter lets one login keep a separate copy per machine.
const QString kSettingsPerComputer =
    u" select ID,SystemName,SettingName,SettingValue,ComputerName,Arguments  from SystemSettings where (SystemName = "
    ":SystemName) and  (SettingName = :SettingName)  and (SettingValue=:SettingValue) and (ComputerName = "
    ":ComputerName)"_s;
// The factory default lookup in Load_User_Settings uses this form, with no computer filter.
const QString kSettingsAnyComputer =
    u" select ID,SystemName,SettingName,ComputerName,SettingValue,Arguments  from SystemSettings where (SystemName = "
    ":SystemName) and (SettingName = :SettingName) and (SettingValue=:SettingValue)"_s;

int IntegerOrMissing(const TField* field)
{
    return field->IsNull() ? TDM::kMissing : field->AsInteger();
}
}

// ---- setup values ---------------------------------------------------------------------------

TDM::TTempDataSet TDM::OpenSetupRow(const QString& name, bool forUpdate)
{
    // Reads at most one LVX_SETUP row keyed by SETUPNAME; forUpdate turns on keyed updates so
    // SetSetupValue can post through the same data set.
    return OpenTemp({.operation = forUpdate ? u"Set_Default_Setup_Value"_s : u"Get_Default_Setup_Value"_s,
                     .statement = u"select SETUPNAME,SETUPVALUE from LVX_SETUP WHERE SETUPNAME=:SETUPNAME"_s,
                     .baseName = u"cDS_setup"_s, .keyFields = u"SETUPNAME"_s, .packetRecords = 1,
                     .keyedUpdates = forUpdate},
                    {{u"SETUPNAME"_s, name}});
}

QString TDM::Get_Default_Setup_Value(const QString& name)
{
    try {
        const TTempDataSet row = OpenSetupRow(name, false);
        // A missing row and a failed query both yield an empty string, so callers cannot tell an
        // absent setting from an error.
        return row->IsEmpty() ? QString() : row->FieldByName(u"SETUPVALUE"_s)->AsString();
    } catch (const std::exception& error) {
        LogException(this, error);
        return QString();
    }
}

bool TDM::SetSetupValue(const QString& name, const QString& value, const QString& description)
{
    try {
        const TTempDataSet row = OpenSetupRow(name, true);
        // A name never stored before gets a new row instead of failing; an existing one is edited
        // in place.
        if (row->IsEmpty()) {
            row->Append();
            row->FieldByName(u"SETUPNAME"_s)->setValue(name);
        } else {
            row->Edit();
        }
        row->FieldByName(u"SETUPVALUE"_s)->setValue(value);
        row->Post();
        // Post only changes the local data set; success means Audit_ApplyUpdates returned 0.
        return Audit_ApplyUpdates(row.get(), 0, description) == 0;
    } catch (const std::exception& error) {
        LogException(this, error);
        return false;
    }
}

bool TDM::Set_Default_Setup_Value(const QString& name, const QString& value)
{
    return SetSetupValue(name, value, u"Global Value"_s);
}

int TDM::SetupInteger(const QString& name)
{
    bool ok = false;
    // Example: " 2024 " trims to 2024; an empty, missing or non-numeric value such as "abc" gives
    // kMissing.
    const int value = Get_Default_Setup_Value(name).trimmed().toInt(&ok);
    return ok ? value : kMissing;
}

int TDM::Get_Default_Year()
{
    return SetupInteger(u"DEFAULT_YEAR"_s);
}

bool TDM::Set_Default_Year(int yearCode)
{
    // The cached m_defaultYear changes only after a successful store, so it keeps matching the
    // server.
    const bool stored = SetSetupValue(u"DEFAULT_YEAR"_s, QString::number(yearCode), u"Default Year"_s);
    if (stored)
        m_defaultYear = yearCode;
    return stored;
}

// Reads the stored counter in LVX_SETUP, unlike the overload below, which takes the highest
// emp_num in LVX_EMPLOYEE.
int TDM::Get_Last_Employee_Num()
{
    return SetupInteger(u"LAST_EMP_NUMBER"_s);
}

int TDM::Get_Last_Employee_Num(int* length)
{
    try {
        const TTempDataSet highest =
            OpenTemp({.operation = u"Get_Last_Employee_Num"_s,
                      .statement = u"select max(emp_num) AS MAX_EMP_NUM  from lvx_employee"_s,
                      .baseName = u"cDS_setup"_s, .packetRecords = 1});
        const QString text = highest->IsEmpty() ? QString() : highest->FieldByName(u"MAX_EMP_NUM"_s)->AsString();
        // ok starts true only for an empty result: with no employees the number is 0 with a length
        // of 0; otherwise toInt decides.
        bool ok = text.isEmpty();
        const int number = text.isEmpty() ? 0 : text.trimmed().toInt(&ok);
        // length counts the untrimmed text, e.g. "00042" returns 42 with a length of 5;
        // unparseable text gives kMissing for both.
        if (length)
            *length = ok ? int(text.size()) : kMissing;
        return ok ? number : kMissing;
    } catch (const std::exception& error) {
        LogException(this, error);
        if (length)
            *length = kMissing;
        return kMissing;
    }
}

bool TDM::Set_Last_Employee_Num(int number)
{
    return SetSetupValue(u"LAST_EMP_NUMBER"_s, QString::number(number), u"Last Employee Number"_s);
}

int TDM::Get_Round_ABS()
{
    // Each read also rebuilds the global number format from the stored digit count; a missing
    // value is passed on as kMissing.
    const int digits = SetupInteger(u"ROUND_ABS"_s);
    RebuildDayFigureFormat(digits);
    return digits;
}

bool TDM::Set_Round_ABS(int digits)
{
    const bool stored = SetSetupValue(u"ROUND_ABS"_s, QString::number(digits), u"Set round for ABS"_s);
    // Rebuilt even when the store failed, so this session displays the new digit count either way.
    RebuildDayFigureFormat(digits);
    return stored;
}

int TDM::Get_Round_TC()
{
    return SetupInteger(u"ROUND_TC"_s);
}

bool TDM::Set_Round_TC(int value)
{
    return SetSetupValue(u"ROUND_TC"_s, QString::number(value), u"Set round for TC"_s);
}

bool TDM::Email_Into_Job_Queue()
{
    // Only an exact "T" turns the flag on; "t", "F" and an empty or missing value all read as
    // false.
    return Get_Default_Setup_Value(u"EMAIL_INTO_JOB_QUEUE"_s) == u"T";
}

bool TDM::Set_Email_Into_Job_Queue(bool flag)
{
    return Set_Default_Setup_Value(u"EMAIL_INTO_JOB_QUEUE"_s, flag ? u"T"_s : u"F"_s);
}

QString TDM::DayFigureFormat(int roundAbs)
{
    // "," and "." are the mask's placeholders; the display puts the locale's separators in their place.
    QString format = u"###,##0"_s;
    // Example: roundAbs 2 gives "###,##0.##"; 0 or a negative count gives "###,##0" with no
    // decimals.
    if (roundAbs > 0)
        format += u'.' + QString(roundAbs, u'#');
    return format;
}

void TDM::RebuildDayFigureFormat(int roundAbs)
{
    if (TGlobals* globals = TGlobals::Instance())
        globals->Settings().NumberFormat = DayFigureFormat(roundAbs);
}

// ---- session --------------------------------------------------------------------------------

bool TDM::logOff()
{
    try {
        // Closing the employee list is the whole log-off; a failure is logged and reported as
        // false rather than thrown.
        cDS_Emp_list->Close();
        return true;
    } catch (const std::exception& error) {
        LogException(this, error);
        return false;
    }
}

bool TDM::SetGlobalUserSettingByUser(const QString& loginName)
{
    TtqStopWatch watch;
    watch.Start();
    // Only the query parameter is upper-cased; the login as typed is what SetSessionFrom stores
    // and audits.
    const bool found = SetSessionFrom({.operation = u"SetGlobalUserSettingByUser"_s, .statement = kUserStatement,
                                       .baseName = u"pomcDS_"_s, .packetRecords = 1},
                                      {{u"USER_NAME"_s, loginName.toUpper()}}, loginName,
                                      u"SetGlobalUserSettingByUser"_s, u"Login(User)"_s);
    // The login has just authenticated: without an employee record (the administrator) it is still
    // who is logged on, whose settings copy and last-known-user entry are kept.
    if (!found)
        m_sessionLogin = loginName;
    LogTiming(u" SetGlobalUserSettingByUser "_s, watch);
    return found;
}

bool TDM::SetGlobalUserSettingByCard(const QString& cardNumber)
{
    TtqStopWatch watch;
    watch.Start();
    // The card number is passed as the login, so on success m_sessionLogin holds the card number,
    // and a miss leaves it cleared.
    const bool found = SetSessionFrom({.operation = u"SetGlobalUserSettingByCard"_s, .statement = kCardStatement,
                                       .baseName = u"pomcDS_"_s, .packetRecords = 1},
                                      {{u"CARD_NUMBER"_s, cardNumber}}, cardNumber, u"SetGlobalUserSettingByCard"_s,
                                      u"Login(Card)"_s);
    LogTiming(u" SetGlobalUserSettingByCard "_s, watch);
    return found;
}

bool TDM::SetSessionFrom(const TOpenDef& openDef, const TParamValues& params, const QString& login,
                         const QString& notFoundSource, const QString& foundSource)
{
    logOff();
    const TTempDataSet person = OpenTemp(openDef, params);
    if (person->IsEmpty()) {
        // Nothing of an earlier session may stay behind a failed login.
        ClearSessionIdentity();
        // A failed attempt is audited under the login or card as entered, since no full name
        // exists.
        Audit_Message(u"S"_s, login, u"Login Unsuccessful - Not found user in LVX!"_s, notFoundSource, u"Login"_s);
        // Flags are re-read on failure too, replacing those of an earlier session.
        ReadPermissionFlags();
        return false;
    }
    m_sessionEmpHid = person->FieldByName(u"EMP_HID"_s)->AsLargeInt();
    m_sessionLogin = login;
    // Example: SURNAME "Smith" and FIRSTNAME "Anna" give "Smith Anna", the name recorded in the
    // audit message.
    m_sessionFullName =
        person->FieldByName(u"SURNAME"_s)->AsString() + u' ' + person->FieldByName(u"FIRSTNAME"_s)->AsString();
    m_sessionUserName = person->FieldByName(u"USER_NAME"_s)->AsString();
    m_sessionGroupId = IntegerOrMissing(person->FieldByName(u"GROUP_ID"_s));
    m_sessionGradeCode = IntegerOrMissing(person->FieldByName(u"GRADE_CODE"_s));
    m_sessionLocCode = IntegerOrMissing(person->FieldByName(u"LOC_CODE"_s));
    // Identity is set before flags and groups are read, and the success audit is written only
    // after all of them.
    ReadPermissionFlags();
    m_visibleGroups = GetSecurityGroupIds(m_sessionEmpHid);
    Audit_Message(u"S"_s, m_sessionFullName, u"Login Successful"_s, foundSource, u"Login"_s);
    return true;
}

void TDM::ClearSessionIdentity()
{
    m_sessionEmpHid = kMissing;
    m_sessionLogin.clear();
    m_sessionFullName.clear();
    m_sessionUserName.clear();
    m_sessionGroupId = kMissing;
    m_sessionGradeCode = kMissing;
    m_sessionLocCode = kMissing;
    m_visibleGroups.clear();
}

void TDM::ReadPermissionFlags()
{
    // Each flag caches one m_tqmb->HasPermission answer until the next login attempt calls this
    // again.
    m_canModifyParameters = HasPermission(u"LVX_MODIFY_PARAMETERS"_s);
    m_canEnterTimesheets = HasPermission(u"LVX_ENTER_TIMESHEETS"_s);
    m_canEnterExpenses = HasPermission(u"LVX_ENTER_EXPENSES"_s);
    m_canApproveTimesheets = HasPermission(u"LVX_APPROVE_TIMESHEETS"_s);
    m_canApproveExpenses = HasPermission(u"LVX_APPROVE_EXPENSES"_s);
}

QString TDM::VisibleGroups() const
{
    return TGroupTree::SqlList(m_visibleGroups);
}

QList<int> TDM::GetSecurityGroupIds(qint64 empHid)
{
    TtqStopWatch watch;
    watch.Start();
    // Groups the employee is linked to in LVX_SECEMP become the starting points of the walk.
    const TTempDataSet supervised =
        OpenTemp({.operation = u"GetSecurityGroups"_s, .statement = u"select * from LVX_SECEMP where EMP_HID=:EMP_HID"_s,
                  .baseName = u"cDS_GROUP_List"_s},
                 {{u"EMP_HID"_s, empHid}});
    const TTempDataSet groups = OpenTemp(
        {.operation = u"GetSecurityGroups"_s, .statement = u"select * from LVX_SECGRP "_s, .baseName = u"cDS_pom_SEC"_s});
    TGroupTree tree;
    // Groups with a null PARENT_ID are skipped, so the tree holds only child-to-parent links.
    for (groups->First(); !groups->Eof(); groups->Next()) {
        const TField* parent = groups->FieldByName(u"PARENT_ID"_s);
        if (!parent->IsNull())
            tree.AddGroup(groups->FieldByName(u"GROUP_ID"_s)->AsInteger(), parent->AsInteger());
    }
    QList<int> start;
    for (supervised->First(); !supervised->Eof(); supervised->Next())
        start.append(supervised->FieldByName(u"GROUP_ID"_s)->AsInteger());
    // With no linked groups the start list is empty.
    const QList<int> visible = tree.Walk(start);
    LogTiming(u" GetSecurityGroups "_s, watch);
    return visible;
}

QString TDM::GetSecurityGroups(qint64 empHid)
{
    return TGroupTree::SqlList(GetSecurityGroupIds(empHid));
}

double TDM::Get_DatabaseDateTime()
{
    const double date = m_tqmb->GetServerDate(true);
    const double time = m_tqmb->GetServerTime(true);
    // Adds only the time-of-day fraction to the server date: date 45000 and time 0.75 give
    // 45000.75, and a time of 44999.75 still adds 0.75.
    return date + (time - std::floor(time));
}

// ---- the settings copy ----------------------------------------------------------------------

QString TDM::SystemName()
{
    const TGlobals* globals = TGlobals::Instance();
    return globals ? globals->ApplicationName() : TGlobalSettings().ApplicationName;
}

bool TDM::Set_Global_Setting()
{
    TtqStopWatch watch;
    watch.Start();
    bool loaded = false;
    try {
        // A load failure is handled here and leaves loaded false, so the steps below still run.
        loaded = Load_User_Settings(m_sessionLogin, kSettingsFile, DatabaseConnectionName(), SystemName());
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
    if (TGlobals* globals = TGlobals::Instance()) {
        if (loaded && m_ini)
            globals->LoadSettings(m_ini.get());
        // Written even when loading failed; after a failed card login m_sessionLogin is empty,
        // after a failed user-name login it is the name typed.
        globals->Settings().CurrentUser = m_sessionLogin;
        globals->WriteSetting(u"Employee Settings"_s, u"LastKnownUser"_s, m_sessionLogin);
    }
    LogTiming(u" Set_Global_Setting "_s, watch);
    return loaded;
}

TDM::TTempDataSet TDM::OpenSettingsRow(const QString& login, const QString& settingName,
                                       const QString& connectionName, const QString& systemName, bool perComputer,
                                       bool forUpdate)
{
    // SETTINGVALUE carries the login, so a user's copy is the row whose SettingValue is their
    // login.
    TParamValues params{{u"SYSTEMNAME"_s, systemName}, {u"SETTINGNAME"_s, settingName}, {u"SETTINGVALUE"_s, login}};
    if (perComputer)
        params.append({u"COMPUTERNAME"_s, Get_Client_Computer_Name()});
    // Keyed on ID so a row opened forUpdate can be posted back; connectionName picks the
    // connection that holds SystemSettings.
    return OpenTemp({.operation = u"Load_User_Settings"_s,
                     .statement = perComputer ? kSettingsPerComputer : kSettingsAnyComputer,
                     .baseName = u"cDS_SysSettings_"_s, .keyFields = u"ID"_s, .packetRecords = 1,
                     .keyedUpdates = forUpdate, .connection = connectionName},
                    params);
}

bool TDM::Load_User_Settings(const QString& login, const QString& settingName, const QString& connectionName,
                             const QString& systemName)
{
    try {
        TTempDataSet row = OpenSettingsRow(login, settingName, connectionName, systemName, m_ready, false);
        if (row->IsEmpty())
            row = OpenSettingsRow(kFactoryDefault, settingName, connectionName, systemName, false, true);
        // Neither row exists: the local ini is written to the server as the new factory default
        // and kept as loaded; without one the load fails.
        if (row->IsEmpty()) {
            if (!m_ini)
                throw ELvxError(u"Factory Default not found in LVX database and lvx ini is missing!"_s);
            // The empty row is released before StoreUserSettings opens its own row for the same
            // key.
            row.reset();
            StoreUserSettings(kFactoryDefault, settingName, connectionName, systemName, false);
            return true;
        }
        if (!m_ini)
            m_ini = std::make_unique<TMemIniFile>();
        m_ini->SetText(row->FieldByName(u"Arguments"_s)->AsString());
        const TGlobals* globals = TGlobals::Instance();
        // The local settings file is consulted only when it exists on disk.
        if (globals && QFileInfo::exists(globals->SettingsFileName()))
            TSettingsSecrets::KeepLocalSecrets(*m_ini, TMemIniFile(globals->SettingsFileName()));
        return true;
    } catch (const std::exception& error) {
        // Every failure, including the missing factory default above, reaches callers as one
        // ELvxError with this prefix.
        throw ELvxError(u"Error Loading Arguments Settings :"_s + ELvxError::MessageOf(error));
    }
}

void TDM::Save_User_Settings(const QString& login, const QString& settingName, const QString& connectionName,
                             const QString& systemName)
{
    StoreUserSettings(login, settingName, connectionName, systemName, m_ready);
}

void TDM::StoreUserSettings(const QString& login, const QString& settingName, const QString& connectionName,
                            const QString& systemName, bool perComputer)
{
    if (!m_ini)
        return;
    try {
        const TTempDataSet row = OpenSettingsRow(login, settingName, connectionName, systemName, perComputer, true);
        const QString text = TSettingsSecrets::ForServer(*m_ini).join(u'\n');
        if (row->IsEmpty()) {
            row->Append();
            // A new row takes its ID from the GET_NEXT_SETTINGID generator and the key columns
            // OpenSettingsRow filters on, so the next load finds it.
            row->FieldByName(u"ID"_s)->setValue(m_tqmb->GenerateUniqueID(u"GET_NEXT_SETTINGID"_s, 1));
            row->FieldByName(u"SystemName"_s)->setValue(systemName);
            row->FieldByName(u"SettingName"_s)->setValue(settingName);
            row->FieldByName(u"SettingValue"_s)->setValue(login);
            if (perComputer)
                row->FieldByName(u"ComputerName"_s)->setValue(Get_Client_Computer_Name());
        } else if (row->FieldByName(u"Arguments"_s)->AsString() == text) {
            return;
        } else {
            row->Edit();
        }
        row->FieldByName(u"Arguments"_s)->setValue(text);
        row->Post();
        // The audit text names the session user, not the login whose row was saved.
        if (row->ChangeCount() > 0)
            Audit_ApplyUpdates(row.get(), 0, u"Save User Settings ("_s + m_sessionLogin + u')');
    } catch (const std::exception& error) {
        throw ELvxError(u"Error Saving Arguments Settings :"_s + ELvxError::MessageOf(error));
    }
}

QString TDM::Get_Client_Computer_Name()
{
    // A non-empty ClientName other than "Console" (any case) wins; otherwise ComputerName, then
    // the host name Qt reports.
    const QString client = qEnvironmentVariable("ClientName");
    if (!client.isEmpty() && client.compare(u"Console"_s, Qt::CaseInsensitive) != 0)
        return client;
    const QString computer = qEnvironmentVariable("ComputerName");
    return computer.isEmpty() ? QSysInfo::machineHostName() : computer;
}

int TDM::GetConnectionType(const QString& connectionName)
{
    try {
        const TTempDataSet connection = OpenTemp(
            {.operation = u"GetConnectionType"_s,
             .statement = u"select connectionType from SYSADOCONNECTIONS where connectionname=:connectionname"_s,
             .baseName = u"cDS_ConnectionType"_s, .packetRecords = 1,
             .connection = MetadataConnectionName()},
            {{u"connectionname"_s, connectionName}});
        // No row, a null connectionType and any failure all give kMissing.
        if (connection->IsEmpty())
            return kMissing;
        return IntegerOrMissing(connection->FieldByName(u"connectionType"_s));
    } catch (const std::exception& error) {
        LogException(this, error);
        return kMissing;
    }
}

// ---- audit messages -------------------------------------------------------------------------

void TDM::OpenAudit()
{
    OpenDataSet(cDS_Audit,
                {.operation = u"OpenAudit"_s, .statement = u"select * from LVX_AUDIT"_s, .packetRecords = 0});
}

bool TDM::GetAudit_List(double startDate, double endDate)
{
    // Shares cDS_Audit, which Audit_Message reopens with the plain LVX_AUDIT statement before
    // appending.
    return OpenDataSet(cDS_Audit,
                       {.operation = u"GetAudit_List"_s, .baseName = u"rel_Audit_list"_s, .keyFields = u"AUDITID"_s},
                       {{u"STARTDATE"_s, DateParam(startDate)}, {u"ENDDATE"_s, DateParam(endDate)}});
}

int TDM::Audit_Message(const QString& kind, const QString& user, const QString& description, const QString& source,
                       const QString& action)
{
    TtqStopWatch watch;
    watch.Start();
    OpenAudit();
    cDS_Audit->Append();
    cDS_Audit->FieldByName(u"AUDITID"_s)->setValue(m_tqmb->GenerateUniqueID(u"LVX_AUDIT_G_NEW_REC"_s, 1));
    // ADATE is the server date without its time, while ATIME is the local clock, so the two can
    // come from different machines.
    cDS_Audit->FieldByName(u"ADATE"_s)->setValue(DateFunctions::WholeDay(Get_DatabaseDateTime()));
    cDS_Audit->FieldByName(u"ATIME"_s)->setValue(TDaySerial::fromTime(QTime::currentTime()));
    cDS_Audit->FieldByName(u"AUSER"_s)->setValue(user);
    cDS_Audit->FieldByName(u"AACTION"_s)->setValue(action);
    cDS_Audit->FieldByName(u"ASOURCE"_s)->setValue(source);
    cDS_Audit->FieldByName(u"ADESC"_s)->setValue(description);
    cDS_Audit->FieldByName(u"ATYPE"_s)->setValue(kind);
    cDS_Audit->Post();
    // Returns what ApplyUpdates(0) returns, or 0 when Post left nothing pending.
    const int refused = cDS_Audit->ChangeCount() > 0 ? cDS_Audit->ApplyUpdates(0) : 0;
    LogTiming(u" Audit_Message "_s, watch);
    return refused;
}

bool TDM::HasPermission(const QString& code)
{
    return m_tqmb->HasPermission(code);
}

bool TDM::DeleteUsertqSecurity(const QString& loginName)
{
    try {
        // Exceptions are handled here and become false, the same result as a refused delete.
        return m_tqmb->Security()->DeleteUsertqSecurity(loginName);
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}

bool TDM::Delete_Security_Group(int groupCode)
{
    try {
        return m_tqmb->Security()->DeleteGrouptqSecurity(groupCode);
    } catch (const std::exception& error) {
        HandleException(this, error);
        return false;
    }
}
