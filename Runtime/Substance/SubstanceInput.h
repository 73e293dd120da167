// The inputs of a procedural material: one record per parameter of its graph (numbers,
// vectors, colours, enumerations, images) with its value, limits and the identifiers that tie
// it to the package and to the linked data; how a new value is validated and stored. All input
// lists of all procedural materials are guarded by one recursive mutex.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Texture2D;

// Serialized "SubstanceValue": four scalars and an image.
struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Input flag bits.
enum : uint32_t
{
    kSubstanceInputStored = 0x2,
    kSubstanceInputRead = 0x4,
    kSubstanceInputPush = 0x8,
    kSubstanceInputClamp = 0x10,
};

// Property types with a meaning of their own.
constexpr int kSubstanceTypeEnum = 7;
constexpr int kSubstanceTypeTexture = 8;
// Internal (kit) types.
constexpr int kSubstanceInternalImage = 5;

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0; // not stored
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kSubstanceInputPush;
    std::set<uint32_t> alteredTexturesUID;

    // Validates a value in place: enumerations snap to an item, integers round, clamping
    // keeps numbers inside the limits.
    void ClampValue(float* v) const;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The number of numeric components of an internal type (0 for none).
int SubstanceComponentCount(int internalType);
bool IsIntegerSubstanceType(int internalType);
// A float as an int: truncated toward zero, saturated to the int range, NaN as 0.
int32_t SaturatingTruncate(float v);

// The mutex of every material's inputs.
Mutex& GetSubstanceInputMutex();
