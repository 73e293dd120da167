/*
 * Checks how splat textures are blended into the base map and how alpha weights are gathered,
 * using textures of one flat colour so that the expected bytes can be worked out by hand.
 * SplatTerrain puts the textures and both resolutions into the splat database of a new terrain,
 * the test runs the bake or the gathering, and BasePixel reads one baked pixel back. BasePixel
 * sees what the last bake left, so BuildBaseMap must run before it. The tests destroy the textures
 * themselves, along with the terrain.
 */
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

using namespace terraintest;

namespace
{
// A readable texture of one colour (RGBA bytes).
Texture2D* SolidTexture(int size, ColorRGBA32 color, int format = kTexFormatRGBA32)
{
    auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    t->Allocate(size, size, format, 0, 1, 0);
    std::vector<ColorRGBA32> pixels(size_t(size) * size_t(size), color);
    t->SetPixels32(0, pixels.data(), int(pixels.size()));
    return t;
}

// A terrain whose splats use the textures, weighted by the given alpha textures.
TerrainData* SplatTerrain(std::vector<Texture2D*> splats, std::vector<Texture2D*> alphas, int alphaResolution, int baseResolution)
{
    TerrainData* data = NewTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    SplatDatabase& db = data->GetSplatDatabase();
    // A null texture still gets an entry, so splat numbers match positions in the list.
    for (Texture2D* t : splats)
    {
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(t);
        splat.tileSize = Vector2f(16, 16);
        db.GetSplatPrototypes().push_back(splat);
    }
    // Alpha texture i weighs splats 4 * i to 4 * i + 3, one per colour channel, so the order of
    // this list matters.
    for (Texture2D* t : alphas)
        db.GetAlphaTextures().push_back(PPtr<Texture2D>(t));
    db.SetAlphamapResolution(alphaResolution);
    db.SetBaseMapResolution(baseResolution);
    return data;
}

// Copies out the whole base map and picks row y, column x: at resolution 16, pixel (7, 9) is index
// 9 * 16 + 7 = 151. Both coordinates must be below the resolution.
ColorRGBA32 BasePixel(TerrainData& data, int x, int y)
{
    std::vector<ColorRGBA32> pixels(size_t(data.GetSplatDatabase().GetBaseMapResolution()) * size_t(data.GetSplatDatabase().GetBaseMapResolution()));
    data.GetSplatDatabase().GetBaseMap()->GetPixels32(0, pixels.data());
    return pixels[size_t(y) * size_t(data.GetSplatDatabase().GetBaseMapResolution()) + size_t(x)];
}
} // namespace

TEST(SplatDatabase, WithoutSplatsTheBaseMapIsOpaqueWhite)
{
    TerrainData* data = SplatTerrain({}, {}, 8, 8);
    data->GetSplatDatabase().BuildBaseMap(false);
    const ColorRGBA32 p = BasePixel(*data, 3, 5);
    EXPECT_EQ(p.GetUInt32(), 0xFFFFFFFFu);
    EXPECT_FALSE(data->GetSplatDatabase().IsBaseMapDirty());
    DestroySingleObject(data);
}

TEST(SplatDatabase, BaseMapPixelsAreTheWeightedTexelsInFixedPoint)
{
    Texture2D* green = SolidTexture(4, ColorRGBA32(10, 200, 30, 255));
    Texture2D* blue = SolidTexture(4, ColorRGBA32(0, 40, 250, 255));
    // Splat 0 weighs 255 - 64, splat 1 weighs 64 (red and green channels of alpha texture 0).
    Texture2D* alpha = SolidTexture(8, ColorRGBA32(191, 64, 0, 0));
    // The base map is twice as fine as the alpha map; with flat colours that must not change the
    // result.
    TerrainData* data = SplatTerrain({green, blue}, {alpha}, 8, 16);
    data->GetSplatDatabase().BuildBaseMap(false);
    const ColorRGBA32 p = BasePixel(*data, 7, 9);
    // Products are shifted one by one, then added: red 7 + 0 = 7, green 149 + 10 = 159, blue 22 +
    // 62 = 84.
    EXPECT_EQ(p.r, ((191 * 10) >> 8) + ((64 * 0) >> 8));
    EXPECT_EQ(p.g, ((191 * 200) >> 8) + ((64 * 40) >> 8));
    EXPECT_EQ(p.b, ((191 * 30) >> 8) + ((64 * 250) >> 8));
    // Both splat textures have alpha 255, yet the blended alpha is 0, unlike the opaque white of a
    // terrain without splats.
    EXPECT_EQ(p.a, 0);
    for (Object* o : std::initializer_list<Object*>{data, green, blue, alpha})
        DestroySingleObject(o);
}

TEST(SplatDatabase, ChannelTotalsSaturateInsteadOfCarryingIntoTheNextChannel)
{
    Texture2D* red = SolidTexture(4, ColorRGBA32(250, 0, 0, 255));
    Texture2D* alpha = SolidTexture(8, ColorRGBA32(255, 255, 0, 0)); // both splats fully on
    TerrainData* data = SplatTerrain({red, red}, {alpha}, 8, 8);
    data->GetSplatDatabase().BuildBaseMap(false);
    const ColorRGBA32 p = BasePixel(*data, 0, 0);
    // Each splat adds (255 * 250) >> 8 = 249, together 498. In a packed sum that would leave 242
    // in red and carry 1 into green.
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0) << "the red total must not spill into green";
    for (Object* o : std::initializer_list<Object*>{data, red, alpha})
        DestroySingleObject(o);
}

TEST(SplatDatabase, MissingAndShortAlphaTexturesWeighNothing)
{
    Texture2D* white = SolidTexture(4, ColorRGBA32(255, 255, 255, 255));
    // Five splats, no alpha texture stored at all: on the main thread two are made, the
    // first showing splat 0 everywhere, the second empty; both named after the entry count.
    TerrainData* data = SplatTerrain({white, white, white, white, white}, {}, 8, 8);
    data->GetSplatDatabase().CreateMissingAlphaTextures(kDidLoadThreaded);
    EXPECT_EQ(data->GetSplatDatabase().GetAlphaTextureCount(), 0) << "the loading thread's awake makes none";
    data->GetSplatDatabase().CreateMissingAlphaTextures(kDefaultAwakeFromLoad);
    // Four splats share one texture, so five need two.
    ASSERT_EQ(data->GetSplatDatabase().GetAlphaTextureCount(), 2);
    Texture2D* first = data->GetSplatDatabase().GetAlphaTexture(0);
    Texture2D* second = data->GetSplatDatabase().GetAlphaTexture(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "SplatAlpha 2");
    EXPECT_EQ(first->GetTextureFormat(), int(kTexFormatARGB32));
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    data->GetSplatDatabase().GatherAlphamaps(weights);
    // Five bytes per cell, with the splat number running fastest: the first cell's weights are
    // bytes 0 to 4.
    ASSERT_EQ(weights.size(), 8u * 8u * 5u);
    EXPECT_EQ(weights[0], 255);
    for (int s = 1; s < 5; ++s)
        EXPECT_EQ(weights[size_t(s)], 0) << s;

    // A short list read from a file: the third splat's group has no texture and weighs 0.
    TerrainData* shortList = SplatTerrain({white, white, white, white, white}, {first}, 8, 8);
    LogRecorder log;
    // Growing adds a second entry without a texture, which the messages below call alphamap 1.
    shortList->GetSplatDatabase().GrowAlphaTexturesToSplatCount();
    shortList->GetSplatDatabase().GatherAlphamaps(weights);
    EXPECT_TRUE(log.Has("splatdatabase alphamap 1 is null"));
    EXPECT_TRUE(log.Has("splatdatabase alphamap 1 is invalid"));
    EXPECT_EQ(weights[4], 0);
    EXPECT_EQ(weights[0], 255);
    // Both terrains refer to the first alpha texture, so it goes after them, and only once.
    for (Object* o : std::initializer_list<Object*>{shortList, data, white, first, second})
        DestroySingleObject(o);
}

TEST(SplatDatabase, AMissingSplatTextureCountsAsWhiteAndAWrongAlphaSizeResizesTheResolution)
{
    Texture2D* alpha = SolidTexture(4, ColorRGBA32(128, 0, 0, 0));
    TerrainData* data = SplatTerrain({nullptr}, {alpha}, 8, 4);
    LogRecorder log;
    data->GetSplatDatabase().BuildBaseMap(false);
    EXPECT_TRUE(log.Has("Terrain splat 0 is null."));
    EXPECT_TRUE(log.Has("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting"));
    // The texture's real size wins over the setting: 8 becomes 4.
    EXPECT_EQ(data->GetSplatDatabase().GetAlphamapResolution(), 4);
    // White at weight 128 gives 32640 >> 8 = 127.
    EXPECT_EQ(BasePixel(*data, 1, 1).r, (128 * 255) >> 8);
    for (Object* o : std::initializer_list<Object*>{data, alpha})
        DestroySingleObject(o);
}
