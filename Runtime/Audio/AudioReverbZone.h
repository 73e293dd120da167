// A reverb placed in the scene: the zone owns one 3D reverb of the sound kit at its game
// object's position, fully applied inside the minimum distance and fading out towards the
// maximum distance. Its environment comes from a preset row (0 to 26) or from its own fields.
// The audio manager keeps the enabled zones in a list and moves each one every frame. Main
// thread only.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour, 167, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The record for a preset value: that row for 0 to 26, else one built from the fields.
    AudioKit::ReverbProperties GetReverbProperties(int preset) const;
    void ApplyPresetToFields();
    void ActivateReverb();
    void UpdateProperties();
    void ReleaseReverb();

    AudioKit::Reverb3D* GetReverb() const { return m_KitReverb; }
    AudioReverbZoneNode& GetListNode() { return m_Node; }

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    int32_t m_Room = -1000;
    int32_t m_RoomHF = -100;
    float m_DecayTime = 1.49f;
    float m_DecayHFRatio = 0.83f;
    int32_t m_Reflections = -2602;
    float m_ReflectionsDelay = 0.007f;
    int32_t m_Reverb = 200;
    float m_ReverbDelay = 0.011f;
    float m_HFReference = 5000.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_LFReference = 250.0f;
    int32_t m_RoomLF = 0;

private:
    void SendPosition();

    AudioKit::Reverb3D* m_KitReverb = nullptr;
    AudioReverbZoneNode m_Node{this};
};

void RegisterClassCallbacks_AudioReverbZone();
