// Text and number utilities: printf-style formatting, comparison without regard to ASCII
// letter case, number parsing and printing, the packed version number, hexadecimal
// conversion and GUID texts. Engine strings are std::string; TempString keeps its
// characters under the label TempAlloc for texts that live only briefly.
#pragma once

#include "Runtime/Utilities/LabelledAllocator.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using TempString = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemTempAlloc>>;

// Formatting goes through a buffer of this size: longer results are cut to one less.
constexpr size_t kFormatBufferSize = 10240;

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments);
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool BeginsWith(std::string_view text, std::string_view prefix);
// Byte-wise comparison, the end of a text counting as a 0 byte; the result is the
// difference of the first differing pair as signed bytes, 0 when equal.
int CompareStrings(std::string_view a, std::string_view b);
// The same after turning "A".."Z" into "a".."z".
int CompareStringsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLowerString(std::string_view text);

// Decimal parse: leading blanks and a sign allowed, stops at the first non-digit; values
// beyond the int range are clamped.
int StringToInt(const char* text);
std::string IntToString(int value);
// Optional sign, decimal digits, optionally "." and decimal digits; no exponent.
// `consumed` (may be null) receives the characters taken, a trailing "." included.
float StringToFloat(const char* text, size_t* consumed = nullptr);
std::string ConcatCStrings(const char* a, const char* b);

// Packs a version text "M.m.pLb" into 32 bits of binary-coded decimal: M in bits 31-24,
// m in 23-20, p in 19-16, the release type in 15-13 (4 for f/r/R or no letter, 3 b/B,
// 2 a/A, 1 d/D, 0 otherwise) and b in 11-0. Non-digits in number positions count as 0;
// the build number ends at its first non-digit. An empty text gives 0.
uint32_t ParseVersionString(std::string_view text);

// Two lower-case hexadecimal digits per byte, high digit first; `out` takes 2 × count
// characters (no terminator).
void BytesToHexChars(const void* bytes, size_t count, char* out);
std::string BytesToHexString(const void* bytes, size_t count);
// Reads count bytes from 2 × count hexadecimal digits of either case. False (with `out`
// undefined) when the text is too short or holds a character that is not a digit. An
// upper-case low digit is read as the digit it is: taken as anything else it would give the
// byte a wrong value.
bool HexStringToBytes(std::string_view text, size_t count, void* out);

// There is no conversion of the platform's system strings (CFStringToString): the platform
// kits here hand texts over as UTF-8 engine strings already.

// The 16 bytes of a newly made random UUID.
void GenerateGUIDBytes(uint8_t out[16]);
// Each of the four words as 8 lower-case hexadecimal digits, most significant first;
// `out` takes 32 characters (no terminator).
void GUIDToHexString(const uint32_t words[4], char out[32]);
std::string GUIDToString(const uint32_t words[4]);

// True when `name` stands in the space-separated `list` as a whole word (extension strings).
bool HasExtensionWord(const char* list, const char* name);
