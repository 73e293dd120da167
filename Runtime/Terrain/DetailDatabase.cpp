/*
 * Turns a terrain's grid of detail patches into drawable meshes, one per patch and render mode.
 * Prototypes are first reduced to plain vertex data, and their textures are packed into one shared
 * atlas into whose areas the UVs are moved. PreloadAtlas can do the packing ahead on a loading
 * thread; RebuildPrototypes then finishes that atlas, or packs one itself. BuildPatchMesh counts a
 * patch's geometry, then fills arrays of that size, and both passes use the same layer filter,
 * sample counts and dither. An atlas whose instance ID is 0 is one still waiting to be finished.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainNoise.h"
#include "Runtime/Textures/PackTextures.h"

#include <algorithm>
#include <string>

// Checks the loaded grid and reports the first problem found. On failure it empties the grid,
// after which PatchHasNoObjects answers true for every coordinate and no patch mesh is built.
bool DetailDatabase::CheckConsistency(int ownerInstanceID)
{
    std::string problem;
    // Widened to 64 bits before multiplying, because the loaded sizes have not been checked yet
    // and their product could overflow an int.
    const int64_t samples = int64_t(m_PatchSamples) * int64_t(m_PatchSamples);
    if (m_PatchCount < 0 || m_PatchSamples < 0 || m_PatchSamples > 1024 ||
        int64_t(m_Patches.size()) != int64_t(m_PatchCount) * int64_t(m_PatchCount))
        problem = "the terrain's detail patch grid of " + std::to_string(m_PatchCount) + " x " + std::to_string(m_PatchCount) + " holds " +
                  std::to_string(m_Patches.size()) + " patches";
    else
        for (size_t i = 0; i < m_Patches.size() && problem.empty(); ++i)
        {
            const DetailPatch& patch = m_Patches[i];
            // A patch may list layers and hold no counts at all. Otherwise it needs one count per
            // layer and sample: 2 layers at 16 samples a side make 2 * 256 = 512.
            if (!patch.numberOfObjects.empty() && int64_t(patch.numberOfObjects.size()) != int64_t(patch.layerIndices.size()) * samples)
                problem = "terrain detail patch " + std::to_string(i) + " holds " + std::to_string(patch.numberOfObjects.size()) +
                          " counts for " + std::to_string(patch.layerIndices.size()) + " layers";
            // Layers are checked even in a patch without counts, and the test on problem keeps a
            // later finding from replacing the first.
            for (uint8_t layer : patch.layerIndices)
                if (layer >= m_DetailPrototypes.size() && problem.empty())
                    problem = "terrain detail patch " + std::to_string(i) + " names detail prototype " + std::to_string(layer) + " of " +
                              std::to_string(m_DetailPrototypes.size());
        }
    if (problem.empty())
        return true;
    ErrorStringInstanceID((problem + ": the terrain draws no details").c_str(), ownerInstanceID);
    // The vector and the count are reset together, so the grid still satisfies size == count *
    // count.
    m_Patches.clear();
    m_PatchCount = 0;
    return false;
}

// ---- Prototype meshes and the atlas

namespace
{
constexpr int kDetailAtlasMaximum = 2048;

// The ordered-dither table, by sample column mod 8 and row mod 8.
const uint8_t kDetailDither[8][8] = {{1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
                               {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
                               {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22}};

// Gives (1 - 0.5) / 64 up to (64 - 0.5) / 64, always above 0 and below 1. Added before truncation,
// it spreads fractional densities over neighbouring cells. With 0.5 objects wanted, a table value
// of 33 gives 0.5 + 0.508 and so one object, while 32 gives 0.5 + 0.492 and none: half the cells
// of each 8 x 8 block get one.
float DetailDither(int k, int j) { return (float(kDetailDither[k & 7][j & 7]) - 0.5f) * 0.015625f; }

// With its vertices gone, LayerPrototype skips the prototype, so its layers draw nothing.
void ClearPrototypeData(DetailPrototype& p)
{
    p.vertices.clear();
    p.uvs.clear();
    p.colors.clear();
    p.triangles.clear();
}

Chromaton::FastPropertyName DetailMainTex()
{
    // Created on the first call rather than during static initialization, then reused.
    static const Chromaton::FastPropertyName name = Chromaton::PropertyName("_MainTex");
    return name;
}

// The prototype game object's mesh data and its material's texture; false when the object
// lacks what a mesh prototype needs.
bool CopyMeshPrototype(DetailPrototype& p, Quarn::GameObject& go, Texture2D*& texture)
{
    auto* renderer = static_cast<Renderer*>(go.FindComponentDerived(Renderer::kClassID));
    auto* filter = static_cast<MeshFilter*>(go.FindComponentDerived(MeshFilter::kClassID));
    // Exactly one material is required, since a prototype gets a single area in the atlas.
    if (!renderer || renderer->GetMaterialCount() != 1 || !filter)
        return false;
    Material* material = renderer->GetMaterial(0).Resolve();
    Mesh* mesh = filter->GetSharedMesh().Resolve();
    if (!material || !mesh)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    const uint32_t channels = mesh->GetAvailableChannels();
    // The first UV set is required because it is what gets moved into the atlas area.
    if (count == 0 || !(channels & (1u << kShaderChannelTexCoord0)))
        return false;
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    p.vertices.resize_uninitialized(count);
    mesh->CopyVertices(p.vertices.data());
    p.colors.resize_uninitialized(count);
    // White is neutral in MultiplyColors32, so a mesh without colours takes the detail colour
    // unchanged.
    if (channels & (1u << kShaderChannelColor))
        mesh->GetColors32(p.colors.data());
    else
        std::fill(p.colors.begin(), p.colors.end(), ColorRGBA32(255, 255, 255, 255));
    p.normals.resize_uninitialized(count);
    const StrideIterator<Vector3f> normals = mesh->GetVertexData().GetNormalCursor();
    for (uint32_t i = 0; i < count; ++i)
        p.normals[i] = normals.pointer ? normals[int(i)] : Vector3f(0, 1, 0);
    p.uvs.resize_uninitialized(count);
    mesh->ExtractUv(0, p.uvs.data());
    p.triangles.resize_uninitialized(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        p.triangles[i] = uint16_t(triangles[i]);
    // Not checked: a material whose main texture is no Texture2D leaves a null here, and the
    // prototype still counts as built.
    texture = DynamicCast<Texture2D>(material->GetTexture(DetailMainTex()));
    return true;
}

// Builds a quad one unit wide and high, standing on the middle of its lower edge. The lower
// corners are darker and have zero alpha. The corner order must match the corners array in
// GeneratePatchGeometry, which pairs its offsets with these UVs by index.
void MakeTexturePrototype(DetailPrototype& p)
{
    static const Vector3f positions[4] = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
    static const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    static const ColorRGBA32 colors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                          ColorRGBA32(160, 160, 160, 0)};
    static const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    p.vertices.assign(positions, positions + 4);
    p.uvs.assign(uvs, uvs + 4);
    p.colors.assign(colors, colors + 4);
    p.triangles.assign(triangles, triangles + 6);
}

void MoveUVsIntoArea(DetailPrototype& p, const Rectf& area)
{
    for (Vector2f& uv : p.uvs)
        uv = Vector2f(area.x + uv.x * area.width, area.y + uv.y * area.height);
}

// The atlas has one flag for all its contents, so a single texture with a non-zero colour space
// decides it. Null entries stand for prototypes without a texture.
bool AnyDetailSRGB(const std::vector<Texture2D*>& textures)
{
    for (Texture2D* t : textures)
        if (t && t->GetColorSpace() != 0)
            return true;
    return false;
}
} // namespace

// Adding 1 to the tint lets a shift by 8 replace a division by 255 and keeps 255 exact: 160 * 256
// >> 8 is 160, and 160 * 128 >> 8 is 80 for a tint of 127. The source is read from its start,
// while writing begins at first.
void MultiplyColors32(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 colour, size_t first, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ColorRGBA32 s = source[i];
        destination[first + i] = ColorRGBA32(uint8_t((s.r * (colour.r + 1)) >> 8), uint8_t((s.g * (colour.g + 1)) >> 8),
                                             uint8_t((s.b * (colour.b + 1)) >> 8), uint8_t((s.a * (colour.a + 1)) >> 8));
    }
}

// The atlas belongs to the database, and how it is destroyed depends on whether it was ever given
// an instance ID.
DetailDatabase::~DetailDatabase()
{
    if (!m_Atlas)
        return;
    // A preloaded atlas the main thread never finished was never registered.
    if (m_Atlas->GetInstanceID() != 0)
        DestroySingleObject(m_Atlas);
    else
        DeleteObjectWithoutUnregister(m_Atlas);
    m_Atlas = nullptr;
}

// Fills textures in step with m_DetailPrototypes. A failed prototype keeps its slot with a null,
// because atlas areas are matched to prototypes by index.
void DetailDatabase::BuildPrototypeMeshes(std::vector<Texture2D*>& textures)
{
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& p = m_DetailPrototypes[i];
        bool built = false;
        if (p.usePrototypeMesh)
        {
            if (Quarn::GameObject* go = p.prototype.Resolve())
                built = CopyMeshPrototype(p, *go, textures[i]);
        }
        else if (Texture2D* texture = p.prototypeTexture.Resolve())
        {
            MakeTexturePrototype(p);
            textures[i] = texture;
            built = true;
        }
        if (!built)
        {
            // Data from an earlier build may still be here and would go on being drawn.
            ClearPrototypeData(p);
            textures[i] = nullptr;
        }
    }
}

// Rebuilds the vertex data, then handles three cases: no atlas yet, one preloaded but not
// registered, or a registered one that is packed again in place. If the atlas cannot be created,
// the dirty flag stays set.
void DetailDatabase::RebuildPrototypes()
{
    std::vector<Texture2D*> textures;
    BuildPrototypeMeshes(textures);
    if (!m_Atlas)
    {
        m_Atlas = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!m_Atlas)
            return;
        m_Atlas->Reset();
        m_Atlas->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Atlas->SetHideFlags(13);
        // A small starting size; PackTextures below fills the atlas with the real contents.
        m_Atlas->Allocate(2, 2, kTexFormatARGB32, kTextureOptionMipmaps, 1, 0);
        m_Atlas->SetWrapMode(kTexWrapClamp);
    }
    else if (m_Atlas->GetInstanceID() == 0)
    {
        // Packed on the loading thread: registered and uploaded now, its areas as stored.
        m_Atlas->AssignNewInstanceID();
        m_Atlas->SetHideFlags(13);
        m_Atlas->SetWrapMode(kTexWrapClamp);
        // The areas were sized from the preload list, whose length can differ from the number of
        // prototypes, so both limits apply.
        for (size_t i = 0; i < m_DetailPrototypes.size() && i < m_AtlasAreas.size(); ++i)
            if (!m_DetailPrototypes[i].uvs.empty())
                MoveUVsIntoArea(m_DetailPrototypes[i], m_AtlasAreas[i]);
        m_Atlas->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Returning here skips the packing below, which would repeat the loading thread's work.
        m_PrototypesDirty = false;
        return;
    }
    m_Atlas->SetSRGBFlag(AnyDetailSRGB(textures) ? 1 : 0);
    m_AtlasAreas.resize_initialized(textures.size(), Rectf());
    // UVs move only when packing succeeds; after a failure they keep their original range. The
    // areas were reset just before, so none remain from an earlier packing.
    if (!textures.empty() &&
        PackTextures(*m_Atlas, kDetailAtlasMaximum, int(textures.size()), textures.data(), m_AtlasAreas.data(), 0, true, false))
        for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
            MoveUVsIntoArea(m_DetailPrototypes[i], m_AtlasAreas[i]);
    m_PrototypesDirty = false;
}

// Packs the atlas on the loading thread, where it must not be registered. Every early return
// leaves m_Atlas as it was, and if that is null RebuildPrototypes creates and packs an atlas
// later.
void DetailDatabase::PreloadAtlas()
{
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Object* object = ResolveInstanceIDThreadSafe(reference.GetInstanceID());
        // One texture that is missing or of another class gives up the whole preload, since
        // skipping it would shift the areas of those after it.
        if (!object || !IsDerivedFromClassID(object->GetCachedClassID(), Texture2D::kClassID))
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    if (m_Atlas)
        return;
    // Creation off the main thread leaves the instance ID at 0, which is how RebuildPrototypes and
    // the destructor recognise this atlas.
    auto* atlas = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectFromNonMainThread));
    if (!atlas)
        return;
    atlas->Reset();
    atlas->AwakeAfterLoadOnLoadingThread();
    // Areas follow the order of the preload list, and RebuildPrototypes applies them by prototype
    // index, so that list has to be in prototype order.
    m_AtlasAreas.resize_initialized(textures.size(), Rectf());
    atlas->SetSRGBFlag(AnyDetailSRGB(textures) ? 1 : 0);
    if (!textures.empty())
        PackTextures(*atlas, kDetailAtlasMaximum, int(textures.size()), textures.data(), m_AtlasAreas.data(), 0, false, false);
    // Assigned last, so the member never points to an atlas that is still being packed.
    m_Atlas = atlas;
}

// ---- Patch meshes

bool DetailDatabase::PatchHasNoObjects(int x, int y) const
{
    const int64_t index = int64_t(x) + int64_t(y) * m_PatchCount;
    // Each coordinate is tested by itself because the index alone can look valid: in a grid of 4,
    // (4, 0) gives index 4, which is patch (0, 1).
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || index >= int64_t(m_Patches.size()))
        return true;
    return m_Patches[size_t(index)].numberOfObjects.empty();
}

// Null means the layer is to be skipped: unknown prototype, another render mode, or nothing built.
// A non-null result has at least one vertex, so callers can divide by the vertex count. The
// pointer refers into m_DetailPrototypes and is valid only while that vector is unchanged.
const DetailPrototype* DetailDatabase::LayerPrototype(const DetailPatch& patch, size_t layer, int renderMode) const
{
    const size_t prototype = patch.layerIndices[layer];
    if (prototype >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& p = m_DetailPrototypes[prototype];
    return p.renderMode == renderMode && !p.vertices.empty() ? &p : nullptr;
}

// Counts are stored by layer, then row, then column: with 16 samples a side, layer 1, row 2,
// column 3 is at (16 + 2) * 16 + 3 = 291. A position past the end reads as 0.
int DetailDatabase::SampleCount(const DetailPatch& patch, size_t layer, int row, int column) const
{
    const size_t S = size_t(m_PatchSamples);
    const size_t at = (layer * S + size_t(row)) * S + size_t(column);
    return at < patch.numberOfObjects.size() ? patch.numberOfObjects[at] : 0;
}

// Finds the array sizes for GeneratePatchGeometry. The two must keep using the same dither
// arguments and layer order, or the sizes no longer fit what is generated.
void DetailDatabase::CountPatchGeometry(const DetailPatch& patch, int renderMode, float density, int& vertexCount, int& indexCount) const
{
    vertexCount = indexCount = 0;
    const int S = m_PatchSamples;
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const DetailPrototype* layer = LayerPrototype(patch, l, renderMode);
        if (!layer)
            continue;
        const DetailPrototype& p = *layer;
        const int v = int(p.vertices.size()), t = int(p.triangles.size());
        int sum = 0;
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k)
            {
                const int n = SampleCount(patch, l, j, k);
                if (n != 0)
                    sum += int(density * float(n) + DetailDither(k, j));
            }
        // Only whole objects fit under the vertex cap: with room for 10 vertices, a prototype of 4
        // gets two. Later layers have to make do with what remains.
        const int objects = std::min(sum, (kMaxPatchVertices - vertexCount) / v);
        indexCount += objects * t;
        vertexCount += objects * v;
    }
}

// Returns a new mesh on each call, or null when the patch has nothing to draw in this render mode.
Mesh* DetailDatabase::BuildPatchMesh(int x, int y, const Vector3f& terrainSize, int renderMode, float density)
{
    if (PatchHasNoObjects(x, y))
        return nullptr;
    int vertexCount = 0, indexCount = 0;
    CountPatchGeometry(m_Patches[size_t(x + y * m_PatchCount)], renderMode, density, vertexCount, indexCount);
    // Also reached by a patch that has objects, when none use this mode or a low density rounds
    // them all away. Testing before creation avoids an empty Mesh object.
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!mesh)
        return nullptr;
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(13);
    GeneratePatchGeometry(*mesh, x, y, terrainSize, renderMode, density, vertexCount, indexCount);
    return mesh;
}

void DetailDatabase::GeneratePatchGeometry(Mesh& mesh, int x, int y, const Vector3f& size, int renderMode, float density, int vertexCount,
                                           int indexCount)
{
    const int P = m_PatchCount, S = m_PatchSamples;
    const DetailPatch& patch = m_Patches[size_t(x + y * P)];
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const size_t vertices = static_cast<size_t>(vertexCount);
    std::vector<Vector3f> positions(vertices), normals(vertices);
    std::vector<Vector2f> uv0(vertices), uv1(vertices);
    std::vector<ColorRGBA32> colours(vertices);
    // Only billboards write tangents, so the other modes leave this empty.
    std::vector<Vector4f> tangents(renderMode == kDetailBillboard ? vertices : 0);
    std::vector<uint16_t> indices(static_cast<size_t>(indexCount));
    // c and ci are the vertices and indices written so far. They serve as the write position and
    // at the end give the real size of the mesh.
    int c = 0, ci = 0;
    float hmax = 0.0f, wmax = 0.0f;
    const float cells = float(P * S);
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const DetailPrototype* layer = LayerPrototype(patch, l, renderMode);
        if (!layer)
            continue;
        const DetailPrototype& p = *layer;
        const int v = int(p.vertices.size()), t = int(p.triangles.size());
        const bool hasNormals = p.normals.size() == p.vertices.size();
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k)
            {
                const int n = SampleCount(patch, l, j, k);
                if (n == 0)
                    continue;
                const size_t at = (l * size_t(S) + size_t(j)) * size_t(S) + size_t(k);
                const int count = int(float(std::min(n, (kMaxPatchVertices - c) / v)) * density + DetailDither(k, j));
                // Seeding per patch and sample gives a cell the same objects on every rebuild,
                // whatever happens in other cells. Objects draw their numbers in sequence, so a
                // lower density drops the last ones and leaves the rest in place.
                m_Random.SetSeed(uint32_t(x * P + y) * 1013u + uint32_t(at));
                for (int o = 0; o < count; ++o)
                {
                    // The arrays hold what was counted; near the vertex cap a cell may find
                    // room for fewer objects than it asks for.
                    if (c + v > vertexCount || ci + t > indexCount)
                        break;
                    // The order of draws is part of the layout: an extra GetFloat here would move
                    // the objects that follow in the cell.
                    const float r1 = m_Random.GetFloat(), r2 = m_Random.GetFloat();
                    // Patch origin, cell origin and a random offset within the cell, as a fraction
                    // of the terrain. With P = 4, S = 8, x = 1, k = 2 and r1 = 0.5 this is 0.25 +
                    // 0.0625 + 0.015625 = 0.328125.
                    const float u = float(x) / float(P) + float(k) / cells + r1 / cells;
                    const float w = float(y) / float(P) + float(j) / cells + r2 / cells;
                    const Vector3f position(u * size.x, heightmap.InterpolateHeight(u, w), w * size.z);
                    // Maps noise from -0.69 to 0.793 onto 0 to 1. It depends only on position, so
                    // nearby objects look alike, and it drives both colour and size: 0 is dry and
                    // smallest, 1 healthy and largest.
                    const float shade = (PerlinNoise2D(position.x * p.noiseSpread, position.z * p.noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf mixed = p.dryColor * (1.0f - shade) + p.healthyColor * shade;
                    // The clamp is needed because shade is not limited to 0 to 1, and converting
                    // an out-of-range float to uint8_t is undefined. Adding 0.5 rounds to the
                    // nearest byte.
                    auto toByte = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
                    const ColorRGBA32 colour(toByte(mixed.r), toByte(mixed.g), toByte(mixed.b), toByte(mixed.a));
                    for (int i = 0; i < v; ++i)
                    {
                        // Every vertex of an object carries the same terrain position, not its
                        // own.
                        uv1[size_t(c + i)] = Vector2f(u, w);
                        uv0[size_t(c + i)] = p.uvs[size_t(i)];
                    }
                    if (renderMode == kDetailBillboard)
                    {
                        // Half of the interpolated width: for 1 to 2 at shade 0.5 this is 0.5 +
                        // 0.25 = 0.75.
                        const float halfWidth = 0.5f * p.minWidth + 0.5f * (p.maxWidth - p.minWidth) * shade;
                        const float height = p.minHeight + (p.maxHeight - p.minHeight) * shade;
                        hmax = std::max(hmax, height);
                        wmax = std::max(wmax, halfWidth);
                        const Vector3f normal = heightmap.InterpolateNormal(u, w);
                        const Vector4f corners[4] = {Vector4f(-halfWidth, 0, 0, 0), Vector4f(-halfWidth, height, 0, 0),
                                                     Vector4f(halfWidth, height, 0, 0), Vector4f(halfWidth, 0, 0, 0)};
                        for (int i = 0; i < v; ++i)
                        {
                            // All vertices of a billboard sit on one ground point, and the corner
                            // offset travels in the tangent. The mesh has no visible extent until
                            // that offset is applied.
                            positions[size_t(c + i)] = position;
                            // A mesh of more than four vertices: the rest stand on the ground point.
                            tangents[size_t(c + i)] = i < 4 ? corners[i] : Vector4f(0, 0, 0, 0);
                            normals[size_t(c + i)] = normal;
                        }
                    }
                    else
                    {
                        // Drawn only for mesh modes, so from a cell's second object on, positions
                        // differ between billboards and meshes with the same seed.
                        const float r3 = m_Random.GetFloat();
                        const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::yAxis, r3 * 6.283185f);
                        const float wd = p.minWidth * (1.0f - shade) + p.maxWidth * shade;
                        const float ht = p.minHeight * (1.0f - shade) + p.maxHeight * shade;
                        Matrix4x4f matrix;
                        // Width scales both x and z, height only y, and the turn is a full circle
                        // about the vertical axis at most.
                        matrix.SetTRS(position, rotation, Vector3f(wd, ht, wd));
                        // Waving meshes use the terrain's normal for every vertex, whereas the
                        // other mesh mode turns the prototype's own normals with the object.
                        const Vector3f ground = renderMode == kDetailMeshWaving ? heightmap.InterpolateNormal(u, w) : Vector3f::zero;
                        for (int i = 0; i < v; ++i)
                        {
                            positions[size_t(c + i)] = matrix.MultiplyPoint3(p.vertices[size_t(i)]);
                            if (renderMode == kDetailMeshWaving)
                                normals[size_t(c + i)] = ground;
                            else
                                // A prototype without normals (a texture quad) faces up.
                                normals[size_t(c + i)] =
                                    RotateVectorByQuat(rotation, hasNormals ? p.normals[size_t(i)] : Vector3f(0, 1, 0));
                        }
                    }
                    MultiplyColors32(p.colors.data(), colours.data(), colour, size_t(c), size_t(v));
                    // Prototype indices start at 0, so they are shifted by the vertices already
                    // written: a second quad, at c = 4, gets 4, 5, 6, 6, 7, 4. Indices are 16 bits
                    // wide, so kMaxPatchVertices must not exceed 65536.
                    for (int i = 0; i < t; ++i)
                        indices[size_t(ci + i)] = uint16_t(p.triangles[size_t(i)] + c);
                    c += v;
                    ci += t;
                }
            }
    }

    mesh.Clear(false);
    uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                        (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    if (renderMode == kDetailBillboard)
        channels |= 1u << kShaderChannelTangent;
    // Sized by c rather than vertexCount, so array entries that were counted but never filled stay
    // out of the mesh.
    mesh.ResizeVerticesWithLayout(uint32_t(c), channels);
    VertexData& data = mesh.GetVertexData();
    // Writes through a cursor because the vertex data is reached channel by channel. The cursors
    // are fetched after the resize, which sets up the layout they refer to.
    auto copy = [c](auto cursor, const auto& values) {
        for (int i = 0; i < c; ++i)
            cursor[i] = values[size_t(i)];
    };
    copy(data.GetPositionCursor(), positions);
    copy(data.GetNormalCursor(), normals);
    copy(data.GetColorCursor(), colours);
    copy(data.GetUvCursor(0), uv0);
    copy(data.GetUvCursor(1), uv1);
    if (renderMode == kDetailBillboard)
        copy(data.GetTangentCursor(), tangents);
    mesh.SetIndicesWithFlags(indices.data(), uint32_t(ci), 0, kTopologyTriangles, kMeshIndicesSource16Bit);
    mesh.SetChannelsDirty(channels, true);
    mesh.RecalculateBounds();
    if (renderMode == kDetailBillboard)
    {
        // The recalculated bounds cover only the ground points, so the size held in the tangents
        // is added by hand.
        AABB bounds = mesh.GetBounds();
        // Raising centre and extent by the same half height keeps the bottom and lifts the top:
        // centre 10, extent 1 and hmax 2 go from 9..11 to 9..13.
        bounds.m_Center.y += hmax * 0.5f;
        bounds.m_Extent.y += hmax * 0.5f;
        // Both horizontal axes grow by the larger of half width and height, so the box does not
        // depend on which way a billboard faces.
        bounds.m_Extent.x += std::max(wmax, hmax);
        bounds.m_Extent.z += std::max(wmax, hmax);
        mesh.SetBounds(bounds);
    }
}
