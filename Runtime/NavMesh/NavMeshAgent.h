// The component that walks its game object over the scene's NavMesh. While it is enabled and a
// NavMesh is loaded it owns one agent of the crowd: it feeds it its parameters, its position
// when others move the transform, and its destination; after each crowd update it moves and
// turns the transform after the crowd agent, decides when it has arrived and asks for a new
// path when its path went bad. Engine code drives it (scripts have no navigation API here).
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavCrowd.h"

class NavMeshAgent : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour, 195, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    // State bits.
    static constexpr uint8_t kFollowPosition = 1, kFollowRotation = 2, kArrived = 4, kDestinationRequested = 0x20;

    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshAgent() override = default;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetForNewComponent() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // False (with an error when unplaced) when no move could be asked for; a destination off
    // the mesh is still recorded for a later repath.
    bool SetDestination(const Vector3f& target);
    float GetRemainingDistance() const;
    void SetBaseOffset(float offset);
    void SetUpdatePosition(bool on);
    void SetUpdateRotation(bool on) { m_State = on ? (m_State | kFollowRotation) : (m_State & ~kFollowRotation); }
    void UpdateParameters();

    void AddToCrowd();
    void RemoveFromCrowd();
    void OnNavMeshChanged();
    void Relocate();
    void UpdateState();
    void SyncTransform(float deltaTime);
    void OnTransformChanged(int flags);

    bool IsOnOffMeshLink() const;
    bool IsPathValid() const;
    bool IsPathPartial() const;
    bool IsPathStale() const;
    bool HasActivePath() const;

    NavCrowdAgentParams GetCrowdParameters() const;
    bool IsPlaced() const { return m_CrowdHandle != -1; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    int& ManagerIndex() { return m_ManagerIndex; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    uint8_t GetState() const { return m_State; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    NavPolyRef GetDestinationPolygon() const { return m_DestinationPolygon; }
    float GetYaw() const { return m_Yaw; }
    const NavCrowdAgent* GetCrowdAgent() const;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float r) { m_Radius = r; UpdateParameters(); }
    float GetHeight() const { return m_Height; }
    void SetHeight(float h) { m_Height = h; UpdateParameters(); }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float s) { m_Speed = s; UpdateParameters(); }
    void SetAcceleration(float a) { m_Acceleration = a; UpdateParameters(); }
    void SetAngularSpeed(float a) { m_AngularSpeed = a; UpdateParameters(); }
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetStoppingDistance(float d) { m_StoppingDistance = d; UpdateParameters(); }
    void SetAvoidancePriority(int p) { m_AvoidancePriority = p; UpdateParameters(); }
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetObstacleAvoidanceType(int t) { m_ObstacleAvoidanceType = t; UpdateParameters(); }
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetWalkableMask(uint32_t m) { m_WalkableMask = m; UpdateParameters(); }
    void SetAutoRepath(bool on) { m_AutoRepath = on; }
    void SetAutoBraking(bool on) { m_AutoBraking = on; UpdateParameters(); }
    void SetAutoTraverseOffMeshLink(bool on) { m_AutoTraverseOffMeshLink = on; UpdateParameters(); }
    float GetBaseOffset() const { return m_BaseOffset; }

private:
    void GetScaleFactors(float& horizontal, float& vertical) const;
    Vector3f GetGroundPosition() const;
    void UpdateStopping(float remaining);
    void AutoRepath(float remaining);
    void UpdateRotation(float deltaTime);
    NavCrowd* GetCrowd() const;

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int m_AvoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int m_ObstacleAvoidanceType = 4;

    Vector3f m_Destination;
    Vector3f m_RequestedDestination;
    float m_Yaw;
    int m_CrowdHandle = -1;
    int m_ManagerIndex = -1;
    NavPolyRef m_DestinationPolygon = 0xFFFFFFFFu;
    uint8_t m_State = 0;
};

void RegisterClassCallbacks_NavMeshAgent();
