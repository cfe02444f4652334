/*
 * Fills a new database with the fixed reference rows the application needs, all through one
 * TRowWriter. write() runs its sections in a fixed order: setup values, server settings, absence
 * statuses, days and balance categories, e-mail markers and template, scheduling masks and
 * defaults, the permission catalogue, the navigation nodes and the parameter catalogue. The
 * parameter catalogue reads table definitions from TSchema to build relations and per-column
 * metadata. writeAdministrator is not called by write() and adds one login account from a user
 * name and an already prepared hash string.
 */
#include "TReferenceData.h"

#include "TRowWriter.h"
#include "TSchema.h"
#include "TSchemaSeeder.h"

using namespace Qt::StringLiterals;

namespace {

// Accepts nullptr and then gives a null QString, so optional catalogue fields can be passed
// straight through.
QString latin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Unlike latin1, a nullptr here becomes an empty QVariant rather than a string value.
QVariant textOrNull(const char* text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

// Used as the Application and SystemGroup value of the permission, node and parameter rows.
const QString kApp = QString::fromLatin1(TSchemaSeeder::kApplication);
// Connection name stored only on relations that are backed by a table.
const QString kDomainConnection = u"dbLVX_NCHD"_s;
// SystemName shared by the scheduling defaults in SystemSettings.
const QString kSchedulingContext = u"Schedule"_s;

// One permission row: the stored code, the caption shown to users and the longer description.
struct TPermission {
    const char* code;
    const char* userName;
    const char* description;
};

// The program's catalogue: "LVX_" + entry, user name = caption, description = hint.
constexpr TPermission kPermissions[] = {
    {"LVX_Home", "Home", "Root Access."},
    {"LVX_MODIFY_PARAMETERS", "Modify Parameters", "Modify Parameters"},
    {"LVX_MODIFY_USERS", "Modify Users", "Modify Users"},
    {"LVX_ENTER_TIMESHEETS", "Enter Timesheets", "Enter Timesheets"},
    {"LVX_ENTER_EXPENSES", "Enter Expenses", "Enter Expenses"},
    {"LVX_APPROVE_EXPENSES", "Approve Expenses", "Approve Expenses"},
    {"LVX_APPROVE_TIMESHEETS", "Approve Timesheets", "Approve Timesheets"},
    {"LVX_ENTER_TIMECLOCK", "Enter TimeClock", "Enter TimeClock"},
    {"LVX_REPORTS", "Reports", "Reports"},
    {"LVX_AUDIT", "Audit", "Audit"},
    {"LVX_REQUEST_ABSENCE", "Request Absence", "Request Absence"},
    {"LVX_RECORD_ABSENCE", "Record Absence", "Record Absence"},
    {"LVX_VIEW_REQUEST", "View Request Absence", "View Request Absence"},
};

// Codes of the security service itself; any one of them makes a user a security administrator.
constexpr TPermission kSecurityPermissions[] = {
    {"SysSec_ViewUser", "View Users", "View user accounts"},
    {"SysSec_AddUser", "Add Users", "Add user accounts"},
    {"SysSec_EditUser", "Edit Users", "Edit user accounts"},
    {"SysSec_DeleteUser", "Delete Users", "Delete user accounts"},
};

// One navigation node. The permission gates access to the node, and info becomes its ItemInfo
// line.
struct TNode {
    const char* caption;
    const char* formClass;
    const char* permission;
    const char* info;
    const char* arguments; // extra INI lines after the description
};

// Every node is at the top level: modules navigate to each other by caption under parent 0.
constexpr TNode kNodes[] = {
    {"Home", "TLVX_frmBrowse_Wizard", "LVX_Home", "Welcome page, wizards and log on as another user.", nullptr},
    {"To Do List", "TLVX_frmToDo", "LVX_Home", "Weekly timesheets and expense sheets still to do or to approve.", nullptr},
    {"Record Absence", "TLVX_frmRecord_Absence", "LVX_RECORD_ABSENCE", "Record absences and read leave balances of employees.", nullptr},
    {"Request Absence", "TLVX_frmRequest_Absence", "LVX_REQUEST_ABSENCE", "Request an absence for yourself.", nullptr},
    {"Approve Absence", "TLVX_frmApprove_Absence", "LVX_VIEW_REQUEST", "Approve or reject the absence requests of your staff.", nullptr},
    {"Employees", "TLVX_frmPersons", "LVX_MODIFY_USERS", "Employee records, addresses, entitlements and work groups.", nullptr},
    {"Timesheet Entry", "TLVX_frmTimeSheet_Entry", "LVX_ENTER_TIMESHEETS", "Enter and submit your weekly timesheet.", nullptr},
    {"View Timesheets", "TLVX_frmApprove_TS", "LVX_APPROVE_TIMESHEETS", "Approve or reject submitted timesheets.", nullptr},
    {"Review Timesheets", "TLVX_frmReview_TMS", "LVX_ENTER_TIMESHEETS", "Review your timesheets of a leave year.", nullptr},
    {"Expense Entry", "TLVX_frmExpense_Entry", "LVX_ENTER_EXPENSES", "Enter and submit your weekly expenses.", nullptr},
    {"View Expenses", "TLVX_frmApprove_EXP", "LVX_APPROVE_EXPENSES", "Approve or reject submitted expense sheets.", nullptr},
    {"Review Expenses", "TLVX_frmReview_EXP", "LVX_ENTER_EXPENSES", "Review your expense sheets of a leave year.", nullptr},
    {"Time Clock", "TCLOCKIN_frmINPUT", "LVX_ENTER_TIMECLOCK", "Clock in and out.", nullptr},
    {"Reports", "TLVX_frmReports", "LVX_REPORTS", "Absence, balance, timesheet and time-clock reports.", nullptr},
    {"Parameters", "TfrmParameters_Main", "LVX_MODIFY_PARAMETERS", "Reference tables of the organisation.",
     "[Params]\r\nSystemGroup=LVX\r\nParameterMode=0"},
    {"Grades", "TLVX_frmParams_Grades", "LVX_MODIFY_PARAMETERS", "Grades, entitlements and service years.", nullptr},
    {"Work Schemes", "TLVX_frmParams_Work_Shemes", "LVX_MODIFY_PARAMETERS", "Working days and hours of the week.", nullptr},
    {"Leave Years", "TLVX_frmParams_Years", "LVX_MODIFY_PARAMETERS", "Company leave years.", nullptr},
    {"Closed Years", "TLVX_frmParams_Closed_Years", "LVX_MODIFY_PARAMETERS", "Cached and closed balance years of employees.", nullptr},
    {"Overtime Rates", "TLVX_frmOverTime_params", "LVX_MODIFY_PARAMETERS", "Overtime pay rates by band.", nullptr},
    {"Expenses", "TLVX_frmExpenses", "LVX_MODIFY_PARAMETERS", "Expense types and who may claim them.", nullptr},
    {"Expense Frequencies", "TLVX_frmExpenses_Type", "LVX_MODIFY_PARAMETERS", "Recurrence patterns of expenses.", nullptr},
    {"E-mail Format", "TLVX_frmParams_Email_Format", "LVX_MODIFY_PARAMETERS", "Templates of absence e-mails.", nullptr},
    {"Setup", "TLVX_frmGeneral_Setup", "LVX_MODIFY_PARAMETERS", "Workstation settings and setup values.", nullptr},
    {"Resource Configuration", "TfrmSchedule_Resource_Configuration", "LVX_MODIFY_PARAMETERS", "Planning periods and time slots of resources.", nullptr},
    {"User Access", "TLVX_frmSec_User_Access", "LVX_MODIFY_USERS", "Login accounts of the application.", nullptr},
    {"User Profiles", "TLVX_frmSec_User_Profiles", "LVX_MODIFY_USERS", "Security profiles and their permissions.", nullptr},
    {"Security Groups", "TLVX_frmSec_Groups", "LVX_MODIFY_USERS", "Approval groups and their authorising employees.", nullptr},
    {"Audit", "TLVX_frmAudit", "LVX_AUDIT", "The audit trail.", nullptr},
};

// Each entry sets either table, for a grid over a reference table, or formClass, for a dedicated
// screen.
struct TParameter {
    const char* name;
    const char* table; // nullptr for a screen entry
    const char* formClass;
};

constexpr TParameter kParameters[] = {
    {"Absence Codes", "LVX_TRANSCOD", nullptr},
    {"Absence Status", "LVX_TRANS_STATUS", nullptr},
    {"Accrual Units", "LVX_ACCRUE_UNIT", nullptr},
    {"Address Types", "LVX_ADDRESS", nullptr},
    {"Balance Categories", "LVX_LINKTO_TR", nullptr},
    {"Day Periods", "LVX_PERIOD", nullptr},
    {"Departments", "LVX_DEPTHEAD", nullptr},
    {"Job Codes", "LVX_JOBCODE", nullptr},
    {"Job Status", "LVX_STATUS", nullptr},
    {"Job Titles", "LVX_JOB", nullptr},
    {"Job Types", "LVX_LOC_SPEC", nullptr},
    {"Locations", "LVX_LOCATION", nullptr},
    {"Marital Status", "LVX_MARITAL", nullptr},
    {"Public Holidays", "LVX_HOLIDAY", nullptr},
    {"Sex", "LVX_EMPSEX", nullptr},
    {"Titles", "LVX_TITLES", nullptr},
    {"Work Groups", "LVX_WORKGRP", nullptr},
    {"Grades", nullptr, "TLVX_frmParams_Grades"},
    {"Work Schemes", nullptr, "TLVX_frmParams_Work_Shemes"},
    {"Leave Years", nullptr, "TLVX_frmParams_Years"},
    {"Closed Years", nullptr, "TLVX_frmParams_Closed_Years"},
    {"Overtime Rates", nullptr, "TLVX_frmOverTime_params"},
    {"Expense Types", nullptr, "TLVX_frmExpenses"},
    {"Expense Frequencies", nullptr, "TLVX_frmExpenses_Type"},
};

} // namespace

// Keeps a reference to writer, so the writer must outlive this object.
TReferenceData::TReferenceData(TRowWriter& writer)
    : m_writer(writer)
{
}

void TReferenceData::write()
{
    // The sections are independent of each other apart from sharing the writer, and each inserts
    // its own fixed rows.
    writeSetup();
    writeServerSettings();
    writeAbsenceReference();
    writeEmailReference();
    writeSchedulingReference();
    writeSecurityCatalogue();
    writeNodes();
    writeParameterCatalogue();
}

void TReferenceData::writeSetup()
{
    const std::pair<const char*, QString> values[] = {
        {"DBVERSION", QStringLiteral(LVX_DB_VERSION)},
        {"LAST_EMP_NUMBER", u"0"_s},
        {"ROUND_ABS", u"2"_s},
        {"ROUND_TC", u"0"_s},
        {"EMAIL_INTO_JOB_QUEUE", u"F"_s},
    };
    // Every setup value is stored as text, including the numeric ones.
    for (const auto& [name, value] : values)
        m_writer.insert("LVX_SETUP", {{"SETUPNAME", latin1(name)}, {"SETUPVALUE", value}});
}

void TReferenceData::writeServerSettings()
{
    // Any engine other than PostgreSQL is reported as SQLITE.
    const QString host = m_writer.engine() == TDbEngine::PostgreSQL ? u"POSTGRESQL"_s : u"SQLITE"_s;
    const std::tuple<const char*, const char*, QString> settings[] = {
        {"RIDIDUVA", "RIDIDUVA_ODS_VERSION", QStringLiteral(LVX_DB_VERSION)},
        {"RIDIDUVA", "RIDIDUVA_HOST", host},
        {"ALL", "REMOTESTATUS_POLLINTERVAL", u"120000"_s},
        {"METASERVER", "METASERVER_DisableRemoteLogon", u"0"_s},
    };
    for (const auto& [system, name, value] : settings) {
        m_writer.insert("SysSystemSettings",
                        {{"SystemName", latin1(system)}, {"SettingName", latin1(name)}, {"SettingValue", value}});
    }
    // A single control row with id 1 marks the whole system as online.
    m_writer.insert("syscontrol", {{"id", 1}, {"systemname", u"ALL"_s}, {"status", u"ONLINE"_s}, {"comment", QVariant()}});
}

void TReferenceData::writeAbsenceReference()
{
    const std::pair<const char*, const char*> statuses[] = {
        {"A", "Requested"}, {"U", "Approved"}, {"R", "Rejected"}, {"Y", "Recorded"}, {"N", "Not Taken"},
    };
    // The letter in TAKEN is the status code that absence rows refer to.
    for (const auto& [letter, text] : statuses)
        m_writer.insert("LVX_TRANS_STATUS", {{"TAKEN", latin1(letter)}, {"DESCRIPT", latin1(text)}});

    const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // DAY_ID runs from 1 for Sunday to 7 for Saturday.
    for (int i = 0; i < 7; ++i)
        m_writer.insert("LVX_DAY_DESC", {{"DAY_ID", i + 1}, {"DAY_DESC", latin1(days[i])}});

    // Categories the balance counts separately; "AL" and "OT" give codes without a separate
    // counter a row to join on.
    const std::pair<const char*, const char*> categories[] = {
        {"AL", "Annual leave"},     {"US", "Uncertified sick leave"}, {"CS", "Certified sick leave"},
        {"EX", "Exam and study leave"}, {"OP", "Other plannable leave"}, {"OT", "Other absence"},
    };
    // Codes are assigned by pre-increment in array order, so AL gets 1, US gets 2 and OT gets 6.
    int code = 0;
    for (const auto& [letters, text] : categories)
        m_writer.insert("LVX_LINKTO_TR", {{"LINKTO_CODE", ++code}, {"LINKTO", latin1(letters)}, {"DESCRIPT", latin1(text)}});
}

void TReferenceData::writeEmailReference()
{
    const std::pair<const char*, const char*> markers[] = {
        {"SURNAME", "Surname"},       {"FIRSTNAME", "First Name"}, {"DESCRIPT", "Absence"},
        {"START_DATE", "Start Date"}, {"END_DATE", "End Date"},    {"PRD_DESC", "Period"},
        {"DURATION", "Duration"},     {"HOURS", "Minutes"},        {"COMMENTS", "Comments"},
    };
    // DESCRIPT is the marker text. The template below uses it inside double angle brackets, for
    // example <<First Name>> for FIRSTNAME.
    for (const auto& [field, marker] : markers)
        m_writer.insert("LVX_EMFIELD", {{"FIELD_NAME", latin1(field)}, {"DESCRIPT", latin1(marker)}, {"LICENCE_CODE", QVariant()}});

    // A single template row with code 1 holds the request, approval and rejection texts.
    m_writer.insert("LVX_EMAIL_FORMAT",
                    {{"EMAIL_FORMAT_CODE", 1},
                     {"EMP_HID", QVariant()},
                     {"LICENCE_CODE", 5},
                     {"DESCRIPT", u"Absence e-mails"_s},
                     {"REQFORMAT", u"<<First Name>> <<Surname>> requests <<Absence>> from <<Start Date>> to "
                                   "<<End Date>> (<<Duration>> days).\r\n<<Comments>>"_s},
                     {"ACCFORMAT", u"Your request for <<Absence>> from <<Start Date>> to <<End Date>> has been "
                                   "approved.\r\n<<Comments>>"_s},
                     {"REFFORMAT", u"Your request for <<Absence>> from <<Start Date>> to <<End Date>> has been "
                                   "rejected.\r\n<<Comments>>"_s}});
}

void TReferenceData::writeSchedulingReference()
{
    m_writer.insert("ResourceType", {{"Code", u"EMP"_s}, {"Description", u"Employee"_s}});
    struct TMask {
        const char* code;
        const char* description;
        const char* kind;
        int color;
        double quantity;
    };
    // "BH" marks a bank holiday for overtime; "TimeType" quantities say how much a slot counts.
    const TMask masks[] = {
        {"W", "Working", "TimeType", 8454016, 1.0},
        {"B", "Break", "TimeType", 12632256, 0.0},
        {"BH", "Bank Holiday", "DaysOff", 255, 0.0},
        {"DO", "Day Off", "DaysOff", 16776960, 0.0},
    };
    // DisplayColor is stored as a plain integer, and every mask's font colour is 0.
    for (const TMask& mask : masks) {
        m_writer.insert("ResourceLevelTimeMaskTypes",
                        {{"Code", latin1(mask.code)}, {"Description", latin1(mask.description)},
                         {"MaskType", latin1(mask.kind)}, {"DisplayColor", mask.color},
                         {"DisplayFontColor", 0}, {"Quantity", mask.quantity}});
    }
    const std::pair<const char*, const char*> defaults[] = {
        {"DefaultStartTime", "09:00"}, {"DefaultEndTime", "17:00"}, {"DefaultTimePerSlot", "30"},
    };
    // The three defaults get IDs 1 to 3 in array order.
    int id = 0;
    for (const auto& [name, value] : defaults) {
        m_writer.insert("SystemSettings", {{"ID", ++id}, {"SystemName", kSchedulingContext},
                                           {"SettingName", latin1(name)}, {"SettingValue", latin1(value)}});
    }
}

void TReferenceData::writeSecurityCatalogue()
{
    const QString admins = QString::fromLatin1(TSchemaSeeder::kAdministrators);
    // Two applications are registered: the program itself and the server administrators group.
    m_writer.insert("SysApplication", {{"Application", kApp}, {"Description", u"Staff absence management"_s}});
    m_writer.insert("SysApplication", {{"Application", admins}, {"Description", u"Administrators of the server"_s}});
    // Every permission, including the security ones, is registered under kApp. Only the display
    // group and the SystemPermission flag tell the two sets apart.
    const auto add = [this](const TPermission& permission, const char* group, const char* system) {
        m_writer.insert("SysSecPermissions",
                        {{"Application", kApp}, {"PermissionCode", latin1(permission.code)},
                         {"PermissionUserName", latin1(permission.userName)},
                         {"PermissionDescription", latin1(permission.description)},
                         {"PermissionDisplayGroup", latin1(group)}, {"SystemPermission", latin1(system)}});
    };
    // Ordinary permissions are grouped under the application's name and flagged "F".
    for (const TPermission& permission : kPermissions)
        add(permission, TSchemaSeeder::kApplication, "F");
    // Security-service permissions get the "Security" group and the flag "T".
    for (const TPermission& permission : kSecurityPermissions)
        add(permission, "Security", "T");
}

void TReferenceData::writeNodes()
{
    // IDs start at 1 in array order, and NodeID and UniqueID are the same number.
    int id = 0;
    for (const TNode& node : kNodes) {
        ++id;
        // For Parameters the result is "ItemInfo=Reference tables of the organisation." followed
        // by CRLF and its three extra lines. Nodes without extra arguments get only the ItemInfo
        // line.
        QString arguments = u"ItemInfo="_s + latin1(node.info);
        if (node.arguments)
            arguments += u"\r\n"_s + latin1(node.arguments);
        // NodeImageIndex is zero-based (id - 1), and ParentNode 0 places every node at the top
        // level.
        m_writer.insert("SysNodeList", {{"NodeID", id}, {"SystemGroup", kApp}, {"UniqueID", id},
                                        {"ParentNode", 0}, {"NodeName", latin1(node.caption)},
                                        {"FormClass", latin1(node.formClass)}, {"NodeImageIndex", id - 1},
                                        {"FormArguments", arguments}, {"PermissionCode", textOrNull(node.permission)},
                                        {"Toolbar", 0}, {"IRmsInterface", 0}, {"Initialized", false}});
    }
}

void TReferenceData::writeParameterCatalogue()
{
    // Each parameter gets one SysRelations row and one SysParameters row, which share this ID (1
    // to 24 in array order) and the relation name.
    int relationId = 0;
    for (const TParameter& parameter : kParameters) {
        ++relationId;
        const QString name = latin1(parameter.name);
        // table stays null for screen entries, and also when the schema returns no definition for
        // the name.
        const TTableDef* table = parameter.table ? TSchema::instance().table(latin1(parameter.table)) : nullptr;
        // For "Locations" this gives "PARAM_LVX_LOCATION" with RelationSQL "select * from
        // LVX_LOCATION". A screen entry uses its form class as the relation name. The name comes
        // from the schema definition, not from the literal.
        const QString relation = table ? u"PARAM_"_s + table->name : latin1(parameter.formClass);
        // KeyFields joins the table's primary-key columns with ';'. For screen entries the
        // connection, SQL and key fields are all empty.
        m_writer.insert("SysRelations",
                        {{"RelationID", relationId}, {"RelationName", relation}, {"RelationDescription", name},
                         {"ConnectionName", table ? QVariant(kDomainConnection) : QVariant()},
                         {"RelationSQL", table ? QVariant(u"select * from "_s + table->name) : QVariant()},
                         {"KeyFields", table ? QVariant(table->primaryKey.join(u';')) : QVariant()}});
        // ParamGroup is 1 for a table grid and 0 for a screen entry.
        m_writer.insert("SysParameters",
                        {{"ParameterName", name}, {"DisplayName", name}, {"SystemGroup", kApp},
                         {"ParamGroup", table ? 1 : 0}, {"RelationID", relationId}, {"RelationName", relation},
                         {"KeyField", table ? QVariant(table->primaryKey.join(u';')) : QVariant()}});
        // Column metadata exists only for table-backed parameters, because screen entries have no
        // columns to describe.
        if (table)
            writeParameterFields(name, table->name);
    }
}

// One metadata row per column: shown in grid and inspector in table order, the generated key
// read-only, flags defaulting to 'F'.
void TReferenceData::writeParameterFields(const QString& parameter, const QString& tableName)
{
    // There is no null check, so tableName must name a table in the schema. The only caller passes
    // the name of a definition it has just found.
    const TTableDef* table = TSchema::instance().table(tableName);
    // Detail and summary order are both the 1-based column position.
    int order = 0;
    for (const TColumnDef& column : table->columns) {
        ++order;
        // A primary-key column is read-only and names the generator only when the table has one.
        // With no generator every column stays editable.
        const bool generatedKey = !table->generator.isEmpty() && table->primaryKey.contains(column.name);
        // A one-character string outside the key counts as a flag, for example a T/F column, and
        // gets default value F.
        const bool isFlag = column.type == ftString && column.size == 1 && !table->primaryKey.contains(column.name);
        m_writer.insert("SysParametersDtl",
                        {{"ParameterName", parameter}, {"FieldName", column.name}, {"DetailDisplayOrder", order},
                         {"DetailVisible", true}, {"SummaryDisplayOrder", order}, {"SummaryVisible", true},
                         {"ParamFieldType", 0}, {"ReadOnly", generatedKey},
                         {"GeneratorName", generatedKey ? QVariant(table->generator) : QVariant()},
                         {"Arguments", isFlag ? QVariant(u"[DefaultValues]\r\nFieldType=ftString\r\nFieldValue=F"_s)
                                              : QVariant()},
                         {"AddEditParameterName", QVariant()}});
    }
}

void TReferenceData::writeAdministrator(const QString& user, const QString& passwordHash)
{
    // passwordHash is stored as given, with no hashing done here.
    m_writer.insert("SysSecUsers", {{"UserID", user}, {"Surname", u"Administrator"_s},
                                    {"FirstName", u"System"_s}, {"EncryptedPassword", passwordHash}});
    // Links the user to both the administrators group and the application, so one account covers
    // server administration and program access.
    for (const char* application : {TSchemaSeeder::kAdministrators, TSchemaSeeder::kApplication})
        m_writer.insert("SysSecUserApplications", {{"UserID", user}, {"Application", latin1(application)}});
}
