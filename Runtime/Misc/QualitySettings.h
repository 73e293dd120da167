// The project's named quality levels and the index of the current one. At start-up the level is
// chosen from the "QuarnGraphicsQuality" preference and the parts the engine keeps globally
// (texture limits, LOD settings) are pushed to their owners; the level is fixed for the run and
// pushed again after every level load. (Its transfer and its global-manager slot join with the
// object model.)
#pragma once

#include "Runtime/Misc/GameManagerBase.h"

#include <string>
#include <vector>

struct QualitySetting
{
    // A new level holds the values of "Fastest".
    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    bool operator==(const QualitySetting&) const = default;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Where the current level is pushed: the texture system and the LOD group manager.
class QualitySettingsTarget
{
public:
    virtual ~QualitySettingsTarget() = default;
    virtual void SetGlobalAnisoLimit(int mode) = 0;
    virtual void SetTextureQualityLimit(int mipLevelsToSkip, bool reload) = 0;
    virtual bool HasLODGroupManager() = 0;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;
    virtual bool IsPlayModeActive() = 0;
};

class QualitySettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    explicit QualitySettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }

    static const char* const kPreferenceKey; // "QuarnGraphicsQuality"

    // Six levels from "Fastest" to "Fantastic".
    static std::vector<QualitySetting> MakeDefaultLevels();

    // The six default levels, the current one "Good".
    void Reset() override;
    // Every field of every level into its range; the index onto an existing level.
    void CheckConsistency() override;
    // Chooses the current level from the preference (default: the loaded index) and applies it.
    void AwakeFromLoad();
    void AwakeAfterLoad(AwakeFromLoadMode) override { AwakeFromLoad(); }
    void ApplySettings();

    const QualitySetting& GetCurrent() const { return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)]; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

void SetQualitySettingsTarget(QualitySettingsTarget* target);

QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();
// The current level, or null while no quality settings exist.
const QualitySetting* GetCurrentQualitySetting();
void SetQualitySettingsPtr(QualitySettings* settings);

// Class 47 in the class registry: "QualitySettings", created by its factory.
void RegisterClassCallbacks_QualitySettings();
