/*
 * Works out which renderers can throw a shadow into the camera's shadowed view, and turns them
 * into casters with the material parts to draw. The camera's state is first gathered into one cull
 * data record; from it and a light come the planes that bound possible casters, then the visible
 * index lists, and last the caster and part arrays. The indices and the casters refer to the
 * culling lists the record points to, so those lists must stay unchanged until the casters have
 * been used. The shadow sphere helpers serve both the range test and the fade values.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The side planes in cyclic order around the frustum, and each plane's direction in clip space.
const int kSidePlanes[4] = {0, 2, 1, 3};
// Indexed like the planes, so two entries added name an edge of the clip cube; the cyclic order 0,
// 2, 1, 3 makes neighbours in it share one.
const Vector3f kClipDirections[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    const Vector4f v = clipToWorld.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(v.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
}

struct EdgeContext
{
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f eye;
    float nearScale;
    float farScale;
    bool directional;
    Vector3f lightVector;
};

// For a directional light, builds the plane that sweeps one frustum edge along the light. The edge
// is where planes a and b meet, and `third` tells its two ends apart: a = 0, b = 2 and third = 5
// give the clip corners (−1, −1, −1) and (−1, −1, 1). `out` is written only when true is returned,
// so a caller may pass its next free slot.
bool AddShadowCasterEdgePlane(const EdgeContext& c, int a, int b, int third, Plane& out)
{
    const Vector3f clip0 = kClipDirections[a] + kClipDirections[b] - kClipDirections[third];
    const Vector3f clip1 = kClipDirections[a] + kClipDirections[b] + kClipDirections[third];
    auto pull = [&](const Vector3f& clip) {
        const Vector3f p = ClipToWorldPoint(*c.clipToWorld, clip);
        // Moves a corner along its ray from the eye: with a far plane at 1000 and a shadow
        // distance of 50, a scale of 0.05 brings the far corner back to the shadow distance.
        return c.eye + (p - c.eye) * (clip.z < 0.0f ? c.nearScale : c.farScale);
    };
    const Vector3f p0 = pull(clip0), p1 = pull(clip1);
    Vector3f n;
    if (c.directional)
    {
        const Vector3f e = p0 == p1 ? Vector3f(0, 0, 0) : Normalize(p1 - p0);
        n = Cross(e, c.lightVector);
        // An edge parallel to the light, or one of no length, spans no plane.
        if (Magnitude(n) < 0.001f)
            return false;
        n = Normalize(n);
    }
    else
        n = Normalize(Cross(p1 - p0, c.lightVector - p0));
    if (Dot(n, c.planes[a].normal + c.planes[b].normal) < 0.0f)
        n = -n;
    out = Plane(n, -Dot(n, p0));
    return true;
}
} // namespace

float GetShadowSphereOffset(const Camera& camera)
{
    // A field of view of 90 degrees gives an offset of 0.2, one of 60 about 0.27.
    const float t = 1.0f - camera.GetFov() / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 0.4f;
    return 0.4f * t;
}

bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius)
{
    const QualitySetting* quality = GetCurrentQualitySetting();
    // The outputs stay as they are on false; the callers below fill in their own defaults
    // beforehand and rely on that.
    if (!quality || quality->shadowProjection == 0)
        return false;
    const float d = std::min(quality->shadowDistance, camera.GetFar());
    const float f = GetShadowSphereOffset(camera);
    const Vector3f forward = -Normalize(camera.GetCameraToWorldMatrix().GetAxisZ());
    // Offset and radius add up to d, so the sphere ends at the shadow distance straight ahead.
    // With d = 100 and f = 0.2 the centre is 20 ahead, the radius is 80 and the sphere reaches 60
    // behind the eye.
    center = camera.GetPosition() + forward * (f * d);
    radius = (1.0f - f) * d;
    return true;
}

void CalculateShadowFadeParams(const Camera& camera, float shadowStrength, float shadowData[4], float fadeCenterAndType[4])
{
    const QualitySetting* quality = GetCurrentQualitySetting();
    const float d = std::min(quality ? quality->shadowDistance : 0.0f, camera.GetFar());
    float r = d;
    Vector3f center = camera.GetPosition();
    const bool sphere = CalculateShadowSphere(camera, center, r);
    shadowData[0] = 1.0f - shadowStrength;
    if (r <= 0.0f)
    {
        shadowData[1] = std::numeric_limits<float>::infinity();
        shadowData[2] = 0.0f;
        shadowData[3] = 1.0f;
    }
    else
    {
        // The fade takes the last fifth of d: scale × distance + offset runs from 0 at the start
        // to 1 at r. For r = d = 100 they are 0.05 and −4, so 80 gives 0 and 100 gives 1.
        const float fadeStart = r - 0.2f * d;
        shadowData[1] = camera.GetFar() / d;
        shadowData[2] = 1.0f / (r - fadeStart);
        shadowData[3] = -fadeStart / (r - fadeStart);
    }
    fadeCenterAndType[0] = center.x;
    fadeCenterAndType[1] = center.y;
    fadeCenterAndType[2] = center.z;
    fadeCenterAndType[3] = sphere ? 1.0f : 0.0f;
}

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, Shader* replacement, int replacementTag, bool useReplacementTag,
                         const SceneCullingParameters* sceneCullParameters, ShadowCullData& out)
{
    out = ShadowCullData();
    out.camera = &camera;
    const Rectf viewport = camera.GetScreenViewportRect();
    out.viewportWidth = viewport.width;
    out.viewportHeight = viewport.height;
    const QualitySetting* quality = GetCurrentQualitySetting();
    out.shadowDistance = std::min(quality ? quality->shadowDistance : 0.0f, camera.GetFar());
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f forward = cameraToWorld.GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? -forward / length : Vector3f(0, 0, 0);
    out.viewDirection = forward;
    out.eyePosition = eyePosition;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowDistanceRatio = out.shadowDistance / out.projectionFar;
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4Full(out.cameraWorldToClip, out.clipToWorld);

    // An oblique or off-centre projection is replaced by the camera's standard one.
    Vector3f corners[8];
    CalculateFrustumCorners(out.clipToWorld, corners);
    bool standard = true;
    for (int i = 0; i < 4 && standard; ++i)
    {
        // In a frustum whose apex is the eye, each far corner is its near corner scaled by far
        // over near. The squared tolerance of 0.01 allows a miss of a tenth of the edge between
        // them.
        const Vector3f predicted = eyePosition + (corners[i] - eyePosition) * (out.projectionFar / out.projectionNear);
        standard = SqrMagnitude(predicted - corners[i + 4]) <= 0.01f * SqrMagnitude(corners[i + 4] - corners[i]);
    }
    out.shadowWorldToClip = out.cameraWorldToClip;
    if (!standard)
    {
        Matrix4x4f projection;
        camera.CalculateProjectionMatrix(out.projectionNear, out.projectionFar, projection);
        out.shadowWorldToClip = projection * camera.GetWorldToCameraMatrix();
        // `clipToWorld` has to stay the inverse of the matrix the planes come from, because the
        // edge planes take their corners through it.
        InvertMatrix4x4Full(out.shadowWorldToClip, out.clipToWorld);
    }

    ExtractProjectionPlanes(out.shadowWorldToClip, out.shadowPlanes);
    // The near and far planes of the matrix give way to planes square to the view direction, the
    // far one at the shadow distance. The camera's planes then differ only in the far one, which
    // goes back out to the camera's far distance.
    out.shadowPlanes[4] = Plane(forward, -Dot(forward, eyePosition + forward * camera.GetNear()));
    out.farPlaneOrigin = Dot(forward, eyePosition);
    out.shadowPlanes[5] = Plane(-forward, out.farPlaneOrigin + out.shadowDistance);
    for (int i = 0; i < 6; ++i)
        out.cameraPlanes[i] = out.shadowPlanes[i];
    out.cameraPlanes[5].d = out.farPlaneOrigin + camera.GetFar();

    out.shadowSphereCenter = Vector3f(0, 0, 0);
    out.shadowSphereRadius = 1e15f;
    out.shadowSphereSet = CalculateShadowSphere(camera, out.shadowSphereCenter, out.shadowSphereRadius);
    out.shadowSphereRadiusSq = out.shadowSphereRadius * out.shadowSphereRadius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.sceneCullParameters = sceneCullParameters;
    out.replacementShader = replacement;
    out.replacementTag = replacementTag;
    out.useReplacementTag = useReplacementTag;
}

bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    if (!data.shadowSphereSet)
        return IntersectAABBPlanes(bounds, &data.shadowPlanes[5], 1);
    if (SqrMagnitude(bounds.GetCenter() - data.shadowSphereCenter) < data.shadowSphereRadiusSq)
        return true;
    return IntersectAABBSphere(bounds, Sphere(data.shadowSphereCenter, data.shadowSphereRadius));
}

// The planes point inward. For a directional light a plane is kept when the light leaves the
// frustum through it, as nothing beyond it can shade the inside; the others are dropped, since
// casters there can. Where a kept plane meets a dropped one, the edge is swept along the light to
// close the gap. Output stops at ten planes.
void CalculateShadowCasterPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearScale,
                                 float farScale, int lightType, const Vector3f& lightVector, ShadowCullPlanes& out, const bool skip[6])
{
    out.count = 0;
    const bool directional = lightType == kLightDirectional;
    Plane planes[6];
    bool valid[6], facing[6];
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = frustumPlanes[i];
        if (directional)
        {
            valid[i] = true;
            facing[i] = Dot(planes[i].normal, lightVector) < 0.0f;
            if (!facing[i])
                continue;
        }
        else
        {
            const float distance = planes[i].GetDistanceToPoint(lightVector);
            valid[i] = true;
            facing[i] = false;
            if (distance > -0.01f)
                facing[i] = true;
            if (distance < 0.01f)
                valid[i] = false;
            // A light outside the plane pushes it out until it passes through the light, so
            // casters between the light and the frustum stay in: at distance −5, d grows by 5.
            if (distance < 0.0f)
                planes[i].d -= distance;
        }
        // A skipped plane is left out of the result, but its facing is still known to the edge
        // tests below.
        if (!skip[i])
        {
            out.planes[out.count++] = planes[i];
            if (out.count == 10)
                return;
        }
    }

    const EdgeContext context{planes, &clipToWorld, eye, nearScale, farScale, directional, lightVector};
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSidePlanes[k], b = kSidePlanes[(k + 1) % 4];
        if (!skip[a] && facing[a] != facing[b] && valid[a] && valid[b])
            if (AddShadowCasterEdgePlane(context, a, b, 5, out.planes[out.count]) && ++out.count == 10)
                return;
    }
    for (int cap : {4, 5})
    {
        if (skip[cap])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            // The next side in the cycle lies on the other axis, so it tells the two ends of the
            // cap's edge apart.
            const int a = kSidePlanes[k];
            if (facing[a] != facing[cap] && valid[cap] && valid[a])
                if (AddShadowCasterEdgePlane(context, cap, a, kSidePlanes[(k + 1) % 4], out.planes[out.count]) && ++out.count == 10)
                    return;
        }
    }
}

void CalculateLightShadowCasterPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearScale,
                                      float farScale, const Light& light, ShadowCullPlanes& out)
{
    const bool skip[6] = {};
    const Vector3f lightVector = light.GetType() == kLightDirectional ? light.GetForward() : light.GetWorldPosition();
    CalculateShadowCasterPlanes(frustumPlanes, clipToWorld, eye, nearScale, farScale, light.GetType(), lightVector, out, skip);
}

namespace
{
struct CasterCandidateContext
{
    const ShadowCullData* data;
    bool excludeLightmapped;
    uint32_t layerMask;
};

bool IsShadowCasterCandidate(const CasterCandidateContext& c, const RendererNode& node, const AABB& bounds)
{
    BaseRenderer* renderer = node.renderer;
    if (!renderer || !renderer->GetCastShadows())
        return false;
    if (c.excludeLightmapped && renderer->HasLightmapIndex())
        return false;
    // The range check comes first because a shift by 32 or more is undefined.
    if (node.layer >= 32 || (c.layerMask & (1u << node.layer)) == 0)
        return false;
    const float distance = c.data->layerCullDistances[node.layer];
    if (distance == 0.0f)
        return true;
    if (c.data->layerCullSpherical)
        return SqrMagnitude(bounds.GetCenter() - c.data->eyePosition) <= distance * distance;
    // The shadow far plane is moved to the layer's own distance along the view: d is the eye's
    // depth plus that distance.
    Plane far = c.data->shadowPlanes[5];
    far.d = c.data->farPlaneOrigin + distance;
    return IntersectAABBPlanes(bounds, &far, 1);
}

void SpotFrustum(const Light& light, Matrix4x4f& out)
{
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
    // The spot shines along its local positive z, while the projection looks down negative z.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    out = projection * flip * light.GetWorldToLocalMatrix();
}
} // namespace

void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, ShadowCasterCullResults& out)
{
    for (auto& list : out.visible)
        list.clear();
    if (!data.sceneCullParameters)
        return;
    ShadowCullPlanes planes;
    CalculateLightShadowCasterPlanes(data.shadowPlanes, data.clipToWorld, data.eyePosition, 1.0f, data.shadowDistanceRatio, light, planes);

    // The caster culling keeps the camera's mask, levels of detail and lists; the layer
    // distances are tested below against the shadow range.
    SceneCullingParameters params = *data.sceneCullParameters;
    params.cullingPlaneCount = planes.count;
    std::copy(planes.planes, planes.planes + planes.count, params.cullingPlanes);
    params.layerCull = kLayerCullNone;
    if (light.GetType() == kLightDirectional)
        params.lightDir = -light.GetForward();
    for (int list = 0; list < kCullingListCount; ++list)
    {
        out.visible[list].reserve(size_t(params.renderers[list].count));
        FrustumCull(params.renderers[list], params.cullingPlanes, params.cullingPlaneCount, params, out.visible[list]);
    }

    const CasterCandidateContext context{&data, excludeLightmapped, data.sceneCullParameters->cullingMask & light.GetCullingMask()};
    const int type = light.GetType();
    Matrix4x4f spot;
    Plane spotPlanes[6];
    if (type == kLightSpot)
    {
        SpotFrustum(light, spot);
        ExtractProjectionPlanes(spot, spotPlanes);
    }
    const Sphere pointSphere(light.GetWorldPosition(), light.GetRange());
    for (int list = 0; list < kCullingListCount; ++list)
    {
        if (type == kLightArea)
            continue;
        const CullingList& source = params.renderers[list];
        dynamic_array<int>& visible = out.visible[list];
        // The list is compacted in place: `kept` never runs ahead of the entry being read, and the
        // order stays.
        size_t kept = 0;
        for (int index : visible)
        {
            const RendererNode& node = source.nodes[index];
            const AABB& bounds = source.bounds[index];
            if (!IsShadowCasterCandidate(context, node, bounds))
                continue;
            if (type == kLightSpot)
            {
                if (!IntersectAABBPlanes(bounds, spotPlanes, 6))
                    continue;
                // The world box of a turned object can be much larger than the object. A matrix
                // from its local space to the spot's clip space gives planes that test the tighter
                // local box; this costs a matrix product, so the cheaper test goes first.
                const TransformInfo& info = node.renderer->GetTransformInfo();
                Plane local[6];
                ExtractProjectionPlanes(spot * info.worldMatrix, local);
                if (!IntersectAABBPlanes(info.localAABB, local, 6))
                    continue;
            }
            else if (type == kLightPoint && !IntersectAABBSphere(bounds, pointSphere))
                continue;
            visible[kept++] = index;
        }
        visible.resize_uninitialized(kept);
    }
}

// Appends to the lists and grows the bounds, so the caller has to start them empty. `results` must
// come from the same cull data, as its indices are looked up in that data's lists.
void BuildShadowCasterList(const Light& light, const ShadowCullData& data, const ShadowCasterCullResults& results,
                           MinMaxAABB& casterBounds, dynamic_array<ShadowCaster>& casters, dynamic_array<ShadowCasterPart>& parts)
{
    if (!data.sceneCullParameters)
        return;
    const bool directional = light.GetType() == kLightDirectional;
    for (int list = 0; list < kCullingListCount; ++list)
    {
        const CullingList& source = data.sceneCullParameters->renderers[list];
        for (int index : results.visible[list])
        {
            const RendererNode& node = source.nodes[index];
            const AABB& bounds = source.bounds[index];
            BaseRenderer* renderer = node.renderer;
            // A directional light's casters outside the camera's view still cast, but do not
            // enlarge the bounds.
            const bool inView = !directional || IntersectAABBPlanes(bounds, data.cameraPlanes, 6);
            const int firstPart = int(parts.size());
            const int materials = renderer->GetMaterialCount();
            for (int m = 0; m < materials; ++m)
            {
                Material* material = renderer->GetMaterial(m).Resolve();
                if (!material)
                    continue;
                Shader* shader = material->GetShader();
                int subShader;
                if (!data.replacementShader)
                    subShader = shader ? shader->GetActiveSubShaderIndex() : -1;
                else
                {
                    subShader = 0;
                    if (data.useReplacementTag)
                    {
                        const Chromaton::Shader* own = shader ? shader->GetShaderLabShader() : nullptr;
                        const int value = own ? own->GetTag(data.replacementTag, true) : -1;
                        // The tag value of the material's own shader picks the matching
                        // sub-shader; a missing value or no match leaves the material out.
                        subShader = value >= 0 ? data.replacementShader->FindSubShaderWithTagValue(data.replacementTag, value) : -1;
                        if (subShader < 0)
                            continue;
                    }
                    shader = data.replacementShader;
                }
                if (shader && shader->GetShadowCasterPass(subShader))
                    parts.push_back({renderer->GetSubsetIndex(m), subShader, shader, material});
            }
            if (int(parts.size()) == firstPart)
                continue;
            // The parts are a half-open index range, which stays good when the array grows and
            // moves. The mask starts with cascade 0 alone, which is what a single close-fit
            // cascade keeps.
            casters.push_back({&node, &bounds, firstPart, int(parts.size()), 1u});
            if (inView)
            {
                casterBounds.Encapsulate(bounds.GetMin());
                casterBounds.Encapsulate(bounds.GetMax());
            }
        }
    }
}
