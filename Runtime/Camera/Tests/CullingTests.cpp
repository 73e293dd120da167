/*
 * Culls small scenes and compares which renderers come out, covering the frustum, layer masks and
 * distances, level of detail, visibility messages and renderers destroyed during the cull. A
 * typical test resets the renderer scene, creates a viewer and some Shown objects, lets the render
 * manager update all renderers so the scene has their current bounds and layers, and then culls.
 * Culling also sends messages to the objects, so it can run test code that changes the scene while
 * the results are being built.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace cameratest;

namespace
{
// A camera at (0, 0, -10) looking along +z.
struct CullingViewer
{
    Quarn::GameObject* go = nullptr;
    Camera* camera = nullptr;
    explicit CullingViewer(const char* name = "CullingViewer")
    {
        go = CreateGameObjectWithComponents(name, {"Transform", "Camera"});
        camera = go->QueryComponent<Camera>();
        go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
        // A square window together with the aspect reset below gives aspect 1, so the view is
        // equally wide and high. At depth 10 the default 60 degree view reaches 10 * tan(30),
        // about 5.8, to each side.
        GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
        camera->ResetAspect();
    }
    ~CullingViewer()
    {
        if (LookupInstanceID(go->GetInstanceID()) == go)
            DestroyGameObjectHierarchy(*go);
    }
};

// Returns a set because the order of the nodes does not matter to the callers. The cast holds only
// for nodes made by Renderer components; a test with an intermediate renderer has to read the
// nodes itself.
std::set<std::string> CullNames(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    std::set<std::string> names;
    for (const VisibleNode& node : results.nodes)
        names.insert(static_cast<Renderer*>(node.renderer)->GetGameObject().GetName());
    return names;
}
} // namespace

TEST(Culling, TheFrustumTheMaskAndOutOfRangeLayersDecide)
{
    ResetRendererScene();
    CullingViewer v;
    Shown inView("InView", Vector3f(0, 0, 0)), behind("Behind", Vector3f(0, 0, -20)), aside("Aside", Vector3f(50, 0, 0));
    Shown masked("Masked", Vector3f(1, 0, 0)), wild("Wild", Vector3f(-1, 0, 0));
    masked.go->SetLayer(3);
    GetRenderManager().UpdateAllRenderers();
    // A stored layer can be anything: a node on layer 40 is never drawn.
    GetRendererScene().GetNode(wild.renderer->GetSceneHandle()).layer = 40;
    // Clears only bit 3, which hides Masked. Behind sits 10 units behind the camera, and Aside is
    // 50 to the side where the view ends at about 5.8, so the frustum rejects both under either
    // mask.
    v.camera->SetCullingMask(~(1u << 3));
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"InView"}));
    // Even with all 32 bits set, Wild stays out: layer 40 has no bit in the mask.
    v.camera->SetCullingMask(0xffffffffu);
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"InView", "Masked"}));
}

TEST(Culling, LayerDistancesArePlanesOrSpheres)
{
    ResetRendererScene();
    CullingViewer v;
    // In front of the camera by 4, 12 and 6.5 (the last 3.7 to the side: 7.5 away).
    Shown nearOne("Near", Vector3f(0, 0, -6)), farOne("Far", Vector3f(0, 0, 2)), sideOne("Side", Vector3f(3.7f, 0, -3.5f));
    for (Shown* s : {&nearOne, &farOne, &sideOne})
        s->go->SetLayer(5);
    GetRenderManager().UpdateAllRenderers();
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"Near", "Far", "Side"}));
    // The other layers keep 0, and only layer 5, which holds all three objects, gets a limit.
    float distances[32] = {};
    distances[5] = 7.0f;
    v.camera->SetLayerCullDistances(distances);
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"Near", "Side"})); // planar: depth 6 passes
    // The centre of Side is 6.5 deep and 3.7 across, so its straight-line distance of about 7.5
    // exceeds the limit of 7 although its depth alone does not.
    v.camera->SetLayerCullSpherical(true);
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"Near"})); // sphere: Side is sqrt(72) away
    distances[5] = 0.0f; // 0: no limit in spherical mode, the far plane in planar mode
    v.camera->SetLayerCullDistances(distances);
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"Near", "Far", "Side"}));
}

TEST(Culling, OnlyTheSelectedLevelOfDetailIsDrawn)
{
    ResetRendererScene();
    CullingViewer v;
    // 60 degree camera 2 away from the group: level 1 (see the LOD tests).
    v.go->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -2));
    Shown l0("L0"), l1("L1"), l2("L2");
    Renderer::ProcessUpdateList();
    Quarn::GameObject* go = CreateGameObjectWithComponents("Group", {"Transform", "LODGroup"});
    LODGroup* group = go->QueryComponent<LODGroup>();
    // The group is inactive while its levels are replaced, so activation takes up the finished
    // list and not a half-filled one.
    go->Deactivate(0);
    group->GetLODs().clear();
    // Ordered from finest to coarsest: each level holds down to its own screen height, so L1
    // covers heights from 0.6 down to 0.3.
    const float heights[] = {0.6f, 0.3f, 0.1f};
    Renderer* renderers[] = {l0.renderer, l1.renderer, l2.renderer};
    for (int i = 0; i < 3; ++i)
    {
        LOD lod;
        lod.screenRelativeHeight = heights[i];
        lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderers[i])});
        group->GetLODs().push_back(lod);
    }
    go->Activate();
    GetLODGroupManager()->SetLODBias(1.0f);
    GetRenderManager().UpdateAllRenderers();
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"L1"}));
    {
        CullResults results;
        v.camera->Cull(results);
        ASSERT_EQ(results.nodes.size(), 1u);
        EXPECT_EQ(results.nodes[0].lodFade, 1.0f); // no fading band: fully faded in
    }
    DestroyGameObjectHierarchy(*go);
    // Without the group nothing chooses between the renderers any more, so all three are drawn
    // again.
    EXPECT_EQ(CullNames(*v.camera), (std::set<std::string>{"L0", "L1", "L2"}));
}

TEST(Culling, WillRenderGoesOnlyToVisibleObjectsAndAfterBecameVisible)
{
    ResetRendererScene();
    CullingViewer v;
    Shown seen("Seen"), hidden("Hidden", Vector3f(0, 0, -30));
    GetRenderManager().UpdateAllRenderers();
    // Called for the messages it causes; the names are not needed. The journal is compared as a
    // vector, so both the order and the absence of Hidden, which lies behind the camera, are
    // checked.
    CullNames(*v.camera);
    EXPECT_EQ(Watcher::Journal(), (std::vector<std::string>{"visible Seen", "will Seen"}));
}

TEST(Culling, ARendererDestroyedInItsOwnWillRenderCallIsDroppedFromTheResults)
{
    for (bool secondCameraSameFrame : {false, true})
    {
        ResetRendererScene();
        CullingViewer v;
        Shown keep("Keep"), doomed("Doomed", Vector3f(1, 0, 0)), after("After", Vector3f(-1, 0, 0));
        // Destroys only the renderer component, in the middle of the cull that is reporting it.
        // The game object and its watcher live on, so the running callback keeps its owner.
        doomed.watcher->onWillRender = [](Watcher& w) {
            DestroyObjectChecked(w.GetGameObject().QueryComponent<TestRenderer>(), false);
        };
        GetRenderManager().UpdateAllRenderers();
        {
            CullResults results;
            v.camera->Cull(results);
            std::set<std::string> names;
            for (const VisibleNode& node : results.nodes)
                names.insert(static_cast<Renderer*>(node.renderer)->GetGameObject().GetName());
            EXPECT_EQ(names, (std::set<std::string>{"Keep", "After"}));
        }
        // The scene node is only marked during the cull and is taken out later by
        // ApplyPendingRemovals, which brings the count from 3 to 2.
        EXPECT_EQ(GetRendererScene().GetPendingRemovals().size(), 1u);
        if (secondCameraSameFrame)
        {
            // An off-screen camera applies no removals: the next cull skips the marked node.
            CullingViewer second("Second");
            CullResults results;
            second.camera->Cull(results);
            EXPECT_EQ(results.nodes.size(), 2u);
            GetRendererScene().NotifyBecameInvisible();
        }
        GetRendererScene().ApplyPendingRemovals();
        EXPECT_EQ(GetRendererScene().GetNodeCount(), 2);
    }
}

TEST(Culling, AnIntermediateRendererOnLayer40CountsAsLayer0)
{
    ResetRendererScene();
    CullingViewer v;
    struct Quad : IntermediateRenderer
    {
        void Render(int, const ShaderChannelBindings&) override {}
        void OnMeshDestroyed() override {}
    };
    auto* quad = new Quad;
    Matrix4x4f m;
    m.SetIdentity();
    quad->Initialize(m, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), Renderer::MaterialReference(), 40, true, true);
    // Layer 40 is outside 0..31 and is replaced by 0, so the mask is 1 << 0 = 1 and the default
    // culling mask can match it.
    EXPECT_EQ(quad->GetLayer(), 0);
    EXPECT_EQ(quad->GetLayerMask(), 1u);
    EXPECT_TRUE(quad->IsVisibleInScene());
    // Filed under the corrected layer, not under 40. The list then holds the quad until Shrink(0)
    // empties it.
    v.camera->GetIntermediateRenderers().Add(quad, quad->GetLayer());
    CullResults results;
    v.camera->Cull(results);
    ASSERT_EQ(results.nodes.size(), 1u);
    EXPECT_EQ(results.nodes[0].renderer, quad);
    v.camera->GetIntermediateRenderers().Shrink(0);
    EXPECT_EQ(v.camera->GetIntermediateRenderers().GetCount(), 0);
}
