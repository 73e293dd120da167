// Combining meshes: offsets and winding of the merged triangles, submeshes per instance, the
// validation messages, defaults for missing channels, normals under uniform, non-uniform and
// singular matrices, skinning data with shifted bone indices, and the 16-bit vertex limit.
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace meshtest;

namespace
{
// One triangle at x offset `x`, facing +z, with normals.
MeshPtr NewTriangle(const char* name, float x = 0.0f)
{
    MeshPtr mesh = NewMesh(name);
    const Vector3f p[3] = {{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}};
    const Vector3f n[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Vertices go in first: the normals must match their count, and the indices are checked
    // against it.
    mesh->SetVertices(p, 3);
    mesh->SetNormals(n, 3);
    const uint32_t t[3] = {0, 1, 2};
    mesh->SetIndices(t, 3, 0, kTopologyTriangles);
    return mesh;
}

// Reads a submesh back as 32-bit indices that count from the start of the whole vertex buffer, so
// the second triangle of a combined mesh reads 3, 4, 5 rather than 0, 1, 2.
std::vector<uint32_t> Indices(const Mesh& mesh, uint32_t submesh)
{
    std::vector<uint32_t> out;
    mesh.GetIndices(submesh, out);
    return out;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}
} // namespace

// Both calls write to the same destination, so the second also shows that a combine replaces the
// earlier result instead of adding to it: the index list still has six entries.
TEST(MeshCombine, MergedTrianglesAreOffsetAndAMirrorReversesItsOwn)
{
    MeshPtr a = NewTriangle("A"), b = NewTriangle("B", 2), out = NewMesh("Out");
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Matrix4x4f::identity}}, *out, true, true);
    EXPECT_EQ(out->GetVertexCount(), 6u);
    ASSERT_EQ(out->GetSubMeshCount(), 1);
    EXPECT_EQ(Indices(*out, 0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // Vertex 4 is B's second corner: A's three vertices come first, then B's (2, 0, 0), (2, 1, 0)
    // and (3, 0, 0).
    EXPECT_EQ(out->GetVertexData().GetPositionCursor()[4], Vector3f(2, 1, 0));

    // Scaling x by -1 turns the triangle inside out, so B's indices 3, 4, 5 are written as 5, 4,
    // 3. A's matrix does not mirror and its order stays.
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Scale(-1, 1, 1)}}, *out, true, true);
    EXPECT_EQ(Indices(*out, 0), (std::vector<uint32_t>{0, 1, 2, 5, 4, 3})) << "the mirrored triangle still faces the viewer";
    // The vertices themselves keep their order; only the indices are reversed. Vertex 5 is B's
    // third corner, with x going from 3 to -3.
    EXPECT_EQ(out->GetVertexData().GetPositionCursor()[5], Vector3f(-3, 0, 0));
    EXPECT_EQ(out->GetName(), std::string("Out"));
}

// Two kinds of outcome are told apart by the `combined` flag: a null mesh or bad submesh index is
// reported and the rest still combines, while an unreadable source or a destination among its own
// inputs stops the whole call.
TEST(MeshCombine, ValidationWarnsOrRefusesWithItsMessages)
{
    MeshPtr a = NewTriangle("A"), out = NewTriangle("Out", 7);
    MeshPtr locked = NewTriangle("Locked");
    locked->SetIsReadable(false);
    const struct
    {
        const char* name;
        std::vector<CombineInstance> instances;
        const char* message;
        bool combined;
    } cases[] = {
        {"null second", {{a.get(), 0, Matrix4x4f::identity}, {nullptr, 0, Matrix4x4f::identity}}, "Combine mesh instance 1 is null.", true},
        {"bad submesh", {{a.get(), 0, Matrix4x4f::identity}, {a.get(), 3, Matrix4x4f::identity}}, "Submesh index 3 is invalid for mesh A.", true},
        {"negative submesh", {{a.get(), -1, Matrix4x4f::identity}, {a.get(), 0, Matrix4x4f::identity}}, "Submesh index -1 is invalid for mesh A.",
         true},
        {"unreadable source", {{locked.get(), 0, Matrix4x4f::identity}}, "Cannot combine mesh that does not allow access: Locked", false},
        {"destination among inputs", {{a.get(), 0, Matrix4x4f::identity}, {out.get(), 0, Matrix4x4f::identity}},
         "Cannot combine into a mesh that is also in the CombineInstances input: Out", false},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own destination, with its triangle at x = 7. A's triangle starts at x
        // = 0, so a first position still at 7 shows that a refused call wrote nothing.
        MeshPtr fresh = NewTriangle("Out", 7);
        std::vector<CombineInstance> instances = c.instances;
        // The table names `out` only as a placeholder for the destination. It is swapped for this
        // case's mesh in a copy of the instances, because the overlap is only there when input and
        // destination are the same object.
        for (CombineInstance& i : instances)
            if (i.mesh == out.get())
                i.mesh = fresh.get();
        LogCapture log;
        CombineMeshes(instances, *fresh, false, true);
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Text();
        if (c.combined)
        {
            // Only the valid instance gives vertices; each instance has its submesh.
            EXPECT_EQ(fresh->GetVertexCount(), 3u) << c.name;
            EXPECT_EQ(fresh->GetSubMeshCount(), 2) << c.name;
        }
        else
            EXPECT_EQ(fresh->GetVertexData().GetPositionCursor()[0], Vector3f(7, 0, 0)) << c.name << ": untouched";
    }
    // The remaining refusal concerns the destination itself: here the source is readable and the
    // target is not.
    LogCapture log;
    MeshPtr target = NewTriangle("Target");
    target->SetIsReadable(false);
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}}, *target, true, true);
    EXPECT_TRUE(log.Contains("Cannot combine into mesh that does not allow access: Target"));
}

TEST(MeshCombine, WithoutMergingEachInstanceIsItsSubmeshAndANullOneStaysEmpty)
{
    MeshPtr a = NewTriangle("A"), b = NewTriangle("B", 2), out = NewMesh("Out");
    LogCapture log;
    // The first flag is false, so the result has one submesh per instance. The null one in the
    // middle keeps its place, so submesh numbers still match instance numbers.
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {nullptr, 0, Matrix4x4f::identity}, {b.get(), 0, Matrix4x4f::identity}}, *out, false,
                  false);
    ASSERT_EQ(out->GetSubMeshCount(), 3);
    EXPECT_EQ(Indices(*out, 0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(Indices(*out, 1).empty());
    // The null instance adds no vertices, so the third instance starts at vertex 3, not 6.
    EXPECT_EQ(Indices(*out, 2), (std::vector<uint32_t>{3, 4, 5}));
}

// The result has each channel that at least one source has. Vertices 0 to 2 come from the coloured
// mesh, 3 to 5 from the plain one and 6 to 8 from the last, so the checks at 0, 3 and 6 look at
// each source's first vertex.
TEST(MeshCombine, MissingChannelsTakeTheirDefaults)
{
    MeshPtr coloured = NewTriangle("Coloured"), plain = NewMesh("Plain"), out = NewMesh("Out");
    const ColorRGBA32 red[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    coloured->SetColors32(red, 3);
    const Vector2f uv[3] = {{0.5f, 0.25f}, {1, 1}, {0, 1}};
    coloured->SetUv(0, uv, 3);
    const Vector3f p[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    plain->SetVertices(p, 3);
    plain->SetUv(0, uv, 3);
    const uint32_t t[3] = {0, 1, 2};
    plain->SetIndices(t, 3, 0, kTopologyTriangles);
    MeshPtr second = NewTriangle("Second");
    const Vector2f uv1[3] = {{9, 9}, {9, 9}, {9, 9}};
    second->SetUv(1, uv1, 3);
    CombineMeshes({{coloured.get(), 0, Matrix4x4f::identity}, {plain.get(), 0, Matrix4x4f::identity}, {second.get(), 0, Matrix4x4f::identity}},
                  *out, true, true);
    const VertexData& v = out->GetVertexData();
    ASSERT_TRUE(v.HasChannel(kShaderChannelColor));
    ASSERT_TRUE(v.HasChannel(kShaderChannelTexCoord1));
    EXPECT_EQ(v.GetColorCursor()[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(v.GetColorCursor()[3], ColorRGBA32(255, 255, 255, 255)) << "opaque white";
    // The plain mesh has no normals, and its vertices get straight up instead of a zero vector.
    EXPECT_EQ(v.GetNormalCursor()[3], Vector3f(0, 1, 0));
    EXPECT_EQ(v.GetUvCursor(1)[0], Vector2f(0.5f, 0.25f)) << "the second set from the first";
    EXPECT_EQ(v.GetUvCursor(1)[6], Vector2f(9, 9));
    // The fallback goes one way only: a missing second uv set copies the first, but a missing
    // first set becomes zero even though this source has a second.
    EXPECT_EQ(v.GetUvCursor(0)[6], Vector2f(0, 0));
    // No source has tangents, so the channel is not created at all.
    EXPECT_FALSE(v.HasChannel(kShaderChannelTangent));
}

TEST(MeshCombine, NormalsFollowTheMatrixScaleAndASingularOneLeavesThemAsTheyAre)
{
    MeshPtr a = NewMesh("A"), out = NewMesh("Out");
    const Vector3f p[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // The normal lies at 45 degrees between x and y, so that both a rotation and an uneven scale
    // change its direction visibly.
    const float s = std::sqrt(0.5f);
    const Vector3f n[3] = {{s, s, 0}, {s, s, 0}, {s, s, 0}};
    const Vector4f tangent[3] = {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}};
    a->SetVertices(p, 3);
    a->SetNormals(n, 3);
    a->SetTangents(tangent, 3);
    const uint32_t t[3] = {0, 1, 2};
    a->SetIndices(t, 3, 0, kTopologyTriangles);
    Matrix4x4f turn;
    // The quaternion holds half the angle, pi / 8, so this turns by 45 degrees about z and takes
    // (s, s, 0) to (0, 1, 0). The scale of 3 must not show in the normal's length.
    turn.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sin(0.125f * 3.1415927f), std::cos(0.125f * 3.1415927f)), Vector3f(3, 3, 3));
    const struct
    {
        const char* name;
        Matrix4x4f matrix;
        // For Scale(4, 1, 1) the inverse transpose divides x by 4, and normalising (s / 4, s, 0)
        // gives about (0.243, 0.970, 0). A scale of 0 has no inverse, so that normal is expected
        // back unchanged.
        Vector3f normal;
    } cases[] = {
        {"uniform: rotated only", turn, Vector3f(0, 1, 0)},
        {"non-uniform: inverse transpose, unit length", Scale(4, 1, 1), Normalize(Vector3f(s / 4, s, 0))},
        {"singular: untransformed", Scale(0, 1, 1), Vector3f(s, s, 0)},
    };
    for (const auto& c : cases)
    {
        CombineMeshes({{a.get(), 0, c.matrix}}, *out, true, true);
        const Vector3f got = out->GetVertexData().GetNormalCursor()[1];
        EXPECT_NEAR(got.x, c.normal.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.normal.y, 1e-5f) << c.name;
        EXPECT_NEAR(got.z, c.normal.z, 1e-5f) << c.name;
        // An x scale of 0 flattens the tangent (1, 0, 0) to zero length, and dividing by that
        // length would give NaN. The sign in w has to survive each of the matrices.
        ASSERT_TRUE(std::isfinite(out->GetVertexData().GetTangentCursor()[1].x)) << c.name;
        EXPECT_EQ(out->GetVertexData().GetTangentCursor()[1].w, -1.0f) << c.name;
    }
}

TEST(MeshCombine, SkinnedSourcesShiftBoneIndicesByTheBindPosesBefore)
{
    MeshPtr a = NewTriangle("A"), b = NewTriangle("B", 2), plain = NewTriangle("Plain", 4), out = NewMesh("Out");
    BoneInfluence w{};
    w.weight[0] = 1.0f;
    w.boneIndex[0] = 1;
    const BoneInfluence weights[3] = {w, w, w};
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Scale(2, 2, 2)};
    // `plain` is left without weights or bind poses on purpose, so it adds vertices to the result
    // but must not move the bone offset of the mesh after it.
    for (Mesh* m : {a.get(), b.get()})
    {
        m->SetBoneWeights(weights, 3);
        m->SetBindposes(poses, 2);
    }
    a->SetRootBoneNameHash(11);
    b->SetRootBoneNameHash(22);
    CombineMeshes({{nullptr, 0, Matrix4x4f::identity}, {a.get(), 0, Matrix4x4f::identity}, {plain.get(), 0, Matrix4x4f::identity},
                   {b.get(), 0, Matrix4x4f::identity}},
                  *out, true, true);
    ASSERT_EQ(out->GetSkin().size(), 9u);
    // The null instance adds neither vertices nor bind poses, so A's bone 1 stays 1. The skin
    // entries run 0 to 2 for A, 3 to 5 for the plain mesh and 6 to 8 for B, whose bone 1 becomes 1
    // + 2 = 3.
    EXPECT_EQ(out->GetSkin()[0].boneIndex[0], 1);
    EXPECT_EQ(out->GetSkin()[3].weight[0], 0.0f) << "an unskinned source weighs nothing";
    EXPECT_EQ(out->GetSkin()[6].boneIndex[0], 3) << "shifted by the first source's two bind poses";
    ASSERT_EQ(out->GetBindposes().size(), 4u);
    EXPECT_EQ(out->GetBindposes()[3], poses[1]);
    const dynamic_array<uint32_t>& hashes = out->GetBoneNameHashes();
    EXPECT_EQ(std::vector<uint32_t>(hashes.begin(), hashes.end()), std::vector<uint32_t>(4, 0u)) << "sources without hashes give zeros";
    EXPECT_EQ(out->GetRootBoneNameHash(), 11u) << "from the first valid instance";
}

TEST(MeshCombine, MoreVerticesThanSixteenBitIndicesNameAreRefusedWhole)
{
    MeshPtr big = NewMesh("Big"), out = NewTriangle("Out", 7);
    // Only the counts matter here, so all positions are zero.
    std::vector<Vector3f> p(40000, Vector3f(0, 0, 0));
    big->SetVertices(p.data(), uint32_t(p.size()));
    const uint32_t t[3] = {0, 1, 2};
    big->SetIndices(t, 3, 0, kTopologyTriangles);
    LogCapture log;
    CombineMeshes({{big.get(), 0, Matrix4x4f::identity}, {big.get(), 0, Matrix4x4f::identity}}, *out, true, true);
    EXPECT_TRUE(log.Contains("80000 vertices are more than the 65535")) << log.Text();
    EXPECT_EQ(out->GetVertexCount(), 3u) << "nothing changed";
    EXPECT_EQ(out->GetVertexData().GetPositionCursor()[0], Vector3f(7, 0, 0));
    // Exactly 65,535 combine.
    std::vector<Vector3f> q(65535 - 40000, Vector3f(0, 0, 0));
    MeshPtr rest = NewMesh("Rest");
    rest->SetVertices(q.data(), uint32_t(q.size()));
    rest->SetIndices(t, 3, 0, kTopologyTriangles);
    CombineMeshes({{big.get(), 0, Matrix4x4f::identity}, {rest.get(), 0, Matrix4x4f::identity}}, *out, true, true);
    EXPECT_EQ(out->GetVertexCount(), 65535u);
    // The last index is the second mesh's 2 moved up by the 40000 vertices before it. It is above
    // 32767, so it would also show an index treated as signed 16-bit.
    EXPECT_EQ(Indices(*out, 0).back(), 40002u);
}
