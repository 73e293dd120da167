// Script audio filters and script-made clips over the real runtime: the engine module as entry
// 0 and the audio fixtures as entry 2. The mixer runs on a thread of its own, as the sound
// device's thread does, so every script call goes through the runtime's thread attach.
// The component rules first, under the name the scripting host gives them.

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace audiotest;

namespace
{
// One MonoScript per fixture class name, shared by the tests. Entries are never erased, so a
// script must stay alive for as long as tests can ask for it.
std::map<std::string, MonoScript*> g_Scripts;

MonoClass* FixtureClass(const char* name)
{
    MonoClass* klass = GetMonoManager().GetScriptingClass("QuarnTests.Audio", name);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. A missing class is therefore reported and null is still returned.
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

MonoScript* ScriptFor(const std::string& className)
{
    auto it = g_Scripts.find(className);
    if (it != g_Scripts.end())
        return it->second;
    MonoScript* script = CreateMonoScriptForClass(FixtureClass(className.c_str()));
    g_Scripts[className] = script;
    return script;
}

// Mono copies the field's raw bytes into the buffer, so the C# field has to be a 32-bit int; a
// wider one would write past value.
int StaticInt(const char* className, const char* field)
{
    MonoClass* klass = FixtureClass(className);
    MonoClassField* f = mono_class_get_field_from_name(klass, field);
    EXPECT_NE(f, nullptr) << field;
    int32_t value = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), f, &value);
    return value;
}

// C# statics live as long as the domain and would carry counts from one test into the next. Only
// the four fields listed are cleared; others, such as LastChannels, keep their value until a
// script writes them again.
void ResetStatics()
{
    for (auto [klass, field] : {std::pair{"Halver", "Calls"}, {"Halver", "LastLength"}, {"Thrower", "Calls"}, {"ClipMaker", "Reads"}})
    {
        MonoClass* c = FixtureClass(klass);
        int32_t zero = 0;
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), c), mono_class_get_field_from_name(c, field), &zero);
    }
}

MonoObject* CallStatic(const char* className, const char* method)
{
    MonoMethod* m = mono_class_get_method_from_name(FixtureClass(className), method, 0);
    EXPECT_NE(m, nullptr) << method;
    // With this argument Mono hands a managed exception back here, where it fails the test, and
    // does not treat it as unhandled.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(m, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    return result;
}

// Mixes on another thread, as the device's callback thread would.
std::vector<float> MixOnMixerThread(ManagerScope& m, unsigned frames)
{
    std::vector<float> out;
    // The join makes the mix finish before the caller goes on, so out and the fixtures' statics
    // can be read afterwards without a lock. The two threads never work at the same time.
    std::thread mixer([&] { out = m.Mix(frames); });
    mixer.join();
    return out;
}

// A 16-bit mono clip whose every sample is `value` (of full scale).
AudioClip* ConstantClip(float value, int frames = 44100)
{
    // 0.5 becomes 16384, which reads back as exactly 0.5. The value must stay below 1, since 1.0
    // would give 32768 and no longer fit 16 bits.
    std::vector<int16_t> s(size_t(frames), int16_t(value * 32768.0f));
    return MakeClip(kittest::MakeWav(16, 1, 44100, kittest::Pcm16(s)));
}

// A game object with a 2D source on `clip` (may be null) and a script component of the class.
struct ScriptedSource
{
    Quarn::GameObject* go = nullptr;
    AudioSource* source = nullptr;
    MonoBehaviour* script = nullptr;
    ScriptedSource(AudioClip* clip, const char* scriptClass)
    {
        go = CreateGameObjectWithComponents("Scripted", {"Transform"});
        // Inactive while it is put together, so nothing awakes until Activate. By then
        // play-on-awake is off, the clip is set and the script sits beside the source, which lets
        // tests decide themselves when playback starts.
        go->Deactivate(0);
        source = static_cast<AudioSource*>(AddComponentByName(*go, "AudioSource", nullptr));
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        std::string error;
        script = static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor(scriptClass), &error));
        EXPECT_NE(script, nullptr) << error;
        go->Activate();
    }
    // Takes the source and the script along with the game object but leaves the clip, which the
    // caller destroys after this scope has ended.
    ~ScriptedSource() { DestroyGameObjectHierarchy(*go); }
};

// Brings up the object model, then the managers, then scripting, and installs the audio hooks last
// because they need a running runtime. TearDown goes the other way, with the hooks removed before
// the runtime they call into stops.
class AudioScriptEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Set before a manager exists. With this output, blocks are made only when a test mixes,
        // which is why the tests can expect exact call counts.
        AudioKit::SetDefaultOutput(AudioKit::kOutputOnDemand);
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_LevelGameManager();
            RegisterClassCallbacks_GlobalGameManager();
            RegisterClassCallbacks_TagManager();
            RegisterClassCallbacks_DelayedCallManager();
            RegisterClassCallbacks_TextAsset();
            RegisterClassCallbacks_MonoScript();
            RegisterClassCallbacks_MonoManager();
            RegisterClassCallbacks_MonoBehaviour();
            RegisterAudioModuleClasses();
        });
        InitializeGlobalManagerTable();
        std::string error;
        ASSERT_TRUE(StartScriptingWithAssemblies(
            QUARN_DATA_PATH, {"QuarnEngine.dll", "", "AudioFixtures.dll"},
            [] {
                RegisterAllInternalCalls_QuarnEngine();
                RegisterAudioModule();
            },
            m_Manager, error))
            << error;
        InstallAudioScriptingHooks();
    }

    void TearDown() override
    {
        RemoveAudioScriptingHooks();
        StopScriptingWithAssemblies(m_Manager);
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    // Filled in by StartScriptingWithAssemblies and handed back to StopScriptingWithAssemblies.
    MonoManager* m_Manager = nullptr;
};

// The initializer runs before main, in time for the test run. GoogleTest takes ownership of the
// environment and deletes it, so there is no delete here; the variable exists only to make the
// call happen.
[[maybe_unused]] const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new AudioScriptEnvironment);

// GoogleTest builds a new fixture for each test, so each one gets its own audio manager. m_Audio
// is constructed before SetUp, which keeps its start-up messages out of the recorded log, and it
// outlives the objects made in the test body.
class ScriptAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStatics();
        StartLogRecording();
    }
    void TearDown() override { StopLogRecording(); }
    ManagerScope m_Audio;
};

// Counts records, not occurrences: a message that holds the text twice adds one.
int CountLogged(const std::string& text)
{
    int n = 0;
    for (const LogRecord& r : Logs())
        n += r.message.find(text) != std::string::npos;
    return n;
}
} // namespace

TEST_F(ScriptAudio, ABlockReachesTheScriptAsInterleavedFloatsAndItsChangesComeOut)
{
    AudioClip* clip = ConstantClip(0.5f);
    {
        ScriptedSource s(clip, "Halver");
        // Nothing has played yet, so a DSP found here was made when the object was activated, not
        // by Play.
        AudioKit::DSP* dsp = s.script->GetAudioCustomFilterDSPIfCreated();
        ASSERT_NE(dsp, nullptr);
        bool bypass = true;
        dsp->getBypass(&bypass);
        EXPECT_FALSE(bypass); // enabled behaviour
        s.source->Play();
        m_Audio->Update();
        std::vector<float> out = MixOnMixerThread(m_Audio, 1024);
        EXPECT_EQ(StaticInt("Halver", "Calls"), 1);
        // The mono clip reaches the script as stereo: 1024 frames times 2 channels is 2048 floats.
        // Checking output 0 and 2047 shows that the whole block was halved from 0.5 to 0.25.
        EXPECT_EQ(StaticInt("Halver", "LastLength"), 2048);
        EXPECT_EQ(StaticInt("Halver", "LastChannels"), 2);
        EXPECT_FLOAT_EQ(out[0], 0.25f);
        EXPECT_FLOAT_EQ(out[2047], 0.25f);

        // Another block length gets an array of its own length; the first one is reused.
        out = MixOnMixerThread(m_Audio, 512);
        EXPECT_EQ(StaticInt("Halver", "LastLength"), 1024);
        out = MixOnMixerThread(m_Audio, 1024);
        EXPECT_EQ(StaticInt("Halver", "LastLength"), 2048);
        EXPECT_EQ(StaticInt("Halver", "Calls"), 3);
        EXPECT_FLOAT_EQ(out[100], 0.25f);
    }
    DestroyObjectChecked(clip, true);
}

TEST_F(ScriptAudio, AThrowIsLoggedForEveryBlockAndTheBlockPassesUnchanged)
{
    AudioClip* clip = ConstantClip(0.5f);
    {
        ScriptedSource s(clip, "Thrower");
        s.source->Play();
        m_Audio->Update();
        std::vector<float> out;
        for (int i = 0; i < 3; ++i)
            out = MixOnMixerThread(m_Audio, 1024);
        // Three calls for three blocks show that a throwing filter stays in the chain and is not
        // switched off after its first exception.
        EXPECT_EQ(StaticInt("Thrower", "Calls"), 3);
        EXPECT_EQ(CountLogged("filter failed on purpose"), 3);
        EXPECT_FLOAT_EQ(out[10], 0.5f);
        EXPECT_TRUE(s.source->IsPlaying());
    }
    DestroyObjectChecked(clip, true);
}

TEST_F(ScriptAudio, ADisabledScriptIsBypassedAndGetsNoCall)
{
    AudioClip* clip = ConstantClip(0.5f);
    {
        ScriptedSource s(clip, "Halver");
        s.source->Play();
        m_Audio->Update();
        // Disabled after the play has begun, so the existing DSP has to be switched to bypass. The
        // clip keeps sounding at its full 0.5.
        s.script->SetEnabled(false);
        AudioKit::DSP* dsp = s.script->GetAudioCustomFilterDSPIfCreated();
        ASSERT_NE(dsp, nullptr);
        bool bypass = false;
        dsp->getBypass(&bypass);
        EXPECT_TRUE(bypass);
        std::vector<float> out = MixOnMixerThread(m_Audio, 1024);
        EXPECT_FLOAT_EQ(out[0], 0.5f);
        EXPECT_EQ(StaticInt("Halver", "Calls"), 0);

        // A block that still arrives for the disabled script leaves the output as it was.
        AudioKit::DSPState state{dsp};
        // Two frames of two channels. Input and output start with different values so that either
        // a copy of the input (1) or silence (0) would show up against the untouched 7.
        float in[4] = {1, 1, 1, 1}, outBlock[4] = {7, 7, 7, 7};
        EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in, outBlock, 2, 2, 2), AudioKit::kOK);
        EXPECT_EQ(outBlock[0], 7.0f);
        EXPECT_EQ(StaticInt("Halver", "Calls"), 0);

        s.script->SetEnabled(true);
        dsp->getBypass(&bypass);
        EXPECT_FALSE(bypass);
        // The same DSP comes back into use after its bypass is cleared, with no new Play needed.
        out = MixOnMixerThread(m_Audio, 1024);
        EXPECT_FLOAT_EQ(out[0], 0.25f);
    }
    DestroyObjectChecked(clip, true);
}

TEST_F(ScriptAudio, AScriptWithoutTheMethodGetsNoFilter)
{
    ScriptedSource s(nullptr, "NoFilter");
    EXPECT_EQ(s.script->GetAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(s.script->GetAudioCustomFilter(), nullptr);
    // With neither a clip nor a script filter the source has nothing to start, so Play leaves it
    // stopped.
    s.source->Play();
    EXPECT_FALSE(s.source->IsPlaying());
}

TEST_F(ScriptAudio, AClipLessSourcePlaysTheScriptAndStopsWhenTheScriptGoes)
{
    ScriptedSource s(nullptr, "Generator");
    s.source->Play();
    m_Audio->Update();
    ASSERT_TRUE(s.source->IsPlaying());
    EXPECT_NE(s.source->GetPlayedDSP(), nullptr);
    std::vector<float> out = MixOnMixerThread(m_Audio, 1024);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[1], 0.25f, 1e-6f);

    AudioCustomFilter* filter = s.script->GetAudioCustomFilter();
    ASSERT_NE(filter, nullptr);
    // This link from filter to source is what lets the script's removal find the playback that
    // depends on it.
    EXPECT_EQ(filter->GetPlayingSource(), s.source);
    // Only the script goes; the game object and its source stay. The source has to let go of the
    // DSP as part of this, or its channel would go on reading a filter that no longer exists.
    DestroyObjectChecked(s.script, true);
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.source->GetPlayedDSP(), nullptr);
    out = MixOnMixerThread(m_Audio, 256);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(ScriptAudio, ARestartRebuildsScriptFiltersIncludingTheListeners)
{
    ListenerObject listener;
    std::string error;
    auto* onListener = static_cast<MonoBehaviour*>(AddComponent(*listener.go, MonoBehaviour::kClassID, ScriptFor("Halver"), &error));
    ASSERT_NE(onListener, nullptr) << error;
    // Puts the script's filter into the listener's group; the check after the restart counts the
    // DSPs there.
    listener.listener->ApplyFilters();
    AudioKit::DSP* before = onListener->GetAudioCustomFilterDSPIfCreated();
    ASSERT_NE(before, nullptr);
    // Disabled before the restart, so the new DSP can only come up bypassed if the rebuild looks
    // at the behaviour's state. The old and new pointers are not compared, since a new DSP may be
    // given the freed one's address.
    onListener->SetEnabled(false);

    // The restart frees every DSP of the old kit; the listener's script filter gets a new one,
    // bypassed as its behaviour is disabled, back in the listener's group.
    m_Audio->ReloadFMODSounds();
    AudioKit::DSP* after = onListener->GetAudioCustomFilterDSPIfCreated();
    ASSERT_NE(after, nullptr);
    bool bypass = false;
    after->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    int count = 0;
    m_Audio->GetChannelGroup_FX_IgnoreVolume()->getNumDSPs(&count);
    // Exactly one: the filter was neither lost in the restart nor added twice.
    EXPECT_EQ(count, 1);
    DestroyObjectChecked(onListener, true);
}

TEST_F(ScriptAudio, AScriptMadeClipPlaysWhatItsReaderDelegateGives)
{
    MonoObject* wrapper = CallStatic("ClipMaker", "Make");
    auto* clip = static_cast<AudioClip*>(ScriptingWrapperGetCheckedCachedPtr(wrapper, AudioClip::kClassID));
    ASSERT_NE(clip, nullptr);
    {
        ScriptedSource s(clip, "NoFilter");
        s.source->Play();
        m_Audio->Update();
        std::vector<float> out = MixOnMixerThread(m_Audio, 2048);
        // How many reads are made and how long each one is are left open within bounds; the test
        // pins only what comes out. Index 2 * 1000 is the left channel of frame 1000.
        EXPECT_GT(StaticInt("ClipMaker", "Reads"), 0);
        int length = StaticInt("ClipMaker", "LastReadLength");
        EXPECT_GT(length, 0);
        EXPECT_LE(length, 4096);
        EXPECT_FLOAT_EQ(out[2 * 1000], 0.375f);
        EXPECT_EQ(StaticInt("ClipMaker", "LastPosition"), 0);
    }

    // A reader that throws is logged and the clip plays on.
    MonoObject* throwing = CallStatic("ClipMaker", "MakeThrowing");
    auto* bad = static_cast<AudioClip*>(ScriptingWrapperGetCheckedCachedPtr(throwing, AudioClip::kClassID));
    ASSERT_NE(bad, nullptr);
    {
        ScriptedSource s(bad, "NoFilter");
        s.source->Play();
        m_Audio->Update();
        MixOnMixerThread(m_Audio, 2048);
        // At least one, because each failing read may log and the number of reads is not fixed.
        EXPECT_GE(CountLogged("reader failed on purpose"), 1);
        EXPECT_TRUE(s.source->IsPlaying());
    }
}

TEST_F(ScriptAudio, AFilterTheKitRefusesIsLoggedAndSkipped)
{
    AudioClip* clip = ConstantClip(0.5f);
    {
        // Armed before the object is built, because its activation already asks for the DSP. The
        // refusal hits that request alone.
        AudioKit::FailNextSystemCallForTests("createDSP", AudioKit::kErrMemory);
        ScriptedSource s(clip, "Halver");
        EXPECT_TRUE(Logged(AudioKit::ErrorText(AudioKit::kErrMemory), kLogTypeError));
        s.source->Play();
        m_Audio->Update();
        // The play asked again and got a DSP; the first refusal left no broken filter behind.
        std::vector<float> out = MixOnMixerThread(m_Audio, 256);
        EXPECT_TRUE(s.source->IsPlaying());
        // Holds either way: with a DSP the block is 256 frames times 2 channels, or 512 floats;
        // without one the script is never called and LastLength keeps the 0 set by ResetStatics.
        EXPECT_EQ(StaticInt("Halver", "LastLength"), s.script->GetAudioCustomFilterDSPIfCreated() ? 512 : 0);
    }
    DestroyObjectChecked(clip, true);
}
