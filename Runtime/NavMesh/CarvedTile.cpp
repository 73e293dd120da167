// Loading a tile into a carving mesh and writing the carved mesh back as a tile blob.
#include "Runtime/NavMesh/CarvePolyMesh.h"

#include <cmath>
#include <cstring>

// Expects an empty mesh: polygon indices are copied as they are, so tile vertex i has to land at
// mesh index i. Vertices are appended without welding for the same reason.
bool CarvePolyMesh::ImportTile(const NavTile* tile, const Vector3f& center)
{
    if (!tile || !tile->header)
        return false;
    const NavTileHeader* h = tile->header;
    Reserve(static_cast<size_t>(h->vertCount), static_cast<size_t>(h->polyCount));
    // The center is subtracted before AddVertex quantises, so the grid is relative to the tile
    // center.
    for (int i = 0; i < h->vertCount; ++i)
        AddVertex(Vector3f(&tile->verts[i * 3]) - center);
    for (int i = 0; i < h->polyCount; ++i)
    {
        const NavPoly& poly = tile->polys[i];
        // The source index counts skipped polygons too, so it addresses tile->polys and the detail
        // meshes directly.
        if (poly.areaAndKind < 64)
            AddPolyIndices(poly.vertIndices, static_cast<uint32_t>(i), poly.vertCount);
    }
    return true;
}

namespace
{
// On height-mesh tiles a polygon's detail triangles move with its corner count. A triangle
// whose shifted index would fall below 0 (the carved polygon has fewer corners than its
// source) has no place in the new polygon and is dropped.
bool ShiftedTriangleFits(const uint16_t* tri, int shift)
{
    // When a source with 6 corners becomes a piece with 4, shift is -2: index 6, the first past
    // the corners, becomes 4, while index 1 would become -1 and rejects the triangle.
    for (int k = 0; k < 3; ++k)
        if (int(tri[k]) + shift < 0)
            return false;
    return true;
}
} // namespace

// Works in two passes: the first validates and counts, the second fills a single block laid out
// from those counts, so both must choose the same case for each polygon. Run Finalize on the mesh
// first: the neighbour links are copied from it, and the fan sizes of n - 2 rely on at least 3
// corners. The outputs are set only at the end, so a failure leaves them null and 0.
bool BuildCarvedTile(const CarvePolyMesh& mesh, const NavTile* sourceTile, const Vector3f& center, unsigned char** outData, int* outDataSize)
{
    *outData = nullptr;
    *outDataSize = 0;
    if (!sourceTile || !sourceTile->header)
        return false;
    const NavTileHeader& src = *sourceTile->header;
    const bool heightMesh = (src.flags & NAV_TILE_HEIGHT_MESH) != 0;

    // P and V count the mesh's polygons and vertices, F the off-mesh connections carried over. L,
    // DV and DT below add up polygon edges, detail vertices and detail triangles.
    const int P = static_cast<int>(mesh.GetPolyCount());
    const int V = static_cast<int>(mesh.GetVertexCount());
    const int F = src.offMeshCount;
    // The connections' end points are the last 2F vertices of the source tile.
    if (src.vertCount < 2 * F)
        return false;

    int L = 0, DV = 0, DT = 0;
    for (int j = 0; j < P; ++j)
    {
        const CarvePoly& poly = mesh.GetPoly(j);
        const uint32_t s = mesh.GetSourceIndex(j);
        // The fill pass indexes the source arrays by s without checking again.
        if (s >= static_cast<uint32_t>(src.polyCount) || s >= static_cast<uint32_t>(src.detailMeshCount) || poly.vertexCount > 6)
            return false;
        const NavPolyDetail& sd = sourceTile->detailMeshes[s];
        const int n = static_cast<int>(poly.vertexCount);
        L += n;
        // A carved polygon without a height mesh is triangulated from its own corners: 5 corners
        // need 3 triangles and no detail vertices.
        if (!heightMesh && poly.carved)
        {
            DT += n - 2;
        }
        else if (!heightMesh)
        {
            DV += sd.vertCount;
            DT += sd.triCount;
        }
        else
        {
            // Every piece of a cut source polygon gets its own copy of the source's detail
            // vertices, so they are counted once per piece.
            DV += sd.vertCount;
            const int shift = n - sourceTile->polys[s].vertCount;
            for (int t = 0; t < sd.triCount; ++t)
                DT += ShiftedTriangleFits(&sourceTile->detailTris[(sd.triBase + t) * NAV_DETAIL_TRI_SHORTS], shift) ? 1 : 0;
        }
    }

    // The pointer walk below follows the order of these sections, so a change here has to be made
    // there too. A vertex takes 12 bytes as three floats and a detail triangle 8 as four 16-bit
    // values. Links get room for one per polygon edge and four per connection.
    const size_t headerSize = sizeof(NavTileHeader);
    const size_t vertsSize = size_t(V + 2 * F) * 12;
    const size_t polysSize = size_t(P + F) * sizeof(NavPoly);
    const size_t linksSize = size_t(L + 4 * F) * sizeof(NavLink);
    const size_t detailMeshesSize = size_t(P) * sizeof(NavPolyDetail);
    const size_t detailVertsSize = size_t(DV) * 12;
    const size_t detailTrisSize = size_t(DT) * 8;
    const size_t offMeshSize = size_t(F) * sizeof(NavOffMeshConnection);
    const size_t dataSize = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + offMeshSize;
    // The size is returned as an int.
    if (dataSize > 0x7FFFFFFF)
        return false;

    unsigned char* data = static_cast<unsigned char*>(NavAlloc(dataSize));
    if (!data)
        return false;
    std::memset(data, 0, dataSize);

    unsigned char* d = data;
    NavTileHeader* header = reinterpret_cast<NavTileHeader*>(d);
    d += headerSize;
    float* verts = reinterpret_cast<float*>(d);
    d += vertsSize;
    NavPoly* polys = reinterpret_cast<NavPoly*>(d);
    // Steps over the link section as well; it is only reserved here and stays zeroed.
    d += polysSize + linksSize;
    NavPolyDetail* detailMeshes = reinterpret_cast<NavPolyDetail*>(d);
    d += detailMeshesSize;
    float* detailVerts = reinterpret_cast<float*>(d);
    d += detailVertsSize;
    uint16_t* detailTris = reinterpret_cast<uint16_t*>(d);
    d += detailTrisSize;
    NavOffMeshConnection* offMeshCons = reinterpret_cast<NavOffMeshConnection*>(d);

    for (int i = 0; i < V; ++i)
    {
        const Vector3f v = mesh.GetVertex(i) + center;
        verts[i * 3 + 0] = v.x;
        verts[i * 3 + 1] = v.y;
        verts[i * 3 + 2] = v.z;
    }
    // The connections' end points are copied from the source tile, not from the quantised mesh,
    // and placed after the V mesh vertices. Each connection takes 24 bytes, two points of three
    // floats.
    std::memcpy(&verts[V * 3], &sourceTile->verts[(src.vertCount - 2 * F) * 3], size_t(F) * 24);

    for (int j = 0; j < P; ++j)
    {
        const CarvePoly& cp = mesh.GetPoly(j);
        const NavPoly& sp = sourceTile->polys[mesh.GetSourceIndex(j)];
        NavPoly& p = polys[j];
        std::memcpy(p.vertIndices, cp.vertices, sizeof(p.vertIndices));
        std::memcpy(p.neighbours, cp.neighbours, sizeof(p.neighbours));
        p.vertCount = static_cast<uint8_t>(cp.vertexCount);
        const uint8_t area = sp.GetArea();
        p.areaAndKind = area;
        // The range test keeps the shift within NAV_AREA_COUNT; an area of 3 gives the mask 8, one
        // outside the range gives 0.
        p.areaMask = area < NAV_AREA_COUNT ? (1u << area) : 0u;
        p.linkHead = 0;
        for (uint32_t e = 0; e < cp.vertexCount; ++e)
        {
            // A nonzero value is a link from ConnectPolys and must survive. The remaining edges
            // are checked against the tile bounds using verts, which already has the center added
            // back.
            if (p.neighbours[e] != 0)
                continue;
            const float* a = &verts[p.vertIndices[e] * 3];
            const float* b = &verts[p.vertIndices[(e + 1) % cp.vertexCount] * 3];
            p.neighbours[e] = NavBorderEdgeCode(a, b, src.boundsMin, src.boundsMax);
        }
    }
    for (int j = 0; j < F; ++j)
    {
        NavPoly& p = polys[P + j];
        // The copy brings along the source's vertex indices, so they are replaced: with V = 20,
        // connection 1 uses vertices 22 and 23.
        p = sourceTile->polys[src.firstOffMeshPoly + j];
        p.vertIndices[0] = static_cast<uint16_t>(V + 2 * j);
        p.vertIndices[1] = static_cast<uint16_t>(V + 2 * j + 1);
    }

    uint32_t vb = 0, tb = 0;
    for (int j = 0; j < P; ++j)
    {
        const CarvePoly& cp = mesh.GetPoly(j);
        const uint32_t s = mesh.GetSourceIndex(j);
        const NavPolyDetail& sd = sourceTile->detailMeshes[s];
        NavPolyDetail& dm = detailMeshes[j];
        const int n = static_cast<int>(cp.vertexCount);
        if (!heightMesh && cp.carved)
        {
            // A fan of the polygon's own corners; flags mark the polygon's outer edges.
            dm.vertBase = 0;
            dm.vertCount = 0;
            dm.triBase = tb;
            dm.triCount = static_cast<uint16_t>(n - 2);
            for (int k = 0; k < n - 2; ++k)
            {
                uint16_t* t = &detailTris[(tb + k) * NAV_DETAIL_TRI_SHORTS];
                t[0] = 0;
                t[1] = static_cast<uint16_t>(k + 1);
                t[2] = static_cast<uint16_t>(k + 2);
                // Each edge of the triangle has its own flag: 1 for the first, 4 for the second,
                // 16 for the third. The second edge always lies on the polygon's outline, the
                // first only in the first triangle and the third only in the last. Five corners
                // give 5, 4, 20; a lone triangle gives 21.
                t[3] = static_cast<uint16_t>(4 | (k == 0 ? 1 : 0) | (k == n - 3 ? 16 : 0));
            }
            tb += static_cast<uint32_t>(n - 2);
            continue;
        }

        dm.vertBase = vb;
        dm.vertCount = sd.vertCount;
        dm.triBase = tb;
        std::memcpy(&detailVerts[vb * 3], &sourceTile->detailVerts[sd.vertBase * 3], size_t(sd.vertCount) * 12);
        vb += sd.vertCount;
        // Zero for a polygon taken over unchanged, whose indices then stay as they are.
        const int shift = n - sourceTile->polys[s].vertCount;
        uint16_t kept = 0;
        for (int k = 0; k < sd.triCount; ++k)
        {
            const uint16_t* st = &sourceTile->detailTris[(sd.triBase + k) * NAV_DETAIL_TRI_SHORTS];
            // Indexed by kept, not k, so a dropped triangle leaves no gap and the total matches
            // the DT counted in the first pass.
            uint16_t* t = &detailTris[(tb + kept) * NAV_DETAIL_TRI_SHORTS];
            if (!heightMesh)
            {
                std::memcpy(t, st, 8);
            }
            else
            {
                if (!ShiftedTriangleFits(st, shift))
                    continue;
                for (int c = 0; c < 3; ++c)
                    t[c] = static_cast<uint16_t>(st[c] + shift);
                // Edge flags are not carried over on height-mesh tiles.
                t[3] = 0;
            }
            kept++;
        }
        dm.triCount = kept;
        tb += kept;
    }

    for (int j = 0; j < F; ++j)
    {
        offMeshCons[j] = sourceTile->offMeshCons[j];
        // Connection polygons follow the P ground polygons, so connection j belongs to polygon P +
        // j.
        offMeshCons[j].polyIndex = static_cast<uint16_t>(P + j);
    }

    *header = src;
    // The header was copied whole from the source, so every count that describes this blob's
    // layout is overwritten.
    header->polyCount = P + F;
    header->vertCount = V + 2 * F;
    header->linkCapacity = L + 4 * F;
    header->detailMeshCount = P;
    header->detailVertCount = DV;
    header->detailTriCount = DT;
    // No bounding-volume nodes are written to the blob, so the copied count must not remain.
    header->bvNodeCount = 0;
    header->offMeshCount = F;
    header->firstOffMeshPoly = P;

    *outData = data;
    *outDataSize = static_cast<int>(dataSize);
    return true;
}
