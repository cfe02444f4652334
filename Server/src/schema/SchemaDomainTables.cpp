/*
 * Lists the organisation's tables as plain descriptions for the schema library. Six group
 * functions in an anonymous namespace return TTableDef values built with table() and the column
 * helpers, and domainTables joins them into one list. Nothing here opens a database. Every table()
 * call passes, in order, the table name, its key columns separated by ';', a generator name or an
 * empty string, the columns, and an optional list of indexes, each one a ';'-separated column
 * list.
 */
#include "SchemaBuilders.h"

// The organisation's own tables. Keys and codes are integers, day figures floats, minutes
// integers, flags one character ('T'/'F'); dates hold whole days unless named a time.

namespace lvx::schema_detail {

namespace {

// Text widths shared by columns of one kind, so changing a constant resizes every column that uses
// it. All description columns take kDesc, and person, user and setting names take kName.
constexpr int kName = 50;
constexpr int kDesc = 100;
constexpr int kAbbrev = 10;
constexpr int kPhone = 30;
constexpr int kEmail = 100;
constexpr int kAddress = 100;
// Used by every text column ending in _VIEW, each of which sits beside an hours column of the same
// table, as ANNUALHRS_VIEW sits beside ANNUALHRS.
constexpr int kHoursView = 10; // "HH:MM", room for long totals

// Holds employees and the code tables their integer columns point to. Most code tables pair an
// integer key with a kDesc description. LVX_JOB and LVX_JOBCODE have the same columns but separate
// generators.
QList<TTableDef> employeeTables()
{
    // In this group every generator name is the table name followed by _G_NEW_REC, and each key is
    // one integer column. LVX_EMPADDR's "EMP_HID;ADDR_TYPE" is one two-column index, while
    // LVX_EMPLOYEE's three strings are three single-column indexes.
    return {
        table("LVX_EMPLOYEE", "EMP_HID", "LVX_EMPLOYEE_G_NEW_REC",
              {integer("EMP_HID"), text("EMP_NUM", 20), text("USER_NAME", kName),
               text("SURNAME", kName), text("FIRSTNAME", kName), integer("TITLE_CODE"),
               integer("SEX_CODE"), integer("MAR_CODE"), date("DATE_BIRTH"), date("START_DATE"),
               date("END_DATE"), flag("EMP_ACTIVE"), integer("GRADE_CODE"), integer("DEPT_CODE"),
               integer("LOC_CODE"), integer("JOB_CODE"), integer("STAT_CODE"), integer("GROUP_ID"),
               integer("ADDR_TYPE"), flag("DAYS_SYSTEM"), flag("YEARS_SYSTEM"), real("DAYSLEFT"),
               integer("HRSLEFT"), real("WORKDAYS"), real("PAIDHOURS"), real("WGHOURS"),
               money("RATE"), text("CARD_NUMBER", kPhone), text("EMAIL", kEmail),
               text("PHONE", kPhone), text("BLEEP_NO", kPhone), text("PRSI_NO", 20),
               text("PRSI_CLASS", 10), text("TAX_CODE", 20), text("P45", kAbbrev), memo("NOTES"),
               real("NULL_DOUBLE"), dateTime("NULL_TIMESTAMP"), text("NULL_VARCHAR100", 100)},
              {"GROUP_ID", "GRADE_CODE", "CARD_NUMBER"}),
        table("LVX_EMPADDR", "ADDR_CODE", "LVX_EMPADDR_G_NEW_REC",
              {integer("ADDR_CODE"), integer("EMP_HID"), integer("ADDR_TYPE"), text("ADDR1", kAddress),
               text("ADDR2", kAddress), text("ADDR3", kAddress), text("ADDR4", kAddress),
               text("KIN_NAME", kDesc), text("PHONE", kPhone)},
              {"EMP_HID;ADDR_TYPE"}),
        table("LVX_ADDRESS", "ADDR_CODE", "LVX_ADDRESS_G_NEW_REC",
              {integer("ADDR_CODE"), text("ADDR_DESC", kDesc), flag("ADDR_HAS_NAME")}),
        table("LVX_EMPLOC", "LOC_HID", "LVX_EMPLOC_G_NEW_REC",
              {integer("LOC_HID"), integer("EMP_HID"), date("FROM_DATE"), date("TO_DATE"),
               integer("LOC_CODE"), memo("NOTES"), text("REF_NAME", kDesc), text("ADDRESS1", kAddress),
               text("ADDRESS2", kAddress), text("ADDRESS3", kAddress), text("ADDRESS4", kAddress),
               text("PHONE", kPhone), flag("CONTACTED")},
              {"EMP_HID"}),
        table("LVX_LOCATION", "LOC_CODE", "LVX_LOCATION_G_NEW_REC",
              {integer("LOC_CODE"), text("LOC_DESC", kDesc)}),
        table("LVX_LOC_SPEC", "SPEC_CODE", "LVX_LOC_SPEC_G_NEW_REC",
              {integer("SPEC_CODE"), text("SPEC_DESC", kDesc), integer("LOC_CODE")}),
        table("LVX_DEPTHEAD", "DEPT_CODE", "LVX_DEPTHEAD_G_NEW_REC",
              {integer("DEPT_CODE"), text("DEPT_DESC", kDesc)}),
        table("LVX_JOB", "JOB_CODE", "LVX_JOB_G_NEW_REC", {integer("JOB_CODE"), text("JOB_DESC", kDesc)}),
        table("LVX_JOBCODE", "JOB_CODE", "LVX_JOBCODE_G_NEW_REC",
              {integer("JOB_CODE"), text("JOB_DESC", kDesc)}),
        table("LVX_STATUS", "STAT_CODE", "LVX_STATUS_G_NEW_REC",
              {integer("STAT_CODE"), text("STAT_DESC", kDesc)}),
        table("LVX_EMPSEX", "SEX_CODE", "LVX_EMPSEX_G_NEW_REC",
              {integer("SEX_CODE"), text("SEX_DESC", kDesc)}),
        table("LVX_MARITAL", "MAR_CODE", "LVX_MARITAL_G_NEW_REC",
              {integer("MAR_CODE"), text("MAR_DESC", kDesc)}),
        table("LVX_TITLES", "TITLE_CODE", "LVX_TITLES_G_NEW_REC",
              {integer("TITLE_CODE"), text("TITLE_DESC", kDesc)}),
        table("LVX_WORKGRP", "EMP_WG", "LVX_WORKGRP_G_NEW_REC",
              {integer("EMP_WG"), integer("EMP_HID"), integer("WORK_GROUP"), text("DESCRIPT", kDesc)}),
        table("LVX_EMPWG", "EMPWG_CODE", "LVX_EMPWG_G_NEW_REC",
              {integer("EMPWG_CODE"), integer("EMP_HID"), integer("WORK_GROUP")}, {"EMP_HID"}),
    };
}

// Holds grade entitlements, service leave, employee years and closed years. Hours appear in pairs:
// a numeric figure plus a kHoursView text beside it.
QList<TTableDef> entitlementTables()
{
    // CFHRS and ANNUALHRS are integers in LVX_GRADES and LVX_EMPYEAR but floats in
    // LVX_CLOSED_YEAR, so values moved between these tables change field type. LVX_GRADES indexes
    // PARENT_GRADE_CODE, and LVX_CLOSED_YEAR has one index on the pair EMP_HID;START_DATE.
    return {
        table("LVX_GRADES", "GRADE_CODE", "LVX_GRADES_G_NEW_REC",
              {integer("GRADE_CODE"), text("DESCRIPT", kDesc), text("ABBREVIATE", kAbbrev),
               real("ANNUAL"), integer("ANNUALHRS"), text("ANNUALHRS_VIEW", kHoursView),
               real("CARRYFWD"), integer("CFHRS"), text("CFHRS_VIEW", kHoursView), real("UNSICK"),
               integer("UNSICKHRS"), text("UNSICKHRS_VIEW", kHoursView), flag("DAYS_SYSTEM"),
               integer("SCHEME_CODE"), integer("PARENT_GRADE_CODE"), date("START_DATE"),
               date("END_DATE"), real("CARRYFWD_IN"), real("WORK_HRS"), flag("ACCRUALS"),
               integer("ACCRUE_CODE"), integer("ACCPRD_HOLIDAY"), integer("ACCPRD_HOLIDAY_UNIT"),
               integer("ACCPRD_SICK"), integer("ACCPRD_SICK_UNIT")},
              {"PARENT_GRADE_CODE"}),
        table("LVX_GRDSERV", "GRDSERV_CODE", "LVX_GRDSERV_G_NEW_REC",
              {integer("GRDSERV_CODE"), integer("GRADE_CODE"), integer("YEARS"), real("SERV_LEAVE")},
              {"GRADE_CODE"}),
        table("LVX_ACCRUE_UNIT", "ACCRUE_CODE", "LVX_ACCRUE_UNIT_G_NEW_REC",
              {integer("ACCRUE_CODE"), text("ACCRUE_DESC", kDesc)}),
        table("LVX_EMPYEAR", "EMPYEAR_CODE", "LVX_EMPYEAR_G_NEW_REC",
              {integer("EMPYEAR_CODE"), integer("EMP_HID"), date("START_DATE"), date("END_DATE"),
               text("DESCRIPT", kDesc), real("ANNUAL"), integer("ANNUALHRS"),
               text("ANNUALHRS_VIEW", kHoursView), real("CARRYFWD"), integer("CFHRS"),
               text("CFHRS_VIEW", kHoursView), real("UNSICK"), integer("UNSICKHRS"),
               text("UNSICKHRS_VIEW", kHoursView), real("SERV_DAYS"), real("SERV_HOURS"),
               text("SERV_HOURS_VIEW", kHoursView)},
              {"EMP_HID"}),
        table("LVX_YEARS", "YEAR_CODE", "LVX_YEARS_G_NEW_REC",
              {integer("YEAR_CODE"), text("DESCRIPT", kDesc), date("YEAR_START"), date("YEAR_END")}),
        table("LVX_CLOSED_YEAR", "CLOSED_YEAR_CODE", "LVX_CLOSED_YEAR_G_NEW_REC",
              {integer("CLOSED_YEAR_CODE"), integer("EMP_HID"), date("START_DATE"), date("END_DATE"),
               flag("CACHED"), flag("CLOSED"), dateTime("CREATED"), date("EXPIRE_DATE"),
               real("MCARRYFWD"), real("MCARRYFWD_HRS"), real("CARRYFWD"), real("CFHRS"),
               real("ANNUAL"), real("ANNUALHRS"), real("SERV_DAYS"), real("SERV_HOURS"),
               real("OTHERPOS"), real("OTHERPOS_HRS"), real("OTHERNEG"), real("OTHERNEG_HRS"),
               real("PLANNED"), real("PLANNED_HRS"), real("UNSICK"), real("UNSICKHRS"),
               real("UNSICK_TAKEN"), real("UNSICKHRS_TAKEN"), real("CERTSICK"), real("CERTSICKHRS"),
               real("EXAM_STUDY"), real("EXAM_STUDY_HRS"), real("OTHER_PLANABLE"),
               real("OTHER_PLANABLE_HRS")},
              {"EMP_HID;START_DATE"}),
    };
}

// Holds absence transactions and the code tables they use.
QList<TTableDef> absenceTables()
{
    // LVX_TRANSACT has two indexes: the pair EMP_HID;START_DATE and START_DATE alone, so date-only
    // lookups do not need the employee. LVX_TRANS_STATUS is keyed by its one-character TAKEN flag
    // and LVX_DAY_DESC by DAY_ID, and both pass an empty generator name.
    return {
        table("LVX_TRANSACT", "TRANS_HID", "LVX_TRANSACT_G_NEW_REC",
              {integer("TRANS_HID"), integer("EMP_HID"), integer("TRANS_CODE"), date("START_DATE"),
               date("END_DATE"), integer("PRD_CODE"), real("DURATION"), integer("HOURS"),
               text("HRS_VIEW", kHoursView), flag("TAKEN"), integer("APPROVER"), memo("COMMENTS")},
              {"EMP_HID;START_DATE", "START_DATE"}),
        table("LVX_TRANSCOD", "TRANS_CODE", "LVX_TRANSCOD_G_NEW_REC",
              {integer("TRANS_CODE"), text("DESCRIPT", kDesc), text("ABBREVIATE", kAbbrev),
               flag("DEDUCTABLE"), flag("WORKDAYS"), integer("LINKTO_PRINT_CODE")}),
        table("LVX_LINKTO_TR", "LINKTO_CODE", "LVX_LINKTO_TR_G_NEW_REC",
              {integer("LINKTO_CODE"), text("LINKTO", 2), text("DESCRIPT", kDesc)}),
        table("LVX_TRANS_STATUS", "TAKEN", "", {flag("TAKEN"), text("DESCRIPT", kDesc)}),
        table("LVX_PERIOD", "PRD_CODE", "LVX_PERIOD_G_NEW_REC",
              {integer("PRD_CODE"), text("PRD_DESC", kDesc), text("ABBREVIATE", kAbbrev), real("RATIO")}),
        table("LVX_HOLIDAY", "HOL_CODE", "LVX_HOLIDAY_G_NEW_REC",
              {integer("HOL_CODE"), date("HOL_DATE"), text("HOL_DESC", kDesc), integer("LOC_CODE")},
              {"HOL_DATE"}),
        table("LVX_SCHEMES", "SCHEME_CODE", "LVX_SCHEMES_G_NEW_REC",
              {integer("SCHEME_CODE"), text("DESCRIPT", kDesc), integer("EFECTIVE"),
               integer("PARENT_SCHEME_CODE")}),
        table("LVX_SCHEMEDT", "SCHEMEDT_CODE", "LVX_SCHEMEDT_G_NEW_REC",
              {integer("SCHEMEDT_CODE"), integer("SCHEME_CODE"), integer("NO_DAYS"), real("HRSPERDAY")},
              {"SCHEME_CODE"}),
        table("LVX_DAY_DESC", "DAY_ID", "", {integer("DAY_ID"), text("DAY_DESC", 20)}),
    };
}

// Holds security groups, users, settings, the audit log and e-mail formats.
QList<TTableDef> securityAndSetupTables()
{
    // Three tables here pass no generator. LVX_SECEMP is keyed by GROUP_ID;EMP_HID and, since that
    // key starts with GROUP_ID, EMP_HID gets its own index. LVX_SETUP and LVX_EMFIELD are keyed by
    // a text name. LVX_AUDIT stores the day and time of an entry in separate date and time columns
    // and is indexed on the day.
    return {
        table("LVX_SECGRP", "GROUP_ID", "LVX_SECGRP_G_NEW_REC",
              {integer("GROUP_ID"), text("DESCRIPT", kDesc), integer("PARENT_ID")}),
        table("LVX_SECEMP", "GROUP_ID;EMP_HID", "",
              {integer("GROUP_ID"), integer("EMP_HID"), flag("EMAIL")}, {"EMP_HID"}),
        table("LVX_USERS", "USER_CODE", "LVX_USERS_G_NEW_REC",
              {integer("USER_CODE"), text("USER_NAME", kName), integer("PERSON_ID"),
               integer("PROFILE_ID"), text("PASSWRD", 255)},
              {"USER_NAME", "PERSON_ID"}),
        table("LVX_SETUP", "SETUPNAME", "", {text("SETUPNAME", kName), text("SETUPVALUE", 255)}),
        table("LVX_AUDIT", "AUDITID", "LVX_AUDIT_G_NEW_REC",
              {integer("AUDITID"), date("ADATE"), time("ATIME"), text("AUSER", kDesc),
               text("AACTION", kName), flag("ATYPE"), text("ASOURCE", kDesc), memo("ADESC"),
               text("ACOL_NAME", kDesc), memo("AOLD_VALUE"), memo("ANEW_VALUE"), integer("AINCIDENT"),
               flag("ARECONCILE")},
              {"ADATE"}),
        table("LVX_EMAIL_FORMAT", "EMAIL_FORMAT_CODE", "LVX_EMAIL_FORMAT_G_NEW_REC",
              {integer("EMAIL_FORMAT_CODE"), integer("EMP_HID"), integer("LICENCE_CODE"),
               text("DESCRIPT", kDesc), memo("REQFORMAT"), memo("ACCFORMAT"), memo("REFFORMAT")}),
        table("LVX_EMFIELD", "FIELD_NAME", "",
              {text("FIELD_NAME", kName), text("DESCRIPT", kDesc), integer("LICENCE_CODE")}),
    };
}

// Holds timesheets, scheduled and actual times, overtime rates and clock-ins.
QList<TTableDef> attendanceTables()
{
    // LVX_CLOCKIN and LVX_CLOCKIN_HISTORY share their columns but not their indexes. The history's
    // generator is LVX_CLOCKIN_HIST_G_NEW_REC rather than the table name plus _G_NEW_REC, so
    // generator names cannot be derived from table names. STARTTIME and ENDTIME are full
    // date-times, while PLANDATE holds a whole day.
    return {
        table("LVX_TIMESHEETS", "TIMESHEETID", "LVX_TIMESHEETS_G_NEW_REC",
              {integer("TIMESHEETID"), integer("EMP_HID"), integer("WEEK_NUM"), date("START_DATE"),
               date("END_DATE"), flag("STATUS"), text("SUBMIT_UPDATE", 20), text("APPROVE_UPDATE", 20),
               text("SUBMITTED_BY", kDesc), integer("SUBMITTED_BY_ID"), date("SUBMITTED_DATE"),
               text("APPROVED_BY", kDesc), integer("APPROVED_BY_ID"), date("APPROVED_DATE"),
               memo("NOTES"), real("SCHEDULE_TIME"), real("TOTAL_TIME"), real("TOTAL_OT"),
               real("TOTAL_AL")},
              {"EMP_HID;START_DATE"}),
        table("LVX_SCHEDULE_ACTUAL", "ACTUAL_ID", "LVX_SCHEDULE_ACTUAL_G_NEW_REC",
              {integer("ACTUAL_ID"), integer("EMP_HID"), integer("RESOURCEID"), date("PLANDATE"),
               text("DAYOFWEEK_NAME", 20), dateTime("STARTTIME"), dateTime("ENDTIME"),
               real("TOTALTIME"), real("SCHEDULE_TIME"), real("OVERTIME"), real("ABSENCE"),
               integer("ITEM_TYPE"), text("DESCRIPTION", 255), real("OT_RATE")},
              {"EMP_HID;PLANDATE"}),
        table("LVX_OVERTIME_RATE", "OVERTIME_IDCODE", "LVX_OVERTIME_RATE_G_NEW_REC",
              {integer("OVERTIME_IDCODE"), integer("DAY_OF_WEEK"), flag("BANK_HOLIDAY"),
               time("FROMH_TS"), time("TOH_TS"), real("RATE")}),
        table("LVX_CLOCKIN", "CLOCKIN_CODE", "LVX_CLOCKIN_G_NEW_REC",
              {integer("CLOCKIN_CODE"), integer("EMP_HID"), date("WORK_DATE"), dateTime("WORKTIME"),
               text("STATUS", 3), integer("JOB_CODE"), integer("TRANS_CODE"),
               text("SUBMITTED_BY", kDesc), integer("SUBMITTED_BY_ID")},
              {"EMP_HID"}),
        table("LVX_CLOCKIN_HISTORY", "HISTORY_CODE", "LVX_CLOCKIN_HIST_G_NEW_REC",
              {integer("HISTORY_CODE"), integer("EMP_HID"), date("WORK_DATE"), dateTime("WORKTIME"),
               text("STATUS", 3), integer("JOB_CODE"), integer("TRANS_CODE"),
               text("SUBMITTED_BY", kDesc), integer("SUBMITTED_BY_ID")},
              {"EMP_HID;WORK_DATE"}),
    };
}

// Holds expense sheets, expense lines, expense types and their frequencies.
QList<TTableDef> expenseTables()
{
    // Amounts use money (ftCurrency), while counts and limits use real. LVX_EXP_FREQUENCY's
    // generator is shortened to LVX_EXP_FREQ_G_NEW_REC. LVX_SEC_ITEMS and LVX_FREQ_ITEMS have the
    // same columns and the same TYPE_CODE index.
    return {
        table("LVX_EXPENSE_SHEETS", "EXPENSE_SHEETS_CODE", "LVX_EXPENSE_SHEETS_G_NEW_REC",
              {integer("EXPENSE_SHEETS_CODE"), integer("EMP_HID"), integer("WEEK_NUM"),
               date("START_DATE"), date("END_DATE"), flag("STATUS"), text("SUBMIT_UPDATE", 20),
               text("APPROVE_UPDATE", 20), text("SUBMITTED_BY", kDesc), integer("SUBMITTED_BY_ID"),
               date("SUBMITTED_DATE"), text("APPROVED_BY", kDesc), integer("APPROVED_BY_ID"),
               date("APPROVED_DATE"), memo("NOTES"), money("TOTAL_EXPENSE")},
              {"EMP_HID;START_DATE"}),
        table("LVX_EXPENSE", "EXPENSE_CODE", "LVX_EXPENSE_G_NEW_REC",
              {integer("EXPENSE_CODE"), integer("EMP_HID"), integer("TYPE_CODE"), date("EXP_DATE"),
               real("EXP_COUNT"), money("EXP_RATE"), money("EXP_TOTAL"), memo("NOTES"),
               dateTime("EXP_CREATED")},
              {"EMP_HID;EXP_DATE"}),
        table("LVX_EXP_TYPE", "TYPE_CODE", "LVX_EXP_TYPE_G_NEW_REC",
              {integer("TYPE_CODE"), text("TYPE_DESC", kDesc), money("TYPE_RATE"), real("TYPE_COUNT"),
               real("TYPE_MIN"), real("TYPE_MAX"), date("TYPE_START"), date("TYPE_END"),
               flag("TYP_HAS_SEC"), flag("TYP_HAS_FREQ"), integer("FREQ_CODE"), date("TYPE_NEXT_TRG")}),
        table("LVX_EXP_FREQUENCY", "FREQ_CODE", "LVX_EXP_FREQ_G_NEW_REC",
              {integer("FREQ_CODE"), text("FREQ_DESC", kDesc), flag("FREQ_PERIOD"),
               integer("FREQ_DAYS"), flag("FREQ_WEEK"), flag("FREQ_BIWEEK"), flag("FREQ_MONTH"),
               integer("FREQ_MONTH_WEEK"), integer("FREQ_DATE")}),
        table("LVX_SEC_ITEMS", "SECITEM_CODE", "LVX_SEC_ITEMS_G_NEW_REC",
              {integer("SECITEM_CODE"), integer("TYPE_CODE"), integer("FREQ_CODE"), flag("ISGROUP"),
               integer("ITEM_ID")},
              {"TYPE_CODE"}),
        table("LVX_FREQ_ITEMS", "FREQITEM_CODE", "LVX_FREQ_ITEMS_G_NEW_REC",
              {integer("FREQITEM_CODE"), integer("TYPE_CODE"), integer("FREQ_CODE"), flag("ISGROUP"),
               integer("ITEM_ID")},
              {"TYPE_CODE"}),
    };
}

} // namespace

// Concatenates the groups in a fixed order, employee tables first and expense tables last. Every
// call builds the lists anew, and no check for repeated table names is made here.
QList<TTableDef> domainTables()
{
    return employeeTables() + entitlementTables() + absenceTables() + securityAndSetupTables()
        + attendanceTables() + expenseTables();
}

} // namespace lvx::schema_detail
