// The 2D physics world of the engine is Debian's Box2D 2.4.1; the engine was written against
// the 2.3 interface. Every place where the two differ goes through this header, so the rest of
// the 2D module reads as plain Box2D:
// - user data is a pointer-sized word in 2.4 (`b2BodyUserData::pointer` and its twins);
// - a body is enabled, not activated (`SetEnabled`);
// - 2.4 has no rope joint: a distance joint with minimum 0 and maximum the rope's length;
// - a spring's frequency and damping ratio become stiffness and damping (`b2LinearStiffness`);
//   frequency 0 is a rigid rod (minimum = maximum = length);
// - 2.4 chains collide from one side only: open polylines are built as two-sided edges;
// - the world step re-evaluates sensor contacts once more after the solve, through a shim that
//   reaches the protected `b2Contact::Update`. It runs right after `b2World::Step`, so it differs
//   from running before the time-of-impact solve only for bodies that solve moved.
// The polygon tessellator that 2D colliders use stands in for libtess2 (see Tessellator.h).
// libbox2d is built with its asserts on: callers check 2.4.1's rules before handing anything over.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

namespace Box2DKit
{
template <typename T>
T* GetUserData(b2Body* body)
{
    return reinterpret_cast<T*>(body->GetUserData().pointer);
}
template <typename T>
T* GetUserData(b2Fixture* fixture)
{
    return reinterpret_cast<T*>(fixture->GetUserData().pointer);
}
template <typename T>
T* GetUserData(b2Joint* joint)
{
    return reinterpret_cast<T*>(joint->GetUserData().pointer);
}
inline void SetUserData(b2BodyDef& def, const void* owner) { def.userData.pointer = reinterpret_cast<uintptr_t>(owner); }
inline void SetUserData(b2FixtureDef& def, const void* owner) { def.userData.pointer = reinterpret_cast<uintptr_t>(owner); }
inline void SetUserData(b2JointDef& def, const void* owner) { def.userData.pointer = reinterpret_cast<uintptr_t>(owner); }

inline void SetBodyActive(b2BodyDef& def, bool active) { def.enabled = active; }

// A rope: the anchors may come closer, never further apart than `maxLength`.
b2DistanceJointDef MakeRopeJointDef(const b2Vec2& localAnchorA, const b2Vec2& localAnchorB, float maxLength);
// A spring of rest length `length`; frequency 0 is rigid. The bodies must be set on `def`
// already (the stiffness follows their masses).
void SetSpring(b2DistanceJointDef& def, float length, float frequencyHz, float dampingRatio);

// The edges of an open polyline, each two-sided as 2.3's chain edges were. Consecutive points
// must lie further apart than b2_linearSlop (callers check).
void MakeTwoSidedEdges(const b2Vec2* points, int count, std::vector<b2EdgeShape>& out);

// The density a fixture of `shape` may take: Box2D asserts when it computes the mass of a
// polygon whose area is not above its epsilon (a box 0.0001 wide, say), so such a polygon
// carries no mass.
float MassSafeDensity(const b2Shape& shape, float density);

// A mark the engine may set on a contact; Box2D keeps it (it only sets and clears its own
// flags) until the contact is destroyed.
void MarkContact(b2Contact* contact);
void UnmarkContact(b2Contact* contact);
bool IsContactMarked(const b2Contact* contact);

// One world step followed, when the world has sensors, by the sensor pass: every enabled
// contact that involves a sensor is updated once more with the world's contact listener at the
// solved positions.
void StepWithSensorPass(b2World& world, float dt, int velocityIterations, int positionIterations, bool worldHasSensors);
// The sensor pass alone (the step's second half).
void UpdateSensorContacts(b2World& world, b2ContactListener* listener);
} // namespace Box2DKit
