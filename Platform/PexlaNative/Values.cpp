// Foundation's simple values: index sets (sorted, merged ranges), boxed values, the null
// object and UUIDs. Indexes are 32-bit as on the device; NSNotFound is 0x7fffffff.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace pexla
{
namespace
{
constexpr uint32_t kNotFound = 0x7fffffff;
// One past the highest 32-bit index, held in 64 bits so that it can serve as an exclusive end: the
// index 0xffffffff is stored as [0xffffffff, 2^32) without the end wrapping to 0.
constexpr uint64_t kIndexLimit = uint64_t{1} << 32;

// Half-open [first, end) ranges, sorted and merged, ends at most 2^32.
using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

// Copies the ranges out of the object's JSON properties. A set without the "ranges" property reads
// as empty. Because the result is a copy, callers can go on using it while a callback changes or
// removes the set.
Ranges RangesOf(const Object& set)
{
    Ranges r;
    auto it = set.properties.find("ranges");
    if (it != set.properties.end())
        for (const auto& e : *it)
            r.emplace_back(e[0].get<uint64_t>(), e[1].get<uint64_t>());
    return r;
}

// Brings ranges in any order into the one stored form. For {[5,8), [1,3), [3,5)}, sorting gives
// [1,3), [3,5), [5,8); 3 <= 3 extends the first to [1,5), then 5 <= 5 extends it to [1,8). The
// other functions rely on this form: Neighbour needs the order and CountIn needs ranges that don't
// overlap.
void SetRanges(Object& set, Ranges r)
{
    std::sort(r.begin(), r.end());
    Ranges merged;
    for (const auto& p : r)
    {
        // Drops empty ranges, so a zero-length NSRange produces a set with no ranges at all.
        if (p.first >= p.second)
            continue;
        // The <= joins ranges that merely touch, which gives equal sets equal lists. Taking the
        // larger end matters when one range lies inside another: [1,10) followed by [2,4) must
        // stay [1,10).
        if (!merged.empty() && p.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, p.second);
        else
            merged.push_back(p);
    }
    // Starting from an explicit array makes an empty set store [] and not a JSON null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : merged)
        list.push_back({p.first, p.second});
    set.properties["ranges"] = list;
}

// A typed NSRange form as [first, end), the end clamped to 2^32.
bool ReadRange(const char* text, std::pair<uint64_t, uint64_t>& out)
{
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(text));
        const auto& v = form["value"];
        // The order of the tests matters: v must be known to be an object holding both keys before
        // they are read, since a const JSON lookup of an absent key is undefined. Negative and
        // fractional numbers fail the unsigned test.
        if (form["type"] != "NSRange" || !v.is_object() || !v.contains("location") || !v.contains("length") ||
            !v["location"].is_number_unsigned() || !v["length"].is_number_unsigned())
            throw TypedFormError("a range needs unsigned \"location\" and \"length\"");
        // Both numbers are clamped before they are added, so the sum stays at or below 2^33 and
        // can't overflow. Location 10 with length 2^64-1 becomes 10 + 2^32, then the end is
        // clamped to 2^32. A location at or past 2^32 gives an empty range.
        const uint64_t location = std::min<uint64_t>(v["location"].get<uint64_t>(), kIndexLimit);
        const uint64_t length = std::min<uint64_t>(v["length"].get<uint64_t>(), kIndexLimit);
        out = {location, std::min(location + length, kIndexLimit)};
        return true;
    }
    catch (const TypedFormError& e)
    {
        // On a malformed form `out` is left untouched, and the false result tells the caller to
        // return its own neutral value (null, 0 or NSNotFound) without using the range.
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Turns a half-open pair back into location and length: [3, 8) becomes location 3, length 5. The
// subtraction is unsigned, so `end` must not be below `first`.
std::string RangeForm(uint64_t first, uint64_t end)
{
    return nlohmann::json({{"type", "NSRange"}, {"value", {{"location", first}, {"length", end - first}}}}).dump();
}

// Adds up the overlap of each range with the window. For [2,5) and [8,10) counted in [4,9) that is
// (5-4) + (9-8) = 2. The overlap test keeps the unsigned subtraction from wrapping, and an empty
// window counts 0.
uint64_t CountIn(const Ranges& r, uint64_t first, uint64_t end)
{
    uint64_t n = 0;
    for (const auto& p : r)
        if (p.second > first && p.first < end)
            n += std::min(p.second, end) - std::max(p.first, first);
    return n;
}

bool Contains(const Ranges& r, uint64_t i)
{
    for (const auto& p : r)
        if (i >= p.first && i < p.second)
            return true;
    return false;
}

// The indexes of the set within [first, end), in order or reversed, one call each.
template <typename F>
void Walk(const Ranges& r, uint64_t first, uint64_t end, bool reverse, F f)
{
    // A false result from `f` ends the whole walk, not just the current range. A range outside the
    // window needs no test of its own, because its clipped start isn't below its clipped end and
    // the inner loop runs zero times.
    if (!reverse)
    {
        for (const auto& p : r)
            for (uint64_t i = std::max(p.first, first); i < std::min(p.second, end); ++i)
                if (!f(i))
                    return;
        return;
    }
    // Counts down from the exclusive end and passes i - 1, so the unsigned counter never has to go
    // below 0. For [0,2), i = 2 passes 1, i = 1 passes 0, and i = 0 stops the loop.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        for (uint64_t i = std::min(it->second, end); i > std::max(it->first, first); --i)
            if (!f(i - 1))
                return;
}

// Common start of the index set calls: PX_ENTER runs first, and the receiver is looked up only if
// it succeeds. A null result covers both a refused entry and a receiver that wasn't found, so
// callers have one test to make.
Object* Set(const char* id, const char* selector, const std::string& entry, const std::string& args)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + "," + args + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSIndexSet", selector);
}

// The same for calls without further arguments, which leaves the trailing comma out of the call
// text.
Object* Set(const char* id, const char* selector, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSIndexSet", selector);
}

// Accepts ranges in any order, empty or overlapping, since SetRanges puts them in the stored form.
// Passing depends on this for the single-index ranges it collects, which a reversed walk yields in
// descending order.
Object& NewSet(const std::string& className, Ranges r)
{
    Object& o = NewObject(className);
    SetRanges(o, std::move(r));
    return o;
}

// The one option bit the enumerations test. Other bits are ignored, so options 1 runs forward, one
// call after another, just like options 0.
constexpr uint32_t kReverse = 1u << 1;

// Runs `block` for each index of [first, end); the native side holds the block for the call.
void EnumerateIndexes(Object& set, uint64_t first, uint64_t end, uint32_t options, const char* block)
{
    const std::string callback = Arg(block);
    // Returns before HoldCallback, so a missing block leaves nothing to drop afterwards.
    if (callback.empty())
        return;
    // The id is copied because a callback may remove the set, after which the reference can't be
    // used.
    const std::string setId = set.id;
    HoldCallback(set, callback);
    // Walk runs over a temporary copy of the ranges that lives until the call ends. Changes a
    // block makes to the set therefore don't affect the indexes still to be visited.
    Walk(RangesOf(set), first, end, (options & kReverse) != 0, [&](uint64_t i) {
        // The answer text belongs to the caller and is released with free, which accepts null.
        std::free(InvokeCallback(callback, {{"idx", i}, {"stop", 0}}));
        return true;
    });
    // The set is looked up again by id and the block is dropped only if the set still exists.
    if (Object* s = Find(setId))
        DropCallback(*s, callback);
}

// Calls the block once for each stored range that overlaps the window, cut to the window. With
// [2,6) and [9,12) in the window [4,10), the block gets [4,6) and then [9,10).
void EnumerateRanges(Object& set, uint64_t first, uint64_t end, uint32_t options, const char* block)
{
    const std::string callback = Arg(block);
    if (callback.empty())
        return;
    const std::string setId = set.id;
    HoldCallback(set, callback);
    Ranges r = RangesOf(set);
    // Reversing changes only the order of the ranges; each one is still reported from its low end
    // as location and length.
    if (options & kReverse)
        std::reverse(r.begin(), r.end());
    for (const auto& p : r)
    {
        // A range outside the window gives a >= b here and is skipped, which also keeps
        // RangeForm's unsigned length valid.
        const uint64_t a = std::max(p.first, first), b = std::min(p.second, end);
        if (a < b)
            std::free(InvokeCallback(callback, {{"range", nlohmann::json::parse(RangeForm(a, b))}, {"stop", 0}}));
    }
    if (Object* s = Find(setId))
        DropCallback(*s, callback);
}

// The indexes of [first, end) that pass `test`; with `firstOnly`, only the first found.
Ranges Passing(Object& set, uint64_t first, uint64_t end, uint32_t options, const char* test, bool firstOnly)
{
    // Collects each hit as a range of one index, in the order visited. Neither sorted nor merged:
    // callers that need a set pass the result through NewSet.
    Ranges passed;
    const std::string callback = Arg(test);
    if (callback.empty())
        return passed;
    const std::string setId = set.id;
    HoldCallback(set, callback);
    Walk(RangesOf(set), first, end, (options & kReverse) != 0, [&](uint64_t i) {
        char* answer = InvokeCallback(callback, {{"idx", i}, {"stop", 0}});
        // A null answer counts as a failed test. The text has to be read before the free on the
        // next line.
        const bool ok = answer && AnswerBool(answer, false);
        std::free(answer);
        if (ok)
            passed.emplace_back(i, i + 1);
        // Stops at the first hit when only one is wanted. In a reversed walk that hit is the
        // highest passing index.
        return !(ok && firstOnly);
    });
    if (Object* s = Find(setId))
        DropCallback(*s, callback);
    return passed;
}

// Narrows to the device's index width; a value that doesn't fit in 32 bits becomes NSNotFound
// instead of wrapping to a small index.
uint32_t Index(uint64_t i) { return i >= kIndexLimit ? kNotFound : static_cast<uint32_t>(i); }

// The nearest index of the set above (or below) `index`, NSNotFound when there is none.
uint32_t Neighbour(const Ranges& r, uint64_t index, bool above, bool orEqual)
{
    if (above)
    {
        // `index` is 64-bit, so adding 1 to 0xffffffff gives 2^32 and not 0. As the ranges are
        // sorted, the first one ending beyond `from` holds the nearest index. In {[2,5), [8,10)},
        // strictly above 4 gives from = 5; [2,5) is passed over and max(8, 5) = 8 is returned.
        const uint64_t from = orEqual ? index : index + 1;
        for (const auto& p : r)
            if (p.second > from)
                return Index(std::max(p.first, from));
        return kNotFound;
    }
    // Nothing lies below 0. Without this test index - 1 would wrap to a huge value and the last
    // index of the set would be returned.
    if (!orEqual && index == 0)
        return kNotFound;
    // Scans from the top for the first range that starts at or below `to`. In {[2,5), [8,10)},
    // strictly below 8 gives to = 7; [8,10) starts too high, and min(4, 7) = 4 comes from [2,5).
    const uint64_t to = orEqual ? index : index - 1;
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (it->first <= to)
            return Index(std::min(it->second - 1, to));
    return kNotFound;
}

// A null or empty id gives null without a lookup, so initWithIndexSet: can tell "no set given"
// from "set not found" by checking the id itself.
Object* OtherSet(const char* id, const char* selector)
{
    return id && *id ? Receiver(id, "NSIndexSet", selector) : nullptr;
}

std::string NewUuid()
{
    // Static, so the device is opened once and shared by later calls.
    static std::random_device device;
    uint8_t b[16];
    for (auto& x : b)
        x = static_cast<uint8_t>(device());
    // Marks the UUID as version 4 in the high half of byte 6 and sets the standard variant in the
    // top two bits of byte 8; the other bits stay random. For example 0xAB in byte 6 becomes 0x4B,
    // and 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 dashes and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

// The canonical upper-case form of a UUID text, empty when it is none.
std::string CanonicalUuid(const std::string& text)
{
    if (text.size() != 36)
        return std::string();
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Dashes must stand at the four fixed places and nowhere else; the other places must hold
        // hex digits. The casts to unsigned char are needed because the character functions are
        // undefined for negative values, which bytes of non-ASCII text can be.
        if (dash != (out[i] == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(out[i]))))
            return std::string();
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
    return out;
}

// Stores the text as a typed string form, the shape PX_NSUUID_UUIDString reads back. The text
// isn't checked here, so it must come from NewUuid or CanonicalUuid.
Object& NewUuidObject(const std::string& text)
{
    Object& o = NewObject("__NSConcreteUUID");
    o.properties["UUIDString"] = {{"type", "string"}, {"value", text}};
    return o;
}

// Boxes a typed form. A null `type` accepts any form; otherwise the form's type must match
// exactly. With `weak` the property is stored as a weak one, and readers strip the "weak" key
// before they hand out or compare the form.
char* NewValue(const char* text, const std::string& entry, const char* type, bool weak)
{
    if (!PX_ENTER(entry + "(" + Arg(text) + ")", entry.c_str()))
        return nullptr;
    nlohmann::json form;
    try
    {
        form = ReadTypedForm(Arg(text));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    if (type && form["type"] != type)
    {
        Throw("NSInvalidArgumentException: " + entry + " takes a " + type);
        return nullptr;
    }
    Object& o = NewObject("NSConcreteValue");
    StoreProperty(o, "value", form, weak);
    return HandOut(o);
}

// Shared by the typed getters; the selector supplies both the entry name and the name given to
// Receiver. A missing receiver gives null, while a value object with nothing stored gives the
// typed null text.
char* ValueOf(const char* id, const char* selector)
{
    const std::string entry = std::string("PX_NSValue_") + selector;
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return nullptr;
    Object* o = Receiver(id, "NSValue", selector);
    if (!o)
        return nullptr;
    auto it = o->properties.find("value");
    if (it == o->properties.end())
        return CopyText(TypedNull());
    // Works on a copy, so that erasing the key leaves the stored property as it is.
    nlohmann::json form = *it;
    form.erase("weak");
    // Invalid UTF-8 is replaced in the output; with the default handler dump would throw.
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSIndexSet_alloc_initWithIndex_(const char* className, uint32_t index)
{
    if (!PX_ENTER("PX_NSIndexSet_alloc_initWithIndex_(" + Arg(className) + "," + std::to_string(index) + ")", "PX_NSIndexSet_alloc_initWithIndex_"))
        return nullptr;
    // The index is widened before 1 is added: 0xffffffff must end at 2^32. A 32-bit sum would wrap
    // to 0, and SetRanges would drop the range as empty.
    return IsKindOf(Arg(className), "NSIndexSet") ? HandOut(NewSet(Arg(className), {{index, uint64_t{index} + 1}})) : nullptr;
}

char* PX_NSIndexSet_alloc_initWithIndexesInRange_(const char* className, const char* range)
{
    if (!PX_ENTER("PX_NSIndexSet_alloc_initWithIndexesInRange_(" + Arg(className) + "," + Arg(range) + ")",
               "PX_NSIndexSet_alloc_initWithIndexesInRange_"))
        return nullptr;
    std::pair<uint64_t, uint64_t> r;
    // The class is tested first, so a wrong class returns null without the range being read or an
    // exception raised for it.
    if (!IsKindOf(Arg(className), "NSIndexSet") || !ReadRange(range, r))
        return nullptr;
    return HandOut(NewSet(Arg(className), {r}));
}

char* PX_NSIndexSet_alloc_initWithIndexSet_(const char* className, const char* other)
{
    if (!PX_ENTER("PX_NSIndexSet_alloc_initWithIndexSet_(" + Arg(className) + "," + Arg(other) + ")", "PX_NSIndexSet_alloc_initWithIndexSet_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSIndexSet"))
        return nullptr;
    Object* source = OtherSet(other, "initWithIndexSet:");
    // An id that was given but not found fails the call, whereas a null or empty id goes on and
    // makes an empty set.
    if (other && *other && !source)
        return nullptr;
    return HandOut(NewSet(Arg(className), source ? RangesOf(*source) : Ranges()));
}

char* PX_NSIndexSet_indexSet()
{
    if (!PX_ENTER("PX_NSIndexSet_indexSet()", "PX_NSIndexSet_indexSet"))
        return nullptr;
    return HandOut(NewSet("NSIndexSet", {}));
}

int32_t PX_NSIndexSet_containsIndex_(uint8_t* idUtf8, uint32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "containsIndex:", "PX_NSIndexSet_containsIndex_", std::to_string(index));
    return o && Contains(RangesOf(*o), index);
}

int32_t PX_NSIndexSet_containsIndexes_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "containsIndexes:", "PX_NSIndexSet_containsIndexes_", Arg(other));
    Object* b = o ? OtherSet(other, "containsIndexes:") : nullptr;
    if (!o || !b)
        return 0;
    const Ranges mine = RangesOf(*o);
    // Each range of the other set must be covered in full. With [0,10) against [2,4) and [9,11),
    // the first counts 2 of 2 but the second only 1 of 2, so the answer is 0. An empty other set
    // never enters the loop and counts as contained.
    for (const auto& p : RangesOf(*b))
        if (CountIn(mine, p.first, p.second) != p.second - p.first)
            return 0;
    return 1;
}

int32_t PX_NSIndexSet_containsIndexesInRange_(uint8_t* idUtf8, const char* range)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "containsIndexesInRange:", "PX_NSIndexSet_containsIndexesInRange_", Arg(range));
    std::pair<uint64_t, uint64_t> r;
    // An empty range is never contained; without the first < end test it would pass as 0 == 0.
    return o && ReadRange(range, r) && r.first < r.second && CountIn(RangesOf(*o), r.first, r.second) == r.second - r.first;
}

uint32_t PX_NSIndexSet_count(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "count", "PX_NSIndexSet_count");
    // A set of all 2^32 indexes has a count that would become 0 in 32 bits, so it is capped at
    // UINT32_MAX.
    return o ? static_cast<uint32_t>(std::min<uint64_t>(CountIn(RangesOf(*o), 0, kIndexLimit), UINT32_MAX)) : 0;
}

uint32_t PX_NSIndexSet_countOfIndexesInRange_(uint8_t* idUtf8, const char* range)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "countOfIndexesInRange:", "PX_NSIndexSet_countOfIndexesInRange_", Arg(range));
    std::pair<uint64_t, uint64_t> r;
    return o && ReadRange(range, r) ? static_cast<uint32_t>(std::min<uint64_t>(CountIn(RangesOf(*o), r.first, r.second), UINT32_MAX)) : 0;
}

void PX_NSIndexSet_enumerateIndexesInRange_options_usingBlock_(uint8_t* idUtf8, const char* range, uint32_t options, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "enumerateIndexesInRange:options:usingBlock:", "PX_NSIndexSet_enumerateIndexesInRange_options_usingBlock_",
                    Arg(range) + "," + std::to_string(options) + "," + Arg(block));
    std::pair<uint64_t, uint64_t> r;
    if (o && ReadRange(range, r))
        EnumerateIndexes(*o, r.first, r.second, options, block);
}

void PX_NSIndexSet_enumerateIndexesUsingBlock_(uint8_t* idUtf8, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* o = Set(id, "enumerateIndexesUsingBlock:", "PX_NSIndexSet_enumerateIndexesUsingBlock_", Arg(block)))
        EnumerateIndexes(*o, 0, kIndexLimit, 0, block);
}

void PX_NSIndexSet_enumerateIndexesWithOptions_usingBlock_(uint8_t* idUtf8, uint32_t options, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* o = Set(id, "enumerateIndexesWithOptions:usingBlock:", "PX_NSIndexSet_enumerateIndexesWithOptions_usingBlock_",
                        std::to_string(options) + "," + Arg(block)))
        EnumerateIndexes(*o, 0, kIndexLimit, options, block);
}

void PX_NSIndexSet_enumerateRangesInRange_options_usingBlock_(uint8_t* idUtf8, const char* range, uint32_t options, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "enumerateRangesInRange:options:usingBlock:", "PX_NSIndexSet_enumerateRangesInRange_options_usingBlock_",
                    Arg(range) + "," + std::to_string(options) + "," + Arg(block));
    std::pair<uint64_t, uint64_t> r;
    if (o && ReadRange(range, r))
        EnumerateRanges(*o, r.first, r.second, options, block);
}

void PX_NSIndexSet_enumerateRangesUsingBlock_(uint8_t* idUtf8, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* o = Set(id, "enumerateRangesUsingBlock:", "PX_NSIndexSet_enumerateRangesUsingBlock_", Arg(block)))
        EnumerateRanges(*o, 0, kIndexLimit, 0, block);
}

void PX_NSIndexSet_enumerateRangesWithOptions_usingBlock_(uint8_t* idUtf8, uint32_t options, const char* block)
{
    const char* id = pexla::IdText(idUtf8);
    if (Object* o = Set(id, "enumerateRangesWithOptions:usingBlock:", "PX_NSIndexSet_enumerateRangesWithOptions_usingBlock_",
                        std::to_string(options) + "," + Arg(block)))
        EnumerateRanges(*o, 0, kIndexLimit, options, block);
}

uint32_t PX_NSIndexSet_firstIndex(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "firstIndex", "PX_NSIndexSet_firstIndex");
    // The first index is the nearest one at or above 0; an empty set gives NSNotFound.
    return o ? Neighbour(RangesOf(*o), 0, true, true) : kNotFound;
}

uint32_t PX_NSIndexSet_lastIndex(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "lastIndex", "PX_NSIndexSet_lastIndex");
    return o ? Neighbour(RangesOf(*o), kIndexLimit - 1, false, true) : kNotFound;
}

char* PX_NSIndexSet_indexesInRange_options_passingTest_(uint8_t* idUtf8, const char* range, uint32_t options, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexesInRange:options:passingTest:", "PX_NSIndexSet_indexesInRange_options_passingTest_",
                    Arg(range) + "," + std::to_string(options) + "," + Arg(test));
    std::pair<uint64_t, uint64_t> r;
    // A bad range gives null, while a valid range in which nothing passes gives an empty set.
    if (!o || !ReadRange(range, r))
        return nullptr;
    return HandOut(NewSet("NSIndexSet", Passing(*o, r.first, r.second, options, test, false)));
}

char* PX_NSIndexSet_indexesPassingTest_(uint8_t* idUtf8, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexesPassingTest:", "PX_NSIndexSet_indexesPassingTest_", Arg(test));
    return o ? HandOut(NewSet("NSIndexSet", Passing(*o, 0, kIndexLimit, 0, test, false))) : nullptr;
}

char* PX_NSIndexSet_indexesWithOptions_passingTest_(uint8_t* idUtf8, uint32_t options, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexesWithOptions:passingTest:", "PX_NSIndexSet_indexesWithOptions_passingTest_",
                    std::to_string(options) + "," + Arg(test));
    return o ? HandOut(NewSet("NSIndexSet", Passing(*o, 0, kIndexLimit, options, test, false))) : nullptr;
}

uint32_t PX_NSIndexSet_indexInRange_options_passingTest_(uint8_t* idUtf8, const char* range, uint32_t options, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexInRange:options:passingTest:", "PX_NSIndexSet_indexInRange_options_passingTest_",
                    Arg(range) + "," + std::to_string(options) + "," + Arg(test));
    std::pair<uint64_t, uint64_t> r;
    if (!o || !ReadRange(range, r))
        return kNotFound;
    Ranges found = Passing(*o, r.first, r.second, options, test, true);
    // Passing was asked for the first hit only, so there is at most one entry and its start is the
    // answer. With the reverse option it is the highest match.
    return found.empty() ? kNotFound : Index(found[0].first);
}

uint32_t PX_NSIndexSet_indexPassingTest_(uint8_t* idUtf8, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexPassingTest:", "PX_NSIndexSet_indexPassingTest_", Arg(test));
    // A missing receiver is turned into an empty result, which the next line reports as NSNotFound
    // like a search without a hit.
    Ranges found = o ? Passing(*o, 0, kIndexLimit, 0, test, true) : Ranges();
    return found.empty() ? kNotFound : Index(found[0].first);
}

uint32_t PX_NSIndexSet_indexWithOptions_passingTest_(uint8_t* idUtf8, uint32_t options, const char* test)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexWithOptions:passingTest:", "PX_NSIndexSet_indexWithOptions_passingTest_",
                    std::to_string(options) + "," + Arg(test));
    Ranges found = o ? Passing(*o, 0, kIndexLimit, options, test, true) : Ranges();
    return found.empty() ? kNotFound : Index(found[0].first);
}

uint32_t PX_NSIndexSet_indexGreaterThanIndex_(uint8_t* idUtf8, uint32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexGreaterThanIndex:", "PX_NSIndexSet_indexGreaterThanIndex_", std::to_string(index));
    return o ? Neighbour(RangesOf(*o), index, true, false) : kNotFound;
}

uint32_t PX_NSIndexSet_indexGreaterThanOrEqualToIndex_(uint8_t* idUtf8, uint32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexGreaterThanOrEqualToIndex:", "PX_NSIndexSet_indexGreaterThanOrEqualToIndex_", std::to_string(index));
    return o ? Neighbour(RangesOf(*o), index, true, true) : kNotFound;
}

uint32_t PX_NSIndexSet_indexLessThanIndex_(uint8_t* idUtf8, uint32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexLessThanIndex:", "PX_NSIndexSet_indexLessThanIndex_", std::to_string(index));
    return o ? Neighbour(RangesOf(*o), index, false, false) : kNotFound;
}

uint32_t PX_NSIndexSet_indexLessThanOrEqualToIndex_(uint8_t* idUtf8, uint32_t index)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "indexLessThanOrEqualToIndex:", "PX_NSIndexSet_indexLessThanOrEqualToIndex_", std::to_string(index));
    return o ? Neighbour(RangesOf(*o), index, false, true) : kNotFound;
}

int32_t PX_NSIndexSet_intersectsIndexesInRange_(uint8_t* idUtf8, const char* range)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "intersectsIndexesInRange:", "PX_NSIndexSet_intersectsIndexesInRange_", Arg(range));
    std::pair<uint64_t, uint64_t> r;
    return o && ReadRange(range, r) && CountIn(RangesOf(*o), r.first, r.second) > 0;
}

int32_t PX_NSIndexSet_isEqualToIndexSet_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Set(id, "isEqualToIndexSet:", "PX_NSIndexSet_isEqualToIndexSet_", Arg(other));
    Object* b = o ? OtherSet(other, "isEqualToIndexSet:") : nullptr;
    // Comparing the lists is enough because SetRanges leaves exactly one stored form for a given
    // group of indexes.
    return o && b && RangesOf(*o) == RangesOf(*b);
}

char* PX_NSValue_valueWithCGAffineTransform_(const char* t) { return NewValue(t, "PX_NSValue_valueWithCGAffineTransform_", "AffineTransform", false); }
char* PX_NSValue_valueWithCGPoint_(const char* p) { return NewValue(p, "PX_NSValue_valueWithCGPoint_", "Point", false); }
char* PX_NSValue_valueWithCGRect_(const char* r) { return NewValue(r, "PX_NSValue_valueWithCGRect_", "Rectangle", false); }
char* PX_NSValue_valueWithCGSize_(const char* s) { return NewValue(s, "PX_NSValue_valueWithCGSize_", "Size", false); }
char* PX_NSValue_valueWithRange_(const char* r) { return NewValue(r, "PX_NSValue_valueWithRange_", "NSRange", false); }
char* PX_NSValue_valueWithNonretainedObject_(const char* o) { return NewValue(o, "PX_NSValue_valueWithNonretainedObject_", nullptr, true); }
char* PX_NSValue_CGAffineTransformValue(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ValueOf(id, "CGAffineTransformValue"); }
char* PX_NSValue_CGPointValue(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ValueOf(id, "CGPointValue"); }
char* PX_NSValue_CGRectValue(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ValueOf(id, "CGRectValue"); }
char* PX_NSValue_CGSizeValue(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ValueOf(id, "CGSizeValue"); }
char* PX_NSValue_rangeValue(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return ValueOf(id, "rangeValue"); }

char* PX_NSValue_nonretainedObjectValue(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSValue_nonretainedObjectValue(" + Arg(id) + ")", "PX_NSValue_nonretainedObjectValue"))
        return nullptr;
    Object* o = Receiver(id, "NSValue", "nonretainedObjectValue");
    // Hands out the held object itself, where the other getters return the stored form as text.
    Object* held = o ? PropertyObject(*o, "NSValue", "value") : nullptr;
    return held ? HandOut(*held) : nullptr;
}

int32_t PX_NSValue_isEqualToValue_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSValue_isEqualToValue_(" + Arg(id) + "," + Arg(other) + ")", "PX_NSValue_isEqualToValue_"))
        return 0;
    Object* o = Receiver(id, "NSValue", "isEqualToValue:");
    Object* b = o && other && *other ? Receiver(other, "NSValue", "isEqualToValue:") : nullptr;
    if (!o || !b)
        return 0;
    // A missing value reads as JSON null on either side, so two value objects with nothing stored
    // compare equal.
    nlohmann::json x = o->properties.value("value", nlohmann::json()), y = b->properties.value("value", nlohmann::json());
    // How the value is held doesn't count: without "weak", a weak and a strong box of the same
    // form are equal. The object test is needed because erasing a key from any other JSON kind
    // throws.
    if (x.is_object())
        x.erase("weak");
    if (y.is_object())
        y.erase("weak");
    return x == y;
}

char* PX_NSNull_null()
{
    if (!PX_ENTER("PX_NSNull_null()", "PX_NSNull_null"))
        return nullptr;
    // Only the id is remembered between calls, so the same object is handed out as long as Find
    // knows it, and a new one is made once it doesn't.
    static std::string id;
    if (id.empty() || !Find(id))
    {
        Object& o = NewObject("NSNull");
        // This function's own reference, taken so that callers releasing theirs don't end the
        // shared object.
        Retain(o);
        id = o.id;
    }
    return HandOut(*Find(id));
}

char* PX_NSUUID_UUID()
{
    if (!PX_ENTER("PX_NSUUID_UUID()", "PX_NSUUID_UUID"))
        return nullptr;
    return HandOut(NewUuidObject(NewUuid()));
}

char* PX_NSUUID_alloc_initWithUUIDString_(const char* className, const char* text)
{
    if (!PX_ENTER("PX_NSUUID_alloc_initWithUUIDString_(" + Arg(className) + "," + Arg(text) + ")", "PX_NSUUID_alloc_initWithUUIDString_"))
        return nullptr;
    // Lower-case input is accepted and stored in upper case, the same form NewUuid produces;
    // malformed text makes the result null.
    const std::string canonical = CanonicalUuid(Arg(text));
    if (!IsKindOf(Arg(className), "NSUUID") || canonical.empty())
        return nullptr;
    return HandOut(NewUuidObject(canonical));
}

char* PX_NSUUID_UUIDString(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSUUID_UUIDString(" + Arg(id) + ")", "PX_NSUUID_UUIDString"))
        return nullptr;
    Object* o = Receiver(id, "NSUUID", "UUIDString");
    if (!o)
        return nullptr;
    // A UUID made by alloc/init gets its identifier on first use.
    if (!o->properties.contains("UUIDString"))
        o->properties["UUIDString"] = {{"type", "string"}, {"value", NewUuid()}};
    // Reads the text back from the property, so the first call and later ones return the same
    // identifier.
    return CopyText(o->properties["UUIDString"]["value"].get<std::string>());
}
} // extern "C"
