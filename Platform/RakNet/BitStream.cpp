#include "Platform/RakNet/BitStream.h"

#include <arpa/inet.h>

#include <cstring>

namespace RakNet
{
bool BitStream::ReadUnsigned(uint64_t& value, size_t bytes)
{
    if (GetNumberOfUnreadBytes() < bytes)
        return false;
    uint64_t result = 0;
    for (size_t i = 0; i < bytes; ++i)
        result = (result << 8) | m_Read[m_ReadOffset + i];
    m_ReadOffset += bytes;
    value = result;
    return true;
}

void BitStream::WriteUnsigned(uint64_t value, size_t bytes)
{
    for (size_t i = bytes; i-- > 0;)
        m_Written.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool BitStream::Read(uint8_t& value)
{
    uint64_t v;
    if (!ReadUnsigned(v, 1))
        return false;
    value = static_cast<uint8_t>(v);
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    uint64_t v;
    if (!ReadUnsigned(v, 2))
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool BitStream::Read(uint32_t& value)
{
    uint64_t v;
    if (!ReadUnsigned(v, 4))
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool BitStream::Read(int32_t& value)
{
    uint32_t v;
    if (!Read(v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool BitStream::Read(double& value)
{
    uint64_t v;
    if (!ReadUnsigned(v, 8))
        return false;
    std::memcpy(&value, &v, sizeof value);
    return true;
}

bool BitStream::Read(SystemAddress& value)
{
    if (GetNumberOfUnreadBytes() < 6)
        return false;
    uint32_t complemented;
    uint16_t port;
    Read(complemented);
    Read(port);
    value.binaryAddress = htonl(~complemented);
    value.port = port;
    return true;
}

bool BitStream::ReadBytes(void* out, size_t count)
{
    if (GetNumberOfUnreadBytes() < count)
        return false;
    if (count)
        std::memcpy(out, m_Read + m_ReadOffset, count);
    m_ReadOffset += count;
    return true;
}

bool BitStream::IgnoreBytes(size_t count)
{
    if (GetNumberOfUnreadBytes() < count)
        return false;
    m_ReadOffset += count;
    return true;
}

void BitStream::Write(uint8_t value) { WriteUnsigned(value, 1); }
void BitStream::Write(uint16_t value) { WriteUnsigned(value, 2); }
void BitStream::Write(uint32_t value) { WriteUnsigned(value, 4); }
void BitStream::Write(int32_t value) { WriteUnsigned(static_cast<uint32_t>(value), 4); }

void BitStream::Write(double value)
{
    uint64_t v;
    std::memcpy(&v, &value, sizeof v);
    WriteUnsigned(v, 8);
}

void BitStream::Write(const SystemAddress& value)
{
    Write(static_cast<uint32_t>(~ntohl(value.binaryAddress)));
    Write(value.port);
}

void BitStream::WriteBytes(const void* data, size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_Written.insert(m_Written.end(), bytes, bytes + count);
}
} // namespace RakNet
