// A headless GLES 2.0 context on Mesa (EGL surfaceless pbuffer) with the engine's device,
// made once per test binary, and small drawing helpers for exact-pixel checks.
#pragma once

#include "Platform/EAGL/GLContext.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <array>
#include <cstdint>
#include <memory>

namespace gfxtest
{
constexpr int kWidth = 64;
constexpr int kHeight = 64;

class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Quarn::GLContextOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.headless = true;
        context = new Quarn::GLContext();
        ASSERT_TRUE(context->Create(options)) << context->Error();
        ASSERT_TRUE(InitializeGfxDevice());
    }
    // The device goes; the context stays until the process ends, so that the GL driver is
    // not unloaded while its allocations are still counted.
    void TearDown() override { ReleaseGfxDevice(); }
    static inline Quarn::GLContext* context = nullptr;
};

inline GfxDeviceGLES20& Device() { return static_cast<GfxDeviceGLES20&>(GetGfxDevice()); }

using RGBA = std::array<int, 4>;

inline RGBA ReadPixel(int x, int y)
{
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

inline void Ortho(Matrix4x4f& out, float w, float h, float n = -10.0f, float f = 10.0f)
{
    float* m = out.GetPtr();
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = 2.0f / w;
    m[5] = 2.0f / h;
    m[10] = -2.0f / (f - n);
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0f;
}

// Fixed function without texture stages (binding a texture for upload or surface set-up
// counts its unit as in use until the next pass sets its stages).
inline void NoTextureStages()
{
    GfxDeviceGLES20& d = Device();
    TextureCombinersHandle* none = d.CreateTextureCombiners(0, nullptr);
    d.SetTextureCombiners(none, nullptr);
    d.DeleteTextureCombiners(none);
}

// Back buffer target, full viewport, pixel-aligned orthographic projection, identity view,
// no blending, no depth test, no culling, fixed function with no texture stages.
inline void ResetForDrawing()
{
    GfxDeviceGLES20& d = Device();
    RenderSurfaceHandle color = d.GetBackBufferColorSurface();
    d.SetRenderTargets(1, &color, d.GetBackBufferDepthSurface(), 0, -1);
    d.SetViewport(0, 0, kWidth, kHeight);
    d.DisableScissor();
    Matrix4x4f proj, identity;
    Ortho(proj, float(kWidth), float(kHeight));
    d.SetProjectionMatrix(proj);
    d.SetViewMatrix(identity);
    d.SetWorldMatrix(identity);
    GfxBlendState blend;
    d.SetBlendState(d.CreateBlendState(blend), 0.0f);
    GfxDepthState depth;
    depth.depthFunc = kFuncAlways;
    depth.depthWrite = 0;
    d.SetDepthState(d.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    d.SetRasterState(d.CreateRasterState(raster));
    GfxStencilState stencil;
    d.SetStencilState(d.CreateStencilState(stencil), 0);
    d.SetFFLighting(false, false, 0);
    d.DisableFog();
    NoTextureStages();
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    d.SetShaders(programs, params, buffers);
}

inline void ClearTo(float r, float g, float b, float a)
{
    Device().Clear(kGfxClearAll, ColorRGBAf(r, g, b, a), 1.0f, 0);
}

// An axis-aligned quad in pixels, in immediate mode, with one colour and texture
// coordinates 0..1 across it.
inline void ImmediateRect(float x0, float y0, float x1, float y1, float z, const float color[4])
{
    GfxDeviceGLES20& d = Device();
    d.ImmediateBegin(kPrimitiveQuads);
    d.ImmediateColor(color[0], color[1], color[2], color[3]);
    d.ImmediateTexCoordAll(0, 0, 0);
    d.ImmediateVertex(x0, y0, z);
    d.ImmediateTexCoordAll(0, 1, 0);
    d.ImmediateVertex(x0, y1, z);
    d.ImmediateTexCoordAll(1, 1, 0);
    d.ImmediateVertex(x1, y1, z);
    d.ImmediateTexCoordAll(1, 0, 0);
    d.ImmediateVertex(x1, y0, z);
    d.ImmediateEnd();
}
} // namespace gfxtest
