/*
 * Interns shader property names and tag strings as integers, so later code compares numbers
 * instead of text. Init returns a known name's value, or tests a new name against the device's
 * built-in tables and, failing those, draws the next user number. GetName goes from number back to
 * text, through the device tables for built-ins and by a walk of the registry for user names.
 * Cleanup drops the registry but not the user counter, while tags are numbered from the size of
 * their own table.
 */
#include "Runtime/ShaderLanguage/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <map>
#include <memory>
#include <string>
#include <zlib.h>

namespace Chromaton
{
namespace
{
// Ordered byte-wise (std::string compares as unsigned bytes), so the walks of GetName and
// InitFromHash follow the order the language promises.
typedef std::map<std::string, int> NameRegistry;

std::unique_ptr<NameRegistry>& Registry()
{
    static std::unique_ptr<NameRegistry> registry;
    return registry;
}

int& UserCounter()
{
    static int counter = 0;
    return counter;
}

// Tag strings are compared without regard to ASCII case, so "Queue" and "QUEUE" are one tag
// (the spelling registered first is the name).
struct IgnoreCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (x >= 'a' && x <= 'z')
                x = static_cast<unsigned char>(x - 32);
            if (y >= 'a' && y <= 'z')
                y = static_cast<unsigned char>(y - 32);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

typedef std::map<std::string, int, IgnoreCaseLess> TagMap;

TagMap& TagTable()
{
    static TagMap table;
    return table;
}

const char kNonInit[] = "<noninit>";
} // namespace

int FastPropertyName::Init(const char* name)
{
    std::unique_ptr<NameRegistry>& reg = Registry();
    if (!reg)
    {
        // A null registry also means the built-in tables are not filled, so they are set up before
        // the classification below queries them.
        InitBuiltinShaderParamNames();
        reg.reset(new NameRegistry());
    }
    if (!name)
        name = "";
    auto it = reg->find(name);
    if (it != reg->end())
    {
        index = it->second;
        return index;
    }
    // The first table that knows the name decides its class. Matrix 3 becomes 0x80000003, which is
    // negative as an int, while the first user name gets 0.
    int builtin = 0;
    if (IsBuiltinVectorParam(name, &builtin))
        index = int(uint32_t(builtin) | kBuiltinVectorBit);
    else if (IsBuiltinMatrixParam(name, &builtin))
        index = int(uint32_t(builtin) | kBuiltinMatrixBit);
    else if (IsBuiltinTexEnvParam(name, &builtin))
        index = int(uint32_t(builtin) | kBuiltinTexEnvBits);
    else
        index = UserCounter()++;
    reg->emplace(name, index);
    return index;
}

int FastPropertyName::InitFromHash(uint32_t hash)
{
    index = -1;
    const std::unique_ptr<NameRegistry>& reg = Registry();
    if (!reg)
        return index;
    // The walk has no early exit, so of several names with this hash the last in map order wins.
    for (const auto& entry : *reg)
        if (HashPropertyName(entry.first.c_str()) == hash)
            index = entry.second;
    return index;
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNonInit;
    if (IsBuiltinMatrix())
        return GetBuiltinMatrixParamName(BuiltinIndex());
    if (IsBuiltinTexEnv())
        return GetBuiltinTexEnvParamName(BuiltinIndex());
    if (IsBuiltinVector())
        return GetBuiltinVectorParamName(BuiltinIndex());
    // The pointer returned below belongs to the registry's key, so it is good until
    // CleanupPropertyNames destroys the map.
    const std::unique_ptr<NameRegistry>& reg = Registry();
    if (reg)
        for (const auto& entry : *reg)
            if (entry.second == index)
                return entry.first.c_str();
    return kNonInit;
}

int GetPropertyID(const char* name)
{
    FastPropertyName n;
    return n.Init(name);
}

void CleanupPropertyNames()
{
    // Numbers handed out earlier stay with their holders. As the counter runs on, a name
    // registered later cannot take over an old user number.
    Registry().reset();
    CleanupBuiltinShaderParamNames();
}

int GetShaderTagID(const char* tag)
{
    TagMap& table = TagTable();
    const std::string key = tag ? tag : "";
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    // Entries are not erased singly, so the size is a free number: with 0 and 1 taken, the next
    // tag gets 2.
    const int id = int(table.size());
    table.emplace(key, id);
    return id;
}

const char* GetShaderTagName(int tagID)
{
    for (const auto& entry : TagTable())
        if (entry.second == tagID)
            return entry.first.c_str();
    return "<unknown tag>";
}

void CleanupShaderTags() { TagTable().clear(); }
} // namespace Chromaton

uint32_t HashPropertyName(const char* name)
{
    const std::string_view s = name ? name : "";
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()));
    // Dropping the top four bits turns 0xF2345678 into 0x02345678, so names whose CRCs differ just
    // there share a hash.
    return uint32_t(crc) & 0x0FFFFFFFu;
}
