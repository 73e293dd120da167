// Objects and fonts of the text tests: fonts made in code, the subset font files made from
// DejaVu at build time, and the glyph texels the font uploads (kept by a recording device).
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace texttest
{
template <typename T>
T* Make(const char* name = "object")
{
    T* t = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    t->SetName(name);
    return t;
}

struct Destroyer
{
    Object* object;
    ~Destroyer() { DestroySingleObject(object); }
};

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string SubsetFont(const char* name) { return std::string(QUARN_TEXT_TEST_FONTS) + "/" + name; }

// A device that keeps every texture's texels as the font uploads them (rows from y = 0).
class TexelDevice : public gfxtest::RecordingGfxDevice
{
public:
    struct Image
    {
        int width = 0, height = 0;
        std::vector<uint8_t> texels;
    };
    std::map<int, Image> images;
    int subUploads = 0;

    void UploadTexture2D(TextureID texture, int, const uint8_t*, int, int width, int height, int, int, uint32_t, int, int, int) override
    {
        Image& image = images[int(texture)];
        image.width = width;
        image.height = height;
        image.texels.assign(size_t(width) * height, 0xEE);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* src, int srcSize, int, int x, int y, int width, int height, int,
                                int) override
    {
        ++subUploads;
        Image& image = images[int(texture)];
        ASSERT_EQ(srcSize, width * height);
        ASSERT_LE(x + width, image.width);
        ASSERT_LE(y + height, image.height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                image.texels[size_t((y + j) * image.width + x + i)] = src[j * width + i];
    }
};

class ScopedTexelDevice
{
public:
    ScopedTexelDevice() : m_Previous(IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr) { SetGfxDevice(&device); }
    ~ScopedTexelDevice() { SetGfxDevice(m_Previous); }
    TexelDevice device;

private:
    GfxDevice* m_Previous;
};

// A dynamic font over the bytes of `file`, with its own glyph texture, awakened as created.
struct DynamicFont
{
    Font* font = nullptr;
    Texture2D* texture = nullptr;
    explicit DynamicFont(const std::string& file, int fontSize = 16)
    {
        font = Make<Font>("dynamic");
        texture = Make<Texture2D>("glyphs");
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(fontSize);
        font->SetTexture(texture);
        const std::vector<uint8_t> bytes = ReadFile(file);
        font->SetFontData(std::vector<char>(bytes.begin(), bytes.end()));
        font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    ~DynamicFont()
    {
        DestroySingleObject(font);
        DestroySingleObject(texture);
    }
};

// The frame the glyph records are stamped with, set by the test.
inline unsigned& TestFrame()
{
    static unsigned frame = 1;
    return frame;
}
struct FrameScope
{
    FrameScope() { SetFontFrameCounterForTests([] { return TestFrame(); }); }
    ~FrameScope() { SetFontFrameCounterForTests(nullptr); }
};
} // namespace texttest
