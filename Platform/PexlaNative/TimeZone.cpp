// Time zones over ICU's zone rules (built from the system's tzdata) and the system's TZif
// files. The system zone is the host's (TZ, else /etc/localtime); the default zone is the
// system zone until a script sets another; a local zone follows the default zone.
#include "Platform/PexlaNative/Icu.h"

#include "Registration/PexlaCoreRegistration.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uenum.h>
#include <unicode/ustring.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace pexla
{
namespace
{
// Answers NSTimeZone calls with ICU, holding each zone as an object that carries little more than
// a name. An entry point first logs the call and resolves its receiver through Zone, then ZoneIdOf
// turns the object into a zone name, and the helpers open a short-lived ICU calendar for that name
// and a moment. An object without a name follows the default zone, which in turn falls back to the
// host's zone. The default name and the abbreviation table are the shared state, both under one
// mutex. Inside, moments are ICU milliseconds; dates from callers pass through ToUDate first.
struct CalendarCloser
{
    void operator()(UCalendar* c) const { ucal_close(c); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

// Guards g_DefaultZone and the abbreviation table. It is not recursive, and DefaultZoneId locks
// it, so neither that function nor ZoneIdOf may be called while it is held.
std::mutex g_Mutex;
std::string g_DefaultZone; // empty: the system zone

// The device's abbreviations (a selection of Foundation's table).
std::map<std::string, std::string>& Abbreviations()
{
    static std::map<std::string, std::string> table = {
        {"ADT", "America/Halifax"},   {"AKDT", "America/Juneau"},    {"AKST", "America/Juneau"},     {"ART", "America/Argentina/Buenos_Aires"},
        {"AST", "America/Halifax"},   {"BDT", "Asia/Dhaka"},         {"BRST", "America/Sao_Paulo"},  {"BRT", "America/Sao_Paulo"},
        {"BST", "Europe/London"},     {"CAT", "Africa/Harare"},      {"CDT", "America/Chicago"},     {"CEST", "Europe/Paris"},
        {"CET", "Europe/Paris"},      {"CLST", "America/Santiago"},  {"CLT", "America/Santiago"},    {"COT", "America/Bogota"},
        {"CST", "America/Chicago"},   {"EAT", "Africa/Addis_Ababa"}, {"EDT", "America/New_York"},    {"EEST", "Europe/Istanbul"},
        {"EET", "Europe/Istanbul"},   {"EST", "America/New_York"},   {"GMT", "GMT"},                 {"GST", "Asia/Dubai"},
        {"HKT", "Asia/Hong_Kong"},    {"HST", "Pacific/Honolulu"},   {"ICT", "Asia/Bangkok"},        {"IRST", "Asia/Tehran"},
        {"IST", "Asia/Calcutta"},     {"JST", "Asia/Tokyo"},         {"KST", "Asia/Seoul"},          {"MDT", "America/Denver"},
        {"MSD", "Europe/Moscow"},     {"MSK", "Europe/Moscow"},      {"MST", "America/Denver"},      {"NZDT", "Pacific/Auckland"},
        {"NZST", "Pacific/Auckland"}, {"PDT", "America/Los_Angeles"}, {"PET", "America/Lima"},       {"PHT", "Asia/Manila"},
        {"PKT", "Asia/Karachi"},      {"PST", "America/Los_Angeles"}, {"SGT", "Asia/Singapore"},     {"UTC", "UTC"},
        {"WAT", "Africa/Lagos"},      {"WEST", "Europe/Lisbon"},     {"WET", "Europe/Lisbon"},       {"WIT", "Asia/Jakarta"},
    };
    return table;
}

// Asks ICU on each call, so a changed TZ is seen by the next caller. A failure, an empty name or
// one that fills all 128 units without room for its terminator gives "GMT", so the result is never
// empty.
std::string HostZone()
{
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucal_getHostTimeZone(buffer, 128, &status);
    return U_SUCCESS(status) && n > 0 && n < 128 ? Utf8(buffer, n) : std::string("GMT");
}

// Foundation's names of fixed offsets: "GMT+0100"; ICU reads "GMT+01:00".
std::string IcuZoneId(const std::string& name)
{
    if (name.size() == 8 && name.compare(0, 3, "GMT") == 0 && (name[3] == '+' || name[3] == '-'))
        return name.substr(0, 6) + ":" + name.substr(6);
    return name;
}

// A known zone's name as ICU resolves it (system zones and GMT offsets), empty otherwise.
std::string KnownZone(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return std::string();
    std::u16string id = Utf16(IcuZoneId(name));
    UChar canonical[128];
    UBool system = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(id.c_str()), static_cast<int32_t>(id.size()), canonical, 128, &system, &status);
    // ICU reports an id it can't resolve as an error, which becomes the empty string that callers
    // test for.
    if (U_FAILURE(status))
        return std::string();
    const std::string resolved = Utf8(canonical, u_strlen(canonical));
    if (system)
        return name;
    // Custom offsets come back as "GMT+01:00".
    return resolved.compare(0, 3, "GMT") == 0 ? name : std::string();
}

// Gives a calendar in the zone, set to the moment in ICU milliseconds, or null when ICU can't open
// it. The locale is fixed because callers read offsets, transitions and names from it, and names
// take their own locale.
Calendar Open(const std::string& zone, double udate)
{
    std::u16string id = Utf16(IcuZoneId(zone));
    UErrorCode status = U_ZERO_ERROR;
    Calendar c(ucal_open(reinterpret_cast<const UChar*>(id.c_str()), static_cast<int32_t>(id.size()), "en_US_POSIX", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status))
        return nullptr;
    ucal_setMillis(c.get(), udate, &status);
    return c;
}

// Milliseconds since 1970, the unit ICU uses, so the result goes to the helpers without ToUDate.
double Now()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Seconds east of GMT at the moment, daylight saving included. For New York in summer, -18000000 +
// 3600000 ms gives -14400. A failure gives 0, the same value as GMT itself.
int Offset(const std::string& zone, double udate)
{
    Calendar c = Open(zone, udate);
    if (!c)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t raw = ucal_get(c.get(), UCAL_ZONE_OFFSET, &status), dst = ucal_get(c.get(), UCAL_DST_OFFSET, &status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

// The daylight part alone, in seconds: 3600000 ms gives 3600. Other methods use "not 0" as their
// test for daylight time, so a failure reads as standard time.
double DstOffset(const std::string& zone, double udate)
{
    Calendar c = Open(zone, udate);
    if (!c)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t dst = ucal_get(c.get(), UCAL_DST_OFFSET, &status);
    return U_SUCCESS(status) ? dst / 1000.0 : 0;
}

// A zone name in a style (0 standard, 1 short standard, 2 daylight, 3 short daylight, 4 generic,
// 5 short generic) for a locale.
std::string DisplayName(const std::string& zone, int style, const std::string& locale, double udate)
{
    // These four styles index the types array below, so its order must match the style numbers.
    // The moment doesn't choose between standard and daylight here; the caller does that through
    // the style.
    if (style >= 0 && style <= 3)
    {
        Calendar c = Open(zone, udate);
        if (!c)
            return std::string();
        static const UCalendarDisplayNameType types[] = {UCAL_STANDARD, UCAL_SHORT_STANDARD, UCAL_DST, UCAL_SHORT_DST};
        UChar buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = ucal_getTimeZoneDisplayName(c.get(), types[style], locale.c_str(), buffer, 256, &status);
        return U_SUCCESS(status) && n <= 256 ? Utf8(buffer, n) : std::string();
    }
    // A style outside 0 to 5 gives an empty name rather than an error.
    if (style != 4 && style != 5)
        return std::string();
    // ICU's calendar call offers no generic names, so styles 4 and 5 format the moment with a
    // pattern that holds nothing but the zone field, long or short.
    std::u16string id = Utf16(IcuZoneId(zone)), pattern = Utf16(style == 4 ? "vvvv" : "v");
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* f = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), reinterpret_cast<const UChar*>(id.c_str()),
                               static_cast<int32_t>(id.size()), reinterpret_cast<const UChar*>(pattern.c_str()),
                               static_cast<int32_t>(pattern.size()), &status);
    if (U_FAILURE(status))
        return std::string();
    UChar buffer[256];
    int32_t n = udat_format(f, udate, buffer, 256, nullptr, &status);
    // Closed before the status is checked, so the formatter is released on success and failure
    // alike.
    udat_close(f);
    return U_SUCCESS(status) && n <= 256 ? Utf8(buffer, n) : std::string();
}

// An empty name makes a local zone. It gets no "name" property, and that absence is what ZoneIdOf
// reads as "follow the default zone". Callers check a name with KnownZone first where it comes
// from a script.
Object& NewZone(const std::string& name)
{
    DefineStandInClasses();
    Object& o = NewObject(name.empty() ? "__NSLocalTimeZone" : "__NSTimeZone");
    if (!name.empty())
        o.properties["name"] = {{"type", "string"}, {"value", name}};
    return o;
}

// Shared opening of the instance methods: logs the call, then looks up the receiver. Null means
// the caller must stop and return its neutral value. hasArgs is separate from args so that an
// empty argument is still logged, as "f(id,)" and not "f(id)".
Object* Zone(const char* id, const char* selector, const std::string& entry, const std::string& args = std::string(), bool hasArgs = false)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + (hasArgs ? "," + args : std::string()) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSTimeZone", selector);
}

std::string DateText(double seconds) { return nlohmann::json(seconds).dump(); }
} // namespace

// Takes g_Mutex itself, so it must be called without the lock. The name is returned as a copy,
// which stays valid after another thread sets a new default.
std::string DefaultZoneId()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    return g_DefaultZone.empty() ? HostZone() : g_DefaultZone;
}

// A null object and one without a name both give the default zone as it is now, so a local zone's
// answer changes when the default does. May lock g_Mutex.
std::string ZoneIdOf(const Object* timeZone)
{
    if (!timeZone)
        return DefaultZoneId();
    auto it = timeZone->properties.find("name");
    return it == timeZone->properties.end() ? DefaultZoneId() : (*it)["value"].get<std::string>();
}
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSTimeZone_alloc_initWithName_(const char* className, const char* name)
{
    if (!PX_ENTER("PX_NSTimeZone_alloc_initWithName_(" + Arg(className) + "," + Arg(name) + ")", "PX_NSTimeZone_alloc_initWithName_"))
        return nullptr;
    // A null result covers both an unknown zone name and a class that isn't an NSTimeZone.
    const std::string zone = KnownZone(Arg(name));
    return IsKindOf(Arg(className), "NSTimeZone") && !zone.empty() ? HandOut(NewZone(zone)) : nullptr;
}

char* PX_NSTimeZone_alloc_initWithName_data_(const char* className, const char* name, const char* data)
{
    if (!PX_ENTER("PX_NSTimeZone_alloc_initWithName_data_(" + Arg(className) + "," + Arg(name) + "," + Arg(data) + ")",
               "PX_NSTimeZone_alloc_initWithName_data_"))
        return nullptr;
    const std::string zone = KnownZone(Arg(name));
    // The data is optional: null or empty text means none. Text that doesn't lead to an NSData
    // object makes the whole call return null below.
    Object* bytes = data && *data ? Receiver(data, "NSData", "initWithName:data:") : nullptr;
    if (!IsKindOf(Arg(className), "NSTimeZone") || zone.empty() || (data && *data && !bytes))
        return nullptr;
    Object& o = NewZone(zone);
    // The rules are ICU's for the name; the data is kept as the zone's data.
    if (bytes)
        StoreProperty(o, "data", {{"type", bytes->className}, {"value", bytes->id}});
    return HandOut(o);
}

char* PX_NSTimeZone_abbreviationDictionary()
{
    if (!PX_ENTER("PX_NSTimeZone_abbreviationDictionary()", "PX_NSTimeZone_abbreviationDictionary"))
        return nullptr;
    nlohmann::json entries = nlohmann::json::array();
    // Held until the text is built, so a concurrent replacement can't change the table during the
    // loop.
    std::lock_guard<std::mutex> lock(g_Mutex);
    for (const auto& [k, v] : Abbreviations())
        entries.push_back({{"key", {{"type", "string"}, {"value", k}}}, {"value", {{"type", "string"}, {"value", v}}}});
    return CopyText(nlohmann::json({{"type", "Dictionary"}, {"value", entries}}).dump());
}

void PX_NSTimeZone_setAbbreviationDictionary_(const char* dictionary)
{
    if (!PX_ENTER("PX_NSTimeZone_setAbbreviationDictionary_(" + Arg(dictionary) + ")", "PX_NSTimeZone_setAbbreviationDictionary_"))
        return;
    // Filled apart from the shared table, so one bad entry raises the exception and leaves the old
    // abbreviations whole.
    std::map<std::string, std::string> table;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(dictionary));
        if (form["type"] != "Dictionary")
            throw TypedFormError("the abbreviations are no dictionary");
        for (const auto& e : form["value"])
        {
            if (!e["key"]["value"].is_string() || !e["value"]["value"].is_string())
                throw TypedFormError("abbreviations and names are texts");
            // A repeated key keeps its last value. Zone names aren't checked here;
            // timeZoneWithAbbreviation: checks them at lookup.
            table[e["key"]["value"].get<std::string>()] = e["value"]["value"].get<std::string>();
        }
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Replaces the whole table: abbreviations missing from the new dictionary, built-in ones
    // included, are no longer found.
    Abbreviations() = table;
}

char* PX_NSTimeZone_defaultTimeZone()
{
    if (!PX_ENTER("PX_NSTimeZone_defaultTimeZone()", "PX_NSTimeZone_defaultTimeZone"))
        return nullptr;
    return HandOut(NewZone(DefaultZoneId()));
}

void PX_NSTimeZone_setDefaultTimeZone_(const char* zone)
{
    if (!PX_ENTER("PX_NSTimeZone_setDefaultTimeZone_(" + Arg(zone) + ")", "PX_NSTimeZone_setDefaultTimeZone_"))
        return;
    Object* o = zone && *zone ? Receiver(zone, "NSTimeZone", "setDefaultTimeZone:") : nullptr;
    if (!o)
    {
        // The nil exception is raised just for a missing argument; an id that gave no receiver
        // returns without it.
        if (!zone || !*zone)
            Throw("NSInvalidArgumentException: *** +[NSTimeZone setDefaultTimeZone:]: nil argument");
        return;
    }
    // Must come before the lock, because ZoneIdOf locks g_Mutex for a local zone and would
    // deadlock. Setting a local zone as default stores the name it has now, so the default doesn't
    // refer to itself.
    const std::string name = ZoneIdOf(o);
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_DefaultZone = name;
}

char* PX_NSTimeZone_knownTimeZoneNames()
{
    if (!PX_ENTER("PX_NSTimeZone_knownTimeZoneNames()", "PX_NSTimeZone_knownTimeZoneNames"))
        return nullptr;
    std::vector<std::string> names;
    UErrorCode status = U_ZERO_ERROR;
    // Canonical location zones leave out aliases and zones tied to no place, so this list is
    // narrower than what KnownZone accepts. The two nulls mean no filter by region or by offset.
    UEnumeration* e = ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, &status);
    const char* id;
    int32_t length;
    // ICU owns the returned text and may reuse it on the next step, so each name is copied at
    // once. A null id ends the list.
    while (U_SUCCESS(status) && (id = uenum_next(e, &length, &status)))
        names.emplace_back(id, static_cast<size_t>(length));
    uenum_close(e);
    return CopyText(TypedArrayOfStrings(names));
}

char* PX_NSTimeZone_localTimeZone()
{
    if (!PX_ENTER("PX_NSTimeZone_localTimeZone()", "PX_NSTimeZone_localTimeZone"))
        return nullptr;
    // The empty name makes the zone that follows the default.
    return HandOut(NewZone(""));
}

void PX_NSTimeZone_resetSystemTimeZone()
{
    // The system zone is read from the host every time; nothing is cached to forget.
    PX_ENTER("PX_NSTimeZone_resetSystemTimeZone()", "PX_NSTimeZone_resetSystemTimeZone");
}

char* PX_NSTimeZone_systemTimeZone()
{
    if (!PX_ENTER("PX_NSTimeZone_systemTimeZone()", "PX_NSTimeZone_systemTimeZone"))
        return nullptr;
    // Stores the host's name at this moment, so unlike a local zone this object doesn't change
    // when the host's zone does.
    return HandOut(NewZone(HostZone()));
}

char* PX_NSTimeZone_timeZoneDataVersion()
{
    if (!PX_ENTER("PX_NSTimeZone_timeZoneDataVersion()", "PX_NSTimeZone_timeZoneDataVersion"))
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const char* version = ucal_getTZDataVersion(&status);
    return U_SUCCESS(status) && version ? CopyText(version) : nullptr;
}

char* PX_NSTimeZone_timeZoneForSecondsFromGMT_(int32_t seconds)
{
    if (!PX_ENTER("PX_NSTimeZone_timeZoneForSecondsFromGMT_(" + std::to_string(seconds) + ")", "PX_NSTimeZone_timeZoneForSecondsFromGMT_"))
        return nullptr;
    // Offsets past 18 hours (64800 seconds) either way give null. The check also keeps std::abs
    // away from the lowest int, whose absolute value doesn't fit.
    if (seconds < -18 * 3600 || seconds > 18 * 3600)
        return nullptr;
    const int minutes = std::abs(seconds) / 60;
    char name[16];
    // The sign is written apart from the digits, which come from the absolute value: -12600 gives
    // 210 minutes and "GMT-0330". Zero becomes plain "GMT" below.
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return HandOut(NewZone(seconds == 0 ? "GMT" : name));
}

char* PX_NSTimeZone_timeZoneWithAbbreviation_(const char* abbreviation)
{
    if (!PX_ENTER("PX_NSTimeZone_timeZoneWithAbbreviation_(" + Arg(abbreviation) + ")", "PX_NSTimeZone_timeZoneWithAbbreviation_"))
        return nullptr;
    std::string name;
    {
        // The lock covers the iterator's use; the name is copied out, and the object is made after
        // the lock is released. KnownZone takes no lock, so it may run here.
        std::lock_guard<std::mutex> lock(g_Mutex);
        auto it = Abbreviations().find(Arg(abbreviation));
        if (it != Abbreviations().end())
            name = KnownZone(it->second);
    }
    // Empty for an unknown abbreviation and also for a known one whose table entry names no valid
    // zone.
    return name.empty() ? nullptr : HandOut(NewZone(name));
}

char* PX_NSTimeZone_abbreviation(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "abbreviation", "PX_NSTimeZone_abbreviation");
    if (!o)
        return nullptr;
    // Read once, so the daylight test and the name describe the same moment. Style 3 is short
    // daylight and 1 short standard, for example "EDT" or "EST".
    const double now = Now();
    const std::string zone = ZoneIdOf(o);
    return CopyText(DisplayName(zone, DstOffset(zone, now) != 0 ? 3 : 1, "en_US", now));
}

char* PX_NSTimeZone_abbreviationForDate_(uint8_t* idUtf8, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "abbreviationForDate:", "PX_NSTimeZone_abbreviationForDate_", DateText(date), true);
    if (!o)
        return nullptr;
    const std::string zone = ZoneIdOf(o);
    // The date decides the style, so a July date in New York gives "EDT" even when asked in
    // winter.
    return CopyText(DisplayName(zone, DstOffset(zone, ToUDate(date)) != 0 ? 3 : 1, "en_US", ToUDate(date)));
}

char* PX_NSTimeZone_data(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "data", "PX_NSTimeZone_data");
    if (!o)
        return nullptr;
    // Data given at creation wins over the system's file.
    if (Object* kept = PropertyObject(*o, "NSTimeZone", "data"))
        return HandOut(*kept);
    // The zone's compiled rules as the system keeps them (names come from ICU's list only).
    std::vector<uint8_t> bytes;
    std::string failure;
    // A local zone reads the file of the current default. A name with no file there, such as
    // "GMT+0100", gives null.
    if (!ReadFileBytes("/usr/share/zoneinfo/" + ZoneIdOf(o), bytes, failure))
        return nullptr;
    return HandOut(NewDataObject(std::move(bytes)));
}

double PX_NSTimeZone_daylightSavingTimeOffset(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "daylightSavingTimeOffset", "PX_NSTimeZone_daylightSavingTimeOffset");
    return o ? DstOffset(ZoneIdOf(o), Now()) : 0;
}

double PX_NSTimeZone_daylightSavingTimeOffsetForDate_(uint8_t* idUtf8, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "daylightSavingTimeOffsetForDate:", "PX_NSTimeZone_daylightSavingTimeOffsetForDate_", DateText(date), true);
    return o ? DstOffset(ZoneIdOf(o), ToUDate(date)) : 0;
}

char* PX_NSTimeZone_description(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "description", "PX_NSTimeZone_description");
    if (!o)
        return nullptr;
    const double now = Now();
    const std::string zone = ZoneIdOf(o);
    // For New York in summer this reads "America/New_York (EDT) offset -14400 (Daylight)".
    return CopyText(zone + " (" + DisplayName(zone, DstOffset(zone, now) != 0 ? 3 : 1, "en_US", now) + ") offset " +
                    std::to_string(Offset(zone, now)) + (DstOffset(zone, now) != 0 ? " (Daylight)" : ""));
}

int32_t PX_NSTimeZone_isDaylightSavingTime(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "isDaylightSavingTime", "PX_NSTimeZone_isDaylightSavingTime");
    return o && DstOffset(ZoneIdOf(o), Now()) != 0;
}

int32_t PX_NSTimeZone_isDaylightSavingTimeForDate_(uint8_t* idUtf8, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "isDaylightSavingTimeForDate:", "PX_NSTimeZone_isDaylightSavingTimeForDate_", DateText(date), true);
    return o && DstOffset(ZoneIdOf(o), ToUDate(date)) != 0;
}

int32_t PX_NSTimeZone_isEqualToTimeZone_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "isEqualToTimeZone:", "PX_NSTimeZone_isEqualToTimeZone_", Arg(other), true);
    Object* b = o && other && *other ? Receiver(other, "NSTimeZone", "isEqualToTimeZone:") : nullptr;
    // Compares names alone: kept data plays no part, a local zone equals a named zone that matches
    // the current default, and two aliases of one zone differ.
    return o && b && ZoneIdOf(o) == ZoneIdOf(b);
}

char* PX_NSTimeZone_localizedName_locale_(uint8_t* idUtf8, int32_t style, const char* locale)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "localizedName:locale:", "PX_NSTimeZone_localizedName_locale_", std::to_string(style) + "," + Arg(locale), true);
    if (!o)
        return nullptr;
    Object* l = locale && *locale ? Receiver(locale, "NSLocale", "localizedName:locale:") : nullptr;
    // A locale that was given but can't be resolved ends the call with null; a missing one falls
    // back to the environment's locale.
    if (locale && *locale && !l)
        return nullptr;
    const std::string name = DisplayName(ZoneIdOf(o), style, l ? LocaleIdOf(*l) : EnvironmentLocale(), Now());
    return name.empty() ? nullptr : CopyText(name);
}

char* PX_NSTimeZone_name(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "name", "PX_NSTimeZone_name");
    return o ? CopyText(ZoneIdOf(o)) : nullptr;
}

namespace
{
// The next transition after a date, 0 (no date) when the zone has none.
double NextTransition(const Object& o, double udate)
{
    Calendar c = Open(ZoneIdOf(&o), udate);
    UDate next = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The search is strictly after the calendar's moment, so passing a transition's own date gives
    // the following one. ICU returns false when there is none, as for fixed offsets.
    if (!c || !ucal_getTimeZoneTransitionDate(c.get(), UCAL_TZ_TRANSITION_NEXT, &next, &status) || U_FAILURE(status))
        return 0;
    return FromUDate(next);
}
} // namespace

double PX_NSTimeZone_nextDaylightSavingTimeTransition(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "nextDaylightSavingTimeTransition", "PX_NSTimeZone_nextDaylightSavingTimeTransition");
    return o ? NextTransition(*o, Now()) : 0;
}

double PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_(uint8_t* idUtf8, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "nextDaylightSavingTimeTransitionAfterDate:", "PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_",
                     DateText(date), true);
    return o ? NextTransition(*o, ToUDate(date)) : 0;
}

int32_t PX_NSTimeZone_secondsFromGMT(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "secondsFromGMT", "PX_NSTimeZone_secondsFromGMT");
    return o ? Offset(ZoneIdOf(o), Now()) : 0;
}

int32_t PX_NSTimeZone_secondsFromGMTForDate_(uint8_t* idUtf8, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Zone(id, "secondsFromGMTForDate:", "PX_NSTimeZone_secondsFromGMTForDate_", DateText(date), true);
    return o ? Offset(ZoneIdOf(o), ToUDate(date)) : 0;
}

// Test hook: changes the host's time zone, as a person changing the device's, and posts the
// system time zone's change.
void PX_test_setTimeZone(const char* name)
{
    if (name && *name)
        setenv("TZ", name, 1);
    else
        unsetenv("TZ");
    // Posted after the environment changes, so an observer that asks for the system zone gets the
    // new one.
    PostNotification("NSSystemTimeZoneDidChangeNotification", nullptr);
}
} // extern "C"
