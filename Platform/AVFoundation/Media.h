// Stand-in for the platform's movie assets, player items, players, player layers and asset
// readers. There is no decoder here: the only playable movies are frame lists that tests
// register under a URL, and every player's clock is one test clock (`SetMediaClock`). Any
// other URL's asset fails to load its values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::AVFoundation
{
// A media time: value / timescale seconds; flag bit 0 marks a valid time.
struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
    static CMTime Zero() { return CMTime{0, 1, 1, 0}; }
    static CMTime Seconds(double seconds) { return CMTime{int64_t(seconds * 600.0 + (seconds >= 0 ? 0.5 : -0.5)), 600, 1, 0}; }
    static CMTime Make(int64_t value, int32_t timescale) { return CMTime{value, timescale, 1, 0}; }
    bool IsValid() const { return (flags & 1) != 0; }
    double ToSeconds() const { return timescale ? double(value) / double(timescale) : 0.0; }
};
int CMTimeCompare(const CMTime& a, const CMTime& b);

// An error's two texts.
struct NSError
{
    std::string localizedDescription, localizedFailureReason;
};

struct MovieFrame
{
    double time = 0; // presentation time in seconds
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
};

struct RegisteredMovie
{
    std::vector<MovieFrame> frames; // in presentation order
    double duration = 0;
    float width = 0, height = 0; // natural size of the video track; 0 x 0: the movie has none
    int audioTracks = 1;         // their track ids follow the video track's (1): 2, 3, ...
    bool playable = true;
    std::string itemError;       // not empty: the player item fails with this description
    bool HasVideoTrack() const { return width > 0 || height > 0; }
};

// Tests: makes the URL playable with these frames, or forgets every movie.
void RegisterMovie(const std::string& url, RegisteredMovie movie);
void ClearMovies();
std::shared_ptr<const RegisteredMovie> FindMovie(const std::string& url);
bool IsFileURL(const std::string& url);

// The clock every player runs on, in seconds.
void SetMediaClock(double seconds);
double GetMediaClock();

// A URL's asset: its "tracks" and "playable" values load from the registered movie; a URL
// without one fails to load them.
class AVURLAsset
{
public:
    explicit AVURLAsset(std::string url) : m_URL(std::move(url)) {}
    const std::string& URL() const { return m_URL; }
    // Loads the values; on failure `error` says why.
    bool loadValues(NSError& error);
    const std::shared_ptr<const RegisteredMovie>& movie() const { return m_Movie; }
    bool isPlayable() const { return m_Movie && m_Movie->playable; }

private:
    std::string m_URL;
    std::shared_ptr<const RegisteredMovie> m_Movie;
};

// One audio track's volume from a time on.
struct AVAudioMixInputParameters
{
    int trackID = 0;
    float volume = 1.0f;
    CMTime atTime = CMTime::Zero();
};

struct AVAudioMix
{
    std::vector<AVAudioMixInputParameters> inputParameters;
};

// A player item over an asset's movie, with the audio mix it plays with.
class AVPlayerItem
{
public:
    explicit AVPlayerItem(std::shared_ptr<const RegisteredMovie> movie) : m_Movie(std::move(movie)) {}
    const RegisteredMovie& asset() const { return *m_Movie; }
    const std::shared_ptr<const RegisteredMovie>& movie() const { return m_Movie; }
    CMTime duration() const { return CMTime::Seconds(m_Movie->duration); }
    // The ids of the asset's audio tracks.
    std::vector<int> audioTrackIDs() const;
    AVAudioMix audioMix;

private:
    std::shared_ptr<const RegisteredMovie> m_Movie;
};

// A player over one item: its time advances with the clock while its rate is 1. Reaching the
// item's end pauses it there and posts the item's did-play-to-end notification, once each time
// the end is reached (again after a seek back and play).
class AVPlayer
{
public:
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_Item(std::move(item)) {}
    explicit AVPlayer(std::shared_ptr<const RegisteredMovie> movie) : m_Item(std::make_shared<AVPlayerItem>(std::move(movie))) {}
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item);
    AVPlayerItem* currentItem() const { return m_Item.get(); }
    void play();
    void pause();
    float rate() const { return m_Playing ? 1.0f : 0.0f; }
    // A time before the start seeks to the start, one past the end to the end.
    void seekToTime(const CMTime& time);
    CMTime currentTime() const;
    // The movie has played to its end.
    bool atEnd() const { return m_Item && currentTime().ToSeconds() >= m_Item->asset().duration; }
    // Whether the did-play-to-end notification is due (answers true once per end reached).
    bool TakeDidPlayToEndNotification();

private:
    std::shared_ptr<AVPlayerItem> m_Item;
    bool m_Playing = false;
    bool m_EndPosted = false;
    double m_Position = 0, m_StartClock = 0;
};

// A view's layer that shows a player; it keeps its player.
struct AVPlayerLayer
{
    std::shared_ptr<AVPlayer> player;
};

class AVAssetReader;

// Reads an asset's video track frame by frame, in 32-bit BGRA, once its reader reads.
class AVAssetReaderTrackOutput
{
public:
    explicit AVAssetReaderTrackOutput(std::shared_ptr<const RegisteredMovie> movie) : m_Movie(std::move(movie)) {}
    // The next frame within the reader's time range, or null at its end (the reader is then
    // completed) or while the reader does not read.
    const MovieFrame* copyNextSampleBuffer();

private:
    friend class AVAssetReader;
    std::shared_ptr<const RegisteredMovie> m_Movie;
    AVAssetReader* m_Reader = nullptr;
    size_t m_Next = 0;
};

class AVAssetReader
{
public:
    explicit AVAssetReader(std::shared_ptr<const RegisteredMovie> movie) : m_Movie(std::move(movie)) {}
    // The time range read, from its start for its duration.
    void setTimeRange(const CMTime& start, const CMTime& duration)
    {
        m_RangeStart = start;
        m_RangeDuration = duration;
    }
    // An output can be read only over a video track of this reader's movie.
    bool canAddOutput(const AVAssetReaderTrackOutput& output) const { return output.m_Movie == m_Movie && m_Movie->HasVideoTrack(); }
    void addOutput(AVAssetReaderTrackOutput* output);
    // Fails (status 3, with its error) without an output to read into.
    bool startReading();
    void cancelReading() { m_Status = 4; }
    // 0 unknown, 1 reading, 2 completed, 3 failed, 4 cancelled.
    int status() const { return m_Status; }
    const NSError& error() const { return m_Error; }

private:
    friend class AVAssetReaderTrackOutput;
    std::shared_ptr<const RegisteredMovie> m_Movie;
    AVAssetReaderTrackOutput* m_Output = nullptr;
    CMTime m_RangeStart = CMTime::Zero(), m_RangeDuration;
    NSError m_Error;
    int m_Status = 0;
};
} // namespace Quarn::AVFoundation
