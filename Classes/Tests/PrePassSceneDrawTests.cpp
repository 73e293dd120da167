// The test bundle's PrePass scene drawn in-process through the engine's own start-up steps and
// camera loop: the Lighting scene's objects and lights seen by a light pre-pass camera, a plane
// lightmapped from the scene's one lightmap, and a vertex-lit camera over the top-right corner.
// Pixels are probed against the same frame with lights switched off: the point and spot lights
// reach the ground through their volumes (the built-in icosphere and pyramid) up to their
// range and cone and no further (also from inside a volume that holds the camera's near plane),
// and the lightmapped plane shows albedo × lightmap.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPrePassWidth = 480, kPrePassHeight = 320;

class PrePassScene : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        scene = std::make_unique<Quarn::HeadlessScene>(data, kPrePassWidth, kPrePassHeight, "PrePass");
        ASSERT_TRUE(scene->Ready()) << scene->Error();
        for (int type : {kLightSpot, kLightDirectional, kLightPoint})
            GetLightManager().FindLights(lights, type, 0);
        ASSERT_EQ(lights.size(), 3u) << "a directional, a point and a spot light";
    }

    std::vector<uint8_t> Render()
    {
        scene->Frame();
        return scene->ReadPixels();
    }
    // Only the light of this type on (-1: none).
    void OnlyLight(int type)
    {
        for (Light* light : lights)
            light->SetEnabled(light->GetType() == type);
    }
    Light* FindLight(int type) const
    {
        for (Light* light : lights)
            if (light->GetType() == type)
                return light;
        return nullptr;
    }
    const uint8_t* At(const std::vector<uint8_t>& frame, const Vector3f& world) const
    {
        bool ok = false;
        const Vector3f p = scene->MainCamera().WorldToScreenPoint(world, &ok);
        EXPECT_TRUE(ok && p.x >= 0 && p.x < kPrePassWidth && p.y >= 0 && p.y < kPrePassHeight) << p.x << ", " << p.y;
        const int x = std::min(std::max(int(p.x), 0), kPrePassWidth - 1), y = std::min(std::max(int(p.y), 0), kPrePassHeight - 1);
        return &frame[(size_t(y) * kPrePassWidth + size_t(x)) * 4];
    }
    static int Sum(const uint8_t* p) { return int(p[0]) + int(p[1]) + int(p[2]); }

    std::unique_ptr<Quarn::HeadlessScene> scene;
    std::vector<Light*> lights;
};

TEST_F(PrePassScene, PointAndSpotLightsReachTheGroundWithinTheirVolumesAndTheLightmapLightsThePlane)
{
    ASSERT_EQ(scene->MainCamera().GetRenderingPath(), kRenderPathPrePass);
    Render(); // the first frame uploads textures and compiles programs
    OnlyLight(-2);
    const std::vector<uint8_t> dark = Render();
    OnlyLight(kLightPoint);
    const std::vector<uint8_t> point = Render();
    OnlyLight(kLightSpot);
    const std::vector<uint8_t> spot = Render();
    // The lamp moved just in front of the camera with range 9: its volume holds the near plane,
    // so its back faces are drawn where the scene lies in front of them.
    OnlyLight(kLightPoint);
    Light* lamp = FindLight(kLightPoint);
    ASSERT_NE(lamp, nullptr);
    Transform* lampTransform = lamp->QueryComponent<Transform>();
    const Vector3f lampWas = lampTransform->GetPosition();
    const float rangeWas = lamp->GetRange();
    const Vector3f eye(0.0f, 6.5f, -8.0f);
    lampTransform->SetPosition(eye);
    lamp->SetRange(9.0f);
    const std::vector<uint8_t> around = Render();
    lampTransform->SetPosition(lampWas);
    lamp->SetRange(rangeWas);

    // The lamp at (-2.5, 1.5, -1.5), range 5: its light fades out at its range, and the ground
    // (y = 0) beyond the sphere gets nothing from it.
    const Vector3f centre(-2.5f, 0.0f, -1.5f);
    const float range = rangeWas, height = 1.5f;
    auto groundAt = [&](float distance) { return centre + Vector3f(1, 0, 0) * std::sqrt(distance * distance - height * height); };
    EXPECT_GT(Sum(At(point, centre)) - Sum(At(dark, centre)), 60) << "under the lamp";
    EXPECT_GT(Sum(At(point, groundAt(0.6f * range))) - Sum(At(dark, groundAt(0.6f * range))), 6) << "inside its range";
    EXPECT_LE(std::abs(Sum(At(point, groundAt(1.15f * range))) - Sum(At(dark, groundAt(1.15f * range)))), 3) << "past its range";

    // The spot at (1.5, 4.5, 1) looks straight down with a 60 degree cone: on the ground its
    // cone's edge is 4.5 × tan(30°) = 2.6 from the middle.
    const Vector3f below(1.5f, 0.0f, 1.0f);
    EXPECT_GT(Sum(At(spot, below + Vector3f(0, 0, -1.2f))) - Sum(At(dark, below + Vector3f(0, 0, -1.2f))), 30) << "inside the cone";
    EXPECT_LE(std::abs(Sum(At(spot, below + Vector3f(0, 0, -3.4f))) - Sum(At(dark, below + Vector3f(0, 0, -3.4f)))), 3) << "outside the cone";

    // Around the camera: the ground within 9 of the lamp is lit, the far ground is not.
    const Vector3f nearGround(0.0f, 0.0f, -3.0f), farGround(0.0f, 0.0f, 4.0f);
    ASSERT_LT(Magnitude(nearGround - eye), 9.0f);
    ASSERT_GT(Magnitude(farGround - eye), 9.5f);
    EXPECT_GT(Sum(At(around, nearGround)) - Sum(At(dark, nearGround)), 6) << "within the volume that holds the camera";
    EXPECT_LE(std::abs(Sum(At(around, farGround)) - Sum(At(dark, farGround))), 3) << "past it";

    // The plane (2 × 2, centre (-3.2, 1, 3), facing the camera) takes the lightmap's bottom row:
    // its left half the first colour, its right half the second; the albedo's checker puts
    // 200 grey at bottom-left and 140 at bottom-right.
    struct Probe
    {
        const char* what;
        Vector3f world;
        int lightmap[3];
        int albedo;
    };
    for (const Probe& p : {Probe{"bottom left", Vector3f(-3.7f, 0.5f, 3.0f), {255, 210, 140}, 200},
                           Probe{"bottom right", Vector3f(-2.7f, 0.5f, 3.0f), {90, 140, 255}, 140}})
    {
        const uint8_t* px = At(dark, p.world);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(px[c]), (p.lightmap[c] * p.albedo + 127) / 255, 2) << p.what << ", channel " << c;
    }
}
} // namespace
