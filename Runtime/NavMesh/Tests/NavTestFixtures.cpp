/*
 * Builds the small sets the tests share and loads them the way a program would: a set is written
 * to bytes, the bytes start a mesh, and a query is made on that mesh. LoadedNavMesh owns all three
 * and adds short helpers for finding polygons and running a whole search. The set functions
 * describe cells to a builder, whose tile size decides how the floor is split. Tests rely on the
 * resulting polygon order, so changing a shape or the order of the calls changes their expected
 * references.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

LoadedNavMesh::LoadedNavMesh(const NavWriterSet& set, int maxNodes) : LoadedNavMesh(WriteNavTileSet(set), maxNodes)
{
}

LoadedNavMesh::LoadedNavMesh(std::vector<uint8_t> bytes, int maxNodes) : m_Bytes(std::move(bytes))
{
    // The bytes are kept for the life of the object, so that tests can reload single tiles from
    // them later.
    m_Mesh = NavAllocTileMesh();
    // The status is stored and not thrown, because some tests load broken sets on purpose and
    // compare the error.
    m_InitStatus = m_Mesh->InitFromTileSet(m_Bytes.data(), static_cast<int>(m_Bytes.size()));
    m_Query = NavAllocPathQuery(m_Mesh, maxNodes);
}

LoadedNavMesh::~LoadedNavMesh()
{
    // The query was made on the mesh, so it goes first.
    NavFreePathQuery(m_Query);
    NavFreeTileMesh(m_Mesh);
}

NavPolyRef LoadedNavMesh::PolyAt(float x, float y, float z) const
{
    const float center[3] = {x, y, z};
    // Half sizes of the box: 0.5 sideways is half a cell, and 1 up and down keeps the two layers,
    // 3 apart, from being confused.
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    NavQueryFilter filter;
    // Stays 0 if the search writes no reference, so callers can compare with 0.
    NavPolyRef ref = 0;
    float nearest[3];
    m_Query->FindNearestPoly(center, extents, &filter, &ref, nearest);
    return ref;
}

NavPolyRef LoadedNavMesh::PolyRef(int tx, int ty, int layer, int index) const
{
    const NavTile* tile = m_Mesh->GetTileAt(tx, ty, layer);
    // The index is not checked against the tile. It may also name a connection, which comes after
    // the ground polygons.
    return tile ? m_Mesh->GetPolyRefBase(tile) | static_cast<NavPolyRef>(index) : 0;
}

NavStatus LoadedNavMesh::FindPath(const float* start, const float* end, std::vector<NavPolyRef>& path, const NavQueryFilter& filter,
                                  int maxPath)
{
    // The query writes into a plain array, so the vector is given its full length first and cut to
    // the real count at the end.
    path.assign(static_cast<size_t>(maxPath), 0);
    const NavPolyRef startRef = PolyAt(start[0], start[1], start[2]);
    const NavPolyRef endRef = PolyAt(end[0], end[1], end[2]);
    NavStatus status = m_Query->InitSlicedFindPath(startRef, endRef, start, end, &filter);
    // The budget is meant to finish the search in one call. A search that did not start skips
    // this, and the status returned is the one from finalizing.
    if (NavStatusInProgress(status))
        status = m_Query->UpdateSlicedFindPath(100000, nullptr);
    int count = 0;
    status = m_Query->FinalizeSlicedFindPath(path.data(), &count, maxPath);
    path.resize(static_cast<size_t>(count));
    return status;
}

namespace
{
NavWriterCells Cells(float x, float y, float z, int countX, int countZ)
{
    NavWriterCells cells;
    cells.origin = Vector3f(x, y, z);
    cells.countX = countX;
    cells.countZ = countZ;
    return cells;
}
} // namespace

NavWriterSet HoleTileSet(const NavWriterOptions& options)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 3, 3);
    NavWriterCells cells = Cells(0, 0, 0, 3, 3);
    // The range is from cell (1, 1) up to but not including (2, 2), so one cell goes and 8 of 9
    // remain.
    cells.holes.push_back({1, 1, 2, 2});
    builder.AddCells(cells);
    return builder.Build(options);
}

NavWriterSet FourTileSet(const NavWriterOptions& options)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    // The 4 x 4 cells are cut by the tile size of 2 into four tiles of 4 polygons each.
    builder.AddCells(Cells(0, 0, 0, 4, 4));
    return builder.Build(options);
}

NavWriterSet ConnectionTileSet(const NavWriterOptions& options)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    builder.AddCells(Cells(0, 0, 0, 4, 2));
    NavWriterConnection oneWay;
    oneWay.start = Vector3f(1.5f, 0, 0.5f);
    oneWay.end = Vector3f(2.5f, 0, 0.5f);
    oneWay.bidirectional = false;
    // Added first, so it becomes polygon 4 of tile (0, 0) and the two-way one polygon 5. Tests use
    // these numbers.
    builder.AddConnection(oneWay);
    NavWriterConnection twoWay;
    twoWay.start = Vector3f(1.5f, 0, 1.5f);
    twoWay.end = Vector3f(2.5f, 0, 1.5f);
    builder.AddConnection(twoWay);
    return builder.Build(options);
}

NavWriterSet LayeredTileSet(const NavWriterOptions& options)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    builder.AddCells(Cells(0, 0, 0, 2, 2));
    NavWriterCells upper = Cells(0, 3, 0, 2, 2);
    upper.layer = 1;
    builder.AddCells(upper);
    return builder.Build(options);
}

NavWriterSet CorridorTileSet(int length, const NavWriterOptions& options)
{
    // The tile is a square as wide as the corridor is long, so no length splits it.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), static_cast<float>(length), static_cast<float>(length));
    builder.AddCells(Cells(0, 0, 0, length, 1));
    return builder.Build(options);
}

NavWriterSet OpenFloorTileSet(int countX, int countZ, const NavWriterOptions& options)
{
    // The longer side sets the tile size, which keeps the whole floor in one tile.
    const float size = static_cast<float>(countX > countZ ? countX : countZ);
    NavTileSetBuilder builder(Vector3f(0, 0, 0), size, size);
    builder.AddCells(Cells(0, 0, 0, countX, countZ));
    return builder.Build(options);
}

CarveHull CarveBoxHull(const Vector3f& min, const Vector3f& max)
{
    CarveHull hull;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int k = 0; k < 3; ++k)
    {
        // A point p is inside where Dot(normal, p) + distance is not positive for every plane.
        // With x from 2 to 5 the pairs are (-1, 2) and (1, -5), and x = 3 gives -1 and -2.
        hull.planes[hull.planeCount++] = {-axes[k], Dot(axes[k], min)};
        hull.planes[hull.planeCount++] = {axes[k], -Dot(axes[k], max)};
    }
    return hull;
}

NavWriterSet BundleLayoutSet()
{
    const char* source = std::getenv("QUARN_SOURCE");
    // Without the variable the path starts at the working directory. A file that cannot be opened
    // throws, so the test fails with the path in its message.
    const std::string path = std::string(source ? source : ".") + "/Data/Navigation/TestLayout.json";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return NavWriterSetFromJson(nlohmann::ordered_json::parse(in));
}
