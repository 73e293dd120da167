/*
 * Decodes PNG and JPEG data into a texture or a byte buffer, and encodes images as PNG. RunPng and
 * RunJpeg read the header, ask a DecodeTarget for a view of that size, and write the rows upside
 * down, because files start at the top and row 0 here is the bottom. A fatal library error jumps
 * back into the Run function, which cleans up and returns false. LoadMemoryImageIntoTexture tries
 * PNG, then JPEG, then draws a placeholder.
 */
#include "Runtime/Textures/ImageDecoding.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Textures/JpegMemorySource.h"
#include "Runtime/Textures/Texture2D.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

// The libraries report errors by longjmp. Every function below that calls setjmp keeps only
// plain data in its frame (the jump skips destructors); buffers with owners live in the
// callers' frames.

namespace
{
// Shared by all JPEG decodes: reset when one starts and set when it ends, whether or not it
// succeeded. A successful PNG decode leaves it alone.
int gLastJpegWarnings = 0;

const uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Rows from the bottom (texture row 0) up; 1 is red.
const char* const kPlaceholderRows[8] = {"00011000", "00011000", "00000000", "00011000", "00001100", "01100110", "01100110", "00111100"};

// When this is false, the request quietly becomes an uncompressed load.
bool CompressionAvailable(bool compress) { return compress && gGraphicsCaps.supportsTextureFormat[kTexFormatDXT1]; }

// The view decoded pixels go into: the texture's level 0, or the temporary RGBA32 buffer of a
// compression request (the whole mip chain when the texture has mipmaps). Null view on failure.
bool PrepareTarget(Texture2D& texture, int width, int height, int targetFormat, bool compress, std::vector<uint8_t>* temporary,
                   ImageReference& view)
{
    // Storage that already has the right size and format is reused; otherwise it is allocated
    // again, keeping the texture's choice about mipmaps.
    if (texture.GetPixelWidth() != width || texture.GetPixelHeight() != height || texture.GetTextureFormat() != targetFormat ||
        !texture.GetRawImageData())
    {
        if (!texture.Allocate(width, height, targetFormat, texture.HasMipmaps() ? kTextureOptionMipmaps : 0, 1, 0))
            return false;
    }
    if (compress)
    {
        if (!temporary)
            return false;
        // Sizes are worked out in 64 bits so that large images are refused instead of wrapping:
        // 32768 x 32768 at four bytes is 2^32, above INT32_MAX.
        const int64_t bytes = texture.HasMipmaps() ? CalculateMipChainSize64(width, height, kTexFormatRGBA32, CalculateMipMapCount(width, height, 1))
                                                   : CalculateImageSize64(width, height, kTexFormatRGBA32);
        if (bytes > INT32_MAX)
            return false;
        temporary->assign(size_t(bytes), 0);
        // The view covers only level 0, at the front of the buffer; the rest of a mip chain stays
        // zero.
        view = ImageReference(width, height, width * 4, kTexFormatRGBA32, temporary->data());
    }
    else if (!texture.GetImageReference(view, 0, 0))
        return false;
    // The decoders write width x height pixels without further checks, so a view of any other size
    // must be refused here.
    return view.GetImageData() && view.GetWidth() == width && view.GetHeight() == height;
}

// Where a decoder puts its pixels: a view of the decoded size in the format it asks for.
struct DecodeTarget
{
    virtual ~DecodeTarget() = default;
    // Called once per decode, after the header is known and before any pixel is written. False
    // makes the decoder give up.
    virtual bool Prepare(int width, int height, int format, ImageReference& view) = 0;
};

// Borrows the texture and the temporary buffer, which must outlive the decode. A compression
// request without a temporary buffer fails.
struct TextureTarget final : DecodeTarget
{
    TextureTarget(Texture2D& t, bool c, std::vector<uint8_t>* tmp) : texture(t), compress(c), temporary(tmp) {}
    bool Prepare(int width, int height, int format, ImageReference& view) override
    {
        return PrepareTarget(texture, width, height, format, compress, temporary, view);
    }
    Texture2D& texture;
    bool compress;
    std::vector<uint8_t>* temporary;
};

// Decodes into the caller's vector and remembers the size and format, so that they can be read
// once the decoder has finished.
struct BufferTarget final : DecodeTarget
{
    explicit BufferTarget(std::vector<uint8_t>& p) : pixels(p) {}
    bool Prepare(int w, int h, int f, ImageReference& view) override
    {
        const int64_t bytes = int64_t(w) * int64_t(h) * GetBytesPerPixel(f);
        // The limit is 2^30 bytes inclusive: 16384 x 16384 at four bytes is exactly that and is
        // still accepted.
        if (w <= 0 || h <= 0 || bytes > (int64_t(1) << 30))
            return false;
        pixels.assign(size_t(bytes), 0);
        width = w;
        height = h;
        format = f;
        view = ImageReference(w, h, w * GetBytesPerPixel(f), f, pixels.data());
        return true;
    }
    std::vector<uint8_t>& pixels;
    int width = 0, height = 0, format = 0;
};

// --- JPEG ---

struct JpegError
{
    // Must stay the first member: JpegErrorExit gets a pointer to it and casts that to the whole
    // JpegError.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. libjpeg does not expect this
// function to return, so it leaves by jumping to the setjmp in RunJpeg.
void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Callers create this on the heap, outside RunJpeg's frame. Locals changed after setjmp are
// indeterminate after a jump, while the decoder state in here remains valid for cleanup. Creating
// it with "new JpegJob()" also zeroes it, so compress is false unless set.
struct JpegJob
{
    DecodeTarget* target;
    const uint8_t* bytes;
    size_t size;
    bool compress;
    jpeg_decompress_struct cinfo;
    JpegError error;
};

bool RunJpeg(JpegJob& job)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    // The error handler must be in place before jpeg_create_decompress, which can already report
    // errors.
    cinfo.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = &JpegErrorExit;
    // Reached a second time, with a non-zero result, when any libjpeg call below fails.
    if (setjmp(job.error.jump))
    {
        gLastJpegWarnings = int(job.error.pub.num_warnings);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    SetupJpegMemorySource(&cinfo, job.bytes, job.size);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output fields are final only after jpeg_start_decompress.
    const int components = cinfo.output_components;
    const int64_t stride = int64_t(components) * int64_t(cinfo.output_width);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    ImageReference view;
    // Only grey and three-component images are taken, so four-component CMYK is refused. Prepare
    // is tested last, which leaves the target untouched when the header is unsuitable.
    if ((components != 1 && components != 3) || stride > INT32_MAX || cinfo.output_width > 0x7FFFFFFF || cinfo.output_height > 0x7FFFFFFF ||
        !job.target->Prepare(width, height, job.compress ? kTexFormatDXT1 : kTexFormatRGB24, view))
    {
        gLastJpegWarnings = int(job.error.pub.num_warnings);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Comes from libjpeg's image pool, so it is released with the decoder on the error path too.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, JDIMENSION(stride), 1);
    const int bpp = GetBytesPerPixel(view.GetFormat());
    // Scanlines arrive from the top, so with a height of 4 the first goes to row 3 and the last to
    // row 0.
    for (int y = height - 1; y >= 0 && cinfo.output_scanline < cinfo.output_height; --y)
    {
        jpeg_read_scanlines(&cinfo, row, 1);
        uint8_t* out = view.GetRowPtr(y);
        const JSAMPLE* in = row[0];
        for (int x = 0; x < width; ++x, out += bpp)
        {
            if (components == 3)
            {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
            }
            else
                out[0] = out[1] = out[2] = in[x];
            // Only the RGBA32 buffer of a compression request has a fourth byte; JPEG carries no
            // alpha, so it becomes opaque.
            if (bpp == 4)
                out[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    // Read after finishing, so that warnings raised there are counted. Warnings alone do not fail
    // the decode.
    gLastJpegWarnings = int(job.error.pub.num_warnings);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// --- PNG ---

struct PngJob
{
    DecodeTarget* target;
    const uint8_t* bytes;
    size_t size;
    size_t position;
    bool compress;
    // Held in the job rather than in a local so that the error branch of RunPng can free it after
    // a jump. It starts as null, which free accepts.
    png_bytep* rows; // owned by the caller
    png_structp png;
    png_infop info;
};

void PngWarning(png_structp, png_const_charp) {}

// Copies what is left and then raises an error if that was too little: with 10 bytes left and 16
// wanted, 10 are copied before the jump. The position never passes the size, so the subtraction
// cannot wrap.
void PngRead(png_structp png, png_bytep out, size_t length)
{
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    const size_t left = job->size - job->position;
    const size_t n = length < left ? length : left;
    std::memcpy(out, job->bytes + job->position, n);
    job->position += n;
    if (n < length)
        png_error(png, "Read past the end of the PNG data");
}

bool RunPng(PngJob& job)
{
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &PngWarning);
    if (!job.png)
        return false;
    job.info = png_create_info_struct(job.png);
    if (!job.info)
    {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        return false;
    }
    // Every png_error below ends up here, including those raised by this function itself, so
    // cleanup is in one place.
    if (setjmp(png_jmpbuf(job.png)))
    {
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        std::free(job.rows);
        job.rows = nullptr;
        return false;
    }
    png_set_read_fn(job.png, &job, &PngRead);
    png_read_info(job.png, job.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // These transforms bring the various PNG colour types to four channels of eight bits: 16-bit
    // samples are cut down, and palettes, low-depth grey and transparency chunks are expanded. The
    // row size check below confirms the result.
    png_set_strip_16(job.png);
    png_set_packing(job.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) || png_get_valid(job.png, job.info, PNG_INFO_tRNS))
        png_set_expand(job.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job.png);
    // ARGB32 stores alpha first, while the RGBA32 buffer of a compression request stores it last.
    if (!job.compress)
        png_set_swap_alpha(job.png);
    // Applies to pixels without alpha, which need a fourth byte to fill the row.
    png_set_filler(job.png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0;
    // Corrects only files that state a gamma. With a file gamma of 0.5 the product with 2.0 is 1,
    // so the values stay as they are.
    if (png_get_gAMA(job.png, job.info, &fileGamma))
        png_set_gamma(job.png, 2.0, fileGamma);
    // Must precede png_read_update_info, which fixes the transforms; only after that does
    // png_get_rowbytes describe the converted rows.
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        png_error(job.png, "PNG too large");
    // The rows are written straight into a view with four bytes per pixel, so a longer row would
    // run past its end.
    if (png_get_rowbytes(job.png, job.info) != size_t(width) * 4)
        png_error(job.png, "Unexpected PNG row size");
    ImageReference view;
    if (!job.target->Prepare(int(width), int(height), job.compress ? kTexFormatDXT5 : kTexFormatARGB32, view))
        png_error(job.png, "PNG target could not be made");
    job.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (!job.rows)
        png_error(job.png, "Out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        job.rows[i] = view.GetRowPtr(int(height - 1 - i));
    // Called again for its return value, the number of passes: 1 for a plain image, 7 for an
    // interlaced one. Every pass goes over the same rows and adds to the pixels already there.
    const int passes = png_set_interlace_handling(job.png);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(job.png, job.rows, nullptr, height);
    // Reads on to the end of the file's chunks, so data cut off after the pixels still fails the
    // decode.
    png_read_end(job.png, nullptr);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    std::free(job.rows);
    job.rows = nullptr;
    return true;
}

struct PngWriteJob
{
    const uint8_t* pixels; // rows of width x bytes, row 0 first
    int width, height, rowBytes;
    bool rgb;
    std::vector<uint8_t>* out;
};

// Grows the output vector by each piece libpng produces, in order.
void PngWrite(png_structp png, png_bytep data, size_t length)
{
    std::vector<uint8_t>* out = static_cast<PngWriteJob*>(png_get_io_ptr(png))->out;
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

// On failure, bytes already written stay in the output vector; EncodeImageToPNG clears them.
bool RunPngWrite(PngWriteJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    job.out->reserve(4096);
    png_set_write_fn(png, &job, &PngWrite, &PngFlush);
    // Level 1 is zlib's fastest setting, at the price of larger output.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(job.width), png_uint_32(job.height), 8, job.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Undoes the bottom-up storage: the highest row is written first, as the top line of the PNG.
    for (int y = job.height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(job.pixels + size_t(y) * size_t(job.rowBytes)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

// A failure after the header was accepted can leave the texture resized and partly filled, so
// callers should not count on its old contents.
bool LoadJPGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, std::vector<uint8_t>* outTemporary)
{
    gLastJpegWarnings = 0;
    if (!bytes)
        return false;
    TextureTarget target(texture, compress, outTemporary);
    JpegJob* job = new JpegJob();
    job->target = &target;
    job->bytes = bytes;
    job->size = size;
    job->compress = compress;
    const bool ok = RunJpeg(*job);
    delete job;
    return ok;
}

bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, std::vector<uint8_t>* outTemporary)
{
    // The length is tested before the comparison, which reads eight bytes.
    if (!bytes || size <= 7 || std::memcmp(bytes, kPngSignature, 8) != 0)
        return false;
    TextureTarget target(texture, compress, outTemporary);
    PngJob job{};
    job.target = &target;
    job.bytes = bytes;
    job.size = size;
    job.compress = compress;
    return RunPng(job);
}

// The signature alone picks the decoder, and a damaged PNG is not tried as a JPEG. Compression is
// never requested, so the format is ARGB32 for PNG and RGB24 for JPEG. On failure the pixels are
// cleared, and width, height and format keep the caller's values.
bool DecodeImageToPixels(const uint8_t* bytes, size_t size, int& width, int& height, int& format, std::vector<uint8_t>& pixels)
{
    if (!bytes)
        return false;
    BufferTarget target(pixels);
    bool ok = false;
    if (size > 7 && std::memcmp(bytes, kPngSignature, 8) == 0)
    {
        PngJob job{};
        job.target = &target;
        job.bytes = bytes;
        job.size = size;
        ok = RunPng(job);
    }
    else
    {
        gLastJpegWarnings = 0;
        JpegJob* job = new JpegJob();
        job->target = &target;
        job->bytes = bytes;
        job->size = size;
        ok = RunJpeg(*job);
        delete job;
    }
    if (!ok)
    {
        pixels.clear();
        return false;
    }
    width = target.width;
    height = target.height;
    format = target.format;
    return true;
}

int GetLastJPEGWarningCount() { return gLastJpegWarnings; }

bool LoadMemoryImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress, bool markNonReadable)
{
    compress = CompressionAvailable(compress);
    std::vector<uint8_t> temporary;
    if (!LoadPNGIntoTexture(texture, bytes, size, compress, &temporary))
    {
        // A PNG that failed halfway may already have filled this buffer.
        temporary.clear();
        if (!LoadJPGIntoTexture(texture, bytes, size, compress, &temporary))
        {
            // Neither decoder accepted the data, so the texture becomes an 8 x 8 picture without
            // mipmaps, and the call can still return true.
            if (!texture.Allocate(8, 8, kTexFormatRGB24, 0, 1, 0))
                return false;
            ImageReference view;
            if (texture.GetImageReference(view, 0, 0))
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                    {
                        uint8_t* p = view.GetRowPtr(y) + x * 3;
                        const bool red = kPlaceholderRows[y][x] == '1';
                        // Red is full in both colours; green and blue decide between red (0) and
                        // white (255).
                        p[0] = 255;
                        p[1] = p[2] = red ? 0 : 255;
                    }
        }
    }
    const int format = texture.GetTextureFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        return false;
    temporary.clear();
    // Set before ApplyWithMipmaps, so the flags are already in force when it runs.
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.ApplyWithMipmaps();
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& out)
{
    out.clear();
    // Views without pixels (formats the blitter has no layout for) and float images (which the
    // blitter refuses) would encode memory nothing filled.
    if (!image.GetImageData() || image.GetFormat() == kTexFormatARGBFloat)
        return false;
    // Formats without alpha become RGB and all others RGBA, the two layouts RunPngWrite can
    // describe. The blit below converts the pixels, so RGB565 is widened to three bytes.
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    Image copy(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (!copy.GetImageData())
        return false;
    ImageReference::BlitImage(copy, image, kBlitNoScale);
    PngWriteJob job{copy.GetImageData(), copy.GetWidth(), copy.GetHeight(), copy.GetRowBytes(), rgb, &out};
    // Clearing drops a partly written file, so a non-empty result means success.
    if (!RunPngWrite(job))
        out.clear();
    return !out.empty();
}

bool EncodeImageToPNGString(const ImageReference& image, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    // The length is passed explicitly because PNG data contains zero bytes. On failure the string
    // keeps its old contents.
    out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

// Encodes level 0 of the first image and needs its pixels in memory. The output vector is cleared
// only once EncodeImageToPNG is reached, so the two earlier failures leave it as it was.
bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out)
{
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
        return false;
    }
    ImageReference view;
    if (!GetImageReference(view, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    if (!EncodeImageToPNG(view, out))
    {
        ErrorString("Failed to encode to PNG");
        return false;
    }
    return true;
}
