// The 2D physics module's hub: one Box2D world for the whole process with its static ground
// body (the fixtures of colliders without a rigid body), the contact listener and filter, the
// fixed step (world step with the sensor pass, write-back of awake bodies to their Transforms,
// then the contact messages), interpolation of bodies between fixed steps, and the scene
// queries (point overlap, linecast, 3D ray through the colliders' Z planes). The world exists
// from the `Physics2DSettings` class start-up to its clean-up; everything runs on the main thread.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Utilities/LinkedList.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class Rigidbody2D;
class Collider2D;
class Physics2DSettings;
struct Collision2DRecord;

// A stored value into [low, high] (`low` when the range is empty), as the components repair
// what they read.
inline float ClampRange(float v, float low, float high) { return v < low ? low : std::min(v, high); }

// One interpolating body's pose before the last fixed step; owned by its Rigidbody2D.
struct Rigidbody2DInterpolationInfo : ListNode<Rigidbody2DInterpolationInfo>
{
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    Rigidbody2D* rigidbody = nullptr;
    int skip = 1;
};

// What the linecast and ray queries report. The script RaycastHit2D has the same fields with
// the collider replaced by its managed object (on a 64-bit target the record is 32 bytes).
struct RaycastHit2D
{
    Vector2f point;
    Vector2f normal;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};
static_assert(sizeof(RaycastHit2D) == 32, "20 bytes of hit values, then the 8-byte collider pointer");

class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void Interpolate() override;
    void ResetInterpolations() override;
    // Interpolation `elapsed` seconds after the last fixed step of `fixedDeltaTime`.
    void InterpolateAt(float elapsed, float fixedDeltaTime);

    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessages; }
    List<Rigidbody2DInterpolationInfo>& GetInterpolatedBodies() { return m_Interpolated; }

    int OverlapPointAll(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& out);
    int LinecastAll(const Vector2f& start, const Vector2f& end, uint32_t layerMask, float minDepth, float maxDepth,
                    std::vector<RaycastHit2D>& out);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask,
                              std::vector<RaycastHit2D>& out);
    int GetRayIntersectionNonAlloc(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask,
                                   RaycastHit2D* hits, int capacity);

    // The managed Collision2D for the side the record's swapped flag names (null without the
    // scripting classes).
    void* CreateScriptingCollision2D(Collision2DRecord& record);

private:
    std::vector<int> m_ColliderClassIDs;
    bool m_TransformMessages = true;
    List<Rigidbody2DInterpolationInfo> m_Interpolated;
};

// Module life: the class start-up and clean-up of Physics2DSettings.
void InitializePhysics2D();
void CleanupPhysics2D();

Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DSettings* GetPhysics2DSettings();
class CollisionListener2D;
CollisionListener2D& GetCollisionListener2D();
// The sensor fixtures in the world, counted by the colliders that make and destroy them: the
// step's sensor pass runs only while there are some.
void CountPhysics2DSensorFixtures(int delta);
bool Physics2DWorldHasSensors();
