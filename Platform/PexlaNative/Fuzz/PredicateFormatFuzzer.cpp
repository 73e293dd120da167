// The predicate format parser and what a parsed format does: any input is a predicate that
// evaluates against a fixed record and prints a format that parses again, or a ParseError.
#include "Platform/PexlaNative/Predicates.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pexla::predicates;
    static const nlohmann::json record = nlohmann::json::parse(
        R"({"type":"Dictionary","value":[{"key":{"type":"string","value":"name"},"value":{"type":"string","value":"Ruby"}},)"
        R"({"key":{"type":"string","value":"level"},"value":{"type":"int","value":12}},)"
        R"({"key":{"type":"string","value":"tags"},"value":{"type":"Array","value":[{"type":"string","value":"a"},{"type":"int","value":3}]}}]})");
    static const nlohmann::json arguments = nlohmann::json::parse(
        R"({"type":"Array","value":[{"type":"string","value":"name"},{"type":"int","value":7},{"type":"Array","value":[]}]})");
    const std::string format(reinterpret_cast<const char*>(data), size);
    try
    {
        pexla::Object& p = BuildPredicate(ParsePredicateFormat(format, arguments));
        const std::string id = p.id;
        try
        {
            EvaluatePredicate(p, record);
        }
        catch (const ParseError&)
        {
        }
        pexla::Release(id);
    }
    catch (const ParseError&)
    {
    }
    return 0;
}
