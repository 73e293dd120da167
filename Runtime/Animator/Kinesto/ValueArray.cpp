/*
 * Builds typed value layouts, the value arrays and masks shaped by them, and the operations that
 * copy, remap, blend and layer those values. A layout entry's type picks one of six sections and
 * its index picks the slot there, so arrays and masks made from the same layout line up slot by
 * slot. Layouts therefore come first, then arrays and masks, then copies and blends that walk each
 * section by plain position. Additive work runs in two stages: values are turned into differences
 * from a reference, then applied on top of a base with a weight. Creation reports a failed
 * allocation by returning null, and the caller owns what it gets.
 */
#include "Runtime/Animator/Kinesto/ValueArray.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <zlib.h>

namespace kinesto
{
namespace
{
// The order here is the order in which sections are laid out in memory and the index into every
// per-section count, size and offset table, so those tables must change along with it.
enum Section
{
    kBoolSection,
    kIntSection,
    kFloatSection,
    kPositionSection,
    kQuaternionSection,
    kScaleSection,
    kSectionCount,
    kNoSection = -1,
};

// Bools and triggers share a section, so their indices run in one sequence. Types not listed,
// among them the default kLastType, give kNoSection, which callers treat as an entry without
// storage.
int SectionOf(uint32_t type)
{
    switch (type)
    {
    case kBoolType:
    case kTriggerType:
        return kBoolSection;
    case kInt32Type:
        return kIntSection;
    case kFloatType:
        return kFloatSection;
    case kPositionType:
        return kPositionSection;
    case kQuaternionType:
        return kQuaternionSection;
    case kScaleType:
        return kScaleSection;
    default:
        return kNoSection;
    }
}

// Tallies how many slots each section needs. Types float, trigger, bool, float give two bool slots
// and two float slots. Entries without a section take up no slot, so the sum can be below m_Count.
void CountSections(const ValueArrayConstant& layout, uint32_t (&counts)[kSectionCount])
{
    for (uint32_t& c : counts)
        c = 0;
    for (uint32_t i = 0; i < layout.m_Count; ++i)
    {
        const int section = SectionOf(layout.m_ValueArray[i].m_Type);
        if (section != kNoSection)
            ++counts[section];
    }
}

// Rounds n up to a multiple of a, which must be a power of two for the bit mask to work: 13 with 4
// becomes 16 & ~3 = 16, and 16 stays 16.
size_t AlignUp(size_t n, size_t a) { return (n + a - 1) & ~(a - 1); }

// Records made here are one block: the record, then its entries or sections, so that the
// offsets stay within it and one free releases everything.
ValueArrayConstant* NewLayout(uint32_t count, memory::Allocator& allocator)
{
    const size_t size = AlignUp(sizeof(ValueArrayConstant), 4) + sizeof(ValueConstant) * count;
    // The entries start right after the record, rounded up to 4 bytes. An alignment of 16 covers
    // both parts.
    void* block = allocator.Allocate(size, 16);
    if (!block)
        return nullptr;
    auto* layout = new (block) ValueArrayConstant();
    if (count)
    {
        auto* entries = reinterpret_cast<ValueConstant*>(static_cast<char*>(block) + AlignUp(sizeof(ValueArrayConstant), 4));
        // Raw memory holds no objects yet, so each entry is constructed in place and starts with
        // identifier 0, type kLastType and index 0 until a creator fills it in.
        for (uint32_t i = 0; i < count; ++i)
            new (entries + i) ValueConstant();
        layout->m_ValueArray.Set(entries);
    }
    layout->m_Count = count;
    return layout;
}

// Sections of a value array or mask: element sizes of each of the six.
template <typename Record>
Record* NewSections(const uint32_t (&counts)[kSectionCount], const size_t (&elementSizes)[kSectionCount], memory::Allocator& allocator)
{
    size_t offsets[kSectionCount];
    size_t size = sizeof(Record);
    for (int s = 0; s < kSectionCount; ++s)
    {
        // Padding goes in before each section: 16-byte elements start on 16, smaller ones on 4.
        // Three bools placed at offset 80 end at 83, so the ints after them start at 84.
        size = AlignUp(size, elementSizes[s] >= 16 ? 16 : 4);
        offsets[s] = size;
        size += elementSizes[s] * counts[s];
    }
    void* block = allocator.Allocate(size, 16);
    if (!block)
        return nullptr;
    // Zeroing the whole block gives bools, ints, floats and mask flags their starting value of
    // false or 0, so only sections with another default need a further pass.
    std::memset(block, 0, size);
    auto* record = new (block) Record();
    char* base = static_cast<char*>(block);
    // The element type is deduced from the pointer member, which lets one lambda serve every
    // section of both record kinds. An empty section gets a null pointer instead of an address
    // that would belong to its neighbour.
    auto set = [&](auto& count, auto& pointer, int s) {
        count = counts[s];
        using Element = std::remove_reference_t<decltype(*pointer.Get())>;
        pointer.Set(counts[s] ? reinterpret_cast<Element*>(base + offsets[s]) : nullptr);
    };
    set(record->m_BoolCount, record->m_BoolValues, kBoolSection);
    set(record->m_IntCount, record->m_IntValues, kIntSection);
    set(record->m_FloatCount, record->m_FloatValues, kFloatSection);
    set(record->m_PositionCount, record->m_PositionValues, kPositionSection);
    set(record->m_QuaternionCount, record->m_QuaternionValues, kQuaternionSection);
    set(record->m_ScaleCount, record->m_ScaleValues, kScaleSection);
    return record;
}

// Hands f the count, flags and section number of every section but the bools. Mask operations
// built on it thus leave bool flags alone, and inverting a mask can't switch bool values on.
template <typename F>
void ForEachMaskedSection(const ValueArrayMask& mask, F f)
{
    f(mask.m_IntCount, mask.m_IntValues.Get(), kIntSection);
    f(mask.m_FloatCount, mask.m_FloatValues.Get(), kFloatSection);
    f(mask.m_PositionCount, mask.m_PositionValues.Get(), kPositionSection);
    f(mask.m_QuaternionCount, mask.m_QuaternionValues.Get(), kQuaternionSection);
    f(mask.m_ScaleCount, mask.m_ScaleValues.Get(), kScaleSection);
}

// Finds the flags in a second mask that match the section a ForEachMaskedSection callback is
// working on. Any number outside the named cases falls through to scales, so pass only a real
// section.
bool* MaskSection(const ValueArrayMask& mask, int section)
{
    switch (section)
    {
    case kBoolSection:
        return mask.m_BoolValues.Get();
    case kIntSection:
        return mask.m_IntValues.Get();
    case kFloatSection:
        return mask.m_FloatValues.Get();
    case kPositionSection:
        return mask.m_PositionValues.Get();
    case kQuaternionSection:
        return mask.m_QuaternionValues.Get();
    default:
        return mask.m_ScaleValues.Get();
    }
}

// Copies the value of one section entry to another array's entry of the same section.
void CopyValue(int section, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
{
    switch (section)
    {
    case kBoolSection:
        if (from < source.m_BoolCount && to < destination.m_BoolCount)
            destination.m_BoolValues[to] = source.m_BoolValues[from];
        break;
    case kIntSection:
        if (from < source.m_IntCount && to < destination.m_IntCount)
            destination.m_IntValues[to] = source.m_IntValues[from];
        break;
    case kFloatSection:
        if (from < source.m_FloatCount && to < destination.m_FloatCount)
            destination.m_FloatValues[to] = source.m_FloatValues[from];
        break;
    case kPositionSection:
        if (from < source.m_PositionCount && to < destination.m_PositionCount)
            destination.m_PositionValues[to] = source.m_PositionValues[from];
        break;
    case kQuaternionSection:
        if (from < source.m_QuaternionCount && to < destination.m_QuaternionCount)
            destination.m_QuaternionValues[to] = source.m_QuaternionValues[from];
        break;
    case kScaleSection:
        if (from < source.m_ScaleCount && to < destination.m_ScaleCount)
            destination.m_ScaleValues[to] = source.m_ScaleValues[from];
        break;
    default:
        break;
    }
}

// Copies only as many elements as both sides have. Destination elements beyond a shorter source
// keep their values, and null pointers are never read when a count is zero.
template <typename T>
void CopyFirst(const T* source, uint32_t sourceCount, T* destination, uint32_t destinationCount)
{
    const uint32_t n = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (uint32_t i = 0; i < n; ++i)
        destination[i] = source[i];
}

// Unlike a test for v < 0, this also reports negative zero as negative.
bool SignBit(float v) { return std::signbit(v); }

// Position in this list is the public index of a name: kGravityWeightValueName is 43 because
// "GravityWeight" stands at 43, counting from 0. Inserting or reordering shifts such constants.
// The length must equal kValueNameCount, since a shorter list leaves null names that the table
// builder would pass to strlen.
const char* const kValueNames[kValueNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax",
    "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB",
    "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX",
    "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
    "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR",
    "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ",
    "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT",
    "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ",
    "DynamicCurve"};

// Written only inside the one-time call in GetValueNameTable. Read it through that function, as
// the identifiers are zero and the names null before then.
ValueNameEntry g_NameTable[kValueNameCount];
std::once_flag g_NameTableOnce;
} // namespace

// All entries have the same type and so share one section, which is why the index is simply the
// position. Identifiers stay 0 for the caller to assign; until then a lookup by any other
// identifier finds nothing.
ValueArrayConstant* CreateValueArrayConstantFrom(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* layout = NewLayout(count, allocator);
    if (!layout)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        layout->m_ValueArray[i].m_Type = type;
        layout->m_ValueArray[i].m_Index = i;
    }
    return layout;
}

ValueArrayConstant* CreateValueArrayConstantFromTypes(const uint32_t* types, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* layout = NewLayout(count, allocator);
    if (!layout)
        return nullptr;
    // Keeps one running index per section. Types float, int, float, trigger, bool get indices 0,
    // 0, 1, 0, 1: each section counts for itself, with trigger and bool sharing a counter. An
    // entry without a section gets 0, which no copy uses.
    uint32_t next[kSectionCount] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        ValueConstant& entry = layout->m_ValueArray[i];
        entry.m_Type = types[i];
        const int section = SectionOf(types[i]);
        entry.m_Index = section == kNoSection ? 0 : next[section]++;
    }
    return layout;
}

// Entries are copied whole, indices included. A prefix stays valid for creating arrays when the
// source numbers each section in entry order, as CreateValueArrayConstantFromTypes does.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator)
{
    if (count > source.m_Count)
        count = source.m_Count;
    ValueArrayConstant* layout = NewLayout(count, allocator);
    if (!layout)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        layout->m_ValueArray[i] = source.m_ValueArray[i];
    return layout;
}

// Accepts null. The entries live in the same block as the record, so one deallocation is enough;
// it must go to the allocator that made the layout.
void DestroyValueArrayConstant(ValueArrayConstant* layout, memory::Allocator& allocator)
{
    if (layout)
        allocator.Deallocate(layout);
}

// A linear scan, so cost grows with the layout. The result is a position among all entries, not a
// slot in a section: read m_Type and m_Index of that entry to reach its value.
int FindValueIndex(const ValueArrayConstant* layout, uint32_t id)
{
    if (!layout)
        return -1;
    for (uint32_t i = 0; i < layout->m_Count; ++i)
        if (layout->m_ValueArray[i].m_ID == id)
            return int(i);
    return -1;
}

const ValueNameEntry* GetValueNameTable()
{
    // Concurrent first callers wait here until the table is complete, and later calls only read
    // it, so the returned pointer can be shared between threads.
    std::call_once(g_NameTableOnce, [] {
        for (int i = 0; i < kValueNameCount; ++i)
        {
            const char* name = kValueNames[i];
            // The inner call yields zlib's starting value for a checksum. strlen leaves out the
            // terminating zero, so identifiers computed elsewhere must also cover only the
            // characters of the name.
            g_NameTable[i].id = uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
            g_NameTable[i].name = name;
        }
    });
    return g_NameTable;
}

// An index outside 0 to 102 gives 0 and doesn't build the table.
uint32_t GetValueTypeNameID(int index) { return index >= 0 && index < kValueNameCount ? GetValueNameTable()[index].id : 0; }

ValueArray* CreateValueArray(const ValueArrayConstant& layout, memory::Allocator& allocator)
{
    uint32_t counts[kSectionCount];
    CountSections(layout, counts);
    // Sizes follow the order of Section. Positions, quaternions and scales each take a full
    // float4, which puts their sections on 16-byte boundaries.
    const size_t sizes[kSectionCount] = {sizeof(bool), sizeof(int32_t), sizeof(float), sizeof(float4), sizeof(float4), sizeof(float4)};
    ValueArray* values = NewSections<ValueArray>(counts, sizes, allocator);
    if (!values)
        return nullptr;
    for (uint32_t i = 0; i < values->m_PositionCount; ++i)
        values->m_PositionValues[i] = float4(0, 0, 0, 0);
    // Zeroed memory isn't a valid rotation and would collapse a scale, so these two sections get
    // neutral values: the identity here and ones below.
    for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
        values->m_QuaternionValues[i] = QuatIdentity();
    for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
        values->m_ScaleValues[i] = float4(1, 1, 1, 1);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values)
        allocator.Deallocate(values);
}

// Flags start out false, so a fresh mask selects nothing. Its sections have the same counts as a
// value array from the same layout, apart from the bools, whose count is 0 and pointer null.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& layout, memory::Allocator& allocator)
{
    uint32_t counts[kSectionCount];
    CountSections(layout, counts);
    counts[kBoolSection] = 0; // masks never select bool values
    const size_t sizes[kSectionCount] = {1, 1, 1, 1, 1, 1};
    return NewSections<ValueArrayMask>(counts, sizes, allocator);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask)
        allocator.Deallocate(mask);
}

void ValueArrayMaskSet(ValueArrayMask& mask, bool flag)
{
    ForEachMaskedSection(mask, [flag](uint32_t count, bool* flags, int) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = flag;
    });
}

// Loops run over the destination's counts and index the source with them, so the source needs at
// least as many flags in each non-bool section. Masks from one layout meet this; the same holds
// for the Or and And forms.
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskedSection(destination, [&](uint32_t count, bool* flags, int section) {
        const bool* from = MaskSection(source, section);
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = from[i];
    });
}

void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskedSection(destination, [&](uint32_t count, bool* flags, int section) {
        const bool* from = MaskSection(source, section);
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = flags[i] || from[i];
    });
}

void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskedSection(destination, [&](uint32_t count, bool* flags, int section) {
        const bool* from = MaskSection(source, section);
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = flags[i] && from[i];
    });
}

void ValueArrayMaskNot(ValueArrayMask& mask)
{
    ForEachMaskedSection(mask, [](uint32_t count, bool* flags, int) {
        for (uint32_t i = 0; i < count; ++i)
            flags[i] = !flags[i];
    });
}

// Copies by slot without looking at layouts or a mask, and includes the bools. It is meaningful
// when slot i stands for the same value in both arrays; otherwise use one of the mapped copies.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyFirst(source.m_BoolValues.Get(), source.m_BoolCount, destination.m_BoolValues.Get(), destination.m_BoolCount);
    CopyFirst(source.m_IntValues.Get(), source.m_IntCount, destination.m_IntValues.Get(), destination.m_IntCount);
    CopyFirst(source.m_FloatValues.Get(), source.m_FloatCount, destination.m_FloatValues.Get(), destination.m_FloatCount);
    CopyFirst(source.m_PositionValues.Get(), source.m_PositionCount, destination.m_PositionValues.Get(), destination.m_PositionCount);
    CopyFirst(source.m_QuaternionValues.Get(), source.m_QuaternionCount, destination.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    CopyFirst(source.m_ScaleValues.Get(), source.m_ScaleCount, destination.m_ScaleValues.Get(), destination.m_ScaleCount);
}

// The map has one item per destination entry, naming a layout position in the source. With map {2,
// -1}, destination entry 0 takes source entry 2 and entry 1 keeps its value. One source entry may
// feed several destinations.
void ValueArrayGather(const ValueArrayConstant& sourceLayout, const ValueArray& source, const ValueArrayConstant& destinationLayout,
                      ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < destinationLayout.m_Count; ++i)
    {
        const int32_t from = map[i];
        // The sign is tested first because the cast would turn a negative number into a large
        // unsigned one. Positions past the source layout are skipped as well.
        if (from < 0 || uint32_t(from) >= sourceLayout.m_Count)
            continue;
        const ValueConstant& d = destinationLayout.m_ValueArray[i];
        const ValueConstant& s = sourceLayout.m_ValueArray[from];
        // Exact types are compared, not sections, so a bool is not copied to a trigger although
        // both sit in the bool section.
        if (d.m_Type != s.m_Type)
            continue;
        CopyValue(SectionOf(d.m_Type), source, s.m_Index, destination, d.m_Index);
    }
}

// The mirror image of ValueArrayGather: the map has one item per source entry and names the
// destination position. If two source entries name the same destination, the later one wins.
void ValueArrayCopyRemapped(const ValueArrayConstant& sourceLayout, const ValueArray& source, const ValueArrayConstant& destinationLayout,
                            ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceLayout.m_Count; ++i)
    {
        const int32_t to = map[i];
        if (to < 0 || uint32_t(to) >= destinationLayout.m_Count)
            continue;
        const ValueConstant& s = sourceLayout.m_ValueArray[i];
        const ValueConstant& d = destinationLayout.m_ValueArray[to];
        if (d.m_Type != s.m_Type)
            continue;
        CopyValue(SectionOf(s.m_Type), source, s.m_Index, destination, d.m_Index);
    }
}

// A slot is copied only if the mask selects it and all three records have it. Bools are not copied
// here, so use ValueArrayCopy or a mapped copy for them.
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < destination.m_IntCount && i < mask.m_IntCount; ++i)
        if (mask.m_IntValues[i] && i < source.m_IntCount)
            destination.m_IntValues[i] = source.m_IntValues[i];
    for (uint32_t i = 0; i < destination.m_FloatCount && i < mask.m_FloatCount; ++i)
        if (mask.m_FloatValues[i] && i < source.m_FloatCount)
            destination.m_FloatValues[i] = source.m_FloatValues[i];
    for (uint32_t i = 0; i < destination.m_PositionCount && i < mask.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] && i < source.m_PositionCount)
            destination.m_PositionValues[i] = source.m_PositionValues[i];
    for (uint32_t i = 0; i < destination.m_QuaternionCount && i < mask.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i] && i < source.m_QuaternionCount)
            destination.m_QuaternionValues[i] = source.m_QuaternionValues[i];
    for (uint32_t i = 0; i < destination.m_ScaleCount && i < mask.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i] && i < source.m_ScaleCount)
            destination.m_ScaleValues[i] = source.m_ScaleValues[i];
}

// Mixes count sources by weight, section by section. Loops are bounded by destination and mask
// only, so every source, and defaults when given, must have at least that many slots. Each value
// is complete before it is stored, which lets the destination also be one of the sources.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources, const float* weights, uint32_t count,
                     const ValueArrayMask& mask)
{
    float total = 0;
    for (uint32_t k = 0; k < count; ++k)
        total += weights[k];
    // Weight missing from 1 goes to the defaults. Values 4 and 8 with weights 0.5 and 0.25 and a
    // default of 10 give 2 + 2 + 2.5 = 6.5. A total above 1 is not scaled down. With no sources,
    // rest is 1 and the non-int sections take their defaults, or neutral values when defaults is
    // null.
    const float rest = 1.0f - total;
    const bool addRest = total < 1.0f;
    for (uint32_t i = 0; i < destination.m_FloatCount && i < mask.m_FloatCount; ++i)
    {
        if (!mask.m_FloatValues[i])
            continue;
        float r = 0;
        for (uint32_t k = 0; k < count; ++k)
            r += weights[k] * sources[k]->m_FloatValues[i];
        if (addRest)
            r += rest * (defaults ? defaults->m_FloatValues[i] : 0.0f);
        destination.m_FloatValues[i] = r;
    }
    for (uint32_t i = 0; i < destination.m_PositionCount && i < mask.m_PositionCount; ++i)
    {
        if (!mask.m_PositionValues[i])
            continue;
        float4 r(0, 0, 0, 0);
        for (uint32_t k = 0; k < count; ++k)
            r = r + sources[k]->m_PositionValues[i] * weights[k];
        if (addRest)
            r = r + (defaults ? defaults->m_PositionValues[i] : float4(0, 0, 0, 0)) * rest;
        destination.m_PositionValues[i] = r;
    }
    for (uint32_t i = 0; i < destination.m_QuaternionCount && i < mask.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        // q and -q are the same rotation, so adding them unaligned could cancel out. The sum
        // starts at zero, where the dot product is 0, so the first rotation enters with its own
        // sign and sets the side for the others.
        float4 a(0, 0, 0, 0);
        auto join = [&a](float4 q, float w) {
            // Each rotation joins the hemisphere of the running sum.
            a = Dot(a, q) < 0.0f ? a - q * w : a + q * w;
        };
        for (uint32_t k = 0; k < count; ++k)
            join(sources[k]->m_QuaternionValues[i], weights[k]);
        if (addRest)
            join(defaults ? defaults->m_QuaternionValues[i] : QuatIdentity(), rest);
        // Rotations that cancel leave a zero sum: the identity.
        destination.m_QuaternionValues[i] = QuatNormalize(a);
    }
    for (uint32_t i = 0; i < destination.m_ScaleCount && i < mask.m_ScaleCount; ++i)
    {
        if (!mask.m_ScaleValues[i])
            continue;
        // Scales combine as a product of powers, not a sum: 4 and 1 at weight 0.5 each give 2 * 1
        // = 2, where an average would give 2.5. The start value 1 is neutral for this product.
        float4 m(1, 1, 1, 1);
        auto step = [&m](float4 s, float w) {
            for (int c = 0; c < 4; ++c)
            {
                // pow takes absolute values because a negative base with a fractional exponent
                // gives NaN; the sign is put back separately.
                const float magnitude = std::fabs(m[c]) * std::pow(std::fabs(s[c]), w);
                m[c] = SignBit(s[c]) ? -magnitude : magnitude;
            }
        };
        for (uint32_t k = 0; k < count; ++k)
            step(sources[k]->m_ScaleValues[i], weights[k]);
        if (addRest)
            step(defaults ? defaults->m_ScaleValues[i] : float4(1, 1, 1, 1), rest);
        destination.m_ScaleValues[i] = m;
    }
    for (uint32_t i = 0; i < destination.m_IntCount && i < mask.m_IntCount; ++i)
    {
        // Ints can't be mixed, so the source with the largest weight supplies the value. Defaults
        // play no part, and without sources the destination keeps what it has.
        if (!mask.m_IntValues[i] || count == 0)
            continue;
        uint32_t best = 0;
        for (uint32_t k = 1; k < count; ++k)
            if (weights[k] > weights[best])
                best = k;
        destination.m_IntValues[i] = sources[best]->m_IntValues[i];
    }
}

// Applies one layer over the result so far. A true flag in notWritten means the destination slot
// holds no layer result yet, so the base is read from defaults; writing the slot clears the flag.
// Set the flags before the first layer and carry them through the rest. Flags still true at the
// end mark slots no layer touched. The other records need as many slots as the loops visit.
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& source, const ValueArrayMask& sourceMask, float weight, bool additive,
                          ValueArray& destination, ValueArrayMask& notWritten)
{
    const float w = weight;
    for (uint32_t i = 0; i < destination.m_FloatCount && i < sourceMask.m_FloatCount; ++i)
    {
        if (!sourceMask.m_FloatValues[i])
            continue;
        const float b = notWritten.m_FloatValues[i] ? defaults.m_FloatValues[i] : destination.m_FloatValues[i];
        const float v = source.m_FloatValues[i];
        // With base 2, source 6 and weight 0.25, additive gives 2 + 1.5 = 3.5 and override gives 2
        // + 1 = 3. From weight 1 on, override takes the source directly, so it is exact and
        // doesn't depend on the base.
        destination.m_FloatValues[i] = additive ? b + w * v : (w >= 1.0f ? v : b + (v - b) * w);
        notWritten.m_FloatValues[i] = false;
    }
    for (uint32_t i = 0; i < destination.m_PositionCount && i < sourceMask.m_PositionCount; ++i)
    {
        if (!sourceMask.m_PositionValues[i])
            continue;
        const float4 b = notWritten.m_PositionValues[i] ? defaults.m_PositionValues[i] : destination.m_PositionValues[i];
        const float4 v = source.m_PositionValues[i];
        destination.m_PositionValues[i] = additive ? b + v * w : (w >= 1.0f ? v : b + (v - b) * w);
        notWritten.m_PositionValues[i] = false;
    }
    // Partial overrides take the normalisation four rotations at a time.
    const bool partial = !additive && w < 1.0f;
    float4 blended[4];
    // Remembers the slot of each waiting rotation, because masked-out slots make the four in a
    // batch non-consecutive.
    uint32_t blendedAt[4];
    uint32_t pending = 0;
    for (uint32_t i = 0; i < destination.m_QuaternionCount && i < sourceMask.m_QuaternionCount; ++i)
    {
        if (!sourceMask.m_QuaternionValues[i])
            continue;
        const float4 b = notWritten.m_QuaternionValues[i] ? defaults.m_QuaternionValues[i] : destination.m_QuaternionValues[i];
        const float4 v = source.m_QuaternionValues[i];
        notWritten.m_QuaternionValues[i] = false;
        // The other two modes are written at once. Additive scales x, y and z of the source by the
        // weight, keeps w and normalises, so weight 0 gives no turn and weight 1 the full one; the
        // result multiplies the base from the right. A full override stores the source as it is.
        if (partial)
        {
            // Flips the source when it lies on the far side of the base, so that the straight-line
            // mix followed by normalisation takes the shorter way round.
            const float4 signed_ = SignBit(Dot(b, v)) ? -v : v;
            blended[pending] = b + (signed_ - b) * w;
            blendedAt[pending++] = i;
            if (pending == 4)
            {
                QuatNormalize4(blended);
                for (uint32_t k = 0; k < 4; ++k)
                    destination.m_QuaternionValues[blendedAt[k]] = blended[k];
                pending = 0;
            }
        }
        else
            destination.m_QuaternionValues[i] = additive ? QuatNormalize(QuatMul(b, QuatNormalize(float4(w * v.x, w * v.y, w * v.z, v.w)))) : v;
    }
    // Stores the up to three rotations that didn't fill a batch. Six selected rotations make one
    // batch of four and leave two for this loop; without it they would be marked as written but
    // never stored.
    for (uint32_t k = 0; k < pending; ++k)
        destination.m_QuaternionValues[blendedAt[k]] = QuatNormalize(blended[k]);
    for (uint32_t i = 0; i < destination.m_ScaleCount && i < sourceMask.m_ScaleCount; ++i)
    {
        if (!sourceMask.m_ScaleValues[i])
            continue;
        const float4 b = notWritten.m_ScaleValues[i] ? defaults.m_ScaleValues[i] : destination.m_ScaleValues[i];
        const float4 v = source.m_ScaleValues[i];
        float4 r;
        for (int c = 0; c < 4; ++c)
        {
            if (additive)
                r[c] = b[c] * SignedPow(v[c], w);
            else if (w >= 1.0f)
                r[c] = v[c];
            else
            {
                // The weighted geometric mean: base 1 and source 4 at weight 0.5 give 1 * 2 = 2.
                const float magnitude = std::pow(std::fabs(b[c]), 1.0f - w) * std::pow(std::fabs(v[c]), w);
                // The sign comes from the side with the larger weight. At exactly 0.5 the base's
                // sign is kept.
                r[c] = SignBit(w > 0.5f ? v[c] : b[c]) ? -magnitude : magnitude;
            }
        }
        destination.m_ScaleValues[i] = r;
        notWritten.m_ScaleValues[i] = false;
    }
    for (uint32_t i = 0; i < destination.m_IntCount && i < sourceMask.m_IntCount; ++i)
    {
        if (!sourceMask.m_IntValues[i])
            continue;
        const int32_t b = notWritten.m_IntValues[i] ? defaults.m_IntValues[i] : destination.m_IntValues[i];
        // The layer takes over an int only above half weight, whether additive or not. Otherwise
        // the base is stored, which also moves the default into a slot not written before.
        destination.m_IntValues[i] = w > 0.5f ? source.m_IntValues[i] : b;
        notWritten.m_IntValues[i] = false;
    }
}

// Turns values in place into differences from the reference, the form the additive mode of
// ValueArrayLayerBlend expects. A float 7 with reference 5 becomes 2, which at weight 0.5 lifts a
// base of 10 to 11. Ints and bools stay as they are, and the reference needs a slot for each one
// visited.
void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_FloatCount && i < mask.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] = values.m_FloatValues[i] - reference.m_FloatValues[i];
    for (uint32_t i = 0; i < values.m_PositionCount && i < mask.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    for (uint32_t i = 0; i < values.m_QuaternionCount && i < mask.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] = QuatNormalize(QuatMul(QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    for (uint32_t i = 0; i < values.m_ScaleCount && i < mask.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            values.m_ScaleValues[i] = values.m_ScaleValues[i] * RcpEstimate(reference.m_ScaleValues[i]);
}

void ValueArrayAdd(const ValueArray& value, const ValueArray& reference, ValueArray& destination, float weight, const ValueArrayMask& mask)
{
    const float w = weight;
    for (uint32_t i = 0; i < destination.m_FloatCount && i < mask.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            destination.m_FloatValues[i] += (value.m_FloatValues[i] - reference.m_FloatValues[i]) * w;
    for (uint32_t i = 0; i < destination.m_PositionCount && i < mask.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            destination.m_PositionValues[i] = destination.m_PositionValues[i] + (value.m_PositionValues[i] - reference.m_PositionValues[i]) * w;
    for (uint32_t i = 0; i < destination.m_QuaternionCount && i < mask.m_QuaternionCount; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        const float4 delta = QuatMul(QuatConj(reference.m_QuaternionValues[i]), value.m_QuaternionValues[i]);
        // Only x, y and z are weighted, so normalising afterwards gives a smaller turn about the
        // same axis. Weight 1 keeps the whole difference.
        const float4 weighted = QuatNormalize(float4(w * delta.x, w * delta.y, w * delta.z, delta.w));
        destination.m_QuaternionValues[i] = QuatNormalize(QuatMul(destination.m_QuaternionValues[i], weighted));
    }
    for (uint32_t i = 0; i < destination.m_ScaleCount && i < mask.m_ScaleCount; ++i)
    {
        if (!mask.m_ScaleValues[i])
            continue;
        // The ratio is raised to the weight and multiplied in, so weight 0 leaves the scale alone
        // and weight 1 applies the full ratio.
        const float4 q = value.m_ScaleValues[i] * RcpEstimate(reference.m_ScaleValues[i]);
        float4& d = destination.m_ScaleValues[i];
        for (int c = 0; c < 4; ++c)
            d[c] = d[c] * SignedPow(q[c], w);
    }
}
} // namespace kinesto
