// The one-word name of game objects and named assets. Names found in the common string
// table point at its copy (bit 0 clear, never counted or freed); every other name points at
// characters in a counted block of its own (bit 0 set), shared by copies.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <string>

class InternedName
{
public:
    InternedName();
    InternedName(const InternedName& other);
    InternedName& operator=(const InternedName& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~InternedName() { Release(); }

    void Release();
    void InitEmpty();
    void Assign(const InternedName& other);
    void Set(const char* text, MemLabelId label);

    const char* c_str() const
    {
        const char* text = reinterpret_cast<const char*>(m_Word & ~uintptr_t(1));
        return text ? text : "";
    }
    bool IsOwned() const { return (m_Word & 1) != 0; }
    uintptr_t GetWord() const { return m_Word; }
    // The share count of an owned name's block (0 for table names).
    uint32_t GetShareCount() const;

    // Serialized as a string ("string": an array of characters, aligned to 4 after them).
    static const char* GetTypeString() { return "string"; }

private:
    uintptr_t m_Word = 0;
};

// The table of names that cost no allocation; seeded with "" and "TextMesh".
class CommonStringTable
{
public:
    void Add(const char* text);
    const char* Find(const char* text) const;
    size_t Size() const;
};
CommonStringTable& GetCommonStringTable();
void CreateCommonStringTable();
void DestroyCommonStringTable();
