// Bulk data of a serialized file kept in companion files beside it ("<file>.resG",
// "<file>.res" loaded whole, "<file>.resS" streamed). Objects read from the file hold only
// (count, offset) in their stream; the reader takes the bytes from the active image.
#pragma once

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/ResourceImageSlots.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <string>

class ResourceImage
{
public:
    // A streamed image keeps its path only; otherwise the whole file is read into memory.
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    // Bytes that hold the file's data; for an image read only in part, as far as it was read.
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Streamed; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    std::string m_Path;
    bool m_Streamed;
};

// The suffixes of the three slots, in slot order.
extern const char* const kResourceImageSuffixes[kResourceImageSlotCount];

// Where a writer puts the bulk data of objects it writes (the content tools); null while the
// engine runs. One growable byte block per slot.
struct ResourceImageBuilder
{
    dynamic_array<uint8_t> images[kResourceImageSlotCount];
};
void SetActiveResourceImageBuilder(ResourceImageBuilder* builder);
ResourceImageBuilder* GetActiveResourceImageBuilder();

namespace Quarn::detail
{
void ReportMissingResourceImageBuilder();
}

// An array of plain elements kept in a loaded resource image: the stream holds the element
// count and the byte offset of the elements in the image.
template <typename TransferFunction, typename Container>
void TransferResourceImageArray(TransferFunction& transfer, Container& data, ResourceImageSlot slot)
{
    using Element = typename Container::value_type;
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
    {
        CachedReader& reader = transfer.GetCachedReader();
        reader.SetActiveResourceImage(slot);
        int32_t count = 0;
        uint32_t offset = 0;
        transfer.TransferBasicData(count);
        transfer.TransferBasicData(offset);
        const void* bytes = nullptr;
        if (count > 0 && size_t(count) <= SIZE_MAX / sizeof(Element))
            bytes = reader.FetchResourceImageData(offset, size_t(count) * sizeof(Element));
        reader.ClearActiveResourceImage();
        if (!bytes)
        {
            ArrayTraits<Container>::Resize(data, 0);
            return;
        }
        ArrayTraits<Container>::Resize(data, size_t(count));
        std::memcpy(&data[0], bytes, size_t(count) * sizeof(Element));
        if (transfer.GetFlags() & TransferOption_SwapEndianness)
            for (Element& e : data)
                Quarn::detail::SwapBytes(e);
    }
    else if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
    {
        int32_t count = int32_t(data.size());
        uint32_t offset = 0;
        if (ResourceImageBuilder* builder = GetActiveResourceImageBuilder())
        {
            dynamic_array<uint8_t>& image = builder->images[slot];
            offset = uint32_t(image.size());
            const size_t bytes = data.size() * sizeof(Element);
            image.resize_uninitialized(image.size() + bytes);
            if (bytes)
                std::memcpy(image.data() + offset, &data[0], bytes);
        }
        else
        {
            Quarn::detail::ReportMissingResourceImageBuilder();
            count = 0;
        }
        transfer.TransferBasicData(count);
        transfer.TransferBasicData(offset);
    }
    else
        transfer.Transfer(data, "m_ImageData");
}
