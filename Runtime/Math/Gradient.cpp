/*
 * Stores gradient keys as bytes and 16-bit times, and evaluates them in integer arithmetic. The
 * setters quantise, sort and then ensure two keys, which is the state Evaluate expects. Evaluate
 * interpolates once over the colour times and once over the alpha times. Generate merges both time
 * lists and calls Evaluate at each distinct time to fill a lookup table. Since colour and alpha
 * keys share records, code for one list must leave the other's bytes alone.
 */
#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <utility>

GradientNEW::GradientNEW()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        key[i] = ColorRGBA32(0, 0, 0, 0);
        ctime[i] = 0;
        atime[i] = 0;
    }
    key[0] = key[1] = ColorRGBA32(255, 255, 255, 255);
    ctime[1] = atime[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

// Turns the gradient into a constant colour: a single key at 0.5 moves to time 0 and is copied to
// the end. If no key was given, key[0] still holds its earlier colour, and that one is spread.
// key[1].a is left alone because it belongs to the alpha keys.
void GradientNEW::FixupColorKeys()
{
    m_NumColorKeys = 2;
    key[1].r = key[0].r;
    key[1].g = key[0].g;
    key[1].b = key[0].b;
    ctime[0] = 0;
    ctime[1] = 65535;
}

void GradientNEW::FixupAlphaKeys()
{
    m_NumAlphaKeys = 2;
    key[1].a = key[0].a;
    atime[0] = 0;
    atime[1] = 65535;
}

void GradientNEW::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        key[i].r = NormalizedToByte(keys[i].color.r);
        key[i].g = NormalizedToByte(keys[i].color.g);
        key[i].b = NormalizedToByte(keys[i].color.b);
        ctime[i] = NormalizedToWord(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);

    // Gnome sort: stable, and the lists are at most eight long.
    for (int i = 0; i + 1 < n;)
    {
        // Strictly less, so keys with equal times keep the order they were passed in.
        if (ctime[i + 1] < ctime[i])
        {
            std::swap(ctime[i], ctime[i + 1]);
            std::swap(key[i].r, key[i + 1].r);
            std::swap(key[i].g, key[i + 1].g);
            std::swap(key[i].b, key[i + 1].b);
            // Steps back to compare the moved key with the one before it. Times 5, 7, 2 become 5,
            // 2, 7 and then 2, 5, 7.
            i = std::max(i - 1, 0);
        }
        else
            ++i;
    }

    if (n < 2)
        FixupColorKeys();
}

void GradientNEW::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        key[i].a = NormalizedToByte(keys[i].alpha);
        atime[i] = NormalizedToWord(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);

    for (int i = 0; i + 1 < n;)
    {
        if (atime[i + 1] < atime[i])
        {
            std::swap(atime[i], atime[i + 1]);
            std::swap(key[i].a, key[i + 1].a);
            i = std::max(i - 1, 0);
        }
        else
            ++i;
    }

    if (n < 2)
        FixupAlphaKeys();
}

// Corrects the counts only; key times are not sorted here.
void GradientNEW::FixupKeyCounts()
{
    if (m_NumColorKeys < 2)
        FixupColorKeys();
    if (m_NumAlphaKeys < 2)
        FixupAlphaKeys();
    m_NumColorKeys = std::min<uint8_t>(m_NumColorKeys, kMaxKeys);
    m_NumAlphaKeys = std::min<uint8_t>(m_NumAlphaKeys, kMaxKeys);
}

namespace
{
// Interpolates bytes [firstByte, lastByte] of `out` between the keys around t16 on the
// given key times. Counts are limited to the eight stored keys whatever the record says.
void InterpolateKeys(const ColorRGBA32* keys, const uint16_t* times, int count, uint32_t t16, int firstByte, int lastByte,
                     ColorRGBA32& out)
{
    count = std::min(count, int(GradientNEW::kMaxKeys));
    if (count < 1)
        return;
    if (count == 1)
    {
        for (int b = firstByte; b <= lastByte; ++b)
            out[b] = keys[0][b];
        return;
    }
    // Holds the end colours outside the keys' time range. The max keeps the upper bound from
    // falling below the lower one, which std::clamp requires, even if the times are out of order.
    t16 = std::clamp<uint32_t>(t16, times[0], std::max<uint32_t>(times[0], times[count - 1]));
    for (int i = 1; i < count; ++i)
    {
        // Stops at the first key not before t16. At a time shared by two keys the earlier one
        // therefore applies, and the colour jumps right after it.
        if (t16 > times[i])
            continue;
        const uint32_t t0 = times[i - 1];
        const uint32_t span = times[i] > t0 ? times[i] - t0 : 1u;
        const uint32_t delta = t16 >= t0 ? t16 - t0 : 0u;
        // Fraction from 0 to 256, so the right key's colour is reached exactly at its time. delta
        // is at most 65535, so the product still fits 32 bits. Halfway through the full range,
        // delta 32768 gives f = 128, and bytes 0 and 255 blend to 127.
        const int f = static_cast<int>(((delta * 65536u) / span) >> 8);
        for (int b = firstByte; b <= lastByte; ++b)
        {
            const int c0 = keys[i - 1][b];
            const int c1 = keys[i][b];
            out[b] = static_cast<uint8_t>(c0 + (((c1 - c0) * f) >> 8));
        }
        return;
    }
}
} // namespace

ColorRGBA32 GradientNEW::Evaluate(float t) const
{
    const uint32_t t16 = NormalizedToWord(t);
    // Opaque white is what remains if a list has no keys, as InterpolateKeys then writes nothing.
    ColorRGBA32 result(255, 255, 255, 255);
    // The colour keys set every byte; the alpha keys then replace byte a.
    InterpolateKeys(key, ctime, m_NumColorKeys, t16, 0, 3, result);
    InterpolateKeys(key, atime, m_NumAlphaKeys, t16, 3, 3, result);
    return result;
}

void OptimizedGradient::Generate(OptimizedGradient& table, const GradientNEW& g)
{
    const int colorCount = std::min<int>(g.m_NumColorKeys, GradientNEW::kMaxKeys);
    const int alphaCount = std::min<int>(g.m_NumAlphaKeys, GradientNEW::kMaxKeys);
    uint32_t n = 0;
    for (int i = 0; i < colorCount; ++i)
        table.times[n++] = g.ctime[i];
    for (int i = 0; i < alphaCount; ++i)
        table.times[n++] = g.atime[i];

    // Drop duplicates: an equal entry is replaced by the last one and looked at again.
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n;)
        {
            // j stays put because the entry moved in from the end hasn't been compared yet. Times
            // 0, 65535, 0, 65535 shrink to 0, 65535. This disturbs the order, so sorting has to
            // follow.
            if (table.times[j] == table.times[i])
                table.times[j] = table.times[--n];
            else
                ++j;
        }

    for (uint32_t i = 0; i + 1 < n;)
    {
        if (table.times[i] > table.times[i + 1])
        {
            std::swap(table.times[i], table.times[i + 1]);
            i = i > 0 ? i - 1 : 0;
        }
        else
            ++i;
    }

    // The rounding in NormalizedToWord recovers the same 16-bit time from this quotient, so
    // Evaluate is asked exactly at the key.
    for (uint32_t k = 0; k < n; ++k)
        table.colors[k] = g.Evaluate(static_cast<float>(table.times[k] / 65535.0));
    table.count = n;
    for (uint32_t k = 1; k < n; ++k)
    {
        uint32_t d = table.times[k] - table.times[k - 1];
        if (d == 0)
            d = 1;
        // Lets a reader divide by d with a multiplication and a 24-bit shift. The added 1 makes up
        // for truncation: for d = 65535 this is 257, and 65535 * 257 >> 24 is 1, where 256 would
        // give 0. Entry 0 has no predecessor and is not written.
        table.reciprocals[k] = 0x1000000u / d + 1;
    }
}
