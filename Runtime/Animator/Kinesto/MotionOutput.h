// The motion record every clip slot, layer, transition and Animator output carries: the root
// motion of the evaluation, the motion transform at the current time, clip start and end, the
// humanoid's previous root and feet, the target of target matching and the gravity weight. The
// operations copy and blend only the parts three selectors pick: the root motion flag, the
// humanoid flag and the layer's body mask. None allocates.
#pragma once

#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/Animator/Kinesto/Math.h"

namespace kinesto
{
struct MotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0;

    static const char* GetTypeString() { return "MotionOutput"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DX, "m_DX");
        transfer.Transfer(m_MotionX, "m_MotionX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_PrevRootX, "m_PrevRootX");
        transfer.Transfer(m_PrevLeftFootX, "m_PrevLeftFootX");
        transfer.Transfer(m_PrevRightFootX, "m_PrevRightFootX");
        transfer.Transfer(m_TargetX, "m_TargetX");
        transfer.Transfer(m_GravityWeight, "m_GravityWeight");
    }
};

void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human, const HumanPoseMask& mask);
// The weighted sum of the sources' selected parts; weight missing below 1 goes to the identity
// rotation, and the gravity weight is the sources' weighted mean.
void MotionOutputBlend(MotionOutput& out, const MotionOutput* const* sources, const float* weights, uint32_t count, bool rootMotion, bool human,
                       const HumanPoseMask& mask);
void MotionOutputBlendAdditive(MotionOutput& accumulated, const MotionOutput& layer, float weight, bool rootMotion, bool human,
                               const HumanPoseMask& mask);
void MotionOutputBlendOverride(MotionOutput& accumulated, const MotionOutput& layer, float weight, bool rootMotion, bool human,
                               const HumanPoseMask& mask);
} // namespace kinesto
