// Fonts of the native side's UIKit: the device's font files (the DejaVu faces here) opened
// with FreeType for their names and metrics, drawn and measured through cairo, and the text
// layout of labels (wrapping, line limits, truncation).
#include "Platform/PexlaNative/Graphics.h"

#include "Registration/PexlaCoreRegistration.h"
#include "Runtime/Text/SystemFonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace pexla
{
namespace uikit
{
namespace
{
// One usable font file. The PostScript name is the key that font objects store and FaceNamed looks
// up. The two handles are mutable because opening a face does not change which font it is, and
// lookups hand out const pointers.
struct Face
{
    std::string postscriptName, family, path;
    // Opened on first use (Open): the list itself keeps no font file mapped.
    mutable FT_Face face = nullptr;
    // Built on top of `face` without owning it, so `face` must stay open as long as cairo may draw
    // with this.
    mutable cairo_font_face_t* cairoFace = nullptr;
};

// The library has to outlive each face opened from it. Both live until the process ends.
struct Faces
{
    FT_Library library = nullptr;
    std::vector<Face> faces;
};

// Listed once, kept for the run; main thread only like UIKit.
Faces& AllFaces()
{
    static Faces* faces = [] {
        auto* f = new Faces;
        // Without FreeType the list stays empty: no font can then be made, and texts measure 0
        // wide.
        if (FT_Init_FreeType(&f->library) != 0)
            return f;
        std::vector<std::string> files;
        GetOSFontFiles(files);
        for (const std::string& path : files)
        {
            FT_Face face = nullptr;
            // Index 0 takes the first face of a file, so further faces in a font collection are
            // not listed. A file that does not open is passed over.
            if (FT_New_Face(f->library, path.c_str(), 0, &face) != 0)
                continue;
            const char* ps = FT_Get_Postscript_Name(face);
            // A face needs both names to be found again, and it has to be scalable because
            // MetricOf divides by its units per em.
            if (!ps || !face->family_name || !FT_IS_SCALABLE(face))
            {
                FT_Done_Face(face);
                continue;
            }
            Face entry;
            // The name pointers belong to the FreeType face, so they are copied into strings
            // before FT_Done_Face below.
            entry.postscriptName = ps;
            entry.family = face->family_name;
            entry.path = path;
            FT_Done_Face(face);
            f->faces.push_back(entry);
        }
        // The vector does not change after this point, which keeps the pointers given out by
        // FaceNamed valid.
        return f;
    }();
    return *faces;
}

// Exact, case-sensitive match on the PostScript name. If two files carry the same name, the first
// one listed wins.
const Face* FaceNamed(const std::string& name)
{
    for (const Face& f : AllFaces().faces)
        if (f.postscriptName == name)
            return &f;
    return nullptr;
}

// Opens a listed face for drawing and metrics, once; it stays open for the run. False when the
// file can no longer be read.
bool Open(const Face& f)
{
    // The handle itself marks the face as opened, so it must stay null until opening has
    // succeeded.
    if (f.face)
        return true;
    if (FT_New_Face(AllFaces().library, f.path.c_str(), 0, &f.face) != 0)
    {
        // Set back to null so that a later call tries the file again.
        f.face = nullptr;
        return false;
    }
    // Cairo does not take over the FT_Face, which is one reason why it is not closed once opened.
    f.cairoFace = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    return true;
}

const char* const kSystemFont = "DejaVuSans";
const char* const kBoldSystemFont = "DejaVuSans-Bold";
const char* const kItalicSystemFont = "DejaVuSans-Oblique";

// Makes a font object that is not handed out yet, or gives null for a name that is not listed or a
// size outside 0 to 10000.
Object* NewFont(const std::string& name, float size)
{
    // The finite test is what stops NaN, which would pass both size comparisons because each of
    // them is false for it.
    if (!FaceNamed(name) || !std::isfinite(size) || size <= 0 || size > 10000)
        return nullptr;
    // The entry points below ask Receiver for a UIFont, so UICTFont has to remain a kind of
    // UIFont.
    Object& o = NewObject("UICTFont");
    o.properties["fontName"] = {{"type", "string"}, {"value", name}};
    o.properties["pointSize"] = {{"type", "float"}, {"value", size}};
    return &o;
}

// Common body of the constructors that take a name and a size. `args` serves the call text alone.
// An unknown font gives null without an exception.
char* FontEntry(const std::string& name, float size, const std::string& entry, const std::string& args)
{
    if (!PX_ENTER(entry + "(" + args + ")", entry.c_str()))
        return nullptr;
    Object* o = NewFont(name, size);
    return o ? HandOut(*o) : nullptr;
}

// The metric of a font in points.
enum class Metric
{
    kAscender,
    kDescender,
    kCapHeight,
    kXHeight,
    kLineHeight,
    kLeading
};

// Converts the face's design units to points: at 16 points with 2048 units per em the scale is
// 1/128, so 1024 units become 8 points. A font that is not listed or cannot be opened gives 0.
double MetricOf(const Font& font, Metric m)
{
    const Face* face = FaceNamed(font.name);
    if (!face || !Open(*face))
        return 0;
    const FT_Face f = face->face;
    const double scale = font.size / f->units_per_EM;
    // May be null, since a font need not have this table, and the two heights read below exist
    // from table version 2 on. Otherwise they are estimated from the ascender: 1000 units give 700
    // for capitals and 500 for x.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    switch (m)
    {
    case Metric::kAscender: return f->ascender * scale;
    case Metric::kDescender: return f->descender * scale;
    case Metric::kLineHeight: return f->height * scale;
    // FreeType's descender is negative below the baseline, so the subtraction adds both parts: a
    // height of 1200 with 900 and -250 leaves 1200 - 1150 = 50 units.
    case Metric::kLeading: return (f->height - (f->ascender - f->descender)) * scale;
    case Metric::kCapHeight: return (os2 && os2->version >= 2 ? os2->sCapHeight : f->ascender * 0.7) * scale;
    case Metric::kXHeight: return (os2 && os2->version >= 2 ? os2->sxHeight : f->ascender * 0.5) * scale;
    }
    return 0;
}

// The key names both the entry and the selector: "ascender" is entered as PX_UIFont_get_ascender,
// so it must match the exported function's name.
float FontMetric(const char* id, const char* key, Metric m)
{
    const std::string entry = std::string("PX_UIFont_get_") + key;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return 0;
    Object* o = Receiver(id, "UIFont", key);
    Font font;
    return o && FontOf(o, font) ? static_cast<float>(MetricOf(font, m)) : 0.0f;
}

// Gives a scaled font that the cache owns. Callers must not destroy it, nor keep it across another
// call, which may empty the cache.
cairo_scaled_font_t* ScaledFont(const Font& font)
{
    // Keyed by the name asked for, so a font that falls back to the system face has an entry of
    // its own.
    static std::map<std::pair<std::string, double>, cairo_scaled_font_t*> cache;
    auto key = std::make_pair(font.name, font.size);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    const Face* face = FaceNamed(font.name);
    // An unlisted name is drawn and measured with the system font. Null is left for when that is
    // missing too or the file cannot be opened.
    if (!face)
        face = FaceNamed(kSystemFont);
    if (!face || !Open(*face))
        return nullptr;
    cairo_matrix_t matrix, identity;
    // The size goes into the font matrix and the device matrix stays identity, so widths measured
    // with this font come out in points.
    cairo_matrix_init_scale(&matrix, font.size, font.size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted grey anti-aliasing: the same pixels on every machine.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Without this, advances would be rounded to whole units and the widths used for wrapping
    // would drift from the unhinted shapes.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face->cairoFace, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    // Emptied as a whole when a new font is needed and 257 are held. This comes before the insert,
    // so the font just made is not destroyed, and a cairo context that uses an old one holds its
    // own reference.
    if (cache.size() > 256)
    {
        for (auto& e : cache)
            cairo_scaled_font_destroy(e.second);
        cache.clear();
    }
    cache[key] = scaled;
    return scaled;
}

// UTF-8 character boundaries of a text.
std::vector<size_t> Boundaries(const std::string& s)
{
    // Holds the byte offset of each character plus the end of the text, so n characters give n + 1
    // entries. A one-byte letter followed by a two-byte one gives 0, 1, 3, and an empty text gives
    // just 0.
    std::vector<size_t> b;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            b.push_back(i);
    b.push_back(s.size());
    return b;
}

const char* const kEllipsis = "\xE2\x80\xA6";

// Cuts `line` to `width` with an ellipsis at the head, the middle or the tail.
std::string Truncate(const Font& font, const std::string& line, double width, int mode)
{
    // Mode 2 leaves the line at full length, and the clip in DrawText cuts it off.
    if (TextWidth(font, line) <= width || mode == 2)
        return line;
    std::vector<size_t> b = Boundaries(line);
    const size_t count = b.size() - 1;
    // Starts at count - 1 because the full line is already known not to fit: five characters try
    // 4, 3, 2, 1, 0. The longest candidate that fits wins.
    for (size_t keep = count; keep-- > 0;)
    {
        std::string candidate;
        // Mode 3 keeps the end of the line: with 5 characters and keep 2 the text resumes at b[3].
        // Mode 5 keeps both ends, and the remaining modes keep the start.
        if (mode == 3)
            candidate = kEllipsis + line.substr(b[count - keep]);
        else if (mode == 5)
        {
            // An odd count gives the extra character to the head: keep 5 splits into 3 and 2.
            const size_t head = (keep + 1) / 2, tail = keep - head;
            candidate = line.substr(0, b[head]) + kEllipsis + line.substr(b[count - tail]);
        }
        else
            candidate = line.substr(0, b[keep]) + kEllipsis;
        // With nothing kept the bare ellipsis is returned even if it is wider than `width`, so a
        // caller cannot count on the result fitting.
        if (TextWidth(font, candidate) <= width || keep == 0)
            return candidate;
    }
    // Not reached with a width above 0, as LayOutText passes it: an empty line fits and has
    // already been returned. It gives the function a value on all paths.
    return kEllipsis;
}

// Splits one paragraph into lines of at most `width`: at spaces, or anywhere with char wrapping.
void Wrap(const Font& font, const std::string& paragraph, double width, bool charWrap, std::vector<std::string>& out)
{
    // `start`, `end` and `lastBreak` count characters through these offsets, not bytes, so a cut
    // cannot fall inside a UTF-8 sequence.
    std::vector<size_t> b = Boundaries(paragraph);
    size_t start = 0; // index into b
    while (start + 1 < b.size())
    {
        // A line takes at least one character even if that is too wide. Otherwise a very narrow
        // width would keep the loop from advancing.
        size_t end = start + 1, lastBreak = 0;
        while (end + 1 < b.size() && TextWidth(font, paragraph.substr(b[start], b[end + 1] - b[start])) <= width)
        {
            ++end;
            // `end` has just moved past this character, so the break lies after the space. If four
            // characters of "ab cd" fit, `end` reaches 4, `lastBreak` is 3, and the lines become
            // "ab" and "cd".
            if (paragraph[b[end - 1]] == ' ')
                lastBreak = end;
        }
        // Goes back to the last space only when text is left over. A word too long for the line
        // has no such space and is split where the width ran out.
        if (end + 1 < b.size() && !charWrap && lastBreak > start)
            end = lastBreak;
        std::string line = paragraph.substr(b[start], b[end] - b[start]);
        // Trailing spaces would count in the measured width and push centred or right-aligned text
        // off its place.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(line);
        start = end;
        // Spaces at a break do not indent the next line. Those that open the paragraph are kept,
        // since this runs after the first line has been taken.
        while (start + 1 < b.size() && paragraph[b[start]] == ' ')
            ++start;
    }
    // The loop does not run for an empty paragraph, so this keeps a blank line in the text as a
    // line with its own height.
    if (paragraph.empty())
        out.push_back(std::string());
}
// A label's text layout in a rectangle: its font, line limit and line breaking.
TextLayout LabelLayout(const Object& label, double width, int lines, Font& font)
{
    // Fills the caller's `font` as well, which DrawLabel needs afterwards to draw with the font
    // that was measured.
    if (!FontOf(PropertyObject(label, "UILabel", "font"), font))
        font = {"DejaVuSans", 17};
    // Text that is not a string lays out as empty, and a missing break mode counts as 4, which
    // truncates at the tail.
    nlohmann::json text = PropertyValue(label, "UILabel", "text"), mode = PropertyValue(label, "UILabel", "lineBreakMode");
    return LayOutText(font, text.is_string() ? text.get<std::string>() : std::string(), width, lines,
                      mode.is_number() ? mode.get<int>() : 4);
}

} // namespace

// Reads name and size from a font object, which may be null. On false `font` is left as it was, so
// a caller must not use it without setting a default.
bool FontOf(const Object* fontObject, Font& font)
{
    if (!fontObject)
        return false;
    nlohmann::json name = PropertyValue(*fontObject, "UIFont", "fontName"), size = PropertyValue(*fontObject, "UIFont", "pointSize");
    if (!name.is_string() || !size.is_number())
        return false;
    font = {name.get<std::string>(), size.get<double>()};
    return true;
}

// Gives the id of one shared font per size, for labels that have no font of their own, or an empty
// text if the font cannot be made.
std::string SharedSystemFont(float size)
{
    static std::map<float, std::string> ids;
    std::string& id = ids[size];
    // The id is checked against the live objects too, so if the font has been deallocated a new
    // one takes its place.
    if (id.empty() || !Find(id))
    {
        Object* o = NewFont(kSystemFont, size);
        if (!o)
            return std::string();
        // This is the cache's own reference: balanced retains and releases elsewhere do not bring
        // the font to its end.
        Retain(*o);
        id = o->id;
    }
    return id;
}

// Measures the advance, not the inked area, so spaces at the end of the text count. Without a
// usable font the result is 0 and any text seems to fit.
double TextWidth(const Font& font, const std::string& text)
{
    cairo_scaled_font_t* scaled = ScaledFont(font);
    if (!scaled || text.empty())
        return 0;
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(scaled, text.c_str(), &e);
    return e.x_advance;
}

// Splits the text at newlines, wraps each paragraph, folds surplus lines into the last allowed
// one, then truncates and measures. The result has at least one line, even for an empty text.
TextLayout LayOutText(const Font& font, const std::string& text, double width, int maxLines, int lineBreakMode)
{
    TextLayout layout;
    layout.lineHeight = MetricOf(font, Metric::kLineHeight);
    layout.ascender = MetricOf(font, Metric::kAscender);
    std::vector<std::string> paragraphs;
    size_t start = 0;
    // A newline at the end leaves one more empty paragraph: "a\n" gives "a" and an empty one.
    for (size_t nl = text.find('\n'); ; nl = text.find('\n', start))
    {
        paragraphs.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    std::vector<std::string> lines;
    // A limit of 0 means any number of lines. A single line or a width of 0 is not wrapped, though
    // newlines still separate lines.
    const bool wraps = maxLines != 1 && width > 0;
    for (const std::string& p : paragraphs)
    {
        if (wraps)
            Wrap(font, p, width, lineBreakMode == 1, lines);
        else
            lines.push_back(p);
    }
    bool cut = false;
    // Surplus lines are joined to the last allowed one so that truncation sees all the remaining
    // text: "one", "two", "three" with a limit of 2 become "one" and "two three". Head truncation
    // can then show the real end of the text.
    if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines)
    {
        std::string rest = lines[static_cast<size_t>(maxLines - 1)];
        for (size_t i = static_cast<size_t>(maxLines); i < lines.size(); ++i)
            rest += " " + lines[i];
        lines.resize(static_cast<size_t>(maxLines));
        lines.back() = rest;
        cut = true;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        // Modes 0 and 1 get no ellipsis. For the others, a line that Wrap made to fit comes back
        // unchanged, so in practice this shortens the joined line or one that was not wrapped.
        if (width > 0 && (cut || i + 1 == lines.size() || !wraps) && lineBreakMode >= 2)
            line = Truncate(font, line, width, lineBreakMode);
        layout.lines.push_back({line, TextWidth(font, line)});
        // The layout is no wider than the given width, while each line keeps its true width, which
        // DrawText needs for alignment.
        layout.width = std::max(layout.width, std::min(layout.lines.back().width, width > 0 ? width : 1e9));
    }
    layout.height = layout.lineHeight * static_cast<double>(layout.lines.size());
    return layout;
}

void DrawLabel(cairo_t* cr, const Object& label, const Rect& rect)
{
    nlohmann::json lines = PropertyValue(label, "UILabel", "numberOfLines"), alignment = PropertyValue(label, "UILabel", "textAlignment");
    Font font;
    // The layout has to be made first, since it also fills `font`. A line count that is not a
    // number means one line.
    TextLayout layout = LabelLayout(label, rect.width, lines.is_number() ? lines.get<int>() : 1, font);
    // Anything but a true boolean counts as false, so a label whose "enabled" is not true is drawn
    // dimmed.
    auto flag = [&](const char* key) {
        nlohmann::json v = PropertyValue(label, "UILabel", key);
        return v.is_boolean() && v.get<bool>();
    };
    Color color{0, 0, 0, 1};
    // The highlighted colour needs both the flag and a colour of its own. A highlighted label
    // without one keeps its text colour.
    ColorOf(PropertyObject(label, "UILabel", flag("highlighted") && PropertyObject(label, "UILabel", "highlightedTextColor")
                                                 ? "highlightedTextColor" : "textColor"), color);
    // Scales the alpha instead of setting it, so a half transparent colour goes from 0.5 to 0.22.
    // The shadow keeps its own alpha.
    if (!flag("enabled"))
        color.a *= 0.44; // a disabled label's text is dimmed
    const int align = alignment.is_number() ? alignment.get<int>() : 0;
    Color shadow;
    // Drawn before the text so that the text lies on top of it.
    if (ColorOf(PropertyObject(label, "UILabel", "shadowColor"), shadow))
    {
        nlohmann::json offset = PropertyValue(label, "UILabel", "shadowOffset");
        Rect shifted = rect;
        // The offset is a typed form whose sizes sit under "value". The whole rectangle moves by
        // it, and so does the clip in DrawText. A missing component counts as 0.
        if (offset.is_object() && offset.contains("value"))
        {
            shifted.x += offset["value"].value("width", 0.0);
            shifted.y += offset["value"].value("height", 0.0);
        }
        DrawText(cr, font, layout, shifted, align, shadow);
    }
    DrawText(cr, font, layout, rect, align, color);
}

void DrawText(cairo_t* cr, const Font& font, const TextLayout& layout, const Rect& rect, int alignment, const Color& color)
{
    cairo_scaled_font_t* scaled = ScaledFont(font);
    if (!scaled)
        return;
    // Saving and restoring keeps the clip, font and colour set here out of whatever the caller
    // draws next.
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_set_scaled_font(cr, scaled);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    // Labels centre their lines vertically in their rectangle.
    double y = rect.y + (rect.height - layout.height) / 2 + layout.ascender;
    // `y` is the baseline, not the top of the line: a rectangle of height 40 at 0 with a 20 high
    // layout and an ascender of 15 starts at 10 + 15 = 25. A layout taller than the rectangle
    // starts above it and is clipped at both ends.
    for (const TextLine& line : layout.lines)
    {
        double x = rect.x;
        // 1 centres and 2 aligns right, while other values stay at the left edge. A centred line
        // that is too wide gets a negative offset and loses the same amount on both sides.
        if (alignment == 1)
            x += (rect.width - line.width) / 2;
        else if (alignment == 2)
            x += rect.width - line.width;
        // Just the drawn position is rounded. `y` keeps its fraction, so rounding errors do not
        // add up from line to line.
        cairo_move_to(cr, std::round(x), std::round(y));
        cairo_show_text(cr, line.text.c_str());
        y += layout.lineHeight;
    }
    cairo_restore(cr);
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

namespace
{
// Formats a size for the call text, with six decimals: 17 becomes 17.000000.
std::string Size(float size) { return std::to_string(size); }

// An unset font reads the system font of 17 points, an unset text colour black.
nlohmann::json LabelDefault(const Object&, const std::string& key)
{
    // The default is the id of a shared object, so labels without a font of their own read the
    // same one. A null result means that the key has no default here.
    if (key == "font")
        return SharedSystemFont(17);
    if (key == "textColor")
        return SharedColor("blackColor");
    return nlohmann::json();
}
// Exists for its side effect: the comma expression registers the provider during static
// initialisation, so SetDefaultProvider has to work before main starts.
const bool kLabelDefaults = (SetDefaultProvider("UILabel", LabelDefault), true);
} // namespace

extern "C" {
char* PX_UIFont_systemFontOfSize_(float size) { return FontEntry("DejaVuSans", size, "PX_UIFont_systemFontOfSize_", Size(size)); }
char* PX_UIFont_boldSystemFontOfSize_(float size) { return FontEntry("DejaVuSans-Bold", size, "PX_UIFont_boldSystemFontOfSize_", Size(size)); }
char* PX_UIFont_italicSystemFontOfSize_(float size)
{
    return FontEntry("DejaVuSans-Oblique", size, "PX_UIFont_italicSystemFontOfSize_", Size(size));
}
// Expects a PostScript name such as DejaVuSans-Bold. A family name is not matched.
char* PX_UIFont_fontWithName_size_(const char* name, float size)
{
    return FontEntry(Arg(name), size, "PX_UIFont_fontWithName_size_", Arg(name) + "," + Size(size));
}

char* PX_UIFont_fontWithSize_(uint8_t* idUtf8, float size)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIFont_fontWithSize_(" + Arg(id) + "," + Size(size) + ")", "PX_UIFont_fontWithSize_"))
        return nullptr;
    Object* o = Receiver(id, "UIFont", "fontWithSize:");
    Font font;
    // Makes a new object with the same name and leaves the receiver as it is. The new size passes
    // the checks in NewFont, so an unusable one gives null.
    Object* made = o && FontOf(o, font) ? NewFont(font.name, size) : nullptr;
    return made ? HandOut(*made) : nullptr;
}

char* PX_UIFont_familyNames()
{
    if (!PX_ENTER("PX_UIFont_familyNames()", "PX_UIFont_familyNames"))
        return nullptr;
    std::vector<std::string> families;
    // A family usually has several faces, such as regular and bold, so its name is added once.
    for (const Face& f : AllFaces().faces)
        if (std::find(families.begin(), families.end(), f.family) == families.end())
            families.push_back(f.family);
    // Sorted so that the order in which the font files were found does not show in the result.
    std::sort(families.begin(), families.end());
    return CopyText(TypedArrayOfStrings(families));
}

char* PX_UIFont_fontNamesForFamilyName_(const char* family)
{
    if (!PX_ENTER("PX_UIFont_fontNamesForFamilyName_(" + Arg(family) + ")", "PX_UIFont_fontNamesForFamilyName_"))
        return nullptr;
    std::vector<std::string> names;
    // A family that is not listed gives an empty array, not null.
    for (const Face& f : AllFaces().faces)
        if (f.family == Arg(family))
            names.push_back(f.postscriptName);
    std::sort(names.begin(), names.end());
    return CopyText(TypedArrayOfStrings(names));
}

// These four sizes are fixed, so a result of 0 means that PX_ENTER refused the call.
float PX_UIFont_buttonFontSize() { return PX_ENTER("PX_UIFont_buttonFontSize()", "PX_UIFont_buttonFontSize") ? 18.0f : 0.0f; }
float PX_UIFont_labelFontSize() { return PX_ENTER("PX_UIFont_labelFontSize()", "PX_UIFont_labelFontSize") ? 17.0f : 0.0f; }
float PX_UIFont_smallSystemFontSize() { return PX_ENTER("PX_UIFont_smallSystemFontSize()", "PX_UIFont_smallSystemFontSize") ? 12.0f : 0.0f; }
float PX_UIFont_systemFontSize() { return PX_ENTER("PX_UIFont_systemFontSize()", "PX_UIFont_systemFontSize") ? 14.0f : 0.0f; }

float PX_UIFont_get_ascender(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "ascender", Metric::kAscender); }
float PX_UIFont_get_descender(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "descender", Metric::kDescender); }
float PX_UIFont_get_capHeight(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "capHeight", Metric::kCapHeight); }
float PX_UIFont_get_xHeight(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "xHeight", Metric::kXHeight); }
float PX_UIFont_get_lineHeight(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "lineHeight", Metric::kLineHeight); }
float PX_UIFont_get_leading(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return FontMetric(id, "leading", Metric::kLeading); }

// Reads the stored size alone, so it works without opening the font file, unlike the metrics
// above.
float PX_UIFont_get_pointSize(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIFont_get_pointSize(" + Arg(id) + ")", "PX_UIFont_get_pointSize"))
        return 0;
    Object* o = Receiver(id, "UIFont", "pointSize");
    Font font;
    return o && FontOf(o, font) ? static_cast<float>(font.size) : 0.0f;
}

char* PX_UIFont_get_fontName(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIFont_get_fontName(" + Arg(id) + ")", "PX_UIFont_get_fontName"))
        return nullptr;
    Object* o = Receiver(id, "UIFont", "fontName");
    Font font;
    return o && FontOf(o, font) ? CopyText(font.name) : nullptr;
}

char* PX_UIFont_get_familyName(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIFont_get_familyName(" + Arg(id) + ")", "PX_UIFont_get_familyName"))
        return nullptr;
    Object* o = Receiver(id, "UIFont", "familyName");
    Font font;
    // The family is not stored in the font object but comes from the listed face, so a font whose
    // name is not listed gives null.
    const Face* face = o && FontOf(o, font) ? FaceNamed(font.name) : nullptr;
    return face ? CopyText(face->family) : nullptr;
}

char* PX_UILabel_textRectForBounds_limitedToNumberOfLines_(uint8_t* idUtf8, const char* bounds, int32_t lines)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UILabel_textRectForBounds_limitedToNumberOfLines_(" + Arg(id) + "," + Arg(bounds) + "," + std::to_string(lines) + ")",
               "PX_UILabel_textRectForBounds_limitedToNumberOfLines_"))
        return nullptr;
    Object* label = Receiver(id, "UILabel", "textRectForBounds:limitedToNumberOfLines:");
    if (!label)
        return nullptr;
    // Read before any layout is made, so a malformed rectangle raises the exception and nothing
    // else happens.
    Rect b;
    try
    {
        b = RectOf(ReadTypedForm(Arg(bounds)));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    Font font;
    // The limit comes from the argument, not from the label's own numberOfLines as in DrawLabel.
    TextLayout layout = LabelLayout(*label, b.width, lines, font);
    // The result starts at the origin of the bounds and is no larger than they are: text of 60 by
    // 20 in bounds of 100 by 50 gives 60 by 20. It does not include the vertical centring that
    // DrawText applies.
    Rect r{b.x, b.y, std::min(layout.width, b.width), std::min(layout.height, b.height)};
    return CopyText(RectForm(r).dump());
}

void PX_UILabel_drawTextInRect_(uint8_t* idUtf8, const char* rect)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UILabel_drawTextInRect_(" + Arg(id) + "," + Arg(rect) + ")", "PX_UILabel_drawTextInRect_"))
        return;
    Object* label = Receiver(id, "UILabel", "drawTextInRect:");
    if (!label)
        return;
    Rect r;
    try
    {
        r = RectOf(ReadTypedForm(Arg(rect)));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    // Drawing goes to the current context, so the caller has to have one in place. Without it the
    // call prints a line and returns, and no exception is raised.
    Context* context = CurrentContext();
    if (!context)
    {
        std::fprintf(stdout, "CGContextShowGlyphsAtPositions: invalid context 0x0\n");
        return;
    }
    DrawLabel(context->cairo, *label, r);
}
} // extern "C"
