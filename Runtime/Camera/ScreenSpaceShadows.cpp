/*
 * Draws one full-screen quad that reads the collected shadow texture through eight offset taps and
 * writes the result into a pooled temporary texture. The blur radius is the light's softness times
 * a factor taken from the window's area, turned into texture coordinates through the size of the
 * collected texture. Ownership moves with the return value: on success the input goes back to the
 * pool, and on the early exits it is still the caller's, so the caller ends up with one texture to
 * release either way.
 */
#include "Runtime/Camera/ScreenSpaceShadows.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>

namespace
{
const float kBlurTaps[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},  {0.599230f, -0.881100f},
                               {-0.288248f, -0.855525f}, {0.038728f, 0.890072f},  {0.954100f, -0.130284f}, {-0.455428f, 0.317178f}};
} // namespace

float ScreenShadowBlurScale(float width, float height)
{
    // At 800 × 600 this is 1.25 × 1.25 = 1.5625; at 1920 × 1080 it is 6.75 and is cut to 2.
    const float t = (width / 640.0f) * (height / 480.0f);
    return t >= 1.0f ? std::min(2.0f, t) : 1.0f;
}

RenderTexture* BlurScreenShadowMap(RenderTexture* collected, float cameraFar, float softness, float softnessFade)
{
    static PPtr<Material> plain, rotated;
    Material* rotatedMaterial = GetBuiltinShaderMaterial("Hidden/Shadow-ScreenBlurRotated", rotated);
    Material* plainMaterial = GetBuiltinShaderMaterial("Hidden/Shadow-ScreenBlur", plain);
    Material* material = plainMaterial;
    // The rotated variant wins when its shader is supported and then works with four fifths of the
    // softness; the plain one is the fallback and may itself be null.
    if (rotatedMaterial && rotatedMaterial->GetShader() && rotatedMaterial->GetShader()->IsSupported())
    {
        material = rotatedMaterial;
        softness *= 0.8f;
    }
    if (!material)
        return collected;

    GfxDevice& device = GetGfxDevice();
    Chromaton::GetGlobalProperties().SetVector(Chromaton::GetPropertyID("quarn_ShadowBlurParams"), 0.2f / cameraFar,
                                               4.0f * softnessFade / cameraFar, 0.0f, 0.0f);
    collected->SetFilterMode(kTexFilterNearest);
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    RenderTexture* blurred = pool.GetTempBuffer(-1, -1, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (!blurred)
        return collected;
    RenderTexture::SetActive(blurred, 0, -1, 12);
    // Changed only after the last early return, so the one exit below is enough to put the saved
    // flag back.
    bool savedModeFlag;
    SaveAndSetDeviceModeFlag(savedModeFlag, false);

    const Rectf window = GetRenderManagerPtr() ? GetRenderManager().GetWindowRect() : Rectf(0, 0, 640, 480);
    const float scale = ScreenShadowBlurScale(window.width, window.height);
    {
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f, false);
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        const float radius = softness * scale;
        // The taps are in texels, so they are divided by the size of the texture being read: with
        // a radius of 2 and a width of 1000, a tap at x 0.95 moves the read by 0.0019.
        const float texelX = 1.0f / float(collected->GetPixelWidth()), texelY = 1.0f / float(collected->GetPixelHeight());
        static const char* const kOffsets[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
                                                "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};
        for (int k = 0; k < 8; ++k)
            material->SetColor(Chromaton::PropertyName(kOffsets[k]),
                               ColorRGBAf(kBlurTaps[k][0] * radius * texelX, kBlurTaps[k][1] * radius * texelY, 0.0f, 0.0f));
        material->SetTexture(Chromaton::PropertyName("_MainTex"), collected);
        if (material->SetPass(0, material->GetShader()->GetActiveSubShaderIndex()))
        {
            device.ImmediateBegin(kPrimitiveQuads);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
                device.ImmediateVertex(c[0], c[1], 0.0f);
            }
            device.ImmediateEnd();
        }
    }
    pool.ReleaseTempBuffer(collected);
    device.SetDeviceModeFlag(savedModeFlag);
    return blurred;
}
