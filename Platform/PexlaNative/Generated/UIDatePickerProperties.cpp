// Written by Tools/BindingWrappers/generate.py from UIDatePicker.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIDatePickerDefaultRows[] = {
    {"UIDatePicker", "countDownDuration", "0"},
    {"UIDatePicker", "datePickerMode", "2"},
    {"UIDatePicker", "maximumDate", "0"},
    {"UIDatePicker", "minimumDate", "0"},
    {"UIDatePicker", "minuteInterval", "1"},
};
const pexla::PropertyDefaults kUIDatePickerDefaults(kUIDatePickerDefaultRows, sizeof kUIDatePickerDefaultRows / sizeof kUIDatePickerDefaultRows[0]);
} // namespace

extern "C" {
char* PX_UIDatePicker_get_calendar(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIDatePicker", "get_calendar", "calendar"); }
void PX_UIDatePicker_set_calendar(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIDatePicker", "set_calendar", "calendar", value, "NSCalendar", false); }
double PX_UIDatePicker_get_countDownDuration(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "UIDatePicker", "get_countDownDuration", "countDownDuration"); }
void PX_UIDatePicker_set_countDownDuration(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "UIDatePicker", "set_countDownDuration", "countDownDuration", value); }
int32_t PX_UIDatePicker_get_datePickerMode(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIDatePicker", "get_datePickerMode", "datePickerMode"); }
void PX_UIDatePicker_set_datePickerMode(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIDatePicker", "set_datePickerMode", "datePickerMode", value); }
char* PX_UIDatePicker_get_locale(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIDatePicker", "get_locale", "locale"); }
void PX_UIDatePicker_set_locale(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIDatePicker", "set_locale", "locale", value, "NSLocale", false); }
double PX_UIDatePicker_get_maximumDate(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "UIDatePicker", "get_maximumDate", "maximumDate"); }
void PX_UIDatePicker_set_maximumDate(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "UIDatePicker", "set_maximumDate", "maximumDate", value); }
double PX_UIDatePicker_get_minimumDate(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "UIDatePicker", "get_minimumDate", "minimumDate"); }
void PX_UIDatePicker_set_minimumDate(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "UIDatePicker", "set_minimumDate", "minimumDate", value); }
int32_t PX_UIDatePicker_get_minuteInterval(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIDatePicker", "get_minuteInterval", "minuteInterval"); }
void PX_UIDatePicker_set_minuteInterval(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIDatePicker", "set_minuteInterval", "minuteInterval", value); }
char* PX_UIDatePicker_get_timeZone(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIDatePicker", "get_timeZone", "timeZone"); }
void PX_UIDatePicker_set_timeZone(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIDatePicker", "set_timeZone", "timeZone", value, "NSTimeZone", false); }
}
