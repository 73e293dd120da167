/*
 * Keeps the list of registered lights and decides which of them affect a camera, then each object.
 * CullLights turns the list into ActiveLights in a fixed order: main light, other directional
 * lights, on-screen spot and point lights, then off-screen ones. CullObjectLights picks the
 * indices that reach one object, and FindForwardLightsForObject or FindVertexLightsForObject sorts
 * them by importance and appends a packed block to a byte buffer. The later steps depend on that
 * order. The blocks hold pointers into ActiveLights, which must therefore stay unchanged while
 * they are in use.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Camera/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
LightManager* gLightManager = nullptr;

float Luminance(const ColorRGBAf& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A spot or point light with its bounding sphere during CullLights. The fade is 1 inside the
// frustum and falls towards 0 outside it.
struct LightSphere
{
    Light* light;
    Sphere sphere;
    float fade;
};

void AddDirectionalLight(ActiveLights& out, Light& light)
{
    ActiveLight& a = out.lights.emplace_back();
    a.light = &light;
    a.cullingMask = light.GetCullingMask();
    a.lightRenderMode = light.GetRenderMode();
    a.lightType = light.GetType();
    a.hasCookie = light.GetCookie().Resolve() != nullptr;
    // A light that has not actually been lightmapped counts as mode 0, realtime only, whatever its
    // setting says.
    a.lightmapping = light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0;
    a.hasScissorRect = true;
    a.shadowsVisible = true;
    // A directional light reaches everything: its box has no limits, its rectangle is the whole
    // screen, and its shadows are not tested against the shadow distance.
    const float inf = std::numeric_limits<float>::infinity();
    a.boundingBox = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    a.screenRect = Rectf(0, 0, 1, 1);
    a.visibilityFade = 1.0f;
    a.isOffscreen = false;
}

// Appends a spot or point light with its bounds, near and far plane tests and shadow visibility.
// The rectangle is used only when hasRect is true; otherwise the light is marked off-screen with
// an empty one.
void AddActiveLight(ActiveLights& out, const LightCullCameraData& camera, const LightSphere& s, const Rectf& rect, bool hasRect)
{
    Light& light = *s.light;
    ActiveLight& a = out.lights.emplace_back();
    a.light = &light;
    a.cullingMask = light.GetCullingMask();
    a.lightRenderMode = light.GetRenderMode();
    a.lightType = light.GetType();
    a.hasCookie = light.GetCookie().Resolve() != nullptr;
    a.lightmapping = light.GetType() == kLightArea ? 2 : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);
    a.hasScissorRect = hasRect;
    a.isOffscreen = !hasRect;
    a.visibilityFade = s.fade;
    a.screenRect = hasRect ? rect : Rectf(0, 0, 0, 0);

    const Vector3f& center = s.sphere.GetCenter();
    const float r = s.sphere.GetRadius();
    // Depth of the sphere's centre along the view direction, measured from the eye.
    const float d = Dot(camera.viewDirection, center - camera.eyePosition);
    float nearest;
    if (light.GetType() == kLightPoint)
    {
        a.boundingBox = AABB(center, Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
        // The widened radius and the 0.1% slack on the planes lean towards reporting an
        // intersection. With d = 15 and r = 10 the near test compares 15 - 12.7 = 2.3 with the
        // near distance.
        a.intersectsNear = d - 1.27f * r <= camera.nearDistance * 1.001f;
        a.intersectsFar = d + 1.27f * r >= camera.farDistance * 0.999f;
        nearest = d - r;
    }
    else
    {
        Matrix4x4f lightToWorld;
        InvertMatrix4x4Affine(light.GetWorldToLocalMatrix(), lightToWorld);
        Vector3f corners[5];
        CalculateSpotLightPyramid(light.GetRange(), light.GetCotanHalfSpotAngle(), lightToWorld, corners);
        MinMaxAABB box;
        // Collects the depth range of the pyramid's five corners, which follows the direction of
        // the spot, while the sphere around its origin does not.
        float lo = std::numeric_limits<float>::infinity(), hi = -lo;
        for (const Vector3f& p : corners)
        {
            box.Encapsulate(p);
            const float e = Dot(camera.viewDirection, p - camera.eyePosition);
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
        a.intersectsNear = lo <= camera.nearDistance * 1.001f;
        a.intersectsFar = hi >= camera.farDistance * 0.999f;
        a.boundingBox = AABB(box);
        Matrix4x4f projection, flip;
        // The near plane is a hundred-thousandth of the range but at least 0.0001; a range of 100
        // gives 0.001. Both must be above zero for a perspective matrix.
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, light.GetRange() * 1e-5f), light.GetRange());
        // The light shines along its local +z, so z is negated before the projection.
        // CullObjectLights takes the spot's planes from this matrix.
        flip.SetScale(Vector3f(1, 1, -1));
        a.worldToSpotClip = projection * flip * light.GetWorldToLocalMatrix();
        // Both values are lower bounds on the light's depth, so the larger one is the closer
        // estimate.
        nearest = std::max(lo, d - r);
        if (nearest > camera.farDistance)
        {
            a.hasScissorRect = false;
            a.screenRect = Rectf(0, 0, 0, 0);
        }
    }

    // With a shadow distance inside the near plane, no visible point could receive a shadow.
    const bool shadowsPossible = camera.shadowDistance > camera.nearDistance;
    a.shadowsVisible = false;
    if (nearest < camera.shadowDistance && shadowsPossible)
    {
        a.shadowsVisible = true;
        const ShadowCullData* data = camera.shadowCullData;
        if (data && data->shadowSphereSet)
        {
            // Two spheres touch when their centres are no further apart than the sum of the radii;
            // comparing squares saves the root. The box test then has to agree as well.
            const float reach = data->shadowSphereRadius + r;
            a.shadowsVisible = SqrMagnitude(center - data->shadowSphereCenter) <= reach * reach &&
                               IsObjectWithinShadowRange(*data, a.boundingBox);
        }
    }
    // A lightmapped light in auto mode whose shadows are out of sight gives up its screen
    // rectangle.
    if (a.lightmapping == kLightmappingAuto && !a.shadowsVisible)
    {
        a.hasScissorRect = false;
        a.screenRect = Rectf(0, 0, 0, 0);
    }
}

// Importance of a light for an object at `center`.
float ComputeLightImportance(const ActiveLight& active, const Vector3f& center)
{
    const Light& light = *active.light;
    // A white light of intensity 1 scores 1, or 16 if directional with shadows. A point light with
    // range 10 and the same colour scores 1 / 26 for an object 10 units away.
    float importance = light.GetIntensity() * Luminance(light.GetColor());
    if (light.GetType() == kLightDirectional)
    {
        if (light.GetShadows() != kShadowNone)
            importance *= 16.0f;
    }
    else
        importance *= light.AttenuateDistanceSquared(SqrMagnitude(center - light.GetWorldPosition()));
    // The offset of 1000 puts important lights ahead of automatic ones, and unimportant ones
    // behind, at ordinary intensities. NeighbourFade uses the same figure to notice a step between
    // these groups.
    if (active.lightRenderMode == kLightRenderModeImportant)
        importance += 1000.0f;
    else if (active.lightRenderMode == kLightRenderModeNotImportant)
        importance -= 1000.0f;
    return importance;
}

// The fade of the light at sorted position p between its neighbours, or 1 (no fade) when
// the position has no neighbour on each side or the importances span 1000 or more.
bool NeighbourFade(const dynamic_array<LightImportance>& sorted, int p, int count, float& fade)
{
    // The test needs one neighbour on each side, so the first and the last position do not fade.
    if (!(p > 0 && p < count - 1))
        return false;
    const float before = sorted[size_t(p - 1)].importance, here = sorted[size_t(p)].importance, after = sorted[size_t(p + 1)].importance;
    const float span = before - after;
    // Written as a negation so that a NaN span is refused too.
    if (!(span < 1000.0f))
        return false;
    // The fade nears 0 as the light's importance sinks to that of the next one, so it has little
    // left to lose when the two trade places. Importances 0.5, 0.3, 0.1 give 0.2 / 0.401, about
    // 0.5. The 0.001 avoids dividing by zero when all three are equal.
    fade = std::clamp((here - after) / (span + 0.001f), 0.0f, 1.0f);
    return true;
}

int VertexLightLimit() { return std::min(gGraphicsCaps.maxLights, 8); }

// The caller keeps offsets because a growing buffer may move; the pointer holds only until the
// next resize.
ForwardLightsBlock* LightsBlockAt(dynamic_array<uint8_t>& buffer, size_t offset) { return reinterpret_cast<ForwardLightsBlock*>(buffer.data() + offset); }
} // namespace

// --- The list ---

void LightManager::AddLight(Light* light)
{
    LightListNode& node = light->GetListNode();
    m_Lights.PushBack(node);
}

// Also drops the remembered main light, which would otherwise point to a light no longer in the
// list.
void LightManager::RemoveLight(Light* light)
{
    light->GetListNode().RemoveFromList();
    if (m_LastMainLight == light)
        m_LastMainLight = nullptr;
}

// Appends to the output without clearing it. A layer outside 0 to 31 finds nothing, as it has no
// bit in the culling mask and the shift would be undefined.
void LightManager::FindLights(std::vector<Light*>& out, int type, int layer)
{
    if (layer < 0 || layer >= 32)
        return;
    for (LightListNode* n = m_Lights.First(); n != m_Lights.End(); n = n->next)
        if (n->light->GetType() == type && (n->light->GetCullingMask() & (1u << layer)))
            out.push_back(n->light);
}

// Dereferences the pointer, so CreateLightManager must have run; GetLightManagerPtr is for callers
// that can handle null.
LightManager& GetLightManager() { return *gLightManager; }
LightManager* GetLightManagerPtr() { return gLightManager; }

void CreateLightManager()
{
    if (!gLightManager)
        gLightManager = new LightManager();
}

void DestroyLightManager()
{
    delete gLightManager;
    // Once this is null, Light::RemoveFromManager unlinks its node by itself. It also lets
    // CreateLightManager build a new manager.
    gLightManager = nullptr;
}

// --- Camera culling ---

bool CalculateLightScreenRect(const Light& light, const Matrix4x4f& worldToClip, Rectf& out)
{
    Matrix4x4f lightToWorld;
    InvertMatrix4x4Affine(light.GetWorldToLocalMatrix(), lightToWorld);
    // Sized for the larger case, a cube with six faces of four corners. A spot needs 4 + 4 × 3 =
    // 16 vertices in five polygons.
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygons = 0;
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = light.GetWorldPosition();
        Vector3f corner[8];
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 is (+, -,
        // +). The face table below depends on this numbering.
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? range : -range, i & 2 ? range : -range, i & 4 ? range : -range);
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
        int v = 0;
        for (const auto& face : faces)
        {
            for (int k : face)
                vertices[v++] = corner[k];
            counts[polygons++] = 4;
        }
    }
    else
    {
        Vector3f p[5];
        CalculateSpotLightPyramid(range, light.GetCotanHalfSpotAngle(), lightToWorld, p);
        int v = 0;
        // The base quad comes first, then four side triangles from the apex p[0]; the last side
        // wraps from corner 4 back to corner 1.
        for (int k = 1; k <= 4; ++k)
            vertices[v++] = p[k];
        counts[polygons++] = 4;
        for (int k = 1; k <= 4; ++k)
        {
            vertices[v++] = p[0];
            vertices[v++] = p[k];
            vertices[v++] = p[k == 4 ? 1 : k + 1];
            counts[polygons++] = 3;
        }
    }
    const Vector4f row2 = worldToClip.GetRow(2), row3 = worldToClip.GetRow(3);
    // Row 3 plus row 2 is the plane where clip z equals -w, with the visible side positive.
    Plane nearPlane(row3.x + row2.x, row3.y + row2.y, row3.z + row2.z, row3.w + row2.w);
    nearPlane.Normalize();
    // Moves the plane slightly into the visible side before clipping. Without clipping, points
    // behind the eye would project to the wrong side of the screen.
    nearPlane.d -= 1e-4f * std::fabs(nearPlane.d);
    MinMaxAABB bounds;
    AddClippedPolygonsToProjectedBounds(vertices, counts, polygons, nearPlane, worldToClip, bounds);
    const float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    // Bounds that received no point have no extent and give false, leaving the output untouched.
    // Extent in one direction is enough here; CullLights checks both.
    if (!(maxX > minX || maxY > minY))
        return false;
    // Maps clip coordinates from -1..1 to 0..1. Bounds from -0.5 to 0.5 become a start of 0.25 and
    // a size of 0.5.
    out = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

// Rebuilds the output from the registered lights. It is cleared first, so without a manager the
// result is empty. Directional lights go in first, and CullObjectLights and
// FindForwardLightsForObject rely on it.
void CullLights(const LightCullCameraData& camera, ActiveLights& out)
{
    out.Clear();
    LightManager* manager = GetLightManagerPtr();
    if (!manager)
        return;
    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<LightSphere> spheres(kMemTempAlloc);
    LightManager::Lights& list = manager->GetAllLights();
    for (LightListNode* n = list.First(); n != list.End(); n = n->next)
    {
        Light& light = *n->light;
        const int type = light.GetType();
        if (type == kLightArea)
            continue;
        // Such a light is already contained in the lightmaps, and drawing it as well would count
        // it twice.
        if (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly)
            continue;
        if ((light.GetCullingMask() & camera.cullingMask) == 0 || light.GetIntensity() < 0.01f || !light.IsValidToRender())
            continue;
        if (type == kLightDirectional)
            directional.push_back(&light);
        else if (type == kLightSpot)
            spheres.push_back({&light, Sphere(light.GetWorldPosition(), light.GetRange() * light.GetInvCosHalfSpotAngle()), 1.0f});
        else if (type == kLightPoint)
            spheres.push_back({&light, Sphere(light.GetWorldPosition(), light.GetRange()), 1.0f});
        else
            ErrorStringInstanceID("Unsupported light type", light.GetInstanceID());
    }

    // Spheres inside the frustum are visible; those less than a radius outside fade.
    dynamic_array<LightSphere> visible(kMemTempAlloc), fading(kMemTempAlloc);
    for (const LightSphere& s : spheres)
    {
        // Ends as the furthest distance of the centre outside any plane, or 0 when it is inside
        // them all.
        float h = 0.0f;
        for (int i = 0; i < camera.cullingPlaneCount; ++i)
            h = std::max(h, -camera.cullingPlanes[i].GetDistanceToPoint(s.sphere.GetCenter()));
        const float r = s.sphere.GetRadius();
        if (r > h)
            visible.push_back(s);
        else if (h < 2.0f * r)
            fading.push_back({s.light, s.sphere, 1.0f - (h - r) / r});
    }

    // The main light: the most important directional light that may be one.
    Light* main = nullptr;
    float best = -std::numeric_limits<float>::infinity();
    for (Light* light : directional)
    {
        if (light->GetRenderMode() == kLightRenderModeNotImportant)
            continue;
        // The same weights as ComputeLightImportance, but without the important offset. On a tie
        // the light found first stays.
        float importance = Luminance(light->GetColor()) * light->GetIntensity();
        if (light->GetShadows() != kShadowNone)
            importance *= 16.0f;
        if (!main || importance > best)
        {
            main = light;
            best = importance;
        }
    }
    // The main light has to take index 0, where FindForwardLightsForObject looks for it when
    // hasMainLight is set.
    if (main)
    {
        AddDirectionalLight(out, *main);
        out.hasMainLight = true;
    }
    for (Light* light : directional)
        if (light != main)
            AddDirectionalLight(out, *light);
    // Every index below this is directional; CullObjectLights uses it to skip the bounds tests.
    out.numDirLights = int(out.lights.size());

    // On-screen spot, then point lights; lights without a rectangle join the fading ones.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        const size_t before = out.lights.size();
        for (const LightSphere& s : visible)
        {
            if (s.light->GetType() != type)
                continue;
            Rectf rect;
            if (CalculateLightScreenRect(*s.light, camera.worldToClip, rect))
            {
                // A light whose rectangle is too thin in either direction is dropped altogether;
                // it does not join the fading ones.
                if (rect.width > 1e-5f && rect.height > 1e-5f)
                    AddActiveLight(out, camera, s, rect, true);
            }
            else
                fading.push_back(s);
        }
        (type == kLightSpot ? out.numSpotLights : out.numPointLights) = int(out.lights.size() - before);
    }
    // Off-screen lights must come last, since FindForwardLightsForObject stops at the first one it
    // meets. Lights moved here for want of a rectangle still have a fade of 1.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        const size_t before = out.lights.size();
        for (const LightSphere& s : fading)
            if (s.light->GetType() == type)
                AddActiveLight(out, camera, s, Rectf(0, 0, 0, 0), false);
        (type == kLightSpot ? out.numOffScreenSpotLights : out.numOffScreenPointLights) = int(out.lights.size() - before);
    }
}

// --- Per object ---

void CullObjectLights(const ActiveLights& lights, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& objectToWorld,
                      float invScale, uint32_t layerMask, bool bakedLighting, bool dualLightmaps, dynamic_array<int>& out)
{
    // Indices are appended in ascending order, which keeps the off-screen lights at the end of the
    // result.
    const int count = int(lights.lights.size());
    // The world-to-object matrix (object matrices are affine), made when the first point
    // light's box meets the object's.
    Matrix4x4f worldToObject;
    int worldToObjectState = 0; // 0 not made, 1 made, -1 not invertible
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight& a = lights.lights[size_t(i)];
        // A lightmapped auto light is already in the object's baked lighting, unless dual
        // lightmaps are in use.
        if (bakedLighting && a.lightmapping == kLightmappingAuto && !dualLightmaps)
            continue;
        if ((a.cullingMask & layerMask) == 0)
            continue;
        if (i < lights.numDirLights)
        {
            out.push_back(i);
            continue;
        }
        // A cheap test in world space before the more exact ones below.
        if (!IntersectAABBAABB(a.boundingBox, worldBounds))
            continue;
        const Light& light = *a.light;
        if (a.lightType == kLightSpot)
        {
            Plane planes[6];
            // Putting the object matrix in front gives planes in object space, so they can be
            // tested against the tighter local box.
            ExtractProjectionPlanes(a.worldToSpotClip * objectToWorld, planes);
            if (!IntersectAABBPlanes(localBounds, planes, 6))
                continue;
        }
        else if (a.lightType == kLightPoint)
        {
            // The inverse is computed once and shared by the remaining point lights. For a matrix
            // that cannot be inverted, point lights are skipped.
            if (worldToObjectState == 0)
                worldToObjectState = InvertMatrix4x4Affine(objectToWorld, worldToObject) ? 1 : -1;
            if (worldToObjectState < 0)
                continue;
            // The range is brought into object space too: an inverse scale of 0.5 turns a range of
            // 10 into 5.
            const Sphere local(worldToObject.MultiplyPoint3(light.GetWorldPosition()), light.GetRange() * invScale);
            if (!IntersectAABBSphere(localBounds, local))
                continue;
        }
        out.push_back(i);
    }
}

// Fills the output with the given indices, highest importance first. The importances depend on the
// object's centre, so the order is valid for that object only.
void SortLightsByImportance(dynamic_array<LightImportance>& out, const int* indices, int count, const ActiveLights& lights,
                            const Vector3f& objectCenter)
{
    out.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = {indices[i], ComputeLightImportance(lights.lights[size_t(indices[i])], objectCenter)};
    // std::sort needs a strict ordering, which a NaN importance would break;
    // Light::CheckConsistency resets stored values that are not finite. Lights of equal importance
    // may come out in any order.
    std::sort(out.begin(), out.end(), [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

// Adds the light, scaled by the weight, to nine coefficients of three channels each. The values
// accumulate, so the caller must clear the array first.
void AddLightToSH(const VisibleNode& node, const Light& light, float sh[27], float weight)
{
    const Vector3f center = node.worldAABB.GetCenter();
    Vector3f direction(0, 0, 0);
    Vector3f v(0, 0, 0);
    if (light.GetType() == kLightDirectional)
        direction = -light.GetForward();
    else
    {
        v = light.GetWorldPosition() - center;
        const float length = Magnitude(v);
        // A light at the object's centre has no direction; the vector stays zero instead of
        // dividing by almost nothing, and the three linear terms vanish.
        if (length > 1e-5f)
            direction = v / length;
    }
    ColorRGBAf color = ColorInActiveColorSpace(light.GetColor());
    float intensity = light.GetIntensity();
    if (light.GetType() != kLightDirectional)
    {
        const float range2 = light.GetRange() * light.GetRange();
        // Dividing by the inverse scale turns the local half extents into world size, so s2 is the
        // squared half diagonal.
        const Vector3f e = node.localAABB.GetExtent() / node.invScale;
        const float s2 = SqrMagnitude(e);
        // An object larger than the light's range is lit in part only, so the light is weakened:
        // s2 = 400 with range 10 gives 100 / 400 = 0.25.
        if (s2 > range2)
            intensity *= range2 / s2;
        // The distance counts as at least the object's own size, so a light near its centre does
        // not light it at full strength. At distance 0, s2 = 4 and range 10 the factor is 1 / (1 +
        // 1) = 0.5.
        intensity *= 1.0f / (1.0f + std::max(SqrMagnitude(v), s2) * 25.0f / range2);
    }
    const float scale = intensity * 2.0f * weight * 2.9567930f;
    const float rgb[3] = {color.r * scale, color.g * scale, color.b * scale};
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[9] = {0.2820948f,
                            -0.4886025f * y,
                            0.4886025f * z,
                            -0.4886025f * x,
                            1.0925484f * x * y,
                            -1.0925484f * y * z,
                            0.9461747f * (z * z - 1.0f / 3.0f),
                            -1.0925484f * x * z,
                            0.5462742f * (x * x - y * y)};
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
            sh[k * 3 + c] += basis[k] * rgb[c];
}

// Divides an object's lights into one main light, additive lights, up to four vertex lights and
// spherical harmonics for the rest, then appends the result to the buffer. A vertex-lit pass skips
// the division and takes the most important lights in order.
void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const int* indices, int count, const ActiveLights& lights,
                                const VisibleNode& node, bool isLightmapped, bool dualLightmaps, bool vertexLitPass, int pixelLightLimit,
                                bool noAdditivePass, const ColorRGBAf& ambient)
{
    BaseRenderer* renderer = node.renderer;
    LightProbes* probes = GetLightProbes();
    // The type test comes before the cast: an intermediate renderer is not treated as a Renderer.
    const bool useProbes = renderer && renderer->GetRendererType() != kRendererIntermediate &&
                           static_cast<Renderer*>(renderer)->GetUseLightProbes() && probes && probes->GetTetrahedraSize() > 0;
    const uint32_t layerBit = 1u << (node.layer & 31);

    int n = count;
    if (!vertexLitPass)
    {
        n = 0;
        // Off-screen lights form the tail of the index list, so the first one ends the count. Only
        // a vertex-lit pass uses them.
        while (n < count && !lights.lights[size_t(indices[n])].isOffscreen)
            ++n;
    }
    // The sorted lights and the additive ones: on the stack for the usual few.
    LightImportance sortedOnStack[32];
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    if (n <= int(std::size(sortedOnStack)))
        sorted.assign_external(sortedOnStack, std::size(sortedOnStack));
    SortLightsByImportance(sorted, indices, n, lights, node.worldAABB.GetCenter());

    // Additive lights number at most n.
    const ActiveLight* additiveOnStack[32];
    std::unique_ptr<const ActiveLight*[]> additiveOnHeap;
    const ActiveLight** additive = additiveOnStack;
    if (n > int(std::size(additiveOnStack)))
    {
        additiveOnHeap.reset(new const ActiveLight*[size_t(n)]);
        additive = additiveOnHeap.get();
    }
    // One place more than the limit of four, for the additive light that may be pushed in at the
    // front below.
    const ActiveLight* vertex[5];
    int additiveCount = 0, vertexCount = 0;
    ForwardLightsBlock block;
    // Cleared because the lights, ambient and probes are added on top. A vertex-lit pass leaves it
    // at zero.
    std::memset(block.sh, 0, sizeof(block.sh));
    block.mainLight = nullptr;
    block.lastAddLightBlend = 1.0f;
    block.lastVertexLightBlend = 1.0f;

    auto lightAt = [&](int p) { return &lights.lights[size_t(sorted[size_t(p)].index)]; };
    int vertexLitCount = 0;
    if (vertexLitPass)
        vertexLitCount = std::min(n, VertexLightLimit());
    else
    {
        if (lights.hasMainLight)
        {
            const ActiveLight& main = lights.lights[0];
            // The main light must reach the object's layer and have no cookie. With probes in use
            // and no dual lightmaps, a lightmapped auto light is refused as well.
            if ((main.cullingMask & layerBit) && !main.hasCookie && !(useProbes && !dualLightmaps && main.lightmapping == kLightmappingAuto))
                block.mainLight = &main;
        }
        // The factor is the reciprocal of the constant basis term 0.2820948, so the ambient colour
        // comes back unchanged when the coefficients are evaluated.
        block.sh[0] = ambient.r * 3.5449077f;
        block.sh[1] = ambient.g * 3.5449077f;
        block.sh[2] = ambient.b * 3.5449077f;

        int lastAdditive = -1;
        for (int p = 0; p < n; ++p)
        {
            const ActiveLight* a = lightAt(p);
            const bool skip = isLightmapped && a->lightmapping == kLightmappingRealtimeOnly;
            if (a == block.mainLight && !skip)
                continue;
            // If the camera's main light does not suit this object, the first fitting directional
            // light in order of importance takes its place.
            if (!block.mainLight && a->lightType == kLightDirectional && a->lightRenderMode != kLightRenderModeNotImportant && !a->hasCookie &&
                !skip)
            {
                block.mainLight = a;
                continue;
            }
            // Important lights ignore the limit but count towards it: with a limit of 2, one
            // important light leaves room for one automatic light.
            const bool pixel = a->lightRenderMode == kLightRenderModeImportant ||
                               (a->lightRenderMode == kLightRenderModeAuto && additiveCount < pixelLightLimit);
            if (pixel && !noAdditivePass)
            {
                additive[additiveCount++] = a;
                // Remembers the automatic light that took the last place, as it may fade. If an
                // important light fills the limit there is nothing to fade.
                if (additiveCount == pixelLightLimit && a->lightRenderMode != kLightRenderModeImportant)
                    lastAdditive = p;
                continue;
            }
            // Lights left over at this point are not added to a lightmapped object.
            if (isLightmapped)
                continue;
            if (a->lightType == kLightDirectional || vertexCount >= 4)
                AddLightToSH(node, *a->light, block.sh, 1.0f);
            else
                vertex[vertexCount++] = a;
        }
        const int countsAfterSelection = additiveCount + vertexCount;

        bool cut = false;
        float fade;
        if (lastAdditive >= 0 && NeighbourFade(sorted, lastAdditive, n, fade))
        {
            // The last additive light is dimmed, and the part it loses goes to a cheaper path: a
            // fade of 0.7 leaves 0.3 for the harmonics if it is directional. Other types go to the
            // front of the vertex lights.
            block.lastAddLightBlend = fade;
            if (!isLightmapped)
            {
                const ActiveLight* a = lightAt(lastAdditive);
                if (a->lightType == kLightDirectional)
                    AddLightToSH(node, *a->light, block.sh, 1.0f - fade);
                else
                {
                    // Shifts from the back so that no entry is overwritten before it has moved.
                    // With four lights present this fills the fifth place, and the least important
                    // one is then cut.
                    for (int i = vertexCount; i > 0; --i)
                        vertex[i] = vertex[i - 1];
                    vertex[0] = a;
                    if (++vertexCount == 5)
                    {
                        vertexCount = 4;
                        cut = true;
                    }
                }
            }
        }
        if (vertexCount > 0)
        {
            const int q = countsAfterSelection - (cut ? 2 : 1);
            if (NeighbourFade(sorted, q, n, fade))
                block.lastVertexLightBlend = fade;
        }
        if (useProbes)
        {
            float probeSH[27], weights[4], t;
            Renderer* r = static_cast<Renderer*>(renderer);
            int cell = -1;
            probes->GetInterpolatedLightProbe(r->GetLightProbePosition(node.worldAABB.GetCenter()), r, probeSH, cell, weights, t);
            for (int i = 0; i < 27; ++i)
                block.sh[i] += probeSH[i];
        }
    }

    block.addLightCount = additiveCount;
    block.vertexLightCount = vertexLitPass ? vertexLitCount : vertexCount;
    const size_t offset = buffer.size();
    const size_t size = sizeof(ForwardLightsBlock) + sizeof(const ActiveLight*) * size_t(block.addLightCount + block.vertexLightCount);
    // The resize comes before the pointer is taken, since it may move the buffer. Two additive and
    // three vertex lights add five pointers behind the header.
    buffer.resize_uninitialized(offset + size);
    ForwardLightsBlock* out = LightsBlockAt(buffer, offset);
    std::memcpy(out, &block, sizeof(block));
    // The pointers start right after the header, additive lights first and then vertex lights; the
    // two counts in the block are what separates them.
    const ActiveLight** list = reinterpret_cast<const ActiveLight**>(out + 1);
    if (vertexLitPass)
        for (int p = 0; p < vertexLitCount; ++p)
            *list++ = lightAt(p);
    else
    {
        for (int i = 0; i < additiveCount; ++i)
            *list++ = additive[i];
        for (int i = 0; i < vertexCount; ++i)
            *list++ = vertex[i];
    }
}

// Writes a smaller block than FindForwardLightsForObject: a count and then the most important
// lights, with no main light, blends or harmonics.
void FindVertexLightsForObject(dynamic_array<uint8_t>& buffer, const int* indices, int count, const ActiveLights& lights,
                               const VisibleNode& node)
{
    dynamic_array<LightImportance> sorted(kMemTempAlloc);
    SortLightsByImportance(sorted, indices, count, lights, node.worldAABB.GetCenter());
    const int n = std::min(count, VertexLightLimit());
    const size_t offset = buffer.size();
    // The count is four bytes but gets a whole pointer's width, so the list behind it stays
    // aligned. Where pointers are wider, the rest of that slot is not written.
    const size_t header = sizeof(const ActiveLight*);
    buffer.resize_uninitialized(offset + header + sizeof(const ActiveLight*) * size_t(n));
    const int32_t count32 = n;
    std::memcpy(buffer.data() + offset, &count32, sizeof(count32));
    const ActiveLight** list = reinterpret_cast<const ActiveLight**>(buffer.data() + offset + header);
    for (int i = 0; i < n; ++i)
        list[i] = &lights.lights[size_t(sorted[size_t(i)].index)];
}
