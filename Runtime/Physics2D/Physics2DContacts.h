// Box2D's contact events turned into the six 2D contact messages. The filter lets enabled
// colliders touch when the 2D layer matrix allows their layers; the listener keeps one record
// per touching pair of colliders (whatever number of fixtures touch) and, right after each
// fixed step, sends enter, stay or exit (collision or trigger) to both colliders' game objects.
// Records are keyed by the two colliders' instance ids and kept in a list that only steps
// change, so the same run delivers in the same order. Main thread only.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <sparsehash/dense_hash_map>
#include <vector>

class Collider2D;
class Rigidbody2D;

enum Collision2DState : int32_t
{
    kCollision2DDrop = 0,
    kCollision2DEnter = 1,
    kCollision2DExit = 2,
    kCollision2DStay = 3,
    // Erased by a script while messages go out: skipped, then removed.
    kCollision2DErased = -1,
};

// Bits of a game object's supported-message mask (GameObject::UpdateSupportedMessages): a
// component that takes the 2D collision messages answers kSupportsCollision2DMessages, one that
// takes the 2D trigger messages kSupportsTrigger2DMessages. Delivery sends to a game object
// only when its mask has the bit of the pair's kind.
constexpr uint32_t kSupportsCollision2DMessages = 256;
constexpr uint32_t kSupportsTrigger2DMessages = 512;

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
    // Whether collider A's and B's game objects take this record's kind of message.
    bool listensA = true;
    bool listensB = true;
    // The pair's key: the lower instance id in the high word, the higher in the low word.
    uint64_t key = 0;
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
    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void SendContactMessages();
    void InvalidateCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    // The collider's game object's supported-message mask changed (a listener came or went).
    void SupportedMessagesChanged(Collider2D* collider, uint32_t mask);
    void Clear();

    // The records in delivery order.
    const std::vector<Collision2DRecord>& GetPairs() const { return m_Records; }
    // The pair's record, whichever collider comes first; null without one. Valid until the
    // next step or delivery.
    Collision2DRecord* FindRecord(Collider2D* a, Collider2D* b);

private:
    struct KeyHash
    {
        size_t operator()(uint64_t k) const
        {
            k ^= k >> 33;
            k *= 0xFF51AFD7ED558CCDull;
            return size_t(k ^ (k >> 33));
        }
    };
    void EraseAt(size_t index);
    Collision2DRecord* Find(uint64_t key);

    // The records, delivered in this order; a record leaves by exchange with the last one, so
    // the order is the same in every run that makes and ends the same pairs. The index maps a
    // pair's key (both instance ids) to its place.
    std::vector<Collision2DRecord> m_Records;
    google::dense_hash_map<uint64_t, uint32_t, KeyHash> m_Index;
    bool m_Delivering = false;
    bool m_ErasedWhileDelivering = false;
};
