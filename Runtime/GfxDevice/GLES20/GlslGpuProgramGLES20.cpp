/*
 * Builds GLSL programs from combined source text, finds out which uniforms they use and feeds them
 * values at draw time. A source is split into two stages, compiled and linked, its uniforms are
 * listed into a parameter set, and ApplyValues later reads a packed buffer in the order of that
 * set. Fog variants are patched from the stored sources of variant 0 when asked for. Linked
 * programs outlive their owners in a bounded store keyed by source text, so recreating a shader
 * can skip compiling. Programs are made current through the device where one exists, and the
 * caches of sent uniform values rely on each program keeping its uniforms.
 */
#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"

#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GLSLFogPatch.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Ties an attribute name in the shader text to its fixed GL location, to the mesh channel that
// feeds it and to the binding target. Both program classes bind from this one table, so vertex
// data set up by location fits either.
struct AttributeRow
{
    const char* name;
    int location;
    const char* channelName;
    int target;
};

const AttributeRow kAttributes[12] = {
    {"_glesVertex", 0, "Vertex", kVertexCompVertex},
    {"_glesColor", 1, "Color", kVertexCompColor},
    {"_glesNormal", 2, "Normal", kVertexCompNormal},
    {"_gles_unused__", -1, "", kVertexCompTexCoord},
    {"_glesMultiTexCoord0", 3, "TexCoord", kVertexCompTexCoord0},
    {"_glesMultiTexCoord1", 4, "TexCoord1", kVertexCompTexCoord1},
    {"_glesMultiTexCoord2", 5, "TexCoord2", kVertexCompTexCoord2},
    {"_glesMultiTexCoord3", 6, "TexCoord3", kVertexCompTexCoord3},
    {"_glesMultiTexCoord4", 7, "TexCoord4", kVertexCompTexCoord4},
    {"_glesMultiTexCoord5", 8, "TexCoord5", kVertexCompTexCoord5},
    {"_glesMultiTexCoord6", 9, "TexCoord6", kVertexCompTexCoord6},
    {"_glesMultiTexCoord7", 10, "TexCoord7", kVertexCompTexCoord7},
};

// Translates shader-side names to the engine's built-in property names. The table is built once,
// on first use. The loops add an index to the first enumerator of a group, so the eight texture
// matrices and the four entries of each light group must stay consecutive.
const std::map<std::string, std::string>& BuiltinUniformNames()
{
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        t["gl_ProjectionMatrix"] = "glstate_matrix_projection";
        t["gl_NormalMatrix"] = "_glesNormalMatrix";
        t["gl_ModelViewProjectionMatrix"] = "glstate_matrix_mvp";
        t["gl_ModelViewMatrixTranspose"] = "glstate_matrix_transpose_modelview0";
        t["gl_ModelViewMatrixInverseTranspose"] = "glstate_matrix_invtrans_modelview0";
        t["gl_ModelViewMatrix"] = "glstate_matrix_modelview0";
        for (int i = 0; i < 8; ++i)
            t["gl_TextureMatrix" + std::to_string(i)] = GetBuiltinObjectMatrixParamName(kShaderInstanceMatTexture0 + i);
        for (int i = 0; i < 4; ++i)
        {
            const std::string base = "_glesLightSource[" + std::to_string(i) + "].";
            t[base + "diffuse"] = GetBuiltinVectorParamName(kShaderVecLight0Diffuse + i);
            t[base + "position"] = GetBuiltinVectorParamName(kShaderVecLight0Position + i);
            t[base + "spotDirection"] = GetBuiltinVectorParamName(kShaderVecLight0SpotDirection + i);
            t[base + "atten"] = GetBuiltinVectorParamName(kShaderVecLight0Atten + i);
        }
        t["_glesLightModel.ambient"] = "glstate_lightmodel_ambient";
        return t;
    }();
    return table;
}

// A name without an entry is returned unchanged and so is treated as an ordinary material
// property.
std::string MapUniformName(const std::string& name)
{
    const auto& t = BuiltinUniformNames();
    auto it = t.find(name);
    return it == t.end() ? name : it->second;
}

// Null while no device exists, which the callers have to handle; programs can be made and
// destroyed outside the device's lifetime.
GfxDeviceGLES20* CreatedDeviceGLES20() { return IsGfxDeviceCreated() ? static_cast<GfxDeviceGLES20*>(&GetGfxDevice()) : nullptr; }

// Going through the device keeps its record of the current program right. Plain glUseProgram is
// used only when there is no device, and so no record to upset.
void UseProgram(uint32_t program)
{
    if (GfxDeviceGLES20* d = CreatedDeviceGLES20())
        d->UseGLProgram(program);
    else
        glUseProgram(program);
}

enum ErrorKind
{
    kErrorVertex = 0,
    kErrorFragment = 1,
    kErrorProgram = 2
};

void PrintSourceInLines(const std::string& source) { PrintToConsoleInLines(source.c_str(), -1); }

// Prints the GL log, and for compile errors the source in front of it. An empty log prints nothing
// at all, so a failure can pass without a message; callers go by the status and not by this
// output. Logs longer than the buffer are cut.
void ReportGLError(int kind, GLuint object, const std::string* source)
{
    char log[4096] = {0};
    GLsizei length = 0;
    if (kind == kErrorVertex || kind == kErrorFragment)
        glGetShaderInfoLog(object, sizeof(log), &length, log);
    else if (kind == kErrorProgram)
        glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
    {
        ErrorString("Unknown error type");
        return;
    }
    if (length <= 0 || log[0] == 0)
        return;
    char buf[256];
    if (source)
    {
        std::snprintf(buf, sizeof(buf), "-------- failed compiling %s:\n", kind == kErrorVertex ? "vertex program" : "fragment shader");
        ErrorString(buf);
        PrintSourceInLines(*source);
    }
    std::string msg = "-------- GLSL error: ";
    msg += log;
    msg += "\n\n";
    ErrorString(msg);
}

bool CompileShader(GLuint shader, int kind, const std::string& source)
{
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
        ReportGLError(kind, shader, &source);
    return ok != 0;
}

// Finds "#ifdef <name>" and its matching "#endif"; answers the section between them and
// cuts the whole block (marker through "#endif" and one character after it) from `text`.
std::string CutSection(std::string& text, const char* name)
{
    const std::string marker = std::string("#ifdef ") + name;
    const size_t begin = text.find(marker);
    if (begin == std::string::npos)
        return std::string();
    const size_t contentStart = begin + marker.size();
    size_t pos = contentStart;
    int depth = 1;
    for (;;)
    {
        const size_t nextEndif = text.find("#endif", pos);
        const size_t nextIf = text.find("#if", pos);
        if (nextEndif == std::string::npos)
            return std::string();
        if (nextIf != std::string::npos && nextIf < nextEndif)
        {
            ++depth;
            pos = nextIf + 3;
            continue;
        }
        --depth;
        if (depth == 0)
        {
            std::string section = text.substr(contentStart, nextEndif - contentStart);
            size_t cutEnd = nextEndif + 6 + 1;
            if (cutEnd > text.size())
                cutEnd = text.size();
            text.erase(begin, cutEnd - begin);
            return section;
        }
        pos = nextEndif + 6;
    }
}

// OpenGL ES 2.0 gives floats in fragment shaders no default precision, so one is added. It goes
// after the leading blank and '#' lines because a #version directive must stay first. The scan
// stops at the first other character, comments included.
std::string InsertPrecision(const std::string& source)
{
    size_t p = 0;
    for (;;)
    {
        while (p < source.size() && (source[p] == ' ' || source[p] == '\t' || source[p] == '\n' || source[p] == '\r'))
            ++p;
        if (p < source.size() && source[p] == '#')
        {
            while (p < source.size() && source[p] != '\n' && source[p] != '\r')
                ++p;
            continue;
        }
        break;
    }
    const char* precision = gGraphicsCaps.highPrecisionFragmentDefault ? "precision highp float;\n" : "precision mediump float;\n";
    return source.substr(0, p) + precision + source.substr(p);
}
} // namespace

// Allocates one four-float slot per uniform location and releases what was held before. A count of
// zero or less leaves the cache empty, and values are then sent uncached.
void UniformValueCache::Create(int entryCount)
{
    Destroy();
    if (entryCount <= 0)
        return;
    values = static_cast<float(*)[4]>(QUARN_MALLOC_ALIGNED(kMemShader, sizeof(float) * 4 * size_t(entryCount), 16));
    // All bits set is a NaN pattern that ordinary values do not match, so the first write to each
    // location always reaches GL, zeros included.
    std::memset(values, 0xFF, sizeof(float) * 4 * size_t(entryCount));
    count = entryCount;
}

void UniformValueCache::Destroy()
{
    if (values)
        QUARN_FREE(kMemShader, values);
    values = nullptr;
    count = 0;
}

namespace
{
// Sends N components unless the cache shows that the location already holds them. GL keeps
// uniforms per program, so the cache passed in must belong to the current program. Location -1 is
// ignored, and a null cache or a location past its end means the value is sent each time.
template <int N>
void SetUniformN(UniformValueCache* cache, bool isInt, int location, const float* v)
{
    if (location < 0)
        return;
    if (cache && location < cache->count)
    {
        // The comparison is by bytes: 0.0 and -0.0 count as different, which costs one extra call
        // at worst. Only the first N floats of the slot are compared and stored.
        if (std::memcmp(cache->values[location], v, sizeof(float) * N) == 0)
            return;
        std::memcpy(cache->values[location], v, sizeof(float) * N);
    }
    if (isInt)
    {
        GLint iv[4];
        // Integer and boolean uniforms arrive as floats and are cut towards zero, so 2.7 is sent
        // as 2. The cache holds the float form.
        for (int i = 0; i < N; ++i)
            iv[i] = GLint(v[i]);
        switch (N)
        {
        case 1: glUniform1iv(location, 1, iv); break;
        case 2: glUniform2iv(location, 1, iv); break;
        case 3: glUniform3iv(location, 1, iv); break;
        default: glUniform4iv(location, 1, iv); break;
        }
        return;
    }
    switch (N)
    {
    case 1: glUniform1fv(location, 1, v); break;
    case 2: glUniform2fv(location, 1, v); break;
    case 3: glUniform3fv(location, 1, v); break;
    default: glUniform4fv(location, 1, v); break;
    }
}

void SetUniformByDim(UniformValueCache* cache, bool isInt, int location, const float* v, int dim)
{
    switch (dim)
    {
    case 1: SetUniformN<1>(cache, isInt, location, v); break;
    case 2: SetUniformN<2>(cache, isInt, location, v); break;
    case 3: SetUniformN<3>(cache, isInt, location, v); break;
    default: SetUniformN<4>(cache, isInt, location, v); break;
    }
}

// Takes the upper left 3x3 of a column-major 4x4, that is elements 0-2, 4-6 and 8-10. The
// repacking is needed because GL expects nine tightly packed floats.
void SendMatrix3From4(int location, const float* m)
{
    float m3[9];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m3[c * 3 + r] = m[c * 4 + r];
    glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}
} // namespace

void SetUniform1(UniformValueCache* cache, bool isInt, int location, const float* v) { SetUniformN<1>(cache, isInt, location, v); }
void SetUniform2(UniformValueCache* cache, bool isInt, int location, const float* v) { SetUniformN<2>(cache, isInt, location, v); }
void SetUniform3(UniformValueCache* cache, bool isInt, int location, const float* v) { SetUniformN<3>(cache, isInt, location, v); }
void SetUniform4(UniformValueCache* cache, bool isInt, int location, const float* v) { SetUniformN<4>(cache, isInt, location, v); }

// What remains after both cuts is shared text, which the constructor puts in front of each
// section. A missing section comes back empty. The second cut works on the text the first one has
// already shortened.
void SplitGLSLSource(const std::string& source, std::string& vertexSection, std::string& fragmentSection, std::string& common)
{
    common = source;
    vertexSection = CutSection(common, "VERTEX");
    fragmentSection = CutSection(common, "FRAGMENT");
}

// Returns 0 on failure, after reporting the log and deleting the shader. On success the caller
// owns the shader. No precision line is added here, so the source must bring its own.
uint32_t CompileGLSLShader(uint32_t kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    if (!CompileShader(shader, kind == GL_VERTEX_SHADER ? kErrorVertex : kErrorFragment, source))
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

namespace
{
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsIdentifier(const std::string& s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    return std::all_of(s.begin(), s.end(), IsIdentifierChar);
}

std::string WithoutSpaces(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// The body of `void main() { ... }` in a source without spaces ("" when there is none or
// when anything follows it).
std::string MainBody(const std::string& packed)
{
    const std::string head = "voidmain(){";
    const size_t at = packed.find(head);
    if (at == std::string::npos || packed.find(head, at + 1) != std::string::npos)
        return "";
    const size_t start = at + head.size();
    const size_t end = packed.rfind('}');
    if (end == std::string::npos || end < start || end + 1 != packed.size())
        return "";
    return packed.substr(start, end - start);
}
} // namespace

// Recognises one exact shape of shader by its text, so that the device may drop blending for
// opaque draws. For example "gl_FragColor = texture2D(_MainTex, uv) * col;" matches when the
// vertex program sets "col = _glesColor;". A shader that does the same in another form is simply
// not recognised; a false yes would draw wrong pixels, a false no only costs speed.
bool IsTextureTimesVertexColor(const std::string& vertexSource, const std::string& fragmentSource)
{
    // Preprocessor lines could rename anything below them.
    if (fragmentSource.find('#') != std::string::npos || vertexSource.find("#define") != std::string::npos)
        return false;
    const std::string body = MainBody(WithoutSpaces(fragmentSource));
    const std::string lead = "gl_FragColor=", sample = "texture2D(";
    // The only semicolon must be the last character, so the body is a single assignment with no
    // earlier statement that could alter its inputs.
    if (body.compare(0, lead.size(), lead) != 0 || body.empty() || body.back() != ';' || body.find(';') != body.size() - 1)
        return false;
    const std::string expr = body.substr(lead.size(), body.size() - lead.size() - 1);
    // texture2D(s,uv)*c or c*texture2D(s,uv), every name a plain identifier.
    std::string call, colour;
    const size_t star = expr.find('*');
    if (star == std::string::npos || expr.find('*', star + 1) != std::string::npos)
        return false;
    const std::string left = expr.substr(0, star), right = expr.substr(star + 1);
    if (left.compare(0, sample.size(), sample) == 0)
        call = left, colour = right;
    else if (right.compare(0, sample.size(), sample) == 0)
        call = right, colour = left;
    else
        return false;
    // Requiring a bare name rejects swizzles, constants and nested calls: "col.rgb" fails at the
    // dot and "vec4(1)" at the bracket.
    if (!IsIdentifier(colour) || call.back() != ')')
        return false;
    const std::string args = call.substr(sample.size(), call.size() - sample.size() - 1);
    const size_t comma = args.find(',');
    if (comma == std::string::npos || !IsIdentifier(args.substr(0, comma)) || !IsIdentifier(args.substr(comma + 1)))
        return false;
    // In the vertex program the colour varying is declared and set from the vertex colour once,
    // and used nowhere else.
    if (vertexSource.find("attribute vec4 _glesColor;") == std::string::npos)
        return false;
    auto skipSpaces = [&](size_t i) {
        while (i < vertexSource.size() && std::isspace(static_cast<unsigned char>(vertexSource[i])))
            ++i;
        return i;
    };
    int writes = 0;
    // Visits each occurrence of the colour's name in the vertex source and accepts only the
    // declaration and one assignment. A read such as "x = col;" fails because no "vec4" stands
    // before the name.
    for (size_t at = vertexSource.find(colour); at != std::string::npos; at = vertexSource.find(colour, at + colour.size()))
    {
        const size_t after = at + colour.size();
        // A hit inside a longer name is another variable: "col" also turns up in "color2" and is
        // passed over.
        if ((at > 0 && IsIdentifierChar(vertexSource[at - 1])) || (after < vertexSource.size() && IsIdentifierChar(vertexSource[after])))
            continue;
        size_t next = skipSpaces(after);
        if (next < vertexSource.size() && vertexSource[next] == ';')
        {
            // The declaration: "vec4" just before the name.
            size_t word = at;
            while (word > 0 && std::isspace(static_cast<unsigned char>(vertexSource[word - 1])))
                --word;
            if (word >= 4 && vertexSource.compare(word - 4, 4, "vec4") == 0)
                continue;
            return false;
        }
        // The counter rises only once an '=' is found, and a second assignment is refused since it
        // could replace the vertex colour.
        if (next >= vertexSource.size() || vertexSource[next] != '=' || ++writes > 1)
            return false;
        next = skipSpaces(next + 1);
        const std::string source = "_glesColor";
        if (vertexSource.compare(next, source.size(), source) != 0)
            return false;
        next = skipSpaces(next + source.size());
        if (next >= vertexSource.size() || vertexSource[next] != ';')
            return false;
    }
    // A varying that is declared but never written does not count as the vertex colour.
    return writes == 1;
}

namespace
{
// A linked program kept after its owner went away (see kLinkedProgramCacheCapacity). Fog
// variants are keyed by the sources of variant 0, from which they are patched.
struct LinkedProgram
{
    std::string vertexSource, fragmentSource;
    int variant = 0;
    GLuint program = 0, vertexShader = 0, fragmentShader = 0;
};

// A function-local static, so the list exists from its first use. Entries stand in the order they
// were added, which KeepLinkedProgram relies on to evict the oldest one.
std::vector<LinkedProgram>& LinkedPrograms()
{
    static std::vector<LinkedProgram> kept;
    return kept;
}

// Handles of 0 are skipped. Callers remove the entry themselves, as the struct holds plain GL
// names and deletes nothing on its own.
void DeleteLinkedProgram(const LinkedProgram& p)
{
    if (p.vertexShader)
        glDeleteShader(p.vertexShader);
    if (p.fragmentShader)
        glDeleteShader(p.fragmentShader);
    if (p.program)
        glDeleteProgram(p.program);
}

// Keeps a program whose owner goes away; false when the store already holds one of the key
// (the caller deletes its own then).
std::vector<LinkedProgram>::iterator FindLinkedProgram(int variant, const std::string& vertexSource, const std::string& fragmentSource)
{
    std::vector<LinkedProgram>& kept = LinkedPrograms();
    // The full texts are compared, not a hash, so a hit really is the same shader. The variant
    // number is checked first and settles many mismatches cheaply.
    return std::find_if(kept.begin(), kept.end(), [&](const LinkedProgram& k) {
        return k.variant == variant && k.vertexSource == vertexSource && k.fragmentSource == fragmentSource;
    });
}

bool KeepLinkedProgram(LinkedProgram p)
{
    std::vector<LinkedProgram>& kept = LinkedPrograms();
    if (FindLinkedProgram(p.variant, p.vertexSource, p.fragmentSource) != kept.end())
        return false;
    // When the store is full the front entry, the one kept longest, is deleted in GL before it is
    // erased; erasing alone would leak its program and shaders.
    if (kept.size() >= kLinkedProgramCacheCapacity)
    {
        DeleteLinkedProgram(kept.front());
        kept.erase(kept.begin());
    }
    kept.push_back(std::move(p));
    return true;
}
} // namespace

size_t LinkedProgramCacheCount() { return LinkedPrograms().size(); }

// The GL objects are deleted before the list is cleared, while their names are still known. This
// needs the context that created them to be current.
void FlushLinkedProgramCache()
{
    for (const LinkedProgram& p : LinkedPrograms())
        DeleteLinkedProgram(p);
    LinkedPrograms().clear();
}

// Moves a stored program into this object. The entry is erased so that the GL names have a single
// owner and cannot be deleted twice. Uniform values from the former owner may remain in the
// program, which is why a freshly filled cache has to follow.
bool GlslGpuProgramGLES20::TakeLinkedProgram(int variant, const std::string& keyVertex, const std::string& keyFragment)
{
    std::vector<LinkedProgram>& kept = LinkedPrograms();
    const auto it = FindLinkedProgram(variant, keyVertex, keyFragment);
    if (it == kept.end())
        return false;
    m_Programs[variant] = it->program;
    m_VertexShaders[variant] = it->vertexShader;
    m_FragmentShaders[variant] = it->fragmentShader;
    m_Linked[variant] = true;
    kept.erase(it);
    return true;
}

// Builds variant 0 and fills the outputs with its bindings and parameters. An empty source,
// missing GLSL support or a failed build returns before the sources are stored, and
// BuildFogVariant then declines because the stored source is empty.
GlslGpuProgramGLES20::GlslGpuProgramGLES20(const std::string& source, CreateGpuProgramOutput& output)
{
    m_ProgramType = kShaderProgramGLSLES20;
    output.perFogModeParamsEnabled = true;
    if (source.empty())
        return;
    if (!gGraphicsCaps.hasGLSL)
    {
        m_NotSupported = true;
        return;
    }
    std::string vertexSection, fragmentSection, common;
    SplitGLSLSource(source, vertexSection, fragmentSection, common);
    const std::string vertexSource = common + vertexSection;
    const std::string fragmentSource = common + fragmentSection;
    if (!CompileAndLink(0, vertexSource, fragmentSource, &output.CreateChannelBindings()))
    {
        m_NotSupported = true;
        return;
    }
    // Both texts are stored as they were before the precision line is added. They serve as the key
    // in the program store and as the input for fog patching, so they must stay unchanged.
    m_VertexSource = vertexSource;
    m_SourceCode = fragmentSource;
    GpuProgramParameters& params = output.CreateParams();
    DiscoverUniforms(0, params, output.usedPropertyNames);
    // The check needs the discovered list, so it comes after linking. A program marked this way is
    // also not handed to the store when it is destroyed.
    if (int(params.GetTextureParams().size()) > gGraphicsCaps.maxTexUnits)
        m_NotSupported = true;
    SetupUniformCache(0, params);
    const auto& textures = params.GetTextureParams();
    // Text alone is not enough: the one texture must be 2D and on unit 0, because
    // DrawReplacesUnderBlend inspects exactly that unit.
    m_TextureTimesVertexColor = textures.size() == 1 && textures[0].index == 0 && textures[0].dim == kTexDim2D &&
                                ::IsTextureTimesVertexColor(vertexSource, fragmentSource);
}

// Each variant is either handed to the store or deleted. Only variants that linked, in a supported
// program and with a device present, are offered.
GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    GfxDeviceGLES20* device = CreatedDeviceGLES20();
    for (int i = 0; i < kFogModeCount; ++i)
    {
        // The device is moved off the program first, so its record of the current program does not
        // keep a name that may be deleted and handed out again.
        if (m_Programs[i] && device && device->GetCurrentGLProgram() == m_Programs[i])
            device->UseGLProgram(0);
        // Without a device there is no context that would outlive this program.
        if (m_Linked[i] && device && !m_NotSupported)
        {
            LinkedProgram p;
            p.vertexSource = m_VertexSource;
            p.fragmentSource = m_SourceCode;
            p.variant = i;
            p.program = m_Programs[i];
            p.vertexShader = m_VertexShaders[i];
            p.fragmentShader = m_FragmentShaders[i];
            // Once the store accepts the names they belong to it, and the deletes below must not
            // run. If it refuses, this object still owns them and goes on to delete them.
            if (KeepLinkedProgram(std::move(p)))
                continue;
        }
        if (m_VertexShaders[i])
            glDeleteShader(m_VertexShaders[i]);
        if (m_FragmentShaders[i])
            glDeleteShader(m_FragmentShaders[i]);
        if (m_Programs[i])
        {
            if (device && device->GetCurrentGLProgram() == m_Programs[i])
                device->UseGLProgram(0);
            glDeleteProgram(m_Programs[i]);
        }
    }
}

// Builds one variant, or takes it from the store. On failure the GL objects stay in the members,
// and the caller or the destructor has to delete them. The channel bindings are written for
// variant 0 only.
bool GlslGpuProgramGLES20::CompileAndLink(int variant, const std::string& vertexSource, const std::string& fragmentSource,
                                          ShaderChannelBindings* bindings)
{
    // Variant 0's texts are its key; a fog variant is keyed by the texts it was patched from.
    const bool reused = variant == 0 ? TakeLinkedProgram(0, vertexSource, fragmentSource)
                                     : TakeLinkedProgram(variant, m_VertexSource, m_SourceCode);
    if (reused && variant != 0)
        return true;
    GLuint program = reused ? m_Programs[0] : glCreateProgram();
    m_Programs[variant] = program;
    // Attribute locations take effect at the next link, so they have to be bound before
    // glLinkProgram. A reused program is already linked with them, but the walk still runs because
    // the channel bindings belong to the new owner and must be filled again.
    if (variant == 0)
    {
        for (const AttributeRow& row : kAttributes)
        {
            if (vertexSource.find(row.name) == std::string::npos)
                continue;
            if (unsigned(row.location) >= unsigned(gGraphicsCaps.maxVertexAttribs))
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                break;
            }
            if (!reused)
                glBindAttribLocation(program, GLuint(row.location), row.name);
            const int channel = ParseShaderChannelName(row.channelName);
            if (channel != kShaderChannelNone && bindings)
                bindings->Bind(channel, row.target);
        }
        // Tangents have no attribute row of their own. Two or more mentions, say a declaration and
        // a use, are taken as real use, and the tangent then gets the first texture coordinate
        // target from 2 to 6 that is not yet bound. If all five are taken, no tangent is bound.
        size_t tangents = 0;
        for (size_t p = vertexSource.find("TANGENT"); p != std::string::npos; p = vertexSource.find("TANGENT", p + 7))
            ++tangents;
        if (tangents >= 2 && bindings)
            for (int target = kVertexCompTexCoord2; target <= kVertexCompTexCoord6; ++target)
                if (!(bindings->targetMask & (1u << target)))
                {
                    bindings->Bind(kShaderChannelTangent, target);
                    if (!reused)
                        glBindAttribLocation(program, GLuint(target - 2), "_glesTANGENT");
                    break;
                }
        if (reused)
            return true;
    }
    else
    {
        // A fog variant takes the attribute locations of variant 0, so the vertex setup made for
        // one fits the other. Variant 0 must therefore be linked already. A location of -1 belongs
        // to a built-in attribute and cannot be bound.
        GLint count = 0;
        glGetProgramiv(m_Programs[0], GL_ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char name[256];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(m_Programs[0], GLuint(i), sizeof(name), &len, &size, &type, name);
            const GLint loc = glGetAttribLocation(m_Programs[0], name);
            if (loc != -1)
                glBindAttribLocation(program, GLuint(loc), name);
        }
    }
    GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    m_VertexShaders[variant] = vs;
    bool ok = CompileShader(vs, kErrorVertex, vertexSource);
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    m_FragmentShaders[variant] = fs;
    // The compile call stands before "&& ok" so that the fragment stage is compiled, and its
    // errors reported, even when the vertex stage has failed.
    ok = CompileShader(fs, kErrorFragment, InsertPrecision(fragmentSource)) && ok;
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    NoteShaderProgramLinked();
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        ReportGLError(kErrorProgram, program, nullptr);
        ok = false;
    }
    // Recorded only as true when both stages compiled and the link succeeded; the destructor uses
    // it to decide what may go to the store.
    m_Linked[variant] = ok;
    return ok;
}

// Lists the active uniforms of a linked variant into the parameter set under their engine names.
// The program is made current first because the sampler assignments below act on the current
// program.
void GlslGpuProgramGLES20::DiscoverUniforms(int variant, GpuProgramParameters& params, UsedPropertyNames* used)
{
    const GLuint program = m_Programs[variant];
    UseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int textureUnits = 0;
    for (GLint i = 0; i < count; ++i)
    {
        char rawName[1024];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(rawName), &len, &size, &type, rawName);
        std::string glName(rawName, size_t(len));
        // The two fog uniforms are not material parameters; BuildFogVariant looks up their
        // locations and ApplyValues sends them. GL's own "gl_" uniforms are left out as well.
        if (glName == "_quarn_FogParams" || glName == "_quarn_FogColor" || glName.compare(0, 3, "gl_") == 0)
            continue;
        std::string name = MapUniformName(glName);
        const GLint location = glGetUniformLocation(program, glName.c_str());
        bool endsWithBracket = false;
        const bool isArray = IsArrayUniformName(glName.c_str(), int(glName.size()), size, &endsWithBracket);
        std::string baseName = glName;
        if (isArray)
        {
            // Larger arrays are reported and then cut, so elements from index 99 on get no
            // parameter.
            if (size >= 100)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (endsWithBracket)
            {
                // The last three characters, the "[0]" that GL adds, are removed. "_Kernel[0]"
                // becomes the base "_Kernel", and a single element is registered as "_Kernel0".
                baseName = glName.substr(0, glName.size() - 3);
                name = baseName + "0";
            }
        }
        auto addOne = [&](const std::string& paramName, GLint loc) {
            switch (type)
            {
            case GL_FLOAT: params.AddVectorParam(paramName.c_str(), loc, kShaderParamFloat, 1, used); break;
            case GL_FLOAT_VEC2: params.AddVectorParam(paramName.c_str(), loc, kShaderParamFloat, 2, used); break;
            case GL_FLOAT_VEC3: params.AddVectorParam(paramName.c_str(), loc, kShaderParamFloat, 3, used); break;
            case GL_FLOAT_VEC4: params.AddVectorParam(paramName.c_str(), loc, kShaderParamFloat, 4, used); break;
            case GL_INT: params.AddVectorParam(paramName.c_str(), loc, kShaderParamInt, 1, used); break;
            case GL_INT_VEC2: params.AddVectorParam(paramName.c_str(), loc, kShaderParamInt, 2, used); break;
            case GL_INT_VEC3: params.AddVectorParam(paramName.c_str(), loc, kShaderParamInt, 3, used); break;
            case GL_INT_VEC4: params.AddVectorParam(paramName.c_str(), loc, kShaderParamInt, 4, used); break;
            case GL_BOOL: params.AddVectorParam(paramName.c_str(), loc, kShaderParamBool, 1, used); break;
            case GL_BOOL_VEC2: params.AddVectorParam(paramName.c_str(), loc, kShaderParamBool, 2, used); break;
            case GL_BOOL_VEC3: params.AddVectorParam(paramName.c_str(), loc, kShaderParamBool, 3, used); break;
            case GL_BOOL_VEC4: params.AddVectorParam(paramName.c_str(), loc, kShaderParamBool, 4, used); break;
            case GL_FLOAT_MAT3: params.AddMatrixParam(paramName.c_str(), loc, 3, 3, used); break;
            case GL_FLOAT_MAT4: params.AddMatrixParam(paramName.c_str(), loc, 4, 4, used); break;
            case GL_SAMPLER_2D:
            case 0x8B62: // GL_SAMPLER_2D_SHADOW_EXT
                // Units are given out in the order GL lists the samplers: the first gets 0, the
                // next 1. The same number goes into the parameter, so the texture is later bound
                // where the sampler reads.
                glUniform1i(loc, textureUnits);
                params.AddTextureParam(paramName.c_str(), textureUnits++, -1, kTexDim2D, used);
                break;
            case GL_SAMPLER_CUBE:
                glUniform1i(loc, textureUnits);
                params.AddTextureParam(paramName.c_str(), textureUnits++, -1, kTexDimCUBE, used);
                break;
            default: break;
            }
        };
        // Each element becomes a parameter of its own: "_Kernel" with size 3 gives "_Kernel0",
        // "_Kernel1" and "_Kernel2". Their locations are asked for one by one, since OpenGL ES 2.0
        // does not promise that they are consecutive.
        if (isArray && size >= 2)
        {
            for (int e = 0; e < size; ++e)
            {
                const std::string elementName = baseName + "[" + std::to_string(e) + "]";
                addOne(baseName + std::to_string(e), glGetUniformLocation(program, elementName.c_str()));
            }
        }
        else
            addOne(name, location);
    }
}

// Sizes the cache to the highest location sent through it: locations 0, 3 and 7 need 8 slots.
// Matrices and arrays bypass the cache and are not counted. For a fog variant the two fog
// locations must already be set. With no such uniform the size is 0 and nothing is allocated.
void GlslGpuProgramGLES20::SetupUniformCache(int variant, const GpuProgramParameters& constParams)
{
    GpuProgramParameters& params = const_cast<GpuProgramParameters&>(constParams);
    int maxLocation = -1;
    for (const auto& p : params.GetValueParams())
        if (p.rowCount == 1 && p.arraySize == 1)
            maxLocation = std::max(maxLocation, p.index);
    maxLocation = std::max(maxLocation, params.GetBuiltinParams().scale.location);
    maxLocation = std::max(maxLocation, m_FogColorLocation[variant]);
    maxLocation = std::max(maxLocation, m_FogParamsLocation[variant]);
    m_UniformCache[variant].Create(maxLocation + 1);
}

// Returns the requested mode if that variant exists or could be built, and 0 otherwise, which
// makes the caller use the program without fog. A failure is remembered per mode, so the costly
// patch and compile are not tried again.
int GlslGpuProgramGLES20::BuildFogVariant(int fogMode, GpuProgramParameters& params, ShaderChannelBindings* bindings)
{
    if (fogMode <= 0 || fogMode >= kFogModeCount || m_FogFailed[fogMode] || m_SourceCode.empty())
        return 0;
    if (m_Programs[fogMode])
        return fogMode;
    std::string vs = m_VertexSource, fs = m_SourceCode;
    // Works on copies, as the stored sources are the key for each variant and the base for the
    // other modes.
    if (!PatchGLSLFog(vs, fs, fogMode, CanPatchFogVaryings(vs, gGraphicsCaps.maxVaryings)))
    {
        m_FogFailed[fogMode] = true;
        return 0;
    }
    if (!CompileAndLink(fogMode, vs, fs, bindings))
    {
        glDeleteShader(m_VertexShaders[fogMode]);
        glDeleteShader(m_FragmentShaders[fogMode]);
        glDeleteProgram(m_Programs[fogMode]);
        // The names are set to 0 so that the destructor does not delete them again and ApplyValues
        // sees that the mode has no program.
        m_VertexShaders[fogMode] = m_FragmentShaders[fogMode] = m_Programs[fogMode] = 0;
        m_FogFailed[fogMode] = true;
        return 0;
    }
    // No used-name list is passed, unlike for variant 0. The fog locations follow before the cache
    // is sized, because SetupUniformCache includes them.
    DiscoverUniforms(fogMode, params, nullptr);
    m_FogParamsLocation[fogMode] = glGetUniformLocation(m_Programs[fogMode], "_quarn_FogParams");
    m_FogColorLocation[fogMode] = glGetUniformLocation(m_Programs[fogMode], "_quarn_FogColor");
    SetupUniformCache(fogMode, params);
    return fogMode;
}

// Makes the right variant current and sends its values. The buffer has no names or offsets: it
// must hold exactly the value parameters and then the textures, in list order. One vector, one 4x4
// matrix and a texture put the texture record at byte 16 + 4 + 64 = 84. The returned variant tells
// the caller which uniform cache applies.
int GlslGpuProgramGLES20::ApplyValues(GpuProgramParameters& params, const uint8_t* buffer)
{
    if (!m_Programs[0])
        return 0;
    GfxDeviceGLES20* device = CreatedDeviceGLES20();
    int fogMode = device ? device->GetFogParams().mode : 0;
    // If the fog mode is out of range or was never built, variant 0 is used and the draw goes
    // ahead without fog.
    if (fogMode < 0 || fogMode >= kFogModeCount || !m_Programs[fogMode])
        fogMode = 0;
    UseProgram(m_Programs[fogMode]);
    UniformValueCache* cache = &m_UniformCache[fogMode];
    for (const auto& p : params.GetValueParams())
    {
        if (p.rowCount != 1)
        {
            int32_t count = 0;
            std::memcpy(&count, buffer, 4);
            const float* m = reinterpret_cast<const float*>(buffer + 4);
            // Starts from identity so that a record with fewer than 16 floats still gives a
            // complete matrix. At most 16 are copied, while the read position advances by the
            // stored count.
            float full[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            std::memcpy(full, m, sizeof(float) * size_t(std::min(count, 16)));
            if (p.rowCount == 3 && p.colCount == 3)
                SendMatrix3From4(p.index, full);
            else
                glUniformMatrix4fv(p.index, 1, GL_FALSE, full);
            buffer += 4 + size_t(count) * 4;
        }
        else if (p.arraySize == 1)
        {
            // Each single vector takes 16 bytes however many components it has; a float2 uses the
            // first two and the other eight bytes are skipped. The copy also avoids reading floats
            // at an unaligned address.
            float v[4];
            std::memcpy(v, buffer, 16);
            SetUniformByDim(cache, p.type != kShaderParamFloat, p.index, v, p.colCount);
            buffer += 16;
        }
        else
        {
            int32_t count = 0;
            std::memcpy(&count, buffer, 4);
            glUniformMatrix4fv(p.index, 1, GL_FALSE, reinterpret_cast<const float*>(buffer + 4));
            buffer += 4 + size_t(count) * 4;
        }
    }
    for (const auto& t : params.GetTextureParams())
    {
        Chromaton::TexEnvData data;
        std::memcpy(&data, buffer, sizeof(data));
        if (device)
            device->ApplyTextureStage(t.index, t.index, data);
        // The position advances even without a device, to stay in step with the layout.
        buffer += sizeof(data);
    }
    if (fogMode > 0 && device)
    {
        const GfxFogParams& fog = device->GetFogParams();
        // These are the same terms as in GfxDeviceGLES20::UpdateFogBuiltins, which serves the
        // fixed-function path; a change in one has to be made in the other, or the two kinds of
        // draws would fog differently. The last two terms stay zero unless the mode is linear with
        // a usable range.
        float params4[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0, 0};
        if (fogMode == kFogLinear)
        {
            const float diff = fog.end - fog.start;
            if (std::fabs(diff) > 1e-4f)
            {
                params4[2] = -1.0f / diff;
                params4[3] = fog.end / diff;
            }
        }
        // Sent through the cache, so fog that has not changed since the variant's last draw costs
        // no GL call.
        if (m_FogColorLocation[fogMode] != -1)
            SetUniform4(cache, false, m_FogColorLocation[fogMode], fog.color.GetPtr());
        if (m_FogParamsLocation[fogMode] != -1)
            SetUniform4(cache, false, m_FogParamsLocation[fogMode], params4);
    }
    return fogMode;
}

// Links two stage shaders that it does not own. If the link fails, the program is deleted and
// m_Program is left unset, so ApplyValues returns early while the object can still sit in the
// device's map.
FixedFunctionProgram::FixedFunctionProgram(uint32_t vertexShader, uint32_t fragmentShader)
    : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    if (!gGraphicsCaps.hasGLSL)
        return;
    GLuint program = glCreateProgram();
    for (const AttributeRow& row : kAttributes)
        if (unsigned(row.location) < unsigned(gGraphicsCaps.maxVertexAttribs))
            glBindAttribLocation(program, GLuint(row.location), row.name);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    NoteShaderProgramLinked();
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        ReportGLError(kErrorProgram, program, nullptr);
        glDeleteProgram(program);
        return;
    }
    m_Program = program;
    // Must be current before the samplers are set. Uniforms stay with the program, so fixing
    // "u_sampler0" to unit 0, "u_sampler1" to unit 1 and so on is needed only once.
    UseProgram(program);
    for (int d = 0; d < 8; ++d)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "u_sampler%d", d);
        const GLint loc = glGetUniformLocation(program, name);
        if (loc != -1)
            glUniform1i(loc, d);
    }
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char rawName[1024];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(rawName), &len, &size, &type, rawName);
        const std::string glName(rawName, size_t(len));
        // Registering under the engine's built-in name is what lets ApplyValues recognise the
        // parameter and fetch its value by index.
        const std::string name = MapUniformName(glName);
        const GLint loc = glGetUniformLocation(program, glName.c_str());
        switch (type)
        {
        case GL_FLOAT: m_Params.AddVectorParam(name.c_str(), loc, kShaderParamFloat, 1, nullptr); break;
        case GL_FLOAT_VEC2: m_Params.AddVectorParam(name.c_str(), loc, kShaderParamFloat, 2, nullptr); break;
        case GL_FLOAT_VEC3: m_Params.AddVectorParam(name.c_str(), loc, kShaderParamFloat, 3, nullptr); break;
        case GL_FLOAT_VEC4: m_Params.AddVectorParam(name.c_str(), loc, kShaderParamFloat, 4, nullptr); break;
        case GL_FLOAT_MAT3: m_Params.AddMatrixParam(name.c_str(), loc, 3, 3, nullptr); break;
        case GL_FLOAT_MAT4: m_Params.AddMatrixParam(name.c_str(), loc, 4, 4, nullptr); break;
        // Samplers land here and are skipped, as they were given their units above.
        default: break;
        }
    }
    int maxLocation = -1;
    for (const auto& p : m_Params.GetValueParams())
        if (p.rowCount == 1 && p.arraySize == 1)
            maxLocation = std::max(maxLocation, p.index);
    maxLocation = std::max(maxLocation, m_Params.GetBuiltinParams().scale.location);
    m_UniformCache.Create(maxLocation + 1);
}

FixedFunctionProgram::~FixedFunctionProgram()
{
    if (m_Program)
    {
        GfxDeviceGLES20* device = CreatedDeviceGLES20();
        // The device is moved to program 0 first, so that a later program given the same GL name
        // is not taken for the current one. The stage shaders stay alive for other programs.
        if (device && device->GetCurrentGLProgram() == m_Program)
            device->UseGLProgram(0);
        glDeleteProgram(m_Program);
    }
}

// Sends the built-in values that this program uses. A failed link makes it a no-op. The program is
// left current for ApplyBuiltinMatrices, which the device calls next.
void FixedFunctionProgram::ApplyValues(const BuiltinShaderParamValues& values)
{
    if (!m_Program)
        return;
    UseProgram(m_Program);
    for (const auto& p : m_Params.GetValueParams())
    {
        Chromaton::FastPropertyName n;
        n.index = p.name;
        const int index = n.BuiltinIndex();
        if (p.rowCount == 1 && p.arraySize == 1)
        {
            // Parameters that are not built-in are passed over, as nothing here supplies a value
            // for them. Vectors go through the cache; matrices are sent on each call.
            if (n.IsBuiltinVector())
                SetUniformByDim(&m_UniformCache, false, p.index, values.GetVectorParam(index), p.colCount);
        }
        else if (n.IsBuiltinMatrix())
        {
            if (p.rowCount == 3)
                SendMatrix3From4(p.index, values.GetMatrixParam(index));
            else
                glUniformMatrix4fv(p.index, 1, GL_FALSE, values.GetMatrixParam(index));
        }
    }
}
