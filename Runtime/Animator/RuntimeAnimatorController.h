// What an Animator plays: a controller. The abstract RuntimeAnimatorController (class 93)
// hands out a controller constant, the animation set bindings over its clips and the names
// behind its IDs; the AnimatorController (class 91) owns its constant, the override controller
// (class 221) reuses another controller's constant with some clips replaced. A controller keeps
// two lists: its dependents (Animators and override controllers, told
// "OnDidModifyAnimatorController" when it changes or goes) and mutual links with the clips it
// uses (which tell it "OnDidModifyMotion").
//
// Bindings are read by Animator jobs: they change only on the main thread, and never before
// every dependent has been told to let go of them.
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"
#include "Runtime/BaseClasses/ListenerList.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <string>
#include <vector>

using AnimationClipList = std::vector<PPtr<AnimationClip>>;

class RuntimeAnimatorController : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);
    // Tells the dependents before anything of the controller goes.
    ~RuntimeAnimatorController() override;

    virtual const kinesto::ControllerConstant* GetControllerConstant() = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    // The clips in the order the animation set numbers them.
    virtual AnimationClipList GetAnimationClips() = 0;
    // The name behind a 32-bit ID, empty when it has none.
    virtual std::string StringFromID(uint32_t id) = 0;
    // Links this controller and the clips VisitAnimationClips names, both ways.
    virtual void UpdateClipUsers();
    virtual AnimationClipList VisitAnimationClips() = 0;

    ListenerList& GetDependents() { return m_Dependents; }
    size_t GetClipUserCount() const { return m_ClipUsers.Size(); }
    // "OnDidModifyAnimatorController" to every dependent, last first.
    void NotifyDependents();

protected:
    ListenerList m_Dependents;
    ListenerList m_ClipUsers;
};

// Stored: the name only.
template <typename TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    QUARN_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, 221, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const kinesto::ControllerConstant* GetControllerConstant() override;
    // Built again after a clear, at the first call.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The base controller's clips with the valid overrides applied.
    AnimationClipList GetAnimationClips() override;
    std::string StringFromID(uint32_t id) override;
    // The base controller's clips with every matching override applied, valid or not.
    AnimationClipList VisitAnimationClips() override;

    virtual void RebuildBindings();
    // Tells the dependents first, so that no Animator keeps pointers into the bindings it frees.
    virtual void ClearBindings();

    PPtr<RuntimeAnimatorController> GetController() const { return m_Controller; }
    void SetController(RuntimeAnimatorController* controller);
    std::vector<AnimationClipOverride>& GetClips() { return m_Clips; }
    bool HasBindings() const { return m_Bindings != nullptr; }

private:
    AnimationClipList OverriddenClips(bool validOnly);

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    AnimationSetBindings* m_Bindings = nullptr;
    kinesto::memory::KinestoAllocator m_Allocator;
    ListenerHandle m_ControllerHandle;
};

void RegisterClassCallbacks_RuntimeAnimatorController();
void RegisterClassCallbacks_AnimatorOverrideController();
