// The controller constant: the read-only description of an animator controller (layers, state
// machines, states, transitions, conditions, blend trees and the parameter layout), one blob in
// the controller's chained allocator that every Animator playing the controller reads without
// copying. Records refer to each other by index, to names by 32-bit IDs (CRC-32); a member held
// by offset pointer is written in place on disk. A constant read from a file is checked once
// (CheckControllerConstant) before anything indexes through it.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/ValueArray.h"

#include <string>

namespace kinesto
{
// As an unsigned value this lies above every real count, so a plain "index < count" test rejects
// it with no extra case. It is the unset value for 32-bit IDs as well as for indices.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// Two packed floats, used as the element of the 2D blend arrays. Its type string differs from its
// C++ name, and it is the string that goes into the type tree.
struct float2
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Which parts of a human pose a layer may change.
struct HumanPoseMask
{
    // Bits 0 to 31 live in word0 and bits from 32 up in word1 at position bit - 32, which is how
    // MaskBit reads them; bit 40 is bit 8 of word1. The full mask uses 27 bits of word1, 59 in
    // all. Both words zero, the default, keeps no part of the pose.
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};

// A weight keyed by a path hash instead of a node index, so an element means nothing until the
// hash is matched against the paths of a skeleton.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

// The elements are stored in place behind one pointer. The count is passed along with the array
// under the array's name, here and in the other records, so changing one without the other breaks
// both reading and indexing.
struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_Data, "m_Data");
    }
};

// A layer does not own its states. It picks a state machine by index and one motion set inside
// that machine, so layers {machine 0, set 0} and {machine 0, set 1} run the same states and
// transitions but can play different blend trees.
struct LayerConstant
{
    uint32_t m_StateMachineIndex = kNoIndex;
    // Selects the entry of each state's tree index and leaf info arrays, so it has to lie below
    // the chosen machine's m_MotionSetCount.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0; // 0 override, 1 additive
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The calls follow the stored order of the fields. Reordering, dropping or renaming one
        // changes the serialized layout, even where the C++ struct would still compile.
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        // The cast text is part of the serialized field name and the type is given by hand as
        // "int"; both strings must stay as they are for the type tree to match.
        transfer.TransferWithTypeString(m_LayerBlendingMode, "(int&)m_LayerBlendingMode", "int");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // The record ends in one-byte flags, so the stream is padded before whatever follows.
        // Reader and writer must both do this, or every later field is read from a shifted
        // position.
        transfer.Align();
    }
};

// 1 if true, 2 if false, 3 greater, 4 less, 5 exit time, 6 equals, 7 not equal.
enum ConditionMode : uint32_t
{
    // These numbers are stored raw in m_ConditionMode, so they cannot be renumbered without
    // changing the meaning of existing data. Zero is not a mode.
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeExitTime = 5,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7,
};

// One test of a transition. The same layout serves every mode, so a field that a mode has no use
// for is still stored, at 0 unless someone set it.
struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionModeIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

// An edge to another state, held either by its source state or by the state machine's any-state
// list. The record does not name its source; that follows from the array it is found in.
struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    // An array of pointers, not of records: reaching a condition takes one step to the array and a
    // second one to the condition itself.
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // An index into the m_StateConstantArray of the state machine this transition belongs to.
    // Using an index lets states point at each other in loops without any pointer cycle in the
    // blob.
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_Atomic = true;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_Atomic, "m_Atomic");
        transfer.Align();
    }
};

// Threshold i belongs to child i of the node that holds this record, so the count has to agree
// with the node's m_ChildCount. With children {1, 2, 3} and thresholds {0, 0.5, 1}, node 2 sits at
// 0.5.
struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
    // The type tree names it as the 2D record, although it holds only the thresholds.
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

// One child's list of neighbours. The lists can differ in length, which is why each carries its
// own count and array rather than sharing one table.
struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_NeighborArray, "m_NeighborArray");
    }
};

// Five arrays with five separately stored counts. Bound an index by the count of the array it goes
// into, not by the count of a neighbouring one, since nothing in this record ties them together.
struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<float2> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<float2> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    // The 1D record answers with the same string although its fields differ, so a lookup by this
    // name alone cannot tell the two layouts apart.
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray");
        TransferBlobArray(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        TransferBlobArray(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray");
        TransferBlobArray(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        TransferBlobArray(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }
};

// Either a leaf that plays a clip or an inner node that blends its children. Nodes refer to each
// other by position in the tree's node array, and a child always has to come after its parent. One
// pass in rising order therefore meets each parent before its children, and the order rules out
// cycles.
struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = 0; // 0 one-dimensional, else two-dimensional
    // These hold parameter IDs, not indices, despite the default. A leaf names no parameter and
    // keeps kNoIndex in both, and a one-dimensional node needs only the first.
    uint32_t m_BlendEventID = kNoIndex;
    uint32_t m_BlendEventYID = kNoIndex;
    uint32_t m_ChildCount = 0;
    // Positions in BlendTreeConstant::m_NodeArray of the tree that holds this node. They mean
    // nothing in another tree, so nodes cannot be moved between trees without renumbering.
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    // Set on leaves. An inner node made by the 1D factory is given no clip and stays at kNoIndex.
    uint32_t m_ClipID = kNoIndex;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is declared before the first field, because it describes the layout of
        // everything transferred after it.
        transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferBlobArray(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

// The nodes of one tree in a flat array. Since a child's index is greater than its parent's, node
// 0 can be nobody's child, which makes it the place for the root.
struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    OffsetPtr<ValueArrayConstant> m_BlendEventArrayConstant;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_NodeCount, m_NodeArray, "m_NodeArray");
        transfer.Transfer(m_BlendEventArrayConstant, "m_BlendEventArrayConstant");
    }
};

// The clip IDs of one state's leaves for one motion set, in node order. A motion set without a
// tree still has a record here, with a count of zero.
struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    // The number of leaves in the same motion set that belong to earlier states; leaf k of this
    // state has the overall number m_IndexOffset + k. If three states have 2, 3 and 1 leaves,
    // their offsets are 0, 2 and 5.
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// A state keeps its outgoing transitions and, for each motion set, what it plays. Trees are
// reached through an index array because a motion set may have none.
struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // One entry per motion set in both arrays; the leaf infos share the index array's count.
    uint32_t m_BlendTreeConstantIndexCount = 0;
    // Signed because -1 stands for "no tree" and must be tested before use. With three motion sets
    // of which the second is empty, this holds {0, -1, 1}, there are two trees, and there are
    // three leaf infos.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    // The stored leaf-info count, kept to check it against the index array's after a read.
    uint32_t m_LeafInfoCount = 0;
    // Counts only the trees that exist, so it can be smaller than the number of motion sets and is
    // no bound for a motion set index.
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    // Three separate IDs, so one state can be matched by its name, its path or its tag. The
    // strings themselves are not part of the record.
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray");
        TransferBlobArray(transfer, m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        // Has to follow the index array, whose count is known only after that transfer when
        // reading. On a write it supplies the count for the leaf infos; on a read the next call
        // puts the stored count here, so that a mismatch can still be seen afterwards.
        m_LeafInfoCount = m_BlendTreeConstantIndexCount;
        TransferBlobArray(transfer, m_LeafInfoCount, m_LeafInfoArray, "m_LeafInfoArray");
        TransferBlobArray(transfer, m_BlendTreeConstantCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

// Owns the states that its transitions and layers refer to by index. The any-state transitions sit
// here because they have no single source state.
struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    // An index into m_StateConstantArray. The default of 0 names the first state and so needs at
    // least one state to exist.
    uint32_t m_DefaultState = 0;
    // The length that every state's tree index and leaf info arrays must have. It starts at 1, for
    // a machine used by a single layer with its own motions.
    uint32_t m_MotionSetCount = 1;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray");
        TransferBlobArray(transfer, m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// The root of the blob. Layers and state machines are counted apart, because several layers may
// name the same machine.
struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    // The parameter layout, with the default values beside it. The defaults are stored in that
    // layout, so the two must be replaced together.
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
        TransferBlobArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }
};

// Record factories (defaults as above); null when the allocator fails.
ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, float exitTime, memory::Allocator& allocator);
// Each factory takes pointers to parts that already exist, so a controller is built from the
// inside out: conditions, transitions, states, state machines, then the controller. The
// destination is an index, so a transition can be made before the state it leads to.
TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, uint32_t conditionCount, float duration, float offset, bool atomic,
                                             uint32_t destination, uint32_t id, uint32_t userID, memory::Allocator& allocator);
// Makes a leaf: a clip and its duration, with no children and no blend parameter.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t clipID, float duration, memory::Allocator& allocator);
// An inner node blending its children along one parameter at the given thresholds.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant1D(uint32_t blendEventID, const uint32_t* children, const float* thresholds, uint32_t childCount,
                                                     memory::Allocator& allocator);
// The position of a node in `nodes` is the number its parent uses for it, so the array must be
// laid out before the child indices are chosen. A root with two leaves goes in as {root, a, b}
// with children {1, 2}.
BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant** nodes, uint32_t nodeCount, memory::Allocator& allocator);
// Only the two indices are given. The rest stays at the defaults, among them a weight of 0 and an
// empty body mask, so a caller that wants the layer to show must set those itself.
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);
// For each motion set with a tree: the next index into the state's tree array and the tree's
// leaf clip IDs in node order; without: -1 and an empty leaf info.
StateConstant* CreateStateConstant(TransitionConstant** transitions, uint32_t transitionCount, float speed, bool ikOnFeet, bool mirror,
                                   float cycleOffset, BlendTreeConstant** blendTrees, uint32_t motionSetCount, uint32_t nameID, uint32_t pathID,
                                   uint32_t tagID, bool loop, memory::Allocator& allocator);
// Numbers every state's leaf clips after those of the states before it, per motion set.
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, uint32_t anyStateCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator);
// Layer state machine indices count positions in `stateMachines`, so the order of that array must
// match the one the layers were built with.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant** layers, uint32_t stateMachineCount,
                                             StateMachineConstant** stateMachines, ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator);

// Checks a constant read from outside before anything indexes through it: every pointer the
// runtime follows is present, every index lies below its count, every state has as many leaf
// infos as tree indices, and blend tree children come after their parent node. False (with the
// broken rule in `why`) when it fails.
bool CheckControllerConstant(const ControllerConstant& constant, std::string* why);
} // namespace kinesto
