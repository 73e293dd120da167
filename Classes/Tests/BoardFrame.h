// The board's frame as drawn in a frame of a level: its strips measured across, pixel row by
// pixel row along the board's left and right sides and column by column along its top and
// bottom. A strip that a piece, a tile or a misplaced strip covers in part shows thinner there.
#pragma once

#include "Classes/Tests/GoldenImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace boardframe
{
// The cells in the image: the centre of cell (0, 0), the bottom left one, in pixels from the
// image's top left, the cells' pitch and their count.
struct Cells
{
    double x0, y0, w, h;
    int columns, rows;
};

// The frame's solid colour (200, 210, 235), allowing for the blend at a strip's edge pixels.
inline bool FrameColour(goldentest::Rgb c) { return std::abs(c.r - 200) <= 16 && std::abs(c.g - 210) <= 16 && std::abs(c.b - 235) <= 16; }

// Neither the frame nor one of the dark grounds around it (the backdrop, the mask, the cells'
// and the pieces' grounds): a glow, a piece's figure or a part of the HUD drawn over the line.
inline bool OverTheFrame(goldentest::Rgb c) { return !FrameColour(c) && c.r + c.g + c.b > 330; }

// Along one line across a side, from `from` to `to` (inclusive, kept inside the image): the
// longest run of frame pixels, or -1 when something else than the frame and the dark grounds
// lies on the line.
template <typename Pixel>
int LongestRun(Pixel pixel, int from, int to, int limit)
{
    from = std::clamp(from, 0, limit - 1);
    to = std::clamp(to, 0, limit - 1);
    int best = 0, run = 0;
    for (int i = from; i <= to; ++i)
    {
        const goldentest::Rgb c = pixel(i);
        if (OverTheFrame(c))
            return -1;
        run = FrameColour(c) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Every line across each side where the frame shows has it `thickness` pixels thick (within
// one, for the blend at its edges), the same in every line of the side; it shows in at least
// half of the lines that nothing covers (a banner, a glow or the HUD may cover some lines, and
// a line is searched from 4 pixels inside the cells to 4 pixels beyond a frame's width out).
// The corners are left out, and along the bottom the cells' middles, where the exit markers
// hang over the edge.
inline void ExpectEvenFrame(const goldentest::Image& frame, const Cells& c, double thickness, const std::string& what)
{
    const double left = c.x0 - c.w / 2, right = c.x0 + (c.columns - 1) * c.w + c.w / 2;
    const double bottom = c.y0 + c.h / 2, top = c.y0 - (c.rows - 1) * c.h - c.h / 2;
    const int reach = static_cast<int>(std::ceil(thickness)) + 4, skip = static_cast<int>(std::ceil(thickness)) + 4;
    struct Side
    {
        const char* name;
        std::map<int, int> runs{};
        int lines = 0;
        std::string first{};
    } sides[4] = {{"left"}, {"right"}, {"top"}, {"bottom"}};
    auto note = [](Side& side, int line, int run) {
        side.lines += run >= 0;
        if (run > 0)
            ++side.runs[run];
        if (run > 0 && side.first.size() < 200)
            side.first += " " + std::to_string(line) + ":" + std::to_string(run);
    };
    for (int y = static_cast<int>(top) + skip; y < static_cast<int>(bottom) - skip; ++y)
    {
        auto row = [&](int x) { return goldentest::At(frame, x, y); };
        note(sides[0], y, LongestRun(row, static_cast<int>(left) - reach, static_cast<int>(left) + 4, frame.width));
        note(sides[1], y, LongestRun(row, static_cast<int>(right) - 4, static_cast<int>(right) + reach, frame.width));
    }
    for (int x = static_cast<int>(left) + skip; x < static_cast<int>(right) - skip; ++x)
    {
        auto column = [&](int y) { return goldentest::At(frame, x, y); };
        note(sides[2], x, LongestRun(column, static_cast<int>(top) - reach, static_cast<int>(top) + 4, frame.height));
        const double middle = c.x0 + std::round((x - c.x0) / c.w) * c.w;
        if (std::abs(x - middle) > 1.5 * thickness)
            note(sides[3], x, LongestRun(column, static_cast<int>(bottom) - 4, static_cast<int>(bottom) + reach, frame.height));
    }
    for (const Side& side : sides)
    {
        int shown = 0;
        std::ostringstream counts;
        for (const auto& [run, n] : side.runs)
        {
            shown += n;
            counts << " " << n << " lines of " << run << " px;";
        }
        SCOPED_TRACE(what + ", the frame's " + side.name + " side:" + counts.str() + " (line:px" + side.first + " ...)");
        EXPECT_GE(shown, side.lines / 2) << "lines across the side where the frame shows, of " << side.lines << " not covered";
        if (side.runs.empty())
            continue;
        EXPECT_EQ(side.runs.begin()->first, side.runs.rbegin()->first) << "the frame's thickness differs from line to line";
        EXPECT_NEAR(side.runs.begin()->first, thickness, 1.0) << "the frame's thinnest line";
        EXPECT_NEAR(side.runs.rbegin()->first, thickness, 1.0) << "the frame's thickest line";
    }
}
} // namespace boardframe
