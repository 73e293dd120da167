// Written by Tools/BindingWrappers/generate.py from UIImageView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kDefaultRows[] = {
    {"UIImageView", "animationDuration", "0"},
    {"UIImageView", "animationRepeatCount", "0"},
    {"UIImageView", "highlighted", "false"},
    {"UIImageView", "userInteractionEnabled", "false"},
};
const pexla::PropertyDefaults kDefaults(kDefaultRows, sizeof kDefaultRows / sizeof kDefaultRows[0]);
} // namespace

extern "C" {
double PX_UIImageView_get_animationDuration(const char* id) { return pexla::GetDoubleProperty(id, "UIImageView", "get_animationDuration", "animationDuration"); }
void PX_UIImageView_set_animationDuration(const char* id, double value) { pexla::SetDoubleProperty(id, "UIImageView", "set_animationDuration", "animationDuration", value); }
char* PX_UIImageView_get_animationImages(const char* id) { return pexla::GetValueProperty(id, "UIImageView", "get_animationImages", "animationImages"); }
void PX_UIImageView_set_animationImages(const char* id, const char* value) { pexla::SetValueProperty(id, "UIImageView", "set_animationImages", "animationImages", value, "Array"); }
int32_t PX_UIImageView_get_animationRepeatCount(const char* id) { return pexla::GetIntProperty(id, "UIImageView", "get_animationRepeatCount", "animationRepeatCount"); }
void PX_UIImageView_set_animationRepeatCount(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIImageView", "set_animationRepeatCount", "animationRepeatCount", value); }
int32_t PX_UIImageView_get_highlighted(const char* id) { return pexla::GetBoolProperty(id, "UIImageView", "get_highlighted", "highlighted"); }
void PX_UIImageView_set_highlighted(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIImageView", "set_highlighted", "highlighted", value); }
char* PX_UIImageView_get_highlightedAnimationImages(const char* id) { return pexla::GetValueProperty(id, "UIImageView", "get_highlightedAnimationImages", "highlightedAnimationImages"); }
void PX_UIImageView_set_highlightedAnimationImages(const char* id, const char* value) { pexla::SetValueProperty(id, "UIImageView", "set_highlightedAnimationImages", "highlightedAnimationImages", value, "Array"); }
char* PX_UIImageView_get_highlightedImage(const char* id) { return pexla::GetObjectProperty(id, "UIImageView", "get_highlightedImage", "highlightedImage"); }
void PX_UIImageView_set_highlightedImage(const char* id, const char* value) { pexla::SetObjectProperty(id, "UIImageView", "set_highlightedImage", "highlightedImage", value, "UIImage", false); }
char* PX_UIImageView_get_image(const char* id) { return pexla::GetObjectProperty(id, "UIImageView", "get_image", "image"); }
void PX_UIImageView_set_image(const char* id, const char* value) { pexla::SetObjectProperty(id, "UIImageView", "set_image", "image", value, "UIImage", false); }
int32_t PX_UIImageView_get_userInteractionEnabled(const char* id) { return pexla::GetBoolProperty(id, "UIImageView", "get_userInteractionEnabled", "userInteractionEnabled"); }
void PX_UIImageView_set_userInteractionEnabled(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIImageView", "set_userInteractionEnabled", "userInteractionEnabled", value); }
}
