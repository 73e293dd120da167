/*
 * Holds one block of bytes with separate read and write positions, so stored values can be read
 * back from the first byte without a rewind. The typed reads and stores all go through readBuffer
 * and storeBuffer, where the bounds check and the growth are. Values are copied in the machine's
 * own byte order with no tags between them, so reads must repeat the order and sizes of the
 * stores.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
uint8_t* Allocate(uint64_t size)
{
    // A request for 0 bytes still gets 16, so m_Data points to a real block even at capacity 0.
    return static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemPhysics, size_t(size == 0 ? 16 : size), 16));
}
} // namespace

// Caller memory is read in place and counts as written; an owned buffer starts empty.
MemoryStream::MemoryStream(const void* data, uint32_t size)
    : m_OwnsBuffer(data == nullptr), m_WritePosition(data ? size : 0), m_Capacity(size),
      m_Data(data ? static_cast<uint8_t*>(const_cast<void*>(data)) : Allocate(size))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        QUARN_FREE(kMemPhysics, m_Data);
}

bool MemoryStream::readBuffer(void* destination, uint32_t count)
{
    // The sum is taken in 64 bits so a large count cannot wrap. A read is all or nothing: at
    // position 6 of 8 written bytes, a request for 4 fails and moves nothing.
    if (uint64_t(m_ReadPosition) + count > m_WritePosition)
        return false;
    if (count)
        std::memcpy(destination, m_Data + m_ReadPosition, count);
    m_ReadPosition += count;
    return true;
}

template <typename T> T MemoryStream::ReadValue()
{
    // Stays zero when too few bytes are left.
    T value{};
    readBuffer(&value, sizeof(T));
    return value;
}

uint8_t MemoryStream::readByte() { return ReadValue<uint8_t>(); }
uint16_t MemoryStream::readWord() { return ReadValue<uint16_t>(); }
uint32_t MemoryStream::readDword() { return ReadValue<uint32_t>(); }
float MemoryStream::readFloat() { return ReadValue<float>(); }
double MemoryStream::readDouble() { return ReadValue<double>(); }

MemoryStream& MemoryStream::storeBuffer(const void* source, uint32_t count)
{
    // A store that would fill the block exactly also grows it. From capacity 0, storing 4 bytes
    // gives 4096 and storing 5000 gives 10000.
    if (uint64_t(m_WritePosition) + count >= m_Capacity || !m_OwnsBuffer)
    {
        // Growth in steps of at least 4096 bytes; caller memory is never freed or written.
        const uint64_t grow = uint64_t(m_WritePosition) + count < m_Capacity ? 0 : (count <= 4096 ? 4096 : 2 * uint64_t(count));
        const uint64_t capacity = uint64_t(m_Capacity) + grow;
        if (capacity > 0xFFFFFFFFu)
            return *this;
        uint8_t* grown = Allocate(capacity);
        if (m_WritePosition)
            std::memcpy(grown, m_Data, m_WritePosition);
        if (m_OwnsBuffer)
            QUARN_FREE(kMemPhysics, m_Data);
        m_Data = grown;
        m_OwnsBuffer = true;
        m_Capacity = uint32_t(capacity);
    }
    if (count)
        std::memcpy(m_Data + m_WritePosition, source, count);
    m_WritePosition += count;
    return *this;
}

MemoryStream& MemoryStream::storeByte(uint8_t value) { return storeBuffer(&value, sizeof value); }
MemoryStream& MemoryStream::storeWord(uint16_t value) { return storeBuffer(&value, sizeof value); }
MemoryStream& MemoryStream::storeDword(uint32_t value) { return storeBuffer(&value, sizeof value); }
MemoryStream& MemoryStream::storeFloat(float value) { return storeBuffer(&value, sizeof value); }
MemoryStream& MemoryStream::storeDouble(double value) { return storeBuffer(&value, sizeof value); }
