/*
 * Keeps dependents in step with the controller and clips they play, and builds an override
 * controller's bindings on demand. A change in the base controller or in a linked clip arrives as
 * a message that runs ClearBindings, which passes the news to this controller's own dependents
 * before it frees anything. The next GetAnimationSetBindings builds again from the base's constant
 * and the clip list with its overrides applied.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Dependents(this, kMemAnimation), m_ClipUsers(this, kMemAnimation)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // The derived part is already destroyed here, and the constant and bindings getters are pure
    // virtual in this class. A dependent may therefore only let go in response, not ask the
    // controller for anything.
    NotifyDependents();
    m_ClipUsers.Clear();
    m_Dependents.Clear();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

void RuntimeAnimatorController::NotifyDependents() { m_Dependents.SendMessageToAll(kDidModifyAnimatorController); }

void RuntimeAnimatorController::UpdateClipUsers()
{
    const AnimationClipList clips = VisitAnimationClips();
    // Old links go first, so a clip that is no longer used stops sending its changes here.
    // References that do not resolve get no link.
    m_ClipUsers.Clear();
    m_ClipUsers.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Resolve())
            clip->AddObjectUser(m_ClipUsers);
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_ControllerHandle(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // Detached first, so the base controller can no longer send messages to an object that is
    // being torn down.
    m_ControllerHandle.Detach();
    ClearBindings();
    m_Clips.clear();
}

template <typename TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_ControllerHandle.Detach();
    // Bindings over the clips read before are stale.
    ClearBindings();
    if (RuntimeAnimatorController* controller = m_Controller.Resolve())
        m_ControllerHandle.Attach(controller->GetDependents());
    // ClearBindings tells the dependents only if bindings existed. This call reaches them in the
    // other case too, once the new base is attached.
    NotifyDependents();
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
    AwakeAfterLoad(kDefaultAwakeFromLoad);
}

const kinesto::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    return controller ? controller->GetControllerConstant() : nullptr;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (!m_Bindings)
        RebuildBindings();
    return m_Bindings;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id)
{
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    return controller ? controller->StringFromID(id) : std::string();
}

// Pairs are matched against what the base returns, so over another override controller the
// originals are that controller's replacements. For base clips [A, B] with pairs A to X and B to
// an empty reference, validOnly gives [X, B]; otherwise the result is [X, empty].
AnimationClipList AnimatorOverrideController::OverriddenClips(bool validOnly)
{
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    AnimationClipList clips = controller ? controller->GetAnimationClips() : AnimationClipList();
    // The list keeps the base's length and order: the animation set's clip indices stay valid.
    for (PPtr<AnimationClip>& clip : clips)
        for (const AnimationClipOverride& pair : m_Clips)
        {
            if (pair.m_OriginalClip != clip)
                continue;
            if (!validOnly)
                clip = pair.m_OverrideClip;
            else if (pair.m_OverrideClip.Resolve())
                clip = pair.m_OverrideClip;
            // The first matching pair decides, even if its override was not valid. Going on would
            // compare the replacement with later pairs, so that A to B and B to C would turn A
            // into C.
            break;
        }
    return clips;
}

AnimationClipList AnimatorOverrideController::GetAnimationClips() { return OverriddenClips(true); }

AnimationClipList AnimatorOverrideController::VisitAnimationClips() { return OverriddenClips(false); }

void AnimatorOverrideController::RebuildBindings()
{
    ClearBindings();
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    const kinesto::ControllerConstant* constant = controller ? controller->GetControllerConstant() : nullptr;
    if (!constant)
    {
        // An override list without a usable controller is discarded.
        std::vector<AnimationClipOverride>().swap(m_Clips);
        // The bindings stay null, so the next GetAnimationSetBindings tries again.
        return;
    }
    UpdateClipUsers();
    m_Bindings = CreateAnimationSetBindings(constant, GetAnimationClips(), m_Allocator);
}

void AnimatorOverrideController::ClearBindings()
{
    // With nothing built, the message stops here and is not passed on to the dependents.
    if (!m_Bindings)
        return;
    // Animators built on these bindings let go of them before they are freed.
    NotifyDependents();
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

void RegisterClassCallbacks_RuntimeAnimatorController()
{
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, [] { RegisterObjectClass<RuntimeAnimatorController>(); }, nullptr, nullptr,
                           nullptr);
}

void RegisterClassCallbacks_AnimatorOverrideController()
{
    RegisterClassCallbacks(
        AnimatorOverrideController::kClassID, [] { RegisterObjectClass<AnimatorOverrideController>(); },
        [] {
            // Both messages only clear; the rebuild waits for the next request, so several changes
            // in a row cost one rebuild. Clip links survive the clear.
            auto clear = [](Object* receiver, int, MessageData&) { static_cast<AnimatorOverrideController*>(receiver)->ClearBindings(); };
            RegisterMessageCallback(AnimatorOverrideController::kClassID, kDidModifyAnimatorController, clear, 0);
            RegisterMessageCallback(AnimatorOverrideController::kClassID, kDidModifyMotion, clear, 0);
        },
        nullptr, nullptr);
}
