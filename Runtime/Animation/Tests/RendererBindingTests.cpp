/*
 * Checks how animation curves reach a renderer's materials through two registered bindings. A path
 * is first parsed into a GenericBinding, then bound to one renderer, and values are read or
 * written through the resulting BoundProperty. Property values go to the renderer's own property
 * block, so materials shared with other renderers keep theirs; reference values replace the
 * material in one slot. The tests also cover paths that don't parse, linear colour space and
 * writes of a different shape.
 */
#include "Runtime/Animation/RendererAnimationBinding.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Looks up the registered binding under number 21. The cast is unchecked, so number and type must
// belong together, and the binding must be registered before this is called.
RendererAnimationBinding& MaterialSlots()
{
    return *static_cast<RendererAnimationBinding*>(GetAnimationBindingRegistry().FindBinding(Renderer::kClassID, 21));
}
RendererMaterialAnimationBinding& MaterialProperties()
{
    return *static_cast<RendererMaterialAnimationBinding*>(GetAnimationBindingRegistry().FindBinding(Renderer::kClassID, 22));
}

// Two renderers share one material in both of their slots, so a write that leaks into the material
// or the other renderer is noticed; the second material is for swapping. The shader defaults,
// _Color 0.25, 0.5, 0.75 and _Glossiness 0.3, are the values read before the first write.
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
        // Users go before what they use: objects, then materials, then the shader.
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        DestroySingleObject(other);
        DestroySingleObject(shared);
        DestroySingleObject(shader);
    }
    Renderer* RendererOf(int i) const { return objects[i]->QueryComponent<Renderer>(); }
    // Parses and binds in one step. A path that doesn't parse fails the test but doesn't stop it,
    // since the fatal gtest checks need a function that returns void.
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
    // The top four bits hold kind * 4 + component, with kind 0 for vectors, 1 for colours and 2
    // for floats: _Color.a is 1 * 4 + 3 = 7, _MainTex_ST.z is 2 and _Glossiness is 8. The letter
    // chooses the kind, so q or two letters at once are refused, and so is a reference curve.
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
            // Skips the nine characters of the prefix and cuts at the next dot. Without one, find
            // gives npos and substr keeps the rest.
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
    // 4294967298 is 2^32 + 2, which would turn into index 2 if it were cut to 32 bits. Reference
    // curves are required here, the reverse of the property paths.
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
    // The first write creates the block; until then the renderer has none, as the second one still
    // shows.
    ASSERT_NE(RendererOf(0)->GetCustomProperties(), nullptr);
    EXPECT_NE(RendererOf(0)->GetCustomPropertiesHash(), 0u);
    EXPECT_EQ(RendererOf(1)->GetCustomProperties(), nullptr) << "the other renderer is untouched";

    const BoundProperty gloss = Bind(MaterialProperties(), "material._Glossiness", false);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(gloss), 0.3f);
    const uint32_t before = RendererOf(0)->GetCustomPropertiesHash();
    MaterialProperties().SetFloatValue(gloss, 0.8f);
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(gloss), 0.8f);
    EXPECT_NE(RendererOf(0)->GetCustomPropertiesHash(), before);
    // A property that neither the shader nor the block has still parses and binds, but reads as 0.
    EXPECT_FLOAT_EQ(MaterialProperties().GetFloatValue(Bind(MaterialProperties(), "material._Missing.x", false)), 0.0f);
}

TEST_F(RendererBindings, AReferenceCurveSwapsTheMaterialAtItsIndexOnly)
{
    const BoundProperty second = Bind(MaterialSlots(), "m_Materials.Array.data[1]", true);
    EXPECT_EQ(MaterialSlots().GetPPtrValue(second), shared->GetInstanceID());
    MaterialSlots().SetPPtrValue(second, other->GetInstanceID());
    EXPECT_EQ(RendererOf(0)->GetMaterial(1).GetInstanceID(), other->GetInstanceID());
    EXPECT_EQ(RendererOf(0)->GetMaterial(0).GetInstanceID(), shared->GetInstanceID());
    // Index 2 is one past the two slots. It parses and binds, since parsing knows no renderer, but
    // writing leaves the array alone and reading gives 0.
    const BoundProperty past = Bind(MaterialSlots(), "m_Materials.Array.data[2]", true);
    MaterialSlots().SetPPtrValue(past, other->GetInstanceID());
    EXPECT_EQ(MaterialSlots().GetPPtrValue(past), 0);
    EXPECT_EQ(RendererOf(0)->GetMaterialCount(), 2);
}

// In linear rendering an animated colour component goes into the block in linear space, as a
// material's own component setter stores it (alpha included), and reads back in gamma space
// (r, g and b); vector components and floats are never converted.
TEST_F(RendererBindings, AnimatedColourComponentsAreStoredLinearInLinearSpace)
{
    // Takes the linear source out again on leaving the test, also when a fatal check returns
    // early.
    struct LinearScope
    {
        LinearScope() { SetActiveColorSpaceSource([] { return 1; }); }
        ~LinearScope() { SetActiveColorSpaceSource(nullptr); }
    } linear;
    // 0.214041 is 0.5 taken through the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4. Alpha is
    // converted on writing but not on reading, so it comes back as 0.214041. The shader doesn't
    // declare _MainTex_ST; its value still lands in the block.
    struct Case
    {
        const char* path;
        int columns;    // of the block's entry
        int component;
        float stored;   // in the block after writing 0.5
        float readBack;
    } cases[] = {
        {"material._Color.r", 4, 0, 0.214041f, 0.5f},
        {"material._Color.b", 4, 2, 0.214041f, 0.5f},
        {"material._Color.a", 4, 3, 0.214041f, 0.214041f},
        {"material._MainTex_ST.x", 4, 0, 0.5f, 0.5f},
        {"material._Glossiness", 1, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Bindings find properties by name hash among the names already known.
        const std::string path(c.path + 9);
        const int name = Chromaton::GetPropertyID(path.substr(0, path.find('.')).c_str());
        const BoundProperty bound = Bind(MaterialProperties(), c.path, false);
        MaterialProperties().SetFloatValue(bound, 0.5f);
        const float* v = RendererOf(0)->GetCustomProperties()->FindVector(name, c.columns);
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v[c.component], c.stored, 1e-5f);
        EXPECT_NEAR(MaterialProperties().GetFloatValue(bound), c.readBack, 1e-5f);
    }
}

// A property animated as a float and as a vector component under one name keeps the shape it
// was first written with: the other write is refused with the block's message.
TEST_F(RendererBindings, AWriteOfAnotherShapeToAnAnimatedPropertyIsRefused)
{
    // A suffix such as .x makes a path a vector component, so one name can be bound both as a
    // single float and as part of four columns.
    struct Case
    {
        const char* first;
        const char* second;
        const char* name;
        int columns; // of the entry the first write made
    } cases[] = {
        {"material._Glossiness", "material._Glossiness.x", "_Glossiness", 1},
        {"material._MainTex_ST.y", "material._MainTex_ST", "_MainTex_ST", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        const int name = Chromaton::GetPropertyID(c.name);
        const BoundProperty first = Bind(MaterialProperties(), c.first, false);
        const BoundProperty second = Bind(MaterialProperties(), c.second, false);
        // The first write fixes the entry's shape, so the order of the two writes decides which
        // one is refused.
        MaterialProperties().SetFloatValue(first, 0.25f);
        ::LogCapture log; // the shared one (another test file of this binary has its own)
        MaterialProperties().SetFloatValue(second, 0.75f);
        EXPECT_EQ(log.Count("The material property is different from already stored property."), 1u);
        const MaterialPropertyBlock& block = *RendererOf(0)->GetCustomProperties();
        // A refused write must neither add a second entry under the name nor change the stored
        // 0.25.
        size_t entries = 0;
        for (const MaterialPropertyRecord& r : block.properties)
            entries += r.nameIndex == name ? 1 : 0;
        EXPECT_EQ(entries, 1u);
        EXPECT_EQ(MaterialProperties().GetFloatValue(first), 0.25f);
    }
}
