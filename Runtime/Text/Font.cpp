/*
 * Looks up glyph records, advances and kerning for a font, and loads and saves them. The stored
 * record list is the source; CacheRects splits it into a 256-slot table for low codes at the
 * default size and style, and a keyed set for the rest. Lookups go through FindCharacter, which
 * normalises code, size and style before choosing between the two. After a read, AwakeAfterLoad
 * has to run before lookups: it converts old-scale records, fills both containers and, for a
 * dynamic font, loads the face data and resets the cached texture.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
unsigned DefaultFrameCounter() { return GetFrameCounter(); }
unsigned (*s_FrameCounter)() = DefaultFrameCounter;
} // namespace

FontHooks& GetFontHooks()
{
    // Built on the first call, so the hooks can be set from another file's static initialiser.
    static FontHooks hooks;
    return hooks;
}

// Passing null restores the default counter.
void SetFontFrameCounterForTests(unsigned (*counter)()) { s_FrameCounter = counter ? counter : DefaultFrameCounter; }
int CurrentFontFrame() { return int(s_FrameCounter()); }

template <typename TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    // Size, style and the last-used frame are not stored, so a record read from a file keeps the
    // values it had for them.
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

Font::Font(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_CharacterTable.assign(256, CharacterInfo());
    // The start position goes in before the cursor is taken, since begin() of an empty container
    // is its end.
    m_Candidates.insert({0, 0});
    m_PackCursor = m_Candidates.begin();
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Only ASCII letters change case: other codes keep their full value (the lookup of a code
// above 255 must not land on the record of its low byte).
int Font::ConvertCharacter(int code) const
{
    if (m_ConvertCase == 1 && code >= 'a' && code <= 'z')
        code &= ~0x20;
    else if (m_ConvertCase == 2 && code >= 'A' && code <= 'Z')
        code |= 0x20;
    // Subtracted in 64 bits so that extreme values can't overflow. The case change comes first:
    // 'a' with upper-casing and an offset of 32 gives 65 - 32 = 33. A code below the offset turns
    // negative, which FindCharacter reads as a huge unsigned index that misses the table.
    return int(int64_t(code) - m_AsciiStartOffset);
}

// A table hit never returns null, even for an empty slot; inTable tells callers that they must
// check the slot's contents. Null means that the set has no such record.
const CharacterInfo* Font::FindCharacter(unsigned code, int size, unsigned style, bool& inTable)
{
    inTable = false;
    const uint32_t index = uint32_t(ConvertCharacter(int(code)));
    // The font's own size is folded into 0, so at font size 16 requests for 16 and 0 share one
    // record. Doing this before the check below also lets a static font be asked for its own size
    // without an error.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    if (index <= 255 && size == 0 && style == 0)
    {
        inTable = true;
        return &m_CharacterTable[index];
    }
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = style;
    auto it = m_CharacterSet.find(key);
    return it != m_CharacterSet.end() ? &*it : nullptr;
}

bool Font::GetCharacterInfo(unsigned code, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped)
{
    bool inTable = false;
    const CharacterInfo* info = FindCharacter(code, size, style, inTable);
    // An empty table slot is known by width 0 together with index -1. A record with a real index
    // and width 0 still succeeds.
    if (!info || (inTable && info->width == 0.0f && info->index == uint32_t(-1)))
    {
        vert = uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return false;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
    return true;
}

// A hit also stamps the record with the current frame, so asking counts as using the glyph.
bool Font::HasCharacterInTexture(unsigned code, int size, unsigned style)
{
    bool inTable = false;
    const CharacterInfo* info = FindCharacter(code, size, style, inTable);
    // A table slot counts when its width is not 0; a dynamic font's glyph that could not be
    // drawn is stored with width 0 and counts too, so that it is not asked for again.
    if (!info || (inTable && info->width == 0.0f && !(IsDynamic() && info->index != uint32_t(-1))))
        return false;
    // The stamp is no part of a record's key: updating it leaves the set's order intact.
    const_cast<CharacterInfo*>(info)->lastUsedInFrame = CurrentFontFrame();
    return true;
}

// For a dynamic font the answer comes from the code alone, whether or not the glyph has been drawn
// yet; codes below 32 and negative ones are refused.
bool Font::HasCharacter(int code)
{
    if (IsDynamic())
        return code >= 32;
    return HasCharacterInTexture(unsigned(code), 0, 0);
}

float Font::GetCharacterAdvance(unsigned code, int size, unsigned style)
{
    bool inTable = false;
    const CharacterInfo* info = FindCharacter(code, size, style, inTable);
    return info ? info->width * m_Kerning : 0.0f;
}

float Font::GetLineSpacing(int size) const
{
    // Spacing scales linearly with size: 20 at font size 16 becomes 40 at size 32. The test on
    // m_FontSize also prevents a division by zero.
    if (size != 0 && m_FontSize != 0)
        return float(double(m_LineSpacing) * size / m_FontSize);
    return m_LineSpacing;
}

// Keys compare by their full codes (a comparison by low bytes would mix up pairs that differ
// only above them); the table is sorted after every read, so file order does not matter.
bool Font::GetKerning(unsigned left, unsigned right, float& value) const
{
    // Rejected before narrowing, as 0x10041 would otherwise match the pairs of 0x41. On failure
    // value is left untouched.
    if (left > 0xFFFF || right > 0xFFFF)
        return false;
    const KerningKey key{uint16_t(left), uint16_t(right)};
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                               [](const std::pair<KerningKey, float>& entry, const KerningKey& k) { return entry.first < k; });
    if (it == m_KerningValues.end() || it->first != key)
        return false;
    value = it->second;
    return true;
}

// Rebuilds both lookup containers from m_CharacterRects. Pointers that FindCharacter returned
// earlier must not be used afterwards.
void Font::CacheRects()
{
    m_CharacterTable.assign(256, CharacterInfo());
    // Width 0 makes an unfilled slot count as absent and gives it an advance of 0.
    for (CharacterInfo& slot : m_CharacterTable)
        slot.width = 0.0f;
    m_CharacterSet.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& record = m_CharacterRects[i];
        // A record without an index takes its position in the list, so the third one becomes 2.
        // This is written back to the source list, and later saves carry it.
        if (record.index == uint32_t(-1))
            record.index = uint32_t(i);
        // When two records claim the same table slot, the later one wins.
        if (record.index <= 255 && record.size == 0 && record.style == 0)
            m_CharacterTable[record.index] = record;
        else
            m_CharacterSet.insert(record);
    }
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    // An unchanged list returns early, so the glyph cache isn't reset for nothing.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A negative scale marks records that still need converting. Storing the positive result keeps
    // a second awake from scaling them again.
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = m_Texture;
        if (!texture)
            if (Material* material = m_DefaultMaterial)
            {
                Chromaton::FastPropertyName mainTex;
                mainTex.Init("_MainTex");
                texture = material->GetTexture(mainTex);
            }
        // With a stored scale of -16 and a texture 256 wide, scale is 0.0625: each rectangle
        // becomes 16 by -16, a width of 0.5 becomes 8 and a line spacing of 0.1 becomes 1.6.
        // Without a usable texture the scale is 1.
        const float scale = texture && texture->GetPixelWidth() > 0 ? -m_PixelScale / float(texture->GetPixelWidth()) : 1.0f;
        if (std::isfinite(scale) && scale > 0.0f)
        {
            m_PixelScale = scale;
            for (CharacterInfo& record : m_CharacterRects)
            {
                record.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
                record.width = record.width / scale;
            }
            m_LineSpacing = m_LineSpacing / scale;
        }
    }
    // Has to follow the conversion, because the table and set hold copies of the records.
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontFromMemory();
        ResetCachedTexture();
    }
    // Comes last so that text is rebuilt from the finished caches; loads from disk skip it.
    if (!(mode & kDidLoadFromDisk) && GetFontHooks().rebuildAllTextMeshes)
        GetFontHooks().rebuildAllTextMeshes();
}

template <typename TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Reference remapping visits just the object references and leaves the plain data alone.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        return;
    }
    else
    {
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_Kerning, "m_Kerning");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

        // A dynamic font's records are its cache: written empty, and a stored list is ignored.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
        {
            std::vector<CharacterInfo> empty;
            transfer.Transfer(IsDynamic() ? empty : m_CharacterRects, "m_CharacterRects");
        }
        else
        {
            // A dynamic font's list is still read in full before being dropped, so that the fields
            // after it are found at their place in the stream.
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
            if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
                if (IsDynamic())
                    m_CharacterRects.clear();
        }

        transfer.Transfer(m_Texture, "m_Texture", MetaFlag_ReferenceWord);
        transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map", MetaFlag_ReferenceWord);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            // GetKerning's binary search needs this order. The sort is stable and unique keeps the
            // first of equal keys, so if a pair is stored as -1 and then -2, -1 remains.
            std::stable_sort(m_KerningValues.begin(), m_KerningValues.end(),
                             [](const std::pair<KerningKey, float>& a, const std::pair<KerningKey, float>& b) { return a.first < b.first; });
            m_KerningValues.erase(std::unique(m_KerningValues.begin(), m_KerningValues.end(),
                                              [](const std::pair<KerningKey, float>& a, const std::pair<KerningKey, float>& b) {
                                                  return a.first == b.first;
                                              }),
                                  m_KerningValues.end());
        }
        transfer.Transfer(m_PixelScale, "m_PixelScale", MetaFlag_ReferenceWord);
        transfer.Align();
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            CloseMemoryFaces();
        // Faces are closed before this read replaces the bytes, as one still open on the old
        // buffer would be left pointing into it.
        transfer.Transfer(m_FontData, "m_FontData", MetaFlag_ReferenceWord);
        transfer.Align();

        // The size is stored as a float; one that is not a number or lies outside what a font
        // size can be is read as 0 rather than converted with undefined behaviour.
        float fontSize = float(m_FontSize);
        transfer.Transfer(fontSize, "m_FontSize", MetaFlag_ReferenceWord);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            // The conversion drops the fraction, so 12.7 is read as 12.
            if (std::isfinite(fontSize) && std::fabs(fontSize) <= float(kMaximumFontSize))
                m_FontSize = int32_t(fontSize);
            else
            {
                ErrorStringInstanceID("Font has an invalid font size: it is read as 0.", GetInstanceID());
                m_FontSize = 0;
            }
        }
        transfer.Transfer(m_Ascent, "m_Ascent", MetaFlag_ReferenceWord);
        transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", MetaFlag_ReferenceWord);
        transfer.Transfer(m_FontNames, "m_FontNames", MetaFlag_ReferenceWord);
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", MetaFlag_ReferenceWord);
        transfer.Align();
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Font)

void RegisterClassCallbacks_Font()
{
    RegisterClassCallbacks(Font::kClassID, [] { RegisterObjectClass<Font>(); }, InitializeDynamicFonts, nullptr, CleanupDynamicFonts);
}
