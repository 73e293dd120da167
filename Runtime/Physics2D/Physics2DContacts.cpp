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

uint64_t KeyOf(Collider2D* a, Collider2D* b)
{
    const int ia = a ? a->GetInstanceID() : 0, ib = b ? b->GetInstanceID() : 0;
    const int lower = ia < ib ? ia : ib, higher = ia < ib ? ib : ia;
    return uint64_t(uint32_t(lower)) << 32 | uint32_t(higher);
}

bool ActiveAndEnabled(Collider2D* c)
{
    if (!c || !c->GetEnabled())
        return false;
    Quarn::GameObject* go = c->GetGameObjectPtr();
    return go && go->IsActive();
}

uint32_t KindBit(const Collision2DRecord& r) { return r.trigger ? kSupportsTrigger2DMessages : kSupportsCollision2DMessages; }

bool Listens(Collider2D* c, uint32_t bit)
{
    Quarn::GameObject* go = c->GetGameObjectPtr();
    return go && (go->GetSupportedMessages() & bit) != 0;
}

void Fill(Collision2DRecord& r, b2Contact* contact, Collider2D* a, Collider2D* b)
{
    r = Collision2DRecord();
    r.rigidbodyA = a->GetRigidbody();
    r.rigidbodyB = b->GetRigidbody();
    r.colliderA = a;
    r.colliderB = b;
    r.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    r.listensA = Listens(a, KindBit(r));
    r.listensB = Listens(b, KindBit(r));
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

CollisionListener2D::CollisionListener2D()
{
    // Neither key can name a pair: its two colliders' ids differ.
    m_Index.set_empty_key(0);
    m_Index.set_deleted_key(~uint64_t(0));
}

Collision2DRecord* CollisionListener2D::Find(uint64_t key)
{
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Records[it->second];
}

Collision2DRecord* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b) { return Find(KeyOf(a, b)); }

void CollisionListener2D::EraseAt(size_t index)
{
    if (m_Records[index].state != kCollision2DErased)
        m_Index.erase(m_Records[index].key);
    if (index + 1 != m_Records.size())
    {
        m_Records[index] = m_Records.back();
        if (m_Records[index].state != kCollision2DErased)
            m_Index[m_Records[index].key] = uint32_t(index);
    }
    m_Records.pop_back();
}

void CollisionListener2D::Clear()
{
    m_Records.clear();
    m_Index.clear();
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    // Nothing a script can call while messages go out steps a contact; were one to begin,
    // growing the list would move the record being delivered.
    if (!a || !b || m_Delivering)
        return;
    const uint64_t key = KeyOf(a, b);
    auto [it, inserted] = m_Index.insert({key, uint32_t(m_Records.size())});
    if (inserted)
    {
        m_Records.emplace_back();
        Fill(m_Records.back(), contact, a, b);
        m_Records.back().key = key;
        Box2DKit::MarkContact(contact);
        return;
    }
    Collision2DRecord& r = m_Records[it->second];
    switch (r.state)
    {
    case kCollision2DDrop:
        // A record left at 0 may name a collider that is gone: it is made anew from the contact.
        Fill(r, contact, a, b);
        r.key = key;
        Box2DKit::MarkContact(contact);
        break;
    case kCollision2DExit:
        ++r.touchingCount;
        r.state = kCollision2DStay;
        break;
    case kCollision2DEnter:
        ++r.touchingCount;
        Box2DKit::MarkContact(contact);
        break;
    default:
        // A further contact of a staying pair keeps its state: no second enter.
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
    Collision2DRecord* record = Find(KeyOf(a, b));
    if (!record || record->state == kCollision2DDrop)
        return;
    if (--record->touchingCount > 0)
        return;
    record->touchingCount = 0;
    record->state = ActiveAndEnabled(a) && ActiveAndEnabled(b) ? kCollision2DExit : kCollision2DDrop;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // Only contacts that began while their pair was entering are marked (a pair enters only
    // through such a begin), so every other contact, the bulk of a settled pile, costs no
    // lookup. A marked contact whose pair has moved on loses its mark.
    if (!Box2DKit::IsContactMarked(contact))
        return;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    Collision2DRecord* record = a && b ? Find(KeyOf(a, b)) : nullptr;
    if (!record || record->state != kCollision2DEnter)
    {
        Box2DKit::UnmarkContact(contact);
        return;
    }
    Collision2DRecord& r = *record;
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
    for (Collision2DRecord& r : m_Records)
        if (r.state != kCollision2DErased && (r.colliderA == collider || r.colliderB == collider))
            r.state = kCollision2DDrop;
}

void CollisionListener2D::SupportedMessagesChanged(Collider2D* collider, uint32_t mask)
{
    for (Collision2DRecord& r : m_Records)
    {
        if (r.state == kCollision2DErased || r.state == kCollision2DDrop)
            continue;
        if (r.colliderA == collider)
            r.listensA = (mask & KindBit(r)) != 0;
        if (r.colliderB == collider)
            r.listensB = (mask & KindBit(r)) != 0;
    }
}

void CollisionListener2D::RemoveCollider(Collider2D* collider)
{
    for (size_t i = 0; i < m_Records.size();)
    {
        Collision2DRecord& r = m_Records[i];
        if (r.state == kCollision2DErased || (r.colliderA != collider && r.colliderB != collider))
        {
            ++i;
            continue;
        }
        if (!m_Delivering)
        {
            EraseAt(i);
            continue;
        }
        // While messages go out the records stay where they are (one is being delivered):
        // the pair is gone for lookups and delivery, its place is freed afterwards.
        m_Index.erase(r.key);
        r.state = kCollision2DErased;
        m_ErasedWhileDelivering = true;
        ++i;
    }
}

void CollisionListener2D::SendContactMessages()
{
    m_Delivering = true;
    for (size_t i = 0; i < m_Records.size();)
    {
        Collision2DRecord& r = m_Records[i];
        if (r.state == kCollision2DDrop || r.state == kCollision2DErased)
        {
            EraseAt(i);
            continue;
        }
        const bool enter = r.state == kCollision2DEnter, exit = r.state == kCollision2DExit;
        // A game object none of whose components takes the pair's kind of message is not
        // sent to. After each message the record is read again: a receiver's clean-up may have dropped
        // or erased it (it never moves while messages go out).
        if (r.trigger)
        {
            const MessageIdentifier& message = enter ? kTriggerEnter2D : exit ? kTriggerExit2D : kTriggerStay2D;
            Collider2D* a = r.colliderA;
            Collider2D* b = r.colliderB;
            if (r.listensA)
            {
                MessageData toA = MessageData::FromObject(b, Collider2D::kClassID);
                Send(a, message, toA);
            }
            if (r.listensB && r.state != kCollision2DDrop && r.state != kCollision2DErased)
            {
                MessageData toB = MessageData::FromObject(a, Collider2D::kClassID);
                Send(b, message, toB);
            }
        }
        else
        {
            const MessageIdentifier& message = enter ? kCollisionEnter2D : exit ? kCollisionExit2D : kCollisionStay2D;
            MessageData data(kMessageValueCollision2D, reinterpret_cast<uintptr_t>(&r));
            Collider2D* b = r.colliderB;
            r.swapped = true;
            if (r.listensA)
                Send(r.colliderA, message, data);
            if (r.listensB && r.state != kCollision2DDrop && r.state != kCollision2DErased)
            {
                r.swapped = false;
                MessageData toB(kMessageValueCollision2D, reinterpret_cast<uintptr_t>(&r));
                Send(b, message, toB);
            }
        }
        if (r.state == kCollision2DDrop || r.state == kCollision2DExit || r.state == kCollision2DErased)
        {
            EraseAt(i);
            continue;
        }
        r.state = kCollision2DStay;
        ++i;
    }
    // Records a receiver erased after their own delivery.
    if (m_ErasedWhileDelivering)
    {
        for (size_t i = 0; i < m_Records.size();)
        {
            if (m_Records[i].state == kCollision2DErased)
                EraseAt(i);
            else
                ++i;
        }
    }
    m_ErasedWhileDelivering = false;
    m_Delivering = false;
}
