/*
 * Draws a source texture over a render target with the passes of a material. BlitWithMaterial
 * selects the target through SetBlitRenderTarget, binds the source as "_MainTex", and draws one
 * quad per pass. The choice of surfaces depends on the shared filter state, which a running filter
 * chain has to set beforehand. The plain copy follows the same path with the built-in copy
 * material.
 */
#include "Runtime/Materials/GraphicsBlit.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Returns false without drawing when there is no copy material; true says the blit was issued.
bool CopyThroughMaterial(Texture* source, RenderTexture* destination)
{
    Material* copy = GetBlitCopyMaterial();
    if (!copy)
        return false;
    BlitWithMaterial(source, destination, *copy, -1, true);
    return true;
}
} // namespace

FilterPassState& GetFilterPassState()
{
    static FilterPassState state;
    return state;
}

void GetImageFilterTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    if (!texture)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    if (!texture->IsCreated())
        texture->Create();
    const FilterPassState& state = GetFilterPassState();
    RenderTexture* source = state.chainSource;
    // The depth comes from the chain source only for the final target and only when both sizes
    // agree. A 1280 x 720 source with a 640 x 360 target falls through to the target's own depth.
    if (state.insideFilter && texture == state.chainFinalTarget && source && source->GetPixelWidth() == texture->GetPixelWidth() &&
        source->GetPixelHeight() == texture->GetPixelHeight())
    {
        if (!source->IsCreated())
            source->Create();
        color = texture->GetColorSurfaceHandle();
        depth = source->GetDepthSurfaceHandle();
        return;
    }
    color = texture->GetColorSurfaceHandle();
    depth = texture->GetDepthSurfaceHandle();
}

void SetBlitRenderTarget(RenderTexture* texture, uint32_t flags)
{
    RenderSurfaceHandle color, depth;
    GetImageFilterTargetSurfaces(texture, color, depth);
    RenderTexture::SetActiveSurfaces(1, &color, depth, texture, 0, -1, flags);
    SetSRGBWriteForTarget(texture);
}

Material* GetBlitCopyMaterial()
{
    // Kept between calls, so later blits can reuse the material instead of making another.
    static PPtr<Material> kept;
    return GetBuiltinShaderMaterial("Hidden/BlitCopy", kept);
}

void BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass, bool setTarget)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderTexture* active = RenderTexture::GetActive();
    // Read before the target changes: an active multisampled texture forces the switch even when
    // the caller did not ask for it.
    const bool multisampled = active && active->GetAntiAliasing() > 1;
    if (multisampled || setTarget)
        SetBlitRenderTarget(destination, multisampled ? 2 : 0);

    const Chromaton::FastPropertyName mainTex(Chromaton::GetPropertyID("_MainTex"));
    bool clearMainTex = false;
    bool flipped = false;
    if (source)
    {
        // A material without this property still draws, but without the source.
        if (material.HasProperty(mainTex))
        {
            material.SetTexture(mainTex, source);
            clearMainTex = true;
        }
        // The sign of the source's texel height tells which way up the quad has to sample it.
        flipped = source->GetTexelSizeY() < 0;
    }

    // Lives until the function returns, so it covers the draws of all passes.
    BlitMatrixScope matrices(device);

    const int passCount = material.GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material.SetPass(i, 0);
            DrawBlitQuad(device, flipped, 1.0f, 1.0f);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material.SetPass(pass, 0);
        DrawBlitQuad(device, flipped, 1.0f, 1.0f);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");

    // The material would otherwise go on referring to the source after the blit.
    if (clearMainTex)
        material.SetTexture(mainTex, nullptr);
}

void InstallGraphicsBlitCopy() { SetGraphicsBlitCopyOverride(&CopyThroughMaterial); }
