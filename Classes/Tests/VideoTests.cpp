// The video player and full-screen movies over registered frame lists on the media test clock.
#include "Classes/Quarn/MoviePlayer.h"
#include "Classes/Quarn/VideoPlayer.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::AVFoundation;

namespace
{
RegisteredMovie Movie(int frames, double step, uint32_t w = 2, uint32_t h = 2)
{
    RegisteredMovie movie;
    for (int i = 0; i < frames; ++i)
        movie.frames.push_back(MovieFrame{i * step, w, h, std::vector<uint8_t>(size_t(w) * h * 4, uint8_t(i))});
    movie.duration = frames * step;
    movie.width = float(w);
    movie.height = float(h);
    return movie;
}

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
        SetMediaClock(0);
        auto queue = [this](std::function<void()> task) { queued.push_back(std::move(task)); };
        VideoPlayer::SetMainQueue(queue);
        MoviePlayerContext::SetMainQueue(queue);
        MoviePlayerContext::SetPauseFunction([this](int state) { pauses.push_back(state); });
        RegisterMovie("file:///movies/intro.mov", Movie(10, 0.5));
        RegisterMovie("https://cdn.example/intro.mov", Movie(4, 1.0));
    }
    void TearDown() override
    {
        StopCurrentMovie();
        ClearMovies();
        VideoPlayer::SetMainQueue(nullptr);
        MoviePlayerContext::SetMainQueue(nullptr);
        MoviePlayerContext::SetPauseFunction(nullptr);
    }
    void Turns(int n = 3)
    {
        for (int i = 0; i < n; ++i)
        {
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
    ASSERT_TRUE(player.loadVideo("file:///movies/intro.mov"));
    Turns();
    ASSERT_EQ(delegate.ready, 1);
    EXPECT_EQ(player.durationSeconds(), 5.0f);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    struct Step
    {
        double clock;
        bool newFrame;
    } steps[] = {
        // Each call shows the first frame after the clock (frames every 0.5 s), uploaded once.
        {0.0, true}, {0.0, false}, {0.2, true}, {0.4, false}, {0.6, true}, {2.1, true}, {2.1, false},
    };
    unsigned last = 0;
    for (const Step& s : steps)
    {
        SetMediaClock(s.clock);
        const unsigned texture = player.curFrameTexture();
        EXPECT_NE(texture, 0u);
        EXPECT_EQ(texture != last, s.newFrame) << s.clock;
        last = texture;
    }
    player.seekTo(2.7f);
    EXPECT_EQ(player.player()->currentTime().ToSeconds(), 2.0);
    SetMediaClock(20);
    player.Tick();
    player.Tick();
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(VideoTest, ANetworkMoviePlaysWithoutATextureAndOtherURLsAreNotPlayable)
{
    Delegate delegate;
    VideoPlayer network, unknown;
    network.setDelegate(&delegate);
    unknown.setDelegate(&delegate);
    testing::internal::CaptureStdout();
    network.loadVideo("https://cdn.example/intro.mov");
    unknown.loadVideo("file:///nowhere.mov");
    Turns();
    ASSERT_TRUE(network.playToTexture());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[prepareAsset]Error: Item cannot be played\n"), std::string::npos);
    EXPECT_NE(out.find("[prepareReader]Error: non-file url. no video to texture.\n"), std::string::npos);
    EXPECT_EQ(network.curFrameTexture(), 0u);
    EXPECT_TRUE(network.isPlaying());
    EXPECT_FALSE(unknown.readyToPlay());
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://cdn.example/intro.mov"));
}

TEST_F(VideoTest, ASecondMovieReplacesTheItemAndIsReportedReadyAgain)
{
    Delegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    player.loadVideo("file:///movies/intro.mov");
    Turns();
    AVPlayer* first = player.player();
    player.loadVideo("https://cdn.example/intro.mov");
    Turns();
    EXPECT_EQ(player.player(), first);
    EXPECT_GE(delegate.ready, 2);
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
        pauses.clear();
        SetMediaClock(0);
        auto context = MoviePlayerContext::initAndPlay(c.url, ColorRGBAf{0, 0, 0, 1}, 1, 2, c.cancelOnTouch);
        EXPECT_TRUE(MoviePlayerContext::isPlaying());
        EXPECT_EQ(context->movieController(), nullptr); // started on the next turn
        Turns(1);
        ASSERT_NE(context->movieController(), nullptr);
        EXPECT_EQ(context->movieController()->controlStyle, 1);
        EXPECT_EQ(context->auxView() != nullptr, c.cancelOnTouch);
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
        EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
    }
    StopCurrentMovie(); // nothing playing: nothing happens
    EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
}

TEST_F(VideoTest, AMovieThatCannotBeMadeFinishesAndResumesTheEngine)
{
    auto context = MoviePlayerContext::initAndPlay("file:///missing.mov", ColorRGBAf{}, 0, 0, true);
    Turns(1);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(MoviePlayerContext::currentPlayingContext(), nullptr);
    EXPECT_EQ(pauses, (std::vector<int>{2, 0}));
}
