/*
 * Runs one current movie through two file-wide variables, the current context and the playing
 * flag. initAndPlay publishes the context, pauses the engine and queues the start;
 * actuallyStartTheMovie then builds the controller, or finishes at once when no movie matches the
 * URL. A touch, a stop call, the end of playback and the destructor all lead to finish(), and its
 * dismissal of the controller is what resumes the engine. Pausing and queueing go through
 * replaceable functions, with the application's own as the fallback.
 */
#include "Classes/Quarn/MoviePlayer.h"

#include "Classes/QuarnAppController.h"
#include "Platform/UIKit/Application.h"

namespace Quarn
{
using namespace AVFoundation;

namespace
{
std::function<void(std::function<void()>)> g_MovieMainQueue;
std::function<void(int)> g_MoviePause;
bool g_IsPlaying = false;
// Keeps the current context alive even if the caller of initAndPlay drops its pointer; finish()
// gives this reference up.
std::shared_ptr<MoviePlayerContext> g_Current;

void RunOnMovieMainQueue(std::function<void()> task)
{
    if (g_MovieMainQueue)
        g_MovieMainQueue(std::move(task));
    else if (Application* application = Application::Shared())
        application->PostNextTurn(std::move(task));
    else
        task();
}

void SetPause(int state)
{
    if (g_MoviePause)
        g_MoviePause(state);
    else if (QuarnAppController* controller = QuarnAppController::Shared())
        controller->Engine().SetPlayerPause(state);
}
} // namespace

void MoviePlayerContext::SetMainQueue(std::function<void(std::function<void()>)> queue) { g_MovieMainQueue = std::move(queue); }
void MoviePlayerContext::SetPauseFunction(std::function<void(int)> pause) { g_MoviePause = std::move(pause); }
bool MoviePlayerContext::isPlaying() { return g_IsPlaying; }
MoviePlayerContext* MoviePlayerContext::currentPlayingContext() { return g_Current.get(); }

void QuarnVideoViewController::viewDidDisappear() { SetPause(0); }

void CancelMovieView::touchesEnded()
{
    // Cleared first because stop() reaches finish(), which destroys this view; no member may be
    // touched after that call.
    inWindow = false;
    if (moviePlayerContext)
        moviePlayerContext->stop();
}

std::shared_ptr<MoviePlayerContext> MoviePlayerContext::initAndPlay(const std::string& url, ColorRGBAf backgroundColor,
                                                                     int movieControlMode, int scalingMode, bool cancelOnTouch)
{
    std::shared_ptr<MoviePlayerContext> context(new MoviePlayerContext());
    g_IsPlaying = true;
    g_Current = context;
    SetPause(2);
    context->m_BackgroundColor = backgroundColor;
    context->m_MovieControlMode = movieControlMode;
    context->m_ScalingMode = scalingMode;
    context->m_CancelOnTouch = cancelOnTouch;
    std::weak_ptr<MoviePlayerContext> weak = context;
    // Queued last: with neither a queue nor an application the task runs right here and reads the
    // settings stored above. Through the weak pointer, a context that is gone before its turn
    // starts nothing.
    RunOnMovieMainQueue([weak, url] {
        if (auto self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
    return context;
}

MoviePlayerContext::~MoviePlayerContext()
{
    if (m_MovieController)
        finish();
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    std::shared_ptr<const RegisteredMovie> movie = FindMovie(url);
    if (!movie)
    {
        // No movie controller for this URL: the context ends here and the engine resumes,
        // rather than staying paused behind a movie that never shows.
        finish();
        // With no controller made, finish() sends no resume, so it is sent here.
        SetPause(0);
        return;
    }
    m_MovieController = std::make_unique<QuarnVideoViewController>(movie);
    m_MovieController->backgroundColor = m_BackgroundColor;
    m_MovieController->controlStyle = m_MovieControlMode;
    m_MovieController->scalingMode = m_ScalingMode;
    m_MovieController->presented = true;
    m_MovieController->moviePlayer.play();
    if (m_CancelOnTouch)
    {
        m_AuxView = std::make_unique<CancelMovieView>();
        m_AuxView->moviePlayerContext = this;
        m_AuxView->inWindow = true;
    }
}

void MoviePlayerContext::moviePlayBackDidFinish() { finish(); }

void MoviePlayerContext::finish()
{
    // Kept alive to the end of this call even when it was the last reference.
    std::shared_ptr<MoviePlayerContext> keep = g_Current.get() == this ? g_Current : nullptr;
    if (g_Current.get() == this)
        g_Current.reset();
    if (m_AuxView)
    {
        m_AuxView->inWindow = false;
        m_AuxView.reset();
    }
    if (m_MovieController)
    {
        m_MovieController->moviePlayer.pause();
        m_MovieController->presented = false;
        // Moved to a local first, so a pause function that calls back into finish() during
        // viewDidDisappear finds no controller and cannot dismiss it twice.
        std::unique_ptr<QuarnVideoViewController> controller = std::move(m_MovieController);
        controller->viewDidDisappear();
    }
    g_IsPlaying = false;
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}

void UpdateCurrentMovie()
{
    // The controller is null between initAndPlay and the queued start, hence the check before
    // asking for the end.
    MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
    if (context && context->movieController() && context->movieController()->moviePlayer.atEnd())
        context->moviePlayBackDidFinish();
}
} // namespace Quarn
