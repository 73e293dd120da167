/*
 * Builds clips from generated WAV and Ogg bytes and checks their format, their sample access and
 * how sources share them. Samples travel as interleaved floats and are converted to the width of
 * the sound, so the expected values allow for the step and the largest code of that width. Output
 * buffers start at values such as 7 or 9, which lie outside the sample range and so reveal
 * elements that were not written. Tests that make a clip open a ManagerScope first and destroy the
 * clip before that scope closes.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Platform/AudioKit/OggEncoder.h"
#include "Runtime/Audio/AudioModule.h"

#include <cmath>
#include <cstring>

using namespace audiotest;
using namespace AudioKit;

namespace
{
// The size is bytes per sample x channels x frames: 16 bits, 2 channels and 10 frames give 40
// bytes.
std::vector<uint8_t> Silence(int bits, int channels, int frames)
{
    std::vector<uint8_t> d(size_t(bits / 8) * size_t(channels) * size_t(frames), 0);
    // 8-bit WAV samples are unsigned with their midpoint at 0x80, so zero bytes would be the
    // lowest level and not silence. The wider formats are signed and rest at zero.
    if (bits == 8)
        std::fill(d.begin(), d.end(), 0x80);
    return kittest::MakeWav(bits, channels, 44100, d, false);
}
} // namespace

TEST(AudioClip, ReportsItsSoundsFormat)
{
    ManagerScope m;
    // 22050 frames at 22050 Hz last exactly one second, which makes the length check below exact.
    AudioClip* clip = MakeClip(RampWav(22050, 22050));
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetBitsPerSample(), 16);
    EXPECT_EQ(clip->GetSampleCount(), 22050u);
    EXPECT_FLOAT_EQ(clip->GetLengthSec(), 1.0f);
    EXPECT_EQ(clip->GetType(), kTypeWAV);
    EXPECT_TRUE(clip->GetAudioData().empty()) << "a decompressed clip frees its bytes";
    DestroyObjectChecked(clip, true);
}

TEST(AudioClip, SetThenGetRoundTripsPerFormatWithWrap)
{
    ManagerScope m;
    for (int bits : {8, 16, 32})
    {
        AudioClip* clip = MakeClip(Silence(bits, 2, 10));
        ASSERT_NE(clip->GetSound(), nullptr) << bits;
        // Four frames from frame 8: two at the end, two wrapping to the start.
        std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -1.0f, 0.0f, 0.75f};
        clip->SetData(in.data(), 4, 8);
        std::vector<float> out(8, 9.0f);
        clip->GetData(out.data(), 4, 8);
        // One 8-bit step is 1/128, so a value may come back one step off. The inputs are multiples
        // of 1/128, which 16 and 32 bits hold exactly.
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_NEAR(out[i], in[i], bits == 8 ? 1.0 / 128 : 1e-6) << bits << " " << i;
        std::vector<float> start(4);
        clip->GetData(start.data(), 2, 0);
        EXPECT_NEAR(start[0], 0.125f, 1.0 / 128) << "the wrapped frames sit at the start";
        DestroyObjectChecked(clip, true);
    }
}

struct ClampCase
{
    int bits;
    float value;
    // The value read back after storing, not the value written: full scale positive has no exact
    // code in a signed format.
    float expected;
};

TEST(AudioClip, SetDataClampsToTheFormatAndStoresSilenceForNaN)
{
    // At 16 bits 1.0 scales to 32768, one above the largest code, so it is held at 32767, while
    // -1.0 fits exactly as -32768. The 32-bit quotient rounds to 1.0 as a float, so that row
    // expects 1.0 back.
    const ClampCase cases[] = {
        {16, 1.0f, 32767.0f / 32768.0f}, {16, -1.0f, -1.0f}, {16, 3.0f, 32767.0f / 32768.0f}, {16, NAN, 0.0f},
        {8, 1.0f, 127.0f / 128.0f},      {8, -2.0f, -1.0f},  {32, 1.0f, 2147483647.0f / 2147483648.0f}, {32, NAN, 0.0f},
    };
    ManagerScope m;
    for (const ClampCase& c : cases)
    {
        AudioClip* clip = MakeClip(Silence(c.bits, 1, 4));
        clip->SetData(&c.value, 1, 0);
        float out = 9;
        clip->GetData(&out, 1, 0);
        EXPECT_FLOAT_EQ(out, c.expected) << c.bits << " " << c.value;
        DestroyObjectChecked(clip, true);
    }
}

// A clip's stored format is kept when the decoded sound reports another; converting by the
// stored format would then step through the locked bytes by the wrong width.
TEST(AudioClip, AStoredFormatOfAnotherWidthThanTheSoundIsNotConverted)
{
    struct Case
    {
        int bits;
        int storedFormat;
    };
    // Both directions of mismatch are covered. Four mono 8-bit frames are 4 bytes, but read as
    // 32-bit samples they would need 16 and run past the sound.
    const Case cases[] = {{8, kFormatPCM32}, {8, kFormatPCMFloat}, {16, kFormatPCM24}, {16, kFormatPCM8}, {32, kFormatPCM16}};
    ManagerScope m;
    for (const Case& c : cases)
    {
        auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        clip->SetName("Clip");
        // The format has to be stored before AwakeAfterLoad makes the sound; the two asserts after
        // it confirm that the clip really holds a mismatch before anything is converted.
        clip->SetFormatAndType(c.storedFormat, kTypeWAV);
        clip->SetAudioData(Silence(c.bits, 1, 4));
        clip->AwakeAfterLoad(kDidLoadFromDisk);
        ASSERT_NE(clip->GetSound(), nullptr) << c.bits;
        ASSERT_EQ(clip->GetBitsPerSample(), c.bits);
        ASSERT_EQ(clip->GetFormat(), c.storedFormat);

        const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        clip->SetData(in, 4, 0);
        // Recording begins after SetData, so the message found below can come from GetData alone.
        StartLogRecording();
        float out[4] = {7, 7, 7, 7};
        clip->GetData(out, 4, 0);
        EXPECT_TRUE(Logged("Conversion from this format NOT supported", kLogTypeError)) << c.bits << " " << c.storedFormat;
        StopLogRecording();
        for (float v : out)
            EXPECT_EQ(v, 7.0f) << "nothing is converted";
        // The sound itself was left as it was: silence read in its own format.
        clip->SetFormatAndType(c.bits == 8 ? kFormatPCM8 : c.bits == 16 ? kFormatPCM16 : kFormatPCM32, kTypeWAV);
        clip->GetData(out, 4, 0);
        for (float v : out)
            EXPECT_EQ(v, 0.0f) << c.bits << " " << c.storedFormat << ": the stored format wrote nothing";
        DestroyObjectChecked(clip, true);
    }
}

// A script clip's byte length is channels x length x 4; a negative or oversized length
// must not wrap around to a small, plausible sound.
TEST(AudioClip, AScriptClipWhoseLengthDoesNotFitMakesNoSample)
{
    struct Case
    {
        int length;
        int channels;
        bool made;
        unsigned samples;
    };
    // A length of -1 gives -4 bytes, which as an unsigned 32-bit number would be 4294967292. Zero
    // frames are refused as well, so a made clip has at least one sample.
    const Case cases[] = {
        {100, 2, true, 100},
        {-(1 << 30) + 10, 1, false, 0}, // wraps to 40 bytes in 32 bits
        {-1, 1, false, 0},
        {(1 << 30) + 5, 4, false, 0}, // 2^34 + 80 bytes wraps to 80
        {0, 1, false, 0},
    };
    ManagerScope m;
    for (const Case& c : cases)
    {
        auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        EXPECT_EQ(clip->InitWithPCMCallbacks("Script", c.length, c.channels, 44100, false, false), c.made) << c.length;
        EXPECT_EQ(clip->GetSampleCount(), c.samples) << c.length;
        DestroyObjectChecked(clip, true);
    }
}

TEST(AudioClip, TooManySamplesAreCutWithAWarning)
{
    ManagerScope m;
    AudioClip* clip = MakeClip(RampWav(10));
    StartLogRecording();
    std::vector<float> out(20, 7.0f);
    clip->GetData(out.data(), 20, 0);
    EXPECT_TRUE(Logged("Data longer than the AudioClip: Clip. 10 sample(s) copied", kLogTypeWarning));
    EXPECT_FLOAT_EQ(out[9], RampValue(9));
    EXPECT_EQ(out[10], 7.0f);
    // Of the 15 samples offered from frame 0, 10 fit and 5 are dropped. Data that is too long does
    // not wrap to the start, unlike a write that begins near the end.
    clip->SetData(out.data(), 15, 0);
    EXPECT_TRUE(Logged("Data too long to fit the audioclip: Clip. 5 sample(s) discarded", kLogTypeWarning));
    StopLogRecording();
    DestroyObjectChecked(clip, true);
}

TEST(AudioClip, StreamedClipsRefuseSampleAccess)
{
    ManagerScope m;
    std::vector<uint8_t> ogg = EncodeOggVorbis(kittest::Tone(440, 44100, 4410, 0.5f), 1, 44100);
    AudioClip* clip = MakeClip(ogg, AudioClip::kCompressedInMemory);
    clip->SetFormatAndType(0, kTypeOggVorbis);
    clip->SetAudioData(ogg);
    ASSERT_TRUE(clip->LoadSound());
    StartLogRecording();
    float x = 0;
    clip->GetData(&x, 1, 0);
    clip->SetData(&x, 1, 0);
    EXPECT_TRUE(Logged("Cannot get data from streamed sample", kLogTypeError));
    EXPECT_TRUE(Logged("Cannot set data on streamed sample", kLogTypeError));
    StopLogRecording();
    DestroyObjectChecked(clip, true);
}

TEST(AudioClip, ThreeSourcesOnAStreamedClipOwnThreeSounds)
{
    ManagerScope m;
    std::vector<uint8_t> ogg = EncodeOggVorbis(kittest::Tone(440, 44100, 44100, 0.25f), 1, 44100);
    AudioClip* clip = MakeClip(ogg, AudioClip::kCompressedInMemory);
    ASSERT_NE(clip->GetSound(), nullptr);
    ASSERT_EQ(clip->GetType(), kTypeOggVorbis);
    {
        SourceObject a(clip), b(clip), c(clip);
        a.source->Play();
        m->Update();
        // The level of one voice is the yardstick. Playing a again restarts it, so all three
        // voices begin together and in phase and their levels add to 3 x one; voices out of step
        // would give less.
        double one = kittest::Rms(m.Mix(4410), 2);
        a.source->Play();
        b.source->Play();
        c.source->Play();
        EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
        m->Update();
        EXPECT_NEAR(kittest::Rms(m.Mix(4410), 2), 3 * one, 0.05 * one) << "three voices, each from its own start";
        // A fourth play reuses the first instance that is free.
        b.source->Stop();
        SourceObject d(clip);
        d.source->Play();
        EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    }
    DestroyObjectChecked(clip, true);
}

// Case does not matter, and an unknown extension gives 0. Knowing a type is not the same as
// supporting it: ogg has a type here, yet the module turns it down.
TEST(AudioClip, ExtensionTypes)
{
    EXPECT_EQ(AudioClip::GetTypeFromExtension("MP3"), kTypeMPEG);
    EXPECT_EQ(AudioClip::GetTypeFromExtension("ogg"), kTypeOggVorbis);
    EXPECT_EQ(AudioClip::GetTypeFromExtension("wav"), kTypeWAV);
    EXPECT_EQ(AudioClip::GetTypeFromExtension("flac"), 0);
    AudioModule module;
    EXPECT_TRUE(module.IsFormatSupported("MP3"));
    EXPECT_FALSE(module.IsFormatSupported("ogg"));
    EXPECT_FALSE(module.IsFormatSupported("flac"));
}
