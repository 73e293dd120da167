/*
 * Sorts polygons, grid cells and connections into tiles and writes them as binary navigation data.
 * NavTileSetBuilder collects the input by position and layer, and Build returns an ordered copy
 * with room counted for connections that arrive from other cells. WriteNavTileSet derives the mesh
 * parameters from that set and writes a header, then for each tile an entry header and the bytes
 * from WriteNavTile. A tile is a run of arrays without separators, whose lengths stand in its
 * header, so the counts and the order of the writes must change together.
 */
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavTileMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace
{
// Appends the bytes of a value just as they lie in memory, with nothing added between values, so T
// must be a plain type that can be copied byte by byte. The position is taken from the vector's
// size on each call, so others may append to the same vector in between.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_Out(out) {}
    template <typename T>
    void Put(const T& value)
    {
        const size_t at = m_Out.size();
        m_Out.resize(at + sizeof(T));
        std::memcpy(&m_Out[at], &value, sizeof(T));
    }
    void PutFloats(const Vector3f& v)
    {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }

private:
    std::vector<uint8_t>& m_Out;
};

// Detail triangle edge flags of a fan triangle k of n - 2: the polygon's outer edges.
uint16_t FanFlags(int k, int n)
{
    // Each triangle edge has two bits, of which the lower is set for an outer edge. Triangle k
    // joins corners 0, k + 1 and k + 2: its middle edge is always outer (4), its first only in the
    // first triangle (1), its last only in the last (16). A quad gives 5 and 20, a single triangle
    // 21.
    return static_cast<uint16_t>(4 | (k == 0 ? 1 : 0) | (k == n - 3 ? 16 : 0));
}

// A ground polygon's bounds in quantised steps from the tile's lower corner, with its index in the
// tile, which survives the sorting.
struct BVItem
{
    uint16_t bmin[3], bmax[3];
    int index;
};

// Writes the tree for items imin up to but not including imax, each parent ahead of its children.
// The range must not be empty; with two or more items both halves hold at least one, so the
// recursion ends at single items.
void Subdivide(std::vector<BVItem>& items, int imin, int imax, std::vector<NavBVNode>& nodes)
{
    const int count = imax - imin;
    // Kept as an index because the recursive calls grow `nodes` and may move it, which would leave
    // a reference dangling. The node is added now so that it comes before its children, and is
    // filled in once they are done.
    const size_t current = nodes.size();
    nodes.push_back(NavBVNode{});
    if (count == 1)
    {
        NavBVNode& node = nodes[current];
        std::copy(items[imin].bmin, items[imin].bmin + 3, node.quantMin);
        std::copy(items[imin].bmax, items[imin].bmax + 3, node.quantMax);
        node.index = items[imin].index;
        return;
    }
    uint16_t bmin[3], bmax[3];
    std::copy(items[imin].bmin, items[imin].bmin + 3, bmin);
    std::copy(items[imin].bmax, items[imin].bmax + 3, bmax);
    for (int i = imin + 1; i < imax; ++i)
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = std::min(bmin[k], items[i].bmin[k]);
            bmax[k] = std::max(bmax[k], items[i].bmax[k]);
        }
    int axis = 0;
    // Picks the axis along which the bounds are longest; on a tie the lower axis stays.
    for (int k = 1; k < 3; ++k)
        if (bmax[k] - bmin[k] > bmax[axis] - bmin[axis])
            axis = k;
    // The index breaks ties between equal lower bounds, so the same input gives the same tree
    // whatever order std::sort leaves equal items in.
    std::sort(items.begin() + imin, items.begin() + imax,
              [axis](const BVItem& a, const BVItem& b) { return std::make_pair(a.bmin[axis], a.index) < std::make_pair(b.bmin[axis], b.index); });
    const int split = imin + count / 2;
    Subdivide(items, imin, split, nodes);
    Subdivide(items, split, imax, nodes);
    NavBVNode& node = nodes[current];
    std::copy(bmin, bmin + 3, node.quantMin);
    std::copy(bmax, bmax + 3, node.quantMax);
    // Minus the number of nodes in this subtree, itself included, which tells how far to move on
    // to skip it. Three items make five nodes: the root holds -5 and its right child, with two
    // items, -3. Leaves hold a polygon index of 0 or more, so the sign tells the two apart.
    node.index = -static_cast<int>(nodes.size() - current);
}

// Lower bounds round down and upper bounds round up, so the quantised box never becomes smaller
// than the real one inside the 16-bit range. At scale 20, 1.23 gives 24 as a lower and 25 as an
// upper bound. Values outside the range are clamped.
uint16_t QuantiseDown(float v, float scale)
{
    return static_cast<uint16_t>(std::clamp(std::floor(v * scale), 0.0f, 65535.0f));
}

uint16_t QuantiseUp(float v, float scale)
{
    return static_cast<uint16_t>(std::clamp(std::ceil(v * scale), 0.0f, 65535.0f));
}

// In x and z the bounds are those of the grid cell, even where polygons reach past it; only the
// height comes from the vertices. With no vertices the box is flat at the origin's height.
void TileBounds(const NavWriterTile& tile, const NavMeshParams& params, const std::vector<Vector3f>& verts, float* bmin, float* bmax)
{
    bmin[0] = params.origin[0] + tile.x * params.tileWidth;
    bmin[2] = params.origin[2] + tile.y * params.tileHeight;
    bmax[0] = bmin[0] + params.tileWidth;
    bmax[2] = bmin[2] + params.tileHeight;
    bmin[1] = bmax[1] = params.origin[1];
    for (size_t i = 0; i < verts.size(); ++i)
    {
        bmin[1] = i == 0 ? verts[i].y : std::min(bmin[1], verts[i].y);
        bmax[1] = i == 0 ? verts[i].y : std::max(bmax[1], verts[i].y);
    }
}
} // namespace

// The ramps add up: each contributes nothing before `from`, its full rise past `to` and a straight
// share between. With from 0, to 4 and rise 2, the height at 1 grows by 0.5. `from` may be larger
// than `to`, which turns the slope round, and equal ends make a step, at full rise from `to` on.
float NavWriterCells::HeightAt(float x, float z) const
{
    float h = origin.y;
    for (const NavWriterRamp& ramp : ramps)
    {
        const float c = ramp.alongX ? x : z;
        const float t = ramp.to != ramp.from ? std::clamp((c - ramp.from) / (ramp.to - ramp.from), 0.0f, 1.0f) : (c >= ramp.to ? 1.0f : 0.0f);
        h += ramp.rise * t;
    }
    return h;
}

// Makes the bytes of one tile. Everything that needs counting (vertices, neighbours, detail sizes,
// tree nodes) is worked out first, because the header that goes out ahead of it states all the
// counts. Throws NavWriterError for a polygon with a wrong number of corners or an area out of
// range.
std::vector<uint8_t> WriteNavTile(const NavWriterTile& tile, const NavMeshParams& params, const NavWriterOptions& options)
{
    // Shared corners of the ground polygons, welded by exact position.
    std::vector<Vector3f> verts;
    std::map<std::tuple<float, float, float>, uint16_t> vertexIndex;
    std::vector<std::vector<uint16_t>> polyVerts;
    for (const NavWriterPolygon& polygon : tile.polygons)
    {
        if (polygon.corners.size() < 3 || polygon.corners.size() > NAV_VERTS_PER_POLYGON)
            throw NavWriterError("a polygon needs 3 to 6 corners, got " + std::to_string(polygon.corners.size()));
        if (polygon.area >= NAV_AREA_COUNT)
            throw NavWriterError("a polygon's area must be below 32, got " + std::to_string(polygon.area));
        std::vector<uint16_t> indices;
        for (const Vector3f& c : polygon.corners)
        {
            // emplace leaves an existing entry alone and returns it, so a corner seen before keeps
            // its first index. Two quads with a common edge give 6 vertices, not 8.
            auto [it, added] = vertexIndex.emplace(std::make_tuple(c.x, c.y, c.z), static_cast<uint16_t>(verts.size()));
            if (added)
                verts.push_back(c);
            indices.push_back(it->second);
        }
        polyVerts.push_back(indices);
    }
    const int groundCount = static_cast<int>(tile.polygons.size());
    const int connectionCount = static_cast<int>(tile.connections.size());
    // Taken before the connections' ends are appended, since their vertex indices are counted from
    // here.
    const int groundVertCount = static_cast<int>(verts.size());

    float bmin[3], bmax[3];
    // Also runs before those ends are added, so a connection's height does not stretch the tile's
    // bounds.
    TileBounds(tile, params, verts, bmin, bmax);

    // Internal neighbours through shared edges; edges on the tile bounds are border edges.
    std::map<std::pair<uint16_t, uint16_t>, int> edgeOwner;
    for (int i = 0; i < groundCount; ++i)
    {
        const auto& pv = polyVerts[i];
        // Edges are stored with their direction. Polygons that wind the same way run along a
        // shared edge in opposite directions, so the neighbour is found below under the reversed
        // pair. If two polygons have the same directed edge, the later one is kept.
        for (size_t e = 0; e < pv.size(); ++e)
            edgeOwner[{pv[e], pv[(e + 1) % pv.size()]}] = i;
    }
    std::vector<std::array<uint16_t, 6>> neighbours(groundCount);
    for (int i = 0; i < groundCount; ++i)
    {
        const auto& pv = polyVerts[i];
        neighbours[i].fill(0);
        for (size_t e = 0; e < pv.size(); ++e)
        {
            const uint16_t a = pv[e], b = pv[(e + 1) % pv.size()];
            auto it = edgeOwner.find({b, a});
            if (it != edgeOwner.end())
                neighbours[i][e] = static_cast<uint16_t>(it->second + 1);
            else
                neighbours[i][e] = NavBorderEdgeCode(&verts[a].x, &verts[b].x, bmin, bmax);
        }
    }

    // Connection end points follow the ground vertices, two per connection.
    for (const NavWriterConnection& c : tile.connections)
    {
        verts.push_back(c.start);
        verts.push_back(c.end);
    }

    int cornerCount = 0;
    int detailVertCount = 0;
    int detailTriCount = 0;
    for (const auto& pv : polyVerts)
    {
        cornerCount += static_cast<int>(pv.size());
        // A polygon of n corners splits into a fan of n - 2 triangles, with or without a height
        // mesh.
        detailTriCount += static_cast<int>(pv.size()) - 2;
        if (options.heightMesh)
            detailVertCount += static_cast<int>(pv.size());
    }
    // Unless a capacity is given, there is room for one link per polygon edge, four per connection
    // that starts here and one per connection that arrives. Two quads and one outgoing connection
    // get 8 + 4 = 12.
    const int linkCapacity = options.linkCapacity >= 0 ? options.linkCapacity : cornerCount + 4 * connectionCount + tile.incomingConnections;

    float quantScale = 20.0f;
    const float extent = std::max({bmax[0] - bmin[0], bmax[1] - bmin[1], bmax[2] - bmin[2]});
    // At 20 steps per unit, 16 bits reach an extent of about 3276.7. Larger tiles get a coarser
    // scale for all three axes: an extent of 6553.4 gives 10.
    if (extent * quantScale > 65534.0f)
        quantScale = 65534.0f / extent;

    std::vector<NavBVNode> nodes;
    // Subdivide cannot take an empty range, so a tile with connections only gets no tree.
    if (options.tree && groundCount > 0)
    {
        std::vector<BVItem> items(groundCount);
        for (int i = 0; i < groundCount; ++i)
        {
            Vector3f lo = verts[polyVerts[i][0]], hi = lo;
            for (uint16_t v : polyVerts[i])
            {
                lo = Vector3f(std::min(lo.x, verts[v].x), std::min(lo.y, verts[v].y), std::min(lo.z, verts[v].z));
                hi = Vector3f(std::max(hi.x, verts[v].x), std::max(hi.y, verts[v].y), std::max(hi.z, verts[v].z));
            }
            const float lov[3] = {lo.x, lo.y, lo.z}, hiv[3] = {hi.x, hi.y, hi.z};
            for (int k = 0; k < 3; ++k)
            {
                // Measured from the tile's lower corner, so a polygon that reaches below it in x
                // or z is clamped to 0 there.
                items[i].bmin[k] = QuantiseDown(lov[k] - bmin[k], quantScale);
                items[i].bmax[k] = QuantiseUp(hiv[k] - bmin[k], quantScale);
            }
            items[i].index = i;
        }
        Subdivide(items, 0, groundCount, nodes);
    }

    NavTileHeader header = {};
    header.magic = NAV_TILE_MAGIC;
    header.version = NAV_TILE_VERSION;
    header.x = tile.x;
    header.y = tile.y;
    header.layer = tile.layer;
    // A tile's own value wins; 0 counts as not set and falls back to the one for the whole set.
    header.userValue = tile.userValue ? tile.userValue : options.tileUserValue;
    // Connections are polygons too. They follow the ground ones, which is why firstOffMeshPoly
    // equals the ground count.
    header.polyCount = groundCount + connectionCount;
    header.vertCount = static_cast<int>(verts.size());
    header.linkCapacity = linkCapacity;
    header.detailMeshCount = groundCount;
    header.detailVertCount = detailVertCount;
    header.detailTriCount = detailTriCount;
    header.bvNodeCount = static_cast<int>(nodes.size());
    header.offMeshCount = connectionCount;
    header.firstOffMeshPoly = groundCount;
    header.flags = options.heightMesh ? NAV_TILE_HEIGHT_MESH : 0;
    header.agentHeight = options.agent.height;
    header.agentRadius = options.agent.radius;
    header.agentClimb = options.agent.climb;
    std::copy(bmin, bmin + 3, header.boundsMin);
    std::copy(bmax, bmax + 3, header.boundsMax);
    header.bvQuantScale = quantScale;

    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.Put(header);
    for (const Vector3f& v : verts)
        w.PutFloats(v);
    for (int i = 0; i < groundCount; ++i)
    {
        NavPoly poly = {};
        poly.linkHead = NAV_NULL_LINK;
        for (size_t k = 0; k < polyVerts[i].size(); ++k)
        {
            poly.vertIndices[k] = polyVerts[i][k];
            poly.neighbours[k] = neighbours[i][k];
        }
        // One bit per area. The area was checked above to be below NAV_AREA_COUNT, which keeps the
        // shift inside the 32 bits.
        poly.areaMask = 1u << tile.polygons[i].area;
        poly.vertCount = static_cast<uint8_t>(polyVerts[i].size());
        poly.areaAndKind = tile.polygons[i].area;
        w.Put(poly);
    }
    for (int j = 0; j < connectionCount; ++j)
    {
        const NavWriterConnection& c = tile.connections[j];
        if (c.area >= NAV_AREA_COUNT)
            throw NavWriterError("a connection's area must be below 32, got " + std::to_string(c.area));
        NavPoly poly = {};
        poly.linkHead = NAV_NULL_LINK;
        // Two vertices per connection, in the order they were appended: with 10 ground vertices,
        // connection 1 uses 12 and 13.
        poly.vertIndices[0] = static_cast<uint16_t>(groundVertCount + 2 * j);
        poly.vertIndices[1] = static_cast<uint16_t>(groundVertCount + 2 * j + 1);
        poly.areaMask = 1u << c.area;
        poly.vertCount = 2;
        // The kind sits in the upper two bits, above six bits of area. Ground polygons store the
        // bare area, which leaves those two bits at 0.
        poly.areaAndKind = static_cast<uint8_t>(c.area | (NAV_POLYKIND_OFFMESH_CONNECTION << 6));
        w.Put(poly);
    }
    // Empty links that only hold the room promised by linkCapacity; as each polygon's linkHead
    // says, none is in use yet.
    for (int i = 0; i < linkCapacity; ++i)
        w.Put(NavLink{});
    uint32_t triBase = 0, vertBase = 0;
    for (const auto& pv : polyVerts)
    {
        const int n = static_cast<int>(pv.size());
        NavPolyDetail detail = {};
        // The bases are running totals over the polygons before this one, and must match the order
        // in which the vertices and triangles are written below. Without a height mesh there are
        // no detail vertices, so base and count stay 0.
        detail.vertBase = options.heightMesh ? vertBase : 0;
        detail.vertCount = static_cast<uint16_t>(options.heightMesh ? n : 0);
        detail.triBase = triBase;
        detail.triCount = static_cast<uint16_t>(n - 2);
        w.Put(detail);
        triBase += n - 2;
        if (options.heightMesh)
            vertBase += n;
    }
    if (options.heightMesh)
        for (const auto& pv : polyVerts)
            for (uint16_t v : pv)
                w.PutFloats(verts[v] + Vector3f(0, options.heightMeshOffset, 0));
    for (const auto& pv : polyVerts)
    {
        const int n = static_cast<int>(pv.size());
        // Height meshes name their own vertices (indices from n); fans the polygon's corners.
        const uint16_t base = options.heightMesh ? static_cast<uint16_t>(n) : 0;
        for (int k = 0; k < n - 2; ++k)
        {
            // The triangles of a quad are 0,1,2 and 0,2,3 as a plain fan, or 4,5,6 and 4,6,7 with
            // a height mesh, where the first four numbers stand for the polygon's own corners. The
            // edge flags are written only for plain fans.
            const uint16_t tri[4] = {base, static_cast<uint16_t>(base + k + 1), static_cast<uint16_t>(base + k + 2),
                                     static_cast<uint16_t>(options.heightMesh ? 0 : FanFlags(k, n))};
            w.Put(tri);
        }
    }
    for (const NavBVNode& node : nodes)
        w.Put(node);
    for (int j = 0; j < connectionCount; ++j)
    {
        const NavWriterConnection& c = tile.connections[j];
        NavOffMeshConnection con = {};
        const float ends[6] = {c.start.x, c.start.y, c.start.z, c.end.x, c.end.y, c.end.z};
        std::copy(ends, ends + 6, con.endpoints);
        con.radius = c.radius;
        con.costOverride = c.costOverride;
        // The connection's polygon was written at this same place after the ground polygons, so
        // both loops must keep the same order.
        con.polyIndex = static_cast<uint16_t>(groundCount + j);
        con.flags = c.bidirectional ? NAV_OFFMESH_BIDIRECTIONAL : 0;
        // Only the end point is classified against the bounds; the start is what chose the tile in
        // AddConnection.
        con.side = NavClassifyOffMeshPoint(ends + 3, bmin, bmax);
        con.userValue = c.userValue;
        w.Put(con);
    }
    return out;
}

// Limits of 0 or more are taken as given, negative ones are derived: as many tiles as the set has,
// and as many polygons as its fullest tile, with connections counted since each takes a polygon.
NavMeshParams NavWriterParams(const NavWriterSet& set)
{
    NavMeshParams params = {};
    params.origin[0] = set.origin.x;
    params.origin[1] = set.origin.y;
    params.origin[2] = set.origin.z;
    params.tileWidth = set.tileWidth;
    params.tileHeight = set.tileHeight;
    params.maxTiles = set.maxTiles >= 0 ? set.maxTiles : static_cast<int>(set.tiles.size());
    int maxPolys = 0;
    for (const NavWriterTile& tile : set.tiles)
        maxPolys = std::max(maxPolys, static_cast<int>(tile.polygons.size() + tile.connections.size()));
    params.maxPolys = set.maxPolys >= 0 ? set.maxPolys : maxPolys;
    return params;
}

std::vector<uint8_t> WriteNavTileSet(const NavWriterSet& set)
{
    const NavMeshParams params = NavWriterParams(set);
    // The references are the mesh's own encoding (its bits are set even for parameters it refuses).
    NavTileMesh encoding;
    encoding.Init(params, 0);

    std::vector<uint8_t> out;
    ByteWriter w(out);
    NavTileSetHeader header = {};
    header.magic = NAV_TILESET_MAGIC;
    header.version = NAV_TILESET_VERSION;
    header.tileCount = static_cast<int32_t>(set.tiles.size());
    header.params = params;
    w.Put(header);
    for (size_t i = 0; i < set.tiles.size(); ++i)
    {
        const NavWriterTile& tile = set.tiles[i];
        if (tile.empty)
        {
            // An empty tile still gets an entry, with a size of 0 and no bytes after it, so the
            // entries match the header's tile count.
            w.Put(NavTileSetEntryHeader{0, 0});
            continue;
        }
        const std::vector<uint8_t> blob = WriteNavTile(tile, params, set.options);
        // The tile's place in the set is part of its reference, empty tiles included, so taking
        // one out of the list or sorting it differently changes the references of others.
        w.Put(NavTileSetEntryHeader{encoding.EncodePolyId(1, static_cast<uint32_t>(i), 0), static_cast<int32_t>(blob.size())});
        out.insert(out.end(), blob.begin(), blob.end());
    }
    return out;
}

NavTileSetBuilder::NavTileSetBuilder(const Vector3f& origin, float tileWidth, float tileHeight)
    : m_Origin(origin), m_TileWidth(tileWidth), m_TileHeight(tileHeight)
{
    // Written as negations so that NaN is refused too. The sizes are divisors wherever a position
    // is turned into a tile.
    if (!(tileWidth > 0.0f) || !(tileHeight > 0.0f))
        throw NavWriterError("tile sizes must be positive");
}

// Finds the tile or adds an empty one. The reference holds only until the next call, since adding
// a tile may move the others; callers use it at once.
NavWriterTile& NavTileSetBuilder::Tile(int x, int y, int layer)
{
    for (NavWriterTile& tile : m_Tiles)
        if (tile.x == x && tile.y == y && tile.layer == layer)
            return tile;
    NavWriterTile tile;
    tile.x = x;
    tile.y = y;
    tile.layer = layer;
    m_Tiles.push_back(tile);
    return m_Tiles.back();
}

// The whole polygon goes to the tile that holds the average of its corners; it is not cut at the
// tile's bounds, so callers split ground at the borders themselves.
void NavTileSetBuilder::AddPolygon(const NavWriterPolygon& polygon)
{
    if (polygon.corners.empty())
        throw NavWriterError("a polygon needs corners");
    Vector3f centroid;
    for (const Vector3f& c : polygon.corners)
        centroid += c;
    centroid /= static_cast<float>(polygon.corners.size());
    // floor, not a plain cast, which would round towards zero: with origin 0 and width 10, a
    // centroid at -3 belongs to tile -1, not 0.
    const int x = static_cast<int>(std::floor((centroid.x - m_Origin.x) / m_TileWidth));
    const int y = static_cast<int>(std::floor((centroid.z - m_Origin.z) / m_TileHeight));
    Tile(x, y, polygon.layer).polygons.push_back(polygon);
}

// Makes one quad per grid cell that no hole covers. The quads go through AddPolygon one by one, so
// a grid may spread over many tiles.
void NavTileSetBuilder::AddCells(const NavWriterCells& cells)
{
    const float s = cells.cellSize;
    for (int j = 0; j < cells.countZ; ++j)
    {
        for (int i = 0; i < cells.countX; ++i)
        {
            if (std::any_of(cells.holes.begin(), cells.holes.end(), [&](const NavWriterCellBox& h) { return h.Contains(i, j); }))
                continue;
            NavWriterPolygon quad;
            quad.area = cells.area;
            // Does not stop at the first match, so where area boxes overlap the last one in the
            // list decides.
            for (const NavWriterAreaBox& a : cells.areas)
                if (a.box.Contains(i, j))
                    quad.area = a.area;
            quad.layer = cells.layer;
            const float x0 = cells.origin.x + i * s, z0 = cells.origin.z + j * s;
            // Every quad lists its corners in the same turning order, which WriteNavTile needs to
            // find neighbours through reversed edges.
            const float xs[4] = {x0, x0, x0 + s, x0 + s};
            const float zs[4] = {z0, z0 + s, z0 + s, z0};
            for (int k = 0; k < 4; ++k)
                quad.corners.emplace_back(xs[k], cells.HeightAt(xs[k], zs[k]), zs[k]);
            AddPolygon(quad);
        }
    }
}

// A connection belongs to the tile its start lies in, on its own layer. Where no ground was added
// there, this makes a tile that holds connections only.
void NavTileSetBuilder::AddConnection(const NavWriterConnection& connection)
{
    const int x = static_cast<int>(std::floor((connection.start.x - m_Origin.x) / m_TileWidth));
    const int y = static_cast<int>(std::floor((connection.start.z - m_Origin.z) / m_TileHeight));
    Tile(x, y, connection.layer).connections.push_back(connection);
}

// Works on a copy of the tiles, so the builder stays unchanged: more can be added and Build called
// again, with the incoming counts starting afresh.
NavWriterSet NavTileSetBuilder::Build(const NavWriterOptions& options) const
{
    NavWriterSet set;
    set.origin = m_Origin;
    set.tileWidth = m_TileWidth;
    set.tileHeight = m_TileHeight;
    set.options = options;
    set.tiles = m_Tiles;
    std::sort(set.tiles.begin(), set.tiles.end(), [](const NavWriterTile& a, const NavWriterTile& b) {
        // Ordered by row, column and layer, so the result does not depend on which tile was first
        // added to.
        return std::make_tuple(a.y, a.x, a.layer) < std::make_tuple(b.y, b.x, b.layer);
    });
    // Connections that end in another cell land in that cell's tiles: room for their links.
    for (const NavWriterTile& from : set.tiles)
    {
        for (const NavWriterConnection& c : from.connections)
        {
            const int ex = static_cast<int>(std::floor((c.end.x - m_Origin.x) / m_TileWidth));
            const int ey = static_cast<int>(std::floor((c.end.z - m_Origin.z) / m_TileHeight));
            // A connection that ends in its own cell needs no extra room; its links are covered by
            // the four that WriteNavTile counts for it.
            if (ex == from.x && ey == from.y)
                continue;
            // Each layer of the cell gets the room, as the layer the end will meet is not settled
            // here. If the cell has no tile, nothing is counted.
            for (NavWriterTile& to : set.tiles)
                if (to.x == ex && to.y == ey)
                    to.incomingConnections++;
        }
    }
    return set;
}
