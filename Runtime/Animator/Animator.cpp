/*
 * Plays a controller's clips on an avatar and carries the result to Transforms and bound fields.
 * Rebuild makes the avatar half of m_MainSet and then the controller half, and IsReady calls it
 * when either is missing, so a changed avatar, controller or clip only has to release the data.
 * PrepareStateMachineStep sets the time step, StateMachineStep evaluates state machines, layers
 * and root motion into the set, and the evaluation steps and WriteBackOnMainThread read those
 * results. Sample poses a single clip through m_SamplingSet, which has its own allocator. Events,
 * messages and field writers can run scripts that release the data or destroy the Animator, so
 * several methods look up the instance ID again before going on.
 */
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationSampling.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Kinesto/AvatarPasses.h"
#include "Runtime/Animator/Kinesto/BlendTree.h"
#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/Animator/Kinesto/HumanPose.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Animator/KinestoAnimation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/ClassCallbacksQuery.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

using namespace kinesto;

namespace
{
constexpr uint32_t kMetaFlagNotAnimatable = 0x800000;

// The Transform's world placement in the layout avatar memory keeps: w is 0 for the translation
// and 1 for the scale. A Transform at (1, 2, 3) with unit scale gives t (1, 2, 3, 0) and s (1, 1,
// 1, 1). TransformChanged and ApplyRootMotion write the same layout field by field, so a change
// here has to be made there too.
xform TransformX(const Transform& t)
{
    xform x;
    const Vector3f p = t.GetPosition();
    const Quaternionf q = t.GetRotation();
    const Vector3f s = t.GetLossyScale();
    x.t = float4(p.x, p.y, p.z, 0);
    x.q = float4(q.x, q.y, q.z, q.w);
    x.s = float4(s.x, s.y, s.z, 1);
    return x;
}

// Normalises on the way out, so Transforms and message receivers get a unit rotation whatever
// length the stored one has. The avatar memory itself is not changed.
Quaternionf NormalizedRotation(const AvatarMemory* memory)
{
    if (!memory)
        return Quaternionf::identity();
    const float4 q = QuatNormalize(memory->m_AvatarX.q);
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Accepts null like NormalizedRotation, so callers can pass m_MainSet.avatarMemory unchecked; the
// result is then the world origin.
Vector3f Translation(const AvatarMemory* memory)
{
    return memory ? Vector3f(memory->m_AvatarX.t.x, memory->m_AvatarX.t.y, memory->m_AvatarX.t.z) : Vector3f::zero;
}

bool IsAnimatorClip(AnimationClip& clip) { return clip.IsAnimatorMotion(); }
} // namespace

// Both handles are built around this Animator but stay unattached until Rebuild puts them among
// the dependents of the avatar and the controller. ReleaseRuntimeData detaches them again.
Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_AvatarHandle(this), m_ControllerHandle(this)
{
}

Animator::~Animator()
{
    // The manager and the renderers hold plain pointers to this object, so both links are cut
    // before the data goes. Otherwise a later update or visibility event would reach a destroyed
    // Animator.
    RemoveFromManager();
    RemoveCullingRendererEvents();
    // Deactivation normally released the main set; whatever is left goes with the component.
    ReleaseRuntimeData();
}

template <typename TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    // A pass that only remaps object references needs just the two pointers above. The fields
    // below hold no references, so they are compiled out of that pass.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        // The flags are kept as 0 or 1 in members that are not declared bool here, so the type
        // name "bool" is given explicitly for the serialized layout.
        transfer.TransferWithTypeString(m_ApplyRootMotion, "m_ApplyRootMotion", "bool", kMetaFlagNotAnimatable);
        transfer.TransferWithTypeString(m_AnimatePhysics, "m_AnimatePhysics", "bool", kMetaFlagNotAnimatable);
        transfer.TransferWithTypeString(m_HasTransformHierarchy, "m_HasTransformHierarchy", "bool", kMetaFlagNotAnimatable);
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::Reset()
{
    // The defaults for a new component: it animates whether seen or not, moves itself by root
    // motion, and binds through real Transforms instead of the avatar's skeleton.
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = 1;
    m_AnimatePhysics = 0;
    m_HasTransformHierarchy = 1;
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded values may name another avatar or controller, so the data is made anew first. On an
    // inactive object Rebuild returns at once and whatever was there stays.
    Rebuild();
    InitializeCulling();
    // Brings the manager's list in line with the loaded state. An Animator belongs there only when
    // it is both added and has a controller reference, so losing either one takes it out, and one
    // already listed is not added twice.
    if (IsAddedToManager() && HasControllerReference() && !IsInManagerList())
        AddToManager();
    else if (IsInManagerList() && (!IsAddedToManager() || !HasControllerReference()))
        RemoveFromManager();
}

void Animator::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // Frees the data while the object is inactive. Rebuild refuses inactive objects, so nothing
    // makes it again until the GameObject is active.
    ReleaseRuntimeData();
    RemoveCullingRendererEvents();
}

void Animator::AddToManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
    // The records are shaped by the controller they were bound against and cannot be used with
    // another. Nothing is rebuilt here: the next IsReady finds the set empty and does it.
    ReleaseRuntimeData();
    RemoveFromManager();
    if (IsAddedToManager())
        AddToManager();
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    ReleaseRuntimeData();
}

void Animator::SetCullingMode(int mode)
{
    // Culling is set up again at once, because changing to or from kCullBasedOnRenderers decides
    // whether renderer callbacks are needed at all.
    m_CullingMode = mode;
    InitializeCulling();
}

// ---- Runtime data ----------------------------------------------------------------------------

bool Animator::IsHuman() const
{
    // Only an avatar's own constant can be human; the default one never is.
    return m_MainSet.avatarConstant && !m_MainSet.ownsAvatarConstant && m_MainSet.avatarConstant->IsHuman();
}

// Also false while nothing is built or the default avatar plays. StateMachineStep then computes no
// root motion and EvaluationStep3 no longer leaves out the Animator's own Transform.
bool Animator::HasRootMotionBone() const
{
    return m_MainSet.avatarConstant && !m_MainSet.ownsAvatarConstant && m_MainSet.avatarConstant->HasRootMotionBone();
}

Transform* Animator::GetAvatarRoot()
{
    // Serves as the fallback in every case below, so the result is null only when there is no
    // GameObject or it has no Transform.
    Transform* own = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    // With an avatar skeleton, the Transform under the Animator's that holds most of its nodes.
    const Avatar* avatar = m_Avatar.Resolve();
    const AvatarConstant* constant = avatar ? avatar->GetAvatarConstant() : nullptr;
    const Skeleton* skeleton = constant ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (!own || !skeleton)
        return own;
    Transform* found = FindAvatarRoot(*skeleton, constant->m_SkeletonNameIDArray.Get(), constant->m_SkeletonNameIDCount, *own, m_HasTransformHierarchy != 0);
    return found ? found : own;
}

// Builds on demand, so a release anywhere is repaired at the next call. An Animator that cannot be
// built, for example with no controller or an inactive GameObject, answers false and tries again
// at each call.
bool Animator::IsReady()
{
    if (!m_MainSet.avatarMemory || !m_MainSet.controllerMemory)
        Rebuild();
    return m_MainSet.avatarMemory && m_MainSet.controllerMemory;
}

// Needs only the avatar half, so it also works with no controller set. In that case the result may
// be the default constant, which the set owns and frees; a caller must not keep the pointer past a
// release.
const AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_MainSet.avatarMemory)
        Rebuild();
    return m_MainSet.avatarConstant;
}

void Animator::Rebuild()
{
    // An inactive object keeps whatever data it has, since this returns before the release below.
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    ReleaseRuntimeData();
    // Without an avatar (or with one whose constant was refused) the default avatar plays.
    const AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = m_Avatar.Resolve())
    {
        // Attached before the constant is read, and even when the avatar has no constant, so the
        // Animator is already a dependent if the avatar changes later.
        m_AvatarHandle.Attach(avatar->GetDependents());
        avatarConstant = avatar->GetAvatarConstant();
    }
    InitializeAvatar(avatarConstant, m_Allocator, m_MainSet);
    // No controller is a normal end: the avatar half stays usable through GetAvatarConstant, while
    // IsReady keeps answering false.
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    if (!controller)
        return;
    m_ControllerHandle.Attach(controller->GetDependents());
    const ControllerConstant* constant = controller->GetControllerConstant();
    if (AnimationSetBindings* bindings = controller->GetAnimationSetBindings())
        if (InitializeController(constant, *bindings, m_Allocator, m_MainSet))
        {
            // The list is kept from the moment of binding because event records refer to clips by
            // index into it. Reading the controller's current list later could match an index to
            // another clip.
            m_BoundClips = controller->GetAnimationClips();
            // Caches one flag for each clip, plus one for the whole list, so a frame with no
            // events at all is dismissed by a single test in FireAnimationEvents.
            m_BoundClipHasEvents.assign(m_BoundClips.size(), false);
            m_BoundClipsHaveEvents = false;
            // The inner assignment runs first and its value is then or-ed into the total: with
            // clips that have no, yes and no events, the flags are false, true, false and the
            // total is true. A clip that does not resolve keeps false.
            for (size_t i = 0; i < m_BoundClips.size(); ++i)
                if (AnimationClip* clip = m_BoundClips[i].Resolve())
                    m_BoundClipsHaveEvents |= m_BoundClipHasEvents[i] = clip->HasEvents();
        }
}

// Makes the avatar half of a set whole, or leaves the set empty. It serves both the main set and
// the sampling set, and the allocator passed must be the one later used to free the set.
void Animator::InitializeAvatar(const AvatarConstant* constant, memory::Allocator& allocator, DataSet& set)
{
    if (!constant)
    {
        // The default constant is allocated for this set alone, so the ownership flag makes
        // FreeSet destroy it. A constant taken from an Avatar belongs to that asset and is never
        // freed here.
        constant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
        set.ownsAvatarConstant = constant != nullptr;
    }
    set.avatarConstant = constant;
    // Zero means the avatar memory is made of separate records from the allocator.
    // CompactAvatarMemory turns it into a byte size once the memory is one block.
    set.avatarMemorySize = 0;
    if (!constant)
        return;
    set.avatarMemory = CreateAvatarMemory(allocator);
    set.avatarInput = CreateAvatarInput(allocator);
    set.avatarWorkspace = CreateAvatarWorkspace(*constant, allocator);
    set.avatarOutput = CreateAvatarOutput(*constant, m_HasTransformHierarchy != 0, allocator);
    // Uses the avatar resolved from m_Avatar and not the constant passed in, so callers pass the
    // constant of that same avatar, or null.
    Transform* root = GetAvatarRoot();
    if (root)
        set.transformBindings = m_HasTransformHierarchy ? AnimatorGenericBindings::CreateTransformBindings(*root, *constant, allocator)
                                                        : AnimatorGenericBindings::CreateTransformBindingsOptimized(*root, *constant, allocator);
    // The main set starts from where the Animator's Transform stands, also while the sampling
    // set fills.
    Transform* own = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if (m_MainSet.avatarMemory && own)
        m_MainSet.avatarMemory->m_AvatarX = TransformX(*own);
    // Missing Transform bindings count as a failure only when there was a root to bind to. After a
    // failure avatarMemory is null, and that is what callers test.
    if (!set.avatarMemory || !set.avatarInput || !set.avatarWorkspace || !set.avatarOutput || (root && !set.transformBindings))
        FreeSet(set, allocator);
}

// Adds the controller half to a set whose avatar half exists. It returns true only when every
// record was made; the records keep pointers into the constant and bindings, which therefore have
// to outlive the set.
bool Animator::InitializeController(const ControllerConstant* constant, const AnimationSetBindings& bindings, memory::Allocator& allocator,
                                    DataSet& set)
{
    Transform* root = GetAvatarRoot();
    // Leaves before the set is touched, so an avatar half that was there is still whole.
    if (!constant || !root || !set.avatarMemory || !bindings.animationSet)
        return false;
    set.controllerConstant = constant;
    const AnimationSet& animationSet = *bindings.animationSet;
    // The optimised form (an avatar skeleton without Transforms) binds through the avatar.
    set.genericBindings = m_HasTransformHierarchy
                              ? AnimatorGenericBindings::CreateGenericBindings(bindings, *root, *set.avatarConstant, *constant, allocator)
                              : AnimatorGenericBindings::CreateGenericBindingsOptimized(bindings, *root, *set.avatarConstant, *constant, allocator);
    // The value layout comes out of the bindings just made, so without them none of the memories
    // below can be sized, and the whole block is skipped.
    bool ok = set.genericBindings != nullptr;
    const ValueArrayConstant* layout = ok ? set.genericBindings->controllerBindings->m_DynamicValuesConstant : nullptr;
    if (ok)
    {
        set.controllerMemory = CreateControllerMemory(*constant, *set.avatarConstant, animationSet, *layout, allocator);
        // Hung under the avatar memory as well, so that copying the avatar memory for a recording
        // or a compact block takes the controller's state along.
        set.avatarMemory->m_ControllerMemory = set.controllerMemory;
        set.animationSetMemory = CreateAnimationSetMemory(animationSet, set.genericBindings->constantsMatch, allocator);
        set.avatarWorkspace->m_ControllerWorkspace = CreateControllerWorkspace(*constant, *set.avatarConstant, animationSet, *layout, allocator);
        set.avatarOutput->m_DynamicValuesOutput = CreateValueArray(*layout, allocator);
        // A controller with no layers has no goto slots, and the check below does not take the
        // null array for a failed allocation.
        if (constant->m_LayerCount)
        {
            set.avatarInput->m_GotoStateInfos = allocator.ConstructArray<GotoStateInfo>(constant->m_LayerCount);
            // The count follows the pointer: if the array could not be made it is 0, so nothing
            // can loop over a null array.
            set.avatarInput->m_GotoStateInfoCount = set.avatarInput->m_GotoStateInfos ? constant->m_LayerCount : 0;
        }
        ok = set.controllerMemory && set.animationSetMemory && set.avatarWorkspace->m_ControllerWorkspace && set.avatarOutput->m_DynamicValuesOutput &&
             (constant->m_LayerCount == 0 || set.avatarInput->m_GotoStateInfos);
    }
    if (!ok)
    {
        // The controller half is made whole or not at all.
        FreeSet(set, allocator);
        InitializeAvatar(set.avatarConstant && !set.ownsAvatarConstant ? set.avatarConstant : nullptr, allocator, set);
        return false;
    }
    // Runs only once everything exists, as it writes into the controller memory.
    InitBlendTreeNodeDurations(*constant, animationSet, *set.controllerMemory);
    return true;
}

// Takes a set apart from the leaves inward: whatever is reached through another record goes before
// that record. The allocator must be the one the set was made from.
void Animator::FreeSet(DataSet& set, memory::Allocator& allocator)
{
    DestroyAnimationSetMemory(set.animationSetMemory, allocator);
    DestroyControllerMemory(set.controllerMemory, allocator);
    // Bindings are cleared and Transform callbacks unregistered before their records are
    // destroyed; after that the pointers needed to undo them would be gone.
    if (set.genericBindings)
        AnimatorGenericBindings::ClearBindings(*set.genericBindings);
    AnimatorGenericBindings::DestroyGenericBindings(set.genericBindings, allocator);
    if (set.transformBindings)
        AnimatorGenericBindings::UnregisterTransformCallbacks(*set.transformBindings);
    AnimatorGenericBindings::DestroyTransformBindings(set.transformBindings, allocator);
    // The controller workspace is reachable only through the avatar workspace, so it has to go
    // first.
    if (set.avatarWorkspace)
        DestroyControllerWorkspace(set.avatarWorkspace->m_ControllerWorkspace, allocator);
    DestroyAvatarOutput(set.avatarOutput, allocator);
    DestroyAvatarInput(set.avatarInput, allocator);
    // A nonzero size marks a block from m_MemoryBlockAllocator, whatever allocator was passed in.
    // Mixing the two would hand memory to an allocator that never gave it out.
    if (set.avatarMemorySize != 0)
        m_MemoryBlockAllocator.Deallocate(set.avatarMemory); // compacted
    else
        FreeRecord(set.avatarMemory, allocator);
    DestroyAvatarWorkspace(set.avatarWorkspace, allocator);
    // Last, since the records above were made for this constant. The const_cast is sound because a
    // constant with this flag was created by InitializeAvatar for the set.
    if (set.ownsAvatarConstant)
        DestroyAvatarConstant(const_cast<AvatarConstant*>(set.avatarConstant), allocator);
    // Clears every pointer and the size, so freeing the same set a second time works on an empty
    // one.
    set = DataSet();
}

void Animator::ReleaseRuntimeData()
{
    // Listeners on the Animator (skinned meshes that took its bones) learn the data is gone.
    InvokeEvent(kAnimatorClearEvent);
    // Freed record by record before the allocator is reset, because FreeSet still reads the
    // records to find the callbacks and bindings it must undo.
    FreeSet(m_MainSet, m_Allocator);
    m_Allocator.Reset();
    m_BoundClips.clear();
    m_BoundClipHasEvents.clear();
    m_BoundClipsHaveEvents = false;
    // Detached only after the data is gone. The Animator is no dependent of its assets again until
    // the next Rebuild.
    m_ControllerHandle.Detach();
    m_AvatarHandle.Detach();
    ClearSamplingSet();
}

// Unlike FreeSet it destroys no single record: resetting the allocator drops them all at once.
// Only what reaches outside that memory, the Transform callbacks and the bindings, has to be
// undone first. Anything Sample keeps must therefore come from m_SamplingAllocator.
void Animator::ClearSamplingSet()
{
    if (m_SamplingSet.transformBindings)
        AnimatorGenericBindings::UnregisterTransformCallbacks(*m_SamplingSet.transformBindings);
    if (m_SamplingSet.genericBindings)
        AnimatorGenericBindings::ClearBindings(*m_SamplingSet.genericBindings);
    m_SamplingSet = DataSet();
    m_SamplingAllocator.Reset();
}

// Keeps m_AvatarX where the Transform stands when something else moves it, so the next root motion
// step starts from there. Only the parts named in the flags are read. Without both memories it
// does nothing, since InitializeAvatar takes the placement when the data is made.
void Animator::TransformChanged(int flags)
{
    AvatarMemory* memory = m_MainSet.avatarMemory;
    Transform* t = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if (!memory || !m_MainSet.controllerMemory || !t)
        return;
    if (flags & Transform::kPositionChanged)
    {
        const Vector3f p = t->GetPosition();
        memory->m_AvatarX.t = float4(p.x, p.y, p.z, 0);
    }
    if (flags & Transform::kRotationChanged)
    {
        const Quaternionf q = t->GetRotation();
        memory->m_AvatarX.q = float4(q.x, q.y, q.z, q.w);
    }
    // Scale matters to the motion: StateMachineStep multiplies each step's move by it.
    if (flags & Transform::kScaleChanged)
    {
        const Vector3f s = t->GetLossyScale();
        memory->m_AvatarX.s = float4(s.x, s.y, s.z, 1);
    }
}

// ---- Culling ---------------------------------------------------------------------------------

void Animator::InitializeCulling()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    // Old registrations go first, so running this again, as when a renderer is added, does not
    // register the same renderer twice.
    RemoveCullingRendererEvents();
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    if (Transform* t = go->QueryTransform())
        CollectCullingRenderers(*t);
    // With no renderer there is nobody to send a visible event, so the state is settled here. When
    // renderers were found, m_Visible keeps its value until one of them reports.
    if (m_CullingRenderers.empty())
        m_Visible = false;
}

// Walks the whole hierarchy below the Transform, parents before children, and takes at most one
// renderer from each GameObject.
void Animator::CollectCullingRenderers(Transform& transform)
{
    if (Quarn::GameObject* go = transform.GetGameObjectPtr())
        if (auto* renderer = static_cast<Renderer*>(go->FindComponentDerived(Renderer::kClassID)))
        {
            // The renderer now holds this pointer as user data. Each entry in the list stands for
            // one registration, which RemoveCullingRendererEvents must undo before the Animator
            // dies.
            renderer->AddEvent(&RendererEventCallback, this);
            m_CullingRenderers.push_back(renderer);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildPtr(i))
            CollectCullingRenderers(*child);
}

void Animator::RemoveCullingRenderer(Renderer* renderer)
{
    // Removes in constant time by moving the last entry into the gap, so the list has no stable
    // order. The event is not unregistered, because the caller is the renderer's own destruction
    // notice.
    auto it = std::find(m_CullingRenderers.begin(), m_CullingRenderers.end(), renderer);
    if (it == m_CullingRenderers.end())
        return;
    *it = m_CullingRenderers.back();
    m_CullingRenderers.pop_back();
}

void Animator::RemoveCullingRendererEvents()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&RendererEventCallback, this);
    m_CullingRenderers.clear();
}

bool Animator::AnyRendererVisible() const
{
    for (const Renderer* renderer : m_CullingRenderers)
        if (renderer->IsVisible())
            return true;
    return false;
}

void Animator::RendererEventCallback(void* userData, Object* sender, int eventType)
{
    // Registered only by CollectCullingRenderers, so the user data is an Animator and the sender
    // is a Renderer; both casts rely on that.
    auto* animator = static_cast<Animator*>(userData);
    switch (eventType)
    {
    case kBecameVisibleEvent:
        animator->SetVisible(true);
        break;
    case kBecameInvisibleEvent:
        // One renderer going out of view does not hide the Animator: with three renderers and one
        // leaving, the others are asked and it stays visible if either still is.
        animator->SetVisible(animator->AnyRendererVisible());
        break;
    case kWillDestroyEvent:
        // Taken off the list before visibility is worked out, so the dying renderer is neither
        // asked nor counted.
        animator->RemoveCullingRenderer(static_cast<Renderer*>(sender));
        animator->SetVisible(animator->AnyRendererVisible());
        break;
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    // Only the change from hidden to visible goes further, so a second renderer coming into view
    // triggers no second update.
    const bool was = m_Visible;
    m_Visible = visible;
    if (!visible || was || !IsPlayModeActive())
        return;
    // Coming into view: brought up to date before it is drawn.
    const TimeManager* time = GetPlayerLoopContext().time;
    const float deltaTime = time ? time->GetFrameClock().m_DeltaTime : 0.0f;
    AnimatorManager* manager = GetAnimatorManager();
    // IsReady stands last because it may rebuild, and the line after this one relies on the memory
    // it guarantees. A paused frame with a delta of 0 has nothing to catch up on.
    if (deltaTime == 0.0f || !manager || !IsInManagerList() || !IsReady())
        return;
    AvatarMemory& memory = *m_MainSet.avatarMemory;
    // The old value is read before the flag is forced to true, since UpdateAnimators is handed
    // what it was before. Swapping these lines would always pass true.
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    // The pose from before the Animator was hidden is out of date. EvaluationStep3 sets this
    // again, and until then WriteBackOnMainThread does not use it for the root.
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    manager->UpdateAnimators(&self, 1, deltaTime, firstEval, true);
}

// ---- Passes ----------------------------------------------------------------------------------

void Animator::PrepareStateMachineStep(float deltaTime)
{
    // Recording at negative speed means moving back through the frames. With the recorder at 2.0,
    // a delta of 0.5 and speed -1, the seek goes to 1.5; if the frame found lies at 1.25, the step
    // then simulates 0.25.
    const bool rewinding = m_RecorderMode == kRecorderRecord && m_Speed < 0.0f;
    if (rewinding)
        SetPlaybackTime(m_Recorder.GetCurrentTime() + deltaTime * m_Speed);
    else if (m_MainSet.avatarInput)
        m_MainSet.avatarInput->m_DeltaTime = deltaTime * m_Speed;
    // Playing back (or rewinding) simulates only what the seek left to go.
    if ((m_RecorderMode == kRecorderPlayback || rewinding) && m_MainSet.avatarInput)
    {
        // The input is tested again because a failed seek releases the data. Clearing the
        // remainder makes it count once: a further step without a new seek simulates no time.
        m_MainSet.avatarInput->m_DeltaTime = m_PendingPlaybackDelta;
        m_PendingPlaybackDelta = 0.0f;
    }
}

void Animator::StateMachineStep()
{
    // Cleared before any early return, so a step that computes no motion reports none and not that
    // of the step before.
    m_DeltaPosition = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity();
    const DataSet& set = m_MainSet;
    if (!set.avatarInput || !set.avatarMemory || !set.avatarWorkspace || !set.avatarOutput || !set.genericBindings || !set.animationSetMemory)
        return;
    // State machines go first, as the layers are evaluated from the state they leave in the memory
    // and the workspace.
    EvaluateStateMachines(*set.avatarInput, *set.avatarMemory, *set.avatarWorkspace, set.controllerConstant);
    EvaluateControllerLayers(*set.genericBindings->controllerBindings, *set.avatarInput, *set.avatarOutput, *set.avatarMemory, *set.avatarWorkspace,
                             *set.animationSetMemory);
    // Root motion: the frame's move in world space, then the avatar placed by it.
    const bool human = IsHuman();
    MotionOutput* motion = set.avatarOutput->m_MotionOutput;
    if ((!human && !HasRootMotionBone()) || !motion)
        return;
    AvatarMemory& memory = *set.avatarMemory;
    // The clip's move is in the avatar's own space and unscaled. A move of 0.5 on an avatar scaled
    // by 2 becomes 1.0; a human scale of 0.9 then makes it 0.9.
    float4 move = motion->m_DX.t * memory.m_AvatarX.s;
    if (human)
    {
        const float scale = set.avatarConstant->m_Human->m_Scale;
        motion->m_TargetX.t = motion->m_TargetX.t * scale;
        move = move * scale;
    }
    const float4 q = QuatNormalize(memory.m_AvatarX.q);
    // Turned by the rotation the avatar had at the start of the step; the avatar is placed only
    // after both deltas are stored.
    const float4 world = QuatMulVec(q, move);
    m_DeltaPosition = Vector3f(world.x, world.y, world.z);
    const float4 turn = QuatNormalize(motion->m_DX.q);
    m_DeltaRotation = Quaternionf(turn.x, turn.y, turn.z, turn.w);
    // The namespace is spelled out because the member of the same name would be found first.
    kinesto::ApplyRootMotion(*set.avatarConstant, *set.avatarOutput, memory);
}

// Sends the events the clips passed in this step. True tells the caller that a handler may have
// run and that its own pointers need checking again.
bool Animator::FireAnimationEvents()
{
    AvatarWorkspace* workspace = m_MainSet.avatarWorkspace;
    if (!m_FireEvents || !m_BoundClipsHaveEvents || !workspace || !workspace->m_ControllerWorkspace)
        return false;
    bool fired = false;
    // The clip list the records' clip indices were bound against.
    const AnimationClipList& clips = m_BoundClips;
    // Read while the object surely exists. After a handler the lookup goes by this number, so a
    // destroyed Animator is detected before any of its members are touched.
    const int self = GetInstanceID();
    for (uint32_t i = 0; i < workspace->m_ControllerWorkspace->m_ClipEventCount; ++i)
    {
        // Copied by value, so the record does not depend on workspace memory that a handler may
        // release.
        const ClipEventRecord record = workspace->m_ControllerWorkspace->m_ClipEvents[i];
        // A clip whose events change tells its users, who bind again: the flags stay true.
        if (record.m_ClipIndex < 0 || size_t(record.m_ClipIndex) >= clips.size() || !m_BoundClipHasEvents[size_t(record.m_ClipIndex)])
            continue;
        AnimationClip* clip = clips[size_t(record.m_ClipIndex)].Resolve();
        if (!clip || !clip->HasEvents())
            continue;
        // Backward play swaps the two ends: a clip going from 0.75 back to 0.5 is asked for events
        // from 0.5 to 0.75.
        if (record.m_Reverse)
            ::FireAnimationEvents(*clip, record.m_Time, record.m_PreviousTime, *this);
        else
            ::FireAnimationEvents(*clip, record.m_PreviousTime, record.m_Time, *this);
        fired = true;
        // A handler may have deactivated or destroyed the Animator: its records are gone.
        if (LookupInstanceID(self) != this || m_MainSet.avatarWorkspace != workspace)
            return true;
    }
    return fired;
}

// A script that handles the move message replaces the built-in motion completely, whatever the
// m_ApplyRootMotion flag says. The result is true when message receivers may have run.
bool Animator::ApplyRootMotion()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    Transform* t = go ? go->QueryTransform() : nullptr;
    if (!t)
        return false;
    // Played back: the Transform is where the recorded state puts it.
    if (m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f))
    {
        // The Transform is set from the restored memory and no message goes out, so the scripts
        // and physics components that take motion do not act on a replayed step.
        t->SetPositionAndRotation(Translation(m_MainSet.avatarMemory), NormalizedRotation(m_MainSet.avatarMemory));
        return false;
    }
    const int self = GetInstanceID();
    bool sent = false;
    // A handler decides for itself where the Transform goes, and the read-back below accepts that.
    if (go->WillHandleMessage(kAnimatorMove))
    {
        MessageData data;
        go->SendMessageAny(kAnimatorMove, data);
        sent = true;
    }
    else if (m_ApplyRootMotion)
        sent = ApplyBuiltinRootMotion(*go, *t);
    // The next step starts from where the Transform really is.
    if ((sent && LookupInstanceID(self) != this) || !m_MainSet.avatarMemory)
        return sent;
    // With neither a handler nor the flag, the Transform has not moved, so this puts the avatar
    // back and drops the step's motion. Without it the avatar would drift away from its Transform.
    Vector3f position;
    Quaternionf rotation;
    t->GetPositionAndRotation(position, rotation);
    m_MainSet.avatarMemory->m_AvatarX.t = float4(position.x, position.y, position.z, 0);
    m_MainSet.avatarMemory->m_AvatarX.q = float4(rotation.x, rotation.y, rotation.z, rotation.w);
    return sent;
}

// Lets a caller without the GameObject at hand, such as a script handling the move message, ask
// for the built-in motion.
bool Animator::ApplyBuiltinRootMotion()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    Transform* t = go ? go->QueryTransform() : nullptr;
    return t && ApplyBuiltinRootMotion(*go, *t);
}

// Returns whether a receiver was there, even if it declined the motion, because its code has run
// all the same.
bool Animator::ApplyBuiltinRootMotion(Quarn::GameObject& go, Transform& t)
{
    // The physics components take the motion when there is one; else the Transform moves.
    const bool receiver = go.WillHandleMessage(kAnimatorMoveBuiltin);
    // After true the Transform must not be touched: either a receiver took the motion or the
    // Animator no longer exists.
    if (receiver && SendBuiltinRootMotion(go))
        return true;
    // Declined or without receiver, the position comes from the avatar memory, which
    // StateMachineStep has already moved; adding m_DeltaPosition here would count the step twice.
    const Vector3f position = Translation(m_MainSet.avatarMemory);
    const Quaternionf rotation = NormalizedRotation(m_MainSet.avatarMemory);
    // A Transform already there is left alone: no change notices run through its hierarchy for
    // a step that moved nothing.
    Vector3f currentPosition;
    Quaternionf currentRotation;
    t.GetPositionAndRotation(currentPosition, currentRotation);
    if (position == currentPosition && rotation == currentRotation)
        return receiver;
    t.SetPositionAndRotation(position, rotation);
    return receiver;
}

// "OnAnimatorMoveBuiltin" with the step's record; true when a receiver took the motion or the
// Animator is gone.
bool Animator::SendBuiltinRootMotion(Quarn::GameObject& go)
{
    // Lives on the stack and travels as a plain address, so a receiver may fill it in during the
    // message but must not keep the pointer.
    RootMotionRecord record;
    record.deltaPosition = m_DeltaPosition;
    record.rotation = NormalizedRotation(m_MainSet.avatarMemory);
    // Without a motion output (no humanoid, no root motion bone) there is no gravity weight.
    const MotionOutput* motion = m_MainSet.avatarOutput ? m_MainSet.avatarOutput->m_MotionOutput : nullptr;
    record.gravityWeight = motion ? motion->m_GravityWeight : 0.0f;
    // Must start as false: it is the receiver's only way to say that it took the motion.
    record.handled = false;
    MessageData data(kMessageValueAnimatorMove, reinterpret_cast<uintptr_t>(&record));
    const int self = GetInstanceID();
    go.SendMessageAny(kAnimatorMoveBuiltin, data);
    return record.handled || LookupInstanceID(self) != this;
}

// Asks for one evaluation, since EvaluationStep3 clears the flag when it runs.
void Animator::MarkForEvaluation()
{
    if (m_MainSet.avatarWorkspace && m_MainSet.avatarWorkspace->m_ControllerWorkspace)
        m_MainSet.avatarWorkspace->m_ControllerWorkspace->m_Evaluate = true;
}

void Animator::EvaluationStep1()
{
    // Only a humanoid has a human pose to evaluate. For other avatars the values from the layers
    // go straight to EvaluationStep3.
    const DataSet& set = m_MainSet;
    if (IsHuman() && set.avatarOutput && set.avatarMemory && set.avatarWorkspace)
        EvaluateHumanPose(*set.avatarConstant, *set.avatarOutput, *set.avatarMemory, *set.avatarWorkspace, set.controllerConstant);
}

void Animator::EvaluationStep2()
{
    const DataSet& set = m_MainSet;
    ControllerWorkspace* workspace = set.avatarWorkspace ? set.avatarWorkspace->m_ControllerWorkspace : nullptr;
    if (!workspace || !workspace->m_IKPass || !set.avatarOutput || !set.avatarMemory)
        return;
    // IK changes the human pose, so the skeleton pose has to be worked out again from it.
    EvaluateIKPass(*set.avatarConstant, *set.avatarOutput, *set.avatarMemory, *set.avatarWorkspace, set.controllerConstant != nullptr);
    EvaluateSkeletonPose(*set.avatarConstant, *set.avatarOutput, *set.avatarMemory, *set.avatarWorkspace);
}

void Animator::EvaluationStep3()
{
    const DataSet& set = m_MainSet;
    ControllerWorkspace* workspace = set.avatarWorkspace ? set.avatarWorkspace->m_ControllerWorkspace : nullptr;
    if (!workspace || !workspace->m_Evaluate)
        return;
    // Cleared before the remaining checks, so a request is used up even when there is nothing to
    // write.
    workspace->m_Evaluate = false;
    if (!set.avatarOutput || !set.avatarOutput->m_DynamicValuesOutput || !set.genericBindings)
        return;
    const bool human = IsHuman();
    const bool hasRoot = human || HasRootMotionBone();
    const ValueArray& values = *set.avatarOutput->m_DynamicValuesOutput;
    SkeletonPose* pose = set.avatarOutput->m_SkeletonPoseOutput;
    if (m_HasTransformHierarchy)
    {
        // The human skeleton is written first and the clip's generic values second, so a Transform
        // bound by both ends with the generic value.
        if (human && set.transformBindings && pose)
            AnimatorGenericBindings::SetSkeletonPoseTransforms(*set.transformBindings, *pose);
        // A humanoid or root-motion character leaves its own Transform to the root motion.
        const Transform* own = hasRoot && GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
        AnimatorGenericBindings::SetValueArrayTransforms(*set.genericBindings, values, own);
        return;
    }
    const AvatarConstant& avatar = *set.avatarConstant;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* reference = avatar.m_AvatarSkeletonPose.Get();
    // Without Transforms the pose is the only output, so each of these is needed. Missing ones
    // leave the ready flag as it was.
    if (!skeleton || skeleton->m_Count == 0 || !pose || !reference || !set.avatarMemory)
        return;
    const ControllerBindings& bindings = *set.genericBindings->controllerBindings;
    // A map is used only if it covers the whole skeleton: for 60 nodes, one with 59 entries is
    // replaced by null, as indexing it by node would run past its end. The next call treats
    // m_SkeletonTQSMap alike.
    const int32_t* reverse = human && avatar.m_HumanSkeletonReverseIndexCount >= skeleton->m_Count ? avatar.m_HumanSkeletonReverseIndexArray.Get() : nullptr;
    SkeletonPoseFromValues(*skeleton, *reference, values, bindings.m_SkeletonNodeCount >= skeleton->m_Count ? bindings.m_SkeletonTQSMap : nullptr, *pose,
                           reverse, hasRoot ? 1 : 0);
    // Node 0 gets the avatar's world placement before the global pass, so the nodes below are
    // computed from where the avatar stands.
    if (!human)
        pose->m_X[0] = set.avatarMemory->m_AvatarX;
    SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
    // Set last, when the pose is complete; WriteBackOnMainThread places the root from it only
    // after this.
    set.avatarMemory->m_SkeletonPoseOutputReady = true;
}

uint32_t Animator::GetLayerCount() const { return m_MainSet.controllerConstant ? m_MainSet.controllerConstant->m_LayerCount : 0; }

// The bound is tested before the array is read, so an index past the last layer, or no controller
// at all, is simply false.
bool Animator::LayerHasIKPass(uint32_t layer) const
{
    const ControllerConstant* constant = m_MainSet.controllerConstant;
    return constant && layer < constant->m_LayerCount && constant->m_LayerArray[layer]->m_IKPass;
}

// Chooses what the next steps do: EvaluationStep2 runs only with ikPass and EvaluationStep3 only
// with evaluate. Both flags are overwritten, so an earlier MarkForEvaluation does not survive a
// call with false.
void Animator::SetPassFlags(bool ikPass, bool evaluate)
{
    if (ControllerWorkspace* workspace = m_MainSet.avatarWorkspace ? m_MainSet.avatarWorkspace->m_ControllerWorkspace : nullptr)
    {
        workspace->m_IKPass = ikPass;
        workspace->m_Evaluate = evaluate;
    }
}

void Animator::SendOnAnimatorIK(int layer)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    // Asking first avoids building and sending a message nobody handles.
    if (!go || !go->WillHandleMessage(kAnimatorIK))
        return;
    MessageData data(kMessageValueInt, uintptr_t(layer));
    go->SendMessageAny(kAnimatorIK, data);
}

// Sends the change notices and writes the bound fields, both of which can reach other components.
// True means field writers were bound, so the caller must check that the Animator still exists.
bool Animator::WriteBackOnMainThread(float deltaTime)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    Transform* t = go ? go->QueryTransform() : nullptr;
    const DataSet& set = m_MainSet;
    if (!go || !go->IsActive() || !t || !set.genericBindings || !set.avatarOutput || !set.avatarOutput->m_DynamicValuesOutput)
        return false;
    // The Transforms were already written in EvaluationStep3; only the notices are left. In the
    // other form the pose exists only in memory, and just the root Transform is placed from it.
    if (m_HasTransformHierarchy)
        AnimatorGenericBindings::SendTransformChanged(*t, set.genericBindings, set.transformBindings, IsHuman() || HasRootMotionBone());
    else if (set.avatarMemory && set.avatarMemory->m_SkeletonPoseOutputReady && set.avatarOutput->m_SkeletonPoseOutput && set.transformBindings)
        AnimatorGenericBindings::SetRootTransform(*set.transformBindings, *set.avatarOutput->m_SkeletonPoseOutput);
    const int self = GetInstanceID();
    // Worked out beforehand, because after the float writers the bindings that hold the counts may
    // be gone.
    const bool writers = set.genericBindings->floatCount != 0 || set.genericBindings->intCount != 0;
    if (writers)
    {
        AnimatorGenericBindings::SetFloatValues(*set.genericBindings, *set.avatarOutput->m_DynamicValuesOutput);
        // Field writers may wake scripts: check the records are still there.
        if (LookupInstanceID(self) != this || !m_MainSet.genericBindings)
            return true;
    }
    AnimatorGenericBindings::SetIntValues(*m_MainSet.genericBindings, *m_MainSet.avatarOutput->m_DynamicValuesOutput);
    // Comes after the step's results are out, so the recorded memory is that of a finished frame.
    RecordFrameIfRecording(deltaTime);
    // The flag survives only steps without time: a first evaluation with delta 0 leaves it true,
    // and the first one with a positive delta clears it.
    if (m_MainSet.avatarMemory)
        m_MainSet.avatarMemory->m_FirstEval = m_MainSet.avatarMemory->m_FirstEval && deltaTime == 0.0f;
    return writers;
}

// ---- Recorder --------------------------------------------------------------------------------

void Animator::RecordFrameIfRecording(float deltaTime)
{
    // Negative speed means rewinding, which reads frames and must not add new ones. The time
    // handed over is the Animator's own: 0.5 at speed 2 counts as 1.0.
    if (m_RecorderMode == kRecorderRecord && m_Speed >= 0.0f && m_MainSet.avatarMemory)
        m_Recorder.RecordFrame(deltaTime * m_Speed, *m_MainSet.avatarMemory);
}

void Animator::LogRecorderWarning(const char* message)
{
    if (m_LogWarnings)
        WarningStringInstanceID(message, GetInstanceID());
}

void Animator::CompactAvatarMemory()
{
    // Once: the avatar memory and everything below it become one block of the block allocator,
    // which a recorded frame is then copied over whole. The runtime reads its controller memory
    // through the copy inside the block; the data set's own stays until the set is released.
    DataSet& set = m_MainSet;
    if (set.avatarMemorySize != 0 || !set.avatarMemory)
        return;
    // The block is exactly as large as the copy needs, so its size also tells SetPlaybackTime
    // later whether a frame fits.
    const size_t size = AvatarMemoryBlockSize(*set.avatarMemory);
    void* block = m_MemoryBlockAllocator.Allocate(size, 16);
    if (!block)
        return;
    memory::InPlaceAllocator place(block, size);
    AvatarMemory* compact = CopyAvatarMemory(*set.avatarMemory, place);
    if (!compact)
    {
        // The separate records are still untouched at this point, so a failed copy costs nothing
        // and the Animator carries on with them.
        m_MemoryBlockAllocator.Deallocate(block);
        return;
    }
    // Frees only the top record. The controller memory below it is still held by the set, which
    // destroys it in FreeSet.
    FreeRecord(set.avatarMemory, m_Allocator);
    set.avatarMemory = compact;
    set.avatarMemorySize = uint32_t(size);
}

// Puts back the recorded frame for the given time and leaves the rest of the way in
// m_PendingPlaybackDelta for the next PrepareStateMachineStep. When nothing can be restored, the
// runtime data is released.
void Animator::SetPlaybackTime(float time)
{
    const AnimatorRecorder::Frame* frame = m_Recorder.FindFrame(time);
    if (!frame)
    {
        LogRecorderWarning("Can't playback from recorder, no recorded data found");
        m_PendingPlaybackDelta = m_PlaybackTime = 0.0f;
        return;
    }
    // A time outside the recording only warns; the frame that was found is still restored.
    if (time < frame->time)
        LogRecorderWarning(m_RecorderMode == kRecorderRecord && m_Speed < 0.0f ? "Cannot rewind Animator Recorder anymore. No more recorded data"
                                                                               : "Animator Recorder does not have recorded data at given time");
    else if (time > m_Recorder.GetStopTime())
        LogRecorderWarning("Animator Recorder does not have recorded data at given time, Animator will update based on current AnimatorParameters");
    // Done before the frame is copied, so there is normally one block to write over. If it could
    // not be made, the size stays 0 and the other branch below handles that.
    CompactAvatarMemory();
    m_PlaybackTime = time;
    // A frame recorded before the Animator was bound anew holds records of another shape,
    // whose counts the controller's state machines would read past: it is not restored, as a
    // frame without its block is not.
    const AvatarMemory* snapshot = frame->GetMemory();
    AvatarMemory* restored = nullptr;
    if (m_MainSet.avatarMemory && snapshot && SameAvatarMemoryShape(*snapshot, *m_MainSet.avatarMemory))
    {
        const size_t size = AvatarMemoryBlockSize(*snapshot);
        // A frame that fits is copied over the existing block, which keeps its full size: a frame
        // of 4000 bytes goes into a block of 4096, and a later one of 4096 still fits.
        if (m_MainSet.avatarMemorySize != 0 && size <= m_MainSet.avatarMemorySize)
        {
            memory::InPlaceAllocator place(m_MainSet.avatarMemory, m_MainSet.avatarMemorySize);
            restored = CopyAvatarMemory(*snapshot, place);
        }
        else
        {
            // A block of another size: the old one goes and one of the frame's size takes it.
            if (m_MainSet.avatarMemorySize != 0)
                m_MemoryBlockAllocator.Deallocate(m_MainSet.avatarMemory);
            else
                FreeRecord(m_MainSet.avatarMemory, m_Allocator);
            // Cleared at once, so a failed allocation does not leave the set pointing at freed
            // memory.
            m_MainSet.avatarMemory = nullptr;
            m_MainSet.avatarMemorySize = uint32_t(size);
            if (void* block = m_MemoryBlockAllocator.Allocate(size, 16))
            {
                memory::InPlaceAllocator place(block, size);
                restored = CopyAvatarMemory(*snapshot, place);
                if (!restored)
                    m_MemoryBlockAllocator.Deallocate(block);
            }
            // Without a block the size must be 0 again, or FreeSet would hand a missing block to
            // the block allocator.
            if (!restored)
                m_MainSet.avatarMemorySize = 0;
            m_MainSet.avatarMemory = restored;
        }
    }
    if (!restored)
    {
        // The records are rebuilt at the next update.
        ReleaseRuntimeData();
        LogRecorderWarning("Can't playback from recorder, cannot allocate memory for recorded data.");
        m_PendingPlaybackDelta = m_PlaybackTime = 0.0f;
        return;
    }
    // For a time of 1.5 and a frame at 1.25 the remaining 0.25 is simulated from the restored
    // state.
    m_PendingPlaybackDelta = time - frame->time;
}

// ---- Sampling one clip -----------------------------------------------------------------------

bool Animator::Sample(AnimationClip& clip, float time)
{
    // Clips of the other kind are left to the caller, which learns from false that nothing was
    // sampled.
    if (!IsAnimatorClip(clip))
        return false;
    // Drops the result of the sample before. The new records stay until the next call or
    // ReleaseRuntimeData, so the early returns below need no clean-up of their own.
    ClearSamplingSet();
    memory::ChainedAllocator& a = m_SamplingAllocator;
    const Avatar* avatar = m_Avatar.Resolve();
    InitializeAvatar(avatar ? avatar->GetAvatarConstant() : nullptr, a, m_SamplingSet);
    if (!m_SamplingSet.avatarMemory)
        return false;
    const AvatarConstant& avatarConstant = *m_SamplingSet.avatarConstant;
    // The default avatar never counts as human. The three poses are checked here once, so the
    // human branches below can use them directly.
    const bool human = !m_SamplingSet.ownsAvatarConstant && avatarConstant.IsHuman() && m_SamplingSet.avatarOutput->m_HumanPoseOutput &&
                       m_SamplingSet.avatarOutput->m_SkeletonPoseOutput && m_SamplingSet.avatarWorkspace->m_BodySkeletonPoseWs;
    Transform* root = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (!muscle || !muscle->m_Clip.Get())
    {
        // Nothing to play: a human stands in its default pose.
        if (human)
        {
            AvatarOutput& output = *m_SamplingSet.avatarOutput;
            AvatarWorkspace& workspace = *m_SamplingSet.avatarWorkspace;
            HumanPose pose;
            HumanPoseClear(pose);
            HumanPoseToSkeletonPose(*avatarConstant.m_Human, pose, nullptr, xform(), *output.m_HumanPoseOutput, *workspace.m_BodySkeletonPoseWs,
                                    *workspace.m_GlobalSkeletonPoseWs);
            EvaluateSkeletonPose(avatarConstant, output, *m_SamplingSet.avatarMemory, workspace);
            if (m_SamplingSet.transformBindings)
                AnimatorGenericBindings::SetSkeletonPoseTransforms(*m_SamplingSet.transformBindings, *output.m_SkeletonPoseOutput);
            if (root)
                AnimatorGenericBindings::SendTransformChangedToHierarchy(*root, 0x7FFFFFFF, false);
        }
        // False although a pose may have been written, because no clip was played.
        return false;
    }

    // A throw-away controller: one layer, one state playing the clip.
    const uint32_t clipID = ComputeCRC32(clip.GetName());
    BlendTreeConstant* trees[] = {CreateSingleClipBlendTree(clipID, a)};
    if (!trees[0])
        return false;
    StateConstant* states[] = {CreateStateConstant(nullptr, 0, 1.0f, true, false, 0, trees, 1, clipID, clipID, 0, true, a)};
    StateMachineConstant* machines[] = {states[0] ? CreateStateMachineConstant(states, 1, 0, nullptr, 0, 1, a) : nullptr};
    LayerConstant* layers[] = {CreateLayerConstant(0, 0, a)};
    ValueArrayConstant* parameters = CreateValueArrayConstantFromTypes(nullptr, 0, a);
    ValueArray* defaults = parameters ? CreateValueArray(*parameters, a) : nullptr;
    // Checked together: all of these go into the controller built below, which takes them as they
    // are.
    if (!machines[0] || !layers[0] || !defaults)
        return false;
    layers[0]->m_BodyMask.word0 = layers[0]->m_BodyMask.word1 = 0xFFFFFFFFu;
    ControllerConstant* constant = CreateControllerConstant(1, layers, 1, machines, parameters, defaults, a);
    const AnimationClipList clips{PPtr<AnimationClip>(&clip)};
    AnimationSetBindings* bindings = CreateAnimationSetBindings(constant, clips, a);
    // From here on the sampling set holds both halves, so its controller records need no further
    // null checks.
    if (!bindings || !InitializeController(constant, *bindings, a, m_SamplingSet))
        return false;

    const DataSet& set = m_SamplingSet;
    AnimationSetMemory& setMemory = *set.animationSetMemory;
    ControllerWorkspace& workspace = *set.avatarWorkspace->m_ControllerWorkspace;
    // The controller has one layer with one clip, hence the fixed indices here and in the clip
    // memory.
    const ClipInfo& info = bindings->animationSet->m_ClipInfoArray[0][0];
    if (setMemory.m_ClipCount[0] == 0 || !setMemory.m_ClipMemory[0][0])
        return false;
    // The clip is evaluated directly at the given time and the state machine never runs; the
    // controller was needed only for its bindings and workspaces.
    ClipInput input;
    input.m_Time = time;
    EvaluateClip(*muscle->m_Clip, input, *setMemory.m_ClipMemory[0][0], *setMemory.m_ClipOutput);
    // The mask is cleared before the clip's values are read, so nothing in it counts as written
    // yet.
    ValueArrayMaskSet(*workspace.m_OutputMask, false);
    const ControllerBindings& controllerBindings = *set.genericBindings->controllerBindings;
    ValuesFromClip(*controllerBindings.m_DynamicValuesDefault, info, *setMemory.m_ClipOutput, *workspace.m_LayerValues, *workspace.m_ClipMask);
    if (human)
    {
        // The clip's human pose onto the skeleton, where the avatar stands (identity).
        AvatarOutput& output = *set.avatarOutput;
        HumanPoseFromClipValues(*muscle, setMemory.m_ClipOutput->m_CurveValues, *output.m_HumanPoseBaseOutput);
        HumanPoseCopy(*output.m_HumanPoseOutput, *output.m_HumanPoseBaseOutput, false);
        EvaluateHumanPose(avatarConstant, output, *set.avatarMemory, *set.avatarWorkspace, set.controllerConstant);
        EvaluateSkeletonPose(avatarConstant, output, *set.avatarMemory, *set.avatarWorkspace);
    }
    // The writers below read the output array, so the layer's values have to be copied there
    // first.
    ValueArrayCopy(*workspace.m_LayerValues, *set.avatarOutput->m_DynamicValuesOutput);

    const ValueArray& values = *set.avatarOutput->m_DynamicValuesOutput;
    if (human && set.transformBindings)
        AnimatorGenericBindings::SetSkeletonPoseTransforms(*set.transformBindings, *set.avatarOutput->m_SkeletonPoseOutput);
    // Null means that no Transform is left out. EvaluationStep3 spares the Animator's own for root
    // motion, but a sample has none and the clip may place it too.
    AnimatorGenericBindings::SetValueArrayTransforms(*set.genericBindings, values, nullptr);
    if (root)
        AnimatorGenericBindings::SendTransformChanged(*root, set.genericBindings, set.transformBindings, false);
    AnimatorGenericBindings::SetFloatValues(*set.genericBindings, values);
    // A float writer may wake a script that releases the runtime data, and that clears the
    // sampling set as well.
    if (m_SamplingSet.genericBindings)
        AnimatorGenericBindings::SetIntValues(*m_SamplingSet.genericBindings, values);
    return true;
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterClassCallbacks_Animator()
{
    RegisterClassCallbacks(
        Animator::kClassID, [] { RegisterObjectClass<Animator>(); },
        [] {
            RegisterMessageCallback(
                Animator::kClassID, kTransformChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<Animator*>(receiver)->TransformChanged(int(data.GetInt())); },
                kMessageValueInt);
            // Any change to a controller, motion or avatar only drops the data, and the next
            // IsReady builds it from the new assets. This keeps the message cheap when several
            // assets change together.
            auto release = [](Object* receiver, int, MessageData&) { static_cast<Animator*>(receiver)->ReleaseRuntimeData(); };
            RegisterMessageCallback(Animator::kClassID, kDidModifyAnimatorController, release, 0);
            RegisterMessageCallback(Animator::kClassID, kDidModifyMotion, release, 0);
            RegisterMessageCallback(Animator::kClassID, kDidModifyAvatar, release, 0);
            RegisterMessageCallback(
                Animator::kClassID, kDidAddComponent,
                [](Object* receiver, int, MessageData& data) {
                    Object* added = data.GetObject();
                    // Other components cannot affect culling, so only a new renderer makes the
                    // Animator collect its renderers again.
                    if (added && IsDerivedFromClassID(added->GetClassID(), Renderer::kClassID))
                        static_cast<Animator*>(receiver)->InitializeCulling();
                },
                0);
            InitializeAnimatorManager();
            InitializeMuscleClipValueNames();
            KinestoAnimation::Create();
            // Data carrying the first field name is read into the field with the second, which is
            // the one the code uses.
            RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
            RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
            RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
            RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
            RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
            // Lets the animation module sample a clip on a GameObject without knowing this class.
            // Without an Animator the answer is false, as for a clip it does not play.
            SetAnimatorClipSampler([](Quarn::GameObject& gameObject, AnimationClip& clip, float time) {
                auto* animator = static_cast<Animator*>(gameObject.FindComponentDerived(Animator::kClassID));
                return animator && animator->Sample(clip, time);
            });
        },
        nullptr,
        [] {
            // Undone in the reverse of the set-up order: the sampler goes first, so no sample can
            // start while the parts it uses are being destroyed.
            SetAnimatorClipSampler(nullptr);
            KinestoAnimation::Destroy();
            CleanupAnimatorManager();
        });
}

// The animation module's classes in the module's order, each registered once: the build's
// class list may have registered some already.
void RegisterAnimationModuleClasses()
{
    struct Entry
    {
        int classID;
        void (*registerCallbacks)();
    };
    // Order matters, as the loop registers from top to bottom. A class added to the module needs
    // an entry here.
    static const Entry kClasses[] = {
        {Animation::kClassID, RegisterClassCallbacks_Animation},
        {AnimationClip::kClassID, RegisterClassCallbacks_AnimationClip},
        {RuntimeAnimatorController::kClassID, RegisterClassCallbacks_RuntimeAnimatorController},
        {AnimatorController::kClassID, RegisterClassCallbacks_AnimatorController},
        {Animator::kClassID, RegisterClassCallbacks_Animator},
        {Avatar::kClassID, RegisterClassCallbacks_Avatar},
        {Motion::kClassID, RegisterClassCallbacks_Motion},
        {AnimatorOverrideController::kClassID, RegisterClassCallbacks_AnimatorOverrideController},
    };
    for (const Entry& entry : kClasses)
        if (!HasClassCallbacks(entry.classID))
            entry.registerCallbacks();
}

// The second function is empty because this module has nothing to undo at that level; each class
// brings its own clean-up.
void RegisterAnimationModule() { RegisterRuntimeModule({&RegisterAnimationModuleClasses, [] {}}); }
