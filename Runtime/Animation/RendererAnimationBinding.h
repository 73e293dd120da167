// Animation curves on renderers: object-reference curves swap a material ("m_Materials.Array.
// data[i]", binding type 21) and float curves animate one renderer's material properties
// ("material._Color.a", "material._MainTex_ST.z", "material._Glossiness", type 22) through its
// own property block, so the shared material stays as it is.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"

class RendererAnimationBinding final : public IAnimationBinding
{
public:
    static constexpr int kCustomType = 21;
    float GetFloatValue(const BoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty& bound, int instanceID) const override;
    int GetPPtrValue(const BoundProperty& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const override;
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    static constexpr int kCustomType = 22;
    // Attribute bits 30-31: what the curve drives.
    enum Kind : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloatProperty = 2,
    };
    float GetFloatValue(const BoundProperty& bound) const override;
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, int) const override {}
    int GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int BindValue(Object* target, const GenericBinding& binding, BoundProperty& out) const override;
};

// Registers both for class 25 (and takes them out again).
void CreateRendererAnimationBindings(AnimationBindingRegistry& registry);
void DestroyRendererAnimationBindings(AnimationBindingRegistry& registry);
