// Every text drawn by the GUI, GUI text elements and text meshes is laid out here: the cache
// keeps each generated layout (a mesh of one quad per character, the start of every character
// and the bounds) keyed by everything that shapes it, hands the same layout back while it is
// asked for, and drops layouts unused for more than 5 frames (Cleanup, once per frame). An
// entry handed out is valid until the next Cleanup or ClearAll: callers use it at once and do
// not keep it. Main thread only.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Text/UTF16String.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Font;
class Mesh;
struct ShaderChannelBindings;

// Text anchors 0..8, upper left to lower right row by row; alignments 0 left, 1 centre,
// 2 right, 3 automatic (the anchor's column).
enum TextAlignment
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
    kTextAlignAuto = 3,
};
constexpr int kTextAnchorAny = 9; // a lookup that matches any anchor and alignment

// At most this many characters of one text are laid out (16-bit vertex indices).
constexpr int kMaximumLaidOutCharacters = 16382;

class TextLayoutCache
{
public:
    struct Entry
    {
        float wrapWidth = 0.0f;
        int32_t anchor = 0;
        int32_t alignment = 0;
        float lineSpacing = 1.0f;
        float tabSize = 4.0f;
        bool richText = false;
        int32_t fontInstanceID = 0;
        int32_t size = 0;
        int32_t style = 0;
        ColorRGBA32 color{255, 255, 255, 255};
        bool pixelCorrect = false;
        Rectf bounds;
        UTF16String text;
        Mesh* mesh = nullptr;
        int32_t meshInstanceID = 0;
        std::vector<Vector2f> positions; // start of every laid-out character, plus the end
        int32_t lastUsedFrame = 0;
        uint64_t creation = 0; // order of creation (the lookup returns the earliest match)
        size_t key = 0;        // hash of everything a lookup compares but anchor and alignment

        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();

        // Builds the mesh, positions and bounds from the fields above.
        void Generate();
        Font* GetFont() const;
        Vector2f GetTextOffset(const Rectf& rect) const;
        Vector2f GetCursorPosition(const Rectf& rect, int index) const;
        int GetCursorIndex(const Rectf& rect, const Vector2f& point) const;
        // Draws the mesh through the device's dynamic buffer with the caller's bindings.
        void Render(const ShaderChannelBindings& channels);
    };

    // A null font means the built-in font.
    Entry* GetLayout(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize, float lineSpacing,
                     bool richText, bool pixelCorrect, ColorRGBA32 color, int size, int style);
    void Cleanup();
    void ClearAll();
    size_t GetEntryCount() const { return m_Entries.size(); }

    ~TextLayoutCache() { ClearAll(); }

private:
    void Unindex(Entry* entry);

    std::vector<Entry*> m_Entries; // creation order
    // Entries by key: a lookup compares only the entries of its key, not every entry (a GUI
    // asks for hundreds of labels twice a frame).
    std::unordered_multimap<size_t, Entry*> m_Index;
    uint64_t m_NextCreation = 0;
};

TextLayoutCache& GetTextLayoutCache();

// The built-in font: the resource "Arial.ttf" of the built-in resources, fetched once.
Font* GetBuiltinFont();

// floor(v + 0.5): the pixel snapping of the text and GUI code.
inline float SnapToPixel(float v) { return std::floor(v + 0.5f); }
