// Cube maps: the face checks, mip rebuilds, the upload of six faces and the refusal of cube
// maps that are not six square faces.
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
// Exercises cube maps at the three points where a wrong shape can enter: InitCubemap, mip building
// with upload, and loading from stored bytes. InitCubemap refuses bad sizes up front, so the later
// tests get their malformed maps by other ways, through Allocate or through the bytes of a plain
// Texture2D. Each refusal is checked by its logged message and by the state left behind. A
// Destroyer beside each object cleans it up when the test ends.
TEST(CubemapTest, FacesMustBeSquarePowersOfTwo)
{
    Cubemap* c = Make<Cubemap>();
    Destroyer d{c};
    struct Case
    {
        int w, h;
        const char* message;
    };
    // Sizes that fail one check or both: 64 x 32 has powers of two but is not square, 48 x 48 is
    // the reverse. 16 x 24 fails both and must give the power-of-two message, so that check comes
    // first.
    const Case cases[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}, {16, 24, "Texture has non-power of two size"}};
    for (const Case& k : cases)
    {
        LogCapture log;
        EXPECT_FALSE(c->InitCubemap(k.w, k.h, kTexFormatRGBA32, 0));
        EXPECT_EQ(log.Count(k.message), 1u) << k.w << "x" << k.h;
    }
    ASSERT_TRUE(c->InitCubemap(8, 8, kTexFormatRGBA32, kTextureOptionMipmaps));
    EXPECT_EQ(c->GetImageCount(), 6);
    EXPECT_EQ(c->GetTextureDimension(), kTexDimCUBE);
    EXPECT_EQ(c->GetSourceTextures().size(), 6u);
}

TEST(CubemapTest, UploadSendsSixFacesOrNothing)
{
    Cubemap* c = Make<Cubemap>();
    Destroyer d{c};
    ASSERT_TRUE(c->InitCubemap(4, 4, kTexFormatRGBA32, kTextureOptionMipmaps));
    c->GenerateMipmaps();
    c->UploadPixels(true);
    EXPECT_TRUE(c->IsUploaded());
    EXPECT_EQ(c->GetWrapMode(), kTexWrapClamp);
    EXPECT_NE(gfxtest::Device().LookupTextureName(c->GetDeviceTextureID()), 0);

    Cubemap* five = Make<Cubemap>();
    Destroyer d2{five};
    // Allocate takes any image count, here 5, where InitCubemap gives six. Mip building and upload
    // each check the count and log their own message.
    ASSERT_TRUE(five->Allocate(4, 4, kTexFormatRGBA32, kTextureOptionMipmaps, 5, 0));
    LogCapture log;
    five->GenerateMipmaps();
    EXPECT_EQ(log.Count("Cubemap must have 6 faces"), 1u);
    five->UploadPixels(true);
    EXPECT_EQ(log.Count("GetGLWidth() != GetGLHeight() || m_ImageCount != 6"), 1u);
    EXPECT_FALSE(five->IsUploaded());
}

TEST(CubemapTest, StoredCubeMapsRoundTripAndBrokenOnesAreRefused)
{
    Cubemap* c = Make<Cubemap>();
    Destroyer d{c};
    ASSERT_TRUE(c->InitCubemap(2, 2, kTexFormatAlpha8, 0));
    // 2 x 2 pixels of one byte on six faces are 24 bytes, so byte 23 is the last pixel of the last
    // face and shows that all faces were stored.
    for (int i = 0; i < 24; ++i)
        c->GetRawImageData()[i] = uint8_t(i);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*c, bytes);
    Cubemap* back = Make<Cubemap>();
    Destroyer d2{back};
    DeserializeObjectFromBuffer(*back, bytes);
    ASSERT_EQ(back->GetLoadRefusal(), nullptr);
    EXPECT_EQ(back->GetRawImageData()[23], 23);

    // One face only: refused, never uploaded.
    Texture2D* plain = Make<Texture2D>();
    Destroyer d3{plain};
    ASSERT_TRUE(plain->Allocate(2, 2, kTexFormatAlpha8, 0, 1, 0));
    ByteArray one(kMemTempAlloc);
    SerializeObjectToBuffer(*plain, one);
    // A Texture2D's stored form plus an empty reference list reads as a cube map.
    const uint8_t noSources[4] = {0, 0, 0, 0};
    for (uint8_t b : noSources)
        one.push_back(b);
    Cubemap* broken = Make<Cubemap>();
    Destroyer d4{broken};
    LogCapture log;
    DeserializeObjectFromBuffer(*broken, one);
    broken->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(log.Count("a cube map needs six square faces"), 1u);
    // Refused data is dropped, so the awake call finds no pixels to upload.
    EXPECT_EQ(broken->GetRawImageData(), nullptr);
    EXPECT_FALSE(broken->IsUploaded());
}
} // namespace
