// Volume textures: the creation checks, the mip chain's size, and the stored form.
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
TEST(Texture3DTest, CreationChecks)
{
    Texture3D* t = Make<Texture3D>();
    Destroyer d{t};
    struct Case
    {
        int w, h, depth, format;
        const char* message;
    };
    const Case cases[] = {{2048, 1, 1, kTexFormatAlpha8, "Texture3D has out of range width / height / depth"},
                          {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
                          {4, 4, 4, 0, "Invalid texture format for Texture3D"},
                          {4, 6, 4, kTexFormatAlpha8, "Texture3D has non-power of two size"},
                          {4, 4, 0, kTexFormatAlpha8, "Texture3D has non-power of two size"}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(t->InitTexture(c.w, c.h, c.depth, c.format, false));
        EXPECT_EQ(log.Count(c.message), 1u) << c.message;
    }
    ASSERT_TRUE(t->InitTexture(4, 4, 16, kTexFormatAlpha8, true));
    EXPECT_EQ(t->GetMipmapCount(), 5);
    EXPECT_EQ(t->GetDataSize(), 256 + 32 + 4 + 2 + 1);
    // This device has no volume textures: nothing is uploaded, the pixels stay.
    t->UpdateImageData(true);
    EXPECT_FALSE(t->IsUploaded());
    EXPECT_NE(t->GetImageData(), nullptr);
}

TEST(Texture3DTest, UploadsGoToTheDeviceOnlyWhenItReportsVolumeTextures)
{
    // The OpenGL ES device's own upload only says it cannot; a device that reports volume
    // textures is asked, one that does not is never asked.
    for (const bool reported : {false, true})
    {
        CapsOverride caps;
        gGraphicsCaps.has3DTextures = reported;
        Texture3D* t = Make<Texture3D>();
        Destroyer d{t};
        ASSERT_TRUE(t->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        LogCapture log;
        t->UpdateImageData(false);
        EXPECT_EQ(log.Count("3D textures are not supported by OpenGLES!"), reported ? 1u : 0u) << reported;
        EXPECT_EQ(t->IsUploaded(), reported);
        t->ReleaseDeviceTexture(true);
        EXPECT_FALSE(t->IsUploaded());
        t->RestoreDeviceTexture();
        EXPECT_EQ(t->IsUploaded(), reported);
    }
}

TEST(Texture3DTest, StoredFormRoundTripsAndRefusesWrongSizes)
{
    Texture3D* t = Make<Texture3D>();
    Destroyer d{t};
    ASSERT_TRUE(t->InitTexture(2, 2, 2, kTexFormatRGB24, false));
    for (int i = 0; i < 24; ++i)
        t->GetImageData()[i] = uint8_t(i);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*t, bytes);
    Texture3D* back = Make<Texture3D>();
    Destroyer d2{back};
    DeserializeObjectFromBuffer(*back, bytes);
    ASSERT_EQ(back->GetLoadRefusal(), nullptr);
    EXPECT_EQ(back->GetDepth(), 2);
    EXPECT_EQ(back->GetImageData()[23], 23);

    // Depth 3 (after "tex": width at 8, height at 12, depth at 16).
    ByteArray broken = bytes;
    const int32_t three = 3;
    std::memcpy(broken.data() + 16, &three, 4);
    Texture3D* refused = Make<Texture3D>();
    Destroyer d3{refused};
    LogCapture log;
    DeserializeObjectFromBuffer(*refused, broken);
    EXPECT_EQ(log.Count("Texture 'tex' is corrupted and is not loaded: its sides are not powers of two up to 1024."), 1u) << log.Text();
    EXPECT_EQ(refused->GetImageData(), nullptr);
    // A data size that does not match the sizes.
    ByteArray shortData = bytes;
    shortData.resize_uninitialized(shortData.size() - 12);
    Texture3D* cut = Make<Texture3D>();
    Destroyer d4{cut};
    DeserializeObjectFromBuffer(*cut, shortData);
    EXPECT_NE(cut->GetLoadRefusal(), nullptr);
    EXPECT_EQ(cut->GetImageData(), nullptr);
}
} // namespace
