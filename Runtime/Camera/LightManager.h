// Which lights reach which object. The light manager lists every enabled light of an active
// object (in the order they were added); once per camera `CullLights` turns that list into
// the active lights (with screen rectangles, bounds, shadow visibility and fades for lights
// just outside the view); per visible object `CullObjectLights` picks the active lights that
// touch it; per drawn object `FindForwardLightsForObject` ranks them by importance into a main
// directional light, per-pixel lights, per-vertex lights and spherical harmonics. Light
// records point into the active lights, which live for one camera's culling and rendering.
#pragma once

#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

struct ShadowCullData;
struct VisibleNode;

class LightManager
{
public:
    using Lights = List<LightListNode>;

    LightManager() = default;
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends at the tail (a listed light is first unlinked).
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    Lights& GetAllLights() { return m_Lights; }
    // Every listed light of the type whose culling mask holds `layer` (below 32), in list order.
    void FindLights(std::vector<Light*>& out, int type, int layer);
    Light* GetLastMainLight() const { return m_LastMainLight; }
    void SetLastMainLight(Light* light) { m_LastMainLight = light; }

private:
    Lights m_Lights;
    Light* m_LastMainLight = nullptr;
};

LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
void CreateLightManager();
void DestroyLightManager();

struct ActiveLight
{
    Light* light = nullptr;
    bool shadowsVisible = false;
    bool hasScissorRect = false;
    int lightmapping = 0;
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB boundingBox;
    Rectf screenRect{0, 0, 0, 0};
    bool hasCookie = false;
    int lightRenderMode = 0;
    int lightType = 0;
    bool isOffscreen = false;
    float visibilityFade = 1.0f;
    // Index of the light in the culling results' shadow-casting lights; -1 when not there.
    int shadowCasterIndex = -1;
    // Spot lights: world space to the clip space of the light's cone (perspective over its range).
    Matrix4x4f worldToSpotClip;
};

// In order: the main directional light (when set), the other directional lights, on-screen
// spot lights, on-screen point lights, off-screen spot lights, off-screen point lights.
struct ActiveLights
{
    dynamic_array<ActiveLight> lights{kMemTempAlloc};
    bool hasMainLight = false;
    int numDirLights = 0;
    int numSpotLights = 0;
    int numPointLights = 0;
    int numOffScreenSpotLights = 0;
    int numOffScreenPointLights = 0;

    void Clear()
    {
        lights.clear();
        hasMainLight = false;
        numDirLights = numSpotLights = numPointLights = numOffScreenSpotLights = numOffScreenPointLights = 0;
    }
};

// What light culling reads of the camera.
struct LightCullCameraData
{
    Vector3f eyePosition{0, 0, 0};
    Vector3f viewDirection{0, 0, 1};
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    uint32_t cullingMask = 0xffffffffu;
    Matrix4x4f worldToClip;
    const Plane* cullingPlanes = nullptr;
    int cullingPlaneCount = 0;
    // The shadow cull data of the camera; null culls lights without shadows.
    const ShadowCullData* shadowCullData = nullptr;
};

void CullLights(const LightCullCameraData& camera, ActiveLights& out);
// The light volume's rectangle on screen (viewport units); false when it yields none.
bool CalculateLightScreenRect(const Light& light, const Matrix4x4f& worldToClip, Rectf& out);
// Appends the indices of the active lights that reach the object, in array order.
void CullObjectLights(const ActiveLights& lights, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& objectToWorld,
                      float invScale, uint32_t layerMask, bool bakedLighting, bool dualLightmaps, dynamic_array<int>& out);

struct LightImportance
{
    int index;
    float importance;
};
// Highest importance first.
void SortLightsByImportance(dynamic_array<LightImportance>& out, const int* indices, int count, const ActiveLights& lights,
                            const Vector3f& objectCenter);

// The lights of one forward-drawn object: 27 SH floats (9 coefficients of r, g, b), the main
// light, then `addLightCount + vertexLightCount` light pointers follow the record in the same
// buffer (additive lights first).
struct ForwardLightsBlock
{
    float sh[27];
    const ActiveLight* mainLight;
    int addLightCount;
    int vertexLightCount;
    float lastAddLightBlend;
    float lastVertexLightBlend;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
};
static_assert(sizeof(ForwardLightsBlock) % alignof(const ActiveLight*) == 0, "light pointers follow the block aligned");

// The render loop's per-object record that light selection reads.
void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const int* indices, int count, const ActiveLights& lights,
                                const VisibleNode& node, bool isLightmapped, bool dualLightmaps, bool vertexLitPass, int pixelLightLimit,
                                bool noAdditivePass, const ColorRGBAf& ambient);
// An int count followed by that many light pointers.
void FindVertexLightsForObject(dynamic_array<uint8_t>& buffer, const int* indices, int count, const ActiveLights& lights,
                               const VisibleNode& node);
void AddLightToSH(const VisibleNode& node, const Light& light, float sh[27], float weight);
