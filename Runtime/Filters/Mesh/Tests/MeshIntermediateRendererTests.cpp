/*
 * Checks mesh renderers that live for one frame, added to the scene's intermediate list by
 * AddMeshIntermediateRenderer. The tests read back what was stored: subset, layer, bounds and mesh
 * pointer. They also follow the link to the mesh when it is edited or destroyed, and the pool
 * count as the list is filled and cleared. Each test runs inside a SceneScope, because the list
 * belongs to the renderer scene and there is none before the scope creates it.
 */
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace
{
// Elements 12 to 14 hold the translation, so the matrix origin is (x, y, z) and the rest stays
// identity.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// The destructor empties the intermediate list while the scene that holds it still exists, then
// destroys the scene.
struct SceneScope
{
    SceneScope() { CreateRendererScene(); }
    ~SceneScope()
    {
        ClearFrameIntermediateRenderers(GetRendererScene().GetIntermediateRenderers());
        DestroyRendererScene();
    }
};
} // namespace

TEST(MeshIntermediateRenderer, SubsetsOutOfRangeDrawSubmeshZeroAndLayersPast31Become0)
{
    SceneScope scope;
    MeshPtr quad = NewQuad();
    struct Case
    {
        int subset;
        int stored;
    };
    // Layer 40 is past 31 and is stored as 0, which gives the mask 1 << 0 = 1. Subsets -1 and 1
    // both lie outside the quad's range and fall back to 0.
    for (const Case& c : {Case{-1, 0}, Case{1, 0}, Case{0, 0}})
    {
        MeshIntermediateRenderer* r =
            AddMeshIntermediateRenderer(Translation(0, 0, 0), quad.get(), IntermediateRenderer::MaterialReference(), 40, true, true, c.subset, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSubset(), c.stored) << c.subset;
        EXPECT_EQ(r->GetLayer(), 0);
        EXPECT_EQ(r->GetLayerMask(), 1u);
        EXPECT_TRUE(r->IsVisibleInScene());
    }
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 3);
}

TEST(MeshIntermediateRenderer, WithoutAMeshItIsAZeroBoxAtTheMatrixOrigin)
{
    SceneScope scope;
    MeshIntermediateRenderer* r =
        AddMeshIntermediateRenderer(Translation(4, 5, 6), nullptr, IntermediateRenderer::MaterialReference(), 2, false, false, 0, nullptr);
    ASSERT_NE(r, nullptr);
    const AABB& box = GetRendererScene().GetIntermediateRenderers().GetBounds()[0];
    EXPECT_EQ(box.GetCenter(), Vector3f(4, 5, 6));
    EXPECT_EQ(box.GetExtent(), Vector3f(0, 0, 0));
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetNodes()[0].layer, 2u);
}

TEST(MeshIntermediateRenderer, ADestroyedMeshIsForgottenAndAChangedOneKept)
{
    SceneScope scope;
    MeshPtr quad = NewQuad();
    MeshIntermediateRenderer* a = AddMeshIntermediateRenderer(Translation(0, 0, 0), quad.get(), {}, 0, true, true, 0, nullptr);
    MeshIntermediateRenderer* b = AddMeshIntermediateRenderer(Translation(1, 0, 0), quad.get(), {}, 0, true, true, 0, nullptr);
    const Vector3f moved[4] = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
    quad->SetVertices(moved, 4);
    EXPECT_EQ(a->GetMesh(), quad.get());
    // Both renderers share this mesh, so destroying it must clear the pointer in each of them, not
    // just in the first.
    quad.reset();
    EXPECT_EQ(a->GetMesh(), nullptr);
    EXPECT_EQ(b->GetMesh(), nullptr);
    ShaderChannelBindings channels;
    a->Render(0, channels); // draws nothing
}

TEST(MeshIntermediateRenderer, ClearingTheFrameListReturnsEveryElementToThePool)
{
    // The pool's use is compared with this starting count, so elements already in use do not
    // matter.
    const size_t before = GetMeshIntermediateRendererPoolUse();
    {
        SceneScope scope;
        MeshPtr quad = NewQuad();
        for (int i = 0; i < 100; ++i)
            AddMeshIntermediateRenderer(Translation(float(i), 0, 0), quad.get(), {}, 0, true, true, 0, nullptr);
        EXPECT_EQ(GetMeshIntermediateRendererPoolUse(), before + 100);
        ClearFrameIntermediateRenderers(GetRendererScene().GetIntermediateRenderers());
        EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0);
        EXPECT_EQ(GetMeshIntermediateRendererPoolUse(), before);
        // A renderer of a cleared frame no longer listens to the mesh.
        EXPECT_TRUE(quad->GetMeshUsers().Empty());
    }
}
