// Reads field values from a byte stream through a CachedReader.
#pragma once

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <algorithm>
#include <type_traits>

namespace Quarn::detail
{
template <typename T>
inline void SwapBytes(T& value)
{
    if constexpr (sizeof(T) > 1)
    {
        unsigned char* b = reinterpret_cast<unsigned char*>(&value);
        std::reverse(b, b + sizeof(T));
    }
}
} // namespace Quarn::detail

class BinaryReadTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::BinaryRead;

    explicit BinaryReadTransfer(uint32_t options = 0) : TransferBase(options) {}

    CachedReader& GetCachedReader() { return m_Cache; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }

    template <typename T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <typename T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <typename T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored truth value is one byte; any non-zero byte is true. Loading another
            // byte value into a bool would be undefined.
            uint8_t byte = 0;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
            if (m_Flags & TransferOption_SwapEndianness)
                Quarn::detail::SwapBytes(data);
        }
    }
    template <typename Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        using Element = typename Container::value_type;
        int32_t count = 0;
        TransferBasicData(count);
        // A count that cannot fit in what is left of the object is damaged data: read no
        // elements rather than allocate for it.
        if (count < 0 || size_t(count) > BytesLeft())
        {
            if (!m_Cache.HasFailed())
                ReportBadCount(count);
            m_Cache.SetFailed();
            count = 0;
        }
        ArrayTraits<Container>::Resize(data, size_t(count));
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            if (count > 0)
            {
                m_Cache.Read(&data[0], sizeof(Element) * size_t(count));
                if constexpr (std::is_same_v<Element, bool>)
                    NormalizeStoredBools(reinterpret_cast<unsigned char*>(&data[0]), size_t(count));
                else if (m_Flags & TransferOption_SwapEndianness)
                    for (Element& e : data)
                        Quarn::detail::SwapBytes(e);
            }
        }
        else
        {
            for (Element& e : data)
                Transfer(e, "data");
        }
    }
    void Align() { m_Cache.Align4(); }
    void ReadDirect(void* destination, size_t size) { m_Cache.Read(destination, size); }
    // Reads the byte count of a typeless block.
    void TransferTypeless(int32_t* size, const char*, uint32_t = 0) { TransferBasicData(*size); }
    // Reads (or, with a null destination, skips) the bytes of a typeless block, then aligns.
    void TransferTypelessData(int32_t size, void* destination);
    // Turns every non-zero byte of a run of stored truth values into 1, so that the run can
    // be read as bool.
    static void NormalizeStoredBools(unsigned char* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            bytes[i] = bytes[i] != 0;
    }
    // Bytes of the object not read yet (a stored count above it is damaged data).
    size_t BytesLeft() const;

private:
    void ReportBadCount(int32_t count);
    CachedReader m_Cache;
};
