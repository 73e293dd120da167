// The camera texture (class 158): a video texture whose frames come from a capture device
// through the AVFoundation stand-in (Platform/AVFoundation). Only the readable path exists
// here: every frame is copied, on the capture's serial worker thread, into the texture's CPU
// frame buffer (BGRA, bottom row first, in the buffer's padded rows), which the main thread
// uploads once per frame; the buffer, the frame size and the updated flag are shared under one
// lock. Only frames of the buffer's size are copied: a camera that changes its size is sized
// again on the main thread, and copied into from the next frame on. There is no texture cache
// on Linux, so a texture cannot be made unreadable. There is no camera in the player: devices
// exist only when tests register them.
#pragma once

#include "Platform/AVFoundation/Capture.h"
#include "Runtime/Textures/BaseVideoTexture.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Quarn
{
struct WebCamDevice
{
    std::string name;
    bool isFrontFacing = false;
};
void GetWebCamDevices(std::vector<WebCamDevice>& devices);
int FindWebCamDeviceIndex(const std::string& name);

class WebCamTexture;

// The capture (the platform's AVCaptureVideoDataOutputSampleBufferDelegate). The stand-in's
// session carries the camera input and the frame output in one (no AVCaptureDeviceInput from
// deviceInputWithDevice:error:, no AVCaptureVideoDataOutput of its own, so no _captureInput or
// _captureOutput beside _captureSession, nor their captureInput and captureOutput): it drops late frames (setAlwaysDiscardsLateVideoFrames:),
// keeps the minimum frame duration (setMinFrameDuration:, CMTimeMake(1, fps)), delivers
// 32-bit BGRA (kCVPixelBufferPixelFormatTypeKey), and answers canSetSessionPreset: for the
// preset scan. Without a texture cache there is no GL path: no cvImageBuffer is kept and
// updateTexture: has nothing to wrap.
class MyAVController
{
public:
    ~MyAVController();
    // initCapture:width:height:fps:readable: answers false when the device cannot be used.
    bool initCapture(int deviceIndex, int width, int height, int fps, bool readable);
    bool needInitTexture();
    // initTexture: the frame buffer the capture copies into: frames of width × height, rows of
    // `rowWidth` pixels.
    void initTexture(uint32_t* buffer, uint32_t width, uint32_t height, int rowWidth);
    // captureOutput:didOutputSampleBuffer:fromConnection:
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
    std::mutex m_Lock; // guards the seven fields below
    uint32_t* m_ImageBuffer = nullptr;
    uint32_t m_BufferWidth = 0, m_BufferHeight = 0;
    int m_RowWidth = 0;
    uint32_t m_Width = 0, m_Height = 0;
    bool m_IsUpdated = false;
    bool m_isFrontFacing = false;
};

class WebCamTexture : public BaseVideoTexture
{
    QUARN_DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture, 158, false)
public:
    WebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    ~WebCamTexture() override;

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }

    void UpdateFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    // Whether the readable state may change to `readable` now (with the reason when not).
    bool CanSetReadable(bool readable);
    bool ValidateReadable(bool requested) override { return CanSetReadable(requested) ? requested : GetReadable(); }
    float GetVideoRotationAngle() const override;
    // The frames are copied, never wrapped as a cache's texture, so they are never flipped
    // (CVOpenGLESTextureIsFlipped): the base's IsVideoVerticallyMirrored answers false.
    // Frames arrive as 32-bit BGRA.
    int GetBufferTextureFormat() const override { return 37; }
    // Frames taken by the per-frame step so far.
    int GetUploadedFrameCount() const { return m_Uploads; }
    // The current image, read under the capture's lock.
    bool CopyImageOut(ImageReference& image, int imageIndex) override;
    // RGBA pixels of the current image.
    std::vector<uint8_t> GetPixels32();
    MyAVController* Controller() { return m_Controller.get(); }

private:
    // CreateWebCamCapture: the controller for the named device, or none.
    void CreateWebCamCapture();
    int m_RequestedWidth = 0, m_RequestedHeight = 0;
    float m_RequestedFPS = 0;
    std::string m_DeviceName;
    bool m_CaptureCreated = false;
    int m_Uploads = 0;
    std::unique_ptr<MyAVController> m_Controller;
};


// The preset scan: the row whose width is nearest the requested one among those the session
// can set, earlier rows winning ties.
std::string ChooseCapturePreset(int requestedWidth, const std::function<bool(const std::string&)>& canSet);
// Where the rotation angle reads the screen's orientation (by default the screen manager's
// current one).
void SetWebCamOrientationFunction(int (*orientation)());
} // namespace Quarn

void RegisterClassCallbacks_WebCamTexture();
