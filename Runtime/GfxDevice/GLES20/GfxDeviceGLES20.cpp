/*
 * Drives OpenGL ES 2.0 for the engine's device interface while keeping a record of what GL was
 * last told, so that repeated settings cost no driver call. Engine state blocks are turned once
 * into cached objects, and the setters compare pointers or recorded values before calling GL.
 * Matrices, lights, material and fog are just stored here, some of them in the block of built-in
 * shader values. The record is valid only while it matches GL, so InvalidateState resets it to
 * values that force the next setters to call GL again. Set the projection before the view, and the
 * view before the world matrix and lights, since each of these steps uses or resets what another
 * stored.
 */
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/GLES20/MatrixOps.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Indexed by the engine's compare function, so the order must follow that enum. Entry 0,
// "disabled", maps to GL_NEVER, which SetDepthState takes as the sign to turn the depth test off.
const GLenum kCompareGL[kFuncCount] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOpGL[kStencilOpCount] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendGL[kBlendCount] = {GL_ZERO,
                                      GL_ONE,
                                      GL_DST_COLOR,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_SRC_ALPHA_SATURATE,
                                      GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOpGL[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};

// Uses the raw bytes of a state block as its map key. Padding counts too, so blocks should be
// zeroed before they are filled, or equal states end up in separate entries.
template <typename T>
std::vector<uint8_t> KeyBytes(const T& key)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&key);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

// Values outside the table take its nearest end: with 9 entries, -1 reads entry 0 and 20 reads
// entry 8.
GLenum Clamp(const GLenum* table, int count, int value) { return table[value < 0 ? 0 : (value >= count ? count - 1 : value)]; }
} // namespace

void TextureUnitStateGLES20::Invalidate()
{
    // The -1 values match no real setting, so the next comparison sees a change and sends the
    // state.
    texID = -1;
    texture = 0;
    texDim = 0;
    colorCombiner = alphaCombiner = -1;
    color[0] = color[1] = color[2] = color[3] = -1.0f;
    texGen = -1;
    gles::SetIdentity(textureMatrix);
    identityMatrix = true;
    isProjected = false;
    posForTexGen = nrmForTexGen = false;
}

void DeviceStateGLES20::Invalidate()
{
    // Here too -1 stands for "unknown": depthWrite is compared with GL_TRUE and GL_FALSE and
    // equals neither, so the next SetDepthState calls glDepthMask.
    depthFunc = depthWrite = -1;
    blending = -1;
    srcBlend = destBlend = srcBlendAlpha = destBlendAlpha = -1;
    blendOp = blendOpAlpha = -1;
    alphaTest = -1;
    alphaValue = -1.0f;
    culling = -1;
    // A bool has no "unknown" value, so InvalidateState sets the GL winding itself to agree with
    // these two.
    appBackfaceMode = userBackfaceMode = false;
    normalization = -1;
    scissor = -1;
    lighting = separateSpecular = false;
    for (int i = 0; i < 4; ++i)
        matDiffuse[i] = matAmbient[i] = matSpecular[i] = matEmissive[i] = ambient[i] = ffColor[i] = -1.0f;
    matShininess = -1.0f;
    colorMaterial = -1;
    // Zero would equal the usual bias of 0, and SetRasterState would then skip the call that turns
    // polygon offset off.
    offsetFactor = offsetUnits = -1000.0f;
    colorWriteMask = -1;
    for (TextureUnitStateGLES20& t : textures)
        t.Invalidate();
    textureCount = 0;
    activeTextureUnit = -1;
    positionTexGen = normalTexGen = 0;
    vertexLightCount = 0;
    for (int& t : vertexLightTypes)
        t = 1;
    vertexColorsActive = true;
    vertexColorsOpaque = false;
}

GfxDevice* CreateGfxDeviceGLES20()
{
    // The capabilities must be filled in before the constructor runs, because its InvalidateState
    // reads the texture unit and attribute limits.
    InitGLES20Caps(gGraphicsCaps);
    return new GfxDeviceGLES20();
}

// Creates the device on the first call and returns false if the thread has no current EGL context,
// without which GL calls have no effect. Later calls keep the existing device and run the
// capability setup again.
bool InitializeGfxDevice()
{
    if (!IsGfxDeviceCreated())
    {
        if (eglGetCurrentContext() == EGL_NO_CONTEXT)
            return false;
        SetGfxDevice(CreateGfxDeviceGLES20());
    }
    FinishCapsSetup(gGraphicsCaps);
    return IsGfxDeviceCreated();
}

GfxDeviceGLES20::GfxDeviceGLES20()
{
    gles::SetIdentity(m_World.GetPtr());
    gles::SetIdentity(m_Projection.GetPtr());
    gles::SetIdentity(m_WorldView.GetPtr());
    // Prebuilt indices for 2048 quads with 4 vertices each. The highest index is 8191, well within
    // 16 bits.
    m_ImmQuadIndices.resize(2048 * 6);
    for (int q = 0; q < 2048; ++q)
    {
        // Quad 1 starts at vertex 4 and becomes the triangles 5, 6, 4 and 6, 7, 4.
        const uint16_t b = uint16_t(q * 4);
        uint16_t* d = &m_ImmQuadIndices[size_t(q) * 6];
        d[0] = uint16_t(b + 1);
        d[1] = uint16_t(b + 2);
        d[2] = b;
        d[3] = uint16_t(b + 2);
        d[4] = uint16_t(b + 3);
        d[5] = b;
    }
    std::memset(&m_ImmCurrent, 0, sizeof(m_ImmCurrent));
    m_ImmCurrent.color[0] = m_ImmCurrent.color[1] = m_ImmCurrent.color[2] = m_ImmCurrent.color[3] = 255;
    PrintToConsole("Creating OpenGLES2.0 graphics device\n");
    OnCreate();
    // Brings the record and GL into line before the first setter runs, including the front-face
    // winding.
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20;
    m_IsThreadable = true;
    m_UsesGLTextureConventions = true;
    m_State.scratchFBO[0] = m_State.scratchFBO[1] = 0;
    m_CurrBlendState = nullptr;
    m_CurrDepthState = nullptr;
    m_CurrStencilState = nullptr;
    m_CurrRasterState = nullptr;
    m_Surfaces.InitBackBufferSurfaces(&m_BackBufferColor, &m_BackBufferDepth);
    // The driver's start-up has run through its code generator's pages; the first compile
    // takes back only those it needs.
    DropDriverCompilerPages();
}

// Deletes GL objects, so the context has to be current here as well.
GfxDeviceGLES20::~GfxDeviceGLES20()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    if (m_ImmQuadIndexBuffer)
        glDeleteBuffers(1, &m_ImmQuadIndexBuffer);
    DeleteFixedFunctionShaders();
    FlushLinkedProgramCache();
}

// Forgets what GL is believed to hold, for use after something else may have changed it. It also
// resets the matrices, fog and fixed-function shader values, so callers must set view, projection
// and world again afterwards.
void GfxDeviceGLES20::InvalidateState()
{
    m_Fog.mode = -1;
    m_Fog.color[0] = m_Fog.color[1] = m_Fog.color[2] = m_Fog.color[3] = -1.0f;
    m_Fog.start = m_Fog.end = m_Fog.density = -1.0f;
    gles::SetIdentity(m_World.GetPtr());
    gles::SetIdentity(m_Projection.GetPtr());
    gles::SetIdentity(m_WorldView.GetPtr());
    gles::SetIdentity(m_View.GetPtr());
    // m_World was made identity a few lines up and serves as the identity for all three matrices.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m_World.GetPtr());
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, m_World.GetPtr());
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_World.GetPtr());
    // Bit 1 stands for the world, 2 for the view and 4 for the projection matrix; 7 marks them all
    // as changed.
    m_MatrixDirty = 7;
    m_State.Invalidate();
    // The record now says neither front-face inversion is on, which means clockwise front faces;
    // GL starts (and may be left) counter-clockwise, and the setters only call GL on a change.
    glFrontFace(GL_CW);
    if (m_ImmQuadIndexBuffer)
    {
        glDeleteBuffers(1, &m_ImmQuadIndexBuffer);
        m_ImmQuadIndexBuffer = 0;
    }
    DisableAllAttribArrays();
    m_CurrBlendState = nullptr;
    m_CurrDepthState = nullptr;
    m_CurrStencilState = nullptr;
    m_CurrRasterState = nullptr;
    m_StencilRef = -1;
    m_ProgramKnown = false;
    for (int i = kShaderVecFFMatEmission; i <= kShaderVecFFMatShininess; ++i)
        m_BuiltinParamValues.SetVectorParam(i, 1, 1, 1, 1);
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFAlphaTestRef, 0, 0, 0, 0);
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogColor, 0, 0, 0, 0);
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogParams, 0, 0, 0, 0);
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, 1, 1, 1, 1);
    for (int i = 0; i < 8; ++i)
        m_BuiltinParamValues.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, 0, 0, 0, 0);
}

// Switches off attributes 0 to 2 and one per texture unit from 3 on. The limit check matters
// because GL rejects an index at or above its maximum: with 8 units and 8 attributes the loop
// stops after attribute 7.
void GfxDeviceGLES20::DisableAllAttribArrays()
{
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
        if (3 + unit < gGraphicsCaps.maxVertexAttribs)
            glDisableVertexAttribArray(GLuint(3 + unit));
    m_EnabledAttribs = 0;
}

void ResetGLDepthTestState()
{
    // Turns the depth test off directly and notes it in the record as GL_NEVER, the value that
    // SetDepthState uses for "test disabled".
    if (IsGfxDeviceCreated())
        const_cast<DeviceStateGLES20&>(static_cast<GfxDeviceGLES20&>(GetGfxDevice()).GetState()).depthFunc = GL_NEVER;
    glDisable(GL_DEPTH_TEST);
}

// Clears the requested buffers of the active target. The write masks are opened first because
// glClear obeys them.
void GfxDeviceGLES20::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    m_Surfaces.EnsureDefaultFramebuffer();
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) && m_Surfaces.IsActiveTargetColor())
    {
        if (m_State.colorWriteMask != 15)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            // The mask no longer matches the bound blend state. Dropping the pointer makes the
            // next SetBlendState apply its mask again, even for the same state object.
            m_CurrBlendState = nullptr;
        }
        glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // With depth writes off, glClear would leave the depth buffer as it was.
        glDepthMask(GL_TRUE);
        m_State.depthWrite = GL_TRUE;
        m_CurrDepthState = nullptr;
        glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Skips just the clear itself; the masks and the record have been updated either way.
    if (!SkipsBackBufferDraw())
        glClear(bits);
}

// Counts and reports reads of a back buffer that this run left undrawn. Reads from other targets
// pass silently.
void GfxDeviceGLES20::NoteBackBufferRead()
{
    if (!m_BackBufferUndrawn || !m_Surfaces.IsActiveTargetBackBuffer())
        return;
    ++m_UndrawnFrameReads;
    ErrorString("The pixels of a frame that was not drawn were read: this headless run leaves unseen frames undrawn, and a test that reads "
                "the frame must ask for every frame to be drawn");
}

// Returns one shared object per distinct state, which is what lets SetBlendState compare pointers.
// The cache owns the object, so callers must not delete it.
DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    auto& slot = m_CachedBlendStates[KeyBytes(state)];
    if (!slot)
    {
        slot.reset(new DeviceBlendState());
        slot->sourceState = state;
    }
    return slot.get();
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    auto& slot = m_CachedDepthStates[KeyBytes(state)];
    if (!slot)
    {
        slot.reset(new DeviceDepthState());
        slot->sourceState = state;
        // Translated once at creation, so that SetDepthState can compare and send GL values
        // directly.
        slot->depthFunc = int(Clamp(kCompareGL, kFuncCount, state.depthFunc));
    }
    return slot.get();
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    // As with the other caches, operator[] makes an empty slot for a new key and the object is
    // filled in just that once.
    auto& slot = m_CachedStencilStates[KeyBytes(state)];
    if (!slot)
    {
        slot.reset(new DeviceStencilState());
        DeviceStencilState& s = *slot;
        s.sourceState = state;
        s.stencilFuncFront = int(Clamp(kCompareGL, kFuncCount, state.stencilFuncFront));
        s.stencilFailOpFront = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilFailOpFront));
        s.depthFailOpFront = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilZFailOpFront));
        s.depthPassOpFront = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilPassOpFront));
        s.stencilFuncBack = int(Clamp(kCompareGL, kFuncCount, state.stencilFuncBack));
        s.stencilFailOpBack = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilFailOpBack));
        s.depthFailOpBack = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilZFailOpBack));
        s.depthPassOpBack = int(Clamp(kStencilOpGL, kStencilOpCount, state.stencilPassOpBack));
    }
    return slot.get();
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterState& state)
{
    auto& slot = m_CachedRasterStates[KeyBytes(state)];
    if (!slot)
    {
        slot.reset(new DeviceRasterState());
        slot->sourceState = state;
    }
    return slot.get();
}

bool GfxDeviceGLES20::IsBlendOn(const GfxBlendState& key)
{
    // Source times one plus destination times zero is a plain overwrite, so blending can stay off
    // for it.
    return !(key.srcBlend == kBlendOne && key.dstBlend == kBlendZero && key.srcBlendAlpha == kBlendOne && key.dstBlendAlpha == kBlendZero);
}

void GfxDeviceGLES20::SetBlending(bool on)
{
    const int state = on ? 1 : 0;
    if (m_State.blending == state)
        return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    m_State.blending = state;
}

// Applies colour mask, blending and alpha test, sending only what differs from the record. Null
// just forgets the current state and leaves GL untouched. The alpha reference is part of the
// early-out because it can change while the state object stays the same.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrBlendState && alphaRef == m_State.alphaValue)
        return;
    m_CurrBlendState = state;
    if (!state)
        return;
    const GfxBlendState& key = state->sourceState;
    // Without a colour target nothing may be written, so the mask becomes 0. It therefore depends
    // on the target as well, which is why SetRenderTargets drops the current blend state.
    int mask = m_Surfaces.IsActiveTargetColor() ? key.renderTargetWriteMask : 0;
    const bool blendOn = IsBlendOn(key);
    // On devices with this flag, a partial mask combined with blending on a multisampled target is
    // widened to all channels.
    if (gGraphicsCaps.forceFullColorMask && blendOn && mask != 0 && mask != 15 && m_Surfaces.IsActiveTargetMultisampled())
        mask = 15;
    if (mask != m_State.colorWriteMask)
    {
        // Bit 8 is red, 4 green, 2 blue and 1 alpha, so a mask of 14 writes colour and protects
        // alpha.
        glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_State.colorWriteMask = mask;
    }
    SetBlending(blendOn);
    // With blending off GL ignores factors and equation, so they stay as they are, and the record
    // still describes them when blending returns.
    if (blendOn)
    {
        const int src = int(Clamp(kBlendGL, kBlendCount, key.srcBlend)), dst = int(Clamp(kBlendGL, kBlendCount, key.dstBlend));
        const int srcA = int(Clamp(kBlendGL, kBlendCount, key.srcBlendAlpha)), dstA = int(Clamp(kBlendGL, kBlendCount, key.dstBlendAlpha));
        if (src != m_State.srcBlend || dst != m_State.destBlend || srcA != m_State.srcBlendAlpha || dstA != m_State.destBlendAlpha)
        {
            glBlendFuncSeparate(GLenum(src), GLenum(dst), GLenum(srcA), GLenum(dstA));
            m_State.srcBlend = src;
            m_State.destBlend = dst;
            m_State.srcBlendAlpha = srcA;
            m_State.destBlendAlpha = dstA;
        }
        const int op = int(Clamp(kBlendOpGL, kBlendOpCount, key.blendOp)), opA = int(Clamp(kBlendOpGL, kBlendOpCount, key.blendOpAlpha));
        if (op != m_State.blendOp || opA != m_State.blendOpAlpha)
        {
            auto minMax = [](int o) { return o == GL_MIN_EXT || o == GL_MAX_EXT; };
            // Min and max need an extension. Without it the call is skipped, and the record keeps
            // the equation that GL still has.
            if ((!minMax(op) && !minMax(opA)) || gGraphicsCaps.hasBlendMinMax)
            {
                glBlendEquationSeparate(GLenum(op), GLenum(opA));
                m_State.blendOp = op;
                m_State.blendOpAlpha = opA;
            }
        }
    }
    int alphaTest = key.alphaTest;
    // On devices with this flag, a "greater" test against at most 0.01 is dropped; a reference of
    // 0.005 turns the test off, 0.5 keeps it.
    if (gGraphicsCaps.dropNearZeroAlphaTest && alphaTest == kFuncGreater && alphaRef <= 0.01f)
        alphaTest = kFuncDisabled;
    if (gGraphicsCaps.hasAlphaTestQCOM && (alphaTest != m_State.alphaTest || alphaRef != m_State.alphaValue))
    {
        if (alphaTest == kFuncDisabled)
            glDisable(0x0BC0); // GL_ALPHA_TEST_QCOM
        else
        {
            // Indexes the table without Clamp, so alphaTest must be a valid compare function here.
            gGlesExtFunc.glAlphaFuncQCOM(kCompareGL[alphaTest], alphaRef);
            glEnable(0x0BC0);
        }
    }
    // Recorded even without the extension, because the early-out above compares alphaValue.
    m_State.alphaTest = alphaTest;
    m_State.alphaValue = alphaRef;
}

// Compares single values instead of the pointer, so two state objects with equal culling and bias
// cost no GL call.
void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    m_CurrRasterState = state;
    if (!state)
        return;
    const GfxRasterState& key = state->sourceState;
    if (key.cullMode != m_State.culling)
    {
        switch (key.cullMode)
        {
        case kCullBack:
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
            break;
        case kCullFront:
            glCullFace(GL_FRONT);
            glEnable(GL_CULL_FACE);
            break;
        default: glDisable(GL_CULL_FACE); break;
        }
        m_State.culling = key.cullMode;
    }
    if (key.slopeScaledDepthBias != m_State.offsetFactor || key.depthBias != m_State.offsetUnits)
    {
        glPolygonOffset(key.slopeScaledDepthBias, key.depthBias);
        // Both zero means no offset, so the feature is switched off entirely.
        if (key.slopeScaledDepthBias == 0 && key.depthBias == 0)
            glDisable(GL_POLYGON_OFFSET_FILL);
        else
            glEnable(GL_POLYGON_OFFSET_FILL);
        m_State.offsetFactor = key.slopeScaledDepthBias;
        m_State.offsetUnits = key.depthBias;
    }
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    // Null makes the device forget its current state so that the next real one is examined again;
    // GL is left alone.
    if (state == m_CurrDepthState || !state)
    {
        if (!state)
            m_CurrDepthState = nullptr;
        return;
    }
    m_CurrDepthState = state;
    if (state->depthFunc != m_State.depthFunc)
    {
        // GL_NEVER is what "disabled" was translated to. Turning the test off lets every fragment
        // pass, where GL_NEVER with the test on would reject them all.
        if (state->depthFunc == GL_NEVER)
            glDisable(GL_DEPTH_TEST);
        else
        {
            glDepthFunc(GLenum(state->depthFunc));
            glEnable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = state->depthFunc;
    }
    const int write = state->sourceState.depthWrite ? GL_TRUE : GL_FALSE;
    if (write != m_State.depthWrite)
    {
        glDepthMask(GLboolean(write));
        m_State.depthWrite = write;
    }
}

// Sends the complete stencil setup whenever the state object or the reference value changes;
// single values are not compared.
void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!state)
    {
        m_CurrStencilState = nullptr;
        return;
    }
    if (state == m_CurrStencilState && stencilRef == m_StencilRef)
        return;
    const GfxStencilState& key = state->sourceState;
    if (key.stencilEnable)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    if (gGraphicsCaps.hasTwoSidedStencil)
    {
        glStencilFuncSeparate(GL_FRONT, GLenum(state->stencilFuncFront), stencilRef, key.readMask);
        glStencilOpSeparate(GL_FRONT, GLenum(state->stencilFailOpFront), GLenum(state->depthFailOpFront), GLenum(state->depthPassOpFront));
        glStencilFuncSeparate(GL_BACK, GLenum(state->stencilFuncBack), stencilRef, key.readMask);
        glStencilOpSeparate(GL_BACK, GLenum(state->stencilFailOpBack), GLenum(state->depthFailOpBack), GLenum(state->depthPassOpBack));
    }
    else
    {
        // Without two-sided support, the front settings apply to both faces.
        glStencilFunc(GLenum(state->stencilFuncFront), stencilRef, key.readMask);
        glStencilOp(GLenum(state->stencilFailOpFront), GLenum(state->depthFailOpFront), GLenum(state->depthPassOpFront));
    }
    glStencilMask(key.writeMask);
    m_CurrStencilState = state;
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::SetFrontFaceFlip(bool flip)
{
    if (flip == m_State.userBackfaceMode)
        return;
    m_State.userBackfaceMode = flip;
    // Two inversions cancel out: one flag alone gives counter-clockwise front faces, both or
    // neither give clockwise.
    glFrontFace((m_State.appBackfaceMode != m_State.userBackfaceMode) ? GL_CCW : GL_CW);
}

void GfxDeviceGLES20::SetNormalizationBackface(int mode, bool backface)
{
    // Stored before the early return, since the mode may change while the winding does not.
    m_State.normalization = mode;
    if (backface == m_State.appBackfaceMode)
        return;
    m_State.appBackfaceMode = backface;
    glFrontFace((m_State.appBackfaceMode != m_State.userBackfaceMode) ? GL_CCW : GL_CW);
}

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

// Stores the view, updates the view-projection product and resets the world matrix to identity. An
// object's world matrix must therefore be set after the view.
void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    // Marks both world (1) and view (2) as changed, because the world matrix is reset below.
    m_MatrixDirty |= 3;
    m_View = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix.GetPtr());
    float vp[16];
    // Uses the projection set so far. SetProjectionMatrix does not redo this product, so the
    // projection has to come first.
    gles::Multiply(m_Projection.GetPtr(), matrix.GetPtr(), vp);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, vp);
    gles::SetIdentity(m_World.GetPtr());
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix.GetPtr());
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& outMatrix)
{
    // Multiplies only if world or view changed since the last call. Bit 4 is left set, as the
    // projection plays no part in this product.
    if (m_MatrixDirty & 3)
    {
        gles::Multiply(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_World.GetPtr(), m_WorldView.GetPtr());
        m_MatrixDirty &= ~3;
    }
    outMatrix = m_WorldView;
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_State.lighting = on;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular, const ColorRGBAf& emissive,
                                  float shininess)
{
    for (int i = 0; i < 3; ++i)
    {
        m_State.matAmbient[i] = ambient[i];
        m_State.matSpecular[i] = specular[i];
        m_State.matEmissive[i] = emissive[i];
    }
    // The generated shader takes its alpha from the diffuse colour, so that one keeps its own
    // alpha and the other three are fixed at 1.
    m_State.matAmbient[3] = m_State.matSpecular[3] = m_State.matEmissive[3] = 1.0f;
    std::memcpy(m_State.matDiffuse, diffuse.GetPtr(), sizeof(m_State.matDiffuse));
    // Maps 0..1 to an exponent of 0..128: 0.5 becomes 64, 2.0 is cut to 128 and negative values
    // become 0.
    m_State.matShininess = shininess < 0 ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const ColorRGBAf& color)
{
    // The colour goes both to the fixed-function record and to the current immediate-mode colour,
    // so the two agree.
    std::memcpy(m_State.ffColor, color.GetPtr(), sizeof(m_State.ffColor));
    ImmediateColor(color.r, color.g, color.b, color.a);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    // Kept so that GetViewport can answer without asking GL.
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    glViewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int* values) const { std::memcpy(values, m_Viewport, sizeof(m_Viewport)); }

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    // Enabling is skipped if already on, but the rectangle is sent every time. After an
    // invalidation the record holds -1, so both this and DisableScissor call GL.
    if (m_State.scissor != 1)
    {
        glEnable(GL_SCISSOR_TEST);
        m_State.scissor = 1;
    }
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    glScissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissor != 0)
    {
        glDisable(GL_SCISSOR_TEST);
        m_State.scissor = 0;
    }
}

bool GfxDeviceGLES20::IsScissorEnabled() const { return m_State.scissor == 1; }
void GfxDeviceGLES20::GetScissorRect(int values[4]) const { std::memcpy(values, m_ScissorRect, sizeof(m_ScissorRect)); }

void GfxDeviceGLES20::SetAmbient(const ColorRGBAf& ambient)
{
    std::memcpy(m_State.ambient, ambient.GetPtr(), sizeof(m_State.ambient));
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, ambient.GetPtr());
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    // startLight is the first unused light and so also the number in use. With startLight 2,
    // lights 2 and 3 become black, and shaders that read all four lights get nothing from them.
    m_State.vertexLightCount = std::min(gGraphicsCaps.maxLights, startLight);
    for (int i = m_State.vertexLightCount; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Diffuse + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Position + i, 0, 0, 1, 0);
    }
}

// Converts one light to eye space with the view matrix stored at this moment, so the view must be
// set first and lights set again after it changes. The light count is not touched here;
// DisableLights sets it.
void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    m_State.vertexLightTypes[light] = data.type;
    const float* view = m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
    float pos[4];
    if (data.type == kLightDirectional)
    {
        gles::TransformDirection(view, data.position.GetPtr(), pos);
        // The input is the direction in which the light shines; shaders want the direction towards
        // the light. w = 0 marks it as a direction.
        pos[0] = -pos[0];
        pos[1] = -pos[1];
        pos[2] = -pos[2];
        pos[3] = 0;
    }
    else
    {
        gles::TransformPoint(view, data.position.GetPtr(), pos);
        pos[3] = 1;
    }
    m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Position + light, pos);
    m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Diffuse + light, data.color.GetPtr());
    if (data.type == kLightSpot)
    {
        float dir[4];
        gles::TransformDirection(view, data.spotDirection.GetPtr(), dir);
        dir[3] = 0;
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0SpotDirection + light, dir);
        const float rad = data.spotAngle * 3.14159265f / 180.0f;
        const float cosHalf = std::cos(rad * 0.5f);
        const float cosQuarter = std::cos(rad * 0.25f);
        const float diff = cosQuarter - cosHalf;
        // A spot angle of 0 makes both cosines 1 and the difference 0; the fallback of 1 avoids a
        // division by zero.
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Atten + light, cosHalf, diff != 0 ? 1.0f / diff : 1.0f, data.quadAtten,
                                            data.range * data.range);
    }
    else
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0SpotDirection + light, 0, 0, 1, 0);
        // With -1 and 1 the spot formula gives (rho + 1) * 1, which is at least 1 for rho >= 0 and
        // is clamped to 1, so other light types get no cone.
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Atten + light, -1, 1, data.quadAtten, data.range * data.range);
    }
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog) { m_Fog = fog; }

void GfxDeviceGLES20::DisableFog()
{
    // The density is zeroed together with the mode, so nothing reading the stored fog sees an old
    // strength.
    if (m_Fog.mode != kFogDisabled)
    {
        m_Fog.mode = kFogDisabled;
        m_Fog.density = 0;
    }
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* vbo = new GLES2VBO();
    // Buffers are linked into a list so that ResetDeviceResources can reach them. The caller hands
    // the buffer back through DeleteVBO.
    m_VBOList->PushFront(*vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    // Must come before the delete, or the list would keep a pointer to freed memory.
    vbo->RemoveFromList();
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    // Created on first use and kept until the destructor deletes it.
    if (!m_DynamicVBO)
        m_DynamicVBO = new DynamicGLES2VBO();
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int dimension, int format,
                                                              uint32_t createFlags)
{
    return m_Surfaces.CreateColor(*this, textureID, width, height, samples, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int dimension,
                                                              int depthFormat, uint32_t createFlags)
{
    return m_Surfaces.CreateDepth(*this, textureID, width, height, samples, dimension, depthFormat, createFlags);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    m_Surfaces.Destroy(*this, handle);
    // Resets the matrices as well, so view and projection must be set again after a surface is
    // destroyed.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel, int cubeFace)
{
    if (m_Surfaces.SetRenderTargets(*this, count, colorHandles, depthHandle, mipLevel, cubeFace))
        m_CurrBlendState = nullptr;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) { m_Surfaces.Resolve(*this, src, dst); }
void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& handle) { m_Surfaces.DiscardContents(handle); }
RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int) { return m_Surfaces.ActiveColor(); }
RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface() { return m_Surfaces.ActiveDepth(); }

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    m_Surfaces.GrabIntoRenderTexture(*this, color, x, y, width, height);
}

// Reads RGBA bytes with the lower-left corner as origin. The buffer must hold width * height * 4
// bytes, which is 16 for a 2 by 2 area.
bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    NoteBackBufferRead();
    // Keeps rows tightly packed: an alignment of 8 would pad each row of an odd width by four
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    // Tile-based GPUs would otherwise load the old contents of the frame into tile memory;
    // clearing at the start spares them that.
    if (gGraphicsCaps.hasTiledGPU)
    {
        m_Surfaces.EnsureDefaultFramebuffer();
        RenderSurfaceHandle color = m_BackBufferColor;
        SetRenderTargets(1, &color, m_BackBufferDepth, 0, -1);
        Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    }
}

void GfxDeviceGLES20::EndFrame() { m_InsideFrame = false; }

// The shader compiler's idle frames are counted by the player's present (EnginePlayer), the
// one place every presented frame passes; counting here too would count a frame twice.
void GfxDeviceGLES20::PresentFrame()
{
    // An installed callback takes over presentation completely, so no swap follows it.
    if (GfxPresentCallback present = GetGfxDevicePresentCallback())
    {
        present();
        return;
    }
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    // Without a current display and draw surface there is nothing to swap.
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE)
        eglSwapBuffers(display, surface);
}

// Blocks until GL has completed all commands issued so far.
void GfxDeviceGLES20::FinishRendering() { glFinish(); }

int GfxDeviceGLES20::GetDefaultRTFormat() const
{
    const int format = const_cast<RenderSurfacesGLES20&>(m_Surfaces).GetActiveRenderTextureFormat();
    // Format 0 is the fallback when the format of the active target cannot be used for render
    // textures.
    return gGraphicsCaps.supportsRenderTextureFormat[format] ? format : 0;
}

int GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    return gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf] ? int(kRTFormatARGBHalf) : GetDefaultRTFormat();
}

// Rebuilds the device's GL side after its objects were lost. Buffers are marked first, then names
// and caches are dropped, and InvalidateState comes last so that later setters send everything
// again.
void GfxDeviceGLES20::ResetDeviceResources()
{
    for (ListElement* e = m_VBOList->First(); e != m_VBOList->End(); e = e->next)
        static_cast<VBO*>(e)->MarkBuffersLost();
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    DeleteFixedFunctionShaders();
    m_Surfaces.ForgetFramebufferCache();
    // The names are set to zero without a GL delete call.
    m_State.scratchFBO[0] = m_State.scratchFBO[1] = 0;
    InvalidateState();
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    // Logs an error and uploads nothing.
    ErrorString("3D textures are not supported by OpenGLES!");
}
