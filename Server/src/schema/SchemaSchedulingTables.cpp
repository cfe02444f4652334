/*
 * Declares the scheduling tables as TTableDef lists built with the SchemaBuilders helpers, split
 * into resource definitions and bookings that schedulingTables joins. Each table call gives the
 * table name, its key column, a generator name (empty where none is named), the columns and then
 * optional semicolon-joined field lists. Resources link downward through ResourceID, and per-day
 * configurations and slots also carry UseTimeID to tie them to one use-time period.
 */
#include "SchemaBuilders.h"

// The planning store of scheduling resources. Day numbering 1 Sunday ... 7 Saturday; slot and
// configuration times are "hh:mm" text.

namespace lvx::schema_detail {

namespace {

constexpr int kName = 50;
constexpr int kLong = 100;
constexpr int kText = 255;
// Five characters hold exactly one "hh:mm" value. StartTime, EndTime and TimeSlot use this width,
// so they cannot also hold seconds.
constexpr int kClock = 5; // "hh:mm"

// A resource owns dated use-time periods. Each period owns one configuration row per DayOfWeek and
// its individual slot rows. Slots and days off carry a TimeMaskTypeID text code, and mask types
// are keyed by Code.
QList<TTableDef> resourceTables()
{
    // ResourceLevel_DaysOff is given two separate field lists, so DayOff appears both with
    // ResourceID and on its own.
    return {
        table("Resources", "ResourceID", "SCH_IB_NEXT_RESOURCE_ID",
              {integer("ResourceID"), text("ResourceName", kLong), text("ResourceDescription", kText),
               text("ResourceType", kName), text("ResourceOwner", kName), text("OwnerLinkID", kName),
               flag("Void")},
              {"ResourceOwner;OwnerLinkID"}),
        table("ResourceType", "Code", "", {text("Code", kName), text("Description", kLong)}),
        table("ResourceLevel_UseTime", "ID", "SCH_IB_NEXT_USETIME_ID",
              {integer("ID"), integer("ResourceID"), date("StartDate"), date("EndDate")},
              {"ResourceID"}),
        table("ResourceLevelTimeConfig", "ID", "SCH_IB_NEXT_TIMECONFIG_ID",
              {integer("ID"), integer("ResourceID"), integer("UseTimeID"), integer("DayOfWeek"),
               text("StartTime", kClock), text("EndTime", kClock), integer("TimePerSlot"),
               integer("TimeAvailable"), integer("NumberOfSlots"), boolean("InUse"),
               integer("NumberOfChanges")},
              {"ResourceID;UseTimeID"}),
        table("ResourceLevel_TimeSlots", "ID", "SCH_IB_NEXT_TIMESLOTS_ID",
              {integer("ID"), integer("ResourceID"), integer("UseTimeID"), integer("DayOfWeek"),
               text("TimeSlot", kClock), text("TimeMaskTypeID", kName), time("Duration"),
               integer("TimeMaskID")},
              {"ResourceID;UseTimeID;DayOfWeek"}),
        table("ResourceLevelTimeMaskTypes", "Code", "",
              {text("Code", kName), text("Description", kLong), text("MaskType", 20),
               integer("DisplayColor"), integer("DisplayFontColor"), real("Quantity")}),
        table("ResourceLevel_DaysOff", "ID", "",
              {integer("ID"), integer("ResourceID"), date("DayOff"), text("TimeMaskTypeID", kName)},
              {"ResourceID;DayOff", "DayOff"}),
    };
}

// Booking tables have no generator name, so their integer keys must be supplied by whoever inserts
// the rows. Schedule entries and summaries are both listed by ResourceID with a date.
QList<TTableDef> bookingTables()
{
    return {
        table("Schedule", "ScheduleID", "",
              {integer("ScheduleID"), integer("BatchID"), integer("ResourceID"), date("ScheduleDate"),
               dateTime("ScheduleDateTime"), real("Duration"), text("TimeMaskTypeID", kName),
               text("Description", kText), memo("Notes")},
              {"ResourceID;ScheduleDate", "BatchID"}),
        table("ScheduleSummary", "ID", "",
              {integer("ID"), integer("ResourceID"), date("ScheduleDate"), integer("TotalSlots"),
               integer("BookedSlots"), real("BookedTime")},
              {"ResourceID;ScheduleDate"}),
        table("Schedule_Reserve", "ID", "",
              {integer("ID"), integer("ResourceID"), date("ReserveDate"), dateTime("ReserveDateTime"),
               real("Duration"), text("ReservedBy", kLong)}),
        table("ResourceLevel_PlanType", "ID", "",
              {integer("ID"), text("Description", kLong), flag("Void"), flag("Profile")}),
        table("ResourceLevel_Profile", "ID", "",
              {integer("ID"), integer("PlanTypeID"), text("Description", kLong), integer("DayOfWeek"),
               text("StartTime", kClock), text("EndTime", kClock)},
              {"PlanTypeID"}),
    };
}

} // namespace

// The joined list holds the resource tables first and then the booking tables, in the order of
// each list.
QList<TTableDef> schedulingTables()
{
    return resourceTables() + bookingTables();
}

} // namespace lvx::schema_detail
