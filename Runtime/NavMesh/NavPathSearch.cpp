// The sliced A* search over the link graph (baked links and runtime links) and the portal
// between two adjacent polygons.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>

using namespace navvec;

namespace
{
// Slightly below 1, so that the search prefers expanding nodes nearer the start on ties.
const float kHeuristicScale = 0.999f;
} // namespace

// Starts a search that UpdateSlicedFindPath advances and one of the Finalize methods ends. The
// query holds a single search state, so starting here drops a search still in progress.
NavStatus NavMeshPathQuery::InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                                               const NavQueryFilter* filter)
{
    ClearSearchState();
    // Failure is stored first, so that after an early return below Update hands the failure
    // straight back and Finalize yields no path.
    m_Search.status = NAV_FAILURE;
    m_Search.startRef = startRef;
    m_Search.endRef = endRef;
    Copy(m_Search.startPos, startPos);
    Copy(m_Search.endPos, endPos);
    // The filter is copied because the search runs over several calls and the caller's filter need
    // not live that long.
    m_Search.filter = *filter;

    if (!startRef || !endRef || !m_Mesh->IsValidPolyRef(startRef) || !m_Mesh->IsValidPolyRef(endRef))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    const NavTile* tile;
    const NavPoly* poly;
    m_Mesh->GetTileAndPolyByRefUnsafe(startRef, &tile, &poly);
    // Only the start is filtered here. An end polygon the filter rejects is never entered by
    // ExpandNeighbour, so such a search ends with a partial path.
    if ((m_Search.filter.includeMask & poly->areaMask) == 0)
        return NAV_FAILURE;

    // This case needs no nodes, so it comes before the node pool test. It leaves lastBestNode
    // unset, which is why both Finalize methods test for equal references before they touch a
    // node.
    if (startRef == endRef)
    {
        m_Search.status = NAV_SUCCESS;
        return m_Search.status;
    }
    // A query made without search nodes serves only the local walks.
    if (!m_NodePool || !m_OpenList)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    m_NodePool->Clear();
    m_OpenList->Clear();

    // The start is estimated from its polygon's closest point to the end, as EstimateToEnd does
    // for the others, so that the comparison for the best node so far uses one measure.
    float p[3];
    ClosestPointOnPoly(startRef, endPos, p);
    const float h = Dist(endPos, p) * kHeuristicScale;

    NavNode* startNode = m_NodePool->GetNode(startRef);
    Copy(startNode->pos, startPos);
    // Index 0 means no parent; Update tests for it before it looks a parent up.
    startNode->parentIndex = 0;
    startNode->cost = 0;
    startNode->total = h;
    startNode->heuristic = h;
    startNode->ref = startRef;
    startNode->state = NAV_NODE_OPEN;
    m_OpenList->Push(startNode);

    // With the start as the best node, Finalize has a path to write even if no neighbour can be
    // entered.
    m_Search.lastBestNode = startNode;
    m_Search.lastBestNodeCost = h;
    m_Search.status = NAV_IN_PROGRESS;
    return m_Search.status;
}

namespace
{
// A baked polygon with its tile, or a runtime link's tile with no polygon; false for neither.
bool ResolveRefOrLink(const NavTileMesh& mesh, NavPolyRef ref, const NavTile*& tile, const NavPoly*& poly)
{
    if (!NavStatusFailed(mesh.GetTileAndPolyByRef(ref, &tile, &poly)))
        return true;
    // Callers tell a runtime link from a baked polygon by the null polygon, so it is set here
    // whatever the failed lookup left behind.
    poly = nullptr;
    tile = mesh.GetTileByRef(ref);
    return tile && tile->header;
}

// The search's estimate from a polygon to the end: the distance to its closest point, scaled;
// from a runtime link the distance to its nearer requested end.
float EstimateToEnd(const NavMeshPathQuery& query, NavPolyRef ref, const NavTile* tile, const NavPoly* poly,
                    const NavRuntimeOffMeshLink* runtimeLink, const float* endPos)
{
    // With a null polygon the caller must pass the runtime link's record; ExpandNeighbour returns
    // early when there is none.
    if (!poly)
        return std::fmin(Dist(endPos, &runtimeLink->endpoints[0]), Dist(endPos, &runtimeLink->endpoints[3]));
    float p[3];
    if (poly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->vertIndices[0] * 3];
        const float* v1 = &tile->verts[poly->vertIndices[1] * 3];
        Copy(p, DistSq(endPos, v0) < DistSq(endPos, v1) ? v0 : v1);
    }
    else
    {
        query.ClosestPointOnGroundPoly(tile, poly, ref, endPos, p);
    }
    return Dist(endPos, p) * kHeuristicScale;
}
} // namespace

namespace
{
// The portal of a baked link between two ground polygons: the link's edge, cut to the part a
// tile-border link covers.
inline void PortalOfGroundLink(const NavLink& link, const NavTile* fromTile, const NavPoly* fromPoly, float* left, float* right)
{
    const float* v0 = &fromTile->verts[fromPoly->vertIndices[link.edge] * 3];
    // The last edge wraps round: edge 3 of a four-corner polygon runs from corner 3 to corner 0.
    const float* v1 = &fromTile->verts[fromPoly->vertIndices[(link.edge + 1) % fromPoly->vertCount] * 3];
    Copy(left, v0);
    Copy(right, v1);
    if (link.side != NAV_SIDE_SAME_TILE && !(link.portalMin == 0 && link.portalMax == 255))
    {
        // The covered part is stored in steps of 1/255 of the edge. On an edge from x = 0 to x =
        // 10, portalMin 51 and portalMax 204 give 0.2 and 0.8, so the portal runs from x = 2 to x
        // = 8.
        const float s = 1.0f / 255.0f;
        const float tmin = std::fmax(0.0f, link.portalMin * s);
        const float tmax = std::fmin(1.0f, link.portalMax * s);
        Lerp(left, v0, v1, tmin);
        Lerp(right, v0, v1, tmax);
    }
}
} // namespace

// Tries one step of the search from bestNode over a link: resolves and filters the neighbour,
// places its node if it is new, prices the route and queues the node if this route is cheaper than
// the one it has. bestPoly is null when the step leaves a runtime link.
void NavMeshPathQuery::ExpandNeighbour(const NavLink& link, bool bakedLink, NavPolyRef parentRef, NavNode* bestNode, const NavTile* bestTile,
                                       const NavPoly* bestPoly, float bestCost)
{
    const NavPolyRef neighbourRef = link.ref;
    // Going straight back to the parent cannot make a route cheaper, so it is skipped before any
    // lookup.
    if (!neighbourRef || neighbourRef == parentRef)
        return;

    // The neighbour resolved once: a baked polygon, or a runtime link (no polygon).
    const NavTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    const NavRuntimeOffMeshLink* runtimeLink = nullptr;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(neighbourRef, &tile, &poly)))
    {
        poly = nullptr;
        runtimeLink = m_Mesh->GetOffMeshLinkByRef(neighbourRef);
        if (!runtimeLink)
            return; // names nothing: it passes no filter
        tile = m_Mesh->GetTileByRef(neighbourRef);
    }
    // The filter (PassFilter on the resolved reference).
    if (poly ? (m_Search.filter.includeMask & poly->areaMask) == 0
             : !(runtimeLink->area < NAV_AREA_COUNT && (m_Search.filter.includeMask & (1u << runtimeLink->area)) && runtimeLink->linkHead != -1))
        return;

    // The node is requested after the filter, so rejected polygons use up no room in the pool.
    NavNode* neighbourNode = m_NodePool->GetNode(neighbourRef);
    if (!neighbourNode)
    {
        // Running out of nodes does not stop the search. It goes on with the nodes it has, and the
        // flag stays in the status as a detail bit that Finalize returns.
        m_Search.status |= NAV_OUT_OF_NODES;
        return;
    }

    // A node keeps the position of its first visit: a point on the portal, kept off its ends.
    // Its estimate to the end depends on nothing else, so it is computed then too.
    if (neighbourNode->state == NAV_NODE_NEW)
    {
        float left[3], right[3];
        if (bakedLink && bestPoly && poly && bestPoly->GetKind() == NAV_POLYKIND_GROUND && poly->GetKind() == NAV_POLYKIND_GROUND)
        {
            // Between ground polygons the portal is the edge of the link being expanded: the
            // first of the polygon's links to this neighbour, the one a search of the chain finds.
            PortalOfGroundLink(link, bestTile, bestPoly, left, right);
        }
        else if (NavStatusFailed(GetPortalPointsOf(bestNode->ref, bestPoly, bestTile, neighbourRef, poly, tile, left, right)))
        {
            return;
        }
        float e[3];
        Sub(e, right, left);
        const float lenSq = LenSq(e);
        // Off-mesh portals are a single point with left equal to right. Below a length of 0.01 the
        // division by lenSq is avoided and the left point is used.
        if (lenSq > 0.0001f)
        {
            float d[3];
            Sub(d, bestNode->pos, left);
            // The parent's position is projected onto the portal. On a portal 10 long, a parent
            // that projects 12 from the left gives t = 1.2, cut to 0.95, so the node sits 9.5 from
            // the left.
            float t = Dot(d, e) / lenSq;
            if (t < 0.05f)
                t = 0.05f;
            else if (t > 0.95f)
                t = 0.95f;
            Mad(neighbourNode->pos, left, e, t);
        }
        else
        {
            Copy(neighbourNode->pos, left);
        }
        // The end polygon's estimate is 0 because its remaining distance is added to the cost
        // below as a real leg; an estimate on top would count it twice.
        neighbourNode->heuristic =
            neighbourRef == m_Search.endRef ? 0.0f : EstimateToEnd(*this, neighbourRef, tile, poly, runtimeLink, m_Search.endPos);
    }

    // A step is priced with the area of the polygon it leaves.
    float cost = bestNode->cost + Dist(bestNode->pos, neighbourNode->pos) * bestCost;
    const float heuristic = neighbourNode->heuristic;
    // The route continues inside the end polygon to the requested point, at that polygon's own
    // area cost. With a cost of 18 at the portal, 3 units to go and an area cost of 1, the end
    // node costs 21.
    if (neighbourRef == m_Search.endRef)
        cost += Dist(neighbourNode->pos, m_Search.endPos) * GetCostOf(&m_Search.filter, neighbourRef, tile, poly);
    // The node nearest to the end by estimate is remembered whatever its cost; the path leads
    // there if the end is never reached. On a tie the earlier node stays.
    if (heuristic < m_Search.lastBestNodeCost)
    {
        m_Search.lastBestNodeCost = heuristic;
        m_Search.lastBestNode = neighbourNode;
    }

    const float total = cost + heuristic;
    if (neighbourNode->state == NAV_NODE_OPEN && total >= neighbourNode->total)
        return;
    // Closed is not final: a strictly cheaper route falls through and opens the node again. Equal
    // totals are turned away, so routes of the same cost cannot requeue each other.
    if (neighbourNode->state == NAV_NODE_CLOSED && total >= neighbourNode->total)
        return;

    const bool wasOpen = neighbourNode->state == NAV_NODE_OPEN;
    neighbourNode->parentIndex = m_NodePool->GetNodeIdx(bestNode);
    neighbourNode->ref = neighbourRef;
    neighbourNode->cost = cost;
    neighbourNode->total = total;
    // A node already in the open list is moved to its new place instead of being pushed a second
    // time. Its new total has to be stored before this, since the list is ordered by it.
    if (wasOpen)
    {
        m_OpenList->Modify(neighbourNode);
    }
    else
    {
        neighbourNode->state = NAV_NODE_OPEN;
        m_OpenList->Push(neighbourNode);
    }
}

// Runs at most maxIter node expansions and keeps the rest in the node pool, open list and
// m_Search, so the caller repeats the call while the status is in progress.
NavStatus NavMeshPathQuery::UpdateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!NavStatusInProgress(m_Search.status))
        return m_Search.status;
    // Tiles can be removed between two slices, so both ends are checked again on every call.
    if (!m_Mesh->IsValidPolyRef(m_Search.startRef) || !m_Mesh->IsValidPolyRef(m_Search.endRef))
    {
        m_Search.status = NAV_FAILURE;
        return m_Search.status;
    }

    int iter = 0;
    while (iter < maxIter && !m_OpenList->Empty())
    {
        NavNode* bestNode = m_OpenList->Pop();
        iter++;
        bestNode->state = NAV_NODE_CLOSED;

        // The end is accepted when it is popped, not when it is first seen. If it was queued with
        // a total of 12 while another node waits at 10, that node is expanded first and may still
        // offer a way in for 11.
        if (bestNode->ref == m_Search.endRef)
        {
            // This is set explicitly because another polygon that touches the end point may
            // already hold an estimate of 0, which the strict comparison in ExpandNeighbour would
            // not replace.
            m_Search.lastBestNode = bestNode;
            m_Search.status = NAV_SUCCESS | (m_Search.status & NAV_STATUS_DETAIL_MASK);
            if (doneIters)
                *doneIters = iter;
            return m_Search.status;
        }

        // A runtime link has a tile but no polygon.
        const NavTile* bestTile = nullptr;
        const NavPoly* bestPoly = nullptr;
        // The node was valid when it was queued, but its tile may have gone since; the whole
        // search then fails.
        if (!ResolveRefOrLink(*m_Mesh, bestNode->ref, bestTile, bestPoly))
        {
            m_Search.status = NAV_FAILURE;
            if (doneIters)
                *doneIters = iter;
            return m_Search.status;
        }

        NavPolyRef parentRef = 0;
        if (bestNode->parentIndex)
            parentRef = m_NodePool->GetNodeAtIdx(bestNode->parentIndex)->ref;
        if (parentRef)
        {
            unsigned int tileIndex, recordIndex;
            // The parent may be a runtime link, which is not a polygon reference, so either form
            // is accepted.
            if (!m_Mesh->IsValidPolyRef(parentRef) && !m_Mesh->DecodeRuntimeLinkRef(parentRef, &tileIndex, &recordIndex))
            {
                m_Search.status = NAV_FAILURE;
                if (doneIters)
                    *doneIters = iter;
                return m_Search.status;
            }
        }

        // Each step out of this node has the same price per unit, so it is looked up once for all
        // links.
        const float bestCost = GetCostOf(&m_Search.filter, bestNode->ref, bestTile, bestPoly);
        for (const NavLink* link = m_Mesh->FirstRuntimeLink(bestTile, bestNode->ref); link; link = m_Mesh->NextRuntimeLink(bestTile, link))
            ExpandNeighbour(*link, false, parentRef, bestNode, bestTile, bestPoly, bestCost);
        // A runtime link has no baked link chain; its exits all come from the loop above.
        if (bestPoly)
            for (uint32_t i = bestPoly->linkHead; i != NAV_NULL_LINK; i = bestTile->links[i].next)
                ExpandNeighbour(bestTile->links[i], true, parentRef, bestNode, bestTile, bestPoly, bestCost);
    }

    // Nothing is left to expand, so the search is complete even though the end was not reached.
    // Finalize recognises this by the best node and marks the path partial.
    if (m_OpenList->Empty())
        m_Search.status = NAV_SUCCESS | (m_Search.status & NAV_STATUS_DETAIL_MASK);
    if (doneIters)
        *doneIters = iter;
    return m_Search.status;
}

// Ends the search and writes its path. It may be called while the search is still in progress and
// then gives the path to the best node so far, marked partial if that is not the end.
NavStatus NavMeshPathQuery::FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (NavStatusFailed(m_Search.status))
    {
        ClearSearchState();
        return NAV_FAILURE;
    }

    // The status is copied because the search state is cleared before the return value is built
    // from it.
    NavStatus status = m_Search.status;
    int n = 0;
    if (m_Search.startRef == m_Search.endRef)
    {
        if (maxPath >= 1)
            path[n++] = m_Search.startRef;
    }
    else
    {
        if (m_Search.lastBestNode->ref != m_Search.endRef)
            status |= NAV_PARTIAL_RESULT;
        status |= m_NodePool->WritePathTo(m_Search.lastBestNode, path, &n, maxPath);
    }

    ClearSearchState();
    *pathCount = n;
    return NAV_SUCCESS | (status & NAV_STATUS_DETAIL_MASK);
}

// Like FinalizeSlicedFindPath, but the path leads to a polygon of the caller's existing path
// instead of to the best node.
NavStatus NavMeshPathQuery::FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingSize, NavPolyRef* path, int* pathCount,
                                                          int maxPath)
{
    *pathCount = 0;
    if (existingSize <= 0)
        return NAV_FAILURE;
    if (NavStatusFailed(m_Search.status))
    {
        ClearSearchState();
        return NAV_FAILURE;
    }

    NavStatus status = m_Search.status;
    int n = 0;
    if (m_Search.startRef == m_Search.endRef)
    {
        if (maxPath >= 1)
            path[n++] = m_Search.startRef;
    }
    else
    {
        // The furthest polygon of the existing path that the search reached.
        NavNode* node = nullptr;
        // Scanning from the back finds the furthest one first: if the search has nodes for entries
        // 0 to 2 of a four-polygon path, entry 3 finds none and the loop stops at 2.
        for (int i = existingSize - 1; i >= 0 && !node; --i)
            node = m_NodePool->FindNode(existing[i]);
        if (!node)
            return NAV_FAILURE;
        status |= m_NodePool->WritePathTo(node, path, &n, maxPath);
    }

    ClearSearchState();
    *pathCount = n;
    return NAV_SUCCESS | (status & NAV_STATUS_DETAIL_MASK);
}

// Both kinds are written before the portal is looked up, so they are set even when no link joins
// the two. A runtime link is reported as an off-mesh connection.
NavStatus NavMeshPathQuery::GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, unsigned char* fromKind,
                                            unsigned char* toKind) const
{
    const NavTile *fromTile, *toTile;
    const NavPoly *fromPoly, *toPoly;
    if (!ResolveRefOrLink(*m_Mesh, from, fromTile, fromPoly) || !ResolveRefOrLink(*m_Mesh, to, toTile, toPoly))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    *fromKind = fromPoly ? fromPoly->GetKind() : NAV_POLYKIND_OFFMESH_CONNECTION;
    *toKind = toPoly ? toPoly->GetKind() : NAV_POLYKIND_OFFMESH_CONNECTION;
    return GetPortalPointsOf(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

// The cases are tried in order: a runtime link on either side, leaving a baked off-mesh
// connection, entering one, and last two ground polygons. Only the last gives a portal with width;
// in the others left and right are the same point.
NavStatus NavMeshPathQuery::GetPortalPointsOf(NavPolyRef from, const NavPoly* fromPoly, const NavTile* fromTile, NavPolyRef to,
                                              const NavPoly* toPoly, const NavTile* toTile, float* left, float* right) const
{
    if (!fromPoly || !toPoly)
    {
        // A runtime link is involved: the portal is its requested end point on that side.
        const NavLink* found = nullptr;
        for (const NavLink* link = m_Mesh->FirstRuntimeLink(fromTile, from); link && !found; link = m_Mesh->NextRuntimeLink(fromTile, link))
            if (link->ref == to)
                found = link;
        // The link's edge selects one of the record's two end points, three floats each, so edge 1
        // reads from offset 3 and a larger value has no point.
        if (!found || found->edge > 1)
            return NAV_FAILURE;
        const NavRuntimeOffMeshLink* record = !fromPoly ? m_Mesh->GetOffMeshLinkByRef(from) : m_Mesh->GetOffMeshLinkByRef(to);
        if (!record)
            return NAV_FAILURE;
        Copy(left, &record->endpoints[found->edge * 3]);
        Copy(right, left);
        return NAV_SUCCESS;
    }

    const NavLink* link = nullptr;
    for (uint32_t i = fromPoly->linkHead; i != NAV_NULL_LINK; i = fromTile->links[i].next)
    {
        if (fromTile->links[i].ref == to)
        {
            link = &fromTile->links[i];
            break;
        }
    }
    if (!link)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    if (fromPoly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
    {
        // An off-mesh connection has two vertices, and the link's edge says which of them touches
        // the neighbour.
        Copy(left, &fromTile->verts[fromPoly->vertIndices[link->edge & 1] * 3]);
        Copy(right, left);
        return NAV_SUCCESS;
    }
    if (toPoly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
    {
        // The link found above belongs to the ground polygon, so its edge is a ground edge. The
        // connection's own link back to it tells which end lies there.
        for (uint32_t i = toPoly->linkHead; i != NAV_NULL_LINK; i = toTile->links[i].next)
        {
            if (toTile->links[i].ref == from)
            {
                Copy(left, &toTile->verts[toPoly->vertIndices[toTile->links[i].edge & 1] * 3]);
                Copy(right, left);
                return NAV_SUCCESS;
            }
        }
        return NAV_FAILURE | NAV_INVALID_PARAM;
    }

    const float* v0 = &fromTile->verts[fromPoly->vertIndices[link->edge] * 3];
    const float* v1 = &fromTile->verts[fromPoly->vertIndices[(link->edge + 1) % fromPoly->vertCount] * 3];
    Copy(left, v0);
    Copy(right, v1);
    // Only part of a tile-border edge may lead to the neighbour.
    if (link->side != NAV_SIDE_SAME_TILE && !(link->portalMin == 0 && link->portalMax == 255))
    {
        // This is the same cut as in PortalOfGroundLink. The two must stay alike, or node
        // positions would lie on other portals than the ones returned here.
        const float s = 1.0f / 255.0f;
        const float tmin = std::fmax(0.0f, link->portalMin * s);
        const float tmax = std::fmin(1.0f, link->portalMax * s);
        Lerp(left, v0, v1, tmin);
        Lerp(right, v0, v1, tmax);
    }
    return NAV_SUCCESS;
}
