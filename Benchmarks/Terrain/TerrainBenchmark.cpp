// Terrain queries and builds on a 513 x 513 heightmap against plain loops over the same data.
// Goals: SampleTerrainHeight at most 1.5x a plain bilinear lookup; FillPatchVertices at most 2x
// a plain loop with central-difference normals. The 512 x 512 base map of four splats against
// a plain per-pixel blend is reported.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// The height and patch benchmarks read one terrain, which Data builds on the first call and keeps
// in gData for the rest of the process. Each engine call is followed by a plain loop that reports
// the same item count, so the two rates can be compared directly. BaseMapOfFourSplats adds its
// splats to that same terrain, while PlainBlend works on arrays of its own.
constexpr int kLevels = 5; // 16 x 32 + 1 = 513 samples a side
constexpr int kSide = 513;
// Samples lie 2 units apart, so the 512 steps of a side span 1024 units. The baselines turn a raw
// height into units with 300 / 32766.
const Vector3f kScale(2.0f, 300.0f, 2.0f);

// The raw heights stay between 7000 and 25000, well inside int16_t, which is about 64 to 229 units
// after scaling.
int16_t HeightAt(int x, int z) { return int16_t(16000 + 9000 * std::sin(float(x) * 0.031f) * std::cos(float(z) * 0.027f)); }

TerrainData* gData = nullptr;

TerrainData& Data()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, so the object model must start and the terrain be built on the first call
    // alone.
    if (gData)
        return *gData;
    StartObjectModel([] {
        RegisterClassCallbacks_Texture2D();
        RegisterTerrainModuleClasses();
    });
    gData = static_cast<TerrainData*>(Object::CreateByClassID(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gData->Reset();
    // Counts the nodes of a quadtree with 32 x 32 patches at level 0 and a single one at level 5:
    // 1024 + 256 + 64 + 16 + 4 + 1 = 1365. The two float arrays passed to SetData take their
    // lengths from it, one value and two values a node.
    const int nodes = [] {
        int n = 0;
        for (int k = 0; k <= kLevels; ++k)
            n += 1 << (2 * (kLevels - k));
        return n;
    }();
    dynamic_array<int16_t> heights(size_t(kSide) * kSide, int16_t(0), kMemTerrain);
    // Samples are stored with z running fastest: (x, z) is at x * 513 + z, so a step in x moves
    // 513 entries. Both plain loops index the heights in this order.
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z)
            heights[size_t(x) * kSide + size_t(z)] = HeightAt(x, z);
    gData->GetHeightmap().SetData(kSide, kSide, kLevels, kScale, heights, dynamic_array<float>(size_t(nodes), 1.0f, kMemTerrain),
                                  dynamic_array<float>(size_t(nodes) * 2, 0.5f, kMemTerrain));
    return *gData;
}

std::vector<Vector3f> Points()
{
    // The fixed seed gives both height benchmarks the same 4096 points. One distribution serves x
    // and z because their scales are equal.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> along(0.0f, float(kSide - 1) * kScale.x);
    std::vector<Vector3f> points(4096);
    for (Vector3f& p : points)
        p = Vector3f(along(random), 0.0f, along(random));
    return points;
}

void SampleTerrainHeight(benchmark::State& state)
{
    TerrainData& data = Data();
    ITerrainManager& terrains = *GetTerrainManagerPtr();
    const std::vector<Vector3f> points = Points();
    const Vector3f origin(0, 0, 0);
    for (auto _ : state)
        for (const Vector3f& p : points)
        {
            float h = 0.0f;
            terrains.SampleTerrainHeight(&data, origin, p, h);
            benchmark::DoNotOptimize(h);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}
BENCHMARK(SampleTerrainHeight);

// The baseline: a plain bilinear lookup of the same samples.
void PlainBilinear(benchmark::State& state)
{
    const Heightmap& map = Data().GetHeightmap();
    const int16_t* heights = map.GetHeights().data();
    const std::vector<Vector3f> points = Points();
    const float scale = kScale.y / 32766.0f;
    for (auto _ : state)
        for (const Vector3f& p : points)
        {
            const float fx = p.x / kScale.x, fz = p.z / kScale.z;
            // The cell index stops at 511 so that the + 1 neighbours exist. A point at x = 1024
            // gives fx = 512, ix = 511 and tx = 1, which reads exactly the last sample.
            const int ix = std::min(int(fx), kSide - 2), iz = std::min(int(fz), kSide - 2);
            const float tx = fx - float(ix), tz = fz - float(iz);
            const float h00 = heights[ix * kSide + iz], h10 = heights[(ix + 1) * kSide + iz];
            const float h01 = heights[ix * kSide + iz + 1], h11 = heights[(ix + 1) * kSide + iz + 1];
            float h = ((h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz) * scale;
            benchmark::DoNotOptimize(h);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}
BENCHMARK(PlainBilinear);

// Position, normal and uv are interleaved, so the engine call gets the start of each field and the
// size of the whole struct as its stride.
struct PatchVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};

void FillPatchVertices(benchmark::State& state)
{
    const Heightmap& map = Data().GetHeightmap();
    PatchVertex vertices[289];
    int node = 0;
    for (auto _ : state)
    {
        // Walks the 32 x 32 patches and starts over after 1024 of them: node 33 is patch (1, 1).
        // The baseline visits them in the same order.
        const int x = node % 32, y = (node / 32) % 32;
        map.FillPatchVertices(&vertices[0].position, sizeof(PatchVertex), &vertices[0].normal, sizeof(PatchVertex), vertices[0].uv,
                              sizeof(PatchVertex), x, y, 0, nullptr);
        benchmark::DoNotOptimize(vertices);
        ++node;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 289);
}
BENCHMARK(FillPatchVertices);

// The baseline: positions, uvs and central-difference normals of the same 17 x 17 samples.
void PlainPatchLoop(benchmark::State& state)
{
    const int16_t* heights = Data().GetHeightmap().GetHeights().data();
    const float scale = kScale.y / 32766.0f;
    // Clamping lets the normals ask for neighbours past the border: x = -1 reads row 0 and x = 513
    // reads row 512.
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, kSide - 1);
        z = std::clamp(z, 0, kSide - 1);
        return float(heights[x * kSide + z]) * scale;
    };
    PatchVertex vertices[289];
    int node = 0;
    for (auto _ : state)
    {
        const int px = node % 32, py = (node / 32) % 32;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j)
            {
                // Patches advance by 16 samples but hold 17, so neighbours share an edge: patch 0
                // covers 0 to 16, patch 1 covers 16 to 32, and the last one ends at 31 * 16 + 16 =
                // 512.
                const int sx = px * 16 + i, sz = py * 16 + j;
                PatchVertex& v = vertices[i * 17 + j];
                v.position = Vector3f(float(sx) * kScale.x, h(sx, sz), float(sz) * kScale.z);
                // The slope is the height difference over two sample steps, 4 units. A difference
                // of 4 along x gives (-1, 1, 0), or about (-0.71, 0.71, 0) once normalized. With y
                // fixed at 1 the length is never below 1, so the division that follows is always
                // defined.
                Vector3f n(-(h(sx + 1, sz) - h(sx - 1, sz)) / (2 * kScale.x), 1.0f, -(h(sx, sz + 1) - h(sx, sz - 1)) / (2 * kScale.z));
                const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                v.normal = n * (1.0f / len);
                v.uv[0] = float(sx) / float(kSide - 1);
                v.uv[1] = float(sz) / float(kSide - 1);
            }
        benchmark::DoNotOptimize(vertices);
        ++node;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 289);
}
BENCHMARK(PlainPatchLoop);

Texture2D* SolidTexture(int size, ColorRGBA32 color)
{
    auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    t->Allocate(size, size, kTexFormatRGBA32, kTextureOptionMipmaps, 1, 0);
    std::vector<ColorRGBA32> pixels(size_t(size) * size_t(size));
    // Flipping the low five bits of red and green by pixel index keeps the texels from being all
    // alike: a red of 200 ranges from 200 to 223.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = ColorRGBA32(uint8_t(color.r ^ (i & 31)), uint8_t(color.g ^ (i >> 5 & 31)), color.b, 255);
    t->SetPixels32(0, pixels.data(), int(pixels.size()));
    // The smaller levels are derived from level 0, so its pixels have to be set first.
    t->GenerateMipmaps();
    return t;
}

void BaseMapOfFourSplats(benchmark::State& state)
{
    TerrainData& data = Data();
    SplatDatabase& splats = data.GetSplatDatabase();
    // The splats stay in the shared terrain, so a repeated call must not add four more. This setup
    // also stays outside the timed loop.
    if (splats.GetSplatCount() == 0)
    {
        for (ColorRGBA32 c : {ColorRGBA32(200, 40, 40, 255), ColorRGBA32(40, 200, 40, 255), ColorRGBA32(40, 40, 200, 255),
                              ColorRGBA32(120, 120, 120, 255)})
        {
            SplatPrototype splat;
            splat.texture = PPtr<Texture2D>(SolidTexture(256, c));
            splat.tileSize = Vector2f(40, 40);
            splats.GetSplatPrototypes().push_back(splat);
        }
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>(SolidTexture(512, ColorRGBA32(64, 64, 64, 63))));
        splats.SetAlphamapResolution(512);
        splats.SetBaseMapResolution(512);
    }
    for (auto _ : state)
        splats.BuildBaseMap(false);
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BaseMapOfFourSplats)->Unit(benchmark::kMillisecond);

// The baseline: weights times texels in floats, one texel per pixel, four splats.
void PlainBlend(benchmark::State& state)
{
    std::vector<ColorRGBA32> texels[4];
    for (int s = 0; s < 4; ++s)
        texels[s].assign(512 * 512, ColorRGBA32(uint8_t(50 * s), 100, 150, 255));
    // The four weights add up to 255, so they sum to 1 as fractions. With reds of 0, 50, 100 and
    // 150 a pixel gets (3200 + 6400 + 9450) / 255, about 74.7, stored as 74.
    std::vector<ColorRGBA32> weights(512 * 512, ColorRGBA32(64, 64, 64, 63));
    std::vector<ColorRGBA32> out(512 * 512);
    for (auto _ : state)
    {
        for (size_t p = 0; p < out.size(); ++p)
        {
            const float w[4] = {weights[p].r / 255.0f, weights[p].g / 255.0f, weights[p].b / 255.0f, weights[p].a / 255.0f};
            float r = 0, g = 0, b = 0;
            for (int s = 0; s < 4; ++s)
            {
                r += w[s] * texels[s][p].r;
                g += w[s] * texels[s][p].g;
                b += w[s] * texels[s][p].b;
            }
            // The cap matters because converting a float beyond 255 to uint8_t is undefined.
            out[p] = ColorRGBA32(uint8_t(std::min(r, 255.0f)), uint8_t(std::min(g, 255.0f)), uint8_t(std::min(b, 255.0f)), 0);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(PlainBlend)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
