// Two components that change how agents move without a new bake. A NavMeshObstacle is a moving
// cylinder the crowd's avoidance steers round or, with m_Carve, a box the obstacle carver cuts
// out of the NavMesh tiles. An OffMeshLink joins two transforms with an off-mesh connection:
// it switches a connection baked into the NavMesh, or keeps a run-time connection between the
// transforms' current positions. Both register with the NavMeshManager, which drives their
// per-frame upkeep. Main thread only.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

class Transform;

// A carving box: the obstacle's local-to-world matrix (columns 0-2 the box axes with scale,
// column 3 the position) and its half sizes along those axes.
struct CarveShape
{
    Matrix4x4f matrix;
    Vector3f extents;
};

class NavMeshObstacle : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour, 208, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    // Carve status bits.
    static constexpr int kMoved = 1, kNeedsFullCarve = 2;

    NavMeshObstacle(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshObstacle() override = default;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetForNewComponent() override;
    uint32_t GetSupportedMessages() override { return 0x20; }
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetRadius(float r);
    void SetHeight(float h);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    void SetMoveThreshold(float t) { m_MoveThreshold = t; }
    // Takes effect on the next UpdateCarveState.
    void SetCarving(bool carve) { m_Carve = carve; }
    bool GetCarving() const { return m_Carve; }
    Vector3f GetScaledSize() const;

    void AddToCrowd();
    void RemoveFromCrowd();
    void UpdateCarveState();
    void OnNavMeshLoaded();
    void OnNavMeshUnloaded() { RemoveFromCrowd(); }
    void OnTransformChanged(int flags);
    void OnDidVelocityChange(const Vector3f& velocity);

    bool NeedsCarveUpdate() const;
    // Clears the carve status.
    void GetCarveShape(CarveShape& shape);

    int& ManagerIndex() { return m_ManagerIndex; }
    int& CarveEntryIndex() { return m_CarveEntryIndex; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    int GetCarveStatus() const { return m_CarveStatus; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_MoveThreshold = 0.0f;
    bool m_Carve = false;

    int m_ManagerIndex = -1;
    int m_CrowdHandle = -1;
    Vector3f m_Velocity = Vector3f::zero;
    Vector3f m_LastCarvedPosition = Vector3f::zero;
    int m_CarveStatus = kNeedsFullCarve;
    int m_CarveEntryIndex = -1;
};

class OffMeshLink : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour, 191, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    OffMeshLink(MemLabelId label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Rebuild();
    void ConnectRuntimeLink();
    void CheckEndpointsMoved();
    void UpdateRuntimeLink();
    void Invalidate() { m_RuntimeRef = 0; m_NeedsUpdate = true; }
    void ForgetRuntimeLink() { m_RuntimeRef = 0; }
    void ReleaseRuntimeLink(bool unregister);

    void SetStart(Transform* t);
    void SetEnd(Transform* t);
    void SetNavMeshLayer(uint32_t layer) { m_NavMeshLayer = layer; }
    void SetCostOverride(float cost) { m_CostOverride = cost; }
    void SetBiDirectional(bool on) { m_BiDirectional = on; }
    void SetActivated(bool on) { m_Activated = on; }
    void SetAutoUpdatePositions(bool on) { m_AutoUpdatePositions = on; }
    void SetBakedReference(uint32_t ref) { m_DtPolyRef = ref; }

    NavPolyRef GetRuntimeReference() const { return m_RuntimeRef; }
    bool NeedsUpdate() const { return m_NeedsUpdate; }
    int& ManagerIndex() { return m_ManagerIndex; }

private:
    uint32_t m_NavMeshLayer = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef = 0;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

    bool m_NeedsUpdate = false;
    NavPolyRef m_RuntimeRef = 0;
    int m_ManagerIndex = -1;
};

void RegisterClassCallbacks_NavMeshObstacle();
void RegisterClassCallbacks_OffMeshLink();
