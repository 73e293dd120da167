/*
 * Carries frames from a registered device to a session's delegate. ProduceFrame hands a frame to
 * the session attached to the device, Enqueue queues it, and the session's worker thread calls the
 * delegate. g_DevicesMutex guards the device list and the devices' session pointers, while m_Mutex
 * guards one session's queue and flags. Where both are held, g_DevicesMutex is taken first.
 */
#include "Platform/AVFoundation/Capture.h"

#include <algorithm>

namespace Quarn::AVFoundation
{
const char* const AVCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
const char* const AVCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

namespace
{
bool g_ClassAvailable = true;
std::mutex g_DevicesMutex;
std::vector<std::shared_ptr<AVCaptureDevice>> g_Devices;
} // namespace

bool CaptureDeviceClassAvailable() { return g_ClassAvailable; }
void SetCaptureDeviceClassAvailable(bool available) { g_ClassAvailable = available; }

// Returns a copy, so callers can walk the list without the lock, even after ClearCaptureDevices.
std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType()
{
    std::lock_guard<std::mutex> lock(g_DevicesMutex);
    return g_Devices;
}

void RegisterCaptureDevice(std::shared_ptr<AVCaptureDevice> device)
{
    std::lock_guard<std::mutex> lock(g_DevicesMutex);
    g_Devices.push_back(std::move(device));
}

void ClearCaptureDevices()
{
    std::lock_guard<std::mutex> lock(g_DevicesMutex);
    g_Devices.clear();
}

void ProduceFrame(AVCaptureDevice& device, Frame frame)
{
    // Held through Enqueue: stopRunning needs this lock to detach, so the session cannot be
    // destroyed in between.
    std::lock_guard<std::mutex> lock(g_DevicesMutex);
    if (device.session)
        device.session->Enqueue(std::move(frame));
}

AVCaptureSession::AVCaptureSession(std::shared_ptr<AVCaptureDevice> device, SampleBufferDelegate delegate, double minFrameDuration)
    : m_Device(std::move(device)), m_Delegate(std::move(delegate)), m_MinFrameDuration(minFrameDuration)
{
    m_Thread = std::thread([this] { Worker(); });
}

AVCaptureSession::~AVCaptureSession()
{
    stopRunning();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    // m_Mutex is released by now, because the worker needs it to see m_Quit before join can
    // return.
    m_Changed.notify_all();
    m_Thread.join();
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    const auto& supported = m_Device->supportedPresets;
    return supported.empty() || std::find(supported.begin(), supported.end(), preset) != supported.end();
}

void AVCaptureSession::startRunning()
{
    {
        std::lock_guard<std::mutex> devices(g_DevicesMutex);
        m_Device->session = this;
    }
    // No wake-up is needed: the queue is empty while stopped, since Enqueue drops frames then.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;
}

void AVCaptureSession::stopRunning()
{
    {
        std::lock_guard<std::mutex> devices(g_DevicesMutex);
        // Another session may have taken over the device since; its pointer must stay.
        if (m_Device->session == this)
            m_Device->session = nullptr;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Running = false;
    m_Frames.clear();
    // Must not be reached from the delegate, where m_Delivering is true and the wait would not
    // end.
    m_Changed.wait(lock, [this] { return !m_Delivering; });
}

bool AVCaptureSession::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Running;
}

void AVCaptureSession::Enqueue(Frame frame)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return;
        m_Frames.push_back(std::move(frame));
    }
    m_Changed.notify_all();
}

void AVCaptureSession::Worker()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Quit || (m_Running && !m_Frames.empty()); });
        if (m_Quit)
            return;
        Frame frame = std::move(m_Frames.front());
        m_Frames.pop_front();
        // Set before unlocking, so that stopRunning sees the delivery. The delegate runs without
        // the lock, which lets Enqueue add frames meanwhile.
        m_Delivering = true;
        lock.unlock();
        m_Delegate(frame);
        lock.lock();
        m_Delivering = false;
        // Wakes a stopRunning that waits for this delivery.
        m_Changed.notify_all();
    }
}
} // namespace Quarn::AVFoundation
