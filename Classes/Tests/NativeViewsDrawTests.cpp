// The native views as the frame presents them (drawn with GL over the framebuffer) against
// the frames the player saves (the same image blended on the CPU): the same picture.
#include "Classes/Engine/EngineBindings.h"
#include "Platform/EAGL/GLContext.h"
#include "Platform/PexlaNative/Graphics.h"
#include "Platform/PexlaNative/PexlaNative.h"
#include "Platform/PexlaNative/Tests/AlertCalls.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Quarn::GLContext;
using Quarn::GLContextOptions;

// A frame of many colours, so that a misplaced or flipped piece shows: bands of colour down
// and across, read back bottom row first.
std::vector<uint8_t> DrawFrame(int width, int height)
{
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    for (int x = 0; x < width; x += 7)
        for (int y = 0; y < height; y += 11)
        {
            glScissor(x, y, 7, 11);
            glClearColor(float(x % 256) / 255.0f, float(y % 256) / 255.0f, float((x + y) % 97) / 96.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TEST(NativeViewsDraw, ThePresentedFrameShowsTheAlertAsTheSavedFrameDoes)
{
    GLContext context;
    GLContextOptions options;
    options.headless = true;
    options.width = 400;
    options.height = 600;
    ASSERT_TRUE(context.Create(options)) << context.Error();
    pexla::ResetForTests();
    char* alert = PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        "UIAlertView", "Out of moves", "Five more moves for 9 coins?", nullptr, "Not now", "Buy");
    ASSERT_NE(alert, nullptr);
    PX_UIAlertView_show(reinterpret_cast<uint8_t*>(alert));
    // Sizes on the overlay's grid and off it (its last row and column of cells are partial).
    const struct
    {
        int width, height;
    } sizes[] = {{320, 480}, {333, 471}, {400, 600}};
    for (const auto& s : sizes)
    {
        std::vector<uint8_t> saved = DrawFrame(s.width, s.height);
        Quarn::BlendNativeViewsOverFrame(saved.data(), s.width, s.height);
        DrawFrame(s.width, s.height);
        Quarn::DrawNativeViews(s.width, s.height);
        std::vector<uint8_t> presented(saved.size());
        glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, presented.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        int worst = 0, worstAt = 0;
        for (size_t i = 0; i < saved.size(); ++i)
            if (std::abs(int(saved[i]) - int(presented[i])) > worst)
            {
                worst = std::abs(int(saved[i]) - int(presented[i]));
                worstAt = int(i / 4);
            }
        EXPECT_LE(worst, 1) << s.width << "x" << s.height << ": at " << worstAt % s.width << ", " << worstAt / s.width
                            << " (from the bottom)";
    }
    PX_test_cancelAlert();
    std::free(alert);
}

// The largest difference of one channel between two frames.
int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The software renderer generates code when a program is linked and when it is first drawn in
// a state, and its code generator's pages (some 23 MB) come back with it. A frame with no
// overlay, while a start's links hold the compiler, makes the overlay's drawer and draws it
// once in a real draw's state, covering nothing; the run's first alert, shown long after, then
// generates no code, and is drawn as the saved frame blends it. While the compiler is idle a
// frame with no overlay makes nothing.
TEST(NativeViewsDraw, TheFirstAlertGeneratesNoCodeOnceAFrameWhileTheCompilerWasHeldPreparedItsDrawer)
{
    const int width = 400, height = 600;
    GLContext context;
    GLContextOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    ASSERT_TRUE(context.Create(options)) << context.Error();
    pexla::ResetForTests();
    const std::vector<uint8_t> frame = DrawFrame(width, height);
    std::vector<uint8_t> drawn(frame.size());
    const auto readBack = [&] { glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data()); };

    g_FramesSinceShaderProgramLink = -1;
    DropDriverCompilerPages();
    const long idle = ResidentDriverCompilerKilobytes();
    Quarn::DrawNativeViews(width, height);
    EXPECT_LT(ResidentDriverCompilerKilobytes(), idle + 1024) << "nothing is made while the compiler is idle";

    NoteShaderProgramLinked();
    Quarn::DrawNativeViews(width, height);
    readBack();
    EXPECT_EQ(WorstDifference(frame, drawn), 0) << "the prepared drawer covers nothing";
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The start's burst is over; much later, the first alert.
    g_FramesSinceShaderProgramLink = -1;
    DropDriverCompilerPages();
    const long before = ResidentDriverCompilerKilobytes();
    char* alert = PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        "UIAlertView", "Out of moves", "Five more moves for 9 coins?", nullptr, "Not now", "Buy");
    ASSERT_NE(alert, nullptr);
    PX_UIAlertView_show(reinterpret_cast<uint8_t*>(alert));
    std::vector<uint8_t> saved = frame;
    Quarn::BlendNativeViewsOverFrame(saved.data(), width, height);
    DrawFrame(width, height);
    Quarn::DrawNativeViews(width, height);
    const long shown = ResidentDriverCompilerKilobytes();
    readBack();
    EXPECT_LT(shown, before + 1024) << before << " KB of the code generator's pages before the first alert, " << shown << " KB after";
    EXPECT_LE(WorstDifference(saved, drawn), 1) << "the alert drawn as the saved frame blends it";
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    PX_test_cancelAlert();
    std::free(alert);
}
} // namespace
