// Full-screen movies over the game: the engine pauses while a movie plays, and resumes once
// the movie's view has gone. The window never rotates by itself and takes no pinch gestures, so
// the movie's view controller has no rotation or pinch rules to add, and no status bar comes
// back after a movie ("UIStatusBarHidden"). The movie player is the media stand-in's (Platform/AVFoundation/
// Media.h): only movies that tests register play, on the media test clock; any other URL
// cannot be made into a movie controller, and then the context finishes at once and the
// engine resumes. The system itself never starts a movie; the controller stops the current one
// when the application resigns active.
#pragma once

#include "Platform/AVFoundation/Media.h"

#include <functional>
#include <memory>
#include <string>

namespace Quarn
{
struct ColorRGBAf
{
    float r = 0, g = 0, b = 0, a = 1;
};

class MoviePlayerContext;

// The movie's full-screen view controller: its view disappearing resumes the player.
class QuarnVideoViewController
{
public:
    explicit QuarnVideoViewController(std::shared_ptr<const AVFoundation::RegisteredMovie> movie) : moviePlayer(std::move(movie)) {}
    void viewDidDisappear(); // viewDidDisappear:
    AVFoundation::AVPlayer moviePlayer;
    ColorRGBAf backgroundColor;
    int controlStyle = 0, scalingMode = 0;
    bool presented = false;
};

// Covers the window while a movie that may be cancelled by a touch plays.
struct CancelMovieView
{
    MoviePlayerContext* moviePlayerContext = nullptr;
    bool inWindow = false;
    void touchesEnded();
};

class MoviePlayerContext
{
public:
    // initAndPlay:backgroundColor:movieControlMode:scalingMode:cancelOnTouch: pauses the
    // engine (pause state 2) and starts the movie on the next turn of the run loop.
    static std::shared_ptr<MoviePlayerContext> initAndPlay(const std::string& url, ColorRGBAf backgroundColor, int movieControlMode,
                                                           int scalingMode, bool cancelOnTouch);
    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();
    // Where the start is deferred to (by default the next run-loop turn) and how the engine is
    // paused (by default the application controller's engine).
    static void SetMainQueue(std::function<void(std::function<void()>)> queue);
    static void SetPauseFunction(std::function<void(int state)> pause);

    ~MoviePlayerContext();
    void actuallyStartTheMovie(const std::string& url); // actuallyStartTheMovie:
    // moviePlayBackDidFinish: (the end of playback; there is no leaving full screen here). A
    // movie is never preloaded apart (moviePreloadDidFinish:).
    void moviePlayBackDidFinish();
    void finish();
    void stop() { finish(); }

    QuarnVideoViewController* movieController() { return m_MovieController.get(); }
    CancelMovieView* auxView() { return m_AuxView.get(); }

private:
    MoviePlayerContext() = default;
    std::unique_ptr<QuarnVideoViewController> m_MovieController;
    std::unique_ptr<CancelMovieView> m_AuxView;
    int m_MovieControlMode = 0;
    ColorRGBAf m_BackgroundColor;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
};

void StopCurrentMovie();
// Once per run-loop turn: a movie that has played to its end finishes.
void UpdateCurrentMovie();
} // namespace Quarn
