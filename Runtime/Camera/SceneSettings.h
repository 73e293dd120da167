// The per-scene manager (slot 17) that carries the scene's baked occlusion data: the kit's
// blob (loaded into a tome when the scene is read, written back from it), the renderers its
// objects stand for and the portals its gates stand for. The class also owns the life of the
// renderer scene. The occlusion kit here rejects every blob, so a loaded scene keeps its
// lists but never a tome, and culling stays on the frustum.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Umbra
{
class Tome;
}
class Renderer;

namespace Quarn::ReferencedClass
{
struct OcclusionPortal
{
    static constexpr int kClassID = 41;
    static const char* GetClassStringStatic() { return "OcclusionPortal"; }
};
} // namespace Quarn::ReferencedClass

class SceneSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using PortalReference = PPtr<Quarn::ReferencedClass::OcclusionPortal>;

    explicit SceneSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);
    ~SceneSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const Umbra::Tome* GetTome() const { return m_Tome; }
    // Loads a tome from the bytes (releasing the one held); a blob the kit rejects logs a
    // warning and leaves none.
    void SetPVSData(const uint8_t* bytes, size_t count);
    const dynamic_array<PPtr<Renderer>>& GetPVSObjectsArray() const { return m_PVSObjectsArray; }
    dynamic_array<PPtr<Renderer>>& GetPVSObjectsArray() { return m_PVSObjectsArray; }
    const dynamic_array<PortalReference>& GetPVSPortalsArray() const { return m_PVSPortalsArray; }
    // Test access: use a tome made in memory (owned by the caller).
    void SetTomeForTests(const Umbra::Tome* tome) { m_Tome = tome; m_TomeOwned = false; }

private:
    void ReleaseTome();

    const Umbra::Tome* m_Tome = nullptr;
    bool m_TomeOwned = true;
    dynamic_array<PPtr<Renderer>> m_PVSObjectsArray{kMemDynamicArray};
    dynamic_array<PortalReference> m_PVSPortalsArray{kMemDynamicArray};
};

// The scene's settings in manager slot 17, or null.
SceneSettings* GetSceneSettings();

void RegisterClassCallbacks_SceneSettings();
