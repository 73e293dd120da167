// The lighting state a pass's shader variant expects, loaded before each draw: built-in light
// vectors and matrices, spherical harmonics, "_LightTexture0", the light-type and
// "VERTEXLIGHT_ON" keywords, the fixed-function lights, the ambient colour and the scissor
// rectangle around an additive light. The render loops decide when; light selection decides
// which lights.
#pragma once

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class Light;
class RenderSettings;
struct ActiveLight;
struct ForwardLightsBlock;

// The seven "quarn_SH*" vectors from 27 coefficients (9 coefficients of r, g, b).
void SHToShaderConstants(GfxDevice& device, const float sh[27]);
void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block);
void SetupForwardAddLight(GfxDevice& device, const Light& light, float fade);
void SetupVertexLights(GfxDevice& device, int count, const ActiveLight* const* lights);
// The settings' ambient colour (in the active colour space) × 0.5 as the device's ambient.
void SetupAmbient(GfxDevice& device, const RenderSettings* settings);
// `lightRect` in viewport units; its pixels are offset by the viewport's corner unless relative.
void SetLightScissorRect(const Rectf& lightRect, const RectInt& viewport, bool rectIsRelative, GfxDevice& device);
void SetOrDisableScissor(bool enable, const int rect[4], GfxDevice& device);
