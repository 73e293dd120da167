/*
 * Manages the buffer behind a 16-bit string, which is either its own or borrowed. Constructors and
 * assignment go through CopyFrom, which replaces the old buffer, while Borrow just stores the
 * pointer; the owns flag tells Free whether there is anything to delete.
 */
#include "Runtime/Text/UTF16String.h"

#include "Runtime/Misc/LevelLoading.h"

#include <cstring>
#include <vector>

UTF16String::UTF16String(const char* utf8)
{
    const size_t bytes = utf8 ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // One unit per byte is enough: UTF-8 sequences of one to three bytes give one unit, and four
    // bytes give two.
    std::vector<uint16_t> units(bytes);
    size_t count = 0;
    if (!ConvertUTF8ToUTF16(utf8, bytes, units.data(), count) || count == 0)
        return;
    CopyFrom(units.data(), int(count));
}

UTF16String::UTF16String(const uint16_t* characters, int length) { CopyFrom(characters, length); }

UTF16String::UTF16String(const UTF16String& other) { CopyFrom(other.text, other.length); }

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyFrom(other.text, other.length);
    return *this;
}

void UTF16String::Free()
{
    if (owns)
        delete[] text;
    text = nullptr;
    length = 0;
    owns = false;
}

void UTF16String::CopyFrom(const uint16_t* characters, int count)
{
    uint16_t* copy = nullptr;
    if (characters && count > 0)
    {
        copy = new uint16_t[size_t(count)];
        std::memcpy(copy, characters, size_t(count) * sizeof(uint16_t));
    }
    // Freed after the copy is made, so the source may lie inside this string's own buffer.
    Free();
    if (copy)
    {
        text = copy;
        length = count;
        owns = true;
    }
}

void UTF16String::Borrow(const uint16_t* characters, int count)
{
    Free();
    if (characters && count > 0)
    {
        text = characters;
        length = count;
    }
}

bool UTF16String::operator==(const UTF16String& other) const
{
    if (length != other.length)
        return false;
    if (!other.text || length == 0)
        return true;
    return std::memcmp(text, other.text, size_t(length) * sizeof(uint16_t)) == 0;
}
