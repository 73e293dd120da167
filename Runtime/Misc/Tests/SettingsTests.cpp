/*
 * Checks how build, player and quality settings are corrected, looked up and passed on to the
 * engine. Out-of-range values are written straight into the fields, then a consistency check or an
 * awake call runs, and the corrected fields are read back. Several settings reach the engine
 * through process-wide state: the player settings pointer, the device flags, the default cursor,
 * the quality target and the preference store. Tests that change this state put it back or clear
 * it, because later tests run in the same process.
 */
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

TEST(BuildSettings, LevelNamesFilesAndLookups)
{
    BuildSettings build;
    // The names are derived by AwakeFromLoad, so the list has to be filled first. The third path
    // has a dot inside its name, and the last has no extension to remove.
    build.levels = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Game.scene", "Assets/Level.Two.scene", "Assets/NoExtension"};
    build.AwakeFromLoad();

    struct Case
    {
        const char* name;
        int index;
    };
    // Only the bare name matches, in any case. A name with its folder or extension, or just the
    // beginning of one, gives -1. "Level.Two" shows that only the last dot starts the extension.
    const Case cases[] = {
        {"Menu", 0}, {"game", 1}, {"GAME", 1}, {"Level.Two", 2}, {"NoExtension", 3},
        {"Scenes/Game", -1}, {"Game.scene", -1}, {"", -1}, {"Gam", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build.GetLevelIndexByName(c.name), c.index) << c.name;

    // Level 0 lives in mainData, and the file numbers of the others lag by one, so index 3 is
    // "level2". An index outside the four levels gives an empty name instead of failing.
    EXPECT_EQ(build.GetLevelFileName(0), "mainData");
    EXPECT_EQ(build.GetLevelFileName(1), "level0");
    EXPECT_EQ(build.GetLevelFileName(3), "level2");
    EXPECT_EQ(build.GetLevelFileName(4), "");
    EXPECT_EQ(build.GetLevelFileName(-1), "");
    EXPECT_EQ(build.GetLevelName(1), "Game");
    EXPECT_EQ(build.GetLevelName(9), "");
    EXPECT_EQ(build.GetLevelCount(), 4);
}

TEST(BuildSettings, EmptyLevelListIsOneUnnamedLevelInMainData)
{
    BuildSettings build;
    build.AwakeFromLoad();
    // The count is 1 although the list is empty, so code that loops over the levels still visits
    // mainData.
    EXPECT_EQ(build.GetLevelCount(), 1);
    EXPECT_EQ(build.GetLevelName(0), "");
    EXPECT_EQ(build.GetLevelFileName(0), "mainData");
    EXPECT_EQ(build.GetParsedVersion(), ParseVersionString("1.6.0"));
    EXPECT_TRUE(build.usesOnMouseEvents);
}

TEST(BuildSettings, RuntimeClassHashIsFoundOnlyForStoredIds)
{
    BuildSettings build;
    build.runtimeClassHashes = {{1, 0xAAAAu}, {4, 0xBBBBu}, {114, 0xCCCCu}};
    // The ids that are not stored lie before, between and after the stored ones, so a search that
    // returns the nearest entry would fail. A missing id gives 0.
    const std::pair<int, uint32_t> cases[] = {{1, 0xAAAAu}, {4, 0xBBBBu}, {114, 0xCCCCu}, {2, 0}, {0, 0}, {115, 0}, {-5, 0}};
    for (auto [id, hash] : cases)
        EXPECT_EQ(build.GetRuntimeClassHash(id), hash) << id;
}

TEST(PlayerSettings, ConsistencyTargetResolutionAndRotationFlags)
{
    PlayerSettings settings;
    // One value lies above its range and one below, so both ends are tested: 7 comes down to 2 and
    // -3 goes up to 0.
    settings.m_RenderingPath = 7;
    settings.m_ActiveColorSpace = -3;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_RenderingPath, 2);
    EXPECT_EQ(settings.m_ActiveColorSpace, 0);

    // 1 becomes 6 and 2 becomes 0; the other values tried pass through unchanged.
    const int resolutions[][2] = {{1, 6}, {2, 0}, {0, 0}, {3, 3}, {6, 6}};
    for (const auto& r : resolutions)
        EXPECT_EQ(PlayerSettings::ConvertTargetResolution(r[0]), r[1]) << r[0];

    // Index 2 stands for landscape right in GetAutoRotationAllowed, so switching off this flag
    // alone must change that answer and leave index 0 allowed.
    settings.allowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings.GetAutoRotationAllowed(0));
    EXPECT_FALSE(settings.GetAutoRotationAllowed(2));
    LogCapture logged;
    EXPECT_FALSE(settings.GetAutoRotationAllowed(4));
    EXPECT_TRUE(logged.Contains("orientation out of range"));
}

TEST(PlayerSettings, ActiveColorSpaceFollowsSettingsAndDevice)
{
    // Without player settings there is no color space to report, and the result is -1.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings settings;
    settings.m_ActiveColorSpace = 1;
    SetPlayerSettingsPtr(&settings);
    // A setting of 1 takes effect only if the device supports sRGB textures; without them the
    // answer falls back to 0.
    PlayerSettings::SetDeviceSupportsSRGBTextures(false);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    PlayerSettings::SetDeviceSupportsSRGBTextures(true);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // The registered settings are a local object, so the pointer has to be cleared before the test
    // returns. The device flag is static and is set back for the tests that follow.
    SetPlayerSettingsPtr(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings::SetDeviceSupportsSRGBTextures(false);
}

// Read settings are brought into their limits at once; a load from disk on the main thread
// hands the default cursor to the engine only once the graphics device exists.
TEST(PlayerSettings, AwakeAfterLoadChecksTheSettingsAndSetsTheDefaultCursorWithADevice)
{
    struct Case
    {
        AwakeFromLoadMode mode;
        bool device;
        bool cursor;
    };
    const Case cases[] = {
        {kDidLoadFromDisk, true, true},
        {kDidLoadFromDisk, false, false},
        {kDidLoadThreaded, true, false},
        {kDefaultAwakeFromLoad, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << (c.device ? " with a device" : ""));
        // Removes a cursor left by the previous case; otherwise a case that expects none could
        // find the old one.
        DestroyDefaultCursor();
        PlayerSettings settings;
        settings.m_ActiveColorSpace = 5;
        settings.m_RenderingPath = -2;
        settings.cursorHotspot[0] = 3.0f;
        PlayerSettings::SetGraphicsDeviceCreated(c.device);
        settings.AwakeAfterLoad(c.mode);
        // The limits apply in every load mode, with or without a device: 5 comes down to 1 and -2
        // goes up to 0. Only the cursor depends on the case.
        EXPECT_EQ(settings.m_ActiveColorSpace, 1);
        EXPECT_EQ(settings.m_RenderingPath, 0);
        // Has to stop the test on a mismatch, because the next check dereferences the cursor.
        ASSERT_EQ(GetDefaultCursor() != nullptr, c.cursor);
        if (c.cursor)
            EXPECT_EQ(GetDefaultCursor()->defaultCursor.textureInstanceID, 0);
    }
    PlayerSettings::SetGraphicsDeviceCreated(false);
    DestroyDefaultCursor();
}

TEST(QualitySettings, ResetGivesTheSixDefaultLevels)
{
    QualitySettings quality;
    quality.Reset();
    ASSERT_EQ(quality.m_QualitySettings.size(), 6u);
    // The index counts from 0, so 3 selects the fourth of the six levels, "Good".
    EXPECT_EQ(quality.m_CurrentQuality, 3);
    EXPECT_EQ(quality.GetCurrent().name, "Good");
    EXPECT_EQ(quality.GetCurrentShadowDistance(), 40.0f);
    const auto& l = quality.m_QualitySettings;
    // Compares the whole level with a default-constructed one, so changing a member default in
    // QualitySetting also changes what Reset must produce here.
    EXPECT_EQ(l[0], QualitySetting()); // a new level is "Fastest"
    EXPECT_EQ(l[5].name, "Fantastic");
    EXPECT_EQ(l[5].shadowCascades, 4);
    EXPECT_EQ(l[5].particleRaycastBudget, 4096);
    EXPECT_EQ(l[4].antiAliasing, 2);
    EXPECT_TRUE(l[4].softParticles);
    EXPECT_FALSE(l[3].softParticles);
    EXPECT_TRUE(l[3].softVegetation);
    EXPECT_EQ(l[2].lodBias, 0.7f);
    EXPECT_EQ(l[1].blendWeights, 2);
    EXPECT_EQ(l[1].textureQuality, 0);
}

TEST(QualitySettings, ConsistencyBringsEveryFieldIntoRange)
{
    // The first four integers and the float are inputs; the rest is what CheckConsistency must
    // leave behind.
    struct Case
    {
        int antiAliasing, blendWeights, cascades, maximumLOD;
        float lodBias;
        int expectedAntiAliasing, expectedBlendWeights, expectedCascades, expectedMaximumLOD;
        float expectedLodBias;
    };
    // Anti-aliasing drops to the next lower supported count: 1 gives 0, 3 gives 2, 5 gives 4 and
    // 16 gives 8. Blend weights and cascades do likewise among 1, 2 and 4, with 0 raised to 1. The
    // LOD level is held within 0 to 7, and a negative bias becomes 0.
    const Case cases[] = {
        {1, 0, 3, 9, -1.0f, 0, 1, 2, 7, 0.0f},
        {3, 3, 9, -2, 0.0f, 2, 2, 4, 0, 0.0f},
        {5, 4, 0, 3, 1.5f, 4, 4, 1, 3, 1.5f},
        {16, 2, 2, 7, 0.3f, 8, 2, 2, 7, 0.3f},
        {8, 5, 1, 0, 2.0f, 8, 4, 1, 0, 2.0f},
    };
    for (const Case& c : cases)
    {
        QualitySettings quality;
        QualitySetting q;
        q.antiAliasing = c.antiAliasing;
        q.blendWeights = c.blendWeights;
        q.shadowCascades = c.cascades;
        q.maximumLODLevel = c.maximumLOD;
        q.lodBias = c.lodBias;
        // These three are out of range in each case and must end at the nearest limit: 5 becomes
        // 2, -2 becomes 0 and 11 becomes 10.
        q.shadows = 5;
        q.pixelLightCount = -2;
        q.textureQuality = 11;
        quality.m_QualitySettings = {q};
        // There is only one level in the list, so index 4 has to fall back to 0.
        quality.m_CurrentQuality = 4;
        quality.CheckConsistency();
        const QualitySetting& r = quality.m_QualitySettings[0];
        EXPECT_EQ(r.antiAliasing, c.expectedAntiAliasing) << c.antiAliasing;
        EXPECT_EQ(r.blendWeights, c.expectedBlendWeights) << c.blendWeights;
        EXPECT_EQ(r.shadowCascades, c.expectedCascades) << c.cascades;
        EXPECT_EQ(r.maximumLODLevel, c.expectedMaximumLOD);
        EXPECT_EQ(r.lodBias, c.expectedLodBias);
        EXPECT_EQ(r.shadows, 2);
        EXPECT_EQ(r.pixelLightCount, 0);
        EXPECT_EQ(r.textureQuality, 10);
        EXPECT_EQ(quality.m_CurrentQuality, 0);
    }

    // An empty list is given one level before the index is corrected against it, so a valid
    // current level exists afterwards.
    QualitySettings empty;
    empty.m_CurrentQuality = -3;
    empty.CheckConsistency();
    ASSERT_EQ(empty.m_QualitySettings.size(), 1u);
    EXPECT_EQ(empty.m_QualitySettings[0].name, "Good");
    EXPECT_EQ(empty.m_CurrentQuality, 0);
}

namespace
{
// Keeps the last value handed over by the quality settings. The numeric fields start at -1, which
// lets a test see that a setter was never called.
class RecordingTarget final : public QualitySettingsTarget
{
public:
    void SetGlobalAnisoLimit(int mode) override { aniso = mode; }
    void SetTextureQualityLimit(int skip, bool reload) override
    {
        textureQuality = skip;
        reloaded = reload;
    }
    bool HasLODGroupManager() override { return hasLOD; }
    void SetLODBias(float bias) override { lodBias = bias; }
    void SetMaximumLODLevel(int level) override { maximumLOD = level; }
    bool IsPlayModeActive() override { return playMode; }

    bool hasLOD = true;
    bool playMode = true;
    int aniso = -1, textureQuality = -1, maximumLOD = -1;
    bool reloaded = false;
    float lodBias = -1;
};

// Gives each test its own preference store in a temporary directory and a recording target to
// receive the applied settings.
class QualityPreferenceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This has to be a writable array, because mkdtemp replaces the X characters in place with
        // the unique part of the name.
        char pattern[] = "/tmp/quarn-quality-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        PlayerPrefs::SetStorePath(dir + "/PlayerPrefs");
        SetQualitySettingsTarget(&target);
    }
    void TearDown() override
    {
        // The target is a member of the fixture, so it is unregistered before the fixture is
        // destroyed.
        SetQualitySettingsTarget(nullptr);
        PlayerPrefs::SetStorePath(std::string());
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    RecordingTarget target;
};
} // namespace

TEST_F(QualityPreferenceTest, CurrentLevelComesFromThePreferenceWithinTheList)
{
    struct Case
    {
        bool hasPreference;
        int preference;
        int loaded;
        int expected;
    };
    // A stored preference replaces the loaded level and is then limited to the six levels: 9 gives
    // 5 and -1 gives 0. Without a preference the loaded level stays, but 8 is still limited to 5.
    const Case cases[] = {
        {false, 0, 3, 3}, {true, 9, 3, 5}, {true, -1, 3, 0}, {true, 1, 3, 1}, {false, 0, 8, 5},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own store, p0 to p4, so a preference written by an earlier case
        // cannot reach one that expects none. The subtraction gives the index only because c is a
        // reference into the array.
        PlayerPrefs::SetStorePath(dir + "/p" + std::to_string(&c - cases));
        if (c.hasPreference)
            PlayerPrefs::SetInt(QualitySettings::kPreferenceKey, c.preference);
        QualitySettings quality;
        quality.Reset();
        quality.m_CurrentQuality = c.loaded;
        quality.AwakeFromLoad();
        EXPECT_EQ(quality.m_CurrentQuality, c.expected) << c.preference;
        const QualitySetting& level = quality.m_QualitySettings[static_cast<size_t>(c.expected)];
        EXPECT_EQ(target.aniso, level.anisotropicTextures);
        EXPECT_EQ(target.textureQuality, level.textureQuality);
        EXPECT_TRUE(target.reloaded);
        EXPECT_EQ(target.lodBias, level.lodBias);
    }

    // A string under the key reads as no preference; an empty list gets one "Good" level.
    PlayerPrefs::SetString(QualitySettings::kPreferenceKey, "4");
    // The loaded index 2 lies outside the single level that the empty list receives, so it ends at
    // 0.
    QualitySettings empty;
    empty.m_CurrentQuality = 2;
    empty.AwakeFromLoad();
    ASSERT_EQ(empty.m_QualitySettings.size(), 1u);
    EXPECT_EQ(empty.m_CurrentQuality, 0);
}

TEST_F(QualityPreferenceTest, StrippedMaximumLodLevelAppliesOnlyInPlayModeAndOnlyWithALodManager)
{
    QualitySettings quality;
    quality.Reset();
    // In play mode the stripped level 2 reaches the target; once play mode is off, applying the
    // same settings sends 0.
    quality.m_StrippedMaximumLODLevel = 2;
    quality.ApplySettings();
    EXPECT_EQ(target.maximumLOD, 2);
    target.playMode = false;
    quality.ApplySettings();
    EXPECT_EQ(target.maximumLOD, 0);

    // Without a LOD manager both LOD setters are skipped, so their fields keep -1. Texture quality
    // is still delivered, which shows that the rest of ApplySettings ran.
    RecordingTarget noLOD;
    noLOD.hasLOD = false;
    SetQualitySettingsTarget(&noLOD);
    quality.ApplySettings();
    EXPECT_EQ(noLOD.lodBias, -1.0f);
    EXPECT_EQ(noLOD.maximumLOD, -1);
    EXPECT_EQ(noLOD.textureQuality, 0);
}
