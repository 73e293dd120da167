// The splash: which launch image is loaded for a device, how it is drawn into a headless GL
// surface (upright or a quarter turn), and that removing it leaves GL at its defaults.
#include "Classes/Quarn/SplashScreen.h"
#include "Platform/EAGL/GLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;
namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// An image in four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
void WriteQuadrantPng(const fs::path& path, int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Integer halves split the image, so a 4 x 6 image is red in columns 0-1 of rows 0-2.
            // With an odd size the middle column or row would go to the right or bottom half.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const Rgb& c = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
            uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uint8_t>(c[static_cast<size_t>(i)]);
            p[3] = 255;
        }
    // Zeroing the struct matters: libpng wants its opaque pointer null on entry and reads flags
    // and colormap_entries as well.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 keeps the data 8-bit and the second, the row stride, means tightly packed rows
    // from the top. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
}

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's bundles.
        // Anything left in a folder of the same name is cleared first, so a stale image can't
        // stand in for a missing one.
        bundle = fs::temp_directory_path() / ("splash-bundle-" + std::to_string(::getpid()));
        fs::remove_all(bundle);
        fs::create_directories(bundle);
    }
    void TearDown() override
    {
        // The splash is global, so it is removed here even when an assertion ended the test early.
        // This also runs when the test has already removed it or never created one.
        RemoveSplash();
        fs::remove_all(bundle);
    }

    // Bit n - 1 of autorotateMask allows interface orientation n: 15 allows all four, 4 | 8 only
    // the landscape ones, 3 and 4.
    SplashDevice Device(bool isPad, float w, float h, float scale, int autorotateMask) const
    {
        SplashDevice d;
        d.bundlePath = bundle.string();
        d.isPad = isPad;
        d.screenBounds = {0, 0, w, h};
        d.scale = scale;
        d.orientations = SplashOrientations::FromAutorotateMask(autorotateMask);
        return d;
    }

    fs::path bundle;
};

TEST_F(SplashTest, TheLaunchImageForTheDeviceIsLoadedAndAMissingOrBrokenOneGivesNone)
{
    WriteQuadrantPng(bundle / "Default.png", 4, 6);
    WriteQuadrantPng(bundle / "Default-568h@2x.png", 8, 12);
    WriteQuadrantPng(bundle / "Default-Landscape.png", 6, 4);
    // The temporary stream is closed at the end of this statement, so the bad bytes are on disk
    // before any case tries to load them.
    std::ofstream(bundle / "Default-Portrait.png") << "not a png";
    struct Case
    {
        bool isPad;
        float height, scale;
        int autorotateMask, interfaceOrientation;
        const char* name;
        int width; // 0: no image
    } cases[] = {
        {false, 480, 1, 15, 3, "Default", 4},
        {false, 568, 2, 15, 1, "Default-568h@2x", 8},
        {false, 480, 2, 15, 1, "Default@2x", 0},           // missing
        {true, 1024, 1, 4 | 8, 1, "Default-Landscape", 6}, // only landscape allowed: landscape even upright
        {true, 1024, 1, 1 | 2, 3, "Default-Portrait", 0},  // unreadable
    };
    // No splash is removed between cases: each creation has to take the place of the one before.
    // The width stays 320 even for the iPad, so the cases differ in the device kind, height, scale
    // and orientations.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SplashScreenController& controller = CreateSplashController(Device(c.isPad, 320, c.height, c.scale, c.autorotateMask),
                                                                    c.interfaceOrientation);
        ASSERT_EQ(SplashScreen::Instance(), controller.View());
        const SplashScreen& view = *controller.View();
        // The name is expected even when loading fails, so a missing file still reports which
        // image was chosen.
        EXPECT_EQ(view.ImageName(), c.name);
        EXPECT_EQ(view.splashImageOrient, c.interfaceOrientation);
        EXPECT_EQ(view.HasImage(), c.width != 0);
        EXPECT_EQ(view.Image().width, c.width);
        if (c.width)
        {
            // Top row first, RGBA: the top-left pixel is red, the bottom-right white.
            const SplashImage& image = view.Image();
            EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
            EXPECT_EQ(std::vector<uint8_t>(image.rgba.end() - 4, image.rgba.end()), (std::vector<uint8_t>{255, 255, 255, 255}));
        }
    }
    RemoveSplash();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
}

TEST_F(SplashTest, TheControllerAnswersRotationWithTheAllowedOrientations)
{
    SplashScreenController& landscape = CreateSplashController(Device(false, 320, 480, 1, 4 | 8), 3);
    EXPECT_TRUE(landscape.ShouldAutorotate());
    // This mask has bit n for orientation n, one place higher than the autorotate mask: 4 | 8 = 12
    // becomes 24 = 8 | 16.
    EXPECT_EQ(landscape.SupportedInterfaceOrientations(), 8 | 16);
    EXPECT_FALSE(landscape.ShouldAutorotateToInterfaceOrientation(1));
    EXPECT_TRUE(landscape.ShouldAutorotateToInterfaceOrientation(4));
    // Interface orientations end at 4, so a value outside them must be refused as well.
    EXPECT_FALSE(landscape.ShouldAutorotateToInterfaceOrientation(7));
    // With a single allowed orientation there is nothing to rotate to, so autorotation is off.
    SplashScreenController& portrait = CreateSplashController(Device(false, 320, 480, 1, 1), 1);
    EXPECT_FALSE(portrait.ShouldAutorotate());
    EXPECT_EQ(portrait.SupportedInterfaceOrientations(), 2);
}

// One headless context for the whole program: the driver stays loaded until exit, as in the
// player. Each case draws into a framebuffer object of its own size.
bool EnsureGL()
{
    static GLContext* context = nullptr;
    if (!context)
    {
        context = new GLContext();
        GLContextOptions options;
        options.headless = true;
        options.width = 16;
        options.height = 16;
        if (!context->Create(options))
            return false;
    }
    return true;
}

// Needs a current context, so EnsureGL comes first. The constructor leaves the framebuffer bound,
// which is what sends the splash's drawing and the pixel reads to it.
struct Target
{
    GLuint fb = 0, rb = 0;
    Target(int w, int h)
    {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // Four bits a channel are enough here: the tests expect only 0 and 255, which come back
        // exactly.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, w, h);
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    ~Target()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fb);
        glDeleteRenderbuffers(1, &rb);
    }
    // Asks about whichever framebuffer is bound, so it speaks for this target only while this one
    // is still bound.
    bool Complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
};

// Reads the bound framebuffer, with y counted from the bottom; alpha is dropped.
Rgb PixelAt(int x, int y)
{
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The colours at the centres of the target's quadrants: top-left, top-right, bottom-left, bottom-right.
std::array<Rgb, 4> QuadrantColours(int w, int h)
{
    // Read-back rows count from the bottom.
    return {PixelAt(w / 4, h * 3 / 4), PixelAt(w * 3 / 4, h * 3 / 4), PixelAt(w / 4, h / 4), PixelAt(w * 3 / 4, h / 4)};
}

TEST_F(SplashTest, TheImageFillsTheSurfaceUprightOrAQuarterTurnedWhenTheShapesDiffer)
{
    WriteQuadrantPng(bundle / "Default.png", 8, 12);           // a phone's portrait image
    WriteQuadrantPng(bundle / "Default-Landscape.png", 12, 8); // an iPad's landscape image
    struct Case
    {
        const char* what;
        bool landscapeImage;
        int w, h;
        // In QuadrantColours order. When the portrait image turns anticlockwise, its top edge, red
        // then green, runs up the left side: green ends top-left and red bottom-left. The
        // landscape image turns clockwise, so red ends top-right and green bottom-right.
        std::array<Rgb, 4> expected;
    } cases[] = {
        {"portrait image, portrait surface", false, 60, 90, {kRed, kGreen, kBlue, kWhite}},
        {"portrait image, landscape surface: top along the left edge", false, 90, 60, {kGreen, kWhite, kRed, kBlue}},
        {"landscape image, portrait surface: top along the right edge", true, 60, 90, {kBlue, kRed, kWhite, kGreen}},
        {"landscape image, landscape surface", true, 90, 60, {kRed, kGreen, kBlue, kWhite}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(EnsureGL());
        Target target(c.w, c.h);
        ASSERT_TRUE(target.Complete());
        // Black is none of the four colours, so a quadrant left undrawn can't pass.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The view's bounds follow the surface, while the device only decides which image is
        // picked: landscape-only on the iPad gives Default-Landscape, the phone at scale 1 gives
        // Default.
        SplashScreen view({0, 0, static_cast<float>(c.w), static_cast<float>(c.h)},
                          c.landscapeImage ? Device(true, 768, 1024, 1, 4) : Device(false, 320, 480, 1, 15));
        // Orientation 1 is upright in all four cases, so a turn can come only from the image and
        // surface having different shapes.
        view.updateOrientation(1);
        ASSERT_TRUE(view.HasImage()) << view.ImageName();
        ASSERT_TRUE(view.Draw(c.w, c.h));
        EXPECT_EQ(QuadrantColours(c.w, c.h), c.expected);
        // Unloaded while the target and context still exist.
        view.unloadImage();
    }
}

TEST_F(SplashTest, DrawingAndRemovingLeaveGLAtItsDefaultsAndKeepTheDevicesSwitches)
{
    WriteQuadrantPng(bundle / "Default.png", 4, 6);
    ASSERT_TRUE(EnsureGL());
    Target target(40, 60);
    ASSERT_TRUE(target.Complete());
    glEnable(GL_DEPTH_TEST); // as a device may have left it
    SplashScreen* view = CreateSplashController(Device(false, 40, 60, 1, 1), 1).View();
    ASSERT_TRUE(view->Draw(40, 60));
    // Five pixels in from the left and about five down from the top, inside the red quadrant (x
    // below 20, y from 30 up).
    EXPECT_EQ(PixelAt(5, 55), kRed) << "drawn despite the depth test";
    // Starting at -1 means a query that writes nothing can't be mistaken for the expected 0.
    GLint program = -1, texture = -1, array0 = -1, array1 = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &array0);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &array1);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(array0, GL_FALSE);
    EXPECT_EQ(array1, GL_FALSE);
    // The device's own switch has to be on again after Draw, whatever Draw did with it meanwhile.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The view pointer is not used after this call. The bindings are read again because removal
    // may touch GL too.
    RemoveSplash();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(texture, 0);
    // GL keeps an error until it is asked for, so this covers the calls made earlier in the test,
    // not just the last one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The context is shared by the whole program, so the switch is put back for later tests.
    glDisable(GL_DEPTH_TEST);
}
} // namespace
