// Clips fed by real downloads over web connections, against a server on 127.0.0.1 serving a
// WAV and an Ogg Vorbis file made by the test.
#include "Classes/Quarn/iPhoneWWW.h"
#include "Classes/Tests/LoopbackServer.h"
#include "Platform/AudioKit/OggEncoder.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Quarn;
using namespace Quarn::Testing;
using namespace audiotest;

namespace
{
// Cuts the file in two at firstChunk, which must not exceed its size, since substr throws past the
// end. With pause set, the second part stays back until the test calls the server's Resume.
HttpResponse Body(const std::vector<uint8_t>& bytes, size_t firstChunk, bool pause)
{
    HttpResponse r;
    r.headers = {{"Content-Type", "application/octet-stream"}};
    const std::string all(bytes.begin(), bytes.end());
    r.chunks = {all.substr(0, firstChunk), all.substr(firstChunk)};
    r.pauseAfterFirstChunk = pause;
    return r;
}

// Bounded: a condition that never comes fails the test instead of hanging it.
template <class Condition>
bool PollUntil(Condition condition)
{
    // 20000 rounds with a sleep of 500 microseconds each give a wait of at least 10 seconds before
    // it fails.
    for (int i = 0; i < 20000; ++i)
    {
        if (condition())
            return true;
        // The downloads advance through this call on the test's own thread, so a plain sleep here
        // would leave the condition waiting for nothing.
        PollWWWConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The last round polls after its check, so what that poll brought in is looked at once more.
    return condition();
}

struct World
{
    // Members are built in this order and destroyed in reverse, so the module goes before the
    // manager; both exist before the constructor's body runs.
    ManagerScope manager;
    AudioModule module;
    World()
    {
        ClearProxyEnvironment();
        InitializeMainThreadID();
        StartLogRecording();
    }
    ~World() { StopLogRecording(); }
};

// The caller owns the returned download and ends it with Release.
WWW* Get(const std::string& url) { return new iPhoneWWW(url.c_str(), nullptr, -1, {}, false, 0, 0); }
} // namespace

TEST(AudioDownload, AWavDownloadBecomesAClipOnceCompleteWithEverySample)
{
    World w;
    const std::vector<uint8_t> wav = RampWav(6000);
    LoopbackServer server([&](const HttpRequest&) { return Body(wav, 1000, true); });
    WWW* download = Get(server.Url("/sounds/ramp.wav"));
    AudioClip* clip = w.module.CreateAudioClipFromWWW(*download, false, false, 0);
    ASSERT_NE(clip, nullptr);
    // Without this wait the check below could pass merely because nothing had arrived yet.
    ASSERT_TRUE(PollUntil([&] { return download->GetPartialSize() >= 1000; }));
    EXPECT_FALSE(clip->IsReadyToPlay()) << "part of the file is here";
    server.Resume();
    ASSERT_TRUE(PollUntil([&] { return download->IsDone(); }));
    ASSERT_TRUE(clip->IsReadyToPlay());
    ASSERT_EQ(clip->GetSampleCount(), 6000u);
    std::vector<float> data(6000);
    clip->GetData(data.data(), 6000, 0);
    for (int i : {0, 1, 499, 500, 5999})
        EXPECT_FLOAT_EQ(data[size_t(i)], RampValue(i)) << i;
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownload, AStreamedWavPlaysWhileItArrives)
{
    World w;
    const std::vector<uint8_t> wav = RampWav(6000);
    // The 44 header bytes and 2000 samples of 2 bytes, 4044 bytes in all, so the pause falls
    // exactly after sample 1999.
    const size_t first = 44 + 2 * 2000;
    LoopbackServer server([&](const HttpRequest&) { return Body(wav, first, true); });
    WWW* download = Get(server.Url("/ramp.WAV"));
    AudioClip* clip = w.module.CreateAudioClipFromWWW(*download, false, true, 0);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(PollUntil([&] { return clip->IsReadyToPlay(); }));
    // The clip can be ready before the whole first chunk is in, and the mix below needs all 2000
    // samples.
    ASSERT_TRUE(PollUntil([&] { return download->GetPartialSize() >= first; }));
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();
    // Asks for 500 frames more than have arrived. The output interleaves two channels, so frame n
    // starts at out[2 * n].
    std::vector<float> out = w.manager.Mix(2500);
    EXPECT_FLOAT_EQ(out[2 * 1999], RampValue(1999));
    EXPECT_FLOAT_EQ(out[2 * 2000], 0.0f) << "waiting for the rest";
    EXPECT_TRUE(s.source->IsPlaying());

    server.Resume();
    ASSERT_TRUE(PollUntil([&] { return download->IsDone(); }));
    // 4000 frames remain, 2000 to 5999, so they fill the output up to frame 3999 and the last 500
    // are silent.
    out = w.manager.Mix(4500);
    EXPECT_FLOAT_EQ(out[0], RampValue(2000)) << "nothing skipped while waiting";
    EXPECT_FLOAT_EQ(out[2 * 3999], RampValue(5999));
    EXPECT_FLOAT_EQ(out[2 * 4000], 0.0f);
    w.manager->Update();
    EXPECT_FALSE(s.source->IsPlaying());
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownload, AnOggDownloadIsRefusedAsAClipButServesAsAMoviesSoundTrack)
{
    World w;
    // One second of mono sound at 22050 Hz, which gives the frequency and sample count expected of
    // the clip below.
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 22050.0));
    const std::vector<uint8_t> ogg = AudioKit::EncodeOggVorbis(tone, 1, 22050);
    ASSERT_FALSE(ogg.empty());
    LoopbackServer server([&](const HttpRequest&) { return Body(ogg, 100, false); });
    WWW* download = Get(server.Url("/music/tone.ogg"));
    EXPECT_EQ(w.module.CreateAudioClipFromWWW(*download, true, false, 0), nullptr);
    EXPECT_TRUE(Logged("Streaming of 'ogg' on this platform is not supported", kLogTypeError));
    // The refusal leaves the download itself running, and it must still finish without an error.
    ASSERT_TRUE(PollUntil([&] { return download->IsDone(); }));
    EXPECT_EQ(download->GetError(), nullptr);

    AudioClip* clip = w.module.CreateAudioClipFromMovie(*download);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(clip->GetName()), "tone.ogg");
    EXPECT_EQ(clip->GetType(), AudioKit::kTypeOggVorbis);
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetSampleCount(), 22050u);
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownload, AStreamMixedOnAnotherThreadWhileItsDownloadGrowsHearsEveryFrameInOrder)
{
    World w;
    const int frames = 20000;
    const std::vector<uint8_t> wav = RampWav(frames);
    LoopbackServer server([&](const HttpRequest&) {
        HttpResponse r;
        // No announced length: the received bytes are moved each time their buffer grows.
        r.contentLength = false;
        const std::string all(wav.begin(), wav.end());
        // 997 is odd and samples take 2 bytes, so chunks also end in the middle of a sample: the
        // first holds the header, 476 samples and one byte.
        for (size_t at = 0; at < all.size(); at += 997)
            r.chunks.push_back(all.substr(at, 997));
        return r;
    });
    WWW* download = Get(server.Url("/ramp.wav"));
    AudioClip* clip = w.module.CreateAudioClipFromWWW(*download, false, true, 0);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(PollUntil([&] { return clip->IsReadyToPlay(); }));
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();

    // The mixer thread reads the download while the main thread's connection appends to it.
    std::atomic<bool> stop{false};
    // Only the mixer thread touches this until the join, and only the main thread after it, so it
    // needs no lock.
    std::vector<float> heard;
    std::thread mixer([&] {
        while (!stop.load())
        {
            std::vector<float> out = w.manager.Mix(256);
            for (size_t i = 0; i < out.size(); i += 2)
                heard.push_back(out[i]);
        }
    });
    // Kept and asserted after the join: an ASSERT that returned here would destroy a joinable
    // thread, which terminates the process.
    const bool done = PollUntil([&] { return download->IsDone(); });
    stop = true;
    mixer.join();
    ASSERT_TRUE(done);
    // Drains whatever the mixer thread had not reached, even if that is the whole clip, with 1000
    // frames to spare.
    std::vector<float> out = w.manager.Mix(frames + 1000);
    for (size_t i = 0; i < out.size(); i += 2)
        heard.push_back(out[i]);

    // Silence where the bytes were late, and every frame once, in order, between.
    std::vector<float> sound;
    // Dropping zeros also drops the ramp's own frame 0, so 19999 values are left and sound[i - 1]
    // holds frame i.
    for (float v : heard)
        if (v != 0.0f)
            sound.push_back(v);
    ASSERT_EQ(sound.size(), size_t(frames - 1));
    for (int i = 1; i < frames; ++i)
        ASSERT_FLOAT_EQ(sound[size_t(i - 1)], RampValue(i)) << i;
    // The streamed clip reads the download's bytes, so it goes before the download is released.
    DestroyObjectChecked(clip, true);
    download->Release();
}
