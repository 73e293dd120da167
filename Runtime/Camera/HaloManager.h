// Halos: the soft glowing discs around lights that draw one (class 127, one per scene, global
// manager slot 19). Lights own their halo records through integer handles; when a camera's
// render loop reaches queue 3000 all halos it sees are drawn in one dynamic-buffer draw with
// the built-in shader "Hidden/Internal-Halo", which reads the falloff texture "_HaloFalloff".
#pragma once

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/GameManagerBase.h"

#include <cstdint>
#include <vector>

class HaloManager : public LevelGameManager, public RenderObject
{
    QUARN_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kRenderQueue = 3000,
        kMaxHalos = 3120,
        kVerticesPerHalo = 21,
    };

    struct Halo
    {
        Vector3f position{0, 0, 0};
        ColorRGBA32 color{0, 0, 0, 255};
        float size = 1.0f;
        int handle = 1;
        uint32_t layers = 1;
    };

    explicit HaloManager(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);
    ~HaloManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Appends a halo; its handle is the last halo's + 1 (1 for an empty list).
    int AddHalo();
    // A handle that is not in the list changes nothing.
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layers);
    void DeleteHalo(int handle);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }

    // Draws the halos the current camera sees (none under a replacement shader).
    void RenderRenderable(const CullResults& results);
    void RenderAtQueue(const CullResults& results) override { RenderRenderable(results); }

private:
    std::vector<Halo> m_Halos;
    bool m_Registered = false;
};

// The view-space strips of the halos that the camera sees (nearer than their own size to the
// eye, or on layers outside the mask, they are left out); `vertices` holds 21 vertices of 24
// bytes (position, colour bytes, one texture coordinate) per halo. Returns the halos written.
int WriteHaloVertices(const HaloManager::Halo* halos, int count, const Matrix4x4f& worldToCamera, uint32_t cullingMask, void* vertices);

HaloManager* GetHaloManager();
void RegisterClassCallbacks_HaloManager();
