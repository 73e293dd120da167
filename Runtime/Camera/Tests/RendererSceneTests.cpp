/*
 * Tests the scene's node list, first with bare tagged renderers in a local scene, then with real
 * renderers registered in the global one. A handle is an index into a dense array, so the tests
 * follow what a removal does to the node that takes the freed index: its bounds, its visibility
 * byte and its renderer's handle. A lock defers removals until they are applied explicitly.
 * Visibility runs in frames: NotifyBecameInvisible opens a frame, and MarkVisible then reports
 * what a camera saw. The last test ties the first nodes to the objects of the occlusion data.
 */
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cameratest;

namespace
{
// A renderer that only carries an identity for the scene's bookkeeping.
class Tag : public IntermediateRenderer
{
public:
    explicit Tag(int id) : id(id) {}
    void Render(int, const ShaderChannelBindings&) override {}
    void OnMeshDestroyed() override {}
    void RendererBecameVisible() override { ++visibleCalls; }
    void RendererBecameInvisible() override { ++invisibleCalls; }
    int id;
    int visibleCalls = 0;
    int invisibleCalls = 0;
};

struct TagScene
{
    RendererScene scene;
    // The scene is given raw pointers, so the tags are held by unique_ptr: their addresses stay
    // the same when the vector grows.
    std::vector<std::unique_ptr<Tag>> tags;
    explicit TagScene(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            tags.push_back(std::make_unique<Tag>(i));
            // Tag i starts as node i with its centre at x = i, which lets a test tell whose bounds
            // ended up in a slot.
            scene.AddNode(tags.back().get(), 0, AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1)));
        }
    }
    std::vector<int> Order()
    {
        std::vector<int> ids;
        // The cast holds because the tests add nothing but Tags or null here; a null renderer is
        // listed as -1.
        for (int i = 0; i < scene.GetNodeCount(); ++i)
            ids.push_back(scene.GetNodes()[i].renderer ? static_cast<Tag*>(scene.GetNodes()[i].renderer)->id : -1);
        return ids;
    }
};
} // namespace

TEST(RendererScene, RemovalMovesTheLastNodeIntoTheFreedSlot)
{
    TagScene s(4);
    EXPECT_EQ(s.scene.RemoveRenderer(3), s.tags[3].get());
    EXPECT_EQ(s.Order(), (std::vector<int>{0, 1, 2}));
    // Node 2 is the last one by now, so it fills slot 0 and node 1 stays put: {0, 1, 2} becomes
    // {2, 1}, not {1, 2}.
    EXPECT_EQ(s.scene.RemoveRenderer(0), s.tags[0].get());
    EXPECT_EQ(s.Order(), (std::vector<int>{2, 1}));
    EXPECT_EQ(s.scene.GetBounds()[0].GetCenter().x, 2.0f); // the bounds moved with the node
}

TEST(RendererScene, AHandleOutOfRangeIsRefused)
{
    TagScene s(2);
    // With two nodes the valid handles are 0 and 1, so -1 lies just below the range and 2 just
    // past its end.
    for (int handle : {-1, 2, 100})
    {
        LogCapture log;
        EXPECT_EQ(s.scene.RemoveRenderer(handle), nullptr);
        EXPECT_TRUE(log.Contains("Invalid SceneHandle"));
        EXPECT_EQ(s.scene.GetNodeCount(), 2);
    }
}

TEST(RendererScene, RemovalsDeferredWhileLockedAreAppliedFromTheHighestIndex)
{
    TagScene s(8);
    s.scene.SetLocked(true);
    EXPECT_EQ(s.scene.AddNode(nullptr, 0, AABB()), 8); // nodes themselves may still be appended
    s.scene.RemoveRenderer(8);
    // Under the lock a removal still returns the renderer at once, but it only marks the node: the
    // count stays at 9 and no index shifts.
    for (int h : {2, 7, 5})
        EXPECT_EQ(s.scene.RemoveRenderer(h), s.tags[size_t(h)].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 9);
    EXPECT_EQ(s.scene.GetNodes()[7].pendingRemoval, 1);
    s.scene.SetLocked(false);
    LogCapture log;
    // Taken in the order of the requests, 8, 2, 7, 5, removing 2 would move node 7 into slot 2 and
    // leave seven nodes, so the request for 7 would be out of range and log an error. Going down
    // from the highest index avoids this, hence the empty log.
    s.scene.ApplyPendingRemovals();
    // 8, then 7 (the last), then 5 (node 6 moves in), then 2 (node 6 again moves in).
    EXPECT_EQ(s.Order(), (std::vector<int>{0, 1, 6, 3, 4}));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(s.scene.GetPendingRemovals().empty());
}

TEST(RendererScene, ANodeSeenByTwoCamerasBecomesVisibleOnceAndInvisibleAFrameAfterItWasLastSeen)
{
    TagScene s(2);
    const int seen[] = {0};
    // Frame n: two cameras see node 0.
    s.scene.NotifyBecameInvisible();
    s.scene.MarkVisible(nullptr, 0, seen, 1);
    s.scene.MarkVisible(nullptr, 0, seen, 1);
    EXPECT_EQ(s.tags[0]->visibleCalls, 1);
    EXPECT_EQ(s.tags[1]->visibleCalls, 0);
    // Frame n + 1: nobody sees it; it was seen in the previous frame, so nothing yet.
    s.scene.NotifyBecameInvisible();
    EXPECT_EQ(s.tags[0]->invisibleCalls, 0);
    // Frame n + 2: now it is told.
    s.scene.NotifyBecameInvisible();
    EXPECT_EQ(s.tags[0]->invisibleCalls, 1);
    s.scene.NotifyBecameInvisible();
    EXPECT_EQ(s.tags[0]->invisibleCalls, 1);
}

TEST(RendererScene, ANodeSeenAgainNextFrameIsNotToldAgain)
{
    TagScene s(1);
    const int seen[] = {0};
    for (int frame = 0; frame < 3; ++frame)
    {
        s.scene.NotifyBecameInvisible();
        s.scene.MarkVisible(nullptr, 0, seen, 1);
    }
    EXPECT_EQ(s.tags[0]->visibleCalls, 1);
    EXPECT_EQ(s.tags[0]->invisibleCalls, 0);
}

TEST(RendererScene, AMovedNodeKeepsOnlyWhetherItWasSeen)
{
    TagScene s(3);
    const int seen[] = {2};
    s.scene.NotifyBecameInvisible();
    s.scene.MarkVisible(nullptr, 0, seen, 1);
    s.scene.NotifyBecameInvisible(); // node 2's byte is now 2: seen in the previous frame
    s.scene.RemoveRenderer(0);       // node 2 moves to 0 with byte 1
    EXPECT_EQ(s.scene.GetVisibility(0), 1);
    // MarkVisible takes current indices, so the former node 2 is now listed as 0.
    const int seenAgain[] = {0};
    s.scene.MarkVisible(nullptr, 0, seenAgain, 1);
    // Seen again in the same frame, the byte is exactly 1 once more: a second notice.
    EXPECT_EQ(s.tags[2]->visibleCalls, 2);
}

TEST(RendererScene, ANodeAwaitingRemovalIsNeverCalled)
{
    TagScene s(2);
    const int seen[] = {0, 1};
    s.scene.SetLocked(true);
    s.scene.RemoveRenderer(1);
    // Unlocking does not carry out the removal; node 1 stays in the array, marked, until
    // ApplyPendingRemovals.
    s.scene.SetLocked(false);
    s.tags[1].reset(); // its renderer is gone before the removal is applied
    // Node 1 is even listed as seen below, yet its tag is destroyed: a single call through it in
    // one of these passes would reach freed memory.
    s.scene.NotifyBecameInvisible();
    s.scene.MarkVisible(nullptr, 0, seen, 2);
    s.scene.NotifyBecameInvisible();
    s.scene.NotifyBecameInvisible();
    s.scene.UpdateDirtyRenderers();
    EXPECT_EQ(s.tags[0]->visibleCalls, 1);
    s.scene.ApplyPendingRemovals();
    EXPECT_EQ(s.scene.GetNodeCount(), 1);
}

TEST(RendererScene, RegistrationWhileLockedYieldsNoNode)
{
    ResetRendererScene();
    GetRendererScene().SetLocked(true);
    Shown a("A");
    Renderer::ProcessUpdateList();
    EXPECT_EQ(a.renderer->GetSceneHandle(), -1);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);
    GetRendererScene().SetLocked(false);
    // The renderer is queued again by hand now that the scene is unlocked, and the next pass makes
    // it node 0.
    a.renderer->SetInUpdateList(true);
    Renderer::ProcessUpdateList();
    EXPECT_EQ(a.renderer->GetSceneHandle(), 0);
}

TEST(RendererScene, RemovingARendererUpdatesTheHandleOfTheMovedOne)
{
    ResetRendererScene();
    Shown a("A"), b("B"), c("C");
    Renderer::ProcessUpdateList();
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 3);
    const SceneHandle hc = c.renderer->GetSceneHandle();
    const SceneHandle ha = a.renderer->GetSceneHandle();
    a.renderer->SetEnabled(false);
    EXPECT_EQ(a.renderer->GetSceneHandle(), -1);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 2);
    // The test does not rely on the order in which the three were registered. The exact check
    // applies when C was last and A was not: with A at 0 and C at 2, C moves to 0. The loop after
    // it holds for every order.
    if (hc == 2 && ha != 2)
    {
        EXPECT_EQ(c.renderer->GetSceneHandle(), ha);
    }
    for (Shown* s : {&b, &c})
        EXPECT_EQ(GetRendererScene().GetNode(s->renderer->GetSceneHandle()).renderer, static_cast<BaseRenderer*>(s->renderer));
}

TEST(RendererScene, StaticNodesFollowTheOcclusionDataAndStayWhenRemoved)
{
    ResetRendererScene();
    Shown a("A"), b("B");
    Renderer::ProcessUpdateList();
    SceneSettings* settings = static_cast<SceneSettings*>(Object::CreateByClassID(SceneSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kSceneSettings, settings);
    // Tome object 0 is user 1 (B), object 1 is user 0 (A), object 2 is user 5 (nothing loaded).
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(a.renderer));
    settings->GetPVSObjectsArray().push_back(PPtr<Renderer>(b.renderer));
    // The settings get the address of this local, so it must outlive them; they are destroyed
    // further down, before the test returns.
    Umbra::Tome tome({1, 0, 5}, {});
    settings->SetTomeForTests(&tome);
    RendererScene& scene = GetRendererScene();
    // The rebuild happens only for a dirty scene and reads the settings from their global slot, so
    // the slot, the object array and the tome have to be filled before this.
    scene.SetOcclusionDirty();
    scene.UpdateOcclusionIfDirty();
    ASSERT_EQ(scene.GetStaticObjectCount(), 3);
    EXPECT_EQ(b.renderer->GetSceneHandle(), 0);
    EXPECT_EQ(a.renderer->GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetNode(2).renderer, nullptr); // a placeholder
    EXPECT_EQ(scene.GetNode(2).staticObjectIndex, 2);
    EXPECT_NE(scene.GetQuery(), nullptr);

    // A static node's handle equals its tome object's index. Moving another node into the slot
    // would break that match, so the slot is emptied instead.
    a.renderer->SetEnabled(false); // a static node keeps its place
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetNode(1).renderer, nullptr);

    // The settings going away take the occlusion structures and the placeholders with them.
    DestroySingleObject(settings);
    SetGlobalManager(kSceneSettings, nullptr);
    EXPECT_EQ(scene.GetTome(), nullptr);
    EXPECT_EQ(scene.GetQuery(), nullptr);
    EXPECT_TRUE(scene.IsOcclusionDirty());
    // A's emptied node and the placeholder are gone, which leaves B alone; its handle must still
    // lead back to it.
    EXPECT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNode(b.renderer->GetSceneHandle()).renderer, static_cast<BaseRenderer*>(b.renderer));
}
