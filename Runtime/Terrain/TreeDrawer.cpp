/*
 * Draws a terrain's trees for one camera: near ones as meshes, which flatten along the view as
 * they recede, far ones as quads textured from the billboard atlas. The constructor groups the
 * trees into clusters split by position and makes their mesh renderers. Render measures distances,
 * walks the clusters to share the trees out between cached leaf meshes, a cross-fade list and
 * m_MeshTrees, then draws the quads and updates the mesh renderers. CollectCullingBounds hands out
 * the renderers of that last m_MeshTrees, so it belongs after Render. Trees are known by their
 * index in GetInstances, so changing that array calls for Rebuild.
 */
#include "Runtime/Terrain/TreeDrawer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainNoise.h"
#include "Runtime/Terrain/TerrainShaders.h"
#include "Runtime/Terrain/TreeBillboardAtlas.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/WindRegistry.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kTreeDegreesToRadians = 0.0174532924f;

// The property names, interned once.
struct TreeProperties
{
    Chromaton::FastPropertyName mainTex = Chromaton::PropertyName("_MainTex"), bendTree = Chromaton::PropertyName("_TerrainEngineBendTree"), color = Chromaton::PropertyName("_Color"),
                                cutoff = Chromaton::PropertyName("_Cutoff"), scale = Chromaton::PropertyName("_Scale"), squashNormal = Chromaton::PropertyName("_SquashPlaneNormal"),
                                squashAmount = Chromaton::PropertyName("_SquashAmount"), wind = Chromaton::PropertyName("_Wind"),
                                cameraRight = Chromaton::PropertyName("_TreeBillboardCameraRight"), cameraUp = Chromaton::PropertyName("_TreeBillboardCameraUp"),
                                cameraFront = Chromaton::PropertyName("_TreeBillboardCameraFront"), cameraPos = Chromaton::PropertyName("_TreeBillboardCameraPos"),
                                distances = Chromaton::PropertyName("_TreeBillboardDistances");
    Chromaton::FastPropertyName lightDirections[4], lightColors[4];
    TreeProperties()
    {
        char name[64];
        for (int i = 0; i < 4; ++i)
        {
            std::snprintf(name, sizeof(name), "_TerrainTreeLightDirections%d", i);
            lightDirections[i] = Chromaton::PropertyName(name);
            std::snprintf(name, sizeof(name), "_TerrainTreeLightColors%d", i);
            lightColors[i] = Chromaton::PropertyName(name);
        }
    }
};

const TreeProperties& TreeNames()
{
    static const TreeProperties names;
    return names;
}

// The caller owns the mesh and releases it with DestroyBillboardMesh. A null name leaves it
// unnamed.
Mesh* NewBillboardMesh(const char* name)
{
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(4);
    if (name)
        mesh->SetName(name);
    return mesh;
}

// Nulls the caller's pointer as well, so a second call on the same pointer does nothing.
void DestroyBillboardMesh(Mesh*& mesh)
{
    if (mesh)
        DestroySingleObject(mesh);
    mesh = nullptr;
}

// The sRGB curve, continued above 1 as a plain power so that over-bright colours are not clipped.
// Both upper branches give 1 at c = 1; 0.5 becomes about 0.214.
float TreeLinearFromSRGB(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

void AddTreeVector(MaterialPropertyBlock& block, const Chromaton::FastPropertyName& name, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    block.AddVector(name.index, v, 4);
}

// Squared horizontal distance from a point to a box.
float TreeHorizontalDistanceSquared(const Vector3f& p, const AABB& box)
{
    // An axis on which the point lies within the box adds 0, so a camera above or below the box is
    // at distance 0. For a box from 0 to 10 in x and z, the point (13, 50, 14) gives 9 + 16 = 25.
    const Vector3f mn = box.GetMin(), mx = box.GetMax();
    const float dx = p.x < mn.x ? mn.x - p.x : p.x > mx.x ? p.x - mx.x : 0.0f;
    const float dz = p.z < mn.z ? mn.z - p.z : p.z > mx.z ? p.z - mx.z : 0.0f;
    return dx * dx + dz * dz;
}

// From the leaf toward the camera, by the camera's sector around the leaf.
const Vector3f kTreeSectorDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
                                       Vector3f(1, 0, 0),   Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};
} // namespace

// ---- Clusters

TreeCluster::~TreeCluster()
{
    if (billboardMesh)
        DestroySingleObject(billboardMesh);
}

// Computes the bounds, then halves the set at the middle of its wider horizontal axis until a node
// holds at most leafSize trees or cannot be split. Needs the drawer's terrain size, position and
// prototype records to be set already.
void TreeCluster::Build(const TreeDrawer& drawer, int leafSize)
{
    bounds = AABB(Vector3f::zero, Vector3f::zero);
    prototypes.clear();
    if (instances.empty())
        return;
    const dynamic_array<TreeInstance>& trees = drawer.GetTreeData()->GetInstances();
    MinMaxAABB box(drawer.GetWorldPosition(instances[0]), drawer.GetWorldPosition(instances[0]));
    // Kept apart from the bounds: the split must follow where the trees stand, not how large they
    // are.
    MinMaxAABB positions = box;
    for (int i : instances)
    {
        const AABB tree = drawer.GetTreeBounds(i);
        box.Encapsulate(tree.GetMin());
        box.Encapsulate(tree.GetMax());
        positions.Encapsulate(drawer.GetWorldPosition(i));
        prototypes.push_back(trees[size_t(i)].index);
    }
    bounds = AABB(box);
    std::sort(prototypes.begin(), prototypes.end());
    prototypes.erase(std::unique(prototypes.begin(), prototypes.end()), prototypes.end());
    if (int(instances.size()) <= leafSize)
        return;
    // Trees that all stand on one spot cannot be separated, so they stay together in a leaf larger
    // than leafSize; splitting on would never end.
    const AABB spread(positions);
    if (spread.m_Extent.x < 1e-6f && spread.m_Extent.z < 1e-6f)
        return;
    planeNormal = spread.m_Extent.x > spread.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    // The plane passes through the middle of the positions. With x from 10 to 50 the normal is (1,
    // 0, 0) and the distance -30: a tree at x = 42 gives 12 and goes to child 0, one at exactly 30
    // gives 0 and goes to child 1.
    planeDistance = -Dot(planeNormal, spread.m_Center);
    std::vector<int> positive, negative;
    for (int i : instances)
        (Dot(planeNormal, drawer.GetWorldPosition(i)) + planeDistance > 0 ? positive : negative).push_back(i);
    // Rounding can put every tree on one side; a child would then hold the same set again and the
    // recursion would not end.
    if (positive.empty() || negative.empty())
        return;
    // An inner node keeps its bounds and plane but gives up its trees, so each tree sits in
    // exactly one leaf.
    instances.clear();
    prototypes.clear();
    children[0] = std::make_unique<TreeCluster>();
    children[1] = std::make_unique<TreeCluster>();
    children[0]->instances = std::move(positive);
    children[1]->instances = std::move(negative);
    children[0]->Build(drawer, leafSize);
    children[1]->Build(drawer, leafSize);
}

// ---- Drawer

TreeDrawer::TreeDrawer(TerrainTreeData* trees, const Vector3f& position, int lightmapIndex) : m_TreeData(trees), m_LightmapIndex(lightmapIndex)
{
    // With no tree data, or no prototype that has materials, the drawer stays without clusters and
    // Render returns at once.
    if (!trees)
        return;
    bool usable = false;
    for (const auto& data : trees->GetRenderData())
        usable = usable || (data && !data->materials.empty());
    if (!usable)
        return;
    TerrainData* owner = trees->GetOwner();
    // Size and position must be set before Rebuild, since GetWorldPosition uses both for the
    // clusters and the renderers.
    m_TerrainSize = owner ? owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    m_Position = position;
    m_Atlas = std::make_unique<TreeBillboardAtlas>(trees);
    bool fellBack = false;
    Shader* shader = FindShaderOrDiffuse("Hidden/TerrainEngine/BillboardTree", fellBack);
    if (fellBack)
        ReportMissingTerrainShaders();
    if (shader)
    {
        m_BillboardMaterial = Material::CreateMaterial(*shader, 13);
        if (m_BillboardMaterial->HasProperty(TreeNames().mainTex))
            m_BillboardMaterial->SetTexture(TreeNames().mainTex, m_Atlas->GetTexture());
    }
    if (trees->GetInstances().empty() || trees->GetPrototypes().empty())
        return;
    Rebuild(kLeafSize);
}

// The leaves in use are raw pointers into the cluster tree, so their meshes go before m_Clusters
// does. The pointers are nulled on the way, which keeps the cluster destructor from destroying a
// mesh twice.
TreeDrawer::~TreeDrawer()
{
    for (TreeCluster* leaf : m_LeavesInUse)
        DestroyBillboardMesh(leaf->billboardMesh);
    DestroyBillboardMesh(m_CrossFadeMesh);
    if (m_BillboardMaterial)
        DestroySingleObject(m_BillboardMaterial);
    DestroyInstanceRenderers();
    m_Atlas.reset();
    m_Clusters.reset();
}

// Instance positions are fractions of the terrain size. On a terrain of size (1000, 600, 1000)
// placed at (100, 0, 0), the position (0.5, 0.1, 0.25) becomes (600, 60, 250).
Vector3f TreeDrawer::GetWorldPosition(int instance) const
{
    const TreeInstance& t = m_TreeData->GetInstances()[size_t(instance)];
    return Scale(m_TerrainSize, t.position) + m_Position;
}

// World box of the scaled mesh; the centre is scaled along with the extent, so the box grows from
// the pivot. A mesh with centre and extent 5 in y at height scale 2 reaches from 0 to 20 above the
// tree's position. An unknown prototype gives a box of no size there.
AABB TreeDrawer::GetTreeBounds(int instance) const
{
    const TreeInstance& t = m_TreeData->GetInstances()[size_t(instance)];
    const auto& data = m_TreeData->GetRenderData();
    const Vector3f p = GetWorldPosition(instance);
    if (t.index < 0 || size_t(t.index) >= data.size() || !data[size_t(t.index)])
        return AABB(p, Vector3f::zero);
    const AABB& mesh = data[size_t(t.index)]->meshBounds;
    const Vector3f s(t.widthScale, t.heightScale, t.widthScale);
    return AABB(p + Scale(mesh.m_Center, s), Scale(mesh.m_Extent, s));
}

// The renderers were built by placement new in the allocator's memory, so their destructors are
// called by hand, and before Reset takes that memory back. The parallel lists are cleared together
// because one index serves them all.
void TreeDrawer::DestroyInstanceRenderers()
{
    for (TreeMeshIntermediateRenderer* r : m_Renderers)
        r->~TreeMeshIntermediateRenderer();
    m_Renderers.clear();
    m_RendererAllocator.Reset(true);
    m_Records.clear();
    m_RendererBounds.clear();
    m_Ranges.clear();
}

void TreeDrawer::CreateInstanceRenderers(int instance)
{
    // Added before any early return, so that m_Ranges has one entry per instance and can be
    // indexed by instance number.
    m_Ranges.push_back(InstanceRange());
    const TreeInstance& tree = m_TreeData->GetInstances()[size_t(instance)];
    const auto& data = m_TreeData->GetRenderData();
    // A tree of a prototype that does not exist gets no renderer (nor billboard, nor cluster
    // record beyond its place).
    if (tree.index < 0 || size_t(tree.index) >= data.size() || !data[size_t(tree.index)])
        return;
    const TreePrototypeRenderData& prototype = *data[size_t(tree.index)];
    Mesh* mesh = prototype.mesh.Resolve();
    if (!mesh)
        return;
    Matrix4x4f matrix;
    // The matrix only moves the tree. Its scale reaches the shader as _Scale in UpdateMeshTrees,
    // so the local box below has to be enlarged here by hand.
    matrix.SetTranslate(GetWorldPosition(instance));
    const int n = std::min(mesh->GetSubMeshCount(), int(prototype.materials.size()));
    // The first index is taken before anything is appended. Renderers, records and bounds then
    // grow by one each per submesh, so first + j finds the same submesh in all three.
    m_Ranges.back() = InstanceRange{int(m_Records.size()), n};
    const AABB& b = mesh->GetBounds();
    // Raising the centre by extent * (scale - 1) keeps the bottom of the box in place: with centre
    // 5 and extent 5, a scale of 2 gives centre 10 and extent 10, still starting at 0.
    const AABB local(Vector3f(b.m_Center.x, b.m_Center.y + b.m_Extent.y * (tree.heightScale - 1.0f), b.m_Center.z),
                     Vector3f(b.m_Extent.x * tree.widthScale, b.m_Extent.y * tree.heightScale, b.m_Extent.z * tree.widthScale));
    for (int j = 0; j < n; ++j)
    {
        void* memory = m_RendererAllocator.Allocate(sizeof(TreeMeshIntermediateRenderer), 16);
        auto* renderer = new (memory) TreeMeshIntermediateRenderer();
        renderer->Initialize(matrix, local, mesh, PPtr<Material>(prototype.materials[size_t(j)]), 0, false, false, j);
        m_Renderers.push_back(renderer);
        RendererNode record;
        record.renderer = renderer;
        record.layer = 0;
        m_Records.push_back(record);
        // The world box is stored once, since the matrix and local box do not change until the
        // next Rebuild.
        AABB world;
        renderer->GetWorldAABB(world);
        m_RendererBounds.push_back(world);
    }
}

// Needed after the instances, the prototype records or the terrain size that the clusters and
// renderers were built from have changed. Every tree starts in the root cluster, and Build shares
// them out.
void TreeDrawer::Rebuild(int leafSize)
{
    if (!m_TreeData)
        return;
    m_Clusters.reset();
    const size_t count = m_TreeData->GetInstances().size();
    if (count > 0)
    {
        m_Clusters = std::make_unique<TreeCluster>();
        for (size_t i = 0; i < count; ++i)
            m_Clusters->instances.push_back(int(i));
        m_Clusters->Build(*this, leafSize);
    }
    // These pointers led into the old cluster tree, which is gone; the meshes of its leaves went
    // with it.
    m_LeavesInUse.clear();
    DestroyInstanceRenderers();
    for (size_t i = 0; i < count; ++i)
        CreateInstanceRenderers(int(i));
}

// Returns null for an unknown instance, for a tree without renderers and for a submesh outside its
// range.
TreeMeshIntermediateRenderer* TreeDrawer::GetInstanceRenderer(int instance, int submesh) const
{
    if (instance < 0 || size_t(instance) >= m_Ranges.size())
        return nullptr;
    const InstanceRange& r = m_Ranges[size_t(instance)];
    return r.first >= 0 && submesh >= 0 && submesh < r.count ? m_Renderers[size_t(r.first + submesh)] : nullptr;
}

// How much of its depth a mesh tree keeps: 1 up to the billboard distance, falling smoothly to 0
// at the end of the cross-fade. With billboard distance 50 and fade length 20, a tree at 65 has t
// = 0.25 and gives 0.156. Without a fade it is 1 everywhere, which also avoids dividing by zero.
float TreeDrawer::GetSquash(float distanceSquared) const
{
    if (m_CrossFadeLength < 1e-6f)
        return 1.0f;
    const float t = std::clamp((m_BillboardDistance + m_CrossFadeLength - std::sqrt(distanceSquared)) / m_CrossFadeLength, 0.0f, 1.0f);
    return 3.0f * t * t - 2.0f * t * t * t;
}

// The order matters: distances before the cluster walk, the walk before the quads, and the atlas
// update before whatever reads its camera or factors. Does nothing until there are clusters.
void TreeDrawer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance, float crossFadeLength,
                        int layer)
{
    if (!m_Clusters || !m_TreeData)
        return;
    // An atlas does not change its enabled state, so when render texture support has changed a new
    // one is made, and the material must be given the new texture.
    if (RenderTexture::IsEnabled() != (m_Atlas && m_Atlas->IsEnabled()))
    {
        m_Atlas = std::make_unique<TreeBillboardAtlas>(m_TreeData);
        if (m_BillboardMaterial && m_BillboardMaterial->HasProperty(TreeNames().mainTex))
            m_BillboardMaterial->SetTexture(TreeNames().mainTex, m_Atlas->GetTexture());
    }
    const bool atlas = m_Atlas && m_Atlas->IsEnabled();
    float D, B, C;
    if (atlas)
    {
        D = treeDistance;
        // The three ranges are kept nested, so the fade ends no later than the tree distance. With
        // tree distance 500, billboard distance 480 and fade 50, the fade is cut to 20.
        B = std::min(billboardDistance, D);
        C = crossFadeLength < 0.0f ? 0.0f : std::min(crossFadeLength, D - B);
    }
    else
    {
        // Without an atlas there are no billboards: the tree distance shrinks to the billboard
        // distance, so no leaf or tree can lie past the fade end and still be in range.
        D = B = billboardDistance;
        C = 0.0f;
    }
    m_TreeDistanceSqr = D * D;
    m_BillboardDistanceSqr = B * B;
    m_BillboardDistance = B;
    m_CrossFadeLength = C;
    m_CrossFadeEndSqr = (B + C) * (B + C);

    const Vector3f eye = camera.GetPosition();
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    // Leaf states: 1 means in use, -1 used by the last call but not yet reached in this one, 0
    // without a valid mesh. A copy of the list is needed because the walk refills m_LeavesInUse.
    const std::vector<TreeCluster*> previous = m_LeavesInUse;
    for (TreeCluster* leaf : previous)
        if (leaf->state == 1)
            leaf->state = -1;
    m_LeavesInUse.clear();
    m_MeshTrees.clear();

    dynamic_array<TreeInstance>& trees = m_TreeData->GetInstances();
    for (size_t i = 0; i < trees.size(); ++i)
    {
        const float dx = m_TerrainSize.x * trees[i].position.x + m_Position.x - eye.x;
        const float dz = m_TerrainSize.z * trees[i].position.z + m_Position.z - eye.z;
        // Squared and horizontal only, so height differences do not count. The cluster walk, the
        // sort and GetSquash all read this value, so it has to be fresh for this camera.
        trees[i].temporaryDistance = dx * dx + dz * dz;
    }
    std::vector<int> crossFade;
    CollectVisibleTrees(*m_Clusters, eye, planes, crossFade);
    // Leaves still at -1 were not reached as billboards this time, so their meshes are freed;
    // those reached again are back at 1 and keep theirs.
    for (TreeCluster* leaf : previous)
        if (leaf->state == -1)
        {
            DestroyBillboardMesh(leaf->billboardMesh);
            leaf->state = 0;
        }
    // Farthest first; the quads are written to the mesh in this order.
    std::sort(crossFade.begin(), crossFade.end(),
              [&trees](int a, int b) { return trees[size_t(a)].temporaryDistance > trees[size_t(b)].temporaryDistance; });

    const TreeProperties& names = TreeNames();
    Chromaton::PropertySheet& globals = Chromaton::GetGlobalProperties();
    const int lightCount = std::min(int(lights.size()), 4);
    for (int i = 0; i < lightCount; ++i)
    {
        const Light& light = *lights[size_t(i)];
        Transform* t = light.GetGameObjectPtr() ? light.GetGameObject().QueryTransform() : nullptr;
        // A light shines along its local z axis; the negated vector stored below points toward the
        // light.
        const Vector3f f = t ? RotateVectorByQuat(t->GetRotation(), Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        globals.SetVector(names.lightDirections[i].index, -f.x, -f.y, -f.z, 0.0f);
        // The colour is converted to linear before the intensity is applied, since the curve is
        // not proportional: scaling first would give another result. Alpha is not converted.
        ColorRGBAf c = light.GetColor();
        if (GetActiveColorSpace() == 1)
            c = ColorRGBAf(TreeLinearFromSRGB(c.r), TreeLinearFromSRGB(c.g), TreeLinearFromSRGB(c.b), c.a);
        const float k = light.GetIntensity();
        globals.SetVector(names.lightColors[i].index, c.r * k, c.g * k, c.b * k, c.a * k);
    }
    // Global properties persist, so unused slots are set to black; otherwise a light from an
    // earlier call would remain.
    for (int i = lightCount; i < 4; ++i)
        globals.SetVector(names.lightColors[i].index, 0, 0, 0, 0);
    if (IsGfxDeviceCreated())
        if (RenderSettings* settings = GetRenderSettings())
            GetGfxDevice().SetAmbient(settings->GetAmbientLight());

    // Must come before SetBillboardProperties, which copies the atlas camera's axes and factors;
    // the draws after it use that property block.
    if (atlas)
        m_Atlas->Update(camera);
    SetBillboardProperties(camera);
    for (TreeCluster* leaf : m_LeavesInUse)
        if (leaf->billboardMesh)
            DrawBillboardMesh(*leaf->billboardMesh, layer, camera);
    if (atlas && !crossFade.empty())
    {
        // Made once and kept, as its contents change with each call that has trees in the list.
        // Leaf meshes, in contrast, are filled once and then only reordered.
        if (!m_CrossFadeMesh)
        {
            m_CrossFadeMesh = NewBillboardMesh(nullptr);
            m_CrossFadeMesh->MarkDynamic();
        }
        FillBillboardMesh(*m_CrossFadeMesh, crossFade, true);
        DrawBillboardMesh(*m_CrossFadeMesh, layer, camera);
    }
    UpdateMeshTrees(camera, layer);
}

// Sorts trees by the distance of their cluster first and looks at single trees only in leaves near
// enough to hold mesh trees. The planes must belong to the same camera as the position.
void TreeDrawer::CollectVisibleTrees(TreeCluster& cluster, const Vector3f& camera, const Plane* planes, std::vector<int>& crossFade)
{
    const float h2 = TreeHorizontalDistanceSquared(camera, cluster.bounds);
    if (h2 > m_TreeDistanceSqr)
        return;
    if (!IntersectAABBFrustum(cluster.bounds, planes))
    {
        // Outside the view its trees still cast shadows as meshes (only leaves hold any).
        m_MeshTrees.insert(m_MeshTrees.end(), cluster.instances.begin(), cluster.instances.end());
        return;
    }
    if (!cluster.IsLeaf())
    {
        // Child 0 holds the trees on the positive side, so a camera on that side visits child 1
        // first. Leaves thus enter m_LeavesInUse back to front, and Render draws their meshes in
        // that order.
        const bool positiveSide = Dot(cluster.planeNormal, camera) + cluster.planeDistance > 0;
        // The far side first.
        CollectVisibleTrees(*cluster.children[positiveSide ? 1 : 0], camera, planes, crossFade);
        CollectVisibleTrees(*cluster.children[positiveSide ? 0 : 1], camera, planes, crossFade);
        return;
    }
    // The whole box lies past the fade, so the leaf is drawn as one cached mesh without looking at
    // its trees.
    if (h2 > m_CrossFadeEndSqr)
    {
        const Vector3f mn = cluster.bounds.GetMin(), mx = cluster.bounds.GetMax();
        // Column and row number the nine areas around the box from 0 to 8, matching
        // kTreeSectorDirections. A camera beyond the maximum x and level with the box in z gets 2
        // + 3 = 5, direction (1, 0, 0). Area 4, over the box, cannot occur here because its
        // distance would be 0.
        const int column = camera.x > mx.x ? 2 : camera.x > mn.x ? 1 : 0;
        const int row = camera.z > mx.z ? 0 : camera.z > mn.z ? 3 : 6;
        cluster.currentSector = column + row;
        // Must precede the comparison: a newly filled mesh has no indices yet and sets
        // sortedSector to -1, which forces the sort that writes them.
        UseClusterMesh(cluster);
        if (cluster.currentSector != cluster.sortedSector)
        {
            cluster.sortedSector = cluster.currentSector;
            SortLeaf(cluster, camera);
        }
        return;
    }
    const dynamic_array<TreeInstance>& trees = m_TreeData->GetInstances();
    for (int i : cluster.instances)
    {
        const float d = trees[size_t(i)].temporaryDistance;
        // Written as a negated test so that a NaN distance drops the tree too.
        if (!(d < m_TreeDistanceSqr))
            continue;
        // Past the fade end and in view, a tree becomes a cross-fade quad; otherwise it goes to
        // the mesh list. With the fade ending at 70 (4900 squared), a tree at 65 is a mesh and one
        // at 80 a quad if visible.
        if (d > m_CrossFadeEndSqr && IntersectAABBFrustum(GetTreeBounds(i), planes))
            crossFade.push_back(i);
        else
            m_MeshTrees.push_back(i);
    }
}

// Fills the mesh only in state 0; a leaf used by the last call keeps its mesh and order. The walk
// reaches each leaf at most once per call, so the list gets no duplicates.
void TreeDrawer::UseClusterMesh(TreeCluster& leaf)
{
    if (leaf.state == 0)
    {
        DestroyBillboardMesh(leaf.billboardMesh);
        leaf.billboardMesh = NewBillboardMesh("tree billboard");
        FillBillboardMesh(*leaf.billboardMesh, leaf.instances, false);
        leaf.sortedSector = -1;
    }
    leaf.state = 1;
    m_LeavesInUse.push_back(&leaf);
}

// Rewrites only the index list; the vertices stay in instance order, with tree k at vertices 4k to
// 4k + 3. The direction points toward the camera, so ascending dot products put the farthest trees
// first: in sector 5 a tree at x = 0.2 comes before one at 0.4.
void TreeDrawer::SortLeaf(TreeCluster& leaf, const Vector3f&)
{
    if (!leaf.billboardMesh)
        return;
    const dynamic_array<TreeInstance>& trees = m_TreeData->GetInstances();
    std::vector<int> order(leaf.instances.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    if (leaf.sortedSector != 4)
    {
        const Vector3f direction = kTreeSectorDirections[leaf.sortedSector];
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return Dot(direction, trees[size_t(leaf.instances[size_t(a)])].position) <
                   Dot(direction, trees[size_t(leaf.instances[size_t(b)])].position);
        });
    }
    std::vector<uint32_t> indices;
    indices.reserve(order.size() * 6);
    for (int k : order)
    {
        const uint32_t v = uint32_t(k) * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    leaf.billboardMesh->SetIndicesWithFlags(indices.data(), uint32_t(indices.size()), 0, kTopologyTriangles, kMeshIndicesWholeMeshRange);
}

// Writes four vertices per tree. All four sit at the tree's position, and the offsets that spread
// them into a quad travel in the two texture coordinates. With withIndices false the mesh cannot
// be drawn until SortLeaf has given it indices.
void TreeDrawer::FillBillboardMesh(Mesh& mesh, const std::vector<int>& instances, bool withIndices) const
{
    const dynamic_array<TreeInstance>& trees = m_TreeData->GetInstances();
    const auto& data = m_TreeData->GetRenderData();
    const size_t n = instances.size();
    const uint32_t channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    mesh.Clear(false);
    mesh.ResizeVerticesWithLayout(uint32_t(n * 4), channels);
    VertexData& vd = mesh.GetVertexData();
    StrideIterator<Vector3f> positions = vd.GetPositionCursor();
    StrideIterator<ColorRGBA32> colours = vd.GetColorCursor();
    StrideIterator<Vector2f> uv0 = vd.GetUvCursor(0), uv1 = vd.GetUvCursor(1);
    MinMaxAABB bounds;
    bool any = false;
    for (size_t k = 0; k < n; ++k)
    {
        const int i = instances[k];
        const TreeInstance& tree = trees[size_t(i)];
        const Vector3f p = GetWorldPosition(i);
        const TreePrototypeRenderData* prototype =
            tree.index >= 0 && size_t(tree.index) < data.size() ? data[size_t(tree.index)].get() : nullptr;
        const float Hp = prototype ? prototype->height : 0.0f, Tp = prototype ? prototype->top : 0.0f,
                    W = prototype ? prototype->billboardWidth : 0.0f;
        // The picture is a square of side S, the larger of height and width, with the tree centred
        // in its height.
        const float S = std::max(Hp, W);
        Rectf area(0, 0, 0, 0);
        if (m_Atlas && tree.index >= 0 && size_t(tree.index) < m_Atlas->GetAreas().size())
            area = m_Atlas->GetAreas()[size_t(tree.index)];
        const float ws = tree.widthScale, hs = tree.heightScale;
        const ColorRGBA32 a = tree.color.color, b = tree.lightmapColor.color;
        // Multiplies the two colours per channel, keeping 255 as one: 200 and 128 give 25600 / 255
        // = 100.
        const ColorRGBA32 colour(uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255), uint8_t(a.a * b.a / 255));
        // For height 10, top 9 and width 14 the square has side 14, so 2 is added at each end:
        // bottom -3 and top 11 at height scale 1.
        const float bottom = -((Hp - Tp) + (S - Hp) * 0.5f) * hs, top = (Tp + (S - Hp) * 0.5f) * hs;
        const int v = int(k * 4);
        // A tree of a prototype that does not exist gets a quad of no size.
        const float halfS = prototype ? S * ws * 0.5f : 0.0f, halfW = prototype ? W * ws * 0.5f : 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            positions[v + c] = p;
            colours[v + c] = colour;
        }
        // Corners run bottom left, bottom right, top left, top right, the order the index pattern
        // expects. The first set holds the atlas x range and half the square's side, the second
        // the corner's offset from the tree's position.
        uv0[v + 0] = Vector2f(area.x, -halfS);
        uv1[v + 0] = Vector2f(-halfW, bottom);
        uv0[v + 1] = Vector2f(area.x + area.width, -halfS);
        uv1[v + 1] = Vector2f(halfW, bottom);
        uv0[v + 2] = Vector2f(area.x, halfS);
        uv1[v + 2] = Vector2f(-halfW, top);
        uv0[v + 3] = Vector2f(area.x + area.width, halfS);
        uv1[v + 3] = Vector2f(halfW, top);
        // The vertices alone would bound only the trees' positions, so the box is built from the
        // tree's size. Top 9, height 10 and height scale 2 give a centre 8 above the position and
        // a half-height of 10, from -2 to 18.
        const AABB box(p + Vector3f(0, (Tp - Hp * 0.5f) * hs, 0), Vector3f(halfW, Hp * hs * 0.5f, halfW));
        if (!any)
            bounds = MinMaxAABB(box.GetMin(), box.GetMax());
        else
        {
            bounds.Encapsulate(box.GetMin());
            bounds.Encapsulate(box.GetMax());
        }
        any = true;
    }
    // The vertices were written straight through the cursors, so the mesh has to be told which
    // channels changed.
    mesh.SetChannelsDirty(channels, false);
    mesh.SetBounds(any ? AABB(bounds) : AABB(Vector3f::zero, Vector3f::zero));
    if (withIndices)
    {
        std::vector<uint32_t> indices;
        indices.reserve(n * 6);
        for (size_t k = 0; k < n; ++k)
        {
            const uint32_t v = uint32_t(k) * 4;
            indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
        }
        mesh.SetIndicesWithFlags(indices.data(), uint32_t(indices.size()), 0, kTopologyTriangles, kMeshIndicesWholeMeshRange);
    }
}

// Takes the axes from the atlas's own camera matrix, not from the live camera, so the quads face
// the way their pictures were last rendered even after a turn too small to trigger a new one. The
// two spare w components carry the atlas's factors.
void TreeDrawer::SetBillboardProperties(Camera& camera)
{
    if (!m_Atlas || !m_Atlas->IsEnabled())
        return;
    const TreeProperties& names = TreeNames();
    float vertical = 0, fade = 0;
    m_Atlas->GetBillboardFactors(vertical, fade);
    const Matrix4x4f& m = m_Atlas->GetCameraToWorld();
    const Vector3f right = m.GetAxisX(), up = m.GetAxisY(), front = m.GetAxisZ();
    const Vector3f eye = camera.GetPosition();
    // A fresh block, so that nothing from an earlier camera stays in it.
    m_PropertyBlock = MaterialPropertyBlock();
    AddTreeVector(m_PropertyBlock, names.cameraRight, right.x, right.y, right.z, 0.0f);
    AddTreeVector(m_PropertyBlock, names.cameraUp, up.x, up.y, up.z, vertical);
    AddTreeVector(m_PropertyBlock, names.cameraFront, front.x, front.y, front.z, 0.0f);
    AddTreeVector(m_PropertyBlock, names.cameraPos, eye.x, eye.y, eye.z, fade);
    AddTreeVector(m_PropertyBlock, names.distances, m_TreeDistanceSqr, 0, 0, 0);
}

void TreeDrawer::DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera)
{
    // The vertices already hold world positions, hence the identity matrix.
    Matrix4x4f identity;
    identity.SetIdentity();
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(identity, &mesh, PPtr<Material>(m_BillboardMaterial), layer, true, true, 0, &camera);
    if (renderer)
        renderer->SetPropertyBlock(m_PropertyBlock);
}

// Gives the renderers of the trees in m_MeshTrees their wind, tint, scale and squash for this
// camera. Other renderers keep the values of their last turn, as they are not handed out by
// CollectCullingBounds.
void TreeDrawer::UpdateMeshTrees(Camera& camera, int layer)
{
    const TreeProperties& names = TreeNames();
    const dynamic_array<TreeInstance>& trees = m_TreeData->GetInstances();
    const auto& data = m_TreeData->GetRenderData();
    float vertical = 0, fade = 1.0f;
    if (m_Atlas && m_Atlas->IsEnabled())
        m_Atlas->GetBillboardFactors(vertical, fade);
    Transform* eye = camera.GetGameObject().QueryTransform();
    const Vector3f forward = eye ? eye->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
    TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    const float T = time ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    for (int i : m_MeshTrees)
    {
        const TreeInstance& tree = trees[size_t(i)];
        const InstanceRange& range = m_Ranges[size_t(i)];
        // Must come before the prototype is looked up: a tree without renderers may have an index
        // outside the records.
        if (range.first < 0 || range.count <= 0)
            continue;
        const TreePrototypeRenderData& prototype = *data[size_t(tree.index)];
        Mesh* mesh = prototype.mesh.Resolve();
        if (!mesh)
            continue;
        const float q = GetSquash(tree.temporaryDistance);
        const Vector3f p = GetWorldPosition(i);
        const Vector3f e = prototype.meshBounds.m_Extent;
        const Vector4f w =
            GetWindRegistry().EvaluateForce(AABB(p, Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z)), T);
        const float L = std::sqrt(w.x * w.x + w.z * w.z);
        Quaternionf bend = Quaternionf::identity();
        // The axis is horizontal and at right angles to the wind, so the tree leans downwind, by 7
        // degrees per unit of force and bend factor. Wind (2, 0, 0) with factor 1 and q = 1 gives
        // axis (0, 0, -1) and 14 degrees. In near calm the division by L is skipped.
        if (L > 1e-5f)
            bend = AxisAngleToQuaternion(Vector3f(w.z / L, 0, -w.x / L), q * prototype.bendFactor * 7.0f * kTreeDegreesToRadians * L);
        // Position and time both enter the noise, so trees in different places sway out of step.
        const float na = PerlinNoise2D(p.x * 0.22f - 4.7f * T, p.x * 9.005f), nb = PerlinNoise2D(p.z * 0.22f - 4.3f * T, p.z * 9.005f);
        // The factor q also scales the sway, so wind movement has died away when a tree reaches
        // the end of the fade. Below, the noise range -0.69 to 0.793 is mapped to 0 to 1.
        const float k = q * prototype.bendFactor * w.w;
        const Quaternionf flutter = EulerToQuaternion(
            Vector3f(0.7f * (na + 0.69f) / 1.483f * k * kTreeDegreesToRadians, 0.0f, 0.5f * (nb + 0.69f) / 1.483f * k * kTreeDegreesToRadians));
        Matrix4x4f bendMatrix;
        bendMatrix.SetTRS(Vector3f::zero, bend * flutter, Vector3f(1, 1, 1));
        const ColorRGBA32 a = tree.color.color, b = tree.lightmapColor.color;
        // Adding 1 before the shift makes 255 neutral without a division: 200 * 256 >> 8 is 200,
        // while 200 * 129 >> 8 is 100.
        const ColorRGBAf tint(float((a.r * (b.r + 1)) >> 8) / 255.0f, float((a.g * (b.g + 1)) >> 8) / 255.0f,
                              float((a.b * (b.b + 1)) >> 8) / 255.0f, float((a.a * (b.a + 1)) >> 8) / 255.0f);
        // The range count is included so that a mesh that now has more submeshes cannot reach into
        // the next tree's renderers.
        const int n = std::min({mesh->GetSubMeshCount(), int(prototype.materials.size()), range.count});
        for (int j = 0; j < n; ++j)
        {
            MaterialPropertyBlock block;
            block.AddMatrix(names.bendTree.index, bendMatrix.GetPtr());
            const ColorRGBAf c = j < int(prototype.colors.size()) ? prototype.colors[size_t(j)] : ColorRGBAf(1, 1, 1, 1);
            AddTreeVector(block, names.color, c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
            const float inverse = j < int(prototype.inverseCutoffs.size()) ? prototype.inverseCutoffs[size_t(j)] : 1.0f;
            // Undoes the 0.5 / cutoff stored by SetupMaterial: 0.25 was stored as 2 and comes back
            // as 0.25, and an infinite value gives 0 again.
            const float cutoff = 0.5f / inverse;
            block.AddVector(names.cutoff.index, &cutoff, 1);
            AddTreeVector(block, names.scale, tree.widthScale, tree.heightScale, tree.widthScale, 1.0f);
            AddTreeVector(block, names.squashNormal, forward.x, forward.y, forward.z, fade * prototype.billboardWidth * tree.widthScale * 0.5f);
            // Keeps at least 4 percent of the depth, so the mesh never becomes completely flat: q
            // = 0 gives 0.04, q = 1 gives 1.
            const float squash = q + 0.04f * (1.0f - q);
            block.AddVector(names.squashAmount.index, &squash, 1);
            AddTreeVector(block, names.wind, w.x, w.y, w.z, w.w);
            TreeMeshIntermediateRenderer* renderer = m_Renderers[size_t(range.first + j)];
            renderer->SetLayer(layer);
            // Only unflattened trees take part in shadows, so these switch off as soon as the
            // cross-fade begins.
            renderer->SetCastShadows(q >= 1.0f);
            renderer->SetReceiveShadows(q >= 1.0f);
            renderer->SetLightmapIndex(m_LightmapIndex != -1 ? 254 : -1);
            renderer->SetPropertyBlock(block);
            // The record carries its own copy of the layer, and CollectCullingBounds hands out
            // that copy, so both must be updated.
            m_Records[size_t(range.first + j)].layer = uint32_t(layer);
        }
    }
}

// Appends to both arrays in step, so a record and its box share an index if the arrays had equal
// length before; earlier contents are kept. The boxes are those stored when the renderers were
// created and do not include wind movement.
void TreeDrawer::CollectCullingBounds(dynamic_array<RendererNode>& records, dynamic_array<AABB>& bounds) const
{
    for (int i : m_MeshTrees)
    {
        const InstanceRange& range = m_Ranges[size_t(i)];
        if (range.first < 0 || range.count <= 0)
            continue;
        for (int j = 0; j < range.count; ++j)
        {
            records.push_back(m_Records[size_t(range.first + j)]);
            bounds.push_back(m_RendererBounds[size_t(range.first + j)]);
        }
    }
}
