// The procedural system's queues: requests, pending inputs, integration per frame, removal,
// idleness by loading generation, and the worker thread.
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Substance/Tests/ProceduralFixture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace proceduraltest;

namespace
{
enum
{
    kLoading = 0,
    kPending = 1,
    kGeneration = 2,
    kIntegration = 3
};

SubstanceValue Colour(float r, float g, float b)
{
    SubstanceValue v;
    v.scalar[0] = r;
    v.scalar[1] = g;
    v.scalar[2] = b;
    v.scalar[3] = 1;
    return v;
}

void Link(ProceduralMaterial& material)
{
    std::vector<ProceduralMaterial*> one{&material};
    PackSubstances(one);
    ASSERT_TRUE(material.IsLinked());
}
} // namespace

TEST(SubstanceSystem, RequestsMergeAndInputChangesWaitForARegeneration)
{
    FreshSystem system(false);
    TileObjects tile;
    ProceduralMaterial* m = tile.material;
    // Not linked yet: the value is stored at once; in the loading queue too.
    system->QueueInput(m, "colour", Colour(0, 1, 0));
    EXPECT_EQ(m->FindInput("colour")->value.scalar[1], 1.0f);
    system->QueueLoading(m);
    system->QueueLoading(m);
    EXPECT_EQ(system->GetQueueSizesForTests(kLoading), 1u);
    Link(*m);
    system->RemoveMaterial(m); // out of the loading queue
    EXPECT_EQ(system->GetQueueSizesForTests(kLoading), 0u);

    // Linked: a change waits in the pending queue and is dropped by the next frame.
    system->QueueInput(m, "colour", Colour(0, 0, 1));
    EXPECT_EQ(system->GetQueueSizesForTests(kPending), 1u);
    system->Update(0);
    EXPECT_EQ(system->GetQueueSizesForTests(kPending), 0u);
    system->QueueSubstance(m);
    system->QueueSubstance(m);
    EXPECT_EQ(system->GetQueueSizesForTests(kGeneration), 1u) << "two requests before the worker takes one";
    system->RunWorkerStepForTests();
    system->Update(0);
    EXPECT_EQ(m->FindInput("colour")->value.scalar[1], 1.0f) << "the dropped change never applied";
    EXPECT_EQ(m->FindInput("colour")->value.scalar[2], 0.0f);

    // Followed by a regeneration, the change travels with the request.
    system->QueueInput(m, "colour", Colour(0, 0, 1));
    system->QueueSubstance(m);
    system->QueueInput(m, "colour", Colour(1, 1, 1)); // joins the queued request
    EXPECT_EQ(system->GetQueueSizesForTests(kPending), 0u);
    system->RunWorkerStepForTests();
    EXPECT_EQ(m->FindInput("colour")->value.scalar[0], 1.0f);
    system->Update(1);
}

TEST(SubstanceSystem, FiftyFinishedRequestsUploadOverTwoFramesAndQuittingDropsTheRest)
{
    FreshSystem system(false);
    TileObjects tile;
    Link(*tile.material);
    for (int i = 0; i < 50; ++i)
    {
        system->QueueSubstance(tile.material);
        system->RunWorkerStepForTests();
    }
    EXPECT_EQ(system->GetQueueSizesForTests(kIntegration), 50u);
    system->Update(0);
    EXPECT_EQ(system->GetQueueSizesForTests(kIntegration), 10u);
    system->Update(0);
    EXPECT_EQ(system->GetQueueSizesForTests(kIntegration), 0u);
    EXPECT_EQ(tile.textures[0]->m_UploadState, kProceduralGenerated);

    // Quitting empties the generation queue and leaves animated materials where they are.
    tile.material->m_Flags |= kProceduralAnimated;
    system->AddAnimatedMaterial(tile.material);
    tile.material->m_LastAnimationTime = 5.0f;
    system->QueueSubstance(tile.material);
    system->Update(1);
    EXPECT_EQ(system->GetQueueSizesForTests(kGeneration), 0u);
    EXPECT_EQ(tile.material->m_LastAnimationTime, 5.0f);
}

TEST(SubstanceSystem, OnlyMaterialsOfTheCurrentLoadingGenerationHoldALoadBack)
{
    FreshSystem system(false);
    TileObjects earlier;
    system->QueueLoading(earlier.material);
    EXPECT_FALSE(system->IsQueueIdle());
    system->BeginLoadingGeneration();
    EXPECT_TRUE(system->IsQueueIdle()) << "an earlier level's material does not hold this load";
    system->WaitForAllQueued(nullptr); // returns at once
    TileObjects current;
    system->QueueLoading(current.material);
    EXPECT_FALSE(system->IsQueueIdle());
}

TEST(SubstanceSystem, AnimatedMaterialsRegenerateWhenTheirRatePassedOrTheClockWentBack)
{
    FreshSystem system(false);
    TileObjects tile;
    Link(*tile.material);
    ProceduralMaterial& m = *tile.material;
    m.m_Inputs.push_back(Input("$time", 40, 0, 2));
    struct Step
    {
        float time;
        bool regenerates;
    };
    m.m_LastAnimationTime = 1.0f;
    for (const Step s : {Step{1.03f, false}, Step{1.05f, true}, Step{1.06f, false}, Step{0.5f, true}})
    {
        m.UpdateAnimation(s.time);
        EXPECT_EQ(system->GetQueueSizesForTests(kGeneration), s.regenerates ? 1u : 0u) << s.time;
        system->Update(1);
    }
}

namespace
{
// The worker holds its job until the test lets it go.
std::atomic<int> g_JobStage{0};
void HoldTheJob()
{
    g_JobStage.store(1);
    while (g_JobStage.load() != 2)
        std::this_thread::yield();
}
} // namespace

TEST(SubstanceSystem, RemovingAMaterialWaitsForAGenerationOfItsSharedLinkedData)
{
    FreshSystem system(false);
    TileObjects a;
    TileObjects b(1, 2, a.archive);
    std::vector<ProceduralMaterial*> both{a.material, b.material};
    PackSubstances(both);
    ASSERT_EQ(a.material->m_LinkedData, b.material->m_LinkedData);
    g_JobStage.store(0);
    system->SetJobStartedHookForTests(&HoldTheJob);
    system->QueueSubstance(a.material);
    std::thread worker([&] { system->RunWorkerStepForTests(); });
    while (g_JobStage.load() != 1)
        std::this_thread::yield();
    // a's generation is in progress: removing b, which shares its linked data, waits for it.
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        system->RemoveMaterial(b.material);
        removed.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(removed.load()) << "the removal returned while the job was running";
    g_JobStage.store(2);
    remover.join();
    worker.join();
    system->SetJobStartedHookForTests(nullptr);
    EXPECT_TRUE(removed.load());
    // The job ended before the removal returned: its images wait for upload.
    EXPECT_EQ(system->GetQueueSizesForTests(kIntegration), 1u);
    system->Update(0);
}

TEST(SubstanceSystem, TheWorkerAndTheMainThreadShareTheQueues)
{
    FreshSystem system(true);
    TileObjects a;
    TileObjects b(1, 2, a.archive);
    TileObjects c(0, 2, a.archive); // PVRTC
    ProceduralMaterial* materials[3] = {a.material, b.material, c.material};
    for (ProceduralMaterial* m : materials)
        system->QueueLoading(m);
    system->WaitForAllQueued(nullptr);
    for (ProceduralMaterial* m : materials)
        ASSERT_TRUE(m->IsLinked());
    for (int i = 1; i <= 100; ++i)
    {
        for (ProceduralMaterial* m : materials)
        {
            system->QueueInput(m, "colour", Colour(float(i) / 100.0f, 0, 0));
            system->QueueSubstance(m);
        }
        system->Update(0);
    }
    system->WaitForAllQueued(nullptr);
    EXPECT_TRUE(system->IsQueueIdle());
    for (ProceduralMaterial* m : materials)
    {
        EXPECT_EQ(m->FindInput("colour")->value.scalar[0], 1.0f);
        EXPECT_EQ(m->m_Textures[0]->m_UploadState, kProceduralGenerated);
    }
    EXPECT_EQ(c.textures[0]->m_UploadedFormat, 33);
}

TEST(SubstanceSystem, AnImageMadeForAnotherFormatIsNotHandedToTheDevice)
{
    FreshSystem system(false);
    TileObjects tile(0); // linked for PVRTC: 32 bytes a 4 x 4 image
    system->QueueSubstance(tile.material);
    system->RunWorkerStepForTests();
    ProceduralTexture& fill = *tile.textures[0];
    fill.m_RuntimeFormat = 4; // RGBA32 would read 64
    LogCapture log;
    system->Update(0);
    EXPECT_EQ(log.Count("does not fit"), 1u);
    EXPECT_EQ(fill.m_UploadState, kProceduralPlaceholder);
    EXPECT_EQ(tile.textures[1]->m_UploadState, kProceduralGenerated);
}

TEST(SubstanceSystem, ReloadingAllTexturesRegeneratesProceduralOnesOrReleasesThoseThatKeepBakedPixels)
{
    FreshSystem system(true);
    TileObjects generated;
    TileObjects baked(1, 2, generated.archive);
    baked.material->m_LoadingBehavior = 3;
    system->QueueLoading(generated.material);
    system->WaitForAllQueued(nullptr);
    ASSERT_EQ(generated.textures[0]->m_UploadState, kProceduralGenerated);
    system->SetProcessingPriority(1);

    Texture::ReloadAllTextures(true, true);
    // Regenerated after its uploaded parameters were reset; the waits ran at priority 3 and
    // left the priority as it was.
    EXPECT_EQ(generated.textures[0]->m_UploadState, kProceduralGenerated);
    EXPECT_EQ(generated.textures[0]->m_UploadedWidth, 4);
    EXPECT_TRUE(system->IsQueueIdle());
    EXPECT_EQ(system->GetProcessingPriority(), 1);
    // Loading behaviour 3 keeps baked pixels only: without any it is released and stays so.
    EXPECT_EQ(baked.textures[0]->m_UploadState, kProceduralNothingUploaded);
}

// A clone borrows its source's textures until its first rebuild; a source texture destroyed
// meanwhile is not touched by a reload of all textures, which still regenerates the rest.
TEST(SubstanceSystem, ReloadingAllTexturesSkipsASourceTextureDestroyedBeforeItsCloneRebuilt)
{
    FreshSystem system(true);
    TileObjects tile;
    ProceduralMaterial* clone = tile.material->Clone();
    ASSERT_TRUE(clone->m_Flags & kProceduralClonePending);
    ProceduralTexture* fill = tile.textures[0];
    tile.textures[0] = New<ProceduralTexture>("spare");
    DestroySingleObject(fill);
    Texture::ReloadAllTextures(true, true);
    EXPECT_EQ(tile.textures[1]->m_UploadState, kProceduralGenerated);
    // The clone made its own texture for the output that is left, and is broken for the other.
    EXPECT_TRUE(clone->IsBroken());
    ASSERT_EQ(clone->m_TextureRefs.size(), 2u);
    EXPECT_EQ(clone->m_TextureRefs[0].GetInstanceID(), 0);
    auto* own = DynamicCast<ProceduralTexture>(LookupInstanceID(clone->m_TextureRefs[1].GetInstanceID()));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, tile.textures[1]);
    DestroySingleObject(clone);
    DestroySingleObject(own);
}
