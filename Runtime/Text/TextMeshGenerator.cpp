// The text generator: one pass over the string writes one quad per character straight into
// the entry's mesh, breaking lines at newlines, tab stops and (with wrap) before the word that
// crosses the wrap width, and aligning each finished line by shifting the quads already
// written. Values from fonts and markup are untrusted: sizes of 0, empty image rectangles and
// tab sizes of 0 give no infinities, and nothing here converts a float to an integer.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Each material gets its own index list and submesh, so valid material numbers run from 0 to 7.
// Prepare and AddTriangles both hold to this limit, since the number indexes m_Indices directly.
constexpr int kMaxMaterials = 8;

// Lays out one cache entry. The calls must come in the order Prepare, PrepareMesh, Generate,
// GetBounds, FinishMesh, since each reads what the ones before it left. Character i owns slot i:
// vertices 4i to 4i + 3 and positions[i]. Markup, spaces and newlines keep their slots too, so a
// text index finds its quad without a lookup table.
class TextMeshGenerator
{
public:
    TextMeshGenerator(TextLayoutCache::Entry& entry, Font& font)
        : m_Entry(entry), m_Font(font), m_Formats(entry.color, entry.size, entry.style)
    {
    }

    void Prepare();
    void PrepareMesh();
    void Generate();
    Rectf GetBounds() const;
    void FinishMesh(const Rectf& bounds);

private:
    float Snap(float v) const { return m_Entry.pixelCorrect ? SnapToPixel(v) : v; }
    void ApplyFormatChanges(int& index);
    void Glyph(unsigned c);
    void Space();
    void Tab();
    void NewLine();
    void AlignLine(float width, int first, int count);
    void OffsetSlots(float dx, float dy, int first, int count);
    void CollapsedQuad(int slot);
    void AddTriangles(int slot);
    void WriteVertex(int vertex, float x, float y, float u, float v, ColorRGBA32 color);
    int FontSize() const { return m_Font.GetFontSize(); }

    TextLayoutCache::Entry& m_Entry;
    Font& m_Font;
    std::vector<TextFormatChange> m_Changes;
    size_t m_NextChange = 0;
    TextFormatStack m_Formats;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
    int m_MaterialCount = 1;
    int m_Count = 0;   // characters laid out
    int m_Slot = 0;    // the slot being filled
    int m_PreviousGlyph = -1;
    float m_PenX = 0.0f, m_PenY = 0.0f;
    float m_FirstLineOffset = 0.0f;
    float m_LineHeight = 0.0f;
    // First slots of the current line and word. When both are equal, the line has no earlier break
    // point and a wrap has to split the word itself.
    int m_LineStart = 0, m_WordStart = 0;
    float m_LineWidth = 0.0f;
    // Width of the spaces since the last glyph, not yet part of m_LineWidth. The next glyph adds
    // it, so trailing spaces do not push a centred or right-aligned line aside.
    float m_PendingSpaces = 0.0f;
    float m_WidthBeforeSpaces = 0.0f;
    float m_WordStartX = 0.0f;
    float m_WordWidth = 0.0f;
    float m_MaxWidth = 0.0f;
    bool m_Wrap = false;
    StrideIterator<Vector3f> m_Positions;
    StrideIterator<ColorRGBA32> m_Colors;
    StrideIterator<Vector2f> m_Uvs;
};

void TextMeshGenerator::Prepare()
{
    m_Wrap = m_Entry.wrapWidth != 0.0f;
    const UTF16String& text = m_Entry.text;
    if (m_Entry.richText)
        GetFormatChanges(text.text, text.length, m_Changes);

    // A size of 0 stands for the font's own size, here and in the markup. The largest size in the
    // whole text sets one line height for every line, including lines that hold only small
    // characters.
    int largest = m_Entry.size != 0 ? m_Entry.size : FontSize();
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
            largest = std::max(largest, change.size != 0 ? change.size : FontSize());
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            if (change.material >= kMaxMaterials || change.material < 0)
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.", kMaxMaterials);
                WarningString(message);
                change.material = 0;
            }
            // Submeshes are numbered from 0, so the highest material in use decides the count:
            // material 2 alone still needs three.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    // The request needs the changes as well as the text, because markup can ask for the same
    // character in another size or style. It comes before Generate, which reads the glyph
    // rectangles.
    m_Font.RequestCharactersInTexture(text.text, text.length, m_Entry.size, unsigned(m_Entry.style), m_Changes);

    // Moves the first line down to make room for characters larger than the font's size. With a
    // font size of 16, an ascent of 12 and a largest size of 32, the offset is (32 / 16 - 1) * 12
    // = 12; at the font's own size it is 0.
    if (FontSize() != 0)
        m_FirstLineOffset = Snap(float((double(largest) / FontSize() - 1.0) * m_Font.GetAscent()));
    m_LineHeight = Snap(float(double(m_Font.GetLineSpacing(largest)) * m_Entry.lineSpacing));
    m_PenY = m_FirstLineOffset;
}

void TextMeshGenerator::PrepareMesh()
{
    // Text beyond the limit is dropped from the layout. The extra slot, 4 more vertices and one
    // more position, belongs to the closing newline that Generate adds after the last character.
    m_Count = std::min(m_Entry.text.length, kMaximumLaidOutCharacters);
    if (!m_Entry.mesh)
    {
        m_Entry.mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Entry.mesh->Reset();
        m_Entry.mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Entry.mesh->SetHideFlags(13);
        m_Entry.mesh->MarkDynamic();
        m_Entry.meshInstanceID = m_Entry.mesh->GetInstanceID();
    }
    else
        m_Entry.mesh->Clear(false);
    Mesh& mesh = *m_Entry.mesh;
    mesh.ResizeVerticesWithLayout(uint32_t(4 * m_Count + 4),
                                  (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0));
    const VertexData& data = mesh.GetVertexData();
    // The cursors write straight into the mesh's vertex data, so they are taken after the resize
    // and the mesh must not be resized again while Generate runs.
    m_Positions = data.GetPositionCursor();
    m_Colors = data.GetColorCursor();
    m_Uvs = data.GetUvCursor(0);
    m_Entry.positions.assign(size_t(m_Count) + 1, Vector2f(0.0f, 0.0f));
    m_Indices[0].reserve(size_t(m_Count) * 6);
}

void TextMeshGenerator::WriteVertex(int vertex, float x, float y, float u, float v, ColorRGBA32 color)
{
    m_Positions[vertex] = Vector3f(x, y, 0.0f);
    m_Colors[vertex] = color;
    m_Uvs[vertex] = Vector2f(u, v);
}

// Gives a slot without a visible character four equal vertices at the pen. No triangles refer to
// them, but the slot stays filled and moves along with its line.
void TextMeshGenerator::CollapsedQuad(int slot)
{
    const ColorRGBA32 color = m_Formats.Current().color;
    for (int k = 0; k < 4; ++k)
        WriteVertex(4 * slot + k, m_PenX, m_PenY, 0.0f, 0.0f, color);
}

void TextMeshGenerator::AddTriangles(int slot)
{
    int material = m_Formats.Current().material;
    // The format stack's material is checked again here because it is used as an array index.
    if (material < 0 || material >= kMaxMaterials)
        material = 0;
    std::vector<uint16_t>& list = m_Indices[material];
    // Indices have 16 bits, so the highest usable slot is 16383, whose last vertex is 65535. Slot
    // 2 has base 8 and gives the triangles 9, 10, 8 and 10, 11, 8.
    const uint16_t base = uint16_t(4 * slot);
    for (uint16_t k : {1, 2, 0, 2, 3, 0})
        list.push_back(uint16_t(base + k));
}

// Moves quads already written together with their character positions, so that both keep
// describing the same place after aligning or wrapping.
void TextMeshGenerator::OffsetSlots(float dx, float dy, int first, int count)
{
    for (int slot = first; slot < first + count; ++slot)
    {
        for (int k = 0; k < 4; ++k)
        {
            Vector3f& p = m_Positions[4 * slot + k];
            p.x += dx;
            p.y += dy;
        }
        m_Entry.positions[size_t(slot)].x += dx;
        m_Entry.positions[size_t(slot)].y += dy;
    }
}

void TextMeshGenerator::AlignLine(float width, int first, int count)
{
    float shift = 0.0f;
    if (m_Entry.alignment == kTextAlignCenter)
        shift = Snap(-width * 0.5f);
    else if (m_Entry.alignment == kTextAlignRight)
        shift = -width;
    if (shift != 0.0f && count > 0)
        OffsetSlots(shift, 0.0f, first, count);
}

// Applies the changes due at this index and moves the caller's index past their markup characters.
// It loops because one tag may directly follow another: skipping the first can bring the index to
// the start of the next.
void TextMeshGenerator::ApplyFormatChanges(int& index)
{
    while (m_NextChange < m_Changes.size() && index >= m_Changes[m_NextChange].startPosition)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        const int first = index;
        const int skip = std::max(change.skipCharacters, 0);
        // The sum is taken in 64 bits so that a huge skip count cannot overflow. A skip past the
        // end collapses the remaining slots and leaves the index at m_Count, where Generate still
        // runs its closing newline.
        if (int64_t(index) + skip > m_Count)
        {
            for (int slot = first; slot < m_Count; ++slot)
                CollapsedQuad(slot);
            index = m_Count;
            return;
        }
        index += skip;
        for (int slot = first; slot < index; ++slot)
            CollapsedQuad(slot);
        m_Formats.Apply(change);

        // An image is drawn in the last slot of its own markup, index - 1, so at least one
        // character must have been skipped. Otherwise that slot would belong to the character
        // before it.
        if ((change.flags & kFormatImage) && !(change.flags & kFormatPop) && index > first)
        {
            const TextFormat& format = m_Formats.Current();
            const float ascent = m_Font.GetAscent();
            float h;
            if (FontSize() == 0)
                h = ascent; // no size to scale by, whether the font is dynamic or not
            else
            {
                // The image is as high as the ascent scaled to the current size, and its width
                // follows the image rectangle's proportions. Size 32 on a font of size 16 with
                // ascent 12 gives a height of 24; a rectangle twice as wide as high then gives a
                // width of 48.
                const int s = format.size != 0 ? format.size : FontSize();
                h = float(double(s) / FontSize() * ascent);
            }
            // An empty or invalid image rectangle gives an empty quad, not an infinite one.
            const double aspect = change.imageHeight != 0.0f && std::isfinite(change.imageHeight) && std::isfinite(change.imageWidth)
                                      ? double(change.imageWidth) / change.imageHeight
                                      : 0.0;
            const float w = std::isfinite(float(h * aspect)) ? float(h * aspect) : 0.0f;
            const int slot = index - 1;
            const float x = change.imageX, y = change.imageY, iw = change.imageWidth, ih = change.imageHeight;
            WriteVertex(4 * slot + 0, m_PenX, m_PenY + ascent - h, x, y + ih, format.color);
            WriteVertex(4 * slot + 1, m_PenX + w, m_PenY + ascent - h, x + iw, y + ih, format.color);
            WriteVertex(4 * slot + 2, m_PenX + w, m_PenY + ascent, x + iw, y, format.color);
            WriteVertex(4 * slot + 3, m_PenX, m_PenY + ascent, x, y, format.color);
            m_PenX += Snap(w);
            m_LineWidth = m_PenX;
            AddTriangles(slot);
        }
        ++m_NextChange;
    }
}

// Writes the quad at the pen first and tests for wrapping afterwards. A wrap therefore moves this
// glyph together with the rest of its word.
void TextMeshGenerator::Glyph(unsigned c)
{
    const TextFormat& format = m_Formats.Current();
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterInfo(c, format.size, unsigned(format.style), vert, uv, flipped);
    const float a = Snap(m_Font.GetCharacterAdvance(c, format.size, unsigned(format.style)));
    const float x = Snap(vert.x), y = Snap(vert.y), w = Snap(vert.width), h = Snap(vert.height);

    if (!m_Font.GetKerningValues().empty() && m_PreviousGlyph != -1)
    {
        float k = 0.0f;
        if (m_Font.GetKerning(unsigned(m_PreviousGlyph), c, k))
        {
            // A font without a size of its own has nothing to scale its kerning by.
            if (m_Entry.size != 0 && FontSize() != 0)
                k = Snap(float(double(k) * m_Entry.size / FontSize()));
            m_PenX += k;
        }
    }

    const float px = m_PenX, py = m_PenY;
    Vector2f tex[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y),
                       Vector2f(uv.x, uv.y)};
    // A flipped glyph lies transposed in the font texture. Swapping these two opposite corners
    // makes v run along the quad's width and u along its height.
    if (flipped)
        std::swap(tex[0], tex[2]);
    const int base = 4 * m_Slot;
    WriteVertex(base + 0, px + x, py - y, tex[0].x, tex[0].y, format.color);
    WriteVertex(base + 1, px + x + w, py - y, tex[1].x, tex[1].y, format.color);
    WriteVertex(base + 2, px + x + w, py - (y + h), tex[2].x, tex[2].y, format.color);
    WriteVertex(base + 3, px + x, py - (y + h), tex[3].x, tex[3].y, format.color);
    AddTriangles(m_Slot);

    // With a wrap width of 50 and advances of 10, "abc def" breaks at the e, where 50 + 10 exceeds
    // 50. The line ends with width 30, its width before the space. The d and e move left by 40 and
    // on by one line height, and the pen goes from 50 to 10, just behind the d.
    if (m_Wrap && m_PenX + a > m_Entry.wrapWidth)
    {
        float width;
        if (m_WordStart == m_LineStart)
        {
            // The word alone fills the line, so it is split before this glyph, which becomes the
            // start of a new word and line. The finished line's width is then the whole pen
            // position.
            m_WordStart = m_Slot;
            m_WordWidth = 0.0f;
            m_WidthBeforeSpaces = m_WordStartX = m_PenX;
            width = m_PenX;
        }
        else
            width = m_WidthBeforeSpaces;
        AlignLine(width, m_LineStart, m_WordStart - m_LineStart);
        // The count includes the current slot, whose quad is already written. This must use the
        // old m_WordStartX, which is cleared further down.
        OffsetSlots(-m_WordStartX, m_LineHeight, m_WordStart, m_Slot - m_WordStart + 1);
        m_MaxWidth = std::max(m_MaxWidth, width);
        m_PenX -= m_WordStartX;
        // The new line already holds the part of the word before this glyph. The current advance
        // is added below, for wrapped and unwrapped glyphs alike.
        m_LineWidth = m_WordWidth;
        m_PenY += m_LineHeight;
        m_LineStart = m_WordStart;
        m_WordStartX = 0.0f;
        m_PendingSpaces = 0.0f;
    }

    m_WordWidth += a;
    m_PenX += a;
    m_LineWidth += a + m_PendingSpaces;
    m_PendingSpaces = 0.0f;
    m_PreviousGlyph = int(c);
}

void TextMeshGenerator::Space()
{
    CollapsedQuad(m_Slot);
    // Recorded at the first space of a run, so that a later wrap aligns the line without any of
    // the spaces before the moved word.
    if (m_PendingSpaces == 0.0f)
        m_WidthBeforeSpaces = m_PenX;
    const TextFormat& format = m_Formats.Current();
    const float advance = m_Font.GetCharacterAdvance(32, format.size, unsigned(format.style));
    m_PendingSpaces += advance;
    m_PenX += advance;
    m_WordStart = m_Slot + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_PenX;
}

void TextMeshGenerator::NewLine()
{
    CollapsedQuad(m_Slot);
    // The newline's own slot is included, so the position recorded for it follows the aligned
    // line.
    AlignLine(m_LineWidth, m_LineStart, m_Slot - m_LineStart + 1);
    m_PenX = 0.0f;
    m_PenY += m_LineHeight;
    m_MaxWidth = std::max(m_MaxWidth, m_LineWidth);
    m_LineWidth = 0.0f;
    m_PendingSpaces = 0.0f;
    // m_WordStartX and m_WordWidth may keep old values here: with word and line start equal, a
    // wrap sets both first, and so does a space or tab.
    m_LineStart = m_WordStart = m_Slot + 1;
}

void TextMeshGenerator::Tab()
{
    if (m_PendingSpaces == 0.0f)
        m_WidthBeforeSpaces = m_PenX;
    // m_LineWidth is set to the absolute stop below, which already covers the pending spaces;
    // keeping them would count them twice.
    m_PendingSpaces = 0.0f;
    const float tabSize = m_Entry.tabSize;
    // A tab size that is not a positive number has no stops: the tab stays where it is.
    const bool stops = tabSize > 0.0f && std::isfinite(tabSize);
    // Goes to the next stop strictly after the pen: with a tab size of 40, a pen at 50 moves to
    // 80, and a pen exactly at 40 also moves to 80.
    const float stop = stops ? float(double(tabSize) * (std::floor(double(m_PenX) / tabSize) + 1.0)) : m_PenX;
    if (m_Wrap && stop > m_Entry.wrapWidth)
    {
        AlignLine(m_LineWidth, m_LineStart, m_Slot - m_LineStart);
        m_MaxWidth = std::max(m_MaxWidth, m_LineWidth);
        m_PenY += m_LineHeight;
        // The tab is carried over to the new line, whose text begins at the first stop instead of
        // at 0.
        m_PenX = m_LineWidth = stops ? tabSize : 0.0f;
        m_LineStart = m_WordStart = m_Slot + 1;
    }
    else
        m_PenX = m_LineWidth = stop;
    CollapsedQuad(m_Slot);
    m_WordStart = m_Slot + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_PenX;
}

void TextMeshGenerator::Generate()
{
    const uint16_t* text = m_Entry.text.text;
    // Runs one step past the text and treats it as a newline. That step aligns the last line,
    // counts its width and advances the pen below it; GetBounds relies on all three. It also
    // records the position behind the last character.
    for (int i = 0; i <= m_Count; ++i)
    {
        ApplyFormatChanges(i);
        m_Slot = i;
        // The first-line offset is taken out, so positions on the first line have y = 0 whatever
        // the largest size is.
        m_Entry.positions[size_t(i)] = Vector2f(m_PenX, m_PenY - m_FirstLineOffset);
        const unsigned c = i < m_Count ? text[i] : 10u;
        switch (c)
        {
        case 9: Tab(); break;
        case 32: Space(); break;
        case 10: NewLine(); break;
        default: Glyph(c); break;
        }
    }
}

Rectf TextMeshGenerator::GetBounds() const
{
    // Each line, including the last, has advanced the pen by one line height. With an offset of 12
    // and two lines of 20 the pen stands at 52, which gives a height of 40.
    const float height = m_PenY - m_FirstLineOffset;
    const float w = Snap(m_MaxWidth);
    switch (m_Entry.alignment)
    {
    case kTextAlignLeft: return Rectf(0.0f, 0.0f, w, height);
    case kTextAlignCenter: return Rectf(-Snap(m_MaxWidth * 0.5f), 0.0f, w, height);
    case kTextAlignRight: return Rectf(-w, 0.0f, std::fabs(w), height);
    default: return Rectf(0.0f, 0.0f, 0.0f, height);
    }
}

void TextMeshGenerator::FinishMesh(const Rectf& bounds)
{
    Mesh& mesh = *m_Entry.mesh;
    mesh.SetSubMeshCount(uint32_t(m_MaterialCount));
    // A material without triangles keeps its empty submesh, so that submesh and material numbers
    // stay equal.
    for (int i = 0; i < m_MaterialCount; ++i)
        if (!m_Indices[i].empty())
            mesh.SetIndicesWithFlags(m_Indices[i].data(), uint32_t(m_Indices[i].size()), uint32_t(i), kTopologyTriangles,
                                     kMeshIndicesSource16Bit);
    // The box takes a centre and half sizes: a centred layout with x = -50, width 100 and height
    // 40 has its centre at (0, 20) and half sizes 50 and 20.
    mesh.SetBounds(AABB(Vector3f(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f, 0.0f),
                        Vector3f(std::fabs(bounds.width) * 0.5f, std::fabs(bounds.height) * 0.5f, 0.0f)));
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
}
} // namespace

void TextLayoutCache::Entry::Generate()
{
    Font* font = GetFont();
    if (!font)
    {
        // No font at all (not even the built-in one): an empty layout.
        positions.assign(size_t(std::min(text.length, kMaximumLaidOutCharacters)) + 1, Vector2f(0.0f, 0.0f));
        bounds = Rectf(0, 0, 0, 0);
        return;
    }
    TextMeshGenerator generator(*this, *font);
    generator.Prepare();
    generator.PrepareMesh();
    generator.Generate();
    bounds = generator.GetBounds();
    generator.FinishMesh(bounds);
}
