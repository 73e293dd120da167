// Written by Tools/BindingWrappers/generate.py from UIBezierPath.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIBezierPathDefaultRows[] = {
    {"UIBezierPath", "flatness", "0.6"},
    {"UIBezierPath", "lineCapStyle", "0"},
    {"UIBezierPath", "lineJoinStyle", "0"},
    {"UIBezierPath", "lineWidth", "1"},
    {"UIBezierPath", "miterLimit", "10"},
    {"UIBezierPath", "usesEvenOddFillRule", "false"},
};
const pexla::PropertyDefaults kUIBezierPathDefaults(kUIBezierPathDefaultRows, sizeof kUIBezierPathDefaultRows / sizeof kUIBezierPathDefaultRows[0]);
} // namespace

extern "C" {
float PX_UIBezierPath_get_flatness(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UIBezierPath", "get_flatness", "flatness"); }
void PX_UIBezierPath_set_flatness(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UIBezierPath", "set_flatness", "flatness", value); }
int32_t PX_UIBezierPath_get_lineCapStyle(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIBezierPath", "get_lineCapStyle", "lineCapStyle"); }
void PX_UIBezierPath_set_lineCapStyle(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIBezierPath", "set_lineCapStyle", "lineCapStyle", value); }
int32_t PX_UIBezierPath_get_lineJoinStyle(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIBezierPath", "get_lineJoinStyle", "lineJoinStyle"); }
void PX_UIBezierPath_set_lineJoinStyle(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIBezierPath", "set_lineJoinStyle", "lineJoinStyle", value); }
float PX_UIBezierPath_get_lineWidth(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UIBezierPath", "get_lineWidth", "lineWidth"); }
void PX_UIBezierPath_set_lineWidth(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UIBezierPath", "set_lineWidth", "lineWidth", value); }
float PX_UIBezierPath_get_miterLimit(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UIBezierPath", "get_miterLimit", "miterLimit"); }
void PX_UIBezierPath_set_miterLimit(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UIBezierPath", "set_miterLimit", "miterLimit", value); }
int32_t PX_UIBezierPath_get_usesEvenOddFillRule(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIBezierPath", "get_usesEvenOddFillRule", "usesEvenOddFillRule"); }
void PX_UIBezierPath_set_usesEvenOddFillRule(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIBezierPath", "set_usesEvenOddFillRule", "usesEvenOddFillRule", value); }
}
