// Stand-in for the RakNet kit's bit stream: the reader and writer of message payloads.
// Integers travel big-endian; an address is the bitwise complement of its IPv4 address in
// network order (4 bytes) followed by its port (16 bits, big-endian). Every read checks what
// is left first: a read past the end answers false, reads nothing and leaves the stream where
// it was, so a short message can never be taken for a whole one.
#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream
{
public:
    BitStream() = default;
    // Reads `length` bytes owned by the caller (they must outlive the stream).
    BitStream(const unsigned char* data, size_t length) : m_Read(data), m_ReadLength(length) {}

    bool Read(uint8_t& value);
    bool Read(uint16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(double& value);
    bool Read(SystemAddress& value);
    bool ReadBytes(void* out, size_t count);
    bool IgnoreBytes(size_t count);
    size_t GetNumberOfUnreadBytes() const { return m_ReadLength - m_ReadOffset; }
    // The unread bytes (valid while the stream's source lives).
    const unsigned char* GetUnreadData() const { return m_Read + m_ReadOffset; }

    void Write(uint8_t value);
    void Write(uint16_t value);
    void Write(uint32_t value);
    void Write(int32_t value);
    void Write(double value);
    void Write(const SystemAddress& value);
    void WriteBytes(const void* data, size_t count);

    const unsigned char* GetData() const { return m_Written.data(); }
    size_t GetNumberOfBytesUsed() const { return m_Written.size(); }
    const std::vector<unsigned char>& Bytes() const { return m_Written; }

private:
    bool ReadUnsigned(uint64_t& value, size_t bytes);
    void WriteUnsigned(uint64_t value, size_t bytes);

    const unsigned char* m_Read = nullptr;
    size_t m_ReadLength = 0;
    size_t m_ReadOffset = 0;
    std::vector<unsigned char> m_Written;
};
} // namespace RakNet
