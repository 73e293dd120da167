// The triangle-mesh asset (class 43): vertex data, a 16-bit index buffer split into submeshes,
// bounds, skinning and blend-shape data, and the one device vertex buffer renderers draw
// from, rebuilt lazily after a change. Every change waits first for the device to finish with
// the mesh's data (the fence), marks the mesh dirty and tells the mesh's users.
// Meshes read from files are untrusted: a stored mesh that breaks any rule of its form is
// refused with one error naming it and the rule, and emptied.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/MeshBlendShape.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kTopologyTriangles; // a GfxTopology, 0-5
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
};

// One vertex's four bone influences (the kernels' record).
using BoneInfluence = BoneWeights4;
using BoneInfluence2 = BoneWeights2;

// Flags of Mesh::SetIndicesWithFlags.
enum
{
    kMeshIndicesSource16Bit = 0x1,
    kMeshIndicesMarkCollisionDirty = 0x4,
    kMeshIndicesReserveOnly = 0x8,
    kMeshIndicesWholeMeshRange = 0x10,
};

// The extra word of a kDidModifyMesh message: the change kept the mesh's bounds.
constexpr uintptr_t kMeshBoundsKept = 1;

class Mesh;

class MeshRenderer;

// A component that wants the mesh's messages; linked into the mesh's object-user list.
struct MeshObjectUserNode : ListNode<MeshObjectUserNode>
{
    Quarn::Component* owner = nullptr;
    // Set by a plain mesh renderer (of no derived class): the mesh then tells it of a change
    // to its data in a direct call, without reading the owner's class.
    MeshRenderer* meshRenderer = nullptr;
};

// A user told of mesh events through a callback (0: the mesh is going away, 1: bounds changed).
struct MeshUserNode : ListNode<MeshUserNode>
{
    void (*notify)(MeshUserNode& node, Mesh& mesh, int event) = nullptr;
    void* owner = nullptr;
};
void NotifyMeshUsers(List<MeshUserNode>& users, Mesh& mesh, int event);

// The cooked collision meshes shared by the mesh's unscaled colliders. The physics module
// builds them on first use and the mesh releases them through it; without the module both
// handles stay 0 and nothing is cooked.
struct MeshCollisionData
{
    intptr_t convexMesh = 0;
    intptr_t triangleMesh = 0;
    uint8_t dirty = 0;

    void MarkDirty()
    {
        if (convexMesh || triangleMesh)
            dirty = 1;
    }
    void AwakeAfterLoad(int mode);
    void Release();
};

// Small reusable mesh numbers, from 1, most recently returned first.
uint32_t AllocateSmallMeshID();
void FreeSmallMeshID(uint32_t id);

class Mesh : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    // --- Vertex layout ---
    StreamsLayout GetStreamsLayout() const;
    ChannelsLayout GetChannelsLayout() const;
    // Answers the channels that were added.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams, const ChannelsLayout& channels);
    uint32_t ResizeVerticesWithLayout(uint32_t vertexCount, uint32_t channelMask);
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask);

    // --- State and upload ---
    void WaitForPendingGpuUse();
    // Dynamic batching and skinning store the device's upcoming fence after using the mesh.
    void SetGpuFence(uint32_t fence)
    {
        m_GpuFence = fence;
        m_FencePending = 1;
    }
    // `extra` goes to the users with the message (kDidModifyMesh: kMeshBoundsKept or 0).
    void SendMessageToUsers(const MessageIdentifier& message, uintptr_t extra = 0);
    // `boundsKept`: the change leaves the mesh's bounds and its submeshes' as they were (the
    // users are told so, and a renderer need not refresh its own).
    void SetChannelsDirty(uint32_t vertexChannelsChanged, bool indicesChanged, bool boundsKept = false);
    void RecalculateBounds();
    void RecalculateBoundsInternal();
    void SetBounds(const AABB& aabb);
    const AABB& GetBounds() const { return m_LocalAABB; }
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    uint32_t GetTotalIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
    const uint16_t* GetSubMeshIndexPointer(int submesh) const;
    const SubMesh& GetSubMesh(int i) const { return m_SubMeshes[size_t(i)]; }
    // The submesh at `index`, clamped to the last one; the mesh must have a submesh.
    const SubMesh& GetSubMeshClamped(int index) const;
    void UpdateSubMeshVertexRange(int submesh);

    VBO* GetSharedVBO(uint32_t channelMask);
    void CreateSharedVBO(uint32_t channelMask);
    // False, touching nothing, when the mesh has no indices.
    bool UploadToVBO(uint32_t channelMask, VBO& vbo);
    void FillVertexBufferData(VertexBufferData& out, uint32_t channelMask);
    void FillIndexBufferData(IndexBufferData& out) const;
    // The topology bits (1 << topology) of every submesh.
    uint32_t GetTopologyMask() const;
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    VBO* GetVBO() const { return m_VBO; }

    // --- Skinning caches ---
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    // The largest bone index of the skin (0 with no skin).
    int GetMaxBoneIndex();
    // Whether every bone index of the skin lies in [0, boneCount): skinning reads the matrix of
    // every index, so a mesh failing this must not be skinned with that many matrices.
    bool BoneIndicesBelow(int boneCount);
    // 4: the skin; 2: the two-bone cache; 1: the one-bone cache (bone indices); else null.
    const void* GetSkinInfluence(int bonesPerVertex);
    void ClearSkinCache();

    void SwizzleColorsIfNeeded();
    static Mesh* GetInstantiatedMesh(Mesh* shared, Object* owner);

    // --- Editing (silently ignored while m_StreamCompression is non-zero) ---
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int set, const Vector2f* uv, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    // Every vertex colour keeps r, g, b and takes the alpha, as SetColors with the colours read
    // back and their alpha replaced would leave them, without copying them out; a mesh without
    // vertex colours has none to change. False (nothing changed) under stream compression.
    bool SetColorAlpha(float alpha);
    void CopyVertices(Vector3f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(ColorRGBAf* out) const;
    void ExtractUv(int set, Vector2f* out) const;

    void SetSubMeshCount(uint32_t count);
    bool SetIndices(const uint32_t* indices, uint32_t count, uint32_t submesh, int topology)
    {
        return SetIndicesWithFlags(indices, count, submesh, topology, kMeshIndicesMarkCollisionDirty);
    }
    // `indices` is 32-bit, or 16-bit with kMeshIndicesSource16Bit.
    bool SetIndicesWithFlags(const void* indices, uint32_t count, uint32_t submesh, int topology, int flags);
    void GetIndices(uint32_t submesh, std::vector<uint32_t>& out) const;
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetSubMeshTriangles(uint32_t submesh, std::vector<uint32_t>& out) const;
    void AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;
    uint32_t GetPrimitiveCount() const;
    bool AllIndicesBelow(uint32_t limit, const uint32_t* values, uint32_t count) const;

    bool SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    void SetBindposes(const Matrix4x4f* matrices, uint32_t count);
    void RefreshVertexLayout();
    void RecalculateNormals();

    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void UploadMeshData(bool markNoLongerReadable);
    void MarkDynamic() { m_DynamicHint = 1; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    // --- Fields ---
    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    dynamic_array<uint8_t>& GetIndexBuffer() { return m_IndexBuffer; }
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    std::vector<SubMesh>& GetSubMeshes() { return m_SubMeshes; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    dynamic_array<BoneInfluence>& GetSkin() { return m_Skin; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Skin; }
    dynamic_array<Matrix4x4f>& GetBindposes() { return m_BindPose; }
    const dynamic_array<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    int GetBlendShapeChannelCount() const { return int(m_Shapes.channels.size()); }
    // The channel's name; the index must be below the channel count.
    const std::string& GetBlendShapeName(int index) const { return m_Shapes.channels[size_t(index)].name; }
    // The first channel with exactly that name, or -1.
    int GetBlendShapeIndex(const std::string& name) const;
    // The first channel whose name hash (CRC-32 of the name) is `hash`, or -1.
    int GetBlendShapeChannelIndexByHash(uint32_t hash) const;
    dynamic_array<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t value) { m_StreamCompression = value; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    uint32_t GetSmallMeshID() const { return m_SmallMeshID; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int id) { m_OwnerInstanceID = id; }
    bool GetColorsInDeviceOrder() const { return m_ColorsInDeviceOrder != 0; }
    void SetColorsInDeviceOrder(bool inDeviceOrder) { m_ColorsInDeviceOrder = inDeviceOrder ? 1 : 0; }
    bool HasFencePending() const { return m_FencePending != 0; }
    bool AreVerticesDirty() const { return m_VerticesDirty != 0; }
    bool AreIndicesDirty() const { return m_IndicesDirty != 0; }
    List<MeshObjectUserNode>& GetObjectUsers() { return m_ObjectUsers; }
    // Asks for the mesh's own lines that a vertex write (SetVertices and its message to the
    // users) reads and writes, for a caller about to write many meshes: the vertices
    // themselves are one link further. The address form uses only the address, never the
    // object (a prefetch never faults), so it may be given one that is no longer a mesh.
    void PrefetchForVertexWrite() const { PrefetchForVertexWriteAt(this); }
    static void PrefetchForVertexWriteAt(const void* address);
    List<MeshUserNode>& GetMeshUsers() { return m_MeshUsers; }
    const MeshCollisionData& GetCollisionData() const { return m_CollisionData; }
    MeshCollisionData& GetCollisionData() { return m_CollisionData; }

    // Not stream-compressed, has indices, at most 300 vertices and 900 vertices x channels.
    static bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

    // The rule a stored mesh breaks, or null when it keeps every rule of its form.
    const char* FindStoredFormViolation() const;

private:
    template <typename TransferFunction>
    void TransferStoredForm(TransferFunction& transfer, bool meshFormStored);
    void SetIndexData(uint32_t submesh, uint32_t count, const void* indices, int topology, int flags);
    void ComputeSubMeshBounds(SubMesh& submesh) const;
    // The same for `count` indices of the submesh whose highest value is known.
    void ComputeSubMeshBounds(SubMesh& submesh, const uint16_t* indices, uint32_t count, uint32_t highestIndex) const;
    void DestroyMeshData();

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    // Next to the vertex data's header: a vertex write reads and sets them with it.
    uint8_t m_FencePending = 0;
    uint8_t m_VerticesDirty = 1;
    uint8_t m_IndicesDirty = 1;
    uint32_t m_SmallMeshID = 0;
    int32_t m_MeshUsageFlags = 0;
    // Also touched by every vertex write (cleared, marked, told), so kept beside the flags.
    dynamic_array<MinMaxAABB> m_CachedBonesAABB{kMemGeometry};
    MeshCollisionData m_CollisionData;
    List<MeshObjectUserNode> m_ObjectUsers;
    dynamic_array<uint8_t> m_IndexBuffer{kMemVertexData};
    std::vector<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose{kMemGeometry};
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes{kMemGeometry};
    uint32_t m_RootBoneNameHash = 0;
    dynamic_array<BoneInfluence> m_Skin{kMemGeometry};
    dynamic_array<BoneInfluence2> m_CachedSkin2{kMemGeometry};
    dynamic_array<int32_t> m_CachedSkin1{kMemGeometry};
    int m_MaxBoneIndex = -1;
    int m_MinBoneIndex = 0; // computed together with m_MaxBoneIndex
    AABB m_LocalAABB;
    List<MeshUserNode> m_MeshUsers;
    uint32_t m_GpuFence = 0;
    int m_OwnerInstanceID = 0;
    VBO* m_VBO = nullptr;
    uint32_t m_UploadedChannels = 0;
    uint8_t m_DynamicHint = 0;
    uint8_t m_ColorsInDeviceOrder = 0;
    const char* m_StoredFormViolation = nullptr; // set while a read runs

    friend class CompressedMesh;
};

// The member offsets are taken from the type, never from the object at `address`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline void Mesh::PrefetchForVertexWriteAt(const void* address)
{
    // The header, then the vertex data's header through the user list.
    const uintptr_t mesh = reinterpret_cast<uintptr_t>(address);
    __builtin_prefetch(address);
    const uintptr_t end = mesh + offsetof(Mesh, m_ObjectUsers) + sizeof(List<MeshObjectUserNode>);
    for (uintptr_t line = (mesh + offsetof(Mesh, m_VertexData)) & ~uintptr_t(63); line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
#pragma GCC diagnostic pop

// Whether the device wants vertex colours byte-swizzled (false on the OpenGL ES 2.0 device).
bool VertexColorsNeedSwizzle();

void RegisterClassCallbacks_Mesh();
