/*
 * Keeps a process-wide table of movies and one settable clock, and derives playback and frame
 * reading from them. Assets look their URL up in the table and hold the movie by shared pointer,
 * so whatever was built on a movie goes on working after ClearMovies. A player stores a position
 * and the clock value at which it held, and works out the current time on request. A reader and
 * its output share the reader's status, which decides whether frames come out.
 */
#include "Platform/AVFoundation/Media.h"

#include <algorithm>
#include <map>

namespace Quarn::AVFoundation
{
namespace
{
std::map<std::string, std::shared_ptr<const RegisteredMovie>> g_Movies;
double g_Clock = 0;
} // namespace

int CMTimeCompare(const CMTime& a, const CMTime& b)
{
    // Compared in seconds, so 300/600 equals 1/2.
    const double x = a.ToSeconds(), y = b.ToSeconds();
    return x < y ? -1 : x > y ? 1 : 0;
}

void RegisterMovie(const std::string& url, RegisteredMovie movie) { g_Movies[url] = std::make_shared<RegisteredMovie>(std::move(movie)); }
void ClearMovies() { g_Movies.clear(); }

std::shared_ptr<const RegisteredMovie> FindMovie(const std::string& url)
{
    const auto it = g_Movies.find(url);
    return it == g_Movies.end() ? nullptr : it->second;
}

bool IsFileURL(const std::string& url) { return url.rfind("file://", 0) == 0; }

void SetMediaClock(double seconds) { g_Clock = seconds; }
double GetMediaClock() { return g_Clock; }

bool AVURLAsset::loadValues(NSError& error)
{
    m_Movie = FindMovie(m_URL);
    if (m_Movie)
        return true;
    error.localizedDescription = "The operation could not be completed";
    error.localizedFailureReason = "No movie is registered under " + m_URL;
    return false;
}

std::vector<int> AVPlayerItem::audioTrackIDs() const
{
    std::vector<int> ids;
    for (int i = 0; i < m_Movie->audioTracks; ++i)
        ids.push_back(2 + i);
    return ids;
}

void AVPlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    m_Item = std::move(item);
    m_Position = 0;
    // m_Playing is left as it was, so a playing player goes straight on with the new item from 0.
    m_StartClock = g_Clock;
    m_EndPosted = false;
}

void AVPlayer::play()
{
    // Setting m_StartClock again here would lose the time played since the first call.
    if (m_Playing)
        return;
    m_StartClock = g_Clock;
    m_Playing = true;
}

void AVPlayer::pause()
{
    if (!m_Playing)
        return;
    // Must come before m_Playing is cleared, since currentTime counts elapsed clock time only
    // while playing: position 2, started at 10, clock now 13 gives 5.
    m_Position = currentTime().ToSeconds();
    m_Playing = false;
}

void AVPlayer::seekToTime(const CMTime& time)
{
    const double end = m_Item ? m_Item->asset().duration : 0.0;
    m_Position = std::clamp(time.ToSeconds(), 0.0, end);
    m_StartClock = g_Clock;
    m_EndPosted = false;
}

CMTime AVPlayer::currentTime() const
{
    double seconds = m_Position + (m_Playing ? g_Clock - m_StartClock : 0.0);
    if (m_Item && seconds > m_Item->asset().duration)
        seconds = m_Item->asset().duration;
    return CMTime::Seconds(seconds);
}

bool AVPlayer::TakeDidPlayToEndNotification()
{
    if (!m_Playing || m_EndPosted || !atEnd())
        return false;
    pause();
    // Stays set through a later play; a seek or a new item clears it.
    m_EndPosted = true;
    return true;
}

void AVAssetReader::addOutput(AVAssetReaderTrackOutput* output)
{
    m_Output = output;
    output->m_Reader = this;
    output->m_Next = 0;
}

bool AVAssetReader::startReading()
{
    if (!m_Output)
    {
        m_Status = 3;
        m_Error.localizedDescription = "The reader has no output";
        return false;
    }
    m_Status = 1;
    return true;
}

const MovieFrame* AVAssetReaderTrackOutput::copyNextSampleBuffer()
{
    if (!m_Reader || m_Reader->m_Status != 1)
        return nullptr;
    const double start = m_Reader->m_RangeStart.ToSeconds();
    // An invalid duration, the default, leaves the range open-ended.
    const double end = m_Reader->m_RangeDuration.IsValid() ? start + m_Reader->m_RangeDuration.ToSeconds() : 1e300;
    while (m_Next < m_Movie->frames.size() && m_Movie->frames[m_Next].time < start)
        ++m_Next;
    if (m_Next >= m_Movie->frames.size() || m_Movie->frames[m_Next].time >= end)
    {
        m_Reader->m_Status = 2;
        return nullptr;
    }
    return &m_Movie->frames[m_Next++];
}
} // namespace Quarn::AVFoundation
