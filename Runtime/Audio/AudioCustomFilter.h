// The script audio filter: a script component whose script implements OnAudioFilterRead owns
// one of these, and through it a custom DSP of the sound kit. Each block that reaches the DSP
// is handed to the script as a managed float array with the channel count, on the kit's mixer
// thread (attached to the scripting runtime for the call), and what the script leaves in the
// array is the DSP's output. Creation, release and bypass changes run on the main thread.
//
// Built in the audio scripting library (it needs the scripting runtime); the script component
// only creates it through the audio module and deletes it.
#pragma once

#include "Platform/AudioKit/AudioKit.h"

class MonoBehaviour;
class AudioSource;
typedef struct _MonoDomain MonoDomain;

// What the script component needs to delete its filter without linking the audio scripting
// library (the destructor is virtual and reached through the object).
class AudioCustomFilterBase
{
public:
    virtual ~AudioCustomFilterBase() = default;
};

class AudioCustomFilter : public AudioCustomFilterBase
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    ~AudioCustomFilter() override;
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void CreateDSP();
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // Stops the source that plays the DSP alone, then releases the DSP.
    void Release();

    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }

    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);

private:
    MonoDomain* m_Domain = nullptr;
    AudioKit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    AudioSource* m_PlayingSource = nullptr;
};

// Installs the scripting side of audio (script filters, the managed sample buffers, script-made
// clips' callbacks) into the audio module's hooks; the player calls it once the scripting runtime
// runs, and the remove before the runtime stops.
void InstallAudioScriptingHooks();
void RemoveAudioScriptingHooks();
