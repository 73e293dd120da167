/*
 * Builds root motion and a humanoid pose from a muscle clip's curves, which it finds through the
 * slots of m_IndexArray. The generic path flattens motion transforms to a heading and a position
 * and takes the step between the previous and current time. The human path does this for the root,
 * then expresses pose, feet and target relative to that motion. EvaluateClipPreviousRootAndFeet
 * has to run before each EvaluateClipHumanRootMotion, which reads the previous transforms from the
 * output and overwrites the feet there.
 */
#include "Runtime/Animator/Kinesto/ClipMotion.h"

#include "Runtime/Animator/Kinesto/LayerEvaluation.h"

#include <cmath>

namespace kinesto
{
namespace
{
// Reads slot k through the clip's index map, or its default.
template <typename Read>
void FillPose(const ClipMuscleConstant& clip, Read read, HumanPose& pose)
{
    // -1 marks a slot without a curve; any other index goes straight to read, so it must lie
    // inside the array behind it.
    auto v = [&](int slot, float missing) {
        const int32_t index = clip.m_IndexArray[size_t(slot)];
        return index == -1 ? missing : read(index);
    };
    // Seven slots in a row: translation x, y, z, then quaternion x, y, z, w. Only w defaults to 1,
    // so a transform without curves has no rotation. The scale isn't written here, so goals keep
    // the one the pose came with.
    auto transform = [&](int base, xform& x) {
        x.t = float4(v(base, 0), v(base + 1, 0), v(base + 2, 0), 0);
        x.q = QuatNormalize(float4(v(base + 3, 0), v(base + 4, 0), v(base + 5, 0), v(base + 6, 1)));
    };
    transform(kRootValueSlot, pose.m_RootX);
    pose.m_RootX.s = float4(1, 1, 1, 1);
    for (int g = 0; g < kGoalCount; ++g)
        transform(kGoalValueSlot + 7 * g, pose.m_GoalArray[size_t(g)].m_X);
    for (int m = 0; m < kHumanDoFCount; ++m)
        pose.m_DoFArray[size_t(m)] = v(kMuscleValueSlot + m, 0);
    for (int f = 0; f < kHandDoFCount; ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[size_t(f)] = v(kLeftFingerValueSlot + f, 0);
        pose.m_RightHandPose.m_DoFArray[size_t(f)] = v(kRightFingerValueSlot + f, 0);
    }
}

// Same slot order as FillPose, but sampled at a time of its own through the stream cache. A time
// earlier than the cached one rewinds the stream.
xform ClipX(const ClipMuscleConstant& clip, ClipMemory& memory, float time, int base)
{
    float v[7];
    ClipInput input;
    input.m_Time = time;
    for (int k = 0; k < 7; ++k)
    {
        const int32_t index = clip.m_IndexArray[size_t(base + k)];
        v[k] = index == -1 ? (k == 6 ? 1.0f : 0.0f) : EvaluateClipAtIndex(*clip.m_Clip, input, memory, uint32_t(index));
    }
    xform x;
    x.t = float4(v[0], v[1], v[2], 0);
    x.q = QuatNormalize(float4(v[3], v[4], v[5], v[6]));
    return x;
}

xform Unit(xform x)
{
    x.s = float4(1, 1, 1, 1);
    return x;
}

float SignOf(float a) { return a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f); }

// 1/s per lane by the refined estimate; a zero lane gives 0.
float4 ScaleReciprocal(float4 s)
{
    float4 r;
    for (int lane = 0; lane < 4; ++lane)
        r[lane] = s[lane] == 0 ? 0.0f : RcpEstimate(s[lane]);
    return r;
}

// With scale 2, translation (1, 0, 0) and no rotation, the inverse has scale 0.5 and translation
// (-0.5, 0, 0): the point 1 + 2v goes back to v.
xform Inverse(const xform& x)
{
    const float4 rcp = ScaleReciprocal(x.s);
    const float4 q = QuatConj(x.q);
    xform r;
    r.t = -QuatMulVec(q, x.t) * rcp;
    r.q = q;
    r.s = rcp;
    return r;
}

// The point v of x's frame.
float4 PointOf(const xform& x, float4 v) { return x.t + QuatMulVec(x.q, x.s * v); }

// x mirrored left to right, and the same for a foot with its half turn about y.
xform Mirrored(xform x)
{
    // A reflection in the plane x = 0: a turn about x stays, while turns about y and z change
    // sense.
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
    return x;
}
xform MirroredFoot(const xform& x)
{
    xform m = Mirrored(x);
    m.q = QuatNormalize(QuatMul(m.q, float4(0, 1, 0, 0)));
    m.s = x.s;
    return m;
}

// The turn about the vertical axis a delta keeps, with the loop-blend settings applied.
void FinishDelta(const ClipMuscleConstant& clip, xform& dx)
{
    // Dividing y by w drops the tilt and makes q and -q agree: (0, 0.6, 0, 0.8) and its negative
    // both give 0.75, which normalises to (0, 0.6, 0, 0.8). A half turn has w = 0, hence the tiny
    // substitute.
    const float w = dx.q.w == 0 ? 1e-6f : dx.q.w;
    dx.q = QuatNormalize(float4(0, dx.q.y * RcpEstimate(w), 0, 1));
    if (clip.m_LoopBlendOrientation)
        dx.q = QuatIdentity();
    if (clip.m_LoopBlendPositionY)
        dx.t.y = 0;
    if (clip.m_LoopBlendPositionXZ)
        dx.t.x = dx.t.z = 0;
    dx.s = float4(1, 1, 1, 1);
}
} // namespace

// a times the inverse of b. It recovers end transforms below: where delta = inverse(end) * start,
// start * inverse(delta) is the end.
xform XformMulInv(const xform& a, const xform& b)
{
    const float4 rcp = ScaleReciprocal(b.s);
    const float4 u = -QuatMulVec(QuatConj(b.q), b.t) * rcp;
    xform r;
    r.q = QuatNormalize(QuatMul(a.q, QuatConj(b.q)));
    r.s = a.s * rcp;
    r.t = a.t + QuatMulVec(a.q, a.s * u);
    return r;
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& clip)
{
    const Clip* c = clip.m_Clip.Get();
    return c ? c->m_StreamedClip.curveCount + c->m_DenseClip.m_CurveCount + c->m_ConstantClip.curveCount : 0;
}

void ClipValuesToHumanPose(const ClipMuscleConstant& clip, const float* values, HumanPose& pose)
{
    FillPose(clip, [values](int32_t index) { return values[index]; }, pose);
}

void ClipValueDeltasToHumanPose(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose)
{
    FillPose(clip, [deltas](int32_t index) { return deltas[index].m_Start; }, pose);
}

void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose) { ClipValuesToHumanPose(clip, values, pose); }

void HumanPoseFromClipStartValues(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose)
{
    ClipValueDeltasToHumanPose(clip, deltas, pose);
}

xform GetClipMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float time) { return ClipX(clip, memory, time, kMotionValueSlot); }
xform GetClipRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float time) { return ClipX(clip, memory, time, kRootValueSlot); }
xform GetClipGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, float time, int goal)
{
    return ClipX(clip, memory, time, kGoalValueSlot + 7 * goal);
}

float4 QuatYaw(float4 q)
{
    // u is where q takes the up axis, and a turns u back to up. So a * q leaves up in place and is
    // a pure turn about y; its x and z are only rounding.
    const float4 u = QuatMulVec(q, float4(0, 1, 0, 0));
    const float length = Length3(u);
    // The unnormalised shortest arc taking the turned up axis back up.
    const float4 a(-u.z, 0, u.x, u.y + length);
    const float4 p = QuatMul(a, q);
    return QuatNormalize(float4(0, p.y, 0, p.w));
}

void EvaluateClipGenericRootMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory)
{
    output.m_DX = xform();
    output.m_MotionX = xform();
    if (clip.m_IndexArray[kMotionValueSlot] == -1)
        return;
    const float offset = clip.m_CycleOffset + input.m_CycleOffset;
    float previousNormalized = 0, currentNormalized = 0, cycles = 0;
    const float previousTime =
        ComputeClipTime(input.m_PreviousTime, clip.m_StartTime, clip.m_StopTime, offset, clip.m_LoopTime, input.m_Reverse, previousNormalized, cycles);
    const float currentTime =
        ComputeClipTime(input.m_Time, clip.m_StartTime, clip.m_StopTime, offset, clip.m_LoopTime, input.m_Reverse, currentNormalized, cycles);
    // The previous time is sampled first, so ordinary forward play doesn't rewind the stream
    // between the two.
    const xform P = GetClipMotionX(clip, memory, previousTime), C = GetClipMotionX(clip, memory, currentTime);
    const xform& S = clip.m_MotionStartX;
    const xform& E = clip.m_MotionStopX;

    // The orientation offset: a turn of a about the vertical axis.
    const float a = clip.m_OrientationOffsetY * 0.017453292f;
    // h is half the turn, kept just short of a quarter turn so that tan stays finite. An offset of
    // 90 gives a = 1.5708, h = 0.7854 and tan 1, thus O = (0, 0.7071, 0, 0.7071).
    float h = SignOf(a) * ((std::fabs(a) * 0.5f + 1.5707964f) - 1.5707964f);
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    const float4 O = QuatNormalize(float4(0, std::tan(h), 0, 1));
    // With the flag set the start's heading is divided out, so the projected start faces along O;
    // otherwise the curves' own heading remains and O is added to it. The position flags likewise
    // put the start at 0 in x and z and at m_Level in y.
    const float4 R = clip.m_KeepOriginalOrientation ? QuatMul(O, QuatConj(QuatYaw(S.q))) : O;
    const float4 o(clip.m_KeepOriginalPositionXZ ? -S.t.x : 0.0f, clip.m_Level - (clip.m_KeepOriginalPositionY ? S.t.y : 0.0f),
                   clip.m_KeepOriginalPositionXZ ? -S.t.z : 0.0f, 0);
    // A loop-blend flag replaces a component with the start's, so it is the same at all times and
    // adds nothing to the step.
    auto project = [&](const xform& X) {
        xform r;
        r.t.x = (clip.m_LoopBlendPositionXZ ? S.t.x : X.t.x) + o.x;
        r.t.z = (clip.m_LoopBlendPositionXZ ? S.t.z : X.t.z) + o.z;
        r.t.y = (clip.m_LoopBlendPositionY ? S.t.y : X.t.y) + o.y;
        r.t.w = 0;
        r.q = QuatNormalize(QuatMul(R, QuatYaw(clip.m_LoopBlendOrientation ? S.q : X.q)));
        r.s = X.s;
        return r;
    };
    const xform pC = project(C), pP = project(P), pS = project(S), pE = project(E);
    output.m_MotionX = pC;
    output.m_MotionStartX = pS;
    output.m_MotionStopX = pE;

    const xform C1 = Unit(pC), P1 = Unit(pP), S1 = Unit(pS), E1 = Unit(pE);
    xform dx;
    if (!clip.m_LoopTime)
    {
        if (input.m_Time != input.m_PreviousTime)
            dx = XformInvMul(P1, C1);
    }
    else if (currentNormalized != previousNormalized)
    {
        // A change of more than half a cycle is taken as a wrap. From 0.9 to 0.1 the step runs
        // from previous to end, then from start to current.
        if (std::fabs(currentNormalized - previousNormalized) <= 0.5f)
            dx = XformInvMul(P1, C1);
        else if (currentNormalized < previousNormalized)
            dx = XformMul(XformInvMul(P1, pE), XformInvMul(S1, C1)); // wrapped past the end
        else
            dx = XformMul(XformInvMul(P1, pS), XformInvMul(E1, C1)); // wrapped back past the start
    }
    // The same turn about the vertical axis with a non-negative real part.
    FinishDelta(clip, dx);
    output.m_DX = dx;
}

// The results are plain clip transforms, the feet still relative to the root;
// EvaluateClipHumanRootMotion applies the offsets and loop blend later.
void EvaluateClipPreviousRootAndFeet(const ClipMuscleConstant& clip, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory)
{
    float normalized = 0, cycles = 0;
    const float time = ComputeClipTime(input.m_PreviousTime, clip.m_StartTime, clip.m_StopTime, clip.m_CycleOffset + input.m_CycleOffset, clip.m_LoopTime,
                                       input.m_Reverse, normalized, cycles);
    output.m_PrevRootX = GetClipRootX(clip, memory, time);
    output.m_PrevLeftFootX = GetClipGoalX(clip, memory, time, 0);
    output.m_PrevRightFootX = GetClipGoalX(clip, memory, time, 1);
}

void EvaluateClipHumanRootMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, MotionOutput& output,
                                 HumanPose& pose, ClipMemory& memory)
{
    const float co = clip.m_CycleOffset + input.m_CycleOffset;
    // Looping keeps the fraction of time plus offset: 1.3 with offset 0.1 gives 0.4, or 0.6 in
    // reverse. Without looping the time is held in 0..1 and the offset has no effect.
    auto normalized = [&](float x) {
        float whole = 0;
        float n = clip.m_LoopTime ? std::modf(x + co, &whole) : (x < 0 ? 0.0f : (x > 1 ? 1.0f : x));
        return input.m_Reverse ? 1.0f - n : n;
    };
    const float tc = normalized(input.m_Time), tp = normalized(input.m_PreviousTime);
    // Mirroring asked for by both the clip and the input cancels out.
    const bool mirror = input.m_Mirror != clip.m_Mirror;

    ClipValuesToHumanPose(clip, values, pose);
    // A copy, since the loop blend below changes the pose while the motion has to come from the
    // unblended root.
    const xform R = pose.m_RootX;
    const xform S = clip.m_StartX;
    const xform E = XformMulInv(clip.m_StartX, clip.m_DeltaPose.m_RootX);

    // The target: the end root at target time 1, else the root curves at that time.
    const bool targetAtEnd = input.m_TargetTime == 1.0f;
    // Time 1 needs its own case: in a looping clip played forwards without offset, normalized(1)
    // is 0, the start instead of the end.
    const float targetTime = targetAtEnd ? clip.m_StopTime : clip.m_StartTime + normalized(input.m_TargetTime) * (clip.m_StopTime - clip.m_StartTime);
    const xform T = targetAtEnd ? E : GetClipRootX(clip, memory, targetTime);
    xform GT;
    if (input.m_TargetIndex >= 2)
    {
        int goal = input.m_TargetIndex - 2;
        // The goal is mirrored further down, so it has to come from the other side: 0 and 1 swap,
        // as do 2 and 3.
        if (mirror)
            goal ^= 1;
        GT = GetClipGoalX(clip, memory, targetTime, goal);
    }

    // Heights: the root's, or with height from feet the lowest of the root and its feet.
    auto lowest = [](const xform& root, float4 left, float4 right) {
        // Foot positions are relative to the root, so they go through its transform before the
        // heights are compared.
        const float a = root.t.y, b = PointOf(root, left).y, c = PointOf(root, right).y;
        return std::fmin(a, std::fmin(b, c));
    };
    float hS = S.t.y, hE = E.t.y, hP = output.m_PrevRootX.t.y, hR = R.t.y, hT = T.t.y;
    if (clip.m_HeightFromFeet)
    {
        const xform F0 = XformMulInv(clip.m_LeftFootStartX, clip.m_DeltaPose.m_GoalArray[0].m_X);
        const xform F1 = XformMulInv(clip.m_RightFootStartX, clip.m_DeltaPose.m_GoalArray[1].m_X);
        hS = lowest(S, clip.m_LeftFootStartX.t, clip.m_RightFootStartX.t);
        hE = lowest(E, F0.t, F1.t);
        hP = lowest(output.m_PrevRootX, output.m_PrevLeftFootX.t, output.m_PrevRightFootX.t);
        hR = lowest(R, pose.m_GoalArray[0].m_X.t, pose.m_GoalArray[1].m_X.t);
        hT = lowest(T, GetClipGoalX(clip, memory, targetTime, 0).t, GetClipGoalX(clip, memory, targetTime, 1).t);
    }

    // Placement offsets.
    const float4 off(clip.m_KeepOriginalPositionXZ ? -S.t.x : 0.0f, clip.m_Level - (clip.m_KeepOriginalPositionY ? hS : 0.0f),
                     clip.m_KeepOriginalPositionXZ ? -S.t.z : 0.0f, 0);
    const float a = clip.m_OrientationOffsetY * 0.0174532924f;
    float h = SignOf(a) * ((std::fabs(a) * 0.5f + 1.5707964f) - 1.5707964f);
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    const float4 qY = QuatNormalize(float4(0, std::tan(h), 0, 1));
    const float4 qOff = clip.m_KeepOriginalOrientation ? QuatNormalize(QuatMul(qY, QuatConj(QuatYaw(S.q)))) : qY;

    // The motion transform of a root and the body relative to it.
    auto motion = [&](const xform& X, float height) {
        // Only heading and position pass into the motion. Tilt, and movement that a flag pins to
        // S, end up in body instead, because motion * body gives the root back.
        xform m;
        m.t.x = (clip.m_LoopBlendPositionXZ ? S.t.x : X.t.x) + off.x;
        m.t.z = (clip.m_LoopBlendPositionXZ ? S.t.z : X.t.z) + off.z;
        m.t.y = (clip.m_LoopBlendPositionY ? hS : height) + off.y;
        m.t.w = 0;
        m.q = QuatNormalize(QuatMul(qOff, QuatYaw(clip.m_LoopBlendOrientation ? S.q : X.q)));
        return m;
    };
    auto body = [&](const xform& X, float height) { return XformMul(Inverse(motion(X, height)), Unit(X)); };
    const xform MS = motion(S, hS), ME = motion(E, hE), MP = motion(output.m_PrevRootX, hP), MC = motion(R, hR);

    const bool loopPose = clip.m_LoopTime && clip.m_LoopBlend;
    xform loop;
    if (loopPose)
    {
        // The delta leads from the end to the start, so adding a share that grows with tc closes
        // the seam: nothing at 0, a quarter at 0.25, all of it at 1. loop does the same for the
        // root, as body(E) * loop = body(S).
        HumanPose weighted;
        HumanPoseWeight(weighted, clip.m_DeltaPose, tc);
        HumanPoseAdd(pose, pose, weighted);
        loop = XformMul(Inverse(body(E, hE)), body(S, hS));
    }

    // The pose's root and goals relative to the motion.
    xform rootOut = body(R, hR);
    if (loopPose)
        rootOut = XformMul(rootOut, xformWeight(loop, tc));
    // Reset before the goals are multiplied, so that no scale of the root reaches them.
    rootOut.s = float4(1, 1, 1, 1);
    pose.m_RootX = rootOut;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(rootOut, goal.m_X);

    // The previous feet relative to the previous motion.
    const xform bodyP = body(output.m_PrevRootX, hP);
    // Corrected with the weight of the previous time, tp, to match the loop blend as it stood
    // then.
    xform feet[2] = {output.m_PrevLeftFootX, output.m_PrevRightFootX};
    for (int f = 0; f < 2; ++f)
        feet[f] = loopPose ? XformMul(XformMul(bodyP, xformWeight(loop, tp)), XformMul(feet[f], xformWeight(clip.m_DeltaPose.m_GoalArray[size_t(f)].m_X, tp)))
                           : XformMul(bodyP, feet[f]);

    // This frame's motion.
    xform dx;
    const bool moved = clip.m_LoopTime ? tc != tp : input.m_Time != input.m_PreviousTime;
    if (moved)
    {
        xform ms = MS, me = ME;
        ms.s = S.s;
        me.s = E.s;
        // tc above tp by more than half means a wrap back over the start: previous to start, then
        // end to current. From 0.9 to 0.1 the other product applies: previous to end, then start
        // to current.
        if (clip.m_LoopTime && std::fabs(tc - tp) > 0.5f)
            dx = tc > tp ? XformMul(Inverse(MP), XformMul(ms, XformMul(Inverse(ME), MC))) : XformMul(Inverse(MP), XformMul(me, XformMul(Inverse(MS), MC)));
        else
            dx = XformMul(Inverse(MP), MC);
    }
    FinishDelta(clip, dx);

    // The target relative to the current motion.
    const float tT = targetAtEnd ? 1.0f : normalized(input.m_TargetTime);
    xform TB = XformMul(Inverse(MC), Unit(T));
    if (loopPose)
        TB = XformMul(TB, xformWeight(loop, tT));
    // Index 0 or less aims at the target's flattened motion transform, 1 at the full root, and 2
    // or more at a goal placed under that root.
    xform target = input.m_TargetIndex <= 0 ? XformMul(Inverse(MC), motion(T, hT)) : (input.m_TargetIndex == 1 ? TB : XformMul(TB, GT));

    // Mirroring comes last because the transforms above are all computed in the clip's unmirrored
    // space.
    if (mirror)
    {
        HumanPoseMirror(pose);
        dx = Mirrored(dx);
        const xform left = feet[0];
        feet[0] = MirroredFoot(feet[1]);
        feet[1] = MirroredFoot(left);
        if (input.m_TargetIndex <= 1)
            target = Mirrored(target);
        else
        {
            // Root and goal are mirrored separately because only the goal takes a half turn: about
            // y for the feet (2 and 3), about z for the others.
            xform g = Mirrored(GT);
            const float4 flip = input.m_TargetIndex <= 3 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0);
            g.q = QuatNormalize(QuatMul(g.q, flip));
            g.s = GT.s;
            target = XformMul(Mirrored(TB), g);
        }
    }
    output.m_DX = dx;
    output.m_PrevLeftFootX = feet[0];
    output.m_PrevRightFootX = feet[1];
    output.m_TargetX = target;
    output.m_MotionX = MC;
}
} // namespace kinesto
