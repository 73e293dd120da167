// Stand-in for AVFoundation's camera capture. There is no camera here: the device list is
// empty unless a test registers devices. A running session delivers each frame a registered
// device produces (32-bit BGRA) to its delegate on the session's own serial worker thread,
// the "cameraQueue"; stopping waits until no delivery is in progress.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Quarn::AVFoundation
{
extern const char* const AVCaptureSessionPresetLow;
extern const char* const AVCaptureSessionPresetMedium;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;

struct Frame
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra; // width * height * 4, top row first
};

class AVCaptureSession;

struct AVCaptureDevice
{
    std::string localizedName;
    bool frontFacing = false;
    std::vector<std::string> supportedPresets; // empty: every preset
    AVCaptureSession* session = nullptr;       // the running session using it
};

// The class "AVCaptureDevice" exists (true unless a test says otherwise).
bool CaptureDeviceClassAvailable();
void SetCaptureDeviceClassAvailable(bool available);
// The video devices in the platform's order (devicesWithMediaType: for video).
std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType();
// Tests: adds a device, or removes them all.
void RegisterCaptureDevice(std::shared_ptr<AVCaptureDevice> device);
void ClearCaptureDevices();
// Tests: the device produces a frame (delivered when a running session uses it).
void ProduceFrame(AVCaptureDevice& device, Frame frame);

class AVCaptureSession
{
public:
    using SampleBufferDelegate = std::function<void(const Frame&)>;
    AVCaptureSession(std::shared_ptr<AVCaptureDevice> device, SampleBufferDelegate delegate, double minFrameDuration);
    ~AVCaptureSession();

    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& sessionPreset() const { return m_Preset; }
    double minFrameDuration() const { return m_MinFrameDuration; }

    void startRunning();
    // Stops delivery and waits for a delivery in progress to end.
    void stopRunning();
    bool isRunning() const;

    void Enqueue(Frame frame);

private:
    void Worker();
    std::shared_ptr<AVCaptureDevice> m_Device;
    SampleBufferDelegate m_Delegate;
    double m_MinFrameDuration;
    std::string m_Preset = "AVCaptureSessionPresetHigh";
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Frame> m_Frames;
    bool m_Running = false, m_Delivering = false, m_Quit = false;
    std::thread m_Thread;
};
} // namespace Quarn::AVFoundation
