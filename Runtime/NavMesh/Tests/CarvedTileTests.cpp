/*
 * Rebuilds tile blobs from carved polygon meshes and checks both the raw bytes and the behaviour
 * of the loaded result. The tests follow one path: import a tile relative to its center, remove,
 * add or carve polygons, build a blob, and in two cases swap it for the loaded tile. The same
 * center has to go into the import, the added polygons or hulls, and the build, or the pieces
 * would land displaced. A built blob belongs to the test until AddTile takes it over.
 */
#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
Vector3f TileCenter(const NavTile* tile)
{
    // The midpoint of the tile's bounds, used as the origin for all carving coordinates below.
    return (Vector3f(tile->header->boundsMin) + Vector3f(tile->header->boundsMax)) * 0.5f;
}

// A blob's views (owning a NavAlloc'd blob).
struct CarvedBlob
{
    unsigned char* data = nullptr;
    int size = 0;
    // Frees the blob also when an assertion leaves the test early. Once a tile mesh has taken the
    // blob, data must be set to null first, or it would be freed twice.
    ~CarvedBlob() { NavFree(data); }
    const NavTileHeader& Header() const { return *reinterpret_cast<const NavTileHeader*>(data); }
    template <typename T>
    const T* At(int64_t offset) const { return reinterpret_cast<const T*>(data + offset); }
    // Vertices start at byte 104 and take three floats each, so with 8 of them the polygons begin
    // at 104 + 96 = 200.
    const NavPoly* Polys() const { return At<NavPoly>(104 + int64_t(Header().vertCount) * 12); }
    // Each section's offset is the sum of those before it, so the header counts must be right
    // before anything here can be read. With 8 vertices, 3 polygons and 12 links this gives 104 +
    // 96 + 108 + 144 = 452.
    int64_t DetailMeshesOffset() const { return 104 + int64_t(Header().vertCount) * 12 + int64_t(Header().polyCount) * 36 + int64_t(Header().linkCapacity) * 12; }
    const NavPolyDetail* Details() const { return At<NavPolyDetail>(DetailMeshesOffset()); }
    // A detail triangle is four 16-bit values: three corner indices, then its edge flags. Hence
    // the steps of 4 in the tests.
    const uint16_t* Tris() const { return At<uint16_t>(DetailMeshesOffset() + int64_t(Header().detailMeshCount) * 12 + int64_t(Header().detailVertCount) * 12); }
};
} // namespace

TEST(CarvedTile, CarvedPolygonsGetFanDetailWithEdgeFlags)
{
    LoadedNavMesh nav(CorridorTileSet(3));
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    const Vector3f center = TileCenter(tile);
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.ImportTile(tile, center));
    ASSERT_EQ(mesh.GetPolyCount(), 3u);
    // Replace the middle cell by a pentagon and a triangle made by carving.
    const Vector3f pentagon[5] = {Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(1.5f, 0, 1), Vector3f(2, 0, 0.5f), Vector3f(1.5f, 0, 0)};
    const Vector3f triangle[3] = {Vector3f(1.5f, 0, 1), Vector3f(2, 0, 1), Vector3f(2, 0, 0.5f)};
    // Leaves the two outer cells at 0 and 1, so the pentagon becomes polygon 2 and the triangle
    // polygon 3.
    mesh.RemovePoly(1);
    Vector3f local[5];
    for (int i = 0; i < 5; ++i)
        local[i] = pentagon[i] - center;
    // Source index 1 ties the piece to the removed cell; the last argument marks it as carved,
    // which selects fan detail in place of the copied triangles.
    mesh.AddPolygon(local, 5, 1, 1);
    for (int i = 0; i < 3; ++i)
        local[i] = triangle[i] - center;
    mesh.AddPolygon(local, 3, 1, 1);
    mesh.Finalize();
    ASSERT_EQ(mesh.GetPolyCount(), 4u);

    CarvedBlob blob;
    ASSERT_TRUE(BuildCarvedTile(mesh, tile, center, &blob.data, &blob.size));
    const NavTileHeader& h = blob.Header();
    EXPECT_EQ(h.polyCount, 4);
    EXPECT_EQ(h.detailMeshCount, 4);
    EXPECT_EQ(h.bvNodeCount, 0);
    // One link per polygon edge: two squares, the pentagon and the triangle.
    EXPECT_EQ(h.linkCapacity, 4 + 4 + 5 + 3);
    // A fan over n corners has n - 2 triangles, so the pentagon adds 3 and the triangle 1 to the
    // squares' 2 each.
    EXPECT_EQ(h.detailTriCount, 2 + 2 + 3 + 1);
    const uint16_t* tris = blob.Tris();
    const NavPolyDetail& pent = blob.Details()[2];
    ASSERT_EQ(pent.triCount, 3);
    // The flags add 1, 4 and 16 for a triangle's first, second and third edge when it lies on the
    // polygon's outline. The fan's first triangle (0, 1, 2) has two such edges, 1 + 4 = 5; the
    // middle one has 4; the last, (0, 3, 4), has 4 + 16 = 20. A lone triangle has all three, 21.
    EXPECT_EQ(tris[(pent.triBase + 0) * 4 + 3], 5);
    EXPECT_EQ(tris[(pent.triBase + 1) * 4 + 3], 4);
    EXPECT_EQ(tris[(pent.triBase + 2) * 4 + 3], 20);
    EXPECT_EQ(tris[(pent.triBase + 2) * 4 + 2], 4);
    EXPECT_EQ(tris[(blob.Details()[3].triBase) * 4 + 3], 21);
    // Uncarved cells keep their copied detail.
    EXPECT_EQ(blob.Details()[0].triCount, 2);
    EXPECT_EQ(tris[3], 5);
    // The pentagon's edge along z = 0 lies on the tile's minimum-z bound; the edge it shares
    // with the triangle is internal.
    const NavPoly& p = blob.Polys()[2];
    EXPECT_EQ(p.neighbours[4], 0x8006);
    // Edge 2 runs from (1.5, 1) to (2, 0.5), the triangle's slanted side. Internal neighbours are
    // index plus 1, so 4 names polygon 3, and the 1 on edge 0 names the first cell.
    EXPECT_EQ(p.neighbours[2], 4);
    EXPECT_EQ(p.neighbours[0], 1);

    // The rebuilt blob loads.
    NavTileMesh& navMesh = nav.Mesh();
    // Taken while the tile is still loaded, since both the removal and the following AddTile need
    // it.
    const NavTileRef ref = navMesh.GetTileRef(tile);
    ASSERT_EQ(navMesh.RemoveTile(ref, nullptr, nullptr), NAV_SUCCESS);
    ASSERT_EQ(navMesh.AddTile(blob.data, blob.size, NAV_TILE_OWNS_DATA, ref, nullptr), NAV_SUCCESS);
    blob.data = nullptr;
}

TEST(CarvedTile, ConnectionsSurviveAndACompletelyCarvedTileKeepsOnlyThem)
{
    LoadedNavMesh nav(ConnectionTileSet());
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    const Vector3f center = TileCenter(tile);
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.ImportTile(tile, center));
    EXPECT_EQ(mesh.GetPolyCount(), 4u); // the connection polygons are not imported
    // Ten units wide around the tile's center, which covers all the ground polygons.
    const CarveHull all = CarveBoxHull(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    ASSERT_TRUE(mesh.CarveHulls(&all, 1));
    mesh.Finalize();
    EXPECT_EQ(mesh.GetPolyCount(), 0u);

    CarvedBlob blob;
    ASSERT_TRUE(BuildCarvedTile(mesh, tile, center, &blob.data, &blob.size));
    const NavTileHeader& h = blob.Header();
    // Read from the mesh because the connection endpoints are appended after whatever vertices it
    // still holds.
    const int V = static_cast<int>(mesh.GetVertexCount());
    EXPECT_EQ(h.polyCount, 2);
    EXPECT_EQ(h.firstOffMeshPoly, 0);
    EXPECT_EQ(h.vertCount, V + 4);
    // No ground edges remain, so the 8 links are four for each of the two connections.
    EXPECT_EQ(h.linkCapacity, 8);
    const float* verts = blob.At<float>(104);
    // The connections' endpoints are the source tile's last four vertices, and they arrive in the
    // tile's own coordinates, not relative to the center.
    EXPECT_EQ(verts[(V + 0) * 3 + 0], tile->verts[(tile->header->vertCount - 4) * 3]);
    EXPECT_EQ(verts[(V + 3) * 3 + 0], 2.5f);
    const NavPoly& second = blob.Polys()[1];
    EXPECT_EQ(second.vertIndices[0], V + 2);
    EXPECT_EQ(second.vertIndices[1], V + 3);
    EXPECT_EQ(second.GetKind(), NAV_POLYKIND_OFFMESH_CONNECTION);
}

TEST(CarvedTile, HeightMeshTrianglesThatWouldShiftBelowZeroAreDropped)
{
    // A height-mesh cell with one extra triangle naming polygon corners (indices 0..2).
    NavWriterOptions options;
    options.heightMesh = true;
    NavWriterSet set = CorridorTileSet(1, options);
    LoadedNavMesh nav(set);
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    // Written straight into the loaded tile, because the build copies the detail triangles from
    // there. Indices below the corner count of 4 name polygon corners and higher ones the height
    // mesh's vertices, so with one corner fewer (4, 6, 7) becomes (3, 5, 6), while (0, 1, 2) would
    // begin at -1.
    uint16_t* tri = &tile->detailTris[0];
    tri[0] = 0;
    tri[1] = 1;
    tri[2] = 2;
    const Vector3f center = TileCenter(tile);
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.ImportTile(tile, center));
    // The quad carved into a triangle: a shift of 3 - 4 = -1.
    mesh.RemovePoly(0);
    const Vector3f corner[3] = {Vector3f(0, 0, 0) - center, Vector3f(0, 0, 1) - center, Vector3f(1, 0, 1) - center};
    mesh.AddPolygon(corner, 3, 0, 1);
    CarvedBlob blob;
    ASSERT_TRUE(BuildCarvedTile(mesh, tile, center, &blob.data, &blob.size));
    EXPECT_EQ(blob.Header().detailTriCount, 1);
    EXPECT_EQ(blob.Details()[0].triCount, 1);
    // Dropping a triangle does not drop vertices: all four height vertices stay.
    EXPECT_EQ(blob.Details()[0].vertCount, 4);
    // The kept triangle (4, 6, 7) names the height mesh's vertices, now from index 3.
    EXPECT_EQ(blob.Tris()[0], 3);
    EXPECT_EQ(blob.Tris()[1], 5);
    EXPECT_EQ(blob.Tris()[2], 6);
    EXPECT_EQ(blob.Tris()[3], 0);
}

TEST(CarvedTile, PathsGoRoundACarvedBoxUntilTheTileIsRestored)
{
    // One 5 x 5 tile; a box carved out of its middle column from z = 0 to 4.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 5, 5);
    NavWriterCells cells;
    cells.countX = cells.countZ = 5;
    builder.AddCells(cells);
    NavWriterSet set = builder.Build(NavWriterOptions());
    set.maxPolys = 256; // room for the pieces
    LoadedNavMesh nav(set);
    NavTileMesh& navMesh = nav.Mesh();
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {4.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(nav.FindPath(a, b, path), NAV_SUCCESS);
    EXPECT_EQ(path.size(), 5u);

    const NavTile* tile = navMesh.GetTileAt(0, 0, 0);
    const Vector3f center = TileCenter(tile);
    CarvePolyMesh mesh;
    ASSERT_TRUE(mesh.ImportTile(tile, center));
    // The box starts at z = -1, beyond the tile's edge, so no strip of floor is left at z = 0. The
    // only way across is the row from z = 4 to 5.
    const CarveHull hull = CarveBoxHull(Vector3f(2.2f, -1, -1) - center, Vector3f(2.8f, 1, 4) - center);
    ASSERT_TRUE(mesh.CarveHulls(&hull, 1));
    mesh.Finalize();
    CarvedBlob blob;
    ASSERT_TRUE(BuildCarvedTile(mesh, tile, center, &blob.data, &blob.size));
    const NavTileRef ref = navMesh.GetTileRef(tile);
    ASSERT_EQ(navMesh.RemoveTile(ref, nullptr, nullptr), NAV_SUCCESS);
    ASSERT_EQ(navMesh.AddTile(blob.data, blob.size, NAV_TILE_OWNS_DATA, ref, nullptr), NAV_SUCCESS);
    blob.data = nullptr;

    ASSERT_EQ(nav.FindPath(a, b, path), NAV_SUCCESS);
    float points[16 * 3];
    int count = 0;
    ASSERT_EQ(nav.Query().FindStraightPath(a, b, path.data(), static_cast<int>(path.size()), points, nullptr, nullptr, &count, 16) & NAV_FAILURE,
              0u);
    // The way leads over the cut's end at z = 4.
    float highest = 0;
    // Start and end both lie at z = 0.5, so a larger z can come only from the corners of the
    // detour. The tolerance leaves room for rounding to hundredths.
    for (int i = 0; i < count; ++i)
        highest = std::max(highest, points[i * 3 + 2]);
    EXPECT_NEAR(highest, 4.0f, 0.02f);

    // Restoring the baked tile opens the direct way again.
    ASSERT_EQ(navMesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), 0), NAV_SUCCESS);
    ASSERT_EQ(nav.FindPath(a, b, path), NAV_SUCCESS);
    EXPECT_EQ(path.size(), 5u);
}
