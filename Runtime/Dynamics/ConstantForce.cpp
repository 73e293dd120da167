/*
 * Applies a stored force and torque, each in a plain and a relative form, to the Rigidbody on its
 * own game object at every fixed update. The fixed behaviour manager drives it through a list node
 * that AddToManager and RemoveFromManager link and unlink.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MathSerialize.h"

// Unlinks the node, so the manager's list does not keep a pointer into a destroyed object.
ConstantForce::~ConstantForce() { m_FixedNode.RemoveFromList(); }

template <typename TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The four vectors hold no object references, so the RemapPPtr transfer skips them.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
        transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::FixedUpdate()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    auto* body = go ? static_cast<Rigidbody*>(go->FindComponentDerived(Rigidbody::kClassID)) : nullptr;
    // The body is looked up on each step, so one added later is picked up and a missing one is
    // reported each time.
    if (!body)
    {
        ErrorStringInstanceID("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::AddToManager() { GetFixedBehaviourManager().AddBehaviour(m_FixedNode, -1); }
void ConstantForce::RemoveFromManager() { GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode); }

void RegisterClassCallbacks_ConstantForce()
{
    RegisterClassCallbacks(ConstantForce::kClassID, &RegisterObjectClass<ConstantForce>, nullptr, nullptr, nullptr);
}
