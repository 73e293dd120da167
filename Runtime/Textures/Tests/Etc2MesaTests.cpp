// The software ETC2 decoder against Mesa's own ETC2 decoding: the headless context is an
// OpenGL ES 3 one, which takes the ETC2 formats natively. Seeded random blocks of each format
// are uploaded to GL, drawn point-filtered and read back, and must equal the software result.
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <random>

using namespace texturetest;

namespace
{
constexpr GLenum kGLCompressedRGB8ETC2 = 0x9274;
constexpr GLenum kGLCompressedRGB8PunchThroughETC2 = 0x9276;
constexpr GLenum kGLCompressedRGBA8ETC2EAC = 0x9278;

TEST(ETC2AgainstMesa, RandomBlocksDecodeAsMesaDecodes)
{
    struct Case
    {
        int format;
        GLenum glFormat;
    };
    const Case cases[] = {{kTexFormatETC2_RGB8, kGLCompressedRGB8ETC2},
                          {kTexFormatETC2_RGB8_A1, kGLCompressedRGB8PunchThroughETC2},
                          {kTexFormatETC2_RGBA8, kGLCompressedRGBA8ETC2EAC}};
    const int w = 32, h = 32; // 64 blocks per texture
    std::mt19937 random(20261217);
    for (const Case& c : cases)
        for (int round = 0; round < 4; ++round)
        {
            const int size = CalculateImageSize(w, h, c.format);
            std::vector<uint8_t> data(static_cast<size_t>(size));
            for (uint8_t& b : data)
                b = uint8_t(random());
            std::vector<uint8_t> expected(static_cast<size_t>(w * h * 4));
            ASSERT_TRUE(DecompressTextureImage(c.format, w, h, data.data(), size, w, h, expected.data()));

            GfxDeviceGLES20& d = gfxtest::Device();
            GLuint name = 0;
            glGenTextures(1, &name);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, name);
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, c.glFormat, w, h, 0, size, data.data());
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            d.InvalidateState();
            const TextureID id = d.CreateTextureID();
            d.RegisterNativeTexture(id, name);
            // Drawn without blending, so alpha reaches the frame buffer as it is.
            const std::vector<RGBA> drawn = DrawDeviceTexture(id, w, h);
            for (int i = 0; i < w * h; ++i)
            {
                const uint8_t* e = expected.data() + size_t(i) * 4;
                ASSERT_EQ(drawn[size_t(i)], (RGBA{e[0], e[1], e[2], e[3]}))
                    << "format " << c.format << " round " << round << " pixel " << i % w << "," << i / w;
            }
            GfxDevice::GetTextureIdMap().erase(id);
            glDeleteTextures(1, &name);
            d.InvalidateState();
        }
}
} // namespace
