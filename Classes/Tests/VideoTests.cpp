// The video player and full-screen movies over registered frame lists on the media test clock,
// with the frames uploaded through the graphics device of a headless GL context.
#include "Classes/Quarn/MoviePlayer.h"
#include "Classes/Quarn/VideoPlayer.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Quarn;
using namespace Quarn::AVFoundation;

namespace
{
// Frame i's pixels are all (B, G, R, A) = (i, 10 + i, 20 + i, 255).
RegisteredMovie Movie(int frames, double step, uint32_t w = 2, uint32_t h = 2)
{
    // Frame i is shown from i * step, and the duration is the frame count times the step:
    // Movie(10, 0.5) has frames at 0, 0.5 up to 4.5 and lasts 5 s. With no frames the duration is
    // 0, and a caller that needs a length must set it.
    RegisteredMovie movie;
    for (int i = 0; i < frames; ++i)
    {
        std::vector<uint8_t> bgra;
        for (uint32_t p = 0; p < w * h; ++p)
            bgra.insert(bgra.end(), {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i), 255});
        movie.frames.push_back(MovieFrame{i * step, w, h, bgra});
    }
    movie.duration = frames * step;
    movie.width = float(w);
    movie.height = float(h);
    return movie;
}

// The texture's first pixel (RGBA) and its filtering and wrapping, read back from GL.
struct TextureState
{
    gfxtest::RGBA pixel;
    GLint minFilter, magFilter, wrapS, wrapT;
};

TextureState ReadTexture(unsigned name)
{
    TextureState state{};
    // The bindings in use are saved and put back, since the graphics device shares this context
    // and must find GL as it left it.
    GLint framebuffer = 0, bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &state.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &state.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &state.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &state.wrapT);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The pixel is read through a temporary framebuffer with the texture attached. The old
    // framebuffer is bound again before the temporary one is deleted, because deleting a bound
    // framebuffer switches the binding to 0.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    state.pixel = gfxtest::ReadPixel(0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glDeleteFramebuffers(1, &fbo);
    return state;
}

// Counts the reports, so a test can tell one from two or from none.
struct Delegate : VideoPlayerDelegate
{
    int ready = 0, finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

class VideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The media clock stands still unless a test sets it, which makes every position exact.
        SetMediaClock(0);
        // Tasks meant for the main queue are only collected here and run when a test calls Turns.
        // This lets a test look at the state before and after each turn.
        auto queue = [this](std::function<void()> task) { queued.push_back(std::move(task)); };
        VideoPlayer::SetMainQueue(queue);
        MoviePlayerContext::SetMainQueue(queue);
        MoviePlayerContext::SetPauseFunction([this](int state) { pauses.push_back(state); });
        // The two movies last 5 s and 4 s, so the duration tells which one a player has loaded.
        RegisterMovie("file:///movies/intro.mov", Movie(10, 0.5));
        RegisterMovie("https://cdn.example/intro.mov", Movie(4, 1.0));
    }
    void TearDown() override
    {
        // Stopped first, while the pause function and the registered movies are still there. The
        // hooks are static and capture this fixture, so they must be cleared before it is
        // destroyed.
        StopCurrentMovie();
        ClearMovies();
        VideoPlayer::SetMainQueue(nullptr);
        MoviePlayerContext::SetMainQueue(nullptr);
        MoviePlayerContext::SetPauseFunction(nullptr);
    }
    // Runs the collected tasks n times over. Several turns are the default because a task may
    // queue another one.
    void Turns(int n = 3)
    {
        for (int i = 0; i < n; ++i)
        {
            // The list is moved out before it runs: a task that queues another would otherwise
            // grow the vector being looped over. New tasks wait for the next turn.
            auto tasks = std::move(queued);
            queued.clear();
            for (auto& t : tasks)
                t();
        }
    }
    std::vector<std::function<void()>> queued;
    std::vector<int> pauses;
};
} // namespace

TEST_F(VideoTest, AFileMoviePlaysIntoTheTextureFrameByFrameWithTheClock)
{
    Delegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    EXPECT_FALSE(player.playToTexture()); // not ready yet
    // A true result only means that loading has started. The player becomes ready through queued
    // tasks, so the turns must run before anything is played.
    ASSERT_TRUE(player.loadVideo("file:///movies/intro.mov"));
    Turns();
    ASSERT_EQ(delegate.ready, 1);
    EXPECT_EQ(player.durationSeconds(), 5.0f);
    EXPECT_EQ(player.videoSize().width, 2.0f);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    // At 0.1 the next frame is number 1, due at 0.5; at 0.6 it is number 2, due at 1.0; at 2.1 it
    // is number 5, due at 2.5. Rows with the same frame as the row before must not upload again.
    struct Step
    {
        double clock;
        bool newFrame;
        int frame; // the frame the texture shows (-1: none yet)
    } steps[] = {
        // Each call shows the first frame after the clock (frames every 0.5 s), uploaded once;
        // at the player's first time nothing has been read.
        {0.0, true, -1}, {0.1, true, 1}, {0.1, false, 1}, {0.2, false, 1}, {0.6, true, 2}, {0.7, false, 2}, {2.1, true, 5}, {2.1, false, 5},
    };
    unsigned last = 0;
    for (const Step& s : steps)
    {
        SetMediaClock(s.clock);
        const unsigned texture = player.curFrameTexture();
        ASSERT_NE(texture, 0u);
        // A newly uploaded frame shows as a texture name different from the one before. Starting
        // last at 0 makes the first texture count as new.
        EXPECT_EQ(texture != last, s.newFrame) << s.clock;
        const TextureState state = ReadTexture(texture);
        // The movie stores blue first and GL returns red first, so the order of the components is
        // reversed.
        if (s.frame >= 0)
            EXPECT_EQ(state.pixel, (gfxtest::RGBA{20 + s.frame, 10 + s.frame, s.frame, 255})) << s.clock;
        EXPECT_EQ(state.minFilter, GL_LINEAR);
        EXPECT_EQ(state.magFilter, GL_LINEAR);
        EXPECT_EQ(state.wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(state.wrapT, GL_CLAMP_TO_EDGE);
        last = texture;
    }
    player.seekTo(2.7f);
    EXPECT_EQ(player.player()->currentTime().ToSeconds(), 2.0);
}

TEST_F(VideoTest, EachPlayThroughToTheEndIsReported)
{
    Delegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    player.loadVideo("file:///movies/intro.mov");
    Turns();
    ASSERT_TRUE(player.playToTexture());
    // Far past the 5 s movie. The second Tick checks that one end is not reported twice.
    SetMediaClock(20);
    player.Tick();
    player.Tick();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player.isPlaying()); // it stopped at the end
    // Playing again from the start at clock 20 puts the movie at 2 s when the clock reads 22, so
    // nothing is reported yet. At 40 it has ended once more.
    player.rewind();
    player.resume();
    SetMediaClock(22);
    player.Tick();
    EXPECT_EQ(delegate.finished, 1);
    SetMediaClock(40);
    player.Tick();
    player.Tick();
    EXPECT_EQ(delegate.finished, 2);
}

TEST_F(VideoTest, SeeksGoToWholeSecondsWithinTheMovie)
{
    VideoPlayer player;
    player.loadVideo("file:///movies/intro.mov");
    Turns();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float seconds;
        // The rows share one player, so their order matters: NaN leaves the position alone, and
        // the 2.0 it expects comes from the row before. Fractions are cut off (4.99 gives 4),
        // negative times stop at 0, and times past the end, infinity included, stop at 5.
        double position;
    } cases[] = {{2.7f, 2.0}, {nan, 2.0}, {-3.5f, 0.0}, {inf, 5.0}, {3.0f, 3.0}, {-inf, 0.0}, {1e30f, 5.0}, {4.99f, 4.0}};
    for (const Case& c : cases)
    {
        player.seekTo(c.seconds);
        EXPECT_EQ(player.player()->currentTime().ToSeconds(), c.position) << c.seconds;
    }
}

TEST_F(VideoTest, TheVolumeIsAnAudioMixOverEveryAudioTrack)
{
    RegisteredMovie movie = Movie(2, 1.0);
    movie.audioTracks = 2;
    RegisterMovie("file:///movies/two-tracks.mov", movie);
    VideoPlayer player;
    EXPECT_FALSE(player.setAudioVolume(0.5f)); // not ready
    player.loadVideo("file:///movies/two-tracks.mov");
    Turns();
    // The same volume goes to each track from time 0 on. The parameters follow the order of the
    // audio tracks, whose ids here are 2 and 3.
    ASSERT_TRUE(player.setAudioVolume(0.25f));
    const AVAudioMix& mix = player.playerItem()->audioMix;
    ASSERT_EQ(mix.inputParameters.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(mix.inputParameters[i].trackID, int(2 + i));
        EXPECT_EQ(mix.inputParameters[i].volume, 0.25f);
        EXPECT_EQ(mix.inputParameters[i].atTime.ToSeconds(), 0.0);
    }
}

TEST_F(VideoTest, AViewKeepsItsPlayerAfterTheVideoPlayerUnloads)
{
    // Declared outside the inner scope so that it outlives the video player. The view holds its
    // own share of the underlying player, which keeps that alive after the unload.
    VideoPlayerView view;
    {
        VideoPlayer player;
        player.loadVideo("file:///movies/intro.mov");
        Turns();
        ASSERT_TRUE(player.playToView(&view));
        EXPECT_EQ(view.player().get(), player.player());
        player.unloadPlayer();
    }
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(view.player()->rate(), 0.0f); // paused by the unload, and still there to ask
}

TEST_F(VideoTest, ANetworkMoviePlaysWithoutATextureAndOtherURLsAreNotPlayable)
{
    // Each movie departs from a playable file in one way: one is marked unplayable, one has sound
    // but no video track, and one passes as playable until its item reports an error.
    RegisteredMovie unplayable = Movie(1, 1.0), audioOnly = Movie(0, 0.0), failing = Movie(1, 1.0);
    unplayable.playable = false;
    audioOnly.duration = 3;
    audioOnly.width = audioOnly.height = 0; // no video track
    failing.itemError = "The item failed";
    RegisterMovie("file:///movies/unplayable.mov", unplayable);
    RegisterMovie("file:///movies/audio.mov", audioOnly);
    RegisterMovie("file:///movies/failing.mov", failing);
    Delegate delegate;
    VideoPlayer network, unknown, notPlayable, audio, failed;
    for (VideoPlayer* p : {&network, &unknown, &notPlayable, &audio, &failed})
        p->setDelegate(&delegate);
    // Messages are printed both while loading and when playing starts, so the capture has to cover
    // both.
    testing::internal::CaptureStdout();
    network.loadVideo("https://cdn.example/intro.mov");
    unknown.loadVideo("file:///nowhere.mov");
    notPlayable.loadVideo("file:///movies/unplayable.mov");
    audio.loadVideo("file:///movies/audio.mov");
    failed.loadVideo("file:///movies/failing.mov");
    // An empty URL is refused at once and leaves the load already under way alone: this player
    // still becomes ready below.
    EXPECT_FALSE(network.loadVideo(""));
    Turns();
    // Playing succeeds even where no frames can be read. The reason is printed and the texture
    // stays 0.
    ASSERT_TRUE(network.playToTexture());
    ASSERT_TRUE(audio.playToTexture());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[prepareAsset]Error: The operation could not be completed\nNo movie is registered under file:///nowhere.mov\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[prepareAsset]Error: Item cannot be played\n"), std::string::npos);
    EXPECT_NE(out.find("[prepareAsset]Error: The item failed\n"), std::string::npos);
    EXPECT_NE(out.find("[prepareReader]Error: non-file url. no video to texture.\n"), std::string::npos);
    EXPECT_NE(out.find("[prepareReader]Error: canAddOutput returned false\n"), std::string::npos);
    EXPECT_EQ(network.curFrameTexture(), 0u);
    EXPECT_EQ(audio.curFrameTexture(), 0u);
    EXPECT_TRUE(network.isPlaying());
    EXPECT_EQ(audio.videoSize().width, 0.0f);
    EXPECT_FALSE(unknown.readyToPlay());
    EXPECT_FALSE(notPlayable.readyToPlay());
    EXPECT_FALSE(failed.readyToPlay());
    // Only the network and the audio movie became ready; the other three share this delegate and
    // add nothing.
    EXPECT_EQ(delegate.ready, 2);
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://cdn.example/intro.mov"));
}

TEST_F(VideoTest, ASecondMovieReplacesTheItemAndIsReportedReadyAgain)
{
    Delegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    player.loadVideo("file:///movies/intro.mov");
    Turns();
    // Kept to show that a second load swaps the item inside the same player and does not create a
    // new one.
    AVPlayer* first = player.player();
    player.loadVideo("https://cdn.example/intro.mov");
    Turns();
    EXPECT_EQ(player.player(), first);
    EXPECT_EQ(delegate.ready, 2);
    EXPECT_EQ(player.durationSeconds(), 4.0f);
    // Two loads before either item's status came: only the second item is reported ready.
    player.loadVideo("file:///movies/intro.mov");
    // Queued tasks of the first item have not run yet when this replaces it. Its late status must
    // be ignored, so the count goes up by one and the duration is that of the second movie.
    player.loadVideo("https://cdn.example/intro.mov");
    Turns();
    EXPECT_EQ(delegate.ready, 3);
    EXPECT_EQ(player.durationSeconds(), 4.0f);
}

TEST_F(VideoTest, MoviesPauseTheEngineUntilTheyEndOrAreCancelled)
{
    struct Case
    {
        const char* url;
        bool cancelOnTouch;
        int how; // 0 plays to its end, 1 touch, 2 StopCurrentMovie
    } cases[] = {{"file:///movies/intro.mov", false, 0}, {"file:///movies/intro.mov", true, 1}, {"https://cdn.example/intro.mov", false, 2}};
    for (const Case& c : cases)
    {
        // The list belongs to the fixture, so without this it would still hold the pauses of the
        // case before.
        pauses.clear();
        SetMediaClock(0);
        auto context = MoviePlayerContext::initAndPlay(c.url, Quarn::ColorRGBAf{0, 0, 0, 1}, 1, 2, c.cancelOnTouch);
        EXPECT_TRUE(MoviePlayerContext::isPlaying());
        EXPECT_EQ(context->movieController(), nullptr); // started on the next turn
        Turns(1);
        ASSERT_NE(context->movieController(), nullptr);
        EXPECT_EQ(context->movieController()->controlStyle, 1);
        // The view that catches touches is made only when a touch may cancel the movie.
        EXPECT_EQ(context->auxView() != nullptr, c.cancelOnTouch);
        // With the clock still at 0 an update must not end the movie.
        UpdateCurrentMovie();
        EXPECT_TRUE(MoviePlayerContext::isPlaying());
        if (c.how == 0)
        {
            SetMediaClock(100);
            UpdateCurrentMovie();
        }
        else if (c.how == 1)
            context->auxView()->touchesEnded();
        else
            StopCurrentMovie();
        EXPECT_FALSE(MoviePlayerContext::isPlaying());
        EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
        // However the movie ends, the engine is paused with 2 once at the start and resumed with 0
        // once at the end.
        EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
    }
    StopCurrentMovie(); // nothing playing: nothing happens
    EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
}

TEST_F(VideoTest, AMovieThatCannotBeMadeFinishesAndResumesTheEngine)
{
    // No movie is registered under this URL, which shows only on the next turn, when the engine is
    // already paused. The context must therefore still resume it, or the game would stay stopped.
    auto context = MoviePlayerContext::initAndPlay("file:///missing.mov", Quarn::ColorRGBAf{}, 0, 0, true);
    Turns(1);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
    EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
}

// A main of its own, because the graphics device has to be registered as a global environment
// before the tests run. GoogleTest takes ownership of that object and deletes it, so it must not
// be deleted here.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    return RUN_ALL_TESTS();
}
