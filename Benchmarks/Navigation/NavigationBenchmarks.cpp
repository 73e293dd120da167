// Navigation queries on a 64 x 64-cell mesh in 4 tiles with bounding-volume trees, made by
// the tile-set writer, against the same cells in the packaged navigation library (its own
// tile builder), both used bare: nearest polygons of both ends, the whole path and its
// straight path per query; and raycasts. Seeded pairs of points, the same for both.
//
// The crowd: one NavCrowd::Update of 100, 500 or 1,000 walking agents with seeded targets (the
// path searches of new targets are served untimed), with no worker against all workers, and our one-worker update against the library's crowd used bare
// with the same agents. Carving: one tile carved with a box against reloading it from the set.
#include "Benchmarks/ThreadClock.h"
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/NavCrowd.h"
#include "Runtime/NavMesh/NavMeshPathQuery.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Times two navigation implementations on the same cells, points and targets. A Fixture, built
// once on first use, owns both meshes, their queries and the seeded pairs, and compares the
// results of the two before a timed loop starts. The path and ray functions only read from it, and
// the ratio versions alternate short batches of both sides under the thread clock. The crowd
// functions build their own crowds on the shared meshes, wait until the paths are found, then time
// updates. Carving changes the shared mesh, so it puts the plain tile back in each pass.
const int kCells = 64;
// The 64 cells divide into 2 tiles per axis, 4 in all. LibraryMesh sets maxTiles to 4 to match, so
// change them together.
const int kTileCells = 32;
// The batches of 16 and of 256 both divide 1,024, so 64 or 4 of them visit each pair once before
// the index wraps.
const int kPairs = 1024;
const int kMaxPath = 256;
const int kMaxStraight = 64;
// Half sizes of the box searched around a point: 1 unit wide in x and z and 2 units high, the same
// for both sides.
const float kExtents[3] = {0.5f, 1.0f, 0.5f};

// OurMesh and SeededPairs each call this and must get the same layout, or points could be drawn
// inside a wall of the mesh.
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
    // The fixed seed repeats the same pairs in every run. The distributions are left to the
    // standard library's implementation, so another one may draw other pairs from the same seed.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> cell(0, kCells - 1);
    // Cells are 1 unit wide, so a point in cell 12 falls between 12.1 and 12.9. The margin keeps
    // points off cell edges, where the nearest polygon would be ambiguous.
    std::uniform_real_distribution<float> inside(0.1f, 0.9f);
    auto point = [&](float* p) {
        int x, z;
        // Both coordinates are drawn again until the cell is free. This ends quickly, because the
        // holes cover only a small part of the grid.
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
        // Start and end take numbers from one generator in turn, so an added or removed draw
        // shifts all later pairs.
        point(pair.start);
        point(pair.end);
    }
    return pairs;
}

// Our mesh, from the writer.
struct OurMesh
{
    // Kept after loading, since the carving and reload benchmarks read the tile from these bytes
    // again.
    std::vector<uint8_t> bytes;
    // The destructor frees both pointers, so this struct must have one owner and not be copied.
    NavTileMesh* mesh = nullptr;
    NavMeshPathQuery* query = nullptr;
    NavWriterSet set;

    OurMesh()
    {
        NavTileSetBuilder builder(Vector3f(0, 0, 0), kTileCells, kTileCells);
        builder.AddCells(BenchmarkCells());
        NavWriterOptions options;
        // The library tiles are built with buildBvTree, so ours need their trees too for the
        // nearest-polygon searches to compare alike.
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
        // The query was created on the mesh, so it goes first.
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
        // The library wants the tile size in world units; with 1-unit cells that is the cell count
        // itself.
        params.tileWidth = params.tileHeight = kTileCells;
        params.maxTiles = 4;
        // The limit is per tile. With 32-bit references, 4 tiles take 2 bits and 1,024 polygons
        // 10, which leaves 20 for the salt; the library refuses a mesh with fewer than 10 salt
        // bits.
        params.maxPolys = 1024;
        mesh->init(&params);
        // Walks the slots rather than the tiles; a slot without a header is empty and is passed
        // over.
        for (int i = 0; i < ours.mesh->GetMaxTiles(); ++i)
        {
            const NavTile* tile = ours.mesh->GetTile(i);
            if (tile->header)
                AddTile(tile);
        }
        query = dtAllocNavMeshQuery();
        // The node limit is the number our query is created with too, so neither search has the
        // larger pool.
        query->init(mesh, 8192);
    }
    ~LibraryMesh()
    {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Turns a finished tile back into the library's build input: float vertices become grid steps
    // from the tile's minimum corner, and neighbours change to the library's numbering. Polygons
    // keep their order, which CheckAgreement relies on when it compares polygon indices.
    void AddTile(const NavTile* tile)
    {
        const NavTileHeader& h = *tile->header;
        const float cs = 1.0f, ch = 0.1f;
        std::vector<unsigned short> verts;
        for (int v = 0; v < h.vertCount; ++v)
        {
            const float* p = &tile->verts[v * 3];
            // The cast truncates, so adding 0.5 rounds to the nearest step. In a tile that starts
            // at x = 32, a vertex at 37 gives 5 + 0.5, stored as 5; a height 0.2 above the minimum
            // gives 2.
            verts.push_back(static_cast<unsigned short>((p[0] - h.boundsMin[0]) / cs + 0.5f));
            verts.push_back(static_cast<unsigned short>((p[1] - h.boundsMin[1]) / ch + 0.5f));
            verts.push_back(static_cast<unsigned short>((p[2] - h.boundsMin[2]) / cs + 0.5f));
        }
        // Each polygon takes 2 x 6 entries in polys: six vertex indices, then six neighbours, with
        // 0xFFFF in the unused places of both halves.
        const int nvp = 6;
        std::vector<unsigned short> polys;
        // The library's default filter passes a polygon only if it shares a flag bit with the
        // include mask, so with flags of 0 every polygon would be blocked.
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
                // The portal test has to come first: a portal value is nonzero as well and would
                // otherwise be taken for a polygon index.
                if (k < p.vertCount && (p.neighbours[k] & NAV_EXT_LINK))
                {
                    // Portal directions of the library's build input: -x, +z, +x, -z.
                    static const unsigned short kDir[8] = {2, 0xF, 1, 0xF, 0, 0xF, 3, 0xF};
                    // The low three bits are the side, of which the even ones map to a direction.
                    // Side 0 (+x) becomes 0x8002 and side 4 (-x) becomes 0x8000; an odd side gets
                    // 0xF, which the library reads as a border without a portal.
                    n = static_cast<unsigned short>(0x8000 | kDir[p.neighbours[k] & 7]);
                }
                else if (k < p.vertCount && p.neighbours[k])
                {
                    // Our tiles store the index plus one, so that 0 can mean a wall; the build
                    // input counts from 0. A stored 7 becomes 6.
                    n = static_cast<unsigned short>(p.neighbours[k] - 1);
                }
                polys.push_back(n);
            }
        }
        // The zeroed fields leave out the detail mesh and off-mesh connections; without a detail
        // mesh the library triangulates the polygons itself.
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
        // The library adds these bounds back to the grid steps, so bmin must be the corner that
        // was subtracted from the vertices above.
        std::memcpy(params.bmin, h.boundsMin, sizeof(params.bmin));
        std::memcpy(params.bmax, h.boundsMax, sizeof(params.bmax));
        // These must be the divisors used for the vertices, since the library multiplies by them
        // to get world positions back.
        params.cs = cs;
        params.ch = ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added and frees it
        // along with the tile. If building fails, addTile is not called.
        if (!dtCreateNavMeshData(&params, &data, &size) || dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
            std::fprintf(stderr, "the library refused tile %d,%d\n", h.x, h.y);
    }
};

struct Fixture
{
    // Members are built in the order they are declared: the library mesh reads the tiles of ours,
    // so ours must stay above it.
    OurMesh ours;
    LibraryMesh library{ours};
    std::vector<Pair> pairs = SeededPairs(BenchmarkCells());
    NavQueryFilter filter;
    dtQueryFilter libraryFilter;

    // Runs inside the first call of TheFixture, which the benchmarks make before their loops, so
    // it is not timed.
    Fixture() { CheckAgreement(); }

    // How far the two agree. The searches differ by design (a node stands where the step from
    // its parent crosses the portal, not at the portal's middle, and the estimate is the
    // distance from the end to the polygon, not to the node), so they pick other corridors
    // among ones of nearly equal cost; the corner counts are compared on the paths that cross
    // the same polygons too, where only the funnel decides them.
    void CheckAgreement()
    {
        // Makes both query functions keep their polygons and length. It is cleared at the end, so
        // the timed queries skip that work.
        recording = true;
        int differentPaths = 0, differentCorners = 0, libraryPartial = 0, ourPartial = 0, samePolygons = 0, cornersOnSame = 0;
        double ourTotal = 0, libraryTotal = 0;
        for (const Pair& pair : pairs)
        {
            int ourPolys, ourCorners, libraryPolys, libraryCorners;
            if (NavStatusDetail(OurQuery(pair, &ourPolys, &ourCorners), NAV_PARTIAL_RESULT))
                ++ourPartial;
            // Copied now, because the library query below overwrites lastPath and lastLength.
            const std::vector<std::pair<int, int>> ourPath = lastPath;
            const float ourLength = lastLength;
            if (dtStatusDetail(LibraryQuery(pair, &libraryPolys, &libraryCorners), DT_PARTIAL_RESULT))
                ++libraryPartial;
            ourTotal += ourLength;
            libraryTotal += lastLength;
            // Compares only the number of polygons. Two paths of 12 polygons through different
            // gaps do not count here; the comparison of the lists below tells them apart.
            differentPaths += ourPolys != libraryPolys;
            differentCorners += ourCorners != libraryCorners;
            if (ourPath == lastPath)
            {
                ++samePolygons;
                cornersOnSame += ourCorners != libraryCorners;
            }
        }
        std::fprintf(stderr,
                     "%d pairs: %d partial paths here, %d in the library; path lengths differ in %d, corner counts in %d; "
                     "%d cross the same polygons, with other corner counts in %d of them; straight paths %.1f long here, %.1f in the library\n",
                     kPairs, ourPartial, libraryPartial, differentPaths, differentCorners, samePolygons, cornersOnSame, ourTotal, libraryTotal);
        recording = false;
    }

    // While the agreement is checked: the last query's polygons as (tile x + 64 tile y, polygon
    // index), comparable across the two.
    bool recording = false;
    std::vector<std::pair<int, int>> lastPath;
    float lastLength = 0; // of the last straight path

    // Adds up the segments between neighbouring corners. (0,0,0), (3,0,4), (3,0,6) give 5 + 2 = 7;
    // with no corner or just one the length is 0. When not recording, the loop ends at its first
    // test.
    void RecordLength(const float* points, int n)
    {
        lastLength = 0;
        for (int i = 1; recording && i < n; ++i)
        {
            const float* a = points + 3 * (i - 1);
            const float* b = points + 3 * i;
            lastLength += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
        }
    }

    // Snaps both ends to the mesh, searches between the snapped points and pulls the corridor
    // straight. The status returned is that of the polygon search, which carries the
    // partial-result bit CheckAgreement counts; the straight path's status is not passed on.
    NavStatus OurQuery(const Pair& pair, int* polys, int* corners)
    {
        NavPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        ours.query->FindNearestPoly(pair.start, kExtents, &filter, &startRef, start);
        ours.query->FindNearestPoly(pair.end, kExtents, &filter, &endRef, end);
        NavPolyRef path[kMaxPath];
        int count = 0;
        // The sliced search is run in one go: the budget of about a billion steps stands for no
        // limit. If the start call already settles the result, there is nothing to update and the
        // search is finalized directly.
        if (NavStatusInProgress(ours.query->InitSlicedFindPath(startRef, endRef, start, end, &filter)))
            ours.query->UpdateSlicedFindPath(1 << 30, nullptr);
        NavStatus status = ours.query->FinalizeSlicedFindPath(path, &count, kMaxPath);
        float straight[kMaxStraight * 3];
        unsigned char flags[kMaxStraight];
        NavPolyRef refs[kMaxStraight];
        int n = 0;
        // Without a corridor there is nothing to straighten, and n stays 0.
        if (count)
            ours.query->FindStraightPath(start, end, path, count, straight, flags, refs, &n, kMaxStraight);
        RecordLength(straight, n);
        lastPath.clear();
        for (int i = 0; recording && i < count; ++i)
        {
            const NavTile* tile = nullptr;
            const NavPoly* poly = nullptr;
            ours.mesh->GetTileAndPolyByRefUnsafe(path[i], &tile, &poly);
            // References of the two meshes cannot be compared directly, so each polygon is named
            // by tile and index. Tile (1,1) gives 65; the factor of 64 keeps the keys unique while
            // tile x stays below 64.
            lastPath.emplace_back(tile->header->x + 64 * tile->header->y, int(poly - tile->polys));
        }
        *polys = count;
        *corners = n;
        return status;
    }

    // Same steps and buffer sizes as OurQuery, but with the library's findPath in a single call.
    // Keep the two alike, or the ratio measures different work.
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
        RecordLength(straight, n);
        lastPath.clear();
        for (int i = 0; recording && i < count; ++i)
        {
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            library.mesh->getTileAndPolyByRefUnsafe(path[i], &tile, &poly);
            lastPath.emplace_back(tile->header->x + 64 * tile->header->y, int(poly - tile->polys));
        }
        *polys = count;
        *corners = n;
        return status;
    }
};

Fixture& TheFixture()
{
    // Built by whichever benchmark runs first and shared by all later ones until the process ends.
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
        // Passing the status through DoNotOptimize keeps the compiler from discarding the query.
        // The index wraps after 1,024 queries.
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
    // Start polygons are looked up before the loop, so that only the ray itself is timed.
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
        // This overload returns the hit as the fraction t and a normal, whereas our call also
        // fills in a hit point.
        benchmark::DoNotOptimize(f.library.query->raycast(starts[i % kPairs], pair.start, pair.end, &f.libraryFilter, &t, normal, path, &count, kMaxPath));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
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
        // Three clock reads bound two intervals: t1 both ends our batch and starts the library's,
        // so nothing falls between them.
        double t0 = ThreadCpuNanoseconds();
        for (int k = 0; k < batch; ++k)
            ours((i + k) % kPairs);
        double t1 = ThreadCpuNanoseconds();
        for (int k = 0; k < batch; ++k)
            library((i + k) % kPairs);
        double t2 = ThreadCpuNanoseconds();
        oursNs += t1 - t0;
        libraryNs += t2 - t1;
        // Advances once for both sides, which is why they get identical pairs. With a batch of 16,
        // pass 1 takes pairs 16 to 31 and pass 64 is back at pair 0.
        i += batch;
        queries += batch;
    }
    // The benchmark's own time column covers both batches together, so the comparison has to be
    // read from these counters. 900 ns against 1,200 ns gives a ratio of 0.75; below 1 ours is
    // faster.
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
    // Each side needs its own list, as a reference is valid only in the mesh it came from.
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
    // A ray is much shorter than a path query, so 256 of them share the cost of a clock read.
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

const float kCrowdStep = 1.0f / 30.0f;
// New targets this often; the path searches they start are served before timing resumes.
const int kRetargetFrames = 300;

// Our crowd with `agents` agents at the seeded starts, walking to the seeded ends.
struct OurCrowd
{
    NavCrowd crowd;
    NavContext context;
    std::vector<int> handles;
    Fixture& f;

    OurCrowd(Fixture& fixture, int agents) : f(fixture)
    {
        // A large search budget serves new targets within a few untimed updates; the timed
        // updates start no searches.
        crowd.Init(agents, 1 << 20);
        // Reads the header of slot 0, so the mesh must be loaded before a crowd is made.
        crowd.SetTileMesh(f.ours.mesh, 10.0f * f.ours.mesh->GetTile(0)->header->agentRadius);
        context.timersEnabled = false;
        NavCrowdAgentParams params;
        // Radius, height, acceleration, speed and avoidance type repeat those in LibraryCrowd; a
        // change belongs in both.
        params.radius = 0.4f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.updateFlags = NAV_CROWD_SEPARATION | NAV_CROWD_AUTO_TRAVERSE | NAV_CROWD_BRAKING;
        params.avoidanceType = 3;
        // With at most 1,000 agents and 1,024 pairs the index does not wrap, so each agent has a
        // start of its own.
        for (int i = 0; i < agents; ++i)
        {
            int h = -1;
            crowd.AddAgent(h, f.pairs[size_t(i) % kPairs].start, params);
            handles.push_back(h);
        }
        Retarget(0);
    }
    // Updates until every path search is served, so that the agents walk.
    void Settle()
    {
        // The cap ends the loop even if a request is never served. Each update is a full step, so
        // agents already walk while others wait.
        for (int i = 0; i < 2000 && crowd.GetMoveRequestCount() > 0; ++i)
            crowd.Update(kCrowdStep, &context);
    }
    void Retarget(int round)
    {
        for (size_t i = 0; i < handles.size(); ++i)
        {
            // Each round shifts the pairs by 7 and swaps ends for starts. Agent 3 goes to the end
            // of pair 3 in round 0, to the start of pair 10 in round 1 and to the end of pair 17
            // in round 2.
            const Pair& pair = f.pairs[(i + size_t(round) * 7) % kPairs];
            const float* target = round & 1 ? pair.start : pair.end;
            NavPolyRef ref = 0;
            float nearest[3];
            f.ours.query->FindNearestPoly(target, kExtents, &f.filter, &ref, nearest);
            crowd.RequestMoveTarget(handles[i], ref, nearest);
        }
    }
};

// The library's crowd with the same agents and targets.
struct LibraryCrowd
{
    dtCrowd* crowd = dtAllocCrowd();
    Fixture& f;
    int count;

    LibraryCrowd(Fixture& fixture, int agents) : f(fixture), count(agents)
    {
        // 0.5 is the largest radius the crowd must handle; the agents' 0.4 has to stay within it.
        crowd->init(agents, 0.5f, f.library.mesh);
        dtCrowdAgentParams params = {};
        params.radius = 0.4f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        // Ranges in multiples of the radius: 4.8 units for neighbours and 12 for path shortcuts.
        params.collisionQueryRange = 0.4f * 12.0f;
        params.pathOptimizationRange = 0.4f * 30.0f;
        params.separationWeight = 2.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                             DT_CROWD_OPTIMIZE_TOPO;
        params.obstacleAvoidanceType = 3;
        // A new crowd hands out its slots in order, so agent i has index i. Settle and Retarget
        // count on that instead of storing the indices.
        for (int i = 0; i < agents; ++i)
            crowd->addAgent(f.pairs[size_t(i) % kPairs].start, &params);
        Retarget(0);
    }
    // Until every agent has its path too, so that both crowds walk alike.
    void Settle()
    {
        // Checks before it updates, so a settled crowd is not moved. A failed request is not among
        // the waiting states and does not hold up the loop.
        for (int i = 0; i < 5000; ++i)
        {
            bool waiting = false;
            for (int k = 0; k < count && !waiting; ++k)
            {
                const unsigned char t = crowd->getAgent(k)->targetState;
                waiting = t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            }
            if (!waiting)
                return;
            crowd->update(kCrowdStep, nullptr);
        }
    }
    ~LibraryCrowd() { dtFreeCrowd(crowd); }
    void Retarget(int round)
    {
        for (int i = 0; i < count; ++i)
        {
            // Must pick pairs exactly as OurCrowd::Retarget does, or the two crowds walk different
            // routes.
            const Pair& pair = f.pairs[(size_t(i) + size_t(round) * 7) % kPairs];
            const float* target = round & 1 ? pair.start : pair.end;
            dtPolyRef ref = 0;
            float nearest[3];
            crowd->getNavMeshQuery()->findNearestPoly(target, kExtents, crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(i, ref, nearest);
        }
    }
};

// Args: agents, workers (-1: one per processor but the calling thread's).
void CrowdUpdateOurs(benchmark::State& state)
{
    const int agents = int(state.range(0));
    // 0 means no workers, so the calling thread does all the work; a negative argument asks for a
    // count that fits the machine.
    const int workers = state.range(1) < 0 ? JobWorkerCountForProcessors(GetProcessorCount()) : int(state.range(1));
    CreateJobScheduler(workers, kDefaultJobSpinMicroseconds);
    {
        // The inner block destroys the crowd before the scheduler its updates run on.
        OurCrowd c(TheFixture(), agents);
        c.Settle();
        int frame = 0, round = 0;
        for (auto _ : state)
        {
            c.crowd.Update(kCrowdStep, &c.context);
            if (++frame % kRetargetFrames == 0)
            {
                // New targets and the updates that serve them are kept out of the measured time.
                state.PauseTiming();
                c.Retarget(++round);
                c.Settle();
                state.ResumeTiming();
            }
        }
        state.counters["workers"] = workers;
    }
    DestroyJobScheduler();
    // Counts one item per agent and update, so the rates of different crowd sizes can be compared.
    state.SetItemsProcessed(state.iterations() * agents);
}

// Counterpart of CrowdUpdateOurs with the same retarget rhythm; it needs no scheduler, as the
// library updates on the calling thread.
void CrowdUpdateLibrary(benchmark::State& state)
{
    const int agents = int(state.range(0));
    LibraryCrowd c(TheFixture(), agents);
    c.Settle();
    int frame = 0, round = 0;
    for (auto _ : state)
    {
        c.crowd->update(kCrowdStep, nullptr);
        if (++frame % kRetargetFrames == 0)
        {
            state.PauseTiming();
            c.Retarget(++round);
            c.Settle();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * agents);
}

// Our one-worker update and the library's, alternating in batches of 5 updates.
void CrowdUpdateRatio(benchmark::State& state)
{
    const int agents = int(state.range(0));
    // With no workers all jobs stay on this thread. The thread clock below would miss work done on
    // any other.
    CreateJobScheduler(0, 0);
    {
        OurCrowd ours(TheFixture(), agents);
        LibraryCrowd library(TheFixture(), agents);
        ours.Settle();
        library.Settle();
        int round = 0;
        double oursNs = 0, libraryNs = 0;
        size_t updates = 0;
        for (auto _ : state)
        {
            const double t0 = ThreadCpuNanoseconds();
            for (int k = 0; k < 5; ++k)
                ours.crowd.Update(kCrowdStep, &ours.context);
            const double t1 = ThreadCpuNanoseconds();
            for (int k = 0; k < 5; ++k)
                library.crowd->update(kCrowdStep, nullptr);
            const double t2 = ThreadCpuNanoseconds();
            oursNs += t1 - t0;
            libraryNs += t2 - t1;
            updates += 5;
            if (updates % kRetargetFrames == 0)
            {
                // Needs no pause, as it lies outside the clock reads that feed the counters. The
                // round is raised once and then shared, so both crowds get the same targets.
                ours.Retarget(++round);
                library.Retarget(round);
                ours.Settle();
                library.Settle();
            }
        }
        state.counters["ours_us"] = oursNs / updates / 1000.0;
        state.counters["library_us"] = libraryNs / updates / 1000.0;
        state.counters["ratio"] = oursNs / libraryNs;
        // Both crowds are really walking: their mean speeds after the run.
        double ourSpeed = 0, librarySpeed = 0;
        // Horizontal speed only. Mean speeds near 0 would mean standing agents, whose updates say
        // little about walking ones.
        for (int h : ours.handles)
            ourSpeed += std::hypot(ours.crowd.GetAgent(h)->velocity[0], ours.crowd.GetAgent(h)->velocity[2]);
        for (int i = 0; i < agents; ++i)
            librarySpeed += std::hypot(library.crowd->getAgent(i)->vel[0], library.crowd->getAgent(i)->vel[2]);
        state.counters["ours_speed"] = ourSpeed / agents;
        state.counters["library_speed"] = librarySpeed / agents;
    }
    DestroyJobScheduler();
}

// One tile carved with a 3 x 3 box (import, carve, rebuild, swap in) against reloading it.
void CarveTileWithBox(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const NavTile* tile = f.ours.mesh->GetTileAt(0, 0, 0);
    // Hull and mesh are both expressed relative to the tile's centre. If the tile spans 0 to 32,
    // the box from x = 5 to 8 becomes -11 to -8.
    const Vector3f center = (Vector3f(tile->header->boundsMin) + Vector3f(tile->header->boundsMax)) * 0.5f;
    CarveHull hull;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector3f min = Vector3f(5, -1, 5) - center, max = Vector3f(8, 1, 8) - center;
    for (int k = 0; k < 3; ++k)
    {
        // Normals point outwards, so a point is inside when normal times point plus distance is at
        // most 0 for all six planes. For the side at x = -11 a point at -10 gives 10 - 11 = -1,
        // inside.
        hull.planes[hull.planeCount++] = {-axes[k], Dot(axes[k], min)};
        hull.planes[hull.planeCount++] = {axes[k], -Dot(axes[k], max)};
    }
    for (auto _ : state)
    {
        // Fetched in every pass, because the swap and the reload below replace the tile.
        tile = f.ours.mesh->GetTileAt(0, 0, 0);
        CarvePolyMesh mesh;
        mesh.ImportTile(tile, center);
        mesh.CarveHulls(&hull, 1);
        mesh.Finalize();
        unsigned char* data = nullptr;
        int size = 0;
        if (!BuildCarvedTile(mesh, tile, center, &data, &size))
        {
            // Leaves before the mesh is touched, so the fixture keeps its plain tile.
            // SkipWithError does not end the loop by itself, hence the break.
            state.SkipWithError("the carved tile could not be built");
            break;
        }
        // Taken while the tile is still in the mesh; both the removal and the adding of its
        // replacement use it.
        const NavTileRef ref = f.ours.mesh->GetTileRef(tile);
        f.ours.mesh->RemoveTile(ref, nullptr, nullptr);
        NavTileRef added = 0;
        f.ours.mesh->AddTile(data, size, NAV_TILE_OWNS_DATA, ref, &added);
        // Puts the uncarved tile back, untimed, so that each pass carves the same input and later
        // benchmarks query the mesh they expect.
        state.PauseTiming();
        f.ours.mesh->ReloadTileFromSet(f.ours.bytes.data(), int(f.ours.bytes.size()), 0);
        state.ResumeTiming();
    }
}

void ReloadTileFromSet(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.ours.mesh->ReloadTileFromSet(f.ours.bytes.data(), int(f.ours.bytes.size()), 0));
}
} // namespace

BENCHMARK(CrowdUpdateRatio)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
// Gives six runs, each crowd size without and with workers. The CPU column counts the calling
// thread only, so compare these by the wall time.
BENCHMARK(CrowdUpdateOurs)->ArgsProduct({{100, 500, 1000}, {0, -1}})->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdUpdateLibrary)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(CarveTileWithBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReloadTileFromSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(PathQueryRatio);
BENCHMARK(RaycastRatio);
BENCHMARK(PathQueryOurs);
BENCHMARK(PathQueryLibrary);
BENCHMARK(RaycastOurs);
BENCHMARK(RaycastLibrary);
BENCHMARK_MAIN();
