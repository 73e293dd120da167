// The records a terrain asset stores: splat layers, detail patches and prototypes, tree
// instances and prototypes, each with its serialized form (field names, type names and sizes
// are the file format; see TerrainData.h).
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// A colour stored packed: "ColorRGBA" holding one "rgba" "unsigned int", red in the low byte.
struct PackedColorRGBA
{
    // Kept in memory as the unpacked colour type; only Transfer turns it into a single word and
    // back.
    ColorRGBA32 color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The word is filled from the colour first, so a transfer that writes has the current
        // value to store.
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba");
        // Chosen at compile time: the unpacking exists only for a binary read, and for every other
        // transfer kind the colour stays as it was.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            color = ColorRGBA32(rgba);
    }
};

// The defaults are what a new layer starts with: a tile of 15 by 15 and no offset. Both texture
// references start unset.
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The strings are the stored names, so a member can be renamed freely, but changing a
        // string, a type or the order of the calls changes the format.
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(tileOffset, "tileOffset");
    }
};

struct DetailPatch
{
    AABB bounds;
    int32_t runtimeWord = 0; // never serialized
    // A parallel pair of byte arrays, stored with their own lengths. Transfer does not compare the
    // two lengths, so code that walks them has to stay within each one.
    dynamic_array<uint8_t> layerIndices{kMemTerrain};
    dynamic_array<uint8_t> numberOfObjects{kMemTerrain};

    static const char* GetTypeString() { return "DetailPatch"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        // A byte array can end at any offset, so the stream is aligned after it, before the next
        // field. Reading and writing share this call, which keeps both at the same position.
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

// The values are written out because renderMode stores them as plain integers; renumbering them
// would change the meaning of saved prototypes.
enum DetailRenderMode
{
    kDetailBillboard = 0,
    kDetailMeshLit = 1,
    kDetailMeshWaving = 2,
};

struct DetailPrototype
{
    PPtr<Quarn::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    // Written as 8-bit channel values over 255, since the members are floats from 0 to 1: 67
    // becomes about 0.263.
    ColorRGBAf healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBAf dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    // Held as a 32-bit integer, not as the enum, so the stored size is fixed. A value read from a
    // file is not checked against the enum here.
    int32_t renderMode = kDetailMeshWaving;
    // A flag kept as 32 bits; making it a bool would change the stored size.
    int32_t usePrototypeMesh = 0;
    // Built at run time from the prototype, never serialized.
    dynamic_array<Vector3f> vertices{kMemTerrain};
    // Transfer neither fills nor clears these arrays, so reading new values into an existing
    // prototype leaves its earlier geometry in place until it is rebuilt.
    dynamic_array<Vector3f> normals{kMemTerrain};
    dynamic_array<Vector2f> uvs{kMemTerrain};
    dynamic_array<ColorRGBA32> colors{kMemTerrain};
    dynamic_array<uint16_t> triangles{kMemTerrain};

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version belongs to the layout of this record and is declared before its first field.
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        transfer.Transfer(healthyColor, "healthyColor");
        transfer.Transfer(dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

struct TreeInstance
{
    Vector3f position{0.0f, 0.0f, 0.0f}; // normalized terrain coordinates
    // Both scales default to zero, so an instance made in code has no size until they are set.
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    PackedColorRGBA color;
    PackedColorRGBA lightmapColor;
    int32_t index = 0;
    float temporaryDistance = 0.0f; // the tree drawer's sort key, never serialized

    static const char* GetTypeString() { return "TreeInstance"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        // Both colours go through PackedColorRGBA, so each is stored as a nested record with one
        // packed word, not as four floats.
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

struct TreePrototype
{
    PPtr<Quarn::GameObject> prefab;
    // Separate from the bendFactor of DetailPrototype, though both start at 1.
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};
