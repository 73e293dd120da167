/*
 * Checks the matrix, skinning and vertex stream kernels in two ways: against their scalar forms on
 * seeded random data, bit for bit, and against small cases worked out by hand. The helpers fill
 * vectors from a random source that the caller owns and advances, so the order of the calls fixes
 * the data each kernel sees. Scalar and vector forms get the same inputs but separate outputs,
 * which SameBits then compares. The last test covers the lookup functions that pick a kernel from
 * vertex channels or bone counts.
 */
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <cstring>
#include <vector>

using mathtest::Near;
using mathtest::Random;

namespace
{
std::vector<float> RandomFloats(Random& rnd, size_t n, float lo, float hi)
{
    std::vector<float> v(n);
    for (float& f : v)
        f = rnd.Range(lo, hi);
    return v;
}

std::vector<Matrix4x4f> RandomMatrices(Random& rnd, size_t n)
{
    std::vector<Matrix4x4f> v(n);
    for (Matrix4x4f& m : v)
        m = rnd.Matrix(-2, 2);
    return v;
}

// Compares bytes, not values: +0 and -0 count as different, and a NaN matches a NaN with the same
// bits. The sizes are compared first, so memcmp does not read past the shorter vector. T must have
// no padding, whose bytes could differ between equal values.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// One skinning kernel in both forms, with the shape of its data. bones picks the influence record
// that RandomInfluences builds; floatsPerVertex is 3 for the position, plus 3 with a normal and 4
// more with a tangent, hence 3, 6 or 10.
struct SkinKernel
{
    const char* name;
    SkinVerticesFunc scalar;
    SkinVerticesFunc sse2;
    int bones;
    int floatsPerVertex;
};

#if QUARN_HAS_SSE2_KERNELS
// Expands to two initialisers, which fill the scalar and sse2 fields of a SkinKernel row in that
// order.
#define KERNEL_PAIR(name) VectorKernelsScalar::name, VectorKernelsSSE2::name
#else
// Without SSE2 kernels both fields hold the scalar function, so the table keeps its shape and the
// tests still run, comparing the scalar form with itself.
#define KERNEL_PAIR(name) VectorKernelsScalar::name, VectorKernelsScalar::name
#endif

const SkinKernel kSkinKernels[] = {
    {"1 bone pos", KERNEL_PAIR(SkinVertices1BoneNEONPos), 1, 3},
    {"1 bone pos normal", KERNEL_PAIR(SkinVertices1BoneNEONPosNormal), 1, 6},
    {"1 bone pos normal tangent", KERNEL_PAIR(SkinVertices1BoneNEONPosNormalTangent), 1, 10},
    {"2 bones pos", KERNEL_PAIR(SkinVertices2BonesNEONPos), 2, 3},
    {"2 bones pos normal", KERNEL_PAIR(SkinVertices2BonesNEONPosNormal), 2, 6},
    {"2 bones pos normal tangent", KERNEL_PAIR(SkinVertices2BonesNEONPosNormalTangent), 2, 10},
    {"4 bones pos", KERNEL_PAIR(SkinVertices4BonesNEONPos), 4, 3},
    {"4 bones pos normal", KERNEL_PAIR(SkinVertices4BonesNEONPosNormal), 4, 6},
    {"4 bones pos normal tangent", KERNEL_PAIR(SkinVertices4BonesNEONPosNormalTangent), 4, 10},
};

// Influence records of `bones` bones for `count` vertices, as raw 32-bit words.
std::vector<uint32_t> RandomInfluences(Random& rnd, int bones, size_t count, int boneCount)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i)
    {
        // A single bone needs no weight, so its record is just the index, one word per vertex.
        if (bones == 1)
        {
            words.push_back(uint32_t(rnd.Int(0, boneCount - 1)));
            continue;
        }
        // All weights come before all indices, as in BoneWeights2 and BoneWeights4: two bones take
        // 4 words per vertex and four bones take 8. The weights are drawn independently and need
        // not add up to 1, which the kernels accept.
        for (int k = 0; k < bones; ++k)
        {
            const float w = rnd.Range(0, 1);
            uint32_t bits;
            // The float's bits are copied unchanged into the word; a cast to uint32_t would turn a
            // weight such as 0.7 into 0.
            std::memcpy(&bits, &w, 4);
            words.push_back(bits);
        }
        for (int k = 0; k < bones; ++k)
            words.push_back(uint32_t(rnd.Int(0, boneCount - 1)));
    }
    return words;
}
} // namespace

// The SSE2 forms compute each element with the same operations in the same order as the
// scalar forms and use no estimates, so the results must be bit-identical, not merely close.
TEST(VectorKernels, MatrixKernelsMatchScalarBitForBit)
{
    Random rnd(41);
    const size_t n = 257;
    const std::vector<Matrix4x4f> a = RandomMatrices(rnd, n), b = RandomMatrices(rnd, n);
    const Matrix4x4f base = rnd.Matrix(-2, 2);

    std::vector<Matrix4x4f> s(n), v(n);
    VectorKernelsScalar::MultiplyMatrixArray4x4(a.data(), b.data(), s.data(), int(n));
    // The unqualified name is the entry point that other code calls; the qualified scalar form
    // above supplies the reference result.
    MultiplyMatrixArray4x4(a.data(), b.data(), v.data(), int(n));
    EXPECT_TRUE(SameBits(s, v));

    VectorKernelsScalar::MultiplyMatrixArrayWithBase(base, a.data(), b.data(), s.data(), int(n));
    MultiplyMatrixArrayWithBase(base, a.data(), b.data(), v.data(), int(n));
    EXPECT_TRUE(SameBits(s, v));

    for (size_t i = 0; i < n; ++i)
    {
        Matrix4x4f ps, pv, ts, tv;
        VectorKernelsScalar::MultiplyMatrices4x4(a[i], b[i], ps);
        MultiplyMatrices4x4(a[i], b[i], pv);
        EXPECT_EQ(std::memcmp(&ps, &pv, sizeof(ps)), 0);
        VectorKernelsScalar::TransposeMatrix4x4(a[i], ts);
        TransposeMatrix4x4(a[i], tv);
        EXPECT_EQ(std::memcmp(&ts, &tv, sizeof(ts)), 0);
    }
}

TEST(VectorKernels, MatrixProductsAliasAndIdentity)
{
    Random rnd(42);
    const Matrix4x4f m = rnd.Matrix(-3, 3), b = rnd.Matrix(-3, 3);
    Matrix4x4f out;
    // Each element is one product by 1 plus three by 0, so finite values come back unchanged and
    // an exact comparison holds.
    MultiplyMatrices4x4(Matrix4x4f::identity, m, out);
    EXPECT_EQ(out, m);
    MultiplyMatrices4x4(m, Matrix4x4f::identity, out);
    EXPECT_EQ(out, m);

    Matrix4x4f expected;
    MultiplyMatrices4x4(m, b, expected);
    Matrix4x4f a = m;
    // The output is also the left operand. Every result column needs all columns of a, so storing
    // the first one before the others are computed, without having loaded a, would spoil the rest.
    MultiplyMatrices4x4(a, b, a);
    EXPECT_EQ(a, expected);
    Matrix4x4f bb = b;
    // Here the output is the right operand. Result column j depends on column j of bb alone, but
    // on all four of its elements, so these must be read before any is replaced.
    MultiplyMatrices4x4(m, bb, bb);
    EXPECT_EQ(bb, expected);
    // Hand-worked column: column j of a*b is a times column j of b.
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(Near(Vector3f(expected.GetColumn(j).xyz()), m.MultiplyVector4(b.GetColumn(j)).xyz(), 1e-5f));

    Matrix4x4f t = m;
    // In place, the elements (r, c) and (c, r) trade places, so both must be read before either is
    // written. The source m stays intact for the comparison.
    TransposeMatrix4x4(t, t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Get(r, c), m.Get(c, r));

    // In place with the array as its own first operand, as the skinned renderer calls it.
    std::vector<Matrix4x4f> bones = RandomMatrices(rnd, 5), bind = RandomMatrices(rnd, 5);
    // The expected products are computed before the kernel call, which overwrites bones. They
    // group as (m * bones[i]) * bind[i]; since float rounding depends on the grouping, the other
    // order could differ in the last bits and fail SameBits.
    std::vector<Matrix4x4f> expectedBones(5);
    for (int i = 0; i < 5; ++i)
        expectedBones[i] = m * bones[i] * bind[i];
    MultiplyMatrixArrayWithBase(m, bones.data(), bind.data(), bones.data(), 5);
    EXPECT_TRUE(SameBits(bones, expectedBones));
}

TEST(VectorKernels, SkinningMatchesScalarBitForBit)
{
    Random rnd(43);
    const int boneCount = 17;
    const std::vector<Matrix4x4f> bones = RandomMatrices(rnd, boneCount);
    const size_t count = 301;
    for (const SkinKernel& k : kSkinKernels)
    {
        const std::vector<float> src = RandomFloats(rnd, count * k.floatsPerVertex, -10, 10);
        const std::vector<uint32_t> influences = RandomInfluences(rnd, k.bones, count, boneCount);
        // The two outputs start with different fills, so an element that both kernels leave
        // unwritten stays -1 in one and -2 in the other and fails the comparison.
        std::vector<float> s(src.size(), -1.0f), v(src.size(), -2.0f);
        // The kernel gets no vertex count: it follows from the source range, whose end is
        // exclusive. The influences and the output must hold as many records.
        k.scalar(bones.data(), src.data(), src.data() + src.size(), influences.data(), s.data());
        k.sse2(bones.data(), src.data(), src.data() + src.size(), influences.data(), v.data());
        EXPECT_TRUE(SameBits(s, v)) << k.name;
        EXPECT_NE(s[0], -1.0f) << k.name;
    }
}

TEST(VectorKernels, SkinningContracts)
{
    // Default matrices are the identity, so bones[1] stays one and only bones[0] moves points, by
    // 2 along x.
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(2, 0, 0));
    // pos (1, 2, 3), normal (0, 1, 0), tangent (1, 0, 0, -1)
    const float vertex[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    float out[10];

    // Identity copies everything; a translation moves positions only.
    const int32_t identityBone = 1, translateBone = 0;
    SkinVertices1BoneNEONPosNormalTangent(bones, vertex, vertex + 10, &identityBone, out);
    EXPECT_EQ(std::memcmp(out, vertex, sizeof(out)), 0);
    SkinVertices1BoneNEONPosNormalTangent(bones, vertex, vertex + 10, &translateBone, out);
    const float moved[10] = {3, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    EXPECT_EQ(std::memcmp(out, moved, sizeof(out)), 0);

    // Half and half between the translation and the identity moves by (1, 0, 0).
    const BoneWeights2 half = {{0.5f, 0.5f}, {0, 1}};
    SkinVertices2BonesNEONPosNormal(bones, vertex, vertex + 6, &half, out);
    const float halfMoved[6] = {2, 2, 3, 0, 1, 0};
    EXPECT_EQ(std::memcmp(out, halfMoved, sizeof(halfMoved)), 0);

    // Weights are used as given (no normalisation), and tangent w is copied, not transformed.
    Matrix4x4f scale[1];
    scale[0].SetScale(Vector3f(2, 2, 2));
    // Both non-zero weights name bone 0, which scales by 2, so the total factor is 1 * 2 + 1 * 2 =
    // 4: (1, 2, 3) becomes (4, 8, 12), and the normal grows to length 4 because it is not
    // normalised again. The unused slots have weight 0 but still hold a valid index.
    const BoneWeights4 doubled = {{1, 1, 0, 0}, {0, 0, 0, 0}};
    SkinVertices4BonesNEONPosNormalTangent(scale, vertex, vertex + 10, &doubled, out);
    const float scaled[10] = {4, 8, 12, 0, 4, 0, 4, 0, 0, -1};
    EXPECT_EQ(std::memcmp(out, scaled, sizeof(out)), 0);

    // An empty range writes nothing.
    float untouched[3] = {7, 7, 7};
    SkinVertices1BoneNEONPos(bones, vertex, vertex, &identityBone, untouched);
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(VectorKernels, VertexStreamsMatchScalarBitForBit)
{
    Random rnd(44);
    const Matrix4x4f m = rnd.Matrix(-2, 2);
    // 97 is 24 blocks of four vertices plus one, so the handling of leftover vertices runs as
    // well.
    const size_t count = 97;
    const int stride = 64; // position, normal, colour, uv0, uv1, tangent and padding
    // Group 0 writes the position, group 1 adds the normal and group 2 the tangent too; words is
    // the number of 32-bit words copied unchanged. With six word counts per group, the table index
    // is group * 6 + words, from 0 to 17.
    for (int group = 0; group < 3; ++group)
        for (int words = 0; words <= 5; ++words)
        {
            std::vector<float> src = RandomFloats(rnd, count * stride / 4, -5, 5);
            const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
            const int record = TransformVertexStreamRecordSize(group, words);
            std::vector<float> s(count * record / 4, -1.0f), v(count * record / 4, -2.0f);
            const int index = group * 6 + words;
            // Byte 24 is the colour, where the copied words start, and byte 44 is the tangent.
            // Both pointers address the first vertex and advance by the stride along with the
            // position.
            VectorKernelsScalar::kTransformVertexStreamTable[index](begin, begin + count * stride, begin + 24, m, s.data(),
                                                                    stride, begin + 44);
            kTransformVertexStreamTable[index](begin, begin + count * stride, begin + 24, m, v.data(), stride, begin + 44);
            EXPECT_TRUE(SameBits(s, v)) << group << " " << words;
        }

    // Each source vertex has 5 floats, position and uv, in 20 bytes. The output has 6, because the
    // constant colour is put between them.
    std::vector<float> src = RandomFloats(rnd, count * 5, -5, 5);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
    std::vector<float> s(count * 6), v(count * 6);
    VectorKernelsScalar::TransformVerticesStridedNEON(begin, begin + count * 20, begin + 12, m, s.data(), 20, 0xAABBCCDDu);
    TransformVerticesStridedNEON(begin, begin + count * 20, begin + 12, m, v.data(), 20, 0xAABBCCDDu);
    EXPECT_TRUE(SameBits(s, v));
}

// Packed streams with no room to spare, for every vertex count around the four-vertex
// blocks: the results still match the scalar form and nothing is read or written past the
// exactly sized buffers (the address checker watches the heap vectors).
TEST(VectorKernels, TightStreamsStayInsideTheirBuffers)
{
    Random rnd(45);
    const Matrix4x4f m = rnd.Matrix(-2, 2);
    // Offsets are in bytes from the start of a vertex. copyOffset matters when words is not 0, and
    // tangentOffset in group 2; otherwise they are 0. Each stride ends right after the last
    // channel, so the last vertex ends where the buffer ends.
    struct Layout
    {
        int group, words, stride, copyOffset, tangentOffset;
    };
    const Layout layouts[] = {
        {0, 0, 12, 0, 0},  // positions only
        {0, 1, 16, 12, 0}, // position, colour
        {1, 0, 24, 0, 0},  // position, normal
        {1, 2, 32, 24, 0}, // position, normal, uv0
        {2, 0, 40, 0, 24}, // position, normal, tangent
        {2, 5, 60, 24, 44},
    };
    for (const Layout& l : layouts)
        for (int count = 1; count <= 13; ++count)
        {
            // With a 12-byte stride, loading four floats at the last position would read 4 bytes
            // past this buffer. Counts 1 to 13 cover zero to three full blocks with every possible
            // remainder.
            const std::vector<float> src = RandomFloats(rnd, size_t(count) * l.stride / 4, -5, 5);
            const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
            const size_t outFloats = size_t(count) * TransformVertexStreamRecordSize(l.group, l.words) / 4;
            std::vector<float> s(outFloats), v(outFloats);
            const int index = l.group * 6 + l.words;
            VectorKernelsScalar::kTransformVertexStreamTable[index](begin, begin + src.size() * 4, begin + l.copyOffset, m,
                                                                    s.data(), l.stride, begin + l.tangentOffset);
            kTransformVertexStreamTable[index](begin, begin + src.size() * 4, begin + l.copyOffset, m, v.data(), l.stride,
                                               begin + l.tangentOffset);
            EXPECT_TRUE(SameBits(s, v)) << l.group << " " << l.words << " count " << count;
        }

    for (int count = 1; count <= 13; ++count)
    {
        const std::vector<float> src = RandomFloats(rnd, size_t(count) * 5, -5, 5);
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
        std::vector<float> s(size_t(count) * 6), v(size_t(count) * 6);
        VectorKernelsScalar::TransformVerticesStridedNEON(begin, begin + count * 20, begin + 12, m, s.data(), 20, 0x01020304u);
        TransformVerticesStridedNEON(begin, begin + count * 20, begin + 12, m, v.data(), 20, 0x01020304u);
        EXPECT_TRUE(SameBits(s, v)) << count;
    }
}

TEST(VectorKernels, VertexStreamRecordLayouts)
{
    Matrix4x4f m;
    // A quarter turn about z, then a move: position (1, 0, 0) turns to (0, 1, 0) and lands on (10,
    // 21, 30). Normal (0, 1, 0) becomes (-1, 0, 0) and tangent (1, 0, 0) becomes (0, 1, 0), both
    // without the translation.
    m.SetTRS(Vector3f(10, 20, 30), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2), Vector3f(1, 1, 1));
    // Two vertices of a 64-byte stream: pos, normal, colour, uv0, uv1, tangent, 1 spare word.
    float src[2][16];
    for (int v = 0; v < 2; ++v)
    {
        const float record[16] = {1, 0, 0, 0, 1, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f, 1, 0, 0, -1, 99};
        std::memcpy(src[v], record, sizeof(record));
        // The colour differs per vertex, so a kernel that kept reading the first vertex's copied
        // words would be noticed.
        const uint32_t colour = 0x11223344u + v;
        std::memcpy(&src[v][6], &colour, 4);
    }
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(src);

    // In the expected records the copied words sit between the normal and the tangent, so the
    // tangent of group 2 with one word starts at float 7.
    struct Case
    {
        int group, words;
        std::vector<float> expected; // first vertex; the colour word is checked apart
    };
    const Case cases[] = {
        {0, 5, {10, 21, 30, 0 /*colour*/, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0, 0, {10, 21, 30}},
        {1, 2, {10, 21, 30, -1, 0, 0, 0.25f, 0.5f}},
        {2, 1, {10, 21, 30, -1, 0, 0, 0 /*colour*/, 0, 1, 0, -1}},
    };
    for (const Case& c : cases)
    {
        const int record = TransformVertexStreamRecordSize(c.group, c.words);
        EXPECT_EQ(size_t(record), c.expected.size() * 4);
        // One extra float follows the two records as a guard; it must still be 123 afterwards.
        std::vector<float> out(2 * record / 4 + 1, 123.0f);
        // Two copied words mean uv0 alone, which starts at byte 28, just after the colour; the
        // other cases start at the colour itself.
        const uint8_t* copy = c.words == 2 ? begin + 28 : begin + 24;
        kTransformVertexStreamTable[c.group * 6 + c.words](begin, begin + 128, copy, m, out.data(), 64, begin + 44);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            // The colour follows the position in group 0, at float 3, and the normal in the other
            // groups, at float 6. It is compared as an integer: read as a float, this word is so
            // close to 0 that the tolerance below would hide a wrong value.
            if ((c.words == 5 || c.words == 1) && i == (c.group == 0 ? 3u : 6u))
            {
                uint32_t colour;
                std::memcpy(&colour, &out[i], 4);
                EXPECT_EQ(colour, 0x11223344u);
                std::memcpy(&colour, &out[i + record / 4], 4);
                EXPECT_EQ(colour, 0x11223345u) << "second vertex advances the copy source";
                continue;
            }
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << c.group << " " << c.words << " " << i;
        }
        EXPECT_EQ(out.back(), 123.0f) << "writes stop at the end of the last record";
    }

    // Dynamic quads: position, the same colour word everywhere, the two uvs (24 bytes).
    const float quad[2][5] = {{1, 2, 3, 0.1f, 0.2f}, {4, 5, 6, 0.3f, 0.4f}};
    const uint8_t* q = reinterpret_cast<const uint8_t*>(quad);
    float out[12];
    // With the identity matrix the positions must come through bit for bit. Each 24-byte output
    // record is position, colour, uv, so the uv lands at floats 4 and 5.
    TransformVerticesStridedNEON(q, q + 40, q + 12, Matrix4x4f::identity, out, 20, 0xFF00FF00u);
    const float expectedPos[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int v = 0; v < 2; ++v)
    {
        EXPECT_EQ(std::memcmp(&out[v * 6], expectedPos[v], 12), 0);
        uint32_t colour;
        std::memcpy(&colour, &out[v * 6 + 3], 4);
        EXPECT_EQ(colour, 0xFF00FF00u);
        EXPECT_EQ(out[v * 6 + 4], quad[v][3]);
        EXPECT_EQ(out[v * 6 + 5], quad[v][4]);
    }
}

TEST(VectorKernels, KernelChoiceByChannels)
{
    struct Case
    {
        bool normal, colour, uv0, uv1, tangent;
        // Same numbering as the table: group * 6 + copied words, where the colour counts 1 and
        // each uv 2. Normal, tangent, uv0 and uv1 give 2 * 6 + 4 = 16.
        int index; // -1: general path
    };
    const Case cases[] = {
        {false, false, false, false, false, 0},
        {false, true, true, true, false, 5},
        {true, false, true, false, false, 6 + 2},
        {true, true, false, false, true, 12 + 1},
        {true, false, true, true, true, 12 + 4},
        {true, true, false, true, false, -1}, // colour and uv1 are not consecutive
        {false, false, false, false, true, -1}, // tangent without normal
    };
    for (const Case& c : cases)
    {
        const TransformVertexStreamFunc f = GetTransformVertexStreamFunc(c.normal, c.colour, c.uv0, c.uv1, c.tangent);
        EXPECT_EQ(f, c.index < 0 ? nullptr : kTransformVertexStreamTable[c.index]) << c.index;
    }
    EXPECT_EQ(GetSkinVerticesFunc(1, false, false), &SkinVertices1BoneNEONPos);
    EXPECT_EQ(GetSkinVerticesFunc(2, true, false), &SkinVertices2BonesNEONPosNormal);
    EXPECT_EQ(GetSkinVerticesFunc(4, true, true), &SkinVertices4BonesNEONPosNormalTangent);
    // Combinations without a kernel give null, so a caller must check the result: there is no
    // three-bone form, and none with a tangent but no normal.
    EXPECT_EQ(GetSkinVerticesFunc(3, true, true), nullptr);
    EXPECT_EQ(GetSkinVerticesFunc(4, false, true), nullptr);
}
