// The engine's two hash functions: MurmurHash2A (32 bits) and MurmurHash64A (64 bits),
// both reading the data as little-endian words. MurmurHash64A is computed with this machine's
// 64-bit arithmetic; a 32-bit machine computing it from word pairs gets the same results.
#pragma once

#include <cstddef>
#include <cstdint>

// The seed of the hashes of renderer property blocks and of shader pass and property values.
constexpr uint32_t kPropertyHashSeed = 0x9747b28cu;
// The seed of the particle collision cache's keys.
constexpr uint64_t kCollisionCacheHashSeed = 0xdeadbeef186726feull;

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
