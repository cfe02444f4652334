/*
 * Builds the program's permission list from code and caption pairs and registers each entry with
 * the server for one application.
 */
#include "TPermissionCatalogue.h"

#include "TdmTQMB.h"

using namespace Qt::StringLiterals;

QList<TPermissionCatalogue::TEntry> TPermissionCatalogue::Entries()
{
    // Only Home has a description of its own; the others are described by their name, as the
    // catalogue a new database starts with.
    const QList<std::pair<QString, QString>> captions{
        {u"Home"_s, u"Home"_s},
        {u"MODIFY_PARAMETERS"_s, u"Modify Parameters"_s},
        {u"MODIFY_USERS"_s, u"Modify Users"_s},
        {u"ENTER_TIMESHEETS"_s, u"Enter Timesheets"_s},
        {u"ENTER_EXPENSES"_s, u"Enter Expenses"_s},
        {u"APPROVE_EXPENSES"_s, u"Approve Expenses"_s},
        {u"APPROVE_TIMESHEETS"_s, u"Approve Timesheets"_s},
        {u"ENTER_TIMECLOCK"_s, u"Enter TimeClock"_s},
        {u"REPORTS"_s, u"Reports"_s},
        {u"AUDIT"_s, u"Audit"_s},
        {u"REQUEST_ABSENCE"_s, u"Request Absence"_s},
        {u"RECORD_ABSENCE"_s, u"Record Absence"_s},
        {u"VIEW_REQUEST"_s, u"View Request Absence"_s},
    };
    QList<TEntry> entries;
    for (const auto& [entry, caption] : captions)
        entries << TEntry{u"LVX_"_s + entry, caption, entry == u"Home" ? u"Root Access."_s : caption};
    return entries;
}

void TPermissionCatalogue::Register(TdmTQMB& connection, const QString& application)
{
    // There is one RegisterPermission call per entry, in catalogue order, with the application
    // passed both as application and as display group. A throw partway leaves the earlier entries
    // written.
    for (const TEntry& entry : Entries())
        connection.RegisterPermission(application, entry.Code, entry.UserName, entry.Description, application, true);
}
