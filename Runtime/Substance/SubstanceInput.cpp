/*
 * Validates and serializes the inputs of procedural materials. The internal type decides how many
 * scalars count and whether they are whole numbers, and ClampValue uses both answers to correct a
 * value in place. Reading an input from storage also marks it for pushing, so the next generation
 * hands its value to the kit.
 */
#include "Runtime/Substance/SubstanceInput.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>

int SubstanceComponentCount(int internalType)
{
    switch (internalType)
    {
    case 0:
    case 4: return 1;
    case 1:
    case 8: return 2;
    case 2:
    case 9: return 3;
    case 3:
    case 10: return 4;
    // Other types, the image type 5 among them, have no numeric components, so the loops in
    // ClampValue leave their scalars alone.
    default: return 0;
    }
}

bool IsIntegerSubstanceType(int internalType) { return internalType == 4 || (internalType >= 8 && internalType <= 10); }

int32_t SaturatingTruncate(float v)
{
    // NaN fails both comparisons below and would reach the cast, where its conversion to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    // As a float this limit is 2147483648, the first value too large for an int, so the test must
    // include equality.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

void SubstanceInput::ClampValue(float* v) const
{
    const int n = SubstanceComponentCount(internalType);
    // An enumeration is settled here and ignores the limits. With items 0, 1 and 2 in that order,
    // 7 matches none and becomes 0, the first item's value.
    if (type == kSubstanceTypeEnum && !enumValues.empty())
    {
        const int k = SaturatingTruncate(v[0]);
        for (const SubstanceEnumItem& item : enumValues)
            if (item.value == k)
                return;
        v[0] = float(enumValues[0].value);
        return;
    }
    const bool integer = IsIntegerSubstanceType(internalType);
    if (flags & kSubstanceInputClamp)
    {
        if (integer)
        {
            // The default limits lie far outside the int range and saturate to its ends, so an
            // input without limits of its own is still handled.
            const int32_t lo = SaturatingTruncate(minimum), hi = SaturatingTruncate(maximum);
            for (int i = 0; i < n; ++i)
            {
                // Adding a half before truncating rounds: 2.6 becomes 3.1 and then 3. With limits
                // 0 and 2 the result is 2.
                const int32_t r = SaturatingTruncate(v[i] + 0.5f);
                v[i] = float(r < lo ? lo : std::min(r, hi));
            }
        }
        else if (internalType >= 0 && internalType <= 3)
            for (int i = 0; i < n; ++i)
                v[i] = v[i] < minimum ? minimum : (v[i] > maximum ? maximum : v[i]);
        return;
    }
    if (integer)
        for (int i = 0; i < n; ++i)
            v[i] = float(SaturatingTruncate(v[i] + 0.5f));
}

template <typename TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
    }
    transfer.Transfer(texture, "texture");
}

template <typename TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template <typename TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    // Only the value can hold an object reference, its image, so remapping visits nothing else.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(value, "value");
        return;
    }
    else
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(label, "label");
        transfer.Transfer(group, "group");
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        // The set travels as a vector but is declared as "set" in the type description; the read
        // branch below rebuilds it.
        std::vector<uint32_t> altered(alteredTexturesUID.begin(), alteredTexturesUID.end());
        transfer.TransferWithTypeString(altered, "alteredTexturesUID", "set");
        transfer.Transfer(enumValues, "enumValues");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            alteredTexturesUID = std::set<uint32_t>(altered.begin(), altered.end());
            // The kit has not seen a freshly read value, so the push bit is raised whatever was
            // stored.
            flags = (flags & ~kSubstanceInputRead) | kSubstanceInputPush;
        }
    }
}

// The template body is visible in this file only, so each transfer kind used elsewhere needs its
// instantiation here.
template void SubstanceInput::Transfer(BinaryReadTransfer&);
template void SubstanceInput::Transfer(BinaryWriteTransfer&);
template void SubstanceInput::Transfer(RemapPPtrTransfer&);
template void SubstanceInput::Transfer(::TypeTreeTransfer&);

Mutex& GetSubstanceInputMutex()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static Mutex mutex;
    return mutex;
}
