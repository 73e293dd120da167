// Pushes the Rigidbody on its game object with four fixed vectors in every fixed step, in the
// behaviours' fixed-update pass before the physics step of that step.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class ConstantForce : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    ConstantForce(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~ConstantForce() override;

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetForce(const Vector3f& v) { m_Force = v; }
    void SetRelativeForce(const Vector3f& v) { m_RelativeForce = v; }
    void SetTorque(const Vector3f& v) { m_Torque = v; }
    void SetRelativeTorque(const Vector3f& v) { m_RelativeTorque = v; }

private:
    Vector3f m_Force = Vector3f::zero;
    Vector3f m_RelativeForce = Vector3f::zero;
    Vector3f m_Torque = Vector3f::zero;
    Vector3f m_RelativeTorque = Vector3f::zero;
    BehaviourListNode m_FixedNode{this};
};

void RegisterClassCallbacks_ConstantForce();
