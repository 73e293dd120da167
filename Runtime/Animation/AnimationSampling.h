// Posing a game object's hierarchy from one clip at one time, once, without any component or
// state (GameObject.SampleAnimation).
#pragma once

class AnimationClip;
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
