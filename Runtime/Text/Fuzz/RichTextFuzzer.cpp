// Outside text with markup: the format changes are parsed and walked with the format stack,
// and a dynamic font (DejaVu Sans) is asked for the text's characters at the sizes and styles
// the markup gives; then the text generator lays the text out with that font (aligned, wrapped,
// with tabs), and the layout's cursor lookups run over it.
#include "Runtime/Text/Fuzz/TextFuzzSetup.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = InitializeTextFuzzing();
    (void)initialized;
    static const std::vector<uint8_t> dejaVu = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    if (size > 4096)
        return 0;
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += char16_t(data[i] | (data[i + 1] << 8));
    std::u16string ascii(data, data + size);
    for (const std::u16string* t : {&text, &ascii})
    {
        std::vector<TextFormatChange> changes;
        GetFormatChanges(*t, changes);
        TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), 0, 0);
        for (const TextFormatChange& change : changes)
            stack.Apply(change);
        static FuzzFont* font = new FuzzFont(dejaVu.data(), dejaVu.size(), 16);
        font->font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(t->data()), int(t->size()), 0, 0, changes);

        const UTF16String string(reinterpret_cast<const uint16_t*>(t->data()), int(t->size()));
        const int alignment = size > 0 ? data[0] % 4 : 0;
        TextLayoutCache::Entry* entry = GetTextLayoutCache().GetLayout(string, font->font, 4, alignment, 120.0f, 8.0f, 1.0f, true, true,
                                                                       ColorRGBA32(255, 255, 255, 255), 0, 0);
        entry->GetCursorIndex(Rectf(0, 0, 200, 100), Vector2f(30, 20));
        entry->GetCursorPosition(Rectf(0, 0, 200, 100), int(size / 2));
        GetTextLayoutCache().ClearAll();
    }
    return 0;
}
