/*
 * Plays legacy animation clips on a game object's hierarchy by blending any number of states into
 * transforms and component fields. AnimationManager::Update walks the linked components and calls
 * UpdateAnimation, which advances the states, starts queued fades and hands over to
 * SampleInternal. Sampling first brings the curve bindings and the state order up to date as
 * m_DirtyFlags demands, then writes the blended pose, adds the additive states and notifies the
 * transforms. m_States owns the states and is built from m_Animations on first need, while the
 * queue and the active array borrow pointers from it. Removal of a state while the component lives
 * therefore runs through DeleteState, and waits while an update is walking the states.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMapChanges.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/Transform.h"

#include <google/dense_hash_map>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Set while the class is registered and null before and after, which is why the users in this code
// test it.
AnimationManager* g_Manager = nullptr;
AnimationStateNetworkProvider* g_NetworkProvider = nullptr;
constexpr uint32_t kMetaFlagStrongPPtr = 2048;
// A state at or below this weight takes no part in sampling. UpdateAnimation relies on the exact
// bound when it shows the last pose of a stopped state.
constexpr float kWeightEpsilon = 0.0001f;

// Output beyond 1023 characters is cut off. The format may hold one or two %s; with one, the
// second argument is ignored.
std::string FormatMessage(const char* format, const char* a, const char* b = "")
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, a, b);
    return buffer;
}

// Blend mode 0 selects the states of the normalized blend and mode 1 those of BlendAdditive.
// Negative weights fail the test as well, so CalculateWeights sees positive ones.
bool TakesPart(const AnimationState& s, int blendMode)
{
    return s.GetClip() && s.IsEnabled() && s.GetWeight() > kWeightEpsilon && s.GetBlendMode() == blendMode;
}

// A sum of rotations can cancel out to nearly zero length; identity is returned then instead of
// dividing by it.
Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len < 0.00001f)
        return Quaternionf(0, 0, 0, 1);
    const float inverse = 1.0f / len;
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

// Hamilton product, so the order of the operands matters: as a rotation, b acts first and a after
// it.
Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// The clip curve records in binding order: rotation, position, scale, float.
template <typename Visit>
void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    // The visitor receives the curve as an untyped pointer into the clip, so it must be cast back
    // according to the binding kind. The hash is passed by reference so that RebuildBoundCurves
    // can store it in the clip's record. Transform curves are reported with class ID 4 and no
    // script.
    static const std::string kRotation = "m_LocalRotation", kPosition = "m_LocalPosition", kScale = "m_LocalScale";
    for (auto& c : clip.GetRotationCurves())
        visit(c.path, 4, kRotation, 0, c.hash, static_cast<void*>(&c.curve), c.curve.GetKeyCount());
    for (auto& c : clip.GetPositionCurves())
        visit(c.path, 4, kPosition, 0, c.hash, static_cast<void*>(&c.curve), c.curve.GetKeyCount());
    for (auto& c : clip.GetScaleCurves())
        visit(c.path, 4, kScale, 0, c.hash, static_cast<void*>(&c.curve), c.curve.GetKeyCount());
    for (auto& c : clip.GetFloatCurves())
        visit(c.path, c.classID, c.attribute, c.script.GetInstanceID(), c.hash, static_cast<void*>(&c.curve), c.curve.GetKeyCount());
}
} // namespace

AnimationManager* GetAnimationManagerPtr() { return g_Manager; }

// The back pointer lets the manager get from a list node to its component.
Animation::Animation(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) { m_ManagerLink.animation = this; }

// Renderers hold this object as callback data and the manager's list holds its link, so both must
// be undone before the memory goes. The queue needs no deletes, since its states belong to
// m_States.
Animation::~Animation()
{
    ClearCullingRenderers();
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    m_ManagerLink.RemoveFromList();
}

template <typename TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaFlagStrongPPtr);
    transfer.Transfer(m_Animations, "m_Animations", kMetaFlagStrongPPtr);
    // A pass that remaps references is done after the two reference fields. For the others the
    // order of the calls is the order of the stored data, and the two bools are padded by Align
    // before the next integer.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.TransferWithTypeString(m_PlayAutomatically, "m_PlayAutomatically", "bool", kMetaFlagStrongPPtr);
        transfer.TransferWithTypeString(m_AnimatePhysics, "m_AnimatePhysics", "bool");
        transfer.Align();
        transfer.Transfer(m_CullingType, "m_CullingType");
        // Culling types 2 and 3 are folded into 1 on reading, just as SetCullingType does, so the
        // rest of the code tests for 0 and 1.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            if (m_CullingType == 2 || m_CullingType == 3)
                m_CullingType = 1;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Animation)

// ---- States ------------------------------------------------------------------------------

Transform* Animation::GetRootTransform() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go ? go->QueryTransform() : nullptr;
}

// The caller takes ownership and puts the state into m_States. The clip must not be null. A
// nonzero wrap mode of the clip wins over the component's own.
AnimationState* Animation::NewState(const std::string& name, AnimationClip* clip)
{
    auto* state = new AnimationState();
    state->Init(name, clip, GetAnimationGlobalTime(), clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    return state;
}

bool IsLegacyOrWarn(AnimationClip& clip, const Animation& animation)
{
    if (clip.IsLegacy())
        return true;
    char message[1024];
    std::snprintf(message, sizeof(message), "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip.GetName(),
                  animation.GetName());
    WarningStringInstanceID(message, clip.GetInstanceID());
    return false;
}

// Does nothing once states exist, so callers can invoke it freely before they look at m_States.
// Later edits to m_Animations are not picked up here; AddClip and RemoveClip keep the two in step.
// If every clip is missing or rejected, m_States stays empty and the next call tries again.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    for (const auto& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (!clip || !IsLegacyOrWarn(*clip, *this))
            continue;
        m_States.push_back(NewState(clip->GetName(), clip));
    }
    if (m_CullingType == 1)
    {
        CollectCullingRenderers();
        RecomputeVisibility();
    }
    // The new states get their curve tables at the next sample. AddToManager comes last because in
    // play mode it turns away a component without states, or a culled one that is not visible.
    m_DirtyFlags |= AnimationState::kRebindCurves;
    AddToManager();
}

// With duplicate names the first state in the current order wins, and SortStates can change that
// order.
AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

// Indices are good only until states are added, deleted or sorted. Anything out of range gives
// null.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

// Compares addresses without touching the state, so UpdateAnimation can ask about one that may
// have been deleted in the meantime.
bool Animation::OwnsState(const AnimationState* state) const { return std::find(m_States.begin(), m_States.end(), state) != m_States.end(); }

void Animation::DeleteState(AnimationState* state)
{
    // Queue entries never outlive their clone.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedAnimation& q) { return q.state == state; }), m_Queue.end());
    // A queued clone borrows its source's curve table. States left with the table of the state
    // being deleted are marked so that the next sample binds them again.
    for (AnimationState* other : m_States)
        if (other != state && other->GetCurves() == state->GetCurves() && !other->HasFlag(AnimationState::kOwnsCurves))
            other->SetDirtyMask(AnimationState::kRebindCurves);
    m_States.erase(std::remove(m_States.begin(), m_States.end(), state), m_States.end());
    delete state;
    // The active array may still contain the deleted address, and a new state could be allocated
    // at the same place. A count of zero makes BuildActiveStateMasks rebuild the masks as soon as
    // any state takes part.
    m_ActiveStateCount = 0;
    m_DirtyFlags |= AnimationState::kRebindCurves | AnimationState::kResortStates;
}

// Returns at once while UpdateAnimation is walking m_States; that function calls again when its
// walk is over. The index stays put after a deletion because the next state has moved into the
// slot.
void Animation::DeleteMarkedStates()
{
    if (m_UpdateDepth > 0)
        return;
    for (size_t i = 0; i < m_States.size();)
    {
        if (m_States[i]->HasFlag(AnimationState::kMarkedForDeletion))
            DeleteState(m_States[i]);
        else
            ++i;
    }
}

// ---- Playback ----------------------------------------------------------------------------

AnimationState* Animation::FindOrReport(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (!state)
    {
        const std::string message = FormatMessage("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation "
                                                  "clip with the name '%s' or call this function only for existing animations.",
                                                  name.c_str(), name.c_str());
        ErrorStringInstanceID(message.c_str(), GetInstanceID());
    }
    return state;
}

// Mode 1 queues the animation behind the playing ones. Other values are passed on as the stop mode
// of an immediate switch. The result is true even for an unknown name, which is reported through
// the log.
bool Animation::Play(const std::string& name, int mode)
{
    if (mode == 1)
    {
        QueueCrossFade(name, 0, kCompleteOthers, kStopSameLayer);
        return true;
    }
    CrossFade(name, 0, mode);
    return true;
}

// Looks for the default clip by pointer rather than by name. It gives false when no default clip
// resolves or when no state uses it.
bool Animation::PlayDefault(int mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (!clip)
        return false;
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
        {
            CrossFadeState(*state, 0, mode, true);
            return true;
        }
    QUARN_LOG_REPORT("Default clip could not be found in attached animations list.", kLogModeLog, GetInstanceID());
    return false;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    if (AnimationState* state = FindOrReport(name))
        CrossFadeState(*state, fadeLength, mode, true);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = FindOrReport(name);
    if (!state)
        return;
    // Other states are left alone, unlike in a cross-fade, so the target weight is blended against
    // whatever already plays.
    state->SetEnabled(true);
    state->Fade(targetWeight, fadeLength, false);
    state->SetFadeOutLength(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* source = FindOrReport(name);
    if (!source)
        return nullptr;
    // A clone is queued rather than the state itself, so an animation can wait behind its own
    // running instance. m_States owns the clone; the queue and the caller merely borrow it.
    AnimationState* clone = QueueCloneState(*source);
    if (!clone)
        return nullptr;
    clone->SetFlag(AnimationState::kDeleteWhenStopped, true);
    // Any other queue mode starts the clone now, and that call also clears waiting entries of the
    // same layer, or of all layers with kStopAll.
    if (queueMode != kCompleteOthers)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, fadeLength, clone});
    return clone;
}

// Gives null for a state of another component. The clone's own name carries a suffix, so
// StopByName and IsPlayingByName recognize it by its parent name.
AnimationState* Animation::QueueCloneState(AnimationState& state)
{
    BuildAnimationStates();
    if (!OwnsState(&state))
        return nullptr;
    auto* clone = new AnimationState();
    clone->Init(state.GetName() + " - Queued Clone", state.GetClip(), GetAnimationGlobalTime(), state.GetWrapMode(), true);
    clone->SetParentName(state.GetName());
    clone->SetLayer(state.GetLayer());
    // The clone uses the source's curve table as it stands, so it asks for no rebinding and its
    // dirty bits are cleared. Its place in the layer order is still open, hence the resort flag.
    clone->ShareCurvesOf(state);
    clone->SetDirtyMask(0);
    m_States.push_back(clone);
    m_DirtyFlags |= AnimationState::kResortStates;
    return clone;
}

// Brings the target to full weight and takes the others down, within the target's layer or across
// all layers with kStopAll. A fade of 0.001 seconds or less is applied at once, without a ramp.
// UpdateQueuedAnimations passes clearQueue as false, so that starting one entry does not throw
// away those behind it.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int mode, bool clearQueue)
{
    const bool allLayers = (mode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fadeLength > 0.001f)
                state->Fade(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->Fade(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0);
        }
    }
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == target.GetLayer())
            {
                // A waiting clone has no further use once its entry is dropped, so it is marked
                // for deletion here. The entry is erased as well, and the index stays put for the
                // one that moves up.
                clone->Stop();
                clone->SetFlag(AnimationState::kDeleteWhenStopped | AnimationState::kMarkedForDeletion, true);
                m_Queue.erase(m_Queue.begin() + long(i));
            }
            else
                ++i;
        }
    }
    // The target was not met in m_States, so it belongs to another component or to none.
    if (!found)
    {
        const std::string message = FormatMessage("The animation state %s could not be played because it is not attached to the animation component!\nYou "
                                                  "have to provide an animation state that is attached to the same animation component.",
                                                  target.GetName().c_str());
        ErrorStringInstanceID(message.c_str(), GetInstanceID());
    }
    // Inside an update walk this leaves the marked states in place until the walk has ended.
    DeleteMarkedStates();
}

// Drops the entries only; their clones remain in m_States, which owns them.
void Animation::ClearQueue() { m_Queue.clear(); }

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    ClearQueue();
    DeleteMarkedStates();
}

void Animation::StopByName(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        // Clones answer to the name of their source, so stopping "Walk" also stops a clone called
        // "Walk - Queued Clone".
        const std::string& own = state->HasFlag(AnimationState::kIsClone) ? state->GetParentName() : state->GetName();
        if (own == name)
            state->Stop();
    }
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&name](const QueuedAnimation& q) { return q.state->GetParentName() == name; }),
                  m_Queue.end());
    DeleteMarkedStates();
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0);
}

void Animation::RewindByName(const std::string& name)
{
    // States are not built merely to be rewound.
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0);
}

// Does not build the states: as long as there are none, nothing can be playing.
bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingByName(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
    {
        if (!state->IsEnabled())
            continue;
        if (state->GetName() == name || (state->HasFlag(AnimationState::kIsClone) && state->GetParentName() == name))
            return true;
    }
    return false;
}

// Applies the current pose at once without advancing time. The dirty bits are moved into
// m_DirtyFlags even if nothing needs sampling, so they are still there for the next sample.
void Animation::Sample()
{
    bool needed = false;
    for (AnimationState* state : m_States)
    {
        m_DirtyFlags |= state->TakeDirtyMask();
        if (state->GetClip() && state->IsEnabled() && state->GetWeight() > kWeightEpsilon)
            needed = true;
    }
    if (needed)
        SampleInternal();
}

// ---- Clips -------------------------------------------------------------------------------

void Animation::AddClip(AnimationClip* source, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (!source || !IsLegacyOrWarn(*source, *this))
        return;
    // The full integer range without a loop frame stands for the entire clip. If the name is
    // unchanged too, the source itself is attached; otherwise a copy is made and the source stays
    // untouched.
    const bool whole = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    AnimationClip* clip = source;
    if (!whole || newName != source->GetName())
    {
        clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        // Writing the source to a buffer and reading it back copies its serialized fields. For a
        // partial range the curves are then cleared and copied again by time: frame 30 at a sample
        // rate of 60 becomes 0.5 seconds.
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(*source, bytes);
        DeserializeObjectFromBuffer(*clip, bytes);
        clip->SetName(newName.c_str());
        if (!whole)
        {
            clip->ClearCurves();
            const float rate = source->GetSampleRate();
            CopyClipCurvesInRange(*source, *clip, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        // Runs after the name and curves are final, so the clip wakes up with the data it will
        // keep.
        clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    bool replaced = false;
    for (auto& entry : m_Animations)
    {
        AnimationClip* existing = entry.Resolve();
        if (existing && newName == existing->GetName())
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(clip);
    // Without states there is nothing to keep in step; BuildAnimationStates will read the new
    // entry when it first runs.
    if (m_States.empty())
        return;
    m_DirtyFlags |= AnimationState::kRebindCurves;
    for (AnimationState* state : m_States)
        if (state->GetName() == newName)
        {
            // A state replaced during an update walk is only marked, since deleting it would shift
            // m_States under the loop in UpdateAnimation.
            if (m_UpdateDepth > 0)
                state->SetFlag(AnimationState::kMarkedForDeletion, true);
            else
                DeleteState(state);
            break;
        }
    m_States.push_back(NewState(newName, clip));
}

// Removes every entry for the clip and all states that use it, queued clones included, because
// they share the clip pointer. Walking backwards keeps the remaining indices valid after an erase.
// A null clip matches the entries that no longer resolve.
void Animation::RemoveClip(AnimationClip* clip)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].Resolve() == clip)
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    if (!removed)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetClip() == clip)
            m_States[i]->SetFlag(AnimationState::kMarkedForDeletion, true);
    DeleteMarkedStates();
    m_DirtyFlags |= AnimationState::kRebindCurves;
}

void Animation::RemoveClipByName(const std::string& name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i].Resolve();
        if (clip && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // States are matched by their own name here, so a queued clone with its suffixed name stays,
    // unlike in RemoveClip. DeleteState marks it for rebinding if it borrowed the deleted state's
    // curves.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetName() == name)
            m_States[i]->SetFlag(AnimationState::kMarkedForDeletion, true);
    DeleteMarkedStates();
    m_DirtyFlags |= AnimationState::kRebindCurves;
}

// ---- Settings and the manager ------------------------------------------------------------

void Animation::SetWrapMode(int mode)
{
    // Overrides the mode of all existing states, even those that took it from their clip. States
    // created later by NewState again prefer a nonzero mode of the clip.
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    // PushBack moves a node that is already linked, so no separate removal is needed. List 1 is
    // walked in the fixed step and list 0 otherwise.
    if (m_ManagerLink.IsInList() && g_Manager)
        g_Manager->GetList(value ? 1 : 0).PushBack(m_ManagerLink);
}

// The arrangement of the old type is undone first. Coming from 0, the component leaves its list,
// and in play mode RecomputeVisibility puts it back only if a renderer is visible. Setting 0 links
// it again at the end.
void Animation::SetCullingType(int value)
{
    if (m_CullingType == 0)
        RemoveFromManager();
    else if (m_CullingType == 1)
        ClearCullingRenderers();
    m_CullingType = (value == 2 || value == 3) ? 1 : value;
    if (value >= 1 && value <= 3 && !m_States.empty())
    {
        CollectCullingRenderers();
        RecomputeVisibility();
    }
    if (value == 0 && !m_ManagerLink.IsInList())
        AddToManager();
}

// One visible renderer is enough, so that event needs no scan. When one turns invisible another
// may still be in view, so all are asked again. A renderer about to be destroyed must leave the
// vector first, because the scan dereferences each entry.
void Animation::CullingRendererEvent(void* userData, Object* sender, int eventType)
{
    auto* animation = static_cast<Animation*>(userData);
    if (eventType == kBecameVisibleEvent)
        animation->SetVisible(true);
    else if (eventType == kBecameInvisibleEvent)
        animation->RecomputeVisibility();
    else if (eventType == kWillDestroyEvent)
    {
        auto& renderers = animation->m_CullingRenderers;
        renderers.erase(std::remove(renderers.begin(), renderers.end(), static_cast<Renderer*>(sender)), renderers.end());
        animation->RecomputeVisibility();
    }
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&CullingRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::CollectCullingRenderers()
{
    // Starting from an empty set keeps a renderer from being registered twice.
    ClearCullingRenderers();
    Transform* root = GetGameObjectPtr() ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if (!root)
        return;
    // The first renderer of each game object of the hierarchy, depth first.
    std::vector<Transform*> pending{root};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Quarn::GameObject* go = transform->GetGameObjectPtr())
            if (auto* renderer = static_cast<Renderer*>(go->FindComponentDerived(Renderer::kClassID)))
            {
                renderer->AddEvent(&CullingRendererEvent, this);
                m_CullingRenderers.push_back(renderer);
            }
        // Children are pushed last to first so that the first child is popped next.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChildPtr(i))
                pending.push_back(child);
    }
}

// With no renderers the answer is invisible, so under culling type 1 such a component is kept out
// of the play-mode list.
void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisible();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible ? 1 : 0;
    if (!IsPlayModeActive())
        return;
    // Read beforehand, because AddToManager unlinks the component before it decides. A component
    // that newly joins is updated right away, so it does not show the pose from before it was
    // culled until the manager's next pass.
    const bool wasInList = m_ManagerLink.IsInList();
    AddToManager();
    if (!wasInList && m_ManagerLink.IsInList())
        UpdateAnimation(GetAnimationGlobalTime());
}

// Works as a re-evaluation: the link is removed first, so a component that no longer meets the
// conditions ends up outside the lists. Outside play mode the enabled state, the states and the
// culling are not considered, and list 0 is used.
void Animation::AddToManager()
{
    m_ManagerLink.RemoveFromList();
    if (!g_Manager)
        return;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    if (IsPlayModeActive())
    {
        // Culled: only a visible hierarchy (or culling type 0) plays.
        if (!GetEnabled() || m_States.empty() || (m_CullingType != 0 && !m_Visible))
            return;
        g_Manager->GetList(m_AnimatePhysics ? 1 : 0).PushBack(m_ManagerLink);
    }
    else
        g_Manager->GetList(0).PushBack(m_ManagerLink);
}

void Animation::RemoveFromManager() { m_ManagerLink.RemoveFromList(); }

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ClearCullingRenderers();
    // With no states yet, BuildAnimationStates collects the renderers later.
    if (m_CullingType == 1 && !m_States.empty())
    {
        CollectCullingRenderers();
        RecomputeVisibility();
    }
    Quarn::GameObject* go = GetGameObjectPtr();
    // PlayDefault builds the states on the way, so this is where an automatically playing
    // component usually gets them.
    if (m_PlayAutomatically && (int(mode) & (1 | 4 | 8)) && go && go->IsActive() && IsPlayModeActive())
        PlayDefault(kStopAll);
}

void Animation::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (mode == 1)
        return;
    for (AnimationState* state : m_States)
        state->Stop();
    ClearQueue();
    DeleteMarkedStates();
    // The bound curves hold raw pointers to their targets, so they are not kept across a
    // deactivation. The flag makes the next sample bind them again.
    if (!m_BoundCurves.empty())
    {
        FreeBoundCurves();
        m_DirtyFlags |= AnimationState::kRebindCurves;
    }
}

void AnimationManager::Update()
{
    const double time = GetAnimationGlobalTime();
    AnimationList& list = m_Lists[IsAnimationInFixedStep() ? 1 : 0];
    // Walk a detached copy: components may leave or join lists while they update.
    AnimationList walking;
    walking.SpliceBack(list);
    while (!walking.Empty())
    {
        Animation::ManagerLink* link = walking.First();
        // Linked back before its update, so a component that unlinks or destroys itself there is
        // not touched afterwards. One that joins this list meanwhile waits for the next pass.
        list.PushBack(*link);
        link->animation->UpdateAnimation(time);
    }
}

// ---- Update ------------------------------------------------------------------------------

void Animation::UpdateQueuedAnimations(bool& needsSampling)
{
    // An entry starts once the time left in the playing states is no longer than its fade: with a
    // range stop of 2.0, a time of 1.75 and a fade of 0.3, the 0.25 seconds left are enough.
    // kStopAll entries look at all layers, others at their own. The value -1 means not calculated
    // yet.
    float layerRemaining = -1, allRemaining = -1;
    int lastLayer = INT_MIN;
    auto remaining = [this](int layer, bool all) {
        // Starting from 0 lets an entry begin at once when nothing is enabled, even with a fade of
        // 0.
        float result = 0;
        for (AnimationState* s : m_States)
        {
            if (!s->IsEnabled() || (!all && s->GetLayer() != layer))
                continue;
            // Only the default and once modes run out. Any other mode counts as endless and holds
            // the queue until that state is disabled.
            const float left = (s->GetWrapMode() == kWrapDefault || s->GetWrapMode() == kWrapOnce) ? float(s->GetRangeStop() - s->GetTime()) : kInfinity;
            result = std::max(result, left);
        }
        return result;
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the entry is erased from the vector before its values are used.
        const QueuedAnimation entry = m_Queue[i];
        float value;
        if (entry.playMode == kStopAll)
        {
            if (allRemaining < 0)
                allRemaining = remaining(0, true);
            value = allRemaining;
        }
        else
        {
            if (layerRemaining < 0 || entry.state->GetLayer() != lastLayer)
            {
                lastLayer = entry.state->GetLayer();
                layerRemaining = remaining(lastLayer, false);
            }
            value = layerRemaining;
        }
        if (entry.fadeLength >= value)
        {
            m_Queue.erase(m_Queue.begin() + long(i));
            CrossFadeState(*entry.state, entry.fadeLength, entry.playMode, false);
            needsSampling = true;
            // The fade just started has changed which states play and for how long, so both cached
            // values are stale for the entries that follow.
            layerRemaining = allRemaining = -1;
        }
        else
            ++i;
    }
}

void Animation::UpdateAnimation(double globalTime)
{
    for (int layer : m_SyncLayers)
    {
        // States of a synchronized layer are put at the same fraction of their range, the weighted
        // mean. Two states with stops 1 and 2, equal weights, both at time 0.5 and speed 1, have
        // fractions 0.5 and 0.25. The mean 0.375 moves them to 0.375 and 0.75, with speeds 0.75
        // and 1.5, so they stay together.
        float w = 0, t = 0, s = 0;
        for (AnimationState* st : m_States)
        {
            if (!st->IsEnabled() || st->GetLayer() != layer)
                continue;
            const float weight = std::max(st->GetWeight(), 0.0f);
            w += weight;
            t += weight * float(st->GetTime()) / st->GetRangeStop();
            s += weight * st->GetSpeed() / st->GetRangeStop();
        }
        // With hardly any weight in the layer the division below would have no meaning, so its
        // states keep their own time and speed.
        if (w <= kWeightEpsilon)
            continue;
        for (AnimationState* st : m_States)
        {
            if (!st->IsEnabled() || st->GetLayer() != layer)
                continue;
            st->SetSyncedSpeed(st->GetRangeStop() * s / w);
            st->SetTime(st->GetRangeStop() * t / w);
        }
    }

    m_Stopped.clear();
    bool needsSampling = false;
    // While this is nonzero, states are marked rather than deleted, because a deletion would shift
    // m_States under the index loop. The size is read afresh in each round, so states appended
    // meanwhile are visited too.
    ++m_UpdateDepth;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (state->IsEnabled() && state->UpdateAnimationState(globalTime, this) && !state->HasFlag(AnimationState::kMarkedForDeletion))
            m_Stopped.push_back({state, 0, 0});
        if (state->GetClip() && state->IsEnabled() && state->GetWeight() > kWeightEpsilon)
            needsSampling = true;
        // Taken after the update, so that bits set by the update itself count in this sample.
        m_DirtyFlags |= state->TakeDirtyMask();
    }
    --m_UpdateDepth;
    DeleteMarkedStates();
    // Runs after the deletions and before the sample, so that a clone started now is already part
    // of this pose.
    UpdateQueuedAnimations(needsSampling);

    // States stopped at the end of their clip show their final pose once; their tiny weight
    // hardly counts when anything else plays.
    m_Stopped.erase(std::remove_if(m_Stopped.begin(), m_Stopped.end(), [this](const StoppedState& s) { return !OwnsState(s.state); }),
                    m_Stopped.end());
    if (!m_Stopped.empty())
    {
        // The weight lies just above kWeightEpsilon, so TakesPart accepts the state. Alone, it is
        // normalized to 1 and shows the full final pose; beside a state of weight 1 in its layer
        // it gets about 0.0001. Time and weight are saved here and put back after the sample,
        // which also covers the states still playing.
        for (StoppedState& s : m_Stopped)
        {
            s.wrappedTime = s.state->GetWrappedTime();
            s.weight = s.state->GetWeight();
            s.state->SetWrappedTime(s.state->GetStoppedWrappedTime());
            s.state->SetWeight(0.0001001f);
            s.state->SetFlag(AnimationState::kEnabled, true);
        }
        SampleInternal();
        for (StoppedState& s : m_Stopped)
        {
            s.state->SetWrappedTime(s.wrappedTime);
            s.state->SetWeight(s.weight);
            s.state->SetFlag(AnimationState::kEnabled, false);
        }
    }
    else if (needsSampling)
        SampleInternal();
}

// ---- Sampling and blending ---------------------------------------------------------------

void Animation::FreeBoundCurves()
{
    // Callers also set kRebindCurves, since without it the next sample would find no curves and do
    // nothing.
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_AffectedRoots.clear();
    m_AnimatedChannels = 0;
    m_ActiveStateCount = 0;
}

void Animation::ValidateBoundTargets()
{
    // Nothing entered or left the object table since the last check: the targets stand.
    const uint32_t changes = GetInstanceIDMapChangeCount();
    if (changes == m_ValidatedMapChanges && !m_BoundTargets.empty())
        return;
    m_ValidatedMapChanges = changes;
    // Each distinct target once: every bound curve of a target shares its answer.
    for (const auto& [instanceID, object] : m_BoundTargets)
    {
        // The stored pointer is compared, not followed. This catches a destroyed target as well as
        // an ID that now belongs to a different object.
        if (LookupInstanceIDNoLock(instanceID) != object)
        {
            FreeBoundCurves();
            m_DirtyFlags |= AnimationState::kRebindCurves;
            // The return is needed here because FreeBoundCurves has just emptied the vector this
            // loop walks.
            return;
        }
    }
}

// Gives each distinct animated property one index, binds it to its target object, and then fills
// the states' curve tables by the same index. Slot c of a state's table and m_BoundCurves[c] thus
// describe the same property, which the masks and the blend passes rely on.
void Animation::RebuildBoundCurves()
{
    google::dense_hash_map<CurveID, int, CurveIDHasher> indices(1024);
    CurveID emptyKey;
    // dense_hash_map needs two reserved keys that real entries do not use. The class ID -1 sets
    // them apart from real curves and the hash from one another. The empty key must be set before
    // the first lookup.
    emptyKey.classID = -1;
    CurveID deletedKey = emptyKey;
    deletedKey.hash = 1;
    indices.set_empty_key(emptyKey);
    indices.set_deleted_key(deletedKey);
    std::vector<CurveID> identities;
    for (AnimationState* state : m_States)
    {
        if (!state->GetClip())
            continue;
        ForEachClipCurve(*state->GetClip(), [&](const std::string& path, int classID, const std::string& attribute, int script, uint32_t& hash, void*, int) {
            // Zero stands for not yet calculated. The result is written into the clip's record, so
            // a later rebuild need not hash the strings again.
            if (hash == 0)
                hash = CalculateCurveIDHash(path, attribute);
            CurveID id{path, classID, attribute, script, hash};
            // Clips that animate the same property share an index: two clips turning the same bone
            // lead to one entry, where their states can be blended.
            if (indices.find(id) == indices.end())
            {
                indices[id] = int(identities.size());
                identities.push_back(id);
            }
        });
    }

    Transform* root = GetRootTransform();
    if (root)
    {
        m_BoundCurves.assign(identities.size(), BoundCurve());
        m_AnimatedChannels = 0;
        m_AffectedRoots.clear();
        std::vector<Transform*> animated;
        for (size_t i = 0; i < identities.size(); ++i)
        {
            BoundCurve& bound = m_BoundCurves[i];
            // A curve that finds no target keeps its unbound slot, because dropping it would shift
            // the indices of those after it.
            if (!BindCurveToTarget(identities[i], *root, bound) || identities[i].classID != 4)
                continue;
            animated.push_back(static_cast<Transform*>(bound.targetObject));
            // The bits are 1 for position, 2 for rotation and 8 for scale;
            // SendTransformChangedToRoots passes them on.
            m_AnimatedChannels |= bound.Kind() == kBindTransformRotation ? 2 : bound.Kind() == kBindTransformPosition ? 1 : 8;
        }
        m_BoundTargets.clear();
        for (const BoundCurve& bound : m_BoundCurves)
        {
            // Position, rotation and scale curves of one transform yield a single entry, so
            // ValidateBoundTargets looks it up once.
            const std::pair<int, Object*> target{bound.targetInstanceID, bound.targetObject};
            if (bound.Kind() != kUnbound && std::find(m_BoundTargets.begin(), m_BoundTargets.end(), target) == m_BoundTargets.end())
                m_BoundTargets.push_back(target);
        }
        // The topmost animated transforms: their descendants hear of the change through them.
        std::vector<Transform*> pending{root};
        while (!pending.empty())
        {
            Transform* t = pending.back();
            pending.pop_back();
            if (std::find(animated.begin(), animated.end(), t) != animated.end())
            {
                m_AffectedRoots.push_back(t);
                // The children of an animated transform are not visited, so no root lies beneath
                // another.
                continue;
            }
            for (int c = t->GetChildrenCount(); c-- > 0;)
                if (Transform* child = t->GetChildPtr(c))
                    pending.push_back(child);
        }

        for (AnimationState* state : m_States)
        {
            // A clone on a borrowed table lets go of it before AllocateCurves, since the table
            // filled below reflects each state's own choice of mixed transforms.
            if (!state->HasFlag(AnimationState::kOwnsCurves) && state->GetCurves() && state->HasFlag(AnimationState::kIsClone))
                state->FreeCurves();
            state->AllocateCurves(int(identities.size()));
            if (!state->GetClip())
                continue;
            AnimationState::Curves curves = state->GetCurves();
            ForEachClipCurve(*state->GetClip(), [&](const std::string& path, int classID, const std::string& attribute, int script, uint32_t& hash,
                                                    void* curve, int keyCount) {
                // A curve with fewer than two keys does not animate its property here. This also
                // means that BlendAdditive finds a first key on any curve in a table.
                if (keyCount < 2)
                    return;
                const auto it = indices.find(CurveID{path, classID, attribute, script, hash});
                if (it == indices.end())
                    return;
                const BoundCurve& bound = m_BoundCurves[size_t(it->second)];
                // The choice of mixed transforms applies to transform kinds alone; curves on other
                // fields are entered regardless.
                const uint32_t kind = bound.Kind();
                if ((kind == kBindTransformPosition || kind == kBindTransformRotation || kind == kBindTransformScale) &&
                    !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                    return;
                curves[it->second] = curve;
            });
        }
    }
    // The rebuilt entries have no state masks yet, so BuildActiveStateMasks must not take its
    // shortcut.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(AnimationState::kRebindCurves);
}

void Animation::SortStates()
{
    // Higher layers come first and layers stay contiguous, as CalculateWeights requires. Within a
    // layer names descend, and the stable sort keeps states of equal name in their former order.
    std::stable_sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) > 0;
    });
    // Mask bits are positions in the active array, so a new order calls for new masks.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(AnimationState::kResortStates);
}

bool Animation::BuildActiveStateMasks()
{
    // Collects the states of the normalized blend and gives each bound curve a mask in which bit s
    // stands for m_ActiveStates[s]. More states than the array holds make it return false, and
    // SampleInternal then uses BlendPerCurve. The 32-bit mask limits kMaxActiveStates to 32.
    AnimationState* active[kMaxActiveStates];
    int count = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!TakesPart(*state, 0))
            continue;
        if (count == kMaxActiveStates)
            return false;
        changed |= m_ActiveStates[count] != state;
        active[count++] = state;
    }
    // Both tests are needed: going from two states A and B to A alone changes no compared pointer,
    // but the count drops from 2 to 1.
    if (!changed && count == m_ActiveStateCount)
        return true;
    std::copy(active, active + count, m_ActiveStates);
    m_ActiveStateCount = count;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        // A curve driven by states 0 and 2 gets the mask 5.
        uint32_t mask = 0;
        for (int s = 0; s < count; ++s)
            if (active[s]->GetCurves()[c])
                mask |= 1u << s;
        m_BoundCurves[c].stateMask = mask;
    }
    return true;
}

// Shares out a total of 1 among the selected states, highest layer first; the states must come
// sorted by layer. With weight 0.25 in layer 1 and two states of weight 1 in layer 0, the upper
// one gets 0.25 and leaves 0.75, so the lower two get 0.375 each.
void Animation::CalculateWeights(AnimationState* const* states, int count, const bool* selected, float* out)
{
    float groupSum[kMaxActiveStates + 1];
    int groupOf[kMaxActiveStates + 1];
    // Groups follow the selected states only; states beyond the masked limit share the last
    // slot's arrays through the per-curve path, which passes at most all states of one curve.
    std::vector<float> bigSum;
    std::vector<int> bigGroup;
    float* sums = groupSum;
    int* groups = groupOf;
    if (count > kMaxActiveStates)
    {
        bigSum.assign(size_t(count), 0);
        bigGroup.assign(size_t(count), 0);
        sums = bigSum.data();
        groups = bigGroup.data();
    }
    int groupCount = 0;
    int lastLayer = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!selected[i])
            continue;
        // The test for zero groups opens the first one even when its layer equals the initial
        // value of lastLayer.
        if (groupCount == 0 || states[i]->GetLayer() != lastLayer)
        {
            sums[groupCount++] = 0;
            lastLayer = states[i]->GetLayer();
        }
        groups[i] = groupCount - 1;
        sums[groupCount - 1] += states[i]->GetWeight();
    }
    float scale[kMaxActiveStates + 1];
    std::vector<float> bigScale;
    float* scales = scale;
    if (count > kMaxActiveStates)
    {
        bigScale.assign(size_t(count), 0);
        scales = bigScale.data();
    }
    float remaining = 1;
    for (int g = 0; g < groupCount; ++g)
    {
        // A layer whose weights add up to more than 1 is scaled down to fit, while a lighter one
        // keeps its weights and leaves the rest to the layers below. At a sum of 1 or more nothing
        // is left for them.
        scales[g] = remaining / std::max(1.0f, sums[g]);
        remaining = std::max(0.0f, remaining - remaining * sums[g]);
    }
    float total = 0;
    for (int i = 0; i < count; ++i)
    {
        out[i] = selected[i] ? states[i]->GetWeight() * scales[groups[i]] : 0;
        total += out[i];
    }
    // The shares are stretched to a sum of 1, so a single state of weight 0.5 still sets the
    // property fully. A total close to zero gives zeros instead of a division.
    for (int i = 0; i < count; ++i)
        out[i] = total > kWeightEpsilon ? out[i] / total : 0;
}

namespace
{
// Writes one float-kind value, batching the field owners' AwakeAfterLoad per run of curves.
struct FieldWriter
{
    // pendingBound points into the caller's m_BoundCurves, which must stay unchanged until Finish.
    Object* pending = nullptr;
    const BoundCurve* pendingBound = nullptr;
    void Write(const BoundCurve& bound, float value)
    {
        SetBoundCurveFloatValue(bound, value);
        if (bound.Kind() == kBindFloat || bound.Kind() == kBindBool)
        {
            // The previous owner is finished when a write reaches a different object: for targets
            // A, A, B, A is finished once, on the write to B. An object that comes up again later
            // is finished again.
            if (pending && pending != bound.targetObject)
                BoundCurveWriteFinished(*pendingBound);
            pending = bound.targetObject;
            pendingBound = &bound;
        }
    }
    // Must follow the last Write, or the owner of the final run of curves would miss its call.
    void Finish()
    {
        if (pending)
            BoundCurveWriteFinished(*pendingBound);
        pending = nullptr;
    }
};

// Adds up the curve values times their weights and writes the property only if a state
// contributed, so otherwise it keeps its value. States at or below minimumWeight are skipped.
// BlendMasked passes -1, which lets all weights through, and BlendPerCurve passes kWeightEpsilon.
void WriteBlended(const BoundCurve& bound, AnimationState* const* states, int count, const float* weights, size_t curveIndex, FieldWriter& writer,
                  float minimumWeight)
{
    const uint32_t kind = bound.Kind();
    bool any = false;
    switch (kind)
    {
    case kUnbound:
        return;
    case kBindTransformPosition:
    case kBindTransformScale:
    {
        Vector3f sum(0, 0, 0);
        for (int s = 0; s < count; ++s)
        {
            void* curve = states[s]->GetCurves()[curveIndex];
            if (!curve || weights[s] <= minimumWeight)
                continue;
            sum += static_cast<Vector3Curve*>(curve)->EvaluateClamp(states[s]->GetWrappedTime()) * weights[s];
            any = true;
        }
        if (!any)
            return;
        // The setters used here send no notification. SampleInternal sends the change once, after
        // all curves are written.
        auto* transform = static_cast<Transform*>(bound.targetObject);
        if (kind == kBindTransformPosition)
            transform->SetLocalPositionNoNotify(sum);
        else
            transform->SetLocalScaleNoNotify(sum);
        return;
    }
    case kBindTransformRotation:
    {
        Quaternionf sum(0, 0, 0, 0);
        for (int s = 0; s < count; ++s)
        {
            void* curve = states[s]->GetCurves()[curveIndex];
            if (!curve || weights[s] <= minimumWeight)
                continue;
            const Quaternionf q = static_cast<QuaternionCurve*>(curve)->EvaluateClamp(states[s]->GetWrappedTime());
            // q and -q are the same rotation, but adding them would cancel out. The sign is turned
            // so that each value lies on the side of the running sum; the first one meets a zero
            // sum and keeps its sign.
            const float w = Dot(sum, q) >= 0 ? weights[s] : -weights[s];
            sum = Quaternionf(sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w);
            any = true;
        }
        if (any)
            static_cast<Transform*>(bound.targetObject)->SetLocalRotationNoNotify(NormalizeOrIdentity(sum));
        return;
    }
    default:
    {
        float sum = 0;
        for (int s = 0; s < count; ++s)
        {
            void* curve = states[s]->GetCurves()[curveIndex];
            if (!curve || weights[s] <= minimumWeight)
                continue;
            sum += static_cast<AnimationCurve*>(curve)->EvaluateClamp(states[s]->GetWrappedTime()) * weights[s];
            any = true;
        }
        if (any)
            writer.Write(bound, sum);
        return;
    }
    }
}
} // namespace

void Animation::BlendMasked()
{
    float weights[kMaxActiveStates];
    bool selected[kMaxActiveStates];
    uint32_t lastMask = 0;
    FieldWriter writer;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        // Weights depend on the mask alone within one pass, so curves in a row with the same mask
        // share one calculation. The first curve forces it, since lastMask starts at a value a
        // curve may really have.
        if (bound.stateMask != lastMask || c == 0)
        {
            lastMask = bound.stateMask;
            for (int s = 0; s < m_ActiveStateCount; ++s)
                selected[s] = (bound.stateMask >> s) & 1u;
            CalculateWeights(m_ActiveStates, m_ActiveStateCount, selected, weights);
        }
        // No active state animates this property, so its current value stays.
        if (bound.stateMask == 0)
            continue;
        WriteBlended(bound, m_ActiveStates, m_ActiveStateCount, weights, c, writer, -1.0f);
    }
    writer.Finish();
}

// The way without masks, for more active states than a mask can hold. It works out the weights
// again for every curve.
void Animation::BlendPerCurve()
{
    std::vector<AnimationState*> states;
    for (AnimationState* s : m_States)
        if (TakesPart(*s, 0))
            states.push_back(s);
    const int count = int(states.size());
    std::vector<float> weights(static_cast<size_t>(count));
    // CalculateWeights needs a plain bool array, which vector<bool> cannot provide.
    std::unique_ptr<bool[]> selected(new bool[size_t(count)]);
    FieldWriter writer;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        for (int s = 0; s < count; ++s)
            selected[size_t(s)] = states[size_t(s)]->GetCurves()[c] != nullptr;
        CalculateWeights(states.data(), count, selected.get(), weights.data());
        WriteBlended(m_BoundCurves[c], states.data(), count, weights.data(), c, writer, kWeightEpsilon);
    }
    writer.Finish();
}

// Adds the offset of each additive state from its own first key to the transform's current local
// values, so it must run after the blended pass. Curves on other fields are left out.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* s : m_States)
        if (TakesPart(*s, 1))
            additive.push_back(s);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        const BoundCurve& bound = m_BoundCurves[c];
        const uint32_t kind = bound.Kind();
        if (kind != kBindTransformPosition && kind != kBindTransformRotation && kind != kBindTransformScale)
            continue;
        auto* transform = static_cast<Transform*>(bound.targetObject);
        bool any = false;
        if (kind == kBindTransformRotation)
        {
            Quaternionf value = transform->GetLocalRotation();
            for (AnimationState* s : additive)
            {
                auto* curve = static_cast<QuaternionCurve*>(s->GetCurves()[c]);
                if (!curve)
                    continue;
                const float w = s->GetWeight() < 0 ? 0 : std::min(1.0f, s->GetWeight());
                const Quaternionf ref = curve->GetKey(0).value;
                const Quaternionf v = curve->EvaluateClamp(s->GetWrappedTime());
                // The conjugate of the first key times the current value gives the turn made since
                // that key, so at the first key nothing is added.
                Quaternionf d = Multiply(Quaternionf(-ref.x, -ref.y, -ref.z, ref.w), v);
                // The negated form is the same rotation with a positive w, so scaling towards
                // identity takes the shorter way round.
                if (d.w < 0)
                    d = Quaternionf(-d.x, -d.y, -d.z, -d.w);
                // Interpolates from identity to the offset and normalizes. A half turn about x is
                // (1, 0, 0, 0); at weight 0.5 it becomes (0.5, 0, 0, 0.5), a quarter turn.
                const Quaternionf scaled = NormalizeOrIdentity(Quaternionf(d.x * w, d.y * w, d.z * w, 1 + (d.w - 1) * w));
                // Multiplied from the right, so the offset acts in the space of the pose reached
                // so far and the order of the states matters.
                value = Multiply(value, scaled);
                any = true;
            }
            if (any)
                transform->SetLocalRotationNoNotify(NormalizeOrIdentity(value));
            continue;
        }
        Vector3f value = kind == kBindTransformPosition ? transform->GetLocalPosition() : transform->GetLocalScale();
        for (AnimationState* s : additive)
        {
            auto* curve = static_cast<Vector3Curve*>(s->GetCurves()[c]);
            if (!curve)
                continue;
            const float w = s->GetWeight() < 0 ? 0 : std::min(1.0f, s->GetWeight());
            // With a first key of 1, a current value of 1.5 and weight 0.5, the property gains
            // 0.25. Scale is offset by addition too, not by a factor.
            value += (curve->EvaluateClamp(s->GetWrappedTime()) - curve->GetKey(0).value) * w;
            any = true;
        }
        if (!any)
            continue;
        if (kind == kBindTransformPosition)
            transform->SetLocalPositionNoNotify(value);
        else
            transform->SetLocalScaleNoNotify(value);
    }
}

void Animation::SendTransformChangedToRoots()
{
    // Joins the kinds of animated channels with the flag for animation in the physics step. A root
    // that no longer resolves is passed over.
    const int mask = int(m_AnimatedChannels) | (m_AnimatePhysics ? Transform::kAnimatePhysics : 0);
    for (const auto& root : m_AffectedRoots)
        if (Transform* t = root.Resolve())
            t->SendTransformChanged(mask);
}

void Animation::SampleInternal()
{
    // The order matters: validation may ask for a rebind, and the masks need both the finished
    // curve tables and the final state order. Notification comes last, when the transforms hold
    // their new values.
    ValidateBoundTargets();
    if (m_DirtyFlags & AnimationState::kRebindCurves)
        RebuildBoundCurves();
    if (m_DirtyFlags & AnimationState::kResortStates)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    // With no state in the normalized blend the pose is not written, but additive states still
    // apply.
    if (!BuildActiveStateMasks())
        BlendPerCurve();
    else if (m_ActiveStateCount != 0)
        BlendMasked();
    BlendAdditive();
    SendTransformChangedToRoots();
}

// ---- Network provider --------------------------------------------------------------------

void AnimationStateNetworkProvider::GetStates(Animation& animation, AnimationStateNetworkRecord* out, int n)
{
    // Records and states are matched by index alone, so both ends must hold the same states in the
    // same order. Records past the state count are left unwritten, and a negative n does nothing.
    n = std::min(n, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        AnimationState* s = animation.GetStateAtIndex(i);
        out[i].enabled = s->IsEnabled() ? 1 : 0;
        out[i].weight = s->GetWeight();
        out[i].time = float(s->GetTime());
    }
}

void AnimationStateNetworkProvider::SetStates(Animation& animation, const AnimationStateNetworkRecord* records, int n)
{
    // A peer's count never reaches past this component's states.
    n = std::min(n, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        // Not null, since n was limited to the state count above, a call that also builds the
        // states if needed.
        AnimationState* s = animation.GetStateAtIndex(i);
        s->SetEnabled(records[i].enabled != 0);
        s->SetWeight(records[i].weight);
        s->SetTime(records[i].time);
    }
}

// ---- Registration ------------------------------------------------------------------------

void RegisterClassCallbacks_Animation()
{
    RegisterClassCallbacks(
        Animation::kClassID, [] { RegisterObjectClass<Animation>(); },
        [] {
            RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
            RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
            g_Manager = new AnimationManager();
            g_NetworkProvider = new AnimationStateNetworkProvider();
            AnimationClip::SetDidModifyClipCallback(&AnimationStateClipModified);
            GetFrameHooks().animationUpdate = [] {
                if (g_Manager)
                    g_Manager->Update();
            };
        },
        nullptr, [] {
            // The hook and the clip callback are detached before the manager and the provider are
            // deleted, and the globals are reset so that later null tests hold.
            GetFrameHooks().animationUpdate = nullptr;
            AnimationClip::SetDidModifyClipCallback(nullptr);
            delete g_NetworkProvider;
            g_NetworkProvider = nullptr;
            delete g_Manager;
            g_Manager = nullptr;
        });
}
