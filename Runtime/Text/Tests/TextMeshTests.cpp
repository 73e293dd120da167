// The text mesh component over a bitmap font made in code (letters 10 wide, line spacing 20):
// where the anchor puts the text block, its world size, and when the mesh is rebuilt.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Text/Tests/TextTestSupport.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Text/TextMesh.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace
{
struct TextObject
{
    Font* font = Make<Font>("bitmap");
    Quarn::GameObject* go = nullptr;
    TextMesh* text = nullptr;
    explicit TextObject(bool withRenderer = true)
    {
        for (char c : std::string("abcd"))
        {
            CharacterInfo info;
            info.index = uint32_t(c);
            info.width = 10;
            info.vert = Rectf(0, 0, 10, -20);
            font->GetCharacterRects().push_back(info);
        }
        font->SetFontSize(16);
        font->SetAscent(16);
        font->SetLineSpacingField(20);
        font->SetPixelScale(1.0f);
        font->CacheRects();
        std::vector<std::string> components = {"Transform", "TextMesh"};
        if (withRenderer)
            components.push_back("MeshRenderer");
        go = CreateGameObjectWithComponents("Text", components);
        text = go->QueryComponent<TextMesh>();
        text->SetFont(PPtr<Font>(font));
    }
    ~TextObject()
    {
        DestroyGameObjectHierarchy(*go);
        DestroySingleObject(font);
        GetTextLayoutCache().ClearAll();
    }
    AABB Bounds() { return text->GetMesh()->GetBounds(); }
};
} // namespace

TEST(TextMesh, AnchorPlacesTheBlockAndAlignmentOnlyItsLines)
{
    struct Case
    {
        int anchor, alignment;
        float minX, maxX, minY, maxY;
    } cases[] = {
        {0, 0, 0, 20, -40, 0},     // upper left: the first line's top-left corner at the origin
        {4, 1, -10, 10, -20, 20},  // middle centre: centred on it
        {8, 0, -20, 0, 0, 40},     // lower right, lines left-aligned: right edge and bottom at it
        {8, 2, -20, 0, 0, 40},
        {2, 3, -20, 0, -40, 0},    // automatic alignment takes the anchor's column
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.anchor << "/" << c.alignment);
        TextObject t;
        t.text->SetAnchor(c.anchor);
        t.text->SetAlignment(c.alignment);
        t.text->SetText("ab\nc");
        const AABB b = t.Bounds();
        EXPECT_FLOAT_EQ(b.GetMin().x, c.minX);
        EXPECT_FLOAT_EQ(b.GetMax().x, c.maxX);
        EXPECT_FLOAT_EQ(b.GetMin().y, c.minY);
        EXPECT_FLOAT_EQ(b.GetMax().y, c.maxY);
    }
}

TEST(TextMesh, CharacterSizeAndPixelScaleGiveTheWorldSize)
{
    TextObject t;
    t.font->SetPixelScale(0.1f);
    t.text->SetCharacterSize(0.1f);
    t.text->SetText("a");
    EXPECT_NEAR(t.Bounds().GetExtent().y * 2.0f, 0.2f, 1e-6f);
    // The glyph's vertices are scaled and flipped: its top at 0, its bottom at -0.2.
    const Vector3f top = t.text->GetMesh()->GetVertexData().GetPositionCursor()[0];
    const Vector3f bottom = t.text->GetMesh()->GetVertexData().GetPositionCursor()[2];
    EXPECT_NEAR(top.y, 0.0f, 1e-6f);
    EXPECT_NEAR(bottom.y, -0.2f, 1e-6f);
    EXPECT_NEAR(bottom.x, 0.1f, 1e-6f);
}

TEST(TextMesh, SettersRebuildOnlyOnChange)
{
    TextObject t;
    t.text->SetText("ab");
    GetTextLayoutCache().ClearAll();
    t.text->SetText("ab");
    t.text->SetColor(ColorRGBA32(255, 255, 255, 255));
    t.text->SetCharacterSize(1.0f);
    EXPECT_EQ(GetTextLayoutCache().GetEntryCount(), 0u);
    t.text->SetColor(ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(GetTextLayoutCache().GetEntryCount(), 1u);
    EXPECT_EQ(t.text->GetMesh()->GetVertexData().GetColorCursor()[0], ColorRGBA32(255, 0, 0, 255));
}

TEST(TextMesh, RendererAddedLaterDrawsTheTextMesh)
{
    TextObject t(false);
    // The renderer that a text mesh requires is taken away: the mesh is still built.
    DestroyObjectChecked(t.go->QueryComponent<MeshRenderer>(), true);
    ASSERT_EQ(t.go->QueryComponent<MeshRenderer>(), nullptr);
    t.text->SetText("abc");
    EXPECT_EQ(t.text->GetMesh()->GetVertexCount(), 16u);
    std::string error;
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*t.go, "MeshRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), t.text->GetMesh()->GetInstanceID());
}

TEST(TextMesh, StoredAnchorAndSizesOutsideTheirRangesAreRepaired)
{
    TextObject t;
    t.text->SetAnchor(40);
    t.text->SetAlignment(-7);
    t.text->SetFontSize(1 << 30);
    t.text->ApplyToMesh();
    EXPECT_EQ(t.text->GetAnchor(), 0);
    EXPECT_EQ(t.text->GetAlignment(), 0);
    EXPECT_EQ(t.text->GetFontSize(), 0);
}
