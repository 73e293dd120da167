#include "Runtime/GfxDevice/ShaderPropertyToID.h"

#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Utilities/Utf8.h"

#include <string>

namespace
{
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUTF8(const uint16_t* chars, int length)
{
    std::string out;
    out.reserve(size_t(length));
    for (int i = 0; i < length; ++i)
    {
        uint32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendUTF8(out, uint32_t(c));
    }
    return out;
}
} // namespace

int ShaderPropertyToID(const uint16_t* chars, int length)
{
    // A negative length names no characters: it answers as no name does, rather than index
    // the conversion buffer before its start.
    if (!chars || length < 0)
        return -1;
    Chromaton::FastPropertyName name;
    // Short plain-ASCII names are converted on the stack.
    bool ascii = length < 256;
    for (int i = 0; ascii && i < length; ++i)
        ascii = chars[i] < 0x80;
    if (ascii)
    {
        char buffer[256];
        for (int i = 0; i < length; ++i)
            buffer[i] = char(chars[i]);
        buffer[length] = '\0';
        name.Init(buffer);
    }
    else
        name.Init(ToUTF8(chars, length).c_str());
    return name.index;
}
