// What the GUI drawing tests share: materials from the bundled GUI shaders' text, small
// textures of known texels, and a bitmap font of square glyphs.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/Tests/BundledShaders.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <functional>
#include <string>

namespace guitest
{
using gfxtest::BundledShaderText;

struct GUIMaterial
{
    Shader* shader;
    Material* material;
    explicit GUIMaterial(const char* name)
    {
        shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(BundledShaderText(name));
        material = Material::CreateMaterial(*shader, 13);
    }
    ~GUIMaterial()
    {
        DestroySingleObject(material);
        DestroySingleObject(shader);
    }
};

// A texture of side x side texels in a format, each set by `texel` (x, y, out bytes).
struct TestTexture
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TestTexture(int side, int format, int bytesPerTexel, const std::function<void(int, int, uint8_t*)>& texel)
    {
        texture->Reset();
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->Allocate(side, side, format, 0, 1, 0);
        uint8_t* p = texture->GetRawImageData();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x, p += bytesPerTexel)
                texel(x, y, p);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
    }
    TestTexture(const TestTexture&) = delete;
    TestTexture& operator=(const TestTexture&) = delete;
    ~TestTexture() { DestroySingleObject(texture); }
};

// An RGBA texture whose texels are red within `border` of the edge and green inside.
struct FramedTexture : TestTexture
{
    FramedTexture(int side, int border)
        : TestTexture(side, kTexFormatRGBA32, 4, [side, border](int x, int y, uint8_t* p) {
              const bool edge = x < border || y < border || x >= side - border || y >= side - border;
              p[0] = edge ? 255 : 0;
              p[1] = edge ? 0 : 255;
              p[2] = 0;
              p[3] = 255;
          })
    {
    }
};

// One colour everywhere.
struct SolidTexture : TestTexture
{
    SolidTexture(uint8_t r, uint8_t g, uint8_t b)
        : TestTexture(4, kTexFormatRGBA32, 4, [r, g, b](int, int, uint8_t* p) {
              p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
          })
    {
    }
};

// A bitmap font whose letters 'a' to 'c' are side x side squares of the given glyph texture
// (the same texels for each), one glyph width apart, lines `side` apart.
struct SquareFont
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SquareFont(Texture2D* glyphs, int side)
    {
        font->Reset();
        for (int c = 'a'; c <= 'c'; ++c)
        {
            CharacterInfo glyph;
            glyph.index = c;
            glyph.width = float(side);
            glyph.uv = Rectf(0, 0, 1, 1);
            glyph.vert = Rectf(0, 0, float(side), -float(side));
            font->GetCharacterRects().push_back(glyph);
        }
        font->SetFontSize(side);
        font->SetLineSpacingField(float(side));
        font->SetTexture(glyphs);
        font->CacheRects();
    }
    SquareFont(const SquareFont&) = delete;
    SquareFont& operator=(const SquareFont&) = delete;
    ~SquareFont() { DestroySingleObject(font); }
};
} // namespace guitest
