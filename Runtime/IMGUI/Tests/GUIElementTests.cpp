// The GUI element registry: enabling and disabling are applied at the next draw of a GUI
// layer, and an element switched many times before that keeps one pending change, its latest.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/IMGUI/GUIElement.h"

#include <gtest/gtest.h>

TEST(GUIElementRegistry, PendingChangesKeepTheLatestPerElementUntilALayerDraws)
{
    auto* text = static_cast<GUIText*>(Object::CreateByClassID(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* other = static_cast<GUIText*>(Object::CreateByClassID(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* layer = static_cast<GUILayer*>(Object::CreateByClassID(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const size_t before = GetRegisteredGUIElementCount();
    for (int i = 0; i < 1000; ++i)
    {
        text->AddToManager();
        text->RemoveFromManager();
    }
    text->AddToManager();
    other->AddToManager();
    EXPECT_EQ(GetPendingGUIElementChangeCount(), 2u);
    EXPECT_EQ(GetRegisteredGUIElementCount(), before); // not yet applied
    layer->RenderGUIElements();                        // applies them (no camera: draws nothing)
    EXPECT_EQ(GetPendingGUIElementChangeCount(), 0u);
    EXPECT_EQ(GetRegisteredGUIElementCount(), before + 2);
    text->RemoveFromManager();
    other->RemoveFromManager();
    layer->RenderGUIElements();
    EXPECT_EQ(GetRegisteredGUIElementCount(), before);
    DestroySingleObject(text);
    DestroySingleObject(other);
    DestroySingleObject(layer);
}

TEST(GUIText, StoredAnchorAndAlignmentOutsideTheirRangesAreRepaired)
{
    auto* text = static_cast<GUIText*>(Object::CreateByClassID(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->SetAnchor(12);
    text->SetAlignment(5);
    text->SetText("x");
    Font* font = nullptr;
    Material* material = nullptr;
    // No font anywhere: neither drawn nor hit, and nothing read out of range.
    EXPECT_EQ(text->GetScreenRect(Rectf(0, 0, 100, 100)), Rectf(0, 0, 0, 0));
    EXPECT_FALSE(text->GetFontAndMaterial(font, material));
    EXPECT_EQ(text->GetAnchor(), 0);
    EXPECT_EQ(text->GetAlignment(), 0);
    DestroySingleObject(text);
}
