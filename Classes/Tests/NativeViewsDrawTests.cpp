// The native views as the frame presents them (drawn with GL over the framebuffer) against
// the frames the player saves (the same image blended on the CPU): the same picture.
#include "Classes/Engine/EngineBindings.h"
#include "Platform/EAGL/GLContext.h"
#include "Platform/PexlaNative/Graphics.h"
#include "Platform/PexlaNative/PexlaNative.h"
#include "Platform/PexlaNative/Tests/AlertCalls.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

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
} // namespace
