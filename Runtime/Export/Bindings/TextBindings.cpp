// Internal calls of TextMesh, Font, GUIText and GUILayer. This build has no font and text
// module (TextMesh, class 102; Font, 128; GUIText, 132; GUILayer, 92): each call resolves its
// object by class id, which nothing resolves to, and so raises NullReferenceException before
// any effect. The value rules the calls apply once the module exists (colour bytes, glyph
// records) are in TextBindingRules.h.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/ScriptObjectCreation.h"
#include "Runtime/Export/Bindings/TextBindingRules.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Textures/Texture.h"

namespace
{
constexpr int kTextMeshClassID = 102;
constexpr int kFontClassID = 128;
constexpr int kGUITextClassID = 132;
constexpr int kGUILayerClassID = 92;

Object& Resolve(ScriptingObjectPtr self, int classID)
{
    Object* object = ScriptingObjectToClassID(self, classID);
    if (!object)
        RaiseNullException(self);
    return *object;
}

Object& TextMeshOf(ScriptingObjectPtr self) { return Resolve(self, kTextMeshClassID); }
Object& FontOf(ScriptingObjectPtr self) { return Resolve(self, kFontClassID); }
} // namespace

// --- TextMesh ---
extern "C" ScriptingStringPtr QuarnEngine_TextMesh_get_text(ScriptingObjectPtr self)
{
    TextMeshOf(self);
    return CStringToScriptingString("");
}
extern "C" void QuarnEngine_TextMesh_set_text(ScriptingObjectPtr self, ScriptingStringPtr) { TextMeshOf(self); }
extern "C" ScriptingObjectPtr QuarnEngine_TextMesh_get_font(ScriptingObjectPtr self) { TextMeshOf(self); return nullptr; }
extern "C" int32_t QuarnEngine_TextMesh_get_fontSize(ScriptingObjectPtr self) { TextMeshOf(self); return 0; }
extern "C" float QuarnEngine_TextMesh_get_characterSize(ScriptingObjectPtr self) { TextMeshOf(self); return 1.0f; }
extern "C" void QuarnEngine_TextMesh_set_characterSize(ScriptingObjectPtr self, float) { TextMeshOf(self); }
extern "C" float QuarnEngine_TextMesh_get_lineSpacing(ScriptingObjectPtr self) { TextMeshOf(self); return 1.0f; }
extern "C" void QuarnEngine_TextMesh_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    TextMeshOf(self);
    *value = TextMeshColorToScript(ColorRGBA32(255, 255, 255, 255));
}
extern "C" void QuarnEngine_TextMesh_INTERNAL_set_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    TextMeshOf(self);
    TextMeshColorFromScript(*value);
}

// --- Font ---
extern "C" void QuarnEngine_Font_Internal_CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (Object* font = CreateObjectForScriptingWrapper(self, kFontClassID))
        font->SetName(ScriptingStringToCpp(name).c_str());
}
extern "C" ScriptingObjectPtr QuarnEngine_Font_get_material(ScriptingObjectPtr self)
{
    FontOf(self);
    return nullptr;
}
extern "C" void QuarnEngine_Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr) { FontOf(self); }
extern "C" ScriptingArrayPtr QuarnEngine_Font_get_fontNames(ScriptingObjectPtr self)
{
    FontOf(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    return ScriptingArrayNew(manager ? manager->GetCommonClasses().systemString : nullptr, 0);
}
extern "C" void QuarnEngine_Font_set_fontNames(ScriptingObjectPtr self, ScriptingArrayPtr) { FontOf(self); }
extern "C" ScriptingArrayPtr QuarnEngine_Font_get_characterInfo(ScriptingObjectPtr self)
{
    FontOf(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    return ScriptingArrayNew(manager ? manager->GetCommonClasses().characterInfo : nullptr, 0);
}
extern "C" void QuarnEngine_Font_set_characterInfo(ScriptingObjectPtr self, ScriptingArrayPtr) { FontOf(self); }
extern "C" ScriptingBool QuarnEngine_Font_HasCharacter(ScriptingObjectPtr self, ScriptingChar) { FontOf(self); return false; }
extern "C" void QuarnEngine_Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr, int32_t, int32_t) { FontOf(self); }
extern "C" ScriptingBool QuarnEngine_Font_GetCharacterInfo(ScriptingObjectPtr self, ScriptingChar, void*, int32_t, int32_t)
{
    FontOf(self);
    return false;
}

// --- GUIText, GUILayer ---
extern "C" void QuarnEngine_GUIText_set_text(ScriptingObjectPtr self, ScriptingStringPtr) { Resolve(self, kGUITextClassID); }
extern "C" void QuarnEngine_GUIText_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, Vector2f*) { Resolve(self, kGUITextClassID); }
extern "C" void QuarnEngine_GUIText_set_fontSize(ScriptingObjectPtr self, int32_t) { Resolve(self, kGUITextClassID); }
extern "C" void QuarnEngine_GUIText_set_fontStyle(ScriptingObjectPtr self, int32_t) { Resolve(self, kGUITextClassID); }
extern "C" ScriptingObjectPtr QuarnEngine_GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, Vector3f*)
{
    Resolve(self, kGUILayerClassID);
    return nullptr;
}

// --- Graphics ---
// The texture and the material may each be missing. This build has no GUI texture drawing:
// a present texture draws nothing either.
extern "C" void QuarnEngine_Graphics_DrawTexture(void* arguments)
{
    const auto& args = *static_cast<const ScriptingDrawTextureArguments*>(arguments);
    Texture* texture = ScriptingObjectTo<Texture>(args.texture);
    ScriptingObjectTo<Material>(args.material);
    if (!texture)
        ErrorString("DrawGUITexture: texture is null");
}
