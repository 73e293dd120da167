#include "Classes/Engine/EngineMeshAlpha.h"

#include "Runtime/Export/Bindings/MeshBindingRules.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace Quarn
{
namespace
{
// True when the mesh's colours took the alpha (a mesh without vertex colours has none to take).
// A mesh gone or not readable, and one whose colour channel lies outside its vertex data (a
// damaged stored mesh), are left to the caller, which goes through the getter and setter (and
// their messages).
MonoBoolean SetColourAlpha(MonoObject* wrapper, float alpha)
{
    Mesh* mesh = wrapper ? ScriptingObjectTo<Mesh>(wrapper) : nullptr;
    if (!mesh || !mesh->GetIsReadable())
        return 0;
    const uint8_t* first = nullptr;
    size_t stride = 0;
    switch (FindMeshChannelSpan(mesh->GetVertexData(), kShaderChannelColor, sizeof(ColorRGBA32), first, stride))
    {
    case MeshChannelSpan::kAbsent: return 1;
    case MeshChannelSpan::kDamaged: return 0;
    case MeshChannelSpan::kInside: break;
    }
    return mesh->SetColorAlpha(alpha) ? 1 : 0;
}
} // namespace

void RegisterMeshAlphaInternalCalls()
{
    mono_add_internal_call("ScreenUtil::SetColourAlpha", reinterpret_cast<const void*>(&SetColourAlpha));
}
} // namespace Quarn
