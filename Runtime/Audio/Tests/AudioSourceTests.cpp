/*
 * Plays ramp clips through audio sources and reads the mixed output to find which clip sample
 * sounds at which frame. Setters store values on the source, Play hands it to the manager, and the
 * manager's Update brings starts and positions to the channel before Mix renders frames. The tests
 * therefore call Update after Play wherever they look at the sound itself. Others check states,
 * value ranges, rolloff gains and the effect of the listener's position.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <cmath>

using namespace audiotest;
using namespace AudioKit;

namespace
{
// The manager is declared first, so it is running when the clip is made and still there when the
// destructor frees it. Sources must be declared after the World, so that they are gone before
// their clip.
struct World
{
    ManagerScope manager;
    AudioClip* clip = MakeClip(RampWav(50000));
    ~World() { DestroyObjectChecked(clip, true); }
};

// Needs a source that has a main channel; the pointer is not checked.
bool ChannelPaused(AudioSource& s)
{
    bool paused = false;
    s.GetMainChannel()->getPaused(&paused);
    return paused;
}
} // namespace

TEST(AudioSource, PlayPauseResumeRestartAndStop)
{
    World w;
    SourceObject s(w.clip);
    EXPECT_FALSE(s.source->IsPlaying());
    s.source->Play();
    w.manager->Update();
    AudioKit::Channel* first = s.source->GetMainChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(s.source->IsPlaying());
    w.manager.Mix(1000);

    // Pause, then Play resumes from the paused place on the same channel.
    s.source->Pause();
    EXPECT_FALSE(s.source->IsPlaying());
    // Frames mixed during the pause must not move the play position: the next sample heard is
    // 1000, not 1500.
    w.manager.Mix(500);
    s.source->Play();
    EXPECT_EQ(s.source->GetMainChannel(), first);
    EXPECT_TRUE(s.source->IsPlaying());
    std::vector<float> out = w.manager.Mix(10);
    EXPECT_FLOAT_EQ(out[0], RampValue(1000));

    // Play on a running channel restarts from sample 0.
    s.source->Play();
    w.manager->Update();
    out = w.manager.Mix(10);
    // A resume would give sample 1014 here instead of 4. The time check agrees: 10 frames are
    // about 0.0002 s, while a position carried on from before would be near 0.023 s.
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(4));
    EXPECT_NEAR(s.source->GetTime(), 0.0f, 0.001f);

    s.source->Stop();
    EXPECT_EQ(s.source->GetMainChannel(), nullptr);
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_TRUE(w.manager->GetSources().Empty());
}

TEST(AudioSource, PlayOnAwakeAndDisabledSources)
{
    World w;
    {
        // No Play call is made; creating the source with play-on-awake set is enough.
        SourceObject s(w.clip, true);
        EXPECT_TRUE(s.source->IsPlaying());
    }
    StartLogRecording();
    {
        SourceObject s(w.clip);
        s.source->SetEnabled(false);
        s.source->Play();
        EXPECT_FALSE(s.source->IsPlaying());
        EXPECT_TRUE(Logged("Can not play a disabled audio source", kLogTypeWarning));
    }
    StopLogRecording();
    // Disabling a playing source stops it.
    SourceObject s(w.clip);
    s.source->Play();
    s.source->SetEnabled(false);
    EXPECT_EQ(s.source->GetMainChannel(), nullptr);
}

TEST(AudioSource, SetClipWithTheSameClipKeepsPlayingAnyOtherStops)
{
    World w;
    SourceObject s(w.clip);
    s.source->Play();
    s.source->SetClip(w.clip);
    EXPECT_TRUE(s.source->IsPlaying());
    s.source->SetClip(nullptr);
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.source->GetClip(), nullptr);
}

TEST(AudioSource, WithoutAClipOrFilterNothingPlaysAndNothingIsLogged)
{
    World w;
    StartLogRecording();
    SourceObject s(nullptr);
    s.source->Play();
    EXPECT_EQ(s.source->GetMainChannel(), nullptr);
    EXPECT_TRUE(Logs().empty());
    StopLogRecording();
}

TEST(AudioSource, PlayWhileAllAudioIsPausedWaitsOnThePausedList)
{
    World w;
    // Paused before the source exists, so the play has to join the paused list from the start.
    // Lifting the pause moves it to the playing list and releases its channel.
    w.manager->SetPause(true);
    SourceObject s(w.clip);
    s.source->Play();
    EXPECT_TRUE(s.source->IsPlaying()) << "the user-paused flag is clear";
    w.manager->Update();
    EXPECT_TRUE(ChannelPaused(*s.source));
    EXPECT_FALSE(w.manager->GetPausedSources().Empty());
    w.manager->SetPause(false);
    EXPECT_FALSE(ChannelPaused(*s.source));
    EXPECT_FALSE(w.manager->GetSources().Empty());
}

TEST(AudioSource, SettersKeepValuesInRange)
{
    World w;
    SourceObject s(w.clip);
    s.source->SetVolume(2.0f);
    EXPECT_EQ(s.source->GetVolume(), 1.0f);
    s.source->SetPan(-4.0f);
    EXPECT_EQ(s.source->GetPan(), -1.0f);
    s.source->SetPriority(300);
    EXPECT_EQ(s.source->GetPriority(), 255);
    s.source->SetDopplerLevel(9.0f);
    EXPECT_EQ(s.source->GetDopplerLevel(), 5.0f);
    s.source->SetMinDistance(5.0f);
    s.source->SetMaxDistance(2.0f);
    // A maximum below the minimum is raised to it, so 2 becomes 5. CheckConsistency then goes a
    // step further and puts the maximum just above the minimum.
    EXPECT_EQ(s.source->GetMaxDistance(), 5.0f);
    s.source->CheckConsistency();
    EXPECT_FLOAT_EQ(s.source->GetMaxDistance(), 5.000001f);
    StartLogRecording();
    s.source->SetPitch(5.0f);
    EXPECT_EQ(s.source->GetPitch(), 5.0f) << "only movie sound tracks clamp in the setter";
    s.source->SetPitch(NAN);
    s.source->SetPitch(INFINITY);
    EXPECT_EQ(s.source->GetPitch(), 5.0f);
    EXPECT_TRUE(Logged("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", kLogTypeError));
    EXPECT_TRUE(Logged("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", kLogTypeError));
    StopLogRecording();
    // With the movie flag on the clip, the setter itself clamps, turning -1 into 0. The flag is
    // cleared again before the consistency check, which leaves 0 as it is.
    w.clip->SetMovieAudio(true);
    s.source->SetPitch(-1.0f);
    EXPECT_EQ(s.source->GetPitch(), 0.0f);
    w.clip->SetMovieAudio(false);
    s.source->CheckConsistency();
    EXPECT_EQ(s.source->GetPitch(), 0.0f);
}

TEST(AudioSource, PitchSetsTheChannelFrequency)
{
    World w;
    SourceObject s(w.clip);
    s.source->SetPitch(2.0f);
    s.source->Play();
    w.manager->Update();
    std::vector<float> out = w.manager.Mix(100);
    // At double pitch each output frame moves two samples on, so frame 10 holds sample 20.
    EXPECT_FLOAT_EQ(out[10 * 2], RampValue(20));
}

TEST(AudioSource, CurvesComeBackFromTheConsistencyCheck)
{
    World w;
    SourceObject s(w.clip);
    // A reference to the source's own curve, so the assignment below empties it in place. The
    // check refills an empty rolloff curve with keys (0, 1) and (1, 0), and lowers the pan key
    // from 1.5 to 1.
    AnimationCurve& rolloff = s.source->GetCustomRolloffCurve();
    rolloff = AnimationCurve();
    AnimationCurve& pan = s.source->GetPanLevelCurve();
    pan = AnimationCurve();
    pan.AddKey(Keyframe(0.0f, 1.5f));
    s.source->CheckConsistency();
    ASSERT_EQ(rolloff.GetKeyCount(), 2);
    EXPECT_EQ(rolloff.GetKey(0).time, 0.0f);
    EXPECT_EQ(rolloff.GetKey(0).value, 1.0f);
    EXPECT_EQ(rolloff.GetKey(1).time, 1.0f);
    EXPECT_EQ(rolloff.GetKey(1).value, 0.0f);
    EXPECT_EQ(pan.GetKey(0).value, 1.0f);
}

struct RolloffCase
{
    int mode;
    float minDistance, maxDistance, scale, distance, gain;
};

TEST(AudioSource, RolloffGainTable)
{
    // Mode 0 fits 1 / (1 + scale * (d / min - 1)): scale 2 at distance 2 gives 1/3, and distances
    // inside the minimum give 1. Mode 1 is a straight line: (11 - 6) / (11 - 1) = 0.5, with 0 past
    // the maximum and 1 when both distances are equal. Mode 2 reads the curve at d / max, so 250
    // of 500 gives 0.5. An unknown mode such as 7 leaves the gain at 1.
    const RolloffCase cases[] = {
        {0, 1, 500, 1, 0.5f, 1.0f}, {0, 1, 500, 1, 1, 1.0f},     {0, 1, 500, 1, 2, 0.5f},   {0, 1, 500, 1, 10, 0.1f},
        {0, 1, 500, 2, 2, 1.0f / 3}, {1, 1, 11, 1, 0, 1.0f},     {1, 1, 11, 1, 6, 0.5f},    {1, 1, 11, 1, 11, 0.0f},
        {1, 1, 11, 1, 20, 0.0f},    {1, 3, 3, 1, 100, 1.0f},     {2, 1, 500, 1, 0, 1.0f},   {2, 1, 500, 1, 250, 0.5f},
        {2, 1, 500, 1, 500, 0.0f},  {2, 1, 500, 1, 900, 0.0f},   {7, 1, 500, 1, 900, 1.0f},
    };
    World w;
    SourceObject s(w.clip);
    for (const RolloffCase& c : cases)
    {
        s.source->SetRolloffMode(c.mode);
        // The minimum goes first because SetMaxDistance raises a value below the current minimum,
        // which must be this row's.
        s.source->SetMinDistance(c.minDistance);
        s.source->SetMaxDistance(c.maxDistance);
        w.manager->SetRolloffScale(c.scale);
        EXPECT_NEAR(s.source->ComputeRolloffGain(c.distance), c.gain, 1e-5) << c.mode << " d=" << c.distance;
    }
}

TEST(AudioSource, ChannelWithoutASourceGetsNoGain)
{
    World w;
    AudioKit::Channel* c = nullptr;
    // Played directly on the system, so no AudioSource stands behind the channel, and the callback
    // has to answer 0 without one.
    ASSERT_EQ(w.manager->GetFMODSystem()->playSound(-1, w.clip->GetSound(), true, &c), kOK);
    EXPECT_EQ(AudioSourceRolloffCallback(c, 1.0f), 0.0f);
}

TEST(AudioSource, ThreeDSourcesFollowTheListener)
{
    ManagerScope m;
    std::vector<uint8_t> wav = kittest::MakeWav(16, 1, 44100, kittest::Pcm16(kittest::ToneSamples16(441, 44100, 88200, 0.5f)));
    AudioClip* clip = MakeClip(wav, AudioClip::kDecompressOnLoad, true);
    {
        ListenerObject listener;
        SourceObject s(clip);
        s.source->SetRolloffMode(1);
        s.source->SetMinDistance(0);
        s.source->SetMaxDistance(10);
        s.transform->SetPosition(Vector3f(2, 0, 0));
        s.source->Play();
        m->Update();
        float gain = 0;
        s.source->GetMainChannel()->getDistanceGain(&gain);
        // The listener sits at the origin and the source 2 away, so linear rolloff from 0 to 10
        // gives (10 - 2) / 10 = 0.8. Once moved to 6 it gives 0.4, which shows that the pan level
        // of 0.3 does not scale the distance gain.
        EXPECT_NEAR(gain, 0.8f, 1e-5);
        std::vector<float> out = m.Mix(4410);
        EXPECT_GT(kittest::Rms(out, 2, 1), 1.5 * kittest::Rms(out, 2, 0)) << "a voice to the right is louder on the right";

        // A one-key pan-level curve of 0.3 is read at every distance.
        s.source->GetPanLevelCurve() = AnimationCurve();
        s.source->GetPanLevelCurve().AddKey(Keyframe(0.0f, 0.3f));
        s.transform->SetPosition(Vector3f(6, 0, 0));
        m->Update();
        s.source->GetMainChannel()->getDistanceGain(&gain);
        EXPECT_NEAR(gain, 0.4f, 1e-5);
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioSource, MaxDistanceZeroAtTheListenerGivesNoNaN)
{
    ManagerScope m;
    AudioClip* clip = MakeClip(RampWav(1000), AudioClip::kDecompressOnLoad, true);
    {
        ListenerObject listener;
        SourceObject s(clip);
        s.source->SetMinDistance(0);
        // Source and listener share a position, so dividing the distance by either limit would be
        // 0 / 0. One NaN would spread through the mix, hence the check on each sample.
        s.source->SetMaxDistance(0);
        s.source->Play();
        m->Update();
        std::vector<float> out = m.Mix(100);
        for (float x : out)
            ASSERT_FALSE(std::isnan(x));
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioListener, FirstUpdateReportsMovementSinceEnabling)
{
    ManagerScope m;
    ListenerObject l;
    EXPECT_EQ(l.listener->GetVelocityUpdateMode(), 0);
    // Moved after the listener was enabled but before the first Update, which has to notice the
    // change, store the new position and switch the mode from 0 to 2.
    l.transform->SetPosition(Vector3f(0, 0, 3));
    m->Update();
    EXPECT_EQ(l.listener->GetVelocityUpdateMode(), 2);
    EXPECT_EQ(l.listener->GetLastPosition().z, 3.0f);
}
