// One light's shadow map, and the shader keywords that tell receivers how to read it. Spot
// lights render a perspective depth map, directional lights an orthographic depth map of 1, 2
// or 4 cascade tiles, point lights the six faces of a colour cube map holding distances. The
// map is a temporary render texture the caller gives back to the pool; every failure (nothing
// receives, no caster, no memory, no render target) means the light draws unshadowed, silently.
#pragma once

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class RenderTexture;
struct ActiveLight;

RenderTexture* RenderShadowMap(ShadowRenderData& data, const ActiveLight& light, const MinMaxAABB& receivers, Matrix4x4f outMatrices[4]);
void RenderShadowCasters(int cascade, const dynamic_array<ShadowCaster>& casters, const dynamic_array<ShadowCasterPart>& parts,
                         const ShadowRenderData& data);

void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
void SetNoShadowsKeywords();
bool DeviceSupportsShadows();
bool SoftShadowsAllowed();
void SaveAndSetDeviceModeFlag(bool& saved, bool value);

// The map's size before the memory budget: by light type, the light's screen coverage, the
// viewport and the resolution shift (3 - the light's shadow resolution).
void CalculateShadowMapSize(int lightType, int cascadeCount, float viewportWidth, float viewportHeight, const Rectf& lightRect,
                            int resolutionShift, int& width, int& height);
// 30 % of the video memory not yet taken, in kilobytes.
int ShadowMapMemoryBudgetKB();
// Halves width and height while the map's estimate reaches the budget; false when a side
// then falls below 5 texels.
bool FitShadowMapInBudget(int& width, int& height, int colorFormat, bool cube, int budgetKB);
