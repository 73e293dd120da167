// The skinned mesh renderer as a component: blend-shape weights and their animation binding,
// the bone-matrix scratch, the world matrix and bounds its bones give it, and where an optimised
// Animator places it.
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/Filters/Deformation/BlendshapePropertyBinding.h"
#include "Runtime/Filters/Deformation/Tests/SkinnedMeshTestSupport.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace skintest;

// Runs accepted and refused writes on one renderer in turn. The order of the table counts: the
// refused writes come last and must leave the 250 of the second case in place.
TEST(SkinnedMeshRenderer, BlendShapeWeightsStayInsideTheMeshChannels)
{
    BarOptions options;
    options.bulge = true;
    MeshPtr mesh = NewBarMesh(options);
    Bar bar(mesh.get());
    SkinnedMeshRenderer& r = *bar.renderer;
    ASSERT_EQ(r.GetBlendShapeChannelCount(), 1);
    // Awaking sizes the weights to the channels.
    ASSERT_EQ(r.GetBlendShapeWeights().size(), 1u);

    const struct
    {
        int index;
        float weight;
        const char* error; // null: accepted
    } cases[] = {
        {0, 50.0f, nullptr},
        {0, 250.0f, nullptr}, // weights are not clamped
        {1, 10.0f, "Array index (1) is out of bounds (size=1)"},
        {-1, 10.0f, "Array index (-1) is out of bounds (size=1)"},
    };
    for (const auto& c : cases)
    {
        // Channel 0 is read before the write, so a refused index that landed on a neighbouring
        // entry would show up as a change.
        const float before = r.GetBlendShapeWeight(0);
        LogCapture log;
        r.SetBlendShapeWeight(c.index, c.weight);
        if (c.error)
        {
            EXPECT_TRUE(log.Contains(c.error)) << c.index << ": " << log.Text();
            EXPECT_EQ(r.GetBlendShapeWeight(0), before);
            EXPECT_EQ(r.GetBlendShapeWeights().size(), 1u);
        }
        else
            EXPECT_EQ(r.GetBlendShapeWeight(c.index), c.weight);
    }
    // Reads outside the channels answer 0, a negative index included.
    EXPECT_EQ(r.GetBlendShapeWeight(1), 0.0f);
    // Reading is quieter than writing: an index outside the channels gives 0, where a write logs
    // an error.
    EXPECT_EQ(r.GetBlendShapeWeight(-1), 0.0f);
}

// Covers a weight written before the renderer has awoken, when the array is still shorter than the
// mesh's channel count.
TEST(SkinnedMeshRenderer, SettingTheLastChannelGrowsAnEmptyWeightArrayWithZeros)
{
    BarOptions options;
    options.bulge = true;
    MeshPtr mesh = NewBarMesh(options);
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    // A second channel is made by copying the first; it gets a name and hash of its own so that
    // the two stay distinct.
    shapes.channels.push_back(shapes.channels[0]);
    shapes.channels.back().name = "Second";
    shapes.channels.back().nameHash = ComputeCRC32("Second");
    Quarn::GameObject* go = CreateGameObjectWithComponents("Grow", {"Transform", "SkinnedMeshRenderer"});
    auto* r = go->QueryComponent<SkinnedMeshRenderer>();
    r->SetMesh(PPtr<Mesh>(mesh.get())); // no awake: the weight array stays empty
    ASSERT_TRUE(r->GetBlendShapeWeights().empty());
    // Writing index 1 into an empty array has to make two entries, 0 and 7; the entry that was
    // skipped must be a real zero and not leftover memory.
    r->SetBlendShapeWeight(1, 7.0f);
    ASSERT_EQ(r->GetBlendShapeWeights().size(), 2u);
    EXPECT_EQ(r->GetBlendShapeWeights()[0], 0.0f);
    EXPECT_EQ(r->GetBlendShapeWeight(1), 7.0f);
    DestroyGameObjectHierarchy(*go);
}

// Both lookups answer -1 for a channel that does not exist, and the name lookup tells upper from
// lower case.
TEST(SkinnedMeshRenderer, MeshFindsChannelsByNameAndHash)
{
    BarOptions options;
    options.bulge = true;
    MeshPtr mesh = NewBarMesh(options);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Bulge"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("bulge"), -1);
    EXPECT_EQ(mesh->GetBlendShapeName(0), "Bulge");
    EXPECT_EQ(mesh->GetBlendShapeChannelIndexByHash(ComputeCRC32("Bulge")), 0);
    EXPECT_EQ(mesh->GetBlendShapeChannelIndexByHash(ComputeCRC32("Missing")), -1);
}

// Follows a curve's attribute through its two stages: GenerateBinding looks at the text alone,
// while BindValue needs a renderer whose mesh has the channel. That is why "blendShape.Missing"
// parses and is then refused.
TEST(SkinnedMeshRenderer, AnimationCurvesBindBlendShapeWeightsByNameHash)
{
    BarOptions options;
    options.bulge = true;
    MeshPtr mesh = NewBarMesh(options);
    Bar bar(mesh.get());
    // Found by class and custom type, the way a curve reaches it, so the test also shows that the
    // binding is registered.
    IAnimationBinding* binding = GetAnimationBindingRegistry().FindBinding(SkinnedMeshRenderer::kClassID, BlendshapePropertyBinding::kCustomType);
    ASSERT_NE(binding, nullptr);

    const struct
    {
        const char* attribute;
        bool pptr;
        bool parses;
        bool binds;
    } cases[] = {
        {"blendShape.Bulge", false, true, true},
        {"blendshape.Bulge", false, false, false}, // the prefix is case-sensitive
        {"blendShape.Missing", false, true, false},
        {"blendShape.Bulge", true, false, false}, // no object references
        {"m_Enabled", false, false, false},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding->GenerateBinding(c.attribute, c.pptr, generic), c.parses) << c.attribute;
        if (!c.parses)
            continue;
        // The prefix "blendShape." is 11 characters long, so the hash covers the channel name
        // alone: "Bulge" for the first case.
        EXPECT_EQ(generic.attribute, ComputeCRC32(std::string(c.attribute).substr(11)));
        BoundProperty bound;
        const int type = binding->BindValue(bar.renderer, generic, bound);
        EXPECT_EQ(type, c.binds ? int(kBindingValueFloat) : int(kBindingRefused)) << c.attribute;
        if (!c.binds)
            continue;
        // The value is written through the binding and read back both ways, from the renderer and
        // from the binding, to show that they share one weight.
        binding->SetFloatValue(bound, 42.0f);
        EXPECT_EQ(bar.renderer->GetBlendShapeWeight(0), 42.0f);
        EXPECT_EQ(binding->GetFloatValue(bound), 42.0f);
    }

    std::string attribute;
    binding->SerializedPropertyPathToCurveAttribute(attribute, *bar.renderer, "m_BlendShapeWeights.Array.data[0]");
    EXPECT_EQ(attribute, "blendShape.Bulge");
    // The mesh has one channel, so element 1 has no name. The string still holds the previous
    // answer, and the call must clear it.
    binding->SerializedPropertyPathToCurveAttribute(attribute, *bar.renderer, "m_BlendShapeWeights.Array.data[1]");
    EXPECT_EQ(attribute, "");
    GenericBinding zero;
    // The way back, from a binding to the serialized path; a default binding leads to element 0.
    binding->CurveAttributeToSerializedPath(attribute, zero);
    EXPECT_EQ(attribute, "m_BlendShapeWeights.Array.data[0]");
}

// Pins the boundary between the two kinds of storage: 31 matrices still fit on the stack and 32 do
// not.
TEST(SkinnedMeshRenderer, ThirtyOneBonesUseTheStackAndThirtyTwoTheHeap)
{
    EXPECT_FALSE(BoneMatrixScratch(31).IsOnHeap());
    BoneMatrixScratch heap(32);
    EXPECT_TRUE(heap.IsOnHeap());
    // The heap block must start on a 16-byte boundary, as aligned SIMD loads and stores require.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(heap.Get()) % 16, 0u);
    // Every matrix of the scratch is writable.
    for (int i = 0; i < 32; ++i)
        heap.Get()[i].SetIdentity();
}

// Bone matrices already carry the scale of the hierarchy, so a mesh with weights gets a world
// matrix without it. A mesh with blend shapes only has no bones to do that: at scale 2 its matrix
// holds 2 and invScale is 1 / 2 = 0.5.
TEST(SkinnedMeshRenderer, ScaleGoesToTheMatrixOnlyForBlendShapeOnlyMeshes)
{
    BarOptions shapesOnly;
    shapesOnly.weights = false;
    shapesOnly.bindPoses = false;
    shapesOnly.bulge = true;
    MeshPtr blendOnly = NewBarMesh(shapesOnly);
    BarOptions both;
    both.bulge = true;
    MeshPtr skinned = NewBarMesh(both);

    const struct
    {
        const char* name;
        Mesh* mesh;
        float invScale;
        float matrixScale;
    } cases[] = {
        {"blend shapes only", blendOnly.get(), 0.5f, 2.0f},
        {"bone weights", skinned.get(), 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // The mesh without weights gets no bones either; otherwise the two cases differ only in
        // their mesh data.
        Bar bar(c.mesh, c.mesh == skinned.get());
        // One bone per vertex keeps the non-uniform scale mark, which other counts bring, out of
        // this test.
        bar.renderer->SetQuality(1);
        bar.transform->SetLocalScale(Vector3f(2, 2, 2));
        // Called after the scale is set, so that the transform info read next is up to date.
        bar.renderer->BoundsChanged();
        const TransformInfo& info = bar.renderer->GetTransformInfo();
        EXPECT_FLOAT_EQ(info.invScale, c.invScale) << c.name;
        EXPECT_FLOAT_EQ(info.worldMatrix.Get(0, 0), c.matrixScale) << c.name;
    }
}

// The mark depends on the quality alone here: the bar is not scaled at all, and still 2 and 4
// bones per vertex set the bit.
TEST(SkinnedMeshRenderer, BonesPerVertexOtherThanOneMarksNonUniformScale)
{
    MeshPtr mesh = NewBarMesh();
    Bar bar(mesh.get());
    // Quality 0 without quality settings takes the default "blendWeights" of 1.
    const struct
    {
        int quality;
        bool nonUniform;
    } cases[] = {{0, false}, {1, false}, {2, true}, {4, true}};
    for (const auto& c : cases)
    {
        bar.renderer->SetQuality(c.quality);
        bar.renderer->BoundsChanged();
        const int type = bar.renderer->GetTransformInfo().transformType;
        // Only this one bit is compared, as the transform type may hold others.
        EXPECT_EQ((type & Transform::kNonUniformScaleTransform) != 0, c.nonUniform) << c.quality;
    }
}

// Takes one bar through stored bounds, then through bounds that follow the bones, and ends with a
// mesh whose bones cannot give any.
TEST(SkinnedMeshRenderer, BoundsFollowTheBones)
{
    MeshPtr mesh = NewBarMesh();
    Bar bar(mesh.get());
    // The bones are children of the renderer, so they move along: local bounds still run from 0 to
    // 2 in x, while world bounds start at 10.
    bar.transform->SetPosition(Vector3f(10, 0, 0));

    // Stored bounds: made once from the bones, then kept.
    AABB stored = bar.renderer->GetLocalAABB();
    // Asking for the bounds is what made them, so the dirty flag must be gone by now.
    EXPECT_FALSE(bar.renderer->IsLocalAABBDirty());
    EXPECT_NEAR(stored.GetMin().x, 0.0f, 1e-5f);
    EXPECT_NEAR(stored.GetMax().x, 2.0f, 1e-5f);
    EXPECT_NEAR(stored.GetMax().y, 1.0f, 1e-5f);
    AABB world;
    bar.renderer->GetWorldAABB(world);
    EXPECT_NEAR(world.GetMin().x, 10.0f, 1e-5f);

    // Bounds following the bones: the right bone raised by 3 raises the top.
    bar.renderer->SetUpdateWhenOffscreen(true);
    // The right edge now spans 3 to 4 in y and the left edge stays at 0 to 1. The top is therefore
    // 4, and the left end stays at x = 0.
    bar.bones[1]->SetLocalPosition(Vector3f(2, 3, 0));
    bar.renderer->BoundsChanged();
    const AABB moving = bar.renderer->GetLocalAABB();
    EXPECT_NEAR(moving.GetMax().y, 4.0f, 1e-5f);
    EXPECT_NEAR(moving.GetMin().x, 0.0f, 1e-5f);
    bar.renderer->GetWorldAABB(world);
    EXPECT_NEAR(world.GetMax().y, 4.0f, 1e-5f);
    // The renderer's 10 plus the bar's length of 2.
    EXPECT_NEAR(world.GetMax().x, 12.0f, 1e-5f);

    // Bones that miss the weights' indices give no bounds: the stored ones are zero and stay
    // dirty.
    BarOptions bad;
    // The right edge names bone 5, while the mesh has bind poses for two bones.
    bad.extraBoneIndex = 5;
    MeshPtr badMesh = NewBarMesh(bad);
    Bar broken(badMesh.get());
    const AABB none = broken.renderer->GetLocalAABB();
    EXPECT_EQ(none.GetExtent(), Vector3f::zero);
    // Staying dirty means that the bounds can still be made later, once the bones fit.
    EXPECT_TRUE(broken.renderer->IsLocalAABBDirty());
}

// An Animator without a Transform per bone exposes its children at skeleton nodes: a child
// with a skinned mesh follows the node of the mesh's root bone (by name hash), even when the
// child's own name is no node; without a mesh, or when the skeleton lacks the root bone, a
// child keeps its own node, and one with no node at all is not exposed.
TEST(SkinnedMeshRenderer, AnOptimisedAnimatorPlacesASkinnedChildAtItsMeshRootBone)
{
    // The place in this array is the node index that the cases expect: Root is 0, Hips 1 and Arm
    // 2.
    uint32_t names[3] = {ComputeCRC32("Root"), ComputeCRC32("Hips"), ComputeCRC32("Arm")};
    kinesto::AvatarConstant avatar;
    avatar.m_SkeletonNameIDArray.Set(names);
    avatar.m_SkeletonNameIDCount = 3;
    // `node` is the node with the child's own name, or -1 if there is none; `driving` is the node
    // whose pose the child follows.
    struct Case
    {
        const char* child;
        bool renderer;
        const char* rootBone; // the mesh's, or null for a renderer without a mesh
        int exposed;          // records made
        int node, driving;
    };
    // In the second case "Strip" is no node, yet the mesh's root bone "Arm" is, so one record is
    // made with node -1 and driving node 2. In the fourth neither name is found, and no record is
    // made.
    const Case cases[] = {
        {"Hips", true, "Arm", 1, 1, 2},
        {"Strip", true, "Arm", 1, -1, 2},
        {"Hips", true, "Missing", 1, 1, 1},
        {"Strip", true, "Missing", 0, -1, -1},
        {"Hips", true, nullptr, 1, 1, 1},
        {"Strip", true, nullptr, 0, -1, -1},
        {"Hips", false, nullptr, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Names the case in each failure message, as the checks below would look alike for all
        // seven.
        SCOPED_TRACE(std::string(c.child) + (c.renderer ? " with a renderer, root bone " : " without a renderer") + (c.rootBone ? c.rootBone : "-"));
        Quarn::GameObject* root = CreateGameObjectWithComponents("Figure", {"Transform"});
        Quarn::GameObject* child = c.renderer ? CreateGameObjectWithComponents(c.child, {"Transform", "SkinnedMeshRenderer"})
                                              : CreateGameObjectWithComponents(c.child, {"Transform"});
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        MeshPtr mesh = NewBarMesh();
        if (c.rootBone)
        {
            // Only the hash is stored on the mesh, and it is compared with the avatar's name
            // hashes; no Transform called "Arm" exists here.
            mesh->SetRootBoneNameHash(ComputeCRC32(c.rootBone));
            child->QueryComponent<SkinnedMeshRenderer>()->SetMesh(PPtr<Mesh>(mesh.get()));
        }
        kinesto::memory::ChainedAllocator allocator(1024);
        TransformBindings* bindings = AnimatorGenericBindings::CreateTransformBindingsOptimized(*root->QueryComponent<Transform>(), avatar, allocator);
        ASSERT_NE(bindings, nullptr);
        // The optimised form binds no Transform per bone, so the child shows up among the exposed
        // records only.
        EXPECT_EQ(bindings->nodeCount, 0u);
        ASSERT_EQ(bindings->exposedCount, uint32_t(c.exposed));
        // With no record expected there is nothing at index 0 to look at.
        if (c.exposed)
        {
            EXPECT_EQ(bindings->exposedRecords[0].transform, child->QueryComponent<Transform>());
            EXPECT_EQ(bindings->exposedRecords[0].node, c.node);
            EXPECT_EQ(bindings->exposedRecords[0].drivingNode, c.driving);
        }
        // Callbacks go first, while the bindings and the Transforms they concern both still exist;
        // the bindings go next, back to their allocator, and the objects last.
        AnimatorGenericBindings::UnregisterTransformCallbacks(*bindings);
        AnimatorGenericBindings::DestroyTransformBindings(bindings, allocator);
        DestroyGameObjectHierarchy(*root);
    }
}
