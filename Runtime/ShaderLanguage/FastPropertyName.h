// Interned shader property names and shader tags. Drawing code compares integers only: a
// property name is registered once into a `FastPropertyName` whose class bits say whether it
// is one of the device's built-in parameters (values held by the device) or a user property
// (values held by property sheets); tag strings get stable integer IDs the same way.
// Registry and tag table are process-wide and main-thread only.
#pragma once

#include <cstdint>

namespace Chromaton
{
// -1: no name. Bits 31-30: 00 user property (bits 29-0 its user index), 01 built-in vector,
// 10 built-in matrix, 11 built-in texture (bits 29-0 the device table index). Every consumer
// tests -1 before testing for a built-in, since -1 read unsigned is above 0x40000000 too.
struct FastPropertyName
{
    enum : uint32_t
    {
        kBuiltinVectorBit = 1u << 30,
        kBuiltinMatrixBit = 1u << 31,
        kBuiltinTexEnvBits = (1u << 30) | (1u << 31),
        kIndexMask = (1u << 30) - 1
    };
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(int value) : index(value) {}

    // Registers the name when new (built-in names are classified by the device's tables)
    // and returns its value; an existing name returns its existing value.
    int Init(const char* name);
    // Sets the value of the registered name whose HashPropertyName is the hash (the one
    // that sorts last when several share it), else -1.
    int InitFromHash(uint32_t hash);
    // "<noninit>" for -1 and for a user index that was never handed out.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && uint32_t(index) >= kBuiltinVectorBit; }
    bool IsUser() const { return index >= 0; }
    bool IsBuiltinVector() const { return index != -1 && (uint32_t(index) & kBuiltinTexEnvBits) == kBuiltinVectorBit; }
    bool IsBuiltinMatrix() const { return index != -1 && (uint32_t(index) & kBuiltinTexEnvBits) == kBuiltinMatrixBit; }
    bool IsBuiltinTexEnv() const { return index != -1 && (uint32_t(index) & kBuiltinTexEnvBits) == kBuiltinTexEnvBits; }
    int BuiltinIndex() const { return int(uint32_t(index) & kIndexMask); }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

// Registers a name and returns its value (FastPropertyName::Init in one call).
int GetPropertyID(const char* name);
inline FastPropertyName PropertyName(const char* name) { return FastPropertyName(GetPropertyID(name)); }

// Destroys the registry and frees the device's built-in name tables. A registration after
// this starts a fresh registry; the user counter continues where it stood.
void CleanupPropertyNames();

// Tag IDs: a new string gets the number of entries the table held before it. Strings are
// compared without regard to ASCII case ("Queue" is the tag "QUEUE").
int GetShaderTagID(const char* tag);
// "<unknown tag>" when no string has the ID.
const char* GetShaderTagName(int tagID);
// Empties the tag table; IDs handed out later start again from 0.
void CleanupShaderTags();
} // namespace Chromaton

// Low 28 bits of the CRC-32 (zlib's crc32) of the name's bytes.
uint32_t HashPropertyName(const char* name);
