/*
 * Drives the device's batching and skinning calls and compares the resulting indices, vertices,
 * log lines and frame counters with values worked out by hand. One test reads pixels back from the
 * GL device; the others use a recording device whose log and captured buffers can be inspected. A
 * batch has a fixed order: Begin sets bindings and topology, each mesh call returns the number of
 * parts gathered so far, and End draws them together. A skinning pass likewise puts its SkinMesh
 * calls between BeginSkinning and EndSkinning, and the results are read after the end. SourceMesh
 * gives vertices whose values reveal their index, and SkinFixture gives records whose work buffer
 * passes to the device.
 */
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Jobs/JobScheduler.h"

#include <cstring>
#include <numeric>
#include <vector>

using gfxtest::RecordingGfxDevice;
using gfxtest::RecordingVBO;
using gfxtest::ScopedRecordingDevice;

namespace
{
using Indices = std::vector<uint16_t>;

// A view that borrows the vector's storage, so the vector must outlive its use. The size is a
// count of 16-bit indices, whereas the batching and draw calls take their start as a byte offset:
// index 6 is byte 12.
IndexBufferData IndexData(const Indices& indices) { return IndexBufferData{indices.data(), int(indices.size())}; }

ShaderChannelBindings PositionColorBindings()
{
    ShaderChannelBindings channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}

// Interleaved source vertices in one stream: position (3 floats) and colour (4 bytes).
struct SourceMesh
{
    // Backing storage for data.buffer, so it must stay alive and must not be resized while data is
    // in use.
    std::vector<uint8_t> bytes;
    VertexBufferData data;

    // Vertex v lies at (x0 + v, 2v, 0). With x0 = 100, vertex 3 is (103, 6, 0), so a position read
    // back tells which mesh and which vertex it came from.
    SourceMesh(int vertexCount, float x0 = 0)
    {
        const int stride = 16;
        bytes.resize(size_t(vertexCount) * stride);
        for (int v = 0; v < vertexCount; ++v)
        {
            const float p[3] = {x0 + float(v), float(v) * 2, 0};
            std::memcpy(&bytes[size_t(v) * stride], p, 12);
            // The first colour byte repeats the vertex index, so a copied colour can be traced to
            // its source vertex.
            const uint8_t c[4] = {uint8_t(v), 10, 20, 255};
            std::memcpy(&bytes[size_t(v) * stride + 12], c, 4);
        }
        // Both channels live in stream 0: three floats at byte 0, then the colour at byte 12. The
        // colour's four bytes count as one component of the colour format, and 12 + 4 gives the
        // stride of 16.
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 1};
        data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        data.streams[0].stride = stride;
        data.buffer = bytes.data();
        data.bufferSize = int(bytes.size());
        data.vertexCount = vertexCount;
    }
};

// The same two channels as PositionColorBindings, as a mask. The recording device prints it as
// channels=0x5.
const uint32_t kPositionColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// Reads a position back from the captured chunk. The step of 16 bytes holds only for chunks of
// exactly position and colour, as requested with kPositionColor.
Vector3f DrawnPosition(const gfxtest::RecordingDynamicVBO& dyn, int vertex)
{
    Vector3f p;
    std::memcpy(&p, &dyn.drawnVertices[size_t(vertex) * 16], 12);
    return p;
}
} // namespace

// --- Static batching ---

TEST(StaticBatching, StripsAreJoinedWithDegenerateIndicesAndPaddedToEvenLength)
{
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    // Declared after the scope, so the buffer is destroyed before the device that created it.
    std::unique_ptr<VBO> vbo(d.CreateVBO());
    const Indices a = {0, 1, 2, 3}, b = {7, 8, 9};
    d.ResetFrameStats();
    d.BeginStaticBatching(PositionColorBindings(), kTopologyTriangleStrip);
    // The vertex ranges are deliberately far apart and out of order (100..200, then 40..60) so
    // that the merged range can be told from the sum of the parts.
    EXPECT_EQ(d.StaticBatchMesh(100, 100, IndexData(a), 0, 4), 1);
    EXPECT_EQ(d.StaticBatchMesh(40, 20, IndexData(b), 0, 3), 2);
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    d.EndStaticBatching(*vbo, m, 4);
    // 4 + 2 + 3 + 1, over the vertex range 40..200.
    EXPECT_EQ(static_cast<RecordingVBO&>(*vbo).lastCustomIndices, (Indices{0, 1, 2, 3, 3, 7, 7, 8, 9, 9}));
    // One draw covers both parts: the range starts at the lower first vertex, 40, and runs to the
    // higher end, 200, which gives count=160. The type is the last argument of EndStaticBatching.
    EXPECT_EQ(d.Lines({"World", "DrawIndexed"}),
              (std::vector<std::string>{"World (5,6,7) type=4", "DrawIndexed vbo=1 indices=10 topology=1 first=40 count=160"}));
    const GfxDeviceStats::Counters& c = d.GetFrameStats().counters;
    EXPECT_EQ(c.batches, 1);
    EXPECT_EQ(c.batchedDrawCalls, 2);
    // Triangles are counted on the joined strip, degenerate ones included: 10 indices - 2 = 8.
    // Vertices are the sum of the parts, 100 + 20 = 120, not the 160 of the merged range.
    EXPECT_EQ(c.batchedTriangles, 8);
    EXPECT_EQ(c.batchedVertices, 120);
}

TEST(StaticBatching, PartsAreGatheredAsTheyAreForOtherTopologies)
{
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    std::unique_ptr<VBO> vbo(d.CreateVBO());
    // The leading 9s belong to no part; they would show up in the result if a byte offset were
    // ignored or taken as an index count.
    const Indices data = {9, 9, 0, 1, 2, 2, 3, 4};
    d.ResetFrameStats();
    d.BeginStaticBatching(PositionColorBindings(), kTopologyTriangles);
    d.StaticBatchMesh(0, 3, IndexData(data), 4, 3);  // from the third index
    d.StaticBatchMesh(2, 3, IndexData(data), 10, 3); // from the sixth
    d.EndStaticBatching(*vbo, Matrix4x4f(), 0);
    EXPECT_EQ(static_cast<RecordingVBO&>(*vbo).lastCustomIndices, (Indices{0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(d.GetFrameStats().counters.batchedTriangles, 2);
}

TEST(StaticBatching, APartThatWouldPassTheIndexLimitOrLiesOutsideItsIndicesIsRefused)
{
    // The sums below are built on this limit, so a different value stops the test here instead of
    // giving misleading failures.
    ASSERT_EQ(GetStaticBatchIndexLimit(), 49152);
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    std::unique_ptr<VBO> vbo(d.CreateVBO());
    Indices big(16384);
    std::iota(big.begin(), big.end(), uint16_t(0));
    LogCapture log;
    d.BeginStaticBatching(PositionColorBindings(), kTopologyTriangles);
    // Three parts of 16383 indices (5461 whole triangles each) bring the batch to 49149, three
    // short of the limit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.StaticBatchMesh(0, 16384, IndexData(big), 0, 16383), i + 1);
    // A refused part leaves the batch as it was, so the returned count stays at 3 and a smaller
    // part can still be added.
    EXPECT_EQ(d.StaticBatchMesh(0, 16384, IndexData(big), 0, 4), 3); // 49149 + 4 > 49152
    EXPECT_EQ(log.Count("would pass the batch's limit of 49152"), 1u);
    EXPECT_EQ(d.StaticBatchMesh(0, 3, IndexData(big), 0, 3), 4); // exactly 49152

    struct Case
    {
        int firstByte, count;
    } const outside[] = {{2 * 16383, 2}, {-2, 3}, {1, 3}, {0, 16385}};
    // In order: indices 16383 and 16384 where only the first exists, a negative offset, an odd
    // byte offset that falls inside an index, and one index more than the mesh has.
    for (const Case& c : outside)
    {
        // A new Begin drops what the previous batch had gathered. That is why each refusal returns
        // 0 here, and why the four parts accepted above are not drawn by the End below.
        d.BeginStaticBatching(PositionColorBindings(), kTopologyTriangles);
        EXPECT_EQ(d.StaticBatchMesh(0, 3, IndexData(big), c.firstByte, c.count), 0) << c.firstByte << " " << c.count;
    }
    EXPECT_EQ(log.Count("outside the mesh's 16384 indices"), 4u);
    d.EndStaticBatching(*vbo, Matrix4x4f(), 0); // nothing gathered: nothing drawn
    EXPECT_TRUE(d.Lines({"DrawIndexed"}).size() == 0);
}

// --- Dynamic batching ---

namespace
{
struct DynamicCase
{
    const char* name;
    int topology;
    // An empty second list means that only one mesh is batched.
    Indices first, second; // the two meshes' indices (each over its own vertices 0..3)
    int mode;               // the dynamic buffer's primitive kind
    int reserved;           // indices asked of the dynamic buffer
    // The expected chunk indices. The second mesh's vertices follow the first's four, so its
    // indices are raised by 4: {2, 1, 0} becomes {6, 5, 4}.
    Indices drawn;
};
} // namespace

TEST(DynamicBatching, IndicesAreRebasedJoinedAndConvertedPerTopology)
{
    // The odd strip {0, 1, 2} first repeats its last index to reach an even length, then 2 and 4
    // join it to the next strip: 3 + 1 + 2 + 4 = 10 indices. A quad a, b, c, d becomes the
    // triangles a, b, c and a, c, d, so {3, 2, 1, 0} gives {3, 2, 1, 3, 1, 0}.
    const DynamicCase cases[] = {
        {"triangles", kTopologyTriangles, {0, 1, 2}, {2, 1, 0}, 0, 6, {0, 1, 2, 6, 5, 4}},
        {"strip, odd then even", kTopologyTriangleStrip, {0, 1, 2}, {0, 1, 2, 3}, 3, 11, {0, 1, 2, 2, 2, 4, 4, 5, 6, 7}},
        {"quads of 8 indices write 12", kTopologyQuads, {0, 1, 2, 3, 3, 2, 1, 0}, {}, 6, 12, {0, 1, 2, 0, 2, 3, 3, 2, 1, 3, 1, 0}},
        {"lines", kTopologyLines, {0, 1}, {2, 3}, 4, 4, {0, 1, 6, 7}},
        {"points", kTopologyPoints, {3}, {0}, 5, 2, {3, 4}},
    };
    for (const DynamicCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedRecordingDevice scope;
        RecordingGfxDevice& d = scope.device;
        SourceMesh a(4), b(4, 100);
        // Strips need room for padding and joining indices beyond their own: 3 + 4 + 4 = 11 are
        // reserved and 10 used. For quads the budget counts source indices, so 8 asks for 12 in
        // the chunk.
        const int budget = int(c.first.size() + c.second.size()) + (c.topology == kTopologyTriangleStrip ? 4 : 0);
        d.BeginDynamicBatching(PositionColorBindings(), kPositionColor, 8, budget, c.topology);
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(0, 0, 5));
        d.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 4, IndexData(c.first), 0, int(c.first.size()));
        if (!c.second.empty())
            d.DynamicBatchMesh(shift, b.data, 0, 4, IndexData(c.second), 0, int(c.second.size()));
        d.EndDynamicBatching(2);
        const int vertices = c.second.empty() ? 4 : 8;
        // The chunk is released with the amounts really written, which may be below those
        // reserved. The world matrix is the identity at the draw because each mesh's own matrix
        // was already applied to its vertices.
        EXPECT_EQ(d.Lines({"GetChunk", "ReleaseChunk", "World", "DrawChunk"}),
                  (std::vector<std::string>{FormatString("GetChunk channels=0x5 vertices=8 indices=%d mode=%d", c.reserved, c.mode),
                                            FormatString("ReleaseChunk vertices=%d indices=%d", vertices, int(c.drawn.size())),
                                            "World (0,0,0) type=2", "DrawChunk"}));
        EXPECT_EQ(d.dynamicVBO.drawnIndices, c.drawn);
    }
}

TEST(DynamicBatching, VerticesAreTransformedIntoTheChunkAndCounted)
{
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    SourceMesh mesh(6);
    const Indices tri = {3, 4, 5};
    d.ResetFrameStats();
    d.BeginDynamicBatching(PositionColorBindings(), kPositionColor, 6, 6, kTopologyTriangles);
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(10, 0, 0));
    // The indices are moved from the mesh's range to the chunk's: 3, 4, 5 lose the first vertex 3
    // and gain the vertices already written, giving 0, 1, 2 here and 3, 4, 5 for the next call.
    EXPECT_EQ(d.DynamicBatchMesh(shift, mesh.data, 3, 3, IndexData(tri), 0, 3), 1); // vertices 3..5 only
    EXPECT_EQ(d.DynamicBatchMesh(Matrix4x4f(), mesh.data, 3, 3, IndexData(tri), 0, 3), 2);
    d.EndDynamicBatching(0);
    EXPECT_EQ(d.dynamicVBO.drawnIndices, (Indices{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(d.dynamicVBO.drawnVertices.size(), 6u * 16u);
    // Source vertex 3 is (3, 6, 0). The first copy is shifted by 10 in x; the second, at chunk
    // vertex 3, keeps its place.
    EXPECT_EQ(DrawnPosition(d.dynamicVBO, 0), Vector3f(13, 6, 0));
    EXPECT_EQ(DrawnPosition(d.dynamicVBO, 3), Vector3f(3, 6, 0));
    // Chunk vertex 5 is the last of the second copy, source vertex 5, whose first colour byte is
    // 5.
    EXPECT_EQ(d.dynamicVBO.drawnVertices[5 * 16 + 12], 5); // colour copied
    const GfxDeviceStats::Counters& c = d.GetFrameStats().counters;
    EXPECT_EQ(c.batches, 1);
    EXPECT_EQ(c.batchedDrawCalls, 2);
    EXPECT_EQ(c.batchedTriangles, 2);
    EXPECT_EQ(c.batchedVertices, 6);
}

TEST(DynamicBatching, MiscountedMeshesAreRefusedWithoutWritingPastTheChunk)
{
    struct Case
    {
        const char* name;
        int firstVertex, vertexCount;
        Indices indices;
        int firstByte;
        uint32_t removeChannels;
        // Each case breaks one condition against a chunk of 4 vertices and 6 indices and a mesh of
        // 6 vertices. For example, 5 vertices exist in the mesh but not in the chunk, while
        // vertices 4..6 would fit the chunk but run past the mesh. The end in "1..4" is exclusive,
        // so index 4 is refused.
        const char* message;
    } const cases[] = {
        {"more vertices than the chunk has room for", 0, 5, {0, 1, 2}, 0, 0, "would pass the batch's room"},
        {"more indices than the chunk has room for", 0, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2}, 0, 0, "would pass the batch's room"},
        {"an index outside the mesh's vertex range", 1, 3, {1, 2, 4}, 0, 0, "outside the mesh's vertices 1..4"},
        {"an index below the first vertex", 1, 3, {0, 1, 2}, 0, 0, "refers to vertex 0"},
        {"a vertex range outside the data", 4, 3, {4, 5, 6}, 0, 0, "outside the mesh's 6 vertices"},
        {"an index range outside the data", 0, 3, {0, 1, 2}, 2, 0, "outside the mesh's 3 indices"},
        {"a batched channel the mesh lacks", 0, 3, {0, 1, 2}, 0, 1u << kShaderChannelColor, "cannot be batched"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedRecordingDevice scope;
        RecordingGfxDevice& d = scope.device;
        SourceMesh mesh(6);
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
            if (c.removeChannels & (1u << ch))
                mesh.data.channels[ch] = ChannelInfo();
        LogCapture log;
        d.BeginDynamicBatching(PositionColorBindings(), kPositionColor, 4, 6, kTopologyTriangles);
        EXPECT_EQ(d.DynamicBatchMesh(Matrix4x4f(), mesh.data, c.firstVertex, c.vertexCount, IndexData(c.indices), c.firstByte,
                                     int(c.indices.size())),
                  0);
        EXPECT_EQ(log.Count(c.message), 1u) << log.Text();
        // A valid mesh after the refusal shows that nothing of the refused one was kept: the chunk
        // ends with just these 3 vertices and 3 indices.
        const Indices fits = {0, 1, 2};
        SourceMesh small(3);
        EXPECT_EQ(d.DynamicBatchMesh(Matrix4x4f(), small.data, 0, 3, IndexData(fits), 0, 3), 1); // the batch goes on
        d.EndDynamicBatching(0);
        EXPECT_EQ(d.Lines({"ReleaseChunk"}), (std::vector<std::string>{"ReleaseChunk vertices=3 indices=3"}));
    }
}

TEST(DynamicBatching, ARefusedChunkOrAnUnbatchableRequestWritesAndDrawsNothing)
{
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    SourceMesh mesh(3);
    const Indices tri = {0, 1, 2};
    // With no chunk to write to, the mesh call returns 0, and End neither releases nor draws a
    // chunk.
    d.dynamicVBO.refuse = true;
    d.BeginDynamicBatching(PositionColorBindings(), kPositionColor, 3, 3, kTopologyTriangles);
    EXPECT_EQ(d.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 3, IndexData(tri), 0, 3), 0);
    d.EndDynamicBatching(0);
    EXPECT_TRUE(d.Lines({"ReleaseChunk", "DrawChunk"}).empty());

    d.dynamicVBO.refuse = false;
    // Clears the lines of the first half, so that the GetChunk check at the end sees only the
    // requests below.
    d.log.clear();
    LogCapture log;
    struct Case
    {
        int vertices, indices, topology;
        // In order: too many vertices, no vertices, a line strip, an unsupported topology number,
        // and a channel mask without positions. Each is turned down in Begin, before a chunk is
        // asked for, and the mesh and End calls that follow must do nothing.
        uint32_t channels;
    } const refused[] = {{65536, 3, kTopologyTriangles, kPositionColor},
                         {0, 3, kTopologyTriangles, kPositionColor},
                         {3, 3, kTopologyLineStrip, kPositionColor},
                         {3, 3, 6, kPositionColor},
                         {3, 3, kTopologyTriangles, 1u << kShaderChannelColor}};
    for (const Case& c : refused)
    {
        d.BeginDynamicBatching(PositionColorBindings(), c.channels, c.vertices, c.indices, c.topology);
        EXPECT_EQ(d.DynamicBatchMesh(Matrix4x4f(), mesh.data, 0, 3, IndexData(tri), 0, 3), 0);
        d.EndDynamicBatching(0);
    }
    EXPECT_EQ(log.Count("BeginDynamicBatching: cannot batch"), 5u);
    EXPECT_TRUE(d.Lines({"GetChunk", "DrawChunk"}).empty());
}

// --- Batches draw what single draws do (headless GL) ---

namespace
{
// Two 8×8 quads of one colour, side by side, as one vertex buffer of 8 vertices.
struct TwoQuads
{
    std::vector<uint8_t> bytes;
    VertexBufferData data;
    // Each quad has its own six indices, already numbered over the shared buffer: the second
    // starts at byte 12 and uses vertices 4..7.
    Indices indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

    TwoQuads()
    {
        const float corners[4][2] = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
        // Borrowed only for its channel layout and sizes; the loop below overwrites its positions
        // and colours.
        SourceMesh layout(8);
        data = layout.data;
        bytes = layout.bytes;
        for (int q = 0; q < 2; ++q)
            for (int v = 0; v < 4; ++v)
            {
                // The second quad is 16 to the right of the first, which leaves a gap of 8 that
                // shows the background between them.
                const float p[3] = {corners[v][0] + float(q) * 16, corners[v][1], 0};
                std::memcpy(&bytes[size_t(q * 4 + v) * 16], p, 12);
                const uint8_t color[4] = {255, uint8_t(q ? 255 : 0), 0, 255};
                std::memcpy(&bytes[size_t(q * 4 + v) * 16 + 12], color, 4);
            }
        // The copied data still points into the local mesh, which is destroyed when the
        // constructor returns, so it is redirected to this object's own bytes.
        data.buffer = bytes.data();
    }
};

// Samples every second pixel of a line, so entry i is the pixel at x = 2i: entry 2 is x = 4 and
// entry 10 is x = 20.
std::vector<gfxtest::RGBA> Row(int y)
{
    std::vector<gfxtest::RGBA> row;
    for (int x = 0; x < 48; x += 2)
        row.push_back(gfxtest::ReadPixel(x, y));
    return row;
}
} // namespace

TEST(Batching, StaticAndDynamicBatchesDrawWhatSingleDrawsDo)
{
    GfxDeviceGLES20& d = gfxtest::Device();
    TwoQuads quads;
    VBO* vbo = d.CreateVBO();
    vbo->UpdateVertexData(quads.data);
    vbo->UpdateIndexData(IndexData(quads.indices));
    const ShaderChannelBindings channels = PositionColorBindings();
    Matrix4x4f up;
    // Moves the quads to y 20..28, so row 24 crosses the middle of both, away from their edges.
    up.SetTranslate(Vector3f(4, 20, 0));

    gfxtest::ResetForDrawing();
    // The target is cleared before each of the three ways of drawing, so a row cannot match by
    // means of pixels left from the one before.
    gfxtest::ClearTo(0, 0, 1, 1);
    d.SetWorldMatrixAndType(up, 0);
    // The reference image: two separate draws, each with its own byte offset and vertex range.
    vbo->DrawVBO(channels, 0, 6, kTopologyTriangles, 0, 4);
    vbo->DrawVBO(channels, 12, 6, kTopologyTriangles, 4, 4);
    const std::vector<gfxtest::RGBA> single = Row(24);
    EXPECT_EQ(single[2], (gfxtest::RGBA{255, 0, 0, 255}));  // x 4..11: first quad
    EXPECT_EQ(single[10], (gfxtest::RGBA{255, 255, 0, 255})); // x 20..27: second quad

    gfxtest::ClearTo(0, 0, 1, 1);
    d.ResetFrameStats();
    d.BeginStaticBatching(channels, kTopologyTriangles);
    d.StaticBatchMesh(0, 4, IndexData(quads.indices), 0, 6);
    d.StaticBatchMesh(4, 4, IndexData(quads.indices), 12, 6);
    d.EndStaticBatching(*vbo, up, 0);
    EXPECT_EQ(Row(24), single);
    // The counters were reset after the single draws, so 1 proves that both quads went out in one
    // call.
    EXPECT_EQ(d.GetFrameStats().counters.drawCalls, 1);

    gfxtest::ClearTo(0, 0, 1, 1);
    d.ResetFrameStats();
    d.BeginDynamicBatching(channels, kPositionColor, 8, 12, kTopologyTriangles);
    // Unlike the static batch, which draws from the buffer with one matrix given at the end, this
    // path takes a matrix for each mesh and reads the vertices from CPU memory.
    d.DynamicBatchMesh(up, quads.data, 0, 4, IndexData(quads.indices), 0, 6);
    d.DynamicBatchMesh(up, quads.data, 4, 4, IndexData(quads.indices), 12, 6);
    d.EndDynamicBatching(0);
    EXPECT_EQ(Row(24), single);
    EXPECT_EQ(d.GetFrameStats().counters.drawCalls, 1);
    EXPECT_EQ(d.GetFrameStats().counters.batches, 1);
    // The device belongs to the harness, so the world matrix is set back and the buffer is deleted
    // by hand.
    d.SetWorldMatrix(Matrix4x4f());
    d.DeleteVBO(vbo);
}

// --- Skinning jobs ---

namespace
{
// A skinning record over tightly packed positions, numbered upwards from base. The tests expect
// the output to equal the source, and different bases keep the records' outputs apart.
struct SkinFixture
{
    std::vector<float> source;
    SkinMeshInfo info;
    explicit SkinFixture(int vertices, float base = 0)
    {
        source.resize(size_t(vertices) * 3);
        std::iota(source.begin(), source.end(), base);
        // Must come first: it zeroes every field, including those set below.
        info.Clear();
        info.bonesPerVertex = 1;
        info.source = source.data();
        info.sourceStride = info.destinationStride = 12;
        info.vertexCount = vertices;
        // Takes 64 × 2 + 4 × 1 = 132 bytes. The fixture has no destructor to free them, so each
        // record has to be handed to SkinMesh, even where the call is expected to fail.
        info.Allocate(2, 1); // freed by the device: the leak checker would notice otherwise
    }
};

// The caller owns the returned buffer. Its capacity is 16 bytes per vertex, while the records
// write 12, so a target with the record's vertex count has room to spare.
RecordingVBO* NewSkinTarget(RecordingGfxDevice& d, int vertices)
{
    auto* vbo = static_cast<RecordingVBO*>(d.CreateVBO());
    SourceMesh layout(vertices); // 16-byte vertices
    vbo->SetStreamMode(0, kStreamModeDynamic);
    vbo->UpdateVertexData(layout.data);
    return vbo;
}

// Reads the first count floats as one packed run. This matches the records' stride of 12, not the
// 16-byte layout the buffer was created with.
std::vector<float> MappedFloats(RecordingVBO& vbo, int count)
{
    std::vector<float> out(static_cast<size_t>(count));
    std::memcpy(out.data(), vbo.GetCPUCopy(), out.size() * 4);
    return out;
}
} // namespace

TEST(SkinningJobs, RecordsAreCopiedIntoTheMappedBuffersWhichAreUnmappedAtTheEnd)
{
    // The same pass must give the same results whether or not a job scheduler exists.
    for (bool withScheduler : {false, true})
    {
        SCOPED_TRACE(withScheduler ? "on the job scheduler" : "at once");
        if (withScheduler)
            CreateJobScheduler();
        ScopedRecordingDevice scope;
        RecordingGfxDevice& d = scope.device;
        std::unique_ptr<RecordingVBO> a(NewSkinTarget(d, 4)), b(NewSkinTarget(d, 5));
        SkinFixture first(4), second(5, 100);
        std::vector<float> cpu(15);
        SkinFixture third(5, 200);
        third.info.destination = cpu.data();
        d.BeginSkinning(3);
        EXPECT_TRUE(d.SkinMesh(first.info, a.get()));
        EXPECT_TRUE(d.SkinMesh(second.info, b.get()));
        EXPECT_TRUE(d.SkinMesh(third.info, nullptr)); // its own destination
        // The outputs are compared only after this call, which finishes the jobs and unmaps the
        // buffers. Until then the source vectors and the CPU destination must stay alive.
        d.EndSkinning();
        EXPECT_EQ(MappedFloats(*a, 12), std::vector<float>(first.source.begin(), first.source.end()));
        EXPECT_EQ(MappedFloats(*b, 15), second.source);
        EXPECT_EQ(cpu, third.source);
        // Only the two buffer targets are unmapped; the third record wrote to its own memory.
        EXPECT_EQ(d.Lines({"Unmap"}), (std::vector<std::string>{"Unmap vbo=1 stream=0", "Unmap vbo=2 stream=0"}));
        EXPECT_FALSE(a->IsVertexStreamMapped(0));
        a.reset();
        b.reset();
        if (withScheduler)
            DestroyJobScheduler();
    }
}

TEST(SkinningJobs, AFailedMapOrATooSmallBufferReleasesTheRecordAndReportsFalse)
{
    ScopedRecordingDevice scope;
    RecordingGfxDevice& d = scope.device;
    std::unique_ptr<RecordingVBO> failing(NewSkinTarget(d, 4)), small(NewSkinTarget(d, 2));
    failing->failMap = true;
    SkinFixture fourA(4), fourB(4);
    LogCapture log;
    d.BeginSkinning(2);
    EXPECT_FALSE(d.SkinMesh(fourA.info, failing.get()));
    // 4 vertices × 12 bytes = 48, but the target holds only 32. The record is refused with one
    // message and the stream is not left mapped.
    EXPECT_FALSE(d.SkinMesh(fourB.info, small.get())); // 48 bytes into 2 × 16
    EXPECT_EQ(log.Count("do not fit"), 1u);
    EXPECT_FALSE(small->IsVertexStreamMapped(0));
    d.EndSkinning();
    // An empty pass returns at once.
    d.BeginSkinning(0);
    d.EndSkinning();
}

TEST(SkinningJobs, MoreRecordsThanThePassWasOpenedForStillRun)
{
    CreateJobScheduler();
    {
        // The inner block makes the device and the buffers go away before the scheduler is
        // destroyed.
        ScopedRecordingDevice scope;
        RecordingGfxDevice& d = scope.device;
        std::vector<std::unique_ptr<RecordingVBO>> targets;
        std::vector<std::unique_ptr<SkinFixture>> records;
        // Opened for 2 records but given 6, so the job list has to take more than it was
        // announced, without losing or mixing up earlier records.
        d.BeginSkinning(2);
        for (int i = 0; i < 6; ++i)
        {
            targets.emplace_back(NewSkinTarget(d, 3));
            // Bases 0, 10, 20 and so on give each record nine values that no other has (0..8,
            // 10..18), so a result in the wrong buffer is noticed. The fixtures are kept until the
            // pass ends because the jobs read from their source vectors.
            records.emplace_back(new SkinFixture(3, float(i * 10)));
            EXPECT_TRUE(d.SkinMesh(records.back()->info, targets.back().get()));
        }
        d.EndSkinning();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(MappedFloats(*targets[size_t(i)], 9), records[size_t(i)]->source) << i;
        targets.clear();
    }
    DestroyJobScheduler();
}
