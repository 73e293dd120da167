// Written by Tools/BindingWrappers/generate.py from NSCalendar.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
uint32_t PX_NSCalendar_firstWeekday(const char* id) { return pexla::GetUIntProperty(id, "NSCalendar", "firstWeekday", "firstWeekday"); }
void PX_NSCalendar_setFirstWeekday_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSCalendar", "setFirstWeekday_", "firstWeekday", value); }
char* PX_NSCalendar_locale(const char* id) { return pexla::GetObjectProperty(id, "NSCalendar", "locale", "locale"); }
void PX_NSCalendar_setLocale_(const char* id, const char* value) { pexla::SetObjectProperty(id, "NSCalendar", "setLocale_", "locale", value, "NSLocale", false); }
uint32_t PX_NSCalendar_minimumDaysInFirstWeek(const char* id) { return pexla::GetUIntProperty(id, "NSCalendar", "minimumDaysInFirstWeek", "minimumDaysInFirstWeek"); }
void PX_NSCalendar_setMinimumDaysInFirstWeek_(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "NSCalendar", "setMinimumDaysInFirstWeek_", "minimumDaysInFirstWeek", value); }
char* PX_NSCalendar_timeZone(const char* id) { return pexla::GetObjectProperty(id, "NSCalendar", "timeZone", "timeZone"); }
void PX_NSCalendar_setTimeZone_(const char* id, const char* value) { pexla::SetObjectProperty(id, "NSCalendar", "setTimeZone_", "timeZone", value, "NSTimeZone", false); }
}
