// Small navigation meshes for the tests, made with the tile-set writer, and a loaded mesh with
// its query object.
#pragma once

#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/NavMeshPathQuery.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <vector>

// A set's bytes loaded into a mesh, with a query of maxNodes search nodes.
class LoadedNavMesh
{
public:
    explicit LoadedNavMesh(const NavWriterSet& set, int maxNodes = 2048);
    explicit LoadedNavMesh(std::vector<uint8_t> bytes, int maxNodes = 2048);
    ~LoadedNavMesh();
    LoadedNavMesh(const LoadedNavMesh&) = delete;
    LoadedNavMesh& operator=(const LoadedNavMesh&) = delete;

    NavStatus InitStatus() const { return m_InitStatus; }
    NavTileMesh& Mesh() { return *m_Mesh; }
    NavMeshPathQuery& Query() { return *m_Query; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

    // The polygon under (x, z) nearest to height y (within 0.5 horizontally, 1 vertically).
    NavPolyRef PolyAt(float x, float y, float z) const;
    // The reference of polygon `index` of the tile at (tx, ty, layer).
    NavPolyRef PolyRef(int tx, int ty, int layer, int index) const;
    // A whole search: nearest polygons of both points, then the path.
    NavStatus FindPath(const float* start, const float* end, std::vector<NavPolyRef>& path, const NavQueryFilter& filter = NavQueryFilter(),
                       int maxPath = 256);

private:
    std::vector<uint8_t> m_Bytes;
    NavTileMesh* m_Mesh = nullptr;
    NavMeshPathQuery* m_Query = nullptr;
    NavStatus m_InitStatus = 0;
};

// (a) One 3 x 3 tile of unit cells with the middle cell a hole. Polygons by row from z = 0:
// (0,0)=0 (1,0)=1 (2,0)=2 (0,1)=3 (2,1)=4 (0,2)=5 (1,2)=6 (2,2)=7.
NavWriterSet HoleTileSet(const NavWriterOptions& options = NavWriterOptions());
// (b) 2 x 2 tiles of 2 x 2 unit cells each.
NavWriterSet FourTileSet(const NavWriterOptions& options = NavWriterOptions());
// (c) Two tiles (0,0) and (1,0), 2 x 2 unit cells each; a one-way connection from (1.5, 0, 0.5)
// to (2.5, 0, 0.5) and a two-way one from (1.5, 0, 1.5) to (2.5, 0, 1.5), both across the border.
NavWriterSet ConnectionTileSet(const NavWriterOptions& options = NavWriterOptions());
// (d) Two layers at cell (0,0): 2 x 2 unit cells at y = 0 (layer 0) and y = 3 (layer 1).
NavWriterSet LayeredTileSet(const NavWriterOptions& options = NavWriterOptions());
// A corridor of `length` unit cells along x in one tile.
NavWriterSet CorridorTileSet(int length, const NavWriterOptions& options = NavWriterOptions());

// An open floor of countX x countZ unit cells at y = 0 in one tile.
NavWriterSet OpenFloorTileSet(int countX, int countZ, const NavWriterOptions& options = NavWriterOptions());

// The box min..max as a carving hull of its six planes.
CarveHull CarveBoxHull(const Vector3f& min, const Vector3f& max);

// Reads the test bundle's navigation layout (Data/Navigation/TestLayout.json).
NavWriterSet BundleLayoutSet();
