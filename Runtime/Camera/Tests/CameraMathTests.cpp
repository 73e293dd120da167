/*
 * Checks the camera's arithmetic against numbers worked out by hand: pixel rectangles, projection
 * matrices, clip planes, shader constants, and conversions between world, screen, viewport and
 * camera space. The camera tests build a CameraObject, and those that depend on the window set its
 * rectangle on the shared render manager, since aspect and pixel sizes come from there. The helper
 * tests call free functions directly, and one of them also changes the global device capabilities
 * and the screen size, which it puts back. Tolerances are zero where the result should be exact
 * and grow with depth where floats lose precision.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/ScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace cameratest;

namespace
{
// Owns one game object with a transform and a camera for the length of a test. The two component
// pointers are looked up from the game object and die with it, so nothing else needs releasing.
struct CameraObject
{
    Quarn::GameObject* go = nullptr;
    Camera* camera = nullptr;
    Transform* transform = nullptr;
    explicit CameraObject(const char* name = "Camera")
    {
        go = CreateGameObjectWithComponents(name, {"Transform", "Camera"});
        camera = go->QueryComponent<Camera>();
        transform = go->QueryComponent<Transform>();
    }
    ~CameraObject() { DestroyGameObjectHierarchy(*go); }
};

// Compares component by component with EXPECT, so a failure is reported with its label and the
// remaining components are still checked.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps, const char* what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
} // namespace

TEST(CameraHelpers, RoundRectToPixelsTruncatesTheFarEdgesAndFloorsTheNearOnes)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // The expected values agree with adding 0.5 to each edge and then rounding, with the size
    // taken as the difference of the rounded edges. In the first case x runs from 0.4 to 10.6: 0.9
    // floors to 0, 11.1 truncates to 11, so the width is 11 although the input width was 10.2.
    const Case cases[] = {
        {{0.4f, 0.6f, 10.2f, 10.2f}, {0, 1, 11, 10}},
        {{-0.7f, 0, 2, 2}, {-1, 0, 2, 2}},     // a negative left edge rounds down
        {{-5.6f, -3.2f, 2, 1}, {-6, -3, 2, 1}}, // right and top edges left of zero
        {{-10, -10, 3, 3}, {-10, -10, 3, 3}},
        {{3, 3, -2, -2}, {3, 3, -2, -2}},  // far edges at or right of 0 truncate even left of the near ones
        {{-3, -3, -2, -2}, {-3, -3, 0, 0}}, // far edges left of 0 floor, and the size stays at least 0
        {{0.5f, 0, 0.9f, 1.4f}, {1, 0, 0, 1}}, // 1.9 truncates to 1, 1.9 - 1 = 0 pixels wide
        {{0, 0, 320, 480}, {0, 0, 320, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundRectToPixels(c.in), c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;
}

TEST(CameraHelpers, BackBufferFlipAndHalfTexelOffsetFollowTheDeviceFlags)
{
    gfxtest::ResetForDrawing();
    GfxDevice& device = GetGfxDevice();
    // The screen manager may or may not exist already. The test remembers whether it made one, so
    // that at the end it destroys only its own.
    const bool madeScreen = !GetScreenManagerPtr();
    if (madeScreen)
        CreateScreenManager();
    const int savedWidth = GetScreenManager().GetWidth(), savedHeight = GetScreenManager().GetHeight();
    // A height of 100 keeps the flipped rows below easy to follow: the rectangle at y 20 with
    // height 40 has its top edge at 100 - 20 = 80 and starts at 80 - 40 = 40.
    GetScreenManager().SetPixelSize(float(savedWidth), 100.0f);
    // A full copy of the global capabilities, because the flags changed below would otherwise
    // reach every later test in the process.
    const GraphicsCaps saved = gGraphicsCaps;

    // This device's flags: both leave their input alone.
    RectInt r{10, 20, 30, 40};
    FlipRectForBackBuffer(device, r);
    EXPECT_EQ(r, (RectInt{10, 20, 30, 40}));
    Matrix4x4f m = CalcPixelOrthoMatrix(Rectf(0, 0, 200, 100)), same = m;
    ApplyHalfTexelOffset(device, 0, m);
    // 64 bytes are the sixteen floats of the matrix, compared bit for bit: without the flag the
    // offset must not touch the matrix at all.
    EXPECT_TRUE(std::memcmp(m.GetPtr(), same.GetPtr(), 64) == 0);

    // A device that addresses the back buffer top-down: rows counted from the top of the screen.
    gGraphicsCaps.hasFlipRequest = false;
    FlipRectForBackBuffer(device, r);
    EXPECT_EQ(r, (RectInt{10, 40, 30, 40})); // a = 80, b = 40
    RectInt past{0, 90, 10, 30};
    FlipRectForBackBuffer(device, past);
    EXPECT_EQ(past, (RectInt{0, 0, 10, 10})); // a = 10, b = -20: clipped at the top row

    // A device that needs half-texel offsets: half a texel left and, on the back buffer, up.
    gGraphicsCaps.needsHalfTexelOffset = true;
    ApplyHalfTexelOffset(device, 0, m);
    // For the 200x100 rectangle one pixel is 2 / 200 = 0.01 wide and 2 / 100 = 0.02 high in clip
    // space, so half a texel moves x from -1 to -1.005 and y from -1 to -0.99.
    EXPECT_FLOAT_EQ(m[12], same[12] - 0.5f * same[0]);
    EXPECT_FLOAT_EQ(m[13], same[13] + 0.5f * same[5]);
    // Starts again from the unshifted matrix, since the helper changes its argument in place and a
    // second call would add to the first offset.
    m = same;
    ApplyHalfTexelOffset(device, 1, m);
    EXPECT_FLOAT_EQ(m[13], same[13] - 0.5f * same[5]);
    // The viewport size sets the size of half a texel here: 0.5 / 200 across and 0.5 / 100 down,
    // the amounts used for the expected matrix.
    device.SetViewport(0, 0, 200, 100);
    LoadFullScreenOrthoMatrix(device, -1, 1, false);
    Matrix4x4f shifted;
    shifted.SetOrtho(0.5f / 200, 1 + 0.5f / 200, -0.5f / 100, 1 - 0.5f / 100, -1, 1);
    EXPECT_TRUE(std::memcmp(device.GetProjectionMatrix().GetPtr(), shifted.GetPtr(), 64) == 0);
    // With the last argument true the same device gets the plain 0 to 1 projection, although its
    // half-texel flag is still set.
    LoadFullScreenOrthoMatrix(device, -1, 1, true);
    shifted.SetOrtho(0, 1, 0, 1, -1, 1);
    EXPECT_TRUE(std::memcmp(device.GetProjectionMatrix().GetPtr(), shifted.GetPtr(), 64) == 0);

    // Reached even when a check above fails, because EXPECT does not leave the test. The size goes
    // back before the manager is possibly destroyed.
    gGraphicsCaps = saved;
    GetScreenManager().SetPixelSize(float(savedWidth), float(savedHeight));
    if (madeScreen)
        DestroyScreenManager();
}

TEST(CameraHelpers, RectIntersectNeverLeavesANegativeSize)
{
    // The rectangles do not meet: the left edge would be 10 and the right edge 4, a width of -6,
    // which has to become 0.
    Rectf r(10, 10, 5, 5);
    RectIntersect(r, Rectf(0, 0, 4, 4));
    EXPECT_EQ(r.width, 0.0f);
    EXPECT_EQ(r.height, 0.0f);
    // Across, -10..10 meets 0..100 in 0..10; upwards, 5..15 meets 0..10 in 5..10. Both origin and
    // size change, and the size must shrink by what the origin moved.
    Rectf partly(-10, 5, 20, 10);
    RectIntersect(partly, Rectf(0, 0, 100, 10));
    EXPECT_EQ(partly, Rectf(0, 5, 10, 5));
}

TEST(CameraHelpers, PixelOrthoMatrixMapsTheRectangleToClipSpace)
{
    const Matrix4x4f m = CalcPixelOrthoMatrix(Rectf(10, 20, 100, 50));
    const Vector3f lo = m.MultiplyPoint3(Vector3f(10, 20, 0)), hi = m.MultiplyPoint3(Vector3f(110, 70, 0));
    ExpectNear(lo, Vector3f(-1, -1, m[14]), 1e-6f, "lower corner");
    ExpectNear(hi, Vector3f(1, 1, m[14]), 1e-6f, "upper corner");
    // These two terms fix the depth range at near -1 and far 100: the scale is -2 / (100 + 1) and
    // the offset is -(100 - 1) / (100 + 1).
    EXPECT_NEAR(m[10], -2.0f / 101.0f, 1e-7f);
    EXPECT_NEAR(m[14], -99.0f / 101.0f, 1e-7f);
}

TEST(Camera, ANewCameraHasTheDefaultSettings)
{
    CameraObject c;
    EXPECT_EQ(c.camera->GetClearFlags(), kClearSkybox);
    EXPECT_FLOAT_EQ(c.camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(c.camera->GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(c.camera->GetFov(), 60.0f);
    EXPECT_EQ(c.camera->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_TRUE(c.camera->IsValidToRender());
}

TEST(Camera, ConsistencyRaisesTheClipPlanes)
{
    CameraObject c;
    for (bool ortho : {false, true})
    {
        // Both planes are set again on each pass, because CheckConsistency writes the raised
        // values back into the camera.
        c.camera->SetOrthographic(ortho);
        c.camera->SetNear(0.0f);
        c.camera->SetFar(0.0f);
        c.camera->CheckConsistency();
        // A perspective near plane of 0 is lifted to 0.01, while an orthographic one may stay at
        // 0. The far plane ends up 0.01 beyond the near plane in both modes: 0.02 and 0.01.
        EXPECT_FLOAT_EQ(c.camera->GetNear(), ortho ? 0.0f : 0.01f);
        EXPECT_FLOAT_EQ(c.camera->GetFar(), ortho ? 0.01f : 0.02f);
    }
}

TEST(Camera, ViewportRectanglesAreClippedToTheWindow)
{
    CameraObject c;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 480, 320));
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
        bool valid;
    };
    // Fractions are scaled by 480 and 320 before clipping. The second case spans 240..720 by
    // 160..480 and is cut to 240..480 by 160..320. The fourth starts at 720, past the right edge:
    // its origin stays there and only the width drops to 0, which makes the camera invalid to
    // render.
    const Case cases[] = {
        {{0, 0, 0.5f, 1}, {0, 0, 240, 320}, true},
        {{0.5f, 0.5f, 1, 1}, {240, 160, 240, 160}, true},      // partly outside: clipped
        {{-0.5f, 0, 1, 1}, {0, 0, 240, 320}, true},           // negative origin
        {{1.5f, 0, 0.5f, 1}, {720, 0, 0, 320}, false},         // wholly outside
        {{0, 0, 0, 1}, {0, 0, 0, 320}, false},
    };
    for (const Case& k : cases)
    {
        c.camera->SetNormalizedViewportRect(k.viewport);
        EXPECT_EQ(c.camera->GetScreenViewportRect(), k.pixels) << k.viewport.x << " " << k.viewport.width;
        EXPECT_EQ(c.camera->IsValidToRender(), k.valid) << k.viewport.x << " " << k.viewport.width;
    }
    c.camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    // Half of 480 over 320 is 240 / 320 = 0.75, so without an explicit aspect the value follows
    // the viewport rectangle.
    EXPECT_FLOAT_EQ(c.camera->GetAspect(), 0.75f);
    c.camera->SetAspect(2.0f);
    c.camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(c.camera->GetAspect(), 2.0f); // explicit until reset
    c.camera->ResetAspect();
    EXPECT_FLOAT_EQ(c.camera->GetAspect(), 1.5f);
}

// The camera's shader constants for a 480x320 window, near 0.3 and far 1000, on devices that
// do and do not invert projections into render textures, in gamma and linear rendering.
TEST(Camera, ShaderConstantsFollowTheDeviceAndTheColourSpace)
{
    CameraObject c;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 480, 320));
    struct Case
    {
        bool invert;
        int colorSpace;
        float projectionSign;
        float grey;
    } cases[] = {
        {false, 0, 1.0f, 0.5f},
        {true, 0, -1.0f, 0.5f},
        {false, 1, 1.0f, 0.2140411f},
    };
    // Static so that the lambda below can read it without a capture.
    static int s_ColorSpace = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.invert ? "inverting device" : k.colorSpace ? "linear" : "gamma");
        // A new device for each case, so no constant can be left over from the previous one. The
        // parameter values are read through a reference into it, which is why the checks stay
        // inside the loop body.
        gfxtest::ScopedRecordingDevice recording;
        recording.device.invertProjectionMatrix = k.invert;
        s_ColorSpace = k.colorSpace;
        SetActiveColorSpaceSource([] { return s_ColorSpace; });
        c.camera->SetupRender(0);
        // Cleared straight after the render setup, before any check, so the test's colour space
        // does not outlive the call that needs it.
        SetActiveColorSpaceSource(nullptr);
        const BuiltinShaderParamValues& p = recording.device.GetBuiltinParamValues();
        const float* projection = p.GetVectorParam(kShaderVecProjectionParams);
        EXPECT_EQ(projection[0], k.projectionSign);
        EXPECT_FLOAT_EQ(projection[1], 0.3f);
        EXPECT_FLOAT_EQ(projection[2], 1000.0f);
        EXPECT_FLOAT_EQ(projection[3], 0.001f);
        const float* screen = p.GetVectorParam(kShaderVecScreenParams);
        EXPECT_EQ(screen[0], 480.0f);
        EXPECT_EQ(screen[1], 320.0f);
        EXPECT_FLOAT_EQ(screen[2], 1.0f + 1.0f / 480.0f);
        const float* z = p.GetVectorParam(kShaderVecZBufferParams);
        // Worked in double from the float settings and narrowed only at the end, because the
        // comparisons are exact. The ratio is about 3333.33, giving roughly -3332.33, 3333.33 and
        // -3.332.
        const double ratio = double(1000.0f) / double(0.3f);
        EXPECT_EQ(z[0], float(1.0 - ratio));
        EXPECT_EQ(z[1], float(ratio));
        EXPECT_EQ(z[2], float((1.0 - ratio) / 1000.0));
        const float* grey = p.GetVectorParam(kShaderVecColorSpaceGrey);
        // In linear rendering the sRGB grey 0.5 becomes ((0.5 + 0.055) / 1.055) ^ 2.4, about
        // 0.214. The fourth component stays at 0.5 in both colour spaces.
        EXPECT_NEAR(grey[0], k.grey, 1e-6f);
        EXPECT_EQ(grey[3], 0.5f);
    }
}

TEST(Camera, ProjectionsMatchTheirDefinitions)
{
    CameraObject c;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    c.camera->ResetAspect();
    c.camera->SetOrthographic(true);
    c.camera->SetOrthographicSize(5.0f);
    c.camera->SetNear(1.0f);
    c.camera->SetFar(11.0f);
    const Matrix4x4f& o = c.camera->GetProjectionMatrix();
    // The orthographic size is half the height, 5, and the 200x100 window has aspect 2, so half
    // the width is 10. Depth spans 11 - 1 = 10, which gives the scale -2 / 10 and the offset -(11
    // + 1) / 10.
    EXPECT_FLOAT_EQ(o[0], 1.0f / 10.0f);
    EXPECT_FLOAT_EQ(o[5], 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(o[10], -2.0f / 10.0f);
    EXPECT_FLOAT_EQ(o[14], -12.0f / 10.0f);
    EXPECT_FLOAT_EQ(o[15], 1.0f);
    EXPECT_FLOAT_EQ(o[12], 0.0f);

    c.camera->SetOrthographic(false);
    c.camera->SetFov(90.0f);
    const Matrix4x4f& p = c.camera->GetProjectionMatrix();
    // The cotangent of half of 90 degrees is 1, and dividing by the aspect of 2 gives 0.5 across.
    // The -1 in p[11] carries the negated z into w for the perspective divide.
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);
    EXPECT_NEAR(p[0], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(p[11], -1.0f);
    // The camera looks down its negative z axis.
    c.transform->SetPosition(Vector3f(0, 0, -10));
    // The third component of a screen point is the distance in front of the camera in world units,
    // not a 0 to 1 depth.
    const Vector3f s = c.camera->WorldToScreenPoint(Vector3f(0, 0, 0));
    ExpectNear(s, Vector3f(100, 50, 10), 1e-3f, "centre of the screen, 10 in front");
}

TEST(Camera, ProjectAndUnprojectRoundTrip)
{
    CameraObject c;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 320, 480));
    c.camera->ResetAspect();
    c.transform->SetPosition(Vector3f(1, 2, -8));
    for (bool ortho : {false, true})
    {
        c.camera->SetOrthographic(ortho);
        for (const Vector3f& screen : {Vector3f(160, 240, 5), Vector3f(10, 470, 0.5f), Vector3f(300, 20, 700)})
        {
            const Vector3f world = c.camera->ScreenToWorldPoint(screen);
            bool ok = false;
            const Vector3f back = c.camera->WorldToScreenPoint(world, &ok);
            EXPECT_TRUE(ok);
            // The tolerance scales with depth because float error does: 0.01 at depth 5, 1.4 at
            // depth 700, and never below 0.002.
            ExpectNear(back, screen, 2e-3f * std::max(1.0f, screen.z), ortho ? "orthographic" : "perspective");
            const Vector3f viewport = c.camera->WorldToViewportPoint(world);
            ExpectNear(c.camera->ViewportToWorldPoint(viewport), world, 2e-3f * std::max(1.0f, screen.z), "viewport");
        }
        const Ray ray = c.camera->ScreenPointToRay(Vector2f(160, 240));
        ExpectNear(ray.GetDirection(), Vector3f(0, 0, 1), 1e-4f, "centre ray");
    }
    // A point on the camera plane cannot be projected by a perspective camera.
    c.camera->SetOrthographic(false);
    // Starts as true so that the check below proves the call cleared it. The point is the camera's
    // own position, and the failed projection returns the zero vector.
    bool ok = true;
    EXPECT_EQ(c.camera->WorldToScreenPoint(Vector3f(1, 2, -8), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok);
}

TEST(Camera, ADegenerateCameraGivesAFixedRay)
{
    CameraObject c;
    c.transform->SetPosition(Vector3f(3, 4, 5));
    // An all-zero projection has no inverse, so no ray can be derived from it. The result falls
    // back to the camera's position and the +z direction, whatever the screen point.
    Matrix4x4f zero;
    for (int i = 0; i < 16; ++i)
        zero[i] = 0.0f;
    c.camera->SetProjectionMatrix(zero);
    const Ray ray = c.camera->ScreenPointToRay(Vector2f(10, 10));
    EXPECT_EQ(ray.GetOrigin(), Vector3f(3, 4, 5));
    EXPECT_EQ(ray.GetDirection(), Vector3f(0, 0, 1));
}

// The point on the viewport ray at depth z: its x and y belong to that depth.
TEST(Camera, ViewportToCameraPointFollowsTheViewingRay)
{
    CameraObject c;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    c.camera->ResetAspect();
    c.camera->SetFov(90.0f);
    // A viewport coordinate v becomes (2v - 1) times the half extent at that depth. For (0, 0.75)
    // at depth 10 the half extent is 10, so x is -10 and y is 0.5 * 10 = 5.
    struct Case
    {
        Vector3f viewport;
        Vector3f expected;
    };
    // With a 90 degree field of view and aspect 1, the viewport edge at depth z is z away
    // from the axis.
    for (const Case& k : {Case{{0.5f, 0.5f, 7}, {0, 0, 7}}, Case{{1, 1, 2}, {2, 2, 2}}, Case{{0, 0.75f, 10}, {-10, 5, 10}},
                          Case{{1, 0.5f, 300}, {300, 0, 300}}})
        ExpectNear(c.camera->ViewportToCameraPoint(k.viewport), k.expected, 1e-3f * k.expected.z, "perspective");
    c.camera->SetOrthographic(true);
    // In orthographic mode the half extent is 4 at every depth, so the corner (1, 0) gives (4, -4)
    // whether the point is near or far.
    c.camera->SetOrthographicSize(4.0f);
    for (const Case& k : {Case{{1, 0, 3}, {4, -4, 3}}, Case{{0.5f, 0.5f, 50}, {0, 0, 50}}})
        ExpectNear(c.camera->ViewportToCameraPoint(k.viewport), k.expected, 1e-4f, "orthographic");
}
