#include "Platform/AVFoundation/Media.h"

#include <map>
#include <mutex>

namespace Quarn::AVFoundation
{
namespace
{
std::map<std::string, std::shared_ptr<const RegisteredMovie>> g_Movies;
double g_Clock = 0;
} // namespace

int CMTimeCompare(const CMTime& a, const CMTime& b)
{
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

void AVPlayer::replaceCurrentItem(std::shared_ptr<const RegisteredMovie> movie)
{
    m_Movie = std::move(movie);
    m_Position = 0;
    m_StartClock = g_Clock;
}

void AVPlayer::play()
{
    if (m_Playing)
        return;
    m_StartClock = g_Clock;
    m_Playing = true;
}

void AVPlayer::pause()
{
    if (!m_Playing)
        return;
    m_Position += g_Clock - m_StartClock;
    m_Playing = false;
}

void AVPlayer::seekToTime(const CMTime& time)
{
    m_Position = time.ToSeconds();
    m_StartClock = g_Clock;
}

CMTime AVPlayer::currentTime() const
{
    double seconds = m_Position + (m_Playing ? g_Clock - m_StartClock : 0.0);
    if (m_Movie && seconds > m_Movie->duration)
        seconds = m_Movie->duration;
    return CMTime::Seconds(seconds);
}

const MovieFrame* AVAssetReader::copyNextSampleBuffer()
{
    if (m_Status != 1 || !m_Movie)
        return nullptr;
    if (m_Next >= m_Movie->frames.size())
    {
        m_Status = 2;
        return nullptr;
    }
    return &m_Movie->frames[m_Next++];
}
} // namespace Quarn::AVFoundation
