// The fast forms of the mesh editing loops against the portable ones, bit for bit: lengths
// around the vector widths, indices above 32767 (where signed lanes would misorder them), and
// positions with NaN and signed zeros.
#include "Runtime/Filters/Mesh/MeshDataKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

TEST(MeshDataKernels, FastFormsMatchThePortableOnes)
{
    std::mt19937 random(5);
    for (size_t count : {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 1000})
    {
        SCOPED_TRACE(count);
        std::vector<uint32_t> wide(count);
        for (uint32_t& v : wide)
            v = random() % 3 == 0 ? 0xFFFF0000u + random() % 65536 : random() % 65536;
        uint32_t lo = 0, hi = 0, expectedLo = 0, expectedHi = 0;
        GetIndexRange(wide.data(), count, lo, hi);
        MeshDataKernelsPortable::GetIndexRange(wide.data(), count, expectedLo, expectedHi);
        EXPECT_EQ(lo, expectedLo);
        EXPECT_EQ(hi, expectedHi);
        // Values that all fit 16 bits (the usual indices), the lowest and highest at the ends.
        std::vector<uint32_t> fitting(count);
        for (uint32_t& v : fitting)
            v = random() % 65536;
        if (count >= 2)
            fitting.front() = 0, fitting.back() = 65535;
        GetIndexRange(fitting.data(), count, lo, hi);
        MeshDataKernelsPortable::GetIndexRange(fitting.data(), count, expectedLo, expectedHi);
        EXPECT_EQ(lo, expectedLo);
        EXPECT_EQ(hi, expectedHi);

        std::vector<uint16_t> narrow(count + 1, 0xABCD), expectedNarrow(count + 1, 0xABCD);
        NarrowIndices(wide.data(), narrow.data(), count);
        MeshDataKernelsPortable::NarrowIndices(wide.data(), expectedNarrow.data(), count);
        EXPECT_EQ(narrow, expectedNarrow); // the element past the end untouched too

        for (uint16_t& v : narrow)
            v = uint16_t(random() % 200 == 0 ? 65535 : 32000 + random() % 2000);
        GetIndexRange(narrow.data(), count, lo, hi);
        MeshDataKernelsPortable::GetIndexRange(narrow.data(), count, expectedLo, expectedHi);
        EXPECT_EQ(lo, expectedLo);
        EXPECT_EQ(hi, expectedHi);

        // Positions 24 bytes apart (with a colour and uv between them) and 16 bytes to spare.
        const uint32_t vertices = 64;
        std::vector<float> stream(vertices * 6 + 4);
        const float specials[] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f};
        for (float& f : stream)
            f = random() % 8 == 0 ? specials[random() % 3] : float(int(random() % 2001) - 1000) / 10.0f;
        std::vector<uint16_t> indices(count);
        for (uint16_t& i : indices)
            i = uint16_t(random() % vertices);
        MinMaxAABB box(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), expectedBox = box;
        const auto* positions = reinterpret_cast<const uint8_t*>(stream.data());
        EncapsulateIndexedPositions(box, positions, 24, indices.data(), count);
        MeshDataKernelsPortable::EncapsulateIndexedPositions(expectedBox, positions, 24, indices.data(), count);
        EXPECT_EQ(std::memcmp(&box, &expectedBox, sizeof(box)), 0);
    }
}

