// Texture upload of the OpenGL ES 2.0 device: format choice and software fallbacks.
#pragma once

#include <cstdint>

// Decodes one compressed image of `srcSize` bytes into 32-bit RGBA pixels of the destination
// size (rows of destWidth x 4 bytes); false when the decoder does not know the format (then
// nothing was written). The texture module installs its decoder at graphics start.
typedef bool (*TextureDecompressFunction)(int format, int width, int height, const uint8_t* src, int srcSize, int destWidth, int destHeight,
                                          uint8_t* dst);
void SetTextureDecompressor(TextureDecompressFunction function);

// The format actually uploaded for `format`: the format itself when the GPU takes it, else
// the format it is converted or decompressed to.
int ChooseUploadFormat(int format, bool& isCompressed, bool& decompress);

// GL format, sRGB GL format, GL type and fallback of a texture format (-1: no GL upload).
struct TextureFormatGL
{
    int32_t glFormat;
    int32_t glFormatSRGB;
    int32_t glType;
    int32_t fallback;
};
const TextureFormatGL& GetTextureFormatGL(int format);
