/*
 * Turns a particle's position and movement into a 64-bit key and keeps one collision result per
 * key in a dense hash map. Store and Lookup both build the key through Key, so a result is found
 * again only with the same cell, the same dominant direction and the same cell size. The
 * constructor reserves two keys for the map, which both methods turn down before touching it. A
 * new result for a known key replaces the old one.
 */
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"

#include "Runtime/Utilities/MurmurHash.h"

#include <climits>
#include <cmath>
#include <cstring>

uint64_t ParticleCollisionCache::CellKey(int32_t x, int32_t y, int32_t z, int direction)
{
    unsigned char cell[12];
    const int32_t values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            cell[i * 4 + b] = (uint32_t(values[i]) >> (8 * b)) & 0xFF; // little-endian
    // The direction, 0 to 5, changes only the low three bits, so the six directions of one cell
    // get six different keys.
    return MurmurHash64A(cell, sizeof(cell), kCollisionCacheHashSeed) ^ uint64_t(uint32_t(direction));
}

int ParticleCollisionCache::DirectionIndex(const Vector3f& m)
{
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    // Ties go to x, then to y; no movement at all gives 1.
    if (ax >= ay && ax >= az)
        return m.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return m.y > 0.0f ? 2 : 3;
    return m.z > 0.0f ? 4 : 5;
}

namespace
{
// Positions and cell sizes come from the simulation of stored settings: a cell index beyond
// the 32-bit range is held at its end (NaN at 0) rather than converted out of range.
int32_t SaturatedCell(float v)
{
    const float f = std::floor(v);
    if (!(f == f))
        return 0;
    // As a float this constant is 2147483648, so the largest value that gets past the test still
    // fits an int32_t.
    if (f >= 2147483647.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return int32_t(f);
}
} // namespace

float ParticleCollisionCache::UsableCellSize(float cellSize) { return cellSize > 0.0f ? cellSize : 0.5f; }

uint64_t ParticleCollisionCache::Key(const Vector3f& p, const Vector3f& movement, float cellSize)
{
    const float s = UsableCellSize(cellSize);
    const int32_t x = SaturatedCell(p.x / s);
    // With a cell size of 0.5, a coordinate of 3 falls in cell 6 along x or z but in cell 1 along
    // y (3 / 2 = 1.5).
    const int32_t y = SaturatedCell(p.y / (4.0f * s));
    const int32_t z = SaturatedCell(p.z / s);
    return CellKey(x, y, z, DirectionIndex(movement));
}

ParticleCollisionCache::ParticleCollisionCache()
    : m_EmptyKey(CellKey(INT_MAX, INT_MAX, INT_MAX, 0)), m_DeletedKey(CellKey(0, 0, 0, 0))
{
    // dense_hash_map needs its empty key before the first insertion.
    m_Map.set_empty_key(m_EmptyKey);
    m_Map.set_deleted_key(m_DeletedKey);
}

bool ParticleCollisionCache::Store(const Vector3f& position, const Vector3f& movement, const uint32_t words[4], int32_t a,
                                   int32_t b, float cellSize)
{
    const uint64_t key = Key(position, movement, cellSize);
    if (key == m_EmptyKey || key == m_DeletedKey)
        return false;
    // Nothing else removes entries: a long-lived system moving through ever new cells would
    // grow the map without end.
    if (m_Map.size() >= kMaxEntries && m_Map.find(key) == m_Map.end())
        m_Map.clear();
    m_Map.resize(m_Map.size() + 1);
    Value& value = m_Map[key];
    std::memcpy(value.words, words, sizeof(value.words));
    value.a = a;
    value.b = b;
    return m_Map.find(key) != m_Map.end();
}

bool ParticleCollisionCache::Lookup(const Vector3f& position, const Vector3f& movement, uint32_t words[4], int32_t& a,
                                    int32_t& b, float cellSize) const
{
    const uint64_t key = Key(position, movement, cellSize);
    if (key == m_EmptyKey || key == m_DeletedKey)
        return false;
    auto it = m_Map.find(key);
    if (it == m_Map.end())
        return false;
    // The outputs are written only on a hit; after a miss they hold what the caller put there.
    std::memcpy(words, it->second.words, sizeof(it->second.words));
    a = it->second.a;
    b = it->second.b;
    return true;
}
