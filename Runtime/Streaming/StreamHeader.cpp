#include "Runtime/Streaming/StreamHeader.h"

#include <algorithm>
#include <cstring>

namespace
{
class HeaderReader
{
public:
    HeaderReader(const uint8_t* p, const uint8_t* end) : m_Start(p), m_P(p), m_End(end) {}

    bool U32(uint32_t& value)
    {
        if (m_End - m_P < 4)
            return false;
        value = uint32_t(m_P[0]) << 24 | uint32_t(m_P[1]) << 16 | uint32_t(m_P[2]) << 8 | uint32_t(m_P[3]);
        m_P += 4;
        return true;
    }
    bool String(std::string& value)
    {
        const void* nul = std::memchr(m_P, 0, size_t(m_End - m_P));
        if (!nul)
            return false;
        value.assign(reinterpret_cast<const char*>(m_P), static_cast<const uint8_t*>(nul) - m_P);
        m_P = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
    bool Skip(size_t n)
    {
        if (size_t(m_End - m_P) < n)
            return false;
        m_P += n;
        return true;
    }
    size_t Available() const { return size_t(m_End - m_Start); }

private:
    const uint8_t* m_Start;
    const uint8_t* m_P;
    const uint8_t* m_End;
};
} // namespace

int ParseStreamHeader(StreamHeader& header, const uint8_t* bytes, const uint8_t* end)
{
    header = StreamHeader();
    // The signature is one of two known texts: bytes that cannot begin either are no stream,
    // decided from the first bytes rather than after a search for the end of a text that may
    // never come (a download of any other kind is fed here as it grows).
    static const char kWeb[] = "QuarnWeb", kRaw[] = "QuarnRaw";
    const size_t known = std::min(size_t(end - bytes), sizeof(kWeb));
    if (known != 0 && std::memcmp(bytes, kWeb, known) != 0 && std::memcmp(bytes, kRaw, known) != 0)
        return kStreamHeaderInvalid;
    HeaderReader in(bytes, end);
    if (!in.String(header.signature))
        return kStreamHeaderNeedsMoreBytes;
    if (header.signature == "QuarnWeb")
        header.compressed = true;
    else if (header.signature != "QuarnRaw")
        return kStreamHeaderInvalid;

    uint32_t levelCount = 0;
    if (!in.U32(header.streamVersion) || !in.String(header.playerVersion) || !in.String(header.engineVersion) ||
        !in.U32(header.sizeValue) || !in.U32(header.headerSize) || !in.U32(header.levelsToLoadFirst) || !in.U32(levelCount))
        return kStreamHeaderNeedsMoreBytes;
    if (header.levelsToLoadFirst > levelCount)
        return kStreamHeaderInvalid;
    // Every level entry takes 8 bytes: a count the bytes cannot hold needs more bytes, and the
    // list is only sized once they are all there.
    if (levelCount > in.Available() / 8)
        return kStreamHeaderNeedsMoreBytes;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        std::pair<uint32_t, uint32_t> level;
        if (!in.U32(level.first) || !in.U32(level.second))
            return kStreamHeaderNeedsMoreBytes;
        header.levels.push_back(level);
    }
    if (header.streamVersion >= 2 && !in.U32(header.completeFileSize))
        return kStreamHeaderNeedsMoreBytes;
    if (header.streamVersion >= 3 && !in.Skip(4))
        return kStreamHeaderNeedsMoreBytes;
    if (in.Available() < header.headerSize)
        return kStreamHeaderNeedsMoreBytes;
    header.complete = true;
    return kStreamHeaderComplete;
}
