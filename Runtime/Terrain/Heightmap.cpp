/*
 * Holds a terrain's 16-bit height samples and a pyramid of per-patch errors and height ranges, and
 * serves them to drawing, height queries and physics. CheckConsistency empties arrays that
 * disagree with the stated sizes, so later reads find matching data or none. Point queries go
 * through GetGridHeight, which clamps to the grid, or through a direct path inside it;
 * FillPatchVertices writes one patch's vertices and can look into neighbouring terrains for edge
 * normals. For physics the samples are packed into a height field, after which the linked
 * colliders rebuild their shapes.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Levels above this would overflow the node numbering; no real terrain comes near it.
constexpr int kMaxLevels = 12;

// Level k has 4^(levels - k) nodes, down to a single one on the last level: levels = 2 gives 16 +
// 4 + 1 = 21.
int NodeCountForLevels(int levels)
{
    int count = 0;
    for (int k = 0; k <= levels; ++k)
        count += 1 << (2 * (levels - k));
    return count;
}

// Keeps a coordinate in int range before truncation; the grid clamps the rest.
float ClampCoordinate(float f)
{
    // Written with ! so that NaN, which fails every comparison, lands here too; converting NaN or
    // a value past the int range to int is undefined.
    if (!(f > -1.0e9f))
        return -1.0e9f;
    return f < 1.0e9f ? f : 1.0e9f;
}
} // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    if (m_HeightField)
    {
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseHeightField(m_HeightField);
        m_HeightField = nullptr;
    }
    m_Colliders.Clear();
}

bool Heightmap::CheckConsistency(int ownerInstanceID)
{
    bool ok = true;
    // Taken in 64 bits, as 65536 x 65536 does not fit in 32 and could wrap to 0, matching an empty
    // array. The sign tests below are still needed: -2 x -3 gives a plausible 6.
    const int64_t samples = int64_t(m_Width) * int64_t(m_Height);
    if (m_Width < 0 || m_Height < 0 || samples != int64_t(m_Heights.size()))
    {
        ErrorStringInstanceID(("Terrain heightmap of " + std::to_string(m_Width) + " x " + std::to_string(m_Height) + " samples holds " +
                               std::to_string(m_Heights.size()) + " heights: the heightmap is used empty")
                                  .c_str(),
                              ownerInstanceID);
        m_Heights.clear();
        m_Width = m_Height = 0;
        ok = false;
    }
    const bool levelsOk = m_Levels >= 0 && m_Levels <= kMaxLevels;
    const size_t nodes = levelsOk ? size_t(NodeCountForLevels(m_Levels)) : 0;
    if (!levelsOk || m_PrecomputedError.size() != nodes || m_MinMaxPatchHeights.size() != 2 * nodes)
    {
        ErrorStringInstanceID(("Terrain heightmap with " + std::to_string(m_Levels) + " levels holds " +
                               std::to_string(m_PrecomputedError.size()) + " patch errors and " +
                               std::to_string(m_MinMaxPatchHeights.size()) + " patch heights: it draws no patch")
                                  .c_str(),
                              ownerInstanceID);
        m_PrecomputedError.clear();
        m_MinMaxPatchHeights.clear();
        // Level 0 still calls for one error and two heights, so with both arrays empty
        // CanDrawPatches stays false.
        m_Levels = 0;
        ok = false;
    }
    UpdateInverseScale();
    return ok;
}

// Takes the arrays as given, without the tests of CheckConsistency. The height field is not
// touched here: UpdatePhysics carries new samples to it and to the colliders.
void Heightmap::SetData(int width, int height, int levels, const Vector3f& scale, const dynamic_array<int16_t>& heights,
                        const dynamic_array<float>& errors, const dynamic_array<float>& minMax)
{
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
    m_Heights = heights;
    m_PrecomputedError = errors;
    m_MinMaxPatchHeights = minMax;
    UpdateInverseScale();
}

float Heightmap::GetGridHeight(int x, int z) const
{
    // Must come before the clamps: std::clamp needs an upper bound not below the lower one, and a
    // width of 0 would give -1. With samples present, a coordinate past an edge reads the edge
    // sample.
    if (m_Heights.empty())
        return 0.0f;
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    return RawHeight(x, z) * m_Scale.y * kNormalizeScale;
}

// u runs along x and v along z, 0 to 1 over the grid. Each cell is split along the diagonal from
// h00 to h11 into two flat triangles: with h00 = 0, h10 = 4, h11 = 6 and offsets tx = 0.75, tz =
// 0.25 the height is 0.75 * 4 + 0.25 * 2 = 3.5.
float Heightmap::InterpolateHeight(float u, float v) const
{
    const float fx = ClampCoordinate(u * float(m_Width - 1));
    const float fz = ClampCoordinate(v * float(m_Height - 1));
    const int ix = int(fx), iz = int(fz);
    const float tx = fx - float(ix), tz = fz - float(iz);
    if (ix >= 0 && iz >= 0 && ix + 1 < m_Width && iz + 1 < m_Height && !m_Heights.empty())
    {
        // Inside the grid: the samples without the clamps of GetGridHeight (the same values).
        const int16_t* row = &m_Heights[size_t(ix) * size_t(m_Height) + size_t(iz)];
        const float scale = m_Scale.y;
        // Samples are grouped by x: the next element is one step in z, and m_Height elements on is
        // one step in x.
        const float h00 = float(row[0]) * scale * kNormalizeScale;
        const float h11 = float(row[m_Height + 1]) * scale * kNormalizeScale;
        const float h10 = float(row[m_Height]) * scale * kNormalizeScale;
        const float h01 = float(row[1]) * scale * kNormalizeScale;
        // The cell's triangle chosen without a branch (random points would mispredict half
        // the time): the same sums as below, and as SampleAtOffset.
        const bool first = tx > tz;
        return h00 + tx * (first ? h10 - h00 : h11 - h01) + tz * (first ? h11 - h10 : h01 - h00);
    }
    // Also reached at u = 1 or v = 1, where the cell's far samples lie past the grid and
    // GetGridHeight repeats the edge.
    const float h00 = GetGridHeight(ix, iz);
    const float h11 = GetGridHeight(ix + 1, iz + 1);
    if (tx > tz)
    {
        const float h10 = GetGridHeight(ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = GetGridHeight(ix, iz + 1);
    return h00 + tx * (h11 - h01) + tz * (h01 - h00);
}

namespace
{
// The 8 matches the weight of the sums: each difference spans two samples and the weights add up
// to 4. Ground rising 1 per unit of x at scale 1 gives dx = 2 + 4 + 2 = 8, so n is (-8, 8, 0), a
// 45 degree slope. The heights come through a callable, so the same sums serve one grid or
// several.
template <typename HeightAt>
Vector3f Sobel(const HeightAt& h, int x, int z, const Vector3f& scale)
{
    // The Sobel sums taken as differences of opposite samples, so that level ground gives
    // exactly 0 whatever the rounding of the heights.
    const float dx = ((h(x + 1, z - 1) - h(x - 1, z - 1)) + 2.0f * (h(x + 1, z) - h(x - 1, z)) + (h(x + 1, z + 1) - h(x - 1, z + 1))) / scale.x;
    const float dz = ((h(x - 1, z + 1) - h(x - 1, z - 1)) + 2.0f * (h(x, z + 1) - h(x, z - 1)) + (h(x + 1, z + 1) - h(x + 1, z - 1))) / scale.z;
    Vector3f n(-dx, 8.0f, -dz);
    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (len2 != 0.0f)
        n = n * (1.0f / std::sqrt(len2));
    return n;
}
} // namespace

// On a border the clamped samples repeat the edge, so the difference across it spans one step, not
// two, and the slope comes out at half.
Vector3f Heightmap::GridNormal(int x, int z) const
{
    return Sobel([this](int a, int b) { return GetGridHeight(a, b); }, x, z, m_Scale);
}

// Neighbours 0 and 1 lie past the low and high x edges, 2 and 3 past the low and high z edges.
// Adjoining grids are taken to share their edge samples: with 33 samples a side, x = -1 becomes 31
// in neighbour 0 and x = 33 becomes 1 in neighbour 1. Without a neighbour the coordinate stays and
// is clamped.
float Heightmap::GetGridHeightAcrossNeighbors(int x, int z, const HeightmapNeighbors* neighbors) const
{
    const Heightmap* map = this;
    if (neighbors)
    {
        if (x < 0)
            if (const Heightmap* n = neighbors->GetNeighborHeightmap(0))
            {
                x += n->m_Width - 1;
                map = n;
            }
        if (x >= m_Width)
            if (const Heightmap* n = neighbors->GetNeighborHeightmap(1))
            {
                x += 1 - m_Width;
                map = n;
            }
        if (z < 0)
            if (const Heightmap* n = neighbors->GetNeighborHeightmap(2))
            {
                z += n->m_Height - 1;
                map = n;
            }
        if (z >= m_Height)
            if (const Heightmap* n = neighbors->GetNeighborHeightmap(3))
            {
                z += 1 - m_Height;
                map = n;
            }
    }
    return map->GetGridHeight(x, z);
}

Vector3f Heightmap::GridNormalAcrossNeighbors(int x, int z, const HeightmapNeighbors* neighbors) const
{
    if (!neighbors)
        return GridNormal(x, z);
    return Sobel([this, neighbors](int a, int b) { return GetGridHeightAcrossNeighbors(a, b, neighbors); }, x, z, m_Scale);
}

// Blends the four corner normals by bilinear weights, not by the triangles of InterpolateHeight,
// so shading does not break at the diagonal. The blend of unit vectors can be shorter than 1,
// hence the second normalisation.
Vector3f Heightmap::InterpolateNormal(float u, float v) const
{
    const float fx = ClampCoordinate(u * float(m_Width - 1));
    const float fz = ClampCoordinate(v * float(m_Height - 1));
    const int ix = int(fx), iz = int(fz);
    const float tx = fx - float(ix), tz = fz - float(iz);
    Vector3f n = GridNormal(ix, iz) * ((1.0f - tx) * (1.0f - tz)) + GridNormal(ix + 1, iz) * (tx * (1.0f - tz)) +
                 GridNormal(ix, iz + 1) * ((1.0f - tx) * tz) + GridNormal(ix + 1, iz + 1) * (tx * tz);
    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (len2 != 0.0f)
        n = n * (1.0f / std::sqrt(len2));
    return n;
}

// Counts the intervals between samples, not the samples: 33 samples at a scale of 2 span 64.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

// Nodes are numbered level by level from the finest, row by row within a level. With m_Levels = 2,
// node (1, 1) of level 1 is 1 + 2 within its level, plus the 16 nodes of level 0: 19. x, y and
// level are not checked here.
int Heightmap::GetNodeIndex(int x, int y, int level) const
{
    int index = x + (y << (m_Levels - level));
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (m_Levels - k));
    return index;
}

int Heightmap::GetNodeCount() const { return m_Levels >= 0 && m_Levels <= kMaxLevels ? NodeCountForLevels(m_Levels) : 0; }

bool Heightmap::CanDrawPatches() const
{
    if (m_Levels < 0 || m_Levels > kMaxLevels)
        return false;
    // A patch covers 16 cells a side, and the last sample closes the grid: 2 levels need 16 * 4 +
    // 1 = 65 samples each way.
    const int side = 16 * (1 << m_Levels) + 1;
    const size_t nodes = size_t(GetNodeCount());
    return m_Width == side && m_Height == side && m_PrecomputedError.size() == nodes && m_MinMaxPatchHeights.size() == 2 * nodes;
}

float Heightmap::GetPatchError(int x, int y, int level) const
{
    const int index = GetNodeIndex(x, y, level);
    return index >= 0 && size_t(index) < m_PrecomputedError.size() ? m_PrecomputedError[size_t(index)] : 0.0f;
}

// A patch of level n spans 16 << n cells, so x = 1 on level 1 runs from sample 32 to 64. The
// stored heights are multiplied by m_Scale.y alone, without kNormalizeScale as for raw samples. A
// node without data gets a flat box at height 0.
AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const int index = GetNodeIndex(x, y, level);
    float mn = 0.0f, mx = 0.0f;
    if (index >= 0 && size_t(index) * 2 + 1 < m_MinMaxPatchHeights.size())
    {
        mn = m_MinMaxPatchHeights[size_t(index) * 2];
        mx = m_MinMaxPatchHeights[size_t(index) * 2 + 1];
    }
    const Vector3f min(float((x << level) * 16) * m_Scale.x, m_Scale.y * mn, float((y << level) * 16) * m_Scale.z);
    const Vector3f max(float(((x + 1) << level) * 16) * m_Scale.x, m_Scale.y * mx, float(((y + 1) << level) * 16) * m_Scale.z);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

// Each of the three outputs may be null and is then skipped. Strides are in bytes, so the outputs
// can share one interleaved buffer. Vertices are written with z running fastest, an order that any
// index buffer for the patch must follow.
void Heightmap::FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride, float* uvs,
                                  size_t uvStride, int x, int y, int level, const HeightmapNeighbors* neighbors) const
{
    const float heightScale = m_Scale.y * kNormalizeScale;
    const float slopeX = heightScale / m_Scale.x, slopeZ = heightScale / m_Scale.z;
    const float invWidth = 1.0f / float(m_Width - 1), invHeight = 1.0f / float(m_Height - 1);
    auto* p = reinterpret_cast<uint8_t*>(positions);
    auto* n = reinterpret_cast<uint8_t*>(normals);
    auto* t = reinterpret_cast<uint8_t*>(uvs);
    for (int i = 0; i < kPatchSize; ++i)
    {
        // Coarser levels skip samples: on level 1, x = 1 and i = 3 give sample (16 + 3) << 1 = 38.
        const int sx = (x * 16 + i) << level;
        for (int j = 0; j < kPatchSize; ++j)
        {
            const int sz = (y * 16 + j) << level;
            if (p)
            {
                const size_t index = size_t(sx) * size_t(m_Height) + size_t(sz);
                const float h = index < m_Heights.size() ? float(m_Heights[index]) : 0.0f;
                *reinterpret_cast<Vector3f*>(p) = Vector3f(float(sx) * m_Scale.x, h * heightScale, float(sz) * m_Scale.z);
                p += positionStride;
            }
            if (n)
            {
                // Away from the edges every sample of the normal is this grid's own: the Sobel
                // sums are taken on the stored integers (exact) and scaled once, which rounds
                // differently from GridNormal by an ulp or so.
                if (sx > 0 && sz > 0 && sx + 1 < m_Width && sz + 1 < m_Height && !m_Heights.empty())
                {
                    const int16_t* c = &m_Heights[size_t(sx) * size_t(m_Height) + size_t(sz)];
                    const ptrdiff_t H = m_Height;
                    // The same weights as in Sobel, with neighbours one sample away whatever the
                    // level. The sums stay far below 2^24, so their conversion to float is exact
                    // too.
                    const int left = int(c[-H - 1]) + 2 * int(c[-H]) + int(c[-H + 1]);
                    const int right = int(c[H - 1]) + 2 * int(c[H]) + int(c[H + 1]);
                    const int near = int(c[-H - 1]) + 2 * int(c[-1]) + int(c[H - 1]);
                    const int far = int(c[-H + 1]) + 2 * int(c[1]) + int(c[H + 1]);
                    Vector3f normal(-float(right - left) * slopeX, 8.0f, -float(far - near) * slopeZ);
                    const float len2 = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
                    *reinterpret_cast<Vector3f*>(n) = normal * (1.0f / std::sqrt(len2));
                }
                else
                    *reinterpret_cast<Vector3f*>(n) = GridNormalAcrossNeighbors(sx, sz, neighbors);
                n += normalStride;
            }
            if (t)
            {
                reinterpret_cast<float*>(t)[0] = float(sx) * invWidth;
                reinterpret_cast<float*>(t)[1] = float(sz) * invHeight;
                t += uvStride;
            }
        }
    }
}

int Heightmap::GetPhysicMaterialIndex() const
{
    PhysicMaterial* material = m_DefaultPhysicMaterial.Resolve();
    return material ? material->GetMaterialIndex() : 0;
}

// Packs each sample into one word: the height in the low 16 bits, the material index in bits 16 to
// 22 and again in 24 to 30, and bit 23 set. Height -2 with material 3 gives 0x0383FFFE. The cast
// to uint16_t keeps a negative height's sign bits out of the upper half.
void Heightmap::BuildHeightFieldSamples(dynamic_array<uint32_t>& out) const
{
    const uint32_t m = uint32_t(GetPhysicMaterialIndex()) & 0x7F;
    out.resize_uninitialized(m_Heights.size());
    for (size_t i = 0; i < m_Heights.size(); ++i)
        out[i] = uint32_t(uint16_t(m_Heights[i])) | ((m | 0x80u) << 16) | (m << 24);
}

void Heightmap::RefreshHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (!physics || m_Heights.empty() || m_Width < 2 || m_Height < 2)
        return;
    dynamic_array<uint32_t> samples(kMemTempAlloc);
    BuildHeightFieldSamples(samples);
    PhysicsKit::HeightFieldDesc desc;
    // Rows run along x, since the samples are grouped by x.
    desc.rows = uint32_t(m_Width);
    desc.columns = uint32_t(m_Height);
    desc.format = 1;
    desc.sampleStride = 4;
    desc.samples = samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    // Tried first because success keeps the same height field object, so the pointer in
    // m_HeightField stays as it was.
    if (m_HeightField && PhysicsKit::LoadHeightFieldFromDesc(*m_HeightField, desc))
        return;
    // A grid of another size cannot reload in place: the colliders rebuild on the new field,
    // and the old one lives on in their shapes until then.
    if (m_HeightField)
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = static_cast<PhysicsKit::HeightField*>(physics->CreateHeightField(&desc));
}

PhysicsKit::HeightField* Heightmap::GetHeightField()
{
    // Made on first request. The result can still be null, without a physics module or with fewer
    // than 2 samples a side, and the next call then tries again.
    if (!m_HeightField)
        RefreshHeightField();
    return m_HeightField;
}

void Heightmap::NotifyColliders()
{
    // Rebuilding a shape relinks the collider at the end of the list: walk a copy.
    std::vector<Collider*> colliders;
    for (HeightmapColliderNode* node = m_Colliders.First(); node != m_Colliders.End(); node = node->next)
        colliders.push_back(node->collider);
    for (Collider* collider : colliders)
        if (collider)
            collider->CreateShape(nullptr);
}

void Heightmap::UpdatePhysics()
{
    // The field comes first: the colliders rebuild their shapes on whatever field is current, and
    // in the other order they could stay on one that is then replaced.
    RefreshHeightField();
    NotifyColliders();
}
