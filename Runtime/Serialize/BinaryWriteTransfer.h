// Writes field values to a byte stream through a CachedWriter.
#pragma once

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Turns typed fields into a flat run of bytes, with no names or tags in the output. A value goes
// through its SerializeTraits; those of a composite, such as a curve, call Transfer again for each
// member, so nested values come out in the order their traits list them. The bytes end up in the
// one CachedWriter held here, which needs InitWrite on a cacher, through the reference from
// Initialize, before the first field is written.
class BinaryWriteTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::BinaryWrite;

    BinaryWriteTransfer() = default;

    // Options, target platform (-2 = the running system) and an extra word (0).
    CachedWriter& Initialize(uint32_t options, int targetPlatform = -2, int extra = 0)
    {
        m_Flags = options;
        m_TargetPlatform = targetPlatform;
        m_Extra = extra;
        return m_Cache;
    }
    CachedWriter& GetCachedWriter() { return m_Cache; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }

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
        m_Cache.Write(data);
    }
    template <typename Container>
    void TransferSTLStyleArray(Container& data, uint32_t = 0)
    {
        using Element = typename Container::value_type;
        const int32_t count = int32_t(data.size());
        m_Cache.Write(count);
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            // An empty container writes only its 4-byte count, and data[0] is not touched; three
            // 4-byte basic elements give 4 + 12 = 16 bytes.
            if (count > 0)
                m_Cache.Write(&data[0], sizeof(Element) * size_t(count));
        }
        else
        {
            for (Element& e : data)
                Transfer(e, "data");
        }
    }
    void Align() { m_Cache.Align4(); }
    void TransferTypeless(int32_t* size, const char*, uint32_t = 0) { m_Cache.Write(*size); }
    void TransferTypelessData(int32_t size, const void* data)
    {
        if (size > 0)
            m_Cache.Write(data, size_t(size));
        // The padding step runs for size 0 too. Starting from a multiple of 4, 5 bytes are
        // followed by 3 zeros.
        m_Cache.Align4();
    }

private:
    CachedWriter m_Cache;
    int m_TargetPlatform = -2;
    int m_Extra = 0;
};
