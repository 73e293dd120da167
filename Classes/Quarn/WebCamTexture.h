// The camera texture: a video texture whose frames come from a capture device through the
// AVFoundation stand-in (Platform/AVFoundation). Only the readable path exists here: every
// frame is copied, on the capture's serial worker thread, into the texture's CPU frame buffer,
// which the main thread takes once per frame; the buffer, the frame size and the updated flag
// are shared under one lock. There is no texture cache on Linux, so a texture cannot be made
// unreadable, and the GL wrapping of frames is left out. There is no camera in the player:
// devices exist only when tests register them.
//
// `BaseVideoTexture` here is the least of the video-texture base that the camera needs (the
// frame buffer, the video size, the playing and readable flags, the per-frame step); the
// textures area completes it.
#pragma once

#include "Platform/AVFoundation/Capture.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Quarn
{
class BaseVideoTexture
{
public:
    virtual ~BaseVideoTexture() = default;
    virtual void UpdateFrame() = 0;
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    bool IsPlaying() const { return m_Playing; }
    bool GetReadable() const { return m_Readable; }
    virtual bool CanSetReadable(bool readable) = 0;
    void SetReadable(bool readable)
    {
        if (CanSetReadable(readable))
            m_Readable = readable;
    }
    int GetPixelWidth() const { return m_VideoWidth; }
    int GetPixelHeight() const { return m_VideoHeight; }
    int GetTextureDimension() const { return 2; }
    // 37: 32-bit BGRA.
    virtual int GetBufferTextureFormat() const { return 37; }
    // Frames taken by the per-frame step so far.
    int GetUploadedFrameCount() const { return m_Uploads; }

    // Sizes the texture; the CPU buffer exists only for a readable texture.
    void InitVideoMemory(int width, int height);
    uint32_t* GetImageBuffer() { return m_ImageBuffer.empty() ? nullptr : m_ImageBuffer.data(); }
    // Copies a BGRA frame top row first into `buffer` bottom row first.
    static void CopyFrameBottomUp(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t* buffer);

protected:
    // The per-frame step: the buffer becomes the texture's image (kept for scripts here).
    void UploadTextureData() { ++m_Uploads; }
    void FreeImageBuffer() { m_ImageBuffer.clear(); }
    bool m_Playing = false;
    bool m_Readable = true;
    int m_VideoWidth = 0, m_VideoHeight = 0;
    std::vector<uint32_t> m_ImageBuffer;
    int m_Uploads = 0;
};

struct WebCamDevice
{
    std::string name;
    bool isFrontFacing = false;
};
void GetWebCamDevices(std::vector<WebCamDevice>& devices);
int FindWebCamDeviceIndex(const std::string& name);

class WebCamTexture;

class MyAVController
{
public:
    ~MyAVController();
    // Answers false when the device cannot be used.
    bool initCapture(int deviceIndex, int width, int height, int fps, bool readable);
    bool needInitTexture();
    void initTexture(uint32_t* buffer);
    void captureOutput(const AVFoundation::Frame& frame);
    void start();
    void pause();
    void stop();

    // Main thread: the latest frame's size, and whether one came since the last call
    // (which clears the flag).
    bool TakeUpdate(uint32_t& width, uint32_t& height);
    bool isFrontFacing() const { return m_isFrontFacing; }
    AVFoundation::AVCaptureSession* captureSession() { return m_CaptureSession.get(); }
    // Runs `read` on the buffer while no frame is being copied into it.
    template <typename Read>
    void WithBuffer(Read read)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        read(m_ImageBuffer, m_Width, m_Height);
    }

private:
    std::unique_ptr<AVFoundation::AVCaptureSession> m_CaptureSession;
    std::mutex m_Lock; // guards the four fields below
    uint32_t* m_ImageBuffer = nullptr;
    uint32_t m_Width = 0, m_Height = 0;
    bool m_IsUpdated = false;
    bool m_isFrontFacing = false;
};

class WebCamTexture : public BaseVideoTexture
{
public:
    static constexpr int kClassID = 158;
    ~WebCamTexture() override;

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }

    void UpdateFrame() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    bool CanSetReadable(bool readable) override;
    float GetVideoRotationAngle() const;
    bool IsVideoVerticallyMirrored() const { return false; }
    // RGBA pixels of the current image, read under the capture's lock.
    std::vector<uint8_t> GetPixels32();
    MyAVController* Controller() { return m_Controller.get(); }

private:
    int m_RequestedWidth = 0, m_RequestedHeight = 0;
    float m_RequestedFPS = 0;
    std::string m_DeviceName;
    bool m_CaptureCreated = false;
    std::unique_ptr<MyAVController> m_Controller;
};


// The preset scan: the row whose width is nearest the requested one among those the session
// can set, earlier rows winning ties.
std::string ChooseCapturePreset(int requestedWidth, const std::function<bool(const std::string&)>& canSet);
// Where the rotation angle reads the screen's orientation (by default the screen manager's).
void SetWebCamOrientationFunction(int (*orientation)());
} // namespace Quarn
