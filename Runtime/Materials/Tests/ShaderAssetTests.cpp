/*
 * Follows shader assets from source text to drawn pixels: parsing, the magenta fallback, saving
 * and loading, lookup by name and the choice of shadow passes. Each test builds its shaders from
 * text and destroys them at its end, while the default shader is only borrowed. The script mapper
 * is a global manager shared by the tests that use it. Drawing runs in a fixed order: reset,
 * clear, create state blocks, apply a pass, draw, read a pixel.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// Empty text skips SetScript and gives a blank object to load into. The caller must pass the
// result to Destroy.
Shader* NewShader(const std::string& text)
{
    Shader* s = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    if (!text.empty())
        s->SetScript(text);
    return s;
}

void Destroy(Object* o)
{
    if (o)
        DestroySingleObject(o);
}

// Creates and registers a mapper only when none exists, so that name lookups going through the
// global manager see the shaders the tests add. No test destroys it.
ScriptMapper& Mapper()
{
    ScriptMapper* m = GetScriptMapperPointer();
    if (!m)
    {
        m = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapper, m);
    }
    return *m;
}
} // namespace

TEST(ShaderAsset, TheNameComesFromTheTextAndBadTextFallsBackToMagenta)
{
    Shader* good = NewShader("Shader \"Tests/Good\" { SubShader { Pass { } } }");
    // Differs from the name in the text on purpose, so the next check shows which of the two wins.
    good->SetName("asset name");
    EXPECT_STREQ(good->GetName(), "Tests/Good");
    EXPECT_TRUE(good->IsSupported());

    // Must exist before the bad shader is built, since the expected messages are logged during
    // that step.
    LogCapture log;
    Shader* bad = NewShader("Shader \"Tests/Bad\" {\n SubShader { }\n}");
    EXPECT_FALSE(bad->IsSupported());
    // The pointers are equal: the bad shader shares the default's parsed shader and has no copy of
    // its own.
    EXPECT_EQ(bad->GetShaderLabShader(), Shader::GetDefault()->GetShaderLabShader());
    EXPECT_EQ(log.Count("Unsupported: Tests/Bad"), 1u);
    // Parse errors reach the log with the shader's name and line.
    EXPECT_EQ(log.Count("Shader error in 'Tests/Bad': Parse error: syntax error at line 2"), 1u) << log.Text();
    Destroy(good);
    Destroy(bad);
}

TEST(ShaderAsset, TheDefaultShaderDrawsMagentaThroughTheAsset)
{
    Shader* def = Shader::GetDefault();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetHideFlags(), 13);
    EXPECT_FALSE(def->IsSupported());
    std::unique_ptr<Chromaton::PropertySheet> sheet(def->CreatePropertySheet());
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 0, 0, 1);
    def->GetShaderLabShader()->CreateStateBlocks(0, sheet.get());
    ASSERT_NE(def->ApplyPass(def->GetActiveSubShaderIndex(), 0, 0, sheet.get()), nullptr);
    const float white[4] = {1, 1, 1, 1};
    gfxtest::ImmediateRect(0, 0, 16, 16, 0, white);
    // The clear is black and the rectangle white, so magenta here can only come from the shader.
    EXPECT_EQ(gfxtest::ReadPixel(8, 8), (gfxtest::RGBA{255, 0, 255, 255}));
}

TEST(ShaderAsset, ShaderAndScriptMapperRoundTrip)
{
    Shader* s = NewShader("Shader \"Tests/Round\" { SubShader { Pass { } } }");
    Shader* dep = NewShader("Shader \"Tests/Dep\" { SubShader { Pass { } } }");
    // Added by hand, because this text has no Fallback that would record a dependency.
    s->GetDependencies().push_back(PPtr<Shader>(dep));
    s->SetBaked(true);
    ByteArray bytes;
    SerializeObjectToBuffer(*s, bytes, 0);
    // Starts without a script, so the text compared below can only have come from the bytes.
    Shader* back = NewShader("");
    DeserializeObjectFromBuffer(*back, bytes, 0);
    EXPECT_EQ(back->GetScript(), s->GetScript());
    EXPECT_TRUE(back->IsBaked());
    ASSERT_EQ(back->GetDependencies().size(), 1u);
    EXPECT_EQ(back->GetDependencies()[0], PPtr<Shader>(dep));
    // The script text can have any length, so a total divisible by 4 shows that the data is
    // padded.
    EXPECT_EQ(bytes.size() % 4, 0u);

    ScriptMapper& m = Mapper();
    m.AddShader(*s);
    ByteArray mapBytes;
    SerializeObjectToBuffer(m, mapBytes, 0);
    ScriptMapper* other = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemDefault, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*other, mapBytes, 0);
    EXPECT_EQ(other->GetObjectToName(), m.GetObjectToName());
    // Finds the live object itself and not a copy, so s has to outlive this lookup.
    EXPECT_EQ(other->FindShader("Tests/Round"), s);
    Destroy(other);
    Destroy(back);
    Destroy(dep);
    Destroy(s);
}

TEST(ShaderAsset, FindingShadersByNameAndOldNames)
{
    ScriptMapper& m = Mapper();
    Shader* transparent = NewShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
    Shader* diffuse = NewShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    // Has the same name as the shader above and is added after it, so a mapper that simply let the
    // last one win would return this one below.
    Shader* builtin = NewShader("Shader \"Diffuse\" { SubShader { Pass { } } }");
    builtin->SetHideFlags(13);
    m.AddShader(*transparent);
    m.AddShader(*diffuse);
    m.AddShader(*builtin);
    EXPECT_EQ(m.FindShader("Alpha/Diffuse"), transparent);
    EXPECT_EQ(m.FindShader(" Diffuse"), diffuse);    // the old name with its blank
    EXPECT_EQ(m.FindShader("Diffuse"), diffuse);     // the built-in object keeps no place
    EXPECT_EQ(m.FindShader("Nothing"), nullptr);

    // A baked shader looks only in its list; an unbaked one records what it found, once.
    std::vector<PPtr<Shader>> deps;
    // The list is still empty, so the baked lookup fails although the mapper knows the name.
    EXPECT_EQ(FindShaderByName("Diffuse", &deps, 1), nullptr);
    EXPECT_EQ(FindShaderByName("Diffuse", &deps, 0), diffuse);
    EXPECT_EQ(FindShaderByName("Diffuse", &deps, 0), diffuse);
    EXPECT_EQ(deps.size(), 1u);
    // The same baked lookup now succeeds, because the unbaked calls put the shader in the list.
    EXPECT_EQ(FindShaderByName("Diffuse", &deps, 1), diffuse);

    // The shader language resolves fallbacks through the mapper.
    Shader* user = NewShader("Shader \"Tests/User\" { SubShader { Pass { } } Fallback \"Alpha/Diffuse\" }");
    // One sub-shader of its own plus the one taken from the fallback.
    EXPECT_EQ(user->GetShaderLabShader()->GetSubShaderCount(), 2);
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    EXPECT_EQ(user->GetDependencies()[0], PPtr<Shader>(transparent));
    for (Shader* s : {user, builtin, diffuse, transparent})
        Destroy(s);
}

TEST(ShaderAsset, ShadowPassesFollowTheSubShaderSwitch)
{
    Shader* s = NewShader("Shader \"Tests/Shadow\" { SubShader { Tags { \"ForceNoShadowCasting\" = \"true\" } Pass { } } "
                          "SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
    EXPECT_EQ(s->GetShadowCasterPass(0), nullptr);
    ASSERT_NE(s->GetShadowCasterPass(1), nullptr);
    // The search over the whole shader does find a caster, so the null for sub-shader 0 reflects
    // that sub-shader's own settings.
    EXPECT_EQ(s->GetShadowCasterPass(1), Shader::FindPassWithLightMode(s->GetShaderLabShader(), Chromaton::kLightModeShadowCaster));
    EXPECT_EQ(s->FindSubShaderWithTagValue(Chromaton::GetShaderTagID("ForceNoShadowCasting"), Chromaton::GetShaderTagID("true")), 0);
    Destroy(s);
}

TEST(ShaderAsset, ASubShaderLeftWithOnlyShadowPassesDrawsMagentaInFrontOfThem)
{
    // The second pass cannot run; on a device without passes free of programs it is removed
    // and only the shadow caster is left.
    const std::string text = "Shader \"Tests/ShadowOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } "
                             "Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nnot glsl at all\" } } } } }";
    const bool saved = gGraphicsCaps.acceptsPassesWithoutPrograms;
    gGraphicsCaps.acceptsPassesWithoutPrograms = false;
    LogCapture log;
    Shader* s = NewShader(text);
    // Restored before the first check: a failing ASSERT leaves the test at once and would
    // otherwise carry the changed capability into later tests.
    gGraphicsCaps.acceptsPassesWithoutPrograms = saved;

    EXPECT_EQ(log.Count("Unsupported: Tests/ShadowOnly"), 1u) << log.Text();
    const Chromaton::SubShader& active = s->GetShaderLabShader()->GetActiveSubShader();
    // Two passes parsed, one removed, and the default's magenta pass put in front: 2 - 1 + 1 = 2.
    ASSERT_EQ(active.GetPassCount(), 2);
    EXPECT_EQ(active.GetPass(0), Shader::GetDefault()->GetShaderLabShader()->GetActiveSubShader().GetPass(0));
    EXPECT_EQ(s->GetShadowCasterPass(s->GetActiveSubShaderIndex()), active.GetPass(1)) << "the shadow caster keeps its place";

    std::unique_ptr<Chromaton::PropertySheet> sheet(s->CreatePropertySheet());
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 0, 0, 1);
    s->GetShaderLabShader()->CreateStateBlocks(0, sheet.get());
    // Pass 0 is now the borrowed magenta pass, which the pixel check below confirms.
    s->ApplyPass(s->GetActiveSubShaderIndex(), 0, 0, sheet.get());
    const float white[4] = {1, 1, 1, 1};
    gfxtest::ImmediateRect(0, 0, 16, 16, 0, white);
    EXPECT_EQ(gfxtest::ReadPixel(8, 8), (gfxtest::RGBA{255, 0, 255, 255}));
    Destroy(s);
}
