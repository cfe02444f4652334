#include "TRelationCatalogue.h"

#include "TProviderCatalogue.h"

namespace {
struct TRelationEntry {
    const char* name;
    const char* sql;
    const char* keyFields;
    const char* updateTable = ""; // empty: the statement's first table
    const char* connection = "dbLVX_NCHD";
};

// Domain relations: the columns each screen binds to, parameters as ":NAME".
const QList<TRelationEntry>& entries()
{
    static const QList<TRelationEntry> list{
        // The audit viewer: the trail of a period, newest first.
        {.name = "rel_Audit_list",
         .sql = "select * from LVX_AUDIT where ADATE >= :STARTDATE and ADATE <= :ENDDATE order by ADATE desc, ATIME desc",
         .keyFields = "AUDITID"},
        // The employee row the employees screen edits: every column of the employee's own record.
        {.name = "rel_EMP_Details",
         .sql = "select * from LVX_EMPLOYEE where EMP_HID = :EMP_DETAILS",
         .keyFields = "EMP_HID",
         .updateTable = "LVX_EMPLOYEE"},
        // One address of an employee: the row of the address type shown, edited on the same screen.
        {.name = "rel_EMP_ADDR",
         .sql = "select * from LVX_EMPADDR where EMP_HID = :EMP_DETAILS and ADDR_TYPE = :ADDR_TYPE",
         .keyFields = "ADDR_CODE",
         .updateTable = "LVX_EMPADDR"},
        // Consultants are the supervisors of security groups; their own group leads to the groups below it.
        {.name = "rel_c_Consultant_List",
         .sql = "select EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, GROUP_ID from LVX_EMPLOYEE "
                "where EMP_HID in (select EMP_HID from LVX_SECEMP) order by SURNAME, FIRSTNAME, EMP_HID",
         .keyFields = "EMP_HID"},
        // The employees who belong to one security group.
        {.name = "rel_c_getUser_list_by_Group",
         .sql = "select EMP_HID, EMP_NUM, SURNAME, FIRSTNAME, GROUP_ID from LVX_EMPLOYEE "
                "where GROUP_ID = :GROUP_ID order by SURNAME, FIRSTNAME, EMP_HID",
         .keyFields = "EMP_HID"},
        // Address types. The employees screen looks them up by ADDR_CODE, the setup screen by ADDR_TYPE.
        {.name = "ADDRESS_TYPE",
         .sql = "select ADDR_CODE, ADDR_CODE as ADDR_TYPE, ADDR_DESC, ADDR_HAS_NAME from LVX_ADDRESS "
                "order by ADDR_DESC, ADDR_CODE",
         .keyFields = "ADDR_CODE"},
    };
    return list;
}
}

void TRelationCatalogue::registerIn(TProviderCatalogue& catalogue)
{
    for (const TRelationEntry& e : entries()) {
        TProviderDef def;
        def.name = QString::fromLatin1(e.name);
        def.connection = QString::fromLatin1(e.connection);
        def.sql = QString::fromLatin1(e.sql);
        def.keyFields = QString::fromLatin1(e.keyFields);
        def.updateTable = QString::fromLatin1(e.updateTable);
        catalogue.add(def);
    }
}
