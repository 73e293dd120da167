/*
 * Exercises the scene's lightmap settings: the list of lightmaps and its size limit, the lightmaps
 * mode, the shader state set up for drawing, saving and loading, and the merge done by an additive
 * load. The small helpers build settings, textures and lists, and the tests then compare results
 * with device parameters, global shader keywords or captured log text. Keywords, device
 * parameters, the global manager slot and the persistent manager outlive a single call, so the
 * tests plant known values or restore what they installed. Objects are made by class ID and
 * destroyed explicitly. Textures stay alive while settings still need to resolve them, except
 * where a dead reference is the point.
 */
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Serialize/Tests/MemorySerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// The caller owns the result and has to release it, because no smart pointer or fixture does so.
LightmapSettings* NewLightmapSettings()
{
    return static_cast<LightmapSettings*>(Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

Texture2D* NewLightmapTexture()
{
    auto* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Allocate(4, 4, kTexFormatRGBA32, 0, 1, 0);
    return t;
}

// Copies one entry count times, so the entries share the same textures. With the default arguments
// the references are null, which is enough for tests that look only at list size. The third map is
// never filled in here.
std::vector<LightmapData> Lightmaps(int count, Texture2D* lightmap = nullptr, Texture2D* indirect = nullptr)
{
    LightmapData data;
    data.m_Lightmap = lightmap;
    data.m_IndirectLightmap = indirect;
    return std::vector<LightmapData>(size_t(count), data);
}

// Reads process-wide state, so the answer reflects whichever setup call ran last.
bool KeywordOn(int keyword) { return GetGlobalKeywordSet().IsEnabled(keyword); }

// Looks up the slot by shader property name, so the tests need no fixed slot numbers. The name is
// streamed into the failure text to show which lookup failed.
int BuiltinTexEnv(const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinTexEnvParam(name, &index)) << name;
    return index;
}
} // namespace

TEST(LightmapSettings, AppendingStopsAtTheLimitAndSaysHowManyWereKept)
{
    // The limit cuts an append short instead of rejecting it: 250 existing plus 10 leaves room for
    // 254 - 250 = 4. A full list keeps 0 and still logs, while appending nothing to a short list
    // logs nothing.
    struct Case
    {
        int existing, appended, expectedCount;
        const char* message; // empty: no error
    } cases[] = {
        {250, 10, 254, "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps."},
        {254, 3, 254, "Can't append 3 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps."},
        {0, 5, 5, ""},
        {3, 0, 3, ""},
    };
    for (const Case& c : cases)
    {
        LightmapSettings* settings = NewLightmapSettings();
        settings->SetLightmaps(Lightmaps(c.existing));
        // Capture starts after the initial list is set, so only messages from the append are
        // examined.
        LogCapture log;
        settings->AppendLightmaps(Lightmaps(c.appended));
        EXPECT_EQ(int(settings->GetLightmaps().size()), c.expectedCount) << c.existing << "+" << c.appended;
        // The texture ID list runs parallel to the lightmap list and has to be cut at the same
        // length.
        EXPECT_EQ(settings->GetLightmapTextureIDs().size(), settings->GetLightmaps().size());
        if (*c.message)
            EXPECT_TRUE(log.Contains(c.message)) << c.existing << "+" << c.appended;
        else
            EXPECT_FALSE(log.Contains("Can't append")) << c.existing << "+" << c.appended;
        DestroySingleObject(settings);
    }
}

TEST(LightmapSettings, SetupSelectsTheVariantAndBindsTheTextures)
{
    Texture2D* lightmap = NewLightmapTexture();
    Texture2D* indirect = NewLightmapTexture();
    // This is a reference to the device's own values, so reads after each setup call see what that
    // call bound.
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    CreateBuiltinTextures();
    // Taken after the built-in textures are created. Requiring a nonzero ID keeps the fallback
    // checks below from matching an empty slot.
    const TextureID black = GetBuiltinBlackTextureID();
    ASSERT_NE(black, 0);

    // Index 2 is the last valid one in a list of three, and 5 and -1 miss it on either side. The
    // order matters too: the failing cases follow the directional one, so they also show that a
    // failed setup turns off the directional keyword left on before them.
    struct Case
    {
        const char* what;
        int mode, index;
        bool withIndirect, result, directional;
    } cases[] = {
        {"dual, no indirect map", kDualLightmapsMode, 1, false, true, false},
        {"dual, indirect map", kDualLightmapsMode, 0, true, true, false},
        {"directional", kDirectionalLightmapsMode, 2, true, true, true},
        {"index past the list", kDualLightmapsMode, 5, true, false, false},
        {"no lightmap", kDualLightmapsMode, -1, true, false, false},
    };
    for (const Case& c : cases)
    {
        LightmapSettings* settings = NewLightmapSettings();
        settings->SetLightmapsMode(c.mode);
        settings->SetLightmaps(Lightmaps(3, lightmap, c.withIndirect ? indirect : nullptr));
        // Plants a marker that no case passes in as its scale and offset. If setup returns false,
        // finding 9 still there proves that the vector was not written.
        values.SetVectorParam(kShaderVecLightmapST, 9, 9, 9, 9);
        const Vector4f st(0.5f, 0.25f, 0.125f, 0.75f);
        EXPECT_EQ(SetupLightmaps(settings, c.index, st, true), c.result) << c.what;
        EXPECT_EQ(KeywordOn(kKeywordLightmapOn), c.result) << c.what;
        EXPECT_EQ(KeywordOn(kKeywordLightmapOff), !c.result) << c.what;
        EXPECT_EQ(KeywordOn(kKeywordDirLightmapOn), c.directional) << c.what;
        EXPECT_EQ(KeywordOn(kKeywordDirLightmapOff), !c.directional) << c.what;
        if (c.result)
        {
            EXPECT_EQ(values.texEnvs[BuiltinTexEnv("quarn_Lightmap")].textureID, lightmap->GetDeviceTextureID()) << c.what;
            // An entry without an indirect map gets the black texture, so a texture from an
            // earlier draw does not stay bound in that slot.
            EXPECT_EQ(values.texEnvs[BuiltinTexEnv("quarn_LightmapInd")].textureID, c.withIndirect ? indirect->GetDeviceTextureID() : black)
                << c.what;
            EXPECT_EQ(values.texEnvs[BuiltinTexEnv("quarn_LightmapThird")].textureID, black) << c.what;
            const float* v = values.GetVectorParam(kShaderVecLightmapST);
            EXPECT_EQ(Vector4f(v[0], v[1], v[2], v[3]), st) << c.what;
            // The matrix carries the same transform as the vector: scale in elements 0 and 5,
            // offset in 12 and 13. A coordinate of (1, 1) maps to (0.5 + 0.125, 0.25 + 0.75) =
            // (0.625, 1).
            const float expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0.125f, 0.75f, 0, 1};
            const float* m = values.GetMatrixParam(kShaderMatLightmapMatrix);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(m[i], expected[i]) << c.what << " element " << i;
        }
        else
        {
            EXPECT_EQ(values.GetVectorParam(kShaderVecLightmapST)[0], 9.0f) << c.what; // nothing bound
        }
        DestroySingleObject(settings);
    }
    // Without settings at all the object draws unlightmapped.
    EXPECT_FALSE(SetupLightmaps(nullptr, 0, Vector4f(1, 1, 0, 0), false));
    EXPECT_TRUE(KeywordOn(kKeywordLightmapOff));
    // The textures are shared by the cases, so they go only after the last settings object that
    // refers to them.
    DestroySingleObject(lightmap);
    DestroySingleObject(indirect);
}

TEST(LightmapSettings, ALightmapThatDoesNotResolveDrawsUnlightmapped)
{
    Texture2D* lightmap = NewLightmapTexture();
    LightmapSettings* settings = NewLightmapSettings();
    settings->SetLightmaps(Lightmaps(1, lightmap));
    // The order is the test: the settings take their texture IDs while the lightmap exists, then
    // it is destroyed, and only the awake call looks the reference up again. Index 0 is still
    // within the list, so the refusal comes from the unresolved texture and not from the range.
    DestroySingleObject(lightmap);
    settings->AwakeAfterLoad(kDidLoadFromDisk); // the texture IDs are taken again: the lightmap is gone
    EXPECT_FALSE(SetupLightmaps(settings, 0, Vector4f(1, 1, 0, 0), false));
    EXPECT_TRUE(KeywordOn(kKeywordLightmapOff));
    DestroySingleObject(settings);
}

TEST(LightmapSettings, DualLightmapsInForwardOnlyInDualMode)
{
    LightmapSettings* settings = NewLightmapSettings();
    // Set once, before the loop. The getter combines the flag with the current mode, so changing
    // the mode alone switches the answer.
    settings->SetUseDualLightmapsInForward(true);
    for (int mode = 0; mode < 4; ++mode)
    {
        settings->SetLightmapsMode(mode);
        EXPECT_EQ(settings->UseDualLightmapsInForward(), mode == kDualLightmapsMode) << GetLightmapsModeName(mode);
    }
    DestroySingleObject(settings);
}

TEST(LightmapSettings, RoundTripsThroughItsSerializedForm)
{
    Texture2D* lightmap = NewLightmapTexture();
    Texture2D* indirect = NewLightmapTexture();
    LightmapSettings* source = NewLightmapSettings();
    source->SetLightmapsMode(kDirectionalLightmapsMode);
    source->SetUseDualLightmapsInForward(true);
    std::vector<LightmapData> list = Lightmaps(2, lightmap);
    list[1].m_IndirectLightmap = indirect;
    list[1].m_ThirdLightmap = lightmap; // kept in memory only
    source->SetLightmaps(list);
    ByteArray bytes;
    // The sum is 56 bytes. Each entry writes two 8-byte references, 16 bytes per entry; writing
    // the third map as well would add 16 more and break the match.
    SerializeObjectToBuffer(*source, bytes);
    // Probe reference (8), count (4), two entries of two references (32), mode, colour space, flag aligned.
    EXPECT_EQ(bytes.size(), 8 + 4 + 32 + 4 + 4 + 4u);

    LightmapSettings* loaded = NewLightmapSettings();
    // The returned count must equal the buffer size, which shows that reading consumed exactly
    // what writing produced.
    ASSERT_EQ(DeserializeObjectFromBuffer(*loaded, bytes), bytes.size());
    // The texture IDs are not part of the saved bytes and are rebuilt here from the references,
    // which resolve because both textures are still alive.
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetLightmapsMode(), kDirectionalLightmapsMode);
    ASSERT_EQ(loaded->GetLightmaps().size(), 2u);
    EXPECT_EQ(loaded->GetLightmaps()[1].m_IndirectLightmap, PPtr<Texture2D>(indirect));
    ASSERT_EQ(loaded->GetLightmapTextureIDs().size(), 2u);
    EXPECT_EQ(loaded->GetLightmapTextureIDs()[1].lightmap, uint32_t(lightmap->GetDeviceTextureID()));
    EXPECT_EQ(loaded->GetLightmapTextureIDs()[1].third, 0u);
    EXPECT_EQ(loaded->GetLightProbes(), nullptr);
    // In directional mode the getter would report false even for a saved flag, so the mode is
    // switched to reveal that the flag survived loading.
    loaded->SetLightmapsMode(kDualLightmapsMode);
    EXPECT_TRUE(loaded->UseDualLightmapsInForward());
    // The casts give the braced list a single element type, which the range-based loop needs in
    // order to deduce it.
    for (Object* o : {static_cast<Object*>(source), static_cast<Object*>(loaded), static_cast<Object*>(lightmap),
                      static_cast<Object*>(indirect)})
        DestroySingleObject(o);
}

TEST(LightmapSettings, AnAdditiveLoadAppendsItsLightmapsAndMovesItsRenderersPastTheCurrentOnes)
{
    LightmapSettings* current = NewLightmapSettings();
    current->SetLightmaps(Lightmaps(2));
    SetGlobalManager(kLightmapSettings, current);
    LightmapSettings* loaded = NewLightmapSettings();
    loaded->SetLightmapsMode(kDirectionalLightmapsMode);
    loaded->SetLightmaps(Lightmaps(3));
    // The merge destroys the loaded settings, so the ID is taken now; afterwards the pointer must
    // not be used.
    const int loadedID = loaded->GetInstanceID();

    cameratest::Shown lit("Lit"), unlit("Unlit"), before("Before");
    // Index 1 counts within the loaded list. The current list already holds 2 lightmaps, so after
    // the merge the same lightmap sits at 1 + 2 = 3. The unlit renderer keeps -1, since shifting
    // it would give it a lightmap.
    lit.renderer->SetLightmapIndex(1);
    before.renderer->SetLightmapIndex(0); // already in the scene: not in the queue
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*lit.renderer);
    queue.Add(*unlit.renderer);

    LogCapture log;
    MergeAdditiveLightmaps(queue);
    EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. Loaded: "
                             "Directional Lightmaps. Will use: Dual Lightmaps."));
    EXPECT_EQ(current->GetLightmaps().size(), 5u);
    EXPECT_EQ(current->GetLightmapsMode(), kDualLightmapsMode);
    EXPECT_EQ(lit.renderer->GetLightmapIndex(), 3);
    EXPECT_EQ(unlit.renderer->GetLightmapIndex(), -1);
    EXPECT_EQ(before.renderer->GetLightmapIndex(), 0);
    EXPECT_EQ(LookupInstanceID(loadedID), nullptr); // the loaded settings are gone
    EXPECT_EQ(GetLightmapSettings(), current);
    // Clears the global slot before destroying the object, so later code does not find a dangling
    // manager.
    SetGlobalManager(kLightmapSettings, nullptr);
    DestroySingleObject(current);
}

// Settings written by the serialized-file writer read back as written; with
// QUARN_WRITE_FUZZ_CORPUS set to a folder the file seeds the serialized-file fuzz target's
// corpus there ("lightmaps").
TEST(LightmapSettings, SettingsReadBackFromASerializedFile)
{
    // Remembers whether this test created the manager, so that a manager already in place is left
    // running at the end.
    const bool ownManager = GetPersistentManagerPtr() == nullptr;
    if (ownManager)
        new PathNamePersistentManager();
    LightmapSettings* settings = NewLightmapSettings();
    settings->SetLightmaps(Lightmaps(3));
    settings->SetLightmapsMode(kDirectionalLightmapsMode);
    settings->SetUseDualLightmapsInForward(true);
    SerializedFileWriter writer("lightmaps");
    // The object is stored under identifier 1, the same one ReadObject asks for below.
    writer.AddObject(*settings, 1);
    ByteArray bytes = writer.Build();

    MemorySerializedFile memory;
    ASSERT_TRUE(memory.Open("lightmaps", bytes));
    SerializedFile& file = memory.file;
    ASSERT_EQ(file.GetObjects().size(), 1u);
    Object* object = nullptr;
    ASSERT_TRUE(file.ReadObject(1, -2, true, true, object));
    ASSERT_NE(object, nullptr);
    // The class is checked first because the static_cast that follows does no checking of its own.
    ASSERT_EQ(object->GetClassID(), LightmapSettings::kClassID);
    const LightmapSettings& read = *static_cast<LightmapSettings*>(object);
    EXPECT_EQ(read.GetLightmaps().size(), 3u);
    EXPECT_EQ(read.GetLightmapsMode(), kDirectionalLightmapsMode);
    EXPECT_FALSE(read.UseDualLightmapsInForward()); // only in dual mode

    // The asserts above leave the test on failure, so a file that could not be opened or read
    // never reaches the corpus. Binary mode keeps the bytes unchanged, and the folder must already
    // exist because the stream does not create it.
    if (const char* out = std::getenv("QUARN_WRITE_FUZZ_CORPUS"))
    {
        std::ofstream corpus(std::string(out) + "/lightmaps", std::ios::binary);
        corpus.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    DeleteObjectWithoutUnregister(object);
    DestroySingleObject(settings);
    if (ownManager)
        DestroyPersistentManager();
}
