/*
 * Turns a map of preferences into one byte buffer and back. The writer appends header, entries and
 * checksum in that order; the reader checks the size, the magic and the checksum before it parses
 * the rest, then takes the entries through a Reader that refuses to go past its end. Every failure
 * leaves through Fail, so a caller gets either the whole map or an empty one.
 */
#include "Runtime/Utilities/PlayerPrefsFile.h"

#include <zlib.h>

#include <cstring>

namespace
{
const char kMagic[4] = {'Q', 'P', 'R', 'F'};
const uint32_t kVersion = 1;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const std::string& s)
{
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes sizes as uInt: feed large buffers in chunks.
    while (size > 0)
    {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

// m_Pos never exceeds m_Size, so m_Size - m_Pos cannot wrap. Comparing that remainder with the
// wanted length also avoids a sum of position and length, which could overflow.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool U8(uint8_t& v)
    {
        if (m_Size - m_Pos < 1)
            return false;
        v = m_Data[m_Pos++];
        return true;
    }

    bool U32(uint32_t& v)
    {
        if (m_Size - m_Pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_Data[m_Pos + i]) << (8 * i);
        m_Pos += 4;
        return true;
    }

    bool Bytes(std::string& s)
    {
        uint32_t length;
        if (!U32(length) || m_Size - m_Pos < length)
            return false;
        s.assign(reinterpret_cast<const char*>(m_Data + m_Pos), length);
        m_Pos += length;
        return true;
    }

    size_t Remaining() const { return m_Size - m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

bool Fail(std::string& error, const char* message, PlayerPrefsMap& out)
{
    error = message;
    out.clear();
    return false;
}
} // namespace

bool ReadPlayerPrefsFile(const uint8_t* data, size_t size, PlayerPrefsMap& out, std::string& error)
{
    out.clear();
    // The smallest file is 16 bytes: magic, version, count and checksum, 4 each, with no entries.
    // Testing the size first keeps memcmp inside the data and the subtractions below from
    // wrapping.
    if (size < 16 || std::memcmp(data, kMagic, 4) != 0)
        return Fail(error, "not a preferences file", out);

    const size_t body = size - 4;
    Reader crcReader(data + body, 4);
    uint32_t storedCrc = 0;
    crcReader.U32(storedCrc);
    if (storedCrc != Crc32(data, body))
        return Fail(error, "checksum mismatch", out);

    // Leaves out the magic in front and the checksum behind: of a 26-byte file holding one integer
    // under "a", it sees 18 bytes, 8 of header and 10 of entry.
    Reader in(data + 4, body - 4);
    uint32_t version, count;
    if (!in.U32(version) || !in.U32(count))
        return Fail(error, "truncated header", out);
    if (version != kVersion)
        return Fail(error, "unknown version", out);
    // Every entry takes at least 9 bytes, so a count the data cannot hold is refused up front.
    if (count > in.Remaining() / 9)
        return Fail(error, "entry count exceeds the file", out);

    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t kind;
        std::string key;
        if (!in.U8(kind) || !in.Bytes(key))
            return Fail(error, "truncated entry", out);
        PlayerPrefsValue value;
        if (kind == PlayerPrefsValue::kInt)
        {
            uint32_t raw;
            if (!in.U32(raw))
                return Fail(error, "truncated integer", out);
            value.kind = PlayerPrefsValue::kInt;
            // The writer stored the bits as unsigned; the cast brings the sign back, so 0xFFFFFFFF
            // is -1.
            value.intValue = static_cast<int32_t>(raw);
        }
        else if (kind == PlayerPrefsValue::kString)
        {
            value.kind = PlayerPrefsValue::kString;
            if (!in.Bytes(value.stringValue))
                return Fail(error, "truncated string", out);
        }
        else
            return Fail(error, "unknown value kind", out);
        // For a repeated key emplace keeps the first value and answers false.
        if (!out.emplace(std::move(key), std::move(value)).second)
            return Fail(error, "duplicate key", out);
    }
    if (in.Remaining() != 0)
        return Fail(error, "trailing bytes", out);
    return true;
}

std::vector<uint8_t> WritePlayerPrefsFile(const PlayerPrefsMap& prefs)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(prefs.size()));
    // The map iterates in key order, so equal maps give equal bytes; PlayerPrefs::Sync relies on
    // this when it compares them with the stored ones.
    for (const auto& [key, value] : prefs)
    {
        out.push_back(static_cast<uint8_t>(value.kind));
        PutBytes(out, key);
        if (value.kind == PlayerPrefsValue::kInt)
            PutU32(out, static_cast<uint32_t>(value.intValue));
        else
            PutBytes(out, value.stringValue);
    }
    // The checksum is computed before PutU32 appends it, so it covers all the bytes before it and
    // not itself.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}
