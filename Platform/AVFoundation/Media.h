// Stand-in for the platform's movie assets, players and asset readers. There is no decoder
// here: the only playable movies are frame lists that tests register under a URL, and every
// player's clock is one test clock (`SetMediaClock`). Any other URL is not playable.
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
    float width = 0, height = 0; // natural size of the video track
    int audioTracks = 1;
};

// Tests: makes the URL playable with these frames, or forgets every movie.
void RegisterMovie(const std::string& url, RegisteredMovie movie);
void ClearMovies();
std::shared_ptr<const RegisteredMovie> FindMovie(const std::string& url);
bool IsFileURL(const std::string& url);

// The clock every player runs on, in seconds.
void SetMediaClock(double seconds);
double GetMediaClock();

// A player over one movie: its time advances with the clock while its rate is 1.
class AVPlayer
{
public:
    explicit AVPlayer(std::shared_ptr<const RegisteredMovie> movie) : m_Movie(std::move(movie)) {}
    void replaceCurrentItem(std::shared_ptr<const RegisteredMovie> movie);
    const RegisteredMovie* currentItem() const { return m_Movie.get(); }
    void play();
    void pause();
    float rate() const { return m_Playing ? 1.0f : 0.0f; }
    void seekToTime(const CMTime& time);
    CMTime currentTime() const;
    // The movie has played to its end.
    bool atEnd() const { return m_Movie && currentTime().ToSeconds() >= m_Movie->duration; }
    float volume = 1.0f;

private:
    std::shared_ptr<const RegisteredMovie> m_Movie;
    bool m_Playing = false;
    double m_Position = 0, m_StartClock = 0;
};

// Reads a movie's frames in order.
class AVAssetReader
{
public:
    explicit AVAssetReader(std::shared_ptr<const RegisteredMovie> movie) : m_Movie(std::move(movie)) {}
    bool startReading()
    {
        m_Status = 1;
        return true;
    }
    void cancelReading() { m_Status = 4; }
    // 1 reading, 2 completed, 4 cancelled.
    int status() const { return m_Status; }
    // The next frame, or null at the end (the reader is then completed).
    const MovieFrame* copyNextSampleBuffer();

private:
    std::shared_ptr<const RegisteredMovie> m_Movie;
    size_t m_Next = 0;
    int m_Status = 0;
};
} // namespace Quarn::AVFoundation
