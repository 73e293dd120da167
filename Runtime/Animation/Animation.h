// The legacy Animation component (class 111): owns a list of clips, builds one AnimationState
// per clip and plays, cross-fades, blends, queues, stops and rewinds them by name. The
// process-wide AnimationManager advances playing components once per frame (or once per fixed
// step with "animate physics"); each advance updates the states, starts queued states,
// deletes finished queue clones and samples the weighted states into the hierarchy.
//
// With culling type 1 the component plays only while one of its hierarchy's renderers is
// visible: it listens to their visibility events and leaves its manager list while none is.
//
// Script callbacks reached during an update (clip changes) may add or remove clips: states are
// then only marked (0x40) and deleted after the walk, never while it runs.
#pragma once

#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Behaviour.h"

#include <climits>
#include <set>
#include <vector>

class Renderer;

class Animation : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Animation, Behaviour, 111, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaxActiveStates = 32;
    enum PlayMode
    {
        kStopSameLayer = 0,
        kStopAll = 4,
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Playback by name; a missing name logs and changes nothing.
    bool Play(const std::string& name, int mode);
    bool PlayDefault(int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    void CrossFadeState(AnimationState& target, float fadeLength, int mode, bool clearQueue);
    void Stop();
    void StopByName(const std::string& name);
    void Rewind();
    void RewindByName(const std::string& name);
    bool IsPlaying();
    bool IsPlayingByName(const std::string& name);
    void Sample();
    void SyncLayer(int layer) { m_SyncLayers.insert(layer); }

    // Clips.
    void AddClip(AnimationClip* clip, const std::string& newName, int firstFrame = INT_MIN, int lastFrame = INT_MAX, bool addLoopFrame = false);
    void RemoveClip(AnimationClip* clip);
    void RemoveClipByName(const std::string& name);
    int GetClipCount() const { return int(m_Animations.size()); }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    AnimationClip* GetClip() const { return m_Animation; }
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }

    // States.
    void BuildAnimationStates();
    AnimationState* GetState(const std::string& name);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    bool OwnsState(const AnimationState* state) const;

    // Settings.
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    // 0 always animates; 1 (stored 2 and 3 too) animates only while a renderer of the
    // hierarchy is visible.
    void SetCullingType(int value);
    bool IsVisible() const { return m_Visible; }
    // In play mode a component that joins its list here catches up at once.
    void SetVisible(bool visible);
    bool IsInManagerList() const { return m_ManagerLink.IsInList(); }
    size_t GetCullingRendererCount() const { return m_CullingRenderers.size(); }

    // One advance at the given global time.
    void UpdateAnimation(double globalTime);
    // The whole sampling and blending pass.
    void SampleInternal();

    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    uint32_t GetAnimatedChannels() const { return m_AnimatedChannels; }

    // Layer-aware weights of the selected states (in sorted order); the results sum to 1 or 0.
    static void CalculateWeights(AnimationState* const* states, int count, const bool* selected, float* outWeights);

    struct ManagerLink : ListNode<ManagerLink>
    {
        Animation* animation = nullptr;
    };

private:
    struct QueuedAnimation
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };
    using States = std::vector<AnimationState*>;

    void ValidateBoundTargets();
    void RebuildBoundCurves();
    void SortStates();
    bool BuildActiveStateMasks();
    void BlendMasked();
    void BlendPerCurve();
    void BlendAdditive();
    void SendTransformChangedToRoots();
    void UpdateQueuedAnimations(bool& needsSampling);
    AnimationState* FindOrReport(const std::string& name);
    AnimationState* QueueCloneState(AnimationState& state);
    AnimationState* NewState(const std::string& name, AnimationClip* clip);
    void DeleteState(AnimationState* state);
    void DeleteMarkedStates();
    void ClearQueue();
    void FreeBoundCurves();
    Transform* GetRootTransform() const;
    void CollectCullingRenderers();
    void ClearCullingRenderers();
    void RecomputeVisibility();
    static void CullingRendererEvent(void* userData, Object* sender, int eventType);

    int32_t m_WrapMode = 0;
    uint8_t m_PlayAutomatically = 1;
    uint8_t m_AnimatePhysics = 0;
    int32_t m_CullingType = 0;
    uint8_t m_Visible = 0;
    // Renderers whose visibility events this component listens to (each leaves the list when it
    // is destroyed).
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<PPtr<Transform>> m_AffectedRoots;
    uint32_t m_AnimatedChannels = 0;
    std::vector<BoundCurve> m_BoundCurves;
    // The distinct targets of the bound curves (instance ID, object), checked before a sample.
    std::vector<std::pair<int, Object*>> m_BoundTargets;
    uint32_t m_ValidatedMapChanges = 0;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    uint32_t m_DirtyFlags = 0;
    ManagerLink m_ManagerLink;
    std::set<int> m_SyncLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    int m_UpdateDepth = 0; // > 0 while states are being walked: deletions wait
    struct StoppedState
    {
        AnimationState* state;
        float wrappedTime;
        float weight;
    };
    std::vector<StoppedState> m_Stopped; // reused by every update
};

// The process-wide lists of playing components: 0 per frame, 1 per fixed step.
class AnimationManager
{
public:
    using AnimationList = List<Animation::ManagerLink>;
    void Update();
    AnimationList& GetList(int index) { return m_Lists[index]; }

private:
    AnimationList m_Lists[2];
};

AnimationManager* GetAnimationManagerPtr();

// The network-state record of one legacy state and the provider that reads and writes them
// (for a network synchronisation component; nothing in the engine calls it yet).
struct AnimationStateNetworkRecord
{
    uint8_t enabled = 0;
    float weight = 0;
    float time = 0;
};
class AnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) { return animation.GetStateCount(); }
    void GetStates(Animation& animation, AnimationStateNetworkRecord* out, int n);
    void SetStates(Animation& animation, const AnimationStateNetworkRecord* records, int n);
};

void RegisterClassCallbacks_Animation();
