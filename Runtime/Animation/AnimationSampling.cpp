/*
 * Poses a hierarchy from a clip and matches hierarchies to skeletons. SampleAnimation resolves one
 * curve after another through Bind and writes its value at once, so the installed hook is the one
 * thing kept between calls. The matching functions walk down with a running CRC register:
 * FindChildByPathHash extends it by one name, CountSkeletonMatches hands the result on to the next
 * level, and FindAvatarRoot compares the counts of the candidate roots.
 */
#include "Runtime/Animation/AnimationSampling.h"

#include "Runtime/Animator/Kinesto/Avatar.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace
{
AnimatorClipSampler g_AnimatorSampler = nullptr;

// The hash is computed last because it has to cover the filled-in id; out is read by the callers
// only after a true result.
bool Bind(Transform& root, const std::string& path, int classID, const char* attribute, int script, BoundCurve& out)
{
    CurveID id;
    id.path = path;
    id.classID = classID;
    id.attribute = attribute;
    id.scriptInstanceID = script;
    CalculateCurveIDHash(id);
    return BindCurveToTarget(id, root, out);
}
} // namespace

void SetAnimatorClipSampler(AnimatorClipSampler sampler) { g_AnimatorSampler = sampler; }

uint32_t AppendPathHash(uint32_t parentState, const char* name)
{
    // zlib takes and gives the complemented register.
    uLong crc = ~parentState;
    // The initial state stands for the empty path, so a first name gets no slash: "a" and then "b"
    // hash as "a/b", not "/a/b".
    if (parentState != kInitialPathHashState)
        crc = crc32(crc, reinterpret_cast<const Bytef*>("/"), 1);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
    return ~uint32_t(crc);
}

// childState is written on a hit only, so a caller must not read it after null.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t wantedHash, int startIndex, uint32_t& childState)
{
    const int count = transform.GetChildrenCount();
    if (count == 0)
        return nullptr;
    // Larger indices wrap and negative ones begin at 0: index 5 with 3 children tries 2, 0, 1.
    const int start = startIndex < 0 ? 0 : startIndex % count;
    for (int i = 0; i < count; ++i)
    {
        Transform* child = transform.GetChildPtr((start + i) % count);
        if (!child)
            continue;
        const uint32_t state = AppendPathHash(parentState, child->GetName());
        if (PathHashOfState(state) == wantedHash)
        {
            childState = state;
            return child;
        }
    }
    return nullptr;
}

// Recurses only into nodes whose transform was found, so one missing node leaves its whole subtree
// uncounted. Each hit adds 1 plus the hits below it.
int CountSkeletonMatches(Transform& transform, const kinesto::Skeleton& skeleton, int parent, uint32_t state)
{
    int sum = 0, matched = 0;
    // The scan starts after the parent, which relies on the skeleton storing children behind their
    // parents.
    for (uint32_t n = uint32_t(parent) + 1; n < skeleton.m_Count; ++n)
    {
        if (skeleton.m_Node[n].m_ParentId != parent)
            continue;
        uint32_t childState = 0;
        // The number of matches so far is the start index: when children and nodes are in the same
        // order, the first try hits.
        if (Transform* child = FindChildByPathHash(transform, state, skeleton.m_ID[n], matched, childState))
        {
            sum += 1 + CountSkeletonMatches(*child, skeleton, int(n), childState);
            ++matched;
        }
    }
    return sum;
}

namespace
{
void CollectPreOrder(Transform& t, std::vector<Transform*>& out)
{
    out.push_back(&t);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        if (Transform* child = t.GetChildPtr(i))
            CollectPreOrder(*child, out);
}
} // namespace

Transform* FindAvatarRoot(const kinesto::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount, Transform& start, bool hasHierarchy)
{
    std::vector<Transform*> candidates;
    CollectPreOrder(start, candidates);
    // Only a score above the best so far replaces it, so a tie goes to the candidate met first in
    // pre-order and a score of 0 leaves null.
    Transform* best = nullptr;
    int bestScore = 0;
    const uint32_t names = nameIDCount < skeleton.m_Count ? nameIDCount : skeleton.m_Count;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // No later candidate can do better than the number still to score.
        if (best && size_t(bestScore) >= candidates.size() - i)
            break;
        Transform& candidate = *candidates[i];
        int score = 0;
        if (hasHierarchy)
            score = skeleton.m_Count ? CountSkeletonMatches(candidate, skeleton, 0, kInitialPathHashState) : 0;
        else
            for (int c = 0; c < candidate.GetChildrenCount(); ++c)
                if (Transform* child = candidate.GetChildPtr(c))
                {
                    // Without a hierarchy the name alone is hashed, not the path, and only direct
                    // children count.
                    const uint32_t hash = ComputeCRC32(child->GetName());
                    for (uint32_t k = 0; k < names; ++k)
                        score += nameIDs[k] == hash;
                }
        if (score > bestScore)
        {
            best = &candidate;
            bestScore = score;
        }
    }
    return best;
}

void SampleAnimation(Quarn::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    const auto range = clip.GetRange();
    const float t = WrapCurveTime(time, range.first, range.second, wrapMode);
    Transform* root = gameObject.QueryTransform();
    if (!root)
        return;
    // The hook gets the raw time, not the wrapped t. When it answers false, the curves below are
    // written as usual.
    if (g_AnimatorSampler && gameObject.FindComponentDerived(kAnimatorClassID) && g_AnimatorSampler(gameObject, clip, time))
        return;
    BoundCurve bound;
    for (auto& c : clip.GetRotationCurves())
    {
        if (c.curve.GetKeyCount() < 2 || !Bind(*root, c.path, 4, "m_LocalRotation", 0, bound))
            continue;
        Quaternionf q = c.curve.EvaluateClamp(t);
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Components interpolated one by one don't keep unit length, so the result is normalised;
        // a length near zero becomes the identity instead of a division by zero.
        q = len < 0.00001f ? Quaternionf(0, 0, 0, 1) : Quaternionf(q.x / len, q.y / len, q.z / len, q.w / len);
        auto* transform = static_cast<Transform*>(bound.targetObject);
        transform->SetLocalRotationNoNotify(q);
        transform->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // The first pass handles positions and the second scales, since both lists hold the same
    // record type.
    for (int scale = 0; scale < 2; ++scale)
        for (auto& c : scale ? clip.GetScaleCurves() : clip.GetPositionCurves())
        {
            if (c.curve.GetKeyCount() < 2 || !Bind(*root, c.path, 4, scale ? "m_LocalScale" : "m_LocalPosition", 0, bound))
                continue;
            auto* transform = static_cast<Transform*>(bound.targetObject);
            if (scale)
                transform->SetLocalScaleNoNotify(c.curve.EvaluateClamp(t));
            else
                transform->SetLocalPositionNoNotify(c.curve.EvaluateClamp(t));
            transform->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
    for (auto& c : clip.GetFloatCurves())
    {
        // Float curves bind by their own class, attribute and script, while the curves above are
        // bound to class 4 with fixed attribute names.
        if (c.curve.GetKeyCount() < 2 || !Bind(*root, c.path, c.classID, c.attribute.c_str(), c.script.GetInstanceID(), bound))
            continue;
        SetBoundCurveFloatValue(bound, c.curve.EvaluateClamp(t));
        BoundCurveWriteFinished(bound);
    }
}
