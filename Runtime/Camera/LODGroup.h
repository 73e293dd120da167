// Levels of detail: a LODGroup (class 205) lists, for up to eight levels, the renderers of
// each level and the screen height below which a level gives way to the next. The manager
// keeps per group the distance thresholds in world units (computed on registration and on
// transform change) and selects per camera a mask of levels to draw and a cross-fade factor;
// culling draws a LOD-controlled renderer only when its node's mask shares a bit with the
// mask selected for its group. The quality settings set the LOD bias and the best level.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;
    static const char* GetTypeString() { return "LODRenderer"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;
    static const char* GetTypeString() { return "LOD"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LODGroup : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(LODGroup, Quarn::Component, 205, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaximumLODLevels = 8;

    LODGroup(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ~LODGroup() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetForNewComponent() override;
    void Deactivate(int mode) override;

    // The group's index and the OR of the bits of the levels that list the renderer.
    void GetRendererLODInfo(const Renderer& renderer, int& groupIndex, uint32_t& mask) const;
    // Removes the renderer from the claimed list (the renderer's destructor).
    void RemoveRenderer(Renderer& renderer);
    // Also rewrites the group index of the nodes of the claimed renderers.
    void SetLODGroupIndex(int index);
    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    void OnTransformChanged(int changeFlags);

    void Register();
    void Unregister();

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& p) { m_LocalReferencePoint = p; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float h) { m_ScreenRelativeTransitionHeight = h; }
    std::vector<LOD>& GetLODs() { return m_LODs; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const dynamic_array<Renderer*>& GetClaimedRenderers() const { return m_ClaimedRenderers; }

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceSize() const;
    float GetLargestScale() const;

private:
    void ClaimRenderers();
    void ReleaseRenderers();

    Vector3f m_LocalReferencePoint{0, 0, 0};
    float m_Size = 1.0f;
    std::vector<LOD> m_LODs;
    int m_LODGroupIndex = -1;
    bool m_Enabled = true;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    dynamic_array<Renderer*> m_ClaimedRenderers{kMemDynamicArray};
};

// What the selection needs of a camera.
struct CameraLODParameters
{
    Vector3f position{0, 0, 0};
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    bool isOrthographic = false;
    int viewportHeight = 0;
};

class LODGroupManager
{
public:
    struct GroupEntry
    {
        Vector3f referencePoint{0, 0, 0};
        float maxDistanceSqr = 0.0f;
        float thresholds[LODGroup::kMaximumLODLevels] = {};
        int lodCount = 0;
        float fadeDistance = 0.0f;
        LODGroup* group = nullptr;
        uint32_t forcedLODMask = 0;
    };

    LODGroupManager();

    void InsertGroup(LODGroup& group, const Vector3f& point, float size);
    void EraseGroup(LODGroup& group);
    void FillGroupEntry(int index, LODGroup& group, const Vector3f& point, float size);
    void SetReferencePoint(int index, const Vector3f& point) { m_Entries[size_t(index)].referencePoint = point; }

    // One mask byte and one fade per entry; the arrays hold GetGroupCount() entries.
    void SelectLODs(const CameraLODParameters& camera, uint8_t* masks, float* fades) const;
    static float ComputeCameraFactor(const CameraLODParameters& camera);

    int GetGroupCount() const { return int(m_Entries.size()); }
    const GroupEntry& GetEntry(int index) const { return m_Entries[size_t(index)]; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }

private:
    dynamic_array<GroupEntry> m_Entries{kMemDynamicArray};
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

// Null before the class is initialised.
LODGroupManager* GetLODGroupManager();

void RegisterClassCallbacks_LODGroup();
