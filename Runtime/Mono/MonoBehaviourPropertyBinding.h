// The animation binding of a script component's enabled flag: curves on "m_Enabled" of
// class 114 switch the component on and off.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"

// Final: the binding interface has no virtual destructor, and this binding is freed as itself.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int kCustomType = 24;
    float GetFloatValue(const BoundProperty& bound) const override;
    // Enabled when the value is outside (-0.001, 0.001); the change goes through the
    // behaviour's set-enabled operation, so OnEnable and OnDisable follow as usual.
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, int) const override {}
    int GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const override;
};

void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
