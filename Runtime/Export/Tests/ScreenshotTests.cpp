#include "Runtime/Export/Screenshot.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Pixel (x, y) of the frame buffer (y from the bottom) as the fake device renders it: the pattern
// depends on the tile being rendered, so that a super-size capture shows which tile filled which
// pixel.
uint8_t Channel(int x, int y, int tile, int c)
{
    return static_cast<uint8_t>(x * 7 + y * 13 + tile * 50 + c * 3);
}

class FakeDevice final : public ScreenshotDevice
{
public:
    bool ReadbackImage(ScreenshotImageView& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        ++reads;
        lastLeft = left;
        lastBottom = bottom;
        if (fail)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    image.pixels[(destY + y) * image.rowBytes + (destX + x) * 4 + c] = Channel(x, y, tile, c);
        return true;
    }
    int reads = 0;
    int tile = 0;
    int lastLeft = -1, lastBottom = -1;
    bool fail = false;
};

class FakeCamera final : public ScreenshotCamera
{
public:
    explicit FakeCamera(bool ortho, int id = 0) : ortho(ortho), id(id) {}
    int GetInstanceID() override { return id; }
    ScreenshotRect GetNormalizedViewportRect() override { return viewport; }
    void SetNormalizedViewportRect(const ScreenshotRect& rect) override
    {
        viewport = rect;
        ++viewportSets;
    }
    void ResetProjectionMatrix() override
    {
        for (int i = 0; i < 16; ++i)
            matrix[i] = i == 0 || i == 5 || i == 10 || i == 15 ? 1.0f : 0.0f;
        ++resets;
    }
    ScreenshotRect GetScreenViewportRect() override { return {0, 0, 4, 2}; }
    void GetProjectionMatrix(float m[16]) override
    {
        for (int i = 0; i < 16; ++i)
            m[i] = matrix[i];
    }
    void SetProjectionMatrix(const float m[16]) override
    {
        for (int i = 0; i < 16; ++i)
            matrix[i] = m[i];
        offsets.push_back({ortho ? -m[12] : m[8], ortho ? -m[13] : m[9]});
    }
    bool IsOrthographic() override { return ortho; }

    bool ortho;
    int id;
    ScreenshotRect viewport{0.25f, 0, 0.5f, 1};
    float matrix[16] = {};
    std::vector<std::pair<float, float>> offsets; // (dx, dy) per render
    int viewportSets = 0;
    int resets = 0;
};

class FakeTexture final : public ScreenshotTexture
{
public:
    FakeTexture(float bias, bool mips) : bias(bias), mips(mips) {}
    float GetMipMapBias() override { return bias; }
    void SetMipMapBias(float b) override { bias = b; }
    bool HasMipMap() override { return mips; }
    void ApplySettings() override { appliedBiases.push_back(bias); }
    float bias;
    bool mips;
    std::vector<float> appliedBiases;
};

class FakeScene final : public ScreenshotScene
{
public:
    FakeScene(FakeDevice& device) : device(device) {}
    void GetWindowRect(int& x, int& y, int& w, int& h) override
    {
        x = 5;
        y = 6;
        w = width;
        h = height;
    }
    std::vector<ScreenshotCamera*> GetCameras() override { return cameras; }
    std::vector<int> GetTextureIDs() override
    {
        std::vector<int> ids;
        for (auto& [id, t] : textures)
            ids.push_back(id);
        return ids;
    }
    ScreenshotTexture* FindTexture(int id) override
    {
        auto it = textures.find(id);
        return it == textures.end() ? nullptr : it->second;
    }
    void GetAnisoLimits(int& mn, int& mx) override
    {
        mn = anisoMin;
        mx = anisoMax;
    }
    void SetAnisoLimits(int mn, int mx) override
    {
        anisoMin = mn;
        anisoMax = mx;
        anisoDuringRender.push_back(mn * 100 + mx);
    }
    void RenderCameras() override
    {
        ++renders;
        if (onRender)
            onRender();
    }
    void RepaintGUI() override
    {
        // The frame this pass rendered is the next tile the device reads.
        device.tile = repaints++;
    }

    FakeDevice& device;
    int width = 3, height = 2;
    std::vector<ScreenshotCamera*> cameras;
    std::map<int, ScreenshotTexture*> textures;
    int anisoMin = 1, anisoMax = 9;
    std::vector<int> anisoDuringRender;
    int renders = 0;
    int repaints = 0;
    std::function<void()> onRender;
};

struct DecodedPng
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first
};

bool ReadPng(const std::string& path, DecodedPng& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

class ScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarn-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The Documents folder is "$XDG_DATA_HOME/quarn".
        const char* xdg = std::getenv("XDG_DATA_HOME");
        savedXdg = xdg ? xdg : "";
        hadXdg = xdg != nullptr;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        docs = dir + "/Quarn";
        SetScreenshotServices(&device, &scene);
    }
    void TearDown() override
    {
        WaitForScreenshotSaved();
        SetScreenshotServices(nullptr, nullptr);
        if (hadXdg)
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
    }

    std::string dir;
    std::string docs;
    std::string savedXdg;
    bool hadXdg = false;
    FakeDevice device;
    FakeScene scene{device};
};
} // namespace

TEST_F(ScreenshotTest, ScriptFileNamesMustStayInsideTheDocumentsFolder)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"shot.png", true}, {"sub/shot.png", true}, {"./shot.png", true}, {"...png", true},
        {"a..b.png", true}, {"..hidden", true},
        {"../shot.png", false}, {"..", false}, {"sub/../../shot.png", false}, {"sub/..", false},
        {"/tmp/shot.png", false}, {"/etc/passwd", false}, {"", false}, {"sub/", false},
    };
    for (const Case& c : cases)
    {
        LogCapture logged;
        const bool accepted = CaptureScreenshot(c.name, 0);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(GetPendingScreenshotPath(), docs + "/" + c.name);
        else
            EXPECT_TRUE(logged.Contains("refused")) << c.name;
    }

    // A refused request does not replace the pending one.
    CaptureScreenshot("good.png", 0);
    CaptureScreenshot("../bad.png", 0);
    EXPECT_EQ(GetPendingScreenshotPath(), docs + "/good.png");

    // The player's own option keeps any path.
    CaptureScreenshotToPath("/tmp/anywhere/../x.png", 0);
    EXPECT_EQ(GetPendingScreenshotPath(), "/tmp/anywhere/../x.png");
}

TEST_F(ScreenshotTest, SuperSizeIsClampedToZeroToSixteen)
{
    const int cases[][2] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {16, 16}, {17, 16}, {1000, 16}};
    for (const auto& c : cases)
    {
        CaptureScreenshot("s.png", c[0]);
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c[1]) << c[0];
    }
}

TEST_F(ScreenshotTest, CaptureAtScreenResolutionWritesAnUprightRgbPng)
{
    for (int superSize : {-1, 0, 1})
    {
        SCOPED_TRACE(superSize);
        CaptureScreenshot("first.png", superSize);
        CaptureScreenshot("shot.png", superSize); // two requests before one present: the last wins
        ASSERT_TRUE(IsScreenshotPending());
        device.reads = 0;
        CaptureScreenshotNow();
        EXPECT_FALSE(IsScreenshotPending());
        EXPECT_EQ(device.reads, 1);
        EXPECT_EQ(device.lastLeft, 5);
        EXPECT_EQ(device.lastBottom, 6);
        WaitForScreenshotSaved();

        EXPECT_FALSE(fs::exists(docs + "/first.png"));
        DecodedPng png;
        ASSERT_TRUE(ReadPng(docs + "/shot.png", png));
        ASSERT_EQ(png.width, 3);
        ASSERT_EQ(png.height, 2);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(png.rgb[(row * 3 + x) * 3 + c], Channel(x, 1 - row, 0, c)) << row << "," << x;
        fs::remove(docs + "/shot.png");
    }
    CaptureScreenshotNow(); // nothing pending: nothing read
    EXPECT_EQ(device.reads, 1);
}

TEST_F(ScreenshotTest, FailedReadOrWriteIsReported)
{
    device.fail = true;
    CaptureScreenshot("never.png", 0);
    LogCapture logged;
    CaptureScreenshotNow();
    WaitForScreenshotSaved();
    EXPECT_TRUE(logged.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_FALSE(fs::exists(docs + "/never.png"));

    device.fail = false;
    CaptureScreenshotToPath(dir + "/no/such/folder/x.png", 0);
    logged.Clear();
    CaptureScreenshotNow();
    WaitForScreenshotSaved();
    EXPECT_TRUE(logged.Contains("Failed to store screen shot"));
}

// A saved image appears under its name only when whole: nothing else is left in its folder,
// an image replaces an older one, and a device path is written in place.
TEST_F(ScreenshotTest, AnImageAppearsWholeUnderItsNameAndADeviceIsWrittenInPlace)
{
    const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = dir + "/whole.png";
    std::ofstream(path) << "an older, shorter file";
    std::string error;
    ASSERT_TRUE(WriteScreenshotPng(path, rgba, 2, 2, error)) << error;
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png));
    EXPECT_EQ(png.width, 2);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no partial file beside the image";
    EXPECT_TRUE(WriteScreenshotPng("/dev/null", rgba, 2, 2, error)) << error;
    EXPECT_FALSE(fs::exists("/dev/null.part"));
    EXPECT_FALSE(fs::is_regular_file("/dev/null"));
    EXPECT_FALSE(WriteScreenshotPng(dir + "/no/such/folder/x.png", rgba, 2, 2, error));
    EXPECT_FALSE(fs::exists(dir + "/no"));
}

TEST_F(ScreenshotTest, SuperSizeRendersOffsetTilesAndRestoresTheScene)
{
    FakeCamera perspective(false, 1), ortho(true, 2);
    scene.cameras = {&perspective, &ortho};
    FakeTexture mipmapped(0.5f, true), flat(0.25f, false);
    scene.textures = {{1, &mipmapped}, {2, &flat}};

    CaptureScreenshot("big.png", 2);
    CaptureScreenshotNow();
    WaitForScreenshotSaved();

    // Four renders; the viewport is 4 x 2 pixels, so tile column 0 is offset by -1/4 and row 0 by
    // -1/2 (half a pixel), column and row 1 by nothing.
    EXPECT_EQ(scene.renders, 4);
    const std::vector<std::pair<float, float>> expected = {{-0.25f, -0.5f}, {0, -0.5f}, {-0.25f, 0}, {0, 0}};
    for (FakeCamera* camera : {&perspective, &ortho})
    {
        ASSERT_EQ(camera->offsets.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(camera->offsets[k].first, expected[k].first) << k;
            EXPECT_FLOAT_EQ(camera->offsets[k].second, expected[k].second) << k;
        }
        EXPECT_EQ(camera->viewportSets, 1);
        EXPECT_EQ(camera->viewport.x, 0.25f);
        EXPECT_EQ(camera->resets, 5); // once per render and once when restored
    }

    // Mip-mapped textures are sharpened by 1 + log2(2) = 2 during the renders, then restored;
    // textures without mip maps are left alone. Anisotropy is 16 during the renders.
    EXPECT_EQ(mipmapped.appliedBiases, (std::vector<float>{-1.5f, 0.5f}));
    EXPECT_EQ(flat.appliedBiases, (std::vector<float>{0.25f}));
    EXPECT_EQ(flat.bias, 0.25f);
    EXPECT_EQ(scene.anisoDuringRender, (std::vector<int>{1616, 109}));

    // Tile (row i, column j) fills the pixels whose row mod 2 is i and column mod 2 is j.
    DecodedPng png;
    ASSERT_TRUE(ReadPng(docs + "/big.png", png));
    ASSERT_EQ(png.width, 6);
    ASSERT_EQ(png.height, 4);
    for (int row = 0; row < 4; ++row)
    {
        const int y = 3 - row; // from the bottom
        for (int x = 0; x < 6; ++x)
        {
            const int tile = (y % 2) * 2 + (x % 2);
            EXPECT_EQ(png.rgb[(row * 6 + x) * 3], Channel(x / 2, y / 2, tile, 0)) << x << "," << y;
        }
    }
}

// A script run by the first render destroys one camera: the later tiles and the restore use the
// cameras that still exist, and the survivor gets its viewport back.
TEST_F(ScreenshotTest, ACameraDestroyedDuringASuperSizeCaptureIsLeftBehind)
{
    auto doomed = std::make_unique<FakeCamera>(false, 1);
    FakeCamera survivor(false, 2);
    survivor.viewport = {0.5f, 0, 0.5f, 1};
    scene.cameras = {doomed.get(), &survivor};
    scene.onRender = [&] {
        if (doomed)
        {
            scene.cameras = {&survivor};
            doomed.reset();
        }
    };
    CaptureScreenshot("doomed.png", 2);
    CaptureScreenshotNow();
    WaitForScreenshotSaved();
    EXPECT_EQ(scene.renders, 4);
    EXPECT_EQ(survivor.offsets.size(), 4u);
    EXPECT_EQ(survivor.viewportSets, 1);
    EXPECT_EQ(survivor.viewport.x, 0.5f);
    EXPECT_TRUE(fs::exists(docs + "/doomed.png"));
}
