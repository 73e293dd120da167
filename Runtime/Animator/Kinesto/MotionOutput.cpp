/*
 * Copies and blends motion records part by part. Select turns the root motion flag, the humanoid
 * flag and the body mask into four switches, and ForSelected applies one function to the
 * transforms they pick, so the copy and the blends agree on which parts belong together. The
 * gravity weight is no transform and follows the delta switch separately.
 */
#include "Runtime/Animator/Kinesto/MotionOutput.h"

#include "Runtime/Animator/Kinesto/HumanPose.h"

namespace kinesto
{
namespace
{
struct Parts
{
    bool delta, frames, previous, target;
};

Parts Select(bool rootMotion, bool human, const HumanPoseMask& mask)
{
    // A humanoid without root motion whose mask has the root bit gets delta and target but no
    // frames; a non-human with root motion gets delta and frames.
    const bool root = human && MaskBit(mask, kMaskRootBit);
    return {rootMotion || root, rootMotion, human && MaskHasBothLegs(mask), root};
}

// Each selected transform of `a` with the matching one of `b`.
template <typename F>
void ForSelected(MotionOutput& a, const MotionOutput& b, const Parts& parts, F f)
{
    if (parts.delta)
        f(a.m_DX, b.m_DX);
    if (parts.frames)
    {
        f(a.m_MotionX, b.m_MotionX);
        f(a.m_MotionStartX, b.m_MotionStartX);
        f(a.m_MotionStopX, b.m_MotionStopX);
    }
    if (parts.previous)
    {
        f(a.m_PrevRootX, b.m_PrevRootX);
        f(a.m_PrevLeftFootX, b.m_PrevLeftFootX);
        f(a.m_PrevRightFootX, b.m_PrevRightFootX);
    }
    if (parts.target)
        f(a.m_TargetX, b.m_TargetX);
}
} // namespace

void MotionOutputClear(MotionOutput& output) { output = MotionOutput(); }

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human, const HumanPoseMask& mask)
{
    const Parts parts = Select(rootMotion, human, mask);
    ForSelected(destination, source, parts, [](xform& d, const xform& s) { d = s; });
    if (parts.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void MotionOutputBlend(MotionOutput& out, const MotionOutput* const* sources, const float* weights, uint32_t count, bool rootMotion, bool human,
                       const HumanPoseMask& mask)
{
    xform zero;
    zero.q = float4(0, 0, 0, 0);
    out = MotionOutput();
    // The sums start from zero rotations, because an identity start would add weight of its own.
    // The output is cleared before a source is read, so it must not be one of the sources.
    ForSelected(out, out, Parts{true, true, true, true}, [&](xform& x, const xform&) { x = zero; });
    const Parts parts = Select(rootMotion, human, mask);
    float total = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        total += w;
        ForSelected(out, *sources[i], parts, [w](xform& acc, const xform& x) {
            acc.t = acc.t + x.t * w;
            // q and −q are the same rotation, so a source lying opposite the sum is added negated
            // instead of cancelling it.
            const float sigma = Dot(acc.q, x.q) < 0 ? -1.0f : 1.0f;
            acc.q = acc.q + x.q * (sigma * w);
        });
        if (parts.delta)
            out.m_GravityWeight += w * sources[i]->m_GravityWeight;
    }
    // Weights 0.25 and 0.5 leave 0.25, which goes to the identity through its w lane.
    const float rest = total >= 1 ? 0.0f : (total <= 0 ? 1.0f : 1.0f - total);
    ForSelected(out, out, parts, [rest](xform& acc, const xform&) {
        acc.q.w += rest;
        acc.q = QuatNormalize(acc.q);
    });
    // Dividing makes it a mean: gravity weights 1 and 0 under those weights give 0.25 / 0.75,
    // about 0.33.
    if (parts.delta && total > 0)
        out.m_GravityWeight /= total;
}

void MotionOutputBlendAdditive(MotionOutput& accumulated, const MotionOutput& layer, float weight, bool rootMotion, bool human,
                               const HumanPoseMask& mask)
{
    const Parts parts = Select(rootMotion, human, mask);
    ForSelected(accumulated, layer, parts, [weight](xform& acc, const xform& x) { acc = XformMul(acc, xformWeight(x, weight)); });
    if (parts.delta)
        accumulated.m_GravityWeight += weight * layer.m_GravityWeight;
}

void MotionOutputBlendOverride(MotionOutput& accumulated, const MotionOutput& layer, float weight, bool rootMotion, bool human,
                               const HumanPoseMask& mask)
{
    // Full weight copies, so the result has the layer's exact bits with no normalisation in
    // between.
    if (weight >= 1)
    {
        MotionOutputCopy(accumulated, layer, rootMotion, human, mask);
        return;
    }
    const Parts parts = Select(rootMotion, human, mask);
    ForSelected(accumulated, layer, parts, [weight](xform& acc, const xform& x) { acc = xformBlend(acc, x, weight); });
    if (parts.delta)
        accumulated.m_GravityWeight = accumulated.m_GravityWeight + (layer.m_GravityWeight - accumulated.m_GravityWeight) * weight;
}
} // namespace kinesto
