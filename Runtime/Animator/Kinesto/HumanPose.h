// The human pose records as clips store them: the body's root, look-at target, the four goals
// (left foot, right foot, left hand, right hand), both hands and the 52 body degrees of
// freedom. Only their stored forms live here.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Math.h"

namespace kinesto
{
enum
{
    kGoalCount = 4,
    kHumanDoFCount = 52,
    kHandDoFCount = 20,
};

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
} // namespace kinesto
