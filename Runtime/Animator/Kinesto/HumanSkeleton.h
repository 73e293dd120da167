// A human pose onto one avatar's skeleton: each human bone's local rotation from its muscles,
// the muscles of bones the avatar lacks moved onto their neighbours, the hips placed so that the
// posed body frame (mass centre and hip-and-shoulder orientation) lands on the pose's root, the
// goals brought into the avatar's frame; and the limb twist shared between a bone and the one
// below it. All on caller-owned poses, without allocating.
#pragma once

#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/Animator/Kinesto/HumanPose.h"

namespace kinesto
{
enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

// The muscles (x, y, z lanes; -1 none) that drive each human bone.
const int8_t* HumanBoneMuscles(int bone);

void AdjustForMissingBones(const Human& human, HumanPose& pose);
void ApplyBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone);
// Bones 1-23 in order (never the hips), then the fingers of each hand the human has.
void ApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
float4 BoneMassCentre(const Human& human, const SkeletonPose& global, int bone);
float4 ComputeBodyOrientation(const Human& human, const SkeletonPose& global);
xform ComputeBodyXform(const Human& human, const SkeletonPose& global);
// `root` places the body; `full` (when given) supplies the goals and the muscles the bones end in.
// `output` gets the pose in the avatar's frame, `local` the posed skeleton, `global` is scratch.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& root, const HumanPose* full, const xform& avatarX, HumanPose& output,
                             SkeletonPose& local, SkeletonPose& global);

// Keeps `share` of the bone's twist muscle and gives the rest to `child` (whose global rotation
// stays); the bone keeps its direction. Both bones must be mapped.
void ScaleBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int child, float4 share);
// The middle bone takes the twist the end bone got from a rotation goal; the end keeps its global
// rotation and the middle its direction.
void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middle, int end);
// The eight limb pairs with the human's twist shares, forearms and lower legs first.
void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
} // namespace kinesto
