/*
 * Checks how a mesh's vertices and indices reach a vertex buffer: the shared one kept with the
 * mesh, one supplied by the caller, and the plain records that describe the data. Channel masks
 * use one bit per shader channel, so 0x1 is positions, 0x2 normals, 0x4 colours, 0x8 uv and 0x10
 * uv2. The tests build small meshes, then follow returned pointers, dirty flags and uploaded masks
 * from call to call.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

using namespace meshtest;

TEST(MeshUpload, UploadRecordsAndTheSharedBuffer)
{
    struct Case
    {
        const char* name;
        bool indices;
        bool uv;
        uint32_t requested;
        bool expectBuffer;
        uint32_t channelsAfter;
        bool uv2FromUv;
    };
    // The third row asks for 0x19 (positions, uv, uv2) on a mesh without uv2: the mesh still
    // reports 0x9 afterwards, while the filled record describes uv2 with the uv channel.
    const Case cases[] = {
        {"no indices: no buffer", false, false, 0x1, false, 0x1, false},
        {"colours asked for are filled in white", true, false, 0x5, true, 0x5, false},
        {"uv stands in for uv2 in the record only", true, true, 0x19, true, 0x9, true},
        {"mask 0 counts as positions", true, false, 0x0, true, 0x1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = NewMesh();
        const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(p, 3);
        if (c.uv)
        {
            const Vector2f uv[3] = {{0, 0}, {1, 0}, {0, 1}};
            mesh->SetUv(0, uv, 3);
        }
        if (c.indices)
        {
            const uint32_t t[3] = {0, 1, 2};
            mesh->SetIndices(t, 3, 0, kTopologyTriangles);
        }
        VBO* vbo = mesh->GetSharedVBO(c.requested);
        EXPECT_EQ(vbo != nullptr, c.expectBuffer);
        EXPECT_EQ(mesh->GetAvailableChannels(), c.channelsAfter);
        if (c.requested & 0x4)
        {
            ColorRGBA32 colors[3];
            mesh->GetColors32(colors);
            for (const ColorRGBA32& color : colors)
                EXPECT_EQ(color.GetUInt32(), 0xFFFFFFFFu);
        }
        // Filled after GetSharedVBO, so the record is read once the mesh holds any colours that
        // call had to add.
        VertexBufferData record;
        mesh->FillVertexBufferData(record, c.requested);
        EXPECT_EQ(record.channels[kShaderChannelTexCoord1].IsValid(), c.uv2FromUv);
        if (c.uv2FromUv)
        {
            EXPECT_EQ(record.channels[kShaderChannelTexCoord1], record.channels[kShaderChannelTexCoord0]);
            EXPECT_TRUE(record.streams[0].channelMask & 0x10);
        }
        EXPECT_EQ(record.vertexCount, 3);
        EXPECT_EQ(record.buffer, mesh->GetVertexData().GetDataPtr());
        IndexBufferData indices;
        mesh->FillIndexBufferData(indices);
        EXPECT_EQ(indices.count, c.indices ? 3 : 0);
        EXPECT_EQ(indices.indices == nullptr, !c.indices);
    }
}

TEST(MeshUpload, TheBufferIsRebuiltLazilyAndDroppedWithTheIndices)
{
    MeshPtr mesh = NewQuad();
    VBO* vbo = mesh->GetSharedVBO(0x1);
    ASSERT_NE(vbo, nullptr);
    EXPECT_FALSE(mesh->AreVerticesDirty());
    EXPECT_EQ(mesh->GetUploadedChannels(), 0x1u);
    EXPECT_EQ(mesh->GetSharedVBO(0x1), vbo);
    const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    mesh->SetNormals(normals.data(), 4);
    EXPECT_TRUE(mesh->AreVerticesDirty());
    // The same pointer comes back: new normals make the mesh dirty but do not replace the buffer
    // object, and the uploaded mask grows from 0x1 to 0x3.
    EXPECT_EQ(mesh->GetSharedVBO(0x3), vbo);
    EXPECT_EQ(mesh->GetUploadedChannels(), 0x3u);
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetSharedVBO(0x1), nullptr);
    EXPECT_EQ(mesh->GetVBO(), nullptr);
}

TEST(MeshUpload, UploadToVBOFillsAGivenBufferAndRefusesWithoutIndices)
{
    MeshPtr mesh = NewQuad();
    VBO* vbo = GetGfxDevice().CreateVBO();
    EXPECT_TRUE(mesh->UploadToVBO(0x1, *vbo));
    // The buffer is valid and was just filled, so the refusal below can only come from the mesh
    // having no indices.
    MeshPtr empty = NewMesh();
    EXPECT_FALSE(empty->UploadToVBO(0x1, *vbo));
    // A buffer made directly on the device belongs to the test, not to either mesh.
    GetGfxDevice().DeleteVBO(vbo);
}

TEST(MeshUpload, UploadMeshDataCanEndReadability)
{
    MeshPtr mesh = NewQuad();
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->GetIsReadable());
    EXPECT_NE(mesh->GetVBO(), nullptr);
    EXPECT_FALSE(mesh->AreIndicesDirty());
    EXPECT_EQ(mesh->GetVertexCount(), 4u); // the mesh keeps its own data
}
