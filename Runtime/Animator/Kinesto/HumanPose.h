// The human pose records as clips store them: the body's root, look-at target, the four goals
// (left foot, right foot, left hand, right hand), both hands and the 52 body degrees of
// freedom. Only their stored forms live here.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/Animator/Kinesto/Math.h"

namespace kinesto
{
enum
{
    kGoalCount = 4,
    kHumanDoFCount = 52,
    kHandDoFCount = 20,
    kFingerCount = 5,
    kFingerDoFCount = 4,
    // The named values a muscle clip may carry, by slot: the motion transform (0-6), the root
    // (7-13), the four goals (14-41), the body muscles (42-93) and the fingers of the left
    // (94-113) and right hand (114-133).
    kMuscleClipValueCount = 134,
    kMotionValueSlot = 0,
    kRootValueSlot = 7,
    kGoalValueSlot = 14,
    kMuscleValueSlot = 42,
    kLeftFingerValueSlot = 94,
    kRightFingerValueSlot = 114,
};

struct Hand;
struct Skeleton;
struct SkeletonPose;

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

struct HandPose
{
    xform m_GrabX;
    staticvector<float, kHandDoFCount> m_DoFArray;
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;

    static const char* GetTypeString() { return "HandPose"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

struct HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition{0, 0, 0, 0};
    float4 m_LookAtWeight{0, 0, 0, 0};
    staticvector<HumanGoal, kGoalCount> m_GoalArray;
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    staticvector<float, kHumanDoFCount> m_DoFArray;

    static const char* GetTypeString() { return "HumanPose"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        transfer.Transfer(m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
    }
};

// The 24 human bones ("Hips" ... "Jaw"), the 52 body muscles, the five fingers and a finger's
// four muscles by index; "" outside the range.
const char* HumanBoneName(int bone);
const char* MuscleName(int muscle);
const char* HandFingerName(int finger);
const char* HandFingerDoFName(int muscle);

// The names of the 134 muscle clip values and their index by CRC-32, built once (at the
// Animator's class initialisation; any thread may read them afterwards).
struct MuscleClipValueEntry
{
    uint32_t slot;
    uint32_t hash;
};
void InitializeMuscleClipValueNames();
const char* MuscleClipValueName(int slot);
// The 134 (slot, hash) pairs in ascending hash order.
const MuscleClipValueEntry* GetMuscleClipValueIndex();
// The slot of the value whose name hashes to `hash`; -1 for none.
int FindMuscleClipValueSlot(uint32_t hash);

// Hand defaults: no finger bones; the identity grab and all values 0.
void InitHand(Hand& hand);
void InitHandPose(HandPose& pose);
// The 20 finger muscle values only.
void HandPoseCopyDoF(const HandPose& source, HandPose& destination);
// Each finger bone the hand has gets its local rotation from its muscles: the proximal phalanx
// spread and first stretch, the others their own stretch.
void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);

// Body mask bits: 0 the root, 1 + m muscle m, 53 + g goal g, 57 and 58 the left and right
// hand's fingers.
enum
{
    kMaskRootBit = 0,
    kMaskMuscleBit = 1,
    kMaskGoalBit = 53,
    kMaskLeftHandBit = 57,
    kMaskRightHandBit = 58,
};
bool MaskBit(const HumanPoseMask& mask, int bit);
void FullBodyMask(HumanPoseMask& mask);
// All eight muscles of each leg.
bool MaskHasBothLegs(const HumanPoseMask& mask);

// The pose algebra. None of these reads or writes the look-at, the goal weights or the hands'
// grab transforms and other fields: those keep what the destination held. None allocates.
void HumanPoseClear(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// Under the full mask a plain copy; otherwise every part outside the mask is reset.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight);
// Left to right: muscles signed or exchanged, goals exchanged and turned, the root reflected.
void HumanPoseMirror(HumanPose& pose);
// The weighted sum; weight missing below 1 goes to the identity rotation.
void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count);
// A layer's pose over those below it, for the parts in the mask; nothing for a weight of 0 or less.
void HumanPoseBlendOverride(HumanPose& accumulated, const HumanPose& layer, float weight, const HumanPoseMask& mask);
void HumanPoseBlendAdditive(HumanPose& accumulated, const HumanPose& layer, float weight, const HumanPoseMask& mask);
} // namespace kinesto
