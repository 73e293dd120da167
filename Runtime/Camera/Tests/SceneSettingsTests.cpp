/*
 * Tests how the scene settings load and save occlusion data, and how loading them makes the global
 * scene rebuild its occlusion structures.
 */
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The caller owns the object and ends it with DestroySingleObject.
SceneSettings* NewSettings()
{
    return static_cast<SceneSettings*>(Object::CreateByClassID(SceneSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
ByteArray Bytes(const void* data, size_t size)
{
    ByteArray bytes;
    const auto* b = static_cast<const uint8_t*>(data);
    bytes.assign(b, b + size);
    return bytes;
}
} // namespace

TEST(SceneSettings, OcclusionDataIsRefusedWithAWarningAndTheListsSurvive)
{
    // m_PVSData of 3 bytes (aligned to 4), one renderer reference, no portals.
    const int32_t words[] = {3, 0x00030201, 1, 0, 42, 0};
    ByteArray bytes = Bytes(words, sizeof(words));
    SceneSettings* settings = NewSettings();
    LogCapture log;
    // All 24 bytes must be consumed although the occlusion data is refused; stopping short or
    // skipping the padding would misread the lists behind it.
    EXPECT_EQ(DeserializeObjectFromBuffer(*settings, bytes), bytes.size());
    EXPECT_TRUE(log.Contains("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data."));
    EXPECT_EQ(settings->GetTome(), nullptr);
    ASSERT_EQ(settings->GetPVSObjectsArray().size(), 1u);

    // Without a tome, the data written back is empty; the lists follow unchanged.
    ByteArray written;
    SerializeObjectToBuffer(*settings, written);
    // Data size, renderer count, one reference of 8 bytes and portal count: 20 bytes, the input's
    // 24 less the 4 of padded data.
    ASSERT_EQ(written.size(), 4 + 4 + 8 + 4u);
    int32_t head[2];
    std::memcpy(head, written.data(), sizeof(head));
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 1);
    DestroySingleObject(settings);
}

TEST(SceneSettings, LoadingMarksTheSceneForAnOcclusionRebuild)
{
    CreateRendererScene();
    RendererScene& scene = GetRendererScene();
    // Clears the flag first, so that the dirty state seen below can only come from AwakeAfterLoad.
    scene.UpdateOcclusionIfDirty();
    EXPECT_FALSE(scene.IsOcclusionDirty());
    SceneSettings* settings = NewSettings();
    settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(scene.IsOcclusionDirty());
    scene.UpdateOcclusionIfDirty(); // no settings in the slot: nothing is built
    EXPECT_EQ(scene.GetTome(), nullptr);
    EXPECT_EQ(scene.GetQuery(), nullptr);
    DestroySingleObject(settings);
}
