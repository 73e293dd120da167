// Internal calls of the immediate-mode GUI's native controls (GUI.DoLabel, DoButton, DoToggle),
// the next-control-ID lookup they and the script side take their IDs from, and the styles of
// the permission dialog. Scripts pass a GUIContent, which is read into one shared scratch
// content per call, and a style as the address of its native record (a null address raises
// NullReferenceException instead of being read).
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/GUIBindingRules.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
GUIContent s_TempContent;

// The three fields of the script side's GUIContent, found once per class.
struct GUIContentFields
{
    MonoClass* klass = nullptr;
    MonoClassField* text = nullptr;
    MonoClassField* image = nullptr;
    MonoClassField* tooltip = nullptr;
};

MonoObject* FieldObject(MonoObject* object, MonoClassField* field)
{
    MonoObject* value = nullptr;
    if (field)
        mono_field_get_value(object, field, &value);
    return value;
}

void Borrow(UTF16String& out, MonoObject* value)
{
    MonoString* text = reinterpret_cast<MonoString*>(value);
    if (text)
        out.Borrow(reinterpret_cast<const uint16_t*>(mono_string_chars(text)), ScriptingStringLength(text));
    else
        out.Borrow(nullptr, 0);
}

// Solid-colour textures with a lighter one-texel frame, for the dialog's box and buttons.
Texture2D* FrameTexture(int& id, const char* name, ColorRGBA32 fill, ColorRGBA32 frame)
{
    if (Texture2D* texture = DynamicCast<Texture2D>(LookupInstanceID(id)))
        return texture;
    auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(13);
    texture->SetName(name);
    if (!texture->Allocate(8, 8, kTexFormatRGBA32, 0, 1, 0))
        return nullptr;
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x, texels += 4)
        {
            const ColorRGBA32 c = (x == 0 || y == 0 || x == 7 || y == 7) ? frame : fill;
            texels[0] = c.r, texels[1] = c.g, texels[2] = c.b, texels[3] = c.a;
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    id = texture->GetInstanceID();
    return texture;
}
} // namespace

// The shared scratch content of one call: the texts borrow the managed strings' characters.
// A null content warns and reads as empty.
const GUIContent& GetTempGUIContent(ScriptingObjectPtr content)
{
    static GUIContentFields fields;
    s_TempContent.m_Image = PPtr<Texture>();
    if (!content)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        s_TempContent.m_Text.Borrow(nullptr, 0);
        s_TempContent.m_Tooltip.Borrow(nullptr, 0);
        return s_TempContent;
    }
    MonoClass* klass = mono_object_get_class(content);
    if (klass != fields.klass)
    {
        fields.klass = klass;
        fields.text = mono_class_get_field_from_name(klass, "m_Text");
        fields.image = mono_class_get_field_from_name(klass, "m_Image");
        fields.tooltip = mono_class_get_field_from_name(klass, "m_Tooltip");
    }
    Borrow(s_TempContent.m_Text, FieldObject(content, fields.text));
    Borrow(s_TempContent.m_Tooltip, FieldObject(content, fields.tooltip));
    s_TempContent.m_Image = ScriptingObjectTo<Texture>(FieldObject(content, fields.image));
    return s_TempContent;
}

extern "C" void QuarnEngine_GUI_INTERNAL_CALL_DoLabel(Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& s = StyleAt(style);
    GUI::DoLabel(GetGUIState(), *position, GetTempGUIContent(content), s);
}

extern "C" ScriptingBool QuarnEngine_GUI_INTERNAL_CALL_DoButton(Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& s = StyleAt(style);
    return GUI::DoButton(GetGUIState(), *position, GetTempGUIContent(content), s);
}

extern "C" ScriptingBool QuarnEngine_GUI_INTERNAL_CALL_DoToggle(Rectf* position, int32_t id, ScriptingBool value, ScriptingObjectPtr content,
                                                               void* style)
{
    const GUIStyle& s = StyleAt(style);
    return GUI::DoToggle(GetGUIState(), *position, value != 0, GetTempGUIContent(content), s, id);
}

extern "C" int32_t QuarnEngine_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rectf* rect)
{
    return GUIUtility::GetNextControlID(GetGUIState(), hint, focusType, *rect);
}

// The permission dialog's look: a dark framed box, white centred wrapping text, and buttons
// that lighten under the pointer and while pressed.
extern "C" void QuarnEngine_UserAuthorizationDialog_Internal_InitializeStyles(ScriptingObjectPtr box, ScriptingObjectPtr label,
                                                                             ScriptingObjectPtr button)
{
    static int boxTexture = 0, buttonTexture = 0, hoverTexture = 0, activeTexture = 0;
    auto* b = static_cast<GUIStyle*>(ScriptingNativeRecordGet(box));
    auto* l = static_cast<GUIStyle*>(ScriptingNativeRecordGet(label));
    auto* k = static_cast<GUIStyle*>(ScriptingNativeRecordGet(button));
    if (!b || !l || !k)
        RaiseNullExceptionFormat("%s", "");
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    b->m_Normal.m_Background = FrameTexture(boxTexture, "UserAuthorizationDialog box", ColorRGBA32(38, 38, 38, 255), ColorRGBA32(153, 153, 153, 255));
    b->m_Border = RectOffset{2, 2, 2, 2};
    l->m_Normal.m_TextColor = white;
    l->m_WordWrap = true;
    l->m_Alignment = 4;
    k->m_Normal.m_Background = FrameTexture(buttonTexture, "UserAuthorizationDialog button", ColorRGBA32(77, 77, 77, 255), ColorRGBA32(179, 179, 179, 255));
    k->m_Hover.m_Background = FrameTexture(hoverTexture, "UserAuthorizationDialog button hover", ColorRGBA32(102, 102, 102, 255), ColorRGBA32(204, 204, 204, 255));
    k->m_Active.m_Background = FrameTexture(activeTexture, "UserAuthorizationDialog button active", ColorRGBA32(128, 128, 128, 255), ColorRGBA32(230, 230, 230, 255));
    k->m_Normal.m_TextColor = k->m_Hover.m_TextColor = k->m_Active.m_TextColor = white;
    k->m_Border = RectOffset{2, 2, 2, 2};
    k->m_Alignment = 4;
}
