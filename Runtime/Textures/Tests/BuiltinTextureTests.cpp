// The built-in textures made at graphics start (the test environment runs the graphics-start
// callbacks, as the player does).
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace texturetest;
using Chromaton::GetDefaultTextureIDForDimension;

namespace
{
// Checks the built-in textures through raw pixel bytes, through object counts around a second
// creation call, and through the device's tables and a draw. The tests expect the textures to
// exist already and do not create them first. Byte reads image 0, mip level 0 and returns one byte
// of a pixel in storage order, so c counts bytes of the format rather than red, green, blue,
// alpha.
uint8_t Byte(Texture2D& t, int x, int y, int c)
{
    ImageReference view;
    EXPECT_TRUE(t.GetImageReference(view, 0, 0));
    return view.GetRowPtr(y)[x * GetBytesPerPixel(view.GetFormat()) + c];
}

TEST(BuiltinTextures, ExistFromGraphicsStartAndAreMadeOnce)
{
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetHideFlags(), 13);
    std::vector<Object*> before;
    Object::FindObjectsOfType(Texture::kClassID, &before, false);
    // A second call must leave the set of Texture objects at the same size: it may not add
    // textures beside those made at graphics start.
    CreateBuiltinTextures();
    std::vector<Object*> after;
    Object::FindObjectsOfType(Texture::kClassID, &after, false);
    EXPECT_EQ(before.size(), after.size());
}

TEST(BuiltinTextures, PixelRules)
{
    Texture2D& circle = *GetBuiltinSoftCircleTexture();
    // At the centre d is 0, so 255 * 1 + 0.5 = 255.5 is cut to 255; at x = 0, dx is -32/32, d is 1
    // and the 0.5 left over is cut to 0.
    EXPECT_EQ(Byte(circle, 32, 32, 0), 255);
    EXPECT_EQ(Byte(circle, 0, 32, 0), 0);
    // dx = 16/32: d = 0.25, 255 * 0.75 + 0.5 = 191.75.
    EXPECT_EQ(Byte(circle, 48, 32, 0), 191);
    Texture2D& att = *GetBuiltinAttenuationTexture();
    ASSERT_EQ(att.GetTextureFormat(), kTexFormatAlpha8); // Mesa's device lacks Alpha16
    EXPECT_EQ(Byte(att, 0, 0, 0), 255);
    EXPECT_EQ(Byte(att, 512, 0, 0), 19);
    EXPECT_EQ(Byte(att, 1023, 0, 0), 0);
    // Clamping holds lookups past the end on the last texel, which is 0, instead of wrapping round
    // to the bright first one.
    EXPECT_EQ(att.GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(Byte(*GetBuiltinBlackTexture(), 1, 1, 3), 0);
    EXPECT_EQ(Byte(*GetBuiltinWhiteTexture(), 3, 3, 0), 255);

    // The first random-rotation pixel, from the generator seeded like seed 0.
    uint32_t x = 0, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
    // One xorshift step; x is 0 here, so t is 0 too and the new w is just w ^ (w >> 19).
    const uint32_t t = x ^ (x << 11);
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    // The low 23 bits are scaled to 0..1 and then to a full turn in radians.
    const float angle = float(w & 0x7FFFFF) * 1.1920930e-7f * 6.2831855f;
    const double c = std::cos(double(angle));
    EXPECT_EQ(Byte(*GetBuiltinRandomRotationTexture(), 0, 0, 0), uint8_t(int(255.0 * (c / 2 + 0.5) + 0.5)));
}

TEST(BuiltinTextures, DefaultsPerDimensionAndPropertyBindings)
{
    EXPECT_EQ(GetDefaultTextureIDForDimension(0), 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(1), 0);
    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDim2D), 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDimAny), GetDefaultTextureIDForDimension(kTexDim2D));
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim3D), 0); // no volume textures here
    EXPECT_NE(GetDefaultTextureIDForDimension(kTexDimCUBE), 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(9), 0);
    int index = -1;
    // The lookup writes the slot into index, which then picks the entry in the device's texEnvs,
    // so it has to succeed before the array is read.
    ASSERT_TRUE(IsBuiltinTexEnvParam("white", &index));
    EXPECT_EQ(gfxtest::Device().GetBuiltinParamValues().texEnvs[index].textureID, GetBuiltinWhiteTexture()->GetDeviceTextureID());
    ASSERT_TRUE(IsBuiltinTexEnvParam("quarn_Lightmap", &index));
    EXPECT_EQ(gfxtest::Device().GetBuiltinParamValues().texEnvs[index].textureID, GetBuiltinBlackTextureID());
    // The default 2D texture draws its grey.
    const std::vector<RGBA> px = DrawDeviceTexture(GetDefaultTextureIDForDimension(kTexDim2D), 2, 2);
    EXPECT_EQ(px[0], (RGBA{128, 128, 128, 128}));
}
} // namespace
