// Calendars and date components over ICU's calendars. A calendar keeps its identifier, its
// locale and time zone objects and, when set, its first weekday and minimum days in the first
// week; every question opens an ICU calendar with those.
#include "Platform/PexlaNative/Icu.h"

#include "Registration/PexlaCoreRegistration.h"

#include <unicode/ucal.h>

#include <memory>

namespace pexla
{
namespace
{
// Component returns this for a field that is not set, and the code that reads components skips it.
// It is the largest int32_t, so a component holding that very value counts as unset too.
constexpr int32_t kUndefined = 0x7fffffff; // NSUndefinedDateComponent
// Unsigned, because it is handed out as an ordinal and as the location of an empty NSRange, where
// kUndefined is compared with signed component values.
constexpr uint32_t kNotFound = 0x7fffffff;

struct CalendarCloser
{
    // unique_ptr does not call its deleter on null, so an empty Calendar needs no check here.
    void operator()(UCalendar* c) const { ucal_close(c); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

// Foundation's calendar identifiers are ICU's calendar keywords.
bool KnownIdentifier(const std::string& id)
{
    // The match is exact and case-sensitive. An accepted identifier goes unchanged into ICU's
    // locale string in Open.
    static const char* ids[] = {"gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil", "japanese", "roc",
                                "persian", "indian", "iso8601", "coptic", "ethiopic"};
    for (const char* i : ids)
        if (id == i)
            return true;
    return false;
}

// A missing or non-string identifier falls back to "gregorian", so Open has a calendar keyword to
// pass in either case.
std::string Identifier(const Object& calendar)
{
    nlohmann::json v = PropertyValue(calendar, "NSCalendar", "calendarIdentifier");
    return v.is_string() ? v.get<std::string>() : std::string("gregorian");
}

// An ICU calendar for the NSCalendar at a date; `zone` replaces the calendar's time zone.
Calendar Open(const Object& calendar, double udate, const Object* zone = nullptr)
{
    // A null `zone` means the calendar's own zone. DateFromComponents relies on this: it passes
    // the components' time zone, which is null when they have none.
    const std::string zoneId = ZoneIdOf(zone ? zone : PropertyObject(calendar, "NSCalendar", "timeZone"));
    Object* locale = PropertyObject(calendar, "NSCalendar", "locale");
    const std::string localeId = (locale ? LocaleIdOf(*locale) : EnvironmentLocale()) + "@calendar=" + Identifier(calendar);
    // An eight-character GMT offset gets the colon of ICU's custom zone form: "GMT+0530" becomes
    // "GMT+05:30". Other names, such as "Europe/Paris", pass through as they are.
    std::u16string id = Utf16(zoneId.size() == 8 && zoneId.compare(0, 3, "GMT") == 0 ? zoneId.substr(0, 6) + ":" + zoneId.substr(6) : zoneId);
    UErrorCode status = U_ZERO_ERROR;
    // UCAL_DEFAULT lets the locale's "@calendar=" keyword choose the calendar system;
    // UCAL_GREGORIAN would override it.
    Calendar c(ucal_open(reinterpret_cast<const UChar*>(id.c_str()), static_cast<int32_t>(id.size()), localeId.c_str(), UCAL_DEFAULT, &status));
    if (U_FAILURE(status))
        return nullptr;
    // The property map is read directly so that just the stored settings are applied.
    // CalendarDefault opens a calendar through this function to learn the locale's values, so
    // asking for a default here could lead back into it.
    auto it = calendar.properties.find("firstWeekday");
    if (it != calendar.properties.end())
        ucal_setAttribute(c.get(), UCAL_FIRST_DAY_OF_WEEK, (*it)["value"].get<int32_t>());
    it = calendar.properties.find("minimumDaysInFirstWeek");
    if (it != calendar.properties.end())
        ucal_setAttribute(c.get(), UCAL_MINIMAL_DAYS_IN_FIRST_WEEK, (*it)["value"].get<int32_t>());
    ucal_setMillis(c.get(), udate, &status);
    // The move is required: inside a conditional expression `c` is an ordinary lvalue, and a
    // unique_ptr cannot be copied.
    return U_SUCCESS(status) ? std::move(c) : nullptr;
}

// NSCalendarUnit bits and the ICU fields behind them.
enum Unit : uint32_t
{
    // The values are bits so that a caller can ask for several components at once: year, month and
    // day together are 4 + 8 + 16 = 28. Range and ordinality questions compare whole values
    // instead, so there each argument must be one single unit.
    kEra = 1 << 1,
    kYear = 1 << 2,
    kMonth = 1 << 3,
    kDay = 1 << 4,
    kHour = 1 << 5,
    kMinute = 1 << 6,
    kSecond = 1 << 7,
    kWeek = 1 << 8,
    kWeekday = 1 << 9,
    kWeekdayOrdinal = 1 << 10,
    // Has no row in kFields. Where a quarter is supported it is worked out from the month or given
    // as a fixed range.
    kQuarter = 1 << 11,
    kWeekOfMonth = 1 << 12,
    kWeekOfYear = 1 << 13,
    kYearForWeekOfYear = 1 << 14,
    // This bit and the next ask for objects rather than numbers, so they have no row in kFields
    // and are handled separately when components are read from a date.
    kCalendarUnit = 1 << 20,
    kTimeZoneUnit = 1 << 21,
};

// One row ties a unit bit to the property name in NSDateComponents and to the ICU field. The same
// rows serve both directions: the offset is added when reading from ICU and subtracted when
// writing to it.
struct UnitField
{
    uint32_t unit;
    const char* key;
    UCalendarDateFields field;
    int offset; // Foundation's value minus ICU's (months count from 1)
};
// The order of the rows matters in DateFromComponents, which sets fields in this order: ICU
// resolves conflicting fields in favour of those set last. "week" and "weekOfYear" share one ICU
// field, so when both are set the later row, "weekOfYear", wins.
const UnitField kFields[] = {
    {kEra, "era", UCAL_ERA, 0},
    {kYear, "year", UCAL_YEAR, 0},
    {kMonth, "month", UCAL_MONTH, 1},
    {kDay, "day", UCAL_DATE, 0},
    {kHour, "hour", UCAL_HOUR_OF_DAY, 0},
    {kMinute, "minute", UCAL_MINUTE, 0},
    {kSecond, "second", UCAL_SECOND, 0},
    {kWeek, "week", UCAL_WEEK_OF_YEAR, 0},
    {kWeekday, "weekday", UCAL_DAY_OF_WEEK, 0},
    {kWeekdayOrdinal, "weekdayOrdinal", UCAL_DAY_OF_WEEK_IN_MONTH, 0},
    {kWeekOfMonth, "weekOfMonth", UCAL_WEEK_OF_MONTH, 0},
    {kWeekOfYear, "weekOfYear", UCAL_WEEK_OF_YEAR, 0},
    {kYearForWeekOfYear, "yearForWeekOfYear", UCAL_YEAR_WOY, 0},
};

// Matches a single unit exactly, so a combination of bits gives null, as do the quarter, calendar
// and time zone units. The pointer is into the static table and must not be freed.
const UnitField* FieldOf(uint32_t unit)
{
    for (const UnitField& f : kFields)
        if (f.unit == unit)
            return &f;
    return nullptr;
}

// A failed read gives 0 and callers add their offset to it without a further check, so a failed
// month would read as 1.
int32_t Get(UCalendar* c, UCalendarDateFields field)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t v = ucal_get(c, field, &status);
    return U_SUCCESS(status) ? v : 0;
}

// Stores the value in the typed form the properties use, for example {"type":"int","value":3},
// replacing what the key held before.
void SetComponent(Object& components, const char* key, int32_t value)
{
    components.properties[key] = {{"type", "int"}, {"value", value}};
}

// A value that is not a number counts as unset, so callers need to compare with kUndefined and
// nothing else.
int32_t Component(const Object& components, const char* key)
{
    nlohmann::json v = PropertyValue(components, "NSDateComponents", key);
    return v.is_number() ? v.get<int32_t>() : kUndefined;
}

// Shared entry step of the calendar functions: it builds the call text, such as
// "name(id,arg1,arg2)", passes it to PX_ENTER and looks up the receiver only if that lets the call
// go on. Callers must test the result for null.
Object* CalendarOf(const char* id, const char* selector, const std::string& entry, const std::string& args)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + (args.empty() ? std::string() : "," + args) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSCalendar", selector);
}

// A null or empty id means no components were passed, and is answered with null before any
// receiver lookup.
Object* ComponentsArgument(const char* id, const char* selector)
{
    return id && *id ? Receiver(id, "NSDateComponents", selector) : nullptr;
}

// The JSON form keeps enough digits to read back the same double, where std::to_string would cut
// it to six decimals. It is used for the call text.
std::string Seconds(double d) { return nlohmann::json(d).dump(); }

// A date's seconds, or 0 for none (the failure value every date result takes).
double DateOf(UCalendar* c)
{
    UErrorCode status = U_ZERO_ERROR;
    const double udate = ucal_getMillis(c, &status);
    return U_SUCCESS(status) ? FromUDate(udate) : 0;
}

// The date the components name in the calendar (missing fields from 0001-01-01 00:00:00).
double DateFromComponents(const Object& calendar, const Object& components)
{
    // The date 0 is a placeholder, since the fields are cleared next. A time zone on the
    // components takes precedence over the calendar's.
    Calendar c = Open(calendar, 0, PropertyObject(components, "NSDateComponents", "timeZone"));
    if (!c)
        return 0;
    // Without clearing, the fields of the date used for opening would fill in whatever the
    // components leave out.
    ucal_clear(c.get());
    // The defaults go in before the components so that a given field replaces its default. Year
    // 2024 and month 3 alone give 1 March 2024 at midnight.
    ucal_set(c.get(), UCAL_YEAR, 1);
    ucal_set(c.get(), UCAL_MONTH, 0);
    ucal_set(c.get(), UCAL_DATE, 1);
    for (const UnitField& f : kFields)
    {
        // Values beyond a field's range carry over, because ICU calendars are lenient by default:
        // year 2023 with month 14 sets ICU month 13, which is February 2024.
        const int32_t v = Component(components, f.key);
        if (v != kUndefined)
            ucal_set(c.get(), f.field, v - f.offset);
    }
    // Tells a leap month from the ordinary month of the same number, as in the Chinese calendar.
    // Components read from a date carry this flag along with the month.
    nlohmann::json leap = PropertyValue(components, "NSDateComponents", "isLeapMonth");
    if (leap.is_boolean() && leap.get<bool>())
        ucal_set(c.get(), UCAL_IS_LEAP_MONTH, 1);
    // The calls above merely record fields; ICU resolves them into a time here, so an impossible
    // combination shows up as a failure at this point and gives 0.
    return DateOf(c.get());
}

Object& NewComponents() { return *Allocate("NSDateComponents"); }

// What a new calendar is: Gregorian in the current locale and the local time zone.
void InitCalendar(Object& o)
{
    // A starting value: initWithCalendarIdentifier: writes its own identifier under the same key
    // afterwards.
    o.properties["calendarIdentifier"] = {{"type", "string"}, {"value", "gregorian"}};
    Object& locale = NewObject("NSLocale"); // no identifier: it follows the environment
    // Properties that refer to objects go through StoreProperty with the object's id, while plain
    // strings, numbers and booleans are written straight into the map.
    StoreProperty(o, "locale", {{"type", locale.className}, {"value", locale.id}});
    Object& zone = NewObject("__NSLocalTimeZone");
    StoreProperty(o, "timeZone", {{"type", zone.className}, {"value", zone.id}});
}

// Unset weekday settings read what the calendar's locale gives.
nlohmann::json CalendarDefault(const Object& o, const std::string& key)
{
    // Null JSON stands for "no default" for other keys.
    if (key != "firstWeekday" && key != "minimumDaysInFirstWeek")
        return nlohmann::json();
    // The date does not matter, as both settings come from the locale. For a US locale they are 1
    // (Sunday) and 1, for a German one 2 (Monday) and 4.
    Calendar c = Open(o, 0);
    if (!c)
        return nlohmann::json();
    return ucal_getAttribute(c.get(), key == "firstWeekday" ? UCAL_FIRST_DAY_OF_WEEK : UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
}

// The comma expression runs both registrations while this unit's static objects are initialized;
// the variable exists to give them a place to run.
const bool kCalendarSetUp = (SetInitializer("NSCalendar", InitCalendar), SetDefaultProvider("NSCalendar", CalendarDefault), true);

// Builds text such as {"type":"NSRange","value":{"length":31,"location":1}}; the JSON library
// sorts the keys by name.
std::string RangeText(uint64_t location, uint64_t length)
{
    return nlohmann::json({{"type", "NSRange"}, {"value", {{"location", location}, {"length", length}}}}).dump();
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSCalendar_alloc_initWithCalendarIdentifier_(const char* className, const char* identifier)
{
    if (!PX_ENTER("PX_NSCalendar_alloc_initWithCalendarIdentifier_(" + Arg(className) + "," + Arg(identifier) + ")",
               "PX_NSCalendar_alloc_initWithCalendarIdentifier_"))
        return nullptr;
    // Both checks come before Allocate, so a wrong class or an unknown identifier leaves no object
    // behind.
    if (!IsKindOf(Arg(className), "NSCalendar") || !KnownIdentifier(Arg(identifier)))
        return nullptr;
    Object* o = Allocate(Arg(className));
    // Replaces the Gregorian default from InitCalendar; the locale and time zone set there stay.
    o->properties["calendarIdentifier"] = {{"type", "string"}, {"value", Arg(identifier)}};
    return HandOut(*o);
}

// Needs no setup of its own because InitCalendar supplies the identifier, locale and time zone.
// Each call allocates a new object.
char* PX_NSCalendar_currentCalendar()
{
    if (!PX_ENTER("PX_NSCalendar_currentCalendar()", "PX_NSCalendar_currentCalendar"))
        return nullptr;
    return HandOut(*Allocate("NSCalendar"));
}

char* PX_NSCalendar_autoupdatingCurrentCalendar()
{
    if (!PX_ENTER("PX_NSCalendar_autoupdatingCurrentCalendar()", "PX_NSCalendar_autoupdatingCurrentCalendar"))
        return nullptr;
    return HandOut(*Allocate("NSCalendar"));
}

char* PX_NSCalendar_calendarIdentifier(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "calendarIdentifier", "PX_NSCalendar_calendarIdentifier", "");
    return o ? CopyText(Identifier(*o)) : nullptr;
}

char* PX_NSCalendar_components_fromDate_(uint8_t* idUtf8, uint32_t units, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "components:fromDate:", "PX_NSCalendar_components_fromDate_", std::to_string(units) + "," + Seconds(date));
    // A missing receiver and a failed open both end as an empty Calendar, so the one check below
    // covers both.
    Calendar c = o ? Open(*o, ToUDate(date)) : nullptr;
    if (!c)
        return nullptr;
    Object& components = NewComponents();
    // Units not asked for are left unset rather than stored as 0. With units 28, 9 March 2024
    // gives year 2024, month 3 (ICU's 2 plus 1) and day 9.
    for (const UnitField& f : kFields)
        if (units & f.unit)
            SetComponent(components, f.key, Get(c.get(), f.field) + f.offset);
    // ICU months count from 0 and the division drops the remainder: August is 7, 7 / 3 is 2, so
    // the quarter is 3.
    if (units & kQuarter)
        SetComponent(components, "quarter", Get(c.get(), UCAL_MONTH) / 3 + 1);
    if (units & kMonth)
        components.properties["isLeapMonth"] = {{"type", "bool"}, {"value", Get(c.get(), UCAL_IS_LEAP_MONTH) != 0}};
    // Refers to the receiver itself, which lets the components later answer their own date through
    // PX_NSDateComponents_date.
    if (units & kCalendarUnit)
        StoreProperty(components, "calendar", {{"type", o->className}, {"value", o->id}});
    if (units & kTimeZoneUnit)
        if (Object* zone = PropertyObject(*o, "NSCalendar", "timeZone"))
            StoreProperty(components, "timeZone", {{"type", zone->className}, {"value", zone->id}});
    return HandOut(components);
}

char* PX_NSCalendar_components_fromDate_toDate_options_(uint8_t* idUtf8, uint32_t units, double from, double to, uint32_t options)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "components:fromDate:toDate:options:", "PX_NSCalendar_components_fromDate_toDate_options_",
                           std::to_string(units) + "," + Seconds(from) + "," + Seconds(to) + "," + std::to_string(options));
    Calendar c = o ? Open(*o, ToUDate(from)) : nullptr;
    if (!c)
        return nullptr;
    Object& components = NewComponents();
    // Largest unit first: each difference moves the calendar on by what it counted.
    const struct
    {
        // Weeks of the year and weeks count the same ICU field. If both are asked for, the first
        // takes the whole weeks and the second finds 0 left.
        uint32_t unit;
        const char* key;
        UCalendarDateFields field;
    } order[] = {{kEra, "era", UCAL_ERA},       {kYear, "year", UCAL_YEAR},        {kMonth, "month", UCAL_MONTH},
                 {kWeekOfYear, "weekOfYear", UCAL_WEEK_OF_YEAR}, {kWeek, "week", UCAL_WEEK_OF_YEAR},
                 {kDay, "day", UCAL_DATE},      {kHour, "hour", UCAL_HOUR_OF_DAY}, {kMinute, "minute", UCAL_MINUTE},
                 {kSecond, "second", UCAL_SECOND}};
    for (const auto& f : order)
        if (units & f.unit)
        {
            // A fresh status for each unit, since ICU functions do nothing when handed one that
            // already holds a failure.
            UErrorCode status = U_ZERO_ERROR;
            // From 15 January to 20 March 2024, month and day give 2 and 5, because the month step
            // leaves the calendar at 15 March; day alone gives 65. The counts are negative when
            // `to` is the earlier date.
            const int32_t n = ucal_getFieldDifference(c.get(), ToUDate(to), f.field, &status);
            SetComponent(components, f.key, U_SUCCESS(status) ? n : 0);
        }
    return HandOut(components);
}

double PX_NSCalendar_dateByAddingComponents_toDate_options_(uint8_t* idUtf8, const char* components, double date, uint32_t options)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "dateByAddingComponents:toDate:options:", "PX_NSCalendar_dateByAddingComponents_toDate_options_",
                           Arg(components) + "," + Seconds(date) + "," + std::to_string(options));
    Object* comps = o ? ComponentsArgument(components, "dateByAddingComponents:toDate:options:") : nullptr;
    Calendar c = o && comps ? Open(*o, ToUDate(date)) : nullptr;
    if (!c)
        return 0;
    const struct
    {
        // Units without a field of their own are turned into multiples of another: a quarter is 3
        // months, so 2 quarters add 6, and a week is 7 days. A weekday counts as a plain day.
        const char* key;
        UCalendarDateFields field;
        int factor;
    } adds[] = {{"era", UCAL_ERA, 1},          {"year", UCAL_YEAR, 1},          {"quarter", UCAL_MONTH, 3},
                {"month", UCAL_MONTH, 1},      {"weekOfYear", UCAL_DATE, 7},    {"week", UCAL_DATE, 7},
                {"weekOfMonth", UCAL_DATE, 7}, {"day", UCAL_DATE, 1},           {"weekday", UCAL_DATE, 1},
                {"hour", UCAL_HOUR_OF_DAY, 1}, {"minute", UCAL_MINUTE, 1},      {"second", UCAL_SECOND, 1}};
    // Larger units go first, and the order changes results: 30 January 2024 plus a month and a day
    // goes to 29 February and then 1 March, while adding the day first would end on 29 February.
    for (const auto& a : adds)
    {
        const int32_t v = Component(*comps, a.key);
        if (v == kUndefined || v == 0)
            continue;
        // For 31 December plus one day, rolling gives 1 December of the same year and adding gives
        // 1 January of the next.
        UErrorCode status = U_ZERO_ERROR;
        // NSWrapCalendarComponents (1): larger units stay as they are.
        if (options & 1u)
            ucal_roll(c.get(), a.field, v * a.factor, &status);
        else
            ucal_add(c.get(), a.field, v * a.factor, &status);
        // A failed step gives up the whole sum, so a partly moved date is not returned.
        if (U_FAILURE(status))
            return 0;
    }
    return DateOf(c.get());
}

double PX_NSCalendar_dateFromComponents_(uint8_t* idUtf8, const char* components)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "dateFromComponents:", "PX_NSCalendar_dateFromComponents_", Arg(components));
    Object* comps = o ? ComponentsArgument(components, "dateFromComponents:") : nullptr;
    return o && comps ? DateFromComponents(*o, *comps) : 0;
}

namespace
{
char* UnitRange(const char* id, uint32_t unit, bool maximum)
{
    const std::string entry = maximum ? "PX_NSCalendar_maximumRangeOfUnit_" : "PX_NSCalendar_minimumRangeOfUnit_";
    Object* o = CalendarOf(id, maximum ? "maximumRangeOfUnit:" : "minimumRangeOfUnit:", entry, std::to_string(unit));
    if (!o)
        return nullptr;
    // Any date will do, since the limits asked for below belong to the calendar system and not to
    // a particular month or year.
    Calendar c = Open(*o, 0);
    const UnitField* f = FieldOf(unit);
    // An unsupported unit gets the not-found range, while a missing receiver got null above.
    if (!c || (!f && unit != kQuarter))
        return CopyText(RangeText(kNotFound, 0));
    if (unit == kQuarter)
        return CopyText(RangeText(1, 4));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t low = ucal_getLimit(c.get(), f->field, UCAL_MINIMUM, &status);
    // For Gregorian days the greatest maximum is 31 and the least maximum is 28, which is the
    // difference between the maximum and minimum range.
    const int32_t high = ucal_getLimit(c.get(), f->field, maximum ? UCAL_MAXIMUM : UCAL_LEAST_MAXIMUM, &status);
    if (U_FAILURE(status))
        return CopyText(RangeText(kNotFound, 0));
    // The offset shifts the start but not the length: ICU months 0 to 11 become location 1, length
    // 12.
    return CopyText(RangeText(static_cast<uint64_t>(low + f->offset), static_cast<uint64_t>(high - low + 1)));
}
} // namespace

char* PX_NSCalendar_maximumRangeOfUnit_(uint8_t* idUtf8, uint32_t unit) { const char* id = pexla::IdText(idUtf8); return UnitRange(id, unit, true); }
char* PX_NSCalendar_minimumRangeOfUnit_(uint8_t* idUtf8, uint32_t unit) { const char* id = pexla::IdText(idUtf8); return UnitRange(id, unit, false); }

uint32_t PX_NSCalendar_ordinalityOfUnit_inUnit_forDate_(uint8_t* idUtf8, uint32_t smaller, uint32_t larger, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "ordinalityOfUnit:inUnit:forDate:", "PX_NSCalendar_ordinalityOfUnit_inUnit_forDate_",
                           std::to_string(smaller) + "," + std::to_string(larger) + "," + Seconds(date));
    Calendar c = o ? Open(*o, ToUDate(date)) : nullptr;
    if (!c)
        return kNotFound;
    UCalendar* k = c.get();
    const int32_t first = ucal_getAttribute(k, UCAL_FIRST_DAY_OF_WEEK);
    // Position of the day within a week that starts on `first`. With Monday first (2), Wednesday
    // (4) gives (4 - 2 + 7) % 7 + 1 = 3 and Sunday (1) gives 7. Adding 7 keeps the left side of %
    // from being negative.
    const int32_t weekdayInWeek = (Get(k, UCAL_DAY_OF_WEEK) - first + 7) % 7 + 1;
    const struct
    {
        // Ordinals count from 1, so the fields ICU counts from 0 (hour, minute, second, month) get
        // 1 added. Minute in day at 14:05 is 14 * 60 + 5 + 1 = 846.
        uint32_t smaller, larger;
        int32_t value;
    } table[] = {
        {kDay, kMonth, Get(k, UCAL_DATE)},
        {kDay, kYear, Get(k, UCAL_DAY_OF_YEAR)},
        {kDay, kWeek, weekdayInWeek},
        {kDay, kWeekOfYear, weekdayInWeek},
        {kDay, kWeekOfMonth, weekdayInWeek},
        {kWeekday, kWeek, weekdayInWeek},
        {kWeekday, kWeekOfYear, weekdayInWeek},
        {kWeekday, kWeekOfMonth, weekdayInWeek},
        {kWeekday, kMonth, Get(k, UCAL_DAY_OF_WEEK_IN_MONTH)},
        {kHour, kDay, Get(k, UCAL_HOUR_OF_DAY) + 1},
        {kMinute, kHour, Get(k, UCAL_MINUTE) + 1},
        {kMinute, kDay, Get(k, UCAL_HOUR_OF_DAY) * 60 + Get(k, UCAL_MINUTE) + 1},
        {kSecond, kMinute, Get(k, UCAL_SECOND) + 1},
        {kSecond, kHour, Get(k, UCAL_MINUTE) * 60 + Get(k, UCAL_SECOND) + 1},
        {kMonth, kYear, Get(k, UCAL_MONTH) + 1},
        {kQuarter, kYear, Get(k, UCAL_MONTH) / 3 + 1},
        {kWeek, kYear, Get(k, UCAL_WEEK_OF_YEAR)},
        {kWeekOfYear, kYear, Get(k, UCAL_WEEK_OF_YEAR)},
        {kWeek, kMonth, Get(k, UCAL_WEEK_OF_MONTH)},
        {kWeekOfMonth, kMonth, Get(k, UCAL_WEEK_OF_MONTH)},
        {kYear, kEra, Get(k, UCAL_YEAR)},
    };
    // The pair must match a row exactly; a combination of bits or an unlisted pair falls through
    // to kNotFound.
    for (const auto& row : table)
        if (row.smaller == smaller && row.larger == larger)
            return static_cast<uint32_t>(row.value);
    return kNotFound;
}

char* PX_NSCalendar_rangeOfUnit_inUnit_forDate_(uint8_t* idUtf8, uint32_t smaller, uint32_t larger, double date)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = CalendarOf(id, "rangeOfUnit:inUnit:forDate:", "PX_NSCalendar_rangeOfUnit_inUnit_forDate_",
                           std::to_string(smaller) + "," + std::to_string(larger) + "," + Seconds(date));
    Calendar c = o ? Open(*o, ToUDate(date)) : nullptr;
    if (!c)
        return nullptr;
    // The actual maximum depends on the date the calendar was opened at: in February 2024 it is 29
    // for the day of the month and 366 for the day of the year. A failure gives 0.
    auto actual = [&](UCalendarDateFields f) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t v = ucal_getLimit(c.get(), f, UCAL_ACTUAL_MAXIMUM, &status);
        return U_SUCCESS(status) ? v : 0;
    };
    const struct
    {
        // Hours, minutes and seconds start at 0 here, as the components do, whereas their ordinals
        // count from 1. The month's maximum is an index from 0, so 1 is added to make it a count:
        // 11 becomes 12.
        uint32_t smaller, larger;
        uint64_t location, length;
    } table[] = {
        {kDay, kMonth, 1, static_cast<uint64_t>(actual(UCAL_DATE))},
        {kDay, kYear, 1, static_cast<uint64_t>(actual(UCAL_DAY_OF_YEAR))},
        {kMonth, kYear, 1, static_cast<uint64_t>(actual(UCAL_MONTH) + 1)},
        {kWeekday, kWeek, 1, 7},
        {kWeekday, kWeekOfYear, 1, 7},
        {kWeekday, kWeekOfMonth, 1, 7},
        {kHour, kDay, 0, 24},
        {kMinute, kHour, 0, 60},
        {kSecond, kMinute, 0, 60},
        {kQuarter, kYear, 1, 4},
        {kWeekOfMonth, kMonth, 1, static_cast<uint64_t>(actual(UCAL_WEEK_OF_MONTH))},
        {kWeekOfYear, kYear, 1, static_cast<uint64_t>(actual(UCAL_WEEK_OF_YEAR))},
    };
    for (const auto& row : table)
        if (row.smaller == smaller && row.larger == larger)
            return CopyText(RangeText(row.location, row.length));
    return CopyText(RangeText(kNotFound, 0));
}

double PX_NSDateComponents_date(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSDateComponents_date(" + Arg(id) + ")", "PX_NSDateComponents_date"))
        return 0;
    Object* o = Receiver(id, "NSDateComponents", "date");
    // The components must carry a calendar of their own, such as the one stored when kCalendarUnit
    // is asked for; without it the answer is 0.
    Object* calendar = o ? PropertyObject(*o, "NSDateComponents", "calendar") : nullptr;
    return calendar ? DateFromComponents(*calendar, *o) : 0;
}
} // extern "C"
