// Writes navigation tile sets ("MSET") and tile blobs ("DNAV") byte for byte from a plain
// description: convex polygons or unit cells with areas, heights and holes, off-mesh
// connections one- or two-way, several layers at one grid cell, detail fans or height meshes,
// an optional bounding-volume tree and the link capacity. Tests, the content pipeline's
// "navTileSet" generator and the navigation benchmark build their meshes with it.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/NavMesh/NavTileFormat.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A convex polygon of 3 to 6 corners, wound so that its inside lies on the non-negative side of
// every edge (seen from above with x right and z up: clockwise).
struct NavWriterPolygon
{
    std::vector<Vector3f> corners;
    uint8_t area = 0;
    int layer = 0;
};

// A rectangle of cells [x0, x1) x [z0, z1) in cell units.
struct NavWriterCellBox
{
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Contains(int x, int z) const { return x >= x0 && x < x1 && z >= z0 && z < z1; }
};

struct NavWriterAreaBox
{
    NavWriterCellBox box;
    uint8_t area = 0;
};

// Height rising by `rise` along x (or z) from world coordinate `from` to `to`, flat beyond.
struct NavWriterRamp
{
    bool alongX = true;
    float from = 0, to = 1, rise = 1;
};

// A block of square cells, one quad polygon each: cell (i, j) spans origin + (i, j) * cellSize.
struct NavWriterCells
{
    Vector3f origin;
    int countX = 0, countZ = 0;
    float cellSize = 1.0f;
    uint8_t area = 0;
    int layer = 0;
    std::vector<NavWriterCellBox> holes;
    std::vector<NavWriterAreaBox> areas;
    std::vector<NavWriterRamp> ramps;

    float HeightAt(float x, float z) const;
};

struct NavWriterConnection
{
    Vector3f start, end;
    float radius = 0.5f;
    bool bidirectional = true;
    uint8_t area = 0;
    float costOverride = -1.0f;
    uint32_t userValue = 0;
    int layer = 0;  // layer of the tile that holds the start
};

struct NavWriterAgent
{
    float height = 2.0f;
    float radius = 0.5f;
    float climb = 0.4f;
};

// One tile blob's content. Its 2D bounds are its grid cell; its height bounds those of its
// vertices.
struct NavWriterTile
{
    int x = 0, y = 0, layer = 0;
    uint32_t userValue = 0;
    std::vector<NavWriterPolygon> polygons;
    std::vector<NavWriterConnection> connections;
    bool empty = false;          // written as an empty set entry (reference 0, no data)
    int incomingConnections = 0; // connections of other tiles landing here (link room)
};

struct NavWriterOptions
{
    NavWriterAgent agent;
    bool heightMesh = false;         // detail sections hold a height mesh (header flag bit 0)
    float heightMeshOffset = 0.0f;   // the height mesh lies this far above the polygons
    bool tree = false;               // a bounding-volume tree per tile
    int linkCapacity = -1;           // -1: one per polygon edge, 4 per connection, 1 per landing
    uint32_t tileUserValue = 0;
};

struct NavWriterSet
{
    Vector3f origin;
    float tileWidth = 1.0f, tileHeight = 1.0f;
    int maxTiles = -1;  // -1: the tile count
    int maxPolys = -1;  // -1: the largest polygon count of a tile
    NavWriterOptions options;
    std::vector<NavWriterTile> tiles;
};

// Sorts polygons, cells and connections into tiles by where they lie (a polygon by its
// centroid, a connection by its start) and layer.
class NavTileSetBuilder
{
public:
    NavTileSetBuilder(const Vector3f& origin, float tileWidth, float tileHeight);

    void AddPolygon(const NavWriterPolygon& polygon);
    void AddCells(const NavWriterCells& cells);
    void AddConnection(const NavWriterConnection& connection);
    NavWriterTile& Tile(int x, int y, int layer);

    // The set, tiles ordered by row, column and layer.
    NavWriterSet Build(const NavWriterOptions& options) const;

private:
    Vector3f m_Origin;
    float m_TileWidth, m_TileHeight;
    std::vector<NavWriterTile> m_Tiles;
};

// The tile blob of one tile of a set with these parameters.
std::vector<uint8_t> WriteNavTile(const NavWriterTile& tile, const NavMeshParams& params, const NavWriterOptions& options);
// The whole set; entry i carries the reference slot i gets with salt 1.
std::vector<uint8_t> WriteNavTileSet(const NavWriterSet& set);
// The parameters Write uses for a set (maxTiles and maxPolys resolved).
NavMeshParams NavWriterParams(const NavWriterSet& set);

// The set a JSON description gives (the "navTileSet" generator's parameters):
//   "origin": [x, y, z], "tileSize": [w, h], "agent": {"height", "radius", "climb"},
//   "cells": [{"origin", "count": [nx, nz], "cellSize", "area", "layer",
//              "holes": [[x0, z0, x1, z1]...], "areas": [[x0, z0, x1, z1, area]...],
//              "ramps": [{"axis": "x"|"z", "from", "to", "rise"}...]}...],
//   "polygons": [{"corners": [[x, y, z]...], "area", "layer"}...],
//   "connections": [{"start", "end", "radius", "bidirectional", "area", "costOverride"}...],
//   "heightMesh", "heightMeshOffset", "tree", "linkCapacity", "maxTiles", "maxPolys".
// Only "tileSize" and one of "cells" or "polygons" are required. Throws NavWriterError for a
// description it cannot write.
struct NavWriterError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
NavWriterSet NavWriterSetFromJson(const nlohmann::ordered_json& description);
