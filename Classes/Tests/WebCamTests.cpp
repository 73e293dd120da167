// The camera texture over registered fake devices whose frames arrive on the capture's
// worker thread, uploaded into a headless GLES 2.0 device's texture.
#include "Classes/Quarn/ShellScreenManager.h"
#include "Classes/Quarn/WebCamTexture.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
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

// A camera texture made as the engine makes objects, destroyed at the end of the scope.
struct Cam : WebCamTexture
{
    Cam() : WebCamTexture(kMemTexture, kCreateObjectDefault) {}
};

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
        // The distances of any int are taken without overflow.
        {std::numeric_limits<int>::min(), {}, AVCaptureSessionPresetLow},
        {std::numeric_limits<int>::max(), {}, AVCaptureSessionPreset1280x720},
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

// The capture's minimum frame duration is one second over the whole frames of the requested
// rate; a rate that is not a number, infinite or beyond an int counts as unset (30).
TEST_F(WebCamTest, TheRequestedRateIsTruncatedAndABadOneCountsAsUnset)
{
    auto device = Device("Cam");
    const struct
    {
        float fps;
        double duration;
    } cases[] = {{24.7f, 1.0 / 24}, {std::numeric_limits<float>::quiet_NaN(), 1.0 / 30}, {std::numeric_limits<float>::infinity(), 1.0 / 30},
                 {1e20f, 1.0 / 30}, {-5.0f, 1.0 / 30}};
    for (const auto& c : cases)
    {
        Cam texture;
        texture.SetRequestedFPS(c.fps);
        texture.Play();
        ASSERT_NE(texture.Controller(), nullptr) << c.fps;
        EXPECT_DOUBLE_EQ(texture.Controller()->captureSession()->minFrameDuration(), c.duration) << c.fps;
        texture.Stop();
    }
}

TEST_F(WebCamTest, FramesSizeTheTextureAndArriveBottomRowFirst)
{
    auto device = Device("Cam");
    Cam texture;
    texture.SetRequestedWidth(1280);
    texture.Play();
    ASSERT_TRUE(texture.IsPlaying());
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
    Cam texture;
    texture.Play();
    EXPECT_TRUE(texture.IsPlaying());
    texture.UpdateFrame();
    EXPECT_EQ(texture.GetPixelWidth(), 16); // a video texture's size before its first frame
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
        Cam texture;
        texture.SetDevice(c.device);
        texture.Play();
        EXPECT_EQ(texture.GetVideoRotationAngle(), c.angle) << c.orientation << c.device;
    }
    // By default the screen manager's current orientation counts, not the requested one.
    SetWebCamOrientationFunction(nullptr);
    CreateScreenManager([]() -> ::ScreenManager* { return new ShellScreenManager(); });
    GetScreenManager().SetRequestedOrientation(kAutoRotation);
    GetScreenManager().SetScreenOrientation(kLandscapeRight);
    {
        Cam texture;
        texture.SetDevice("Front");
        texture.Play();
        EXPECT_EQ(texture.GetVideoRotationAngle(), 180);
    }
    DestroyScreenManager();
}

TEST_F(WebCamTest, StopDuringADeliveryWaitsForIt)
{
    auto device = Device("Cam");
    for (int round = 0; round < 20; ++round)
    {
        Cam texture;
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

// A camera that changes its size while the main thread has not yet sized the texture again:
// its larger frames are not copied into the smaller buffer; once sized, they are.
TEST_F(WebCamTest, FramesOfANewSizeWaitForTheMainThreadToSizeTheBuffer)
{
    auto device = Device("Cam");
    Cam texture;
    texture.Play();
    ProduceFrame(*device, MakeFrame(4, 4, 0));
    WaitFor([&] {
        texture.UpdateFrame();
        return texture.GetPixelWidth() == 4;
    });
    // Several frames of the new size arrive before the next update.
    for (int i = 0; i < 3; ++i)
        ProduceFrame(*device, MakeFrame(64, 48, uint8_t(10 + i)));
    // Time for the worker to deliver them all before the main thread looks (a copy of the
    // second into the 4 x 4 buffer would be caught by the address sanitizer).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WaitFor([&] {
        texture.UpdateFrame();
        return texture.GetPixelWidth() == 64;
    });
    EXPECT_EQ(texture.GetPixelHeight(), 48);
    const Frame next = MakeFrame(64, 48, 77);
    ProduceFrame(*device, next);
    // Frames of the new size that came after the resize may be shown first: wait for this one.
    const uint8_t* last = next.bgra.data() + size_t(47) * 64 * 4;
    std::vector<uint8_t> pixels;
    WaitFor([&] {
        texture.UpdateFrame();
        pixels = texture.GetPixels32();
        return pixels.size() == 64u * 48 * 4 && pixels[0] == last[2] && pixels[1] == last[1] && pixels[2] == last[0];
    });
    ASSERT_EQ(pixels.size(), 64u * 48 * 4);
    EXPECT_EQ(pixels[0], last[2]);
    EXPECT_EQ(pixels[2], last[0]);
    // The whole bottom row is the frame's last row.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(pixels[size_t(x) * 4 + 1], last[x * 4 + 1]) << x;
    texture.Stop();
}

// A frame from the test device reaches the GL texture: drawn point-filtered, its bottom row
// (the frame's last) shows at the bottom, BGRA read as colours; the padding beside a
// three-pixel-wide picture repeats its last column.
TEST_F(WebCamTest, ACapturedFrameIsDrawnFromTheDeviceTexture)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.npotSupport = kNPOTNone;
    auto device = Device("Cam");
    Cam texture;
    texture.Play();
    // 3 x 2, top row first: blue, green, red / white, black, grey (BGRA bytes).
    Frame frame{3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}};
    ProduceFrame(*device, frame);
    WaitFor([&] {
        texture.UpdateFrame();
        return texture.GetPixelWidth() == 3;
    });
    ProduceFrame(*device, frame);
    WaitFor([&] {
        texture.UpdateFrame();
        return texture.GetUploadedFrameCount() >= 2;
    });
    ASSERT_EQ(texture.GetDeviceTextureWidth(), 4);
    ASSERT_EQ(texture.GetDeviceTextureHeight(), 2);
    EXPECT_FLOAT_EQ(texture.GetUVScaleX(), 0.75f);

    GfxDeviceGLES20& d = gfxtest::Device();
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 0, 0, 0);
    d.SetTextureParams(texture.GetDeviceTextureID(), kTexDim2D, 0, 1, 1, false);
    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName name;
    name.Init("_MainTex");
    sheet.SetTexture(name.index, texture.GetDeviceTextureID(), kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name.index;
    TextureCombinersHandle* handle = d.CreateTextureCombiners(1, &stage);
    d.SetTextureCombiners(handle, &sheet);
    const float white[4] = {1, 1, 1, 1};
    gfxtest::ImmediateRect(0, 0, 4, 2, 0, white);
    d.DeleteTextureCombiners(handle);
    using gfxtest::RGBA;
    const RGBA expected[2][4] = {{{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}, {128, 128, 128, 255}},
                                 {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(gfxtest::ReadPixel(x, y), expected[y][x]) << x << "," << y;
    texture.Stop();
    gGraphicsCaps = saved;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    return RUN_ALL_TESTS();
}
