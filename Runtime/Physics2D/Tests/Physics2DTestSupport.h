// What the 2D physics tests share: the object model with every 2D class (the module's own
// registration step) and the sprite classes, the 2D world, settings in slot 16 while a test
// lives, a scene that destroys what a test makes, and a component recording the six 2D contact
// messages as "<own object>:<message>:<other object>".
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Colliders2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"

#include <functional>
#include <string>
#include <vector>

namespace physics2dtest
{
void RegisterClasses();

class Recorder2D : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Recorder2D, Quarn::Component, 229, false)
public:
    using Quarn::Component::Component;
    uint32_t GetSupportedMessages() override { return kSupportsCollision2DMessages | kSupportsTrigger2DMessages; }
    static std::vector<std::string>& Journal();
    static std::vector<Collision2DRecord>& Collisions();
    // Called after each recorded message with the receiver and the journal line (tests that
    // act from inside a message, as a script would); each such test clears it again.
    static std::function<void(Recorder2D&, const std::string&)>& AfterMessage();
};

class SettingsScope
{
public:
    SettingsScope();
    ~SettingsScope();
    Physics2DSettings& settings() { return *m_Settings; }

private:
    Physics2DSettings* m_Settings;
};

class Scene
{
public:
    ~Scene();
    Quarn::GameObject* NewObject(const char* name, std::vector<std::string> components, Transform* parent = nullptr,
                                 const Vector3f& position = Vector3f::zero);
    BoxCollider2D* NewBox(const char* name, const Vector3f& position, const Vector2f& size, Transform* parent = nullptr);
    // A dynamic body with a unit box ("BoxCollider2D") or a circle of radius 0.5.
    Rigidbody2D* NewBody(const char* name, const Vector3f& position, const char* collider = "CircleCollider2D", Transform* parent = nullptr);

private:
    std::vector<int> m_Objects;
};

void Step(int count = 1);
std::vector<std::string> TakeJournal();
} // namespace physics2dtest
