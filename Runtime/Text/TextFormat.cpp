/*
 * Turns rich-text markup into a list of format changes and replays that list on a stack of
 * formats. GetFormatChanges makes two passes: the first scans for '<', matches a tag name and
 * reads its values through SetValue and the small parsers; the second checks that opens and closes
 * pair up and empties the list if they do not. TextFormatStack::Apply then takes the surviving
 * changes in list order, pushing a format for an opening change and dropping one for a change with
 * kFormatPop.
 */
#include "Runtime/Text/TextFormat.h"

#include <cstdlib>
#include <cstring>

namespace
{
// TagIndex and kTagFlags run parallel to this list, so a name added here must be added to both at
// the same place. The names are lower case because MatchName folds the text alone.
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
enum TagIndex
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};
// The last four names are attributes of a quad and carry no flag. Used as tags of their own they
// become a bare pop that equals no open tag, and the nesting check then drops the whole list.
constexpr uint32_t kTagFlags[] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatImage, 0, 0, 0, 0};

uint16_t LowerAscii(uint16_t c) { return (c >= 'A' && c <= 'Z') ? uint16_t(c - 'A' + 'a') : c; }

// The length of the tag name at `at`, or 0.
int MatchName(const uint16_t* text, int length, int at, const char* name)
{
    const int n = int(std::strlen(name));
    if (at + n > length)
        return 0;
    for (int k = 0; k < n; ++k)
        if (LowerAscii(text[at + k]) != uint16_t(name[k]))
            return 0;
    return n;
}

std::u16string Unquoted(std::u16string value)
{
    // At least three characters are needed, so an empty pair of quotes comes back unchanged, as
    // does a value whose two quotes differ.
    if (value.size() >= 3 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? char(c) : '?';
    return out;
}

// Decimal integers and floats: what does not parse reads as 0; what does not fit an int is 0.
int ParseInteger(const std::u16string& text)
{
    const std::string narrow = Narrow(text);
    char* end = nullptr;
    // Parsing stops at the first character that is no digit, so 12px gives 12. A number too long
    // for strtoll saturates at the ends of long long, which the range test also turns into 0.
    const long long value = std::strtoll(narrow.c_str(), &end, 10);
    return (value >= INT32_MIN && value <= INT32_MAX) ? int(value) : 0;
}

float ParseFloat(const std::u16string& text)
{
    const std::string narrow = Narrow(text);
    const float value = std::strtof(narrow.c_str(), nullptr);
    return value == value ? value : 0.0f;
}

// A character that is no hex digit counts as 0, so a colour of the right length with bad digits is
// not white: #zz8000 gives 0, 128, 0.
int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

struct NamedColor
{
    const char* name;
    uint8_t r, g, b, a;
};
constexpr NamedColor kNamedColors[] = {
    {"red", 255, 0, 0, 255},         {"cyan", 0, 255, 255, 255},     {"blue", 0, 0, 255, 255},      {"darkblue", 0, 0, 160, 255},
    {"lightblue", 173, 216, 230, 255}, {"purple", 128, 0, 128, 255}, {"yellow", 255, 255, 0, 255},  {"lime", 0, 255, 0, 255},
    {"fuchsia", 255, 0, 255, 255},   {"white", 255, 255, 255, 255},  {"silver", 192, 192, 192, 255}, {"grey", 128, 128, 128, 255},
    {"black", 0, 0, 0, 255},         {"orange", 255, 165, 0, 255},   {"brown", 165, 42, 42, 255},   {"maroon", 128, 0, 0, 255},
    {"green", 0, 128, 0, 255},       {"olive", 128, 128, 0, 255},    {"navy", 0, 0, 128, 255},      {"teal", 0, 128, 128, 255},
    {"aqua", 0, 255, 255, 255},      {"magenta", 255, 0, 255, 255},
};

void SetValue(TextFormatChange& change, int tag, const std::u16string& value)
{
    switch (tag)
    {
    case kTagColor: change.color = ParseHtmlColor(value); break;
    case kTagSize: change.size = ParseInteger(value); break;
    case kTagMaterial: change.material = ParseInteger(value); break;
    case kTagX: change.imageX = ParseFloat(value); break;
    case kTagY: change.imageY = ParseFloat(value); break;
    case kTagWidth: change.imageWidth = ParseFloat(value); break;
    case kTagHeight: change.imageHeight = ParseFloat(value); break;
    default: break;
    }
}
} // namespace

ColorRGBA32 ParseHtmlColor(const std::u16string& text)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (!text.empty() && text[0] == u'#')
    {
        std::u16string hex = text;
        if (hex.size() == 4 || hex.size() == 5)
        {
            // Short forms repeat each digit: #f80 becomes #ff8800, that is 255, 136, 0 with alpha
            // 255.
            std::u16string doubled = u"#";
            for (size_t k = 1; k < hex.size(); ++k)
                doubled += std::u16string(2, hex[k]);
            hex = doubled;
        }
        if (hex.size() != 7 && hex.size() != 9)
            return white;
        auto byteAt = [&](size_t k) { return uint8_t(HexDigit(hex[1 + 2 * k]) * 16 + HexDigit(hex[2 + 2 * k])); };
        return ColorRGBA32(byteAt(0), byteAt(1), byteAt(2), hex.size() == 9 ? byteAt(3) : uint8_t(255));
    }
    std::string lower;
    for (char16_t c : text)
        lower += c < 128 ? char(LowerAscii(uint16_t(c))) : '?';
    for (const NamedColor& named : kNamedColors)
        if (lower == named.name)
            return ColorRGBA32(named.r, named.g, named.b, named.a);
    return white;
}

void GetFormatChanges(const uint16_t* text, int length, std::vector<TextFormatChange>& out)
{
    out.clear();
    for (int i = 0; i < length; ++i)
    {
        if (text[i] != '<' || i + 1 >= length)
            continue;
        const bool closing = text[i + 1] == '/';
        const int nameStart = i + 1 + (closing ? 1 : 0);
        int tag = -1, nameLength = 0;
        for (int t = 0; t < kTagCount && tag < 0; ++t)
        {
            const int n = MatchName(text, length, nameStart, kTagNames[t]);
            if (n == 0 || nameStart + n >= length)
                continue;
            // The name matched as a prefix, so the next character decides: in "black" the b
            // matches but the l rules it out. '=' is accepted for opening tags alone and a space
            // for quad alone.
            const uint16_t after = text[nameStart + n];
            if ((after == '=' && !closing) || after == '>' || (after == ' ' && t == kTagQuad))
                tag = t, nameLength = n;
        }
        if (tag < 0)
            continue;

        TextFormatChange change;
        change.startPosition = i;
        change.flags = kFormatPop | kTagFlags[tag];
        if (!closing && kTagFlags[tag] != 0)
            change.flags = kTagFlags[tag];
        int at = nameStart + nameLength;
        if (!closing && tag != kTagQuad && at < length && text[at] == '=')
        {
            std::u16string value;
            for (++at; at < length && text[at] != '>'; ++at)
                value += char16_t(text[at]);
            SetValue(change, tag, Unquoted(value));
        }
        else if (!closing && tag == kTagQuad)
        {
            while (at < length && text[at] != '>')
            {
                int attribute = -1, n = 0;
                for (int t = 0; t < kTagCount && attribute < 0; ++t)
                {
                    n = MatchName(text, length, at, kTagNames[t]);
                    if (n != 0 && at + n < length && text[at + n] == '=')
                        attribute = t;
                }
                if (attribute < 0)
                {
                    ++at;
                    continue;
                }
                std::u16string value;
                for (at += n + 1; at < length && text[at] != ' ' && text[at] != '>'; ++at)
                    value += char16_t(text[at]);
                SetValue(change, attribute, Unquoted(value));
                // A quad's own colour, size and material count; other names (b, i, quad) are
                // read and ignored.
                if (attribute == kTagColor || attribute == kTagSize || attribute == kTagMaterial)
                    change.flags |= kTagFlags[attribute];
            }
        }
        else
        {
            while (at < length && text[at] != '>')
                ++at;
        }
        change.skipCharacters = at - i + 1;
        out.push_back(change);
        if (!closing && tag == kTagQuad)
        {
            // A quad closes itself: the second change has the same flags plus the pop, which the
            // nesting check needs to pair them, and skips nothing since the first already covers
            // the tag.
            TextFormatChange close = change;
            close.flags |= kFormatPop;
            close.skipCharacters = 0;
            out.push_back(close);
        }
        // Resumes after the '>', so a '<' inside a tag's value is not taken for another tag.
        i = at;
    }

    // Flags of the tags still open, innermost last. A pop must equal the last one: bold, italic,
    // close bold finds italic there, and the list is emptied. Tags left open at the end empty it
    // too.
    std::vector<uint32_t> open;
    for (const TextFormatChange& change : out)
    {
        if (!(change.flags & kFormatPop))
            open.push_back(change.flags);
        else if (open.empty() || open.back() != (change.flags & ~uint32_t(kFormatPop)))
        {
            // The loop variable refers into the list just emptied, so the loop must not go on.
            out.clear();
            return;
        }
        else
            open.pop_back();
    }
    if (!open.empty())
        out.clear();
}

TextFormatStack::TextFormatStack(ColorRGBA32 color, int size, int style)
{
    // Current reads the last format without a check, so the stack must start with one.
    TextFormat first;
    first.style = style;
    first.color = color;
    first.size = size;
    m_Formats.push_back(first);
}

void TextFormatStack::Apply(const TextFormatChange& change)
{
    if (change.flags & kFormatPop)
    {
        // The first format is the text's own: markup never removes it.
        if (m_Formats.size() > 1)
            m_Formats.pop_back();
        return;
    }
    // Starts from the enclosing format, so properties the tag does not set are inherited and one
    // pop restores them all. Styles add up, bold 1 and italic 2 giving 3, while colour, size and
    // material replace.
    TextFormat next = m_Formats.back();
    if (change.flags & kFormatBold)
        next.style |= 1;
    if (change.flags & kFormatItalic)
        next.style |= 2;
    if (change.flags & kFormatColor)
        next.color = change.color;
    if (change.flags & kFormatSize)
        next.size = change.size;
    if (change.flags & kFormatMaterial)
        next.material = change.material;
    m_Formats.push_back(next);
}
