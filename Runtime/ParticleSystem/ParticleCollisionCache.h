// Remembers the results of collision queries for particles moving through the same region
// in the same general direction: keyed by the particle's position quantised to a grid of
// cells (four times as tall as wide) and the dominant axis of its movement.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/BaseClasses/DenseHashAllocator.h"

#include <cstdint>
#include <sparsehash/dense_hash_map>

class ParticleCollisionCache
{
public:
    // Past this many entries the cache starts over empty.
    static constexpr size_t kMaxEntries = 65536;

    // The cached result as the collision module stores it.
    struct Value
    {
        uint32_t words[4];
        int32_t a;
        int32_t b;
    };

    ParticleCollisionCache();

    // True when the value is in the cache afterwards (keys equal to the reserved ones are not).
    bool Store(const Vector3f& position, const Vector3f& movement, const uint32_t words[4], int32_t a, int32_t b, float cellSize);
    bool Lookup(const Vector3f& position, const Vector3f& movement, uint32_t words[4], int32_t& a, int32_t& b, float cellSize) const;

    size_t Size() const { return m_Map.size(); }

    // The key of a position and movement: the hash of the cell with the direction index
    // in its low bits. Cell indices saturate to the 32-bit range (NaN gives 0).
    static uint64_t Key(const Vector3f& position, const Vector3f& movement, float cellSize);
    // A cell size that is not above 0 (or not a number) counts as 0.5: divided by 0, every
    // position would fall into the one saturated end cell and share its results.
    static float UsableCellSize(float cellSize);
    static int DirectionIndex(const Vector3f& movement);
    static uint64_t CellKey(int32_t x, int32_t y, int32_t z, int direction);

private:
    using Map = google::dense_hash_map<uint64_t, Value, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                       DenseHashAllocator<std::pair<const uint64_t, Value>, kMemSTL>>;
    Map m_Map;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
