// Images: a UIImage holds a CGImage (RGBA rows, top row first) made from PNG or JPEG bytes
// through the engine's decoders, from a file, or from another CGImage; it encodes to PNG (the
// engine's encoder) and JPEG (libjpeg). Image views show one, date pickers keep a date.
#include "Platform/PexlaNative/Graphics.h"

#include "Registration/PexlaCoreRegistration.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Textures/ImageDecoding.h"

#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pexla
{
namespace uikit
{
namespace
{
// Upper bound on decoded pixels: 2 to the 26th is 67,108,864, which an 8192 by 8192 image meets
// exactly and passes. At four bytes a pixel the output stays within 256 MiB.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// The engine's decoded pixels (texture row order, RGB24 or ARGB32) as an RGBA image, top row first.
bool ToRgbaTopDown(int width, int height, int format, const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // A pixel format other than these two gives 0, which the next test turns into a refusal.
    const int bpp = format == kTexFormatRGB24 ? 3 : format == kTexFormatARGB32 ? 4 : 0;
    // The product is taken in 64 bits because two int dimensions can overflow when multiplied, and
    // the test precedes resize so that an oversized image allocates nothing here.
    if (!bpp || int64_t(width) * height > kMaxPixels)
        return false;
    out.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        // Output row y reads source row height - 1 - y: with height 3, output row 0 comes from
        // source row 2.
        const uint8_t* src = in.data() + size_t(height - 1 - y) * size_t(width) * size_t(bpp);
        uint8_t* dst = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, src += bpp, dst += 4)
        {
            if (bpp == 3)
            {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            }
            else
            {
                // Alpha leads in ARGB32 and trails in RGBA, so source bytes are taken in the order
                // 1, 2, 3, 0.
                dst[0] = src[1];
                dst[1] = src[2];
                dst[2] = src[3];
                dst[3] = src[0];
            }
        }
    }
    return true;
}

// The image records the CGImage's id and copies no pixels, so several images made from one CGImage
// refer to the same bytes. The result is never null.
Object* NewImage(const std::string& className, Object& cgImage, float scale, int orientation)
{
    Object& image = NewObject(className);
    StoreProperty(image, "CGImage", {{"type", "CGImage"}, {"value", cgImage.id}});
    // The size getter divides by the scale, so zero, negative, NaN and infinite values become 1.
    // NaN fails the comparison with 0; infinity passes it and is caught by isfinite.
    image.properties["scale"] = {{"type", "float"}, {"value", scale > 0 && std::isfinite(scale) ? scale : 1.0f}};
    image.properties["imageOrientation"] = {{"type", "int"}, {"value", orientation >= 0 && orientation <= 7 ? orientation : 0}};
    return &image;
}

// Decodes first and creates objects last, so empty bytes, a decoding failure, an unsupported pixel
// format or too many pixels give null with no object made. Success makes two objects: a CGImage
// holding the pixels and an image pointing to it.
Object* ImageFromBytes(const std::string& className, const std::vector<uint8_t>& bytes, float scale)
{
    int width = 0, height = 0, format = 0;
    std::vector<uint8_t> decoded, rgba;
    if (bytes.empty() || !DecodeImageToPixels(bytes.data(), bytes.size(), width, height, format, decoded) ||
        !ToRgbaTopDown(width, height, format, decoded, rgba))
        return nullptr;
    Object& cg = NewCGImage(width, height, std::move(rgba));
    return NewImage(className, cg, scale, 0);
}

Object* CGImageOfImage(const Object& image) { return PropertyObject(image, "UIImage", "CGImage"); }

// error must stay the first member: libjpeg hands back a pointer to the jpeg_error_mgr, and
// JpegFail casts it to the whole JpegSink to reach jump.
struct JpegSink
{
    jpeg_error_mgr error;
    jmp_buf jump;
};

// libjpeg's error_exit must not return to the library, and its default ends the process. Jumping
// back to the setjmp in EncodeJpeg turns a fatal error into a false result.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegSink*>(cinfo->err)->jump, 1); }

// JPEG bytes of RGBA pixels (top row first); alpha is dropped, as JPEG has none.
bool EncodeJpeg(const Object& cg, float quality, std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    JpegSink sink;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // One RGB scanline, reused for all rows. It is constructed before setjmp, so a jump back does
    // not skip its construction or destruction.
    std::vector<uint8_t> row(size_t(cg.width) * 3);
    // jpeg_std_error fills the whole handler table, so the override of error_exit has to follow
    // it. Both precede jpeg_create_compress, which can itself report an error.
    cinfo.err = jpeg_std_error(&sink.error);
    sink.error.error_exit = &JpegFail;
    if (setjmp(sink.jump))
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(cg.width);
    cinfo.image_height = JDIMENSION(cg.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also install a standard
    // quality, so jpeg_set_quality has to come afterwards.
    jpeg_set_defaults(&cinfo);
    // Quality is limited to 0 through 1 and scaled to libjpeg's percentage: 0.8 becomes 80, 1.7
    // becomes 100, and NaN or infinity becomes 0.
    const float q = std::isfinite(quality) ? std::min(1.0f, std::max(0.0f, quality)) : 0.0f;
    jpeg_set_quality(&cinfo, int(std::lround(q * 100)), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const uint8_t* src = cg.bytes.data() + size_t(cinfo.next_scanline) * size_t(cg.width) * 4;
        for (int x = 0; x < cg.width; ++x)
            std::memcpy(&row[size_t(x) * 3], src + size_t(x) * 4, 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Finishing flushes the remaining data and settles buffer and size, so neither may be read
    // before this call. The memory comes from the library's malloc, hence the copy into out and
    // the plain free.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

// A null or empty id stands for no image and gives null without asking Receiver.
Object* ImageArgument(const char* id, const char* selector) { return id && *id ? Receiver(id, "UIImage", selector) : nullptr; }

// JSON text of a number for the entry strings. A float argument is widened first, so 0.1f appears
// as 0.10000000149011612; NaN and infinity appear as null.
std::string Number(double v) { return nlohmann::json(v).dump(); }

// Whole milliseconds are divided by 1000.0, which keeps the fraction of a second. The added
// constant moves the origin to before the clock's own epoch; a picker's dates and limits must
// share this scale to be comparable.
double NowSeconds()
{
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0 + 62135596800.0;
}
} // namespace

// Takes over the pixel vector. rgba must hold width * height * 4 bytes, top row first; this is not
// checked here, and both encoders compute offsets from width and height.
Object& NewCGImage(int width, int height, std::vector<uint8_t> rgba)
{
    Object& o = NewObject("CGImage");
    o.width = width;
    o.height = height;
    o.bytes = std::move(rgba);
    return o;
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
char* PX_UIImage_alloc_initWithData_(const char* className, const char* data)
{
    if (!PX_ENTER("PX_UIImage_alloc_initWithData_(" + Arg(className) + "," + Arg(data) + ")", "PX_UIImage_alloc_initWithData_"))
        return nullptr;
    Object* d = data && *data ? Receiver(data, "NSData", "initWithData:") : nullptr;
    // A class name that is not a kind of UIImage is refused before any decoding; a subclass name
    // is kept as the new object's class.
    Object* image = d && IsKindOf(Arg(className), "UIImage") ? ImageFromBytes(Arg(className), d->bytes, 1) : nullptr;
    return image ? HandOut(*image) : nullptr;
}

char* PX_UIImage_alloc_initWithData_scale_(const char* className, const char* data, float scale)
{
    if (!PX_ENTER("PX_UIImage_alloc_initWithData_scale_(" + Arg(className) + "," + Arg(data) + "," + Number(scale) + ")",
               "PX_UIImage_alloc_initWithData_scale_"))
        return nullptr;
    Object* d = data && *data ? Receiver(data, "NSData", "initWithData:scale:") : nullptr;
    Object* image = d && IsKindOf(Arg(className), "UIImage") ? ImageFromBytes(Arg(className), d->bytes, scale) : nullptr;
    return image ? HandOut(*image) : nullptr;
}

char* PX_UIImage_alloc_initWithContentsOfFile_(const char* className, const char* path)
{
    if (!PX_ENTER("PX_UIImage_alloc_initWithContentsOfFile_(" + Arg(className) + "," + Arg(path) + ")", "PX_UIImage_alloc_initWithContentsOfFile_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string failure;
    // The class is tested first, so a wrong class name reads no file. An unreadable file and
    // undecodable bytes both end in null.
    if (!IsKindOf(Arg(className), "UIImage") || !ReadFileBytes(Arg(path), bytes, failure))
        return nullptr;
    Object* image = ImageFromBytes(Arg(className), bytes, 1);
    return image ? HandOut(*image) : nullptr;
}

char* PX_UIImage_alloc_initWithCGImage_(const char* className, const char* cgImage)
{
    if (!PX_ENTER("PX_UIImage_alloc_initWithCGImage_(" + Arg(className) + "," + Arg(cgImage) + ")", "PX_UIImage_alloc_initWithCGImage_"))
        return nullptr;
    Object* cg = cgImage && *cgImage ? Receiver(cgImage, "CGImage", "initWithCGImage:") : nullptr;
    return cg && IsKindOf(Arg(className), "UIImage") ? HandOut(*NewImage(Arg(className), *cg, 1, 0)) : nullptr;
}

char* PX_UIImage_alloc_initWithCGImage_scale_orientation_(const char* className, const char* cgImage, float scale, int32_t orientation)
{
    if (!PX_ENTER("PX_UIImage_alloc_initWithCGImage_scale_orientation_(" + Arg(className) + "," + Arg(cgImage) + "," + Number(scale) + "," +
                   std::to_string(orientation) + ")",
               "PX_UIImage_alloc_initWithCGImage_scale_orientation_"))
        return nullptr;
    Object* cg = cgImage && *cgImage ? Receiver(cgImage, "CGImage", "initWithCGImage:scale:orientation:") : nullptr;
    return cg && IsKindOf(Arg(className), "UIImage") ? HandOut(*NewImage(Arg(className), *cg, scale, orientation)) : nullptr;
}

char* PX_UIImage_get_CGImage(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIImage_get_CGImage(" + Arg(id) + ")", "PX_UIImage_get_CGImage"))
        return nullptr;
    Object* image = Receiver(id, "UIImage", "CGImage");
    Object* cg = image ? CGImageOfImage(*image) : nullptr;
    return cg ? HandOut(*cg) : nullptr;
}

int32_t PX_UIImage_get_imageOrientation(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIImage_get_imageOrientation(" + Arg(id) + ")", "PX_UIImage_get_imageOrientation"))
        return 0;
    Object* image = Receiver(id, "UIImage", "imageOrientation");
    nlohmann::json v = image ? PropertyValue(*image, "UIImage", "imageOrientation") : nlohmann::json();
    return v.is_number() ? v.get<int32_t>() : 0;
}

// The size is the pixel size divided by the scale: 200 by 100 pixels at scale 2 read as 100 by 50.
// An image without a CGImage reads as 0 by 0.
char* PX_UIImage_get_size(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIImage_get_size(" + Arg(id) + ")", "PX_UIImage_get_size"))
        return nullptr;
    Object* image = Receiver(id, "UIImage", "size");
    if (!image)
        return nullptr;
    Object* cg = CGImageOfImage(*image);
    nlohmann::json scale = PropertyValue(*image, "UIImage", "scale");
    const double s = scale.is_number() ? scale.get<double>() : 1.0;
    const double w = cg ? cg->width / s : 0, h = cg ? cg->height / s : 0;
    return CopyText(nlohmann::json({{"type", "Size"}, {"value", {{"width", w}, {"height", h}}}}).dump());
}

char* PX_UIImage_UIImagePNGRepresentation(const char* image)
{
    if (!PX_ENTER("PX_UIImage_UIImagePNGRepresentation(" + Arg(image) + ")", "PX_UIImage_UIImagePNGRepresentation"))
        return nullptr;
    Object* i = ImageArgument(image, "UIImagePNGRepresentation");
    Object* cg = i ? CGImageOfImage(*i) : nullptr;
    if (!cg || cg->width <= 0 || cg->height <= 0)
        return nullptr;
    // The encoder takes rows in the texture order (bottom first).
    std::vector<uint8_t> flipped(cg->bytes.size());
    const size_t row = size_t(cg->width) * 4;
    for (int y = 0; y < cg->height; ++y)
        std::memcpy(&flipped[size_t(cg->height - 1 - y) * row], &cg->bytes[size_t(y) * row], row);
    // The view is given flipped's storage, so flipped has to stay alive and unresized until
    // EncodeImageToPNG returns.
    ImageReference view(cg->width, cg->height, int(row), kTexFormatRGBA32, flipped.data());
    std::vector<uint8_t> png;
    if (!EncodeImageToPNG(view, png))
        return nullptr;
    return HandOut(NewDataObject(std::move(png)));
}

char* PX_UIImage_UIImageJPEGRepresentation(const char* image, float quality)
{
    if (!PX_ENTER("PX_UIImage_UIImageJPEGRepresentation(" + Arg(image) + "," + Number(quality) + ")", "PX_UIImage_UIImageJPEGRepresentation"))
        return nullptr;
    Object* i = ImageArgument(image, "UIImageJPEGRepresentation");
    Object* cg = i ? CGImageOfImage(*i) : nullptr;
    std::vector<uint8_t> jpeg;
    // EncodeJpeg reads rows top first, as the CGImage stores them, so no flipped copy is made as
    // for PNG.
    if (!cg || cg->width <= 0 || cg->height <= 0 || !EncodeJpeg(*cg, quality, jpeg))
        return nullptr;
    return HandOut(NewDataObject(std::move(jpeg)));
}

namespace
{
// Shared by both initialisers. highlighted is null when the entry point has no such argument,
// which leaves it out of the entry text, and empty when the argument exists but names no image.
char* ImageView(const char* className, const char* image, const char* highlighted, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(className) + "," + Arg(image) + (highlighted ? "," + Arg(highlighted) : std::string()) + ")", entry.c_str()))
        return nullptr;
    if (!IsKindOf(Arg(className), "UIImageView"))
        return nullptr;
    Object* i = image && *image ? Receiver(image, "UIImage", "initWithImage:") : nullptr;
    Object* h = highlighted && *highlighted ? Receiver(highlighted, "UIImage", "initWithImage:highlightedImage:") : nullptr;
    // An id that was given but does not resolve fails the whole call, whereas a null or empty id
    // means a view without that image. Testing before Allocate means a refused call creates no
    // view.
    if ((image && *image && !i) || (highlighted && *highlighted && !h))
        return nullptr;
    Object& view = *Allocate(Arg(className));
    Rect frame;
    if (i)
    {
        StoreProperty(view, "image", {{"type", i->className}, {"value", i->id}});
        // The view takes the image's size.
        Object* cg = CGImageOfImage(*i);
        nlohmann::json scale = PropertyValue(*i, "UIImage", "scale");
        const double s = scale.is_number() ? scale.get<double>() : 1.0;
        frame.width = cg ? cg->width / s : 0;
        frame.height = cg ? cg->height / s : 0;
    }
    if (h)
        StoreProperty(view, "highlightedImage", {{"type", h->className}, {"value", h->id}});
    view.properties["frame"] = RectForm(frame);
    return HandOut(view);
}

// Starting and stopping set a flag that isAnimating reads back; both calls may be repeated without
// further effect on it.
void Animating(const char* id, const char* selector, bool on)
{
    const std::string entry = std::string("PX_UIImageView_") + selector;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return;
    if (Object* o = Receiver(id, "UIImageView", selector))
        StoreProperty(*o, "animating", {{"type", "bool"}, {"value", on}});
}
} // namespace

char* PX_UIImageView_alloc_initWithImage_(const char* className, const char* image)
{
    return ImageView(className, image, nullptr, "PX_UIImageView_alloc_initWithImage_");
}

char* PX_UIImageView_alloc_initWithImage_highlightedImage_(const char* className, const char* image, const char* highlighted)
{
    return ImageView(className, image, highlighted ? highlighted : "", "PX_UIImageView_alloc_initWithImage_highlightedImage_");
}

int32_t PX_UIImageView_isAnimating(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIImageView_isAnimating(" + Arg(id) + ")", "PX_UIImageView_isAnimating"))
        return 0;
    Object* o = Receiver(id, "UIImageView", "isAnimating");
    return o && PropertyValue(*o, "UIImageView", "animating") == true;
}

void PX_UIImageView_startAnimating(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); Animating(id, "startAnimating", true); }
void PX_UIImageView_stopAnimating(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); Animating(id, "stopAnimating", false); }

// A picker's date stays within its minimum and maximum dates (0: none).
static double ClampedPickerDate(const Object& picker, double date)
{
    // The minimum is applied before the maximum, so the maximum wins if the two conflict: with
    // minimum 20 and maximum 10, a date of 15 is raised to 20 and then lowered to 10.
    const nlohmann::json least = PropertyValue(picker, "UIDatePicker", "minimumDate"), most = PropertyValue(picker, "UIDatePicker", "maximumDate");
    if (least.is_number() && least.get<double>() != 0 && date < least.get<double>())
        date = least.get<double>();
    if (most.is_number() && most.get<double>() != 0 && date > most.get<double>())
        date = most.get<double>();
    return date;
}

// The first read of an unset date stores the current time, so later reads return that moment
// rather than a moving clock.
double PX_UIDatePicker_get_date(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIDatePicker_get_date(" + Arg(id) + ")", "PX_UIDatePicker_get_date"))
        return 0;
    Object* o = Receiver(id, "UIDatePicker", "date");
    if (!o)
        return 0;
    // A new picker shows the moment it was made.
    if (!o->properties.contains("date"))
        o->properties["date"] = {{"type", "double"}, {"value", NowSeconds()}};
    // Clamping happens on reading and leaves the stored date alone: 50 with maximum 40 reads 40,
    // and reads 50 again once the maximum is raised to 60.
    return ClampedPickerDate(*o, o->properties["date"]["value"].get<double>());
}

namespace
{
void SetPickerDate(const char* id, double date, const std::string& entry, const std::string& shown)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + "," + shown + ")", entry.c_str()))
        return;
    Object* o = Receiver(id, "UIDatePicker", "setDate:");
    if (!o)
        return;
    // NaN would pass both comparisons in ClampedPickerDate unchanged, so non-finite dates are
    // refused before anything is stored.
    if (!std::isfinite(date))
    {
        Throw("NSInvalidArgumentException: setDate: takes a date");
        return;
    }
    StoreProperty(*o, "date", {{"type", "double"}, {"value", date}});
}
} // namespace

void PX_UIDatePicker_set_date(uint8_t* idUtf8, double date) { const char* id = pexla::IdText(idUtf8); SetPickerDate(id, date, "PX_UIDatePicker_set_date", Number(date)); }

void PX_UIDatePicker_setDate_animated_(uint8_t* idUtf8, double date, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    // animated appears in the entry text alone; the date is stored at once either way.
    SetPickerDate(id, date, "PX_UIDatePicker_setDate_animated_", Number(date) + "," + std::to_string(animated != 0));
}
} // extern "C"
