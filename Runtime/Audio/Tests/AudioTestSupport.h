// The audio tests' world: the object model with the audio classes, an AudioManager in its slot
// over the on-demand output, game objects with audio components, clips from bytes, and a log
// recorder.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/Tests/KitTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace audiotest
{
struct LogRecord
{
    std::string message;
    LogType type;
};
std::vector<LogRecord>& Logs();
void StartLogRecording();
void StopLogRecording();
bool Logged(const std::string& text, LogType type);

// A started manager in slot 3 (on-demand output); destroyed at the end.
class ManagerScope
{
public:
    explicit ManagerScope(bool disableAudio = false, int dspBufferSize = 0, int speakerMode = 2);
    ~ManagerScope();
    AudioManager& operator*() const { return *m_Manager; }
    AudioManager* operator->() const { return m_Manager; }
    AudioManager* get() const { return m_Manager; }
    std::vector<float> Mix(unsigned frames);

private:
    AudioManager* m_Manager;
};

AudioClip* MakeClip(const std::vector<uint8_t>& bytes, int loadType = AudioClip::kDecompressOnLoad, bool threeD = false);
// A 16-bit mono ramp: frame i holds i, so output values name the source frame.
std::vector<uint8_t> RampWav(int frames, int rate = 44100);
inline float RampValue(int i) { return float(i) / 32768.0f; }

struct SourceObject
{
    Quarn::GameObject* go = nullptr;
    AudioSource* source = nullptr;
    Transform* transform = nullptr;
    explicit SourceObject(AudioClip* clip, bool playOnAwake = false, const char* name = "Source");
    ~SourceObject();
};

struct ListenerObject
{
    Quarn::GameObject* go = nullptr;
    AudioListener* listener = nullptr;
    Transform* transform = nullptr;
    ListenerObject();
    ~ListenerObject();
};
} // namespace audiotest
