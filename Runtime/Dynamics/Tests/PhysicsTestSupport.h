// What the 3D physics tests share: the object model with the physics classes (and the particle
// and camera classes the raycast users need), a physics manager in its slot, a scene that
// destroys what a test makes, and a component that records the physics messages it receives.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"

#include <string>
#include <vector>

class Mesh;

namespace physicstest
{
void RegisterClasses();

// Records "<own object>:<message>:<other object>" for the trigger and collision messages; its
// supported-message mask asks for contact reports (bit 1) and, with `wantsStay`, ongoing ones.
class Recorder : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Recorder, Quarn::Component, 233, false)
public:
    using Quarn::Component::Component;
    uint32_t GetSupportedMessages() override { return wantsStay ? 3u : 2u; }
    static std::vector<std::string>& Journal();
    static std::vector<ContactRecord>& Collisions();
    bool wantsStay = false;
    // Destroys the joint on its object from its "OnJointBreak".
    bool destroyJointOnBreak = false;
};

// Records the controller hits its game object is told ("OnControllerColliderHit"); with
// `disableController` its handler disables the object's character controller.
class HitRecorder : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(HitRecorder, Quarn::Component, 230, false)
public:
    using Quarn::Component::Component;
    static std::vector<ControllerHitRecord>& Hits();
    bool disableController = false;
};

// A time manager in its slot whose delta time is one fixed step of 0.02 s.
class FixedStepTime
{
public:
    FixedStepTime();
    ~FixedStepTime();
};

// A physics manager with its defaults in slot 9 while the test lives.
class ManagerScope
{
public:
    ManagerScope();
    ~ManagerScope();
    PhysicsManager& manager() { return *m_Manager; }

private:
    PhysicsManager* m_Manager;
};

class Scene
{
public:
    ~Scene();
    Quarn::GameObject* NewObject(const char* name, std::vector<std::string> components, Transform* parent = nullptr,
                                 const Vector3f& position = Vector3f::zero);
    // A static box collider of the given size, centred at `position`.
    BoxCollider* NewBox(const char* name, const Vector3f& position, const Vector3f& size, Transform* parent = nullptr);
    // A body with a unit sphere or box collider.
    Rigidbody* NewBody(const char* name, const Vector3f& position, const char* collider = "SphereCollider", Transform* parent = nullptr);

private:
    std::vector<int> m_Objects;
};

void Step(int count = 1);

// A box mesh of 24 vertices (4 per face, 8 distinct positions) and 12 triangles, with
// normals; the unit cube by default.
::Mesh* NewCubeMesh(const Vector3f& halfExtents = Vector3f(0.5f, 0.5f, 0.5f), const Vector3f& centre = Vector3f::zero);
} // namespace physicstest
