// Predicates and expressions of the native side: the format parser (comparisons, AND/OR/NOT,
// ANY/ALL/NONE, key paths, constants, $variables, %@ and %K arguments; anything else is
// refused), the objects a parsed format becomes, their evaluation against values in their
// typed forms, and their formats. Formats come from scripts and may come from anywhere: their
// length and nesting are bounded and every failure is a ParseError.
#pragma once

#include "Platform/PexlaNative/PexlaNative.h"

#include <stdexcept>
#include <string>

namespace pexla
{
namespace predicates
{
struct ParseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

constexpr size_t kMaxFormatLength = 65536;
constexpr int kMaxNesting = 64;

// The syntax tree of a format; `arguments` is the typed Array form of the %@ and %K arguments
// (null for none). Throws ParseError.
nlohmann::json ParsePredicateFormat(const std::string& format, const nlohmann::json& arguments);
nlohmann::json ParseExpressionFormat(const std::string& format, const nlohmann::json& arguments);
// The objects of a syntax tree (NSComparisonPredicate, NSCompoundPredicate, NSExpression ...).
Object& BuildPredicate(const nlohmann::json& tree);
Object& BuildExpression(const nlohmann::json& tree);
// Evaluates a predicate against a value's typed form; throws ParseError for what cannot be
// evaluated (a collection operator on no collection, an unknown function ...).
bool EvaluatePredicate(const Object& predicate, const nlohmann::json& value);
std::string FormatOfPredicate(const Object& predicate);
} // namespace predicates
} // namespace pexla
