/*
 * Checks that dynamic batching writes the same vertices whichever transform routine runs, and that
 * only suitable meshes are let into a batch. The tests build a small mesh with six channels, wrap
 * its vertex data in one source per channel, and pass those sources with a matrix to the routines,
 * which write interleaved vertices into a plain buffer. A channel outside the mask is passed as a
 * default source and takes no room in the output.
 */
#include "Runtime/Filters/Mesh/MeshBatching.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace meshtest;

namespace
{
// Needs n of at least 3, since the one triangle names vertices 0, 1 and 2. Positions differ from
// vertex to vertex, so a wrong stride shows up, and the tangent sign alternates.
MeshPtr NewAllChannelMesh(int n)
{
    MeshPtr mesh = NewMesh();
    std::vector<Vector3f> p, nn;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> c;
    std::vector<Vector4f> t;
    for (int i = 0; i < n; ++i)
    {
        p.emplace_back(float(i), float(i % 7), -float(i) * 0.5f);
        nn.push_back(Normalize(Vector3f(1, float(i % 3), 2)));
        uv.emplace_back(float(i) * 0.1f, 0.5f);
        c.emplace_back(uint8_t(i), 2, 3, 4);
        t.emplace_back(0, 1, 0, i % 2 ? 1.0f : -1.0f);
    }
    mesh->SetVertices(p.data(), uint32_t(n));
    mesh->SetNormals(nn.data(), uint32_t(n));
    mesh->SetColors32(c.data(), uint32_t(n));
    mesh->SetUv(0, uv.data(), uint32_t(n));
    mesh->SetUv(1, uv.data(), uint32_t(n));
    mesh->SetTangents(t.data(), uint32_t(n));
    std::vector<uint32_t> tri = {0, 1, 2};
    mesh->SetIndices(tri.data(), 3, 0, 0);
    return mesh;
}

BatchVertexSource Source(const VertexData& vd, int channel, uint32_t mask)
{
    BatchVertexSource s;
    if (mask & (1u << channel))
    {
        auto it = vd.GetChannelCursor<uint8_t>(channel);
        s.pointer = it.pointer;
        s.stride = it.stride;
    }
    return s;
}
} // namespace

// With a rotation and translation (first column of length 1) the fixed kernels and the
// generic routine give the same vertices, for every channel set the kernels serve.
TEST(MeshBatching, FixedKernelsAgreeWithTheGenericRoutine)
{
    MeshPtr mesh = NewAllChannelMesh(11);
    const VertexData& vd = mesh->GetVertexData();
    Matrix4x4f m;
    // The quaternion has unit length (0.04 + 0.09 + 0.01 + 0.86 = 1), so the matrix adds no scale.
    m.SetTR(Vector3f(1, -2, 3), Quaternionf(0.2f, 0.3f, -0.1f, 0.9273618f));
    const uint32_t masks[] = {0x01, 0x03, 0x05, 0x09, 0x0D, 0x1D, 0x1F, 0x23, 0x2B, 0x3F, 0x11 /* uv1 alone */, 0x21 /* generic */};
    for (uint32_t mask : masks)
    {
        const int size = GetBatchVertexSize(mask);
        std::vector<uint8_t> fixed(size_t(size) * 11 + 4, 0xCD), generic(size_t(size) * 11 + 4, 0xCD);
        const BatchVertexSource s[6] = {Source(vd, 0, mask), Source(vd, 1, mask), Source(vd, 2, mask),
                                        Source(vd, 3, mask), Source(vd, 4, mask), Source(vd, 5, mask)};
        TransformBatchVertices(s[0], s[1], s[2], s[3], s[4], s[5], fixed.data(), m, 11, false);
        TransformBatchVerticesGeneric(s[0], s[1], s[2], s[3], s[4], s[5], generic.data(), m, 11);
        for (size_t i = 0; i < size_t(size) * 11; i += 4)
        {
            float a, b;
            std::memcpy(&a, &fixed[i], 4);
            std::memcpy(&b, &generic[i], 4);
            // A NaN fails a tolerance check even against itself, so words that are not finite are
            // compared by their bits.
            if (std::isfinite(a))
                ASSERT_NEAR(a, b, 1e-5f) << std::hex << mask << std::dec << " word " << i / 4;
            else
                ASSERT_EQ(std::memcmp(&a, &b, 4), 0);
        }
        EXPECT_EQ(fixed[size_t(size) * 11], 0xCD) << mask; // nothing written past the last vertex
    }
}

TEST(MeshBatching, GenericRoutineDividesDirectionsByTheScale)
{
    MeshPtr mesh = NewAllChannelMesh(3);
    const VertexData& vd = mesh->GetVertexData();
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    std::vector<float> out(6 * 3);
    // Mask 0x3 gives six floats per vertex: out[6] is the x of vertex 1, and out[3] to out[5] are
    // the normal of vertex 0, which would have length 2 without the division.
    TransformBatchVertices(Source(vd, 0, 0x3), Source(vd, 1, 0x3), {}, {}, {}, {}, out.data(), m, 3, true);
    EXPECT_EQ(out[6], 2.0f); // position of vertex 1 doubled
    EXPECT_NEAR(Magnitude(Vector3f(out[3], out[4], out[5])), 1.0f, 1e-6f);
}

TEST(MeshBatching, OnlySmallUncompressedIndexedMeshesBatch)
{
    MeshPtr mesh = NewAllChannelMesh(4);
    // The count is an argument, not the mesh's own 4 vertices. One channel stops at 300 vertices;
    // vertices times channels may reach 900, so 300 x 3 passes.
    EXPECT_TRUE(Mesh::CanDynamicBatch(*mesh, 0x1, 300));
    EXPECT_FALSE(Mesh::CanDynamicBatch(*mesh, 0x1, 301));
    EXPECT_TRUE(Mesh::CanDynamicBatch(*mesh, 0x7, 300));
    EXPECT_FALSE(Mesh::CanDynamicBatch(*mesh, 0x1F, 200)); // 1000 > 900
    mesh->SetStreamCompression(1);
    EXPECT_FALSE(Mesh::CanDynamicBatch(*mesh, 0x1, 3));
    MeshPtr noIndices = NewMesh();
    EXPECT_FALSE(Mesh::CanDynamicBatch(*noIndices, 0x1, 0));
}
