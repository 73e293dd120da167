/*
 * Draws small coloured rectangles through mesh buffers, dynamic chunks and immediate mode, then
 * checks pixels read back, frame counters and allocation records. The mesh tests describe their
 * vertices with `PosColorData`, upload them and draw with `PosColorBindings`; chunk tests copy the
 * same vertices into borrowed memory. The tests share one device and the global `gGraphicsCaps`,
 * so capability changes go through `CapsOverride`, and a test that reads pixels first resets and
 * clears the target. Counters are reset shortly before the draw they measure, so that earlier work
 * does not count.
 */
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES20.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace gfxtest;

namespace
{
// Sixteen bytes without padding: the colour follows three floats at byte 12. `PosColorData` and
// the copies into dynamic chunks rely on this layout.
struct PosColor
{
    float x, y, z;
    uint8_t rgba[4];
};

// Temporarily changes capability flags for one test.
class CapsOverride
{
public:
    // Saves the whole struct by value. The destructor also runs when a failed `ASSERT_TRUE`
    // returns early, so later tests see the former flags.
    CapsOverride() : m_Saved(gGraphicsCaps) {}
    ~CapsOverride() { gGraphicsCaps = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

// The result points into `v` and owns nothing, so `v` must stay alive and unresized until the
// upload has read it. `bufferSize` stays 0, which makes `LayOutVertexData` answer that the source
// cannot be handed on in place; a test that wants the in-place path sets it.
VertexBufferData PosColorData(std::vector<PosColor>& v)
{
    VertexBufferData d;
    d.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // The four colour bytes count as one packed value, hence dimension 1.
    d.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    d.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    d.streams[0].offset = 0;
    d.streams[0].stride = sizeof(PosColor);
    d.buffer = reinterpret_cast<uint8_t*>(v.data());
    d.vertexCount = int(v.size());
    return d;
}

// Corners run round the edge: (x0, y0), (x0, y1), (x1, y1), (x1, y0). So 0, 1, 2, 3 is a quad, and
// 0, 1, 2 with 0, 2, 3 split it along a diagonal.
std::vector<PosColor> Rect(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b)
{
    return {{x0, y0, 0, {r, g, b, 255}}, {x0, y1, 0, {r, g, b, 255}}, {x1, y1, 0, {r, g, b, 255}}, {x1, y0, 0, {r, g, b, 255}}};
}

ShaderChannelBindings PosColorBindings()
{
    ShaderChannelBindings b;
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    b.Bind(kShaderChannelColor, kVertexCompColor);
    return b;
}

struct VBODeleter
{
    // Buffers come from the device's `CreateVBO` and go back through `DeleteVBO`, so the smart
    // pointer needs this in place of a plain `delete`.
    void operator()(VBO* v) const { GetGfxDevice().DeleteVBO(v); }
};
using VBOPtr = std::unique_ptr<VBO, VBODeleter>;

TEST(VertexBuffer, StaticMeshDrawsAndKeepsNoCPUCopy)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    VBOPtr vbo(GetGfxDevice().CreateVBO());
    std::vector<PosColor> v = Rect(0, 0, 8, 8, 255, 0, 255);
    vbo->UpdateVertexData(PosColorData(v));
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices, 6});
    EXPECT_EQ(static_cast<BufferedVBO*>(vbo.get())->GetCPUCopy(), nullptr);
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    GetGfxDevice().ResetFrameStats();
    vbo->DrawVBO(PosColorBindings(), 0, 6, kTopologyTriangles, 0, 4);
    EXPECT_EQ(ReadPixel(4, 4), (RGBA{255, 0, 255, 255}));
    // x = 9 lies past the right edge at 8, so the clear colour must remain.
    EXPECT_EQ(ReadPixel(9, 4), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.triangles, 2);
    // With both mapping capabilities off and no CPU copy there is no memory to lend out, so
    // mapping has to report failure.
    CapsOverride caps;
    gGraphicsCaps.hasMapBuffer = gGraphicsCaps.hasMapBufferRange = false;
    VertexStreamMapping map;
    EXPECT_FALSE(vbo->MapVertexStream(map, 0));
}

// The buffer keeps its own copy of the indices: the caller's array may go away.
TEST(VertexBuffer, QuadsExpandFromItsOwnIndexCopy)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    VBOPtr vbo(GetGfxDevice().CreateVBO());
    std::vector<PosColor> v = Rect(0, 0, 8, 8, 0, 255, 0);
    std::vector<PosColor> second = Rect(16, 0, 24, 8, 0, 0, 255);
    v.insert(v.end(), second.begin(), second.end());
    vbo->UpdateVertexData(PosColorData(v));
    {
        // The array is overwritten with 0xFFFF and freed before the draw. A buffer that had kept
        // the caller's pointer would not find the rectangles' vertices.
        auto indices = std::make_unique<std::vector<uint16_t>>(std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7});
        vbo->UpdateIndexData({indices->data(), 8});
        std::fill(indices->begin(), indices->end(), uint16_t(0xFFFF));
    }
    GetGfxDevice().ResetFrameStats();
    vbo->DrawVBO(PosColorBindings(), 0, 8, kTopologyQuads, 0, 8);
    EXPECT_EQ(ReadPixel(4, 4), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(20, 4), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.triangles, 4);
    // After the buffers are lost, Recreate uploads the indices again from the copy.
    vbo->MarkBuffersLost();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
}

TEST(VertexBuffer, DynamicStreamsUseThreeBuffersOrClientMemory)
{
    struct Case
    {
        bool clientArrays;
        int vertices;
        bool expectGL;
        int expectBuffers;
    };
    // 16-byte vertices: 62 vertices = 992 bytes, 125 vertices = 2000 bytes.
    const Case cases[] = {{true, 62, false, 0}, {true, 125, true, 3}, {false, 62, true, 3}};
    // With client arrays on, the small stream stays in client memory and the larger one goes to
    // GL. The third case repeats the small size with the flag off and expects GL buffers all the
    // same.
    for (const Case& c : cases)
    {
        CapsOverride caps;
        gGraphicsCaps.useClientDynamicArrays = c.clientArrays;
        VBOPtr vbo(GetGfxDevice().CreateVBO());
        // Set before the upload, so that the data is placed as a dynamic stream from the start.
        vbo->SetStreamMode(0, kStreamModeDynamic);
        std::vector<PosColor> v(size_t(c.vertices), PosColor{0, 0, 0, {1, 2, 3, 4}});
        vbo->UpdateVertexData(PosColorData(v));
        GLES2VBO* gl = static_cast<GLES2VBO*>(vbo.get());
        EXPECT_EQ(!vbo->HasNoVertexBufferObject(), c.expectGL) << c.vertices;
        EXPECT_EQ(gl->GetGLVertexBufferCount(), c.expectBuffers) << c.vertices;
        // A dynamic stream keeps its CPU copy and maps.
        VertexStreamMapping map;
        // This has to stop the test on failure, because `map.data` is written through below.
        ASSERT_TRUE(vbo->MapVertexStream(map, 0));
        EXPECT_EQ(map.stride, 16);
        EXPECT_EQ(map.vertexCount, c.vertices);
        static_cast<PosColor*>(map.data)[0].x = 1.0f;
        vbo->UnmapVertexStream(0);
        EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    }
}

TEST(VertexBuffer, SmallDynamicIndicesStayInClientMemoryOnTiledGPUs)
{
    CapsOverride caps;
    gGraphicsCaps.useClientDynamicArrays = true;
    // At two bytes an index, 600 indices are 1200 bytes and are expected in a GL buffer, while 500
    // are 1000 bytes and are expected in client memory. Nothing is drawn, so zeros will do.
    for (const auto& c : {std::make_pair(600, true), std::make_pair(500, false)})
    {
        VBOPtr vbo(GetGfxDevice().CreateVBO());
        vbo->SetIndicesDynamic(true);
        std::vector<uint16_t> indices(size_t(c.first), 0);
        vbo->UpdateIndexData({indices.data(), c.first});
        EXPECT_EQ(!vbo->HasNoIndexBufferObject(), c.second) << c.first;
    }
}

TEST(VertexBuffer, MissingChannelsLeaveTheirAttributesDisabled)
{
    ResetForDrawing();
    VBOPtr vbo(GetGfxDevice().CreateVBO());
    std::vector<PosColor> v = Rect(0, 0, 8, 8, 255, 255, 255);
    vbo->UpdateVertexData(PosColorData(v));
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices, 6});
    ShaderChannelBindings b = PosColorBindings();
    // The bindings ask for a normal, but the vertex data has no such channel.
    b.Bind(kShaderChannelNormal, kVertexCompNormal);
    vbo->DrawVBO(b, 0, 6, kTopologyTriangles, 0, 4);
    const uint32_t enabled = Device().EnabledAttribArrays();
    EXPECT_EQ(enabled, 0x3u); // position (0) and colour (1); the normal (2) stays off
    // Starts at 1 so that a query that writes nothing cannot pass for a disabled attribute.
    GLint normalEnabled = 1;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &normalEnabled);
    EXPECT_EQ(normalEnabled, 0);
    // Drawing again with the same bindings must end with the same attributes enabled.
    vbo->DrawVBO(b, 0, 6, kTopologyTriangles, 0, 4);
    EXPECT_EQ(Device().EnabledAttribArrays(), enabled);
}

TEST(VertexBuffer, GLBuffersAreCountedInTheMemoryStatistics)
{
    const size_t before = ExternalAllocationCount();
    VBO* vbo = GetGfxDevice().CreateVBO();
    std::vector<PosColor> v = Rect(0, 0, 8, 8, 255, 255, 255);
    vbo->UpdateVertexData(PosColorData(v));
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices, 6});
    vbo->UpdateIndexData({indices, 6}); // replacing the storage keeps one record
    // One record for the vertex buffer and one for the index buffer.
    EXPECT_EQ(ExternalAllocationCount(), before + 2);
    GetGfxDevice().DeleteVBO(vbo);
    EXPECT_EQ(ExternalAllocationCount(), before);
}

// A static upload whose source already lies as the buffer does goes to GL from the source:
// it draws what the source held, keeps no copy, and the statistics follow every change of size.
TEST(VertexBuffer, StaticUploadFromItsSourceDrawsAndRecordsEachSize)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    const size_t bytesBefore = ExternalAllocationBytes();
    VBOPtr vbo(GetGfxDevice().CreateVBO());
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    struct Step
    {
        int rects;
        size_t recorded; // vertex and index bytes in GL
    };
    // Grows, repeats, then shrinks. One rectangle takes 4 * 16 + 12 = 76 bytes and two take 152; a
    // record added instead of replaced would show 228 at the second step.
    const Step steps[] = {{1, 4 * 16 + 12}, {2, 8 * 16 + 24}, {2, 8 * 16 + 24}, {1, 4 * 16 + 12}};
    for (const Step& step : steps)
    {
        std::vector<PosColor> v = Rect(0, 0, 8, 8, 0, 255, 0);
        if (step.rects == 2)
        {
            const std::vector<PosColor> second = Rect(10, 0, 18, 8, 0, 0, 255);
            v.insert(v.end(), second.begin(), second.end());
        }
        VertexBufferData data = PosColorData(v);
        // `LayOutVertexData` accepts a source in place only if `bufferSize` covers the packed
        // size. Four vertices need 64 bytes, already a multiple of 16, so the two match exactly.
        data.bufferSize = int(v.size() * sizeof(PosColor));
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData({indices, 6 * step.rects});
        v.assign(v.size(), PosColor{}); // GL holds its own bytes
        EXPECT_EQ(static_cast<BufferedVBO*>(vbo.get())->GetCPUCopy(), nullptr);
        EXPECT_EQ(ExternalAllocationBytes() - bytesBefore, step.recorded) << step.rects;
        // Removes the previous step's second rectangle, so that x = 14 must read as background in
        // the last step.
        ClearTo(0, 0, 0, 1);
        vbo->DrawVBO(PosColorBindings(), 0, 6 * step.rects, kTopologyTriangles, 0, 4 * step.rects);
        EXPECT_EQ(ReadPixel(4, 4), (RGBA{0, 255, 0, 255}));
        EXPECT_EQ(ReadPixel(14, 4), step.rects == 2 ? (RGBA{0, 0, 255, 255}) : (RGBA{0, 0, 0, 255}));
    }
    vbo.reset();
    EXPECT_EQ(ExternalAllocationBytes(), bytesBefore);
}

TEST(VertexBuffer, QuadIndexConversion)
{
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint16_t out[12] = {};
    // The capacity is in bytes: 12 hold six 16-bit indices, so just the first of the two quads is
    // written. `out[6]` would be 4 if the second were written too.
    ConvertQuadIndicesToTriangles(out, 12, quads, 2); // room for one quad only
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(out, expected, sizeof(expected)), 0);
    EXPECT_EQ(out[6], 0);
}

TEST(DynamicVertexBuffer, ChunkLayoutAndStride)
{
    DynamicVBO& dyn = GetGfxDevice().GetDynamicVBO();
    void* vb = nullptr;
    // Starts non-null, so the check below proves that `GetChunk` itself set it to null.
    void* ib = reinterpret_cast<void*>(1);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    ASSERT_TRUE(dyn.GetChunk(mask, 100, 30, DynamicVBO::kDrawTriangleStrip, &vb, &ib));
    // 12 bytes of position, 4 of colour and 8 of texture coordinates.
    EXPECT_EQ(dyn.GetStride(), 24);
    EXPECT_NE(vb, nullptr);
    EXPECT_EQ(ib, nullptr); // a strip without indices reserves no index memory
    dyn.ReleaseChunk(0, 0);
    EXPECT_EQ(dyn.GetChannelMask(), 0u);
}

TEST(DynamicVertexBuffer, QuadsDrawFromTheSharedQuadIndices)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    DynamicVBO& dyn = GetGfxDevice().GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vb = nullptr;
    // Quad chunks take no indices from the caller, so the index pointer is null. Eight vertices at
    // stride 16 take the 128 bytes copied below.
    ASSERT_TRUE(dyn.GetChunk(mask, 8, 0, DynamicVBO::kDrawQuads, &vb, nullptr));
    std::vector<PosColor> v = Rect(0, 0, 8, 8, 255, 128, 0);
    std::vector<PosColor> second = Rect(10, 10, 12, 12, 0, 128, 255);
    v.insert(v.end(), second.begin(), second.end());
    std::memcpy(vb, v.data(), v.size() * sizeof(PosColor));
    dyn.ReleaseChunk(8, 0);
    GetGfxDevice().ResetFrameStats();
    dyn.DrawChunk(PosColorBindings());
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.triangles, 4);
    EXPECT_EQ(ReadPixel(3, 3), (RGBA{255, 128, 0, 255}));
    EXPECT_EQ(ReadPixel(11, 11), (RGBA{0, 128, 255, 255}));
}

TEST(DynamicVertexBuffer, IndexedChunkWithoutIndicesIsNotDrawn)
{
    DynamicVBO& dyn = GetGfxDevice().GetDynamicVBO();
    void* vb = nullptr;
    void* ib = nullptr;
    ASSERT_TRUE(dyn.GetChunk(1u << kShaderChannelVertex, 3, 3, DynamicVBO::kDrawIndexedTriangles, &vb, &ib));
    EXPECT_NE(ib, nullptr);
    // Three vertices but no indices leave an indexed mode nothing to draw, so no draw call may be
    // counted.
    dyn.ReleaseChunk(3, 0);
    GetGfxDevice().ResetFrameStats();
    dyn.DrawChunk(PosColorBindings());
    EXPECT_EQ(GetGfxDevice().GetFrameStats().counters.drawCalls, 0);
}

TEST(DynamicVertexBuffer, IndexedTrianglesAcrossManyChunks)
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    DynamicVBO& dyn = GetGfxDevice().GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // More chunks than the ring has buffers, each one drawn right after it is released.
    for (int i = 0; i < 40; ++i)
    {
        void* vb = nullptr;
        void* ib = nullptr;
        ASSERT_TRUE(dyn.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vb, &ib));
        // Tiles of 8 by 8 pixels, eight to a row: i = 39 starts at (56, 32). Red is i * 6, at most
        // 234, so it fits a byte and differs for each tile; a tile drawn from another chunk's data
        // would show.
        const float x = float(i % 8) * 8, y = float(i / 8) * 8;
        std::vector<PosColor> v = Rect(x, y, x + 8, y + 8, uint8_t(i * 6), 255, 0);
        std::memcpy(vb, v.data(), v.size() * sizeof(PosColor));
        // Indices count from the chunk's own first vertex, so the same six serve each chunk.
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(ib, idx, sizeof(idx));
        dyn.ReleaseChunk(4, 6);
        dyn.DrawChunk(PosColorBindings());
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadPixel((i % 8) * 8 + 4, (i / 8) * 8 + 4), (RGBA{i * 6, 255, 0, 255})) << i;
}

TEST(ImmediateMode, LongPrimitivesAreFlushedInPieces)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    struct Case
    {
        int mode;
        int vertices;
        int drawCalls;
        int triangles;
    };
    // 3000 quad vertices split into 511 quads (2044 vertices) and 239 quads (956), so no quad is
    // cut by the flush. 2047 vertices make 682 triangles and leave one vertex over, which still
    // counts among the vertices.
    const Case cases[] = {{kPrimitiveQuads, 3000, 2, 511 * 2 + 239 * 2}, {kPrimitiveTriangles, 2047, 2, 682}};
    for (const Case& c : cases)
    {
        d.ResetFrameStats();
        d.ImmediateBegin(c.mode);
        for (int i = 0; i < c.vertices; ++i)
            d.ImmediateVertex(float(i % 4), float(i % 3), 0);
        d.ImmediateEnd();
        EXPECT_EQ(d.GetFrameStats().counters.drawCalls, c.drawCalls) << c.mode;
        EXPECT_EQ(d.GetFrameStats().counters.triangles, c.triangles) << c.mode;
        EXPECT_EQ(d.GetFrameStats().counters.vertices, c.vertices) << c.mode;
    }
}

TEST(ImmediateMode, ColorIsClampedAndInvalidUnitsAreRefused)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    LogCapture capture;
    d.ImmediateTexCoord(-1, 5, 5, 5);
    d.ImmediateTexCoord(8, 5, 5, 5);
    d.ImmediateShape(0, 0, 0, 1, 7);
    const std::string err = capture.Text();
    size_t refusals = 0;
    // Searching on from p + 1 counts each occurrence, so both units must be refused, once each.
    for (size_t p = err.find("Invalid unit for texcoord"); p != std::string::npos; p = err.find("Invalid unit for texcoord", p + 1))
        ++refusals;
    EXPECT_EQ(refusals, 2u);
    EXPECT_NE(err.find("Unknown ImmediateShape"), std::string::npos);
    // 1.5 clamps to 1 and -0.2 to 0. 0.5 * 255 = 127.5 is expected as 127, so the fraction is
    // dropped.
    const float c[4] = {1.5f, -0.2f, 0.5f, 1.0f};
    ImmediateRect(0, 0, 4, 4, 0, c);
    EXPECT_EQ(ReadPixel(2, 2), (RGBA{255, 0, 127, 255}));
}

TEST(ImmediateMode, CubeShapeCoversItsSquare)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    d.SetColor(ColorRGBAf(1, 1, 1, 1));
    // Size 4 reaches four units each way from the centre, so the square spans 28 to 36: 29 is
    // inside and 37 outside.
    d.ImmediateShape(32, 32, 0, 4, 0);
    EXPECT_EQ(ReadPixel(32, 32), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(ReadPixel(29, 29), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(ReadPixel(37, 32), (RGBA{0, 0, 0, 255}));
    d.ResetFrameStats();
    d.ImmediateShape(32, 32, 0, 4, 1);
    EXPECT_EQ(d.GetFrameStats().counters.triangles, 36);
}
} // namespace
