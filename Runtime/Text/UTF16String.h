// The text string of the GUI and text code: 16-bit code units with a length, either owned (a
// buffer of its own) or borrowed (characters that belong to someone else, such as a managed
// string, valid while that owner is). Copies always own their characters.
#pragma once

#include <cstdint>
#include <string>

class UTF16String
{
public:
    UTF16String() = default;
    // Converts UTF-8; ill-formed text gives an empty string.
    explicit UTF16String(const char* utf8);
    UTF16String(const uint16_t* characters, int length); // an owned copy
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String() { Free(); }

    // Points at characters owned elsewhere (not copied); null or empty gives an empty string.
    void Borrow(const uint16_t* characters, int length);
    void CopyFrom(const uint16_t* characters, int length);

    // Same length and, unless `other` has no buffer, the same code units.
    bool operator==(const UTF16String& other) const;
    bool operator!=(const UTF16String& other) const { return !(*this == other); }

    const uint16_t* text = nullptr;
    int length = 0;
    bool owns = false;

private:
    void Free();
};
