// Predicates and expressions: parsing, objects, evaluation and formats (see Predicates.h).
// A predicate object keeps its kind and parts in its bag ("left", "right" and "subpredicates"
// are the objects it owns); an expression object its type and parts.
#include "Platform/PexlaNative/Predicates.h"

#include "Platform/PexlaNative/Icu.h"
#include "Registration/PexlaCoreRegistration.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pexla
{
namespace predicates
{
namespace
{
// Foundation's numbers.
enum Operator : int
{
    // The numbers travel outside: predicateOperatorType holds them, initWithLeftExpression takes
    // them from the caller unchanged, and the getter gives them back. Compare, the parser and
    // PredicateFormat all switch on the same values, so renumbering one breaks stored objects and
    // callers alike.
    kLess = 0,
    kLessOrEqual = 1,
    kGreater = 2,
    kGreaterOrEqual = 3,
    kEqual = 4,
    kNotEqual = 5,
    kMatches = 6,
    kLike = 7,
    kBeginsWith = 8,
    kEndsWith = 9,
    kIn = 10,
    kContains = 99,
    kBetween = 100
};
enum Modifier : int
{
    // Zero doubles as the answer for a missing modifier, since IntOf falls back to 0; a comparison
    // without the property is therefore compared directly. In evaluation a value other than 0 and
    // kAll is handled as ANY.
    kDirect = 0,
    kAll = 1,
    kAny = 2
};
enum ExpressionType : int
{
    // Kept in "expressionType" and used by Evaluate and ExpressionFormat to pick the meaning of an
    // expression; its class name plays no part there. As a constant is 0, those two read the
    // property with -1 as the fallback, so an expression without a type is not mistaken for a
    // constant.
    kConstant = 0,
    kEvaluatedObject = 1,
    kVariable = 2,
    kKeyPath = 3,
    kFunction = 4,
    kUnion = 5,
    kIntersect = 6,
    kMinus = 7,
    kSubquery = 13,
    kAggregate = 14,
    kBlock = 19
};
// Bits, so "[cd]" gives 1 | 2 = 3. Folded acts on them, and PredicateFormat turns them back into
// letters.
constexpr uint32_t kCaseInsensitive = 1, kDiacriticInsensitive = 2;

// A typed form is a JSON object with "type" and "value". These helpers build the forms that the
// parser, the evaluator and the object builders pass to each other.
nlohmann::json Null() { return {{"type", "null"}, {"value", ""}}; }
nlohmann::json Bool(bool b) { return {{"type", "bool"}, {"value", b}}; }
nlohmann::json Double(double d) { return {{"type", "double"}, {"value", d}}; }
nlohmann::json Text(const std::string& s) { return {{"type", "string"}, {"value", s}}; }
nlohmann::json Array(nlohmann::json items) { return {{"type", "Array"}, {"value", std::move(items)}}; }

// --- parsing ------------------------------------------------------------------------------

struct Token
{
    // The parser looks one token ahead. A default token is kEnd, which is how Next reports the end
    // of the text.
    enum Kind
    {
        kEnd,
        kWord,   // identifiers, key paths and keywords
        kString,
        kNumber,
        kSymbol, // punctuation and operators
        kArgument,
        kKeyArgument,
        kVariableName
    } kind = kEnd;
    // For a string the text without quotes and with escapes resolved, for a variable the name
    // without "$"; for the other kinds the characters as written. "number" counts only for
    // kNumber.
    std::string text;
    double number = 0;
};

// Recursive descent with one token of lookahead, one method for each level of precedence: Or calls
// And, And calls Not, Not calls Comparison, and Comparison reads its two sides with Primary. The
// result is a plain JSON tree, in which "p" names the kind of a predicate and "e" the type of an
// expression. No objects are made here, so a format that fails halfway leaves none behind;
// BuildPredicate and BuildExpression make them afterwards.
class Parser
{
public:
    Parser(const std::string& format, const nlohmann::json& arguments) : m_Text(format), m_Arguments(arguments)
    {
        // The length is checked before the first token is read, so an oversized format costs no
        // scanning.
        if (format.size() > kMaxFormatLength)
            throw ParseError("the format is longer than " + std::to_string(kMaxFormatLength) + " bytes");
        // JSON null means "no arguments". A typed null form is an object whose type is not Array
        // and would be refused, which is why the entry points turn it into JSON null before they
        // call.
        if (!arguments.is_null() && !(arguments.is_object() && arguments.value("type", "") == "Array"))
            throw ParseError("the arguments are no array");
        // Loads the first token; every parsing method expects m_Token to hold the token it should
        // look at first.
        Next();
    }

    nlohmann::json Predicate()
    {
        // The whole text has to be used up. Without End, "a == 1 b" would give the comparison and
        // silently drop the "b".
        nlohmann::json p = Or(0);
        End();
        return p;
    }

    nlohmann::json Expression()
    {
        nlohmann::json e = Primary();
        End();
        return e;
    }

private:
    void End()
    {
        if (m_Token.kind != Token::kEnd)
            Fail("unexpected \"" + m_Token.text + "\"");
    }

    [[noreturn]] void Fail(const std::string& why) const
    {
        throw ParseError("Unable to parse the format string \"" + m_Text.substr(0, 200) + "\": " + why);
    }

    // Keywords match in either case, but "word" itself has to be in capitals because only the
    // token is converted. The length check comes first, so "INDEX" is not taken for "IN" and the
    // loop stays within the word.
    bool Keyword(const char* word) const
    {
        if (m_Token.kind != Token::kWord || m_Token.text.size() != std::strlen(word))
            return false;
        for (size_t i = 0; i < m_Token.text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(m_Token.text[i])) != word[i])
                return false;
        return true;
    }

    bool Symbol(const char* s) const { return m_Token.kind == Token::kSymbol && m_Token.text == s; }

    // OR binds loosest: "a == 1 OR b == 2 AND c == 3" becomes an "or" of the first comparison and
    // an "and" of the other two. A chain is gathered in a loop into one node, so "x OR y OR z" has
    // three subs at one level and costs no nesting depth.
    nlohmann::json Or(int depth)
    {
        Nest(depth);
        nlohmann::json left = And(depth);
        if (!(Keyword("OR") || Symbol("||")))
            return left;
        nlohmann::json subs = nlohmann::json::array({left});
        while (Keyword("OR") || Symbol("||"))
        {
            Next();
            subs.push_back(And(depth));
        }
        return {{"p", "or"}, {"subs", subs}};
    }

    // Same scheme as Or, one level tighter. A single operand is returned as it is, so a tree holds
    // no "and" with only one sub.
    nlohmann::json And(int depth)
    {
        nlohmann::json left = Not(depth);
        if (!(Keyword("AND") || Symbol("&&")))
            return left;
        nlohmann::json subs = nlohmann::json::array({left});
        while (Keyword("AND") || Symbol("&&"))
        {
            Next();
            subs.push_back(Not(depth));
        }
        return {{"p", "and"}, {"subs", subs}};
    }

    // NOT applies to the nearest operand: "NOT a == 1 AND b == 2" is (NOT a == 1) AND b == 2,
    // because the recursive call returns after one comparison or group. Depth grows here only, at
    // NOT and at "(", which bounds the recursion for input such as a long run of "!" or "(".
    nlohmann::json Not(int depth)
    {
        Nest(depth);
        if (Keyword("NOT") || Symbol("!"))
        {
            Next();
            return {{"p", "not"}, {"sub", Not(depth + 1)}};
        }
        // In this position "(" opens a group of predicates. The group leaves no node of its own;
        // the shape of the tree keeps the precedence, and PredicateFormat writes parentheses again
        // where they are needed.
        if (Symbol("("))
        {
            Next();
            nlohmann::json inner = Or(depth + 1);
            if (!Symbol(")"))
                Fail("a \"(\" without its \")\"");
            Next();
            return inner;
        }
        if (Keyword("TRUEPREDICATE") || Keyword("FALSEPREDICATE"))
        {
            // Read before Next, which replaces the token that tells the two words apart.
            const bool v = Keyword("TRUEPREDICATE");
            Next();
            return {{"p", "value"}, {"v", v}};
        }
        return Comparison();
    }

    // Reads an optional ANY, SOME, ALL or NONE, the left side, the operator, options in brackets
    // and the right side. "name BEGINSWITH[c] 'ab'" gives op 8, mod 0, opt 1, a key path on the
    // left and a constant on the right.
    nlohmann::json Comparison()
    {
        int modifier = kDirect;
        bool none = false;
        if (Keyword("ANY") || Keyword("SOME"))
            modifier = kAny;
        else if (Keyword("ALL"))
            modifier = kAll;
        else if (Keyword("NONE"))
        {
            // NONE has no modifier number of its own: it is kept as NOT around an ANY comparison.
            // On an empty collection ANY is false, so NONE is true. Formatted again, the predicate
            // reads "NOT ANY ...".
            modifier = kAny;
            none = true;
        }
        if (modifier != kDirect)
            Next();
        nlohmann::json left = Primary();
        int op = -1;
        // Several spellings lead to one number, so "=" and "==" become the same predicate and are
        // both written "==" afterwards. Symbol compares the whole token, so the order of the table
        // does not matter and "<" does not match "<=".
        static const struct
        {
            const char* text;
            int op;
        } symbols[] = {{"==", kEqual}, {"=", kEqual},          {"!=", kNotEqual}, {"<>", kNotEqual}, {"<=", kLessOrEqual}, {"=<", kLessOrEqual},
                       {"<", kLess},   {">=", kGreaterOrEqual}, {"=>", kGreaterOrEqual}, {">", kGreater}};
        for (const auto& s : symbols)
            if (Symbol(s.text))
                op = s.op;
        static const struct
        {
            const char* word;
            int op;
        } words[] = {{"BEGINSWITH", kBeginsWith}, {"ENDSWITH", kEndsWith}, {"CONTAINS", kContains}, {"LIKE", kLike},
                     {"IN", kIn},                 {"BETWEEN", kBetween},   {"MATCHES", kMatches}};
        for (const auto& w : words)
            if (Keyword(w.word))
                op = w.op;
        if (op < 0)
            Fail("a comparison needs an operator");
        // MATCHES is in the word table so that it fails with its own message rather than as a
        // missing operator.
        if (op == kMatches)
            Fail("MATCHES (regular expressions) is not supported");
        Next();
        uint32_t options = 0;
        if (Symbol("["))
        {
            Next();
            // Letters without spaces between them form one word token, so "[cd]" arrives as "[",
            // "cd", "]". Only lower-case letters are accepted: "[C]" is an unknown option.
            if (m_Token.kind != Token::kWord)
                Fail("comparison options are letters");
            for (char c : m_Token.text)
            {
                if (c == 'c')
                    options |= kCaseInsensitive;
                else if (c == 'd')
                    options |= kDiacriticInsensitive;
                else if (c == 'n')
                    options |= 4;
                else
                    Fail(std::string("unknown comparison option '") + c + "'");
            }
            Next();
            if (!Symbol("]"))
                Fail("a \"[\" without its \"]\"");
            Next();
        }
        nlohmann::json right = Primary();
        nlohmann::json cmp = {{"p", "cmp"}, {"op", op}, {"mod", modifier}, {"opt", options}, {"l", left}, {"r", right}};
        return none ? nlohmann::json({{"p", "not"}, {"sub", cmp}}) : cmp;
    }

    // Reads one operand. Its depth starts at 0 for each side of a comparison and grows only with
    // nested braces, apart from the depth that Or and Not count.
    nlohmann::json Primary(int depth = 0)
    {
        Nest(depth);
        // A copy, because Next overwrites m_Token before the text or number is used.
        Token t = m_Token;
        switch (t.kind)
        {
        case Token::kString: Next(); return Constant(Text(t.text));
        case Token::kNumber: Next(); return Constant(Double(t.number));
        case Token::kArgument: Next(); return Constant(Argument());
        case Token::kKeyArgument:
        {
            // %K takes the key path from the arguments and so passes by the reserved words below.
            // A key called "size" is refused when written in the format, but can be given through
            // %K.
            Next();
            nlohmann::json a = Argument();
            if (a.value("type", "") != "string")
                Fail("%K takes a text");
            return {{"e", kKeyPath}, {"k", a["value"]}};
        }
        case Token::kVariableName: Next(); return {{"e", kVariable}, {"n", t.text}};
        case Token::kSymbol:
            if (t.text == "{")
            {
                Next();
                nlohmann::json items = nlohmann::json::array();
                // "{}" gives an empty aggregate, and a comma directly before "}" is accepted. Two
                // items without a comma between them fail.
                while (!Symbol("}"))
                {
                    items.push_back(Primary(depth + 1));
                    if (Symbol(","))
                        Next();
                    else if (!Symbol("}"))
                        Fail("an aggregate's items are separated by \",\"");
                }
                Next();
                return {{"e", kAggregate}, {"items", items}};
            }
            // Fail does not return, so control does not run on into the word case.
            Fail("unexpected \"" + t.text + "\"");
        case Token::kWord:
        {
            Next();
            std::string upper = t.text;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper == "TRUE" || upper == "YES")
                return Constant(Bool(true));
            if (upper == "FALSE" || upper == "NO")
                return Constant(Bool(false));
            if (upper == "NULL" || upper == "NIL")
                return Constant(Null());
            if (upper == "SELF")
                return {{"e", kEvaluatedObject}};
            // Compared in capitals, so "size" and "Size" are refused too. Without the list a
            // misplaced operator, as in "a == AND", would quietly be read as a key path named AND.
            static const char* reserved[] = {"AND", "OR", "NOT", "IN", "BETWEEN", "BEGINSWITH", "ENDSWITH", "CONTAINS", "LIKE", "MATCHES",
                                             "ANY", "ALL", "NONE", "SOME", "TRUEPREDICATE", "FALSEPREDICATE", "SUBQUERY", "FUNCTION",
                                             "CAST", "FIRST", "LAST", "SIZE"};
            for (const char* r : reserved)
                if (upper == r)
                    Fail("\"" + t.text + "\" is no expression here");
            return {{"e", kKeyPath}, {"k", t.text}};
        }
        default: Fail("an expression is missing");
        }
    }

    nlohmann::json Constant(nlohmann::json value) { return {{"e", kConstant}, {"v", std::move(value)}}; }

    // Arguments are used up from left to right by %@ and %K together: "%K == %@" with ("age", 30)
    // compares the key path age with 30. Both take a placeholder's value whole, as a typed form,
    // so a text argument is not parsed as format.
    nlohmann::json Argument()
    {
        const nlohmann::json& list = m_Arguments.is_null() ? nlohmann::json::array() : m_Arguments["value"];
        if (m_NextArgument >= list.size())
            Fail("more %@ and %K than arguments");
        return list[m_NextArgument++];
    }

    // Each level of nesting is a level of recursion in the parser, and later in the code that
    // builds the tree, so the limit protects the stack.
    void Nest(int depth) const
    {
        if (depth > kMaxNesting)
            Fail("nested deeper than " + std::to_string(kMaxNesting));
    }

    // Replaces m_Token with the next token and moves m_At behind it. After the last token it
    // leaves a default token, whose kind is kEnd, and may be called again at the end without harm.
    void Next()
    {
        const std::string& s = m_Text;
        while (m_At < s.size() && std::isspace(static_cast<unsigned char>(s[m_At])))
            ++m_At;
        m_Token = Token();
        if (m_At >= s.size())
            return;
        const char c = s[m_At];
        // A text is closed by the quote that opened it, so 'say "hi"' needs no escapes.
        // Placeholders inside quotes are not looked for: "%@" in a text stays those two characters
        // and uses no argument.
        if (c == '"' || c == '\'')
        {
            m_Token.kind = Token::kString;
            ++m_At;
            while (true)
            {
                if (m_At >= s.size())
                    Fail("a text without its closing quote");
                const char d = s[m_At++];
                if (d == c)
                    break;
                if (d == '\\')
                {
                    if (m_At >= s.size())
                        Fail("a text ends in \\");
                    const char e = s[m_At++];
                    // \n, \t and \r become control characters; any other escaped character stands
                    // for itself, which covers quotes and the backslash. ValueFormat escapes just
                    // those two, so its texts read back the same.
                    m_Token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
                else
                    m_Token.text += d;
            }
            return;
        }
        // A minus belongs to a number only when a digit follows directly. The grammar has no
        // arithmetic, so "-x" fails as an unexpected character.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && m_At + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[m_At + 1]))))
        {
            size_t end = m_At + 1;
            // Letters are swallowed as well, so that "12abc" is taken as one piece and refused by
            // strtod's stop check below, not split into 12 and abc. A sign continues the number
            // only after "e" or "E", as in "1e-5".
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                                      ((s[end] == '+' || s[end] == '-') && (s[end - 1] == 'e' || s[end - 1] == 'E'))))
                ++end;
            const std::string number = s.substr(m_At, end - m_At);
            char* stop = nullptr;
            const double v = std::strtod(number.c_str(), &stop);
            // An overflowing number such as 1e999 comes back from strtod as infinity and is
            // refused, so number tokens are finite.
            if (!stop || *stop || !std::isfinite(v))
                Fail("\"" + number + "\" is no number");
            m_Token = {Token::kNumber, number, v};
            m_At = end;
            return;
        }
        if (c == '%')
        {
            if (m_At + 1 < s.size() && (s[m_At + 1] == '@' || s[m_At + 1] == 'K'))
            {
                m_Token.kind = s[m_At + 1] == '@' ? Token::kArgument : Token::kKeyArgument;
                m_Token.text = s.substr(m_At, 2);
                m_At += 2;
                return;
            }
            Fail("only %@ and %K take arguments");
        }
        if (c == '$')
        {
            size_t end = m_At + 1;
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            if (end == m_At + 1)
                Fail("a variable needs a name");
            m_Token = {Token::kVariableName, s.substr(m_At + 1, end - m_At - 1), 0};
            m_At = end;
            return;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@')
        {
            size_t end = m_At + 1;
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_' || s[end] == '.' || s[end] == '@'))
                ++end;
            m_Token = {Token::kWord, s.substr(m_At, end - m_At), 0};
            m_At = end;
            return;
        }
        // Pairs are tried before single characters; otherwise "<=" would be read as "<" followed
        // by "=". A lone "&" or "|" is in neither list and fails.
        static const char* twos[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||"};
        for (const char* two : twos)
            if (s.compare(m_At, 2, two) == 0)
            {
                m_Token = {Token::kSymbol, two, 0};
                m_At += 2;
                return;
            }
        if (std::strchr("=<>!(){}[],", c))
        {
            m_Token = {Token::kSymbol, std::string(1, c), 0};
            ++m_At;
            return;
        }
        Fail(std::string("unexpected character '") + c + "'");
    }

    // References, not copies: the format and the arguments have to live as long as the parser.
    // ParsePredicateFormat and ParseExpressionFormat use a temporary parser within one expression,
    // which keeps to that.
    const std::string& m_Text;
    const nlohmann::json& m_Arguments;
    size_t m_At = 0;
    size_t m_NextArgument = 0;
    Token m_Token;
};

// --- objects ------------------------------------------------------------------------------

void Own(Object& owner, const char* key, Object& part) { StoreProperty(owner, key, {{"type", part.className}, {"value", part.id}}); }

// The number set here decides how the expression evaluates and prints. The parts are left to the
// caller, and a part that stays missing gives null, an empty list or a failure on evaluation,
// depending on the type.
Object& NewExpression(const char* className, int type)
{
    Object& o = NewObject(className);
    o.properties["expressionType"] = {{"type", "uint"}, {"value", type}};
    return o;
}

// Sets the truth value but not "kind". The caller has to add it, because Evaluate takes a
// predicate without a known kind for a comparison and then fails on its missing sides.
Object& NewValuePredicate(bool v)
{
    Object& o = NewObject(v ? "NSTruePredicate" : "NSFalsePredicate");
    o.properties["value"] = {{"type", "bool"}, {"value", v}};
    return o;
}

// The typed array that Parts reads back: one form for each object, with its class name as the type
// and its id as the value.
nlohmann::json ArrayOf(const std::vector<Object*>& objects)
{
    nlohmann::json values = nlohmann::json::array();
    for (Object* o : objects)
        values.push_back({{"type", o->className}, {"value", o->id}});
    return Array(values);
}

// Falls back when the property is missing or holds no JSON number. A caller for whom 0 has a
// meaning of its own passes another fallback, as Evaluate does with -1 for the expression type.
int IntOf(const Object& o, const char* key, int otherwise = 0)
{
    auto it = o.properties.find(key);
    return it != o.properties.end() && (*it)["value"].is_number() ? (*it)["value"].get<int>() : otherwise;
}

// Missing, non-text and empty all give "". Where the difference counts, as in ExpressionText, the
// caller checks for the property itself.
std::string TextOf(const Object& o, const char* key)
{
    auto it = o.properties.find(key);
    return it != o.properties.end() && (*it)["value"].is_string() ? (*it)["value"].get<std::string>() : std::string();
}

// Gives nullptr when the property is missing, holds no id, or the id no longer resolves, so
// callers test the result before use.
Object* Part(const Object& o, const char* key)
{
    auto it = o.properties.find(key);
    if (it == o.properties.end() || !(*it)["value"].is_string())
        return nullptr;
    return Find((*it)["value"].get<std::string>());
}

// Keeps the stored order but skips entries whose id no longer resolves, so the result can be
// shorter than the stored array.
std::vector<Object*> Parts(const Object& o, const char* key)
{
    std::vector<Object*> out;
    auto it = o.properties.find(key);
    if (it != o.properties.end())
        for (const auto& e : (*it)["value"])
            if (e["value"].is_string())
                if (Object* p = Find(e["value"].get<std::string>()))
                    out.push_back(p);
    return out;
}

bool IsExpression(const Object& o) { return IsKindOf(o.className, "NSExpression"); }

// --- evaluation ---------------------------------------------------------------------------

constexpr int kMaxEvaluationDepth = 1000;

// What an evaluation knows: the object that key paths and SELF refer to, the values of $variables,
// and the current depth. The object is only pointed to and has to outlive the scope; the variables
// are copied, so a binding made in an inner scope does not show in the outer one.
struct Scope
{
    const nlohmann::json* object;
    nlohmann::json variables; // name -> typed form
    int depth = 0;
};

// Throws the same type as the parser, so an entry point needs only one handler for bad formats and
// failed evaluations.
[[noreturn]] void EvaluationFailure(const std::string& why) { throw ParseError(why); }

// Bool and DateTime count as numbers, so true equals 1 and dates are ordered by their numeric
// value.
bool IsNumber(const nlohmann::json& f)
{
    static const char* numeric[] = {"int", "uint", "long", "ulong", "float", "double", "decimal", "bool", "DateTime"};
    const std::string t = f.value("type", "");
    for (const char* n : numeric)
        if (t == n)
            return true;
    return false;
}

// JSON booleans are not numbers to the library and are converted by hand. Anything else that is no
// number, a text or an array for example, counts as 0.
double NumberOf(const nlohmann::json& f)
{
    const auto& v = f["value"];
    return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.is_number() ? v.get<double>() : 0.0;
}

bool IsText(const nlohmann::json& f) { return f.value("type", "") == "string" && f["value"].is_string(); }
bool IsArray(const nlohmann::json& f) { return f.value("type", "") == "Array" && f["value"].is_array(); }
// A value that is no JSON object also counts as null. Equal asks this first, since reading "type"
// from a non-object with value() would throw.
bool IsNullForm(const nlohmann::json& f) { return !f.is_object() || f.value("type", "") == "null"; }

// One step of a key path. A dictionary gives the value under a text key, an array the list of its
// elements' values, and an object reference the property of that name. An unknown key gives null,
// not a failure.
nlohmann::json ValueForKey(const nlohmann::json& value, const std::string& key)
{
    const std::string type = value.value("type", "");
    if (type == "Dictionary")
    {
        // A dictionary's value is an array of key and value pairs, so the search is linear and the
        // first match wins. Keys of other types are passed over.
        for (const auto& e : value["value"])
            if (e["key"].value("type", "") == "string" && e["key"]["value"] == key)
                return e["value"];
        return Null();
    }
    if (type == "Array")
    {
        nlohmann::json items = nlohmann::json::array();
        // One result for each element, null included, so the length stays the same: "name" on two
        // people, one without a name, gives {"Ann", nil}.
        for (const auto& e : value["value"])
            items.push_back(ValueForKey(e, key));
        return Array(items);
    }
    // Object references carry their id as text. Real texts are left out here; otherwise a text
    // that happens to equal an id would be followed as an object.
    if (value["value"].is_string() && !IsText(value) && type != "null" && type != "CFType")
        if (Object* o = Find(value["value"].get<std::string>()))
        {
            auto it = o->properties.find(key);
            // Only entries in typed form are answered; other data in the bag reads as null.
            if (it != o->properties.end() && it->is_object() && it->contains("type"))
                return *it;
        }
    return Null();
}

// Reduces a collection to one value. For {3, "x", 5}, @count is 3 because it counts every element,
// @sum is 8 because it skips what is no number, and @max is 5. A value that is no collection gives
// null before the operator's name is looked at.
nlohmann::json CollectionOperator(const std::string& op, const nlohmann::json& collection)
{
    if (!IsArray(collection))
        return Null();
    const auto& items = collection["value"];
    if (op == "@count")
        return {{"type", "int"}, {"value", items.size()}};
    double sum = 0, best = 0;
    bool any = false;
    for (const auto& e : items)
    {
        if (!IsNumber(e))
            continue;
        const double v = NumberOf(e);
        sum += v;
        // The first number is taken whatever its size. Comparing it with the initial 0 instead
        // would make @max of {-2, -5} come out as 0.
        if (!any || (op == "@max" ? v > best : v < best))
            best = v;
        any = true;
    }
    // Without any number the sum is 0, while the smallest and the largest are null.
    if (op == "@sum")
        return Double(sum);
    if (op == "@avg")
        return any ? Double(sum / static_cast<double>(items.size())) : Null();
    if (op == "@max" || op == "@min")
        return any ? Double(best) : Null();
    EvaluationFailure("unknown collection operator " + op);
}

nlohmann::json KeyPath(const nlohmann::json& start, const std::string& path)
{
    nlohmann::json value = start;
    size_t at = 0;
    while (at <= path.size())
    {
        const size_t dot = path.find('.', at);
        const std::string key = path.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        // An empty key is possible, for an empty path or two dots in a row, so the length is
        // checked before the first character.
        if (!key.empty() && key[0] == '@')
        {
            // The operator applies to the rest of the path taken on each element.
            const std::string rest = dot == std::string::npos ? std::string() : path.substr(dot + 1);
            return CollectionOperator(key, rest.empty() ? value : KeyPath(value, rest));
        }
        if (key == "self" || key == "SELF")
            ;
        else
            value = ValueForKey(value, key);
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }
    return value;
}

// Brings a text into the form in which it is compared. Accents are removed before case is folded,
// and both sides of a comparison pass through with the same options. If ICU reports an error, that
// step is left out and the text stays as it was.
std::u16string Folded(const std::string& text, uint32_t options)
{
    std::u16string s = Utf16(text);
    if (options & kDiacriticInsensitive)
    {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
        // Decomposition makes a text longer, as "é" turns into "e" plus a combining accent. The
        // buffer has room for that growth; ICU reports an overflow as an error, which the status
        // check below catches.
        std::u16string decomposed(s.size() * 4 + 16, u'\0');
        const int32_t n = unorm2_normalize(nfd, reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
                                           reinterpret_cast<UChar*>(decomposed.data()), static_cast<int32_t>(decomposed.size()), &status);
        if (U_SUCCESS(status))
        {
            decomposed.resize(static_cast<size_t>(n));
            s.clear();
            for (char16_t c : decomposed)
                if (u_charType(c) != U_NON_SPACING_MARK)
                    s += c;
        }
    }
    if (options & kCaseInsensitive)
    {
        // Folding can lengthen a text too: "ß" becomes "ss", so with [c] "Straße" equals
        // "STRASSE".
        std::u16string folded(s.size() * 3 + 16, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
                                        reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &status);
        if (U_SUCCESS(status))
        {
            folded.resize(static_cast<size_t>(n));
            s = folded;
        }
    }
    return s;
}

// LIKE: '*' any run of characters, '?' one character.
bool Like(const std::u16string& text, const std::u16string& pattern)
{
    size_t t = 0, p = 0, star = std::u16string::npos, mark = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t]))
        {
            ++t;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == u'*')
        {
            star = p++;
            mark = t;
        }
        else if (star != std::u16string::npos)
        {
            // On a mismatch, go back to just behind the star and let it cover one more character
            // of the text. Without an earlier star the match has failed.
            p = star + 1;
            t = ++mark;
        }
        else
            return false;
    }
    // The text is used up; what is left of the pattern may only be stars, as these can stand for
    // nothing.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Null equals only null. Numbers compare by value whatever their types, so int 3 equals double
// 3.0; texts compare after folding. Everything else has to agree in type and value, which for
// object references means the same class name and id.
bool Equal(const nlohmann::json& a, const nlohmann::json& b, uint32_t options)
{
    if (IsNullForm(a) || IsNullForm(b))
        return IsNullForm(a) && IsNullForm(b);
    if (IsNumber(a) && IsNumber(b))
        return NumberOf(a) == NumberOf(b);
    if (IsText(a) && IsText(b))
        return Folded(a["value"], options) == Folded(b["value"], options);
    return a["type"] == b["type"] && a["value"] == b["value"];
}

// Orders two values of one kind: -1, 0, 1; false when they cannot be ordered.
bool Order(const nlohmann::json& a, const nlohmann::json& b, uint32_t options, int& order)
{
    if (IsNumber(a) && IsNumber(b))
    {
        const double x = NumberOf(a), y = NumberOf(b);
        // Values that are neither smaller nor larger count as 0, the same as equal ones.
        order = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    if (IsText(a) && IsText(b))
    {
        const std::u16string x = Folded(a["value"], options), y = Folded(b["value"], options);
        // Texts are ordered by their UTF-16 units after folding, not by the rules of a language:
        // "Z" comes before "a" unless [c] is given.
        order = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    return false;
}

// Applies one operator to two finished values; ANY and ALL are dealt with by the caller. Values
// that cannot be ordered make all four order operators false, so both "a" < 5 and "a" >= 5 are
// false.
bool Compare(const nlohmann::json& left, const nlohmann::json& right, int op, uint32_t options)
{
    int order = 0;
    switch (op)
    {
    case kEqual: return Equal(left, right, options);
    case kNotEqual: return !Equal(left, right, options);
    case kLess: return Order(left, right, options, order) && order < 0;
    case kLessOrEqual: return Order(left, right, options, order) && order <= 0;
    case kGreater: return Order(left, right, options, order) && order > 0;
    case kGreaterOrEqual: return Order(left, right, options, order) && order >= 0;
    case kBeginsWith:
    case kEndsWith:
    case kLike:
    {
        if (!IsText(left) || !IsText(right))
            return false;
        const std::u16string t = Folded(left["value"], options), p = Folded(right["value"], options);
        if (op == kLike)
            return Like(t, p);
        // Needed before the subtraction for ENDSWITH, which would wrap around if the pattern were
        // longer than the text.
        if (p.size() > t.size())
            return false;
        return op == kBeginsWith ? t.compare(0, p.size(), p) == 0 : t.compare(t.size() - p.size(), p.size(), p) == 0;
    }
    case kContains:
        // CONTAINS looks for an equal element in an array, or for a piece of text within a text.
        // An empty right-hand text is found in every text.
        if (IsArray(left))
            return std::any_of(left["value"].begin(), left["value"].end(), [&](const nlohmann::json& e) { return Equal(e, right, options); });
        return IsText(left) && IsText(right) && Folded(left["value"], options).find(Folded(right["value"], options)) != std::u16string::npos;
    case kIn:
        // IN is CONTAINS with the sides exchanged, and in addition looks through the keys of a
        // dictionary, not its values.
        if (IsArray(right))
            return std::any_of(right["value"].begin(), right["value"].end(), [&](const nlohmann::json& e) { return Equal(left, e, options); });
        if (right.value("type", "") == "Dictionary")
            return std::any_of(right["value"].begin(), right["value"].end(), [&](const nlohmann::json& e) { return Equal(left, e["key"], options); });
        return IsText(left) && IsText(right) && Folded(right["value"], options).find(Folded(left["value"], options)) != std::u16string::npos;
    case kBetween:
    {
        if (!IsArray(right) || right["value"].size() != 2)
            return false;
        int low = 0, high = 0;
        // Both ends are included: 5 BETWEEN {1, 5} gives low = 1 and high = 0, which is true. A
        // bound that cannot be ordered against the value makes it false.
        return Order(left, right["value"][0], options, low) && Order(left, right["value"][1], options, high) && low >= 0 && high <= 0;
    }
    default: EvaluationFailure("unsupported operator " + std::to_string(op));
    }
}

// The two overloads call each other: a comparison evaluates its expressions, and a subquery
// evaluates its predicate for each item.
nlohmann::json Evaluate(const Object& expression, Scope& scope);
bool Evaluate(const Object& predicate, const nlohmann::json& object, Scope& scope);

// Carries out the functions of a function expression. The collecting ones (count, sum, average,
// min, max) work on the flattened arguments; the others read the arguments by position and require
// their exact number.
nlohmann::json Numbers(const std::vector<nlohmann::json>& values, const std::string& function)
{
    auto need = [&](size_t n) {
        if (values.size() != n)
            EvaluationFailure(function + " takes " + std::to_string(n) + " arguments");
    };
    // Arrays are opened one level deep and mixed with single values: average: over ({1, 2}, 3)
    // works on 1, 2, 3 and gives 2. An entry that is no number is counted as 0, not skipped as in
    // CollectionOperator.
    std::vector<double> flat;
    for (const auto& v : values)
    {
        if (IsArray(v))
            for (const auto& e : v["value"])
                flat.push_back(NumberOf(e));
        else
            flat.push_back(NumberOf(v));
    }
    if (function == "count:")
        return {{"type", "int"}, {"value", flat.size()}};
    if (function == "sum:" || function == "average:" || function == "min:" || function == "max:")
    {
        // Has to come before flat[0] is read. The sum of nothing is 0, the other three have no
        // value and give null.
        if (flat.empty())
            return function == "sum:" ? Double(0) : Null();
        double sum = 0, lo = flat[0], hi = flat[0];
        for (double d : flat)
        {
            sum += d;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return Double(function == "sum:" ? sum : function == "average:" ? sum / static_cast<double>(flat.size()) : function == "min:" ? lo : hi);
    }
    static const char* binary[] = {"add:to:", "from:subtract:", "multiply:by:", "divide:by:", "modulus:by:", "raise:toPower:"};
    for (const char* b : binary)
        if (function == b)
        {
            need(2);
            const double x = NumberOf(values[0]), y = NumberOf(values[1]);
            const double r = function == "add:to:" ? x + y : function == "from:subtract:" ? x - y : function == "multiply:by:" ? x * y
                           : function == "divide:by:" ? x / y : function == "modulus:by:" ? std::fmod(x, y) : std::pow(x, y);
            // Results that are not finite become null: 5 divided by 0 or a remainder by 0 answers
            // null, so no infinity or NaN gets into a typed form, where JSON has no way to write
            // it. The remainder takes the sign of the first number: -7 modulus 3 is -1.
            return std::isfinite(r) ? Double(r) : Null();
        }
    static const char* unary[] = {"abs:", "sqrt:", "floor:", "ceiling:", "trunc:", "exp:", "ln:", "log:"};
    for (const char* u : unary)
        if (function == u)
        {
            need(1);
            const double x = NumberOf(values[0]);
            const double r = function == "abs:" ? std::fabs(x) : function == "sqrt:" ? std::sqrt(x) : function == "floor:" ? std::floor(x)
                           : function == "ceiling:" ? std::ceil(x) : function == "trunc:" ? std::trunc(x) : function == "exp:" ? std::exp(x)
                           : function == "ln:" ? std::log(x) : std::log10(x);
            // The root of a negative number and the logarithm of 0 or less end up as null here
            // too.
            return std::isfinite(r) ? Double(r) : Null();
        }
    if (function == "uppercase:" || function == "lowercase:")
    {
        need(1);
        if (!IsText(values[0]))
            return Null();
        // Changing case can lengthen a text, "ß" in capitals being "SS", hence a buffer larger
        // than the input. The final length is the one ICU returns, not the size of the buffer.
        std::u16string s = Utf16(values[0]["value"]), out(s.size() * 3 + 16, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = (function == "uppercase:" ? u_strToUpper : u_strToLower)(
            reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), reinterpret_cast<const UChar*>(s.data()),
            static_cast<int32_t>(s.size()), "", &status);
        return U_SUCCESS(status) ? Text(Utf8(reinterpret_cast<const UChar*>(out.data()), n)) : Null();
    }
    EvaluationFailure("unsupported function " + function);
}

// Works out an expression to a typed form, with scope giving the object and the variables.
// Arguments of aggregates and functions are evaluated from left to right; a part that is missing
// or of the wrong kind throws through EvaluationFailure.
nlohmann::json Evaluate(const Object& e, Scope& scope)
{
    if (++scope.depth > kMaxEvaluationDepth)
        EvaluationFailure("expressions nested too deeply");
    // Gives the level back on every way out, exceptions included, so that siblings start from the
    // same depth. Without it a wide but flat aggregate would run into the limit.
    struct Leave
    {
        Scope& s;
        ~Leave() { --s.depth; }
    } leave{scope};
    // A missing type reads as -1 and ends in the default case.
    switch (IntOf(e, "expressionType", -1))
    {
    case kConstant:
    {
        auto it = e.properties.find("constantValue");
        return it == e.properties.end() ? Null() : *it;
    }
    case kEvaluatedObject: return *scope.object;
    case kVariable:
    {
        const std::string name = TextOf(e, "variable");
        // Asked first because [] on a non-const JSON object would add the missing name as a null
        // entry. An unbound variable evaluates to null.
        return scope.variables.contains(name) ? scope.variables[name] : Null();
    }
    case kKeyPath: return KeyPath(*scope.object, TextOf(e, "keyPath"));
    case kAggregate:
    {
        nlohmann::json items = nlohmann::json::array();
        for (Object* p : Parts(e, "arguments"))
            items.push_back(Evaluate(*p, scope));
        return Array(items);
    }
    case kFunction:
    {
        std::vector<nlohmann::json> values;
        for (Object* p : Parts(e, "arguments"))
            values.push_back(Evaluate(*p, scope));
        return Numbers(values, TextOf(e, "function"));
    }
    case kUnion:
    case kIntersect:
    case kMinus:
    {
        Object *l = Part(e, "leftExpression"), *r = Part(e, "rightExpression");
        nlohmann::json a = l ? Evaluate(*l, scope) : Null(), b = r ? Evaluate(*r, scope) : Null();
        // A missing side was set to null above and fails here as well.
        if (!IsArray(a) || !IsArray(b))
            EvaluationFailure("set expressions take collections");
        // The result is a set: elements equal to one already taken are dropped, and the order is
        // that of first appearance. {1, 2, 2, 3} MINUS {3} gives {1, 2}. Elements are compared
        // without options, so texts differing in case stay apart.
        nlohmann::json out = nlohmann::json::array();
        const int type = IntOf(e, "expressionType");
        auto inB = [&](const nlohmann::json& x) { return std::any_of(b["value"].begin(), b["value"].end(), [&](const nlohmann::json& y) { return Equal(x, y, 0); }); };
        for (const auto& x : a["value"])
            if ((type == kIntersect) == inB(x) || type == kUnion)
                if (!std::any_of(out.begin(), out.end(), [&](const nlohmann::json& y) { return Equal(x, y, 0); }))
                    out.push_back(x);
        if (type == kUnion)
            for (const auto& y : b["value"])
                if (!std::any_of(out.begin(), out.end(), [&](const nlohmann::json& x) { return Equal(x, y, 0); }))
                    out.push_back(y);
        return Array(out);
    }
    case kSubquery:
    {
        Object *c = Part(e, "collection"), *p = Part(e, "predicate");
        nlohmann::json items = c ? Evaluate(*c, scope) : Null();
        if (!IsArray(items) || !p)
            EvaluationFailure("a subquery takes a collection and a predicate");
        const std::string variable = TextOf(e, "variable");
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : items["value"])
        {
            // Each item gets a scope of its own, so the iterator variable does not leak out, and
            // it hides an outer variable of the same name. The depth is carried over, so nested
            // subqueries still count towards the limit.
            Scope inner{scope.object, scope.variables, scope.depth};
            inner.variables[variable] = item;
            // The item is also the evaluated object of the predicate, so inside a subquery both
            // "$x.price" and plain "price" read from the item.
            if (Evaluate(*p, item, inner))
                out.push_back(item);
        }
        return Array(out);
    }
    case kBlock:
    {
        nlohmann::json context = {{"type", "Dictionary"}, {"value", nlohmann::json::array()}};
        for (auto& [k, v] : scope.variables.items())
            context["value"].push_back({{"key", Text(k)}, {"value", v}});
        // The block receives the argument expressions as objects, not their values; evaluating
        // them is left to the block.
        nlohmann::json expressions = ArrayOf(Parts(e, "arguments"));
        char* answer = InvokeCallback(TextOf(e, "block"), {{"evaluatedObject", *scope.object}, {"expressions", expressions}, {"context", context}});
        // The answer is copied before it is freed, and no answer is treated like an empty one:
        // both give null.
        std::string text = answer ? answer : "";
        std::free(answer);
        try
        {
            return text.empty() ? Null() : ReadTypedForm(text);
        }
        catch (const TypedFormError&)
        {
            return Null();
        }
    }
    default: EvaluationFailure("an expression of unknown type");
    }
}

// Applies ANY/ALL to a collection on the left.
bool Evaluate(const Object& p, const nlohmann::json& object, Scope& scope)
{
    if (++scope.depth > kMaxEvaluationDepth)
        EvaluationFailure("predicates nested too deeply");
    struct Leave
    {
        Scope& s;
        ~Leave() { --s.depth; }
    } leave{scope};
    // Makes "object" the evaluated object for everything below this predicate. The depth is copied
    // after it was raised, so the levels below count on from here.
    Scope here{&object, scope.variables, scope.depth};
    const std::string kind = TextOf(p, "kind");
    if (kind == "value")
        return p.properties.contains("value") && p.properties.at("value")["value"] == true;
    if (kind == "compound")
    {
        const int type = IntOf(p, "compoundPredicateType");
        std::vector<Object*> subs = Parts(p, "subpredicates");
        // Type 0 is NOT and looks only at the first subpredicate; 1 is AND, anything else OR. With
        // no subpredicates NOT and AND are true and OR is false.
        if (type == 0)
            return subs.empty() ? true : !Evaluate(*subs[0], object, here);
        // Stops at the first false subpredicate, as OR stops at the first true one. Later
        // subpredicates, with their callbacks and possible failures, are then not run.
        if (type == 1)
            return std::all_of(subs.begin(), subs.end(), [&](Object* s) { return Evaluate(*s, object, here); });
        return std::any_of(subs.begin(), subs.end(), [&](Object* s) { return Evaluate(*s, object, here); });
    }
    if (kind == "block")
    {
        nlohmann::json bindings = {{"type", "Dictionary"}, {"value", nlohmann::json::array()}};
        for (auto& [k, v] : scope.variables.items())
            bindings["value"].push_back({{"key", Text(k)}, {"value", v}});
        char* answer = InvokeCallback(TextOf(p, "block"), {{"evaluatedObject", object}, {"bindings", bindings}});
        // No answer means false. The answer is read first and freed afterwards; free accepts null.
        const bool ok = answer && AnswerBool(answer, false);
        std::free(answer);
        return ok;
    }
    Object *l = Part(p, "leftExpression"), *r = Part(p, "rightExpression");
    if (!l || !r)
        EvaluationFailure("a comparison without its expressions");
    // Both sides are evaluated once, before the modifier is looked at, so ANY and ALL compare each
    // element with the same right-hand value.
    const nlohmann::json left = Evaluate(*l, here), right = Evaluate(*r, here);
    const int op = IntOf(p, "predicateOperatorType"), modifier = IntOf(p, "comparisonPredicateModifier");
    const uint32_t options = static_cast<uint32_t>(IntOf(p, "options"));
    if (modifier == kDirect)
        return Compare(left, right, op, options);
    if (!IsArray(left))
        EvaluationFailure("ANY and ALL take a collection on the left");
    auto one = [&](const nlohmann::json& e) { return Compare(e, right, op, options); };
    // On an empty collection ALL is true and ANY is false. {1, 5} > 3 is true with ANY and false
    // with ALL.
    return modifier == kAll ? std::all_of(left["value"].begin(), left["value"].end(), one)
                            : std::any_of(left["value"].begin(), left["value"].end(), one);
}

// --- formats ------------------------------------------------------------------------------

std::string ValueFormat(const nlohmann::json& v)
{
    const std::string type = v.value("type", "");
    if (IsNullForm(v))
        return "nil";
    if (type == "string")
    {
        std::string out = "\"";
        for (char c : v["value"].get<std::string>())
            out += c == '"' ? std::string("\\\"") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out + "\"";
    }
    if (type == "bool")
        return v["value"].get<bool>() ? "1" : "0";
    if (IsNumber(v))
        return v["value"].dump();
    if (type == "Array")
    {
        std::string out = "{";
        for (size_t i = 0; i < v["value"].size(); ++i)
            out += (i ? ", " : "") + ValueFormat(v["value"][i]);
        return out + "}";
    }
    return v["value"].is_string() ? v["value"].get<std::string>() : v["value"].dump();
}

// Declared ahead because formats nest both ways: a comparison contains expressions, and a subquery
// contains a predicate.
std::string ExpressionFormat(const Object& e, int depth = 0);
std::string PredicateFormat(const Object& p, int depth = 0);

std::string ListFormat(const std::vector<Object*>& parts, int depth)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? ", " : "") + ExpressionFormat(*parts[i], depth + 1);
    return out;
}

std::string ExpressionFormat(const Object& e, int depth)
{
    // Too much depth ends in "..." and not in an exception, so asking for a format gives a text
    // even where evaluation would refuse the same predicate.
    if (depth > kMaxEvaluationDepth)
        return "...";
    switch (IntOf(e, "expressionType", -1))
    {
    case kConstant: return ValueFormat(e.properties.value("constantValue", Null()));
    case kEvaluatedObject: return "SELF";
    case kVariable: return "$" + TextOf(e, "variable");
    case kKeyPath: return TextOf(e, "keyPath");
    case kAggregate: return "{" + ListFormat(Parts(e, "arguments"), depth) + "}";
    case kFunction: return TextOf(e, "function") + "(" + ListFormat(Parts(e, "arguments"), depth) + ")";
    case kUnion:
    case kIntersect:
    case kMinus:
    {
        Object *l = Part(e, "leftExpression"), *r = Part(e, "rightExpression");
        const int t = IntOf(e, "expressionType");
        return (l ? ExpressionFormat(*l, depth + 1) : "nil") + (t == kUnion ? " UNION " : t == kIntersect ? " INTERSECT " : " MINUS ") +
               (r ? ExpressionFormat(*r, depth + 1) : "nil");
    }
    case kSubquery:
    {
        Object *c = Part(e, "collection"), *p = Part(e, "predicate");
        return "SUBQUERY(" + (c ? ExpressionFormat(*c, depth + 1) : "nil") + ", $" + TextOf(e, "variable") + ", " +
               (p ? PredicateFormat(*p, depth + 1) : "nil") + ")";
    }
    case kBlock: return "BLOCK(" + TextOf(e, "block") + ", " + ListFormat(Parts(e, "arguments"), depth) + ")";
    default: return "";
    }
}

// Turns a predicate back into a format text. An equality with [c] on name reads: name ==[c] "ann".
// A missing side is written "nil" and an unknown operator "?".
std::string PredicateFormat(const Object& p, int depth)
{
    if (depth > kMaxEvaluationDepth)
        return "...";
    const std::string kind = TextOf(p, "kind");
    // Goes by the class name, while Evaluate goes by the "value" property. Whoever makes such a
    // predicate has to set both to agree.
    if (kind == "value")
        return p.className == "NSTruePredicate" ? "TRUEPREDICATE" : "FALSEPREDICATE";
    if (kind == "block")
        return "BLOCKPREDICATE(" + TextOf(p, "block") + ")";
    if (kind == "compound")
    {
        const int type = IntOf(p, "compoundPredicateType");
        std::vector<Object*> subs = Parts(p, "subpredicates");
        auto wrapped = [&](Object* s) {
            const std::string f = PredicateFormat(*s, depth + 1);
            // A compound inside a compound gets parentheses, so the text keeps the grouping: an
            // AND of an OR and a comparison reads "(a == 1 OR b == 2) AND c == 3". Without them
            // AND would bind to b == 2 when read back.
            return TextOf(*s, "kind") == "compound" ? "(" + f + ")" : f;
        };
        if (type == 0)
            return "NOT " + (subs.empty() ? std::string("TRUEPREDICATE") : wrapped(subs[0]));
        std::string out;
        for (size_t i = 0; i < subs.size(); ++i)
            out += (i ? (type == 1 ? " AND " : " OR ") : "") + wrapped(subs[i]);
        return out;
    }
    static const std::map<int, const char*> ops = {{kLess, "<"},        {kLessOrEqual, "<="},       {kGreater, ">"},      {kGreaterOrEqual, ">="},
                                                   {kEqual, "=="},      {kNotEqual, "!="},          {kLike, "LIKE"},      {kBeginsWith, "BEGINSWITH"},
                                                   {kEndsWith, "ENDSWITH"}, {kIn, "IN"},             {kContains, "CONTAINS"}, {kBetween, "BETWEEN"},
                                                   {kMatches, "MATCHES"}};
    Object *l = Part(p, "leftExpression"), *r = Part(p, "rightExpression");
    const int modifier = IntOf(p, "comparisonPredicateModifier");
    const uint32_t options = static_cast<uint32_t>(IntOf(p, "options"));
    auto op = ops.find(IntOf(p, "predicateOperatorType"));
    std::string opts;
    if (options & (kCaseInsensitive | kDiacriticInsensitive))
        opts = std::string("[") + (options & kCaseInsensitive ? "c" : "") + (options & kDiacriticInsensitive ? "d" : "") + "]";
    return std::string(modifier == kAny ? "ANY " : modifier == kAll ? "ALL " : "") + (l ? ExpressionFormat(*l, depth + 1) : "nil") + " " +
           (op == ops.end() ? "?" : op->second) + opts + " " + (r ? ExpressionFormat(*r, depth + 1) : "nil");
}

// A copy of a predicate (or expression) with its variables replaced by the given values.
Object& Substituted(const Object& o, const nlohmann::json& variables, int depth);

// Does nothing for a part the original lacks, so the copy gets only the parts that fit its kind.
void CopyPart(Object& to, const Object& from, const char* key, const nlohmann::json& variables, int depth)
{
    if (Object* p = Part(from, key))
        Own(to, key, Substituted(*p, variables, depth + 1));
}

void CopyParts(Object& to, const Object& from, const char* key, const nlohmann::json& variables, int depth)
{
    // Keeps a missing list apart from an empty one: an empty list is stored in the copy, a missing
    // one is not.
    if (!from.properties.contains(key))
        return;
    std::vector<Object*> copies;
    for (Object* p : Parts(from, key))
        copies.push_back(&Substituted(*p, variables, depth + 1));
    StoreProperty(to, key, ArrayOf(copies));
}

// Copies the whole tree, with each bound variable replaced by a constant expression. Variables
// without a value stay as they are and can be bound later, by another substitution or during
// evaluation. The original is not changed. References are held while further objects are made, so
// this depends on NewObject leaving earlier objects in place.
Object& Substituted(const Object& o, const nlohmann::json& variables, int depth)
{
    if (depth > kMaxEvaluationDepth)
        EvaluationFailure("predicates nested too deeply");
    // The check for the name has to come before variables[...] below: on a const JSON object, []
    // with a missing key is undefined.
    if (IsExpression(o) && IntOf(o, "expressionType") == kVariable && variables.contains(TextOf(o, "variable")))
    {
        Object& c = NewExpression("NSConstantValueExpression", kConstant);
        StoreProperty(c, "constantValue", variables[TextOf(o, "variable")]);
        return c;
    }
    Object& copy = NewObject(o.className);
    for (auto& [k, v] : o.properties.items())
        if (k != "leftExpression" && k != "rightExpression" && k != "subpredicates" && k != "arguments" && k != "collection" && k != "predicate")
            copy.properties[k] = v;
    // The id of the block was copied as plain text above; the copy needs its own hold on the
    // callback, as WithBlock takes one for the original.
    if (o.properties.contains("block"))
        HoldCallback(copy, TextOf(o, "block"));
    for (const char* key : {"leftExpression", "rightExpression", "collection", "predicate"})
        CopyPart(copy, o, key, variables, depth);
    for (const char* key : {"subpredicates", "arguments"})
        CopyParts(copy, o, key, variables, depth);
    return copy;
}
} // namespace

// The tree is only a description in JSON. BuildPredicate turns it into objects.
nlohmann::json ParsePredicateFormat(const std::string& format, const nlohmann::json& arguments)
{
    return Parser(format, arguments).Predicate();
}

nlohmann::json ParseExpressionFormat(const std::string& format, const nlohmann::json& arguments)
{
    return Parser(format, arguments).Expression();
}

bool EvaluatePredicate(const Object& predicate, const nlohmann::json& value)
{
    // Starts without variables, so each $name in the predicate evaluates to null.
    Scope scope{&value, nlohmann::json::object(), 0};
    return Evaluate(predicate, value, scope);
}

std::string FormatOfPredicate(const Object& predicate) { return PredicateFormat(predicate); }

// Turns a parsed expression into an object, parts included. It relies on trees from the parser:
// these have five types, and the one without a case of its own, the aggregate, is handled by
// default.
Object& BuildExpression(const nlohmann::json& tree)
{
    const int type = tree["e"].get<int>();
    switch (type)
    {
    case kConstant:
    {
        Object& o = NewExpression("NSConstantValueExpression", kConstant);
        StoreProperty(o, "constantValue", tree["v"]);
        return o;
    }
    case kEvaluatedObject: return NewExpression("NSSelfExpression", kEvaluatedObject);
    case kVariable:
    {
        Object& o = NewExpression("NSVariableExpression", kVariable);
        o.properties["variable"] = Text(tree["n"].get<std::string>());
        return o;
    }
    case kKeyPath:
    {
        Object& o = NewExpression("NSKeyPathExpression", kKeyPath);
        o.properties["keyPath"] = Text(tree["k"].get<std::string>());
        return o;
    }
    default:
    {
        Object& o = NewExpression("NSAggregateExpression", kAggregate);
        std::vector<Object*> items;
        for (const auto& item : tree["items"])
            items.push_back(&BuildExpression(item));
        StoreProperty(o, "arguments", ArrayOf(items));
        return o;
    }
    }
}

// Turns a parsed predicate into objects from the inside out. The tree's nesting was limited by the
// parser, so the recursion here needs no check of its own.
Object& BuildPredicate(const nlohmann::json& tree)
{
    const std::string kind = tree["p"].get<std::string>();
    if (kind == "value")
    {
        Object& o = NewValuePredicate(tree["v"].get<bool>());
        // NewValuePredicate leaves "kind" open; it has to be added before the predicate is
        // evaluated or formatted.
        o.properties["kind"] = Text("value");
        return o;
    }
    if (kind == "cmp")
    {
        Object& o = NewObject("NSComparisonPredicate");
        o.properties["kind"] = Text("comparison");
        o.properties["predicateOperatorType"] = {{"type", "uint"}, {"value", tree["op"]}};
        o.properties["comparisonPredicateModifier"] = {{"type", "uint"}, {"value", tree["mod"]}};
        o.properties["options"] = {{"type", "uint"}, {"value", tree["opt"]}};
        Own(o, "leftExpression", BuildExpression(tree["l"]));
        Own(o, "rightExpression", BuildExpression(tree["r"]));
        return o;
    }
    Object& o = NewObject("NSCompoundPredicate");
    o.properties["kind"] = Text("compound");
    // The same numbers as in Evaluate and initWithType: 0 for NOT, 1 for AND, 2 for OR. NOT has
    // one "sub" in the tree, the other two a list "subs"; as objects all three keep a list.
    o.properties["compoundPredicateType"] = {{"type", "int"}, {"value", kind == "not" ? 0 : kind == "and" ? 1 : 2}};
    std::vector<Object*> subs;
    if (kind == "not")
        subs.push_back(&BuildPredicate(tree["sub"]));
    else
        for (const auto& s : tree["subs"])
            subs.push_back(&BuildPredicate(s));
    StoreProperty(o, "subpredicates", ArrayOf(subs));
    return o;
}
} // namespace predicates
} // namespace pexla

using namespace pexla;
using namespace pexla::predicates;

namespace
{
// The typed forms of a call's serialized arguments; false (reported) when one is malformed.
bool Forms(std::initializer_list<std::pair<const char*, nlohmann::json*>> texts)
{
    // Null or empty text gives a typed null form, which is how an omitted argument looks further
    // on. Reading stops at the first malformed text. The exception is caught here, so that it does
    // not pass through the C functions that called.
    try
    {
        for (const auto& [text, out] : texts)
            *out = text && *text ? ReadTypedForm(text) : nlohmann::json({{"type", "null"}, {"value", ""}});
        return true;
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Changes a typed dictionary into the JSON object from name to typed form that Scope expects. Keys
// that are no texts are skipped, and of two equal names the later wins. Anything but a dictionary
// gives no variables.
nlohmann::json VariablesOf(const nlohmann::json& dictionary)
{
    nlohmann::json vars = nlohmann::json::object();
    if (dictionary.value("type", "") == "Dictionary")
        for (const auto& e : dictionary["value"])
            if (e["key"].value("type", "") == "string")
                vars[e["key"]["value"].get<std::string>()] = e["value"];
    return vars;
}

// Shared by the three classes that offer predicateWithFormat. What comes back depends on the
// format, not on the class asked: "TRUEPREDICATE" gives an NSTruePredicate also through
// NSComparisonPredicate.
char* FromFormat(const char* format, const char* arguments, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(format) + "," + Arg(arguments) + ")", entry.c_str()))
        return nullptr;
    nlohmann::json args;
    if (!Forms({{arguments, &args}}))
        return nullptr;
    try
    {
        // No arguments arrive as a typed null, which the parser would refuse; it takes JSON null
        // for "none". A format with %@ then fails for lack of arguments.
        nlohmann::json tree = ParsePredicateFormat(Arg(format), args.value("type", "") == "null" ? nlohmann::json() : args);
        return HandOut(BuildPredicate(tree));
    }
    catch (const ParseError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
}

char* WithValue(int32_t value, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + std::to_string(value != 0) + ")", entry.c_str()))
        return nullptr;
    // The class name and the "value" property state the same truth, one for the format and one for
    // the evaluation. Any value other than 0 counts as true.
    Object& o = NewObject(value ? "NSTruePredicate" : "NSFalsePredicate");
    o.properties["kind"] = {{"type", "string"}, {"value", "value"}};
    o.properties["value"] = {{"type", "bool"}, {"value", value != 0}};
    return HandOut(o);
}

char* WithBlock(const char* block, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(block) + ")", entry.c_str()))
        return nullptr;
    Object& o = NewObject("NSBlockPredicate");
    o.properties["kind"] = {{"type", "string"}, {"value", "block"}};
    o.properties["block"] = {{"type", "string"}, {"value", Arg(block)}};
    // There is nothing to hold without a block id, but the predicate is made all the same.
    if (block && *block)
        HoldCallback(o, block);
    return HandOut(o);
}

// Makes an AND, OR or NOT from a typed array of predicates. All of them are checked before the
// object is made, so one wrong entry leaves no half-filled compound behind.
char* Compound(int type, const char* subpredicates, const std::string& entry, const std::string& className = "NSCompoundPredicate")
{
    if (!PX_ENTER(entry + "(" + Arg(subpredicates) + ")", entry.c_str()))
        return nullptr;
    nlohmann::json subs;
    if (!Forms({{subpredicates, &subs}}))
        return nullptr;
    if (subs.value("type", "") != "Array")
    {
        Throw("NSInvalidArgumentException: " + entry + " takes an array of predicates");
        return nullptr;
    }
    for (const auto& s : subs["value"])
    {
        Object* p = s["value"].is_string() ? Find(s["value"].get<std::string>()) : nullptr;
        if (!p || !IsKindOf(p->className, "NSPredicate"))
        {
            Throw("NSInvalidArgumentException: " + entry + " takes an array of predicates");
            return nullptr;
        }
    }
    Object& o = NewObject(className);
    o.properties["kind"] = {{"type", "string"}, {"value", "compound"}};
    o.properties["compoundPredicateType"] = {{"type", "int"}, {"value", type}};
    StoreProperty(o, "subpredicates", subs);
    return HandOut(o);
}

// The common start of the methods called on an object: records the call, then resolves the
// receiver. The result can be null, and callers then return their empty answer at once.
Object* Self(const char* id, const char* cls, const char* selector, const std::string& entry, const std::string& args = std::string(),
             bool hasArgs = false)
{
    // hasArgs is separate from the text so that an empty argument still shows in the recorded
    // call: "entry(id,)" and "entry(id)" are different calls.
    if (!PX_ENTER(entry + "(" + Arg(id) + (hasArgs ? "," + args : std::string()) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, cls, selector);
}

// Null variables stand for the method without substitution variables; an empty text stands for the
// one that has them but got none. Only the recorded call differs, since Forms reads both as null.
// False is also the answer when the receiver, an argument or the evaluation fails.
bool EvaluateEntry(const char* id, const char* object, const char* variables, const std::string& entry)
{
    Object* p = Self(id, "NSPredicate", "evaluateWithObject:", entry, Arg(object) + (variables ? "," + Arg(variables) : std::string()), true);
    nlohmann::json value, vars;
    // Both texts are read even when no variables were given; the null form then becomes an empty
    // set of names in VariablesOf.
    if (!p || !Forms({{object, &value}, {variables, &vars}}))
        return false;
    try
    {
        const nlohmann::json scopeVars = VariablesOf(vars);
        Scope scope{&value, scopeVars, 0};
        return Evaluate(*p, value, scope);
    }
    catch (const ParseError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}
} // namespace

extern "C" {
char* PX_NSPredicate_predicateWithFormat_argumentArray_(const char* format, const char* arguments)
{
    return FromFormat(format, arguments, "PX_NSPredicate_predicateWithFormat_argumentArray_");
}
char* PX_NSComparisonPredicate_predicateWithFormat_argumentArray_(const char* format, const char* arguments)
{
    return FromFormat(format, arguments, "PX_NSComparisonPredicate_predicateWithFormat_argumentArray_");
}
char* PX_NSCompoundPredicate_predicateWithFormat_argumentArray_(const char* format, const char* arguments)
{
    return FromFormat(format, arguments, "PX_NSCompoundPredicate_predicateWithFormat_argumentArray_");
}
char* PX_NSPredicate_predicateWithValue_(int32_t value) { return WithValue(value, "PX_NSPredicate_predicateWithValue_"); }
char* PX_NSComparisonPredicate_predicateWithValue_(int32_t value) { return WithValue(value, "PX_NSComparisonPredicate_predicateWithValue_"); }
char* PX_NSCompoundPredicate_predicateWithValue_(int32_t value) { return WithValue(value, "PX_NSCompoundPredicate_predicateWithValue_"); }
char* PX_NSPredicate_predicateWithBlock_(const char* block) { return WithBlock(block, "PX_NSPredicate_predicateWithBlock_"); }
char* PX_NSComparisonPredicate_predicateWithBlock_(const char* block) { return WithBlock(block, "PX_NSComparisonPredicate_predicateWithBlock_"); }
char* PX_NSCompoundPredicate_predicateWithBlock_(const char* block) { return WithBlock(block, "PX_NSCompoundPredicate_predicateWithBlock_"); }

int32_t PX_NSPredicate_evaluateWithObject_(uint8_t* idUtf8, const char* object)
{
    const char* id = pexla::IdText(idUtf8);
    return EvaluateEntry(id, object, nullptr, "PX_NSPredicate_evaluateWithObject_");
}

int32_t PX_NSPredicate_evaluateWithObject_substitutionVariables_(uint8_t* idUtf8, const char* object, const char* variables)
{
    const char* id = pexla::IdText(idUtf8);
    // Null becomes "" here, because EvaluateEntry takes null to mean the method without variables.
    return EvaluateEntry(id, object, variables ? variables : "", "PX_NSPredicate_evaluateWithObject_substitutionVariables_");
}

char* PX_NSPredicate_predicateFormat(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Self(id, "NSPredicate", "predicateFormat", "PX_NSPredicate_predicateFormat");
    return p ? CopyText(PredicateFormat(*p)) : nullptr;
}

char* PX_NSPredicate_predicateWithSubstitutionVariables_(uint8_t* idUtf8, const char* variables)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Self(id, "NSPredicate", "predicateWithSubstitutionVariables:", "PX_NSPredicate_predicateWithSubstitutionVariables_",
                     Arg(variables), true);
    nlohmann::json vars;
    if (!p || !Forms({{variables, &vars}}))
        return nullptr;
    try
    {
        // Gives a new predicate and leaves the receiver as it was, so one template can be filled
        // in again with other values.
        return HandOut(Substituted(*p, VariablesOf(vars), 0));
    }
    catch (const ParseError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
}

// Builds a comparison directly from two expression objects, with no format involved. Both sides
// have to resolve before the object is made. The three numbers are stored as given; an operator
// that Compare does not know shows up only on evaluation, as a failure.
char* PX_NSComparisonPredicate_alloc_initWithLeftExpression_rightExpression_modifier_type_options_(const char* className, const char* left,
                                                                                                   const char* right, uint32_t modifier,
                                                                                                   uint32_t type, uint32_t options)
{
    if (!PX_ENTER("PX_NSComparisonPredicate_alloc_initWithLeftExpression_rightExpression_modifier_type_options_(" + Arg(className) + "," +
                   Arg(left) + "," + Arg(right) + "," + std::to_string(modifier) + "," + std::to_string(type) + "," + std::to_string(options) + ")",
               "PX_NSComparisonPredicate_alloc_initWithLeftExpression_rightExpression_modifier_type_options_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSComparisonPredicate"))
        return nullptr;
    // Both sides are resolved before either is tested, so a missing left side does not keep the
    // right one from being looked up.
    Object* l = left && *left ? Receiver(left, "NSExpression", "initWithLeftExpression:rightExpression:modifier:type:options:") : nullptr;
    Object* r = right && *right ? Receiver(right, "NSExpression", "initWithLeftExpression:rightExpression:modifier:type:options:") : nullptr;
    if (!l || !r)
        return nullptr;
    Object& o = NewObject(Arg(className));
    o.properties["kind"] = {{"type", "string"}, {"value", "comparison"}};
    o.properties["predicateOperatorType"] = {{"type", "uint"}, {"value", type}};
    o.properties["comparisonPredicateModifier"] = {{"type", "uint"}, {"value", modifier}};
    o.properties["options"] = {{"type", "uint"}, {"value", options}};
    StoreProperty(o, "leftExpression", {{"type", l->className}, {"value", l->id}});
    StoreProperty(o, "rightExpression", {{"type", r->className}, {"value", r->id}});
    return HandOut(o);
}

namespace
{
// "key" serves as the selector and as the name of the property, so the two have to be spelled
// alike. Without a receiver or a stored number the answer is 0, which is also a valid value for
// each of the three.
uint32_t ComparisonNumber(const char* id, const char* key, const std::string& entry)
{
    Object* p = Self(id, "NSComparisonPredicate", key, entry);
    return p ? static_cast<uint32_t>(IntOf(*p, key)) : 0;
}

// As in ComparisonNumber, "key" is both selector and property. Null comes back for a failed
// receiver as well as for a part that is not there, such as the left side of a constant.
char* PartOf(const char* id, const char* cls, const char* key, const std::string& entry)
{
    Object* p = Self(id, cls, key, entry);
    Object* part = p ? Part(*p, key) : nullptr;
    return part ? HandOut(*part) : nullptr;
}
} // namespace

uint32_t PX_NSComparisonPredicate_comparisonPredicateModifier(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return ComparisonNumber(id, "comparisonPredicateModifier", "PX_NSComparisonPredicate_comparisonPredicateModifier");
}
uint32_t PX_NSComparisonPredicate_options(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ComparisonNumber(id, "options", "PX_NSComparisonPredicate_options"); }
uint32_t PX_NSComparisonPredicate_predicateOperatorType(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return ComparisonNumber(id, "predicateOperatorType", "PX_NSComparisonPredicate_predicateOperatorType");
}
char* PX_NSComparisonPredicate_leftExpression(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return PartOf(id, "NSComparisonPredicate", "leftExpression", "PX_NSComparisonPredicate_leftExpression");
}
char* PX_NSComparisonPredicate_rightExpression(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return PartOf(id, "NSComparisonPredicate", "rightExpression", "PX_NSComparisonPredicate_rightExpression");
}

char* PX_NSCompoundPredicate_alloc_initWithType_subpredicates_(const char* className, int32_t type, const char* subpredicates)
{
    if (!IsKindOf(Arg(className), "NSCompoundPredicate") || type < 0 || type > 2)
    {
        // Compound records the call itself, so it is recorded here only for the rejected case.
        // Recording it ahead of the check would enter a valid call twice.
        PX_ENTER("PX_NSCompoundPredicate_alloc_initWithType_subpredicates_(" + Arg(className) + "," + std::to_string(type) + "," +
                  Arg(subpredicates) + ")",
              "PX_NSCompoundPredicate_alloc_initWithType_subpredicates_");
        return nullptr;
    }
    return Compound(type, subpredicates, "PX_NSCompoundPredicate_alloc_initWithType_subpredicates_", Arg(className));
}
char* PX_NSCompoundPredicate_andPredicateWithSubpredicates_(const char* subs)
{
    return Compound(1, subs, "PX_NSCompoundPredicate_andPredicateWithSubpredicates_");
}
char* PX_NSCompoundPredicate_orPredicateWithSubpredicates_(const char* subs)
{
    return Compound(2, subs, "PX_NSCompoundPredicate_orPredicateWithSubpredicates_");
}
char* PX_NSCompoundPredicate_notPredicateWithSubpredicate_(const char* predicate)
{
    if (!PX_ENTER("PX_NSCompoundPredicate_notPredicateWithSubpredicate_(" + Arg(predicate) + ")", "PX_NSCompoundPredicate_notPredicateWithSubpredicate_"))
        return nullptr;
    // Takes one predicate by its id, unlike AND and OR, which take a typed array. It is wrapped in
    // a list of one, because Evaluate and PredicateFormat read the operand of NOT from
    // "subpredicates".
    Object* p = predicate && *predicate ? Receiver(predicate, "NSPredicate", "notPredicateWithSubpredicate:") : nullptr;
    if (!p)
        return nullptr;
    Object& o = NewObject("NSCompoundPredicate");
    o.properties["kind"] = {{"type", "string"}, {"value", "compound"}};
    o.properties["compoundPredicateType"] = {{"type", "int"}, {"value", 0}};
    StoreProperty(o, "subpredicates", ArrayOf({p}));
    return HandOut(o);
}

int32_t PX_NSCompoundPredicate_compoundPredicateType(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Self(id, "NSCompoundPredicate", "compoundPredicateType", "PX_NSCompoundPredicate_compoundPredicateType");
    // 0 is the answer for a failed receiver and also the number for NOT.
    return p ? IntOf(*p, "compoundPredicateType") : 0;
}

char* PX_NSCompoundPredicate_subpredicates(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* p = Self(id, "NSCompoundPredicate", "subpredicates", "PX_NSCompoundPredicate_subpredicates");
    // A compound without subpredicates answers an empty array; null means that the receiver
    // failed.
    return p ? CopyText(TypedArrayOfObjects(Parts(*p, "subpredicates"))) : nullptr;
}

// --- expressions ---

char* PX_NSExpression_alloc_initWithExpressionType_(const char* className, uint32_t type)
{
    if (!PX_ENTER("PX_NSExpression_alloc_initWithExpressionType_(" + Arg(className) + "," + std::to_string(type) + ")",
               "PX_NSExpression_alloc_initWithExpressionType_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSExpression"))
        return nullptr;
    Object& o = NewObject(Arg(className));
    // Only the type is set. Parts that belong to the type stay missing, so a constant made this
    // way evaluates to null and a set expression fails.
    o.properties["expressionType"] = {{"type", "uint"}, {"value", type}};
    return HandOut(o);
}

namespace
{
// The expressions of a typed array (each must be an NSExpression).
bool ExpressionsOf(const char* typed, const std::string& entry, std::vector<Object*>& out)
{
    nlohmann::json form;
    if (!Forms({{typed, &form}}))
        return false;
    // No array at all counts as no expressions and is a success with "out" left empty. This lets a
    // function or block expression be made without arguments.
    if (form.value("type", "") == "null")
        return true;
    if (form.value("type", "") != "Array")
    {
        Throw("NSInvalidArgumentException: " + entry + " takes an array of expressions");
        return false;
    }
    for (const auto& e : form["value"])
    {
        Object* x = e["value"].is_string() ? Find(e["value"].get<std::string>()) : nullptr;
        if (!x || !IsKindOf(x->className, "NSExpression"))
        {
            Throw("NSInvalidArgumentException: " + entry + " takes an array of expressions");
            return false;
        }
        // "out" is filled while checking, so after a failure it may hold the first few
        // expressions; callers return without using it.
        out.push_back(x);
    }
    return true;
}

// Shared by union, intersection and minus, which differ only in the type number. Whether the sides
// are collections is known only on evaluation, so it is checked there.
char* SetExpression(const char* left, const char* right, int type, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(left) + "," + Arg(right) + ")", entry.c_str()))
        return nullptr;
    Object* l = left && *left ? Receiver(left, "NSExpression", "setExpression") : nullptr;
    Object* r = right && *right ? Receiver(right, "NSExpression", "setExpression") : nullptr;
    if (!l || !r)
        return nullptr;
    Object& o = NewExpression("NSSetExpression", type);
    Own(o, "leftExpression", *l);
    Own(o, "rightExpression", *r);
    return HandOut(o);
}

Object* ExpressionSelf(const char* id, const char* key)
{
    // The name of the entry is put together from the key, so a key has to equal the end of the
    // exported function's name.
    return Self(id, "NSExpression", key, std::string("PX_NSExpression_") + key);
}
} // namespace

char* PX_NSExpression_expressionForAggregate_(const char* subexpressions)
{
    if (!PX_ENTER("PX_NSExpression_expressionForAggregate_(" + Arg(subexpressions) + ")", "PX_NSExpression_expressionForAggregate_"))
        return nullptr;
    std::vector<Object*> items;
    if (!ExpressionsOf(subexpressions, "expressionForAggregate:", items))
        return nullptr;
    Object& o = NewExpression("NSAggregateExpression", kAggregate);
    // The items are kept as expressions and evaluated each time, so an aggregate may hold key
    // paths and variables whose values change with the object.
    StoreProperty(o, "arguments", ArrayOf(items));
    return HandOut(o);
}

char* PX_NSExpression_expressionForBlock_arguments_(const char* block, const char* arguments)
{
    if (!PX_ENTER("PX_NSExpression_expressionForBlock_arguments_(" + Arg(block) + "," + Arg(arguments) + ")",
               "PX_NSExpression_expressionForBlock_arguments_"))
        return nullptr;
    std::vector<Object*> args;
    if (!ExpressionsOf(arguments, "expressionForBlock:arguments:", args))
        return nullptr;
    Object& o = NewExpression("NSBlockExpression", kBlock);
    o.properties["block"] = {{"type", "string"}, {"value", Arg(block)}};
    // The block is held by the expression, and only when there is an id to hold. The arguments are
    // stored as expressions and passed to the block unevaluated.
    if (block && *block)
        HoldCallback(o, block);
    StoreProperty(o, "arguments", ArrayOf(args));
    return HandOut(o);
}

char* PX_NSExpression_expressionForConstantValue_(const char* value)
{
    if (!PX_ENTER("PX_NSExpression_expressionForConstantValue_(" + Arg(value) + ")", "PX_NSExpression_expressionForConstantValue_"))
        return nullptr;
    nlohmann::json form;
    if (!Forms({{value, &form}}))
        return nullptr;
    Object& o = NewExpression("NSConstantValueExpression", kConstant);
    // The form is stored as read, be it a value, a collection or a reference to an object; an
    // omitted value becomes a constant null.
    StoreProperty(o, "constantValue", form);
    return HandOut(o);
}

char* PX_NSExpression_expressionForEvaluatedObject()
{
    if (!PX_ENTER("PX_NSExpression_expressionForEvaluatedObject()", "PX_NSExpression_expressionForEvaluatedObject"))
        return nullptr;
    return HandOut(NewExpression("NSSelfExpression", kEvaluatedObject));
}

char* PX_NSExpression_expressionForFunction_arguments_(const char* name, const char* arguments)
{
    if (!PX_ENTER("PX_NSExpression_expressionForFunction_arguments_(" + Arg(name) + "," + Arg(arguments) + ")",
               "PX_NSExpression_expressionForFunction_arguments_"))
        return nullptr;
    std::vector<Object*> args;
    if (!ExpressionsOf(arguments, "expressionForFunction:arguments:", args))
        return nullptr;
    Object& o = NewExpression("NSFunctionExpression", kFunction);
    // The name is not checked here. An unknown one, or a wrong number of arguments, fails in
    // Numbers when the expression is evaluated.
    o.properties["function"] = {{"type", "string"}, {"value", Arg(name)}};
    StoreProperty(o, "arguments", ArrayOf(args));
    return HandOut(o);
}

char* PX_NSExpression_expressionForIntersectSet_with_(const char* l, const char* r)
{
    return SetExpression(l, r, kIntersect, "PX_NSExpression_expressionForIntersectSet_with_");
}
char* PX_NSExpression_expressionForMinusSet_with_(const char* l, const char* r)
{
    return SetExpression(l, r, kMinus, "PX_NSExpression_expressionForMinusSet_with_");
}
char* PX_NSExpression_expressionForUnionSet_with_(const char* l, const char* r)
{
    return SetExpression(l, r, kUnion, "PX_NSExpression_expressionForUnionSet_with_");
}

char* PX_NSExpression_expressionForKeyPath_(const char* keyPath)
{
    if (!PX_ENTER("PX_NSExpression_expressionForKeyPath_(" + Arg(keyPath) + ")", "PX_NSExpression_expressionForKeyPath_"))
        return nullptr;
    Object& o = NewExpression("NSKeyPathExpression", kKeyPath);
    // Stored as written, without the parser's check for reserved words, and split at the dots only
    // on evaluation.
    o.properties["keyPath"] = {{"type", "string"}, {"value", Arg(keyPath)}};
    return HandOut(o);
}

char* PX_NSExpression_expressionForVariable_(const char* name)
{
    if (!PX_ENTER("PX_NSExpression_expressionForVariable_(" + Arg(name) + ")", "PX_NSExpression_expressionForVariable_"))
        return nullptr;
    Object& o = NewExpression("NSVariableExpression", kVariable);
    // The name is stored without "$"; ExpressionFormat adds the sign, and the names in the
    // variables' dictionary have to come without it too.
    o.properties["variable"] = {{"type", "string"}, {"value", Arg(name)}};
    return HandOut(o);
}

// The collection is passed as a plain id, the predicate as a typed form, so they are resolved in
// different ways. Both have to be found before the object is made.
char* PX_NSExpression_expressionForSubquery_usingIteratorVariable_predicate_(const char* collection, const char* variable, const char* predicate)
{
    if (!PX_ENTER("PX_NSExpression_expressionForSubquery_usingIteratorVariable_predicate_(" + Arg(collection) + "," + Arg(variable) + "," +
                   Arg(predicate) + ")",
               "PX_NSExpression_expressionForSubquery_usingIteratorVariable_predicate_"))
        return nullptr;
    Object* c = collection && *collection ? Receiver(collection, "NSExpression", "expressionForSubquery:usingIteratorVariable:predicate:") : nullptr;
    nlohmann::json form;
    if (!c || !Forms({{predicate, &form}}))
        return nullptr;
    Object* p = form["value"].is_string() ? Find(form["value"].get<std::string>()) : nullptr;
    if (!p || !IsKindOf(p->className, "NSPredicate"))
    {
        Throw("NSInvalidArgumentException: a subquery takes a predicate");
        return nullptr;
    }
    Object& o = NewExpression("NSSubqueryExpression", kSubquery);
    Own(o, "collection", *c);
    Own(o, "predicate", *p);
    // The name under which each item is bound during evaluation, again without "$".
    o.properties["variable"] = {{"type", "string"}, {"value", Arg(variable)}};
    return HandOut(o);
}

char* PX_NSExpression_expressionWithFormat_argumentArray_(const char* format, const char* arguments)
{
    if (!PX_ENTER("PX_NSExpression_expressionWithFormat_argumentArray_(" + Arg(format) + "," + Arg(arguments) + ")",
               "PX_NSExpression_expressionWithFormat_argumentArray_"))
        return nullptr;
    nlohmann::json args;
    if (!Forms({{arguments, &args}}))
        return nullptr;
    try
    {
        // As for predicates, a typed null is changed to JSON null for "no arguments". The whole
        // text has to be one operand, so "1 2" is refused.
        nlohmann::json tree = ParseExpressionFormat(Arg(format), args.value("type", "") == "null" ? nlohmann::json() : args);
        return HandOut(BuildExpression(tree));
    }
    catch (const ParseError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
}

char* PX_NSExpression_arguments(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* e = ExpressionSelf(id, "arguments");
    // An expression without arguments answers an empty array, not null.
    return e ? CopyText(TypedArrayOfObjects(Parts(*e, "arguments"))) : nullptr;
}

char* PX_NSExpression_collection(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* e = ExpressionSelf(id, "collection");
    if (!e)
        return nullptr;
    if (Object* c = Part(*e, "collection"))
    {
        // HandOut is called for its effect on the object; the text it returns is not needed, as
        // the answer is written as a typed form below, and has to be freed.
        std::free(HandOut(*c));
        return CopyText(nlohmann::json({{"type", c->className}, {"value", c->id}}).dump());
    }
    // An aggregate's collection is its expressions.
    return CopyText(IntOf(*e, "expressionType") == kAggregate ? TypedArrayOfObjects(Parts(*e, "arguments")) : TypedNull());
}

char* PX_NSExpression_constantValue(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* e = ExpressionSelf(id, "constantValue");
    if (!e)
        return nullptr;
    auto it = e->properties.find("constantValue");
    if (it == e->properties.end())
        return CopyText(TypedNull());
    // A copy, so that removing the "weak" mark for the caller leaves the stored property alone.
    nlohmann::json form = *it;
    form.erase("weak");
    // When the constant refers to an object, the object is handed out along with the form. Texts
    // are left out, since their value is content and not an id.
    if (form["value"].is_string() && form["type"] != "string" && form["type"] != "null")
        if (Object* held = Find(form["value"].get<std::string>()))
            std::free(HandOut(*held));
    // Bytes that are no valid UTF-8 are replaced. By default dump would throw on them, and there
    // is no handler in this function.
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

uint32_t PX_NSExpression_expressionType(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* e = ExpressionSelf(id, "expressionType");
    return e ? static_cast<uint32_t>(IntOf(*e, "expressionType")) : 0;
}

// Evaluates the expression on an object, with the context's text keys as variables. A failure is
// reported and gives null, while a result of null gives a constant expression that holds null.
char* PX_NSExpression_expressionValueWithObject_context_(uint8_t* idUtf8, const char* object, const char* context)
{
    const char* id = pexla::IdText(idUtf8);
    Object* e = Self(id, "NSExpression", "expressionValueWithObject:context:", "PX_NSExpression_expressionValueWithObject_context_",
                     Arg(object) + "," + Arg(context), true);
    nlohmann::json value, vars;
    if (!e || !Forms({{object, &value}, {context, &vars}}))
        return nullptr;
    try
    {
        Scope scope{&value, VariablesOf(vars), 0};
        nlohmann::json result = Evaluate(*e, scope);
        // The value comes back as a constant expression holding it.
        Object& c = NewExpression("NSConstantValueExpression", kConstant);
        StoreProperty(c, "constantValue", result);
        return HandOut(c);
    }
    catch (const ParseError& x)
    {
        Throw(std::string("NSInvalidArgumentException: ") + x.what());
        return nullptr;
    }
}

namespace
{
char* ExpressionText(const char* id, const char* key)
{
    Object* e = ExpressionSelf(id, key);
    if (!e)
        return nullptr;
    const std::string t = TextOf(*e, key);
    // TextOf gives "" for a missing property as well, so the property is looked up to tell the
    // cases apart: asking a key path for its function answers null, while a function with an empty
    // name answers "".
    return e->properties.contains(key) ? CopyText(t) : nullptr;
}
} // namespace

char* PX_NSExpression_function(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ExpressionText(id, "function"); }
char* PX_NSExpression_keyPath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ExpressionText(id, "keyPath"); }
char* PX_NSExpression_variable(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ExpressionText(id, "variable"); }
char* PX_NSExpression_leftExpression(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return PartOf(id, "NSExpression", "leftExpression", "PX_NSExpression_leftExpression"); }
char* PX_NSExpression_rightExpression(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return PartOf(id, "NSExpression", "rightExpression", "PX_NSExpression_rightExpression"); }
char* PX_NSExpression_predicate(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return PartOf(id, "NSExpression", "predicate", "PX_NSExpression_predicate"); }

char* PX_NSExpression_operand(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // Functions here take their arguments only; the operand is the evaluated object.
    Object* e = ExpressionSelf(id, "operand");
    // A new NSSelfExpression is made on each call, so two calls do not give the same object. Types
    // other than functions answer null.
    return e && IntOf(*e, "expressionType") == kFunction ? HandOut(NewExpression("NSSelfExpression", kEvaluatedObject)) : nullptr;
}
} // extern "C"
