// Glyph throughput of a dynamic font: characters rasterised and packed into the glyph texture
// per second (each iteration resets the texture and asks for 94 printable ASCII characters at
// 24 pixels, no device, so no upload) against FreeType alone rendering the same glyphs.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kSize = 24;

// Codes 33 to 126, which is 94 characters: the space (32) and DEL (127) fall outside the loop.
// Both benchmarks take their text from here, so their items per second compare directly.
std::vector<uint16_t> Printable()
{
    std::vector<uint16_t> text;
    for (uint16_t c = 33; c < 127; ++c)
        text.push_back(c);
    return text;
}

void StartObjects()
{
    // A function-local static runs its initialiser once, so the object model starts on the first
    // call only, even though the library may call the benchmark function several times to settle
    // on an iteration count.
    static const bool started = [] {
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_Texture();
            RegisterClassCallbacks_Texture2D();
            RegisterClassCallbacks_Font();
        });
        return true;
    }();
    (void)started;
}

void BM_FontRasteriseAndPack(benchmark::State& state)
{
    StartObjects();
    std::ifstream in(kDejaVuSans, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    texture->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(kSize);
    font->SetTexture(texture);
    font->SetFontData(bytes);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const std::vector<uint16_t> text = Printable();
    for (auto _ : state)
    {
        // Without this, every iteration after the first would ask for characters the font already
        // has in its texture, and the loop would time lookups instead of rasterising and packing.
        font->ResetCachedTexture();
        benchmark::DoNotOptimize(font->RequestCharactersInTexture(text.data(), int(text.size()), 0, 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // The font was given the texture, so it goes first and never outlives what it refers to.
    DestroySingleObject(font);
    DestroySingleObject(texture);
}
BENCHMARK(BM_FontRasteriseAndPack)->Unit(benchmark::kMillisecond);

void BM_FreeTypeRenderOnly(benchmark::State& state)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, kDejaVuSans, 0, &face);
    // FreeType takes sizes in 1/64 point, so 24 * 64 = 1536 means 24 points. At 72 dpi one point
    // is one pixel, which matches the 24 pixels set on the font above.
    FT_Set_Char_Size(face, kSize * 64, kSize * 64, 72, 72);
    const std::vector<uint16_t> text = Printable();
    for (auto _ : state)
        for (uint16_t c : text)
        {
            // Each load overwrites the face's single glyph slot. It leaves an outline there, and
            // the next call turns that into a bitmap.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // The face goes before its library: FT_Done_FreeType also discards the faces still open, which
    // would leave this handle dangling.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderOnly)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
