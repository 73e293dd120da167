// Detail objects and trees without a graphics device: patch meshes (counts, dither, rebuilds,
// normals, the vertex cap), the noise and colour helpers, the detail drawer's patch range, the
// tree drawer's clusters and distances with the billboard atlas unavailable.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Terrain/DetailPatchDrawer.h"
#include "Runtime/Terrain/TerrainNoise.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeBillboardAtlas.h"
#include "Runtime/Terrain/TreeDrawer.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace terraintest;

namespace
{
// A flat 17 x 17 terrain, 16 units a side, with a grid of detail patches of 2 x 2 samples;
// the layers go into patch 0.
struct DetailFixture
{
    // Level 0 makes 16 x 1 + 1 = 17 samples a side. This initializer runs before the constructor
    // body, which already needs the terrain's detail database.
    TerrainData* data = NewTerrainData(0, Vector3f(1, 10, 1), [](int, int) { return int16_t(0); });
    Texture2D* texture = nullptr;
    explicit DetailFixture(int patches = 1)
    {
        texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        DetailDatabase& details = data->GetDetailDatabase();
        // The grid and the patch list are set separately and have to agree: a grid of n a side
        // needs n x n entries. One patch a side spans all 16 units, four a side span 4 units each.
        details.SetPatchGrid(patches, 2);
        for (int i = 0; i < patches * patches; ++i)
            details.GetPatches().push_back(DetailPatch());
    }
    ~DetailFixture()
    {
        DestroySingleObject(data);
        DestroySingleObject(texture);
    }
    DetailDatabase& Details() { return data->GetDetailDatabase(); }
    // A texture prototype of the render mode; its mesh data made as the rebuild makes it.
    void AddQuadLayer(int mode, const std::vector<uint8_t>& counts)
    {
        DetailPrototype p;
        p.prototypeTexture = PPtr<Texture2D>(texture);
        p.renderMode = mode;
        Details().GetPrototypes().push_back(p);
        std::vector<Texture2D*> textures;
        // Has to follow the push_back, since it works on the prototypes in the list. The textures
        // it collects are not needed here.
        Details().BuildPrototypeMeshes(textures);
        AddLayerCounts(counts);
    }
    // The layer belongs to the prototype added last, so one must be in the list already: with
    // none, size() - 1 would become 255 as a byte. Counts are appended behind those of earlier
    // layers, four to a layer for the 2 x 2 samples.
    void AddLayerCounts(const std::vector<uint8_t>& counts)
    {
        DetailPatch& patch = Details().GetPatches()[0];
        patch.layerIndices.push_back(uint8_t(Details().GetPrototypes().size() - 1));
        for (uint8_t n : counts)
            patch.numberOfObjects.push_back(n);
    }
    // Builds patch (0, 0), the one that holds the layers. The test owns the mesh and destroys it;
    // the result is null when the patch has nothing to place in this mode.
    Mesh* Build(int mode, float density) { return Details().BuildPatchMesh(0, 0, data->GetHeightmap().GetSize(), mode, density); }
};

// The vector gets its full size first, because CopyVertices writes through a bare pointer.
std::vector<Vector3f> Positions(Mesh& mesh)
{
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.CopyVertices(out.data());
    return out;
}
} // namespace

// One object of a texture prototype is a quad: 4 vertices and 6 indices. At density 0 the scaled
// count is 0 plus a dither below 1, which still makes no object, and then there is no mesh at all
// rather than an empty one.
TEST(DetailMeshes, ASampleOfOneHoldsOneObjectAtDensityOneAndNoneAtDensityZero)
{
    DetailFixture f;
    f.AddQuadLayer(kDetailMeshWaving, {1, 0, 0, 0});
    int vertices = 0, indices = 0;
    f.Details().CountPatchGeometry(f.Details().GetPatches()[0], kDetailMeshWaving, 1.0f, vertices, indices);
    EXPECT_EQ(vertices, 4);
    EXPECT_EQ(indices, 6);
    f.Details().CountPatchGeometry(f.Details().GetPatches()[0], kDetailMeshWaving, 0.0f, vertices, indices);
    EXPECT_EQ(vertices, 0) << "the dither adds less than 1";
    EXPECT_EQ(f.Build(kDetailMeshWaving, 0.0f), nullptr);
    EXPECT_EQ(f.Build(kDetailBillboard, 1.0f), nullptr) << "a patch whose layers all use other modes has no mesh for this one";
    Mesh* mesh = f.Build(kDetailMeshWaving, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    DestroySingleObject(mesh);
}

// Placement and colour vary from object to object but must be repeatable, or the plants would jump
// each time a patch is rebuilt. Positions are therefore compared exactly, without a tolerance.
TEST(DetailMeshes, BuildingAPatchTwiceGivesTheSameMesh)
{
    DetailFixture f;
    f.AddQuadLayer(kDetailMeshWaving, {3, 2, 0, 1});
    Mesh* first = f.Build(kDetailMeshWaving, 1.0f);
    Mesh* second = f.Build(kDetailMeshWaving, 1.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // 3 + 2 + 0 + 1 = 6 objects of 4 vertices each.
    EXPECT_EQ(first->GetVertexCount(), 24u);
    const std::vector<Vector3f> a = Positions(*first), b = Positions(*second);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(Magnitude(a[i] - b[i]), 0.0f) << i;
    std::vector<ColorRGBA32> ca(a.size()), cb(b.size());
    first->GetColors32(ca.data());
    second->GetColors32(cb.data());
    // Comparing the packed value covers all four channels at once.
    for (size_t i = 0; i < ca.size(); ++i)
        EXPECT_EQ(ca[i].GetUInt32(), cb[i].GetUInt32()) << i;
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST(DetailMeshes, LitQuadsFaceUpAndBillboardMeshesBeyondFourCornersStandOnTheGroundPoint)
{
    {
        // A texture quad has no normals of its own: in lit mode it faces up, turned about y.
        DetailFixture f;
        f.AddQuadLayer(kDetailMeshLit, {2, 0, 0, 0});
        Mesh* mesh = f.Build(kDetailMeshLit, 1.0f);
        ASSERT_NE(mesh, nullptr);
        const StrideIterator<Vector3f> normals = mesh->GetVertexData().GetNormalCursor();
        // A turn about y leaves (0, 1, 0) as it is, so y stays 1 whatever angle an object gets;
        // the tolerance is for rounding.
        for (int i = 0; i < int(mesh->GetVertexCount()); ++i)
            EXPECT_NEAR(normals[i].y, 1.0f, 1e-5f) << i;
        DestroySingleObject(mesh);
    }
    {
        // A billboard prototype of six vertices: the two beyond the corners get no offset.
        DetailFixture f;
        // The mesh data is filled in by hand, so only AddLayerCounts is called and not
        // AddQuadLayer, which would make a quad from a texture.
        DetailPrototype p;
        p.renderMode = kDetailBillboard;
        for (int i = 0; i < 6; ++i)
        {
            p.vertices.push_back(Vector3f(float(i), 0, 0));
            p.uvs.push_back(Vector2f(0, 0));
            p.colors.push_back(ColorRGBA32(255, 255, 255, 255));
        }
        for (uint16_t i = 0; i < 6; ++i)
            p.triangles.push_back(i);
        f.Details().GetPrototypes().push_back(p);
        f.AddLayerCounts({1, 0, 0, 0});
        Mesh* mesh = f.Build(kDetailBillboard, 1.0f);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetVertexCount(), 6u);
        // For billboards the tangent's x and y carry the corner's offset from the ground point:
        // corner 0 lies to the left and corner 2 above. Vertices 4 and 5 are no corners, so theirs
        // must be zero.
        const StrideIterator<Vector4f> tangents = mesh->GetVertexData().GetTangentCursor();
        // Stops the test before a missing tangent channel is read through a null cursor.
        ASSERT_NE(tangents.pointer, nullptr);
        EXPECT_LT(tangents[0].x, 0.0f);
        EXPECT_GT(tangents[2].y, 0.0f);
        for (int i = 4; i < 6; ++i)
        {
            EXPECT_EQ(tangents[i].x, 0.0f);
            EXPECT_EQ(tangents[i].y, 0.0f);
        }
        DestroySingleObject(mesh);
    }
}

// Counting caps each layer as a whole, generation each cell with what it has written: near the
// 50,000-vertex cap a first layer may place less than counted and a second more. What is placed
// never exceeds what was counted (a cell stops when the room ends).
TEST(DetailMeshes, GenerationNeverPlacesMoreThanWasCounted)
{
    DetailFixture f;
    // Vertices and indices are all the same value, since only their numbers matter here. The
    // prototype goes in before AddLayerCounts, which takes the last one in the list.
    auto addMeshLayer = [&f](size_t vertices, size_t indices, const std::vector<uint8_t>& counts) {
        DetailPrototype p;
        p.renderMode = kDetailMeshWaving;
        p.vertices.resize_initialized(vertices, Vector3f(0, 0, 0));
        p.uvs.resize_initialized(vertices, Vector2f(0, 0));
        p.colors.resize_initialized(vertices, ColorRGBA32(255, 255, 255, 255));
        p.triangles.resize_initialized(indices, 0);
        f.Details().GetPrototypes().push_back(p);
        f.AddLayerCounts(counts);
    };
    // At density 0.5 each sample wants 15 objects, 60 in all, or 60,000 vertices; the cap leaves
    // room for 50. The second layer is light in vertices but heavy in indices: if it slipped in
    // behind 49 objects of the first, there would be 49 x 3 + 30 = 177 indices against the 150
    // counted.
    addMeshLayer(1000, 3, {30, 30, 30, 30});
    addMeshLayer(3, 30, {2, 0, 0, 0});
    int vertices = 0, indices = 0;
    f.Details().CountPatchGeometry(f.Details().GetPatches()[0], kDetailMeshWaving, 0.5f, vertices, indices);
    EXPECT_EQ(vertices, DetailDatabase::kMaxPatchVertices);
    // 50 objects of 3 indices each.
    EXPECT_EQ(indices, 150) << "the second layer found no room when counted";
    Mesh* mesh = f.Build(kDetailMeshWaving, 0.5f);
    ASSERT_NE(mesh, nullptr);
    // An upper bound and not an equality, as generation may stop earlier than the count did. Going
    // above it would overrun the room that was counted.
    EXPECT_LE(int(mesh->GetVertexCount()), vertices);
    EXPECT_LE(int(mesh->GetTotalIndexCount()), indices);
    DestroySingleObject(mesh);
}

TEST(DetailMeshes, ColoursMultiplyAsBytesAndTheNoiseIsZeroAtWholeNumbersAndEvenInBothAxes)
{
    const ColorRGBA32 source[1] = {ColorRGBA32(255, 128, 10, 0)};
    ColorRGBA32 out[3];
    // The one product is expected at out[2]. Green is 128 x 127 / 255 = 63.75, so 64 shows that
    // the result is rounded and not cut off.
    MultiplyColors32(source, out, ColorRGBA32(255, 127, 0, 128), 2, 1);
    EXPECT_EQ(out[2].r, 255);
    EXPECT_EQ(out[2].g, 64);
    EXPECT_EQ(out[2].b, 0);
    EXPECT_EQ(out[2].a, 0);
    // Gradient noise vanishes on its lattice points, here (0, 5), (3, 5) and (17, 5).
    for (float x : {0.0f, 3.0f, 17.0f})
        EXPECT_EQ(PerlinNoise2D(x, 5.0f), 0.0f);
    float largest = 0;
    // The steps of 0.173 and 0.291 land at changing places within the noise cells. Both
    // coordinates are negated together; one axis alone is not tested.
    for (int i = 0; i < 400; ++i)
    {
        const float x = float(i) * 0.173f, y = float(i) * 0.291f;
        EXPECT_EQ(PerlinNoise2D(x, y), PerlinNoise2D(-x, -y));
        largest = std::max(largest, std::fabs(PerlinNoise2D(x, y)));
    }
    // Rules out noise that is zero everywhere, which would pass the checks above.
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 1.0f);
}

// The expected values are the nearest whole patch on both sides of zero. Casting relative + 0.5 to
// int would fail at -0.7: -0.2 becomes 0, where -1 is wanted.
TEST(DetailPatchDrawer, TheCentrePatchTruncatesTowardTheNegativeSide)
{
    const struct
    {
        float relative;
        int patch;
    } cases[] = {{-0.3f, 0}, {-0.7f, -1}, {0.4f, 0}, {0.6f, 1}, {-1.6f, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(DetailPatchDrawer::CenterPatch(c.relative, 1, 1.0f), c.patch) << c.relative;
}

TEST(DetailPatchDrawer, PatchesInRangeAreBuiltOnceAndForgottenWhenTheyLeaveIt)
{
    // Four patches a side, 4 units each; patch 0 holds objects.
    DetailFixture f(4);
    f.AddQuadLayer(kDetailMeshWaving, {2, 1, 1, 2});
    Quarn::GameObject* go = CreateGameObjectWithComponents("Eye", {"Transform", "Camera"});
    Camera& camera = *go->QueryComponent<Camera>();
    // 4 units in front of patch 0, which spans 0 to 4 in x and z, with the camera unturned and so
    // facing +z.
    go->QueryTransform()->SetPosition(Vector3f(2, 5, -4));
    {
        // The drawer lives in its own block, so it is gone before the patch grid is changed below
        // and before the terrain data is destroyed.
        DetailPatchDrawer drawer(f.data, Vector3f(0, 0, 0), -1);
        drawer.Render(camera, 4.0f, 0, 1.0f);
        // Patch 0 is the only one with objects, so it alone gets an entry.
        ASSERT_EQ(drawer.GetPatches(kDetailMeshWaving).size(), 1u);
        Mesh* built = drawer.GetPatches(kDetailMeshWaving).begin()->second.mesh;
        ASSERT_NE(built, nullptr);
        // Another density does not rebuild a mesh still in range.
        drawer.Render(camera, 4.0f, 0, 0.25f);
        // The same pointer shows that the mesh was kept. A density change therefore has no effect
        // on a patch until it has left the range and come back.
        EXPECT_EQ(drawer.GetPatches(kDetailMeshWaving).begin()->second.mesh, built);
        // Patch 0 out of the square around the camera (columns and rows 2 and 3): the entry
        // goes with its mesh.
        go->QueryTransform()->SetPosition(Vector3f(15, 5, 15));
        drawer.Render(camera, 4.0f, 0, 1.0f);
        EXPECT_TRUE(drawer.GetPatches(kDetailMeshWaving).empty());
        // One frame for each of the three Render calls, whether or not a patch was in range.
        EXPECT_EQ(drawer.GetFrame(), 3);
    }
    {
        // No patches: nothing is looked at.
        f.Details().SetPatchGrid(0, 2);
        DetailPatchDrawer drawer(f.data, Vector3f(0, 0, 0), -1);
        drawer.Render(camera, 40.0f, 0, 1.0f);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_TRUE(drawer.GetPatches(mode).empty());
        // The frame is counted even when the grid is empty.
        EXPECT_EQ(drawer.GetFrame(), 1);
    }
    DestroyGameObjectHierarchy(*go);
}

// The camera sits at (0, 5, 32) and a quarter turn about y makes it face +x. The trees stand on z
// = 0.5 x 64 = 32, straight ahead of it.
TEST(TreeDrawer, WithoutRenderTexturesTreesBeyondTheBillboardDistanceAreNotDrawn)
{
    // Trees at 10, 40 and 60 units from the camera, which looks along them.
    Forest forest({Vector2f(10.0f / 64, 0.5f), Vector2f(40.0f / 64, 0.5f), Vector2f(60.0f / 64, 0.5f)});
    forest.eye->QueryTransform()->SetPosition(Vector3f(0, 5, 32));
    forest.eye->QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    TreeDrawer drawer(&forest.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_NE(drawer.GetAtlas(), nullptr);
    EXPECT_FALSE(drawer.GetAtlas()->IsEnabled()) << "no device: no render textures";
    EXPECT_EQ(drawer.GetAtlas()->GetTexture(), nullptr);
    EXPECT_EQ(drawer.GetAtlas()->GetCamera(), nullptr);
    drawer.Render(forest.GetCamera(), {}, 50.0f, 200.0f, 30.0f, 0);
    // The tree distance passed in is 200, but with no pictures to show beyond 50 units it shrinks
    // to the billboard distance: 50 x 50 = 2500.
    EXPECT_EQ(drawer.GetTreeDistanceSquared(), 2500.0f) << "without an atlas trees end at the billboard distance";
    EXPECT_EQ(drawer.GetCrossFadeEndSquared(), 2500.0f);
    std::vector<int> meshes = drawer.GetMeshTrees();
    // Sorted because the order in which clusters hand out their trees is no part of what is
    // tested. The tree at 60 units is missing.
    std::sort(meshes.begin(), meshes.end());
    EXPECT_EQ(meshes, (std::vector<int>{0, 1}));
    EXPECT_TRUE(drawer.GetLeavesInUse().empty());
    dynamic_array<RendererNode> records(kMemTerrain);
    dynamic_array<AABB> bounds(kMemTerrain);
    drawer.CollectCullingBounds(records, bounds);
    // One record and one box for each mesh tree; the two arrays run in parallel.
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(bounds.size(), 2u);
    EXPECT_EQ(drawer.GetSquash(40.0f * 40.0f), 1.0f) << "no cross-fade without an atlas";

    // Out of the camera's view a cluster's trees all stay meshes (for shadows).
    forest.eye->QueryTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, -1.5707964f));
    drawer.Render(forest.GetCamera(), {}, 50.0f, 200.0f, 30.0f, 0);
    // Even the tree at 60 units is back, since the distance test is not applied to it here.
    EXPECT_EQ(drawer.GetMeshTrees().size(), 3u);
}

// Splitting by a plane can never part trees at one point, so the build has to stop there even
// above the leaf size, or it would not end.
TEST(TreeDrawer, TreesAtOneSpotStayInOneLeafAndTreesOfAMissingPrototypeGetNoRenderer)
{
    std::vector<Vector2f> spot(700, Vector2f(0.5f, 0.5f));
    Forest forest(spot);
    TreeDrawer drawer(&forest.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_NE(drawer.GetClusters(), nullptr);
    EXPECT_TRUE(drawer.GetClusters()->IsLeaf()) << "700 trees at one place cannot be split";
    EXPECT_EQ(drawer.GetClusters()->instances.size(), 700u);
    EXPECT_NE(drawer.GetInstanceRenderer(0, 0), nullptr);

    // The only prototype has index 0, so index 3 points past the list. The tree stays in the data
    // but gets no renderer, and rendering and collecting must cope with that.
    Forest stray({Vector2f(0.5f, 0.5f)}, 3);
    TreeDrawer none(&stray.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    EXPECT_EQ(none.GetInstanceRenderer(0, 0), nullptr) << "prototype 3 of 1";
    none.Render(stray.GetCamera(), {}, 50.0f, 200.0f, 5.0f, 0);
    dynamic_array<RendererNode> records(kMemTerrain);
    dynamic_array<AABB> bounds(kMemTerrain);
    none.CollectCullingBounds(records, bounds);
    EXPECT_TRUE(records.empty());
}

// The row runs along x with no extent in z, so the first plane has to face x.
TEST(TreeDrawer, ClustersSplitAlongTheirWiderAxisDownToTheLeafSize)
{
    std::vector<Vector2f> row;
    for (int i = 0; i < 1200; ++i)
        row.push_back(Vector2f((float(i) + 0.5f) / 1200.0f, 0.5f));
    Forest forest(row);
    TreeDrawer drawer(&forest.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    const TreeCluster* root = drawer.GetClusters();
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->planeNormal.x, 1.0f);
    // Inner clusters hold no trees themselves; these are all in the leaves.
    EXPECT_TRUE(root->instances.empty());
    size_t leaves = 0, trees = 0;
    std::vector<const TreeCluster*> stack = {root};
    while (!stack.empty())
    {
        const TreeCluster* c = stack.back();
        stack.pop_back();
        if (c->IsLeaf())
        {
            ++leaves;
            trees += c->instances.size();
            // An upper bound that holds here because the trees are spread out; trees at one spot
            // may exceed it.
            EXPECT_LE(c->instances.size(), size_t(TreeDrawer::kLeafSize));
            EXPECT_EQ(c->prototypes, (std::vector<int>{0}));
        }
        else
        {
            stack.push_back(c->children[0].get());
            stack.push_back(c->children[1].get());
        }
    }
    // The split must neither lose nor repeat trees. Halving 1200 twice gives four leaves of 300.
    EXPECT_EQ(trees, 1200u);
    EXPECT_EQ(leaves, 4u);
}
