/*
 * Reads a controller constant and its clip list through one templated Transfer, and derives the
 * animation set bindings from the two on demand. The constant and the bindings sit in separate
 * allocators, so a reload or a clip change can throw the bindings away without touching the
 * constant. Dependents are notified before bindings are reset, while the memory they may still
 * point into is valid.
 */
#include "Runtime/Animator/AnimatorController.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

AnimatorController::~AnimatorController()
{
    // Animators playing the constant let go of it before its memory goes.
    NotifyDependents();
    m_TOS.clear();
    m_Bindings = nullptr;
    m_Controller = nullptr;
    m_BindingsAllocator.Reset();
    m_Allocator.Reset();
}

template <typename TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        return;
    }
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    // A type tree needs only the layout, so a throwaway constant describes it and m_Controller
    // stays as it was.
    if constexpr (kind == TransferKind::TypeTree)
    {
        kinesto::ControllerConstant layout;
        transfer.Transfer(layout, "m_Controller");
    }
    else
    {
        if (!m_Controller)
        {
            // The stored size is only a hint: never reserve more than the object has left.
            size_t reserve = m_ControllerSize;
            // With a stored size of 5000 and 800 bytes left, 800 are reserved.
            if constexpr (kind == TransferKind::BinaryRead)
                reserve = std::min(reserve, transfer.BytesLeft());
            m_Allocator.Reserve(reserve);
            m_Controller = m_Allocator.Construct<kinesto::ControllerConstant>(16);
        }
        kinesto::BlobAllocatorScope scope(&m_Allocator);
        if (m_Controller)
            transfer.Transfer(*m_Controller, "m_Controller");
        else
        {
            // Without a constant the data must still be consumed, or the name table and clips
            // after it would be read from the wrong position.
            kinesto::ControllerConstant fallback;
            transfer.Transfer(fallback, "m_Controller");
        }
    }
    kinesto::TransferPathTable(transfer, m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    if constexpr (kind == TransferKind::BinaryRead)
    {
        // A constant from a file is checked once, before any Animator indexes through it.
        std::string why;
        // HasFailed is tested first, so a constant cut short is never walked by the check; `why`
        // then stays empty and gets its text below.
        if (m_Controller && (transfer.GetCachedReader().HasFailed() || !kinesto::CheckControllerConstant(*m_Controller, &why)))
        {
            if (why.empty())
                why = "its data ends early";
            char message[512];
            std::snprintf(message, sizeof(message), "The AnimatorController '%s' holds a damaged controller (%s); it plays nothing.", GetName(),
                          why.c_str());
            ErrorStringInstanceID(message, GetInstanceID());
            // Only the pointer is dropped; the memory stays in m_Allocator until destruction.
            // AwakeAfterLoad then builds no bindings.
            m_Controller = nullptr;
        }
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A controller read again gets bindings over what it read now.
    ClearBindings();
    if (m_Controller)
        GetAnimationSetBindings();
}

void AnimatorController::SetControllerConstant(kinesto::ControllerConstant* constant, uint32_t size)
{
    // Must come before the swap, so that dependents let go while the old constant is still in
    // place.
    ClearBindings();
    m_Controller = constant;
    m_ControllerSize = size;
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (!m_Bindings && m_Controller)
    {
        UpdateClipUsers();
        m_Bindings = CreateAnimationSetBindings(m_Controller, m_AnimationClips, m_BindingsAllocator);
    }
    return m_Bindings;
}

std::string AnimatorController::StringFromID(uint32_t id)
{
    // lower_bound finds the first key not below id, hence the equality test: with keys 10 and 30,
    // asking for 20 lands on 30 and gives an empty string.
    auto it = m_TOS.lower_bound(id);
    return it != m_TOS.end() && it->first == id ? it->second : std::string();
}

void AnimatorController::ClearBindings()
{
    if (!m_Bindings)
        return;
    NotifyDependents();
    m_Bindings = nullptr;
    m_BindingsAllocator.Reset();
}

void AnimatorController::ClipWasModified()
{
    // ClearBindings returns without notifying when there are no bindings, so that case notifies
    // here; either way dependents are told once.
    if (m_Bindings)
        ClearBindings();
    else
        NotifyDependents();
}

void RegisterClassCallbacks_AnimatorController()
{
    RegisterClassCallbacks(
        AnimatorController::kClassID,
        [] {
            RegisterObjectClass<RuntimeAnimatorController>();
            RegisterObjectClass<AnimatorController>();
        },
        [] {
            RegisterMessageCallback(
                AnimatorController::kClassID, kDidModifyMotion,
                [](Object* receiver, int, MessageData&) { static_cast<AnimatorController*>(receiver)->ClipWasModified(); }, 0);
        },
        nullptr, nullptr);
}
