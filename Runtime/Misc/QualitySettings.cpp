/*
 * Holds the list of quality levels and the index of the one in use, and pushes that level's
 * texture and LOD values to a registered target. Loaded data passes through AwakeFromLoad, which
 * bounds the index and then calls ApplySettings; Reset and CheckConsistency change members and
 * push nothing. The target and the settings object are reached through two file-level pointers
 * that are set from outside and not owned here. A target has to be registered before ApplySettings
 * runs, or that push is dropped.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Utilities/PlayerPrefs.h"

#include <algorithm>

const char* const QualitySettings::kPreferenceKey = "QuarnGraphicsQuality";

namespace
{
// While this is null ApplySettings returns at once. Registering a target does not push the current
// level, so ApplySettings has to run again afterwards.
QualitySettingsTarget* gTarget = nullptr;
QualitySettings* gQualitySettings = nullptr;

// Index of "Good" in MakeDefaultLevels. It is also the level put into an empty list, so it must
// stay below the number of default levels.
const int kGoodLevel = 3;

// 3 becomes 2: only 1, 2 and 4 are valid counts.
int OneTwoOrFour(int value)
{
    // Clamping first leaves 3 as the one value to correct: 0 and -5 become 1, 9 becomes 4.
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}
} // namespace

std::vector<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    std::vector<QualitySetting> levels(6);
    // Each array holds one value per level, and column i of all of them makes up level i: column 3
    // is "Good", with 2 pixel lights, 2 cascades and distance 40. A further level needs a value in
    // every array as well as the new vector size and loop bound; an array left shorter would be
    // read past its end.
    const char* const names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int pixelLights[] = {0, 0, 1, 2, 3, 4};
    const int shadows[] = {0, 0, 1, 2, 2, 2};
    const int shadowResolution[] = {0, 0, 0, 1, 2, 2};
    const int cascades[] = {1, 1, 1, 2, 2, 4};
    const float distance[] = {15, 20, 20, 40, 70, 150};
    const int blendWeights[] = {1, 2, 2, 2, 4, 4};
    const int textureQuality[] = {1, 0, 0, 0, 0, 0};
    const int aniso[] = {0, 0, 1, 1, 2, 2};
    const int antiAliasing[] = {0, 0, 0, 0, 2, 2};
    const int vSync[] = {0, 0, 0, 1, 1, 1};
    const bool softParticles[] = {false, false, false, false, true, true};
    const bool softVegetation[] = {false, false, false, true, true, true};
    const float lodBias[] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int raycastBudget[] = {4, 16, 64, 256, 1024, 4096};
    for (size_t i = 0; i < 6; ++i)
    {
        QualitySetting& q = levels[i];
        q.name = names[i];
        q.pixelLightCount = pixelLights[i];
        q.shadows = shadows[i];
        q.shadowResolution = shadowResolution[i];
        q.shadowProjection = 1;
        q.shadowCascades = cascades[i];
        q.shadowDistance = distance[i];
        q.blendWeights = blendWeights[i];
        q.textureQuality = textureQuality[i];
        q.anisotropicTextures = aniso[i];
        q.antiAliasing = antiAliasing[i];
        q.vSyncCount = vSync[i];
        q.softParticles = softParticles[i];
        q.softVegetation = softVegetation[i];
        q.lodBias = lodBias[i];
        q.maximumLODLevel = 0;
        q.particleRaycastBudget = raycastBudget[i];
    }
    return levels;
}

void QualitySettings::Reset()
{
    // Replaces the whole list, so references and pointers obtained from GetCurrent or
    // GetCurrentQualitySetting before this are no longer valid.
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = kGoodLevel;
}

void QualitySettings::CheckConsistency()
{
    // An empty list has to be filled before the index is clamped below: with size 0 the upper
    // bound would be -1, under the lower bound, which std::clamp does not allow.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[kGoodLevel]);

    for (QualitySetting& q : m_QualitySettings)
    {
        q.pixelLightCount = std::max(q.pixelLightCount, 0);
        q.shadows = std::clamp(q.shadows, 0, 2);
        q.shadowResolution = std::clamp(q.shadowResolution, 0, 3);
        q.shadowProjection = std::clamp(q.shadowProjection, 0, 1);
        q.shadowCascades = OneTwoOrFour(q.shadowCascades);
        q.shadowDistance = std::max(q.shadowDistance, 0.0f);
        q.blendWeights = OneTwoOrFour(q.blendWeights);
        q.textureQuality = std::clamp(q.textureQuality, 0, 10);
        q.anisotropicTextures = std::clamp(q.anisotropicTextures, 0, 3);
        // Rounds down to a count of 0, 2, 4 or 8: 1 becomes 0, 3 becomes 2, 7 becomes 4 and 16
        // becomes 8.
        if (q.antiAliasing <= 1)
            q.antiAliasing = 0;
        else if (q.antiAliasing <= 3)
            q.antiAliasing = 2;
        else if (q.antiAliasing <= 7)
            q.antiAliasing = 4;
        else
            q.antiAliasing = 8;
        q.vSyncCount = std::clamp(q.vSyncCount, 0, 2);
        // The negated comparison also catches NaN, which a test for "less than or equal to zero"
        // would let through.
        if (!(q.lodBias > 0.0f))
            q.lodBias = 0.0f;
        q.maximumLODLevel = std::clamp(q.maximumLODLevel, 0, 7);
    }

    // With six levels an index of 7 becomes 5 and -1 becomes 0.
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, static_cast<int>(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeFromLoad()
{
    // The current index must always address a level.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[kGoodLevel]);

    // The loaded index is the default, so the project's own choice stands when no preference is
    // stored. Either value is then bounded: with six levels, 9 selects level 5 and -2 selects
    // level 0.
    const int preferred = PlayerPrefs::GetInt(kPreferenceKey, m_CurrentQuality);
    if (preferred < 0)
        m_CurrentQuality = 0;
    else
        m_CurrentQuality = std::min(preferred, static_cast<int>(m_QualitySettings.size()) - 1);
    // Comes last because GetCurrent indexes the list without a range check.
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    if (!gTarget)
        return;
    const QualitySetting& level = GetCurrent();
    gTarget->SetGlobalAnisoLimit(level.anisotropicTextures);
    gTarget->SetTextureQualityLimit(level.textureQuality, true);
    const bool hasLODGroupManager = gTarget->HasLODGroupManager();
    if (hasLODGroupManager)
        gTarget->SetLODBias(level.lodBias);
    // In play mode the larger of the two limits wins: a level value of 0 with a stripped value of
    // 2 pushes 2, while outside play mode 0 is pushed. The level itself is left unchanged.
    int maximumLOD = level.maximumLODLevel;
    if (gTarget->IsPlayModeActive())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (hasLODGroupManager)
        gTarget->SetMaximumLODLevel(maximumLOD);
}

void SetQualitySettingsTarget(QualitySettingsTarget* target)
{
    gTarget = target;
}

QualitySettings* GetQualitySettingsPtr()
{
    return gQualitySettings;
}

const QualitySetting* GetCurrentQualitySetting()
{
    // The pointer leads into the settings object's level list, so it should not be kept across a
    // reset or a reload.
    return gQualitySettings ? &gQualitySettings->GetCurrent() : nullptr;
}

QualitySettings& GetQualitySettings()
{
    // Needs a settings object to be set; callers that may run earlier should test
    // GetQualitySettingsPtr.
    return *gQualitySettings;
}

void SetQualitySettingsPtr(QualitySettings* settings)
{
    // Just the pointer changes: the previous object is not freed, and nothing is applied.
    gQualitySettings = settings;
}

// In the stream vSyncCount follows the two bytes and their alignment, not antiAliasing.
template <typename TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation");
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Align();
}

// Reading resizes the list to the stored count; new entries start as "Fastest".
template <typename TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The index is read ahead of the list it refers to and may lie outside it until
    // CheckConsistency or AwakeFromLoad has run.
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void RegisterClassCallbacks_QualitySettings()
{
    RegisterClassCallbacks(QualitySettings::kClassID, &RegisterObjectClass<QualitySettings>, nullptr, nullptr, nullptr);
}
