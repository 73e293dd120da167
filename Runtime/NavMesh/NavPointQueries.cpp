// Point queries: the nearest polygon, the closest point of a polygon and the surface height,
// which comes from the height query when one is set, else from the detail triangles, and on
// height-mesh tiles finally from the polygon's own vertex fan.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>

using namespace navvec;

namespace
{
// The closest point of a polygon's outline in 2D, or pos itself when inside it (y unchanged).
void ClosestPointInOrOnPolygon2D(const NavTile* tile, const NavPoly* poly, const float* pos, float* closest)
{
    NavClosestPointOnPolyOutline2D(tile->verts, poly->vertIndices, poly->vertCount, pos, closest);
}

// True, with the height, when a ground polygon of a detail-triangle tile has triangles and its
// corners and detail vertices all lie at one height: the tile's marks, or the polygon itself.
bool IsFlatDetailPolygon(const NavTile* tile, const NavPoly* poly, float& height)
{
    // The index comes from the pointer difference, so poly must point into this tile's own array.
    // Stored marks are used when the tile has them; otherwise the polygon is examined on each
    // call.
    const int index = int(poly - tile->polys);
    if (!(tile->flatPolys ? tile->flatPolys[index] != 0 : NavIsFlatDetailPolygon(*tile, index)))
        return false;
    // All corners share one height, so the first will do. The height is written only on success,
    // which lets the caller pass its result's y directly.
    height = tile->verts[poly->vertIndices[0] * 3 + 1];
    return true;
}

// The shrinking-box search of FindNearestPoly.
struct NavNearestPolyQuery
{
    const NavMeshPathQuery* query;
    const NavTileMesh* mesh;
    const NavQueryFilter* filter;
    float center[3];
    float bmin[3], bmax[3];
    float bestDistSq;
    float bestPoint[3];
    NavPolyRef bestRef;

    // Measures one polygon against the best so far. The distance is 3D and includes the surface
    // height, so of two floors above each other the nearer one wins; on equal distances the first
    // stays.
    void ProcessPolygon(const NavTile* tile, int polyIndex)
    {
        const NavPoly* poly = &tile->polys[polyIndex];
        if ((filter->includeMask & poly->areaMask) == 0)
            return;
        // A reference is the tile's base with the polygon index in its low bits, which saves a
        // lookup.
        const NavPolyRef ref = mesh->GetPolyRefBase(tile) | static_cast<NavPolyRef>(polyIndex);
        float p[3];
        query->ClosestPointOnGroundPoly(tile, poly, ref, center, p);
        const float d = DistSq(center, p);
        if (d < bestDistSq)
        {
            bestDistSq = d;
            Copy(bestPoint, p);
            bestRef = ref;
        }
    }

    void ProcessTile(const NavTile* tile)
    {
        const NavTileHeader* h = tile->header;
        if (tile->bvNodes)
        {
            NavVisitTreeLeaves(tile, bmin, bmax, [this, tile](int index) { ProcessPolygon(tile, index); });
        }
        else
        {
            // Off-mesh connections are left out because ProcessPolygon treats what it gets as a
            // ground outline.
            for (int i = 0; i < h->polyCount; ++i)
                if (tile->polys[i].GetKind() != NAV_POLYKIND_OFFMESH_CONNECTION)
                    ProcessPolygon(tile, i);
        }
        if (bestRef)
        {
            const float d = std::sqrt(bestDistSq);
            // Anything nearer than the best must touch the box of half-size d round the center.
            // With center x = 10 and a box from 6 to 14, a best distance of 1.5 leaves 8.5 to
            // 11.5. Taking the tighter bound on each side means the box never grows, even when d
            // exceeds the extents.
            for (int i = 0; i < 3; ++i)
            {
                bmin[i] = std::fmax(bmin[i], center[i] - d);
                bmax[i] = std::fmin(bmax[i], center[i] + d);
            }
        }
    }

    void ProcessCell(int x, int y)
    {
        const int kMaxTiles = 32;
        NavTile* tiles[kMaxTiles];
        const int n = mesh->GetTilesAt(x, y, tiles, kMaxTiles);
        for (int i = 0; i < n; ++i)
            ProcessTile(tiles[i]);
    }
};
} // namespace

// When nothing passes the filter, nearestRef receives 0 and nearestPt is left as it was, so
// callers must test the reference before they use the point.
void NavMeshPathQuery::FindNearestPoly(const float* center, const float* extents, const NavQueryFilter* filter, NavPolyRef* nearestRef,
                                       float* nearestPt) const
{
    NavNearestPolyQuery q;
    q.query = this;
    q.mesh = m_Mesh;
    q.filter = filter;
    Copy(q.center, center);
    Sub(q.bmin, center, extents);
    Add(q.bmax, center, extents);
    q.bestDistSq = FLT_MAX;
    Set(q.bestPoint, 0, 0, 0);
    q.bestRef = 0;

    // The cell under the center first: its best polygon usually shrinks the box to little.
    int cx, cy;
    m_Mesh->CalcTileLoc(center, &cx, &cy);
    q.ProcessCell(cx, cy);

    // The cell range is taken from the box as the first cell left it, so neighbouring cells are
    // visited only if they could still hold something nearer.
    int minx, miny, maxx, maxy;
    m_Mesh->CalcTileLoc(q.bmin, &minx, &miny);
    m_Mesh->CalcTileLoc(q.bmax, &maxx, &maxy);
    if (!((minx == maxx && miny == maxy) || miny > maxy))
    {
        // The counters are 64 bits wide so that stepping past a limit equal to the largest int
        // cannot overflow.
        for (int64_t y = miny; y <= maxy; ++y)
            for (int64_t x = minx; x <= maxx; ++x)
                if (x != cx || y != cy)
                    q.ProcessCell(static_cast<int>(x), static_cast<int>(y));
    }

    if (nearestRef)
        *nearestRef = q.bestRef;
    if (nearestPt && q.bestRef)
        Copy(nearestPt, q.bestPoint);
}

void NavMeshPathQuery::ClosestPointOnGroundPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef /*ref*/, const float* pos,
                                                float* closest) const
{
    // The point is first brought onto the polygon in 2D and the height is then read there, since a
    // position outside would lie over none of its triangles.
    ClosestPointInOrOnPolygon2D(tile, poly, pos, closest);
    // A flat polygon with its detail triangles at its own height (the common case) is that high
    // everywhere: the detail triangle that holds the point would give exactly that height.
    if (!m_HeightQuery && IsFlatDetailPolygon(tile, poly, closest[1]))
        return;
    // If no source gives a height, closest keeps the y of the input position. The vertex fan is
    // tried only on height-mesh tiles, where GetDetailHeight always fails.
    float h;
    if (GetTilePolyHeight(tile, poly, closest, &h) == NAV_SUCCESS)
        closest[1] = h;
    else if ((tile->header->flags & NAV_TILE_HEIGHT_MESH) && GetPolyFanHeight(tile, poly, closest, &h) == NAV_SUCCESS)
        closest[1] = h;
}

NavStatus NavMeshPathQuery::ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)) || !tile)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    if (poly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->vertIndices[0] * 3];
        const float* v1 = &tile->verts[poly->vertIndices[1] * 3];
        // An off-mesh connection is reached only at its ends, so the answer is the nearer end
        // vertex and not a point between them.
        Copy(closest, DistSq(pos, v0) < DistSq(pos, v1) ? v0 : v1);
        return NAV_SUCCESS;
    }
    ClosestPointOnGroundPoly(tile, poly, ref, pos, closest);
    return NAV_SUCCESS;
}

// This works in 2D only: a position inside the polygon comes back as it is, and y is never taken
// from the surface.
NavStatus NavMeshPathQuery::ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    ClosestPointInOrOnPolygon2D(tile, poly, pos, closest);
    return NAV_SUCCESS;
}

// There is no fallback to the vertex fan here, so on a height-mesh tile without a height query a
// ground polygon gives failure.
NavStatus NavMeshPathQuery::GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const
{
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    return GetTilePolyHeight(tile, poly, pos, height);
}

NavStatus NavMeshPathQuery::GetTilePolyHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const
{
    if (poly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->vertIndices[0] * 3];
        const float* v1 = &tile->verts[poly->vertIndices[1] * 3];
        const float d0 = Dist(pos, v0);
        const float d1 = Dist(pos, v1);
        // The height is blended by the distances to both ends: with end heights 2 and 6, a
        // position 1 from the first and 3 from the second gets 2 + 4 * 0.25 = 3.
        if (height)
            *height = v0[1] + (v1[1] - v0[1]) * (d0 / (d0 + d1));
        return NAV_SUCCESS;
    }
    // A height query replaces the detail triangles completely; its failure is returned as it is,
    // without trying them.
    if (m_HeightQuery)
        return m_HeightQuery->GetHeight(tile, poly, pos, height);
    return GetDetailHeight(tile, poly, pos, height);
}

// Takes the first detail triangle that holds the position in 2D. A null height is accepted and
// turns the call into a test of whether there is one.
NavStatus NavMeshPathQuery::GetDetailHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const
{
    if (tile->header->flags & NAV_TILE_HEIGHT_MESH)
        return NAV_FAILURE;
    const unsigned int polyIndex = static_cast<unsigned int>(poly - tile->polys);
    const NavPolyDetail& pd = tile->detailMeshes[polyIndex];
    for (int j = 0; j < pd.triCount; ++j)
    {
        const uint16_t* t = &tile->detailTris[(pd.triBase + j) * NAV_DETAIL_TRI_SHORTS];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below the corner count name the polygon's own corners, and the rest count on
            // into its detail vertices. With 5 corners and vertBase 40, index 7 is detail vertex
            // 42.
            if (t[k] < poly->vertCount)
                v[k] = &tile->verts[poly->vertIndices[t[k]] * 3];
            else
                v[k] = &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
        }
        float h;
        if (NavTriangleHeightAt(pos, v[0], v[1], v[2], h))
        {
            if (height)
                *height = h;
            return NAV_SUCCESS;
        }
    }
    return NAV_FAILURE | NAV_INVALID_PARAM;
}

NavStatus NavMeshPathQuery::GetPolyFanHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const
{
    if (!height)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    const float* v0 = &tile->verts[poly->vertIndices[0] * 3];
    // The fan joins corner 0 to each following edge, so five corners give the triangles 0-1-2,
    // 0-2-3 and 0-3-4. These cover the polygon exactly because navigation polygons are convex.
    for (int i = 2; i < poly->vertCount; ++i)
    {
        float h;
        if (NavTriangleHeightAt(pos, v0, &tile->verts[poly->vertIndices[i - 1] * 3], &tile->verts[poly->vertIndices[i] * 3], h))
        {
            *height = h;
            return NAV_SUCCESS;
        }
    }
    return NAV_FAILURE;
}
