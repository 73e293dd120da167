// Internal calls of Shader, Material and Renderer. Shader property ids are the engine's
// property names: the same text always gives the same id.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/GfxDevice/ShaderPropertyToID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// The renderer keeps its materials as references of a class that only names materials.
Material* MaterialAt(const Renderer& renderer, int index)
{
    return PPtr<Material>::FromInstanceID(renderer.GetMaterial(index).GetInstanceID()).Resolve();
}

Material& MaterialOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Material>(self); }
Renderer& RendererOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Renderer>(self); }
} // namespace

// A null name answers -1.
extern "C" int32_t QuarnEngine_Shader_PropertyToID(ScriptingStringPtr name)
{
    if (!name)
        return ShaderPropertyToID(nullptr, 0);
    return ShaderPropertyToID(reinterpret_cast<const uint16_t*>(mono_string_chars(name)), ScriptingStringLength(name));
}

extern "C" void QuarnEngine_Material_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, ColorRGBAf* color)
{
    MaterialOf(self).SetColor(Chromaton::FastPropertyName(nameID), *color);
}

extern "C" void QuarnEngine_Material_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    MaterialOf(self).SetTexture(Chromaton::FastPropertyName(nameID), ScriptingObjectTo<Texture>(texture));
}

extern "C" ScriptingObjectPtr QuarnEngine_Material_GetTexture(ScriptingObjectPtr self, int32_t nameID)
{
    return GetOrCreateScriptingWrapper(MaterialOf(self).GetTexture(Chromaton::FastPropertyName(nameID)));
}

extern "C" void QuarnEngine_Material_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value)
{
    MaterialOf(self).SetFloat(Chromaton::FastPropertyName(nameID), value);
}

extern "C" ScriptingBool QuarnEngine_Renderer_get_enabled(ScriptingObjectPtr self) { return RendererOf(self).GetEnabled(); }
extern "C" void QuarnEngine_Renderer_set_enabled(ScriptingObjectPtr self, ScriptingBool value) { RendererOf(self).SetEnabled(value != 0); }

// The renderer's own copy of its first material: a shared material is replaced by a copy made
// for this renderer once.
extern "C" ScriptingObjectPtr QuarnEngine_Renderer_get_material(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererOf(self);
    Material* shared = MaterialAt(renderer, 0);
    Material* instance = Material::GetInstantiatedMaterial(shared, &renderer, false);
    if (instance && instance != shared && renderer.GetMaterialCount() > 0)
        renderer.SetMaterial(Renderer::MaterialReference::FromInstanceID(instance->GetInstanceID()), 0);
    return GetOrCreateScriptingWrapper(instance);
}

// A list of none or one becomes one; a longer list keeps its length. The wrapper's instance
// id is stored as it is: the object is not resolved.
extern "C" void QuarnEngine_Renderer_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = RendererOf(self);
    const int count = renderer.GetMaterialCount();
    renderer.SetMaterialCount(count <= 1 ? 1 : count);
    renderer.SetMaterial(Renderer::MaterialReference::FromInstanceID(material ? ScriptingWrapperGetInstanceID(material) : 0), 0);
}

extern "C" ScriptingObjectPtr QuarnEngine_Renderer_get_sharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererOf(self);
    if (renderer.GetMaterialCount() < 1)
        return nullptr;
    return GetOrCreateScriptingWrapper(MaterialAt(renderer, 0));
}

// The bounds of the renderer's game object: its renderer's while that is shown, else its
// mesh filter's mesh.
extern "C" AABB QuarnEngine_Renderer_get_bounds(ScriptingObjectPtr self)
{
    AABB bounds;
    Renderer& renderer = RendererOf(self);
    if (Quarn::GameObject* go = renderer.GetGameObjectPtr())
        GetGameObjectBounds(bounds, *go);
    else
        renderer.GetWorldAABB(bounds);
    return bounds;
}
