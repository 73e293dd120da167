/*
 * Evaluates a blend tree in one forward pass over its flat node array: the root starts with weight
 * 1, each inner node hands its children shares of its own weight, and each leaf with a positive
 * weight becomes an output entry. An inner node looks up its parameters by ID in the input, then
 * one of the weight functions fills the workspace's child weights, the freeform ones going through
 * its input vectors. Leaves are numbered in node order, and the leaf IDs and the stored durations
 * rely on that same numbering. The caller creates the records first and fills the leaf durations
 * before evaluating.
 */
#include "Runtime/Animator/Kinesto/BlendTree.h"

#include <cmath>
#include <cstring>

namespace kinesto
{
namespace
{
constexpr float kPi = 3.14159265358979f;

float Length(float2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A parameter of the tree; 0 when the tree's layout does not name it.
float ReadParameter(const BlendTreeConstant& tree, const BlendTreeInput& input, uint32_t id)
{
    // The lookup has two steps: the ID gives an entry of the layout, and the entry's m_Index gives
    // the slot in the float values. The input's array must therefore be made from this same
    // layout, as CreateBlendTreeInput does. A slot beyond the float count also reads as 0.
    const ValueArrayConstant* layout = tree.m_BlendEventArrayConstant.Get();
    const int entry = FindValueIndex(layout, id);
    if (entry < 0 || !input.m_BlendValueArray)
        return 0.0f;
    const uint32_t index = layout->m_ValueArray[entry].m_Index;
    return index < input.m_BlendValueArray->m_FloatCount ? input.m_BlendValueArray->m_FloatValues[index] : 0.0f;
}

// Recursive upper bound for the subtree at node n, independent of parameter values. The child
// indices must not form a cycle, or the recursion would not end.
uint32_t MaxBlendCount(const BlendTreeConstant& tree, uint32_t n)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
    uint32_t count = node.m_ClipID != kNoIndex ? 1 : 0;
    if (node.m_ChildCount == 0)
        return count;
    if (node.m_BlendType == kBlend1D)
    {
        // Thresholds give weight to at most two neighbouring children at a time, so the bound is
        // the largest sum over adjacent pairs. Children that can list 2, 1 and 3 leaves give
        // max(2, 2 + 1, 1 + 3) = 4, not 6. The two-parameter types can weight all their children
        // at once, so there the counts are added up.
        uint32_t previous = 0;
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
        {
            const uint32_t own = MaxBlendCount(tree, node.m_ChildIndices[c]);
            if (own + previous > count)
                count = own + previous;
            previous = own;
        }
    }
    else
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            count += MaxBlendCount(tree, node.m_ChildIndices[c]);
    return count;
}

// `inputs[i].x` is the angle from child i to the blend point.
float GetPairWeightDirectional(const Blend2dDataConstant& data, uint32_t n, uint32_t i, uint32_t j, const float2* inputs, float blendLength)
{
    // Pair data is indexed by i + j * n, so (i, j) and (j, i) are separate entries. In a pair
    // vector x is an angle and y a magnitude difference.
    float2 pair = data.m_ChildPairVectorArray[i + j * n];
    const float r = data.m_ChildPairAvgMagInvArray[i + j * n];
    float alpha = inputs[i].x;
    // An angle means nothing for a child at the origin, so the stored pair angle is replaced by
    // the other child's angle to the blend point. Two children in the same direction differ only
    // in magnitude, so the angle is ignored. A blend point at the origin has no direction either,
    // and then takes the pair's own angle.
    const float2 pi = data.m_ChildPositionArray[i];
    const float2 pj = data.m_ChildPositionArray[j];
    if (pi.x == 0 && pi.y == 0)
        pair.x = inputs[j].x;
    else if (pj.x == 0 && pj.y == 0)
        pair.x = inputs[i].x;
    else if (pair.x == 0)
        alpha = 0;
    else if (blendLength == 0)
        alpha = pair.x;
    // The result is 1 minus the projection of the blend point's offset from child i onto the pair
    // vector, as a fraction of that vector. With pair (1, 0) and alpha 0.25 it is 0.75. It falls
    // to 0 or below once the point lies as far along as child j.
    const float m = data.m_ChildMagnitudeArray[i];
    return 1.0f - (alpha * pair.x + (blendLength - m) * r * pair.y) / (pair.x * pair.x + pair.y * pair.y);
}
} // namespace

BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeInput* input = allocator.Construct<BlendTreeInput>();
    if (!input)
        return nullptr;
    if (const ValueArrayConstant* layout = tree.m_BlendEventArrayConstant.Get())
    {
        input->m_BlendValueArray = CreateValueArray(*layout, allocator);
        if (!input->m_BlendValueArray)
        {
            // A half-built input is never returned: the caller gets either a complete one or null.
            allocator.Deallocate(input);
            return nullptr;
        }
    }
    return input;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    DestroyValueArray(input->m_BlendValueArray, allocator);
    allocator.Deallocate(input);
}

// Header and entries share one block, so a single Deallocate releases both. The capacity is the
// caller's choice: with less than GetMaxBlendCount, evaluation drops the leaves that no longer
// fit. A capacity of 0 leaves the array null, and evaluation then writes no entry.
BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant&, uint32_t capacity, memory::Allocator& allocator)
{
    const size_t size = sizeof(BlendTreeOutput) + sizeof(BlendTreeNodeOutput) * capacity;
    void* block = allocator.Allocate(size, 16);
    if (!block)
        return nullptr;
    std::memset(block, 0, size);
    auto* output = new (block) BlendTreeOutput();
    output->m_MaxBlendCount = capacity;
    output->m_OutputBlendArray = capacity ? reinterpret_cast<BlendTreeNodeOutput*>(output + 1) : nullptr;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output)
        allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    const uint32_t n = tree.m_NodeCount;
    const size_t size = sizeof(BlendTreeWorkspace) + n * (2 * sizeof(float) + sizeof(uint32_t) + sizeof(float2));
    void* block = allocator.Allocate(size, 16);
    if (!block)
        return nullptr;
    std::memset(block, 0, size);
    auto* w = new (block) BlendTreeWorkspace();
    // The four arrays follow the header back to back, each with one element per node. For n = 4
    // they start 0, 16, 32 and 48 bytes after it. The size above and these offsets must change
    // together. The child arrays are reused for every inner node, so no node may have more
    // children than the tree has nodes.
    char* p = reinterpret_cast<char*>(w + 1);
    w->m_NodeCount = n;
    w->m_NodeBlendArray = reinterpret_cast<float*>(p);
    w->m_ChildBlendArray = reinterpret_cast<float*>(p + n * sizeof(float));
    w->m_ChildNeighborIndexArray = reinterpret_cast<uint32_t*>(p + 2 * n * sizeof(float));
    w->m_ChildInputVectorArray = reinterpret_cast<float2*>(p + n * (2 * sizeof(float) + sizeof(uint32_t)));
    return w;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace)
        allocator.Deallocate(workspace);
}

BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    // Durations are kept per leaf, not per node. Only the header is initialised here; the caller
    // must store every duration before EvaluateBlendTree reads it.
    const uint32_t leaves = GetBlendTreeLeafCount(tree);
    void* block = allocator.Allocate(sizeof(BlendTreeMemory) + sizeof(float) * leaves, 16);
    if (!block)
        return nullptr;
    auto* memory = new (block) BlendTreeMemory();
    memory->m_NodeCount = leaves;
    memory->m_NodeDurationArray = leaves ? reinterpret_cast<float*>(memory + 1) : nullptr;
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory)
        allocator.Deallocate(memory);
}

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree)
{
    uint32_t count = 0;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
        count += tree.m_NodeArray[n]->m_ClipID != kNoIndex;
    return count;
}

// The destination needs room for GetBlendTreeLeafCount entries. A clip used by several leaves is
// listed once for each, so position k here matches duration k in the tree's memory.
void GetBlendTreeLeafIDs(const BlendTreeConstant& tree, uint32_t* destination)
{
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
        if (tree.m_NodeArray[n]->m_ClipID != kNoIndex)
            *destination++ = tree.m_NodeArray[n]->m_ClipID;
}

uint32_t GetMaxBlendCount(const BlendTreeConstant& tree) { return tree.m_NodeCount ? MaxBlendCount(tree, 0) : 0; }

// Evaluating this tree always reaches the leaf with the root's weight of 1, so no inner node or
// parameter lookup is involved.
BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* leaf = CreateBlendTreeNodeConstant(clipID, 1.0f, allocator);
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>(4);
    if (!leaf || !tree)
        return nullptr;
    OffsetPtr<BlendTreeNodeConstant>* nodes = allocator.ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(1, 4);
    if (!nodes)
        return nullptr;
    nodes[0].Set(leaf);
    tree->m_NodeArray.Set(nodes);
    tree->m_NodeCount = 1;
    return tree;
}

// The weight rises linearly from 0 at the previous threshold to 1 at t[i] and falls back to 0 at
// the next one. Thresholds must ascend. With 0, 1, 3 and x = 1.5 the weights are 0, (1.5 - 3) / (1
// - 3) = 0.75 and (1.5 - 1) / (3 - 1) = 0.25.
float WeightForIndex(const float* t, uint32_t count, uint32_t i, float x)
{
    if (x >= t[i])
    {
        if (i + 1 == count)
            return 1.0f;
        if (t[i + 1] < x)
            return 0.0f;
        const float width = t[i] - t[i + 1];
        // Equal thresholds would divide by zero. With 0, 1, 1 and x = 1 the middle child gets 0
        // here and the last one gets 1, so the sum stays 1.
        return width == 0.0f ? 0.0f : (x - t[i + 1]) / width;
    }
    if (i == 0)
        return 1.0f;
    if (t[i - 1] > x)
        return 0.0f;
    const float width = t[i] - t[i - 1];
    return width == 0.0f ? 0.0f : (x - t[i - 1]) / width;
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // Outside the threshold range the nearest end child plays at full weight.
    x = x < t[0] ? t[0] : (x > t[n - 1] ? t[n - 1] : x);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = WeightForIndex(t, n, i, x);
}

// Picks the child closest in direction on each side of the blend point, splits the point between
// those two and gives the remainder to the child at the origin, or to all children evenly if there
// is none.
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0.0f;
    if (n == 0)
        return;
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const float2* p = data.m_ChildPositionArray.Get();
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i].x == 0 && p[i].y == 0)
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    // Only the three chosen slots matter from here on; -1 means that no child filled the slot.
    int centre = -1, left = -1, right = -1;
    float bestLeft = -100000.0f, bestRight = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (p[i].x == 0 && p[i].y == 0)
        {
            if (centre >= 0)
            {
                for (uint32_t k = 0; k < n; ++k)
                    weights[k] = 0.0f;
                return;
            }
            centre = int(i);
            continue;
        }
        const float length = Length(p[i]);
        const float ux = p[i].x / length, uy = p[i].y / length;
        const float dot = ux * x + uy * y;
        // The sign of the cross product tells the side: positive when the blend point lies
        // counter-clockwise of the child. A child exactly in line gives 0 and counts as right. The
        // dot product uses the child's unit vector, so its distance does not affect the choice.
        const float side = ux * y - uy * x;
        if (side > 0)
        {
            if (dot > bestLeft)
                bestLeft = dot, left = int(i);
        }
        else if (dot > bestRight)
            bestRight = dot, right = int(i);
    }
    // The share not taken by the two side children. It stays 1 when one side is empty, so the
    // whole weight then goes to the centre or is spread evenly.
    float c = 1.0f;
    if (left >= 0 && right >= 0)
    {
        // Solves (x, y) = wA * a + wB * b by Cramer's rule. With a = (0, 1), b = (1, 0) and the
        // point (0.25, 0.5), d is 1, wA is 0.5, wB is 0.25 and 0.25 is left over.
        const float2 a = p[right], b = p[left];
        const float d = a.y * b.x - a.x * b.y;
        // Both winners on one line through the origin: as if one slot were empty.
        if (d != 0.0f)
        {
            float wB = (a.y * x - a.x * y) / d;
            float wA = (b.x * y - b.y * x) / d;
            c = 1.0f - wA - wB;
            if (c < 0)
            {
                // The point lies beyond the line joining the two children, so their weights are
                // scaled back to a sum of 1 and nothing is left for the centre.
                const float sum = wA + wB;
                wA /= sum;
                wB /= sum;
                c = 0;
            }
            else if (c > 1)
            {
                // The two weights add up to less than 0, as can happen when the point faces away
                // from both children, so neither is used.
                wA = wB = 0;
                c = 1;
            }
            weights[right] = wA;
            weights[left] = wB;
        }
    }
    if (centre >= 0)
        weights[centre] = c;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += c / float(n);
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    if (n == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    const float blendLength = std::sqrt(x * x + y * y);
    // Each child's view of the blend point (angle, distance beyond its magnitude), in the
    // workspace's input vectors.
    const float2* inputs = workspace.m_ChildInputVectorArray;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float childLength = Length(p[i]);
        float a = 0.0f;
        if (blendLength != 0 && childLength != 0)
        {
            float cosine = (p[i].x * x + p[i].y * y) / (childLength * blendLength);
            // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
            cosine = cosine < -1 ? -1 : (cosine > 1 ? 1 : cosine);
            a = std::acos(cosine);
            if (p[i].x * y - p[i].y * x < 0)
                a = -a;
        }
        workspace.m_ChildInputVectorArray[i] = float2{a, blendLength - data.m_ChildMagnitudeArray[i]};
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Starts from the angle alone: a child 90 degrees away gets at most 0.5, one directly
        // opposite gets 0. Each neighbour can only lower this, and the smallest value wins.
        float w = 1.0f - std::fabs(inputs[i].x) / kPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_Count; ++k)
        {
            const float h = GetPairWeightDirectional(data, n, i, neighbours.m_NeighborArray[k], inputs, blendLength);
            if (h <= 0)
            {
                w = 0;
                break;
            }
            w = h < w ? h : w;
        }
        weights[i] = w;
        sum += w;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

// A child's weight is its smallest pair value over its neighbours, so it drops to 0 as soon as the
// point has moved past one of them. Only the listed neighbours are tested.
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    if (n == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        workspace.m_ChildInputVectorArray[i] = float2{x - p[i].x, y - p[i].y};
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2 u = workspace.m_ChildInputVectorArray[i];
        float w = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_Count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i)
                continue;
            const float2 pair = data.m_ChildPairVectorArray[i + j * n];
            // The value is 1 at child i and decreases along the pair vector. With an offset of (1,
            // 0), a pair of (2, 0) and a stored factor of 0.25 it is 1 - 2 * 0.25 = 0.5.
            const float h = 1.0f - (u.x * pair.x + u.y * pair.y) * data.m_ChildPairAvgMagInvArray[i + j * n];
            if (h < 0)
            {
                w = 0;
                break;
            }
            w = h < w ? h : w;
        }
        weights[i] = w;
        sum += w;
    }
    // Every weight 0: the children share the blend evenly.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

void GetNodeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
    case kBlend1D:
        // Without threshold data the weights stay as the caller left them; EvaluateBlendTree
        // clears them beforehand, so the children then get 0.
        if (node.m_Blend1dData.Get())
            GetWeights1d(*node.m_Blend1dData, weights, x);
        break;
    case kBlendSimpleDirectional:
        GetWeightsSimpleDirectional(*node.m_Blend2dData, weights, x, y);
        break;
    case kBlendFreeformDirectional:
        GetWeightsFreeformDirectional(*node.m_Blend2dData, workspace, weights, x, y);
        break;
    default:
        GetWeightsFreeformCartesian(*node.m_Blend2dData, workspace, weights, x, y);
        break;
    }
}

// Parents must come before their children in the node array: a child visited earlier would still
// have weight 0, and its share would arrive too late.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace)
{
    // Clears the IDs of the previous evaluation. Written entries fill the array from the front, so
    // the first kNoIndex marks the end of the list.
    for (uint32_t i = 0; i < output.m_MaxBlendCount; ++i)
        output.m_OutputBlendArray[i].m_ID = kNoIndex;
    output.m_BlendedDuration = 0;
    uint32_t written = 0;
    if (tree.m_NodeCount)
    {
        float* nodeWeights = workspace.m_NodeBlendArray;
        for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
            nodeWeights[n] = 0;
        nodeWeights[0] = 1.0f;
        uint32_t leaf = 0;
        for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
        {
            const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
            const float w = nodeWeights[n];
            if (node.m_ClipID != kNoIndex)
            {
                // Counted even for a leaf without weight, otherwise later leaves would read the
                // wrong duration.
                const uint32_t k = leaf++;
                // Never more entries than the output holds.
                if (w > 0 && written < output.m_MaxBlendCount)
                {
                    const float length = k < memory.m_NodeCount ? memory.m_NodeDurationArray[k] : 0.0f;
                    // A negative factor means reverse playback, while its size still counts
                    // towards the duration. With m_Duration -2, a length of 1.5 and weight 0.5 the
                    // entry is reversed and adds 3 * 0.5 = 1.5.
                    const float factor = node.m_Duration * length;
                    BlendTreeNodeOutput& entry = output.m_OutputBlendArray[written++];
                    entry.m_BlendValue = w;
                    entry.m_ID = node.m_ClipID;
                    entry.m_Reverse = factor < 0;
                    entry.m_Mirror = node.m_Mirror;
                    entry.m_CycleOffset = node.m_CycleOffset;
                    output.m_BlendedDuration += std::fabs(factor) * w;
                }
            }
            else if (node.m_ChildCount)
            {
                const float x = ReadParameter(tree, input, node.m_BlendEventID);
                const float y = node.m_BlendType == kBlend1D ? 0.0f : ReadParameter(tree, input, node.m_BlendEventYID);
                float* weights = workspace.m_ChildBlendArray;
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                    weights[c] = 0;
                GetNodeChildWeights(node, workspace, weights, x, y);
                // Weights multiply down the tree: a child with 0.5 under a node with 0.4 gets 0.2.
                // The shares are copied out here, before the next inner node reuses the child
                // array.
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                    nodeWeights[node.m_ChildIndices[c]] = w * weights[c];
            }
        }
    }
    if (written == 0)
        output.m_BlendedDuration = 1.0f;
}
} // namespace kinesto
