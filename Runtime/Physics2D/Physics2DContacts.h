// Box2D's contact events turned into the six 2D contact messages. The filter lets enabled
// colliders touch when the 2D layer matrix allows their layers; the listener keeps one record
// per touching pair of colliders (whatever number of fixtures touch) and, right after each
// fixed step, sends enter, stay or exit (collision or trigger) to both colliders' game objects.
// Records are keyed by the two colliders' instance ids and delivered in the order of those ids,
// so the same run delivers in the same order. Main thread only.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <unordered_map>

class Collider2D;
class Rigidbody2D;

enum Collision2DState : int32_t
{
    kCollision2DDrop = 0,
    kCollision2DEnter = 1,
    kCollision2DExit = 2,
    kCollision2DStay = 3,
};

struct Collision2DRecord
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchingCount = 1;
    Vector2f normal;
    Vector2f points[2];
    Vector2f relativeVelocity;
    int32_t state = kCollision2DEnter;
    bool swapped = false;
    bool trigger = false;
};

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Whether layers `a` and `b` collide in the 2D matrix. The matrix is read at the row of the
// smaller layer, so an asymmetric matrix answers the same whichever fixture comes first.
bool Physics2DLayersCollide(uint32_t a, uint32_t b);

class CollisionListener2D : public b2ContactListener
{
public:
    // The pair's key: the two colliders' instance ids, the lower first.
    struct PairKey
    {
        int lower = 0, higher = 0;
        bool operator==(const PairKey& o) const { return lower == o.lower && higher == o.higher; }
    };
    struct PairHash
    {
        size_t operator()(const PairKey& k) const { return size_t(uint32_t(k.lower)) * 0x9E3779B97F4A7C15ull ^ size_t(uint32_t(k.higher)); }
    };
    using PairMap = std::unordered_map<PairKey, Collision2DRecord, PairHash>;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void SendContactMessages();
    void InvalidateCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    void Clear() { m_Pairs.clear(); }

    const PairMap& GetPairs() const { return m_Pairs; }
    Collision2DRecord* FindRecord(Collider2D* a, Collider2D* b);

private:
    PairMap m_Pairs;
    bool m_Delivering = false;
};
