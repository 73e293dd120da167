// Draw preparation of the OpenGL ES 2.0 device: texture units, combiners, programs and the
// per-draw built-in values.
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/GLES20/MatrixOps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
GLenum TargetOf(int dimension) { return dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
} // namespace

// A map entry that holds 0 counts as missing, so a new GL name is generated and written over it.
// From then on the same ID yields the same name until DeleteTexture erases the entry.
uint32_t GfxDeviceGLES20::GetOrCreateGLTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    auto it = map.find(texture);
    if (it != map.end() && it->second != 0)
        return it->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    map[texture] = name;
    return name;
}

// Binds a texture to a unit and keeps the shadow record in m_State in step with GL. A unit outside
// 0..7, or an ID without a GL name, leaves both GL and the record untouched, so the unit goes on
// showing what it had.
void GfxDeviceGLES20::SetTexture(int, int unit, int, TextureID texture, int dimension, float)
{
    if (unit < 0 || unit >= 8)
        return;
    const uint32_t name = uint32_t(LookupTextureName(texture));
    if (!name)
        return;
    TextureUnitStateGLES20& u = m_State.textures[unit];
    // The record is believed only for units below textureCount. A unit past the count may still
    // hold an old texID, so it is bound again even when the names match.
    if (unit < m_State.textureCount && u.texID == int(name))
        return;
    // glBindTexture acts on the active unit, so the switch has to come before the bind. The cached
    // unit number saves the call when it is already right.
    if (m_State.activeTextureUnit != unit)
    {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        m_State.activeTextureUnit = unit;
    }
    glBindTexture(TargetOf(dimension), name);
    // The count only grows here: binding unit 3 while the count is 1 makes it 4.
    // SetTextureCombinersThreadable is the place that lowers it.
    if (m_State.textureCount < unit + 1)
        m_State.textureCount = unit + 1;
    u.texID = int(name);
    u.texture = texture;
    u.texDim = dimension;
    // A texGen of -1 marks a unit with no mode set; binding a texture turns that into mode 0 and
    // leaves a mode chosen earlier alone.
    if (u.texGen == -1)
        u.texGen = 0;
    // One bit per unit, so unit 2 owns the value 4. The masks are refreshed from the unit's own
    // flags so that the AnyTexGen queries need no loop over the units.
    const uint32_t bit = 1u << unit;
    m_State.positionTexGen = u.posForTexGen ? (m_State.positionTexGen | bit) : (m_State.positionTexGen & ~bit);
    m_State.normalTexGen = u.nrmForTexGen ? (m_State.normalTexGen | bit) : (m_State.normalTexGen & ~bit);
}

// Filter and wrap settings belong to the texture object, not to the unit, so the texture goes
// through unit 0 to receive them.
void GfxDeviceGLES20::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap)
{
    GetOrCreateGLTexture(texture);
    SetTexture(kShaderFragment, 0, 0, texture, dimension, kMipBiasNone);
    const GLenum target = TargetOf(dimension);
    // The requested level is capped by the hardware limit: 16 asked with a limit of 8 sets 8.
    if (gGraphicsCaps.hasAnisoFilter)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel)));
    const GLint wrapGL = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLint minFilter;
    // A minification filter that reads mipmaps makes a texture without a mip chain incomplete, and
    // GL then samples it as black. Such textures therefore get only GL_NEAREST or GL_LINEAR, and
    // trilinear was lowered to bilinear above.
    if (!hasMipMap)
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    else
        minFilter = filter == kTexFilterNearest ? GL_NEAREST_MIPMAP_NEAREST
                                                : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

// Opacity is kept as membership in a set, with absence meaning "not known to be opaque".
// DrawReplacesUnderBlend relies on it, so a texture whose alpha drops below 1 must be taken out
// again.
void GfxDeviceGLES20::SetTextureOpaque(TextureID texture, bool opaque)
{
    if (opaque)
        m_OpaqueTextures.insert(texture);
    else
        m_OpaqueTextures.erase(texture);
}

bool GfxDeviceGLES20::IsTextureOpaque(TextureID texture) const { return m_OpaqueTextures.count(texture) != 0; }

// Answers true only when the output alpha must be 1: an opaque texture times opaque vertex colours
// gives 1 * 1. Fog is ruled out, because the colour then no longer comes from that product alone.
// Whatever is not proven answers false, which merely leaves blending on.
bool GfxDeviceGLES20::DrawReplacesUnderBlend() const
{
    if (!m_CurrBlendState || !m_BoundProgram || !m_BoundProgram->IsTextureTimesVertexColor() || !m_State.vertexColorsOpaque ||
        m_Fog.mode > 0)
        return false;
    // Source-alpha "over" blends (straight or premultiplied): with source alpha 1 they give
    // the source colour and alpha 1, exactly what writing the source gives.
    const GfxBlendState& b = m_CurrBlendState->sourceState;
    auto sourceFactor = [](int f) { return f == kBlendOne || f == kBlendSrcAlpha; };
    if (b.blendOp != kBlendOpAdd || b.blendOpAlpha != kBlendOpAdd || !sourceFactor(b.srcBlend) || !sourceFactor(b.srcBlendAlpha) ||
        b.dstBlend != kBlendOneMinusSrcAlpha || b.dstBlendAlpha != kBlendOneMinusSrcAlpha)
        return false;
    // Unit 0 is what the program's one sampler reads.
    const TextureUnitStateGLES20& u = m_State.textures[0];
    return u.texID > 0 && u.texDim == kTexDim2D && IsTextureOpaque(u.texture);
}

// Stores the texture matrix and texgen mode of a unit and derives the flags and mask bits from
// them. Nothing is sent to GL here; BeforeDrawCall puts the flags in the shader key and
// ApplyBuiltinMatrices uploads the matrix.
void GfxDeviceGLES20::SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    TextureUnitStateGLES20& u = m_State.textures[unit];
    u.texGen = texGen;
    if (identity || !matrix)
        gles::SetIdentity(u.textureMatrix);
    else
        std::memcpy(u.textureMatrix, matrix, sizeof(u.textureMatrix));
    u.identityMatrix = identity;
    // Elements 3, 7, 11 and 15 form the bottom row of a column-major matrix. Anything but 0, 0, 0,
    // 1 there makes the resulting w differ from 1, so the coordinate needs a divide by w. Only 2D
    // textures are marked this way.
    u.isProjected = dimension == kTexDim2D && !identity &&
                    !(u.textureMatrix[3] == 0 && u.textureMatrix[7] == 0 && u.textureMatrix[11] == 0 && u.textureMatrix[15] == 1);
    u.posForTexGen = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    u.nrmForTexGen = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    const uint32_t bit = 1u << unit;
    m_State.positionTexGen = u.posForTexGen ? (m_State.positionTexGen | bit) : (m_State.positionTexGen & ~bit);
    m_State.normalTexGen = u.nrmForTexGen ? (m_State.normalTexGen | bit) : (m_State.normalTexGen & ~bit);
}

// Null tells the caller that the stages do not fit. Vertex, colour and normal occupy three
// attributes, so with 8 attributes a count of 4 passes (7 < 8) while 5 is refused. A handle that
// is returned is released through DeleteTextureCombiners.
TextureCombinersHandle* GfxDeviceGLES20::CreateTextureCombiners(int count, const FixedFunctionTextureStage* stages)
{
    if (count + 3 >= gGraphicsCaps.maxVertexAttribs)
        return nullptr;
    TextureCombinersHandle* h = new TextureCombinersHandle();
    h->count = count;
    h->stages.assign(stages, stages + count);
    return h;
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle*& handle)
{
    delete handle;
    handle = nullptr;
}

// Resolves the property names of each stage into plain records and colours, then hands both to
// SetTextureCombinersThreadable. The vectors live only for the length of that call.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle* handle, const Chromaton::PropertySheet* props)
{
    if (!handle)
        return;
    // Textures are resolved for no more stages than the hardware has units, while colours are
    // resolved for each stage of the handle. The minimum size of 1 keeps the arrays non-empty for
    // a handle without stages.
    const int n = std::min(handle->count, gGraphicsCaps.maxTexImageUnits);
    std::vector<Chromaton::TexEnvData> records(size_t(std::max(n, 1)));
    std::vector<float> colors(size_t(std::max(handle->count, 1)) * 4);
    for (int i = 0; i < n; ++i)
    {
        const FixedFunctionTextureStage& st = handle->stages[size_t(i)];
        int source = 0;
        const Chromaton::TexEnv* env = Chromaton::LookupTextureProperty(props, st.textureName, kTexDimAny, &source);
        env->PrepareData(i, st.matrixName, props, &records[size_t(i)]);
    }
    for (int i = 0; i < handle->count; ++i)
    {
        const FixedFunctionTextureStage& st = handle->stages[size_t(i)];
        const float* c = st.constantColor;
        // A name of -1 means the stage carries its colour itself; any other value is looked up in
        // the property sheet on every call.
        if (st.constantColorName != -1)
        {
            int source = 0;
            c = Chromaton::LookupVectorProperty(props, st.constantColorName, &source);
        }
        std::memcpy(&colors[size_t(i) * 4], c, sizeof(float) * 4);
    }
    SetTextureCombinersThreadable(handle, records.data(), reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle* handle, const Chromaton::TexEnvData* stages, const float (*colors)[4])
{
    const int n = std::min(handle->count, gGraphicsCaps.maxTexImageUnits);
    // Set before the loop because SetTexture can only raise the count. Without this a set of 2
    // stages after one of 4 would still draw with 4 units.
    m_State.textureCount = n;
    for (int i = 0; i < n; ++i)
    {
        const Chromaton::TexEnvData& d = stages[i];
        const int dim = d.flags & Chromaton::kTexEnvFlagDimensionMask;
        SetTexture(kShaderFragment, i, i, d.textureID, dim, d.mipBias);
        if (i < 8)
            SetTextureTransform(i, dim, (d.flags >> Chromaton::kTexEnvFlagTexGenShift) & 0xF, (d.flags & Chromaton::kTexEnvFlagIdentityMatrix) != 0,
                                d.matrix);
        TextureUnitStateGLES20& u = m_State.textures[i];
        std::memcpy(u.color, colors[i], sizeof(u.color));
        u.colorCombiner = int(handle->stages[size_t(i)].colorCombiner);
        u.alphaCombiner = int(handle->stages[size_t(i)].alphaCombiner);
    }
    // Units beyond the new count keep their old records, but their mask bits must go.
    // AnyTexGenPositionBased and AnyTexGenNormalBased test the whole mask and would otherwise
    // answer for units no longer in use.
    for (int i = n; i < gGraphicsCaps.maxTexImageUnits && i < 8; ++i)
    {
        m_State.positionTexGen &= ~(1u << i);
        m_State.normalTexGen &= ~(1u << i);
    }
    // With no bound program BeforeDrawCall takes the fixed-function path, so this is what makes
    // the combiners take effect over an earlier SetShaders.
    m_BoundProgram = nullptr;
    m_BoundParams = nullptr;
    if (m_State.activeTextureUnit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}

// An ID that is not in the map is ignored. The opaque mark is dropped with the texture, so a later
// texture under the same ID does not inherit it.
void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    auto it = map.find(texture);
    if (it == map.end())
        return;
    GLuint name = it->second;
    UnregisterExternalAllocation(reinterpret_cast<void*>(uintptr_t(uint32_t(texture))));
    glDeleteTextures(1, &name);
    m_OpaqueTextures.erase(texture);
    // GL may hand out a deleted name again. A unit that still recorded the name would make
    // SetTexture skip the bind for the new texture, so each matching record is invalidated.
    for (TextureUnitStateGLES20& u : m_State.textures)
        if (u.texID == int(name))
            u.Invalidate();
    map.erase(it);
}

// GlslGpuProgramGLES20::ApplyValues calls this for each texture in a program's value buffer. The
// flags word packs the dimension, the texgen mode (four bits) and the identity flag.
void GfxDeviceGLES20::ApplyTextureStage(int unit, int samplerUnit, const Chromaton::TexEnvData& data)
{
    const int dim = data.flags & Chromaton::kTexEnvFlagDimensionMask;
    SetTexture(kShaderFragment, unit, samplerUnit, data.textureID, dim, data.mipBias);
    if (unit < 8)
        SetTextureTransform(unit, dim, (data.flags >> Chromaton::kTexEnvFlagTexGenShift) & 0xF,
                            (data.flags & Chromaton::kTexEnvFlagIdentityMatrix) != 0, data.matrix);
}

// Only the vertex slot decides: a GLSL program there stands for both stages. If the program, its
// type or its parameters do not fit, the bound program is cleared and drawing falls back to fixed
// function.
void GfxDeviceGLES20::SetShaders(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                                 const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    GpuProgram* vertex = programs[kShaderVertex];
    if (vertex && vertex->GetGpuProgramType() == kShaderProgramGLSLES20 && params[kShaderVertex])
    {
        m_BoundProgram = static_cast<GlslGpuProgramGLES20*>(vertex);
        m_BoundParams = params[kShaderVertex];
        const int size = m_BoundParams->GetValuesSize();
        // The values are copied because they are used later, in BeforeDrawCall, when the caller's
        // buffer may be gone. The storage grows and is never shrunk here, so switching between
        // programs does not reallocate each time.
        if (int(m_BoundValues.size()) < size)
            m_BoundValues.resize(size_t(size));
        if (size && paramsBuffer[kShaderVertex])
            std::memcpy(m_BoundValues.data(), paramsBuffer[kShaderVertex], size_t(size));
    }
    else
    {
        m_BoundProgram = nullptr;
        m_BoundParams = nullptr;
    }
}

bool GfxDeviceGLES20::IsShaderActive(int) const { return m_BoundProgram != nullptr; }

void GfxDeviceGLES20::DestroySubProgram(GpuProgram* program)
{
    if (!program)
        return;
    // The bound pointers are dropped before the delete, or the next BeforeDrawCall would read a
    // destroyed program.
    if (program == m_BoundProgram)
    {
        m_BoundProgram = nullptr;
        m_BoundParams = nullptr;
    }
    delete program;
}

// Returns the variant that was built, or 0 for the variant without fog when the program is of
// another kind, has no parameters or cannot be patched. A negative mode is treated as no fog.
int GfxDeviceGLES20::PrepareProgramForFog(GpuProgram* program, int fogMode, GpuProgramParameters* paramsForMode, ShaderChannelBindings* bindings)
{
    if (!program || program->GetGpuProgramType() != kShaderProgramGLSLES20 || !paramsForMode)
        return 0;
    return static_cast<GlslGpuProgramGLES20*>(program)->BuildFogVariant(fogMode < 0 ? 0 : fogMode, *paramsForMode, bindings);
}

// Texgen is a fixed-function matter, so a bound program answers false whatever the unit holds.
bool GfxDeviceGLES20::IsTexGenPositionBased(int unit) const
{
    if (unit >= m_State.textureCount || m_BoundProgram)
        return false;
    const int mode = m_State.textures[unit].texGen;
    return mode == kTexGenObject || mode == kTexGenEyeLinear;
}

bool GfxDeviceGLES20::IsTexGenNormalBased(int unit) const
{
    if (unit >= m_State.textureCount || m_BoundProgram)
        return false;
    const int mode = m_State.textures[unit].texGen;
    return mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

bool GfxDeviceGLES20::AnyTexGenPositionBased() const { return m_State.positionTexGen != 0 && !m_BoundProgram; }
bool GfxDeviceGLES20::AnyTexGenNormalBased() const { return m_State.normalTexGen != 0 && !m_BoundProgram; }

// Program changes must come through here, as a direct glUseProgram would leave m_CurrentProgram
// stale and a needed switch would be skipped. While m_ProgramKnown is false the call is made even
// if the numbers agree.
void GfxDeviceGLES20::UseGLProgram(uint32_t program)
{
    if (m_ProgramKnown && program == m_CurrentProgram)
        return;
    glUseProgram(program);
    m_CurrentProgram = program;
    m_ProgramKnown = true;
}

// A FixedFunctionProgram deletes only its GL program. The stage shaders can be shared by several
// programs and belong to the two maps, so they are deleted separately here.
void GfxDeviceGLES20::DeleteFixedFunctionShaders()
{
    for (auto& p : m_FFPrograms)
        delete p.second;
    m_FFPrograms.clear();
    for (auto& v : m_FFVertexShaders)
        glDeleteShader(v.second);
    m_FFVertexShaders.clear();
    for (auto& f : m_FFFragmentShaders)
        glDeleteShader(f.second);
    m_FFFragmentShaders.clear();
}

void GfxDeviceGLES20::UpdateFogBuiltins()
{
    if (m_Fog.mode < kFogLinear)
        return;
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogColor, m_Fog.color.GetPtr());
    float z = 0, w = 0;
    if (m_Fog.mode == kFogLinear)
    {
        // Distance d gives the linear factor d * z + w, which is 1 at start and 0 at end. For
        // start 10 and end 30, z is -0.05 and w is 1.5: d = 10 gives 1, d = 30 gives 0. A range of
        // 0.0001 or less skips the division and leaves both terms zero.
        const float diff = m_Fog.end - m_Fog.start;
        if (std::fabs(diff) > 0.0001f)
        {
            z = -1.0f / diff;
            w = m_Fog.end / diff;
        }
        else
            z = -0.0f;
    }
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogParams, m_Fog.density * 1.2011224f, m_Fog.density * 1.442695f, z, w);
}

// Turns the recorded state into GL state right before a draw. The order matters: built-in values
// are filled first, then a program is made current and fed, then matrices and pending properties
// go to that current program, and blending is settled last.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    // The world-view product is recomputed only when one of the two low dirty bits is set. It must
    // precede ApplyBuiltinMatrices, which derives most of its matrices from it.
    if (m_MatrixDirty & 3)
    {
        gles::Multiply(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_World.GetPtr(), m_WorldView.GetPtr());
        m_MatrixDirty &= ~3;
    }
    if (m_State.lighting)
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatEmission, m_State.matEmissive);
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatAmbient, m_State.matAmbient);
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatDiffuse, m_State.matDiffuse);
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatSpecular, m_State.matSpecular);
        const float s = m_State.matShininess;
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFMatShininess, s, s, s, s);
    }
    UpdateFogBuiltins();
    const float ref = m_State.alphaValue;
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFAlphaTestRef, ref, ref, ref, ref);

    const BuiltinParameterTable* table = nullptr;
    int fogVariant = 0;
    // Both branches leave the chosen program current and pick the table of uniform locations that
    // goes with it. ApplyValues also reports which fog variant it selected, since uniform caches
    // are kept per variant.
    if (m_BoundProgram)
    {
        fogVariant = m_BoundProgram->ApplyValues(*m_BoundParams, m_BoundValues.data());
        table = &m_BoundParams->GetBuiltinParams();
    }
    else
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, m_State.ffColor);
        for (int i = 0; i < m_State.textureCount && i < 8; ++i)
            m_BuiltinParamValues.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, m_State.textures[i].color);
        // The key gathers the state that the generated shaders depend on. State that changes the
        // generated source but is absent from the key would make a draw pick up a shader made for
        // other settings.
        FixedFunctionKey key;
        key.textureCount = std::min(m_State.textureCount, 8);
        for (int i = 0; i < key.textureCount; ++i)
        {
            const TextureUnitStateGLES20& u = m_State.textures[i];
            key.isCube[i] = u.texDim == kTexDimCUBE;
            key.colorCombine[i] = u.colorCombiner;
            key.alphaCombine[i] = u.alphaCombiner;
            key.texGen[i] = std::max(u.texGen, 0);
            // Two bits per unit: the lower says a texture matrix is needed, the upper that the
            // coordinate is projected. Unit 2 thus uses 0x10 and 0x20. An active texgen mode needs
            // the matrix even when the texture's own matrix is identity.
            if (!u.identityMatrix || u.texGen > 0)
                key.texMatrixBits |= 1u << (i * 2);
            if (u.isProjected)
                key.texMatrixBits |= 2u << (i * 2);
        }
        if (m_State.lighting)
        {
            bool allDirectional = true;
            for (int l = 0; l < m_State.vertexLightCount && l < 4; ++l)
            {
                // Four bits per light, with light 0 lowest: type 2 in light 1 contributes 0x20.
                key.lightTypes |= uint32_t(m_State.vertexLightTypes[l] & 0xF) << (l * 4);
                allDirectional = allDirectional && m_State.vertexLightTypes[l] == kLightDirectional;
            }
            key.allLightsDirectional = allDirectional;
            key.lightingOn = 1;
            key.lightCount = uint8_t(m_State.vertexLightCount);
            key.specularOn = m_State.separateSpecular;
            if (m_State.colorMaterial == 1)
                key.colorMaterialEmission = 1;
            else if (m_State.colorMaterial == 2)
                key.colorMaterialAmbientDiffuse = 1;
            else if (m_State.colorMaterial != 0)
                ErrorString("Unsupported color material mode");
        }
        else
        {
            key.lightingOn = 0;
            key.lightCount = 0;
        }
        key.useFFColor = !m_State.vertexColorsActive;
        key.fogMode = uint8_t(m_Fog.mode > 0 ? m_Fog.mode : 0);
        const int at = m_State.alphaTest;
        // Zero means the shader contains no alpha test. That holds when the QCOM extension does
        // the test outside the shader and when the function always passes, which also saves
        // separate shaders for those cases.
        key.alphaTest = uint8_t((gGraphicsCaps.hasAlphaTestQCOM || at <= kFuncNever || at == kFuncAlways) ? 0 : at);
        key.isPoints = m_State.topology == kTopologyPoints;
        m_LastFFKey = key;

        // Lookup goes from the whole program to its single stages, so a new program can reuse a
        // stage already compiled. A stage that fails to compile is stored as 0 and is not compiled
        // again on later draws.
        auto it = m_FFPrograms.find(key);
        FixedFunctionProgram* program = nullptr;
        if (it == m_FFPrograms.end())
        {
            uint32_t vs = 0, fs = 0;
            auto vit = m_FFVertexShaders.find(key);
            if (vit == m_FFVertexShaders.end())
            {
                std::string source;
                GenerateFixedFunctionVertexShader(source, key);
                vs = CompileGLSLShader(GL_VERTEX_SHADER, source);
                m_FFVertexShaders[key] = vs;
            }
            else
                vs = vit->second;
            auto fit = m_FFFragmentShaders.find(key);
            if (fit == m_FFFragmentShaders.end())
            {
                std::string source;
                GenerateFixedFunctionFragmentShader(source, key);
                fs = CompileGLSLShader(GL_FRAGMENT_SHADER, source);
                m_FFFragmentShaders[key] = fs;
            }
            else
                fs = fit->second;
            program = new FixedFunctionProgram(vs, fs);
            m_FFPrograms[key] = program;
        }
        else
            program = it->second;
        program->ApplyValues(m_BuiltinParamValues);
        table = &program->GetParams().GetBuiltinParams();
    }
    if (table)
        ApplyBuiltinMatrices(*table);
    ApplyPendingProperties(fogVariant);
    // An opaque draw under an "over" blend skips blending: the same pixels without reading
    // the target (which a software rasteriser pays for in full). Judged last, once the
    // program's values and the renderer's own properties have bound the draw's textures.
    if (m_CurrBlendState && m_State.blending >= 0)
        SetBlending(IsBlendOn(m_CurrBlendState->sourceState) && !DrawReplacesUnderBlend());
}

// Uploads the object matrices that the program uses; a location below 0 means it does not have
// that uniform. glUniform calls act on the current program, so the program that the table belongs
// to must be current.
void GfxDeviceGLES20::ApplyBuiltinMatrices(const BuiltinParameterTable& table)
{
    const float* wv = m_WorldView.GetPtr();
    const float invScale = m_BuiltinParamValues.instanceScale[3];
    const bool uniformScale = m_State.normalization == 1;
    float m[16];
    if (table.matrices[kShaderInstanceMatMVP].location >= 0)
    {
        gles::Multiply(m_Projection.GetPtr(), wv, m);
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatMVP].location, 1, GL_FALSE, m);
    }
    if (table.matrices[kShaderInstanceMatMV].location >= 0)
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatMV].location, 1, GL_FALSE, wv);
    if (table.matrices[kShaderInstanceMatTransMV].location >= 0)
    {
        gles::Transpose(wv, m);
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatTransMV].location, 1, GL_FALSE, m);
    }
    if (table.matrices[kShaderInstanceMatInvTransMV].location >= 0)
    {
        std::memcpy(m, wv, sizeof(m));
        // With normalization 1 the scale is taken out before the inversion: a uniform scale of 2
        // with a factor of 0.5 leaves a pure rotation, so transformed normals keep their length.
        if (uniformScale)
            gles::ScaleUpper3x3(m, invScale);
        gles::InvertAffine(m, m);
        gles::Transpose(m, m);
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatInvTransMV].location, 1, GL_FALSE, m);
    }
    if (table.matrices[kShaderInstanceMatM].location >= 0)
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatM].location, 1, GL_FALSE, m_World.GetPtr());
    if (table.matrices[kShaderInstanceMatInvM].location >= 0)
    {
        std::memcpy(m, m_World.GetPtr(), sizeof(m));
        if (uniformScale)
            gles::ScaleUpper3x3(m, invScale);
        gles::InvertAffine(m, m);
        glUniformMatrix4fv(table.matrices[kShaderInstanceMatInvM].location, 1, GL_FALSE, m);
    }
    // The upper 3x3 part is used without inverse or transpose. For a rotation with uniform scale
    // that gives the right direction, and the factor above restores the length.
    if (table.matrices[kShaderInstanceMatNormalMatrix].location >= 0)
    {
        float n[9];
        gles::Upper3x3(wv, n);
        if (uniformScale)
            for (float& f : n)
                f *= invScale;
        glUniformMatrix3fv(table.matrices[kShaderInstanceMatNormalMatrix].location, 1, GL_FALSE, n);
    }
    if (table.scale.location >= 0)
    {
        const float* s = m_BuiltinParamValues.instanceScale;
        switch (table.scale.dim)
        {
        case 1: glUniform1fv(table.scale.location, 1, s); break;
        case 2: glUniform2fv(table.scale.location, 1, s); break;
        case 3: glUniform3fv(table.scale.location, 1, s); break;
        default: glUniform4fv(table.scale.location, 1, s); break;
        }
    }
    for (int unit = 0; unit < 8; ++unit)
    {
        const int location = table.matrices[kShaderInstanceMatTexture0 + unit].location;
        if (location < 0)
            continue;
        // The program can read a matrix for a unit that has no texture now; identity keeps it from
        // using one left by an earlier draw.
        if (unit >= m_State.textureCount)
        {
            gles::SetIdentity(m);
            glUniformMatrix4fv(location, 1, GL_FALSE, m);
            continue;
        }
        const TextureUnitStateGLES20& u = m_State.textures[unit];
        switch (std::max(u.texGen, 0))
        {
        case kTexGenDisabled:
        case kTexGenObject:
            if (u.identityMatrix)
                gles::SetIdentity(m);
            else
                std::memcpy(m, u.textureMatrix, sizeof(m));
            break;
        case kTexGenSphereMap:
        {
            float r[16];
            std::memcpy(r, wv, sizeof(r));
            // Normals are directions, so the translation column is cleared.
            r[12] = r[13] = r[14] = 0;
            const float len = gles::ColumnLength(wv, 0);
            // Maps a normal component from -1..1 to 0..1 and removes the scale at once. With a
            // scale of 2, k is 0.25: a component of 1 becomes 2 * 0.25 + 0.5 = 1, and -1 becomes
            // 0. A zero-length column avoids the division.
            const float k = len != 0 ? 0.5f / len : 0.5f;
            float sMat[16] = {k, 0, 0, 0, 0, k, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
            float sr[16];
            gles::Multiply(sMat, r, sr);
            gles::Multiply(u.textureMatrix, sr, m);
            break;
        }
        case kTexGenEyeLinear: gles::Multiply(u.textureMatrix, wv, m); break;
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
        {
            std::memcpy(m, wv, sizeof(m));
            // The scale comes from the world matrix alone and is divided out of world-view, and
            // the translation is dropped. The unit's own texture matrix is not applied in these
            // modes.
            const float len = gles::ColumnLength(m_World.GetPtr(), 0);
            gles::ScaleUpper3x3(m, len != 0 ? 1.0f / len : 1.0f);
            m[12] = m[13] = m[14] = 0;
            break;
        }
        default:
        {
            char buf[64];
            std::snprintf(buf, sizeof(buf), "Unknown TexGen mode %d", u.texGen);
            ErrorString(buf);
            gles::SetIdentity(m);
            break;
        }
        }
        glUniformMatrix4fv(location, 1, GL_FALSE, m);
    }
}

// Sends the renderer's own properties over the values the program has just received, so it must
// run after ApplyValues. Names the program does not know are skipped, and the list is emptied even
// when no program is bound, so nothing leaks into the next draw.
void GfxDeviceGLES20::ApplyPendingProperties(int fogVariant)
{
    if (m_BoundProgram && m_BoundParams)
    {
        // Each variant is its own GL program with its own record of what it was sent.
        UniformValueCache& cache = m_BoundProgram->GetUniformCache(fogVariant);
        for (const MaterialPropertyRecord& p : m_PendingProperties.properties)
        {
            const float* v = m_PendingProperties.values.data() + p.valueOffset;
            if (p.kind == kMaterialPropertyTexture)
            {
                if (const auto* tp = m_BoundParams->FindTextureParam(p.nameIndex, p.dimension))
                {
                    TextureID id;
                    // The float array carries the texture ID as raw bytes, so it is copied out bit
                    // for bit and not converted.
                    std::memcpy(&id, v, sizeof(id));
                    SetTexture(kShaderFragment, tp->index, tp->samplerIndex, id, p.dimension, kMipBiasNone);
                }
                continue;
            }
            const auto* vp = m_BoundParams->FindValueParam(p.nameIndex);
            if (!vp)
                continue;
            // Matrices go straight to GL. Vectors pass through the variant's cache, which keeps
            // that cache true to what GL holds and lets the next ApplyValues restore the
            // material's value.
            if (p.kind == kMaterialPropertyMatrix && vp->rowCount != 1)
                glUniformMatrix4fv(vp->index, 1, GL_FALSE, v);
            else if (p.kind == kMaterialPropertyVector && vp->rowCount == 1)
            {
                switch (vp->colCount)
                {
                case 1: SetUniform1(&cache, false, vp->index, v); break;
                case 2: SetUniform2(&cache, false, vp->index, v); break;
                case 3: SetUniform3(&cache, false, vp->index, v); break;
                default: SetUniform4(&cache, false, vp->index, v); break;
                }
            }
        }
    }
    m_PendingProperties.properties.clear();
    m_PendingProperties.values.clear();
}
