// The native record of a GUI style and its drawing: its name, eight state records
// (background texture and text colour), four rectangle offsets, font and text settings,
// content offset, fixed sizes and stretch flags. Scripts hold a style through
// QuarnEngine.GUIStyle, whose first field is the record's address. The stored form has a
// fixed order, whatever order the members keep in memory; members not in it (the clip
// offset) are neither stored nor changed by a read.
//
// Drawing happens on repaint only (callers check): the state shown (hover, active, focused,
// their "on" forms), its background as a nine-slice, then the text and image placed by
// alignment and image position, clipped to the visible part of the innermost clip. The
// measuring calls share their text layouts with drawing through the layout cache.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <string>

class Font;
class GUIState;
class Material;
class Object;
class Texture;
struct GUIContent;

struct GUIStyleState
{
    PPtr<Object> m_Background; // a texture
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The background, when it resolves to a texture (a state "exists" then).
    Texture* GetBackground() const;

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(m_Background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

struct GUIStyle
{
    std::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused;
    GUIStyleState m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    PPtr<Object> m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_Alignment = 0;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    Vector2f m_ClipOffset{0.0f, 0.0f}; // set by scripts (text fields scroll with it); not stored

    static const char* GetTypeString() { return "GUIStyle"; }

    // States by the scripts' index 0-7 (normal, hover, active, focused, onNormal, onHover,
    // onActive, onFocused) and offsets by 0-3 (border, margin, padding, overflow); null for an
    // index outside those.
    GUIStyleState* GetStyleState(int index);
    RectOffset* GetRectOffset(int index);

    // Drawing (repaint only). Draw2 works out hover, active and focus from the control ID and
    // the hot and keyboard controls, and sets the tooltips.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void Draw2(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawSelectionAsComposition, int firstSelected, int lastSelected,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const;
    const GUIStyleState& GetShownState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;

    // Measuring.
    Vector2f CalcSize(GUIState& state, const GUIContent& content) const;
    float CalcHeight(GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const;

    // Where the image and the text of a content go inside the content rectangle (the
    // rectangle minus padding), and the content's size.
    struct ContentRects
    {
        Rectf imageRect{0.0f, 0.0f, 0.0f, 0.0f};
        Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
        Vector2f contentSize{0.0f, 0.0f};
    };
    static ContentRects CalcContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment,
                                         const Vector2f& contentOffset);

    // The two halves of Draw, for drawing that picks its own state (text selection).
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& shown) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& shown) const;
    // Type tree, read and write in the stored order; under the reference remap it visits the
    // eight backgrounds in state order, then the font.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The style's text layout of a content in a rectangle, from the layout cache (null when there
// is no text to lay out); the colour goes into its vertices.
TextLayoutCache::Entry* GetStyleTextLayout(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color);

// The style's font, else the GUI's default font, else the built-in "Arial.ttf"; null (logged)
// when even that cannot be loaded.
Font* GetStyleFont(const GUIStyle& style);
// The GUI's default font: the given one, or the built-in "Arial.ttf" for null.
void SetGUIDefaultFont(Font* font);
Font* GetGUIDefaultFont();

namespace GUI
{
// The GUI's built-in materials (made on first use; making one also makes the clip texture):
// the blit material ("Internal-GUITextureBlit.shader"), the blend material that draws
// backgrounds and images ("Internal-GUITextureClip.shader") and the text material
// ("Internal-GUITextureClipText.shader"). Null without the built-in shader.
Material* GetBlitMaterial();
Material* GetBlendMaterial();
Material* GetTextMaterial();
} // namespace GUI
// Tests without a default-resources file hand the GUI its three materials.
void SetGUIMaterialsForTests(Material* blit, Material* blend, Material* text);

// The built-in skin ("GameSkin/GameSkin.guiskin" of the built-in resources, loaded once):
// index 0, the default skin; any other index has none.
Object* GetBuiltinGUISkin(int index);
Object* GetDefaultGUISkin();

template <typename TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.TransferWithTypeString(m_Font, "m_Font", "PPtr<Font>");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
