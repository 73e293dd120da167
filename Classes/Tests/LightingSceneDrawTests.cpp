// The test bundle's Lighting scene drawn in-process through the engine's own start-up steps and
// camera loop, on a headless context of the player's size, with every light's shadows on and
// then off: shadows only take light away, and they take the directional light away where the
// sphere hides the ground from it.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSceneWidth = 480, kSceneHeight = 320;

class LightingScene : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        scene = std::make_unique<Quarn::HeadlessScene>(data, kSceneWidth, kSceneHeight, "Lighting");
        ASSERT_TRUE(scene->Ready()) << scene->Error();
        for (int type : {kLightSpot, kLightDirectional, kLightPoint})
            GetLightManager().FindLights(lights, type, 0);
    }

    // One frame of the camera loop, as the player's render phases run it; RGBA rows from the
    // bottom.
    std::vector<uint8_t> Render()
    {
        scene->Frame();
        return scene->ReadPixels();
    }
    void SetShadows(int type)
    {
        for (Light* light : lights)
            light->SetShadows(type);
    }
    Light* FindLight(int type) const
    {
        for (Light* light : lights)
            if (light->GetType() == type)
                return light;
        return nullptr;
    }
    static const uint8_t* At(const std::vector<uint8_t>& frame, int x, int y) { return &frame[(size_t(y) * kSceneWidth + size_t(x)) * 4]; }

    std::unique_ptr<Quarn::HeadlessScene> scene;
    std::vector<Light*> lights;
};

TEST_F(LightingScene, ShadowsDarkenTheGroundTheSphereHidesFromTheLightAndNothingGetsBrighter)
{
    ASSERT_EQ(lights.size(), 3u) << "a directional, a point and a spot light";
    Light* sun = FindLight(kLightDirectional);
    ASSERT_NE(sun, nullptr);
    Camera& camera = scene->MainCamera();

    Render(); // the first frame uploads textures and compiles programs
    const std::vector<uint8_t> shadowed = Render();
    SetShadows(kShadowNone);
    const std::vector<uint8_t> unshadowed = Render();

    // Where the directional light's ray through the sphere's centre (0.5, 0.75, -1) meets the
    // ground is the middle of the sphere's shadow, which stretches along the light's way over
    // the ground by 0.75 / sin(50 degrees) = 0.98 each side. The light shines towards the camera,
    // so the shadow's half beyond that middle is in front of the sphere.
    const Matrix4x4f& toLight = sun->GetWorldToLocalMatrix();
    const Vector3f forward(toLight.Get(2, 0), toLight.Get(2, 1), toLight.Get(2, 2));
    ASSERT_LT(forward.y, -0.5f) << "the light shines down";
    ASSERT_LT(forward.z, 0.0f) << "towards the camera";
    const Vector3f centre(0.5f, 0.75f, -1.0f);
    const Vector3f along = NormalizeSafe(Vector3f(forward.x, 0.0f, forward.z));
    const Vector3f ground = centre + forward * (-centre.y / forward.y) + along * 0.5f;
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(ground, &ok);
    ASSERT_TRUE(ok);
    const int x = int(screen.x), y = int(screen.y);
    ASSERT_TRUE(x >= 0 && x < kSceneWidth && y >= 0 && y < kSceneHeight) << x << ", " << y;
    const uint8_t* dark = At(shadowed, x, y);
    const uint8_t* lit = At(unshadowed, x, y);
    // The directional light (intensity 0.4, shadow strength 1) gives the grey ground about a
    // third of its brightness there; its shadow takes all of that away.
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(int(lit[c]) - int(dark[c]), 30) << "channel " << c << " at " << x << ", " << y;

    // Shadows only take light away, and only somewhere: no pixel is brighter with them.
    int brighter = 0, darker = 0;
    for (size_t i = 0; i < shadowed.size(); i += 4)
    {
        int most = 0, least = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int d = int(shadowed[i + c]) - int(unshadowed[i + c]);
            most = std::max(most, d);
            least = std::min(least, d);
        }
        brighter += most > 2;
        darker += least < -20;
    }
    EXPECT_EQ(brighter, 0);
    EXPECT_GT(darker, 200) << "the cubes and the sphere cast visible shadows";

    // With shadows back on the frame is the first one again.
    SetShadows(kShadowHard);
    EXPECT_TRUE(Render() == shadowed);
}
} // namespace
