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
};
} // namespace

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
    def.minLength = 0.0f;
    def.maxLength = FLT_MAX;
    b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA, def.bodyB);
}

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

void UpdateSensorContacts(b2World& world, b2ContactListener* listener)
{
    void (b2Contact::*update)(b2ContactListener*) = &ContactAccess::Update;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        if (c->IsEnabled() && (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()))
            (c->*update)(listener);
}

void StepWithSensorPass(b2World& world, float dt, int velocityIterations, int positionIterations)
{
    world.Step(dt, velocityIterations, positionIterations);
    UpdateSensorContacts(world, world.GetContactManager().m_contactListener);
}
} // namespace Box2DKit
