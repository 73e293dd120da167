// The dynamic glyph cache: characters rasterised on demand and packed into the font's Alpha8
// texture; a rebuild with only the current frame's characters when they do not fit, growth
// up to the device's limit (at most 4096) when even that does not fit.
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <vector>

// Makes sure that the glyphs a text needs are in the font's texture. RequestCharactersInTexture
// walks the text with its formats and hands each missing character to AddCharacterToTexture, which
// renders it, finds a free place in the current square cell, uploads it and records where it lies.
// The texture size, cell size, cell index, placed rectangles and candidate corners together
// describe the packing, so a change of size must be followed by ResetCachedTexture. A rebuild
// moves glyphs, and therefore ends by dropping cached layouts and rebuilding text meshes.
int CurrentFontFrame();

namespace
{
constexpr int kLargestTextureSide = 4096;
int s_RebuildNesting = 0;

// Gives 1 for 0 and 128 for 100; the limit of 2^31 ends the doubling and keeps the result within
// 32 bits.
uint32_t SmallestPowerOfTwoNotBelow(uint64_t value)
{
    uint64_t p = 1;
    while (p < value && p < (uint64_t(1) << 31))
        p <<= 1;
    return uint32_t(p);
}

Texture2D* GlyphTextureOf(PPtr<Texture> texture)
{
    Object* object = texture.Resolve();
    return object && IsDerivedFromClassID(object->GetCachedClassID(), Texture2D::kClassID) ? static_cast<Texture2D*>(object) : nullptr;
}

// The rows must be tightly packed, width bytes each, so glyphs with a wider pitch are compacted by
// the caller first.
void UploadTexels(Texture2D& texture, const uint8_t* bytes, int x, int y, int width, int rows)
{
    if (width <= 0 || rows <= 0 || !IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTextureSubData2D(texture.GetDeviceTextureID(), bytes, width * rows, 0, x, y, width, rows, kTexFormatAlpha8, 0);
}
} // namespace

// Starts an empty cell whose one candidate is its top left corner. Clearing the set invalidates
// the cursor, so it must be set again here.
void Font::ResetPacking()
{
    m_PlacedRects.clear();
    m_Candidates.clear();
    m_Candidates.insert({0, 0});
    m_PackCursor = m_Candidates.begin();
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    // The records and the lookup caches are emptied together, before anything can fail, so that no
    // lookup finds a glyph that has lost its place in the texture.
    m_CharacterRects.clear();
    CacheRects();

    const uint32_t largest = uint32_t(std::min(gGraphicsCaps.maxTextureSize, kLargestTextureSide));
    if (m_TexWidth > largest || m_TexHeight > largest)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. Try using "
                    "less text or a smaller font size.");
        // The size is put back within the limit, so a later request starts from a size the device
        // can hold: 4096 by 8192 becomes 4096 by 4096.
        m_TexWidth = m_TexHeight = largest;
        return false;
    }
    Texture2D* texture = GlyphTextureOf(m_Texture);
    if (!texture)
        return false;
    // Glyphs go straight to the device: there is no main-memory image to restore from.
    texture->SetIsUnreloadable(true);
    if (texture->GetPixelWidth() != int(m_TexWidth) || texture->GetPixelHeight() != int(m_TexHeight) || !texture->IsUploaded())
    {
        if (!texture->Allocate(int(m_TexWidth), int(m_TexHeight), kTexFormatAlpha8, 0, 1, 0))
            return false;
        std::fill(texture->GetRawImageData(), texture->GetRawImageData() + size_t(m_TexWidth) * m_TexHeight, uint8_t(0));
        texture->UploadPixels(true);
    }
    // Glyph uploads write neither the padding nor the spacing around them, so old texels would
    // show at the edges of new glyphs if the device image were not zeroed.
    const std::vector<uint8_t> zeros(size_t(m_TexWidth) * m_TexHeight, 0);
    UploadTexels(*texture, zeros.data(), 0, 0, int(m_TexWidth), int(m_TexHeight));

    ResetPacking();
    m_CellIndex = 0;
    // A cell is at least eight times the font size, rounded up to a power of two: size 16 gives
    // 128, and a 256 by 256 texture then has four cells. It is not made smaller here unless the
    // texture is narrower.
    const uint32_t P = m_FontSize > 0 ? SmallestPowerOfTwoNotBelow(uint64_t(m_FontSize) * 8) : 0;
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, P));
    return true;
}

// Coordinates are relative to the current cell. Touching edges do not overlap: a rectangle from 0
// to 10 leaves x = 10 free.
bool Font::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || int64_t(x) + width > int64_t(m_CellSize) || int64_t(y) + height > int64_t(m_CellSize))
        return false;
    for (const PackedRect& r : m_PlacedRects)
        if (x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height)
            return false;
    return true;
}

void Font::AddCharacterInfo(const CharacterInfo& info)
{
    m_CharacterRects.push_back(info);
    // Plain records with small codes go to the table, all others to the set.
    // RequestCharactersInTexture uses the same test to find a record again, so the two must change
    // together.
    if (info.index <= 255 && info.size == 0 && info.style == 0)
        m_CharacterTable[info.index] = info;
    else
        m_CharacterSet.insert(info);
}

bool Font::AddCharacterToTexture(unsigned character, int size, unsigned style)
{
    int width = 0, rows = 0, pitch = 0;
    Rectf quad;
    float advance = 0.0f;
    // The default style affects only the drawing. The record below keeps the requested style,
    // since that is what later lookups ask for.
    const uint8_t* bytes = RasterizeGlyph(character, size, style | m_DefaultStyle, width, rows, pitch, quad, advance);
    if (!bytes && width * rows != 0)
        width = rows = 0, advance = 0.0f;
    if (!bytes)
        width = rows = 0;

    std::vector<uint8_t> shaped;
    bool flipped = false;
    if (bytes && width > rows)
    {
        // Wide glyphs are stored turned, so that packing works with upright shapes.
        shaped.resize(size_t(width) * rows);
        // Column i and row j go to row width - 1 - i and column rows - 1 - j. For a glyph 3 wide
        // and 2 high, the first byte lands at index 5 and the last at index 0.
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < rows; ++j)
                shaped[size_t((width - i) * rows - 1 - j)] = bytes[size_t(i) + size_t(j) * size_t(pitch)];
        std::swap(width, rows);
        flipped = true;
        bytes = shaped.data();
    }
    else if (bytes && pitch > width)
    {
        shaped.resize(size_t(width) * rows);
        for (int j = 0; j < rows; ++j)
            std::copy(bytes + size_t(j) * size_t(pitch), bytes + size_t(j) * size_t(pitch) + size_t(width), shaped.begin() + ptrdiff_t(j) * width);
        bytes = shaped.data();
    }

    const int p = m_CharacterPadding, s = m_CharacterSpacing;
    // The quad grows by the padding on each side, just as the texture rectangle does, so the glyph
    // keeps its scale. Height is negative: with padding 1, -10 becomes -12. A turned glyph keeps
    // its upright quad.
    quad = Rectf(quad.x - float(p), quad.y + float(p), quad.width + float(2 * p), quad.height - float(2 * p));

    const int64_t needWidth = int64_t(width) + s + 2 * p, needHeight = int64_t(rows) + s + 2 * p;
    // A glyph larger than a cell fits in none: say so at once rather than try every cell.
    if (needWidth > int64_t(m_CellSize) || needHeight > int64_t(m_CellSize) || needWidth < 0 || needHeight < 0)
        return false;
    const int w = int(needWidth), h = int(needHeight);

    int placedX = 0, placedY = 0;
    for (;;)
    {
        bool found = false;
        // The search starts after the corner used last and wraps round, so crowded corners are not
        // tried first each time. The cursor may be at the end after an erase, which means starting
        // from the beginning.
        auto start = m_PackCursor == m_Candidates.end() ? m_Candidates.begin() : m_PackCursor;
        std::vector<std::set<std::pair<int, int>, PointLess>::iterator> order;
        for (auto it = start; it != m_Candidates.end(); ++it)
            order.push_back(it);
        for (auto it = m_Candidates.begin(); it != start; ++it)
            order.push_back(it);
        for (auto it : order)
        {
            if (!IsRectFree(it->first, it->second, w, h))
                continue;
            int x = it->first, y = it->second;
            // The rectangle slides left, then up, as long as it stays free, to close gaps. Sliding
            // stops at 1; only a candidate already at 0 is placed there.
            while (x - 1 >= 1 && IsRectFree(x - 1, y, w, h))
                --x;
            while (y - 1 >= 1 && IsRectFree(x, y - 1, w, h))
                --y;
            m_PlacedRects.push_back({x, y, w, h});
            // The used corner is replaced by the ones to the right of and below the new rectangle:
            // 9 by 13 placed at (0, 0) offers (9, 0) and (0, 13).
            m_PackCursor = m_Candidates.erase(it);
            m_Candidates.insert({x + w, y});
            m_Candidates.insert({x, y + h});
            placedX = x;
            placedY = y;
            found = true;
            break;
        }
        if (found)
            break;
        // When the cell has no room, packing moves on to the next and does not return to earlier
        // ones before a reset. A 256 by 512 texture with cells of 128 has eight, so failure at
        // index 7 means the texture is full.
        const uint64_t cells = uint64_t(m_TexHeight / m_CellSize) * uint64_t(m_TexWidth / m_CellSize);
        if (uint64_t(m_CellIndex) + 1 >= cells)
            return false;
        ++m_CellIndex;
        ResetPacking();
    }

    // Cells are counted row by row: with width 256 and cell size 128, index 3 starts at 384, which
    // is x = 128 in the second row, y = 128.
    const uint32_t cellX = uint32_t((uint64_t(m_CellIndex) * m_CellSize) % m_TexWidth);
    const uint32_t cellY = uint32_t(m_CellSize * ((uint64_t(m_CellIndex) * m_CellSize) / m_TexWidth));
    const int X = int(cellX) + placedX, Y = int(cellY) + placedY;
    if (bytes)
        if (Texture2D* texture = GlyphTextureOf(m_Texture))
            UploadTexels(*texture, bytes, X + p, Y + p, width, rows);

    CharacterInfo info;
    info.index = uint32_t(int64_t(character) - m_AsciiStartOffset);
    const double W = m_TexWidth, H = m_TexHeight;
    // The rectangle starts at the lower edge and has negative height. With 14 rows, padding 1, Y =
    // 0 and a texture 256 high, y is 0.0625 and the height -0.0625.
    info.uv = Rectf(float(X / W), float((Y + rows + 2 * p) / H), float((width + 2 * p) / W), float(-(rows + 2 * p) / H));
    info.vert = quad;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = CurrentFontFrame();
    info.flipped = flipped;
    AddCharacterInfo(info);
    return true;
}

// The shorter side doubles, height first when equal: 256 by 256, 256 by 512, 512 by 512. The cell
// grows to hold the largest size, so 100 asks for 512.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    const uint32_t P = SmallestPowerOfTwoNotBelow(uint64_t(std::max(largestSize, 0)) * 4);
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, P));
}

bool Font::RequestCharactersInTexture(const uint16_t* characters, int count, int size, unsigned style,
                                      const std::vector<TextFormatChange>& changes)
{
    if (!IsDynamic())
        return true;
    // A texture not yet made at the packing size has never been reset: nothing is packed in it.
    Texture2D* texture = GlyphTextureOf(m_Texture);
    if (!texture || texture->GetPixelWidth() != int(m_TexWidth) || texture->GetPixelHeight() != int(m_TexHeight))
        if (!ResetCachedTexture())
            return false;

    std::vector<uint16_t> chars(characters, characters + std::max(count, 0));
    std::vector<int> sizes, styles; // per character, -1: from the formats
    bool rebuilt = false, failedOnce = false;
    const int frame = CurrentFontFrame();
    for (;;)
    {
        bool failed = false;
        int largest = 0;
        TextFormatStack formats(ColorRGBA32(255, 255, 255, 255), size, int(style));
        size_t next = 0;
        const int n = int(chars.size());
        for (int i = 0; i < n && !failed; ++i)
        {
            // Changes up to this position are applied in order, and the markup they cover is
            // skipped: one at 5 with 3 characters to skip moves i to 8. This can pass the end of
            // the text, hence the check after the loop.
            while (next < changes.size() && changes[next].startPosition <= i)
            {
                formats.Apply(changes[next]);
                i += std::max(changes[next].skipCharacters, 0);
                ++next;
            }
            if (i >= n)
                break;
            int charSize = formats.Current().size;
            int charStyle = formats.Current().style;
            if (!sizes.empty() && sizes[size_t(i)] != -1)
            {
                charSize = sizes[size_t(i)];
                charStyle = styles[size_t(i)];
            }
            if (charSize == 0)
                charSize = m_FontSize;
            largest = std::max(largest, charSize);
            // Control codes such as tab and line feed are below 32 and get no glyph.
            if (chars[size_t(i)] >= 32 && !HasCharacterInTexture(chars[size_t(i)], charSize, unsigned(charStyle)))
                if (!AddCharacterToTexture(chars[size_t(i)], charSize, unsigned(charStyle)))
                    failed = true;
        }
        if (!failed)
            break;
        if (!failedOnce)
        {
            // Keep what this frame already needed: those records are added to the request.
            failedOnce = true;
            // -1 leaves the text's own characters to the formats, while the records appended below
            // bring their own size and style, which the text's formats must not change.
            sizes.assign(chars.size(), -1);
            styles.assign(chars.size(), -1);
            // A lookup stamps the copy in the table or set, not the list's record: the frame a
            // glyph was last drawn in is read from there.
            auto lastUsed = [this](const CharacterInfo& record) {
                if (record.index <= 255 && record.size == 0 && record.style == 0)
                    return m_CharacterTable[record.index].lastUsedInFrame;
                const auto it = m_CharacterSet.find(record);
                return it != m_CharacterSet.end() ? it->lastUsedInFrame : record.lastUsedInFrame;
            };
            // The records must be read before ResetCachedTexture empties them. Glyphs not used in
            // this frame are dropped, which may free enough room without growing.
            for (const CharacterInfo& record : m_CharacterRects)
                if (lastUsed(record) == frame && record.index + m_AsciiStartOffset <= 0xFFFF)
                {
                    chars.push_back(uint16_t(record.index + m_AsciiStartOffset));
                    sizes.push_back(record.size);
                    styles.push_back(int(record.style));
                }
        }
        else
            GrowTexture(largest);
        rebuilt = true;
        // This also ends the loop: each further failure doubles a side, until the reset refuses a
        // texture beyond the limit.
        if (!ResetCachedTexture())
            return false;
    }
    if (rebuilt)
    {
        // If rebuilding the meshes leads back into this method, the inner call sees a count above
        // zero and leaves the callback to the outermost one, which runs it after all meshes are
        // done.
        ++s_RebuildNesting;
        GetTextLayoutCache().ClearAll();
        if (GetFontHooks().rebuildAllTextMeshes)
            GetFontHooks().rebuildAllTextMeshes();
        --s_RebuildNesting;
        if (s_RebuildNesting == 0 && GetFontHooks().invokeTextureRebuildCallback)
            GetFontHooks().invokeTextureRebuildCallback(*this);
    }
    return true;
}
