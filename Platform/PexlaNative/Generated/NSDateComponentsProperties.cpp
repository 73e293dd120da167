// Written by Tools/BindingWrappers/generate.py from NSDateComponents.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kNSDateComponentsDefaultRows[] = {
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
const pexla::PropertyDefaults kNSDateComponentsDefaults(kNSDateComponentsDefaultRows, sizeof kNSDateComponentsDefaultRows / sizeof kNSDateComponentsDefaultRows[0]);
} // namespace

extern "C" {
char* PX_NSDateComponents_calendar(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSDateComponents", "calendar", "calendar"); }
void PX_NSDateComponents_setCalendar_(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "NSDateComponents", "setCalendar_", "calendar", value, "NSCalendar", false); }
int32_t PX_NSDateComponents_day(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "day", "day"); }
void PX_NSDateComponents_setDay_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setDay_", "day", value); }
int32_t PX_NSDateComponents_era(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "era", "era"); }
void PX_NSDateComponents_setEra_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setEra_", "era", value); }
int32_t PX_NSDateComponents_hour(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "hour", "hour"); }
void PX_NSDateComponents_setHour_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setHour_", "hour", value); }
int32_t PX_NSDateComponents_isLeapMonth(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSDateComponents", "isLeapMonth", "isLeapMonth"); }
void PX_NSDateComponents_setLeapMonth_(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "NSDateComponents", "setLeapMonth_", "isLeapMonth", value); }
int32_t PX_NSDateComponents_minute(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "minute", "minute"); }
void PX_NSDateComponents_setMinute_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setMinute_", "minute", value); }
int32_t PX_NSDateComponents_month(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "month", "month"); }
void PX_NSDateComponents_setMonth_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setMonth_", "month", value); }
int32_t PX_NSDateComponents_quarter(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "quarter", "quarter"); }
void PX_NSDateComponents_setQuarter_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setQuarter_", "quarter", value); }
int32_t PX_NSDateComponents_second(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "second", "second"); }
void PX_NSDateComponents_setSecond_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setSecond_", "second", value); }
char* PX_NSDateComponents_timeZone(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSDateComponents", "timeZone", "timeZone"); }
void PX_NSDateComponents_setTimeZone_(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "NSDateComponents", "setTimeZone_", "timeZone", value, "NSTimeZone", false); }
int32_t PX_NSDateComponents_week(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "week", "week"); }
void PX_NSDateComponents_setWeek_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setWeek_", "week", value); }
int32_t PX_NSDateComponents_weekday(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "weekday", "weekday"); }
void PX_NSDateComponents_setWeekday_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setWeekday_", "weekday", value); }
int32_t PX_NSDateComponents_weekdayOrdinal(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "weekdayOrdinal", "weekdayOrdinal"); }
void PX_NSDateComponents_setWeekdayOrdinal_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setWeekdayOrdinal_", "weekdayOrdinal", value); }
int32_t PX_NSDateComponents_weekOfMonth(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "weekOfMonth", "weekOfMonth"); }
void PX_NSDateComponents_setWeekOfMonth_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setWeekOfMonth_", "weekOfMonth", value); }
int32_t PX_NSDateComponents_weekOfYear(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "weekOfYear", "weekOfYear"); }
void PX_NSDateComponents_setWeekOfYear_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setWeekOfYear_", "weekOfYear", value); }
int32_t PX_NSDateComponents_year(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "year", "year"); }
void PX_NSDateComponents_setYear_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setYear_", "year", value); }
int32_t PX_NSDateComponents_yearForWeekOfYear(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSDateComponents", "yearForWeekOfYear", "yearForWeekOfYear"); }
void PX_NSDateComponents_setYearForWeekOfYear_(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "NSDateComponents", "setYearForWeekOfYear_", "yearForWeekOfYear", value); }
}
