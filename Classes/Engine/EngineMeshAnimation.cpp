#include "Classes/Engine/EngineMeshAnimation.h"

#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <algorithm>
#include <cstdint>

namespace Quarn
{
namespace
{
// The mesh behind `wrapper` when the `vertices` setter would write `quad` to it without a
// word (a live, readable mesh and a quad), else null.
Mesh* WritableMesh(MonoObject* wrapper, MonoArray* quad)
{
    Mesh* mesh = wrapper ? ScriptingObjectTo<Mesh>(wrapper) : nullptr;
    return mesh && quad && mesh->GetIsReadable() ? mesh : nullptr;
}

void WriteQuad(Mesh& mesh, MonoArray* quad) { mesh.SetVertices(mono_array_addr(quad, Vector3f, 0), uint32_t(mono_array_length(quad))); }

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
        MonoArray* quad = arrays[entry[i]];
        Mesh* mesh = WritableMesh(wrappers[part[i]], quad);
        if (!mesh)
            break;
        WriteQuad(*mesh, quad);
    }
    return written;
}

// The mesh behind part p's wrapper, by the note kept for the part (notes[p], zero before the
// first look): the noted mesh while the wrapper still points at it (a wrapper is tied to one
// object and loses its pointer when that object goes, so the two agreeing means the same live
// mesh), else the one looked up, which is noted.
Mesh* PartMesh(MonoObject* wrapper, void** notes, uintptr_t noteCount, uintptr_t p)
{
    void* noted = p < noteCount ? notes[p] : nullptr;
    if (noted && ScriptingWrapperGetCachedPtr(wrapper) == noted)
        return static_cast<Mesh*>(noted);
    Mesh* mesh = wrapper ? ScriptingObjectTo<Mesh>(wrapper) : nullptr;
    if (p < noteCount)
        notes[p] = mesh;
    return mesh;
}

// Between frames the parts' objects leave the cache (the frame's drawing passes through it),
// and each changed part's write follows a chain: the mesh's wrapper, the mesh, its vertices
// and its renderer. The chains of all changed parts are loaded link by link, every part at
// once, so that their misses overlap instead of coming one after another: the wrapper, the
// quad and the noted mesh's lines the write reads and sets, then its vertices and its first
// user's node. Prefetching never faults, and a link is followed only from a mesh the wrapper
// still points at.
void PrefetchChanged(MonoObject* const* wrappers, void** notes, uintptr_t noteCount, MonoArray* const* cached, const int32_t* id,
                     const int32_t* shownId, uintptr_t first, uintptr_t from, uintptr_t end)
{
    constexpr uintptr_t kMost = 64;
    end = std::min(end, from + kMost);
    if (end <= from)
        return;
    const size_t cachedPtrOffset = ScriptingWrapperLayout::cachedPtrOffset.load(std::memory_order_relaxed);
    for (uintptr_t p = from; p < end; ++p)
        if (shownId[p] != id[first + p])
        {
            if (wrappers[p])
                __builtin_prefetch(reinterpret_cast<const char*>(wrappers[p]) + cachedPtrOffset);
            // A quad's array (its header and four corners) may end in the next line.
            __builtin_prefetch(cached[first + p]);
            __builtin_prefetch(reinterpret_cast<const char*>(cached[first + p]) + 63);
            if (p < noteCount && notes[p])
                Mesh::PrefetchForVertexWriteAt(notes[p]);
        }
    for (uintptr_t p = from; p < end; ++p)
        if (shownId[p] != id[first + p])
            if (Mesh* mesh = PartMesh(wrappers[p], notes, noteCount, p))
            {
                // The vertices' lines (a quad's few; at most four are asked for).
                const VertexData& data = mesh->GetVertexData();
                const uintptr_t vertices = reinterpret_cast<uintptr_t>(data.GetDataPtr());
                const uintptr_t end = vertices + std::min<uint32_t>(data.GetDataSize(), 256);
                for (uintptr_t line = vertices & ~uintptr_t(63); vertices && line < end; line += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(line));
                // The first user's node and what follows it (where a mesh renderer keeps
                // the flags the write sets).
                List<MeshObjectUserNode>& users = mesh->GetObjectUsers();
                if (users.First() != users.End())
                {
                    __builtin_prefetch(users.First());
                    __builtin_prefetch(users.First() + 1);
                }
            }
}

// Whether the mesh holds exactly these four positions.
bool ShowsQuad(const Mesh& mesh, const Vector3f* v)
{
    const VertexData& data = mesh.GetVertexData();
    if (data.GetVertexCount() != 4 || !data.HasChannel(kShaderChannelVertex) || !data.GetDataPtr())
        return false;
    const StrideIterator<Vector3f> at = data.GetPositionCursor();
    for (int k = 0; k < 4; ++k)
        if (!(at[k].x == v[k].x && at[k].y == v[k].y && at[k].z == v[k].z))
            return false;
    return true;
}

// The cached step of a clip frame for parts [from, count): part p shows the cached quad
// quads[first + p] of id ids[first + p]. A part whose shown id is that id is left as it is;
// any other takes the id, and unless its mesh holds the quad's corners already, takes them
// in its mesh. The step compares with the mesh itself, not with the corners the caller keeps
// for its own step, so it marks those unknown (cornersShown[p] false) for each part it takes.
// Stops, having left it untouched, at the first part it cannot take so (an index out of
// range, no mesh, a mesh the setter would refuse, a quad missing or short), which the caller
// steps itself; answers that part, or `count` when all are done. `notes` keeps each part's
// mesh as last found (see PartMesh); parts beyond its length are looked up every time.
int32_t ShowCachedQuads(MonoArray* meshes, MonoArray* notesArray, MonoArray* quads, MonoArray* ids, int32_t first, int32_t from, int32_t count,
                        MonoArray* shownIds, MonoArray* cornersShown)
{
    if (from < 0)
        return 0;
    if (!meshes || !quads || !ids || !shownIds || !cornersShown || first < 0 || count <= from)
        return from;
    const uintptr_t parts = std::min({mono_array_length(meshes), mono_array_length(shownIds), mono_array_length(cornersShown)});
    const uintptr_t entries = std::min(mono_array_length(quads), mono_array_length(ids));
    MonoObject** wrappers = mono_array_addr(meshes, MonoObject*, 0);
    void** notes = notesArray ? mono_array_addr(notesArray, void*, 0) : nullptr;
    const uintptr_t noteCount = notesArray ? mono_array_length(notesArray) : 0;
    MonoArray** cached = mono_array_addr(quads, MonoArray*, 0);
    const int32_t* id = mono_array_addr(ids, int32_t, 0);
    int32_t* shownId = mono_array_addr(shownIds, int32_t, 0);
    MonoBoolean* known = mono_array_addr(cornersShown, MonoBoolean, 0);
    // The parts whose indices are all in range.
    const uintptr_t inRange = std::min({uintptr_t(count), parts, entries - std::min(entries, uintptr_t(first))});
    PrefetchChanged(wrappers, notes, noteCount, cached, id, shownId, first, uintptr_t(from), inRange);
    for (int32_t p = from; p < count; ++p)
    {
        const uintptr_t e = uintptr_t(first) + uintptr_t(p);
        if (uintptr_t(p) >= parts || e >= entries)
            return p;
        if (shownId[p] == id[e])
            continue;
        MonoArray* quad = cached[e];
        Mesh* mesh = PartMesh(wrappers[p], notes, noteCount, uintptr_t(p));
        if (!mesh || !quad || !mesh->GetIsReadable() || mono_array_length(quad) < 4)
            return p;
        shownId[p] = id[e];
        known[p] = 0;
        const Vector3f* v = mono_array_addr(quad, Vector3f, 0);
        if (mono_array_length(quad) == 4 && ShowsQuad(*mesh, v))
            continue;
        WriteQuad(*mesh, quad);
    }
    return count;
}
} // namespace

void RegisterMeshAnimationInternalCalls()
{
    mono_add_internal_call("MeshAnimation::SetQuadCorners", reinterpret_cast<const void*>(&SetQuadCorners));
    mono_add_internal_call("MeshAnimation::ShowCachedQuads", reinterpret_cast<const void*>(&ShowCachedQuads));
}
} // namespace Quarn
