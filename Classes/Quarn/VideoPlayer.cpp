#include "Classes/Quarn/VideoPlayer.h"

#include "Platform/UIKit/Application.h"

#include <cstdio>
#include <utility>

namespace Quarn
{
using namespace AVFoundation;

namespace
{
std::function<void(std::function<void()>)> g_VideoMainQueue;
unsigned g_NextTextureName = 1;

void RunOnVideoMainQueue(std::function<void()> task)
{
    if (g_VideoMainQueue)
        g_VideoMainQueue(std::move(task));
    else if (Application* application = Application::Shared())
        application->PostNextTurn(std::move(task));
    else
        task();
}
} // namespace

void VideoSamplingInit(CMVideoSampling& sampling)
{
    sampling = CMVideoSampling();
    sampling.glTex[0].name = g_NextTextureName++;
    sampling.glTex[1].name = g_NextTextureName++;
}

void VideoSamplingRelease(CMVideoSampling& sampling) { sampling = CMVideoSampling(); }

unsigned VideoSamplingSample(CMVideoSampling& sampling, const MovieFrame& frame, int width, int height)
{
    SampledTexture& next = sampling.glTex[1];
    if (width <= 0 || height <= 0 || frame.bgra.size() < size_t(width) * size_t(height) * 4)
        return 0; // a frame smaller than the video's size is not read past its end
    next.width = uint32_t(width);
    next.height = uint32_t(height);
    next.bgra.assign(frame.bgra.begin(), frame.bgra.begin() + ptrdiff_t(size_t(width) * size_t(height) * 4));
    std::swap(sampling.glTex[0], sampling.glTex[1]);
    return sampling.glTex[0].name;
}

unsigned VideoSamplingTexture(const CMVideoSampling& sampling) { return sampling.glTex[0].name; }

void VideoPlayer::SetMainQueue(std::function<void(std::function<void()>)> queue) { g_VideoMainQueue = std::move(queue); }

VideoPlayer::VideoPlayer()
{
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = CMTime::Zero();
}

VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    unloadPlayer();
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category) { std::printf("[%s]Error: %s\n", category, text); }

bool VideoPlayer::loadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    // The asset's keys load in the background; the preparation runs on the main queue.
    std::shared_ptr<bool> alive = m_Alive;
    RunOnVideoMainQueue([this, alive, url] {
        if (*alive)
            prepareAsset(FindMovie(url), url);
    });
    return true;
}

void VideoPlayer::prepareAsset(std::shared_ptr<const RegisteredMovie> movie, const std::string& url)
{
    if (!movie)
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    m_Item = movie;
    m_ItemURL = url;
    m_EndReported = false;
    if (!m_Player)
    {
        m_Player = std::make_unique<AVPlayer>(m_Item);
        currentItemChanged(); // the initial value of the observed current item
    }
    else if (m_Player->currentItem() != m_Item.get())
    {
        m_Player->replaceCurrentItem(m_Item);
        currentItemChanged();
    }
    else
        m_Player->seekToTime(CMTime::Zero());
    // The item becomes ready to play once the player has taken it, on a later turn.
    std::shared_ptr<bool> alive = m_Alive;
    const RegisteredMovie* item = m_Item.get();
    RunOnVideoMainQueue([this, alive, item] {
        if (*alive && m_Item.get() == item)
            itemStatusReady();
    });
}

void VideoPlayer::itemStatusReady()
{
    m_VideoWidth = m_Item->width;
    m_VideoHeight = m_Item->height;
    m_Duration = CMTime::Seconds(m_Item->duration);
    m_AssetReady = true;
    if (m_ItemReady)
    {
        m_PlayerReady = true;
        if (m_Delegate)
            m_Delegate->onPlayerReady();
    }
}

void VideoPlayer::currentItemChanged()
{
    if (!m_Player || !m_Player->currentItem())
        return;
    m_ItemReady = true;
    if (m_AssetReady)
    {
        m_PlayerReady = true;
        if (m_Delegate)
            m_Delegate->onPlayerReady();
    }
}

bool VideoPlayer::play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view)
        view->player = m_Player.get();
    else
        prepareReader();
    m_CurFrameTimestamp = m_LastFrameTimestamp = CMTime::Zero();
    m_Player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view) { return play(view); }
bool VideoPlayer::playToTexture() { return play(nullptr); }

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    cleanupAssetReader();
    if (!IsFileURL(m_ItemURL))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    m_Reader = std::make_unique<AVAssetReader>(m_Item);
    if (m_Reader->startReading())
    {
        cleanupCVTextureCache();
        VideoSamplingInit(m_VideoSampling);
    }
    return false;
}

bool VideoPlayer::isPlaying() const { return m_PlayerReady && m_Player->rate() != 0.0f; }

void VideoPlayer::pause()
{
    if (isPlaying())
        m_Player->pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && !isPlaying())
        m_Player->play();
}

void VideoPlayer::rewind() { seekToTimestamp(CMTime::Zero()); }

void VideoPlayer::seekTo(float seconds) { seekToTimestamp(CMTime::Make(int64_t(seconds), 1)); }

void VideoPlayer::seekToTimestamp(const CMTime& time)
{
    if (m_Player)
        m_Player->seekToTime(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

unsigned VideoPlayer::curFrameTexture()
{
    if (!m_Reader)
        return 0;
    const CMTime now = m_Player->currentTime();
    if (CMTimeCompare(now, m_CurTime) == 0 || m_Reader->status() != 1)
        return VideoSamplingTexture(m_VideoSampling);
    m_CurTime = now;
    while (m_Reader->status() == 1 && CMTimeCompare(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        m_SampleBuffer = m_Reader->copyNextSampleBuffer();
        if (!m_SampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = CMTime::Seconds(m_SampleBuffer->time);
    }
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        return VideoSamplingSample(m_VideoSampling, *m_SampleBuffer, int(m_VideoWidth), int(m_VideoHeight));
    }
    return VideoSamplingTexture(m_VideoSampling);
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    m_Player->volume = volume;
    return true;
}

void VideoPlayer::Tick()
{
    if (m_PlayerReady && !m_EndReported && m_Player->atEnd())
    {
        m_EndReported = true;
        if (m_Delegate)
            m_Delegate->onPlayerDidFinishPlayingVideo();
    }
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_SampleBuffer = nullptr;
    VideoSamplingRelease(m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (m_Reader)
        m_Reader->cancelReading();
    m_Reader.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player)
        m_Player->pause();
    m_Player.reset();
    m_Item.reset();
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = CMTime::Zero();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
} // namespace Quarn
