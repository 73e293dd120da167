// Links between polygons: inside a tile, across tile borders and from baked off-mesh
// connections to the ground under their ends; and the run-time controls of those connections.
#include "Runtime/NavMesh/NavTileMesh.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cmath>

using namespace navvec;

namespace
{
// Coordinate across the border: x for sides 0 and 4, z for 2 and 6. Two edges can only meet when
// this value agrees. Diagonal sides have no such axis and give 0 for both edges, so the position
// test in FindConnectingPolys passes for them.
float GetSlabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0.0f;
}

// Works on the 2D points of CalcSlabEndPoints: [0] runs along the border, [1] is height, and the
// min point must have the smaller [0]. The shrinking keeps edges that merely share a corner apart:
// 0..4 against 4..8 with px 0.01 gives minx 4.01 and maxx 3.99, so no overlap.
bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float climb)
{
    // The edges must overlap along their length (shrunk by px at both ends) ...
    const float minx = std::fmax(amin[0] + px, bmin[0] + px);
    const float maxx = std::fmin(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // ... and be at most twice the climb apart in height at one end of the overlap, or cross.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    // Each edge becomes a line, height = slope * along + offset, so that both heights can be taken
    // at the same two places, minx and maxx, even though the edges start and end elsewhere.
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    // Opposite signs mean that one edge is above the other at one end and below it at the other.
    // They cross in between, so the climb limit no longer matters.
    if (dmin * dmax < 0)
        return true;
    // Compared as squares, which makes the sign of the gap irrelevant. With a climb of 0.5 the
    // limit is 1: a gap of 0.9 at either end connects, while gaps of 1.1 at both ends on the same
    // side do not.
    const float thr = (climb * 2) * (climb * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Clamping comes first, because an overlap may reach beyond the edge it is measured on and a value
// outside 0..1 would not fit the byte. A share of 1 becomes 255.
uint8_t PortalByte(float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return static_cast<uint8_t>(NavTruncToInt(t * 255.0f));
}
} // namespace

// Pops the head of the tile's free list, which AddTile threads through the `next` fields of the
// unused links. The pool never grows, so NAV_NULL_LINK comes back once linkCapacity links are in
// use. The returned link still holds its free-list `next`, which the caller must overwrite.
uint32_t NavTileMesh::AllocLink(NavTile* tile)
{
    if (tile->linkFreeHead == NAV_NULL_LINK)
        return NAV_NULL_LINK;
    const uint32_t link = tile->linkFreeHead;
    tile->linkFreeHead = tile->links[link].next;
    return link;
}

// Overwrites `next`, so code walking a polygon's list has to read the following index before it
// frees a link, and has to take the link out of that list itself.
void NavTileMesh::FreeLink(NavTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linkFreeHead;
    tile->linkFreeHead = link;
}

// Puts a new link at the front of the polygon's list. `poly` must belong to `tile`, as list
// indices only have meaning inside that tile's pool. With the pool empty it returns null and the
// polygon is unchanged.
NavLink* NavTileMesh::PushLink(NavTile* tile, NavPoly& poly, NavPolyRef ref, uint8_t edge, uint8_t side)
{
    const uint32_t idx = AllocLink(tile);
    if (idx == NAV_NULL_LINK)
        return nullptr;
    NavLink& link = tile->links[idx];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    // A recycled link would otherwise keep the portal of its former use. ConnectExtLinks fills in
    // the real range afterwards where there is one.
    link.portalMin = 0;
    link.portalMax = 0;
    link.next = poly.linkHead;
    poly.linkHead = idx;
    return &link;
}

// The counter skips 0 when it wraps, so its value after a raise is never 0.
void NavTileMesh::RaiseChangeCounter()
{
    if (++m_ChangeCounter == 0)
        m_ChangeCounter = 1;
}

// Resets the list head of each polygon, so it has to run before any other linking of the tile; run
// later, it would drop links from their lists without returning them to the pool. Off-mesh
// polygons are only reset here and get their links from BaseOffMeshLinks.
void NavTileMesh::ConnectIntLinks(NavTile* tile)
{
    if (!tile)
        return;
    const NavPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        NavPoly& poly = tile->polys[i];
        poly.linkHead = NAV_NULL_LINK;
        if (poly.GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
            continue;
        // Backwards, so that the finished list runs in ascending edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            // Neighbours are stored as polygon index plus one: 5 names polygon 4 and 0 means no
            // neighbour. Read as signed, values with the top bit set turn negative and are skipped
            // together with 0.
            const int16_t nei = static_cast<int16_t>(poly.neighbours[j]);
            if (nei < 1)
                continue;
            PushLink(tile, poly, base | static_cast<NavPolyRef>(nei - 1), static_cast<uint8_t>(j), NAV_SIDE_SAME_TILE);
        }
    }
}

// Links one way only, from polygons of `tile` into `target`; AddTile calls it again with the tiles
// swapped for the way back. A side of -1 accepts border edges of every direction, as used between
// tiles of one cell. Existing links are not looked for, so a repeated call would add duplicates.
void NavTileMesh::ConnectExtLinks(NavTile* tile, NavTile* target, int side)
{
    if (!tile || !target)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        NavPoly& poly = tile->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (!(poly.neighbours[j] & NAV_EXT_LINK))
                continue;
            const int dir = poly.neighbours[j] & 0xFF;
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly.vertIndices[j] * 3];
            const float* vb = &tile->verts[poly.vertIndices[(j + 1) % nv] * 3];
            NavPolyRef nei[4];
            float neia[4 * 2];
            // The matching edge in the other tile faces the opposite way: direction 6 here looks
            // for 2 there. One edge links to at most four polygons and further matches are
            // dropped.
            const int nnei = FindConnectingPolys(va, vb, target, (dir + 4) % 8, nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                NavLink* link = PushLink(tile, poly, nei[k], static_cast<uint8_t>(j), static_cast<uint8_t>(dir));
                if (!link)
                    continue;

                // The part of the edge that leads to the target, in 1/255 units along the edge.
                int axis = -1;
                if (dir == 0 || dir == 4)
                    axis = 2;
                else if (dir == 2 || dir == 6)
                    axis = 0;
                // Diagonal directions have no axis along the border and keep the 0..0 portal set
                // by PushLink.
                if (axis >= 0)
                {
                    // The overlap arrives in world coordinates and becomes a share of the way from
                    // va to vb. For an edge from 10 to 20 and an overlap of 12..15 the shares are
                    // 0.2 and 0.5. If the edge runs from 20 to 10 they are 0.8 and 0.5, which is
                    // why they may need swapping.
                    float tmin = (neia[k * 2 + 0] - va[axis]) / (vb[axis] - va[axis]);
                    float tmax = (neia[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                    if (tmin > tmax)
                    {
                        const float t = tmin;
                        tmin = tmax;
                        tmax = t;
                    }
                    link->portalMin = PortalByte(tmin);
                    link->portalMax = PortalByte(tmax);
                }
            }
        }
    }
}

// Projects an edge onto its border as (along, height) points, smaller coordinate first whichever
// way the edge runs. OverlapSlabs and the overlap range in FindConnectingPolys rely on that order.
// Diagonal sides yield zeros.
void NavTileMesh::CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    int axis = -1;
    if (side == 0 || side == 4)
        axis = 2;
    else if (side == 2 || side == 6)
        axis = 0;
    if (axis < 0)
    {
        bmin[0] = bmin[1] = bmax[0] = bmax[1] = 0.0f;
        return;
    }
    const float* lo = va[axis] < vb[axis] ? va : vb;
    const float* hi = va[axis] < vb[axis] ? vb : va;
    bmin[0] = lo[axis];
    bmin[1] = lo[1];
    bmax[0] = hi[axis];
    bmax[1] = hi[1];
}

// Collects the polygons of `target` that have an edge on `side` touching va-vb. `con` needs room
// for maxcon references and `conarea` for twice as many floats, a start and end along the border
// for each. The return value counts only what was stored.
int NavTileMesh::FindConnectingPolys(const float* va, const float* vb, const NavTile* target, int side, NavPolyRef* con,
                                     float* conarea, int maxcon) const
{
    if (!target)
        return 0;
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = GetSlabCoord(va, side);

    const uint16_t m = static_cast<uint16_t>(NAV_EXT_LINK | side);
    const NavPolyRef base = GetPolyRefBase(target);
    int n = 0;
    for (int i = 0; i < target->header->polyCount; ++i)
    {
        const NavPoly& poly = target->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (poly.neighbours[j] != m)
                continue;
            const float* vc = &target->verts[poly.vertIndices[j] * 3];
            const float* vd = &target->verts[poly.vertIndices[(j + 1) % nv] * 3];
            const float bpos = GetSlabCoord(vc, side);
            // Edges on the same side can still lie on different lines, so their border positions
            // must agree to within 0.01.
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, target->header->agentClimb))
                continue;
            if (n < maxcon)
            {
                conarea[n * 2 + 0] = std::fmax(amin[0], bmin[0]);
                conarea[n * 2 + 1] = std::fmin(amax[0], bmax[0]);
                con[n] = base | static_cast<NavPolyRef>(i);
                n++;
            }
            // One fitting edge is enough, so a polygon is reported once even if several of its
            // edges touch va-vb.
            break;
        }
    }
    return n;
}

// Returns to the pool the links that lead from `tile` into the slot of `target`, comparing the
// slot index alone and not the salt. Links made inside the tile stay, and the links of `target`
// itself are not touched.
void NavTileMesh::UnconnectExtLinks(NavTile* tile, const NavTile* target)
{
    if (!tile || !target)
        return;
    const uint32_t targetNum = static_cast<uint32_t>(target - m_Tiles);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        NavPoly& poly = tile->polys[i];
        uint32_t j = poly.linkHead;
        uint32_t pj = NAV_NULL_LINK;
        while (j != NAV_NULL_LINK)
        {
            const uint32_t nj = tile->links[j].next;
            if (tile->links[j].side != NAV_SIDE_SAME_TILE && DecodePolyIdTile(tile->links[j].ref) == targetNum)
            {
                // pj is the last link that was kept, so a run of removed links is bridged
                // correctly, also at the head of the list.
                if (pj == NAV_NULL_LINK)
                    poly.linkHead = nj;
                else
                    tile->links[pj].next = nj;
                FreeLink(tile, j);
            }
            else
            {
                pj = j;
            }
            j = nj;
        }
    }
}

// Lands the ends of the tile's own connections. Links from a connection to the ground carry the
// end number as edge, those from the ground to a connection carry 0xFF. A one-way connection with
// both ends landed here gets three links: to each ground polygon, and from the ground at its
// start. A two-way one gets a fourth.
void NavTileMesh::BaseOffMeshLinks(NavTile* tile)
{
    if (!tile)
        return;
    const NavPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshCount; ++i)
    {
        NavOffMeshConnection& con = tile->offMeshCons[i];
        NavPoly& poly = tile->polys[con.polyIndex];
        const float ext[3] = {con.radius, tile->header->agentClimb, con.radius};
        for (int k = 0; k < 2; ++k)
        {
            // The end lands here only when it lies in this tile; else its tile lands it.
            if (k == 1 && con.side != NAV_SIDE_SAME_TILE)
                break;
            const float* p = &con.endpoints[k * 3];
            float nearest[3];
            const NavPolyRef ref = FindNearestPolyInTile(tile, p, ext, nearest);
            if (!ref)
                continue;
            // The search box reaches further than the radius in its corners. With radius 1, a
            // point 0.9 away in both x and z lies in the box, but its squared distance of 1.62 is
            // over 1.
            if (DistSq2D(nearest, p) > con.radius * con.radius)
                continue;
            // The connection starts exactly on the ground mesh.
            Copy(&tile->verts[poly.vertIndices[k] * 3], nearest);

            PushLink(tile, poly, ref, static_cast<uint8_t>(k), NAV_SIDE_SAME_TILE);
            if (k == 0 || (con.flags & NAV_OFFMESH_BIDIRECTIONAL))
                PushLink(tile, tile->polys[DecodePolyIdPoly(ref)], base | con.polyIndex, 0xFF, NAV_SIDE_SAME_TILE);
        }
    }
}

// Lands in `tile` the far ends of connections stored in `target`. `side` leads from `tile` to
// `target`, whereas con.side leads from the connection's tile to its end, so the two must be
// opposite: for side 0 only connections with side 4 are taken.
void NavTileMesh::ConnectExtOffMeshLinks(NavTile* tile, NavTile* target, int side)
{
    // Tiles of the same cell (side -1) land nothing of each other's: a connection whose end
    // lies in its own cell carries side 0xFF and its own tile lands it.
    if (!tile || !target || side < 0)
        return;
    const uint8_t oppositeSide = static_cast<uint8_t>((side + 4) & 7);
    for (int i = 0; i < target->header->offMeshCount; ++i)
    {
        NavOffMeshConnection& con = target->offMeshCons[i];
        if (con.side != oppositeSide)
            continue;
        NavPoly& targetPoly = target->polys[con.polyIndex];
        const float ext[3] = {con.radius, target->header->agentClimb, con.radius};
        const float* p = &con.endpoints[3];
        float nearest[3];
        const NavPolyRef ref = FindNearestPolyInTile(tile, p, ext, nearest);
        if (!ref)
            continue;
        if (DistSq2D(nearest, p) > con.radius * con.radius)
            continue;
        Copy(&target->verts[targetPoly.vertIndices[1] * 3], nearest);

        // Each link comes from the pool of the tile that owns the polygon it starts at: `target`
        // for the connection, `tile` for the ground.
        PushLink(target, targetPoly, ref, 1, oppositeSide);
        if (con.flags & NAV_OFFMESH_BIDIRECTIONAL)
            PushLink(tile, tile->polys[static_cast<uint16_t>(DecodePolyIdPoly(ref))], GetPolyRefBase(target) | con.polyIndex, 0xFF,
                     static_cast<uint8_t>(side));
    }
}

// Connection polygons are numbered from firstOffMeshPoly in the order of the connections: with a
// first of 20, polygon 23 is connection 3. Either output may be null, and both are written only on
// success.
bool NavTileMesh::GetOffMeshConnectionByRef(NavPolyRef ref, const NavOffMeshConnection** connection, const NavPoly** outPoly) const
{
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    if (poly->GetKind() != NAV_POLYKIND_OFFMESH_CONNECTION)
        return false;
    const int64_t i = int64_t(DecodePolyIdPoly(ref)) - tile->header->firstOffMeshPoly;
    if (i < 0 || i >= tile->header->offMeshCount)
        return false;
    if (connection)
        *connection = &tile->offMeshCons[i];
    if (outPoly)
        *outPoly = poly;
    return true;
}

// Serves run-time links and baked connections alike; the run-time form is tried first, and what
// does not decode as one is looked up as a tile polygon.
NavStatus NavTileMesh::GetOffMeshConnectionPolyEndPoints(NavPolyRef prevRef, NavPolyRef polyRef, float* startPos, float* endPos) const
{
    unsigned int tileIndex, recordIndex;
    if (DecodeRuntimeLinkRef(polyRef, &tileIndex, &recordIndex))
        return GetRuntimeLinkEndPoints(prevRef, &m_RuntimeLinks[tileIndex].recordPool.records[recordIndex], tileIndex, startPos, endPos);

    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(GetTileAndPolyByRef(polyRef, &tile, &poly)))
        return NAV_FAILURE;
    if (poly->GetKind() != NAV_POLYKIND_OFFMESH_CONNECTION)
        return NAV_FAILURE;

    // The caller receives first the end that touches the polygon it comes from.
    int idx0 = 0, idx1 = 1;
    for (uint32_t i = poly->linkHead; i != NAV_NULL_LINK; i = tile->links[i].next)
    {
        // The link with edge 0 leads to the ground at the start. If that is not prevRef, the
        // caller is taken to come from the other end and the points are swapped. Without such a
        // link, because the start found no ground, the stored order stands.
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    }
    Copy(startPos, &tile->verts[poly->vertIndices[idx0] * 3]);
    Copy(endPos, &tile->verts[poly->vertIndices[idx1] * 3]);
    return NAV_SUCCESS;
}

NavStatus NavTileMesh::SetOffMeshLinkValue(NavPolyRef ref, uint32_t value)
{
    const NavOffMeshConnection* con;
    if (!GetOffMeshConnectionByRef(ref, &con, nullptr))
        return NAV_FAILURE;
    const_cast<NavOffMeshConnection*>(con)->userValue = value;
    return NAV_SUCCESS;
}

// Only the value 1 activates; anything else clears the mask. Activating rebuilds the mask from the
// area, so no earlier mask has to be remembered: area 3 gives 8.
NavStatus NavTileMesh::SetOffMeshLinkActive(NavPolyRef ref, int active)
{
    const NavPoly* poly;
    if (!GetOffMeshConnectionByRef(ref, nullptr, &poly))
        return NAV_FAILURE;
    const uint8_t area = poly->GetArea();
    const_cast<NavPoly*>(poly)->areaMask = (active == 1 && area < NAV_AREA_COUNT) ? (1u << area) : 0u;
    RaiseChangeCounter();
    return NAV_SUCCESS;
}

// Any cost that is not at least 0, NaN included, is stored as -1. The change counter is raised
// only when a link was found.
NavStatus NavTileMesh::SetOffMeshLinkCostOverride(NavPolyRef ref, float cost)
{
    const float value = cost >= 0.0f ? cost : -1.0f;
    unsigned int tileIndex, recordIndex;
    if (DecodeRuntimeLinkRef(ref, &tileIndex, &recordIndex))
    {
        m_RuntimeLinks[tileIndex].recordPool.records[recordIndex].costOverride = value;
        RaiseChangeCounter();
        return NAV_SUCCESS;
    }
    const NavOffMeshConnection* con;
    if (!GetOffMeshConnectionByRef(ref, &con, nullptr))
        return NAV_FAILURE;
    const_cast<NavOffMeshConnection*>(con)->costOverride = value;
    RaiseChangeCounter();
    return NAV_SUCCESS;
}
