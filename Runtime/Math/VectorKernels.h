// Bulk kernels for the hottest loops: 4x4 matrix copy, transpose and products, bone-matrix
// arrays, CPU skinning by one, two or four bones, interleaved vertex-stream transforms and the
// dynamic-quad vertex transform.
//
// Every kernel exists twice with the same contract and the same results bit for bit: a
// portable scalar form (VectorKernelsScalar) and an SSE2 form (VectorKernelsSSE2) that keeps
// the matrix in vector registers. Both evaluate each output element with the same operations
// in the same order (column 0 * x + column 1 * y + column 2 * z, then + column 3; blends as
// ((w0 * M0 + w1 * M1) + w2 * M2) + w3 * M3), without fused multiply-adds or reciprocal
// estimates. The unqualified names are the forms the engine calls: SSE2 where the processor
// has it, else scalar.
//
// Matrices act on column vectors: a point p becomes M * (p, 1), a direction d becomes
// M * (d, 0); transformed normals and tangents are not renormalised. Kernels that take a
// begin and an end pointer process (end - begin) / record size vertices; an empty range
// writes nothing.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

// Bone influences, one record per vertex, parallel to the vertices.
struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

// (source begin (position of vertex 0), source end (begin + stride * count), copy source,
// matrix, destination, stride in bytes, tangent source).
using TransformVertexStreamFunc = void (*)(const void* srcBegin, const void* srcEnd, const void* copySrc,
                                           const Matrix4x4f& m, void* dst, int stride, const void* tangentSrc);
// (bone matrices, source begin, source end, influences, destination).
using SkinVerticesFunc = void (*)(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,
                                  const void* influences, void* dst);

// Destination record size of a vertex-stream kernel: group 0 writes the position, group 1 the
// position and normal, group 2 the position, normal and tangent; then `copyWords` words.
inline constexpr int TransformVertexStreamRecordSize(int group, int copyWords)
{
    return (group == 0 ? 12 : group == 1 ? 24 : 40) + copyWords * 4;
}

#define QUARN_DECLARE_VECTOR_KERNELS                                                                                   \
    void CopyMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst);                                                       \
    /* dst = transpose of src; src and dst may be the same matrix. */                                                  \
    void TransposeMatrix4x4(const Matrix4x4f& src, Matrix4x4f& dst);                                                  \
    /* out = a * b; every input is read before out is written, so out may alias a or b. */                            \
    void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);                              \
    /* out[i] = a[i] * b[i]. */                                                                                        \
    void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);                \
    /* out[i] = base * a[i] * b[i]; each a[i] is read before out[i] is written (out may be a). */                     \
    void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,                \
                                     Matrix4x4f* out, int count);                                                      \
    void SkinVertices1BoneNEONPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                  \
                                  const void* influences, void* dst);                                                  \
    void SkinVertices1BoneNEONPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,            \
                                        const void* influences, void* dst);                                            \
    void SkinVertices1BoneNEONPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,     \
                                               const void* influences, void* dst);                                     \
    void SkinVertices2BonesNEONPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                 \
                                   const void* influences, void* dst);                                                 \
    void SkinVertices2BonesNEONPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,           \
                                         const void* influences, void* dst);                                           \
    void SkinVertices2BonesNEONPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,    \
                                                const void* influences, void* dst);                                    \
    void SkinVertices4BonesNEONPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                 \
                                   const void* influences, void* dst);                                                 \
    void SkinVertices4BonesNEONPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,           \
                                         const void* influences, void* dst);                                           \
    void SkinVertices4BonesNEONPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,    \
                                                const void* influences, void* dst);                                    \
    /* Vertex-stream transforms (the 18 TransformVertexStreamNEON kernels), reached only through this */               \
    /* table, indexed by group * 6 + copied word count. */                                                             \
    extern const TransformVertexStreamFunc kTransformVertexStreamTable[18];                                            \
    /* Dynamic quads: per vertex the transformed position, the colour word and the two uv floats. */                   \
    void TransformVerticesStridedNEON(const void* srcBegin, const void* srcEnd, const void* uvSrc, const Matrix4x4f& m, \
                                      void* dst, int stride, uint32_t color);

namespace VectorKernelsScalar
{
QUARN_DECLARE_VECTOR_KERNELS
}

#if defined(__SSE2__)
#define QUARN_HAS_SSE2_KERNELS 1
namespace VectorKernelsSSE2
{
QUARN_DECLARE_VECTOR_KERNELS
}
namespace VectorKernels = VectorKernelsSSE2;
#else
#define QUARN_HAS_SSE2_KERNELS 0
namespace VectorKernels = VectorKernelsScalar;
#endif

#undef QUARN_DECLARE_VECTOR_KERNELS

using VectorKernels::CopyMatrix4x4;
using VectorKernels::kTransformVertexStreamTable;
using VectorKernels::MultiplyMatrices4x4;
using VectorKernels::MultiplyMatrixArray4x4;
using VectorKernels::MultiplyMatrixArrayWithBase;
using VectorKernels::SkinVertices1BoneNEONPos;
using VectorKernels::SkinVertices1BoneNEONPosNormal;
using VectorKernels::SkinVertices1BoneNEONPosNormalTangent;
using VectorKernels::SkinVertices2BonesNEONPos;
using VectorKernels::SkinVertices2BonesNEONPosNormal;
using VectorKernels::SkinVertices2BonesNEONPosNormalTangent;
using VectorKernels::SkinVertices4BonesNEONPos;
using VectorKernels::SkinVertices4BonesNEONPosNormal;
using VectorKernels::SkinVertices4BonesNEONPosNormalTangent;
using VectorKernels::TransformVerticesStridedNEON;
using VectorKernels::TransposeMatrix4x4;

// Kernel choice of the vertex-stream path: the transform for a stream with these channels,
// or null when the stream needs the general path (tangents without normals, or copied
// channels that are not consecutive in the stream: colour with uv1 but without uv0).
inline TransformVertexStreamFunc GetTransformVertexStreamFunc(bool normal, bool colour, bool uv0, bool uv1, bool tangent)
{
    if (tangent && !normal)
        return nullptr;
    if (colour && uv1 && !uv0)
        return nullptr;
    const int group = tangent ? 2 : normal ? 1 : 0;
    const int copyWords = (colour ? 1 : 0) + (uv0 ? 2 : 0) + (uv1 ? 2 : 0);
    return kTransformVertexStreamTable[group * 6 + copyWords];
}

// Kernel choice of the skinning path: by bones per vertex (1, 2 or 4) and the vertex layout
// (position; position and normal; position, normal and tangent). Null for other bone counts
// or tangents without normals.
inline SkinVerticesFunc GetSkinVerticesFunc(int bonesPerVertex, bool normal, bool tangent)
{
    if (tangent && !normal)
        return nullptr;
    const int layout = tangent ? 2 : normal ? 1 : 0;
    static constexpr SkinVerticesFunc kKernels[3][3] = {
        {SkinVertices1BoneNEONPos, SkinVertices1BoneNEONPosNormal, SkinVertices1BoneNEONPosNormalTangent},
        {SkinVertices2BonesNEONPos, SkinVertices2BonesNEONPosNormal, SkinVertices2BonesNEONPosNormalTangent},
        {SkinVertices4BonesNEONPos, SkinVertices4BonesNEONPosNormal, SkinVertices4BonesNEONPosNormalTangent},
    };
    switch (bonesPerVertex)
    {
    case 1: return kKernels[0][layout];
    case 2: return kKernels[1][layout];
    case 4: return kKernels[2][layout];
    default: return nullptr;
    }
}
