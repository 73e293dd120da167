/*
 * Curve binding runs in two steps here. BindCurveToTarget walks from the root to a transform,
 * picks the object that the class ID asks for, and lets FindCurveTarget turn the attribute into a
 * kind plus an offset, material index or component. SetBoundCurveFloatValue later acts on that
 * record alone, without looking at the strings again. Offsets of native fields come from a type
 * tree cached per class, while script fields go through the installed resolver, which therefore
 * has to be set before script curves are bound.
 */
#include "Runtime/Animation/AnimationCurveBinding.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Transform/Transform.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace
{
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char ch : text)
    {
        // The cast through int8_t makes bytes above 127 negative on every platform, so non-ASCII
        // names hash the same whether char is signed or not. For "ab": 97, then 97 * 16 + 98 =
        // 1650.
        h = (h << 4) + uint32_t(int32_t(int8_t(ch)));
        const uint32_t g = h & 0xF0000000u;
        // The top four bits are folded into bits 4-7 and then cleared, so the hash stays below
        // 2^28 and the next shift by 4 loses nothing.
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Its pointers start out null, so each use tests the one it needs and fails the bind or write
// without it.
ScriptFieldResolver g_ScriptResolver;

constexpr int kMaterialClassID = 21;
constexpr int kRendererClassID = 25;

// Field offsets of native classes, from their type trees: generated once per class.
struct ClassFields
{
    TypeTree tree;
};
std::map<int, std::unique_ptr<ClassFields>>& GenericBindingCache()
{
    static std::map<int, std::unique_ptr<ClassFields>> cache;
    return cache;
}

// Type names are compared exactly. A field of another type, such as an int, gives kUnbound and
// cannot be animated through this path.
uint32_t BindKindOfNode(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBindFloat;
    if (IsTruthValueNode(node))
        return kBindBool;
    if (node.m_Type == "PPtr<Material>")
        return kBindMaterialPPtr;
    if (node.m_Type == "PPtr<Sprite>")
        return kBindSpritePPtr;
    return kUnbound;
}

bool FindGenericTarget(Object& object, const std::string& attribute, BoundCurve& out)
{
    const int classID = object.GetClassID();
    // Scripts leave before the cache: they all share one class ID but differ in fields, so one
    // tree per class could not describe them.
    if (classID == kMonoBehaviourClassID)
    {
        if (!g_ScriptResolver.findField)
            return false;
        intptr_t offset = 0;
        uint32_t kind = kUnbound;
        if (!g_ScriptResolver.findField(object, attribute, offset, kind) || (kind != kBindFloat && kind != kBindBool))
            return false;
        out.target = offset;
        out.kind = kind;
        out.scriptField = true;
        return true;
    }
    // The first object seen of a class supplies the tree for all later ones, so the offsets must
    // not depend on the instance.
    auto& cache = GenericBindingCache();
    auto it = cache.find(classID);
    if (it == cache.end())
    {
        auto fields = std::make_unique<ClassFields>();
        GenerateTypeTree(object, fields->tree);
        it = cache.emplace(classID, std::move(fields)).first;
    }
    const TypeTree* node = FindTypeTreeNode(it->second->tree, attribute.c_str());
    if (!node || node->m_ByteOffset < 0)
        return false;
    // The two object-reference kinds bind here as well, but SetBoundCurveFloatValue refuses them.
    const uint32_t kind = BindKindOfNode(*node);
    if (kind == kUnbound)
        return false;
    out.target = node->m_ByteOffset;
    out.kind = kind;
    out.scriptField = false;
    return true;
}

// "[i]." prefix, NAME, optional ".SUFFIX" of a material attribute.
bool FindMaterialTarget(const std::string& attribute, BoundCurve& out)
{
    std::string rest = attribute;
    long index = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        // strtol stops at the bracket: "[2]._Color.g" gives index 2 and leaves "_Color.g". Without
        // a prefix the index stays 0.
        index = std::strtol(rest.c_str() + 1, nullptr, 10);
        // A negative index names no material slot.
        if (index < 0)
            return false;
        rest = rest.substr(dot + 1);
    }
    const size_t dot = rest.find('.');
    const std::string name = rest.substr(0, dot);
    uint32_t kind = kBindMaterialFloat;
    int component = 0;
    if (dot != std::string::npos)
    {
        const std::string suffix = rest.substr(dot + 1);
        const char first = suffix.empty() ? '\0' : suffix[0];
        // Scale and offset share one four-part vector, scale in 0-1 and offset in 2-3. The first
        // letter of the suffix picks the pair and the last letter of the attribute the axis, so
        // "_MainTex.offset.y" gives component 3.
        const char last = attribute.back();
        if (first == 'a' || first == 'w')
            kind = kBindMaterialColor, component = 3;
        else if (first == 'b' || first == 'z')
            kind = kBindMaterialColor, component = 2;
        else if (first == 'g' || first == 'y')
            kind = kBindMaterialColor, component = 1;
        else if (first == 'x' || suffix == "r")
            kind = kBindMaterialColor, component = 0;
        else if (first == 'o')
            kind = kBindMaterialScaleOffset, component = last == 'x' ? 2 : 3;
        else if (first == 's')
            kind = kBindMaterialScaleOffset, component = last == 'x' ? 0 : 1;
        else
            return false;
    }
    Chromaton::FastPropertyName property;
    property.Init(name.c_str());
    out.kind = kind;
    out.component = component;
    out.propertyName = property.index;
    out.target = index;
    return true;
}
} // namespace

uint32_t CalculateCurveIDHash(const std::string& path, const std::string& attribute)
{
    const uint32_t h2 = ElfHash(attribute);
    // The XOR is symmetric and leaves out class and script, so different curves can share a hash;
    // CurveID's equality has to compare the remaining fields. An attribute hash of 5 with an empty
    // path gives 4 ^ 5 = 1, which is returned as 2.
    const uint32_t h = path.empty() ? (4u ^ h2) : (ElfHash(path) ^ 4u ^ h2);
    return h < 2 ? 2 : h;
}

void CalculateCurveIDHash(CurveID& id) { id.hash = CalculateCurveIDHash(id.path, id.attribute); }

void SetScriptFieldResolver(const ScriptFieldResolver& resolver) { g_ScriptResolver = resolver; }
const ScriptFieldResolver& GetScriptFieldResolver() { return g_ScriptResolver; }

bool FindCurveTarget(int classID, Object& object, const std::string& attribute, BoundCurve& out)
{
    if (classID == Quarn::GameObject::kClassID)
    {
        if (attribute != "m_IsActive")
            return false;
        out.kind = kBindGameObjectActive;
        return true;
    }
    // Other Transform attributes fall through to the type tree lookup at the end.
    if (classID == Transform::kClassID)
    {
        if (attribute == "m_LocalPosition")
            return out.kind = kBindTransformPosition, true;
        if (attribute == "m_LocalRotation")
            return out.kind = kBindTransformRotation, true;
        if (attribute == "m_LocalScale")
            return out.kind = kBindTransformScale, true;
    }
    if (classID == kMaterialClassID)
        return FindMaterialTarget(attribute, out);
    return FindGenericTarget(object, attribute, out);
}

bool BindCurveToTarget(const CurveID& id, Transform& root, BoundCurve& out)
{
    // Resetting first means every early return leaves the record unbound. It also clears
    // stateMask, so a caller must set that after binding.
    out = BoundCurve();
    Transform* transform = id.path.empty() ? &root : root.FindRelativeTransformWithPath(id.path.c_str());
    if (!transform)
        return false;
    Quarn::GameObject* go = transform->GetGameObjectPtr();
    if (!go)
        return false;
    Object* object = nullptr;
    // A material curve targets the renderer, not the material, which is looked up by index at each
    // write.
    if (id.classID == Quarn::GameObject::kClassID)
        object = go;
    else if (id.classID == kMaterialClassID)
        object = go->FindComponentDerived(kRendererClassID);
    else if (id.classID == Transform::kClassID)
        object = transform;
    else if (id.classID == kMonoBehaviourClassID)
    {
        if (!g_ScriptResolver.isScriptOfClass)
            return false;
        // The first matching component wins; further ones of the same script on this game object
        // are not bound.
        for (const auto& entry : go->GetComponentContainer())
        {
            Object* component = entry.second;
            if (entry.first == kMonoBehaviourClassID && component && g_ScriptResolver.isScriptOfClass(*component, id.scriptInstanceID))
            {
                object = component;
                break;
            }
        }
    }
    else if (id.classID > 0)
        object = go->FindComponentDerived(id.classID);
    if (!object)
        return false;
    if (!FindCurveTarget(id.classID, *object, id.attribute, out))
    {
        out = BoundCurve();
        return false;
    }
    out.targetObject = object;
    out.targetInstanceID = object->GetInstanceID();
    return true;
}

bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    // For on/off targets, values within 0.001 of zero count as off: 0.0005 is off, while 0.5 and
    // -1 are on.
    const bool on = value > 0.001f || value < -0.001f;
    switch (bound.Kind())
    {
    case kBindFloat:
    case kBindBool:
    {
        // Native offsets count from the object's own address, script offsets from the managed
        // instance, so the base must match scriptField.
        char* base = reinterpret_cast<char*>(bound.targetObject);
        if (bound.scriptField)
        {
            // The collector may have moved the managed instance since binding: resolve it now.
            base = g_ScriptResolver.instanceAddress ? static_cast<char*>(g_ScriptResolver.instanceAddress(*bound.targetObject)) : nullptr;
            if (!base)
                return false;
        }
        if (bound.Kind() == kBindFloat)
            std::memcpy(base + bound.target, &value, sizeof(float));
        else
            base[bound.target] = on ? 1 : 0;
        return true;
    }
    case kBindGameObjectActive:
        static_cast<Quarn::GameObject*>(bound.targetObject)->SetActive(on);
        return true;
    case kBindMaterialFloat:
    case kBindMaterialColor:
    case kBindMaterialScaleOffset:
    {
        auto* renderer = static_cast<Renderer*>(bound.targetObject);
        if (bound.target >= renderer->GetMaterialCount())
            return false;
        Material* material = renderer->GetMaterialInstance(int(bound.target));
        if (!material)
            return false;
        const Chromaton::FastPropertyName name(bound.propertyName);
        if (bound.Kind() == kBindMaterialFloat)
            material->SetFloat(name, value);
        else if (bound.Kind() == kBindMaterialColor)
            material->SetColorComponent(name, bound.component, value);
        else
            material->SetTextureScaleOffsetComponent(name, bound.component, value);
        return true;
    }
    default:
        return false;
    }
}

// Float and bool kinds are written straight into memory, so the object has not noticed the change
// until this call. The other kinds go through setters and are skipped.
void BoundCurveWriteFinished(const BoundCurve& bound)
{
    if ((bound.Kind() == kBindFloat || bound.Kind() == kBindBool) && bound.targetObject)
        bound.targetObject->AwakeAfterLoad(kDefaultAwakeFromLoad);
}
