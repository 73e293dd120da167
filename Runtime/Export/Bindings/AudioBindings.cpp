// Internal calls of AudioClip and AudioSource: the clip's format, samples and script-made
// clips; the source's clip, volume, time and playback.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Raises instead of returning when the wrapper has no live clip behind it, so the calls below use
// the reference without a null check; Source does the same for audio sources.
AudioClip& Clip(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<AudioClip>(self); }
AudioSource& Source(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<AudioSource>(self); }

// The frames a float array holds for the clip; none for a clip without channels (its count
// would otherwise divide by zero).
unsigned FramesFor(AudioClip& clip, ScriptingArrayPtr data)
{
    int channels = clip.GetChannelCount();
    // The division rounds down, so an incomplete last frame is dropped: 1001 floats for a
    // 2-channel clip give 500 frames, and the last float is left out.
    return channels > 0 ? unsigned(ScriptingArrayLength(data) / size_t(channels)) : 0u;
}
} // namespace

extern "C" float QuarnEngine_AudioClip_get_length(ScriptingObjectPtr self) { return Clip(self).GetLengthSec(); }
extern "C" int32_t QuarnEngine_AudioClip_get_samples(ScriptingObjectPtr self) { return int32_t(Clip(self).GetSampleCount()); }
extern "C" int32_t QuarnEngine_AudioClip_get_channels(ScriptingObjectPtr self) { return Clip(self).GetChannelCount(); }
extern "C" int32_t QuarnEngine_AudioClip_get_frequency(ScriptingObjectPtr self) { return Clip(self).GetFrequency(); }
extern "C" ScriptingBool QuarnEngine_AudioClip_get_isReadyToPlay(ScriptingObjectPtr self) { return Clip(self).IsReadyToPlay(); }

extern "C" void QuarnEngine_AudioClip_GetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int32_t offsetSamples)
{
    AudioClip& clip = Clip(self);
    unsigned frames = FramesFor(clip, data);
    // With zero frames the address of element 0 is not taken, since an empty array has no such
    // element.
    if (frames)
        clip.GetData(static_cast<float*>(ScriptingArrayElementAddress(data, 0, sizeof(float))), frames, unsigned(offsetSamples));
}

// Samples handed to a clip that has no channels are dropped without an error, because FramesFor
// then gives 0.
extern "C" void QuarnEngine_AudioClip_SetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int32_t offsetSamples)
{
    AudioClip& clip = Clip(self);
    unsigned frames = FramesFor(clip, data);
    if (frames)
        clip.SetData(static_cast<const float*>(ScriptingArrayElementAddress(data, 0, sizeof(float))), frames, unsigned(offsetSamples));
}

extern "C" ScriptingObjectPtr QuarnEngine_AudioClip_Construct_Internal()
{
    Object* clip = Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!clip)
        return nullptr;
    // Reset runs before the wrapper is made, so a script never gets hold of a clip that has not
    // been through it.
    clip->Reset();
    return GetOrCreateScriptingWrapper(clip);
}

// Works on an existing clip, such as the one Construct_Internal returns. The channel count is
// narrowed to 16 bits and has to fit in them to arrive unchanged.
extern "C" void QuarnEngine_AudioClip_Init_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t lengthSamples, int32_t channels,
                                                   int32_t frequency, ScriptingBool threeD, ScriptingBool stream)
{
    Clip(self).InitWithPCMCallbacks(ScriptingStringToStdString(name), lengthSamples, int16_t(channels), frequency, threeD != 0, stream != 0);
}

extern "C" void QuarnEngine_AudioSource_set_volume(ScriptingObjectPtr self, float value) { Source(self).SetVolume(value); }
extern "C" float QuarnEngine_AudioSource_get_time(ScriptingObjectPtr self) { return Source(self).GetTime(); }

extern "C" ScriptingObjectPtr QuarnEngine_AudioSource_get_clip(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Source(self).GetClip());
}

extern "C" void QuarnEngine_AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // Only the source has to be alive: the clip goes through the lookup that can answer null
    // instead of raising, so SetClip can receive null.
    Source(self).SetClip(ScriptingObjectTo<AudioClip>(clip));
}

extern "C" void QuarnEngine_AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    if (delay != 0)
    {
        // The lookup that does not raise lets the warning go out with id 0 for a dead source; the
        // exception then comes from Source below.
        AudioSource* source = ScriptingObjectTo<AudioSource>(self);
        WarningStringInstanceID("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", source ? source->GetInstanceID() : 0);
    }
    // The delay counts samples at 44100 Hz; a negative time is a delay from now.
    double time = double(delay) * -2.2675736961451248e-05;
    // A delay of 44100 gives about -1.0, one second from now, and 22050 gives about -0.5; a delay
    // of 0 gives a zero time.
    Source(self).Play(time);
}

extern "C" void QuarnEngine_AudioSource_Stop(ScriptingObjectPtr self) { Source(self).Stop(); }
extern "C" void QuarnEngine_AudioSource_INTERNAL_CALL_Pause(ScriptingObjectPtr self) { Source(self).Pause(); }
extern "C" ScriptingBool QuarnEngine_AudioSource_get_isPlaying(ScriptingObjectPtr self) { return Source(self).IsPlaying(); }
