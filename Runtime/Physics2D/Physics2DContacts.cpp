#include "Runtime/Physics2D/Physics2DContacts.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <vector>

namespace
{
Collider2D* ColliderOf(b2Fixture* fixture) { return Box2DKit::GetUserData<Collider2D>(fixture); }

CollisionListener2D::PairKey KeyOf(Collider2D* a, Collider2D* b)
{
    const int ia = a ? a->GetInstanceID() : 0, ib = b ? b->GetInstanceID() : 0;
    return ia < ib ? CollisionListener2D::PairKey{ia, ib} : CollisionListener2D::PairKey{ib, ia};
}

bool ActiveAndEnabled(Collider2D* c)
{
    if (!c || !c->GetEnabled())
        return false;
    Quarn::GameObject* go = c->GetGameObjectPtr();
    return go && go->IsActive();
}

void Fill(Collision2DRecord& r, b2Contact* contact, Collider2D* a, Collider2D* b)
{
    r = Collision2DRecord();
    r.rigidbodyA = a->GetRigidbody();
    r.rigidbodyB = b->GetRigidbody();
    r.colliderA = a;
    r.colliderB = b;
    r.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
}

b2Vec2 PointVelocity(b2Body* body, const b2Vec2& p)
{
    if (!body)
        return b2Vec2_zero;
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 c = body->GetWorldCenter();
    return b2Vec2(v.x - w * (p.y - c.y), v.y + w * (p.x - c.x));
}

void Send(Collider2D* target, const MessageIdentifier& message, MessageData& data)
{
    if (target)
        target->SendMessageAny(message, data);
}
} // namespace

bool Physics2DLayersCollide(uint32_t a, uint32_t b)
{
    if (a >= 32 || b >= 32)
        return false;
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (!settings)
        return true;
    const std::vector<uint32_t>& matrix = settings->GetLayerCollisionMatrix();
    const uint32_t row = std::min(a, b), column = std::max(a, b);
    return row < matrix.size() && ((matrix[row] >> column) & 1u) != 0;
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b || !a->GetEnabled() || !b->GetEnabled())
        return false;
    Quarn::GameObject* ga = a->GetGameObjectPtr();
    Quarn::GameObject* gb = b->GetGameObjectPtr();
    if (!ga || !gb)
        return false;
    return Physics2DLayersCollide(ga->GetLayer(), gb->GetLayer());
}

Collision2DRecord* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b)
{
    auto it = m_Pairs.find(KeyOf(a, b));
    return it == m_Pairs.end() ? nullptr : &it->second;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    auto [it, inserted] = m_Pairs.try_emplace(KeyOf(a, b));
    Collision2DRecord& r = it->second;
    if (inserted)
    {
        Fill(r, contact, a, b);
        return;
    }
    switch (r.state)
    {
    case kCollision2DDrop:
        // A record left at 0 may name a collider that is gone: it is made anew from the contact.
        Fill(r, contact, a, b);
        break;
    case kCollision2DExit:
        ++r.touchingCount;
        r.state = kCollision2DStay;
        break;
    default:
        // A further contact of a pair that is entering or staying keeps its state: no second enter.
        ++r.touchingCount;
        break;
    }
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (m_Delivering)
        return;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    auto it = m_Pairs.find(KeyOf(a, b));
    if (it == m_Pairs.end())
        return;
    Collision2DRecord& r = it->second;
    if (r.state == kCollision2DDrop)
        return;
    if (--r.touchingCount > 0)
        return;
    r.touchingCount = 0;
    r.state = ActiveAndEnabled(a) && ActiveAndEnabled(b) ? kCollision2DExit : kCollision2DDrop;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    auto it = m_Pairs.find(KeyOf(a, b));
    if (it == m_Pairs.end() || it->second.state != kCollision2DEnter)
        return;
    Collision2DRecord& r = it->second;
    const b2Manifold* manifold = contact->GetManifold();
    r.pointCount = std::min(manifold->pointCount, 2);
    b2WorldManifold world;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    world.Initialize(manifold, fa->GetBody()->GetTransform(), fa->GetShape()->m_radius, fb->GetBody()->GetTransform(),
                     fb->GetShape()->m_radius);
    // The record names its colliders in the order of its first contact; this contact's fixtures
    // may come the other way round, so the normal is turned to point from A to B.
    const bool reversed = a != r.colliderA;
    r.normal = reversed ? Vector2f(-world.normal.x, -world.normal.y) : Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < r.pointCount; ++i)
        r.points[i] = Vector2f(world.points[i].x, world.points[i].y);
    if (r.pointCount == 0)
        return;
    Rigidbody2D* ra = r.colliderA->GetRigidbody();
    Rigidbody2D* rb = r.colliderB->GetRigidbody();
    b2Body* bodyA = ra && ra->GetBody() ? ra->GetBody() : GetPhysics2DGroundBody();
    b2Body* bodyB = rb && rb->GetBody() ? rb->GetBody() : GetPhysics2DGroundBody();
    const b2Vec2 p = world.points[0];
    const b2Vec2 rel = PointVelocity(bodyB, p) - PointVelocity(bodyA, p);
    r.relativeVelocity = Vector2f(rel.x, rel.y);
}

void CollisionListener2D::InvalidateCollider(Collider2D* collider)
{
    for (auto& [key, r] : m_Pairs)
        if (r.colliderA == collider || r.colliderB == collider)
            r.state = kCollision2DDrop;
}

void CollisionListener2D::RemoveCollider(Collider2D* collider)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
        if (it->second.colliderA == collider || it->second.colliderB == collider)
            it = m_Pairs.erase(it);
        else
            ++it;
}

void CollisionListener2D::SendContactMessages()
{
    m_Delivering = true;
    // Delivered in the order of the pairs' instance ids, the same order every run. A record
    // that a script's clean-up erased meanwhile is not found again.
    std::vector<PairKey> keys;
    keys.reserve(m_Pairs.size());
    for (const auto& entry : m_Pairs)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end(), [](const PairKey& x, const PairKey& y) {
        return x.lower != y.lower ? x.lower < y.lower : x.higher < y.higher;
    });
    for (const PairKey& key : keys)
    {
        auto it = m_Pairs.find(key);
        if (it == m_Pairs.end())
            continue;
        Collision2DRecord& r = it->second;
        if (r.state == kCollision2DDrop)
        {
            m_Pairs.erase(it);
            continue;
        }
        const bool enter = r.state == kCollision2DEnter, exit = r.state == kCollision2DExit;
        if (r.trigger)
        {
            const MessageIdentifier& message = enter ? kTriggerEnter2D : exit ? kTriggerExit2D : kTriggerStay2D;
            Collider2D* a = r.colliderA;
            Collider2D* b = r.colliderB;
            MessageData toA = MessageData::FromObject(b, Collider2D::kClassID);
            Send(a, message, toA);
            it = m_Pairs.find(key);
            if (it != m_Pairs.end() && it->second.state != kCollision2DDrop)
            {
                MessageData toB = MessageData::FromObject(a, Collider2D::kClassID);
                Send(b, message, toB);
            }
        }
        else
        {
            const MessageIdentifier& message = enter ? kCollisionEnter2D : exit ? kCollisionExit2D : kCollisionStay2D;
            r.swapped = true;
            MessageData data(kMessageValueCollision2D, reinterpret_cast<uintptr_t>(&r));
            Collider2D* b = r.colliderB;
            Send(r.colliderA, message, data);
            it = m_Pairs.find(key);
            if (it != m_Pairs.end() && it->second.state != kCollision2DDrop)
            {
                it->second.swapped = false;
                MessageData toB(kMessageValueCollision2D, reinterpret_cast<uintptr_t>(&it->second));
                Send(b, message, toB);
            }
        }
        it = m_Pairs.find(key);
        if (it == m_Pairs.end())
            continue;
        if (it->second.state == kCollision2DDrop || it->second.state == kCollision2DExit)
            m_Pairs.erase(it);
        else
            it->second.state = kCollision2DStay;
    }
    m_Delivering = false;
}
