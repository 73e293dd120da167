// The seam between the engine core and audio: the module enters the core's module table and
// installs its IAudio object, through which the player loop pauses, updates and fixed-updates
// audio, downloads and movies make clips, and script components get their filter DSPs. It also
// owns the registration list of every audio class.
#pragma once

#include "Runtime/Misc/ModuleInterfaces.h"

#include <string>

class AudioModule final : public IAudio
{
public:
    void SetPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    AudioClip* CreateAudioClipFromWWW(WWW& download, bool threeD, bool stream, int soundType) override;
    AudioClip* CreateAudioClipFromMovie(WWW& download) override;
    bool IsFormatSupported(const char* extension) override;
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter& filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour& behaviour) override;
    AudioKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter& filter) override;
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override;
    void AwakeAudioManager(int awakeMode) override;
};

// The module table's class-registration entry: every class of the module, in its order.
void RegisterAudioModuleClasses();

// The player's headless sound: the kit's on-demand output (set before the audio manager starts),
// optionally written to a WAV file, and mixed one frame step at a time. Without an on-demand
// output the mix call does nothing.
void ConfigureHeadlessAudio(const std::string& wavPath);
void MixHeadlessAudioFrame(double seconds);
