// The device's API-independent services: static and dynamic batching, and CPU skinning jobs.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/BatchTransform.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>

namespace
{
// Merges many small draws into one and runs skinning passes, each as a begin, add, end sequence. A
// static batch gathers index ranges over one vertex buffer and issues a single draw under one
// matrix. A dynamic batch also copies vertices into a chunk of the dynamic buffer, transforming
// each mesh by its own matrix on the way. Skinning hands jobs to the scheduler or runs them on the
// spot, and the end call waits for them before releasing their data. Progress lives in three
// file-level records, so one batch of each kind can be in progress at a time.
constexpr int kStaticBatchIndexLimit = 49152;
// Indices are 16-bit, so a dynamic batch holds fewer than 65536 vertices.
constexpr int kDynamicBatchVertexLimit = 0x10000;

// Outlives each batch so that the index array is reused; BeginStaticBatching resets every other
// field.
struct StaticBatchState
{
    ShaderChannelBindings channels;
    std::unique_ptr<uint16_t[]> indices; // kStaticBatchIndexLimit entries, made on first use, kept
    int indexCount = 0;
    // Sum of the parts' vertex counts, used for statistics. The range given to the draw is
    // maxVertex - minVertex, which also spans gaps between parts.
    int vertexSum = 0;
    int meshCount = 0;
    int topology = 0;
    uint32_t minVertex = std::numeric_limits<uint32_t>::max();
    // Exclusive end: one past the last vertex of the part that reaches furthest.
    uint32_t maxVertex = 0;
    int64_t start = 0;
    bool open = false;
};

// Describes one chunk borrowed from the dynamic buffer. The write pointers point into that chunk's
// memory, so they are of use only until EndDynamicBatching releases it.
struct DynamicBatchState
{
    ShaderChannelBindings channels;
    uint32_t channelMask = 0;
    // Both limits stay 0 until a chunk is granted. For quads maxIndices counts the triangle
    // indices written, not the quad indices passed in.
    int maxVertices = 0;
    int maxIndices = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    int meshCount = 0;
    int topology = 0;
    int stride = 0;
    int64_t start = 0;
    bool open = false;
    // Open without granted means that Begin was called but no chunk was obtained: meshes are then
    // ignored and End has nothing to release.
    bool granted = false;
};

// Keeps the buffer beside the job's own copy of the info, because EndSkinning must unmap the
// buffer after the job has written through info.destination.
struct SkinJob
{
    SkinMeshInfo info;
    VBO* destination;
};

struct SkinningState
{
    std::deque<SkinJob> jobs; // a deque: queued jobs keep their address while more are added
    // Scheduler group of the current pass, or -1 when jobs run directly on the calling thread.
    int group = -1;
    int expected = 0;
};

StaticBatchState gStatic;
DynamicBatchState gDynamic;
SkinningState gSkinning;

// Counts what the indices describe, dropping incomplete primitives: 8 triangle indices give 2.
// Quads count as two triangles each, so 8 quad indices give 4. For a joined strip the degenerate
// triangles of the joins are counted too.
int BatchPrimitiveCount(int topology, int indexCount)
{
    switch (topology)
    {
    case kTopologyTriangles: return indexCount / 3;
    case kTopologyTriangleStrip: return std::max(indexCount - 2, 0);
    case kTopologyQuads: return 2 * (indexCount / 4);
    case kTopologyLines: return indexCount / 2;
    case kTopologyLineStrip: return std::max(indexCount - 1, 0);
    case kTopologyPoints: return indexCount;
    default: return 0;
    }
}

// Where a part's indices lie in its index data; false (with an error) when the range is not
// inside it.
bool LocateIndices(const char* what, const IndexBufferData& data, int firstIndexByte, int indexCount, const uint16_t*& out)
{
    out = nullptr;
    // An empty part succeeds with a null pointer whatever its offset, so callers must not read
    // through the pointer when indexCount is 0.
    if (indexCount == 0)
        return true;
    // The offset is in bytes and an index takes two: byte 12 is index 6, so 6 indices from there
    // need data.count to be at least 12. The 64-bit type keeps the sum below from overflowing.
    const int64_t first = firstIndexByte / 2;
    if (indexCount < 0 || firstIndexByte < 0 || (firstIndexByte & 1) != 0 || !data.indices || first + indexCount > int64_t(data.count))
    {
        ErrorString(FormatString("%s: indices %d..%d are outside the mesh's %d indices; the part is left out", what, int(first),
                                 int(first + indexCount), data.count));
        return false;
    }
    out = data.indices + first;
    return true;
}

// Indices a strip part adds: the join to the previous strip, the strip, the pad to even length.
int StripPartIndexCount(int indexCount, bool joined) { return indexCount + (joined ? 2 : 0) + (indexCount & 1); }

// The dynamic buffer's primitive kind for a batch topology.
int DynamicRenderMode(int topology)
{
    switch (topology)
    {
    case kTopologyTriangleStrip: return DynamicVBO::kDrawIndexedTriangleStrip;
    case kTopologyQuads: return DynamicVBO::kDrawIndexedQuads;
    case kTopologyLines: return DynamicVBO::kDrawIndexedLines;
    case kTopologyPoints: return DynamicVBO::kDrawIndexedPoints;
    default: return DynamicVBO::kDrawIndexedTriangles;
    }
}

// Call after the draw: the time added runs from the batch's Begin, so it includes whatever the
// caller did between adding meshes.
void FinishBatchStats(GfxDevice& device, int primitives, int vertices, int calls, int64_t start)
{
    device.AddBatchingStats(primitives, vertices, calls);
    device.GetFrameStats().counters.batchTime += GfxGetTicks() - start;
}

// The format and dimension a batched channel must have in the source (what the transform
// reads): floats for everything but the colour, which is four bytes.
bool IsBatchableChannel(int channel, const ChannelInfo& info)
{
    // Indexed by channel number, so the entries must follow the channel order. Colour has
    // dimension 1 because its four bytes form a single element.
    static const uint8_t kDimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
    const uint8_t format = channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
    return info.format == format && info.dimension == kDimensions[channel];
}
} // namespace

int GetStaticBatchIndexLimit() { return kStaticBatchIndexLimit; }

// --- Static batching ---

void GfxDevice::BeginStaticBatching(const ShaderChannelBindings& channels, int topology)
{
    if (!gStatic.indices)
        gStatic.indices.reset(new uint16_t[kStaticBatchIndexLimit]);
    gStatic.start = GfxGetTicks();
    gStatic.channels = channels;
    gStatic.topology = topology;
    gStatic.indexCount = gStatic.vertexSum = gStatic.meshCount = 0;
    // Starting from the largest value lets the first part's firstVertex win the std::min in
    // StaticBatchMesh.
    gStatic.minVertex = std::numeric_limits<uint32_t>::max();
    gStatic.maxVertex = 0;
    gStatic.open = true;
}

// Appends one part and returns how many the batch holds; a refused part leaves that number
// unchanged. Indices are copied without rebasing, so every part must index the same vertex buffer,
// the one later passed to EndStaticBatching.
int GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte, int indexCount)
{
    if (!gStatic.open)
    {
        ErrorString("StaticBatchMesh: no static batch is open");
        return 0;
    }
    const uint16_t* src = nullptr;
    if (firstVertex < 0 || vertexCount < 0 || !LocateIndices("StaticBatchMesh", indices, firstIndexByte, indexCount, src))
        return gStatic.meshCount;
    const bool strip = gStatic.topology == kTopologyTriangleStrip;
    // Only a strip that follows other indices needs a join. An empty part must not ask for one,
    // since src is null then.
    const bool join = strip && gStatic.indexCount > 0 && indexCount > 0;
    // A first strip of 5 indices is padded to 6. A second strip of 4 then adds 2 join indices and
    // its own 4, for 12 in total.
    const int added = strip ? StripPartIndexCount(indexCount, join) : indexCount;
    // Tested before any state changes, so a refused part leaves the batch as it was. Subtracting
    // on the right avoids overflow in the sum.
    if (added > kStaticBatchIndexLimit - gStatic.indexCount)
    {
        ErrorString(FormatString("StaticBatchMesh: %d more indices would pass the batch's limit of %d (holding %d); the part is left out",
                                 added, kStaticBatchIndexLimit, gStatic.indexCount));
        return gStatic.meshCount;
    }
    gStatic.vertexSum += vertexCount;
    // With parts of 50 vertices from 100 and 30 from 200, the range becomes 100 to 230: 130
    // vertices for the draw, while vertexSum is 80.
    gStatic.minVertex = std::min(gStatic.minVertex, uint32_t(firstVertex));
    gStatic.maxVertex = std::max(gStatic.maxVertex, uint32_t(firstVertex) + uint32_t(vertexCount));
    uint16_t* dst = gStatic.indices.get() + gStatic.indexCount;
    if (join)
    {
        *dst++ = gStatic.indices[gStatic.indexCount - 1];
        *dst++ = src[0];
    }
    if (indexCount > 0)
    {
        std::memcpy(dst, src, size_t(indexCount) * sizeof(uint16_t));
        dst += indexCount;
        // Repeating the last index keeps the total even. The next strip then starts at an even
        // position after its two join indices, which preserves its triangles' winding.
        if (strip && (indexCount & 1))
        {
            *dst = dst[-1];
            ++dst;
        }
    }
    gStatic.indexCount = int(dst - gStatic.indices.get());
    return ++gStatic.meshCount;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType)
{
    if (!gStatic.open)
        return;
    // Closed before the early return, so an empty batch also ends here, without a draw or
    // statistics.
    gStatic.open = false;
    if (gStatic.indexCount == 0)
        return;
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(gStatic.channels, gStatic.indices.get(), gStatic.indexCount, gStatic.topology, int(gStatic.minVertex),
                          int(gStatic.maxVertex - gStatic.minVertex));
    FinishBatchStats(*this, BatchPrimitiveCount(gStatic.topology, gStatic.indexCount), gStatic.vertexSum, gStatic.meshCount, gStatic.start);
}

// --- Dynamic batching ---

void GfxDevice::BeginDynamicBatching(const ShaderChannelBindings& channels, uint32_t channelMask, int maxVertices, int maxIndices,
                                     int topology)
{
    gDynamic.start = GfxGetTicks();
    gDynamic.channels = channels;
    // Drops bits beyond the known channels, so that the stride, the chunk and the per-mesh channel
    // loop all work from the same mask.
    gDynamic.channelMask = channelMask & ((1u << kShaderChannelCount) - 1);
    gDynamic.topology = topology;
    gDynamic.vertexCount = gDynamic.indexCount = gDynamic.meshCount = 0;
    gDynamic.stride = GetBatchVertexSize(gDynamic.channelMask);
    gDynamic.vertexWrite = nullptr;
    gDynamic.indexWrite = nullptr;
    // Cleared here and set only once a chunk is granted, so a failed Begin leaves no room and no
    // stale pointers from the previous batch.
    gDynamic.maxVertices = gDynamic.maxIndices = 0;
    gDynamic.open = true;
    gDynamic.granted = false;
    // Line strips are not batched: the dynamic buffer has no indexed line-strip kind and
    // would draw them as triangles.
    if (maxVertices <= 0 || maxVertices >= kDynamicBatchVertexLimit || maxIndices <= 0 || topology < kTopologyTriangles ||
        topology > kTopologyPoints || topology == kTopologyLineStrip || !(gDynamic.channelMask & (1u << kShaderChannelVertex)))
    {
        ErrorString(FormatString("BeginDynamicBatching: cannot batch %d vertices, %d indices of topology %d with channels 0x%x", maxVertices,
                                 maxIndices, topology, channelMask));
        return;
    }
    // Each quad of 4 indices is written as two triangles of 6, so the chunk must be larger: room
    // for 10 quad indices holds 2 whole quads and becomes 12.
    if (topology == kTopologyQuads)
        maxIndices = 6 * (maxIndices / 4);
    void* vb = nullptr;
    void* ib = nullptr;
    const bool ok = GetDynamicVBO().GetChunk(gDynamic.channelMask, maxVertices, maxIndices, DynamicRenderMode(topology), &vb, &ib);
    gDynamic.granted = ok && vb && ib;
    if (!gDynamic.granted)
        return;
    gDynamic.maxVertices = maxVertices;
    gDynamic.maxIndices = maxIndices;
    gDynamic.vertexWrite = static_cast<uint8_t*>(vb);
    gDynamic.indexWrite = static_cast<uint16_t*>(ib);
}

// Checks everything about the mesh before writing, so a refused mesh leaves the chunk and the
// counters untouched. Returns the number of meshes accepted so far, which tells the caller whether
// this one went in.
int GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, int firstVertex, int vertexCount,
                                const IndexBufferData& indices, int firstIndexByte, int indexCount)
{
    if (!gDynamic.open || !gDynamic.granted)
        return gDynamic.meshCount;
    const char* what = "DynamicBatchMesh";
    const uint16_t* src = nullptr;
    if (!LocateIndices(what, indices, firstIndexByte, indexCount, src))
        return gDynamic.meshCount;
    if (firstVertex < 0 || vertexCount < 0 || int64_t(firstVertex) + vertexCount > int64_t(vertices.vertexCount))
    {
        ErrorString(FormatString("%s: vertices %d..%d are outside the mesh's %d vertices; the mesh is left out", what, firstVertex,
                                 firstVertex + vertexCount, vertices.vertexCount));
        return gDynamic.meshCount;
    }

    // The channels the batch writes must all be read from the mesh, each inside its data.
    BatchVertexSource sources[kShaderChannelCount];
    bool severalStreams = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!(gDynamic.channelMask & (1u << c)))
            continue;
        const ChannelInfo& info = vertices.channels[c];
        const StreamInfo* stream = info.stream < kMaxVertexStreams ? &vertices.streams[info.stream] : nullptr;
        const int64_t size = int64_t(GetVertexChannelSize(c));
        // End of the last vertex's data, not of its full stride, since a buffer may stop right
        // after the last element. With offset 0, stride 32, 10 vertices and a 12-byte channel at
        // 0, that is 9 * 32 + 12 = 300 bytes.
        const int64_t end = stream ? int64_t(stream->offset) + info.offset + int64_t(stream->stride) * (firstVertex + vertexCount - 1) + size
                                   : 0;
        if (!IsBatchableChannel(c, info) || !stream || !vertices.buffer ||
            (vertexCount > 0 && (stream->stride < size || end > int64_t(vertices.bufferSize))))
        {
            ErrorString(FormatString("%s: the mesh's vertex channel %d cannot be batched (absent, another format, or outside its data); "
                                     "the mesh is left out",
                                     what, c));
            return gDynamic.meshCount;
        }
        sources[c].pointer = vertices.buffer + stream->offset + info.offset + size_t(stream->stride) * size_t(firstVertex);
        sources[c].stride = stream->stride;
        severalStreams |= info.stream != 0;
    }

    // Indices this mesh adds to the chunk.
    const bool strip = gDynamic.topology == kTopologyTriangleStrip;
    const bool quads = gDynamic.topology == kTopologyQuads;
    const bool join = strip && gDynamic.indexCount > 0 && indexCount > 0;
    // Leftover indices that do not make a whole quad are dropped: 10 indices give 2 quads, 8
    // indices read and 12 written.
    const int quadCount = quads ? indexCount / 4 : 0;
    const int sourceCount = quads ? quadCount * 4 : indexCount;
    const int added = quads ? quadCount * 6 : strip ? StripPartIndexCount(indexCount, join) : indexCount;
    if (vertexCount > gDynamic.maxVertices - gDynamic.vertexCount || added > gDynamic.maxIndices - gDynamic.indexCount)
    {
        ErrorString(FormatString("%s: %d vertices and %d indices would pass the batch's room of %d vertices and %d indices (holding %d "
                                 "and %d); the mesh is left out",
                                 what, vertexCount, added, gDynamic.maxVertices, gDynamic.maxIndices, gDynamic.vertexCount,
                                 gDynamic.indexCount));
        return gDynamic.meshCount;
    }
    // Rebasing is valid only for indices within this mesh's own vertex range; another value would
    // point at a different mesh's vertices in the chunk.
    for (int i = 0; i < sourceCount; ++i)
        if (src[i] < firstVertex || src[i] >= firstVertex + vertexCount)
        {
            ErrorString(FormatString("%s: index %d refers to vertex %d outside the mesh's vertices %d..%d; the mesh is left out", what, i,
                                     int(src[i]), firstVertex, firstVertex + vertexCount));
            return gDynamic.meshCount;
        }

    // Indices rebased to the vertices already in the chunk (16-bit arithmetic; the chunk holds
    // fewer than 65536 vertices).
    const uint16_t offset = uint16_t(gDynamic.vertexCount - firstVertex);
    // The offset may wrap and still give the right result. With 100 vertices in the chunk and
    // firstVertex 300 it is 65336, and index 305 becomes 65641 modulo 65536, which is 105: the
    // sixth vertex of this mesh.
    uint16_t* dst = gDynamic.indexWrite;
    // The previous index is already rebased and is repeated as it stands, while the new strip's
    // first index still needs the offset.
    if (join)
    {
        *dst = dst[-1];
        ++dst;
        *dst++ = uint16_t(src[0] + offset);
    }
    if (quads)
    {
        // Splits quad 0 1 2 3 into triangles 0 1 2 and 0 2 3, which share a diagonal and keep the
        // quad's winding.
        for (int q = 0; q < quadCount; ++q, src += 4, dst += 6)
        {
            dst[0] = uint16_t(src[0] + offset);
            dst[1] = uint16_t(src[1] + offset);
            dst[2] = uint16_t(src[2] + offset);
            dst[3] = uint16_t(src[0] + offset);
            dst[4] = uint16_t(src[2] + offset);
            dst[5] = uint16_t(src[3] + offset);
        }
    }
    else
    {
        for (int i = 0; i < indexCount; ++i)
            *dst++ = uint16_t(src[i] + offset);
        if (strip && (indexCount & 1))
        {
            *dst = dst[-1];
            ++dst;
        }
    }
    // The index count moves by the amount computed for the room check, so added must equal the
    // number of indices written above.
    gDynamic.indexWrite = dst;
    gDynamic.indexCount += added;

    TransformBatchVertices(sources[kShaderChannelVertex], sources[kShaderChannelNormal], sources[kShaderChannelColor],
                           sources[kShaderChannelTexCoord0], sources[kShaderChannelTexCoord1], sources[kShaderChannelTangent],
                           gDynamic.vertexWrite, matrix, vertexCount, severalStreams);
    gDynamic.vertexWrite += size_t(gDynamic.stride) * size_t(vertexCount);
    // Advanced last, because the index offset above depends on the count before this mesh.
    gDynamic.vertexCount += vertexCount;
    return ++gDynamic.meshCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (!gDynamic.open)
        return;
    gDynamic.open = false;
    if (!gDynamic.granted)
        return;
    DynamicVBO& dynamic = GetDynamicVBO();
    // A granted chunk is released even when nothing was written, and before the draw, with the
    // counts actually used rather than those reserved.
    dynamic.ReleaseChunk(gDynamic.vertexCount, gDynamic.indexCount);
    if (gDynamic.vertexCount == 0 || gDynamic.indexCount == 0)
        return;
    // The vertices were transformed by their meshes' matrices while being copied, so no mesh
    // matrix is applied here.
    SetWorldMatrixAndType(Matrix4x4f(), transformType);
    dynamic.DrawChunk(gDynamic.channels);
    // Quads were written as triangles.
    const int topology = gDynamic.topology == kTopologyQuads ? kTopologyTriangles : gDynamic.topology;
    FinishBatchStats(*this, BatchPrimitiveCount(topology, gDynamic.indexCount), gDynamic.vertexCount, gDynamic.meshCount, gDynamic.start);
}

// --- Skinning ---

void GfxDevice::BeginSkinning(int count)
{
    JobScheduler* scheduler = GetJobScheduler();
    gSkinning.expected = std::max(count, 0);
    // The group is opened for exactly count jobs; SkinMesh keeps to that number by running any
    // further ones itself.
    gSkinning.group = scheduler && count > 0 ? scheduler->BeginGroup(count) : -1;
}

// Returns false when the destination cannot be mapped or is too small; the info is released at
// once in that case. On success the info and the mapping stay held until EndSkinning. Without a
// destination buffer, the job uses info.destination as the caller set it.
bool GfxDevice::SkinMesh(const SkinMeshInfo& info, VBO* destination)
{
    SkinJob job{info, destination};
    if (destination)
    {
        VertexStreamMapping mapping;
        if (!destination->MapVertexStream(mapping, 0))
        {
            job.info.Release();
            return false;
        }
        // The record writes sourceStride × vertexCount bytes; the mapped stream must hold them.
        const int64_t writes = int64_t(std::max(info.sourceStride, 0)) * std::max(info.vertexCount, 0);
        // A stride of 32 and 100 vertices write 3200 bytes, which fit a mapped stream of 100
        // vertices of 32 bytes or more. The products are 64-bit, so large counts do not overflow.
        if (writes > int64_t(mapping.stride) * mapping.vertexCount)
        {
            ErrorString(FormatString("SkinMesh: %lld skinned bytes do not fit the %d × %d bytes of the destination buffer; drawn unskinned",
                                     static_cast<long long>(writes), mapping.vertexCount, mapping.stride));
            destination->UnmapVertexStream(0);
            job.info.Release();
            return false;
        }
        job.info.destination = mapping.data;
    }
    gSkinning.jobs.push_back(job);
    // The job receives a pointer into the queue, not to the local copy, which is gone when this
    // method returns.
    SkinJob& queued = gSkinning.jobs.back();
    JobScheduler* scheduler = GetJobScheduler();
    // More records than the pass was opened for (or no scheduler) run at once.
    if (gSkinning.group < 0 || !scheduler || int(gSkinning.jobs.size()) > gSkinning.expected ||
        !scheduler->SubmitJob(gSkinning.group, &SkinJobFunction, &queued.info, nullptr))
        RunSkinning(queued.info);
    return true;
}

void GfxDevice::EndSkinning()
{
    // Must come before the loop below: running jobs still write to the mapped buffers and read
    // their infos.
    if (gSkinning.group >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(gSkinning.group);
    gSkinning.group = -1;
    for (SkinJob& job : gSkinning.jobs)
    {
        if (job.destination)
            job.destination->UnmapVertexStream(0);
        job.info.Release();
    }
    // Ends the life of the infos the jobs pointed to, which is possible only after the wait above.
    gSkinning.jobs.clear();
    gSkinning.expected = 0;
}
