// The built-in filters and the reverb zones: their ranges, the values their DSPs and reverbs
// receive, bypass on enabling and disabling, and the effects heard through a playing source
// (properties, not golden output).
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <cmath>
#include <functional>

using namespace audiotest;
using namespace AudioKit;

namespace
{
// Drives real components on real game objects and checks them at three depths: the fields after
// clamping, the values read back from the audio kit, and the samples mixed from a playing source.
// FilteredSource and ZoneObject build the objects inactive, let the test change fields, run
// CheckConsistency and only then activate. A ManagerScope opens each test, so it outlives the
// objects declared after it. Clips belong to the tests, which destroy them by hand once no source
// is playing them.
constexpr int kRate = 44100;

// A game object with a source playing `clip` (2D, not looping) and one component of `filterClass`
// added before it is activated; `setup` may change the filter first.
struct FilteredSource
{
    Quarn::GameObject* go = nullptr;
    AudioSource* source = nullptr;
    // Stays null when no filter class is given, which is how the dry reference sources are built;
    // Filter() must not be called on those.
    Quarn::Component* filter = nullptr;

    // The order matters: the object is inactive while the source and filter are added, so
    // activation first sees the clip and the fields that setup has already changed.
    FilteredSource(AudioClip* clip, const char* filterClass, const std::function<void(Quarn::Component&)>& setup = nullptr)
    {
        go = CreateGameObjectWithComponents("Filtered", {"Transform"});
        go->Deactivate(0);
        source = static_cast<AudioSource*>(AddComponentByName(*go, "AudioSource", nullptr));
        // Keeps activation from starting the clip, so that a test decides when playback begins.
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        if (filterClass)
        {
            filter = AddComponentByName(*go, filterClass, nullptr);
            if (setup)
                setup(*filter);
            // Setup writes the fields directly, which skips any clamping, so the ranges are
            // applied here. An echo delay of 3 set by setup is 10 by the time the object is
            // activated.
            filter->CheckConsistency();
        }
        go->Activate();
    }
    ~FilteredSource() { DestroyGameObjectHierarchy(*go); }
    template <class T>
    T& Filter() const
    {
        // The cast is unchecked: T has to be the class that was named in the constructor.
        return *static_cast<T*>(filter);
    }
};

// Reads one value back from the DSP the filter already has. Without a DSP the result stays NaN,
// which compares equal to nothing, so the caller's own check fails as well. The checks are EXPECT
// ones because ASSERT macros cannot be used in a function that returns a value.
float Parameter(AudioFilter& f, int index)
{
    float v = NAN;
    EXPECT_NE(f.GetExistingDSP(), nullptr);
    if (f.GetExistingDSP())
    {
        EXPECT_EQ(f.GetExistingDSP()->getParameter(index, &v), kOK) << index;
    }
    return v;
}

bool Bypassed(AudioKit::DSP* dsp)
{
    bool b = false;
    EXPECT_EQ(dsp->getBypass(&b), kOK);
    return b;
}

AudioClip* ToneClip(float frequency, int frames, float level = 0.5f)
{
    return MakeClip(kittest::MakeWav(16, 1, kRate, kittest::Pcm16(kittest::ToneSamples16(frequency, kRate, size_t(frames), level))));
}

// One full-scale sample at frame 0, then silence.
AudioClip* ImpulseClip(int frames)
{
    std::vector<int16_t> s(size_t(frames), 0);
    // Needs at least one frame, since the first sample is written unconditionally. 32767 is the
    // largest 16-bit value, so the dry impulse comes out close to 1.0.
    s[0] = 32767;
    return MakeClip(kittest::MakeWav(16, 1, kRate, kittest::Pcm16(s)));
}

// Plays the source and mixes `frames` frames, left channel only.
std::vector<float> PlayAndMix(ManagerScope& m, AudioSource& source, unsigned frames)
{
    source.Play();
    m->Update();
    std::vector<float> out = m.Mix(frames);
    // The mix is interleaved stereo, so the left sample of frame i sits at 2 * i: frame 3 is read
    // from out[6].
    std::vector<float> left(frames);
    for (unsigned i = 0; i < frames; ++i)
        left[i] = out[2 * i];
    return left;
}

// Sum of squares over the half-open range from..to, cut short at the end of the samples. It is not
// divided by the length, so only sums over equal ranges can be compared.
double Energy(const std::vector<float>& s, size_t from, size_t to)
{
    double e = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        e += double(s[i]) * s[i];
    return e;
}
} // namespace

// Table driven: set runs inside the FilteredSource constructor before CheckConsistency, and get
// reads the field afterwards. Out-of-range values must land on the nearest limit, while values
// already inside the range, such as a reflections delay of 7, must come through unchanged.
TEST(AudioFilters, ConsistencyBringsEachFieldIntoItsRange)
{
    ManagerScope m;
    struct Case
    {
        const char* className;
        std::function<void(Quarn::Component&)> set;
        std::function<float(Quarn::Component&)> get;
        float expected;
    };
    // These casts are unchecked, so the class name in a table row has to agree with the helper its
    // lambdas use. The rows capture the helpers by reference and therefore cannot outlive this
    // test body.
    auto lp = [](Quarn::Component& c) -> AudioLowPassFilter& { return static_cast<AudioLowPassFilter&>(c); };
    auto hp = [](Quarn::Component& c) -> AudioHighPassFilter& { return static_cast<AudioHighPassFilter&>(c); };
    auto echo = [](Quarn::Component& c) -> AudioEchoFilter& { return static_cast<AudioEchoFilter&>(c); };
    auto dist = [](Quarn::Component& c) -> AudioDistortionFilter& { return static_cast<AudioDistortionFilter&>(c); };
    auto chorus = [](Quarn::Component& c) -> AudioChorusFilter& { return static_cast<AudioChorusFilter&>(c); };
    auto rev = [](Quarn::Component& c) -> AudioReverbFilter& { return static_cast<AudioReverbFilter&>(c); };
    const Case cases[] = {
        {"AudioLowPassFilter", [&](auto& c) { lp(c).m_CutoffFrequency = 5; }, [&](auto& c) { return lp(c).m_CutoffFrequency; }, 10},
        {"AudioLowPassFilter", [&](auto& c) { lp(c).m_LowpassResonanceQ = 11; }, [&](auto& c) { return lp(c).m_LowpassResonanceQ; }, 10},
        {"AudioHighPassFilter", [&](auto& c) { hp(c).m_CutoffFrequency = 30000; }, [&](auto& c) { return hp(c).m_CutoffFrequency; }, 22000},
        {"AudioHighPassFilter", [&](auto& c) { hp(c).m_HighpassResonanceQ = 0; }, [&](auto& c) { return hp(c).m_HighpassResonanceQ; }, 1},
        {"AudioEchoFilter", [&](auto& c) { echo(c).m_Delay = 3; }, [&](auto& c) { return float(echo(c).m_Delay); }, 10},
        {"AudioEchoFilter", [&](auto& c) { echo(c).m_Delay = 9000; }, [&](auto& c) { return float(echo(c).m_Delay); }, 5000},
        // Compared as a signed number: the largest unsigned value is -1, below the range.
        {"AudioEchoFilter", [&](auto& c) { echo(c).m_Delay = 0xFFFFFFFFu; }, [&](auto& c) { return float(echo(c).m_Delay); }, 10},
        {"AudioEchoFilter", [&](auto& c) { echo(c).m_WetMix = 2; }, [&](auto& c) { return echo(c).m_WetMix; }, 1},
        {"AudioDistortionFilter", [&](auto& c) { dist(c).m_DistortionLevel = -1; }, [&](auto& c) { return dist(c).m_DistortionLevel; }, 0},
        {"AudioChorusFilter", [&](auto& c) { chorus(c).m_Delay = 0; }, [&](auto& c) { return chorus(c).m_Delay; }, 0.1f},
        {"AudioChorusFilter", [&](auto& c) { chorus(c).m_Rate = 50; }, [&](auto& c) { return chorus(c).m_Rate; }, 20},
        {"AudioReverbFilter", [&](auto&) {}, [&](auto& c) { return rev(c).m_RoomRolloff; }, 0},
        {"AudioReverbFilter", [&](auto& c) { rev(c).m_LFReference = 15000; }, [&](auto& c) { return rev(c).m_LFReference; }, 10000},
        {"AudioReverbFilter", [&](auto& c) { rev(c).m_LFReference = 5000; }, [&](auto& c) { return rev(c).m_LFReference; }, 5000},
        {"AudioReverbFilter", [&](auto& c) { rev(c).m_ReflectionsDelay = 7; }, [&](auto& c) { return rev(c).m_ReflectionsDelay; }, 7},
    };
    for (const Case& c : cases)
    {
        // A new object for each row keeps one row's field change from reaching the next.
        FilteredSource s(nullptr, c.className, c.set);
        // The reference c points into the array, so subtracting the array's start gives the row
        // number for the failure message.
        EXPECT_FLOAT_EQ(c.get(*s.filter), c.expected) << c.className << " case " << (&c - cases);
    }
}

TEST(AudioFilters, LowPassResetLeavesOneKeyFromTheCutoff)
{
    ManagerScope m;
    FilteredSource s(nullptr, "AudioLowPassFilter");
    auto& f = s.Filter<AudioLowPassFilter>();
    // The extra key and the changed cutoff give Reset something to undo; without them the checks
    // below could pass on an object that Reset never touched.
    f.lowpassLevelCustomCurve.AddKey(Keyframe(0.5f, 0.2f));
    f.m_CutoffFrequency = 100;
    f.Reset();
    ASSERT_EQ(f.lowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(f.lowpassLevelCustomCurve.GetKey(0).time, 0.0f);
    // Equal to 1 - 5000 / 22000, that is 17 / 22, with 5000 being the cutoff that Reset restores.
    EXPECT_FLOAT_EQ(f.lowpassLevelCustomCurve.GetKey(0).value, 0.77272725f);
    EXPECT_EQ(f.lowpassLevelCustomCurve.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(f.m_CutoffFrequency, 5000.0f);
}

TEST(AudioFilters, ParameterPushWritesEachFieldToItsIndex)
{
    ManagerScope m;
    FilteredSource echo(nullptr, "AudioEchoFilter", [](auto& c) {
        auto& f = static_cast<AudioEchoFilter&>(c);
        f.m_Delay = 3;
        f.m_DecayRatio = 0.25f;
        f.m_DryMix = 0.75f;
        f.m_WetMix = 0.5f;
    });
    auto& e = echo.Filter<AudioEchoFilter>();
    // Sends the fields to the DSP. The delay was set to 3 but clamped during construction, so
    // index 0 reads 10.
    e.Update();
    EXPECT_EQ(Parameter(e, 0), 10.0f);
    EXPECT_EQ(Parameter(e, 1), 0.25f);
    EXPECT_EQ(Parameter(e, 2), 0.0f); // maximum channels is never set
    EXPECT_EQ(Parameter(e, 3), 0.75f);
    EXPECT_EQ(Parameter(e, 4), 0.5f);

    FilteredSource chorus(nullptr, "AudioChorusFilter", [](auto& c) {
        auto& f = static_cast<AudioChorusFilter&>(c);
        f.m_DryMix = 0.1f, f.m_WetMix1 = 0.2f, f.m_WetMix2 = 0.3f, f.m_WetMix3 = 0.4f, f.m_Delay = 0, f.m_Rate = 2, f.m_Depth = 0.6f;
    });
    auto& ch = chorus.Filter<AudioChorusFilter>();
    ch.Update();
    // Listed in parameter order, which is not the order of a row of limits: the dry mix, three wet
    // mixes, delay, rate and depth. The delay was set to 0 and arrives as its lower limit, 0.1.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 2.0f, 0.6f};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(Parameter(ch, i), expected[i]) << i;
}

TEST(AudioFilters, ReverbPresetOverridesItsRowButNotDryLevelOrReflectionsDelay)
{
    ManagerScope m;
    FilteredSource s(nullptr, "AudioReverbFilter", [](auto& c) {
        auto& f = static_cast<AudioReverbFilter&>(c);
        f.m_DryLevel = -300;
        f.m_Room = -700;
        f.m_ReflectionsDelay = 0.05f;
        f.m_DecayTime = 3;
    });
    auto& r = s.Filter<AudioReverbFilter>();
    // Preset 27 (no preset): the explicit fields go out.
    r.Update();
    EXPECT_EQ(Parameter(r, 0), -300.0f);
    EXPECT_EQ(Parameter(r, 1), -700.0f);
    EXPECT_EQ(Parameter(r, 3), 3.0f);
    EXPECT_FLOAT_EQ(Parameter(r, 6), 0.05f);

    r.m_ReverbPreset = 1;
    r.Update();
    // Indices 0 and 6 still hold the filter's own -300 and 0.05; the rest come from the preset.
    // The room of -700 has become -1000 and the decay time of 3 has become 1.49.
    const float row1[] = {-300, -1000, -100, 1.49f, 0.83f, -2602, 0.05f, 200, 0.011f, 100, 100, 5000, 0, 250};
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(Parameter(r, i), row1[i]) << i;
    // The preset is also written back into the component, so the explicit room of -700 is lost and
    // would not return by selecting preset 27 again.
    EXPECT_EQ(r.m_Room, -1000.0f);
    EXPECT_EQ(r.m_RoomRolloff, 0.0f);
    // Every preset row of the table is a valid record for the kit.
    for (int p = 0; p < kReverbPresetCount; ++p)
    {
        // Decay time stands in for the whole row here. The loop covers 0 to kReverbPresetCount -
        // 1, and GetReverbPreset must return a row for each of them because the result is
        // dereferenced.
        r.m_ReverbPreset = p;
        r.Update();
        EXPECT_FLOAT_EQ(Parameter(r, 3), GetReverbPreset(p)->decayTime) << p;
    }
    EXPECT_EQ(GetReverbPreset(27), nullptr);
    EXPECT_EQ(GetReverbPreset(-1), nullptr);
}

TEST(AudioFilters, ADSPMadeWhileDisabledStartsBypassedAndEnablingClearsIt)
{
    ManagerScope m;
    AudioClip* clip = ToneClip(440, 44100);
    {
        // The inner block destroys the source and its filter before the clip they use is
        // destroyed.
        FilteredSource s(clip, "AudioDistortionFilter");
        auto& f = s.Filter<AudioDistortionFilter>();
        // A DSP made while the filter is disabled starts bypassed.
        f.SetEnabled(false);
        // Drops any DSP the filter already has, so that Play must make a new one while the filter
        // is disabled.
        f.ReleaseDSP();
        s.source->Play();
        AudioKit::DSP* dsp = f.GetExistingDSP();
        ASSERT_NE(dsp, nullptr);
        EXPECT_TRUE(Bypassed(dsp));
        f.SetEnabled(true);
        EXPECT_FALSE(Bypassed(dsp));
        f.SetEnabled(false);
        EXPECT_TRUE(Bypassed(dsp));
        // Enabling and disabling only switch the bypass: the same DSP object stays in place
        // throughout.
        EXPECT_EQ(f.GetExistingDSP(), dsp);
        // The DSP sits in the source's wet group.
        int count = 0;
        s.source->GetWetGroup()->getNumDSPs(&count);
        EXPECT_EQ(count, 1);
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioFilters, LowPassAttenuatesAboveItsCutoffAndHighPassBelow)
{
    ManagerScope m;
    AudioClip* high = ToneClip(8000, 22050);
    AudioClip* low = ToneClip(100, 22050);
    // One setup serves both filter classes, and the dynamic casts pick the one that is present.
    // With a null filter name the setup is not run, so the cutoff of 0 in the dry calls has no
    // effect.
    auto rms = [&](AudioClip* clip, const char* filter, float cutoff) {
        FilteredSource s(clip, filter, [&](auto& c) {
            if (auto* lp = dynamic_cast<AudioLowPassFilter*>(&c))
                lp->m_CutoffFrequency = cutoff;
            if (auto* hp = dynamic_cast<AudioHighPassFilter*>(&c))
                hp->m_CutoffFrequency = cutoff;
        });
        return kittest::Rms(PlayAndMix(m, *s.source, 16384), 1, 0, 4096);
    };
    double dryHigh = rms(high, nullptr, 0), dryLow = rms(low, nullptr, 0);
    // Stops here if the dry tone is nearly silent, since a comparison of silence with silence
    // would satisfy the near check for this tone.
    ASSERT_GT(dryHigh, 0.2);
    // The tones lie far from the cutoffs: 8000 Hz is 16 times the low-pass cutoff of 500, and 100
    // Hz is a twentieth of the high-pass cutoff of 2000. The blocked tone must fall below 5
    // percent of its dry level and the passed one stay within 10 percent.
    EXPECT_LT(rms(high, "AudioLowPassFilter", 500), dryHigh * 0.05);
    EXPECT_NEAR(rms(low, "AudioLowPassFilter", 500), dryLow, dryLow * 0.1);
    EXPECT_LT(rms(low, "AudioHighPassFilter", 2000), dryLow * 0.05);
    EXPECT_NEAR(rms(high, "AudioHighPassFilter", 2000), dryHigh, dryHigh * 0.1);
    DestroyObjectChecked(high, true);
    DestroyObjectChecked(low, true);
}

TEST(AudioFilters, EchoRepeatsAnImpulseAfterItsDelay)
{
    ManagerScope m;
    AudioClip* clip = ImpulseClip(20000);
    for (uint32_t delayMs : {50u, 200u})
    {
        FilteredSource s(clip, "AudioEchoFilter", [&](auto& c) {
            auto& e = static_cast<AudioEchoFilter&>(c);
            e.m_Delay = delayMs;
            e.m_DecayRatio = 0.5f;
        });
        std::vector<float> out = PlayAndMix(m, *s.source, 20000);
        EXPECT_GT(out[0], 0.9f);
        // 50 ms is 50 * 44100 / 1000 = 2205 frames and 200 ms is 8820, both well inside the 20000
        // frames mixed.
        size_t expected = size_t(delayMs) * kRate / 1000;
        // The search starts at frame 1 to leave out the dry impulse at frame 0. With a decay ratio
        // of 0.5 each later repeat is weaker, so the loudest remaining sample is the first echo.
        size_t peak = 1;
        for (size_t i = 1; i < out.size(); ++i)
            if (std::fabs(out[i]) > std::fabs(out[peak]))
                peak = i;
        EXPECT_NEAR(double(peak), double(expected), 2.0) << delayMs;
        EXPECT_GT(std::fabs(out[peak]), 0.4f);
    }
    DestroyObjectChecked(clip, true);
}

TEST(AudioFilters, ReverbTailGrowsWithDecayTime)
{
    ManagerScope m;
    AudioClip* clip = ImpulseClip(44100);
    // Returns the energy left after the first quarter second. The impulse itself is at frame 0,
    // outside that range, so what is measured is the reverb's output. The preset is left at its
    // default, which lets the explicit decay time through.
    auto tail = [&](float decay) {
        FilteredSource s(clip, "AudioReverbFilter", [&](auto& c) {
            auto& r = static_cast<AudioReverbFilter&>(c);
            r.m_DecayTime = decay;
            r.m_ReverbLevel = 0;
            r.m_Room = 0;
        });
        std::vector<float> out = PlayAndMix(m, *s.source, 44100);
        return Energy(out, 11025, 44100); // from a quarter second on
    };
    double shortTail = tail(0.3f), longTail = tail(4.0f);
    // Without this, a silent short tail would turn the next check into a comparison with zero.
    EXPECT_GT(shortTail, 0.0);
    EXPECT_GT(longTail, shortTail * 10);
    DestroyObjectChecked(clip, true);
}

TEST(AudioFilters, DistanceCurveDrivesTheLowPassCutoff)
{
    ManagerScope m;
    ListenerObject listener;
    AudioClip* clip = MakeClip(RampWav(44100), AudioClip::kDecompressOnLoad, true);
    FilteredSource s(clip, "AudioLowPassFilter", [](auto& c) {
        auto& f = static_cast<AudioLowPassFilter&>(c);
        // A straight ramp over distance divided by the maximum distance. The cutoff is 22000 -
        // 21990 * value, so at 50 of 100 the curve gives 0.5 and the cutoff is 11005. Past the
        // maximum the last key's value holds, so 400 gives the same 10 as 100.
        Keyframe keys[] = {Keyframe(0, 0), Keyframe(1, 1)};
        f.lowpassLevelCustomCurve.Assign(keys, keys + 2);
    });
    auto& f = s.Filter<AudioLowPassFilter>();
    s.source->SetMaxDistance(100);
    s.source->Play();
    Transform* t = s.go->QueryComponent<Transform>();
    struct Step
    {
        float distance, cutoff;
    };
    for (Step step : {Step{0, 22000}, Step{50, 22000 - 21990 * 0.5f}, Step{100, 10}, Step{400, 10}})
    {
        t->SetPosition(Vector3f(step.distance, 0, 0));
        // The frame update evaluates the curve, stores the result in the filter's field and sends
        // it to the DSP, so both are checked.
        m->Update();
        EXPECT_FLOAT_EQ(f.m_CutoffFrequency, step.cutoff) << step.distance;
        EXPECT_FLOAT_EQ(Parameter(f, 0), step.cutoff) << step.distance;
    }
    // One key leaves the cutoff alone.
    Keyframe one[] = {Keyframe(0, 0.5f)};
    f.lowpassLevelCustomCurve.Assign(one, one + 1);
    t->SetPosition(Vector3f(0, 0, 0));
    m->Update();
    // Still the 10 left by the last step, although the source is back at distance 0, where the
    // two-key ramp gave 22000.
    EXPECT_FLOAT_EQ(f.m_CutoffFrequency, 10.0f);
    // The source outlives the clip in this test, because it is only destroyed at the end of the
    // scope, so playback is stopped before the clip goes.
    s.source->Stop();
    DestroyObjectChecked(clip, true);
}

// ---- Reverb zones ----

namespace
{
// The zone counterpart of FilteredSource, with the same order of setup, clamping and activation.
// Waking a zone that has a preset replaces its stored fields, so a setup that wants its own values
// kept must also select preset 27.
struct ZoneObject
{
    Quarn::GameObject* go = nullptr;
    AudioReverbZone* zone = nullptr;
    explicit ZoneObject(const std::function<void(AudioReverbZone&)>& setup = nullptr)
    {
        go = CreateGameObjectWithComponents("Zone", {"Transform"});
        go->Deactivate(0);
        zone = static_cast<AudioReverbZone*>(AddComponentByName(*go, "AudioReverbZone", nullptr));
        if (setup)
            setup(*zone);
        zone->CheckConsistency();
        go->Activate();
    }
    ~ZoneObject() { DestroyGameObjectHierarchy(*go); }
    // Reads the record back from the kit's reverb rather than from the component. If the zone has
    // no reverb, the check fails and a default record is returned.
    ReverbProperties Sent() const
    {
        ReverbProperties p;
        EXPECT_NE(zone->GetReverb(), nullptr);
        if (zone->GetReverb())
            zone->GetReverb()->getProperties(&p);
        return p;
    }
};
} // namespace

TEST(AudioReverbZone, ANewZoneHoldsPresetOne)
{
    ManagerScope m;
    ZoneObject z;
    AudioReverbZone& zone = *z.zone;
    EXPECT_EQ(zone.m_ReverbPreset, 1);
    EXPECT_EQ(zone.m_MinDistance, 10.0f);
    EXPECT_EQ(zone.m_MaxDistance, 15.0f);
    EXPECT_EQ(zone.m_Room, -1000);
    EXPECT_EQ(zone.m_RoomHF, -100);
    EXPECT_FLOAT_EQ(zone.m_DecayTime, 1.49f);
    EXPECT_FLOAT_EQ(zone.m_DecayHFRatio, 0.83f);
    EXPECT_EQ(zone.m_Reflections, -2602);
    EXPECT_FLOAT_EQ(zone.m_ReflectionsDelay, 0.007f);
    EXPECT_EQ(zone.m_Reverb, 200);
    EXPECT_FLOAT_EQ(zone.m_ReverbDelay, 0.011f);
    EXPECT_EQ(zone.m_HFReference, 5000.0f);
    EXPECT_EQ(zone.m_LFReference, 250.0f);
    EXPECT_EQ(zone.m_Diffusion, 100.0f);
    EXPECT_EQ(zone.m_Density, 100.0f);
    EXPECT_EQ(zone.m_RoomLF, 0);
    ReverbProperties sent = z.Sent();
    // One below the preset number: preset 1 gives 0, and preset 3 gives 2 in the next test.
    // Explicit fields are sent with -1.
    EXPECT_EQ(sent.environment, 0);
    EXPECT_EQ(sent.flags, 0x3fu);
}

TEST(AudioReverbZone, RecordsSentForPresetAndExplicitFields)
{
    ManagerScope m;
    // No preset: the record is built from the fields.
    ZoneObject explicitZone([](AudioReverbZone& z) {
        z.m_ReverbPreset = 27;
        z.m_Room = -500;
    });
    ReverbProperties sent = explicitZone.Sent();
    EXPECT_EQ(sent.room, -500);
    EXPECT_EQ(sent.environment, -1);
    EXPECT_EQ(sent.modulationTime, 0.25f);
    EXPECT_EQ(sent.flags, 0x33fu);

    // A loaded preset wins over stored fields at awake, and the rolloff factor is cleared.
    ZoneObject presetZone([](AudioReverbZone& z) {
        z.m_ReverbPreset = 3;
        z.m_Room = -500;
        z.m_RoomRolloffFactor = 4;
    });
    // Repeats the wake-up as a load from disk, which must replace the stored room of -500 with the
    // -1000 of preset 3.
    presetZone.zone->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(presetZone.zone->m_Room, -1000);
    EXPECT_EQ(presetZone.zone->m_RoomHF, -454);
    EXPECT_EQ(presetZone.zone->m_RoomRolloffFactor, 0.0f);
    EXPECT_EQ(presetZone.Sent().room, -1000);
    EXPECT_EQ(presetZone.Sent().environment, 2);

    // A negative preset selects the explicit fields too.
    presetZone.zone->m_ReverbPreset = -4;
    presetZone.zone->m_Room = -250;
    // Assigning the fields changes only the component; this call sends them to the reverb.
    presetZone.zone->UpdateProperties();
    EXPECT_EQ(presetZone.Sent().room, -250);
}

TEST(AudioReverbZone, ConsistencyKeepsDistancesAndRanges)
{
    ManagerScope m;
    ZoneObject z([](AudioReverbZone& zone) {
        zone.m_ReverbPreset = 27; // no preset: awake keeps the fields
        zone.m_MinDistance = 10;
        zone.m_MaxDistance = 5;
        zone.m_LFReference = 5000;
        zone.m_HFReference = 10;
        zone.m_Reflections = 5000;
    });
    // The maximum distance is raised to the minimum rather than the minimum lowered: 10 and 5
    // become 10 and 10.
    EXPECT_EQ(z.zone->m_MaxDistance, 10.0f);
    // The zone's limit is lower than the reverb filter's, which keeps an LF reference of 5000 as
    // it is.
    EXPECT_EQ(z.zone->m_LFReference, 1000.0f);
    EXPECT_EQ(z.zone->m_HFReference, 1000.0f);
    EXPECT_EQ(z.zone->m_Reflections, 1000);
    z.zone->m_MinDistance = -3;
    z.zone->m_RoomRolloffFactor = 20;
    z.zone->CheckConsistency();
    EXPECT_EQ(z.zone->m_MinDistance, 0.0f);
    EXPECT_EQ(z.zone->m_RoomRolloffFactor, 10.0f);
}

TEST(AudioReverbZone, DisablingKeepsTheReverbOffAndOutOfTheFrameUpdate)
{
    ManagerScope m;
    ZoneObject z;
    AudioKit::Reverb3D* reverb = z.zone->GetReverb();
    ASSERT_NE(reverb, nullptr);
    bool active = false;
    reverb->getActive(&active);
    EXPECT_TRUE(active);
    EXPECT_FALSE(m->GetReverbZones().Empty());

    z.zone->SetEnabled(false);
    // Disabling keeps the reverb object and only makes it inactive, so the pointer taken above
    // remains usable for the rest of the test.
    EXPECT_EQ(z.zone->GetReverb(), reverb);
    reverb->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_TRUE(m->GetReverbZones().Empty());

    // The frame update reaches only enabled zones: a disabled zone's reverb does not move.
    Transform* t = z.go->QueryComponent<Transform>();
    t->SetPosition(Vector3f(3, 4, 5));
    m->Update();
    AudioKit::Vector p;
    float lo = 0, hi = 0;
    reverb->get3DAttributes(&p, &lo, &hi);
    EXPECT_EQ(p.x, 0.0f);

    z.zone->SetEnabled(true);
    EXPECT_EQ(z.zone->GetReverb(), reverb);
    reverb->getActive(&active);
    EXPECT_TRUE(active);
    t->SetPosition(Vector3f(7, 8, 9));
    z.zone->m_MinDistance = 2;
    // The frame update carries both the new position and the directly written minimum distance to
    // the reverb; the maximum is still the default 15.
    m->Update();
    reverb->get3DAttributes(&p, &lo, &hi);
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.z, 9.0f);
    EXPECT_EQ(lo, 2.0f);
    EXPECT_EQ(hi, 15.0f);
}

TEST(AudioReverbZone, AZoneAroundTheListenerAddsATailAndARestartRebuildsIt)
{
    ManagerScope m;
    ListenerObject listener;
    AudioClip* clip = ImpulseClip(44100);
    auto tail = [&](bool withZone) {
        // Declared before the source, so the zone is still there while the source plays and is
        // destroyed after it.
        std::unique_ptr<ZoneObject> zone;
        if (withZone)
            zone = std::make_unique<ZoneObject>([](AudioReverbZone& z) { z.m_ReverbPreset = 10; });
        FilteredSource s(clip, nullptr);
        std::vector<float> out = PlayAndMix(m, *s.source, 22050);
        return Energy(out, 2205, 22050);
    };
    // Exactly zero is expected: the only nonzero sample is at frame 0 and the sum starts at frame
    // 2205, 50 ms later.
    EXPECT_EQ(tail(false), 0.0);
    EXPECT_GT(tail(true), 1e-4);

    ZoneObject z;
    // The zone must come out of the restart with a reverb again, holding its preset's values
    // without the test sending them.
    m->ReloadFMODSounds();
    ASSERT_NE(z.zone->GetReverb(), nullptr);
    EXPECT_EQ(z.Sent().room, -1000);
    DestroyObjectChecked(clip, true);
}

TEST(AudioFilters, AClipLessSourceWithABuiltInFilterFirstWarnsAndStaysSilent)
{
    ManagerScope m;
    StartLogRecording();
    {
        FilteredSource s(nullptr, "AudioEchoFilter");
        s.source->Play();
        EXPECT_FALSE(s.source->IsPlaying());
        EXPECT_EQ(s.source->GetPlayedDSP(), nullptr);
        // The name in brackets is the one FilteredSource gives its game object, so changing it
        // there breaks this check.
        EXPECT_TRUE(Logged("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Filtered).", kLogTypeWarning));
    }
    StopLogRecording();
}
