// Written by Tools/BindingWrappers/generate.py from UIPickerView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIPickerViewDefaultRows[] = {
    {"UIPickerView", "showsSelectionIndicator", "false"},
};
const pexla::PropertyDefaults kUIPickerViewDefaults(kUIPickerViewDefaultRows, sizeof kUIPickerViewDefaultRows / sizeof kUIPickerViewDefaultRows[0]);
} // namespace

extern "C" {
char* PX_UIPickerView_get_dataSource(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIPickerView", "get_dataSource", "dataSource"); }
void PX_UIPickerView_set_dataSource(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIPickerView", "set_dataSource", "dataSource", value, "NSObject", true); }
char* PX_UIPickerView_get_delegate(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIPickerView", "get_delegate", "delegate"); }
void PX_UIPickerView_set_delegate(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIPickerView", "set_delegate", "delegate", value, "NSObject", true); }
int32_t PX_UIPickerView_get_showsSelectionIndicator(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIPickerView", "get_showsSelectionIndicator", "showsSelectionIndicator"); }
void PX_UIPickerView_set_showsSelectionIndicator(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIPickerView", "set_showsSelectionIndicator", "showsSelectionIndicator", value); }
}
