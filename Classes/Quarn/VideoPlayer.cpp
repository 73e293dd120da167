#include "Classes/Quarn/VideoPlayer.h"

#include "Platform/UIKit/Application.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/PixelFormat.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace Quarn
{
using namespace AVFoundation;

namespace
{
std::function<void(std::function<void()>)> g_VideoMainQueue;

void RunOnVideoMainQueue(std::function<void()> task)
{
    if (g_VideoMainQueue)
        g_VideoMainQueue(std::move(task));
    else if (Application* application = Application::Shared())
        application->PostNextTurn(std::move(task));
    else
        task();
}

unsigned GLNameOf(TextureID texture)
{
    return texture && IsGfxDeviceCreated() ? unsigned(GetGfxDevice().LookupTextureName(texture)) : 0u;
}
} // namespace

void VideoSamplingInit(CMVideoSampling& sampling)
{
    sampling = CMVideoSampling();
    if (!IsGfxDeviceCreated())
        return; // no device: nothing to upload into
    GfxDevice& device = GetGfxDevice();
    for (TextureID& texture : sampling.glTex)
    {
        texture = device.CreateTextureID();
        // Makes the GL texture (empty until its first frame) with its filtering and clamping.
        device.SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    }
}

void VideoSamplingRelease(CMVideoSampling& sampling)
{
    if (sampling.glTex[0] && IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        for (TextureID& texture : sampling.glTex)
        {
            device.DeleteTexture(texture);
            device.FreeTextureID(texture);
        }
    }
    sampling = CMVideoSampling();
}

unsigned VideoSamplingSample(CMVideoSampling& sampling, const MovieFrame& frame, int width, int height)
{
    if (!sampling.glTex[1] || !IsGfxDeviceCreated())
        return 0;
    // A frame smaller than the video's size is not read past its end.
    if (width <= 0 || height <= 0 || frame.bgra.size() < size_t(width) * size_t(height) * 4)
        return 0;
    GfxDevice& device = GetGfxDevice();
    const TextureID next = sampling.glTex[1];
    device.UploadTexture2D(next, kTexDim2D, frame.bgra.data(), width * height * 4, width, height, kTexFormatBGRA32, 1, 0, 0, 0, 0);
    // The device keeps track of what it has bound, so the texture is left bound where the
    // upload put it rather than unbound behind the device's back.
    device.SetTextureParams(next, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    std::swap(sampling.glTex[0], sampling.glTex[1]);
    return GLNameOf(sampling.glTex[0]);
}

unsigned VideoSamplingTexture(const CMVideoSampling& sampling) { return GLNameOf(sampling.glTex[0]); }

void VideoPlayer::SetMainQueue(std::function<void(std::function<void()>)> queue) { g_VideoMainQueue = std::move(queue); }

VideoPlayer::VideoPlayer() { _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = CMTime::Zero(); }

VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    unloadPlayer();
}

void VideoPlayer::reportError(const NSError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    std::printf("%s\n", error.localizedFailureReason.c_str());
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category) { std::printf("[%s]Error: %s\n", category, text); }

bool VideoPlayer::loadVideo(const std::string& url)
{
    if (url.empty())
        return false; // no asset can be made of an empty URL
    auto asset = std::make_shared<AVURLAsset>(url);
    // The asset's keys load in the background; the preparation runs on the main queue.
    std::shared_ptr<bool> alive = m_Alive;
    RunOnVideoMainQueue([this, alive, asset] {
        NSError error;
        const bool loaded = asset->loadValues(error);
        if (*alive)
            prepareAsset(asset, loaded, error);
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<AVURLAsset>& asset, bool keysLoaded, const NSError& keyError)
{
    if (!keysLoaded)
    {
        reportError(keyError, "prepareAsset");
        return;
    }
    if (!asset->isPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The old item's status observation and end notification go with it. The new item is not
    // ready before its own status says so: the old item's readiness does not carry over, or the
    // player would be reported ready with the old item's size and duration.
    m_Asset = asset;
    _playerItem = std::make_shared<AVPlayerItem>(asset->movie());
    _assetReady = _playerReady = false;
    // External playback stays off: there is no external screen to play on here.
    if (!_player)
    {
        _player = std::make_shared<AVPlayer>(_playerItem);
        currentItemChanged(); // the observed current item's initial value
    }
    else if (_player->currentItem() != _playerItem.get())
    {
        _player->replaceCurrentItemWithPlayerItem(_playerItem);
        currentItemChanged();
    }
    else
        _player->seekToTime(CMTime::Zero());
    // The item's status becomes ready (or failed) once the player has taken it, on a later
    // turn.
    // The status is the item's own: a later load's item, even at the address this one had,
    // gets its own.
    std::shared_ptr<bool> alive = m_Alive;
    std::weak_ptr<AVPlayerItem> item = _playerItem;
    RunOnVideoMainQueue([this, alive, item] {
        const std::shared_ptr<AVPlayerItem> current = item.lock();
        if (*alive && current && current == _playerItem)
            itemStatusChanged(current->asset().itemError.empty() ? 1 : 2);
    });
}

void VideoPlayer::itemStatusChanged(int status)
{
    if (status == 2)
    {
        reportError(NSError{_playerItem->asset().itemError, ""}, "prepareAsset");
        return;
    }
    if (status != 1)
        return;
    const RegisteredMovie& movie = _playerItem->asset();
    if (movie.HasVideoTrack())
        _videoSize = CGSize{movie.width, movie.height};
    // The item always reports its duration here (no older platform without it).
    _duration = _playerItem->duration();
    _assetReady = true;
    if (_itemReady)
    {
        _playerReady = true;
        if (m_Delegate)
            m_Delegate->onPlayerReady();
    }
}

void VideoPlayer::currentItemChanged()
{
    if (!_player || !_player->currentItem())
        return;
    _itemReady = true;
    if (_assetReady)
    {
        _playerReady = true;
        if (m_Delegate)
            m_Delegate->onPlayerReady();
    }
}

bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (view)
        view->setPlayer(_player);
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = CMTime::Zero();
    _player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view) { return _play(view); }
bool VideoPlayer::playToTexture() { return _play(nullptr); }

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    cleanupAssetReader();
    if (!IsFileURL(m_Asset->URL()))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    // A reader over a loaded asset is always made here: there is no creation error to report.
    _reader = std::make_unique<AVAssetReader>(_playerItem->movie());
    _reader->setTimeRange(CMTime::Zero(), _duration);
    _videoOut = std::make_unique<AVAssetReaderTrackOutput>(_playerItem->movie());
    if (_reader->canAddOutput(*_videoOut))
    {
        _reader->addOutput(_videoOut.get());
        if (_reader->startReading())
        {
            cleanupCVTextureCache();
            VideoSamplingInit(_videoSampling);
        }
        else
            reportError(_reader->error(), "prepareReader");
    }
    else
        reportErrorWithString("canAddOutput returned false", "prepareReader");
    return false;
}

bool VideoPlayer::isPlaying() const { return _playerReady && _player->rate() != 0.0f; }

void VideoPlayer::pause()
{
    if (isPlaying())
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && !isPlaying())
        _player->play();
}

void VideoPlayer::rewind() { seekToTimestamp(CMTime::Zero()); }

void VideoPlayer::seekTo(float seconds)
{
    // A NaN has no whole second to seek to; other values are kept within what a media time
    // holds before they are truncated (the player then seeks to its start or end).
    if (std::isnan(seconds))
        return;
    const double whole = std::trunc(std::fmax(-1e15, std::fmin(double(seconds), 1e15)));
    seekToTimestamp(CMTime::Make(int64_t(whole), 1));
}

void VideoPlayer::seekToTimestamp(const CMTime& time)
{
    if (_player)
        _player->seekToTime(time);
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

unsigned VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    const CMTime now = _player->currentTime();
    if (CMTimeCompare(now, _curTime) == 0 || _reader->status() != 1)
        return VideoSamplingTexture(_videoSampling);
    _curTime = now;
    while (_reader->status() == 1 && CMTimeCompare(_curFrameTimestamp, _curTime) <= 0)
    {
        _cmSampleBuffer = _videoOut->copyNextSampleBuffer();
        if (!_cmSampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        _curFrameTimestamp = CMTime::Seconds(_cmSampleBuffer->time);
    }
    if (CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        return VideoSamplingSample(_videoSampling, *_cmSampleBuffer, int(_videoSize.width), int(_videoSize.height));
    }
    return VideoSamplingTexture(_videoSampling);
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    AVAudioMix mix;
    for (int track : _playerItem->audioTrackIDs())
        mix.inputParameters.push_back(AVAudioMixInputParameters{track, volume, CMTime::Zero()});
    _playerItem->audioMix = std::move(mix);
    return true;
}

void VideoPlayer::Tick()
{
    if (_player && _player->TakeDidPlayToEndNotification())
        playerItemDidReachEnd();
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer = nullptr;
    VideoSamplingRelease(_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->cancelReading();
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::cleanupPlayer()
{
    // The item's and the player's observations end with them; a view that shows the player
    // keeps it.
    if (_player)
        _player->pause();
    _player.reset();
    _playerItem.reset();
    m_Asset.reset();
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoSize = CGSize();
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = CMTime::Zero();
    _playerReady = _assetReady = _itemReady = false;
}
} // namespace Quarn
