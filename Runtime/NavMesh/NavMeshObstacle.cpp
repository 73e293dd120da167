/*
 * Implements two scene components that alter navigation: an upright obstacle and a link between
 * two transforms. An obstacle registers with the manager and is then represented either in the
 * crowd, which steers around it, or in the carver, which cuts it from the mesh; UpdateCarveState
 * switches between the two as m_Carve changes. Transform messages push new positions and sizes to
 * the crowd and mark the carve state for the carver to poll. A link either relies on a stored
 * polygon reference handled by the settings, or connects a runtime link in the scene's tile mesh
 * that the manager's frame step keeps current. Handles and indices use -1, and polygon references
 * 0, for "none".
 */
#include "Runtime/NavMesh/NavMeshObstacle.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/ObstacleCarver.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
NavCrowd* GetManagerCrowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

// Null until the first LoadNavMesh, since the manager makes its carver there.
ObstacleCarver* GetManagerCarver()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCarver() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// NavMeshObstacle

NavMeshObstacle::NavMeshObstacle(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template <typename TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The obstacle has no object references of its own, so a reference remapping pass needs only
    // the base class.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN also fails it and is replaced by the minimum.
    if (!(m_Radius > 1e-5f))
        m_Radius = 1e-5f;
    if (!(m_Height > 1e-5f))
        m_Height = 1e-5f;
    if (!(m_MoveThreshold > 0.0f))
        m_MoveThreshold = 0.0f;
}

// Fits a new component to the object's local bounds, measured from the object's origin. Bounds
// centred on the origin with extents (1, 2, 3) give a radius of 3 and a height of 4. The setters
// apply the lower limits.
void NavMeshObstacle::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && CalculateLocalAABB(*go, bounds))
    {
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void NavMeshObstacle::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An obstacle already registered may have had m_Carve changed by the load, so it may have to
    // switch between crowd and carver.
    if (m_ManagerIndex != -1)
        UpdateCarveState();
    NavCrowd* crowd = GetManagerCrowd();
    // The handle is tested after UpdateCarveState because that call can add or drop the crowd
    // entry.
    if (crowd && m_CrowdHandle != -1)
    {
        const Transform* transform = QueryComponent<Transform>();
        if (transform)
        {
            const Vector3f position = transform->GetPosition();
            crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
        }
        const Vector3f size = GetScaledSize();
        crowd->SetObstacleSize(m_CrowdHandle, size.x, size.y);
    }
}

// World-space size, with the radius in x and z and the height in y. The larger horizontal scale
// wins and signs are ignored: radius 0.5 and height 2 under scale (2, 3, -4) give (2, 6, 2).
// Without a transform the scale is one.
Vector3f NavMeshObstacle::GetScaledSize() const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    const float horizontal = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float vertical = std::fabs(scale.y);
    return Vector3f(m_Radius * horizontal, m_Height * vertical, m_Radius * horizontal);
}

void NavMeshObstacle::SetRadius(float r)
{
    // NaN fails the comparison as well and becomes the minimum. The unscaled value is stored even
    // outside the crowd; AddToCrowd sends the scaled size later.
    m_Radius = r > 1e-5f ? r : 1e-5f;
    NavCrowd* crowd = GetManagerCrowd();
    if (crowd && m_CrowdHandle != -1)
    {
        const Vector3f size = GetScaledSize();
        crowd->SetObstacleSize(m_CrowdHandle, size.x, size.y);
    }
}

void NavMeshObstacle::SetHeight(float h)
{
    m_Height = h > 1e-5f ? h : 1e-5f;
    NavCrowd* crowd = GetManagerCrowd();
    if (crowd && m_CrowdHandle != -1)
    {
        const Vector3f size = GetScaledSize();
        crowd->SetObstacleSize(m_CrowdHandle, size.x, size.y);
    }
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterObstacle(*this, m_ManagerIndex);
    // The obstacle joins the crowd first; if it carves and a carver exists, UpdateCarveState moves
    // it to the carver and takes it out of the crowd again.
    AddToCrowd();
    UpdateCarveState();
}

void NavMeshObstacle::RemoveFromManager()
{
    // Each of the three departures does nothing when the obstacle is not in that place, so partly
    // registered obstacles pass through too.
    RemoveFromCrowd();
    NavMeshManager* manager = GetNavMeshManager();
    if (manager)
        manager->UnregisterObstacle(m_ManagerIndex);
    if (m_CarveEntryIndex != -1)
        if (ObstacleCarver* carver = GetManagerCarver())
            carver->RemoveObstacle(m_CarveEntryIndex);
}

// Obstacles enter the crowd only in play mode and with a bound mesh. The handle test keeps one
// obstacle from taking two crowd entries.
void NavMeshObstacle::AddToCrowd()
{
    if (!IsPlayModeActive())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    NavCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    if (!crowd || !manager->GetPathQuery() || m_CrowdHandle != -1)
        return;
    if (!crowd->AddObstacle(m_CrowdHandle))
    {
        // Restores the "not in crowd" value whatever the failed call wrote, since the other
        // methods test the handle against -1.
        m_CrowdHandle = -1;
        return;
    }
    if (const Transform* transform = QueryComponent<Transform>())
    {
        const Vector3f position = transform->GetPosition();
        crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
    }
    const Vector3f size = GetScaledSize();
    crowd->SetObstacleSize(m_CrowdHandle, size.x, size.y);
}

void NavMeshObstacle::RemoveFromCrowd()
{
    if (m_CrowdHandle == -1)
        return;
    if (NavCrowd* crowd = GetManagerCrowd())
        crowd->RemoveObstacle(m_CrowdHandle);
    // Cleared even when the crowd is already gone; a stale handle would block a later AddToCrowd.
    m_CrowdHandle = -1;
}

// Brings the obstacle's place in line with m_Carve. Without a carver it changes nothing, and the
// obstacle stays in the crowd.
void NavMeshObstacle::UpdateCarveState()
{
    ObstacleCarver* carver = GetManagerCarver();
    if (!carver)
        return;
    if (m_Carve && m_CarveEntryIndex == -1)
    {
        carver->AddObstacle(*this, m_CarveEntryIndex);
        // A carved obstacle is a hole in the mesh, so it gives up its crowd entry.
        RemoveFromCrowd();
    }
    else if (!m_Carve && m_CarveEntryIndex != -1)
    {
        carver->RemoveObstacle(m_CarveEntryIndex);
        AddToCrowd();
    }
    // Set even when no switch took place, because radius, height or bounds may have changed since
    // the last carve.
    m_CarveStatus |= kNeedsFullCarve;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    if (m_CrowdHandle == -1)
        AddToCrowd();
    // A newly loaded mesh has to be carved even if the obstacle has not moved.
    m_CarveStatus |= kNeedsFullCarve;
}

void NavMeshObstacle::OnTransformChanged(int flags)
{
    // Done before the crowd test, because a carving obstacle usually has no crowd handle and would
    // return below. Bit 2 forces a full carve regardless of distance; other changes add kMoved and
    // keep a pending full carve.
    m_CarveStatus = (flags & 2) ? kNeedsFullCarve : (m_CarveStatus | kMoved);
    NavCrowd* crowd = GetManagerCrowd();
    if (!crowd || m_CrowdHandle == -1)
        return;
    // Bit 1 sends the position and bit 8 the size, so flags of 9 send both and mark the obstacle
    // as moved.
    if (flags & 1)
        if (const Transform* transform = QueryComponent<Transform>())
        {
            const Vector3f position = transform->GetPosition();
            crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
        }
    if (flags & 8)
    {
        const Vector3f size = GetScaledSize();
        crowd->SetObstacleSize(m_CrowdHandle, size.x, size.y);
    }
}

void NavMeshObstacle::OnDidVelocityChange(const Vector3f& velocity)
{
    // Kept even when the obstacle is not in the crowd.
    m_Velocity = velocity;
    NavCrowd* crowd = GetManagerCrowd();
    if (crowd && m_CrowdHandle != -1)
        crowd->SetObstacleVelocity(m_CrowdHandle, &velocity.x);
}

// A full carve request is answered at once; a mere move must exceed the threshold, measured from
// the last carved position.
bool NavMeshObstacle::NeedsCarveUpdate() const
{
    if (m_CarveStatus == 0)
        return false;
    if (m_CarveStatus & kNeedsFullCarve)
        return true;
    const Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return false;
    // Squared lengths avoid a root. With a threshold of 0.5, a move of 0.4 gives 0.16 against 0.25
    // and waits; 0.6 gives 0.36 and carves. Small moves add up, because the reference point
    // changes only in GetCarveShape.
    return SqrMagnitude(transform->GetPosition() - m_LastCarvedPosition) > m_MoveThreshold * m_MoveThreshold;
}

// Handing out the shape also counts as carving it: the position is recorded and the status
// cleared. A caller that drops the result loses the pending request.
void NavMeshObstacle::GetCarveShape(CarveShape& shape)
{
    Transform* transform = QueryComponent<Transform>();
    if (transform)
        transform->GetLocalToWorldMatrix(shape.matrix);
    else
        shape.matrix.SetIdentity();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    // The extents are in local space; the matrix above carries the object's scale and rotation.
    if (go && CalculateLocalAABB(*go, bounds))
        shape.extents = bounds.GetExtent();
    else
        shape.extents = Vector3f(m_Radius, m_Height, m_Radius);
    m_LastCarvedPosition = transform ? transform->GetPosition() : Vector3f::zero;
    m_CarveStatus = 0;
}

namespace
{
void OnObstacleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(int(data.GetInt()));
}
void OnObstacleVelocityChange(Object* receiver, int, MessageData& data)
{
    // A message without a payload is ignored, leaving the last velocity in place.
    if (const auto* velocity = reinterpret_cast<const Vector3f*>(data.data))
        static_cast<NavMeshObstacle*>(receiver)->OnDidVelocityChange(*velocity);
}
} // namespace

void RegisterClassCallbacks_NavMeshObstacle()
{
    RegisterClassCallbacks(
        NavMeshObstacle::kClassID, [] { RegisterObjectClass<NavMeshObstacle>(); },
        [] {
            // The declared value type must match what the handler reads: an integer here, a
            // pointer to a vector for the velocity message.
            RegisterMessageCallback(NavMeshObstacle::kClassID, kTransformChanged, OnObstacleTransformChanged, kMessageValueInt);
            RegisterMessageCallback(NavMeshObstacle::kClassID, kDidVelocityChange, OnObstacleVelocityChange, kMessageValueVelocity);
        },
        nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// OffMeshLink

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// The manager's list holds a raw pointer to this link, so the entry must go together with the
// runtime link.
OffMeshLink::~OffMeshLink() { ReleaseRuntimeLink(true); }

template <typename TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // A remapping pass visits just the two transform references; the full pass also handles the
    // plain values, and its field order and alignment fix the serialized layout.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
    }
    else
    {
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

void OffMeshLink::SetStart(Transform* t) { m_Start = t; }
// Like SetStart, this stores only the reference; a connected link takes the new endpoint at its
// next Rebuild.
void OffMeshLink::SetEnd(Transform* t) { m_End = t; }

void OffMeshLink::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NavMeshSettings* settings = GetNavMeshSettings();
    // A link with a stored polygon reference and fixed endpoints needs no runtime link or manager
    // entry, so both are released and the settings take over.
    if (m_DtPolyRef != 0 && !m_AutoUpdatePositions)
    {
        ReleaseRuntimeLink(true);
        // Cost and activation are applied only once the settings accept this component as the
        // owner of the stored link.
        if (settings && settings->SetOffMeshLinkOwner(m_DtPolyRef, uint32_t(GetInstanceID())))
        {
            settings->SetOffMeshLinkCostOverride(m_DtPolyRef, m_CostOverride);
            settings->SetOffMeshLinkActive(m_DtPolyRef, m_Activated);
        }
        return;
    }
    // Nothing is connected here; the flag and the registration let the manager's link upkeep do
    // it.
    m_NeedsUpdate = true;
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
}

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef != 0 && !m_AutoUpdatePositions)
    {
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshLinkActive(m_DtPolyRef, m_Activated);
        return;
    }
    // Other links connect at once, and ConnectRuntimeLink registers them if needed.
    Rebuild();
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0 && !m_AutoUpdatePositions)
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshLinkActive(m_DtPolyRef, m_Activated);
    ReleaseRuntimeLink(true);
}

// Passing false keeps the manager entry. Rebuild depends on this, because the manager calls it
// while walking the list, where a removal would shift entries.
void OffMeshLink::ReleaseRuntimeLink(bool unregister)
{
    if (unregister && m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
    if (m_RuntimeRef != 0)
        if (NavTileMesh* tileMesh = GetSceneTileMesh())
            tileMesh->DisconnectOffMeshLink(m_RuntimeRef);
    // Cleared even without a tile mesh, since ConnectRuntimeLink refuses to work while a reference
    // is held.
    m_RuntimeRef = 0;
}

void OffMeshLink::Rebuild()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    // An inactive object keeps its current link, and m_NeedsUpdate stays set for a later attempt.
    if (!go || !go->IsActive())
        return;
    // The stored link is switched off before the runtime link replaces it, so the two do not serve
    // the same route together.
    if (NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetOffMeshLinkActive(m_DtPolyRef, false);
    ReleaseRuntimeLink(false);
    ConnectRuntimeLink();
    // Cleared even if connecting failed; in play mode UpdateRuntimeLink tries again because the
    // reference is still 0.
    m_NeedsUpdate = false;
}

void OffMeshLink::ConnectRuntimeLink()
{
    // Registration comes before the early returns, so a link that cannot connect yet stays in the
    // list and is retried.
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
    // Layer 1 is "Not Walkable" in the layer table, so such a link is never connected.
    if (m_RuntimeRef != 0 || !m_Activated || m_NavMeshLayer == 1)
        return;
    Transform* start = m_Start.Resolve();
    Transform* end = m_End.Resolve();
    NavTileMesh* tileMesh = GetSceneTileMesh();
    if (!start || !end || !tileMesh)
        return;
    const Vector3f a = start->GetPosition(), b = end->GetPosition();
    // The layer is cut to its low 8 bits: 0x103 would become 3. The instance ID is passed so the
    // link can be traced to this component.
    m_RuntimeRef = tileMesh->ConnectOffMeshLink(&a.x, &b.x, uint32_t(GetInstanceID()), m_BiDirectional ? 1 : 0, int(m_NavMeshLayer & 0xFF));
    // The cost override is keyed by the new reference, so it can be set only after connecting
    // succeeds.
    if (m_RuntimeRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshLinkCostOverride(m_RuntimeRef, m_CostOverride);
}

void OffMeshLink::CheckEndpointsMoved()
{
    // Without a link there is nothing to compare, and a pending update must not be overwritten by
    // the result below.
    if (m_RuntimeRef == 0 || m_NeedsUpdate)
        return;
    NavTileMesh* tileMesh = GetSceneTileMesh();
    Transform* start = m_Start.Resolve();
    Transform* end = m_End.Resolve();
    if (!tileMesh || !start || !end)
        return;
    const NavRuntimeOffMeshLink* record = tileMesh->GetOffMeshLinkByRef(m_RuntimeRef);
    if (!record)
        return;
    const float r2 = record->radius * record->radius;
    const Vector3f recordStart(record->endpoints[0], record->endpoints[1], record->endpoints[2]);
    const Vector3f recordEnd(record->endpoints[3], record->endpoints[4], record->endpoints[5]);
    // An endpoint counts as moved once it is at least the link's radius from the recorded point.
    // With radius 0.5 the limit is 0.25: a shift of 0.4 gives 0.16 and is ignored, while 0.5
    // triggers a rebuild.
    m_NeedsUpdate = SqrMagnitude(start->GetPosition() - recordStart) >= r2 || SqrMagnitude(end->GetPosition() - recordEnd) >= r2;
}

void OffMeshLink::UpdateRuntimeLink()
{
    // Without automatic updating, moved endpoints are not noticed here.
    if (m_AutoUpdatePositions)
        CheckEndpointsMoved();
    // A link with no reference, such as a deactivated one, comes through here each frame, so it
    // connects once its conditions are met.
    if (m_NeedsUpdate || m_RuntimeRef == 0)
        Rebuild();
}

void RegisterClassCallbacks_OffMeshLink()
{
    // No message callbacks are registered; endpoint movement is found by polling in
    // CheckEndpointsMoved.
    RegisterClassCallbacks(OffMeshLink::kClassID, [] { RegisterObjectClass<OffMeshLink>(); }, nullptr, nullptr, nullptr);
}
