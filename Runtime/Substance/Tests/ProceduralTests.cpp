// Procedural textures and materials: placeholder, baked and generated uploads, loading rules,
// and packing through the kit's stand-in.
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Substance/Tests/ProceduralFixture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <gtest/gtest.h>

using namespace proceduraltest;

namespace
{
using PixelBytes = std::vector<uint8_t>;

// Pixel i of a generated image kept on the CPU (material flag 0x1000).
PixelBytes Pixel(const ProceduralTexture& texture, size_t i)
{
    // An image that is too small or was not kept gives an empty vector, so the comparison fails
    // instead of reading past the end. Pixel 1, for example, needs (1 + 1) * 4 = 8 bytes.
    if (texture.m_BakedData.size() < (i + 1) * 4)
        return {};
    return PixelBytes(texture.m_BakedData.begin() + std::ptrdiff_t(i * 4), texture.m_BakedData.begin() + std::ptrdiff_t(i * 4 + 4));
}

// Links the tile material alone and runs its generation and upload.
void LinkAndGenerate(SubstanceSystem& system, ProceduralMaterial& material)
{
    // The order matters: the worker step turns the request into finished images, and Update
    // uploads only finished ones. The material need not be linked beforehand; it is by the time
    // this returns.
    system.QueueSubstance(&material);
    system.RunWorkerStepForTests();
    system.Update(0);
}
} // namespace

TEST(ProceduralTexture, ShowsBlueUntilGeneratedThenTheGeneratedColour)
{
    FreshSystem system(false);
    TileObjects tile;
    ProceduralTexture& fill = *tile.textures[0];
    EXPECT_EQ(fill.m_UploadState, kProceduralPlaceholder);
    EXPECT_EQ(texturetest::DrawDeviceTexture(fill.GetDeviceTextureID(), 2, 2)[0], (gfxtest::RGBA{0, 0, 255, 255}));

    SubstanceValue green;
    green.scalar[1] = 1.0f;
    green.scalar[3] = 1.0f;
    // The material is not linked yet, so the value is stored at once instead of waiting as an
    // input change.
    tile.material->SetInputValue("colour", green);
    LinkAndGenerate(*system, *tile.material);
    ASSERT_TRUE(tile.material->IsLinked());
    EXPECT_EQ(fill.m_UploadState, kProceduralGenerated);
    EXPECT_EQ(fill.GetPixelWidth(), 4);
    EXPECT_EQ(fill.GetMipmapCount(), 1);
    // The fixture's colour is red, so green here proves that the value set before linking reached
    // the image.
    EXPECT_EQ(texturetest::DrawDeviceTexture(fill.GetDeviceTextureID(), 2, 2)[3], (gfxtest::RGBA{0, 255, 0, 255}));
}

TEST(ProceduralTexture, StoredFormatsAndLightmapFormatsAreNormalisedAtLoad)
{
    FreshSystem system(false);
    ProceduralTexture* t = New<ProceduralTexture>("t");
    ProceduralTexture* copy = New<ProceduralTexture>("copy");
    t->m_Format = 7;
    t->SetLightmapFormat(3);
    WriteThenRead(*t, *copy);
    // The checks are made on the copy after both reading and this step, so they cover the whole
    // load path. The stored 7 ends as 0, whose runtime format is 33, the PVRTC one.
    copy->AwakeAfterLoadOnLoadingThread();
    EXPECT_EQ(copy->m_Format, 0);
    EXPECT_EQ(copy->m_RuntimeFormat, 33);
    EXPECT_EQ(copy->GetLightmapFormat(), 4);
    DestroySingleObject(copy);
    DestroySingleObject(t);
}

TEST(ProceduralTexture, BakedPixelsShortOfTheirMipChainGiveThePlaceholderAndAnError)
{
    FreshSystem system(false);
    struct Case
    {
        size_t bytes;
        int state;
    };
    // One 2 x 2 level at 4 bytes a pixel takes 16 bytes. The cases sit on both sides of that
    // limit: 16 is accepted, 15 is refused.
    for (const Case c : {Case{2 * 2 * 4, kProceduralBaked}, Case{2 * 2 * 4 - 1, kProceduralPlaceholder}})
    {
        ProceduralTexture* t = New<ProceduralTexture>("baked");
        t->m_BakedParameters = {2, 2, 1, 4};
        t->m_BakedData.assign(c.bytes, 0x80);
        LogCapture log;
        t->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(t->m_UploadState, c.state) << c.bytes;
        EXPECT_EQ(log.Count("does not match"), c.state == kProceduralPlaceholder ? 1u : 0u);
        // The CPU copy is given up in both cases, also when the pixels were refused.
        EXPECT_TRUE(t->m_BakedData.empty());
        DestroySingleObject(t);
    }
}

TEST(ProceduralMaterial, AMissingPackageBreaksAMaterialUnlessItsLoadingKeepsBakedTextures)
{
    FreshSystem system(false);
    // Behaviour 3 shows baked pixels only and so can do without a package; behaviour 1 cannot.
    for (int behaviour : {1, 3})
    {
        TileObjects tile;
        tile.material->m_SubstancePackage = PPtr<SubstanceArchive>();
        tile.material->m_LoadingBehavior = behaviour;
        // The fixture has already loaded this material once with its package. Clearing the flags
        // keeps anything that load set from influencing the second one.
        tile.material->m_Flags = 0;
        tile.material->LoadAndResolve(false);
        EXPECT_EQ(tile.material->IsBroken(), behaviour == 1) << behaviour;
    }
}

// A stored material that names another material's texture (a damaged or hostile file) would
// file images for it that outlive the texture: it is refused, and the texture's own material
// still generates.
TEST(ProceduralMaterial, AMaterialNamingAnotherMaterialsTextureIsRefused)
{
    FreshSystem system(false);
    TileObjects tile;
    ProceduralMaterial* other = New<ProceduralMaterial>("Other");
    // `tile` resolved these textures in its constructor, so they already have an owner when
    // `other` claims them.
    other->m_TextureRefs = tile.material->m_TextureRefs;
    other->m_SubstancePackage = tile.material->m_SubstancePackage;
    other->m_PrototypeName = "Tile";
    other->m_Inputs = tile.material->m_Inputs;
    LogCapture log;
    other->LoadAndResolve(false);
    EXPECT_EQ(log.Count("Procedural material 'Other' names the texture 'Tile_fill' of another material and is not generated"), 1u) << log.Text();
    EXPECT_TRUE(other->IsBroken());
    EXPECT_EQ(tile.textures[0]->m_OwningMaterial, tile.material);
    std::vector<ProceduralMaterial*> both{tile.material, other};
    PackSubstances(both);
    // Being in the packed list does not revive a broken material: it stays without linked data.
    EXPECT_FALSE(other->IsLinked());
    system->QueueSubstance(tile.material);
    system->RunWorkerStepForTests();
    system->Update(0);
    EXPECT_EQ(tile.textures[0]->m_UploadState, kProceduralGenerated);

    // The named texture goes while images for it wait: only its own material's request held
    // one, and it goes with the texture.
    system->QueueSubstance(other);
    system->QueueSubstance(tile.material);
    // Update is held back until the texture is gone, so the finished images are still waiting in
    // the integration queue when it is destroyed.
    system->RunWorkerStepForTests();
    ProceduralTexture* fill = tile.textures[0];
    // Fills the slot, so that the destructor of `tile` does not destroy the fill a second time.
    tile.textures[0] = New<ProceduralTexture>("spare");
    DestroySingleObject(fill);
    system->Update(0);
    EXPECT_EQ(system->GetQueueSizesForTests(3), 0u);
    DestroySingleObject(other);
}

TEST(PackSubstances, GraphsOfOnePackageShareALinkAndEachMaterialKeepsItsOwnOutputs)
{
    FreshSystem system(false);
    TileObjects a;
    TileObjects b(1, 2, a.archive);
    // Without a kept copy m_BakedData would have no pixels for the comparisons at the end.
    a.material->m_Flags |= kProceduralKeepCopy;
    b.material->m_Flags |= kProceduralKeepCopy;
    std::vector<ProceduralMaterial*> materials{a.material, b.material};
    PackSubstances(materials);
    ASSERT_TRUE(a.material->IsLinked() && b.material->IsLinked());
    EXPECT_EQ(a.material->m_LinkedData, b.material->m_LinkedData);
    // The shared block counts one reference for each material linked to it.
    EXPECT_EQ(a.material->m_LinkedData->referenceCount, 2);
    // The same graph twice: the package went in twice and the second copy was renumbered.
    EXPECT_NE(a.textures[0]->m_SelectedIdentifier, b.textures[0]->m_SelectedIdentifier);
    EXPECT_NE(a.material->m_Inputs[0].internalIndex, b.material->m_Inputs[0].internalIndex);
    // The push mark and the prototype names serve a single packing and are reset after it, so a
    // later packing starts afresh.
    EXPECT_FALSE(a.archive->m_Pushed);
    EXPECT_TRUE(a.archive->m_PrototypeNames.empty());

    // Different colours for the two come out of the one shared block.
    SubstanceValue blue;
    blue.scalar[2] = blue.scalar[3] = 1.0f;
    // `b` is linked, so the value only waits in the pending queue until the QueueSubstance call
    // for `b` picks it up. An Update in between would drop it.
    system->QueueInput(b.material, "colour", blue);
    system->QueueSubstance(a.material);
    system->QueueSubstance(b.material);
    // A single step works through both queued requests, and one Update uploads both results.
    system->RunWorkerStepForTests();
    system->Update(0);
    EXPECT_EQ(Pixel(*a.textures[0], 0), (PixelBytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*b.textures[0], 0), (PixelBytes{0, 0, 255, 255}));

}

TEST(PackSubstances, TwoGraphsOfOnePackagePackedTogetherPushItOnce)
{
    FreshSystem system(false);
    // The package holds "Tile" and a copy of it named "Stripe" with identifiers of its own.
    texgraph::Package package = TilePackage();
    texgraph::PackageGraph stripe = package.graphs[0];
    stripe.name = "Stripe";
    // The new identifiers 3, 4, 12 and 13 avoid the 1, 2, 10 and 11 of "Tile". Nothing has to be
    // renumbered when the package goes in once, so the checks below can expect them unchanged.
    stripe.inputs[0].identifier = 3;
    stripe.inputs[1].identifier = 4;
    stripe.outputs[0].identifier = 12;
    stripe.outputs[1].identifier = 13;
    // The copied fill still names the colour input of "Tile" and must follow its own graph's. The
    // checker names no input and needs no such change.
    stripe.outputs[0].colourA = 3;
    package.graphs.push_back(stripe);
    TileObjects a;
    a.archive->SetPackageData(texgraph::WritePackage(package));
    TileObjects b(1, 2, a.archive);
    // The constructor set `b` up for "Tile"; its prototype, inputs and texture UIDs are all
    // redirected before anything is linked.
    b.material->m_PrototypeName = "Stripe";
    b.material->m_Inputs[0].internalIdentifier = 3;
    b.material->m_Inputs[1].internalIdentifier = 4;
    for (int i = 0; i < 2; ++i)
        b.textures[i]->m_SubstanceTextureUID = uint64_t(12 + i) << 32 | (12 + i);
    std::vector<ProceduralMaterial*> materials{a.material, b.material};
    PackSubstances(materials);
    ASSERT_TRUE(a.material->IsLinked() && b.material->IsLinked());
    EXPECT_EQ(a.material->m_LinkedData, b.material->m_LinkedData);
    // A second push of the package would have renumbered the second graph's identifiers.
    EXPECT_EQ(b.material->m_Inputs[0].linkedIdentifier, 3u);
    EXPECT_EQ(b.material->m_Inputs[1].linkedIdentifier, 4u);
    EXPECT_EQ(b.textures[0]->m_SelectedIdentifier, 12u);
    EXPECT_EQ(b.textures[1]->m_SelectedIdentifier, 13u);
}

TEST(PackSubstances, AlphaSourceAndLightmapFormatShapeTheChannels)
{
    FreshSystem system(false);
    TileObjects tile;
    ProceduralTexture& fill = *tile.textures[0];
    // The fill's alpha from the checker's red; an input altering the checker alters the fill.
    fill.m_AlphaSource = 5;
    // The seed input is listed as altering the checker alone. Packing has to add the fill, because
    // the fill's alpha now depends on the checker; otherwise a new seed would leave that alpha
    // stale.
    tile.material->m_Inputs[1].alteredTexturesUID = {kCheckerOutput};
    tile.textures[1]->SetLightmapFormat(4);
    tile.material->m_Flags |= kProceduralKeepCopy;
    LinkAndGenerate(*system, *tile.material);
    ASSERT_TRUE(tile.material->IsLinked());
    EXPECT_TRUE(fill.m_TextureFlags & kProceduralTextureAltered);
    EXPECT_EQ(tile.material->m_Inputs[1].alteredTexturesUID, (std::set<uint32_t>{kFillOutput, kCheckerOutput}));
    // Pixel 0 lies on a black checker cell and gets alpha 0, pixel 1 on a white one and gets 255.
    // The red of the fill itself is untouched.
    EXPECT_EQ(Pixel(fill, 0), (PixelBytes{255, 0, 0, 0}));
    EXPECT_EQ(Pixel(fill, 1), (PixelBytes{255, 0, 0, 255}));
    // Lightmap format 4: green inverted, the rest as they are (checker cell A is black).
    EXPECT_EQ(Pixel(*tile.textures[1], 0), (PixelBytes{0, 255, 0, 255}));
    // Cell B is white, so inverting green turns 255, 255, 255 into 255, 0, 255.
    EXPECT_EQ(Pixel(*tile.textures[1], 1), (PixelBytes{255, 0, 255, 255}));
}

TEST(PackSubstances, ClonesLinkFromThePackagesCacheAndFixedInputsMayBeMissing)
{
    FreshSystem system(false);
    TileObjects tile;
    ProceduralMaterial* clone = tile.material->Clone();
    ASSERT_TRUE(clone->m_Flags & kProceduralSharedCache);
    clone->RebuildTextures(); // its own textures, queued for linking
    EXPECT_EQ(system->GetQueueSizesForTests(0), 1u);
    system->RunWorkerStepForTests();
    ASSERT_TRUE(clone->IsLinked());
    EXPECT_TRUE(clone->m_LinkedData->fromPackageCache);
    // The cache is kept in the archive under the prototype name, where the second clone finds it.
    EXPECT_TRUE(tile.archive->HasLinkedBinaryData("Tile"));
    ProceduralMaterial* second = tile.material->Clone();
    second->m_Flags |= kProceduralConstantSizeAndSeed;
    second->RebuildTextures();
    system->RunWorkerStepForTests();
    ASSERT_TRUE(second->IsLinked()) << "the seed is fixed, so not finding it is no error";
    // Equal data pointers show that the second clone took over the cached result instead of
    // linking anew, although its flags differ.
    EXPECT_EQ(second->m_LinkedData->data, clone->m_LinkedData->data) << "linked from the cache";
    for (ProceduralMaterial* m : {clone, second})
    {
        // The list is copied first because it goes away with the material. The textures do not: a
        // rebuilt clone has its own, and they must be destroyed separately.
        std::vector<ProceduralTexture*> textures = m->m_Textures;
        DestroySingleObject(m);
        for (ProceduralTexture* t : textures)
            DestroySingleObject(t);
    }
}

TEST(PackSubstances, IdentifiersOfInputsAreFilledInFromTheirPackageAndFailuresBreakTheMaterial)
{
    FreshSystem system(false);
    TileObjects tile;
    // Zero stands for an identifier not known yet, which packing has to look up in the package.
    for (SubstanceInput& input : tile.material->m_Inputs)
        input.internalIdentifier = 0;
    std::vector<ProceduralMaterial*> one{tile.material};
    PackSubstances(one);
    ASSERT_TRUE(tile.material->IsLinked());
    EXPECT_EQ(tile.material->m_Inputs[0].internalIdentifier, kColourInput);
    EXPECT_EQ(tile.material->m_Inputs[1].internalIdentifier, kSeedInput);

    TileObjects broken;
    // Three bytes are no package, so the linker refuses them at the push, before any graph is
    // chosen.
    broken.archive->SetPackageData({1, 2, 3});
    LogCapture log;
    std::vector<ProceduralMaterial*> other{broken.material};
    PackSubstances(other);
    EXPECT_TRUE(broken.material->IsBroken());
    EXPECT_EQ(log.Count("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"), 1u);
}

TEST(ProceduralMaterial, ANewSeedOnAMaterialWithTheSeedFixedLinksItAgain)
{
    FreshSystem system(false);
    TileObjects tile;
    tile.material->m_Flags |= kProceduralConstantSizeAndSeed;
    std::vector<ProceduralMaterial*> one{tile.material};
    PackSubstances(one);
    ASSERT_TRUE(tile.material->IsLinked());
    // 0xFFFFFFFF marks an input that the linked graph does not have: with size and seed fixed, the
    // seed is no longer an input.
    EXPECT_EQ(tile.material->FindInput("$randomseed")->internalIndex, 0xFFFFFFFFu);
    SubstanceValue seed;
    seed.scalar[0] = 4;
    // No worker step follows, so this call itself must clear the flag and link again before it
    // returns. Otherwise the new seed would have no input to go to.
    tile.material->SetInputValue("$randomseed", seed);
    ASSERT_TRUE(tile.material->IsLinked());
    EXPECT_FALSE(tile.material->m_Flags & kProceduralConstantSizeAndSeed);
    EXPECT_NE(tile.material->FindInput("$randomseed")->internalIndex, 0xFFFFFFFFu) << "the seed is a real input now";
}
