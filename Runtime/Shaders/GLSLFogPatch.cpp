/*
 * Adds fog to finished GLSL by editing the vertex and fragment source as text. PatchGLSLFog
 * declares the fog variables after each preamble, computes the fog factor behind the vertex
 * position and blends the fog colour in at the end of the fragment shader. The other functions are
 * the scanning and replacing steps it builds on, plus two separate checks on varyings and uniform
 * names that it doesn't call. Everything works by plain text search, without parsing the shader.
 */
#include "Runtime/Shaders/GLSLFogPatch.h"

#include <cstring>

namespace
{
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Counts matches that don't overlap. The searched text must not be empty, or the position would
// never advance.
size_t CountOccurrences(const std::string& text, const char* what)
{
    size_t count = 0;
    const size_t n = std::strlen(what);
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + n))
        ++count;
    return count;
}
} // namespace

// Returns 0 unless the first thing after whitespace is a version directive. Digits are read up to
// the first other character, so "#version 300 es" gives 300.
int GetGLSLVersion(const std::string& source, size_t start)
{
    size_t p = start;
    while (p < source.size() && IsSpace(source[p]))
        ++p;
    if (p >= source.size() || source[p] != '#')
        return 0;
    ++p;
    while (p < source.size() && IsSpace(source[p]))
        ++p;
    if (source.compare(p, 7, "version") != 0)
        return 0;
    p += 7;
    while (p < source.size() && IsSpace(source[p]))
        ++p;
    int version = 0;
    while (p < source.size() && source[p] >= '0' && source[p] <= '9')
        version = version * 10 + (source[p++] - '0');
    return version;
}

// Finds the first character that is neither whitespace nor part of a line starting with '#'.
// Declarations go there because GLSL wants the version directive ahead of them. For "#version 300
// es\nin vec4 a;" the result is 16, the start of "in".
size_t SkipGLSLPreamble(const std::string& source, size_t start)
{
    size_t p = start;
    for (;;)
    {
        while (p < source.size() && IsSpace(source[p]))
            ++p;
        if (p < source.size() && source[p] == '#')
        {
            while (p < source.size() && source[p] != '\n' && source[p] != '\r')
                ++p;
            continue;
        }
        return p;
    }
}

// Moves pos behind the next semicolon and its line breaks, but leaves the indentation of the
// following line. Without a semicolon pos goes to the end and the result is false.
bool AdvancePastStatement(const std::string& source, size_t& pos)
{
    const size_t semicolon = source.find(';', pos);
    if (semicolon == std::string::npos)
    {
        pos = source.size();
        return false;
    }
    pos = semicolon + 1;
    while (pos < source.size() && (source[pos] == '\n' || source[pos] == '\r'))
        ++pos;
    return pos <= source.size();
}

void ReplaceAllInString(std::string& text, const std::string& find, const std::string& replacement, size_t start)
{
    if (find.empty())
        return;
    // Searching resumes behind the inserted text, so a replacement that contains the searched text
    // isn't replaced again.
    for (size_t pos = text.find(find, start); pos != std::string::npos; pos = text.find(find, pos + replacement.size()))
        text.replace(pos, find.size(), replacement);
}

bool IsArrayUniformName(const char* name, int length, int size, bool* endsWithBracketZero)
{
    // At least one character has to precede the suffix, so "a[0]" counts and a bare "[0]" does
    // not. The suffix also marks arrays of size 1, which the size alone can't tell from plain
    // uniforms.
    const bool bracket = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithBracketZero)
        *endsWithBracketZero = bracket;
    return size > 1 || bracket;
}

bool CanPatchFogVaryings(const std::string& vertex, int maxVaryings)
{
    // Two slots are reserved because the premultiplied variant adds two varyings; the plain one
    // adds one. With a limit of 8, six existing declarations pass and seven don't.
    return size_t(maxVaryings) >= CountOccurrences(vertex, "varying ") + 2;
}

// Both strings are edited in place, and a false result can come after some edits, so a caller that
// wants to fall back needs its own copies.
bool PatchGLSLFog(std::string& vertex, std::string& fragment, int fogKind, bool premultiplied)
{
    const size_t vertexDecl = SkipGLSLPreamble(vertex, 0);
    const size_t fragmentDecl = SkipGLSLPreamble(fragment, 0);
    const int version = premultiplied ? GetGLSLVersion(vertex, 0) : GetGLSLVersion(fragment, 0);
    // One version picks the syntax for both stages, so they have to agree: 150 or 300 gets in/out,
    // while 100 or a missing directive (0) gets varying.
    const bool modern = version > 149;

    if (premultiplied)
        vertex.insert(vertexDecl, modern ? "uniform highp vec4 _quarn_FogParams;\nuniform lowp vec4 _quarn_FogColor;\nout lowp vec4 "
                                           "_quarn_FogColorPreMul;\nout lowp vec4 _quarn_FogVar;\n"
                                         : "uniform highp vec4 _quarn_FogParams;\nuniform lowp vec4 _quarn_FogColor;\nvarying lowp vec4 "
                                           "_quarn_FogColorPreMul;\nvarying lowp vec4 _quarn_FogVar;\n");
    else
        vertex.insert(vertexDecl, modern ? "uniform highp vec4 _quarn_FogParams;\nout lowp float _quarn_FogVar;\n"
                                         : "uniform highp vec4 _quarn_FogParams;\nvarying lowp float _quarn_FogVar;\n");
    if (premultiplied)
        fragment.insert(fragmentDecl, modern ? "in lowp vec4 _quarn_FogColorPreMul;\nin lowp vec4 _quarn_FogVar;\n"
                                             : "varying lowp vec4 _quarn_FogColorPreMul;\nvarying lowp vec4 _quarn_FogVar;\n");
    else
        fragment.insert(fragmentDecl, modern ? "uniform lowp vec4 _quarn_FogColor;\nin lowp float _quarn_FogVar;\n"
                                             : "uniform lowp vec4 _quarn_FogColor;\nvarying lowp float _quarn_FogVar;\n");

    size_t pos = vertex.find("gl_Position");
    if (pos == std::string::npos)
        return false;
    // The computation reads gl_Position.z, so it has to go behind the statement that assigns it.
    if (!AdvancePastStatement(vertex, pos))
        return false;
    const char* computation = "";
    // The factor is the share of the surface colour that remains, from 0 to 1. With a parameter of
    // 0.5 and z of 4, kind 3 gives exp2(-4) = 0.0625 and kind 2 gives exp2(-2) = 0.25. Kind 1 is
    // linear: a slope of -0.1 and an offset of 1 give 0.6.
    switch (fogKind)
    {
    case 3:
        computation = premultiplied ? "  float _patchFog = _quarn_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  _quarn_FogVar = "
                                      "vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _quarn_FogVar.a = 1.0;\n  _quarn_FogColorPreMul = "
                                      "_quarn_FogColor * (vec4(1.0)-_quarn_FogVar);\n"
                                    : "  float _patchFog = _quarn_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  _quarn_FogVar = "
                                      "clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    case 2:
        computation = premultiplied ? "  float _patchFog = _quarn_FogParams.y * gl_Position.z;\n  _quarn_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, "
                                      "1.0)); _quarn_FogVar.a = 1.0;\n  _quarn_FogColorPreMul = _quarn_FogColor * (vec4(1.0)-_quarn_FogVar);\n"
                                    : "  float _patchFog = _quarn_FogParams.y * gl_Position.z;\n  _quarn_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    case 1:
        computation = premultiplied ? "  _quarn_FogVar = vec4(clamp (_quarn_FogParams.z * gl_Position.z + _quarn_FogParams.w, 0.0, 1.0)); "
                                      "_quarn_FogVar.a = 1.0;\n  _quarn_FogColorPreMul = _quarn_FogColor * (vec4(1.0)-_quarn_FogVar);\n"
                                    : "  _quarn_FogVar = clamp (_quarn_FogParams.z * gl_Position.z + _quarn_FogParams.w, 0.0, 1.0);\n";
        break;
    default: break;
    }
    vertex.insert(pos, computation);

    static const char* const kOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"};
    std::string output;
    for (const char* name : kOutputs)
        if (fragment.find(name) != std::string::npos)
        {
            output = name;
            break;
        }
    if (output.empty())
        return false;
    const size_t mainPos = fragment.find("main");
    if (mainPos == std::string::npos)
        return false;
    const size_t brace = fragment.find('{', mainPos);
    if (brace == std::string::npos)
        return false;
    fragment.insert(brace + 1, "\nlowp vec4 _patchFragColor;\n");
    // Runs before the closing blend is added, since the blend must write to the real output and
    // would otherwise be renamed too.
    ReplaceAllInString(fragment, output, "_patchFragColor", 0);
    // The last brace in the text is taken as the end of main, so no other function may follow it.
    const size_t last = fragment.rfind('}');
    if (last == std::string::npos || last == 0)
        return false;
    // Both forms give the same colour: a factor of 0.6, a surface of 0.5 and a fog of 1 make 0.7.
    // Alpha passes through unchanged, in the premultiplied form because its factor has alpha 1 and
    // its fog term therefore alpha 0.
    const std::string tail = premultiplied ? "\n  " + output + " = _patchFragColor * _quarn_FogVar + _quarn_FogColorPreMul;\n"
                                           : "\n  _patchFragColor.rgb = mix (_quarn_FogColor.rgb, _patchFragColor.rgb, _quarn_FogVar); " + output +
                                                 " = _patchFragColor;\n";
    fragment.insert(last - 1, tail);
    return true;
}
