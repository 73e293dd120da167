// How the audio manager, sources and listeners reach the audio components that are built
// outside their own files (reverb zones, built-in filters, script filters): each fills its
// entries when its class registers. An empty entry means no such component exists.
#pragma once

#include "Runtime/Audio/AudioManager.h"

namespace AudioKit
{
class DSP;
}
namespace Quarn
{
class Component;
}
// The built-in filters' base class (AudioFilter, built outside this area).
constexpr int kAudioFilterClassID = 181;

class AudioCustomFilter;
class MonoBehaviour;

struct AudioComponentHooks
{
    // Reverb zones.
    void (*releaseAllReverbs)() = nullptr;
    void (*activateReverb)(AudioReverbZone& zone) = nullptr;
    void (*updateReverb)(AudioReverbZone& zone) = nullptr;
    AudioReverbZoneNode& (*reverbZoneNode)(AudioReverbZone& zone) = nullptr;
    // Built-in filters (classes derived from AudioFilter): the DSP, made on demand; release.
    AudioKit::DSP* (*builtinFilterDSP)(Quarn::Component& filter) = nullptr;
    void (*releaseBuiltinFilter)(Quarn::Component& filter) = nullptr;
    // A low-pass filter's distance curve read at t (distance / maximum distance).
    void (*applyDistanceLowPass)(Quarn::Component& lowPass, float t) = nullptr;
    // Script filters of script components: the DSP (created on demand when `create`), release.
    AudioKit::DSP* (*scriptFilterDSP)(Quarn::Component& behaviour, bool create) = nullptr;
    void (*releaseScriptFilter)(Quarn::Component& behaviour) = nullptr;
    // Sets every live script filter's bypass from its behaviour's enabled flag (kit restart).
    void (*rebypassScriptFilters)() = nullptr;
    // The script filter a DSP carries as user data: its player is set or cleared.
    void (*setScriptFilterPlayer)(void* filter, AudioSource* source) = nullptr;
    // Releases the DSP of every live script filter (before the kit closes).
    void (*releaseAllScriptFilters)() = nullptr;
    // The script filters themselves (the module's interface forwards to these).
    AudioCustomFilter* (*createCustomFilter)(MonoBehaviour& behaviour) = nullptr;
    AudioKit::DSP* (*customFilterDSP)(AudioCustomFilter& filter, bool create) = nullptr;
};

AudioComponentHooks& GetAudioComponentHooks();
