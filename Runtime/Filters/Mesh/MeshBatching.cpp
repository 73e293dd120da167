/*
 * Decides whether a mesh may be batched dynamically, from its stored form and the vertex count and
 * channels the caller names.
 */
#include "Runtime/Filters/Mesh/MeshBatching.h"

#include "Runtime/Filters/Mesh/Mesh.h"

bool Mesh::CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (mesh.m_StreamCompression != 0 || mesh.m_IndexBuffer.empty())
        return false;
    // 300 vertices with three channels make 900 and pass; with four they make 1200 and fail.
    return vertexCount <= kDynamicBatchingMaxVertices &&
           uint64_t(vertexCount) * uint64_t(__builtin_popcount(channelMask)) <= kDynamicBatchingMaxVertexChannels;
}
