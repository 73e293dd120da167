// The built-in audio filters: components that each own one effect DSP of the sound kit and feed
// their serialized settings into its parameters. A filter never places its DSP: a source on the
// same game object moves it into its wet group, a listener into the listener's effect group.
// Enabling and disabling the component switches the DSP's bypass. The reverb preset table here
// is shared with the reverb zones. Main thread only; the kit runs the DSPs on its mixer thread.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/AnimationCurve.h"

// The abstract base: the DSP type its member asks for and the DSP it owns.
class AudioFilter : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour, 181, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kNoDSP = 0x10000;

    AudioFilter(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~AudioFilter() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The DSP, created first when missing; null when the kit refused it.
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetExistingDSP() const { return m_DSP; }
    void CreateDSP();
    void ReleaseDSP();
    int GetDSPType() const { return m_DSPType; }

protected:
    // Members call this to write one field into its DSP parameter.
    void SetParameter(int index, float value);

    int m_DSPType = kNoDSP;
    AudioKit::DSP* m_DSP = nullptr;
};

class AudioLowPassFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter, 169, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    // The source's distance low-pass: with at least two keys the curve read at t (brought into
    // its key range) sets the cutoff, which is then pushed. One key leaves the cutoff alone.
    void ApplyDistanceCurve(float t);

    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve lowpassLevelCustomCurve;
};

class AudioHighPassFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter, 165, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

class AudioEchoFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter, 168, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};

class AudioDistortionFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter, 170, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_DistortionLevel = 0.5f;
};

class AudioChorusFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter, 166, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};

class AudioReverbFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    // Copies the selected preset row (0 to 26) into the fields; any other preset changes nothing.
    void ApplyPreset();

    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    float m_ReflectionsDelay = 0.0f;
    int32_t m_ReverbPreset = 27;

private:
    void SetDefaults();
};

// The kit's reverb record of preset 0 to 26; null for any other value.
const AudioKit::ReverbProperties* GetReverbPreset(int preset);
constexpr int kReverbPresetCount = 27;

void RegisterClassCallbacks_AudioFilter();
void RegisterClassCallbacks_AudioLowPassFilter();
void RegisterClassCallbacks_AudioHighPassFilter();
void RegisterClassCallbacks_AudioEchoFilter();
void RegisterClassCallbacks_AudioDistortionFilter();
void RegisterClassCallbacks_AudioChorusFilter();
void RegisterClassCallbacks_AudioReverbFilter();
