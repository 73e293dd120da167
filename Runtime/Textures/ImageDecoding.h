// Encoded images in memory into texture pixels (JPEG through libjpeg, PNG through libpng),
// and images into PNG bytes. JPEG becomes RGB24 and PNG ARGB32, the file's first row the
// texture's top row; data neither decoder takes shows an 8x8 question-mark placeholder. The
// bytes are untrusted: the libraries' errors end a decode with false, and pixels are only
// ever written into a view of the image's own size.
#pragma once

#include "Runtime/Graphics/ImageBlitter.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

// Decodes `bytes` into the texture and uploads it. True also for the placeholder; false when
// compression was asked for and the device could take it (there is no compressor), or when a
// decoder had to stop (the texture may then keep a new size and format).
bool LoadMemoryImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, bool markNonReadable);

// The two decoders alone (no upload, no placeholder); `outTemporary` receives the RGBA32
// buffer of a compression request.
bool LoadJPGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, std::vector<uint8_t>* outTemporary);
bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, std::vector<uint8_t>* outTemporary);

// Decodes JPEG or PNG bytes into pixels of their own: JPEG as RGB24, PNG as ARGB32, rows in
// the texture order (the file's first row last). False, with no pixels, for bytes neither
// decoder takes.
bool DecodeImageToPixels(const uint8_t* bytes, size_t size, int& width, int& height, int& format, std::vector<uint8_t>& pixels);

// Encodes the image (rows from the last to row 0); false, with the buffer empty, for a view
// the blitter cannot read or an encoder error.
bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& out);
bool EncodeImageToPNGString(const ImageReference& image, std::string& out);

// The libjpeg warnings of the last JPEG decode (each refill past the data's end is one).
int GetLastJPEGWarningCount();
