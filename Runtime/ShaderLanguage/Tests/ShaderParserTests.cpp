/*
 * Parses small shader texts and checks the tree and the messages that come out. Parse hands the
 * text to ParseShaderText and returns both results together, and the tests assert that the tree
 * exists before they look into it through NormalPass. Messages alone do not mean failure, since
 * some texts give a tree and errors at once. Property, tag and keyword names are compared through
 * the ids that the lookup functions return for them.
 */
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ParseTree.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Chromaton;

namespace
{
// Owns the parsed tree. The tree is null after a syntax error, while errors can be filled in
// either case.
struct Parsed
{
    std::unique_ptr<ParserShader> tree;
    ShaderErrors errors;
};

// With the default renderer 8, subprograms tagged "gles " are kept and those tagged "opengl " or
// "d3d9 " are left out.
Parsed Parse(const std::string& text, int renderer = 8)
{
    Parsed p;
    p.tree.reset(ParseShaderText(text.data(), text.size(), renderer, p.errors));
    return p;
}

// Checks the pass type before the downcast. The returned reference points into p's tree, so the
// Parsed object has to stay alive while it is used.
const ParserPass& NormalPass(const Parsed& p, size_t sub = 0, size_t pass = 0)
{
    const ParserBasePass* base = p.tree->subShaders.at(sub)->passes.at(pass);
    EXPECT_EQ(base->passType, kParserPassNormal);
    return *static_cast<const ParserPass*>(base);
}

// Meant as failure text for assertions, hence the empty string when there is no message.
std::string FirstError(const Parsed& p) { return p.errors.errors.empty() ? "" : p.errors.errors[0].message; }
} // namespace

TEST(ShaderParser, AnEmptyPassGetsEveryRootDefault)
{
    Parsed p = Parse("Shader \"Test/Empty\" { SubShader { Pass { } } }");
    ASSERT_TRUE(p.tree) << FirstError(p);
    EXPECT_EQ(p.tree->name, "Test/Empty");
    EXPECT_EQ(GetCurrentShaderName(), "Test/Empty");
    ASSERT_EQ(p.tree->subShaders.size(), 1u);
    EXPECT_EQ(p.tree->subShaders[0]->lod, 0);
    EXPECT_TRUE(p.tree->subShaders[0]->tags.empty());
    // These values come from the parser, as the pass sets nothing. The mask 15 is the same value
    // that RGBA gives, and fogMode -1 means not set, which differs from the 0 of Mode Off.
    const ParserState& s = NormalPass(p).state;
    EXPECT_EQ(s.zTest.val, 4);
    EXPECT_EQ(s.zWrite.val, 1);
    EXPECT_EQ(s.cull.val, 2);
    EXPECT_EQ(s.blendSrc.val, 1);
    EXPECT_EQ(s.blendDst.val, 0);
    EXPECT_EQ(s.colorMask.val, 15);
    EXPECT_EQ(s.fogMode, -1);
    // The fog defaults are references to properties rather than fixed numbers, so they are
    // compared by property id.
    EXPECT_EQ(s.fogColor.prop, GetPropertyID("quarn_FogColor"));
    EXPECT_EQ(s.fogStart.prop, GetPropertyID("quarn_FogStart"));
    EXPECT_EQ(s.fogEnd.prop, GetPropertyID("quarn_FogEnd"));
    EXPECT_EQ(s.fogDensity.prop, GetPropertyID("quarn_FogDensity"));
    EXPECT_EQ(s.stencilComp.val, 8);
    EXPECT_EQ(s.stencilReadMask.val, 255);
}

TEST(ShaderParser, SettingsFlowFromCategoryAndSubShaderIntoPasses)
{
    // A pass takes the settings in force at the point where it opens. Cull Front stands between
    // the two passes, so the first keeps the default 2 and the second gets 1. ZWrite Off belongs
    // to the category and ends with it, so the second subshader's pass is back at 1.
    Parsed p = Parse(R"(Shader "T" {
        Category { ZWrite Off
          SubShader { Name "base" Tags { Queue = Geometry } LOD 200
            Pass { Tags { Queue = Transparent  LightMode = Always } Blend SrcAlpha OneMinusSrcAlpha }
            Cull Front
            Pass { AlphaTest Greater 0.5 AlphaTest Off }
          }
          Fallback "Other" Dependency "A" = "B"
        }
        SubShader { Pass { } }
        Fallback Off
      })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    ASSERT_EQ(p.tree->subShaders.size(), 2u);
    // Tag ids ignore case: QUEUE finds the tag that the text writes as Queue.
    const int queue = GetShaderTagID("QUEUE");
    const ParserSubShader& sub = *p.tree->subShaders[0];
    EXPECT_EQ(sub.lod, 200);
    EXPECT_EQ(sub.tags.at(queue), GetShaderTagID("GEOMETRY"));
    const ParserPass& a = NormalPass(p, 0, 0);
    EXPECT_EQ(a.state.tags.at(queue), GetShaderTagID("Geometry")); // the enclosing value wins
    EXPECT_EQ(a.state.tags.at(GetShaderTagID("LightMode")), GetShaderTagID("ALWAYS"));
    EXPECT_EQ(a.state.zWrite.val, 0);
    // The name is set in the subshader, reaches both passes, and is stored in capitals.
    EXPECT_EQ(a.state.name, "BASE");
    // Two factors without a comma set the colour and the alpha blend alike.
    EXPECT_EQ(a.state.blendSrc.val, 5);
    EXPECT_EQ(a.state.blendSrcAlpha.val, 5);
    EXPECT_EQ(a.state.blendDst.val, 10);
    EXPECT_EQ(a.state.blendDstAlpha.val, 10);
    EXPECT_EQ(a.state.cull.val, 2);
    const ParserPass& b = NormalPass(p, 0, 1);
    EXPECT_EQ(b.state.name, "BASE");
    EXPECT_EQ(b.state.cull.val, 1);
    EXPECT_EQ(b.state.alphaTestFunc.val, 0);
    EXPECT_FLOAT_EQ(b.state.alphaTestRef.val, 0.5f); // AlphaTest Off keeps the reference
    EXPECT_EQ(NormalPass(p, 1, 0).state.zWrite.val, 1); // outside the category
    // Both fallback lines leave their mark: the later Fallback Off sets the flag but does not
    // clear the name given inside the category.
    EXPECT_EQ(p.tree->fallback, "Other");
    EXPECT_TRUE(p.tree->fallbackOff);
    ASSERT_EQ(p.tree->dependencies.size(), 1u);
    EXPECT_EQ(p.tree->dependencies[0].second, "B");
}

TEST(ShaderParser, PropertiesOfEveryKind)
{
    Parsed p = Parse(R"(Shader "P" {
        Properties {
          [HideInInspector] [PERRENDERERDATA] [Toggle] _Color ("Main Color", Color) = (1, 0.5, 0, 1)
          _V ("Vec", Float) = (1, 2, 3)
          _F ("F", Float) = 0.25
          _R ("R", Range(0, 2)) = 1.5
          _MainTex ("Base", 2D) = "white" { TexGen EyeLinear Matrix [_M] }
          _Cube ("Cube", Cube) = "" {}
          _Plain ("Plain", 2D) = "black"
        }
        SubShader { Pass { } } })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    const ParserPropertyList& l = p.tree->properties;
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0].type, kParserPropColor);
    // The first two attributes become bits of flags, together 3, and are not listed as attributes.
    // Only Toggle is kept as text.
    EXPECT_EQ(l[0].flags, 3);
    ASSERT_EQ(l[0].attributes.size(), 1u);
    EXPECT_EQ(l[0].attributes[0], "Toggle");
    EXPECT_FLOAT_EQ(l[0].defaultValue[1], 0.5f);
    // The parenthesised default decides the type, so a property declared as Float becomes a
    // vector. Its missing fourth component is filled with 1.
    EXPECT_EQ(l[1].type, kParserPropVector);
    EXPECT_EQ(l[1].defaultValue[3], 1);
    EXPECT_EQ(l[2].type, kParserPropFloat);
    EXPECT_EQ(l[3].type, kParserPropRange);
    // A range keeps its current value in slot 0 and its upper bound in slot 2, so Range(0, 2) =
    // 1.5 gives 1.5 and 2 there.
    EXPECT_EQ(l[3].defaultValue[0], 1.5f);
    EXPECT_EQ(l[3].defaultValue[2], 2);
    EXPECT_EQ(l[4].type, kParserPropTexture);
    EXPECT_EQ(l[4].defaultTexture, "white");
    EXPECT_EQ(l[4].texGenMode, 3);
    EXPECT_EQ(l[4].textureMatrix, "_M");
    // A cube texture has dimension 4 and a 2D one has 2. The last property shows that the braces
    // after a texture default may be left out.
    EXPECT_EQ(l[5].textureDimension, 4);
    EXPECT_EQ(l[6].textureDimension, 2);
}

TEST(ShaderParser, CombinerWordsAndStages)
{
    // The stages cover a product, separate colour and alpha parts, a sum with a subtraction, a
    // lerp, a multiply-add, and a stage without any block.
    Parsed p = Parse(R"(Shader "C" { SubShader { Pass {
        SetTexture [_A] { Combine texture * primary }
        SetTexture [_B] { Combine texture * primary, texture ConstantColor (1,0,0,1) }
        SetTexture [_C] { Combine previous + - one - texture Double }
        SetTexture [_D] { Combine texture lerp(texture alpha) previous, previous Quad Matrix [_TexM] }
        SetTexture [_E] { Combine texture * constant + previous }
        SetTexture [_F]
    } } })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    const ParserPass& pass = NormalPass(p);
    ASSERT_EQ(pass.textureStages.size(), 6u);
    // Without a comma the alpha part gets the same word as the colour part.
    EXPECT_EQ(pass.textureStages[0].colorCombiner, 0x01010103u);
    EXPECT_EQ(pass.textureStages[0].alphaCombiner, 0x01010103u);
    EXPECT_EQ(pass.textureStages[1].colorCombiner, 0x01010103u);
    EXPECT_EQ(pass.textureStages[1].alphaCombiner, 0x01050004u);
    EXPECT_TRUE(pass.textureStages[1].hasConstantColor);
    // The top byte follows the scale word: 02 for Double here, 04 for the Quad in the next stage's
    // alpha part, and 01 where no scale is given.
    EXPECT_EQ(pass.textureStages[2].colorCombiner, 0x02000309u);
    EXPECT_EQ(pass.textureStages[3].colorCombiner, 0x01018500u);
    EXPECT_EQ(pass.textureStages[3].alphaCombiner, 0x04040004u);
    EXPECT_EQ(pass.textureStages[3].matrixProperty, GetPropertyID("_TexM"));
    EXPECT_EQ(pass.textureStages[4].colorCombiner, 0x0101A200u);
    EXPECT_EQ(pass.textureStages[5].textureProperty, GetPropertyID("_F"));
    // A SetTexture without a block still makes a stage, with this default combiner.
    EXPECT_EQ(pass.textureStages[5].colorCombiner, 0x01010000u);
}

TEST(ShaderParser, ProgramsSlotsAndApiFilter)
{
    Parsed p = Parse(R"(Shader "G" { SubShader { Pass {
        Program "vp" {
          SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "MY_VARIANT" } Bind "vertex" Vertex
            Vector 0 [_X] Matrix 1 [_M] 3 ConstBuffer "A" 16 Vector 2 [_Y] SetTexture 0 [_MainTex] 2D 1
            SetTexture [_Second] Cube "!!GLES text" }
          SubProgram "opengl " { "skipped" Float 0 [_Z] }
          SubProgram { "any" }
        }
        Program "fp" { SubProgram "d3d9 " { "x" } }
        Program "xp" { }
        Program "vp" { }
    } } })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    // Both problems are reported without giving up the parse: the tree is still returned.
    ASSERT_EQ(p.errors.errors.size(), 2u);
    EXPECT_EQ(p.errors.errors[0].message, "Shader program had errors");
    EXPECT_EQ(p.errors.errors[1].message, "Shader program of type 'vp' already exists");
    const ParserPass& pass = NormalPass(p);
    ASSERT_NE(pass.programs[1], nullptr);
    EXPECT_TRUE(pass.programs[1]->subPrograms.empty()); // the second vp stays in the slot
    ASSERT_NE(pass.programs[2], nullptr);
    EXPECT_TRUE(pass.programs[2]->subPrograms.empty()); // all refused, still stored

    // Parses the first program again on its own, because in the text above the empty second "vp"
    // replaced it and left nothing to inspect.
    Parsed q = Parse(R"(Shader "G" { SubShader { Pass {
        Program "vp" {
          SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "MY_VARIANT" } Bind "vertex" Vertex
            Vector 0 [_X] Matrix 1 [_M] 3 ConstBuffer "A" 16 Vector 2 [_Y] SetTexture 0 [_MainTex] 2D 1
            SetTexture [_Second] Cube "!!GLES text" }
          SubProgram "opengl " { "skipped" Float 0 [_Z] }
          SubProgram { "any" }
        } } } })");
    ASSERT_TRUE(q.tree) << FirstError(q);
    const ParserProgram* vp = NormalPass(q).programs[1];
    ASSERT_NE(vp, nullptr);
    // Three subprograms are written but two remain: the one tagged "opengl " is skipped for this
    // renderer, and the one without a tag is kept.
    ASSERT_EQ(vp->subPrograms.size(), 2u);
    const ParserSubProgram& s = *vp->subPrograms[0];
    EXPECT_EQ(s.programText, "!!GLES text");
    // Each keyword owns one bit of the mask, at its index. The built-in keyword has a constant for
    // its index, while MY_VARIANT has to be looked up by name.
    EXPECT_EQ(s.keywordMask & (uint64_t(1) << kKeywordShadowsDepth), uint64_t(1) << kKeywordShadowsDepth);
    EXPECT_NE(s.keywordMask & (uint64_t(1) << ShaderKeywords::GetKeywordIndex("MY_VARIANT")), 0u);
    EXPECT_EQ(s.channels.source[1], 0);
    // Only _X counts here. Vector 2 [_Y] follows the ConstBuffer line, so it belongs to that
    // buffer and is checked there.
    ASSERT_EQ(s.vectorParams.size(), 1u);
    EXPECT_EQ(s.vectorParams[0].name, "_X");
    ASSERT_EQ(s.matrixParams.size(), 1u);
    // The 3 written after [_M] is the row count.
    EXPECT_EQ(s.matrixParams[0].rowCount, 3);
    ASSERT_EQ(s.constantBuffers.size(), 1u);
    EXPECT_EQ(s.constantBuffers[0].vectorParams.at(0).name, "_Y");
    ASSERT_EQ(s.textureParams.size(), 2u);
    // The number after the dimension sets the sampler, so _MainTex has texture index 0 but sampler
    // 1. _Second gives no index and receives 1, the next one.
    EXPECT_EQ(s.textureParams[0].samplerIndex, 1);
    EXPECT_EQ(s.textureParams[1].textureIndex, 1);
    EXPECT_EQ(s.textureParams[1].dimension, 4);
    EXPECT_EQ(vp->subPrograms[1]->programText, "any");
}

TEST(ShaderParser, OnlyProgramsInsideAPassReachIt)
{
    // A Program among a Category's or SubShader's commands is dropped when the next Pass opens
    // (so a Pass's own program of that type is no duplicate), and a Pass's programs stay its own.
    Parsed p = Parse(R"(Shader "P" {
        Category { Program "vp" { SubProgram { "category" } }
          SubShader { Program "fp" { SubProgram { "subshader" } }
            Pass { Program "vp" { SubProgram { "first" } } }
            Pass { }
          }
        }
        Category { Program "vp" { SubProgram { "never reaches a pass" } } }
      })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    EXPECT_TRUE(p.errors.errors.empty()) << FirstError(p);
    // Slot 1 holds the pass's "vp" program and slot 2 its "fp" program, so a subshader program
    // that leaked in would show up in slot 2.
    const ParserPass& first = NormalPass(p, 0, 0);
    ASSERT_NE(first.programs[1], nullptr);
    ASSERT_EQ(first.programs[1]->subPrograms.size(), 1u);
    EXPECT_EQ(first.programs[1]->subPrograms[0]->programText, "first");
    EXPECT_EQ(first.programs[2], nullptr);
    const ParserPass& second = NormalPass(p, 0, 1);
    for (const ParserProgram* program : second.programs)
        EXPECT_EQ(program, nullptr);
}

TEST(ShaderParser, ApiTagsMatchWithTheirTrailingBlank)
{
    // The blank is part of the tag, which keeps "gles " from matching "glesdesktop ". A null tag
    // restricts nothing, and renderer 4 does not skip even an unknown tag.
    EXPECT_FALSE(ShouldSkipProgramForAPI(8, "gles "));
    EXPECT_TRUE(ShouldSkipProgramForAPI(8, "glesdesktop "));
    EXPECT_FALSE(ShouldSkipProgramForAPI(8, nullptr));
    EXPECT_TRUE(ShouldSkipProgramForAPI(5, "gles "));
    EXPECT_FALSE(ShouldSkipProgramForAPI(4, "anything"));
}

TEST(ShaderParser, ChannelBindingsAreValidated)
{
    // The three bindings are a refused pair, a valid one, and one with an unknown source name.
    Parsed p = Parse(R"(Shader "B" { SubShader { Pass {
        BindChannels { Bind "normal", Vertex Bind "tangent", TexCoord2 Bind "foo", ATTR0 } } } })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    ASSERT_EQ(p.errors.errors.size(), 1u);
    EXPECT_EQ(p.errors.errors[0].message, "Invalid channel binding (1 to 1)");
    EXPECT_EQ(p.errors.errors[0].line, 0);
    const ParserBindChannels& c = NormalPass(p).state.channels;
    // The refused binding leaves its target at -1. The valid one stores source 5 at target 7, so
    // bit 5 is the only one in the source mask.
    EXPECT_EQ(c.source[1], -1);
    EXPECT_EQ(c.source[7], 5);
    EXPECT_EQ(c.source[13], -1);
    EXPECT_EQ(c.sourceMask, 1u << 5);
    ParserBindChannels direct;
    // Binding an unknown name directly still marks target 13 as used, but it sets no source and no
    // source bit. No error list is passed here.
    direct.Bind(ParseShaderChannelName("foo"), 13, true, nullptr);
    EXPECT_EQ(direct.source[13], -1);
    EXPECT_EQ(direct.targetMask, 1u << 13);
    EXPECT_EQ(direct.sourceMask, 0u);
}

TEST(ShaderParser, SyntaxErrorsReportTheirLineAndGiveNoTree)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"x\" { SubShader { } }", 1},
        {"Shader \"x\" {\n SubShader { Pass { } }\n Properties { } }", 3},
        {"Shader \"x\" { SubShader { Pass {\n SetTexture [_A]\n ZWrite Off } } }", 3},
        {"Shader \"x\" { Properties { _T (\"t\", 2D) = \"\"\n _C (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }", 2},
        {"Shader \"x\" { SubShader { Pass { Tags { \"a\" = b } } } }", 1},
        {"Shader \"x\" { SubShader { Pass { } } } extra", 1},
    };
    for (const Case& c : cases)
    {
        Parsed p = Parse(c.text);
        EXPECT_FALSE(p.tree) << c.text;
        // Parsing stops at the first syntax error, so exactly one message is expected.
        ASSERT_EQ(p.errors.errors.size(), 1u) << c.text;
        EXPECT_EQ(p.errors.errors[0].message, "Parse error: syntax error") << c.text;
        EXPECT_EQ(p.errors.errors[0].line, c.line) << c.text;
    }
    // A texture property followed by a Float or the closing brace is fine.
    EXPECT_TRUE(Parse("Shader \"x\" { Properties { _T (\"t\", 2D) = \"\" _F (\"f\", Float) = 1 } SubShader { Pass { } } }").tree);
}

TEST(ShaderParser, AByteOrderMarkIsSkippedAndAnUnclosedTrailingCommentOnlyReports)
{
    // The last hex escape ends before the S, which is not a hex digit, so the text is three marker
    // bytes followed by the word Shader.
    Parsed bom = Parse("\xEF\xBB\xBFShader \"x\" { SubShader { Pass { } } }");
    EXPECT_TRUE(bom.tree);
    // The shader is already complete when the open comment starts, so the error is recorded and
    // the tree is kept.
    Parsed tail = Parse("Shader \"x\" { SubShader { Pass { } } } /* open");
    EXPECT_TRUE(tail.tree);
    ASSERT_EQ(tail.errors.errors.size(), 1u);
    EXPECT_EQ(tail.errors.errors[0].message, "Parse error: Block comment not closed (EOF in comment)");
}

TEST(ShaderParser, NestingPastTheFirstStacksParsesAndPastTheLastRunsOutOfMemory)
{
    // Builds a shader whose only subshader sits inside depth categories. Each open category
    // occupies the parser's stack until its closing brace is read.
    auto nested = [](int depth) {
        std::string s = "Shader \"deep\" { ";
        for (int i = 0; i < depth; ++i)
            s += "Category { ";
        s += "SubShader { Pass { } } ";
        for (int i = 0; i < depth; ++i)
            s += "} ";
        return s + "}";
    };
    // At 300 levels the stack has to grow and the parse succeeds. At 5000 it reaches its limit,
    // which ends in an ordinary parse error and no tree.
    Parsed deep = Parse(nested(300));
    EXPECT_TRUE(deep.tree) << FirstError(deep);
    Parsed tooDeep = Parse(nested(5000));
    EXPECT_FALSE(tooDeep.tree);
    ASSERT_FALSE(tooDeep.errors.errors.empty());
    EXPECT_EQ(tooDeep.errors.errors.back().message, "Parse error: memory exhausted");
}

TEST(ShaderParser, GrabAndUsePasses)
{
    Parsed p = Parse(R"(Shader "U" { SubShader {
        GrabPass { "_Grabbed" Name "grab" Tags { "LightMode" = "Always" } }
        UsePass "Other/BASE"
        Pass { } } })");
    ASSERT_TRUE(p.tree) << FirstError(p);
    const ParserSubShader& sub = *p.tree->subShaders[0];
    // The three kinds of pass share one list and keep the order of the text. The type checks
    // before each cast make the downcasts valid.
    ASSERT_EQ(sub.passes.size(), 3u);
    ASSERT_EQ(sub.passes[0]->passType, kParserPassGrab);
    const ParserGrabPass& g = *static_cast<const ParserGrabPass*>(sub.passes[0]);
    EXPECT_EQ(g.textureName, "_Grabbed");
    // A grab pass's name is stored in capitals too, while the target of UsePass below is kept
    // whole, slash included.
    EXPECT_EQ(g.name, "GRAB");
    EXPECT_EQ(g.tags.size(), 1u);
    ASSERT_EQ(sub.passes[1]->passType, kParserPassUse);
    EXPECT_EQ(static_cast<const ParserUsePass*>(sub.passes[1])->passName, "Other/BASE");
}
