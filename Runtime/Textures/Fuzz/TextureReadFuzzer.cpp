// Feeds outside bytes to the texture readers. The first byte chooses the reader: 0 decodes
// the rest as an encoded image into a texture (JPEG, then PNG, then the placeholder; no device,
// so nothing is uploaded); 1 hands the rest to the software decoder with a format and sizes
// taken from its first bytes; 2 reads a two-dimensional texture object and, when it is
// accepted, reads its pixels back, rebuilds its mip chain and copies it out scaled; 3 the same
// for a volume texture.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{
int Quiet(LogType, const char*, va_list) { return 0; }

void Decode(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const int format = data[0] % 64;
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const int destWidth = std::max(1, width - (data[3] & 3)), destHeight = std::max(1, height - ((data[3] >> 2) & 3));
    std::vector<uint8_t> out(size_t(std::max(width, destWidth)) * size_t(std::max(height, destHeight)) * 4);
    DecompressTextureImage(format, width, height, data + 4, int(size - 4), destWidth, destHeight, out.data());
}

void ReadTexture(const uint8_t* data, size_t size)
{
    ByteArray bytes(kMemTempAlloc);
    bytes.resize_uninitialized(size);
    std::copy(data, data + size, bytes.begin());
    Texture2D* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*t, bytes);
    if (!t->GetLoadRefusal() && t->GetRawImageData() && int64_t(t->GetPixelWidth()) * t->GetPixelHeight() <= 256 * 256)
    {
        std::vector<ColorRGBA32> pixels(size_t(t->GetPixelWidth()) * size_t(t->GetPixelHeight()));
        t->GetPixels32(0, pixels.data());
        ColorRGBAf c[4];
        t->GetPixels(0, 0, std::min(2, t->GetPixelWidth()), std::min(2, t->GetPixelHeight()), c, 0);
        t->GenerateMipmaps();
        Image out(7, 5, kTexFormatRGBA32);
        t->CopyImageOut(out, 0, true);
    }
    DestroySingleObject(t);
}

void ReadVolume(const uint8_t* data, size_t size)
{
    ByteArray bytes(kMemTempAlloc);
    bytes.resize_uninitialized(size);
    std::copy(data, data + size, bytes.begin());
    Texture3D* t = static_cast<Texture3D*>(Object::CreateByClassID(Texture3D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*t, bytes);
    if (!t->GetLoadRefusal() && t->GetImageData() && t->GetDataSize() <= 1 << 20)
    {
        t->UpdateImageData(true);
        Image out(3, 3, kTexFormatRGBA32);
        t->CopyImageOut(out, 0);
    }
    DestroySingleObject(t);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Texture();
        RegisterClassCallbacks_Texture2D();
        RegisterClassCallbacks_Texture3D();
    });
    SetLogPrintCallback(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4)
    {
    case 0:
    {
        Texture2D* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        LoadMemoryImageIntoTexture(*t, data + 1, size - 1, (data[0] & 0x80) != 0, false);
        DestroySingleObject(t);
        break;
    }
    case 1: Decode(data + 1, size - 1); break;
    case 2: ReadTexture(data + 1, size - 1); break;
    default: ReadVolume(data + 1, size - 1); break;
    }
    return 0;
}
