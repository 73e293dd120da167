// The local walks that agents run every frame: moving along the surface, the two ray walks,
// the non-overlapping neighbourhood and a polygon's walls and portals. They follow baked
// links only and use the small node pool with bounded stacks.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>

using namespace navvec;

namespace
{
const int kMaxStack = 48;
const int kMaxNeighbours = 8;

// A first-in first-out stack of at most kMaxStack nodes.
struct NodeStack
{
    NavNode* nodes[kMaxStack];
    int count = 0;

    bool Full() const { return count >= kMaxStack; }
    // Has no bound check: the walks push onto a fresh stack or test Full first.
    void PushBack(NavNode* node) { nodes[count++] = node; }
    // Needs count above 0. Shifting the rest down keeps the order of arrival, so polygons fewer
    // links away from the start are visited first.
    NavNode* PopFront()
    {
        NavNode* front = nodes[0];
        for (int i = 0; i + 1 < count; ++i)
            nodes[i] = nodes[i + 1];
        count--;
        return front;
    }
};

int CopyPolyVerts(const NavTile* tile, const NavPoly* poly, float* verts)
{
    for (int i = 0; i < poly->vertCount; ++i)
        Copy(&verts[i * 3], &tile->verts[poly->vertIndices[i] * 3]);
    return poly->vertCount;
}

// A reference the mesh cannot resolve counts as not passable, so the edge that leads to it is
// treated like a wall.
bool BakedPolyPasses(const NavTileMesh* mesh, NavPolyRef ref, const NavQueryFilter* filter)
{
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return (filter->includeMask & poly->areaMask) != 0;
}

// A stretch of one polygon edge in steps of 1/255, with ref 0 where it leads nowhere. The signed
// 16-bit ends also hold the sentinel values -1 and 256, which lie outside the edge.
struct SegInterval
{
    NavPolyRef ref;
    int16_t tmin, tmax;
};

// Keeps the intervals ordered along the edge by placing the new one before the first that starts
// at or after its end. With 64..128 stored, -1..0 goes in front because 0 <= 64, and 255..256 goes
// to the back. When the array is full the newcomer is ignored.
void InsertInterval(SegInterval* ints, int& nints, int maxInts, int16_t tmin, int16_t tmax, NavPolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints)
    {
        if (tmax <= ints[idx].tmin)
            break;
        idx++;
    }
    for (int i = nints; i > idx; --i)
        ints[i] = ints[i - 1];
    ints[idx].ref = ref;
    ints[idx].tmin = tmin;
    ints[idx].tmax = tmax;
    nints++;
}
} // namespace

// Spreads breadth-first from the start polygon until one contains endPos; failing that, the result
// is the edge point horizontally nearest to endPos among the polygons visited. Parent indices
// record how each polygon was reached, for the route written to visited. It clears the small node
// pool, which FindLocalNeighbourhood also uses, so the two cannot run at once on one query object.
NavStatus NavMeshPathQuery::MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos,
                                             const NavQueryFilter* filter, float* resultPos, NavPolyRef* visited, int* visitedCount,
                                             int maxVisitedSize)
{
    *visitedCount = 0;
    const NavTile* startTile;
    const NavPoly* startPoly;
    if (!startRef || NavStatusFailed(m_Mesh->GetTileAndPolyByRef(startRef, &startTile, &startPoly)))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    if ((filter->includeMask & startPoly->areaMask) == 0)
        return NAV_FAILURE;

    NavNodePool* pool = m_SmallNodePool;
    pool->Clear();
    NodeStack stack;
    NavNode* startNode = pool->GetNode(startRef);
    startNode->parentIndex = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->ref = startRef;
    startNode->state = NAV_NODE_CLOSED;
    stack.PushBack(startNode);

    float bestPos[3];
    Copy(bestPos, startPos);
    float bestDist = FLT_MAX;
    NavNode* bestNode = nullptr;

    // Only polygons whose edges come near the move's segment are searched.
    float searchPos[3];
    Lerp(searchPos, startPos, endPos, 0.5f);
    // The circle spans the move: from x = 0 to x = 6 it is centred at 3 with radius 3.001. The
    // extra 0.001 keeps an edge that passes exactly through an end point from being lost to
    // rounding.
    const float searchRad = Dist(startPos, endPos) / 2.0f + 0.001f;
    const float searchRadSqr = searchRad * searchRad;

    float verts[NAV_VERTS_PER_POLYGON * 3];
    while (stack.count)
    {
        NavNode* curNode = stack.PopFront();
        const NavTile* curTile;
        const NavPoly* curPoly;
        m_Mesh->GetTileAndPolyByRefUnsafe(curNode->ref, &curTile, &curPoly);
        const int nverts = CopyPolyVerts(curTile, curPoly, verts);

        // The end point is taken as given, height included; nothing here projects it onto the
        // polygon.
        if (NavPointInConvexPolygon(endPos, verts, nverts))
        {
            bestNode = curNode;
            Copy(bestPos, endPos);
            break;
        }

        const NavPolyRef base = m_Mesh->GetPolyRefBase(curTile);
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            NavPolyRef neis[kMaxNeighbours];
            int nneis = 0;
            // A flagged edge may lead to several polygons, found through the links. Any other edge
            // stores its single neighbour's index plus one, so that 0 can mean a wall.
            if (curPoly->neighbours[j] & NAV_EXT_LINK)
            {
                for (uint32_t k = curPoly->linkHead; k != NAV_NULL_LINK; k = curTile->links[k].next)
                {
                    const NavLink& link = curTile->links[k];
                    if (link.edge == j && link.ref && BakedPolyPasses(m_Mesh, link.ref, filter) && nneis < kMaxNeighbours)
                        neis[nneis++] = link.ref;
                }
            }
            else if (curPoly->neighbours[j])
            {
                const NavPolyRef ref = base | static_cast<NavPolyRef>(curPoly->neighbours[j] - 1);
                if (BakedPolyPasses(m_Mesh, ref, filter))
                    neis[nneis++] = ref;
            }

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            // Portal edges are candidates as well as walls, so there is still a nearest point when
            // the polygon behind a portal is not entered. On equal distances the first edge found
            // stays.
            const float distSqr = NavDistancePointSegmentSq2D(endPos, vj, vi, tseg);
            if (distSqr < bestDist)
            {
                Lerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = curNode;
            }

            for (int k = 0; k < nneis; ++k)
            {
                NavNode* neighbourNode = pool->GetNode(neis[k]);
                if (!neighbourNode || neighbourNode->state == NAV_NODE_CLOSED)
                    continue;
                if (NavDistancePointSegmentSq2D(searchPos, vj, vi, tseg) > searchRadSqr)
                    continue;
                // The neighbour is not closed here, so it can still be reached over another edge
                // once the stack has room.
                if (stack.Full())
                    continue;
                neighbourNode->parentIndex = pool->GetNodeIdx(curNode);
                // Closed when pushed, not when popped, so no polygon enters the stack twice.
                neighbourNode->state = NAV_NODE_CLOSED;
                stack.PushBack(neighbourNode);
            }
        }
    }

    Copy(resultPos, bestPos);
    NavStatus status = NAV_SUCCESS;
    if (bestNode)
        status |= pool->WritePathTo(bestNode, visited, visitedCount, maxVisitedSize);
    return status;
}

// Follows the ray from polygon to polygon through the edge by which it leaves each one. t ends as
// the largest fraction reached, or FLT_MAX when no exit edge is left. If maxPath is too small,
// path is cut and NAV_OUTPUT_FULL is added, but the walk goes on. hitPos is written only when a
// wall stops the ray. The start polygon itself is not tested against the filter.
NavStatus NavMeshPathQuery::Raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const NavQueryFilter* filter,
                                    float* t, float* hitPos, float* hitNormal, NavPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0;
    if (pathCount)
        *pathCount = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    if (hitNormal)
        Set(hitNormal, 0, 0, 0);

    NavStatus status = NAV_SUCCESS;
    int n = 0;
    NavPolyRef curRef = startRef;
    float verts[NAV_VERTS_PER_POLYGON * 3];
    // A ray crosses each convex polygon once; a walk longer than the mesh met overlapping
    // polygons that lead in a circle.
    for (int64_t steps = 0; steps <= m_Mesh->GetLoadedPolyCount(); ++steps)
    {
        const NavTile* tile;
        const NavPoly* poly;
        m_Mesh->GetTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        const int nv = CopyPolyVerts(tile, poly, verts);

        float tmin, tmax;
        int segMin, segMax;
        const bool hit = NavIntersectSegmentPoly(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax);
        if (segMax != -1 && !hit)
        {
            if (pathCount)
                *pathCount = n;
            return status;
        }
        if (tmax > *t)
            *t = tmax;

        if (n < maxPath)
            path[n++] = curRef;
        else
            status |= NAV_OUTPUT_FULL;

        // The segment ends inside this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            if (pathCount)
                *pathCount = n;
            return status;
        }

        NavPolyRef nextRef = 0;
        for (uint32_t i = poly->linkHead; i != NAV_NULL_LINK; i = tile->links[i].next)
        {
            const NavLink& link = tile->links[i];
            if (static_cast<int>(link.edge) != segMax)
                continue;
            const NavTile* nextTile;
            const NavPoly* nextPoly;
            if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(link.ref, &nextTile, &nextPoly)))
                continue;
            if (nextPoly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
                continue;
            if ((filter->includeMask & nextPoly->areaMask) == 0)
                continue;
            // A link inside the tile, or one that covers the whole edge from 0 to 255, needs no
            // position check.
            if (link.side == NAV_SIDE_SAME_TILE || (link.portalMin == 0 && link.portalMax == 255))
            {
                nextRef = link.ref;
                break;
            }
            // Part of a tile-border edge: the ray must cross the part that leads to the target.
            int axis = -1;
            // Sides 0 and 4 are measured along z, sides 2 and 6 along x; partial links on other
            // sides are skipped.
            if (link.side == 0 || link.side == 4)
                axis = 2;
            else if (link.side == 2 || link.side == 6)
                axis = 0;
            if (axis < 0)
                continue;
            const float* left = &verts[segMax * 3];
            const float* right = &verts[((segMax + 1) % nv) * 3];
            const float s = 1.0f / 255.0f;
            // portalMin and portalMax are 255ths of the way from left to right. On an edge from z
            // = 0 to z = 51, a portal of 50..100 covers z = 10 to 20, and the ray's z at tmax must
            // fall inside it.
            float lmin = left[axis] + (right[axis] - left[axis]) * (link.portalMin * s);
            float lmax = left[axis] + (right[axis] - left[axis]) * (link.portalMax * s);
            // The edge may run towards smaller coordinates, which swaps the two ends, while the
            // range test needs them ascending.
            if (lmin > lmax)
            {
                const float tmp = lmin;
                lmin = lmax;
                lmax = tmp;
            }
            const float c = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (c >= lmin && c <= lmax)
            {
                nextRef = link.ref;
                break;
            }
        }

        if (nextRef)
        {
            curRef = nextRef;
            continue;
        }

        // A wall: its 2D normal, and the hit point at the wall edge's height.
        const float* a = &verts[segMax * 3];
        const float* b = &verts[((segMax + 1) % nv) * 3];
        const float dx = b[0] - a[0];
        const float dz = b[2] - a[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        if (hitNormal)
            Set(hitNormal, dz / len, 0, -dx / len);
        if (hitPos)
        {
            float dir[3];
            Sub(dir, endPos, startPos);
            Mad(hitPos, startPos, dir, *t);
            // Projects the hit point onto the wall edge and blends the heights of its ends. With a
            // = (0, 0, 0), b = (4, 2, 0) and a hit at x = 1, the projection is 4 / 4 = 1 and the
            // height is 1 * 2 / 4 = 0.5.
            hitPos[1] = a[1] + (((hitPos[0] - a[0]) * dx + (hitPos[2] - a[2]) * dz) / len) * (b[1] - a[1]) / len;
        }
        if (pathCount)
            *pathCount = n;
        return status;
    }
    if (pathCount)
        *pathCount = n;
    return NAV_FAILURE | NAV_INVALID_PARAM;
}

// Walks the ray while adding up length times area cost. A wall and a polygon masked out by the
// filter both end the walk with success; blockMask stays 0 for the wall and takes the polygon's
// area mask otherwise. For a ray of length 10 that leaves a polygon of cost 1 at 0.4 and ends in
// one of cost 2, the cost is 4 * 1 + 6 * 2 = 16.
NavStatus NavMeshPathQuery::RaycastCost(NavPolyRef startRef, const float* startPos, const float* endPos, const NavQueryFilter* filter,
                                        float* outT, float* hitNormal, uint32_t* blockMask, float* outCost, float* outHeight) const
{
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    *blockMask = 0;

    const float dirx = endPos[0] - startPos[0];
    const float dirz = endPos[2] - startPos[2];
    const float L = std::sqrt(dirx * dirx + dirz * dirz);
    const float L2 = L * L;
    float t = 0;
    float cost = 0;
    NavPolyRef cur = startRef;
    NavPolyRef last = 0;
    float edgeX = 0, edgeZ = 0;
    bool walked = false;
    for (int64_t steps = 0; steps <= m_Mesh->GetLoadedPolyCount() && cur; ++steps)
    {
        const NavTile* tile;
        const NavPoly* poly;
        m_Mesh->GetTileAndPolyByRefUnsafe(cur, &tile, &poly);
        // Tested on entry, so t still marks the edge by which the polygon was reached and no
        // length inside it is charged.
        if ((filter->includeMask & poly->areaMask) == 0)
        {
            *blockMask = poly->areaMask;
            cost = FLT_MAX;
            walked = true;
            break;
        }

        // This default stands when the ray crosses no edge outward before its end: all the
        // remaining length lies in this polygon. A zero-length ray has no exit edge either, so it
        // never reaches the division by L2.
        float seg = L * (1.0f - t);
        float best = 1.0f;
        NavPolyRef next = 0;
        const int nv = poly->vertCount;
        for (int i = nv - 1, j = 0; j < nv; i = j++)
        {
            float vi[3], vj[3];
            Sub(vi, &tile->verts[poly->vertIndices[i] * 3], startPos);
            Sub(vj, &tile->verts[poly->vertIndices[j] * 3], startPos);
            // ci and cj are 2D cross products of the ray with the edge's two ends. A change from
            // positive to negative marks the edge by which the ray leaves; the entry edge changes
            // the other way. The 0.0001 margins reject edges the ray merely runs along.
            const float ci = dirx * vi[2] - dirz * vi[0];
            const float cj = dirx * vj[2] - dirz * vj[0];
            const bool exit = (ci > 0.0001f && cj <= 0.0f) || (ci >= 0.0f && cj < -0.0001f);
            if (!exit)
                continue;
            const float di = dirx * vi[0] + dirz * vi[2];
            const float dj = dirx * vj[0] + dirz * vj[2];
            // Interpolates the ends' projections to where the cross product is 0, then turns the
            // result into a fraction of the ray. For L = 10, ci = 20, cj = -20 and di = dj = 40,
            // it is 1600 / 40 / 100 = 0.4.
            const float s = ((dj * ci - cj * di) / (ci - cj)) / L2;
            if (s < best || (s == best && next == 0))
            {
                next = 0;
                for (uint32_t k = poly->linkHead; k != NAV_NULL_LINK; k = tile->links[k].next)
                {
                    if (tile->links[k].edge == i)
                    {
                        next = tile->links[k].ref;
                        break;
                    }
                }
                seg = L * (s - t);
                best = s;
                // The two differences have opposite signs so that (edgeZ, 0, edgeX) below points
                // the same way as the wall normal in Raycast.
                edgeX = vi[0] - vj[0];
                edgeZ = vj[2] - vi[2];
            }
        }
        cost += filter->areaCost[poly->GetArea()] * seg;
        // Anything past 0.9999 counts as arrival. t is set to exactly 1 because the choice of
        // normal below compares it with 1.0f.
        if (best > 0.9999f)
        {
            t = 1.0f;
            last = cur;
            walked = true;
            break;
        }
        last = cur;
        // Only baked ground polygons are walked into (a wall gives 0).
        cur = m_Mesh->IsValidPolyRef(next) ? next : 0;
        // An exit edge behind the start gives a negative fraction; holding t at 0 measures the
        // next length from the start.
        t = best > 0.0f ? best : 0.0f;
    }
    // A polygon still in hand without an end to the walk means the step limit ran out. A wall has
    // set cur to 0 and goes on to the outputs.
    if (!walked && cur)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    *outT = t;
    if (hitNormal)
    {
        if (t == 1.0f)
        {
            Set(hitNormal, 0, 0, 0);
        }
        else
        {
            const float len = std::sqrt(edgeX * edgeX + edgeZ * edgeZ);
            Set(hitNormal, edgeZ / len, 0, edgeX / len);
        }
    }
    if (outCost)
        *outCost = cost;
    if (outHeight)
    {
        float dir[3], p[3];
        Sub(dir, endPos, startPos);
        Mad(p, startPos, dir, t);
        float h;
        // Unless the lookup returns exactly NAV_SUCCESS, outHeight keeps the value the caller put
        // there.
        if (GetPolyHeight(last, p, &h) == NAV_SUCCESS)
            *outHeight = h;
    }
    return NAV_SUCCESS;
}

// Spreads over the links from the start polygon and keeps polygons whose portal lies within radius
// of the centre and which overlap none kept so far. The overlap test is 2D, so of two floors above
// one another the one reached first usually shuts out the other. The start polygon is taken
// without a filter test.
NavStatus NavMeshPathQuery::FindLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius, const NavQueryFilter* filter,
                                                   NavPolyRef* resultRef, NavPolyRef* resultParent, int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (!startRef || !m_Mesh->IsValidPolyRef(startRef))
        return NAV_FAILURE | NAV_INVALID_PARAM;

    NavNodePool* pool = m_SmallNodePool;
    pool->Clear();
    NodeStack stack;
    NavNode* startNode = pool->GetNode(startRef);
    startNode->parentIndex = 0;
    startNode->ref = startRef;
    startNode->state = NAV_NODE_CLOSED;
    stack.PushBack(startNode);

    const float radiusSqr = radius * radius;
    NavStatus status = NAV_SUCCESS;
    int n = 0;
    if (maxResult > 0)
    {
        resultRef[n] = startRef;
        if (resultParent)
            resultParent[n] = 0;
        n++;
    }
    else
    {
        status |= NAV_OUTPUT_FULL;
    }

    float pa[NAV_VERTS_PER_POLYGON * 3];
    float pb[NAV_VERTS_PER_POLYGON * 3];
    while (stack.count)
    {
        NavNode* curNode = stack.PopFront();
        const NavTile* curTile;
        const NavPoly* curPoly;
        m_Mesh->GetTileAndPolyByRefUnsafe(curNode->ref, &curTile, &curPoly);

        for (uint32_t i = curPoly->linkHead; i != NAV_NULL_LINK; i = curTile->links[i].next)
        {
            const NavLink& link = curTile->links[i];
            const NavPolyRef neighbourRef = link.ref;
            if (!neighbourRef)
                continue;
            NavNode* neighbourNode = pool->GetNode(neighbourRef);
            if (!neighbourNode || neighbourNode->state == NAV_NODE_CLOSED)
                continue;
            const NavTile* neighbourTile;
            const NavPoly* neighbourPoly;
            if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(neighbourRef, &neighbourTile, &neighbourPoly)))
                continue;
            if (neighbourPoly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
                continue;
            if ((filter->includeMask & neighbourPoly->areaMask) == 0)
                continue;
            float va[3], vb[3];
            if (NavStatusFailed(GetPortalPointsOf(curNode->ref, curPoly, curTile, neighbourRef, neighbourPoly, neighbourTile, va, vb)))
                continue;
            float tseg;
            if (NavDistancePointSegmentSq2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;

            // Closed before the overlap test, so a polygon rejected for overlap is not tried again
            // from another side. The earlier rejections leave it open, since a different portal to
            // it may lie within the radius.
            neighbourNode->state = NAV_NODE_CLOSED;
            neighbourNode->parentIndex = pool->GetNodeIdx(curNode);

            // Accept only polygons that overlap none of those already found (neighbours of
            // the current polygon share an edge and cannot).
            const int npa = CopyPolyVerts(neighbourTile, neighbourPoly, pa);
            bool overlap = false;
            for (int j = 0; j < n && !overlap; ++j)
            {
                const NavPolyRef pastRef = resultRef[j];
                bool connected = false;
                for (uint32_t k = curPoly->linkHead; k != NAV_NULL_LINK; k = curTile->links[k].next)
                {
                    if (curTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const NavTile* pastTile;
                const NavPoly* pastPoly;
                m_Mesh->GetTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                const int npb = CopyPolyVerts(pastTile, pastPoly, pb);
                overlap = NavOverlapPolyPoly2D(pa, npa, pb, npb);
            }
            if (overlap)
                continue;

            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent)
                    resultParent[n] = curNode->ref;
                n++;
            }
            else
            {
                status |= NAV_OUTPUT_FULL;
            }
            if (!stack.Full())
                stack.PushBack(neighbourNode);
        }
    }
    *resultCount = n;
    return status;
}

// Writes each segment as six floats, start then end. With segmentRefs, portals are listed too,
// each with its neighbour, and walls get 0; without it, portals are left out. segmentCount stays
// within maxSegments, and anything beyond that only sets NAV_OUTPUT_FULL.
NavStatus NavMeshPathQuery::GetPolyWallSegments(NavPolyRef ref, const NavQueryFilter* filter, float* segmentVerts, NavPolyRef* segmentRefs,
                                                int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return NAV_FAILURE | NAV_INVALID_PARAM;

    NavStatus status = NAV_SUCCESS;
    int n = 0;
    auto emit = [&](const float* vj, const float* vi, float tmin, float tmax, NavPolyRef segRef) {
        if (n < maxSegments)
        {
            float* seg = &segmentVerts[n * 6];
            Lerp(&seg[0], vj, vi, tmin);
            Lerp(&seg[3], vj, vi, tmax);
            if (segmentRefs)
                segmentRefs[n] = segRef;
            n++;
        }
        else
        {
            status |= NAV_OUTPUT_FULL;
        }
    };

    const int kMaxInterval = 16;
    SegInterval ints[kMaxInterval];
    const NavPolyRef base = m_Mesh->GetPolyRefBase(tile);
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        const float* vj = &tile->verts[poly->vertIndices[j] * 3];
        const float* vi = &tile->verts[poly->vertIndices[i] * 3];
        int nints = 0;
        if (poly->neighbours[j] & NAV_EXT_LINK)
        {
            // Split the border edge into the parts that lead to neighbours and the walls between.
            for (uint32_t k = poly->linkHead; k != NAV_NULL_LINK; k = tile->links[k].next)
            {
                const NavLink& link = tile->links[k];
                if (link.edge == j && link.ref && BakedPolyPasses(m_Mesh, link.ref, filter))
                    InsertInterval(ints, nints, kMaxInterval, link.portalMin, link.portalMax, link.ref);
            }
            // The two sentinels close the edge at its ends, so a gap between successive intervals
            // is a wall. One link at 64..128 gives -1..0, 64..128, 255..256: a portal at 64..128
            // and walls at 0..64 and 128..255. A link over 0..255 leaves no gap and no wall.
            InsertInterval(ints, nints, kMaxInterval, -1, 0, 0);
            InsertInterval(ints, nints, kMaxInterval, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (segmentRefs && ints[k].ref)
                    emit(vj, vi, ints[k].tmin / 255.0f, ints[k].tmax / 255.0f, ints[k].ref);
                const int tmin = ints[k - 1].tmax;
                const int tmax = ints[k].tmin;
                if (tmin != tmax)
                    emit(vj, vi, tmin / 255.0f, tmax / 255.0f, 0);
            }
            continue;
        }

        NavPolyRef neighbourRef = 0;
        if (poly->neighbours[j])
        {
            const NavPolyRef candidate = base | static_cast<NavPolyRef>(poly->neighbours[j] - 1);
            if (BakedPolyPasses(m_Mesh, candidate, filter))
                neighbourRef = candidate;
        }
        // Without segmentRefs the caller could not tell a portal from a wall, so the portal is
        // skipped.
        if (neighbourRef && !segmentRefs)
            continue;
        emit(vj, vi, 0.0f, 1.0f, neighbourRef);
    }
    *segmentCount = n;
    return status;
}
