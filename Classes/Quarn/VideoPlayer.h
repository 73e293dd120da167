// A video player that plays a movie into a view or into a texture over the platform's media
// stand-in (Platform/AVFoundation/Media.h): no decoder exists here, so only movies that tests
// register play, on the media test clock. In texture mode the movie's video track is read a
// second time in step with the player's clock and each new frame is uploaded, through the
// graphics device, into one of two textures. The player reports readiness and each end of
// playback to its delegate. Nothing in the program creates a video player.
//
// The methods carry the names of the platform's selectors without their colons (`loadVideo:`
// is loadVideo(url), `prepareAsset:withKeys:` is prepareAsset(asset, keys)).
#pragma once

#include "Platform/AVFoundation/Media.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn
{
// Turns decoded frames into textures. There is no video texture cache on Linux: the two cache
// fields stay empty and every frame is a plain upload into `glTex` (the engine's ids of two
// device textures: the one last filled, the one to fill next).
struct CMVideoSampling
{
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    TextureID glTex[2] = {0, 0};
};
void VideoSamplingInit(CMVideoSampling& sampling);
void VideoSamplingRelease(CMVideoSampling& sampling);
// Uploads the frame into the texture to fill next (linear filtering, edge clamping) and answers
// its GL name; 0 without a graphics device (nothing to upload into) or for a frame smaller
// than width x height.
unsigned VideoSamplingSample(CMVideoSampling& sampling, const AVFoundation::MovieFrame& frame, int width, int height);
// The GL name of the texture last filled (0 without a graphics device).
unsigned VideoSamplingTexture(const CMVideoSampling& sampling);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// A view whose layer (the platform's player layer) shows a player and keeps it while it is
// shown: unloading the video player does not take the player from under the view.
class VideoPlayerView
{
public:
    ~VideoPlayerView() { setPlayer(nullptr); } // dealloc clears the player first
    const std::shared_ptr<AVFoundation::AVPlayer>& player() const { return m_Layer.player; }
    void setPlayer(std::shared_ptr<AVFoundation::AVPlayer> player) { m_Layer.player = std::move(player); }

private:
    AVFoundation::AVPlayerLayer m_Layer;
};

struct CGSize
{
    float width = 0, height = 0;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    // Where the asset's asynchronous loading completes (by default the next run-loop turn).
    static void SetMainQueue(std::function<void(std::function<void()>)> queue);
    // CanPlayToTexture: whether the URL is a file URL.
    static bool CanPlayToTexture(const std::string& url) { return AVFoundation::IsFileURL(url); }

    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    // loadVideo: false when no asset can be made of the URL; its values load asynchronously.
    bool loadVideo(const std::string& url);
    // playToView: and playToTexture: false while the player is not ready.
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // seekTo: the whole seconds of `seconds`; a NaN seeks nowhere.
    void seekTo(float seconds);
    // seekToTimestamp:
    void seekToTimestamp(const AVFoundation::CMTime& time);
    unsigned curFrameTexture();
    // setAudioVolume: that volume for every audio track of the item, from time zero.
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return _playerReady; }
    CGSize videoSize() const { return _videoSize; }
    AVFoundation::CMTime duration() const { return _duration; }
    float durationSeconds() const { return _duration.IsValid() ? float(_duration.ToSeconds()) : 0.0f; }
    // Once per frame by the owner: delivers the item's did-play-to-end notification
    // (playerItemDidReachEnd:) each time playback reaches the end.
    void Tick();
    void unloadPlayer();
    AVFoundation::AVPlayer* player() { return _player.get(); }
    AVFoundation::AVPlayerItem* playerItem() { return _playerItem.get(); }

private:
    // prepareAsset:withKeys: (the keys are "tracks" and "playable").
    void prepareAsset(const std::shared_ptr<AVFoundation::AVURLAsset>& asset, bool keysLoaded, const AVFoundation::NSError& keyError);
    void itemStatusChanged(int status);
    void currentItemChanged();
    void playerItemDidReachEnd();
    bool _play(VideoPlayerView* view); // _play: with the view, or none for a texture
    bool prepareReader();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    // reportError:category: and reportErrorWithString:category:
    static void reportError(const AVFoundation::NSError& error, const char* category);
    static void reportErrorWithString(const char* text, const char* category);

    VideoPlayerDelegate* m_Delegate = nullptr; // not owned
    std::shared_ptr<AVFoundation::AVURLAsset> m_Asset;
    std::shared_ptr<AVFoundation::AVPlayerItem> _playerItem;
    std::shared_ptr<AVFoundation::AVPlayer> _player;
    std::unique_ptr<AVFoundation::AVAssetReader> _reader;
    std::unique_ptr<AVFoundation::AVAssetReaderTrackOutput> _videoOut;
    const AVFoundation::MovieFrame* _cmSampleBuffer = nullptr; // a frame of the reader's movie
    CMVideoSampling _videoSampling;
    AVFoundation::CMTime _duration, _curTime, _curFrameTimestamp, _lastFrameTimestamp;
    CGSize _videoSize;
    bool _playerReady = false, _assetReady = false, _itemReady = false;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
} // namespace Quarn
