// Lights, shadows, halos and flares drawn on Mesa with the bundle's own shaders, the pixels
// computed from the lighting rules (±2 per channel); and how the forward loop calls a renderer
// for its base and additive passes, read through a renderer that records its calls.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ReplacementRenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/DrawTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using gfxtest::ReadPixel;
using gfxtest::RGBA;
using lighttest::Level;
using lighttest::ScopedQuality;

namespace
{

// The texts are gathered once per process and kept. An unknown name makes at() throw instead of
// giving an empty shader.
const std::string& BundledShader(const std::string& name)
{
    static const std::map<std::string, std::string> texts = BundledShaderTexts();
    return texts.at(name);
}

// Clamps first and then rounds to the nearest integer, so 0.5 gives 127.5 and then 128.
int Byte(float v) { return int(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f)); }

// Compares red, green and blue and leaves alpha out, so the 255 in the expected colours is not
// checked here. EXPECT_PRED3 needs the tolerance spelled out, since a default argument does not
// work through the macro.
bool NearRgb(const RGBA& a, const RGBA& b, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

std::string Show(const RGBA& p) { return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]); }

// Everything a test makes, destroyed in reverse order. World units are pixels: an orthographic
// camera at (32, 32, -10) looks along +z at the 64 × 64 window.
struct LitScene : DrawTestScene
{
    ScriptMapper* mapper = nullptr;
    RenderSettings* settings = nullptr;

    LitScene()
    {
        // The mapper is made and set as the global one before any shader exists, since NewShader
        // hands its new shader to it.
        mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemDefault, kCreateObjectDefault));
        objects.push_back(mapper);
        SetGlobalManager(kScriptMapper, mapper);
        // Must come before the settings' AwakeAfterLoad, which binds textures that are made here.
        CreateBuiltinTextures();
        // Black ambient; loading binds the light falloff and halo textures.
        settings = static_cast<RenderSettings*>(Object::CreateByClassID(RenderSettings::kClassID, 0, kMemDefault, kCreateObjectDefault));
        objects.push_back(settings);
        settings->Reset();
        // With black ambient a lit pixel holds the light's share alone, so the expected values
        // need no ambient term.
        settings->SetAmbientLight(ColorRGBAf(0, 0, 0, 0));
        SetGlobalManager(kRenderSettings, settings);
        settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    ~LitScene()
    {
        // Game objects go first, while the materials, shaders and managers their components use
        // still exist. The global pointers are cleared next, because DestroyObjects destroys what
        // they point to.
        DestroyGameObjects();
        SetGlobalManager(kScriptMapper, nullptr);
        // Set by the halo test alone and cleared here for it, so that test needs no cleanup of its
        // own.
        SetGlobalManager(kHaloManager, nullptr);
        SetGlobalManager(kRenderSettings, nullptr);
        DestroyObjects();
        CleanupFlareManager();
    }

    Shader* NewShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScript(text));
        objects.push_back(shader);
        mapper->AddShader(*shader);
        return shader;
    }
    Material* NewMaterial(Shader* shader, ColorRGBAf color = ColorRGBAf(1, 1, 1, 1))
    {
        Material* m = Material::CreateMaterial(*shader, 0);
        objects.push_back(m);
        // Some test shaders, such as the probe and the forward-only one, have no _Color, so the
        // colour is set just where the property exists.
        if (m->HasProperty(Chromaton::PropertyName("_Color")))
            m->SetColor(Chromaton::PropertyName("_Color"), color);
        return m;
    }
    Material* Diffuse(ColorRGBAf color) { return NewMaterial(NewShader(BundledShader("Diffuse")), color); }

    Camera* NewCamera()
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        gameObjects.push_back(go);
        Camera* c = go->QueryComponent<Camera>();
        c->ResetAspect();
        go->QueryComponent<Transform>()->SetPosition(Vector3f(32, 32, -10));
        c->SetOrthographic(true);
        // Half the height of the view: 2 × 32 units over 64 pixels makes one unit one pixel.
        c->SetOrthographicSize(32);
        // The depth-texture test computes its expected values from these two planes, so a change
        // here has to be made there too.
        c->SetNear(0.3f);
        c->SetFar(100.0f);
        c->SetClearFlags(kClearSolidColor);
        c->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return c;
    }


    Light* NewLight(int type, Vector3f position, Vector3f forward = Vector3f(0, 0, 1))
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Light", {"Transform", "Light"});
        gameObjects.push_back(go);
        Quaternionf q;
        // The up vector must not run along the view direction, or the rotation is undefined. For a
        // forward close to vertical, z therefore takes over from y.
        const Vector3f up = std::fabs(forward.y) > 0.9f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
        LookRotationToQuaternion(Normalize(forward), up, q);
        go->QueryComponent<Transform>()->SetPositionAndRotation(position, q);
        Light* light = go->QueryComponent<Light>();
        light->SetType(type);
        return light;
    }
};

} // namespace

TEST(LightDraw, ADirectionalLightLightsByTheCosineOfItsAngle)
{
    // The third argument of Level is 0 in the tests without shadows, 1 in those with hard shadows
    // and 2 where soft shadows are collected.
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewCamera();
    s.NewQuad(s.Diffuse(ColorRGBAf(0.8f, 0.6f, 0.4f, 1)), 0, 0, 64, 64);
    // At 60 degrees N·L is 0.5, so the factor below is 0.5 × 2 × 0.5 = 0.5, and red becomes 0.8 ×
    // 0.5 × 255 = 102.
    const float angle = 60.0f * 3.14159265f / 180.0f;
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(std::sin(angle), 0, std::cos(angle)));
    sun->SetIntensity(0.5f);
    DrawFrame();
    // albedo × light colour × 2 × N·L
    const float lit = 0.5f * 2.0f * 0.5f;
    EXPECT_PRED3(NearRgb, ReadPixel(32, 32), (RGBA{Byte(0.8f * lit), Byte(0.6f * lit), Byte(0.4f * lit), 255}), 2)
        << Show(ReadPixel(32, 32));
}

TEST(LightDraw, AShadowedReceiverKeepsOneMinusTheStrengthOfTheLight)
{
    ScopedQuality quality(Level(50, 0, 1));
    LitScene s;
    s.NewCamera();
    Material* white = s.Diffuse(ColorRGBAf(1, 1, 1, 1));
    s.NewQuad(white, 0, 0, 64, 64, 0);
    // Out of view, 20 in front of the receiver: with the light at 45 degrees its shadow covers
    // x from -20 to 12 on the receiver.
    s.NewQuad(white, -40, -10, 32, 84, -20);
    const float angle = 45.0f * 3.14159265f / 180.0f;
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(std::sin(angle), 0, std::cos(angle)));
    sun->SetIntensity(0.5f);
    sun->SetShadows(kShadowHard);
    // Strength 0.75 leaves a quarter of the light inside the shadow: the lit receiver is at 0.707,
    // or 180, and the shadowed part at 0.177, or 45.
    sun->GetShadowSettingsForEdit().m_Strength = 0.75f;
    sun->GetShadowSettingsForEdit().m_Resolution = 3;
    sun->GetShadowSettingsForEdit().m_Bias = 0.5f; // a texel covers a third of a unit of the slanted receiver
    DrawFrame();
    const float lit = 0.5f * 2.0f * std::cos(angle);
    // Both sets of columns keep clear of x = 12, where the shadow ends and the size of a
    // shadow-map texel decides which side a pixel falls on.
    for (int x : {16, 40, 60})
        EXPECT_PRED3(NearRgb, ReadPixel(x, 32), (RGBA{Byte(lit), Byte(lit), Byte(lit), 255}), 2) << x << ": " << Show(ReadPixel(x, 32));
    for (int x : {0, 4, 8})
        EXPECT_PRED3(NearRgb, ReadPixel(x, 32), (RGBA{Byte(lit * 0.25f), Byte(lit * 0.25f), Byte(lit * 0.25f), 255}), 2)
            << x << ": " << Show(ReadPixel(x, 32));
}

TEST(LightDraw, ASpotLightIsCutByItsCookieAndFadesWithDistance)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewCamera();
    s.NewQuad(s.Diffuse(ColorRGBAf(1, 1, 1, 1)), 0, 0, 64, 64);
    // A cookie whose inner four texels are lit, sampled point by point.
    Texture2D* cookie = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(cookie);
    ASSERT_TRUE(cookie->Allocate(4, 4, kTexFormatRGBA32, 0, 1, 0));
    ColorRGBA32 texels[16];
    // Red, green and blue are white in all 16 texels; the pattern is in alpha alone, so that is
    // the channel the spot light has to read.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels[y * 4 + x] = ColorRGBA32(255, 255, 255, (x == 1 || x == 2) && (y == 1 || y == 2) ? 255 : 0);
    cookie->SetPixels32(0, texels, 16);
    // With nearest filtering a texel is either fully lit or black. Blending would let light from
    // the inner texels run into the outer ones, and the exact black at pixel 41 would fail.
    cookie->SetFilterMode(kTexFilterNearest);
    cookie->SetWrapMode(kTexWrapClamp);
    cookie->Apply(false, false);
    // The extra half unit puts the axis through the centre of pixel 32, so pixel 41 is exactly 9
    // off the axis.
    Light* spot = s.NewLight(kLightSpot, Vector3f(32.5f, 32.5f, -10), Vector3f(0, 0, 1));
    // A 90 degree cone is 20 wide at distance 10, so each of the cookie's four columns covers 5
    // units: lit up to 5 off the axis and dark from 5 to 10, where the 9 falls.
    spot->SetSpotAngle(90.0f);
    spot->SetRange(20.0f);
    spot->SetIntensity(2.0f);
    spot->SetCookie(cookie);
    DrawFrame();
    // Centre: the cookie's lit texels, attenuation of 10² / 20², facing the light.
    const float centre = 2.0f * 2.0f * CalculateLightAttenuation(0.25f);
    EXPECT_PRED3(NearRgb, ReadPixel(32, 32), (RGBA{Byte(centre), Byte(centre), Byte(centre), 255}), 2) << Show(ReadPixel(32, 32));
    // 9 off the axis at 10 ahead: the cookie's outer texels.
    EXPECT_EQ(ReadPixel(41, 32), (RGBA{0, 0, 0, 255}));
}

TEST(LightDraw, APointLightFadesByItsAttenuationRamp)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewCamera();
    s.NewQuad(s.Diffuse(ColorRGBAf(1, 1, 1, 1)), 0, 0, 64, 64);
    Light* point = s.NewLight(kLightPoint, Vector3f(32.5f, 32.5f, -5));
    // The light is 5 in front of the receiver, so straight ahead the attenuation is taken at 25 /
    // 100 = 0.25.
    point->SetRange(10.0f);
    point->SetIntensity(2.0f);
    DrawFrame();
    struct Case
    {
        int x;
        float dx;
    };
    // Pixel centres lie at x + 0.5, so pixel 38 is 6 off the axis: the squared distance is 36 + 25
    // = 61, N·L is 5 / 7.81 = 0.64, and the attenuation is taken at 0.61.
    for (const Case& c : {Case{32, 0.0f}, Case{38, 6.0f}})
    {
        const float d2 = c.dx * c.dx + 25.0f;
        const float v = 2.0f * 2.0f * (5.0f / std::sqrt(d2)) * CalculateLightAttenuation(d2 / 100.0f);
        EXPECT_PRED3(NearRgb, ReadPixel(c.x, 32), (RGBA{Byte(v), Byte(v), Byte(v), 255}), 2) << c.x << ": " << Show(ReadPixel(c.x, 32));
    }
}

TEST(LightDraw, AHaloGlowsWithItsFalloffAroundTheLight)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    // Added before the halo manager wakes, so the shader is already in the mapper when the manager
    // may look for it.
    s.NewShader(BundledShader("Hidden/Internal-Halo"));
    HaloManager* halos = static_cast<HaloManager*>(Object::CreateByClassID(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The scene destroys the manager and its destructor clears the global pointer, so the test has
    // nothing to undo.
    s.objects.push_back(halos);
    SetGlobalManager(kHaloManager, halos);
    halos->AwakeAfterLoad(kDefaultAwakeFromLoad);
    s.NewCamera();
    // Beyond twice its size from the eye: drawn at full colour.
    Light* lamp = s.NewLight(kLightPoint, Vector3f(32.5f, 32.5f, 40));
    lamp->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1));
    lamp->SetRange(32.0f); // halo size: 0.5 (the default strength) × range = 16
    lamp->SetDrawHalo(true);
    DrawFrame();
    // The halo colour (× strength) times the soft circle: 1 at the centre, 0.75 half-way out.
    EXPECT_PRED3(NearRgb, ReadPixel(32, 32), (RGBA{128, 64, 32, 255}), 2) << Show(ReadPixel(32, 32));
    // Pixel 40 is 8 from the centre, half of the halo's size of 16, so red is 0.75 × 128 = 96.
    EXPECT_PRED3(NearRgb, ReadPixel(40, 32), (RGBA{96, 48, 24, 255}), 3) << Show(ReadPixel(40, 32));
    EXPECT_EQ(ReadPixel(60, 60), (RGBA{0, 0, 0, 255})) << "outside the halo";
}

TEST(LightDraw, AFlareDrawsItsElementOverTheLight)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewShader(BundledShader("Hidden/Internal-Flare"));
    Camera* camera = s.NewCamera();
    AddComponentByName(camera->GetGameObject(), "FlareLayer", nullptr);
    // White texels leave the element's colour as it is, so the pixels can be compared with it
    // directly.
    Texture2D* white = GetBuiltinWhiteTexture();
    Flare* flare = static_cast<Flare*>(Object::CreateByClassID(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(flare);
    flare->m_FlareTexture = white;
    flare->m_TextureLayout = 2; // one image
    FlareElement element;
    element.position = 0.0f;
    element.size = 20.0f; // half size 20 × depth 20 × 0.01 = 4 pixels
    // The lamp's colour and range play no part in the expected pixels this way; they are the
    // element's own 1, 0.5 and 0.25.
    element.useLightColor = false;
    element.zoom = false;
    element.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1);
    flare->m_Elements = {element};
    Light* lamp = s.NewLight(kLightPoint, Vector3f(16.5f, 40.5f, 10));
    lamp->SetFlare(flare);
    DrawFrame();
    EXPECT_PRED3(NearRgb, ReadPixel(16, 40), (RGBA{255, 128, 64, 255}), 2) << Show(ReadPixel(16, 40));
    // The pixel's centre is 3 from the light on both axes, inside the half size of 4. Pixel 22 in
    // the next check is 6 away and outside.
    EXPECT_PRED3(NearRgb, ReadPixel(19, 43), (RGBA{255, 128, 64, 255}), 2) << Show(ReadPixel(19, 43));
    EXPECT_EQ(ReadPixel(22, 40), (RGBA{0, 0, 0, 255})) << "beyond the quad";
}

TEST(LightDraw, SpotAndPointLightsShadowWithTheirDepthAndCubeMaps)
{
    ScopedQuality quality(Level(50, 0, 1));
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        // A new scene for each type, so the first light and its casters are gone before the second
        // frame is drawn.
        LitScene s;
        s.NewCamera();
        Material* white = s.Diffuse(ColorRGBAf(1, 1, 1, 1));
        s.NewQuad(white, 0, 0, 64, 64, 0);
        // Behind the camera, 8 in front of a light 20 from the receiver: a shadow 2.5 times its size.
        s.NewQuad(white, 30.5f, 30.5f, 4, 4, -12);
        Texture2D* cookie = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s.objects.push_back(cookie);
        ASSERT_TRUE(cookie->Allocate(4, 4, kTexFormatRGBA32, 0, 1, 0));
        ColorRGBA32 texels[16];
        for (ColorRGBA32& t : texels)
            t = ColorRGBA32(255, 255, 255, 255);
        cookie->SetPixels32(0, texels, 16);
        cookie->Apply(false, false);
        Light* light = s.NewLight(type, Vector3f(32.5f, 32.5f, -20), Vector3f(0, 0, 1));
        light->SetRange(30.0f);
        light->SetSpotAngle(120.0f);
        light->SetIntensity(4.0f);
        // An all-white cookie gives the spot even light across its cone, so the formula without a
        // cone term below serves both types.
        if (type == kLightSpot)
            light->SetCookie(cookie);
        light->SetShadows(kShadowHard);
        light->GetShadowSettingsForEdit().m_Strength = 1.0f;
        light->GetShadowSettingsForEdit().m_Resolution = 3;
        DrawFrame();
        const float d2 = 400.0f;
        const float lit = 4.0f * 2.0f * CalculateLightAttenuation(d2 / 900.0f);
        EXPECT_PRED3(NearRgb, ReadPixel(32, 32), (RGBA{0, 0, 0, 255}), 2) << type << ": " << Show(ReadPixel(32, 32));
        // The light is 20 from the receiver and 8 from the caster, so the 4-wide quad throws a
        // shadow 10 wide, from 27.5 to 37.5. Pixel 29 lies inside it and pixel 41 outside.
        EXPECT_PRED3(NearRgb, ReadPixel(29, 32), (RGBA{0, 0, 0, 255}), 2) << type << ": inside the shadow's edge " << Show(ReadPixel(29, 32));
        // Outside the shadow: the light at its angle and distance.
        const float dx = 41.5f - 32.5f;
        // Divides the centre's attenuation out of `lit`, puts in that of the longer distance, 400
        // + 81 = 481, and multiplies by the cosine 20 / √481 = 0.91.
        const float v = lit / CalculateLightAttenuation(d2 / 900.0f) * CalculateLightAttenuation((d2 + dx * dx) / 900.0f) * 20.0f /
                        std::sqrt(d2 + dx * dx);
        EXPECT_PRED3(NearRgb, ReadPixel(41, 32), (RGBA{Byte(v), Byte(v), Byte(v), 255}), 3) << type << ": " << Show(ReadPixel(41, 32));
    }
}

namespace
{
// A white receiver lit by a shadowed spot light 20 in front of it, and a 4 × 4 caster behind the
// camera, 8 in front of the light (its shadow covers the centre). `configure` sets the caster and
// the camera up; the answer is whether the centre of the frame lies in shadow.
bool SpotShadowFallsOnTheCentre(LitScene& s, Material* casterMaterial, const std::function<void(MeshRenderer&, Camera&)>& configure)
{
    Camera* camera = s.NewCamera();
    s.NewQuad(s.Diffuse(ColorRGBAf(1, 1, 1, 1)), 0, 0, 64, 64, 0);
    // The caster stands at z = -12, behind the eye at -10, so it does not show in the picture
    // itself and can be noticed by its shadow alone.
    MeshRenderer* caster = s.NewQuad(casterMaterial ? casterMaterial : s.Diffuse(ColorRGBAf(1, 1, 1, 1)), 30.5f, 30.5f, 4, 4, -12);
    // Runs once the camera and the caster exist and before the light and the frame, so what it
    // sets holds for the one frame drawn.
    configure(*caster, *camera);
    Light* light = s.NewLight(kLightSpot, Vector3f(32.5f, 32.5f, -20), Vector3f(0, 0, 1));
    light->SetRange(30.0f);
    light->SetSpotAngle(120.0f);
    light->SetIntensity(4.0f);
    light->SetShadows(kShadowHard);
    light->GetShadowSettingsForEdit().m_Strength = 1.0f;
    light->GetShadowSettingsForEdit().m_Resolution = 3;
    DrawFrame();
    // At full strength a shadowed centre is black, while a lit one is well above 10. The receiver
    // is white, so red speaks for all channels.
    return ReadPixel(32, 32)[0] < 10;
}
} // namespace

TEST(LightDraw, ACastersPropertyBlockReachesItsShadowCasterPass)
{
    // The caster pass draws nothing where "_Hole" is above 0.5; each row is the material's
    // value and the caster's own block (none when negative). The caster is the only one, so
    // it is also the first the caster loop draws.
    ScopedQuality quality(Level(50, 0, 1));
    struct Case
    {
        float material;
        float block;
        bool shadowed;
    };
    // The shader has a ShadowCaster pass and no other. A discarded fragment stays out of the
    // shadow map, so a caster with _Hole set lets the light through to the receiver.
    const std::string casterShader =
        "Shader \"Tests/HoledCaster\" { Properties { _Hole (\"H\", Float) = 0 } SubShader {\n"
        "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Program \"vp\" {\n"
        "SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp float _Hole;\n"
        "void main() { if (_Hole > 0.5) discard; gl_FragColor = vec4(0.0); }\n#endif\n\" }\n} }\n} }";
    // Rows two and three set the block against the material: 0 with a block of 1 gives no shadow,
    // and 1 with a block of 0 gives one. A caster pass that ignored the block would get both of
    // them wrong.
    for (const Case& c : {Case{0, -1, true}, Case{0, 1, false}, Case{1, 0, true}, Case{1, -1, false}})
    {
        LitScene s;
        Material* holed = s.NewMaterial(s.NewShader(casterShader));
        holed->SetFloat(Chromaton::PropertyName("_Hole"), c.material);
        const bool shadowed = SpotShadowFallsOnTheCentre(s, holed, [&](MeshRenderer& caster, Camera&) {
            if (c.block < 0)
                return;
            auto* block = new MaterialPropertyBlock;
            block->SetFloat(Chromaton::PropertyName("_Hole").index, c.block);
            caster.SetCustomProperties(block);
        });
        EXPECT_EQ(shadowed, c.shadowed) << "material " << c.material << ", block " << c.block;
    }
}

TEST(LightDraw, ACasterIsChosenByItsShadowFlagAndItsLayersCullDistance)
{
    // The caster lies 2 behind the eye along the view and 2.1 from it: a planar layer distance
    // measures the first (never beyond 1), a spherical one the second.
    ScopedQuality quality(Level(50, 0, 1));
    struct Case
    {
        const char* name;
        bool casts;
        float distance; // of the caster's layer 8; 0 = no limit
        bool spherical;
        bool shadowed;
    };
    // From the eye at (32, 32, -10) to the caster's centre at (32.5, 32.5, -12) it is √(0.25 +
    // 0.25 + 4) = 2.12, beyond a spherical limit of 1 and within one of 5. Along the view the
    // depth is -2, which is below the planar limit of 1.
    const Case cases[] = {
        {"casts", true, 0, false, true},
        {"cast shadows off", false, 0, false, false},
        {"no limit, spherical", true, 0, true, true},
        {"planar 1", true, 1, false, true},
        {"spherical 1", true, 1, true, false},
        {"spherical 5", true, 5, true, true},
    };
    for (const Case& c : cases)
    {
        LitScene s;
        const bool shadowed = SpotShadowFallsOnTheCentre(s, nullptr, [&](MeshRenderer& caster, Camera& camera) {
            caster.SetCastShadows(c.casts);
            // The caster is alone on layer 8, so the limit cannot take the receiver out of the
            // picture.
            caster.GetGameObject().SetLayer(8);
            float distances[32] = {};
            distances[8] = c.distance;
            camera.SetLayerCullDistances(distances);
            camera.SetLayerCullSpherical(c.spherical);
        });
        EXPECT_EQ(shadowed, c.shadowed) << c.name;
    }
}

namespace lighttest
{
// A renderer that draws nothing and writes down how the loops called it: per call the
// scissor rectangle (empty when off) and "_LightColor0"; per batch its size.
class ProbeRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(ProbeRenderer, Renderer, 234, false)
public:
    // Ties the class to its batch callback: the constructor hands this value to Renderer, and the
    // tests pass the same one to SetBatchRenderer.
    static constexpr uint8_t kType = 7;
    ProbeRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kType, label, mode) {}
    // The square from (0, 0) to (1, 1) with a little depth, so an object at x with a scale of 4
    // covers x to x + 4. Culling and the choice of lights have nothing else to go by, as there is
    // no mesh.
    void ComputeLocalBounds() override { m_TransformInfo.localAABB = AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.01f)); }
    void Render(int, const ShaderChannelBindings&) override { Journal().push_back(Describe()); }

    // Reads the state from the device at the moment of the draw, so the line shows what the loop
    // had really set and not what the scene asked for.
    static std::string Describe()
    {
        GfxDevice& device = GetGfxDevice();
        std::string line = "draw";
        if (device.IsScissorEnabled())
        {
            int r[4];
            device.GetScissorRect(r);
            line += " scissor " + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
        }
        const float* color = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0);
        // The red of the light colour in hundredths, rounded. A base pass without a main light
        // therefore writes "light 0".
        return line + " light " + std::to_string(int(std::lround(color[0] * 100)));
    }
    // One list for the whole process, filled by Render and Batch in calling order. A test clears
    // it right before the frame it wants to read.
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
    static void Batch(const BatchInstanceData*, int count, const ShaderChannelBindings&)
    {
        Journal().push_back("batch " + std::to_string(count));
    }
};

void RegisterLightDrawTestClasses()
{
    // Has to run before an object with a "ProbeRenderer" component is asked for by name.
    RegisterClassCallbacks(ProbeRenderer::kClassID, [] { RegisterObjectClass<ProbeRenderer>(); }, nullptr, nullptr, nullptr);
}
} // namespace lighttest

using lighttest::ProbeRenderer;

namespace
{
// Base: red without shadows, green with the main light's; additive: a quarter of blue per light.
std::string ProbeShader()
{
    // Builds one variant. The keywords select it, and its constant colour shows in the picture
    // which variant the loop selected.
    auto program = [](const char* keywords, const char* color) {
        return std::string("SubProgram \"gles \" { Keywords { ") + keywords +
               " } \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
               "#ifdef FRAGMENT\nvoid main() { gl_FragColor = " + color + "; }\n#endif\n\" }\n";
    };
    // The additive pass ignores the light's colour and distance and adds 0.25 of blue, 64 of 255,
    // wherever it may draw. The blue of a pixel thus counts the lights whose passes reached it.
    return "Shader \"Tests/Probe\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off Program \"vp\" {\n" +
           program("\"SHADOWS_OFF\"", "vec4(1.0, 0.0, 0.0, 1.0)") + program("\"SHADOWS_SCREEN\"", "vec4(0.0, 1.0, 0.0, 1.0)") +
           "} }\n"
           "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Cull Off ZWrite Off Blend One One Program \"vp\" {\n" +
           program("\"POINT\"", "vec4(0.0, 0.0, 0.25, 0.0)") + program("\"POINT\" \"SHADOWS_CUBE\"", "vec4(0.0, 0.0, 0.25, 0.0)") +
           "} }\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Program \"vp\" {\n" + program("\"SHADOWS_DEPTH\"", "vec4(0.0)") +
           program("\"SHADOWS_CUBE\"", "vec4(0.0)") + "} }\n} }";
}
} // namespace

TEST(LightDraw, ShadowKeywordsHoldForTheShadowedBasePassOnly)
{
    ScopedQuality quality(Level(50, 0, 1));
    LitScene s;
    s.NewCamera();
    Material* probe = s.NewMaterial(s.NewShader(ProbeShader()));
    // In drawing order (nearest first): unshadowed, shadowed, unshadowed.
    MeshRenderer* before = s.NewQuad(probe, 0, 0, 20, 64, 0);
    s.NewQuad(probe, 22, 0, 20, 64, 1);
    MeshRenderer* after = s.NewQuad(probe, 44, 0, 20, 64, 2);
    // The shadowed quad is drawn between two that receive no shadows, so a shadow keyword left on
    // after it would turn the third quad green.
    before->SetReceiveShadows(false);
    after->SetReceiveShadows(false);
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, 0, 1));
    sun->SetShadows(kShadowHard);
    DrawFrame();
    EXPECT_EQ(ReadPixel(10, 32), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(32, 32), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(54, 32), (RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(GetGlobalKeywordSet().IsEnabled(kKeywordShadowsOff)) << "no shadow keyword outlives the loop";
}

TEST(LightDraw, EachPixelLightDrawsAnAdditivePassInsideItsScissorRectangle)
{
    ScopedQuality quality(Level(50, 0, 0, 1, 4));
    LitScene s;
    s.NewCamera();
    Material* probe = s.NewMaterial(s.NewShader(ProbeShader()));
    s.NewQuad(probe, 0, 0, 64, 64, 0);
    // Two small point lights: one lights the left of the quad, one the middle.
    Light* left = s.NewLight(kLightPoint, Vector3f(12.5f, 32.5f, 0));
    left->SetRange(6.0f);
    Light* middle = s.NewLight(kLightPoint, Vector3f(20.5f, 32.5f, 0));
    middle->SetRange(6.0f);
    DrawFrame();
    EXPECT_PRED3(NearRgb, ReadPixel(8, 32), (RGBA{255, 0, 64, 255}), 1) << "one light: " << Show(ReadPixel(8, 32));
    EXPECT_PRED3(NearRgb, ReadPixel(16, 32), (RGBA{255, 0, 128, 255}), 1) << "both lights: " << Show(ReadPixel(16, 32));
    EXPECT_EQ(ReadPixel(50, 32), (RGBA{255, 0, 0, 255})) << "outside both rectangles";
    // This pixel is in the columns of both lights but above their rows, which end at y = 38.5, so
    // it checks that the rectangle cuts in height too.
    EXPECT_EQ(ReadPixel(16, 50), (RGBA{255, 0, 0, 255})) << "outside both rectangles";
    EXPECT_FALSE(GetGfxDevice().IsScissorEnabled()) << "the scissor is off again, as before the loop";
}

TEST(LightDraw, AdditiveLightsDrawAtOnceAndEqualBasePassesBatch)
{
    ScopedQuality quality(Level(50, 0, 0, 1, 4));
    // The callback is registered outside the scene and would outlive it, so the test takes it away
    // again at its end.
    SetBatchRenderer(ProbeRenderer::kType, ProbeRenderer::Batch);
    LitScene s;
    s.NewCamera();
    Material* probe = s.NewMaterial(s.NewShader(ProbeShader()));
    // The z value sets the drawing order, nearest first: the three unlit objects at 0, 1 and 2
    // come before the lit one at 3, so they are neighbours in the queue and can share a batch.
    auto add = [&](float x, float z) {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Probe", {"Transform", "ProbeRenderer"});
        s.gameObjects.push_back(go);
        go->QueryComponent<Transform>()->SetPosition(Vector3f(x, 30, z));
        go->QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 1));
        ProbeRenderer* r = go->QueryComponent<ProbeRenderer>();
        r->SetMaterialCount(1);
        r->SetMaterial(PPtr<Material>(probe), 0);
    };
    // Three equal objects far from the light; a fourth lit by two point lights.
    add(50, 0);
    add(56, 1);
    add(44, 2);
    add(10, 3);
    Light* a = s.NewLight(kLightPoint, Vector3f(12, 32, 0));
    a->SetRange(8.0f);
    // Half the intensity of the other light, so the two additive lines can differ by colour as
    // well as by rectangle.
    a->SetIntensity(0.5f);
    Light* b = s.NewLight(kLightPoint, Vector3f(8, 32, 0));
    b->SetRange(8.0f);
    ProbeRenderer::Journal().clear();
    DrawFrame();
    const std::vector<std::string>& j = ProbeRenderer::Journal();
    // One batch for the three unlit objects, the base pass of the lit one and its two additive
    // passes make four. An assertion, because the lines below index up to 3.
    ASSERT_EQ(j.size(), 4u) << testing::PrintToString(j);
    EXPECT_EQ(j[0], "batch 3") << "the unlit objects share one state";
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix. A scissor entry would come before "light" and fail it.
    EXPECT_EQ(j[1].rfind("draw light 0", 0), 0u) << "the lit object's base pass: " << j[1];
    EXPECT_NE(j[2].find(" scissor "), std::string::npos) << j[2];
    EXPECT_NE(j[3].find(" scissor "), std::string::npos) << j[3];
    // The two lines are compared with each other and not with fixed texts, so it does not matter
    // which light is drawn first.
    EXPECT_NE(j[2], j[3]) << "one additive draw per light, each with its own rectangle and colour";
    SetBatchRenderer(ProbeRenderer::kType, nullptr);
}

namespace
{
// Base: the collected screen-space shadows at the pixel (red without shadows); the collector
// writes 0 left of the middle and 1 right of it, all at one depth.
std::string CollectingShader()
{
    // Like the probe shader's variants, but the fragment part also declares the collected shadow
    // texture, which the screen-shadow variant samples at its own pixel.
    auto program = [](const char* keywords, const char* color) {
        return std::string("SubProgram \"gles \" { Keywords { ") + keywords +
               " } \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
               "#ifdef FRAGMENT\nuniform sampler2D _ShadowMapTexture;\nvoid main() { gl_FragColor = " + color + "; }\n#endif\n\" }\n";
    };
    // The collector writes a hard step at x = 32 that depends on no light and no caster, so a
    // value between 0 and 1 next to the step can come from the blur alone.
    return "Shader \"Tests/Collecting\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off Program \"vp\" {\n" +
           program("\"SHADOWS_OFF\"", "vec4(1.0, 0.0, 0.0, 1.0)") +
           program("\"SHADOWS_SCREEN\"", "vec4(texture2D(_ShadowMapTexture, gl_FragCoord.xy / 64.0).rrr, 1.0)") +
           "} }\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Program \"vp\" {\n" + program("", "vec4(0.0)") + "} }\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCollector\" } Cull Off Program \"vp\" {\n" +
           program("", "vec4(gl_FragCoord.x < 32.0 ? 0.0 : 1.0, 0.0, 0.0, 0.5)") + "} }\n} }";
}
} // namespace

// Where the device collects directional shadows in screen space (not this GLES 2.0 device:
// the caps are overridden), soft shadows are blurred; without a blur shader, or with hard
// shadows, the collected texture is used as it is.
TEST(LightDraw, CollectedScreenSpaceShadowsAreBlurredWhenSoft)
{
    lighttest::ScopedCaps caps;
    gGraphicsCaps.supportsScreenSpaceShadows = true;
    gGraphicsCaps.noSoftShadows = false;
    ScopedQuality quality(Level(50, 0, 2));
    struct Case
    {
        const char* what;
        int shadows;
        bool blurShader;
        bool blurred;
    };
    for (const Case& c : {Case{"soft", kShadowSoft, true, true}, Case{"soft without a blur shader", kShadowSoft, false, false},
                          Case{"hard", kShadowHard, true, false}})
    {
        LitScene s;
        // The scene's mapper holds what NewShader gave it, so leaving this call out is what makes
        // the blur shader absent in the second case.
        if (c.blurShader)
            s.NewShader(BundledShader("Hidden/Shadow-ScreenBlur"));
        s.NewCamera();
        s.NewQuad(s.NewMaterial(s.NewShader(CollectingShader())), 0, 0, 64, 64, 0);
        Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, 0, 1));
        sun->SetShadows(c.shadows);
        DrawFrame();
        // Pixels 10 and 54 are more than 20 away from the step, far enough to stay pure black and
        // white with the blur as well.
        EXPECT_EQ(ReadPixel(10, 32), (RGBA{0, 0, 0, 255})) << c.what;
        EXPECT_EQ(ReadPixel(54, 32), (RGBA{255, 255, 255, 255})) << c.what;
        // The two pixels on either side of the step. Unblurred they are 0 and 255; a blur mixes
        // each with its neighbour, so the left one rises and the right one falls.
        const RGBA left = ReadPixel(31, 32), right = ReadPixel(32, 32);
        if (c.blurred)
        {
            EXPECT_GT(left[0], 0) << c.what << ": the edge spreads";
            EXPECT_LT(right[0], 255) << c.what;
        }
        else
        {
            EXPECT_EQ(left[0], 0) << c.what;
            EXPECT_EQ(right[0], 255) << c.what;
        }
    }
}

namespace
{
// Vertex-lit: the VERTEX pass lit by the fixed-function lights, the VERTEXLM pass the lightmap.
const char kVertexLit[] = "Shader \"Tests/VertexLit\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader {\n"
                          "Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off Lighting On Material { Diffuse [_Color] } }\n"
                          "Pass { Tags { \"LightMode\" = \"VertexLM\" } Cull Off SetTexture [quarn_Lightmap] { combine texture } } } }";
// Without a Vertex pass, an object that has no lightmap finds nothing to draw here; the last quad
// of the test below relies on that.
const char kLightmapOnly[] = "Shader \"Tests/LightmapOnly\" { SubShader {\n"
                             "Pass { Tags { \"LightMode\" = \"VertexLM\" } Cull Off SetTexture [quarn_Lightmap] { combine texture } } } }";

// A single texel gives the same colour at all texture coordinates, so the quads using it need no
// lightmap tiling.
Texture2D* NewTexel(LitScene& s, ColorRGBA32 color)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(texture);
    texture->Allocate(1, 1, kTexFormatRGBA32, 0, 1, 0);
    texture->SetPixels32(0, &color, 1);
    texture->Apply(false, false);
    return texture;
}

// Two lightmaps: a texel, and an entry without a texture.
struct ScopedLightmaps
{
    LightmapSettings* settings;
    ScopedLightmaps(LitScene& s, Texture2D* lightmap)
    {
        settings = static_cast<LightmapSettings*>(Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s.objects.push_back(settings);
        LightmapData data;
        data.m_Lightmap = lightmap;
        // Index 0 has a texture, index 1 has none, and anything from 2 on is past the end, as the
        // 5 in the test is.
        settings->SetLightmaps({data, LightmapData()});
        SetGlobalManager(kLightmapSettings, settings);
    }
    // Clears the global pointer; the settings object itself belongs to the scene. Declared after
    // its scene, this struct is destroyed before it, so the pointer does not outlive the object.
    ~ScopedLightmaps() { SetGlobalManager(kLightmapSettings, nullptr); }
    // A copy would clear the global pointer when it goes, while the first one is still in use.
    ScopedLightmaps(const ScopedLightmaps&) = delete;
    ScopedLightmaps& operator=(const ScopedLightmaps&) = delete;
};
} // namespace

TEST(VertexLitDraw, EachObjectDrawsTheVertexPassOfItsLightmappingState)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewCamera()->SetRenderingPath(kRenderPathVertex);
    ScopedLightmaps lightmaps(s, NewTexel(s, ColorRGBA32(64, 128, 192, 255)));
    Material* lit = s.NewMaterial(s.NewShader(kVertexLit), ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    Material* lightmapOnly = s.NewMaterial(s.NewShader(kLightmapOnly));
    s.NewQuad(lit, 0, 0, 12, 64);                            // not lightmapped
    s.NewQuad(lit, 12, 0, 12, 64)->SetLightmapIndex(5);      // past the last lightmap
    s.NewQuad(lit, 24, 0, 12, 64)->SetLightmapIndex(1);      // an entry without a texture
    s.NewQuad(lit, 36, 0, 12, 64)->SetLightmapIndex(0);      // lightmapped
    s.NewQuad(lightmapOnly, 48, 0, 16, 64);                  // nothing suits it
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    // The quads face the light, so the vertex pass gives 0.8 × 0.5 × 255 = 102 in red, without the
    // factor 2 that the forward pass applies.
    sun->SetIntensity(0.5f);
    DrawFrame();
    // albedo × light colour × N·L, no ambient
    const RGBA litPixel{Byte(0.8f * 0.5f), Byte(0.6f * 0.5f), Byte(0.4f * 0.5f), 255};
    EXPECT_PRED3(NearRgb, ReadPixel(6, 32), litPixel, 2) << Show(ReadPixel(6, 32));
    EXPECT_PRED3(NearRgb, ReadPixel(18, 32), litPixel, 2) << Show(ReadPixel(18, 32));
    EXPECT_PRED3(NearRgb, ReadPixel(30, 32), litPixel, 2) << Show(ReadPixel(30, 32));
    // No tolerance: the pass puts the texel out unchanged, so the pixel must equal it and the sun
    // must add nothing.
    EXPECT_PRED3(NearRgb, ReadPixel(42, 32), (RGBA{64, 128, 192, 255}), 0) << Show(ReadPixel(42, 32));
    // The object is left undrawn, so the black background shows.
    EXPECT_PRED3(NearRgb, ReadPixel(56, 32), (RGBA{0, 0, 0, 255}), 0) << Show(ReadPixel(56, 32));
}

TEST(VertexLitDraw, OpaqueObjectsDrawNearestFirstAndTransparentOnesFarthestFirst)
{
    LitScene s;
    s.NewCamera()->SetRenderingPath(kRenderPathVertex);
    struct Case
    {
        const char* queue;
        RGBA expected; // the later draw covers half of the earlier one
    };
    // Each draw covers by half. With "Geometry" red comes first, then blue cuts it to 0.25, or 64,
    // and adds its own 0.5, or 128. With "Transparent" blue comes first and the two numbers change
    // places.
    for (const Case& c : {Case{"Geometry", RGBA{64, 0, 128, 255}}, Case{"Transparent", RGBA{128, 0, 64, 255}}})
    {
        const std::string text = std::string("Shader \"Tests/Half\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { Tags { \"Queue\" = \"") +
                                 c.queue + "\" } Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off ZWrite Off ZTest Always "
                                 "Blend SrcAlpha OneMinusSrcAlpha Color [_Color] } } }";
        // One material, so the distance decides; each quad's colour comes in its property block.
        Material* m = s.NewMaterial(s.NewShader(text));
        auto tinted = [&](float z, const float color[4]) {
            // The block, not the material, holds the colour, so both quads keep the same material
            // and sorting by material cannot decide the order.
            auto* block = new MaterialPropertyBlock;
            block->AddVector(Chromaton::PropertyName("_Color").index, color, 4);
            s.NewQuad(m, 0, 0, 64, 64, z)->SetCustomProperties(block);
        };
        const float red[4] = {1, 0, 0, 0.5f}, blue[4] = {0, 0, 1, 0.5f};
        tinted(1, red);  // near
        tinted(5, blue); // far
        DrawFrame();
        EXPECT_PRED3(NearRgb, ReadPixel(32, 32), c.expected, 2) << c.queue << ": " << Show(ReadPixel(32, 32));
        // Both cases share the scene, so the quads of the first must go before the second draws.
        // The camera is a game object as well and goes with them, hence the new one.
        s.DestroyGameObjects();
        s.NewCamera()->SetRenderingPath(kRenderPathVertex);
    }
}

TEST(VertexLitDraw, EqualSinglePassObjectsBatchAndEveryPassOfAMultiPassObjectIsSetUpAnew)
{
    SetBatchRenderer(ProbeRenderer::kType, ProbeRenderer::Batch);
    struct Case
    {
        const char* passes;
        std::vector<std::string> journal;
    };
    const std::string vertex = "Pass { Tags { \"LightMode\" = \"Vertex\" } Color (1,1,1,1) }";
    const std::string always = "Pass { Color (1,1,1,1) }";
    // Two passes on three objects make 3 × 2 = 6 single draws, against one entry for all three
    // objects when they batch.
    for (const Case& c : {Case{"one pass", {"batch 3"}}, Case{"two passes", {"draw light 0", "draw light 0", "draw light 0", "draw light 0",
                                                                         "draw light 0", "draw light 0"}}})
    {
        LitScene s;
        s.NewCamera()->SetRenderingPath(kRenderPathVertex);
        // The length of the expected journal doubles as the switch for the second pass: more than
        // one entry adds `always`.
        const std::string text = "Shader \"Tests/Passes\" { SubShader { " + vertex + (c.journal.size() > 1 ? always : "") + " } }";
        Material* m = s.NewMaterial(s.NewShader(text));
        for (int i = 0; i < 3; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Probe", {"Transform", "ProbeRenderer"});
            s.gameObjects.push_back(go);
            // The objects differ in position alone; equal material and state are what lets them
            // join one batch.
            go->QueryComponent<Transform>()->SetPosition(Vector3f(10.0f + 20.0f * float(i), 30, float(i)));
            ProbeRenderer* r = go->QueryComponent<ProbeRenderer>();
            r->SetMaterialCount(1);
            r->SetMaterial(PPtr<Material>(m), 0);
        }
        ProbeRenderer::Journal().clear();
        DrawFrame();
        EXPECT_EQ(ProbeRenderer::Journal(), c.journal) << c.passes;
    }
    SetBatchRenderer(ProbeRenderer::kType, nullptr);
}

namespace
{
// Wraps a fragment colour into a program without keywords, so it is the one variant for all states
// of the pass. `uniforms` has to declare whatever the colour expression reads.
std::string GlesProgram(const std::string& uniforms, const std::string& color)
{
    return "SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\n" + uniforms + "void main() { gl_FragColor = " + color + "; }\n#endif\n\" }\n";
}

// The light buffer holds 2^-light (cleared to white, multiplied by each light); a light adds
// its colour × N·L read from the normals buffer (every object faces -z here).
std::string TestLightingShader()
{
    // Carries the same name as the bundled lighting shader, so a scene registers one or the other.
    // Multiplying the stored powers adds up the lights: two lights of 1 leave 2^-1 × 2^-1 = 2^-2.
    return "Shader \"Hidden/Internal-PrePassLighting\" { SubShader {\n"
           "Pass { ZWrite Off Blend DstColor Zero Program \"vp\" {\n" +
           GlesProgram("uniform sampler2D _CameraNormalsTexture;\nuniform highp vec4 _LightColor;\nuniform highp vec4 _LightDir;\n",
                       "vec4(exp2(-_LightColor.rgb * max(0.0, dot(texture2D(_CameraNormalsTexture, gl_FragCoord.xy / 64.0).xyz * 2.0 - 1.0, "
                       "-_LightDir.xyz))), 1.0)") +
           "} } } }";
}

// Pre-pass: the normal (0, 0, -1) encoded; final: albedo × the decoded light. Forward: red.
std::string TestPrePassShader(float albedo)
{
    const std::string a = std::to_string(albedo);
    // The final pass undoes the storage with -log2: a buffer value of 1, where no light was added,
    // gives 0, and 0.5 gives 1. The red forward subshader gives away an object that did not go
    // through the pre-pass.
    return "Shader \"Tests/PrePassLit\" { SubShader {\n"
           "Pass { Tags { \"LightMode\" = \"PrePassBase\" } Cull Off Program \"vp\" {\n" +
           GlesProgram("", "vec4(0.5, 0.5, 0.0, 1.0)") + "} }\n"
           "Pass { Tags { \"LightMode\" = \"PrePassFinal\" } Cull Off ZWrite Off ZTest LEqual Program \"vp\" {\n" +
           GlesProgram("uniform sampler2D _LightBuffer;\n",
                       "vec4(vec3(" + a + ") * -log2(texture2D(_LightBuffer, gl_FragCoord.xy / 64.0).rgb), 1.0)") +
           "} } }\n"
           "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off Color (1,0,0,1) } } }";
}

// Blue, unlike the red forward subshader of the pre-pass shader, so the pictures of the two can be
// told apart.
const char kForwardOnly[] = "Shader \"Tests/ForwardOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
                            "Color (0,0,1,1) } } }";

// A perspective pre-pass camera drawing into a 64 × 64 texture with depth and stencil.
RenderTexture* NewPrePassCamera(LitScene& s)
{
    Camera* camera = s.NewCamera();
    camera->SetOrthographic(false);
    // At distance 10 a 60 degree view is 2 × 10 × tan 30° = 11.5 units high around (32, 32), so
    // world units are no longer pixels: a target pixel covers about 0.18 units.
    camera->SetFov(60.0f);
    camera->SetRenderingPath(kRenderPathPrePass);
    RenderTexture* target = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(target);
    target->SetWidth(64);
    target->SetHeight(64);
    target->SetDepthFormat(2);
    camera->SetTargetTexture(target);
    return target;
}

RGBA ReadTarget(RenderTexture* target, int x, int y)
{
    // ReadPixel reads from the active target, so the texture is made active for the read and the
    // window is put back afterwards.
    RenderTexture::SetActive(target);
    const RGBA p = ReadPixel(x, y);
    RenderTexture::SetActive(nullptr);
    return p;
}
} // namespace

TEST(PrePassDraw, ALightReachesThePixelsItsLayersAllowAndForwardObjectsDrawTheirOwnWay)
{
    ASSERT_TRUE(gGraphicsCaps.supportsPrePassLighting);
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewShader(TestLightingShader());
    RenderTexture* target = NewPrePassCamera(s);
    Material* lit = s.NewMaterial(s.NewShader(TestPrePassShader(0.8f)));
    // The quads meet at the centre of the view. In the target, pixel 16 looks at about x = 29.2
    // and pixel 48 at about x = 35.0, which picks the left and the right quads.
    s.NewQuad(lit, 20, 20, 12, 24, 0);                                        // left: lit
    MeshRenderer* excluded = s.NewQuad(lit, 32, 32, 12, 12, 0);               // top right: on a layer the light leaves out
    excluded->GetGameObject().SetLayer(9);
    s.NewQuad(s.NewMaterial(s.NewShader(kForwardOnly)), 32, 20, 12, 12, 0);   // bottom right: no pre-pass subshader
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    sun->SetIntensity(0.5f);
    sun->SetCullingMask(~(1u << 9));
    DrawFrame();
    // light = colour × intensity × 2 × N·L = 1, stored as 2^-1 in eight bits
    const float light = -std::log2(128.0f / 255.0f);
    EXPECT_PRED3(NearRgb, ReadTarget(target, 16, 32), (RGBA{Byte(0.8f * light), Byte(0.8f * light), Byte(0.8f * light), 255}), 2)
        << Show(ReadTarget(target, 16, 32));
    // The light leaves these pixels of the buffer at 1, and -log2(1) = 0 makes the object black,
    // though it is drawn.
    EXPECT_PRED3(NearRgb, ReadTarget(target, 48, 48), (RGBA{0, 0, 0, 255}), 0) << "unlit: " << Show(ReadTarget(target, 48, 48));
    EXPECT_PRED3(NearRgb, ReadTarget(target, 48, 16), (RGBA{0, 0, 255, 255}), 0) << "forward: " << Show(ReadTarget(target, 48, 16));
}

namespace
{
// Shows a camera texture's first channels over the whole window, after everything else.
std::string ShowTextureShader(const char* texture, const char* swizzle)
{
    // The lookup uses the pixel's position over 64, so the texture appears one to one in the
    // window, whatever texture coordinates the quad has.
    return std::string("Shader \"Tests/Show\" { SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { ZTest Always ZWrite Off Cull Off "
                       "Program \"vp\" {\n") +
           GlesProgram(std::string("uniform highp sampler2D ") + texture + ";\n",
                       std::string("vec4(texture2D(") + texture + ", gl_FragCoord.xy / 64.0)." + swizzle + ")") +
           "} } } }";
}
} // namespace

TEST(DepthTextureDraw, TheDepthTextureGrowsWithDistanceAndIsOneWhereNothingIsDrawn)
{
    LitScene s;
    s.NewShader(BundledShader("Hidden/Camera-DepthTexture"));
    Camera* camera = s.NewCamera();
    // Mode 1 goes with the _CameraDepthTexture read below; the next test uses 2 for the depth and
    // normals in one texture.
    camera->SetDepthTextureMode(1);
    Material* opaque = s.NewMaterial(s.NewShader(BundledShader("Diffuse")));
    s.NewQuad(opaque, 0, 0, 20, 64, 0);   // near
    s.NewQuad(opaque, 20, 0, 20, 64, 40); // far
    // This quad lies in front of the other two, yet the depths expected are theirs, so it must not
    // get into the depth texture itself.
    s.NewQuad(s.NewMaterial(s.NewShader(ShowTextureShader("_CameraDepthTexture", "rrra"))), 0, 0, 64, 64, -5);
    DrawFrame();
    // Orthographic: depth = (distance - near) / (far - near), from the camera at z = -10.
    const int nearDepth = Byte((10.0f - 0.3f) / 99.7f), farDepth = Byte((50.0f - 0.3f) / 99.7f);
    EXPECT_PRED3(NearRgb, ReadPixel(10, 32), (RGBA{nearDepth, nearDepth, nearDepth, 255}), 2) << Show(ReadPixel(10, 32));
    EXPECT_PRED3(NearRgb, ReadPixel(30, 32), (RGBA{farDepth, farDepth, farDepth, 255}), 2) << Show(ReadPixel(30, 32));
    EXPECT_PRED3(NearRgb, ReadPixel(50, 32), (RGBA{255, 255, 255, 255}), 0) << Show(ReadPixel(50, 32));
    ASSERT_NE(camera->GetDepthTexture(), nullptr);
}

TEST(DepthTextureDraw, TheDepthNormalsTextureKeepsItsClearColourWhereNothingIsDrawn)
{
    LitScene s;
    s.NewShader(BundledShader("Hidden/Camera-DepthNormalTexture"));
    Camera* camera = s.NewCamera();
    camera->SetDepthTextureMode(2);
    // Covers the left half alone, so pixel 48 shows the cleared texture and pixel 16 the quad.
    s.NewQuad(s.NewMaterial(s.NewShader(BundledShader("Diffuse"))), 0, 0, 32, 64, 0);
    s.NewQuad(s.NewMaterial(s.NewShader(ShowTextureShader("_CameraDepthNormalsTexture", "rgba"))), 0, 0, 64, 64, -5);
    DrawFrame();
    EXPECT_PRED3(NearRgb, ReadPixel(48, 32), (RGBA{128, 128, 255, 255}), 1) << Show(ReadPixel(48, 32));
    const RGBA facing = ReadPixel(16, 32);
    // A normal facing the camera encodes to the same 128, 128 as the clear colour, so these
    // channels cannot prove that the quad was drawn. Blue can: it is compared with itself here and
    // with 255 in the next line.
    EXPECT_PRED3(NearRgb, facing, (RGBA{128, 128, facing[2], 255}), 1) << "a normal facing the camera: " << Show(facing);
    EXPECT_NE(facing[2], 255) << "the quad's depth is encoded";
}

TEST(PrePassDraw, TheBundledLightingShaderLightsAnOnScreenCameraThroughItsIntermediateTarget)
{
    ScopedQuality quality(Level(50, 0, 0));
    LitScene s;
    s.NewShader(BundledShader("Hidden/Internal-PrePassLighting"));
    // This camera has no target texture, so its image is lit in an intermediate target and has to
    // be copied to the window.
    s.NewShader(BundledShader("Hidden/BlitCopy"));
    Camera* camera = s.NewCamera();
    camera->SetOrthographic(false);
    camera->SetFov(60.0f);
    camera->SetRenderingPath(kRenderPathPrePass);
    s.NewQuad(s.NewMaterial(s.NewShader(TestPrePassShader(0.8f))), 20, 20, 24, 24, 0);
    Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    sun->SetIntensity(0.5f);
    DrawFrame();
    const float light = -std::log2(128.0f / 255.0f);
    EXPECT_PRED3(NearRgb, ReadPixel(32, 32), (RGBA{Byte(0.8f * light), Byte(0.8f * light), Byte(0.8f * light), 255}), 2)
        << Show(ReadPixel(32, 32));
}

// The lighting and copy materials are made once and kept; each scene here brings its own
// shaders and takes them away again. A later scene draws as the first did: an on-screen camera
// copied out through "Hidden/BlitCopy", then cameras into textures whose scene has no copy
// shader (the device's own copy), lit by their own lighting shader, not by the error shader
// that a material whose shader is gone would fall back to.
TEST(PrePassDraw, LaterScenesLightAndCopyOutWithTheirOwnShaders)
{
    ScopedQuality quality(Level(50, 0, 0));
    const float light = -std::log2(128.0f / 255.0f);
    // The same 0.8 × 0.994 for all three runs; red would mean the forward subshader, and black a
    // light that never reached the buffer.
    const RGBA lit{Byte(0.8f * light), Byte(0.8f * light), Byte(0.8f * light), 255};
    for (int run = 0; run < 3; ++run)
    {
        // The scene lives for one pass of the loop, so its shaders are destroyed before the next
        // run registers new ones under the same names.
        LitScene s;
        s.NewShader(BundledShader("Hidden/Internal-PrePassLighting"));
        RenderTexture* target = nullptr;
        if (run == 0)
        {
            s.NewShader(BundledShader("Hidden/BlitCopy"));
            Camera* camera = s.NewCamera();
            camera->SetOrthographic(false);
            camera->SetFov(60.0f);
            camera->SetRenderingPath(kRenderPathPrePass);
        }
        else
            target = NewPrePassCamera(s);
        s.NewQuad(s.NewMaterial(s.NewShader(TestPrePassShader(0.8f))), 20, 20, 24, 24, 0);
        s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1))->SetIntensity(0.5f);
        DrawFrame();
        // `target` stays null in run 0, which draws to the window and is read from there.
        const RGBA p = target ? ReadTarget(target, 32, 32) : ReadPixel(32, 32);
        EXPECT_PRED3(NearRgb, p, lit, 2) << "scene " << run << ": " << Show(p);
    }
}

namespace
{
// Three subshaders tagged "A", "Opaque" and "Opaque" again: red, green, blue.
std::string ReplacementShader()
{
    // The two subshaders tagged "Opaque" have different colours, so the picture shows which of
    // them was taken: green for the first, blue for the second.
    auto sub = [](const char* tag, const char* color) {
        return std::string("SubShader { Tags { \"RenderType\" = \"") + tag + "\" } Pass { Cull Off ZTest Always Program \"vp\" {\n" +
               GlesProgram("", color) + "} } }\n";
    };
    return "Shader \"Tests/Replacement\" {\n" + sub("A", "vec4(1.0, 0.0, 0.0, 1.0)") + sub("Opaque", "vec4(0.0, 1.0, 0.0, 1.0)") +
           sub("Opaque", "vec4(0.0, 0.0, 1.0, 1.0)") + "}";
}
} // namespace

TEST(ReplacementDraw, EachMaterialTakesTheFirstSubshaderWithItsTagValue)
{
    LitScene s;
    Camera* camera = s.NewCamera();
    Shader* replacement = s.NewShader(ReplacementShader());
    MeshRenderer* tagged = s.NewQuad(s.Diffuse(ColorRGBAf(1, 1, 1, 1)), 0, 0, 20, 64, 0);                         // "Opaque"
    MeshRenderer* untagged = s.NewQuad(s.NewMaterial(s.NewShader(kForwardOnly)), 22, 0, 20, 64, 0);               // no tag
    // Brings the renderers' transform data up to date before it is copied into the nodes below, as
    // no frame is drawn here that would do it.
    GetRenderManager().UpdateAllRenderers();
    dynamic_array<VisibleNode> nodes(kMemTempAlloc);
    for (MeshRenderer* r : {tagged, untagged})
    {
        VisibleNode& n = nodes.emplace_back();
        // VisibleNode derives from TransformInfo, and this assigns that base part alone; the
        // renderer pointer has to be set separately.
        static_cast<TransformInfo&>(n) = r->GetTransformInfo();
        n.renderer = r;
    }
    struct Case
    {
        const char* tag;
        RGBA tagged, untagged;
    };
    // In the first row the object without the tag finds no match and is left out, so the cleared
    // black remains. In the second row both objects take the first subshader and are red.
    for (const Case& c : {Case{"RenderType", RGBA{0, 255, 0, 255}, RGBA{0, 0, 0, 255}},
                          Case{"", RGBA{255, 0, 0, 255}, RGBA{255, 0, 0, 255}}})
    {
        camera->SetupAsCurrent();
        // Cleared for each row, so a pixel left black was skipped in this row and does not show
        // the row before.
        gfxtest::ClearTo(0, 0, 0, 1);
        RenderSceneShaderReplacement(nodes, replacement, c.tag);
        glFinish();
        EXPECT_EQ(ReadPixel(10, 32), c.tagged) << "tag \"" << c.tag << "\"";
        EXPECT_EQ(ReadPixel(32, 32), c.untagged) << "tag \"" << c.tag << "\"";
    }
}

namespace
{
// A 2 × 1 lightmap sampled point by point: the left texel red, the right one the baked light.
Texture2D* NewTwoTexelLightmap(LitScene& s)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s.objects.push_back(texture);
    texture->Allocate(2, 1, kTexFormatRGBA32, 0, 1, 0);
    const ColorRGBA32 texels[2] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(64, 128, 192, 255)};
    texture->SetPixels32(0, texels, 2);
    // With nearest filtering no red mixes into the right texel, so a lookup that misses the right
    // half shows as red and not as a slightly wrong colour.
    texture->SetFilterMode(0);
    texture->Apply(false, false);
    return texture;
}
} // namespace

// The bundled "Diffuse" on every path: a lightmapped object shows albedo × its lightmap texel,
// found through the renderer's lightmap tiling (the right half of the lightmap), whichever
// pass the path draws (forward base, vertex-lit with a program or fixed-function, pre-pass final).
TEST(DiffuseDraw, ALightmappedTexelIsTheLightmapTimesTheAlbedoOnEveryPath)
{
    ASSERT_TRUE(gGraphicsCaps.supportsPrePassLighting);
    ScopedQuality quality(Level(50, 0, 0));
    struct Case
    {
        const char* what;
        int path;
        int maximumLOD;
    };
    for (const Case& c : {Case{"forward", kRenderPathForward, -1}, Case{"vertex-lit", kRenderPathVertex, -1},
                          Case{"fixed-function vertex-lit", kRenderPathVertex, 100}, Case{"pre-pass", kRenderPathPrePass, -1}})
    {
        LitScene s;
        s.NewShader(BundledShader("Hidden/Internal-PrePassLighting"));
        RenderTexture* target = NewPrePassCamera(s);
        // The camera is the last game object added so far, so back() finds it. The path under test
        // replaces the pre-pass one that NewPrePassCamera set.
        s.gameObjects.back()->QueryComponent<Camera>()->SetRenderingPath(c.path);
        ScopedLightmaps lightmaps(s, NewTwoTexelLightmap(s));
        Material* diffuse = s.Diffuse(ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
        // A limit of 100 leaves the subshader for the fixed-function case, and -1 sets no limit.
        // SelectActiveSubShader has to follow, so that the choice is made again under the new
        // limit.
        diffuse->GetShader()->GetShaderLabShader()->maximumLOD = c.maximumLOD;
        diffuse->GetShader()->GetShaderLabShader()->SelectActiveSubShader();
        MeshRenderer* quad = s.NewQuad(diffuse, 16, 16, 32, 32, 0);
        quad->SetLightmapIndex(0);
        // Maps u to u × 0.5 + 0.5, so the quad's centre at u = 0.5 reads 0.75, the middle of the
        // right texel.
        quad->SetLightmapTilingOffset(Vector4f(0.5f, 1, 0.5f, 0));
        DrawFrame();
        const RGBA p = ReadTarget(target, 32, 32);
        // Red is 0.8 × 64 = 51.2, and green and blue are both 76.8, so the pixel is 51, 77, 77.
        // The scene has no light, so all of it comes from the lightmap.
        EXPECT_PRED3(NearRgb, p, (RGBA{Byte(0.8f * 64 / 255), Byte(0.6f * 128 / 255), Byte(0.4f * 192 / 255), 255}), 2) << c.what << ": " << Show(p);
        diffuse->GetShader()->GetShaderLabShader()->maximumLOD = -1;
    }
}

// Unlightmapped, the pre-pass final pass lights "Diffuse" by the light buffer and the ambient's
// spherical harmonics as the forward base pass does.
TEST(DiffuseDraw, ThePrePassLightsAnObjectAsTheForwardPathDoes)
{
    ScopedQuality quality(Level(50, 0, 0));
    const float angle = 60.0f * 3.14159265f / 180.0f;
    for (float ambient : {0.0f, 0.15f})
    {
        RGBA pixels[2];
        for (int path : {kRenderPathForward, kRenderPathPrePass})
        {
            LitScene s;
            s.settings->SetAmbientLight(ColorRGBAf(ambient, ambient, ambient, 1));
            s.NewShader(BundledShader("Hidden/Internal-PrePassLighting"));
            RenderTexture* target = NewPrePassCamera(s);
            s.gameObjects.back()->QueryComponent<Camera>()->SetRenderingPath(path);
            s.NewQuad(s.Diffuse(ColorRGBAf(0.8f, 0.6f, 0.4f, 1)), 16, 16, 32, 32, 0);
            Light* sun = s.NewLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(std::sin(angle), 0, std::cos(angle)));
            sun->SetIntensity(0.5f);
            DrawFrame();
            // The comparison gives index 0 for the forward path and 1 for the pre-pass.
            pixels[path == kRenderPathPrePass] = ReadTarget(target, 32, 32);
        }
        // A value worked out by hand exists for black ambient alone: 0.8 × 0.5 × 255 = 102 in red.
        // With ambient the forward picture is the reference for the pre-pass.
        if (ambient == 0.0f)
        {
            const float lit = 0.5f * 2.0f * 0.5f; // albedo × light colour × 2 × N·L
            EXPECT_PRED3(NearRgb, pixels[0], (RGBA{Byte(0.8f * lit), Byte(0.6f * lit), Byte(0.4f * lit), 255}), 2) << Show(pixels[0]);
        }
        EXPECT_PRED3(NearRgb, pixels[1], pixels[0], 2) << "ambient " << ambient << ": pre-pass " << Show(pixels[1]) << ", forward " << Show(pixels[0]);
        // With ambient 0.15 red has to exceed 102 + 5. If both paths left the ambient out, they
        // would still agree with each other, and this check alone would fail.
        EXPECT_GT(pixels[0][0], ambient > 0 ? Byte(0.8f * 0.5f) + 5 : 0) << "the ambient adds light";
    }
}
