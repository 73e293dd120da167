// The records an Animator plays its controller with. The animation set (one per controller)
// maps the states' leaf clips, layer by layer, to muscle clips and their curve bindings; every
// other record belongs to one Animator: its persistent controller and avatar memory, the
// scratch workspaces each pass overwrites, and the output the layer pass fills. Everything a
// pass needs is made when the Animator binds, sized by the constants, so passes allocate
// nothing. A create returns null only when the allocator fails, after freeing what it made;
// a destroy accepts null. A record is touched only by its Animator's jobs; constants and the
// animation set are shared read-only.
#pragma once

#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/Animator/Kinesto/ClipEvaluation.h"
#include "Runtime/Animator/Kinesto/ClipMuscle.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/Animator/Kinesto/MotionOutput.h"
#include "Runtime/Animator/Kinesto/StateMachine.h"
#include "Runtime/Animator/Kinesto/ValueArray.h"

#include <cstdint>

namespace kinesto
{
// Curve index maps of a clip slot, one per kind of value of the animation set's layout.
enum ClipIndexKind
{
    kClipPositionIndex,
    kClipRotationIndex,
    kClipScaleIndex,
    kClipFloatIndex,
    kClipIntIndex,
    kClipIndexKindCount,
};

// One leaf clip of one layer. The controller's bindings fill everything but the first two
// fields; the index arrays give, per value of the set's layout, the first curve of the value in
// this clip (-1 when the clip does not animate it).
struct ClipInfo
{
    const ClipMuscleConstant* m_MuscleConstant = nullptr; // none: the slot plays nothing
    int32_t m_ClipIndex = -1;                             // in the controller's clip list
    uint32_t m_CurveCount = 0;                            // curves to evaluate when constant curves are left out
    uint32_t m_IndexCount[kClipIndexKindCount] = {};
    int16_t* m_Index[kClipIndexKindCount] = {};
    int16_t* m_IndexBlock = nullptr; // owns the five arrays
    // The object an integer value stands for: a sampled number n gives entry n (0 past the end).
    const int32_t* m_ReferenceTable = nullptr;
    uint32_t m_ReferenceCount = 0;
};

struct AnimationSet
{
    // The capacity of every clip list and blend slot list.
    uint32_t m_MaxBlendCount = 2;
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipCountArray = nullptr;
    ClipInfo** m_ClipInfoArray = nullptr; // per layer
    uint32_t m_ParameterCount = 0;
    int32_t* m_ParameterIndexArray = nullptr; // per parameter, the float value it drives or -1
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr; // every clip's values
    ValueArrayMask** m_LayerMaskArray = nullptr;               // per layer, the values it may write (none: all)
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerRemapStride = -1;
};

// Per Animator: one clip memory per clip slot and one output for the largest clip.
struct AnimationSetMemory
{
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipCount = nullptr;
    ClipMemory*** m_ClipMemory = nullptr; // [layer][clip], null for a slot without a clip
    ClipOutput* m_ClipOutput = nullptr;
};

// The pose of a layer frozen when a transition is interrupted.
struct BlendingState
{
    ValueArray* m_DynamicValuesBlending = nullptr;
    ValueArrayMask* m_DynamicValuesBlendingMask = nullptr;
    MotionOutput* m_MotionBlending = nullptr; // with a human or a root-motion bone
    HumanPose* m_HumanPoseBlending = nullptr; // with a human
    float m_BlendFactor = 0;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    StateMachineMemory** m_StateMachineMemory = nullptr;
    uint32_t m_LayerCount = 0;
    BlendingState* m_InteruptedTransitionsBlendingStateArray = nullptr;
    float* m_LayerWeights = nullptr;
    ValueArray* m_Values = nullptr; // the parameters
};

struct ClipEventRecord
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0;
    float m_PreviousTime = 0; // clip time at the state's previous time
    float m_Time = 0;         // at its current time
    bool m_Reverse = false;
};

struct BlendSlots
{
    uint32_t m_Count = 0;
    ValueArray** m_ValueArray = nullptr;
    float* m_Weight = nullptr;
    const ValueArray** m_Sources = nullptr; // scratch of the blend: the arrays each slot reads
    // Per slot, with a human or a root-motion bone; the human poses with a human only.
    MotionOutput** m_MotionOutput = nullptr;
    HumanPose** m_HumanPose = nullptr;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetTimingWeightArray = nullptr;
    // The layers of each state machine, machine by machine: those of machine s are entries
    // [m_MachineLayerStart[s], m_MachineLayerStart[s + 1]) of m_MachineLayers.
    uint32_t* m_MachineLayerStart = nullptr;
    uint32_t* m_MachineLayers = nullptr;
    BlendSlots* m_BlendSlots = nullptr;
    ValueArray* m_LayerValues = nullptr;
    MotionOutput* m_LayerMotion = nullptr;   // with a human or a root-motion bone
    HumanPose* m_LayerHumanPose = nullptr;   // with a human
    // Where the last layer evaluated left its values: the layer values, or its one slot.
    const ValueArray* m_LayerResult = nullptr;
    uint32_t m_ClipEventCount = 0;
    uint32_t m_ClipEventCapacity = 0;
    ClipEventRecord* m_ClipEvents = nullptr;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArrayMask* m_ClipMask = nullptr;   // values the clip being sampled supplies
    ValueArrayMask* m_LayerMask = nullptr;  // values the layer supplies
    ValueArrayMask* m_OutputMask = nullptr; // values no layer has written yet
    bool m_IKPass = false;
    bool m_Evaluate = false;
};

struct AvatarInput
{
    uint32_t m_GotoStateInfoCount = 0;
    GotoStateInfo* m_GotoStateInfos = nullptr; // one per layer
    float m_DeltaTime = 0;
    int32_t m_TargetIndex = -1;
    float m_TargetNormalizedTime = 1.0f;
    float m_PivotFactor = 1.0f;
};

struct alignas(16) AvatarMemory
{
    ControllerMemory* m_ControllerMemory = nullptr;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot{0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct AvatarWorkspace
{
    // Scratch poses: with a human, three of its skeleton and a human pose; otherwise, with a
    // root-motion bone, two of the root-motion skeleton.
    SkeletonPose* m_BodySkeletonPoseWs = nullptr;
    SkeletonPose* m_DefaultBodyPoseWs = nullptr;
    SkeletonPose* m_GlobalSkeletonPoseWs = nullptr;
    HumanPose* m_HumanPoseWs = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseWsA = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseWsB = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    float m_LeftFootSpeedT = 0;
    float m_RightFootSpeedT = 0;
    bool m_IKOnFeet = false; // a current or next state wants foot IK
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr; // attached by the controller binding
    // The evaluated avatar skeleton (without a transform hierarchy, or for a human).
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    // With a human or a root-motion bone.
    MotionOutput* m_MotionOutput = nullptr;
    // With a human: the pose of the layers that place the body, and of all layers.
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
};

AnimationSet* CreateAnimationSet(const ControllerConstant& controller, memory::Allocator& allocator);
// Also frees the clip slots' index maps, the combined layout and the layer masks.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// Clip memories sized by each slot's evaluated curve count (with `useGenericCount`, which leaves
// the trailing constant curves out) or the clip's own count.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useGenericCount, memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
// Frees a record made as one block.
void FreeRecord(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
// Frees the workspace record; its controller workspace is freed on its own.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, memory::Allocator& allocator);
// Frees the output and its animated values.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar, const AnimationSet& set,
                                         const ValueArrayConstant& values, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar, const AnimationSet& set,
                                               const ValueArrayConstant& values, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
BlendSlots* CreateBlendSlots(uint32_t count, const ValueArrayConstant& values, bool hasRootMotion, bool isHuman, memory::Allocator& allocator);
void DestroyBlendSlots(BlendSlots* slots, memory::Allocator& allocator);

// Each leaf's duration (its clip's stop minus start time; 0 without a clip) into the state's
// blend tree memory of the layer's motion set.
void InitBlendTreeNodeDurations(const ControllerConstant& controller, const AnimationSet& set, ControllerMemory& memory);

// The state-machine pass: every state machine of the controller, once. Nothing without a
// controller or its memory and workspace.
void EvaluateStateMachines(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
} // namespace kinesto

namespace kinesto
{
// The persistent state of one Animator (its avatar memory and everything below it: controller
// memory, state machine, state and blend tree memories, parameters, layer weights, the frozen
// poses of interrupted transitions) as one block: the avatar memory record first, then every
// record it reaches, depth first in field order, each at the next offset aligned for it. The
// block's pointers lead into the block itself, so it stands on its own, and a copy of a block
// is made whole into another (the records' layout in memory is the block's layout).
size_t AvatarMemoryBlockSize(const AvatarMemory& memory);
// The copy, its records taken one after the other from `allocator` (an InPlaceAllocator over a
// block of AvatarMemoryBlockSize bytes, 16-byte aligned, holds it exactly); null when a piece
// is refused.
AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator);
// Whether two memories have the same records with the same counts (made for one binding).
bool SameAvatarMemoryShape(const AvatarMemory& a, const AvatarMemory& b);
} // namespace kinesto
