/*
 * Welds in one pass over the vertices, using a chained hash table in temporary arrays to find an
 * earlier vertex at the same position. Distinct vertices are moved down to the front of the same
 * arrays, and the indices are rewritten through `remap` at the end. For positions A, B, A, C,
 * `remap` becomes 0, 1, 0, 2, three vertices stay, and an index of 3 turns into 2.
 */
#include "Runtime/BaseClasses/VertexWelding.h"

#include <cstring>

namespace
{
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

uint32_t HashPosition(const Vector3f& p, uint32_t mask)
{
    uint32_t h = (Bits(p.x) + 11u * Bits(p.y) - 17u * Bits(p.z)) & 0x7FFFFFFFu;
    // The hash merely picks a chain; the exact comparison in the loop decides equality, so a
    // collision costs time but merges nothing.
    return (h ^ (h >> 22) ^ (h >> 12)) & mask;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap,
                  dynamic_array<Vector3f>& attributes)
{
    const size_t count = positions.size();
    // A power of two lets `mask` select a bucket: 5 vertices give 8 heads and mask 7, and none
    // give 1 head and mask 0.
    size_t heads = 1;
    while (heads < count)
        heads <<= 1;
    const uint32_t mask = uint32_t(heads - 1);
    dynamic_array<int32_t> head(heads, -1, kMemTempAlloc);
    dynamic_array<int32_t> next(count, -1, kMemTempAlloc);
    remap.resize_uninitialized(count);

    // Attributes of any other length than the positions are left untouched.
    const bool hasAttributes = attributes.size() == count && count > 0;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f p = positions[i];
        const uint32_t bucket = HashPosition(p, mask);
        int32_t found = -1;
        for (int32_t k = head[bucket]; k != -1; k = next[size_t(k)])
        {
            const Vector3f& q = positions[size_t(k)];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                found = k;
                break;
            }
        }
        if (found != -1)
        {
            remap[i] = found;
            continue;
        }
        // `kept` never exceeds `i`, so this overwrites no position still to be read. Chains hold
        // kept slots, which is why the search can compare against the compacted front.
        positions[kept] = p;
        if (hasAttributes)
            attributes[kept] = attributes[i];
        next[kept] = head[bucket];
        head[bucket] = int32_t(kept);
        remap[i] = int32_t(kept);
        ++kept;
    }
    // Without a duplicate each vertex was written back to its own slot, so the arrays are
    // unchanged and `remap` is the identity.
    if (kept == count)
        return false;
    positions.resize_uninitialized(kept);
    if (hasAttributes)
        attributes.resize_uninitialized(kept);
    // An index past the vertices names none: it is left as it is rather than read the remap
    // past its end.
    for (uint16_t& index : indices)
        if (index < count)
            index = uint16_t(remap[index]);
    return true;
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap)
{
    dynamic_array<Vector3f> none(kMemTempAlloc);
    return WeldVertices(positions, indices, remap, none);
}
