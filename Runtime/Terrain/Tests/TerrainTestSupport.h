// What the terrain tests share: the object model with the terrain and physics classes, terrain
// data objects built from a height function (with the per-node errors and height ranges a
// content tool would store), and a log recorder.
#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"

class Camera;
class Material;
class Mesh;
class Shader;

#include <functional>
#include <string>
#include <vector>

namespace terraintest
{
void RegisterClasses();

// A terrain data object of (16 x 2^levels + 1)^2 samples of `height(x, z)` (stored samples),
// with per-node errors (the largest height step inside the node, in world units) and min-max.
TerrainData* NewTerrainData(int levels, const Vector3f& scale, const std::function<int16_t(int, int)>& height);
// Fills the node arrays of an existing heightmap's samples.
void ComputeNodeData(const Heightmap& heightmap, int width, int levels, const dynamic_array<int16_t>& heights, dynamic_array<float>& errors,
                     dynamic_array<float>& minMax);

// A terrain of 64 x 64 units with one usable tree prototype (a 2 x 10 x 2 quad mesh standing on
// its origin, one material) and trees at the given normalized (x, z), of the given prototype;
// and a camera at (0, 5, 0).
struct Forest
{
    TerrainData* data;
    Quarn::GameObject* prefab;
    Mesh* mesh;
    Shader* shader;
    Material* material;
    Quarn::GameObject* eye;

    explicit Forest(const std::vector<Vector2f>& places, int prototypeIndex = 0);
    ~Forest();
    Forest(const Forest&) = delete;
    Forest& operator=(const Forest&) = delete;
    Camera& GetCamera();
};

struct LogRecorder
{
    LogRecorder();
    ~LogRecorder();
    static std::vector<std::string>& Errors();
    static std::vector<std::string>& Warnings();
    bool Has(const std::string& text) const;
};
} // namespace terraintest
