// Where a new particle is born and which way it starts: a point and a direction in the
// emitter's space drawn from one of ten shapes (spheres, hemispheres, cones, a box, a mesh),
// optionally a random direction instead, then scaled and turned by the emitter. The mesh
// shape reads copies of the mesh made on the main thread when the mesh is resolved or
// changes, so that emission inside the update job never touches the mesh object.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ShapeMeshVertex
{
    Vector3f position;
    Vector3f normal;                        // (0, 0, 0) without a normal channel
    ColorRGBA32 color{255, 255, 255, 255}; // white without a colour channel
};

struct ShapeMeshTriangle
{
    float area = 0.0f;
    uint16_t indices[3] = {0, 0, 0};
};

void SampleMeshVertex(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const ShapeMeshVertex* vertices, size_t vertexCount,
                      Rand& random);
// Area-weighted triangle (largest first in the cache), then a uniform point of it, moved onto
// one of its edges in edge mode.
void SampleMeshSurface(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const ShapeMeshVertex* vertices,
                       const ShapeMeshTriangle* triangles, size_t triangleCount, float totalArea, Rand& random, bool edgeMode);

class ShapeModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
    };
    enum Placement
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    ShapeModule();
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    // Places and aims the particles [from, count); called only when enabled.
    void Start(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
               const Matrix4x4f& emitterMatrix, size_t from);
    // The box in the emitter's space holding every start point and its straight travel of
    // `shortestTravel` to `longestTravel`.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, float shortestTravel, float longestTravel) const;
    void CheckConsistency();
    // Resolves the mesh, joins its user list, builds the caches and reseeds.
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemInitialState& initialState);
    void ResetSeed(const ParticleSystemInitialState& initialState);
    void BuildMeshCache();
    void ClearMesh() { mesh = nullptr; }

    const dynamic_array<ShapeMeshVertex>& GetVertexCache() const { return vertexCache; }
    const dynamic_array<ShapeMeshTriangle>& GetTriangleCache() const { return triangleCache; }
    float GetTotalArea() const { return totalArea; }
    Mesh* GetMesh() const { return mesh; }
    const Rand& GetRandom() const { return random; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int32_t placementMode = kVertex;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;

private:
    // Moves particle i by the emitter-scaled, emitter-turned offset p and aims it along d.
    void Place(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t i, Vector3f p,
               Vector3f d, bool withRandomDirection);

    Mesh* mesh = nullptr;
    dynamic_array<ShapeMeshVertex> vertexCache{kMemDynamicArray};
    dynamic_array<ShapeMeshTriangle> triangleCache{kMemDynamicArray};
    float totalArea = 0.0f;
    MeshObjectUserNode meshUserNode;
    ParticleSystem* system = nullptr;
    Rand random;
};
