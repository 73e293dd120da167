// Written by Tools/BindingWrappers/generate.py from UIControl.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIControlDefaultRows[] = {
    {"UIControl", "contentHorizontalAlignment", "0"},
    {"UIControl", "contentVerticalAlignment", "0"},
    {"UIControl", "enabled", "true"},
    {"UIControl", "highlighted", "false"},
    {"UIControl", "selected", "false"},
    {"UIControl", "touchInside", "false"},
    {"UIControl", "tracking", "false"},
};
const pexla::PropertyDefaults kUIControlDefaults(kUIControlDefaultRows, sizeof kUIControlDefaultRows / sizeof kUIControlDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UIControl_get_contentHorizontalAlignment(const char* id) { return pexla::GetIntProperty(id, "UIControl", "get_contentHorizontalAlignment", "contentHorizontalAlignment"); }
void PX_UIControl_set_contentHorizontalAlignment(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIControl", "set_contentHorizontalAlignment", "contentHorizontalAlignment", value); }
int32_t PX_UIControl_get_contentVerticalAlignment(const char* id) { return pexla::GetIntProperty(id, "UIControl", "get_contentVerticalAlignment", "contentVerticalAlignment"); }
void PX_UIControl_set_contentVerticalAlignment(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIControl", "set_contentVerticalAlignment", "contentVerticalAlignment", value); }
int32_t PX_UIControl_get_enabled(const char* id) { return pexla::GetBoolProperty(id, "UIControl", "get_enabled", "enabled"); }
void PX_UIControl_set_enabled(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIControl", "set_enabled", "enabled", value); }
int32_t PX_UIControl_get_highlighted(const char* id) { return pexla::GetBoolProperty(id, "UIControl", "get_highlighted", "highlighted"); }
void PX_UIControl_set_highlighted(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIControl", "set_highlighted", "highlighted", value); }
int32_t PX_UIControl_get_selected(const char* id) { return pexla::GetBoolProperty(id, "UIControl", "get_selected", "selected"); }
void PX_UIControl_set_selected(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIControl", "set_selected", "selected", value); }
int32_t PX_UIControl_get_touchInside(const char* id) { return pexla::GetBoolProperty(id, "UIControl", "get_touchInside", "touchInside"); }
int32_t PX_UIControl_get_tracking(const char* id) { return pexla::GetBoolProperty(id, "UIControl", "get_tracking", "tracking"); }
}
