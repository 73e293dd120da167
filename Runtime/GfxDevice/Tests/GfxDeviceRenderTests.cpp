// Exact read-back pixels of what the device draws on Mesa.
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Graphics/ImageBlitter.h"

#include <EGL/egl.h>
#include <vector>

using namespace gfxtest;

namespace
{
// Compares channel by channel, so that a failure names the pixel and the channel. The default
// tolerance of 0 demands exact values.
void ExpectPixel(int x, int y, RGBA expected, int tolerance = 0)
{
    const RGBA got = ReadPixel(x, y);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(got[size_t(c)], expected[size_t(c)], tolerance) << "pixel (" << x << ", " << y << ") channel " << c;
}

int PropertyName(const char* name)
{
    Chromaton::FastPropertyName n;
    n.Init(name);
    return n.index;
}

// Binds one texture stage that shows the texture's colour and alpha.
void BindTextureStage(Chromaton::PropertySheet& sheet, TextureID texture)
{
    const int name = PropertyName("_MainTex");
    sheet.SetTexture(name, texture, kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name;
    TextureCombinersHandle* h = Device().CreateTextureCombiners(1, &stage);
    // A failed ASSERT leaves this helper but not the test that called it, which then carries on
    // with the earlier texture stages.
    ASSERT_NE(h, nullptr);
    Device().SetTextureCombiners(h, &sheet);
    // The handle goes before the caller draws, so the state set from it has to outlive the handle.
    Device().DeleteTextureCombiners(h);
}

TEST(GfxDeviceRender, ClearFillsTheWholeTarget)
{
    ResetForDrawing();
    // The values are picked for exact results: 0.2, 0.4, 0.6 and 0.8 give 51, 102, 153 and 204,
    // while 0.5 gives 127.5 and must round up to 128.
    const struct
    {
        float color[4];
        RGBA expected;
    } cases[] = {{{1, 0, 0, 1}, {255, 0, 0, 255}}, {{0, 0.5f, 1, 0}, {0, 128, 255, 0}}, {{0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}}};
    for (const auto& c : cases)
    {
        ClearTo(c.color[0], c.color[1], c.color[2], c.color[3]);
        ExpectPixel(0, 0, c.expected);
        // Together with pixel (0, 0) this covers opposite corners, so a clear held back by a
        // leftover viewport or scissor size would show.
        ExpectPixel(kWidth - 1, kHeight - 1, c.expected);
        ExpectPixel(31, 17, c.expected);
    }
}

TEST(GfxDeviceRender, ScissoredClearStaysInsideTheRectangle)
{
    ResetForDrawing();
    ClearTo(0, 0, 1, 1);
    Device().SetScissorRect(10, 20, 5, 7);
    EXPECT_TRUE(Device().IsScissorEnabled());
    ClearTo(1, 1, 0, 1);
    Device().DisableScissor();
    EXPECT_FALSE(Device().IsScissorEnabled());
    // The rectangle covers x 10 to 14 and y 20 to 26, as 10 + 5 and 20 + 7 lie just outside. The
    // pixels checked are two opposite inner corners and a neighbour across each of the four edges.
    const RGBA inside{255, 255, 0, 255}, outside{0, 0, 255, 255};
    ExpectPixel(10, 20, inside);
    ExpectPixel(14, 26, inside);
    ExpectPixel(9, 20, outside);
    ExpectPixel(15, 20, outside);
    ExpectPixel(10, 19, outside);
    ExpectPixel(10, 27, outside);
}

TEST(GfxDeviceRender, ColorMaskOfTheBlendStateLimitsTheClearOnlyUntilCleared)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 0);
    GfxBlendState onlyRed;
    // The value 8 lets red through and nothing else: white drawn over transparent black leaves
    // (255, 0, 0, 0), with alpha held back too.
    onlyRed.renderTargetWriteMask = 8;
    Device().SetBlendState(Device().CreateBlendState(onlyRed), 0);
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(0, 0, 8, 8, 0, white);
    ExpectPixel(2, 2, {255, 0, 0, 0});
    // A clear always writes every channel.
    ClearTo(0, 1, 0, 1);
    // Green and alpha arrive and red is gone, so the clear was not held back by the red-only mask
    // that the rectangle was drawn with.
    ExpectPixel(2, 2, {0, 255, 0, 255});
}

TEST(GfxDeviceRender, PointFilteredCheckerOnAPixelAlignedQuad)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    // A 4×4 checker of red and white texels.
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = &texels[size_t(y * 4 + x) * 4];
            // Texels with an even x + y are white. Red is 255 in both colours, so the pattern
            // shows in green and blue.
            const bool white = ((x + y) & 1) == 0;
            p[0] = 255;
            p[1] = p[2] = white ? 255 : 0;
            p[3] = 255;
        }
    GfxDeviceGLES20& d = Device();
    const TextureID tex = d.CreateTextureID();
    // After the data and its size in bytes (64) come width, height and format, so the last 4 of
    // the three is the format and not a dimension.
    d.UploadTexture2D(tex, kTexDim2D, texels.data(), int(texels.size()), 4, 4, 4, 1, 0, 0, 0, 0);
    d.SetTextureParams(tex, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    Chromaton::PropertySheet sheet;
    BindTextureStage(sheet, tex);
    const float white[4] = {1, 1, 1, 1};
    // Sixteen pixels over four texels give each texel a block of exactly 4×4 pixels, with edges on
    // pixel borders. Nearest filtering then has no ties to settle.
    ImmediateRect(8, 8, 24, 24, 0, white);
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx)
        {
            const bool whiteTexel = ((tx + ty) & 1) == 0;
            const RGBA expected{255, whiteTexel ? 255 : 0, whiteTexel ? 255 : 0, 255};
            // first and last pixel of each 4×4 texel block
            ExpectPixel(8 + tx * 4, 8 + ty * 4, expected);
            // Checking both ends of a block catches a shift by a single pixel: texel 3 in x must
            // cover pixels 20 to 23.
            ExpectPixel(8 + tx * 4 + 3, 8 + ty * 4 + 3, expected);
        }
    // The quad ends before pixel 24, so the pixels just past its left, right and y = 24 edges keep
    // the black of the clear.
    ExpectPixel(7, 8, {0, 0, 0, 255});
    ExpectPixel(24, 23, {0, 0, 0, 255});
    ExpectPixel(8, 24, {0, 0, 0, 255});
    d.DeleteTexture(tex);
}

TEST(GfxDeviceRender, HalfAlphaBlendsHalfway)
{
    ResetForDrawing();
    ClearTo(0, 0, 1, 1);
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    Device().SetBlendState(Device().CreateBlendState(alpha), 0);
    const float halfWhite[4] = {1, 1, 1, 0.5f};
    ImmediateRect(0, 0, 16, 16, 0, halfWhite);
    // Red and green are 1 × 0.5 + 0 × 0.5, about 128; blue is 0.5 + 0.5, full. Alpha is blended by
    // the same factors: 0.5 × 0.5 + 1 × 0.5 = 0.75, or 191. The tolerance covers the rounding of
    // 127.5.
    ExpectPixel(5, 5, {128, 128, 255, 191}, 1);
    ExpectPixel(20, 20, {0, 0, 255, 255});
}

TEST(GfxDeviceRender, NearerGeometryWinsWithDepthLess)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    // Nothing is changed on this state, so the test relies on the defaults comparing with less and
    // writing depth.
    GfxDepthState less;
    Device().SetDepthState(Device().CreateDepthState(less));
    // A larger z is nearer under the test projection. Drawing the pair in both orders shows that
    // depth decides and not the order of the draws.
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // Left: near red first, far green after. Right: far green first, near red after.
    ImmediateRect(0, 0, 16, 16, 1.0f, red);
    ImmediateRect(0, 0, 16, 16, -1.0f, green);
    ImmediateRect(32, 0, 48, 16, -1.0f, green);
    ImmediateRect(32, 0, 48, 16, 1.0f, red);
    ExpectPixel(8, 8, {255, 0, 0, 255});
    ExpectPixel(40, 8, {255, 0, 0, 255});
    // With depth writes off the far quad is drawn over again.
    GfxDepthState always;
    // This comparison passes whatever the depth buffer holds, so the quad at -1 covers the red one
    // at 1.
    always.depthFunc = kFuncAlways;
    always.depthWrite = 0;
    Device().SetDepthState(Device().CreateDepthState(always));
    ImmediateRect(0, 0, 16, 16, -1.0f, green);
    ExpectPixel(8, 8, {0, 255, 0, 255});
}

TEST(GfxDeviceRender, RenderTextureRoundTrip)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    const int size = 16;
    const TextureID tex = d.CreateTextureID();
    // The colour surface is tied to the texture id so that it can be sampled later. The depth
    // surface gets id 0, as nothing reads it as a texture.
    RenderSurfaceHandle color = d.CreateRenderColorSurface(tex, size, size, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = d.CreateRenderDepthSurface(0, size, size, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    d.SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(d.GetActiveRenderColorSurface(0), color);
    // Viewport and projection have to follow the size of the new target, so that one unit of
    // ImmediateRect is one pixel of the 16×16 surface.
    d.SetViewport(0, 0, size, size);
    Matrix4x4f proj;
    Ortho(proj, float(size), float(size));
    d.SetProjectionMatrix(proj);
    NoTextureStages();
    ClearTo(0, 0, 1, 1);
    const float yellow[4] = {1, 1, 0, 1};
    // Covers the left half, x 0 to 7, and leaves the right half blue, so a mirrored or shifted
    // copy would show in the checks below.
    ImmediateRect(0, 0, 8, 16, 0, yellow);

    // Read back through the device into an RGB24 image (conversion path).
    std::vector<uint8_t> rgb(size_t(size) * size * 3, 0);
    ImageReference image(size, size, size * 3, kTexFormatRGB24, rgb.data());
    ASSERT_TRUE(d.ReadbackImage(image, 0, 0, size, size, 0, 0));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 0);
    // Pixel 12 of the first row starts at byte 36 and lies in the blue half, while pixel 0 lies in
    // the yellow one.
    EXPECT_EQ(rgb[size_t(12) * 3 + 0], 0);
    EXPECT_EQ(rgb[size_t(12) * 3 + 2], 255);

    // Back to the display and draw the render texture onto it.
    ResetForDrawing();
    // Drawing has moved back to the display by now. This matters because sampling a texture that
    // is also the current render target is undefined in OpenGL ES.
    ClearTo(0, 0, 0, 1);
    d.SetTextureParams(tex, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    Chromaton::PropertySheet sheet;
    BindTextureStage(sheet, tex);
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(32, 32, 48, 48, 0, white);
    // The quad is 16 pixels wide for 16 texels, so pixel 33 shows texel 1 (yellow), pixel 46 shows
    // texel 14 (blue) and pixel 30 lies outside.
    ExpectPixel(33, 40, {255, 255, 0, 255});
    ExpectPixel(46, 40, {0, 0, 255, 255});
    ExpectPixel(30, 40, {0, 0, 0, 255});

    d.DestroyRenderSurface(color);
    d.DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    // Destroying the colour surface also releases the texture behind its id, so the test makes no
    // separate DeleteTexture call.
    EXPECT_EQ(d.LookupTextureName(tex), 0);
}

TEST(GfxDeviceRender, DestroyingTheActiveTargetFallsBackToTheDisplay)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    RenderSurfaceHandle color = d.CreateRenderColorSurface(d.CreateTextureID(), 8, 8, 1, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(color, nullptr);
    d.SetRenderTargets(1, &color, d.GetBackBufferDepthSurface(), 0, -1);
    // Starts right before the destroy call, so the text searched below comes from that call.
    LogCapture capture;
    d.DestroyRenderSurface(color);
    const std::string err = capture.Text();
    EXPECT_NE(err.find("RenderTexture warning: Destroying active render texture. Switching to main context."), std::string::npos);
    EXPECT_EQ(d.GetActiveRenderColorSurface(0), d.GetBackBufferColorSurface());
    // GL itself is asked as well as the device's own record, because the two could disagree after
    // the fallback. The expected name comes from the surfaces object, as the display's frame
    // buffer need not be 0.
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(GLuint(fbo), d.GetRenderSurfaces().DefaultFramebuffer());
}

TEST(GfxDeviceRender, DepthFormatColorSurfaceHasNoStorage)
{
    GfxDeviceGLES20& d = Device();
    if (!gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth])
        GTEST_SKIP() << "no depth textures";
    const TextureID tex = d.CreateTextureID();
    RenderSurfaceHandle s = d.CreateRenderColorSurface(tex, 8, 8, 4, kTexDim2D, kRTFormatDepth, 0);
    ASSERT_NE(s, nullptr);
    // A depth texture holds the data here, so no renderbuffer is made. The multisampled colour
    // surface further down is the opposite case, with a renderbuffer and no texture.
    EXPECT_EQ(static_cast<RenderSurfaceGLES2*>(s)->buffer, 0u);
    EXPECT_EQ(s->samples, 1); // clamped to the device's maximum
    d.DestroyRenderSurface(s);
}

TEST(GfxDeviceRender, CaptureScreenshotReadsRGBA)
{
    ResetForDrawing();
    ClearTo(0, 1, 0, 1);
    // Two rows of two RGBA pixels take 16 bytes, and pixel i starts at byte i * 4.
    uint8_t pixels[2 * 2 * 4];
    ASSERT_TRUE(Device().CaptureScreenshot(4, 4, 2, 2, pixels));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pixels[i * 4 + 0], 0);
        EXPECT_EQ(pixels[i * 4 + 1], 255);
        EXPECT_EQ(pixels[i * 4 + 3], 255);
    }
}
} // namespace

namespace
{
// Mesa offers no APPLE framebuffer multisample: the test forces the capability and stands in
// for its two entry points with their ES 3 equivalents (storage without samples, and a blit
// from the read to the draw frame buffer), so the resolve paths run and their pixels show.
int g_Resolves = 0;
// Ignores the sample count, so the storage is single-sampled while the surface still records the
// count it was asked for. The device therefore takes its multisample paths on ordinary storage.
void StorageWithoutSamples(unsigned target, int, unsigned format, int width, int height)
{
    glRenderbufferStorage(target, format, width, height);
}
void BlitReadToDraw()
{
    // Lets the test check that an operation resolves exactly once.
    ++g_Resolves;
    using Blit = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    // The ES 2 header does not declare this function, so it is fetched by name, once, on the first
    // call.
    static const auto blit = reinterpret_cast<Blit>(eglGetProcAddress("glBlitFramebuffer"));
    // The size is fixed because the surfaces in this test are all 8×8. The caller must already
    // have bound the read and draw frame buffers, which is the device's part of a resolve.
    blit(0, 0, 8, 8, 0, 0, 8, 8, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
uint32_t g_DisplayBuffer = 0;
bool DisplayUsesMSAA() { return true; }
uint32_t DisplayBuffer(int& width, int& height)
{
    width = height = 8;
    return g_DisplayBuffer;
}

// The colour of texture pixel (x, y), read through a frame buffer of its own.
RGBA TexturePixel(GLuint texture, int x, int y)
{
    // The binding is saved and put back so that looking at a texture does not disturb the render
    // target that the device believes is current.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const RGBA pixel = ReadPixel(x, y);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glDeleteFramebuffers(1, &fbo);
    return pixel;
}
} // namespace

TEST(GfxDeviceRender, MultisampledStorageResolvesAndGrabsIntoTexturesWhenTheDeviceCanMultisample)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    // The capabilities and entry points are global and shared with other tests, so they are saved
    // here and restored at the end.
    const GraphicsCaps savedCaps = gGraphicsCaps;
    const auto savedStorage = gGlesExtFunc.glRenderbufferStorageMultisampleAPPLE;
    const auto savedResolve = gGlesExtFunc.glResolveMultisampleFramebufferAPPLE;
    gGraphicsCaps.hasAppleMSAA = true;
    // Has to be raised before a surface is created, because the sample count is clamped to this
    // maximum. Otherwise the request for 4 below would shrink.
    gGraphicsCaps.maxAntiAliasing = 4;
    gGlesExtFunc.glRenderbufferStorageMultisampleAPPLE = StorageWithoutSamples;
    gGlesExtFunc.glResolveMultisampleFramebufferAPPLE = BlitReadToDraw;
    g_Resolves = 0;

    // A multisampled colour target (a renderbuffer) drawn red, resolved into a texture.
    RenderSurfaceHandle samples = d.CreateRenderColorSurface(0, 8, 8, 4, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(samples, nullptr);
    // The renderbuffer must really exist, since it later plays the part of the display's samples
    // as well.
    ASSERT_NE(static_cast<RenderSurfaceGLES2*>(samples)->buffer, 0u);
    d.SetRenderTargets(1, &samples, nullptr, 0, -1);
    EXPECT_TRUE(d.GetRenderSurfaces().IsActiveTargetMultisampled());
    ClearTo(1, 0, 0, 1);
    const TextureID resolvedID = d.CreateTextureID();
    RenderSurfaceHandle resolved = d.CreateRenderColorSurface(resolvedID, 8, 8, 1, kTexDim2D, kRTFormatARGB32, 0);
    GLint before = 0, after = -1;
    // A resolve binds other frame buffers while it works, so the binding is compared around the
    // call to see that it was put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    d.ResolveColorSurface(samples, resolved);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before) << "the bound frame buffer is bound again";
    EXPECT_EQ(g_Resolves, 1);
    EXPECT_EQ(TexturePixel(GLuint(d.LookupTextureName(resolvedID)), 5, 5), (RGBA{255, 0, 0, 255}));

    // The display is multisampled: the back buffer counts as a multisampled target, and a grab
    // resolves the display's samples (here the red renderbuffer) into the texture, whole or
    // through a temporary surface for a part.
    RenderSurfaceHandle back = d.GetBackBufferColorSurface();
    d.SetRenderTargets(1, &back, d.GetBackBufferDepthSurface(), 0, -1);
    EXPECT_FALSE(d.GetRenderSurfaces().IsActiveTargetMultisampled()) << "no display query: single-sampled";
    // The red renderbuffer is now what DisplayBuffer reports. The queries are installed after the
    // check above, so that the same back buffer is seen both as single-sampled and as
    // multisampled.
    g_DisplayBuffer = static_cast<RenderSurfaceGLES2*>(samples)->buffer;
    MainDisplaySurfaceQueries queries;
    queries.usesMSAA = DisplayUsesMSAA;
    queries.msaaColorRenderbuffer = DisplayBuffer;
    SetMainDisplaySurfaceQueries(queries);
    EXPECT_TRUE(d.GetRenderSurfaces().IsActiveTargetMultisampled());
    for (int part : {0, 1})
    {
        SCOPED_TRACE(part ? "part of the display" : "the whole display");
        const TextureID grabbedID = d.CreateTextureID();
        RenderSurfaceHandle grabbed = d.CreateRenderColorSurface(grabbedID, 8, 8, 1, kTexDim2D, kRTFormatARGB32, 0);
        // Surface creation and the earlier pass must not count towards this grab, so the counter
        // restarts right before it.
        g_Resolves = 0;
        if (part)
            d.GrabIntoRenderTexture(grabbed, nullptr, 2, 2, 4, 4);
        else
            d.GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 8, 8);
        EXPECT_EQ(g_Resolves, 1);
        // Pixel (1, 1) is inside the result in both passes: the partial grab takes 4×4 pixels from
        // (2, 2) and places them at the texture's origin.
        EXPECT_EQ(TexturePixel(GLuint(d.LookupTextureName(grabbedID)), 1, 1), (RGBA{255, 0, 0, 255}));
        d.DestroyRenderSurface(grabbed);
    }

    // A read of the multisampled display reads its resolved samples (the red renderbuffer),
    // not the single-sampled back buffer (blue), and leaves the bound frame buffer bound.
    SetMainDisplaySurfaceQueries({});
    // With the queries removed the clear reaches the ordinary back buffer, which turns blue while
    // the renderbuffer stays red. The colour of a read then tells which of the two it came from.
    ClearTo(0, 0, 1, 1);
    SetMainDisplaySurfaceQueries(queries);
    for (int format : {kTexFormatRGBA32, kTexFormatRGB24})
    {
        SCOPED_TRACE(format);
        // Sized for the larger format: RGBA32 fills all 64 bytes and RGB24 the first 48.
        uint8_t pixels[4 * 4 * 4] = {};
        const int bpp = format == kTexFormatRGBA32 ? 4 : 3;
        ImageReference image(4, 4, 4 * bpp, format, pixels);
        g_Resolves = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
        ASSERT_TRUE(d.ReadbackImage(image, 2, 2, 4, 4, 0, 0));
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
        EXPECT_EQ(g_Resolves, 1);
        EXPECT_EQ(after, before);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[2], 0);
        // This is the red byte of the last pixel, at offset 60 for RGBA32 and 45 for RGB24, so the
        // read must have filled the image to its end.
        EXPECT_EQ(pixels[4 * 4 * bpp - bpp], 255);
    }

    // The queries go first, because they still hand out the renderbuffer that belongs to the
    // samples surface destroyed below.
    SetMainDisplaySurfaceQueries({});
    d.DestroyRenderSurface(resolved);
    d.DestroyRenderSurface(samples);
    gGlesExtFunc.glRenderbufferStorageMultisampleAPPLE = savedStorage;
    gGlesExtFunc.glResolveMultisampleFramebufferAPPLE = savedResolve;
    gGraphicsCaps = savedCaps;
}
