// The per-frame skinning pass, drawing and baking over a recording device: what reaches each
// renderer's vertex buffer, when preparation refuses, the cloth pass's CPU buffers and their
// upload, skinning at draw time, and baking relative to the renderer.
#include "Runtime/Filters/Deformation/Tests/SkinnedMeshTestSupport.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

using namespace skintest;
using gfxtest::RecordingVBO;
using gfxtest::ScopedRecordingDevice;

namespace
{
// Reads positions back through stream 0's stride of the mesh's own layout. A renderer with no
// buffer, or a buffer with no CPU copy, gives an empty vector, so the caller fails on the size
// comparison and no null pointer is read.
std::vector<Vector3f> BufferPositions(const SkinnedMeshRenderer& r)
{
    auto* vbo = static_cast<RecordingVBO*>(r.GetVertexBuffer());
    if (!vbo || !vbo->GetCPUCopy())
        return {};
    const StreamInfo& stream = r.GetMesh()->GetVertexData().GetStream(0);
    return Positions(vbo->GetCPUCopy(), stream.stride, int(r.GetMesh()->GetVertexCount()));
}

// The sizes are asserted first because the loop indexes both vectors by the length of got. A
// failed ASSERT leaves only this helper, so the calling test carries on; what names the step in
// the message.
void ExpectPositions(const std::vector<Vector3f>& got, const std::vector<Vector3f>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(Magnitude(got[i] - want[i]), 0.0f, 1e-5f) << what << " vertex " << i << ": " << got[i].x << "," << got[i].y;
}

// Vertices 2 and 3 are the right edge, at x = 2. kRaised is the same outline with that edge one
// unit higher, which is what moving bone 1 up by 1, or the full bulge shape, must produce.
const std::vector<Vector3f> kRest = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}};
const std::vector<Vector3f> kRaised = {{0, 0, 0}, {0, 1, 0}, {2, 2, 0}, {2, 1, 0}};
} // namespace

TEST(SkinningPass, ListedRenderersAreSkinnedIntoTheirOwnBuffersRelativeToTheirRoot)
{
    ScopedRecordingDevice scope;
    MeshPtr mesh = NewBarMesh();
    {
        // The renderer lives in an inner block so that the list count, which is shared by all
        // renderers, is read after it has been destroyed.
        Bar bar(mesh.get());
        // Only visible renderers are listed.
        EXPECT_FALSE(bar.renderer->IsInSkinningList());
        bar.renderer->BecameVisible();
        ASSERT_TRUE(bar.renderer->IsInSkinningList());

        // Bone 1 carries the right edge. With it at y = 1, vertex 2 goes from (2, 1) to (2, 2) and
        // vertex 3 from (2, 0) to (2, 1), while the left edge stays on bone 0.
        bar.bones[1]->SetLocalPosition(Vector3f(2, 1, 0));
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        ExpectPositions(BufferPositions(*bar.renderer), kRaised, "raised bone");

        // Moving the whole object moves its root along: the buffer holds the same vertices.
        bar.transform->SetPosition(Vector3f(5, -3, 1));
        // The bones move with the object, so a result in world space would shift by (5, -3, 1)
        // here and fail the comparison.
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        ExpectPositions(BufferPositions(*bar.renderer), kRaised, "moved object");

        // Disabled renderers leave the list and are not skinned again.
        bar.renderer->SetEnabled(false);
        bar.renderer->BecameInvisible();
        EXPECT_FALSE(bar.renderer->IsInSkinningList());
    }
    EXPECT_EQ(SkinnedMeshRenderer::GetSkinningListCount(), 0);
}

TEST(SkinningPass, PreparationRefusesWhatCannotBeSkinned)
{
    ScopedRecordingDevice scope;
    BarOptions badIndex;
    // The bar's skeleton has bones 0 and 1, so index 2 is the first one past the end.
    badIndex.extraBoneIndex = 2;
    BarOptions nothing;
    nothing.weights = false;
    nothing.bindPoses = false;
    MeshPtr noSubmesh = NewBarMesh();
    noSubmesh->SetSubMeshCount(0);
    MeshPtr badIndexMesh = NewBarMesh(badIndex);
    MeshPtr plain = NewBarMesh(nothing);
    MeshPtr noBones = NewBarMesh();
    MeshPtr hashMismatch = NewBarMesh();
    // Hashes are what a renderer without its own bones has to go by, which is why this case is run
    // with withBones false. A single hash is added, so that the hashes and the bind poses
    // disagree.
    hashMismatch->GetBoneNameHashes().push_back(1u);
    // Weights a script sets (Mesh.boneWeights) are not checked against the bones when set: a
    // negative index, in any of the four slots, must still never reach the skinning loops.
    MeshPtr negativeIndex = NewBarMesh();
    // Each entry lists four weights, then four bone indices. The negative index sits in the last
    // slot of the last vertex with weight 0, so a check that looked only at the first slot, or
    // only at weighted slots, would let it through.
    const BoneInfluence negative[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                       {{1, 0, 0, 0}, {1, 0, 0, -4}}};
    ASSERT_TRUE(negativeIndex->SetBoneWeights(negative, 4));

    // Each row is one reason to refuse. Those with an error text must log it; the others are
    // ordinary states of a scene and must stay quiet.
    const struct
    {
        const char* name;
        Mesh* mesh;
        bool withBones;
        const char* error; // null: refused silently
    } cases[] = {
        {"no mesh", nullptr, true, nullptr},
        {"no submeshes", noSubmesh.get(), true, nullptr},
        {"weight past the bind poses", badIndexMesh.get(), true, "Bone influences do not match bones."},
        {"a negative bone index", negativeIndex.get(), true, "Bone influences do not match bones."},
        {"neither weights nor blend shapes", plain.get(), true, nullptr},
        {"bind poses without bones or Animator", noBones.get(), false, nullptr},
        {"bone hashes unlike the bind poses", hashMismatch.get(), false, "Bones do not match bindpose."},
    };
    for (const auto& c : cases)
    {
        // A new renderer for each row keeps one refusal from influencing the next.
        Bar bar(c.mesh, c.withBones);
        SkinMeshInfo info;
        info.Clear();
        LogCapture log;
        // Besides returning false, a refusal must leave workBuffer null, so that the caller has no
        // scratch memory to skin from or release.
        EXPECT_FALSE(bar.renderer->PrepareSkin(1, kSkinPassAllowGPU, info, nullptr)) << c.name;
        EXPECT_EQ(info.workBuffer, nullptr) << c.name;
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error)) << c.name << ": " << log.Text();
        else
            EXPECT_FALSE(log.Contains("rror")) << c.name << ": " << log.Text();
    }
}

TEST(SkinningPass, AFailedPreparationStillFillsTheBufferWhichIsThenDrawnUndeformed)
{
    ScopedRecordingDevice scope;
    MeshPtr mesh = NewBarMesh();
    // Bind poses without bones make PrepareSkin refuse, the same silent case as in the table of
    // the previous test.
    Bar bar(mesh.get(), false);
    ShaderChannelBindings channels;
    channels.sourceMask = 1;
    bar.renderer->Render(0, channels);
    ASSERT_NE(bar.renderer->GetVertexBuffer(), nullptr);
    ExpectPositions(BufferPositions(*bar.renderer), kRest, "filled from the mesh");
    EXPECT_TRUE(scope.device.Lines({"DrawVBO"}).empty()) << "nothing drawn on the failed frame";
    // The second call finds the buffer that the first one filled, so exactly one draw is recorded
    // over both calls.
    bar.renderer->Render(0, channels);
    EXPECT_EQ(scope.device.Lines({"DrawVBO"}).size(), 1u) << "drawn undeformed afterwards";
}

TEST(SkinningPass, MeshesWithoutWeightsOrBlendShapesAreNeverDrawn)
{
    ScopedRecordingDevice scope;
    BarOptions nothing;
    nothing.weights = false;
    nothing.bindPoses = false;
    MeshPtr mesh = NewBarMesh(nothing);
    Bar bar(mesh.get());
    ShaderChannelBindings channels;
    channels.sourceMask = 1;
    // Two frames, because a mesh that merely fails preparation is drawn from the second frame on.
    // This one must be turned away with the message both times and never get a buffer.
    for (int frame = 0; frame < 2; ++frame)
    {
        LogCapture log;
        bar.renderer->Render(0, channels);
        EXPECT_TRUE(log.Contains("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.")) << frame;
    }
    EXPECT_EQ(bar.renderer->GetVertexBuffer(), nullptr);
}

TEST(SkinningPass, BlendShapesMoveTheBufferAndInactiveWeightsStillCopyTheMesh)
{
    ScopedRecordingDevice scope;
    BarOptions shapesOnly;
    shapesOnly.weights = false;
    shapesOnly.bindPoses = false;
    shapesOnly.bulge = true;
    MeshPtr mesh = NewBarMesh(shapesOnly);
    // No bones are needed here: without weights and bind poses the blend shape is the only
    // deformation.
    Bar bar(mesh.get(), false);
    bar.renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    ExpectPositions(BufferPositions(*bar.renderer), kRest, "weight 0");
    // Weights are percentages: 100 applies the bulge in full, which lifts the right edge by 1 and
    // so gives the same outline as the raised bone.
    bar.renderer->SetBlendShapeWeight(0, 100.0f);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    ExpectPositions(BufferPositions(*bar.renderer), kRaised, "weight 100");
}

TEST(SkinningPass, ARendererSeenAfterThePassSkinsWhenFirstDrawn)
{
    ScopedRecordingDevice scope;
    MeshPtr mesh = NewBarMesh();
    Bar bar(mesh.get());
    // The renderer is not yet visible, hence not listed, and this pass leaves it alone.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    bar.bones[1]->SetLocalPosition(Vector3f(2, 1, 0));
    bar.renderer->BecameVisible();
    // Becoming visible after the pass leaves a request to skin, which Render must carry out and
    // clear before it draws. Otherwise the frame would show a stale or empty buffer.
    EXPECT_TRUE(bar.renderer->GetSkinNow());
    ShaderChannelBindings channels;
    channels.sourceMask = 1;
    bar.renderer->Render(0, channels);
    EXPECT_FALSE(bar.renderer->GetSkinNow());
    ExpectPositions(BufferPositions(*bar.renderer), kRaised, "skinned at the draw");
}

TEST(SkinningPass, ClothRenderersAreSkinnedByTheClothPassAndReachTheBufferOnUpload)
{
    ScopedRecordingDevice scope;
    MeshPtr mesh = NewBarMesh();
    Bar bar(mesh.get());
    bar.renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr); // fills the buffer at rest
    // Only compared with null by the pass.
    bar.renderer->SetCloth(reinterpret_cast<Quarn::SkinnedCloth*>(uintptr_t(16)));
    bar.bones[1]->SetLocalPosition(Vector3f(2, 1, 0));

    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    ExpectPositions(BufferPositions(*bar.renderer), kRest, "the main pass skips cloth renderers");

    std::vector<SkinnedMeshRenderer*> prepared;
    // The false argument selects the cloth pass. It skins into CPU memory and returns the
    // renderers it prepared, which the caller must then hand to UploadPendingSkinResults.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    const int stride = mesh->GetVertexData().GetStream(0).stride;
    // The output holds whole vertices in the layout of stream 0, four of them for the bar, so it
    // can be read with the same stride as the vertex buffer.
    ASSERT_EQ(bar.renderer->GetCPUOutput().size(), size_t(stride) * 4);
    // The cloth pass skins relative to the root's position only.
    ExpectPositions(Positions(bar.renderer->GetCPUOutput().data(), stride, 4), kRaised, "cpu output");
    ExpectPositions(BufferPositions(*bar.renderer), kRest, "not uploaded yet");

    // A buffer that cannot be mapped keeps its contents.
    auto* vbo = static_cast<RecordingVBO*>(bar.renderer->GetVertexBuffer());
    // The failed upload must also keep the CPU output, since the second call below uploads the
    // same result without skinning again.
    vbo->failMap = true;
    UploadPendingSkinResults(prepared);
    ExpectPositions(BufferPositions(*bar.renderer), kRest, "failed map");
    vbo->failMap = false;
    UploadPendingSkinResults(prepared);
    ExpectPositions(BufferPositions(*bar.renderer), kRaised, "uploaded");
    // Address 16 holds no object, so the pointer is taken off before the renderer is destroyed at
    // the end of the test.
    bar.renderer->SetCloth(nullptr);
}

TEST(SkinningPass, BakeMeshIsRelativeToTheRendererAndIgnoresTheRootBone)
{
    ScopedRecordingDevice scope;
    BarOptions options;
    options.bulge = true;
    options.normals = true;
    MeshPtr mesh = NewBarMesh(options);
    Bar bar(mesh.get());
    // Baked positions are in the renderer's space: x must stay within 0 to 2 and not become 4 to
    // 6.
    bar.transform->SetPosition(Vector3f(4, 0, 0));
    // Were the root bone used, the result would be offset by that bone's position (2, 1, 0).
    // BakeMesh has to set it aside while skinning and put it back afterwards.
    bar.renderer->SetRootBone(PPtr<Transform>(bar.bones[1]));
    bar.bones[1]->SetLocalPosition(Vector3f(2, 1, 0));
    bar.renderer->SetBlendShapeWeight(0, 50.0f);

    MeshPtr baked = meshtest::NewMesh("Baked");
    bar.renderer->BakeMesh(*baked);
    EXPECT_EQ(bar.renderer->GetRootBone(), PPtr<Transform>(bar.bones[1])) << "restored";
    ASSERT_EQ(baked->GetVertexCount(), 4u);
    // The deformation is now in the vertices, so the baked mesh must carry no weights that could
    // apply it twice. The topology is copied: one submesh with two triangles.
    EXPECT_TRUE(baked->GetSkin().empty());
    EXPECT_EQ(baked->GetSubMeshCount(), 1);
    EXPECT_EQ(baked->GetTotalIndexCount(), 6u);
    // Vertex 2 starts at y = 1 and gains 0.5 and 1 to reach 2.5; vertex 3 starts at 0 and reaches
    // 1.5.
    std::vector<Vector3f> got(4);
    baked->CopyVertices(got.data());
    // Half the bulge (0.5) plus the raised bone (1) on the right edge.
    ExpectPositions(got, {{0, 0, 0}, {0, 1, 0}, {2, 2.5f, 0}, {2, 1.5f, 0}}, "baked");
    // The bone is only translated, so the normal must keep its direction.
    const Vector3f normal = baked->GetVertexData().GetNormalCursor()[2];
    EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
    EXPECT_NEAR(baked->GetBounds().GetMin().x, 0.0f, 1e-5f);
    EXPECT_NEAR(baked->GetBounds().GetMax().x, 2.0f, 1e-5f);

    // Baking a mesh into itself changes nothing.
    bar.renderer->BakeMesh(*mesh);
    // Source and target are the same mesh here, so writing the result would deform the shared mesh
    // for each renderer using it.
    std::vector<Vector3f> source(4);
    mesh->CopyVertices(source.data());
    ExpectPositions(source, kRest, "source untouched");
}
