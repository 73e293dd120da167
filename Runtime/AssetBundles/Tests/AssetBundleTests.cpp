/*
 * Builds small bundle containers in memory, feeds them through a web stream and checks what
 * extracting and unloading them does to the loaded objects, the stream's reference count and the
 * persistent manager's list of files. The tests that extract share one path: write the serialized
 * files, wrap them in a container, restart the manager, download, then extract. The source objects
 * are destroyed as soon as their bytes are built, so an object seen after extraction was loaded
 * from the bundle. Expected load orders come from the journal of the test classes, and refusals
 * are recognised by their log text.
 */
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Streaming/CachingManager.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Utilities/Tests/LogCapture.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using TestClasses::CurveHolder;
using TestClasses::Journal;

namespace
{
// The comma expression runs the registration during static initialization, before a test can
// create a bundle by class ID; the variable itself is not read.
[[maybe_unused]] const bool g_Registered = (RegisterClassCallbacks_AssetBundle(), true);

// The result belongs to the caller. The tests wrap it in Track, so that the fixture destroys it.
Object* Make(int classID, const char* name)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->SetName(name);
    return object;
}

// The defaults describe a bundle that passes the compatibility check; a refusal test changes one
// field at a time.
struct BundleOptions
{
    bool withBundleObject = true;
    uint32_t runtimeCompatibility = 1;
    // Pairs of class ID and serialization hash, compared with the hashes recorded in the build
    // settings.
    std::vector<std::pair<int, uint32_t>> classes;
};

// Holds one reference to a stream for the test.
struct StreamRef
{
    // After this Retain the count is 1, so a test that reads 2 knows that the bundle holds the
    // other reference.
    StreamRef() : stream(new WebStream(nullptr, 0, 0)) { stream->Retain(); }
    ~StreamRef() { stream->Release(); }
    WebStream* stream;
};

class AssetBundleTest : public PersistentFixture
{
protected:
    // A serialized file named `file`: the bundle at path id 1 (when asked), its main asset
    // "Main" at 2 needing "Dep" at 3 first, and "Other" at 4 under the path "sub/other".
    std::vector<uint8_t> BundleFile(const std::string& file, const BundleOptions& options = BundleOptions())
    {
        SerializedFileWriter writer(file);
        Object* main = Track(Make(CurveHolder::kClassID, "Main"));
        Object* dep = Track(Make(CurveHolder::kClassID, "Dep"));
        Object* other = Track(Make(CurveHolder::kClassID, "Other"));
        writer.AddObject(*main, 2);
        writer.AddObject(*dep, 3);
        writer.AddObject(*other, 4);
        if (options.withBundleObject)
        {
            auto* bundle = static_cast<AssetBundle*>(Track(Make(AssetBundle::kClassID, "bundle")));
            // The order gives the indices used below: 0 is Dep, 1 is Main, 2 is Other. The range
            // {0, 2} thus loads Dep and then Main, and {2, 1} loads Other alone.
            bundle->m_PreloadTable = {PPtr<Object>(dep), PPtr<Object>(main), PPtr<Object>(other)};
            bundle->m_MainAsset = {0, 2, PPtr<Object>(main)};
            // Entries must stay in byte-wise path order and in lower case, because a lookup folds
            // the requested name and not the stored paths.
            bundle->m_Container = {{"main", {0, 2, PPtr<Object>(main)}}, {"sub/other", {2, 1, PPtr<Object>(other)}}};
            bundle->m_RuntimeCompatibility = options.runtimeCompatibility;
            bundle->m_ClassCompatibility = options.classes;
            writer.AddObject(*bundle, 1);
        }
        const ByteArray bytes = writer.Build();
        // Destroyed after Build, since the writer was given references to these objects, and
        // before the bytes are used, so that later lookups cannot find the originals.
        DestroyTracked();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    std::vector<uint8_t> Container(std::vector<ContainerFile> files, bool compressed = false)
    {
        ContainerOptions options;
        options.compressed = compressed;
        options.dictionarySize = 1u << 16;
        return WriteContainer(files, options);
    }

    void Download(StreamRef& ref, const std::vector<uint8_t>& bytes)
    {
        ref.stream->FeedData(bytes.data(), bytes.size(), true);
        // Decoding has to be waited for before the error is read. A failing ASSERT leaves this
        // helper and not the test that called it.
        ref.stream->WaitAndUpdate();
        ASSERT_EQ(ref.stream->GetError(), "");
    }

    void TearDown() override
    {
        // One test points the build settings at a local variable; without this the pointer would
        // outlive it and reach the next test.
        SetBuildSettingsPtr(nullptr);
        PersistentFixture::TearDown();
    }
};
} // namespace

// A bundle made from a download loads its main asset after the asset's preload range, and a
// second request for the same stream answers the same bundle without registering again.
TEST_F(AssetBundleTest, ABundleLoadsItsMainAssetAfterItsPreloadRangeOncePerStream)
{
    // The stored and the compressed container must behave alike. Both passes use the same file
    // name, so the second also depends on the first having unloaded its file.
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> bytes = Container({{"CAB-one", BundleFile("CAB-one")}}, compressed);
        RestartManager();
        StreamRef ref;
        Download(ref, bytes);
        AssetBundle* bundle = ExtractAssetBundle(ref.stream, "http://127.0.0.1/one", true);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->GetHideFlags(), 4);
        EXPECT_EQ(ref.stream->GetReferenceCount(), 2) << "the bundle holds the stream";
        EXPECT_EQ(ExtractAssetBundle(ref.stream, "http://127.0.0.1/one", true), bundle);
        Journal().clear();
        Object* main = bundle->GetMainAsset();
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->GetName(), "Main");
        // Main's preload range covers table entries 0 and 1, so Dep is loaded before the asset
        // that needs it.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"holder#Dep", "holder#Main"}));
        Journal().clear();
        EXPECT_EQ(bundle->GetMainAsset(), main) << "an asset already loaded loads nothing else";
        EXPECT_TRUE(Journal().empty());
        // Folds to "sub/other", whose range {2, 1} adds one object to the journal.
        bundle->LoadAssetPreloadData("SUB/Other");
        EXPECT_EQ(Journal(), (std::vector<std::string>{"holder#Other"}));
        // Taken before the unload, which destroys the object that would answer it.
        const int mainID = main->GetInstanceID();
        AssetBundle::Unload(*bundle, true);
        EXPECT_EQ(LookupInstanceID(mainID), nullptr) << "unloading all objects destroys them";
        EXPECT_EQ(ref.stream->GetReferenceCount(), 1);
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-one"));
    }
}

// The prefix has to begin a file name, as "xCAB" shows, but it need not be on the first file, as
// the pair with "sharedassets0.assets" shows.
TEST_F(AssetBundleTest, OnlyContainersNamedAsBundlesAreAccepted)
{
    struct Case
    {
        std::vector<std::string> names;
        bool accepted;
    };
    const Case cases[] = {
        {{"CAB-x"}, true},
        {{"CustomAssetBundle-x"}, true},
        {{"BuildPlayer-x"}, true},
        {{"sharedassets0.assets", "BuildPlayer-x"}, true},
        {{"level0"}, false},
        {{"xCAB"}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<ContainerFile> files;
        for (const std::string& name : c.names)
            files.push_back({name, BundleFile(name)});
        const std::vector<uint8_t> bytes = Container(files);
        RestartManager();
        StreamRef ref;
        Download(ref, bytes);
        LogCapture log;
        AssetBundle* bundle = ExtractAssetBundle(ref.stream, "u", true);
        const std::string text = log.Text();
        EXPECT_EQ(bundle != nullptr, c.accepted) << c.names[0] << text;
        // Checked in both directions: a refusal must log the error, and an accepted bundle must
        // not.
        EXPECT_EQ(text.find("The quarn3d file is not a valid asset bundle.") != std::string::npos, !c.accepted) << c.names[0];
        if (bundle)
            AssetBundle::Unload(*bundle, true);
    }
}

TEST_F(AssetBundleTest, ASecondBundleWithTheSameFilesIsRefused)
{
    const std::vector<uint8_t> bytes = Container({{"CAB-same", BundleFile("CAB-same")}});
    RestartManager();
    // Two streams are needed: asking twice for the same stream would answer the first bundle
    // instead of colliding with its files.
    StreamRef first, second;
    Download(first, bytes);
    Download(second, bytes);
    AssetBundle* bundle = ExtractAssetBundle(first.stream, "first", true);
    ASSERT_NE(bundle, nullptr);
    LogCapture log;
    EXPECT_EQ(ExtractAssetBundle(second.stream, "second", true), nullptr);
    EXPECT_TRUE(log.Contains("The asset bundle 'second' can't be loaded because another asset bundle with the same files are already loaded"));
    // The first bundle is still valid after the refusal and is unloaded normally.
    AssetBundle::Unload(*bundle, true);
}

// A file that is not a serialized file fails its registration; the files registered before it
// are unloaded again, so nothing of the bundle stays registered.
TEST_F(AssetBundleTest, AFailedRegistrationUnloadsTheFilesRegisteredBeforeIt)
{
    // The unreadable file comes second, so that "CAB-good" is already registered when the failure
    // happens and has to be taken back.
    const std::vector<uint8_t> bytes = Container({{"CAB-good", BundleFile("CAB-good")}, {"CAB-bad", std::vector<uint8_t>(64, 0xEE)}});
    RestartManager();
    StreamRef ref;
    Download(ref, bytes);
    LogCapture log;
    EXPECT_EQ(ExtractAssetBundle(ref.stream, "broken", true), nullptr);
    EXPECT_TRUE(log.Contains("The asset bundle 'broken' can't be loaded because it was not built with the right version or build target."));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-good"));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-bad"));
}

TEST_F(AssetBundleTest, IncompatibleBundlesAreRefusedAndUnloaded)
{
    BuildSettings build;
    // The engine's side of the comparison. A hash of 0, as for class 114, counts as not recorded,
    // so a bundle may bring a different one, here 0x3333, and still load.
    build.runtimeClassHashes = {{49, 0x1111}, {114, 0}};
    SetBuildSettingsPtr(&build);
    struct Case
    {
        const char* what;
        BundleOptions options;
        const char* error;
        const char* warning;
    };
    BundleOptions classDiffers;
    classDiffers.classes = {{49, 0x2222}};
    BundleOptions unrecordedClass;
    unrecordedClass.classes = {{114, 0x3333}, {49, 0x1111}};
    BundleOptions runtimeZero;
    runtimeZero.runtimeCompatibility = 0;
    BundleOptions noBundleObject;
    // With no bundle object in the file the refusal has the same text as runtime compatibility 0.
    noBundleObject.withBundleObject = false;
    // A null error means that the bundle must load. A null warning means that no warning text is
    // looked for, not that the log must be empty.
    const Case cases[] = {
        {"class hash differs", classDiffers, "contains run-time classes of incompatible version",
         "AssetBundle loading failed because the CurveHolder class serialization hash does not match. Supported: 00001111, loading: 00002222"},
        {"class without a recorded hash", unrecordedClass, nullptr, nullptr},
        {"runtime compatibility 0", runtimeZero, "is not compatible with this newer version of the Quarn runtime", nullptr},
        {"no bundle object", noBundleObject, "is not compatible with this newer version of the Quarn runtime", nullptr},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Container({{"CAB-c", BundleFile("CAB-c", c.options)}});
        RestartManager();
        StreamRef ref;
        Download(ref, bytes);
        LogCapture log;
        AssetBundle* bundle = ExtractAssetBundle(ref.stream, "u", true);
        log.Text();
        EXPECT_EQ(bundle == nullptr, c.error != nullptr) << c.what << log.Text();
        if (c.error)
        {
            EXPECT_TRUE(log.Contains(std::string("The asset bundle 'u' could not be loaded because it ") + c.error)) << c.what << log.Text();
            // A refused bundle must give its file back; the next case registers "CAB-c" again.
            EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-c")) << c.what;
        }
        if (c.warning)
        {
            EXPECT_TRUE(log.Contains(c.warning)) << c.what << log.Text();
        }
        if (bundle)
            AssetBundle::Unload(*bundle, true);
    }
}

// Unloading without the loaded objects keeps them, but nothing loads from the bundle again; a
// bundle without files of its own logs that and stays.
TEST_F(AssetBundleTest, UnloadingKeepsOrDestroysTheLoadedObjectsAsAsked)
{
    const std::vector<uint8_t> bytes = Container({{"CAB-keep", BundleFile("CAB-keep")}});
    RestartManager();
    StreamRef ref;
    Download(ref, bytes);
    AssetBundle* bundle = ExtractAssetBundle(ref.stream, "keep", true);
    ASSERT_NE(bundle, nullptr);
    // Tracked because Unload with false leaves the object alive, and the fixture then has to
    // destroy it.
    Object* main = Track(bundle->GetMainAsset());
    ASSERT_NE(main, nullptr);
    // Both IDs are read while the objects surely exist; the bundle is destroyed by the next call.
    const int mainID = main->GetInstanceID(), bundleID = bundle->GetInstanceID();
    AssetBundle::Unload(*bundle, false);
    EXPECT_EQ(LookupInstanceID(mainID), main);
    EXPECT_EQ(LookupInstanceID(bundleID), nullptr);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-keep"));
    // Objects that stay loaded do not keep the stream: its reference goes with the bundle.
    EXPECT_EQ(ref.stream->GetReferenceCount(), 1);

    // Made by hand and not loaded from a file, so Unload finds nothing to unload, logs that and
    // leaves the object in place.
    auto* loose = static_cast<AssetBundle*>(Track(Make(AssetBundle::kClassID, "loose")));
    LogCapture log;
    AssetBundle::Unload(*loose, true);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Resource file has already been unloaded."), std::string::npos) << text;
    EXPECT_EQ(LookupInstanceID(loose->GetInstanceID()), loose);
}

// A download decoded into the disk cache makes a bundle whose files are read from the entry
// folder.
TEST_F(AssetBundleTest, ABundleDecodedIntoTheDiskCacheIsReadFromTheCacheFolder)
{
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/quarn-bundlecache-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    SetCacheLibraryFolderForTests(dir);
    ResetCachingManagerForTests();
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> bytes = Container({{"CAB-one", BundleFile("CAB-one")}}, compressed);
        RestartManager();
        const std::string url = "http://127.0.0.1/one.unity3d";
        // The URL is the same in both passes and the second argument differs, so the passes do not
        // ask the cache for the same pair.
        WebStream* stream = new WebStream(url.c_str(), compressed ? 2 : 1, 0);
        stream->Retain();
        testing::internal::CaptureStdout();
        stream->FeedData(bytes.data(), bytes.size(), true);
        stream->WaitAndUpdate();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(stream->GetError(), "");
        // A non-empty folder shows that the download went to disk; without this check the test
        // could pass on files held in memory.
        ASSERT_NE(stream->GetDecoder()->GetCacheEntryFolder(), "");
        AssetBundle* bundle = ExtractAssetBundle(stream, url, true);
        ASSERT_NE(bundle, nullptr);
        Object* main = bundle->GetMainAsset();
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->GetName(), "Main");
        const int mainID = main->GetInstanceID();
        AssetBundle::Unload(*bundle, true);
        EXPECT_EQ(LookupInstanceID(mainID), nullptr);
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("CAB-one"));
        // Released by hand because StreamRef makes its stream without a URL.
        stream->Release();
    }
    ResetCachingManagerForTests();
    SetCacheLibraryFolderForTests("");
    // Removed last, after the caching manager has been reset and pointed away from the directory.
    std::filesystem::remove_all(dir);
}
