// The list and lookup operations of the main data module: one statement each, opened with the
// module's open pattern (TDM.cpp).
#include "TDM.h"

#include "TClientDataSet.h"
#include "TField.h"
#include "TGroupTree.h"
#include "TdmTQMB.h"

using namespace Qt::StringLiterals;

namespace {
// Loads employee, organisation, absence, grade, year, security and e-mail data. Each method builds
// a TOpenDef with one of the small helpers below. OpenDataSet loads it into one of the module's
// member datasets, or OpenTemp returns a temporary that is read and discarded, or released to the
// caller, who then owns it. Parameters go in as name and value pairs, with dates converted by
// DateParam. kEmployeeList has no WHERE clause, so the filtered overload adds one.
const QString kEmployeeList = u"select EMP_HID,emp_num,LVX_EMPLOYEE.SURNAME,FIRSTNAME,START_DATE,END_DATE,DAYSLEFT,"
                              "HRSLEFT,DAYS_SYSTEM,YEARS_SYSTEM,EMP_ACTIVE, GRADE_CODE,LOC_CODE from LVX_EMPLOYEE "_s;

// The inner joins drop any employee without a matching grade or department. The statement already
// has a WHERE clause, so the filtered overload appends with "and".
const QString kEmployeeListGradeDept =
    u"select LVX_EMPLOYEE.EMP_HID,LVX_EMPLOYEE.emp_num,LVX_EMPLOYEE.SURNAME,LVX_EMPLOYEE.FIRSTNAME,"
    "LVX_EMPLOYEE.START_DATE,LVX_EMPLOYEE.END_DATE,LVX_EMPLOYEE.DAYSLEFT,LVX_EMPLOYEE.EMP_ACTIVE,"
    "LVX_EMPLOYEE.DAYS_SYSTEM,LVX_EMPLOYEE.YEARS_SYSTEM, LVX_EMPLOYEE.GRADE_CODE,LVX_EMPLOYEE.LOC_CODE, "
    "LVX_GRADES.DESCRIPT,  LVX_DEPTHEAD.DEPT_DESC from LVX_EMPLOYEE,LVX_DEPTHEAD,LVX_GRADES  where  "
    "LVX_EMPLOYEE.grade_code = LVX_GRADES.GRADE_CODE  and    LVX_EMPLOYEE.DEPT_CODE  = LVX_DEPTHEAD.DEPT_CODE"_s;

// One employee's summary, with grade description and department name resolved by inner joins. An
// employee missing either match yields no row.
const QString kBriefDetails =
    u"SELECT EMP_NUM,SURNAME,FIRSTNAME,LVX_EMPLOYEE.START_DATE,LVX_EMPLOYEE.END_DATE,LVX_EMPLOYEE.EMAIL,"
    "LVX_EMPLOYEE.DAYS_SYSTEM,LVX_EMPLOYEE.YEARS_SYSTEM,LVX_GRADES.DESCRIPT,LVX_DEPTHEAD.DEPT_DESC FROM "
    "LVX_EMPLOYEE,LVX_GRADES,LVX_DEPTHEAD WHERE EMP_HID=:EMP_HID AND "
    "LVX_DEPTHEAD.DEPT_CODE=LVX_EMPLOYEE.DEPT_CODE AND  LVX_GRADES.GRADE_CODE=LVX_EMPLOYEE.GRADE_CODE "_s;

// Approved transactions (TAKEN='A') lying wholly inside the window. The statement ends inside an
// open "in (" list, which GET_Approve_Request_ABS_List completes with the group list and a closing
// parenthesis.
const QString kApproveRequests =
    u"SELECT  LVX_EMPLOYEE.emp_hid, LVX_EMPLOYEE.SURNAME,  LVX_EMPLOYEE.FIRSTNAME, LVX_EMPLOYEE.DAYS_SYSTEM, "
    "LVX_DEPTHEAD.dept_desc, LVX_TRANSCOD.DESCRIPT,  LVX_PERIOD.PRD_DESC, LVX_TRANSACT.START_DATE,  "
    "LVX_TRANSACT.END_DATE,  LVX_TRANSACT.TRANS_HID,  LVX_TRANSACT.DURATION, LVX_TRANSACT.HOURS FROM LVX_TRANSACT "
    "INNER JOIN LVX_TRANSCOD ON (LVX_TRANSACT.TRANS_CODE = LVX_TRANSCOD.TRANS_CODE) INNER JOIN LVX_EMPLOYEE ON "
    "(LVX_TRANSACT.EMP_HID = LVX_EMPLOYEE.EMP_HID) LEFT OUTER JOIN LVX_PERIOD   ON (LVX_TRANSACT.PRD_CODE = "
    "LVX_PERIOD.PRD_CODE) LEFT OUTER JOIN LVX_DEPTHEAD ON (LVX_EMPLOYEE.dept_code = LVX_DEPTHEAD.dept_code) WHERE "
    "(LVX_TRANSACT.TAKEN='A') AND (LVX_TRANSACT.START_DATE >= :START_DATE) AND (LVX_TRANSACT.END_DATE <= "
    ":END_DATE) AND (LVX_EMPLOYEE.GROUP_ID in "_s;

// The four OR branches cover every ordering of the two starts and the two ends. As a result, every
// year that overlaps the window is returned, except the one whose code is :YEAR_CODE. For a window
// of 1 to 10, a year from 5 to 20 overlaps and falls in the last branch.
const QString kOverlappingYears =
    u"select * from lvx_years where ((:START_DATE <= YEAR_END) AND (:END_DATE >= YEAR_START)) AND (YEAR_CODE <> "
    ":YEAR_CODE) AND (((YEAR_START <= :START_DATE) AND (YEAR_END >= :END_DATE)) OR      ((YEAR_START <= "
    ":START_DATE) AND (YEAR_END <= :END_DATE)) OR      ((YEAR_START >= :START_DATE) AND (YEAR_END <= :END_DATE)) "
    "OR      ((YEAR_START >= :START_DATE) AND (YEAR_END >= :END_DATE)) ) order by YEAR_START"_s;

// A plain list: the whole table (or statement) into the named dataset, every row at once.
TOpenDef ListSpec(const char* operation, const QString& statement, const char* keyFields = "")
{
    return {.operation = QLatin1StringView(operation), .statement = statement, .keyFields = QLatin1StringView(keyFields)};
}

// A packet of one record suits statements expected to match a single row.
TOpenDef RowSpec(const char* operation, const QString& statement, const char* keyFields = "")
{
    TOpenDef openDef = ListSpec(operation, statement, keyFields);
    openDef.packetRecords = 1;
    return openDef;
}

// A one-row temporary whose dataset name is used exactly as given, defaulting to "pomcDS", rather
// than being made unique.
TOpenDef FixedTemp(const char* operation, const QString& statement, const char* baseName = "pomcDS")
{
    TOpenDef openDef = RowSpec(operation, statement);
    openDef.baseName = QLatin1StringView(baseName);
    openDef.fixedName = true;
    return openDef;
}

// A full list opened into a temporary named after baseName.
TOpenDef TempSpec(const char* operation, const QString& statement, const char* baseName)
{
    TOpenDef openDef = ListSpec(operation, statement);
    openDef.baseName = QLatin1StringView(baseName);
    return openDef;
}
}

// ---- employees and organisation -------------------------------------------------------------

bool TDM::Get_Employee_List()
{
    return OpenDataSet(cDS_Emp_list, ListSpec("Get_Employee_List", kEmployeeList, "EMP_HID"));
}

bool TDM::Get_Employee_List(const QList<int>& groups)
{
    // SqlList renders the group codes for the IN clause appended after the unfiltered statement.
    return OpenDataSet(cDS_Emp_list, ListSpec("Get_Employee_List - filtered",
                                              kEmployeeList + u" where GROUP_ID IN "_s + TGroupTree::SqlList(groups),
                                              "EMP_HID"));
}

bool TDM::Get_Employee_List_GR_DEP()
{
    // Same columns as the plain list plus grade description and department, limited by the joins
    // to employees having both.
    return OpenDataSet(cDS_Emp_List_GR_DEP, ListSpec("Get_Employee_List (grade,departments)", kEmployeeListGradeDept,
                                                     "EMP_HID"));
}

bool TDM::Get_Employee_List_GR_DEP(const QList<int>& groups)
{
    return OpenDataSet(cDS_Emp_List_GR_DEP,
                       ListSpec("Get_Employee_List (grade,departments)",
                                kEmployeeListGradeDept + u" and GROUP_ID IN "_s + TGroupTree::SqlList(groups), "EMP_HID"));
}

bool TDM::Get_Employee_Detail(qint64 empHid)
{
    // No statement is given. The base name and the EMP_DETAILS parameter select the employee row.
    return OpenDataSet(cDS_Emp_Details,
                       {.operation = u"Get_Employee_Detail"_s, .baseName = u"rel_EMP_Details"_s,
                        .keyFields = u"EMP_HID"_s, .packetRecords = 1},
                       {{u"EMP_DETAILS"_s, empHid}});
}

bool TDM::GetEMPADDR_Detail(qint64 empHid, int addrType)
{
    return OpenDataSet(cDS_Address_detail,
                       {.operation = u"GetEMPADDR_Detail"_s, .baseName = u"rel_EMP_ADDR"_s, .packetRecords = 1},
                       {{u"EMP_DETAILS"_s, empHid}, {u"ADDR_TYPE"_s, addrType}});
}

bool TDM::Get_Brief_Emp_Details(qint64 empHid)
{
    return OpenDataSet(cDS_Brief_Emp_Details, RowSpec("Get_Brief_Emp_Details", kBriefDetails), {{u"EMP_HID"_s, empHid}});
}

bool TDM::Get_Brief_Emp_Details_View(qint64 empHid)
{
    return OpenDataSet(cDS_Brief_Emp_Details_View, RowSpec("Get_Brief_Emp_Details_View", kBriefDetails),
                       {{u"EMP_HID"_s, empHid}});
}

QString TDM::Get_EmpFullName(qint64 empHid)
{
    const TTempDataSet name = OpenTemp(
        FixedTemp("Get_EmpFullName", u"select LVX_EMPLOYEE.SURNAME,LVX_EMPLOYEE.FIRSTNAME from LVX_EMPLOYEE where "
                                     "EMP_HID=:EMP_HID"_s),
        {{u"EMP_HID"_s, empHid}});
    // An unknown employee yields an empty string rather than a lone space.
    if (name->IsEmpty())
        return QString();
    // Surname comes first: "Smith John".
    return name->FieldByName(u"SURNAME"_s)->AsString() + u' ' + name->FieldByName(u"FIRSTNAME"_s)->AsString();
}

int TDM::get_GROUP_ID(qint64 empHid)
{
    const TTempDataSet group = OpenTemp(
        FixedTemp("get_GROUP_ID", u"select GROUP_ID from LVX_EMPLOYEE where EMP_HID=:EMP_HID"_s), {{u"EMP_HID"_s, empHid}});
    const TField* field = group->IsEmpty() ? nullptr : group->FieldByName(u"GROUP_ID"_s);
    // kMissing covers both an unknown employee and one whose GROUP_ID is null.
    return field && !field->IsNull() ? field->AsInteger() : kMissing;
}

bool TDM::GetSubGroup_Emp_List(int groupId)
{
    // Only employees in groups whose parent is groupId, one level down. Members of groupId itself
    // and of deeper levels are not included.
    return OpenDataSet(cDS_employees_by_Con,
                       ListSpec("GetSubGroup_Emp_List",
                                u"select emp_hid,LVX_EMPLOYEE.SURNAME,LVX_EMPLOYEE.FIRSTNAME from LVX_EMPLOYEE,lvx_secgrp "
                                "S1,lvx_secgrp S2 where S1.group_id=:GROUP_ID and LVX_EMPLOYEE.group_id=S2.group_id and "
                                "s2.parent_id=S1.group_id"_s),
                       {{u"GROUP_ID"_s, groupId}});
}

bool TDM::Consultant_List()
{
    return OpenDataSet(cDS_Consultant_Users_List,
                       {.operation = u"Consultant_List"_s, .baseName = u"rel_c_Consultant_List"_s,
                        .keyFields = u"EMP_HID"_s});
}

TClientDataSet* TDM::GetUsers_List(int groupId)
{
    const QString relation = u"rel_c_getUser_list_by_Group"_s;
    // The caller owns the returned dataset. If opening or loading the virtual fields throws, it is
    // destroyed before the exception is rethrown.
    TClientDataSet* users = NewTempDataSet(relation);
    try {
        OpenDataSet(users, {.operation = u"DM.GetUsers_List"_s, .baseName = relation, .keyFields = u"EMP_HID"_s},
                    {{u"GROUP_ID"_s, groupId}});
        // The virtual fields are added after the rows are loaded, with the relation name
        // identifying their definitions.
        m_tqmb->LoadVirtualFields(users, relation, DatabaseConnectionName(), true, u"dbRidiDuva"_s);
    } catch (...) {
        Destroy_Dataset(users);
        throw;
    }
    return users;
}

bool TDM::Get_Emp_Location_List(qint64 empHid)
{
    return OpenDataSet(cDS_EMPLOC_List,
                       ListSpec("Get_Emp_Location_List", u"select * from LVX_EMPLOC WHERE EMP_HID=:EMP_HID"_s),
                       {{u"EMP_HID"_s, empHid}});
}

bool TDM::Get_EMP_WorkGroup_List(qint64 empHid)
{
    return OpenDataSet(cDS_EMPWG_List,
                       ListSpec("Get_EMP_WorkGroup_List", u"select * from LVX_EMPWG where EMP_HID=:EMP_HID"_s, "EMP_HID"),
                       {{u"EMP_HID"_s, empHid}});
}

bool TDM::Get_WorkGroup_List()
{
    return OpenDataSet(cDS_WORKGRP_List, ListSpec("Get_WorkGroup_List", u"select * from LVX_WORKGRP"_s));
}

bool TDM::Get_Location_List()
{
    return OpenDataSet(cDS_Location_List,
                       ListSpec("Get_Location_List", u"select * from LVX_LOCATION ORDER BY LOC_DESC"_s));
}

bool TDM::GetExtended_Location()
{
    return OpenDataSet(cDS_LOC_SPEC, ListSpec("GetExtended_Location",
                                              u"select * from lvx_LOC_SPEC where LOC_CODE is null order by SPEC_CODE"_s));
}

bool TDM::Get_Department_List()
{
    return OpenDataSet(cDS_Department_List,
                       ListSpec("Get_Department_List", u"select * from LVX_DEPTHEAD order by DEPT_DESC"_s));
}

bool TDM::Get_Job_List()
{
    return OpenDataSet(cDS_Job_List, ListSpec("Get_Job_List", u"SELECT * FROM LVX_JOB"_s));
}

bool TDM::Get_Jobcode_List()
{
    return OpenDataSet(cDS_JOBCODE_List, ListSpec("Get_Jobcode_List", u"select * from LVX_JOBCODE"_s));
}

bool TDM::Get_Status_List()
{
    return OpenDataSet(cDS_STATUS_List, ListSpec("Get_Status_List", u"SELECT * FROM LVX_STATUS"_s));
}

bool TDM::Get_Sex_List()
{
    return OpenDataSet(cDS_Sex_List, ListSpec("Get_Sex_List", u"SELECT * FROM LVX_EMPSEX"_s));
}

bool TDM::Get_Marital_List()
{
    return OpenDataSet(cDS_Marital_List, ListSpec("Get_Marital_List", u"SELECT * FROM LVX_MARITAL"_s));
}

bool TDM::Get_Titles_List()
{
    return OpenDataSet(cDS_Titles_List, ListSpec("Get_Titles_List", u"SELECT * FROM LVX_TITLES"_s));
}

bool TDM::Get_ADDRESS_TYPE_List()
{
    return OpenDataSet(cDS_ADDR_TYPE_List, {.operation = u"Get_ADDRESS_TYPE_List"_s, .baseName = u"ADDRESS_TYPE"_s});
}

bool TDM::Get_AddressHasName(int addrCode)
{
    const TTempDataSet address = OpenTemp(
        TempSpec("Get_AddressHasName", u"select ADDR_HAS_NAME FROM LVX_ADDRESS WHERE ADDR_CODE=:ADDR_CODE"_s,
                 "cDS_AddressHasName"),
        {{u"ADDR_CODE"_s, addrCode}});
    // Only the exact text "T" counts as true. A missing address or any other value gives false.
    return !address->IsEmpty() && address->FieldByName(u"ADDR_HAS_NAME"_s)->AsString() == u"T";
}

int TDM::Get_Grade_In_Use(int gradeCode)
{
    const TTempDataSet count = OpenTemp(
        TempSpec("Get_Grade_In_Use",
                 u"select count(GRADE_CODE) AS TOTAL from LVX_EMPLOYEE WHERE GRADE_CODE=:GRADE_CODE"_s,
                 "cDS_Grade_In_Use"),
        {{u"GRADE_CODE"_s, gradeCode}});
    // Counts employees on the grade, so zero means none refer to it. History versions are not
    // counted unless an employee carries a version's code.
    return count->IsEmpty() ? 0 : count->FieldByName(u"TOTAL"_s)->AsInteger();
}

// ---- absences, grades and years -------------------------------------------------------------

bool TDM::Get_Transaction_Codes()
{
    return OpenDataSet(cDS_TRANSCOD,
                       ListSpec("Get_Transaction_Codes", u"select * from LVX_TRANSCOD ORDER BY DESCRIPT"_s));
}

bool TDM::Get_Transaction_Staus()
{
    return OpenDataSet(cDS_TRANS_STATUS, ListSpec("Get_Transaction_Staus", u"select * from LVX_TRANS_STATUS"_s));
}

bool TDM::Get_PERIOD_LIST()
{
    return OpenDataSet(cDS_PERIOD, ListSpec("Get_PERIOD_LIST", u"SELECT * FROM LVX_PERIOD"_s));
}

bool TDM::Get_Transaction(qint64 transHid)
{
    return OpenDataSet(cDS_TRANSACT,
                       RowSpec("Get_Transaction", u"SELECT * FROM LVX_TRANSACT WHERE TRANS_HID=:TRANS_HID"_s),
                       {{u"TRANS_HID"_s, transHid}});
}

bool TDM::Get_TRANSACTION_LIST(qint64 empHid, double startDate, double endDate)
{
    // Only transactions that start and end inside the window. One that spans either boundary is
    // left out.
    return OpenDataSet(cDS_TRANSACT_List,
                       ListSpec("Get_TRANSACTION_LIST",
                                u"SELECT * FROM  LVX_TRANSACT where EMP_HID=:EMP_HID AND START_DATE>=:START_DATE AND "
                                "END_DATE<=:END_DATE"_s),
                       {{u"EMP_HID"_s, empHid}, {u"START_DATE"_s, DateParam(startDate)},
                        {u"END_DATE"_s, DateParam(endDate)}});
}

bool TDM::GET_Approve_Request_ABS_List(double startDate, double endDate, const QList<int>& groups)
{
    // Appending the closing parenthesis completes the group list left open at the end of
    // kApproveRequests.
    return OpenDataSet(cDS_Approve_Req_ABS_List,
                       ListSpec("GET_Approve_Request_ABS_List", kApproveRequests + TGroupTree::SqlList(groups) + u')'),
                       {{u"START_DATE"_s, DateParam(startDate)}, {u"END_DATE"_s, DateParam(endDate)}});
}

bool TDM::Get_Schemes()
{
    // Only top-level schemes, those with no parent.
    return OpenDataSet(cDS_SCHEMES_list,
                       ListSpec("Get_Schemes", u"select * from LVX_SCHEMES WHERE PARENT_SCHEME_CODE IS NULL"_s));
}

bool TDM::Get_Scheme_Details(int schemeCode)
{
    return OpenDataSet(cDS_SCHEMEDT_list,
                       ListSpec("Get_Scheme_Details", u"select * from LVX_SCHEMEDT Where SCHEME_CODE=:SCHEME_CODE"_s),
                       {{u"SCHEME_CODE"_s, schemeCode}});
}

bool TDM::Get_Days()
{
    return OpenDataSet(cDS_DAY_List, ListSpec("Get_Days", u"select * from LVX_DAY_DESC"_s));
}

bool TDM::Get_Grades_Lsit(bool allVersions)
{
    // With allVersions the list also holds the dated versions made by AddGradeHistory, whose
    // PARENT_GRADE_CODE is set, and includes that column. Otherwise only live grades are listed.
    const QString statement = allVersions
        ? u"select GRADE_CODE,DESCRIPT,ANNUAL,CARRYFWD,UNSICK,ABBREVIATE,PARENT_GRADE_CODE,DAYS_SYSTEM from LVX_GRADES "
          "ORDER BY descript"_s
        : u"select GRADE_CODE,DESCRIPT,ANNUAL,CARRYFWD,UNSICK,ABBREVIATE,DAYS_SYSTEM from LVX_GRADES WHERE "
          "PARENT_GRADE_CODE IS NULL ORDER BY descript"_s;
    return OpenDataSet(cDS_Grades_List, ListSpec("Get_Grades_Lsit", statement));
}

bool TDM::Get_Grades_Lsit()
{
    // Same rows as the live-only branch above, but loaded into the separate names dataset, so both
    // lists can be open at once.
    return OpenDataSet(cDS_Grades_List_Names,
                       ListSpec("Get_Grades_Lsit",
                                u"select GRADE_CODE,DESCRIPT,ANNUAL,CARRYFWD,UNSICK,ABBREVIATE,DAYS_SYSTEM from "
                                "LVX_GRADES WHERE PARENT_GRADE_CODE IS NULL ORDER BY descript"_s));
}

namespace {
TOpenDef GradeDetailSpec()
{
    // Shared by the member and temporary grade datasets so both have the same shape, which
    // CopyDataSet in AddGradeHistory relies on.
    TOpenDef openDef = RowSpec("Get_Grades_Detail", u"SELECT * FROM LVX_GRADES WHERE GRADE_CODE=:GRADE_CODE"_s,
                             "GRADE_CODE");
    // Updates are located by the GRADE_CODE key.
    openDef.keyedUpdates = true;
    return openDef;
}
}

bool TDM::Get_Grades_Detail(int gradeCode)
{
    return OpenDataSet(cDS_Grades_Detail, GradeDetailSpec(), {{u"GRADE_CODE"_s, gradeCode}});
}

TClientDataSet* TDM::Get_Grades_Detail_Temp(int gradeCode)
{
    TOpenDef openDef = GradeDetailSpec();
    openDef.baseName = u"cDS_Grades_Detail_Temp"_s;
    // release hands ownership to the caller. AddGradeHistory wraps the result back in a
    // TTempDataSet, passing -1 for the dataset it appends into.
    return OpenTemp(openDef, {{u"GRADE_CODE"_s, gradeCode}}).release();
}

bool TDM::Get_ServiceYears(int gradeCode)
{
    // Steps ordered by YEARS. Safe_Save_Service reads this dataset to copy a grade's steps to its
    // history version.
    return OpenDataSet(
        cDS_ServiceYears,
        ListSpec("Get_ServiceYears", u"select * from LVX_GRDSERV WHERE GRADE_CODE=:GRADE_CODE order by YEARS"_s),
        {{u"GRADE_CODE"_s, gradeCode}});
}

void TDM::Delete_ServiceYears(int gradeCode)
{
    // Runs the delete as a statement against the service-years spec rather than loading rows,
    // removing every step of the grade.
    ExecuteDataSet(cDS_ServiceYears,
                   ListSpec("Delete_ServiceYears", u"delete from LVX_GRDSERV where GRADE_CODE=:GRADE_CODE"_s),
                   {{u"GRADE_CODE"_s, gradeCode}});
}

bool TDM::Get_ACCRUE_Unit_List()
{
    return OpenDataSet(cDS_ACCRUE_Unit, ListSpec("Get_ACCRUE_Unit_List", u"SELECT * FROM LVX_ACCRUE_UNIT"_s));
}

bool TDM::Get_Entitlement_Detail(qint64 empYearCode)
{
    return OpenDataSet(
        cDS_Entitlement_Detail,
        ListSpec("Get_Entitlement_Detail", u"select * from LVX_EMPYEAR WHERE EMPYEAR_CODE=:EMPYEAR_CODE"_s),
        {{u"EMPYEAR_CODE"_s, empYearCode}});
}

bool TDM::Get_Closed_Year_Detail(qint64 empHid)
{
    return OpenDataSet(cDS_Closed_Year_Detail,
                       RowSpec("Get_Closed_Year_Detail", u"SELECT * FROM  LVX_CLOSED_YEAR where EMP_HID=:EMP_HID"_s),
                       {{u"EMP_HID"_s, empHid}});
}

TClientDataSet* TDM::Get_OverLappingYears(double startDate, double endDate, int yearCode)
{
    // Ownership passes to the caller, who must destroy the returned dataset.
    return OpenTemp(TempSpec("Get_OverLappingYears", kOverlappingYears, "cDS_OverLappingYears"),
                    {{u"START_DATE"_s, DateParam(startDate)}, {u"END_DATE"_s, DateParam(endDate)},
                     {u"YEAR_CODE"_s, yearCode}})
        .release();
}

// ---- security, e-mail -----------------------------------------------------------------------

bool TDM::Get_Sec_Group_List()
{
    return OpenDataSet(cDS_SecGroup, ListSpec("Get_Sec_Group_List", u"select * from LVX_SECGRP "_s, "GROUP_ID"));
}

namespace {
TOpenDef SecUsersSpec()
{
    return ListSpec("Get_SecUsers_List", u"select * from LVX_secemp where GROUP_ID=:GROUP_ID"_s, "EMP_HID");
}
}

bool TDM::Get_SecUsers_List(int groupId)
{
    return OpenDataSet(cDS_SecUsers_List, SecUsersSpec(), {{u"GROUP_ID"_s, groupId}});
}

TClientDataSet* TDM::Get_SecUsers_List_Temp(int groupId)
{
    TOpenDef openDef = SecUsersSpec();
    openDef.baseName = u"cDS_SecUsers_List_Temp"_s;
    // Ownership passes to the caller, as Check_Group_Members shows by destroying it after use.
    return OpenTemp(openDef, {{u"GROUP_ID"_s, groupId}}).release();
}

bool TDM::Get_tqGroups_List(const QString& application)
{
    TOpenDef openDef = ListSpec("Get_tqGroups_List", u"select * from SysSecGroups where application=:application"_s);
    // Group definitions are read through the metadata connection rather than the module's database
    // connection.
    openDef.connection = MetadataConnectionName();
    return OpenDataSet(cDS_tqGroups, openDef, {{u"application"_s, application}});
}

bool TDM::GetUsers_Access_List()
{
    return OpenDataSet(cDS_uSERS_ACCESS_List,
                       ListSpec("GetUsers_Access_List",
                                u"SELECT LVX_USERS.USER_CODE,LVX_USERS.USER_NAME,LVX_EMPLOYEE.SURNAME,"
                                "LVX_EMPLOYEE.FIRSTNAME,LVX_EMPLOYEE.EMP_NUM FROM LVX_USERS LEFT OUTER JOIN LVX_EMPLOYEE ON "
                                "(LVX_USERS.PERSON_ID = LVX_EMPLOYEE.EMP_HID)"_s));
}

bool TDM::GetUsers_Access_Detail(int userCode)
{
    return OpenDataSet(cDS_USERS_ACCESS_Detail,
                       RowSpec("GetUsers_Access_Detail", u"SELECT * FROM LVX_USERS where USER_CODE=:USER_CODE"_s),
                       {{u"USER_CODE"_s, userCode}});
}

int TDM::Get_User_Code(const QString& userName)
{
    // Unlike FixedTemp, the base name here is not fixed, so OpenTemp may give the dataset a name
    // of its own. An unknown user gives kMissing.
    TOpenDef openDef = RowSpec("Get_User_Code", u"select USER_CODE from LVX_USERS where USER_NAME=:USER_NAME"_s);
    openDef.baseName = u"cDS_User_Code"_s;
    const TTempDataSet user = OpenTemp(openDef, {{u"USER_NAME"_s, userName}});
    return user->IsEmpty() ? kMissing : user->FieldByName(u"USER_CODE"_s)->AsInteger();
}

bool TDM::Check_Group_Members(TClientDataSet* dataSet, int groupId)
{
    // Starts from the members already stored for the group.
    TClientDataSet* stored = Get_SecUsers_List_Temp(groupId);
    QSet<qint64> members;
    for (stored->First(); !stored->Eof(); stored->Next())
        members.insert(stored->FieldByName(u"EMP_HID"_s)->AsLargeInt());
    Destroy_Dataset(stored);

    TClientDataSet changes(this);
    // Walks a copy of the pending changes, so the caller's dataset and its cursor are left as they
    // were.
    changes.setDataFromDelta(dataSet->Delta());
    for (changes.First(); !changes.Eof(); changes.Next()) {
        const TUpdateStatus status = changes.UpdateStatus();
        const TField* field = changes.FindField(u"EMP_HID"_s);
        // Only inserted or modified rows carrying a non-null EMP_HID are checked. Deleted rows do
        // not remove anyone from the set.
        if ((status != usInserted && status != usModified) || !field || field->IsNull())
            continue;
        // A clash with a stored member or with an earlier change fails the check. With stored
        // members 7 and 9, inserting 12 twice fails on the second 12.
        if (members.contains(field->AsLargeInt()))
            return false;
        members.insert(field->AsLargeInt());
    }
    return true;
}

bool TDM::Get_EMFIELD(int licenceCode)
{
    // Fields with no licence apply to every licence, so they are returned together with those of
    // the given one.
    return OpenDataSet(cDS_EMFIELD,
                       ListSpec("Get_EMFIELD", u"SELECT * FROM LVX_EMFIELD WHERE (LICENCE_CODE IS NULL) OR "
                                               "(LICENCE_CODE=:LICENCE_CODE)"_s),
                       {{u"LICENCE_CODE"_s, licenceCode}});
}

bool TDM::Get_Employee_EmailFormat(qint64 empHid, int licenceCode)
{
    return OpenDataSet(cDS_EMAIL_FORMAT,
                       ListSpec("Get_Employee_EmailFormat", u"select * FROM LVX_EMAIL_FORMAT WHERE EMP_HID=:EMP_HID AND "
                                                            "LICENCE_CODE=:LICENCE_CODE"_s),
                       {{u"EMP_HID"_s, empHid}, {u"LICENCE_CODE"_s, licenceCode}});
}

bool TDM::Get_Setup_EmailFormat(int licenceCode)
{
    // Setup formats have no employee. This loads the same member dataset as
    // Get_Employee_EmailFormat, so calling one replaces the other's rows.
    return OpenDataSet(cDS_EMAIL_FORMAT,
                       ListSpec("Get_Setup_EmailFormat", u"select * FROM LVX_EMAIL_FORMAT WHERE EMP_HID IS NULL AND "
                                                         "LICENCE_CODE=:LICENCE_CODE"_s),
                       {{u"LICENCE_CODE"_s, licenceCode}});
}
