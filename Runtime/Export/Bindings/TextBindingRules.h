// The value rules of the text bindings that scripts can observe: the text mesh's colour,
// kept as four bytes, and the copy between the managed CharacterInfo and the font's glyph
// record (the same fields plus one word the script API does not show).
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cmath>
#include <cstdint>

// The managed CharacterInfo, field for field.
struct ScriptingCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    uint8_t flipped; // a managed bool: one byte
};
static_assert(sizeof(ScriptingCharacterInfo) == 52, "the managed CharacterInfo layout");

// The font's glyph record.
struct FontGlyphRecord
{
    int32_t index = -1;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    uint32_t lastUsedInFrame = 0; // dynamic fonts: the frame the glyph was last drawn in
    bool flipped = false;
};

// A colour channel as a byte: 0 when not above 0 (NaN included), 255 above 1, else the
// integer part of c * 255 + 0.5.
inline uint8_t TextMeshColorChannelToByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c > 1.0f)
        return 255;
    return uint8_t(double(c) * 255.0 + 0.5);
}

inline ColorRGBA32 TextMeshColorFromScript(const ColorRGBAf& c)
{
    return ColorRGBA32(TextMeshColorChannelToByte(c.r), TextMeshColorChannelToByte(c.g), TextMeshColorChannelToByte(c.b),
                       TextMeshColorChannelToByte(c.a));
}

inline ColorRGBAf TextMeshColorToScript(const ColorRGBA32& c) { return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// A record made from script values: the hidden word keeps a new record's value; only the
// flipped byte's lowest bit counts.
inline FontGlyphRecord GlyphRecordFromScript(const ScriptingCharacterInfo& info)
{
    FontGlyphRecord record;
    record.index = info.index;
    record.uv = info.uv;
    record.vert = info.vert;
    record.width = info.width;
    record.size = info.size;
    record.style = info.style;
    record.flipped = (info.flipped & 1) != 0;
    return record;
}

inline ScriptingCharacterInfo GlyphRecordToScript(const FontGlyphRecord& record)
{
    ScriptingCharacterInfo info{};
    info.index = record.index;
    info.uv = record.uv;
    info.vert = record.vert;
    info.width = record.width;
    info.size = record.size;
    info.style = record.style;
    info.flipped = record.flipped ? 1 : 0;
    return info;
}

// The managed InternalDrawTextureArguments of Graphics.DrawTexture. Its texture and material
// are object references (8 bytes here), so the record follows the managed layout rather than
// a packed 32-bit one.
struct ScriptingDrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr material;
};
static_assert(sizeof(ScriptingDrawTextureArguments) == 72, "the managed InternalDrawTextureArguments layout on a 64-bit runtime");
