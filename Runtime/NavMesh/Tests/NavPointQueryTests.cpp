/*
 * Tests the queries about single points: the nearest polygon in a box, the closest point on a
 * polygon or its boundary, and the surface height at a point. Most cases use flat cells or a slope
 * on which y equals z, so expected heights can be read off the coordinates. Sample points often
 * get y = 7, far from any surface, which shows whether a height was computed or the input merely
 * passed through. A stub height query counts its calls to reveal which height source was asked.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// Stands in for an external height source: it answers with a preset status and height whatever the
// position.
class FixedHeightQuery : public NavHeightQuery
{
public:
    FixedHeightQuery(NavStatus status, float height) : m_Status(status), m_Height(height) {}
    NavStatus GetHeight(const NavTile*, const NavPoly*, const float*, float* height) const override
    {
        ++calls;
        // The output is written on success only, so after a failure the tests see what the caller
        // itself left or computed.
        if (m_Status == NAV_SUCCESS)
            *height = m_Height;
        return m_Status;
    }
    // Mutable because GetHeight is const and yet has to count.
    mutable int calls = 0;

private:
    NavStatus m_Status;
    float m_Height;
};

// One tile of 2 x 2 cells rising along z from 0 to 2.
NavWriterSet SlopeSet(const NavWriterOptions& options = NavWriterOptions())
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterCells cells;
    cells.countX = cells.countZ = 2;
    cells.ramps.push_back({false, 0, 2, 2});
    builder.AddCells(cells);
    return builder.Build(options);
}
} // namespace

TEST(NavPointQueries, NearestPolygonSearchesTheNeighbourCellsWithTheShrunkBox)
{
    // Tile (0, 0) holds only a cell 0.8 west of the center; tile (1, 0) a cell 0.3 east of it.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterPolygon west, east;
    west.corners = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0.9f, 0, 1), Vector3f(0.9f, 0, 0)};
    east.corners = {Vector3f(2, 0, 0), Vector3f(2, 0, 1), Vector3f(3, 0, 1), Vector3f(3, 0, 0)};
    builder.AddPolygon(west);
    builder.AddPolygon(east);
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const float center[3] = {1.7f, 0, 0.5f}, extents[3] = {1, 1, 1};
    NavQueryFilter filter;
    NavPolyRef ref = 0;
    float point[3];
    nav.Query().FindNearestPoly(center, extents, &filter, &ref, point);
    // The center is in tile (0, 0), but the nearest polygon is in the next tile, so looking only
    // into the center's own tile would give the wrong answer.
    EXPECT_EQ(ref, nav.PolyRef(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(point[0], 2.0f);
    EXPECT_FLOAT_EQ(point[2], 0.5f);

    // Without the polygons' area nothing is found.
    filter.includeMask = ~1u;
    nav.Query().FindNearestPoly(center, extents, &filter, &ref, point);
    // ref still held the earlier hit, so a search without a result must clear it.
    EXPECT_EQ(ref, 0u);
    // A small box: without a tree the center's cell still offers all its polygons, the other
    // cells none.
    const float smallBox[3] = {0.1f, 0.1f, 0.1f};
    filter = NavQueryFilter();
    nav.Query().FindNearestPoly(center, smallBox, &filter, &ref, point);
    EXPECT_EQ(ref, nav.PolyRef(0, 0, 0, 0));
    // No polygon reaches z = 5.5, so the center's own cell has nothing to offer either.
    const float empty[3] = {1.7f, 0, 5.5f};
    nav.Query().FindNearestPoly(empty, smallBox, &filter, &ref, point);
    EXPECT_EQ(ref, 0u);
}

TEST(NavPointQueries, AnExcludedPolygonIsNeverTheNearest)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 3, 3);
    NavWriterCells cells;
    cells.countX = cells.countZ = 3;
    // The middle one of nine cells, polygon 4, gets area 5, and the query point lies right on it.
    // Without the mask it would win at distance 0.
    cells.areas.push_back({{1, 1, 2, 2}, 5});
    builder.AddCells(cells);
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    const float center[3] = {1.5f, 0, 1.5f}, extents[3] = {1, 1, 1};
    NavQueryFilter filter;
    filter.includeMask = ~(1u << 5);
    NavPolyRef ref = 0;
    float point[3];
    nav.Query().FindNearestPoly(center, extents, &filter, &ref, point);
    ASSERT_NE(ref, 0u);
    EXPECT_NE(ref, nav.PolyRef(0, 0, 0, 4));
    // The neighbour chosen instead is in area 0, with its default cost of 1.
    EXPECT_FLOAT_EQ(nav.Query().GetCost(&filter, ref), 1.0f);
}

TEST(NavPointQueries, ClosestPointsKeepXAndZInsideAndTakeTheSurfaceHeight)
{
    LoadedNavMesh nav(SlopeSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavPolyRef ref = nav.PolyRef(0, 0, 0, 0); // cell (0, 0): z 0..1, y = z
    const float inside[3] = {0.5f, 7, 0.25f};
    float p[3];
    ASSERT_EQ(nav.Query().ClosestPointOnPoly(ref, inside, p), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(p[0], 0.5f);
    EXPECT_FLOAT_EQ(p[1], 0.25f);
    EXPECT_FLOAT_EQ(p[2], 0.25f);
    const float outside[3] = {1.5f, 0, 0.5f};
    ASSERT_EQ(nav.Query().ClosestPointOnPoly(ref, outside, p), NAV_SUCCESS);
    // x is pulled from 1.5 to the cell's edge at 1, while z is already inside and stays; the
    // height is then that of the moved point, 0.5 at z = 0.5.
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 0.5f);
    ASSERT_EQ(nav.Query().ClosestPointOnPolyBoundary(ref, inside, p), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(p[1], 7.0f); // no surface height on the boundary query

    float h = 0;
    ASSERT_EQ(nav.Query().GetPolyHeight(ref, inside, &h), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(h, 0.25f);
    EXPECT_EQ(nav.Query().GetPolyHeight(ref + (1u << 20), inside, &h), NAV_FAILURE | NAV_INVALID_PARAM); // another salt
}

TEST(NavPointQueries, WithoutDetailUnderThePointTheHeightStays)
{
    // The detail triangles of cell (0, 0) removed from the blob.
    const NavWriterSet set = SlopeSet();
    std::vector<uint8_t> bytes = WriteNavTileSet(set);
    NavTileHeader header;
    // Copied out and back with memcpy, since the byte buffer can't simply be read as a header or a
    // detail record.
    std::memcpy(&header, &bytes[48], sizeof(header));
    // The detail records follow the 104-byte header, the vertices, the polygons and the links.
    // With 9 vertices, 4 polygons and 16 links, for example, they would begin at 48 + 104 + 108 +
    // 144 + 192 = 596. A change to the size or order of these parts must be repeated here.
    const size_t details = 48 + 104 + size_t(header.vertCount) * 12 + size_t(header.polyCount) * 36 + size_t(header.linkCapacity) * 12;
    NavPolyDetail detail;
    std::memcpy(&detail, &bytes[details], sizeof(detail));
    // Only the first record, that of polygon 0, loses its triangles, and this must happen before
    // the mesh is loaded from the bytes.
    detail.triCount = 0;
    std::memcpy(&bytes[details], &detail, sizeof(detail));
    LoadedNavMesh nav(bytes);
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const float inside[3] = {0.5f, 7, 0.25f};
    float p[3];
    ASSERT_EQ(nav.Query().ClosestPointOnPoly(nav.PolyRef(0, 0, 0, 0), inside, p), NAV_SUCCESS);
    // With no triangle to sample, the point keeps its own y.
    EXPECT_FLOAT_EQ(p[1], 7.0f);
}

TEST(NavPointQueries, HeightsPreferTheQueryThenTheDetailThenTheFan)
{
    struct Case
    {
        const char* what;
        bool heightMesh;
        NavStatus queryStatus; // 0: no height query
        float expected;        // at (0.5, 0.25) of the slope, whose height mesh lies 1 above
        // The surface is at 0.25, the height mesh at 1.25, the stub at 42 and the input at 7, so
        // each result names its source. A failing query falls back to the fan only on a
        // height-mesh tile; on a detail tile the input height stays.
        int calls;
    } cases[] = {
        {"detail", false, 0, 0.25f, 0},
        {"query over detail", false, NAV_SUCCESS, 42.0f, 1},
        {"query failing on a detail tile keeps the height", false, NAV_FAILURE, 7.0f, 1},
        {"query on a height-mesh tile", true, NAV_SUCCESS, 42.0f, 1},
        {"fan after a failing query", true, NAV_FAILURE, 0.25f, 1},
        {"fan without query", true, 0, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        NavWriterOptions options;
        options.heightMesh = c.heightMesh;
        options.heightMeshOffset = 1.0f;
        LoadedNavMesh nav(SlopeSet(options));
        ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS) << c.what;
        FixedHeightQuery query(c.queryStatus, 42.0f);
        // Status 0 marks the rows that run without a stub; it is never installed and its count
        // stays 0.
        if (c.queryStatus)
            nav.Query().SetHeightQuery(&query);
        const float pos[3] = {0.5f, 7, 0.25f};
        float p[3];
        ASSERT_EQ(nav.Query().ClosestPointOnPoly(nav.PolyRef(0, 0, 0, 0), pos, p), NAV_SUCCESS) << c.what;
        EXPECT_FLOAT_EQ(p[1], c.expected) << c.what;
        EXPECT_EQ(query.calls, c.calls) << c.what;
    }
}

TEST(NavPointQueries, ConnectionsAnswerWithTheirEnds)
{
    LoadedNavMesh nav(ConnectionTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* west = nav.Mesh().GetTileAt(0, 0, 0);
    // The tile's base reference has polygon index 0, so the index 5 of the connection can be
    // combined in with a bitwise or.
    const NavPolyRef con = nav.Mesh().GetPolyRefBase(west) | 5;
    // Lift the end to see the interpolation: halfway between the ends gives the mean height.
    float* end = &west->verts[west->polys[5].vertIndices[1] * 3];
    end[1] = 1.0f;
    const float half[3] = {2.0f, 0.5f, 1.5f};
    float h = 0;
    ASSERT_EQ(nav.Query().GetPolyHeight(con, half, &h), NAV_SUCCESS);
    // x = 2 is midway between the ends at 1.5 and 2.5, whose heights are 0 and 1.
    EXPECT_FLOAT_EQ(h, 0.5f);
    float p[3];
    ASSERT_EQ(nav.Query().ClosestPointOnPoly(con, half, p), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(p[0], 2.5f); // a tie goes to the end

    // Runtime links are no polygons.
    NavWriterSet roomy = FourTileSet();
    // Leaves polygon room for the link that is connected at run time.
    roomy.maxPolys = 64;
    LoadedNavMesh four(roomy);
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {1.5f, 0, 1.5f};
    const NavPolyRef link = four.Mesh().ConnectOffMeshLink(a, b, 0, 1, 0);
    ASSERT_NE(link, 0u);
    // The reference belongs to a live link, yet it names no polygon of a tile and is refused as an
    // invalid parameter.
    EXPECT_EQ(four.Query().ClosestPointOnPoly(link, a, p), NAV_FAILURE | NAV_INVALID_PARAM);
}
