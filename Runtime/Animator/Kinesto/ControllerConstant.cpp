/*
 * Builds the records of an animator controller in the caller's allocator and checks the indices
 * and counts of a finished controller. Construction runs from the inside out: conditions go into
 * transitions, nodes into blend trees, both into states, states into state machines, and these
 * with the layers into the controller. Parts are linked, not copied, and one step writes back into
 * its parts: creating a state machine fills in the leaf offsets of its states. The creators return
 * null when an allocation fails and compare no index with its range. That is left to the check at
 * the end, which stops at the first problem and describes it.
 */
#include "Runtime/Animator/Kinesto/ControllerConstant.h"

#include <cstdio>

namespace kinesto
{
namespace
{
// Links `count` existing records through a new array of offset pointers; the records themselves
// are not copied. The outputs are cleared first and set only once the array is filled, so a failed
// allocation leaves a count of 0 with a null array, never a count without its array. An empty list
// succeeds with that same null array.
template <typename T>
bool PointerArray(memory::Allocator& allocator, T** items, uint32_t count, uint32_t& outCount, OffsetPtr<OffsetPtr<T>>& out)
{
    outCount = 0;
    out.Set(nullptr);
    if (count == 0)
        return true;
    OffsetPtr<T>* array = allocator.ConstructArray<OffsetPtr<T>>(count, 4);
    if (!array)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        array[i].Set(items[i]);
    out.Set(array);
    outCount = count;
    return true;
}

// Counterpart of PointerArray for plain values: the items are copied, so the caller's array may go
// away afterwards. Empty input and failure leave the outputs as they are there, null with a count
// of 0.
template <typename T>
bool ValueArrayOf(memory::Allocator& allocator, const T* items, uint32_t count, uint32_t& outCount, OffsetPtr<T>& out)
{
    outCount = 0;
    out.Set(nullptr);
    if (count == 0)
        return true;
    T* array = allocator.ConstructArray<T>(count, BlobAlignment<T>());
    if (!array)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        array[i] = items[i];
    out.Set(array);
    outCount = count;
    return true;
}

// Counts the nodes that carry a clip, passing over null nodes. A clip used by two nodes counts
// twice. CreateStateConstant sizes its id array with this number and then fills it in a second
// walk, so both must apply the same test to `m_ClipID`.
uint32_t LeafCount(const BlendTreeConstant& tree)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get())
            n += node->m_ClipID != kNoIndex;
    return n;
}

// Returns false in every case, so that a check can report and leave in one statement. `why` may be
// null when the caller wants only the verdict. The format may use at most two `%u`, as no other
// arguments are passed, and longer text is cut to 255 characters.
bool Fail(std::string* why, const char* format, uint32_t a = 0, uint32_t b = 0)
{
    if (why)
    {
        char text[256];
        std::snprintf(text, sizeof(text), format, a, b);
        *why = text;
    }
    return false;
}

// The destination must be one of the machine's own states: with 3 states, 0 to 2 pass and 3 fails.
// In a machine without states, therefore, no transition passes. Each condition must be present,
// but its mode and parameter are not looked at.
bool CheckTransition(const TransitionConstant* t, uint32_t stateCount, std::string* why)
{
    if (!t)
        return Fail(why, "a transition is missing");
    if (t->m_DestinationState >= stateCount)
        return Fail(why, "a transition leads to state %u of %u", t->m_DestinationState, stateCount);
    if (t->m_ConditionConstantCount && t->m_ConditionConstantArray.IsNull())
        return Fail(why, "a transition's conditions are missing");
    for (uint32_t i = 0; i < t->m_ConditionConstantCount; ++i)
        if (t->m_ConditionConstantArray[i].IsNull())
            return Fail(why, "condition %u of a transition is missing", i);
    return true;
}

// Proves that the node graph can be walked by index. A tree without nodes passes, and so does a
// node without children, whose blend data is then not looked at.
bool CheckBlendTree(const BlendTreeConstant* tree, std::string* why)
{
    if (!tree)
        return Fail(why, "a blend tree is missing");
    if (tree->m_NodeCount && tree->m_NodeArray.IsNull())
        return Fail(why, "a blend tree's nodes are missing");
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
        if (!node)
            return Fail(why, "blend tree node %u is missing", n);
        if (node->m_ChildCount && node->m_ChildIndices.IsNull())
            return Fail(why, "the children of blend tree node %u are missing", n);
        // Bounds the child loop below by the size of the tree before any child index is read.
        if (node->m_ChildCount > tree->m_NodeCount)
            return Fail(why, "blend tree node %u has %u children", n, node->m_ChildCount);
        if (node->m_BlendType > 3)
            return Fail(why, "blend tree node %u has blend type %u", n, node->m_BlendType);
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
        {
            const uint32_t child = node->m_ChildIndices[c];
            // Children come after their parent: a walk from the root never loops.
            if (child >= tree->m_NodeCount || child <= n)
                return Fail(why, "blend tree node %u names child %u out of order", n, child);
        }
        if (node->m_ChildCount)
        {
            // Type 0 blends along one parameter and needs one threshold per child; types 1 to 3
            // share the two-dimensional data.
            if (node->m_BlendType == 0)
            {
                const Blend1dDataConstant* data = node->m_Blend1dData.Get();
                if (!data || data->m_ChildCount != node->m_ChildCount || (data->m_ChildCount && data->m_ChildThresholdArray.IsNull()))
                    return Fail(why, "blend tree node %u has %u children but not as many thresholds", n, node->m_ChildCount);
            }
            else
            {
                const Blend2dDataConstant* data = node->m_Blend2dData.Get();
                const uint32_t count = node->m_ChildCount;
                // The pair arrays hold an entry for each combination of two children, so their
                // size is the square of the child count: 3 children need 3 positions, 3 magnitudes
                // and 3 neighbour lists, but 9 pair vectors and 9 pair averages.
                if (!data || data->m_ChildPositionCount != count || data->m_ChildMagnitudeCount != count || data->m_ChildNeighborListCount != count ||
                    data->m_ChildPairVectorCount != count * count || data->m_ChildPairAvgMagInvCount != count * count)
                    return Fail(why, "blend tree node %u has %u children but not as many positions", n, count);
                for (uint32_t c = 0; c < count; ++c)
                    for (uint32_t k = 0; k < data->m_ChildNeighborListArray[c].m_Count; ++k)
                        if (data->m_ChildNeighborListArray[c].m_NeighborArray[k] >= count)
                            return Fail(why, "blend tree node %u names neighbour %u out of range", n, data->m_ChildNeighborListArray[c].m_NeighborArray[k]);
            }
        }
    }
    return true;
}
} // namespace

ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, float exitTime, memory::Allocator& allocator)
{
    ConditionConstant* c = allocator.Construct<ConditionConstant>(4);
    if (!c)
        return nullptr;
    c->m_ConditionMode = mode;
    c->m_EventID = eventID;
    c->m_EventThreshold = threshold;
    c->m_ExitTime = exitTime;
    return c;
}

// The condition records must exist before this call, since only links to them are stored.
// `destination` is an index into the states of the machine that will own the transition; it is
// stored unchecked, because that machine does not exist yet.
TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, uint32_t conditionCount, float duration, float offset, bool atomic,
                                             uint32_t destination, uint32_t id, uint32_t userID, memory::Allocator& allocator)
{
    TransitionConstant* t = allocator.Construct<TransitionConstant>(4);
    if (!t || !PointerArray(allocator, conditions, conditionCount, t->m_ConditionConstantCount, t->m_ConditionConstantArray))
        return nullptr;
    t->m_TransitionDuration = duration;
    t->m_TransitionOffset = offset;
    t->m_Atomic = atomic;
    t->m_DestinationState = destination;
    t->m_ID = id;
    t->m_UserID = userID;
    return t;
}

// Makes a leaf, a node that plays a clip. It is given no children, so CreateBlendTreeConstant
// collects no parameter from it.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(uint32_t clipID, float duration, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    if (!node)
        return nullptr;
    node->m_ClipID = clipID;
    node->m_Duration = duration;
    return node;
}

// Makes a node that blends its children by one parameter. `children` holds indices into the node
// list later given to CreateBlendTreeConstant, and `thresholds` runs parallel to it. Each child
// must stand after this node in that list, or CheckBlendTree refuses the tree: a node at place 0
// may name 1 and 2, but a node at place 2 may not name 1.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant1D(uint32_t blendEventID, const uint32_t* children, const float* thresholds, uint32_t childCount,
                                                     memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = allocator.Construct<BlendTreeNodeConstant>(4);
    Blend1dDataConstant* data = allocator.Construct<Blend1dDataConstant>(4);
    if (!node || !data)
        return nullptr;
    node->m_BlendEventID = blendEventID;
    // Both arrays take the same `childCount`, which gives the equal counts CheckBlendTree asks
    // for.
    if (!ValueArrayOf(allocator, children, childCount, node->m_ChildCount, node->m_ChildIndices) ||
        !ValueArrayOf(allocator, thresholds, childCount, data->m_ChildCount, data->m_ChildThresholdArray))
        return nullptr;
    node->m_Blend1dData.Set(data);
    return node;
}

// Links the nodes and gathers the parameters they blend by. Every entry of `nodes` must be
// non-null, as each is read here.
BlendTreeConstant* CreateBlendTreeConstant(BlendTreeNodeConstant** nodes, uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>(4);
    if (!tree || !PointerArray(allocator, nodes, nodeCount, tree->m_NodeCount, tree->m_NodeArray))
        return nullptr;
    // The parameters the tree reads, each at its place in the tree's own inputs.
    uint32_t ids[64];
    uint32_t count = 0;
    // Ids are kept in the order they are first met, without repeats. One-dimensional nodes reading
    // parameters 7, 9 and 7 again give the list 7, 9, so 7 has place 0 and 9 has place 1.
    for (uint32_t n = 0; n < nodeCount; ++n)
        for (uint32_t id : {nodes[n]->m_BlendEventID, nodes[n]->m_BlendEventYID})
        {
            // Leaves read no parameter, and a one-dimensional node (type 0) has no use for a
            // second one.
            if (nodes[n]->m_ChildCount == 0 || id == kNoIndex || (id == nodes[n]->m_BlendEventYID && nodes[n]->m_BlendType == 0))
                continue;
            bool known = false;
            for (uint32_t i = 0; i < count; ++i)
                known = known || ids[i] == id;
            // The bound keeps the write inside `ids`.
            if (!known && count < 64)
                ids[count++] = id;
        }
    // Created even when no parameter was found, so a tree returned from here has its parameter
    // list set, if only an empty one.
    ValueArrayConstant* events = CreateValueArrayConstantFrom(kFloatType, count, allocator);
    if (!events)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        events->m_ValueArray[i].m_ID = ids[i];
    tree->m_BlendEventArrayConstant.Set(events);
    return tree;
}

// The indices are stored unchecked. `kNoIndex` as the state machine makes a layer that plays none,
// which CheckControllerConstant accepts. No skeleton mask is set here.
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
{
    LayerConstant* layer = allocator.Construct<LayerConstant>(4);
    if (!layer)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    return layer;
}

// `blendTrees` has one entry per motion set, and a null entry means the state plays nothing in
// that set. The trees are stored without gaps, with an index per set that leads to them: for A,
// null, B the indices are 0, -1, 1 and two trees are stored. The clip ids of each tree are also
// copied into a flat list for its set.
StateConstant* CreateStateConstant(TransitionConstant** transitions, uint32_t transitionCount, float speed, bool ikOnFeet, bool mirror,
                                   float cycleOffset, BlendTreeConstant** blendTrees, uint32_t motionSetCount, uint32_t nameID, uint32_t pathID,
                                   uint32_t tagID, bool loop, memory::Allocator& allocator)
{
    StateConstant* state = allocator.Construct<StateConstant>(4);
    if (!state || !PointerArray(allocator, transitions, transitionCount, state->m_TransitionConstantCount, state->m_TransitionConstantArray))
        return nullptr;
    state->m_Speed = speed;
    state->m_IKOnFeet = ikOnFeet;
    state->m_Mirror = mirror;
    state->m_CycleOffset = cycleOffset;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    // A state without motion sets is complete here; its tree and leaf fields stay as constructed.
    if (motionSetCount == 0)
        return state;
    int32_t* indices = allocator.ConstructArray<int32_t>(motionSetCount, 4);
    LeafInfoConstant* leaves = allocator.ConstructArray<LeafInfoConstant>(motionSetCount, 4);
    uint32_t treeCount = 0;
    for (uint32_t m = 0; m < motionSetCount; ++m)
        treeCount += blendTrees[m] != nullptr;
    // When all sets are empty no tree array is needed, so a null `trees` is a failure only if
    // `treeCount` is not 0.
    OffsetPtr<BlendTreeConstant>* trees = treeCount ? allocator.ConstructArray<OffsetPtr<BlendTreeConstant>>(treeCount, 4) : nullptr;
    if (!indices || !leaves || (treeCount && !trees))
        return nullptr;
    uint32_t next = 0;
    for (uint32_t m = 0; m < motionSetCount; ++m)
    {
        const BlendTreeConstant* tree = blendTrees[m];
        if (!tree)
        {
            indices[m] = -1;
            continue;
        }
        indices[m] = int32_t(next);
        trees[next++].Set(blendTrees[m]);
        const uint32_t count = LeafCount(*tree);
        uint32_t* ids = count ? allocator.ConstructArray<uint32_t>(count, 4) : nullptr;
        if (count && !ids)
            return nullptr;
        uint32_t k = 0;
        // Writes the ids in node order, exactly as many as LeafCount found for the allocation
        // above.
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
            if (tree->m_NodeArray[n]->m_ClipID != kNoIndex)
                ids[k++] = tree->m_NodeArray[n]->m_ClipID;
        leaves[m].m_IDArray.Set(ids);
        leaves[m].m_Count = count;
    }
    state->m_BlendTreeConstantIndexArray.Set(indices);
    state->m_LeafInfoArray.Set(leaves);
    // The two counts must stay equal, because one motion set index reads both arrays.
    state->m_BlendTreeConstantIndexCount = state->m_LeafInfoCount = motionSetCount;
    state->m_BlendTreeConstantArray.Set(trees);
    state->m_BlendTreeConstantCount = treeCount;
    return state;
}

// Links the states and lays out their leaf clips. It writes into the states it is given, so they
// must be complete, with their leaf counts set, before this call. A state linked into two machines
// would keep the offsets of the one created last.
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, uint32_t anyStateCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator)
{
    StateMachineConstant* machine = allocator.Construct<StateMachineConstant>(4);
    if (!machine || !PointerArray(allocator, states, stateCount, machine->m_StateConstantCount, machine->m_StateConstantArray) ||
        !PointerArray(allocator, anyStateTransitions, anyStateCount, machine->m_AnyStateTransitionConstantCount,
                      machine->m_AnyStateTransitionConstantArray))
        return nullptr;
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = motionSetCount;
    for (uint32_t m = 0; m < motionSetCount; ++m)
    {
        // Each motion set numbers its leaves from 0 across all states. If three states have 2, 0
        // and 3 leaves in a set, their offsets are 0, 2 and 2, and the last state covers places 2
        // to 4.
        uint32_t offset = 0;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            // A state with fewer motion sets than the machine is passed over here, though
            // CheckControllerConstant will refuse it.
            if (m >= states[s]->m_LeafInfoCount)
                continue;
            LeafInfoConstant& leaf = states[s]->m_LeafInfoArray[m];
            leaf.m_IndexOffset = offset;
            offset += leaf.m_Count;
        }
    }
    return machine;
}

// The parameters and their default values are linked as given. Either may be null at this point,
// but the controller then fails CheckControllerConstant.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant** layers, uint32_t stateMachineCount,
                                             StateMachineConstant** stateMachines, ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator)
{
    ControllerConstant* controller = allocator.Construct<ControllerConstant>(4);
    if (!controller || !PointerArray(allocator, layers, layerCount, controller->m_LayerCount, controller->m_LayerArray) ||
        !PointerArray(allocator, stateMachines, stateMachineCount, controller->m_StateMachineCount, controller->m_StateMachineArray))
        return nullptr;
    controller->m_Values.Set(values);
    controller->m_DefaultValues.Set(defaultValues);
    return controller;
}

// Returns true if the links and indices it follows are consistent; `why` is written only on
// failure. Counts are tested against their arrays before the loops that index them, so the order
// of the tests matters.
bool CheckControllerConstant(const ControllerConstant& c, std::string* why)
{
    if ((c.m_LayerCount && c.m_LayerArray.IsNull()) || (c.m_StateMachineCount && c.m_StateMachineArray.IsNull()))
        return Fail(why, "the layers or state machines are missing");
    const ValueArrayConstant* values = c.m_Values.Get();
    const ValueArray* defaults = c.m_DefaultValues.Get();
    if (!values || !defaults || (values->m_Count && values->m_ValueArray.IsNull()))
        return Fail(why, "the parameters are missing");
    // Each parameter's slot lies inside the default values of its kind.
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& v = values->m_ValueArray[i];
        // Stands for a kind with no default array to compare with; such a parameter is accepted
        // without a range test.
        uint32_t count = UINT32_MAX;
        switch (v.m_Type)
        {
        case kFloatType:
            count = defaults->m_FloatCount;
            break;
        case kInt32Type:
            count = defaults->m_IntCount;
            break;
        // Triggers share the default array of the bools, so both are measured against the same
        // count.
        case kBoolType:
        case kTriggerType:
            count = defaults->m_BoolCount;
            break;
        case kPositionType:
            count = defaults->m_PositionCount;
            break;
        case kQuaternionType:
            count = defaults->m_QuaternionCount;
            break;
        case kScaleType:
            count = defaults->m_ScaleCount;
            break;
        default:
            break;
        }
        if (count != UINT32_MAX && v.m_Index >= count)
            return Fail(why, "parameter %u has slot %u beyond its default values", i, v.m_Index);
    }
    for (uint32_t l = 0; l < c.m_LayerCount; ++l)
    {
        const LayerConstant* layer = c.m_LayerArray[l].Get();
        if (!layer)
            return Fail(why, "layer %u is missing", l);
        if (layer->m_StateMachineIndex == kNoIndex)
            continue;
        if (layer->m_StateMachineIndex >= c.m_StateMachineCount)
            return Fail(why, "layer %u names state machine %u", l, layer->m_StateMachineIndex);
        const StateMachineConstant* machine = c.m_StateMachineArray[layer->m_StateMachineIndex].Get();
        // A null machine is let through here because the loop over the state machines below
        // reports it.
        if (machine && layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
            return Fail(why, "layer %u plays motion set %u", l, layer->m_StateMachineMotionSetIndex);
        const SkeletonMask* mask = layer->m_SkeletonMask.Get();
        if (mask && mask->m_Count && mask->m_Data.IsNull())
            return Fail(why, "the skeleton mask of layer %u is missing", l);
    }
    // Goes over all state machines, including those that no layer names.
    for (uint32_t m = 0; m < c.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine = c.m_StateMachineArray[m].Get();
        if (!machine || (machine->m_StateConstantCount && machine->m_StateConstantArray.IsNull()) ||
            (machine->m_AnyStateTransitionConstantCount && machine->m_AnyStateTransitionConstantArray.IsNull()))
            return Fail(why, "state machine %u is missing", m);
        const uint32_t stateCount = machine->m_StateConstantCount;
        // With no states there is nothing for the default to name, so its value is then ignored.
        if (stateCount && machine->m_DefaultState >= stateCount)
            return Fail(why, "the default state %u of state machine %u does not exist", machine->m_DefaultState, m);
        for (uint32_t t = 0; t < machine->m_AnyStateTransitionConstantCount; ++t)
            if (!CheckTransition(machine->m_AnyStateTransitionConstantArray[t].Get(), stateCount, why))
                return false;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            const StateConstant* state = machine->m_StateConstantArray[s].Get();
            if (!state)
                return Fail(why, "state %u is missing", s);
            if ((state->m_TransitionConstantCount && state->m_TransitionConstantArray.IsNull()) ||
                (state->m_BlendTreeConstantCount && state->m_BlendTreeConstantArray.IsNull()))
                return Fail(why, "the records of state %u are missing", s);
            // Lets the loop over the motion sets below read the index and leaf arrays with the
            // same `i`.
            if (state->m_LeafInfoCount != state->m_BlendTreeConstantIndexCount)
                return Fail(why, "state %u has %u leaf infos", s, state->m_LeafInfoCount);
            // Completes a chain: a layer's motion set is below the machine's count, and that count
            // is at most the state's. A layer can therefore index the arrays of any state in its
            // machine.
            if (state->m_BlendTreeConstantIndexCount < machine->m_MotionSetCount)
                return Fail(why, "state %u has %u motion sets", s, state->m_BlendTreeConstantIndexCount);
            if (state->m_BlendTreeConstantIndexCount &&
                (state->m_BlendTreeConstantIndexArray.IsNull() || state->m_LeafInfoArray.IsNull()))
                return Fail(why, "the motion sets of state %u are missing", s);
            for (uint32_t t = 0; t < state->m_TransitionConstantCount; ++t)
                if (!CheckTransition(state->m_TransitionConstantArray[t].Get(), stateCount, why))
                    return false;
            for (uint32_t i = 0; i < state->m_BlendTreeConstantIndexCount; ++i)
            {
                const int32_t index = state->m_BlendTreeConstantIndexArray[i];
                // -1 marks a motion set without a tree. Other negative values fail and appear in
                // the message as unsigned, so -2 reads 4294967294.
                if (index != -1 && (index < 0 || uint32_t(index) >= state->m_BlendTreeConstantCount))
                    return Fail(why, "state %u names blend tree %u", s, uint32_t(index));
                const LeafInfoConstant& leaf = state->m_LeafInfoArray[i];
                if (leaf.m_Count && leaf.m_IDArray.IsNull())
                    return Fail(why, "the leaf clips of state %u are missing", s);
            }
            // Checks each stored tree, even one that no motion set index leads to.
            for (uint32_t b = 0; b < state->m_BlendTreeConstantCount; ++b)
                if (!CheckBlendTree(state->m_BlendTreeConstantArray[b].Get(), why))
                    return false;
        }
    }
    return true;
}
} // namespace kinesto
