// The camera texture over registered fake devices whose frames arrive on the capture's
// worker thread.
#include "Classes/Quarn/WebCamTexture.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Quarn;
using namespace Quarn::AVFoundation;

namespace
{
std::vector<std::string> g_Errors;
void Capture(const char* message, const char*, LogType) { g_Errors.push_back(message); }

std::shared_ptr<AVCaptureDevice> Device(const std::string& name, bool front = false, std::vector<std::string> presets = {})
{
    auto device = std::make_shared<AVCaptureDevice>();
    device->localizedName = name;
    device->frontFacing = front;
    device->supportedPresets = std::move(presets);
    RegisterCaptureDevice(device);
    return device;
}

Frame MakeFrame(uint32_t w, uint32_t h, uint8_t seed)
{
    Frame f{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < f.bgra.size(); ++i)
        f.bgra[i] = uint8_t(seed + i);
    return f;
}

// Bounded wait for the worker to deliver.
void WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 4000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class WebCamTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearCaptureDevices(); }
    void TearDown() override
    {
        ClearCaptureDevices();
        SetCaptureDeviceClassAvailable(true);
        SetWebCamOrientationFunction(nullptr);
    }
};
} // namespace

TEST_F(WebCamTest, ThePresetIsTheNearestSettableWidthEarlierRowsWinningTies)
{
    struct Case
    {
        int width;
        std::vector<std::string> settable;
        const char* preset;
    } cases[] = {
        {500, {}, AVCaptureSessionPresetMedium},
        {1000, {}, AVCaptureSessionPreset1280x720},
        {0, {}, AVCaptureSessionPresetLow},
        {560, {}, AVCaptureSessionPresetMedium},
        {1000, {AVCaptureSessionPresetLow, AVCaptureSessionPresetMedium}, AVCaptureSessionPresetMedium},
        {1000, {"none"}, ""},
    };
    for (const Case& c : cases)
    {
        const std::string preset = ChooseCapturePreset(c.width, [&](const std::string& p) {
            return c.settable.empty() || std::find(c.settable.begin(), c.settable.end(), p) != c.settable.end();
        });
        EXPECT_EQ(preset, c.preset) << c.width;
    }
}

TEST_F(WebCamTest, DevicesAreListedWithUniqueNamesAndFoundByName)
{
    Device("Cam");
    Device("Cam", true);
    Device("Cam");
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "Cam");
    EXPECT_EQ(devices[1].name, "Cam 1");
    EXPECT_TRUE(devices[1].isFrontFacing);
    EXPECT_EQ(devices[2].name, "Cam 1 2");
    EXPECT_EQ(FindWebCamDeviceIndex(""), 0);
    EXPECT_EQ(FindWebCamDeviceIndex("Cam 1 2"), 2);
    std::vector<std::string>& errors = g_Errors;
    errors.clear();
    SetLogEntryHandler(Capture, true);
    EXPECT_EQ(FindWebCamDeviceIndex("Other"), -1);
    ClearCaptureDevices();
    EXPECT_EQ(FindWebCamDeviceIndex(""), -1);
    SetCaptureDeviceClassAvailable(false);
    GetWebCamDevices(devices);
    SetLogEntryHandler(nullptr, true);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Cannot find webcam device Other.");
    EXPECT_EQ(errors[1].rfind("No available webcams are found.", 0), 0u);
    EXPECT_EQ(errors[2], "Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
}

TEST_F(WebCamTest, FramesSizeTheTextureAndArriveBottomRowFirst)
{
    auto device = Device("Cam");
    WebCamTexture texture;
    texture.SetRequestedWidth(1280);
    ASSERT_TRUE(texture.Play());
    ASSERT_NE(texture.Controller(), nullptr);
    EXPECT_EQ(texture.Controller()->captureSession()->sessionPreset(), AVCaptureSessionPreset1280x720);
    EXPECT_DOUBLE_EQ(texture.Controller()->captureSession()->minFrameDuration(), 1.0 / 30); // frame rate 0 means 30
    ProduceFrame(*device, MakeFrame(2, 3, 0));
    uint32_t w = 0, h = 0;
    WaitFor([&] { return texture.Controller()->needInitTexture() && (texture.UpdateFrame(), texture.GetPixelWidth() == 2); });
    EXPECT_EQ(texture.GetPixelWidth(), 2); // the frame's size, not the requested one
    EXPECT_EQ(texture.GetPixelHeight(), 3);
    const Frame second = MakeFrame(2, 3, 100);
    ProduceFrame(*device, second);
    WaitFor([&] {
        texture.UpdateFrame();
        return texture.GetUploadedFrameCount() >= 2;
    });
    (void)w, (void)h;
    const std::vector<uint8_t> pixels = texture.GetPixels32();
    ASSERT_EQ(pixels.size(), 2u * 3 * 4);
    // The buffer's first row is the frame's last; BGRA becomes RGBA.
    const uint8_t* last = second.bgra.data() + 2 * 2 * 4;
    EXPECT_EQ(pixels[0], last[2]);
    EXPECT_EQ(pixels[1], last[1]);
    EXPECT_EQ(pixels[2], last[0]);
    EXPECT_EQ(pixels[3], last[3]);
    texture.Stop();
    EXPECT_FALSE(texture.IsPlaying());
    EXPECT_EQ(texture.Controller(), nullptr);
}

TEST_F(WebCamTest, WithoutACameraTheTexturePlaysWithoutFrames)
{
    std::vector<std::string>& errors = g_Errors;
    errors.clear();
    SetLogEntryHandler(Capture, true);
    WebCamTexture texture;
    EXPECT_TRUE(texture.Play());
    EXPECT_TRUE(texture.IsPlaying());
    texture.UpdateFrame();
    EXPECT_EQ(texture.GetPixelWidth(), 0);
    EXPECT_FALSE(texture.CanSetReadable(true)); // while playing
    texture.Stop();
    EXPECT_TRUE(texture.CanSetReadable(true));
    EXPECT_FALSE(texture.CanSetReadable(false)); // no texture cache here
    SetLogEntryHandler(nullptr, true);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[1], "Can't change readable state while already playing.");
    EXPECT_EQ(errors[2], "Can't change readable state because CVOpenGLESTextureCache is not supported.");
}

TEST_F(WebCamTest, TheRotationAngleFollowsTheOrientationAndTheCamerasSide)
{
    static int orientation = 1;
    SetWebCamOrientationFunction([] { return orientation; });
    auto front = Device("Front", true);
    Device("Back");
    struct Case
    {
        int orientation;
        std::string device;
        float angle;
    } cases[] = {{1, "Front", 90}, {2, "Back", 270}, {3, "Front", 180}, {3, "Back", 0}, {4, "Front", 0}, {4, "Back", 180}, {5, "Back", 0}};
    for (const Case& c : cases)
    {
        orientation = c.orientation;
        WebCamTexture texture;
        texture.SetDevice(c.device);
        texture.Play();
        EXPECT_EQ(texture.GetVideoRotationAngle(), c.angle) << c.orientation << c.device;
    }
}

TEST_F(WebCamTest, StopDuringADeliveryWaitsForIt)
{
    auto device = Device("Cam");
    for (int round = 0; round < 20; ++round)
    {
        WebCamTexture texture;
        texture.Play();
        ProduceFrame(*device, MakeFrame(64, 48, 1));
        WaitFor([&] {
            texture.UpdateFrame();
            return texture.GetPixelWidth() == 64;
        });
        std::atomic<bool> producing{true};
        std::thread producer([&] {
            while (producing)
                ProduceFrame(*device, MakeFrame(64, 48, 2));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        texture.Stop(); // the buffer is freed only once no copy runs
        producing = false;
        producer.join();
    }
}
