// Written by Tools/BindingWrappers/generate.py from UIView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIViewDefaultRows[] = {
    {"UIView", "frame", "{\"type\":\"Rectangle\",\"value\":{\"x\":0,\"y\":0,\"width\":0,\"height\":0}}"},
};
const pexla::PropertyDefaults kUIViewDefaults(kUIViewDefaultRows, sizeof kUIViewDefaultRows / sizeof kUIViewDefaultRows[0]);
} // namespace

extern "C" {
char* PX_UIView_get_backgroundColor(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIView", "get_backgroundColor", "backgroundColor"); }
void PX_UIView_set_backgroundColor(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIView", "set_backgroundColor", "backgroundColor", value, "UIColor", false); }
char* PX_UIView_get_frame(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIView", "get_frame", "frame"); }
void PX_UIView_set_frame(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIView", "set_frame", "frame", value, "Rectangle"); }
}
