// Two-dimensional textures: allocation, device sizes, upload (plain, scaled and padded),
// pixel access from scripts, and the stored form with its refusals.
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace texturetest;

namespace
{
TEST(Texture2DAllocate, SidesAndFormatsAreChecked)
{
    // One texture serves all rows, so an Allocate must cope with what the row before left behind.
    // The checks after the loop read the result of the last row, which therefore has to stay 3 x 5
    // in RGB24.
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    struct Case
    {
        int w, h, format, images;
        bool ok;
        const char* message;
    };
    // The limit of 10000 is inclusive, so 10001 is the first side refused. In the float row one
    // image takes 10000 x 10000 x 16 bytes = 1.6 billion, which still fits in 32 bits; six of them
    // make 9.6 billion, so the check has to cover the total and not just one image.
    const Case cases[] = {
        {10001, 4, kTexFormatRGBA32, 1, false, "Texture has out of range width / height"},
        {4, 10001, kTexFormatRGBA32, 1, false, "Texture has out of range width / height"},
        {-1, 4, kTexFormatRGBA32, 1, false, "Texture has out of range width / height"},
        {4, -8, kTexFormatRGBA32, 1, false, "Texture has out of range width / height"},
        {4, 4, 20, 1, false, "TextureFormat is invalid!"},
        {4, 4, 0, 1, false, "TextureFormat is invalid!"},
        // 10000 x 10000 passes the size check (PVRTC 2 bpp keeps the buffer at 25 MB).
        {10000, 10000, kTexFormatPVRTC_RGB2, 1, true, nullptr},
        // The whole buffer overflows 32 bits: refused without a message.
        {10000, 10000, kTexFormatARGBFloat, 6, false, nullptr},
        {3, 5, kTexFormatRGB24, 1, true, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(t->Allocate(c.w, c.h, c.format, 0, c.images, 0), c.ok) << c.w << "x" << c.h << " format " << c.format;
        // A row without a message demands an empty log, whether the allocation succeeds or is
        // refused silently.
        if (c.message)
            EXPECT_EQ(log.Count(c.message), 1u) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
    }
    // 3 x 5 texels of 3 bytes are 45 bytes, with no row padding. The buffer is longer than the
    // image: index 45, the first byte past it, is readable and holds the fill value 0xCD.
    EXPECT_EQ(t->GetImageSize(), 45);
    EXPECT_EQ(t->GetRawImageData()[45], 0xCD);
}

TEST(Texture2DAllocate, DeviceSizesFollowTheNPOTSupport)
{
    struct Case
    {
        int npot;
        int w, h, format, options;
        int dw, dh, wrap;
    };
    // Without support, 100 x 60 grows to the next powers of two, 128 x 64. Restricted support
    // keeps the size but forces wrap mode 1, and asking for mipmaps brings the growth back and
    // leaves the wrap mode alone. Even with full support a block-compressed 30 x 30 becomes 32 x
    // 32, while plain RGBA32 stays at 30 with mipmaps.
    const Case cases[] = {
        {kNPOTNone, 100, 60, kTexFormatRGBA32, 0, 128, 64, 0},
        {kNPOTRestricted, 100, 60, kTexFormatRGBA32, 0, 100, 60, 1},
        {kNPOTRestricted, 100, 60, kTexFormatRGBA32, kTextureOptionMipmaps, 128, 64, 0},
        {kNPOTFull, 30, 30, kTexFormatDXT5, 0, 32, 32, 0},
        {kNPOTFull, 30, 30, kTexFormatRGBA32, kTextureOptionMipmaps, 30, 30, 0},
        {kNPOTNone, 64, 64, kTexFormatRGBA32, 0, 64, 64, 0},
    };
    for (const Case& c : cases)
    {
        CapsOverride caps;
        // The support level must be set before Allocate, which settles the device size and wrap
        // mode: they are read below without any upload.
        gGraphicsCaps.npotSupport = c.npot;
        Texture2D* t = Make<Texture2D>();
        Destroyer d{t};
        ASSERT_TRUE(t->Allocate(c.w, c.h, c.format, c.options, 1, 0));
        EXPECT_EQ(t->GetDeviceWidth(), c.dw);
        EXPECT_EQ(t->GetDeviceHeight(), c.dh);
        EXPECT_EQ(t->GetWrapMode(), c.wrap);
        // The texel size follows the device size, not the requested one: 1/128 for a width of 100
        // that grew.
        EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 1.0f / float(c.dw));
    }
}

// 4x4 texels of a gradient, written through SetPixels32 (so every format holds what it can).
Texture2D* Gradient(int format, int w = 4, int h = 4)
{
    // Red and blue change with x, green and alpha with y, so swapped axes or channels show up as
    // wrong values. The formulas fit a byte up to 4 x 4 (green reaches 3 * 60 + 20 = 200); a fifth
    // row would wrap at 260. The caller owns the texture.
    Texture2D* t = Make<Texture2D>();
    EXPECT_TRUE(t->Allocate(w, h, format, 0, 1, 0));
    std::vector<ColorRGBA32> c;
    // Rows run in the outer loop, so texel (x, y) lands at index y * w + x, the order SetPixels32
    // and the checks use.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.emplace_back(uint8_t(x * 60 + 15), uint8_t(y * 60 + 20), uint8_t(255 - x * 50), uint8_t(80 + 40 * y));
    t->SetPixels32(0, c.data(), int(c.size()));
    return t;
}

TEST(Texture2DUpload, EachUploadableFormatDrawsWhatGetPixels32Reads)
{
    const int formats[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,  kTexFormatRGBA32,   kTexFormatARGB32,
                           kTexFormatRGB565, kTexFormatBGR24,    kTexFormatBGRA32, kTexFormatRGBA4444};
    for (int format : formats)
    {
        Texture2D* t = Gradient(format);
        Destroyer d{t};
        t->UploadPixels(true);
        std::vector<ColorRGBA32> expected(16);
        // The expected values are read back from the texture rather than taken from the gradient,
        // so what a narrow format lost when it was written does not count as an upload error.
        ASSERT_TRUE(t->GetPixels32(0, expected.data()));
        const std::vector<RGBA> drawn = DrawDeviceTexture(t->GetDeviceTextureID(), 4, 4);
        for (int i = 0; i < 16; ++i)
        {
            const ColorRGBA32& e = expected[size_t(i)];
            const RGBA& got = drawn[size_t(i)];
            // The blitter widens narrow fields by shifting and GL by replicating the top bits:
            // for 16-bit formats the stored bits are compared.
            const RGBA keep = format == kTexFormatRGB565 ? RGBA{3, 2, 3, 8}
                              : (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444) ? RGBA{4, 4, 4, 4}
                                                                                                 : RGBA{0, 0, 0, 0};
            // Example for RGB565: a red field of 9 widens to 72 by shifting and to 74 by
            // replication, and both give 9 again after >> 3. Alpha is shifted by 8, which turns
            // both sides into 0 because the format stores none.
            const int want[4] = {e.r, e.g, e.b, e.a};
            for (int c = 0; c < 4; ++c)
            {
                // Alpha8 stores no colour, so only channel 3 is compared.
                if (format == kTexFormatAlpha8 && c < 3)
                    continue;
                EXPECT_EQ(got[size_t(c)] >> keep[size_t(c)], want[c] >> keep[size_t(c)]) << "format " << format << " texel " << i << " channel " << c;
            }
        }
    }
}

TEST(Texture2DUpload, RestrictedNPOTSizesGoUpScaledAndPadded)
{
    CapsOverride caps;
    gGraphicsCaps.npotSupport = kNPOTNone;
    Texture2D* t = Gradient(kTexFormatRGBA32, 3, 2);
    Destroyer d{t};
    // Only the width has to grow, from 3 to 4; the height of 2 is already a power of two.
    EXPECT_EQ(t->GetDeviceWidth(), 4);
    EXPECT_EQ(t->GetDeviceHeight(), 2);
    t->UploadPixels(true);
    EXPECT_TRUE(t->IsUploaded());
    // Two device textures exist after this upload, a scaled one under the main id and a padded one
    // under the second id, and drawing uses the padded one. Without it the reads through the
    // second id below would mean nothing, so the test stops here.
    ASSERT_TRUE(t->IsPaddedCopyUploaded());
    EXPECT_EQ(t->GetDeviceTextureID(), t->GetSecondTextureID());
    std::vector<ColorRGBA32> px(6);
    ASSERT_TRUE(t->GetPixels32(0, px.data()));
    // The padded copy: the three columns, then the last column repeated.
    const std::vector<RGBA> padded = DrawDeviceTexture(t->GetSecondTextureID(), 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Column 3 lies outside the image and takes column 2: texel (3, 1) is compared with
            // px[1 * 3 + 2], the last of the six.
            const ColorRGBA32& e = px[size_t(y * 3 + std::min(x, 2))];
            EXPECT_EQ(padded[size_t(y * 4 + x)], (RGBA{e.r, e.g, e.b, e.a})) << x << "," << y;
        }
    // The scaled copy keeps the corners.
    const std::vector<RGBA> scaled = DrawDeviceTexture(t->GetMainTextureID(), 4, 2);
    EXPECT_EQ(scaled[0], (RGBA{px[0].r, px[0].g, px[0].b, px[0].a}));
}

TEST(Texture2DPixels, ScriptAccessRefusesWithItsMessages)
{
    Texture2D* t = Gradient(kTexFormatRGBA32);
    Destroyer d{t};
    ColorRGBAf colours[16];
    {
        LogCapture log;
        // The gradient has no mipmaps and a single image, so level 1 here and image 1 below are
        // the first indices out of range.
        EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, colours, 1));
        EXPECT_EQ(log.Count("Invalid mip level"), 1u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, colours, 0, 1));
        EXPECT_EQ(log.Count("Invalid image index"), 1u);
    }
    std::vector<ColorRGBA32> px(16, ColorRGBA32(1, 2, 3, 4));
    std::vector<ColorRGBA32> before(16);
    t->GetPixels32(0, before.data());
    t->SetPixels32(0, px.data(), 15); // one too few: nothing
    std::vector<ColorRGBA32> after(16);
    t->GetPixels32(0, after.data());
    // 64 bytes are the 16 texels of 4 bytes. A write that stopped after 15 texels would show up
    // here as a difference.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), 64), 0);

    t->SetName("Sheet");
    // The second argument gives up the pixel memory after the upload. From then on the texture is
    // unreadable and its raw data pointer is null, so code holding an older pointer must not use
    // it.
    t->Apply(false, true);
    EXPECT_FALSE(t->IsReadable());
    EXPECT_TRUE(t->IsUnreloadable());
    EXPECT_EQ(t->GetRawImageData(), nullptr);
    LogCapture log;
    // One read and one write, which together make the two messages counted below; both paths check
    // readability.
    t->GetPixels(0, 0, 1, 1, colours, 0);
    t->SetPixels32(0, px.data(), 16);
    EXPECT_EQ(log.Count("Texture 'Sheet' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                        "readable in the Texture Import Settings."),
              2u);
    // With its pixels gone the texture has nothing to send, and the upload reports that instead of
    // reading through the null pointer.
    t->UploadPixels(false);
    EXPECT_EQ(log.Count("No Texture memory available to upload"), 1u);
}

TEST(Texture2DPixels, ApplyOnACompressedTextureKeepsItsMipmaps)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(8, 8, kTexFormatDXT1, kTextureOptionMipmaps, 1, 0));
    // Gives the blocks defined contents before they are uploaded.
    std::memset(t->GetRawImageData(), 0, size_t(t->GetImageSize()));
    LogCapture log;
    // The first argument asks for new mipmaps, which a compressed texture can't have built from
    // its blocks. Apply uploads the levels already stored, without a complaint, and then drops the
    // memory as the second argument asks.
    t->Apply(true, true);
    EXPECT_EQ(log.Count("Rebuilding mipmaps"), 0u);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_FALSE(t->IsReadable());
}

TEST(Texture2DPixels, CompressedLevelsReadThroughTheDecoderOrAsZeros)
{
    // ETC2 RGB: one block, individual mode, left half (255, 2, 2), right half (2, 255, 2).
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(4, 4, kTexFormatETC2_RGB8, 0, 1, 0));
    const uint8_t block[8] = {0xF0, 0x0F, 0x00, 0x00, 0, 0, 0, 0};
    // A 4 x 4 image in this format is a single block of 8 bytes, so the copy fills it exactly.
    std::memcpy(t->GetRawImageData(), block, 8);
    std::vector<ColorRGBA32> px(16);
    ASSERT_TRUE(t->GetPixels32(0, px.data()));
    // Index 0 is column 0, in the left half of the block, and index 3 is column 3, in the right
    // half. Reading both proves that the halves are neither swapped nor merged.
    EXPECT_EQ(px[0].GetUInt32(), ColorRGBA32(255, 2, 2, 255).GetUInt32());
    EXPECT_EQ(px[3].GetUInt32(), ColorRGBA32(2, 255, 2, 255).GetUInt32());
    // Uploads through the device's software decoder.
    t->UploadPixels(true);
    const std::vector<RGBA> drawn = DrawDeviceTexture(t->GetDeviceTextureID(), 4, 4);
    EXPECT_EQ(drawn[0], (RGBA{255, 2, 2, 255}));
    EXPECT_EQ(drawn[15], (RGBA{2, 255, 2, 255}));

    // DXT has no software decoder: it reads as zeros.
    Texture2D* dxt = Make<Texture2D>();
    Destroyer d2{dxt};
    ASSERT_TRUE(dxt->Allocate(4, 4, kTexFormatDXT1, 0, 1, 0));
    // The buffer starts with nines, so zeros afterwards prove that GetPixels32 wrote them. It
    // still returns true: a caller can't tell from the result that nothing was decoded. Alpha is
    // zero as well.
    std::vector<ColorRGBA32> zeros(16, ColorRGBA32(9, 9, 9, 9));
    ASSERT_TRUE(dxt->GetPixels32(0, zeros.data()));
    for (const ColorRGBA32& c : zeros)
        EXPECT_EQ(c.GetUInt32(), 0u);
}

// --- Stored form ---

ByteArray Store(Texture2D& t)
{
    // Runs the texture through the same transfer that loading uses. The tests below read the
    // result back as it is, or edit fields in it at fixed offsets.
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(t, bytes);
    return bytes;
}

TEST(Texture2DStoredForm, RoundTripKeepsPixelsAndSettings)
{
    Texture2D* t = Gradient(kTexFormatRGBA32);
    Destroyer d{t};
    t->GetSettings().m_FilterMode = 0;
    t->GetSettings().m_WrapMode = 1;
    const ByteArray bytes = Store(*t);
    Texture2D* back = Make<Texture2D>("copy");
    Destroyer d2{back};
    DeserializeObjectFromBuffer(*back, bytes);
    // Deserializing returns no verdict; a null refusal is the sign that the data was accepted. It
    // is asserted first because a refused texture has no pixel memory for the memcmp below.
    ASSERT_EQ(back->GetLoadRefusal(), nullptr);
    EXPECT_STREQ(back->GetName(), "tex");
    EXPECT_EQ(back->GetPixelWidth(), 4);
    EXPECT_EQ(back->GetFilterMode(), 0);
    EXPECT_EQ(back->GetWrapMode(), 1);
    EXPECT_EQ(std::memcmp(back->GetRawImageData(), t->GetRawImageData(), 64), 0);
}

// Offsets of the stored fields after the name "tex" (4-byte length, 3 bytes, 1 of alignment).
constexpr size_t kWidthAt = 8, kHeightAt = 12, kImageSizeAt = 16, kFormatAt = 20, kMipMapAt = 24, kImageCountAt = 28;

TEST(Texture2DStoredForm, BrokenTexturesAreRefusedAndNeverUploaded)
{
    Texture2D* t = Gradient(kTexFormatRGBA32);
    Destroyer d{t};
    const ByteArray good = Store(*t);
    // Copies the four bytes in native order to any offset, without needing alignment. The edits
    // take it as a parameter because they are stored as plain function pointers, which a capturing
    // lambda can't become.
    auto put = [](ByteArray& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    struct Case
    {
        const char* name;
        void (*edit)(ByteArray& b, decltype(put)& p);
        const char* rule;
    };
    // The good texture needs 4 x 4 x 4 = 64 bytes, so 60 is too small. With the mipmap flag set,
    // the levels of 64, 16 and 4 bytes need 84, and the stored 64 fall short. The last row leaves
    // the fields alone and cuts 8 bytes off the end.
    const Case cases[] = {
        {"width", [](ByteArray& b, decltype(put)& p) { p(b, kWidthAt, 20000); }, "its width or height lies outside 0..10000"},
        {"height", [](ByteArray& b, decltype(put)& p) { p(b, kHeightAt, -4); }, "its width or height lies outside 0..10000"},
        {"format", [](ByteArray& b, decltype(put)& p) { p(b, kFormatAt, 22); }, "its texture format is invalid"},
        {"images", [](ByteArray& b, decltype(put)& p) { p(b, kImageCountAt, 3); }, "its image count is neither 1 nor 6"},
        {"size", [](ByteArray& b, decltype(put)& p) { p(b, kImageSizeAt, 60); }, "its image size is below what its size and format need"},
        {"mips", [](ByteArray& b, decltype(put)&) { b[kMipMapAt] = 2; }, "its image size is below what its size and format need"},
        {"overflow",
         [](ByteArray& b, decltype(put)& p) {
             // Both values pass the earlier rules: 6 is an allowed count, and 0x20000000 bytes are
             // more than enough for one image. Only the product, 3221225472, is too large, being
             // above the largest signed 32-bit number.
             p(b, kImageCountAt, 6);
             p(b, kImageSizeAt, 0x20000000);
         },
         "its image data is too large"},
        {"short",
         [](ByteArray& b, decltype(put)&) { b.resize_uninitialized(b.size() - 8); },
         "its stored data ends early"},
    };
    for (const Case& c : cases)
    {
        ByteArray bytes = good;
        // Guards the offsets: if the layout ahead of the width changed, byte 8 would no longer
        // hold 4 and the edits would hit other fields.
        ASSERT_EQ(bytes[kWidthAt], 4);
        c.edit(bytes, put);
        Texture2D* back = Make<Texture2D>();
        Destroyer d2{back};
        LogCapture log;
        DeserializeObjectFromBuffer(*back, bytes);
        // The awake is where an accepted texture would go up to the device. It runs on the refused
        // one to show that it stays away from the missing pixels and that load and awake together
        // report the corruption once.
        back->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_STREQ(back->GetLoadRefusal(), c.rule) << c.name;
        EXPECT_EQ(log.Count(std::string("Texture 'tex' is corrupted and is not loaded: ") + c.rule + "."), 1u) << c.name << log.Text();
        EXPECT_EQ(back->GetRawImageData(), nullptr) << c.name;
        EXPECT_FALSE(back->IsUploaded()) << c.name;
        EXPECT_EQ(log.Count("No Texture memory available to upload"), 0u);
    }
}

TEST(Texture2DStoredForm, LoadingThreadTexturesWaitInTheUploadQueue)
{
    Texture2D* t = Gradient(kTexFormatRGBA32);
    Destroyer d{t};
    const ByteArray bytes = Store(*t);
    Texture2D* back = Make<Texture2D>();
    Destroyer d2{back};
    DeserializeObjectFromBuffer(*back, bytes);
    // This awake only puts the texture in the queue; the device is not touched until
    // UploadQueuedTextures runs. The queue is static, so the count of one relies on earlier tests
    // having left it empty.
    back->AwakeAfterLoadOnLoadingThread();
    EXPECT_EQ(Texture2D::GetQueuedTextureCountForTests(), 1u);
    EXPECT_FALSE(back->IsUploaded());
    Texture2D::UploadQueuedTextures();
    EXPECT_EQ(Texture2D::GetQueuedTextureCountForTests(), 0u);
    EXPECT_TRUE(back->IsUploaded());
}

// The loading integration of every frame uploads the queued textures; a texture destroyed
// while it waited leaves the queue and is never touched.
TEST(Texture2DStoredForm, TheLoadingIntegrationUploadsQueuedTexturesAndForgetsDestroyedOnes)
{
    Texture2D* t = Gradient(kTexFormatRGBA32);
    Destroyer d{t};
    const ByteArray bytes = Store(*t);
    Texture2D* back = Make<Texture2D>();
    Destroyer d2{back};
    DeserializeObjectFromBuffer(*back, bytes);
    back->AwakeAfterLoadOnLoadingThread();
    // No Destroyer guards this one, because the test destroys it by hand while it waits and a
    // second destruction would follow at the end of the scope.
    Texture2D* gone = Make<Texture2D>();
    DeserializeObjectFromBuffer(*gone, bytes);
    gone->AwakeAfterLoadOnLoadingThread();
    DestroySingleObject(gone);
    EXPECT_EQ(Texture2D::GetQueuedTextureCountForTests(), 1u);

    // A persistent manager has to exist while preloading runs. One is made only if there is none,
    // and only that one is destroyed again, so a manager set up elsewhere survives the test.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    {
        // The inner scope ends the preload manager before the persistent manager is destroyed.
        PreloadManager manager;
        manager.UpdatePreloading(false);
    }
    if (ownManager)
        DestroyPersistentManager();
    EXPECT_EQ(Texture2D::GetQueuedTextureCountForTests(), 0u);
    EXPECT_TRUE(back->IsUploaded());
}
} // namespace

namespace
{
// A 6x6 ETC1 texture is stored in (6*4*6+7)/8 = 18 bytes, below its four 8-byte blocks: its
// padded 8x8 copy holds whole blocks, the missing bytes as zeros.
TEST(Texture2DUpload, ShortETC1DataGoesUpWithZeroBlocks)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(6, 6, kTexFormatETC_RGB4, 0, 1, 0));
    // The device copy of 8 x 8 needs 4 x 8 = 32 bytes. The 18 stored ones fill blocks 0 and 1 and
    // two bytes of block 2, leaving 14 to be supplied as zeros.
    ASSERT_EQ(t->GetImageSize(), 18);
    const uint8_t red[8] = {0xF8, 0x00, 0x00, 0x02, 0, 0, 0, 0}; // differential (31, 0, 0), +2
    std::memcpy(t->GetRawImageData(), red, 8);
    std::memcpy(t->GetRawImageData() + 8, red, 8);
    t->GetRawImageData()[16] = 0xF8; // block 2: individual mode, R 15 | 8, the rest zero
    t->GetRawImageData()[17] = 0x00;
    t->UploadPixels(true);
    ASSERT_TRUE(t->IsPaddedCopyUploaded());
    EXPECT_EQ(t->GetDeviceWidth(), 8);
    // Texel (x, y) is at y * 8 + x, so columns 0 and 5 of row 0 fall in blocks 0 and 1, and rows 4
    // and 5 in blocks 2 and 3.
    const std::vector<RGBA> px = DrawDeviceTexture(t->GetDeviceTextureID(), 8, 8);
    EXPECT_EQ(px[0], (RGBA{255, 2, 2, 255}));
    EXPECT_EQ(px[5], (RGBA{255, 2, 2, 255}));
    EXPECT_EQ(px[4 * 8 + 0], (RGBA{255, 2, 2, 255}));
    // Column 2 is in the right half of block 2, whose red of 8 widens to 8 * 17 = 136; the
    // modifier of +2 gives 138. In the left half 15 widens to 255, where adding 2 clamps.
    EXPECT_EQ(px[4 * 8 + 2], (RGBA{138, 2, 2, 255}));
    EXPECT_EQ(px[5 * 8 + 5], (RGBA{2, 2, 2, 255})); // block 3: all zero bytes
}
} // namespace
