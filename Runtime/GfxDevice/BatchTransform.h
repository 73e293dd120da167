// The vertex side of dynamic batching: the transform of one mesh's vertices into the device's
// batch buffer, with a fixed kernel per channel set where the source is one interleaved
// stream, else the generic per-channel routine. The device's dynamic batching calls it; it
// reads only what its sources point at and writes GetBatchVertexSize(channels) bytes a vertex.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

// One channel's source: its first element and its stride; a null pointer for an absent channel.
struct BatchVertexSource
{
    const void* pointer = nullptr;
    int stride = 0;
};

// Writes, per vertex, the present channels in this order: position (3 floats), normal (3),
// colour (4 bytes), uv0 (2 floats), uv1 (2), tangent (4). `severalStreams`: a requested channel
// lives outside stream 0 (the fixed kernels read one interleaved stream).
void TransformBatchVertices(const BatchVertexSource& position, const BatchVertexSource& normal, const BatchVertexSource& colour,
                            const BatchVertexSource& uv0, const BatchVertexSource& uv1, const BatchVertexSource& tangent, void* destination,
                            const Matrix4x4f& matrix, int vertexCount, bool severalStreams);
// The generic routine alone (also what the fixed kernels are measured against).
void TransformBatchVerticesGeneric(const BatchVertexSource& position, const BatchVertexSource& normal, const BatchVertexSource& colour,
                                   const BatchVertexSource& uv0, const BatchVertexSource& uv1, const BatchVertexSource& tangent,
                                   void* destination, const Matrix4x4f& matrix, int vertexCount);
// Bytes per batched vertex for the present channels.
int GetBatchVertexSize(uint32_t channelMask);
