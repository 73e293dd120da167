/*
 * Creates shaders from text for an OpenGL ES 2.0 device and checks which subshaders survive, what
 * state they hold and what colour they draw. Build parses the text, creates the shader and selects
 * its subshader. DrawWith then prepares the state blocks, applies a pass, draws a quad and reads
 * back one pixel. The loaded-shader map, the global keywords and the device capabilities are
 * shared by all tests in the process, so a test that changes them has to put them back.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/ShaderLanguage/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>

using namespace Chromaton;
using namespace gfxtest;

namespace
{
// The map does not own its shaders. A test that registers one must remove the entry before that
// shader is destroyed, or later lookups would return a dangling pointer.
std::map<std::string, Shader*>& Loaded()
{
    static std::map<std::string, Shader*> shaders;
    return shaders;
}

// Stands in for the engine's lookup by name when UsePass and Fallback are resolved. An unknown
// name gives null, and the last two arguments are ignored.
Shader* FindLoaded(const char* name, void*, bool)
{
    auto it = Loaded().find(name);
    return it == Loaded().end() ? nullptr : it->second;
}

// The shader is null when creation was refused. Messages can be present in either case.
struct Built
{
    std::unique_ptr<Shader> shader;
    ShaderErrors errors;
};

Built Build(const std::string& text)
{
    // Installed before the shader is created, because creation already looks up the shaders named
    // by UsePass and Fallback.
    SetFindShaderByNameHook(&FindLoaded);
    Built b;
    // Creation hands the parse tree back through this pointer and it is deleted below. Starting at
    // null keeps the delete harmless if no tree is set.
    ParserShader* tree = nullptr;
    b.shader.reset(ParseAndCreateShader(text.data(), text.size(), nullptr, false, &tree, b.errors, kGfxRendererOpenGLES20));
    delete tree;
    if (b.shader)
        b.shader->SelectActiveSubShader();
    return b;
}

std::string Errors(const ShaderErrors& e)
{
    std::string s;
    for (const ShaderError& x : e.errors)
        s += x.message + "; ";
    return s;
}

// Applies pass 0 of the active subshader and draws a 16×16 quad in the given vertex colour.
RGBA DrawWith(Shader& shader, PropertySheet* sheet, const float color[4], int pass = 0)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    Pass* p = shader.GetActiveSubShader().GetPass(pass);
    // The same hash goes to CreateStateBlocks and ApplyPass, so that the pass finds the device
    // state prepared for the sheet's present values.
    const uint32_t hash = ComputePropertiesHash(shader.stateProperties, sheet);
    shader.CreateStateBlocks(hash, sheet);
    p->ApplyPass(hash, sheet);
    ImmediateRect(0, 0, 16, 16, 0, color);
    // The middle of the quad, well away from its edges.
    return ReadPixel(8, 8);
}

// The tabs, blanks and line break belong to the text and count towards the length checked below.
const char kDefaultShader[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                              "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";

// Returns one "gles " subprogram whose text holds both the vertex and the fragment stage. The
// keywords must come with their own quotes, and an empty string gives a variant without keywords.
// The colour is any GLSL expression and may use _Color, which the fragment part declares.
std::string ColorProgram(const char* keywords, const char* color)
{
    return std::string("SubProgram \"gles \" { Keywords { ") + keywords +
           " } \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = " +
           color + "; }\n#endif\n\" }";
}
} // namespace

TEST(ShaderRuntime, TheDefaultShaderDrawsMagenta)
{
    // sizeof also counts the terminating zero, hence the minus one.
    static_assert(sizeof(kDefaultShader) - 1 == 150, "the built-in default text is 150 bytes");
    Built b = Build(kDefaultShader);
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    PropertySheet sheet;
    const float white[4] = {1, 1, 1, 1};
    // The white vertex colour must not show: the only stage outputs its constant (1,0,1,1).
    EXPECT_EQ(DrawWith(*b.shader, &sheet, white), (RGBA{255, 0, 255, 255}));
}

TEST(ShaderRuntime, CombinerStagesMixConstantsWithThePrimaryColour)
{
    // Stage 0: constant × primary (the vertex colour); stage 1: previous + constant.
    Built b = Build("Shader \"Comb\" { SubShader { Pass { Cull Off BindChannels { Bind \"vertex\", vertex Bind \"color\", color } "
                    "SetTexture [_A] { constantColor (0,0,1,1) combine constant * primary }"
                    "SetTexture [_B] { constantColor (0,0.5,0,1) combine previous + constant } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    PropertySheet sheet;
    const float red[4] = {1, 0, 0, 1};
    // Blue times red is black, then the second stage adds half green. 0.5 × 255 is 127.5, so one
    // step either way is accepted for rounding.
    const RGBA p = DrawWith(*b.shader, &sheet, red);
    EXPECT_EQ(p[0], 0);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 0);
    const float purple[4] = {1, 0, 0.5f, 1};
    const RGBA q = DrawWith(*b.shader, &sheet, purple);
    // With half blue in the vertex colour the product keeps 1 × 0.5 of blue, which shows that the
    // first stage does read the primary colour.
    EXPECT_NEAR(q[2], 128, 1);
}

TEST(ShaderRuntime, AGlesPassReadsTheMaterialColour)
{
    Built b = Build("Shader \"Col\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { Pass { Cull Off Program \"vp\" { " +
                    ColorProgram("", "_Color") + " } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    std::unique_ptr<PropertySheet> sheet(b.shader->CreatePropertySheet());
    // The declared default and the vertex colour are both white, so a green pixel can only come
    // from the value set here.
    sheet->SetVector(GetPropertyID("_Color"), 0, 1, 0, 1);
    const float white[4] = {1, 1, 1, 1};
    EXPECT_EQ(DrawWith(*b.shader, sheet.get(), white), (RGBA{0, 255, 0, 255}));
    // The pass also records _Color among its used properties, although only the program refers to
    // it.
    EXPECT_TRUE(b.shader->GetActiveSubShader().GetPass(0)->usedProperties.count(GetPropertyID("_Color")));
}

TEST(ShaderRuntime, BlendFactorsFromPropertiesMakeOneStateObjectPerHash)
{
    // The bracketed names make the blend factors property references, so their values are known
    // only once a sheet is supplied.
    Built b = Build("Shader \"Bl\" { SubShader { Pass { Cull Off Blend [_Src] [_Dst] BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    Pass* pass = b.shader->GetActiveSubShader().GetPass(0);
    EXPECT_TRUE(pass->state.needsOwnHash); // the factors are not among the shader's properties
    PropertySheet sheet;
    sheet.SetFloat(GetPropertyID("_Src"), 5);  // SrcAlpha
    sheet.SetFloat(GetPropertyID("_Dst"), 10); // OneMinusSrcAlpha
    const float half[4] = {1, 1, 1, 0.5f};
    // White at alpha 0.5 over black gives about 128.
    const RGBA p = DrawWith(*b.shader, &sheet, half);
    EXPECT_NEAR(p[0], 128, 1);
    // Drawing again with unchanged values gives the same hash, so the existing entry has to be
    // reused. A growing cache here would mean new state objects on every draw.
    const size_t entries = pass->state.cache.size();
    DrawWith(*b.shader, &sheet, half);
    EXPECT_EQ(pass->state.cache.size(), entries);
    sheet.SetFloat(GetPropertyID("_Src"), 12.7f); // clamps to 10
    const RGBA q = DrawWith(*b.shader, &sheet, half);
    // The changed factor gives a new hash and exactly one more entry, added at the back.
    EXPECT_EQ(pass->state.cache.size(), entries + 1);
    EXPECT_EQ(pass->state.cache.back().blend->sourceState.srcBlend, 10);
    EXPECT_NEAR(q[0], 128, 1); // (1 - 0.5) of the white source
}

TEST(ShaderRuntime, VariantsFollowTheGlobalKeywords)
{
    Built b = Build("Shader \"Var\" { SubShader { Pass { Cull Off Program \"vp\" { " + ColorProgram("", "vec4(1.0, 0.0, 0.0, 1.0)") + " " +
                    ColorProgram("\"VARIANT_A\"", "vec4(0.0, 0.0, 1.0, 1.0)") + " } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    PropertySheet sheet;
    const float white[4] = {1, 1, 1, 1};
    const int a = ShaderKeywords::GetKeywordIndex("VARIANT_A");
    // Keywords are global and could still be set from elsewhere, so the test starts by clearing
    // its own. The third draw shows that switching back returns to the first variant.
    GetGlobalKeywordSet().Disable(a);
    EXPECT_EQ(DrawWith(*b.shader, &sheet, white), (RGBA{255, 0, 0, 255}));
    GetGlobalKeywordSet().Enable(a);
    EXPECT_EQ(DrawWith(*b.shader, &sheet, white), (RGBA{0, 0, 255, 255}));
    GetGlobalKeywordSet().Disable(a);
    EXPECT_EQ(DrawWith(*b.shader, &sheet, white), (RGBA{255, 0, 0, 255}));
}

TEST(ShaderRuntime, VariantScoresPreferFewerMissingKeywords)
{
    // Neither variant is free of keywords, so with none enabled the choice has to settle for one
    // that does not match exactly.
    Built b = Build("Shader \"V2\" { SubShader { Pass { Program \"vp\" { " + ColorProgram("\"KW_A\"", "vec4(1.0)") + " " +
                    ColorProgram("\"KW_B\"", "vec4(0.0)") + " } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    Program* p = b.shader->GetActiveSubShader().GetPass(0)->state.programs[1];
    ASSERT_NE(p, nullptr);
    // The scores depend on the whole global set, so it is emptied before the comparison and again
    // at the end.
    GetGlobalKeywordSet().Reset();
    EXPECT_EQ(p->ChooseVariant(), p->GetVariant(0)); // both -16: the first wins
    GetGlobalKeywordSet().Enable(ShaderKeywords::GetKeywordIndex("KW_B"));
    // With KW_B enabled the second variant lacks nothing, while the first still misses KW_A.
    EXPECT_EQ(p->ChooseVariant(), p->GetVariant(1));
    GetGlobalKeywordSet().Reset();
}

TEST(ShaderRuntime, QueueStrings)
{
    // A queue is a known name, in any case, plus an optional signed offset: Transparent+1 is 3000
    // + 1 and geometry-10 is 2000 - 10. Extra letters after the name, or a sign without a number,
    // make the whole string invalid.
    struct Case
    {
        const char* value;
        bool ok;
        int queue;
    } cases[] = {{"Transparent+1", true, 3001}, {"geometry-10", true, 1990}, {"Geometry", true, 2000},
                 {"Overlayx", false, 0},       {"AlphaTest", true, 2450},   {"Background+", false, 0}};
    for (const Case& c : cases)
    {
        int q = 0;
        EXPECT_EQ(ParseQueue(c.value, &q), c.ok) << c.value;
        if (c.ok)
        {
            EXPECT_EQ(q, c.queue) << c.value;
        }
    }
    // Has to exist before Build, since the messages it counts are logged while the shader is
    // created and selected.
    LogCapture log;
    Built b = Build("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"Overlayx\" } Pass { } } }");
    ASSERT_TRUE(b.shader);
    // An unknown queue does not refuse the shader. It gets 2000, the same value as Geometry.
    EXPECT_EQ(b.shader->queue, 2000);
    EXPECT_EQ(log.Count("Undefined Queue: 'Overlayx'"), 2u); // subshader tags and selection
}

TEST(ShaderRuntime, SubShadersAboveTheLODLimitAreSkipped)
{
    Built b = Build("Shader \"L\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }");
    ASSERT_TRUE(b.shader);
    EXPECT_EQ(b.shader->activeSubShader, 0);
    // The limit is applied when a subshader is selected, so each change is followed by a new
    // selection. At 200 the first subshader's 300 is too high and the second's 100 fits.
    b.shader->maximumLOD = 200;
    b.shader->SelectActiveSubShader();
    EXPECT_EQ(b.shader->activeSubShader, 1);
    b.shader->maximumLOD = 50;
    b.shader->SelectActiveSubShader();
    EXPECT_EQ(b.shader->activeSubShader, 0); // none within the limit
}

TEST(ShaderRuntime, UsePassAndFallbackResolveAgainstLoadedShaders)
{
    Built other = Build("Shader \"Other\" { SubShader { Pass { Name \"Base\" Cull Front } Pass { Name \"Extra\" } } }");
    ASSERT_TRUE(other.shader);
    // The map stores a bare pointer. The shaders built below are declared later and so destroyed
    // first, which keeps the shared passes alive while they are in use.
    Loaded()["Other"] = other.shader.get();
    // A name of 300 characters checks that splitting at the slash copes with long shader names.
    const std::string longName(300, 'n');
    Loaded()[longName] = other.shader.get();

    // The pass names are asked for in capitals because names are stored that way: "Base" becomes
    // BASE.
    Built user = Build("Shader \"User\" { SubShader { UsePass \"Other/BASE\" UsePass \"" + longName + "/EXTRA\" } Fallback \"Other\" }");
    ASSERT_TRUE(user.shader) << Errors(user.errors);
    ASSERT_EQ(user.shader->GetSubShaderCount(), 2); // its own and the fallback's
    const SubShader& own = user.shader->GetSubShader(0);
    ASSERT_EQ(own.passes.size(), 2u);
    // UsePass does not copy. Both subshaders point at the same pass object, so a change made
    // through one is visible in the other.
    EXPECT_EQ(own.passes[0], other.shader->GetSubShader(0).passes[0]); // shared
    EXPECT_EQ(own.passes[1]->name, "EXTRA");
    // The fallback's subshader sets no queue of its own, which shows as -1.
    EXPECT_EQ(user.shader->GetSubShader(1).queue, -1);

    Built noSlash = Build("Shader \"N\" { SubShader { UsePass \"NoSlash\" } SubShader { Pass { } } }");
    ASSERT_TRUE(noSlash.shader);
    // An unusable UsePass drops its subshader but not the shader, which goes on with the second
    // one.
    EXPECT_EQ(noSlash.shader->GetSubShaderCount(), 1);
    ASSERT_FALSE(noSlash.errors.errors.empty());
    EXPECT_EQ(noSlash.errors.errors[0].message, "UsePass: unable to separate shader/passname part in 'NoSlash'");

    LogCapture log;
    // A missing fallback is only logged, and the shader keeps its own subshader.
    Built missing = Build("Shader \"M\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    ASSERT_TRUE(missing.shader);
    EXPECT_EQ(missing.shader->GetSubShaderCount(), 1);
    EXPECT_EQ(log.Count("Shader 'M': fallback shader 'Nowhere' not found"), 1u);
    // A shader that names itself as fallback gets the name cleared, so it can't be resolved into
    // itself.
    Built self = Build("Shader \"S\" { SubShader { Pass { } } Fallback \"S\" }");
    ASSERT_TRUE(self.shader);
    EXPECT_TRUE(self.shader->fallback.empty());
    // The registered shader is destroyed when this test returns, so its entries have to go first.
    Loaded().clear();
}

TEST(ShaderRuntime, ShadersWithNoRunnableSubShaderAreRefused)
{
    // The program text is not GLSL, so it fails to compile and its subshader can't run. As it is
    // the only one, nothing is left to select.
    const std::string bad = "SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nnot glsl at all\" } } } }";
    Built b = Build("Shader \"Bad\" { " + bad + " }");
    EXPECT_FALSE(b.shader);
    bool warned = false;
    for (const ShaderError& e : b.errors.errors)
        warned |= e.message == "No subshaders can run on this graphics card" && e.warning;
    EXPECT_TRUE(warned) << Errors(b.errors);
    // Fallback Off silences the warning only. The shader is refused all the same.
    Built off = Build("Shader \"BadOff\" { " + bad + " Fallback Off }");
    EXPECT_FALSE(off.shader);
    for (const ShaderError& e : off.errors.errors)
        EXPECT_NE(e.message, "No subshaders can run on this graphics card");
}

TEST(ShaderRuntime, LightModesAndShadowPasses)
{
    LogCapture log;
    Built b = Build("Shader \"LM\" { SubShader { Tags { \"ForceNoShadowCasting\" = \"true\" } "
                    "Pass { Lighting On } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } Pass { Tags { \"LightMode\" = \"Bogus\" } } } }");
    ASSERT_TRUE(b.shader);
    const SubShader& s = b.shader->GetSubShader(0);
    // The light mode sits in the upper 16 bits. A pass with Lighting On and no LightMode tag is
    // given the vertex mode.
    EXPECT_EQ(s.passes[0]->lightMode >> 16, int(kLightModeVertex));
    EXPECT_EQ(s.shadowCasterPass, 1);
    // The tag wins over the caster: a shadow pass was found at index 1, yet the subshader does not
    // cast shadows.
    EXPECT_FALSE(s.castsShadows);
    // An unknown light mode is logged once and does not refuse the shader.
    EXPECT_EQ(log.Count("Invalid lightMode: Bogus"), 1u);
    EXPECT_EQ(s.pathFlags, 1);
}

TEST(ShaderRuntime, APassAppliedBeforeAnyStateBlocksCreatesTheEntryForItsHash)
{
    Built b = Build("Shader \"NoBlocks\" { SubShader { Pass { Cull Off Blend One One } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    Pass* pass = b.shader->GetActiveSubShader().GetPass(0);
    // Creating and selecting a shader makes no device state yet. DrawWith is avoided here because
    // it would call CreateStateBlocks first.
    ASSERT_TRUE(pass->state.cache.empty());
    PropertySheet sheet;
    ResetForDrawing();
    ClearTo(0.25f, 0, 0, 1);
    // The number is an arbitrary hash. The new entry must be filed under exactly this value, not
    // under one computed from the sheet.
    pass->ApplyPass(1234, &sheet);
    ASSERT_EQ(pass->state.cache.size(), 1u);
    EXPECT_EQ(pass->state.cache[0].hash, 1234u);
    EXPECT_EQ(pass->state.cache[0].blend->sourceState.dstBlend, kBlendOne);
}

TEST(ShaderRuntime, DeviceMessagesJoinTheParseMessagesInsteadOfReplacingThem)
{
    // The first message comes from the #warning line while parsing, the others from the device
    // rejecting the program. Both have to end up in the same list.
    Built b = Build("#warning kept\nShader \"Msg\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nbroken\" } } } } "
                    "SubShader { Pass { } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    bool warning = false;
    for (const ShaderError& e : b.errors.errors)
        warning |= e.message == "kept" && e.warning;
    EXPECT_TRUE(warning) << Errors(b.errors);
    EXPECT_EQ(b.shader->GetSubShaderCount(), 1); // the broken program's subshader is dropped
}

TEST(ShaderRuntime, APassesUsedPropertiesCountTheBytesOfTheirKind)
{
    // The program reads a texture, a matrix and a vector; the stage a texture and a matrix; the
    // state a float and one colour component. (Programs' names used to count 16 bytes each.)
    const std::string program = "SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                                "uniform mat4 _Warp;\nvoid main() { gl_Position = glstate_matrix_mvp * _Warp * _glesVertex; }\n#endif\n"
                                "#ifdef FRAGMENT\nuniform lowp vec4 _Tint;\nuniform sampler2D _Pattern;\n"
                                "void main() { gl_FragColor = _Tint * texture2D(_Pattern, vec2(0.5)); }\n#endif\n\" }";
    // Gives each kind of use its own property name, so no name is counted twice: three in the
    // program, two in the texture stage and two in the state.
    Built b = Build("Shader \"Bytes\" { SubShader { Pass { Cull Off AlphaTest Greater [_Cut] Color (1, [_Green], 0, 1) "
                    "Program \"vp\" { " + program + " } SetTexture [_Stage] { Matrix [_StageMatrix] combine texture } } } }");
    ASSERT_TRUE(b.shader) << Errors(b.errors);
    const Pass& pass = *b.shader->GetActiveSubShader().GetPass(0);
    // Every pass's fog state also reads the fog start, end and density and the fog colour.
    EXPECT_EQ(pass.usedProperties.size(), 7u + 4u);
    // In order: _Pattern 80, _Warp 64, _Tint 16, _Stage 80, _StageMatrix 64, _Cut 4, _Green 4,
    // then three fog floats and the fog colour with 28, together 340. The built-in
    // glstate_matrix_mvp is not counted.
    EXPECT_EQ(pass.usedPropertyBytes, 80 + 64 + 16 + 80 + 64 + 4 + 4 + (3 * 4 + 16));
}

TEST(ShaderRuntime, PassesWithoutProgramsFollowTheDeviceCapability)
{
    // Subshader 0 has a shadow caster and a pass whose program cannot run.
    const std::string text = "Shader \"NoProg\" { SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } "
                             "Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nnot glsl at all\" } } } } "
                             "SubShader { Pass { Cull Off } } }";
    const bool saved = gGraphicsCaps.acceptsPassesWithoutPrograms;
    Built accepting = Build(text);
    ASSERT_TRUE(accepting.shader);
    // With the capability set, the first subshader is dropped as a whole and the second, with its
    // single pass, becomes active.
    EXPECT_EQ(accepting.shader->GetActiveSubShader().passes.size(), 1u) << "the unrunnable pass refuses its subshader";
    EXPECT_FALSE(accepting.shader->GetActiveSubShader().onlyShadowPassesLeft);
    EXPECT_EQ(accepting.shader->GetActiveSubShader().shadowCasterPass, -1);

    gGraphicsCaps.acceptsPassesWithoutPrograms = false;
    Built refusing = Build(text);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // pass the changed capability on to later tests.
    gGraphicsCaps.acceptsPassesWithoutPrograms = saved;
    ASSERT_TRUE(refusing.shader);
    const SubShader& sub = refusing.shader->GetActiveSubShader();
    EXPECT_TRUE(sub.onlyShadowPassesLeft) << "the unrunnable pass is removed; the shadow caster stays";
    ASSERT_EQ(sub.passes.size(), 1u);
    EXPECT_EQ(sub.shadowCasterPass, 0);
}

TEST(ShaderRuntime, APassIsSupportedOnlyWhenTheDeviceHasItsBlendAndGrabCapabilities)
{
    // The capability is held as a pointer to a member, so each row can name the flag it sets and
    // the value to give it.
    struct Case
    {
        const char* pass;
        bool GraphicsCaps::*cap;
        bool capValue;
        bool supported;
    };
    // Rows that repeat a pass with the flag set and clear show that this flag decides the result.
    // Different operations for colour and alpha need separate alpha blending as well as the
    // operation itself, so "BlendOp Add, RevSub" fails when either flag is clear.
    const Case cases[] = {
        {"Pass { Blend SrcColor Zero }", &GraphicsCaps::hasBlendSrcDstColor, false, false},
        {"Pass { Blend One OneMinusDstColor }", &GraphicsCaps::hasBlendSrcDstColor, false, false},
        {"Pass { Blend DstColor SrcColor }", &GraphicsCaps::hasBlendSrcDstColor, false, true}, // the usual multiply factors
        {"Pass { Blend SrcColor Zero }", &GraphicsCaps::hasBlendSrcDstColor, true, true},
        {"Pass { Blend SrcAlpha OneMinusSrcAlpha, One Zero }", &GraphicsCaps::hasSeparateAlphaBlend, false, false},
        {"Pass { BlendOp Add, RevSub }", &GraphicsCaps::hasSeparateAlphaBlend, false, false},
        {"Pass { Blend SrcAlpha OneMinusSrcAlpha }", &GraphicsCaps::hasSeparateAlphaBlend, false, true},
        {"Pass { BlendOp Sub }", &GraphicsCaps::hasBlendSubtract, false, false},
        {"Pass { BlendOp Add, RevSub }", &GraphicsCaps::hasBlendSubtract, false, false},
        {"Pass { BlendOp Max }", &GraphicsCaps::hasBlendMinMax, false, false},
        {"Pass { BlendOp Add, Min }", &GraphicsCaps::hasBlendMinMax, false, false},
        {"Pass { BlendOp Max }", &GraphicsCaps::hasBlendMinMax, true, true},
        {"Pass { BlendOp LogicalOr }", &GraphicsCaps::hasBlendLogicOps, false, false},
        {"Pass { BlendOp LogicalOr }", &GraphicsCaps::hasBlendLogicOps, true, true},
        {"GrabPass { }", &GraphicsCaps::hasGrabPass, false, false},
        {"GrabPass { \"_Named\" }", &GraphicsCaps::hasGrabPass, true, true},
    };
    for (const Case& c : cases)
    {
        // The support test reads the blend state of the pass's first device-state entry.
        Built b = Build(std::string("Shader \"Caps\" { SubShader { ") + c.pass + " } }");
        ASSERT_TRUE(b.shader) << c.pass << ": " << Errors(b.errors);
        Pass* pass = b.shader->GetActiveSubShader().GetPass(0);
        PropertySheet sheet;
        // Without this call the pass would have no entry whose blend state could be examined.
        b.shader->CreateStateBlocks(ComputePropertiesHash(b.shader->stateProperties, &sheet), &sheet);
        const bool saved = gGraphicsCaps.*c.cap;
        // The flag is changed only around the query. Changing it before Build could already affect
        // which subshaders are kept, and the pass under test might be gone.
        gGraphicsCaps.*c.cap = c.capValue;
        const bool supported = pass->IsSupported(&sheet);
        gGraphicsCaps.*c.cap = saved;
        EXPECT_EQ(supported, c.supported) << c.pass << " with the capability " << (c.capValue ? "set" : "clear");
    }
}
