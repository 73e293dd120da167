// Script components in the bundle descriptions, with the managed runtime hosted as the builder
// hosts it (one runtime per process; every build here names the same assemblies as the test
// bundle, so they share it): the test bundle's scripts read back through the engine as
// described, the script assets and script list are made, and bad script descriptions are
// refused with their message and write nothing. The builder runs as its own process where the
// runtime must fail to start.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Descriptions = std::map<std::string, std::string>;

constexpr int kGlobalGameManagerClassID = 6;
// The test bundle's script list (its mainData's Mono manager).
const std::vector<std::string> kAssemblies{"QuarnEngine.dll",   "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "ContentFixtures.dll",
                                           "PexlaCore.dll",     "BoardFixtures.dll", "BindingFixtures.dll"};

std::string Env(const char* name, const char* fallback = ".")
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

class ScriptEnvironment : public testing::Environment
{
public:
    void SetUp() override { StartBundleObjectModel(); }
    void TearDown() override
    {
        StopBundleScripting();
        StopBundleObjectModel();
    }
};
[[maybe_unused]] testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptEnvironment);

// mainData with the test bundle's Mono manager and these objects.
std::string MainData(const std::string& objects)
{
    return R"({"objects": [{"class": "MonoManager", "name": "MonoManager", "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "",
        "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "ContentFixtures.dll"]}})" +
           (objects.empty() ? "" : ", " + objects) + "]}";
}

// A game object "G" with a transform and one script component "G/S" of `script` with `fields`.
std::string Scripted(const std::string& script, const std::string& fields)
{
    return R"({"class": "GameObject", "name": "G", "fields": {"m_Component": [{"first": 4, "second": "@G/T"}, {"first": 114, "second": "@G/S"}]}},
              {"class": "Transform", "name": "G/T", "fields": {"m_GameObject": "@G"}},
              {"class": "MonoBehaviour", "name": "G/S", "script": ")" +
           script + R"(", "fields": {"m_GameObject": "@G")" + (fields.empty() ? "" : ", " + fields) + "}}";
}

class BundleScripts : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() / ("quarn-scripts-" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "in");
        fs::create_directories(m_Root / "out");
        fs::create_directory_symlink(fs::path(Env("QUARN_DATA")) / "Managed", m_Root / "out" / "Managed");
    }
    void TearDown() override
    {
        if (GetPersistentManagerPtr())
            DestroyPersistentManager();
        SetCurrentDirectoryString("");
        fs::remove_all(m_Root);
    }
    std::vector<FileDescription> Load(const Descriptions& descriptions)
    {
        for (const auto& [name, text] : descriptions)
        {
            fs::create_directories((m_Root / "in" / name).parent_path());
            EXPECT_TRUE(WriteBytesToFile(text.data(), text.size(), (m_Root / "in" / name).string()));
        }
        return LoadDescriptionFolder((m_Root / "in").string());
    }
    std::string BuildError(const Descriptions& descriptions)
    {
        try
        {
            BuildDescribedFiles(Load(descriptions), (m_Root / "out").string(), nullptr);
        }
        catch (const ContentError& error)
        {
            return error.what();
        }
        return "";
    }
    fs::path m_Root;
};

// The test bundle's own files, read through the engine's reader with the runtime: every field
// the descriptions give, of every script kind, nested and in arrays and lists, with references
// into the scene, other scripts, the game bundle's assets and between scriptable objects.
TEST_F(BundleScripts, TheTestBundleReadsBackAsDescribed)
{
    const std::string source = Env("QUARN_SOURCE");
    SetBuiltFilesFolder(Env("QUARN_DATA"));
    UseSourceArtFolders();
    const std::vector<FileDescription> files = LoadLayeredDescriptions(source + "/Data/Bundle", source + "/Data/TestBundle");
    StartBundleScripting(Env("QUARN_TEST_DATA"), kAssemblies, "the test");
    new PathNamePersistentManager();
    SetCurrentDirectoryString(Env("QUARN_TEST_DATA"));
    int scripted = 0;
    std::vector<int> loaded;
    for (const FileDescription& file : files)
    {
        // The base's files are the game bundle's, which its own tests read, except for its
        // script components: those need the runtime, so they are read here.
        if (file.isImage)
            continue;
        const bool base = file.source.rfind("Bundle/", 0) == 0;
        for (const ObjectDescription& d : file.objects)
        {
            if (base && d.script.empty())
                continue;
            // The global managers are the game's settings (read by its own tests) and scene
            // lists; reading a Mono manager would load the assemblies again into the runtime.
            if (IsDerivedFromClassID(d.classID, kGlobalGameManagerClassID))
                continue;
            const int id = GetPersistentManager().GetInstanceIDFromPathAndLocalID(file.bundlePath, d.pathID);
            Object* object = LoadObjectForInstanceID(id);
            ASSERT_NE(object, nullptr) << file.source << ": " << d.name;
            loaded.push_back(id);
            scripted += !d.script.empty();
            EXPECT_EQ(FirstDifferenceWithin(d.fields, DescribedObjectValuesInBundle(d, file, files), LoadedObjectValues(*object, files)), "")
                << file.source << ": " << d.name;
        }
    }
    EXPECT_GE(scripted, 10);
    for (int id : loaded)
        if (Object* object = LookupInstanceID(id))
            DestroyObjectWithLock(object);
}

// One script asset per script class, after the objects of mainData in class order (or at its
// place in the built-in resources for a built-in script), each in the Mono manager's list.
TEST_F(BundleScripts, ScriptAssetsAndTheScriptListAreMadeFromTheScriptsNamed)
{
    std::vector<FileDescription> files =
        Load({{"mainData.json", MainData(R"({"class": "MonoBehaviour", "name": "P1", "script": "QuarnTests.Content.Peer"},
                                            {"class": "MonoBehaviour", "name": "P2", "script": "QuarnTests.Content.Peer", "pathID": 40},
                                            {"class": "MonoBehaviour", "name": "K", "script": "QuarnTests.Content.EveryKind"})")},
              {"level0.json", R"({"objects": [{"class": "MonoBehaviour", "name": "C", "script": "QuarnTests.Content.Cell"}]})"}});
    AddScriptAssets(files, (m_Root / "out").string());
    const FileDescription& mainData = files[1];
    ASSERT_EQ(mainData.bundlePath, "mainData");
    std::vector<std::string> assets;
    for (const ObjectDescription& d : mainData.objects)
        if (d.className == "MonoScript")
            assets.push_back(d.name + " " + std::to_string(d.pathID) + " " + d.fields["m_Namespace"].get<std::string>() + " " +
                             d.fields["m_ClassName"].get<std::string>() + " " + d.fields["m_AssemblyName"].get<std::string>());
    EXPECT_EQ(assets, (std::vector<std::string>{"MonoScript QuarnTests.Content.Cell 42 QuarnTests.Content Cell ContentFixtures.dll",
                                                "MonoScript QuarnTests.Content.EveryKind 43 QuarnTests.Content EveryKind ContentFixtures.dll",
                                                "MonoScript QuarnTests.Content.Peer 44 QuarnTests.Content Peer ContentFixtures.dll"}));
    EXPECT_EQ(mainData.objects[0].fields["m_Scripts"],
              Json::parse(R"(["mainData:@MonoScript QuarnTests.Content.Cell", "mainData:@MonoScript QuarnTests.Content.EveryKind",
                              "mainData:@MonoScript QuarnTests.Content.Peer"])"));
    EXPECT_TRUE(files[0].objects.size() == 1) << "the scripts of other files live in mainData";
}

// A script whose fields were given writes them, and one without fields its script's defaults;
// a game object lists script components by class 114.
TEST_F(BundleScripts, ScriptComponentsAreWrittenWithTheirScripts)
{
    ASSERT_EQ(BuildError({{"mainData.json", MainData(Scripted("QuarnTests.Content.Peer", R"("number": 5, "back": null)"))}}), "");
    EXPECT_TRUE(fs::exists(m_Root / "out" / "mainData"));
}

struct BadCase
{
    const char* what;
    std::string objects; // of mainData, after the Mono manager
    const char* message;
};
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

const BadCase kBadCases[] = {
    {"unknown script class", Scripted("QuarnTests.Content.Missing", ""),
     "mainData.json: object \"G/S\" (MonoBehaviour QuarnTests.Content.Missing): unknown script class \"QuarnTests.Content.Missing\""},
    {"class that is not a script", Scripted("QuarnTests.Content.PlainClass", ""),
     "\"QuarnTests.Content.PlainClass\" is not a script component or scriptable object: The class defined in the script file named "
     "'QuarnTests.Content.PlainClass' is not derived from MonoBehaviour or ScriptableObject!"},
    {"abstract script", Scripted("QuarnTests.Content.AbstractScript", ""), "is abstract. The script class can't be abstract!"},
    {"scriptable object on a game object", Scripted("QuarnTests.Content.Palette", ""),
     "\"QuarnTests.Content.Palette\" is a scriptable object, which stands alone: a game object carries script components only"},
    {"field the script does not keep", Scripted("QuarnTests.Content.Peer", R"("numbr": 1)"),
     "object \"G/S\" (MonoBehaviour QuarnTests.Content.Peer): field \"numbr\": no such field in QuarnTests.Content.Peer"},
    {"private field", Scripted("QuarnTests.Content.SceneSwitch", R"("m_Seen": 1)"), "field \"m_Seen\": no such field"},
    {"value of the wrong kind", Scripted("QuarnTests.Content.Peer", R"("number": "many")"),
     "field \"number\": expects a number (int), got string \"many\""},
    {"nested value of the wrong kind", Scripted("QuarnTests.Content.EveryKind", R"("settings": {"entry": {"id": 1.5}})"),
     "field \"settings.entry.id\": expects an integer (int), got number 1.5"},
    {"array element of the wrong kind", Scripted("QuarnTests.Content.EveryKind", R"("words": ["a", 2])"),
     "field \"words[1]\": expects a string, got number 2"},
    {"number for a truth value", Scripted("QuarnTests.Content.EveryKind", R"("flag": 1)"), "field \"flag\": expects true or false, got number 1"},
    {"reference to a missing object", Scripted("QuarnTests.Content.Peer", R"("back": "@Nobody")"),
     "field \"back\": \"@Nobody\" names no object of mainData"},
    {"reference to a game object for a script", Scripted("QuarnTests.Content.Peer", R"("back": "@G")"),
     "field \"back\": \"@G\" is a QuarnEngine.GameObject, not a EveryKind"},
    {"reference to another script class", Scripted("QuarnTests.Content.Peer", R"("back": "@G/S")"),
     "field \"back\": \"@G/S\" is a QuarnTests.Content.Peer, not a EveryKind"},
    {"reference to another engine class", Scripted("QuarnTests.Content.EveryKind", R"("texture": "@G/T")"),
     "field \"texture\": \"@G/T\" is a QuarnEngine.Transform, not a Texture2D"},
    {"reference in a list to another class", Scripted("QuarnTests.Content.EveryKind", R"("targets": ["@G", "@G/T"])"),
     "field \"targets[1]\": \"@G/T\" is a QuarnEngine.Transform, not a GameObject"},
    {"script given as a field", Scripted("QuarnTests.Content.Peer", R"("m_Script": null)"), "field \"m_Script\": the script is given by \"script\""},
};

class BadScriptDescription : public BundleScripts, public testing::WithParamInterface<BadCase>
{
};

TEST_P(BadScriptDescription, IsRefusedWithItsMessageAndWritesNothing)
{
    const std::string error = BuildError({{"mainData.json", MainData(GetParam().objects)}});
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(m_Root / "out"))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"Managed"});
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BadScriptDescription, testing::ValuesIn(kBadCases), [](const testing::TestParamInfo<BadCase>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// The builder as its own process: the runtime's own message when it cannot start (no engine
// module), a present assembly that does not load, and a script's defaults.
using RunResult = CommandResult;
RunResult RunBuilder(const std::string& arguments) { return RunCommandLine(std::string(QUARN_BUNDLE_BUILDER) + " " + arguments); }

TEST_F(BundleScripts, ABuildWhoseRuntimeCannotStartFailsWithTheRuntimesMessage)
{
    Load({{"mainData.json", MainData(Scripted("QuarnTests.Content.Peer", ""))}});
    fs::remove(m_Root / "out" / "Managed");
    fs::create_directories(m_Root / "out" / "Managed");
    const RunResult r = RunBuilder((m_Root / "in").string() + " " + (m_Root / "out").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("script components need the managed runtime, which could not start: the engine module " +
                            (m_Root / "out").string() + "/Managed/QuarnEngine.dll could not be loaded"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(m_Root / "out" / "mainData"));
}

TEST_F(BundleScripts, AnAssemblyThatDoesNotLoadIsRefused)
{
    Load({{"mainData.json", R"({"objects": [{"class": "MonoManager", "name": "MonoManager", "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "",
              "Broken.dll", "ContentFixtures.dll"]}}, )" + Scripted("QuarnTests.Content.Peer", "") + "]}"}});
    fs::remove(m_Root / "out" / "Managed");
    fs::create_directories(m_Root / "out" / "Managed");
    for (const char* file : {"QuarnEngine.dll", "ContentFixtures.dll"})
        fs::create_symlink(fs::path(Env("QUARN_DATA")) / "Managed" / file, m_Root / "out" / "Managed" / file);
    ASSERT_TRUE(WriteBytesToFile("not an assembly", 15, (m_Root / "out" / "Managed" / "Broken.dll").string()));
    const RunResult r = RunBuilder((m_Root / "in").string() + " " + (m_Root / "out").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("mainData.json: object \"MonoManager\" (MonoManager): field \"m_AssemblyNames[2]\": the assembly " +
                            (m_Root / "out").string() + "/Managed/Broken.dll could not be loaded"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(m_Root / "out" / "mainData"));
}

// A layer away from its base, as the bundle benchmark builds: the game's descriptions (their
// art beside them) under a main data of the test's assemblies and a scene with scripts.
TEST_F(BundleScripts, ALayerAwayFromTheGameBundleBuildsOverIt)
{
    Load({{"mainData.json", R"({"objects": [{"class": "BuildSettings", "name": "BuildSettings", "fields": {"levels": ["Start", "Layer"]}},
              {"class": "MonoManager", "name": "MonoManager", "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "",
              "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "ContentFixtures.dll"]}}]})"},
          {"Scenes/Layer.json", "{\"objects\": [" + Scripted("QuarnTests.Content.Peer", R"("number": 7)") + "]}"}});
    // The build's own art cache spares rasterising the game's art again.
    const RunResult r = RunBuilder("--base " + Env("QUARN_SOURCE") + "/Data/Bundle --built-files " + Env("QUARN_DATA") + " --art-cache " +
                                   Env("QUARN_DATA") + "/../ArtCache " + (m_Root / "in").string() + " " + (m_Root / "out").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("wrote level0 (3 objects)"), std::string::npos) << r.output; // the layer's scene
    EXPECT_NE(r.output.find("wrote board.assets"), std::string::npos) << r.output;   // the base's art
}

TEST_F(BundleScripts, PrintDefaultsShowsAScriptsStoredFields)
{
    const RunResult r = RunBuilder("--print-defaults QuarnTests.Content.Placer " + Env("QUARN_DATA"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t start = r.output.find("{\n"), end = r.output.find("\n}\n", start);
    ASSERT_NE(end, std::string::npos) << r.output;
    const Json fields = Json::parse(r.output.substr(start, end + 2 - start));
    EXPECT_EQ(fields["position"], Json::parse(R"({"x": 0.0, "y": 0.0, "z": 0.0})"));
    EXPECT_EQ(fields["scale"], 1.0) << "the script's own initial value";
    EXPECT_TRUE(fields.contains("m_Enabled"));
    EXPECT_FALSE(fields.contains("m_Script")) << "a description gives the script by \"script\"";

    const RunResult plain = RunBuilder("--print-defaults QuarnTests.Content.PlainClass " + Env("QUARN_DATA"));
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_NE(plain.output.find("\"QuarnTests.Content.PlainClass\" is not a script component or scriptable object"), std::string::npos)
        << plain.output;
    const RunResult engine = RunBuilder("--print-defaults TimeManager");
    EXPECT_EQ(engine.exitCode, 0) << engine.output;
    EXPECT_NE(engine.output.find("\"Fixed Timestep\""), std::string::npos) << "an engine class needs no runtime: " << engine.output;
    const RunResult none = RunBuilder("--print-defaults Nowhere.Nothing " + Env("QUARN_DATA"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("no class \"Nowhere.Nothing\" to describe"), std::string::npos) << none.output;
}
} // namespace
