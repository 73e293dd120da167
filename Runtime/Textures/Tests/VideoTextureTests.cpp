// Video textures: the frame buffer and device texture sized for the device (padded to powers
// of two where it takes no other size, with the picture's last row and column copied into the
// padding), the UV scale that keeps sampling inside the picture, what reaches the GL texture,
// and the per-frame walk of the video texture list.
#include "Runtime/Textures/BaseVideoTexture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
// A video texture whose frames the test writes straight into its buffer.
class TestVideoTexture : public BaseVideoTexture
{
public:
    // Built directly and not through Make, so these tests can place video textures on the stack.
    TestVideoTexture() : BaseVideoTexture(kMemTexture, kCreateObjectDefault) {}
    void UpdateFrame() override { ++updates; }
    // Four bytes a pixel, matching the uint32_t elements of the frame buffer.
    int GetBufferTextureFormat() const override { return kTexFormatRGBA32; }
    int updates = 0;
};

// Changes the process-wide capabilities, so the calling test needs a CapsOverride alive to put
// them back.
void SetNPOT(int support) { gGraphicsCaps.npotSupport = support; }
} // namespace

TEST(VideoTexture, BuffersAndDeviceTexturesArePaddedOnlyWhereTheDeviceNeedsIt)
{
    CapsOverride caps;
    // Without support for other sizes, 640 x 480 goes into a 1024 x 512 device texture, and the
    // buffer gains one spare column and row: 641 x 481. The UV scale is 640 / 1024 = 0.625 and 480
    // / 512 = 0.9375. A 512 x 512 picture needs no padding even there, so it gets no spare pixels.
    const struct
    {
        int npot, width, height;
        int deviceWidth, deviceHeight, rowWidth, rows;
        float u, v;
    } cases[] = {
        {kNPOTNone, 640, 480, 1024, 512, 641, 481, 0.625f, 0.9375f},
        {kNPOTFull, 640, 480, 640, 480, 640, 480, 1.0f, 1.0f},
        {kNPOTRestricted, 640, 480, 640, 480, 640, 480, 1.0f, 1.0f},
        {kNPOTNone, 512, 512, 512, 512, 512, 512, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SetNPOT(c.npot);
        TestVideoTexture video;
        // A texture reports a width of 16 until InitVideoMemory gives it a size.
        EXPECT_EQ(video.GetPixelWidth(), 16);
        video.InitVideoMemory(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.npot << " " << c.width << "x" << c.height);
        EXPECT_EQ(video.GetDeviceTextureWidth(), c.deviceWidth);
        EXPECT_EQ(video.GetDeviceTextureHeight(), c.deviceHeight);
        EXPECT_EQ(video.GetBufferRowWidth(), c.rowWidth);
        EXPECT_EQ(video.GetBufferRowCount(), c.rows);
        // The static form is given the width alone, yet has to follow the current capabilities:
        // 640 gives 641 in the first case and 640 in the next two.
        EXPECT_EQ(BaseVideoTexture::BufferRowWidthFor(c.width), c.rowWidth);
        EXPECT_FLOAT_EQ(video.GetUVScaleX(), c.u);
        EXPECT_FLOAT_EQ(video.GetUVScaleY(), c.v);
        ASSERT_NE(video.GetImageBuffer(), nullptr);
        // Looks at the very last element, index 641 * 481 - 1 = 308320 in the first case, so the
        // initial fill has to cover the spare row and column too.
        EXPECT_EQ(video.GetImageBuffer()[size_t(c.rowWidth) * size_t(c.rows) - 1], 255u);
        EXPECT_TRUE(video.WasUpdatedThisFrame());
    }
}

TEST(VideoTexture, ThePictureAndItsCopiedEdgeReachTheDeviceTexture)
{
    CapsOverride caps;
    SetNPOT(kNPOTNone);
    TestVideoTexture video;
    video.InitVideoMemory(3, 3); // device 4 x 4, buffer 4 x 4 with a spare row and column
    ASSERT_EQ(video.GetBufferRowWidth(), 4);
    uint32_t* buffer = video.GetImageBuffer();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const uint8_t rgba[4] = {uint8_t(40 * x + 20), uint8_t(60 * y + 30), 200, 255};
            // Rows are 4 pixels apart, the buffer's row width, and not the picture's 3.
            std::memcpy(buffer + y * 4 + x, rgba, 4);
        }
    video.ReplicateEdgePixels();
    const std::vector<RGBA> drawn = DrawDeviceTexture(video.GetDeviceTextureID(), 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Column and row 3 lie outside the picture and must repeat column and row 2, so device
            // pixel (3, 3) equals picture pixel (2, 2): red 100, green 150.
            const int sx = std::min(x, 2), sy = std::min(y, 2);
            const RGBA want = {40 * sx + 20, 60 * sy + 30, 200, 255};
            EXPECT_EQ(drawn[size_t(y * 4 + x)], want) << x << "," << y;
        }
    // Copied out unpadded.
    std::vector<uint8_t> out(3 * 3 * 4);
    // The 12 is the row size in bytes, 3 pixels of 4 bytes, so the copy has to drop the buffer's
    // spare column.
    ImageReference image(3, 3, 12, kTexFormatRGBA32, out.data());
    ASSERT_TRUE(video.CopyImageOut(image, 0));
    EXPECT_EQ(out[(2 * 3 + 2) * 4 + 0], 100);
    EXPECT_EQ(out[(2 * 3 + 2) * 4 + 1], 150);
}

TEST(VideoTexture, AFrameBufferTooLargeIsRefused)
{
    CapsOverride caps;
    SetNPOT(kNPOTFull);
    TestVideoTexture video;
    LogCapture log;
    // That is 1.6 billion pixels, or 6.4 billion bytes at four bytes each, more than 32 bits can
    // count. The refusal leaves a null buffer, and copying out of it has to fail cleanly.
    video.InitVideoMemory(40000, 40000);
    EXPECT_EQ(log.Count("integer overflow in multiplication"), 1u) << log.Text();
    EXPECT_EQ(video.GetImageBuffer(), nullptr);
    std::vector<uint8_t> out(4);
    ImageReference image(1, 1, 4, kTexFormatRGBA32, out.data());
    EXPECT_FALSE(video.CopyImageOut(image, 0));
}

TEST(VideoTexture, TheFrameWalkUpdatesPlayingTexturesAndForgetsDestroyedOnes)
{
    // Made with new so that it can be deleted while playing, before the walk runs.
    auto* destroyed = new TestVideoTexture;
    TestVideoTexture playing, paused;
    playing.Play();
    paused.Play();
    paused.Pause();
    destroyed->Play();
    delete destroyed;
    paused.InitVideoMemory(4, 4);
    ASSERT_TRUE(paused.WasUpdatedThisFrame());
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(playing.updates, 1);
    EXPECT_EQ(paused.updates, 0);
    // The walk clears the flag that InitVideoMemory set even on a paused texture, whose
    // UpdateFrame it does not call.
    EXPECT_FALSE(paused.WasUpdatedThisFrame());
    for (BaseVideoTexture* t : BaseVideoTexture::GetVideoTextures())
        EXPECT_NE(t, destroyed);
    BaseVideoTexture::PauseAll();
    EXPECT_FALSE(playing.IsPlaying());
    // Started again so that StopAll has a playing texture to stop.
    playing.Play();
    BaseVideoTexture::StopAll();
    EXPECT_FALSE(playing.IsPlaying());
}
