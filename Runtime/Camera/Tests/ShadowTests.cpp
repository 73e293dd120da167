// Shadows without drawing: the caster volume, the shadow range and its fade, cascade splits,
// fitting and tiles, map sizes under the memory budget, and the receivers' keywords.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowCascades.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace cameratest;

using lighttest::Viewer;

namespace
{
// Half of the viewer's 60 degree field of view: at distance d from the eye, a side plane is d *
// kTan30 off the axis.
const float kTan30 = std::tan(30.0f * 3.14159265f / 180.0f);
const float kCos30 = std::cos(30.0f * 3.14159265f / 180.0f);

using lighttest::Level;
using lighttest::ScopedCaps;
using lighttest::ScopedQuality;

// A snapshot of the camera's culling data, taken on construction; later changes to the camera do
// not reach it. Plane 0 is the left one and plane 5 the far one.
struct Frustum
{
    Plane planes[6];
    Matrix4x4f clipToWorld;
    Vector3f eye;
    explicit Frustum(Camera& c)
    {
        ExtractProjectionPlanes(c.GetWorldToClipMatrix(), planes);
        InvertMatrix4x4Full(c.GetWorldToClipMatrix(), clipToWorld);
        eye = c.GetPosition();
    }
};
} // namespace

// --- The caster volume ---

TEST(Shadows, APointLightInsideTheViewKeepsTheSixFrustumPlanes)
{
    Viewer v;
    Frustum f(*v.camera);
    ShadowCullPlanes out;
    const bool skip[6] = {};
    // The eye is at z = -10 looking along +z, so a light at the origin is on the inner side of all
    // six planes. None has to move and no edge plane is added, which is why the planes are
    // compared exactly.
    CalculateShadowCasterPlanes(f.planes, f.clipToWorld, f.eye, 1, 1, kLightPoint, Vector3f(0, 0, 0), out, skip);
    ASSERT_EQ(out.count, 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(out.planes[i].normal, f.planes[i].normal) << i;
        EXPECT_EQ(out.planes[i].d, f.planes[i].d) << i;
    }
}

TEST(Shadows, APointLightBehindAPlaneMovesItOntoTheLight)
{
    Viewer v;
    Frustum f(*v.camera);
    const bool skip[6] = {};
    // Within 0.01 or well behind the left plane: the plane is moved onto the light (which then
    // lies on it, so it takes part in no edge plane); the others stay.
    for (float outside : {0.005f, 5.0f})
    {
        // At z = 0 the left plane crosses x = -10 * kTan30, about -5.77. Dividing by kCos30 turns
        // the wanted distance perpendicular to the slanted plane into a step along x: for 5 that
        // is another 5.77, so the light sits at about x = -11.55.
        const Vector3f light(-(10 * kTan30 + outside / kCos30), 0, 0);
        ShadowCullPlanes out;
        CalculateShadowCasterPlanes(f.planes, f.clipToWorld, f.eye, 1, 1, kLightPoint, light, out, skip);
        ASSERT_EQ(out.count, 6) << outside;
        EXPECT_NEAR(out.planes[0].GetDistanceToPoint(light), 0.0f, 1e-4f) << outside;
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(out.planes[i].d, f.planes[i].d) << outside;
    }
    // A caster between the light and the view now counts.
    const Vector3f light(-(10 * kTan30 + 5.0f / kCos30), 0, 0);
    ShadowCullPlanes out;
    CalculateShadowCasterPlanes(f.planes, f.clipToWorld, f.eye, 1, 1, kLightPoint, light, out, skip);
    // The box is centred at about x = -8.55, between the light and the original plane near -5.77,
    // so the view's own planes reject it and the moved one lets it through.
    const AABB between(Vector3f(light.x + 3.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBPlanes(between, f.planes, 6));
    EXPECT_TRUE(IntersectAABBPlanes(between, out.planes, out.count));
}

TEST(Shadows, ADirectionalLightAlongTheViewKeepsTheFarPlaneAndItsFourEdges)
{
    Viewer v;
    Frustum f(*v.camera);
    const bool skip[6] = {};
    ShadowCullPlanes out;
    CalculateShadowCasterPlanes(f.planes, f.clipToWorld, f.eye, 1, 1, kLightDirectional, Vector3f(0, 0, 1), out, skip);
    // The kept plane is the one whose inward normal runs against the light, here the far plane.
    // Its edges with the four side planes each add a plane along the light direction, which makes
    // 5.
    ASSERT_EQ(out.count, 5);
    EXPECT_EQ(out.planes[0].normal, f.planes[5].normal);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(Dot(out.planes[i].normal, Vector3f(0, 0, 1)), 0.0f, 1e-5f) << "parallel to the light";
    // The light shines along the view: a caster behind the camera still shadows what it sees,
    // one beside the far face's rectangle does not.
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1)), out.planes, out.count));
    // The far face is 1000 units from the eye, so its half width is 1000 * kTan30, about 577; a
    // box at x = 2000 is well outside.
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(2000, 0, 0), Vector3f(1, 1, 1)), out.planes, out.count));
}

// --- Range and fade ---

TEST(Shadows, ShadowsFadeOverTheLastFifthOfTheShadowDistance)
{
    Viewer v;
    {
        ScopedQuality q(Level(50.0f, 0));
        float data[4], center[4];
        CalculateShadowFadeParams(*v.camera, 0.75f, data, center);
        // One minus the strength of 0.75. Entries 2 and 3 are the scale and offset of a linear
        // fade: distance * 0.1 - 4 is 0 at 40 and 1 at 50, the last fifth of the shadow distance.
        EXPECT_FLOAT_EQ(data[0], 0.25f);
        EXPECT_FLOAT_EQ(data[1], 1000.0f / 50.0f);
        EXPECT_FLOAT_EQ(data[2], 0.1f);
        EXPECT_FLOAT_EQ(data[3], -4.0f);
        EXPECT_EQ(center[3], 0.0f) << "close fit: no sphere";
        EXPECT_EQ(Vector3f(center[0], center[1], center[2]), Vector3f(0, 0, -10));
    }
    {
        // Stable fit: the sphere starts 0.4 × (1 - 60/180) of the distance ahead.
        ScopedQuality q(Level(50.0f, 1));
        float data[4], center[4];
        CalculateShadowFadeParams(*v.camera, 1.0f, data, center);
        // f is 0.4 * 2/3, about 0.267, so the sphere's centre is 13.33 ahead of the eye, at z =
        // 3.33, with radius 36.67. It ends at z = 40, exactly the shadow distance from the eye,
        // and the fade takes its last 10 units.
        const float f = 0.4f * (1.0f - 60.0f / 180.0f);
        EXPECT_EQ(center[3], 1.0f);
        EXPECT_NEAR(center[2], -10.0f + f * 50.0f, 1e-4f);
        EXPECT_NEAR(data[3], -((1 - f) * 50.0f - 10.0f) / 10.0f, 1e-4f);
    }
}

TEST(Shadows, CloseFitShadowRangeIsTheFarPlaneAtTheShadowDistance)
{
    Viewer v;
    ScopedQuality q(Level(50.0f, 0));
    ShadowCullData data;
    SetupShadowCullData(*v.camera, v.camera->GetPosition(), nullptr, 0, false, nullptr, data);
    EXPECT_FALSE(data.shadowSphereSet);
    // The range is a depth, not a radius. The eye is at z = -10, so the limit is z = 40; this box
    // is about 57 units from the eye, beyond 50, but at depth 48. The next box starts at z = 40.5
    // and is out.
    EXPECT_TRUE(IsObjectWithinShadowRange(data, AABB(Vector3f(30, 0, 38), Vector3f(0.5f, 0.5f, 0.5f)))) << "off to the side is in range";
    EXPECT_FALSE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 0, 41), Vector3f(0.5f, 0.5f, 0.5f))));
}

// --- Cascades ---

TEST(Shadows, CascadeSplitsDoubleTheirDepthEachTime)
{
    struct Case
    {
        int count;
        std::vector<float> distances;
    };
    // The range of 149.7 is shared in the ratio 1:2:4:8 for four cascades. One fifteenth is 9.98,
    // so the splits fall at 0.3 + 9.98, 0.3 + 3 * 9.98 and 0.3 + 7 * 9.98. For two, one third is
    // 49.9, which gives 50.2.
    const Case cases[] = {
        {4, {0.3f, 10.28f, 30.24f, 70.16f, 150.0f}},
        {2, {0.3f, 50.2f, 150.0f}},
        {1, {0.3f, 150.0f}},
        {3, {0.3f, 150.0f}}, // the table knows 1, 2 and 4: anything else is one cascade
    };
    for (const Case& c : cases)
    {
        float distances[5] = {}, fractions[5] = {};
        CalculateCascadeSplits(0.3f, 150.0f, c.count, distances, fractions);
        for (size_t i = 0; i < c.distances.size(); ++i)
            EXPECT_NEAR(distances[i], c.distances[i], 1e-4f) << c.count << " cascades, split " << i;
        // There is one distance more than there are cascades, so the expected list also gives the
        // valid count: 3 is treated as 1 and has two distances.
        EXPECT_EQ(ValidCascadeCount(c.count) + 1, int(c.distances.size()));
    }
}

TEST(Shadows, CascadesSitInTilesAndASingleOneKeepsAOneTexelBorder)
{
    struct Case
    {
        int cascade, count, width, height;
        int viewport[4];
        Vector3f corner; // where texture corner (1, 1) of the cascade lands in the map
    };
    // Two cascades lie side by side and four form a 2x2 grid filled row by row. Cascade 2 of 4
    // starts the second row at (0, 512); its matrix halves both axes and adds 0.5 to y, so corner
    // (1, 1) lands at (0.5, 1). A lone cascade loses a texel on each side, 512 - 2 = 510, but its
    // matrix still reaches (1, 1).
    const Case cases[] = {
        {0, 1, 512, 512, {1, 1, 510, 510}, Vector3f(1, 1, 0)},
        {1, 2, 1024, 512, {512, 0, 512, 512}, Vector3f(1, 1, 0)},
        {0, 2, 1024, 512, {0, 0, 512, 512}, Vector3f(0.5f, 1, 0)},
        {2, 4, 1024, 1024, {0, 512, 512, 512}, Vector3f(0.5f, 1, 0)},
        {3, 4, 1024, 1024, {512, 512, 512, 512}, Vector3f(1, 1, 0)},
    };
    for (const Case& c : cases)
    {
        int viewport[4];
        GetCascadeViewport(c.cascade, c.count, c.width, c.height, viewport);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(viewport[i], c.viewport[i]) << c.cascade << " of " << c.count;
        EXPECT_EQ(GetCascadeTileMatrix(c.cascade, c.count).MultiplyPoint3(Vector3f(1, 1, 0)), c.corner) << c.cascade << " of " << c.count;
    }
}

namespace
{
// Builds the input that the fitting tests share; mode 0 is the close fit and 1 the stable one.
// Bounds and light are fixed, so a test changes just the field it is about.
CascadeFitInput FitInput(Camera& camera, int mode)
{
    CascadeFitInput in;
    // A light from above and a little to the side.
    Quaternionf q;
    // The light's direction is normalized, and the up hint must not be parallel to it, or the
    // rotation would be undefined. The three axes derived from it span light space.
    LookRotationToQuaternion(Normalize(Vector3f(0.3f, -1.0f, 0.2f)), Vector3f(0, 0, 1), q);
    in.forward = RotateVectorByQuat(q, Vector3f(0, 0, 1));
    in.right = RotateVectorByQuat(q, Vector3f(1, 0, 0));
    in.up = RotateVectorByQuat(q, Vector3f(0, 1, 0));
    in.receiverBounds = MinMaxAABB(Vector3f(-20, -1, -5), Vector3f(20, 1, 40));
    in.casterBounds = MinMaxAABB(Vector3f(-3, 0, 0), Vector3f(3, 4, 6));
    in.cellWidth = in.cellHeight = 1024;
    in.nearDistance = camera.GetProjectionNear();
    in.farDistance = camera.GetProjectionFar();
    in.shadowDistance = 50.0f;
    in.fitMode = mode;
    InvertMatrix4x4Full(camera.GetWorldToClipMatrix(), in.clipToWorld);
    camera.CalculateProjectionMatrix(in.nearDistance, in.farDistance, in.standardProjection);
    in.cameraToWorld = camera.GetCameraToWorldMatrix();
    in.sphereOffset = GetShadowSphereOffset(camera);
    return in;
}
} // namespace

TEST(Shadows, CascadeCamerasSnapToWholeTexelsInBothFits)
{
    Viewer v;
    for (int mode : {0, 1})
    {
        const CascadeFitInput in = FitInput(*v.camera, mode);
        ShadowRenderData data;
        // The splits go into data before the fit, which gets its slices from there.
        CalculateCascadeSplits(v.camera->GetNear(), in.shadowDistance, 2, data.splitDistances, data.splitFractions);
        ShadowCascadeInfo cascades[4];
        FitShadowCascades(in, 2, data, cascades);
        for (int i = 0; i < 2; ++i)
        {
            const ShadowCascadeInfo& c = cascades[i];
            ASSERT_TRUE(c.enabled) << mode << " " << i;
            // An orthographic projection has 2 / width on its diagonal, so the cascade's width and
            // height can be read back from it.
            const float extentX = 2.0f / c.projection.Get(0, 0), extentY = 2.0f / c.projection.Get(1, 1);
            if (mode == 1)
                EXPECT_NEAR(extentX, 2.0f * c.sphereRadius, 1e-3f) << "stable: twice the sphere's radius";
            const Vector3f p = c.lightToWorld.GetPosition();
            // The position along the light's right axis, counted in texels of the 1024 wide cell.
            // It must come out whole: a map that moves by fractions of a texel makes shadow edges
            // crawl as the camera moves. Doubles keep rounding from hiding a fraction.
            const double x = double(Dot(in.right, p)) / (double(extentX) / 1024.0);
            const double y = double(Dot(in.up, p)) / (double(extentY) / 1024.0);
            EXPECT_NEAR(x, std::round(x), 1e-2) << mode << " " << i;
            EXPECT_NEAR(y, std::round(y), 1e-2) << mode << " " << i;
            // The matrix maps the receivers' depth range inside 0..1.
            const Vector3f mid = c.worldToShadow.MultiplyPoint3(Vector3f(0, 0, 5));
            EXPECT_GT(mid.z, 0.0f);
            EXPECT_LT(mid.z, 1.0f);
        }
    }
}

TEST(Shadows, ACloseFitCascadeOutsideTheReceiversOrWithoutExtentIsDisabled)
{
    Viewer v;
    struct Case
    {
        const char* what;
        MinMaxAABB receivers;
    };
    // The first box is at x = 500 and at most 20 units deep, where the view is only about 11.5
    // wide to each side. The second lies inside the slice, but its texel size would be zero.
    const Case cases[] = {
        {"receivers away from the view", MinMaxAABB(Vector3f(500, 0, 0), Vector3f(510, 1, 10))},
        // A single point inside the slice: no extent to snap to (a division by zero before).
        {"receivers without extent", MinMaxAABB(Vector3f(0, 0, 5), Vector3f(0, 0, 5))},
    };
    for (const Case& c : cases)
    {
        CascadeFitInput in = FitInput(*v.camera, 0);
        in.receiverBounds = c.receivers;
        ShadowRenderData data;
        CalculateCascadeSplits(v.camera->GetNear(), in.shadowDistance, 1, data.splitDistances, data.splitFractions);
        ShadowCascadeInfo cascades[4];
        FitShadowCascades(in, 1, data, cascades);
        EXPECT_FALSE(cascades[0].enabled) << c.what;
        // A disabled cascade still gets usable matrices: an identity here and finite projection
        // entries below, where a zero extent in 2 / extent would give infinity.
        EXPECT_EQ(cascades[0].worldToShadow, Matrix4x4f().SetIdentity()) << c.what;
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(cascades[0].projection[i])) << c.what;
    }
}

// --- Maps ---

TEST(Shadows, MapSizesFollowTheLightsScreenCoverageAndTheResolution)
{
    // Made before the lines that overwrite the global gGraphicsCaps.
    ScopedCaps caps;
    gGraphicsCaps.maxRenderTextureSize = 4096;
    gGraphicsCaps.maxCubeMapSize = 2048;
    struct Case
    {
        const char* what;
        int type, cascades;
        float vw, vh;
        Rectf rect;
        int shift;
        float videoMemory;
        int width, height;
    };
    // A shift halves the size once per step. The low directional map is 512, which is 4096 >> 3;
    // 2048 >> 3 would be 256, so the limit for less than 480 MB acts on the shifted size. Two
    // cascades halve only the height. The spot goes from 512 to 512 >> 3 = 64, and the tiny one
    // stops at 16.
    const Case cases[] = {
        {"directional, very high, under 480 MB", kLightDirectional, 1, 1024, 768, Rectf(0, 0, 1, 1), 0, 256, 2048, 2048},
        {"directional, low", kLightDirectional, 1, 1024, 768, Rectf(0, 0, 1, 1), 3, 256, 512, 512},
        {"directional, 480 MB", kLightDirectional, 1, 1024, 768, Rectf(0, 0, 1, 1), 0, 480, 4096, 4096},
        {"directional, two cascades", kLightDirectional, 2, 1024, 768, Rectf(0, 0, 1, 1), 1, 256, 2048, 1024},
        {"spot on a quarter, very high", kLightSpot, 1, 960, 640, Rectf(0, 0, 0.25f, 0.25f), 0, 256, 512, 512},
        {"spot on a quarter, low", kLightSpot, 1, 960, 640, Rectf(0, 0, 0.25f, 0.25f), 3, 256, 64, 64},
        {"tiny spot", kLightSpot, 1, 960, 640, Rectf(0, 0, 0.001f, 0.001f), 3, 256, 16, 16},
        {"point on half", kLightPoint, 1, 640, 480, Rectf(0, 0, 0.5f, 0.5f), 0, 256, 512, 512},
        {"large point, small memory", kLightPoint, 1, 2048, 2048, Rectf(0, 0, 1, 1), 0, 256, 512, 512},
        {"area", kLightArea, 1, 640, 480, Rectf(0, 0, 1, 1), 0, 256, 128, 128},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.videoMemoryMB = c.videoMemory;
        int w = 0, h = 0;
        CalculateShadowMapSize(c.type, c.cascades, c.vw, c.vh, c.rect, c.shift, w, h);
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
    }
}

TEST(Shadows, MapsHalveUnderTheMemoryBudgetAndGiveUpBelowFiveTexels)
{
    const int format = kRTFormatARGB32;
    // The budget is counted in units of 1024 bytes. This division rounds down, so the callers
    // below add 1 to let the wanted size fit.
    auto kb = [&](int side) { return EstimateRenderTextureSize(side, side, 1, format, 1, kTexDimCUBE, false) / 1024; };
    int w = 2048, h = 2048;
    // Width and height are changed in place: 2048, 1024, 512, 256. The 512 step is still too big,
    // as each step has four times the texels of the next.
    EXPECT_TRUE(FitShadowMapInBudget(w, h, format, true, kb(256) + 1));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    w = h = 2048;
    EXPECT_TRUE(FitShadowMapInBudget(w, h, format, true, kb(2048) + 1)) << "within the budget: unchanged";
    EXPECT_EQ(w, 2048);
    w = h = 2048;
    // A zero budget fits no size, so the halving goes on until it gives up. The reduced size stays
    // in w and h even though the call fails, so a caller must check the result before using them.
    EXPECT_FALSE(FitShadowMapInBudget(w, h, format, true, 0)) << "halved past 8 to 4";
    EXPECT_EQ(w, 4);
}

TEST(Shadows, ReceiverKeywordsFollowTheLightTheMapAndTheDevice)
{
    ScopedCaps caps;
    // The second argument selects the stable fit, which is why the directional rows expect the
    // split spheres keyword.
    ScopedQuality q(Level(50.0f, 1, 2));
    struct Case
    {
        const char* what;
        int type, shadows;
        bool screen, soft, compare, spotNoNative;
        std::set<int> on;
    };
    // Each row lists all keywords expected on. Soft needs both the light's type 2 and the soft
    // argument. The last row has comparison samplers, but the device rules them out for spot maps,
    // so the native keyword stays off.
    const Case cases[] = {
        {"spot", kLightSpot, 1, false, true, false, false, {kKeywordShadowsDepth}},
        {"point", kLightPoint, 1, false, true, false, false, {kKeywordShadowsCube}},
        {"directional in screen space, soft", kLightDirectional, 2, true, true, false, false,
         {kKeywordShadowsScreen, kKeywordShadowsSoft, kKeywordShadowsSplitSpheres}},
        {"soft not allowed", kLightDirectional, 2, true, false, false, false, {kKeywordShadowsScreen, kKeywordShadowsSplitSpheres}},
        {"native comparison", kLightDirectional, 1, false, true, true, false,
         {kKeywordShadowsDepth, kKeywordShadowsNative, kKeywordShadowsSplitSpheres}},
        {"no native spot maps", kLightSpot, 1, false, true, true, true, {kKeywordShadowsDepth}},
    };
    const int all[] = {kKeywordShadowsOff,  kKeywordShadowsDepth,        kKeywordShadowsScreen, kKeywordShadowsCube,
                       kKeywordShadowsSoft, kKeywordShadowsSplitSpheres, kKeywordShadowsNative};
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasShadowCompareSamplers = c.compare;
        gGraphicsCaps.noSpotNativeShadowMaps = c.spotNoNative;
        gGraphicsCaps.supportsScreenSpaceShadows = false;
        // Clears what the previous row enabled. It also turns the off keyword on, and since no row
        // lists that one, SetShadowKeywords has to turn it off again.
        SetNoShadowsKeywords();
        SetShadowKeywords(c.type, c.shadows, c.screen, c.soft);
        // Goes through the whole list rather than the expected set, so a keyword left on by
        // mistake fails as well.
        for (int k : all)
            EXPECT_EQ(GetGlobalKeywordSet().IsEnabled(k), c.on.count(k) == 1) << c.what << ": " << ShaderKeywords::GetKeywordName(k);
    }
    SetNoShadowsKeywords();
    for (int k : all)
        EXPECT_EQ(GetGlobalKeywordSet().IsEnabled(k), k == kKeywordShadowsOff);
}

TEST(Shadows, SoftShadowsNeedTheDeviceAndTheQualityLevel)
{
    ScopedCaps caps;
    struct Case
    {
        bool noSoft;
        int shadows;
        float distance;
        bool allowed;
    };
    // The first row meets every condition. Each of the others breaks one: the device lacks soft
    // shadows, the quality level allows only type 1, or the shadow distance is 0.
    for (const Case& c : {Case{false, 2, 50, true}, Case{true, 2, 50, false}, Case{false, 1, 50, false}, Case{false, 2, 0, false}})
    {
        ScopedQuality q(Level(c.distance, 1, c.shadows));
        gGraphicsCaps.noSoftShadows = c.noSoft;
        EXPECT_EQ(SoftShadowsAllowed(), c.allowed) << c.noSoft << " " << c.shadows << " " << c.distance;
    }
}
