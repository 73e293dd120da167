#include "Runtime/Animation/RendererAnimationBinding.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
RendererAnimationBinding& MaterialSlots()
{
    return *static_cast<RendererAnimationBinding*>(GetAnimationBindingRegistry().FindBinding(Renderer::kClassID, 21));
}
RendererMaterialAnimationBinding& MaterialProperties()
{
    return *static_cast<RendererMaterialAnimationBinding*>(GetAnimationBindingRegistry().FindBinding(Renderer::kClassID, 22));
}

class RendererBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        ASSERT_TRUE(shader->SetScript("Shader \"Tests/Animated\" { Properties { _Color (\"C\", Color) = (0.25,0.5,0.75,1) "
                                      "_Glossiness (\"G\", Float) = 0.3 } SubShader { Pass { Color [_Color] } } }"));
        shared = Material::CreateMaterial(*shader, 0);
        other = Material::CreateMaterial(*shader, 0);
        for (Quarn::GameObject*& go : objects)
        {
            go = CreateGameObjectWithComponents("Animated", {"Transform", "MeshRenderer"});
            Renderer* r = go->QueryComponent<Renderer>();
            r->SetMaterialCount(2);
            r->SetMaterial(PPtr<Material>(shared), 0);
            r->SetMaterial(PPtr<Material>(shared), 1);
        }
    }
    void TearDown() override
    {
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        DestroySingleObject(other);
        DestroySingleObject(shared);
        DestroySingleObject(shader);
    }
    Renderer* RendererOf(int i) const { return objects[i]->QueryComponent<Renderer>(); }
    BoundProperty Bind(IAnimationBinding& binding, const char* path, bool reference, int renderer = 0)
    {
        GenericBinding generic;
        EXPECT_TRUE(binding.GenerateBinding(path, reference, generic)) << path;
        BoundProperty bound;
        binding.BindValue(RendererOf(renderer), generic, bound);
        return bound;
    }
    Shader* shader = nullptr;
    Material* shared = nullptr;
    Material* other = nullptr;
    Quarn::GameObject* objects[2] = {};
};
} // namespace

TEST(RendererBindingPaths, OnlyWellFormedPathsParse)
{
    struct Case
    {
        const char* path;
        bool reference;
        bool parses;
        uint32_t kindAndComponent; // bits 28-31 of the attribute
    };
    const Case materialCases[] = {
        {"material._Color.a", false, true, (1u << 2) | 3u},  {"material._MainTex_ST.z", false, true, (0u << 2) | 2u},
        {"material._Glossiness", false, true, (2u << 2) | 0u}, {"material._Color.rg", false, false, 0},
        {"material._Color.q", false, false, 0},               {"material._Color.", false, false, 0},
        {"material._Color.a", true, false, 0},                {"materials._Color.a", false, false, 0},
    };
    for (const Case& c : materialCases)
    {
        GenericBinding out;
        ASSERT_EQ(MaterialProperties().GenerateBinding(c.path, c.reference, out), c.parses) << c.path;
        if (c.parses)
        {
            EXPECT_EQ(out.attribute >> 28, c.kindAndComponent) << c.path;
            const std::string name = std::string(c.path + 9).substr(0, std::string(c.path + 9).find('.'));
            EXPECT_EQ(out.attribute & ((1u << 28) - 1), HashPropertyName(name.c_str()) & ((1u << 28) - 1)) << c.path;
        }
    }
    struct SlotCase
    {
        const char* path;
        bool reference;
        bool parses;
        uint32_t index;
    };
    const SlotCase slotCases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},     {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},   {"m_Materials.Array.data[-2]", true, false, 0},
        {"m_Materials.Array.data[4294967298]", true, false, 0}, {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},     {"m_Material.Array.data[2]", true, false, 0},
    };
    for (const SlotCase& c : slotCases)
    {
        GenericBinding out;
        ASSERT_EQ(MaterialSlots().GenerateBinding(c.path, c.reference, out), c.parses) << c.path;
        if (c.parses)
            EXPECT_EQ(out.attribute, c.index) << c.path;
    }
}

TEST_F(RendererBindings, AnAnimatedColourChangesOnlyItsRendererAndSparesTheSharedMaterial)
{
    const Chromaton::FastPropertyName color(Chromaton::GetPropertyID("_Color"));
    const BoundProperty red = Bind(MaterialProperties(), "material._Color.r", false);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(red), 0.25f) << "read from the first material with the property";
    MaterialProperties().SetFloatValue(red, 0.9f);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(red), 0.9f);
    EXPECT_FLOAT_EQ(shared->GetColor(color).r, 0.25f) << "the shared material keeps its colour";
    ASSERT_NE(RendererOf(0)->GetCustomProperties(), nullptr);
    EXPECT_NE(RendererOf(0)->GetCustomPropertiesHash(), 0u);
    EXPECT_EQ(RendererOf(1)->GetCustomProperties(), nullptr) << "the other renderer is untouched";

    const BoundProperty gloss = Bind(MaterialProperties(), "material._Glossiness", false);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(gloss), 0.3f);
    const uint32_t before = RendererOf(0)->GetCustomPropertiesHash();
    MaterialProperties().SetFloatValue(gloss, 0.8f);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(gloss), 0.8f);
    EXPECT_NE(RendererOf(0)->GetCustomPropertiesHash(), before);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(Bind(MaterialProperties(), "material._Missing.x", false)), 0.0f);
}

TEST_F(RendererBindings, AReferenceCurveSwapsTheMaterialAtItsIndexOnly)
{
    const BoundProperty second = Bind(MaterialSlots(), "m_Materials.Array.data[1]", true);
    EXPECT_EQ(MaterialSlots().GetPPtrValue(second), shared->GetInstanceID());
    MaterialSlots().SetPPtrValue(second, other->GetInstanceID());
    EXPECT_EQ(RendererOf(0)->GetMaterial(1).GetInstanceID(), other->GetInstanceID());
    EXPECT_EQ(RendererOf(0)->GetMaterial(0).GetInstanceID(), shared->GetInstanceID());
    const BoundProperty past = Bind(MaterialSlots(), "m_Materials.Array.data[2]", true);
    MaterialSlots().SetPPtrValue(past, other->GetInstanceID());
    EXPECT_EQ(MaterialSlots().GetPPtrValue(past), 0);
    EXPECT_EQ(RendererOf(0)->GetMaterialCount(), 2);
}
