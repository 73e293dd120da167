// CPU skinning: the nine strided loops and the packed vector kernels against a scalar form,
// bit for bit (1, 2 and 4 bones; positions, normals, tangents; weights that do not sum to 1);
// layouts the packed kernels must leave to the strided loops; tangents without normals; an
// unknown bone count; blend shapes under bones.
#include "Runtime/Filters/Mesh/MeshBlendShape.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The damaged-index test below writes to records 3, 10, 17, 24 and 31, so this must stay above 31.
// 37 is also no multiple of 2, 4 or 8, so a loop that takes vertices in such groups has a
// remainder to handle.
constexpr int kVertices = 37;
constexpr int kBones = 5;

// Where the channels sit inside one interleaved vertex, in bytes. Positions are at offset 0 in
// every layout; the offset of a channel that is not in use is left at 0 and not read by Reference.
struct Layout
{
    int stride, normalOffset, tangentOffset;
};

// Records of 1, 2 or 4 bones, as the mesh caches them (weights left unnormalised on purpose).
std::vector<uint8_t> Influences(int bones, std::mt19937& random)
{
    // Both ends are inclusive, hence kBones - 1: the indices drawn are 0 to 4 and fit the matrices
    // of the rig.
    std::uniform_int_distribution<int> index(0, kBones - 1);
    std::uniform_real_distribution<float> weight(0.05f, 0.6f);
    // One bone is a bare int32 index without a weight; two bones take 2 floats and 2 indices, four
    // bones 4 and 4.
    const size_t size = bones == 1 ? 4 : bones == 2 ? 16 : 32;
    std::vector<uint8_t> out(size * kVertices);
    for (int v = 0; v < kVertices; ++v)
    {
        uint8_t* at = out.data() + size * size_t(v);
        if (bones == 1)
        {
            const int32_t i = index(random);
            std::memcpy(at, &i, 4);
            continue;
        }
        for (int k = 0; k < bones; ++k)
        {
            const float w = weight(random);
            const int32_t i = index(random);
            std::memcpy(at + 4 * k, &w, 4);
            // The indices follow all the weights and are not interleaved with them: with 4 bones
            // the weights fill bytes 0 to 15 and the indices bytes 16 to 31.
            std::memcpy(at + 4 * bones + 4 * k, &i, 4);
        }
    }
    return out;
}

// The scalar form, written out on its own: blended matrix element by element in record order,
// then rows as ((m0 x + m4 y) + m8 z) + m12.
void Reference(const SkinMeshInfo& info, const Layout& l, bool normals, bool tangents, std::vector<uint8_t>& out)
{
    const int size = info.bonesPerVertex == 1 ? 4 : info.bonesPerVertex == 2 ? 16 : 32;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        const uint8_t* rec = static_cast<const uint8_t*>(info.influences) + size * v;
        float m[16];
        if (info.bonesPerVertex == 1)
        {
            int32_t i;
            std::memcpy(&i, rec, 4);
            // A single bone has no weight, so its 16 floats are taken unchanged, with no
            // multiplication that could round.
            std::memcpy(m, info.boneMatrices[i].GetPtr(), 64);
        }
        else
            for (int k = 0; k < info.bonesPerVertex; ++k)
            {
                float w;
                int32_t i;
                std::memcpy(&w, rec + 4 * k, 4);
                std::memcpy(&i, rec + 4 * info.bonesPerVertex + 4 * k, 4);
                for (int e = 0; e < 16; ++e)
                {
                    // Product and sum are kept as two roundings. A fused multiply-add rounds once
                    // and could differ in the last bit, which the byte comparison would report.
                    const float p = info.boneMatrices[i].GetPtr()[e] * w;
                    // The first bone assigns, since m holds nothing yet. Starting from zero would
                    // not be the same either: 0 + -0 gives +0 and loses the sign bit.
                    m[e] = k == 0 ? p : m[e] + p;
                }
            }
        const uint8_t* in = static_cast<const uint8_t*>(info.source) + l.stride * v;
        uint8_t* o = out.data() + l.stride * v;
        // Transforms three floats at `offset` with the column-major matrix m. `point` adds the
        // translation in m[12..14], which directions must not get. `copyW` is 0 or 1 and serves
        // both as a flag and as the number of extra floats to read. The result is not
        // renormalised.
        auto apply = [&](int offset, bool point, int copyW) {
            float s[4], d[3];
            std::memcpy(s, in + offset, 12 + 4 * copyW);
            for (int r = 0; r < 3; ++r)
            {
                float a = m[r] * s[0];
                const float b = m[4 + r] * s[1];
                a = a + b;
                const float c = m[8 + r] * s[2];
                a = a + c;
                if (point)
                    a = a + m[12 + r];
                d[r] = a;
            }
            std::memcpy(o + offset, d, 12);
            // The fourth float of a tangent passes through untransformed. Bytes outside the
            // channels asked for are not written at all, so the caller's fill pattern survives
            // there.
            if (copyW)
                std::memcpy(o + offset + 12, &s[3], 4);
        };
        apply(0, true, 0);
        if (normals)
            apply(l.normalOffset, false, 0);
        if (tangents)
            apply(l.tangentOffset, false, 1);
    }
}

// Owns the vertex and influence bytes and fills in a SkinMeshInfo that points into them, so
// neither vector may be resized while info is in use. The destination is left for the test to set
// before it runs a kernel.
struct Rig
{
    // A fixed seed, so rigs built with the same arguments hold the same data and a failure can be
    // repeated.
    std::mt19937 random{7};
    std::vector<uint8_t> source, influences;
    SkinMeshInfo info;
    Rig(int bones, const Layout& l, bool normals, bool tangents)
    {
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        source.resize(size_t(l.stride) * kVertices);
        // The strides used here are multiples of 4, so this fills the whole buffer with floats,
        // including the room between channels.
        for (size_t i = 0; i + 4 <= source.size(); i += 4)
        {
            const float f = value(random);
            std::memcpy(&source[i], &f, 4);
        }
        influences = Influences(bones, random);
        info.Clear();
        info.bonesPerVertex = bones;
        info.influences = influences.data();
        info.source = source.data();
        info.sourceStride = info.destinationStride = l.stride;
        info.normalOffset = l.normalOffset;
        info.tangentOffset = l.tangentOffset;
        info.hasNormals = normals;
        info.hasTangents = tangents;
        info.vertexCount = kVertices;
        // Must come before the loop below, which writes into boneMatrices.
        info.Allocate(kBones, 0);
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f& m = info.boneMatrices[b];
            // C++ leaves the order of these draws open, so the matrices may differ between
            // compilers; expected and actual results share them, so the comparison holds. With w
            // fixed at 1 the quaternion has a length of at least 1 before it is normalised.
            m.SetTRS(Vector3f(value(random), value(random), value(random)), NormalizeSafe(Quaternionf(value(random), value(random), value(random), 1.0f)),
                     Vector3f(1.0f + 0.1f * float(b), 1.0f, 0.9f));
        }
    }
    ~Rig() { info.Release(); }
};
} // namespace

// Each combination is skinned through RunSkinning, the strided loops and the packed dispatch, and
// each result is compared with Reference over the whole buffer.
TEST(SkinningKernels, PackedAndStridedFormsEqualTheScalarFormBitForBit)
{
    // The packed strides leave no gaps: 12 for positions, 12 + 12 = 24 with normals, 12 + 12 + 16
    // = 40 with tangents of four floats.
    const struct
    {
        bool normals, tangents;
        Layout packed;
    } channels[] = {{false, false, {12, 0, 0}}, {true, false, {24, 12, 0}}, {true, true, {40, 12, 24}}};
    // The same channels with room around them: only the strided loops may take it.
    const Layout wide = {56, 16, 32};
    // Both the guarded loops and those for records whose indices were checked before.
    for (bool checked : {false, true})
    for (int bones : {1, 2, 4})
        for (const auto& c : channels)
            for (const Layout& l : {c.packed, wide})
            {
                SCOPED_TRACE(testing::Message() << bones << " bones, normals " << c.normals << ", tangents " << c.tangents << ", stride " << l.stride
                                                << ", indices checked " << checked);
                Rig rig(bones, l, c.normals, c.tangents);
                // True is a promise that the indices are in range. It holds here because
                // Influences draws nothing outside 0 to 4.
                rig.info.boneIndicesChecked = checked;
                // All buffers start with the same fill, so a write into a gap or into a channel
                // that is switched off shows up as a difference.
                std::vector<uint8_t> expected(rig.source.size(), 0xAB), got(rig.source.size(), 0xAB), strided(rig.source.size(), 0xAB);
                Reference(rig.info, l, c.normals, c.tangents, expected);
                rig.info.destination = got.data();
                RunSkinning(rig.info);
                EXPECT_EQ(got, expected);
                rig.info.destination = strided.data();
                SkinVerticesGeneric(rig.info);
                EXPECT_EQ(strided, expected);
                // A fresh buffer, because the earlier ones already hold the right answer and could
                // not show whether the dispatch wrote anything.
                std::vector<uint8_t> untouched(rig.source.size(), 0xAB);
                rig.info.destination = untouched.data();
                EXPECT_EQ(SkinVerticesPackedDispatch(rig.info), l.stride == c.packed.stride);
                if (l.stride != c.packed.stride)
                    EXPECT_EQ(untouched, std::vector<uint8_t>(rig.source.size(), 0xAB)) << "a refused layout is not written";
                else
                    EXPECT_EQ(untouched, expected);
            }
}

TEST(SkinningKernels, TangentsWithoutNormalsWriteOnlyPositionsAndThreeBonesNothing)
{
    Rig rig(2, Layout{40, 12, 24}, false, true);
    std::vector<uint8_t> expected(rig.source.size(), 0xCD), got(rig.source.size(), 0xCD);
    // Tangents are off in the reference although the rig has them on: without normals, only the
    // positions are expected to change.
    Reference(rig.info, Layout{40, 12, 24}, false, false, expected);
    rig.info.destination = got.data();
    EXPECT_FALSE(SkinVerticesPackedDispatch(rig.info));
    RunSkinning(rig.info);
    EXPECT_EQ(got, expected) << "the tangent bytes are left as they were";

    // Built with 4-bone records and then relabelled as 3, so the influence buffer has 32 bytes per
    // vertex, more than three weights and three indices need.
    Rig three(4, Layout{12, 0, 0}, false, false);
    three.info.bonesPerVertex = 3;
    std::vector<uint8_t> none(three.source.size(), 0xEE);
    three.info.destination = none.data();
    RunSkinning(three.info);
    EXPECT_EQ(none, std::vector<uint8_t>(three.source.size(), 0xEE));
}

// The expected result comes from adding the shape's delta to the source by hand and skinning that
// without shapes.
TEST(SkinningKernels, BlendShapesAreAddedBeforeTheBonesMoveTheVertices)
{
    Rig rig(1, Layout{12, 0, 0}, false, false);
    BlendShapeData data;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0.5f, 0, 0);
    delta.index = 3;
    data.vertices.push_back(delta);
    data.shapes.push_back(MeshBlendShape{0, 1, false, false});
    data.channels.push_back(MeshBlendShapeChannel{"Bulge", 0, 0, 1});
    data.fullWeights.push_back(100.0f);
    // Equal to the shape's full weight of 100, so the delta counts exactly once and x + 0.5 can
    // match bit for bit.
    float weight = 100.0f;
    rig.info.shapeData = &data;
    rig.info.shapeWeights = &weight;
    rig.info.shapeCount = 1;
    std::vector<uint8_t> blended = rig.source;
    float x;
    // Byte 36 is the x of vertex 3, the vertex delta.index names: 3 × 12 bytes.
    std::memcpy(&x, &blended[36], 4);
    x += 0.5f;
    std::memcpy(&blended[36], &x, 4);
    std::vector<uint8_t> expected(rig.source.size()), got(rig.source.size());
    // The copy shares the bone matrices with the rig, whose destructor releases them. Reference
    // does not look at the shape fields, so they may stay set.
    SkinMeshInfo fromBlended = rig.info;
    fromBlended.source = blended.data();
    Reference(fromBlended, Layout{12, 0, 0}, false, false, expected);
    rig.info.destination = got.data();
    RunSkinning(rig.info);
    EXPECT_EQ(got, expected);
}

TEST(SkinningKernels, BoneIndicesOutsideTheMatricesReadTheFirstMatrix)
{
    const struct
    {
        bool normals, tangents;
        Layout layout;
    } cases[] = {{false, false, {12, 0, 0}}, {true, true, {40, 12, 24}}, {true, true, {56, 16, 32}}};
    for (int bones : {1, 2, 4})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << bones << " bones, stride " << c.layout.stride);
            Rig rig(bones, c.layout, c.normals, c.tangents);
            const size_t size = bones == 1 ? 4 : bones == 2 ? 16 : 32;
            // Byte offset of the first index in a record: 0, 8 or 16 for 1, 2 or 4 bones.
            const size_t firstIndex = bones == 1 ? 0 : 4 * size_t(bones);
            std::vector<uint8_t> repaired = rig.influences;
            // Just below and just past the valid range, both int32 extremes, and a negative as
            // large as the bone count.
            const int32_t damaged[] = {-1, kBones, INT32_MIN, INT32_MAX, -kBones};
            for (int k = 0; k < 5; ++k)
            {
                // Damages one index in each of five records, moving through the bone slots. With 2
                // bones and k = 3 this is record 24, slot 1: 16 × 24 + 8 + 4 = byte 396.
                const size_t at = size * size_t(3 + 7 * k) + firstIndex + 4 * size_t(k % bones);
                std::memcpy(&rig.influences[at], &damaged[k], 4);
                const int32_t zero = 0;
                // Only the index becomes 0; the weight stays, so the first matrix is blended in
                // with the weight of the damaged slot.
                std::memcpy(&repaired[at], &zero, 4);
            }
            std::vector<uint8_t> expected(rig.source.size(), 0xAB), got(rig.source.size(), 0xAB), strided(rig.source.size(), 0xAB);
            SkinMeshInfo fixed = rig.info;
            fixed.influences = repaired.data();
            // Reference indexes the matrices without a range check, so it may only be given the
            // repaired records.
            Reference(fixed, c.layout, c.normals, c.tangents, expected);
            rig.info.destination = got.data();
            RunSkinning(rig.info);
            EXPECT_EQ(got, expected);
            rig.info.destination = strided.data();
            SkinVerticesGeneric(rig.info);
            EXPECT_EQ(strided, expected);
        }
}
