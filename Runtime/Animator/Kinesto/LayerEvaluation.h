// The layer pass: after the state machines advanced, every layer samples the clips of its
// current state (and, during a transition, of its destination), blends them by their weights
// into the layer's values and blends the layers over each other into the Animator's output,
// by each layer's weight, blending mode and masks. It also lists, for the events the main
// thread fires afterwards, each clip sampled with its two clip times. Runs in the Animator's
// state-machine job; reads the shared constants and animation set, writes only the Animator's
// own records, allocates nothing.
#pragma once

#include "Runtime/Animator/Kinesto/RuntimeRecords.h"

namespace kinesto
{
// What the layer pass reads of an Animator's bindings to its hierarchy.
struct ControllerBindings
{
    const ValueArrayConstant* m_DynamicValuesConstant = nullptr; // the animated values
    const ValueArray* m_DynamicValuesDefault = nullptr;          // their values when nothing animates them
    uint32_t m_SkeletonNodeCount = 0;
    const int32_t* m_SkeletonTQSMap = nullptr; // per node: position, rotation, scale value index or -1
    const bool* m_RootMotionLayerMask = nullptr; // per layer
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

// Seconds into the clip for a state's normalised time t: with looping the fractional part of
// t + offset (sign kept), else t clamped to 0..1 (no offset); reversed, 1 minus that; scaled
// to start..stop. `normalized` gets the 0..1 time, `cycles` the whole part of t + offset.
float ComputeClipTime(float t, float start, float stop, float offset, bool loop, bool reverse, float& normalized, float& cycles);

// The sampled curves of one clip into `values` (of the animated layout), through the slot's
// index maps: a value the clip lacks takes its default and mask 0, the others mask 1. An
// integer's sampled number picks an entry of the slot's object-reference table.
void ValuesFromClip(const ValueArray& defaults, const ClipInfo& info, const ClipOutput& output, ValueArray& values, ValueArrayMask& mask);
// Each masked value's start and stop value, from the clip's value deltas.
void ClipStartStopValues(const ClipMuscleConstant& clip, const ClipInfo& info, const ValueArrayMask& mask, ValueArray& start, ValueArray& stop);

// One layer into the workspace's layer mask and the values `m_LayerResult` names (the layer
// values, or the one slot at full weight); the number of blend slots filled. `shortcut` tells
// that the values are already in the avatar output (layer 0 with one clip at full weight).
// With a human or a root-motion bone the slots' motions (and human poses) go into the layer's
// too, and a human's foot speeds into the avatar workspace.
uint32_t EvaluateLayer(const ControllerBindings& bindings, const AvatarInput& input, uint32_t layerIndex, AvatarOutput& output, ControllerMemory& memory,
                       AvatarWorkspace& workspace, AnimationSetMemory& setMemory, bool& shortcut);
// The whole layer pass into the avatar output: values, and with a human or a root-motion bone
// the motion output and human poses; a human's support pivot last.
void EvaluateControllerLayers(const ControllerBindings& bindings, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                              AvatarWorkspace& workspace, AnimationSetMemory& setMemory);
} // namespace kinesto
