/*
 * Runs the fog patcher on tiny shader texts and searches the rewritten results for exact pieces of
 * GLSL. The patcher changes its arguments in place, so the patching tests hand it fresh strings
 * and then look at both texts, because a varying has to be declared alike in the two stages. A
 * find result of 0 proves that text stands at the very start, and a count proves that a
 * replacement left no second copy. The last test calls the text helpers directly.
 */
#include "Runtime/Shaders/GLSLFogPatch.h"

#include <gtest/gtest.h>

namespace
{
// The gl_PointSize line gives the fog code something to come before, so a test can tell insertion
// after gl_Position from insertion at the end of main.
const char* kVertex = "attribute vec4 _glesVertex;\nuniform mat4 mvp;\nvoid main()\n{\n  gl_Position = mvp * _glesVertex;\n  gl_PointSize = 1.0;\n}\n";
// Writes the output twice, once through a swizzle, so that redirecting only the first use would be
// noticed.
const char* kFragment = "uniform lowp vec4 _Color;\nvoid main()\n{\n  gl_FragColor = _Color;\n  gl_FragColor.a = 1.0;\n}\n";

// Resumes after the whole match, so overlapping matches count once: "aa" occurs once in "aaa".
// `what` must not be empty, or the search would stay at one position forever.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

TEST(GLSLFogPatch, PremultipliedLinearFog)
{
    std::string vs = kVertex, fs = kFragment;
    ASSERT_TRUE(PatchGLSLFog(vs, fs, 1, true));
    EXPECT_EQ(vs.find("uniform highp vec4 _quarn_FogParams;\nuniform lowp vec4 _quarn_FogColor;\nvarying lowp vec4 _quarn_FogColorPreMul;\n"), 0u);
    // The factor is computed right after the statement that writes gl_Position.
    const size_t pos = vs.find("gl_Position = mvp * _glesVertex;\n");
    const size_t fog = vs.find("  _quarn_FogVar = vec4(clamp (_quarn_FogParams.z * gl_Position.z + _quarn_FogParams.w, 0.0, 1.0));");
    ASSERT_NE(fog, std::string::npos);
    EXPECT_EQ(fog, pos + std::string("gl_Position = mvp * _glesVertex;\n").size());
    EXPECT_LT(fog, vs.find("gl_PointSize"));
    EXPECT_EQ(fs.find("varying lowp vec4 _quarn_FogColorPreMul;\nvarying lowp vec4 _quarn_FogVar;\n"), 0u);
    EXPECT_NE(fs.find("{\nlowp vec4 _patchFragColor;\n"), std::string::npos);
    EXPECT_EQ(Count(fs, "_patchFragColor = _Color;"), 1u);
    EXPECT_EQ(Count(fs, "_patchFragColor.a = 1.0;"), 1u);
    EXPECT_NE(fs.find("\n  gl_FragColor = _patchFragColor * _quarn_FogVar + _quarn_FogColorPreMul;\n"), std::string::npos);
    // One gl_FragColor is left, the final blended write; both writes of the source now go to
    // _patchFragColor.
    EXPECT_EQ(Count(fs, "gl_FragColor"), 1u);
}

TEST(GLSLFogPatch, OneVaryingFormAndEachKind)
{
    const struct
    {
        int kind;
        const char* computation;
    } cases[] = {{1, "_quarn_FogVar = clamp (_quarn_FogParams.z * gl_Position.z + _quarn_FogParams.w, 0.0, 1.0);"},
                 {2, "float _patchFog = _quarn_FogParams.y * gl_Position.z;"},
                 {3, "_patchFog = _patchFog * _patchFog;"},
                 {0, nullptr}};
    for (const auto& c : cases)
    {
        std::string vs = kVertex, fs = kFragment;
        ASSERT_TRUE(PatchGLSLFog(vs, fs, c.kind, false)) << c.kind;
        EXPECT_EQ(vs.find("uniform highp vec4 _quarn_FogParams;\nvarying lowp float _quarn_FogVar;\n"), 0u);
        EXPECT_EQ(fs.find("uniform lowp vec4 _quarn_FogColor;\nvarying lowp float _quarn_FogVar;\n"), 0u);
        // A null computation marks the kind without a factor: the declarations checked above are
        // still there, but nothing may assign the varying.
        if (c.computation)
            EXPECT_NE(vs.find(c.computation), std::string::npos) << c.kind;
        else
            EXPECT_EQ(vs.find("_quarn_FogVar ="), std::string::npos);
        // mix answers its first argument at factor 0 and its second at 1, so 1 keeps the shader's
        // own colour and 0 gives pure fog. Only rgb is blended, which leaves alpha as the shader
        // wrote it.
        EXPECT_NE(fs.find("_patchFragColor.rgb = mix (_quarn_FogColor.rgb, _patchFragColor.rgb, _quarn_FogVar); gl_FragColor = _patchFragColor;\n"),
                  std::string::npos);
    }
}

TEST(GLSLFogPatch, VersionedSourcesUseInAndOut)
{
    std::string vs = std::string("#version 300 es\n") + kVertex;
    std::string fs = std::string("#version 300 es\nout lowp vec4 _glesFragColor;\n") +
                     "uniform lowp vec4 _Color;\nvoid main()\n{\n  _glesFragColor = _Color;\n}\n";
    ASSERT_TRUE(PatchGLSLFog(vs, fs, 2, true));
    // GLSL wants #version before any declaration, so the new lines must follow it.
    EXPECT_EQ(vs.find("#version 300 es\nuniform highp vec4 _quarn_FogParams;\nuniform lowp vec4 _quarn_FogColor;\nout lowp vec4"), 0u);
    EXPECT_NE(fs.find("in lowp vec4 _quarn_FogColorPreMul;"), std::string::npos);
    EXPECT_NE(fs.find("_glesFragColor = _patchFragColor * _quarn_FogVar"), std::string::npos);
}

TEST(GLSLFogPatch, RefusesSourcesItCannotPatch)
{
    std::string vs = "void main() {}\n", fs = kFragment;
    EXPECT_FALSE(PatchGLSLFog(vs, fs, 1, true)) << "no gl_Position";
    vs = "void main() { gl_Position = vec4(0.0) }";
    // Restored because the failed call before may already have changed the text.
    fs = kFragment;
    EXPECT_FALSE(PatchGLSLFog(vs, fs, 1, true)) << "statement never ends";
    vs = kVertex;
    fs = "void main() { discard; }\n";
    EXPECT_FALSE(PatchGLSLFog(vs, fs, 1, true)) << "no colour output";
}

TEST(GLSLFogPatch, Helpers)
{
    EXPECT_EQ(GetGLSLVersion("  #  version 300 es\n", 0), 300);
    // A #version counts only as the first directive, so this one is not found.
    EXPECT_EQ(GetGLSLVersion("#define X\n#version 100\n", 0), 0);
    EXPECT_EQ(GetGLSLVersion("void main", 0), 0);
    const std::string pre = "\n#define A 1\n  #extension GL_OES_x : enable\r\nuniform float x;";
    EXPECT_EQ(SkipGLSLPreamble(pre, 0), pre.find("uniform"));
    std::string text = "aXa";
    // The replacement contains the searched text; searching the inserted part again would never
    // end.
    ReplaceAllInString(text, "a", "aa");
    EXPECT_EQ(text, "aaXaa");
    text = "abc";
    ReplaceAllInString(text, "", "zz");
    EXPECT_EQ(text, "abc");
    size_t pos = 0;
    const std::string statements = "a = 1;\n\nb = 2;";
    ASSERT_TRUE(AdvancePastStatement(statements, pos));
    // "a = 1;" fills 0 to 5 and the line breaks 6 and 7, so "b" starts at 8. The next step ends at
    // the text's end and still succeeds; only the third fails.
    EXPECT_EQ(pos, 8u);
    ASSERT_TRUE(AdvancePastStatement(statements, pos));
    EXPECT_FALSE(AdvancePastStatement(statements, pos));
    bool bracket = false;
    EXPECT_TRUE(IsArrayUniformName("lights[0]", 9, 1, &bracket));
    EXPECT_TRUE(bracket);
    EXPECT_FALSE(IsArrayUniformName("color", 5, 1, &bracket));
    EXPECT_FALSE(bracket);
    EXPECT_TRUE(IsArrayUniformName("color", 5, 4, &bracket));
    // The two fog varyings are added to those present: 2 + 2 fits in 4, 3 + 2 does not.
    EXPECT_TRUE(CanPatchFogVaryings("varying a;\nvarying b;\n", 4));
    EXPECT_FALSE(CanPatchFogVaryings("varying a;\nvarying b;\nvarying c;\n", 4));
}
} // namespace
