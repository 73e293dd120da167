// Lights without drawing: the component's defaults, derived values and stored-value rules,
// camera light culling, the per-object choice of main, pixel, vertex and SH lights, and the
// shader values a forward pass gets from them.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Serialize/Tests/MemorySerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

using namespace cameratest;

using lighttest::Viewer;

namespace
{
// A light of a type at a position, shining along `forward`.
struct Lamp
{
    Quarn::GameObject* go = nullptr;
    Light* light = nullptr;
    Lamp(const char* name, int type, Vector3f position = Vector3f(0, 0, 0), Vector3f forward = Vector3f(0, 0, 1))
    {
        go = CreateGameObjectWithComponents(name, {"Transform", "Light"});
        light = go->QueryComponent<Light>();
        Quaternionf q;
        // The up vector must not be parallel to `forward`, or the roll is undefined. For a light
        // shining along (0, -1, 0), |y| is 1, above 0.9, so +z serves as up.
        const Vector3f up = std::fabs(forward.y) > 0.9f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
        LookRotationToQuaternion(forward, up, q);
        go->QueryComponent<Transform>()->SetPositionAndRotation(position, q);
        light->SetType(type);
    }
    ~Lamp()
    {
        if (LookupInstanceID(go->GetInstanceID()) == go)
            DestroyGameObjectHierarchy(*go);
    }
    Lamp(const Lamp&) = delete;
    Lamp& operator=(const Lamp&) = delete;
};

// Fixture that gives each test the built-in textures, from which a point light takes its
// attenuation ramp, and a reset renderer scene.
class Lights : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateBuiltinTextures();
        ResetRendererScene();
    }
};

float Sq(float v) { return v * v; }
} // namespace

// --- The component ---

TEST_F(Lights, ANewLightIsAWhitePointLightOfRangeTenLitByTheAttenuationRamp)
{
    Lamp lamp("Lamp", kLightPoint);
    Light& l = *lamp.light;
    EXPECT_EQ(l.GetType(), kLightPoint);
    EXPECT_EQ(l.GetRange(), 10.0f);
    EXPECT_EQ(l.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(l.GetCullingMask(), 0xffffffffu);
    EXPECT_EQ(l.GetLightTexture(), GetBuiltinAttenuationTexture());
    EXPECT_EQ(l.GetLightKeyword(), kKeywordPoint);
    // Cotangent and inverse cosine of 15 degrees, so the default spot angle is 30 degrees.
    EXPECT_NEAR(l.GetCotanHalfSpotAngle(), 3.7320507f, 1e-5f);
    EXPECT_NEAR(l.GetInvCosHalfSpotAngle(), 1.0352762f, 1e-6f);
    EXPECT_TRUE(l.GetListNode().IsInList());
}

TEST_F(Lights, TypesChooseTheirLightTextureAndKeyword)
{
    Lamp lamp("Lamp", kLightDirectional);
    EXPECT_EQ(lamp.light->GetLightTexture(), nullptr);
    EXPECT_EQ(lamp.light->GetLightTextureKind(), kLightTextureNone);
    EXPECT_EQ(lamp.light->GetLightKeyword(), kKeywordDirectional);
    // The type changes on a live light, and both the texture kind and the keyword must follow at
    // once, with no CheckConsistency call in between.
    lamp.light->SetType(kLightSpot);
    EXPECT_EQ(lamp.light->GetLightTextureKind(), kLightTextureSpotCookie);
    EXPECT_EQ(lamp.light->GetLightKeyword(), kKeywordSpot);
}

TEST_F(Lights, AttenuationFallsToZeroBetweenTheRampKneeAndTheRange)
{
    struct Case
    {
        float x, expected;
    };
    // Up to the knee at 0.64 the curve is 1 / (1 + 25 x): 1 at x = 0 and 1 / (1 + 16) = 1/17 at
    // the knee. From x = 1 on it is exactly 0.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.64f, 1.0f / 17.0f}, Case{1.0f, 0.0f}, Case{1.5f, 0.0f}})
        EXPECT_NEAR(CalculateLightAttenuation(c.x), c.expected, 1e-6f) << c.x;
    // 0.82 is midway between 0.64 and 1, so half of the unfaded value is left: 1 / 21.5 is about
    // 0.0465, halved to about 0.0233.
    EXPECT_NEAR(CalculateLightAttenuation(0.82f), (1.0f / (1.0f + 25.0f * 0.82f)) * 0.5f, 1e-3f) << "halfway down the linear part";
}

TEST_F(Lights, TheLinearColourSpaceConvertsColourButNeverAlpha)
{
    // The source is global and goes back to null before the checks. The light must therefore have
    // converted its colour while the setters ran, since GetFinalColor still returns the linear
    // result afterwards.
    SetActiveColorSpaceSource([] { return 1; });
    Lamp lamp("Lamp", kLightPoint);
    lamp.light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    lamp.light->SetIntensity(2.0f);
    SetActiveColorSpaceSource(nullptr);
    // An sRGB value of 0.5 is about 0.214 in linear space. The intensity multiplies after the
    // conversion, giving about 0.428.
    EXPECT_NEAR(lamp.light->GetFinalColor().r, 0.214f * 2.0f, 0.002f);
    // Alpha is scaled by the intensity but not converted: 0.5 * 2 is exactly 1, while a converted
    // alpha would give about 0.428.
    EXPECT_EQ(lamp.light->GetFinalColor().a, 1.0f);
}

TEST_F(Lights, ASpotLightMapsItsConeOntoTheCookieSquare)
{
    Lamp lamp("Spot", kLightSpot, Vector3f(1, 2, 3), Vector3f(0, 0, 1));
    lamp.light->SetSpotAngle(90.0f); // the cone's edge is at 45 degrees
    Matrix4x4f m;
    lamp.light->ComputeLightTextureMatrix(lamp.light->GetWorldToLocalMatrix(), m);
    // A point 5 units straight ahead of the lamp at (1, 2, 3), on the cone's axis. It projects to
    // 0 because the matrix centres the cone on zero and leaves any shift to texture coordinates
    // out.
    const Vector4f axis = m.MultiplyVector4(Vector4f(1, 2, 8, 1));
    EXPECT_NEAR(axis.x / axis.w, 0.0f, 1e-5f);
    // 5 units aside at 5 units ahead is 45 degrees, half of the 90 degree spot angle. The divided
    // x is thus 0.5, the border of a square running from -0.5 to 0.5.
    const Vector4f edge = m.MultiplyVector4(Vector4f(1 + 5, 2, 8, 1));
    EXPECT_NEAR(edge.x / edge.w, 0.5f, 1e-5f) << "the cone's edge is the cookie's edge";
    // With the default range of 10 the local position (5, 0, 5) becomes (0.5, 0, 0.5), whose
    // squared length is 0.5. The projection sits in w alone, so xyz still measures distance.
    EXPECT_NEAR(Sq(edge.x) + Sq(edge.y) + Sq(edge.z), (25.0f + 25.0f) / 100.0f, 1e-5f) << "xyz is the position over the range";
}

struct CookieCase
{
    const char* what;
    int type;
    int cookie; // 0 square texture, 1 wide texture, 2 cube map
    bool kept;
    const char* error;
};

TEST_F(Lights, CookiesMustSuitTheLightType)
{
    const CookieCase cases[] = {
        {"point keeps a cube map", kLightPoint, 2, true, ""},
        {"point drops a texture", kLightPoint, 0, false, ""},
        {"spot drops a cube map", kLightSpot, 2, false, ""},
        {"spot keeps a square texture", kLightSpot, 0, true, ""},
        {"spot refuses a wide texture", kLightSpot, 1, false, "Spotlight cookies must be square (width and height must be equal)"},
        {"directional keeps a wide texture", kLightDirectional, 1, true, ""},
    };
    for (const CookieCase& c : cases)
    {
        Texture* cookie;
        if (c.cookie == 2)
        {
            auto* cube = static_cast<Cubemap*>(Object::CreateByClassID(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            cookie = cube;
        }
        else
        {
            auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // The wide texture is 64 by 32, the square one 64 by 64.
            t->Allocate(64, c.cookie == 1 ? 32 : 64, kTexFormatRGBA32, 0, 1, 0);
            cookie = t;
        }
        Lamp lamp("Lamp", c.type);
        lamp.light->SetCookie(cookie);
        // Capture starts after SetCookie, so the log checks below judge what CheckConsistency
        // reports.
        LogCapture log;
        lamp.light->CheckConsistency();
        // A dropped cookie no longer resolves to the texture made above; the texture itself still
        // exists and is destroyed at the end of the pass.
        EXPECT_EQ(lamp.light->GetCookie().Resolve() == cookie, c.kept) << c.what;
        if (*c.error)
            EXPECT_TRUE(log.Contains(c.error)) << c.what;
        else
            EXPECT_EQ(log.Count(), 0u) << c.what;
        DestroySingleObject(cookie);
    }
}

TEST_F(Lights, StoredValuesAreClampedAndNonFiniteOnesStartOver)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Lamp lamp("Lamp", kLightSpot);
    Light& l = *lamp.light;
    struct Case
    {
        float value;
        float angle, range, intensity, bias, softness, fade;
    };
    // One value goes into every field, followed by what each field must hold afterwards. 200 shows
    // the upper limits: angle 179, bias 10, softness 8 and fade 5, with range and intensity
    // uncapped. -1 shows that a negative range becomes 0 while a negative intensity stays. NaN and
    // both infinities give the defaults, not the nearest limit.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.1f},
        {200.0f, 179.0f, 200.0f, 200.0f, 10.0f, 8.0f, 5.0f},
        {-1.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.1f},
        {nan, 30.0f, 10.0f, 1.0f, 0.05f, 4.0f, 1.0f},
        {inf, 30.0f, 10.0f, 1.0f, 0.05f, 4.0f, 1.0f},
        {-inf, 30.0f, 10.0f, 1.0f, 0.05f, 4.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        l.SetSpotAngle(c.value);
        l.SetRange(c.value);
        l.SetIntensity(c.value);
        l.SetColor(ColorRGBAf(c.value, 0.5f, 0.5f, 1));
        // A reference to the light's own settings, so the checks after CheckConsistency see the
        // corrected values through it.
        ShadowSettings& s = l.GetShadowSettingsForEdit();
        s.m_Bias = s.m_Softness = s.m_SoftnessFade = s.m_Strength = c.value;
        l.CheckConsistency();
        EXPECT_EQ(l.GetSpotAngle(), c.angle) << c.value;
        EXPECT_EQ(l.GetRange(), c.range) << c.value;
        EXPECT_EQ(l.GetIntensity(), c.intensity) << c.value;
        EXPECT_EQ(s.m_Bias, c.bias) << c.value;
        EXPECT_EQ(s.m_Softness, c.softness) << c.value;
        EXPECT_EQ(s.m_SoftnessFade, c.fade) << c.value;
        // Colour and strength are only required to be finite here; no limits are checked for them.
        EXPECT_TRUE(std::isfinite(l.GetColor().r) && std::isfinite(s.m_Strength)) << c.value;
    }
    // The range is clamped to 0, and a spot light without any reach must then report itself as not
    // renderable.
    l.SetRange(-1.0f);
    l.CheckConsistency();
    EXPECT_FALSE(l.IsValidToRender()) << "a spot light of range 0";
}

TEST_F(Lights, OnlyEnabledLightsOfActiveObjectsAreListedWithHalosAndFlares)
{
    HaloManager* halos = static_cast<HaloManager*>(Object::CreateByClassID(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kHaloManager, halos);
    {
        // The lamp lives in an inner scope so that it is destroyed while the halo manager is still
        // registered; the manager is taken down after the scope ends.
        Lamp lamp("Lamp", kLightPoint);
        lamp.light->SetDrawHalo(true);
        // A handle of 0 means that the light has no halo registered.
        EXPECT_NE(lamp.light->GetHaloHandle(), 0);
        ASSERT_EQ(halos->GetHalos().size(), 1u);
        // Disabling must undo both registrations: the light leaves the light list, and its halo
        // leaves the manager and resets the handle.
        lamp.light->SetEnabled(false);
        EXPECT_FALSE(lamp.light->GetListNode().IsInList());
        EXPECT_EQ(lamp.light->GetHaloHandle(), 0);
        EXPECT_TRUE(halos->GetHalos().empty());
        lamp.light->SetEnabled(true);
        EXPECT_TRUE(lamp.light->GetListNode().IsInList());
        // The component itself stays enabled here, so leaving the list can only come from its
        // object becoming inactive.
        lamp.go->Deactivate(0);
        EXPECT_FALSE(lamp.light->GetListNode().IsInList());
        EXPECT_TRUE(halos->GetHalos().empty());
    }
    SetGlobalManager(kHaloManager, nullptr);
    DestroySingleObject(halos);
}

TEST_F(Lights, AHaloColourIsClampedBeforeItBecomesBytes)
{
    HaloManager* halos = static_cast<HaloManager*>(Object::CreateByClassID(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kHaloManager, halos);
    {
        Lamp lamp("Lamp", kLightPoint, Vector3f(1, 2, 3));
        lamp.light->SetColor(ColorRGBAf(1.0f, 0.25f, 0.0f, 1.0f));
        lamp.light->SetIntensity(8.0f); // halo strength 0.5 without settings: scale 4
        lamp.light->SetDrawHalo(true);
        ASSERT_EQ(halos->GetHalos().size(), 1u);
        const HaloManager::Halo& h = halos->GetHalos()[0];
        EXPECT_EQ(h.color.r, 255) << "4 would wrap around as a byte";
        // Green comes to 0.25 * 4 = 1, which is 255 without any clamping; red comes to 4 and has
        // to be clamped to the same byte.
        EXPECT_EQ(h.color.g, 255);
        EXPECT_EQ(h.color.b, 0);
        // Half of the default range of 10, which matches the halo strength of 0.5.
        EXPECT_EQ(h.size, 5.0f);
        EXPECT_EQ(h.position, Vector3f(1, 2, 3));
    }
    SetGlobalManager(kHaloManager, nullptr);
    DestroySingleObject(halos);
}

// --- Camera culling ---

TEST_F(Lights, CameraCullingOrdersMainDirectionalSpotPointThenOffScreenLights)
{
    Viewer v;
    Lamp dirA("DirA", kLightDirectional), dirB("DirB", kLightDirectional);
    dirB.light->SetShadows(kShadowHard); // × 16: the main light although listed later
    Lamp point("Point", kLightPoint, Vector3f(0, 0, 0));
    point.light->SetRange(1.0f);
    // Created after the point light, yet expected before it: the order of the result follows the
    // light type, not the creation order.
    Lamp spot("Spot", kLightSpot, Vector3f(0, 1, 0), Vector3f(0, -1, 0));
    spot.light->SetRange(2.0f);
    // Outside the right plane by 1.5 with range 1: a fade of 1 - (1.5 - 1) / 1.
    const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f), cos30 = std::cos(30.0f * 3.14159265f / 180.0f);
    // At z = 0 the camera is 10 away and the right plane lies at x = 10 tan 30, about 5.77. The
    // plane is tilted by 30 degrees, so a distance of 1.5 from it takes 1.5 / cos 30, about 1.73,
    // along x. The light ends up near x = 7.51.
    Lamp near("Near", kLightPoint, Vector3f(10 * tan30 + 1.5f / cos30, 0, 0));
    near.light->SetRange(1.0f);
    // 2.5 outside the plane, the same fade would be 1 - (2.5 - 1) / 1 = -0.5, so this light is
    // dropped.
    Lamp far("Far", kLightPoint, Vector3f(10 * tan30 + 2.5f / cos30, 0, 0));
    far.light->SetRange(1.0f);
    Lamp dim("Dim", kLightPoint);
    // Stands at the origin in full view, so only its tiny intensity can keep it out of the result.
    dim.light->SetIntensity(0.005f);

    ActiveLights out;
    CullLights(v.Data(), out);
    // Seven lamps exist; Far and Dim are the two left out.
    ASSERT_EQ(out.lights.size(), 5u);
    EXPECT_TRUE(out.hasMainLight);
    EXPECT_EQ(out.lights[0].light, dirB.light);
    EXPECT_EQ(out.lights[1].light, dirA.light);
    EXPECT_EQ(out.lights[2].light, spot.light);
    EXPECT_EQ(out.lights[3].light, point.light);
    EXPECT_EQ(out.lights[4].light, near.light);
    EXPECT_EQ(out.numDirLights, 2);
    EXPECT_EQ(out.numSpotLights, 1);
    // Near is a point light too, but it is counted among the off-screen ones and not here.
    EXPECT_EQ(out.numPointLights, 1);
    EXPECT_EQ(out.numOffScreenPointLights, 1);
    EXPECT_TRUE(out.lights[4].isOffscreen);
    EXPECT_NEAR(out.lights[4].visibilityFade, 0.5f, 1e-4f);
    EXPECT_EQ(out.lights[3].visibilityFade, 1.0f);
}

TEST_F(Lights, OfTwoEqualDirectionalLightsTheFirstListedIsMain)
{
    Viewer v;
    Lamp first("First", kLightDirectional), second("Second", kLightDirectional);
    ActiveLights out;
    CullLights(v.Data(), out);
    ASSERT_EQ(out.lights.size(), 2u);
    // A later light has to be strictly stronger to become main, so a tie leaves the first one in
    // place.
    EXPECT_EQ(out.lights[0].light, first.light);
}

TEST_F(Lights, APointLightsScreenRectangleIsItsCubesProjection)
{
    Viewer v;
    Lamp centre("Centre", kLightPoint, Vector3f(0, 0, 0));
    centre.light->SetRange(1.0f);
    ActiveLights out;
    CullLights(v.Data(), out);
    ASSERT_EQ(out.lights.size(), 1u);
    // Refers into out.lights, so it is read only before the second CullLights call refills that
    // array.
    const Rectf& r = out.lights[0].screenRect;
    // The nearest face, 9 in front, spans ±1 of a view ±9 tan 30 wide.
    const float half = 1.0f / (9.0f * std::tan(30.0f * 3.14159265f / 180.0f)) / 2.0f;
    // The near face is 9 away, where the view reaches 9 tan 30, about 5.196, to each side. Half
    // the rectangle is 1 / 5.196 / 2, about 0.096 of the screen, so it starts near 0.404 and is
    // about 0.192 wide.
    EXPECT_NEAR(r.width, 2 * half, 1e-4f);
    EXPECT_NEAR(r.x, 0.5f - half, 1e-4f);
    EXPECT_NEAR(r.y + r.height / 2, 0.5f, 1e-4f);
    EXPECT_TRUE(out.lights[0].hasScissorRect);

    // The cube now reaches x = 6.5 while the view ends at about 5.196 at its near face, so the
    // unclamped rectangle would run past the right edge.
    centre.go->QueryComponent<Transform>()->SetPosition(Vector3f(5.5f, 0, 0));
    CullLights(v.Data(), out);
    // Still one light: CullLights replaces what `out` held and does not append to it.
    ASSERT_EQ(out.lights.size(), 1u);
    EXPECT_NEAR(out.lights[0].screenRect.x + out.lights[0].screenRect.width, 1.0f, 1e-5f) << "clamped to the screen's edge";
}

// --- Per object ---

namespace
{
// An object at the origin together with the VisibleNode that the per-object light search reads,
// filled by hand instead of by scene culling.
struct Lit
{
    Shown shown{"Object", Vector3f(0, 0, 0)};
    VisibleNode node;
    Lit()
    {
        // Comes before the copy below, so that the node receives the renderer's updated transform
        // info.
        GetRenderManager().UpdateAllRenderers();
        // Assigns just the TransformInfo base of the node; its renderer and layer are filled in
        // separately.
        static_cast<TransformInfo&>(node) = shown.renderer->GetTransformInfo();
        node.renderer = shown.renderer;
        node.layer = uint32_t(shown.renderer->GetLayer());
    }
};

// Views the raw bytes as the block at their start, without copying. The reference holds only while
// the buffer lives and is not resized, which is why the tests keep the buffer in a named variable.
const ForwardLightsBlock& Block(const dynamic_array<uint8_t>& buffer) { return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data()); }

// The block of an object at the origin lit by every active light.
dynamic_array<uint8_t> FindLights(const ActiveLights& lights, const VisibleNode& node, int pixelLimit, bool lightmapped = false)
{
    // Lists every culled light by its index, in culling order, as if each of them reached the
    // object.
    dynamic_array<int> indices(kMemTempAlloc);
    for (int i = 0; i < int(lights.lights.size()); ++i)
        indices.push_back(i);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The ambient colour is black, so whatever a test finds in the SH coefficients comes from
    // lights.
    FindForwardLightsForObject(buffer, indices.data(), int(indices.size()), lights, node, lightmapped, false, false, pixelLimit, false,
                               ColorRGBAf(0, 0, 0, 0));
    return buffer;
}
} // namespace

TEST_F(Lights, ImportantLightsArePixelLightsPastTheLimitAndUnimportantOnesNever)
{
    Viewer v;
    Lit o;
    Lamp important("Important", kLightPoint), bright("Bright", kLightPoint), never("Never", kLightPoint);
    // The dimmest of the three, so it can become the pixel light only through its render mode. It
    // also uses up the limit of 1, which pushes Bright down to the vertex lights.
    important.light->SetIntensity(0.1f);
    important.light->SetRenderMode(kLightRenderModeImportant);
    // Five times as bright as Bright, yet it may not become a pixel light and even comes after
    // Bright among the vertex lights.
    never.light->SetIntensity(5.0f);
    never.light->SetRenderMode(kLightRenderModeNotImportant);
    ActiveLights lights;
    CullLights(v.Data(), lights);
    const dynamic_array<uint8_t> buffer = FindLights(lights, o.node, 1);
    const ForwardLightsBlock& b = Block(buffer);
    ASSERT_EQ(b.addLightCount, 1);
    // GetLights() is one array with the pixel lights first and the vertex lights behind them. With
    // one pixel light, the vertex lights start at index 1.
    EXPECT_EQ(b.GetLights()[0]->light, important.light);
    ASSERT_EQ(b.vertexLightCount, 2);
    EXPECT_EQ(b.GetLights()[1]->light, bright.light);
    EXPECT_EQ(b.GetLights()[2]->light, never.light);
}

TEST_F(Lights, WithoutPixelLightsOtherLightsGoToFourVertexLightsThenSH)
{
    Viewer v;
    Lit o;
    Lamp sun("Sun", kLightDirectional);
    Lamp p1("P1", kLightPoint), p2("P2", kLightPoint), p3("P3", kLightPoint), p4("P4", kLightPoint), p5("P5", kLightPoint);
    ActiveLights lights;
    CullLights(v.Data(), lights);
    // With a pixel limit of 0 the sun still becomes the main light, which does not count against
    // the limit. Of the five equal point lights, four take the vertex slots and one is left for
    // SH.
    const dynamic_array<uint8_t> buffer = FindLights(lights, o.node, 0);
    const ForwardLightsBlock& b = Block(buffer);
    EXPECT_EQ(b.mainLight->light, sun.light);
    EXPECT_EQ(b.addLightCount, 0);
    EXPECT_EQ(b.vertexLightCount, 4);
    EXPECT_GT(b.sh[0], 0.0f) << "the fifth point light";
    const dynamic_array<uint8_t> lightmapped = FindLights(lights, o.node, 0, true);
    EXPECT_EQ(Block(lightmapped).vertexLightCount, 0) << "a lightmapped object leaves them out";
    EXPECT_EQ(Block(lightmapped).sh[0], 0.0f);
}

TEST_F(Lights, TheLastPixelLightFadesIntoTheVertexLights)
{
    Viewer v;
    Lit o;
    Lamp sun("Sun", kLightDirectional); // importance 1: the main light
    Lamp a("A", kLightPoint), b("B", kLightPoint);
    a.light->SetIntensity(0.8f);
    b.light->SetIntensity(0.4f);
    ActiveLights lights;
    CullLights(v.Data(), lights);
    const dynamic_array<uint8_t> buffer = FindLights(lights, o.node, 1);
    const ForwardLightsBlock& block = Block(buffer);
    // The gap between the last pixel light and the first light past the limit, over the gap
    // between the main light and that same light: 0.4 / 0.601, about 0.67. The 0.001 keeps the
    // divisor above zero when all three are equally important; the fade is then 0.
    const float fade = (0.8f - 0.4f) / (1.0f - 0.4f + 0.001f);
    ASSERT_EQ(block.addLightCount, 1);
    EXPECT_EQ(block.GetLights()[0]->light, a.light);
    EXPECT_NEAR(block.lastAddLightBlend, fade, 1e-5f);
    ASSERT_EQ(block.vertexLightCount, 2) << "the faded pixel light is also the first vertex light";
    // A is listed twice on purpose: as a pixel light at the fade and as a vertex light that
    // supplies the remainder, so it can change sides without a jump in brightness.
    EXPECT_EQ(block.GetLights()[1]->light, a.light);
    EXPECT_EQ(block.GetLights()[2]->light, b.light);
    EXPECT_NEAR(block.lastVertexLightBlend, fade, 1e-5f);
}

TEST_F(Lights, APointLightAtTheObjectsCentreReachesOnlyTheConstantAndZSquaredTerms)
{
    Lit o;
    Lamp lamp("Lamp", kLightPoint);
    // Starts at zero because AddLightToSH adds to what the array already holds.
    float sh[27] = {};
    AddLightToSH(o.node, *lamp.light, sh, 1.0f);
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
        {
            // Coefficients are stored as three colour channels per basis function. Light and
            // object share one position, so the direction is the zero vector: the linear terms,
            // the products and x² - y² vanish, and only the constant and the z² term, which has a
            // constant part of its own, remain.
            if (k == 0 || k == 6)
                EXPECT_NE(sh[k * 3 + c], 0.0f) << k;
            else
                EXPECT_EQ(sh[k * 3 + c], 0.0f) << k;
        }
    // The z² basis function is 0.9461747 * (z² - 1/3), so at z = 0 it leaves -1/3 of its factor.
    // Divided by the constant function 0.2820948, that is about -1.118; index 18 is coefficient 6,
    // red.
    EXPECT_NEAR(sh[18] / sh[0], 0.9461747f * (-1.0f / 3.0f) / 0.2820948f, 1e-5f);
}

// --- Shader values ---

TEST_F(Lights, AmbientAloneGivesItsColourInTheConstantLanes)
{
    gfxtest::ScopedRecordingDevice recording;
    Lit o;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    ActiveLights none;
    // No lights at all: a null index list with count 0 is accepted, and the ambient colour alone
    // fills the coefficients.
    FindForwardLightsForObject(buffer, nullptr, 0, none, o.node, false, false, false, 4, false, ColorRGBAf(0.2f, 0.4f, 0.6f, 1));
    SHToShaderConstants(recording.device, Block(buffer).sh);
    const BuiltinShaderParamValues& p = recording.device.GetBuiltinParamValues();
    const float expected[3] = {0.2f, 0.4f, 0.6f};
    for (int c = 0; c < 3; ++c)
    {
        // Seven vectors in a row are checked. The first three, one per colour channel, carry the
        // linear terms in lanes 0 to 2 and the constant in lane 3, so the ambient colour must come
        // back there unscaled.
        EXPECT_NEAR(p.GetVectorParam(kShaderVecSHAr + c)[3], expected[c], 1e-6f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.GetVectorParam(kShaderVecSHAr + c)[i], 0.0f);
        // The next three vectors and the last one hold quadratic terms, which a uniform ambient
        // colour does not have.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.GetVectorParam(kShaderVecSHAr + 3 + c)[i], 0.0f);
    }
    EXPECT_EQ(p.GetVectorParam(kShaderVecSHAr + 6)[0], 0.0f);
}

namespace
{
// A block with `vertex` vertex lights and no main light, as the loop keeps it.
struct ManualBlock
{
    // Header plus room for four light pointers, so the initializer list may name at most four
    // lights. The alignment lets the bytes be viewed as a ForwardLightsBlock.
    alignas(ForwardLightsBlock) uint8_t bytes[sizeof(ForwardLightsBlock) + 4 * sizeof(const ActiveLight*)] = {};
    // Refers into this object's own bytes, so those have to be declared first, and the block is
    // usable only while this object exists.
    ForwardLightsBlock& block = *reinterpret_cast<ForwardLightsBlock*>(bytes);
    ManualBlock(std::initializer_list<const ActiveLight*> vertex, float lastAdd, float lastVertex)
    {
        block.mainLight = nullptr;
        block.addLightCount = 0;
        block.vertexLightCount = int(vertex.size());
        block.lastAddLightBlend = lastAdd;
        block.lastVertexLightBlend = lastVertex;
        // The pointers start directly behind the header. There are no pixel lights in front of
        // them, so the first entry is the first vertex light.
        const ActiveLight** list = reinterpret_cast<const ActiveLight**>(&block + 1);
        for (const ActiveLight* a : vertex)
            *list++ = a;
    }
};
} // namespace

TEST_F(Lights, VertexLightsCarryTheFadesAndEmptySlotsStayDark)
{
    gfxtest::ScopedRecordingDevice recording;
    // A live view of the device's values, so after each setup call the same reference shows the
    // newest ones.
    const BuiltinShaderParamValues& p = recording.device.GetBuiltinParamValues();
    Lamp a("A", kLightPoint, Vector3f(1, 2, 3)), b("B", kLightPoint), c("C", kLightPoint);
    a.light->SetIntensity(0.5f);
    ActiveLight la, lb, lc;
    la.light = a.light;
    lb.light = b.light;
    lc.light = c.light;

    ManualBlock faded({&la}, 0.25f, 0.5f);
    SetupForwardBaseLights(recording.device, faded.block);
    // The first vertex light receives what the last pixel light gave up: 2 * 0.5 * (1 - 0.25) =
    // 0.75. Using the vertex fade of 0.5 instead would give 0.5.
    EXPECT_NEAR(p.GetVectorParam(kShaderVecLight0Diffuse)[0], 2.0f * 0.5f * 0.75f, 1e-6f) << "the last pixel light's remainder, not the vertex fade";
    EXPECT_TRUE(GetGlobalKeywordSet().IsEnabled(kKeywordVertexLightOn));

    // A pixel fade of 1 means that nothing is handed over, so here the vertex fade applies to the
    // last of the three lights: 2 * 1 * 0.5 = 1.
    ManualBlock three({&la, &lb, &lc}, 1.0f, 0.5f);
    SetupForwardBaseLights(recording.device, three.block);
    EXPECT_NEAR(p.GetVectorParam(kShaderVecLight0Diffuse + 2)[0], 2.0f * 0.5f, 1e-6f) << "the last vertex light fades";
    // Positions are stored by coordinate: one vector holds x for the four slots, the next one y,
    // and the vector at offset 3 the attenuation. Lane 0 is thus light A at x = 1, y = 2, and lane
    // 3 is the empty fourth slot.
    EXPECT_EQ(p.GetVectorParam(kShaderVec4LightPosX0)[0], 1.0f);
    EXPECT_EQ(p.GetVectorParam(kShaderVec4LightPosX0 + 1)[0], 2.0f);
    EXPECT_EQ(p.GetVectorParam(kShaderVec4LightPosX0)[3], 0.0f);
    EXPECT_EQ(p.GetVectorParam(kShaderVec4LightPosX0 + 3)[3], 1.0f) << "an empty slot's attenuation";
    // The default range of 10 gives 25 / 100.
    EXPECT_EQ(p.GetVectorParam(kShaderVec4LightPosX0 + 3)[0], 0.25f) << "25 / range²";
    // The black colour is what keeps the empty slot dark; its position and attenuation are
    // ordinary values.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.GetVectorParam(kShaderVecLight0Diffuse + 3)[i], 0.0f);
}

TEST_F(Lights, ABlockWithoutAMainLightKeepsTheLightKeywordAndDarkensLightColour)
{
    gfxtest::ScopedRecordingDevice recording;
    // The spot keyword and the white light colour stand for what an earlier pass left behind, so
    // the checks can tell a value that was kept from one that was rewritten.
    GetGlobalKeywordSet().Enable(kKeywordSpot);
    recording.device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightColor0, 1, 1, 1, 1);
    ManualBlock empty({}, 1.0f, 1.0f);
    SetupForwardBaseLights(recording.device, empty.block);
    EXPECT_TRUE(GetGlobalKeywordSet().IsEnabled(kKeywordSpot));
    EXPECT_FALSE(GetGlobalKeywordSet().IsEnabled(kKeywordVertexLightOn));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(recording.device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0)[i], 0.0f);
    // The keyword set is global and outlives the test, so the keyword is switched off again for
    // later tests.
    GetGlobalKeywordSet().Disable(kKeywordSpot);
}

// --- Render settings ---

namespace
{
// Registers render settings with default values as the global manager for one scope. The
// destructor clears the global entry before it destroys the object.
struct Settings
{
    RenderSettings* settings =
        static_cast<RenderSettings*>(Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Settings()
    {
        settings->Reset();
        SetGlobalManager(kRenderSettings, settings);
    }
    ~Settings()
    {
        SetGlobalManager(kRenderSettings, nullptr);
        DestroySingleObject(settings);
    }
};
} // namespace

TEST_F(Lights, FogOffWritesFarFogWhateverIsStored)
{
    gfxtest::ScopedRecordingDevice recording;
    Settings s;
    // Fog is off, but distances and a density are stored all the same; none of them may reach the
    // shader values.
    s.settings->SetFog(false);
    s.settings->SetLinearFog(5, 7);
    s.settings->SetFogDensity(0.5f);
    s.settings->ApplyFog();
    const BuiltinShaderParamValues& p = recording.device.GetBuiltinParamValues();
    EXPECT_EQ(GetCurrentFogMode(), 0);
    EXPECT_EQ(p.GetVectorParam(kShaderVecFogStart)[0], 10000.0f);
    EXPECT_EQ(p.GetVectorParam(kShaderVecFogEnd)[3], 20000.0f);
    EXPECT_EQ(p.GetVectorParam(kShaderVecFogDensity)[0], 0.0f);
    // The stored density of 0.5 would hide nearly everything at distance 100, so a factor of 0
    // shows that the switch decides.
    EXPECT_EQ(s.settings->CalcFogFactor(100.0f), 0.0f);
    s.settings->SetFog(true);
    s.settings->SetFogDensity(0.01f);
    s.settings->ApplyFog();
    EXPECT_EQ(GetCurrentFogMode(), 3);
    // With fog on, the start distance stored earlier appears, so switching fog off had hidden it
    // and not erased it.
    EXPECT_EQ(p.GetVectorParam(kShaderVecFogStart)[0], 5.0f);
    // Distance times density is 100 * 0.01 = 1, which gives 1 - 1/e, about 0.632.
    EXPECT_NEAR(s.settings->CalcFogFactor(100.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    EXPECT_EQ(s.settings->CalcFogFactor(0.0f), 0.0f);
}

TEST_F(Lights, RenderSettingsClampAndResetNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Settings s;
    struct Case
    {
        float value, expected;
    };
    // An expected value of -1 is a marker for "back to the default", which differs per setting:
    // 0.01 for the fog density and 0.5 for the halo strength. 2 and -0.5 are clamped to 1 and 0.
    for (const Case& c : {Case{2.0f, 1.0f}, Case{-0.5f, 0.0f}, Case{nan, -1.0f}})
    {
        s.settings->SetFogDensity(c.value);
        s.settings->SetHaloStrength(c.value);
        s.settings->SetAmbientLight(ColorRGBAf(c.value, 0, 0, 1));
        s.settings->CheckConsistency();
        EXPECT_EQ(s.settings->GetFogDensity(), c.expected < 0 ? 0.01f : c.expected) << c.value;
        EXPECT_EQ(s.settings->GetHaloStrength(), c.expected < 0 ? 0.5f : c.expected) << c.value;
        EXPECT_TRUE(std::isfinite(s.settings->GetAmbientLight().r)) << c.value;
    }
}

TEST_F(Lights, ASpotLightWithoutCookieUsesTheSettingsCookieOrNone)
{
    Settings s;
    Lamp spot("Spot", kLightSpot);
    EXPECT_EQ(spot.light->GetLightTexture(), nullptr) << "no \"Soft.psd\" among the built-in resources here";
    Texture2D* cookie = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.settings->SetSpotCookie(cookie);
    // Makes the light choose its texture again now that the settings have a cookie; the light
    // itself still has none.
    spot.light->Precalc();
    EXPECT_EQ(spot.light->GetLightTexture(), cookie);
    DestroySingleObject(cookie);
}

// --- Stored form ---

// A light and the scene's lighting managers written by the serialized-file writer read back
// as written; with QUARN_WRITE_FUZZ_CORPUS set to a folder the file seeds the serialized-file
// fuzz target's corpus there ("lighting").
TEST_F(Lights, LightsAndLightingManagersReadBackAsWritten)
{
    // Another test may already have set up the persistent manager. This one creates and later
    // destroys it only when there was none.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    auto make = [](int classID) { return Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault); };
    Light* light = static_cast<Light*>(make(Light::kClassID));
    light->SetType(kLightSpot);
    // The values stored here differ from the defaults (range 10, white, full mask, bias 0.05), so
    // a field that is not read back shows up as a mismatch.
    light->SetRange(7.0f);
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    light->SetCullingMask(0x5u);
    light->SetDrawHalo(true);
    light->GetShadowSettingsForEdit().m_Type = kShadowSoft;
    light->GetShadowSettingsForEdit().m_Bias = 0.3f;
    RenderSettings* settings = static_cast<RenderSettings*>(make(RenderSettings::kClassID));
    settings->Reset();
    settings->SetHaloStrength(0.75f);
    settings->SetAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    Object* halos = make(HaloManager::kClassID);
    Object* flareLayer = make(FlareLayer::kClassID);
    // The position in this list decides the path ID, 1 to 4, and the checks below cast read[0] and
    // read[1] by the same order.
    std::vector<Object*> written = {light, settings, halos, flareLayer};
    SerializedFileWriter writer("lighting");
    for (size_t i = 0; i < written.size(); ++i)
        writer.AddObject(*written[i], int(i) + 1);
    ByteArray bytes = writer.Build();

    MemorySerializedFile memory;
    ASSERT_TRUE(memory.Open("lighting", bytes));
    SerializedFile& file = memory.file;
    ASSERT_EQ(file.GetObjects().size(), written.size());
    std::vector<Object*> read;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        Object* object = nullptr;
        // Each object is read under its own negative instance ID: path IDs 1 to 4 become -2, -4,
        // -6 and -8.
        ASSERT_TRUE(file.ReadObject(int(entry.pathID), -int(entry.pathID) * 2, true, true, object));
        ASSERT_NE(object, nullptr);
        read.push_back(object);
    }
    const Light& l = *static_cast<Light*>(read[0]);
    EXPECT_EQ(l.GetType(), kLightSpot);
    EXPECT_EQ(l.GetRange(), 7.0f);
    EXPECT_EQ(l.GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(l.GetCullingMask(), 0x5u);
    EXPECT_TRUE(l.GetDrawHalo());
    EXPECT_EQ(l.GetShadowSettings().m_Type, kShadowSoft);
    EXPECT_EQ(l.GetShadowSettings().m_Bias, 0.3f);
    const RenderSettings& r = *static_cast<RenderSettings*>(read[1]);
    EXPECT_EQ(r.GetHaloStrength(), 0.75f);
    EXPECT_EQ(r.GetAmbientLight(), ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    // The halo manager and the flare layer were stored as created, so only their classes are
    // compared.
    EXPECT_EQ(read[2]->GetClassID(), HaloManager::kClassID);
    EXPECT_EQ(read[3]->GetClassID(), FlareLayer::kClassID);

    if (const char* out = std::getenv("QUARN_WRITE_FUZZ_CORPUS"))
    {
        // Opened in binary mode so that no platform translates line endings. The folder has to
        // exist already, because a file stream does not create one.
        std::ofstream corpus(std::string(out) + "/lighting", std::ios::binary);
        corpus.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    for (Object* object : read)
        DeleteObjectWithoutUnregister(object);
    for (Object* object : written)
        DestroySingleObject(object);
    // Comes last, so the objects above are destroyed while the manager still exists.
    if (ownManager)
        DestroyPersistentManager();
}
