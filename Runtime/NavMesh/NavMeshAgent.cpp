/*
 * Ties a component to one agent in the crowd through m_CrowdHandle, where -1 means unplaced.
 * Settings flow outward: a setter stores its value, UpdateParameters clamps it, and
 * GetCrowdParameters scales it for the crowd. Results flow back through UpdateState, which handles
 * arrival and repathing, and SyncTransform, which writes position and yaw to the transform.
 * OnTransformChanged carries outside moves the other way, so SyncTransform mutes it while
 * announcing its own. m_DestinationPolygon decides whether a new destination adjusts the present
 * path or asks for another.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Marks a value as not set or not known. Infinity equals itself, so m_Yaw can be compared with it,
// and as a remaining distance it never passes the arrival test.
constexpr float kFar = std::numeric_limits<float>::infinity();
// Distinct from 0, which SetDestination takes as "no polygon found".
constexpr NavPolyRef kNoPolygon = 0xFFFFFFFFu;
const Vector3f kUnplaced(kFar, kFar, kFar);
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Destination(kUnplaced), m_RequestedDestination(kUnplaced), m_Yaw(kFar)
{
    m_State &= ~(kArrived | kDestinationRequested);
    Reset();
}

template <typename TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // None of these fields is an object reference, so the remapping pass has nothing to do here.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        // The key has no m_ prefix, unlike its neighbours; stored data is matched by this exact
        // spelling.
        transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        // Pads after the three bools so that the float that follows starts aligned.
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
    // Only adds bits: an arrived or requested bit that is already set survives a Reset.
    m_State |= kFollowPosition | kFollowRotation;
}

// Runs at the start of every UpdateParameters, so setters may store raw values and rely on this to
// bring them into range before the crowd sees them.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    // The tests below work the same way.
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > 1e-5f))
        m_Height = 1e-5f;
    if (!(m_Radius > 1e-5f))
        m_Radius = 1e-5f;
    // The type indexes the crowd's five avoidance sets.
    m_ObstacleAvoidanceType = std::clamp(m_ObstacleAvoidanceType, 0, NavCrowd::kAvoidanceSetCount - 1);
}

// Sizes a new agent from its object's local bounds, measured from the pivot. Bounds centred on the
// pivot with extents (0.5, 1, 0.3) give radius 0.5, height 2 and base offset 1, which puts the
// ground point at the bottom of the box.
void NavMeshAgent::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && CalculateLocalAABB(*go, bounds))
    {
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        m_Radius = std::max(std::max(c.x + e.x, c.z + e.z), 1e-5f);
        UpdateParameters();
        m_Height = std::max(2.0f * (c.y + e.y), 1e-5f);
        UpdateParameters();
        SetBaseOffset(c.y + e.y);
    }
    else
    {
        m_Radius = 0.5f;
        UpdateParameters();
        m_Height = 2.0f;
        UpdateParameters();
        SetBaseOffset(0.0f);
    }
}

void NavMeshAgent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Clamps the loaded values even while unplaced; a placed agent also sends them to the crowd.
    UpdateParameters();
}

NavCrowd* NavMeshAgent::GetCrowd() const
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

// Null while unplaced or without a crowd, so callers test the result instead of the handle.
const NavCrowdAgent* NavMeshAgent::GetCrowdAgent() const
{
    NavCrowd* crowd = IsPlaced() ? GetCrowd() : nullptr;
    return crowd ? crowd->GetAgent(m_CrowdHandle) : nullptr;
}

// The wider horizontal axis sets the radius, and absolute values keep mirrored objects positive. A
// scale of (2, 1, -3) gives 3 and 1, so a radius of 0.5 becomes 1.5.
void NavMeshAgent::GetScaleFactors(float& horizontal, float& vertical) const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    horizontal = std::max(std::fabs(scale.x), std::fabs(scale.z));
    vertical = std::fabs(scale.y);
}

// The point m_BaseOffset below the pivot in local space, so scale and rotation count. With offset
// 1, scale 2 and an upright pivot at height 5, the ground is at 3. SyncTransform applies the
// reverse.
Vector3f NavMeshAgent::GetGroundPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f::zero;
}

NavCrowdAgentParams NavMeshAgent::GetCrowdParameters() const
{
    float horizontal, vertical;
    GetScaleFactors(horizontal, vertical);
    NavCrowdAgentParams params;
    // Clamped again after scaling, because a zero scale would otherwise give a zero size.
    params.radius = std::max(m_Radius * horizontal, 1e-5f);
    params.height = std::max(m_Height * vertical, 1e-5f);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The crowd's scale runs the other way: 0 becomes 99 and 50 becomes 49. CheckConsistency keeps
    // the value within 0 to 99, so the result is never negative.
    params.priority = 99 - m_AvoidancePriority;
    // Avoidance type 0 also turns separation off.
    params.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? NAV_CROWD_SEPARATION : 0) | (m_AutoTraverseOffMeshLink ? NAV_CROWD_AUTO_TRAVERSE : 0) |
                                 (m_AutoBraking ? NAV_CROWD_BRAKING : 0));
    params.avoidanceType = uint8_t(m_ObstacleAvoidanceType);
    params.areaMask = m_WalkableMask;
    return params;
}

void NavMeshAgent::UpdateParameters()
{
    CheckConsistency();
    if (NavCrowd* crowd = IsPlaced() ? GetCrowd() : nullptr)
        crowd->UpdateAgentParameters(m_CrowdHandle, GetCrowdParameters());
}

// Registration does not depend on placement. If AddToCrowd fails the agent stays registered, and
// OnNavMeshChanged can try again.
void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowd();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnregisterAgent(m_ManagerIndex);
}

void NavMeshAgent::AddToCrowd()
{
    // Outside play mode no agent is made, and no warning is given.
    if (!IsPlayModeActive())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (!manager || !manager->GetPathQuery())
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    NavCrowd* crowd = manager->GetCrowd();
    const Vector3f position = GetGroundPosition();
    if (!crowd->AddAgent(m_CrowdHandle, &position.x, GetCrowdParameters()))
    {
        // IsPlaced looks only at the handle, so a failed add must leave it at -1.
        m_CrowdHandle = -1;
        WarningStringInstanceID("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    const NavCrowdAgent* agent = crowd->GetAgent(m_CrowdHandle);
    // The agent starts with its destination where the crowd placed it, which may differ a little
    // from the transform. The requested bit is not set, so this alone starts no repath.
    m_DestinationPolygon = agent->corridor.GetFirstPoly();
    m_Destination = m_RequestedDestination = Vector3f(agent->corridor.GetPosition()[0], agent->corridor.GetPosition()[1], agent->corridor.GetPosition()[2]);
    // Forces UpdateRotation to read the heading from the transform again.
    m_Yaw = kFar;

    float costs[NavMeshLayers::kLayerCount];
    NavMeshLayers* layers = GetNavMeshLayers();
    // Sets a cost for every layer; without a layer manager they all cost 1.
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers ? layers->GetLayerCost(unsigned(i)) : 1.0f;
    crowd->SetAgentAreaCosts(m_CrowdHandle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (!IsPlaced())
        return;
    if (NavCrowd* crowd = GetCrowd())
        crowd->RemoveAgent(m_CrowdHandle);
    // Cleared even when the crowd is already gone, so that the component does not go on counting
    // as placed.
    m_CrowdHandle = -1;
    m_DestinationPolygon = kNoPolygon;
}

void NavMeshAgent::OnNavMeshChanged()
{
    if (!IsPlaced())
        AddToCrowd();
    else
        Relocate();
}

void NavMeshAgent::Relocate()
{
    // The old polygon reference may mean nothing on the changed mesh. Clearing it makes the
    // SetDestination below ask for a new path instead of adjusting the old one.
    m_DestinationPolygon = kNoPolygon;
    NavCrowd* crowd = GetCrowd();
    // An agent that finds no place on the changed mesh becomes unplaced and leaves the crowd.
    if (!crowd || !crowd->RelocateAgent(m_CrowdHandle))
    {
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && (m_State & kDestinationRequested))
    {
        const bool followed = (m_State & kFollowPosition) != 0;
        SetDestination(m_RequestedDestination);
        SetUpdatePosition(followed);
    }
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    NavCrowd* crowd = IsPlaced() ? GetCrowd() : nullptr;
    if (!crowd)
    {
        ErrorStringInstanceID("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", GetInstanceID());
        return false;
    }
    // Stored before the search, so that Relocate and AutoRepath can retry the caller's original
    // point even if this attempt fails.
    m_RequestedDestination = target;
    m_State |= kDestinationRequested;
    NavPolyRef polygon = 0;
    float nearest[3];
    crowd->GetQuery()->FindNearestPoly(&target.x, crowd->GetQueryExtents(), crowd->GetFilter(m_CrowdHandle), &polygon, nearest);
    if (!polygon)
        return false;
    // A target on the same polygon only shifts the end of the current path, which saves a new
    // search. A stale path, or a polygon cleared by a repath, takes the full request.
    if (m_DestinationPolygon != kNoPolygon && m_DestinationPolygon == polygon && !IsPathStale())
    {
        if (!crowd->AdjustMoveTarget(m_CrowdHandle, m_DestinationPolygon, nearest))
            return false;
    }
    else
    {
        if (!crowd->RequestMoveTarget(m_CrowdHandle, polygon, nearest))
            return false;
        // Recorded only once the crowd has accepted the request, so a refusal does not make the
        // next call adjust a path that was never asked for.
        m_DestinationPolygon = polygon;
    }
    // Holds the point on the mesh, while m_RequestedDestination keeps the point as asked.
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Logs an error and returns infinity when unplaced; UpdateState tests for placement first and so
// avoids the message.
float NavMeshAgent::GetRemainingDistance() const
{
    NavCrowd* crowd = IsPlaced() ? GetCrowd() : nullptr;
    if (!crowd)
    {
        ErrorStringInstanceID("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.",
                              GetInstanceID());
        return kFar;
    }
    return crowd->GetRemainingDistance(m_CrowdHandle);
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    const NavCrowdAgent* agent = GetCrowdAgent();
    Transform* transform = QueryComponent<Transform>();
    // Moves the transform so that its new ground point meets the crowd agent. While position
    // following is off, only the offset is stored.
    if (agent && transform && (m_State & kFollowPosition))
        transform->MovePositionToMatchPoint(Vector3f(agent->position[0], agent->position[1], agent->position[2]), Vector3f(0.0f, -offset, 0.0f));
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    const bool was = (m_State & kFollowPosition) != 0;
    m_State = on ? (m_State | kFollowPosition) : (m_State & ~kFollowPosition);
    // While following was off the transform may have moved away from the crowd agent. Switching it
    // on brings the agent to the transform; otherwise the next SyncTransform would pull the
    // transform back to the agent.
    if (on && !was)
        if (NavCrowd* crowd = IsPlaced() ? GetCrowd() : nullptr)
        {
            const Vector3f position = GetGroundPosition();
            crowd->SetAgentPosition(m_CrowdHandle, &position.x);
        }
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    return agent && agent->state == NAV_AGENT_ON_LINK;
}

bool NavMeshAgent::IsPathValid() const
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    return agent && agent->corridor.IsValid();
}

bool NavMeshAgent::IsPathPartial() const
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    return agent && agent->corridor.IsPartial();
}

bool NavMeshAgent::IsPathStale() const
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    return agent && agent->IsPathStale();
}

bool NavMeshAgent::HasActivePath() const
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    // A cleared polygon means no path has been accepted yet, whatever the crowd agent is doing.
    if (!agent || m_DestinationPolygon == kNoPolygon)
        return false;
    // On or waiting at a link counts without corners; a walking agent needs at least one corner
    // ahead.
    return agent->state == NAV_AGENT_ON_LINK || agent->state == NAV_AGENT_WAITING_AT_LINK ||
           (agent->state == NAV_AGENT_WALKING && agent->cornerCount > 0);
}

void NavMeshAgent::UpdateState()
{
    if (!IsPlaced())
        return;
    // Read once, so the stopping and repath decisions use the same distance.
    const float remaining = GetRemainingDistance();
    UpdateStopping(remaining);
    if (m_AutoRepath && (m_State & kDestinationRequested))
        AutoRepath(remaining);
}

void NavMeshAgent::UpdateStopping(float remaining)
{
    NavCrowd* crowd = GetCrowd();
    // The comparison is strict: a stopping distance of 2 stops at 1.5 left, but the default of 0
    // does not stop even at 0 left. This is decided afresh on every update, so an agent resumes
    // once its target moves out of range.
    const bool arrived = m_StoppingDistance > remaining && HasActivePath();
    m_State = arrived ? (m_State | kArrived) : (m_State & ~kArrived);
    if (arrived)
        crowd->StopAgent(m_CrowdHandle);
    else
        crowd->ResumeAgent(m_CrowdHandle);
}

void NavMeshAgent::AutoRepath(float remaining)
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    if (!agent)
        return;
    // An invalid path is replaced at once. A partial one is replaced only when it is also stale,
    // the agent is off links and it is within its own radius of the end: with radius 0.5, 0.4 left
    // repaths and 0.6 waits.
    const bool again = !IsPathValid() || (!IsOnOffMeshLink() && IsPathPartial() && IsPathStale() && remaining <= agent->params.radius);
    if (!again)
        return;
    // Without this, SetDestination could find the same polygon and merely adjust the path that has
    // just been judged bad.
    m_DestinationPolygon = kNoPolygon;
    SetDestination(m_RequestedDestination);
}

void NavMeshAgent::SyncTransform(float deltaTime)
{
    const NavCrowdAgent* agent = GetCrowdAgent();
    Transform* transform = QueryComponent<Transform>();
    if (!agent || !transform)
        return;
    // Collects the bits that OnTransformChanged also reads: 1 for position, 2 for rotation. The
    // writes below do not notify, so listeners get one message for both.
    int changes = 0;
    if (m_State & kFollowPosition)
    {
        const Vector3f position(agent->position[0], agent->position[1], agent->position[2]);
        transform->SetPositionNoNotify(transform->GetPositionToMatchPoint(position, Vector3f(0.0f, -m_BaseOffset, 0.0f)));
        changes |= 1;
    }
    if (m_State & kFollowRotation)
    {
        UpdateRotation(deltaTime);
        changes |= 2;
    }
    if (changes == 0)
        return;
    // The agent's own move is not pushed back into the crowd; the other components of the
    // game object still hear of it.
    MessageHandler& handler = GetMessageHandler();
    // The switch is set by class, not by agent, so it must go back before any other transform
    // moves. Its former value is restored, not simply true.
    const bool handled = handler.HasMessageCallback(kClassID, kTransformChanged.messageID);
    handler.SetMessageHandled(kClassID, kTransformChanged.messageID, false);
    transform->SendTransformChanged(changes);
    handler.SetMessageHandled(kClassID, kTransformChanged.messageID, handled);
}

void NavMeshAgent::UpdateRotation(float deltaTime)
{
    Transform* transform = QueryComponent<Transform>();
    const NavCrowdAgent* agent = GetCrowdAgent();
    if (!transform || !agent)
        return;
    // Read from the transform only after a reset; otherwise the yaw builds on its own last value.
    if (m_Yaw == kFar)
        m_Yaw = QuaternionToEuler(transform->GetRotation()).y;
    const float vx = agent->velocity[0], vz = agent->velocity[2];
    const float s2 = vx * vx + vz * vz;
    // Below a speed of about 0.03 the direction of the velocity means little, so the heading is
    // kept.
    if (s2 > 0.001f)
    {
        constexpr float kTwoPi = 6.28318530717958647692f;
        constexpr float kPi = 3.14159265358979323846f;
        // The x component comes first, so a yaw of 0 faces along +z.
        const float target = std::atan2(vx, vz);
        float delta = target - m_Yaw;
        // Wraps the difference to the shorter way round. From yaw 3 to target -3 the raw -6
        // becomes 0.28, a small turn onward instead of nearly a full circle back.
        delta -= std::floor(delta / kTwoPi) * kTwoPi;
        if (delta > kPi)
            delta -= kTwoPi;
        // Degrees per second to radians per second: 120 becomes about 2.09.
        const float maxTurn = m_AngularSpeed / 360.0f * kTwoPi;
        // The turn slows as the heading closes in and quickens with speed. At speed 3, an angle of
        // 0.5 gives 0.5 * 4 = 2 radians per second, while an angle of 1 would give 4 and is capped
        // at 2.09.
        const float step = std::min(maxTurn, std::fabs(delta) * (std::sqrt(s2) + 1.0f)) * deltaTime;
        // Limiting the step to the remaining angle prevents overshoot when deltaTime is large.
        m_Yaw += std::min(step, std::fabs(delta)) * (delta >= 0.0f ? 1.0f : -1.0f);
    }
    // Built from the yaw alone, so any pitch or roll on the transform is replaced.
    transform->SetRotationNoNotify(Quaternionf(0.0f, std::sin(m_Yaw * 0.5f), 0.0f, std::cos(m_Yaw * 0.5f)));
}

// Handles moves made by others; an unplaced agent ignores them, since AddToCrowd reads the
// transform afresh.
void NavMeshAgent::OnTransformChanged(int flags)
{
    if (!IsPlaced())
        return;
    if (flags & 1)
        if (NavCrowd* crowd = GetCrowd())
        {
            const Vector3f position = GetGroundPosition();
            crowd->SetAgentPosition(m_CrowdHandle, &position.x);
        }
    if (flags & 2)
        m_Yaw = kFar;
    // The crowd's radius and height include the transform's scale, so they are worked out again
    // here.
    if (flags & 8)
        UpdateParameters();
}

namespace
{
void OnAgentTransformChanged(Object* receiver, int, MessageData& data) { static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(int(data.GetInt())); }
} // namespace

void RegisterClassCallbacks_NavMeshAgent()
{
    // The second callback connects the transform message to OnTransformChanged, with the change
    // bits as its integer value.
    RegisterClassCallbacks(
        NavMeshAgent::kClassID, [] { RegisterObjectClass<NavMeshAgent>(); },
        [] { RegisterMessageCallback(NavMeshAgent::kClassID, kTransformChanged, OnAgentTransformChanged, kMessageValueInt); }, nullptr, nullptr);
}
