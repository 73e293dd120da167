// How each field type is described to a transfer. A record type describes itself with a
// member `template <class TransferFunction> void Transfer(TransferFunction&)` and a static
// `GetTypeString()`; basic types, strings, arrays and pairs are described here.
#pragma once

#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Each transfer class exposes one of these as kKind, so shared field code can pick its branch with
// if constexpr, as TransferResourceImageArray does.
enum class TransferKind
{
    TypeTree,
    BinaryRead,
    BinaryWrite,
    RemapPPtr
};

// The fallback for every type without a specialisation below: it is taken to be a record, and one
// that lacks either member fails to compile when used.
template <typename T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Basic types end the recursion: the value goes straight to TransferBasicData. kIsBasicType lets a
// transfer treat them apart at compile time, as RemapPPtrTransfer does to skip them.
#define QUARN_BASIC_SERIALIZE_TRAITS(type, name)                              \
    template <>                                                               \
    struct SerializeTraits<type>                                              \
    {                                                                         \
        static const char* GetTypeString() { return name; }                   \
        static constexpr bool kIsBasicType = true;                            \
        template <typename TransferFunction>                                  \
        static void Transfer(type& data, TransferFunction& transfer)          \
        {                                                                     \
            transfer.TransferBasicData(data);                                 \
        }                                                                     \
    };

// char, int8_t and uint8_t are three distinct types in C++, so each needs its own line. Without
// the one for char, a string's characters would fall to the record template and not compile.
QUARN_BASIC_SERIALIZE_TRAITS(float, "float")
QUARN_BASIC_SERIALIZE_TRAITS(double, "double")
QUARN_BASIC_SERIALIZE_TRAITS(int32_t, "int")
QUARN_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
QUARN_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
QUARN_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
QUARN_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
QUARN_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
QUARN_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
QUARN_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
QUARN_BASIC_SERIALIZE_TRAITS(char, "char")
QUARN_BASIC_SERIALIZE_TRAITS(bool, "bool")

// Containers that store their elements contiguously and can be resized.
template <typename Container>
struct ArrayTraits;

// The general ArrayTraits is only declared, so resizing a container that has no specialisation
// here is a compile error.
template <typename T, size_t A>
struct ArrayTraits<dynamic_array<T, A>>
{
    static void Resize(dynamic_array<T, A>& a, size_t n) { a.resize_initialized(n); }
};
template <typename T, typename Alloc>
struct ArrayTraits<std::vector<T, Alloc>>
{
    static void Resize(std::vector<T, Alloc>& a, size_t n) { a.resize(n); }
};
template <>
struct ArrayTraits<std::string>
{
    static void Resize(std::string& a, size_t n) { a.resize(n); }
};

template <typename T, size_t A>
struct SerializeTraits<dynamic_array<T, A>>
{
    // Shares the type string of std::vector, so swapping one container for the other leaves the
    // described type name unchanged.
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(dynamic_array<T, A>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <typename T, typename Alloc>
struct SerializeTraits<std::vector<T, Alloc>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(std::vector<T, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// A string: its characters as an array, aligned to 4 after them.
template <>
struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        // The characters take the same path as any array, which is why std::string also has an
        // ArrayTraits specialisation.
        transfer.TransferSTLStyleArray(data, MetaFlag_ReferenceWord);
        // Must follow the characters, since the padding depends on their number: five characters
        // starting on a multiple of 4 are followed by three bytes of padding.
        transfer.Align();
    }
};

template <typename A, typename B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        // The order of these two calls is the order in the stream, so swapping them would misread
        // data already written.
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Base of every transfer: the options word and the queries the field code asks.
class TransferBase
{
public:
    explicit TransferBase(uint32_t options = 0) : m_Flags(options) {}
    uint32_t GetFlags() const { return m_Flags; }
    // Replaces the whole options word. To add one option, pass GetFlags() combined with its bit.
    void SetFlags(uint32_t options) { m_Flags = options; }
    // Tests a single bit, so other options may be set alongside it.
    bool NeedsInstanceIDRemapping() const { return (m_Flags & TransferOption_FileReferences) != 0; }
    bool SkipsObjectLinks() const { return (m_Flags & TransferOption_SkipObjectLinks) != 0; }
    // SetVersion and Align do nothing by default and are not virtual. A transfer that needs them
    // declares its own, which hides these, and it is found only when the call is made on the
    // concrete transfer type, as the templated Transfer functions do. Through a TransferBase
    // reference these empty ones would run instead.
    void SetVersion(int) {}
    void Align() {}

protected:
    uint32_t m_Flags;
    uint32_t m_Spare = 0;
};
