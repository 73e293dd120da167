/*
 * Holds a mesh's vertices, 16-bit indices, skin and blend shapes, and keeps bounds, caches and the
 * shared vertex buffer in step with them. An edit waits for pending GPU use, changes the arrays,
 * then calls SetChannelsDirty, which sets the dirty flags and tells the users; GetSharedVBO
 * uploads later, when asked. Skin, blend-shape channels and stream compression choose the vertex
 * layout, so a change to them is followed by ResizeVerticesWithLayout. Data that is read in passes
 * FindStoredFormViolation before use, and a mesh that breaks a rule is emptied. The other methods
 * lean on those rules, above all that the submeshes lie end to end in the index buffer.
 */
#include "Runtime/Filters/Mesh/Mesh.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/MeshDataKernels.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TransferBool.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
std::vector<uint32_t> g_FreeSmallMeshIDs;
// IDs start at 1 because 0 in m_SmallMeshID means that the mesh holds none.
uint32_t g_NextSmallMeshID = 1;

// A reset record has four zero weights on bone 0, so it names an existing bone wherever there is
// at least one, yet adds no influence.
void ResetSkinRecord(BoneInfluence& b) { b = BoneInfluence{{0, 0, 0, 0}, {0, 0, 0, 0}}; }
} // namespace

// --- Serialized records ---

template <>
struct SerializeTraits<SubMesh>
{
    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(SubMesh& s, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // firstByte is a byte offset into the index buffer while indexCount counts 16-bit indices:
        // firstByte 12 with indexCount 6 covers bytes 12 to 23. Code that moves between the two
        // has to double or halve.
        transfer.Transfer(s.firstByte, "firstByte");
        transfer.Transfer(s.indexCount, "indexCount");
        transfer.Transfer(s.topology, "topology");
        transfer.Transfer(s.firstVertex, "firstVertex");
        transfer.Transfer(s.vertexCount, "vertexCount");
        transfer.Transfer(s.localAABB, "localAABB");
    }
};

// The arrays are stored as eight separate named fields, four weights and then four bone indices,
// so the stored record has no array length in front of either group.
template <>
struct SerializeTraits<BoneInfluence>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(BoneInfluence& b, TransferFunction& transfer)
    {
        transfer.Transfer(b.weight[0], "weight[0]");
        transfer.Transfer(b.weight[1], "weight[1]");
        transfer.Transfer(b.weight[2], "weight[2]");
        transfer.Transfer(b.weight[3], "weight[3]");
        transfer.Transfer(b.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(b.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(b.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(b.boneIndex[3], "boneIndex[3]");
    }
};

// A blend-shape vertex is sparse: index names the mesh vertex it moves, and vertex is an offset
// that is added to that vertex's base position, not a position of its own.
template <>
struct SerializeTraits<BlendShapeVertex>
{
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(BlendShapeVertex& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.vertex, "vertex");
        transfer.Transfer(v.normal, "normal");
        transfer.Transfer(v.tangent, "tangent");
        transfer.Transfer(v.index, "index");
    }
};

template <>
struct SerializeTraits<MeshBlendShape>
{
    static const char* GetTypeString() { return "MeshBlendShape"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(MeshBlendShape& s, TransferFunction& transfer)
    {
        transfer.Transfer(s.firstVertex, "firstVertex");
        transfer.Transfer(s.vertexCount, "vertexCount");
        TransferBool(transfer, s.hasNormals, "hasNormals", 0);
        TransferBool(transfer, s.hasTangents, "hasTangents", 0);
        // Two bools leave the stream off a word boundary, so each record ends with an alignment to
        // start the next one evenly.
        transfer.Align();
    }
};

// frameIndex and frameCount pick a run of entries in the shapes array: frameIndex 2 with
// frameCount 3 means shapes 2, 3 and 4. The hash is stored beside the name, so a lookup by hash
// needs no hashing at run time.
template <>
struct SerializeTraits<MeshBlendShapeChannel>
{
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(MeshBlendShapeChannel& c, TransferFunction& transfer)
    {
        transfer.Transfer(c.name, "name");
        transfer.Transfer(c.nameHash, "nameHash");
        transfer.Transfer(c.frameIndex, "frameIndex");
        transfer.Transfer(c.frameCount, "frameCount");
    }
};

// The four arrays refer to one another by position: a channel names a run of shapes, a shape names
// a run of vertices, and fullWeights runs parallel to shapes. Changing the length of one without
// the others breaks ranges that FindStoredFormViolation checks on reading.
template <>
struct SerializeTraits<BlendShapeData>
{
    static const char* GetTypeString() { return "BlendShapeData"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(BlendShapeData& d, TransferFunction& transfer)
    {
        transfer.Transfer(d.vertices, "vertices");
        transfer.Transfer(d.shapes, "shapes");
        transfer.Transfer(d.channels, "channels");
        transfer.Transfer(d.fullWeights, "fullWeights");
    }
};

template <>
struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(ChannelInfo& c, TransferFunction& transfer)
    {
        transfer.Transfer(c.stream, "stream");
        transfer.Transfer(c.offset, "offset");
        transfer.Transfer(c.format, "format");
        transfer.Transfer(c.dimension, "dimension");
    }
};

template <>
struct SerializeTraits<StreamInfo>
{
    static const char* GetTypeString() { return "StreamInfo"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(StreamInfo& s, TransferFunction& transfer)
    {
        transfer.Transfer(s.channelMask, "channelMask");
        transfer.Transfer(s.offset, "offset");
        transfer.Transfer(s.stride, "stride");
        transfer.Transfer(s.dividerOp, "dividerOp");
        transfer.Transfer(s.frequency, "frequency");
    }
};

// Reading has to follow the stored order, because each step needs the one before: counts and
// records first, then the layout made from them, then the byte size, and last the raw bytes into
// memory allocated for that size. Writing sends the same fields from the live object.
template <>
struct SerializeTraits<VertexData>
{
    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(VertexData& vd, TransferFunction& transfer)
    {
        uint32_t channels = vd.GetChannelMask();
        uint32_t vertexCount = vd.GetVertexCount();
        transfer.Transfer(channels, "m_CurrentChannels", MetaFlag_ReferenceWord);
        transfer.Transfer(vertexCount, "m_VertexCount", MetaFlag_ReferenceWord);
        // The records pass through temporary vectors because a stored array may have another
        // length than the fixed arrays here; copying directly would run past their ends.
        std::vector<ChannelInfo> channelRecords(vd.GetChannels(), vd.GetChannels() + kShaderChannelCount);
        std::vector<StreamInfo> streamRecords(vd.GetStreams(), vd.GetStreams() + kMaxVertexStreams);
        transfer.Transfer(channelRecords, "m_Channels", MetaFlag_ReferenceWord);
        transfer.Transfer(streamRecords, "m_Streams", MetaFlag_ReferenceWord);

        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            vd.SetStoredCounts(channels, vertexCount);
            // A channel array of the wrong length is dropped whole and the present records stay.
            // Stream records of the wrong length are replaced by default ones below, whose masks
            // then count towards the union.
            if (channelRecords.size() == kShaderChannelCount)
                std::copy(channelRecords.begin(), channelRecords.end(), vd.GetChannelsForRead());
            StreamInfo* streams = vd.GetStreamsForRead();
            for (int s = 0; s < kMaxVertexStreams; ++s)
                streams[s] = streamRecords.size() == kMaxVertexStreams ? streamRecords[size_t(s)] : StreamInfo();
            // The union of the stream masks decides the layout when it is not 0, and the stored
            // m_CurrentChannels is used only when no stream claims a channel. With stream masks
            // 0x03 and 0x08 the union is 0x0B.
            uint32_t unionMask = 0;
            StreamsLayout storedStreams;
            for (int s = 0; s < kMaxVertexStreams; ++s)
            {
                unionMask |= streams[s].channelMask;
                storedStreams.channelMasks[s] = streams[s].channelMask;
            }
            // The stored masks are kept for the checks after reading, whatever the layout does.
            if (unionMask != 0)
                vd.LayoutStreams(unionMask, vertexCount, storedStreams, vd.GetChannelsLayout());
            else
                vd.LayoutStreams(channels, vertexCount, kDefaultStreamsLayout, kDefaultChannelsLayout);
            // Putting the masks back lets the later check see an overlap that the union hides:
            // masks 0x03 and 0x02 both hold channel 1, but their union is just 0x03.
            if (unionMask != 0)
                for (int s = 0; s < kMaxVertexStreams; ++s)
                    vd.GetStreamsForRead()[s].channelMask = storedStreams.channelMasks[s];

            int32_t size = 0;
            transfer.TransferTypeless(&size, "m_DataSize", MetaFlag_ReferenceWord);
            // A size beyond what the object holds is damaged: read nothing rather than
            // allocate for it (the checks after reading then refuse the mesh).
            if (size < 0 || size_t(size) > transfer.BytesLeft())
            {
                // The failed state lasts beyond this method: Mesh::Transfer asks HasFailed
                // afterwards and gives the early end of the data as the reason for refusing the
                // mesh.
                transfer.GetCachedReader().SetFailed();
                size = 0;
            }
            uint8_t* data = vd.AllocateForRead(uint32_t(size));
            transfer.TransferTypelessData(size, data);
        }
        else
        {
            int32_t size = int32_t(vd.GetDataSize());
            transfer.TransferTypeless(&size, "m_DataSize", MetaFlag_ReferenceWord);
            transfer.TransferTypelessData(size, vd.GetDataPtr());
        }
    }
};

// --- Small IDs, users, collision data ---

uint32_t AllocateSmallMeshID()
{
    // Returned IDs are used again before new ones are made, the last one returned first, which
    // keeps the numbers small. After 3 and then 5 are freed, the next calls give 5, 3 and then a
    // new number.
    if (!g_FreeSmallMeshIDs.empty())
    {
        const uint32_t id = g_FreeSmallMeshIDs.back();
        g_FreeSmallMeshIDs.pop_back();
        return id;
    }
    return g_NextSmallMeshID++;
}

void FreeSmallMeshID(uint32_t id)
{
    // 0 is ignored so that a mesh without an ID can be released, as happens when the destructor
    // runs after an earlier ReleaseMainThreadResources.
    if (id != 0)
        g_FreeSmallMeshIDs.push_back(id);
}

void NotifyMeshUsers(List<MeshUserNode>& users, Mesh& mesh, int event)
{
    for (MeshUserNode* node = users.First(); node != users.End();)
    {
        // The next node is read before the callback, so a callback may unlink the node it was
        // given. Unlinking the following node from inside a callback would leave this pointer
        // stale.
        MeshUserNode* next = node->next;
        if (node->notify)
            node->notify(*node, mesh, event);
        node = next;
    }
}

void MeshCollisionData::AwakeAfterLoad(int mode)
{
    // Collision meshes that were already built go stale when the mesh is awakened for any reason
    // but a load from disk. With neither built there is nothing to mark.
    if ((convexMesh || triangleMesh) && (mode & kDidLoadFromDisk) == 0)
        dirty = 1;
}

void MeshCollisionData::Release()
{
    // The kit meshes belong to the physics module; without one none was ever made.
    if (IPhysics* physics = GetIPhysics())
    {
        if (convexMesh)
            physics->ReleaseConvexMesh(reinterpret_cast<PhysicsKit::Mesh*>(convexMesh));
        if (triangleMesh)
            physics->ReleaseTriangleMesh(reinterpret_cast<PhysicsKit::Mesh*>(triangleMesh));
    }
    // Clearing the handles makes a second Release find nothing to free. The destructor depends on
    // this, since it releases here once through ReleaseMainThreadResources and once directly.
    convexMesh = 0;
    triangleMesh = 0;
    dirty = 0;
}

// With this constant answer m_ColorsInDeviceOrder settles at 0 wherever it is set from here, and
// colour bytes are stored as they are given.
bool VertexColorsNeedSwizzle() { return false; }

// --- Construction and lifecycle ---

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) { m_SubMeshes.resize(1); }

Mesh::~Mesh()
{
    // The resources go first because that step still walks both user lists to announce the
    // deletion; clearing the lists before it would leave the users holding a dead mesh.
    Mesh::ReleaseMainThreadResources();
    m_ObjectUsers.Clear();
    m_MeshUsers.Clear();
    m_CollisionData.Release();
}

bool Mesh::ReleaseMainThreadResources()
{
    // The GPU is waited for before anything is freed, and users hear of the deletion while the
    // mesh's data is still in place. The buffer and the ID are given back after that.
    WaitForPendingGpuUse();
    SendMessageToUsers(kDidModifyMeshDelete);
    NotifyMeshUsers(m_MeshUsers, *this, 0);
    m_CollisionData.Release();
    if (m_VBO)
    {
        // The buffer belongs to the device, so it is deleted only while a device exists. The
        // pointer is dropped in either case.
        if (IsGfxDeviceCreated())
            GetGfxDevice().DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    FreeSmallMeshID(m_SmallMeshID);
    m_SmallMeshID = 0;
    return true;
}

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    m_CollisionData.AwakeAfterLoad(mode);
    // The upload also refits the vertex layout, since the loaded skin, shapes or compression may
    // ask for another one than the arrays have. A mesh loaded as not readable passes true here,
    // which merely confirms its flag.
    UploadMeshData(!m_IsReadable);
    // An ID from an earlier awake is kept, so awakening a mesh repeatedly does not use up numbers.
    if (m_SmallMeshID == 0)
        m_SmallMeshID = AllocateSmallMeshID();
}

void Mesh::AwakeAfterLoadOnLoadingThread()
{
    // Cooking collision streams needs the physics module, which this build does not have.
}

// --- Layout ---

StreamsLayout Mesh::GetStreamsLayout() const
{
    // Either a skin or a blend-shape channel is enough to choose the skinned layout. The answer
    // can therefore change when m_Skin goes from empty to filled or back, and the vertex data must
    // then be laid out again.
    return !m_Skin.empty() || !m_Shapes.channels.empty() ? kSkinnedStreamsLayout : kDefaultStreamsLayout;
}

ChannelsLayout Mesh::GetChannelsLayout() const
{
    // The compressed layouts need half-float vertex support. Without it the channels get the
    // default layout even though m_StreamCompression stays set, and the editing methods that test
    // that member still refuse to work.
    if (gGraphicsCaps.hasHalfVertexFormat)
    {
        if (m_StreamCompression == 1)
            return kCompressed1ChannelsLayout;
        if (m_StreamCompression == 2)
            return kCompressed2ChannelsLayout;
    }
    return kDefaultChannelsLayout;
}

// Changes count, channels and layout in one step and returns the bits of channels that were not
// there before, so the caller can fill them. Going from mask 0x01 to 0x05 returns 0x04. It returns
// 0 and leaves the data alone when everything already fits, which makes repeated calls cheap.
// Pointers and cursors into the vertex data must be taken again afterwards.
uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams, const ChannelsLayout& channels)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    if (vertexCount == m_VertexData.GetVertexCount() && channelMask == before && m_VertexData.ConformsToStreamsLayout(streams) &&
        m_VertexData.ConformsToChannelsLayout(channels))
        return 0;
    WaitForPendingGpuUse();
    m_VertexData.Resize(vertexCount, channelMask, streams, channels);
    // A skin that is not empty must keep one record per vertex. Growing from 4 to 6 vertices
    // resets records 4 and 5, and shrinking drops the tail. An empty skin stays empty, since
    // filling it would turn the mesh into a skinned one.
    if (!m_Skin.empty() && m_Skin.size() != vertexCount)
    {
        const size_t old = m_Skin.size();
        m_Skin.resize_initialized(vertexCount);
        for (size_t i = old; i < m_Skin.size(); ++i)
            ResetSkinRecord(m_Skin[i]);
        // The one- and two-bone records are built from the skin, one per vertex.
        ClearSkinCache();
    }
    return m_VertexData.GetChannelMask() & ~before;
}

uint32_t Mesh::ResizeVerticesWithLayout(uint32_t vertexCount, uint32_t channelMask)
{
    return ResizeVertices(vertexCount, channelMask, GetStreamsLayout(), GetChannelsLayout());
}

// Writes default values to vertices first to first + count - 1, cut off at the vertex count, for
// those channels of the mask that the mesh has. Positions, normals, tangents and the first UV set
// become zero and colours become 0xFF in all four bytes.
void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask)
{
    const VertexData& vd = m_VertexData;
    const uint32_t end = std::min(first + count, vd.GetVertexCount());
    auto fill = [&](int channel, auto value) {
        if ((channelMask & (1u << channel)) == 0 || !vd.HasChannel(channel))
            return;
        // The cursor's element type comes from the value passed in, so the type written at each
        // call below, such as Vector4f for tangents, decides how many bytes are written per
        // vertex.
        auto it = vd.GetChannelCursor<decltype(value)>(channel);
        for (uint32_t v = first; v < end; ++v)
            it[int(v)] = value;
    };
    fill(kShaderChannelVertex, Vector3f(0, 0, 0));
    fill(kShaderChannelNormal, Vector3f(0, 0, 0));
    fill(kShaderChannelColor, ColorRGBA32(0xFFFFFFFFu));
    fill(kShaderChannelTexCoord0, Vector2f(0, 0));
    fill(kShaderChannelTangent, Vector4f(0, 0, 0, 0));
    // The second UV set copies the first, or becomes zero when there is no first. This has to run
    // after the fill of the first set: when both are new, the second would otherwise copy values
    // that are not yet set.
    if ((channelMask & (1u << kShaderChannelTexCoord1)) && vd.HasChannel(kShaderChannelTexCoord1))
    {
        auto uv1 = vd.GetUvCursor(1);
        auto uv0 = vd.GetUvCursor(0);
        for (uint32_t v = first; v < end; ++v)
            uv1[int(v)] = uv0.pointer ? uv0[int(v)] : Vector2f(0, 0);
    }
}

// --- State ---

void Mesh::WaitForPendingGpuUse()
{
    // Writing to vertex memory that the GPU may still read would corrupt a draw in flight, so the
    // editing methods call this first. Without a pending fence it costs one test.
    if (!m_FencePending)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().WaitOnCpuFence(m_GpuFence);
    m_FencePending = 0;
}

void Mesh::SendMessageToUsers(const MessageIdentifier& message, uintptr_t extra)
{
    MessageData data = MessageData::FromObject(this, kClassID);
    data.extra = extra;
    for (MeshObjectUserNode* node = m_ObjectUsers.First(); node != m_ObjectUsers.End();)
    {
        // As in NotifyMeshUsers, the next node is saved first because the receiver may unlink
        // itself while it handles the message.
        MeshObjectUserNode* next = node->next;
        if (node->owner)
            node->owner->SendMessageToSelf(message, data);
        node = next;
    }
}

// Ends an edit. The dirty flags are only ever added to here and stay set until CreateSharedVBO
// clears them, so several edits lead to one upload. boundsKept tells users that the box they know
// still holds and they need not fetch it again.
void Mesh::SetChannelsDirty(uint32_t vertexChannelsChanged, bool indicesChanged, bool boundsKept)
{
    m_VerticesDirty |= vertexChannelsChanged != 0 ? 1 : 0;
    m_IndicesDirty |= indicesChanged ? 1 : 0;
    // Bit 0 is the position channel. Collision meshes and the per-bone boxes are made from
    // geometry, so a change of normals, colours or UVs alone leaves them valid.
    if ((vertexChannelsChanged & 1u) || indicesChanged)
    {
        m_CollisionData.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    // A plain mesh renderer, the usual user, is told in a direct call: its handler for the
    // message is this call. Any other user gets the message.
    MessageData data = MessageData::FromObject(this, kClassID);
    data.extra = boundsKept ? kMeshBoundsKept : 0;
    for (MeshObjectUserNode* node = m_ObjectUsers.First(); node != m_ObjectUsers.End();)
    {
        MeshObjectUserNode* next = node->next;
        if (node->meshRenderer)
            node->meshRenderer->DidModifyMesh(boundsKept);
        else if (node->owner)
            node->owner->SendMessageToSelf(kDidModifyMesh, data);
        node = next;
    }
}

void Mesh::ComputeSubMeshBounds(SubMesh& submesh) const
{
    const uint16_t* indices = nullptr;
    if (submesh.firstByte < m_IndexBuffer.size() && submesh.indexCount != 0)
        indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + submesh.firstByte);
    if (!indices)
    {
        submesh.localAABB = AABB();
        return;
    }
    // A submesh may claim more indices than the buffer holds, so the count is cut to what is left:
    // with firstByte 12 in a buffer of 20 bytes, (20 - 12) / 2 leaves 4 indices to read.
    const uint64_t available = (m_IndexBuffer.size() - submesh.firstByte) / 2;
    const uint32_t count = uint32_t(std::min<uint64_t>(submesh.indexCount, available));
    uint32_t lo, hi;
    GetIndexRange(indices, count, lo, hi);
    ComputeSubMeshBounds(submesh, indices, count, hi);
}

// highestIndex must be at least the largest of the given indices. When it is below the vertex
// count the whole list goes to the fast routine without a test per index, so too small a value
// would let that routine read past the positions.
void Mesh::ComputeSubMeshBounds(SubMesh& submesh, const uint16_t* indices, uint32_t count, uint32_t highestIndex) const
{
    const auto positions = m_VertexData.GetPositionCursor();
    if (!indices || count == 0 || !positions.pointer)
    {
        submesh.localAABB = AABB();
        return;
    }
    MinMaxAABB box;
    if (highestIndex < m_VertexData.GetVertexCount())
        EncapsulateIndexedPositions(box, reinterpret_cast<const uint8_t*>(positions.pointer), positions.stride, indices, count);
    else
    {
        // Stored indices may point past the vertices: those are left out.
        for (uint32_t i = 0; i < count; ++i)
            if (indices[i] < m_VertexData.GetVertexCount())
                box.Encapsulate(positions[indices[i]]);
    }
    // The box is still empty when no index pointed at an existing vertex. A plain zero box is
    // stored then, not the inverted limits of an empty one.
    submesh.localAABB = box.IsEmpty() ? AABB() : AABB(box);
}

// Rebuilds the mesh box from the vertices and the blend-shape targets, then the box of each
// submesh. It sends no message; RecalculateBounds adds that.
void Mesh::RecalculateBoundsInternal()
{
    MinMaxAABB box;
    const uint32_t n = m_VertexData.GetVertexCount();
    const auto positions = m_VertexData.GetPositionCursor();
    if (positions.pointer)
        for (uint32_t v = 0; v < n; ++v)
            box.Encapsulate(positions[int(v)]);
    // Each target position is the base position plus the full offset: a vertex at x 1 with an
    // offset of 0.5 stretches the box to 1.5. The submesh boxes below use base positions alone.
    if (positions.pointer)
        for (const BlendShapeVertex& s : m_Shapes.vertices)
            if (s.index < n)
                box.Encapsulate(positions[int(s.index)] + s.vertex);
    m_LocalAABB = n == 0 || box.IsEmpty() ? AABB() : AABB(box);
    for (SubMesh& s : m_SubMeshes)
        ComputeSubMeshBounds(s);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    SendMessageToUsers(kDidModifyMeshBounds);
    NotifyMeshUsers(m_MeshUsers, *this, 1);
}

// Takes the given box as it is, without comparing it with the vertices, and leaves the submesh
// boxes unchanged. A later RecalculateBounds replaces it.
void Mesh::SetBounds(const AABB& aabb)
{
    m_LocalAABB = aabb;
    SendMessageToUsers(kDidModifyMeshBounds);
    NotifyMeshUsers(m_MeshUsers, *this, 1);
}

// Null stands for "no indices" and callers test for it. Besides a bad number it covers an empty
// last submesh, whose firstByte equals the buffer size and so points at no index.
const uint16_t* Mesh::GetSubMeshIndexPointer(int submesh) const
{
    if (m_IndexBuffer.empty() || submesh < 0 || size_t(submesh) >= m_SubMeshes.size() ||
        m_SubMeshes[size_t(submesh)].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[size_t(submesh)].firstByte);
}

// Numbers outside the range give the nearest submesh: of three submeshes, 7 answers the last and
// -1 the first.
const SubMesh& Mesh::GetSubMeshClamped(int index) const
{
    const int last = int(m_SubMeshes.size()) - 1;
    return m_SubMeshes[size_t(std::clamp(index, 0, std::max(last, 0)))];
}

void Mesh::UpdateSubMeshVertexRange(int index)
{
    SubMesh& s = m_SubMeshes[size_t(index)];
    const uint16_t* indices = GetSubMeshIndexPointer(index);
    if (!indices || s.indexCount == 0)
    {
        s.firstVertex = s.vertexCount = 0;
        return;
    }
    uint32_t lo, hi;
    GetIndexRange(indices, s.indexCount, lo, hi);
    s.firstVertex = lo;
    // Both ends of the range count: lowest index 4 and highest 9 give firstVertex 4 and
    // vertexCount 6.
    s.vertexCount = hi - lo + 1;
}

// --- Upload ---

VBO* Mesh::GetSharedVBO(uint32_t channelMask)
{
    // A request for no channels is taken as a request for positions, the channel of bit 0.
    if (channelMask == 0)
        channelMask = 1;
    if (m_VBO)
    {
        // A device can lose the contents of a buffer while the object lives on. Setting the dirty
        // flag makes the test below upload again from the arrays in memory.
        if (m_VBO->IsVertexBufferLost())
            m_VerticesDirty = 1;
        if (m_VBO->IsIndexBufferLost())
            m_IndicesDirty = 1;
    }
    // An upload is needed for new channels as well as for changed data. With channels 0x03
    // uploaded, a request for 0x01 returns the buffer at once and one for 0x08 goes through
    // CreateSharedVBO.
    if ((channelMask & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        CreateSharedVBO(channelMask);
    return m_VBO;
}

void Mesh::CreateSharedVBO(uint32_t channelMask)
{
    // Without a device the dirty flags stay as they are, so the upload is still due once a device
    // exists.
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // A mesh without indices draws nothing and keeps no buffer, so GetSharedVBO may answer null
    // and its callers have to expect that.
    if (m_IndexBuffer.empty())
    {
        if (m_VBO)
            device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        return;
    }
    if (!m_VBO)
        m_VBO = device.CreateVBO();
    if (m_VerticesDirty || (channelMask & ~m_UploadedChannels) != 0)
    {
        // The dynamic hint is handed over before the data, so that it is in force when the
        // buffer's memory is made or filled.
        if (m_DynamicHint)
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
        VertexBufferData vertices;
        FillVertexBufferData(vertices, channelMask | m_UploadedChannels);
        m_VBO->UpdateVertexData(vertices);
    }
    if (m_IndicesDirty)
    {
        if (m_DynamicHint)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        FillIndexBufferData(indices);
        m_VBO->UpdateIndexData(indices);
    }
    m_VerticesDirty = 0;
    m_IndicesDirty = 0;
    // The mask gathers the channels of all requests so far: after 0x03 and 0x08 it is 0x0B, and a
    // request for 0x09 finds nothing new.
    m_UploadedChannels |= channelMask;
}

// Fills a buffer that the caller owns. The shared buffer, the dirty flags and m_UploadedChannels
// are not touched, so this does not count as the mesh's own upload. False means there are no
// indices and vbo was left as it was.
bool Mesh::UploadToVBO(uint32_t channelMask, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    FillVertexBufferData(vertices, channelMask);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    FillIndexBufferData(indices);
    vbo.UpdateIndexData(indices);
    return true;
}

void Mesh::FillVertexBufferData(VertexBufferData& out, uint32_t channelMask)
{
    const uint32_t color = 1u << kShaderChannelColor;
    // Missing colours are added to the mesh itself, filled with the white default, which is why a
    // method that only describes data is not const. This may move the vertex data, so it comes
    // before the pointers are taken.
    if ((channelMask & color) && !m_VertexData.HasChannel(kShaderChannelColor))
    {
        const uint32_t added = ResizeVerticesWithLayout(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask() | color);
        if (added & color)
            InitChannelsToDefault(0, m_VertexData.GetVertexCount(), color);
    }
    // The records are copied, but buffer points into the mesh's own vertex memory. The description
    // holds only until the vertex data is next resized, swapped or freed.
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    out.buffer = m_VertexData.GetDataPtr();
    out.bufferSize = int(m_VertexData.GetDataSize());
    out.vertexCount = int(m_VertexData.GetVertexCount());
    // A missing second UV set is made to read the first: its channel record becomes a copy, and
    // the stream that holds the first set gets the second channel's bit too. Only the copies in
    // out change, so the mesh still reports that it has no second set.
    if (!m_VertexData.HasChannel(kShaderChannelTexCoord1) && m_VertexData.HasChannel(kShaderChannelTexCoord0))
    {
        out.channels[kShaderChannelTexCoord1] = out.channels[kShaderChannelTexCoord0];
        out.streams[out.channels[kShaderChannelTexCoord0].stream].channelMask |= 1u << kShaderChannelTexCoord1;
    }
}

uint32_t Mesh::GetTopologyMask() const
{
    uint32_t mask = 0;
    // Topologies 0 and 2 among the submeshes give the mask 0x5. The range test keeps the shift
    // defined, as shifting a 32-bit value by a negative amount or by 32 and more is not.
    for (const SubMesh& s : m_SubMeshes)
        if (s.topology >= 0 && s.topology < 32)
            mask |= 1u << s.topology;
    return mask;
}

void Mesh::FillIndexBufferData(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    // The buffer is kept in bytes, so 12 bytes are reported as 6 indices.
    out.count = int(m_IndexBuffer.size() / 2);
}

// --- Skinning caches ---

void Mesh::ClearSkinCache()
{
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_CachedBonesAABB.clear();
    // -1 marks the largest index as not yet computed. m_MinBoneIndex has no mark of its own and is
    // refreshed together with it.
    m_MaxBoneIndex = -1;
    m_MinBoneIndex = 0;
}

int Mesh::GetBlendShapeIndex(const std::string& name) const
{
    // Names are compared in order and the first match wins, so of two channels with the same name
    // the second can be reached by its position only. -1 means not found.
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
        if (m_Shapes.channels[i].name == name)
            return int(i);
    return -1;
}

int Mesh::GetBlendShapeChannelIndexByHash(uint32_t hash) const
{
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
        if (m_Shapes.channels[i].nameHash == hash)
            return int(i);
    return -1;
}

int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        // Both searches start from 0, so the largest is at least 0 and cannot be mistaken for the
        // -1 mark. A mesh without skin gives 0 for both. Influences with zero weight count too,
        // since their indices may still be used to look up a matrix.
        int largest = 0, smallest = 0;
        for (const BoneInfluence& b : m_Skin)
            for (int i = 0; i < 4; ++i)
            {
                largest = std::max(largest, b.boneIndex[i]);
                smallest = std::min(smallest, b.boneIndex[i]);
            }
        m_MaxBoneIndex = largest;
        m_MinBoneIndex = smallest;
    }
    return m_MaxBoneIndex;
}

bool Mesh::BoneIndicesBelow(int boneCount)
{
    // This call must come first: it is what brings m_MinBoneIndex up to date. With indices 0 to 7,
    // a bone count of 8 passes and 7 does not.
    const int largest = GetMaxBoneIndex();
    return m_MinBoneIndex >= 0 && largest < boneCount;
}

// The type behind the pointer depends on the argument: BoneInfluence for 4, BoneInfluence2 for 2,
// a bare bone index for 1. Null means no skin or another number. The shorter forms are built on
// first use and live until ClearSkinCache, so a change to m_Skin has to clear them or skinning
// would go on with old data.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_CachedSkin2.empty())
        {
            m_CachedSkin2.resize_initialized(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& b = m_Skin[i];
                // The first two influences are taken as they stand, with no search for the
                // heaviest, and scaled to add up to 1: weights 0.6 and 0.2 become 0.75 and 0.25.
                // Without this the vertex would shrink towards the origin by the dropped weight.
                const float sum = b.weight[0] + b.weight[1];
                BoneInfluence2& out = m_CachedSkin2[i];
                // Both weights 0: the vertex follows its first bone fully, as the one-bone
                // form would, instead of dividing 0 by 0.
                if (sum != 0.0f)
                {
                    out.weight[0] = b.weight[0] / sum;
                    out.weight[1] = b.weight[1] / sum;
                }
                else
                {
                    out.weight[0] = 1.0f;
                    out.weight[1] = 0.0f;
                }
                out.boneIndex[0] = b.boneIndex[0];
                out.boneIndex[1] = b.boneIndex[1];
            }
        }
        return m_CachedSkin2.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_CachedSkin1.empty())
        {
            m_CachedSkin1.resize_initialized(m_Skin.size());
            // The one-bone form has no weight, since its single bone moves the vertex fully.
            for (size_t i = 0; i < m_Skin.size(); ++i)
                m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
        }
        return m_CachedSkin1.data();
    }
    return nullptr;
}

// Gives one box per bind pose, in that bone's own space, around the vertices the bone influences.
// Each vertex is moved by the bone's bind pose before it grows the box. Bones without vertices
// keep an empty box, as do all of them when positions are missing or the skin is not one record
// per vertex.
const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const size_t bones = m_BindPose.size();
    if (m_CachedBonesAABB.size() == bones && bones != 0)
        return m_CachedBonesAABB;
    m_CachedBonesAABB.clear();
    m_CachedBonesAABB.resize_initialized(bones, MinMaxAABB());
    const uint32_t n = m_VertexData.GetVertexCount();
    const auto positions = m_VertexData.GetPositionCursor();
    if (!positions.pointer || m_Skin.size() != n)
        return m_CachedBonesAABB;
    std::vector<Vector3f> lo, hi;
    // With blend shapes a vertex is no longer one point, so its extent over the shapes is gathered
    // first. A vertex at x 1 with offsets -0.5 and 2 gets the range 0.5 to 3.
    const bool shapes = !m_Shapes.vertices.empty();
    if (shapes)
    {
        lo.resize(n);
        hi.resize(n);
        for (uint32_t v = 0; v < n; ++v)
            lo[v] = hi[v] = positions[int(v)];
        for (const BlendShapeVertex& s : m_Shapes.vertices)
            if (s.index < n)
            {
                const Vector3f p = positions[int(s.index)] + s.vertex;
                lo[s.index] = Vector3f(std::min(lo[s.index].x, p.x), std::min(lo[s.index].y, p.y), std::min(lo[s.index].z, p.z));
                hi[s.index] = Vector3f(std::max(hi[s.index].x, p.x), std::max(hi[s.index].y, p.y), std::max(hi[s.index].z, p.z));
            }
    }
    for (uint32_t v = 0; v < n; ++v)
    {
        const BoneInfluence& b = m_Skin[v];
        // The weight test is written as "not greater than 0", so that a NaN weight is skipped
        // along with zero and negative ones.
        for (int i = 0; i < 4; ++i)
        {
            // A bone index outside the bind poses has no box to grow: the influence is skipped.
            if (!(b.weight[i] > 0.0f) || b.boneIndex[i] < 0 || size_t(b.boneIndex[i]) >= bones)
                continue;
            const Matrix4x4f& pose = m_BindPose[size_t(b.boneIndex[i])];
            MinMaxAABB& box = m_CachedBonesAABB[size_t(b.boneIndex[i])];
            if (shapes)
            {
                box.Encapsulate(pose.MultiplyPoint3(lo[v]));
                box.Encapsulate(pose.MultiplyPoint3(hi[v]));
            }
            else
                box.Encapsulate(pose.MultiplyPoint3(positions[int(v)]));
        }
    }
    return m_CachedBonesAABB;
}

void Mesh::SwizzleColorsIfNeeded()
{
    // Both byte orders are the same on this device; only the flag is kept in step.
    const uint8_t wanted = VertexColorsNeedSwizzle() ? 1 : 0;
    if (m_ColorsInDeviceOrder != wanted)
        m_ColorsInDeviceOrder = wanted;
}

// Gives the owner a mesh that it may change alone. A mesh that already carries the owner's ID is
// returned as it is, so repeated calls make one copy. One with vertex data is copied, and
// otherwise an empty mesh is prepared.
Mesh* Mesh::GetInstantiatedMesh(Mesh* shared, Object* owner)
{
    const int ownerID = owner ? owner->GetInstanceID() : 0;
    if (shared && shared->m_OwnerInstanceID == ownerID)
        return shared;
    if (!IsPlayModeActive())
        ErrorStringInstanceID("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
                              "MeshFilter.sharedMesh instead.",
                              ownerID);
    if (shared && shared->m_VertexData.GetDataPtr())
    {
        Mesh* copy = static_cast<Mesh*>(Object::CreateByClassID(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The copy goes through the serialized form, so members that are not serialized, such as
        // the caches, the buffer and the owner ID, do not come along. The owner ID is therefore
        // set afterwards.
        CopyObjectSerialized(*shared, *copy);
        copy->SetName((std::string(shared->GetName()) + " Instance").c_str());
        copy->m_OwnerInstanceID = ownerID;
        return copy;
    }
    // A shared mesh without vertex data is taken over instead of copied: it is reset, renamed
    // after the owner and marked with the owner's ID. Only when there was no mesh at all is a new
    // object made.
    Mesh* mesh = shared ? shared : static_cast<Mesh*>(Object::CreateByClassID(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->SetName(owner ? owner->GetName() : "");
    mesh->m_OwnerInstanceID = ownerID;
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

// --- Editing: vertex channels ---

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (m_StreamCompression)
        return;
    WaitForPendingGpuUse();
    // The largest count accepted is 65535, the same limit that FindStoredFormViolation applies to
    // stored meshes.
    if (count >= 65536)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t oldCount = m_VertexData.GetVertexCount();
    // Shrinking must not leave indices without a vertex: when the highest index is 9, any count
    // below 10 is refused and the mesh keeps its old vertices. Triangles have to be replaced or
    // cleared before such a shrink.
    if (count < oldCount && !AllIndicesBelow(count, nullptr, 0))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
        return;
    }
    const uint32_t vertexBit = 1u << kShaderChannelVertex;
    if (count != oldCount || !m_VertexData.HasChannel(kShaderChannelVertex))
    {
        const uint32_t others = m_VertexData.GetChannelMask() & ~vertexBit;
        ResizeVerticesWithLayout(count, m_VertexData.GetChannelMask() | vertexBit);
        // Growing from 0 too: after a clear that kept the layout, the other channels exist
        // and every added vertex needs their defaults.
        if (count > oldCount && others != 0)
            InitChannelsToDefault(oldCount, count - oldCount, others);
    }
    // The cursor is taken after the resize, which may have moved the data.
    const auto it = m_VertexData.GetPositionCursor();
    CopyToStrided(it.pointer, it.stride, positions, sizeof(Vector3f), count);
    // The same number of vertices keeps the stored bounds (they are recalculated on request).
    SetChannelsDirty(vertexBit, false, count == oldCount);
    if (count != oldCount)
        RecalculateBounds();
}

namespace
{
const char* ChannelArrayName(int channel)
{
    switch (channel)
    {
    case kShaderChannelNormal: return "normals";
    case kShaderChannelTangent: return "tangents";
    case kShaderChannelTexCoord0: return "uv";
    case kShaderChannelTexCoord1: return "uv2";
    default: return "colors";
    }
}
} // namespace

// The common path of the setters for channels other than positions. No values removes the channel,
// a count other than the vertex count is refused with an error, and otherwise the channel is added
// if missing and store writes the values. Positions therefore have to be set first. A mesh with
// stream compression is left alone without a message, since store writes uncompressed values.
template <typename Source, typename Store>
static void SetChannelValues(Mesh& mesh, int channel, const Source* values, uint32_t count, Store store)
{
    if (mesh.GetStreamCompression())
        return;
    mesh.WaitForPendingGpuUse();
    const uint32_t bit = 1u << channel;
    VertexData& vd = mesh.GetVertexData();
    if (!values || count == 0)
    {
        mesh.ResizeVerticesWithLayout(vd.GetVertexCount(), vd.GetChannelMask() & ~bit);
        mesh.SetChannelsDirty(bit, false);
        return;
    }
    if (count != vd.GetVertexCount())
    {
        ErrorString((std::string("Mesh.") + ChannelArrayName(channel) +
                     " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.")
                        .c_str());
        return;
    }
    // A channel added here needs no default values, because store writes one for every vertex.
    if (!vd.HasChannel(channel))
        mesh.ResizeVerticesWithLayout(vd.GetVertexCount(), vd.GetChannelMask() | bit);
    store(vd, values, count);
    mesh.SetChannelsDirty(bit, false);
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannelValues(*this, kShaderChannelNormal, normals, count, [](VertexData& vd, const Vector3f* src, uint32_t n) {
        const auto it = vd.GetNormalCursor();
        CopyToStrided(it.pointer, it.stride, src, sizeof(Vector3f), n);
    });
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetChannelValues(*this, kShaderChannelTangent, tangents, count, [](VertexData& vd, const Vector4f* src, uint32_t n) {
        const auto it = vd.GetTangentCursor();
        CopyToStrided(it.pointer, it.stride, src, sizeof(Vector4f), n);
    });
}

void Mesh::SetUv(int set, const Vector2f* uv, uint32_t count)
{
    // The second UV channel is expected to follow the first directly, so set 1 is added to the
    // channel number below. Other values would reach a different channel and are dropped.
    if (set != 0 && set != 1)
        return;
    SetChannelValues(*this, kShaderChannelTexCoord0 + set, uv, count, [set](VertexData& vd, const Vector2f* src, uint32_t n) {
        const auto it = vd.GetUvCursor(set);
        CopyToStrided(it.pointer, it.stride, src, sizeof(Vector2f), n);
    });
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    SetChannelValues(*this, kShaderChannelColor, colors, count, [this](VertexData& vd, const ColorRGBA32* src, uint32_t n) {
        m_ColorsInDeviceOrder = VertexColorsNeedSwizzle() ? 1 : 0;
        const auto it = vd.GetColorCursor();
        CopyToStrided(it.pointer, it.stride, src, sizeof(ColorRGBA32), n);
    });
}

// A colour channel in [0, 1] as the byte the mesh stores (clamped, rounded to nearest).
static uint8_t ColorChannelToByte(float x)
{
    // The order of the arguments makes NaN come out as 0, since std::max keeps its first argument
    // when the comparison is false. An input of 0.5 gives 0.5 * 255 + 0.5 = 128, and values above
    // 1 give 255.
    const float c = std::max(0.0f, x);
    return c > 1.0f ? 255 : uint8_t(std::trunc(c * 255.0f + 0.5f));
}

void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    SetChannelValues(*this, kShaderChannelColor, colors, count, [this](VertexData& vd, const ColorRGBAf* src, uint32_t n) {
        m_ColorsInDeviceOrder = VertexColorsNeedSwizzle() ? 1 : 0;
        auto it = vd.GetColorCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
            *it = ColorRGBA32(ColorChannelToByte(src[v].r), ColorChannelToByte(src[v].g), ColorChannelToByte(src[v].b),
                              ColorChannelToByte(src[v].a));
    });
}

// Changes the alpha byte alone and keeps the other three. False means that the mesh is
// stream-compressed and was not changed; a mesh without vertices or colours has nothing to change
// and counts as a success.
bool Mesh::SetColorAlpha(float alpha)
{
    if (m_StreamCompression)
        return false;
    if (m_VertexData.GetVertexCount() == 0 || !m_VertexData.HasChannel(kShaderChannelColor))
        return true;
    WaitForPendingGpuUse();
    m_ColorsInDeviceOrder = VertexColorsNeedSwizzle() ? 1 : 0;
    const uint8_t a = ColorChannelToByte(alpha);
    auto it = m_VertexData.GetColorCursor();
    for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v, ++it)
        it->a = a;
    SetChannelsDirty(1u << kShaderChannelColor, false);
    return true;
}

// out must have room for GetVertexCount values. Without the channel it is left untouched, so a
// caller that cannot be sure of the channel should fill it first. The colour and UV readers below
// work the same way.
void Mesh::CopyVertices(Vector3f* out) const
{
    auto it = m_VertexData.GetPositionCursor();
    if (!it.pointer)
        return;
    for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v, ++it)
        out[v] = *it;
}

void Mesh::GetColors32(ColorRGBA32* out) const
{
    auto it = m_VertexData.GetColorCursor();
    if (!it.pointer)
        return;
    for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v, ++it)
        out[v] = *it;
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    auto it = m_VertexData.GetColorCursor();
    if (!it.pointer)
        return;
    for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v, ++it)
        out[v] = it->ToRGBAf();
}

void Mesh::ExtractUv(int set, Vector2f* out) const
{
    if (set != 0 && set != 1)
        return;
    auto it = m_VertexData.GetUvCursor(set);
    if (!it.pointer)
        return;
    for (uint32_t v = 0; v < m_VertexData.GetVertexCount(); ++v, ++it)
        out[v] = *it;
}

// --- Editing: indices and submeshes ---

void Mesh::SetSubMeshCount(uint32_t count)
{
    WaitForPendingGpuUse();
    const size_t now = m_SubMeshes.size();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < now)
    {
        // Submeshes lie end to end, so cutting the buffer at the start of the first dropped one
        // removes exactly the dropped indices. With three submeshes of 6 indices each, a count of
        // 1 cuts at byte 12. The offset is read before the submeshes are resized.
        m_IndexBuffer.resize_initialized(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
    }
    else if (count > now)
    {
        SubMesh added;
        // Added submeshes are empty and start at the end of the buffer, which keeps the submeshes
        // contiguous and covering it in full.
        added.firstByte = uint32_t(m_IndexBuffer.size());
        m_SubMeshes.resize(count, added);
        RecalculateBounds();
    }
}

// Replaces one submesh's part of the shared index buffer and shifts what follows. It checks
// nothing itself: submesh must exist, and the indices must have passed the tests in
// SetIndicesWithFlags.
void Mesh::SetIndexData(uint32_t submesh, uint32_t count, const void* indices, int topology, int flags)
{
    SubMesh& s = m_SubMeshes[submesh];
    const size_t oldBytes = size_t(s.indexCount) * 2;
    const size_t newBytes = size_t(count) * 2;
    const size_t begin = s.firstByte;
    const size_t oldEnd = begin + oldBytes;
    if (newBytes > oldBytes)
    {
        // Growing opens a gap behind the old indices. Going from 6 to 9 indices moves the tail 6
        // bytes up and zeroes the gap. The move is a memmove because source and target can
        // overlap, and the size of the tail is taken before the resize changes it.
        const size_t tail = m_IndexBuffer.size() - oldEnd;
        m_IndexBuffer.resize_initialized(m_IndexBuffer.size() + (newBytes - oldBytes), 0);
        std::memmove(m_IndexBuffer.data() + begin + newBytes, m_IndexBuffer.data() + oldEnd, tail);
        std::memset(m_IndexBuffer.data() + oldEnd, 0, newBytes - oldBytes);
    }
    else if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + ptrdiff_t(begin + newBytes), m_IndexBuffer.begin() + ptrdiff_t(oldEnd));
    s.indexCount = count;
    s.topology = topology;
    // Later submeshes start where the one before ends, so their offsets are rebuilt in order. The
    // new indexCount has to be stored before this loop, or the first offset would come from the
    // old count.
    for (size_t i = submesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    // Reserving sets just the size and the topology: indices that were there stay, added ones are
    // 0, and the caller writes the real ones itself.
    if (flags & kMeshIndicesReserveOnly)
        return;
    uint16_t* dst = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + begin);
    // newBytes counts 16-bit indices and so fits a 16-bit source directly. A 32-bit source is
    // narrowed, which loses nothing because the caller found every index below the vertex count.
    if (flags & kMeshIndicesSource16Bit)
        std::memcpy(dst, indices, newBytes);
    else
        NarrowIndices(static_cast<const uint32_t*>(indices), dst, count);
}

// All tests come before the first change to the indices, so a call that returns false leaves them
// as they were. The flags choose the width of the source, whether indices are given at all, and
// how the submesh's range and box are found.
bool Mesh::SetIndicesWithFlags(const void* indices, uint32_t count, uint32_t submesh, int topology, int flags)
{
    WaitForPendingGpuUse();
    if (!indices && count > 0 && !(flags & kMeshIndicesReserveOnly))
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // Only triangle lists need a multiple of 3. For other topologies any count is taken, and the
    // readers drop an incomplete rest.
    if (topology == kTopologyTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    // The range of the given indices serves both the check and the submesh's vertex range.
    uint32_t lo = 0xFFFFFFFFu, hi = 0;
    if (!(flags & kMeshIndicesReserveOnly))
    {
        if (flags & kMeshIndicesSource16Bit)
            GetIndexRange(static_cast<const uint16_t*>(indices), count, lo, hi);
        else
            GetIndexRange(static_cast<const uint32_t*>(indices), count, lo, hi);
        // An empty list has no highest index, so the count is tested first. With 4 vertices the
        // highest index allowed is 3.
        if (count != 0 && hi >= m_VertexData.GetVertexCount())
        {
            ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return false;
        }
    }
    SetIndexData(submesh, count, indices, topology, flags);
    // This flag skips the scan: submesh 0 is given the whole vertex range and the mesh's present
    // box, so that box must already be right. Users get no bounds message in this case, only the
    // one for changed indices.
    if (flags & kMeshIndicesWholeMeshRange)
    {
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = m_VertexData.GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
    }
    else
    {
        SubMesh& s = m_SubMeshes[submesh];
        // Reserved indices were not scanned above, so range and box are read back from the buffer.
        // For given indices the lo and hi found by the check are used again, which saves a second
        // pass.
        if (flags & kMeshIndicesReserveOnly)
        {
            UpdateSubMeshVertexRange(int(submesh));
            ComputeSubMeshBounds(s);
        }
        else
        {
            s.firstVertex = count != 0 ? lo : 0;
            s.vertexCount = count != 0 ? hi - lo + 1 : 0;
            ComputeSubMeshBounds(s, GetSubMeshIndexPointer(int(submesh)), count, hi);
        }
        SendMessageToUsers(kDidModifyMeshBounds);
        NotifyMeshUsers(m_MeshUsers, *this, 1);
    }
    if (flags & kMeshIndicesMarkCollisionDirty)
        m_CollisionData.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

// Gives the indices in the submesh's own topology, without turning them into triangles. An empty
// submesh gives an empty list and no error.
void Mesh::GetIndices(uint32_t submesh, std::vector<uint32_t>& out) const
{
    out.clear();
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const uint16_t* indices = GetSubMeshIndexPointer(int(submesh));
    if (indices)
        out.assign(indices, indices + m_SubMeshes[submesh].indexCount);
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    // Submeshes are joined in order. One made of lines or points logs an error and adds nothing,
    // while the others still contribute.
    for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
        AppendSubMeshTriangles(out, s);
}

void Mesh::GetSubMeshTriangles(uint32_t submesh, std::vector<uint32_t>& out) const
{
    out.clear();
    AppendSubMeshTriangles(out, submesh);
}

void Mesh::AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& s = m_SubMeshes[submesh];
    if (s.topology == kTopologyLines || s.topology == kTopologyLineStrip || s.topology == kTopologyPoints)
    {
        ErrorString("Failed getting triangles. Submesh topology is lines or points.");
        return;
    }
    const uint16_t* indices = GetSubMeshIndexPointer(int(submesh));
    if (!indices)
        return;
    const uint32_t count = s.indexCount;
    if (s.topology == kTopologyTriangles)
        out.insert(out.end(), indices, indices + count);
    else if (s.topology == kTopologyTriangleStrip)
        AppendStripAsTriangles(indices, int(count), out);
    else if (s.topology == kTopologyQuads)
        for (uint32_t q = 0; q + 4 <= count; q += 4)
        {
            const uint16_t* i = indices + q;
            out.insert(out.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
        }
}

uint32_t Mesh::GetPrimitiveCount() const
{
    // Counts triangles for the surface topologies, lines or points for the rest. A strip of 5
    // indices counts as 3 and 8 quad indices as 4. Repeated indices in a strip still count. The
    // tests on n keep the unsigned subtractions from wrapping for very short lists.
    uint32_t total = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        const uint32_t n = s.indexCount;
        switch (s.topology)
        {
        case kTopologyTriangles: total += n / 3; break;
        case kTopologyTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
        case kTopologyQuads: total += n / 4 * 2; break;
        case kTopologyLines: total += n / 2; break;
        case kTopologyLineStrip: total += n >= 1 ? n - 1 : 0; break;
        case kTopologyPoints: total += n; break;
        default: break;
        }
    }
    return total;
}

bool Mesh::AllIndicesBelow(uint32_t limit, const uint32_t* values, uint32_t count) const
{
    uint32_t lo, hi;
    if (values)
        GetIndexRange(values, count, lo, hi);
    else
        GetIndexRange(reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()), m_IndexBuffer.size() / 2, lo, hi);
    // An empty list leaves lo above hi and passes for every limit, even 0. When values is null the
    // mesh's whole index buffer is scanned and count plays no part.
    return lo > hi || hi < limit;
}

// --- Editing: skinning, normals, whole mesh ---

bool Mesh::SetBoneWeights(const BoneInfluence* weights, uint32_t count)
{
    WaitForPendingGpuUse();
    // The caches hold values derived from the old weights and are dropped before the new ones
    // arrive.
    ClearSkinCache();
    if (count != 0 && count != m_VertexData.GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    if (count != 0)
    {
        m_Skin.assign(weights, weights + count);
        SetChannelsDirty(0, false);
    }
    else
        m_Skin.clear();
    // Gaining or losing the skin switches between the two stream layouts, so the vertex data is
    // laid out again. This has to come after m_Skin has changed, because GetStreamsLayout looks at
    // it.
    ResizeVerticesWithLayout(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    SwizzleColorsIfNeeded();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, uint32_t count) { m_BindPose.assign(matrices, matrices + count); }

void Mesh::RefreshVertexLayout()
{
    ResizeVerticesWithLayout(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    SwizzleColorsIfNeeded();
}

static void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount, uint32_t triangleCount,
                             StrideIterator<Vector3f> normals)
{
    for (uint32_t v = 0; v < vertexCount; ++v)
        normals[int(v)] = Vector3f(0, 0, 0);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles[3 * t], i1 = triangles[3 * t + 1], i2 = triangles[3 * t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f p0 = positions[int(i0)];
        // The cross product is not normalised, and its length is twice the triangle's area, so
        // large faces weigh more in the sum. A right triangle with legs 1 and 1 adds a vector of
        // length 1, one with legs 2 and 2 a vector of length 4.
        const Vector3f face = Cross(positions[int(i1)] - p0, positions[int(i2)] - p0);
        normals[int(i0)] += face;
        normals[int(i1)] += face;
        normals[int(i2)] += face;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = normals[int(v)];
        const float sq = Dot(n, n);
        // A vertex that no triangle uses, or whose faces cancel out, keeps a zero normal instead
        // of being divided by 0.
        if (sq != 0.0f)
            n *= 1.0f / std::sqrt(sq);
    }
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression)
        return;
    WaitForPendingGpuUse();
    const uint32_t n = m_VertexData.GetVertexCount();
    if (n != 0)
    {
        if (!m_VertexData.HasChannel(kShaderChannelNormal))
            ResizeVerticesWithLayout(n, m_VertexData.GetChannelMask() | (1u << kShaderChannelNormal));
        // Triangles of all submeshes are used together, so a vertex shared between two submeshes
        // gets one smooth normal. Vertices at the same place but with different indices are not
        // joined, and an edge between them stays hard.
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        if (m_VertexData.HasChannel(kShaderChannelVertex))
            CalculateNormals(m_VertexData.GetPositionCursor(), triangles.data(), n, uint32_t(triangles.size() / 3),
                             m_VertexData.GetNormalCursor());
    }
    SetChannelsDirty(1u << kShaderChannelNormal, false);
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitForPendingGpuUse();
    // The mask is read before the channels go, so that SetChannelsDirty below still reports the
    // ones that were there.
    const uint32_t before = m_VertexData.GetChannelMask();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (m_VertexData.GetVertexCount() != 0)
    {
        // Keeping the layout leaves the channel mask in place with 0 vertices. SetVertices then
        // finds those channels and fills them with defaults for the new vertices. Otherwise the
        // channels vanish with the data.
        if (keepVertexLayout)
            ResizeVerticesWithLayout(0, before);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsInDeviceOrder = 0;
    ClearSkinCache();
    SetChannelsDirty(before, true);
}

// Empties the mesh, and unlike Clear also drops the bind poses and bone name hashes. It tells no
// user and sets no dirty flag, so a caller whose mesh is in use has to follow it with something
// that does, as Transfer does with Clear.
void Mesh::DestroyMeshData()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
    m_Skin.clear();
    m_Shapes.Clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    ClearSkinCache();
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const VertexData& src = source.m_VertexData;
    const uint32_t n = src.GetVertexCount();
    ResizeVerticesWithLayout(n, src.GetChannelMask());
    VertexData& dst = m_VertexData;

    // Normals need the inverse transpose to stay perpendicular when the scale is uneven. Under a
    // scale of (2, 1, 1) the normal (1, 1, 0) goes to (0.5, 1, 0), and direction then brings it
    // back to length 1.
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    auto direction = [&normalMatrix](const Vector3f& v) {
        const Vector3f r = normalMatrix.MultiplyVector3(v);
        const float len = Magnitude(r);
        // A vector that is almost zero has no usable direction, so it becomes zero instead of
        // being divided by a tiny length.
        return len > 0.00001f ? r / len : Vector3f(0, 0, 0);
    };
    if (src.HasChannel(kShaderChannelVertex) && dst.HasChannel(kShaderChannelVertex))
    {
        auto s = src.GetPositionCursor();
        auto d = dst.GetPositionCursor();
        for (uint32_t v = 0; v < n; ++v, ++s, ++d)
            *d = matrix.MultiplyPoint3(*s);
    }
    // The cursors read and write full floats, so a normal stored in another format on either side
    // is left out; treating it as floats would misread its bytes. The same holds for tangents
    // below.
    if (src.HasChannel(kShaderChannelNormal) && dst.HasChannel(kShaderChannelNormal) &&
        src.GetChannel(kShaderChannelNormal).format == kChannelFormatFloat && dst.GetChannel(kShaderChannelNormal).format == kChannelFormatFloat)
    {
        auto s = src.GetNormalCursor();
        auto d = dst.GetNormalCursor();
        for (uint32_t v = 0; v < n; ++v, ++s, ++d)
            *d = direction(*s);
    }
    if (src.HasChannel(kShaderChannelTangent) && dst.HasChannel(kShaderChannelTangent) &&
        src.GetChannel(kShaderChannelTangent).format == kChannelFormatFloat && dst.GetChannel(kShaderChannelTangent).format == kChannelFormatFloat)
    {
        auto s = src.GetTangentCursor();
        auto d = dst.GetTangentCursor();
        for (uint32_t v = 0; v < n; ++v, ++s, ++d)
        {
            // Only x, y and z are a direction. w is carried over unchanged, as scaling or
            // normalising it would spoil its sign.
            const Vector3f t = direction(Vector3f(s->x, s->y, s->z));
            *d = Vector4f(t.x, t.y, t.z, s->w);
        }
    }
    const uint32_t copied = (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelColor);
    // The mask keeps channels that both meshes have, since the target's layout is made from its
    // own settings.
    dst.CopyChannelsFrom(n, copied & src.GetChannelMask() & dst.GetChannelMask(), src);
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(src.GetChannelMask(), true);
    // This follows the assignment of the new skin, so that nothing cached from the old one
    // survives.
    ClearSkinCache();
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // The flag is only ever taken away here: passing false leaves a mesh that is not readable as
    // it is.
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    ResizeVerticesWithLayout(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    SwizzleColorsIfNeeded();
    // Only an unskinned mesh is uploaded ahead of use. For a skinned one GetSharedVBO still makes
    // the buffer when someone asks for it.
    if (m_Skin.empty())
        CreateSharedVBO(m_VertexData.GetChannelMask());
}

// --- Stored form ---

const char* Mesh::FindStoredFormViolation() const
{
    // Returns the first broken rule as text, or null. The order counts: channel formats are tested
    // before the sizes that are worked out from them, and the submeshes before the indices they
    // cover. The text goes into the error message that Transfer writes.
    const VertexData& vd = m_VertexData;
    uint32_t unionMask = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const uint32_t mask = vd.GetStream(s).channelMask;
        if (mask & ~uint32_t(kMaxVertexChannelMask))
            return "a stream's channel mask is outside 0x3F";
        if (mask & unionMask)
            return "two streams hold the same channel";
        unionMask |= mask;
    }
    const uint64_t n = vd.GetVertexCount();
    if (n > 65535)
        return "it has more than 65535 vertices";
    // The sums use 64 bits, so large stored values cannot wrap around to a small size that would
    // pass.
    uint64_t needed = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((vd.GetChannelMask() & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = vd.GetChannel(c);
        if (!IsKnownChannelFormat(c, info.format, info.dimension))
            return "a channel's format and dimension are not a layout of that channel";
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vd.GetStream(s);
        if (stream.channelMask == 0)
            continue;
        uint64_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (stream.channelMask & (1u << c))
                stride += uint64_t(GetChannelFormatSize(vd.GetChannel(c).format)) * vd.GetChannel(c).dimension;
        // Each stream starts at a multiple of 16. With 3 vertices, a first stream of stride 12
        // ends at 36, the next starts at 48, and with stride 8 it brings the need to 72 bytes.
        needed = ((needed + 15) & ~uint64_t(15)) + stride * n;
    }
    if (uint64_t(vd.GetDataSize()) < needed)
        return "its vertex data is smaller than its layout";

    if (m_IndexBuffer.size() % 2 != 0)
        return "its index buffer has an odd byte count";
    uint64_t expectedFirst = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        // Each submesh must start where the one before ended: after a first one of 6 indices the
        // second has to start at byte 12. SetIndexData and SetSubMeshCount move and cut bytes on
        // the strength of this, and the test after the loop rules out unused bytes at the end.
        if (s.firstByte != expectedFirst)
            return "its submeshes are not contiguous";
        expectedFirst += uint64_t(s.indexCount) * 2;
        if (expectedFirst > m_IndexBuffer.size())
            return "a submesh reaches beyond the index buffer";
        if (s.topology < 0 || s.topology > 5)
            return "a submesh's topology is not 0-5";
        // The vertex range matters only for a submesh that has indices, so an empty one may carry
        // any values.
        if (s.indexCount != 0 && (uint64_t(s.firstVertex) + s.vertexCount > n))
            return "a submesh's vertex range reaches beyond the vertices";
    }
    if (expectedFirst != m_IndexBuffer.size())
        return "its submeshes do not cover the index buffer";
    if (!AllIndicesBelow(uint32_t(n), nullptr, 0))
        return "an index refers to a vertex that does not exist";
    if (!m_Skin.empty() && m_Skin.size() != n)
        return "its bone weights are not one per vertex";
    // Only negative indices are refused here. How many bones there are is not judged at this
    // point; BoneIndicesBelow answers that for a given bone count.
    for (const BoneInfluence& b : m_Skin)
        for (int i = 0; i < 4; ++i)
            if (b.boneIndex[i] < 0)
                return "a bone weight names a negative bone index";
    // This and the following loops walk the chain by which blending reads: channel to shapes,
    // shape to blend-shape vertices, and those to mesh vertices. The sums are made in 64 bits so
    // that a start near the 32-bit limit cannot wrap.
    for (const MeshBlendShape& shape : m_Shapes.shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
            return "a blend shape's vertex range reaches beyond the blend-shape vertices";
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (v.index >= n)
            return "a blend-shape vertex refers to a vertex that does not exist";
    for (const MeshBlendShapeChannel& c : m_Shapes.channels)
        if (c.frameIndex < 0 || c.frameCount < 0 || uint64_t(c.frameIndex) + uint64_t(c.frameCount) > m_Shapes.shapes.size())
            return "a blend-shape channel's frames reach beyond the shapes";
    // Every frame needs its full weight: blending reads one per shape.
    if (m_Shapes.fullWeights.size() != m_Shapes.shapes.size())
        return "its blend-shape full weights are not one per shape";
    return nullptr;
}

template <typename TransferFunction>
void Mesh::TransferStoredForm(TransferFunction& transfer, bool meshFormStored)
{
    if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
    {
        // Both forms write the same fields in the same order, with the unused one empty. The
        // stream thus has one shape whichever form was chosen, and the reader picks by the same
        // flag.
        if (meshFormStored)
        {
            transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", MetaFlag_ReferenceWord);
            transfer.Align();
            transfer.Transfer(m_Skin, "m_Skin", MetaFlag_ReferenceWord);
            transfer.Transfer(m_VertexData, "m_VertexData", MetaFlag_ReferenceWord);
            transfer.Align();
            CompressedMesh empty;
            transfer.Transfer(empty, "m_CompressedMesh", MetaFlag_ReferenceWord);
        }
        else
        {
            dynamic_array<uint8_t> noIndices(kMemTempAlloc);
            dynamic_array<BoneInfluence> noSkin(kMemTempAlloc);
            VertexData noVertices;
            transfer.Transfer(noIndices, "m_IndexBuffer", MetaFlag_ReferenceWord);
            transfer.Align();
            transfer.Transfer(noSkin, "m_Skin", MetaFlag_ReferenceWord);
            transfer.Transfer(noVertices, "m_VertexData", MetaFlag_ReferenceWord);
            transfer.Align();
            CompressedMesh compressed;
            compressed.Compress(*this, m_MeshCompression);
            transfer.Transfer(compressed, "m_CompressedMesh", MetaFlag_ReferenceWord);
        }
    }
    else if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
    {
        if (meshFormStored)
        {
            transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", MetaFlag_ReferenceWord);
            transfer.Align();
            transfer.Transfer(m_Skin, "m_Skin", MetaFlag_ReferenceWord);
            transfer.Transfer(m_VertexData, "m_VertexData", MetaFlag_ReferenceWord);
            transfer.Align();
            CompressedMesh ignored;
            // The unused compressed form still has to be read, as the fields after it start where
            // it ends.
            transfer.Transfer(ignored, "m_CompressedMesh", MetaFlag_ReferenceWord);
        }
        else
        {
            // The plain fields are read into temporaries and dropped, so they do not disturb what
            // Decompress then builds in the mesh.
            dynamic_array<uint8_t> indices(kMemTempAlloc);
            dynamic_array<BoneInfluence> skin(kMemTempAlloc);
            VertexData vertices;
            transfer.Transfer(indices, "m_IndexBuffer", MetaFlag_ReferenceWord);
            transfer.Align();
            transfer.Transfer(skin, "m_Skin", MetaFlag_ReferenceWord);
            transfer.Transfer(vertices, "m_VertexData", MetaFlag_ReferenceWord);
            transfer.Align();
            CompressedMesh compressed;
            transfer.Transfer(compressed, "m_CompressedMesh", MetaFlag_ReferenceWord);
            // The broken rule, if any, is kept in the member until the rest of the object has been
            // read; Transfer reports it and empties the mesh.
            m_StoredFormViolation = compressed.Decompress(*this);
        }
    }
    else
    {
        // The other kinds of transfer neither store nor load mesh data in one of two forms, so
        // they visit the plain fields and the compressed ones once each.
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", MetaFlag_ReferenceWord);
        transfer.Align();
        transfer.Transfer(m_Skin, "m_Skin", MetaFlag_ReferenceWord);
        transfer.Transfer(m_VertexData, "m_VertexData", MetaFlag_ReferenceWord);
        transfer.Align();
        CompressedMesh compressed;
        transfer.Transfer(compressed, "m_CompressedMesh", MetaFlag_ReferenceWord);
    }
}

template <typename TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh refers to no other object: the remap visits the named part only.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.SetVersion(8);
        // Stored colours are always in RGBA order; the device order comes back afterwards.
        const uint8_t deviceOrder = m_ColorsInDeviceOrder;
        m_ColorsInDeviceOrder = 0;

        transfer.Transfer(m_SubMeshes, "m_SubMeshes", MetaFlag_ReferenceWord);
        transfer.Transfer(m_Shapes, "m_Shapes", MetaFlag_ReferenceWord);
        transfer.Transfer(m_BindPose, "m_BindPose", MetaFlag_ReferenceWord);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", MetaFlag_ReferenceWord);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", MetaFlag_ReferenceWord);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", MetaFlag_ReferenceWord);
        transfer.Transfer(m_StreamCompression, "m_StreamCompression", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_IsReadable, "m_IsReadable", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_KeepVertices, "m_KeepVertices", MetaFlag_ReferenceWord);
        TransferBool(transfer, m_KeepIndices, "m_KeepIndices", MetaFlag_ReferenceWord);
        transfer.Align();

        // m_MeshCompression has just been transferred, so on reading this uses the stored value.
        // Moving that field behind this line would choose the form by the old one. The flag forces
        // the plain form, so it must be the same for writing and reading.
        const bool meshFormStored = m_MeshCompression == 0 || (transfer.GetFlags() & TransferOption_SkipObjectLinks) != 0;
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_StoredFormViolation = nullptr;
        TransferStoredForm(transfer, meshFormStored);

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", MetaFlag_ReferenceWord);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", MetaFlag_ReferenceWord);

        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            m_ColorsInDeviceOrder = 0;
            // The earliest cause is reported: a refusal by Decompress, then data that ended early,
            // then the full check. Data that ended early could break several rules in the check,
            // whose message would then hide the real reason.
            const char* rule = m_StoredFormViolation;
            if (!rule && transfer.GetCachedReader().HasFailed())
                rule = "its stored data ends early";
            if (!rule)
                rule = FindStoredFormViolation();
            if (rule)
            {
                ErrorStringInstanceID((std::string("Mesh '") + GetName() + "' is corrupted and is not loaded: " + rule + ".").c_str(),
                                      GetInstanceID());
                // The object stays alive as an empty mesh, so references to it still work. Clear
                // follows for what the first call leaves out: it sets the indices dirty and tells
                // the users.
                DestroyMeshData();
                Clear(false);
            }
            m_StoredFormViolation = nullptr;
        }
        else
            m_ColorsInDeviceOrder = deviceOrder;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Mesh)

void RegisterClassCallbacks_Mesh()
{
    RegisterClassCallbacks(Mesh::kClassID, [] { RegisterObjectClass<Mesh>(); }, nullptr, nullptr, nullptr);
}
