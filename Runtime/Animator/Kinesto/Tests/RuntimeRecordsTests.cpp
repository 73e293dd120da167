/*
 * Builds small controllers by hand, checks the records made from them and plays them frame by
 * frame against values worked out beforehand. The shared scene lays out constants first, then the
 * clip set with its slots, then the runtime records made from both. In each frame the state
 * machines decide what plays, then the layer evaluation samples those clips and blends them into
 * the output. The avatar memory carries state between frames, so the number and length of steps
 * decide what a test may expect. Other tests feed single functions inputs made on the spot.
 */
#include "Runtime/Animator/Kinesto/LayerEvaluation.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinesto;

namespace
{
enum : uint32_t
{
    kSpeed = 100,
    kGo = 101,
    kIdle = 1,
    kWalk = 2,
    kSprint = 3,
    kTurn = 4,
    kValueC = 300,
    kValueA = 200,
    kValueB = 201,
    kValueD = 202,
};

// The controller of the Animator scene, made with the constant's builders: parameters speed
// (0.25) and go (true); layer 0 plays Idle, then (exit time 0.75 and go, over 0.25) Run, a 1D
// tree on speed of Walk (threshold 0) and Sprint (1); layer 1 (weight 0.5, override) plays
// Turn. Animated values: float C, position A, rotation B, scale D (animated by nothing). Idle
// holds A at 0, Walk moves it by t, Sprint by 3t, Turn holds B at a quarter turn about z and
// C at 4. The clip slots are filled by hand as the controller's bindings would.
struct Scene
{
    // Constants, clips and the set come from blob and are not freed one by one; the avatar records
    // come from heap, and the destructor hands them back. Both allocators are declared first
    // because members die in reverse order, which keeps them alive until everything else has gone.
    memory::ChainedAllocator blob{16384};
    memory::KinestoAllocator heap{kMemAnimation};
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* layout = nullptr;
    ValueArray* defaults = nullptr;
    ClipMuscleConstant* clips[5] = {};
    AnimationSet* set = nullptr;
    AvatarConstant* avatar = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    AnimationSetMemory* setMemory = nullptr;
    ControllerBindings bindings;
    static constexpr float kQuarter = 0.70710678f;

    // A blending of 0 makes layer 1 override and 1 makes it additive. The weights go into the
    // layer constants before CreateControllerMemory runs, since the memory takes its starting
    // weights from there.
    explicit Scene(int layer1Blending = 0, float layer1Weight = 0.5f, float layer0Weight = 1.0f)
    {
        const uint32_t parameterTypes[] = {kFloatType, kBoolType};
        ValueArrayConstant* parameters = CreateValueArrayConstantFromTypes(parameterTypes, 2, blob);
        parameters->m_ValueArray[0].m_ID = kSpeed;
        parameters->m_ValueArray[1].m_ID = kGo;
        ValueArray* parameterDefaults = CreateValueArray(*parameters, blob);
        parameterDefaults->m_FloatValues[0] = 0.25f;
        parameterDefaults->m_BoolValues[0] = true;

        // Both conditions must hold. go is true from the start, so the exit time alone decides
        // when Idle is left.
        ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, blob),
                                           CreateConditionConstant(kConditionModeIf, kGo, 0, 0, blob)};
        TransitionConstant* toRun[] = {CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 0, 0, blob)};
        BlendTreeConstant* idleTree[] = {CreateSingleClipBlendTree(kIdle, blob)};
        BlendTreeNodeConstant* nodes[] = {nullptr, CreateBlendTreeNodeConstant(kWalk, 1, blob), CreateBlendTreeNodeConstant(kSprint, 1, blob)};
        const uint32_t children[] = {1, 2};
        const float thresholds[] = {0, 1};
        // At speed 0.25 between thresholds 0 and 1, Walk weighs 0.75 and Sprint 0.25. Walk moves A
        // by t and Sprint by 3t, so Run gives 0.75t + 0.25 × 3t = 1.5t, the factor the frame tests
        // expect.
        nodes[0] = CreateBlendTreeNodeConstant1D(kSpeed, children, thresholds, 2, blob);
        BlendTreeConstant* runTree[] = {CreateBlendTreeConstant(nodes, 3, blob)};
        // The order of the states sets the order of layer 0's clip slots: Idle's single leaf is
        // slot 0, Run's Walk and Sprint are slots 1 and 2. Reordering states or leaves means
        // changing the Slot calls to match.
        StateConstant* baseStates[] = {CreateStateConstant(toRun, 1, 1, true, false, 0, idleTree, 1, 11, 11, 0, true, blob),
                                       CreateStateConstant(nullptr, 0, 1, true, false, 0, runTree, 1, 12, 12, 0, true, blob)};
        BlendTreeConstant* turnTree[] = {CreateSingleClipBlendTree(kTurn, blob)};
        StateConstant* turnStates[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, turnTree, 1, 13, 13, 0, true, blob)};
        StateMachineConstant* machines[] = {CreateStateMachineConstant(baseStates, 2, 0, nullptr, 0, 1, blob),
                                            CreateStateMachineConstant(turnStates, 1, 0, nullptr, 0, 1, blob)};
        LayerConstant* layers[] = {CreateLayerConstant(0, 0, blob), CreateLayerConstant(1, 0, blob)};
        layers[0]->m_DefaultWeight = layer0Weight;
        layers[1]->m_DefaultWeight = layer1Weight;
        layers[1]->m_LayerBlendingMode = layer1Blending;
        controller = CreateControllerConstant(2, layers, 2, machines, parameters, parameterDefaults, blob);

        // Each type occurs once, so each value is entry 0 of its own type's array: C is
        // m_FloatValues[0], A m_PositionValues[0], B m_QuaternionValues[0] and D m_ScaleValues[0].
        // The ids below must follow this same order.
        const uint32_t valueTypes[] = {kFloatType, kPositionType, kQuaternionType, kScaleType};
        layout = CreateValueArrayConstantFromTypes(valueTypes, 4, blob);
        const uint32_t ids[] = {kValueC, kValueA, kValueB, kValueD};
        for (uint32_t i = 0; i < 4; ++i)
            layout->m_ValueArray[i].m_ID = ids[i];
        defaults = CreateValueArray(*layout, blob);
        // Defaults that no clip produces: A reading 0 later shows that a clip wrote it, since its
        // default is 9, and D still reading 2 shows that it was left alone.
        defaults->m_ScaleValues[0] = float4(2, 2, 2, 1);
        defaults->m_PositionValues[0] = float4(9, 9, 9, 0);

        clips[kIdle] = MakeDenseMuscleClip(blob, {kPositionType}, {{0, 0, 0}, {0, 0, 0}}, 1, 1, true);
        clips[kWalk] = MakeDenseMuscleClip(blob, {kPositionType}, {{0, 0, 0}, {1, 0, 0}}, 1, 1, true);
        clips[kSprint] = MakeDenseMuscleClip(blob, {kPositionType}, {{0, 0, 0}, {3, 0, 0}}, 1, 1, true);
        // Five curves: the four lanes of the rotation, then the float. Both keys are equal, so
        // Turn gives the same values at any time; z = w = 0.7071 is a turn of 2 × 45 = 90 degrees
        // about z.
        clips[kTurn] = MakeDenseMuscleClip(blob, {kQuaternionType, kFloatType}, {{0, 0, kQuarter, kQuarter, 4}, {0, 0, kQuarter, kQuarter, 4}},
                                           1, 1, true);

        set = CreateAnimationSet(*controller, blob);
        set->m_DynamicFullValuesConstant = CopyValueArrayConstant(*layout, layout->m_Count, blob);
        // Slot reads clips[] and writes arrays that CreateAnimationSet made, so both must exist by
        // now. In Turn's slot the rotation starts at curve 0, the float is curve 4 after its four
        // lanes, and there is no position, hence -1.
        Slot(0, 0, kIdle, 0, -1, -1);
        Slot(0, 1, kWalk, 0, -1, -1);
        Slot(0, 2, kSprint, 0, -1, -1);
        Slot(1, 0, kTurn, -1, 0, 4);
        // Layer 1 may write B (and floats), not A.
        ValueArrayMask* mask = CreateValueArrayMask(*layout, blob);
        // Everything is allowed first and A then taken out; in the reverse order this call would
        // switch A on again.
        ValueArrayMaskSet(*mask, true);
        mask->m_PositionValues[0] = false;
        set->m_LayerMaskArray[1] = mask;

        const xform identity;
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, identity, heap);
        input = CreateAvatarInput(heap);
        memory = CreateAvatarMemory(heap);
        workspace = CreateAvatarWorkspace(*avatar, heap);
        output = CreateAvatarOutput(*avatar, true, heap);
        memory->m_ControllerMemory = CreateControllerMemory(*controller, *avatar, *set, *layout, heap);
        setMemory = CreateAnimationSetMemory(*set, true, heap);
        workspace->m_ControllerWorkspace = CreateControllerWorkspace(*controller, *avatar, *set, *layout, heap);
        output->m_DynamicValuesOutput = CreateValueArray(*layout, heap);
        input->m_GotoStateInfos = heap.ConstructArray<GotoStateInfo>(2);
        input->m_GotoStateInfoCount = 2;
        // Gives the blend tree leaves the lengths of their clips, so it needs the clip slots
        // filled and the controller memory in place.
        InitBlendTreeNodeDurations(*controller, *set, *memory->m_ControllerMemory);

        bindings.m_DynamicValuesConstant = layout;
        bindings.m_DynamicValuesDefault = defaults;
        bindings.m_Avatar = avatar;
        bindings.m_Controller = controller;
        bindings.m_AnimationSet = set;
    }
    ~Scene()
    {
        // The controller's memory and workspace are reached through the avatar records that hold
        // them, so they go before their holders. The blob's constants, among them the set and the
        // clips, need no call here.
        DestroyAnimationSetMemory(setMemory, heap);
        DestroyControllerMemory(memory->m_ControllerMemory, heap);
        DestroyControllerWorkspace(workspace->m_ControllerWorkspace, heap);
        DestroyAvatarOutput(output, heap);
        DestroyAvatarInput(input, heap);
        FreeRecord(memory, heap);
        DestroyAvatarWorkspace(workspace, heap);
        DestroyAvatarConstant(avatar, heap);
    }

    // The last three numbers are the curve at which the clip's position, rotation and float value
    // start, with -1 where the clip has none. One number per kind is enough because the layout
    // holds a single value of each type.
    void Slot(uint32_t layer, uint32_t slot, uint32_t clip, int16_t position, int16_t rotation, int16_t floating)
    {
        ClipInfo& info = set->m_ClipInfoArray[layer][slot];
        info.m_MuscleConstant = clips[clip];
        info.m_ClipIndex = int32_t(clip);
        info.m_CurveCount = clips[clip]->m_Clip->m_DenseClip.m_CurveCount;
        info.m_IndexBlock = blob.ConstructArray<int16_t>(3);
        info.m_IndexBlock[0] = position;
        info.m_IndexBlock[1] = rotation;
        info.m_IndexBlock[2] = floating;
        // These pointers are set while m_IndexBlock still holds the address, and they go on
        // pointing into the block after it is cleared below.
        info.m_Index[kClipPositionIndex] = info.m_IndexBlock;
        info.m_Index[kClipRotationIndex] = info.m_IndexBlock + 1;
        info.m_Index[kClipFloatIndex] = info.m_IndexBlock + 2;
        info.m_IndexCount[kClipPositionIndex] = info.m_IndexCount[kClipRotationIndex] = info.m_IndexCount[kClipFloatIndex] = 1;
        info.m_IndexBlock = nullptr; // the blob owns it
    }

    void Step(float dt)
    {
        // The layers blend what the state machines leave in the memory and workspace for this
        // frame, so the state machines run first.
        input->m_DeltaTime = dt;
        EvaluateStateMachines(*input, *memory, *workspace, controller);
        EvaluateControllerLayers(bindings, *input, *output, *memory, *workspace, *setMemory);
    }
    const ValueArray& Out() const { return *output->m_DynamicValuesOutput; }
    float AX() const { return Out().m_PositionValues[0].x; }
    const ControllerWorkspace& Work() const { return *workspace->m_ControllerWorkspace; }
};
} // namespace

TEST(RuntimeRecords, AnimationSetCountsEachLayersClipsAndSizesTheBlendSlots)
{
    Scene scene;
    const AnimationSet& set = *scene.set;
    ASSERT_EQ(set.m_LayerCount, 2u);
    EXPECT_EQ(set.m_ClipCountArray[0], 3u) << "Idle's clip, then Run's two";
    EXPECT_EQ(set.m_ClipCountArray[1], 1u);
    // The count follows the widest state, doubled, and not the transitions that exist: Idle to Run
    // needs just 1 + 2 = 3 slots, and the plain controller below gets 2 × 1 without having any
    // transition.
    EXPECT_EQ(set.m_MaxBlendCount, 4u) << "twice the two leaves Run blends at once";
    ASSERT_EQ(set.m_ParameterCount, 2u);
    EXPECT_EQ(set.m_ParameterIndexArray[0], -1);
    EXPECT_EQ(set.m_ParameterIndexArray[1], -1);
    EXPECT_EQ(set.m_ClipInfoArray[0][0].m_ClipIndex, int32_t(kIdle));

    // Trees that never blend, and a layer without a state machine.
    memory::ChainedAllocator a(4096);
    BlendTreeConstant* trees[] = {CreateSingleClipBlendTree(7, a)};
    StateConstant* states[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, trees, 1, 1, 1, 0, true, a)};
    StateMachineConstant* machines[] = {CreateStateMachineConstant(states, 1, 0, nullptr, 0, 1, a)};
    // kNoIndex marks a layer without a state machine. It still has its entry in the set's arrays,
    // with zero clips and a null slot array, so code that walks the layers must look at the count
    // before it reads a slot.
    LayerConstant* layers[] = {CreateLayerConstant(0, 0, a), CreateLayerConstant(kNoIndex, 0, a)};
    ValueArrayConstant* none = CreateValueArrayConstantFromTypes(nullptr, 0, a);
    ControllerConstant* single = CreateControllerConstant(2, layers, 1, machines, none, CreateValueArray(*none, a), a);
    AnimationSet* plain = CreateAnimationSet(*single, a);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_MaxBlendCount, 2u);
    EXPECT_EQ(plain->m_ClipCountArray[0], 1u);
    EXPECT_EQ(plain->m_ClipCountArray[1], 0u);
    EXPECT_EQ(plain->m_ClipInfoArray[1], nullptr);
    EXPECT_EQ(plain->m_GravityWeightIndex, -1);
    EXPECT_EQ(plain->m_IntegerRemapStride, -1);
}

TEST(RuntimeRecords, ControllerMemoryStartsFromTheDefaults)
{
    Scene scene(0, 0.5f, 0.0f);
    const ControllerMemory& m = *scene.memory->m_ControllerMemory;
    ASSERT_EQ(m.m_LayerCount, 2u);
    EXPECT_EQ(m.m_LayerWeights[0], 0.0f);
    EXPECT_EQ(m.m_LayerWeights[1], 0.5f);
    EXPECT_EQ(m.m_Values->m_FloatValues[0], 0.25f);
    EXPECT_TRUE(m.m_Values->m_BoolValues[0]);
    EXPECT_EQ(m.m_StateMachineCount, 2u);
    // Each leaf lasts its clip's length.
    const StateMemory& run = *m.m_StateMachineMemory[0]->m_StateMemoryArray[1];
    // Only leaves are counted: Run's tree has three nodes, yet two durations, and entry 1 belongs
    // to Sprint.
    ASSERT_EQ(run.m_BlendTreeMemoryArray[0]->m_NodeCount, 2u);
    EXPECT_EQ(run.m_BlendTreeMemoryArray[0]->m_NodeDurationArray[1], 1.0f);
    EXPECT_TRUE(scene.memory->m_FirstEval);
    EXPECT_EQ(scene.memory->m_PivotWeight, 0.5f);
    EXPECT_EQ(scene.Work().m_ClipEventCapacity, 8u);
}

// Motion set timing: the owner's set counts fully; a synced layer's only when it affects
// timing, then by its weight.
TEST(RuntimeRecords, SyncedLayersTakePartInTimingOnlyWhenTheyAffectIt)
{
    for (bool affects : {false, true})
    {
        memory::ChainedAllocator a(8192);
        memory::KinestoAllocator heap(kMemAnimation);
        // One state with two trees, one per motion set. Both layers run machine 0; layer 0 uses
        // set 0 and layer 1 set 1, which is what makes layer 1 a synced layer.
        BlendTreeConstant* trees[] = {CreateSingleClipBlendTree(1, a), CreateSingleClipBlendTree(2, a)};
        StateConstant* states[] = {CreateStateConstant(nullptr, 0, 1, true, false, 0, trees, 2, 1, 1, 0, true, a)};
        StateMachineConstant* machines[] = {CreateStateMachineConstant(states, 1, 0, nullptr, 0, 2, a)};
        LayerConstant* layers[] = {CreateLayerConstant(0, 0, a), CreateLayerConstant(0, 1, a)};
        layers[1]->m_DefaultWeight = 0.4f;
        layers[1]->m_SyncedLayerAffectsTiming = affects;
        ValueArrayConstant* none = CreateValueArrayConstantFromTypes(nullptr, 0, a);
        ControllerConstant* c = CreateControllerConstant(2, layers, 1, machines, none, CreateValueArray(*none, a), a);
        AnimationSet* set = CreateAnimationSet(*c, a);
        EXPECT_EQ(set->m_ClipCountArray[1], 1u) << "the synced layer lists its own motion set's leaves";
        const xform identity;
        AvatarConstant* avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, identity, heap);
        AvatarInput input;
        AvatarMemory memory;
        AvatarWorkspace workspace;
        memory.m_ControllerMemory = CreateControllerMemory(*c, *avatar, *set, *none, heap);
        workspace.m_ControllerWorkspace = CreateControllerWorkspace(*c, *avatar, *set, *none, heap);
        input.m_DeltaTime = 0.1f;
        EvaluateStateMachines(input, memory, workspace, c);
        EXPECT_EQ(workspace.m_ControllerWorkspace->m_MotionSetTimingWeightArray[0], 1.0f);
        // Layer 1 contributes its weight of 0.4 or nothing; the owner's 1 is the same either way,
        // so the weights need not add up to 1.
        EXPECT_EQ(workspace.m_ControllerWorkspace->m_MotionSetTimingWeightArray[1], affects ? 0.4f : 0.0f);
        EXPECT_TRUE(workspace.m_IKOnFeet);
        DestroyControllerMemory(memory.m_ControllerMemory, heap);
        DestroyControllerWorkspace(workspace.m_ControllerWorkspace, heap);
        DestroyAvatarConstant(avatar, heap);
    }
}

TEST(RuntimeRecords, RecordsThatCannotBeMadeLeaveNothingBehind)
{
    Scene scene;
    // The avatar's parts and its constant share one blob: offset pointers reach within it.
    memory::ChainedAllocator arena(1 << 20);
    kinesto::Node* nodes = arena.ConstructArray<kinesto::Node>(2);
    nodes[1].m_ParentId = 0;
    uint32_t* ids = arena.ConstructArray<uint32_t>(2);
    ids[1] = 55;
    Skeleton& skeleton = *arena.Construct<Skeleton>();
    skeleton.m_Count = 2;
    skeleton.m_Node.Set(nodes);
    skeleton.m_ID.Set(ids);
    Human& human = *arena.Construct<Human>(16);
    human.m_Skeleton.Set(&skeleton);
    for (int kind = 0; kind < 7; ++kind)
    {
        bool made = false;
        // The budget grows by one until the creation succeeds, so the failures before it fall at
        // later and later allocations. After each try Live() must be 0, which covers both the
        // clean-up of a half-made record and the destroy function of a finished one.
        for (int budget = 0; budget < 400 && !made; ++budget)
        {
            // Kind 4, the default branch, makes the avatar constant. It holds offset pointers to
            // its parts, so its memory must come from the arena where they lie; the other kinds
            // need no such backing.
            LimitedAllocator limited(budget, kind == 4 ? &arena : nullptr);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " budget " << budget);
            switch (kind)
            {
            case 0:
                if (AnimationSet* s = CreateAnimationSet(*scene.controller, limited))
                {
                    made = true;
                    DestroyAnimationSet(s, limited);
                }
                break;
            case 1:
                if (ControllerMemory* m = CreateControllerMemory(*scene.controller, *scene.avatar, *scene.set, *scene.layout, limited))
                {
                    made = true;
                    DestroyControllerMemory(m, limited);
                }
                break;
            case 2:
                if (ControllerWorkspace* w = CreateControllerWorkspace(*scene.controller, *scene.avatar, *scene.set, *scene.layout, limited))
                {
                    made = true;
                    EXPECT_EQ(w->m_BlendSlots->m_Count, 4u);
                    DestroyControllerWorkspace(w, limited);
                }
                break;
            case 3:
                if (AnimationSetMemory* m = CreateAnimationSetMemory(*scene.set, false, limited))
                {
                    made = true;
                    EXPECT_EQ(m->m_ClipOutput->m_Count, 5u) << "the largest clip's curves";
                    DestroyAnimationSetMemory(m, limited);
                }
                break;
            case 5:
            case 6:
                // A human's scratch poses and outputs: its skeleton's poses, a motion record and poses.
                if (AvatarConstant* c = CreateAvatarConstant(&skeleton, nullptr, nullptr, &human, nullptr, -1, xform(), arena))
                {
                    // c comes straight from the arena, so its allocations neither use up the
                    // budget nor count in Live().
                    if (kind == 5)
                    {
                        if (AvatarWorkspace* w = CreateAvatarWorkspace(*c, limited))
                        {
                            made = true;
                            EXPECT_EQ(w->m_GlobalSkeletonPoseWs->m_Count, 2u);
                            EXPECT_NE(w->m_HumanPoseWs, nullptr);
                            DestroyAvatarWorkspace(w, limited);
                        }
                    }
                    else if (AvatarOutput* o = CreateAvatarOutput(*c, true, limited))
                    {
                        made = true;
                        EXPECT_EQ(o->m_SkeletonPoseOutput->m_Count, 2u) << "a human has one with a hierarchy too";
                        EXPECT_NE(o->m_MotionOutput, nullptr);
                        EXPECT_NE(o->m_HumanPoseOutput, nullptr);
                        DestroyAvatarOutput(o, limited);
                    }
                }
                break;
            default:
                if (AvatarConstant* c = CreateAvatarConstant(&skeleton, nullptr, nullptr, &human, nullptr, -1, xform(), limited))
                {
                    made = true;
                    EXPECT_TRUE(c->IsHuman());
                    ASSERT_EQ(c->m_HumanSkeletonIndexCount, 2u);
                    EXPECT_EQ(c->m_HumanSkeletonIndexArray[1], 1);
                    DestroyAvatarConstant(c, limited);
                }
                break;
            }
            EXPECT_EQ(limited.Live(), 0);
        }
        // Without this check a function that fails at every budget up to 399 would pass, since a
        // failure leaves Live() at 0.
        EXPECT_TRUE(made);
    }
}

TEST(LayerEvaluation, ClipTimes)
{
    struct Case
    {
        float t, offset;
        bool loop, reverse;
        float time, normalized, cycles;
    };
    // The clip runs from 1 to 3, so a normalized n gives 1 + 2n: 0.25 is 1.5, and in reverse 1 -
    // 0.25 = 0.75 is 2.5. With an offset, 0.5 + 0.75 = 1.25 splits into one cycle and 0.25. A
    // looping time before the start isn't wrapped: -0.25 stays as it is and gives 0.5, ahead of
    // the clip's first moment.
    const Case cases[] = {
        {0.25f, 0, false, false, 1.5f, 0.25f, 0},
        {0.25f, 0, false, true, 2.5f, 0.75f, 0},
        {1.25f, 0, true, false, 1.5f, 0.25f, 1},
        {-0.25f, 0, true, false, 0.5f, -0.25f, -0},
        {1.4f, 0.3f, false, false, 3.0f, 1.0f, 1}, // clamped whatever the offset
        {0.5f, 0.75f, true, false, 1.5f, 0.25f, 1},
    };
    for (const Case& c : cases)
    {
        float n = -7, cycles = -7;
        SCOPED_TRACE(testing::Message() << "t " << c.t << " offset " << c.offset << " loop " << c.loop << " reverse " << c.reverse);
        EXPECT_NEAR(ComputeClipTime(c.t, 1, 3, c.offset, c.loop, c.reverse, n, cycles), c.time, 1e-6f);
        EXPECT_NEAR(n, c.normalized, 1e-6f);
        EXPECT_EQ(cycles, c.cycles);
    }
}

// Idle holds A at 0; from the frame Idle passes 0.75 A is w × 1.5 × Run's clip time, w growing
// by dt / 0.25, then Run's alone. Layer 1 turns B halfway to its quarter turn and C halfway to
// 4; D, animated by nothing, keeps its default; every clip sampled is listed for events.
TEST(LayerEvaluation, TwoLayersBlendOverTheFramesOfATransition)
{
    Scene scene;
    const float dt = 0.1f;
    for (int frame = 1; frame <= 7; ++frame)
    {
        scene.Step(dt);
        EXPECT_EQ(scene.AX(), 0.0f) << "Idle at frame " << frame;
    }
    EXPECT_EQ(scene.Work().m_ClipEventCount, 2u) << "Idle and Turn";
    struct Expected
    {
        float weight, runTime;
    };
    // The eighth step takes Idle to 0.8, which is 0.05 past the exit time. That overshoot goes to
    // the transition: Run is at 0.05 and the weight is 0.05 / 0.25 = 0.2. The ninth adds 0.1 to
    // both clocks, giving 0.15 and 0.6; Idle adds 0, so A = 0.6 × 1.5 × 0.15 = 0.135.
    const Expected transition[] = {{0.2f, 0.05f}, {0.6f, 0.15f}};
    for (const Expected& e : transition)
    {
        scene.Step(dt);
        EXPECT_NEAR(scene.AX(), e.weight * 1.5f * e.runTime, 1e-5f) << "weight " << e.weight;
        EXPECT_EQ(scene.Work().m_ClipEventCount, 4u) << "Idle, Walk, Sprint and Turn";
    }
    // Read after the ninth frame, before another step rewrites the list. Walk's weight is its
    // share of Run times the transition's weight, 0.75 × 0.6 = 0.45, and its two times are Run's
    // clock in the last two frames.
    const ClipEventRecord& walk = scene.Work().m_ClipEvents[1];
    EXPECT_EQ(walk.m_ClipIndex, int32_t(kWalk));
    EXPECT_EQ(walk.m_LayerIndex, 0);
    EXPECT_NEAR(walk.m_Weight, 0.6f * 0.75f, 1e-5f);
    EXPECT_NEAR(walk.m_PreviousTime, 0.05f, 1e-5f);
    EXPECT_NEAR(walk.m_Time, 0.15f, 1e-5f);
    scene.Step(dt);
    EXPECT_NEAR(scene.AX(), 1.5f * 0.25f, 1e-5f) << "the transition completed: Run alone";
    for (int frame = 0; frame < 10; ++frame)
        scene.Step(dt);
    // Ten more steps add 1, the clips' length, so the loop comes back to 0.25; the wider tolerance
    // takes in the rounding of repeated additions.
    EXPECT_NEAR(scene.AX(), 1.5f * 0.25f, 1e-4f) << "one cycle later, the same place";

    // At weight 0.5 an override layer goes half the way from the value below: B from identity to
    // 90 degrees gives 45, whose half-angle is π / 8, and C from 0 to 4 gives 2.
    const float4 b = scene.Out().m_QuaternionValues[0];
    EXPECT_NEAR(b.z, std::sin(3.14159265f / 8), 1e-5f) << "an eighth turn";
    EXPECT_NEAR(b.w, std::cos(3.14159265f / 8), 1e-5f);
    EXPECT_NEAR(scene.Out().m_FloatValues[0], 2.0f, 1e-6f);
    EXPECT_EQ(scene.Out().m_ScaleValues[0], float4(2, 2, 2, 1));
}

TEST(LayerEvaluation, LayerZeroIgnoresItsWeightAndAZeroWeightLayerChangesNothing)
{
    // Both layers weigh 0. Had layer 0 honoured that, A would show its default 9 rather than
    // Idle's 0.
    Scene scene(0, 0.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
        scene.Step(0.1f);
    EXPECT_EQ(scene.AX(), 0.0f) << "layer 0 plays at full weight";
    EXPECT_EQ(scene.Out().m_QuaternionValues[0], QuatIdentity()) << "B keeps its default";
    EXPECT_EQ(scene.Out().m_FloatValues[0], 0.0f);
    EXPECT_EQ(scene.Work().m_ClipEventCount, 2u) << "the silent layer still samples";
}

TEST(LayerEvaluation, AnAdditiveLayerAddsItsClipRelativeToItsStart)
{
    Scene scene(1, 1.0f);
    // Turn's start values: B at a quarter turn, C at 3.
    ClipMuscleConstant& turn = *scene.clips[kTurn];
    ValueDelta* deltas = scene.blob.ConstructArray<ValueDelta>(5);
    const float start[] = {0, 0, Scene::kQuarter, Scene::kQuarter, 3};
    for (int i = 0; i < 5; ++i)
        deltas[i] = ValueDelta{start[i], start[i]};
    turn.m_ValueArrayDelta.Set(deltas);
    turn.m_ValueArrayDeltaCount = 5;
    // Nothing below animates C or B, so the difference lands on their defaults: 0 + 1 × (4 - 3)
    // for C, and identity for B, whose rotation equals its start.
    scene.Step(0.1f);
    EXPECT_NEAR(scene.Out().m_FloatValues[0], 1.0f, 1e-6f) << "0 + (4 - 3)";
    const float4 b = scene.Out().m_QuaternionValues[0];
    EXPECT_NEAR(b.w, 1.0f, 1e-5f) << "no turn relative to the start";
}

// Integer values pick entries of the slot's object table; a number past the table, negative or
// not a number stands for no object.
TEST(LayerEvaluation, IntegerValuesPickTheirObjectTableEntries)
{
    memory::ChainedAllocator a(4096);
    const uint32_t types[] = {kInt32Type};
    ValueArrayConstant* layout = CreateValueArrayConstantFromTypes(types, 1, a);
    ValueArray* defaults = CreateValueArray(*layout, a);
    defaults->m_IntValues[0] = 77;
    ValueArray* values = CreateValueArray(*layout, a);
    ValueArrayMask* mask = CreateValueArrayMask(*layout, a);
    const int32_t table[] = {10, 20, 30};
    int16_t index[] = {0};
    ClipInfo info;
    info.m_Index[kClipIntIndex] = index;
    info.m_IndexCount[kClipIntIndex] = 1;
    info.m_ReferenceTable = table;
    info.m_ReferenceCount = 3;
    ClipOutput* output = CreateClipOutput(1, a);
    // The fraction is cut off, so 2.9 picks entry 2, which is 30; 3 is already past the last
    // entry. NaN and 1e30 must be turned away before the conversion, because casting a float that
    // doesn't fit the integer type is undefined in C++.
    const struct
    {
        float sampled;
        int32_t object;
    } cases[] = {{0, 10}, {2, 30}, {2.9f, 30}, {3, 0}, {-1, 0}, {NAN, 0}, {1e30f, 0}};
    for (const auto& c : cases)
    {
        output->m_CurveValues[0] = c.sampled;
        ValuesFromClip(*defaults, info, *output, *values, *mask);
        EXPECT_EQ(values->m_IntValues[0], c.object) << c.sampled;
        EXPECT_TRUE(mask->m_IntValues[0]);
    }
    // info.m_Index points at this array, so the change reaches info directly. The cleared mask
    // tells this case from a clip that picked no object, which gives 0 with the mask set.
    index[0] = -1;
    ValuesFromClip(*defaults, info, *output, *values, *mask);
    EXPECT_EQ(values->m_IntValues[0], 77) << "not in the clip: the default";
    EXPECT_FALSE(mask->m_IntValues[0]);
}
