// The text mesh component (class 102): text floating in the world. It lays its text out
// through the text layout cache (no wrapping, no pixel snapping) and copies the layout into a
// mesh of its own, scaled to world units by its character size and the font's pixel scale and
// placed by its anchor; a MeshRenderer on the same game object draws that mesh. The mesh is
// rebuilt whenever a setting changes, and for every text mesh when a dynamic font's texture is
// rebuilt. Fields read from files are checked: anchors outside 0..8 and alignments outside
// 0..3 are repaired to 0.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

#include <string>

class Font;
class Mesh;

class TextMesh : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(TextMesh, Quarn::Component, 102, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void ApplyToMesh();
    void ApplyToMeshRenderer();
    Mesh* GetMesh();
    Font* GetFont() const;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    PPtr<Font> GetFontReference() const { return m_Font; }
    void SetFont(PPtr<Font> font) { m_Font = font; }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);
    float GetLineSpacing() const { return m_LineSpacing; }
    int GetFontSize() const { return m_FontSize; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    void SetRichText(bool rich) { m_RichText = rich; }

private:
    void RepairFields();

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
    int32_t m_MeshInstanceID = 0;
};

// Rebuilds the mesh of every text mesh in memory (after a dynamic font texture changed).
void RefreshAllTextMeshes();

void RegisterClassCallbacks_TextMesh();
