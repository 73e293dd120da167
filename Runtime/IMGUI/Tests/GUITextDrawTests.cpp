// A GUI text drawn on Mesa: the layout centres (or right-aligns) its lines about the anchor,
// and drawing shifts a centred pixel-correct text by half its width (a right-aligned one by its
// width) while its screen rectangle, which hit tests use, takes no shift: for every alignment
// the text is drawn exactly over its rectangle.
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/Tests/GUIDrawFixtures.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <gtest/gtest.h>

using namespace gfxtest;
using namespace guitest;

namespace
{
// The columns of the lit pixels, left and right (GL rows, bottom up), or -1 when none is lit.
std::pair<int, int> LitColumns()
{
    int left = -1, right = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (ReadPixel(x, y)[0] > 128)
            {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}
} // namespace

TEST(GUITextDrawing, EveryAlignmentIsDrawnOverTheSameScreenRectangle)
{
    TestTexture glyphs(4, kTexFormatAlpha8, 1, [](int, int, uint8_t* p) { *p = 255; });
    SquareFont font(glyphs.texture, 4);
    GUIMaterial material("GUI/Text Shader");
    Chromaton::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material.material->SetTexture(mainTex, glyphs.texture);
    auto* text = static_cast<GUIText*>(Object::CreateByClassID(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->Reset();
    text->SetText("ab"); // 8 pixels wide
    text->SetFont(PPtr<Font>(font.font));
    text->SetMaterial(PPtr<Material>(material.material));
    text->SetPixelOffset(Vector2f(20, 30));
    const Rectf camera(0, 0, float(kWidth), float(kHeight));

    struct Drawn
    {
        Rectf rect;
        std::pair<int, int> columns;
    };
    auto draw = [&](int alignment) {
        text->SetAlignment(alignment);
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        text->RenderGUIElement(camera);
        return Drawn{text->GetScreenRect(camera), LitColumns()};
    };
    const Drawn left = draw(0), centred = draw(1), right = draw(2);

    ASSERT_EQ(left.rect.width, 8.0f);
    for (const Drawn* drawn : {&left, &centred, &right})
    {
        EXPECT_EQ(drawn->rect, left.rect) << "the rectangle does not move with the alignment";
        EXPECT_EQ(drawn->columns.first, int(left.rect.x));
        EXPECT_EQ(drawn->columns.second, int(left.rect.x) + 7);
    }

    DestroySingleObject(text);
    GetTextLayoutCache().ClearAll();
    Device().InvalidateState();
}
