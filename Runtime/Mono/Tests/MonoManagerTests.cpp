// The Mono manager as an engine object and the loading of the managed assemblies: its stored
// form, a manager read from a data file, entry order, entry 1, missing and damaged files, a
// failed engine module and a second reload.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>

namespace
{
// These tests tell the console output (standard output) from the engine's log entries: the
// entries go to the standard error here.
int PrintLogToStandardError(LogType type, const char* format, va_list args)
{
    // Nothing is written here for console text, yet the tests find that text on standard output,
    // so the 1 must leave its printing to the logger, while 0 follows an entry already printed.
    if (type == kLogTypeConsole)
        return 1;
    std::vfprintf(stderr, format, args);
    return 0;
}
// The comma expression installs the callback during static initialisation, before any test runs;
// the stored value is always true and serves just to give the call a place.
const bool s_LogToStandardError = (SetLogPrintCallback(&PrintLogToStandardError), true);
} // namespace

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;
namespace fs = std::filesystem;

namespace
{
// The object model with the manager's and the script asset's classes, and the runtime.
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The classes are registered before scripting starts, and TearDown takes things down the
        // other way round: scripting first, then the classes.
        StartObjectModel([] {
            RegisterClassCallbacks_MonoManager();
            RegisterClassCallbacks_MonoScript();
        });
        const std::string managed = std::string(QUARN_DATA_PATH) + "/Managed";
        // A fatal failure here makes gtest skip the tests, so none of them runs without a runtime.
        // The platform assembly test at the end builds its paths from the same Managed folder.
        ASSERT_TRUE(InitializeScripting({managed}, managed, &RegisterAllInternalCalls_QuarnEngine));
    }
    void TearDown() override
    {
        CleanupScripting();
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }
};
// gtest takes ownership of the environment and deletes it, so nothing here may do so. SetUp and
// TearDown run once around the whole run, which means all tests share one scripting runtime.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// A data folder with the engine module, the host fixture and a damaged assembly.
struct DataFolder : ::testing::Test
{
    // The process id keeps test programs that run at the same time apart. Tests of one process
    // reuse the path, since each one removes the folder when it ends.
    fs::path root = fs::temp_directory_path() / ("quarn-mono-" + std::to_string(::getpid()));

    void SetUp() override
    {
        const fs::path built = fs::path(QUARN_DATA_PATH) / "Managed";
        fs::create_directories(root / "Managed");
        // Overwriting lets the set-up succeed over a folder left behind by a run that ended early;
        // without it copy_file would report an error for the existing file.
        fs::copy_file(built / "QuarnEngine.dll", root / "Managed/QuarnEngine.dll", fs::copy_options::overwrite_existing);
        fs::copy_file(built / "ScriptingHostFixtures.dll", root / "Managed/ScriptingHostFixtures.dll", fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test looks. The file exists and therefore counts as available, but it cannot be
        // loaded.
        std::ofstream(root / "Managed/Broken.dll") << "MZ this is not an assembly";
        // Assembly paths such as "Managed/Broken.dll" are relative to this directory; the load
        // messages show them joined to it.
        SetScriptingCurrentDirectory(root.string());
    }
    void TearDown() override
    {
        // A test that destroys one of these managers itself must also take it out of the list, or
        // it would be destroyed a second time here.
        for (MonoManager* manager : managers)
            DestroySingleObject(manager);
        fs::remove_all(root);
    }

    // A manager made from code; destroyed with the fixture.
    MonoManager& Make(std::vector<std::string> names)
    {
        // The names are moved into the manager. Several managers may be made in one test; each
        // stays alive until TearDown.
        MonoManager* manager = CreateMonoManagerFromCode(std::move(names));
        EXPECT_NE(manager, nullptr);
        managers.push_back(manager);
        return *manager;
    }
    std::vector<MonoManager*> managers;
};
} // namespace

TEST_F(DataFolder, LoadsEntriesInOrderSkippingEntryOneMissingAndDamagedFiles)
{
    MonoManager& manager = Make({"QuarnEngine.dll", "ScriptingHostFixtures.dll", "Missing.dll", "Broken.dll", "ScriptingHostFixtures.dll"});
    // The mask tells whether a file is there, not whether it loads: Broken.dll gives true and
    // Missing.dll false. Entry 1 is false although its file exists.
    EXPECT_EQ(manager.GetAvailableAssemblyMask(), (MonoManager::AssemblyMask{true, false, false, true, true}));
    CaptureStdout();
    CaptureStderr();
    // The reload succeeds in spite of the damaged entry 3; a failure of entry 0 is what makes it
    // return false, as the next test shows.
    EXPECT_TRUE(manager.ReloadAssembly());
    const std::string out = GetCapturedStdout();
    const std::string log = GetCapturedStderr();
    EXPECT_NE(manager.GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(1), nullptr) << "entry 1 is never loaded, even when its file exists";
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr);
    // Entries 1 and 4 name the same file, so the null at 1 and the image here show that the
    // position decides, not the file.
    EXPECT_NE(manager.GetAssemblyImage(4), nullptr) << "assemblies after a damaged one still load";
    EXPECT_THAT(out, HasSubstr("Failed loading assembly Managed/Broken.dll\n"));
    EXPECT_THAT(log, HasSubstr("Loading script assembly \"Managed/Broken.dll\" failed!"));
    EXPECT_THAT(out + log, Not(HasSubstr("Missing.dll"))) << "a missing file is neither loaded nor reported";
    EXPECT_THAT(out, HasSubstr("Loading " + (root / "Managed/QuarnEngine.dll").string() + " into Quarn Child Domain"));
    // If the engine's line were absent, find would give npos, the largest size_t, and the
    // comparison would fail.
    EXPECT_LT(out.find("QuarnEngine.dll into"), out.find("ScriptingHostFixtures.dll into")) << "entry order";
    EXPECT_NE(manager.GetCommonClasses().object, nullptr);
    EXPECT_THAT(log, Not(HasSubstr("Unable to find"))) << "every required common class exists in the engine module";
}

TEST_F(DataFolder, AFailedEngineModuleLoadsNothingElseAndLeavesTheTablesEmpty)
{
    // A damaged engine module and a missing one: the load is reported, the end step never runs.
    for (const char* engine : {"Missing.dll", "Broken.dll"})
    {
        // Entry 0 is treated unlike the later ones: a missing file here is reported as a failed
        // load, while a missing game assembly is passed over in silence by a reload.
        MonoManager& manager = Make({engine, "", "ScriptingHostFixtures.dll"});
        CaptureStdout();
        CaptureStderr();
        EXPECT_FALSE(manager.ReloadAssembly());
        const std::string out = GetCapturedStdout();
        EXPECT_THAT(GetCapturedStderr(), HasSubstr("Loading script assembly \"Managed/" + std::string(engine) + "\" failed!"));
        EXPECT_THAT(out, HasSubstr("Begin MonoManager ReloadAssembly\n"));
        EXPECT_THAT(out, Not(HasSubstr("Completed reload"))) << engine;
        // ScriptingHostFixtures.dll is present and intact, so its absence from the output shows
        // that the reload stopped at entry 0.
        EXPECT_THAT(out, Not(HasSubstr("ScriptingHostFixtures"))) << engine;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(manager.GetAssemblyImage(i), nullptr) << engine << " " << i;
        EXPECT_EQ(manager.GetCommonClasses().object, nullptr) << engine;
        EXPECT_EQ(manager.GetClassIDTableSize(), 0) << engine;
        EXPECT_EQ(manager.InstantiateScriptingWrapperForClassID(0), nullptr) << engine;
    }
    MonoManager& manager = GetMonoManager();
    // This null is the precondition for the rest of the test: with the utility's method found, the
    // exception would not have to be logged by its own text.
    EXPECT_EQ(manager.GetCommonClasses().stackTraceUtilityExtractStringFromExceptionInternal, nullptr);

    // Without the engine module's stack-trace utility an exception is still logged, by the
    // exception's own text.
    MonoMethod* parse = mono_class_get_method_from_name(mono_get_int32_class(), "Parse", 1);
    void* args[] = {CStringToScriptingString("not a number")};
    MonoObject* exception = nullptr;
    CaptureStderr();
    // A managed exception does not cross into C++: the call returns null, stores the exception
    // through the last argument and logs it.
    EXPECT_EQ(InvokeScriptingMethod(parse, args, &exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("System.FormatException"));
}

TEST_F(DataFolder, ASecondReloadIsReportedAndKeepsTheEngineModule)
{
    MonoManager& manager = Make({"QuarnEngine.dll", "", "ScriptingHostFixtures.dll"});
    // This capture spans both reloads and is dropped further down. gtest allows one capture per
    // stream at a time, so it has to be ended before standard output is captured again.
    CaptureStdout();
    ASSERT_TRUE(manager.ReloadAssembly());
    MonoImage* engine = manager.GetEngineImage();
    CaptureStderr();
    // The repeated call logs its complaint but still answers true, and the image pointer compared
    // below stays the same.
    EXPECT_TRUE(manager.ReloadAssembly());
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Reload Assembly may not be called multiple times in the player"));
    GetCapturedStdout();
    EXPECT_EQ(manager.GetEngineImage(), engine);
    EXPECT_NE(manager.GetAssemblyImage(2), nullptr);
    EXPECT_NE(manager.GetCommonClasses().object, nullptr);
}

namespace
{
ByteArray Write(Object& object)
{
    ByteArray bytes;
    SerializeObjectToBuffer(object, bytes);
    return bytes;
}

// Answers the number of bytes consumed.
size_t Read(Object& object, const ByteArray& bytes) { return DeserializeObjectFromBuffer(object, bytes); }

// A stream built by hand, little-endian, strings aligned to 4 after their characters.
struct Bytes
{
    ByteArray data;
    // The four bytes are copied as they lie in memory, so the stream is little-endian on a
    // little-endian machine.
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& Str(const char* s)
    {
        // The count leaves out the terminating zero, which is not stored either. "QuarnEngine.dll"
        // takes 4 bytes of count, 15 characters and 1 byte of padding, 20 in all; an empty string
        // is just its zero count.
        I32(int32_t(std::strlen(s)));
        Raw(s, std::strlen(s));
        // Padding goes by the size of the whole stream, which equals aligning the string itself as
        // long as everything before it ends on a multiple of 4.
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    Bytes& Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            data.push_back(b[i]);
        return *this;
    }
};

// As std::vector the contents can be compared by gtest and printed when they differ.
std::vector<uint8_t> Vec(const ByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// Begin and end come from two separate calls, so GetScripts has to hand out the same container
// both times, not a fresh copy.
std::vector<int> Scripts(const MonoManager& manager) { return std::vector<int>(manager.GetScripts().begin(), manager.GetScripts().end()); }

// "name:type:metaflags" of a node and, depth first, of every node below it.
void Describe(const TypeTree& node, std::vector<std::string>& out, int depth = 0)
{
    // Two spaces per level make the nesting part of the text: a node at depth 2 such as the set's
    // array becomes "    Array:Array:0", so a node at the wrong level fails the comparison.
    out.push_back(std::string(size_t(depth) * 2, ' ') + node.m_Name + ":" + node.m_Type + ":" + std::to_string(node.m_MetaFlag));
    for (const TypeTree& child : node.m_Children)
        Describe(child, out, depth + 1);
}

struct AddThousand : GenerateIDFunctor
{
    // The second argument is ignored; the new id depends on the old one alone, so 7 becomes 1007.
    int GenerateInstanceID(int instanceID, uint32_t) override { return instanceID + 1000; }
};
} // namespace

// Script references are written in instance-id order as (instance id, 0) without file
// references, the assembly names as counted strings each aligned to 4; reading replaces the
// set and keeps one element per instance id.
TEST_F(DataFolder, StoredFormHoldsTheScriptSetAndTheAlignedAssemblyNames)
{
    MonoManager& manager = Make({"QuarnEngine.dll", "", "Assembly-CSharp.dll"});
    // Added out of order and with 42 twice, the ids must come out as 6, 42, which shows both the
    // sorting and the dropping of duplicates.
    manager.AddScript(42);
    manager.AddScript(6);
    manager.AddScript(42);
    // The chained calls return a reference to the temporary, so data is copied out before the
    // temporary dies at the end of the statement. The stream is 72 bytes: 4 + 2 * 8 for the
    // scripts, then 4 + 20 + 4 + 24 for the names.
    const ByteArray expected = Bytes()
                                   .I32(2).I32(6).I32(0).I32(42).I32(0)
                                   .I32(3).Str("QuarnEngine.dll").Str("").Str("Assembly-CSharp.dll")
                                   .data;
    const ByteArray written = Write(manager);
    EXPECT_EQ(Vec(written), Vec(expected));

    // The manager starts with a name and a script that the stream does not hold, so anything left
    // over from before the read would show.
    MonoManager& fresh = Make({"Old.dll"});
    fresh.AddScript(99);
    // Equal sizes mean that the read used up the whole stream and stopped exactly at its end.
    EXPECT_EQ(Read(fresh, written), written.size());
    EXPECT_EQ(Scripts(fresh), (std::vector<int>{6, 42})) << "reading replaces the set";
    EXPECT_EQ(fresh.GetAssemblyNames(), manager.GetAssemblyNames());
    EXPECT_EQ(Vec(Write(fresh)), Vec(written));

    // The stored count is 3, but the pairs hold 8 twice, so two elements remain. All three pairs
    // still have to be consumed, or the name count after them would be read from the wrong place.
    const ByteArray duplicates = Bytes().I32(3).I32(8).I32(0).I32(8).I32(0).I32(7).I32(0).I32(0).data;
    EXPECT_EQ(Read(fresh, duplicates), duplicates.size());
    EXPECT_EQ(Scripts(fresh), (std::vector<int>{7, 8}));
    EXPECT_TRUE(fresh.GetAssemblyNames().empty());

    // Reference remapping stores the new instance ids when it writes back.
    RemapPPtrTransfer look(0, false), store(0, true);
    AddThousand functor;
    // Both transfers use the same functor and differ just in the flag given to their constructors,
    // so the flag alone accounts for the different results below. The functor must outlive both.
    look.SetGenerateIDFunctor(&functor);
    store.SetGenerateIDFunctor(&functor);
    // The functor is offered the ids, but its answers are not written back, so the set stays 7, 8.
    fresh.RemapTransfer(look, 0);
    EXPECT_EQ(Scripts(fresh), (std::vector<int>{7, 8}));
    fresh.RemapTransfer(store, 0);
    EXPECT_EQ(Scripts(fresh), (std::vector<int>{1007, 1008}));

    TypeTree tree;
    GenerateTypeTree(manager, tree);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> nodes;
    Describe(tree, nodes);
    // The tree mirrors the byte stream above: a size, then per script the two ints m_FileID and
    // m_PathID, which hold the instance id and 0 there; then the names, each a size followed by
    // its characters.
    EXPECT_EQ(nodes, (std::vector<std::string>{
                         "Base:MonoManager:32768",
                         "  m_Scripts:set:0",
                         "    Array:Array:0",
                         "      size:int:0",
                         "      data:PPtr<MonoScript>:0",
                         "        m_FileID:int:1",
                         "        m_PathID:int:1",
                         "  m_AssemblyNames:vector:32768",
                         "    Array:Array:32768",
                         "      size:int:0",
                         "      data:string:32768",
                         "        Array:Array:16385",
                         "          size:int:1",
                         "          data:char:1",
                     }));
    EXPECT_EQ(std::string(manager.GetName()), "MonoManager");
}

// The start-up path: the manager is read from the first data file with the other global
// managers and loads its assemblies in entry order when it wakes; the scripts it lists load
// on demand and find their classes in those assemblies.
TEST_F(DataFolder, AManagerReadFromADataFileLoadsItsAssembliesInEntryOrderWhenItWakes)
{
    const std::string mainData = (root / "mainData").string();
    // The pointer is not kept: the object is reached as the global persistent manager and is ended
    // by DestroyPersistentManager.
    new PathNamePersistentManager();
    {
        MonoManager& written = Make({"QuarnEngine.dll", "", "Missing.dll", "ScriptingHostFixtures.dll"});
        auto* script = static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Class name, namespace and assembly are what the script is later matched to its managed
        // class by; the lookups at the end of the test pass them in the same order.
        script->SetClassNames("Counter", "QuarnTests.Host", "ScriptingHostFixtures.dll");
        written.AddScript(script->GetInstanceID());
        SerializedFileWriter writer(mainData);
        writer.AddObject(written, 8);
        // The script goes into the same file as the manager, so that the manager's reference to it
        // can be followed when the file is read back.
        writer.AddObject(*script, 20);
        ASSERT_TRUE(writer.WriteToDisk(mainData));
        DestroyObjectWithLock(script);
        DestroyObjectWithLock(&written);
        // Both objects are gone by now, and the list still holds the manager's pointer; without
        // this TearDown would destroy it again.
        managers.clear();
    }
    // Replacing the persistent manager drops what it knew from the writing, so the objects below
    // can come from the data file alone.
    DestroyPersistentManager();
    EXPECT_FALSE(IsMonoManagerCreated());

    new PathNamePersistentManager();
    CaptureStdout();
    CaptureStderr();
    // Collecting the managers also wakes them, and that runs the assembly reload; the captures
    // therefore have to start before this call.
    const ManagerList list = CollectGlobalManagersInFile(mainData);
    auto* manager = static_cast<MonoManager*>(FindLoadedManagerOfClass(list, MonoManager::kClassID));
    const std::string out = GetCapturedStdout();
    const std::string log = GetCapturedStderr();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetMonoManagerPtr(), manager) << "global manager slot 5";
    EXPECT_EQ(manager->GetAssemblyNames(), (std::vector<std::string>{"QuarnEngine.dll", "", "Missing.dll", "ScriptingHostFixtures.dll"}));
    EXPECT_NE(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(2), nullptr);
    EXPECT_NE(manager->GetAssemblyImage(3), nullptr);
    const size_t begin = out.find("Begin MonoManager ReloadAssembly\n");
    const size_t engine = out.find("Managed/QuarnEngine.dll into Quarn Child Domain");
    const size_t fixtures = out.find("Managed/ScriptingHostFixtures.dll into Quarn Child Domain");
    const size_t completed = out.find("- Completed reload, in ");
    // These two checks must end the test on failure: substr below would throw for npos. As
    // completed is a real position, the chain of comparisons also proves that both load lines were
    // found.
    ASSERT_NE(begin, std::string::npos) << out;
    ASSERT_NE(completed, std::string::npos) << out;
    EXPECT_LT(begin, engine);
    EXPECT_LT(engine, fixtures);
    EXPECT_LT(fixtures, completed);
    // The regular expression has to match the whole string, so its tail takes in whatever was
    // printed after this line.
    EXPECT_THAT(out.substr(completed), ::testing::MatchesRegex("- Completed reload, in +[0-9]+\\.[0-9]{3} seconds\n(.|\n)*"));
    EXPECT_THAT(out + log, Not(HasSubstr("Missing.dll"))) << "an absent game assembly is not requested";
    EXPECT_THAT(log, Not(HasSubstr("FindAllDerivedObjects"))) << "no script or script component was loaded yet";

    // The set lists the script by reference; the object itself is loaded by a lookup such as the
    // next one.
    ASSERT_EQ(manager->GetScripts().size(), 1u);
    MonoScript* script = manager->FindMonoScriptByName("Counter");
    ASSERT_NE(script, nullptr);
    // The class is looked up directly in the image of entry 3, so the expected value does not
    // depend on the manager's own search.
    MonoClass* counter = mono_class_from_name(manager->GetAssemblyImage(3), "QuarnTests.Host", "Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(script->GetScriptClass(), counter);
    EXPECT_EQ(manager->FindMonoScriptForClass(counter), script);
    EXPECT_EQ(manager->FindRuntimeScriptInfo("Counter", "QuarnTests.Host", "ScriptingHostFixtures.dll"), script);
    // An empty namespace is not a wildcard: the same class and assembly without the right
    // namespace find nothing.
    EXPECT_EQ(manager->FindRuntimeScriptInfo("Counter", "", "ScriptingHostFixtures.dll"), nullptr);

    // Neither object was made through Make, so the fixture will not destroy them. They go before
    // the persistent manager that loaded them.
    DestroyObjectWithLock(script);
    DestroyObjectWithLock(manager);
    DestroyPersistentManager();
}

TEST_F(DataFolder, AManagerMadeFromCodeWithNoAssemblyNamesLoadsNothing)
{
    MonoManager& manager = Make({});
    EXPECT_EQ(GetMonoManagerPtr(), &manager);
    CaptureStdout();
    CaptureStderr();
    // With no names there is no entry 0 to fail, so the reload runs to its end and prints the
    // completed line, unlike a reload whose engine module cannot be loaded.
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const std::string out = GetCapturedStdout();
    GetCapturedStderr();
    EXPECT_THAT(out, HasSubstr("- Completed reload, in "));
    EXPECT_THAT(out, Not(HasSubstr("Loading ")));
    EXPECT_EQ(manager.GetEngineImage(), nullptr);
    // Without an engine image the class lookup answers null instead of failing.
    EXPECT_EQ(manager.GetEngineClass("Object", true), nullptr);
}

// A requested assembly whose file cannot be read is reported with its relative path and
// leaves its entry empty; the others load.
TEST_F(DataFolder, ARequestedAssemblyThatIsMissingIsReported)
{
    MonoManager& manager = Make({"QuarnEngine.dll", "", "Missing.dll", "ScriptingHostFixtures.dll"});
    CaptureStdout();
    ASSERT_TRUE(manager.ReloadAssembly());
    GetCapturedStdout();
    // A new capture keeps the first reload's load lines out of the text, since the checks below
    // ask which assemblies this second pass loads.
    CaptureStdout();
    CaptureStderr();
    MonoImage* engine = manager.GetEngineImage();
    // The mask is given by hand and asks for entry 2, which the file check of a reload would have
    // left out. That is why Missing.dll is reported here, and the call still answers true.
    EXPECT_TRUE(manager.LoadAssemblies({true, false, true, true}));
    const std::string out = GetCapturedStdout();
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Loading script assembly \"Managed/Missing.dll\" failed!"));
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    EXPECT_NE(manager.GetAssemblyImage(3), nullptr);
    EXPECT_EQ(manager.GetEngineImage(), engine);
    EXPECT_THAT(out, Not(HasSubstr("QuarnEngine.dll into"))) << "an engine module already loaded is not loaded again";
    // Unlike the engine module, a game assembly that is already loaded is loaded again when
    // requested.
    EXPECT_THAT(out, HasSubstr("ScriptingHostFixtures.dll into"));
}

TEST(PlatformAssemblies, OnlyFilesDirectlyInAMonoPathArePlatformAssemblies)
{
    const std::string managed = std::string(QUARN_DATA_PATH) + "/Managed";
    std::string backslashed = managed + "/Engine.dll";
    // Every slash is replaced, those of the folder included, so the path matches only if both
    // separators count as equal.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case
    {
        std::string path;
        bool platform;
    };
    // A file in Sub is one level too deep, a bare "A.dll" names no folder, and the Managed folder
    // itself lies in its parent, not in itself; all three are false.
    const Case cases[] = {
        {managed + "/QuarnEngine.dll", true}, {managed + "/Sub/A.dll", false}, {backslashed, true}, {"A.dll", false}, {managed, false},
    };
    for (const Case& c : cases)
    {
        CaptureStdout();
        const bool platform = IsPlatformAssemblyPath(c.path.c_str());
        const std::string out = GetCapturedStdout();
        EXPECT_EQ(platform, c.platform) << c.path;
        // The whole output is compared, so exactly one line is printed and the path appears as it
        // was passed, backslashes included.
        EXPECT_EQ(out, (c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.path + " (this message is harmless)\n");
    }
}

namespace
{
// How many handlers the managed unhandled-exception event of the domain holds.
int UnhandledExceptionHandlerCount()
{
    MonoClass* appDomain = mono_class_from_name(mono_get_corlib(), "System", "AppDomain");
    MonoMethod* current = mono_class_get_method_from_name(appDomain, "get_CurrentDomain", 0);
    MonoObject* domain = mono_runtime_invoke(current, nullptr, nullptr, nullptr);
    // A field-like event is kept in a field of the same name, which holds the delegate with all
    // its handlers.
    MonoClassField* field = mono_class_get_field_from_name(appDomain, "UnhandledException");
    // The -1 keeps a failed lookup apart from an event without handlers, so a test that expects 0
    // cannot pass by mistake.
    if (!domain || !field)
        return -1;
    MonoObject* handlers = nullptr;
    mono_field_get_value(domain, field, &handlers);
    // An event nobody has subscribed to is a null delegate, so there is no object to ask for a
    // list.
    if (!handlers)
        return 0;
    MonoMethod* list = mono_class_get_method_from_name(mono_class_from_name(mono_get_corlib(), "System", "Delegate"), "GetInvocationList", 0);
    // GetInvocationList is virtual and multicast delegates override it, so the method is resolved
    // on the object itself; the one declared in Delegate would not count combined handlers.
    MonoObject* array = mono_runtime_invoke(mono_object_get_virtual_method(handlers, list), handlers, nullptr, nullptr);
    return array ? int(mono_array_length(reinterpret_cast<MonoArray*>(array))) : -1;
}
} // namespace

// The engine module's exception catcher is registered once per reload, after the pass that
// loads entry 0, and not again after the game's assemblies.
TEST_F(DataFolder, EachReloadRegistersTheExceptionCatcherOnce)
{
    MonoManager& manager = Make({"QuarnEngine.dll", "", "ScriptingHostFixtures.dll"});
    // Other tests in this process load the engine module too, so this start value needs the
    // current domain to be free of their handlers.
    ASSERT_EQ(UnhandledExceptionHandlerCount(), 0);
    CaptureStdout();
    CaptureStderr();
    ASSERT_TRUE(manager.ReloadAssembly());
    EXPECT_EQ(UnhandledExceptionHandlerCount(), 1);
    ASSERT_TRUE(manager.ReloadAssembly());
    // The second reload adds a handler and does not remove the first, so the count grows by one
    // per reload. A catcher registered again after the game's assemblies would already have given
    // 2 above.
    EXPECT_EQ(UnhandledExceptionHandlerCount(), 2);
    GetCapturedStdout();
    GetCapturedStderr();
}
