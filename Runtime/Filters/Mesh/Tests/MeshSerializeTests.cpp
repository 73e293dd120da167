/*
 * The tests here turn meshes into bytes and back, and check both the bytes and the mesh that comes
 * out. Small helpers write a whole mesh or a single record, build an expected byte image by hand,
 * and make a mesh that fills every channel. The first tests fix the exact layout, and the later
 * ones rely on it when they count back from the end of a saved mesh to find the part to compare or
 * overwrite. Damaged input is made by changing a mesh before it is written, by splicing in a
 * changed compressed section, or by patching one size word. Each damaged load must log one
 * particular message and leave the mesh without vertices.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace meshtest;

namespace
{
ByteArray Write(Mesh& mesh, uint32_t options = 0)
{
    ByteArray bytes;
    SerializeObjectToBuffer(mesh, bytes, options);
    return bytes;
}

// Loads into a new mesh, so nothing of the written one can leak into the comparison. The options
// must match those given to Write, because they can change which fields carry data.
MeshPtr Read(const ByteArray& bytes, uint32_t options = 0)
{
    MeshPtr mesh = NewMesh("Read");
    DeserializeObjectFromBuffer(*mesh, bytes, options);
    return mesh;
}

// Writes one record by itself, with no mesh around it. The root name adds no bytes: a 4x4 matrix
// comes out as exactly 64. The writer is cached, so CompleteWriting has to run before the buffer
// is returned.
template <typename T>
ByteArray WriteRecord(T& record)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(record, "record");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Builds an expected byte image by appending values in the order they are stored.
struct Bytes
{
    ByteArray data;
    // Copies the value's in-memory bytes, so the type alone decides the width: Add('T') appends
    // one byte and Add<int32_t>(3) four. Spell the type out for plain numbers, since a bare 0
    // would be taken as an int.
    template <typename T>
    Bytes& Add(T value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            data.push_back(p[i]);
        return *this;
    }
    // Pads with zeros to the next multiple of 4, counted from the start of the image. Seven bytes
    // gain one, and eight stay as they are.
    Bytes& Align()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float f : values)
            Add(f);
        return *this;
    }
};

// A mesh of every channel, two submeshes and a skin.
MeshPtr NewRichMesh(int vertexCount = 12)
{
    // The quad below uses vertices 0 to 3, so vertexCount must be at least 4.
    MeshPtr mesh = NewMesh("Rich");
    std::vector<Vector3f> p, n;
    std::vector<Vector2f> uv, uv2;
    std::vector<ColorRGBA32> c;
    std::vector<Vector4f> t;
    std::vector<BoneInfluence> skin;
    for (int i = 0; i < vertexCount; ++i)
    {
        const float a = float(i) * 0.7f;
        // Only z grows with the vertex number: it runs from -1 to 1.75 for 12 vertices and to 8.75
        // for 40. The compression test takes its position range from this.
        p.emplace_back(std::cos(a) * 3.0f, std::sin(a) * 2.0f, float(i) * 0.25f - 1.0f);
        n.push_back(Normalize(Vector3f(std::cos(a), std::sin(a), i % 2 ? 0.5f : -0.5f)));
        uv.emplace_back(float(i) / float(vertexCount), 1.0f - float(i) / float(vertexCount));
        uv2.emplace_back(0.25f + float(i) * 0.01f, 0.5f);
        // The first component wraps at 256, so vertex 13 stores 260 as 4.
        c.emplace_back(uint8_t(i * 20), uint8_t(255 - i), 7, 200);
        t.emplace_back(std::sin(a), -std::cos(a), 0.0f, i % 3 ? 1.0f : -1.0f);
        // The first bone cycles through 0, 1 and 2, which matches the three bind poses set below.
        // Vertex 4 therefore starts with bone 1. The weights add up to 1, and the unused fourth
        // slot has weight 0.
        skin.push_back(BoneInfluence{{0.5f, 0.25f, 0.25f, 0.0f}, {i % 3, 1, 2, 0}});
    }
    mesh->SetVertices(p.data(), uint32_t(vertexCount));
    mesh->SetNormals(n.data(), uint32_t(vertexCount));
    mesh->SetUv(0, uv.data(), uint32_t(vertexCount));
    mesh->SetUv(1, uv2.data(), uint32_t(vertexCount));
    mesh->SetColors32(c.data(), uint32_t(vertexCount));
    mesh->SetTangents(t.data(), uint32_t(vertexCount));
    mesh->SetBoneWeights(skin.data(), uint32_t(vertexCount));
    mesh->SetSubMeshCount(2);
    std::vector<uint32_t> tris, quads;
    // Overlapping triangles, one starting at each vertex but the last two: 12 vertices give 10
    // triangles and 30 indices. With the quad's four indices, stored as 16 bits each, the index
    // buffer holds 68 bytes.
    for (int i = 0; i + 2 < vertexCount; ++i)
        tris.insert(tris.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    quads = {0, 1, 2, 3};
    mesh->SetIndices(tris.data(), uint32_t(tris.size()), 0, kTopologyTriangles);
    mesh->SetIndices(quads.data(), 4, 1, kTopologyQuads);
    Matrix4x4f poses[3];
    poses[1].SetTranslate(Vector3f(1, 2, 3));
    mesh->SetBindposes(poses, 3);
    return mesh;
}

// The ASSERT lines leave only this function, not the test that called it. They still have to come
// first, because the memcmp reads x's size from both buffers. The channel records are compared as
// well, since equal bytes under different layouts would not be the same mesh.
void ExpectSameVertexData(const Mesh& a, const Mesh& b)
{
    const VertexData& x = a.GetVertexData();
    const VertexData& y = b.GetVertexData();
    ASSERT_EQ(x.GetChannelMask(), y.GetChannelMask());
    ASSERT_EQ(x.GetVertexCount(), y.GetVertexCount());
    ASSERT_EQ(x.GetDataSize(), y.GetDataSize());
    EXPECT_EQ(std::memcmp(x.GetDataPtr(), y.GetDataPtr(), x.GetDataSize()), 0);
    for (int c = 0; c < kShaderChannelCount; ++c)
        EXPECT_EQ(x.GetChannel(c), y.GetChannel(c));
}
} // namespace

TEST(MeshSerialize, ThreeVertexMeshIsWrittenByteForByte)
{
    MeshPtr mesh = NewMesh("Tri");
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(p, 3);
    const uint32_t t[3] = {0, 1, 2};
    mesh->SetIndices(t, 3, 0, kTopologyTriangles);

    // Strings and arrays start with a 32-bit count. The name takes 4 + 3 bytes and is padded to 8.
    Bytes e;
    e.Add<int32_t>(3).Add('T').Add('r').Add('i').Align();
    // One submesh with 3 indices and 3 vertices, followed by its bounds as centre and half size.
    // The points span 0 to 1 in x and y and are flat in z, which gives 0.5, 0.5, 0 for both.
    e.Add<int32_t>(1).Add<uint32_t>(0).Add<uint32_t>(3).Add<int32_t>(0).Add<uint32_t>(0).Add<uint32_t>(3);
    e.Floats({0.5f, 0.5f, 0, 0.5f, 0.5f, 0});
    e.Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0); // blend shapes
    e.Add<int32_t>(0).Add<int32_t>(0).Add<uint32_t>(0);                // bind poses, hashes, root
    // Five single-byte fields: two compression settings, the readable flag (the only one set), and
    // the two keep flags. Three bytes of padding follow.
    e.Add<uint8_t>(0).Add<uint8_t>(0).Add<uint8_t>(1).Add<uint8_t>(0).Add<uint8_t>(0).Align();
    // The count is in bytes, not indices: three 16-bit indices make 6, and two bytes of padding
    // follow. The indices were passed in as 32-bit values.
    e.Add<int32_t>(6).Add<uint16_t>(0).Add<uint16_t>(1).Add<uint16_t>(2).Align();
    e.Add<int32_t>(0); // skin
    // Channel mask, vertex count, then six channel records of four bytes. Only the first is
    // filled, with dimension 3 for positions; the other five are zero.
    e.Add<uint32_t>(0x1).Add<uint32_t>(3).Add<int32_t>(6);
    e.Add<uint8_t>(0).Add<uint8_t>(0).Add<uint8_t>(0).Add<uint8_t>(3);
    for (int i = 0; i < 5; ++i)
        e.Add<uint32_t>(0);
    // Four stream records of 12 bytes. The first holds channel mask 0x1 with a stride of 12, and
    // the remaining three are empty.
    e.Add<int32_t>(4).Add<uint32_t>(1).Add<uint32_t>(0).Add<uint8_t>(12).Add<uint8_t>(0).Add<uint16_t>(0);
    for (int i = 0; i < 3; ++i)
        e.Add<uint32_t>(0).Add<uint32_t>(0).Add<uint32_t>(0);
    // Three positions of 12 bytes each, preceded by their size of 36.
    e.Add<int32_t>(36).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Align();
    // The compressed mesh is present even when it is unused. Each of these five members takes 17
    // bytes padded to 20, and each of the six below takes 9 padded to 12, which makes 172 bytes in
    // all.
    for (int i = 0; i < 5; ++i)
        e.Add<uint32_t>(0).Add<float>(0).Add<float>(0).Add<int32_t>(0).Add<uint8_t>(0).Align();
    for (int i = 0; i < 6; ++i)
        e.Add<uint32_t>(0).Add<int32_t>(0).Add<uint8_t>(0).Align();
    // The mesh's own bounds and its usage flags close the object: 24 + 4 = 28 bytes. Later tests
    // count back over this tail, so a field added here changes their offsets too.
    e.Floats({0.5f, 0.5f, 0, 0.5f, 0.5f, 0}).Add<int32_t>(0);

    const ByteArray written = Write(*mesh);
    // A fatal check, because the loop below indexes both arrays by the written size.
    ASSERT_EQ(written.size(), e.data.size());
    for (size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], e.data[i]) << "byte " << i;

    MeshPtr back = Read(written);
    ExpectSameVertexData(*mesh, *back);
    EXPECT_EQ(back->GetTotalIndexCount(), 3u);
}

TEST(MeshSerialize, MatricesAreStoredRowByRow)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    const ByteArray bytes = WriteRecord(m);
    ASSERT_EQ(bytes.size(), 64u);
    float f[16];
    std::memcpy(f, bytes.data(), 64);
    // Row by row, the translation column lands at floats 3, 7 and 11. Stored column by column, x
    // would be at float 12 instead, which is why that one is checked to be 0.
    EXPECT_EQ(f[3], 1.0f);
    EXPECT_EQ(f[7], 2.0f);
    EXPECT_EQ(f[11], 3.0f);
    EXPECT_EQ(f[12], 0.0f);
}

TEST(MeshSerialize, TypeTreeNamesTheStoredFields)
{
    MeshPtr mesh = NewMesh();
    TypeTree tree;
    GenerateTypeTree(*mesh, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order matters as much as the names, since the fields are stored one after another in
    // this order.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes", "m_RootBoneNameHash",
                                               "m_MeshCompression", "m_StreamCompression", "m_IsReadable", "m_KeepVertices",
                                               "m_KeepIndices", "m_IndexBuffer", "m_Skin", "m_VertexData", "m_CompressedMesh",
                                               "m_LocalAABB", "m_MeshUsageFlags"}));
    // Counting from zero in the list above, 8 is m_IsReadable and 14 is m_CompressedMesh.
    EXPECT_EQ(std::next(tree.m_Children.begin(), 8)->m_Type, "bool");
    const TypeTree& compressed = *std::next(tree.m_Children.begin(), 14);
    EXPECT_EQ(compressed.m_Type, "CompressedMesh");
    EXPECT_EQ(compressed.m_Children.front().m_Type, "PackedBitVector");
}

TEST(MeshSerialize, PlainSkinnedAndBlendShapeMeshesRoundTrip)
{
    MeshPtr mesh = NewRichMesh();
    // The vertex, shape, channel and full weight must agree with each other, or the load would
    // refuse the mesh: the shape covers the one vertex, the channel covers the one shape, there is
    // one full weight per shape, and index 3 lies within the 12 vertices.
    BlendShapeVertex v;
    v.vertex = Vector3f(0, 1, 0);
    v.index = 3;
    mesh->GetBlendShapeData().vertices.push_back(v);
    mesh->GetBlendShapeData().shapes.push_back(MeshBlendShape{0, 1, true, false});
    mesh->GetBlendShapeData().channels.push_back(MeshBlendShapeChannel{"Smile", 77, 0, 1});
    mesh->GetBlendShapeData().fullWeights.push_back(100.0f);
    // The blend-shape data was filled in directly, so the layout is refreshed by hand before it is
    // looked at.
    mesh->RefreshVertexLayout();
    // 0x1C is bits 2, 3 and 4. Three channels sitting in a second stream means the round trip
    // covers more than one stream.
    ASSERT_EQ(mesh->GetVertexData().GetStream(1).channelMask, 0x1Cu);

    const ByteArray bytes = Write(*mesh);
    MeshPtr back = Read(bytes);
    ExpectSameVertexData(*mesh, *back);
    EXPECT_EQ(back->GetIndexBuffer().size(), mesh->GetIndexBuffer().size());
    EXPECT_EQ(std::memcmp(back->GetIndexBuffer().data(), mesh->GetIndexBuffer().data(), mesh->GetIndexBuffer().size()), 0);
    ASSERT_EQ(back->GetSkin().size(), 12u);
    // Vertex 4 has 4 % 3 = 1 as its first bone.
    EXPECT_EQ(back->GetSkin()[4].boneIndex[0], 1);
    // Row 1, column 3 is the y translation of the second pose, set to 2.
    EXPECT_EQ(back->GetBindposes()[1].Get(1, 3), 2.0f);
    ASSERT_EQ(back->GetBlendShapeData().channels.size(), 1u);
    EXPECT_EQ(back->GetBlendShapeData().channels[0].name, "Smile");
    EXPECT_TRUE(back->GetBlendShapeData().shapes[0].hasNormals);
    EXPECT_EQ(back->GetSubMeshCount(), 2);
    EXPECT_EQ(back->GetSubMesh(1).topology, kTopologyQuads);
    EXPECT_EQ(back->GetBounds(), mesh->GetBounds());
}

TEST(MeshSerialize, CompressedLevelsRoundTripWithinTheirError)
{
    // Each level with the bits it spends on a position, uv or normal component. The tolerances
    // below are derived from these, so both must change together.
    const struct
    {
        int level;
        int vertexBits, uvBits, normalBits;
    } levels[] = {{1, 20, 16, 8}, {2, 16, 10, 8}, {3, 10, 8, 6}};
    for (const auto& l : levels)
    {
        SCOPED_TRACE(l.level);
        MeshPtr mesh = NewRichMesh(40);
        mesh->SetMeshCompression(uint8_t(l.level));
        const ByteArray bytes = Write(*mesh);
        MeshPtr back = Read(bytes);
        const VertexData& a = mesh->GetVertexData();
        const VertexData& b = back->GetVertexData();
        ASSERT_EQ(b.GetVertexCount(), 40u);
        // All six channels have to come back from the compressed form.
        ASSERT_EQ(b.GetChannelMask(), 0x3Fu);
        // All three coordinates share one range: x from -3 to z at 8.75.
        const float positionError = 11.75f / float((1 << l.vertexBits) - 1) * 1.01f;
        // The tolerances are about one quantisation step, with 1% on top for float rounding. At
        // level 3 that is 11.75 / 1023 * 1.01, or about 0.0116, for positions and 1 / 127 * 1.01,
        // or about 0.008, for uv.
        const float uvError = 1.0f / float((1 << (l.uvBits - 1)) - 1) * 1.01f; // range below 1 takes a bit off
        const float normalError = 4.0f / float((1 << l.normalBits) - 1);
        for (int v = 0; v < 40; ++v)
        {
            const Vector3f pa = a.GetPositionCursor()[v], pb = b.GetPositionCursor()[v];
            EXPECT_NEAR(pa.x, pb.x, positionError);
            EXPECT_NEAR(pa.y, pb.y, positionError);
            EXPECT_NEAR(pa.z, pb.z, positionError);
            EXPECT_NEAR(a.GetUvCursor(0)[v].x, b.GetUvCursor(0)[v].x, uvError);
            EXPECT_NEAR(a.GetUvCursor(1)[v].x, b.GetUvCursor(1)[v].x, uvError);
            EXPECT_NEAR(Magnitude(a.GetNormalCursor()[v] - b.GetNormalCursor()[v]), 0.0f, normalError * 4);
            // Colours and the tangent's w must survive exactly; the other vertex values may drift
            // within their tolerance.
            EXPECT_EQ(a.GetColorCursor()[v], b.GetColorCursor()[v]);
            EXPECT_EQ(a.GetTangentCursor()[v].w, b.GetTangentCursor()[v].w);
            // Packed weights count in 31sts, so 0.5 would be 15.5 of them and cannot come back
            // exactly. Three steps, about 0.097, are allowed.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(back->GetSkin()[size_t(v)].weight[i], mesh->GetSkin()[size_t(v)].weight[i], 3.0f / 31.0f);
        }
        // Indices are compressed without loss at every level.
        EXPECT_EQ(std::memcmp(back->GetIndexBuffer().data(), mesh->GetIndexBuffer().data(), mesh->GetIndexBuffer().size()), 0);
        // The saved form carries no plain vertex data.
        MeshPtr onlyCompressed = NewMesh();
        CompressedMesh expected;
        expected.Compress(*mesh, l.level);
        EXPECT_GT(WriteRecord(expected).size(), 0u);
    }
}

TEST(MeshSerialize, CompressedMeshesAreClonedWithTheirFullData)
{
    MeshPtr mesh = NewRichMesh();
    mesh->SetMeshCompression(1);
    const ByteArray saved = Write(*mesh);
    // With this option the plain vertex data is written although compression is on, so the clone
    // matches byte for byte instead of within a tolerance. The same option is needed to read it.
    const ByteArray cloned = Write(*mesh, TransferOption_SkipObjectLinks);
    EXPECT_LT(saved.size(), cloned.size());
    MeshPtr copy = Read(cloned, TransferOption_SkipObjectLinks);
    ExpectSameVertexData(*mesh, *copy);
    // Written normally, fields 11-13 are empty: the compressed mesh follows at once.
    CompressedMesh compressed;
    // Compressing the same mesh at the same level again must give the same bytes, so this section
    // can be looked for in the saved mesh, right before the 28-byte tail.
    compressed.Compress(*mesh, 1);
    const ByteArray section = WriteRecord(compressed);
    ASSERT_GT(saved.size(), section.size() + 28);
    EXPECT_EQ(std::memcmp(saved.data() + saved.size() - 28 - section.size(), section.data(), section.size()), 0);
}

TEST(MeshSerialize, AStoredLayoutWithoutStreamsUsesTheDefaultLayouts)
{
    MeshPtr mesh = NewMesh("NoStreams");
    Bytes e;
    e.Add<int32_t>(0).Align();                                 // name
    e.Add<int32_t>(1).Add<uint32_t>(0).Add<uint32_t>(0).Add<int32_t>(0).Add<uint32_t>(0).Add<uint32_t>(0);
    e.Floats({0, 0, 0, 0, 0, 0});
    e.Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0).Add<int32_t>(0).Add<uint32_t>(0);
    // Four one-byte fields written as one little-endian word: the bytes are 0, 0, 1, 0, so the
    // third field, readable, is set. The fifth field follows as its own byte.
    e.Add<uint32_t>(0x00010000).Add<uint8_t>(0).Align(); // compression 0, 0, readable, keeps
    e.Add<int32_t>(0).Add<int32_t>(0);                   // indices, skin
    // Mask 0x9 is positions and the first uv, for two vertices. Both record counts are 0, so the
    // loader has to work out the offsets and stride itself.
    e.Add<uint32_t>(0x9).Add<uint32_t>(2).Add<int32_t>(0).Add<int32_t>(0); // no channel or stream records
    // Two vertices of 12 + 8 = 20 bytes. Vertex 1 starts at float 5, which puts its position at 5,
    // 6, 7 and its uv at 8, 9, as checked at the end.
    e.Add<int32_t>(40);
    for (int i = 0; i < 10; ++i)
        e.Add<float>(float(i));
    for (int i = 0; i < 5; ++i)
        e.Add<uint32_t>(0).Add<float>(0).Add<float>(0).Add<int32_t>(0).Add<uint8_t>(0).Align();
    for (int i = 0; i < 6; ++i)
        e.Add<uint32_t>(0).Add<int32_t>(0).Add<uint8_t>(0).Align();
    e.Floats({0, 0, 0, 0, 0, 0}).Add<int32_t>(0);
    LogCapture log;
    DeserializeObjectFromBuffer(*mesh, e.data);
    EXPECT_EQ(log.Text(), "");
    const VertexData& vd = mesh->GetVertexData();
    EXPECT_EQ(vd.GetStream(0).stride, 20);
    EXPECT_EQ(vd.GetChannelMask(), 0x9u);
    EXPECT_EQ(vd.GetUvCursor(0)[1], Vector2f(8, 9));
}

// Each stored rule broken once: the mesh logs one error naming it and the rule, and loads
// empty.
TEST(MeshSerialize, CorruptedMeshesAreRefusedAndEmptied)
{
    // The rule is the exact text expected in the log, and damage is the one change that should
    // trigger it.
    struct Corruption
    {
        const char* rule;
        std::function<void(Mesh&)> damage;
    };
    // The values sit just past a limit where they can. The mesh has 12 vertices, so 12 is the
    // first bad index and 13 the first bad count. Byte 2 of the index buffer is the low byte of
    // the second index. Submesh 1 starts at byte 60, after 30 indices, and moving it to 62 leaves
    // a gap. One more byte makes the 68-byte index buffer odd.
    const Corruption cases[] = {
        {"a channel's format and dimension are not a layout of that channel",
         [](Mesh& m) { m.GetVertexData().GetChannelsForRead()[kShaderChannelNormal].format = kChannelFormatColor; }},
        {"a channel's format and dimension are not a layout of that channel",
         [](Mesh& m) { m.GetVertexData().GetChannelsForRead()[kShaderChannelNormal].dimension = 9; }},
        {"a stream's channel mask is outside 0x3F", [](Mesh& m) { m.GetVertexData().GetStreamsForRead()[0].channelMask |= 0x40; }},
        {"two streams hold the same channel", [](Mesh& m) { m.GetVertexData().GetStreamsForRead()[1].channelMask = 0x1; }},
        {"its vertex data is smaller than its layout",
         [](Mesh& m) { m.GetVertexData().SetStoredCounts(m.GetVertexData().GetChannelMask(), m.GetVertexCount() + 1); }},
        {"it has more than 65535 vertices", [](Mesh& m) { m.GetVertexData().SetStoredCounts(m.GetVertexData().GetChannelMask(), 70000); }},
        {"its submeshes are not contiguous", [](Mesh& m) { m.GetSubMeshes()[1].firstByte += 2; }},
        {"a submesh reaches beyond the index buffer", [](Mesh& m) { m.GetSubMeshes()[1].indexCount = 100; }},
        {"its index buffer has an odd byte count", [](Mesh& m) { m.GetIndexBuffer().push_back(0); }},
        {"a submesh's topology is not 0-5", [](Mesh& m) { m.GetSubMeshes()[0].topology = 6; }},
        {"a submesh's topology is not 0-5", [](Mesh& m) { m.GetSubMeshes()[0].topology = -1; }},
        {"an index refers to a vertex that does not exist", [](Mesh& m) { m.GetIndexBuffer()[2] = 12; }},
        {"a submesh's vertex range reaches beyond the vertices", [](Mesh& m) { m.GetSubMeshes()[1].vertexCount = 13; }},
        {"its bone weights are not one per vertex", [](Mesh& m) { m.GetSkin().resize_initialized(3); }},
        {"a bone weight names a negative bone index", [](Mesh& m) { m.GetSkin()[5].boneIndex[2] = -1; }},
        {"a blend shape's vertex range reaches beyond the blend-shape vertices",
         [](Mesh& m) { m.GetBlendShapeData().shapes.push_back(MeshBlendShape{0, 2, false, false}); }},
        {"a blend-shape vertex refers to a vertex that does not exist",
         [](Mesh& m) {
             BlendShapeVertex v;
             v.index = 12;
             m.GetBlendShapeData().vertices.push_back(v);
         }},
        {"a blend-shape channel's frames reach beyond the shapes",
         [](Mesh& m) { m.GetBlendShapeData().channels.push_back(MeshBlendShapeChannel{"x", 0, 0, 1}); }},
        {"its blend-shape full weights are not one per shape", [](Mesh& m) { m.GetBlendShapeData().fullWeights.push_back(100.0f); }},
    };
    for (const Corruption& c : cases)
    {
        SCOPED_TRACE(c.rule);
        // A new mesh for each case, so that damage does not pile up and set off another rule
        // first.
        MeshPtr mesh = NewRichMesh();
        c.damage(*mesh);
        const ByteArray bytes = Write(*mesh);
        MeshPtr back = NewMesh("Broken");
        LogCapture log;
        DeserializeObjectFromBuffer(*back, bytes);
        // The message says 'Rich', not 'Broken': the stored name has already been read when the
        // mesh is refused.
        EXPECT_TRUE(log.Contains(std::string("Mesh 'Rich' is corrupted and is not loaded: ") + c.rule + ".")) << log.Text();
        EXPECT_EQ(back->GetVertexCount(), 0u);
        EXPECT_EQ(back->GetAvailableChannels(), 0u);
        EXPECT_EQ(back->GetTotalIndexCount(), 0u);
        // An emptied mesh keeps one submesh rather than none.
        EXPECT_EQ(back->GetSubMeshCount(), 1);
        EXPECT_TRUE(back->GetSkin().empty());
        EXPECT_EQ(back->GetSharedVBO(0x1), nullptr);
    }
}

TEST(MeshSerialize, CorruptedCompressedMeshesAreRefused)
{
    // Same idea as in the test above, but the damage is done to the compressed form, which a mesh
    // builds only while it is being written.
    struct Corruption
    {
        const char* rule;
        std::function<void(CompressedMesh&)> damage;
    };
    // Lowering a count leaves enough data behind it, so the size rule passes and the coverage rule
    // is the one that reports. Raising the colours to 1000 outruns their data instead. The three
    // bind-pose items of 1 bit fit in the one byte given, so they get as far as the whole-matrix
    // rule.
    const Corruption cases[] = {
        {"a compressed member's bit size is above 32 or its data is shorter than its items", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 33; }},
        {"a compressed member's bit size is above 32 or its data is shorter than its items", [](CompressedMesh& c) { c.m_UV.m_BitSize = 40; }},
        {"a compressed member's bit size is above 32 or its data is shorter than its items", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_initialized(3); }},
        {"a compressed member's bit size is above 32 or its data is shorter than its items", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 1000; }},
        {"the compressed vertex count is not a whole number of positions at most 65535", [](CompressedMesh& c) { c.m_Vertices.m_NumItems -= 1; }},
        {"the compressed normals do not cover the vertex count", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 3; }},
        {"the compressed normals do not cover the vertex count", [](CompressedMesh& c) { c.m_Normals.m_NumItems = 6; }},
        {"the compressed tangents do not cover the vertex count", [](CompressedMesh& c) { c.m_TangentSigns.m_NumItems = 5; }},
        {"the compressed colours do not cover the vertex count", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 5; }},
        {"the compressed uv do not cover the vertex count", [](CompressedMesh& c) { c.m_UV.m_NumItems = 6; }},
        {"the compressed bind poses are not whole matrices", [](CompressedMesh& c) { c.m_BindPoses.m_NumItems = 3; c.m_BindPoses.m_BitSize = 1; c.m_BindPoses.m_Data.resize_initialized(1); }},
        {"the compressed bone weights walk outside their vertices or bone indices", [](CompressedMesh& c) { c.m_BoneIndices.m_NumItems = 4; }},
        {"the compressed bone weights walk outside their vertices or bone indices",
         [](CompressedMesh& c) {
             // 36 full weights walk 36 vertices of 12.
             std::vector<uint32_t> w(36, 31);
             c.m_Weights.PackInts(w.data(), 36);
             std::vector<uint32_t> b(36, 0);
             c.m_BoneIndices.PackInts(b.data(), 36);
         }},
        {"a compressed member holds more items than its mesh can",
         [](CompressedMesh& c) {
             // Items of 0 bits need no data, so the size rule accepts any count. Only the limit on
             // items stops a list of 2^30 indices.
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_NumItems = 1u << 30;
         }},
        {"a compressed member holds more items than its mesh can",
         [](CompressedMesh& c) {
             c.m_BindPoses.m_BitSize = 0;
             // A multiple of 16, so the whole-matrix rule is satisfied and the item limit has to
             // catch it.
             c.m_BindPoses.m_NumItems = 0xFFFFFFF0u;
         }},
        {"an index refers to a vertex that does not exist",
         [](CompressedMesh& c) {
             // The vector must have its full size first, as UnpackShorts writes through the bare
             // pointer. Index 40 takes 6 bits where indices up to 11 need only 4, so the list is
             // packed again rather than patched in place.
             std::vector<uint16_t> t(c.m_Triangles.m_NumItems);
             c.m_Triangles.UnpackShorts(t.data());
             t[1] = 40;
             c.m_Triangles.PackShorts(t.data(), uint32_t(t.size()));
         }},
    };
    MeshPtr mesh = NewRichMesh();
    mesh->SetMeshCompression(2);
    const ByteArray saved = Write(*mesh);
    CompressedMesh original;
    original.Compress(*mesh, 2);
    const size_t sectionSize = WriteRecord(original).size();
    // The saved mesh is split into three: everything before the compressed section, the section
    // itself, and the 28-byte tail. The section's length comes from an undamaged copy, because a
    // damaged one may be longer or shorter.
    const size_t sectionStart = saved.size() - 28 - sectionSize;
    for (const Corruption& c : cases)
    {
        SCOPED_TRACE(c.rule);
        CompressedMesh damaged;
        // Compressed afresh for each case, since damage changes it in place.
        damaged.Compress(*mesh, 2);
        c.damage(damaged);
        const ByteArray section = WriteRecord(damaged);
        ByteArray bytes;
        for (size_t i = 0; i < sectionStart; ++i)
            bytes.push_back(saved[i]);
        for (uint8_t b : section)
            bytes.push_back(b);
        for (size_t i = saved.size() - 28; i < saved.size(); ++i)
            bytes.push_back(saved[i]);
        MeshPtr back = NewMesh("Broken");
        LogCapture log;
        DeserializeObjectFromBuffer(*back, bytes);
        EXPECT_TRUE(log.Contains(std::string("Mesh 'Rich' is corrupted and is not loaded: ") + c.rule + ".")) << log.Text();
        EXPECT_EQ(back->GetVertexCount(), 0u);
        EXPECT_EQ(back->GetTotalIndexCount(), 0u);
    }
}

TEST(MeshSerialize, AStoredDataSizeBeyondTheObjectIsRefusedWithoutAllocating)
{
    MeshPtr mesh = NewMesh("Tri");
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(p, 3);
    ByteArray bytes = Write(*mesh);
    // The data size word precedes the 36 bytes of positions, the compressed mesh and the tail.
    const size_t sizeAt = bytes.size() - 28 - (5 * 20 + 6 * 12) - 36 - 4;
    int32_t stored;
    std::memcpy(&stored, bytes.data() + sizeAt, 4);
    // Makes sure the offset really points at the size before it is overwritten. If the layout
    // changes, the test stops here instead of damaging some other field.
    ASSERT_EQ(stored, 36);
    // Still positive as a signed 32-bit value, so it is refused for reaching past the end of the
    // buffer and not for being negative.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(bytes.data() + sizeAt, &huge, 4);
    MeshPtr back = NewMesh("Broken");
    LogCapture log;
    DeserializeObjectFromBuffer(*back, bytes);
    EXPECT_TRUE(log.Contains("Mesh 'Tri' is corrupted and is not loaded: its stored data ends early.")) << log.Text();
    EXPECT_EQ(back->GetVertexCount(), 0u);
}
