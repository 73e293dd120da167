/*
 * Connects animation curves to blend-shape weights in two stages. GenerateBinding turns an
 * attribute into a name hash without needing a mesh; BindValue later looks that hash up on the
 * target's mesh and stores channel index and renderer in the bound property. Reads and writes then
 * go straight to that index. One shared object, held in gBinding between Register and Unregister,
 * serves all bound curves.
 */
#include "Runtime/Filters/Deformation/BlendshapePropertyBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include <cstdlib>
#include <cstring>

namespace
{
BlendshapePropertyBinding* gBinding = nullptr;

constexpr char kPrefix[] = "blendShape.";
// sizeof counts the terminating zero, hence the minus one: "blendShape." gives 12 - 1 = 11.
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr char kWeightsPath[] = "m_BlendShapeWeights.Array.data[";
constexpr size_t kWeightsPathLength = sizeof(kWeightsPath) - 1;

SkinnedMeshRenderer* Target(const BoundProperty& bound) { return DynamicCast<SkinnedMeshRenderer>(bound.targetObject); }
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundProperty& bound) const
{
    SkinnedMeshRenderer* renderer = Target(bound);
    return renderer ? renderer->GetBlendShapeWeight(int(bound.target)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = Target(bound))
        renderer->SetBlendShapeWeight(int(bound.target), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    if (isPPtrCurve || attribute.compare(0, kPrefixLength, kPrefix) != 0)
        return false;
    // Only the part after the prefix is hashed, so "blendShape.Smile" stores the CRC-32 of
    // "Smile", the value BindValue hands to the mesh's lookup.
    out.attribute = ComputeCRC32(attribute.substr(kPrefixLength));
    out.classID = uint16_t(SkinnedMeshRenderer::kClassID);
    out.customType = uint8_t(kCustomType);
    out.isPPtrCurve = 0;
    return true;
}

int BlendshapePropertyBinding::BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const
{
    SkinnedMeshRenderer* renderer = DynamicCast<SkinnedMeshRenderer>(target);
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return kBindingRefused;
    const int index = mesh->GetBlendShapeChannelIndexByHash(binding.attribute);
    if (index < 0)
        return kBindingRefused;
    // The index belongs to the mesh assigned at this moment; another mesh may order its channels
    // differently and needs a new bind.
    out.target = index;
    out.targetObject = renderer;
    out.kind = kCustomType;
    out.binding = const_cast<BlendshapePropertyBinding*>(this);
    return kBindingValueFloat;
}

void BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(std::string& out, Object& target, const char* path) const
{
    out.clear();
    if (!path || std::strncmp(path, kWeightsPath, kWeightsPathLength) != 0)
        return;
    const char* digits = path + kWeightsPathLength;
    // strtol would also take leading blanks or a minus sign; insisting on a digit keeps the index
    // from being negative.
    if (*digits < '0' || *digits > '9')
        return;
    const long index = std::strtol(digits, nullptr, 10);
    SkinnedMeshRenderer* renderer = DynamicCast<SkinnedMeshRenderer>(&target);
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    // Compared as a long, before the cast to int, so a huge number is refused rather than wrapped.
    if (!mesh || index >= mesh->GetBlendShapeChannelCount())
        return;
    out = kPrefix + mesh->GetBlendShapeName(int(index));
}

void BlendshapePropertyBinding::CurveAttributeToSerializedPath(std::string& out, const GenericBinding& binding) const
{
    out = kWeightsPath + std::to_string(binding.attribute) + "]";
}

void BlendshapePropertyBinding::Register()
{
    if (gBinding)
        return;
    gBinding = QUARN_NEW(BlendshapePropertyBinding, kMemAnimation)();
    GetAnimationBindingRegistry().RegisterBinding(SkinnedMeshRenderer::kClassID, kCustomType, gBinding);
}

void BlendshapePropertyBinding::Unregister()
{
    if (!gBinding)
        return;
    // The registry must not keep answering with a freed binding.
    GetAnimationBindingRegistry().RegisterBinding(SkinnedMeshRenderer::kClassID, kCustomType, nullptr);
    QUARN_DELETE(gBinding, kMemAnimation);
    gBinding = nullptr;
}
