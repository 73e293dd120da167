/*
 * Builds one small controller in memory with the library's Create functions and uses it to test
 * how leaf clips are numbered, the binary round trip and the consistency check. BuildController
 * works from the inside out: parameters, blend trees, conditions, transition, states, machine,
 * layer, and last the controller that ties them together. Its records come from the caller's
 * allocator, so each test keeps that allocator alive as long as it uses the controller. The type
 * tree test needs no contents and describes a default-constructed controller instead.
 */
#include "Runtime/Animator/Kinesto/BlendTree.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/Animator/Kinesto/Tests/BlobTransferSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinesto;

namespace
{
// Idle (a single clip) -> Run (a 1D tree on "speed" over Walk and Sprint) after exit time 0.75
// and "go"; one layer; parameters speed (float) and go (bool).
ControllerConstant* BuildController(memory::Allocator& a)
{
    // The defaults hold one array per type, so speed and go are both element 0 of their own array
    // although they are parameters 0 and 1.
    const uint32_t types[] = {kFloatType, kBoolType};
    ValueArrayConstant* values = CreateValueArrayConstantFromTypes(types, 2, a);
    values->m_ValueArray[0].m_ID = 100; // speed
    values->m_ValueArray[1].m_ID = 200; // go
    auto* defaults = a.Construct<ValueArray>(16);
    float* speed = a.ConstructArray<float>(1, 4);
    bool* go = a.ConstructArray<bool>(1, 4);
    speed[0] = 0.25f;
    go[0] = true;
    defaults->m_FloatValues.Set(speed);
    defaults->m_FloatCount = 1;
    defaults->m_BoolValues.Set(go);
    defaults->m_BoolCount = 1;

    BlendTreeConstant* idleTree = CreateSingleClipBlendTree(10, a);
    BlendTreeNodeConstant* walk = CreateBlendTreeNodeConstant(11, 1.0f, a);
    BlendTreeNodeConstant* sprint = CreateBlendTreeNodeConstant(12, 1.0f, a);
    // Children are positions in nodes[] below: root is 0, walk 1 and sprint 2. Reordering that
    // array without changing these numbers would link the wrong nodes.
    const uint32_t children[] = {1, 2};
    const float thresholds[] = {0, 1};
    // The 100 is the ID of the speed parameter set above, not a clip ID like 10, 11 and 12.
    BlendTreeNodeConstant* root = CreateBlendTreeNodeConstant1D(100, children, thresholds, 2, a);
    BlendTreeNodeConstant* nodes[] = {root, walk, sprint};
    BlendTreeConstant* runTree = CreateBlendTreeConstant(nodes, 3, a);

    // The exit-time condition reads no parameter and passes 0 for it; the second one names go by
    // its ID, 200.
    ConditionConstant* conditions[] = {CreateConditionConstant(kConditionModeExitTime, 0, 0, 0.75f, a),
                                       CreateConditionConstant(kConditionModeIf, 200, 0, 0, a)};
    TransitionConstant* toRun[] = {CreateTransitionConstant(conditions, 2, 0.25f, 0, true, 1, 7, 0, a)};
    BlendTreeConstant* idleSets[] = {idleTree};
    BlendTreeConstant* runSets[] = {runTree};
    // The position in this array is the state's number: Run is 1, the destination that toRun
    // names.
    StateConstant* states[] = {CreateStateConstant(toRun, 1, 1.0f, true, false, 0, idleSets, 1, 1001, 2001, 0, true, a),
                               CreateStateConstant(nullptr, 0, 1.0f, true, false, 0, runSets, 1, 1002, 2002, 0, true, a)};
    StateMachineConstant* machines[] = {CreateStateMachineConstant(states, 2, 0, nullptr, 0, 1, a)};
    LayerConstant* layers[] = {CreateLayerConstant(0, 0, a)};
    layers[0]->m_DefaultWeight = 1.0f;
    return CreateControllerConstant(1, layers, 1, machines, values, defaults, a);
}

} // namespace

// Leaf clips are numbered through the whole machine: Idle's clip 10 takes number 0, Run's clips 11
// and 12 take 1 and 2. A state's leaf info holds its first number as m_IndexOffset, plus a count.
// Run's tree has three nodes but two leaves, because the 1D root is not a clip itself.
TEST(ControllerConstant, BuildersNumberLeafClipsStateAfterState)
{
    memory::ChainedAllocator a(4096);
    ControllerConstant* c = BuildController(a);
    ASSERT_NE(c, nullptr);
    std::string why;
    EXPECT_TRUE(CheckControllerConstant(*c, &why)) << why;
    const StateMachineConstant& machine = *c->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    const StateConstant& idle = *machine.m_StateConstantArray[0];
    const StateConstant& run = *machine.m_StateConstantArray[1];
    EXPECT_EQ(idle.m_BlendTreeConstantIndexArray[0], 0);
    EXPECT_EQ(idle.m_LeafInfoArray[0].m_Count, 1u);
    EXPECT_EQ(idle.m_LeafInfoArray[0].m_IndexOffset, 0u);
    ASSERT_EQ(run.m_LeafInfoArray[0].m_Count, 2u);
    EXPECT_EQ(run.m_LeafInfoArray[0].m_IDArray[1], 12u);
    EXPECT_EQ(run.m_LeafInfoArray[0].m_IndexOffset, 1u) << "after Idle's one clip";
    const BlendTreeConstant& tree = *run.m_BlendTreeConstantArray[0];
    ASSERT_NE(tree.m_BlendEventArrayConstant.Get(), nullptr);
    // The tree lists the parameter its 1D root blends by, so 100 here is speed again.
    EXPECT_EQ(tree.m_BlendEventArrayConstant->m_ValueArray[0].m_ID, 100u);

    // A state with no tree in a motion set: index -1 and no leaves.
    BlendTreeConstant* none[] = {nullptr};
    StateConstant* empty = CreateStateConstant(nullptr, 0, 1, true, false, 0, none, 1, 0, 0, 0, false, a);
    EXPECT_EQ(empty->m_BlendTreeConstantIndexArray[0], -1);
    EXPECT_EQ(empty->m_LeafInfoArray[0].m_Count, 0u);
    EXPECT_EQ(empty->m_BlendTreeConstantCount, 0u);
}

TEST(ControllerConstant, RoundTripsAndDamageIsFoundByTheCheck)
{
    memory::ChainedAllocator a(4096);
    ControllerConstant* c = BuildController(a);
    // The layer has no skeleton mask: writing adds an empty one.
    ASSERT_TRUE(c->m_LayerArray[0]->m_SkeletonMask.IsNull());
    // Writing changes the source controller: the empty mask is added to c itself, which is why
    // Write is handed the allocator that owns c.
    const ByteArray bytes = Write(*c, &a);
    EXPECT_FALSE(c->m_LayerArray[0]->m_SkeletonMask.IsNull());
    EXPECT_EQ(c->m_LayerArray[0]->m_SkeletonMask->m_Count, 0u);

    // The copy gets an allocator of its own, so its records are built apart from those of the
    // original.
    memory::ChainedAllocator b(4096);
    auto* copy = b.Construct<ControllerConstant>();
    ASSERT_TRUE(Read(*copy, bytes, &b));
    std::string why;
    ASSERT_TRUE(CheckControllerConstant(*copy, &why)) << why;
    const StateConstant& run = *copy->m_StateMachineArray[0]->m_StateConstantArray[1];
    EXPECT_EQ(run.m_NameID, 1002u);
    EXPECT_EQ(run.m_LeafInfoArray[0].m_IDArray[0], 11u);
    const TransitionConstant& t = *copy->m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0];
    EXPECT_EQ(t.m_DestinationState, 1u);
    EXPECT_EQ(t.m_TransitionDuration, 0.25f);
    EXPECT_EQ(t.m_ConditionConstantArray[0]->m_ExitTime, 0.75f);
    EXPECT_EQ(copy->m_DefaultValues->m_FloatValues[0], 0.25f);
    EXPECT_TRUE(copy->m_DefaultValues->m_BoolValues[0]);
    EXPECT_EQ(copy->m_LayerArray[0]->m_DefaultWeight, 1.0f);

    // Damage that reads cleanly but would index out of range.
    const struct
    {
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer.
        const char* what;
        void (*damage)(ControllerConstant&);
    } cases[] = {
        {"destination", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 2; }},
        {"default state", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_DefaultState = 5; }},
        {"layer", [](ControllerConstant& k) { k.m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"tree index", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0] = 3; }},
        {"leaf infos", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_StateConstantArray[1]->m_LeafInfoCount = 0; }},
        {"child order", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 0; }},
        {"thresholds", [](ControllerConstant& k) { k.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildCount = 1; }},
        {"parameter slot", [](ControllerConstant& k) { k.m_Values->m_ValueArray[0].m_Index = 4; }},
    };
    // The damaged numbers are out of range for this controller: with two states, destination 2 is
    // one past the end, and with one machine, so is machine index 1. A child index of 0 would lead
    // the root back to itself.
    for (const auto& damage : cases)
    {
        // Each case reads a fresh copy from the same bytes, so exactly one thing is wrong when the
        // check runs.
        memory::ChainedAllocator d(4096);
        auto* broken = d.Construct<ControllerConstant>();
        ASSERT_TRUE(Read(*broken, bytes, &d));
        damage.damage(*broken);
        EXPECT_FALSE(CheckControllerConstant(*broken, &why)) << damage.what;
        EXPECT_FALSE(why.empty());
    }
}

TEST(ControllerConstant, TypeTreeNamesTheRecords)
{
    // The controller is empty, yet the paths below reach into states and blend trees: the type
    // tree describes element types even where an array has no elements.
    ControllerConstant c;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &c, sizeof(c));
    transfer.Transfer(c, "m_Controller");
    const struct
    {
        // In a path, a vector adds "Array.data" for its element and an OffsetPtr adds "data" for
        // what it points to, so an array of pointers gives "data.data".
        const char* path;
        const char* type;
    } nodes[] = {
        {"m_LayerArray", "vector"},
        {"m_LayerArray.Array.data", "OffsetPtr"},
        {"m_LayerArray.Array.data.data.m_BodyMask", "HumanPoseMask"},
        {"m_LayerArray.Array.data.data.(int&)m_LayerBlendingMode", "int"},
        {"m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_LeafInfoArray", "vector"},
        {"m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data.m_Blend1dData.data",
         "Blend2dDataConstant"},
        {"m_DefaultValues.data.m_BoolValues", "vector"},
    };
    for (const auto& n : nodes)
    {
        const TypeTree* node = FindTypeTreeNode(tree, n.path);
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(node->m_Type, n.type) << n.path;
    }
}
