/*
 * Owns the kit scenes and drives them from the player loop's hooks. A fixed step saves the poses
 * interpolation needs, simulates, writes the results into the transforms from the top of the
 * hierarchy down, and only then sends the trigger, contact and joint messages that ReportRecorder
 * gathered. Between steps, Interpolate shows bodies at in-between poses and
 * ResetInterpolatedTransforms puts the simulated ones back. Skinned cloths live in a pool of
 * scenes of their own, stepped once a rendered frame on job workers. InitializeClass has to run
 * before a manager is made, because the constructor sets up the scene it finds.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Null before InitializeClass and after CleanupClass, which is why most methods test it first.
// RecreateEmptyScene replaces it, so a pointer to it should not be kept across a level unload.
PhysicsKit::Scene* gScene = nullptr;
PhysicsKit::Scene* gInactiveScene = nullptr;
// The cloth scenes: skinned cloths, stepped on job workers, one job a scene.
std::vector<PhysicsKit::Scene*> gClothScenes;
// Kept beside the registered interfaces so CleanupClass can delete the objects after unregistering
// them.
PhysicsModule* gModule = nullptr;
PhysXRaycast* gRaycast = nullptr;

// Alignments below 16 are raised to 16. KitFree has to use the same memory label as this call.
void* KitAlloc(size_t size, int alignment) { return QUARN_MALLOC_ALIGNED(kMemPhysics, size, size_t(std::max(alignment, 16))); }
void KitFree(void* block) { QUARN_FREE(kMemPhysics, block); }

// Actor groups: 0 wants no contact reports, 1 start and end of touch, 2 also ongoing touch.
constexpr uint32_t kGroupReportFlags[3] = {0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                           PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch};

// Kit-wide parameters (the maximum angular velocity and the skin width): every scene has them.
float gMaxAngularVelocity = 7.0f;
// Held outside the scenes so that scenes made later start with the current value and the getter
// need not ask the kit.
float gSkinWidth = 0.025f;

// The caller owns the scene. Gravity and layer pairs are only starting values here: for the main
// scene AwakeAfterLoad replaces them with the project's.
PhysicsKit::Scene* CreateScene()
{
    auto* scene = new PhysicsKit::Scene();
    scene->SetMaxAngularVelocity(gMaxAngularVelocity);
    scene->SetSkinWidth(gSkinWidth);
    scene->SetGravity(PhysicsKit::Vec3{0.0f, -9.81f, 0.0f});
    // A pair reports what either of its groups wants: groups 0 and 2 together report start, end
    // and ongoing touch, while 0 with 0 reports nothing.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            scene->SetActorGroupPairFlags(i, j, kGroupReportFlags[i] | kGroupReportFlags[j]);
    // For the main scene this pair is overwritten as soon as ApplyLayerCollisionMatrix runs.
    scene->SetGroupCollisionFlag(3, 3, false);
    // Two spare materials, as the kit's first two after the default.
    scene->CreateMaterial(PhysicsKit::MaterialDesc{});
    scene->CreateMaterial(PhysicsKit::MaterialDesc{});
    return scene;
}

// May be null; the callers then fall back to a fixed step of 0.02 or a frame time of 0.
TimeManager* GetTime() { return static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager)); }

// The hooks are plain functions that look the manager up on each call, so they do nothing while no
// manager exists and follow a replaced one.
void HookFixedUpdate()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->FixedUpdate();
}
void HookInterpolate()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->Interpolate();
}
void HookReset()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->ResetInterpolatedTransforms();
}
void HookPaused()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->SimulatePaused();
}
void HookRenderFrame()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
    {
        // Begin and end run back to back, so the cloth jobs are finished before this hook returns.
        m->BeginClothSceneUpdate();
        m->EndClothSceneUpdate();
    }
}
void HookRecreate()
{
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->RecreateEmptyScene();
}

// Records what the kit reports during a step for the dispatch right after it.
class ReportRecorder : public PhysicsKit::ReportSink
{
public:
    explicit ReportRecorder(PhysicsManager& manager) : m_Manager(manager) {}
    // Only records. Sending from here would run script handlers in the middle of the kit's step.
    void OnTrigger(PhysicsKit::Shape& trigger, PhysicsKit::Shape& other, int status) override
    {
        m_Manager.GetTriggerRecords().push_back(
            TriggerRecord{status, static_cast<Collider*>(trigger.userData), static_cast<Collider*>(other.userData)});
    }
    void OnContact(PhysicsKit::Actor& a0, PhysicsKit::Actor& a1, uint32_t events, const std::vector<PhysicsKit::ContactPoint>& points) override
    {
        ContactRecord record;
        record.events = events;
        // Null for an actor without a rigidbody; the dispatch then addresses the collider instead.
        record.rigidbody0 = static_cast<Rigidbody*>(a0.userData);
        record.rigidbody1 = static_cast<Rigidbody*>(a1.userData);
        // The colliders of the first touching shape pair (on a compound body the actor's
        // first shape need not be the one touching).
        if (!points.empty())
        {
            record.collider0 = static_cast<Collider*>(points[0].shape0->userData);
            record.collider1 = static_cast<Collider*>(points[0].shape1->userData);
        }
        else
        {
            // An event without points names no shape pair, so each actor's first shape stands in,
            // or null if it has none.
            record.collider0 = a0.GetShapes().empty() ? nullptr : static_cast<Collider*>(a0.GetShapes()[0]->userData);
            record.collider1 = a1.GetShapes().empty() ? nullptr : static_cast<Collider*>(a1.GetShapes()[0]->userData);
        }
        // An actor that is not dynamic counts as standing still. With velocities (3, 0, 0) and
        // (-1, 0, 0) the relative velocity is (4, 0, 0), the first as seen from the second.
        const Vector3f v0 = a0.IsDynamic() ? FromKit(a0.GetLinearVelocity()) : Vector3f::zero;
        const Vector3f v1 = a1.IsDynamic() ? FromKit(a1.GetLinearVelocity()) : Vector3f::zero;
        record.relativeVelocity = v0 - v1;
        // The points are copied into engine types so the record does not depend on the kit's list
        // after this call.
        for (const PhysicsKit::ContactPoint& p : points)
            record.points.push_back(CollisionContactPoint{static_cast<Collider*>(p.shape0->userData), static_cast<Collider*>(p.shape1->userData),
                                                          FromKit(p.point), FromKit(p.normal)});
        m_Manager.GetContactRecords().push_back(std::move(record));
    }
    // The kit frees the joint itself: its engine joint forgets it now.
    void OnJointBreak(PhysicsKit::Joint& joint, float impulse) override
    {
        // The owner may be null; the record then carries ID 0.
        auto* owner = static_cast<Quarn::Joint*>(joint.userData);
        if (owner)
            owner->ForgetKitJoint();
        m_Manager.GetJointBreakRecords().push_back(JointBreakRecord{impulse, owner ? owner->GetInstanceID() : 0});
    }

private:
    PhysicsManager& m_Manager;
};

// The argument travels as a plain integer, and kind tells the receiver what it points to. For
// collisions it is a ContactRecord and not an Object, so kind and pointer have to match.
void SendTo(Quarn::Component* target, const MessageIdentifier& message, Object* argument, int kind)
{
    if (!target)
        return;
    MessageData data(kind, reinterpret_cast<uintptr_t>(argument));
    target->SendMessageAny(message, data);
}
} // namespace

PhysicsKit::Scene* GetPhysicsScene() { return gScene; }
PhysicsKit::Scene* GetInactivePhysicsScene() { return gInactiveScene; }
// Dereferences without a test, so it is only for callers that know the manager exists; others use
// the pointer version.
PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }
PhysicsManager* GetPhysicsManagerPtr() { return static_cast<PhysicsManager*>(GetGlobalManagerPointer(kPhysicsManager)); }

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    if (!gScene)
        return;
    SetMinPenetrationForPenalty(0.01f);
    UpdateDefaultMaterial();
    SetupReportCallbacks();
    // The list of collider classes is taken once, here; SetColliderTransformMessages goes through
    // it several times a frame.
    Object::FindAllDerivedClasses(Collider::kClassID, m_ColliderClassIDs, true);
}

PhysicsManager::~PhysicsManager()
{
    // The recorder writes into this manager's record lists, so it must be off the scene before
    // they go.
    ReleaseReportCallbacks();
    m_InterpolatedBodies.Clear();
    for (auto& list : m_DepthLists)
        list.Clear();
}

void PhysicsManager::InitializeClass()
{
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    gRaycast = QUARN_NEW(PhysXRaycast, kMemPhysics)();
    SetIRaycast(gRaycast);
    gModule = QUARN_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(gModule);
    // Every allocation of the kit is labelled "Physics" from here on.
    PhysicsKit::SetAllocator(&KitAlloc, &KitFree);
    if (!gInactiveScene)
        gInactiveScene = CreateScene();
    gScene = CreateScene();
    const int processors = GetProcessorCount();
    // One slot on a single processor, otherwise four a processor up to 32: 4 processors give 16
    // slots and 12 give 32. The slots start null, and GetClothScene fills them when needed.
    gClothScenes.assign(processors < 2 ? 1u : size_t(std::min(4 * processors, 32)), nullptr);
    CharacterController::InitializeControllerManager();
    FrameHookTable& hooks = GetFrameHooks();
    hooks.physicsFixedStep = &HookFixedUpdate;
    hooks.physicsInterpolate = &HookInterpolate;
    hooks.physicsResetInterpolations = &HookReset;
    hooks.physicsTimeStopped = &HookPaused;
    hooks.physicsRenderFrame = &HookRenderFrame;
    GlobalCallbackArrays(kDidUnloadLevelCallbacks).Register(&HookRecreate);
}

void PhysicsManager::CleanupClass()
{
    // The interface is cleared before its object is deleted, so no caller can fetch a pointer to
    // freed memory.
    SetIRaycast(nullptr);
    QUARN_DELETE(gRaycast, kMemPhysics);
    gRaycast = nullptr;
    SetIPhysics(nullptr);
    QUARN_DELETE(gModule, kMemPhysics);
    gModule = nullptr;
    FrameHookTable& hooks = GetFrameHooks();
    hooks.physicsFixedStep = nullptr;
    hooks.physicsInterpolate = nullptr;
    hooks.physicsResetInterpolations = nullptr;
    hooks.physicsTimeStopped = nullptr;
    hooks.physicsRenderFrame = nullptr;
    GlobalCallbackArrays(kDidUnloadLevelCallbacks).Unregister(&HookRecreate);
    CharacterController::CleanupControllerManager();
    // Cloths still made go with their scenes; their components forget them.
    {
        std::vector<Object*> cloths;
        Object::FindObjectsOfType(Quarn::Cloth::kClassID, &cloths, true);
        for (Object* o : cloths)
            static_cast<Quarn::Cloth*>(o)->ForgetKitCloth();
    }
    // Deleted only after the cloth components have forgotten their kit cloths, which go with these
    // scenes.
    for (PhysicsKit::Scene*& scene : gClothScenes)
    {
        delete scene;
        scene = nullptr;
    }
    gClothScenes.clear();
    // Has to come before the scene is deleted, because it asks gScene for its report sink.
    if (PhysicsManager* m = GetPhysicsManagerPtr())
        m->ReleaseReportCallbacks();
    delete gScene;
    gScene = nullptr;
    delete gInactiveScene;
    gInactiveScene = nullptr;
}

void PhysicsManager::SetupReportCallbacks()
{
    // Makes repeated calls harmless: an earlier recorder is taken off and deleted before the new
    // one is made.
    ReleaseReportCallbacks();
    if (!gScene)
        return;
    m_Reports = new ReportRecorder(*this);
    gScene->SetReportSink(m_Reports);
}

void PhysicsManager::ReleaseReportCallbacks()
{
    // The sink is removed only if it is this manager's own, so one manager going away does not
    // silence another.
    if (gScene && gScene->GetReportSink() == m_Reports)
        gScene->SetReportSink(nullptr);
    delete m_Reports;
    m_Reports = nullptr;
}

// These settings are stored in the scene itself. The constants answer when there is no scene.
float PhysicsManager::GetBounceThreshold() const { return gScene ? gScene->GetBounceThreshold() : 2.0f; }
float PhysicsManager::GetSleepVelocity() const { return gScene ? gScene->GetSleepLinear() : 0.15f; }
float PhysicsManager::GetSleepAngularVelocity() const { return gScene ? gScene->GetSleepAngular() : 0.14f; }
float PhysicsManager::GetMaxAngularVelocity() const { return gMaxAngularVelocity; }
float PhysicsManager::GetMinPenetrationForPenalty() const { return gScene ? gSkinWidth : 1.0f; }

void PhysicsManager::SetMaxAngularVelocity(float w)
{
    // Stored even without a scene, so scenes made later start with it. Cloth scenes that already
    // exist keep the value they were made with.
    gMaxAngularVelocity = w;
    for (PhysicsKit::Scene* scene : {gScene, gInactiveScene})
        if (scene)
            scene->SetMaxAngularVelocity(w);
}

void PhysicsManager::SetMinPenetrationForPenalty(float depth)
{
    // Without a scene the value is dropped, unlike the maximum angular velocity.
    if (!gScene)
        return;
    gSkinWidth = depth;
    for (PhysicsKit::Scene* scene : {gScene, gInactiveScene})
        if (scene)
            scene->SetSkinWidth(depth);
}

template <typename TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A remap pass needs only object references, and of the fields here that is the default
    // material.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        // Five settings live in the kit and are converted on every read and write.
        float bounce = GetBounceThreshold();
        float sleepVelocity = GetSleepVelocity();
        float sleepAngular = GetSleepAngularVelocity();
        float maxAngular = GetMaxAngularVelocity();
        float minPenetration = GetMinPenetrationForPenalty();
        transfer.Transfer(bounce, "m_BounceThreshold");
        transfer.Transfer(sleepVelocity, "m_SleepVelocity");
        transfer.Transfer(sleepAngular, "m_SleepAngularVelocity");
        transfer.Transfer(maxAngular, "m_MaxAngularVelocity");
        transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
        // Goes through a local so that the limits below are applied on reading.
        int iterations = m_SolverIterationCount;
        transfer.Transfer(iterations, "m_SolverIterationCount");
        transfer.TransferWithTypeString(m_RaycastsHitTriggers, "m_RaycastsHitTriggers", "bool");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        // Writing and other passes stop at the locals; only a binary read hands the values on.
        // Without a scene the scene settings have still been read from the data, which keeps the
        // fields after them in place, but they are not used.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            if (gScene)
            {
                gScene->SetBounceThreshold(bounce);
                gScene->SetSleepThresholds(sleepVelocity, sleepAngular);
                SetMaxAngularVelocity(maxAngular);
                SetMinPenetrationForPenalty(minPenetration);
                // Kept within 1 to 100: a stored 0 becomes 1 and 250 becomes 100.
                m_SolverIterationCount = std::clamp(iterations, 1, 100);
            }
            // A short matrix keeps the missing rows colliding with everything.
            m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (!gScene)
        return;
    // Transfer and Reset only store the gravity and the layer matrix; this is where they reach the
    // kit.
    gScene->SetGravity(ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    // Only the registered manager may set material 0, so a second instance being loaded leaves the
    // scene's default alone.
    if (GetGlobalManagerPointer(kPhysicsManager) == this)
        UpdateDefaultMaterial();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!gScene)
        return;
    // Gravity and layers wait for AwakeAfterLoad to reach the scene, while the penetration depth
    // below is applied at once.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.assign(32, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    SetMinPenetrationForPenalty(0.01f);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // The stored copy matters as well: BeginClothSceneUpdate takes the gravity for the cloth
    // scenes from it.
    m_Gravity = gravity;
    if (gScene)
        gScene->SetGravity(ToKit(gravity));
}

void PhysicsManager::SetLayerCollisionMatrix(const std::vector<uint32_t>& matrix)
{
    m_LayerCollisionMatrix = matrix;
    // Leaves exactly 32 rows, which the loop that applies them relies on; extra rows are cut off.
    m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
    ApplyLayerCollisionMatrix();
}

// Only the upper triangle is read: the pair (i, j) with i <= j takes bit j of row i.
void PhysicsManager::ApplyLayerCollisionMatrix()
{
    if (!gScene)
        return;
    // Layers 2 and 5 collide if bit 5 of row 2 is set; bit 2 of row 5 is not looked at. Starting j
    // at i includes each layer against itself.
    for (uint32_t i = 0; i < 32; ++i)
        for (uint32_t j = i; j < 32; ++j)
            gScene->SetGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] >> j) & 1u);
}

void PhysicsManager::UpdateDefaultMaterial()
{
    // The cached pointer goes stale when m_DefaultMaterial changes, so a change has to be followed
    // by this call.
    m_CachedDefaultMaterial = m_DefaultMaterial.Resolve();
    if (!gScene)
        return;
    // If that material has no kit material yet, nothing is copied now; it copies itself when it
    // awakes, provided it is the manager's default.
    if (m_CachedDefaultMaterial)
        m_CachedDefaultMaterial->CopyToDefaultMaterial();
    else
        gScene->SetMaterial(0, PhysicsKit::MaterialDesc{0.6f, 0.6f, 0.0f, PhysicsKit::kCombineAverage, PhysicsKit::kCombineAverage});
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    UpdateDefaultMaterial();
}

bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, PhysicsRaycastHit& hit, uint32_t layerMask)
{
    if (!gScene)
        return false;
    // The kit gets the largest finite float in place of infinity, so its distance arithmetic
    // starts from a finite number.
    if (std::isinf(maxDistance))
        maxDistance = std::numeric_limits<float>::max();
    PhysicsKit::RayHit kitHit;
    // On a miss the caller's hit is left untouched, so it may be read only after a true result.
    if (!gScene->RaycastClosestShape(ToKit(origin), ToKit(direction), maxDistance, layerMask, kitHit))
        return false;
    hit.point = FromKit(kitHit.point);
    hit.normal = FromKit(kitHit.normal);
    hit.faceIndex = kitHit.faceIndex;
    hit.distance = kitHit.distance;
    hit.u = kitHit.u;
    hit.v = kitHit.v;
    hit.collider = static_cast<Collider*>(kitHit.shape->userData);
    return true;
}

void PhysicsManager::InsertRigidbodyAtDepth(int depth, DepthLink& link)
{
    // Depths of 63 and more share the last list, where a parent is no longer sure to come before
    // its child. Negative depths go into list 0.
    if (depth >= 63)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = 63;
    }
    // A link sits in one list at a time, so a body whose depth changed is moved and not entered
    // twice.
    link.RemoveFromList();
    m_DepthLists[std::max(depth, 0)].PushBack(link);
}

// Switched off while this manager writes simulated poses into transforms. Otherwise each write
// would come back to the colliders as a move and push poses into shapes that have just been
// simulated. Each call with false needs a matching call with true.
void PhysicsManager::SetColliderTransformMessages(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (int classID : m_ColliderClassIDs)
        handler.SetMessageHandled(classID, kTransformChanged.messageID, enabled);
    m_ColliderTransformMessages = enabled;
}

void PhysicsManager::FixedUpdate()
{
    if (!gScene)
        return;
    for (InterpolationEntry* e = m_InterpolatedBodies.First(); e != m_InterpolatedBodies.End(); e = e->next)
    {
        // Lets the entry take part in interpolation again from this step on.
        e->skip = 0;
        // Only mode 1 blends from the pose before the step, so it has to be saved before Simulate
        // overwrites it. Mode 2 works from the current pose and the velocities.
        if (e->body->GetInterpolation() == 1 && e->body->GetActor())
        {
            const PhysicsKit::Pose pose = e->body->GetActor()->GetGlobalPose();
            e->position = FromKit(pose.p);
            e->rotation = FromKit(pose.q);
        }
    }
    TimeManager* time = GetTime();
    gScene->Simulate(time ? time->GetFixedDeltaTime() : 0.02f);
    SetColliderTransformMessages(false);
    // Parents come first: writing a parent moves its children with it, and each child body then
    // gets its own simulated pose. The other way round, the parent's write would shift children
    // already placed.
    for (auto& list : m_DepthLists)
        for (DepthLink* link = list.First(); link != list.End();)
        {
            // Taken before any message goes out, because a handler may remove this body from the
            // list.
            DepthLink* next = link->next;
            Rigidbody& body = *link->body;
            PhysicsKit::Actor* actor = body.GetActor();
            // A sleeping body has not moved, so its transform is left alone, as is that of a body
            // with a kinematic target set.
            if (actor && !actor->IsSleeping() && !body.GetKinematicTargetSet())
            {
                const PhysicsKit::Pose pose = actor->GetGlobalPose();
                if (Transform* t = body.QueryComponent<Transform>())
                    SetTransformPositionAndRotationSafe(*t, FromKit(pose.p), FromKit(pose.q));
                Quarn::GameObject* go = body.GetGameObjectPtr();
                // The message is built only for objects whose supported messages have this bit.
                if (go && (go->GetSupportedMessages() & 0x20))
                {
                    // The message carries the address of this local, so a receiver may use it only
                    // during the call.
                    Vector3f velocity = FromKit(actor->GetLinearVelocity());
                    MessageData data(kMessageValueVelocity, reinterpret_cast<uintptr_t>(&velocity));
                    go->SendMessageAny(kDidVelocityChange, data);
                }
            }
            link = next;
        }
    // Back on before the reports go out, so that a transform moved by a script's handler does
    // reach its colliders.
    SetColliderTransformMessages(true);
    ProcessRecordedReports();
}

void PhysicsManager::Interpolate()
{
    TimeManager* time = GetTime();
    // Each clock is rounded to float before the difference is taken.
    const float dtSince = time ? float(time->GetCurTime()) - float(time->GetFixedTime()) : 0.0f;
    InterpolateAt(dtSince, time ? time->GetFixedDeltaTime() : 0.02f);
}

void PhysicsManager::InterpolateAt(float dtSince, float fixedDeltaTime)
{
    if (!gScene)
        return;
    SetColliderTransformMessages(false);
    // The rigidbody class is silenced too: a pose made only for display must not be reported to
    // the body as a move.
    GetMessageHandler().SetMessageHandled(Rigidbody::kClassID, kTransformChanged.messageID, false);
    float t = dtSince / fixedDeltaTime;
    // Held within 0 to 1, so mode 1 never goes past the latest simulated pose.
    t = t < 0.0f ? 0.0f : std::min(t, 1.0f);
    for (InterpolationEntry* e = m_InterpolatedBodies.First(); e != m_InterpolatedBodies.End(); e = e->next)
    {
        Rigidbody& body = *e->body;
        PhysicsKit::Actor* actor = body.GetActor();
        // Entries marked to be skipped wait for the next fixed step, which clears the mark.
        if (e->skip != 0 || !actor || actor->IsSleeping())
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        const Vector3f current = FromKit(pose.p);
        const Quaternionf currentRotation = FromKit(pose.q);
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == 1)
        {
            // Shows the body between its last two simulated poses. With 0.005 seconds gone of a
            // 0.02 step, t is 0.25, and a move from x = 1 to x = 2 shows at 1.25.
            position = e->position * (1.0f - t) + current * t;
            rotation = Slerp(e->rotation, currentRotation, t);
        }
        else if (body.GetInterpolation() == 2)
        {
            // Runs ahead of the last step with the current velocity: at 10 units a second and
            // 0.005 seconds, 0.05 units further. This uses dtSince itself and not the limited t.
            position = current + FromKit(actor->GetLinearVelocity()) * dtSince;
            const Vector3f w = FromKit(actor->GetAngularVelocity());
            const float length = Magnitude(w);
            Quaternionf q = Quaternionf::identity();
            // Below this speed the rotation stays as it is, which also avoids dividing by a length
            // near zero.
            if (length > 1e-5f)
            {
                // A quaternion holds half the angle. For w = (0, 2, 0) and 0.01 seconds, h is 0.01
                // and q is (0, sin 0.01, 0, cos 0.01), a turn of 0.02 radians about y.
                const float h = 0.5f * length * dtSince;
                const Vector3f axis = w * (std::sin(h) / length);
                q = Quaternionf(axis.x, axis.y, axis.z, std::cos(h));
                const float norm = Magnitude(q);
                q = norm < 1e-5f ? Quaternionf::identity() : q / norm;
            }
            // On the left, so the turn is made about world axes, in which the angular velocity is
            // given.
            rotation = q * currentRotation;
        }
        else
            continue;
        if (Transform* transform = body.QueryComponent<Transform>())
            SetTransformPositionAndRotationSafe(*transform, position, rotation);
    }
    SetColliderTransformMessages(true);
    GetMessageHandler().SetMessageHandled(Rigidbody::kClassID, kTransformChanged.messageID, true);
}

// Replaces the poses shown by InterpolateAt with the simulated ones, so that later reads of the
// transform see the real state. Sleeping bodies are passed over, just as InterpolateAt passes over
// them.
void PhysicsManager::ResetInterpolatedTransforms()
{
    for (InterpolationEntry* e = m_InterpolatedBodies.First(); e != m_InterpolatedBodies.End(); e = e->next)
    {
        PhysicsKit::Actor* actor = e->body->GetActor();
        if (!actor || actor->IsSleeping())
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        if (Transform* t = e->body->QueryComponent<Transform>())
            SetTransformPositionAndRotationSafeNoNotify(*t, FromKit(pose.p), FromKit(pose.q));
    }
}

void PhysicsManager::SimulatePaused()
{
    if (!gScene)
        return;
    // A step of no length moves the simulation by no time; what the kit reports during it is still
    // sent.
    gScene->Simulate(0.0f);
    ProcessRecordedReports();
}

void PhysicsManager::RecreateEmptyScene()
{
    // Only a scene with nothing left in it: a cloth counts as much as an actor.
    if (!gScene || gScene->GetActorCount() != 0 || gScene->GetClothCount() != 0)
        return;
    // The materials are saved, their kit materials dropped with the old scene, and made anew.
    std::vector<Object*> found;
    Object::FindObjectsOfType(PhysicMaterial::kClassID, &found, true);
    std::vector<PhysicMaterial*> materials;
    for (Object* o : found)
    {
        auto* m = static_cast<PhysicMaterial*>(o);
        // Forgotten and not released, because the index belongs to the scene about to be deleted.
        // The -1 also makes AwakeAfterLoad create a new kit material instead of updating an index
        // the new scene does not know.
        m->SetKitMaterial(-1);
        materials.push_back(m);
    }
    // The recorder has to leave the old scene while that scene still exists; a new one is attached
    // once gScene points to the new scene.
    ReleaseReportCallbacks();
    delete gScene;
    gScene = CreateScene();
    SetupReportCallbacks();
    for (PhysicMaterial* m : materials)
    {
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // No kit material could be made. The object then uses index 0, the scene's default, and
        // the error names it.
        if (m->GetMaterialIndex() <= 0)
        {
            ErrorString(std::string("Invalid physics material ") + m->GetName());
            m->SetKitMaterial(0);
        }
    }
    // Comes after the materials, because it copies the default material's kit material into slot
    // 0. It also gives the new scene its gravity and layer pairs.
    AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void PhysicsManager::ProcessRecordedReports()
{
    // Handlers may destroy objects that later records still point to, so destruction is put off
    // until the records have been worked through.
    SetDisableImmediateDestruction(true);
    for (const TriggerRecord& r : m_TriggerRecords)
    {
        const MessageIdentifier& message = r.status == PhysicsKit::kTriggerEnter ? kTriggerEnter
                                           : r.status == PhysicsKit::kTriggerLeave ? kTriggerExit
                                                                                   : kTriggerStay;
        Collider* a = r.trigger;
        Collider* b = r.other;
        // A shape without a collider behind it has nobody to name in the message.
        if (!a || !b)
            continue;
        Rigidbody* rbA = a->GetRigidbody();
        Rigidbody* rbB = b->GetRigidbody();
        // The trigger collider is always told. The other side is told through its rigidbody if it
        // has one, otherwise through its collider.
        SendTo(a, message, b, Collider::kClassID);
        SendTo(rbB ? static_cast<Quarn::Component*>(rbB) : b, message, a, Collider::kClassID);
        // When the other collider is itself a trigger on a different object from its body, the
        // message to the body has not reached it, so it gets its own.
        if (rbB && rbB->GetGameObjectPtr() != b->GetGameObjectPtr() && b->GetIsTrigger())
            SendTo(b, message, a, Collider::kClassID);
        // A trigger on a child object also tells the body it belongs to; on the same object that
        // would be a second message.
        if (rbA && rbA->GetGameObjectPtr() != a->GetGameObjectPtr())
            SendTo(rbA, message, b, Collider::kClassID);
    }
    m_TriggerRecords.clear();
    for (ContactRecord& r : m_ContactRecords)
    {
        // One record may carry several events at once; they are then sent in this order, enter,
        // exit, stay.
        const struct
        {
            uint32_t bit;
            const MessageIdentifier* message;
        } events[] = {{PhysicsKit::kNotifyOnStartTouch, &kCollisionEnter},
                      {PhysicsKit::kNotifyOnEndTouch, &kCollisionExit},
                      {PhysicsKit::kNotifyOnTouch, &kCollisionStay}};
        for (const auto& e : events)
        {
            if (!(r.events & e.bit))
                continue;
            // Both sides get the same record, and this flag tells the receiver which side it is
            // on. It is set before each send, and the record is only good during the call because
            // the list is cleared afterwards.
            r.swapped = false;
            Quarn::Component* side0 = r.rigidbody0 ? static_cast<Quarn::Component*>(r.rigidbody0) : r.collider0;
            SendTo(side0, *e.message, reinterpret_cast<Object*>(&r), kMessageValueCollision);
            r.swapped = true;
            Quarn::Component* side1 = r.rigidbody1 ? static_cast<Quarn::Component*>(r.rigidbody1) : r.collider1;
            SendTo(side1, *e.message, reinterpret_cast<Object*>(&r), kMessageValueCollision);
        }
    }
    m_ContactRecords.clear();
    // Broken joints carry instance ids: a script may destroy the joint (or its object) in its
    // handler, so each use looks it up again.
    for (const JointBreakRecord& r : m_JointBreakRecords)
    {
        // An inactive object gets no message, but its broken joint is still destroyed below.
        if (auto* joint = DynamicCast<Quarn::Joint>(LookupInstanceID(r.jointInstanceID)))
            if (Quarn::GameObject* go = joint->GetGameObjectPtr(); go && go->IsActive())
            {
                // The message argument is an integer, so the float travels as its bit pattern;
                // memcpy moves the bits without converting the value.
                uint32_t bits;
                std::memcpy(&bits, &r.impulse, sizeof bits);
                MessageData data(kMessageValueFloat, bits);
                go->SendMessageAny(kJointBreak, data);
            }
        if (auto* joint = DynamicCast<Quarn::Joint>(LookupInstanceID(r.jointInstanceID)); joint && joint->GetGameObjectPtr())
        {
            // Immediate destruction is allowed just for this joint and blocked again before the
            // next record's handler runs.
            SetDisableImmediateDestruction(false);
            DestroyObjectChecked(joint, true);
            SetDisableImmediateDestruction(true);
        }
    }
    m_JointBreakRecords.clear();
    SetDisableImmediateDestruction(false);
}

namespace
{
// What every cloth-scene job of a frame reads (set before the jobs are submitted).
struct ClothStep
{
    // Fixed step divided by smoothed frame time; 1 when nothing is stepped.
    float scale = 1.0f;
    Vector3f gravity;
    float deltaTime = 0.0f;
} gClothStep;

// A cloth scene's step, on a worker: gravity and each cloth's acceleration scaled from the fixed
// step to the smoothed frame time, the step, then each cloth written back into its renderer.
uint32_t ClothSceneJob(void* data)
{
    auto& scene = *static_cast<PhysicsKit::Scene*>(data);
    // With a fixed step of 0.02 and a frame of 0.01 the scale is 2, so gravity of -9.81 becomes
    // -19.62. Over the shorter frame that adds the same velocity as one fixed step at normal
    // gravity.
    scene.SetGravity(ToKit(gClothStep.gravity * gClothStep.scale));
    for (int i = 0; i < scene.GetClothCount(); ++i)
    {
        PhysicsKit::Cloth* cloth = scene.GetCloth(i);
        const PhysicsKit::Vec3 a = cloth->GetExternalAcceleration();
        // The scaled value stays in the cloth, so the acceleration has to be set afresh before
        // each step or it would be scaled again.
        cloth->SetExternalAcceleration(PhysicsKit::Vec3{a.x * gClothStep.scale, a.y * gClothStep.scale, a.z * gClothStep.scale});
    }
    scene.Simulate(gClothStep.deltaTime);
    for (int i = 0; i < scene.GetClothCount(); ++i)
        if (auto* owner = static_cast<Quarn::Cloth*>(scene.GetCloth(i)->userData); owner && owner->GetClassID() == Quarn::SkinnedCloth::kClassID)
            static_cast<Quarn::SkinnedCloth*>(owner)->WriteBack();
    return 0;
}
} // namespace

// Counts the slots, including those that hold no scene at the moment.
int PhysicsManager::GetClothScenePoolSize() const { return int(gClothScenes.size()); }

// Spreads cloths over the pool: the first scene without a cloth wins, made on the spot if its slot
// is null, so scenes are shared only when each one has a cloth. After that the fewest particles
// decide: loads of 300, 120 and 500 give the second. An empty pool gives null. The caller should
// add its cloth before the next cloth update, which deletes scenes left without one.
PhysicsKit::Scene* PhysicsManager::GetClothScene()
{
    PhysicsKit::Scene* best = gClothScenes.empty() ? nullptr : gClothScenes[0];
    // The largest int, so the first scene measured replaces it.
    int bestLoad = std::numeric_limits<int>::max();
    for (PhysicsKit::Scene*& entry : gClothScenes)
    {
        if (!entry)
        {
            entry = CreateScene();
            entry->SetGravity(PhysicsKit::Vec3{0.0f, -9.81f, 0.0f});
        }
        if (entry->GetClothCount() == 0)
            return entry;
        int load = 0;
        for (int i = 0; i < entry->GetClothCount(); ++i)
            load += entry->GetCloth(i)->GetNumberOfParticles();
        if (load < bestLoad)
        {
            best = entry;
            bestLoad = load;
        }
        // No later scene can have a smaller load, so the search ends here.
        if (load == 0)
            return best;
    }
    return best;
}

void PhysicsManager::BeginClothSceneUpdate()
{
    TimeManager* time = GetTime();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    // The first frame time is taken as it is, and later ones count for a hundredth: an average of
    // 0.02 and a frame of 0.03 give 0.0201. A single slow frame therefore hardly changes the cloth
    // step.
    m_AverageDeltaTime = m_AverageDeltaTime == 0.0f ? dt : 0.99f * m_AverageDeltaTime + 0.01f * dt;
    m_ClothJobGroup = -1;
    if (gClothScenes.empty())
        return;
    SkinnedClothHooks& hooks = GetSkinnedClothHooks();
    // Runs before the jobs start; its results wait in m_PendingSkinResults until
    // EndClothSceneUpdate uploads them.
    if (hooks.updateAllSkinnedMeshes)
        hooks.updateAllSkinnedMeshes(0, m_PendingSkinResults);
    // A frame time that is not above 0 (a first frame of delta 0) steps no cloth: the scale
    // below would divide by it.
    const bool step = m_AverageDeltaTime > 0.0f && std::isfinite(m_AverageDeltaTime);
    // The shared step values have to be complete before the first job is submitted, since the
    // workers read them without a lock.
    gClothStep.scale = step ? (time ? time->GetFixedDeltaTime() : 0.02f) / m_AverageDeltaTime : 1.0f;
    gClothStep.gravity = m_Gravity;
    gClothStep.deltaTime = m_AverageDeltaTime;
    JobScheduler* scheduler = GetJobScheduler();
    m_ClothJobGroup = scheduler ? scheduler->BeginGroup(int(gClothScenes.size())) : -1;
    for (PhysicsKit::Scene*& scene : gClothScenes)
    {
        if (!scene)
            continue;
        // A scene whose last cloth has gone is deleted, and its null slot can be filled again by
        // GetClothScene. This comes before the step test, so it happens even in a frame that steps
        // nothing.
        if (scene->GetClothCount() == 0)
        {
            delete scene;
            scene = nullptr;
            continue;
        }
        if (!step)
            continue;
        // Without a job group, or when the scheduler does not take the job, the scene is stepped
        // on this thread, so it does not miss a frame.
        if (m_ClothJobGroup < 0 || !scheduler->SubmitJob(m_ClothJobGroup, &ClothSceneJob, scene, nullptr))
            ClothSceneJob(scene);
    }
}

void PhysicsManager::EndClothSceneUpdate()
{
    // The workers write cloth results back, so the upload below has to wait for them. Until then
    // the cloth scenes belong to the jobs.
    if (m_ClothJobGroup >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_ClothJobGroup);
    // A second call then has no group to wait for.
    m_ClothJobGroup = -1;
    SkinnedClothHooks& hooks = GetSkinnedClothHooks();
    if (hooks.uploadPendingSkinResults)
        hooks.uploadPendingSkinResults(m_PendingSkinResults);
    m_PendingSkinResults.clear();
}

void RegisterClassCallbacks_PhysicsManager()
{
    // Passing InitializeClass and CleanupClass here ties the scenes to the class and not to one
    // manager object.
    RegisterClassCallbacks(PhysicsManager::kClassID, &RegisterObjectClass<PhysicsManager>, &PhysicsManager::InitializeClass, nullptr,
                           &PhysicsManager::CleanupClass);
}
