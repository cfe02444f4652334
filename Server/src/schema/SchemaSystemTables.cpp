/*
 * Declares the server's own tables as TTableDef lists in three groups: security, shell and
 * settings, and relations and parameters, which systemTables joins in that order. Security tables
 * key users by a text UserID and connect them to applications, groups and permission codes through
 * composite keys written as semicolon-joined field names. SysSecUserAccess adds a per-user Deny
 * flag beside the group-based SysSecGroupAccess. SysParametersDtl and SysParametersFields are both
 * built from one shared column list, so a change to that list reaches both tables. GENERATORS
 * keeps named counters as a NAME and a large-integer VALUE.
 */
#include "SchemaBuilders.h"

// The server's own metadata: security, navigation, settings, relations, parameters, jobs and
// the key generators.

namespace lvx::schema_detail {

namespace {

// These widths are shared by most text columns in this file, so changing one resizes every column
// that uses it.
constexpr int kName = 50;
constexpr int kLong = 100;
constexpr int kText = 255;

// Permission codes are defined per application, so each access table carries Application in its
// key beside PermissionCode. Group access is keyed by GroupCode and user access by UserID.
// SysSecGroups is the only table here with a generator name, and it is indexed by Application.
QList<TTableDef> securityTables()
{
    return {
        // EncryptedPassword holds an argon2id hash string, never the password itself.
        table("SysSecUsers", "UserID", "",
              {text("UserID", kName), text("Surname", kName), text("FirstName", kName),
               text("EncryptedPassword", kText)}),
        table("SysApplication", "Application", "",
              {text("Application", kName), text("Description", kText)}),
        table("SysSecUserApplications", "UserID;Application", "",
              {text("UserID", kName), text("Application", kName)}),
        table("SysSecGroups", "GroupCode", "SYS_Next_SysSecGroups",
              {integer("GroupCode"), text("GroupName", kName), text("GroupDescription", kText),
               text("Application", kName)},
              {"Application"}),
        table("SysSecUserGroups", "Application;UserID;GroupCode", "",
              {text("Application", kName), text("UserID", kName), integer("GroupCode")},
              {"UserID"}),
        table("SysSecPermissions", "Application;PermissionCode", "",
              {text("Application", kName), text("PermissionCode", kLong),
               text("PermissionUserName", kLong), text("PermissionDescription", kText),
               text("PermissionDisplayGroup", kName), flag("SystemPermission")}),
        table("SysSecGroupAccess", "GroupCode;Application;PermissionCode", "",
              {integer("GroupCode"), text("Application", kName), text("PermissionCode", kLong)}),
        table("SysSecUserAccess", "UserID;Application;PermissionCode", "",
              {text("UserID", kName), text("Application", kName), text("PermissionCode", kLong),
               boolean("Deny")}),
    };
}

// SysNodeList is keyed by UniqueID and only indexed on SystemGroup;NodeID, so NodeID alone need
// not be unique. SysSystemSettings allows one value per SystemName and SettingName pair.
// SystemSettings instead uses a generated ID and only indexes the pair, so the same pair can occur
// several times, for example with different ComputerName values.
QList<TTableDef> shellAndSettingsTables()
{
    return {
        table("SysNodeList", "UniqueID", "",
              {integer("NodeID"), text("SystemGroup", kName), integer("UniqueID"), integer("ParentNode"),
               text("NodeName", kLong), text("FormClass", kLong), integer("NodeImageIndex"),
               memo("FormArguments"), text("PermissionCode", kLong), integer("Toolbar"),
               integer("IRmsInterface"), boolean("Initialized")},
              {"SystemGroup;NodeID"}),
        table("SysSystemSettings", "SystemName;SettingName", "",
              {text("SystemName", kName), text("SettingName", kLong), text("SettingValue", kText)}),
        table("SystemSettings", "ID", "GET_NEXT_SETTINGID",
              {integer("ID"), text("SystemName", kName), text("SettingName", kLong),
               text("SettingValue", kText), text("ComputerName", kLong), memo("Arguments")},
              {"SystemName;SettingName"}),
        table("syscontrol", "id", "",
              {integer("id"), text("systemname", kName), text("status", 20), text("comment", kText)}),
        table("SYSADOCONNECTIONS", "ConnectionName", "",
              {text("ConnectionName", kName), integer("ConnectionType"), text("Provider", kText),
               memo("ConnectionString")}),
        table("SYSTEMJOBQUEUE", "JOBID", "NEXT_SYSTEMJOBQUEUEID",
              {integer("JOBID"), text("SYSTEMNAME", kName), text("JOBTYPE", kName),
               text("JOBDESCRIPTION", kText), text("JOBSTATUS", 20), integer("OBJECTID"),
               text("JOBOWNER", kName), memo("JOBARGUMENTS")},
              {"JOBSTATUS"}),
        table("GENERATORS", "NAME", "", {text("NAME", kLong), column("VALUE", ftLargeint)}),
    };
}

// Field metadata of a parameter; the two tables that carry it share the columns.
QList<TColumnDef> parameterFieldColumns()
{
    // A new list is returned on each call. Both parameter tables key on ParameterName;FieldName,
    // so those two names must stay in this list.
    return {text("ParameterName", kLong), text("FieldName", kLong), integer("DetailDisplayOrder"),
            boolean("DetailVisible"), integer("SummaryDisplayOrder"), boolean("SummaryVisible"),
            integer("ParamFieldType"), boolean("ReadOnly"), text("GeneratorName", kLong),
            memo("Arguments"), text("AddEditParameterName", kLong)};
}

// Relations are keyed by RelationID but also indexed on RelationName, so they can be found by
// name. sysrelationfields is keyed by RelationName and FieldName while also storing RelationID.
// Its Lookup columns name another relation and its fields. SysParameters refers to a relation by
// both RelationID and RelationName.
QList<TTableDef> relationAndParameterTables()
{
    return {
        // A relation is a statement the server defines under a name (RelationSQL) or, for a
        // parameter entry that is a screen, the class name of that screen.
        table("SysRelations", "RelationID", "",
              {integer("RelationID"), text("RelationName", kLong), text("RelationDescription", kText),
               text("ConnectionName", kName), memo("RelationSQL"), text("KeyFields", kText)},
              {"RelationName"}),
        table("sysrelationfields", "RelationName;FieldName", "",
              {text("RelationName", kLong), integer("RelationID"), text("FieldName", kLong),
               text("FieldKind", 20), text("FieldType", 30), integer("FieldTypeValue"),
               integer("FieldSize"), text("DisplayLabel", kLong), memo("CalcFieldDetails"),
               text("KeyFields", kText), text("LookupKeyFields", kText),
               text("LookUpResultField", kLong), text("LookupRelationName", kLong)}),
        table("SysParameters", "ParameterName", "",
              {text("ParameterName", kLong), text("DisplayName", kLong), text("SystemGroup", kName),
               integer("ParamGroup"), integer("RelationID"), text("RelationName", kLong),
               text("KeyField", kText)},
              {"SystemGroup"}),
        table("SysParametersDtl", "ParameterName;FieldName", "", parameterFieldColumns()),
        table("SysParametersFields", "ParameterName;FieldName", "", parameterFieldColumns()),
    };
}

} // namespace

// The combined list keeps the group order: security first, then shell and settings, then relations
// and parameters.
QList<TTableDef> systemTables()
{
    return securityTables() + shellAndSettingsTables() + relationAndParameterTables();
}

} // namespace lvx::schema_detail
