// Blend trees: evaluates a state's tree for the current parameter values into the list of
// leaves with a positive weight (clip ID, weight, reverse and mirror flags, cycle offset) and
// the tree's blended duration. Inner nodes mix their children by one parameter (thresholds) or
// two (positions in a plane). Records are made once per state and motion set; evaluation
// allocates nothing and writes only the output and the workspace.
#pragma once

#include "Runtime/Animator/Kinesto/ControllerConstant.h"

namespace kinesto
{
enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlendSimpleDirectional = 1,
    kBlendFreeformDirectional = 2,
    kBlendFreeformCartesian = 3,
};

struct BlendTreeInput
{
    ValueArray* m_BlendValueArray = nullptr; // null when the tree reads no parameter
};

struct BlendTreeMemory
{
    uint32_t m_NodeCount = 0; // the number of leaves
    float* m_NodeDurationArray = nullptr;
};

struct BlendTreeNodeOutput
{
    float m_BlendValue = 0;
    uint32_t m_ID = 0;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

struct BlendTreeOutput
{
    BlendTreeNodeOutput* m_OutputBlendArray = nullptr;
    uint32_t m_MaxBlendCount = 0;
    float m_BlendedDuration = 0;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount = 0;
    float* m_NodeBlendArray = nullptr;
    float* m_ChildBlendArray = nullptr;
    uint32_t* m_ChildNeighborIndexArray = nullptr;
    float2* m_ChildInputVectorArray = nullptr;
};

BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant& tree, uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree);
void GetBlendTreeLeafIDs(const BlendTreeConstant& tree, uint32_t* destination);
// The most leaves the tree can list at once: 0 without nodes.
uint32_t GetMaxBlendCount(const BlendTreeConstant& tree);
// One leaf playing the clip at its own length, with no parameters.
BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator);

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace);

// Child weights of one inner node for the blend point (x, y).
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, BlendTreeWorkspace& workspace, float* weights, float x, float y);
void GetNodeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);
} // namespace kinesto
