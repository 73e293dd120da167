/*
 * Names the values of a human muscle clip, puts finger values on a skeleton, and does the
 * arithmetic on human poses. The names are built once into a table by slot, with a second table
 * sorted by CRC-32 for lookup by hash; these two are the only shared state that changes. Most pose
 * operations hand a small function for values and one for transforms to the Values, Transforms and
 * MaskedParts helpers, which walk the parts of the pose. None of the human pose operations touches
 * the goal weights or the look-at fields.
 */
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
// Ordered by human bone number. The goal value names are built from entries 5, 6, 17 and 18, so a
// changed string there also changes the hashes of those values.
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest",        "Neck",          "Head",          "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand",     "RightHand",     "LeftToes",     "RightToes",     "LeftEye",  "RightEye",  "Jaw"};

// The order is relied on elsewhere: 0 to 17 are trunk, head, eyes and jaw, 18 to 25 the left leg,
// 26 to 33 the right leg, 34 to 42 the left arm and 43 to 51 the right arm. HumanPoseMirror and
// MaskHasBothLegs use these ranges as plain numbers.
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
// Four values per finger, so value d of finger f sits at 4 * f + d in a hand; "2 Stretched" of the
// index finger is number 6.
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// The bone each goal drives.
constexpr int kGoalBones[kGoalCount] = {5, 6, 17, 18};

// Indexed by slot, while g_ValueIndex below is sorted by hash and keeps the slot to lead back
// here. Both are filled under g_ValueNamesOnce and only read afterwards.
char g_ValueNames[kMuscleClipValueCount][128];
MuscleClipValueEntry g_ValueIndex[kMuscleClipValueCount];
std::once_flag g_ValueNamesOnce;

// The format may use fewer strings than are passed; snprintf ignores the surplus arguments.
void Write(int slot, const char* format, const char* a, const char* b = "", const char* c = "")
{
    // Cut to 127 characters; none comes near it.
    std::snprintf(g_ValueNames[slot], sizeof(g_ValueNames[slot]), format, a, b, c);
}
} // namespace

// These lookups return an empty string, never null, for a number out of range.
const char* HumanBoneName(int bone) { return bone >= 0 && bone < kHumanBoneCount ? kHumanBoneNames[bone] : ""; }
const char* MuscleName(int muscle) { return muscle >= 0 && muscle < kHumanDoFCount ? kMuscleNames[muscle] : ""; }
const char* HandFingerName(int finger) { return finger >= 0 && finger < kFingerCount ? kFingerNames[finger] : ""; }
const char* HandFingerDoFName(int muscle) { return muscle >= 0 && muscle < kFingerDoFCount ? kFingerDoFNames[muscle] : ""; }

void InitializeMuscleClipValueNames()
{
    // Threads arriving during the first call wait until both tables are complete, so no one sees a
    // half-sorted index. Later calls do nothing.
    std::call_once(g_ValueNamesOnce, [] {
        const char* fixed[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
                                 "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
        for (int i = 0; i < 14; ++i)
            Write(i, "%s", fixed[i]);
        const char* lanes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
        // Seven lanes per goal: goal 2, lane 3 is "LeftHandQ.x" at kGoalValueSlot + 17.
        for (int g = 0; g < kGoalCount; ++g)
            for (int k = 0; k < 7; ++k)
                Write(kGoalValueSlot + 7 * g + k, "%s%s", HumanBoneName(kGoalBones[g]), lanes[k]);
        for (int m = 0; m < kHumanDoFCount; ++m)
            Write(kMuscleValueSlot + m, "%s", kMuscleNames[m]);
        const char* hands[2] = {"LeftHand.", "RightHand."};
        // Nested as hand, finger, value: h = 1, f = 1, d = 2 gives "RightHand.Index.2 Stretched",
        // 26 slots after the first finger value.
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < kFingerCount; ++f)
                for (int d = 0; d < kFingerDoFCount; ++d)
                    Write(kLeftFingerValueSlot + kHandDoFCount * h + kFingerDoFCount * f + d, "%s%s.%s", hands[h], kFingerNames[f], kFingerDoFNames[d]);
        // Runs after all names are written, because the hash is taken over the finished string,
        // without its terminating zero.
        for (int i = 0; i < kMuscleClipValueCount; ++i)
        {
            const char* name = g_ValueNames[i];
            g_ValueIndex[i].slot = uint32_t(i);
            g_ValueIndex[i].hash = uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
        }
        // FindMuscleClipValueSlot does a binary search by hash and depends on this order.
        std::sort(g_ValueIndex, g_ValueIndex + kMuscleClipValueCount,
                  [](const MuscleClipValueEntry& a, const MuscleClipValueEntry& b) { return a.hash < b.hash; });
    });
}

const char* MuscleClipValueName(int slot)
{
    // Building on demand means callers need no setup call first.
    InitializeMuscleClipValueNames();
    return slot >= 0 && slot < kMuscleClipValueCount ? g_ValueNames[slot] : "";
}

const MuscleClipValueEntry* GetMuscleClipValueIndex()
{
    InitializeMuscleClipValueNames();
    return g_ValueIndex;
}

// Finds the first entry whose hash is not below the one asked for, then checks that it is equal;
// an unknown hash gives -1.
int FindMuscleClipValueSlot(uint32_t hash)
{
    const MuscleClipValueEntry* index = GetMuscleClipValueIndex();
    const MuscleClipValueEntry* end = index + kMuscleClipValueCount;
    const MuscleClipValueEntry* it =
        std::lower_bound(index, end, hash, [](const MuscleClipValueEntry& e, uint32_t h) { return e.hash < h; });
    return it != end && it->hash == hash ? int(it->slot) : -1;
}

// Marks every finger bone as absent. Zero would not do, since it is a valid node index.
void InitHand(Hand& hand)
{
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
}

void InitHandPose(HandPose& pose) { pose = HandPose(); }

// Copies the finger values alone and leaves anything else in the destination as it was.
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
            // Three bones but four values per finger, hence the two strides: the index finger uses
            // bones 3 to 5 and values 4 to 7. Absent bones and nodes outside either array are
            // skipped.
            const int32_t node = hand.m_HandBoneIndex[size_t(3 * f + p)];
            if (node >= 0 && uint32_t(node) < skeleton.m_Count && uint32_t(node) < local.m_Count)
                SkeletonSetDoF(skeleton, local, dof[p], node);
        }
    }
}

namespace
{
float* Fingers(HumanPose& pose, int hand) { return hand == 0 ? pose.m_LeftHandPose.m_DoFArray.begin() : pose.m_RightHandPose.m_DoFArray.begin(); }
const float* Fingers(const HumanPose& pose, int hand)
{
    return hand == 0 ? pose.m_LeftHandPose.m_DoFArray.begin() : pose.m_RightHandPose.m_DoFArray.begin();
}

// Every muscle and finger value: out = f(a, b).
template <typename F>
void Values(HumanPose& out, const HumanPose& a, const HumanPose& b, F f)
{
    // Each result depends only on the same element of a and b, so `out` may be the same pose as
    // either of them. The in-place callers rely on this.
    for (int m = 0; m < kHumanDoFCount; ++m)
        out.m_DoFArray[size_t(m)] = f(a.m_DoFArray[size_t(m)], b.m_DoFArray[size_t(m)]);
    for (int h = 0; h < 2; ++h)
        for (int d = 0; d < kHandDoFCount; ++d)
            Fingers(out, h)[d] = f(Fingers(a, h)[d], Fingers(b, h)[d]);
}

// The root and the four goal transforms: out = f(a, b).
template <typename F>
void Transforms(HumanPose& out, const HumanPose& a, const HumanPose& b, F f)
{
    out.m_RootX = f(a.m_RootX, b.m_RootX);
    for (size_t g = 0; g < kGoalCount; ++g)
        out.m_GoalArray[g].m_X = f(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
}

// Each masked part, in the order muscles, left hand, right hand, goals, root: values by v,
// transforms by x.
template <typename V, typename X>
void MaskedParts(HumanPose& acc, const HumanPose& layer, const HumanPoseMask& mask, V v, X x)
{
    // Muscles have a bit each, while a hand or a goal is taken whole by a single bit. Parts
    // outside the mask keep their accumulated value.
    for (int m = 0; m < kHumanDoFCount; ++m)
        if (MaskBit(mask, kMaskMuscleBit + m))
            acc.m_DoFArray[size_t(m)] = v(acc.m_DoFArray[size_t(m)], layer.m_DoFArray[size_t(m)]);
    for (int h = 0; h < 2; ++h)
        if (MaskBit(mask, kMaskLeftHandBit + h))
            for (int d = 0; d < kHandDoFCount; ++d)
                Fingers(acc, h)[d] = v(Fingers(acc, h)[d], Fingers(layer, h)[d]);
    for (size_t g = 0; g < kGoalCount; ++g)
        if (MaskBit(mask, kMaskGoalBit + int(g)))
            acc.m_GoalArray[g].m_X = x(acc.m_GoalArray[g].m_X, layer.m_GoalArray[g].m_X);
    if (MaskBit(mask, kMaskRootBit))
        acc.m_RootX = x(acc.m_RootX, layer.m_RootX);
}

// The 27 bits beyond word0. Together they make 59: 52 muscles, 2 hands, 4 goals and the root.
constexpr uint32_t kFullWord1 = (1u << 27) - 1;
} // namespace

// The bit must lie in 0 to 63, since a shift outside the width of a word is undefined.
bool MaskBit(const HumanPoseMask& mask, int bit) { return ((bit < 32 ? mask.word0 >> bit : mask.word1 >> (bit - 32)) & 1u) != 0; }

void FullBodyMask(HumanPoseMask& mask)
{
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = kFullWord1;
}

bool MaskHasBothLegs(const HumanPoseMask& mask)
{
    // Muscles 18 to 33 are the eight of the left leg followed by the eight of the right; one
    // missing bit is enough to fail.
    for (int bit = kMaskMuscleBit + 18; bit <= kMaskMuscleBit + 33; ++bit)
        if (!MaskBit(mask, bit))
            return false;
    return true;
}

void HumanPoseClear(HumanPose& pose)
{
    pose.m_RootX = xform();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform();
    Values(pose, pose, pose, [](float, float) { return 0.0f; });
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    // Despite the flag's name the finger values are copied too; only the root and the goals are
    // left alone.
    if (!musclesOnly)
        Transforms(destination, source, source, [](const xform& x, const xform&) { return x; });
    Values(destination, source, source, [](float v, float) { return v; });
}

void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    // A shortcut for the exact full mask. Stray bits above the 27 miss it and take the longer way
    // to the same result.
    if (mask.word0 == 0xFFFFFFFFu && mask.word1 == kFullWord1)
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    // Unlike the masked blends, parts outside the mask are reset, to 0 or to a default transform,
    // not kept from the destination.
    for (int m = 0; m < kHumanDoFCount; ++m)
        destination.m_DoFArray[size_t(m)] = MaskBit(mask, kMaskMuscleBit + m) ? source.m_DoFArray[size_t(m)] : 0.0f;
    for (int h = 0; h < 2; ++h)
    {
        const bool kept = MaskBit(mask, kMaskLeftHandBit + h);
        for (int d = 0; d < kHandDoFCount; ++d)
            Fingers(destination, h)[d] = kept ? Fingers(source, h)[d] : 0.0f;
    }
    for (size_t g = 0; g < kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = MaskBit(mask, kMaskGoalBit + int(g)) ? source.m_GoalArray[g].m_X : xform();
    destination.m_RootX = MaskBit(mask, kMaskRootBit) ? source.m_RootX : xform();
}

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // b is applied within a's frame, so the order of the arguments matters for transforms though
    // not for muscles.
    Transforms(out, a, b, [](const xform& x, const xform& y) { return XformMul(x, y); });
    Values(out, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    Transforms(out, a, b, [](const xform& x, const xform& y) {
        // The inverse of y comes first, so that adding the difference to b on the right returns a
        // when scales are 1. The conjugate is the inverse only for a unit rotation.
        const float4 inverse = QuatConj(y.q);
        xform r;
        r.t = QuatMulVec(inverse, x.t - y.t);
        r.q = QuatNormalize(QuatMul(inverse, x.q));
        return r;
    });
    Values(out, a, b, [](float x, float y) { return x - y; });
}

void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight)
{
    Transforms(out, in, in, [weight](const xform& x, const xform&) { return xformWeight(x, weight); });
    Values(out, in, in, [weight](float v, float) { return v * weight; });
}

void HumanPoseMirror(HumanPose& pose)
{
    // Covers the values on the body's midline and the eyes: front-back, nod and closing keep their
    // sign, while tilts, turns and in-out change it.
    static const float kSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (size_t m = 0; m < 18; ++m)
        pose.m_DoFArray[m] *= kSigns[m];
    // Arms, then legs, trade sides without a change of sign.
    for (size_t m = 0; m < 9; ++m)
        std::swap(pose.m_DoFArray[34 + m], pose.m_DoFArray[43 + m]);
    for (size_t m = 0; m < 8; ++m)
        std::swap(pose.m_DoFArray[18 + m], pose.m_DoFArray[26 + m]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (size_t g = 0; g < kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        // Reflection in the plane x = 0: the x position and the y and z parts of the rotation
        // change sign, so a goal at x = 0.3 goes to -0.3.
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
        // A half turn about y for the feet, about z for the hands.
        x.q = QuatNormalize(QuatMul(x.q, g < 2 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0)));
    }
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q.y = -pose.m_RootX.q.y;
    pose.m_RootX.q.z = -pose.m_RootX.q.z;
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
}

void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    // The output is cleared before any input is read, so it must not be one of `poses`. The
    // rotation starts at zero rather than identity because the weighted rotations are summed into
    // it.
    xform zero;
    zero.q = float4(0, 0, 0, 0);
    Transforms(out, out, out, [&](const xform&, const xform&) { return zero; });
    Values(out, out, out, [](float, float) { return 0.0f; });
    float sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        const HumanPose& pose = *poses[i];
        Values(out, out, pose, [w](float acc, float v) { return acc + w * v; });
        Transforms(out, out, pose, [w](const xform& acc, const xform& x) {
            xform r = acc;
            r.t = acc.t + x.t * w;
            // A rotation and its negative mean the same turn. Flipping onto the side of the
            // running sum keeps two equal turns from cancelling.
            const float sigma = Dot(acc.q, x.q) < 0 ? -1.0f : 1.0f;
            r.q = acc.q + x.q * (sigma * w);
            // Scale is combined by multiplying powers: a scale of 4 at weight 0.5 contributes 2.
            for (int lane = 0; lane < 4; ++lane)
                r.s[lane] = acc.s[lane] * SignedPow(x.s[lane], w);
            return r;
        });
        sum += w;
    }
    // Weight missing from 1 is given to the identity rotation, so weights 0.25 and 0.25 leave a
    // rest of 0.5, and an empty list ends at identity. A sum above 1 is not scaled down for
    // muscles or positions.
    const float rest = sum >= 1 ? 0.0f : (sum <= 0 ? 1.0f : 1.0f - sum);
    Transforms(out, out, out, [rest](const xform& acc, const xform&) {
        xform r = acc;
        r.q.w += rest;
        r.q = QuatNormalize(r.q);
        return r;
    });
}

void HumanPoseBlendOverride(HumanPose& accumulated, const HumanPose& layer, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0))
        return;
    // At full weight the layer is copied exactly, and a weight above 1 does not overshoot.
    if (weight >= 1)
        MaskedParts(accumulated, layer, mask, [](float, float v) { return v; }, [](const xform&, const xform& x) { return x; });
    else
        MaskedParts(
            accumulated, layer, mask, [weight](float acc, float v) { return acc * (1.0f - weight) + v * weight; },
            [weight](const xform& acc, const xform& x) { return xformBlend(acc, x, weight); });
}

void HumanPoseBlendAdditive(HumanPose& accumulated, const HumanPose& layer, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0))
        return;
    // The weight has no upper cap here: 1.5 adds one and a half times the layer's values. The
    // weighted transform goes on the right, as in HumanPoseAdd.
    MaskedParts(
        accumulated, layer, mask, [weight](float acc, float v) { return acc + weight * v; },
        [weight](const xform& acc, const xform& x) { return XformMul(acc, xformWeight(x, weight)); });
}
} // namespace kinesto
