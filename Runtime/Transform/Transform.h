// The place of a game object in the scene: its parent and children, and (relative to the
// parent) its position, rotation and scale. World values are computed on demand; the
// local-to-world matrix is cached per transform and shared by its descendants.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Transform : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Transform, Quarn::Component, 4, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    // Change-mask bits carried by "OnTransformChanged".
    enum ChangeMask : int
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 8,
        kAnimatePhysics = 0x10,
        kParentingChanged = 0x20,
    };
    // Option flags of SetParent.
    enum SetParentOption : int
    {
        kWorldPositionStays = 1,
        kAllowParentingFromPrefab = 4,
        kDisableTransformMessage = 8,
    };
    // Transform-type bits (and local scale kinds, which use the same values).
    enum TransformType : int
    {
        kNoScaleTransform = 0,
        kUniformScaleTransform = 1,
        kNonUniformScaleTransform = 2,
        kOddNegativeScaleTransform = 4,
    };
    // The bit of the supported-messages mask that asks for change notifications.
    static constexpr uint32_t kSupportsTransformChanged = 8;
    // Levels collected in one pass of the matrix cache.
    static constexpr int kMaxMatrixChain = 31;

    using TransformComList = dynamic_array<PPtr<Transform>>;

    Transform(MemLabelId label, ObjectCreationMode mode);

    // Hierarchy.
    Transform* GetParent() const { return m_Father.Resolve(); }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChildPtr(int index) const { return m_Children[size_t(index)].Resolve(); }
    Transform& GetChild(int index) const { return *GetChildPtr(index); }
    const TransformComList& GetChildren() const { return m_Children; }
    Transform* GetRoot();
    int GetDepth() const;
    bool IsChildOrSameTransform(const Transform* other) const;
    int FindChild(const Transform* child) const;
    bool SetParent(Transform* parent, int options = kWorldPositionStays);
    void RemoveFromParent();
    // Links `child` as the last child without any notification or check; for copies that are
    // being assembled before they are awakened.
    void AppendChildLink(Transform& child)
    {
        m_Children.push_back(PPtr<Transform>(&child));
        child.m_Father = this;
    }
    Transform* FindRelativeTransformWithPath(const char* path);

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalScaleKind() const { return m_InternalTransformType; }
    Vector3f GetLocalEulerAngles() const;
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    // Without notification, for writers that send one SendTransformChanged per hierarchy
    // afterwards (animation sampling). The rotation is stored as given.
    void SetLocalPositionNoNotify(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationNoNotify(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleNoNotify(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyScale() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f GetPositionToMatchPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void RotateAroundLocalAxis(const Vector3f& axis, float radians);
    void RotateAroundAxis(const Vector3f& axis, float radians);
    void RotateAroundWorldAxis(const Vector3f& worldAxis, float radians);
    void MovePositionToMatchPoint(const Vector3f& worldPoint, const Vector3f& localPoint);
    // Without notification: the caller sends SendTransformChanged afterwards.
    void SetPositionNoNotify(const Vector3f& position);
    void SetRotationNoNotify(const Quaternionf& rotation);
    void SetPositionAndRotationSafeNoNotify(const Vector3f& position, const Quaternionf& rotation);

    // Matrices; each returns the transform-type bits where stated.
    int CalculateTransformMatrix(Matrix4x4f& out);
    void GetLocalToWorldMatrix(Matrix4x4f& out) { CalculateTransformMatrix(out); }
    void GetWorldToLocalMatrix(Matrix4x4f& out) const;
    void GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const;
    void GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const;
    int CalculateTransformMatrixSplitScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale) const;
    int CalculateScaleMatrix(Matrix4x4f& out);
    int CalculateLocalMatrix(Matrix4x4f& out) const;

    // Notification.
    void SendTransformChanged(int mask);
    // Marks the cached matrices of this transform and of every transform under it stale (in
    // line for the usual leaf).
    void InvalidateCachedMatrixRecursive()
    {
        m_CachedMatrixValid = 0;
        m_HasChanged = 1;
        if (m_Children.size() != 0)
            InvalidateChildrenMatrices();
    }
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);

    bool GetChangedFlag() const { return m_HasChanged != 0; }
    void SetChangedFlag(bool changed) { m_HasChanged = changed ? 1 : 0; }
    bool HasChangeListeners() const { return m_HasChangeListeners != 0; }
    bool IsMatrixCacheValid() const { return m_CachedMatrixValid != 0; }
    // Asks for the lines that moving a transform at `address` reads and writes (its position,
    // flags, parent and child list). Only the address is used, never the object: a prefetch
    // never faults, so it may be one that is no longer a transform.
    static void PrefetchForMove(const void* address);
    // How many transforms have been destroyed so far: a caller that keeps a transform's
    // address may take it again while this count is the one it saw when it took it.
    static uint32_t GetDestroyedCount() { return s_DestroyedCount.load(std::memory_order_relaxed); }
    ~Transform() override;

    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    // Repairs a transform read from a file before anything of its load is awakened: the pose
    // and child-list repair of CheckConsistency (not the component part: the game object's own
    // repair decides its list), then, once every transform of the load had that, a transform
    // that is its own ancestor (a damaged hierarchy that loops) becomes a root, named with its
    // game object and `fileName` in the log.
    // Answers the parent, as resolved for the repair.
    // Whether a parent lists a child, asked for every transform of one load: a long child
    // list is sorted once and searched by halves, so a parent of n children costs n log n
    // rather than n^2/2. Kept for one pass over a load, while no link is removed.
    class ChildLinkIndex
    {
    public:
        bool Lists(const Transform& parent, int childID);
        // `childID` was appended to the parent's list.
        void Added(const Transform& parent, int childID);

    private:
        std::unordered_map<int, std::vector<int>> m_Sorted;
    };
    Transform* RepairPoseAndChildrenAfterLoad(ChildLinkIndex* index = nullptr);
    // Whether that repair would change nothing, asked of live objects only (no load from disk
    // is started); `father` is then the parent it would answer.
    bool IsSoundAfterLoad(const Transform*& father, ChildLinkIndex* index = nullptr) const;
    void BreakAncestorLoopAfterLoad(const std::function<std::string()>& fileName);

private:
    static std::atomic<uint32_t> s_DestroyedCount;
    // Sends the change to this transform and its subtree; answers true when other code ran on
    // the way (a listener, or an activation re-run that awakens scripts), which may have
    // destroyed this transform.
    bool NotifyTransformChanged(int mask);
    // Whether the transform of this instance ID is still alive. Asked by ID only, without touching
    // the transform: IDs are never handed out twice.
    static bool IsStillAlive(int instanceID) { return LookupInstanceIDNoLock(instanceID) != nullptr; }
    void UpdateScaleKind();
    void InvalidateChildrenMatrices();
    int CombineTransformType(int bits) const;
    int CalculateTransformMatrixDeep();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedMatrix;
    // From here to the child list: what moving a transform reads and writes, kept together.
    Vector3f m_LocalPosition;
    uint8_t m_CachedTransformType = 0;
    uint8_t m_CachedMatrixValid = 0;
    uint8_t m_HasChanged = 0;
    uint8_t m_InternalTransformType = 0;
    uint8_t m_HasChangeListeners = 0;
    // Beside the flags: moving a transform reads both.
    PPtr<Transform> m_Father;
    TransformComList m_Children{kMemDynamicArray};
};

// The member offsets are taken from the type, never from the object at `address`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline void Transform::PrefetchForMove(const void* address)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(address);
    const uintptr_t end = base + offsetof(Transform, m_Children) + sizeof(TransformComList);
    for (uintptr_t line = (base + offsetof(Transform, m_LocalPosition)) & ~uintptr_t(63); line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
#pragma GCC diagnostic pop

// Transform of an active game object found by a path from the root objects, or null.
Transform* FindActiveTransformWithPath(const char* path);
void SetTransformPositionAndRotation(Transform& transform, const Vector3f& position, const Quaternionf& rotation);
void SetTransformPositionAndRotationSafe(Transform& transform, const Vector3f& position, const Quaternionf& rotation);
void SetTransformPositionAndRotationSafeNoNotify(Transform& transform, const Vector3f& position, const Quaternionf& rotation);

void RegisterClassCallbacks_Transform();
