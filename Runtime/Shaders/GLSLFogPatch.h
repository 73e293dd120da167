// Adds fog to a GLSL program by rewriting its vertex and fragment source texts.
#pragma once

#include <cstddef>
#include <string>

// Rewrites both texts for the fog kind (1 linear, 2 exponential, 3 exponential squared; any
// other kind declares the fog values but computes no factor). `premultiplied` passes the
// fog colour already weighted from the vertex program (two vec4 varyings) instead of only
// the factor. On false the texts may be partly changed and must be discarded.
bool PatchGLSLFog(std::string& vertex, std::string& fragment, int fogKind, bool premultiplied);

// True when the vertex program leaves room for the two fog varyings of the premultiplied form.
bool CanPatchFogVaryings(const std::string& vertex, int maxVaryings);

int GetGLSLVersion(const std::string& source, size_t start);
size_t SkipGLSLPreamble(const std::string& source, size_t start);
// Moves past the next ";" and the line breaks right after it; false once past the text.
bool AdvancePastStatement(const std::string& source, size_t& pos);
void ReplaceAllInString(std::string& text, const std::string& find, const std::string& replacement, size_t start = 0);
bool IsArrayUniformName(const char* name, int length, int size, bool* endsWithBracketZero);
