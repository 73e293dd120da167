// Render textures (creation checks, targets, round trip through the device, settings refused
// once created, device reset) and the temporary pool (reuse, refusals, ageing).
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
// Settings go in before the awake, which checks and corrects them, so a caller that needs an
// invalid value has to set it on the returned texture. Nothing exists on the device yet: a test
// calls Create, or lets SetActive or GrabPixels create the surfaces. The caller owns the result
// and hands it to a Destroyer.
RenderTexture* MakeRT(int w, int h, int colorFormat = 0, int depthFormat = 2, int dimension = kTexDim2D)
{
    RenderTexture* rt = Make<RenderTexture>("rt");
    rt->SetWidth(w);
    rt->SetHeight(h);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return rt;
}

TEST(RenderTextureCreate, FailuresLogTheirRule)
{
    // A maxSize of 0 leaves the device limit as it is.
    struct Case
    {
        int w, h, color, depth, dimension;
        int maxSize;
        const char* message;
    };
    // The first row needs a side that is no power of two: 1000 over a limit of 512 is refused,
    // while a power of two would be halved to fit. The cube row has valid sides of 64, so only the
    // limit of 2 stops it, with a message of its own.
    const Case cases[] = {
        {1000, 1000, 0, 2, kTexDim2D, 512, "RenderTexture.Create failed: requested size is too large."},
        {64, 64, 21, 2, kTexDim2D, 0, "RenderTexture.Create failed: format unsupported."},
        {64, 64, -1, 2, kTexDim2D, 0, "RenderTexture.Create failed: format unsupported."},
        {64, 64, 0, 3, kTexDim2D, 0, "RenderTexture.Create failed: format unsupported."},
        {64, 64, 0, -1, kTexDim2D, 0, "RenderTexture.Create failed: format unsupported."},
        {16, 16, 0, 2, kTexDim3D, 0, "RenderTexture.Create failed: volume texture not supported."},
        {64, 64, 0, 2, kTexDimCUBE, 2, "RenderTexture.Create failed: maxRenderTextureSize is too small"},
    };
    for (const Case& c : cases)
    {
        CapsOverride caps;
        if (c.maxSize)
            gGraphicsCaps.maxRenderTextureSize = c.maxSize;
        RenderTexture* rt = MakeRT(c.w, c.h, 0, 2, c.dimension);
        Destroyer d{rt};
        // Set after the awake, which would otherwise correct them.
        if (c.color != 0)
        {
            rt->SetColorFormat(c.color);
        }
        rt->SetDepthFormat(c.depth);
        // Capturing starts after the setters, so the count of one covers what Create itself logs.
        LogCapture log;
        EXPECT_FALSE(rt->Create()) << c.message;
        EXPECT_EQ(log.Count(c.message), 1u) << log.Text();
        EXPECT_FALSE(rt->IsCreated());
    }
    // A cube map of 256 x 128 fails before any device call; awakened, its height is its width.
    RenderTexture* cube = Make<RenderTexture>();
    Destroyer d{cube};
    // MakeRT is not used here because its awake would set the height to 256 and remove the
    // mismatch. Both sides are powers of two, which leaves the unequal sides as the only reason to
    // fail.
    cube->SetWidth(256);
    cube->SetHeight(128);
    cube->SetDimension(kTexDimCUBE);
    LogCapture log;
    EXPECT_FALSE(cube->Create());
    EXPECT_EQ(log.Count("RenderTexture.Create failed: cube maps must be power of two and width must match height"), 1u);
    cube->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(cube->GetHeight(), 256);
}

// One halving takes 2048 to the limit of 1024. The texture's own size and texel size must follow,
// or shaders would step by 1/2048 over a surface 1024 wide.
TEST(RenderTextureCreate, APowerOfTwoSizeTooLargeIsHalvedUntilAccepted)
{
    CapsOverride caps;
    gGraphicsCaps.maxRenderTextureSize = 1024;
    RenderTexture* rt = MakeRT(2048, 2048);
    Destroyer d{rt};
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(rt->GetWidth(), 1024);
    EXPECT_EQ(rt->GetHeight(), 1024);
    EXPECT_FLOAT_EQ(rt->GetTexelSizeX(), 1.0f / 1024.0f);
}

TEST(RenderTextureTarget, DrawnPixelsReadBackThroughTheTexture)
{
    // The memory counter is shared by all render textures, so the test compares a difference and
    // not an absolute value.
    const int before = int(RenderTexture::GetRenderTextureMemory());
    RenderTexture* rt = MakeRT(16, 8);
    Destroyer d{rt};
    // There is no Create call before this: making the texture active creates its surfaces.
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    EXPECT_EQ(RenderTexture::GetActive(), rt);
    // 16 x 8 is 128 pixels, with 4 bytes each for colour and 4 for depth: 512 + 512 = 1024 bytes.
    EXPECT_EQ(RenderTexture::GetRenderTextureMemory() - before, 16 * 8 * 4 + 16 * 8 * 4);
    int viewport[4];
    gfxtest::Device().GetViewport(viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    gfxtest::ClearTo(1, 0, 0, 1);
    // The target is unset before the texture is drawn, since sampling a texture that is still
    // being rendered to is undefined in GL.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // The texture now samples as the red the target was cleared to.
    const std::vector<RGBA> px = DrawDeviceTexture(rt->GetDeviceTextureID(), 4, 4);
    EXPECT_EQ(px[5], (RGBA{255, 0, 0, 255}));
}

TEST(RenderTextureTarget, SettingTheSameTargetAgainLeavesTheViewport)
{
    RenderTexture* rt = MakeRT(16, 16);
    Destroyer d{rt};
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    // An odd viewport acts as a marker. The first SetActive set the viewport to the whole texture,
    // so a second one that did its work again would overwrite 1, 2, 3, 4. Its false result means
    // that nothing changed.
    gfxtest::Device().SetViewport(1, 2, 3, 4);
    EXPECT_FALSE(RenderTexture::SetActive(rt));
    int viewport[4];
    gfxtest::Device().GetViewport(viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[2], 3);
    LogCapture log;
    // Releasing the active texture logs the message but still goes ahead, and leaves no active
    // target, so the global pointer does not name a released texture.
    rt->Release();
    EXPECT_EQ(log.Count("Releasing render texture that is set to be RenderTexture.active!"), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    RenderTexture::SetActive(nullptr);
}

TEST(RenderTextureSettings, CreatedTexturesRefuseChanges)
{
    RenderTexture* rt = MakeRT(32, 32);
    Destroyer d{rt};
    LogCapture log;
    // 3 lies inside the range but is no power of two, and 16 lies above it. Both are refused
    // before creation too, and the value stays at 1.
    rt->SetAntiAliasing(3);
    rt->SetAntiAliasing(16);
    EXPECT_EQ(log.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"), 2u);
    EXPECT_EQ(rt->GetAntiAliasing(), 1);
    // The default format is resolved when it is set: the getter returns the device's concrete
    // format, not the placeholder.
    rt->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(rt->GetColorFormat(), gfxtest::Device().GetDefaultRTFormat());
    ASSERT_TRUE(rt->Create());
    struct Case
    {
        void (*change)(RenderTexture&);
        const char* message;
    };
    // The new values differ from the current ones where those are known (8 against 32, depth 0
    // against 2), so a refusal can't be confused with a setter that skips equal values.
    // Anti-aliasing 2 is a valid count, which keeps the range message out of the way.
    const Case cases[] = {
        {[](RenderTexture& r) { r.SetWidth(8); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& r) { r.SetHeight(8); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& r) { r.SetDepthFormat(0); }, "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture& r) { r.SetColorFormat(4); }, "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture& r) { r.SetDimension(kTexDimCUBE); }, "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& r) { r.SetAntiAliasing(2); }, "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& r) { r.SetMipMap(true); }, "Setting mipmap mode of render texture that is loaded not supported!"},
    };
    for (const Case& c : cases)
    {
        // Width and height share one message, so a log kept across rows would count 2 at the
        // second row.
        LogCapture l;
        c.change(*rt);
        EXPECT_EQ(l.Count(c.message), 1u) << c.message;
    }
    EXPECT_EQ(rt->GetWidth(), 32);
    EXPECT_EQ(rt->GetDepthFormat(), 2);
}

TEST(RenderTextureTarget, GrabClipsToTheTexture)
{
    RenderTexture* rt = MakeRT(64, 64);
    Destroyer d{rt};
    gfxtest::ResetForDrawing();
    gfxtest::ClearTo(0, 1, 0, 1);
    // The request spans x from -10 to 90 and y from 0 to 50. Clipped to 64 x 64 it leaves 64
    // columns and 50 rows. The grab also creates the texture, which had no surfaces until now.
    rt->GrabPixels(-10, 0, 100, 50);
    ASSERT_TRUE(rt->IsCreated());
    const std::vector<RGBA> px = DrawDeviceTexture(rt->GetDeviceTextureID(), 2, 2);
    EXPECT_EQ(px[0], (RGBA{0, 255, 0, 255}));
}

TEST(RenderTextureReset, DeviceResetDropsSurfacesAndReloadsTextures)
{
    RenderTexture* rt = MakeRT(8, 8);
    Destroyer d{rt};
    ASSERT_TRUE(rt->Create());
    Texture2D* t = Make<Texture2D>();
    Destroyer d2{t};
    t->Allocate(2, 2, kTexFormatRGBA32, 0, 1, 0);
    t->UploadPixels(true);
    // The two kinds recover differently: the render texture falls back to not created and waits
    // for its next use, while the Texture2D is uploaded again within this call.
    OnGraphicsDeviceReset(true, true);
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(t->IsUploaded());
    ASSERT_TRUE(RenderTexture::SetActive(rt)); // made anew on use
    EXPECT_TRUE(rt->IsCreated());
    RenderTexture::SetActive(nullptr);
}

// --- Pool ---

TEST(TempRenderTexturePoolTest, ReleasedBuffersAreReusedForTheSameRequest)
{
    TempRenderTexturePool pool;
    RenderTexture* a = pool.GetTempBuffer(32, 16, 2, 0, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "TempBuffer 1");
    EXPECT_EQ(a->GetHideFlags(), 4);
    pool.ReleaseTempBuffer(a);
    RenderTexture* b = pool.GetTempBuffer(32, 16, 2, 0, 0, kRTReadWriteSRGB, 1); // gamma space: mode 2 matches too
    EXPECT_EQ(b, a);
    pool.ReleaseTempBuffer(b);
    // Differing only in anti-aliasing: a new buffer with the next number.
    RenderTexture* c = pool.GetTempBuffer(32, 16, 2, 0, 0, kRTReadWriteDefault, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetName(), "TempBuffer 2");
    // The free buffer has 1 sample and the request wants 2, so the first buffer stays in the free
    // list while the new one counts as taken. Reusing it earlier used up no number, hence
    // "TempBuffer 2".
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    // Taken buffers go as well as free ones, so c must not be used after this.
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetFreeCount() + pool.GetTakenCount(), 0u);
}

TEST(TempRenderTexturePoolTest, RefusedRequestsReturnNull)
{
    TempRenderTexturePool pool;
    struct Case
    {
        int w, h, flags, aa;
    };
    // No camera size is set yet, so a side of 0 has nothing to take its value from. The cube rows
    // fail for unequal sides (32 x 16) and for a side that is no power of two (24). The last three
    // rows carry sample counts other than 1, 2, 4 or 8.
    const Case cases[] = {{0, 16, 0, 1}, {16, 0, 0, 1}, {0, 0, kTempBufferCubeMap, 1}, {32, 16, kTempBufferCubeMap, 1},
                          {24, 24, kTempBufferCubeMap, 1}, {16, 16, 0, 3}, {16, 16, 0, 16}, {16, 16, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pool.GetTempBuffer(c.w, c.h, 0, 0, c.flags, 0, c.aa), nullptr) << c.w << "x" << c.h << " flags " << c.flags << " aa " << c.aa;
    // With a camera size, a size of 0 takes it; a cube map still refuses.
    TempRenderTexturePool::SetCameraSizeSource([](int& w, int& h) {
        w = 40;
        h = 30;
        return true;
    });
    RenderTexture* sized = pool.GetTempBuffer(0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->GetWidth(), 40);
    EXPECT_EQ(pool.GetTempBuffer(0, 0, 0, 0, kTempBufferCubeMap, 0, 1), nullptr);
    // The source is static and outlives the pool. Left in place, it would turn later requests for
    // size 0 into 40 x 30.
    TempRenderTexturePool::SetCameraSizeSource(nullptr);
    pool.ReleaseAll();
}

TEST(TempRenderTexturePoolTest, FreeBuffersAgeOutAfterFifteenFrames)
{
    TempRenderTexturePool pool;
    RenderTexture* a = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    // The id is kept because the pointer dangles once the pool destroys the buffer, whereas
    // looking up an id then gives null.
    const int id = a->GetInstanceID();
    pool.ReleaseTempBuffer(a);
    // A free buffer survives as many collections as the limit says and goes at the next one: 15
    // calls keep it, the 16th destroys it. With a limit of 0 the first call does.
    for (int frame = 0; frame < 15; ++frame)
        pool.GarbageCollect(15);
    EXPECT_NE(LookupInstanceID(id), nullptr);
    pool.GarbageCollect(15);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0u);

    RenderTexture* b = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    const int idB = b->GetInstanceID();
    pool.ReleaseTempBuffer(b);
    pool.GarbageCollect(0);
    EXPECT_EQ(LookupInstanceID(idB), nullptr);
}

TEST(TempRenderTexturePoolTest, ReleasingABufferNotHandedOutIsReported)
{
    TempRenderTexturePool pool;
    RenderTexture* own = MakeRT(8, 8);
    Destroyer d{own};
    LogCapture log;
    pool.ReleaseTempBuffer(own);
    RenderTexture* a = pool.GetTempBuffer(8, 8, 0, 0, 0, 0, 1);
    pool.ReleaseTempBuffer(a);
    pool.ReleaseTempBuffer(a); // twice
    EXPECT_EQ(log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"), 2u);
    // Neither refused release changed the free list. The foreign texture was not adopted and still
    // belongs to its Destroyer, and the second release did not list a twice, which would let two
    // callers receive the same buffer.
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    pool.ReleaseAll();
}
} // namespace
