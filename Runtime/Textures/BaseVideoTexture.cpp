/*
 * Keeps the frame buffer, its device texture and the shared list of video textures in step.
 * InitVideoMemory works out the sizes, allocates the buffer and creates the device texture. After
 * that, frames written into the buffer reach the device through ReplicateEdgePixels, which fills
 * the padding first. UpdateAll drives this through each playing texture's UpdateFrame, and objects
 * enter and leave the list in their constructor and destructor.
 */
#include "Runtime/Textures/BaseVideoTexture.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> list;
    return list;
}

// 640 gives 1024, 512 stays 512, and zero or negative values give 1. The bound at 1 << 30 keeps
// the shift from overflowing an int.
int NextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

int DeviceSize(int size) { return HasNPOTSupport(false) ? size : NextPowerOfTwo(size); }

constexpr uint32_t kPaddingPixel = 255;
} // namespace

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) { VideoTextures().push_back(this); }

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    const auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end())
        list.erase(found);
    // The graphics device may already be gone when the object is destroyed, so the texture is
    // deleted only while a device exists.
    if (m_HasDeviceTexture && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
}

const std::vector<BaseVideoTexture*>& BaseVideoTexture::GetVideoTextures() { return VideoTextures(); }

// Must match the row width InitVideoMemory sets. A width of 640 gives 641 on a 1024-wide device
// texture, one pixel for padding, but 640 where the texture has exactly the video's width.
int BaseVideoTexture::BufferRowWidthFor(int width) { return std::min(width + 1, DeviceSize(width)); }

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    ReleaseVideoMemory();
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_DeviceWidth = DeviceSize(width);
    m_DeviceHeight = DeviceSize(height);
    m_BufferRowCount = std::min(height + 1, m_DeviceHeight);
    m_BufferRowWidth = std::min(width + 1, m_DeviceWidth);
    if (m_UsesFrameBuffer)
    {
        // One spare row in front of the buffer.
        const uint64_t pixels = uint64_t(std::max(m_BufferRowWidth, 0)) * uint64_t(std::max(m_BufferRowCount + 1, 0));
        // Below this limit the byte count, pixels * 4, stays under 4 GB. On failure the buffer
        // stays null and no device texture is created.
        if (pixels >= (uint64_t(1) << 30))
        {
            ErrorString("integer overflow in multiplication");
            m_BufferRowWidth = m_BufferRowCount = 0;
            return;
        }
        m_Allocation = QUARN_MALLOC_ALIGNED(GetMemoryLabel(), size_t(pixels) * 4, 16);
        // The buffer starts one row into the allocation, so m_Allocation and not m_ImageBuffer
        // must be freed. A 640 × 480 video in a 1024 × 512 texture takes 641 × 481 pixels plus a
        // spare row of 641.
        m_ImageBuffer = static_cast<uint32_t*>(m_Allocation) + m_BufferRowWidth;
        std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_BufferRowWidth) * size_t(m_BufferRowCount), kPaddingPixel);
    }
    CreateDeviceTexture(false);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_Allocation)
        QUARN_FREE(GetMemoryLabel(), m_Allocation);
    m_Allocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::UploadFullTexture(const uint32_t* pixels)
{
    // The pixels must cover the full device size, which may be larger than the frame buffer.
    if (!IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(pixels), m_DeviceWidth * m_DeviceHeight * 4,
                                   m_DeviceWidth, m_DeviceHeight, GetBufferTextureFormat(), 1, 1, 0, 0, GetActiveTextureColorSpace());
    m_HasDeviceTexture = true;
    RegisterDeviceTextureID(m_TexID, this);
}

void BaseVideoTexture::CreateDeviceTexture(bool replicateEdges)
{
    if (m_UsesFrameBuffer)
    {
        // The buffer can fill the texture directly only when both sizes match. Otherwise a full
        // upload would read past its end, so a blank image defines the whole texture and the
        // buffer is uploaded over part of it.
        if (m_ImageBuffer && m_DeviceWidth == m_BufferRowWidth && m_DeviceHeight == m_BufferRowCount)
            UploadFullTexture(m_ImageBuffer);
        else
        {
            std::vector<uint32_t> blank(size_t(m_DeviceWidth) * size_t(m_DeviceHeight), kPaddingPixel);
            UploadFullTexture(blank.data());
            if (replicateEdges)
                ReplicateEdgePixels();
        }
        m_UpdatedThisFrame = true;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    m_TexelSizeX = 1.0f / float(m_DeviceWidth);
    m_TexelSizeY = 1.0f / float(m_DeviceHeight);
    // A 640 × 480 video in a 1024 × 512 texture gets the scale 0.625 by 0.9375.
    SetUVScale(float(m_VideoWidth) / float(m_DeviceWidth), float(m_VideoHeight) / float(m_DeviceHeight));
}

void BaseVideoTexture::ReplicateEdgePixels()
{
    if (!m_ImageBuffer)
    {
        m_UpdatedThisFrame = !m_UsesFrameBuffer;
        return;
    }
    const size_t row = size_t(m_BufferRowWidth);
    if (m_VideoHeight < m_BufferRowCount && m_BufferRowCount > 1)
        std::memcpy(m_ImageBuffer + row * size_t(m_VideoHeight), m_ImageBuffer + row * size_t(m_VideoHeight - 1), row * 4);
    // Runs after the row copy and over the padding row as well, so the corner pixel repeats the
    // picture's last pixel.
    if (m_VideoWidth < m_BufferRowWidth && m_BufferRowWidth > 1)
        for (int y = 0; y < m_BufferRowCount; ++y)
            m_ImageBuffer[row * size_t(y) + size_t(m_VideoWidth)] = m_ImageBuffer[row * size_t(y) + size_t(m_VideoWidth - 1)];
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer), int(row) * m_BufferRowCount * 4, 0, 0, 0,
                                              m_BufferRowWidth, m_BufferRowCount, GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_UpdatedThisFrame = true;
}

bool BaseVideoTexture::CopyImageOut(ImageReference& image, int)
{
    if (!m_ImageBuffer)
        return false;
    // The source has the video's width but the buffer's row stride, so the padding is stepped over
    // and not copied out.
    const ImageReference source(m_VideoWidth, m_VideoHeight, m_BufferRowWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    ImageReference::BlitImage(image, source, 0);
    return true;
}

void BaseVideoTexture::UpdateAll()
{
    // A texture's update may add or remove textures: the list is read again each time.
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    for (size_t i = 0; i < list.size(); ++i)
    {
        BaseVideoTexture* texture = list[i];
        texture->m_UpdatedThisFrame = false;
        if (texture->IsPlaying())
            texture->UpdateFrame();
    }
}

void BaseVideoTexture::PauseAll()
{
    // The list is walked with iterators, so a Pause override must not create or destroy video
    // textures.
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Pause();
}

void BaseVideoTexture::StopAll()
{
    for (BaseVideoTexture* texture : VideoTextures())
    {
        texture->Stop();
        texture->ReleaseDeviceTexture(false);
        texture->RestoreDeviceTexture();
    }
}

void BaseVideoTexture::CopyFrameBottomUp(const uint8_t* source, int sourceRowBytes, int width, int height, uint32_t* buffer, int rowWidth)
{
    const size_t stride = size_t(rowWidth) * 4;
    // A source row shorter than the buffer's leaves the rest of that buffer row unchanged. With a
    // height of 3, buffer row 0 takes source row 2.
    const size_t bytes = std::min(size_t(std::max(sourceRowBytes, 0)), stride);
    for (int y = 0; y < height; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(buffer) + size_t(y) * stride, source + size_t(height - 1 - y) * size_t(sourceRowBytes), bytes);
    (void)width;
}
