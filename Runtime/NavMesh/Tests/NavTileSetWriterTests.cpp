/*
 * Checks the bytes that the tile set writer produces, the strictness of its JSON input and the
 * trees it builds. The first test reads single fields at fixed offsets, so a change of layout
 * fails even if writer and loader change together. The later ones go through the header structs,
 * the JSON reader or a loaded mesh.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Copies instead of casting the pointer, since an offset need not be aligned for T. There is no
// range check: the tests assert the total size before they read.
template <typename T>
T Read(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, &bytes[offset], sizeof(T));
    return value;
}

NavWriterSet OneQuadSet()
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 1, 1);
    NavWriterCells cell;
    cell.countX = cell.countZ = 1;
    cell.area = 3;
    builder.AddCells(cell);
    return builder.Build(NavWriterOptions());
}
} // namespace

TEST(NavTileSetWriter, WritesAOneQuadSetByteForByte)
{
    const std::vector<uint8_t> bytes = WriteNavTileSet(OneQuadSet());
    // Set head, one entry head, then the tile: header 104, 4 vertices, 1 polygon, 4 links,
    // 1 detail mesh, 2 detail triangles.
    const size_t tileSize = 104 + 4 * 12 + 36 + 4 * 12 + 12 + 2 * 8;
    // 40 bytes of set head, 8 of entry head and 264 of tile make 312. This must be an ASSERT, as
    // the reads below would run past a shorter vector.
    ASSERT_EQ(bytes.size(), 40 + 8 + tileSize);
    EXPECT_EQ(Read<uint32_t>(bytes, 0), 0x4D534554u);
    EXPECT_EQ(Read<int32_t>(bytes, 4), 1);
    EXPECT_EQ(Read<int32_t>(bytes, 8), 1);
    EXPECT_EQ(Read<float>(bytes, 24), 1.0f);
    EXPECT_EQ(Read<int32_t>(bytes, 32), 1);
    EXPECT_EQ(Read<int32_t>(bytes, 36), 1);
    EXPECT_EQ(Read<uint32_t>(bytes, 40), 1u); // salt 1, tile 0 with no tile or polygon bits
    EXPECT_EQ(Read<int32_t>(bytes, 44), static_cast<int32_t>(tileSize));

    const size_t t = 48;
    EXPECT_EQ(Read<uint32_t>(bytes, t + 0), 0x444E4156u);
    EXPECT_EQ(Read<int32_t>(bytes, t + 4), 13);
    EXPECT_EQ(Read<int32_t>(bytes, t + 24), 1);  // polyCount
    EXPECT_EQ(Read<int32_t>(bytes, t + 28), 4);  // vertCount
    EXPECT_EQ(Read<int32_t>(bytes, t + 32), 4);  // linkCapacity
    EXPECT_EQ(Read<int32_t>(bytes, t + 36), 1);  // detailMeshCount
    EXPECT_EQ(Read<int32_t>(bytes, t + 44), 2);  // detailTriCount
    EXPECT_EQ(Read<int32_t>(bytes, t + 56), 1);  // firstOffMeshPoly
    EXPECT_EQ(Read<float>(bytes, t + 72), 0.4f); // agentClimb
    EXPECT_EQ(Read<float>(bytes, t + 88), 1.0f); // boundsMax.x

    // Corners (0,0) (0,1) (1,1) (1,0); every edge lies on the tile bounds.
    const size_t verts = t + 104;
    EXPECT_EQ(Read<float>(bytes, verts + 12 * 1 + 8), 1.0f);
    EXPECT_EQ(Read<float>(bytes, verts + 12 * 3 + 0), 1.0f);
    // One polygon takes 36 bytes: first link at 0, six vertex indices at 4, six neighbours at 16,
    // flags at 28, vertex count at 32 and area at 33.
    const size_t poly = verts + 4 * 12;
    EXPECT_EQ(Read<uint32_t>(bytes, poly), 0xFFFFFFFFu);
    // 0x8000 marks an edge on the tile border and the low bits give the side: 0 for +x, 2 for +z,
    // 4 for -x, 6 for -z. Edge 0 runs from (0,0) to (0,1) along x = 0, hence 0x8004.
    const uint16_t neighbours[] = {0x8004, 0x8002, 0x8000, 0x8006};
    for (int e = 0; e < 4; ++e)
    {
        EXPECT_EQ(Read<uint16_t>(bytes, poly + 4 + 2 * e), e);
        EXPECT_EQ(Read<uint16_t>(bytes, poly + 16 + 2 * e), neighbours[e]);
    }
    EXPECT_EQ(Read<uint32_t>(bytes, poly + 28), 1u << 3);
    EXPECT_EQ(bytes[poly + 32], 4);
    EXPECT_EQ(bytes[poly + 33], 3);
    // The fan (0,1,2) and (0,2,3) with their outer-edge flags.
    const size_t tris = poly + 36 + 4 * 12 + 12;
    // The fourth value of each triangle holds two bits per edge. 5 is 1 + 4, so edges 0-1 and 1-2
    // are outer; 20 is 4 + 16, which leaves the shared diagonal 0-2 unmarked.
    const uint16_t expected[] = {0, 1, 2, 5, 0, 2, 3, 20};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Read<uint16_t>(bytes, tris + 2 * i), expected[i]) << i;
}

TEST(NavTileSetWriter, ConnectionsGetTheSideOfTheTileHoldingTheirEnd)
{
    const NavWriterSet set = ConnectionTileSet();
    ASSERT_EQ(set.tiles.size(), 2u);
    const std::vector<uint8_t> blob = WriteNavTile(set.tiles[0], NavWriterParams(set), set.options);
    NavTileHeader header;
    std::memcpy(&header, blob.data(), sizeof(header));
    ASSERT_EQ(header.offMeshCount, 2);
    EXPECT_EQ(header.firstOffMeshPoly, 4);
    EXPECT_EQ(header.vertCount, 9 + 4); // welded cell corners, then two end points per connection
    NavOffMeshConnection con;
    // The connections are the last block of the tile, so stepping back two of them from the end
    // lands on the first.
    std::memcpy(&con, blob.data() + blob.size() - 2 * sizeof(NavOffMeshConnection), sizeof(con));
    EXPECT_EQ(con.side, 0);
    EXPECT_EQ(con.flags, 0);
    // The four ground polygons take indices 0 to 3, so the first connection gets 4, the same as
    // firstOffMeshPoly.
    EXPECT_EQ(con.polyIndex, 4);
    EXPECT_EQ(con.costOverride, -1.0f);
    // The neighbour gets room for the landing link of each connection.
    EXPECT_EQ(set.tiles[1].incomingConnections, 2);
}

TEST(NavTileSetWriter, JsonDescriptionsAreReadStrictly)
{
    // In order: an unknown key, an area past 31, an axis that is not allowed, no geometry, a zero
    // tile size and a polygon of two corners.
    const char* cases[] = {
        R"({"tileSize": [2, 2], "cells": [{"count": [2, 2]}], "colour": 1})",
        R"({"tileSize": [2, 2], "cells": [{"count": [2, 2], "area": 32}]})",
        R"({"tileSize": [2, 2], "cells": [{"count": [2, 2], "ramps": [{"axis": "y"}]}]})",
        R"({"tileSize": [2, 2]})",
        R"({"tileSize": [0, 2], "cells": [{"count": [2, 2]}]})",
        R"({"tileSize": [2, 2], "polygons": [{"corners": [[0, 0, 0], [0, 0, 1]]}]})",
    };
    for (const char* text : cases)
        EXPECT_THROW(NavWriterSetFromJson(nlohmann::ordered_json::parse(text)), NavWriterError) << text;

    const NavWriterSet set = NavWriterSetFromJson(nlohmann::ordered_json::parse(
        R"({"$generate": "navTileSet", "tileSize": [2, 2], "cells": [{"count": [4, 2], "holes": [[1, 0, 2, 1]]}], "tree": true})"));
    ASSERT_EQ(set.tiles.size(), 2u);
    // Tile 0 covers 2 x 2 of the 4 x 2 cells, and the hole takes one of those four.
    EXPECT_EQ(set.tiles[0].polygons.size(), 3u);
    EXPECT_TRUE(set.options.tree);
}

TEST(NavTileSetWriter, TreesCoverEveryGroundPolygonOnce)
{
    NavWriterOptions options;
    options.tree = true;
    LoadedNavMesh nav(CorridorTileSet(7, options));
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    ASSERT_NE(tile->bvNodes, nullptr);
    // Leaves carry a polygon index of zero or more, while inner nodes carry a negative skip count
    // and are passed over.
    std::vector<int> seen(7, 0);
    for (int i = 0; i < tile->header->bvNodeCount; ++i)
        if (tile->bvNodes[i].index >= 0)
            seen[tile->bvNodes[i].index]++;
    EXPECT_EQ(seen, std::vector<int>(7, 1));
    EXPECT_EQ(tile->bvNodes[0].index, -tile->header->bvNodeCount); // the root spans the tree
}
