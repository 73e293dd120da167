// Locales and number formatters over ICU. The current locale comes from LANG (as the C
// library reads it: "de_DE.UTF-8" is "de_DE", "C" and "POSIX" are "en_US_POSIX"); Windows
// locale codes are ICU's.
#include "Platform/PexlaNative/Icu.h"

#include "Registration/PexlaCoreRegistration.h"

#include <unicode/uloc.h>
#include <unicode/ucurr.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace pexla
{
// Converts in two passes: the first has no output buffer and just measures, the second writes. One
// UTF-16 unit for é, for example, measures as 2 bytes. A negative length or text that ICU rejects,
// such as a lone surrogate, gives an empty string.
std::string Utf8(const UChar* s, int32_t length)
{
    std::string out;
    if (length < 0)
        return out;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &needed, s, length, &status);
    out.resize(static_cast<size_t>(needed));
    // The measuring call leaves a buffer overflow error in status, and ICU functions return at
    // once when status already holds a failure, so it must be cleared before the second pass.
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, nullptr, s, length, &status);
    return U_SUCCESS(status) ? out : std::string();
}

// One pass is enough because a UTF-8 byte never yields more than one UTF-16 unit: a four-byte
// emoji becomes two units. The extra element leaves room for the terminator, and resize then trims
// to the real length. Malformed UTF-8 gives an empty string.
std::u16string Utf16(const std::string& s)
{
    std::u16string out(s.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, s.data(),
                  static_cast<int32_t>(s.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

// LC_ALL takes precedence over LANG, and a variable that is set but empty counts as unset. The
// environment is read on each call, so nothing here remembers an earlier locale.
std::string EnvironmentLocale()
{
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang)
        lang = std::getenv("LANG");
    std::string id = lang ? lang : "";
    // Cuts the encoding and modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE". With
    // neither mark present, find_first_of gives npos and substr keeps the whole text.
    id = id.substr(0, id.find_first_of(".@"));
    if (id.empty() || id == "C" || id == "POSIX")
        return "en_US_POSIX";
    return id;
}

// A locale object without an identifier property follows the environment at the moment of the
// call. The autoupdating locale relies on this, so the missing property is a meaningful state and
// must not be filled in.
std::string LocaleIdOf(const Object& o)
{
    auto it = o.properties.find("identifier");
    return it == o.properties.end() ? EnvironmentLocale() : it->at("value").get<std::string>();
}

namespace
{
// Brings spellings to ICU's form, for example "en-us" to "en_US". It does not check that the
// locale exists, and it returns the text unchanged when ICU fails, so the result can still be
// arbitrary caller text.
std::string CanonicalLocale(const std::string& text)
{
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uloc_canonicalize(text.c_str(), buffer, sizeof buffer, &status);
    // A result that exactly fills the buffer is reported as a warning, which U_FAILURE does not
    // count, so it is tested separately.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return text;
    return std::string(buffer, static_cast<size_t>(n));
}

// Stores the identifier exactly as given; a caller with outside text canonicalizes it first.
Object& NewLocale(const std::string& identifier)
{
    DefineStandInClasses();
    Object& o = NewObject("NSLocale");
    o.properties["identifier"] = {{"type", "string"}, {"value", identifier}};
    return o;
}

std::string TextArray(const std::vector<std::string>& items) { return TypedArrayOfStrings(items); }

// The list ends with a null pointer, as ICU's country and language tables do. A null list gives an
// empty vector.
std::vector<std::string> Strings(const char* const* list)
{
    std::vector<std::string> out;
    for (; list && *list; ++list)
        out.emplace_back(*list);
    return out;
}

// which is a set of UCURR flags that narrow the list. The strings from uenum_next belong to the
// enumeration and may change on the next step, so each code is copied before moving on.
std::vector<std::string> Currencies(uint32_t which)
{
    std::vector<std::string> out;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration* e = ucurr_openISOCurrencies(which, &status);
    if (U_FAILURE(status))
        return out;
    const char* code;
    int32_t length;
    while ((code = uenum_next(e, &length, &status)) && U_SUCCESS(status))
        out.emplace_back(code, static_cast<size_t>(length));
    // The enumeration is owned here and must be closed after the loop, also when an error ended
    // it. The early return above needs no close because opening failed.
    uenum_close(e);
    return out;
}

// Maps ICU's layout to 1 left to right, 2 right to left, 3 top to bottom and 4 bottom to top; 0
// means unknown or failed. For "ar", characters give 2 while lines give 3.
uint32_t Direction(const std::string& language, bool line)
{
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType t = line ? uloc_getLineOrientation(language.c_str(), &status) : uloc_getCharacterOrientation(language.c_str(), &status);
    if (U_FAILURE(status))
        return 0;
    switch (t)
    {
    case ULOC_LAYOUT_LTR: return 1;
    case ULOC_LAYOUT_RTL: return 2;
    case ULOC_LAYOUT_TTB: return 3;
    case ULOC_LAYOUT_BTT: return 4;
    default: return 0;
    }
}

// Works with the ICU getters that share one signature: id, buffer, capacity, status. With "de_DE",
// uloc_getCountry gives "DE" and uloc_getScript gives an empty string. A failure also reads as
// empty, so callers treat it as an absent part.
template <typename F>
std::string LocalePart(const std::string& id, F getter)
{
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = getter(id.c_str(), buffer, static_cast<int32_t>(sizeof buffer), &status);
    return U_SUCCESS(status) ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// --- number formatters -------------------------------------------------------------------

struct FormatterCloser
{
    // unique_ptr does not call its deleter for null, so unum_close receives an opened formatter on
    // every return path.
    void operator()(UNumberFormat* f) const { unum_close(f); }
};
using Formatter = std::unique_ptr<UNumberFormat, FormatterCloser>;

// Keys are formatter property names. Build uses this table to push set values into ICU and Default
// uses it to read unset ones back, so an entry added here works in both directions. The map is
// built on the first call.
const std::map<std::string, UNumberFormatSymbol>& Symbols()
{
    static const std::map<std::string, UNumberFormatSymbol> m = {
        {"currencyDecimalSeparator", UNUM_MONETARY_SEPARATOR_SYMBOL},
        {"currencyGroupingSeparator", UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL},
        {"currencySymbol", UNUM_CURRENCY_SYMBOL},
        {"decimalSeparator", UNUM_DECIMAL_SEPARATOR_SYMBOL},
        {"exponentSymbol", UNUM_EXPONENTIAL_SYMBOL},
        {"groupingSeparator", UNUM_GROUPING_SEPARATOR_SYMBOL},
        {"internationalCurrencySymbol", UNUM_INTL_CURRENCY_SYMBOL},
        {"minusSign", UNUM_MINUS_SIGN_SYMBOL},
        {"notANumberSymbol", UNUM_NAN_SYMBOL},
        {"percentSymbol", UNUM_PERCENT_SYMBOL},
        {"perMillSymbol", UNUM_PERMILL_SYMBOL},
        {"plusSign", UNUM_PLUS_SIGN_SYMBOL},
        {"positiveInfinitySymbol", UNUM_INFINITY_SYMBOL},
    };
    return m;
}

// Text values that ICU handles as attributes rather than symbols; they need different setter and
// getter calls, hence a table apart from Symbols.
const std::map<std::string, UNumberFormatTextAttribute>& TextAttributes()
{
    static const std::map<std::string, UNumberFormatTextAttribute> m = {
        {"currencyCode", UNUM_CURRENCY_CODE},   {"negativePrefix", UNUM_NEGATIVE_PREFIX},
        {"negativeSuffix", UNUM_NEGATIVE_SUFFIX}, {"positivePrefix", UNUM_POSITIVE_PREFIX},
        {"positiveSuffix", UNUM_POSITIVE_SUFFIX}, {"paddingCharacter", UNUM_PADDING_CHARACTER},
    };
    return m;
}

// Values that ICU keeps as 32-bit integers, with booleans as 0 or 1. roundingMode is listed so
// that Build finds it, but its numbers differ from ICU's and are translated there.
const std::map<std::string, UNumberFormatAttribute>& Attributes()
{
    static const std::map<std::string, UNumberFormatAttribute> m = {
        {"formatWidth", UNUM_FORMAT_WIDTH},
        {"groupingSize", UNUM_GROUPING_SIZE},
        {"maximumFractionDigits", UNUM_MAX_FRACTION_DIGITS},
        {"maximumIntegerDigits", UNUM_MAX_INTEGER_DIGITS},
        {"maximumSignificantDigits", UNUM_MAX_SIGNIFICANT_DIGITS},
        {"minimumFractionDigits", UNUM_MIN_FRACTION_DIGITS},
        {"minimumIntegerDigits", UNUM_MIN_INTEGER_DIGITS},
        {"minimumSignificantDigits", UNUM_MIN_SIGNIFICANT_DIGITS},
        {"secondaryGroupingSize", UNUM_SECONDARY_GROUPING_SIZE},
        {"usesGroupingSeparator", UNUM_GROUPING_USED},
        {"alwaysShowsDecimalSeparator", UNUM_DECIMAL_ALWAYS_SHOWN},
        {"usesSignificantDigits", UNUM_SIGNIFICANT_DIGITS_USED},
        {"isLenient", UNUM_LENIENT_PARSE},
        {"multiplier", UNUM_MULTIPLIER},
        {"roundingMode", UNUM_ROUNDING_MODE},
        {"paddingPosition", UNUM_PADDING_POSITION},
    };
    return m;
}

// Style 0 and unknown styles open a decimal formatter. Build tells 0 apart afterwards and
// restricts it further, whereas an unknown style such as 9 behaves as plain decimal.
UNumberFormatStyle IcuStyle(uint32_t style)
{
    switch (style)
    {
    case 1: return UNUM_DECIMAL;
    case 2: return UNUM_CURRENCY;
    case 3: return UNUM_PERCENT;
    case 4: return UNUM_SCIENTIFIC;
    case 5: return UNUM_SPELLOUT;
    default: return UNUM_DECIMAL;
    }
}

// Null means the property was never set, which differs from a set but empty value. The pointer
// refers into the object's own properties, so it must not be kept across a change to them.
const nlohmann::json* Set(const Object& o, const std::string& key)
{
    auto it = o.properties.find(key);
    return it == o.properties.end() ? nullptr : &it->at("value");
}

// The locale property holds an object id, not a locale name. If it is unset, not text, or names an
// object that Find does not return, the environment's locale is used.
std::string FormatterLocale(const Object& o)
{
    if (const nlohmann::json* v = Set(o, "locale"); v && v->is_string())
        if (Object* locale = Find(v->get<std::string>()))
            return LocaleIdOf(*locale);
    return EnvironmentLocale();
}

// A value that is not stored as an unsigned JSON number reads as style 0, so code that sets
// numberStyle should store an unsigned type.
uint32_t Style(const Object& o)
{
    const nlohmann::json* v = Set(o, "numberStyle");
    return v && v->is_number_unsigned() ? v->get<uint32_t>() : 0;
}

// An ICU formatter for the formatter's locale and style with every property set on it.
Formatter Build(const Object& o)
{
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t style = Style(o);
    // The unique_ptr takes the formatter before status is tested, so leaving early releases
    // whatever was opened. Callers must handle the null result.
    Formatter f(unum_open(IcuStyle(style), nullptr, 0, FormatterLocale(o).c_str(), nullptr, &status));
    if (U_FAILURE(status))
        return nullptr;
    // These restrictions go in before the property loop, so that an explicit maximumFractionDigits
    // or usesGroupingSeparator overrides them. With neither set, 1234.6 in an English locale
    // formats as "1235".
    if (style == 0)
    {
        // No style: whole numbers without grouping.
        unum_setAttribute(f.get(), UNUM_MAX_FRACTION_DIGITS, 0);
        unum_setAttribute(f.get(), UNUM_GROUPING_USED, 0);
    }
    // A key is looked up among symbols, then text attributes, then numeric attributes, and its
    // value must have the matching JSON type. Properties in none of them, such as locale,
    // numberStyle or zeroSymbol, fall through here and are handled elsewhere.
    for (auto& [key, v] : o.properties.items())
    {
        const nlohmann::json& value = v["value"];
        if (auto s = Symbols().find(key); s != Symbols().end() && value.is_string())
        {
            std::u16string u = Utf16(value.get<std::string>());
            // Cleared for each property, because a failure left by an earlier one would make this
            // call do nothing. A value that ICU rejects leaves that one setting as it was.
            status = U_ZERO_ERROR;
            unum_setSymbol(f.get(), s->second, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &status);
        }
        else if (auto t = TextAttributes().find(key); t != TextAttributes().end() && value.is_string())
        {
            std::u16string u = Utf16(value.get<std::string>());
            status = U_ZERO_ERROR;
            unum_setTextAttribute(f.get(), t->second, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &status);
        }
        else if (auto a = Attributes().find(key); a != Attributes().end() && (value.is_number() || value.is_boolean()))
        {
            // true becomes 1 and false 0; a fractional number is cut toward zero, so 2.9 is set as
            // 2.
            int32_t n = value.is_boolean() ? value.get<bool>() : static_cast<int32_t>(value.get<double>());
            if (key == "roundingMode")
            {
                // Foundation's rounding modes in ICU's order.
                static const UNumberFormatRoundingMode modes[] = {UNUM_ROUND_CEILING, UNUM_ROUND_FLOOR, UNUM_ROUND_DOWN, UNUM_ROUND_UP,
                                                                  UNUM_ROUND_HALFEVEN, UNUM_ROUND_HALFDOWN, UNUM_ROUND_HALFUP};
                // The property's number is an index into modes: 0 selects ceiling, 4 half-even and
                // 6 half-up. An index outside 0 to 6 would read past the table, so it becomes
                // half-even.
                n = n >= 0 && n < 7 ? modes[n] : UNUM_ROUND_HALFEVEN;
            }
            unum_setAttribute(f.get(), a->second, n);
        }
        else if (key == "roundingIncrement" && value.is_number())
            unum_setDoubleAttribute(f.get(), UNUM_ROUNDING_INCREMENT, value.get<double>());
    }
    return f;
}

// Explicit symbols for NaN and zero are answered before any ICU formatter is built. The zero test
// sees the unrounded number, so 0.001 does not use zeroSymbol even if it would print as 0, while
// negative zero does.
std::string Format(const Object& o, double number)
{
    if (std::isnan(number))
        if (const nlohmann::json* v = Set(o, "notANumberSymbol"); v && v->is_string())
            return v->get<std::string>();
    if (number == 0)
        if (const nlohmann::json* v = Set(o, "zeroSymbol"); v && v->is_string())
            return v->get<std::string>();
    Formatter f = Build(o);
    if (!f)
        return std::string();
    // Results must be shorter than 256 UTF-16 units. One of exactly 256 leaves no room for the
    // terminator and is refused with the longer ones; callers then get an empty string.
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = unum_formatDouble(f.get(), number, buffer, 256, nullptr, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || n > 256)
        return std::string();
    return Utf8(buffer, n);
}

// The value a property reads when it was not set: what the formatter's locale and style give.
nlohmann::json Default(const Object& o, const std::string& key)
{
    // The formatter is built with the properties already set, so an unset one reflects its
    // neighbours: with numberStyle 3 in an English locale, positiveSuffix reads as "%". If it
    // cannot be built, the constants at the end answer instead.
    Formatter f = Build(o);
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    if (f)
    {
        if (auto s = Symbols().find(key); s != Symbols().end())
        {
            int32_t n = unum_getSymbol(f.get(), s->second, buffer, 256, &status);
            // ICU returns the length it needed, so the result is used only when it fits the
            // buffer; otherwise the property reads as empty text.
            return U_SUCCESS(status) && n <= 256 ? nlohmann::json(Utf8(buffer, n)) : nlohmann::json("");
        }
        if (auto t = TextAttributes().find(key); t != TextAttributes().end())
        {
            int32_t n = unum_getTextAttribute(f.get(), t->second, buffer, 256, &status);
            return U_SUCCESS(status) && n <= 256 ? nlohmann::json(Utf8(buffer, n)) : nlohmann::json("");
        }
        if (key == "positiveFormat" || key == "negativeFormat")
        {
            // An ICU pattern holds the positive form, optionally followed by a semicolon and the
            // negative form. "#,##0;(#,##0)" splits into "#,##0" and "(#,##0)".
            int32_t n = unum_toPattern(f.get(), false, buffer, 256, &status);
            std::string pattern = U_SUCCESS(status) && n <= 256 ? Utf8(buffer, n) : std::string();
            // Without a negative part the negative form is the positive one with a minus: "#,##0"
            // gives "-#,##0". The substr below still works, since find returns npos and npos + 1
            // wraps to 0, which keeps the whole text.
            if (key == "negativeFormat" && pattern.find(';') == std::string::npos)
                pattern = "-" + pattern;
            return pattern.substr(key == "negativeFormat" ? pattern.find(';') + 1 : 0,
                                  key == "positiveFormat" ? pattern.find(';') : std::string::npos);
        }
        // roundingMode is left out because ICU would answer in its own numbering; the constant 4
        // below is half-even in the property's numbering. ICU reports an unavailable attribute as
        // -1, which reads as 0.
        if (auto a = Attributes().find(key); a != Attributes().end() && key != "roundingMode")
        {
            int32_t n = unum_getAttribute(f.get(), a->second);
            return n < 0 ? 0 : n;
        }
    }
    // Properties with no ICU counterpart end here. The empty zeroSymbol is just what a reader
    // sees: Format looks for a set value, so an unset one still formats zero as a number. An
    // unknown key reads as 0.
    if (key == "negativeInfinitySymbol") return "-\u221E";
    if (key == "nilSymbol" || key == "zeroSymbol") return "";
    if (key == "allowsFloats") return true;
    if (key == "formatterBehavior") return 1040;
    if (key == "roundingMode") return 4;
    if (key == "numberStyle") return Style(o);
    return 0;
}

// Unset formatter properties read what the formatter's locale and style give.
nlohmann::json FormatterDefault(const Object& o, const std::string& key) { return Default(o, key); }
// The variable exists to run the registration during static initialisation; the comma expression
// discards the call's result and yields true. Removing it would stop unset NSNumberFormatter
// properties from reaching Default through the provider.
const bool kFormatterDefaults = (SetDefaultProvider("NSNumberFormatter", FormatterDefault), true);

} // namespace

} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSLocale_alloc_initWithLocaleIdentifier_(const char* className, const char* identifier)
{
    if (!PX_ENTER("PX_NSLocale_alloc_initWithLocaleIdentifier_(" + Arg(className) + "," + Arg(identifier) + ")",
               "PX_NSLocale_alloc_initWithLocaleIdentifier_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSLocale"))
        return nullptr;
    Object& o = NewLocale(CanonicalLocale(Arg(identifier)));
    // NewLocale creates a plain NSLocale, so the requested class name, possibly a subclass, is put
    // in before the object is handed out.
    o.className = Arg(className);
    return HandOut(o);
}

char* PX_NSLocale_currentLocale()
{
    if (!PX_ENTER("PX_NSLocale_currentLocale()", "PX_NSLocale_currentLocale"))
        return nullptr;
    // The identifier is stored now, so this object keeps its locale if the environment changes
    // later, unlike the autoupdating one.
    return HandOut(NewLocale(EnvironmentLocale()));
}

char* PX_NSLocale_autoupdatingCurrentLocale()
{
    if (!PX_ENTER("PX_NSLocale_autoupdatingCurrentLocale()", "PX_NSLocale_autoupdatingCurrentLocale"))
        return nullptr;
    Object& o = NewLocale(EnvironmentLocale());
    o.properties.erase("identifier"); // follows the environment
    return HandOut(o);
}

char* PX_NSLocale_systemLocale()
{
    if (!PX_ENTER("PX_NSLocale_systemLocale()", "PX_NSLocale_systemLocale"))
        return nullptr;
    return HandOut(NewLocale(""));
}

char* PX_NSLocale_availableLocaleIdentifiers()
{
    if (!PX_ENTER("PX_NSLocale_availableLocaleIdentifiers()", "PX_NSLocale_availableLocaleIdentifiers"))
        return nullptr;
    std::vector<std::string> ids;
    // The count is read once before the loop, and each name is copied out of ICU's own storage.
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i)
        ids.emplace_back(uloc_getAvailable(i));
    return CopyText(TextArray(ids));
}

// Keeps language and script and drops the rest, joined by a hyphen: "zh_Hant_TW" gives "zh-Hant"
// and "en_US" gives "en".
char* PX_NSLocale_canonicalLanguageIdentifierFromString_(const char* text)
{
    if (!PX_ENTER("PX_NSLocale_canonicalLanguageIdentifierFromString_(" + Arg(text) + ")", "PX_NSLocale_canonicalLanguageIdentifierFromString_"))
        return nullptr;
    std::string id = CanonicalLocale(Arg(text));
    std::string language = LocalePart(id, uloc_getLanguage);
    std::string script = LocalePart(id, uloc_getScript);
    return CopyText(script.empty() ? language : language + "-" + script);
}

char* PX_NSLocale_canonicalLocaleIdentifierFromString_(const char* text)
{
    if (!PX_ENTER("PX_NSLocale_canonicalLocaleIdentifierFromString_(" + Arg(text) + ")", "PX_NSLocale_canonicalLocaleIdentifierFromString_"))
        return nullptr;
    return CopyText(CanonicalLocale(Arg(text)));
}

uint32_t PX_NSLocale_characterDirectionForLanguage_(const char* language)
{
    if (!PX_ENTER("PX_NSLocale_characterDirectionForLanguage_(" + Arg(language) + ")", "PX_NSLocale_characterDirectionForLanguage_"))
        return 0;
    return Direction(Arg(language), false);
}

uint32_t PX_NSLocale_lineDirectionForLanguage_(const char* language)
{
    if (!PX_ENTER("PX_NSLocale_lineDirectionForLanguage_(" + Arg(language) + ")", "PX_NSLocale_lineDirectionForLanguage_"))
        return 0;
    return Direction(Arg(language), true);
}

char* PX_NSLocale_commonISOCurrencyCodes()
{
    if (!PX_ENTER("PX_NSLocale_commonISOCurrencyCodes()", "PX_NSLocale_commonISOCurrencyCodes"))
        return nullptr;
    // The flags combine as conditions, so a currency must be both common and not deprecated to be
    // listed.
    return CopyText(TextArray(Currencies(UCURR_COMMON | UCURR_NON_DEPRECATED)));
}

char* PX_NSLocale_ISOCurrencyCodes()
{
    if (!PX_ENTER("PX_NSLocale_ISOCurrencyCodes()", "PX_NSLocale_ISOCurrencyCodes"))
        return nullptr;
    return CopyText(TextArray(Currencies(UCURR_ALL)));
}

char* PX_NSLocale_ISOCountryCodes()
{
    if (!PX_ENTER("PX_NSLocale_ISOCountryCodes()", "PX_NSLocale_ISOCountryCodes"))
        return nullptr;
    return CopyText(TextArray(Strings(uloc_getISOCountries())));
}

char* PX_NSLocale_ISOLanguageCodes()
{
    if (!PX_ENTER("PX_NSLocale_ISOLanguageCodes()", "PX_NSLocale_ISOLanguageCodes"))
        return nullptr;
    return CopyText(TextArray(Strings(uloc_getISOLanguages())));
}

char* PX_NSLocale_componentsFromLocaleIdentifier_(const char* identifier)
{
    if (!PX_ENTER("PX_NSLocale_componentsFromLocaleIdentifier_(" + Arg(identifier) + ")", "PX_NSLocale_componentsFromLocaleIdentifier_"))
        return nullptr;
    std::string id = CanonicalLocale(Arg(identifier));
    nlohmann::json entries = nlohmann::json::array();
    // Empty parts are left out rather than listed as empty text: "de_DE" gives a language and a
    // country entry, with no script or variant.
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty())
            entries.push_back({{"key", {{"type", "string"}, {"value", key}}}, {"value", {{"type", "string"}, {"value", value}}}});
    };
    add("kCFLocaleLanguageCodeKey", LocalePart(id, uloc_getLanguage));
    add("kCFLocaleScriptCodeKey", LocalePart(id, uloc_getScript));
    add("kCFLocaleCountryCodeKey", LocalePart(id, uloc_getCountry));
    add("kCFLocaleVariantCodeKey", LocalePart(id, uloc_getVariant));
    nlohmann::json j = {{"type", "Dictionary"}, {"value", entries}};
    // CanonicalLocale can pass caller text through, and a plain dump throws on invalid UTF-8; the
    // replace handler substitutes such bytes instead.
    return CopyText(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

char* PX_NSLocale_localeIdentifierFromComponents_(const char* components)
{
    if (!PX_ENTER("PX_NSLocale_localeIdentifierFromComponents_(" + Arg(components) + ")", "PX_NSLocale_localeIdentifierFromComponents_"))
        return nullptr;
    std::map<std::string, std::string> parts;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(components));
        // Thrown inside the try, so a form of the wrong type takes the same route as unreadable
        // text: the catch below raises the exception and returns null. Entries whose key or value
        // is not text are skipped without an error.
        if (form["type"] != "Dictionary")
            throw TypedFormError("components are no dictionary");
        for (const auto& e : form["value"])
            if (e["key"]["value"].is_string() && e["value"]["value"].is_string())
                parts[e["key"]["value"].get<std::string>()] = e["value"]["value"].get<std::string>();
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    // Parts are joined in a fixed order whatever the dictionary's order: zh, Hant and TW give
    // "zh_Hant_TW". Looking up a missing part in the map inserts an empty string, which the tests
    // below skip.
    std::string id = parts["kCFLocaleLanguageCodeKey"];
    if (!parts["kCFLocaleScriptCodeKey"].empty())
        id += "_" + parts["kCFLocaleScriptCodeKey"];
    if (!parts["kCFLocaleCountryCodeKey"].empty())
        id += "_" + parts["kCFLocaleCountryCodeKey"];
    if (!parts["kCFLocaleVariantCodeKey"].empty())
        id += "_" + parts["kCFLocaleVariantCodeKey"];
    return CopyText(id);
}

char* PX_NSLocale_localeIdentifierFromWindowsLocaleCode_(uint32_t code)
{
    if (!PX_ENTER("PX_NSLocale_localeIdentifierFromWindowsLocaleCode_(" + std::to_string(code) + ")", "PX_NSLocale_localeIdentifierFromWindowsLocaleCode_"))
        return nullptr;
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uloc_getLocaleForLCID(code, buffer, sizeof buffer, &status);
    // A code that ICU does not know gives null. Code 1031, for example, gives "de_DE".
    return U_SUCCESS(status) && n > 0 ? CopyText(std::string(buffer, static_cast<size_t>(n))) : nullptr;
}

uint32_t PX_NSLocale_windowsLocaleCodeFromLocaleIdentifier_(const char* identifier)
{
    if (!PX_ENTER("PX_NSLocale_windowsLocaleCodeFromLocaleIdentifier_(" + Arg(identifier) + ")", "PX_NSLocale_windowsLocaleCodeFromLocaleIdentifier_"))
        return 0;
    // The reverse mapping: "de_DE" gives 1031. ICU returns 0 for a locale without a code, the same
    // value as a refused entry.
    return uloc_getLCID(CanonicalLocale(Arg(identifier)).c_str());
}

char* PX_NSLocale_preferredLanguages()
{
    if (!PX_ENTER("PX_NSLocale_preferredLanguages()", "PX_NSLocale_preferredLanguages"))
        return nullptr;
    std::string id = EnvironmentLocale();
    std::string language = LocalePart(id, uloc_getLanguage);
    std::string country = LocalePart(id, uloc_getCountry);
    // The list has a single entry taken from the environment, with a hyphen between language and
    // country: "de_DE" gives "de-DE", and "en_US_POSIX" gives "en-US".
    return CopyText(TextArray({country.empty() ? language : language + "-" + country}));
}

char* PX_NSLocale_localeIdentifier(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSLocale_localeIdentifier(" + Arg(id) + ")", "PX_NSLocale_localeIdentifier"))
        return nullptr;
    Object* o = Receiver(id, "NSLocale", "localeIdentifier");
    return o ? CopyText(LocaleIdOf(*o)) : nullptr;
}

char* PX_NSLocale_objectForKey_(uint8_t* idUtf8, const char* key)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSLocale_objectForKey_(" + Arg(id) + "," + Arg(key) + ")", "PX_NSLocale_objectForKey_"))
        return nullptr;
    Object* o = Receiver(id, "NSLocale", "objectForKey:");
    if (!o)
        return nullptr;
    // Stays empty when the key is readable but not text; it then matches no known key and the
    // answer is a typed null, not an exception.
    std::string name;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(key));
        if (form["value"].is_string())
            name = form["value"].get<std::string>();
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    const std::string locale = LocaleIdOf(*o);
    std::string value;
    if (name == "kCFLocaleIdentifierKey")
        value = locale;
    else if (name == "kCFLocaleLanguageCodeKey")
        value = LocalePart(locale, uloc_getLanguage);
    else if (name == "kCFLocaleCountryCodeKey")
        value = LocalePart(locale, uloc_getCountry);
    else if (name == "kCFLocaleScriptCodeKey")
        value = LocalePart(locale, uloc_getScript);
    else if (name == "kCFLocaleVariantCodeKey")
        value = LocalePart(locale, uloc_getVariant);
    else
    {
        // These values are not part of the identifier, so they are read as unset number formatter
        // properties through Default.
        static const std::map<std::string, std::string> formatterKeys = {
            {"kCFLocaleCurrencyCodeKey", "currencyCode"}, {"kCFLocaleCurrencySymbolKey", "currencySymbol"},
            {"kCFLocaleDecimalSeparatorKey", "decimalSeparator"}, {"kCFLocaleGroupingSeparatorKey", "groupingSeparator"}};
        auto it = formatterKeys.find(name);
        if (it == formatterKeys.end())
            return CopyText(TypedNull());
        Object probe;
        probe.className = "NSNumberFormatter";
        probe.properties["numberStyle"] = {{"type", "uint"}, {"value", 2}};
        // FormatterLocale resolves this id through Find, so the probe uses the receiver's locale
        // rather than the environment's.
        probe.properties["locale"] = {{"type", "NSLocale"}, {"value", o->id}};
        nlohmann::json v = Default(probe, it->second);
        value = v.is_string() ? v.get<std::string>() : std::string();
    }
    // A part the locale lacks is reported as a typed null: the script key on "de_DE" does so,
    // while its country key gives "DE".
    return CopyText(value.empty() ? TypedNull() : TypedString(value));
}

// The receiver's locale decides the language of the answer and value decides what is named:
// country "DE" asked of a "de_DE" locale gives "Deutschland".
char* PX_NSLocale_displayNameForKey_value_(uint8_t* idUtf8, const char* key, const char* value)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSLocale_displayNameForKey_value_(" + Arg(id) + "," + Arg(key) + "," + Arg(value) + ")", "PX_NSLocale_displayNameForKey_value_"))
        return nullptr;
    Object* o = Receiver(id, "NSLocale", "displayNameForKey:value:");
    if (!o)
        return nullptr;
    std::string k, v;
    try
    {
        nlohmann::json kf = ReadTypedForm(Arg(key)), vf = ReadTypedForm(Arg(value));
        if (!kf["value"].is_string() || !vf["value"].is_string())
            return nullptr;
        k = kf["value"].get<std::string>();
        v = vf["value"].get<std::string>();
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    const std::string display = LocaleIdOf(*o);
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    // A key that none of the branches handles leaves n at -1, which the test after them turns into
    // null.
    int32_t n = -1;
    // The ICU calls take whole locale ids. A country code alone would be read as a language, so
    // that branch puts an underscore before it: "DE" is passed as "_DE".
    if (k == "kCFLocaleIdentifierKey")
        n = uloc_getDisplayName(v.c_str(), display.c_str(), buffer, 256, &status);
    else if (k == "kCFLocaleLanguageCodeKey")
        n = uloc_getDisplayLanguage(v.c_str(), display.c_str(), buffer, 256, &status);
    else if (k == "kCFLocaleCountryCodeKey")
        n = uloc_getDisplayCountry(("_" + v).c_str(), display.c_str(), buffer, 256, &status);
    else if (k == "kCFLocaleCurrencyCodeKey")
    {
        std::u16string code = Utf16(v);
        UBool isChoice = false;
        int32_t length = 0;
        // ICU expects a three-letter code, so other lengths are not passed to it. The returned
        // name is ICU's own storage and is not freed; Utf8 copies it.
        const UChar* name = code.size() == 3 ? ucurr_getName(reinterpret_cast<const UChar*>(code.c_str()), display.c_str(),
                                                             UCURR_LONG_NAME, &isChoice, &length, &status)
                                             : nullptr;
        return name && U_SUCCESS(status) ? CopyText(Utf8(name, length)) : nullptr;
    }
    if (n < 0 || U_FAILURE(status) || n > 256)
        return nullptr;
    return CopyText(Utf8(buffer, n));
}

uint32_t PX_NSNumberFormatter_defaultFormatterBehavior()
{
    // The result of PX_ENTER is ignored because the same number is returned either way.
    PX_ENTER("PX_NSNumberFormatter_defaultFormatterBehavior()", "PX_NSNumberFormatter_defaultFormatterBehavior");
    return 1040;
}

void PX_NSNumberFormatter_setDefaultFormatterBehavior_(uint32_t behavior)
{
    PX_ENTER("PX_NSNumberFormatter_setDefaultFormatterBehavior_(" + std::to_string(behavior) + ")",
          "PX_NSNumberFormatter_setDefaultFormatterBehavior_");
}

char* PX_NSNumberFormatter_localizedStringFromNumber_numberStyle_(double number, uint32_t style)
{
    if (!PX_ENTER("PX_NSNumberFormatter_localizedStringFromNumber_numberStyle_(" + std::to_string(number) + "," + std::to_string(style) + ")",
               "PX_NSNumberFormatter_localizedStringFromNumber_numberStyle_"))
        return nullptr;
    // The probe has no locale property, so the text follows the environment's locale. With style 3
    // and an English locale, 0.25 becomes "25%".
    Object probe;
    probe.className = "NSNumberFormatter";
    probe.properties["numberStyle"] = {{"type", "uint"}, {"value", style}};
    return CopyText(Format(probe, number));
}

char* PX_NSNumberFormatter_stringFromNumber_(uint8_t* idUtf8, double number)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSNumberFormatter_stringFromNumber_(" + Arg(id) + "," + std::to_string(number) + ")", "PX_NSNumberFormatter_stringFromNumber_"))
        return nullptr;
    Object* o = Receiver(id, "NSNumberFormatter", "stringFromNumber:");
    // Format builds a new ICU formatter on each call, so a property changed on the object takes
    // effect at the next call with no cache to refresh.
    return o ? CopyText(Format(*o, number)) : nullptr;
}

// Parses with the same formatter that Format would build, so separators and style must match the
// object's settings. Failure returns 0, which a caller cannot tell from a parsed zero.
double PX_NSNumberFormatter_numberFromString_(uint8_t* idUtf8, const char* text)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSNumberFormatter_numberFromString_(" + Arg(id) + "," + Arg(text) + ")", "PX_NSNumberFormatter_numberFromString_"))
        return 0;
    Object* o = Receiver(id, "NSNumberFormatter", "numberFromString:");
    if (!o)
        return 0;
    Formatter f = Build(*o);
    if (!f)
        return 0;
    std::u16string u = Utf16(Arg(text));
    UErrorCode status = U_ZERO_ERROR;
    int32_t pos = 0;
    double d = unum_parseDouble(f.get(), reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &pos, &status);
    // ICU stops at the first character it cannot use and leaves its index in pos. The whole text
    // must be consumed: "12abc" stops at 2 of 5 and gives 0 rather than 12.
    return U_SUCCESS(status) && pos == static_cast<int32_t>(u.size()) ? d : 0;
}
} // extern "C"
