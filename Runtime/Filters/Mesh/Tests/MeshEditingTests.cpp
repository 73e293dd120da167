/*
 * Drives the mesh editing calls and checks what they leave in the mesh and what they write to the
 * log. Many tests start from a small quad with 4 vertices and 6 indices in one submesh, change it,
 * and read the result back through channel cursors, submesh records or the derived caches.
 * Vertices have to be set before the data that depends on them, because other channels and bone
 * weights must match their count and indices must stay below it. The later tests cover state that
 * outlives one edit: skinning caches, registered mesh users, reused small ids and instanced
 * copies.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace meshtest;

namespace
{
// Gives each vertex its own position, (i, 2i, 0). The vector is returned by value, so a pointer
// from `.data()` on the result is good only until the end of the statement that makes the call.
std::vector<Vector3f> Positions(int n)
{
    std::vector<Vector3f> p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(float(i), float(i * 2), 0.0f);
    return p;
}

// One row of the table: the operation runs on a new quad, then the log and the mesh are examined.
// A null message demands an empty log, not merely the absence of an error, and a null check skips
// the look at the mesh.
struct EditCase
{
    const char* name;
    std::function<void(Mesh&)> operation;
    const char* message; // null: nothing logged
    std::function<bool(Mesh&)> check;
};
} // namespace

TEST(MeshEditing, OperationsLogTheirMessagesAndKeepTheMeshOnRefusal)
{
    const std::vector<uint32_t> tri = {0, 1, 2};
    // The refusals rely on the quad's starting state: 4 vertices, 6 indices, no normals and no
    // skin. A check that finds those same values afterwards shows that the call changed nothing.
    // The vertex limit is tested on both sides, with 65535 accepted and 65536 refused.
    const EditCase cases[] = {
        {"65535 positions are accepted", [](Mesh& m) { m.SetVertices(Positions(65535).data(), 65535); }, nullptr,
         [](Mesh& m) { return m.GetVertexCount() == 65535; }},
        {"65536 positions are refused", [](Mesh& m) { m.SetVertices(Positions(65536).data(), 65536); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", [](Mesh& m) { return m.GetVertexCount() == 4; }},
        {"too few positions for the triangles", [](Mesh& m) { m.SetVertices(Positions(3).data(), 3); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
         [](Mesh& m) { return m.GetVertexCount() == 4; }},
        {"no positions on a cleared mesh (nothing to copy, nowhere to copy it)",
         [](Mesh& m) { m.Clear(false); std::vector<Vector3f> none; m.SetVertices(none.data(), 0); }, nullptr,
         [](Mesh& m) { return m.GetVertexCount() == 0; }},
        {"after a clear the same call succeeds", [](Mesh& m) { m.Clear(true); m.SetVertices(Positions(3).data(), 3); }, nullptr,
         [](Mesh& m) { return m.GetVertexCount() == 3; }},
        {"3 normals on 4 vertices", [](Mesh& m) { m.SetNormals(std::vector<Vector3f>(3).data(), 3); },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         [](Mesh& m) { return (m.GetAvailableChannels() & 0x2) == 0; }},
        {"tangents", [](Mesh& m) { m.SetTangents(std::vector<Vector4f>(5).data(), 5); }, "Mesh.tangents is out of bounds.", nullptr},
        {"uv", [](Mesh& m) { m.SetUv(0, std::vector<Vector2f>(1).data(), 1); }, "Mesh.uv is out of bounds.", nullptr},
        {"uv2", [](Mesh& m) { m.SetUv(1, std::vector<Vector2f>(1).data(), 1); }, "Mesh.uv2 is out of bounds.", nullptr},
        {"colors", [](Mesh& m) { m.SetColors32(std::vector<ColorRGBA32>(1).data(), 1); }, "Mesh.colors is out of bounds.", nullptr},
        {"float colors", [](Mesh& m) { m.SetColors(std::vector<ColorRGBAf>(1).data(), 1); }, "Mesh.colors is out of bounds.", nullptr},
        {"an empty normals array removes the channel",
         [](Mesh& m) { m.SetNormals(std::vector<Vector3f>(4).data(), 4); m.SetNormals(nullptr, 0); }, nullptr,
         [](Mesh& m) { return (m.GetAvailableChannels() & 0x2) == 0; }},
        {"null triangles", [](Mesh& m) { m.SetIndices(nullptr, 3, 0, 0); }, "failed setting triangles. triangles is NULL", nullptr},
        {"submesh out of bounds", [&](Mesh& m) { m.SetIndices(tri.data(), 3, 1, 0); }, "Failed setting triangles. Submesh index is out of bounds.",
         nullptr},
        {"4 triangle indices",
         [](Mesh& m) { const uint32_t q[4] = {0, 1, 2, 3}; m.SetIndices(q, 4, 0, kTopologyTriangles); },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
         [](Mesh& m) { return m.GetTotalIndexCount() == 6; }},
        {"index out of range", [](Mesh& m) { const uint32_t t[3] = {0, 1, 4}; m.SetIndices(t, 3, 0, 0); },
         "Failed setting triangles. Some indices are referencing out of bounds vertices.", nullptr},
        {"4 indices as quads", [](Mesh& m) { const uint32_t q[4] = {0, 1, 2, 3}; m.SetIndices(q, 4, 0, kTopologyQuads); }, nullptr,
         [](Mesh& m) {
             // A quad 0, 1, 2, 3 is split along its 0-2 diagonal into the triangles 0, 1, 2 and 0,
             // 2, 3.
             std::vector<uint32_t> t;
             m.GetTriangles(t);
             return t == std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
         }},
        {"get indices of a missing submesh", [](Mesh& m) { std::vector<uint32_t> out; m.GetIndices(3, out); },
         "Failed getting indices. Submesh index is out of bounds.", nullptr},
        {"triangles of a missing submesh", [](Mesh& m) { std::vector<uint32_t> out; m.GetSubMeshTriangles(2, out); },
         "Failed getting triangles. Submesh index is out of bounds.", nullptr},
        {"bone weights of the wrong size", [](Mesh& m) { std::vector<BoneInfluence> w(2); m.SetBoneWeights(w.data(), 2); },
         "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         [](Mesh& m) { return m.GetSkin().empty(); }},
    };
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = NewQuad();
        // The capture starts after the quad is built and lasts for one case, so what it holds
        // comes from the operation under test.
        LogCapture log;
        c.operation(*mesh);
        if (c.message)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
        else
        {
            EXPECT_EQ(log.Text(), "");
        }
        if (c.check)
        {
            EXPECT_TRUE(c.check(*mesh));
        }
    }
}

TEST(MeshEditing, GrowingVerticesDefaultsTheOtherChannels)
{
    MeshPtr mesh = NewMesh();
    mesh->SetVertices(Positions(3).data(), 3);
    const std::vector<Vector3f> normals(3, Vector3f(0, 0, 1));
    mesh->SetNormals(normals.data(), 3);
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
    mesh->SetColors32(colors.data(), 3);
    // Growing from 3 to 5 vertices must carry the old normals and colours over and fill only
    // vertices 3 and 4. The fill differs by channel: zero for normals, opaque white for colours.
    mesh->SetVertices(Positions(5).data(), 5);
    const VertexData& vd = mesh->GetVertexData();
    EXPECT_EQ(vd.GetNormalCursor()[2], Vector3f(0, 0, 1));
    EXPECT_EQ(vd.GetColorCursor()[2], ColorRGBA32(1, 2, 3, 4));
    for (int v = 3; v < 5; ++v)
    {
        EXPECT_EQ(vd.GetNormalCursor()[v], Vector3f(0, 0, 0));
        EXPECT_EQ(vd.GetColorCursor()[v].GetUInt32(), 0xFFFFFFFFu);
    }
}

// After a clear that keeps the layout, the channels exist with 0 vertices; growing from 0
// must default them too, not leave them uninitialised.
TEST(MeshEditing, GrowingFromZeroAfterAClearKeepingTheLayoutDefaultsTheOtherChannels)
{
    MeshPtr mesh = NewMesh();
    mesh->SetVertices(Positions(2).data(), 2);
    std::vector<Vector2f> uv = {{0.25f, 0.5f}, {0.75f, 1}};
    mesh->SetUv(0, uv.data(), 2);
    mesh->SetUv(1, uv.data(), 2);
    const std::vector<ColorRGBA32> colors(2, ColorRGBA32(9, 9, 9, 9));
    mesh->SetColors32(colors.data(), 2);
    mesh->Clear(true);
    // Bits 0, 2, 3 and 4 are the position, the colour and the two uv sets. The normal (bit 1) was
    // never set, so it does not appear after the clear either.
    EXPECT_EQ(mesh->GetAvailableChannels(), 0x1Du);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // Four vertices are more than the two there were before, so both the places that once held the
    // 9s and uvs and the places never written have to come out as defaults.
    mesh->SetVertices(Positions(4).data(), 4);
    const VertexData& vd = mesh->GetVertexData();
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(vd.GetColorCursor()[v].GetUInt32(), 0xFFFFFFFFu) << v;
        EXPECT_EQ(vd.GetUvCursor(0)[v], Vector2f(0, 0)) << v;
        EXPECT_EQ(vd.GetUvCursor(1)[v], Vector2f(0, 0)) << v;
    }
}

// Submesh index ranges follow each other without gaps in one buffer of 16-bit indices, so each
// edit of one submesh moves the start of those after it. The byte offsets below are twice the
// number of indices before the submesh.
TEST(MeshEditing, SubmeshesStayContiguous)
{
    MeshPtr mesh = NewQuad();
    mesh->SetSubMeshCount(3);
    ASSERT_EQ(mesh->GetSubMeshCount(), 3);
    // The quad's 6 indices take 12 bytes; the two new submeshes are empty, so both start at 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    const uint32_t quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 1, kTopologyQuads));
    // Four quad indices add 8 bytes, so submesh 2 moves from 12 to 20 although it is still empty
    // itself.
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 20u);
    const uint32_t line[2] = {3, 1};
    ASSERT_TRUE(mesh->SetIndices(line, 2, 2, kTopologyLines));
    // Shrinking submesh 0 moves the others down.
    const uint32_t one[3] = {2, 1, 0};
    ASSERT_TRUE(mesh->SetIndices(one, 3, 0, kTopologyTriangles));
    // Submesh 0 now has 3 indices, or 6 bytes, and submesh 1 another 8, which puts submesh 2 at
    // 14. The total is 3 + 4 + 2 = 9 indices.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 14u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 9u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 0u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 4u);
    // The vertex range runs from the lowest index to the highest: indices 3 and 1 give first
    // vertex 1 and count 3, even though vertex 2 is not used.
    EXPECT_EQ(mesh->GetSubMesh(2).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(2).vertexCount, 3u);

    LogCapture log;
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh topology is lines or points."));
    // The line submesh is reported and left out, while the triangles of the other two are still
    // returned, with the quad split in two.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{2, 1, 0, 0, 1, 2, 0, 2, 3}));
    // One triangle, a quad counted as two triangles, and one line.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 1u + 2u + 1u);

    // Lowering the count drops the indices of the removed submeshes as well, which leaves submesh
    // 0 with its 3.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3u);
    mesh->SetSubMeshCount(0);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
}

TEST(MeshEditing, PrimitiveCountsByTopology)
{
    const struct
    {
        int topology;
        uint32_t count;
        uint32_t primitives;
    } cases[] = {{kTopologyTriangles, 6, 2}, {kTopologyTriangleStrip, 5, 3}, {kTopologyQuads, 8, 4},
                 {kTopologyLines, 4, 2},     {kTopologyLineStrip, 4, 3},     {kTopologyPoints, 4, 4}};
    for (const auto& c : cases)
    {
        MeshPtr mesh = NewQuad();
        // All indices name vertex 1, so each primitive is degenerate. The count comes from the
        // number of indices alone: 5 in a strip give 5 - 2 = 3 triangles, 8 as quads give 2 x 2 =
        // 4, and 4 in a line strip give 3 lines.
        const std::vector<uint32_t> indices(c.count, 1);
        ASSERT_TRUE(mesh->SetIndices(indices.data(), c.count, 0, c.topology));
        EXPECT_EQ(mesh->GetPrimitiveCount(), c.primitives) << c.topology;
    }
}

TEST(MeshEditing, FloatColoursRoundAndClamp)
{
    MeshPtr mesh = NewMesh();
    mesh->SetVertices(Positions(1).data(), 1);
    // Values outside 0 to 1 are clamped before they are stored as bytes, so they do not wrap
    // around. 0.5 x 255 is 127.5, which rounds up to 128.
    const ColorRGBAf c(1.5f, -0.2f, 0.5f, 1.0f);
    mesh->SetColors(&c, 1);
    ColorRGBA32 out;
    mesh->GetColors32(&out);
    EXPECT_EQ(out, ColorRGBA32(255, 0, 128, 255));
}

TEST(MeshEditing, SettingTheColourAlphaKeepsEachVertexsOwnColourAndAddsNoChannel)
{
    MeshPtr mesh = NewMesh();
    mesh->SetVertices(Positions(2).data(), 2);
    const ColorRGBAf colours[2] = {{0.2f, 0.4f, 0.6f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.3f}};
    mesh->SetColors(colours, 2);
    // The three alphas are applied to the same mesh one after another, so the colour bytes must
    // stay exact through repeated calls: 0.2, 0.4 and 0.6 are 51, 102 and 153 each time. Alpha is
    // clamped and rounded like the other components.
    for (const auto& c : {std::pair<float, uint8_t>{0.5f, 128}, {1.5f, 255}, {-0.2f, 0}})
    {
        EXPECT_TRUE(mesh->SetColorAlpha(c.first));
        ColorRGBA32 out[2];
        mesh->GetColors32(out);
        EXPECT_EQ(out[0], ColorRGBA32(51, 102, 153, c.second)) << c.first;
        EXPECT_EQ(out[1], ColorRGBA32(255, 128, 0, c.second)) << c.first;
    }

    MeshPtr plain = NewQuad();
    const uint32_t channels = plain->GetVertexData().GetChannelMask();
    // Having no colour channel counts as success, and the unchanged mask shows that none was
    // added. Only the compressed mesh below returns false.
    EXPECT_TRUE(plain->SetColorAlpha(0.5f)) << "no colours to change";
    EXPECT_EQ(plain->GetVertexData().GetChannelMask(), channels);

    plain->SetStreamCompression(1);
    EXPECT_FALSE(plain->SetColorAlpha(0.5f)) << "stream-compressed meshes are not edited";
}

TEST(MeshEditing, RecalculatedNormalsOfACounterClockwiseTriangleFaceZ)
{
    MeshPtr mesh = NewMesh();
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), already of unit length,
    // so exact equality can be asked for.
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(p, 3);
    const uint32_t t[3] = {0, 1, 2};
    mesh->SetIndices(t, 3, 0, 0);
    mesh->RecalculateNormals();
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(mesh->GetVertexData().GetNormalCursor()[v], Vector3f(0, 0, 1));
}

TEST(MeshEditing, StreamCompressedMeshesIgnoreChannelSetters)
{
    MeshPtr mesh = NewQuad();
    mesh->SetStreamCompression(1);
    LogCapture log;
    // On an ordinary quad, 2 positions would be refused with the \"too small\" message. The empty
    // log shows that the compression test comes before that validation.
    mesh->SetVertices(Positions(2).data(), 2);
    mesh->SetNormals(nullptr, 0);
    mesh->RecalculateNormals();
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(log.Text(), "");
}

TEST(MeshEditing, BoundsFollowVerticesAndBlendShapes)
{
    MeshPtr mesh = NewQuad();
    // The box is given as centre and extent: a quad from 0 to 1 in x and y has 0.5 for both, and
    // no depth.
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)));
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB, mesh->GetBounds());
    BlendShapeVertex shape;
    shape.vertex = Vector3f(0, 0, 4);
    shape.index = 2;
    // The shape is added directly to the blend shape data, so the bounds have to be recalculated
    // by hand. Its z of 4 stretches the box to 0..4, that is centre 2 and extent 2.
    mesh->GetBlendShapeData().vertices.push_back(shape);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(0.5f, 0.5f, 2), Vector3f(0.5f, 0.5f, 2)));
}

TEST(MeshEditing, CopyTransformedScalesPositionsAndRenormalisesNormals)
{
    MeshPtr source = NewQuad();
    const std::vector<Vector3f> normals(4, Vector3f(0.6f, 0.8f, 0));
    source->SetNormals(normals.data(), 4);
    const std::vector<Vector4f> tangents(4, Vector4f(1, 0, 0, -1));
    source->SetTangents(tangents.data(), 4);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 1));
    MeshPtr copy = NewMesh();
    copy->CopyTransformed(*source, scale);
    EXPECT_EQ(copy->GetVertexData().GetPositionCursor()[2], Vector3f(2, 1, 0));
    const Vector3f n = copy->GetVertexData().GetNormalCursor()[0];
    EXPECT_NEAR(Magnitude(n), 1.0f, 1e-6f);
    // Normals are divided by the scale, not multiplied: x goes from 0.6 to 0.3 while y stays 0.8.
    // Normalising keeps that ratio of 0.375, so the ratio is compared rather than the components.
    EXPECT_NEAR(n.x / n.y, 0.6f / 2.0f / 0.8f, 1e-6f);
    EXPECT_EQ(copy->GetVertexData().GetTangentCursor()[1], Vector4f(1, 0, 0, -1));
    EXPECT_EQ(copy->GetTotalIndexCount(), 6u);
    EXPECT_EQ(copy->GetBounds(), source->GetBounds());
}

// The one- and two-bone records the skinning loops read, one per vertex, are built once and
// kept: a vertex count changed after they were built must not leave them at the old length.
TEST(MeshEditing, SkinCachesCoverEveryVertexAfterTheCountChanges)
{
    MeshPtr mesh = NewQuad();
    const std::vector<BoneInfluence> skin(4, BoneInfluence{{0.25f, 0.75f, 0, 0}, {1, 2, 0, 0}});
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    // These two calls are here to build the two-bone and one-bone records while the mesh has 4
    // vertices. Without them the later reads would build the records at the new size and prove
    // nothing.
    ASSERT_NE(mesh->GetSkinInfluence(2), nullptr);
    ASSERT_NE(mesh->GetSkinInfluence(1), nullptr);

    const Vector3f grown[6] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    mesh->SetVertices(grown, 6);
    ASSERT_EQ(mesh->GetSkin().size(), 6u);
    // The pointers are fetched again after the change, since the records may have moved when they
    // were rebuilt for 6 vertices.
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_EQ(two[0].weight[0], 0.25f);
    EXPECT_EQ(two[0].boneIndex[1], 2);
    // The one-bone record is the first bone listed, not the heaviest: bone 1 has weight 0.25 here
    // and bone 2 has 0.75.
    EXPECT_EQ(one[0], 1);
    // The added vertices have no weights: they follow bone 0 fully.
    for (int v = 4; v < 6; ++v)
    {
        EXPECT_EQ(two[v].weight[0], 1.0f) << v;
        EXPECT_EQ(two[v].boneIndex[0], 0) << v;
        EXPECT_EQ(one[v], 0) << v;
    }
}

TEST(MeshEditing, SkinCachesAndPerBoneBounds)
{
    MeshPtr mesh = NewQuad();
    std::vector<BoneInfluence> skin(4, BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}});
    // Each vertex covers a different case: 0 is evenly shared, 1 has no weight at all, 2 names a
    // bone beyond the bind poses, and 3 lists its heavier bone second.
    skin[1] = BoneInfluence{{0, 0, 0, 0}, {1, 0, 0, 0}};
    skin[2] = BoneInfluence{{1, 0, 0, 0}, {7, 0, 0, 0}}; // bone 7 has no bind pose
    skin[3] = BoneInfluence{{0.25f, 0.75f, 0, 0}, {1, 0, 0, 0}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask, 0u); // no colour or uv to move
    // The highest index is taken from the weights as given, so it is 7 although the mesh will get
    // only two bind poses.
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 7);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    EXPECT_EQ(two[0].weight[0], 0.5f);
    // Both weights 0: the vertex follows its first bone fully.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    EXPECT_EQ(two[1].boneIndex[0], 1);
    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_EQ(one[2], 7);
    // There are record forms for one and two bones, and asking for three gives null, so a caller
    // has to test the result.
    EXPECT_EQ(mesh->GetSkinInfluence(3), nullptr);

    const Matrix4x4f poses[2];
    mesh->SetBindposes(poses, 2);
    const dynamic_array<MinMaxAABB>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 2u);
    // Bone 0: vertices 0 and 3; bone 1: vertices 0 and 3 (vertex 1 has no weight, vertex 2's
    // bone 7 is skipped instead of writing outside the cache).
    EXPECT_EQ(bounds[0].GetMin(), Vector3f(0, 0, 0));
    // Vertices 0 and 3 lie at (0, 0, 0) and (1, 0, 0). A share of any size puts a vertex in a
    // bone's box, so vertex 3 counts for bone 1 with its 0.25 just as for bone 0 with its 0.75.
    EXPECT_EQ(bounds[0].GetMax(), Vector3f(1, 0, 0));
    EXPECT_EQ(bounds[1].GetMax(), Vector3f(1, 0, 0));
}

TEST(MeshEditing, UsersHearChangesAndTheDeletion)
{
    // Static so that the lambda can reach it without a capture. It keeps its contents between runs
    // in one process, hence the clear.
    static std::vector<int> events;
    events.clear();
    // The node is declared outside the inner block so that it outlives the mesh and can be
    // examined after the deletion.
    MeshUserNode node;
    node.notify = [](MeshUserNode&, Mesh&, int event) { events.push_back(event); };
    {
        MeshPtr mesh = NewQuad();
        mesh->GetMeshUsers().PushBack(node);
        mesh->RecalculateBounds();
        // `release` gives up ownership first; otherwise the smart pointer would destroy the mesh a
        // second time at the end of the block.
        DestroySingleObject(mesh.release());
    }
    // Recalculating the bounds sends 1 and the deletion sends 0, in that order. Building the quad
    // is not heard, because the node joins the list afterwards.
    EXPECT_EQ(events, (std::vector<int>{1, 0}));
    // The deletion must unlink the node, or it would keep pointers into a list that no longer
    // exists.
    EXPECT_FALSE(node.IsInList());
}

TEST(MeshEditing, SmallIdsAreReusedMostRecentFirst)
{
    MeshPtr a = NewMesh(), b = NewMesh();
    a->AwakeAfterLoad(kDefaultAwakeFromLoad);
    b->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The ids are read while both meshes live, after the awake calls. `b` is then freed last, so
    // its id is the first to be handed out again.
    const uint32_t idA = a->GetSmallMeshID(), idB = b->GetSmallMeshID();
    EXPECT_NE(idA, 0u);
    EXPECT_NE(idA, idB);
    a.reset();
    b.reset();
    MeshPtr c = NewMesh();
    c->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(c->GetSmallMeshID(), idB);
}

TEST(MeshEditing, InstancesAreNamedAndReused)
{
    MeshPtr shared = NewQuad("Rock");
    MeshPtr ownerObject = NewMesh("Owner"); // any object serves as the owner
    Mesh* instance = Mesh::GetInstantiatedMesh(shared.get(), ownerObject.get());
    ASSERT_NE(instance, shared.get());
    EXPECT_STREQ(instance->GetName(), "Rock Instance");
    EXPECT_EQ(instance->GetVertexCount(), 4u);
    EXPECT_EQ(instance->GetTotalIndexCount(), 6u);
    // Asking again with the instance itself returns the same object, so repeated calls by one
    // owner do not pile up copies or lengthen the name.
    EXPECT_EQ(Mesh::GetInstantiatedMesh(instance, ownerObject.get()), instance);
    // The instance came back as a raw pointer and no smart pointer here holds it, so the test
    // destroys it itself.
    DestroySingleObject(instance);
}
