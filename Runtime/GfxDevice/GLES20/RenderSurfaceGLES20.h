// Render surfaces of the OpenGL ES 2.0 device: colour and depth storage of render textures
// and of the display, combined into cached frame buffers.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <utility>

struct RenderSurfaceBase
{
    TextureID textureID = 0;
    int width = 0;
    int height = 0;
    int samples = 1;
    uint32_t flags = 0;
    bool colorSurface = false;
    bool backBuffer = false;
    bool shouldDiscard = false;
    bool shouldClear = false;
};

struct RenderSurfaceGLES2 : RenderSurfaceBase
{
    uint32_t buffer = 0; // GL renderbuffer, 0 = none
    int format = 0;      // render-texture format (colour) or depth format (depth)
    int dim = 2;         // colour: 2 or 4
    bool stencil = false; // depth: stencil attached
};

class GfxDeviceGLES20;

// What the render surfaces ask of the shell's display: whether its frame buffer is
// multisampled, and its multisampled colour renderbuffer and size (for a grab that resolves the
// display). The shell fills them; unset, the display is not multisampled.
struct MainDisplaySurfaceQueries
{
    bool (*usesMSAA)() = nullptr;
    // The display's multisampled colour renderbuffer (0 = none) and its size in pixels.
    uint32_t (*msaaColorRenderbuffer)(int& width, int& height) = nullptr;
};
void SetMainDisplaySurfaceQueries(const MainDisplaySurfaceQueries& queries);

class RenderSurfacesGLES20
{
public:
    enum
    {
        kMaxColorTargets = 4
    };

    void InitBackBufferSurfaces(RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth);
    RenderSurfaceHandle CreateColor(GfxDeviceGLES20& device, TextureID textureID, int width, int height, int samples, int dimension, int format,
                                    uint32_t flags);
    RenderSurfaceHandle CreateDepth(GfxDeviceGLES20& device, TextureID textureID, int width, int height, int samples, int dimension, int depthFormat,
                                    uint32_t flags);
    void Destroy(GfxDeviceGLES20& device, RenderSurfaceHandle& handle);
    bool SetRenderTargets(GfxDeviceGLES20& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip, int face);
    void Resolve(GfxDeviceGLES20& device, RenderSurfaceHandle src, RenderSurfaceHandle dst);
    void DiscardContents(RenderSurfaceHandle handle);
    void GrabIntoRenderTexture(GfxDeviceGLES20& device, RenderSurfaceHandle color, int x, int y, int width, int height);
    // Resolves the multisampled display into a new single-sampled colour surface of the
    // render-texture format and leaves a frame buffer holding it bound, so that reads see the
    // resolved image; `bound` is the frame buffer bound before. Null when the display has no
    // multisampled buffer. The caller binds `bound` again and destroys the surface.
    RenderSurfaceHandle ResolveDisplayIntoTemporary(GfxDeviceGLES20& device, int format, int& bound);
    void ResetRenderTargetsToBackBuffer();
    void ForgetFramebufferCache() { m_FramebufferCache.clear(); }
    void EnsureDefaultFramebuffer();
    // The frame buffer the back buffer is (the display's, which it records before binding it);
    // without one the device takes the one bound when it first renders.
    void SetDefaultFramebuffer(uint32_t fbo)
    {
        m_DefaultFBO = fbo;
        m_DefaultFBOKnown = true;
    }

    bool IsActiveTargetColor() const;
    bool IsActiveTargetBackBuffer() const;
    bool IsActiveTargetMultisampled() const;
    int GetActiveRenderTextureFormat() const;
    RenderSurfaceHandle ActiveColor() const { return m_ActiveColor[0]; }
    RenderSurfaceHandle ActiveDepth() const { return m_ActiveDepth; }
    size_t FramebufferCacheSize() const { return m_FramebufferCache.size(); }
    int BackBufferDepthKind() const { return m_BackBufferDepthKind; }
    uint32_t DefaultFramebuffer() const { return m_DefaultFBO; }

    RenderSurfaceGLES2 backBufferColor;
    RenderSurfaceGLES2 backBufferDepth;

private:
    void Discard(bool color, bool depth);
    // Resolves a multisampled renderbuffer into a texture through the two resolve frame
    // buffers (APPLE framebuffer multisample); the bound frame buffer is bound again after.
    void ResolveRenderbufferIntoTexture(GfxDeviceGLES20& device, uint32_t renderbuffer, uint32_t texture);
    void ClearOnEnter(GfxDeviceGLES20& device, bool depth);

    RenderSurfaceHandle m_ActiveColor[kMaxColorTargets] = {};
    int m_ActiveColorCount = 0;
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveMip = 0;
    int m_ActiveFace = -1;
    bool m_DefaultFBOKnown = false;
    uint32_t m_DefaultFBO = 0;
    int m_BackBufferDepthKind = 0;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_FramebufferCache;
    uint32_t m_ResolveDrawFBO = 0; // made on the first resolve
    uint32_t m_ResolveReadFBO = 0;
};

// Display surfaces wrapped around GL objects that the shell owns.
RenderSurfaceHandle CreateRenderColorSurfaceForGLTexture(RenderSurfaceHandle surface, uint32_t glTexture, uint32_t glRenderbuffer, int width,
                                                         int height, bool is32Bit);
RenderSurfaceHandle CreateRenderDepthSurfaceForGLBuffer(RenderSurfaceHandle surface, uint32_t glTexture, uint32_t glRenderbuffer, int width,
                                                        int height, bool hasStencil);
void ReleaseExternalColorSurface(RenderSurfaceHandle surface);
void ReleaseExternalDepthSurface(RenderSurfaceHandle surface);
