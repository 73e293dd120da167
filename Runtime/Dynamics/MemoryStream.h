// The byte stream that carries cooked collision data between the engine and the physics kit.
// A stream either owns its buffer (made with no data: it grows as it is written) or reads the
// caller's memory in place (made with data: the whole size is readable). Reads never pass the
// bytes written; a stream over caller memory that is written past its end first copies the
// caller's bytes into a buffer of its own and never frees or writes the caller's memory.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>

class MemoryStream : public PhysicsKit::Stream
{
public:
    MemoryStream(const void* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() override;
    uint16_t readWord() override;
    uint32_t readDword() override;
    float readFloat() override;
    double readDouble() override;
    bool readBuffer(void* destination, uint32_t count) override;
    MemoryStream& storeByte(uint8_t value) override;
    MemoryStream& storeWord(uint16_t value) override;
    MemoryStream& storeDword(uint32_t value) override;
    MemoryStream& storeFloat(float value) override;
    MemoryStream& storeDouble(double value) override;
    MemoryStream& storeBuffer(const void* source, uint32_t count) override;

    bool OwnsBuffer() const { return m_OwnsBuffer; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Data; }
    // Reading starts again from the first byte.
    void Rewind() { m_ReadPosition = 0; }

private:
    template <typename T> T ReadValue();
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};
