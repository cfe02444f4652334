#include "TRelationCatalogue.h"

#include "TProviderCatalogue.h"

namespace {
struct TRelationEntry {
    const char* name;
    const char* connection;
    const char* sql;
    const char* keyFields;
};

// Domain relations, one line each, for example
//   {"ADDRESS_TYPE", "dbLVX_NCHD", "select ADDR_CODE, ADDR_DESC from LVX_ADDRESS", "ADDR_CODE"},
const QList<TRelationEntry>& entries()
{
    static const QList<TRelationEntry> list{
        // The audit viewer: the trail of a period, newest first.
        {"rel_Audit_list", "dbLVX_NCHD",
         "select * from LVX_AUDIT where ADATE >= :STARTDATE and ADATE <= :ENDDATE order by ADATE desc, ATIME desc",
         "AUDITID"},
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
        catalogue.add(def);
    }
}
