// The font asset (class 128) that every text is drawn with. A bitmap font carries a prepared
// texture and its character records; a dynamic font (`m_ConvertCase` -2) carries a font
// file's bytes and rasterises characters on demand, through FreeType faces, into an Alpha8
// texture it manages itself. Both answer the text generator's questions: the texture and quad
// rectangles of a character at a size and style, its advance, the line spacing and kerning.
// Fonts are read from untrusted files: counts, sizes and codes are checked before use, and a
// lookup that finds nothing returns zeros, never fails. Main thread only.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Text/TextFormat.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Material;
class Texture;
class Texture2D;
struct FT_FaceRec_;
using FontFace = FT_FaceRec_*;

// Style bits: bold 1, italic 2.
enum FontStyleBits
{
    kStyleDefault = 0,
    kStyleFlagBold = 1,
    kStyleFlagItalic = 2,
};

// One glyph record: stored fields (index, uv, vert, width, flipped) and the cache's own.
struct CharacterInfo
{
    uint32_t index = uint32_t(-1);
    Rectf uv;   // texture rectangle, normalised; negative height when the rows run upwards
    Rectf vert; // quad from the pen: left, top (upwards from the line top), width, height (negative)
    float width = 0.0f; // advance before m_Kerning
    int32_t size = 0;   // 0: the font's size
    uint32_t style = 0;
    int32_t lastUsedInFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Key of a font face: family name, then style bits.
struct FontRef
{
    std::string family;
    int32_t style = 0;
    bool operator<(const FontRef& other) const { return family != other.family ? family < other.family : style < other.style; }
};
using FontFaceMap = std::map<FontRef, FontFace>;

class Font : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Font, NamedObject, 128, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using KerningKey = std::pair<uint16_t, uint16_t>;
    using KerningValues = std::vector<std::pair<KerningKey, float>>; // sorted by full codes
    static constexpr int kDynamicFont = -2;
    static constexpr int kMaximumFontSize = 1 << 16; // larger stored sizes are refused

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    // --- Lookups (both kinds) ---
    int ConvertCharacter(int code) const;
    bool GetCharacterInfo(unsigned code, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped);
    bool HasCharacterInTexture(unsigned code, int size, unsigned style);
    bool HasCharacter(int code);
    float GetCharacterAdvance(unsigned code, int size, unsigned style);
    float GetLineSpacing(int size = 0) const;
    bool GetKerning(unsigned left, unsigned right, float& value) const;
    void CacheRects();
    void SetFontNames(const std::vector<std::string>& names);

    // --- Dynamic glyph cache (dynamic fonts) ---
    // True when every character is in the texture afterwards, or the font is not dynamic.
    // `changes` come from GetFormatChanges over the same text.
    bool RequestCharactersInTexture(const uint16_t* characters, int count, int size, unsigned style,
                                    const std::vector<TextFormatChange>& changes = {});
    bool ResetCachedTexture();
    bool AddCharacterToTexture(unsigned character, int size, unsigned style);
    void GrowTexture(int largestSize);
    bool IsRectFree(int x, int y, int width, int height) const;
    int GetTextureWidth() const { return m_TexWidth; }
    int GetTextureHeight() const { return m_TexHeight; }
    int GetPackingCellSize() const { return m_CellSize; }

    // --- Faces (dynamic fonts) ---
    void LoadFontFromMemory();
    // Rasterises a glyph: coverage bytes (owned by the face's slot or the conversion bitmap,
    // valid until the next call), or null with the outputs still set.
    const uint8_t* RasterizeGlyph(unsigned character, int size, unsigned style, int& width, int& rows, int& pitch, Rectf& quad,
                                  float& advance);
    FontFaceMap& GetFaceMap() { return m_FaceMap; }
    // Glyphs above this size are not rasterised (their bitmaps could not fit any texture).
    static constexpr int kMaximumRasterSize = 2048;

    // --- Fields ---
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    float GetKerningScale() const { return m_Kerning; }
    void SetKerningScale(float kerning) { m_Kerning = kerning; }
    void SetLineSpacingField(float spacing) { m_LineSpacing = spacing; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int c) { m_ConvertCase = c; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int o) { m_AsciiStartOffset = o; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int s) { m_CharacterSpacing = s; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int p) { m_CharacterPadding = p; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned s) { m_DefaultStyle = s; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int m) { m_FontRenderingMode = m; }
    PPtr<Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Material> m) { m_DefaultMaterial = m; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> t) { m_Texture = t; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const std::vector<char>& GetFontData() const { return m_FontData; }
    // Replaces the font file; faces opened from the old bytes are closed first.
    void SetFontData(std::vector<char> bytes);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    std::vector<std::string>& GetFontNamesForWrite() { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }

private:
    const CharacterInfo* FindCharacter(unsigned code, int size, unsigned style, bool& inTable);
    void ResetPacking();
    void AddCharacterInfo(const CharacterInfo& info);
    void TextureRebuilt();

    KerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<char> m_FontData; // the font file of a dynamic font
    float m_Ascent = 0.0f;
    uint32_t m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int32_t m_FontRenderingMode = 0;

    // Caches, rebuilt by CacheRects.
    std::vector<CharacterInfo> m_CharacterTable; // 256 slots by record index
    struct CharacterKeyLess
    {
        bool operator()(const CharacterInfo& a, const CharacterInfo& b) const
        {
            if (a.index != b.index)
                return a.index < b.index;
            if (a.size != b.size)
                return a.size < b.size;
            return a.style < b.style;
        }
    };
    std::set<CharacterInfo, CharacterKeyLess> m_CharacterSet;
    FontFaceMap m_FaceMap;
    // The faces opened from m_FontData. FreeType keeps reading those bytes, so the faces are
    // closed before the bytes change (reading, SetFontData) or are opened again.
    std::vector<FontFace> m_MemoryFaces;
    void CloseMemoryFaces();

    // Packing state of the dynamic glyph texture.
    uint32_t m_TexWidth = 256, m_TexHeight = 256;
    uint32_t m_CellSize = 1;
    uint32_t m_CellIndex = 0;
    struct PackedRect
    {
        int x, y, width, height;
    };
    std::vector<PackedRect> m_PlacedRects;
    struct PointLess
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            const int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    std::set<std::pair<int, int>, PointLess> m_Candidates;
    std::set<std::pair<int, int>, PointLess>::iterator m_PackCursor;
};

// What the font system needs from others, filled at start-up by them: the text meshes'
// rebuild and the managed rebuild callback.
struct FontHooks
{
    void (*rebuildAllTextMeshes)() = nullptr;
    void (*invokeTextureRebuildCallback)(Font& font) = nullptr;
};
FontHooks& GetFontHooks();

// The frame number glyph records are stamped with; tests may set their own source.
void SetFontFrameCounterForTests(unsigned (*counter)());
// The current frame count (the player loop's, or the tests' source).
int CurrentFontFrame();

// Start-up and shut-down hooks of the class: FreeType and the system font tables.
void InitializeDynamicFonts();
void CleanupDynamicFonts();

// Face lookups of dynamic fonts (exposed for tests and the fallback of the built-in font).
// `drawnStyle`, when given, receives the style the face is to be drawn in: the requested one,
// plus the bold and italic words of the name under which the face was found.
FontFace GetFaceForCharacter(FontFaceMap& map, const std::vector<std::string>& names, std::vector<PPtr<Font>>& fallbacks, int style,
                             unsigned character, int* drawnStyle = nullptr);
bool GetFontFileInfo(const std::string& path, int faceIndex, std::string& family, std::string& styleName, int& styleFlags, int& faceFlags,
                     int& faceCount);
void BuildOSFontMap();

void RegisterClassCallbacks_Font();
