// The scene's baked lighting (class 157, manager slot 20): the lightmaps renderers refer to by
// index, the light-probe set and the lightmaps mode. Before a lightmapped object is drawn,
// SetupLightmaps selects the lightmap shader variant and binds the lightmap textures and tiling.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <vector>

class LightProbes;

namespace Quarn::ReferencedClass
{
// No light-probe class is registered: a reference to one is carried but never resolves.
struct LightProbes
{
    static constexpr int kClassID = 197;
    static const char* GetClassStringStatic() { return "LightProbes"; }
};
} // namespace Quarn::ReferencedClass

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Kept in memory only; never written (null after loading).
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2,
    kRNMMode = 3
};

class LightmapSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kMaxLightmaps = 254;

    // The device texture IDs of one lightmap: lightmap, indirect, third (0 where unresolved).
    struct TextureIDs
    {
        uint32_t lightmap = 0;
        uint32_t indirect = 0;
        uint32_t third = 0;
    };

    explicit LightmapSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    bool UseDualLightmapsInForward() const { return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward; }
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    // Replaces the list and rebuilds the texture IDs; more than the limit are dropped.
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends up to the 254-lightmap limit; past it, an error names how many were kept.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    const std::vector<TextureIDs>& GetLightmapTextureIDs() const { return m_TextureIDs; }

    // The probe set given in memory (no probe class loads from files), else null.
    LightProbes* GetLightProbes() const { return m_LightProbesSet; }
    void SetLightProbes(LightProbes* probes) { m_LightProbesSet = probes; }

private:
    void RebuildTextureIDs();

    std::vector<TextureIDs> m_TextureIDs;
    PPtr<Quarn::ReferencedClass::LightProbes> m_LightProbes;
    LightProbes* m_LightProbesSet = nullptr;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = kDualLightmapsMode;
    int32_t m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The display name of a lightmaps mode, as messages show it.
const char* GetLightmapsModeName(int mode);

// The current scene's settings; null while none exists.
LightmapSettings* GetLightmapSettings();
// The light-probe set of the current scene's settings, or null.
LightProbes* GetLightProbes();
// Selects the lightmap variant for a draw and binds its textures and tiling (and, with setMatrix,
// the tiling as "quarn_LightmapMatrix"); without a lightmap for the index, the "LIGHTMAP_OFF" and
// "DIRLIGHTMAP_OFF" variants, and false.
bool SetupLightmaps(LightmapSettings* settings, int lightmapIndex, const Vector4f& tilingOffset, bool setMatrix);

class AwakeAfterLoadQueue;
// Folds the lightmaps of an additively loaded scene into the current settings (their indices
// move past the current list; the current mode stays) and destroys the loaded settings.
void MergeAdditiveLightmaps(AwakeAfterLoadQueue& queue);

void RegisterClassCallbacks_LightmapSettings();
