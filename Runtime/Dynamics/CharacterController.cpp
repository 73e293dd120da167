/*
 * Drives a capsule through the kit's character controller and brings the outcome back to the
 * transform, the message handlers and the root motion record. CreateShape turns the stored
 * settings and the world scale into a kit controller. Move runs it, sends out the hits gathered
 * meanwhile, and then updates flags, velocity and transform. In the other direction,
 * TransformChanged and ScaleChanged push outside changes into the kit controller. All controllers
 * share one manager and one hit report, so the manager must exist before a shape is made and each
 * move has to empty the report it filled.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Lower bound for the sizes given to the kit, so a zero scale or a capsule without a cylinder part
// still yields positive numbers.
constexpr float kSmallestSize = 1e-5f;
constexpr float kPi = 3.1415927f;

// Collects what a move meets for the dispatch right after it; only game objects that handle
// the message have their hits kept.
class ControllerHitReport : public PhysicsKit::ControllerHitReport
{
public:
    int onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // The pointer is the component that CreateShape stored in the descriptor's user data; the
        // hit shape's user data is read as its Collider in the same way.
        auto* controller = static_cast<CharacterController*>(hit.controller->GetUserData());
        Quarn::GameObject* go = controller ? controller->GetGameObjectPtr() : nullptr;
        if (!go || !go->WillHandleMessage(kControllerColliderHit))
            return 0;
        ControllerHitRecord record;
        record.collider = static_cast<Collider*>(hit.shape->userData);
        // The kit reports world positions in doubles; they are narrowed to the engine's floats
        // here.
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        records.push_back(record);
        return 0;
    }
    // Two controllers meeting is not told to either.
    int onControllerHit(const PhysicsKit::ControllersHit&) override { return 0; }

    std::vector<ControllerHitRecord> records;
};

// One report serves every controller, since each descriptor points at it. Records carry no owner,
// which is why Move takes them out before any handler can start another move.
ControllerHitReport gHitReport;
PhysicsKit::ControllerManager* gControllerManager = nullptr;

// The controller manager's memory comes straight from the system heap, not through the
// engine's labels.
class ControllerManagerAllocator final : public PhysicsKit::ControllerAllocator
{
public:
    void* Allocate(size_t size) override { return std::malloc(size); }
    void* Reallocate(void* block, size_t size) override { return std::realloc(block, size); }
    void Free(void* block) override { std::free(block); }
};
ControllerManagerAllocator* gControllerAllocator = nullptr;

TimeManager* FrameTime() { return static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager)); }

// The layers the character meets: the layer matrix read as the scene reads it, each pair by
// the smaller layer's row.
uint32_t ActiveGroups(uint32_t layer)
{
    // Without a physics manager there is no matrix to ask, so all 32 bits are set and the
    // character meets every layer.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
        return 0xFFFFFFFFu;
    const std::vector<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
    uint32_t groups = 0;
    for (uint32_t j = 0; j < 32; ++j)
    {
        // Each pair is stored once, in the smaller layer's row. For layer 5, j = 2 reads bit 5 of
        // row 2 and j = 9 reads bit 9 of row 5. A row beyond the matrix's end counts as not
        // colliding.
        const uint32_t low = std::min(layer, j), high = std::max(layer, j);
        if (low < matrix.size() && ((matrix[low] >> high) & 1u))
            groups |= 1u << j;
    }
    return groups;
}

PhysicsKit::ExtendedVec3 Extended(const Vector3f& v) { return PhysicsKit::ExtendedVec3{double(v.x), double(v.y), double(v.z)}; }
Vector3f Narrow(const PhysicsKit::ExtendedVec3& v) { return Vector3f(float(v.x), float(v.y), float(v.z)); }
} // namespace

template <typename TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's material, trigger and enabled switches are not stored for controllers.
    Quarn::Component::Transfer(transfer);
    transfer.SetVersion(2);
    // The fields below are plain numbers without object references, so a pass that remaps
    // references has nothing to do here.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Height, "m_Height", 0x800);
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
        transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
        transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

CharacterController::~CharacterController() { Cleanup(); }

// A second call keeps the existing manager, and with it the controllers already made.
void CharacterController::InitializeControllerManager()
{
    if (!gControllerManager)
    {
        gControllerAllocator = new ControllerManagerAllocator();
        gControllerManager = new PhysicsKit::ControllerManager(gControllerAllocator);
    }
}

void CharacterController::CleanupControllerManager()
{
    // Controllers still made are released with the manager; their components forget them.
    std::vector<Object*> found;
    Object::FindObjectsOfType(kClassID, &found, true);
    for (Object* o : found)
    {
        auto* c = static_cast<CharacterController*>(o);
        // Both pointers are cleared before the manager goes, so a later Cleanup finds no
        // controller and does not release it a second time.
        c->m_Controller = nullptr;
        c->m_Shape = nullptr;
    }
    // The manager is deleted before the allocator, because it gives its memory back through it.
    delete gControllerManager;
    gControllerManager = nullptr;
    delete gControllerAllocator;
    gControllerAllocator = nullptr;
}

PhysicsKit::ControllerManager* CharacterController::GetControllerManager() { return gControllerManager; }

// The kit wants the cylinder part without the two caps, so twice the scaled radius comes off the
// scaled full height. With height 2, radius 0.3 and scale (1, 2, 1) the radius is 0.3 and the
// height 4 - 0.6 = 3.4. With height 1 and radius 0.5 at unit scale nothing is left, and 1e-5 is
// returned. Mirrored scales count by their absolute value, and a missing transform counts as unit
// scale.
void CharacterController::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    Transform* t = QueryComponent<Transform>();
    const Vector3f s = t ? t->GetLossyScale() : Vector3f::one;
    const float h = std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(kSmallestSize, h * m_Radius);
    height = std::max(kSmallestSize, std::max(kSmallestSize, std::fabs(s.y * m_Height)) - 2.0f * h * m_Radius);
}

// Writes the fields directly and not through the setters, so a kit controller already made keeps
// its size until ApplyRadiusAndHeight or CreateShape runs.
void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f::zero;
}

void CharacterController::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    // The sizes come from how far the local bounds reach from the origin on the positive side.
    // Bounds centred on the origin with extents (0.4, 0.9, 0.3) give radius 0.4 and height 1.8.
    // Without bounds the fixed sizes below are used.
    if (go && CalculateLocalAABB(*go, bounds))
    {
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

// The flag ends up false whatever is asked for; asking for true also logs an error.
void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringInstanceID("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

// Spans the cylinder's two end points and then grows by the radius on every axis to take in the
// caps. Radius 0.3 and cylinder height 1.4 give a vertical half size of 0.7 + 0.3 = 1. Without a
// shape or transform the base class answers.
AABB CharacterController::GetBounds()
{
    Transform* t = QueryComponent<Transform>();
    if (!m_Shape || !t)
        return Collider::GetBounds();
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    const Vector3f c = t->TransformPoint(m_Center);
    AABB box(c + Vector3f(0.0f, height * 0.5f, 0.0f), Vector3f::zero);
    box.Encapsulate(c - Vector3f(0.0f, height * 0.5f, 0.0f));
    box.m_Extent += Vector3f(radius, radius, radius);
    return box;
}

// Builds the kit controller anew from the current fields. The early return comes before Cleanup,
// so a missing scene, manager or transform leaves an existing controller in place. The setters for
// slope limit, step offset and skin width merely store their value, which reaches the kit through
// this descriptor. The rigidbody argument is not used.
void CharacterController::CreateShape(Rigidbody*)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    Transform* t = QueryComponent<Transform>();
    if (!scene || !gControllerManager || !t)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    desc.position = Extended(t->TransformPoint(m_Center));
    desc.upDirection = 1;
    // The kit takes the slope limit as a cosine: 45 degrees become about 0.785 radians and a limit
    // of about 0.707. Angles between 90 and 180 degrees would give a negative cosine and are held
    // at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * kPi));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionFlag = 2;
    desc.userData = this;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    desc.climbingMode = 1;
    // The old controller goes before the new one is made, so the component does not have two
    // capsules in the scene at once.
    Cleanup();
    // A descriptor the kit refuses leaves the component without a controller and shape: it
    // goes on as a collider that is not there, and its moves do nothing.
    m_Controller = gControllerManager->CreateController(*scene, desc);
    if (!m_Controller)
        return;
    // The capsule is the actor's first shape. Its user data leads hits on it back to this
    // component, and its group is the game object's layer at this moment.
    m_Shape = m_Controller->GetActor()->GetShapes()[0];
    m_Shape->userData = this;
    m_Shape->SetGroup(GetGameObject().GetLayer());
    m_Controller->SetCollision(m_DetectCollisions);
    // The shape is new, so the game object's set of supported messages is passed on once more for
    // it.
    if (Quarn::GameObject* go = GetGameObjectPtr())
        SupportedMessagesDidChange(go->GetSupportedMessages());
}

// May be called repeatedly: the pointers are cleared even when the manager is already gone, and a
// second call finds nothing to release.
void CharacterController::Cleanup()
{
    if (m_Controller && gControllerManager)
        gControllerManager->ReleaseController(*m_Controller);
    m_Controller = nullptr;
    m_Shape = nullptr;
}

// Radius and height are sent together because the kit's cylinder height depends on the radius as
// well; changing one field can alter both numbers.
void CharacterController::ApplyRadiusAndHeight()
{
    if (!m_Controller)
        return;
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    m_Controller->SetRadius(radius);
    m_Controller->SetHeight(height);
}

void CharacterController::ScaleChanged() { ApplyRadiusAndHeight(); }

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyRadiusAndHeight();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyRadiusAndHeight();
}

void CharacterController::TransformChanged(int flags)
{
    if (!m_Controller)
        return;
    // Flag 8 resizes the capsule and flag 1 moves it to the transform's new place. The size is
    // settled first when both are set.
    if (flags & 8)
        ApplyRadiusAndHeight();
    if (flags & 1)
    {
        if (Transform* t = QueryComponent<Transform>())
            m_Controller->SetPosition(Extended(t->TransformPoint(m_Center)));
        // A character put somewhere else starts its next fall from rest, not with the speed it had
        // before.
        m_FallSpeed = 0.0f;
    }
}

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (!m_Controller)
        return 0;
    const Vector3f before = Narrow(m_Controller->GetDebugPosition());
    m_Controller->ReportSceneChanged();
    const uint32_t flags = m_Controller->Move(ToKit(displacement), ActiveGroups(uint32_t(GetGameObject().GetLayer())), m_MinMoveDistance, 1.0f);

    // The earlier state is kept and restored, not simply switched off. A handler may call Move
    // again, and the inner call must not allow immediate destruction while the outer loop is still
    // running.
    const bool destructionWasDisabled = IsImmediateDestructionDisabled();
    SetDisableImmediateDestruction(true);
    // The list is taken out first: a move made by a handler fills a list of its own.
    std::vector<ControllerHitRecord> records;
    records.swap(gHitReport.records);
    for (const ControllerHitRecord& record : records)
    {
        // The message carries the address of the local record, so a handler may use it during the
        // call but must not keep it. The managed object in `extra` is null when it cannot be made.
        MessageData data(kMessageValueControllerColliderHit, reinterpret_cast<uintptr_t>(&record));
        data.extra = reinterpret_cast<uintptr_t>(ConvertControllerHitToScripting(*this, record));
        SendMessageAny(kControllerColliderHit, data);
        if (!m_Controller)
        {
            // A handler disabled or destroyed the controller: the rest is dropped.
            SetDisableImmediateDestruction(destructionWasDisabled);
            return flags;
        }
    }
    SetDisableImmediateDestruction(destructionWasDisabled);

    // Stored after the dispatch, so a handler asking for the collision flags sees those of an
    // earlier move. Leaving the loop early skips this and everything below.
    m_CollisionFlags = flags;
    // Touching ground ends the fall. Without this, gravity would keep adding to m_FallSpeed while
    // the character stands. An upward speed is kept.
    if ((flags & PhysicsKit::kCollisionDown) && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    const Vector3f after = Narrow(m_Controller->GetFilteredPosition());
    TimeManager* time = FrameTime();
    // Velocity is the distance really covered per second, not the displacement asked for: 0.1
    // units in a 0.02 second frame give 5. For a frame of 1e-5 seconds or less the factor is 1,
    // which avoids a division by almost zero.
    const float inverse = time && time->GetDeltaTime() > 1e-5f ? time->GetInvDeltaTime() : 1.0f;
    m_Velocity = (after - before) * inverse;
    // The transform follows the capsule without telling this controller (it would teleport it
    // back) while every other listener hears of the change.
    if (Transform* t = QueryComponent<Transform>())
    {
        MessageHandler& handler = GetMessageHandler();
        // The two switches must stay paired around the transform change; left off, later teleports
        // of the transform would no longer reach the capsule.
        handler.SetMessageHandled(kClassID, kTransformChanged.messageID, false);
        t->MovePositionToMatchPoint(after, m_Center);
        handler.SetMessageHandled(kClassID, kTransformChanged.messageID, true);
    }
    return flags;
}

// Mixes falling into root motion. With gravity -9.81 and a 0.02 second frame the fall speed
// changes by about -0.196 a call. Weight 1 takes the vertical step from that speed, weight 0 from
// the animation, and values between blend the two. The speed builds up whatever the weight. A
// disabled component leaves the record untouched and unhandled.
void CharacterController::OnAnimatorMoveBuiltin(RootMotionRecord& record)
{
    if (!GetEnabled())
        return;
    TimeManager* time = FrameTime();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_FallSpeed += (manager ? manager->GetGravity().y : 0.0f) * dt;
    const float w = std::clamp(record.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = record.deltaPosition;
    displacement.y = m_FallSpeed * dt * w + (1.0f - w) * record.deltaPosition.y;
    Move(displacement);
    // The rotation is applied, and the record marked handled, even when Move did nothing for want
    // of a kit controller.
    if (Transform* t = QueryComponent<Transform>())
        t->SetRotation(record.rotation);
    record.handled = true;
}

void CharacterController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The shape is made before the base class wakes up, so the base finds it in place.
    if (IsActive())
        CreateShape(nullptr);
    Super::AwakeAfterLoad(mode);
}

// Fills a new managed object field by field. Any missing piece, be it manager, class, object or
// field, yields null, so a caller does not receive a half-filled hit.
void* ConvertControllerHitToScripting(CharacterController& controller, const ControllerHitRecord& record)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return nullptr;
    ScriptingClassPtr klass = manager->GetCommonClasses().controllerColliderHit;
    if (!klass)
        return nullptr;
    ScriptingObjectPtr hit = ScriptingObjectNew(klass);
    if (!hit)
        return nullptr;
    ScriptingObjectPtr controllerWrapper = GetOrCreateScriptingWrapper(&controller);
    ScriptingObjectPtr colliderWrapper = GetOrCreateScriptingWrapper(record.collider);
    // Copied into locals because Mono takes a non-const pointer to the value for a value-type
    // field. For a reference field it takes the object pointer itself, which is why the two
    // wrappers are passed without an address.
    Vector3f point = record.point, normal = record.normal, direction = record.moveDirection;
    float length = record.moveLength;
    int push = 0;
    const struct
    {
        const char* name;
        void* value;
    } fields[] = {{"m_Controller", controllerWrapper}, {"m_Collider", colliderWrapper}, {"m_Point", &point},   {"m_Normal", &normal},
                  {"m_MoveDirection", &direction},  {"m_MoveLength", &length},         {"m_Push", &push}};
    for (const auto& f : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, f.name);
        if (!field)
            return nullptr;
        mono_field_set_value(hit, field, f.value);
    }
    return hit;
}

void RegisterClassCallbacks_CharacterController()
{
    // The base class is registered before the class built on it.
    RegisterColliderClass();
    RegisterClassCallbacks(
        CharacterController::kClassID, &RegisterObjectClass<CharacterController>,
        [] {
            RegisterMessageCallback(
                CharacterController::kClassID, kAnimatorMoveBuiltin,
                [](Object* receiver, int, MessageData& data) {
                    // A message without a root motion record is ignored.
                    if (auto* record = reinterpret_cast<RootMotionRecord*>(data.data))
                        static_cast<CharacterController*>(receiver)->OnAnimatorMoveBuiltin(*record);
                },
                kMessageValueAnimatorMove);
        },
        nullptr, nullptr);
}
