#pragma once

#include "TDataSetTypes.h"
#include "TOpenDef.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <utility>

class TClientDataSet;
struct TAuditEntry;
class TParam;
class TDataSource;
class TMemIniFile;
class TReconcileError;
class TdmTQMB;
class TtqStopWatch;

// The main data module (object name "DM"): owns the named client datasets of the domain
// (children named cDS_..., each with a data source named ds...) and offers one operation per
// query the screens need, the uniform open, key and audited-apply pattern, the setup values, the
// session of the logged-in user and the audit trail. Lives on the connection module it is given.
//
// Creation checks the database version; any failure there sets StartupFailed, is reported and
// shown as "LVX detected a problem." and leaves the module not Ready (the constructor never throws).
// List operations let server errors through; setup getters return their "missing" value instead.
class TDM : public QObject
{
    Q_OBJECT

public:
    // Gives a parameter the type of its value (a null value keeps no type); shared by every open.
    static void AssignParam(TParam& param, const QVariant& value);

    // Parameter values by name: integers, QDate / QDateTime (use DateParam), texts, floats.
    using TParamValues = QList<std::pair<QString, QVariant>>;

    static constexpr int kMissing = -1;
    static constexpr const char* kDatabaseVersion = "5.1.0.0";

    explicit TDM(TdmTQMB* connection, QObject* parent = nullptr);
    ~TDM() override;

    bool Ready() const { return m_ready; }
    TdmTQMB* Connection() const { return m_tqmb; }
    // The organisation's and the server's own connection names of the settings.
    static QString DatabaseConnectionName();
    static QString MetadataConnectionName();
    // The application code the settings copies and permissions are kept under ("LVX").
    static QString SystemName();
    static QVariant DateParam(double serial);

    // ---- the open pattern and the dataset helpers ----
    bool OpenDataSet(TClientDataSet* dataSet, const TOpenDef& openDef, const TParamValues& params = {});
    // Prepares the provider without opening (the fixed providers of creation).
    void PrepareDataSet(TClientDataSet* dataSet, const TOpenDef& openDef);
    // Runs a statement that changes data through the dataset's provider.
    void ExecuteDataSet(TClientDataSet* dataSet, const TOpenDef& openDef, const TParamValues& params = {});
    // A new dataset owned by the module; the caller frees it with Destroy_Dataset.
    TClientDataSet* NewTempDataSet(const QString& name);
    // The base name plus a suffix unique within the process (7 characters).
    static QString UniqueProviderName(const QString& baseName);

    qint64 NewRecord(TClientDataSet* dataSet, const QString& keyField, const QString& generatorName);
    int Audit_ApplyUpdates(TClientDataSet* dataSet, int maxErrors, const QString& description);
    bool Refresh_List(TClientDataSet* dataSet, const QString& keyField, bool toLast);
    void Refresh_Full_Dataset(TClientDataSet* dataSet, bool openSelf);
    void CopyDataSet(TClientDataSet* source, TClientDataSet* target);
    void AddRecordToDataset(TClientDataSet* source, TClientDataSet* target, bool fromFirst);
    void CopyDatasetStructure(TClientDataSet* source, TClientDataSet* target, bool create);
    bool Destroy_Dataset(TClientDataSet*& dataSet);
    TReconcileAction ClientDataSetReconcileError(TClientDataSet* dataSet, TReconcileError& error);

    // ---- employees and organisation ----
    bool Get_Employee_List();
    bool Get_Employee_List(const QList<int>& groups);
    bool Get_Employee_List_GR_DEP();
    bool Get_Employee_List_GR_DEP(const QList<int>& groups);
    bool Get_Employee_Detail(qint64 empHid);
    bool GetEMPADDR_Detail(qint64 empHid, int addrType);
    bool Get_Brief_Emp_Details(qint64 empHid);
    bool Get_Brief_Emp_Details_View(qint64 empHid);
    QString Get_EmpFullName(qint64 empHid);
    int get_GROUP_ID(qint64 empHid);
    bool GetSubGroup_Emp_List(int groupId);
    bool Consultant_List();
    TClientDataSet* GetUsers_List(int groupId);
    bool Get_Emp_Location_List(qint64 empHid);
    bool Get_EMP_WorkGroup_List(qint64 empHid);
    bool Get_WorkGroup_List();
    bool Get_Location_List();
    bool GetExtended_Location();
    bool Get_Department_List();
    bool Get_Job_List();
    bool Get_Jobcode_List();
    bool Get_Status_List();
    bool Get_Sex_List();
    bool Get_Marital_List();
    bool Get_Titles_List();
    bool Get_ADDRESS_TYPE_List();
    bool Get_AddressHasName(int addrCode);
    int Get_Grade_In_Use(int gradeCode);

    // ---- absences, grades and years ----
    bool Get_Transaction_Codes();
    bool Get_Transaction_Staus();
    bool Get_PERIOD_LIST();
    bool Get_Transaction(qint64 transHid);
    bool Get_TRANSACTION_LIST(qint64 empHid, double startDate, double endDate);
    bool GET_Approve_Request_ABS_List(double startDate, double endDate, const QList<int>& groups);
    bool Get_Schemes();
    bool Get_Scheme_Details(int schemeCode);
    bool Get_Days();
    bool Get_Grades_Lsit(bool allVersions);
    bool Get_Grades_Lsit();  // cDS_Grades_List_Names: current grades only
    bool Get_Grades_Detail(int gradeCode);
    TClientDataSet* Get_Grades_Detail_Temp(int gradeCode);
    bool Get_ServiceYears(int gradeCode);
    void Delete_ServiceYears(int gradeCode);
    bool Get_ACCRUE_Unit_List();
    bool Get_Entitlement_Detail(qint64 empYearCode);
    bool Get_Closed_Year_Detail(qint64 empHid);
    // Company years: fills cDS_Years and makes the current (or default) year the module's year.
    QString Get_Year_Active(bool refresh, bool locateDefault);
    // Anniversary years of an employee up to a date (0: the server's today).
    QString Get_Year_Active(bool reopen, double empStartDate, double upTo);
    // The company year that holds a date: its code, or kMissing with start and end 0.
    int Get_Year_includes_Date(double date, double* yearStart = nullptr, double* yearEnd = nullptr);
    bool Set_Year_Active(double date);
    TClientDataSet* Get_OverLappingYears(double startDate, double endDate, int yearCode);

    // ---- security, audit, e-mail ----
    bool Get_Sec_Group_List();
    bool Get_SecUsers_List(int groupId);
    TClientDataSet* Get_SecUsers_List_Temp(int groupId);
    bool Get_tqGroups_List(const QString& application);
    bool GetUsers_Access_List();
    bool GetUsers_Access_Detail(int userCode);
    int Get_User_Code(const QString& userName);
    bool Check_Group_Members(TClientDataSet* dataSet, int groupId);
    // Through the security service; errors are reported and give false.
    bool DeleteUsertqSecurity(const QString& loginName);
    bool Delete_Security_Group(int groupCode);
    void OpenAudit();
    bool GetAudit_List(double startDate, double endDate);
    int Audit_Message(const QString& kind, const QString& user, const QString& description, const QString& source,
                      const QString& action);
    bool Get_EMFIELD(int licenceCode);
    bool Get_Employee_EmailFormat(qint64 empHid, int licenceCode);
    bool Get_Setup_EmailFormat(int licenceCode);

    // ---- setup values ----
    QString Get_Default_Setup_Value(const QString& name);
    bool Set_Default_Setup_Value(const QString& name, const QString& value);
    int Get_Default_Year();
    bool Set_Default_Year(int yearCode);
    int Get_Last_Employee_Num();
    // The highest stored employee number and the length of its text; both kMissing on error.
    int Get_Last_Employee_Num(int* length);
    bool Set_Last_Employee_Num(int number);
    int Get_Round_ABS();
    bool Set_Round_ABS(int digits);
    int Get_Round_TC();
    bool Set_Round_TC(int value);
    bool Email_Into_Job_Queue();
    bool Set_Email_Into_Job_Queue(bool flag);
    // "###,##0" with ".##…" for the decimals; the separators are those of the locale on display.
    static QString DayFigureFormat(int roundAbs);

    // ---- session ----
    bool SetGlobalUserSettingByUser(const QString& loginName);
    bool SetGlobalUserSettingByCard(const QString& cardNumber);
    QString GetSecurityGroups(qint64 empHid);
    QList<int> GetSecurityGroupIds(qint64 empHid);
    bool Set_Global_Setting();
    bool logOff();
    double Get_DatabaseDateTime();
    bool Load_User_Settings(const QString& login, const QString& settingName, const QString& connectionName,
                            const QString& systemName);
    void Save_User_Settings(const QString& login, const QString& settingName, const QString& connectionName,
                            const QString& systemName);
    static QString Get_Client_Computer_Name();
    int GetConnectionType(const QString& connectionName);

    qint64 SessionEmpHid() const { return m_sessionEmpHid; }
    const QString& SessionLogin() const { return m_sessionLogin; }
    const QString& SessionFullName() const { return m_sessionFullName; }
    const QString& SessionUserName() const { return m_sessionUserName; }
    int SessionGroupId() const { return m_sessionGroupId; }
    int SessionGradeCode() const { return m_sessionGradeCode; }
    int SessionLocCode() const { return m_sessionLocCode; }
    QString VisibleGroups() const;
    const QList<int>& VisibleGroupIds() const { return m_visibleGroups; }
    bool CanModifyParameters() const { return m_canModifyParameters; }
    bool CanEnterTimesheets() const { return m_canEnterTimesheets; }
    bool CanEnterExpenses() const { return m_canEnterExpenses; }
    bool CanApproveTimesheets() const { return m_canApproveTimesheets; }
    bool CanApproveExpenses() const { return m_canApproveExpenses; }

    // The current leave year and week (day serials).
    double YearStart() const { return m_yearStart; }
    double YearEnd() const { return m_yearEnd; }
    double WeekStart() const { return m_weekStart; }
    double WeekEnd() const { return m_weekEnd; }
    void setWeek(double weekStart, double weekEnd);
    int DefaultYear() const { return m_defaultYear; }
    // The in-memory copy of the settings file; null while there is none.
    TMemIniFile* IniCopy() const { return m_ini.get(); }

    // The named datasets. Each is a child of the module named like the member.
    TClientDataSet *cDS_Emp_list, *cDS_Emp_List_GR_DEP, *cDS_Emp_Details, *cDS_Address_detail, *cDS_EMPLOC_List,
        *cDS_EMPWG_List, *cDS_WORKGRP_List, *cDS_Brief_Emp_Details, *cDS_Brief_Emp_Details_View,
        *cDS_Employee_FullName, *cDS_TRANSACT, *cDS_TRANSACT_List, *cDS_TRANSCOD, *cDS_TRANS_STATUS, *cDS_PERIOD,
        *cDS_Years, *cDS_Grades_List, *cDS_Grades_List_Names, *cDS_Grades_Detail, *cDS_ServiceYears,
        *cDS_ACCRUE_Unit, *cDS_Entitlement_List, *cDS_Entitlement_Detail, *cDS_Closed_Year_Detail,
        *cDS_SCHEMES_list, *cDS_SCHEMEDT_list, *cDS_DAY_List, *cDS_Location_List, *cDS_LOC_SPEC,
        *cDS_Department_List, *cDS_Job_List, *cDS_JOBCODE_List, *cDS_STATUS_List, *cDS_Sex_List,
        *cDS_Marital_List, *cDS_Titles_List, *cDS_ADDR_TYPE_List, *cDS_SecGroup, *cDS_SecUsers_List, *cDS_Group,
        *cDS_tqGroups, *cDS_User, *cDS_USERS_ACCESS_Detail, *cDS_uSERS_ACCESS_List, *cDS_Consultant_Users_List,
        *cDS_employees_by_Con, *cDS_Audit, *cDS_EMAIL_FORMAT, *cDS_EMFIELD, *cDS_Approve_Req_ABS_List,
        *cDS_Approve_list, *cDS_Approve_TS_Detail, *cDS_Approve_Expense_Detail, *cDS_Review_List,
        *cDS_ClockIn_Detail, *cDS_ClockIn_History, *cDS_OverTime, *cDS_EXP_TYPE_List, *cDS_EXP_TYPE_DETAILS,
        *cDS_Exp_FREQ_List, *cDS_SEC_ITEMS_U, *cDS_SEC_Items_G, *cDS_FREQ_ITEMS_U, *cDS_FREQ_ITEMS_G, *cDS_Report,
        *cDS_Qry_Update, *cDS_Query;

    // The data source of a named dataset: "ds" + the name without "cDS_" ("dsEmp_List" for cDS_Emp_list).
    TDataSource* DataSourceOf(const TClientDataSet* dataSet) const;
    static QString DataSourceName(const QString& dataSetName);

private:
    void CreateDataSets();
    void DataModuleCreate();
    void CreationSteps();
    void PrepareFixedProviders();
    void DataModuleDestroy();
    void ReportStartupProblem(const std::exception& error);

    TtqStopWatch& SharedWatch();
    void LogTiming(const QString& operation, TtqStopWatch& watch);
    void AssignParams(TClientDataSet* dataSet, const TParamValues& params);
    QString ConnectionFor(const TOpenDef& openDef) const;

    // A temporary dataset opened with the pattern, freed when the holder goes.
    struct TTempDeleter {
        TdmTQMB* tqmb;
        void operator()(TClientDataSet* dataSet) const;
    };
    using TTempDataSet = std::unique_ptr<TClientDataSet, TTempDeleter>;
    TTempDataSet OpenTemp(const TOpenDef& openDef, const TParamValues& params = {});

    void AppendAuditRow(const TAuditEntry& entry, qint64 key, qint64 incident, const QString& source, double serverNow);

    TTempDataSet OpenSetupRow(const QString& name, bool forUpdate);
    int SetupInteger(const QString& name);
    bool SetSetupValue(const QString& name, const QString& value, const QString& description);
    void RebuildDayFigureFormat(int roundAbs);

    bool SetSessionFrom(const TOpenDef& openDef, const TParamValues& params, const QString& login,
                        const QString& notFoundSource, const QString& foundSource);
    void ClearSessionIdentity();
    void ReadPermissionFlags();
    bool HasPermission(const QString& code);
    TTempDataSet OpenSettingsRow(const QString& login, const QString& settingName, const QString& connectionName,
                                 const QString& systemName, bool perComputer, bool forUpdate);
    void StoreUserSettings(const QString& login, const QString& settingName, const QString& connectionName,
                           const QString& systemName, bool perComputer);

    bool OpenCompanyYears();
    void TakeCurrentYear();

    TdmTQMB* m_tqmb;
    bool m_ready = false;
    std::unique_ptr<TMemIniFile> m_ini;
    std::unique_ptr<TtqStopWatch> m_ownWatch;

    qint64 m_sessionEmpHid = kMissing;
    QString m_sessionLogin;
    QString m_sessionFullName;
    QString m_sessionUserName;
    int m_sessionGroupId = kMissing;
    int m_sessionGradeCode = kMissing;
    int m_sessionLocCode = kMissing;
    QList<int> m_visibleGroups;
    bool m_canModifyParameters = false;
    bool m_canEnterTimesheets = false;
    bool m_canEnterExpenses = false;
    bool m_canApproveTimesheets = false;
    bool m_canApproveExpenses = false;

    double m_yearStart = 0;
    double m_yearEnd = 0;
    double m_weekStart = 0;
    double m_weekEnd = 0;
    int m_defaultYear = kMissing;
};
