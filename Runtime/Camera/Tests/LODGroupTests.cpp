/*
 * Checks how LOD groups turn the screen heights of their levels into distance thresholds, and how
 * the shared manager picks a level mask and a fade for a camera from them. A group takes its entry
 * in the manager when its object is activated, so the helper fills in the levels while the object
 * is inactive. Renderers listed by a group carry its index and their level bits in their scene
 * nodes, and these must follow when groups go or move. Index 0 stands for no entry. Each test
 * starts from a reset renderer scene.
 */
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cameratest;

namespace
{
// A group on its own object with levels 0.6, 0.3, 0.1 and size 1, listing the given renderers
// per level.
struct Group
{
    Quarn::GameObject* go = nullptr;
    LODGroup* group = nullptr;
    Group(const std::vector<std::vector<Renderer*>>& levels, float transition = 0.0f, const char* name = "Group")
    {
        go = CreateGameObjectWithComponents(name, {"Transform", "LODGroup"});
        group = go->QueryComponent<LODGroup>();
        // The levels are replaced while the object is inactive, so the group registers once, on
        // Activate, with the complete list.
        go->Deactivate(0);
        group->GetLODs().clear();
        const float heights[] = {0.6f, 0.3f, 0.1f};
        for (size_t i = 0; i < 3; ++i)
        {
            LOD lod;
            lod.screenRelativeHeight = heights[i];
            if (i < levels.size())
                for (Renderer* r : levels[i])
                    lod.renderers.push_back(LODRenderer{PPtr<Renderer>(r)});
            group->GetLODs().push_back(lod);
        }
        group->SetScreenRelativeTransitionHeight(transition);
        go->Activate();
    }
    ~Group() { DestroyGameObjectHierarchy(*go); }
};

// Puts the camera `distance` away on the z axis, selects for all groups at once and picks out one
// answer. Both arrays need room for every group the manager holds.
uint8_t SelectAt(LODGroupManager& m, int index, float distance, float* fade = nullptr)
{
    CameraLODParameters camera;
    camera.position = Vector3f(0, 0, -distance);
    camera.fieldOfView = 60.0f;
    std::vector<uint8_t> masks(size_t(m.GetGroupCount()));
    std::vector<float> fades(size_t(m.GetGroupCount()));
    m.SelectLODs(camera, masks.data(), fades.data());
    if (fade)
        *fade = fades[size_t(index)];
    return masks[size_t(index)];
}
} // namespace

TEST(LODGroup, LevelsChangeAtTheDistancesTheScreenHeightsGive)
{
    ResetRendererScene();
    LODGroupManager& m = *GetLODGroupManager();
    m.SetLODBias(1.0f);
    m.SetMaximumLODLevel(0);
    Group g({});
    const int index = g.group->GetLODGroupIndex();
    ASSERT_GT(index, 0);
    EXPECT_NEAR(m.GetEntry(index).thresholds[0], 1.6667f, 1e-3f);
    EXPECT_NEAR(m.GetEntry(index).thresholds[2], 10.0f, 1e-4f);
    struct Case
    {
        float distance;
        uint8_t mask;
    };
    // The compared value is distance × 2 tan 30° = distance × 1.1547. So 1.43 gives 1.651, below
    // 1.667 and still level 0, while 1.46 gives 1.686 and level 1; 8.6 gives 9.93, and 9.0 gives
    // 10.39, past the last threshold, so no bit is set.
    for (const Case& c : {Case{1.0f, 1}, Case{1.43f, 1}, Case{1.46f, 2}, Case{2.0f, 2}, Case{5.0f, 4}, Case{8.6f, 4}, Case{9.0f, 0}})
        EXPECT_EQ(SelectAt(m, index, c.distance), c.mask) << c.distance;

    m.SetMaximumLODLevel(1); // the best level is never chosen
    EXPECT_EQ(SelectAt(m, index, 1.0f), 2);
    // The manager is shared, so the limit is put back for later tests.
    m.SetMaximumLODLevel(0);
}

TEST(LODGroup, ATransitionBandCrossFadesTwoLevels)
{
    ResetRendererScene();
    LODGroupManager& m = *GetLODGroupManager();
    m.SetLODBias(1.0f);
    Group g({}, 0.1f);
    const int index = g.group->GetLODGroupIndex();
    // A transition of 0.1 starts the band where the height is 0.6 + 0.1 less 0.2, that is 0.5: 2 -
    // 1.6667 = 0.3333.
    EXPECT_NEAR(m.GetEntry(index).fadeDistance, 1.0f / 0.5f - 1.0f / 0.6f, 1e-5f);
    // Just inside threshold 0 (distance x F close to 1.6667): both bits, fade near 0.
    const float f = float(2.0 * std::tan(M_PI / 6.0));
    float fade = -1;
    // Mask 3 is levels 0 and 1 together. The value 1.66 is 0.0067 short of the threshold, a
    // fiftieth of the band.
    EXPECT_EQ(SelectAt(m, index, 1.66f / f, &fade), 3);
    EXPECT_GT(fade, 0.0f);
    EXPECT_LT(fade, 0.1f);
    EXPECT_EQ(SelectAt(m, index, 0.5f, &fade), 1);
    EXPECT_EQ(fade, 1.0f);
}

TEST(LODGroup, RenderersGetTheirLevelBitsAndADisabledGroupCullsThem)
{
    ResetRendererScene();
    Shown a("A"), b("B");
    // Brings the new renderers into the scene first, so that they have nodes for the group to
    // mark.
    Renderer::ProcessUpdateList();
    {
        Group g({{a.renderer}, {b.renderer}, {a.renderer}});
        const RendererNode& na = GetRendererScene().GetNode(a.renderer->GetSceneHandle());
        const RendererNode& nb = GetRendererScene().GetNode(b.renderer->GetSceneHandle());
        // Listed in levels 0 and 2, so the bits are 1 + 4 = 5.
        EXPECT_EQ(na.lodMask, 5u);
        EXPECT_EQ(nb.lodMask, 2u);
        EXPECT_EQ(na.lodGroupIndex, g.group->GetLODGroupIndex());
        EXPECT_EQ(a.renderer->GetLODGroup(), g.group);
    }
    EXPECT_EQ(a.renderer->GetLODGroup(), nullptr);
    EXPECT_EQ(GetRendererScene().GetNode(a.renderer->GetSceneHandle()).lodMask, 0u);

    Quarn::GameObject* go = CreateGameObjectWithComponents("Off", {"Transform", "LODGroup"});
    LODGroup* off = go->QueryComponent<LODGroup>();
    go->Deactivate(0);
    off->SetEnabled(false);
    LOD lod;
    lod.screenRelativeHeight = 0.5f;
    lod.renderers.push_back(LODRenderer{PPtr<Renderer>(a.renderer)});
    off->GetLODs().assign(1, lod);
    go->Activate();
    EXPECT_EQ(off->GetLODGroupIndex(), 0);
    EXPECT_EQ(GetRendererScene().GetNode(a.renderer->GetSceneHandle()).lodMask, 1u);
    DestroyGameObjectHierarchy(*go);
}

TEST(LODGroup, RemovingAGroupFromTheMiddleMovesTheLastOne)
{
    ResetRendererScene();
    Shown a("A");
    Renderer::ProcessUpdateList();
    auto* first = new Group({});
    Group last({{a.renderer}}, 0.0f, "Last");
    const int firstIndex = first->group->GetLODGroupIndex();
    ASSERT_LT(firstIndex, last.group->GetLODGroupIndex());
    // The last entry fills the gap, so a group's index can change while it lives; the nodes of its
    // renderers must get the new index too.
    delete first;
    EXPECT_EQ(last.group->GetLODGroupIndex(), firstIndex);
    EXPECT_EQ(GetRendererScene().GetNode(a.renderer->GetSceneHandle()).lodGroupIndex, firstIndex);
    EXPECT_EQ(GetLODGroupManager()->GetEntry(firstIndex).group, last.group);
}

TEST(LODGroup, ARendererListedByTwoGroupsStaysWithTheFirst)
{
    ResetRendererScene();
    Shown a("A");
    Group g1({{a.renderer}}, 0.0f, "One");
    LogCapture log;
    Group g2({{a.renderer}}, 0.0f, "Two");
    EXPECT_EQ(a.renderer->GetLODGroup(), g1.group);
    EXPECT_TRUE(log.Contains("Renderer 'A' is registered with more than one LODGroup ('Two' and 'One')."));
}

TEST(LODGroup, ScaleChangesTheThresholdsButMovingOnlyTheReferencePoint)
{
    ResetRendererScene();
    Group g({});
    LODGroupManager& m = *GetLODGroupManager();
    const int index = g.group->GetLODGroupIndex();
    Transform* t = g.go->QueryComponent<Transform>();
    t->SetPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(m.GetEntry(index).referencePoint, Vector3f(4, 0, 0));
    EXPECT_NEAR(m.GetEntry(index).thresholds[1], 1.0f / 0.3f, 1e-5f);
    // Scaling x alone to 2 doubles the group's size, so the threshold goes from 3.33 to 6.67.
    t->SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_NEAR(m.GetEntry(index).thresholds[1], 2.0f / 0.3f, 1e-5f);
}
