// Internal calls of QuarnEngine.GUIStyle, GUIStyleState and GUISettings. A style's first field
// is the address of the record it owns; a state is a view into its style's record or owns one
// of its own. Accessors on a null holder or a holder without a record raise
// NullReferenceException before touching anything; so does a zero style address handed to the
// measuring and drawing calls. State and offset indexes outside the record raise.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/GUIBindingRules.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
GUIStyle& Style(ScriptingObjectPtr self)
{
    auto* record = self ? static_cast<GUIStyle*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return *record;
}

GUIStyleState& State(ScriptingObjectPtr self)
{
    auto* record = self ? static_cast<GUIStyleState*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return *record;
}

RectOffset& OffsetAt(GUIStyle& style, int index)
{
    RectOffset* offset = style.GetRectOffset(index);
    if (!offset)
        RaiseOutOfRangeException("GUIStyle has no rectangle offset %d (0 to 3)", index);
    return *offset;
}

ScriptingObjectPtr WrapperOf(const PPtr<Object>& reference, int classID)
{
    Object* object = reference;
    if (!object || !IsDerivedFromClassID(object->GetCachedClassID(), classID))
        return ScriptingNullObject;
    return GetOrCreateScriptingWrapper(object);
}
} // namespace

// QuarnEngine.GUIStyle ------------------------------------------------------------------------

extern "C" ScriptingStringPtr QuarnEngine_GUIStyle_get_name(ScriptingObjectPtr self) { return StdStringToScriptingString(Style(self).m_Name); }

extern "C" void QuarnEngine_GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Style(self).m_Name = ScriptingStringToStdString(value);
}

extern "C" void* QuarnEngine_GUIStyle_GetStyleStatePtr(ScriptingObjectPtr self, int32_t idx)
{
    GUIStyleState* state = Style(self).GetStyleState(idx);
    if (!state)
        RaiseOutOfRangeException("GUIStyle has no state %d (0 to 7)", idx);
    return state;
}

extern "C" void* QuarnEngine_GUIStyle_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t idx) { return &OffsetAt(Style(self), idx); }

extern "C" void QuarnEngine_GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int32_t idx, void* srcRectOffset)
{
    RectOffset& target = OffsetAt(Style(self), idx);
    if (!srcRectOffset)
        RaiseNullExceptionFormat("%s", "");
    target = *static_cast<const RectOffset*>(srcRectOffset);
}

extern "C" int32_t QuarnEngine_GUIStyle_get_imagePosition(ScriptingObjectPtr self) { return Style(self).m_ImagePosition; }
extern "C" int32_t QuarnEngine_GUIStyle_get_alignment(ScriptingObjectPtr self) { return Style(self).m_Alignment; }
extern "C" void QuarnEngine_GUIStyle_set_alignment(ScriptingObjectPtr self, int32_t value) { Style(self).m_Alignment = value; }
extern "C" ScriptingBool QuarnEngine_GUIStyle_get_wordWrap(ScriptingObjectPtr self) { return Style(self).m_WordWrap; }
extern "C" void QuarnEngine_GUIStyle_set_wordWrap(ScriptingObjectPtr self, ScriptingBool value) { Style(self).m_WordWrap = value; }

extern "C" void QuarnEngine_GUIStyle_INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value) { *value = Style(self).m_ContentOffset; }
extern "C" void QuarnEngine_GUIStyle_INTERNAL_set_contentOffset(ScriptingObjectPtr self, Vector2f* value) { Style(self).m_ContentOffset = *value; }
extern "C" void QuarnEngine_GUIStyle_INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value) { Style(self).m_ClipOffset = *value; }

extern "C" float QuarnEngine_GUIStyle_get_fixedWidth(ScriptingObjectPtr self) { return Style(self).m_FixedWidth; }
extern "C" float QuarnEngine_GUIStyle_get_fixedHeight(ScriptingObjectPtr self) { return Style(self).m_FixedHeight; }
extern "C" ScriptingBool QuarnEngine_GUIStyle_get_stretchWidth(ScriptingObjectPtr self) { return Style(self).m_StretchWidth; }
extern "C" void QuarnEngine_GUIStyle_set_stretchWidth(ScriptingObjectPtr self, ScriptingBool value) { Style(self).m_StretchWidth = value; }
extern "C" ScriptingBool QuarnEngine_GUIStyle_get_stretchHeight(ScriptingObjectPtr self) { return Style(self).m_StretchHeight; }
extern "C" void QuarnEngine_GUIStyle_set_stretchHeight(ScriptingObjectPtr self, ScriptingBool value) { Style(self).m_StretchHeight = value; }

// The style's own font, not the GUI's default that drawing falls back to.
extern "C" ScriptingObjectPtr QuarnEngine_GUIStyle_GetFontInternal(ScriptingObjectPtr self)
{
    return WrapperOf(Style(self).m_Font, Font::kClassID);
}

extern "C" float QuarnEngine_GUIStyle_Internal_GetLineHeight(void* target) { return StyleAt(target).GetLineHeight(); }

// A null or destroyed font selects the built-in one.
extern "C" void QuarnEngine_GUIStyle_SetDefaultFont(ScriptingObjectPtr font) { SetGUIDefaultFont(ScriptingObjectTo<Font>(font)); }

extern "C" void QuarnEngine_GUIStyle_Internal_CalcSize(void* target, ScriptingObjectPtr content, Vector2f* ret)
{
    const GUIStyle& style = StyleAt(target);
    *ret = style.CalcSize(GetGUIState(), GetTempGUIContent(content));
}

extern "C" float QuarnEngine_GUIStyle_Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    const GUIStyle& style = StyleAt(target);
    return style.CalcHeight(GetGUIState(), GetTempGUIContent(content), width);
}

extern "C" void QuarnEngine_GUIStyle_Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    const GUIStyle& style = StyleAt(target);
    style.CalcMinMaxWidth(GetGUIState(), GetTempGUIContent(content), *minWidth, *maxWidth);
}

extern "C" void QuarnEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, Rectf* position, ScriptingObjectPtr content,
                                                                                  int32_t cursorStringIndex, Vector2f* ret)
{
    const GUIStyle& style = StyleAt(target);
    *ret = style.GetCursorPixelPosition(GetGUIState(), *position, GetTempGUIContent(content), cursorStringIndex);
}

extern "C" int32_t QuarnEngine_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, Rectf* position, ScriptingObjectPtr content,
                                                                                   Vector2f* cursorPixelPosition)
{
    const GUIStyle& style = StyleAt(target);
    return style.GetCursorStringIndex(GetGUIState(), *position, GetTempGUIContent(content), *cursorPixelPosition);
}

extern "C" void QuarnEngine_GUIStyle_Internal_Draw(ScriptingObjectPtr content, GUIStyleDrawArguments* arguments)
{
    const GUIStyle& style = StyleAt(arguments->target);
    style.Draw(GetGUIState(), arguments->position, GetTempGUIContent(content), arguments->isHover != 0, arguments->isActive != 0,
               arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

extern "C" void QuarnEngine_GUIStyle_INTERNAL_CALL_Internal_Draw2(void* styleAddress, Rectf* position, ScriptingObjectPtr content, int32_t controlID,
                                                                 ScriptingBool on)
{
    const GUIStyle& style = StyleAt(styleAddress);
    style.Draw2(GetGUIState(), *position, GetTempGUIContent(content), controlID, on);
}

extern "C" void QuarnEngine_GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* target, Rectf* position, ScriptingObjectPtr content, int32_t pos,
                                                                      ColorRGBAf* cursorColor)
{
    const GUIStyle& style = StyleAt(target);
    style.DrawCursor(GetGUIState(), *position, GetTempGUIContent(content), pos, *cursorColor);
}

extern "C" void QuarnEngine_GUIStyle_Internal_DrawWithTextSelection(ScriptingObjectPtr content, GUIStyleTextSelectionArguments* arguments)
{
    const GUIStyle& style = StyleAt(arguments->target);
    style.DrawWithTextSelection(GetGUIState(), arguments->position, GetTempGUIContent(content), arguments->isHover != 0, arguments->isActive != 0,
                                arguments->on != 0, arguments->hasKeyboardFocus != 0, arguments->drawSelectionAsComposition != 0, arguments->firstPos,
                                arguments->lastPos, arguments->cursorColor, arguments->selectionColor);
}

extern "C" float QuarnEngine_GUIStyle_Internal_GetCursorFlashOffset() { return GetGUIManager().GetCursorFlashOffset(); }

// QuarnEngine.GUIStyleState ----------------------------------------------------------------

extern "C" void QuarnEngine_GUIStyleState_Init(ScriptingObjectPtr self)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    ScriptingNativeRecordSet(self, new GUIStyleState());
}

// Only a state that owns its record calls this (views never do). The field is cleared, so a
// second call frees nothing.
extern "C" void QuarnEngine_GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    if (!self)
        return;
    delete static_cast<GUIStyleState*>(ScriptingNativeRecordGet(self));
    ScriptingNativeRecordSet(self, nullptr);
}

extern "C" ScriptingObjectPtr QuarnEngine_GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    return WrapperOf(State(self).m_Background, Texture2D::kClassID);
}

extern "C" void QuarnEngine_GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, ColorRGBAf* value) { State(self).m_TextColor = *value; }

// QuarnEngine.GUISettings ------------------------------------------------------------------

// The blink period of the text cursor on this device, in seconds.
extern "C" float QuarnEngine_GUISettings_Internal_GetCursorFlashSpeed() { return 2.0f; }
