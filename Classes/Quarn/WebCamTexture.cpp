/*
 * Turns a capture device's frames into a texture that the main thread refreshes. Play looks the
 * device up, builds a controller around a capture session and starts it; the session then hands
 * frames to captureOutput, and UpdateFrame picks up what has arrived. The first frame finds no
 * buffer and so delivers only its size, from which UpdateFrame makes one for later frames. The
 * capture must be stopped, or the buffer detached, before the buffer's memory is released or
 * replaced; Stop and UpdateFrame keep that order.
 */
#include "Classes/Quarn/WebCamTexture.h"

#include "Classes/Quarn/ShellBridge.h"
#include "Classes/Quarn/ShellScreenManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Quarn
{
using namespace AVFoundation;

namespace
{
// Shared by all camera textures; while null, GetVideoRotationAngle asks CurrentScreenOrientation
// instead.
int (*g_Orientation)() = nullptr;

struct Preset
{
    int width, height;
    const char* name;
};
const Preset kPresets[] = {{192, 144, AVCaptureSessionPresetLow},
                           {480, 360, AVCaptureSessionPresetMedium},
                           {640, 480, AVCaptureSessionPreset640x480},
                           {1280, 720, AVCaptureSessionPreset1280x720}};
} // namespace

void SetWebCamOrientationFunction(int (*orientation)()) { g_Orientation = orientation; }

// Keeps the order of devicesWithMediaType, because FindWebCamDeviceIndex returns a position in
// this list and initCapture applies it to a newly fetched device list.
void GetWebCamDevices(std::vector<WebCamDevice>& devices)
{
    devices.clear();
    if (!CaptureDeviceClassAvailable())
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return;
    }
    for (const auto& device : devicesWithMediaType())
    {
        std::string name = device->localizedName;
        auto taken = [&](const std::string& candidate) {
            for (const WebCamDevice& d : devices)
                if (d.name == candidate)
                    return true;
            return false;
        };
        // Suffixes accumulate on the name: three devices called "Cam" become "Cam", "Cam 1" and
        // "Cam 1 2". Scripts pick a device by this name, so each one must be unique.
        for (int suffix = 1; taken(name); ++suffix)
            name += " " + std::to_string(suffix);
        devices.push_back({name, device->frontFacing});
    }
}

// An empty name selects the first device. Names are compared exactly, against the suffixed ones
// from GetWebCamDevices, and -1 comes back after an error is logged.
int FindWebCamDeviceIndex(const std::string& name)
{
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices);
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return int(i);
        ErrorString(("Cannot find webcam device " + name + ".").c_str());
        return -1;
    }
    if (devices.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                    "applications (like Skype).");
        return -1;
    }
    return 0;
}

// Compares widths only and asks canSet just for rows strictly nearer than the best so far. With
// every row settable, a request of 560 takes 192 (distance 368), then 480 (80); 640 is also 80
// away and is skipped, so 480 wins. A request of 0 gives 192. The result is empty when no row can
// be set, and initCapture then sets no preset.
std::string ChooseCapturePreset(int requestedWidth, const std::function<bool(const std::string&)>& canSet)
{
    const Preset* chosen = nullptr;
    for (const Preset& preset : kPresets)
    {
        // In 64 bits: any requested int has its distance.
        if (chosen && std::llabs(int64_t(preset.width) - requestedWidth) >= std::llabs(int64_t(chosen->width) - requestedWidth))
            continue;
        if (canSet(preset.name))
            chosen = &preset;
    }
    return chosen ? chosen->name : std::string();
}

// The session's callback uses the lock and the buffer fields, which are destroyed before the
// session because they are declared after it. Stopping here ends the callbacks while those members
// still exist.
MyAVController::~MyAVController() { stop(); }

bool MyAVController::initCapture(int deviceIndex, int width, int, int fps, bool readable)
{
    const auto devices = devicesWithMediaType();
    if (deviceIndex < 0 || size_t(deviceIndex) >= devices.size() || !readable)
        return false;
    const auto& device = devices[size_t(deviceIndex)];
    m_isFrontFacing = device->frontFacing;
    // A frame rate of 0 (scripts left it unset) means 30 frames per second.
    const double minFrameDuration = 1.0 / double(fps > 0 ? fps : 30);
    // The callback holds a raw this, so the controller must stay at one address while the session
    // lives; handing over its unique_ptr does not move it.
    m_CaptureSession = std::make_unique<AVCaptureSession>(device, [this](const Frame& frame) { captureOutput(frame); }, minFrameDuration);
    const std::string preset = ChooseCapturePreset(width, [this](const std::string& p) { return m_CaptureSession->canSetSessionPreset(p); });
    if (!preset.empty())
        m_CaptureSession->setSessionPreset(preset);
    return true;
}

bool MyAVController::needInitTexture()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ImageBuffer == nullptr;
}

// Passing null detaches the buffer and zeroes its size, after which captureOutput copies nothing.
// The updated flag is left as it is.
void MyAVController::initTexture(uint32_t* buffer, uint32_t width, uint32_t height, int rowWidth)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ImageBuffer = buffer;
    m_BufferWidth = buffer ? width : 0;
    m_BufferHeight = buffer ? height : 0;
    m_RowWidth = rowWidth;
}

void MyAVController::captureOutput(const Frame& frame)
{
    if (frame.bgra.size() < size_t(frame.width) * frame.height * 4)
        return; // a frame shorter than its size says is dropped
    std::lock_guard<std::mutex> lock(m_Lock);
    // A frame of another size than the buffer was made for is only counted: the main thread
    // sizes the buffer again, and frames of the new size are copied once it has.
    const bool fits = m_ImageBuffer && frame.width == m_BufferWidth && frame.height == m_BufferHeight;
    // Recorded even when the frame was not copied, since UpdateFrame detects a changed size by
    // comparing these values with the texture's.
    m_Width = frame.width;
    m_Height = frame.height;
    if (fits)
        BaseVideoTexture::CopyFrameBottomUp(frame.bgra.data(), int(frame.width) * 4, int(frame.width), int(frame.height), m_ImageBuffer,
                                            m_RowWidth);
    m_IsUpdated = true;
}

// Frames that arrive between two calls merge into one update, with the size of the last. The size
// is written even when the answer is false.
bool MyAVController::TakeUpdate(uint32_t& width, uint32_t& height)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    width = m_Width;
    height = m_Height;
    const bool updated = m_IsUpdated;
    m_IsUpdated = false;
    return updated;
}

void MyAVController::start()
{
    if (m_CaptureSession)
        m_CaptureSession->startRunning();
}

// Keeps the session and the buffer, so start can resume with the same ones.
void MyAVController::pause()
{
    if (m_CaptureSession)
        m_CaptureSession->stopRunning();
}

void MyAVController::stop()
{
    if (!m_CaptureSession)
        return;
    // Waits for a delivery in progress, so nothing writes the buffer after this.
    m_CaptureSession->stopRunning();
    m_CaptureSession.reset();
    // Taken only after the session has stopped: a delivery in progress needs this lock to finish,
    // so holding it during stopRunning would deadlock.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ImageBuffer = nullptr;
}


WebCamTexture::~WebCamTexture() { Stop(); }

// The requested device, width and rate are read only here, so changes made while a controller
// exists wait for a Stop and a new Play. A rate of 29.97 becomes 29; 0.5 becomes 0, which
// initCapture turns into 30.
void WebCamTexture::CreateWebCamCapture()
{
    const int index = FindWebCamDeviceIndex(m_DeviceName);
    if (index == -1)
        return;
    // The rate is truncated to whole frames; one that is not a number or beyond what an int
    // holds counts as unset (0).
    const int fps = std::isfinite(m_RequestedFPS) && m_RequestedFPS > 0.0f && m_RequestedFPS < 2147483520.0f ? int(m_RequestedFPS) : 0;
    auto controller = std::make_unique<MyAVController>();
    if (controller->initCapture(index, m_RequestedWidth, m_RequestedHeight, fps, GetReadable()))
    {
        // Stored only after initCapture succeeds; otherwise m_Controller stays null and the next
        // Play tries again.
        m_Controller = std::move(controller);
        m_CaptureCreated = true;
    }
}

void WebCamTexture::Play()
{
    if (!m_Controller)
        CreateWebCamCapture();
    if (m_Controller)
        m_Controller->start();
    m_Playing = true;
}

void WebCamTexture::Pause()
{
    if (m_Controller)
        m_Controller->pause();
    m_Playing = false;
}

void WebCamTexture::Stop()
{
    if (m_Controller)
    {
        // Must come before ReleaseVideoMemory, or the capture could still be writing into the
        // released buffer.
        m_Controller->stop();
        m_Controller.reset();
        m_CaptureCreated = false;
        ReleaseVideoMemory();
    }
    m_Playing = false;
}

void WebCamTexture::UpdateFrame()
{
    if (!m_Controller)
        return;
    uint32_t width = 0, height = 0;
    if (!m_Controller->TakeUpdate(width, height))
        return;
    if (m_Controller->needInitTexture() || int(width) != m_VideoWidth || int(height) != m_VideoHeight)
    {
        // Sized by the first frame (and again when the camera changes its size); the capture
        // copies into the new buffer from the next frame on.
        m_Controller->initTexture(nullptr, 0, 0, 0);
        // The old buffer is detached by now, so a frame arriving during this call is only counted
        // and cannot touch memory being replaced.
        InitVideoMemory(int(width), int(height));
        m_Controller->initTexture(GetImageBuffer(), width, height, GetBufferRowWidth());
    }
    // No copy writes the buffer while it is padded and uploaded.
    m_Controller->WithBuffer([this](uint32_t*, uint32_t, uint32_t) { ReplicateEdgePixels(); });
    ++m_Uploads;
}

bool WebCamTexture::CanSetReadable(bool readable)
{
    if (m_Playing)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable)
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}

// A front camera swaps the angles of orientations 3 and 4 but shares those of 1 and 2. Without a
// controller the camera counts as not front-facing.
float WebCamTexture::GetVideoRotationAngle() const
{
    const bool front = m_Controller && m_Controller->isFrontFacing();
    switch (g_Orientation ? g_Orientation() : CurrentScreenOrientation())
    {
    case 1: return 90;
    case 2: return 270;
    case 3: return front ? 180 : 0;
    case 4: return front ? 0 : 180;
    default: return 0;
    }
}

// The base copy runs with the controller's lock held. That mutex is not recursive, so nothing
// called from here may use a controller method that locks. Without a controller there is no
// capture to exclude.
bool WebCamTexture::CopyImageOut(ImageReference& image, int imageIndex)
{
    bool copied = false;
    if (m_Controller)
        m_Controller->WithBuffer([&](uint32_t*, uint32_t, uint32_t) { copied = BaseVideoTexture::CopyImageOut(image, imageIndex); });
    else
        copied = BaseVideoTexture::CopyImageOut(image, imageIndex);
    return copied;
}

// Returns tightly packed rows of width times 4 bytes, so 640 by 480 gives 1228800 bytes, or an
// empty vector when there is no image or the copy fails. The ImageReference points into rgba,
// which must not be resized until the copy is done.
std::vector<uint8_t> WebCamTexture::GetPixels32()
{
    std::vector<uint8_t> rgba;
    if (!GetImageBuffer() || m_VideoWidth <= 0 || m_VideoHeight <= 0)
        return rgba;
    rgba.resize(size_t(m_VideoWidth) * size_t(m_VideoHeight) * 4);
    ImageReference image(m_VideoWidth, m_VideoHeight, m_VideoWidth * 4, kTexFormatRGBA32, rgba.data());
    if (!CopyImageOut(image, 0))
        rgba.clear();
    return rgba;
}
} // namespace Quarn

void RegisterClassCallbacks_WebCamTexture()
{
    RegisterClassCallbacks(
        Quarn::WebCamTexture::kClassID, [] { RegisterObjectClass<Quarn::WebCamTexture>(); }, nullptr, nullptr, nullptr);
}
