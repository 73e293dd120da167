// GLSL programs of the OpenGL ES 2.0 device: shader-pass programs built from "!!GLES"
// texts (with fog variants made by patching their sources), and programs linked from the
// fixed-function generator's shaders.
#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <string>

// The uniform values last sent, per location, so that unchanged values are not sent again.
struct UniformValueCache
{
    float (*values)[4] = nullptr;
    int count = 0;

    void Create(int entryCount);
    void Destroy();
    ~UniformValueCache() { Destroy(); }
};

void SetUniform1(UniformValueCache* cache, bool isInt, int location, const float* v);
void SetUniform2(UniformValueCache* cache, bool isInt, int location, const float* v);
void SetUniform3(UniformValueCache* cache, bool isInt, int location, const float* v);
void SetUniform4(UniformValueCache* cache, bool isInt, int location, const float* v);

// Splits a combined source into the vertex and fragment sections (between "#ifdef VERTEX"
// or "#ifdef FRAGMENT" and the matching "#endif") and the common part outside both.
void SplitGLSLSource(const std::string& source, std::string& vertexSection, std::string& fragmentSection, std::string& common);

// Whether a program's fragment colour is exactly its one 2D texture sampled at a varying, times
// the vertex colour passed through unchanged (`gl_FragColor = texture2D(s, uv) * c;` with
// `c = _glesColor;` its only write): then its alpha is the texel's alpha times the vertex's.
bool IsTextureTimesVertexColor(const std::string& vertexSource, const std::string& fragmentSource);

// Linked programs outlive the shader that made them: a scene change unloads its shaders and the
// next scene (or the same scene again) loads the same texts, so a program whose owner goes away
// is kept, with its shaders, under the two sources it was built from and its fog variant, and a
// new program of the same texts takes it instead of compiling and linking again (each compile
// brings the driver's code generator back into memory). At most kLinkedProgramCacheCapacity
// are kept, the oldest deleted first; the device deletes them all before its context goes.
// A program taken from the store has every uniform sent again before its first draw (its
// value caches start unknown), and its samplers are bound to their units again.
constexpr size_t kLinkedProgramCacheCapacity = 64;
size_t LinkedProgramCacheCount();
void FlushLinkedProgramCache();

class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    GlslGpuProgramGLES20(const std::string& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES20() override;

    void ApplyGpuProgram(const uint8_t*) override {}
    int BuildFogVariant(int fogMode, GpuProgramParameters& params, ShaderChannelBindings* bindings);
    int ApplyValues(GpuProgramParameters& params, const uint8_t* buffer);
    UniformValueCache& GetUniformCache(int fogMode) { return m_UniformCache[fogMode]; }
    const std::string& GetVertexSource() const { return m_VertexSource; }
    bool HasVariant(int fogMode) const { return m_Programs[fogMode] != 0; }
    // Whether the colour drawn is the texture on unit 0 times the vertex colour (above).
    bool IsTextureTimesVertexColor() const { return m_TextureTimesVertexColor; }

private:
    bool CompileAndLink(int variant, const std::string& vertexSource, const std::string& fragmentSource, ShaderChannelBindings* bindings);
    bool TakeLinkedProgram(int variant, const std::string& keyVertex, const std::string& keyFragment);
    void DiscoverUniforms(int variant, GpuProgramParameters& params, UsedPropertyNames* used);
    void SetupUniformCache(int variant, const GpuProgramParameters& params);

    UniformValueCache m_UniformCache[kFogModeCount];
    std::string m_VertexSource;
    uint32_t m_VertexShaders[kFogModeCount] = {0, 0, 0, 0};
    uint32_t m_FragmentShaders[kFogModeCount] = {0, 0, 0, 0};
    int m_FogColorLocation[kFogModeCount] = {-1, -1, -1, -1};
    int m_FogParamsLocation[kFogModeCount] = {-1, -1, -1, -1};
    bool m_FogFailed[kFogModeCount] = {false, false, false, false};
    // Variants that linked and may be kept for a later program of the same texts.
    bool m_Linked[kFogModeCount] = {false, false, false, false};
    bool m_TextureTimesVertexColor = false;
};

class FixedFunctionProgram
{
public:
    FixedFunctionProgram(uint32_t vertexShader, uint32_t fragmentShader);
    ~FixedFunctionProgram();
    FixedFunctionProgram(const FixedFunctionProgram&) = delete;
    FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

    void ApplyValues(const BuiltinShaderParamValues& values);
    uint32_t GetGLProgram() const { return m_Program; }
    const GpuProgramParameters& GetParams() const { return m_Params; }

private:
    UniformValueCache m_UniformCache;
    uint32_t m_Program = 0;
    [[maybe_unused]] uint32_t m_VertexShader = 0;
    [[maybe_unused]] uint32_t m_FragmentShader = 0;
    GpuProgramParameters m_Params;
};

// Compiles one shader of the kind (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); 0 on failure,
// with the errors logged.
uint32_t CompileGLSLShader(uint32_t kind, const std::string& source);
