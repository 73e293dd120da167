// Small builders for mesh tests.
#pragma once

#include "Runtime/Filters/Mesh/Mesh.h"

#include <memory>
#include <vector>

namespace meshtest
{
struct MeshDeleter
{
    void operator()(Mesh* mesh) const { DestroySingleObject(mesh); }
};
using MeshPtr = std::unique_ptr<Mesh, MeshDeleter>;

inline MeshPtr NewMesh(const char* name = "Test")
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetName(name);
    return MeshPtr(mesh);
}

// A quad of four vertices in the xy plane, two triangles.
inline MeshPtr NewQuad(const char* name = "Quad")
{
    MeshPtr mesh = NewMesh(name);
    const Vector3f positions[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(positions, 4);
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
    return mesh;
}
} // namespace meshtest
