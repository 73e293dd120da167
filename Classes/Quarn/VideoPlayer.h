// A video player that plays a movie into a view or into a texture over the platform's media
// stand-in (Platform/AVFoundation/Media.h): no decoder exists here, so only movies that tests
// register play, on the media test clock. In texture mode the movie's frames are read a second
// time in step with the player's clock and each new frame is copied into one of two textures.
// Those textures are the sampling's own CPU images (there is no texture cache on Linux and the
// GL upload belongs to the textures area). Nothing in the program creates a video player.
#pragma once

#include "Platform/AVFoundation/Media.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn
{
struct SampledTexture
{
    unsigned name = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
};

struct CMVideoSampling
{
    SampledTexture glTex[2]; // the texture last filled, the one to fill next
};
void VideoSamplingInit(CMVideoSampling& sampling);
void VideoSamplingRelease(CMVideoSampling& sampling);
unsigned VideoSamplingSample(CMVideoSampling& sampling, const AVFoundation::MovieFrame& frame, int width, int height);
unsigned VideoSamplingTexture(const CMVideoSampling& sampling);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

struct VideoPlayerView
{
    AVFoundation::AVPlayer* player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    // Where the asset's asynchronous loading completes (by default the next run-loop turn).
    static void SetMainQueue(std::function<void(std::function<void()>)> queue);
    static bool CanPlayToTexture(const std::string& url) { return AVFoundation::IsFileURL(url); }

    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(const AVFoundation::CMTime& time);
    unsigned curFrameTexture();
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return m_PlayerReady; }
    float videoWidth() const { return m_VideoWidth; }
    float videoHeight() const { return m_VideoHeight; }
    AVFoundation::CMTime duration() const { return m_Duration; }
    float durationSeconds() const { return m_Duration.IsValid() ? float(m_Duration.ToSeconds()) : 0.0f; }
    // Once per frame by the owner: reports the end of playback once.
    void Tick();
    void unloadPlayer();
    AVFoundation::AVPlayer* player() { return m_Player.get(); }

private:
    void prepareAsset(std::shared_ptr<const AVFoundation::RegisteredMovie> movie, const std::string& url);
    void itemStatusReady();
    void currentItemChanged();
    bool play(VideoPlayerView* view);
    bool prepareReader();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    static void reportErrorWithString(const char* text, const char* category);

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::shared_ptr<const AVFoundation::RegisteredMovie> m_Item;
    std::string m_ItemURL;
    std::unique_ptr<AVFoundation::AVPlayer> m_Player;
    std::unique_ptr<AVFoundation::AVAssetReader> m_Reader;
    const AVFoundation::MovieFrame* m_SampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling;
    AVFoundation::CMTime m_Duration, m_CurTime, m_CurFrameTimestamp, m_LastFrameTimestamp;
    float m_VideoWidth = 0, m_VideoHeight = 0;
    bool m_PlayerReady = false, m_AssetReady = false, m_ItemReady = false;
    bool m_EndReported = false;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
} // namespace Quarn
