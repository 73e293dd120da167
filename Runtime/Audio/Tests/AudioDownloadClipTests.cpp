// Clips fed by downloads, over a download the test drives: bytes arrive, the transfer ends or
// fails when the test says so, and the test sees when the download object is freed.
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

using namespace audiotest;
using namespace AudioKit;

namespace
{
// Reference counted: it starts with one reference, held by the test, and the protected destructor
// means it goes through Release and not through a plain delete.
class FakeDownload : public WWW
{
public:
    // `expected` 0: a length the server never announced.
    FakeDownload(std::string url, size_t expected, bool* freed = nullptr)
        : WWW(false, 0, 0), m_Url(std::move(url)), m_Expected(expected), m_Freed(freed)
    {
    }

    // Appends the half-open range [from, to) of the full data, so successive calls must continue
    // where the last one stopped, or the stream would have gaps or repeats.
    void Receive(const std::vector<uint8_t>& bytes, size_t from, size_t to)
    {
        // Inserting may move the vector's storage, which would leave a reader between
        // LockPartialData and UnlockPartialData with a dangling pointer; the lock makes the
        // insertion wait.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Data.insert(m_Data.end(), bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(to));
    }
    void End(const char* error = nullptr)
    {
        // The error is stored before the done flag, so a reader that sees the download finished
        // also sees why.
        if (error)
            m_Error = error;
        m_Done = true;
    }

    // Null stands for no bytes yet. The getters take no lock themselves: the mutex is not
    // recursive, so a caller already holding it through LockPartialData would block on itself.
    const uint8_t* GetData() override { return m_Data.empty() ? nullptr : m_Data.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override { return m_Data.size(); }
    size_t GetPartialSize() override { return m_Data.size(); }
    double GetETA() override { return 0; }
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    // Ends the transfer with an error but keeps the bytes that arrived, so a clip that still holds
    // a reference can go on reading them.
    void Cancel() override { End("Cancelled"); }
    // An unannounced length leaves progress at 0 even when everything has arrived, so completion
    // then has to be read from the done flag.
    float GetProgress() override { return m_Expected ? float(m_Data.size()) / float(m_Expected) : 0.0f; }
    float GetUploadProgress() override { return 1; }
    const char* GetError() override { return m_Error.empty() ? nullptr : m_Error.c_str(); }
    std::string GetUrl() override { return m_Url; }
    std::string GetResponseHeaders() override { return ""; }
    // True after a failure too; success is done together with a null GetError.
    bool IsDownloadingDone() override { return m_Done; }
    int GetType() override { return 1; }
    bool IsDownloadFinished() override { return m_Done; }

protected:
    ~FakeDownload() override
    {
        if (m_Freed)
            *m_Freed = true;
    }

private:
    std::mutex m_Lock;
    std::vector<uint8_t> m_Data;
    std::string m_Url, m_Error;
    size_t m_Expected;
    std::atomic<bool> m_Done{false};
    // Points at a variable of the test, which must outlive the download because the destructor
    // writes through it.
    bool* m_Freed;
};

// The size of a plain PCM WAV header: 12 bytes of RIFF header, 24 of format chunk and 8 of data
// chunk header. With 16-bit mono samples, frame n starts at 44 + 2n.
constexpr size_t kWavHeader = 44;

// Members are built in the order declared and torn down in reverse, so the module goes before the
// manager. Log recording covers the whole life of the object, and the destructor body stops it
// before either member is destroyed.
struct DownloadWorld
{
    ManagerScope manager;
    AudioModule module;
    DownloadWorld()
    {
        InitializeMainThreadID();
        StartLogRecording();
    }
    ~DownloadWorld() { StopLogRecording(); }
    // Makes a 2D clip; a type of 0 leaves the type to be found from the URL.
    AudioClip* Clip(WWW& download, bool stream, int type = 0) { return module.CreateAudioClipFromWWW(download, false, stream, type); }
};

// The left channel of a 2D mono voice at unit gain: the source frame values themselves.
std::vector<float> Left(const std::vector<float>& stereo)
{
    // The mix is interleaved stereo, so 3000 frames arrive as 6000 floats and the left samples sit
    // at the even places.
    std::vector<float> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = stereo[2 * i];
    return left;
}
} // namespace

TEST(AudioDownloadClip, TypeComesFromTheUrlOrTheCallerAndRefusalsLeaveTheDownloadAlone)
{
    struct Case
    {
        const char* url;
        // 0 asks for the type from the URL, and another value overrides it. The query after
        // tone.mp3 defeats the URL lookup, yet the same address is accepted once a type is given.
        // In the last row the given type is refused although the URL ends in wav.
        int type;
        bool stream;
        int expectedType; // 0: refused
        const char* message;
    } cases[] = {
        {"http://127.0.0.1/a/tone.wav", 0, false, kTypeWAV, nullptr},
        {"http://127.0.0.1/a/TONE.MP3", 0, true, kTypeMPEG, nullptr},
        {"http://127.0.0.1/a.dir/tone.mp3?v=1", 0, false, 0, "Unable to determine the audio type from the URL (http://127.0.0.1/a.dir/tone.mp3?v=1) . Please specify the type."},
        {"http://127.0.0.1/a.dir/tone.mp3?v=1", kTypeWAV, false, kTypeWAV, nullptr},
        {"http://127.0.0.1/song.xm", 0, true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"http://127.0.0.1/song.xm", 0, false, kTypeXM, nullptr},
        {"http://127.0.0.1/tone.Ogg", 0, false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://127.0.0.1/tone.wav", kTypeOggVorbis, true, 0, "Streaming of 'wav' on this platform is not supported"},
    };
    DownloadWorld w;
    for (const Case& c : cases)
    {
        // Recording runs across all rows, so a message left from an earlier row could otherwise
        // satisfy the check of this one.
        Logs().clear();
        auto* download = new FakeDownload(c.url, 100);
        AudioClip* clip = w.Clip(*download, c.stream, c.type);
        if (c.expectedType == 0)
        {
            EXPECT_EQ(clip, nullptr) << c.url;
            EXPECT_TRUE(Logged(c.message, kLogTypeError)) << c.url;
            EXPECT_EQ(download->GetReferenceCount(), 1) << "a refused clip keeps no reference: " << c.url;
            EXPECT_EQ(download->GetAudioClip(), nullptr);
        }
        else
        {
            ASSERT_NE(clip, nullptr) << c.url;
            EXPECT_EQ(clip->GetType(), c.expectedType) << c.url;
            EXPECT_TRUE(clip->IsDownloadFed());
            EXPECT_EQ(clip->IsRealtimeDownload(), c.stream);
            EXPECT_EQ(download->GetReferenceCount(), 2);
            EXPECT_EQ(download->GetAudioClip(), clip);
            EXPECT_FALSE(clip->IsReadyToPlay()) << "nothing has arrived";
            DestroyObjectChecked(clip, true);
            EXPECT_EQ(download->GetReferenceCount(), 1) << "the clip gave its reference back";
        }
        // Gives up the test's own reference. In the accepted rows the clip has already returned
        // the second one, so this is the last.
        download->Release();
    }
}

TEST(AudioDownloadClip, FileCallbacksReadWhatArrivedAndWaitForTheRest)
{
    const std::vector<uint8_t> bytes(3001, 7);
    auto* download = new FakeDownload("http://127.0.0.1/x.wav", bytes.size());
    unsigned size = 0;
    void *handle = nullptr, *user = nullptr;
    // The file name is really the address of the download, which the callbacks turn back into an
    // object. It is not text and must not be read as a string.
    const char* name = reinterpret_cast<const char*>(download);
    EXPECT_EQ(AudioClip::WWWFileOpen(nullptr, 0, &size, &handle, &user), kErrInvalidParam);
    EXPECT_EQ(AudioClip::WWWFileOpen(name, 0, &size, &handle, &user), kErrNotReady) << "no byte yet";

    download->Receive(bytes, 0, 1000);
    ASSERT_EQ(AudioClip::WWWFileOpen(name, 0, &size, &handle, &user), kOK);
    EXPECT_EQ(size, 3001u) << "1000 / (1000 / 3001 as a float) comes back as the whole length";
    EXPECT_EQ(user, download);

    uint8_t buffer[2000];
    unsigned got = 0;
    EXPECT_EQ(AudioClip::WWWFileRead(handle, buffer, 600, &got, nullptr), kOK);
    EXPECT_EQ(got, 600u);
    // 600 of the 1000 bytes are used up, so this read delivers the 400 that remain and still
    // reports not ready. Callers have to take the count into account even when the result is not
    // kOK.
    EXPECT_EQ(AudioClip::WWWFileRead(handle, buffer, 600, &got, nullptr), kErrNotReady) << "more is coming";
    EXPECT_EQ(got, 400u);
    EXPECT_EQ(AudioClip::WWWFileSeek(handle, 3002, nullptr), kErrFileCouldNotSeek) << "beyond the estimated size";
    // Seeking is checked against the estimated size of 3001, not against the 1000 bytes present,
    // so 2500 is accepted and it is the next read that finds nothing.
    EXPECT_EQ(AudioClip::WWWFileSeek(handle, 2500, nullptr), kOK);
    EXPECT_EQ(AudioClip::WWWFileRead(handle, buffer, 10, &got, nullptr), kErrNotReady) << "past what arrived";
    EXPECT_EQ(got, 0u);
    download->Receive(bytes, 1000, 3001);
    download->End();
    // The failed read left the position at 2500, so 3001 - 2500 = 501 bytes remain. With the
    // download done, a short read now means end of file instead of a wait.
    EXPECT_EQ(AudioClip::WWWFileRead(handle, buffer, 1000, &got, nullptr), kErrFileEOF) << "the download ended";
    EXPECT_EQ(got, 501u);
    EXPECT_EQ(AudioClip::WWWFileClose(handle, nullptr), kOK);
    EXPECT_EQ(AudioClip::WWWFileClose(nullptr, nullptr), kErrInvalidParam);
    EXPECT_EQ(AudioClip::WWWFileRead(nullptr, buffer, 1, &got, nullptr), kErrInvalidParam);
    EXPECT_EQ(AudioClip::WWWFileSeek(nullptr, 0, nullptr), kErrInvalidParam);
    download->Release();

    // A length never announced: the largest size.
    auto* unannounced = new FakeDownload("http://127.0.0.1/x.wav", 0);
    unannounced->Receive(bytes, 0, 10);
    ASSERT_EQ(AudioClip::WWWFileOpen(reinterpret_cast<const char*>(unannounced), 0, &size, &handle, &user), kOK);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    AudioClip::WWWFileClose(handle, nullptr);
    unannounced->Release();
}

TEST(AudioDownloadClip, AClipNotStreamedBecomesReadyWhenItsDownloadCompletesAndPlaysItsSamples)
{
    struct Case
    {
        // Used as a yes or no: a non-zero value makes the fake announce the real size of the WAV.
        size_t announced;
        const char* error;
        bool ready;
    } cases[] = {
        {0, nullptr, true},  // unannounced length: ready once the download ended well
        {1, nullptr, true},  // announced: ready at progress 1
        {0, "boom", false},  // failed: never ready
    };
    for (const Case& c : cases)
    {
        DownloadWorld w;
        const std::vector<uint8_t> wav = RampWav(3000);
        auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", c.announced ? wav.size() : 0);
        AudioClip* clip = w.Clip(*download, false);
        ASSERT_NE(clip, nullptr);
        // 1000 of 6044 bytes, header included: enough for a streamed clip to begin, but this one
        // must wait for the whole file.
        download->Receive(wav, 0, 1000);
        EXPECT_FALSE(clip->IsReadyToPlay());
        EXPECT_EQ(clip->GetSampleCount(), 0u);
        SourceObject s(clip);
        // The refused play is not remembered, which is why Play is called again once the clip is
        // ready.
        s.source->Play();
        EXPECT_FALSE(s.source->IsPlaying()) << "a clip not ready does not play";

        download->Receive(wav, 1000, wav.size());
        // All bytes are present in each row by now, so the error alone keeps the failed clip from
        // becoming ready.
        download->End(c.error);
        EXPECT_EQ(clip->IsReadyToPlay(), c.ready) << c.announced;
        if (c.ready)
        {
            EXPECT_EQ(clip->GetSampleCount(), 3000u);
            EXPECT_EQ(clip->GetFrequency(), 44100);
            std::vector<float> data(3000);
            clip->GetData(data.data(), 3000, 0);
            EXPECT_FLOAT_EQ(data[2999], RampValue(2999)) << "a downloaded sample is whole in memory";
            s.source->Play();
            w.manager->Update();
            std::vector<float> out = Left(w.manager.Mix(3000));
            for (int i : {0, 1, 1500, 2999})
                EXPECT_FLOAT_EQ(out[size_t(i)], RampValue(i)) << i;
        }
        s.source->Stop();
        DestroyObjectChecked(clip, true);
        download->Release();
    }
}

TEST(AudioDownloadClip, AStreamedClipPlaysWhileItArrivesAndWaitsWhereTheBytesStop)
{
    DownloadWorld w;
    const std::vector<uint8_t> wav = RampWav(4000);
    auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", wav.size());
    AudioClip* clip = w.Clip(*download, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsReadyToPlay());
    // The header and 1000 frames, the last of them cut in the middle.
    download->Receive(wav, 0, kWavHeader + 1000 * 2 + 1);
    ASSERT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetSampleCount(), 4000u) << "the length comes from the header";
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();
    ASSERT_TRUE(s.source->IsPlaying());

    // Of the 1500 frames mixed, 0 to 999 carry samples and the other 500 are silence. The half
    // frame that has arrived is not played yet.
    std::vector<float> out = Left(w.manager.Mix(1500));
    EXPECT_FLOAT_EQ(out[999], RampValue(999));
    EXPECT_FLOAT_EQ(out[1000], 0.0f) << "silence while the bytes are late";
    EXPECT_FLOAT_EQ(out[1499], 0.0f);
    EXPECT_TRUE(s.source->IsPlaying()) << "a starved stream has not ended";

    // The rest of the cut frame and more: playing goes on at frame 1000, nothing skipped.
    download->Receive(wav, kWavHeader + 1000 * 2 + 1, kWavHeader + 3000 * 2);
    out = Left(w.manager.Mix(2000));
    for (int i = 0; i < 2000; ++i)
        ASSERT_FLOAT_EQ(out[size_t(i)], RampValue(1000 + i)) << i;
    download->Receive(wav, kWavHeader + 3000 * 2, wav.size());
    download->End();
    // 1000 frames are left, 3000 to 3999, so the last one lands at index 999 and silence follows.
    out = Left(w.manager.Mix(1500));
    EXPECT_FLOAT_EQ(out[999], RampValue(3999));
    EXPECT_FLOAT_EQ(out[1000], 0.0f);
    w.manager->Update();
    EXPECT_FALSE(s.source->IsPlaying()) << "the stream ended with the download";
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownloadClip, AStreamCutOffByAFailedDownloadPlaysWhatCameAndEnds)
{
    DownloadWorld w;
    const std::vector<uint8_t> wav = RampWav(4000);
    auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", wav.size());
    AudioClip* clip = w.Clip(*download, true);
    download->Receive(wav, 0, kWavHeader + 500 * 2);
    ASSERT_TRUE(clip->IsReadyToPlay());
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();
    // Only 500 frames are there, so the mix runs 200 frames into silence. The source still counts
    // as playing because the download has not ended.
    w.manager.Mix(700);
    EXPECT_TRUE(s.source->IsPlaying());
    // Brings frames 500 to 799 and one byte of frame 800. The next mix therefore holds 300
    // samples, and the lone byte is dropped since its other half will not come.
    download->Receive(wav, kWavHeader + 500 * 2, kWavHeader + 800 * 2 + 1);
    download->End("Connection reset");
    std::vector<float> out = Left(w.manager.Mix(1000));
    EXPECT_FLOAT_EQ(out[299], RampValue(799)) << "the last whole frame";
    EXPECT_FLOAT_EQ(out[300], 0.0f);
    w.manager->Update();
    EXPECT_FALSE(s.source->IsPlaying());
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownloadClip, TheDownloadOutlivesItsDisposalWhileTheClipPlaysAndGoesWithTheClip)
{
    DownloadWorld w;
    const std::vector<uint8_t> wav = RampWav(4000);
    // Declared before the download, which keeps its address and writes to it when freed.
    bool freed = false;
    auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", wav.size(), &freed);
    AudioClip* clip = w.Clip(*download, true);
    download->Receive(wav, 0, wav.size());
    ASSERT_TRUE(clip->IsReadyToPlay());
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();
    w.manager.Mix(100);

    // The script disposes of its request: the clip's reference keeps the bytes.
    download->Cancel();
    download->Release();
    EXPECT_FALSE(freed);
    std::vector<float> out = Left(w.manager.Mix(100));
    // 100 frames were mixed before the disposal, so an uninterrupted voice goes on at frame 100.
    EXPECT_FLOAT_EQ(out[0], RampValue(100));

    // Destroying the clip mid-play stops its voice before the download goes.
    DestroyObjectChecked(clip, true);
    EXPECT_TRUE(freed);
    // Here the stereo mix is kept as it is: element 0 is the left sample of the first frame. The
    // source still exists, but its clip is gone.
    out = w.manager.Mix(100);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioDownloadClip, ARealtimeClipReadsItsDownloadAnewForEveryPlay)
{
    DownloadWorld w;
    const std::vector<uint8_t> wav = RampWav(4000);
    auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", wav.size());
    AudioClip* clip = w.Clip(*download, true);
    download->Receive(wav, 0, wav.size());
    download->End();
    ASSERT_TRUE(clip->IsReadyToPlay());
    SourceObject a(clip), b(clip);
    a.source->Play();
    w.manager->Update();
    // Moves the first play 300 frames on. If the second play shared its position, index 5 below
    // would hold frame 305, and if both were heard it would hold a sum.
    w.manager.Mix(300);
    b.source->Play();
    w.manager->Update();
    std::vector<float> out = Left(w.manager.Mix(10));
    EXPECT_FLOAT_EQ(out[5], RampValue(5)) << "the new play starts at the beginning";
    EXPECT_FALSE(a.source->IsPlaying()) << "the earlier play's sound was replaced";
    // A realtime clip adds nothing to the list of stream instances, whereas three sources on a
    // clip compressed in memory make three.
    EXPECT_EQ(clip->GetStreamInstanceCount(), 0u);
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownloadClip, AMoviesSoundTrackIsTheWholeDownloadKeptCompressed)
{
    DownloadWorld w;
    // Ended without error and without a byte: being done is not enough to make a sound track.
    auto* empty = new FakeDownload("http://127.0.0.1/m/movie.ogv", 0);
    empty->End();
    EXPECT_EQ(w.module.CreateAudioClipFromMovie(*empty), nullptr) << "no bytes, no clip";
    empty->Release();

    // WAV data under an .ogv address: the clip takes its name from the last part of the URL, while
    // its sound is made from the bytes themselves.
    std::vector<uint8_t> wav = RampWav(2000);
    auto* download = new FakeDownload("http://127.0.0.1/m/movie.ogv", wav.size());
    download->Receive(wav, 0, wav.size());
    download->End();
    AudioClip* clip = w.module.CreateAudioClipFromMovie(*download);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(clip->GetName()), "movie.ogv");
    EXPECT_FALSE(clip->IsDownloadFed());
    EXPECT_FALSE(clip->Is3D());
    EXPECT_EQ(clip->GetLoadType(), AudioClip::kCompressedInMemory);
    EXPECT_EQ(clip->GetSampleCount(), 2000u);
    EXPECT_EQ(download->GetReferenceCount(), 1) << "the bytes were copied; the download is not kept";
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownloadClip, AStreamedMp3IsDecodedAsItsBytesArriveAndKeepsItsTone)
{
    // The fixture is found through this environment variable, which must name the root of the
    // source tree; the test fails at once without it.
    const char* root = std::getenv("QUARN_SOURCE");
    ASSERT_NE(root, nullptr);
    std::ifstream f(std::string(root) + "/Platform/AudioKit/Tests/Fixtures/tone440.mp3", std::ios::binary);
    const std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and stops here. The bound also ensures that the
    // 2000 bytes sent first are at most half of the file.
    ASSERT_GT(mp3.size(), 4000u);
    DownloadWorld w;
    auto* download = new FakeDownload("http://127.0.0.1/tone440.mp3", mp3.size());
    AudioClip* clip = w.Clip(*download, true);
    ASSERT_NE(clip, nullptr);
    download->Receive(mp3, 0, 2000);
    ASSERT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetType(), kTypeMPEG);
    SourceObject s(clip);
    s.source->Play();
    w.manager->Update();
    std::vector<float> early = Left(w.manager.Mix(44100));
    EXPECT_TRUE(s.source->IsPlaying()) << "waiting for more bytes, not ended";
    // Walks back from the end over samples that are exactly zero and stops just after the last one
    // that is not. A result below the full size proves that the mix ended in silence.
    size_t firstSilence = early.size();
    while (firstSilence > 0 && early[firstSilence - 1] == 0.0f)
        --firstSilence;
    EXPECT_LT(firstSilence, early.size()) << "the first bytes ran out within the second";

    download->Receive(mp3, 2000, mp3.size());
    download->End();
    std::vector<float> rest = Left(w.manager.Mix(88200));
    // Skips the first 2000 frames, where decoding picks up again after the gap, and measures the
    // next 10000, where the tone should be steady.
    std::vector<float> steady(rest.begin() + 2000, rest.begin() + 12000);
    EXPECT_NEAR(kittest::EstimateFrequency(steady, clip->GetFrequency()), 440.0, 3.0);
    w.manager->Update();
    EXPECT_FALSE(s.source->IsPlaying()) << "ended with the download";
    DestroyObjectChecked(clip, true);
    download->Release();
}

TEST(AudioDownloadClip, TheThreeDFlagReachesTheSoundAndEveryChannel)
{
    DownloadWorld w;
    const std::vector<uint8_t> wav = RampWav(1000);
    // Runs all four pairings, so that neither flag can be carried by the other. The download is
    // complete before the clip is made, which lets the clip be ready at once in both modes.
    for (bool threeD : {false, true})
        for (bool stream : {false, true})
        {
            auto* download = new FakeDownload("http://127.0.0.1/ramp.wav", wav.size());
            download->Receive(wav, 0, wav.size());
            download->End();
            AudioClip* clip = w.module.CreateAudioClipFromWWW(*download, threeD, stream, 0);
            ASSERT_NE(clip, nullptr);
            ASSERT_TRUE(clip->IsReadyToPlay()) << threeD << stream;
            EXPECT_EQ(clip->Is3D(), threeD);
            unsigned mode = 0;
            ASSERT_NE(clip->GetSound(), nullptr);
            clip->GetSound()->getMode(&mode);
            EXPECT_EQ((mode & kMode3D) != 0, threeD) << stream;
            EXPECT_EQ((mode & kCreateStream) != 0, stream) << "played while it arrives only when asked";
            SourceObject s(clip);
            s.source->Play();
            // The channel exists as soon as Play returns, without a manager update, so its mode
            // can be read at once.
            ASSERT_NE(s.source->GetMainChannel(), nullptr);
            // The same variable is filled again, now from the channel: the 3D flag must hold for
            // the voice as well as for the sound it plays.
            s.source->GetMainChannel()->getMode(&mode);
            EXPECT_EQ((mode & kMode3D) != 0, threeD) << stream;
            s.source->Stop();
            DestroyObjectChecked(clip, true);
            download->Release();
        }
}
