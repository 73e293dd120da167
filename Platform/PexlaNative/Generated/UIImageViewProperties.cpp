// Written by Tools/BindingWrappers/generate.py from UIImageView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIImageViewDefaultRows[] = {
    {"UIImageView", "animationDuration", "0"},
    {"UIImageView", "animationRepeatCount", "0"},
    {"UIImageView", "highlighted", "false"},
    {"UIImageView", "userInteractionEnabled", "false"},
};
const pexla::PropertyDefaults kUIImageViewDefaults(kUIImageViewDefaultRows, sizeof kUIImageViewDefaultRows / sizeof kUIImageViewDefaultRows[0]);
} // namespace

extern "C" {
double PX_UIImageView_get_animationDuration(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "UIImageView", "get_animationDuration", "animationDuration"); }
void PX_UIImageView_set_animationDuration(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "UIImageView", "set_animationDuration", "animationDuration", value); }
char* PX_UIImageView_get_animationImages(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIImageView", "get_animationImages", "animationImages"); }
void PX_UIImageView_set_animationImages(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIImageView", "set_animationImages", "animationImages", value, "Array"); }
int32_t PX_UIImageView_get_animationRepeatCount(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIImageView", "get_animationRepeatCount", "animationRepeatCount"); }
void PX_UIImageView_set_animationRepeatCount(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIImageView", "set_animationRepeatCount", "animationRepeatCount", value); }
int32_t PX_UIImageView_get_highlighted(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIImageView", "get_highlighted", "highlighted"); }
void PX_UIImageView_set_highlighted(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIImageView", "set_highlighted", "highlighted", value); }
char* PX_UIImageView_get_highlightedAnimationImages(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIImageView", "get_highlightedAnimationImages", "highlightedAnimationImages"); }
void PX_UIImageView_set_highlightedAnimationImages(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIImageView", "set_highlightedAnimationImages", "highlightedAnimationImages", value, "Array"); }
char* PX_UIImageView_get_highlightedImage(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIImageView", "get_highlightedImage", "highlightedImage"); }
void PX_UIImageView_set_highlightedImage(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIImageView", "set_highlightedImage", "highlightedImage", value, "UIImage", false); }
char* PX_UIImageView_get_image(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIImageView", "get_image", "image"); }
void PX_UIImageView_set_image(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIImageView", "set_image", "image", value, "UIImage", false); }
int32_t PX_UIImageView_get_userInteractionEnabled(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIImageView", "get_userInteractionEnabled", "userInteractionEnabled"); }
void PX_UIImageView_set_userInteractionEnabled(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIImageView", "set_userInteractionEnabled", "userInteractionEnabled", value); }
}
