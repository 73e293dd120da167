/*
 * Deforms a vertex stream on the CPU, first by blend shapes and then by bone matrices. RunSkinning
 * is the entry point, called directly or through SkinJobFunction: it copies the source unchanged
 * when there is nothing to apply, blends shapes into a temporary stream, and hands that or the
 * source to the bone loops. Tightly packed streams take the packed kernels, SSE2 where available,
 * and other layouts take strided loops that give the same result. Allocate must run, and its
 * matrices and weights be written, before skinning; Release frees them afterwards.
 */
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Mesh/MeshBlendShape.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Nulls every pointer without freeing anything, so it belongs before the first Allocate or after
// Release. Allocate itself needs this zeroed state, because it begins by releasing whatever
// workBuffer holds.
void SkinMeshInfo::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SkinMeshInfo::Allocate(int bones, int shapes)
{
    Release();
    boneCount = bones < 0 ? 0 : bones;
    shapeCount = shapes < 0 ? 0 : shapes;
    // One block serves both arrays, matrices first so that each starts on a 64-byte boundary.
    // Three bones and two shapes take 3 * 64 + 2 * 4 = 200 bytes, with the weights at offset 192.
    // Nothing is written to the block here; the caller fills it.
    const size_t size = size_t(boneCount) * 64 + size_t(shapeCount) * 4;
    if (size == 0)
        return;
    workBuffer = QUARN_MALLOC_ALIGNED(kMemSkinning, size, 64);
    uint8_t* p = static_cast<uint8_t*>(workBuffer);
    boneMatrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(p) : nullptr;
    shapeWeights = shapeCount > 0 ? reinterpret_cast<float*>(p + size_t(boneCount) * 64) : nullptr;
}

void SkinMeshInfo::Release()
{
    // A second call does nothing more, since the pointers are nulled. The counts keep their
    // values, and the skinning code therefore tests the pointers as well as the counts.
    if (workBuffer)
        QUARN_FREE(kMemSkinning, workBuffer);
    workBuffer = nullptr;
    boneMatrices = nullptr;
    shapeWeights = nullptr;
}

namespace
{
void AddScaled(uint8_t* at, float weight, const Vector3f& delta)
{
    float v[3];
    // Copied through a local array because a channel inside a byte stream need not be aligned for
    // float access.
    std::memcpy(v, at, sizeof v);
    v[0] = weight * delta.x + v[0];
    v[1] = weight * delta.y + v[1];
    v[2] = weight * delta.z + v[2];
    std::memcpy(at, v, sizeof v);
}
} // namespace

void ApplyBlendShape(int frame, const BlendShapeData& data, float weight, const SkinMeshInfo& info, void* destination)
{
    // Written as a negated comparison so that a NaN weight is turned away along with tiny and
    // negative ones. ApplyBlendShapes relies on this when it passes the negative weight of an
    // overshoot.
    if (!(weight > 0.0001f) || frame < 0 || size_t(frame) >= data.shapes.size())
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    const bool normals = info.hasNormals && shape.hasNormals;
    // Tangent deltas are applied only together with normals, as in the skinning loops. AddScaled
    // touches three floats, so the fourth tangent component is left alone.
    const bool tangents = normals && info.hasTangents && shape.hasTangents;
    auto* out = static_cast<uint8_t*>(destination);
    // The sum is formed in size_t and cut to the vertices present, so a shape whose range runs
    // past the array applies only the part that exists.
    const size_t end = std::min<size_t>(size_t(shape.firstVertex) + shape.vertexCount, data.vertices.size());
    for (size_t k = shape.firstVertex; k < end; ++k)
    {
        const BlendShapeVertex& entry = data.vertices[k];
        // Entries naming a vertex the stream does not have are passed over.
        if (entry.index >= uint32_t(info.vertexCount))
            continue;
        uint8_t* v = out + size_t(entry.index) * size_t(info.sourceStride);
        AddScaled(v, weight, entry.vertex);
        if (normals)
            AddScaled(v + info.normalOffset, weight, entry.normal);
        if (tangents)
            AddScaled(v + info.tangentOffset, weight, entry.tangent);
    }
}

void ApplyBlendShapes(const SkinMeshInfo& info, void* destination)
{
    // The destination starts as a full copy in the source layout, so it needs sourceStride *
    // vertexCount bytes and must not overlap the source. Shapes then add their deltas on top, and
    // channels accumulate.
    std::memcpy(destination, info.source, size_t(info.sourceStride) * size_t(info.vertexCount));
    const auto* data = static_cast<const BlendShapeData*>(info.shapeData);
    if (!data || !info.shapeWeights)
        return;
    const dynamic_array<float>& full = data->fullWeights;
    const int channels = std::min(info.shapeCount, int(data->channels.size()));
    for (int i = 0; i < channels; ++i)
    {
        const float w = info.shapeWeights[i];
        const MeshBlendShapeChannel& c = data->channels[size_t(i)];
        const int f = c.frameIndex, n = c.frameCount;
        // A channel without frames, or frames the full weights do not cover, adds nothing.
        if (!(w > 0.0001f) || n <= 0 || f < 0 || size_t(f) + size_t(n) > full.size())
            continue;
        // A first full weight that is not above 0 applies its frame fully.
        if (!(full[size_t(f)] > 0.0f))
        {
            // Testing n first keeps the read of the next full weight inside the channel. With full
            // weights 0 and 100, a weight of 40 applies the first frame at 1.
            if (n == 1 || w < full[size_t(f) + 1])
            {
                ApplyBlendShape(f, *data, 1.0f, info, destination);
                continue;
            }
        }
        else if (w < full[size_t(f)] || n == 1)
        {
            // Below the first full weight the frame fades in from nothing: 25 against a full
            // weight of 50 applies it at 0.5. A single frame pushed past its full weight gives a
            // ratio above 1, which ApplyBlendShape limits to 1.
            ApplyBlendShape(f, *data, w / full[size_t(f)], info, destination);
            continue;
        }
        // At least two frames remain here, so k is 1 or more and frame k - 1 belongs to the
        // channel. Starting from the last frame covers weights above every full weight.
        int k = n - 1;
        for (int j = 1; j < n; ++j)
            if (full[size_t(f + j)] >= w)
            {
                k = j;
                break;
            }
        const float lo = full[size_t(f + k - 1)], hi = full[size_t(f + k)];
        // Equal full weights leave no span to cross: the later frame applies.
        const float t = hi > lo ? (w - lo) / (hi - lo) : 1.0f;
        // With full weights 50 and 100, a weight of 75 applies both frames at 0.5. A weight of 150
        // gives t = 2: the earlier frame gets -1 and is skipped, the later one is limited to 1, so
        // overshooting holds the last frame.
        ApplyBlendShape(f + k - 1, *data, 1.0f - t, info, destination);
        ApplyBlendShape(f + k, *data, t, info, destination);
    }
}

namespace
{
// The influence records are read by casting info.influences, so their layout must match what the
// producer writes: 4, 16 and 32 bytes a vertex, weights ahead of indices. This one has no weight
// because its bone applies fully.
struct Influence1
{
    int32_t index;
};
struct Influence2
{
    float weight[2];
    int32_t index[2];
};
struct Influence4
{
    float weight[4];
    int32_t index[4];
};

// The vertex matrix: one bone's, or every element blended by the weights in record order (no
// renormalisation). Each product and sum is its own statement, so the compiler fuses nothing
// and the vector kernels below give the same bits.
// A record's bone index outside the record's matrices reads the first matrix: the skinning
// pass refuses such meshes before it gets here, and no record may make the kernels read
// outside the work buffer.
// Records whose producer checked every index (`boneIndicesChecked`) skip the test.
template <bool Guarded>
inline const float* BoneMatrix(const Matrix4x4f* bones, int32_t index, uint32_t count)
{
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and fails like
    // any index that is too large. Falling back to matrix 0 needs at least one bone, which
    // SkinBones makes sure of.
    if constexpr (Guarded)
        return bones[uint32_t(index) < count ? index : 0].GetPtr();
    else
        return bones[index].GetPtr();
}
template <bool Guarded>
inline void VertexMatrix(const Matrix4x4f* bones, uint32_t count, const Influence1& in, float m[16])
{
    std::memcpy(m, BoneMatrix<Guarded>(bones, in.index, count), 64);
}
template <bool Guarded, int N, typename Record>
inline void BlendMatrices(const Matrix4x4f* bones, uint32_t count, const Record& in, float m[16])
{
    // Weights that do not add up to 1 scale the whole matrix, translation included: 0.5 and 0.25
    // on the same bone give 0.75 of its matrix. Each index is read even when its weight is 0, so
    // it must be valid too.
    const float* first = BoneMatrix<Guarded>(bones, in.index[0], count);
    for (int e = 0; e < 16; ++e)
        m[e] = first[e] * in.weight[0];
    for (int k = 1; k < N; ++k)
    {
        const float* b = BoneMatrix<Guarded>(bones, in.index[k], count);
        for (int e = 0; e < 16; ++e)
        {
            const float p = b[e] * in.weight[k];
            m[e] = m[e] + p;
        }
    }
}
template <bool Guarded>
inline void VertexMatrix(const Matrix4x4f* bones, uint32_t count, const Influence2& in, float m[16])
{
    BlendMatrices<Guarded, 2>(bones, count, in, m);
}
template <bool Guarded>
inline void VertexMatrix(const Matrix4x4f* bones, uint32_t count, const Influence4& in, float m[16])
{
    BlendMatrices<Guarded, 4>(bones, count, in, m);
}

// out = m x (v, w): ((c0 x + c1 y) + c2 z) + c3 w, per row, as the vector form adds.
inline void Transform(const float m[16], const float* v, bool point, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        float a = m[r] * v[0];
        const float b = m[4 + r] * v[1];
        a = a + b;
        const float c = m[8 + r] * v[2];
        a = a + c;
        // Only positions take the translation column. Normals and tangents go through the same
        // matrix and are not renormalised, so a bone that scales by 2 doubles their length.
        if (point)
            a = a + m[12 + r];
        out[r] = a;
    }
}

// The strided loop: reads each channel at its offset of a source vertex, writes it at the same
// offset of the destination vertex.
template <typename Record, bool Normals, bool Tangents, bool Guarded>
void SkinStridedLoop(const SkinMeshInfo& info)
{
    const auto* bones = info.boneMatrices;
    const uint32_t count = uint32_t(info.boneCount);
    const auto* records = static_cast<const Record*>(info.influences);
    const auto* in = static_cast<const uint8_t*>(info.source);
    auto* out = static_cast<uint8_t*>(info.destination);
    // Only the selected channels are written; other bytes of a destination vertex keep what they
    // held.
    for (int v = 0; v < info.vertexCount; ++v, in += info.sourceStride, out += info.destinationStride)
    {
        float m[16], src[4], dst[3];
        VertexMatrix<Guarded>(bones, count, records[v], m);
        std::memcpy(src, in, 12);
        Transform(m, src, true, dst);
        std::memcpy(out, dst, 12);
        if constexpr (Normals)
        {
            std::memcpy(src, in + info.normalOffset, 12);
            Transform(m, src, false, dst);
            std::memcpy(out + info.normalOffset, dst, 12);
        }
        if constexpr (Tangents)
        {
            std::memcpy(src, in + info.tangentOffset, 16);
            Transform(m, src, false, dst);
            std::memcpy(out + info.tangentOffset, dst, 12);
            // The fourth tangent component is carried over bit for bit, since it is not part of
            // the direction being turned.
            std::memcpy(out + info.tangentOffset + 12, &src[3], 4);
        }
    }
}

template <typename Record, bool Normals, bool Tangents>
void SkinStrided(const SkinMeshInfo& info)
{
    // Chosen once per mesh, so that checked data pays for no index test per vertex. The flag may
    // be set only if every index of every record, zero-weight ones included, lies from 0 to
    // boneCount - 1.
    if (info.boneIndicesChecked)
        SkinStridedLoop<Record, Normals, Tangents, false>(info);
    else
        SkinStridedLoop<Record, Normals, Tangents, true>(info);
}

#if defined(__SSE2__)
// The packed kernels: position, normal and tangent back to back (12, 24 or 40 bytes a vertex);
// matrices are blended four lanes at a time, vertices transformed column by column.
template <bool Guarded, typename Record>
inline void LoadVertexMatrix(const Matrix4x4f* bones, uint32_t count, const Record& in, __m128 c[4])
{
    if constexpr (std::is_same_v<Record, Influence1>)
    {
        const float* b = BoneMatrix<Guarded>(bones, in.index, count);
        // Unaligned loads put no alignment demand on the matrix array. Each register holds one
        // column.
        for (int k = 0; k < 4; ++k)
            c[k] = _mm_loadu_ps(b + 4 * k);
    }
    else
    {
        constexpr int N = std::is_same_v<Record, Influence2> ? 2 : 4;
        const float* first = BoneMatrix<Guarded>(bones, in.index[0], count);
        const __m128 w0 = _mm_set1_ps(in.weight[0]);
        for (int k = 0; k < 4; ++k)
            c[k] = _mm_mul_ps(_mm_loadu_ps(first + 4 * k), w0);
        for (int j = 1; j < N; ++j)
        {
            const float* b = BoneMatrix<Guarded>(bones, in.index[j], count);
            const __m128 w = _mm_set1_ps(in.weight[j]);
            // Multiplying and then adding in the same order as BlendMatrices keeps the results
            // identical to the scalar path; a fused or reordered sum could round differently.
            for (int k = 0; k < 4; ++k)
                c[k] = _mm_add_ps(c[k], _mm_mul_ps(_mm_loadu_ps(b + 4 * k), w));
        }
    }
}

inline __m128 TransformSSE(const __m128 c[4], const float* v, bool point)
{
    // Only three floats of v are read, so the caller may leave the fourth unset. The fourth lane
    // of the result has no meaning for these channels and is dropped or overwritten by the caller.
    __m128 a = _mm_mul_ps(c[0], _mm_set1_ps(v[0]));
    a = _mm_add_ps(a, _mm_mul_ps(c[1], _mm_set1_ps(v[1])));
    a = _mm_add_ps(a, _mm_mul_ps(c[2], _mm_set1_ps(v[2])));
    if (point)
        a = _mm_add_ps(a, c[3]);
    return a;
}

template <typename Record, bool Normals, bool Tangents, bool Guarded>
void SkinPackedLoop(const SkinMeshInfo& info)
{
    // Position and normal take 12 bytes each and the tangent 16, which gives 12, 24 or 40.
    constexpr int stride = Tangents ? 40 : (Normals ? 24 : 12);
    const auto* bones = info.boneMatrices;
    const uint32_t count = uint32_t(info.boneCount);
    const auto* records = static_cast<const Record*>(info.influences);
    const auto* in = static_cast<const uint8_t*>(info.source);
    auto* out = static_cast<uint8_t*>(info.destination);
    for (int v = 0; v < info.vertexCount; ++v, in += stride, out += stride)
    {
        __m128 c[4];
        LoadVertexMatrix<Guarded>(bones, count, records[v], c);
        float src[4], dst[4];
        std::memcpy(src, in, 12);
        // Stored to a local first, because a 16-byte store straight into the stream would spill 4
        // bytes into the next channel, or past the buffer on the last vertex of a position-only
        // stream.
        _mm_storeu_ps(dst, TransformSSE(c, src, true));
        std::memcpy(out, dst, 12);
        if constexpr (Normals)
        {
            std::memcpy(src, in + 12, 12);
            _mm_storeu_ps(dst, TransformSSE(c, src, false));
            std::memcpy(out + 12, dst, 12);
        }
        if constexpr (Tangents)
        {
            std::memcpy(src, in + 24, 16);
            _mm_storeu_ps(dst, TransformSSE(c, src, false));
            // Replaces the transformed fourth lane with the source value, so all 16 bytes can be
            // copied at once.
            dst[3] = src[3];
            std::memcpy(out + 24, dst, 16);
        }
    }
}

template <typename Record, bool Normals, bool Tangents>
void SkinPacked(const SkinMeshInfo& info)
{
    if (info.boneIndicesChecked)
        SkinPackedLoop<Record, Normals, Tangents, false>(info);
    else
        SkinPackedLoop<Record, Normals, Tangents, true>(info);
}
#else
template <typename Record, bool Normals, bool Tangents>
void SkinPacked(const SkinMeshInfo& info)
{
    // Without SSE2 the strided loop does the work; the dispatcher has already matched the strides
    // and offsets in the record to the packed layout.
    SkinStrided<Record, Normals, Tangents>(info);
}
#endif

template <typename Record>
void SkinPackedChannels(const SkinMeshInfo& info)
{
    // Tangents can be tested alone because the dispatcher has turned away tangents without
    // normals.
    if (info.hasTangents)
        SkinPacked<Record, true, true>(info);
    else if (info.hasNormals)
        SkinPacked<Record, true, false>(info);
    else
        SkinPacked<Record, false, false>(info);
}
} // namespace

// These nine functions give each pairing of influence count and channel set an address for the
// table in SkinVerticesGeneric. They check nothing, so the pointers, strides and offsets must
// already be valid.
void SkinVertices1BonePos(const SkinMeshInfo& info) { SkinStrided<Influence1, false, false>(info); }
void SkinVertices1BonePosNormal(const SkinMeshInfo& info) { SkinStrided<Influence1, true, false>(info); }
void SkinVertices1BonePosNormalTangent(const SkinMeshInfo& info) { SkinStrided<Influence1, true, true>(info); }
void SkinVertices2BonesPos(const SkinMeshInfo& info) { SkinStrided<Influence2, false, false>(info); }
void SkinVertices2BonesPosNormal(const SkinMeshInfo& info) { SkinStrided<Influence2, true, false>(info); }
void SkinVertices2BonesPosNormalTangent(const SkinMeshInfo& info) { SkinStrided<Influence2, true, true>(info); }
void SkinVertices4BonesPos(const SkinMeshInfo& info) { SkinStrided<Influence4, false, false>(info); }
void SkinVertices4BonesPosNormal(const SkinMeshInfo& info) { SkinStrided<Influence4, true, false>(info); }
void SkinVertices4BonesPosNormalTangent(const SkinMeshInfo& info) { SkinStrided<Influence4, true, true>(info); }

// False means nothing was written and the caller must run SkinVerticesGeneric; true means the
// packed path took the mesh. The destination is filled only for 1, 2 or 4 bones per vertex.
bool SkinVerticesPackedDispatch(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    // Only a stream of exactly these channels back to back is packed; any other layout (stream 0
    // with more channels, other offsets) takes the strided loops.
    const int packed = info.hasTangents ? 40 : (info.hasNormals ? 24 : 12);
    if (info.sourceStride != packed || info.destinationStride != packed || (info.hasNormals && info.normalOffset != 12) ||
        (info.hasTangents && info.tangentOffset != 24))
        return false;
    switch (info.bonesPerVertex)
    {
    case 1: SkinPackedChannels<Influence1>(info); break;
    case 2: SkinPackedChannels<Influence2>(info); break;
    case 4: SkinPackedChannels<Influence4>(info); break;
    default: break;
    }
    return true;
}

void SkinVerticesGeneric(const SkinMeshInfo& info)
{
    // Without normals only positions are written, whatever the tangent flag says.
    const int channels = !info.hasNormals ? 0 : (info.hasTangents ? 2 : 1);
    using Loop = void (*)(const SkinMeshInfo&);
    // Rows follow the bones per vertex (1, 2, 4) and columns the channel set, so 4 bones with
    // normals but no tangents is kLoops[2][1].
    static constexpr Loop kLoops[3][3] = {
        {&SkinVertices1BonePos, &SkinVertices1BonePosNormal, &SkinVertices1BonePosNormalTangent},
        {&SkinVertices2BonesPos, &SkinVertices2BonesPosNormal, &SkinVertices2BonesPosNormalTangent},
        {&SkinVertices4BonesPos, &SkinVertices4BonesPosNormal, &SkinVertices4BonesPosNormalTangent},
    };
    const int row = info.bonesPerVertex == 1 ? 0 : info.bonesPerVertex == 2 ? 1 : info.bonesPerVertex == 4 ? 2 : -1;
    if (row >= 0)
        kLoops[row][channels](info);
}

namespace
{
void SkinBones(const SkinMeshInfo& info)
{
    // A record without influences or matrices is drawn in its source pose, never from unwritten
    // memory.
    if (!info.boneMatrices || !info.influences || info.boneCount <= 0)
    {
        std::memcpy(info.destination, info.source, size_t(info.sourceStride) * size_t(info.vertexCount));
        return;
    }
    // The packed path is tried first, and the strided loops run only if it declines the layout.
    if (!SkinVerticesPackedDispatch(info))
        SkinVerticesGeneric(info);
}
} // namespace

void RunSkinning(const SkinMeshInfo& info)
{
    // An incomplete or empty record returns without touching the destination.
    if (!info.source || !info.destination || info.vertexCount <= 0 || info.sourceStride <= 0)
        return;
    const size_t bytes = size_t(info.sourceStride) * size_t(info.vertexCount);
    // Both the count and the data are needed; otherwise the bones read the source directly and no
    // temporary stream is allocated.
    const bool shapes = info.shapeCount > 0 && info.shapeData;
    if (info.boneCount <= 0 && !shapes)
    {
        std::memcpy(info.destination, info.source, bytes);
        return;
    }
    if (!shapes)
    {
        SkinBones(info);
        return;
    }
    // The blended vertices need a stream of their own, because the source is shared input that
    // must stay unchanged and the bones have to read the result of all shapes.
    void* blended = QUARN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    ApplyBlendShapes(info, blended);
    if (info.boneCount > 0)
    {
        // Only the source pointer differs in this copy. The blended stream has the source layout,
        // so strides and offsets still hold. The copy shares workBuffer with info and must not be
        // released.
        SkinMeshInfo fromBlended = info;
        fromBlended.source = blended;
        SkinBones(fromBlended);
    }
    else
        std::memcpy(info.destination, blended, bytes);
    QUARN_FREE(kMemTempAlloc, blended);
}

// Job entry point: the pointer must lead to a SkinMeshInfo that stays alive, along with its
// buffers, until the job has run. The result is 0 whether or not anything was skinned.
uint32_t SkinJobFunction(void* info)
{
    RunSkinning(*static_cast<const SkinMeshInfo*>(info));
    return 0;
}
