/*
 * Builds, frees, copies and runs the records an animator works with while it plays. The animation
 * set comes first, because its largest blend count sizes the controller workspace and its clip
 * lists drive the clip memories and the node durations. Creators raise a count only once the
 * arrays it covers exist, so on failure they can hand the half-built record to the matching
 * destroy function. EvaluateStateMachines then advances the machines with the memory and workspace
 * made here. At the end, one walk over an avatar's memory serves both to measure and to copy it,
 * which keeps the measured size and the copied layout in step.
 */
#include "Runtime/Animator/Kinesto/RuntimeRecords.h"

#include "Runtime/Animator/Kinesto/BlendTree.h"
#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <cstring>

namespace kinesto
{
namespace
{
// Null means the layer has no state machine of its own to read, either by the kNoIndex mark or by
// an index past the controller's machines. Callers skip such a layer rather than fail.
const StateMachineConstant* MachineOf(const ControllerConstant& controller, const LayerConstant& layer)
{
    if (layer.m_StateMachineIndex == kNoIndex || layer.m_StateMachineIndex >= controller.m_StateMachineCount)
        return nullptr;
    return controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
}

// The clips a layer lists: its motion set's leaves of every state, state by state.
uint32_t LayerClipCount(const StateMachineConstant& machine, uint32_t motionSet)
{
    uint32_t count = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        // A state may have fewer motion sets than the layer's index asks for and then adds
        // nothing: states with 3, 0 and 2 leaves in the set make 5 clips.
        if (motionSet < state.m_LeafInfoCount)
            count += state.m_LeafInfoArray[motionSet].m_Count;
    }
    return count;
}

// Looks at the trees of all motion sets, not just the layer's own, so the result is an upper bound
// for any layer that plays this machine. Null trees are passed over, and a machine without trees
// gives 0.
uint32_t LayerMaxBlendCount(const StateMachineConstant& machine)
{
    uint32_t most = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        for (uint32_t b = 0; b < state.m_BlendTreeConstantCount; ++b)
            if (const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[b].Get())
            {
                const uint32_t n = GetMaxBlendCount(*tree);
                most = n > most ? n : most;
            }
    }
    return most;
}
} // namespace

// Lays out the set for a controller: per layer a clip list, per parameter an index. The clip infos
// leave here default-constructed, so their clips have to be assigned before
// CreateAnimationSetMemory and InitBlendTreeNodeDurations read them. Returns null when an
// allocation fails, with the pieces already made given back.
AnimationSet* CreateAnimationSet(const ControllerConstant& controller, memory::Allocator& allocator)
{
    AnimationSet* set = allocator.Construct<AnimationSet>();
    if (!set)
        return nullptr;
    const uint32_t layers = controller.m_LayerCount;
    bool ok = true;
    if (layers)
    {
        set->m_ClipCountArray = allocator.ConstructArray<uint32_t>(layers);
        set->m_ClipInfoArray = allocator.ConstructArray<ClipInfo*>(layers);
        set->m_LayerMaskArray = allocator.ConstructArray<ValueArrayMask*>(layers);
        // The three arrays are judged together because DestroyAnimationSet indexes all of them up
        // to m_LayerCount; if one is missing the count stays as constructed and the loops do not
        // run.
        ok = set->m_ClipCountArray && set->m_ClipInfoArray && set->m_LayerMaskArray;
        if (ok)
            set->m_LayerCount = layers;
    }
    uint32_t most = 0;
    for (uint32_t i = 0; i < set->m_LayerCount && ok; ++i)
    {
        const StateMachineConstant* machine = MachineOf(controller, *controller.m_LayerArray[i]);
        // The layer keeps the zero clip count that ConstructArray gave it, which later loops read
        // as an empty list.
        if (!machine)
            continue;
        const uint32_t count = LayerClipCount(*machine, controller.m_LayerArray[i]->m_StateMachineMotionSetIndex);
        const uint32_t n = LayerMaxBlendCount(*machine);
        most = n > most ? n : most;
        if (count == 0)
            continue;
        set->m_ClipInfoArray[i] = allocator.ConstructArray<ClipInfo>(count);
        ok = set->m_ClipInfoArray[i] != nullptr;
        // Raised after the array exists, since the destroy function walks the clip infos up to
        // this count.
        if (ok)
            set->m_ClipCountArray[i] = count;
    }
    // Doubled so that two states can contribute at once, as the current and next state do in a
    // transition, and never below 2. A largest tree blend of 3 gives 6; a controller without trees
    // still gets 2.
    set->m_MaxBlendCount = 2 * most > 2 ? 2 * most : 2;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    if (ok && parameters && parameters->m_Count)
    {
        set->m_ParameterIndexArray = allocator.ConstructArray<int32_t>(parameters->m_Count);
        ok = set->m_ParameterIndexArray != nullptr;
        if (ok)
        {
            set->m_ParameterCount = parameters->m_Count;
            // ConstructArray leaves zeros, and 0 is itself a usable index, so unassigned entries
            // are marked with -1.
            for (uint32_t p = 0; p < parameters->m_Count; ++p)
                set->m_ParameterIndexArray[p] = -1;
        }
    }
    if (!ok)
    {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    return set;
}

// Frees from the leaves inward: the clip index blocks, then the clip infos holding them, then the
// per-layer arrays and the set. The index blocks, layer masks and full value description are not
// made by CreateAnimationSet; whoever attaches them must take them from this same allocator.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (!set)
        return;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
    {
        for (uint32_t c = 0; c < set->m_ClipCountArray[i]; ++c)
            allocator.Deallocate(set->m_ClipInfoArray[i][c].m_IndexBlock);
        allocator.Deallocate(set->m_ClipInfoArray[i]);
        DestroyValueArrayMask(set->m_LayerMaskArray[i], allocator);
    }
    allocator.Deallocate(set->m_ClipCountArray);
    allocator.Deallocate(set->m_ClipInfoArray);
    allocator.Deallocate(set->m_LayerMaskArray);
    allocator.Deallocate(set->m_ParameterIndexArray);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}

// Makes a clip memory for each listed clip that has data, in the same layer and clip order as the
// set, so one pair of indices finds a clip's info and its memory. The set must already have its
// clips assigned.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useGenericCount, memory::Allocator& allocator)
{
    AnimationSetMemory* memory = allocator.Construct<AnimationSetMemory>();
    if (!memory)
        return nullptr;
    bool ok = true;
    if (set.m_LayerCount)
    {
        memory->m_ClipCount = allocator.ConstructArray<uint32_t>(set.m_LayerCount);
        memory->m_ClipMemory = allocator.ConstructArray<ClipMemory**>(set.m_LayerCount);
        ok = memory->m_ClipCount && memory->m_ClipMemory;
        if (ok)
            memory->m_LayerCount = set.m_LayerCount;
    }
    uint32_t largest = 0;
    for (uint32_t i = 0; i < memory->m_LayerCount && ok; ++i)
    {
        const uint32_t count = set.m_ClipCountArray[i];
        if (count == 0)
            continue;
        memory->m_ClipMemory[i] = allocator.ConstructArray<ClipMemory*>(count);
        ok = memory->m_ClipMemory[i] != nullptr;
        if (!ok)
            break;
        // Set before the clip memories are made. If one of them fails, the remaining entries are
        // still null from ConstructArray and go to DestroyClipMemory that way.
        memory->m_ClipCount[i] = count;
        for (uint32_t c = 0; c < count && ok; ++c)
        {
            const ClipInfo& info = set.m_ClipInfoArray[i][c];
            // A clip info without a muscle constant, or one whose constant has no clip, keeps a
            // null memory entry and does not count as a failure.
            const Clip* clip = info.m_MuscleConstant ? info.m_MuscleConstant->m_Clip.Get() : nullptr;
            if (!clip)
                continue;
            uint32_t curves = info.m_CurveCount;
            // The generic count is the one stored in the clip info; otherwise the count is asked
            // of the clip itself. The same number sizes this clip's memory and takes part in the
            // shared output's size.
            if (!useGenericCount)
                curves = GetClipCurveCount(*info.m_MuscleConstant);
            memory->m_ClipMemory[i][c] = CreateClipMemory(*clip, int32_t(curves), allocator);
            ok = memory->m_ClipMemory[i][c] != nullptr;
            largest = curves > largest ? curves : largest;
        }
    }
    if (ok)
    {
        // One output serves all clips, so it has room for the widest: clips of 12, 40 and 7 curves
        // give 40. It is created even when no clip has data, with size 0.
        memory->m_ClipOutput = CreateClipOutput(largest, allocator);
        ok = memory->m_ClipOutput != nullptr;
    }
    if (!ok)
    {
        DestroyAnimationSetMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    // Both loops run on the counts stored in the memory, not on the set's, so the set may have
    // been destroyed or changed before this call.
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        for (uint32_t c = 0; c < memory->m_ClipCount[i]; ++c)
            DestroyClipMemory(memory->m_ClipMemory[i][c], allocator);
        allocator.Deallocate(memory->m_ClipMemory[i]);
    }
    allocator.Deallocate(memory->m_ClipCount);
    allocator.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator) { return allocator.Construct<AvatarInput>(); }

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    // The array is attached by whoever fills the input, and it has to come from this same
    // allocator because it is released here.
    allocator.Deallocate(input->m_GotoStateInfos);
    allocator.Deallocate(input);
}

// 16 is a lower bound: Construct takes the record's own alignment when that is larger.
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator) { return allocator.Construct<AvatarMemory>(16); }

// Releases the avatar record alone. The controller memory it points to is not followed, so one
// made by CreateControllerMemory has to be destroyed separately, before the pointer to it is lost.
void FreeRecord(AvatarMemory* memory, memory::Allocator& allocator) { allocator.Deallocate(memory); }

namespace
{
// A pose of the skeleton's nodes, or true with none when the skeleton has none.
bool MakePose(const Skeleton* skeleton, SkeletonPose*& pose, memory::Allocator& allocator)
{
    // Success without a pose leaves the caller's pointer untouched, so that pointer must already
    // be null for the destroy functions.
    if (!skeleton || skeleton->m_Count == 0)
        return true;
    pose = CreateSkeletonPose(*skeleton, allocator);
    return pose != nullptr;
}

// An avatar counts as human here when it has a human skeleton with at least one node and also an
// avatar skeleton. CreateAvatarWorkspace and CreateAvatarOutput both ask this function, so an
// avatar that gets human poses in one gets them in the other.
const Skeleton* HumanSkeletonOf(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* skeleton = human ? human->m_Skeleton.Get() : nullptr;
    return skeleton && skeleton->m_Count > 0 && avatar.m_AvatarSkeleton.Get() ? skeleton : nullptr;
}
} // namespace

// Scratch poses for one of two cases. A human avatar gets three poses of the human skeleton and a
// human pose; another avatar with a root motion bone and skeleton gets two poses of that skeleton.
// For the rest the workspace is valid but empty.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>();
    if (!workspace)
        return nullptr;
    bool ok = true;
    if (const Skeleton* human = HumanSkeletonOf(avatar))
    {
        // The chain stops at the first pose that cannot be made, and the poses after it stay unset
        // for the destroy function.
        ok = MakePose(human, workspace->m_BodySkeletonPoseWs, allocator) && MakePose(human, workspace->m_DefaultBodyPoseWs, allocator) &&
             MakePose(human, workspace->m_GlobalSkeletonPoseWs, allocator);
        // Not attempted once a pose has failed; the next line turns a null here into a failure
        // too.
        workspace->m_HumanPoseWs = ok ? allocator.Construct<HumanPose>(16) : nullptr;
        ok = ok && workspace->m_HumanPoseWs;
    }
    else if (avatar.m_RootMotionBoneIndex != -1 && avatar.m_RootMotionSkeleton.Get())
        ok = MakePose(avatar.m_RootMotionSkeleton.Get(), workspace->m_RootMotionSkeletonPoseWsA, allocator) &&
             MakePose(avatar.m_RootMotionSkeleton.Get(), workspace->m_RootMotionSkeletonPoseWsB, allocator);
    if (!ok)
    {
        DestroyAvatarWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    DestroySkeletonPose(workspace->m_BodySkeletonPoseWs, allocator);
    DestroySkeletonPose(workspace->m_DefaultBodyPoseWs, allocator);
    DestroySkeletonPose(workspace->m_GlobalSkeletonPoseWs, allocator);
    allocator.Deallocate(workspace->m_HumanPoseWs);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseWsA, allocator);
    DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseWsB, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (!output)
        return nullptr;
    const bool human = HumanSkeletonOf(avatar) != nullptr;
    bool ok = true;
    // A non-human avatar with a transform hierarchy gets no skeleton pose. A human one gets it in
    // both cases, as does an avatar without a hierarchy.
    if (!hasTransformHierarchy || human)
        ok = MakePose(avatar.m_AvatarSkeleton.Get(), output->m_SkeletonPoseOutput, allocator);
    // The root motion bone alone is enough for a motion output, and so is being human. A non-human
    // avatar with a hierarchy and no such bone therefore ends with an empty output record, which
    // is a success.
    if (ok && (human || avatar.m_RootMotionBoneIndex != -1))
    {
        output->m_MotionOutput = allocator.Construct<MotionOutput>(16);
        ok = output->m_MotionOutput != nullptr;
    }
    if (ok && human)
    {
        output->m_HumanPoseBaseOutput = allocator.Construct<HumanPose>(16);
        output->m_HumanPoseOutput = allocator.Construct<HumanPose>(16);
        ok = output->m_HumanPoseBaseOutput && output->m_HumanPoseOutput;
    }
    if (!ok)
    {
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    // Not made by CreateAvatarOutput. Values attached later are owned by the output from then on
    // and must come from this same allocator.
    DestroyValueArray(output->m_DynamicValuesOutput, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    allocator.Deallocate(output->m_MotionOutput);
    allocator.Deallocate(output->m_HumanPoseBaseOutput);
    allocator.Deallocate(output->m_HumanPoseOutput);
    allocator.Deallocate(output);
}

// Creates the state that lasts from one evaluation to the next: a memory per state machine, a
// blending state and weight per layer, and the parameter values. The value description passed in
// sizes the animated values; the controller's own m_Values sizes the parameters, and the two must
// not be confused.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar, const AnimationSet&,
                                         const ValueArrayConstant& values, memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    if (!memory)
        return nullptr;
    bool ok = true;
    if (controller.m_StateMachineCount)
    {
        memory->m_StateMachineMemory = allocator.ConstructArray<StateMachineMemory*>(controller.m_StateMachineCount);
        ok = memory->m_StateMachineMemory != nullptr;
        if (ok)
            memory->m_StateMachineCount = controller.m_StateMachineCount;
        for (uint32_t s = 0; s < memory->m_StateMachineCount && ok; ++s)
        {
            // Entries after a failed machine are still null from ConstructArray, and the destroy
            // function passes them on as null.
            memory->m_StateMachineMemory[s] = CreateStateMachineMemory(*controller.m_StateMachineArray[s], allocator);
            ok = memory->m_StateMachineMemory[s] != nullptr;
        }
    }
    if (ok && controller.m_LayerCount)
    {
        memory->m_InteruptedTransitionsBlendingStateArray = allocator.ConstructArray<BlendingState>(controller.m_LayerCount);
        memory->m_LayerWeights = allocator.ConstructArray<float>(controller.m_LayerCount);
        ok = memory->m_InteruptedTransitionsBlendingStateArray && memory->m_LayerWeights;
        // Raised once both per-layer arrays exist, because destruction reads the blending states
        // up to this count.
        if (ok)
            memory->m_LayerCount = controller.m_LayerCount;
        for (uint32_t i = 0; i < memory->m_LayerCount && ok; ++i)
        {
            BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[i];
            // Each layer owns its values and mask outright, so a blend held for one layer cannot
            // overwrite another's.
            blending.m_DynamicValuesBlending = CreateValueArray(values, allocator);
            blending.m_DynamicValuesBlendingMask = CreateValueArrayMask(values, allocator);
            ok = blending.m_DynamicValuesBlending && blending.m_DynamicValuesBlendingMask;
            // Motion is kept for human avatars and for those with a root motion bone, the human
            // pose for human avatars alone. CreateControllerWorkspace allocates its layer motion
            // and pose by the same two questions.
            if (ok && (avatar.IsHuman() || avatar.HasRootMotionBone()))
            {
                blending.m_MotionBlending = allocator.Construct<MotionOutput>(16);
                ok = blending.m_MotionBlending != nullptr;
            }
            if (ok && avatar.IsHuman())
            {
                blending.m_HumanPoseBlending = allocator.Construct<HumanPose>(16);
                ok = blending.m_HumanPoseBlending != nullptr;
            }
            memory->m_LayerWeights[i] = controller.m_LayerArray[i]->m_DefaultWeight;
        }
    }
    if (ok)
    {
        const ValueArrayConstant* parameters = controller.m_Values.Get();
        const ValueArray* defaults = controller.m_DefaultValues.Get();
        // The parameter description is required here: a controller without one makes the whole
        // creation fail, whereas CreateAnimationSet accepts it and makes no index array.
        memory->m_Values = parameters ? CreateValueArray(*parameters, allocator) : nullptr;
        ok = memory->m_Values != nullptr;
        // Without default values the parameters keep what CreateValueArray gave them. The defaults
        // must have the same layout as the parameter description.
        if (ok && defaults)
            ValueArrayCopy(*defaults, *memory->m_Values);
    }
    if (!ok)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    for (uint32_t s = 0; s < memory->m_StateMachineCount; ++s)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[s], allocator);
    allocator.Deallocate(memory->m_StateMachineMemory);
    // The blending states are stored by value in one array, so their contents go first and the
    // array after the loop.
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        DestroyValueArray(memory->m_InteruptedTransitionsBlendingStateArray[i].m_DynamicValuesBlending, allocator);
        DestroyValueArrayMask(memory->m_InteruptedTransitionsBlendingStateArray[i].m_DynamicValuesBlendingMask, allocator);
        allocator.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray[i].m_MotionBlending);
        allocator.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray[i].m_HumanPoseBlending);
    }
    allocator.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray);
    allocator.Deallocate(memory->m_LayerWeights);
    DestroyValueArray(memory->m_Values, allocator);
    allocator.Deallocate(memory);
}

// Slots are parallel arrays: index k picks the values, weight, source pointer, motion and human
// pose of slot k. Motion exists when either flag is set and the human pose for humans only; a
// count of 0 gives a valid record without arrays. The source pointers are left null for the blend
// to fill and are not owned.
BlendSlots* CreateBlendSlots(uint32_t count, const ValueArrayConstant& values, bool hasRootMotion, bool isHuman, memory::Allocator& allocator)
{
    BlendSlots* slots = allocator.Construct<BlendSlots>();
    if (!slots)
        return nullptr;
    bool ok = true;
    if (count)
    {
        slots->m_ValueArray = allocator.ConstructArray<ValueArray*>(count);
        slots->m_Weight = allocator.ConstructArray<float>(count);
        slots->m_Sources = allocator.ConstructArray<const ValueArray*>(count);
        if (hasRootMotion || isHuman)
            slots->m_MotionOutput = allocator.ConstructArray<MotionOutput*>(count);
        if (isHuman)
            slots->m_HumanPose = allocator.ConstructArray<HumanPose*>(count);
        // An optional array that was not asked for is null too, so its flag decides whether null
        // means a failure.
        ok = slots->m_ValueArray && slots->m_Weight && slots->m_Sources && ((!hasRootMotion && !isHuman) || slots->m_MotionOutput) &&
             (!isHuman || slots->m_HumanPose);
        if (ok)
            slots->m_Count = count;
        for (uint32_t k = 0; k < slots->m_Count && ok; ++k)
        {
            slots->m_ValueArray[k] = CreateValueArray(values, allocator);
            ok = slots->m_ValueArray[k] != nullptr;
            // The array's presence stands for the flags here, as it does in DestroyBlendSlots.
            if (ok && slots->m_MotionOutput)
                ok = (slots->m_MotionOutput[k] = allocator.Construct<MotionOutput>(16)) != nullptr;
            if (ok && slots->m_HumanPose)
                ok = (slots->m_HumanPose[k] = allocator.Construct<HumanPose>(16)) != nullptr;
        }
    }
    if (!ok)
    {
        DestroyBlendSlots(slots, allocator);
        return nullptr;
    }
    return slots;
}

void DestroyBlendSlots(BlendSlots* slots, memory::Allocator& allocator)
{
    if (!slots)
        return;
    for (uint32_t k = 0; k < slots->m_Count; ++k)
    {
        DestroyValueArray(slots->m_ValueArray[k], allocator);
        // The optional arrays must be tested before indexing, since slots without root motion or a
        // human pose have none.
        if (slots->m_MotionOutput)
            allocator.Deallocate(slots->m_MotionOutput[k]);
        if (slots->m_HumanPose)
            allocator.Deallocate(slots->m_HumanPose[k]);
    }
    allocator.Deallocate(slots->m_MotionOutput);
    allocator.Deallocate(slots->m_HumanPose);
    allocator.Deallocate(slots->m_ValueArray);
    allocator.Deallocate(slots->m_Weight);
    allocator.Deallocate(slots->m_Sources);
    allocator.Deallocate(slots);
}

// Creates the scratch records an evaluation writes into. The set must be one made for this
// controller: its m_MaxBlendCount sizes the machines' workspaces and outputs, the blend slots and
// the event buffer. Null comes back on failure, after everything made so far has been released.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar, const AnimationSet& set,
                                               const ValueArrayConstant& values, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    if (!workspace)
        return nullptr;
    bool ok = true;
    uint32_t motionSets = 0;
    if (controller.m_StateMachineCount)
    {
        workspace->m_StateMachineWorkspace = allocator.ConstructArray<StateMachineWorkspace*>(controller.m_StateMachineCount);
        workspace->m_StateMachineOutput = allocator.ConstructArray<StateMachineOutput*>(controller.m_StateMachineCount);
        ok = workspace->m_StateMachineWorkspace && workspace->m_StateMachineOutput;
        if (ok)
            workspace->m_StateMachineCount = controller.m_StateMachineCount;
        for (uint32_t s = 0; s < workspace->m_StateMachineCount && ok; ++s)
        {
            const StateMachineConstant& machine = *controller.m_StateMachineArray[s];
            workspace->m_StateMachineWorkspace[s] = CreateStateMachineWorkspace(machine, set.m_MaxBlendCount, allocator);
            workspace->m_StateMachineOutput[s] = CreateStateMachineOutput(machine, set.m_MaxBlendCount, allocator);
            ok = workspace->m_StateMachineWorkspace[s] && workspace->m_StateMachineOutput[s];
            // The largest count over all machines, so that a single timing array can be reused for
            // one machine after another. Machines with 1, 3 and 2 motion sets need 3 entries.
            motionSets = machine.m_MotionSetCount > motionSets ? machine.m_MotionSetCount : motionSets;
        }
    }
    if (ok && workspace->m_StateMachineCount)
    {
        // Layers by state machine, each machine's in layer order (a counting sort).
        const uint32_t machines = workspace->m_StateMachineCount;
        // One entry more than there are machines, so that start[s + 1] also ends the last
        // machine's range.
        workspace->m_MachineLayerStart = allocator.ConstructArray<uint32_t>(machines + 1);
        workspace->m_MachineLayers = controller.m_LayerCount ? allocator.ConstructArray<uint32_t>(controller.m_LayerCount) : nullptr;
        ok = workspace->m_MachineLayerStart && (controller.m_LayerCount == 0 || workspace->m_MachineLayers);
        if (ok)
        {
            // Example with two machines and layers 0, 1, 2 on machines 1, 0, 1: counting gives {0,
            // 1, 2}, summing gives {0, 1, 3}, filling stores layers {1, 0, 2} and leaves {1, 3,
            // 3}, and the shift restores {0, 1, 3}. Machine 1 then owns places 1 and 2, layers 0
            // and 2.
            uint32_t* start = workspace->m_MachineLayerStart;
            // The count goes one place to the right, so that the running sum turns it into start
            // positions. Layers with an index past the machines are left out here and must be left
            // out of the fill by the same test, or the ranges would not match.
            for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
                if (const uint32_t s = controller.m_LayerArray[j]->m_StateMachineIndex; s < machines)
                    ++start[s + 1];
            for (uint32_t s = 0; s < machines; ++s)
                start[s + 1] += start[s];
            // Walking the layers upwards keeps them in order within a machine.
            // EvaluateStateMachines depends on that when two layers write the same timing weight.
            for (uint32_t j = 0; j < controller.m_LayerCount; ++j)
                if (const uint32_t s = controller.m_LayerArray[j]->m_StateMachineIndex; s < machines)
                    workspace->m_MachineLayers[start[s]++] = j;
            // The fill moved every start to the next machine's: shift them back.
            for (uint32_t s = machines; s > 0; --s)
                start[s] = start[s - 1];
            start[0] = 0;
        }
    }
    if (ok && motionSets)
    {
        workspace->m_MotionSetTimingWeightArray = allocator.ConstructArray<float>(motionSets);
        ok = workspace->m_MotionSetTimingWeightArray != nullptr;
        if (ok)
            workspace->m_MotionSetCount = motionSets;
    }
    const bool human = avatar.IsHuman(), rootMotion = avatar.HasRootMotionBone();
    if (ok)
    {
        // From here on the pieces are requested without stopping at a failure; the test below
        // judges them all at once.
        workspace->m_BlendSlots = CreateBlendSlots(set.m_MaxBlendCount, values, rootMotion, human, allocator);
        workspace->m_LayerValues = CreateValueArray(values, allocator);
        if (human || rootMotion)
            workspace->m_LayerMotion = allocator.Construct<MotionOutput>(16);
        if (human)
            workspace->m_LayerHumanPose = allocator.Construct<HumanPose>(16);
        workspace->m_StartValues = CreateValueArray(values, allocator);
        workspace->m_StopValues = CreateValueArray(values, allocator);
        workspace->m_ClipMask = CreateValueArrayMask(values, allocator);
        workspace->m_LayerMask = CreateValueArrayMask(values, allocator);
        workspace->m_OutputMask = CreateValueArrayMask(values, allocator);
        // Room for the largest blend on each layer: a blend count of 6 with 3 layers gives 18
        // records. A controller without layers needs none.
        const uint32_t events = set.m_MaxBlendCount * controller.m_LayerCount;
        workspace->m_ClipEvents = events ? allocator.ConstructArray<ClipEventRecord>(events) : nullptr;
        // Pieces that do not apply to this avatar are null on purpose, so each of them is tested
        // together with its condition. Adding a required piece means adding it to this test and to
        // the destroy function.
        ok = workspace->m_BlendSlots && workspace->m_LayerValues && (!(human || rootMotion) || workspace->m_LayerMotion) &&
             (!human || workspace->m_LayerHumanPose) && workspace->m_StartValues && workspace->m_StopValues && workspace->m_ClipMask &&
             workspace->m_LayerMask && workspace->m_OutputMask && (events == 0 || workspace->m_ClipEvents);
        if (ok)
            workspace->m_ClipEventCapacity = events;
    }
    if (!ok)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// Mirrors the creation and also runs on a workspace that is half built, with fields never reached
// still null. Outputs and workspaces of the machines go before the arrays that point to them.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t s = 0; s < workspace->m_StateMachineCount; ++s)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[s], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[s], allocator);
    }
    allocator.Deallocate(workspace->m_StateMachineWorkspace);
    allocator.Deallocate(workspace->m_StateMachineOutput);
    allocator.Deallocate(workspace->m_MotionSetTimingWeightArray);
    allocator.Deallocate(workspace->m_MachineLayerStart);
    allocator.Deallocate(workspace->m_MachineLayers);
    DestroyBlendSlots(workspace->m_BlendSlots, allocator);
    DestroyValueArray(workspace->m_LayerValues, allocator);
    allocator.Deallocate(workspace->m_LayerMotion);
    allocator.Deallocate(workspace->m_LayerHumanPose);
    DestroyValueArray(workspace->m_StartValues, allocator);
    DestroyValueArray(workspace->m_StopValues, allocator);
    DestroyValueArrayMask(workspace->m_ClipMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_OutputMask, allocator);
    allocator.Deallocate(workspace->m_ClipEvents);
    allocator.Deallocate(workspace);
}

// Gives the blend trees the length of their clips. Run it after the set's clips are assigned and
// the controller memory exists, and again whenever a clip in the set changes, because the
// durations are copied and not looked up. Layers that share a machine each fill the trees of their
// own motion set.
void InitBlendTreeNodeDurations(const ControllerConstant& controller, const AnimationSet& set, ControllerMemory& memory)
{
    for (uint32_t i = 0; i < controller.m_LayerCount && i < set.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *controller.m_LayerArray[i];
        const StateMachineConstant* machine = MachineOf(controller, layer);
        if (!machine || layer.m_StateMachineIndex >= memory.m_StateMachineCount)
            continue;
        const StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[layer.m_StateMachineIndex];
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        // Bounded by both the constant and the memory, so a memory with fewer states is filled as
        // far as it goes.
        for (uint32_t s = 0; s < machine->m_StateConstantCount && s < machineMemory.m_StateMemoryCount; ++s)
        {
            const StateConstant& state = *machine->m_StateConstantArray[s];
            // This state has no leaves for the layer's motion set, the same case LayerClipCount
            // counts as no clips.
            if (m >= state.m_LeafInfoCount)
                continue;
            const LeafInfoConstant& leaves = state.m_LeafInfoArray[m];
            BlendTreeMemory* tree = GetBlendTreeMemory(state, *machineMemory.m_StateMemoryArray[s], m);
            if (!tree)
                continue;
            for (uint32_t k = 0; k < leaves.m_Count && k < tree->m_NodeCount; ++k)
            {
                // Leaf numbers are local to the state, while the layer's clip list runs through
                // all its states. With an offset of 4, leaves 0 to 2 read clips 4 to 6, and their
                // durations go to entries 0 to 2.
                const uint32_t c = leaves.m_IndexOffset + k;
                // An index past the layer's list and an entry without a clip both end as a
                // duration of 0.
                const ClipMuscleConstant* clip = c < set.m_ClipCountArray[i] ? set.m_ClipInfoArray[i][c].m_MuscleConstant : nullptr;
                // Length is taken between the clip's own limits: from 0.5 to 2.0 it is 1.5.
                tree->m_NodeDurationArray[k] = clip ? clip->m_StopTime - clip->m_StartTime : 0.0f;
            }
        }
    }
}

// Advances each state machine once and gathers whether any of them wants foot IK. For a machine it
// first turns its layers into timing weights and a state request, then calls UpdateStateMachine,
// which works on the lasting memory and writes the workspace's output.
void EvaluateStateMachines(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    // Cleared before the early returns, so an avatar without a controller does not keep last
    // time's answer.
    workspace.m_IKOnFeet = false;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory;
    ControllerWorkspace* controllerWorkspace = workspace.m_ControllerWorkspace;
    if (!controller || !controllerMemory || !controllerWorkspace)
        return;
    const uint32_t machines = controller->m_StateMachineCount;
    // Memory or workspace made for fewer machines than the controller has would be indexed past
    // its end, so nothing is advanced then, not even the machines that do fit.
    if (controllerMemory->m_StateMachineCount < machines || controllerWorkspace->m_StateMachineCount < machines)
        return;
    for (uint32_t s = 0; s < machines; ++s)
    {
        // Made anew for each machine, so a state request of the previous machine does not carry
        // over.
        StateMachineInput machineInput;
        // Motion sets no layer of this machine plays take no part in its timing.
        for (uint32_t m = 0; m < controllerWorkspace->m_MotionSetCount; ++m)
            controllerWorkspace->m_MotionSetTimingWeightArray[m] = 0.0f;
        // The layers of machine s, as CreateControllerWorkspace sorted them. An empty range leaves
        // all timing weights at 0.
        for (uint32_t k = controllerWorkspace->m_MachineLayerStart[s]; k < controllerWorkspace->m_MachineLayerStart[s + 1]; ++k)
        {
            const uint32_t j = controllerWorkspace->m_MachineLayers[k];
            const LayerConstant& layer = *controller->m_LayerArray[j];
            const uint32_t m = layer.m_StateMachineMotionSetIndex;
            // Requests are stored by layer, not by machine. The layer playing motion set 0 speaks
            // for the machine; requests on layers that play its other sets are not looked at.
            if (m == 0 && j < input.m_GotoStateInfoCount)
                machineInput.m_GotoStateInfo = &input.m_GotoStateInfos[j];
            if (m >= controllerWorkspace->m_MotionSetCount)
                continue;
            float weight = 0.0f;
            // Motion set 0 has full say in the timing. Another set counts with its layer's current
            // weight, and only if that layer is marked as affecting timing. Three sets, the second
            // marked at weight 0.4 and the third unmarked, give {1, 0.4, 0}.
            if (m == 0)
                weight = 1.0f;
            else if (layer.m_SyncedLayerAffectsTiming && j < controllerMemory->m_LayerCount)
                weight = controllerMemory->m_LayerWeights[j];
            // Assigned rather than added: if two layers of the machine play the same set, the
            // later layer's weight stands.
            controllerWorkspace->m_MotionSetTimingWeightArray[m] = weight;
        }
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = controllerMemory->m_Values;
        // The array is shared scratch, refilled for the next machine, so its contents count only
        // during this machine's update.
        machineInput.m_MotionSetTimingWeightArray = controllerWorkspace->m_MotionSetTimingWeightArray;
        StateMachineWorkspace& machineWorkspace = *controllerWorkspace->m_StateMachineWorkspace[s];
        machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
        StateMachineOutput& output = *controllerWorkspace->m_StateMachineOutput[s];
        UpdateStateMachine(*controller->m_StateMachineArray[s], machineInput, output, *controllerMemory->m_StateMachineMemory[s], machineWorkspace);
        // The destination's output is stale unless a transition runs.
        const bool inTransition = controllerMemory->m_StateMachineMemory[s]->m_InTransition;
        // One machine is enough to turn foot IK on for the whole avatar, and later machines do not
        // turn it off.
        if (output.m_CurrentStateOutput.m_IKOnFeet || (inTransition && output.m_NextStateOutput.m_IKOnFeet))
            workspace.m_IKOnFeet = true;
    }
}
} // namespace kinesto

namespace kinesto
{
namespace
{
// Places copies of records one after the other, each at the next offset aligned for it, as an
// InPlaceAllocator over one block does; without an allocator it only measures.
class BlockWriter
{
public:
    explicit BlockWriter(memory::Allocator* allocator) : m_Allocator(allocator) {}

    // A copy of `count` records (none for none), or null when measuring or refused.
    template <typename T>
    T* Place(const T* source, size_t count)
    {
        if (!source || count == 0)
            return nullptr;
        // Measuring and writing must use the same alignment, or the measured size would no longer
        // fit the copy.
        const size_t alignment = BlobAlignment<T>();
        if (!m_Allocator)
        {
            // Rounds the running size up, then adds the records: at 20 bytes, 8 more at alignment
            // 16 start at 32 and end at 40. This equals the real use only if the block itself
            // starts at a multiple of the largest alignment placed.
            m_Size = ((m_Size + alignment - 1) & ~(alignment - 1)) + sizeof(T) * count;
            return nullptr;
        }
        void* p = m_Allocator->Allocate(sizeof(T) * count, alignment);
        if (!p)
        {
            // Remembered rather than acted on. The walk goes on with null for this piece, and
            // CopyAvatarMemory discards the result at the end.
            m_Failed = true;
            return nullptr;
        }
        // A plain byte copy, so pointers inside the record still lead to the source until the
        // calling function replaces them. Records placed here must tolerate being copied this way.
        std::memcpy(p, source, sizeof(T) * count);
        return static_cast<T*>(p);
    }
    size_t GetSize() const { return m_Size; }
    bool Failed() const { return m_Failed; }

private:
    memory::Allocator* m_Allocator;
    size_t m_Size = 0;
    bool m_Failed = false;
};

// A value array or mask: the record, then its six sections.
template <typename Array>
Array* CopySections(const Array* source, BlockWriter& w)
{
    // A missing array takes no room and stays missing in the copy.
    if (!source)
        return nullptr;
    // All reads go through the source, because the copy is null while measuring. The sequence of
    // Place calls is therefore the same in both passes, which the measured size depends on.
    Array* copy = w.Place(source, 1);
    auto* bools = w.Place(source->m_BoolValues.Get(), source->m_BoolCount);
    auto* ints = w.Place(source->m_IntValues.Get(), source->m_IntCount);
    auto* floats = w.Place(source->m_FloatValues.Get(), source->m_FloatCount);
    auto* positions = w.Place(source->m_PositionValues.Get(), source->m_PositionCount);
    auto* quaternions = w.Place(source->m_QuaternionValues.Get(), source->m_QuaternionCount);
    auto* scales = w.Place(source->m_ScaleValues.Get(), source->m_ScaleCount);
    if (copy)
    {
        // The copied record still carries the source's section references, so each one is set to
        // the section placed above.
        copy->m_BoolValues.Set(bools);
        copy->m_IntValues.Set(ints);
        copy->m_FloatValues.Set(floats);
        copy->m_PositionValues.Set(positions);
        copy->m_QuaternionValues.Set(quaternions);
        copy->m_ScaleValues.Set(scales);
    }
    return copy;
}

// Lays out a machine as its record, motion set weights and array of states, followed by each state
// with its trees and their durations. Loops and conditions depend on the source alone, so
// measuring visits the same pieces as copying.
StateMachineMemory* CopyStateMachine(const StateMachineMemory* source, BlockWriter& w)
{
    if (!source)
        return nullptr;
    StateMachineMemory* copy = w.Place(source, 1);
    float* weights = w.Place(source->m_MotionSetAutoWeightArray, source->m_MotionSetCount);
    // Until the loop below overwrites them, the entries of this array are the source's pointers.
    StateMemory** states = w.Place(source->m_StateMemoryArray, source->m_StateMemoryCount);
    if (copy)
    {
        copy->m_MotionSetAutoWeightArray = weights;
        copy->m_StateMemoryArray = states;
    }
    for (uint32_t s = 0; source->m_StateMemoryArray && s < source->m_StateMemoryCount; ++s)
    {
        const StateMemory* state = source->m_StateMemoryArray[s];
        StateMemory* stateCopy = w.Place(state, 1);
        // A null state places nothing, and its entry in the copy becomes null as well.
        BlendTreeMemory** trees = state ? w.Place(state->m_BlendTreeMemoryArray, state->m_BlendTreeCount) : nullptr;
        if (stateCopy)
            stateCopy->m_BlendTreeMemoryArray = trees;
        for (uint32_t b = 0; state && state->m_BlendTreeMemoryArray && b < state->m_BlendTreeCount; ++b)
        {
            const BlendTreeMemory* tree = state->m_BlendTreeMemoryArray[b];
            BlendTreeMemory* treeCopy = w.Place(tree, 1);
            float* durations = tree ? w.Place(tree->m_NodeDurationArray, tree->m_NodeCount) : nullptr;
            if (treeCopy)
                treeCopy->m_NodeDurationArray = durations;
            // Also stores null for a null tree, so the copy has the same gaps as the source.
            if (trees)
                trees[b] = treeCopy;
        }
        if (states)
            states[s] = stateCopy;
    }
    return copy;
}

// Copies a controller's memory with everything it owns. A pointer field added to ControllerMemory
// or BlendingState needs a Place call here and a new value in the copy; otherwise the copy would
// go on sharing the source's data.
ControllerMemory* CopyController(const ControllerMemory* source, BlockWriter& w)
{
    if (!source)
        return nullptr;
    ControllerMemory* copy = w.Place(source, 1);
    StateMachineMemory** machines = w.Place(source->m_StateMachineMemory, source->m_StateMachineCount);
    for (uint32_t s = 0; source->m_StateMachineMemory && s < source->m_StateMachineCount; ++s)
    {
        StateMachineMemory* machine = CopyStateMachine(source->m_StateMachineMemory[s], w);
        // Null while measuring, when there is no array to write to; the machine has been measured
        // all the same.
        if (machines)
            machines[s] = machine;
    }
    BlendingState* blending = w.Place(source->m_InteruptedTransitionsBlendingStateArray, source->m_LayerCount);
    for (uint32_t i = 0; source->m_InteruptedTransitionsBlendingStateArray && i < source->m_LayerCount; ++i)
    {
        // Taken from the source's array and not from the copied one, whose fields are replaced
        // below.
        const BlendingState& from = source->m_InteruptedTransitionsBlendingStateArray[i];
        ValueArray* values = CopySections(from.m_DynamicValuesBlending, w);
        ValueArrayMask* mask = CopySections(from.m_DynamicValuesBlendingMask, w);
        MotionOutput* motion = w.Place(from.m_MotionBlending, 1);
        HumanPose* pose = w.Place(from.m_HumanPoseBlending, 1);
        if (blending)
        {
            blending[i].m_DynamicValuesBlending = values;
            blending[i].m_DynamicValuesBlendingMask = mask;
            blending[i].m_MotionBlending = motion;
            blending[i].m_HumanPoseBlending = pose;
        }
    }
    float* weights = w.Place(source->m_LayerWeights, source->m_LayerCount);
    ValueArray* parameters = CopySections(source->m_Values, w);
    // Done last, when all the new addresses are known.
    if (copy)
    {
        copy->m_StateMachineMemory = machines;
        copy->m_InteruptedTransitionsBlendingStateArray = blending;
        copy->m_LayerWeights = weights;
        copy->m_Values = parameters;
    }
    return copy;
}

AvatarMemory* CopyAvatar(const AvatarMemory& source, BlockWriter& w)
{
    // Placed first, so in a suitably aligned block the returned record sits at the block's very
    // start.
    AvatarMemory* copy = w.Place(&source, 1);
    ControllerMemory* controller = CopyController(source.m_ControllerMemory, w);
    if (copy)
        copy->m_ControllerMemory = controller;
    return copy;
}

// Compares the six section counts, not the values. Two missing arrays match; one missing against
// one present does not.
template <typename Array>
bool SameSections(const Array* a, const Array* b)
{
    if (!a || !b)
        return a == b;
    return a->m_BoolCount == b->m_BoolCount && a->m_IntCount == b->m_IntCount && a->m_FloatCount == b->m_FloatCount &&
           a->m_PositionCount == b->m_PositionCount && a->m_QuaternionCount == b->m_QuaternionCount && a->m_ScaleCount == b->m_ScaleCount;
}

// Two machine memories match when they have the same motion set and state counts, the same gaps,
// and trees with equal node counts. Which state is playing and how far it has come do not matter.
bool SameMachine(const StateMachineMemory* a, const StateMachineMemory* b)
{
    if (!a || !b)
        return a == b;
    if (a->m_MotionSetCount != b->m_MotionSetCount || a->m_StateMemoryCount != b->m_StateMemoryCount)
        return false;
    for (uint32_t s = 0; s < a->m_StateMemoryCount; ++s)
    {
        const StateMemory* x = a->m_StateMemoryArray[s];
        const StateMemory* y = b->m_StateMemoryArray[s];
        if (!x || !y)
        {
            if (x != y)
                return false;
            continue;
        }
        if (x->m_BlendTreeCount != y->m_BlendTreeCount)
            return false;
        for (uint32_t t = 0; t < x->m_BlendTreeCount; ++t)
        {
            const BlendTreeMemory* u = x->m_BlendTreeMemoryArray[t];
            const BlendTreeMemory* v = y->m_BlendTreeMemoryArray[t];
            // With a gap on either side the trees match only if both are null; otherwise their
            // node counts decide.
            if ((!u || !v) ? u != v : u->m_NodeCount != v->m_NodeCount)
                return false;
        }
    }
    return true;
}
} // namespace

// Runs the copy without an allocator and returns the bytes it would take. No slack is added for a
// misaligned start, and the result holds until a count or a present piece of the memory changes.
size_t AvatarMemoryBlockSize(const AvatarMemory& memory)
{
    BlockWriter measure(nullptr);
    CopyAvatar(memory, measure);
    return measure.GetSize();
}

// Given an InPlaceAllocator over an aligned block of AvatarMemoryBlockSize bytes, the copy fills
// that block exactly and has no pointer back into the pieces it copied. The block is then released
// as a whole, not by the destroy functions piece by piece.
AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator)
{
    BlockWriter writer(&allocator);
    AvatarMemory* copy = CopyAvatar(memory, writer);
    // After a refusal the copy may have null pieces beside valid counts, so it is not handed out.
    // What was already placed stays with the allocator.
    return writer.Failed() ? nullptr : copy;
}

// Tells whether two memories have the same layout: the same counts and the same pieces present,
// whatever values they hold. Two avatars without controller memory match.
bool SameAvatarMemoryShape(const AvatarMemory& a, const AvatarMemory& b)
{
    const ControllerMemory* x = a.m_ControllerMemory;
    const ControllerMemory* y = b.m_ControllerMemory;
    if (!x || !y)
        return x == y;
    // The counts come first because the loops below index both sides up to the first one's count.
    if (x->m_StateMachineCount != y->m_StateMachineCount || x->m_LayerCount != y->m_LayerCount || !SameSections(x->m_Values, y->m_Values))
        return false;
    for (uint32_t s = 0; s < x->m_StateMachineCount; ++s)
        if (!SameMachine(x->m_StateMachineMemory[s], y->m_StateMachineMemory[s]))
            return false;
    for (uint32_t i = 0; i < x->m_LayerCount; ++i)
    {
        const BlendingState& p = x->m_InteruptedTransitionsBlendingStateArray[i];
        const BlendingState& q = y->m_InteruptedTransitionsBlendingStateArray[i];
        // Motion and human pose have a fixed size, so it is enough that both sides have them or
        // both lack them; the leading ! turns the pointers into comparable yes or no answers.
        if (!SameSections(p.m_DynamicValuesBlending, q.m_DynamicValuesBlending) ||
            !SameSections(p.m_DynamicValuesBlendingMask, q.m_DynamicValuesBlendingMask) || !p.m_MotionBlending != !q.m_MotionBlending ||
            !p.m_HumanPoseBlending != !q.m_HumanPoseBlending)
            return false;
    }
    return true;
}
} // namespace kinesto
