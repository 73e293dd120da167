/*
 * Converts between engine strings and numbers, packed versions, hexadecimal digits and UUID bytes,
 * and compares and searches texts. The formatting functions print into a stack buffer and copy the
 * result out, so a text is cut at kFormatBufferSize - 1 characters. The functions that return a
 * hexadecimal string size it first and let the raw-character variant fill it in place. No function
 * keeps state between calls, so they can be called in any order.
 */
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <uuid/uuid.h>

std::string FormatStringV(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    // vsnprintf returns the length the whole text would have had, not the length stored, so the
    // copy below is limited to the buffer: a 12000-character result yields its first 10239. The
    // call also uses up `arguments`; afterwards the caller may only end the list.
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (length < 0)
        return std::string();
    return std::string(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

TempString FormatTempString(const char* format, ...)
{
    // Prints into its own buffer because going through FormatStringV would first build a
    // std::string outside the TempAlloc label.
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0)
        return TempString();
    return TempString(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
}

bool BeginsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

namespace
{
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <bool IgnoreCase>
int CompareBytes(std::string_view a, std::string_view b)
{
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        // The shorter text is padded with 0 bytes: "ab" against "abc" gives 0 - 99 = -99, and a
        // text that only adds 0 bytes at its end compares equal.
        char x = i < a.size() ? a[i] : '\0';
        char y = i < b.size() ? b[i] : '\0';
        if (IgnoreCase)
        {
            x = ToLowerAscii(x);
            y = ToLowerAscii(y);
        }
        // Bytes from 0x80 up count as negative, so the UTF-8 byte 0xC3 (-61) sorts before "a" (97)
        // with the result -158.
        if (x != y)
            return static_cast<signed char>(x) - static_cast<signed char>(y);
    }
    return 0;
}
} // namespace

int CompareStrings(std::string_view a, std::string_view b) { return CompareBytes<false>(a, b); }
int CompareStringsIgnoreCase(std::string_view a, std::string_view b) { return CompareBytes<true>(a, b); }

std::string ToLowerString(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLowerAscii(c);
    return result;
}

int StringToInt(const char* text)
{
    if (!text)
        return 0;
    // strtol saturates at the limits of long and the tests below narrow that to int: "99999999999"
    // gives 2147483647. Text without a number gives 0, the same as a real "0".
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string IntToString(int value) { return FormatString("%i", value); }

float StringToFloat(const char* text, size_t* consumed)
{
    // Counts the accepted characters: "-12.5px" gives -12.5 with 5 consumed. Blanks are not
    // skipped, so " 1" gives 0 with 0 consumed, as null does.
    size_t i = 0;
    double sign = 1.0;
    double value = 0.0;
    if (text)
    {
        if (text[i] == '+' || text[i] == '-')
        {
            sign = text[i] == '-' ? -1.0 : 1.0;
            ++i;
        }
        while (text[i] >= '0' && text[i] <= '9')
            value = value * 10.0 + (text[i++] - '0');
        if (text[i] == '.')
        {
            ++i;
            double scale = 0.1;
            while (text[i] >= '0' && text[i] <= '9')
            {
                value += (text[i++] - '0') * scale;
                scale *= 0.1;
            }
        }
    }
    if (consumed)
        *consumed = i;
    return static_cast<float>(sign * value);
}

std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a ? a : "");
    result += b ? b : "";
    return result;
}

// "5.6.3f1" gives 0x05638001: major 05, minor 6, patch 3, type 4 (0x8000 once shifted) and build
// 001. The fields run from most to least significant, so packed versions can be ordered as plain
// unsigned numbers.
uint32_t ParseVersionString(std::string_view text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    auto peek = [&](size_t at) -> char { return at < text.size() ? text[at] : '\0'; };
    auto digit = [](char c) -> uint32_t { return (c >= '0' && c <= '9') ? uint32_t(c - '0') : 0u; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    uint32_t major = digit(peek(i++));
    if (isDigit(peek(i)))
        major = major * 10 + digit(peek(i++));

    // Leaves `i` where it is when no dot follows, so a short version still finds its letter: "5f1"
    // gives 0x05008001.
    auto dottedField = [&]() -> uint32_t {
        if (peek(i) != '.')
            return 0;
        ++i;
        if (i >= text.size())
            return 0;
        return digit(peek(i++));
    };
    const uint32_t minor = dottedField();
    const uint32_t patch = dottedField();

    uint32_t releaseType;
    switch (peek(i))
    {
    // peek gives 0 past the end, so "5.6.3" lands here and packs to 0x05638000.
    case '\0':
    case 'f':
    case 'r':
    case 'R':
        releaseType = 4;
        break;
    case 'b':
    case 'B':
        releaseType = 3;
        break;
    case 'a':
    case 'A':
        releaseType = 2;
        break;
    case 'd':
    case 'D':
        releaseType = 1;
        break;
    default:
        releaseType = 0;
        break;
    }
    uint32_t build = 0;
    if (i < text.size())
    {
        // Steps over the letter. Three digits at most are read because the packed build has room
        // for three groups of four bits.
        ++i;
        for (int n = 0; n < 3 && isDigit(peek(i)); ++n)
            build = build * 10 + digit(peek(i++));
    }

    return ((major / 10 % 10) << 28) | ((major % 10) << 24) | ((minor % 10) << 20) | ((patch % 10) << 16) |
           (releaseType << 13) | ((build / 100 % 10) << 8) | ((build / 10 % 10) << 4) | (build % 10);
}

void BytesToHexChars(const void* bytes, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[b[i] >> 4];
        out[2 * i + 1] = kDigits[b[i] & 15];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string result(2 * count, '\0');
    BytesToHexChars(bytes, count, result.data());
    return result;
}

namespace
{
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool HexStringToBytes(std::string_view text, size_t count, void* out)
{
    // Halving the length avoids the overflow that 2 * count could have. Characters beyond the
    // needed digits are ignored.
    if (text.size() / 2 < count)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return true;
}

void GenerateGUIDBytes(uint8_t out[16])
{
    uuid_t id;
    uuid_generate(id);
    std::memcpy(out, id, 16);
}

void GUIDToHexString(const uint32_t words[4], char out[32])
{
    static const char kDigits[] = "0123456789abcdef";
    // Shifts work on the word's value, not its bytes in memory, so 0x1234ABCD gives "1234abcd"
    // whatever the machine's byte order.
    for (int w = 0; w < 4; ++w)
        for (int d = 0; d < 8; ++d)
            out[w * 8 + d] = kDigits[(words[w] >> (28 - 4 * d)) & 15];
}

std::string GUIDToString(const uint32_t words[4])
{
    std::string result(32, '\0');
    GUIDToHexString(words, result.data());
    return result;
}

bool HasExtensionWord(const char* list, const char* name)
{
    // An empty name would match everywhere without moving `p` on, and a name with a space could
    // match across two words.
    if (!list || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t n = std::strlen(name);
    // Skipping the whole name after a rejected match loses nothing: a word starting inside it
    // would need a space there, and `name` has none. In "foobar foo" the match at 0 fails on its
    // end and the one at 7 succeeds.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}
