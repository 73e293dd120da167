// The native record of a GUI style: its name, eight state records (background texture and
// text colour), four rectangle offsets, font and text settings, content offset, fixed sizes
// and stretch flags. Scripts hold a style through QuarnEngine.GUIStyle, whose first field is
// the record's address. The stored form has a fixed order, whatever order the members keep in
// memory; members not in it are neither stored nor changed by a read.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/MathSerialize.h"

#include <string>

class Object;

struct GUIStyleState
{
    PPtr<Object> m_Background; // a texture
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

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

    static const char* GetTypeString() { return "GUIStyle"; }
    // Type tree, read and write in the stored order; under the reference remap it visits the
    // eight backgrounds in state order, then the font.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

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
