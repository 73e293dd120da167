// The vocabulary every part of the navigation runtime shares: the status word, the 32-bit
// tile and polygon references, the neighbour side codes, and the navigation runtime's one
// allocator (16-byte aligned blocks under the navigation label).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// Status of every navigation-runtime operation. A status is a failure when its top bit is set;
// the low 24 bits carry details.
using NavStatus = uint32_t;

inline constexpr NavStatus NAV_FAILURE = 0x80000000u;
inline constexpr NavStatus NAV_SUCCESS = 0x40000000u;
inline constexpr NavStatus NAV_IN_PROGRESS = 0x20000000u;
inline constexpr NavStatus NAV_STATUS_DETAIL_MASK = 0x00FFFFFFu;
inline constexpr NavStatus NAV_WRONG_MAGIC = 0x1;
inline constexpr NavStatus NAV_WRONG_VERSION = 0x2;
inline constexpr NavStatus NAV_OUT_OF_MEMORY = 0x4;
inline constexpr NavStatus NAV_INVALID_PARAM = 0x8;
inline constexpr NavStatus NAV_OUTPUT_FULL = 0x10;
inline constexpr NavStatus NAV_OUT_OF_NODES = 0x20;
inline constexpr NavStatus NAV_PARTIAL_RESULT = 0x40;

inline bool NavStatusFailed(NavStatus status) { return (status & NAV_FAILURE) != 0; }
inline bool NavStatusSucceeded(NavStatus status) { return (status & NAV_SUCCESS) != 0; }
inline bool NavStatusInProgress(NavStatus status) { return (status & NAV_IN_PROGRESS) != 0; }
inline bool NavStatusDetail(NavStatus status, NavStatus detail) { return (status & detail) != 0; }

// salt << (polyBits + tileBits) | tileIndex << polyBits | polyIndex; 0 names nothing. A
// polygon index at or past the tile's polygon count names a runtime off-mesh link of that tile.
using NavPolyRef = uint32_t;
using NavTileRef = uint32_t;

// Side codes of the eight neighbouring tile cells (+x, +x+z, +z, -x+z, -x, -x-z, -z, +x-z);
// side s and side (s + 4) mod 8 are opposite. 0xFF names the tile itself.
inline constexpr uint8_t NAV_SIDE_SAME_TILE = 0xFF;
// A polygon neighbour code with this bit set marks a tile-border edge; its low byte is the side.
inline constexpr uint16_t NAV_EXT_LINK = 0x8000;
inline constexpr uint32_t NAV_NULL_LINK = 0xFFFFFFFFu;
inline constexpr int NAV_VERTS_PER_POLYGON = 6;
inline constexpr int NAV_AREA_COUNT = 32;

// Polygon kinds (bits 6..7 of areaAndKind).
inline constexpr uint8_t NAV_POLYKIND_GROUND = 0;
inline constexpr uint8_t NAV_POLYKIND_OFFMESH_CONNECTION = 1;

// Tile slot flags.
inline constexpr int NAV_TILE_OWNS_DATA = 0x1;

// Tile header flags.
inline constexpr uint32_t NAV_TILE_HEIGHT_MESH = 0x1;

// Off-mesh connection flags.
inline constexpr uint8_t NAV_OFFMESH_BIDIRECTIONAL = 0x1;

// Straight-path point flags.
inline constexpr uint8_t NAV_STRAIGHTPATH_START = 1;
inline constexpr uint8_t NAV_STRAIGHTPATH_END = 2;
inline constexpr uint8_t NAV_STRAIGHTPATH_OFFMESH = 4;

// The navigation runtime's memory: the engine allocator, 16-byte aligned, navigation label.
// NavAlloc and NavRealloc stop the program when memory is exhausted (they never return null
// for a non-zero size); NavFree ignores null.
void* NavAlloc(size_t size);
void* NavRealloc(void* block, size_t size);
void NavFree(void* block);

// Float to integer conversions for values that may come from stored bytes or callers: NaN
// gives 0 and values outside the int range saturate, so no conversion is undefined.
inline int NavSaturateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}
inline int NavTruncToInt(float v) { return NavSaturateToInt(static_cast<double>(v)); }
inline int NavFloorToInt(float v) { return NavSaturateToInt(std::floor(static_cast<double>(v))); }
