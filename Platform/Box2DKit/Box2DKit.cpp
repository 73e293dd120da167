/*
 * Fills gaps around Box2D for engine code: joint definitions for ropes and springs, density and
 * edge helpers for shapes, a private mark on contacts, and a step that refreshes sensor contacts.
 * The definition helpers only fill in values; the caller still creates the joints and fixtures.
 * Marks and the sensor pass both reach protected b2Contact members through one access type.
 */
#include "Platform/Box2DKit/Box2DKit.h"

#include <cfloat>

namespace Box2DKit
{
namespace
{
// b2Contact::Update is protected; a derived name makes it reachable without touching the
// library. No object of this type is ever made.
struct ContactAccess : b2Contact
{
    using b2Contact::Update;
    using b2Contact::m_flags;
};
// Above every flag 2.4.1 uses (the highest is 0x20).
constexpr uint32 kEngineMark = 0x80000000u;
} // namespace

// With no stiffness and a range from 0 to maxLength, the joint acts only when the bodies reach the
// full length. The caller still has to set the bodies.
b2DistanceJointDef MakeRopeJointDef(const b2Vec2& localAnchorA, const b2Vec2& localAnchorB, float maxLength)
{
    b2DistanceJointDef def;
    def.localAnchorA = localAnchorA;
    def.localAnchorB = localAnchorB;
    def.length = maxLength;
    def.minLength = 0.0f;
    def.maxLength = maxLength;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    return def;
}

// For a positive frequency, def.bodyA and def.bodyB must be set first, because b2LinearStiffness
// reads their masses. Zero or less gives a rigid rod.
void SetSpring(b2DistanceJointDef& def, float length, float frequencyHz, float dampingRatio)
{
    def.length = length;
    if (frequencyHz <= 0.0f)
    {
        def.minLength = length;
        def.maxLength = length;
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        return;
    }
    // Box2D applies the spring only while minLength is below maxLength, so the range is opened
    // fully.
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA, def.bodyB);
}

// Returns 0 for polygons whose area is too small for Box2D to divide by; a fixture with zero
// density is skipped when mass is summed. Clockwise points give a negative area and so 0 as well.
float MassSafeDensity(const b2Shape& shape, float density)
{
    if (shape.GetType() != b2Shape::e_polygon)
        return density;
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    if (polygon.m_count < 3)
        return 0.0f;
    // The area the way b2PolygonShape::ComputeMass sums it: triangles from the first vertex.
    float area = 0.0f;
    const b2Vec2 s = polygon.m_vertices[0];
    for (int i = 0; i < polygon.m_count; ++i)
    {
        const b2Vec2 e1 = polygon.m_vertices[i] - s;
        const b2Vec2 e2 = (i + 1 < polygon.m_count ? polygon.m_vertices[i + 1] : polygon.m_vertices[0]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area > b2_epsilon ? density : 0.0f;
}

// Makes an open chain: 4 points give 3 edges, and fewer than 2 give none. To close it, repeat the
// first point at the end.
void MakeTwoSidedEdges(const b2Vec2* points, int count, std::vector<b2EdgeShape>& out)
{
    out.clear();
    for (int i = 0; i + 1 < count; ++i)
    {
        b2EdgeShape edge;
        edge.SetTwoSided(points[i], points[i + 1]);
        out.push_back(edge);
    }
}

void MarkContact(b2Contact* contact) { contact->*(&ContactAccess::m_flags) |= kEngineMark; }

void UnmarkContact(b2Contact* contact) { contact->*(&ContactAccess::m_flags) &= ~kEngineMark; }

bool IsContactMarked(const b2Contact* contact) { return (contact->*(&ContactAccess::m_flags) & kEngineMark) != 0; }

void UpdateSensorContacts(b2World& world, b2ContactListener* listener)
{
    void (b2Contact::*update)(b2ContactListener*) = &ContactAccess::Update;
    // The next contact is read after the listener has run and the world is not locked here, so
    // callbacks must not destroy bodies or fixtures.
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        if (c->IsEnabled() && (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()))
            (c->*update)(listener);
}

void StepWithSensorPass(b2World& world, float dt, int velocityIterations, int positionIterations, bool worldHasSensors)
{
    world.Step(dt, velocityIterations, positionIterations);
    // Step updates contacts before it moves the bodies, so this second pass reports sensor touches
    // at the new positions without waiting for the next step.
    if (worldHasSensors)
        UpdateSensorContacts(world, world.GetContactManager().m_contactListener);
}
} // namespace Box2DKit
