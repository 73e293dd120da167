/*
 * Draws a terrain as a quadtree of patches, each a 17 by 17 vertex grid whose borders adapt to
 * coarser neighbours. For each camera, SelectLOD marks nodes drawn, split or inactive,
 * LimitNeighborLOD evens out jumps of more than one level, and Render compares the new states with
 * the previous ones, moves vertex buffers and creates a renderer per material. Vertices and
 * indices are uploaded later, when such a renderer is drawn. Index strips are shared by all trees,
 * one per combination of border kinds, and the renderers come from a shared pool.
 */
#include "Runtime/Terrain/TerrainPatchTree.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// ---- Strips

namespace
{
// One cached index strip, which owns its array.
struct CachedStrip
{
    int count = 0;
    uint16_t* indices = nullptr;
    // Set on the first attempt even if stripping fails, so a failed mask is not tried again and
    // stays at count 0.
    bool built = false;
};
// Indexed by the four-bit edge mask, which gives 16 combinations.
CachedStrip gStrips[16];

void FreeStrips()
{
    for (CachedStrip& strip : gStrips)
    {
        delete[] strip.indices;
        // Resetting the entry also clears built, so a later request builds the strip anew instead
        // of returning a freed array.
        strip = CachedStrip();
    }
}

// Index of the vertex at column i along x and position j along y: V(1, 2) is 19, and the last,
// V(16, 16), is 288.
inline uint32_t V(int i, int j) { return uint32_t(17 * i + j); }

// Swapping two corners reverses the winding, which lets mirrored patch corners share one set of
// triangle patterns.
void Triangle(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, bool swapped = false)
{
    if (swapped)
        std::swap(a, b);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}
} // namespace

// Lists the triangles of a patch for one edge mask. Bits 0 to 3 stand for the borders i = 0, i =
// 16, j = 16 and j = 0. A set bit keeps all 17 border vertices; a clear bit uses every second one,
// so the border matches a neighbour one level coarser without cracks. Mask 15 gives 16 * 16 * 2 =
// 512 triangles, mask 0 gives 480.
void BuildPatchTriangles(int mask, std::vector<uint32_t>& out)
{
    out.clear();
    auto set = [mask](int edge) { return (mask >> edge) & 1; };
    for (int edge = 0; edge < 4; ++edge)
    {
        if (set(edge))
            continue;
        // Covers the border from 2 to 14 in steps of two; the ends are left to the corner code. On
        // border 0 with c = 2, three triangles join (0, 2) and (0, 4) to row 1 and leave out (0,
        // 3).
        for (int c = 2; c <= 12; c += 2)
            switch (edge)
            {
            case 0:
                Triangle(out, V(1, c), V(0, c), V(1, c + 1));
                Triangle(out, V(0, c), V(0, c + 2), V(1, c + 1));
                Triangle(out, V(0, c + 2), V(1, c + 2), V(1, c + 1));
                break;
            case 1:
                Triangle(out, V(15, c), V(15, c + 1), V(16, c));
                Triangle(out, V(16, c), V(15, c + 1), V(16, c + 2));
                Triangle(out, V(16, c + 2), V(15, c + 1), V(15, c + 2));
                break;
            case 2:
                Triangle(out, V(c, 16), V(c + 1, 15), V(c, 15));
                Triangle(out, V(c + 1, 15), V(c, 16), V(c + 2, 16));
                Triangle(out, V(c + 2, 16), V(c + 2, 15), V(c + 1, 15));
                break;
            default:
                Triangle(out, V(c, 0), V(c, 1), V(c + 1, 1));
                Triangle(out, V(c + 1, 1), V(c + 2, 0), V(c, 0));
                Triangle(out, V(c + 2, 0), V(c + 1, 1), V(c + 2, 1));
                break;
            }
    }
    // Describes a corner by its inner vertex (r, c), the border coordinates xe and ze, and xi and
    // zi, two steps in from the border. edgeA is the border across i, edgeB the one across j.
    struct Corner
    {
        int r, xe, xi, c, ze, zi;
        bool swapped;
        int edgeA, edgeB;
    };
    static const Corner corners[4] = {{1, 0, 2, 15, 16, 14, true, 0, 2},
                                      {15, 16, 14, 15, 16, 14, false, 1, 2},
                                      {1, 0, 2, 1, 0, 2, false, 0, 3},
                                      {15, 16, 14, 1, 0, 2, true, 1, 3}};
    for (const Corner& k : corners)
    {
        const bool a = set(k.edgeA), b = set(k.edgeB);
        // With both borders at full detail the regular grid below already fills the corner.
        if (a && b)
            continue;
        const uint32_t p = V(k.r, k.c);
        const bool s = k.swapped;
        // Only edge B is coarse: (xe, c) on edge A is used, while (r, ze) on edge B is skipped.
        // The next branch is the mirror case.
        if (a && !b)
        {
            Triangle(out, p, V(k.xe, k.ze), V(k.xe, k.c), s);
            Triangle(out, V(k.xi, k.ze), p, V(k.xi, k.c), s);
            Triangle(out, p, V(k.xi, k.ze), V(k.xe, k.ze), s);
        }
        else if (!a && b)
        {
            Triangle(out, V(k.r, k.zi), p, V(k.xe, k.zi), s);
            Triangle(out, p, V(k.xe, k.ze), V(k.xe, k.zi), s);
            Triangle(out, V(k.xe, k.ze), p, V(k.r, k.ze), s);
        }
        else
        {
            // Both borders are coarse, so four triangles fan around the inner vertex and both odd
            // border vertices are skipped.
            Triangle(out, p, V(k.xe, k.zi), V(k.r, k.zi), s);
            Triangle(out, V(k.xi, k.ze), p, V(k.xi, k.c), s);
            Triangle(out, p, V(k.xe, k.ze), V(k.xe, k.zi), s);
            Triangle(out, p, V(k.xi, k.ze), V(k.xe, k.ze), s);
        }
    }
    // The regular grid reaches a full-detail border but stops one cell short of a coarse one,
    // where the border triangles above take over.
    const int i0 = set(0) ? 0 : 1, i1 = set(1) ? 16 : 15, j0 = set(3) ? 0 : 1, j1 = set(2) ? 16 : 15;
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i)
        {
            Triangle(out, V(i, j), V(i, j + 1), V(i + 1, j + 1));
            Triangle(out, V(i, j), V(i + 1, j + 1), V(i + 1, j));
        }
}

// Returns the shared strip for a mask, building it on first use. The cache keeps ownership, so
// callers must not free the array; it lasts until FreeStrips. If stripping fails the result is
// null with count 0.
const uint16_t* GetPatchIndexStrip(int edgeMask, int& count)
{
    CachedStrip& strip = gStrips[edgeMask & 15];
    if (!strip.built)
    {
        strip.built = true;
        std::vector<uint32_t> triangles, indices;
        BuildPatchTriangles(edgeMask & 15, triangles);
        if (BuildTriangleStrip(triangles.data(), int(triangles.size()), indices) && !indices.empty())
        {
            strip.indices = new uint16_t[indices.size()];
            // Narrowing loses nothing, as the highest vertex index is 288.
            for (size_t i = 0; i < indices.size(); ++i)
                strip.indices[i] = uint16_t(indices[i]);
            strip.count = int(indices.size());
        }
    }
    count = strip.count;
    return strip.indices;
}

// ---- Patch upload (the heightmap's side of drawing)

void Heightmap::UploadPatchVertices(VBO& buffer, SubMesh& record, int x, int y, int level, const HeightmapNeighbors* neighbors) const
{
    struct PatchVertex
    {
        Vector3f position;
        Vector3f normal;
        float uv[2];
    };
    // The channel offsets 0, 12 and 24 and the stride below rely on this layout without padding:
    // 12 + 12 + 8 bytes.
    static_assert(sizeof(PatchVertex) == 32);
    const int stride = int(sizeof(PatchVertex));
    PatchVertex vertices[kPatchSize * kPatchSize];
    FillPatchVertices(&vertices[0].position, stride, &vertices[0].normal, stride, vertices[0].uv, stride, x, y, level, neighbors);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    // Both texture coordinate channels read the same two floats at offset 24, so the second set
    // costs no extra vertex data.
    data.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0) |
                                  (1u << kShaderChannelTexCoord1);
    data.streams[0].stride = uint8_t(stride);
    data.buffer = reinterpret_cast<uint8_t*>(vertices);
    data.bufferSize = stride * kPatchSize * kPatchSize;
    data.vertexCount = kPatchSize * kPatchSize;
    buffer.UpdateVertexData(data);
    record.firstVertex = 0;
    record.vertexCount = kPatchSize * kPatchSize;
    // Bounds relative to the terrain; the renderer's matrix adds the terrain position.
    record.localAABB = GetPatchBounds(x, y, level);
}

void Heightmap::UploadPatchIndices(VBO& buffer, SubMesh& record, int edgeMask) const
{
    int count = 0;
    const uint16_t* strip = GetPatchIndexStrip(edgeMask, count);
    IndexBufferData data;
    data.indices = strip;
    data.count = count;
    buffer.UpdateIndexData(data);
    record.firstByte = 0;
    // A strip that could not be built leaves 0 here, which the renderer tests before drawing.
    record.indexCount = uint32_t(count);
    record.topology = kPrimitiveTriangleStripDeprecated;
}

// ---- Renderers

namespace
{
FixedSizeAllocator* gNodeRendererPool = nullptr;
// Counts live renderers: raised after a successful allocation, lowered in Destroy.
size_t gNodeRendererUse = 0;

// Does nothing when the pool exists, so the creating and destroying functions can call it without
// relying on the start-up callback having run.
void CreateNodeRendererPool()
{
    if (!gNodeRendererPool)
        gNodeRendererPool = new FixedSizeAllocator(false, "QuadTreeNodeRenderer", sizeof(QuadTreeNodeRenderer), 65536, kMemRenderer);
}

void DestroyNodeRendererPool()
{
    delete gNodeRendererPool;
    gNodeRendererPool = nullptr;
    // The strip cache has no callback of its own and is released along with the pool.
    FreeStrips();
}
} // namespace

QUARN_STATIC_INIT_CALLBACKS(QuadTreeNodeRendererPool, CreateNodeRendererPool, DestroyNodeRendererPool, 0);

size_t GetQuadTreeNodeRendererPoolUse() { return gNodeRendererUse; }

void QuadTreeNodeRenderer::Destroy()
{
    // The object was built by placement new in pool memory, so the destructor is run by hand and
    // the block goes back to the pool; a plain delete would not match. The renderer must not be
    // touched afterwards.
    this->~QuadTreeNodeRenderer();
    CreateNodeRendererPool();
    gNodeRendererPool->Deallocate(this);
    --gNodeRendererUse;
}

QuadTreeNodeRenderer* CreateQuadTreeNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Material* material, int layer,
                                                 bool castShadows, bool receiveShadows, Camera* camera)
{
    CreateNodeRendererPool();
    void* memory = gNodeRendererPool->Allocate();
    if (!memory)
        return nullptr;
    ++gNodeRendererUse;
    auto* renderer = new (memory) QuadTreeNodeRenderer();
    renderer->Initialize(matrix, localBounds, nullptr, PPtr<Material>(material), layer, castShadows, receiveShadows, 0);
    // The renderer goes to the camera's list, or to the scene's when there is no camera. With
    // neither, no list would hold it, so it is destroyed at once and null is returned.
    if (camera)
        camera->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else if (RendererScene* scene = GetRendererScenePtr())
        scene->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else
    {
        renderer->Destroy();
        return nullptr;
    }
    return renderer;
}

// Uploads whatever the node still lacks, then draws it. Doing this here means that a patch whose
// renderer is never drawn costs no buffer and no upload. When several passes draw one node, the
// first call clears the dirty flags and the others reuse the buffer.
void QuadTreeNodeRenderer::Render(int, const ShaderChannelBindings& channels)
{
    if (!tree || !node || !IsGfxDeviceCreated())
        return;
    TerrainData* data = tree->GetTerrainData();
    if (!data)
        return;
    if (!node->vertexBuffer)
        node->vertexBuffer = tree->AcquireBuffer();
    if (!node->vertexBuffer)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    // Vertices and indices have separate flags because a changed neighbour often alters only the
    // border pattern, which needs new indices but the same vertices.
    if (node->flags & kPatchVerticesDirty)
    {
        heightmap.UploadPatchVertices(*node->vertexBuffer, node->submesh, node->x, node->y, node->level, tree);
        node->flags &= uint8_t(~kPatchVerticesDirty);
    }
    if (node->flags & kPatchIndicesDirty)
    {
        heightmap.UploadPatchIndices(*node->vertexBuffer, node->submesh, node->edgeMask);
        node->flags &= uint8_t(~kPatchIndicesDirty);
    }
    if (node->submesh.indexCount == 0)
        return;
    if (m_CustomProperties)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    node->vertexBuffer->DrawVBO(channels, int(node->submesh.firstByte), int(node->submesh.indexCount), node->submesh.topology,
                                int(node->submesh.firstVertex), int(node->submesh.vertexCount));
}

// ---- Tree

TerrainPatchTree::TerrainPatchTree(Quarn::GameObject*, TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_SplatMaterials(std::make_unique<SplatMaterialSet>(terrainData)), m_Position(position), m_TerrainData(terrainData),
      m_LightmapIndex(lightmapIndex)
{
    // Must be set before BuildNodes, which sizes each level from it.
    m_Levels = terrainData ? terrainData->GetHeightmap().GetLevels() : 0;
    BuildNodes();
}

TerrainPatchTree::~TerrainPatchTree()
{
    m_SplatMaterials.reset();
    // Buffers held by nodes join the free list first, so that one loop deletes them all.
    for (PatchNode& node : m_Nodes)
        ReturnBuffer(node);
    if (IsGfxDeviceCreated())
        for (VBO* buffer : m_FreeBuffers)
            GetGfxDevice().DeleteVBO(buffer);
    m_FreeBuffers.clear();
}

TerrainData* TerrainPatchTree::GetTerrainData() const { return m_TerrainData.Resolve(); }

const Heightmap* TerrainPatchTree::GetNeighborHeightmap(int side) const
{
    // side: 0 -X, 1 +X, 2 -Z, 3 +Z; neighbours are kept as +Z, +X, -Z, -X.
    static const int slot[4] = {3, 1, 2, 0};
    // For side 0 (-X) this picks slot 3, where SetNeighbors keeps the left tree. A side outside 0
    // to 3, a missing neighbour or unresolved data gives null.
    const TerrainPatchTree* n = side >= 0 && side < 4 ? m_Neighbors[slot[side]] : nullptr;
    TerrainData* data = n ? n->GetTerrainData() : nullptr;
    return data ? &data->GetHeightmap() : nullptr;
}

void TerrainPatchTree::BuildNodes()
{
    m_Nodes.clear();
    TerrainData* data = m_TerrainData.Resolve();
    // Without drawable data the node list stays empty, and GetNode then returns null for any
    // position.
    if (!data || !data->GetHeightmap().CanDrawPatches())
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    m_Nodes.assign(size_t(heightmap.GetNodeCount()), PatchNode());
    for (int level = 0; level <= m_Levels; ++level)
    {
        // Level 0 is the finest. With m_Levels = 3 the levels have 8, 4, 2 and 1 nodes per side,
        // 85 in all.
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                PatchNode& node = m_Nodes[size_t(heightmap.GetNodeIndex(x, y, level))];
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap.GetPatchError(x, y, level);
                AABB bounds = heightmap.GetPatchBounds(x, y, level);
                // Distances to the camera are measured in world space, so the terrain position is
                // baked in here; a moved terrain needs a new tree.
                bounds.m_Center += m_Position;
                node.worldBounds = bounds;
            }
    }
}

PatchNode* TerrainPatchTree::GetNode(int x, int y, int level)
{
    if (level < 0 || level > m_Levels || m_Nodes.empty())
        return nullptr;
    const int side = 1 << (m_Levels - level);
    if (x < 0 || y < 0 || x >= side || y >= side)
        return nullptr;
    // Levels are stored one after another, finest first. With m_Levels = 3, level 1 starts at 64,
    // level 2 at 80 and the root is 84, so node (1, 0) of level 1 is 65. BuildNodes fills the
    // array through the heightmap's own index, and the two must agree.
    int index = x + (y << (m_Levels - level));
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (m_Levels - k));
    return &m_Nodes[size_t(index)];
}

void TerrainPatchTree::SelectLOD(Camera& camera, int maxLOD, float pixelError, float baseMapDistance)
{
    SelectLOD(camera.GetPosition(), camera.GetFov(), camera.GetNear(), camera.GetScreenViewportRect().height, maxLOD, pixelError,
              baseMapDistance);
}

void TerrainPatchTree::SelectLOD(const Vector3f& cameraPosition, float fieldOfView, float nearPlane, float h, int maxLOD, float pixelError,
                                 float baseMapDistance)
{
    // Limits maxLOD to the existing levels; nodes at or below this level are not split further.
    m_FinestLevel = maxLOD < 0 ? 0 : std::min(maxLOD, m_Levels);
    m_CameraPosition = cameraPosition;
    const float n = nearPlane;
    // Half the field of view in radians: 60 degrees gives about 0.524.
    const float f = fieldOfView * 0.5f / 360.0f * 2.0f * 3.1415927f;
    // Turns a height error into the distance at which it covers pixelError pixels. With a 60
    // degree view, 1080 pixels of height and pixelError 5 the factor is about 1.732 / 0.00926 =
    // 187, so a patch with error 1 splits within 187 units.
    m_LODFactor = (n / std::fabs(n * std::tan(f))) / (2.0f * pixelError / h);
    m_BaseMapDistanceSqr = baseMapDistance * baseMapDistance;
    if (PatchNode* root = GetRoot())
        SelectNodeLOD(*root);
}

// Renews only the near bit and keeps the dirty bits; ForceSplit needs it for patches that the
// normal selection did not reach.
void TerrainPatchTree::MarkNear(PatchNode& node)
{
    const float d2 = SqrDistancePointAABB(m_CameraPosition, node.worldBounds);
    node.flags = uint8_t((node.flags & ~kPatchNear) | (d2 < m_BaseMapDistanceSqr ? kPatchNear : 0));
}

void TerrainPatchTree::DeactivateDescendants(PatchNode& node)
{
    if (node.level == 0)
        return;
    // Bit 0 of c steps in x and bit 1 in y: for node (3, 1), c = 2 gives child (6, 3). An inactive
    // child ends the descent, which relies on nothing below an inactive node being active.
    for (int c = 0; c < 4; ++c)
        if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1); child && child->state != kPatchInactive)
        {
            child->state = kPatchInactive;
            DeactivateDescendants(*child);
        }
}

void TerrainPatchTree::SelectNodeLOD(PatchNode& node)
{
    const float d2 = SqrDistancePointAABB(m_CameraPosition, node.worldBounds);
    const float limit = node.error * m_LODFactor;
    // Drawn when the camera is beyond the split distance or the finest allowed level is reached;
    // otherwise the four children decide for themselves. Squared values avoid a root. An infinite
    // error keeps splitting down to the finest level.
    if (d2 > limit * limit || node.level <= m_FinestLevel)
    {
        node.state = kPatchDrawn;
        node.flags = uint8_t((node.flags & ~kPatchNear) | (d2 < m_BaseMapDistanceSqr ? kPatchNear : 0));
        // Clears what an earlier selection left active below, so that a patch and its finer parts
        // are not both active.
        DeactivateDescendants(node);
        return;
    }
    node.state = kPatchSplit;
    for (int c = 0; c < 4; ++c)
        if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
            SelectNodeLOD(*child);
}

// Stores the trees as +Z, +X, -Z, -X, an order that differs from both the parameters and the edge
// bits; FindNode and GetNeighborHeightmap depend on it.
void TerrainPatchTree::SetNeighbors(TerrainPatchTree* left, TerrainPatchTree* top, TerrainPatchTree* right, TerrainPatchTree* bottom)
{
    m_Neighbors[0] = top;
    m_Neighbors[1] = right;
    m_Neighbors[2] = bottom;
    m_Neighbors[3] = left;
}

PatchNode* TerrainPatchTree::FindNode(TerrainPatchTree* tree, int x, int y, int level, TerrainPatchTree** owner)
{
    if (level < 0)
        return nullptr;
    // Each step moves to a neighbouring tree; four steps can never be needed.
    for (int guard = 0; tree && tree->m_Levels >= level && guard < 8; ++guard)
    {
        // Recomputed for each tree, because the number of nodes per side at a level depends on
        // that tree's depth.
        const int d = 1 << (tree->m_Levels - level);
        if (x >= 0 && x < d && y >= 0 && y < d)
        {
            if (owner)
                *owner = tree;
            return tree->GetNode(x, y, level);
        }
        // Leaving by the left side enters the left tree at its right column: with d = 4, (-1, 2)
        // becomes (3, 2) there. The other three sides work alike.
        if (x == -1)
        {
            tree = tree->m_Neighbors[3];
            x = d - 1;
        }
        else if (x == d)
        {
            tree = tree->m_Neighbors[1];
            x = 0;
        }
        else if (y == d)
        {
            tree = tree->m_Neighbors[0];
            y = 0;
        }
        else if (y == -1)
        {
            tree = tree->m_Neighbors[2];
            y = d - 1;
        }
        else
            return nullptr;
    }
    return nullptr;
}

namespace
{
// The order must match the edge bits in BuildPatchTriangles: -x, +x, +y, -y.
const int kNeighborDX[4] = {-1, 1, 0, 0};
const int kNeighborDY[4] = {0, 0, 1, -1};
} // namespace

int TerrainPatchTree::GetEdgeMask(const PatchNode& node)
{
    int mask = 0;
    for (int k = 0; k < 4; ++k)
    {
        PatchNode* n = FindNode(this, node.x + kNeighborDX[k], node.y + kNeighborDY[k], node.level);
        // An inactive neighbour at this level means a coarser patch covers that area, so the bit
        // stays clear and the border is thinned. A split neighbour is finer and thins its own
        // border instead. With no neighbour there is nothing to match, and full detail is kept.
        if (!n || n->state != kPatchInactive)
            mask |= 1 << k;
    }
    return mask;
}

// Keeps adjoining drawn patches at most one level apart, the only difference the border patterns
// can bridge. The walk goes down to the drawn patches and checks the four sides of each, across
// terrain borders too.
void TerrainPatchTree::LimitNeighborLOD(PatchNode& node)
{
    if (node.state == kPatchInactive)
        return;
    if (node.state == kPatchSplit)
    {
        for (int c = 0; c < 4; ++c)
            if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
                LimitNeighborLOD(*child);
        return;
    }
    for (int k = 0; k < 4; ++k)
    {
        TerrainPatchTree* owner = nullptr;
        PatchNode* n = FindNode(this, node.x + kNeighborDX[k], node.y + kNeighborDY[k], node.level, &owner);
        if (!n || !owner || n->state != kPatchInactive || n == owner->GetRoot())
            continue;
        // If the same-level neighbour is inactive but its parent is active, the gap is one level
        // and acceptable. If the parent is inactive too, the patch drawn there is at least two
        // levels coarser and must be split.
        PatchNode* parent = owner->GetNode(n->x / 2, n->y / 2, n->level + 1);
        if (parent && parent->state == kPatchInactive)
            ForceSplit(*owner, *parent);
    }
}

// Makes parent a drawn patch by splitting the node above it. If that node is inactive as well, the
// call first repeats one level up, so splitting proceeds from the coarse patch downwards.
void TerrainPatchTree::ForceSplit(TerrainPatchTree& tree, PatchNode& parent)
{
    PatchNode* grand = tree.GetNode(parent.x / 2, parent.y / 2, parent.level + 1);
    if (!grand)
        return;
    if (grand->state == kPatchInactive)
        ForceSplit(tree, *grand);
    if (grand->state != kPatchDrawn)
        return;
    // Marked split before its children look at their neighbours, so that no walk forces it
    // again while it is being split.
    grand->state = kPatchSplit;
    PatchNode* children[4] = {};
    for (int c = 0; c < 4; ++c)
        if ((children[c] = tree.GetNode(grand->x * 2 + (c & 1), grand->y * 2 + (c >> 1), grand->level - 1)))
        {
            children[c]->state = kPatchDrawn;
            tree.MarkNear(*children[c]);
            tree.DeactivateDescendants(*children[c]);
        }
    // The new patches are finer than the one they replace and may now be too fine for their own
    // neighbours, so the limit spreads outwards. All four are marked drawn beforehand, so they see
    // each other's final state.
    for (PatchNode* child : children)
        if (child)
            tree.LimitNeighborLOD(*child);
}

// Prefers a returned buffer over a new one. Its contents belong to another patch, so the taker
// must upload both vertices and indices. Null when there is no device.
VBO* TerrainPatchTree::AcquireBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        VBO* buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return buffer;
    }
    return IsGfxDeviceCreated() ? GetGfxDevice().CreateVBO() : nullptr;
}

void TerrainPatchTree::ReturnBuffer(PatchNode& node)
{
    if (node.vertexBuffer)
        m_FreeBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    // The dirty bits are cleared along with the buffer, so a caller that will draw the node again
    // has to set them after this call, not before.
    node.flags &= uint8_t(~(kPatchVerticesDirty | kPatchIndicesDirty));
}

void TerrainPatchTree::Render(Camera* camera, int layer, bool castShadows, Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    // Fetched on every call, since a changed template material makes the set replace its
    // materials.
    m_PassMaterials = m_SplatMaterials->GetSplatMaterials(templateMaterial, m_PassCount);
    m_BaseMapMaterial = m_SplatMaterials->GetBaseMapMaterial(templateMaterial);
    if (PatchNode* root = GetRoot())
        UpdateNode(*root);
}

// Returns the buffers of patches drawn last time below a node. It follows previousState because
// state already holds the new selection.
void TerrainPatchTree::ReleaseDescendants(PatchNode& node)
{
    if (node.previousState == kPatchInactive)
        return;
    if (node.previousState == kPatchSplit)
        for (int c = 0; c < 4; ++c)
            if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
                ReleaseDescendants(*child);
    if (node.previousState == kPatchDrawn)
        ReturnBuffer(node);
    node.previousState = kPatchInactive;
}

void TerrainPatchTree::UpdateNode(PatchNode& node)
{
    if (node.state == kPatchDrawn)
    {
        const int mask = GetEdgeMask(node);
        if (node.previousState != kPatchDrawn)
        {
            // A newly drawn patch starts without a buffer and with both flags set, so its next
            // draw uploads everything.
            ReturnBuffer(node);
            TerrainData* data = m_TerrainData.Resolve();
            // DrawNode hands these bounds to the renderer before any upload has filled them in.
            if (data)
                node.submesh.localAABB = data->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
            node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
            node.edgeMask = mask;
        }
        else if (node.error == std::numeric_limits<float>::infinity())
        {
            // A patch with infinite error gets fresh vertices on every update, even when its
            // borders are unchanged.
            node.flags |= kPatchVerticesDirty;
            if (mask != node.edgeMask)
            {
                node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
                node.edgeMask = mask;
            }
        }
        else if (mask != node.edgeMask)
        {
            node.flags |= kPatchIndicesDirty;
            node.edgeMask = mask;
        }
        DrawNode(node);
        // The patch has merged from finer ones, whose buffers now go back to the free list.
        if (node.previousState == kPatchSplit)
            for (int c = 0; c < 4; ++c)
                if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
                    ReleaseDescendants(*child);
    }
    else if (node.state == kPatchSplit)
    {
        if (node.previousState == kPatchDrawn)
            ReturnBuffer(node);
        for (int c = 0; c < 4; ++c)
            if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
                UpdateNode(*child);
    }
    else
    {
        if (node.previousState == kPatchDrawn)
            ReturnBuffer(node);
        else if (node.previousState == kPatchSplit)
            for (int c = 0; c < 4; ++c)
                if (PatchNode* child = GetNode(node.x * 2 + (c & 1), node.y * 2 + (c >> 1), node.level - 1))
                    ReleaseDescendants(*child);
    }
    // Stored last, as the comparisons above and the release of descendants need the old value.
    node.previousState = node.state;
}

void TerrainPatchTree::DrawNode(PatchNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    // Creates one renderer for one material and links it to this tree and node, without which it
    // draws nothing. A failed creation skips that material only.
    auto make = [&](Material* material) {
        if (!material)
            return;
        QuadTreeNodeRenderer* renderer =
            CreateQuadTreeNodeRenderer(matrix, node.submesh.localAABB, material, m_Layer, m_CastShadows, true, m_Camera);
        if (!renderer)
            return;
        renderer->tree = this;
        renderer->node = &node;
        renderer->SetLightmapIndex(m_LightmapIndex);
    };
    // A near patch gets one renderer per splat pass, so three passes mean three renderers sharing
    // one vertex buffer; a far patch gets a single base-map renderer.
    if (node.flags & kPatchNear)
    {
        for (int p = 0; p < m_PassCount && m_PassMaterials; ++p)
            make(m_PassMaterials[p]);
    }
    else
        make(m_BaseMapMaterial);
}

void TerrainPatchTree::Rebuild()
{
    for (PatchNode& node : m_Nodes)
    {
        if (node.previousState == kPatchDrawn || node.state == kPatchDrawn)
            ReturnBuffer(node);
        node.state = node.previousState = kPatchInactive;
    }
    TerrainData* data = m_TerrainData.Resolve();
    m_SplatMaterials->DestroyMaterials();
    m_SplatMaterials = std::make_unique<SplatMaterialSet>(data);
    // These pointers led into the destroyed material set; Render fetches new ones before the next
    // draw.
    m_PassMaterials = nullptr;
    m_PassCount = 0;
    m_BaseMapMaterial = nullptr;
    m_Levels = data ? data->GetHeightmap().GetLevels() : 0;
    BuildNodes();
}

// Updates only the errors and keeps nodes, buffers and materials; the new values take effect at
// the next SelectLOD.
void TerrainPatchTree::RefreshErrors()
{
    TerrainData* data = m_TerrainData.Resolve();
    if (!data)
        return;
    for (PatchNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.y, node.level);
}

void TerrainPatchTree::UnloadBuffers()
{
    for (PatchNode& node : m_Nodes)
    {
        ReturnBuffer(node);
        // Set after ReturnBuffer, which clears both bits, so a node drawn again uploads everything
        // into its new buffer.
        node.flags |= kPatchVerticesDirty | kPatchIndicesDirty;
    }
    if (IsGfxDeviceCreated())
        for (VBO* buffer : m_FreeBuffers)
            GetGfxDevice().DeleteVBO(buffer);
    m_FreeBuffers.clear();
}
