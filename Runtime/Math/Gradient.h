// GradientNEW: the compact keyed colour gradient of particle colour modules and the script
// API: up to eight colour keys and eight alpha keys over a normalised time 0..1, stored as
// 8-bit colours and 16-bit times. Colour key i supplies bytes r, g, b of key[i]; alpha key i
// supplies byte a of key[i] (the two key lists share the eight records).
#pragma once

#include "Runtime/Math/Color.h"

#include <cstdint>

// Key structures callers hand in (the colour's alpha is ignored).
struct GradientColorKey
{
    ColorRGBAf color;
    float time = 0.0f;
};

struct GradientAlphaKey
{
    float alpha = 1.0f;
    float time = 0.0f;
};

class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    // Two opaque white colour and alpha keys at times 0 and 65535.
    GradientNEW();

    // At most eight keys are taken (the first eight, before sorting); channels and times are
    // clamped to 0..1 and stored as bytes and 16-bit words; keys are sorted by time (stable).
    // Fewer than two keys give two keys of key 0's colour at times 0 and 65535.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount)
    {
        SetColorKeys(colorKeys, colorCount);
        SetAlphaKeys(alphaKeys, alphaCount);
    }

    // Colour at normalised time t (below 0 or NaN counts as 0, above 1 as 1).
    ColorRGBA32 Evaluate(float t) const;

    // What reading a serialized gradient must call after reading the fields: counts below two
    // become two keys (key 1 copies key 0, times 0 and 65535); counts above eight, which no
    // gradient can hold, are clamped to eight.
    void FixupKeyCounts();

    // Serialized fields, in order: "key0".."key7" (packed colour), "ctime0".."ctime7",
    // "atime0".."atime7" ("UInt16"), "m_NumColorKeys", "m_NumAlphaKeys" ("UInt8"), then
    // alignment to 4 bytes.
    ColorRGBA32 key[kMaxKeys];
    uint16_t ctime[kMaxKeys];
    uint16_t atime[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

private:
    void FixupColorKeys();
    void FixupAlphaKeys();
};

// The table particles evaluate a gradient from: the colour at each distinct key time.
struct OptimizedGradient
{
    ColorRGBA32 colors[16];
    uint32_t times[16];       // distinct key times (0..65535), ascending
    uint32_t reciprocals[16]; // [k] = 0x1000000 / (times[k] - times[k - 1], or 1) + 1 for k >= 1
    uint32_t count = 0;

    static void Generate(OptimizedGradient& table, const GradientNEW& gradient);
};
