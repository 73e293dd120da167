// The test bundle's PhysicsRig scene in-process: the physics module's class step on top of the
// class list, the scene loaded as the player loads it, real fixed steps (the fixed behaviours,
// then the physics step) and frames on a headless context. The chain hangs from its fixed
// anchor, the spring bob and the arm hang, the walkers stop where their lanes stop them, the car
// settles on its springs, the cloth hangs between its posts and tears when a post is pulled
// away; a second run is bit-identical. The cloth's frame is written to "physics-rig.png" in the
// working folder and probed.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 480, kHeight = 320;

template <typename T>
T* Find(const char* name)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(T::kClassID, &found, true);
    for (Object* o : found)
    {
        auto* c = static_cast<T*>(o);
        if (c->GetGameObjectPtr() && std::string(c->GetGameObject().GetName()) == name)
            return c;
    }
    return nullptr;
}

Vector3f PositionOf(const char* name)
{
    Transform* t = Find<Transform>(name);
    return t ? t->GetPosition() : Vector3f(NAN, NAN, NAN);
}

void FixedSteps(Quarn::HeadlessScene& scene, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        GetFixedBehaviourManager().Update();
        GetPhysicsManager().FixedUpdate();
        if (i % 10 == 9)
            scene.Frame();
    }
}

// Every walker walks the same moves along +x.
void Walk(int moves)
{
    for (const char* lane : {"Walker Low", "Walker High", "Walker Gentle", "Walker Steep", "Walker Wall"})
        if (auto* c = Find<CharacterController>(lane))
            for (int i = 0; i < moves; ++i)
                c->Move(Vector3f(0.05f, -0.1f, 0));
}

// What a run leaves: every named position, and the cloth's vertices.
struct RigRun
{
    std::map<std::string, std::vector<float>> poses;
    std::vector<float> cloth;
};

RigRun Record()
{
    RigRun run;
    for (const char* name : {"Chain Anchor", "Link 0", "Link 4", "Spring Bob", "Arm", "Car", "Walker Low", "Walker High", "Walker Gentle",
                             "Walker Steep", "Walker Wall"})
    {
        const Vector3f p = PositionOf(name);
        run.poses[name] = {p.x, p.y, p.z};
    }
    if (auto* cloth = Find<Quarn::InteractiveCloth>("Cloth"))
        for (uint32_t i = 0; i < cloth->GetNumVertices(); ++i)
            run.cloth.insert(run.cloth.end(), {cloth->GetVertices()[i].x, cloth->GetVertices()[i].y, cloth->GetVertices()[i].z});
    return run;
}

class PhysicsRigScene : public testing::Test
{
protected:
    void SetUp() override
    {
        AddExtraClassRegistration(&RegisterPhysicsModuleClasses);
        data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
    }
    std::unique_ptr<Quarn::HeadlessScene> Start()
    {
        auto scene = std::make_unique<Quarn::HeadlessScene>(data, kWidth, kHeight, "PhysicsRig");
        EXPECT_TRUE(scene->Ready()) << scene->Error();
        return scene;
    }
    const char* data = nullptr;
};

const uint8_t* At(const std::vector<uint8_t>& frame, const Camera& camera, const Vector3f& world)
{
    const Vector3f s = camera.WorldToScreenPoint(world);
    const int x = std::clamp(int(s.x), 0, kWidth - 1), y = std::clamp(int(s.y), 0, kHeight - 1);
    return &frame[(size_t(y) * kWidth + size_t(x)) * 4];
}
} // namespace

TEST_F(PhysicsRigScene, TheRigSettlesTheClothTearsAndASecondRunIsBitIdentical)
{
    RigRun first;
    {
        auto scene = Start();
        ASSERT_TRUE(scene->Ready());
        auto* cloth = Find<Quarn::InteractiveCloth>("Cloth");
        ASSERT_NE(cloth, nullptr);
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        EXPECT_GT(cloth->GetKitCloth()->GetAttachedParticleCount(), 0) << "held by the posts";
        Walk(150);
        FixedSteps(*scene, 300);
        first = Record();

        // The chain: five links of 0.5 straight below the anchor, the anchor held in place.
        EXPECT_NEAR(first.poses["Chain Anchor"][1], 8.0f, 0.02f);
        EXPECT_NEAR(first.poses["Link 4"][0], -10.0f, 0.05f);
        EXPECT_NEAR(first.poses["Link 4"][1], 8.0f - 0.4f - 2.0f, 0.1f);
        // The spring bob below its top by the spring's stretch; the arm hanging down.
        EXPECT_LT(first.poses["Spring Bob"][1], 5.0f);
        EXPECT_GT(first.poses["Spring Bob"][1], 4.0f);
        EXPECT_LT(first.poses["Arm"][1], 5.7f) << "the arm swung down from the shoulder";
        // The car on its springs: each compresses by m g / (4 k).
        EXPECT_NEAR(first.poses["Car"][1], 0.3f + (0.3f - 8.0f * 9.81f / 800.0f) + 0.25f, 0.02f);
        // The walkers (radius 0.3, centre 1.08 above what they stand on).
        EXPECT_GT(first.poses["Walker Low"][0], 6.0f) << "climbed the low step";
        EXPECT_NEAR(first.poses["Walker Low"][1], 1.28f, 0.05f);
        EXPECT_LT(first.poses["Walker High"][0], 3.0f) << "stopped by the high step";
        EXPECT_GT(first.poses["Walker Gentle"][1], 2.0f) << "walked up the 30 degree ramp";
        EXPECT_LT(first.poses["Walker Steep"][1], 1.5f) << "not up the 60 degree one";
        EXPECT_LT(first.poses["Walker Wall"][0], 5.0f - 0.1f - 0.3f + 0.01f) << "stopped by the wall";
        EXPECT_GT(first.poses["Walker Wall"][0], 4.0f);

        // The cloth hangs: finite, its middle sagged below its held corners, within its posts.
        ASSERT_FALSE(first.cloth.empty());
        float lowest = 1e9f;
        for (size_t i = 0; i < first.cloth.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(first.cloth[i])) << i;
            if (i % 3 == 1)
                lowest = std::min(lowest, first.cloth[i]);
        }
        EXPECT_LT(lowest, 2.0f) << "hangs down from the posts";
        EXPECT_GT(lowest, 0.0f) << "above the ground";
        EXPECT_FALSE(cloth->GetTorn());

        // The frame: the cloth in red where it hangs, the background beside it.
        scene->Frame();
        const std::vector<uint8_t> frame = scene->ReadPixels();
        std::string error;
        EXPECT_TRUE(WriteScreenshotPng("physics-rig.png", frame.data(), kWidth, kHeight, error)) << error;
        Vector3f middle(0, 0, 0);
        const uint32_t n = cloth->GetNumVertices();
        for (uint32_t i = 0; i < n; ++i)
            middle += cloth->GetVertices()[i];
        middle /= float(n);
        const uint8_t* red = At(frame, scene->MainCamera(), middle);
        EXPECT_GT(red[0], 60) << "the cloth is drawn";
        EXPECT_GT(red[0], 2 * red[1]);
        EXPECT_GT(red[0], 2 * red[2]);
        const uint8_t* sky = At(frame, scene->MainCamera(), Vector3f(3.5f, 3.5f, 1));
        EXPECT_GT(sky[2], sky[0]) << "the background beside it";

        // A post pulled away tears the cloth.
        Transform* post = Find<Transform>("Post Right");
        post->SetPosition(post->GetPosition() + Vector3f(2.5f, 0, 0));
        for (int i = 0; i < 100 && !cloth->GetTorn(); ++i)
            FixedSteps(*scene, 1);
        cloth->ProcessTornVertices();
        EXPECT_TRUE(cloth->GetTorn());
        EXPECT_GT(cloth->GetNumVertices(), 169u);
    }
    {
        auto scene = Start();
        ASSERT_TRUE(scene->Ready());
        Walk(150);
        FixedSteps(*scene, 300);
        const RigRun second = Record();
        EXPECT_EQ(second.poses, first.poses) << "the same run ends bit for bit in the same place";
        EXPECT_EQ(second.cloth, first.cloth);
    }
}
