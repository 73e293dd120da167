// The software decoder for compressed texture data the device cannot take and for pixel reads:
// PVRTC 2 and 4 bits per pixel (formats 30-33) and ETC2 (45-47) into RGBA32 pixels. Every
// other format is declined. The decoder never reads past `srcSize` bytes of the source: data
// sized below the whole blocks that cover it reads as zero bytes past its end.
#pragma once

#include <cstdint>

// PVRTC: decodes width x height pixels into rows of width x 4 bytes; sides that are not
// powers of two are declined. ETC2: decodes the destWidth x destHeight area (the source's
// block rows holding ceil(destWidth/4) blocks) into rows of destWidth x 4 bytes. False, with
// the destination untouched, for any other format.
bool DecompressTextureImage(int format, int width, int height, const uint8_t* src, int srcSize, int destWidth, int destHeight,
                            uint8_t* dest);
// The same, with a mip level that only the calling convention carries.
bool DecompressTextureImageLevel(int format, int width, int height, int mipLevel, const uint8_t* src, int srcSize, int destWidth,
                                 int destHeight, uint8_t* dest);
