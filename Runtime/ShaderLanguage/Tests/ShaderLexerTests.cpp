/*
 * Feeds short texts to the shader lexer and compares the tokens, their values and their lines with
 * expected strings. Scan sets up the lexer, calls yylex until it returns zero or less, and writes
 * one word per token through TokenName and ValueOf. The lexer works through shared state: yylval
 * holds the current value, ShaderLexerLine the current line, and the parser globals point at the
 * error list. Scans must therefore run one at a time, and a token's value must be read before the
 * next yylex call.
 */
#include "Runtime/ShaderLanguage/ShaderParserInternal.h"
#include "ShaderParser.hpp"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Named tokens print as their own spelling through the N macro. A token not listed here prints as
// # and its number, so an expectation naming it fails visibly.
std::string TokenName(int t)
{
    switch (t)
    {
#define N(x) \
    case x: return #x;
        N(IDENTIFIER) N(STRING) N(BRACKET_NAME) N(NUMBER) N(CULL_MODE) N(BLEND_FACTOR) N(BLEND_OP_VALUE) N(COMPARE_FUNC)
        N(STENCIL_OP) N(TEXGEN_MODE) N(COLOR_MASK_VALUE) N(CHANNEL_TARGET) N(FOG_MODE) N(COMBINE_SOURCE) N(TEX_DIMENSION)
        N(COLOR_MATERIAL_MODE) N(SHADER) N(RANGE) N(ON) N(OFF) N(ONE) N(DOT3) N(CONSTANTCOLOR) N(STENCIL_PASS) N(ZTEST)
        N(SETTEXTURE) N(FOG) N(MODE) N(STENCIL) N(COLORMASK) N(BIND) N(COLORMATERIAL) N(BLEND) N(COMBINE) N(COLOR)
#undef N
    default: break;
    }
    // Plain characters are their own token numbers, so 45 prints as '-'.
    if (t > 0 && t < 128)
        return std::string("'") + char(t) + "'";
    return "#" + std::to_string(t);
}

// Call this once per token, right after yylex: it reads yylval, and for the text tokens it also
// releases the string.
std::string ValueOf(int t)
{
    switch (t)
    {
    case IDENTIFIER:
    case STRING:
    case BRACKET_NAME: {
        // The copy has to be made before the lexer's text is freed. It stops at the first zero
        // byte.
        std::string s = yylval.str;
        ShaderLexerFreeText(yylval.str);
        return "(" + s + ")";
    }
    case NUMBER: {
        char buf[32];
        // %g drops trailing zeros and adds a leading one, so the texts -5. and -.5 come out as -5
        // and -0.5.
        std::snprintf(buf, sizeof(buf), "(%g)", double(yylval.num));
        return buf;
    }
    case CULL_MODE: case BLEND_FACTOR: case BLEND_OP_VALUE: case COMPARE_FUNC: case STENCIL_OP: case TEXGEN_MODE:
    case COLOR_MASK_VALUE: case CHANNEL_TARGET: case FOG_MODE: case COMBINE_SOURCE: case TEX_DIMENSION:
    case COLOR_MATERIAL_MODE:
        return "(" + std::to_string(yylval.ival) + ")";
    default: return "";
    }
}

// Scans a whole text into "TOKEN(value)@line" words.
std::string Scan(const std::string& text, ShaderErrors* errors = nullptr)
{
    // Gives messages somewhere to go when the caller passes no list. It dies with this call, which
    // is why the global pointer is cleared before returning.
    ShaderErrors local;
    Chromaton::GetParserGlobals().errors = errors ? errors : &local;
    ShaderLexerBegin(text.data(), text.size());
    std::string out;
    // Ends the scan after 1000 tokens, so a lexer that stops advancing fails a comparison instead
    // of hanging the test.
    for (int guard = 0; guard < 1000; ++guard)
    {
        const int t = yylex();
        // Zero is the normal end and adds nothing. A negative result also ends the scan but is
        // written out without a line, as in #-128 for the byte 0x80.
        if (t <= 0)
        {
            if (t < 0)
                out += (out.empty() ? "" : " ") + ("#" + std::to_string(t));
            break;
        }
        // Read after the token has been consumed, so a string that spans a line break is reported
        // at the line where it ends.
        const int line = ShaderLexerLine();
        out += (out.empty() ? "" : " ") + TokenName(t) + ValueOf(t) + "@" + std::to_string(line);
    }
    ShaderLexerEnd();
    Chromaton::GetParserGlobals().errors = nullptr;
    return out;
}

struct LexCase
{
    const char* text;
    const char* tokens;
};
} // namespace

TEST(ShaderLexer, EdgeCasesTokenizeAsTheLanguageSays)
{
    const LexCase cases[] = {
        {"shader SHADER sHaDeR", "SHADER@1 SHADER@1 SHADER@1"},
        {"Shaders Shader2", "IDENTIFIER(Shaders)@1 IDENTIFIER(Shader2)@1"},
        {"2Dx", "TEX_DIMENSION(2)@1 IDENTIFIER(x)@1"},
        {"22D", "NUMBER(22)@1 IDENTIFIER(D)@1"},
        {"2d", "TEX_DIMENSION(2)@1"},
        {"-5. -.5", "NUMBER(-5)@1 NUMBER(-0.5)@1"},
        {"- 5 +1", "'-'@1 NUMBER(5)@1 '+'@1 NUMBER(1)@1"},
        {"1.2.3", "NUMBER(1.2)@1 NUMBER(0.3)@1"},
        {"1.5e3", "NUMBER(1.5)@1 IDENTIFIER(e3)@1"},
        {"[_Main Tex] [a(b),c.d]", "BRACKET_NAME(_Main Tex)@1 BRACKET_NAME(a(b),c.d)@1"},
        {"[a-b]", "'['@1 IDENTIFIER(a)@1 '-'@1 IDENTIFIER(b)@1 ']'@1"},
        {"[1abc]", "'['@1 NUMBER(1)@1 IDENTIFIER(abc)@1 ']'@1"},
        {"[]", "'['@1 ']'@1"},
        {"\"a\nb\" x", "STRING(a\nb)@2 IDENTIFIER(x)@2"},
        {"\"a\\\" x", "STRING(a\\)@1 IDENTIFIER(x)@1"},
        {"SetTexture [_T] { Combine Previous Alpha }",
         "SETTEXTURE@1 BRACKET_NAME(_T)@1 '{'@1 COMBINE@1 COMBINE_SOURCE(4)@1 '}'@1"},
        {"SetTexture Previous  Alpha", "SETTEXTURE@1 COMBINE_SOURCE(0)@1 IDENTIFIER(Alpha)@1"},
        {"SetTexture previous alphax", "SETTEXTURE@1 COMBINE_SOURCE(4)@1 IDENTIFIER(x)@1"},
        {"SetTexture Dot3RGB Dot3 RGBA", "SETTEXTURE@1 IDENTIFIER(Dot3RGB)@1 DOT3@1 IDENTIFIER(RGBA)@1"},
        {"ColorMask RGBA", "COLORMASK@1 COLOR_MASK_VALUE(15)@1"},
        {"ColorMask rgb", "COLORMASK@1 COLOR_MASK_VALUE(14)@1"},
        {"ColorMask A0R", "COLORMASK@1 COLOR_MASK_VALUE(9)@1"},
        {"ColorMask 0", "COLORMASK@1 COLOR_MASK_VALUE(0)@1"},
        {"ColorMask RGBX", "COLORMASK@1 IDENTIFIER(RGBX)@1"},
        {"ColorMask 010", "COLORMASK@1 NUMBER(10)@1"},
        {"ColorMask Range", "COLORMASK@1 RANGE@1"},
        {"Off Fog { Mode Off }", "OFF@1 FOG@1 '{'@1 MODE@1 FOG_MODE(0)@1 '}'@1"},
        {"ConstantColor One SetTexture ConstantColor One",
         "BLEND_FACTOR(1)@1 BLEND_FACTOR(1)@1 SETTEXTURE@1 CONSTANTCOLOR@1 ONE@1"},
        {"Stencil { Pass Zero }", "STENCIL@1 '{'@1 STENCIL_PASS@1 STENCIL_OP(1)@1 '}'@1"},
        {"Bind Color0 Bind TexCoord3 Bind ATTR15", "BIND@1 CHANNEL_TARGET(2)@1 BIND@1 CHANNEL_TARGET(8)@1 BIND@1 CHANNEL_TARGET(28)@1"},
        {"Bind ATTR16", "BIND@1 IDENTIFIER(ATTR16)@1"},
        {"Bind TexCoord8", "BIND@1 IDENTIFIER(TexCoord8)@1"},
        {"ZTest [_ZTest] SetTexture", "ZTEST@1 BRACKET_NAME(_ZTest)@1 IDENTIFIER(SetTexture)@1"},
        {"ColorMaterial\nAmbientAndDiffuse x", "COLORMATERIAL@1 COLOR_MATERIAL_MODE(2)@1 IDENTIFIER(x)@1"},
        {"a\n#line 40\nb", "IDENTIFIER(a)@1 IDENTIFIER(b)@40"},
        {"#line\nb", "IDENTIFIER(b)@0"},
        {"#linex #line5 #warningx", "IDENTIFIER(#linex)@1 IDENTIFIER(#line5)@1 IDENTIFIER(#warningx)@1"},
        {"#line 7", ""},
        {"#line 1 2 3\nb", "IDENTIFIER(b)@123"},
        {"a #line 99999999999999999999\nb", "IDENTIFIER(a)@1 IDENTIFIER(b)@2147483647"},
        {"#line 2147483647\n\n\"\n\" /*\n*/ b", "STRING(\n)@2147483647 IDENTIFIER(b)@2147483647"},
        {"a\r\nb\n\rc\rd\ne", "IDENTIFIER(a)@1 IDENTIFIER(b)@2 IDENTIFIER(c)@3 IDENTIFIER(d)@4 IDENTIFIER(e)@5"},
        {"a\vb", "IDENTIFIER(a)@1 '\v'@1 IDENTIFIER(b)@1"},
        {"/* a /* b */ c */ x", "IDENTIFIER(x)@1"},
        {"/* a */ */", "'*'@1 '/'@1"},
        {"/* a\n */ x // y\nz", "IDENTIFIER(x)@2 IDENTIFIER(z)@3"},
        {"a \x80 b", "IDENTIFIER(a)@1 #-128"},
        {"Blend SrcAlpha OneMinusSrcAlpha", "BLEND@1 BLEND_FACTOR(5)@1 BLEND_FACTOR(10)@1"},
    };
    for (const LexCase& c : cases)
    {
        if (!*c.text)
            continue;
        EXPECT_EQ(Scan(c.text), c.tokens) << "text: " << c.text;
    }
}

TEST(ShaderLexer, NulBytesEndTheInputOutsideStringsAndComments)
{
    // The explicit lengths matter: built from the literal alone, the string would end at the zero
    // byte.
    EXPECT_EQ(Scan(std::string("a\0b", 3)), "IDENTIFIER(a)@1");
    EXPECT_EQ(Scan(std::string("\"a\0b\" c", 7)), "STRING(a)@1 IDENTIFIER(c)@1"); // the value is a zero-terminated text
    EXPECT_EQ(Scan(std::string("// x\0y\nc", 8)), "IDENTIFIER(c)@2");
    ShaderErrors errors;
    // Inside a block comment the zero byte ends the input, so the closing mark behind it is not
    // reached.
    EXPECT_EQ(Scan(std::string("/* x\0 */ c", 10), &errors), "");
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0].message, "Parse error: Block comment not closed (EOF in comment)");
}

TEST(ShaderLexer, DirectivesReportWarningsAndErrorsAtTheirLine)
{
    ShaderErrors errors;
    // The line break that ends a message is consumed uncounted.
    EXPECT_EQ(Scan("a\n#warning  careful now\n#error broken\nb", &errors), "IDENTIFIER(a)@1 IDENTIFIER(b)@2");
    // The error stands before the warning although it comes later in the text. It is on the third
    // line but reports 2, because the break after the warning's message was not counted.
    ASSERT_EQ(errors.errors.size(), 2u);
    EXPECT_EQ(errors.errors[0].message, "broken");
    EXPECT_EQ(errors.errors[0].line, 2);
    EXPECT_FALSE(errors.errors[0].warning);
    EXPECT_EQ(errors.errors[1].message, "careful now");
    EXPECT_TRUE(errors.errors[1].warning);

    ShaderErrors unterminated;
    // With nothing between the directive and the line break there is no message to take, and
    // scanning stops there: b is not returned.
    EXPECT_EQ(Scan("a #warning\nb", &unterminated), "IDENTIFIER(a)@1");
    ASSERT_EQ(unterminated.errors.size(), 1u);
    EXPECT_EQ(unterminated.errors[0].message, "Parse error: #warning not terminated");
    ShaderErrors atEnd;
    EXPECT_EQ(Scan("#error no line break", &atEnd), "");
    ASSERT_EQ(atEnd.errors.size(), 1u);
    EXPECT_EQ(atEnd.errors[0].message, "Parse error: #error not terminated");
}
