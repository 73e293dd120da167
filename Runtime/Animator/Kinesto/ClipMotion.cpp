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
    auto v = [&](int slot, float missing) {
        const int32_t index = clip.m_IndexArray[size_t(slot)];
        return index == -1 ? missing : read(index);
    };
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
} // namespace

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
    const xform P = GetClipMotionX(clip, memory, previousTime), C = GetClipMotionX(clip, memory, currentTime);
    const xform& S = clip.m_MotionStartX;
    const xform& E = clip.m_MotionStopX;

    // The orientation offset: a turn of a about the vertical axis.
    const float a = clip.m_OrientationOffsetY * 0.017453292f;
    float h = SignOf(a) * ((std::fabs(a) * 0.5f + 1.5707964f) - 1.5707964f);
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    const float4 O = QuatNormalize(float4(0, std::tan(h), 0, 1));
    const float4 R = clip.m_KeepOriginalOrientation ? QuatMul(O, QuatConj(QuatYaw(S.q))) : O;
    const float4 o(clip.m_KeepOriginalPositionXZ ? -S.t.x : 0.0f, clip.m_Level - (clip.m_KeepOriginalPositionY ? S.t.y : 0.0f),
                   clip.m_KeepOriginalPositionXZ ? -S.t.z : 0.0f, 0);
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
        if (std::fabs(currentNormalized - previousNormalized) <= 0.5f)
            dx = XformInvMul(P1, C1);
        else if (currentNormalized < previousNormalized)
            dx = XformMul(XformInvMul(P1, pE), XformInvMul(S1, C1)); // wrapped past the end
        else
            dx = XformMul(XformInvMul(P1, pS), XformInvMul(E1, C1)); // wrapped back past the start
    }
    dx.s = float4(1, 1, 1, 1);
    // The same turn about the vertical axis with a non-negative real part.
    const float w = dx.q.w == 0 ? 1e-6f : dx.q.w;
    dx.q = QuatNormalize(float4(0, dx.q.y * RcpEstimate(w), 0, 1));
    if (clip.m_LoopBlendPositionY)
        dx.t.y = 0;
    if (clip.m_LoopBlendPositionXZ)
        dx.t.x = dx.t.z = 0;
    if (clip.m_LoopBlendOrientation)
        dx.q = QuatIdentity();
    output.m_DX = dx;
}

void EvaluateClipPreviousRootAndFeet(const ClipMuscleConstant& clip, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory)
{
    float normalized = 0, cycles = 0;
    const float time = ComputeClipTime(input.m_PreviousTime, clip.m_StartTime, clip.m_StopTime, clip.m_CycleOffset + input.m_CycleOffset, clip.m_LoopTime,
                                       input.m_Reverse, normalized, cycles);
    output.m_PrevRootX = GetClipRootX(clip, memory, time);
    output.m_PrevLeftFootX = GetClipGoalX(clip, memory, time, 0);
    output.m_PrevRightFootX = GetClipGoalX(clip, memory, time, 1);
}
} // namespace kinesto
