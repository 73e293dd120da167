// Font faces of dynamic fonts: the font's own data, its fallback fonts and the system's font
// files, found per character and style, and glyphs rasterised into coverage bytes.
#include "Runtime/Text/Font.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Text/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Turns a character, size and style into coverage bytes by finding a FreeType face that has the
// character and rendering its glyph. RasterizeGlyph asks GetFaceForCharacter, which tries the
// font's names and then the system's fallback names; each try ends in FindFace, which looks in the
// given face map, the fallback fonts' maps and last the table of system font files. System faces
// are opened on first use and stay in the map they were looked up through, which then owns them.
// The library handle, the conversion bitmap and the system table are shared by all fonts, and
// while the library handle is null no glyph is rendered.
struct OSFontFile
{
    std::string path;
    int faceIndex = 0;
};

FT_Library s_Library = nullptr;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapReady = false;
std::map<FontRef, OSFontFile> s_OSFontMap;

// FreeType numbers these flags the other way round (italic is bit 0, bold is bit 1), so its style
// flags must pass through here before they are compared with FontStyleBits or used in a FontRef.
int StyleBitsOf(long styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) ? kStyleFlagBold : 0) | ((styleFlags & FT_STYLE_FLAG_ITALIC) ? kStyleFlagItalic : 0);
}

const char* CanonicalStyleName(int style)
{
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

// Cuts the directory and the last extension only: "/fonts/a.b.ttf" gives "a.b", and a name without
// a dot is returned whole.
std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

bool GetFontFileInfo(const std::string& path, int faceIndex, std::string& family, std::string& styleName, int& styleFlags, int& faceFlags,
                     int& faceCount)
{
    SystemFontInfo info;
    // The table is asked first, by file name, so a known font file need not be opened. This path
    // leaves faceCount as the caller set it and ignores faceIndex.
    if (LookupSystemFontInfo(BaseNameOf(path), info))
    {
        family = info.family;
        styleName = info.styleName;
        styleFlags = info.styleFlags;
        faceFlags = info.faceFlags;
        return true;
    }
    if (!s_Library)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(s_Library, path.c_str(), faceIndex, &face) != 0)
        return false;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        family = face->family_name;
        styleName = face->style_name ? face->style_name : "";
        styleFlags = int(face->style_flags);
        faceFlags = int(face->face_flags);
        faceCount = int(face->num_faces);
    }
    FT_Done_Face(face);
    return named;
}

void BuildOSFontMap()
{
    std::vector<std::string> files;
    GetOSFontFiles(files);
    for (const std::string& path : files)
    {
        int faceCount = 1;
        // The count starts at 1 and is raised by the first face read through FreeType, so a
        // collection file is walked face by face. It comes from the file, hence the cap of 64.
        for (int j = 0; j < faceCount && j < 64; ++j)
        {
            std::string family, styleName;
            int styleFlags = 0, faceFlags = 0;
            if (!GetFontFileInfo(path, j, family, styleName, styleFlags, faceFlags, faceCount))
                continue;
            // Bit 0 of FreeType's face flags marks a scalable face; faces made only of fixed
            // bitmaps are left out, since text asks for arbitrary sizes.
            if (!(faceFlags & 1))
                continue;
            const FontRef key{family, StyleBitsOf(styleFlags)};
            auto it = s_OSFontMap.find(key);
            if (it == s_OSFontMap.end())
                s_OSFontMap[key] = OSFontFile{path, j};
            else if ((it->second.path != path || it->second.faceIndex != j) && styleName == CanonicalStyleName(key.style))
                it->second = OSFontFile{path, j};
        }
    }
}

void InitializeDynamicFonts()
{
    InitializeSystemFontTables();
    if (!s_Library && FT_Init_FreeType(&s_Library) != 0)
    {
        s_Library = nullptr;
        ErrorString("Could not initialize FreeType");
    }
}

void CleanupDynamicFonts()
{
    // The bitmap's buffer belongs to the library's memory, so it must be released before the
    // library is closed.
    if (s_ConversionBitmapReady && s_Library)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapReady = false;
    if (s_Library)
        FT_Done_FreeType(s_Library);
    s_Library = nullptr;
    s_OSFontMap.clear();
    CleanupSystemFontTables();
}

Font::~Font()
{
    // Every face in the map is closed once, including those opened from m_FontData, whose bytes
    // outlive this body. After the library has been closed its faces are gone with it, and only
    // the map is emptied.
    if (s_Library)
        for (auto& [ref, face] : m_FaceMap)
            if (face)
                FT_Done_Face(face);
    m_FaceMap.clear();
}

void Font::CloseMemoryFaces()
{
    for (FontFace old : m_MemoryFaces)
    {
        // The map entries go before the face is closed; otherwise a later lookup would return a
        // dead face and the destructor would close it a second time.
        for (auto it = m_FaceMap.begin(); it != m_FaceMap.end();)
            it = it->second == old ? m_FaceMap.erase(it) : std::next(it);
        if (s_Library) // closing the library closed its faces
            FT_Done_Face(old);
    }
    m_MemoryFaces.clear();
}

void Font::SetFontData(std::vector<char> bytes)
{
    CloseMemoryFaces();
    m_FontData = std::move(bytes);
}

void Font::LoadFontFromMemory()
{
    if (m_FontData.empty() || !s_Library)
        return;
    CloseMemoryFaces();

    // The faces read the font's own bytes, which stay as they are while faces are open.
    const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    const auto size = FT_Long(m_FontData.size());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_Library, bytes, size, 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    m_MemoryFaces.push_back(face);
    const std::string family = face->family_name ? face->family_name : "Unreadeable font name.";
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = StyleBitsOf(face->style_flags);
    // The map owns its faces, so a system face already stored under this key is closed before it
    // is replaced. The search in m_MemoryFaces keeps a face opened by this call from being closed
    // here.
    auto store = [&](const FontRef& ref, FT_Face f) {
        auto it = m_FaceMap.find(ref);
        if (it != m_FaceMap.end() && it->second && std::find(m_MemoryFaces.begin(), m_MemoryFaces.end(), it->second) == m_MemoryFaces.end())
            FT_Done_Face(it->second);
        m_FaceMap[ref] = f;
    };
    store(FontRef{family, style}, face);
    // A family whose only face is bold or italic is found by its regular lookups too.
    if (style != 0)
    {
        // A second face is opened rather than the first stored under two keys, because the
        // destructor closes each map entry and would close a shared face twice. A bold font thus
        // ends up under style 1 and style 0.
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(s_Library, bytes, size, 0, &regular) == 0)
        {
            m_MemoryFaces.push_back(regular);
            store(FontRef{family, 0}, regular);
        }
    }
}

static FontFace FindFace(FontFaceMap& map, const FontRef& ref, std::vector<PPtr<Font>>& fallbacks, int depth = 0)
{
    auto it = map.find(ref);
    if (it != map.end())
        return it->second;
    // Fallback lists come from files: a font that falls back on itself, directly or through
    // others, must not recurse without end.
    if (depth < 8)
        for (const PPtr<Font>& fallbackRef : fallbacks)
            if (Font* fallback = fallbackRef)
            {
                // A face found here is returned without being copied into `map`: it stays the
                // property of the fallback font, and a copy would be closed by both fonts.
                FontFaceMap& other = fallback->GetFaceMap();
                auto found = other.find(ref);
                if (found != other.end())
                    return found->second;
            }
    if (s_OSFontMap.empty())
        BuildOSFontMap();
    auto os = s_OSFontMap.find(ref);
    if (os == s_OSFontMap.end() || os->second.path.empty() || !s_Library)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(s_Library, os->second.path.c_str(), os->second.faceIndex, &face) != 0)
        face = nullptr;
    // A failed open is stored as null, so the next lookup of this key ends at the map instead of
    // trying the file again.
    map[ref] = face;
    return face;
}

static FontFace FindFaceWithCharacter(FontFaceMap& map, const FontRef& ref, std::vector<PPtr<Font>>& fallbacks, unsigned character)
{
    FontFace face = FindFace(map, ref, fallbacks);
    // Index 0 is FreeType's missing glyph, so a face without the character counts as not found and
    // the search goes on to the regular style, then to the next name.
    if (face && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (ref.style != 0)
    {
        face = FindFace(map, FontRef{ref.family, 0}, fallbacks);
        if (face && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FontFace GetFaceForCharacter(FontFaceMap& map, const std::vector<std::string>& names, std::vector<PPtr<Font>>& fallbacks, int style,
                             unsigned character, int* drawnStyle)
{
    if (drawnStyle)
        *drawnStyle = style;
    for (const std::string& name : names)
    {
        if (FontFace face = FindFaceWithCharacter(map, FontRef{name, style}, fallbacks, character))
            return face;
        // The full name has been tried as it stands, since a family may really be called that. Now
        // its style words become bits: "Foo Bold Italic" with style 0 turns into "Foo" with style
        // 3. The leading space in the search keeps a name that begins with "Bold" intact.
        std::string edited = name;
        int editedStyle = style;
        const size_t bold = edited.find(" Bold");
        if (bold != std::string::npos)
        {
            edited.erase(bold, 5);
            editedStyle |= kStyleFlagBold;
        }
        const size_t italic = edited.find(" Italic");
        if (italic != std::string::npos)
        {
            edited.erase(italic, 7);
            editedStyle |= kStyleFlagItalic;
        }
        if (FontFace face = FindFaceWithCharacter(map, FontRef{edited, editedStyle}, fallbacks, character))
        {
            // The style words of the name are part of the request: a regular face found under
            // the shortened name is drawn in that style.
            if (drawnStyle)
                *drawnStyle = editedStyle;
            return face;
        }
    }
    for (const std::string& name : GetOSFallbackFontNames())
        if (FontFace face = FindFaceWithCharacter(map, FontRef{name, style}, fallbacks, character))
            return face;
    return nullptr;
}

const uint8_t* Font::RasterizeGlyph(unsigned character, int size, unsigned style, int& width, int& rows, int& pitch, Rectf& quad,
                                    float& advance)
{
    width = rows = pitch = 0;
    quad = Rectf(0, 0, 0, 0);
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    if (size <= 0 || size > kMaximumRasterSize || !s_Library)
        return nullptr;

    int drawnStyle = int(style);
    FontFace face = GetFaceForCharacter(m_FaceMap, m_FontNames, m_FallbackFonts, int(style), character, &drawnStyle);
    // The built-in font is the last resort. This font's names are looked up through the built-in
    // font's own map, so system faces opened on the way are kept and closed by that font.
    if (!face)
        if (Font* builtin = static_cast<Font*>(GetBuiltinResourceManager().GetResource(kClassID, "Arial.ttf")); builtin && builtin != this)
            face = GetFaceForCharacter(builtin->GetFaceMap(), m_FontNames, builtin->GetFallbackFonts(), int(style), character, &drawnStyle);
    if (!face)
        return nullptr;
    style = unsigned(drawnStyle);

    const int faceStyle = StyleBitsOf(face->style_flags);
    FT_Matrix matrix;
    // Styles the face lacks are imitated in 16.16 fixed point: bold stretches the glyph to 1.25 of
    // its width, and italic shifts a point 8 pixels above the baseline 2 pixels to the right. A
    // face is shared by many requests, so matrix and size must be set on every call.
    matrix.xx = ((style & kStyleFlagBold) && !(faceStyle & kStyleFlagBold)) ? FT_Fixed(1.25 * 65536) : FT_Fixed(65536);
    matrix.xy = ((style & kStyleFlagItalic) && !(faceStyle & kStyleFlagItalic)) ? FT_Fixed(0.25 * 65536) : FT_Fixed(0);
    matrix.yx = 0;
    matrix.yy = 65536;
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 16 is passed as 1024 and
    // gives 16 pixels per em.
    if (FT_Set_Char_Size(face, FT_F26Dot6(size) * 64, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return nullptr;

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    FT_Int32 flags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3: flags = FT_LOAD_NO_HINTING; break;
    case 1: flags = FT_LOAD_DEFAULT; break;
    case 2: flags = FT_LOAD_TARGET_MONO; break;
    default: ErrorString("Unknown font rendering mode."); break;
    }
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, m_FontRenderingMode == 2 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConversionBitmapReady)
        {
            FT_Bitmap_Init(&s_ConversionBitmap);
            s_ConversionBitmapReady = true;
        }
        if (FT_Bitmap_Convert(s_Library, bitmap, &s_ConversionBitmap, 4) != 0)
            return nullptr;
        // A converted one-bit glyph has two levels, 0 and 1, and would be almost invisible as
        // coverage. Scaling by 255 / (levels - 1) turns the 1 into 255.
        const int levels = s_ConversionBitmap.num_grays;
        if (levels != 256 && levels > 1)
        {
            const size_t count = size_t(s_ConversionBitmap.rows) * size_t(std::abs(s_ConversionBitmap.pitch));
            for (size_t i = 0; i < count; ++i)
                s_ConversionBitmap.buffer[i] = uint8_t(s_ConversionBitmap.buffer[i] * 255 / (levels - 1));
        }
        bitmap = &s_ConversionBitmap;
    }
    width = int(bitmap->width);
    rows = int(bitmap->rows);
    pitch = bitmap->pitch;
    // FreeType measures the top from the baseline; subtracting the ascent measures it from the
    // line top. With top 12, ascent 14 and 10 rows the quad starts at -2 and has height -10.
    quad = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(width), -float(rows));
    // The advance is in 1/64 pixel and is rounded to whole pixels: 672 is 10.5 and becomes 11.
    advance = std::floor(float(slot->advance.x) / 64.0f + 0.5f);
    // A space has no pixels, so null is returned, but the quad and advance are already set and the
    // caller still uses them.
    if (width * rows == 0 || pitch <= 0)
        return nullptr;
    return bitmap->buffer;
}
