// Written by Tools/BindingWrappers/generate.py from NSCalendar.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
uint32_t PX_NSCalendar_firstWeekday(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSCalendar", "firstWeekday", "firstWeekday"); }
void PX_NSCalendar_setFirstWeekday_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSCalendar", "setFirstWeekday_", "firstWeekday", value); }
char* PX_NSCalendar_locale(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSCalendar", "locale", "locale"); }
void PX_NSCalendar_setLocale_(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "NSCalendar", "setLocale_", "locale", value, "NSLocale", false); }
uint32_t PX_NSCalendar_minimumDaysInFirstWeek(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSCalendar", "minimumDaysInFirstWeek", "minimumDaysInFirstWeek"); }
void PX_NSCalendar_setMinimumDaysInFirstWeek_(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "NSCalendar", "setMinimumDaysInFirstWeek_", "minimumDaysInFirstWeek", value); }
char* PX_NSCalendar_timeZone(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSCalendar", "timeZone", "timeZone"); }
void PX_NSCalendar_setTimeZone_(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "NSCalendar", "setTimeZone_", "timeZone", value, "NSTimeZone", false); }
}
