/*
 * Turns light objects and spherical-harmonics coefficients into the constants, keywords and device
 * state that a draw reads. The forward base path loads the harmonics, up to four vertex lights and
 * the main light in one call, while the additive path loads a single light with its fade. Both
 * write to the device's shared built-in parameters, so a value stays in force until a later call
 * overwrites it.
 */
#include "Runtime/Camera/LightSetup.h"

#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

void SHToShaderConstants(GfxDevice& device, const float sh[27])
{
    const float s = 1.7724539f; // √π
    const float k1 = std::sqrt(3.0f) / (3.0f * s), k0 = 1.0f / (2.0f * s), kb = std::sqrt(5.0f) / (16.0f * s),
                ka = std::sqrt(15.0f) / (8.0f * s);
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    for (int c = 0; c < 3; ++c)
    {
        auto k = [&](int coefficient) { return sh[coefficient * 3 + c]; };
        // Coefficient 6 multiplies kb(3z² - 1): its constant part joins the fourth component here,
        // and its z² part, 3kb, goes into the next vector. k0 is 1/(2√π), so a constant
        // coefficient of 3.545 comes out as 1.
        params.SetVectorParam(kShaderVecSHAr + c, -k1 * k(3), -k1 * k(1), k1 * k(2), k0 * k(0) - kb * k(6));
        params.SetVectorParam(kShaderVecSHAr + 3 + c, ka * k(4), -ka * k(5), 3.0f * kb * k(6), -ka * k(7));
    }
    params.SetVectorParam(kShaderVecSHAr + 6, ka / 2 * sh[24], ka / 2 * sh[25], ka / 2 * sh[26], 1.0f);
}

void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block)
{
    SHToShaderConstants(device, block.sh);
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();

    const int count = std::min(block.vertexLightCount, 4);
    if (count > 0)
    {
        // The vertex lights lie right behind the additive lights in the block's array.
        const ActiveLight* const* vertex = block.GetLights() + block.addLightCount;
        float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1, 1, 1, 1};
        for (int j = 0; j < 4; ++j)
        {
            // An unused slot gets a black colour; its position stays 0 and its attenuation 1 from
            // the initializers.
            if (j >= count)
            {
                params.SetVectorParam(kShaderVecLight0Diffuse + j, 0, 0, 0, 0);
                continue;
            }
            const Light& light = *vertex[j]->light;
            float scale = light.GetIntensity() * 2.0f;
            // The first vertex light takes the share that the last additive light leaves: a blend
            // of 0.25 there gives 0.75 here. This case wins over the next one, so a lone vertex
            // light is scaled by one of the two blends, not by both.
            if (j == 0 && block.lastAddLightBlend != 1.0f)
                scale *= 1.0f - block.lastAddLightBlend;
            else if (j == count - 1)
                scale *= block.lastVertexLightBlend;
            const ColorRGBAf c = ColorInActiveColorSpace(light.GetColor());
            params.SetVectorParam(kShaderVecLight0Diffuse + j, c.r * scale, c.g * scale, c.b * scale, c.a * scale);
            const Vector3f& p = light.GetWorldPosition();
            x[j] = p.x;
            y[j] = p.y;
            z[j] = p.z;
            atten[j] = CalculateQuadraticAttenuation(light.GetRange());
        }
        params.SetVectorParam(kShaderVec4LightPosX0, x);
        params.SetVectorParam(kShaderVec4LightPosX0 + 1, y);
        params.SetVectorParam(kShaderVec4LightPosX0 + 2, z);
        params.SetVectorParam(kShaderVec4LightPosX0 + 3, atten);
        keywords.Enable(kKeywordVertexLightOn);
    }
    else
        keywords.Disable(kKeywordVertexLightOn);

    // Without a main light only the colour is cleared; the position, matrix and light keyword keep
    // their earlier values.
    if (!block.mainLight)
    {
        params.SetVectorParam(kShaderVecLightColor0, 0, 0, 0, 0);
        return;
    }
    const Light& main = *block.mainLight->light;
    const Vector3f toLight = -main.GetForward();
    params.SetVectorParam(kShaderVecWorldSpaceLightPos0, toLight.x, toLight.y, toLight.z, 0.0f);
    Matrix4x4f lightMatrix;
    lightMatrix.SetIdentity();
    main.ComputeLightTextureMatrix(main.GetWorldToLocalMatrix(), lightMatrix);
    params.SetMatrixParam(kShaderMatLightMatrix, lightMatrix.GetPtr());
    main.SetLightKeyword();
    main.SetupColorAndTexture(1.0f);
}

void SetupForwardAddLight(GfxDevice& device, const Light& light, float fade)
{
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    // The fourth component tells the cases apart: 0 with a direction towards the light, 1 with a
    // position.
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f toLight = -light.GetForward();
        params.SetVectorParam(kShaderVecWorldSpaceLightPos0, toLight.x, toLight.y, toLight.z, 0.0f);
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        params.SetVectorParam(kShaderVecWorldSpaceLightPos0, p.x, p.y, p.z, 1.0f);
    }
    Matrix4x4f lightMatrix;
    lightMatrix.SetIdentity();
    light.ComputeLightTextureMatrix(light.GetWorldToLocalMatrix(), lightMatrix);
    params.SetMatrixParam(kShaderMatLightMatrix, lightMatrix.GetPtr());
    light.SetLightKeyword();
    light.SetupColorAndTexture(fade);
}

void SetupVertexLights(GfxDevice& device, int count, const ActiveLight* const* lights)
{
    const int n = std::min(count, gGraphicsCaps.maxLights);
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->visibilityFade);
    device.DisableLights(n);
}

void SetupAmbient(GfxDevice& device, const RenderSettings* settings)
{
    const ColorRGBAf a = settings ? ColorInActiveColorSpace(settings->GetAmbientLight()) : ColorRGBAf(0, 0, 0, 0);
    device.SetAmbient(ColorRGBAf(a.r * 0.5f, a.g * 0.5f, a.b * 0.5f, a.a * 0.5f));
}

void SetLightScissorRect(const Rectf& lightRect, const RectInt& viewport, bool rectIsRelative, GfxDevice& device)
{
    // A rectangle at (0.25, 0.5) in an 800 x 600 viewport starts at pixel (200, 300), or at (300,
    // 350) when the viewport's corner is (100, 50) and the rectangle isn't relative. The offset
    // precedes the rounding and the flip, which work on the final pixel position.
    Rectf pixels(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
                 lightRect.height * viewport.height);
    if (!rectIsRelative)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    RectInt rect = RoundRectToPixels(pixels);
    FlipRectForBackBuffer(device, rect);
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
}

// rect holds x, y, width and height; it isn't read when enable is false.
void SetOrDisableScissor(bool enable, const int rect[4], GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}
