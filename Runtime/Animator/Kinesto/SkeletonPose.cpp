/*
 * Converts node transforms between local and global space and between rotations and muscle values,
 * and solves limbs on top of both. SkeletonTwoBoneIK ties these together: it relaxes the middle
 * joint through the muscle functions, measures the limb in global space, turns the joint there,
 * converts back to local and blends with the rotations saved at entry. Poses are arrays indexed by
 * node, and the chain and limb functions use node indices unchecked, so these must be in range.
 */
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <cmath>

namespace kinesto
{
namespace
{
constexpr float kQuarterTurn = 1.57079632679f;

int32_t Parent(const Skeleton& skeleton, int32_t node) { return skeleton.m_Node[uint32_t(node)].m_ParentId; }

const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[uint32_t(axes)] : nullptr;
}

// The result is 1 or -1 and never 0, so multiplying by it twice gives the value back:
// SkeletonSetDoF applies it and SkeletonGetDoF removes it with the same product. A negative zero
// counts as negative.
float Sign(float s) { return std::signbit(s) ? -1.0f : 1.0f; }

// A rotation of `angle` about the unit axis.
float4 AxisAngle(float4 axis, float angle)
{
    const float s = std::sin(0.5f * angle), c = std::cos(0.5f * angle);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

// c / w, with 0 for 0 / 0 (a half turn's empty lanes).
float Tangent(float c, float w) { return c == 0.0f ? 0.0f : c / w; }

float4 XAxis(float4 q) { return QuatMulVec(q, float4(1, 0, 0, 0)); }

// Rounding can push a law-of-cosines ratio slightly past 1, where acos returns NaN. The clamp also
// turns an out-of-reach distance into a fully straight or fully folded joint.
float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }
} // namespace

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    if (!pose || skeleton.m_Count == 0)
        return pose;
    xform* x = allocator.ConstructArray<xform>(skeleton.m_Count, 16);
    if (!x)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_X.Set(x);
    pose->m_Count = skeleton.m_Count;
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (!pose)
        return;
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void SkeletonPoseCopyRemapped(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* map)
{
    count = count < source.m_Count ? count : source.m_Count;
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < destination.m_Count)
            destination.m_X[uint32_t(map[i])] = source.m_X[i];
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    // A single forward pass works only if a parent has a lower index than its children, since the
    // parent's global is read as already final.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        global.m_X[i] = XformMul(global.m_X[uint32_t(Parent(skeleton, int32_t(i)))], local.m_X[i]);
}

// Recurses up to stop first and writes on the way back, so a parent is final before its child
// reads it. When 7 has parent 5, 5 has parent 2 and 2 has parent 0, node 7 with stop 2 climbs to
// 2, which reads global 0, and then 2, 5 and 7 are written in that order.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = Parent(skeleton, node);
    if (parent < 0)
    {
        global.m_X[uint32_t(node)] = local.m_X[uint32_t(node)];
        return;
    }
    if (node != stop)
        SkeletonPoseComputeGlobalChain(skeleton, local, global, parent, stop);
    global.m_X[uint32_t(node)] = XformMul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)]);
}

void SkeletonPoseComputeGlobalQChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = Parent(skeleton, node);
    if (parent < 0)
    {
        global.m_X[uint32_t(node)].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != stop)
        SkeletonPoseComputeGlobalQChain(skeleton, local, global, parent, stop);
    global.m_X[uint32_t(node)].q = QuatNormalize(QuatMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q));
}

void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = Parent(skeleton, n);
        if (parent < 0)
        {
            local.m_X[uint32_t(n)] = global.m_X[uint32_t(n)];
            return;
        }
        local.m_X[uint32_t(n)] = XformInvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(n)]);
        if (n == stop)
            return;
        n = parent;
    }
}

void SkeletonPoseComputeLocalQChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = Parent(skeleton, n);
        if (parent < 0)
        {
            local.m_X[uint32_t(n)].q = global.m_X[uint32_t(n)].q;
            return;
        }
        local.m_X[uint32_t(n)].q = QuatNormalize(QuatMul(QuatConj(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(n)].q));
        if (n == stop)
            return;
        n = parent;
    }
}

void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& local, float4 v, int32_t node)
{
    float4& q = local.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (!axes)
    {
        q = QuatNormalize(float4(v.x, v.y, v.z, 1));
        return;
    }
    float4 r;
    if (axes->m_Type == 3)
    {
        // Type 3 takes the values as angles in radians, not scaled by the limits. The product
        // turns about x first, then y, then z.
        const float4 rx = AxisAngle(float4(1, 0, 0, 0), v.x), ry = AxisAngle(float4(0, 1, 0, 0), v.y), rz = AxisAngle(float4(0, 0, 1, 0), v.z);
        r = QuatMul(rz, QuatMul(ry, rx));
    }
    else
    {
        float4 a;
        for (int lane = 0; lane < 3; ++lane)
        {
            // Each side scales by its own limit: with a minimum of -0.6, a value of -0.5 becomes
            // -0.3 radians. A limit of 0 locks that side, and values beyond 1 or -1 go past the
            // limit since nothing clamps them.
            const float value = v[lane], low = axes->m_Limit.m_Min[lane], high = axes->m_Limit.m_Max[lane];
            if (value < 0)
                a[lane] = low < 0 ? -value * low : (low > 0 ? value : 0.0f);
            else
                a[lane] = high > 0 ? value * high : (high < 0 ? value : 0.0f);
        }
        float4 t = TanHalfApprox(a);
        t = float4(t.x * Sign(axes->m_Sgn.x), t.y * Sign(axes->m_Sgn.y), t.z * Sign(axes->m_Sgn.z), 0);
        const float4 twist = QuatNormalize(float4(t.x, 0, 0, 1)), swing = QuatNormalize(float4(0, t.y, t.z, 1));
        // Type 1 twists first and then swings, type 2 swings first, and other types use the three
        // tangents as one rotation.
        if (axes->m_Type == 1)
            r = QuatMul(swing, twist);
        else if (axes->m_Type == 2)
            r = QuatMul(twist, swing);
        else
            r = QuatNormalize(float4(t.x, t.y, t.z, 1));
    }
    q = QuatNormalize(QuatMul(axes->m_PreQ, QuatMul(r, QuatConj(axes->m_PostQ))));
}

float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4 q = local.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (!axes)
        return {Tangent(q.x, q.w), Tangent(q.y, q.w), Tangent(q.z, q.w), 0};
    const float4 r = QuatNormalize(QuatMul(QuatConj(axes->m_PreQ), QuatMul(q, axes->m_PostQ)));
    float4 a;
    if (axes->m_Type == 3)
    {
        // d is half the sine of the y angle, so it reaches 0.5 at a quarter turn. There x and z
        // turn about the same line and cannot be told apart, so the whole turn goes to x and z
        // reads 0.
        const float d = r.w * r.y - r.x * r.z;
        if (d >= 0.499999f)
            a = float4(2.0f * std::atan2(r.x, r.w), kQuarterTurn, 0, 0);
        else if (d <= -0.499999f)
            a = float4(2.0f * std::atan2(r.x, r.w), -kQuarterTurn, 0, 0);
        else
            a = float4(std::atan2(2.0f * (r.w * r.x + r.y * r.z), 1.0f - 2.0f * (r.x * r.x + r.y * r.y)), std::asin(2.0f * d),
                       std::atan2(2.0f * (r.w * r.z + r.x * r.y), 1.0f - 2.0f * (r.y * r.y + r.z * r.z)), 0);
    }
    else
    {
        float4 t;
        if (axes->m_Type == 1 || axes->m_Type == 2)
        {
            const float4 twist = QuatNormalize(float4(r.x, 0, 0, r.w));
            // Swing after twist (type 1) or before it (type 2).
            const float4 swing = axes->m_Type == 1 ? QuatMul(r, QuatConj(twist)) : QuatMul(QuatConj(twist), r);
            t = float4(Tangent(twist.x, twist.w), Tangent(swing.y, swing.w), Tangent(swing.z, swing.w), 0);
        }
        else
            t = float4(Tangent(r.x, r.w), Tangent(r.y, r.w), Tangent(r.z, r.w), 0);
        for (int lane = 0; lane < 3; ++lane)
            a[lane] = 2.0f * std::atan(t[lane] * Sign(axes->m_Sgn[lane]));
    }
    float4 out;
    for (int lane = 0; lane < 3; ++lane)
    {
        // A negative angle is divided by the negated minimum, which keeps its sign: -0.3 over 0.6
        // gives -0.5. A locked side reads 0 instead of dividing by zero.
        const float limit = a[lane] >= 0 ? axes->m_Limit.m_Max[lane] : -axes->m_Limit.m_Min[lane];
        out[lane] = limit != 0 ? a[lane] / limit : 0.0f;
    }
    return out;
}

void SkeletonAlign(const Skeleton& skeleton, float4 reference, float4& rotation, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    if (!axes)
        return;
    const float4 a = XAxis(QuatMul(rotation, axes->m_PostQ)), b = XAxis(QuatMul(reference, axes->m_PostQ));
    rotation = QuatNormalize(QuatMul(QuatFromTo(a, b), rotation));
}

void SkeletonStretchLimb(int32_t top, int32_t middle, int32_t end, float4 target, float4 stretch, SkeletonPose& local, const SkeletonPose& global)
{
    const float4 t = global.m_X[uint32_t(top)].t, m = global.m_X[uint32_t(middle)].t, e = global.m_X[uint32_t(end)].t;
    const float length = Length3(m - t) + Length3(e - m), distance = Length3(target - t), s = stretch.x;
    if (!(length > 0) || !(s > 0))
        return;
    const float r = distance / length;
    if (!(r > 1.0f - s))
        return;
    // k runs from 0 at 1 - s to 1 at 1 + s, and its square makes the lengthening start gently.
    // With s = 0.2 a target at exactly the limb's length gives k = 0.5 and f = 1.05; at 1.2 times
    // the length f is 1.2.
    float k = (r - (1.0f - s)) / (2.0f * s);
    k = k < 0 ? 0 : (k > 1 ? 1 : k);
    const float f = 1.0f + s * k * k;
    // Only local changes; global keeps the unstretched positions until the caller recomputes it.
    local.m_X[uint32_t(middle)].t = local.m_X[uint32_t(middle)].t * f;
    local.m_X[uint32_t(end)].t = local.m_X[uint32_t(end)].t * f;
}

void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 goal, float weight, SkeletonPose& local,
                       SkeletonPose& global)
{
    const float4 topStart = local.m_X[uint32_t(top)].q, middleStart = local.m_X[uint32_t(middle)].q;
    // No spread and 90% of the bend: the knee or elbow always keeps a bend direction.
    const float4 v = SkeletonGetDoF(skeleton, local, middle);
    SkeletonSetDoF(skeleton, local, float4(v.x, 0, 0.9f * v.z, 0), middle);
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);

    const float4 A = global.m_X[uint32_t(top)].t, B = global.m_X[uint32_t(middle)].t, C = global.m_X[uint32_t(end)].t;
    const float a = Length3(B - A), b = Length3(C - B), c = Length3(C - A), g = Length3(goal - A);
    const float4 axis = Cross(B - A, C - B);
    const float axisLength = Length3(axis);
    // A straight limb (or one of zero length) gives no bend direction: the bend turn is skipped.
    if (a > 0 && b > 0 && axisLength > 0 && std::isfinite(axisLength))
    {
        // Law of cosines for the inner angle at the middle joint, now and as wanted. With bones of
        // length 1, an end at 1.732 and a goal at 1, theta is 120 degrees and wanted is 60, so the
        // joint bends by 60 more. A goal beyond reach clamps wanted to 180 degrees, a straight
        // limb.
        const float theta = std::acos(Clamp1((a * a + b * b - c * c) / (2.0f * a * b)));
        const float wanted = std::acos(Clamp1((a * a + b * b - g * g) / (2.0f * a * b)));
        xform& bx = global.m_X[uint32_t(middle)];
        bx.q = QuatNormalize(QuatMul(AxisAngle(axis * (1.0f / axisLength), theta - wanted), bx.q));
        SkeletonPoseComputeLocalChain(skeleton, global, local, middle, middle);
    }
    local.m_X[uint32_t(middle)].q = QuatLerp(middleStart, local.m_X[uint32_t(middle)].q, weight);
    // The blended middle joint moved the end, so the positions are rebuilt before the top bone is
    // aimed at the goal.
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);

    xform& ax = global.m_X[uint32_t(top)];
    ax.q = QuatNormalize(QuatMul(QuatFromTo(global.m_X[uint32_t(end)].t - ax.t, goal - ax.t), ax.q));
    // From here global no longer matches local: middle and end were not moved with the top bone,
    // so a caller that needs global must recompute the chain.
    SkeletonPoseComputeLocalChain(skeleton, global, local, top, top);
    // The top bone follows the goal much sooner than the weight alone says.
    local.m_X[uint32_t(top)].q = QuatLerp(local.m_X[uint32_t(top)].q, topStart, std::pow(1.0f - weight, 4.0f));
}

SkeletonMask* CreateSkeletonMask(memory::Allocator& allocator) { return allocator.Construct<SkeletonMask>(); }

SkeletonMaskElement* CreateSkeletonMaskElementArray(memory::Allocator& allocator, uint32_t count)
{
    return allocator.ConstructArray<SkeletonMaskElement>(count);
}
} // namespace kinesto
