// The texture whose pixels come from a stream of video frames: a CPU frame buffer of 32-bit
// pixels (rows from the bottom of the picture up), a device texture sized for the device (the
// next power of two where the device takes no other size), and the playing state. Every video
// texture is in one list, walked once a frame: each playing texture fetches its next frame. A
// padded device texture gets a copy of the picture's last row and column beside it, so that
// bilinear filtering at the border does not pick up the padding, and its UV scale covers only
// the picture. Main thread only, except what a derived class's capture writes into the frame
// buffer under its own lock.
#pragma once

#include "Runtime/Textures/Texture.h"

#include <vector>

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    // Texture.
    int GetTextureDimension() const override { return 2; }
    bool CopyImageOut(ImageReference& image, int imageIndex) override;
    int GetPixelWidth() const override { return m_VideoWidth; }
    int GetPixelHeight() const override { return m_VideoHeight; }
    bool HasMipmaps() const override { return false; }
    int GetMipmapCount() const override { return 1; }
    void ReleaseDeviceTexture(bool) override {}
    void RestoreDeviceTexture() override {}
    void UploadPixels(bool) override {}

    // Fetches and uploads a new frame when one is available.
    virtual void UpdateFrame() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    virtual bool IsPlaying() const { return m_Playing; }
    virtual float GetVideoRotationAngle() const { return 0.0f; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    // The frame buffer's pixel format: ARGB32 (5).
    virtual int GetBufferTextureFormat() const { return 5; }
    // The readable state granted for a request (the base grants it).
    virtual bool ValidateReadable(bool requested) { return requested; }

    bool GetReadable() const { return m_UsesFrameBuffer; }
    void SetReadable(bool readable) { m_UsesFrameBuffer = ValidateReadable(readable); }

    // Sizes the frame buffer for a w × h video and creates the device texture.
    void InitVideoMemory(int width, int height);
    void ReleaseVideoMemory();
    void CreateDeviceTexture(bool replicateEdges);
    void UploadFullTexture(const uint32_t* pixels);
    // Copies the picture's last row and column into the padding and uploads the buffer.
    void ReplicateEdgePixels();

    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetBufferRowWidth() const { return m_BufferRowWidth; }
    int GetBufferRowCount() const { return m_BufferRowCount; }
    int GetDeviceTextureWidth() const { return m_DeviceWidth; }
    int GetDeviceTextureHeight() const { return m_DeviceHeight; }
    bool WasUpdatedThisFrame() const { return m_UpdatedThisFrame; }

    static void UpdateAll();
    static void PauseAll();
    static void StopAll();
    static const std::vector<BaseVideoTexture*>& GetVideoTextures();

    // Copies a 32-bit frame stored top row first (`sourceRowBytes` apart) into a buffer of
    // `rowWidth`-pixel rows, bottom row first; each row copies at most the buffer's row.
    static void CopyFrameBottomUp(const uint8_t* source, int sourceRowBytes, int width, int height, uint32_t* buffer, int rowWidth);
    // The buffer row width a frame of that width takes on this device.
    static int BufferRowWidthFor(int width);

protected:
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_DeviceWidth = 16;
    int m_DeviceHeight = 16;
    int m_BufferRowWidth = 0;
    int m_BufferRowCount = 0;
    uint32_t* m_ImageBuffer = nullptr;
    bool m_Playing = false;
    bool m_UpdatedThisFrame = false;
    bool m_UsesFrameBuffer = true;

private:
    void* m_Allocation = nullptr;
    bool m_HasDeviceTexture = false;
};
