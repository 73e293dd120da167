/*
 * Turns the curve bindings of a controller's clips into flat tables, then ties those tables to
 * live objects and writes evaluated values into them. CreateAnimationSetBindings joins the
 * bindings of the clips into one value layout, giving each clip a map from layout slot to curve.
 * MakeGenericBindings resolves that layout against a Transform hierarchy or an avatar, cuts off
 * trailing constants that already hold, and fills the default values. The Set functions write each
 * frame's values, mostly without notifying, so SendTransformChanged has to follow them. Bound
 * objects call back when destroyed, so callbacks must be removed before the tables are freed.
 */
#include "Runtime/Animator/AnimatorGenericBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using namespace kinesto;

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kAnimatorClassID = 95;
constexpr int kAnimatorParameterCustomType = 8;
// MakeGenericBindings compares constants lane by lane against this absolute tolerance. A constant
// within it on each lane counts as already held by the target.
constexpr float kConstantTolerance = 0.00001f;
// CreateAnimationSetBindings hands a clip's PPtr table to ClipInfo as a plain int32_t array
// through a reinterpret_cast, which relies on this size.
static_assert(sizeof(PPtr<Object>) == sizeof(int32_t), "an object table entry is the object's instance ID");

// Value kinds of a binding while the set is built.
enum BindingKind
{
    // These numbers index the counts array in CreateAnimationSetBindings, which has 11 slots, so a
    // kind above kKindParameter would need a larger array there.
    kKindNone = 0,
    kKindFloat = 1,
    kKindInt = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    kKindParameter = 10,
};

bool IsTransform(const GenericBinding& b) { return b.classID == kTransformClassID; }

// The number of consecutive curves a binding takes in its clip. The curve cursors in
// CreateAnimationSetBindings add this up, so it must give a width even for a Transform attribute
// KindOf does not know, which counts as 3.
uint32_t ValueWidth(const GenericBinding& b)
{
    if (!IsTransform(b))
        return 1;
    return b.attribute == kChannelRotation ? 4 : 3;
}

// Decides which table a binding goes to. The object-reference test comes before the parameter
// test, so a reference curve on an Animator is an integer binding. A Transform attribute outside
// the three channels gives kKindNone and gets no slot.
BindingKind KindOf(const GenericBinding& b)
{
    if (IsTransform(b))
    {
        switch (b.attribute)
        {
        case kChannelPosition:
            return kKindPosition;
        case kChannelRotation:
            return kKindRotation;
        case kChannelScale:
            return kKindScale;
        default:
            return kKindNone;
        }
    }
    if (b.isPPtrCurve)
        return kKindInt;
    if (b.classID == kAnimatorClassID && b.customType == kAnimatorParameterCustomType)
        return kKindParameter;
    return kKindFloat;
}

// The order of the joined bindings: Transform bindings first, by channel then path; the others
// by class, object-reference flag, custom type, path, script, attribute.
struct BindingOrder
{
    // Bindings that compare equal here share one entry of the joined map. For Transforms only
    // channel and path count, so two that differ just in script or custom type are merged. Fields
    // of one component end up next to each other, which SetFloatValues uses to group its
    // notifications.
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        if (IsTransform(a) != IsTransform(b))
            return IsTransform(a);
        if (IsTransform(a))
            return a.attribute != b.attribute ? a.attribute < b.attribute : a.path < b.path;
        if (a.classID != b.classID)
            return a.classID < b.classID;
        if (a.isPPtrCurve != b.isPPtrCurve)
            return a.isPPtrCurve < b.isPPtrCurve;
        if (a.customType != b.customType)
            return a.customType < b.customType;
        if (a.path != b.path)
            return a.path < b.path;
        if (a.script.GetInstanceID() != b.script.GetInstanceID())
            return a.script.GetInstanceID() < b.script.GetInstanceID();
        return a.attribute < b.attribute;
    }
};

struct JoinedBinding
{
    // Set once a clip animates the binding or two clips hold different constants for it. It is not
    // cleared again, so the order of the clips does not matter.
    bool varying = false;
    // Tells whether `constant` already holds the values of an earlier clip, which later clips are
    // compared with.
    bool constantSeen = false;
    float constant[4] = {};
    BindingKind kind = kKindNone;
    // Stays -1 for the kinds that get no slot, and the index map step skips those.
    int32_t index = -1; // within its kind
};

// The curves a clip holds per store, and its constants.
struct ClipCurves
{
    uint32_t varyingEnd = 0; // streamed and dense curves come before the constant ones
    // Points into the clip's own data and is not owned here.
    const float* constants = nullptr;
    uint32_t constantCount = 0;
};

// Needs a muscle constant whose m_Clip is set. CreateAnimationSetBindings makes sure of that by
// listing only such clips in its slots. Without constant data the count is 0, so ConstantValues
// refuses the read.
ClipCurves CurvesOf(const ClipMuscleConstant& muscle)
{
    ClipCurves c;
    const Clip& clip = *muscle.m_Clip;
    c.varyingEnd = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    c.constants = clip.m_ConstantClip.data.Get();
    c.constantCount = c.constants ? clip.m_ConstantClip.curveCount : 0;
    return c;
}

// The constant values of a binding at curve `w`, when every curve of it is a constant one.
bool ConstantValues(const ClipCurves& curves, uint32_t w, uint32_t width, float* out)
{
    // Testing the first curve is enough: constants come last, so a binding that starts at or after
    // varyingEnd has no streamed or dense curve.
    if (w < curves.varyingEnd)
        return false;
    // With 15 streamed and dense curves, a position at curve 18 starts at constant 3 and reads
    // constants 3 to 5, so at least 6 must exist.
    const uint32_t at = w - curves.varyingEnd;
    if (at + width > curves.constantCount)
        return false;
    for (uint32_t lane = 0; lane < width; ++lane)
        out[lane] = curves.constants[at + lane];
    return true;
}

// A count of zero returns null and leaves `ok` alone, so callers can tell an empty table from a
// failed allocation. `ok` only ever goes from true to false, which lets a caller make several
// allocations and test once at the end.
template <typename T>
T* NewArray(memory::Allocator& allocator, uint32_t count, bool& ok)
{
    if (count == 0)
        return nullptr;
    T* items = allocator.ConstructArray<T>(count, alignof(T) > 4 ? alignof(T) : 4);
    ok = ok && items != nullptr;
    return items;
}

// Every Transform below and including the root, depth first, with its path hash (the root's
// is 0).
struct WalkedTransform
{
    uint32_t hash;
    Transform* transform;
};

// Passes the running hash state down, so a child's hash extends its parent's path without building
// the path string. Parents are listed before their children and siblings in child order, which
// decides the winner where two paths hash alike.
void Walk(Transform& transform, uint32_t state, std::vector<WalkedTransform>& out)
{
    out.push_back({PathHashOfState(state), &transform});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildPtr(i))
            Walk(*child, AppendPathHash(state, child->GetName()), out);
}

// The walked Transforms by path hash; the first walked wins a hash two share.
class PathIndex
{
public:
    // Takes a snapshot of the hierarchy as raw pointers. Transforms added, renamed or moved later
    // are not seen, so an index should live no longer than the binding step that uses it.
    explicit PathIndex(Transform& root)
    {
        Walk(root, kInitialPathHashState, m_Walked);
        // The sort has to be stable: it keeps the walk order among equal hashes, and lower_bound
        // in Find then lands on the first one walked.
        std::stable_sort(m_Walked.begin(), m_Walked.end(), [](const WalkedTransform& a, const WalkedTransform& b) { return a.hash < b.hash; });
    }
    Transform* Find(uint32_t hash) const
    {
        auto it = std::lower_bound(m_Walked.begin(), m_Walked.end(), hash, [](const WalkedTransform& w, uint32_t h) { return w.hash < h; });
        return it != m_Walked.end() && it->hash == hash ? it->transform : nullptr;
    }

private:
    std::vector<WalkedTransform> m_Walked;
};

// Where a binding's path lands. The hierarchy form looks the path up below the root; the
// optimised form (no Transform per bone) reads the path as an avatar skeleton node and takes the
// first Transform below the root named like that node.
class BindingTargets
{
public:
    // Keeps a reference to the avatar, which must outlive this object. The name table is filled
    // for the optimised form only.
    BindingTargets(Transform& root, const AvatarConstant& avatar, bool optimized) : m_Paths(root), m_Avatar(avatar), m_Optimized(optimized)
    {
        if (!optimized)
            return;
        std::vector<WalkedTransform> walked;
        Walk(root, kInitialPathHashState, walked);
        // The key is the hash of the bare name, not of the path, so Transforms with the same name
        // in different branches collide and the first in depth-first order is taken. The root
        // itself is in the list too.
        for (const WalkedTransform& w : walked)
            m_Named.push_back({ComputeCRC32(w.transform->GetName()), w.transform});
        std::stable_sort(m_Named.begin(), m_Named.end(), [](const WalkedTransform& a, const WalkedTransform& b) { return a.hash < b.hash; });
    }
    Transform* Find(uint32_t path) const
    {
        if (!m_Optimized)
            return m_Paths.Find(path);
        // The path goes to a skeleton node, the node to its name hash, and that hash to a
        // Transform. A path without a node, or a node past the end of the name table, gives null.
        const int node = SkeletonFindNodeIndex(m_Avatar.m_AvatarSkeleton.Get(), path);
        if (node < 0 || uint32_t(node) >= m_Avatar.m_SkeletonNameIDCount)
            return nullptr;
        return FindNamed(m_Avatar.m_SkeletonNameIDArray[uint32_t(node)]);
    }
    Transform* FindNamed(uint32_t name) const
    {
        auto it = std::lower_bound(m_Named.begin(), m_Named.end(), name, [](const WalkedTransform& w, uint32_t h) { return w.hash < h; });
        return it != m_Named.end() && it->hash == name ? it->transform : nullptr;
    }

private:
    PathIndex m_Paths;
    std::vector<WalkedTransform> m_Named;
    const AvatarConstant& m_Avatar;
    bool m_Optimized;
};

// A node's channel of the avatar's reference pose (the identity's when there is none).
float4 ReferenceValue(const AvatarConstant& avatar, uint32_t path, uint32_t channel)
{
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    const int node = SkeletonFindNodeIndex(avatar.m_AvatarSkeleton.Get(), path);
    const xform x = pose && node >= 0 && uint32_t(node) < pose->m_Count ? pose->m_X[uint32_t(node)] : xform();
    // A channel other than position and rotation reads the scale, the same fallback LocalValue
    // uses.
    return channel == kChannelPosition ? x.t : (channel == kChannelRotation ? x.q : x.s);
}

// Reads the same float4 form the value arrays hold. The fourth lane of a position is 0 and of a
// scale 1; the constant comparison looks at the first three lanes only.
float4 LocalValue(const Transform& t, uint32_t channel)
{
    if (channel == kChannelPosition)
    {
        const Vector3f& p = t.GetLocalPosition();
        return float4(p.x, p.y, p.z, 0);
    }
    if (channel == kChannelRotation)
    {
        const Quaternionf& q = t.GetLocalRotation();
        return float4(q.x, q.y, q.z, q.w);
    }
    const Vector3f& s = t.GetLocalScale();
    return float4(s.x, s.y, s.z, 1);
}

// Tests all four lanes, so a position or scale with a bad fourth lane is rejected as well,
// although that lane is not written to the Transform.
bool Finite(float4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// A destroyed bound object: every entry that points at it is cleared.
void TargetDestroyed(void* userData, Object* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    auto* bindings = static_cast<GenericBindings*>(userData);
    // The scan does not stop at the first hit, because one Transform can be the target of its
    // position, rotation and scale bindings at once. The entries stay in place, since
    // SetValueArrayTransforms finds values by counting entries.
    for (uint32_t i = 0; i < bindings->transformCount; ++i)
        if (bindings->transformTargets[i].transform == sender)
            bindings->transformTargets[i].transform = nullptr;
    // An empty table is null with a count of 0, so the pointer comparison below still picks a
    // fitting count when one or both tables are empty.
    for (BoundProperty* targets : {bindings->floatTargets, bindings->intTargets})
    {
        const uint32_t count = targets == bindings->floatTargets ? bindings->floatCount : bindings->intCount;
        for (uint32_t i = 0; i < count; ++i)
            if (targets[i].targetObject == sender)
                targets[i] = BoundProperty();
    }
}

// The counterpart of TargetDestroyed for TransformBindings. It scans both the node table and the
// exposed records, as CreateTransformBindings fills the first and CreateTransformBindingsOptimized
// the second.
void NodeDestroyed(void* userData, Object* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    auto* bindings = static_cast<TransformBindings*>(userData);
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        if (bindings->nodeTransforms[i] == sender)
            bindings->nodeTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        if (bindings->exposedRecords[i].transform == sender)
            bindings->exposedRecords[i].transform = nullptr;
}

// An object bound several times is registered once per bindings object, so its destruction
// triggers a single callback, which then clears each entry that names it.
void Listen(Object* target, Object::EventCallback callback, void* bindings)
{
    if (target && !target->HasEvent(callback, bindings))
        target->AddEvent(callback, bindings);
}

void StopListening(Object* target, Object::EventCallback callback, void* bindings)
{
    if (target)
        target->RemoveEvent(callback, bindings);
}

// A missing or empty mask lets every ID through. Otherwise the ID needs an entry with a weight
// above zero; an ID that is absent, or listed with weight 0 only, is masked out.
bool InSkeletonMask(const LayerConstant& layer, uint32_t id)
{
    const SkeletonMask* mask = layer.m_SkeletonMask.Get();
    if (!mask || mask->m_Count == 0)
        return true;
    for (uint32_t e = 0; e < mask->m_Count; ++e)
        if (mask->m_Data[e].m_PathHash == id && mask->m_Data[e].m_Weight > 0.0f)
            return true;
    return false;
}

// Frees what MakeGenericBindings allocated for the controller bindings. The const_casts are needed
// because the fields are exposed as const to their readers. The avatar, controller and animation
// set pointers are borrowed and left alone.
void FreeControllerBindings(ControllerBindings* c, memory::Allocator& allocator)
{
    if (!c)
        return;
    DestroyValueArrayConstant(const_cast<ValueArrayConstant*>(c->m_DynamicValuesConstant), allocator);
    DestroyValueArray(const_cast<ValueArray*>(c->m_DynamicValuesDefault), allocator);
    allocator.Deallocate(const_cast<int32_t*>(c->m_SkeletonTQSMap));
    allocator.Deallocate(const_cast<bool*>(c->m_RootMotionLayerMask));
    allocator.Deallocate(c);
}
} // namespace

// Works in two passes over the clips: the first joins their bindings and learns which ones vary,
// the second maps each clip's curves to the joined slots. The second cannot be merged into the
// first, because a slot's index is known only after the last clip was joined. Returns null without
// a controller constant or when an allocation fails.
AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* constant, const std::vector<PPtr<AnimationClip>>& clips,
                                                 memory::Allocator& allocator)
{
    if (!constant)
        return nullptr;
    AnimationSetBindings* out = allocator.Construct<AnimationSetBindings>();
    AnimationSet* set = CreateAnimationSet(*constant, allocator);
    if (!out || !set)
    {
        DestroyAnimationSet(set, allocator);
        allocator.Deallocate(out);
        return nullptr;
    }
    // Attached at once, so the failure path at the end releases the set together with the tables.
    out->animationSet = set;
    set->m_IntegerRemapStride = 4;

    // Each clip slot takes the clip list's entry at its running index.
    struct SlotClip
    {
        ClipInfo* info;
        AnimationClip* clip;
        const ClipMuscleConstant* muscle;
    };
    std::vector<SlotClip> slots;
    // Runs on across layers and is not reset. With 2 clips in layer 0 and 3 in layer 1, the first
    // slot of layer 1 takes clips[2]. A slot past the end of the list gets no clip but still its
    // index.
    uint32_t r = 0;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
        for (uint32_t c = 0; c < set->m_ClipCountArray[i]; ++c, ++r)
        {
            ClipInfo& info = set->m_ClipInfoArray[i][c];
            AnimationClip* clip = r < clips.size() ? clips[r].Resolve() : nullptr;
            info.m_ClipIndex = int32_t(r);
            info.m_MuscleConstant = clip ? clip->GetMuscleClip() : nullptr;
            // A muscle clip whose bindings do not cover its values is played without them.
            if (info.m_MuscleConstant && !info.m_MuscleConstant->m_Clip.Get())
                info.m_MuscleConstant = nullptr;
            if (clip)
            {
                const std::vector<PPtr<Object>>& table = clip->GetBindingConstant().pptrCurveMapping;
                // Points straight into the clip's vector, so it holds only while the clip lives
                // and its table is not resized.
                info.m_ReferenceTable = table.empty() ? nullptr : reinterpret_cast<const int32_t*>(table.data());
                info.m_ReferenceCount = uint32_t(table.size());
            }
            // Only clips with usable curves take part in the joining and mapping below; CurvesOf
            // relies on this when it dereferences m_Clip.
            if (info.m_MuscleConstant)
                slots.push_back({&info, clip, info.m_MuscleConstant});
        }

    // The union of every clip's bindings.
    std::map<GenericBinding, JoinedBinding, BindingOrder> joined;
    for (const SlotClip& slot : slots)
    {
        const ClipCurves curves = CurvesOf(*slot.muscle);
        // The curve cursor: a clip's curves lie in the order of its bindings. For a position, a
        // rotation and a float, the bindings start at curves 0, 3 and 7, and the cursor ends at 8.
        uint32_t w = 0;
        for (const GenericBinding& b : slot.clip->GetBindingConstant().genericBindings)
        {
            const uint32_t width = ValueWidth(b);
            // Creates the entry the first time a binding is met. Clips that lack the binding do
            // not touch it, so a constant shared by just some of the clips still counts as
            // constant.
            JoinedBinding& entry = joined[b];
            float values[4] = {};
            // Only Transform bindings can stay constant. Floats and object references are marked
            // varying at once, so their slots are all given out in the first classifying pass.
            if (!IsTransform(b) || !ConstantValues(curves, w, width, values))
                entry.varying = true;
            else if (!entry.constantSeen)
            {
                entry.constantSeen = true;
                std::memcpy(entry.constant, values, sizeof(values));
            }
            else if (std::memcmp(entry.constant, values, sizeof(float) * width) != 0)
                entry.varying = true;
            w += width;
        }
    }

    // Classify: varying bindings first, then the constant ones, each in map order.
    uint32_t counts[11] = {};
    // These point into the map's nodes, which std::map does not move. Later lookups use bindings
    // that were already joined, so nothing is inserted behind them.
    std::vector<const GenericBinding*> floats, ints, transforms;
    std::vector<JoinedBinding*> transformEntries;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& [binding, entry] : joined)
        {
            if (entry.varying != (pass == 0))
                continue;
            // Bindings without a kind and Animator parameters stay in the map with index -1 but
            // enter no table and no layout slot.
            entry.kind = KindOf(binding);
            if (entry.kind == kKindNone || entry.kind == kKindParameter)
                continue;
            // The count carries over from the varying pass to the constant one. With 2 varying
            // positions, the first constant position gets index 2, so dropping constants from the
            // end leaves the lower indices unchanged.
            entry.index = int32_t(counts[entry.kind]++);
            if (entry.kind == kKindFloat)
                floats.push_back(&binding);
            else if (entry.kind == kKindInt)
                ints.push_back(&binding);
            else
            {
                transforms.push_back(&binding);
                transformEntries.push_back(&entry);
                if (entry.varying)
                    ++out->varyingTransformCount;
            }
        }
    bool ok = true;
    out->floatBindings = NewArray<GenericBinding>(allocator, uint32_t(floats.size()), ok);
    out->intBindings = NewArray<GenericBinding>(allocator, uint32_t(ints.size()), ok);
    out->transformBindings = NewArray<TransformBinding>(allocator, uint32_t(transforms.size()), ok);
    uint32_t constantFloats = 0;
    // Constants are packed without padding, 3 or 4 floats each in table order. MakeGenericBindings
    // has to step through them with the same widths.
    for (size_t t = out->varyingTransformCount; t < transforms.size(); ++t)
        constantFloats += ValueWidth(*transforms[t]);
    out->constantValues = NewArray<float>(allocator, constantFloats, ok);
    // The counts are set only when all tables exist, so a table that failed to allocate keeps its
    // initial count.
    if (ok)
    {
        out->floatCount = uint32_t(floats.size());
        out->intCount = uint32_t(ints.size());
        out->transformCount = uint32_t(transforms.size());
        out->constantCount = constantFloats;
        for (size_t i = 0; i < floats.size(); ++i)
            out->floatBindings[i] = *floats[i];
        for (size_t i = 0; i < ints.size(); ++i)
            out->intBindings[i] = *ints[i];
        uint32_t at = 0;
        for (size_t t = 0; t < transforms.size(); ++t)
        {
            out->transformBindings[t] = TransformBinding{transforms[t]->path, transforms[t]->attribute};
            if (t >= out->varyingTransformCount)
                for (uint32_t lane = 0; lane < ValueWidth(*transforms[t]); ++lane)
                    out->constantValues[at++] = transformEntries[t]->constant[lane];
        }
    }

    // Each slot's curve index maps, in one block per slot.
    const uint32_t kindCounts[kClipIndexKindCount] = {counts[kKindPosition], counts[kKindRotation], counts[kKindScale], counts[kKindFloat],
                                                      counts[kKindInt]};
    // One block holds the five maps of a slot back to back. With 2 positions, 1 rotation, no
    // scales, 3 floats and 1 integer it has 7 entries, and the maps start at 0, 2, 3, 3 and 6.
    uint32_t blockSize = 0;
    for (uint32_t n : kindCounts)
        blockSize += n;
    for (const SlotClip& slot : slots)
    {
        if (!ok)
            break;
        ClipInfo& info = *slot.info;
        info.m_IndexBlock = NewArray<int16_t>(allocator, blockSize, ok);
        // Null means either a failed allocation, which ends the loop on its next round through
        // `ok`, or a block size of 0, where there is nothing to map.
        if (!info.m_IndexBlock)
            continue;
        int16_t* next = info.m_IndexBlock;
        for (int k = 0; k < kClipIndexKindCount; ++k)
        {
            // The order of kindCounts has to match the values of the kClip index constants, since
            // both address the same five maps.
            info.m_Index[k] = next;
            info.m_IndexCount[k] = kindCounts[k];
            // -1 marks a slot of the joined layout that this clip has no curve for.
            for (uint32_t i = 0; i < kindCounts[k]; ++i)
                next[i] = -1;
            next += kindCounts[k];
        }
        // Repeats the cursor walk of the joining step. Both must advance by the same widths, or
        // the map would point at the wrong curves.
        uint32_t w = 0, varyingEnd = 0;
        for (const GenericBinding& b : slot.clip->GetBindingConstant().genericBindings)
        {
            const JoinedBinding& entry = joined[b];
            const uint32_t width = ValueWidth(b);
            // A curve index beyond what 16 bits hold is left out.
            if (entry.index >= 0 && w <= uint32_t(INT16_MAX))
            {
                int kind = -1;
                switch (entry.kind)
                {
                case kKindPosition:
                    kind = kClipPositionIndex;
                    break;
                case kKindRotation:
                    kind = kClipRotationIndex;
                    break;
                case kKindScale:
                    kind = kClipScaleIndex;
                    break;
                case kKindFloat:
                    kind = kClipFloatIndex;
                    break;
                case kKindInt:
                    kind = kClipIntIndex;
                    break;
                default:
                    break;
                }
                if (kind >= 0)
                    info.m_Index[kind][entry.index] = int16_t(w);
            }
            // Advances for skipped bindings as well, because their curves still take up room in
            // the clip.
            w += width;
            // Goes by the joined entry: a binding that is constant in this clip but varies in the
            // union still has to be evaluated here. Constants after the last varying binding fall
            // outside the count.
            if (entry.varying)
                varyingEnd = w;
        }
        int32_t lastBuiltIn = -1;
        for (int32_t index : slot.muscle->m_IndexArray)
            lastBuiltIn = std::max(lastBuiltIn, index);
        // The count also covers the highest curve the muscle's own index array uses. If varying
        // bindings end at 7 and the highest such index is 9, the count is 10; with no index above
        // -1 that side gives 0.
        info.m_CurveCount = std::max<uint32_t>(varyingEnd, uint32_t(lastBuiltIn + 1));
    }

    // The combined layout: floats, integers, then the transform values.
    const uint32_t valueCount = out->floatCount + out->intCount + out->transformCount;
    if (ok)
    {
        set->m_DynamicFullValuesConstant = CreateValueArrayConstantFrom(kLastType, valueCount, allocator);
        // With no values at all a missing layout is accepted, and the steps that need one are
        // skipped.
        ok = valueCount == 0 || set->m_DynamicFullValuesConstant;
    }
    if (ok && set->m_DynamicFullValuesConstant)
    {
        // Constant transform values end up last, which lets MakeGenericBindings shorten the layout
        // by simply copying fewer entries. The last field of each entry is its index within its
        // own type, not its position in the layout.
        ValueConstant* layout = set->m_DynamicFullValuesConstant->m_ValueArray.Get();
        uint32_t v = 0;
        for (uint32_t i = 0; i < out->floatCount; ++i)
            layout[v++] = ValueConstant{out->floatBindings[i].attribute, 0, kFloatType, i};
        for (uint32_t i = 0; i < out->intCount; ++i)
            layout[v++] = ValueConstant{out->intBindings[i].attribute, 0, kInt32Type, i};
        for (uint32_t t = 0; t < out->transformCount; ++t)
        {
            const uint32_t type = out->transformBindings[t].channel == kChannelPosition   ? kPositionType
                                  : out->transformBindings[t].channel == kChannelRotation ? kQuaternionType
                                                                                          : kScaleType;
            layout[v++] = ValueConstant{out->transformBindings[t].path, 0, type, uint32_t(transformEntries[t]->index)};
        }
    }

    // Parameters clips drive, the gravity weight and the layers' masks.
    if (ok)
    {
        const ValueArrayConstant* parameters = constant->m_Values.Get();
        // Maps a controller parameter to the float slot that drives it, by matching the binding's
        // attribute with the parameter's ID. If two slots match one parameter, the later one wins.
        for (uint32_t j = 0; j < out->floatCount; ++j)
        {
            if (out->floatBindings[j].classID != kAnimatorClassID)
                continue;
            const int p = FindValueIndex(parameters, out->floatBindings[j].attribute);
            if (p >= 0 && uint32_t(p) < set->m_ParameterCount)
                set->m_ParameterIndexArray[p] = int32_t(j);
        }
        const int gravity = FindValueIndex(set->m_DynamicFullValuesConstant, GetValueNameTable()[kGravityWeightValueName].id);
        // FindValueIndex gives a position in the layout, while the set stores the index within the
        // value's type, so it is translated through m_Index. Without such a value it is -1.
        set->m_GravityWeightIndex = gravity >= 0 ? int32_t(set->m_DynamicFullValuesConstant->m_ValueArray[gravity].m_Index) : -1;
    }
    for (uint32_t i = 0; i < set->m_LayerCount && ok && set->m_DynamicFullValuesConstant; ++i)
    {
        const ValueArrayConstant& layout = *set->m_DynamicFullValuesConstant;
        ValueArrayMask* mask = CreateValueArrayMask(layout, allocator);
        ok = mask != nullptr;
        if (!ok)
            break;
        // Stored before it is filled, so a failure in a later layer releases it with the set.
        set->m_LayerMaskArray[i] = mask;
        const LayerConstant& layer = *constant->m_LayerArray[i];
        // Indexed by value type. Types without flags here stay null and are skipped, and so is a
        // type number of 11 or more.
        bool* sections[11] = {};
        sections[kFloatType] = mask->m_FloatValues.Get();
        sections[kInt32Type] = mask->m_IntValues.Get();
        sections[kPositionType] = mask->m_PositionValues.Get();
        sections[kQuaternionType] = mask->m_QuaternionValues.Get();
        sections[kScaleType] = mask->m_ScaleValues.Get();
        bool everything = true;
        for (uint32_t v = 0; v < layout.m_Count; ++v)
        {
            const ValueConstant& value = layout.m_ValueArray[v];
            if (bool* flags = value.m_Type < 11 ? sections[value.m_Type] : nullptr)
            {
                // Floats are not subject to the skeleton mask. Other values are let through when
                // the mask admits their ID, which for transform values is the path hash.
                flags[value.m_Index] = value.m_Type == kFloatType || InSkeletonMask(layer, value.m_ID);
                everything = everything && flags[value.m_Index];
            }
        }
        // A layer that may write every value needs no mask: the layer pass skips a missing one.
        if (everything)
        {
            DestroyValueArrayMask(mask, allocator);
            set->m_LayerMaskArray[i] = nullptr;
        }
    }
    if (!ok)
    {
        DestroyAnimationSetBindings(out, allocator);
        return nullptr;
    }
    return out;
}

// Generic bindings made from this set keep a pointer to its animation set, so they have to be
// destroyed first.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings->floatBindings);
    allocator.Deallocate(bindings->intBindings);
    allocator.Deallocate(bindings->transformBindings);
    allocator.Deallocate(bindings->constantValues);
    allocator.Deallocate(bindings);
}

namespace AnimatorGenericBindings
{
// Finds the Transforms of the skeleton nodes a human avatar drives. Without a skeleton or human
// nodes the result is valid but binds nothing; null means a failed allocation.
TransformBindings* CreateTransformBindings(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    TransformBindings* bindings = allocator.Construct<TransformBindings>();
    if (!bindings)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton ? skeleton->m_Count : 0;
    bool ok = true;
    bindings->nodeTransforms = NewArray<Transform*>(allocator, nodes, ok);
    if (!ok)
    {
        allocator.Deallocate(bindings);
        return nullptr;
    }
    bindings->nodeCount = nodes;
    if (nodes == 0 || avatar.m_HumanSkeletonIndexCount == 0)
        return bindings;
    // The nodes the human uses, and the first human node's ancestors up to the root.
    std::vector<bool> wanted(nodes, false);
    int first = -1;
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        // Entries outside the skeleton are ignored; they mark human bones this avatar does not
        // have or cannot address.
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node < 0 || uint32_t(node) >= nodes)
            continue;
        wanted[size_t(node)] = true;
        if (first < 0)
            first = node;
    }
    // Climbs from the parent of the first valid human node and marks each ancestor. The step count
    // is capped at the number of nodes, so a parent chain that loops still ends.
    for (int32_t n = first >= 0 ? skeleton->m_Node[uint32_t(first)].m_ParentId : -1, steps = 0; n >= 0 && uint32_t(n) < nodes && steps < int32_t(nodes);
         n = skeleton->m_Node[uint32_t(n)].m_ParentId, ++steps)
        wanted[size_t(n)] = true;
    std::vector<WalkedTransform> walked;
    Walk(root, kInitialPathHashState, walked);
    for (const WalkedTransform& w : walked)
    {
        const int node = SkeletonFindNodeIndex(skeleton, w.hash);
        // The first Transform walked keeps the node when several share its path hash. Nodes not
        // marked as wanted stay unbound even if a Transform matches.
        if (node >= 0 && wanted[size_t(node)] && !bindings->nodeTransforms[node])
        {
            bindings->nodeTransforms[node] = w.transform;
            bindings->changedFlags = Transform::kPositionChanged | Transform::kRotationChanged;
            Listen(w.transform, &NodeDestroyed, bindings);
        }
    }
    return bindings;
}

namespace
{
// A hook that gives the root bone's name hash for a skinned child. While it is null, exposed
// children are matched by their own name only. It is one global for all animators, so it must be
// set before optimised bindings are created to affect them.
SkinnedRootBoneHashFunction gSkinnedRootBoneHash = nullptr;
}

void SetSkinnedRootBoneHashFunction(SkinnedRootBoneHashFunction function) { gSkinnedRootBoneHash = function; }

TransformBindings* CreateTransformBindingsOptimized(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    TransformBindings* bindings = allocator.Construct<TransformBindings>();
    if (!bindings)
        return nullptr;
    const uint32_t* names = avatar.m_SkeletonNameIDArray.Get();
    const uint32_t count = avatar.m_SkeletonNameIDCount;
    // A linear search where the first node with the name wins, and -1 means none. With a count of
    // zero the name table is not touched.
    auto nodeNamed = [&](uint32_t name) {
        for (uint32_t n = 0; n < count; ++n)
            if (names[n] == name)
                return int32_t(n);
        return int32_t(-1);
    };
    // Only children that follow a node are kept.
    std::vector<ExposedTransform> exposed;
    // Only direct children of the root are looked at; deeper Transforms are not exposed.
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChildPtr(i))
        {
            const int32_t node = nodeNamed(ComputeCRC32(child->GetName()));
            // A skinned child follows its root bone in place of the node it is named after. A
            // child named like node 5 whose root bone is node 2 is recorded with node 5 and driven
            // by 2. If its name matches no node, it is still kept, with node -1 and driven by 2.
            int32_t driving = node;
            uint32_t rootBone = 0;
            if (gSkinnedRootBoneHash && gSkinnedRootBoneHash(*child, rootBone))
                if (const int32_t bone = nodeNamed(rootBone); bone >= 0)
                    driving = bone;
            if (driving >= 0)
                exposed.push_back({child, node, driving});
        }
    bool ok = true;
    bindings->exposedRecords = NewArray<ExposedTransform>(allocator, uint32_t(exposed.size()), ok);
    if (!ok)
    {
        allocator.Deallocate(bindings);
        return nullptr;
    }
    bindings->exposedCount = uint32_t(exposed.size());
    for (size_t i = 0; i < exposed.size(); ++i)
    {
        bindings->exposedRecords[i] = exposed[i];
        Listen(exposed[i].transform, &NodeDestroyed, bindings);
    }
    return bindings;
}

// Has to run before DestroyTransformBindings, which frees the memory without removing callbacks. A
// callback left behind would be handed a dangling pointer when its Transform is destroyed.
void UnregisterTransformCallbacks(TransformBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.nodeCount; ++i)
        StopListening(bindings.nodeTransforms[i], &NodeDestroyed, &bindings);
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
        StopListening(bindings.exposedRecords[i].transform, &NodeDestroyed, &bindings);
}

void DestroyTransformBindings(TransformBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    allocator.Deallocate(bindings->exposedRecords);
    allocator.Deallocate(bindings->nodeTransforms);
    allocator.Deallocate(bindings);
}

namespace
{
// Builds either form. The hierarchy form binds Transforms and takes defaults from them. The
// optimised form has no transform targets and takes defaults from the avatar's reference pose; its
// fields and object references are still bound to live objects. Returns null when the set has no
// animation set or an allocation fails.
GenericBindings* MakeGenericBindings(const AnimationSetBindings& set, Transform& root, const AvatarConstant& avatar, const ControllerConstant& controller,
                                     memory::Allocator& allocator, bool optimized)
{
    const AnimationSet* animationSet = set.animationSet;
    if (!animationSet)
        return nullptr;
    GenericBindings* bindings = allocator.Construct<GenericBindings>();
    ControllerBindings* controllerBindings = allocator.Construct<ControllerBindings>();
    if (!bindings || !controllerBindings)
    {
        allocator.Deallocate(bindings);
        allocator.Deallocate(controllerBindings);
        return nullptr;
    }
    // Attached early so that DestroyGenericBindings can release both on a later failure.
    bindings->controllerBindings = controllerBindings;
    const BindingTargets paths(root, avatar, optimized);

    // The constant bindings the hierarchy (or, optimised, the reference pose) does not already
    // hold are animated too.
    uint32_t d = set.varyingTransformCount;
    // `d` ends one past the last constant that differs, not at the number that differ. With 5
    // varying bindings and constants 5, 6 and 7, of which only 6 differs, d becomes 7: constant 5
    // is animated along and only 7 is dropped.
    for (uint32_t t = set.varyingTransformCount, at = 0; t < set.transformCount; ++t)
    {
        const TransformBinding& binding = set.transformBindings[t];
        const uint32_t width = binding.channel == kChannelRotation ? 4 : 3;
        const Transform* target = optimized ? nullptr : paths.Find(binding.path);
        // In the hierarchy form a constant whose path finds no Transform has nothing to write to,
        // so it does not count as a difference.
        if (target || optimized)
        {
            const float4 current = target ? LocalValue(*target, binding.channel) : ReferenceValue(avatar, binding.path, binding.channel);
            for (uint32_t lane = 0; lane < width; ++lane)
                if (!(std::fabs(current[int(lane)] - set.constantValues[at + lane]) < kConstantTolerance))
                    d = t + 1;
        }
        // Advances even for a constant that was not compared, so the next one reads its own
        // values.
        at += width;
    }
    bindings->constantsMatch = d == set.varyingTransformCount;

    bool ok = true;
    bindings->transformTargets = optimized ? nullptr : NewArray<TransformTarget>(allocator, d, ok);
    bindings->floatTargets = NewArray<BoundProperty>(allocator, set.floatCount, ok);
    bindings->intTargets = NewArray<BoundProperty>(allocator, set.intCount, ok);
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton ? skeleton->m_Count : 0;
    int32_t* tqs = NewArray<int32_t>(allocator, nodes * 3, ok);
    bool* rootMotion = NewArray<bool>(allocator, controller.m_LayerCount, ok);
    // Handed over before the allocations are checked, so the failure path frees whichever of them
    // succeeded.
    controllerBindings->m_SkeletonTQSMap = tqs;
    controllerBindings->m_RootMotionLayerMask = rootMotion;
    const ValueArrayConstant* fullLayout = animationSet->m_DynamicFullValuesConstant;
    const uint32_t total = set.floatCount + set.intCount + set.transformCount;
    ValueArrayConstant* layout = nullptr;
    ValueArray* defaults = nullptr;
    if (ok)
    {
        // Counts the layout entries to keep. With 4 floats, 1 integer, 10 transform values and d
        // at 7, the first 12 of 15 are copied and the 3 constants at the end are left out.
        const uint32_t animated = total - set.transformCount + d;
        if (fullLayout)
            layout = CopyValueArrayConstant(*fullLayout, animated, allocator);
        else
            layout = CreateValueArrayConstantFrom(kLastType, 0, allocator);
        defaults = layout ? CreateValueArray(*layout, allocator) : nullptr;
        ok = layout && defaults;
    }
    controllerBindings->m_DynamicValuesConstant = layout;
    controllerBindings->m_DynamicValuesDefault = defaults;
    if (!ok)
    {
        // No callback is registered yet at this point, so freeing is enough and ClearBindings is
        // not needed.
        DestroyGenericBindings(bindings, allocator);
        return nullptr;
    }
    controllerBindings->m_SkeletonNodeCount = nodes;
    // The avatar, the controller and the animation set are borrowed and must outlive these
    // bindings.
    controllerBindings->m_Avatar = &avatar;
    controllerBindings->m_Controller = &controller;
    controllerBindings->m_AnimationSet = animationSet;

    // Transform targets, their defaults and the skeleton's value indices.
    bindings->transformCount = optimized ? 0 : d;
    // -1 means that no animated value drives this channel of the node.
    for (uint32_t i = 0; i < nodes * 3; ++i)
        tqs[i] = -1;
    // Counting per channel in table order gives the same index that CreateAnimationSetBindings
    // stored in the layout, because both go through the transform bindings in one order.
    uint32_t channelIndex[4] = {};
    for (uint32_t t = 0; t < d; ++t)
    {
        const TransformBinding& binding = set.transformBindings[t];
        const uint32_t index = channelIndex[binding.channel]++;
        // Defaults: the bound Transform's local value, or, optimised, the reference pose's.
        Transform* transform = optimized ? nullptr : paths.Find(binding.path);
        // An entry is stored even when the Transform was not found, to keep the per-channel
        // counting in SetValueArrayTransforms in step.
        if (!optimized)
            bindings->transformTargets[t] = TransformTarget{binding.channel, transform};
        if (transform || optimized)
        {
            const float4 current = transform ? LocalValue(*transform, binding.channel) : ReferenceValue(avatar, binding.path, binding.channel);
            if (binding.channel == kChannelPosition)
                defaults->m_PositionValues[index] = current;
            else if (binding.channel == kChannelRotation)
                defaults->m_QuaternionValues[index] = current;
            else
                defaults->m_ScaleValues[index] = current;
        }
        if (transform)
        {
            // The flags gather what the whole set can change, and SendTransformChanged later sends
            // them in one go. A position or rotation binding raises both of those flags, and scale
            // is added only when a scale is bound.
            bindings->changedFlags |= binding.channel == kChannelScale
                                          ? Transform::kPositionChanged | Transform::kRotationChanged | Transform::kScaleChanged
                                          : Transform::kPositionChanged | Transform::kRotationChanged;
            Listen(transform, &TargetDestroyed, bindings);
        }
        const int node = SkeletonFindNodeIndex(skeleton, binding.path);
        // Each node owns three consecutive entries, one per channel: node 4 has entries 12 to 14,
        // and the channel less one picks among them.
        if (node >= 0)
            tqs[uint32_t(node) * 3 + binding.channel - 1] = int32_t(index);
    }

    // Field and object-reference targets and their defaults.
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    bindings->floatCount = set.floatCount;
    for (uint32_t i = 0; i < set.floatCount; ++i)
    {
        const GenericBinding& binding = set.floatBindings[i];
        BoundProperty& target = bindings->floatTargets[i];
        // A path without a Transform leaves the target as constructed, and a refused binding is
        // reset because the registry was given the target to fill. The slot itself remains, so
        // later values keep their index.
        if (Transform* at = paths.Find(binding.path))
            if (registry.BindGeneric(binding, *at, target) == kBindingRefused)
                target = BoundProperty();
        if (target.kind != kPropertyUnbound)
        {
            // The property's present value becomes the default.
            defaults->m_FloatValues[i] = registry.GetFloatValue(target);
            Listen(target.targetObject, &TargetDestroyed, bindings);
        }
    }
    bindings->intCount = set.intCount;
    for (uint32_t i = 0; i < set.intCount; ++i)
    {
        const GenericBinding& binding = set.intBindings[i];
        BoundProperty& target = bindings->intTargets[i];
        Transform* at = paths.Find(binding.path);
        // Object references bind only through a custom binding.
        if (!at || binding.customType == 0 || registry.BindGeneric(binding, *at, target) == kBindingRefused || !target.binding)
        {
            // BindGeneric may have filled the target before a later condition failed, so it is
            // reset to keep SetIntValues away from it.
            target = BoundProperty();
            continue;
        }
        defaults->m_IntValues[i] = target.binding->GetPPtrValue(target);
        Listen(target.targetObject, &TargetDestroyed, bindings);
    }

    // The layers that may move the root motion bone.
    const int32_t rootBone = avatar.m_RootMotionBoneIndex;
    // Without a root motion bone inside the skeleton, or without node IDs, no layer is flagged.
    // Otherwise each layer's skeleton mask decides.
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
        rootMotion[l] = rootBone >= 0 && skeleton && uint32_t(rootBone) < nodes && !skeleton->m_ID.IsNull() &&
                        InSkeletonMask(*controller.m_LayerArray[l], skeleton->m_ID[uint32_t(rootBone)]);

    // Parameters driven by clips start from the controller's defaults.
    if (const ValueArrayConstant* parameters = controller.m_Values.Get())
        if (const ValueArray* parameterDefaults = controller.m_DefaultValues.Get())
            if (animationSet->m_ParameterIndexArray && animationSet->m_ParameterCount >= parameters->m_Count)
                ValueArrayCopyRemapped(*parameters, *parameterDefaults, *layout, *defaults, animationSet->m_ParameterIndexArray);
    return bindings;
}
} // namespace

GenericBindings* CreateGenericBindings(const AnimationSetBindings& set, Transform& root, const AvatarConstant& avatar,
                                       const ControllerConstant& controller, memory::Allocator& allocator)
{
    return MakeGenericBindings(set, root, avatar, controller, allocator, false);
}

// The result has a transform count of 0, so SetValueArrayTransforms does nothing with it.
GenericBindings* CreateGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root, const AvatarConstant& avatar,
                                                const ControllerConstant& controller, memory::Allocator& allocator)
{
    return MakeGenericBindings(set, root, avatar, controller, allocator, true);
}

// Removes the callbacks but neither frees nor resets anything. Call it before
// DestroyGenericBindings, since the callbacks hold the address of the bindings.
void ClearBindings(GenericBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
        StopListening(bindings.transformTargets[i].transform, &TargetDestroyed, &bindings);
    for (uint32_t i = 0; i < bindings.floatCount; ++i)
        StopListening(bindings.floatTargets[i].targetObject, &TargetDestroyed, &bindings);
    for (uint32_t i = 0; i < bindings.intCount; ++i)
        StopListening(bindings.intTargets[i].targetObject, &TargetDestroyed, &bindings);
}

// Does not remove callbacks; on bindings that were fully created, ClearBindings has to come first.
void DestroyGenericBindings(GenericBindings* bindings, memory::Allocator& allocator)
{
    if (!bindings)
        return;
    FreeControllerBindings(bindings->controllerBindings, allocator);
    allocator.Deallocate(bindings->transformTargets);
    allocator.Deallocate(bindings->floatTargets);
    allocator.Deallocate(bindings->intTargets);
    allocator.Deallocate(bindings);
}

// Writes local values without notifying, so SendTransformChanged must follow once the frame's
// writes are done. `skip` names one Transform to leave untouched.
void SetValueArrayTransforms(const GenericBindings& bindings, const ValueArray& values, const Transform* skip)
{
    uint32_t next[4] = {};
    // The Transforms are cold by the time the values come: ask for them a few writes ahead.
    constexpr uint32_t kAhead = 8;
    for (uint32_t t = 0; t < bindings.transformCount; ++t)
    {
        // The bound keeps the look-ahead inside the table: the last 8 entries prefetch nothing. A
        // null Transform is harmless, as a prefetch does not fault.
        if (t + kAhead < bindings.transformCount)
            __builtin_prefetch(bindings.transformTargets[t + kAhead].transform, 1);
        const TransformTarget& target = bindings.transformTargets[t];
        // Counted before the null and skip checks. If the first of two position targets was
        // destroyed, the second still reads position 1 and not 0.
        const uint32_t index = next[target.channel]++;
        Transform* transform = target.transform;
        if (!transform || transform == skip)
            continue;
        switch (target.channel)
        {
        case kChannelPosition:
            if (index < values.m_PositionCount)
            {
                const float4 p = values.m_PositionValues[index];
                // A value that is not finite is dropped and the Transform keeps what it had.
                if (Finite(p))
                    transform->SetLocalPositionNoNotify(Vector3f(p.x, p.y, p.z));
            }
            break;
        case kChannelRotation:
            if (index < values.m_QuaternionCount)
            {
                const float4 q = values.m_QuaternionValues[index];
                if (Finite(q))
                {
                    // The incoming quaternion need not have unit length, so it is normalised
                    // before it becomes a rotation.
                    const float4 n = QuatNormalize(q);
                    transform->SetLocalRotationNoNotify(Quaternionf(n.x, n.y, n.z, n.w));
                }
            }
            break;
        default:
            if (index < values.m_ScaleCount)
            {
                const float4 s = values.m_ScaleValues[index];
                if (Finite(s))
                    transform->SetLocalScaleNoNotify(Vector3f(s.x, s.y, s.z));
            }
            break;
        }
    }
}

void SetSkeletonPoseTransforms(const TransformBindings& bindings, const SkeletonPose& pose)
{
    // Starts at 1, so skeleton node 0 is not written here.
    for (uint32_t i = 1; i < bindings.nodeCount && i < pose.m_Count; ++i)
    {
        Transform* transform = bindings.nodeTransforms[i];
        const xform& x = pose.m_X[i];
        // One bad channel skips the whole node, so a Transform does not get a position from this
        // frame with a rotation from the last.
        if (!transform || !Finite(x.t) || !Finite(x.q) || !Finite(x.s))
            continue;
        const float4 q = QuatNormalize(x.q);
        transform->SetLocalPositionNoNotify(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationNoNotify(Quaternionf(q.x, q.y, q.z, q.w));
        transform->SetLocalScaleNoNotify(Vector3f(x.s.x, x.s.y, x.s.z));
    }
}

// Places the exposed children of the optimised form from the pose of their driving node. Scale is
// neither checked nor written. A node outside the pose leaves its child where it is.
void SetRootTransform(const TransformBindings& bindings, const SkeletonPose& pose)
{
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
    {
        const ExposedTransform& record = bindings.exposedRecords[i];
        if (!record.transform || record.drivingNode < 0 || uint32_t(record.drivingNode) >= pose.m_Count)
            continue;
        const xform& x = pose.m_X[uint32_t(record.drivingNode)];
        if (!Finite(x.t) || !Finite(x.q))
            continue;
        const float4 q = QuatNormalize(x.q);
        record.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w));
    }
}

void SetFloatValues(const GenericBindings& bindings, const ValueArray& values)
{
    const AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // A component whose fields were written hears of it once, after its last field.
    Object* written = nullptr;
    for (uint32_t i = 0; i < bindings.floatCount && i < values.m_FloatCount; ++i)
    {
        const BoundProperty& target = bindings.floatTargets[i];
        const float value = values.m_FloatValues[i];
        if (target.kind == kPropertyUnbound || !std::isfinite(value))
            continue;
        const bool field = AnimationBindingRegistry::IsFieldKind(target);
        // Relies on the fields of one component being adjacent. For targets A, A, B, A is told
        // just before B's field is written, and B after the loop. Properties that are not fields
        // are written without ending the run.
        if (field && written && written != target.targetObject)
        {
            written->AwakeAfterLoad(kDefaultAwakeFromLoad);
            written = nullptr;
        }
        registry.SetFloatValue(target, value);
        if (field)
            written = target.targetObject;
    }
    if (written)
        written->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// Values are passed on through the custom binding, as MakeGenericBindings leaves no bound integer
// target without one.
void SetIntValues(const GenericBindings& bindings, const ValueArray& values)
{
    for (uint32_t i = 0; i < bindings.intCount && i < values.m_IntCount; ++i)
    {
        const BoundProperty& target = bindings.intTargets[i];
        if (target.kind != kPropertyUnbound && target.binding)
            target.binding->SetPPtrValue(target, values.m_IntValues[i]);
    }
}

// A mask of 0 sends nothing. With childrenOnly the root gets no message itself, and each direct
// child is notified instead.
void SendTransformChangedToHierarchy(Transform& root, int mask, bool childrenOnly)
{
    if (mask == 0)
        return;
    if (!childrenOnly)
    {
        root.SendTransformChanged(mask);
        return;
    }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChildPtr(i))
            child->SendTransformChanged(mask);
}

void SendTransformChanged(Transform& root, const GenericBindings* generic, const TransformBindings* transforms, bool childrenOnly)
{
    const int sent = generic ? generic->changedFlags : 0;
    SendTransformChangedToHierarchy(root, sent, childrenOnly);
    // Sends only the bits the first call did not cover. If both bindings changed position and
    // rotation, the remaining mask is 0 and the hierarchy is notified once.
    if (transforms)
        SendTransformChangedToHierarchy(root, transforms->changedFlags & ~sent, childrenOnly);
}
} // namespace AnimatorGenericBindings
