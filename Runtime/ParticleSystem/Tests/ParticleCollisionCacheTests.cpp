#include "Runtime/ParticleSystem/ParticleCollisionCache.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
const uint32_t kFirst[4] = {1, 2, 3, 4};
const uint32_t kSecond[4] = {5, 6, 7, 8};
} // namespace

TEST(ParticleCollisionCache, KeysShareCellsAndDirections)
{
    struct Case
    {
        Vector3f p, mp, q, mq;
        float cell;
        bool same;
    };
    const Case cases[] = {
        {{3.1f, 5, 2.2f}, {1, 0, 0}, {3.9f, 7.9f, 2.9f}, {2, 0.5f, 0}, 1, true},   // one cell, both +x
        {{3.1f, 5, 2.2f}, {1, 0, 0}, {3.9f, 7.9f, 2.9f}, {-2, 0.5f, 0}, 1, false}, // -x is another entry
        {{0.5f, 3.9f, 0.5f}, {0, 0, 1}, {0.5f, 4.1f, 0.5f}, {0, 0, 1}, 1, false},  // y cells are 4 tall
        {{0.5f, 3.9f, 0.5f}, {0, 0, 1}, {0.9f, 0.1f, 0.9f}, {0, 0, 1}, 1, true},
        {{-0.1f, 0, 0}, {0, 0, 1}, {-0.9f, 0, 0}, {0, 0, 1}, 1, true},             // negative floors down
        {{-0.1f, 0, 0}, {0, 0, 1}, {0.1f, 0, 0}, {0, 0, 1}, 1, false},
        {{5, 5, 5}, {1, 1, 0}, {5, 5, 5}, {1, 0, 0}, 1, true},                      // ties go to x
        {{5, 5, 5}, {0, 1, 1}, {5, 5, 5}, {0, 1, 0}, 1, true},                      // then to y
        {{5, 5, 5}, {0, 0, -1}, {5, 5, 5}, {0, 0, 1}, 1, false},
        {{10, 10, 10}, {1, 0, 0}, {19, 39, 19}, {1, 0, 0}, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParticleCollisionCache::Key(c.p, c.mp, c.cell) == ParticleCollisionCache::Key(c.q, c.mq, c.cell), c.same)
            << c.p.x << "," << c.p.y << "," << c.p.z << " vs " << c.q.x << "," << c.q.y << "," << c.q.z;
    EXPECT_EQ(ParticleCollisionCache::DirectionIndex({0, -1, 0}), 3);
    EXPECT_EQ(ParticleCollisionCache::DirectionIndex({0, 0, 0}), 1);
    EXPECT_EQ(ParticleCollisionCache::CellKey(-1, 0, 0, 0) ^ ParticleCollisionCache::CellKey(-1, 0, 0, 5), 5u);
}

TEST(ParticleCollisionCache, StoringTwiceKeepsTheSecondValue)
{
    ParticleCollisionCache cache;
    uint32_t words[4] = {};
    int32_t a = 0, b = 0;
    const Vector3f p(3.5f, 9, 1.5f), m(0, -1, 0);
    EXPECT_FALSE(cache.Lookup(p, m, words, a, b, 1));
    EXPECT_TRUE(cache.Store(p, m, kFirst, 10, 11, 1));
    EXPECT_TRUE(cache.Store(p, m, kSecond, 20, 21, 1));
    EXPECT_EQ(cache.Size(), 1u);
    ASSERT_TRUE(cache.Lookup(Vector3f(3.9f, 10, 1.1f), m, words, a, b, 1));
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[3], 8u);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 21);
    for (int i = 0; i < 1000; ++i)
        cache.Store(Vector3f(float(i), 0, 0), m, kFirst, i, i, 1);
    EXPECT_EQ(cache.Size(), 1001u);
}

TEST(ParticleCollisionCache, TheReservedKeysAreNeverCached)
{
    ParticleCollisionCache cache;
    uint32_t words[4];
    int32_t a, b;
    // Cell (0, 0, 0) moving along +x has the deleted key.
    EXPECT_FALSE(cache.Store(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), kFirst, 1, 2, 1));
    EXPECT_FALSE(cache.Lookup(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), words, a, b, 1));
    EXPECT_TRUE(cache.Store(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-1, 0, 0), kFirst, 1, 2, 1));
    EXPECT_EQ(cache.Size(), 1u);
}

// Cell sizes and positions come from stored settings and simulations: a size not above 0 (or
// NaN) divides as 0.5, far or broken positions saturate, and the cache starts over past its
// bound instead of growing without end.
TEST(ParticleCollisionCache, StoredCellSizesAndFarPositionsStayInRange)
{
    const Vector3f p(3.3f, -7.1f, 0.2f), m(0, 0, 1);
    for (float size : {0.0f, -2.0f, std::nanf("")})
        EXPECT_EQ(ParticleCollisionCache::Key(p, m, size), ParticleCollisionCache::Key(p, m, 0.5f)) << size;
    const float huge = 3e38f;
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(huge, 0, 0), m, 1e-30f), ParticleCollisionCache::CellKey(INT_MAX, 0, 0, 4));
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(-huge, 0, 0), m, 1e-30f), ParticleCollisionCache::CellKey(INT_MIN, 0, 0, 4));
    EXPECT_EQ(ParticleCollisionCache::Key(Vector3f(std::nanf(""), 0, 0), m, 1), ParticleCollisionCache::CellKey(0, 0, 0, 4));

    ParticleCollisionCache cache;
    for (size_t i = 0; i < ParticleCollisionCache::kMaxEntries; ++i)
        cache.Store(Vector3f(float(i) + 1.5f, 0, 0), m, kFirst, 1, 2, 1);
    EXPECT_EQ(cache.Size(), ParticleCollisionCache::kMaxEntries);
    // An existing cell is overwritten in place; a new one empties the cache first.
    EXPECT_TRUE(cache.Store(Vector3f(1.5f, 0, 0), m, kSecond, 3, 4, 1));
    EXPECT_EQ(cache.Size(), ParticleCollisionCache::kMaxEntries);
    EXPECT_TRUE(cache.Store(Vector3f(-9.5f, 0, 0), m, kSecond, 3, 4, 1));
    EXPECT_EQ(cache.Size(), 1u);
}
