// The libraries opened on first use: nothing opens them before a call needs them, the calls
// reach the real functions with their arguments and results intact, and a library that
// cannot be opened answers without crashing.
#include "Platform/DeferredLibraries/DeferredLibraries.h"
#include "Platform/DeferredLibraries/DeferredLibrary.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
using ::testing::HasSubstr;

// Each test case runs as its own process (CTest), so nothing has opened a library before it.
TEST(DeferredLibraries, AskingAboutOrStoppingSDLBeforeItIsOpenedOpensNothing)
{
    ASSERT_FALSE(Quarn::SDLLibraryOpened());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SDL_Quit();
    EXPECT_FALSE(Quarn::SDLLibraryOpened());

    // The first start opens it; events then go through the queue both ways.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_TRUE(Quarn::SDLLibraryOpened());
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_Event pushed{};
    pushed.type = SDL_USEREVENT;
    pushed.user.code = 4711;
    ASSERT_EQ(SDL_PushEvent(&pushed), 1) << SDL_GetError();
    SDL_Event read{};
    ASSERT_EQ(SDL_PollEvent(&read), 1);
    EXPECT_EQ(read.type, static_cast<Uint32>(SDL_USEREVENT));
    EXPECT_EQ(read.user.code, 4711);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    EXPECT_FALSE(Quarn::XlibLibraryOpened());
    EXPECT_FALSE(Quarn::CairoLibraryOpened());
}

TEST(DeferredLibraries, CairoDrawsThroughTheOpenedLibrary)
{
    ASSERT_FALSE(Quarn::CairoLibraryOpened());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(Quarn::CairoLibraryOpened());
    EXPECT_EQ(cairo_image_surface_get_width(surface), 4);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 3);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
    cairo_rectangle(cr, 2, 0, 2, 3); // the right half
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t left = 0, right = 0;
    std::memcpy(&left, data + stride * 1 + 0 * 4, 4);
    std::memcpy(&right, data + stride * 1 + 3 * 4, 4);
    EXPECT_EQ(left, 0x00000000u);
    EXPECT_EQ(right, 0xFFFF0000u); // opaque red, native-endian ARGB
    cairo_surface_destroy(surface);
    EXPECT_FALSE(Quarn::SDLLibraryOpened());
}

TEST(DeferredLibraries, XlibAnswersForADisplayThatDoesNotExist)
{
    ASSERT_FALSE(Quarn::XlibLibraryOpened());
    EXPECT_EQ(XOpenDisplay("unix:9999.0"), nullptr);
    EXPECT_TRUE(Quarn::XlibLibraryOpened());
}

TEST(DeferredLibraries, ALibraryThatCannotBeOpenedAnswersNullAndSaysWhy)
{
    Quarn::DeferredLibrary missing("libquarn-no-such-library.so.0");
    for (int attempt = 0; attempt < 2; ++attempt) // opened once: the second call asks no more
    {
        EXPECT_EQ(missing.Symbol("SDL_Init"), nullptr);
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_THAT(missing.error, HasSubstr("libquarn-no-such-library.so.0 could not be opened"));
    }
    using Init = int (*)(Uint32);
    EXPECT_EQ(Quarn::CallOr(-1, reinterpret_cast<Init>(missing.Symbol("SDL_Init")), 0u), -1);

    Quarn::DeferredLibrary present("libz.so.1");
    EXPECT_NE(present.Symbol("zlibVersion"), nullptr);
    EXPECT_TRUE(present.IsOpen());
    EXPECT_EQ(present.Symbol("quarn_no_such_function"), nullptr);
    EXPECT_TRUE(present.error.empty());
}
} // namespace
