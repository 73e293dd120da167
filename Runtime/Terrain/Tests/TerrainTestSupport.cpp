/*
 * Builds the objects the terrain tests run on and catches what is logged meanwhile. NewTerrainData
 * samples a height function and has ComputeNodeData fill the per-node errors and height ranges.
 * Forest adds a tree prototype, its instances and a camera to such terrain data, and destroys them
 * all when it goes. LogRecorder sorts messages into two static lists, which outlive a recorder and
 * are emptied when the next one is made.
 */
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/TerrainCollider.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>

namespace terraintest
{
void RegisterClasses()
{
    particletest::RegisterClasses();
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_BoxCollider();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterClassCallbacks_PhysicMaterial();
    RegisterClassCallbacks_TerrainCollider();
    RegisterTerrainModuleClasses();
}

// Level 0 has 1 << levels nodes a side, the top level just one. The heightmap must already be set
// up with its levels, as it is asked for the node count and indices. A coarser node's error is
// half its height range in world units plus 0.01 a level: a range of 16383 samples at level 1 with
// height scale 10 gives 0.5 x 10 x 0.5 + 0.01 = 2.51.
void ComputeNodeData(const Heightmap& heightmap, int width, int levels, const dynamic_array<int16_t>& heights, dynamic_array<float>& errors,
                     dynamic_array<float>& minMax)
{
    const int count = heightmap.GetNodeCount();
    errors.resize_initialized(size_t(count), 0.0f);
    minMax.resize_initialized(size_t(count) * 2, 0.0f);
    for (int level = 0; level <= levels; ++level)
    {
        const int side = 1 << (levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                int lo = 32767, hi = -32768;
                // Both ends are included, so neighbouring nodes share their edge samples: x = 1 at
                // level 1 reads rows 32 to 64. x selects the row of the array and y the column,
                // the layout NewTerrainData writes.
                for (int i = (x << level) * 16; i <= ((x + 1) << level) * 16; ++i)
                    for (int j = (y << level) * 16; j <= ((y + 1) << level) * 16; ++j)
                    {
                        const int h = heights[size_t(i) * size_t(width) + size_t(j)];
                        lo = std::min(lo, h);
                        hi = std::max(hi, h);
                    }
                const int index = heightmap.GetNodeIndex(x, y, level);
                // Low and high sit side by side, scaled so that a sample of 32766 becomes 1.
                minMax[size_t(index) * 2] = float(lo) / 32766.0f;
                minMax[size_t(index) * 2 + 1] = float(hi) / 32766.0f;
                // Finest nodes have no error; coarser ones err by the height range they skip.
                errors[size_t(index)] = level == 0 ? 0.0f : float(hi - lo) / 32766.0f * heightmap.GetScale().y * 0.5f + 0.01f * float(level);
            }
    }
}

TerrainData* NewTerrainData(int levels, const Vector3f& scale, const std::function<int16_t(int, int)>& height)
{
    auto* data = static_cast<TerrainData*>(Object::CreateByClassID(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->Reset();
    // 16 cells to a finest node plus the closing sample: 2 levels give 16 x 4 + 1 = 65.
    const int width = 16 * (1 << levels) + 1;
    dynamic_array<int16_t> heights(kMemTerrain);
    heights.resize_initialized(size_t(width) * size_t(width), 0);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < width; ++z)
            heights[size_t(x) * size_t(width) + size_t(z)] = height(x, z);
    dynamic_array<float> errors(kMemTerrain), minMax(kMemTerrain);
    Heightmap& map = data->GetHeightmap();
    // The node arrays are still empty here. This call gives the map the size and levels
    // ComputeNodeData relies on; the second call stores the filled arrays.
    map.SetData(width, width, levels, scale, heights, errors, minMax);
    ComputeNodeData(map, width, levels, heights, errors, minMax);
    map.SetData(width, width, levels, scale, heights, errors, minMax);
    return data;
}

namespace
{
// A free function has no recorder to write to, so it goes through the static accessors. Log types
// other than error and warning are dropped.
void Record(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        LogRecorder::Errors().push_back(message);
    else if (type == kLogTypeWarning)
        LogRecorder::Warnings().push_back(message);
}
} // namespace

// Use one recorder at a time: a second empties the lists of the first, and the first to be
// destroyed removes the handler for both.
LogRecorder::LogRecorder()
{
    Errors().clear();
    Warnings().clear();
    SetLogEntryHandler(&Record, false);
}
LogRecorder::~LogRecorder() { SetLogEntryHandler(nullptr, false); }
std::vector<std::string>& LogRecorder::Errors()
{
    static std::vector<std::string> e;
    return e;
}
std::vector<std::string>& LogRecorder::Warnings()
{
    static std::vector<std::string> w;
    return w;
}
bool LogRecorder::Has(const std::string& text) const
{
    for (const std::string& e : Errors())
        if (e.find(text) != std::string::npos)
            return true;
    for (const std::string& w : Warnings())
        if (w.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace terraintest

namespace terraintest
{
Forest::Forest(const std::vector<Vector2f>& places, int prototypeIndex)
{
    data = NewTerrainData(2, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    prefab = CreateGameObjectWithComponents("Fir", {"Transform", "MeshFilter", "MeshRenderer"});
    mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    eye = CreateGameObjectWithComponents("Eye", {"Transform", "Camera"});
    mesh->Reset();
    // The quad leans from y = 0 at z = -1 to y = 10 at z = 1, so four vertices are enough for
    // bounds with a real extent on all three axes.
    const Vector3f corners[4] = {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 10, 1), Vector3f(-1, 10, 1)};
    mesh->SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
    mesh->RecalculateBounds();
    material = Material::CreateMaterial(*shader, 0);
    prefab->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    prefab->QueryComponent<MeshRenderer>()->SetMaterialCount(1);
    prefab->QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Material>(material), 0);
    TreePrototype prototype;
    prototype.prefab = PPtr<Quarn::GameObject>(prefab);
    data->GetTreeDatabase().GetPrototypes().push_back(prototype);
    for (const Vector2f& p : places)
    {
        TreeInstance tree;
        tree.position = Vector3f(p.x, 0, p.y);
        tree.widthScale = tree.heightScale = 1;
        tree.color.color = tree.lightmapColor.color = ColorRGBA32(255, 255, 255, 255);
        // Not checked against the prototype list, so a test can plant trees of a prototype that
        // does not exist.
        tree.index = prototypeIndex;
        data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    // Runs once the prototype and the instances are in place, so that the derived data covers
    // them.
    data->GetTreeDatabase().RebuildPrototypeData();
    eye->QueryTransform()->SetPosition(Vector3f(0, 5, 0));
}

Forest::~Forest()
{
    // Users go before what they use: the prefab refers to the mesh and material, and the material
    // to the shader.
    DestroyGameObjectHierarchy(*eye);
    DestroyGameObjectHierarchy(*prefab);
    DestroySingleObject(data);
    DestroySingleObject(material);
    DestroySingleObject(mesh);
    DestroySingleObject(shader);
}

Camera& Forest::GetCamera() { return *eye->QueryComponent<Camera>(); }
} // namespace terraintest
