// Outside font bytes as a dynamic font's data: the face is opened, and characters at a few
// sizes and styles are rasterised and packed into the glyph texture. The system's faces are
// out of reach (an empty system folder), so only the given bytes are drawn.
#include "Runtime/Text/Fuzz/TextFuzzSetup.h"
#include "Runtime/Text/SystemFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = [] {
        SetSystemFontFoldersForTests({"/nonexistent-font-folder"});
        return InitializeTextFuzzing();
    }();
    (void)initialized;
    if (size > (1 << 20))
        return 0;
    FuzzFont fuzz(data, size, 16);
    const uint16_t text[] = {'A', 'b', 'C', 0x416, 0x4E2D, ' ', 'g'};
    for (int mode : {0, 2})
    {
        fuzz.font->SetFontRenderingMode(mode);
        fuzz.font->RequestCharactersInTexture(text, 7, 0, 0);
        fuzz.font->RequestCharactersInTexture(text, 7, 48, kStyleFlagBold | kStyleFlagItalic);
    }
    Rectf vert, uv;
    bool flipped;
    fuzz.font->GetCharacterInfo('A', 48, 3, vert, uv, flipped);
    return 0;
}
