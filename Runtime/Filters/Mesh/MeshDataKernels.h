// The bulk loops of mesh editing: copying a packed array into an interleaved vertex stream,
// the range and the narrowing of index arrays, and the bounds of the positions that indices
// reference. Each runs once per edit over every vertex or index, so each has an SSE2 form;
// the portable form gives the same results bit for bit.
#pragma once

#include "Runtime/Geometry/AABB.h"

#include <cstddef>
#include <cstdint>

// Copies `count` records of `size` bytes from the packed array `src` to `dst`, `stride`
// bytes apart. The records do not overlap the source.
void CopyToStrided(void* dst, int stride, const void* src, size_t size, size_t count);

// The lowest and the highest of `count` values; lo > hi (0xFFFFFFFF, 0) when count is 0.
void GetIndexRange(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi);
void GetIndexRange(const uint16_t* indices, size_t count, uint32_t& lo, uint32_t& hi);

// dst[i] = the low 16 bits of src[i].
void NarrowIndices(const uint32_t* src, uint16_t* dst, size_t count);

// Grows `box` by the position of every indexed vertex: positions[i] lies at
// `positions` + i * `stride`. Every index must be below the vertex count, and 16 bytes must
// be readable at each position (the vertex store keeps 16 bytes past its data). A NaN
// component leaves that axis of the box as it was.
void EncapsulateIndexedPositions(MinMaxAABB& box, const uint8_t* positions, int stride, const uint16_t* indices, size_t count);

// The portable forms, for the tests that hold the fast forms to them.
namespace MeshDataKernelsPortable
{
void GetIndexRange(const uint32_t* values, size_t count, uint32_t& lo, uint32_t& hi);
void GetIndexRange(const uint16_t* indices, size_t count, uint32_t& lo, uint32_t& hi);
void NarrowIndices(const uint32_t* src, uint16_t* dst, size_t count);
void EncapsulateIndexedPositions(MinMaxAABB& box, const uint8_t* positions, int stride, const uint16_t* indices, size_t count);
} // namespace MeshDataKernelsPortable
