#include "Runtime/Animator/Kinesto/HumanPose.h"

#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kinesto
{
namespace
{
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest",        "Neck",          "Head",          "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand",     "RightHand",     "LeftToes",     "RightToes",     "LeftEye",  "RightEye",  "Jaw"};

const char* const kMuscleNames[kHumanDoFCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out",
    "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// The bone each goal drives.
constexpr int kGoalBones[kGoalCount] = {5, 6, 17, 18};

char g_ValueNames[kMuscleClipValueCount][128];
MuscleClipValueEntry g_ValueIndex[kMuscleClipValueCount];
std::once_flag g_ValueNamesOnce;

void Write(int slot, const char* format, const char* a, const char* b = "", const char* c = "")
{
    // Cut to 127 characters; none comes near it.
    std::snprintf(g_ValueNames[slot], sizeof(g_ValueNames[slot]), format, a, b, c);
}
} // namespace

const char* HumanBoneName(int bone) { return bone >= 0 && bone < kHumanBoneCount ? kHumanBoneNames[bone] : ""; }
const char* MuscleName(int muscle) { return muscle >= 0 && muscle < kHumanDoFCount ? kMuscleNames[muscle] : ""; }
const char* HandFingerName(int finger) { return finger >= 0 && finger < kFingerCount ? kFingerNames[finger] : ""; }
const char* HandFingerDoFName(int muscle) { return muscle >= 0 && muscle < kFingerDoFCount ? kFingerDoFNames[muscle] : ""; }

void InitializeMuscleClipValueNames()
{
    std::call_once(g_ValueNamesOnce, [] {
        const char* fixed[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
                                 "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
        for (int i = 0; i < 14; ++i)
            Write(i, "%s", fixed[i]);
        const char* lanes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
        for (int g = 0; g < kGoalCount; ++g)
            for (int k = 0; k < 7; ++k)
                Write(kGoalValueSlot + 7 * g + k, "%s%s", HumanBoneName(kGoalBones[g]), lanes[k]);
        for (int m = 0; m < kHumanDoFCount; ++m)
            Write(kMuscleValueSlot + m, "%s", kMuscleNames[m]);
        const char* hands[2] = {"LeftHand.", "RightHand."};
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < kFingerCount; ++f)
                for (int d = 0; d < kFingerDoFCount; ++d)
                    Write(kLeftFingerValueSlot + kHandDoFCount * h + kFingerDoFCount * f + d, "%s%s.%s", hands[h], kFingerNames[f], kFingerDoFNames[d]);
        for (int i = 0; i < kMuscleClipValueCount; ++i)
        {
            const char* name = g_ValueNames[i];
            g_ValueIndex[i].slot = uint32_t(i);
            g_ValueIndex[i].hash = uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
        }
        std::sort(g_ValueIndex, g_ValueIndex + kMuscleClipValueCount,
                  [](const MuscleClipValueEntry& a, const MuscleClipValueEntry& b) { return a.hash < b.hash; });
    });
}

const char* MuscleClipValueName(int slot)
{
    InitializeMuscleClipValueNames();
    return slot >= 0 && slot < kMuscleClipValueCount ? g_ValueNames[slot] : "";
}

const MuscleClipValueEntry* GetMuscleClipValueIndex()
{
    InitializeMuscleClipValueNames();
    return g_ValueIndex;
}

int FindMuscleClipValueSlot(uint32_t hash)
{
    const MuscleClipValueEntry* index = GetMuscleClipValueIndex();
    const MuscleClipValueEntry* end = index + kMuscleClipValueCount;
    const MuscleClipValueEntry* it =
        std::lower_bound(index, end, hash, [](const MuscleClipValueEntry& e, uint32_t h) { return e.hash < h; });
    return it != end && it->hash == hash ? int(it->slot) : -1;
}

void InitHand(Hand& hand)
{
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
}

void InitHandPose(HandPose& pose) { pose = HandPose(); }

void HandPoseCopyDoF(const HandPose& source, HandPose& destination) { destination.m_DoFArray = source.m_DoFArray; }

void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    for (int f = 0; f < kFingerCount; ++f)
    {
        const float* v = &pose.m_DoFArray[size_t(kFingerDoFCount * f)];
        // No twist, and only the proximal phalanx spreads.
        const float4 dof[3] = {float4(0, v[1], v[0], 0), float4(0, 0, v[2], 0), float4(0, 0, v[3], 0)};
        for (int p = 0; p < 3; ++p)
        {
            const int32_t node = hand.m_HandBoneIndex[size_t(3 * f + p)];
            if (node >= 0 && uint32_t(node) < skeleton.m_Count && uint32_t(node) < local.m_Count)
                SkeletonSetDoF(skeleton, local, dof[p], node);
        }
    }
}
} // namespace kinesto
