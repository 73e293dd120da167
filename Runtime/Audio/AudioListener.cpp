/*
 * Feeds the scene's listening point into the sound kit. When enabled, a listener records its
 * position, joins the manager's list and puts the filter DSPs of its game object into the
 * FX_IgnoreVol group. The manager then calls both update methods, and the velocity mode lets just
 * one of them run DoUpdate3D, which derives velocity from the last stored position. Filters are
 * reached through the component hooks, so their classes stay unknown here.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Vectors no longer than 0.00001 become zero, so a degenerate direction never causes a division by
// zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f::zero;
}

// Reruns the whole filter pass when the object gains a component, so a filter added after enabling
// joins the mix too.
void OnListenerDidAddComponent(Object* receiver, int, MessageData&) { static_cast<AudioListener*>(receiver)->ApplyFilters(); }
} // namespace

AudioListener::~AudioListener() { m_Node.RemoveFromList(); }

template <typename TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    // Position and velocity mode are not serialized: a loaded listener starts with mode 0 and
    // resolves it again.
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::AddToManager()
{
    // Without this seed the first velocity would be measured from the origin: at x = 100 and 50
    // updates a second, a still listener would report 5000 units per second.
    if (Transform* t = QueryComponent<Transform>())
        m_LastPosition = t->GetPosition();
    if (AudioManager* m = GetAudioManagerPtr())
        m->AddAudioListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    // Without a manager the node still has to leave whatever list it is in.
    if (AudioManager* m = GetAudioManagerPtr())
        m->RemoveAudioListener(*this);
    else
        m_Node.RemoveFromList();
}

void AudioListener::Update()
{
    if (IsVelocityUpdateDue(m_VelocityUpdateMode, GetGameObjectPtr(), 2))
        DoUpdate3D();
}

void AudioListener::FixedUpdate()
{
    if (IsVelocityUpdateDue(m_VelocityUpdateMode, GetGameObjectPtr(), 1))
        DoUpdate3D();
}

void AudioListener::DoUpdate3D()
{
    Transform* t = QueryComponent<Transform>();
    AudioManager* m = GetAudioManagerPtr();
    if (!t || !m)
        return;
    Vector3f position = t->GetPosition();
    auto* time = static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager));
    // Moving 0.1 units in a 0.02 second step gives 0.1 * 50 = 5 units per second. Without a time
    // manager the plain displacement is sent.
    Vector3f velocity = (position - m_LastPosition) * (time ? time->GetInvDeltaTime() : 1.0f);
    Vector3f up = NormalizedOrZero(t->TransformDirection(Vector3f(0, 1, 0)));
    Vector3f forward = NormalizedOrZero(t->TransformDirection(Vector3f(0, 0, 1)));
    m->SetListenerAttributes(position, velocity, up, forward);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    AudioManager* m = GetAudioManagerPtr();
    // The group is null until the kit has started and after it closes; ReloadFMODSounds calls this
    // again once the groups are rebuilt.
    if (!go || !m || !m->GetChannelGroup_FX_IgnoreVolume())
        return;
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Quarn::Component* component = go->GetComponentContainer()[size_t(i)].second;
        if (!component)
            continue; // gone: unloaded, or a script component whose file was not read
        Quarn::Component& c = *component;
        AudioKit::DSP* dsp = nullptr;
        if (IsDerivedFromClassID(c.GetCachedClassID(), kAudioFilterClassID) && hooks.builtinFilterDSP)
            dsp = hooks.builtinFilterDSP(c);
        else if (IsDerivedFromClassID(c.GetCachedClassID(), kMonoBehaviourClassID) && hooks.scriptFilterDSP)
            dsp = hooks.scriptFilterDSP(c, true);
        if (!dsp)
            continue;
        // Detaching first lets this method run repeatedly without adding a DSP twice.
        LogFMODError(dsp->remove());
        LogFMODError(m->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp));
    }
}

void AudioListener::ReleaseFilters()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    if (!go || !hooks.releaseBuiltinFilter)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Quarn::Component* component = go->GetComponentContainer()[size_t(i)].second;
        if (!component)
            continue; // gone: unloaded, or a script component whose file was not read
        Quarn::Component& c = *component;
        if (IsDerivedFromClassID(c.GetCachedClassID(), kAudioFilterClassID))
            hooks.releaseBuiltinFilter(c);
    }
}

void RegisterClassCallbacks_AudioListener()
{
    RegisterClassCallbacks(
        AudioListener::kClassID, &RegisterObjectClass<AudioListener>,
        [] { RegisterMessageCallback(AudioListener::kClassID, kDidAddComponent, OnListenerDidAddComponent, 0); }, nullptr, [] {});
}
