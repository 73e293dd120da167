// Internal calls of Mesh, MeshFilter and SkinnedMeshRenderer. Vertex and index access from
// scripts passes a readability guard: an unreadable mesh logs the call's own message and
// answers an empty array (never null). Channel getters copy only what lies inside the mesh's
// vertex data: a layout that points past it is reported and gives an empty array.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/MeshBindingRules.h"
#include "Runtime/Export/Bindings/ScriptObjectCreation.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Carries mesh data between managed arrays and the engine's Mesh, and forwards the settings of
// mesh filters and skinned renderers. The managed object is resolved to its engine object before
// anything else happens to it. Getters copy into a new array, so a script must assign an edited
// array back for the mesh to change; setters hand the mesh a pointer into the managed array and a
// count. Vertex channels pass CheckReadable, then ChannelSpan, then the copy in GetChannel. Index
// getters widen the stored 16-bit lists directly where they can and otherwise let the mesh convert
// them into a temporary list.
Mesh& MeshOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Mesh>(self); }

// True for a readable mesh; otherwise logs the call's message with the mesh's name.
bool CheckReadable(const Mesh& mesh, const char* format)
{
    if (mesh.GetIsReadable())
        return true;
    // The mesh's name is the only argument, so a guard message must hold exactly one %s.
    ErrorStringInstanceID(FormatString(format, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

// The first element of a channel and its stride, when every element of `elementSize` bytes
// lies inside the vertex data; false otherwise, with an error for a damaged layout.
bool ChannelSpan(const Mesh& mesh, int channel, size_t elementSize, const uint8_t*& first, size_t& stride)
{
    // first and stride are set only in the kInside case; callers must not use them after false.
    switch (FindMeshChannelSpan(mesh.GetVertexData(), channel, elementSize, first, stride))
    {
    case MeshChannelSpan::kInside: return true;
    // An absent channel is an ordinary state, such as a mesh without tangents, so it gives no
    // error. Only the damaged case leaves the switch and reaches the log.
    case MeshChannelSpan::kAbsent: return false;
    case MeshChannelSpan::kDamaged: break;
    }
    ErrorStringInstanceID(FormatString("Mesh '%s' has a vertex channel that lies outside its vertex data.", mesh.GetName()), mesh.GetInstanceID());
    return false;
}

// `guard` is the property's readability message (one constant per property, so a read builds
// no message unless the mesh refuses it).
template <typename T>
ScriptingArrayPtr GetChannel(ScriptingObjectPtr self, int channel, ScriptingClassPtr CommonScriptingClasses::*elementClass, const char* guard)
{
    Mesh& mesh = MeshOf(self);
    // The class is fetched before the guard because a refused read still needs it to build an
    // empty array of the right element type.
    ScriptingClassPtr klass = GetCommonScriptingClass(elementClass);
    if (!CheckReadable(mesh, guard))
        return ScriptingArrayNew(klass, 0);
    const uint8_t* first = nullptr;
    size_t stride = 0;
    // T has to be the type the channel is stored in: the span check knows the element's size, not
    // its format. A channel that needs converting cannot be read through this template, which is
    // why get_colors has its own path.
    if (!ChannelSpan(mesh, channel, sizeof(T), first, stride))
        return ScriptingArrayNew(klass, 0);
    // The count is above zero here, since a mesh without vertices was answered as absent. Element
    // 0 therefore exists and its address can be taken below.
    const uint32_t count = mesh.GetVertexCount();
    ScriptingArrayPtr array = ScriptingArrayNew(klass, count);
    uint8_t* out = static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, sizeof(T)));
    // A stream that holds only this channel is copied in one block. An interleaved one is gathered
    // vertex by vertex: with 12-byte positions and a stride of 32, vertex 2 is read at byte 64
    // from first and written at byte 24 of the array.
    if (stride == sizeof(T))
        std::memcpy(out, first, size_t(count) * sizeof(T));
    else
        for (uint32_t v = 0; v < count; ++v)
            std::memcpy(out + size_t(v) * sizeof(T), first + size_t(v) * stride, sizeof(T));
    return array;
}

template <typename T>
const T* ArrayData(ScriptingArrayPtr array)
{
    // An empty array has no element 0 to take the address of, so it is passed on as a null pointer
    // with a count of 0.
    return ScriptingArrayLength(array) ? static_cast<const T*>(ScriptingArrayElementAddress(array, 0, sizeof(T))) : nullptr;
}

uint32_t ArrayCount(ScriptingArrayPtr array) { return uint32_t(ScriptingArrayLength(array)); }

ScriptingArrayPtr IntArray(const std::vector<uint32_t>& values)
{
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::systemInt32), values.size());
    // The 32-bit patterns are copied unchanged, so unsigned indices appear to scripts as Int32.
    // The test avoids addressing element 0 of an empty array.
    if (!values.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 4), values.data(), values.size() * 4);
    return array;
}

// The index lists of submeshes first..last-1 as they are stored, widened into one new int array
// with no temporary list: the whole-mesh triangles and a submesh's triangles when every list
// is a triangle list (the common case; other topologies take the mesh's own conversion), and
// GetIndices. Loaded meshes are checked to keep each list inside the index buffer.
ScriptingArrayPtr StoredIndicesArray(const Mesh& mesh, int first, int last)
{
    // The first pass sizes the array and the second fills it. Both must skip the same submeshes,
    // those without an index pointer, or the copy would not match the size. Submeshes of 6 and 3
    // indices give one array of 9.
    size_t total = 0;
    for (int s = first; s < last; ++s)
        if (mesh.GetSubMeshIndexPointer(s))
            total += mesh.GetSubMesh(s).indexCount;
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::systemInt32), total);
    if (total == 0)
        return array;
    uint32_t* out = static_cast<uint32_t*>(ScriptingArrayElementAddress(array, 0, 4));
    for (int s = first; s < last; ++s)
        if (const uint16_t* indices = mesh.GetSubMeshIndexPointer(s))
            out = std::copy(indices, indices + mesh.GetSubMesh(s).indexCount, out);
    return array;
}

// The range must lie within the mesh's submeshes, because each one is looked up without a test. An
// empty range answers true, so a mesh with no submeshes takes the direct path and gives an empty
// array.
bool AllTriangleLists(const Mesh& mesh, int first, int last)
{
    for (int s = first; s < last; ++s)
        if (mesh.GetSubMesh(s).topology != kTopologyTriangles)
            return false;
    return true;
}

ScriptingArrayPtr EmptyIntArray() { return ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::systemInt32), 0); }

SkinnedMeshRenderer& SkinnedOf(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<SkinnedMeshRenderer>(self); }
} // namespace

// --- MeshFilter ---
extern "C" ScriptingObjectPtr QuarnEngine_MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ScriptingObjectToOrThrow<MeshFilter>(self).GetInstantiatedMesh());
}

extern "C" void QuarnEngine_MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingObjectToOrThrow<MeshFilter>(self).SetInstantiatedMesh(ScriptingObjectTo<Mesh>(mesh));
}

extern "C" ScriptingObjectPtr QuarnEngine_MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    Mesh* mesh = ScriptingObjectToOrThrow<MeshFilter>(self).GetSharedMesh();
    return GetOrCreateScriptingWrapper(mesh);
}

// --- Mesh: creation and state ---
extern "C" void QuarnEngine_Mesh_Internal_Create(ScriptingObjectPtr self) { CreateObjectForScriptingWrapper(self, Mesh::kClassID); }
extern "C" void QuarnEngine_Mesh_Clear(ScriptingObjectPtr self, ScriptingBool keepVertexLayout) { MeshOf(self).Clear(keepVertexLayout != 0); }
extern "C" ScriptingBool QuarnEngine_Mesh_get_isReadable(ScriptingObjectPtr self) { return MeshOf(self).GetIsReadable(); }
// The same flag as isReadable; the two properties cannot differ.
extern "C" ScriptingBool QuarnEngine_Mesh_get_canAccess(ScriptingObjectPtr self) { return MeshOf(self).GetIsReadable(); }
extern "C" void QuarnEngine_Mesh_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value) { *value = MeshOf(self).GetBounds(); }
extern "C" void QuarnEngine_Mesh_INTERNAL_set_bounds(ScriptingObjectPtr self, AABB* value) { MeshOf(self).SetBounds(*value); }

extern "C" void QuarnEngine_Mesh_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    // On an unreadable mesh the message is logged and the old bounds stay in place.
    if (CheckReadable(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBounds();
}

extern "C" void QuarnEngine_Mesh_RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

// Only resolves the object, so an invalid one still throws; the mesh itself is not changed.
extern "C" void QuarnEngine_Mesh_Optimize(ScriptingObjectPtr self) { MeshOf(self); }
// The count needs no vertex data, so it is answered for unreadable meshes too.
extern "C" int32_t QuarnEngine_Mesh_get_vertexCount(ScriptingObjectPtr self) { return int32_t(MeshOf(self).GetVertexCount()); }

extern "C" void QuarnEngine_Mesh_MarkDynamic(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    // Unlike the recalculating calls, this one ignores an unreadable mesh without logging.
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}

extern "C" void QuarnEngine_Mesh_UploadMeshData(ScriptingObjectPtr self, ScriptingBool markNoLogerReadable)
{
    Mesh& mesh = MeshOf(self);
    // An unreadable mesh is skipped silently, so a repeated call after the mesh has become
    // unreadable does nothing.
    if (mesh.GetIsReadable())
        mesh.UploadMeshData(markNoLogerReadable != 0);
}

// --- Mesh: vertex channels ---
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_vertices(ScriptingObjectPtr self)
{
    return GetChannel<Vector3f>(self, kShaderChannelVertex, &CommonScriptingClasses::vector3, "Not allowed to access vertices on mesh '%s'");
}
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_normals(ScriptingObjectPtr self)
{
    return GetChannel<Vector3f>(self, kShaderChannelNormal, &CommonScriptingClasses::vector3, "Not allowed to access normals on mesh '%s'");
}
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_tangents(ScriptingObjectPtr self)
{
    return GetChannel<Vector4f>(self, kShaderChannelTangent, &CommonScriptingClasses::vector4, "Not allowed to access tangents on mesh '%s'");
}
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_uv(ScriptingObjectPtr self)
{
    return GetChannel<Vector2f>(self, kShaderChannelTexCoord0, &CommonScriptingClasses::vector2, "Not allowed to access uv on mesh '%s'");
}
// uv2 is texture coordinate channel 1, matching SetUv(1, ...) in its setter, as uv is channel 0 in
// both directions.
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_uv2(ScriptingObjectPtr self)
{
    return GetChannel<Vector2f>(self, kShaderChannelTexCoord1, &CommonScriptingClasses::vector2, "Not allowed to access uv2 on mesh '%s'");
}
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_colors32(ScriptingObjectPtr self)
{
    return GetChannel<ColorRGBA32>(self, kShaderChannelColor, &CommonScriptingClasses::color32, "Not allowed to access colors on mesh '%s'");
}

// Colours are stored as four bytes but handed out as four floats, so the raw copy of GetChannel
// does not fit. The layout is checked with the stored size, the array is made with the float
// class, and the mesh does the conversion.
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_colors(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    ScriptingClassPtr klass = GetCommonScriptingClass(&CommonScriptingClasses::color);
    if (!CheckReadable(mesh, "Not allowed to access colors on mesh '%s'"))
        return ScriptingArrayNew(klass, 0);
    const uint8_t* first = nullptr;
    size_t stride = 0;
    // Only the verdict matters here; first and stride are not used afterwards. The check must
    // still come before GetColors, which reads the same channel.
    if (!ChannelSpan(mesh, kShaderChannelColor, sizeof(ColorRGBA32), first, stride))
        return ScriptingArrayNew(klass, 0);
    const uint32_t count = mesh.GetVertexCount();
    ScriptingArrayPtr array = ScriptingArrayNew(klass, count);
    // GetColors receives no count, so the array must already have an element for each vertex of
    // the mesh.
    mesh.GetColors(static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf))));
    return array;
}

extern "C" void QuarnEngine_Mesh_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    // A refused write logs the same message as a refused read and leaves the mesh as it was. The
    // remaining channel setters follow this pattern and differ in element type and channel.
    if (CheckReadable(mesh, "Not allowed to access vertices on mesh '%s'"))
        mesh.SetVertices(ArrayData<Vector3f>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to access normals on mesh '%s'"))
        mesh.SetNormals(ArrayData<Vector3f>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to access tangents on mesh '%s'"))
        mesh.SetTangents(ArrayData<Vector4f>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to access uv on mesh '%s'"))
        mesh.SetUv(0, ArrayData<Vector2f>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_uv2(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to access uv2 on mesh '%s'"))
        mesh.SetUv(1, ArrayData<Vector2f>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    // This setter passes float colours and set_colors32 passes bytes. The element type must match
    // the managed array, since the pointer is only cast.
    if (CheckReadable(mesh, "Not allowed to access colors on mesh '%s'"))
        mesh.SetColors(ArrayData<ColorRGBAf>(value), ArrayCount(value));
}
extern "C" void QuarnEngine_Mesh_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to access colors on mesh '%s'"))
        mesh.SetColors32(ArrayData<ColorRGBA32>(value), ArrayCount(value));
}

// --- Mesh: indices and submeshes ---
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_triangles(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return EmptyIntArray();
    if (AllTriangleLists(mesh, 0, mesh.GetSubMeshCount()))
        return StoredIndicesArray(mesh, 0, mesh.GetSubMeshCount());
    // One submesh of another topology is enough to bring the whole mesh here, through a temporary
    // list.
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    return IntArray(triangles);
}

extern "C" void QuarnEngine_Mesh_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    // Going down to one submesh comes first: it drops the other submeshes and makes sure that
    // submesh 0 exists for the indices that follow.
    mesh.SetSubMeshCount(1);
    // The managed ints are read as unsigned, so an index of -1 reaches the mesh as 4294967295.
    mesh.SetIndices(ArrayData<uint32_t>(value), ArrayCount(value), 0, kTopologyTriangles);
}

extern "C" ScriptingArrayPtr QuarnEngine_Mesh_GetTriangles(ScriptingObjectPtr self, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
        return EmptyIntArray();
    // The range tests must stand before AllTriangleLists, which looks the submesh up directly. An
    // index out of range, or a submesh of another topology, goes to the mesh's own conversion
    // below.
    if (submesh >= 0 && submesh < mesh.GetSubMeshCount() && AllTriangleLists(mesh, submesh, submesh + 1))
        return StoredIndicesArray(mesh, submesh, submesh + 1);
    std::vector<uint32_t> triangles;
    // A negative submesh arrives as a very large unsigned number: -1 becomes 4294967295.
    mesh.GetSubMeshTriangles(uint32_t(submesh), triangles);
    return IntArray(triangles);
}

extern "C" void QuarnEngine_Mesh_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        mesh.SetIndices(ArrayData<uint32_t>(triangles), ArrayCount(triangles), uint32_t(submesh), kTopologyTriangles);
}

extern "C" ScriptingArrayPtr QuarnEngine_Mesh_GetIndices(ScriptingObjectPtr self, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to call GetIndices() on mesh '%s'"))
        return EmptyIntArray();
    // There is no topology test, unlike in GetTriangles: the list is returned as stored, so a line
    // submesh gives its line indices. Only an out-of-range submesh takes the path below.
    if (submesh >= 0 && submesh < mesh.GetSubMeshCount())
        return StoredIndicesArray(mesh, submesh, submesh + 1);
    std::vector<uint32_t> indices;
    mesh.GetIndices(uint32_t(submesh), indices);
    return IntArray(indices);
}

extern "C" void QuarnEngine_Mesh_SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t topology, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to call SetIndices() on mesh '%s'"))
        mesh.SetIndices(ArrayData<uint32_t>(indices), ArrayCount(indices), uint32_t(submesh), topology);
}

extern "C" int32_t QuarnEngine_Mesh_GetTopology(ScriptingObjectPtr self, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    // The unsigned comparison covers both ends at once: -1 becomes 4294967295 and fails just as a
    // submesh past the end does.
    if (uint32_t(submesh) >= uint32_t(mesh.GetSubMeshCount()))
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }
    return mesh.GetSubMesh(submesh).topology;
}

extern "C" int32_t QuarnEngine_Mesh_get_subMeshCount(ScriptingObjectPtr self) { return MeshOf(self).GetSubMeshCount(); }

extern "C" void QuarnEngine_Mesh_set_subMeshCount(ScriptingObjectPtr self, int32_t count)
{
    Mesh& mesh = MeshOf(self);
    // Negative counts must be stopped before the cast below, where -1 would ask for 4294967295
    // submeshes.
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(uint32_t(count));
}

extern "C" void QuarnEngine_Mesh_SetTriangleStrip(ScriptingObjectPtr self, ScriptingArrayPtr strip, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    std::vector<uint32_t> triangles;
    // The strip is not kept: it is expanded and stored as a triangle list, so GetTopology reports
    // triangles afterwards. A strip of n indices describes at most n - 2 triangles, so 5 indices
    // give up to 3.
    AppendStripAsTriangles32(ArrayData<uint32_t>(strip), int(ArrayCount(strip)), triangles);
    mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), uint32_t(submesh), kTopologyTriangles);
}

extern "C" ScriptingArrayPtr QuarnEngine_Mesh_GetTriangleStrip(ScriptingObjectPtr self, int32_t submesh)
{
    Mesh& mesh = MeshOf(self);
    std::vector<uint32_t> triangles, strip;
    mesh.GetSubMeshTriangles(uint32_t(submesh), triangles);
    // The strip is built anew from the submesh's triangles, so its order can differ from a strip
    // set earlier. A failed build may leave a partial list, and clearing it makes the answer an
    // empty array.
    if (!BuildTriangleStrip(triangles.data(), int(triangles.size()), strip))
        strip.clear();
    return IntArray(strip);
}

// QuarnEngine.CombineInstance as scripts lay it out.
struct ManagedCombineInstance
{
    // The mesh is named by its instance id rather than by an object reference, which keeps the
    // struct plain data that can be read straight from the managed array.
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
// Two 4-byte ints and a 64-byte matrix make 72. The array is walked by this size, so a difference
// from the managed struct would misread the elements after the first.
static_assert(sizeof(ManagedCombineInstance) == 72);

extern "C" void QuarnEngine_Mesh_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, ScriptingBool mergeSubMeshes,
                                               ScriptingBool useMatrices)
{
    Mesh& destination = MeshOf(self);
    // A null array is treated as an empty one, and CombineMeshes still runs with no instances.
    std::vector<CombineInstance> instances(combine ? ArrayCount(combine) : 0);
    const ManagedCombineInstance* in = combine ? ArrayData<ManagedCombineInstance>(combine) : nullptr;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        // Id 0 means no mesh, and the cast turns an object of another kind into null. Such an
        // entry keeps its place in the list with a null mesh, so CombineMeshes must cope with one.
        instances[i].mesh = in[i].meshInstanceID != 0 ? DynamicCast<Mesh>(LookupInstanceID(in[i].meshInstanceID)) : nullptr;
        instances[i].subMeshIndex = in[i].subMeshIndex;
        instances[i].transform = in[i].transform;
    }
    CombineMeshes(instances, destination, mergeSubMeshes != 0, useMatrices != 0);
}

// --- Mesh: skinning and blend shapes ---
extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_boneWeights(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshOf(self);
    ScriptingClassPtr klass = GetCommonScriptingClass(&CommonScriptingClasses::boneWeight);
    const auto& skin = mesh.GetSkin();
    const uint32_t count = mesh.GetVertexCount();
    // A skin shorter than the vertex count is treated as no skin: 80 influences for 100 vertices
    // give an empty array. A longer one is cut, so 120 influences for 100 vertices give 100
    // elements.
    if (skin.empty() || skin.size() < count)
        return ScriptingArrayNew(klass, 0);
    ScriptingArrayPtr array = ScriptingArrayNew(klass, count);
    static_assert(sizeof(BoneInfluence) == 32, "the managed BoneWeight layout");
    // A mesh can have influences but no vertices; then there is no element 0 to copy into.
    if (count)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(BoneInfluence)), skin.data(), size_t(count) * sizeof(BoneInfluence));
    return array;
}

extern "C" void QuarnEngine_Mesh_set_boneWeights(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    MeshOf(self).SetBoneWeights(ArrayData<BoneInfluence>(value), ArrayCount(value));
}

extern "C" ScriptingArrayPtr QuarnEngine_Mesh_get_bindposes(ScriptingObjectPtr self)
{
    const auto& poses = MeshOf(self).GetBindposes();
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::matrix4x4), poses.size());
    // The matrices are copied as raw bytes, so Matrix4x4f must have the layout of the managed
    // matrix.
    if (!poses.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(Matrix4x4f)), poses.data(), poses.size() * sizeof(Matrix4x4f));
    return array;
}

extern "C" void QuarnEngine_Mesh_set_bindposes(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    MeshOf(self).SetBindposes(ArrayData<Matrix4x4f>(value), ArrayCount(value));
}

extern "C" int32_t QuarnEngine_Mesh_get_blendShapeCount(ScriptingObjectPtr self)
{
    return int32_t(MeshOf(self).GetBlendShapeData().channels.size());
}

// An index outside the blend shapes is reported and answers null rather than reading past the
// list.
extern "C" ScriptingStringPtr QuarnEngine_Mesh_GetBlendShapeName(ScriptingObjectPtr self, int32_t index)
{
    const auto& channels = MeshOf(self).GetBlendShapeData().channels;
    // The negative test must come first, as the index is converted to an unsigned type for the
    // comparison with the size.
    if (index < 0 || size_t(index) >= channels.size())
    {
        ErrorString(FormatString("Blend shape index %d is out of range (the mesh has %d blend shapes).", index, int(channels.size())));
        return nullptr;
    }
    return StdStringToScriptingString(channels[size_t(index)].name);
}

extern "C" int32_t QuarnEngine_Mesh_GetBlendShapeIndex(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return MeshOf(self).GetBlendShapeIndex(ScriptingStringToCpp(name));
}

// --- SkinnedMeshRenderer ---
extern "C" ScriptingArrayPtr QuarnEngine_SkinnedMeshRenderer_get_bones(ScriptingObjectPtr self)
{
    const dynamic_array<PPtr<Transform>>& bones = SkinnedOf(self).GetBones();
    ScriptingArrayPtr array = ScriptingArrayNew(ClassIDToScriptingClass(Transform::kClassID), bones.size());
    // Each bone keeps its index in the array, whatever its reference resolves to, because skin
    // influences refer to bones by position.
    for (size_t i = 0; i < bones.size(); ++i)
        ScriptingArraySetObjectElement(array, i, GetScriptingWrapperForPPtr(bones[i]));
    return array;
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_set_bones(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SkinnedMeshRenderer& renderer = SkinnedOf(self);
    // The new list is completed here before the renderer sees it, so the old bones stay in force
    // until the single SetBones call.
    dynamic_array<PPtr<Transform>> bones(kMemRenderer);
    // A null array counts as empty and clears the renderer's bones.
    const size_t count = value ? size_t(ScriptingArrayLength(value)) : 0;
    for (size_t i = 0; i < count; ++i)
        bones.push_back(PPtr<Transform>(ScriptingObjectTo<Transform>(ScriptingArrayGetObjectElement(value, i))));
    renderer.SetBones(bones);
}
extern "C" ScriptingObjectPtr QuarnEngine_SkinnedMeshRenderer_get_rootBone(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForPPtr(SkinnedOf(self).GetRootBone());
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_set_rootBone(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SkinnedOf(self).SetRootBone(PPtr<Transform>(ScriptingObjectTo<Transform>(value)));
}
extern "C" int32_t QuarnEngine_SkinnedMeshRenderer_get_quality(ScriptingObjectPtr self) { return SkinnedOf(self).GetQuality(); }
extern "C" void QuarnEngine_SkinnedMeshRenderer_set_quality(ScriptingObjectPtr self, int32_t value) { SkinnedOf(self).SetQuality(value); }
extern "C" ScriptingObjectPtr QuarnEngine_SkinnedMeshRenderer_get_sharedMesh(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForPPtr(SkinnedOf(self).GetSharedMesh());
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SkinnedOf(self).SetMesh(PPtr<Mesh>(ScriptingObjectTo<Mesh>(mesh)));
}
extern "C" ScriptingBool QuarnEngine_SkinnedMeshRenderer_get_updateWhenOffscreen(ScriptingObjectPtr self)
{
    return SkinnedOf(self).GetUpdateWhenOffscreen();
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_set_updateWhenOffscreen(ScriptingObjectPtr self, ScriptingBool value)
{
    // A managed boolean arrives as a number, and any nonzero value counts as true.
    SkinnedOf(self).SetUpdateWhenOffscreen(value != 0);
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    *value = SkinnedOf(self).GetLocalAABB();
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_INTERNAL_set_localBounds(ScriptingObjectPtr self, AABB* value)
{
    SkinnedOf(self).SetLocalAABB(*value);
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // The renderer is resolved before the mesh, so if both are invalid the renderer's exception is
    // the one raised. The target must be an existing mesh: MeshOf throws for an invalid one, and
    // none is created here.
    SkinnedMeshRenderer& renderer = SkinnedOf(self);
    renderer.BakeMesh(MeshOf(mesh));
}
extern "C" float QuarnEngine_SkinnedMeshRenderer_GetBlendShapeWeight(ScriptingObjectPtr self, int32_t index)
{
    // The index is passed on without a range test here, unlike in GetBlendShapeName.
    return SkinnedOf(self).GetBlendShapeWeight(index);
}
extern "C" void QuarnEngine_SkinnedMeshRenderer_SetBlendShapeWeight(ScriptingObjectPtr self, int32_t index, float weight)
{
    // Index and weight both reach the renderer as given; no clamping is done on this side.
    SkinnedOf(self).SetBlendShapeWeight(index, weight);
}
