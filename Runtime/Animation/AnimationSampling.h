// Posing a game object's hierarchy from one clip at one time, once, without any component or
// state (GameObject.SampleAnimation).
#pragma once

#include <cstdint>

class AnimationClip;
class Transform;
namespace Quarn
{
class GameObject;
}

// Wraps the time into the clip's range by the wrap mode, then writes every curve with two or
// more keys that binds below the game object. An Animator on the game object samples the clip
// itself when it can (its hand-off hook answers true) and no legacy curve is written.
void SampleAnimation(Quarn::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);

// The Animator's own clip sampling: (game object, clip, unwrapped time) -> sampled.
using AnimatorClipSampler = bool (*)(Quarn::GameObject& gameObject, AnimationClip& clip, float time);
void SetAnimatorClipSampler(AnimatorClipSampler sampler);

// Path hashes: a path's identifier is the CRC-32 of its text ("a/b/c"), built one name at a time
// on the CRC register. The initial register is all ones (the hash of the empty path, 0).
constexpr uint32_t kInitialPathHashState = 0xFFFFFFFFu;
// The register after appending "/" and the name (no "/" after the initial state); the path's
// hash is the register's complement.
uint32_t AppendPathHash(uint32_t parentState, const char* name);
inline uint32_t PathHashOfState(uint32_t state) { return ~state; }
// The child (tried in order from `startIndex`, wrapping around) whose appended path hash is
// `wantedHash`, with its register in `childState`; null when none.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t wantedHash, int startIndex, uint32_t& childState);

namespace kinesto
{
struct Skeleton;
}
// How many skeleton nodes below node `parent` the hierarchy under `transform` holds, by path hash
// from the register `state`.
int CountSkeletonMatches(Transform& transform, const kinesto::Skeleton& skeleton, int parent, uint32_t state);
// The Transform at or under `start` that matches the skeleton best: by path hashes of the nodes
// below the root with a hierarchy, else by the names of its direct children among the first
// node-count entries of `nameIDs`. Null when nothing matches.
Transform* FindAvatarRoot(const kinesto::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount, Transform& start, bool hasHierarchy);
