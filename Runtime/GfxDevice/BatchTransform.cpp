/*
 * Packs mesh vertices into one tightly interleaved stream, putting positions, normals and tangents
 * through a matrix and copying colours and UVs unchanged. TransformBatchVertices is the entry
 * point: it looks up a fixed kernel for the channels present and falls back to the per-channel
 * loop when the source layout rules a kernel out or the lookup returns null. GetBatchVertexSize
 * must agree with the bytes that loop writes per vertex, since the destination carries no size of
 * its own.
 */
#include "Runtime/GfxDevice/BatchTransform.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/VectorKernels.h"

#include <cstddef>
#include <cstring>

int GetBatchVertexSize(uint32_t mask)
{
    // Indexed by channel bit, in output order. A mask of 0b1101 (position, colour, uv0) gives 12 +
    // 4 + 8 = 24 bytes.
    static const int kSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    int size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (mask & (1u << c))
            size += kSizes[c];
    return size;
}

void TransformBatchVerticesGeneric(const BatchVertexSource& position, const BatchVertexSource& normal, const BatchVertexSource& colour,
                                   const BatchVertexSource& uv0, const BatchVertexSource& uv1, const BatchVertexSource& tangent,
                                   void* destination, const Matrix4x4f& matrix, int vertexCount)
{
    // The X axis length stands for the scale of the whole matrix, so unit normals and tangents
    // stay unit length under uniform scale: at scale 2 the factor is 0.5. A near-zero axis uses 1
    // to avoid dividing by zero.
    const float columnLength = Magnitude(matrix.GetAxisX());
    const float scale = columnLength > 1e-6f ? 1.0f / columnLength : 1.0f;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // The index is widened before multiplying so that large offsets do not overflow int. Elements
    // are read with memcpy because a stride need not keep floats aligned.
    auto at = [](const BatchVertexSource& s, int v) { return static_cast<const uint8_t*>(s.pointer) + ptrdiff_t(v) * s.stride; };
    for (int v = 0; v < vertexCount; ++v)
    {
        if (position.pointer)
        {
            Vector3f p;
            std::memcpy(&p, at(position, v), 12);
            const Vector3f r = matrix.MultiplyPoint3(p);
            std::memcpy(out, &r, 12);
            out += 12;
        }
        if (normal.pointer)
        {
            Vector3f n;
            std::memcpy(&n, at(normal, v), 12);
            const Vector3f r = matrix.MultiplyVector3(n) * scale;
            std::memcpy(out, &r, 12);
            out += 12;
        }
        if (colour.pointer)
        {
            std::memcpy(out, at(colour, v), 4);
            out += 4;
        }
        if (uv0.pointer)
        {
            std::memcpy(out, at(uv0, v), 8);
            out += 8;
        }
        if (uv1.pointer)
        {
            std::memcpy(out, at(uv1, v), 8);
            out += 8;
        }
        if (tangent.pointer)
        {
            float t[4];
            std::memcpy(t, at(tangent, v), 16);
            const Vector3f r = matrix.MultiplyVector3(Vector3f(t[0], t[1], t[2])) * scale;
            // The fourth tangent component bypasses the matrix and the scale, so its sign
            // survives.
            const float w[4] = {r.x, r.y, r.z, t[3]};
            std::memcpy(out, w, 16);
            out += 16;
        }
    }
}

void TransformBatchVertices(const BatchVertexSource& position, const BatchVertexSource& normal, const BatchVertexSource& colour,
                            const BatchVertexSource& uv0, const BatchVertexSource& uv1, const BatchVertexSource& tangent, void* destination,
                            const Matrix4x4f& matrix, int vertexCount, bool severalStreams)
{
    if (vertexCount <= 0)
        return;
    TransformVertexStreamFunc kernel = nullptr;
    if (!severalStreams && position.pointer && position.stride > 0)
        kernel = GetTransformVertexStreamFunc(normal.pointer != nullptr, colour.pointer != nullptr, uv0.pointer != nullptr,
                                              uv1.pointer != nullptr, tangent.pointer != nullptr);
    if (!kernel)
    {
        TransformBatchVerticesGeneric(position, normal, colour, uv0, uv1, tangent, destination, matrix, vertexCount);
        return;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(position.pointer);
    // The kernel takes one pointer for colour and UVs: the first one present in output order, or
    // null if there is none. The normal's address is not passed at all, just its presence when the
    // kernel is chosen.
    const void* copy = colour.pointer ? colour.pointer : uv0.pointer ? uv0.pointer : uv1.pointer;
    kernel(begin, begin + ptrdiff_t(vertexCount) * position.stride, copy, matrix, destination, position.stride, tangent.pointer);
}
