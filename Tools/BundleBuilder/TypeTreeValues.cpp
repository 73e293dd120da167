/*
 * Turns a JSON description into the serialized bytes of an object and such bytes back into JSON,
 * with a type tree giving the order, size and alignment of the fields. FillTreeBytes has a Filler
 * walk the tree while a ByteReader steps through the default bytes in parallel, so that what the
 * JSON leaves out comes from the defaults. TreeBytesToJson has a Printer make the same walk over
 * finished bytes. Both sides sort nodes into kinds with the same small tests, so a change of
 * layout has to be made in both. Both end by requiring that the reader has used up its bytes,
 * which exposes a tree that does not match them. The difference functions at the end compare two
 * JSON values and name the place where they part.
 */
#include "Tools/BundleBuilder/TypeTreeValues.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
enum class Number
{
    Signed,
    Unsigned,
    Float,
    Bool
};

// `size` is the number of bytes in the stream. It may not exceed 8: FillBasic and Decode copy
// values through 8-byte buffers.
struct BasicType
{
    const char* name;
    int size;
    Number number;
};

// The basic types the transfers describe (SerializeTraits.h), by type name.
constexpr BasicType kBasicTypes[] = {
    {"float", 4, Number::Float},    {"double", 8, Number::Float},   {"int", 4, Number::Signed},    {"unsigned int", 4, Number::Unsigned},
    {"SInt64", 8, Number::Signed},  {"UInt64", 8, Number::Unsigned}, {"SInt16", 2, Number::Signed}, {"UInt16", 2, Number::Unsigned},
    {"SInt8", 1, Number::Signed},   {"UInt8", 1, Number::Unsigned},  {"char", 1, Number::Signed},   {"bool", 1, Number::Bool},
};

// Only a leaf can be basic, so a record or array whose type name happens to be in the table is not
// taken for a number. On nullptr the callers go on to test for arrays, references and records.
const BasicType* FindBasicType(const TypeTree& node)
{
    if (!node.m_Children.empty() || node.m_IsArray)
        return nullptr;
    for (const BasicType& type : kBasicTypes)
        if (node.m_Type == type.name)
            return &type;
    return nullptr;
}

bool IsReference(const TypeTree& node)
{
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It runs first and thereby guarantees that the name is not empty when back() is called.
    return node.m_Type.rfind("PPtr<", 0) == 0 && node.m_Type.back() == '>' && node.m_Children.size() == 2;
}

// Call it only when IsReference holds. The 5 characters of "PPtr<" and the closing ">" are cut
// off: "PPtr<Mesh>" has 10 characters, so 4 are taken from position 5, giving "Mesh".
std::string ReferencedClassName(const TypeTree& node) { return node.m_Type.substr(5, node.m_Type.size() - 6); }

// A container record ("vector", "string", "map" ...) whose one field is its array: described as
// the array itself (a string as text).
bool IsArrayWrapper(const TypeTree& node)
{
    return !node.m_IsArray && node.m_Children.size() == 1 && node.m_Children.front().m_IsArray && node.m_Children.front().m_Name == "Array";
}

bool IsString(const TypeTree& node) { return node.m_Type == "string" && IsArrayWrapper(node); }

// The element is the last child. The count stored ahead of the elements is read and written
// directly as an int32, not by walking a node for it.
const TypeTree& ArrayElement(const TypeTree& array) { return array.m_Children.back(); }

std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

// Reads the default bytes of an object along its tree.
class ByteReader
{
public:
    ByteReader(const ByteArray& bytes, const std::string& where) : m_Bytes(bytes), m_Where(where) {}
    const uint8_t* Take(size_t size)
    {
        // m_Position never passes the end (Take checks it, Align clamps it), so this subtraction
        // cannot wrap, whereas m_Position + size could for a huge size.
        if (size > m_Bytes.size() - m_Position)
            throw ContentError(m_Where + ": the bytes end inside a field: the type tree does not describe the class's bytes");
        const uint8_t* at = m_Bytes.data() + m_Position;
        m_Position += size;
        return at;
    }
    // Pass 0 for elements without a fixed size: then only a negative count is refused here, and
    // overruns are caught by Take as the elements are read. With a size, the count must fit what
    // is left: 10 remaining bytes and 4-byte elements allow 2, not 3. Dividing avoids the overflow
    // a multiplication could have.
    int32_t TakeCount(size_t elementSize)
    {
        int32_t count;
        std::memcpy(&count, Take(4), 4);
        if (count < 0 || (elementSize && size_t(count) > (m_Bytes.size() - m_Position) / elementSize))
            throw ContentError(m_Where + ": an array count does not fit the bytes: the type tree does not describe the class's bytes");
        return count;
    }
    void Align()
    {
        // Rounds up to a multiple of 4, so 5 becomes 8. The clamp lets the bytes end without their
        // final padding, and keeps the position in the range Take relies on.
        m_Position = std::min(m_Bytes.size(), (m_Position + 3) & ~size_t(3));
    }
    bool AtEnd() const { return m_Position == m_Bytes.size(); }

private:
    // Held by reference, and Take returns pointers into it: the array must outlive the reader and
    // stay unchanged while those pointers are in use.
    const ByteArray& m_Bytes;
    std::string m_Where;
    size_t m_Position = 0;
};

class ByteWriter
{
public:
    void Put(const void* data, size_t size)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize_initialized(at + size, 0);
        // Empty text or generated data may come with a null pointer, which memcpy must not be
        // given even for zero bytes.
        if (size)
            std::memcpy(m_Bytes.data() + at, data, size);
    }
    void PutZeros(size_t size) { m_Bytes.resize_initialized(m_Bytes.size() + size, 0); }
    void PutInt32(int32_t value) { Put(&value, 4); }
    // Pads with zeros to a multiple of 4 counted from the start of the buffer, the same origin
    // ByteReader::Align uses.
    void Align() { m_Bytes.resize_initialized((m_Bytes.size() + 3) & ~size_t(3), 0); }
    ByteArray& Bytes() { return m_Bytes; }

private:
    ByteArray m_Bytes;
};

// Recursive writer: Fill picks the handler for a node's kind, and the handlers for arrays and
// records call Fill again for what is inside. The path grows along the way ("a.b[2]") so that
// Refuse can name the exact field.
class Filler
{
public:
    explicit Filler(const FillContext& context) : m_Context(context) {}

    // Writes `node` from `given` when there is a value, else from `defaults` when there are
    // default bytes, else as zeros. `defaults` moves past the node either way; `out` may be
    // null to only move past it.
    void Fill(const TypeTree& node, const Json* given, ByteReader* defaults, ByteWriter* out, const std::string& path)
    {
        // Declared out here because `given` may point to it until the function ends. A generated
        // value is then handled like a written one, so requests nested in its fields or elements
        // are expanded when Fill reaches them.
        Json generated;
        if (given && given->is_object() && given->contains("$generate"))
        {
            generated = Generate(*given, path);
            given = &generated;
        }
        // The order of the tests matters. A reference or string without a given value falls
        // through to the later cases, which copy its defaults, or zeros, by the plain structure of
        // the node.
        if (const BasicType* basic = FindBasicType(node))
            FillBasic(node, *basic, given, defaults, out, path);
        else if (node.m_IsArray)
            FillArray(node, given, defaults, out, path);
        else if (IsReference(node) && given)
        {
            // The resolved id replaces the default, but the reader must still pass the old one or
            // the fields after it would be read from the wrong place. This inner call may already
            // align the reader; aligning it again below changes nothing.
            if (defaults)
                Fill(node, nullptr, defaults, nullptr, path);
            const int id = Reference(node, *given, path);
            if (out)
            {
                // Four bytes of id, then four zero bytes. Printer::Read expects this layout: it
                // takes the id and skips the rest.
                out->PutInt32(id);
                out->PutInt32(0);
            }
        }
        else if (IsString(node) && given)
        {
            // FillArray would also accept a JSON array of numbers for the characters, so other
            // forms have to be refused before the call.
            if (!given->is_string() && !given->is_binary())
                Refuse(path, "expects a string, got " + Describe(*given));
            Fill(node.m_Children.front(), given, defaults, out, path);
        }
        else if (IsArrayWrapper(node))
        {
            // A map is stored in ascending key order, whatever order the description lists it in.
            Json sorted;
            if (node.m_Type == "map" && given && given->is_array() &&
                std::all_of(given->begin(), given->end(), [](const Json& e) { return e.is_object() && e.contains("first") && e["first"].is_number(); }))
            {
                sorted = *given;
                // The description is const, so a copy is sorted. Entries with equal keys keep
                // their listed order: keys 5, 2, 5 become 2, 5, 5. Indices in later error paths
                // count in the sorted order.
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [](const Json& a, const Json& b) { return a["first"].get<double>() < b["first"].get<double>(); });
                given = &sorted;
            }
            Fill(node.m_Children.front(), given, defaults, out, path);
        }
        else
            FillRecord(node, given, defaults, out, path);
        // Reader and writer are aligned separately, since their positions drift apart as soon as a
        // given array or string differs in length from the default one.
        if (node.m_MetaFlag & MetaFlag_AlignAfter)
        {
            if (defaults)
                defaults->Align();
            if (out)
                out->Align();
        }
    }

    [[noreturn]] void Refuse(const std::string& path, const std::string& problem) const
    {
        throw ContentError(m_Context.where + ": field \"" + path + "\": " + problem);
    }

private:
    // Shortens long values for messages: 37 characters and "..." make 40. Binary data is named
    // rather than dumped, as its dump would list the bytes.
    static std::string Describe(const Json& value)
    {
        if (value.is_binary())
            return "generated bytes";
        std::string text = value.dump();
        if (text.size() > 40)
            text = text.substr(0, 37) + "...";
        return std::string(value.type_name()) + " " + text;
    }

    Json Generate(const Json& request, const std::string& path)
    {
        if (!m_Context.generate)
            Refuse(path, "no generators here");
        try
        {
            return m_Context.generate(request);
        }
        catch (const ContentError& error)
        {
            // Thrown again through Refuse, so that the message also says which field asked for the
            // value. Other exception types pass through unchanged.
            Refuse(path, error.what());
        }
    }

    int Reference(const TypeTree& node, const Json& given, const std::string& path)
    {
        // Null is id 0 and is settled before any lookup, so it works without a resolver and for a
        // class that is not registered.
        if (given.is_null())
            return 0;
        if (!given.is_string())
            Refuse(path, "expects a reference (\"@name\", \"file:@name\" or null), got " + Describe(given));
        const std::string className = ReferencedClassName(node);
        // A class name starting with "$" goes to the script resolver by name, without the "$";
        // other names must first map to a registered class ID.
        if (!className.empty() && className[0] == '$')
        {
            if (!m_Context.resolveScriptReference)
                Refuse(path, "no references of script fields here");
            try
            {
                return m_Context.resolveScriptReference(given.get<std::string>(), className.substr(1));
            }
            catch (const ContentError& error)
            {
                Refuse(path, error.what());
            }
        }
        const int classID = Object::ClassIDForName(className);
        if (classID < 0)
            Refuse(path, "refers to class " + className + ", which is not registered");
        if (!m_Context.resolveReference)
            Refuse(path, "no references here");
        try
        {
            return m_Context.resolveReference(given.get<std::string>(), classID);
        }
        catch (const ContentError& error)
        {
            Refuse(path, error.what());
        }
    }

    void FillBasic(const TypeTree& node, const BasicType& type, const Json* given, ByteReader* defaults, ByteWriter* out,
                   const std::string& path)
    {
        const size_t size = size_t(type.size);
        // Taken before any return, so the reader moves past the field even when the value is given
        // or nothing is written. Calls without `out` pass no `given` either, so no given value
        // escapes the checks in Encode.
        const uint8_t* fromDefaults = defaults ? defaults->Take(size) : nullptr;
        if (!out)
            return;
        if (!given)
        {
            if (fromDefaults)
                out->Put(fromDefaults, size);
            else
                out->PutZeros(size);
            return;
        }
        // Zeroed because Encode sets only the first byte for true or false; on a wider type the
        // remaining bytes must be 0.
        uint8_t bytes[8] = {};
        Encode(node, type, *given, bytes, path);
        out->Put(bytes, size);
    }

    // Converts one JSON value to the bytes of a basic type, refusing what the type cannot hold
    // instead of wrapping it. Truth values are strict both ways: a truth field rejects 0 and 1,
    // and a number field rejects true and false.
    void Encode(const TypeTree& node, const BasicType& type, const Json& given, uint8_t* bytes, const std::string& path) const
    {
        const bool truthValue = type.number == Number::Bool || (node.m_MetaFlag & MetaFlag_TruthValue);
        if (given.is_boolean())
        {
            if (!truthValue)
                Refuse(path, "expects a number (" + node.m_Type + "), got " + Describe(given));
            bytes[0] = given.get<bool>() ? 1 : 0;
            return;
        }
        if (truthValue)
            Refuse(path, "expects true or false, got " + Describe(given));
        if (!given.is_number())
            Refuse(path, "expects a number (" + node.m_Type + "), got " + Describe(given));
        if (type.number == Number::Float)
        {
            const double value = given.get<double>();
            if (type.size == 4)
            {
                // Written as a negation so that NaN, which fails every such comparison, is refused
                // too. The check precedes the cast because converting a double outside the range
                // of float is undefined.
                if (!(std::fabs(value) <= double(FLT_MAX)))
                    Refuse(path, "is out of the range of a float: " + given.dump());
                const float f = float(value);
                std::memcpy(bytes, &f, 4);
            }
            else
                std::memcpy(bytes, &value, 8);
            return;
        }
        // Decided by how the number is stored, not by its value: 3.0 is refused for an int just as
        // 3.5 is.
        if (given.is_number_float())
            Refuse(path, "expects an integer (" + node.m_Type + "), got " + Describe(given));
        const int bits = type.size * 8;
        if (type.number == Number::Unsigned)
        {
            // Shifting a 64-bit value by 64 is undefined, hence the separate case. For UInt8 the
            // result is (1 << 8) - 1 = 255.
            const uint64_t max = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
            // Must come before the conversion below, which would turn -1 into the largest
            // uint64_t, a value that passes the range check of UInt64.
            if (given.is_number_integer() && !given.is_number_unsigned() && given.get<int64_t>() < 0)
                Refuse(path, "expects an integer from 0 to " + std::to_string(max) + " (" + node.m_Type + "), got " + given.dump());
            const uint64_t value = given.get<uint64_t>();
            if (value > max)
                Refuse(path, "expects an integer from 0 to " + std::to_string(max) + " (" + node.m_Type + "), got " + given.dump());
            std::memcpy(bytes, &value, size_t(type.size)); // little-endian: the low bytes
            return;
        }
        // For SInt16 this gives -32768 to 32767. The 64-bit limits are taken directly, as the
        // shift by 63 would overflow on the subtraction.
        const int64_t min = bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (bits - 1));
        const int64_t max = bits == 64 ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (bits - 1)) - 1;
        // An unsigned value above the int64_t maximum would turn negative when converted, so it is
        // caught while still unsigned.
        const bool tooLarge = given.is_number_unsigned() && given.get<uint64_t>() > uint64_t(max);
        const int64_t value = tooLarge ? 0 : given.get<int64_t>();
        if (tooLarge || value < min || value > max)
            Refuse(path, "expects an integer from " + std::to_string(min) + " to " + std::to_string(max) + " (" + node.m_Type + "), got " +
                             given.dump());
        std::memcpy(bytes, &value, size_t(type.size));
    }

    // Writes an int32 count and then the elements. The count comes from the given value, else from
    // the defaults, else it is 0 and nothing follows it.
    void FillArray(const TypeTree& node, const Json* given, ByteReader* defaults, ByteWriter* out, const std::string& path)
    {
        const TypeTree& element = ArrayElement(node);
        const BasicType* basic = FindBasicType(element);
        if (!given)
        {
            const int32_t count = defaults ? defaults->TakeCount(basic ? size_t(basic->size) : 0) : 0;
            if (out)
                out->PutInt32(count);
            if (basic && defaults)
            {
                const uint8_t* bytes = defaults->Take(size_t(count) * size_t(basic->size));
                if (out)
                    out->Put(bytes, size_t(count) * size_t(basic->size));
                return;
            }
            for (int32_t i = 0; i < count; ++i)
                Fill(element, nullptr, defaults, out, path + "[" + std::to_string(i) + "]");
            return;
        }
        // A given array replaces the default one whole: three default elements and one given
        // element yield one. The old elements are passed over here, and the new ones get no
        // defaults, so fields they leave out become zeros.
        if (defaults)
            Fill(node, nullptr, defaults, nullptr, path);
        if (given->is_string() || given->is_binary())
        {
            // Text for an array of characters, generated bytes for an array of any basic type.
            const bool text = given->is_string();
            if (!basic || (text && element.m_Type != "char"))
                Refuse(path, std::string("expects ") + (basic ? "an array" : "an array of records") + ", got " + Describe(*given));
            const auto* data = text ? reinterpret_cast<const uint8_t*>(given->get_ref<const std::string&>().data())
                                    : given->get_ref<const Json::binary_t&>().data();
            const size_t size = text ? given->get_ref<const std::string&>().size() : given->get_ref<const Json::binary_t&>().size();
            // The count written is in elements, not bytes: 12 generated bytes for floats give a
            // count of 3, while 10 bytes are refused because 2 would be left over.
            if (size % size_t(basic->size) != 0)
                Refuse(path, "generated " + std::to_string(size) + " bytes, not a whole number of " + element.m_Type + " values");
            if (size / size_t(basic->size) > size_t(std::numeric_limits<int32_t>::max()))
                Refuse(path, "has too many elements");
            if (out)
            {
                out->PutInt32(int32_t(size / size_t(basic->size)));
                out->Put(data, size);
            }
            return;
        }
        if (!given->is_array())
            Refuse(path, "expects an array, got " + Describe(*given));
        if (given->size() > size_t(std::numeric_limits<int32_t>::max()))
            Refuse(path, "has too many elements");
        if (out)
            out->PutInt32(int32_t(given->size()));
        for (size_t i = 0; i < given->size(); ++i)
            Fill(element, &(*given)[i], nullptr, out, path + "[" + std::to_string(i) + "]");
    }

    void FillRecord(const TypeTree& node, const Json* given, ByteReader* defaults, ByteWriter* out, const std::string& path)
    {
        if (given)
        {
            if (!given->is_object())
                Refuse(path, "expects " + std::string(IsReference(node) ? "a reference" : "an object of the fields of " + node.m_Type) +
                                 ", got " + Describe(*given));
            // An unknown key is an error, because a misspelled field would otherwise silently keep
            // its default.
            for (const auto& [key, value] : given->items())
            {
                bool known = false;
                for (const TypeTree& child : node.m_Children)
                    known = known || child.m_Name == key;
                if (!known)
                    Refuse(Join(path, key), "no such field in " + node.m_Type);
            }
        }
        // Follows the order of the tree, not of the JSON keys, since the bytes carry no names. A
        // missing key leaves `value` null and selects the default; an explicit JSON null is a
        // given value and gets checked against the field's type.
        for (const TypeTree& child : node.m_Children)
        {
            const Json* value = nullptr;
            if (given)
            {
                auto it = given->find(child.m_Name);
                if (it != given->end())
                    value = &*it;
            }
            Fill(child, value, defaults, out, Join(path, child.m_Name));
        }
    }

    const FillContext& m_Context;
};

// The reverse of Filler: reads bytes along the tree and builds JSON in the form Filler accepts,
// with references turned into names by `m_NameOf`. That function is held by reference and must
// outlive the printer.
class Printer
{
public:
    Printer(const std::function<Json(int)>& nameOf, ByteArrays byteArrays) : m_NameOf(nameOf), m_ByteArrays(byteArrays) {}

    Json Read(const TypeTree& node, ByteReader& in)
    {
        Json value;
        if (const BasicType* basic = FindBasicType(node))
            value = Decode(node, *basic, in.Take(size_t(basic->size)));
        else if (node.m_IsArray)
        {
            const TypeTree& element = ArrayElement(node);
            const BasicType* elementType = FindBasicType(element);
            const int32_t count = in.TakeCount(elementType ? size_t(elementType->size) : 0);
            // Elements that are aligned one by one cannot take the fast paths, because Decode does
            // not align; they go through Read, which does.
            const bool plain = elementType && !(element.m_MetaFlag & MetaFlag_AlignAfter);
            if (plain && m_ByteArrays == ByteArrays::AsBinary && element.m_Type == "UInt8")
            {
                const uint8_t* at = in.Take(size_t(count));
                value = Json::binary(Json::binary_t::container_type(at, at + count));
            }
            else if (plain)
            {
                // Arrays of plain numbers (pixels, samples, vertices) are most of a bundle's
                // bytes: decode them in one pass, the count already checked against the bytes.
                value = Json::array();
                Json::array_t& items = value.get_ref<Json::array_t&>();
                items.reserve(size_t(count));
                for (int32_t i = 0; i < count; ++i)
                    items.push_back(Decode(element, *elementType, in.Take(size_t(elementType->size))));
            }
            else
            {
                value = Json::array();
                Json::array_t& items = value.get_ref<Json::array_t&>();
                for (int32_t i = 0; i < count; ++i)
                    items.push_back(Read(element, in));
            }
        }
        else if (IsReference(node))
        {
            int32_t id;
            std::memcpy(&id, in.Take(4), 4);
            in.Take(4);
            value = id == 0 ? Json() : m_NameOf(id);
        }
        else if (IsString(node))
        {
            // Reading the array node through Read also applies its alignment. The characters
            // arrive as signed numbers, so a UTF-8 byte 0xC3 comes as -61, and the cast to char
            // restores it.
            const Json characters = Read(node.m_Children.front(), in);
            std::string text;
            for (const Json& c : characters)
                text.push_back(char(c.get<int>()));
            value = text;
        }
        else if (IsArrayWrapper(node))
            value = Read(node.m_Children.front(), in);
        else
        {
            value = Json::object();
            // Each Read advances the shared reader, so the children must be visited in tree order.
            for (const TypeTree& child : node.m_Children)
                value[child.m_Name] = Read(child, in);
        }
        if (node.m_MetaFlag & MetaFlag_AlignAfter)
            in.Align();
        return value;
    }

private:
    static Json Decode(const TypeTree& node, const BasicType& type, const uint8_t* bytes)
    {
        if (type.number == Number::Bool || ((node.m_MetaFlag & MetaFlag_TruthValue) && type.size == 1))
            return bytes[0] != 0;
        if (type.number == Number::Float)
        {
            if (type.size == 4)
            {
                float f;
                std::memcpy(&f, bytes, 4);
                return double(f);
            }
            double d;
            std::memcpy(&d, bytes, 8);
            return d;
        }
        uint64_t raw = 0;
        std::memcpy(&raw, bytes, size_t(type.size));
        if (type.number == Number::Unsigned)
            return raw;
        // Sign extension: moves the value's top bit to bit 63 and shifts back arithmetically. The
        // SInt8 byte 0xFE is 254 in `raw`; shifted by 56 both ways it becomes -2. For 8-byte types
        // the shift is 0.
        const int shift = 64 - type.size * 8;
        return int64_t(raw << shift) >> shift;
    }

    const std::function<Json(int)>& m_NameOf;
    const ByteArrays m_ByteArrays;
};

std::string FirstDifferenceAt(const Json& a, const Json& b, const std::string& path)
{
    // Numbers are exempt from the type check because JSON keeps signed, unsigned and floating
    // values as different types: 1 and 1.0 compare equal below.
    if (a.type() != b.type() && !(a.is_number() && b.is_number()))
        return path.empty() ? "(whole value)" : path;
    if (a.is_object())
    {
        for (const auto& [key, value] : a.items())
        {
            auto it = b.find(key);
            if (it == b.end())
                return Join(path, key);
            const std::string inner = FirstDifferenceAt(value, *it, Join(path, key));
            if (!inner.empty())
                return inner;
        }
        // The first loop sees only the keys of `a`; keys that exist only in `b` are found here,
        // after differences in the shared ones.
        for (const auto& [key, value] : b.items())
            if (!a.contains(key))
                return Join(path, key);
        return {};
    }
    if (a.is_array())
    {
        // Shared elements are compared before the lengths. At path "items", [1,2] against [1,3,4]
        // gives "items[1]", while [1,2] against [1,2,3] gives "items".
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            // Equal elements have no difference: skip them without making their path.
            if (a[i] == b[i])
                continue;
            const std::string inner = FirstDifferenceAt(a[i], b[i], path + "[" + std::to_string(i) + "]");
            if (!inner.empty())
                return inner;
        }
        return a.size() == b.size() ? std::string() : path;
    }
    if (a.is_binary())
    {
        const Json::binary_t& x = a.get_binary();
        const Json::binary_t& y = b.get_binary();
        const size_t common = std::min(x.size(), y.size());
        // Limited to the common length, so the shorter buffer is not read past its end; a
        // difference in length alone is reported below without an index.
        const auto differs = std::mismatch(x.begin(), x.begin() + std::ptrdiff_t(common), y.begin());
        if (differs.first != x.begin() + std::ptrdiff_t(common))
            return path + "[" + std::to_string(differs.first - x.begin()) + "]";
        return x.size() == y.size() ? std::string() : (path.empty() ? "(whole value)" : path);
    }
    return a == b ? std::string() : (path.empty() ? "(whole value)" : path);
}
} // namespace

ByteArray FillTreeBytes(const TypeTree& tree, const Json& fields, const ByteArray& defaults, const FillContext& context)
{
    Filler filler(context);
    if (!fields.is_object())
        throw ContentError(context.where + ": \"fields\" must be an object");
    ByteReader reader(defaults, context.where);
    ByteWriter writer;
    filler.Fill(tree, &fields, &reader, &writer, "");
    // The reader passes each default field whether or not `fields` replaces it, so leftover bytes
    // mean that the tree and the defaults disagree, not that something was overridden.
    if (!reader.AtEnd())
        throw ContentError(context.where + ": the type tree of " + tree.m_Type + " does not describe all of its bytes");
    // Bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(writer.Bytes());
}

// `nameOf` is called only for ids other than 0; id 0 becomes null. Throws ContentError when the
// bytes are too short or too long for the tree.
Json TreeBytesToJson(const TypeTree& tree, const ByteArray& bytes, const std::function<Json(int instanceID)>& nameOf, ByteArrays byteArrays)
{
    ByteReader reader(bytes, tree.m_Type);
    Printer printer(nameOf, byteArrays);
    Json value = printer.Read(tree, reader);
    if (!reader.AtEnd())
        throw ContentError("the type tree of " + tree.m_Type + " does not describe all of its bytes");
    return value;
}

std::string FirstDifference(const Json& a, const Json& b) { return FirstDifferenceAt(a, b, ""); }

// Compares `a` and `b` only in the fields that `given` names; the values in `given` are not
// compared themselves. With {"x":{"y":1}} as `given`, a difference in x.z is ignored and one in
// x.y is reported as "x.y".
std::string FirstDifferenceWithin(const Json& given, const Json& a, const Json& b, const std::string& path)
{
    // Below a plain value, an array or a generator request there are no field names to follow, so
    // the two values are compared whole from here on.
    if (!given.is_object() || given.contains("$generate") || !a.is_object() || !b.is_object())
        return FirstDifferenceAt(a, b, path);
    for (const auto& [key, value] : given.items())
    {
        auto inA = a.find(key);
        auto inB = b.find(key);
        // A named field must exist on both sides; if it is absent from either one, or from both,
        // it counts as a difference.
        if (inA == a.end() || inB == b.end())
            return Join(path, key);
        const std::string inner = FirstDifferenceWithin(value, *inA, *inB, Join(path, key));
        if (!inner.empty())
            return inner;
    }
    return {};
}
