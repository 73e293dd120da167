// Navigation queries on a 64 x 64-cell mesh in 4 tiles with bounding-volume trees, made by
// the tile-set writer, against the same cells in the packaged navigation library (its own
// tile builder), both used bare: nearest polygons of both ends, the whole path and its
// straight path per query; and raycasts. Seeded pairs of points, the same for both.
#include "Runtime/NavMesh/NavMeshPathQuery.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace
{
const int kCells = 64;
const int kTileCells = 32;
const int kPairs = 1024;
const int kMaxPath = 256;
const int kMaxStraight = 64;
const float kExtents[3] = {0.5f, 1.0f, 0.5f};

NavWriterCells BenchmarkCells()
{
    NavWriterCells cells;
    cells.countX = cells.countZ = kCells;
    // Long walls with gaps and a scatter of blocks, so that paths wind.
    cells.holes = {{0, 16, 50, 17}, {14, 32, 64, 33}, {0, 48, 50, 49}, {20, 0, 21, 12}, {44, 36, 45, 60}, {30, 20, 34, 24},
                   {8, 38, 12, 42}, {54, 4, 58, 8}, {26, 54, 30, 58}, {56, 20, 60, 26}};
    return cells;
}

bool IsHole(const NavWriterCells& cells, int x, int z)
{
    for (const NavWriterCellBox& h : cells.holes)
        if (h.Contains(x, z))
            return true;
    return false;
}

struct Pair
{
    float start[3], end[3];
};

std::vector<Pair> SeededPairs(const NavWriterCells& cells)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> cell(0, kCells - 1);
    std::uniform_real_distribution<float> inside(0.1f, 0.9f);
    auto point = [&](float* p) {
        int x, z;
        do
        {
            x = cell(rng);
            z = cell(rng);
        } while (IsHole(cells, x, z));
        p[0] = x + inside(rng);
        p[1] = 0;
        p[2] = z + inside(rng);
    };
    std::vector<Pair> pairs(kPairs);
    for (Pair& pair : pairs)
    {
        point(pair.start);
        point(pair.end);
    }
    return pairs;
}

// Our mesh, from the writer.
struct OurMesh
{
    std::vector<uint8_t> bytes;
    NavTileMesh* mesh = nullptr;
    NavMeshPathQuery* query = nullptr;
    NavWriterSet set;

    OurMesh()
    {
        NavTileSetBuilder builder(Vector3f(0, 0, 0), kTileCells, kTileCells);
        builder.AddCells(BenchmarkCells());
        NavWriterOptions options;
        options.tree = true;
        set = builder.Build(options);
        bytes = WriteNavTileSet(set);
        mesh = NavAllocTileMesh();
        if (NavStatusFailed(mesh->InitFromTileSet(bytes.data(), static_cast<int>(bytes.size()))))
            std::fprintf(stderr, "our mesh failed to load\n");
        query = NavAllocPathQuery(mesh, 8192);
    }
    ~OurMesh()
    {
        NavFreePathQuery(query);
        NavFreeTileMesh(mesh);
    }
};

// The same tiles in the library: each of our tile blobs turned into its build input.
struct LibraryMesh
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;

    explicit LibraryMesh(const OurMesh& ours)
    {
        mesh = dtAllocNavMesh();
        dtNavMeshParams params = {};
        params.tileWidth = params.tileHeight = kTileCells;
        params.maxTiles = 4;
        params.maxPolys = 1024;
        mesh->init(&params);
        for (int i = 0; i < ours.mesh->GetMaxTiles(); ++i)
        {
            const NavTile* tile = ours.mesh->GetTile(i);
            if (tile->header)
                AddTile(tile);
        }
        query = dtAllocNavMeshQuery();
        query->init(mesh, 8192);
    }
    ~LibraryMesh()
    {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    void AddTile(const NavTile* tile)
    {
        const NavTileHeader& h = *tile->header;
        const float cs = 1.0f, ch = 0.1f;
        std::vector<unsigned short> verts;
        for (int v = 0; v < h.vertCount; ++v)
        {
            const float* p = &tile->verts[v * 3];
            verts.push_back(static_cast<unsigned short>((p[0] - h.boundsMin[0]) / cs + 0.5f));
            verts.push_back(static_cast<unsigned short>((p[1] - h.boundsMin[1]) / ch + 0.5f));
            verts.push_back(static_cast<unsigned short>((p[2] - h.boundsMin[2]) / cs + 0.5f));
        }
        const int nvp = 6;
        std::vector<unsigned short> polys;
        std::vector<unsigned short> flags(h.polyCount, 1);
        std::vector<unsigned char> areas(h.polyCount, 0);
        for (int i = 0; i < h.polyCount; ++i)
        {
            const NavPoly& p = tile->polys[i];
            for (int k = 0; k < nvp; ++k)
                polys.push_back(k < p.vertCount ? p.vertIndices[k] : 0xFFFF);
            for (int k = 0; k < nvp; ++k)
            {
                unsigned short n = 0xFFFF; // wall
                if (k < p.vertCount && (p.neighbours[k] & NAV_EXT_LINK))
                {
                    // Portal directions of the library's build input: -x, +z, +x, -z.
                    static const unsigned short kDir[8] = {2, 0xF, 1, 0xF, 0, 0xF, 3, 0xF};
                    n = static_cast<unsigned short>(0x8000 | kDir[p.neighbours[k] & 7]);
                }
                else if (k < p.vertCount && p.neighbours[k])
                {
                    n = static_cast<unsigned short>(p.neighbours[k] - 1);
                }
                polys.push_back(n);
            }
        }
        dtNavMeshCreateParams params = {};
        params.verts = verts.data();
        params.vertCount = h.vertCount;
        params.polys = polys.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = h.polyCount;
        params.nvp = nvp;
        params.walkableHeight = h.agentHeight;
        params.walkableRadius = h.agentRadius;
        params.walkableClimb = h.agentClimb;
        params.tileX = h.x;
        params.tileY = h.y;
        params.tileLayer = h.layer;
        std::memcpy(params.bmin, h.boundsMin, sizeof(params.bmin));
        std::memcpy(params.bmax, h.boundsMax, sizeof(params.bmax));
        params.cs = cs;
        params.ch = ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size) || dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
            std::fprintf(stderr, "the library refused tile %d,%d\n", h.x, h.y);
    }
};

struct Fixture
{
    OurMesh ours;
    LibraryMesh library{ours};
    std::vector<Pair> pairs = SeededPairs(BenchmarkCells());
    NavQueryFilter filter;
    dtQueryFilter libraryFilter;

    Fixture() { CheckAgreement(); }

    // Both find the same number of polygons and corners for almost every pair.
    void CheckAgreement()
    {
        int differentPaths = 0, differentCorners = 0, libraryPartial = 0, ourPartial = 0;
        for (const Pair& pair : pairs)
        {
            int ourPolys, ourCorners, libraryPolys, libraryCorners;
            if (NavStatusDetail(OurQuery(pair, &ourPolys, &ourCorners), NAV_PARTIAL_RESULT))
                ++ourPartial;
            if (dtStatusDetail(LibraryQuery(pair, &libraryPolys, &libraryCorners), DT_PARTIAL_RESULT))
                ++libraryPartial;
            differentPaths += ourPolys != libraryPolys;
            differentCorners += ourCorners != libraryCorners;
        }
        std::fprintf(stderr, "%d pairs: %d partial paths here, %d in the library; path lengths differ in %d, corner counts in %d\n",
                     kPairs, ourPartial, libraryPartial, differentPaths, differentCorners);
    }

    NavStatus OurQuery(const Pair& pair, int* polys, int* corners)
    {
        NavPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        ours.query->FindNearestPoly(pair.start, kExtents, &filter, &startRef, start);
        ours.query->FindNearestPoly(pair.end, kExtents, &filter, &endRef, end);
        NavPolyRef path[kMaxPath];
        int count = 0;
        if (NavStatusInProgress(ours.query->InitSlicedFindPath(startRef, endRef, start, end, &filter)))
            ours.query->UpdateSlicedFindPath(1 << 30, nullptr);
        NavStatus status = ours.query->FinalizeSlicedFindPath(path, &count, kMaxPath);
        float straight[kMaxStraight * 3];
        unsigned char flags[kMaxStraight];
        NavPolyRef refs[kMaxStraight];
        int n = 0;
        if (count)
            ours.query->FindStraightPath(start, end, path, count, straight, flags, refs, &n, kMaxStraight);
        *polys = count;
        *corners = n;
        return status;
    }

    dtStatus LibraryQuery(const Pair& pair, int* polys, int* corners)
    {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        library.query->findNearestPoly(pair.start, kExtents, &libraryFilter, &startRef, start);
        library.query->findNearestPoly(pair.end, kExtents, &libraryFilter, &endRef, end);
        dtPolyRef path[kMaxPath];
        int count = 0;
        const dtStatus status = library.query->findPath(startRef, endRef, start, end, &libraryFilter, path, &count, kMaxPath);
        float straight[kMaxStraight * 3];
        unsigned char flags[kMaxStraight];
        dtPolyRef refs[kMaxStraight];
        int n = 0;
        if (count)
            library.query->findStraightPath(start, end, path, count, straight, flags, refs, &n, kMaxStraight);
        *polys = count;
        *corners = n;
        return status;
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void PathQueryOurs(benchmark::State& state)
{
    Fixture& f = TheFixture();
    size_t i = 0;
    for (auto _ : state)
    {
        int polys, corners;
        benchmark::DoNotOptimize(f.OurQuery(f.pairs[i++ % kPairs], &polys, &corners));
    }
    state.SetItemsProcessed(state.iterations());
}

void PathQueryLibrary(benchmark::State& state)
{
    Fixture& f = TheFixture();
    size_t i = 0;
    for (auto _ : state)
    {
        int polys, corners;
        benchmark::DoNotOptimize(f.LibraryQuery(f.pairs[i++ % kPairs], &polys, &corners));
    }
    state.SetItemsProcessed(state.iterations());
}

void RaycastOurs(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<NavPolyRef> starts;
    for (const Pair& pair : f.pairs)
    {
        NavPolyRef ref = 0;
        float p[3];
        f.ours.query->FindNearestPoly(pair.start, kExtents, &f.filter, &ref, p);
        starts.push_back(ref);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const Pair& pair = f.pairs[i % kPairs];
        float t, hit[3], normal[3];
        NavPolyRef path[kMaxPath];
        int count = 0;
        benchmark::DoNotOptimize(f.ours.query->Raycast(starts[i % kPairs], pair.start, pair.end, &f.filter, &t, hit, normal, path, &count, kMaxPath));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void RaycastLibrary(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<dtPolyRef> starts;
    for (const Pair& pair : f.pairs)
    {
        dtPolyRef ref = 0;
        float p[3];
        f.library.query->findNearestPoly(pair.start, kExtents, &f.libraryFilter, &ref, p);
        starts.push_back(ref);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const Pair& pair = f.pairs[i % kPairs];
        float t, normal[3];
        dtPolyRef path[kMaxPath];
        int count = 0;
        benchmark::DoNotOptimize(f.library.query->raycast(starts[i % kPairs], pair.start, pair.end, &f.libraryFilter, &t, normal, path, &count, kMaxPath));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// CPU time of this thread, in nanoseconds.
double ThreadNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Both sides in alternating batches of the same pairs, so that whatever else the machine does
// falls on both alike; the counters give each side's time per query and their ratio.
template <typename Ours, typename Library>
void Alternating(benchmark::State& state, int batch, Ours ours, Library library)
{
    double oursNs = 0, libraryNs = 0;
    size_t i = 0, queries = 0;
    for (auto _ : state)
    {
        double t0 = ThreadNanoseconds();
        for (int k = 0; k < batch; ++k)
            ours((i + k) % kPairs);
        double t1 = ThreadNanoseconds();
        for (int k = 0; k < batch; ++k)
            library((i + k) % kPairs);
        double t2 = ThreadNanoseconds();
        oursNs += t1 - t0;
        libraryNs += t2 - t1;
        i += batch;
        queries += batch;
    }
    state.counters["ours_ns"] = oursNs / queries;
    state.counters["library_ns"] = libraryNs / queries;
    state.counters["ratio"] = oursNs / libraryNs;
}

void PathQueryRatio(benchmark::State& state)
{
    Fixture& f = TheFixture();
    int polys, corners;
    Alternating(
        state, 16, [&](size_t i) { benchmark::DoNotOptimize(f.OurQuery(f.pairs[i], &polys, &corners)); },
        [&](size_t i) { benchmark::DoNotOptimize(f.LibraryQuery(f.pairs[i], &polys, &corners)); });
}

void RaycastRatio(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<NavPolyRef> ourStarts;
    std::vector<dtPolyRef> libraryStarts;
    for (const Pair& pair : f.pairs)
    {
        NavPolyRef ref = 0;
        dtPolyRef libraryRef = 0;
        float p[3];
        f.ours.query->FindNearestPoly(pair.start, kExtents, &f.filter, &ref, p);
        f.library.query->findNearestPoly(pair.start, kExtents, &f.libraryFilter, &libraryRef, p);
        ourStarts.push_back(ref);
        libraryStarts.push_back(libraryRef);
    }
    float t, hit[3], normal[3];
    NavPolyRef path[kMaxPath];
    dtPolyRef libraryPath[kMaxPath];
    int count = 0;
    Alternating(
        state, 256,
        [&](size_t i) {
            const Pair& pair = f.pairs[i];
            benchmark::DoNotOptimize(f.ours.query->Raycast(ourStarts[i], pair.start, pair.end, &f.filter, &t, hit, normal, path, &count, kMaxPath));
        },
        [&](size_t i) {
            const Pair& pair = f.pairs[i];
            benchmark::DoNotOptimize(
                f.library.query->raycast(libraryStarts[i], pair.start, pair.end, &f.libraryFilter, &t, normal, libraryPath, &count, kMaxPath));
        });
}
} // namespace

BENCHMARK(PathQueryRatio);
BENCHMARK(RaycastRatio);
BENCHMARK(PathQueryOurs);
BENCHMARK(PathQueryLibrary);
BENCHMARK(RaycastOurs);
BENCHMARK(RaycastLibrary);
BENCHMARK_MAIN();
