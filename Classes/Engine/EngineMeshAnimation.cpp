#include "Classes/Engine/EngineMeshAnimation.h"

#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

namespace Quarn
{
namespace
{
// For i in [first, first + count), writes quads[entries[i]] to meshes[parts[i]], stopping at
// the first entry the setter would refuse or report on (an index out of range, a mesh gone or
// not readable, a quad missing): the caller writes that one by the setter. Answers how many
// were written.
int32_t SetQuadCorners(MonoArray* meshes, MonoArray* quads, MonoArray* parts, MonoArray* entries, int32_t first, int32_t count)
{
    if (!meshes || !quads || !parts || !entries || first < 0 || count <= 0)
        return 0;
    const uintptr_t end = uintptr_t(first) + uintptr_t(count);
    if (end > mono_array_length(parts) || end > mono_array_length(entries))
        return 0;
    const uintptr_t meshCount = mono_array_length(meshes), quadCount = mono_array_length(quads);
    MonoObject** wrappers = mono_array_addr(meshes, MonoObject*, 0);
    MonoArray** arrays = mono_array_addr(quads, MonoArray*, 0);
    const int32_t* part = mono_array_addr(parts, int32_t, 0);
    const int32_t* entry = mono_array_addr(entries, int32_t, 0);
    int32_t written = 0;
    for (uintptr_t i = uintptr_t(first); i < end; ++i, ++written)
    {
        if (uint32_t(part[i]) >= meshCount || uint32_t(entry[i]) >= quadCount)
            break;
        MonoObject* wrapper = wrappers[part[i]];
        Mesh* mesh = wrapper ? ScriptingObjectTo<Mesh>(wrapper) : nullptr;
        MonoArray* quad = arrays[entry[i]];
        if (!mesh || !quad || !mesh->GetIsReadable())
            break;
        mesh->SetVertices(mono_array_addr(quad, Vector3f, 0), uint32_t(mono_array_length(quad)));
    }
    return written;
}
} // namespace

void RegisterMeshAnimationInternalCalls()
{
    mono_add_internal_call("MeshAnimation::SetQuadCorners", reinterpret_cast<const void*>(&SetQuadCorners));
}
} // namespace Quarn
