// The animation binding of a skinned mesh renderer's blend-shape weights: a curve whose
// attribute is "blendShape." and a channel's name binds, by the CRC-32 of that name, to the
// channel with that name hash on the renderer's mesh, and writes its weight.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int kCustomType = 20;

    float GetFloatValue(const BoundProperty& bound) const override;
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, int) const override {}
    int GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const override;
    void SerializedPropertyPathToCurveAttribute(std::string& out, Object& target, const char* path) const override;
    void CurveAttributeToSerializedPath(std::string& out, const GenericBinding& binding) const override;

    // Made and registered for class 137 with the class; freed with it.
    static void Register();
    static void Unregister();
};
