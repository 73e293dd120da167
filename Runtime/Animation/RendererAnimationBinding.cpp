/*
 * Turns renderer attribute strings into compact bindings, then reads and writes the bound values
 * each time a curve is applied. GenerateBinding packs the string into a 32-bit attribute,
 * BindValue moves it into a BoundProperty for one object, and the getters and setters unpack it
 * from there. Material swaps store a slot index, while property curves store a name with component
 * and kind bits. The binding objects hold no state of their own, so everything a call needs must
 * travel in the BoundProperty.
 */
#include "Runtime/Animation/RendererAnimationBinding.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/ColorSpaceConversion.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"

#include <cstring>

namespace
{
// Stateless: one of each serves every registry.
RendererAnimationBinding g_RendererBinding;
RendererMaterialAnimationBinding g_MaterialBinding;

constexpr char kMaterialsPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPrefix[] = "material.";
// Low 28 bits hold the property name, bits 28-29 the component and bits 30-31 the Kind. Code that
// packs or unpacks an attribute has to keep to this layout.
constexpr uint32_t kNameMask = (1u << 28) - 1;

// Null when the bound object is missing or is not a renderer, so each caller tests the result.
Renderer* Target(const BoundProperty& bound) { return DynamicCast<Renderer>(bound.targetObject); }

// For "material._Color.a" the top four bits are 0111: the kind is 1 (colour) and the component 3
// (alpha).
uint32_t KindOf(uint32_t attribute) { return attribute >> 30; }
int ComponentOf(uint32_t attribute) { return int((attribute >> 28) & 3); }
} // namespace

// Accepts only object-reference curves, so "m_Materials.Array.data[2]" gives attribute 2 and a
// float curve of the same name is refused. The output is written only once the whole index has
// passed.
bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    const size_t prefix = sizeof(kMaterialsPrefix) - 1;
    if (!isPPtrCurve || attribute.compare(0, prefix, kMaterialsPrefix) != 0 || attribute.find(']') == std::string::npos)
        return false;
    // Digits only up to the bracket: a negative index, or one past int32, names no material.
    uint64_t index = 0;
    size_t i = prefix;
    for (; i < attribute.size() && attribute[i] >= '0' && attribute[i] <= '9'; ++i)
    {
        index = index * 10 + uint64_t(attribute[i] - '0');
        // Tested after every digit, so a long run of digits is refused well before the 64-bit
        // total could overflow.
        if (index > uint64_t(INT32_MAX))
            return false;
    }
    // Refuses empty brackets, and anything other than a digit ahead of the closing one.
    if (i == prefix || i >= attribute.size() || attribute[i] != ']')
        return false;
    out.classID = Renderer::kClassID;
    out.customType = kCustomType;
    out.attribute = uint32_t(index);
    out.isPPtrCurve = true;
    return true;
}

// The slot is stored without a range check, because the renderer's material count may change after
// binding; the getter and setter check it on each call. The result is the class of object the
// curve supplies, not a float marker.
int RendererAnimationBinding::BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const
{
    out.targetObject = target;
    out.target = intptr_t(binding.attribute);
    out.kind = kCustomType;
    out.binding = const_cast<RendererAnimationBinding*>(this);
    return Material::kClassID;
}

void RendererAnimationBinding::SetPPtrValue(const BoundProperty& bound, int instanceID) const
{
    Renderer* renderer = Target(bound);
    if (renderer && bound.target >= 0 && bound.target < renderer->GetMaterialCount())
        renderer->SetMaterial(PPtr<Material>::FromInstanceID(instanceID), int(bound.target));
}

// Returns 0, meaning no object, when the renderer is gone or the slot is out of range.
int RendererAnimationBinding::GetPPtrValue(const BoundProperty& bound) const
{
    Renderer* renderer = Target(bound);
    if (!renderer || bound.target < 0 || bound.target >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterial(int(bound.target)).GetInstanceID();
}

// A name without a dot is a plain float, and a name with one must end in a single component
// letter. "material._MainTex_ST.z" packs as component 2 of a vector, while "material._Glossiness"
// packs as a float with component 0. The letter alone decides between colour and vector, since
// "rgba" and "xyzw" share none.
bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    const size_t prefix = sizeof(kMaterialPrefix) - 1;
    if (isPPtrCurve || attribute.compare(0, prefix, kMaterialPrefix) != 0)
        return false;
    const std::string rest = attribute.substr(prefix);
    const size_t dot = rest.find('.');
    uint32_t value;
    if (dot == std::string::npos)
        value = (HashPropertyName(rest.c_str()) & kNameMask) | (uint32_t(kFloatProperty) << 30);
    else
    {
        // Exactly one character may follow the first dot, so "_Color.rgb" is refused, as is a name
        // with a second dot.
        if (rest.size() != dot + 2)
            return false;
        static const char kColor[] = "rgba", kVector[] = "xyzw";
        const char c = rest[dot + 1];
        const char* inColor = std::strchr(kColor, c);
        const char* inVector = std::strchr(kVector, c);
        // strchr also matches the terminating zero of the letter lists, so a zero character has to
        // be ruled out by itself.
        if (c == '\0' || (!inColor && !inVector))
            return false;
        const uint32_t component = uint32_t(inColor ? inColor - kColor : inVector - kVector);
        const uint32_t kind = inColor ? kColorComponent : kVectorComponent;
        value = (HashPropertyName(rest.substr(0, dot).c_str()) & kNameMask) | component << 28 | kind << 30;
    }
    out.classID = Renderer::kClassID;
    out.customType = kCustomType;
    out.attribute = value;
    out.isPPtrCurve = false;
    return true;
}

// Swaps the name hash in the low 28 bits for the property id that InitFromHash returns and keeps
// the component and kind bits. The setter and getter then use the id directly, with no hash lookup
// per call.
int RendererMaterialAnimationBinding::BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const
{
    Chromaton::FastPropertyName name;
    const uint32_t id = uint32_t(name.InitFromHash(binding.attribute & kNameMask));
    out.targetObject = target;
    out.target = intptr_t((id & kNameMask) | (binding.attribute & ~kNameMask));
    out.kind = kCustomType;
    out.binding = const_cast<RendererMaterialAnimationBinding*>(this);
    return kBindingValueFloat;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    Renderer* renderer = Target(bound);
    if (!renderer)
        return;
    // Converting back to 32 unsigned bits restores the packed value even where intptr_t is 32 bits
    // wide and the float kind's top bit makes it negative.
    const uint32_t attribute = uint32_t(bound.target);
    const int name = int(attribute & kNameMask);
    MaterialPropertyBlock& block = renderer->GetOrCreateCustomProperties();
    switch (KindOf(attribute))
    {
    case kVectorComponent: block.SetVectorComponent(name, ComponentOf(attribute), value); break;
    // Colours are kept as the device draws them: in linear rendering every component written
    // is converted, as a material's own component setter does.
    case kColorComponent:
        block.SetVectorComponent(name, ComponentOf(attribute), GetActiveColorSpace() == 1 ? GammaToLinearSpace(value) : value);
        break;
    case kFloatProperty: block.SetFloat(name, value); break;
    default: break;
    }
    // Has to follow the write, so that the hash is taken from the new contents.
    renderer->UpdateCustomPropertiesHash();
}

// Looks in the renderer's own block first, as that is where SetFloatValue writes. Without an entry
// there it falls back to the materials, and then to 0. Reading never creates a block.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundProperty& bound) const
{
    Renderer* renderer = Target(bound);
    if (!renderer)
        return 0.0f;
    const uint32_t attribute = uint32_t(bound.target);
    const int name = int(attribute & kNameMask);
    const uint32_t kind = KindOf(attribute);
    if (const MaterialPropertyBlock* block = renderer->GetCustomProperties())
    {
        if (kind == kFloatProperty)
        {
            if (const float* v = block->FindVector(name, 1))
                return v[0];
        }
        else if (const float* v = block->FindVector(name, 4))
        {
            // A colour reads back in gamma space (r, g and b; alpha as stored).
            const int component = ComponentOf(attribute);
            if (kind == kColorComponent && component < 3 && GetActiveColorSpace() == 1)
                return LinearToGammaSpace(v[component]);
            return v[component];
        }
    }
    // The first material that has the property supplies the value; empty slots are skipped.
    // Vectors are read through GetColor too, since only the four floats matter here.
    const Chromaton::FastPropertyName property(name);
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        Material* material = renderer->GetMaterial(i).Resolve();
        if (!material || !material->HasProperty(property))
            continue;
        if (kind == kFloatProperty)
            return material->GetFloat(property);
        const ColorRGBAf c = material->GetColor(property);
        return c.GetPtr()[ComponentOf(attribute)];
    }
    return 0.0f;
}

// The registry is handed pointers to the two static objects, so it must not delete them.
void CreateRendererAnimationBindings(AnimationBindingRegistry& registry)
{
    registry.RegisterBinding(Renderer::kClassID, RendererAnimationBinding::kCustomType, &g_RendererBinding);
    registry.RegisterBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kCustomType, &g_MaterialBinding);
}

// Registering null under the same class and type removes the entry.
void DestroyRendererAnimationBindings(AnimationBindingRegistry& registry)
{
    registry.RegisterBinding(Renderer::kClassID, RendererAnimationBinding::kCustomType, nullptr);
    registry.RegisterBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kCustomType, nullptr);
}
