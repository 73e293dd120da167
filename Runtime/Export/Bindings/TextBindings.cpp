// Internal calls of TextMesh, Font, GUIText and GUILayer, and Graphics.DrawTexture. Fonts
// (class 128) and text meshes (class 102) are the text module's; GUI texts (132) and GUI layers
// (92) the GUI's. The value rules the
// calls apply (colour bytes, glyph records) are in TextBindingRules.h.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/ScriptObjectCreation.h"
#include "Runtime/Export/Bindings/TextBindingRules.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// Gives scripts access to text meshes, fonts, GUI texts and GUI layers, and passes a script's
// texture draw on to the GUI drawing. The member calls resolve their wrapper through Resolve,
// which raises when no object of the expected class stands behind it, and then forward to the
// native object. Strings, arrays and glyph records are converted on the way in and out, so scripts
// hold copies and not the font's own lists. A font's texture rebuild runs the other way, from
// native code to a managed callback, through a hook set during static initialisation.
constexpr int kTextMeshClassID = 102;
constexpr int kFontClassID = 128;
constexpr int kGUITextClassID = 132;
constexpr int kGUILayerClassID = 92;

// The class test is made in ScriptingObjectToClassID, so a wrapper of another class raises just as
// a null one does. The static casts at the callers rest on that test: the id given here has to be
// the id of the class that the caller casts to.
Object& Resolve(ScriptingObjectPtr self, int classID)
{
    Object* object = ScriptingObjectToClassID(self, classID);
    // The dereference below relies on this raise not returning.
    if (!object)
        RaiseNullException(self);
    return *object;
}

Object& TextMeshOf(ScriptingObjectPtr self) { return Resolve(self, kTextMeshClassID); }
Object& FontOf(ScriptingObjectPtr self) { return Resolve(self, kFontClassID); }
} // namespace

// --- TextMesh ---
namespace
{
// The downcast holds because TextMeshOf has tested the object against class 102.
TextMesh& TextMeshObjectOf(ScriptingObjectPtr self) { return static_cast<TextMesh&>(TextMeshOf(self)); }
} // namespace

extern "C" ScriptingStringPtr QuarnEngine_TextMesh_get_text(ScriptingObjectPtr self)
{
    // The managed string is made from a C string, so it ends at the first zero byte in the text.
    return CStringToScriptingString(TextMeshObjectOf(self).GetText().c_str());
}
extern "C" void QuarnEngine_TextMesh_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    TextMesh& mesh = TextMeshObjectOf(self);
    // A null managed string stores the empty text, and the test keeps null away from the
    // conversion.
    mesh.SetText(text ? ScriptingStringToCpp(text) : std::string());
}
extern "C" ScriptingObjectPtr QuarnEngine_TextMesh_get_font(ScriptingObjectPtr self)
{
    // A text mesh without a font of its own draws with the built-in one, and answers it.
    return GetOrCreateScriptingWrapper(TextMeshObjectOf(self).GetFont());
}
extern "C" int32_t QuarnEngine_TextMesh_get_fontSize(ScriptingObjectPtr self) { return TextMeshObjectOf(self).GetFontSize(); }
extern "C" float QuarnEngine_TextMesh_get_characterSize(ScriptingObjectPtr self) { return TextMeshObjectOf(self).GetCharacterSize(); }
extern "C" void QuarnEngine_TextMesh_set_characterSize(ScriptingObjectPtr self, float size) { TextMeshObjectOf(self).SetCharacterSize(size); }
extern "C" float QuarnEngine_TextMesh_get_lineSpacing(ScriptingObjectPtr self) { return TextMeshObjectOf(self).GetLineSpacing(); }
extern "C" void QuarnEngine_TextMesh_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = TextMeshColorToScript(TextMeshObjectOf(self).GetColor());
}
extern "C" void QuarnEngine_TextMesh_INTERNAL_set_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    // The colour is kept in bytes, so a script may read back another value than it wrote: 0.5
    // gives 0.5 * 255 + 0.5 = 128, and the getter answers 128 / 255, about 0.502. Channels outside
    // 0 to 1 are clamped, so 2.0 reads back as 1.0.
    TextMeshObjectOf(self).SetColor(TextMeshColorFromScript(*value));
}

// --- Font ---
namespace
{
Font& FontObjectOf(ScriptingObjectPtr self) { return static_cast<Font&>(FontOf(self)); }

// The font's managed "InvokeFontTextureRebuildCallback_Internal", on the font's wrapper when it
// has one; an exception is logged.
void InvokeManagedTextureRebuildCallback(Font& font)
{
    ScriptingObjectPtr wrapper = font.GetCachedScriptingObject();
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The wrapper, the manager and the callback method may each be absent. The rebuild then simply
    // goes untold to scripts; it is no error.
    if (!wrapper || !manager || !manager->GetCommonClasses().fontInvokeFontTextureRebuildCallbackInternal)
        return;
    ScriptingInvocationNoArgs invocation(manager->GetCommonClasses().fontInvokeFontTextureRebuildCallbackInternal);
    // The callback is invoked on an instance, so the font's wrapper is set as its target before
    // the call.
    invocation.object = wrapper;
    invocation.InvokeNoException();
}

// The value itself carries no information: its initialiser is what installs the hook, replacing
// any callback that was set before. Removing this seemingly idle constant would stop managed code
// from hearing of texture rebuilds.
const bool s_FontHooksInstalled = [] {
    GetFontHooks().invokeTextureRebuildCallback = InvokeManagedTextureRebuildCallback;
    return true;
}();
} // namespace

// The order differs from CreateObjectForScriptingWrapper, which connects before waking: here the
// font is reset, woken and named first, and the wrapper is connected last. When the build has no
// font class the call returns quietly and the wrapper stays unconnected.
extern "C" void QuarnEngine_Font_Internal_CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* font = Object::CreateByClassID(kFontClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!font)
        return;
    ResetObjectAndAwake(*font);
    font->SetName(ScriptingStringToCpp(name).c_str());
    ScriptingWrapperConnect(self, font);
}
extern "C" ScriptingObjectPtr QuarnEngine_Font_get_material(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(static_cast<Material*>(FontObjectOf(self).GetMaterial()));
}
extern "C" void QuarnEngine_Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Font& font = FontObjectOf(self);
    PPtr<Material> reference;
    // Only the wrapper's instance id is read; the material is neither looked up nor loaded here. A
    // null material gives id 0, which clears the reference.
    reference.SetInstanceID(material ? ScriptingWrapperGetInstanceID(material) : 0);
    font.SetMaterial(reference);
}
extern "C" ScriptingArrayPtr QuarnEngine_Font_get_fontNames(ScriptingObjectPtr self)
{
    const std::vector<std::string>& names = FontObjectOf(self).GetFontNames();
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Each read builds a new array of new strings. A script that changes an element changes its
    // own copy, and the font sees it only when the array is assigned back through the setter.
    ScriptingArrayPtr array = ScriptingArrayNew(manager ? manager->GetCommonClasses().systemString : nullptr, names.size());
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetObjectElement(array, i, reinterpret_cast<ScriptingObjectPtr>(CStringToScriptingString(names[i].c_str())));
    return array;
}
extern "C" void QuarnEngine_Font_set_fontNames(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    Font& font = FontObjectOf(self);
    std::vector<std::string> names;
    // The names are collected in array order and handed over in one call, so the font is never
    // given a partly filled list.
    for (size_t i = 0; i < ScriptingArrayLength(array); ++i)
        names.push_back(ScriptingStringToCpp(reinterpret_cast<ScriptingStringPtr>(ScriptingArrayGetObjectElement(array, i))));
    font.SetFontNames(names);
}
extern "C" ScriptingArrayPtr QuarnEngine_Font_get_characterInfo(ScriptingObjectPtr self)
{
    const std::vector<CharacterInfo>& records = FontObjectOf(self).GetCharacterRects();
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingArrayPtr array = ScriptingArrayNew(manager ? manager->GetCommonClasses().characterInfo : nullptr, records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The native record is copied into a FontGlyphRecord first, so that the managed layout is
        // written in one place, GlyphRecordToScript. The frame word is left at 0 here, and that
        // conversion does not read it.
        FontGlyphRecord record;
        record.index = int32_t(records[i].index);
        record.uv = records[i].uv;
        record.vert = records[i].vert;
        record.width = records[i].width;
        record.size = records[i].size;
        record.style = int32_t(records[i].style);
        record.flipped = records[i].flipped;
        *static_cast<ScriptingCharacterInfo*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingCharacterInfo))) = GlyphRecordToScript(record);
    }
    return array;
}
extern "C" void QuarnEngine_Font_set_characterInfo(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    Font& font = FontObjectOf(self);
    // The complete new list is built on the side, one record per array element, before the font's
    // own list is touched.
    std::vector<CharacterInfo> records(ScriptingArrayLength(array));
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Seven fields come back from the script. Anything else in the native record keeps the
        // value of a new record, so a list that is read and written back unchanged does not carry
        // such extra state over.
        const FontGlyphRecord record =
            GlyphRecordFromScript(*static_cast<const ScriptingCharacterInfo*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingCharacterInfo))));
        records[i].index = uint32_t(record.index);
        records[i].uv = record.uv;
        records[i].vert = record.vert;
        records[i].width = record.width;
        records[i].size = record.size;
        records[i].style = uint32_t(record.style);
        records[i].flipped = record.flipped;
    }
    font.GetCharacterRects() = records;
    // The assignment above writes straight into the font's list without the font noticing, so
    // CacheRects has to follow it to bring along what the font keeps about the records.
    font.CacheRects();
}
extern "C" ScriptingBool QuarnEngine_Font_HasCharacter(ScriptingObjectPtr self, ScriptingChar c) { return FontObjectOf(self).HasCharacter(int(c)); }
extern "C" void QuarnEngine_Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size, int32_t style)
{
    Font& font = FontObjectOf(self);
    // A null string requests nothing. The font is resolved before this test, so a dead font raises
    // even then.
    if (!characters)
        return;
    // The pointer leads into the managed string's own UTF-16 buffer, not to a copy, and is good
    // only while that string lives. A character outside the basic plane takes two units there.
    font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(mono_string_chars(characters)), ScriptingStringLength(characters), size,
                                    unsigned(style));
}
extern "C" ScriptingBool QuarnEngine_Font_GetCharacterInfo(ScriptingObjectPtr self, ScriptingChar ch, void* info, int32_t size, int32_t style)
{
    Font& font = FontObjectOf(self);
    // Answers only for a glyph that is in the font texture at this size and style; a missing one
    // is not requested here. On false the caller's record is left unwritten.
    if (!font.HasCharacterInTexture(ch, size, unsigned(style)))
        return false;
    auto& out = *static_cast<ScriptingCharacterInfo*>(info);
    out.index = int32_t(ch);
    out.size = size;
    out.style = style;
    bool flipped = false;
    // The call takes vert before uv, the reverse of their order in the record. Both are
    // rectangles, so swapping them would still compile.
    font.GetCharacterInfo(ch, size, unsigned(style), out.vert, out.uv, flipped);
    out.flipped = flipped ? 1 : 0;
    // The width does not come from GetCharacterInfo: it is the advance times the font's pixel
    // scale, so an advance of 20 at a scale of 0.5 gives 10.
    out.width = font.GetCharacterAdvance(ch, size, unsigned(style)) * font.GetPixelScale();
    return true;
}

// --- GUIText, GUILayer ---
namespace
{
GUIText& GUITextOf(ScriptingObjectPtr self) { return static_cast<GUIText&>(Resolve(self, kGUITextClassID)); }
} // namespace

extern "C" void QuarnEngine_GUIText_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    // As for a text mesh, null stands for the empty text.
    GUITextOf(self).SetText(text ? ScriptingStringToCpp(text) : std::string());
}
extern "C" void QuarnEngine_GUIText_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, Vector2f* offset)
{
    GUITextOf(self).SetPixelOffset(*offset);
}
extern "C" void QuarnEngine_GUIText_set_fontSize(ScriptingObjectPtr self, int32_t size) { GUITextOf(self).SetFontSize(size); }
extern "C" void QuarnEngine_GUIText_set_fontStyle(ScriptingObjectPtr self, int32_t style) { GUITextOf(self).SetFontStyle(style); }
extern "C" ScriptingObjectPtr QuarnEngine_GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, Vector3f* position)
{
    GUILayer& layer = static_cast<GUILayer&>(Resolve(self, kGUILayerClassID));
    // The hit test is two-dimensional: x and y are used and z is dropped.
    return GetOrCreateScriptingWrapper(layer.HitTest(Vector2f(position->x, position->y)));
}

// --- Graphics ---
// The texture and the material may each be missing: a missing texture is reported by the
// drawing, a missing material draws with the GUI texture material.
extern "C" void QuarnEngine_Graphics_DrawTexture(void* arguments)
{
    // The managed record is read in place through an untyped pointer, so the field order and sizes
    // of the two declarations have to change together.
    const auto& args = *static_cast<const ScriptingDrawTextureArguments*>(arguments);
    // Resolved without raising, so null, a dead object and an object of another class all reach
    // the drawing as a missing texture; the same goes for the material.
    Texture* texture = ScriptingObjectTo<Texture>(args.texture);
    Material* material = ScriptingObjectTo<Material>(args.material);
    DrawGUITexture(args.screenRect, texture, args.sourceRect, args.leftBorder, args.rightBorder, args.topBorder, args.bottomBorder, args.color,
                   material);
}
