// One mesh from several: every valid source's vertices one after the other (optionally moved by
// its instance matrix), the union of their channels with defaults where a source lacks one, the
// skinning data when the sources are skinned, and each instance's submesh triangles merged into
// one submesh or one submesh per instance. Indices are 16-bit, so a result of more than 65,535
// vertices is refused whole. Main thread.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
};

// Validates (messages name the mesh; errors leave the destination unchanged), then writes the
// vertices and indices, recalculates the bounds and refreshes the vertex layout.
void CombineMeshes(const std::vector<CombineInstance>& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices);

// The instance's submesh triangles with `vertexOffset` added, reversed for a mirroring matrix;
// advances the offset by the mesh's vertex count. Nothing for an invalid submesh index.
size_t AppendInstanceTriangles(const CombineInstance& instance, uint32_t& vertexOffset, std::vector<uint16_t>& out);
