/*
 * Splits the shadowed view depth into slices, fits an orthographic light camera round each, and
 * maps each to a tile of the shared map. The split fractions must be in the shadow data before
 * fitting, since fitting scales them to the camera's near-to-far range and writes the split
 * spheres back into the same data. Caster culling then reads the fitted split depths and spheres
 * to clear bits in the casters' masks. The steps must agree on one count that the tile layout
 * knows: 1, 2 or 4.
 */
#include "Runtime/Camera/ShadowCascades.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kFractions2[3] = {0.0f, 1.0f / 3.0f, 1.0f};
// Each slice is twice as deep as the one before: 1, 2, 4 and 8 fifteenths of the range.
const float kFractions4[5] = {0.0f, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1.0f};

Vector3f PerspectivePoint(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f v = m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(v.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
}

void DisableCascade(ShadowCascadeInfo& c)
{
    c.enabled = false;
    c.lightToWorld.SetIdentity();
    c.worldToLight.SetIdentity();
    c.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
    c.viewProjection = c.projection;
    c.worldToShadow.SetIdentity();
}

void SetColumns(Matrix4x4f& m, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& position)
{
    m.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = a[r];
        m.Get(r, 1) = b[r];
        m.Get(r, 2) = c[r];
        m.Get(r, 3) = position[r];
    }
}
} // namespace

Matrix4x4f ShadowTextureSpaceBias()
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
    m.Scale(Vector3f(0.5f, 0.5f, 0.5f));
    return m;
}

int ValidCascadeCount(int count) { return count == 2 || count == 4 ? count : 1; }

void CalculateCascadeSplits(float nearDistance, float shadowDistance, int count, float distances[5], float fractions[5])
{
    count = ValidCascadeCount(count);
    // Entries past `count` are not written. Four cascades from 1 to 31 give 1, 3, 7, 15 and 31.
    distances[0] = nearDistance;
    distances[count] = shadowDistance;
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    const float* table = count == 4 ? kFractions4 : kFractions2;
    for (int i = 1; i < count; ++i)
    {
        fractions[i] = table[i];
        distances[i] = nearDistance + (shadowDistance - nearDistance) * fractions[i];
    }
}

void FitShadowCascades(const CascadeFitInput& in, int count, ShadowRenderData& data, ShadowCascadeInfo cascades[4])
{
    // Done for all four first, so that the early return below and the entries past `count` leave
    // disabled cascades and not old ones.
    for (int i = 0; i < 4; ++i)
        DisableCascade(cascades[i]);
    const float nearD = in.nearDistance, farD = in.farDistance, d = in.shadowDistance;
    const bool stable = in.fitMode == 1;
    Matrix4x4f viewFromClip;
    InvertMatrix4x4Full(in.standardProjection, viewFromClip);

    // The shadowed part of the view range (the stable sphere reaches a little further).
    float shadowed = d;
    if (stable)
    {
        // k is the length of the ray to a far corner per unit of view depth. The formula solves
        // for the depth at which that ray leaves the shadow sphere, whose centre lies x·d ahead of
        // the eye and whose radius is (1 − x)·d. With d = 100, k = 1.25 and x = 0.2 the depth is
        // about 76.
        const float k = Magnitude(PerspectivePoint(viewFromClip, Vector3f(1, 1, 1))) / farD;
        const float x = in.sphereOffset;
        shadowed = d * (std::sqrt(k * k * (1 - x) * (1 - x) - k * k * x * x + x * x) + x) / (k * k);
    }
    const float fraction = (shadowed - nearD) / (farD - nearD);
    // Written as a negated comparison so that a NaN also ends here.
    if (!(fraction > 1e-5f))
        return;

    Vector3f frustum[8];
    // Stable fit works on view-space corners, so a slice's sphere does not depend on how the
    // camera is turned; its centre goes to world space later. The other fits need world-space
    // corners at once.
    CalculateFrustumCorners(stable ? viewFromClip : in.clipToWorld, frustum);
    const Matrix4x4f bias = ShadowTextureSpaceBias();
    const Vector3f& right = in.right;
    const Vector3f& up = in.up;
    const Vector3f& forward = in.forward;

    // The light camera's depth range covers the casters and the receivers.
    const Vector3f boxCenter = in.casterBounds.GetCenter();
    const float h0 = Magnitude(in.casterBounds.GetMax() - in.casterBounds.GetMin()) * 0.5f;
    const Vector3f start = boxCenter - forward * (h0 * 1.2f);
    MinMaxAABB both = in.casterBounds;
    both.Encapsulate(in.receiverBounds.GetMin());
    both.Encapsulate(in.receiverBounds.GetMax());
    float depthMin = std::numeric_limits<float>::infinity(), depthMax = -depthMin;
    for (int k = 0; k < 8; ++k)
    {
        const Vector3f corner((k & 1) ? both.m_Max.x : both.m_Min.x, (k & 2) ? both.m_Max.y : both.m_Min.y,
                              (k & 4) ? both.m_Max.z : both.m_Min.z);
        const float z = Dot(forward, corner - start);
        depthMin = std::min(depthMin, z);
        depthMax = std::max(depthMax, z);
    }
    const float halfDepth = (depthMax - depthMin) * 0.5f;
    const float midZ = (depthMax + depthMin) * 0.5f;

    for (int i = 0; i < count; ++i)
    {
        ShadowCascadeInfo& c = cascades[i];
        // The split fractions run over the shadowed part, the frustum corners over near to far,
        // hence the factor. With near 1, far 101 and a shadowed depth of 31, two cascades cover
        // depths 1 to 11 and 11 to 31.
        const float a = data.splitFractions[i] * fraction, b = data.splitFractions[i + 1] * fraction;
        Vector3f slice[8];
        InterpolateFrustumSlice(frustum, a, b, slice);
        c.splitNear = nearD + a * (farD - nearD);
        c.splitFar = nearD + b * (farD - nearD);
        SetColumns(c.lightToWorld, right, up, forward, start);

        float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
        auto span = [&](const Vector3f& p) {
            const float x = Dot(right, p - start), y = Dot(up, p - start);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        if (in.fitMode == 0)
        {
            dynamic_array<Vector3f> points(kMemTempAlloc);
            CalculateLightCasterHull(slice, forward, in.receiverBounds, points);
            if (points.empty())
                continue;
            for (const Vector3f& p : points)
                span(p);
        }
        else if (stable)
        {
            Vector3f s;
            float r;
            CalculateSliceBoundingSphere(slice, s, r);
            // The sphere can bulge past its slice, so the far split moves to the sphere's deepest
            // point, but not past the shadow distance.
            c.splitFar = std::min(d, std::fabs(s.z) + r);
            c.sphereCenter = in.cameraToWorld.MultiplyPoint3(s);
            c.sphereRadius = r;
            const float x = Dot(right, c.sphereCenter - start), y = Dot(up, c.sphereCenter - start);
            minX = x - r;
            maxX = x + r;
            minY = y - r;
            maxY = y + r;
        }
        else
            for (const Vector3f& p : slice)
                span(p);

        // A cascade without extent has no texel to snap to; it draws nothing, like an empty one.
        const float extentX = maxX - minX, extentY = maxY - minY;
        const double texelX = double(extentX) / in.cellWidth, texelY = double(extentY) / in.cellHeight;
        if (!(texelX > 0.0 && texelY > 0.0) || !std::isfinite(texelX) || !std::isfinite(texelY))
        {
            DisableCascade(c);
            continue;
        }
        Vector3f center = start + right * ((minX + maxX) * 0.5f) + up * ((minY + maxY) * 0.5f) + forward * midZ;
        // Drops the part of a texel left over along each light axis: with texels of 0.5, a centre
        // at 10.3 goes to 10.0. The axes must be perpendicular unit vectors, or the second step
        // would disturb the first.
        center -= right * float(std::fmod(double(Dot(right, center)), texelX));
        center -= up * float(std::fmod(double(Dot(up, center)), texelY));

        SetColumns(c.lightToWorld, right, up, forward, center - forward * (halfDepth * 1.1f));
        // With a half depth of 50 the camera stands 55 before the centre; near 5 falls on the
        // nearest depth found above and far 110 ends 5 beyond the farthest.
        c.lightNear = 0.1f * halfDepth;
        c.lightFar = 2.2f * halfDepth;
        c.projection.SetOrtho(-extentX * 0.5f, extentX * 0.5f, -extentY * 0.5f, extentY * 0.5f, c.lightNear, c.lightFar);
        Matrix4x4f flipped = c.lightToWorld;
        // The projection looks down negative z while the light's z column points along the light,
        // so the inverse is taken of a copy with z negated. `worldToLight` is therefore not the
        // plain inverse of `lightToWorld`.
        for (int r = 0; r < 3; ++r)
            flipped.Get(r, 2) = -flipped.Get(r, 2);
        InvertMatrix4x4Full(flipped, c.worldToLight);
        c.viewProjection = c.projection * c.worldToLight;
        c.worldToShadow = bias * c.viewProjection;
        c.enabled = true;
        data.splitSpheres[i][0] = c.sphereCenter.x;
        data.splitSpheres[i][1] = c.sphereCenter.y;
        data.splitSpheres[i][2] = c.sphereCenter.z;
        data.splitSpheres[i][3] = c.sphereRadius * c.sphereRadius;
    }
}

void CullCastersPerCascade(dynamic_array<ShadowCaster>& casters, const ShadowCascadeInfo cascades[4], int count,
                           const ShadowRenderData& data, const CascadeFitInput& in)
{
    const bool stable = in.fitMode == 1;
    if (!stable && in.fitMode == 0 && count == 1)
        return;
    const ShadowCullData& cull = data.cullData;
    ShadowCullPlanes planes[4];
    float cx[4] = {}, cy[4] = {};
    for (int j = 0; j < count; ++j)
    {
        const ShadowCascadeInfo& c = cascades[j];
        if (!c.enabled)
            continue;
        cx[j] = Dot(in.right, c.sphereCenter);
        cy[j] = Dot(in.up, c.sphereCenter);
        if (count > 1)
        {
            Plane frustum[6];
            std::copy(cull.shadowPlanes, cull.shadowPlanes + 6, frustum);
            frustum[4].d += c.splitNear - in.nearDistance;
            // This plane's normal points back at the eye, so a larger d means a greater depth:
            // with a shadow distance of 100 and a far split of 20, adding −80 puts it at 20.
            frustum[5].d += c.splitFar - cull.shadowDistance;
            // The sides, the first near plane and the last far plane bound the whole shadowed
            // view, which the light's caster culling has tested already. Only the borders between
            // cascades are left.
            const bool skip[6] = {true, true, true, true, j == 0, j == count - 1};
            CalculateShadowCasterPlanes(frustum, cull.clipToWorld, cull.eyePosition, c.splitNear / in.nearDistance,
                                        c.splitFar / in.farDistance, kLightDirectional, in.forward, planes[j], skip);
        }
    }
    for (ShadowCaster& caster : casters)
    {
        caster.cascadeMask = (1u << count) - 1;
        const AABB& box = *caster.bounds;
        if (stable)
        {
            const float rc = Magnitude(box.GetExtent());
            const float px = Dot(in.right, box.GetCenter()), py = Dot(in.up, box.GetCenter());
            for (int j = 0; j < count; ++j)
            {
                if (!cascades[j].enabled)
                    continue;
                // Only the distance across the light's direction counts, so a caster far up the
                // light towards its source still reaches the sphere.
                const float reach = rc + cascades[j].sphereRadius;
                if ((px - cx[j]) * (px - cx[j]) + (py - cy[j]) * (py - cy[j]) > reach * reach)
                    caster.cascadeMask &= ~(1u << j);
            }
        }
        if (count > 1)
            for (int j = 0; j < count; ++j)
                if (cascades[j].enabled && (caster.cascadeMask & (1u << j)) && !IntersectAABBPlanes(box, planes[j].planes, planes[j].count))
                    caster.cascadeMask &= ~(1u << j);
    }
}

namespace
{
int Columns(int count) { return count == 1 ? 1 : 2; }
int Rows(int count) { return count == 4 ? 2 : 1; }
} // namespace

void GetCascadeViewport(int cascade, int count, int width, int height, int out[4])
{
    const int columns = Columns(count), rows = Rows(count);
    // Cascade 3 of 4 in a map of 2048 × 2048 gets column 1 and row 1: a cell of 1024 × 1024 at
    // (1024, 1024).
    const int cellW = width / columns, cellH = height / rows;
    out[0] = (cascade % columns) * cellW;
    out[1] = (cascade / columns) * cellH;
    out[2] = cellW;
    out[3] = cellH;
    if (count == 1)
    {
        out[0] += 1;
        out[1] += 1;
        out[2] -= 2;
        out[3] -= 2;
    }
}

Matrix4x4f GetCascadeTileMatrix(int cascade, int count)
{
    const int columns = Columns(count), rows = Rows(count);
    Matrix4x4f tile;
    tile.SetIdentity();
    tile.Get(0, 0) = 1.0f / float(columns);
    tile.Get(1, 1) = 1.0f / float(rows);
    // Cascade 1 of 2 maps x to 0.5x + 0.5 and leaves y alone.
    tile.Get(0, 3) = float(cascade % columns) / float(columns);
    tile.Get(1, 3) = float(cascade / columns) / float(rows);
    return tile;
}

void SetCascadeShadowParams(const Matrix4x4f worldToShadow[4], const float splitDistances[5], const float splitSpheres[4][4])
{
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    // Matrix 0 is not set here. The splits and spheres are read in full whatever the cascade
    // count, so the caller must have filled the entries past it.
    for (int i = 1; i < 4; ++i)
        params.SetMatrixParam(kShaderMatWorldToShadow + i, worldToShadow[i].GetPtr());
    params.SetVectorParam(kShaderVecLightSplitsNear, splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    params.SetVectorParam(kShaderVecLightSplitsFar, splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    for (int i = 0; i < 4; ++i)
        params.SetVectorParam(kShaderVecShadowSplitSpheres0 + i, splitSpheres[i]);
    params.SetVectorParam(kShaderVecShadowSplitSqRadii, splitSpheres[0][3], splitSpheres[1][3], splitSpheres[2][3], splitSpheres[3][3]);
}
