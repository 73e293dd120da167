/*
 * Tests how a renderer keeps its scene node, bounds and other state in step with its game object.
 * Activating or moving an object only queues work: ProcessUpdateList turns queued renderers into
 * scene nodes, and the scene's UpdateDirtyRenderers recomputes the bounds of dirty nodes, so the
 * tests look at the state before and after a pass. The renderers share one global scene, which
 * each test resets first. Counters and a shared journal show how often a callback or a computation
 * ran, not just its outcome.
 */
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <gtest/gtest.h>

using namespace cameratest;

namespace
{
std::vector<std::string>& Journal() { return Watcher::Journal(); }

int gListenerEvents[2];
void Listener(void*, Object*, int event)
{
    // The event code doubles as the array index, so other codes must be dropped to stay within the
    // two entries.
    if (event == 0 || event == 1)
        ++gListenerEvents[event];
}
} // namespace

TEST(Renderer, AnInactiveObjectsRendererEntersTheSceneOnlyAfterActivation)
{
    ResetRendererScene();
    Shown a("A");
    // Deactivated before the first pass, while the renderer has no node yet; that pass must then
    // leave it without one.
    a.go->Deactivate(0);
    Renderer::ProcessUpdateList();
    EXPECT_EQ(a.renderer->GetSceneHandle(), -1);
    a.go->Activate();
    EXPECT_EQ(a.renderer->GetSceneHandle(), -1); // queued, not yet registered
    EXPECT_TRUE(a.renderer->IsInUpdateList());
    Renderer::ProcessUpdateList();
    EXPECT_NE(a.renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(a.renderer->IsInUpdateList());
}

TEST(Renderer, DisablingAVisibleRendererTellsItsObjectOnce)
{
    ResetRendererScene();
    Shown a("A");
    Renderer::ProcessUpdateList();
    const int seen[] = {a.renderer->GetSceneHandle()};
    GetRendererScene().MarkVisible(nullptr, 0, seen, 1);
    EXPECT_TRUE(a.renderer->IsVisible());
    // The counters are cleared and the listener added only after the renderer became visible, so
    // they see just what disabling causes.
    gListenerEvents[0] = gListenerEvents[1] = 0;
    a.renderer->AddEvent(Listener, nullptr);
    a.renderer->SetEnabled(false);
    EXPECT_FALSE(a.renderer->IsVisible());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"visible A", "invisible A"}));
    // The listener gets event 1 twice, while the journal holds a single "invisible A".
    EXPECT_EQ(gListenerEvents[1], 2);
    a.renderer->RemoveEvent(Listener, nullptr);
}

TEST(Renderer, TheNodeCarriesTheWillRenderFlagAndTheLayer)
{
    ResetRendererScene();
    Shown a("A");
    a.go->SetLayer(9);
    Renderer::ProcessUpdateList();
    // The reference is kept across the changes below, which works because no node is added or
    // removed meanwhile; a removal could put another node in this slot.
    RendererNode& node = GetRendererScene().GetNode(a.renderer->GetSceneHandle());
    EXPECT_EQ(node.willRender, 1);
    EXPECT_EQ(node.layer, 9u);
    // Once the renderer is registered, a layer change reaches the node at once, without another
    // pass.
    a.go->SetLayer(3);
    EXPECT_EQ(node.layer, 3u);
    a.watcher->wantsWillRender = false;
    // The node's flag follows the messages the object supports, so these are gathered again after
    // the watcher's answer changed.
    a.go->UpdateSupportedMessages();
    EXPECT_EQ(node.willRender, 0);
}

TEST(Renderer, TwoDirtyCallsQueueTheNodeOnce)
{
    ResetRendererScene();
    Shown a("A");
    Renderer::ProcessUpdateList();
    RendererScene& scene = GetRendererScene();
    const SceneHandle h = a.renderer->GetSceneHandle();
    // Writing the field alone tells the scene nothing; SetDirty is what queues the node.
    a.renderer->localBounds = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    a.renderer->SetDirty();
    a.renderer->SetDirty();
    EXPECT_EQ(scene.GetNode(h).dirty, 1);
    // The count so far serves as the base, so that only computations made by the update are
    // measured: one, despite two SetDirty calls.
    const int before = a.renderer->computeCalls;
    scene.UpdateDirtyRenderers();
    EXPECT_EQ(a.renderer->computeCalls, before + 1);
    EXPECT_EQ(scene.GetBounds()[h].GetExtent(), Vector3f(2, 2, 2));
    EXPECT_EQ(scene.GetNode(h).dirty, 0);
    // Moving the object queues it again.
    a.transform->SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(scene.GetNode(h).dirty, 1);
    scene.UpdateDirtyRenderers();
    EXPECT_EQ(scene.GetBounds()[h].GetCenter(), Vector3f(5, 0, 0));
}

TEST(Renderer, MaterialCountsAndSubsetLists)
{
    ResetRendererScene();
    Shown a("A");
    Renderer::ProcessUpdateList();
    RendererScene& scene = GetRendererScene();
    const SceneHandle h = a.renderer->GetSceneHandle();
    a.renderer->SetMaterialCount(a.renderer->GetMaterialCount());
    EXPECT_EQ(scene.GetNode(h).dirty, 0); // the same count changes nothing

    a.renderer->SetMaterialCount(3);
    EXPECT_TRUE(a.renderer->GetSubsetIndices().empty()); // an empty list stays empty
    // The first write fills the list up to the material count, each other entry being its own
    // index: {0, 7, 2}. Growing to 5 then appends 3 and 4 and keeps the 7.
    a.renderer->SetSubsetIndex(1, 7);
    EXPECT_EQ(a.renderer->GetSubsetIndices().size(), 3u);
    a.renderer->SetMaterialCount(5);
    const auto& subsets = a.renderer->GetSubsetIndices();
    ASSERT_EQ(subsets.size(), 5u);
    EXPECT_EQ(std::vector<uint32_t>(subsets.begin(), subsets.end()), (std::vector<uint32_t>{0, 7, 2, 3, 4}));
    EXPECT_EQ(a.renderer->GetSubsetIndex(1), 7);
}

TEST(Renderer, AStaticallyBatchedRendererWithoutARootIsPlacedByTheIdentity)
{
    ResetRendererScene();
    Shown a("A", Vector3f(3, 4, 5));
    // Having a subset list is what makes the renderer count as batched, even if it maps 0 to 0.
    // The object's position (3, 4, 5) must then not show in the bounds.
    a.renderer->SetSubsetIndex(0, 0);
    AABB world;
    a.renderer->BoundsChanged();
    a.renderer->GetWorldAABB(world);
    const Matrix4x4f& m = a.renderer->GetTransformInfo().worldMatrix;
    // Multiples of 5, that is 0, 5, 10 and 15, are the diagonal of a 4x4 matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(world.GetCenter(), Vector3f(0, 0, 0));
}

TEST(Renderer, ANonUniformScaleRecomputesTheLocalBoundsTwice)
{
    ResetRendererScene();
    Shown a("A");
    struct Case
    {
        Vector3f scale;
        int computeCalls;
        float invScale;
    };
    // Uniform scale 2 gives an inverse scale of 0.5 and one computation. Scale (2, 1, 1) has no
    // single inverse, so it reports 1 and the local bounds are computed a second time.
    for (const Case& c : {Case{{1, 1, 1}, 1, 1.0f}, Case{{2, 2, 2}, 1, 0.5f}, Case{{2, 1, 1}, 2, 1.0f}})
    {
        a.transform->SetLocalScale(c.scale);
        a.renderer->BoundsChanged();
        // Cleared after BoundsChanged, so only the computations made by GetTransformInfo count.
        a.renderer->computeCalls = 0;
        const TransformInfo& info = a.renderer->GetTransformInfo();
        EXPECT_EQ(a.renderer->computeCalls, c.computeCalls) << c.scale.x << c.scale.y;
        EXPECT_FLOAT_EQ(info.invScale, c.invScale);
        // The world bounds come from the whole matrix; under non-uniform scale the local
        // bounds carry the scale instead.
        EXPECT_FLOAT_EQ(info.worldAABB.GetExtent().x, 0.5f * c.scale.x);
        if (c.computeCalls == 2)
        {
            // The unscaled half extent 0.5 times the x scale 2.
            EXPECT_FLOAT_EQ(info.localAABB.GetExtent().x, 1.0f);
        }
    }
}

TEST(Renderer, LightmapIndicesAndPropertyHashes)
{
    ResetRendererScene();
    Shown a("A");
    struct Case
    {
        int set;
        int get;
        bool error;
        bool lightmapped;
        bool hasIndex;
    };
    // -1 means no index and is accepted silently, while 300 and -5 log an error and end up as -1.
    // 254 is an index, yet does not count as lightmapped.
    for (const Case& c : {Case{3, 3, false, true, true}, Case{-1, -1, false, false, false}, Case{254, 254, false, false, true},
                          Case{300, -1, true, false, false}, Case{-5, -1, true, false, false}})
    {
        LogCapture log;
        a.renderer->SetLightmapIndex(c.set);
        EXPECT_EQ(a.renderer->GetLightmapIndex(), c.get) << c.set;
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.error) << c.set;
        EXPECT_EQ(a.renderer->IsLightmapped(), c.lightmapped) << c.set;
        EXPECT_EQ(a.renderer->HasLightmapIndex(), c.hasIndex) << c.set;
    }

    EXPECT_EQ(a.renderer->GetCustomPropertiesHash(), 0u);
    auto* first = new MaterialPropertyBlock;
    const float v[4] = {1, 2, 3, 4};
    first->AddVector(10, v, 4);
    MaterialPropertyBlock second;
    // The same values under another name, 99 instead of 10: the equal hashes below show that the
    // name does not tell the blocks apart.
    second.AddVector(99, v, 4);
    a.renderer->SetCustomProperties(first); // the renderer owns and frees it
    Shown b("B");
    b.renderer->SetCustomProperties(&second);
    EXPECT_NE(a.renderer->GetCustomPropertiesHash(), 0u);
    EXPECT_EQ(a.renderer->GetCustomPropertiesHash(), b.renderer->GetCustomPropertiesHash());
    b.renderer->SetCustomProperties(nullptr);
}
