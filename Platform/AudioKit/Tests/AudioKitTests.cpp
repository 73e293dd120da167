/*
 * Drives the audio kit by rendering on request: a test creates a Kit, loads sound bytes built in
 * memory, starts a channel, and then pulls frames with Mix, which is also what moves the DSP
 * clock. Because no real device sets the pace, positions, delays and handle states can be checked
 * to the exact frame. Many tests play a ramp whose sample values are their own indices, so a
 * single output value tells which source frame was heard and at what gain. State carries over
 * between Mix calls within a test, so the order of mixes and channel calls is part of what is
 * being checked. The last test skips the system and compares two forms of the mono mixing kernel
 * directly.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitInternal.h"
#include "Platform/AudioKit/OggEncoder.h"
#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace AudioKit;
using namespace kittest;

namespace
{
// Holds one initialised system for the length of a test and releases it on scope exit, including
// when an ASSERT returns early. Checks inside its members are EXPECT, because gtest's ASSERT
// macros need a function returning void and cannot be used in a constructor.
struct Kit
{
    System* system = nullptr;
    explicit Kit(int maxChannels = 32)
    {
        // The default output is chosen before the system is created, so that the new system
        // renders only when mixOnDemand asks for frames.
        SetDefaultOutput(kOutputOnDemand);
        EXPECT_EQ(System_Create(&system), kOK);
        EXPECT_EQ(system->init(maxChannels, 0, nullptr), kOK);
    }
    ~Kit() { system->release(); }

    // Returns null if loading failed, after recording the failure, so a test that goes on to use
    // the sound should check it first. Callers pass temporaries such as RampWav(1000) and play the
    // sound after those bytes are gone, so the tests depend on createSound having finished with
    // the memory when it returns.
    Sound* FromMemory(const std::vector<uint8_t>& bytes, unsigned mode = kLoopOff | kMode2D, int type = 0)
    {
        CreateSoundExInfo ex;
        // Raw memory carries no size of its own, so the length has to travel in the info struct.
        ex.length = unsigned(bytes.size());
        ex.suggestedSoundType = type;
        Sound* s = nullptr;
        // With kOpenMemory the first argument is the data itself and not a file name, hence the
        // cast to const char*.
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | kOpenMemory, &ex, &s), kOK);
        return s;
    }
    // Output is interleaved stereo: frame i has its left value at out[i * 2] and its right value
    // at out[i * 2 + 1]. Each call carries on from where the last one stopped, so an index in the
    // second buffer must have the earlier frames added to find its source frame.
    std::vector<float> Mix(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(system->mixOnDemand(out.data(), frames), kOK);
        return out;
    }
    uint64_t Clock()
    {
        unsigned hi, lo;
        system->getDSPClock(&hi, &lo);
        // The high half is widened before the shift; shifting a 32-bit value by 32 would be
        // undefined. The shift binds tighter than the bitwise or, so no more parentheses are
        // needed.
        return uint64_t(hi) << 32 | lo;
    }
};

// A ramp: sample i holds i (16-bit), so output values name the source frame they came from.
std::vector<uint8_t> RampWav(int frames)
{
    // The frame count should stay at or below 32768, since larger indices do not fit int16_t and
    // would no longer name their frame.
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(i);
    return MakeWav(16, 1, 44100, Pcm16(s));
}

// The float the mixer should give for ramp sample i at full gain. Dividing by 32768 is exact, so
// RampValue(16384) is 0.5.
float RampValue(int i) { return float(i) / 32768.0f; }

// The process id in the name keeps test processes running at the same time from writing to each
// other's files.
std::string TempPath(const char* name) { return std::string("/tmp/audiokit-") + std::to_string(getpid()) + "-" + name; }
} // namespace

TEST(AudioKit, SamplePlaysExactFramesAndEnds)
{
    Kit kit;
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(-1, s, false, &c), kOK);
    // 200 frames more than the sound holds, so the mix runs over its end and the channel finishes
    // inside this call.
    std::vector<float> out = kit.Mix(1200);
    for (int i : {0, 1, 500, 999})
    {
        EXPECT_FLOAT_EQ(out[size_t(i) * 2], RampValue(i)) << i;
        EXPECT_FLOAT_EQ(out[size_t(i) * 2 + 1], RampValue(i)) << i;
    }
    // Frame 1000 is the first one past the last sample, 999.
    EXPECT_EQ(out[1000 * 2], 0.0f);
    // Starts as true so that the check below proves isPlaying writes false even while it returns
    // an error for the ended channel.
    bool playing = true;
    EXPECT_EQ(c->isPlaying(&playing), kErrInvalidHandle);
    EXPECT_FALSE(playing);
    bool paused;
    EXPECT_EQ(c->getPaused(&paused), kErrInvalidHandle);
    // The clock counts every frame mixed, including the 200 silent ones after the sound ended.
    EXPECT_EQ(kit.Clock(), 1200u);
}

TEST(AudioKit, StartDelayOnTheClockStartsAtThatExactFrame)
{
    Kit kit;
    // Moves the clock off zero, so a delay wrongly taken as relative to the start of the channel
    // would show up.
    kit.Mix(300);
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    // Started paused so that the delay is in place before any frame of the channel can be mixed.
    ASSERT_EQ(kit.system->playSound(-1, s, true, &c), kOK);
    // The delay is an absolute clock time: 300 frames already mixed plus 700 gives 1000, which is
    // frame 700 of the next buffer.
    uint64_t start = kit.Clock() + 700;
    ASSERT_EQ(c->setDelay(kDelayDSPClockStart, unsigned(start >> 32), unsigned(start)), kOK);
    unsigned hi, lo;
    ASSERT_EQ(c->getDelay(kDelayDSPClockStart, &hi, &lo), kOK);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, start);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(1024);
    EXPECT_EQ(out[699 * 2], 0.0f);
    // Frame 700 plays ramp sample 0, which is itself zero and looks like silence, so the first
    // telling value is sample 1 at frame 701. By the same count frame 1023 holds sample 323.
    EXPECT_FLOAT_EQ(out[701 * 2], RampValue(1));
    EXPECT_FLOAT_EQ(out[1023 * 2], RampValue(323));
}

TEST(AudioKit, PausedChannelKeepsItsPlace)
{
    Kit kit;
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(-1, s, false, &c), kOK);
    kit.Mix(100);
    c->setPaused(true);
    // These 100 frames pass on the clock while the channel is paused and must not move its
    // position from 100.
    kit.Mix(100);
    unsigned pos = 0;
    ASSERT_EQ(c->getPosition(&pos, kUnitPCM), kOK);
    EXPECT_EQ(pos, 100u);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(10);
    EXPECT_FLOAT_EQ(out[0], RampValue(100));
}

TEST(AudioKit, LoopingSampleWrapsAndPositionStaysInside)
{
    Kit kit;
    Sound* s = kit.FromMemory(RampWav(100));
    Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(-1, s, false, &c), kOK);
    // The sound was loaded with kLoopOff; the mode set on the channel is what makes this one play
    // loop.
    c->setMode(kLoopNormal);
    // 250 frames over a 100-frame sound is two full passes and a half, so output frame 150 is
    // source frame 50, and the position ends at 250 - 200 = 50.
    std::vector<float> out = kit.Mix(250);
    EXPECT_FLOAT_EQ(out[150 * 2], RampValue(50));
    unsigned pos = 0;
    ASSERT_EQ(c->getPosition(&pos, kUnitPCM), kOK);
    EXPECT_EQ(pos, 50u);
}

TEST(AudioKit, FrequencyResamplesAndPanMovesBetweenSides)
{
    Kit kit;
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(-1, s, true, &c), kOK);
    // Twice the sound's own rate takes two source frames per output frame, so output frame 10
    // reads source frame 20 with no interpolation.
    c->setFrequency(44100 * 2.0f);
    c->setPan(1.0f);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(100);
    EXPECT_FLOAT_EQ(out[10 * 2 + 1], RampValue(20));
    // Full right pan leaves the left side at exactly zero, while the right side keeps the full
    // ramp value.
    EXPECT_EQ(out[10 * 2], 0.0f);

    // Half speed: the mid frames interpolate.
    Channel* d = nullptr;
    c->stop();
    ASSERT_EQ(kit.system->playSound(-1, s, true, &d), kOK);
    d->setFrequency(22050.0f);
    d->setPaused(false);
    out = kit.Mix(10);
    // Output frame 3 falls at source position 1.5, halfway between samples 1 and 2. The tolerance
    // leaves room for float rounding in the interpolation.
    EXPECT_NEAR(out[3 * 2], (RampValue(1) + RampValue(2)) / 2, 1e-7);
}

TEST(AudioKit, GroupsScaleTheirVoicesAndDisconnectedHeadsAreSilent)
{
    Kit kit;
    ChannelGroup *master = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_EQ(kit.system->getMasterChannelGroup(&master), kOK);
    ASSERT_EQ(kit.system->createChannelGroup("A", &a), kOK);
    ASSERT_EQ(kit.system->createChannelGroup("B", &b), kOK);
    ASSERT_EQ(a->addGroup(b), kOK);
    ChannelGroup* parent = nullptr;
    b->getParentGroup(&parent);
    EXPECT_EQ(parent, a);
    // b is already inside a, so putting a under b would close a loop in the tree.
    EXPECT_EQ(b->addGroup(a), kErrInvalidParam) << "a cycle is refused";
    a->setVolume(0.5f);
    b->setVolume(0.5f);
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    kit.system->playSound(-1, s, true, &c);
    c->setChannelGroup(b);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(10);
    // The voice sits in b, which sits in a, so both volumes apply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(4) * 0.25f);
    DSP* head = nullptr;
    a->getDSPHead(&head);
    // Cuts a's head off from its output side only, which silences everything below it, b's voice
    // included.
    head->disconnectAll(false, true);
    // The voice goes on advancing while it cannot be heard: this mix uses up source frames 10 to
    // 19, which is why the next one starts at 20.
    out = kit.Mix(10);
    EXPECT_EQ(out[4 * 2], 0.0f);
    a->release();
    out = kit.Mix(10);
    // Frame 4 of the third 10-frame mix is source frame 24. Only b's own 0.5 is left, since a's
    // volume went away with a.
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(24) * 0.5f) << "the released group's child now plays into the master";
}

namespace
{
// A DSP read callback that works on interleaved samples, so it handles length * outChannels
// values. It assumes the input has as many channels as the output.
Result Halve(DSPState*, float* in, float* out, unsigned length, int, int outChannels)
{
    for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = in[i] * 0.5f;
    return kOK;
}
// A generator: it ignores its input and fills the output, so it can be played as a source without
// any sound behind it.
Result Constant(DSPState*, float*, float* out, unsigned length, int, int outChannels)
{
    for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = 0.25f;
    return kOK;
}
} // namespace

TEST(AudioKit, CustomDSPsRunInTheChainUnlessBypassedAndCanBePlayed)
{
    Kit kit;
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    DSPDescription desc;
    desc.read = &Halve;
    DSP* dsp = nullptr;
    ASSERT_EQ(kit.system->createDSP(&desc, &dsp), kOK);
    // Placed on the master group, the DSP acts on whatever the system plays, including the
    // generator played later on.
    master->addDSP(dsp);
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel* c = nullptr;
    kit.system->playSound(-1, s, false, &c);
    std::vector<float> out = kit.Mix(10);
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(4) * 0.5f);
    dsp->setBypass(true);
    out = kit.Mix(10);
    // Bypassed, the DSP passes its input through unchanged. The first mix used frames 0 to 9, so
    // frame 4 here is source frame 14.
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(14));
    // The ramp voice must be gone before the generator is measured, or the two would add up.
    c->stop();

    DSPDescription constant;
    constant.read = &Constant;
    DSP* source = nullptr;
    kit.system->createDSP(&constant, &source);
    Channel* dc = nullptr;
    ASSERT_EQ(kit.system->playDSP(-1, source, false, &dc), kOK);
    dsp->setBypass(false);
    out = kit.Mix(10);
    // 0.25 from the generator, halved by the master DSP that is active again. Index 3 is the right
    // value of frame 1.
    EXPECT_FLOAT_EQ(out[3], 0.125f);
    // Releasing a DSP that is playing ends its channel, so the channel handle turns invalid.
    source->release();
    bool playing;
    EXPECT_EQ(dc->isPlaying(&playing), kErrInvalidHandle);
}

namespace
{
int gRolloffCalls = 0;
float gLastDistance = 0;
// Returns a fixed gain whatever the distance, so a changed level can only come from the callback's
// result. The globals record how often it ran and with what distance.
float HalfGain(Channel*, float distance)
{
    ++gRolloffCalls;
    gLastDistance = distance;
    return 0.5f;
}
} // namespace

TEST(AudioKit, RolloffCallbackRunsInsideTheListedCallsOnly)
{
    Kit kit;
    kit.system->set3DRolloffCallback(&HalfGain);
    Sound* s = kit.FromMemory(RampWav(1000), kLoopOff | kMode3D | kCustomRolloff3D);
    // Reset after the sound is made, so the counts below start at playSound.
    gRolloffCalls = 0;
    Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(-1, s, true, &c), kOK);
    EXPECT_EQ(gRolloffCalls, 1);
    Vector p{0, 0, 3};
    c->set3DAttributes(&p, nullptr);
    EXPECT_EQ(gRolloffCalls, 2);
    // The listener was left where it starts, and the expected distance equals the voice's z of 3.
    EXPECT_FLOAT_EQ(gLastDistance, 3.0f);
    c->set3DMinMaxDistance(1, 100);
    c->setMode(kMode3D);
    kit.system->update();
    // The min/max distance, mode and update calls above add three callbacks to the two counted
    // before.
    EXPECT_EQ(gRolloffCalls, 5);
    c->set3DPanLevel(0.0f);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(10);
    // The rolloff gain is worked out in the calls above and kept, so the mix uses the stored 0.5
    // and does not run user code while it renders.
    EXPECT_EQ(gRolloffCalls, 5) << "mixing never calls back";
    EXPECT_FLOAT_EQ(out[4 * 2], RampValue(4) * 0.5f);
}

TEST(AudioKit, VoiceToTheListenersRightIsLouderOnTheRight)
{
    Kit kit;
    std::vector<uint8_t> wav = MakeWav(16, 1, 44100, Pcm16(ToneSamples16(441, 44100, 44100, 0.5f)));
    Sound* s = kit.FromMemory(wav, kLoopOff | kMode3D);
    // Forward is +z and up is +y, with +x on the right, so the axes are left-handed.
    Vector listener{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    kit.system->set3DListenerAttributes(0, &listener, nullptr, &forward, &up);
    Channel* c = nullptr;
    kit.system->playSound(-1, s, true, &c);
    Vector right{0.5f, 0, 0};
    c->set3DAttributes(&right, nullptr);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(4410);
    // Compares the level of whole channels and not single samples, so the check does not depend on
    // the exact panning curve or on any delay between the sides.
    EXPECT_GT(Rms(out, 2, 1), 1.5 * Rms(out, 2, 0));
}

TEST(AudioKit, ApproachingSourceSoundsHigher)
{
    Kit kit;
    std::vector<uint8_t> wav = MakeWav(16, 1, 44100, Pcm16(ToneSamples16(441, 44100, 44100, 0.5f)));
    Sound* s = kit.FromMemory(wav, kLoopOff | kMode3D);
    Channel* c = nullptr;
    kit.system->playSound(-1, s, true, &c);
    Vector at{0, 0, 10}, towards{0, 0, -34}; // a tenth of the speed of sound, towards the listener
    c->set3DAttributes(&at, &towards);
    c->setPaused(false);
    std::vector<float> out = kit.Mix(22050);
    double f = EstimateFrequency(out, 44100, 2, 0);
    // The Doppler ratio for a moving source is c / (c - v): 340 / (340 - 34) = 340 / 306, which
    // raises 441 Hz to 490 Hz.
    EXPECT_NEAR(f, 441.0 * 340.0 / 306.0, 3.0);
}

TEST(AudioKit, LockWrapsPastTheEndIntoTheStart)
{
    Kit kit;
    Sound* s = kit.FromMemory(RampWav(100));
    void *p1, *p2;
    unsigned l1, l2;
    // Offsets and lengths are in bytes. The sound has 100 frames of 2 bytes, so 40 bytes from 180
    // give 20 up to the end at 200 and 20 more from the start.
    ASSERT_EQ(s->lock(180, 40, &p1, &p2, &l1, &l2), kOK);
    EXPECT_EQ(l1, 20u);
    EXPECT_EQ(l2, 20u);
    int16_t first;
    std::memcpy(&first, p1, 2);
    // Byte 180 is sample 90, and the second part begins at sample 0.
    EXPECT_EQ(first, 90);
    std::memcpy(&first, p2, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(s->unlock(p1, p2, l1, l2), kOK);
    // An offset equal to the length is already outside the sound; it is refused and not wrapped
    // round to 0.
    EXPECT_EQ(s->lock(200, 4, &p1, &p2, &l1, &l2), kErrInvalidParam);
    ASSERT_EQ(s->lock(0, 100000, &p1, &p2, &l1, &l2), kOK);
    EXPECT_EQ(l1 + l2, 200u) << "a lock never covers more than the sound";
}

// One sample in the byte layout of a WAV format, with the float it should be heard as.
struct WavCase
{
    int bits;
    bool isFloat;
    std::vector<uint8_t> bytes;
    float expected;
};

TEST(AudioKit, WavFormatsDecodeToTheirSampleFormat)
{
    float f = -0.25f;
    // The float's bytes are taken in host order, which matches the file's layout on a
    // little-endian machine.
    std::vector<uint8_t> fb(4);
    std::memcpy(fb.data(), &f, 4);
    // Each integer case is scaled by half its range. 8-bit is unsigned around 128, so 128 + 64
    // gives 64 / 128 = 0.5; the 16-bit bytes form 0xC000, which is -16384 / 32768 = -0.5.
    std::vector<WavCase> cases = {
        {8, false, {0x80 + 64}, 0.5f},
        {16, false, {0x00, 0xC0}, -0.5f},
        {24, false, {0x00, 0x00, 0x40}, 0.5f},
        {32, false, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {32, true, fb, -0.25f},
    };
    Kit kit;
    for (const WavCase& c : cases)
    {
        std::vector<uint8_t> data;
        // The same sample ten times over, so the value read back does not depend on the exact
        // source position or on interpolation.
        for (int i = 0; i < 10; ++i)
            data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        Sound* s = kit.FromMemory(MakeWav(c.bits, 1, 22050, data, c.isFloat));
        ASSERT_NE(s, nullptr) << c.bits;
        int type, format, channels, bits;
        s->getFormat(&type, &format, &channels, &bits);
        EXPECT_EQ(type, kTypeWAV);
        EXPECT_EQ(bits, c.bits);
        unsigned len;
        s->getLength(&len, kUnitPCM);
        EXPECT_EQ(len, 10u);
        Channel* ch = nullptr;
        kit.system->playSound(-1, s, false, &ch);
        ch->setFrequency(44100); // one source frame per output frame
        std::vector<float> out = kit.Mix(4);
        EXPECT_FLOAT_EQ(out[2], c.expected) << c.bits;
        s->release();
    }
}

TEST(AudioKit, DamagedAndUnsupportedFilesAreRefused)
{
    Kit kit;
    std::vector<uint8_t> wav = RampWav(1000);
    // The header still promises 2000 bytes of samples but only 1900 remain. That must give
    // kErrFileBad, as opposed to kErrFormat for data that is not recognised at all.
    std::vector<uint8_t> cut(wav.begin(), wav.end() - 100);
    CreateSoundExInfo ex;
    ex.length = unsigned(cut.size());
    Sound* s = nullptr;
    EXPECT_EQ(kit.system->createSound(reinterpret_cast<const char*>(cut.data()), kOpenMemory, &ex, &s), kErrFileBad);
    EXPECT_EQ(s, nullptr);
    std::vector<uint8_t> junk(500, 0x11);
    ex.length = unsigned(junk.size());
    EXPECT_EQ(kit.system->createSound(reinterpret_cast<const char*>(junk.data()), kOpenMemory, &ex, &s), kErrFormat);
    // These bytes begin with a proper WAV header, so the refusal comes from the suggested type: a
    // hint for one of these formats is not overridden by what the data looks like.
    for (int tracker : {kTypeIT, kTypeXM, kTypeMOD, kTypeS3M, kTypeGCADPCM, kTypeXMA})
    {
        ex.suggestedSoundType = tracker;
        EXPECT_EQ(kit.system->createSound(reinterpret_cast<const char*>(wav.data()), kOpenMemory, &ex, &s), kErrFormat) << tracker;
    }
    std::vector<uint8_t> ogg = EncodeOggVorbis(Tone(440, 22050, 22050, 0.5f), 1, 22050);
    ogg.resize(ogg.size() / 3);
    // Clears the last suggested type left by the loop above, which would otherwise cause the
    // refusal by itself.
    ex = CreateSoundExInfo();
    ex.length = unsigned(ogg.size());
    Result r = kit.system->createSound(reinterpret_cast<const char*>(ogg.data()), kOpenMemory, &ex, &s);
    // Either outcome is accepted for a cut Ogg file: refused outright, or opened with a length
    // below the 22050 frames that were encoded.
    if (r == kOK)
    {
        unsigned len;
        s->getLength(&len, kUnitPCM);
        EXPECT_LT(len, 22050u) << "a cut Ogg file gives only what it holds";
    }
}

TEST(AudioKit, AiffBigEndianDecodes)
{
    std::vector<uint8_t> b;
    b.insert(b.end(), {'F', 'O', 'R', 'M'});
    // The FORM size counts what follows it: 4 for the type, 26 for COMM with its header, 8 for the
    // SSND header, 8 for its offset and block size, and 8 for four 16-bit samples.
    PutBE32(b, 4 + 26 + 8 + 8 + 8);
    b.insert(b.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
    // The COMM body is 18 bytes: 2 for channels, 4 for frames, 2 for bits and 10 for the rate.
    PutBE32(b, 18);
    PutBE16(b, 1);
    PutBE32(b, 4);
    PutBE16(b, 16);
    // 44100 as an 80-bit extended float.
    b.insert(b.end(), {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), {'S', 'S', 'N', 'D'});
    PutBE32(b, 8 + 8);
    PutBE32(b, 0);
    PutBE32(b, 0);
    for (int16_t v : {100, -200, 16384, 0})
        PutBE16(b, uint16_t(v));
    Kit kit;
    Sound* s = kit.FromMemory(b);
    ASSERT_NE(s, nullptr);
    float freq;
    s->getDefaults(&freq, nullptr, nullptr, nullptr);
    EXPECT_EQ(freq, 44100.0f);
    void *p1, *p2;
    unsigned l1, l2;
    ASSERT_EQ(s->lock(0, 8, &p1, &p2, &l1, &l2), kOK);
    int16_t v[4];
    std::memcpy(v, p1, 8);
    // Locked memory holds samples in host order, so reading -200 back proves the bytes were
    // swapped on load. A value with equal bytes, such as 0, could not show that.
    EXPECT_EQ(v[1], -200);
    EXPECT_EQ(v[2], 16384);
}

TEST(AudioKit, OggDecodesAsSampleStreamAndCompressedSample)
{
    std::vector<uint8_t> ogg = EncodeOggVorbis(Tone(1000, 44100, 44100, 0.5f), 1, 44100);
    ASSERT_FALSE(ogg.empty());
    // Whether the file is decoded up front, streamed or kept compressed, the type, length, pitch
    // and level must agree. A new kit per mode keeps channels of one pass out of the next.
    for (unsigned mode : {0u, unsigned(kCreateStream), unsigned(kCreateCompressedSample)})
    {
        Kit kit;
        Sound* s = kit.FromMemory(ogg, kLoopOff | kMode2D | mode);
        ASSERT_NE(s, nullptr);
        int type;
        s->getFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, kTypeOggVorbis);
        unsigned len;
        s->getLength(&len, kUnitPCM);
        EXPECT_EQ(len, 44100u);
        Channel* c = nullptr;
        kit.system->playSound(-1, s, false, &c);
        std::vector<float> out = kit.Mix(22050);
        EXPECT_NEAR(EstimateFrequency(out, 44100, 2), 1000.0, 5.0) << mode;
        // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The first 1000 frames are
        // left out, and the tolerance allows for lossy coding.
        EXPECT_NEAR(Rms(out, 2, 0, 1000), 0.5 / std::sqrt(2.0), 0.03) << mode;
    }
}

TEST(AudioKit, Mp3DecodesToItsToneAndLevel)
{
    // The fixture is found through the source root in the environment, so this test fails at once
    // if the variable is not set.
    const char* source = std::getenv("QUARN_SOURCE");
    ASSERT_NE(source, nullptr);
    std::ifstream f(std::string(source) + "/Platform/AudioKit/Tests/Fixtures/tone440.mp3", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(mp3.size(), 1000u);
    Kit kit;
    // All three hints must lead to the same decoder, and the sound reports kTypeMPEG whichever was
    // given.
    for (int type : {kTypeUnknown, kTypeMPEG, kTypeAudioQueue})
    {
        Sound* s = kit.FromMemory(mp3, kLoopOff | kMode2D, type);
        ASSERT_NE(s, nullptr) << type;
        int t;
        s->getFormat(&t, nullptr, nullptr, nullptr);
        EXPECT_EQ(t, kTypeMPEG);
        Channel* c = nullptr;
        kit.system->playSound(-1, s, false, &c);
        float freq;
        s->getDefaults(&freq, nullptr, nullptr, nullptr);
        c->setFrequency(freq);
        std::vector<float> out = kit.Mix(22050);
        // Drops 8000 values, which is 4000 stereo frames, to measure clear of the start of the
        // decoded data. The number must stay even, or left and right would trade places.
        std::vector<float> steady(out.begin() + 8000, out.end());
        EXPECT_NEAR(EstimateFrequency(steady, 44100, 2), 440.0 * freq / 44100.0, 3.0);
        EXPECT_NEAR(Rms(steady, 2), 0.5 / std::sqrt(2.0), 0.05);
        c->stop();
        s->release();
    }
}

TEST(AudioKit, StreamFromAFilePartPlaysLikeTheSample)
{
    std::vector<uint8_t> wav = RampWav(3000);
    std::string path = TempPath("part.bin");
    {
        std::ofstream f(path, std::ios::binary);
        std::string pad(123, 'x');
        f.write(pad.data(), 123);
        f.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        f.write(pad.data(), 50);
    }
    Kit kit;
    CreateSoundExInfo ex;
    // The WAV starts 123 bytes in and has 50 foreign bytes after it. Without both offset and
    // length the reader would meet the padding.
    ex.fileOffset = 123;
    ex.length = unsigned(wav.size());
    Sound* s = nullptr;
    ASSERT_EQ(kit.system->createSound(path.c_str(), kCreateStream | kLoopOff, &ex, &s), kOK);
    Channel* c = nullptr;
    kit.system->playSound(-1, s, false, &c);
    std::vector<float> out = kit.Mix(2000);
    EXPECT_FLOAT_EQ(out[1999 * 2], RampValue(1999));
    c->setPosition(100, kUnitPCM);
    out = kit.Mix(10);
    // Seeking must drop whatever the stream had read ahead: frame 5 after a jump to 100 is source
    // frame 105, and ten mixed frames leave the position at 110.
    EXPECT_FLOAT_EQ(out[5 * 2], RampValue(105));
    unsigned pos;
    c->getPosition(&pos, kUnitPCM);
    EXPECT_EQ(pos, 110u);
    // A second play of a stream takes it over.
    Channel* d = nullptr;
    kit.system->playSound(-1, s, false, &d);
    bool playing;
    EXPECT_EQ(c->isPlaying(&playing), kErrInvalidHandle);
    std::remove(path.c_str());
}

namespace
{
// Fills the buffer with a running count kept by the test and reached through the sound's user
// data. Since the count goes on from call to call, a block that was dropped, repeated or
// misordered would shift the values heard.
Result CountingRead(Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    int& next = *static_cast<int*>(user);
    float* f = static_cast<float*>(data);
    // The size is in bytes and the stream is mono float, so bytes / 4 is the number of samples.
    for (unsigned i = 0; i < bytes / 4; ++i)
        f[i] = float(next++) / 65536.0f;
    return kOK;
}
} // namespace

TEST(AudioKit, UserPCMStreamsAskTheCallbackForFloats)
{
    Kit kit;
    int next = 0;
    CreateSoundExInfo ex;
    ex.format = kFormatPCMFloat;
    ex.numChannels = 1;
    ex.defaultFrequency = 44100;
    // The length is in bytes: 44100 samples of 4 bytes make one second.
    ex.length = 44100 * 4;
    ex.pcmReadCallback = &CountingRead;
    ex.userData = &next;
    Sound* s = nullptr;
    ASSERT_EQ(kit.system->createSound("gen", kOpenUser | kCreateStream | kLoopNormal, &ex, &s), kOK);
    Channel* c = nullptr;
    kit.system->playSound(-1, s, false, &c);
    std::vector<float> out = kit.Mix(100);
    // Each count over 65536 is exact in a float, so output frame 50 must hold the 51st number
    // handed out, whatever block sizes the callback was asked for.
    EXPECT_FLOAT_EQ(out[50 * 2], 50.0f / 65536.0f);
}

TEST(AudioKit, StartUpStepsCanBeMadeToFailAndDriverCapsAreReported)
{
    SetDefaultOutput(kOutputOnDemand);
    System* s = nullptr;
    ASSERT_EQ(System_Create(&s), kOK);
    // The forced error applies to one call only: the next init with the same arguments succeeds.
    s->failNextCallForTests("init", kErrOutputInit);
    EXPECT_EQ(s->init(100, 0, nullptr), kErrOutputInit);
    EXPECT_EQ(s->init(100, 0, nullptr), kOK);
    // The speaker mode has to be picked before init; afterwards it is refused.
    EXPECT_EQ(s->setSpeakerMode(kSpeakerMono), kErrInitialized);
    std::vector<float> dummy(2);
    s->release();

    ASSERT_EQ(System_Create(&s), kOK);
    EXPECT_EQ(s->setOutput(kOutputNoSound), kOK);
    EXPECT_EQ(s->setDSPBufferSize(0, 4), kErrInvalidParam);
    EXPECT_EQ(s->init(100, 0, nullptr), kOK);
    // Pulling frames by hand belongs to the on-demand output, so a system set to another output
    // answers kErrBadCommand.
    EXPECT_EQ(s->mixOnDemand(dummy.data(), 1), kErrBadCommand);
    s->release();
}

TEST(AudioKit, PriorityDecidesWhichChannelIsTakenWhenAllAreBusy)
{
    // Two channels only, so the third play has to take one that is in use.
    Kit kit(2);
    Sound* s = kit.FromMemory(RampWav(1000));
    Channel *a = nullptr, *b = nullptr, *c = nullptr;
    kit.system->playSound(-1, s, false, &a);
    kit.system->playSound(-1, s, false, &b);
    a->setPriority(10);
    // A larger number means less important. The new sound, at its default priority, therefore
    // takes b at 200 and leaves a at 10 alone.
    b->setPriority(200);
    ASSERT_EQ(kit.system->playSound(-1, s, false, &c), kOK);
    bool playing;
    EXPECT_EQ(a->isPlaying(&playing), kOK);
    EXPECT_EQ(b->isPlaying(&playing), kErrInvalidHandle);
    a->setPriority(0);
    c->setPriority(0);
    Channel* d = nullptr;
    // Both channels now hold priority 0, the most important, so a new sound at the default cannot
    // displace either and playSound fails.
    EXPECT_EQ(kit.system->playSound(-1, s, false, &d), kErrChannelAlloc);
}

TEST(AudioKit, CaptureFileHoldsWhatWasMixed)
{
    std::string path = TempPath("capture.wav");
    {
        Kit kit;
        ASSERT_EQ(kit.system->setCaptureFile(path), kOK);
        std::vector<uint8_t> wav = MakeWav(16, 1, 44100, Pcm16(ToneSamples16(440, 44100, 44100, 0.5f)));
        Sound* s = kit.FromMemory(wav);
        Channel* c = nullptr;
        kit.system->playSound(-1, s, false, &c);
        kit.Mix(4410);
        // Capture is ended, and the kit then released by the closing scope, before the file is
        // opened for reading.
        kit.system->setCaptureFile("");
    }
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A 44-byte header and 4 bytes for each stereo frame: 44 + 4410 * 4 = 17684.
    ASSERT_EQ(bytes.size(), 44u + 4410u * 4u);
    // It reads back through the kit's own WAV reader.
    Kit kit;
    Sound* back = kit.FromMemory(bytes);
    ASSERT_NE(back, nullptr);
    int channels;
    back->getFormat(nullptr, nullptr, &channels, nullptr);
    EXPECT_EQ(channels, 2);
    std::remove(path.c_str());
}

TEST(AudioKit, MonoResamplingKernelMatchesItsPortableForm)
{
    std::vector<int16_t> pcm(5000);
    uint32_t seed = 12345;
    for (int16_t& s : pcm)
    {
        // A fixed linear congruential sequence gives the same noise on every run, so a mismatch
        // can be repeated. The unsigned arithmetic wraps by design, and the upper 16 bits are
        // taken because the low bits of such a generator vary least.
        seed = seed * 1664525u + 1013904223u;
        s = int16_t(seed >> 16);
    }
    struct Case
    {
        double step, start;
        unsigned frames;
    };
    // Covers whole steps, fractional steps, a step of zero that stays on one position, and frame
    // counts that do not divide evenly into blocks. The furthest read is near 3.5 + 1.9 * 1000 =
    // 1903.5, well inside the 5000 samples.
    for (Case c : {Case{1.0, 0.0, 1024}, Case{0.7371, 0.25, 1023}, Case{1.9, 3.5, 1001}, Case{0.0, 7.75, 6}, Case{2.5, 0.0, 3}})
    {
        // Positions are 32.32 fixed point: the whole frame is in the high half and the fraction in
        // the low half, so 0.25 becomes 0x40000000.
        const uint64_t at = uint64_t(c.start * 4294967296.0), increment = uint64_t(c.step * 4294967296.0);
        // Both buffers start at 0.125 and not zero, so a kernel that overwrites its output instead
        // of adding to it is caught.
        std::vector<float> fast(size_t(c.frames) * 2, 0.125f), portable = fast;
        AudioKit::MixMono16(pcm.data(), at, increment, c.frames, 0.5f, 0.25f, fast.data());
        AudioKit::MixMono16Scalar(pcm.data(), at, increment, c.frames, 0.5f, 0.25f, portable.data());
        // Compared for exact equality, so a faster form may not round differently from the scalar
        // one.
        EXPECT_EQ(fast, portable) << c.step;
        if (c.step == 1.0)
        {
            // The gain applies to the raw 16-bit value, with no division by 32768 in the kernel,
            // so a caller that wants a -1 to 1 range has to fold that into the gains.
            EXPECT_EQ(portable[2 * 10], 0.125f + float(pcm[10]) * 0.5f);
        }
    }
}
