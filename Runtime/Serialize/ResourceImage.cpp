/*
 * Reads companion files of bulk data into memory and serves ranges of them to a CachedReader while
 * it reads objects. The reader is first given its set of images, then one slot is made active, and
 * fetches go to that slot until it changes. Images are held by raw pointer, so they must outlive
 * their use by the reader.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kResourceImageSuffixes[kResourceImageSlotCount] = {"resG", "res", "resS"};

namespace
{
// One pointer per thread: a builder set on one thread is not seen by writes on another, which
// would then write their arrays empty.
thread_local ResourceImageBuilder* t_ActiveBuilder = nullptr;
}

void SetActiveResourceImageBuilder(ResourceImageBuilder* builder) { t_ActiveBuilder = builder; }
ResourceImageBuilder* GetActiveResourceImageBuilder() { return t_ActiveBuilder; }

void Quarn::detail::ReportMissingResourceImageBuilder()
{
    ErrorString("An array kept in a resource image was written without a resource image builder; it is written empty");
}

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path), m_Streamed(streamed)
{
    // The file is not opened, so m_Data stays null and m_Size 0, and a missing streamed file
    // raises no error here.
    if (streamed)
        return;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    size_t length = 0;
    if (file >= 0 && ::fstat(file, &info) == 0 && info.st_size > 0)
        length = size_t(info.st_size);
    if (length > 0)
        m_Data = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemResource, length, 16));
    // Only bytes that were really read count as the image: a short read leaves a shorter
    // image, so fetches never hand out unfilled memory.
    size_t filled = 0;
    // read may return less than was asked, so each pass continues at filled. A failed allocation
    // skips the loop and is reported below as a short read.
    while (m_Data && filled < length)
    {
        const ssize_t got = ::read(file, m_Data + filled, length - filled);
        if (got <= 0)
            break;
        filled += size_t(got);
    }
    m_Size = filled;
    if (file < 0 || filled < length)
        ErrorString("Resource image couldn't be loaded completely");
    if (file >= 0)
        ::close(file);
}

ResourceImage::~ResourceImage()
{
    if (m_Data)
        QUARN_FREE(kMemResource, m_Data);
}

void CachedReader::SetResourceImages(ResourceImage* const images[kResourceImageSlotCount])
{
    for (int i = 0; i < kResourceImageSlotCount; ++i)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    // The active pointer may belong to the previous set, so a slot must be selected again after
    // this call.
    m_ActiveResourceImage = nullptr;
}

void CachedReader::SetActiveResourceImage(ResourceImageSlot slot)
{
    m_ActiveResourceImage = (slot >= 0 && slot < kResourceImageSlotCount) ? m_ResourceImages[slot] : nullptr;
}

const void* CachedReader::FetchResourceImageData(size_t offset, size_t size)
{
    const char* source = m_Cacher ? m_Cacher->SourceName() : "";
    ResourceImage* image = m_ActiveResourceImage;
    if (!image || image->IsStreamed() || !image->GetData())
    {
        ErrorString(std::string("Resource image for '") + source + "' couldn't be loaded!");
        return nullptr;
    }
    // Comparing with the remainder avoids overflow in offset + size. With an image of 100 bytes
    // and offset 90, size 10 passes and 11 fails; the first test keeps the subtraction from
    // wrapping.
    if (offset > image->GetSize() || size > image->GetSize() - offset)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Resource image for '%s' couldn't be loaded! (%zu bytes at %zu lie outside its %zu bytes)",
                      source, size, offset, image->GetSize());
        ErrorString(text);
        return nullptr;
    }
    // Points into the image itself, without a copy, so it is valid only as long as the image.
    return image->GetData() + offset;
}

bool CachedReader::GetStreamedResourceRecord(uint32_t offset, uint32_t size, StreamedResource& out)
{
    if (!m_ActiveResourceImage)
    {
        ErrorString(std::string("Resource image for '") + (m_Cacher ? m_Cacher->SourceName() : "") + "' couldn't be loaded!");
        return false;
    }
    // Only the location is recorded and no bytes are read, so this works for a streamed image. On
    // failure out is left untouched.
    out.offset = offset;
    out.size = size;
    out.path = m_ActiveResourceImage->GetPath();
    return true;
}
