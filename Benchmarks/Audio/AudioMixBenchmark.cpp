// The sound kit's mixer on its on-demand output, one thread: how many seconds of audio it
// mixes per CPU second with many 3D voices (16-bit clips at pitches other than 1, moving with
// Doppler, rolloff asked of the engine's callback at every 3D update, pan level and spread),
// and with voices that decode Ogg Vorbis as they play. One iteration is one 30 Hz frame: every
// voice's 3D attributes are set (which asks the rolloff callback), the kit is updated, and a
// frame of sound is mixed. The counter "x_realtime" is audio seconds per CPU second; the goal
// is at least 200 at 64 voices.
//
// Also: the engine's per-frame 3D update of one audio source (AudioSource::Update, which
// hands the kit the place, velocity and orientation and evaluates the distance curves): 64
// sources per iteration; items_per_second counts sources.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/OggEncoder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace AudioKit;

namespace
{
constexpr int kRate = 44100;
constexpr unsigned kFrameSamples = kRate / 30;

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

std::vector<float> Tone(float frequency, size_t frames)
{
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = 0.25f * float(std::sin(2.0 * M_PI * frequency * double(i) / kRate));
    return s;
}

// One second of a 16-bit mono tone as a WAV file.
std::vector<uint8_t> ToneWav(float frequency)
{
    std::vector<float> tone = Tone(frequency, kRate);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(b, uint32_t(36 + tone.size() * 2));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, kRate);
    Put32(b, kRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, uint32_t(tone.size() * 2));
    for (float x : tone)
        Put16(b, uint16_t(int16_t(std::lrint(x * 32767.0f))));
    return b;
}

float InverseRolloff(Channel*, float distance) { return std::min(1.0f, 2.0f / std::max(distance, 0.001f)); }

struct Voice
{
    Channel* channel = nullptr;
    Vector position, velocity;
};

// A kit on the on-demand output with `count` looping 3D voices of `sound`, spread around the
// listener and moving towards or away from it.
struct Scene
{
    System* system = nullptr;
    Sound* sound = nullptr;
    std::vector<Voice> voices;
    std::vector<float> out = std::vector<float>(size_t(kFrameSamples) * 2);

    Scene(const std::vector<uint8_t>& data, unsigned createMode, int count)
    {
        System_Create(&system);
        system->setOutput(kOutputOnDemand);
        system->init(count + 28, kInitNormal, nullptr);
        system->set3DRolloffCallback(&InverseRolloff);
        system->set3DSettings(1.0f, 1.0f, 1.0f);
        CreateSoundExInfo info;
        info.length = unsigned(data.size());
        system->createSound(reinterpret_cast<const char*>(data.data()), kOpenMemory | kMode3D | kLoopNormal | kSoftware | createMode, &info, &sound);
        for (int i = 0; i < count; ++i)
        {
            Voice v;
            system->playSound(-1, sound, true, &v.channel);
            if (!v.channel)
                continue;
            float angle = float(i) * 0.7f;
            float distance = 1.0f + float(i % 16);
            v.position = {distance * std::cos(angle), 0.5f, distance * std::sin(angle)};
            v.velocity = {(i % 2 ? 3.0f : -3.0f) * std::cos(angle), 0, (i % 2 ? 3.0f : -3.0f) * std::sin(angle)};
            v.channel->setMode(kMode3D | kLoopNormal | kCustomRolloff3D);
            v.channel->setFrequency(float(kRate) * (0.8f + 0.01f * float(i % 40)));
            v.channel->set3DMinMaxDistance(1.0f, 500.0f);
            v.channel->set3DDopplerLevel(1.0f);
            v.channel->set3DPanLevel(0.8f);
            v.channel->set3DSpread(60.0f);
            v.channel->setPaused(false);
            voices.push_back(v);
        }
        Vector origin, still, forward{0, 0, 1}, up{0, 1, 0};
        system->set3DListenerAttributes(0, &origin, &still, &forward, &up);
    }
    ~Scene()
    {
        system->close();
        system->release();
    }

    void Frame()
    {
        for (Voice& v : voices)
        {
            v.position.x += v.velocity.x / 30.0f;
            v.position.z += v.velocity.z / 30.0f;
            if (std::fabs(v.position.x) > 20 || std::fabs(v.position.z) > 20)
                v.velocity = {-v.velocity.x, 0, -v.velocity.z};
            v.channel->set3DAttributes(&v.position, &v.velocity);
        }
        system->update();
        system->mixOnDemand(out.data(), kFrameSamples);
        benchmark::DoNotOptimize(out.data());
    }
};

void Report(benchmark::State& state, size_t voices)
{
    state.counters["voices"] = double(voices);
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * kFrameSamples / kRate, benchmark::Counter::kIsRate);
}

void BM_Mix3DVoices16Bit(benchmark::State& state)
{
    Scene scene(ToneWav(440), kCreateSample, int(state.range(0)));
    for (auto _ : state)
        scene.Frame();
    Report(state, scene.voices.size());
}
BENCHMARK(BM_Mix3DVoices16Bit)->Arg(32)->Arg(64)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Mix3DVoicesOgg(benchmark::State& state)
{
    static const std::vector<uint8_t> ogg = EncodeOggVorbis(Tone(440, kRate), 1, kRate);
    Scene scene(ogg, kCreateCompressedSample, int(state.range(0)));
    for (auto _ : state)
        scene.Frame();
    Report(state, scene.voices.size());
}
BENCHMARK(BM_Mix3DVoicesOgg)->Arg(64)->Unit(benchmark::kMicrosecond);

// The engine's per-frame 3D update of a playing 3D source, with a listener.
void BM_AudioSource3DUpdate(benchmark::State& state)
{
    SetDefaultOutput(kOutputOnDemand);
    auto* manager = static_cast<AudioManager*>(Object::CreateByClassID(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetGlobalManager(kAudioManager, manager);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);

    auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->Set3D(true);
    clip->SetLoadType(AudioClip::kDecompressOnLoad);
    clip->SetAudioData(ToneWav(440));
    clip->AwakeAfterLoad(kDidLoadFromDisk);

    Quarn::GameObject* listener = CreateGameObjectWithComponents("Listener", {"Transform", "AudioListener"});
    std::vector<Quarn::GameObject*> objects;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Source", {"Transform"});
        go->Deactivate(0);
        auto* source = static_cast<AudioSource*>(AddComponentByName(*go, "AudioSource", nullptr));
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        source->SetLoop(true);
        go->Activate();
        go->QueryComponent<Transform>()->SetPosition(Vector3f(float(i % 8), 0, float(i / 8)));
        source->Play();
        objects.push_back(go);
        sources.push_back(source);
    }
    manager->Update();
    for (auto _ : state)
        for (AudioSource* s : sources)
            s->Update();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sources.size()));
    for (Quarn::GameObject* go : objects)
        DestroyGameObjectHierarchy(*go);
    DestroyGameObjectHierarchy(*listener);
    DestroyObjectChecked(clip, true);
    SetGlobalManager(kAudioManager, nullptr);
    DestroyObjectChecked(manager, true);
}
BENCHMARK(BM_AudioSource3DUpdate)->Unit(benchmark::kNanosecond);
} // namespace

int main(int argc, char** argv)
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_GameObject();
        RegisterClassCallbacks_Component();
        RegisterClassCallbacks_Behaviour();
        RegisterClassCallbacks_Transform();
        RegisterClassCallbacks_GameManager();
        RegisterClassCallbacks_GlobalGameManager();
        RegisterAudioModuleClasses();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
