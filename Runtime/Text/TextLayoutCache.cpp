/*
 * Finds or builds text layouts and answers position questions about them. GetLayout normalises its
 * arguments, hashes them, compares the entries under that hash and on a miss fills a new entry and
 * calls Generate on it. Two containers share the entry pointers: m_Entries owns them in creation
 * order and m_Index finds them by key, so an entry must leave both when it is deleted. A hit in
 * GetLayout and a Render stamp the entry with the current font frame, which Cleanup uses to find
 * stale ones.
 */
#include "Runtime/Text/TextLayoutCache.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cstring>


namespace
{
// Anchor and alignment are left out because a kTextAnchorAny lookup must reach entries of any
// anchor under one key. GetLayout compares the real values afterwards, so a collision costs time
// and not a wrong result. Floats are mixed by their bits: 0.0 and -0.0 compare equal but hash
// apart, which at worst makes a second entry.
size_t HashKey(const UTF16String& text, int fontID, float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
               ColorRGBA32 color, int size, int style)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof(u));
        return u;
    };
    mix(uint32_t(fontID));
    mix(bits(wrapWidth));
    mix(bits(tabSize));
    mix(bits(lineSpacing));
    mix((richText ? 1u : 0u) | (pixelCorrect ? 2u : 0u));
    mix(color.GetUInt32());
    mix(uint32_t(size));
    mix(uint32_t(style));
    mix(uint32_t(text.length));
    for (int i = 0; i < text.length; ++i)
        mix(text.text[i]);
    return size_t(h);
}

// The anchor's column for automatic alignment; anchors outside 0..8 take column 0.
int AnchorColumn(int anchor) { return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0; }
} // namespace

TextLayoutCache& GetTextLayoutCache()
{
    static TextLayoutCache cache;
    return cache;
}

Font* GetBuiltinFont()
{
    // Keeps the instance ID and not the pointer, so a destroyed font is noticed and fetched again.
    // After a failed fetch the ID is 0 and the next call tries once more.
    static int instanceID = 0;
    if (instanceID != 0)
        if (Font* font = DynamicCast<Font>(LookupInstanceID(instanceID)))
            return font;
    Font* font = static_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
    instanceID = font ? font->GetInstanceID() : 0;
    return font;
}

// At engine shut-down every object may be gone before the cache is cleared: the mesh is
// destroyed only while it still exists.
TextLayoutCache::Entry::~Entry()
{
    if (mesh && mesh == DynamicCast<Mesh>(LookupInstanceID(meshInstanceID)))
        DestroySingleObject(mesh);
}

Font* TextLayoutCache::Entry::GetFont() const
{
    if (fontInstanceID != 0)
        if (Font* font = DynamicCast<Font>(LookupInstanceID(fontInstanceID)))
            return font;
    return GetBuiltinFont();
}

TextLayoutCache::Entry* TextLayoutCache::GetLayout(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                                   float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                                   int size, int style)
{
    if (!font)
        font = GetBuiltinFont();
    // Arguments are normalised before hashing, so calls that mean the same share one entry: a font
    // that is not dynamic drops size and style, and automatic alignment with anchor 5 becomes 5 %
    // 3 = 2, right.
    bool overridesDropped = false;
    if (font && !font->IsDynamic() && (size != 0 || style != 0))
    {
        size = 0;
        style = 0;
        overridesDropped = true;
    }
    if (alignment == kTextAlignAuto)
        alignment = AnchorColumn(anchor);
    const int fontID = font ? font->GetInstanceID() : 0;

    const size_t key = HashKey(text, fontID, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, size, style);
    Entry* found = nullptr;
    auto [first, last] = m_Index.equal_range(key);
    for (auto it = first; it != last; ++it)
    {
        Entry* entry = it->second;
        // Several entries can match, above all with kTextAnchorAny, and the order within a key is
        // not relied on: the lowest creation number wins.
        if (found && entry->creation > found->creation)
            continue;
        if (entry->fontInstanceID != fontID)
            continue;
        if (anchor != kTextAnchorAny && (entry->anchor != anchor || entry->alignment != alignment))
            continue;
        if (entry->wrapWidth != wrapWidth || entry->tabSize != tabSize || entry->lineSpacing != lineSpacing)
            continue;
        if (entry->size != size || entry->style != style || entry->richText != richText || entry->pixelCorrect != pixelCorrect ||
            !(entry->color == color))
            continue;
        if (entry->text != text)
            continue;
        found = entry;
    }
    if (found)
    {
        found->lastUsedFrame = CurrentFontFrame();
        return found;
    }

    // Reached on a miss alone, so a label asked for every frame does not repeat the warning while
    // its layout is cached.
    if (overridesDropped)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    Entry* entry = new Entry;
    entry->wrapWidth = wrapWidth;
    entry->anchor = anchor == kTextAnchorAny ? 0 : anchor;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->fontInstanceID = fontID;
    entry->size = size;
    entry->style = style;
    entry->color = color;
    entry->pixelCorrect = pixelCorrect;
    entry->text = text;
    entry->Generate();
    entry->creation = m_NextCreation++;
    entry->key = key;
    m_Entries.push_back(entry);
    m_Index.emplace(key, entry);
    return entry;
}

void TextLayoutCache::Cleanup()
{
    const int frame = CurrentFontFrame();
    // In frame 10 a layout last used in frame 5 stays and one from frame 4 goes. The partition
    // keeps the creation order of those that stay and, unlike remove_if, leaves the dropped
    // pointers intact for deletion. The 64-bit difference cannot overflow.
    auto keep = std::stable_partition(m_Entries.begin(), m_Entries.end(), [frame](Entry* e) { return int64_t(frame) - e->lastUsedFrame <= 5; });
    std::vector<Entry*> dropped(keep, m_Entries.end());
    m_Entries.erase(keep, m_Entries.end());
    for (Entry* e : dropped)
    {
        // Looks the entry up by its key, so it must come before the delete.
        Unindex(e);
        delete e;
    }
}

void TextLayoutCache::Unindex(Entry* entry)
{
    auto [first, last] = m_Index.equal_range(entry->key);
    for (auto it = first; it != last; ++it)
        if (it->second == entry)
        {
            m_Index.erase(it);
            return;
        }
}

void TextLayoutCache::ClearAll()
{
    // Both containers are emptied before any destructor runs, so code reached from a mesh's
    // destruction would find an empty cache and no deleted entries.
    std::vector<Entry*> entries;
    entries.swap(m_Entries);
    m_Index.clear();
    for (Entry* e : entries)
        delete e;
}

Vector2f TextLayoutCache::Entry::GetTextOffset(const Rectf& rect) const
{
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const int column = anchor % 3, row = anchor / 3;
    const float H = bounds.height;
    // x is the rect's left edge, middle or right edge and, unlike y, is not moved back by the
    // text's size. With rect.y 10, height 100 and H 20, y is 10, (10 + 110 - 20) / 2 = 50 or 90
    // for the three rows.
    float x = column == 0 ? rect.x : (column == 1 ? rect.x + rect.width * 0.5f : rect.x + rect.width);
    float y = row == 0 ? rect.y : (row == 1 ? (rect.y + (rect.y + rect.height) - H) * 0.5f : rect.y + rect.height - H);
    if (pixelCorrect)
    {
        x = SnapToPixel(x);
        y = SnapToPixel(y);
    }
    return Vector2f(x, y);
}

Vector2f TextLayoutCache::Entry::GetCursorPosition(const Rectf& rect, int index) const
{
    if (index < 0)
        index = 0;
    if (index > text.length)
        index = text.length;
    if (index > kMaximumLaidOutCharacters)
        index = kMaximumLaidOutCharacters;
    const Vector2f offset = GetTextOffset(rect);
    // The list also holds the end of the text, so an index equal to the length is valid. An index
    // without a position gives the text offset itself.
    const Vector2f p = size_t(index) < positions.size() ? positions[size_t(index)] : Vector2f(0.0f, 0.0f);
    return Vector2f(offset.x + p.x, offset.y + p.y);
}

int TextLayoutCache::Entry::GetCursorIndex(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const float lx = point.x - offset.x, ly = point.y - offset.y;
    Font* font = GetFont();
    float L = font ? font->GetLineSpacing(size) : 0.0f;
    if (pixelCorrect)
        L = SnapToPixel(L);
    // Binary search that relies on positions being sorted by line and then by x. A line covers
    // heights from its p.y up to, but not including, p.y + L. A point above the first line gives
    // 0, one below the last line the final position, and an empty list gives 0.
    int lo = 0, hi = int(positions.size()) - 1;
    while (lo <= hi)
    {
        const int m = lo + (hi - lo) / 2;
        const Vector2f p = positions[size_t(m)];
        if (p.y <= ly - L)
            lo = m + 1;
        else if (p.y > ly)
            hi = m - 1;
        else
        {
            // A character owns the span between the midpoints to its neighbours on the line: with
            // starts 0, 10 and 20, x = 14 lies between 5 and 15 and gives index 1. The far-off
            // substitutes let the first and last of a line take points beyond its ends.
            const float next = size_t(m) + 1 < positions.size() && positions[size_t(m) + 1].y == p.y ? positions[size_t(m) + 1].x : 10000.0f;
            const float previous = m > 0 && positions[size_t(m) - 1].y == p.y ? positions[size_t(m) - 1].x : -10000.0f;
            if ((p.x + next) * 0.5f < lx)
                lo = m + 1;
            else if ((previous + p.x) * 0.5f > lx)
                hi = m - 1;
            else
                return m;
        }
    }
    return hi < 0 ? 0 : hi;
}

void TextLayoutCache::Entry::Render(const ShaderChannelBindings& channels)
{
    // Stamped before the early returns, so a layout with nothing to draw also counts as used.
    lastUsedFrame = CurrentFontFrame();
    if (!mesh || !IsGfxDeviceCreated())
        return;
    const VertexData& data = mesh->GetVertexData();
    const int vertexCount = int(data.GetVertexCount());
    const int indexCount = int(mesh->GetTotalIndexCount());
    if (vertexCount == 0 || indexCount == 0)
        return;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vb = nullptr;
    void* ib = nullptr;
    if (!vbo.GetChunk(mask, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vb, &ib))
        return;
    // The fields must match the channels in the mask: 12 bytes of position, 4 of colour and 8 of
    // uv.
    struct TextVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv;
    };
    static_assert(sizeof(TextVertex) == 24, "text vertices are 24 bytes");
    TextVertex* out = static_cast<TextVertex*>(vb);
    auto positions = data.GetPositionCursor();
    auto colors = data.GetColorCursor();
    auto uvs = data.GetUvCursor(0);
    for (int v = 0; v < vertexCount; ++v)
        out[v] = TextVertex{positions[v], colors[v], uvs[v]};
    std::memcpy(ib, mesh->GetIndexBuffer().data(), size_t(indexCount) * sizeof(uint16_t));
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}
