// Rectangle by its corner (x, y) and size.
#pragma once

#include "Runtime/Math/Vector2.h"

// Keeps the min corner and the size and derives the max edges and the centre on request, so
// changing x or y moves the whole rectangle. A negative size is stored as given: with x 5 and
// width -2, GetXMax returns 3 and Contains accepts no point.
struct Rectf
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }
    constexpr Vector2f GetPosition() const { return Vector2f(x, y); }
    constexpr Vector2f GetSize() const { return Vector2f(width, height); }
    constexpr Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }
    // Inclusive of the min edges, exclusive of the max edges.
    constexpr bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // Exact float comparison without a tolerance, so a NaN field makes a rectangle unequal even to
    // itself.
    constexpr bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    constexpr bool operator!=(const Rectf& o) const { return !(*this == o); }
};
