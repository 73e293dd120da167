// Colours: ColorRGBAf (linear float 0..1) and ColorRGBA32 (bytes r, g, b, a; read as one
// little-endian 32-bit word, r is its lowest byte).
#pragma once

#include "Runtime/Math/FloatConversion.h"

#include <cstdint>

// Channels are reached by index from the address of r, so the four floats must stay adjacent and
// in this order. Indices are not checked and must be 0 to 3. A default colour has alpha 0, whereas
// one built from three values has alpha 1.
struct ColorRGBAf
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    constexpr ColorRGBAf operator+(const ColorRGBAf& c) const { return ColorRGBAf(r + c.r, g + c.g, b + c.b, a + c.a); }
    constexpr ColorRGBAf operator-(const ColorRGBAf& c) const { return ColorRGBAf(r - c.r, g - c.g, b - c.b, a - c.a); }
    constexpr ColorRGBAf operator*(const ColorRGBAf& c) const { return ColorRGBAf(r * c.r, g * c.g, b * c.b, a * c.a); }
    constexpr ColorRGBAf operator*(float s) const { return ColorRGBAf(r * s, g * s, b * s, a * s); }
    // Exact comparison, without tolerance; a colour with a NaN channel is unequal even to itself.
    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

// t is not clamped and alpha is blended too: t = 2 goes as far beyond b as b is from a.
inline constexpr ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t) { return a + (b - a) * t; }

struct ColorRGBA32
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // From the packed word: r is the lowest byte.
    explicit constexpr ColorRGBA32(uint32_t rgba)
        : r(uint8_t(rgba)), g(uint8_t(rgba >> 8)), b(uint8_t(rgba >> 16)), a(uint8_t(rgba >> 24)) {}
    // Each channel clamped to 0..1, times 255, plus 0.5, truncated.
    explicit ColorRGBA32(const ColorRGBAf& c)
        : r(NormalizedToByte(c.r)), g(NormalizedToByte(c.g)), b(NormalizedToByte(c.b)), a(NormalizedToByte(c.a)) {}

    // The serialized "rgba" word.
    constexpr uint32_t GetUInt32() const
    {
        // Bytes 1, 2, 3, 4 give 0x04030201. Each is widened to unsigned before shifting, since a
        // promoted signed int could overflow when alpha moves to the top byte.
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
    // Converting back gives the same byte, thanks to the rounding there: 128 becomes about 0.502,
    // then 128.5, truncated to 128.
    constexpr ColorRGBAf ToRGBAf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    // Index 3 is alpha; the gradient code relies on this to interpolate colour and alpha bytes
    // separately.
    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }
    constexpr bool operator==(const ColorRGBA32& c) const { return GetUInt32() == c.GetUInt32(); }
    constexpr bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};
