// Written by Tools/BindingWrappers/generate.py from UILabel.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUILabelDefaultRows[] = {
    {"UILabel", "adjustsFontSizeToFitWidth", "false"},
    {"UILabel", "adjustsLetterSpacingToFitWidth", "false"},
    {"UILabel", "baselineAdjustment", "0"},
    {"UILabel", "enabled", "true"},
    {"UILabel", "highlighted", "false"},
    {"UILabel", "lineBreakMode", "4"},
    {"UILabel", "minimumFontSize", "0"},
    {"UILabel", "minimumScaleFactor", "0"},
    {"UILabel", "numberOfLines", "1"},
    {"UILabel", "preferredMaxLayoutWidth", "0"},
    {"UILabel", "shadowOffset", "{\"type\":\"Size\",\"value\":{\"width\":0,\"height\":-1}}"},
    {"UILabel", "textAlignment", "0"},
    {"UILabel", "userInteractionEnabled", "false"},
};
const pexla::PropertyDefaults kUILabelDefaults(kUILabelDefaultRows, sizeof kUILabelDefaultRows / sizeof kUILabelDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UILabel_get_adjustsFontSizeToFitWidth(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UILabel", "get_adjustsFontSizeToFitWidth", "adjustsFontSizeToFitWidth"); }
void PX_UILabel_set_adjustsFontSizeToFitWidth(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UILabel", "set_adjustsFontSizeToFitWidth", "adjustsFontSizeToFitWidth", value); }
int32_t PX_UILabel_get_adjustsLetterSpacingToFitWidth(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UILabel", "get_adjustsLetterSpacingToFitWidth", "adjustsLetterSpacingToFitWidth"); }
void PX_UILabel_set_adjustsLetterSpacingToFitWidth(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UILabel", "set_adjustsLetterSpacingToFitWidth", "adjustsLetterSpacingToFitWidth", value); }
int32_t PX_UILabel_get_baselineAdjustment(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UILabel", "get_baselineAdjustment", "baselineAdjustment"); }
void PX_UILabel_set_baselineAdjustment(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UILabel", "set_baselineAdjustment", "baselineAdjustment", value); }
int32_t PX_UILabel_get_enabled(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UILabel", "get_enabled", "enabled"); }
void PX_UILabel_set_enabled(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UILabel", "set_enabled", "enabled", value); }
char* PX_UILabel_get_font(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UILabel", "get_font", "font"); }
void PX_UILabel_set_font(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UILabel", "set_font", "font", value, "UIFont", false); }
int32_t PX_UILabel_get_highlighted(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UILabel", "get_highlighted", "highlighted"); }
void PX_UILabel_set_highlighted(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UILabel", "set_highlighted", "highlighted", value); }
char* PX_UILabel_get_highlightedTextColor(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UILabel", "get_highlightedTextColor", "highlightedTextColor"); }
void PX_UILabel_set_highlightedTextColor(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UILabel", "set_highlightedTextColor", "highlightedTextColor", value, "UIColor", false); }
uint32_t PX_UILabel_get_lineBreakMode(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UILabel", "get_lineBreakMode", "lineBreakMode"); }
void PX_UILabel_set_lineBreakMode(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "UILabel", "set_lineBreakMode", "lineBreakMode", value); }
float PX_UILabel_get_minimumFontSize(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UILabel", "get_minimumFontSize", "minimumFontSize"); }
void PX_UILabel_set_minimumFontSize(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UILabel", "set_minimumFontSize", "minimumFontSize", value); }
float PX_UILabel_get_minimumScaleFactor(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UILabel", "get_minimumScaleFactor", "minimumScaleFactor"); }
void PX_UILabel_set_minimumScaleFactor(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UILabel", "set_minimumScaleFactor", "minimumScaleFactor", value); }
int32_t PX_UILabel_get_numberOfLines(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UILabel", "get_numberOfLines", "numberOfLines"); }
void PX_UILabel_set_numberOfLines(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UILabel", "set_numberOfLines", "numberOfLines", value); }
float PX_UILabel_get_preferredMaxLayoutWidth(uint8_t* id) { return pexla::GetFloatProperty(pexla::IdText(id), "UILabel", "get_preferredMaxLayoutWidth", "preferredMaxLayoutWidth"); }
void PX_UILabel_set_preferredMaxLayoutWidth(uint8_t* id, float value) { pexla::SetFloatProperty(pexla::IdText(id), "UILabel", "set_preferredMaxLayoutWidth", "preferredMaxLayoutWidth", value); }
char* PX_UILabel_get_shadowColor(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UILabel", "get_shadowColor", "shadowColor"); }
void PX_UILabel_set_shadowColor(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UILabel", "set_shadowColor", "shadowColor", value, "UIColor", false); }
char* PX_UILabel_get_shadowOffset(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UILabel", "get_shadowOffset", "shadowOffset"); }
void PX_UILabel_set_shadowOffset(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UILabel", "set_shadowOffset", "shadowOffset", value, "Size"); }
char* PX_UILabel_get_text(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "UILabel", "get_text", "text"); }
void PX_UILabel_set_text(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "UILabel", "set_text", "text", value); }
int32_t PX_UILabel_get_textAlignment(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UILabel", "get_textAlignment", "textAlignment"); }
void PX_UILabel_set_textAlignment(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UILabel", "set_textAlignment", "textAlignment", value); }
char* PX_UILabel_get_textColor(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UILabel", "get_textColor", "textColor"); }
void PX_UILabel_set_textColor(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UILabel", "set_textColor", "textColor", value, "UIColor", false); }
int32_t PX_UILabel_get_userInteractionEnabled(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UILabel", "get_userInteractionEnabled", "userInteractionEnabled"); }
void PX_UILabel_set_userInteractionEnabled(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UILabel", "set_userInteractionEnabled", "userInteractionEnabled", value); }
}
