/*
 * Owns the Box2D world and ties it to the engine's frame. The fixed-step hook steps the world,
 * copies awake bodies' poses to their Transforms and then sends the contact messages the listener
 * gathered during the step. Between steps, Interpolate writes a blended or extrapolated pose for
 * display, and ResetInterpolations puts the rigidbody's own pose back. The point, line and ray
 * queries share one fixture filter and build on each other: the 3D ray uses the linecast, which
 * uses the point overlap. All of it works on one module state, which InitializePhysics2D must fill
 * first.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The module state: null before InitializePhysics2D and after CleanupPhysics2D.
struct Physics2DState
{
    // Also serves as the "initialized" flag: hooks, InitializePhysics2D and CleanupPhysics2D test
    // it.
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    // The world keeps bare pointers to the listener and the filter, so both live here by value and
    // outlast it.
    CollisionListener2D listener;
    ContactFilter2D filter;
    // Running count changed through CountPhysics2DSensorFixtures; while it is above 0 the step is
    // told that sensors exist.
    int sensorFixtures = 0;
};
Physics2DState gState;

TimeManager* GetTime() { return static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager)); }

void HookFixedUpdate()
{
    if (gState.manager)
        gState.manager->FixedUpdate();
}
void HookInterpolate()
{
    if (gState.manager)
        gState.manager->Interpolate();
}
void HookResetInterpolations()
{
    if (gState.manager)
        gState.manager->ResetInterpolations();
}

// The pointer must be a Collision2DRecord, since the cast is unchecked. It is what
// SendContactMessages packs into a collision message.
void* CreateCollision2D(void* record)
{
    return gState.manager ? gState.manager->CreateScriptingCollision2D(*static_cast<Collision2DRecord*>(record)) : nullptr;
}

// A 2D collider's depth is its Transform's world z; one without a Transform counts as lying at 0.
float TransformZ(Collider2D& collider)
{
    Transform* t = collider.QueryComponent<Transform>();
    return t ? t->GetPosition().z : 0.0f;
}

// Shared by the point and line queries, so the trigger setting governs point overlaps as well as
// raycasts. `out` is written only when the fixture passes.
bool PassesFilters(b2Fixture* fixture, uint32_t mask, float minDepth, float maxDepth, Collider2D*& out)
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (fixture->IsSensor() && settings && !settings->GetRaycastsHitTriggers())
        return false;
    auto* collider = Box2DKit::GetUserData<Collider2D>(fixture);
    if (!collider)
        return false;
    Quarn::GameObject* go = collider->GetGameObjectPtr();
    if (!go)
        return false;
    const uint32_t layer = go->GetLayer();
    // The range test comes first because shifting a 32-bit one by 32 or more is undefined.
    if (layer >= 32 || !(mask & (1u << layer)))
        return false;
    const float z = TransformZ(*collider);
    // Both bounds are inclusive. The negated form also rejects a NaN depth.
    if (!(z >= minDepth && z <= maxDepth))
        return false;
    out = collider;
    return true;
}

// Makes the range finite and ascending, so callers may give the bounds in either order: (5,
// -infinity) becomes (5, -FLT_MAX) and then (-FLT_MAX, 5). Running it again on its own result
// changes nothing.
void NormalizeDepths(float& minDepth, float& maxDepth)
{
    const float big = std::numeric_limits<float>::max();
    auto fix = [big](float& v) {
        if (std::isinf(v))
            v = v < 0.0f ? -big : big;
    };
    fix(minDepth);
    fix(maxDepth);
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const b2Vec2& point, uint32_t mask, float minDepth, float maxDepth, std::vector<Collider2D*>& out)
        : m_Point(point), m_Mask(mask), m_Min(minDepth), m_Max(maxDepth), m_Out(out)
    {
    }
    // Returning true keeps the query going, so all overlapping colliders are gathered, not just
    // the first.
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = nullptr;
        if (!PassesFilters(fixture, m_Mask, m_Min, m_Max, collider))
            return true;
        // A collider may own several fixtures but is listed once. It is added only after a fixture
        // contains the point, so a miss on one fixture does not rule out the next.
        if (std::find(m_Out.begin(), m_Out.end(), collider) != m_Out.end())
            return true;
        // QueryAABB compares bounding boxes only, so the shape itself has to confirm the point.
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            m_Out.push_back(collider);
        return true;
    }

private:
    b2Vec2 m_Point;
    uint32_t m_Mask;
    float m_Min, m_Max;
    std::vector<Collider2D*>& m_Out;
};

// Gathers one hit per collider, the one nearest the start. Box2D reports fixtures in no set order,
// so a later report may replace an earlier one.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(uint32_t mask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& out)
        : m_Mask(mask), m_Min(minDepth), m_Max(maxDepth), m_Out(out)
    {
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = nullptr;
        // To Box2D, -1 means ignore this fixture and carry on.
        if (!PassesFilters(fixture, m_Mask, m_Min, m_Max, collider))
            return -1.0f;
        for (RaycastHit2D& hit : m_Out)
            if (hit.collider == collider)
            {
                // Hits that LinecastAll has already put in the list for colliders at the start
                // have fraction 0; nothing is smaller, so they keep their point and normal.
                if (fraction < hit.fraction)
                {
                    hit.point = Vector2f(point.x, point.y);
                    hit.normal = Vector2f(normal.x, normal.y);
                    hit.fraction = fraction;
                }
                // 1 leaves the ray at full length. Returning `fraction` would clip it there and
                // lose the colliders behind.
                return 1.0f;
            }
        RaycastHit2D hit;
        hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        hit.collider = collider;
        m_Out.push_back(hit);
        return 1.0f;
    }

private:
    uint32_t m_Mask;
    float m_Min, m_Max;
    std::vector<RaycastHit2D>& m_Out;
};

// With `notify` false the pose is written through the variant that does not announce the change.
void WritePose(Rigidbody2D& rigidbody, const Vector3f& position, const Quaternionf& rotation, bool notify)
{
    Transform* t = rigidbody.QueryComponent<Transform>();
    if (!t)
        return;
    if (notify)
        SetTransformPositionAndRotationSafe(*t, position, rotation);
    else
        SetTransformPositionAndRotationSafeNoNotify(*t, position, rotation);
}
} // namespace

Physics2DManager* GetPhysics2DManager() { return gState.manager; }
b2World* GetPhysics2DWorld() { return gState.world; }
b2Body* GetPhysics2DGroundBody() { return gState.groundBody; }
Physics2DSettings* GetPhysics2DSettings() { return static_cast<Physics2DSettings*>(GetGlobalManagerPointer(kPhysics2DSettings)); }
CollisionListener2D& GetCollisionListener2D() { return gState.listener; }
void CountPhysics2DSensorFixtures(int delta) { gState.sensorFixtures += delta; }
bool Physics2DWorldHasSensors() { return gState.sensorFixtures > 0; }

void InitializePhysics2D()
{
    if (gState.manager)
        return;
    gState.manager = QUARN_NEW(Physics2DManager, kMemPhysics)();
    SetIPhysics2D(gState.manager);
    SetScriptingCollision2DFactory(&CreateCollision2D);
    gState.world = QUARN_NEW(b2World, kMemPhysics)(b2Vec2(0.0f, -9.81f));
    gState.world->SetContactListener(&gState.listener);
    gState.world->SetContactFilter(&gState.filter);
    b2BodyDef ground;
    // A default body definition gives a static body at the origin. It carries no Rigidbody2D, and
    // contact velocities use it for a collider that has no body of its own.
    gState.groundBody = gState.world->CreateBody(&ground);
    FrameHookTable& hooks = GetFrameHooks();
    hooks.physics2DInterpolate = &HookInterpolate;
    hooks.physics2DFixedStep = &HookFixedUpdate;
    hooks.physics2DResetInterpolations = &HookResetInterpolations;
}

void CleanupPhysics2D()
{
    if (!gState.manager)
        return;
    // The hooks go first, so the frame loop no longer calls into state that is being taken down.
    FrameHookTable& hooks = GetFrameHooks();
    hooks.physics2DInterpolate = nullptr;
    hooks.physics2DFixedStep = nullptr;
    hooks.physics2DResetInterpolations = nullptr;
    QUARN_DELETE(gState.world, kMemPhysics);
    gState.world = nullptr;
    gState.groundBody = nullptr;
    gState.sensorFixtures = 0;
    // The records point at colliders and are only meaningful for the world just deleted.
    gState.listener.Clear();
    gState.manager->GetInterpolatedBodies().Clear();
    QUARN_DELETE(gState.manager, kMemPhysics);
    gState.manager = nullptr;
    SetScriptingCollision2DFactory(nullptr);
    SetIPhysics2D(nullptr);
}

// The collider class ids are gathered once, here; SetTransformMessageEnabled switches messages for
// exactly this list.
Physics2DManager::Physics2DManager() { Object::FindAllDerivedClasses(Collider2D::kClassID, m_ColliderClassIDs, true); }

Physics2DManager::~Physics2DManager() { m_Interpolated.Clear(); }

// Turns the transform-changed message on or off for the collider classes. Calls must come in pairs
// around a pose write-back: left off, colliders would no longer hear of real moves. It sets a
// plain state and does not count nesting.
void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (int classID : m_ColliderClassIDs)
        handler.SetMessageHandled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessages = enabled;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = gState.world;
    if (!world)
        return;
    for (Rigidbody2DInterpolationInfo* e = m_Interpolated.First(); e != m_Interpolated.End(); e = e->next)
    {
        // A skipped entry sits out interpolation only until the next step.
        e->skip = 0;
        // Mode 1 blends from the pose before the step to the one after, so the former has to be
        // saved before the world moves. The other mode extrapolates from velocity and needs no old
        // pose.
        if (e->rigidbody->GetBody() && e->rigidbody->GetInterpolate() == 1)
        {
            e->position = e->rigidbody->GetPosition();
            e->rotation = e->rigidbody->GetRotation();
        }
    }
    TimeManager* time = GetTime();
    Physics2DSettings* settings = GetPhysics2DSettings();
    Box2DKit::StepWithSensorPass(*world, time ? time->GetFixedDeltaTime() : 0.02f, settings ? settings->GetVelocityIterations() : 8,
                                 settings ? settings->GetPositionIterations() : 3, Physics2DWorldHasSensors());

    // These poses come from the bodies themselves, so colliders must not take them for moves made
    // by the user.
    SetTransformMessageEnabled(false);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
    {
        auto* rigidbody = Box2DKit::GetUserData<Rigidbody2D>(body);
        // The ground body has no Rigidbody2D, and static or sleeping bodies have no new pose to
        // hand over.
        if (!rigidbody || body->GetType() == b2_staticBody || !body->IsAwake())
            continue;
        Transform* t = rigidbody->GetBodyTransform();
        if (!t)
            continue;
        // Box2D knows only x and y, so z is carried over from the Transform.
        Vector3f position = t->GetPosition();
        position.x = body->GetPosition().x;
        position.y = body->GetPosition().y;
        // Only the Z angle belongs to the body: a 3D tilt of the Transform stays.
        Vector3f euler = QuaternionToEuler(t->GetRotation());
        euler.z = body->GetAngle();
        SetTransformPositionAndRotationSafe(*t, position, EulerToQuaternion(euler));
    }
    SetTransformMessageEnabled(true);

    // Messages go out after the write-back, so receivers see the new poses. The earlier
    // destruction setting is restored rather than simply cleared, in case the caller had already
    // disabled it.
    const bool wasDisabled = IsImmediateDestructionDisabled();
    SetDisableImmediateDestruction(true);
    gState.listener.SendContactMessages();
    SetDisableImmediateDestruction(wasDisabled);
}

void Physics2DManager::Interpolate()
{
    TimeManager* time = GetTime();
    const float elapsed = time ? float(time->GetCurTime()) - float(time->GetFixedTime()) : 0.0f;
    InterpolateAt(elapsed, time ? time->GetFixedDeltaTime() : 0.02f);
}

// `elapsed` is the time since the last fixed step. With 0.005 s elapsed of a 0.02 s step, w is
// 0.25, and a body that went from x 1 to x 2 is shown at 1.25. Display thus trails the simulation
// by up to one step.
void Physics2DManager::InterpolateAt(float elapsed, float fixedDeltaTime)
{
    if (!gState.world)
        return;
    SetTransformMessageEnabled(false);
    // Rigidbodies are silenced too, so a display pose is not taken for a move of the body.
    GetMessageHandler().SetMessageHandled(Rigidbody2D::kClassID, kTransformChanged.messageID, false);
    const float t = elapsed / fixedDeltaTime;
    const float w = t < 0.0f ? 0.0f : std::min(1.0f, t);
    for (Rigidbody2DInterpolationInfo* e = m_Interpolated.First(); e != m_Interpolated.End(); e = e->next)
    {
        Rigidbody2D& rigidbody = *e->rigidbody;
        b2Body* body = rigidbody.GetBody();
        if (e->skip != 0 || rigidbody.GetInterpolate() == 0 || !body || !body->IsAwake())
            continue;
        const Vector3f p1 = rigidbody.GetPosition();
        const Quaternionf q1 = rigidbody.GetRotation();
        if (rigidbody.GetInterpolate() == 1)
            WritePose(rigidbody, e->position * (1.0f - w) + p1 * w, Slerp(e->rotation, q1, w), true);
        else
        {
            // Extrapolation runs ahead of the last step using `elapsed` itself, not the clamped w:
            // at 3 units per second and 0.01 s the body is shown 0.03 further on.
            const b2Vec2 v = body->GetLinearVelocity();
            const Vector3f position(p1.x + v.x * elapsed, p1.y + v.y * elapsed, p1.z);
            const float omega = body->GetAngularVelocity();
            const Quaternionf rotation =
                std::fabs(omega) > 0.00001f ? EulerToQuaternion(Vector3f(0.0f, 0.0f, body->GetAngle() + omega * elapsed)) : q1;
            WritePose(rigidbody, position, rotation, true);
        }
    }
    GetMessageHandler().SetMessageHandled(Rigidbody2D::kClassID, kTransformChanged.messageID, true);
    SetTransformMessageEnabled(true);
}

// Overwrites the display pose with the rigidbody's own, without notification, for awake bodies in
// the interpolation list.
void Physics2DManager::ResetInterpolations()
{
    for (Rigidbody2DInterpolationInfo* e = m_Interpolated.First(); e != m_Interpolated.End(); e = e->next)
    {
        Rigidbody2D& rigidbody = *e->rigidbody;
        b2Body* body = rigidbody.GetBody();
        if (!body || !body->IsAwake())
            continue;
        WritePose(rigidbody, rigidbody.GetPosition(), rigidbody.GetRotation(), false);
    }
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& out)
{
    out.clear();
    if (!gState.world)
        return 0;
    NormalizeDepths(minDepth, maxDepth);
    const b2Vec2 p(point.x, point.y);
    OverlapPointQuery2D query(p, layerMask, minDepth, maxDepth, out);
    // The box has no extent, so it picks the fixtures whose bounds hold the point.
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    gState.world->QueryAABB(&query, box);
    // Lowest z first; colliders at equal depth keep the order the world reported them in.
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return TransformZ(*a) < TransformZ(*b); });
    return int(out.size());
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, uint32_t layerMask, float minDepth, float maxDepth,
                                  std::vector<RaycastHit2D>& out)
{
    out.clear();
    if (!gState.world)
        return 0;
    NormalizeDepths(minDepth, maxDepth);
    // A separate list, because OverlapPointAll fills colliders rather than hits.
    std::vector<Collider2D*> atStart;
    OverlapPointAll(start, layerMask, minDepth, maxDepth, atStart);
    const Vector2f d = end - start;
    const float d2 = d.x * d.x + d.y * d.y;
    constexpr float kMinLength2 = 1.4210855e-14f;
    // A collider around the start has no entry surface, so its normal points back along the line:
    // from (0, 0) to (3, 4) it is (-0.6, -0.8). A line with no usable length keeps zero.
    Vector2f startNormal = Vector2f::zero;
    if (d2 > kMinLength2)
    {
        const float length = std::sqrt(d2);
        startNormal = Vector2f(-d.x / length, -d.y / length);
    }
    // Box2D's ray cast does not report a shape that contains the start, so these hits are added by
    // hand, before the cast.
    for (Collider2D* c : atStart)
    {
        RaycastHit2D hit;
        hit.point = start;
        hit.normal = startNormal;
        hit.fraction = 0.0f;
        hit.collider = c;
        out.push_back(hit);
    }
    // Box2D needs a ray of non-zero length; such a line is answered by the point overlap alone.
    if (d2 <= kMinLength2)
        return int(out.size());
    Raycast2DQuery query(layerMask, minDepth, maxDepth, out);
    gState.world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
    // Being stable, the sort leaves the start hits in front and in depth order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return int(out.size());
}

// Finds the colliders a 3D ray passes through, each taken as a flat shape at its own z. The
// linecast over the ray's xy track only supplies candidates between the two end depths; each is
// then tested where the ray really crosses its depth.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask,
                                            std::vector<RaycastHit2D>& out)
{
    out.clear();
    const float length = Magnitude(direction);
    const Vector3f dir = length > 0.0f ? direction / length : Vector3f::zero;
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float reach = infinite ? 100000.0f : distance;
    // Turns a distance along the ray into a fraction of its length. For an infinite ray k is 1, so
    // `fraction` holds the distance itself.
    const float k = infinite ? 1.0f : 1.0f / distance;
    const Vector3f end = origin + dir * reach;
    // A ray that keeps its z crosses no depth plane at a single point. A zero direction ends here
    // too, as its end equals its origin.
    if (!(std::fabs(origin.z - end.z) >= 0.000001f))
        return 0;
    std::vector<RaycastHit2D> scratch;
    LinecastAll(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, origin.z, end.z, scratch);
    const bool towardPlusZ = end.z > origin.z;
    // Ordered by depth along the ray, nearest first, replacing the linecast's order by xy
    // fraction.
    std::stable_sort(scratch.begin(), scratch.end(), [towardPlusZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = TransformZ(*a.collider), zb = TransformZ(*b.collider);
        return towardPlusZ ? za < zb : za > zb;
    });
    const Ray ray(origin, dir);
    for (const RaycastHit2D& s : scratch)
    {
        const float z = TransformZ(*s.collider);
        Plane plane(Vector3f(0.0f, 0.0f, -1.0f), z);
        float t = 0.0f;
        if (!IntersectRayPlane(ray, plane, &t))
            continue;
        const Vector2f p(origin.x + dir.x * t, origin.y + dir.y * t);
        // The xy track may touch a collider that the ray passes above or below at that depth; this
        // test drops it.
        if (!s.collider->OverlapPoint(p))
            continue;
        RaycastHit2D hit;
        hit.point = p;
        hit.normal = s.normal;
        // `dir` has unit length, so t is a distance. From z -10 towards +z with distance 20, a
        // collider at z 0 gives t 10, k 0.05 and fraction 0.5.
        hit.fraction = t * k;
        hit.collider = s.collider;
        out.push_back(hit);
    }
    return int(out.size());
}

int Physics2DManager::GetRayIntersectionNonAlloc(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask,
                                                 RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0 || !hits)
        return 0;
    std::vector<RaycastHit2D> scratch;
    GetRayIntersectionAll(origin, direction, distance, layerMask, scratch);
    // The hits are already nearest first, so a short buffer loses the farthest. The result counts
    // the hits written, not those found.
    const int n = std::min(capacity, int(scratch.size()));
    std::copy(scratch.begin(), scratch.begin() + n, hits);
    return n;
}
