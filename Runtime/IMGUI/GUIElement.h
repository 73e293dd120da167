// Retained screen-space GUI elements: GUIElement (class 133, abstract) placed in viewport
// coordinates by its game object's Transform, GUIText (class 132) its one kind, and GUILayer
// (class 92), which a camera's game object carries to draw every enabled element after the
// camera's scene (sorted by local z) and to answer pointer hit tests. Elements register
// through a process-wide registry that is brought up to date at the next draw of any GUI
// layer. Stored fields are checked when read: anchors outside 0..8 and alignments outside
// 0..2 are repaired to 0. Main thread only.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <string>
#include <vector>

class Camera;
class Font;
class Material;

class GUIElement : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(GUIElement, Behaviour, 133, true)
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    void AddToManager() override;
    void RemoveFromManager() override;
};

class GUIText : public GUIElement
{
    QUARN_DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemLabelId label, ObjectCreationMode mode);

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // False (both null) when neither the text's own nor the built-in font and material resolve.
    bool GetFontAndMaterial(Font*& font, Material*& material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetPixelCorrect(bool value) { m_PixelCorrect = value; }
    void SetFont(PPtr<Font> font) { m_Font = font; }
    void SetMaterial(PPtr<Material> material) { m_Material = material; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }

private:
    struct Layout;
    bool GetLayout(Layout& out);
    void RepairFields();

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};

class GUILayer : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void RenderGUIElements();
    GUIElement* HitTest(const Vector2f& screenPosition);
};

// The registry's pending changes (tests): at most one per element, its latest.
size_t GetPendingGUIElementChangeCount();
size_t GetRegisteredGUIElementCount();

void RegisterClassCallbacks_GUIElement();
void RegisterClassCallbacks_GUIText();
void RegisterClassCallbacks_GUILayer();
