// The test bundle's sample scene drawn in-process through the engine's own start-up steps and camera
// loop, on a headless context of the player's size: dynamic batching changes the number of
// draw calls and nothing on screen.
#include "Classes/Engine/HeadlessScene.h"
#include "Runtime/Misc/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 480, kHeight = 320;

class SampleLevel : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* data = std::getenv("QUARN_TEST_DATA");
        ASSERT_NE(data, nullptr);
        scene = std::make_unique<Quarn::HeadlessScene>(data, kWidth, kHeight, "Sample");
        ASSERT_TRUE(scene->Ready()) << scene->Error();
    }

    struct Frame
    {
        std::vector<uint8_t> pixels;
        int drawCalls = 0;
        int batchedDrawCalls = 0;
    };
    // One frame of the camera loop, as the player's render phases run it.
    Frame Render()
    {
        const GfxDeviceStats::Counters& counters = scene->Frame();
        Frame frame;
        frame.drawCalls = counters.drawCalls;
        frame.batchedDrawCalls = counters.batchedDrawCalls;
        frame.pixels = scene->ReadPixels();
        return frame;
    }

    std::unique_ptr<Quarn::HeadlessScene> scene;
};

TEST_F(SampleLevel, DynamicBatchingDrawsTheSamePixelsInFewerDrawCalls)
{
    BuildSettings& build = GetBuildSettings();
    ASSERT_TRUE(build.enableDynamicBatching) << "the sample bundle batches";
    Render(); // the first frame uploads textures and compiles programs
    const Frame batched = Render();
    build.enableDynamicBatching = false;
    const Frame single = Render();
    build.enableDynamicBatching = true;
    const Frame again = Render();

    // The background, the 81 tiles and the 20 text-like quads one by one; with batching one draw
    // for the background, one for the tiles (one material) and one for the text (another).
    EXPECT_EQ(single.drawCalls, 1 + 81 + 20);
    EXPECT_EQ(batched.drawCalls, 3);
    EXPECT_EQ(batched.batchedDrawCalls, 81 + 20);
    EXPECT_EQ(again.drawCalls, batched.drawCalls);
    // The frame holds the scene: the middle tile's upper-right cell is red (rows count from the
    // bottom), the corner shows the clear colour.
    auto at = [&](const Frame& f, int x, int y) { return std::vector<int>(&f.pixels[(size_t(y) * kWidth + x) * 4], &f.pixels[(size_t(y) * kWidth + x) * 4 + 3]); };
    EXPECT_EQ(at(batched, 245, 165), (std::vector<int>{230, 70, 60}));
    EXPECT_EQ(at(batched, 0, 0), (std::vector<int>{51, 31, 71}));
    size_t differing = 0;
    for (size_t i = 0; i < batched.pixels.size(); ++i)
        differing += batched.pixels[i] != single.pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(again.pixels, batched.pixels);
}
} // namespace
