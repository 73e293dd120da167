// Written by Tools/BindingWrappers/generate.py from NSDateComponents.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kDefaultRows[] = {
    {"NSDateComponents", "day", "2147483647"},
    {"NSDateComponents", "era", "2147483647"},
    {"NSDateComponents", "hour", "2147483647"},
    {"NSDateComponents", "isLeapMonth", "false"},
    {"NSDateComponents", "minute", "2147483647"},
    {"NSDateComponents", "month", "2147483647"},
    {"NSDateComponents", "quarter", "2147483647"},
    {"NSDateComponents", "second", "2147483647"},
    {"NSDateComponents", "week", "2147483647"},
    {"NSDateComponents", "weekday", "2147483647"},
    {"NSDateComponents", "weekdayOrdinal", "2147483647"},
    {"NSDateComponents", "weekOfMonth", "2147483647"},
    {"NSDateComponents", "weekOfYear", "2147483647"},
    {"NSDateComponents", "year", "2147483647"},
    {"NSDateComponents", "yearForWeekOfYear", "2147483647"},
};
const pexla::PropertyDefaults kDefaults(kDefaultRows, sizeof kDefaultRows / sizeof kDefaultRows[0]);
} // namespace

extern "C" {
char* PX_NSDateComponents_calendar(const char* id) { return pexla::GetObjectProperty(id, "NSDateComponents", "calendar", "calendar"); }
void PX_NSDateComponents_setCalendar_(const char* id, const char* value) { pexla::SetObjectProperty(id, "NSDateComponents", "setCalendar_", "calendar", value, "NSCalendar", false); }
int32_t PX_NSDateComponents_day(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "day", "day"); }
void PX_NSDateComponents_setDay_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setDay_", "day", value); }
int32_t PX_NSDateComponents_era(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "era", "era"); }
void PX_NSDateComponents_setEra_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setEra_", "era", value); }
int32_t PX_NSDateComponents_hour(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "hour", "hour"); }
void PX_NSDateComponents_setHour_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setHour_", "hour", value); }
int32_t PX_NSDateComponents_isLeapMonth(const char* id) { return pexla::GetBoolProperty(id, "NSDateComponents", "isLeapMonth", "isLeapMonth"); }
void PX_NSDateComponents_setLeapMonth_(const char* id, int32_t value) { pexla::SetBoolProperty(id, "NSDateComponents", "setLeapMonth_", "isLeapMonth", value); }
int32_t PX_NSDateComponents_minute(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "minute", "minute"); }
void PX_NSDateComponents_setMinute_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setMinute_", "minute", value); }
int32_t PX_NSDateComponents_month(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "month", "month"); }
void PX_NSDateComponents_setMonth_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setMonth_", "month", value); }
int32_t PX_NSDateComponents_quarter(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "quarter", "quarter"); }
void PX_NSDateComponents_setQuarter_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setQuarter_", "quarter", value); }
int32_t PX_NSDateComponents_second(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "second", "second"); }
void PX_NSDateComponents_setSecond_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setSecond_", "second", value); }
char* PX_NSDateComponents_timeZone(const char* id) { return pexla::GetObjectProperty(id, "NSDateComponents", "timeZone", "timeZone"); }
void PX_NSDateComponents_setTimeZone_(const char* id, const char* value) { pexla::SetObjectProperty(id, "NSDateComponents", "setTimeZone_", "timeZone", value, "NSTimeZone", false); }
int32_t PX_NSDateComponents_week(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "week", "week"); }
void PX_NSDateComponents_setWeek_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setWeek_", "week", value); }
int32_t PX_NSDateComponents_weekday(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "weekday", "weekday"); }
void PX_NSDateComponents_setWeekday_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setWeekday_", "weekday", value); }
int32_t PX_NSDateComponents_weekdayOrdinal(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "weekdayOrdinal", "weekdayOrdinal"); }
void PX_NSDateComponents_setWeekdayOrdinal_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setWeekdayOrdinal_", "weekdayOrdinal", value); }
int32_t PX_NSDateComponents_weekOfMonth(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "weekOfMonth", "weekOfMonth"); }
void PX_NSDateComponents_setWeekOfMonth_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setWeekOfMonth_", "weekOfMonth", value); }
int32_t PX_NSDateComponents_weekOfYear(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "weekOfYear", "weekOfYear"); }
void PX_NSDateComponents_setWeekOfYear_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setWeekOfYear_", "weekOfYear", value); }
int32_t PX_NSDateComponents_year(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "year", "year"); }
void PX_NSDateComponents_setYear_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setYear_", "year", value); }
int32_t PX_NSDateComponents_yearForWeekOfYear(const char* id) { return pexla::GetIntProperty(id, "NSDateComponents", "yearForWeekOfYear", "yearForWeekOfYear"); }
void PX_NSDateComponents_setYearForWeekOfYear_(const char* id, int32_t value) { pexla::SetIntProperty(id, "NSDateComponents", "setYearForWeekOfYear_", "yearForWeekOfYear", value); }
}
