// Value arrays: every animated quantity that is not a skeleton bone travels through the animator
// runtime as a value of a `ValueArray` (controller parameters, clip curve values, blending
// results). A `ValueArray` holds one section per kind of value; a `ValueArrayConstant` is its
// layout: per value its identifier (the CRC-32 of its name), its kind and its index inside the
// section of that kind. Lookups go by identifier; values move between layouts through index maps
// built once. Arrays made here are one block each (record and sections), freed at once by their
// destroy function. Nothing here allocates except the create functions; layouts are shared
// read-only; the built-in name table is built once under a one-time guard.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Math.h"

#include <cstdint>

namespace kinesto
{
// Value kinds (`m_Type`).
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10, // a fresh entry: no section
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_ValueArray, "m_ValueArray");
    }
};

// Values by kind: bools (and triggers), ints, floats, positions, quaternions, scales.
struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_BoolCount, m_BoolValues, "m_BoolValues");
        transfer.Align();
        TransferBlobArray(transfer, m_IntCount, m_IntValues, "m_IntValues");
        TransferBlobArray(transfer, m_FloatCount, m_FloatValues, "m_FloatValues");
        TransferBlobArray(transfer, m_PositionCount, m_PositionValues, "m_PositionValues");
        TransferBlobArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
        TransferBlobArray(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues");
    }
};

// One flag per value of each section; a mask made from a layout never selects bool values.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
};

// Layouts.
ValueArrayConstant* CreateValueArrayConstantFrom(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantFromTypes(const uint32_t* types, uint32_t count, memory::Allocator& allocator);
// A copy of the first `count` entries (not above the source's).
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* layout, memory::Allocator& allocator);
// Position in the layout of the first entry with that identifier; -1 when none or no layout.
int FindValueIndex(const ValueArrayConstant* layout, uint32_t id);

// The built-in value names: 103 entries (identifier, name) in fixed order.
enum
{
    kValueNameCount = 103,
    kGravityWeightValueName = 43,
};
struct ValueNameEntry
{
    uint32_t id;
    const char* name;
};
const ValueNameEntry* GetValueNameTable();
uint32_t GetValueTypeNameID(int index);

// Values and masks.
ValueArray* CreateValueArray(const ValueArrayConstant& layout, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& layout, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void ValueArrayMaskSet(ValueArrayMask& mask, bool flag);
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskNot(ValueArrayMask& mask);

// Copies.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
// For every destination entry i with map[i] != -1 and the same kind as source entry map[i].
void ValueArrayGather(const ValueArrayConstant& sourceLayout, const ValueArray& source, const ValueArrayConstant& destinationLayout,
                      ValueArray& destination, const int32_t* map);
// For every source entry i with map[i] != -1 and the same kind as destination entry map[i].
void ValueArrayCopyRemapped(const ValueArrayConstant& sourceLayout, const ValueArray& source, const ValueArrayConstant& destinationLayout,
                            ValueArray& destination, const int32_t* map);
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

// Blends (masked values only; bools untouched).
void ValueArrayBlend(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources, const float* weights, uint32_t count,
                     const ValueArrayMask& mask);
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& source, const ValueArrayMask& sourceMask, float weight, bool additive,
                          ValueArray& destination, ValueArrayMask& notWritten);
void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void ValueArrayAdd(const ValueArray& value, const ValueArray& reference, ValueArray& destination, float weight, const ValueArrayMask& mask);
} // namespace kinesto
