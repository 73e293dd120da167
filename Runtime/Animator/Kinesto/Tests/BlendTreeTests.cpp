/*
 * Checks the clip weights, blended duration and blend counts that blend trees produce from given
 * parameters. The trees are built by hand in a chained allocator, with the pair tables for 2D
 * blending worked out here from the child positions. A fixture then makes the runtime objects for
 * one tree, writes the parameters, evaluates, and looks weights up by clip ID. Leaf IDs mostly
 * start at 10, so child i of the root is clip 10 + i. Some cases call the weight functions
 * directly, to see raw weights before they reach an output.
 */
#include "Runtime/Animator/Kinesto/BlendTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinesto;

namespace
{
// Holds one tree and the four runtime objects evaluated with it. The constant lives in a chained
// allocator, by default the one here, and is not destroyed by itself; the other four come from
// `runtime` and go back to it in the destructor. Both allocators are declared first, so they are
// still alive while the destructor body runs.
struct Tree
{
    memory::ChainedAllocator allocator{8192};
    memory::KinestoAllocator runtime{kMemAnimation};
    BlendTreeConstant* constant = nullptr;
    BlendTreeInput* input = nullptr;
    BlendTreeMemory* memory = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;

    // Must run once, before the first Set, which dereferences all five pointers. The output is
    // sized by GetMaxBlendCount, so it has room for the largest number of clips that can have
    // weight together.
    void Make(BlendTreeConstant* tree)
    {
        constant = tree;
        input = CreateBlendTreeInput(*tree, runtime);
        memory = CreateBlendTreeMemory(*tree, runtime);
        output = CreateBlendTreeOutput(*tree, GetMaxBlendCount(*tree), runtime);
        workspace = CreateBlendTreeWorkspace(*tree, runtime);
        // Durations are runtime data, not part of the constant. One second everywhere is a neutral
        // start, and the test about durations overwrites the entries it needs.
        for (uint32_t i = 0; i < memory->m_NodeCount; ++i)
            memory->m_NodeDurationArray[i] = 1.0f;
    }
    ~Tree()
    {
        DestroyBlendTreeInput(input, runtime);
        DestroyBlendTreeMemory(memory, runtime);
        DestroyBlendTreeOutput(output, runtime);
        DestroyBlendTreeWorkspace(workspace, runtime);
    }
    // Writes the parameters by slot, not by event ID, then evaluates, so the output is current
    // when this returns.
    void Set(float x, float y = 0)
    {
        input->m_BlendValueArray->m_FloatValues[0] = x;
        // A 1D tree has a single parameter and so a single float slot; writing y there would run
        // past the array.
        if (input->m_BlendValueArray->m_FloatCount > 1)
            input->m_BlendValueArray->m_FloatValues[1] = y;
        EvaluateBlendTree(*constant, *input, *memory, *output, *workspace);
    }
    // Weight of each clip ID (0 when not listed).
    float WeightOf(uint32_t id) const
    {
        // The list ends at the first kNoIndex or at its capacity, whichever comes first. Both
        // tests are needed, because a full list has no end marker, and the bound must be checked
        // before the entry is read.
        for (uint32_t i = 0; i < output->m_MaxBlendCount && output->m_OutputBlendArray[i].m_ID != kNoIndex; ++i)
            if (output->m_OutputBlendArray[i].m_ID == id)
                return output->m_OutputBlendArray[i].m_BlendValue;
        return 0.0f;
    }
};

// Builds a 2D node with everything the weight functions read: positions, magnitudes, n * n pair
// tables and neighbour lists. Entry i + j * n describes the step from child i to child j. With
// `allNeighbours` false the lists stay empty, which is enough for the simple directional cases
// that use it.
BlendTreeNodeConstant* Node2D(memory::Allocator& a, uint32_t type, const std::vector<float2>& positions, bool allNeighbours)
{
    const uint32_t n = uint32_t(positions.size());
    BlendTreeNodeConstant* node = a.Construct<BlendTreeNodeConstant>();
    Blend2dDataConstant* data = a.Construct<Blend2dDataConstant>();
    node->m_BlendType = type;
    node->m_BlendEventID = 1;
    node->m_BlendEventYID = 2;
    uint32_t* children = a.ConstructArray<uint32_t>(n);
    // Child i is wired to tree node i + 1, so this node must be node 0 with its leaves right after
    // it. A tree with another layout has to rewrite these indices before use.
    for (uint32_t i = 0; i < n; ++i)
        children[i] = i + 1;
    node->m_ChildIndices.Set(children);
    node->m_ChildCount = n;
    float2* p = a.ConstructArray<float2>(n);
    float* magnitudes = a.ConstructArray<float>(n);
    float2* pairs = a.ConstructArray<float2>(n * n);
    float* inverse = a.ConstructArray<float>(n * n);
    MotionNeighborList* neighbours = a.ConstructArray<MotionNeighborList>(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        p[i] = positions[i];
        magnitudes[i] = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        uint32_t* list = a.ConstructArray<uint32_t>(n);
        uint32_t count = 0;
        for (uint32_t j = 0; j < n; ++j)
        {
            const float2 pi = positions[i], pj = positions[j];
            const float mi = std::sqrt(pi.x * pi.x + pi.y * pi.y), mj = std::sqrt(pj.x * pj.x + pj.y * pj.y);
            if (type == kBlendFreeformDirectional)
            {
                // Polar gradient bands: the angle between the pair and their magnitude difference
                // over the average magnitude.
                float angle = 0;
                // A child at the origin has no direction, so its angle to any other child stays 0
                // and the division by mi * mj is skipped.
                if (mi > 0 && mj > 0)
                {
                    float c = (pi.x * pj.x + pi.y * pj.y) / (mi * mj);
                    // Rounding can push the cosine of two parallel vectors just past 1, where acos
                    // gives a value that is not a number.
                    c = c < -1 ? -1 : (c > 1 ? 1 : c);
                    angle = std::acos(c);
                    // acos gives only the size of the angle; the cross product gives its sign.
                    // From (0, 1) to (1, 0) it is 0 * 0 - 1 * 1 = -1, so the angle is minus a
                    // quarter turn.
                    if (pi.x * pj.y - pi.y * pj.x < 0)
                        angle = -angle;
                }
                // The inverse of the average magnitude: magnitudes 1 and 3 give 2 / 4 = 0.5, and
                // the pair's second component becomes (3 - 1) * 0.5 = 1. Two children at the
                // origin give 0 instead of a division by zero.
                const float r = mi + mj > 0 ? 2.0f / (mi + mj) : 0.0f;
                pairs[i + j * n] = float2{angle, (mj - mi) * r};
                inverse[i + j * n] = r;
            }
            else
            {
                // The other blend types store the plain difference and the inverse of its squared
                // length. A step of (2, 0) stores 0.25, so a projection onto it needs no division.
                // The diagonal, and children at the same place, have length 0 and store 0.
                const float2 d{pj.x - pi.x, pj.y - pi.y};
                pairs[i + j * n] = d;
                const float length2 = d.x * d.x + d.y * d.y;
                inverse[i + j * n] = length2 > 0 ? 1.0f / length2 : 0.0f;
            }
            // A child is never its own neighbour, so at most n - 1 of the list's n slots are
            // filled and m_Count tells how many are in use.
            if (allNeighbours && j != i)
                list[count++] = j;
        }
        neighbours[i].m_NeighborArray.Set(list);
        neighbours[i].m_Count = count;
    }
    data->m_ChildPositionArray.Set(p);
    data->m_ChildPositionCount = n;
    data->m_ChildMagnitudeArray.Set(magnitudes);
    data->m_ChildMagnitudeCount = n;
    data->m_ChildPairVectorArray.Set(pairs);
    data->m_ChildPairVectorCount = n * n;
    data->m_ChildPairAvgMagInvArray.Set(inverse);
    data->m_ChildPairAvgMagInvCount = n * n;
    data->m_ChildNeighborListArray.Set(neighbours);
    data->m_ChildNeighborListCount = n;
    node->m_Blend2dData.Set(data);
    return node;
}

// Puts the 2D node first and one leaf per position after it, which is the order the child indices
// from Node2D expect.
BlendTreeConstant* Tree2D(memory::Allocator& a, uint32_t type, const std::vector<float2>& positions)
{
    std::vector<BlendTreeNodeConstant*> nodes{Node2D(a, type, positions, true)};
    for (uint32_t i = 0; i < positions.size(); ++i)
        nodes.push_back(CreateBlendTreeNodeConstant(10 + i, 1.0f, a));
    return CreateBlendTreeConstant(nodes.data(), uint32_t(nodes.size()), a);
}
} // namespace

TEST(BlendTree, OneDimensionalWeightsAreHatFunctionsOfTheClampedParameter)
{
    Tree t;
    const uint32_t children[] = {1, 2, 3};
    const float thresholds[] = {0, 1, 2};
    BlendTreeNodeConstant* nodes[] = {CreateBlendTreeNodeConstant1D(1, children, thresholds, 3, t.allocator),
                                      CreateBlendTreeNodeConstant(10, 1, t.allocator), CreateBlendTreeNodeConstant(11, 1, t.allocator),
                                      CreateBlendTreeNodeConstant(12, 1, t.allocator)};
    t.Make(CreateBlendTreeConstant(nodes, 4, t.allocator));
    // Between thresholds 0 and 1, x = 0.25 gives 0.75 to the first child and 0.25 to the second.
    // -5 and 7 are clamped to the end thresholds 0 and 2, so an end child takes everything, and 1
    // sits exactly on the middle child.
    const struct
    {
        float x;
        float w[3];
    } cases[] = {{0.25f, {0.75f, 0.25f, 0}}, {-5, {1, 0, 0}}, {7, {0, 0, 1}}, {1, {0, 1, 0}}};
    for (const auto& c : cases)
    {
        t.Set(c.x);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(t.WeightOf(10 + i), c.w[i], 1e-6f) << c.x << " child " << i;
    }
    // A zero-width interval gives that side 0, never a value that is not a number.
    const float equal[] = {1, 1};
    // With both thresholds at 1, the first child gets 0 and the second gets 1, so the weights
    // still sum to 1.
    EXPECT_EQ(WeightForIndex(equal, 2, 0, 1.0f), 0.0f);
    EXPECT_EQ(WeightForIndex(equal, 2, 1, 1.0f), 1.0f);
}

TEST(BlendTree, SimpleDirectionalWeights)
{
    const std::vector<float2> four{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    Tree t;
    t.Make(Tree2D(t.allocator, kBlendSimpleDirectional, four));
    // The point lies between (0, 1) and (1, 0) and equals 0.5 of each, so these two share the
    // weight and the other two get none.
    t.Set(0.5f, 0.5f);
    const float expected[] = {0.5f, 0.5f, 0, 0};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(t.WeightOf(10 + i), expected[i], 1e-6f) << i;
    // At the origin no direction wins, and with no child there the weight is split evenly, 1 / 4
    // each.
    t.Set(0, 0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(t.WeightOf(10 + i), 0.25f, 1e-6f) << i;

    // A fifth child at the origin, clip 14, takes what the directional children leave over: at
    // (0.25, 0) clip 11 gets 0.25 and clip 14 the other 0.75. Beyond the ring, at (2, 0), clip 11
    // stops at 1 and nothing is left for the centre.
    std::vector<float2> five = four;
    five.push_back({0, 0});
    Tree c;
    c.Make(Tree2D(c.allocator, kBlendSimpleDirectional, five));
    c.Set(0.25f, 0);
    EXPECT_NEAR(c.WeightOf(11), 0.25f, 1e-6f);
    EXPECT_NEAR(c.WeightOf(14), 0.75f, 1e-6f);
    c.Set(2, 0);
    EXPECT_NEAR(c.WeightOf(11), 1.0f, 1e-6f);
    c.Set(0, 0);
    EXPECT_NEAR(c.WeightOf(14), 1.0f, 1e-6f);

    // Not initialised, so the checks below also rely on the function writing a weight for each
    // child. Three slots serve both the three-child and the two-child node.
    float weights[3];
    memory::ChainedAllocator a(4096);
    BlendTreeNodeConstant* twoCentres = Node2D(a, kBlendSimpleDirectional, {{0, 0}, {1, 0}, {0, 0}}, false);
    GetWeightsSimpleDirectional(*twoCentres->m_Blend2dData, weights, 0.5f, 0.5f);
    EXPECT_EQ(weights[0] + weights[1] + weights[2], 0.0f);
    // Winners on one line through the origin: no division by a zero determinant.
    BlendTreeNodeConstant* line = Node2D(a, kBlendSimpleDirectional, {{1, 0}, {-1, 0}}, false);
    GetWeightsSimpleDirectional(*line->m_Blend2dData, weights, 0.0f, 0.5f);
    EXPECT_TRUE(std::isfinite(weights[0]) && std::isfinite(weights[1]));
    EXPECT_NEAR(weights[0] + weights[1], 1.0f, 1e-6f);
}

TEST(BlendTree, FreeformCartesianWeights)
{
    Tree t;
    t.Make(Tree2D(t.allocator, kBlendFreeformCartesian, {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
    t.Set(0.3f, 0.2f);
    // For each child the smallest of 1 minus the projection towards each neighbour is kept,
    // clamped to 0..1. At (0.3, 0.2) this gives 0.7, 0.3, 0.2, 0 and 0, and dividing by the sum
    // 1.2 gives these numbers.
    const float expected[] = {0.5833f, 0.25f, 0.1667f, 0, 0};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(t.WeightOf(10 + i), expected[i], 1e-4f) << i;
    // Far outside, the projections from the other children towards (1, 0) or the origin reach 1 or
    // more, so only clip 11 keeps a weight.
    t.Set(3, 0);
    EXPECT_NEAR(t.WeightOf(11), 1.0f, 1e-6f);
    // Bands so narrow that no child keeps a weight: shared evenly, not divided by zero.
    memory::ChainedAllocator a(4096);
    BlendTreeNodeConstant* node = Node2D(a, kBlendFreeformCartesian, {{1, 0}, {-1, 0}}, true);
    // From (1, 0) towards (-1, 0), the origin projects to 2 * 10 = 20, and 1 - 20 is clamped to 0;
    // the other child is symmetric. All four entries of the 2 * 2 table are set.
    for (uint32_t i = 0; i < 4; ++i)
        node->m_Blend2dData->m_ChildPairAvgMagInvArray[i] = 10.0f;
    // Needed only for its workspace, which the weight function takes as scratch space. Its nodes
    // live in `a`, which is declared earlier and so outlives it.
    Tree scratch;
    BlendTreeNodeConstant* nodes[] = {node, CreateBlendTreeNodeConstant(1, 1, a), CreateBlendTreeNodeConstant(2, 1, a)};
    scratch.Make(CreateBlendTreeConstant(nodes, 3, a));
    float weights[2];
    GetWeightsFreeformCartesian(*node->m_Blend2dData, *scratch.workspace, weights, 0, 0);
    EXPECT_EQ(weights[0], 0.5f);
    EXPECT_EQ(weights[1], 0.5f);
}

TEST(BlendTree, FreeformDirectionalWeightsSumToOne)
{
    Tree t;
    t.Make(Tree2D(t.allocator, kBlendFreeformDirectional, {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}));
    t.Set(0, 1);
    EXPECT_NEAR(t.WeightOf(11), 1.0f, 1e-5f) << "on a child";
    // Halfway in angle between (0, 1) and (1, 0). The exact split is not pinned down, only that
    // both of these clips take part and that the whole sums to 1.
    t.Set(0.4f, 0.4f);
    float sum = 0;
    for (uint32_t i = 0; i < 5; ++i)
        sum += t.WeightOf(10 + i);
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_GT(t.WeightOf(11), 0.0f);
    EXPECT_GT(t.WeightOf(12), 0.0f);
}

TEST(BlendTree, LeavesReadTheirOwnDurationsAndMayPlayBackwards)
{
    Tree t;
    const uint32_t children[] = {1, 2};
    const float thresholds[] = {0, 1};
    BlendTreeNodeConstant* backwards = CreateBlendTreeNodeConstant(11, -1.0f, t.allocator);
    BlendTreeNodeConstant* nodes[] = {CreateBlendTreeNodeConstant1D(1, children, thresholds, 2, t.allocator),
                                      CreateBlendTreeNodeConstant(10, 1.0f, t.allocator), backwards};
    t.Make(CreateBlendTreeConstant(nodes, 3, t.allocator));
    // Durations go by leaf order, not by node index: entry 0 belongs to clip 10 at node 1, and the
    // root takes no entry.
    t.memory->m_NodeDurationArray[0] = 3.0f;
    t.memory->m_NodeDurationArray[1] = 2.0f;
    t.Set(1.0f); // only the second leaf: the first is skipped but still counted
    // A leaf without weight is left out of the list, so clip 11 comes first and the end marker
    // follows. Its negative speed sets m_Reverse, while the blended duration stays positive.
    ASSERT_EQ(t.output->m_OutputBlendArray[0].m_ID, 11u);
    EXPECT_TRUE(t.output->m_OutputBlendArray[0].m_Reverse);
    EXPECT_EQ(t.output->m_OutputBlendArray[1].m_ID, kNoIndex);
    EXPECT_FLOAT_EQ(t.output->m_BlendedDuration, 2.0f);
    t.Set(0.5f);
    EXPECT_FLOAT_EQ(t.output->m_BlendedDuration, 0.5f * 3.0f + 0.5f * 2.0f);
    // A parameter the tree's layout lacks reads 0.
    t.constant->m_NodeArray[0]->m_BlendEventID = 999;
    // The input was laid out by Make while the root still named event 1, so 999 is not found
    // there. The 1.0 written to slot 0 is not seen, the root reads 0, and clip 10 takes all the
    // weight.
    t.Set(1.0f);
    EXPECT_NEAR(t.WeightOf(10), 1.0f, 1e-6f);
}

TEST(BlendTree, MaximumBlendCounts)
{
    memory::ChainedAllocator a(8192);
    const uint32_t three[] = {1, 2, 3};
    const float thresholds[] = {0, 1, 2};
    BlendTreeNodeConstant* oneD[] = {CreateBlendTreeNodeConstant1D(1, three, thresholds, 3, a), CreateBlendTreeNodeConstant(10, 1, a),
                                     CreateBlendTreeNodeConstant(11, 1, a), CreateBlendTreeNodeConstant(12, 1, a)};
    // A 1D node blends at most two adjacent children, so three leaves count as 2. The freeform
    // node below can weight all of its children at once and counts 3.
    EXPECT_EQ(GetMaxBlendCount(*CreateBlendTreeConstant(oneD, 4, a)), 2u);
    EXPECT_EQ(GetMaxBlendCount(*Tree2D(a, kBlendFreeformCartesian, {{0, 0}, {1, 0}, {0, 1}})), 3u);
    // A 1D root over a leaf and a 2D node of three leaves.
    const uint32_t two[] = {1, 2};
    const float pair[] = {0, 1};
    BlendTreeNodeConstant* inner = Node2D(a, kBlendFreeformCartesian, {{0, 0}, {1, 0}, {0, 1}}, true);
    // Node2D wired the children to nodes 1 to 3, but in this tree its leaves are nodes 3 to 5.
    uint32_t* innerChildren = inner->m_ChildIndices.Get();
    for (uint32_t i = 0; i < 3; ++i)
        innerChildren[i] = 3 + i;
    BlendTreeNodeConstant* mixed[] = {CreateBlendTreeNodeConstant1D(1, two, pair, 2, a), CreateBlendTreeNodeConstant(10, 1, a), inner,
                                      CreateBlendTreeNodeConstant(11, 1, a), CreateBlendTreeNodeConstant(12, 1, a),
                                      CreateBlendTreeNodeConstant(13, 1, a)};
    BlendTreeConstant* tree = CreateBlendTreeConstant(mixed, 6, a);
    // The leaf gives 1 and the 2D node 3. Both can be active between the thresholds, so the counts
    // add up to 4.
    EXPECT_EQ(GetMaxBlendCount(*tree), 4u);
    EXPECT_EQ(GetBlendTreeLeafCount(*tree), 4u);
    uint32_t ids[4];
    GetBlendTreeLeafIDs(*tree, ids);
    EXPECT_EQ(ids[3], 13u);
    BlendTreeConstant* single = CreateSingleClipBlendTree(77, a);
    EXPECT_EQ(GetMaxBlendCount(*single), 1u);
    // A tree without nodes must give 0 instead of reading a root that is not there.
    BlendTreeConstant empty;
    EXPECT_EQ(GetMaxBlendCount(empty), 0u);
}
