// The controller asset (class 91): a controller constant read into its own chained allocator,
// the clips its states use (in the order the animation set numbers them) and the names behind
// the constant's IDs. A constant read from a file is checked once before anything indexes
// through it; one that fails is dropped with an error naming the controller, which then plays
// nothing. The animation set bindings over the clips are built when first asked for, and built
// again after a clip changed (the Animators that played it are told first).
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"

class AnimatorController : public RuntimeAnimatorController
{
    QUARN_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, 91, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const kinesto::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    AnimationSetBindings* GetAnimationSetBindings() override;
    AnimationClipList GetAnimationClips() override { return m_AnimationClips; }
    std::string StringFromID(uint32_t id) override;
    AnimationClipList VisitAnimationClips() override { return m_AnimationClips; }

    // A clip changed: the Animators let go of the bindings, which are built again when next
    // asked for.
    void ClipWasModified();

    // Builders hand over a constant made in the controller's allocator.
    kinesto::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetControllerConstant(kinesto::ControllerConstant* constant, uint32_t size);
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    AnimationClipList& GetClips() { return m_AnimationClips; }
    kinesto::PathTable& GetNames() { return m_TOS; }
    bool HasBindings() const { return m_Bindings != nullptr; }

private:
    void ClearBindings();

    AnimationClipList m_AnimationClips;
    kinesto::memory::ChainedAllocator m_Allocator{4096};
    kinesto::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    // The bindings live apart from the constant so that they can be built again.
    kinesto::memory::ChainedAllocator m_BindingsAllocator{4096};
    AnimationSetBindings* m_Bindings = nullptr;
    kinesto::PathTable m_TOS;
};

void RegisterClassCallbacks_AnimatorController();
