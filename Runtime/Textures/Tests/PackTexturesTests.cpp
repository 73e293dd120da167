// Texture atlas packing: placement and rectangles, shared and empty inputs, reduction to the
// maximum size, block copies into compressed atlases, shrinking until everything fits, and the
// packing tree's alignment.
#include "Runtime/Textures/PackTextures.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace texturetest;

namespace
{
// Textures made for one test and destroyed with it.
struct Textures
{
    // Declared first, so it is constructed before the constructor body changes gGraphicsCaps and
    // destroyed after the destructor has taken down the textures.
    CapsOverride caps;
    std::vector<Texture2D*> made;
    // Above every maximum the tests pass to PackTextures, so that argument sets the limit and not
    // the device. It also leaves room for the 3000-pixel-wide source.
    Textures() { gGraphicsCaps.maxTextureSize = 4096; }
    ~Textures()
    {
        for (Texture2D* t : made)
            DestroySingleObject(t);
    }
    Texture2D* Solid(int w, int h, ColorRGBA32 colour, bool mipmaps = false)
    {
        Texture2D* t = Make<Texture2D>("solid");
        made.push_back(t);
        t->Allocate(w, h, kTexFormatRGBA32, mipmaps ? kTextureOptionMipmaps : 0, 1, 0);
        std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h), colour);
        // Each level is filled directly with the plain colour. The buffer made for level 0 covers
        // the smaller ones: for 64 x 64, level 3 takes 8 * 8 = 64 of its 4096 pixels. The max
        // keeps a side at 1 once the shift would give 0.
        for (int mip = 0; mip < t->CountMipmaps(); ++mip)
            t->SetPixels32(mip, pixels.data(), std::max(1, w >> mip) * std::max(1, h >> mip));
        return t;
    }
    // A DXT texture whose every block holds `block` (8 or 16 bytes).
    Texture2D* Blocks(int side, int format, const std::vector<uint8_t>& block)
    {
        Texture2D* t = Make<Texture2D>("blocks");
        made.push_back(t);
        t->Allocate(side, side, format, 0, 1, 0);
        // Stops before a block that would not fit whole. An 8 x 8 DXT1 image has four blocks of 8
        // bytes, written at 0, 8, 16 and 24.
        for (size_t at = 0; at + block.size() <= size_t(t->GetImageSize()); at += block.size())
            std::memcpy(t->GetRawImageData() + at, block.data(), block.size());
        return t;
    }
    // Left without size or format, since PackTextures chooses both.
    Texture2D* Atlas()
    {
        Texture2D* t = Make<Texture2D>("atlas");
        made.push_back(t);
        return t;
    }
};

// Reads four bytes per pixel in ARGB32 order, so it suits atlases of that format and no others;
// tests check or expect the format before relying on it.
ColorRGBA32 PixelAt(Texture2D& t, int x, int y, int mip = 0)
{
    ImageReference image;
    EXPECT_TRUE(t.GetImageReference(image, 0, mip));
    const uint8_t* p = image.GetRowPtr(y) + size_t(x) * 4;
    // ARGB32 bytes: a, r, g, b.
    return ColorRGBA32(p[1], p[2], p[3], p[0]);
}

bool SameColour(ColorRGBA32 a, ColorRGBA32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace

TEST(PackTextures, FourEqualTexturesFillAQuarterEachWithTheirPixelsAndMipLevels)
{
    Textures t;
    const ColorRGBA32 colours[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                    ColorRGBA32(255, 255, 0, 128)};
    Texture2D* inputs[4];
    for (int i = 0; i < 4; ++i)
        inputs[i] = t.Solid(64, 64, colours[i], true);
    Texture2D* atlas = t.Atlas();
    Rectf rects[4];
    ASSERT_TRUE(PackTextures(*atlas, 2048, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(atlas->GetPixelWidth(), 128);
    EXPECT_EQ(atlas->GetPixelHeight(), 128);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(atlas->HasMipmaps());
    // Marks the quarters already taken, indexed by twice the rectangle's origin. The asserts on x
    // and y come first because they keep those indices at 0 or 1.
    bool corner[2][2] = {};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rects[i].width, 0.5f);
        EXPECT_EQ(rects[i].height, 0.5f);
        ASSERT_TRUE(rects[i].x == 0.0f || rects[i].x == 0.5f);
        ASSERT_TRUE(rects[i].y == 0.0f || rects[i].y == 0.5f);
        EXPECT_FALSE(corner[int(rects[i].x * 2)][int(rects[i].y * 2)]) << "each quarter holds one texture";
        corner[int(rects[i].x * 2)][int(rects[i].y * 2)] = true;
        // Rectangles are fractions of the atlas, so an origin of 0.5 is pixel 64. The samples at
        // +10 and +50 lie inside the 64-pixel region, and on level 1 +20 and +3 lie inside its
        // 32-pixel one.
        const int x = int(rects[i].x * 128), y = int(rects[i].y * 128);
        EXPECT_TRUE(SameColour(PixelAt(*atlas, x + 10, y + 50), colours[i])) << i;
        // Level 1 holds the texture's level 1 at half the place.
        EXPECT_TRUE(SameColour(PixelAt(*atlas, x / 2 + 20, y / 2 + 3, 1), colours[i])) << i;
    }
}

TEST(PackTextures, ARepeatedTextureSharesOneRegionAndANullInputGetsAnEmptyRectangle)
{
    Textures t;
    Texture2D* a = t.Solid(32, 32, ColorRGBA32(10, 20, 30, 255));
    Texture2D* b = t.Solid(16, 16, ColorRGBA32(40, 50, 60, 255));
    Texture2D* inputs[4] = {a, nullptr, b, a};
    // Filled with values that no packing produces, so a rectangle left unwritten would be noticed.
    Rectf rects[4] = {Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9)};
    ASSERT_TRUE(PackTextures(*t.Atlas(), 2048, 4, inputs, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_NE(rects[0], rects[2]);
}

TEST(PackTextures, ASourceWiderThanTheMaximumIsHalvedAndForcesAnARGB32Atlas)
{
    Textures t;
    // A 3000 x 4 DXT1 texture (which alone would make a DXT1 atlas): its width is halved to
    // 1500 under 2048.
    Texture2D* wide = t.Blocks(4, kTexFormatDXT1, std::vector<uint8_t>(8, 0));
    // Replaces the 4 x 4 image that Blocks made; the new pixels are cleared next because the
    // earlier fill covered the old image.
    wide->Allocate(3000, 4, kTexFormatDXT1, 0, 1, 0);
    std::memset(wide->GetRawImageData(), 0, size_t(wide->GetImageSize()));
    Texture2D* inputs[1] = {wide};
    Rectf rect;
    Texture2D* atlas = t.Atlas();
    ASSERT_TRUE(PackTextures(*atlas, 2048, 1, inputs, &rect, 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    // 1500 does not fit in 1024, so the width goes to the next power of two. The rectangle is then
    // 1500 / 2048 wide, about 0.73.
    EXPECT_EQ(atlas->GetPixelWidth(), 2048);
    EXPECT_FLOAT_EQ(rect.width * float(atlas->GetPixelWidth()), 1500.0f);
}

TEST(PackTextures, DXT1AndDXT5SourcesMakeADXT5AtlasWithTheDXT1BlocksExpanded)
{
    Textures t;
    const std::vector<uint8_t> colourBlock = {1, 2, 3, 4, 5, 6, 7, 8};
    // A DXT5 block is 8 bytes of alpha followed by 8 of colour. All bytes differ from those of the
    // DXT1 block, so a mixed-up half or source is visible.
    std::vector<uint8_t> dxt5Block = {11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28};
    Texture2D* dxt1 = t.Blocks(8, kTexFormatDXT1, colourBlock);
    Texture2D* dxt5 = t.Blocks(8, kTexFormatDXT5, dxt5Block);
    Texture2D* inputs[2] = {dxt1, dxt5};
    Rectf rects[2];
    Texture2D* atlas = t.Atlas();
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, inputs, rects, 0, false, false));
    ASSERT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
    const int width = atlas->GetPixelWidth();
    auto block = [&](const Rectf& r) {
        // Turns the rectangle into block coordinates, then into a byte offset: in an atlas 16
        // pixels wide, a region at pixel (8, 4) is block (2, 1), so (1 * 4 + 2) * 16 = 96.
        const int bx = int(r.x * float(width)) / 4, by = int(r.y * float(atlas->GetPixelHeight())) / 4;
        return atlas->GetRawImageData() + size_t(by * (width / 4) + bx) * 16;
    };
    const uint8_t* copied = block(rects[1]);
    EXPECT_EQ(std::vector<uint8_t>(copied, copied + 16), dxt5Block) << "DXT5 blocks are copied as they are";
    const uint8_t* expanded = block(rects[0]);
    EXPECT_EQ(std::vector<uint8_t>(expanded + 8, expanded + 16), colourBlock) << "a DXT1 block is the colour half of its DXT5 block";
    // The first two bytes of a DXT5 block are its alpha end points; with both at 255, the values
    // interpolated between them are 255 as well.
    EXPECT_EQ(expanded[0], 255) << "with an alpha that decodes to 255";
    EXPECT_EQ(expanded[1], 255);
}

TEST(PackTextures, TexturesThatDoNotFitAtTheMaximumShrinkByQuartersUntilTheyDo)
{
    Textures t;
    // Side by side, two textures need 128 pixels at first and still 72 at a side of 36; at 27 they
    // need 54, which is under 64.
    Texture2D* inputs[2] = {t.Solid(64, 64, ColorRGBA32(200, 0, 0, 255)), t.Solid(64, 64, ColorRGBA32(0, 200, 0, 255))};
    Rectf rects[2];
    Texture2D* atlas = t.Atlas();
    // 64 -> 48 -> 36 -> 27: two of 27 fit side by side in 64.
    ASSERT_TRUE(PackTextures(*atlas, 64, 2, inputs, rects, 0, false, false));
    EXPECT_EQ(atlas->GetPixelWidth(), 64);
    EXPECT_EQ(atlas->GetPixelHeight(), 64);
    for (const Rectf& r : rects)
    {
        EXPECT_FLOAT_EQ(r.width * 64.0f, 27.0f);
        EXPECT_FLOAT_EQ(r.height * 64.0f, 27.0f);
    }
    // The regions hold the scaled-down sources.
    EXPECT_TRUE(SameColour(PixelAt(*atlas, int(rects[0].x * 64) + 13, int(rects[0].y * 64) + 13), ColorRGBA32(200, 0, 0, 255)));
    // Offset 13 is the middle of a 27-pixel region, away from edges where scaling might blend in
    // other colours.
    EXPECT_TRUE(SameColour(PixelAt(*atlas, int(rects[1].x * 64) + 13, int(rects[1].y * 64) + 13), ColorRGBA32(0, 200, 0, 255)));
}

TEST(PackTextures, WhenNothingFitsWithinAHundredShrinksNoRectangleIsWritten)
{
    Textures t;
    Texture2D* inputs[2] = {t.Solid(16, 16, ColorRGBA32(1, 2, 3, 4)), nullptr};
    Rectf rects[2] = {Rectf(7, 7, 7, 7), Rectf(7, 7, 7, 7)};
    // A padding wider than the atlas leaves no leaf room for anything.
    EXPECT_FALSE(PackTextures(*t.Atlas(), 64, 2, inputs, rects, 100, false, false));
    // A real input's rectangle is written only once the packing has succeeded, so the caller's old
    // value survives a failure.
    EXPECT_EQ(rects[0], Rectf(7, 7, 7, 7));
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0)) << "a null input holds its empty rectangle already";
}

TEST(PackTextures, AlignedSplitsFallOnMultiplesOfFour)
{
    // The root needs just its size; its origin starts at 0. Each Insert splits free space further
    // and returns the leaf that it gave out.
    AtlasNode root;
    root.width = 64;
    root.height = 32;
    AtlasNode* first = root.Insert(5, 5, 0, true);
    ASSERT_NE(first, nullptr);
    AtlasNode* second = root.Insert(5, 5, 0, true);
    ASSERT_NE(second, nullptr);
    // Block copies need regions that start on 4 x 4 block borders. After a region 5 wide, the next
    // such place is 8, not 5.
    for (const AtlasNode* leaf : {first, second})
    {
        EXPECT_EQ(int(leaf->x) % 4, 0) << leaf->x;
        EXPECT_EQ(int(leaf->y) % 4, 0) << leaf->y;
    }
    EXPECT_NE(first, second);
    // Unaligned, the second region starts right after the first.
    AtlasNode plain;
    plain.width = 64;
    plain.height = 32;
    plain.Insert(5, 5, 0, false);
    // child[1] is the space left over beside the first region; it starts at 5 because nothing is
    // rounded up without alignment.
    EXPECT_EQ(plain.child[1]->x, 5.0f);
}
