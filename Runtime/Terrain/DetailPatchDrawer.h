// Draws one terrain's detail objects for one camera (the terrain manager keeps one per terrain
// and camera). Every frame it looks at the patches within the detail distance around the
// camera, builds the patch meshes it lacks (once per patch and render mode while the patch stays
// in range), culls them by distance and frustum, and queues the visible ones as per-frame
// renderers with the waving and camera parameters of the three detail shaders. Patches that
// leave the range are forgotten at the end of the frame and their meshes destroyed. Main
// thread only.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"

#include <functional>
#include <map>

class Camera;
class Material;
class Mesh;
class TerrainData;

struct DetailPatchMeshEntry
{
    Mesh* mesh = nullptr; // owned
    bool visible = false;
    bool empty = false;
    bool initialised = false;
    int lastUsed = 0;
    int x = 0, y = 0;
};

// The pool of the drawers' map nodes, made on first use for nodes of `elementSize` bytes and
// freed at static shutdown.
FixedSizeAllocator& GetDetailPatchNodePool(size_t elementSize);

// Map nodes from one process-wide pool ("mempoolalloc", 32 KiB blocks), so that patches entering
// and leaving the range every frame never reach the general heap.
template <typename T>
struct DetailPoolAllocator
{
    using value_type = T;
    DetailPoolAllocator() = default;
    template <typename U>
    DetailPoolAllocator(const DetailPoolAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        return static_cast<T*>(n == 1 ? GetDetailPatchNodePool(sizeof(T)).Allocate() : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
            GetDetailPatchNodePool(sizeof(T)).Deallocate(p);
        else
            ::operator delete(p);
    }
    template <typename U>
    bool operator==(const DetailPoolAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const DetailPoolAllocator<U>&) const
    {
        return false;
    }
};

class DetailPatchDrawer
{
public:
    using PatchMap = std::map<int, DetailPatchMeshEntry, std::less<int>, DetailPoolAllocator<std::pair<const int, DetailPatchMeshEntry>>>;

    DetailPatchDrawer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailPatchDrawer();
    DetailPatchDrawer(const DetailPatchDrawer&) = delete;
    DetailPatchDrawer& operator=(const DetailPatchDrawer&) = delete;

    void Render(Camera& camera, float viewDistance, int layer, float density);
    DetailPatchMeshEntry& GetPatchEntry(int x, int y, int lightmapIndex, int renderMode, float density);
    // Forgets every patch and destroys its mesh (the terrain changed as a whole).
    void ResetAllPatches();
    void SetLightmapIndex(int index) { m_LightmapIndex = uint8_t(index); }

    const PatchMap& GetPatches(int renderMode) const { return m_Patches[renderMode]; }
    Material* GetMaterial(int renderMode) const { return m_Materials[renderMode]; }
    int GetFrame() const { return m_Frame; }
    float GetWavePhase() const { return m_WavePhase; }
    // The detail grid's centre column or row for a camera coordinate relative to the terrain.
    static int CenterPatch(float relative, int patchCount, float size);

private:
    Material* m_Materials[3] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    uint8_t m_LightmapIndex;
    PatchMap m_Patches[3];
    Vector3f m_Position;
    int m_Frame = 0;
    float m_WavePhase = 0.0f;
};
