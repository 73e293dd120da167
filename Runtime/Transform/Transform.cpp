/*
 * Keeps a tree of objects as local position, rotation and scale, and derives world values by
 * walking the parent links up to the root. World setters convert into the parent's space, store
 * local values and then notify the subtree, which marks cached matrices stale and lets listeners
 * run. A link is held at both ends, in the child's m_Father and the parent's m_Children, so
 * re-parenting and the repair after loading must keep the two in step. Whatever writes
 * m_LocalScale must also refresh m_InternalTransformType, because the matrix code picks its short
 * cuts from those bits. Notifications can destroy the transform, so liveness is checked by
 * instance ID after other code has run.
 */
#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MathSerialize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Tolerance for treating scale axes as equal, or as one. A scale of 1.00005 counts as no scale and
// is then left out of the local matrix.
constexpr float kScaleKindEpsilon = 1e-4f;      // float bits 0x38D1B717
constexpr float kDegToRad = 0.017453294f;       // float bits 0x3C8EFA36
constexpr float kRadToDeg = 57.295776f;         // float bits 0x42652EE0
constexpr float kInverseScaleEpsilon = 1e-5f;
// One counter is shared by all searches, because a path search can restart from the root objects
// and nest inside itself.
int g_PathSearchDepth = 0;                      // nesting of relative path searches

// Child lists up to this long are searched pairwise for repeated links; longer ones are
// sorted, so a parent of thousands of children is checked in n log n steps.
constexpr size_t kPairwiseChildCheckLimit = 32;

// The instance IDs linked more than once in a child list, sorted; empty in a sound list.
std::vector<int> RepeatedChildLinks(const Transform::TransformComList& children)
{
    std::vector<int> repeated;
    if (children.size() <= kPairwiseChildCheckLimit)
    {
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j)
                if (children[j].GetInstanceID() == children[i].GetInstanceID())
                {
                    // One push per position is enough, since the inner loop stops at the first
                    // later match. Three links to ID 7 still push it twice, from the first and the
                    // second position, which is why the result is made unique below.
                    repeated.push_back(children[i].GetInstanceID());
                    break;
                }
    }
    else
    {
        std::vector<int> ids(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            ids[i] = children[i].GetInstanceID();
        std::sort(ids.begin(), ids.end());
        for (size_t i = 1; i < ids.size(); ++i)
            if (ids[i] == ids[i - 1] && (repeated.empty() || repeated.back() != ids[i]))
                repeated.push_back(ids[i]);
    }
    // The callers search the result with lower_bound and use positions in it as slots, so it has
    // to be ascending and free of duplicates whichever branch filled it.
    std::sort(repeated.begin(), repeated.end());
    repeated.erase(std::unique(repeated.begin(), repeated.end()), repeated.end());
    return repeated;
}

// An axis scaled to about zero has no inverse. Giving 0 instead of a huge or infinite factor
// collapses that axis to the local origin and keeps the results finite.
float InverseSafe(float s) { return std::fabs(s) > kInverseScaleEpsilon ? 1.0f / s : 0.0f; }
Vector3f InverseSafe(const Vector3f& s) { return Vector3f(InverseSafe(s.x), InverseSafe(s.y), InverseSafe(s.z)); }

// Combines two sets of transform-type bits: the scale bits are or-ed, the parity of
// negative axes is the exclusive or.
int CombineParity(int bits, int kind)
{
    // Two mirrored levels cancel out. If the child and the parent both carry the odd-negative bit,
    // the or keeps their non-uniform bit while the exclusive or clears the odd one, as the product
    // of both has a positive determinant.
    return ((bits | kind) & ~Transform::kOddNegativeScaleTransform) |
           ((bits ^ kind) & Transform::kOddNegativeScaleTransform);
}
int ClearUniformWhenNonUniform(int bits)
{
    // A chain with one uniform and one non-uniform level collects both bits. Non-uniform wins, so
    // callers never see the two together.
    return (bits & Transform::kNonUniformScaleTransform) ? bits & ~Transform::kUniformScaleTransform : bits;
}
Matrix3x3f RotationMatrix(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}
} // namespace

Transform::Transform(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode)
{
    // The scale starts at zero here, not at one. Reset or loaded values supply the working scale
    // together with its kind.
    m_LocalScale = Vector3f::zero;
    m_LocalPosition = Vector3f::zero;
}

std::atomic<uint32_t> Transform::s_DestroyedCount{0};

// Relaxed order is enough for a bare count: the increment stays atomic but orders no other memory
// access.
Transform::~Transform() { s_DestroyedCount.fetch_add(1, std::memory_order_relaxed); }

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return t;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (Transform* t = GetParent(); t; t = t->GetParent())
        ++depth;
    return depth;
}

bool Transform::IsChildOrSameTransform(const Transform* other) const
{
    // The walk starts at this transform, so passing itself gives true. A null argument gives
    // false, because the loop ends before it would compare null.
    for (const Transform* t = this; t; t = t->GetParent())
        if (t == other)
            return true;
    return false;
}

int Transform::FindChild(const Transform* child) const
{
    if (!child)
        return -1;
    // Comparing instance IDs avoids resolving the links, so the search also works over links whose
    // target cannot be loaded.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].GetInstanceID() == child->GetInstanceID())
            return int(i);
    return -1;
}

void Transform::RemoveFromParent()
{
    // The parent has to be read before m_Father is cleared, since its child list is still needed
    // below.
    Transform* parent = GetParent();
    // A transform that has left its parent no longer names it: the parent may be destroyed
    // while this one lives on as a root.
    m_Father = nullptr;
    if (!parent)
        return;
    TransformComList& siblings = parent->m_Children;
    // The last child is the likely one (children are usually removed in reverse).
    if (!siblings.empty() && siblings.back().GetInstanceID() == GetInstanceID())
    {
        siblings.pop_back();
        return;
    }
    // The index is -1 when the parent does not list this transform, and then nothing is erased.
    // Erasing in place keeps the order of the remaining siblings.
    const int index = parent->FindChild(this);
    if (index >= 0)
        siblings.erase(siblings.begin() + index);
}

bool Transform::SetParent(Transform* parent, int options)
{
    // All the refusals come before the first change, so a false result means the hierarchy is
    // untouched.
    Quarn::GameObject* go = GetGameObjectPtr();
    Quarn::GameObject* parentGO = parent ? parent->GetGameObjectPtr() : nullptr;
    if ((go && go->IsDestroying()) || (parentGO && parentGO->IsDestroying()))
        return false;
    Transform* oldParent = GetParent();
    Quarn::GameObject* oldParentGO = oldParent ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldParentGO && oldParentGO->IsActivating()) || (parentGO && parentGO->IsActivating()))
    {
        ErrorStringInstanceID("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }
    // Walking up from the new parent finds this transform if it is the parent itself or one of its
    // ancestors. Linking then would close a loop, and the parent walks in GetRoot or GetPosition
    // would not end.
    for (Transform* t = parent; t; t = t->GetParent())
        if (t == this)
            return false;
    if (!(options & kAllowParentingFromPrefab) && ((go && go->IsPrefab()) || (parentGO && parentGO->IsPrefab())))
    {
        ErrorString("Setting the parent of a transform which resides in a prefab is disabled to prevent data corruption.");
        return false;
    }

    // These values are computed through the current parents, so they must be taken before the
    // links change.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // Leaving the old list first means that setting the same parent again creates no second link.
    // It does move this transform to the end of the sibling list.
    RemoveFromParent();
    if (parent)
        parent->m_Children.push_back(PPtr<Transform>(this));
    m_Father = parent;

    // Each notification may run code that destroys this transform (a script awakened by the
    // move); the re-parenting is done by then, and nothing more is touched.
    const int instanceID = GetInstanceID();
    // An unregistered transform fails the look-up even while it exists. Remembering the state from
    // before the messages keeps gone() from mistaking it for a destroyed one.
    const bool registered = IsStillAlive(instanceID);
    auto gone = [registered, instanceID] { return registered && !IsStillAlive(instanceID); };
    if (!(options & kDisableTransformMessage))
    {
        if (options & kWorldPositionStays)
        {
            // The rotation has to come before the scale, because SetWorldRotationAndScale derives
            // the scale from the local rotation in force at that moment. The position depends only
            // on the parent and could not be disturbed by either.
            SetRotationSafe(worldRotation);
            if (gone())
                return true;
            SetPosition(worldPosition);
            if (gone())
                return true;
            SetWorldRotationAndScale(worldRotationAndScale);
            if (gone())
                return true;
            // The three setters above have already sent their own position, rotation and scale
            // changes, so only the change of parent remains to be told.
            SendTransformChanged(kParentingChanged);
        }
        else
            SendTransformChanged(kParentingChanged | kScaleChanged | kRotationChanged | kPositionChanged);
        if (gone())
            return true;
    }
    // With kDisableTransformMessage no notification has marked the cached matrices stale, so this
    // call has to do it. In that case the local values are kept as they were, even if
    // kWorldPositionStays was asked for.
    InvalidateCachedMatrixRecursive();
    return true;
}

void Transform::SendTransformChanged(int mask) { NotifyTransformChanged(mask); }

// Returns true when other code may have run, which tells the caller that it must check its own
// liveness before touching its members again.
bool Transform::NotifyTransformChanged(int mask)
{
    // The cache is marked stale before any listener runs, so a listener that asks for this matrix
    // gets the new one.
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    // Only after other code has run can this transform be gone; then it is not touched again.
    // (Transforms are notified once they are registered, so a failed look-up means destroyed.)
    const int instanceID = GetInstanceID();
    bool ranCode = false;
    if (m_HasChangeListeners)
        if (Quarn::GameObject* go = GetGameObjectPtr())
        {
            MessageData data = MessageData::FromInt(mask);
            go->SendMessageAny(kTransformChanged, data);
            ranCode = true;
            if (!IsStillAlive(instanceID))
                return true;
        }
    if (mask & kParentingChanged)
        if (Quarn::GameObject* go = GetGameObjectPtr())
        {
            go->TransformParentChanged();
            ranCode = true;
            if (!IsStillAlive(instanceID))
                return true;
        }
    // The size is read again on each pass because a listener may add or remove children. A turned
    // or scaled parent also moves what hangs below it, so kPositionChanged is added:
    // kRotationChanged here reaches a child as rotation plus position.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Resolve())
            if (child->NotifyTransformChanged(mask | kPositionChanged))
            {
                ranCode = true;
                if (!IsStillAlive(instanceID))
                    return true;
            }
    return ranCode;
}

void Transform::InvalidateChildrenMatrices()
{
    // This transform's own cache is left as it is; invalidation starts at the children.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Resolve())
            child->InvalidateCachedMatrixRecursive();
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    // The object itself gets the message before its children, and each child finishes its whole
    // subtree before the next one starts.
    if (Quarn::GameObject* go = GetGameObjectPtr())
        go->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Resolve())
            child->BroadcastMessageAny(message, data);
}

// ---- Local values ----

void Transform::UpdateScaleKind()
{
    // Three equal negative axes are still a mirror, so (-1,-1,-1) becomes non-uniform plus
    // odd-negative and not uniform. (2,2,2) is uniform, and (-1,-1,1) is non-uniform without the
    // odd bit, because its two negative axes cancel in the product.
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) < kScaleKindEpsilon && std::fabs(s.y - s.z) < kScaleKindEpsilon)
    {
        if (std::fabs(s.x - 1.0f) < kScaleKindEpsilon)
            m_InternalTransformType = kNoScaleTransform;
        else
            m_InternalTransformType = s.x < 0.0f ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kUniformScaleTransform;
    }
    else
        m_InternalTransformType = kNonUniformScaleTransform | (s.x * s.y * s.z < 0.0f ? kOddNegativeScaleTransform : 0);
}

Vector3f Transform::GetLocalEulerAngles() const { return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadToDeg; }

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    // Normalizing here keeps the stored rotation of unit length, which the code relies on wherever
    // it uses the conjugate as the inverse.
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    // The kind has to follow the new scale before anyone is notified, since a listener may ask for
    // the matrix at once. The mask names all three changes.
    m_LocalScale = scale;
    UpdateScaleKind();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// Neither this transform's cached matrix nor its children's are marked stale here, so a caller
// that needs current matrices has to send the change itself.
void Transform::SetLocalScaleNoNotify(const Vector3f& scale)
{
    m_LocalScale = scale;
    UpdateScaleKind();
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees) { SetLocalRotation(EulerToQuaternion(degrees * kDegToRad)); }

// ---- World values ----

Vector3f Transform::GetPosition() const
{
    // Each step scales, then rotates, then shifts by one ancestor. With local x = 1 under an
    // unrotated parent at x = 10 with scale 2, the result is 10 + 2 * 1 = 12. The transform's own
    // rotation and scale play no part.
    Vector3f p = m_LocalPosition;
    for (const Transform* t = GetParent(); t; t = t->GetParent())
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    // Parent rotations are multiplied on the left, so the root's ends up outermost. Scales are
    // ignored here, mirrored ones included.
    Quaternionf q = m_LocalRotation;
    for (const Transform* t = GetParent(); t; t = t->GetParent())
        q = t->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithTransformType(position, rotation);
}

int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    // One walk does the work of GetPosition and GetRotation and combines the scale bits as well.
    // Mirrors are counted by parity at each level, so the returned odd-negative bit is right for
    // the whole chain.
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int bits = m_InternalTransformType;
    for (const Transform* t = GetParent(); t; t = t->GetParent())
    {
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
        q = t->m_LocalRotation * q;
        bits = CombineParity(bits, t->m_InternalTransformType);
    }
    position = p;
    rotation = q;
    return ClearUniformWhenNonUniform(bits);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // Multiplying column c by scale axis c gives rotation times scale. The parents' products go on
    // the left, so a non-uniform parent above a rotated child leaves skew in the result.
    Matrix3x3f local = RotationMatrix(m_LocalRotation);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            local.Get(r, c) *= m_LocalScale[c];
    if (const Transform* parent = GetParent())
        return parent->GetWorldRotationAndScale() * local;
    return local;
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Taking the world rotation off the left leaves scale plus any skew, expressed along the
    // transform's own axes.
    return RotationMatrix(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

Vector3f Transform::GetLossyScale() const
{
    // Only the diagonal is returned, so skew from rotated children under non-uniform parents is
    // lost. Use GetWorldScale where that matters.
    const Matrix3x3f m = GetWorldScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    // Unlike GetPosition, the walk starts at this transform, so its own scale and rotation act on
    // the point too.
    Vector3f p = point;
    for (const Transform* t = this; t; t = t->GetParent())
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // The recursion undoes the root first and this transform last, the reverse of TransformPoint.
    // Within a level the shift is undone first, then the rotation, then the scale. World x = 12
    // under a parent at 10 with scale 2 gives (12 - 10) / 2 = 1.
    Vector3f p = point;
    if (const Transform* parent = GetParent())
        p = parent->InverseTransformPoint(p);
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_InternalTransformType != kNoScaleTransform)
        p = Scale(p, InverseSafe(m_LocalScale));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const { return RotateVectorByQuat(GetRotation(), direction); }

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::GetPositionToMatchPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const
{
    // Shifts the current position by the distance the local point is off its target. If the point
    // now lies at x = 7, should lie at 10 and the transform stands at 5, the result is 10 - 7 + 5
    // = 8.
    return worldPoint - TransformPoint(localPoint) + GetPosition();
}

void Transform::SetPositionNoNotify(const Vector3f& position)
{
    // The parent's inverse turns the world position into a local one. Where a parent axis is
    // scaled to about zero, the local coordinate becomes 0, so the requested position cannot be
    // reached along that axis.
    const Transform* parent = GetParent();
    m_LocalPosition = parent ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetRotationNoNotify(const Quaternionf& rotation)
{
    // The conjugate stands in for the inverse, which holds only for a unit parent rotation.
    // Nothing is normalized here; the Safe variants do that afterwards.
    const Transform* parent = GetParent();
    m_LocalRotation = parent ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationSafeNoNotify(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionNoNotify(position);
    SetRotationNoNotify(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionNoNotify(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationNoNotify(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetRotationNoNotify(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    // With the local scale set to one, the world matrix holds just the parents and this rotation.
    // Its inverse times the target leaves the scale still to be supplied: a parent scaled by 2 and
    // a target of 6 give 3. Off-diagonal skew cannot be held in a local scale and is dropped.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f s = inverse * rotationAndScale;
    m_LocalScale = Vector3f(s.Get(0, 0), s.Get(1, 1), s.Get(2, 2));
    UpdateScaleKind();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionNoNotify(position);
    SetRotationNoNotify(rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeNoNotify(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::RotateAroundLocalAxis(const Vector3f& axis, float radians)
{
    // The half angle is what a quaternion needs, and the axis must already have unit length.
    // Multiplying on the left turns about an axis given in the parent's space.
    const float s = std::sin(radians * 0.5f);
    const Quaternionf a(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
    m_LocalRotation = NormalizeSafe(a * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundAxis(const Vector3f& axis, float radians)
{
    // The test is on the squared length, so axes shorter than about 0.003 are ignored. Nothing
    // changes then and no notification is sent.
    if (SqrMagnitude(axis) <= kInverseScaleEpsilon)
        return;
    RotateAroundLocalAxis(Normalize(axis), radians);
}

void Transform::RotateAroundWorldAxis(const Vector3f& worldAxis, float radians)
{
    const Vector3f local = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(local) <= kInverseScaleEpsilon)
        return;
    // The axis has been taken into this transform's own space, so the turn goes on the right. With
    // the parents' rotation in front, that equals a turn about the given world axis.
    m_LocalRotation = NormalizeSafe(m_LocalRotation * AxisAngleToQuaternion(Normalize(local), radians));
    SendTransformChanged(kRotationChanged);
}

void Transform::MovePositionToMatchPoint(const Vector3f& worldPoint, const Vector3f& localPoint)
{
    SetPosition(GetPositionToMatchPoint(worldPoint, localPoint));
}

void SetTransformPositionAndRotation(Transform& t, const Vector3f& p, const Quaternionf& q) { t.SetPositionAndRotation(p, q); }
void SetTransformPositionAndRotationSafe(Transform& t, const Vector3f& p, const Quaternionf& q) { t.SetPositionAndRotationSafe(p, q); }
void SetTransformPositionAndRotationSafeNoNotify(Transform& t, const Vector3f& p, const Quaternionf& q)
{
    t.SetPositionAndRotationSafeNoNotify(p, q);
}

// ---- Matrices ----

int Transform::CalculateLocalMatrix(Matrix4x4f& out) const
{
    // Within the tolerance of no scale the cheaper form without scale is used, so tiny deviations
    // from one never reach the matrix.
    if (m_InternalTransformType == kNoScaleTransform)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_InternalTransformType;
}

int Transform::CombineTransformType(int bits) const
{
    // Callers or the levels' bits together, which cannot tell one mirror from two, so the parity
    // is counted again up to the root. Without the bit the walk can be skipped: no level below the
    // cached ancestor is mirrored, and that ancestor's own type already holds its parity.
    if (bits & kOddNegativeScaleTransform)
    {
        int parity = 0;
        int others = bits & ~kOddNegativeScaleTransform;
        for (const Transform* t = this; t; t = t->GetParent())
        {
            parity ^= t->m_InternalTransformType & kOddNegativeScaleTransform;
            others |= t->m_InternalTransformType & ~kOddNegativeScaleTransform;
        }
        bits = others | parity;
    }
    return ClearUniformWhenNonUniform(bits);
}

// Fills the cache of this transform alone; the uncached ancestors it passes stay uncached. The
// return value is the plain or of the bits, while m_CachedTransformType holds the corrected
// parity.
int Transform::CalculateTransformMatrixDeep()
{
    Matrix4x4f matrix;
    int bits = CalculateLocalMatrix(matrix);
    for (const Transform* t = GetParent(); t; t = t->GetParent())
    {
        Matrix4x4f product;
        if (t->m_CachedMatrixValid)
        {
            // A valid cache already covers everything above that ancestor, so one multiplication
            // ends the walk.
            MultiplyMatrices3x4(t->m_CachedMatrix, matrix, product);
            matrix = product;
            bits |= t->m_CachedTransformType;
            break;
        }
        Matrix4x4f local;
        bits |= t->CalculateLocalMatrix(local);
        MultiplyMatrices3x4(local, matrix, product);
        matrix = product;
    }
    m_CachedMatrix = matrix;
    m_CachedTransformType = uint8_t(CombineTransformType(bits));
    m_CachedMatrixValid = 1;
    return bits;
}

int Transform::CalculateTransformMatrix(Matrix4x4f& out)
{
    if (m_CachedMatrixValid)
    {
        out = m_CachedMatrix;
        return m_CachedTransformType;
    }
    // Up to the first ancestor with a valid cache (or the root), at most 31 levels; a
    // deeper chain is anchored at the 32nd level, computed on its own.
    Transform* chain[kMaxMatrixChain];
    int count = 0;
    Transform* t = this;
    // Entries are collected from this transform upwards, so chain[0] is this one and the last
    // entry is the topmost.
    while (t && !t->m_CachedMatrixValid && count < kMaxMatrixChain)
    {
        chain[count++] = t;
        t = t->GetParent();
    }
    Transform* anchor = nullptr;
    if (t)
    {
        // An uncached ancestor is left here only when the chain array is full. It is computed
        // without the array, which keeps the stack use fixed for any depth.
        if (!t->m_CachedMatrixValid)
            t->CalculateTransformMatrixDeep();
        anchor = t;
    }
    int running = 0;
    // Working from the top down lets each entry multiply its local matrix onto its parent's fresh
    // result. All the entries end up cached, so a sibling asked for next starts from their shared
    // parent.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* entry = chain[i];
        Matrix4x4f local;
        const int kind = entry->CalculateLocalMatrix(local);
        if (anchor)
        {
            MultiplyMatrices3x4(anchor->m_CachedMatrix, local, entry->m_CachedMatrix);
            running |= kind | anchor->m_CachedTransformType;
        }
        else
        {
            entry->m_CachedMatrix = local;
            running |= kind;
        }
        entry->m_CachedTransformType = uint8_t(entry->CombineTransformType(running));
        entry->m_CachedMatrixValid = 1;
        anchor = entry;
    }
    out = m_CachedMatrix;
    return m_CachedTransformType;
}

void Transform::GetWorldToLocalMatrix(Matrix4x4f& out) const
{
    // Built as inverse scale, times inverse rotation and shift, times the parent's inverse.
    // Reading from the right, a world point enters the parent's space first and loses this
    // transform's scale last. The cached matrices are not used.
    out.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_InternalTransformType != kNoScaleTransform)
    {
        Matrix4x4f scale;
        scale.SetScale(InverseSafe(m_LocalScale));
        Matrix4x4f product;
        MultiplyMatrices3x4(scale, out, product);
        out = product;
    }
    if (const Transform* parent = GetParent())
    {
        Matrix4x4f parentMatrix, product;
        parent->GetWorldToLocalMatrix(parentMatrix);
        MultiplyMatrices3x4(out, parentMatrix, product);
        out = product;
    }
}

void Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const
{
    // Only the axes are free of scale. The position still includes the ancestors' scales, so the
    // origin matches GetPosition.
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    out.SetTR(p, q);
}

void Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    out.SetTRInverse(p, q);
}

int Transform::CalculateTransformMatrixSplitScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale) const
{
    // The product of the x scales describes the chain only while no level is non-uniform: 3 under
    // a parent of 2 gives 6.
    uniformScale = m_LocalScale.x;
    int bits = CalculateLocalMatrix(matrix);
    for (const Transform* t = GetParent(); t; t = t->GetParent())
    {
        bits = CombineParity(bits, t->m_InternalTransformType);
        uniformScale *= t->m_LocalScale.x;
        Matrix4x4f local, product;
        t->CalculateLocalMatrix(local);
        MultiplyMatrices3x4(local, matrix, product);
        matrix = product;
    }
    bits = ClearUniformWhenNonUniform(bits);
    // With no non-uniform level the scale stays inside `matrix`, and `scale` is the identity.
    // Otherwise `matrix` becomes rotation and position alone, `scale` carries the rest, and
    // uniformScale is reset to 1.
    if (!(bits & kNonUniformScaleTransform))
    {
        scale.SetIdentity();
        return bits;
    }
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f inverse, product;
    inverse.SetTRInverse(p, q);
    MultiplyMatrices3x4(inverse, matrix, product);
    // Removing the world rotation and position leaves scale and skew. The shift should cancel to
    // zero, and setting it outright drops the rounding residue.
    scale = product;
    scale.SetPosition(Vector3f::zero);
    matrix.SetTR(p, q);
    uniformScale = 1.0f;
    return bits;
}

int Transform::CalculateScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f world;
    // Goes through the matrix cache, so the call may fill the caches of this transform and its
    // ancestors.
    const int bits = CalculateTransformMatrix(world);
    if (!(bits & (kUniformScaleTransform | kNonUniformScaleTransform)))
    {
        out.SetIdentity();
        return bits;
    }
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f inverse;
    inverse.SetTRInverse(p, q);
    MultiplyMatrices3x4(inverse, world, out);
    out.SetPosition(Vector3f::zero);
    return bits;
}

// ---- Path searches ----

Transform* Transform::FindRelativeTransformWithPath(const char* path)
{
    // The destructor lowers the counter on each way out, early returns included, so the limit
    // measures current nesting and not the number of searches made.
    struct Depth
    {
        Depth() { ++g_PathSearchDepth; }
        ~Depth() { --g_PathSearchDepth; }
    } depth;
    if (g_PathSearchDepth > 2000)
        return nullptr;
    // An empty rest means the path is used up. That is why "a/" finds the child "a" itself.
    if (*path == '\0')
        return this;
    if (std::strcmp(path, "..") == 0)
        return GetParent();
    if (std::strncmp(path, "../", 3) == 0)
    {
        Transform* parent = GetParent();
        return parent ? parent->FindRelativeTransformWithPath(path + 3) : nullptr;
    }
    if (*path == '/')
        return FindActiveTransformWithPath(path);
    // Comparing lengths first makes "arm" match neither "ar" nor "armor", and the path segment
    // needs no copy.
    const char* slash = std::strchr(path, '/');
    const size_t length = slash ? size_t(slash - path) : std::strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (!child)
            continue;
        const char* name = child->GetName();
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            continue;
        if (!slash)
            return child;
        // A child of the right name may lack the rest of the path, so the search goes on to later
        // siblings. With two children called "a", "a/b" is found under the second if the first has
        // no "b".
        if (Transform* found = child->FindRelativeTransformWithPath(slash + 1))
            return found;
    }
    return nullptr;
}

static Transform* FindFromRoot(Quarn::GameObject& go, const char* path, bool rootsOnly)
{
    const char* name = go.GetName();
    const size_t length = std::strlen(name);
    if (std::strncmp(name, path, length) != 0)
        return nullptr;
    Transform* transform = go.QueryTransform();
    if (!transform || (rootsOnly && transform->GetParent()))
        return nullptr;
    const char* rest = path + length;
    if (*rest == '/')
        ++rest;
    // Activity is tested on the object that would be returned. The levels between the start and
    // the target may be inactive.
    if (*rest == '\0')
        return go.IsActive() ? transform : nullptr;
    Transform* found = transform->FindRelativeTransformWithPath(rest);
    if (!found)
        return nullptr;
    Quarn::GameObject* foundGO = found->GetGameObjectPtr();
    return foundGO && foundGO->IsActive() ? found : nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    // A leading slash limits the start to objects without a parent. Without it the path may begin
    // at any object in the active lists. A path of just "/" is empty after this step and finds
    // nothing.
    bool rootsOnly = false;
    if (*path == '/')
    {
        ++path;
        rootsOnly = true;
    }
    if (*path == '\0')
        return nullptr;
    Quarn::ActiveGameObjectLists& lists = Quarn::GetActiveGameObjectLists();
    // The first match wins, so tagged objects take precedence over untagged ones with the same
    // path.
    for (const Quarn::GameObjectList* list : {&lists.tagged, &lists.untagged})
        for (const Quarn::GameObjectListNode* n = list->First(); n != list->End(); n = n->next)
            if (Transform* found = FindFromRoot(*n->owner, path, rootsOnly))
                return found;
    return nullptr;
}

// ---- Lifecycle ----

uint32_t Transform::GetSupportedMessages()
{
    // The bit reported here comes back through SupportedMessagesDidChange, which sets
    // m_HasChangeListeners. NotifyTransformChanged sends kTransformChanged only while that flag is
    // set.
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->WillHandleMessage(kTransformChanged) ? kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask) { m_HasChangeListeners = (mask & kSupportsTransformChanged) ? 1 : 0; }

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    InvalidateCachedMatrixRecursive();
    // After a load from disk no change is sent and the kind is not worked out again; Transfer has
    // done that for binary reads.
    if (!(mode & kDidLoadFromDisk))
    {
        UpdateScaleKind();
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    }
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    UpdateScaleKind();
    // A transform without a game object gets no notification below, so the cache and the changed
    // flag are set by hand. The parent and child links are not touched by this body.
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    if (GetGameObjectInstanceID() != 0)
        SendTransformChanged(kParentingChanged | kScaleChanged | kRotationChanged | kPositionChanged);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    RepairPoseAndChildrenAfterLoad();
}

void Transform::BreakAncestorLoopAfterLoad(const std::function<std::string()>& fileName)
{
    // Two walkers up the parents, one twice as fast: they meet only inside a loop. Nothing is
    // allocated, and a chain that enters a loop elsewhere is left to that loop's own members.
    Transform* slow = GetParent();
    Transform* fast = slow ? slow->GetParent() : nullptr;
    while (fast && fast != slow)
    {
        slow = slow->GetParent();
        fast = fast->GetParent();
        fast = fast ? fast->GetParent() : nullptr;
    }
    if (!fast)
        return;
    // `slow` is on the loop: this transform is its own ancestor when it lies on it too.
    Transform* member = slow;
    // Goes round the loop once, looking for this transform. If it merely hangs below the loop, the
    // links are left alone.
    do
    {
        if (member == this)
            break;
        member = member->GetParent();
    } while (member != slow);
    if (member != this)
        return;
    // The father must be read before m_Father is cleared. The index moves on only when nothing was
    // erased, so repeated links standing side by side are all removed. Cutting this one link turns
    // the rest of the loop into ordinary descendants of this transform.
    Transform* father = GetParent();
    for (size_t i = 0; i < father->m_Children.size();)
        if (father->m_Children[i].GetInstanceID() == GetInstanceID())
            father->m_Children.erase(father->m_Children.begin() + ptrdiff_t(i));
        else
            ++i;
    m_Father = nullptr;
    Quarn::GameObject* go = GetGameObjectPtr();
    ErrorStringInstanceID(std::string("The transform of game object \"") + (go ? go->GetName() : "") + "\" in \"" + fileName() +
                              "\" is its own ancestor. Making it a root!",
                          GetInstanceID());
}

namespace
{
// The live transform of that ID, or null: nothing is loaded from disk.
const Transform* LiveTransform(int instanceID)
{
    // The class is checked before the cast, because the ID may belong to an object of another
    // kind.
    Object* object = instanceID ? LookupInstanceIDNoLock(instanceID) : nullptr;
    return object && IsDerivedFromClassID(object->GetCachedClassID(), Transform::kClassID) ? static_cast<const Transform*>(object)
                                                                                          : nullptr;
}
} // namespace

bool Transform::ChildLinkIndex::Lists(const Transform& parent, int childID)
{
    const TransformComList& links = parent.m_Children;
    constexpr size_t kSearchedWhole = 32;
    if (links.size() <= kSearchedWhole)
    {
        for (const PPtr<Transform>& link : links)
            if (link.GetInstanceID() == childID)
                return true;
        return false;
    }
    // try_emplace leaves an existing entry alone, so sorting happens once per parent. With 5000
    // children each asking about itself, a question takes about 13 steps instead of a scan of the
    // list.
    auto [at, added] = m_Sorted.try_emplace(parent.GetInstanceID());
    std::vector<int>& sorted = at->second;
    if (added)
    {
        sorted.reserve(links.size());
        for (const PPtr<Transform>& link : links)
            sorted.push_back(link.GetInstanceID());
        std::sort(sorted.begin(), sorted.end());
    }
    return std::binary_search(sorted.begin(), sorted.end(), childID);
}

void Transform::ChildLinkIndex::Added(const Transform& parent, int childID)
{
    // Without an entry there is nothing to update, as a later Lists call builds one from the links
    // themselves. Inserting at the upper bound keeps the IDs sorted, which the binary search
    // depends on.
    const auto at = m_Sorted.find(parent.GetInstanceID());
    if (at != m_Sorted.end())
        at->second.insert(std::upper_bound(at->second.begin(), at->second.end(), childID), childID);
}

bool Transform::IsSoundAfterLoad(const Transform*& father, ChildLinkIndex* index) const
{
    // A read-only counterpart to RepairPoseAndChildrenAfterLoad. `father` is written only on
    // success, and is null for a sound root.
    const float sum = m_LocalRotation.x + m_LocalRotation.y + m_LocalRotation.z + m_LocalRotation.w + m_LocalPosition.x +
                      m_LocalPosition.y + m_LocalPosition.z + m_LocalScale.x + m_LocalScale.y + m_LocalScale.z;
    // The comparison with 1 is exact on purpose: a rotation off by one rounding step is not sound,
    // and the repair would normalize it. A sum that overflows also gives false, though each value
    // may be finite.
    if (!std::isfinite(sum) || SqrMagnitude(m_LocalRotation) != 1.0f)
        return false;
    // A parent or child that is not live gives false here, because this check loads nothing.
    const Transform* parent = LiveTransform(m_Father.GetInstanceID());
    if (m_Father.GetInstanceID() != 0 &&
        (!parent || (index ? !index->Lists(*parent, GetInstanceID()) : parent->FindChild(this) == -1)))
        return false;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        const Transform* child = LiveTransform(m_Children[i].GetInstanceID());
        if (!child || child->m_Father.GetInstanceID() != GetInstanceID())
            return false;
    }
    if (!RepeatedChildLinks(m_Children).empty())
        return false;
    father = parent;
    return true;
}

Transform* Transform::RepairPoseAndChildrenAfterLoad(ChildLinkIndex* index)
{
    // The sum of finite values is finite unless it overflows; an infinity or a NaN makes it
    // infinite or a NaN. Only then is each value looked at.
    const float sum = m_LocalRotation.x + m_LocalRotation.y + m_LocalRotation.z + m_LocalRotation.w + m_LocalPosition.x +
                      m_LocalPosition.y + m_LocalPosition.z + m_LocalScale.x + m_LocalScale.y + m_LocalScale.z;
    const bool finite = std::isfinite(sum);
    if (!finite)
    {
        // Only the bad values are replaced: a position of (NaN, 2, 3) becomes (0, 2, 3). If the
        // sum merely overflowed, the loop changes nothing.
        float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
                           &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
        for (float* v : values)
            if (!std::isfinite(*v))
                *v = 0.0f;
    }
    // A unit rotation divides by exactly 1: left as it is.
    if (SqrMagnitude(m_LocalRotation) != 1.0f)
        m_LocalRotation = NormalizeSafe(m_LocalRotation);
    // Reading the scale worked out its kind already.
    if (!finite)
        UpdateScaleKind();

    // Where the two ends of a link disagree, the child's m_Father decides. A parent that lacks the
    // link gets it appended here, and below, links to children that name another parent are
    // dropped.
    Transform* father = GetParent();
    // The links this repair drops below are of children that name another parent, cannot be
    // loaded or are listed twice: an index kept over the load still answers for every child
    // that names this parent.
    if (father && (index ? !index->Lists(*father, GetInstanceID()) : father->FindChild(this) == -1))
    {
        father->m_Children.push_back(PPtr<Transform>(this));
        if (index)
            index->Added(*father, GetInstanceID());
    }
    // One compacting pass: each link that cannot be loaded or points at a child of another
    // parent is dropped with its report; of a child linked several times the first link stays.
    const std::vector<int> repeated = RepeatedChildLinks(m_Children);
    // One flag for each entry of `repeated`, at the same position. For links 5, 7, 5, 9 the list
    // is {5}: the first 5 sets its flag and is reported once, the second is skipped, and 5, 7, 9
    // remain.
    std::vector<bool> linkKept(repeated.size(), false);
    size_t out = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (!child)
        {
            ErrorStringInstanceID("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        if (child->m_Father.GetInstanceID() != GetInstanceID())
        {
            ErrorStringInstanceID("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        const int id = child->GetInstanceID();
        const auto at = std::lower_bound(repeated.begin(), repeated.end(), id);
        if (at != repeated.end() && *at == id)
        {
            const size_t slot = size_t(at - repeated.begin());
            if (linkKept[slot])
                continue;
            linkKept[slot] = true;
            ErrorStringInstanceID(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", id);
        }
        // `out` never passes `i`, so a link is read before its place can be overwritten.
        m_Children[out++] = m_Children[i];
    }
    // `out` is at most the old size, so this only shrinks the list and exposes no uninitialized
    // links.
    m_Children.resize_uninitialized(out);
    return father;
}

template <typename TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields are transferred in this order, after those of the base class, so reordering the
    // calls changes the layout of binary data.
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    // The kind is not stored with the scale, so it has to be derived again once the scale has been
    // read.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        UpdateScaleKind();
    // A transfer that skips object links carries the pose alone and leaves m_Children and m_Father
    // as they are.
    if (!transfer.SkipsObjectLinks())
    {
        transfer.Transfer(m_Children, "m_Children", kObjectLinkMetaFlags);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
void RegisterClass_Transform() { RegisterObjectClass<Transform>(); }
} // namespace

void RegisterClassCallbacks_Transform() { RegisterClassCallbacks(4, RegisterClass_Transform, nullptr, nullptr, nullptr); }
