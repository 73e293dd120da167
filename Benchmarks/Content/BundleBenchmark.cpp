// Script components in the bundle.
//
// BM_BuildBundle: the bundle builder as a process (the runtime started once per build), on the
// game's descriptions with a scene of 300 game objects, each with two script components
// (Scripts), against the same descriptions without the script components (NoScripts), in wall
// time and in the builder's processor time, with the build's art cache as every build has it.
// Goal: at most 1.3 times.
//
// BM_LoadComponents: reading 1,000 script components of a level file through the persistent
// manager (each gets its script instance and its stored fields), against 1,000 transforms of
// the same stored size (60 bytes). Reported as a ratio.
//
// Run from build/release/Benchmarks/.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/BundleContent.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int kComponentCount = 1000;
constexpr int kSceneObjects = 300;

std::string Env(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

fs::path Root()
{
    static const fs::path root = fs::temp_directory_path() / ("quarn-bundle-bench-" + std::to_string(::getpid()));
    return root;
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    WriteBytesToFile(text.data(), text.size(), path.string());
}

const char* const kMainData = R"({"objects": [
  {"class": "BuildSettings", "name": "BuildSettings", "fields": {"levels": ["Start", "Bench"]}},
  {"class": "MonoManager", "name": "MonoManager",
   "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "ContentFixtures.dll"]}}]})";

// A scene of game objects, each with a transform and, when `scripts`, two script components
// that refer to each other and to the first object's.
std::string BenchScene(bool scripts)
{
    std::string components = R"({"first": 4, "second": "@Cell {i}/Transform"})";
    std::string objects = R"({"class": "GameObject", "name": "Cell {i}", "fields": {"m_Name": "Cell {i}", "m_IsActive": true, "m_Component": [COMPONENTS]}},
      {"class": "Transform", "name": "Cell {i}/Transform", "fields": {"m_GameObject": "@Cell {i}", "m_LocalPosition": {"x": {"$index": "i"}, "y": 0, "z": 0}}})";
    if (scripts)
    {
        components += R"(, {"first": 114, "second": "@Cell {i}/Cell"}, {"first": 114, "second": "@Cell {i}/Peer"})";
        objects += R"(,
      {"class": "MonoBehaviour", "name": "Cell {i}/Cell", "script": "QuarnTests.Content.Cell",
       "fields": {"m_GameObject": "@Cell {i}", "m_Enabled": true, "index": {"$index": "i"}, "offset": {"$index": "i", "times": 0.5}, "next": "@Cell 0/Cell"}},
      {"class": "MonoBehaviour", "name": "Cell {i}/Peer", "script": "QuarnTests.Content.Peer",
       "fields": {"m_GameObject": "@Cell {i}", "m_Enabled": true, "number": {"$index": "i"}}})";
    }
    objects.replace(objects.find("COMPONENTS"), 10, components);
    return R"({"objects": [{"$for": "i", "count": )" + std::to_string(kSceneObjects) + R"(, "each": [)" + objects + "]}]}";
}

void PrepareBuild(const std::string& name, bool scripts)
{
    const fs::path folder = Root() / name;
    WriteText(folder / "in" / "mainData.json", kMainData);
    WriteText(folder / "in" / "Scenes" / "Bench.json", BenchScene(scripts));
    fs::create_directories(folder / "out");
    if (!fs::exists(folder / "out" / "Managed"))
        fs::create_directory_symlink(fs::path(Env("QUARN_DATA", QUARN_DATA_PATH)) / "Managed", folder / "out" / "Managed");
}

void BM_BuildBundle(benchmark::State& state, bool scripts)
{
    const std::string name = scripts ? "Scripts" : "NoScripts";
    PrepareBuild(name, scripts);
    const fs::path folder = Root() / name;
    const std::string command = std::string(QUARN_BUNDLE_BUILDER) + " --base " + Env("QUARN_SOURCE", QUARN_SOURCE_PATH) +
                                "/Data/Bundle --built-files " + Env("QUARN_DATA", QUARN_DATA_PATH) + " --art-cache " + Env("QUARN_DATA", QUARN_DATA_PATH) +
                                "/../ArtCache " + (folder / "in").string() + " " +
                                (folder / "out").string() + " >/dev/null 2>&1";
    // The builder's own processor time too, which a loaded machine disturbs less than the wall time.
    auto childSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    };
    const double start = childSeconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError(("the builder failed: " + command).c_str());
            return;
        }
    state.counters["builder cpu ms"] = benchmark::Counter((childSeconds() - start) * 1000.0 / double(state.iterations()));
}
BENCHMARK_CAPTURE(BM_BuildBundle, NoScripts, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_BuildBundle, Scripts, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Two level files in one bundle: level0 holds the script components, level1 the transforms
// (neither on a game object), built in this process (whose runtime then reads them).
bool PrepareLoad()
{
    static int prepared = 0;
    if (prepared)
        return prepared > 0;
    prepared = -1;
    const fs::path folder = Root() / "Load";
    WriteText(folder / "in" / "mainData.json", R"({"objects": [
      {"class": "BuildSettings", "name": "BuildSettings", "fields": {"levels": ["Start", "Scripts", "Natives"]}},
      {"class": "MonoManager", "name": "MonoManager",
       "fields": {"m_AssemblyNames": ["QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll", "ContentFixtures.dll"]}}]})");
    const std::string count = std::to_string(kComponentCount);
    WriteText(folder / "in" / "Scenes" / "Scripts.json", R"({"objects": [{"$for": "i", "count": )" + count + R"(, "each":
      {"class": "MonoBehaviour", "name": "S{i}", "script": "QuarnTests.Content.Sized",
       "fields": {"a": {"x": {"$index": "i"}, "y": 1, "z": 2}, "b": {"x": 3, "y": 4, "z": 5}, "c": {"x": 6, "y": 7, "z": 8}}}}]})");
    WriteText(folder / "in" / "Scenes" / "Natives.json", R"({"objects": [{"$for": "i", "count": )" + count + R"(, "each":
      {"class": "Transform", "name": "T{i}", "fields": {"m_LocalPosition": {"x": {"$index": "i"}, "y": 1, "z": 2}, "m_LocalScale": {"x": 3, "y": 4, "z": 5}}}}]})");
    fs::create_directories(folder / "out");
    fs::create_directory_symlink(fs::path(Env("QUARN_DATA", QUARN_DATA_PATH)) / "Managed", folder / "out" / "Managed");
    try
    {
        BuildDescribedFiles(LoadDescriptionFolder((folder / "in").string()), (folder / "out").string(), nullptr);
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    new PathNamePersistentManager();
    SetCurrentDirectoryString((folder / "out").string());
    prepared = 1;
    return true;
}

void BM_LoadComponents(benchmark::State& state, const char* levelFile)
{
    if (!PrepareLoad())
    {
        state.SkipWithError("the level files could not be built");
        return;
    }
    PersistentManager& manager = GetPersistentManager();
    std::vector<int> ids(kComponentCount);
    size_t storedSize = 0;
    for (auto _ : state)
    {
        // A destroyed object's identity goes with it: each round names the file's objects anew
        // (opening the file is part of the load).
        state.PauseTiming();
        for (int pathID = 1; pathID <= kComponentCount; ++pathID)
            ids[size_t(pathID - 1)] = manager.GetInstanceIDFromPathAndLocalID(levelFile, pathID);
        state.ResumeTiming();
        int loaded = 0;
        for (int id : ids)
            loaded += LoadObjectForInstanceID(id) != nullptr;
        state.PauseTiming();
        if (loaded != kComponentCount)
        {
            state.SkipWithError(("only " + std::to_string(loaded) + " objects loaded").c_str());
            return;
        }
        if (storedSize == 0)
        {
            ByteArray bytes(kMemTempAlloc);
            SerializeObjectToBuffer(*LookupInstanceID(ids[0]), bytes, 0);
            storedSize = bytes.size();
        }
        // Destroying them marks them destroyed in the open file: it is read afresh.
        for (int id : ids)
            if (Object* object = LookupInstanceID(id))
                DestroySingleObject(object);
        manager.UnloadStream(levelFile);
        state.ResumeTiming();
    }
    state.counters["stored bytes"] = double(storedSize);
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponentCount);
}
BENCHMARK_CAPTURE(BM_LoadComponents, ScriptComponents, "level0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadComponents, Transforms, "level1")->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartBundleObjectModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GetPersistentManagerPtr())
        DestroyPersistentManager();
    StopBundleScripting();
    StopBundleObjectModel();
    fs::remove_all(Root());
    return 0;
}
