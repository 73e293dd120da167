// The text layout cache against generating layouts: a GUI frame asks for 300 cached labels
// twice (layout and repaint passes) against generating those 300 layouts once (goal: the
// cached frame costs at most 0.2 of the generation); and the cost of one hit, which scans the
// entries in creation order, with 10, 300 and 1,000 entries (the hit looked for is the
// middle one). Labels are 12 to 20 characters of a dynamic DejaVu Sans at 16 pixels, glyphs
// already in the texture, no device.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Fixture
{
    Font* font = nullptr;
    Texture2D* texture = nullptr;
    Fixture()
    {
        static const bool started = [] {
            StartObjectModel([] {
                RegisterClassCallbacks_Object();
                RegisterClassCallbacks_EditorExtension();
                RegisterClassCallbacks_NamedObject();
                RegisterClassCallbacks_Texture();
                RegisterClassCallbacks_Texture2D();
                RegisterClassCallbacks_Mesh();
                RegisterClassCallbacks_Font();
            });
            return true;
        }();
        (void)started;
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        texture->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->SetTexture(texture);
        font->GetFontNamesForWrite() = {"DejaVu Sans"};
        font->SetFontData(bytes);
        font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    ~Fixture()
    {
        GetTextLayoutCache().ClearAll();
        DestroySingleObject(font);
        DestroySingleObject(texture);
    }
    static std::vector<UTF16String> Labels(int count)
    {
        std::vector<UTF16String> labels;
        for (int i = 0; i < count; ++i)
            labels.emplace_back(("Menu entry " + std::to_string(i) + std::string(size_t(i % 6), '.')).c_str());
        return labels;
    }
    TextLayoutCache::Entry* Get(const UTF16String& text)
    {
        return GetTextLayoutCache().GetLayout(text, font, 0, 0, 0.0f, 4.0f, 1.0f, true, true, ColorRGBA32(255, 255, 255, 255), 0, 0);
    }
};

void BM_CachedFrameOf300LabelsTwice(benchmark::State& state)
{
    Fixture f;
    const std::vector<UTF16String> labels = Fixture::Labels(300);
    for (const UTF16String& label : labels)
        f.Get(label);
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (const UTF16String& label : labels)
                benchmark::DoNotOptimize(f.Get(label));
    state.SetItemsProcessed(int64_t(state.iterations()) * 600);
}
BENCHMARK(BM_CachedFrameOf300LabelsTwice)->Unit(benchmark::kMicrosecond);

void BM_Generate300Layouts(benchmark::State& state)
{
    Fixture f;
    const std::vector<UTF16String> labels = Fixture::Labels(300);
    for (const UTF16String& label : labels)
        f.Get(label); // the glyphs enter the texture once, outside the timing
    for (auto _ : state)
    {
        state.PauseTiming();
        GetTextLayoutCache().ClearAll();
        state.ResumeTiming();
        for (const UTF16String& label : labels)
            benchmark::DoNotOptimize(f.Get(label));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 300);
}
BENCHMARK(BM_Generate300Layouts)->Unit(benchmark::kMicrosecond);

void BM_CacheHit(benchmark::State& state)
{
    Fixture f;
    const std::vector<UTF16String> labels = Fixture::Labels(int(state.range(0)));
    for (const UTF16String& label : labels)
        f.Get(label);
    const UTF16String& middle = labels[labels.size() / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Get(middle));
}
BENCHMARK(BM_CacheHit)->Arg(10)->Arg(300)->Arg(1000)->Unit(benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
