/*
 * Checks how a mesh gets from a MeshFilter to a MeshRenderer and from there to the device. The
 * first tests cover the renderer's own state: the cached mesh, the copy made for non-uniform
 * scale, the bounds and what remains after a mesh is destroyed. The batching tests first look at
 * how SplitMeshRenderRuns cuts a list of items into runs, then send such lists through
 * RenderMultiple and compare pixels or the calls noted by a recording device. The last ones cover
 * game object bounds and loading a damaged scene file. Show builds the game object used nearly
 * throughout, and Shown destroys it when the test ends.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace meshtest;

namespace
{
// Owns the game object; the other pointers are its components and die with it. A test that
// destroys the object early must set go to null, or the destructor destroys it again. Declare the
// mesh before the Shown where you can: locals are destroyed in reverse order, so the renderer then
// goes before its mesh.
struct Shown
{
    Quarn::GameObject* go = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    Transform* transform = nullptr;
    ~Shown()
    {
        if (go)
            DestroyGameObjectHierarchy(*go);
    }
};

void Show(Shown& s, Mesh* mesh)
{
    s.go = CreateGameObjectWithComponents("Shown", {"Transform", "MeshFilter", "MeshRenderer"});
    s.filter = s.go->QueryComponent<MeshFilter>();
    s.renderer = s.go->QueryComponent<MeshRenderer>();
    s.transform = s.go->QueryComponent<Transform>();
    s.filter->SetSharedMesh(PPtr<Mesh>(mesh));
}

// Each pair is a topology and its indices, and its place in the list is the submesh number. Vertex
// i lies at (i, i % 5, 0), so vertex 7 is at (7, 2, 0) and the boxes of different submeshes can be
// worked out by hand.
MeshPtr NewMeshWithSubmeshes(uint32_t vertices, const std::vector<std::pair<int, std::vector<uint32_t>>>& submeshes)
{
    MeshPtr mesh = NewMesh("Batch");
    std::vector<Vector3f> p(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
        p[i] = Vector3f(float(i), float(i % 5), 0);
    mesh->SetVertices(p.data(), vertices);
    mesh->SetSubMeshCount(uint32_t(submeshes.size()));
    for (size_t s = 0; s < submeshes.size(); ++s)
        EXPECT_TRUE(mesh->SetIndices(submeshes[s].second.data(), uint32_t(submeshes[s].second.size()), uint32_t(s), submeshes[s].first));
    return mesh;
}
} // namespace

TEST(MeshRenderer, FilterHandsItsMeshToTheRenderer)
{
    MeshPtr quad = NewQuad();
    Shown s;
    Show(s, quad.get());
    EXPECT_EQ(s.renderer->GetCachedMesh(), quad.get());
    EXPECT_EQ(s.renderer->GetRenderMesh(), quad.get());
    // The link runs both ways: the mesh lists the renderer as a user, which is how a change to the
    // mesh can reach it.
    EXPECT_TRUE(quad->GetObjectUsers().First()->owner == s.renderer);

    // A renderer added after the filter draws the filter's mesh at once.
    Quarn::GameObject* go = CreateGameObjectWithComponents("Late", {"Transform", "MeshFilter"});
    go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quad.get()));
    auto* late = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer", nullptr));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->GetCachedMesh(), quad.get());
    DestroyGameObjectHierarchy(*go);
}

TEST(MeshRenderer, NonUniformScaleDrawsOneScaledCopy)
{
    MeshPtr quad = NewQuad();
    Shown s;
    Show(s, quad.get());
    // Uniform scale needs no copy, so the shared mesh itself is drawn.
    s.transform->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(s.renderer->GetRenderMesh(), quad.get());
    EXPECT_FALSE(s.renderer->HasScaledMesh());

    // Scale (2, 1, 1) is non-uniform and is applied to the vertices of a copy: vertex 2 goes from
    // (1, 1, 0) to (2, 1, 0). Asking again without a change returns the same copy.
    s.transform->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* copy = s.renderer->GetRenderMesh();
    ASSERT_NE(copy, quad.get());
    EXPECT_EQ(copy->GetVertexData().GetPositionCursor()[2], Vector3f(2, 1, 0));
    EXPECT_EQ(s.renderer->GetRenderMesh(), copy);

    s.transform->SetLocalScale(Vector3f(3, 1, 1));
    EXPECT_EQ(s.renderer->GetRenderMesh(), copy); // the same object, rebuilt
    EXPECT_EQ(copy->GetVertexData().GetPositionCursor()[2], Vector3f(3, 1, 0));

    // Editing the mesh rebuilds the copy although the scale is unchanged.
    const Vector3f moved[4] = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {1, 0, 0}};
    // Vertex 2 is now (1, 2, 0) in the source, and the scale (3, 1, 1) makes it (3, 2, 0) in the
    // copy.
    quad->SetVertices(moved, 4);
    EXPECT_EQ(s.renderer->GetRenderMesh()->GetVertexData().GetPositionCursor()[2], Vector3f(3, 2, 0));

    // Going back to a uniform scale drops the copy, so the renderer does not hold on to vertices
    // it no longer draws.
    s.transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(s.renderer->GetRenderMesh(), quad.get());
    EXPECT_FALSE(s.renderer->HasScaledMesh());
}

// The scene's bounds of a drawn mesh follow every edit that changes the mesh's bounds; a
// vertex edit that keeps them (the same number of vertices: bounds are recalculated only on
// request) queues no refresh.
TEST(MeshRenderer, TheScenesBoundsFollowTheMeshAndAVertexEditThatKeepsThemQueuesNoRefresh)
{
    // Another test may have left a scene in place. Only a scene created here is destroyed at the
    // end.
    const bool ownScene = !GetRendererScenePtr();
    if (ownScene)
        CreateRendererScene();
    MeshPtr quad = NewQuad();
    Shown s;
    Show(s, quad.get());
    // The renderer gets its scene node when the update list is processed; before the handle is
    // read it must differ from -1, which stands for no node.
    Renderer::ProcessUpdateList();
    const SceneHandle handle = s.renderer->GetSceneHandle();
    ASSERT_NE(handle, -1);
    RendererScene& scene = GetRendererScene();
    const Vector3f moved[4] = {{0, 0, 0}, {0, 3, 0}, {2, 3, 0}, {2, 0, 0}};
    const Vector3f six[6] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {5, 5, 0}, {6, 7, 0}};
    const uint32_t triangle[3] = {0, 4, 5};
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        bool refreshed;
    };
    // The cases run in order on one mesh and build on each other: the triangle 0, 4, 5 is valid
    // only because the case before it raised the vertex count to six.
    const Case cases[] = {
        {"the same number of vertices, moved", [&] { quad->SetVertices(moved, 4); }, false},
        {"their bounds recalculated", [&] { quad->RecalculateBounds(); }, true},
        {"bounds set", [&] { quad->SetBounds(AABB(Vector3f(9, 9, 0), Vector3f(1, 1, 1))); }, true},
        {"more vertices", [&] { quad->SetVertices(six, 6); }, true},
        {"new triangles", [&] { quad->SetIndices(triangle, 3, 0, kTopologyTriangles); }, true},
    };
    for (const Case& c : cases)
    {
        // Pending refreshes are flushed first, so a dirty flag seen after the edit can only come
        // from that edit.
        scene.UpdateDirtyRenderers();
        c.edit();
        EXPECT_EQ(scene.GetNode(handle).dirty != 0, c.refreshed) << c.name;
        // After the flush the scene's box must equal the mesh's box in each case. That includes
        // the first, where the vertices moved but the mesh kept its old bounds. The two compare
        // directly because the transform was never moved.
        scene.UpdateDirtyRenderers();
        EXPECT_EQ(scene.GetBounds()[handle], quad->GetBounds()) << c.name;
    }
    if (ownScene)
    {
        // The game object goes before the scene, so its renderer can still leave the scene it is
        // registered in. Clearing go keeps the destructor of Shown from destroying it a second
        // time.
        DestroyGameObjectHierarchy(*s.go);
        s.go = nullptr;
        DestroyRendererScene();
    }
}

TEST(MeshRenderer, StaticallyBatchedRenderersNeverGetAScaledCopy)
{
    MeshPtr quad = NewQuad();
    Shown s;
    Show(s, quad.get());
    s.renderer->SetMaterialCount(1);
    s.transform->SetLocalScale(Vector3f(2, 1, 1));
    ASSERT_NE(s.renderer->GetRenderMesh(), quad.get());
    // Storing a subset index is what makes the renderer statically batched. The scaled copy made
    // just above is dropped at once, and the later scale (4, 1, 1) does not bring one back. The
    // batch index is then the instance ID of the mesh.
    s.renderer->SetSubsetIndex(0, 0);
    EXPECT_FALSE(s.renderer->HasScaledMesh());
    s.transform->SetLocalScale(Vector3f(4, 1, 1));
    EXPECT_EQ(s.renderer->GetRenderMesh(), quad.get());
    EXPECT_EQ(s.renderer->GetStaticBatchIndex(), quad->GetInstanceID());
}

TEST(MeshRenderer, ADestroyedMeshIsForgotten)
{
    MeshPtr quad = NewQuad();
    Shown s;
    Show(s, quad.get());
    // release() gives up ownership, so the MeshPtr does not destroy the mesh again at the end of
    // the test.
    DestroySingleObject(quad.release());
    EXPECT_EQ(s.renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(s.renderer->GetRenderMesh(), nullptr);
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    s.renderer->Render(0, channels); // draws nothing, touches nothing
}

TEST(MeshRenderer, LocalBoundsFollowTheSubsetsClamped)
{
    MeshPtr mesh = NewMeshWithSubmeshes(10, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyTriangles, {7, 8, 9}}});
    Shown s;
    Show(s, mesh.get());
    s.renderer->SetMaterialCount(2);
    s.renderer->ComputeLocalBounds();
    // With no subset index stored, the whole mesh's box is used, whatever the number of materials.
    EXPECT_EQ(s.renderer->GetLocalAABB(), mesh->GetBounds());
    s.renderer->SetSubsetIndex(0, 0);
    s.renderer->SetSubsetIndex(1, 7); // stored beyond the submeshes: clamped to the last
    s.renderer->ComputeLocalBounds();
    // Adding only the maximum of submesh 1 is enough here. Submesh 0 spans (0, 0, 0) to (2, 2, 0)
    // and submesh 1 spans (7, 2, 0) to (9, 4, 0), so the second minimum cannot lower the first,
    // and the union is (0, 0, 0) to (9, 4, 0).
    MinMaxAABB both(mesh->GetSubMesh(0).localAABB);
    both.Encapsulate(mesh->GetSubMesh(1).localAABB.GetMax());
    EXPECT_EQ(s.renderer->GetLocalAABB(), AABB(both));
    // With one material only slot 0 counts, so the box shrinks to submesh 0 although an index was
    // stored for slot 1.
    s.renderer->SetMaterialCount(1);
    s.renderer->ComputeLocalBounds();
    EXPECT_EQ(s.renderer->GetLocalAABB(), mesh->GetSubMesh(0).localAABB);
    // With no submeshes there is nothing to clamp to, and the result is a default box.
    mesh->SetSubMeshCount(0);
    s.renderer->ComputeLocalBounds();
    EXPECT_EQ(s.renderer->GetLocalAABB(), AABB());
}

TEST(MeshRenderer, MeshPropertyReadFromAScriptIsTheFiltersOwnInstance)
{
    MeshPtr quad = NewQuad("Rock");
    Shown s;
    Show(s, quad.get());
    // The first call makes a copy with " Instance" added to the name and hands it to the renderer
    // as well. Later calls return that same copy, so a script that reads the property repeatedly
    // does not pile up meshes.
    Mesh* instance = s.filter->GetInstantiatedMesh();
    ASSERT_NE(instance, quad.get());
    EXPECT_STREQ(instance->GetName(), "Rock Instance");
    EXPECT_EQ(s.renderer->GetCachedMesh(), instance);
    EXPECT_EQ(s.filter->GetInstantiatedMesh(), instance);
    // No MeshPtr owns the instance, so the test destroys it, after first taking it off the filter.
    s.filter->SetSharedMesh(PPtr<Mesh>());
    DestroySingleObject(instance);
}

TEST(MeshRenderer, PrimitivesGetTheirMeshThroughTheHook)
{
    // Static so that the lambda below can reach it without a capture. It is reset by hand at the
    // end, because a static would otherwise keep the mesh alive until the program exits.
    static MeshPtr shared;
    shared = NewQuad("Quad.fbx");
    InstallMeshPrimitiveHooks();
    // The installed hooks are read, changed in one member and set again, which keeps the others
    // that InstallMeshPrimitiveHooks put there.
    PrimitiveHooks hooks = GetPrimitiveHooks();
    hooks.findBuiltinMesh = [](const char*) -> Object* { return shared.get(); };
    SetPrimitiveHooks(hooks);
    Quarn::GameObject* go = CreatePrimitive(kPrimitiveQuad);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->QueryComponent<MeshRenderer>()->GetCachedMesh(), shared.get());
    DestroyGameObjectHierarchy(*go);
    hooks.findBuiltinMesh = nullptr;
    SetPrimitiveHooks(hooks);
    shared.reset();
}

// The quad drawn through the renderer: exact pixels on the headless device.
TEST(MeshRenderer, DrawsAQuadHeadless)
{
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 0, 0, 1);
    MeshPtr mesh = NewMesh("Quad");
    const Vector3f p[4] = {{8, 8, 0}, {8, 24, 0}, {24, 24, 0}, {24, 8, 0}};
    mesh->SetVertices(p, 4);
    const std::vector<ColorRGBA32> red(4, ColorRGBA32(255, 0, 0, 255));
    mesh->SetColors32(red.data(), 4);
    const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(t, 6, 0, kTopologyTriangles);
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    // The quad covers x from 8 to 24. Moved by 16 it covers 24 to 40, so pixel 30 is red and pixel
    // 12 keeps the clear colour.
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(16, 0, 0));
    const Matrix4x4f viewBefore = GetGfxDevice().GetViewMatrix();
    DrawMeshImmediate(channels, *mesh, shift, -1);
    EXPECT_EQ(gfxtest::ReadPixel(30, 16), (gfxtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gfxtest::ReadPixel(12, 16), (gfxtest::RGBA{0, 0, 0, 255}));
    // The immediate draw must put the matrices back. The Render call further down relies on it:
    // drawn without the shift, the quad now covers pixel 12.
    EXPECT_EQ(GetGfxDevice().GetWorldMatrix(), Matrix4x4f());
    EXPECT_EQ(GetGfxDevice().GetViewMatrix(), viewBefore);

    Shown s;
    Show(s, mesh.get());
    s.renderer->Render(0, channels);
    EXPECT_EQ(gfxtest::ReadPixel(12, 16), (gfxtest::RGBA{255, 0, 0, 255}));
}

// The bundle's quad (read from the built bundle) drawn by a mesh renderer, scaled to 32 pixels
// around (16, 16): white where the quad is, the clear colour elsewhere.
TEST(MeshRenderer, DrawsTheBundlesQuadHeadless)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    // The bundle is opened below by its bare file name, so the data folder must be made current
    // first.
    SetCurrentDirectoryString(data);
    new PathNamePersistentManager();
    Mesh* quad = dynamic_cast<Mesh*>(
        LoadObjectForInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID("sharedassets0.assets", 2)));
    ASSERT_NE(quad, nullptr);
    EXPECT_STREQ(quad->GetName(), "Quad");
    {
        Shown s;
        Show(s, quad);
        gfxtest::ResetForDrawing();
        gfxtest::ClearTo(0, 0, 0, 1);
        // The scale applies first and the move second. A corner at -0.5 lands on -16 + 16 = 0 and
        // one at 0.5 on 16 + 16 = 32, so pixels 1 and 30 are inside and pixel 33 is just outside.
        Matrix4x4f place;
        place.SetTranslate(Vector3f(16, 16, 0));
        place *= Matrix4x4f().SetScale(Vector3f(32, 32, 1));
        GetGfxDevice().SetWorldMatrixAndType(place, 1);
        ShaderChannelBindings channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        s.renderer->Render(0, channels);
        EXPECT_EQ(gfxtest::ReadPixel(1, 1), (gfxtest::RGBA{255, 255, 255, 255}));
        EXPECT_EQ(gfxtest::ReadPixel(30, 30), (gfxtest::RGBA{255, 255, 255, 255}));
        EXPECT_EQ(gfxtest::ReadPixel(33, 16), (gfxtest::RGBA{0, 0, 0, 255}));
        EXPECT_EQ(gfxtest::ReadPixel(16, 33), (gfxtest::RGBA{0, 0, 0, 255}));
        // The world matrix is device state that outlives the test, so it is put back for the tests
        // that follow.
        GetGfxDevice().SetWorldMatrix(Matrix4x4f());
    }
    DestroyObjectWithLock(quad);
    DestroyPersistentManager();
    SetCurrentDirectoryString("");
}

namespace
{
struct RunCase
{
    const char* name;
    std::vector<MeshRenderRun::Kind> kinds;
    std::vector<int> counts;
};

// The sizes are asserted first because the loop indexes both expected lists by run. A failed
// assert leaves only this helper, and the calling test goes on with its next case.
void ExpectRuns(const std::vector<MeshRenderRun>& runs, const std::vector<MeshRenderRun::Kind>& kinds, const std::vector<int>& counts)
{
    ASSERT_EQ(runs.size(), kinds.size());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].kind, kinds[i]) << i;
        EXPECT_EQ(runs[i].count, counts[i]) << i;
    }
}
} // namespace

// Feeds lists of items to SplitMeshRenderRuns and checks the kind and length of each run, without
// drawing. Each block sits just past one limit, so a limit that moves by a little shows up as a
// changed count.
TEST(MeshRenderBatching, RunsSplitAtEachLimit)
{
    // A mesh of 300 vertices whose submesh 0 spans them all with one triangle, and whose
    // submesh 1 is 99 triangles over 3 vertices.
    std::vector<uint32_t> many;
    for (int i = 0; i < 99; ++i)
        many.insert(many.end(), {0, 1, 2});
    MeshPtr wide = NewMeshWithSubmeshes(300, {{kTopologyTriangles, {0, 150, 299}}, {kTopologyTriangles, many}, {kTopologyTriangles, {}}});
    MeshPtr big = NewMeshWithSubmeshes(301, {{kTopologyTriangles, {0, 150, 300}}});
    MeshPtr lines = NewMeshWithSubmeshes(4, {{kTopologyLineStrip, {0, 1, 2, 3}}, {kTopologyTriangleStrip, {0, 1, 2, 3}}});
    Shown a, b, c, d;
    Show(a, wide.get());
    Show(b, big.get());
    Show(c, lines.get());
    Show(d, wide.get());
    // One bit per vertex channel: 0x1 asks for a single channel, and 0x1F further down asks for
    // five.
    const uint32_t positions = 0x1;

    // Makes n items that are alike, so that only the limit under test can split them.
    auto items = [](MeshRenderer* r, int subset, int n, int type = 0) {
        std::vector<BatchInstanceData> v(static_cast<size_t>(n));
        for (BatchInstanceData& i : v)
        {
            i.renderer = r;
            i.subsetIndex = subset;
            i.xformType = type;
        }
        return v;
    };
    using K = MeshRenderRun::Kind;
    {
        // 218 * 300 = 65400 vertices fit in 65536, but 219 * 300 = 65700 do not. The item left
        // over has nothing to share a batch with and becomes a single draw.
        SCOPED_TRACE("65536 vertices: 218 items of 300 fit, the 219th starts a new run");
        const auto v = items(a.renderer, 0, 219);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 219, positions, true, false), {K::kDynamic, K::kSingle}, {218, 1});
    }
    {
        // 107 * 297 = 31779 indices fit in 32000, while 108 * 297 = 32076 would not. The remaining
        // three form a second dynamic run.
        SCOPED_TRACE("32000 indices: 107 items of 297 fit");
        const auto v = items(a.renderer, 1, 110);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 110, positions, true, false), {K::kDynamic, K::kDynamic}, {107, 3});
    }
    {
        SCOPED_TRACE("301 vertices are never batched");
        const auto v = items(b.renderer, 0, 3);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 3, positions, true, false), {K::kSingle, K::kSingle, K::kSingle}, {1, 1, 1});
    }
    {
        // The cost is vertices times channels, so a mesh that passes the plain vertex limit can
        // still be too large: 300 * 5 = 1500.
        SCOPED_TRACE("300 vertices with 5 channels (1500 > 900) are never batched");
        const auto v = items(a.renderer, 0, 2);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 2, 0x1F, true, false), {K::kSingle, K::kSingle}, {1, 1});
    }
    {
        SCOPED_TRACE("line strips are never batched; triangle strips are, with their budget");
        const auto l = items(c.renderer, 0, 2);
        ExpectRuns(SplitMeshRenderRuns(l.data(), 2, positions, true, false), {K::kSingle, K::kSingle}, {1, 1});
        const auto t = items(c.renderer, 1, 3);
        const auto runs = SplitMeshRenderRuns(t.data(), 3, positions, true, false);
        ExpectRuns(runs, {K::kDynamic}, {3});
        // A strip of 4 indices is counted as 5 for the first item and 7 for each later one, 19 in
        // total instead of 12. The extra indices are what joining separate strips into one costs,
        // so the budget has to include them.
        EXPECT_EQ(runs[0].indices, 5u + 7u + 7u);
    }
    {
        SCOPED_TRACE("dynamic batching off");
        const auto v = items(a.renderer, 0, 2);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 2, positions, false, false), {K::kSingle, K::kSingle}, {1, 1});
    }
    {
        SCOPED_TRACE("a run of empty submeshes draws nothing");
        const auto v = items(a.renderer, 2, 2);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 2, positions, true, false), {K::kSkipped}, {2});
    }
    {
        // Both items stay in one run of kind kSingle with a count of 2, whereas the cases above
        // give each single item a run of its own. Code that walks the runs must therefore use the
        // count and not assume 1.
        SCOPED_TRACE("tangents unsupported by the device");
        const auto v = items(a.renderer, 0, 2);
        ExpectRuns(SplitMeshRenderRuns(v.data(), 2, 0x21, true, true), {K::kSingle}, {2});
    }
    {
        SCOPED_TRACE("transform types split runs");
        auto v = items(a.renderer, 0, 3);
        v[2].xformType = 1;
        ExpectRuns(SplitMeshRenderRuns(v.data(), 3, positions, true, false), {K::kDynamic, K::kSingle}, {2, 1});
    }
    {
        SCOPED_TRACE("static batches: one key per run, split at 49152 indices");
        // This block has to come last: storing a subset index makes a and d statically batched,
        // and the dynamic cases above need a without one.
        a.renderer->SetMaterialCount(2);
        a.renderer->SetSubsetIndex(0, 0);
        d.renderer->SetMaterialCount(2);
        d.renderer->SetSubsetIndex(0, 0);
        // 165 * 297 = 49005 indices fit and 166 * 297 = 49302 do not, which leaves a second run of
        // 5.
        auto v = items(a.renderer, 1, 170); // 297 indices each: 165 fit in 49152
        ExpectRuns(SplitMeshRenderRuns(v.data(), 170, positions, true, false), {K::kStatic, K::kStatic}, {165, 5});
        auto w = items(a.renderer, 0, 2);
        const auto other = items(d.renderer, 0, 1); // same combined mesh, same key
        w.push_back(other[0]);
        // The fourth item has the same renderer and subset but transform type 4, so it cannot join
        // the run of three and is drawn alone.
        w.push_back(items(a.renderer, 0, 1, 4)[0]);
        ExpectRuns(SplitMeshRenderRuns(w.data(), 4, positions, true, false), {K::kStatic, K::kSingle}, {3, 1});
    }
}

// Three quads drawn as one dynamic batch, then (with transform types that keep them apart)
// as three single draws: the same pixels either way.
TEST(MeshRenderBatching, RenderMultipleDrawsABatchAsTheSingleDrawsWould)
{
    gfxtest::ResetForDrawing();
    MeshPtr mesh = NewMesh("Quad");
    const Vector3f p[4] = {{0, 0, 0}, {0, 8, 0}, {8, 8, 0}, {8, 0, 0}};
    mesh->SetVertices(p, 4);
    const std::vector<ColorRGBA32> green(4, ColorRGBA32(0, 255, 0, 255));
    mesh->SetColors32(green.data(), 4);
    const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(t, 6, 0, kTopologyTriangles);
    Shown s;
    Show(s, mesh.get());
    std::vector<BatchInstanceData> items(3);
    for (int i = 0; i < 3; ++i)
    {
        items[size_t(i)].renderer = s.renderer;
        // Quad i covers x from 16 * i to 16 * i + 8. Pixel 16 * i + 4 is therefore inside it, and
        // pixel 12 lies in the gap between the first two.
        items[size_t(i)].xform.SetTranslate(Vector3f(float(i) * 16, 0, 0));
    }
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (bool batched : {true, false})
    {
        SCOPED_TRACE(batched ? "one batch" : "single draws");
        gfxtest::ClearTo(0, 0, 0, 1);
        // Equal types let the three items share a run; types 0, 1 and 2 force a new run for each
        // item.
        for (int i = 0; i < 3; ++i)
            items[size_t(i)].xformType = batched ? 0 : i;
        // The counters add up over draws, so they are cleared to count this pass alone.
        GetGfxDevice().ResetFrameStats();
        MeshRenderer::RenderMultiple(items.data(), 3, channels);
        EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.drawCalls, batched ? 1 : 3);
        EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.batches, batched ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gfxtest::ReadPixel(i * 16 + 4, 4), (gfxtest::RGBA{0, 255, 0, 255})) << i;
        EXPECT_EQ(gfxtest::ReadPixel(12, 4), (gfxtest::RGBA{0, 0, 0, 255}));
    }
    GetGfxDevice().SetWorldMatrix(Matrix4x4f());
}

// --- RenderMultiple through the recording device ---

namespace
{
using gfxtest::ScopedRecordingDevice;

// These two channels appear as the mask 0x5 in the recorded calls.
ShaderChannelBindings PositionColor()
{
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}

MeshPtr NewColouredQuad()
{
    MeshPtr mesh = NewMesh("Quad");
    const Vector3f p[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(p, 4);
    const std::vector<ColorRGBA32> white(4, ColorRGBA32(255, 255, 255, 255));
    mesh->SetColors32(white.data(), 4);
    const uint32_t t[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(t, 6, 0, kTopologyTriangles);
    return mesh;
}

// Places the items 10 units apart along x in list order, so a recorded position tells which item
// it came from.
std::vector<BatchInstanceData> Items(std::initializer_list<MeshRenderer*> renderers, int subset = 0, int type = 0)
{
    std::vector<BatchInstanceData> items;
    float x = 0;
    for (MeshRenderer* r : renderers)
    {
        BatchInstanceData item;
        item.renderer = r;
        item.subsetIndex = subset;
        item.xformType = type;
        item.xform.SetTranslate(Vector3f(x, 0, 0));
        x += 10;
        items.push_back(item);
    }
    return items;
}
} // namespace

TEST(MeshRenderBatching, ADynamicRunIsOneDeviceBatchBetweenFences)
{
    ScopedRecordingDevice scope;
    gfxtest::RecordingGfxDevice& d = scope.device;
    MeshPtr quad = NewColouredQuad();
    Shown a, b;
    Show(a, quad.get());
    Show(b, quad.get());
    const std::vector<BatchInstanceData> items = Items({a.renderer, b.renderer}, 0, 5); // uniform scale, mirrored
    MeshRenderer::RenderMultiple(items.data(), 2, PositionColor());
    // Lines returns just the log entries with the given names, in call order. DrawVBO is asked for
    // but not expected, which shows that no item was drawn singly. The batch holds 2 * 4 vertices
    // and 2 * 6 indices. Its vertices already carry each item's matrix, so the device draws it
    // with a zero world position and an inverse scale of 1.
    EXPECT_EQ(d.Lines({"UpcomingFence", "BeginDynamic", "DynamicMesh", "InverseScale", "EndDynamic", "ReleaseChunk", "World", "DrawChunk",
                       "PlaceFence", "DrawVBO"}),
              (std::vector<std::string>{"UpcomingFence 1", "BeginDynamic channels=0x5 vertices=8 indices=12 topology=0",
                                        "DynamicMesh (0,0,0) first=0 count=4 byte=0 indices=6",
                                        "DynamicMesh (10,0,0) first=0 count=4 byte=0 indices=6", "InverseScale 1",
                                        "EndDynamic type=6", "ReleaseChunk vertices=8 indices=12", "World (0,0,0) type=6", "DrawChunk",
                                        "PlaceFence 1"}));
    // The second quad's indices are raised by the 4 vertices in front of it: 0, 1, 2 become 4, 5,
    // 6.
    EXPECT_EQ(d.dynamicVBO.drawnIndices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    Vector3f corner;
    // A vertex takes 16 bytes, 12 for the position and 4 for the colour. Vertex 6 of the batch is
    // the corner (1, 1, 0) moved by 10 along x.
    std::memcpy(&corner, &d.dynamicVBO.drawnVertices[6 * 16], 12); // vertex 2 of the second quad
    EXPECT_EQ(corner, Vector3f(11, 1, 0));
    // The mesh must know that the device may still be reading it, hence the fence left on it after
    // the draw.
    EXPECT_TRUE(quad->HasFencePending());
}

TEST(MeshRenderBatching, AStaticRunIsOneDeviceBatchFromTheCombinedMesh)
{
    ScopedRecordingDevice scope;
    gfxtest::RecordingGfxDevice& d = scope.device;
    // A combined mesh of two submeshes; two renderers show one submesh each.
    MeshPtr combined = NewMeshWithSubmeshes(8, {{kTopologyTriangles, {0, 1, 2, 0, 2, 3}}, {kTopologyTriangles, {4, 5, 6}}});
    Shown a, b, c;
    for (Shown* s : {&a, &b, &c})
    {
        Show(*s, combined.get());
        s->renderer->SetMaterialCount(1);
    }
    a.renderer->SetSubsetIndex(0, 0);
    b.renderer->SetSubsetIndex(0, 1);
    c.renderer->SetSubsetIndex(0, 1);
    std::vector<BatchInstanceData> items = Items({a.renderer, b.renderer, c.renderer});
    // The item's subsetIndex chooses what is drawn, so it has to be set here besides the index
    // stored in the renderer.
    items[1].subsetIndex = 1;
    items[2].subsetIndex = 9; // stored beyond the submeshes: clamped to the last
    items[2].xformType = 1;   // another transform type: drawn alone
    // A value other than 1 shows that the single draw passes on the scale that was set before the
    // call. The log is cleared afterwards so that this setup call is not part of it.
    d.SetInverseScale(0.25f);
    d.log.clear();
    ShaderChannelBindings positions;
    positions.Bind(kShaderChannelVertex, kVertexCompVertex);
    MeshRenderer::RenderMultiple(items.data(), 3, positions);
    // Submesh 1 starts after 6 indices of 2 bytes each, hence byte 12. The static batch joins 6 +
    // 3 = 9 indices over vertices 0 to 6, which is first 0 and count 7. The clamped third item
    // draws submesh 1 again, alone and at its own position (20, 0, 0).
    EXPECT_EQ(d.Lines({"BeginStatic", "StaticMesh", "EndStatic", "DrawIndexed", "UpcomingFence", "PlaceFence", "InverseScale", "World",
                       "DrawVBO"}),
              (std::vector<std::string>{"BeginStatic topology=0", "StaticMesh first=0 count=4 byte=0 indices=6",
                                        "StaticMesh first=4 count=3 byte=12 indices=3", "EndStatic (0,0,0) type=0", "World (0,0,0) type=0",
                                        "DrawIndexed vbo=1 indices=9 topology=0 first=0 count=7", "UpcomingFence 1", "PlaceFence 1",
                                        "InverseScale 0.25", "World (20,0,0) type=1", "DrawVBO vbo=1 byte=12 indices=3 topology=0 first=4 count=3"}));
}

TEST(MeshRenderBatching, SingleDrawsGetThePropertyBlockAndTheScaleBeforeEachDraw)
{
    ScopedRecordingDevice scope;
    gfxtest::RecordingGfxDevice& d = scope.device;
    MeshPtr quad = NewColouredQuad();
    // One vertex over the limit of 300, so this item is a single draw after the batch of the two
    // quads.
    MeshPtr big = NewMeshWithSubmeshes(301, {{kTopologyTriangles, {0, 150, 300}}});
    Shown a, b, c;
    Show(a, quad.get());
    Show(b, quad.get());
    Show(c, big.get());
    MaterialPropertyBlock block;
    const float tint[4] = {1, 0, 0, 1};
    block.AddVector(7, tint, 4);
    a.renderer->SetCustomProperties(&block);
    const std::vector<BatchInstanceData> items = Items({a.renderer, b.renderer, c.renderer});
    d.SetInverseScale(0.5f);
    d.log.clear();
    MeshRenderer::RenderMultiple(items.data(), 3, PositionColor());
    // The batch is drawn with an inverse scale of 1, so the 0.5 set before the call must be sent
    // again ahead of the single draw. Properties are likewise sent before both draws, although
    // only a was given a block.
    EXPECT_EQ(d.Lines({"Properties", "InverseScale", "BeginDynamic", "EndDynamic", "DrawVBO"}),
              (std::vector<std::string>{"Properties 1", "BeginDynamic channels=0x5 vertices=8 indices=12 topology=0", "InverseScale 1",
                                        "EndDynamic type=0", "Properties 1", "InverseScale 0.5",
                                        "DrawVBO vbo=2 byte=0 indices=3 topology=0 first=0 count=301"}));
    // The block is destroyed before a is, so it is taken off the renderer while both still exist.
    a.renderer->SetCustomProperties(nullptr);
}

// Repeats the vertex and index limits through RenderMultiple, to show that the runs chosen by the
// splitter are also ones the device accepts.
TEST(MeshRenderBatching, RunsSplitAtEachLimitOnTheDevice)
{
    ScopedRecordingDevice scope;
    gfxtest::RecordingGfxDevice& d = scope.device;
    std::vector<uint32_t> many;
    for (int i = 0; i < 99; ++i)
        many.insert(many.end(), {0, 1, 2});
    MeshPtr wide = NewMeshWithSubmeshes(300, {{kTopologyTriangles, {0, 150, 299}}, {kTopologyTriangles, many}});
    Shown a, s;
    Show(a, wide.get());
    // The static case has a mesh and renderer of its own, because a stored subset index would turn
    // the dynamic cases on the first renderer into static ones.
    MeshPtr combined = NewMeshWithSubmeshes(300, {{kTopologyTriangles, many}});
    Show(s, combined.get());
    s.renderer->SetMaterialCount(1);
    s.renderer->SetSubsetIndex(0, 0);
    ShaderChannelBindings positions;
    positions.Bind(kShaderChannelVertex, kVertexCompVertex);
    struct Case
    {
        const char* name;
        MeshRenderer* renderer;
        int subset, count;
        std::vector<std::string> batches;
        size_t singles;
    } const cases[] = {
        {"65536 vertices: 218 items of 300, then one alone", a.renderer, 0, 219,
         {"BeginDynamic channels=0x1 vertices=65400 indices=654 topology=0"}, 1},
        {"32000 indices: 107 items of 297, then 3", a.renderer, 1, 110,
         {"BeginDynamic channels=0x1 vertices=321 indices=31779 topology=0",
          "BeginDynamic channels=0x1 vertices=9 indices=891 topology=0"},
         0},
        {"49152 static indices: 165 items of 297, then 5", s.renderer, 0, 170, {"BeginStatic topology=0", "BeginStatic topology=0"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BatchInstanceData> items(size_t(c.count));
        for (BatchInstanceData& item : items)
        {
            item.renderer = c.renderer;
            item.subsetIndex = c.subset;
        }
        d.log.clear();
        LogCapture log;
        MeshRenderer::RenderMultiple(items.data(), c.count, positions);
        EXPECT_EQ(d.Lines({"BeginDynamic", "BeginStatic"}), c.batches);
        EXPECT_EQ(d.Lines({"DrawVBO"}).size(), c.singles);
        // Each item must reach the device exactly once, either inside a batch or as a single draw.
        EXPECT_EQ(d.Lines({"StaticMesh"}).size() + d.Lines({"DynamicMesh"}).size(), size_t(c.count) - c.singles);
        EXPECT_EQ(log.Text(), "") << "the device refused nothing";
    }
    // The log is cleared at the start of each case, so what is left here comes from the static
    // one: 165 * 297 = 49005 and 5 * 297 = 1485 indices.
    EXPECT_EQ(d.Lines({"DrawIndexed"}),
              (std::vector<std::string>{"DrawIndexed vbo=2 indices=49005 topology=0 first=0 count=3", "DrawIndexed vbo=2 indices=1485 topology=0 first=0 count=3"}));
}

// A renderer whose mesh was destroyed (or whose scale calls for a copy) is drawn from what it
// holds now: nothing, or the scaled copy.
TEST(MeshRenderBatching, ADestroyedMeshDrawsNothingAndAScaledCopyIsWhatIsBatched)
{
    ScopedRecordingDevice scope;
    gfxtest::RecordingGfxDevice& d = scope.device;
    MeshPtr quad = NewColouredQuad();
    Shown a, b;
    Show(a, quad.get());
    Show(b, quad.get());
    b.transform->SetLocalScale(Vector3f(3, 1, 1));
    const std::vector<BatchInstanceData> items = Items({a.renderer, b.renderer});
    MeshRenderer::RenderMultiple(items.data(), 2, PositionColor());
    Vector3f corner;
    // The item's matrix only moves by 10, so the x of 13 shows that the scale came from the copy:
    // 1 * 3 + 10.
    std::memcpy(&corner, &d.dynamicVBO.drawnVertices[6 * 16], 12); // vertex 2 of b's scaled copy
    EXPECT_EQ(corner, Vector3f(13, 1, 0));

    DestroySingleObject(quad.release());
    d.log.clear();
    // The same items are used again: their renderers are still alive and only the mesh is gone.
    MeshRenderer::RenderMultiple(items.data(), 2, PositionColor());
    EXPECT_TRUE(d.Lines({"BeginDynamic", "BeginStatic", "DrawVBO", "DrawChunk"}).empty());
}

// A game object's bounds: its renderer's while shown, else its mesh filter's mesh, else none.
TEST(GameObjectBounds, ComeFromTheShownRendererThenTheMesh)
{
    MeshPtr mesh = NewMesh("Bounded");
    // These corners span (-1, 0, 0) to (1, 2, 4), which gives the centre (0, 1, 2) and the extent
    // (1, 1, 2).
    const Vector3f corners[3] = {{-1, 0, 0}, {1, 2, 0}, {0, 0, 4}};
    mesh->SetVertices(corners, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kTopologyTriangles);
    Shown s;
    Show(s, mesh.get());
    s.transform->SetPosition(Vector3f(10, 0, 0));
    AABB world, local;
    ASSERT_TRUE(GetGameObjectBounds(world, *s.go));
    EXPECT_EQ(world.GetCenter(), Vector3f(10, 1, 2)) << "the renderer's world box";
    ASSERT_TRUE(CalculateLocalAABB(*s.go, local));
    EXPECT_EQ(local.GetCenter(), Vector3f(0, 1, 2));
    // A disabled renderer leaves the mesh's box, moved by the transform.
    s.renderer->SetEnabled(false);
    s.transform->SetPosition(Vector3f(0, 5, 0));
    ASSERT_TRUE(CalculateGameObjectBounds(*s.go, world));
    EXPECT_EQ(world.GetCenter(), Vector3f(0, 6, 2));
    EXPECT_EQ(world.GetExtent(), Vector3f(1, 1, 2));
    ASSERT_TRUE(CalculateLocalAABB(*s.go, local));
    EXPECT_EQ(local.GetCenter(), Vector3f(0, 1, 2));
    // Nothing but a transform: the zero box and false.
    Quarn::GameObject* bare = CreateGameObjectWithComponents("Bare", {"Transform"});
    // A box that is not zero goes in, so the check below proves that a failed call overwrites its
    // output.
    world = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetGameObjectBounds(world, *bare));
    EXPECT_EQ(world, AABB::zero);
    EXPECT_FALSE(CalculateLocalAABB(*bare, local));
    DestroyGameObjectHierarchy(*bare);
    // A renderer of an inactive game object is ignored too.
    s.renderer->SetEnabled(true);
    s.go->SetActive(false);
    ASSERT_TRUE(CalculateGameObjectBounds(*s.go, world));
    EXPECT_EQ(world.GetCenter(), Vector3f(0, 6, 2));
}

// A damaged scene file whose game object lists its mesh filter as the renderer and its renderer
// as the filter: a renderer call on the filter (the renderer unlinking its mesh node) used to
// abort the player. The load drops both, naming them, and the scene is then used as a running
// one uses it.
TEST(MeshRenderer, ASceneFileThatSwapsTheFilterAndTheRendererLoadsWithoutThem)
{
    // The process ID in the name keeps test runs side by side out of each other's folder.
    const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/quarn-swapped-" + std::to_string(getpid());
    const std::string path = folder + "/level";
    CreateDirectoryAt(folder);
    new PathNamePersistentManager();
    {
        MeshPtr quad = NewQuad();
        Shown s;
        Show(s, quad.get());
        // The IDs given here are the path IDs in the byte pattern below. If an object is
        // renumbered, the pattern must change with it or the search finds nothing.
        SerializedFileWriter writer(path);
        writer.AddObject(*s.go, 1);
        writer.AddObject(*s.transform, 2);
        writer.AddObject(*s.filter, 3);
        writer.AddObject(*s.renderer, 4);
        writer.AddObject(*quad, 5);
        ByteArray bytes = writer.Build();
        // Count, then (class ID, file ID, path ID) per component.
        const int32_t written[] = {3, Transform::kClassID, 0, 2, MeshFilter::kClassID, 0, 3, MeshRenderer::kClassID, 0, 4};
        // Only the class IDs change places and the path IDs stay, so object 3 is a filter that is
        // listed as a renderer. Both arrays have the same size, which lets the patch overwrite the
        // bytes without moving anything behind them.
        const int32_t damaged[] = {3, Transform::kClassID, 0, 2, MeshRenderer::kClassID, 0, 3, MeshFilter::kClassID, 0, 4};
        auto* first = reinterpret_cast<const uint8_t*>(written);
        auto at = std::search(bytes.begin(), bytes.end(), first, first + sizeof(written));
        ASSERT_NE(at, bytes.end());
        std::memcpy(&*at, damaged, sizeof(damaged));
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The original objects are gone with the scope above, and a new manager makes sure that the
    // objects come from the file.
    DestroyPersistentManager();
    new PathNamePersistentManager();

    LogCapture log;
    std::vector<int> ids;
    // False is the success result here. The loaded objects' instance IDs are collected in ids.
    ASSERT_FALSE(GetPersistentManager().LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, true, nullptr));
    {
        // The loaded objects move into the queue and are registered, which is what lets the
        // lookups by ID below find them. The file name is set before the awake step so that the
        // warnings can name the level.
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        GetPersistentManager().TakeThreadLoadedObjects(queue);
        queue.RegisterObjectInstanceIDs();
        queue.SetFileName(path);
        queue.AwakeQueuesInOrder(kDidLoadThreaded);
    }
    Quarn::GameObject* go = nullptr;
    for (int id : ids)
        if (auto* found = DynamicCast<Quarn::GameObject>(LookupInstanceIDNoLock(id)))
            go = found;
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->QueryComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(go->QueryComponent<MeshFilter>(), nullptr);
    ASSERT_NE(go->QueryTransform(), nullptr);
    // Switching the object off and on runs the remaining component list as a live scene would.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("The component MeshRenderer of game object \"Shown\" in \"" + path + "\" loaded as MeshFilter. Removing it!"))
        << log.Text();
    EXPECT_TRUE(log.Contains("loaded as MeshRenderer. Removing it!"));
    DestroyGameObjectHierarchy(*go);
    // The components dropped by the load and the mesh do not go with the game object, so they are
    // destroyed one by one. Looking each ID up again skips the objects that are already gone.
    for (int id : ids)
        if (Object* object = LookupInstanceIDNoLock(id))
            DestroyObjectWithLock(object);
    DestroyPersistentManager();
    DeleteFileOrDirectory(folder);
}
