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
int32_t PX_UILabel_get_adjustsFontSizeToFitWidth(const char* id) { return pexla::GetBoolProperty(id, "UILabel", "get_adjustsFontSizeToFitWidth", "adjustsFontSizeToFitWidth"); }
void PX_UILabel_set_adjustsFontSizeToFitWidth(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UILabel", "set_adjustsFontSizeToFitWidth", "adjustsFontSizeToFitWidth", value); }
int32_t PX_UILabel_get_adjustsLetterSpacingToFitWidth(const char* id) { return pexla::GetBoolProperty(id, "UILabel", "get_adjustsLetterSpacingToFitWidth", "adjustsLetterSpacingToFitWidth"); }
void PX_UILabel_set_adjustsLetterSpacingToFitWidth(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UILabel", "set_adjustsLetterSpacingToFitWidth", "adjustsLetterSpacingToFitWidth", value); }
int32_t PX_UILabel_get_baselineAdjustment(const char* id) { return pexla::GetIntProperty(id, "UILabel", "get_baselineAdjustment", "baselineAdjustment"); }
void PX_UILabel_set_baselineAdjustment(const char* id, int32_t value) { pexla::SetIntProperty(id, "UILabel", "set_baselineAdjustment", "baselineAdjustment", value); }
int32_t PX_UILabel_get_enabled(const char* id) { return pexla::GetBoolProperty(id, "UILabel", "get_enabled", "enabled"); }
void PX_UILabel_set_enabled(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UILabel", "set_enabled", "enabled", value); }
char* PX_UILabel_get_font(const char* id) { return pexla::GetObjectProperty(id, "UILabel", "get_font", "font"); }
void PX_UILabel_set_font(const char* id, const char* value) { pexla::SetObjectProperty(id, "UILabel", "set_font", "font", value, "UIFont", false); }
int32_t PX_UILabel_get_highlighted(const char* id) { return pexla::GetBoolProperty(id, "UILabel", "get_highlighted", "highlighted"); }
void PX_UILabel_set_highlighted(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UILabel", "set_highlighted", "highlighted", value); }
char* PX_UILabel_get_highlightedTextColor(const char* id) { return pexla::GetObjectProperty(id, "UILabel", "get_highlightedTextColor", "highlightedTextColor"); }
void PX_UILabel_set_highlightedTextColor(const char* id, const char* value) { pexla::SetObjectProperty(id, "UILabel", "set_highlightedTextColor", "highlightedTextColor", value, "UIColor", false); }
uint32_t PX_UILabel_get_lineBreakMode(const char* id) { return pexla::GetUIntProperty(id, "UILabel", "get_lineBreakMode", "lineBreakMode"); }
void PX_UILabel_set_lineBreakMode(const char* id, uint32_t value) { pexla::SetUIntProperty(id, "UILabel", "set_lineBreakMode", "lineBreakMode", value); }
float PX_UILabel_get_minimumFontSize(const char* id) { return pexla::GetFloatProperty(id, "UILabel", "get_minimumFontSize", "minimumFontSize"); }
void PX_UILabel_set_minimumFontSize(const char* id, float value) { pexla::SetFloatProperty(id, "UILabel", "set_minimumFontSize", "minimumFontSize", value); }
float PX_UILabel_get_minimumScaleFactor(const char* id) { return pexla::GetFloatProperty(id, "UILabel", "get_minimumScaleFactor", "minimumScaleFactor"); }
void PX_UILabel_set_minimumScaleFactor(const char* id, float value) { pexla::SetFloatProperty(id, "UILabel", "set_minimumScaleFactor", "minimumScaleFactor", value); }
int32_t PX_UILabel_get_numberOfLines(const char* id) { return pexla::GetIntProperty(id, "UILabel", "get_numberOfLines", "numberOfLines"); }
void PX_UILabel_set_numberOfLines(const char* id, int32_t value) { pexla::SetIntProperty(id, "UILabel", "set_numberOfLines", "numberOfLines", value); }
float PX_UILabel_get_preferredMaxLayoutWidth(const char* id) { return pexla::GetFloatProperty(id, "UILabel", "get_preferredMaxLayoutWidth", "preferredMaxLayoutWidth"); }
void PX_UILabel_set_preferredMaxLayoutWidth(const char* id, float value) { pexla::SetFloatProperty(id, "UILabel", "set_preferredMaxLayoutWidth", "preferredMaxLayoutWidth", value); }
char* PX_UILabel_get_shadowColor(const char* id) { return pexla::GetObjectProperty(id, "UILabel", "get_shadowColor", "shadowColor"); }
void PX_UILabel_set_shadowColor(const char* id, const char* value) { pexla::SetObjectProperty(id, "UILabel", "set_shadowColor", "shadowColor", value, "UIColor", false); }
char* PX_UILabel_get_shadowOffset(const char* id) { return pexla::GetValueProperty(id, "UILabel", "get_shadowOffset", "shadowOffset"); }
void PX_UILabel_set_shadowOffset(const char* id, const char* value) { pexla::SetValueProperty(id, "UILabel", "set_shadowOffset", "shadowOffset", value, "Size"); }
char* PX_UILabel_get_text(const char* id) { return pexla::GetTextProperty(id, "UILabel", "get_text", "text"); }
void PX_UILabel_set_text(const char* id, const char* value) { pexla::SetTextProperty(id, "UILabel", "set_text", "text", value); }
int32_t PX_UILabel_get_textAlignment(const char* id) { return pexla::GetIntProperty(id, "UILabel", "get_textAlignment", "textAlignment"); }
void PX_UILabel_set_textAlignment(const char* id, int32_t value) { pexla::SetIntProperty(id, "UILabel", "set_textAlignment", "textAlignment", value); }
char* PX_UILabel_get_textColor(const char* id) { return pexla::GetObjectProperty(id, "UILabel", "get_textColor", "textColor"); }
void PX_UILabel_set_textColor(const char* id, const char* value) { pexla::SetObjectProperty(id, "UILabel", "set_textColor", "textColor", value, "UIColor", false); }
int32_t PX_UILabel_get_userInteractionEnabled(const char* id) { return pexla::GetBoolProperty(id, "UILabel", "get_userInteractionEnabled", "userInteractionEnabled"); }
void PX_UILabel_set_userInteractionEnabled(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UILabel", "set_userInteractionEnabled", "userInteractionEnabled", value); }
}
