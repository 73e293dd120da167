// Integer margins of a GUI style (border, margin, padding, overflow) and what they do to a
// rectangle. Scripts hold them through QuarnEngine.RectOffset.
#pragma once

#include "Runtime/Math/Rect.h"

#include <cstdint>

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    // Stored as "m_Left", "m_Right", "m_Top", "m_Bottom", signed 32-bit each.
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }

    // Sums that wrap around as the scripts' integers do (an overflow here would be undefined).
    int GetHorizontal() const { return int(uint32_t(left) + uint32_t(right)); }
    int GetVertical() const { return int(uint32_t(top) + uint32_t(bottom)); }

    // The offsets converted to float, the sums evaluated left to right in float.
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - float(left), r.y - float(top), (r.width + float(left)) + float(right), (r.height + float(top)) + float(bottom));
    }
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + float(left), r.y + float(top), (r.width - float(left)) - float(right), (r.height - float(top)) - float(bottom));
    }
};
