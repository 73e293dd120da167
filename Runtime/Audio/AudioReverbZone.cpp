/*
 * Keeps one 3D reverb of the sound kit in step with a scene component. The preset number selects
 * either a table row or the zone's own fields, and the resulting record goes to the kit through
 * UpdateProperties. Enabling the zone creates or reactivates the reverb and joins the manager's
 * list; each update then resends position and distances. Disabling only switches the reverb off,
 * and the kit object lives until ReleaseReverb. The registration function publishes these steps as
 * hooks for code that works through the hook table.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
template <class T>
T Range(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Null when there is no audio manager, or when the manager has no kit system; callers test for it.
AudioKit::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetFMODSystem() : nullptr;
}
} // namespace

// The preset is applied at once so that a new zone's fields already agree with its default preset.
AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) { ApplyPresetToFields(); }

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    m_Node.RemoveFromList();
}

template <typename TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The zone's own fields are plain numbers, so a pass that only remaps object references has
    // nothing to visit here.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_Reflections, "m_Reflections");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_Reverb, "m_Reverb");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

AudioKit::ReverbProperties AudioReverbZone::GetReverbProperties(int preset) const
{
    // A table row wins over the fields. Only a preset without a row reaches the code below, where
    // values the zone has no field for are given fixed numbers.
    if (const AudioKit::ReverbProperties* row = GetReverbPreset(preset))
        return *row;
    AudioKit::ReverbProperties p;
    p.instance = 0;
    p.environment = -1;
    p.envDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33f;
    return p;
}

// For a preset without a row the record is built from these same fields, so they come back
// unchanged; the rolloff factor is set to 0 in either case.
void AudioReverbZone::ApplyPresetToFields()
{
    AudioKit::ReverbProperties p = GetReverbProperties(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::Reset()
{
    Behaviour::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ApplyPresetToFields();
}

void AudioReverbZone::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_MinDistance = m_MinDistance < 0.0f ? 0.0f : m_MinDistance;
    // Must follow the minimum's own clamp, since it compares against the corrected value: a
    // minimum of 20 with a maximum of 15 ends as 20 and 20.
    m_MaxDistance = m_MaxDistance < m_MinDistance ? m_MinDistance : m_MaxDistance;
    m_Room = Range<int32_t>(m_Room, -10000, 0);
    m_RoomHF = Range<int32_t>(m_RoomHF, -10000, 0);
    m_DecayTime = Range(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = Range(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = Range<int32_t>(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = Range(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = Range<int32_t>(m_Reverb, -10000, 2000);
    m_ReverbDelay = Range(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = Range(m_HFReference, 1000.0f, 20000.0f);
    m_RoomRolloffFactor = Range(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = Range(m_Diffusion, 0.0f, 100.0f);
    m_Density = Range(m_Density, 0.0f, 100.0f);
    m_LFReference = Range(m_LFReference, 20.0f, 1000.0f);
    m_RoomLF = Range<int32_t>(m_RoomLF, -10000, 0);
}

void AudioReverbZone::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Runs after loading so that a table preset overrides whatever field values were stored.
    // UpdateProperties then does nothing unless a reverb already exists.
    ApplyPresetToFields();
    UpdateProperties();
}

void AudioReverbZone::ActivateReverb()
{
    AudioKit::System* system = KitSystem();
    // The reverb is created once and reused on later activations. If creation fails the error is
    // logged and the pointer stays null, so the next call tries again.
    if (!m_KitReverb && system)
    {
        AudioKit::Reverb3D* reverb = nullptr;
        if (!LogFMODError(system->createReverb(&reverb)))
            m_KitReverb = reverb;
    }
    if (m_KitReverb)
        m_KitReverb->setActive(true);
    UpdateProperties();
    if (system)
        system->update();
}

void AudioReverbZone::SendPosition()
{
    if (!m_KitReverb)
        return;
    // A zone without a transform is placed at the origin. The distances are sent along with the
    // position, so a changed distance reaches the kit on the next update.
    Vector3f position = Vector3f::zero;
    if (Transform* t = QueryComponent<Transform>())
        position = t->GetPosition();
    AudioKit::Vector p{position.x, position.y, position.z};
    m_KitReverb->set3DAttributes(&p, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::UpdateProperties()
{
    if (!m_KitReverb)
        return;
    SendPosition();
    AudioKit::ReverbProperties p = GetReverbProperties(m_ReverbPreset);
    m_KitReverb->setProperties(&p);
}

void AudioReverbZone::Update() { SendPosition(); }

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb)
        m_KitReverb->release();
    // Clearing the pointer makes a second release harmless and lets ActivateReverb create a new
    // reverb later.
    m_KitReverb = nullptr;
}

void AudioReverbZone::AddToManager()
{
    ActivateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    // The reverb is only switched off, not released, so enabling the zone again skips the creation
    // step in ActivateReverb.
    if (m_KitReverb)
        m_KitReverb->setActive(false);
    m_Node.RemoveFromList();
}

void RegisterClassCallbacks_AudioReverbZone()
{
    RegisterClassCallbacks(AudioReverbZone::kClassID, &RegisterObjectClass<AudioReverbZone>, nullptr, nullptr, nullptr);
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    hooks.releaseAllReverbs = [] {
        std::vector<Object*> zones;
        // Zones are found by class rather than through the manager's list, because a disabled zone
        // has left the list but can still hold a reverb.
        Object::FindObjectsOfType(AudioReverbZone::kClassID, &zones, true);
        for (Object* o : zones)
            static_cast<AudioReverbZone*>(o)->ReleaseReverb();
    };
    hooks.activateReverb = [](AudioReverbZone& z) { z.ActivateReverb(); };
    hooks.updateReverb = [](AudioReverbZone& z) { z.Update(); };
    hooks.reverbZoneNode = [](AudioReverbZone& z) -> AudioReverbZoneNode& { return z.GetListNode(); };
}
