// The test bundle's Physics2D scene in-process: the 2D module's registration step on top of the
// class list, the scene loaded as the player loads it, real fixed steps and frames on a headless
// context. Boxes and balls come to rest in the cup, the weight tips the see-saw, bodies falling
// through the zone are counted by a trigger receiver, the slider runs along its axis, a polygon
// collider added at run time to the blob sprite traces the blob and its hole, and a second run
// ends bit for bit where the first did. The last frame is written to "physics2d.png" in the
// working folder and probed.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Physics2D/Colliders2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 480, kHeight = 320;

// Counts the trigger entries of the object it sits on.
class ZoneCounter : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(ZoneCounter, Quarn::Component, 229, false)
public:
    using Quarn::Component::Component;
    uint32_t GetSupportedMessages() override { return kSupportsTrigger2DMessages; }
    static int& Entered()
    {
        static int count = 0;
        return count;
    }
};

void RegisterSceneClasses()
{
    RegisterPhysics2DClassCallbacks();
    RegisterClassCallbacks_Sprite();
    RegisterClassCallbacks_SpriteRenderer();
    RegisterClassCallbacks(
        ZoneCounter::kClassID, [] { RegisterObjectClass<ZoneCounter>(); },
        [] { RegisterMessageCallback(ZoneCounter::kClassID, kTriggerEnter2D, [](Object*, int, MessageData&) { ++ZoneCounter::Entered(); }, 53); },
        nullptr, nullptr);
}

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

Texture2D* FindTexture(const char* name)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(Texture2D::kClassID, &found, true);
    for (Object* o : found)
        if (std::string(o->GetName()) == name)
            return static_cast<Texture2D*>(o);
    return nullptr;
}

// The bodies' poses after `steps` fixed steps of a fresh scene, with its last frame.
struct SceneRun
{
    std::map<std::string, std::vector<float>> poses;
    std::vector<uint8_t> frame;
};

class Physics2DScene : public testing::Test
{
protected:
    void SetUp() override
    {
        AddExtraClassRegistration(&RegisterSceneClasses);
        data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
    }
    std::unique_ptr<Quarn::HeadlessScene> Start()
    {
        auto scene = std::make_unique<Quarn::HeadlessScene>(data, kWidth, kHeight, "Physics2D");
        EXPECT_TRUE(scene->Ready()) << scene->Error();
        return scene;
    }
    static void Steps(Quarn::HeadlessScene& scene, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            GetPhysics2DManager()->FixedUpdate();
            if (i % 10 == 9)
                scene.Frame();
        }
    }
    static SceneRun Record(Quarn::HeadlessScene& scene)
    {
        SceneRun run;
        for (const char* name : {"Box0", "Box1", "Box2", "Ball0", "Ball1", "Shape", "Plank", "Weight", "Spring", "Slider"})
            if (Rigidbody2D* r = Find<Rigidbody2D>(name); r && r->GetBody())
                run.poses[name] = {r->GetBody()->GetPosition().x, r->GetBody()->GetPosition().y, r->GetBody()->GetAngle()};
        scene.Frame();
        run.frame = scene.ReadPixels();
        return run;
    }
    const char* data = nullptr;
};

const uint8_t* At(const std::vector<uint8_t>& frame, float worldX, float worldY)
{
    // Orthographic size 5 over 320 rows: 32 pixels a unit, the origin at the centre.
    const int x = int(kWidth / 2 + worldX * 32.0f), y = int(kHeight / 2 + worldY * 32.0f);
    return &frame[(size_t(y) * kWidth + size_t(x)) * 4];
}
} // namespace

TEST_F(Physics2DScene, BodiesSettleTheSeeSawTipsTheZoneCountsAndASecondRunIsBitIdentical)
{
    ZoneCounter::Entered() = 0;
    SceneRun first;
    {
        auto scene = Start();
        ASSERT_TRUE(scene->Ready());
        Quarn::GameObject* zone = &Find<BoxCollider2D>("Zone")->GetGameObject();
        AddComponentByName(*zone, "ZoneCounter", nullptr);
        const float sliderStart = Find<Rigidbody2D>("Slider")->GetBody()->GetPosition().x;
        Steps(*scene, 200);
        first = Record(*scene);
        std::string error;
        EXPECT_TRUE(WriteScreenshotPng("physics2d.png", first.frame.data(), kWidth, kHeight, error)) << error;

        for (const char* name : {"Box0", "Box1", "Box2", "Ball0", "Ball1", "Shape"})
        {
            ASSERT_EQ(first.poses.count(name), 1u) << name;
            const std::vector<float>& p = first.poses[name];
            EXPECT_GT(p[0], -4.5f) << name << " rests inside the cup";
            EXPECT_LT(p[0], 0.5f) << name;
            EXPECT_GT(p[1], -4.0f) << name;
            EXPECT_LT(p[1], -1.0f) << name << " came down into the cup";
            const b2Vec2 v = Find<Rigidbody2D>(name)->GetBody()->GetLinearVelocity();
            EXPECT_LT(v.Length(), 0.5f) << name << " is at rest";
        }
        EXPECT_LT(first.poses["Plank"][2], -0.1f) << "the weight tipped the see-saw clockwise";
        EXPECT_GE(ZoneCounter::Entered(), 3) << "bodies falling into the zone were counted";
        // The translation is the world's anchor seen from the slider's body along the axis, so a
        // positive motor speed carries the slider towards -x, until the limit's 3 units.
        EXPECT_LT(first.poses["Slider"][0], sliderStart - 1.0f) << "the motor drove the slider along its axis";
        EXPECT_GE(first.poses["Slider"][0], sliderStart - 3.0f - 0.05f) << "within its limit";
        EXPECT_NEAR(first.poses["Slider"][1], 3.5f, 1e-3f) << "only along the axis";
        const float springY = first.poses["Spring"][1];
        EXPECT_LT(springY, 2.6f);
        EXPECT_GT(springY, 1.0f) << "hanging on its spring below the anchor";

        // Probed pixels: the background, the cup's floor, a resting body, the tipped plank's low end.
        const uint8_t* sky = At(first.frame, 5.5f, 4.0f);
        EXPECT_LT(sky[0], 40);
        const uint8_t* floor = At(first.frame, -2.0f, -4.1f);
        EXPECT_NEAR(floor[0], 150, 8);
        EXPECT_NEAR(floor[2], 160, 8);
        const auto& box = first.poses["Box0"];
        const uint8_t* boxPixel = At(first.frame, box[0], box[1]);
        EXPECT_GT(boxPixel[0], 200) << "Box0 drawn where it rests (orange)";
        EXPECT_LT(boxPixel[2], 80);

        // A polygon collider added at run time to the blob's sprite traces it with its hole.
        Texture2D* blob = FindTexture("Blob");
        ASSERT_NE(blob, nullptr);
        auto* sprite = static_cast<Sprite*>(Object::CreateByClassID(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->Reset();
        sprite->m_Rect = Rectf(0, 0, 64, 64);
        sprite->m_RD.texture = blob;
        sprite->m_PixelsToUnits = 32.0f;
        Quarn::GameObject* holder = CreateGameObjectWithComponents("BlobSprite", {"Transform", "SpriteRenderer"});
        holder->QueryTransform()->SetPosition(Vector3f(-6.2f, 3.5f, 0.0f));
        holder->QueryComponent<SpriteRenderer>()->SetSprite(sprite);
        AddComponentByName(*holder, "PolygonCollider2D", nullptr);
        auto* poly = holder->QueryComponent<PolygonCollider2D>();
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->GetPoly().GetPathCount(), 2) << "the blob and its hole";
        EXPECT_FALSE(poly->GetFixtures().empty());
        EXPECT_FALSE(poly->OverlapPoint(Vector2f(-6.2f, 3.5f))) << "the hole";
        EXPECT_TRUE(poly->OverlapPoint(Vector2f(-6.2f + 0.6f, 3.5f))) << "the ring";
        EXPECT_FALSE(poly->OverlapPoint(Vector2f(-6.2f + 0.98f, 3.5f + 0.98f))) << "outside the disc";
    }
    {
        auto scene = Start();
        ASSERT_TRUE(scene->Ready());
        AddComponentByName(Find<BoxCollider2D>("Zone")->GetGameObject(), "ZoneCounter", nullptr);
        Steps(*scene, 200);
        const SceneRun second = Record(*scene);
        EXPECT_EQ(second.poses, first.poses) << "the same run ends bit for bit in the same place";
    }
}
