// Dynamic vertex buffer throughput and draw-call overhead of the GLES 2.0 device on a
// headless 480×320 Mesa context. Each iteration ends with FinishRendering so that the GPU
// work is part of the measured time.
#include "Platform/EAGL/GLContext.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/VBO.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The layout is 24 bytes without padding: position at 0, colour at 12, texture coordinates at 16.
// BM_DrawCalls writes these offsets out by hand, and BM_DynamicQuads fills chunks through this
// type, so a change to a field must be carried into both.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

void SetUpFrame()
{
    GfxDeviceGLES20& d = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    d.SetViewport(0, 0, kWidth, kHeight);
    Matrix4x4f proj, identity;
    // One world unit is one pixel: x runs from 0 to 480 and y from 0 to 320. The geometry at z = 0
    // lies midway between the planes at -10 and 10.
    proj.SetOrtho(0, float(kWidth), 0, float(kHeight), -10, 10);
    d.SetProjectionMatrix(proj);
    d.SetViewMatrix(identity);
    GfxBlendState blend;
    // Ordinary alpha blending. The dynamic quads have alpha 128, so each covers about half (128 /
    // 255) of what lies under it; the static mesh has alpha 255 and replaces it.
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    d.SetBlendState(d.CreateBlendState(blend), 0);
    GfxDepthState depth;
    // Quads overlap at the same depth. With the test always passing and nothing written, each is
    // drawn in full, and no depth clear is needed between iterations.
    depth.depthFunc = kFuncAlways;
    depth.depthWrite = 0;
    d.SetDepthState(d.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    d.SetRasterState(d.CreateRasterState(raster));
    TextureCombinersHandle* none = d.CreateTextureCombiners(0, nullptr);
    d.SetTextureCombiners(none, nullptr);
    d.DeleteTextureCombiners(none);
}

// Pairs each shader channel with the vertex component it feeds. The three channels here are the
// ones in the chunk mask of BM_DynamicQuads and in the stream mask of BM_DrawCalls; keep all three
// places in step.
ShaderChannelBindings Bindings()
{
    ShaderChannelBindings b;
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    b.Bind(kShaderChannelColor, kVertexCompColor);
    b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    return b;
}

// Quads of 8×8 pixels written into dynamic-buffer chunks and drawn, at most 1000 per chunk.
void BM_DynamicQuads(benchmark::State& state)
{
    SetUpFrame();
    const int quads = int(state.range(0));
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const ShaderChannelBindings bindings = Bindings();
    DynamicVBO& dyn = GetGfxDevice().GetDynamicVBO();
    for (auto _ : state)
    {
        // 5000 quads make five chunks of 1000, while 100 quads make one chunk of 100. The last
        // chunk takes whatever remains.
        for (int first = 0; first < quads; first += 1000)
        {
            const int n = std::min(1000, quads - first);
            void* vb = nullptr;
            if (!dyn.GetChunk(mask, n * 4, 0, DynamicVBO::kDrawQuads, &vb, nullptr))
                state.SkipWithError("no chunk");
            Vertex* v = static_cast<Vertex*>(vb);
            for (int q = 0; q < n; ++q)
            {
                // The remainders by 472 and 312 keep an 8-pixel quad inside the frame. Quad 40
                // lands at x = 520 % 472 = 48 and y = 280. Counting from first + q carries the
                // pattern on across chunks instead of restarting it.
                const float x = float(((first + q) * 13) % (kWidth - 8)), y = float(((first + q) * 7) % (kHeight - 8));
                const uint8_t c = uint8_t(q);
                v[0] = {x, y, 0, {c, 255, 0, 128}, 0, 0};
                v[1] = {x, y + 8, 0, {c, 255, 0, 128}, 0, 1};
                v[2] = {x + 8, y + 8, 0, {c, 255, 0, 128}, 1, 1};
                v[3] = {x + 8, y, 0, {c, 255, 0, 128}, 1, 0};
                v += 4;
            }
            // The chunk is handed back with the number of vertices written, four per quad, before
            // it is drawn; the pointer in v is not used after this.
            dyn.ReleaseChunk(n * 4, 0);
            dyn.DrawChunk(bindings);
        }
        GetGfxDevice().FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * quads);
    state.counters["quads/s"] = benchmark::Counter(double(state.iterations()) * quads, benchmark::Counter::kIsRate);
}
// Wall-clock time, because time the thread spends waiting in FinishRendering does not count as its
// CPU time.
BENCHMARK(BM_DynamicQuads)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();

// Many draws of one small static mesh (a 16×16 quad), each with its own world matrix.
void BM_DrawCalls(benchmark::State& state)
{
    SetUpFrame();
    GfxDevice& d = GetGfxDevice();
    VBO* vbo = d.CreateVBO();
    std::vector<Vertex> verts = {{0, 0, 0, {255, 0, 0, 255}, 0, 0},
                                 {0, 16, 0, {0, 255, 0, 255}, 0, 1},
                                 {16, 16, 0, {0, 0, 255, 255}, 1, 1},
                                 {16, 0, 0, {255, 255, 0, 255}, 1, 0}};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // Colour starts after three floats, at byte 12, and is one packed four-byte element rather
    // than four separate ones. Texture coordinates follow at 16.
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(verts.data());
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from the first corner to the third.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices, 6});
    const ShaderChannelBindings bindings = Bindings();
    const int draws = int(state.range(0));
    Matrix4x4f world;
    for (auto _ : state)
    {
        for (int i = 0; i < draws; ++i)
        {
            // Elements 12 and 13 hold the x and y translation; the rest of the matrix stays as
            // constructed. Draw 30 goes to x = 510 % 464 = 46 and y = 330 % 304 = 26, so the
            // 16-pixel quad stays inside the frame.
            world[12] = float((i * 17) % (kWidth - 16));
            world[13] = float((i * 11) % (kHeight - 16));
            d.SetWorldMatrix(world);
            vbo->DrawVBO(bindings, 0, 6, kTopologyTriangles, 0, 4);
        }
        d.FinishRendering();
    }
    d.DeleteVBO(vbo);
    state.SetItemsProcessed(state.iterations() * draws);
    state.counters["draws/s"] = benchmark::Counter(double(state.iterations()) * draws, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawCalls)->Arg(100)->Arg(1000)->UseRealTime();
} // namespace

// The program has its own main because a GL context and a device must exist before any benchmark
// runs: context first, then device, then the library. Failure of either of the first two ends the
// program with code 1.
int main(int argc, char** argv)
{
    Quarn::GLContextOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.headless = true;
    // Being static, the context is destroyed only after main returns, so it is still there when
    // ReleaseGfxDevice runs.
    static Quarn::GLContext context;
    if (!context.Create(options))
    {
        std::fprintf(stderr, "no GL context: %s\n", context.Error().c_str());
        return 1;
    }
    if (!InitializeGfxDevice())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseGfxDevice();
    return 0;
}
