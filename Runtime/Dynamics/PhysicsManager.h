// The hub of 3D physics: owns the kit's process-wide scenes (the main scene, where everything
// active lives, and the never-simulated inactive scene), holds the project's physics settings,
// steps the main scene in the player loop's fixed step, writes simulated poses back to
// transforms parent before child, interpolates or extrapolates bodies between fixed steps, and
// turns the kit's trigger and contact reports into script messages right after each step.
// Main thread only. The scenes exist from the class start-up to the class clean-up.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class Rigidbody;
class Collider;
class PhysicMaterial;

// Kit records of the engine math types.
inline PhysicsKit::Vec3 ToKit(const Vector3f& v) { return PhysicsKit::Vec3{v.x, v.y, v.z}; }
inline Vector3f FromKit(const PhysicsKit::Vec3& v) { return Vector3f(v.x, v.y, v.z); }
inline PhysicsKit::Quat ToKit(const Quaternionf& q) { return PhysicsKit::Quat{q.x, q.y, q.z, q.w}; }
inline Quaternionf FromKit(const PhysicsKit::Quat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// One interpolated body's pose before the last fixed step.
struct InterpolationEntry : ListNode<InterpolationEntry>
{
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    Rigidbody* body = nullptr;
    int skip = 1;
};

// A body's place in the manager's depth lists.
struct DepthLink : ListNode<DepthLink>
{
    Rigidbody* body = nullptr;
};

// The engine's hit record: also the layout of the script RaycastHit (collider as its wrapper).
struct PhysicsRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int faceIndex = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    Collider* collider = nullptr;
};

struct TriggerRecord
{
    int status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct CollisionContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point;
    Vector3f normal;
};

struct ContactRecord
{
    uint32_t events = 0;
    bool swapped = false;
    Rigidbody* rigidbody0 = nullptr;
    Rigidbody* rigidbody1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f relativeVelocity = Vector3f::zero;
    std::vector<CollisionContactPoint> points;
};

struct JointBreakRecord
{
    float impulse = 0.0f;
    int jointInstanceID = 0;
};

class PhysicsManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetColliderTransformMessages() const { return m_ColliderTransformMessages; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& matrix);
    void ApplyLayerCollisionMatrix();
    void UpdateDefaultMaterial();
    PhysicMaterial* GetDefaultMaterial() const { return m_CachedDefaultMaterial; }
    void SetDefaultMaterial(PhysicMaterial* material);

    // The single closest hit along the ray (unit direction); infinity means no limit.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, PhysicsRaycastHit& hit, uint32_t layerMask);
    void InsertRigidbodyAtDepth(int depth, DepthLink& link);
    void SetColliderTransformMessages(bool enabled);

    // The cloth scene a new skinned cloth joins: a fresh scene while the pool has room, then the
    // one with the fewest particles (the first on ties).
    PhysicsKit::Scene* GetClothScene();
    // Around the frame's rendering: the frame's skinning starts, every cloth scene that holds
    // cloths steps in a job of its own (one worker each), the main thread waits for them and
    // the skinned results are uploaded. Empty cloth scenes are released.
    void BeginClothSceneUpdate();
    void EndClothSceneUpdate();
    float GetAverageDeltaTime() const { return m_AverageDeltaTime; }
    int GetClothScenePoolSize() const;

    // The loop hooks.
    void FixedUpdate();
    void Interpolate();
    // Interpolation at `dtSince` seconds after the last fixed step of `fixedDeltaTime`.
    void InterpolateAt(float dtSince, float fixedDeltaTime);
    void ResetInterpolatedTransforms();
    void SimulatePaused();
    void RecreateEmptyScene();

    List<InterpolationEntry>& GetInterpolatedBodies() { return m_InterpolatedBodies; }
    std::vector<TriggerRecord>& GetTriggerRecords() { return m_TriggerRecords; }
    std::vector<ContactRecord>& GetContactRecords() { return m_ContactRecords; }
    std::vector<JointBreakRecord>& GetJointBreakRecords() { return m_JointBreakRecords; }
    void ProcessRecordedReports();

    // The kit-held settings, as the file stores them.
    float GetBounceThreshold() const;
    float GetSleepVelocity() const;
    float GetSleepAngularVelocity() const;
    float GetMaxAngularVelocity() const;
    float GetMinPenetrationForPenalty() const;
    // Kit-wide: every scene, also those made later, takes them.
    void SetMaxAngularVelocity(float w);
    void SetMinPenetrationForPenalty(float depth);

private:
    void SetupReportCallbacks();
    void ReleaseReportCallbacks();

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_RaycastsHitTriggers = true;
    bool m_ColliderTransformMessages = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_CachedDefaultMaterial = nullptr;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    int m_SolverIterationCount = 6;
    std::vector<int> m_ColliderClassIDs;
    List<InterpolationEntry> m_InterpolatedBodies;
    List<DepthLink> m_DepthLists[64];
    std::vector<uint32_t> m_LayerCollisionMatrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    PhysicsKit::ReportSink* m_Reports = nullptr;
    float m_AverageDeltaTime = 0.0f;
    int m_ClothJobGroup = -1;
    std::vector<void*> m_PendingSkinResults;
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
// The process-wide scenes; null before the class start-up and after its clean-up.
PhysicsKit::Scene* GetPhysicsScene();
PhysicsKit::Scene* GetInactivePhysicsScene();

void RegisterClassCallbacks_PhysicsManager();
