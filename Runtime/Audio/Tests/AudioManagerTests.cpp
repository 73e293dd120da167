/*
 * Starts an audio manager under many settings and checks the state it ends up in: group tree,
 * output, speaker mode, buffer size and logged errors. Building a ManagerScope runs the start-up,
 * so driver overrides and forced failures are set before it and the results are read straight
 * after. The timing tests then drive the DSP clock by hand: Mix moves it on, Update turns waiting
 * plays into channel starts, and SetPause shifts them. The rest covers the current listener, the
 * session settings and an awake after a failed start-up.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Misc/PlayerSettings.h"

using namespace audiotest;
using namespace AudioKit;

namespace
{
std::string GroupName(ChannelGroup* g)
{
    // Zeroed, so a getName call that writes nothing still yields a valid, empty string. The group
    // itself must not be null.
    char name[64] = {};
    g->getName(name, sizeof name);
    return name;
}
ChannelGroup* Parent(ChannelGroup* g)
{
    ChannelGroup* p = nullptr;
    g->getParentGroup(&p);
    return p;
}
} // namespace

TEST(AudioManager, StartUpBuildsTheGroupTree)
{
    ManagerScope m;
    ASSERT_NE(m->GetFMODSystem(), nullptr);
    EXPECT_EQ(GroupName(m->GetChannelGroup_FX_IgnoreVolume()), "FX_IgnoreVol");
    EXPECT_EQ(Parent(m->GetChannelGroup_FX_IgnoreVolume()), m->GetMasterGroup());
    EXPECT_EQ(Parent(m->GetChannelGroup_FX_UseVolume()), m->GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(Parent(m->GetChannelGroup_NoFX_IgnoreVolume()), m->GetMasterGroup());
    EXPECT_EQ(Parent(m->GetChannelGroup_NoFX_UseVolume()), m->GetChannelGroup_NoFX_IgnoreVolume());
    float volume = 0;
    // Only the UseVolume side follows the manager's volume; the IgnoreVolume groups stay at 1. A
    // quarter is exact in a float, so plain equality is enough.
    m->SetVolume(0.25f);
    m->GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    m->GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
}

TEST(AudioManager, NoDriverOrDisabledAudioSelectsTheNoSoundOutput)
{
    for (bool disabled : {false, true})
    {
        // The two causes are kept apart: the first pass has zero drivers with audio enabled, the
        // second turns audio off and leaves the driver count at -1, the value that is also put
        // back after start-up.
        SetDriverCountForTests(disabled ? -1 : 0);
        ManagerScope m(disabled);
        SetDriverCountForTests(-1);
        int output = -1;
        ASSERT_NE(m->GetFMODSystem(), nullptr);
        m->GetFMODSystem()->getOutput(&output);
        EXPECT_EQ(output, kOutputNoSound) << disabled;
        EXPECT_NE(m->GetChannelGroup_FX_UseVolume(), nullptr) << "start-up carries on";
    }
}

struct SpeakerCase
{
    int requested;
    int driver;
    int handed;
};

TEST(AudioManager, DriverSpeakerModeLowersTheRequestExceptForMode7)
{
    // The lower of request and driver mode wins: 5 on a driver of 2 hands over 2, and 2 on a
    // driver of 5 stays 2. Mode 7 is handed over as it is, even on a driver of 2. The manager
    // still reports the requested mode in each row.
    const SpeakerCase cases[] = {{5, 2, 2}, {2, 5, 2}, {7, 2, 7}, {6, 6, 6}};
    for (const SpeakerCase& c : cases)
    {
        SetDriverSpeakerModeForTests(c.driver);
        ManagerScope m(false, 0, c.requested);
        SetDriverSpeakerModeForTests(kSpeakerStereo);
        int mode = -1;
        m->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.handed) << c.requested << " " << c.driver;
        EXPECT_EQ(m->GetActiveSpeakerMode(), c.requested);
    }
}

TEST(AudioManager, DSPBufferSizeZeroKeepsTheKitsOwn)
{
    for (int size : {0, 512})
    {
        ManagerScope m(false, size);
        unsigned length = 0;
        int count = 0;
        m->GetFMODSystem()->getDSPBufferSize(&length, &count);
        EXPECT_EQ(length, size ? 512u : 1024u);
    }
}

TEST(AudioManager, FailingStartUpStepLogsItsMessageAndTheKitText)
{
    struct Case
    {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {"getNumDrivers", "FMOD failed to get number of drivers ... "},
        {"getDriverCaps", "FMOD failed to get driver capabilities ... "},
        {"init", "FMOD failed to initialize ... "},
        {"setCallback", "FMOD failed to setup system callbacks ... "},
        {"set3DRolloffCallback", "FMOD failed to setup channel callbacks ... "},
        {"createChannelGroup", "FMOD failed to setup channel groups ... "},
    };
    for (const Case& c : cases)
    {
        StartLogRecording();
        // Has to be armed before the ManagerScope, whose constructor makes the failing call.
        // Recording starts earlier still, or the message would be missed.
        FailNextSystemCallForTests(c.step, kErrInternal);
        {
            ManagerScope m;
            EXPECT_TRUE(Logged(std::string(c.message) + ErrorText(kErrInternal), kLogTypeError)) << c.step;
            EXPECT_EQ(m->GetLastFMODErrorResult(), kErrInternal);
            EXPECT_EQ(m->GetLastErrorString(), ErrorText(kErrInternal));
        }
        StopLogRecording();
    }
    // A refused speaker mode falls back to stereo.
    StartLogRecording();
    // Only the next call is refused, so the second attempt, with stereo, goes through and the
    // system reports mode 2.
    FailNextSystemCallForTests("setSpeakerMode", kErrInvalidParam);
    {
        ManagerScope m(false, 0, 5);
        EXPECT_TRUE(Logged("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.", kLogTypeError));
        int mode = 0;
        m->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, 2);
    }
    StopLogRecording();
}

TEST(AudioManager, NegativeTimeStartsThatLongAfterTheUpdatesClock)
{
    ManagerScope m;
    AudioClip* clip = MakeClip(RampWav(100000));
    {
        SourceObject s(clip);
        // Moves the clock off zero, so a start counted from clock 0 would come 333 frames early.
        // Counted from the update, the clip begins 44100 frames into the next mix: frame 44099 is
        // silent and frame 44101 holds sample 1. Indexes are doubled because the output is stereo.
        m.Mix(333);
        s.source->Play(-1.0);
        EXPECT_TRUE(s.source->IsPlaying()) << "a pending start still counts as playing";
        uint64_t clock = m->GetDSPClock();
        m->Update();
        std::vector<float> out = m.Mix(44100 + 10);
        EXPECT_EQ(out[(44100 - 1) * 2], 0.0f);
        EXPECT_FLOAT_EQ(out[(44100 + 1) * 2], RampValue(1));
        EXPECT_EQ(clock, 333u);
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioManager, PauseAndResumeShiftPendingStarts)
{
    ManagerScope m;
    AudioClip* clip = MakeClip(RampWav(100000));
    {
        // The inner block ends the source before its clip is destroyed, and the manager, declared
        // first, outlives both.
        SourceObject s(clip);
        s.source->Play(-0.1); // 4410 frames from the update
        m->Update();
        m.Mix(1000);
        m->SetPause(true);
        EXPECT_EQ(m->GetPausedSources().Empty(), false);
        m.Mix(5000);
        m->SetPause(false);
        EXPECT_EQ(m->GetAccumulatedPauseTicks(), 5000u);
        // The start moved from 4410 to 9410 on the clock, which now stands at 6000.
        std::vector<float> out = m.Mix(4000);
        // Frame 3410 of this mix is where the clip begins (9410 - 6000), so the checks take the
        // frames on either side of it.
        EXPECT_EQ(out[(3409) * 2], 0.0f);
        EXPECT_FLOAT_EQ(out[(3411) * 2], RampValue(1));
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioManager, ASourceScheduledTwiceKeepsOneEntryWithTheLastTime)
{
    ManagerScope m;
    AudioClip* clip = MakeClip(RampWav(1000));
    {
        SourceObject s(clip);
        // No Update runs between the calls or before the count, so the entry is still waiting in
        // the list when it is read.
        m->ScheduleSourcePlay(*s.source, 1.0);
        m->ScheduleSourcePlay(*s.source, 2.0);
        int count = 0;
        double time = 0;
        for (AudioSourceNode* n = m->GetScheduledSources().First(); n != m->GetScheduledSources().End(); n = n->next, ++count)
            time = n->time;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(time, 2.0);
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioManager, PauseWithNothingPlayingOnlyRecordsTheClock)
{
    ManagerScope m;
    m.Mix(100);
    m->SetPause(true);
    // A repeated pause must not count twice: the clock goes from 100 to 150 while paused, which
    // adds 50 ticks, and the 100 before the pause add none.
    m->SetPause(true);
    m.Mix(50);
    m->SetPause(false);
    EXPECT_EQ(m->GetAccumulatedPauseTicks(), 50u);
}

TEST(AudioManager, TheLastEnabledListenerIsTheCurrentOne)
{
    ManagerScope m;
    ListenerObject a, b;
    EXPECT_EQ(m->GetAudioListener(), b.listener);
    b.listener->SetEnabled(false);
    EXPECT_EQ(m->GetAudioListener(), a.listener);
    b.listener->SetEnabled(true);
    EXPECT_EQ(m->GetAudioListener(), b.listener);
}

TEST(AudioManager, TheAudioSessionFollowsThePlayerSettings)
{
    auto* settings = static_cast<PlayerSettings*>(Object::CreateByClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Recording gives category 4 whatever the other flag says; without it, overrideMusic picks 2
    // over 1. mixWithOthers is the inverse of overrideMusic in each row. Null settings, checked
    // last, give the same result as both flags off.
    const struct
    {
        bool recording, overrideMusic;
        int category, mixWithOthers;
    } cases[] = {{false, false, 1, 1}, {false, true, 2, 0}, {true, false, 4, 1}, {true, true, 4, 0}};
    for (const auto& c : cases)
    {
        settings->prepareIOSForRecording = c.recording;
        settings->overrideIPodMusic = c.overrideMusic;
        const AudioSessionSettings session = GetAudioSessionSettings(settings);
        EXPECT_EQ(session.category, c.category) << c.recording << c.overrideMusic;
        EXPECT_EQ(session.mixWithOthers, c.mixWithOthers) << c.recording << c.overrideMusic;
        EXPECT_EQ(session.forceSpeakerOutput, 0);
    }
    DestroySingleObject(settings);
    const AudioSessionSettings none = GetAudioSessionSettings(nullptr);
    EXPECT_EQ(none.category, 1);
    EXPECT_EQ(none.mixWithOthers, 1);
}

TEST(AudioManager, AnAwakeAfterAStartUpThatFailedPartWayDoesNotStartTheSystemAgain)
{
    StartLogRecording();
    FailNextSystemCallForTests("getMasterChannelGroup", kErrInternal);
    {
        ManagerScope m;
        ASSERT_NE(m->GetFMODSystem(), nullptr) << "the system object stays";
        EXPECT_TRUE(Logged(std::string("FMOD failed to setup channel groups ... ") + ErrorText(kErrInternal), kLogTypeError));
        // Recording starts afresh because the start-up error already contains "FMOD" and would
        // otherwise be found by the check after the awake.
        StopLogRecording();
        StartLogRecording();
        m->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_FALSE(Logged("FMOD", kLogTypeError)) << "no start-up step runs a second time on the same system";
    }
    StopLogRecording();
}
