// An object's values as text, through its class's type tree: the bytes of a JSON description
// laid out as the class's binary read expects them, over the bytes of the object's defaults,
// and any object's bytes back as the JSON a description would give. Every engine class that
// describes its fields to the type-tree transfer can be described this way, with no code of
// its own: the class's read takes the bytes.
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TypeTree.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

class Object;

using Json = nlohmann::ordered_json;

struct FillContext
{
    // Where the values come from, for messages: `file: object "name" (Class)`.
    std::string where;
    // The instance ID of a reference ("@name", "file:@name") to an object of class
    // `requiredClassID` or a class derived from it; throws ContentError with the reason.
    std::function<int(const std::string& reference, int requiredClassID)> resolveReference;
    // The same for a reference that a script field stores ("PPtr<$Name>"): to an object whose
    // managed class is or derives from the class `className` (no namespace).
    std::function<int(const std::string& reference, const std::string& className)> resolveScriptReference;
    // The value a `{"$generate": name, ...}` request stands for; throws ContentError.
    std::function<Json(const Json& request)> generate;
};

// The bytes of `tree` with the values of `fields` (a JSON object keyed by serialized field
// names) where given and the values of `defaults` (bytes of the same tree) elsewhere. Array
// elements a description gives start from zero values. Every refusal (unknown field, wrong
// kind or range of value, bad reference) throws ContentError naming the field.
ByteArray FillTreeBytes(const TypeTree& tree, const Json& fields, const ByteArray& defaults, const FillContext& context);

// How TreeBytesToJson gives an array of bytes (UInt8): as an array of numbers, as a
// description writes it, or as one binary value, for comparing values where pixels and
// samples make most of the bytes (a binary value is a copy of the bytes, where numbers take a
// JSON value each).
enum class ByteArrays
{
    AsNumbers,
    AsBinary
};

// The values of `bytes`, laid out by `tree`, as a JSON object keyed by field names; references
// become what `nameOf` makes of their instance IDs (0 is null). Throws ContentError when the
// bytes do not fit the tree.
Json TreeBytesToJson(const TypeTree& tree, const ByteArray& bytes, const std::function<Json(int instanceID)>& nameOf,
                     ByteArrays byteArrays = ByteArrays::AsNumbers);

// The dotted path of the first value where `a` and `b` differ ("m_Axes[2].sensitivity"), or
// empty when they are equal. Binary values differ at their first differing byte ("image
// data[4093]"), or as a whole when one is the other's start.
std::string FirstDifference(const Json& a, const Json& b);
// The same, looking only at the fields a description gives (`given`, keyed like `a` and `b`).
std::string FirstDifferenceWithin(const Json& given, const Json& a, const Json& b, const std::string& path = "");
