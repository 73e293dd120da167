// The Animator (class 95): plays a controller over one GameObject hierarchy. It owns one set of
// animator runtime records for its character, binds them to the hierarchy's Transforms and
// properties, stays in the AnimatorManager's lists that advance all Animators in batches, and
// decides whether it is culled (culling mode 1: animated only while one of the hierarchy's
// renderers is visible). A second, private set of records poses the hierarchy from one clip on
// demand (Sample, behind GameObject.SampleAnimation).
//
// Runtime data is built lazily (IsReady) and released whenever the controller, a clip or the
// avatar changes; the next update builds it again. Everything here runs on the main thread; the
// manager's jobs use the main set only while the manager waits for them, so nothing may build
// or release a set meanwhile.
#pragma once

#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorRecorder.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RootMotionRecord.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ListenerList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Renderer;

class Animator : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Animator, Behaviour, 95, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };

    // The records of one evaluation. The controller constant is borrowed from the controller.
    struct DataSet
    {
        const kinesto::AvatarConstant* avatarConstant = nullptr;
        kinesto::AvatarInput* avatarInput = nullptr;
        kinesto::AvatarOutput* avatarOutput = nullptr;
        kinesto::AvatarMemory* avatarMemory = nullptr;
        kinesto::AvatarWorkspace* avatarWorkspace = nullptr;
        const kinesto::ControllerConstant* controllerConstant = nullptr;
        kinesto::ControllerMemory* controllerMemory = nullptr;
        kinesto::AnimationSetMemory* animationSetMemory = nullptr;
        GenericBindings* genericBindings = nullptr;
        TransformBindings* transformBindings = nullptr;
        uint32_t avatarMemorySize = 0;
        bool ownsAvatarConstant = false;
    };

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void TransformChanged(int flags);

    // Runtime data.
    void Rebuild();
    void ReleaseRuntimeData();
    // Builds the main set first when half of it is missing.
    bool IsReady();
    const kinesto::AvatarConstant* GetAvatarConstant();
    bool IsHuman() const;
    bool HasRootMotionBone() const;
    Transform* GetAvatarRoot();
    const DataSet& GetMainSet() const { return m_MainSet; }
    const DataSet& GetSamplingSet() const { return m_SamplingSet; }

    // Culling.
    void InitializeCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    bool AnyRendererVisible() const;
    void CollectCullingRenderers(Transform& transform);
    void RemoveCullingRenderer(Renderer* renderer);
    void RemoveCullingRendererEvents();
    static void RendererEventCallback(void* userData, Object* sender, int eventType);
    size_t GetCullingRendererCount() const { return m_CullingRenderers.size(); }

    // Poses the hierarchy from one clip at `time`; false when the clip is no Animator motion or
    // has no muscle clip.
    bool Sample(AnimationClip& clip, float time);

    // The steps of the manager's passes (AnimatorManager).
    void PrepareStateMachineStep(float deltaTime);
    void StateMachineStep();
    // Both answer whether a receiver ran (a script there may have deactivated or destroyed
    // any Animator); FireAnimationEvents also answers true when this one's records are gone.
    bool FireAnimationEvents();
    bool ApplyRootMotion();
    bool ApplyBuiltinRootMotion();
    bool ApplyBuiltinRootMotion(Quarn::GameObject& go, Transform& t);
    // The evaluation pass is to write this Animator's values (the evaluate flag).
    void MarkForEvaluation();
    // The humanoid steps: the human pose onto the skeleton, then per IK pass the IK and the
    // avatar skeleton pose (while the IK-pass flag is set).
    void EvaluationStep1();
    void EvaluationStep2();
    // Writes the evaluated pose into the Transforms (or, optimised, the skeleton pose).
    void EvaluationStep3();
    // The humanoid IK passes: the layers, whether layer i asks for one, and the flags that make
    // the next steps 2 and 3 run.
    uint32_t GetLayerCount() const;
    bool LayerHasIKPass(uint32_t layer) const;
    void SetPassFlags(bool ikPass, bool evaluate);
    void SendOnAnimatorIK(int layer);
    // Records the evaluated state while recording forwards.
    void RecordFrameIfRecording(float deltaTime);
    // The write-back of the evaluation pass that runs on the main thread.
    // True when property writers ran (a script woken there may have deactivated or destroyed
    // any Animator).
    bool WriteBackOnMainThread(float deltaTime);

    // Fields.
    RuntimeAnimatorController* GetRuntimeAnimatorController() const { return m_Controller.Resolve(); }
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion != 0; }
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value ? 1 : 0; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics != 0; }
    void SetAnimatePhysics(bool value) { m_AnimatePhysics = value ? 1 : 0; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy != 0; }
    // The records are made for one form: changing it releases them.
    void SetHasTransformHierarchy(bool value)
    {
        m_HasTransformHierarchy = value ? 1 : 0;
        ReleaseRuntimeData();
    }
    bool HasControllerReference() const { return !m_Controller.IsNull(); }
    Avatar* GetAvatar() const { return m_Avatar.Resolve(); }
    void SetAvatar(Avatar* avatar);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    // The root motion of the last state-machine step.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }

    // The recorder: off (0), playback (1) or record (2); nothing in the engine changes the mode
    // or the recorder's capacity, the Animator's owner does.
    enum RecorderMode
    {
        kRecorderOff = 0,
        kRecorderPlayback = 1,
        kRecorderRecord = 2,
    };
    int GetRecorderMode() const { return m_RecorderMode; }
    void SetRecorderMode(int mode) { m_RecorderMode = mode; }
    AnimatorRecorder& GetRecorder() { return m_Recorder; }
    // Restores the recorded frame at `time` (the nearest one not after it); the next step
    // simulates the rest from there.
    void SetPlaybackTime(float time);
    float GetPlaybackTime() const { return m_PlaybackTime; }
    float GetPendingPlaybackDelta() const { return m_PendingPlaybackDelta; }
    void CompactAvatarMemory();
    void SetLogRecorderWarnings(bool log) { m_LogWarnings = log; }
    void LogRecorderWarning(const char* message);

    // The manager's bookkeeping.
    int m_FrameListIndex = -1;
    int m_FixedListIndex = -1;

private:
    bool SendBuiltinRootMotion(Quarn::GameObject& go);
    void InitializeAvatar(const kinesto::AvatarConstant* constant, kinesto::memory::Allocator& allocator, DataSet& set);
    bool InitializeController(const kinesto::ControllerConstant* constant, const AnimationSetBindings& bindings,
                              kinesto::memory::Allocator& allocator, DataSet& set);
    void FreeSet(DataSet& set, kinesto::memory::Allocator& allocator);
    void ClearSamplingSet();
    bool IsInManagerList() const { return m_FrameListIndex != -1 || m_FixedListIndex != -1; }

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    uint8_t m_ApplyRootMotion = 1;
    uint8_t m_AnimatePhysics = 0;
    uint8_t m_HasTransformHierarchy = 1;

    DataSet m_MainSet;
    DataSet m_SamplingSet;
    AnimationClipList m_BoundClips; // the controller's clips when the main set was bound
    std::vector<bool> m_BoundClipHasEvents;
    bool m_BoundClipsHaveEvents = false;
    bool m_Visible = false;
    // The main set's records, in blocks of their own: one Animator's records lie together, so a
    // pass over many Animators walks memory in order; released all at once.
    kinesto::memory::ChainedAllocator m_Allocator{16384};
    // The compacted avatar memory's block.
    kinesto::memory::KinestoAllocator m_MemoryBlockAllocator{kMemAnimation};
    kinesto::memory::ChainedAllocator m_SamplingAllocator{262144};
    Vector3f m_DeltaPosition = Vector3f::zero;
    Quaternionf m_DeltaRotation = Quaternionf::identity();
    float m_Speed = 1.0f;
    bool m_FireEvents = true;
    AnimatorRecorder m_Recorder;
    int m_RecorderMode = kRecorderOff;
    float m_PendingPlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    bool m_LogWarnings = true;
    std::vector<Renderer*> m_CullingRenderers;
    ListenerHandle m_AvatarHandle;
    ListenerHandle m_ControllerHandle;
};

void RegisterClassCallbacks_Animator();
// The animation module's classes (Animation, AnimationClip, the controllers, Animator, Motion),
// each once.
void RegisterAnimationModuleClasses();
