// Cuts the boxes of carving obstacles out of the loaded NavMesh. Once per frame it finds the
// obstacles that moved or turned, restores every tile an old or new box touches to its baked
// state, and rebuilds each tile a current box overlaps with the boxes (grown by the agent size)
// subtracted. Main thread, inside the manager's step before the crowd update.
#pragma once

#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"

class NavMesh;

struct CarveEntry
{
    CarveShape shape;
    Vector3f boxMin, boxMax;  // world box of the shape as last carved
    NavMeshObstacle* obstacle;
};

struct CarveBox
{
    Vector3f min, max;
};

class ObstacleCarver
{
public:
    ObstacleCarver();

    void AddObstacle(NavMeshObstacle& obstacle, int& entryIndex);
    // Keeps the entry's box for restoring, then swap-removes the entry; the index becomes -1.
    void RemoveObstacle(int& entryIndex);
    // True when any tile was restored or rebuilt.
    bool Update();

    const dynamic_array<CarveEntry>& GetEntries() const { return m_Entries; }
    const dynamic_array<CarveBox>& GetRestoreBoxes() const { return m_RestoreBoxes; }

private:
    int CollectChangedShapes();
    bool CarveTiles(NavMesh& navMesh);

    dynamic_array<CarveEntry> m_Entries;
    dynamic_array<CarveBox> m_RestoreBoxes;
    bool m_ReportedFailure = false;
};

// The hull of one shape relative to a tile's center, grown by the agent radius r and height c:
// 6 box planes, then 0, 2, 4 or 6 world-axis planes for the axes no box axis lies within 10
// degrees of. False (no hull) for a shape with a degenerate axis.
bool BuildCarveHull(const CarveShape& shape, const CarveBox& box, const Vector3f& center, float r, float c, CarveHull& hull);

// Rebuilds one tile with the shapes cut out; false when the cut tile could not be built or the
// tile mesh refused it, and the baked tile was reloaded from the set in its place.
bool CarveTile(NavTileMesh& tileMesh, int tileIndex, const CarveShape* shapes, const CarveBox* boxes, int shapeCount,
               const uint8_t* tileSet, int tileSetSize);
