// Internal calls of Texture, Texture2D, RenderTexture and WebCamTexture. Script access to a
// Texture2D's pixels passes a readability guard that raises QuarnException for a texture
// without a readable copy. The camera texture (class 158) is reached as the video texture it
// is: its current frame, read under the capture's lock.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/TextureBindingRules.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/IntConversion.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Textures/BaseVideoTexture.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Lets scripts create textures, read and write their pixels, decode and encode images, and fetch
// camera frames. Pixel access to a Texture2D passes through ReadableTexture, which resolves the
// wrapper and checks for a readable copy, while plain properties and LoadImage only resolve the
// wrapper. Pixel arrays are handed on as the address of their first element, so the native side
// works directly on managed memory, and an empty array needs separate handling because it has no
// first element. Camera frames take a path of their own, by class id, with an exact size check on
// an array that the script supplies.
constexpr int kWebCamTextureClassID = 158;

// The texture behind `self`, raising QuarnException when scripts may not touch its pixels.
Texture2D& ReadableTexture(ScriptingObjectPtr self)
{
    Texture2D& texture = ScriptingObjectToOrThrow<Texture2D>(self);
    // A null or dead wrapper has already raised its own exception above, so the texture exists
    // here and can be named in the message.
    if (!texture.IsReadable())
        RaiseQuarnException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                            "readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

// DXT1, DXT3 and DXT5 are the only formats that count. For any other, LoadImage passes false to
// the decoder.
bool IsBlockCompressed(int format) { return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5; }
} // namespace

// --- Texture ---
extern "C" int32_t QuarnEngine_Texture_Internal_GetWidth(ScriptingObjectPtr mono) { return ScriptingObjectToOrThrow<Texture>(mono).GetPixelWidth(); }
extern "C" int32_t QuarnEngine_Texture_Internal_GetHeight(ScriptingObjectPtr mono) { return ScriptingObjectToOrThrow<Texture>(mono).GetPixelHeight(); }
extern "C" void QuarnEngine_Texture_set_filterMode(ScriptingObjectPtr self, int32_t value) { ScriptingObjectToOrThrow<Texture>(self).SetFilterMode(value); }
extern "C" void QuarnEngine_Texture_set_wrapMode(ScriptingObjectPtr self, int32_t value) { ScriptingObjectToOrThrow<Texture>(self).SetWrapMode(value); }

// --- Texture2D ---
extern "C" void QuarnEngine_Texture2D_Internal_Create(ScriptingObjectPtr mono, int32_t width, int32_t height, int32_t format, ScriptingBool mipmap,
                                                      ScriptingBool linear, void* nativeTex)
{
    Object* object = Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!object)
        RaiseQuarnException("Failed to create texture because of invalid parameters.");
    Texture2D& texture = static_cast<Texture2D&>(*object);
    texture.Reset();
    if (!texture.Allocate(width, height, format, mipmap ? kTextureOptionMipmaps : 0, 1, reinterpret_cast<intptr_t>(nativeTex)))
    {
        // The native object already exists, so it is destroyed before the raise leaves this
        // function. The wrapper is not connected yet and therefore never refers to the destroyed
        // texture.
        DestroySingleObject(&texture);
        RaiseQuarnException("Failed to create texture because of invalid parameters.");
    }
    // The flag is turned round: a linear texture stores 0 for sRGB, any other stores 1. It is set
    // before the texture is woken.
    texture.SetSRGBAndApply(linear ? 0 : 1);
    // Connected only once the allocation has succeeded, and before waking, the same order as in
    // CreateObjectForScriptingWrapper.
    ScriptingWrapperConnect(mono, &texture);
    texture.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

extern "C" int32_t QuarnEngine_Texture2D_get_format(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<Texture2D>(self).GetTextureFormat(); }

extern "C" void QuarnEngine_Texture2D_SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                                ScriptingArrayPtr colors, int32_t miplevel)
{
    Texture2D& texture = ReadableTexture(self);
    const size_t count = ScriptingArrayLength(colors);
    // An empty array is passed as null with a count of 0. The count always goes along, since the
    // block's size does not tell how many colours the script really supplied.
    const ColorRGBAf* data = count ? static_cast<const ColorRGBAf*>(ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture.SetPixels(x, y, blockWidth, blockHeight, int(count), data, miplevel);
}

extern "C" void QuarnEngine_Texture2D_SetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int32_t miplevel)
{
    Texture2D& texture = ReadableTexture(self);
    const size_t count = ScriptingArrayLength(colors);
    // The elements are four-byte colours here, against four floats each in SetPixels, so the
    // element size has to follow the array's type.
    const ColorRGBA32* data = count ? static_cast<const ColorRGBA32*>(ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBA32))) : nullptr;
    texture.SetPixels32(miplevel, data, int(count));
}

extern "C" ScriptingBool QuarnEngine_Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    Texture2D& texture = ScriptingObjectToOrThrow<Texture2D>(self);
    const size_t size = ScriptingArrayLength(data);
    const uint8_t* bytes = size ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    // The texture's format is read before the image is decoded into it: a DXT5 texture passes
    // true, an RGBA32 one false. The readability guard is not applied in this call.
    return LoadMemoryImageIntoTexture(texture, bytes, size, IsBlockCompressed(texture.GetTextureFormat()), false);
}

extern "C" ScriptingArrayPtr QuarnEngine_Texture2D_GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                                             int32_t miplevel)
{
    Texture2D& texture = ReadableTexture(self);
    // A negative side asks for no colours rather than for an array the size of a wrapped count.
    const size_t count = blockWidth > 0 && blockHeight > 0 ? size_t(blockWidth) * size_t(blockHeight) : 0;
    // The count is multiplied as size_t: 65536 x 65536 is 4294967296, which does not fit in 32
    // bits. The array is made before the texture has checked the block, so this size comes from
    // the script's numbers alone.
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::color), count);
    if (count && !array)
    {
        // The runtime answers null for an array it cannot make. So large a block lies outside
        // every texture (their sides are at most 10000), and the texture's check refuses it
        // with its message; one that passes the check found no memory for its colours.
        if (texture.GetPixels(x, y, blockWidth, blockHeight, nullptr, miplevel))
            RaiseSystemException("OutOfMemoryException", "No memory for %zu colours", count);
        return nullptr;
    }
    // A block of 4 x -2 has a count of 0: the texture is not asked at all, and the script receives
    // an empty array.
    if (count)
        texture.GetPixels(x, y, blockWidth, blockHeight, static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf))),
                          miplevel);
    return array;
}

extern "C" ScriptingArrayPtr QuarnEngine_Texture2D_GetPixels32(ScriptingObjectPtr self, int32_t miplevel)
{
    Texture2D& texture = ReadableTexture(self);
    // Only the low byte of the level counts, limited to 31 because shifting a 32-bit integer by 32
    // or more is undefined. A level of -1 becomes 255 and then 31, which makes both sides 1.
    int shift = miplevel & 0xFF;
    if (shift > 31)
        shift = 31;
    // Each level halves the sides, rounding down but never below 1: a 256 x 64 texture at level 7
    // has 256 >> 7 = 2 by 64 >> 7 = 0, raised to 1, so two colours.
    const int w = std::max(1, texture.GetPixelWidth() >> shift);
    const int h = std::max(1, texture.GetPixelHeight() >> shift);
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::color32), size_t(w) * size_t(h));
    // No length is passed along, so the array size worked out above has to agree with the level
    // that is written.
    texture.GetPixels32(miplevel, static_cast<ColorRGBA32*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBA32))));
    return array;
}

extern "C" void QuarnEngine_Texture2D_Apply(ScriptingObjectPtr self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    // Guarded like the reads and writes: a texture without a readable copy raises here too.
    ReadableTexture(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

extern "C" void QuarnEngine_Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, Rectf* source, int32_t destX, int32_t destY,
                                                               ScriptingBool recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture(self);
    // The script's rectangle is in floats, and each field is cut to an integer by itself: x 10.9
    // with width 20.7 reads from 10 over 20 pixels, not up to the rounded right edge.
    texture.ReadPixels(0, TruncateToInt32(source->x), TruncateToInt32(source->y), TruncateToInt32(source->width),
                       TruncateToInt32(source->height), destX, destY, false, recalculateMipMaps != 0);
}

extern "C" ScriptingArrayPtr QuarnEngine_Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    // The one pixel member that reports a texture it cannot resolve instead of raising.
    if (!ScriptingObjectTo<Texture2D>(self))
    {
        ErrorString("EncodeToPNG failed: texture is null");
        return nullptr;
    }
    // Resolved again, this time through the guard: an unreadable texture still raises, although an
    // unresolvable one was only logged.
    Texture2D& texture = ReadableTexture(self);
    std::vector<uint8_t> png;
    if (!texture.EncodeToPNG(png))
        return nullptr;
    // The length is known only after encoding, so the bytes are gathered in a native buffer and
    // copied into an array of exactly that size.
    ScriptingArrayPtr array = ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::systemByte), png.size());
    if (!png.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), png.data(), png.size());
    return array;
}

// --- RenderTexture ---
extern "C" int32_t QuarnEngine_RenderTexture_Internal_GetWidth(ScriptingObjectPtr mono) { return ScriptingObjectToOrThrow<RenderTexture>(mono).GetWidth(); }
extern "C" int32_t QuarnEngine_RenderTexture_Internal_GetHeight(ScriptingObjectPtr mono) { return ScriptingObjectToOrThrow<RenderTexture>(mono).GetHeight(); }

// --- WebCamTexture ---
size_t CameraFrameColorCount(int width, int height) { return size_t(std::max(width, 0)) * size_t(std::max(height, 0)); }

bool CameraFrameFitsArray(size_t arrayLength, int width, int height)
{
    // The length has to be equal, not merely sufficient: a 640 x 480 frame takes 307200 colours,
    // and an array of 307201 is refused. For a frame of 0 x 0 only an empty array fits.
    if (arrayLength == CameraFrameColorCount(width, height))
        return true;
    ErrorString(FormatString("Input color array length needs to match width * height, but %zu != %d * %d", arrayLength, width, height));
    return false;
}

extern "C" ScriptingArrayPtr QuarnEngine_WebCamTexture_GetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    // Tested by number, after which the object is used through BaseVideoTexture; the cast below
    // relies on class 158 deriving from it.
    Object* object = ScriptingObjectToClassID(self, kWebCamTextureClassID);
    if (!object)
        RaiseNullException(self);
    auto& texture = static_cast<BaseVideoTexture&>(*object);
    // The size is read once, so that the check, the new array and the image description below
    // agree on it.
    const int width = texture.GetPixelWidth(), height = texture.GetPixelHeight();
    const size_t count = CameraFrameColorCount(width, height);
    if (colors && !CameraFrameFitsArray(size_t(ScriptingArrayLength(colors)), width, height))
        return nullptr;
    // An array from the script is filled in place and returned itself, so one array can serve
    // frame after frame. A new one is made only when none was given.
    ScriptingArrayPtr out = colors ? colors : ScriptingArrayNew(GetCommonScriptingClass(&CommonScriptingClasses::color32), count);
    // The array is empty here in either case, made with a count of 0 or checked to have that
    // length, so it has no element address to take.
    if (count == 0)
        return out;
    // The image describes the array's own memory, with rows of width * 4 bytes and no padding:
    // 2560 bytes for a width of 640. CopyImageOut thus writes directly into the managed array.
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, ScriptingArrayElementAddress(out, 0, 4));
    texture.CopyImageOut(image, 0);
    return out;
}
