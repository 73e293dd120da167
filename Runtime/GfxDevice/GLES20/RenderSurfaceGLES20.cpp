/*
 * Creates, binds, resolves and destroys the colour and depth surfaces that the device renders
 * into, backed by GL textures or renderbuffers. SetRenderTargets is the centre: it finishes the
 * old targets, binds a cached framebuffer object or the default one, attaches the new surfaces and
 * records them as active. DiscardContents only sets flags on a surface, which the next real switch
 * acts on. Destroy leaves an active surface first and purges the framebuffers cached for it. The
 * default framebuffer's name is read from GL once, so the first switch must happen while that
 * framebuffer is bound.
 */
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"

#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <limits>
#include <vector>

#ifndef GL_RG_EXT
#define GL_RG_EXT 0x8227
#endif
#ifndef GL_RED_EXT
#define GL_RED_EXT 0x1903
#endif

namespace
{
// Colour surfaces with these formats get no colour storage in CreateColor, and SetRenderTargets
// treats them as renderbuffer attachments.
bool IsDepthRTFormat(int format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }

struct ColorFormatGL
{
    GLenum internalFormat;
    GLenum internalFormatSRGB;
    GLenum type;
};

ColorFormatGL ColorFormat(int format)
{
    switch (format)
    {
    case 0: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE};
    case 2: return {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES};
    case 4: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11: return {GL_RGBA, GL_RGBA, GL_FLOAT};
    case 12: return {GL_RG_EXT, GL_RG_EXT, GL_FLOAT};
    case 13: return {GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES};
    case 14: return {GL_RED_EXT, GL_RED_EXT, GL_FLOAT};
    case 15: return {GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES};
    case 16: return {GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE};
    default: return {0, 0, 0};
    }
}

// Identifies a surface in the framebuffer cache by its texture ID, or by its renderbuffer name
// when it has no texture. Null gives 0, which also stands for "no depth" in the key.
uint32_t SurfaceKey(const RenderSurfaceGLES2* s) { return s ? (s->textureID ? uint32_t(s->textureID) : s->buffer) : 0; }

// An unchecked downcast: each handle passed in must point to a RenderSurfaceGLES2. Null stays
// null, so callers test the result.
RenderSurfaceGLES2* AsGL(RenderSurfaceHandle h) { return static_cast<RenderSurfaceGLES2*>(h); }

uint32_t GLTextureOf(GfxDeviceGLES20& device, TextureID id) { return id ? uint32_t(device.LookupTextureName(id)) : 0; }
} // namespace

// The returned handles point at members of this object, so they are valid only as long as it lives
// and must not be deleted; Destroy ignores them because of the backBuffer flag.
void RenderSurfacesGLES20::InitBackBufferSurfaces(RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth)
{
    backBufferColor = RenderSurfaceGLES2();
    backBufferColor.backBuffer = true;
    backBufferColor.colorSurface = true;
    backBufferDepth = RenderSurfaceGLES2();
    backBufferDepth.backBuffer = true;
    *outColor = &backBufferColor;
    *outDepth = &backBufferDepth;
    ResetRenderTargetsToBackBuffer();
}

void RenderSurfacesGLES20::EnsureDefaultFramebuffer()
{
    // Runs its queries once. SetRenderTargets calls it before its first bind, since afterwards
    // GL_FRAMEBUFFER_BINDING would name one of the cached framebuffers. The default is not assumed
    // to be 0, because some platforms render the screen through a framebuffer object.
    if (m_DefaultFBOKnown)
        return;
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    m_DefaultFBO = uint32_t(fbo);
    m_DefaultFBOKnown = true;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // No depth bits give 0, 16 bits give 1 and other depths, such as 24, give 2.
    m_BackBufferDepthKind = depthBits == 0 ? 0 : (depthBits == 16 ? 1 : 2);
}

void RenderSurfacesGLES20::ResetRenderTargetsToBackBuffer()
{
    for (RenderSurfaceHandle& c : m_ActiveColor)
        c = nullptr;
    m_ActiveColor[0] = &backBufferColor;
    // The count is 0 although slot 0 holds the back buffer, the same state SetRenderTargets leaves
    // after a call with no colours. A later call with one colour therefore counts as a change,
    // even if that colour is the back buffer.
    m_ActiveColorCount = 0;
    m_ActiveMip = 0;
    m_ActiveFace = -1;
    m_ActiveDepth = &backBufferDepth;
    // Until the default framebuffer has been looked up there is no name to bind, so only the
    // recorded state is reset.
    if (m_DefaultFBOKnown)
        glBindFramebuffer(GL_FRAMEBUFFER, m_DefaultFBO);
}

bool RenderSurfacesGLES20::IsActiveTargetBackBuffer() const
{
    const RenderSurfaceGLES2* c = AsGL(m_ActiveColor[0]);
    // An empty slot 0 counts as the back buffer, here and in the queries below.
    return !c || c->backBuffer;
}

bool RenderSurfacesGLES20::IsActiveTargetColor() const
{
    const RenderSurfaceGLES2* c = AsGL(m_ActiveColor[0]);
    return !c || c->backBuffer || !IsDepthRTFormat(c->format);
}

namespace
{
// Hooks through which the platform describes its multisampled display. They stay null until
// SetMainDisplaySurfaceQueries is called, so each is tested before use; without them the display
// counts as single-sampled.
MainDisplaySurfaceQueries gDisplayQueries;

bool MainDisplayUsesMSAA() { return gDisplayQueries.usesMSAA && gDisplayQueries.usesMSAA(); }

#ifndef GL_READ_FRAMEBUFFER_APPLE
#define GL_READ_FRAMEBUFFER_APPLE 0x8CA8
#endif
#ifndef GL_DRAW_FRAMEBUFFER_APPLE
#define GL_DRAW_FRAMEBUFFER_APPLE 0x8CA9
#endif
} // namespace

void SetMainDisplaySurfaceQueries(const MainDisplaySurfaceQueries& queries) { gDisplayQueries = queries; }

bool RenderSurfacesGLES20::IsActiveTargetMultisampled() const
{
    const RenderSurfaceGLES2* c = AsGL(m_ActiveColor[0]);
    if (!c || c->backBuffer)
        return MainDisplayUsesMSAA();
    // For other surfaces this is the clamped count stored at creation, not the count that was
    // asked for.
    return c->samples > 1;
}

int RenderSurfacesGLES20::GetActiveRenderTextureFormat() const
{
    const RenderSurfaceGLES2* c = AsGL(m_ActiveColor[0]);
    if (c && !c->backBuffer)
        return c->format;
    // The back buffer has no stored format that can be used, so it is derived from the channel
    // bits of the bound framebuffer: 5, 6, 5, 0 gives 4, the same code that ColorFormat maps to
    // 5_6_5. Combinations not listed, 8 bits per channel among them, give 0.
    GLint r = 0, g = 0, b = 0, a = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return 5;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return 4;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return 6;
    return 0;
}

RenderSurfaceHandle RenderSurfacesGLES20::CreateColor(GfxDeviceGLES20& device, TextureID textureID, int width, int height, int samples, int dimension,
                                                      int format, uint32_t flags)
{
    // The range test must come before the table lookup, which uses format as an index. The null
    // result is the only failure signal, so callers have to check it.
    if (!gGraphicsCaps.hasRenderToTexture || format < 0 || format >= kRenderTextureFormatCount || !gGraphicsCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderSurfaceGLES2* s = new RenderSurfaceGLES2();
    s->textureID = textureID;
    s->width = width;
    s->height = height;
    // Keeps the count between 1 and the supported maximum: with a maximum of 4, a request for 8
    // gives 4 and a request for 0 gives 1. A reported maximum of 0 is treated as 1.
    s->samples = std::max(1, std::min(samples, std::max(1, gGraphicsCaps.maxAntiAliasing)));
    s->flags = flags;
    s->format = format;
    s->dim = dimension;
    s->colorSurface = true;
    if (textureID && !s->buffer)
        device.GetOrCreateGLTexture(textureID);
    // Depth formats need no colour storage, so the surface only describes the target. With buffer
    // left at 0, SetRenderTargets attaches nothing in its colour slot.
    if (IsDepthRTFormat(format))
        return s;
    const ColorFormatGL gl = ColorFormat(format);
    const GLenum internal = (flags & kSurfaceCreateSRGB) ? gl.internalFormatSRGB : gl.internalFormat;
    // The glTexParameteri and glTexImage2D calls below act on the currently bound texture, so the
    // new one has to be bound first.
    device.SetTexture(kShaderFragment, 0, 0, textureID, dimension, kMipBiasNone);
    if (dimension == kTexDimCUBE)
    {
        // The six face targets are consecutive enum values, so they are reached by adding the face
        // number to the first. The null data pointer reserves storage with undefined contents.
        for (int face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GLint(internal), width, height, 0, internal, gl.type, nullptr);
    }
    else if (!textureID)
    {
        // Without a texture ID the surface can be drawn to and resolved but not sampled. This is
        // the kind of source Resolve expects, as it requires a renderbuffer.
        glGenRenderbuffers(1, &s->buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, s->buffer);
        const GLenum rbFormat = format == 0 ? GL_RGBA8_OES : (format == 4 ? GL_RGB565 : 0);
        if (s->samples > 1 && gGraphicsCaps.hasAppleMSAA)
            gGlesExtFunc.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, s->samples, rbFormat, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, rbFormat, width, height);
        // Leaves before the mipmap step, since a renderbuffer has no mip chain and no texture was
        // created.
        return s;
    }
    else
    {
        // GL's default minification filter expects mipmaps, and core OpenGL ES 2.0 samples
        // textures of non-power-of-two size only with clamped edges and no mipmaps. These settings
        // make a single-level target of arbitrary size complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, internal, gl.type, nullptr);
    }
    // Generating mipmaps here gives the lower levels their storage; their contents mean nothing
    // until the target has been drawn and the chain is rebuilt.
    if (flags & kSurfaceCreateMipmap)
        glGenerateMipmap(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    return s;
}

RenderSurfaceHandle RenderSurfacesGLES20::CreateDepth(GfxDeviceGLES20& device, TextureID textureID, int width, int height, int samples, int,
                                                      int depthFormat, uint32_t flags)
{
    if (!gGraphicsCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES2* s = new RenderSurfaceGLES2();
    s->textureID = textureID;
    s->width = width;
    s->height = height;
    s->samples = std::max(1, std::min(samples, std::max(1, gGraphicsCaps.maxAntiAliasing)));
    s->flags = flags;
    s->format = depthFormat;
    s->colorSurface = false;
    if (textureID)
        device.GetOrCreateGLTexture(textureID);
    // The fallback is 16 bits, and it also serves a request for 24 bits when neither extension
    // tested below is present. The nonlinear variant applies to renderbuffers only; textures keep
    // the plain 16-bit type.
    GLenum rbFormat = gGraphicsCaps.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    GLenum texFormat = GL_DEPTH_COMPONENT;
    GLenum texType = GL_UNSIGNED_SHORT;
    // Packed depth and stencil is tried before plain 24-bit depth because it also supplies a
    // stencil buffer. The stencil flag set here later decides whether SetRenderTargets fills the
    // stencil attachment.
    if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasPackedDepthStencil)
    {
        rbFormat = GL_DEPTH24_STENCIL8_OES;
        texFormat = GL_DEPTH_STENCIL_OES;
        texType = GL_UNSIGNED_INT_24_8_OES;
        s->stencil = true;
    }
    else if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasDepth24)
    {
        rbFormat = GL_DEPTH_COMPONENT24_OES;
        texFormat = GL_DEPTH_COMPONENT;
        texType = GL_UNSIGNED_INT;
    }
    // A texture is used only if the ID resolves to a GL name; otherwise the surface falls through
    // to a renderbuffer.
    if (textureID && GLTextureOf(device, textureID))
    {
        device.SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, kMipBiasNone);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(texFormat), width, height, 0, texFormat, texType, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (flags & kSurfaceCreateShadowmap)
        {
            // With comparison on, a shadow sampler returns the result of testing its reference
            // against the stored depth, less or equal passing, instead of the depth itself.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
    }
    else if (depthFormat != kDepthFormatNone)
    {
        // With kDepthFormatNone this block is skipped, leaving a surface without storage whose
        // buffer is 0.
        glGenRenderbuffers(1, &s->buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, s->buffer);
        // Multisampled storage comes from whichever vendor extension exists, Apple's being tried
        // first; a count of 1 uses the core call.
        if (s->samples < 2)
            glRenderbufferStorage(GL_RENDERBUFFER, rbFormat, width, height);
        else if (gGraphicsCaps.hasAppleMSAA)
            gGlesExtFunc.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, s->samples, rbFormat, width, height);
        else if (gGraphicsCaps.hasImgMSAA)
            gGlesExtFunc.glRenderbufferStorageMultisampleIMG(GL_RENDERBUFFER, s->samples, rbFormat, width, height);
    }
    return s;
}

// Tells GL that the contents of the bound framebuffer are no longer needed, which spares tiled
// GPUs from writing them to memory. It acts on the current binding, so it has to run before
// another framebuffer is bound.
void RenderSurfacesGLES20::Discard(bool color, bool depth)
{
    if (!gGraphicsCaps.hasDiscardFramebuffer)
        return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const RenderSurfaceGLES2* c = AsGL(m_ActiveColor[0]);
    // Framebuffer 0 takes the names GL_COLOR_EXT and so on, while framebuffer objects take
    // attachment points. A back buffer that is itself a framebuffer object, with a nonzero
    // binding, therefore uses the attachment names.
    const bool display = c && c->backBuffer && bound == 0;
    const GLenum colorAtt = display ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    const GLenum depthAtt = display ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
    const GLenum stencilAtt = display ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    GLenum list[3];
    int n = 0;
    if (color)
        list[n++] = colorAtt;
    if (depth)
    {
        // Stencil goes with depth, so asking for both colour and depth fills all three entries of
        // the list.
        list[n++] = depthAtt;
        list[n++] = stencilAtt;
    }
    if (n)
        gGlesExtFunc.glDiscardFramebufferEXT(GL_FRAMEBUFFER, n, list);
}

void RenderSurfacesGLES20::ClearOnEnter(GfxDeviceGLES20& device, bool depth)
{
    // On a tiled GPU a full clear right after binding saves loading the old contents into tile
    // memory. Other GPUs gain nothing from it, so their contents are left as they are.
    if (!gGraphicsCaps.hasTiledGPU)
        return;
    device.Clear(kGfxClearColor | (depth ? (kGfxClearDepth | kGfxClearStencil) : 0), ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

// Returns false when the targets are already active and true after a switch. The array must hold
// at least count non-null handles unless the first one is null or the back buffer.
bool RenderSurfacesGLES20::SetRenderTargets(GfxDeviceGLES20& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                                            int face)
{
    count = std::max(0, std::min(count, int(kMaxColorTargets)));
    // An unchanged set returns before any GL call, so pending discard and clear flags wait for a
    // real switch.
    if (count == m_ActiveColorCount && depth == m_ActiveDepth && face == m_ActiveFace && mip == m_ActiveMip)
    {
        bool same = true;
        for (int i = 0; i < count; ++i)
            same = same && colors[i] == m_ActiveColor[i];
        if (same)
            return false;
    }
    EnsureDefaultFramebuffer();
    RenderSurfaceGLES2* oldColor = AsGL(m_ActiveColor[0]);
    RenderSurfaceGLES2* oldDepth = AsGL(m_ActiveDepth);
    // The old framebuffer is still bound here, which Discard depends on. The flags are reset
    // first, so each request takes effect once.
    if ((oldColor && oldColor->shouldDiscard) || (oldDepth && oldDepth->shouldDiscard))
    {
        const bool c = oldColor && oldColor->shouldDiscard, d = oldDepth && oldDepth->shouldDiscard;
        if (oldColor)
            oldColor->shouldDiscard = false;
        if (oldDepth)
            oldDepth->shouldDiscard = false;
        Discard(c, d);
    }
    device.GetFrameStats().counters.renderTargetChanges += 1;

    RenderSurfaceGLES2* first = count > 0 ? AsGL(colors[0]) : nullptr;
    if (!first || first->backBuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, m_DefaultFBO);
    else
    {
        RenderSurfaceGLES2* d = AsGL(depth);
        // Only the first colour and the depth surface form the key; a back buffer depth counts as
        // 0. Further colours, face and mip are not part of it, which is why the attachments are
        // written again on each switch, even for a cached framebuffer.
        const auto key = std::make_pair(SurfaceKey(first), d && !d->backBuffer ? SurfaceKey(d) : 0u);
        auto it = m_FramebufferCache.find(key);
        GLuint fbo = 0;
        if (it == m_FramebufferCache.end())
        {
            glGenFramebuffers(1, &fbo);
            m_FramebufferCache[key] = fbo;
        }
        else
            fbo = it->second;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        GLenum drawBuffers[kMaxColorTargets] = {};
        for (int i = 0; i < count; ++i)
        {
            RenderSurfaceGLES2* c = AsGL(colors[i]);
            const GLenum att = GL_COLOR_ATTACHMENT0 + GLenum(i);
            drawBuffers[i] = att;
            const uint32_t tex = GLTextureOf(device, c->textureID);
            // A colour target without a GL texture is attached by renderbuffer. If that is 0 too,
            // the slot stays empty and its draw buffer becomes 0, which is GL_NONE.
            if (IsDepthRTFormat(c->format) || !tex)
            {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, att, GL_RENDERBUFFER, c->buffer);
                if (!c->buffer)
                    drawBuffers[i] = 0;
            }
            else if (c->dim == kTexDimCUBE)
            {
                // Faces are clamped to the six that exist: the -1 used for "no face" selects face
                // 0, and 7 selects face 5.
                const int f = face < 0 ? 0 : (face > 5 ? 5 : face);
                glFramebufferTexture2D(GL_FRAMEBUFFER, att, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f), tex, mip);
            }
            else if (c->samples > 1 && gGraphicsCaps.hasImgMSAA)
                gGlesExtFunc.glFramebufferTexture2DMultisampleIMG(GL_FRAMEBUFFER, att, GL_TEXTURE_2D, tex, 0, c->samples);
            else
                glFramebufferTexture2D(GL_FRAMEBUFFER, att, GL_TEXTURE_2D, tex, mip);
        }
        if (gGraphicsCaps.hasNVMRT)
            gGlesExtFunc.glDrawBuffersNV(count, drawBuffers);
        if (d && !d->backBuffer)
        {
            // Stencil is attached only if the surface was created with packed depth and stencil.
            const bool stencil = gGraphicsCaps.hasPackedDepthStencil && d->stencil;
            const uint32_t tex = GLTextureOf(device, d->textureID);
            if (tex)
            {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
                // Attaching texture 0 detaches, so a stencil left from an earlier use of this
                // cached framebuffer is removed when the GPU cannot take stencil from a depth
                // texture.
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                       stencil && gGraphicsCaps.hasStencilOnDepthTexture ? tex : 0, 0);
            }
            else
            {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d->buffer);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? d->buffer : 0);
            }
        }
        else
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
    }
    // Rendering into the old target has ended and the new framebuffer is bound, so its lower mip
    // levels can now be rebuilt from what was drawn. Both flags are needed: a target with mipmaps
    // but without automatic generation keeps its levels.
    if (oldColor && !oldColor->backBuffer && (oldColor->flags & kSurfaceCreateMipmap) && (oldColor->flags & kSurfaceCreateAutoGenMips) &&
        oldColor->textureID)
    {
        device.SetTexture(kShaderFragment, 0, 0, oldColor->textureID, oldColor->dim, kMipBiasNone);
        glGenerateMipmap(oldColor->dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
    // Slots past count are emptied, so that Destroy does not mistake a surface from an earlier,
    // larger set for an active one.
    for (int i = 0; i < kMaxColorTargets; ++i)
        m_ActiveColor[i] = i < count ? colors[i] : nullptr;
    // Slot 0 goes back to the back buffer so that the queries, which look only at that slot,
    // describe what is bound.
    if (count == 0)
        m_ActiveColor[0] = &backBufferColor;
    m_ActiveColorCount = count;
    m_ActiveDepth = depth;
    m_ActiveFace = face;
    m_ActiveMip = mip;
    RenderSurfaceGLES2* newColor = AsGL(m_ActiveColor[0]);
    RenderSurfaceGLES2* newDepth = AsGL(m_ActiveDepth);
    // The clear has to wait until the new framebuffer is bound and recorded as active, or it would
    // hit the old targets. As with the discard, the flags are reset first.
    if ((newColor && newColor->shouldClear) || (newDepth && newDepth->shouldClear))
    {
        const bool d = newDepth && newDepth->shouldClear;
        if (newColor)
            newColor->shouldClear = false;
        if (newDepth)
            newDepth->shouldClear = false;
        ClearOnEnter(device, d);
    }
    return true;
}

// Makes no GL call; the next switch that involves the surface does the work. The discard is
// requested only for the first active colour target, because glDiscardFramebufferEXT can reach
// only what is bound, while the clear takes effect when the surface is next entered.
void RenderSurfacesGLES20::DiscardContents(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES2* s = AsGL(handle);
    if (!s)
        return;
    s->shouldDiscard = gGraphicsCaps.hasDiscardFramebuffer && handle == m_ActiveColor[0];
    s->shouldClear = gGraphicsCaps.hasTiledGPU;
}

void RenderSurfacesGLES20::Destroy(GfxDeviceGLES20& device, RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES2* s = AsGL(handle);
    if (!s || s->backBuffer)
        return;
    if (s->textureID)
        device.DeleteTexture(s->textureID);
    bool active = false;
    for (RenderSurfaceHandle c : m_ActiveColor)
        active = active || c == handle;
    RenderSurfaceHandle backColor = &backBufferColor;
    // An active surface must be left before it is freed, or m_ActiveColor would keep a dangling
    // pointer.
    if (active)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargets(device, 1, &backColor, &backBufferDepth, 0, -1);
    }
    // If the switch above has already run, the active depth is the back buffer's and this test
    // fails, so a single call does not switch twice.
    if (m_ActiveDepth == handle)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargets(device, 1, &backColor, &backBufferDepth, 0, -1);
    }
    const uint32_t key = SurfaceKey(s);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    for (auto it = m_FramebufferCache.begin(); it != m_FramebufferCache.end();)
    {
        // Framebuffers built around this surface go with it. GL may hand out a freed renderbuffer
        // name again, and a stale entry would then match a new surface's key.
        if (it->first.first == key || it->first.second == key)
        {
            GLuint fbo = it->second;
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
            glDeleteFramebuffers(1, &fbo);
            // Deleting the bound framebuffer makes GL bind 0, which need not be the screen. The
            // default framebuffer is remembered instead and bound after the loop.
            if (GLuint(bound) == fbo)
                bound = GLint(m_DefaultFBO);
            it = m_FramebufferCache.erase(it);
        }
        else
            ++it;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    // The texture was already released through the device, so only the renderbuffer remains to be
    // deleted here.
    if (s->buffer)
        glDeleteRenderbuffers(1, &s->buffer);
    delete s;
    handle = nullptr;
}

void RenderSurfacesGLES20::Resolve(GfxDeviceGLES20& device, RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    RenderSurfaceGLES2* s = AsGL(src);
    RenderSurfaceGLES2* d = AsGL(dst);
    if (!s || !d || !s->colorSurface || !d->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GLuint texture = d->textureID ? GLTextureOf(device, d->textureID) : 0;
    // The source must own a renderbuffer and the destination a texture. A texture-backed source
    // ends here with a warning and nothing is copied.
    if (!texture || !s->buffer)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    ResolveRenderbufferIntoTexture(device, s->buffer, texture);
}

void RenderSurfacesGLES20::ResolveRenderbufferIntoTexture(GfxDeviceGLES20& device, uint32_t renderbuffer, uint32_t texture)
{
    if (!gGraphicsCaps.hasAppleMSAA)
        return;
    GLint bound = 0;
    // The caller's binding is saved and put back at the end. The two resolve framebuffers are
    // created on first use and shared by later calls, so attachments are set each time.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (!m_ResolveDrawFBO)
        glGenFramebuffers(1, &m_ResolveDrawFBO);
    if (!m_ResolveReadFBO)
        glGenFramebuffers(1, &m_ResolveReadFBO);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, m_ResolveDrawFBO);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER_APPLE, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    // The resolve overwrites the image, so on tiled GPUs this clear only avoids loading the old
    // texture contents. Depth is left out because none is attached.
    ClearOnEnter(device, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, m_ResolveReadFBO);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    gGlesExtFunc.glResolveMultisampleFramebufferAPPLE();
    if (gGraphicsCaps.hasDiscardFramebuffer)
    {
        const GLenum colour = GL_COLOR_ATTACHMENT0;
        // Once resolved, the samples are given up: the renderbuffer's contents are undefined from
        // here until something draws into it again.
        gGlesExtFunc.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, &colour);
    }
    // Detached so that the shared read framebuffer does not hold on to a renderbuffer that may be
    // deleted. The texture stays on the draw framebuffer, which ResolveDisplayIntoTemporary reads
    // from afterwards.
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER_APPLE, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
}

// On success the resolved image's framebuffer stays bound: the caller must bind the name returned
// in bound again and destroy the temporary. Null means there was no display renderbuffer or the
// surface could not be created, and the binding is then as before.
RenderSurfaceHandle RenderSurfacesGLES20::ResolveDisplayIntoTemporary(GfxDeviceGLES20& device, int format, int& bound)
{
    int width = 0, height = 0;
    const uint32_t display = gDisplayQueries.msaaColorRenderbuffer ? gDisplayQueries.msaaColorRenderbuffer(width, height) : 0;
    if (!display)
        return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    bound = int(previous);
    RenderSurfaceHandle temporary = CreateColor(device, device.CreateTextureID(), width, height, 1, kTexDim2D, format, 0);
    if (RenderSurfaceGLES2* t = AsGL(temporary))
    {
        ResolveRenderbufferIntoTexture(device, display, GLTextureOf(device, t->textureID));
        glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveDrawFBO);
    }
    return temporary;
}

void RenderSurfacesGLES20::GrabIntoRenderTexture(GfxDeviceGLES20& device, RenderSurfaceHandle color, int x, int y, int width, int height)
{
    RenderSurfaceGLES2* c = AsGL(color);
    if (!c || c->backBuffer)
        return;
    RenderSurfaceHandle temporary = nullptr;
    int bound = 0;
    if (IsActiveTargetMultisampled() && gGraphicsCaps.hasAppleMSAA)
    {
        int displayWidth = 0, displayHeight = 0;
        const uint32_t display =
            gDisplayQueries.msaaColorRenderbuffer ? gDisplayQueries.msaaColorRenderbuffer(displayWidth, displayHeight) : 0;
        // The display's samples are resolved first: a copy reads only single-sampled storage.
        if (display)
        {
            // A grab of the whole display resolves straight into the destination. A part of it,
            // say 100 × 100 at (10, 10), needs the temporary, since the resolve has no way to
            // select a region.
            if (x == 0 && y == 0 && width == displayWidth && height == displayHeight)
            {
                ResolveRenderbufferIntoTexture(device, display, GLTextureOf(device, c->textureID));
                return;
            }
            // The copy below reads the resolved image: its frame buffer stays bound.
            temporary = ResolveDisplayIntoTemporary(device, c->format, bound);
        }
    }
    device.SetTexture(kShaderFragment, 0, 0, c->textureID, kTexDim2D, kMipBiasNone);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Copies from the bound framebuffer, starting at (x, y), to the texture's origin. It neither
    // scales nor allocates, so the destination must already have storage of at least width ×
    // height.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    if (temporary)
    {
        // The binding is restored before Destroy, because Destroy saves and restores whatever is
        // bound when it looks.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        Destroy(device, temporary);
    }
}

namespace
{
// Wraps GL objects made elsewhere. A given surface is refilled in place, so handles to it stay
// valid; otherwise a new one is allocated.
RenderSurfaceGLES2* InitExternal(RenderSurfaceHandle surface, uint32_t glTexture, uint32_t glRenderbuffer, int width, int height)
{
    RenderSurfaceGLES2* s = surface ? AsGL(surface) : new RenderSurfaceGLES2();
    TextureID id = s->textureID;
    if (!id)
        id = GetGfxDevice().CreateTextureID();
    GfxDevice::GetTextureIdMap()[id] = glTexture;
    // The reset below would lose the backBuffer flag, so it is carried over, as is the texture ID,
    // which keeps existing references to that ID working with the new GL texture.
    const bool back = s->backBuffer;
    *s = RenderSurfaceGLES2();
    s->backBuffer = back;
    s->textureID = id;
    s->buffer = glRenderbuffer;
    s->width = width;
    s->height = height;
    s->samples = 1;
    s->dim = kTexDim2D;
    return s;
}
} // namespace

RenderSurfaceHandle CreateRenderColorSurfaceForGLTexture(RenderSurfaceHandle surface, uint32_t glTexture, uint32_t glRenderbuffer, int width,
                                                         int height, bool is32Bit)
{
    const int format = is32Bit ? 0 : 4;
    if (!gGraphicsCaps.hasRenderToTexture || !gGraphicsCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderSurfaceGLES2* s = InitExternal(surface, glTexture, glRenderbuffer, width, height);
    // Must follow InitExternal, which resets all fields of the surface to their defaults.
    s->colorSurface = true;
    s->format = format;
    return s;
}

RenderSurfaceHandle CreateRenderDepthSurfaceForGLBuffer(RenderSurfaceHandle surface, uint32_t glTexture, uint32_t glRenderbuffer, int width,
                                                        int height, bool hasStencil)
{
    // Refusal comes before InitExternal, so a surface passed in is left untouched.
    if (!gGraphicsCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES2* s = InitExternal(surface, glTexture, glRenderbuffer, width, height);
    s->format = hasStencil ? kDepthFormat24 : kDepthFormat16;
    return s;
}

// Frees only the description, not the GL texture or renderbuffer, which this code did not create.
// The surface must have been allocated with new, which rules out the back buffer members; null is
// allowed.
void ReleaseExternalColorSurface(RenderSurfaceHandle surface) { delete AsGL(surface); }
void ReleaseExternalDepthSurface(RenderSurfaceHandle surface) { delete AsGL(surface); }
