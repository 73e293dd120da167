/*
 * Keeps the settings of the effect components in plain fields and carries them into sound kit DSPs
 * by parameter index. Transfer and Reset fill the fields, CheckConsistency limits them, and a
 * member's Update hands them to SetParameter, which writes only while the base class holds a DSP.
 * The DSP is made on demand and can be absent, so the fields are the lasting copy, and an Update
 * has to follow a new DSP or a changed field. The reverb member can also refill fields from the
 * preset table during Update. Registering the base class fills hooks that reach a filter through a
 * plain Component reference.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/CurveSerialize.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below lo gives lo, above hi gives hi (NaN is left to the kit, which refuses it).
float Range(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

using AudioKit::ReverbProperties;

// instance, environment, environment diffusion, room, room HF, room LF, decay time, decay HF
// ratio, decay LF ratio, reflections, reflections delay, reverb, reverb delay, modulation time,
// modulation depth, HF reference, LF reference, diffusion, density, flags.
constexpr ReverbProperties Row(int env, float envDiffusion, int roomHF, float decay, float decayHF, int reflections, float reflectionsDelay, int reverb,
                               float reverbDelay, float modulationTime, float modulationDepth, float diffusion, float density, unsigned flags,
                               int room = -1000)
{
    // The values written out here are the same in every row: instance 0, room LF 0, decay LF ratio
    // 1, and the HF and LF references 5000 and 250. Room is the last argument with a default
    // because only the first row departs from -1000.
    return ReverbProperties{0,     env,         envDiffusion, room,           roomHF,          0,      decay,     decayHF,   1.0f,    reflections,
                            reflectionsDelay, reverb, reverbDelay, modulationTime, modulationDepth, 5000.0f, 250.0f, diffusion, density, flags};
}

// The preset number is the index, and the environment in a row is one less: preset 0 holds
// environment -1 and preset 26 holds 25. Stored presets refer to rows by position, so inserting or
// reordering rows would change what they select. A row missing at the end would still compile and
// be filled with zeros.
const ReverbProperties kPresets[kReverbPresetCount] = {
    Row(-1, 1.0f, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 0.0f, 0.0f, 0x33f, -10000),
    Row(0, 1.0f, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(1, 1.0f, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(2, 1.0f, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(3, 1.0f, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 100.0f, 60.0f, 0x3f),
    Row(4, 1.0f, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(5, 1.0f, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(6, 1.0f, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(7, 1.0f, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(8, 1.0f, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Row(9, 1.0f, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(10, 1.0f, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(11, 1.0f, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(12, 1.0f, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(13, 1.0f, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(14, 0.3f, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(15, 0.3f, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 0.25f, 0.0f, 79.0f, 100.0f, 0x3f),
    Row(16, 0.5f, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.0f, 50.0f, 100.0f, 0x3f),
    Row(17, 0.27f, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0.0f, 27.0f, 100.0f, 0x1f),
    Row(18, 1.0f, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Row(19, 0.21f, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0.0f, 21.0f, 100.0f, 0x3f),
    Row(20, 1.0f, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Row(21, 0.8f, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 80.0f, 60.0f, 0x3f),
    Row(22, 1.0f, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 100.0f, 100.0f, 0x3f),
    Row(23, 0.5f, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Row(24, 0.6f, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 100.0f, 100.0f, 0x1f),
    Row(25, 0.5f, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
};

// The cast is not checked at run time, so the caller has to pass a component that really is an
// AudioFilter.
AudioFilter& AsFilter(Quarn::Component& c) { return static_cast<AudioFilter&>(c); }
} // namespace

const AudioKit::ReverbProperties* GetReverbPreset(int preset)
{
    // The pointer leads into the constant table: it stays valid for the whole run and the caller
    // must not free it. Both bounds matter because the number comes from a signed stored field; 26
    // gives the last row, while 27 and -1 give null.
    return preset >= 0 && preset < kReverbPresetCount ? &kPresets[preset] : nullptr;
}

// ---- AudioFilter ----

AudioFilter::~AudioFilter() { ReleaseDSP(); }

// The base adds no fields of its own. The DSP type comes from each member's constructor and the
// DSP pointer exists only at run time, so neither is transferred.
template <typename TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

void AudioFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class wakes first, then Update sends the loaded fields to a DSP that already
    // exists. Without one the parameter writes do nothing, and AddToManager sends the fields
    // later.
    Behaviour::AwakeAfterLoad(mode);
    Update();
}

// Creates the DSP but writes none of the member's settings to it; they arrive with the next
// Update.
void AudioFilter::CreateDSP()
{
    // An existing DSP is kept, since overwriting the pointer would lose the only reference through
    // which this class releases it. kNoDSP marks an object whose constructor chose no effect.
    if (m_DSP || m_DSPType == kNoDSP)
        return;
    // Either the manager or its sound system may be absent. The pointer then stays null and a
    // later call can try again.
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager ? manager->GetFMODSystem() : nullptr;
    if (!system)
        return;
    // The result goes into a local first, so m_DSP is set only after the kit reports success.
    AudioKit::DSP* dsp = nullptr;
    if (system->createDSPByType(m_DSPType, &dsp) != AudioKit::kOK)
        return;
    m_DSP = dsp;
    // A DSP can be requested while the component is disabled, so the new one takes its bypass from
    // the enabled state and stays silent in effect until AddToManager.
    m_DSP->setBypass(!GetEnabled());
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    // Creation is tried again on each call while there is no DSP, so an early failure is not
    // final.
    if (!m_DSP)
        CreateDSP();
    return m_DSP;
}

// Clearing the pointer makes a second call harmless: the release hook may run first and the
// destructor afterwards, and the DSP is released once. A later GetDSP builds a new one.
void AudioFilter::ReleaseDSP()
{
    if (m_DSP)
        m_DSP->release();
    m_DSP = nullptr;
}

// Settings are written before the bypass is lifted, so the effect does not start working on old
// values. The last step is needed for a DSP kept from an earlier RemoveFromManager, which left it
// bypassed.
void AudioFilter::AddToManager()
{
    if (!m_DSP)
        CreateDSP();
    Update();
    if (m_DSP)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The DSP is bypassed and not released, so it keeps its parameters and can be switched on
    // again by AddToManager without being rebuilt.
    if (m_DSP)
        m_DSP->setBypass(true);
}

// With no DSP the value is dropped here but stays in the member's field for the next Update. The
// kit's result is not passed on, so a caller does not learn of a refused value.
void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP)
        m_DSP->setParameter(index, value);
}

// ---- Low-pass ----

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = AudioKit::kDSPLowPass; }

// The version is set before the base class and the fields are transferred.
template <typename TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    // The fields are numbers and a curve, none of them an object reference, so the pass that
    // remaps references has nothing to do here. The other effect members use the same test.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
        transfer.Transfer(lowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The cutoff is limited before the curve is seeded below, because the seed is computed from
    // it.
    m_CutoffFrequency = Range(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = Range(m_LowpassResonanceQ, 1.0f, 10.0f);
    // An empty curve receives one key that expresses the cutoff as a level: 22000 gives 0, 5000
    // gives about 0.773 and 10 gives about 0.9995. ApplyDistanceCurve needs two keys, so this seed
    // alone does not move the cutoff.
    if (lowpassLevelCustomCurve.GetKeyCount() == 0)
        lowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // The curve is emptied so that CheckConsistency seeds it again from the default cutoff, giving
    // a single key of about 0.773. If the old keys stayed, they would outlive the reset.
    lowpassLevelCustomCurve = AnimationCurve();
    CheckConsistency();
}

// The indices are the low-pass DSP's own parameter numbers, so they must stay paired with these
// fields.
void AudioLowPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}

void AudioLowPassFilter::ApplyDistanceCurve(float t)
{
    if (lowpassLevelCustomCurve.GetKeyCount() < 2)
        return;
    auto [first, last] = lowpassLevelCustomCurve.GetRange();
    // Distances before the first key or past the last read the end keys, so the curve's behaviour
    // outside its keys plays no part. With keys from 0.2 to 0.8, a t of 0.95 is read at 0.8.
    float value = lowpassLevelCustomCurve.Evaluate(std::clamp(t, first, last));
    // A higher curve value means a lower cutoff: 0 gives 22000, 0.5 gives 11005 and 1 gives 10.
    // The result replaces the field itself, so the cutoff set before is not kept.
    m_CutoffFrequency = 22000.0f - 21990.0f * value;
    Update();
}

// ---- High-pass ----

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = AudioKit::kDSPHighPass; }

// Only the two numbers are transferred; unlike the low-pass, this class has no curve and sets no
// version.
template <typename TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = Range(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = Range(m_HighpassResonanceQ, 1.0f, 10.0f);
}

// The defaults already lie inside the limits of CheckConsistency, so no check follows. Only the
// fields change here; the DSP hears of it at the next Update.
void AudioHighPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// ---- Echo ----

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = AudioKit::kDSPEcho; }

template <typename TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_DecayRatio, "m_DecayRatio");
        transfer.Transfer(m_WetMix, "m_WetMix");
        transfer.Transfer(m_DryMix, "m_DryMix");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The delay is compared as a signed number: a stored 0xFFFFFFFF is -1 and becomes 10.
    int32_t delay = int32_t(m_Delay);
    // The limits are applied to the signed copy, then the result goes back to unsigned: 3 becomes
    // 10, 500 stays and 6000 becomes 5000.
    m_Delay = uint32_t(delay < 10 ? 10 : (delay > 5000 ? 5000 : delay));
    m_DecayRatio = Range(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = Range(m_WetMix, 0.0f, 1.0f);
    m_DryMix = Range(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    AudioFilter::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

// Parameter 2 is not written, so the DSP keeps the kit's own value there. Dry goes to 3 and wet to
// 4, the reverse of their order in Transfer, so the indices cannot be taken from the field order.
void AudioEchoFilter::Update()
{
    // Parameters are floats; a delay within the checked range of 10 to 5000 converts exactly.
    SetParameter(0, float(m_Delay));
    SetParameter(1, m_DecayRatio);
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// ---- Distortion ----

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::kDSPDistortion;
}

template <typename TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The level is held to 0 to 1, the same span as the echo's ratio and mixes.
    m_DistortionLevel = Range(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    AudioFilter::Reset();
    m_DistortionLevel = 0.5f;
}

// This effect has a single setting, sent as parameter 0.
void AudioDistortionFilter::Update() { SetParameter(0, m_DistortionLevel); }

// ---- Chorus ----

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = AudioKit::kDSPChorus; }

template <typename TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_DryMix, "m_DryMix");
        transfer.Transfer(m_WetMix1, "m_WetMix1");
        transfer.Transfer(m_WetMix2, "m_WetMix2");
        transfer.Transfer(m_WetMix3, "m_WetMix3");
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_Rate, "m_Rate");
        transfer.Transfer(m_Depth, "m_Depth");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::CheckConsistency()
{
    // Unlike the other settings here, whose lower limit is 0, the delay may not fall below 0.1.
    AudioFilter::CheckConsistency();
    m_DryMix = Range(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = Range(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = Range(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = Range(m_WetMix3, 0.0f, 1.0f);
    m_Delay = Range(m_Delay, 0.1f, 100.0f);
    m_Rate = Range(m_Rate, 0.0f, 20.0f);
    m_Depth = Range(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Reset()
{
    AudioFilter::Reset();
    // The dry mix and the three wet mixes start equal, matching the initial values in the class.
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// Here the parameter numbers 0 to 6 follow the order of the fields in Transfer.
void AudioChorusFilter::Update()
{
    SetParameter(0, m_DryMix);
    SetParameter(1, m_WetMix1);
    SetParameter(2, m_WetMix2);
    SetParameter(3, m_WetMix3);
    SetParameter(4, m_Delay);
    SetParameter(5, m_Rate);
    SetParameter(6, m_Depth);
}

// ---- Reverb ----

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = AudioKit::kDSPSfxReverb; }

// The transfer order differs from the parameter order in Update: the room LF level, for example,
// comes late here but is parameter 12. Changing one list does not call for the same change in the
// other.
template <typename TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_DryLevel, "m_DryLevel");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
        transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    // 27 is one past the last table row, so GetReverbPreset returns null and the fields above stay
    // as they are set. It is the value that leaves the settings to the user.
    m_ReverbPreset = 27;
}

void AudioReverbFilter::CheckConsistency()
{
    // The preset number is not limited here; GetReverbPreset answers null for numbers outside the
    // table, and ApplyPreset then leaves the fields alone.
    AudioFilter::CheckConsistency();
    m_DryLevel = Range(m_DryLevel, -10000.0f, 0.0f);
    m_Room = Range(m_Room, -10000.0f, 0.0f);
    m_RoomHF = Range(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = Range(m_RoomRolloff, -10000.0f, 0.0f);
    m_DecayTime = Range(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = Range(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = Range(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = Range(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = Range(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = Range(m_Diffusion, 0.0f, 100.0f);
    m_Density = Range(m_Density, 0.0f, 100.0f);
    m_HFReference = Range(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = Range(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = Range(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Reset()
{
    AudioFilter::Reset();
    // Restoring the preset number along with the levels matters: a table preset left selected
    // would overwrite these defaults at the next Update.
    SetDefaults();
}

void AudioReverbFilter::ApplyPreset()
{
    const ReverbProperties* row = GetReverbPreset(m_ReverbPreset);
    if (!row)
        return;
    // The kit's record stores the levels as whole numbers, hence the conversions. Preset 1, for
    // instance, gives room -1000, room HF -100, reflections -2602, reverb 200 and a decay time of
    // 1.49. The record has no dry level, so m_DryLevel stays as set.
    m_Room = float(row->room);
    m_RoomHF = float(row->roomHF);
    m_RoomLF = float(row->roomLF);
    m_ReflectionsLevel = float(row->reflections);
    m_ReverbLevel = float(row->reverb);
    m_DecayTime = row->decayTime;
    m_DecayHFRatio = row->decayHFRatio;
    m_ReverbDelay = row->reverbDelay;
    m_HFReference = row->hfReference;
    m_LFReference = row->lfReference;
    m_Diffusion = row->diffusion;
    m_Density = row->density;
}

void AudioReverbFilter::Update()
{
    // SetParameter would ignore the writes anyway; leaving early also keeps the preset from
    // overwriting the fields while there is no DSP.
    if (!m_DSP)
        return;
    // The preset has to be copied before the writes so that they send its values. It is copied on
    // every Update, so while a preset from 0 to 26 is selected, hand edits to the fields it covers
    // last only until the next one.
    ApplyPreset();
    SetParameter(0, m_DryLevel);
    SetParameter(1, m_Room);
    SetParameter(2, m_RoomHF);
    SetParameter(3, m_DecayTime);
    SetParameter(4, m_DecayHFRatio);
    SetParameter(5, m_ReflectionsLevel);
    SetParameter(6, m_ReflectionsDelay);
    SetParameter(7, m_ReverbLevel);
    SetParameter(8, m_ReverbDelay);
    SetParameter(9, m_Diffusion);
    SetParameter(10, m_Density);
    SetParameter(11, m_HFReference);
    SetParameter(12, m_RoomLF);
    SetParameter(13, m_LFReference);
}

// ---- Registration ----

void RegisterClassCallbacks_AudioFilter()
{
    // The base class is registered together with the hooks, which work on any member because
    // creation and release live in AudioFilter.
    RegisterClassCallbacks(AudioFilter::kClassID, &RegisterObjectClass<AudioFilter>, nullptr, nullptr, nullptr);
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    hooks.builtinFilterDSP = [](Quarn::Component& c) { return AsFilter(c).GetDSP(); };
    // The component survives this call with a null DSP, and the next fetch through the hook above
    // creates another.
    hooks.releaseBuiltinFilter = [](Quarn::Component& c) { AsFilter(c).ReleaseDSP(); };
    // The component passed must be an AudioLowPassFilter: the cast is unchecked, and another kind
    // of filter would make the call undefined.
    hooks.applyDistanceLowPass = [](Quarn::Component& c, float t) { static_cast<AudioLowPassFilter&>(c).ApplyDistanceCurve(t); };
}

void RegisterClassCallbacks_AudioLowPassFilter()
{
    // The members register only their class; the hooks set with the base class already serve them.
    RegisterClassCallbacks(AudioLowPassFilter::kClassID, &RegisterObjectClass<AudioLowPassFilter>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_AudioHighPassFilter()
{
    RegisterClassCallbacks(AudioHighPassFilter::kClassID, &RegisterObjectClass<AudioHighPassFilter>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_AudioEchoFilter()
{
    RegisterClassCallbacks(AudioEchoFilter::kClassID, &RegisterObjectClass<AudioEchoFilter>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_AudioDistortionFilter()
{
    RegisterClassCallbacks(AudioDistortionFilter::kClassID, &RegisterObjectClass<AudioDistortionFilter>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_AudioChorusFilter()
{
    RegisterClassCallbacks(AudioChorusFilter::kClassID, &RegisterObjectClass<AudioChorusFilter>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_AudioReverbFilter()
{
    RegisterClassCallbacks(AudioReverbFilter::kClassID, &RegisterObjectClass<AudioReverbFilter>, nullptr, nullptr, nullptr);
}
