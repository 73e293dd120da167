// Loading the managed assemblies: entry order, entry 1, missing and damaged files, a failed
// engine module and a second reload.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include <filesystem>
#include <fstream>

namespace
{
// These tests tell the console output (standard output) from the engine's log entries: the
// entries go to the standard error here.
int PrintLogToStandardError(LogType type, const char* format, va_list args)
{
    if (type == kLogTypeConsole)
        return 1;
    std::vfprintf(stderr, format, args);
    return 0;
}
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
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::string managed = std::string(QUARN_DATA_PATH) + "/Managed";
        ASSERT_TRUE(InitializeScripting({managed}, managed, &RegisterAllInternalCalls_QuarnEngine));
    }
    void TearDown() override { CleanupScripting(); }
};
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// A data folder with the engine module, the host fixture and a damaged assembly.
struct DataFolder : ::testing::Test
{
    fs::path root = fs::temp_directory_path() / ("quarn-mono-" + std::to_string(::getpid()));

    void SetUp() override
    {
        const fs::path built = fs::path(QUARN_DATA_PATH) / "Managed";
        fs::create_directories(root / "Managed");
        fs::copy_file(built / "QuarnEngine.dll", root / "Managed/QuarnEngine.dll", fs::copy_options::overwrite_existing);
        fs::copy_file(built / "ScriptingHostFixtures.dll", root / "Managed/ScriptingHostFixtures.dll", fs::copy_options::overwrite_existing);
        std::ofstream(root / "Managed/Broken.dll") << "MZ this is not an assembly";
        SetScriptingCurrentDirectory(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
};
} // namespace

TEST_F(DataFolder, LoadsEntriesInOrderSkippingEntryOneMissingAndDamagedFiles)
{
    MonoManager manager({"QuarnEngine.dll", "ScriptingHostFixtures.dll", "Missing.dll", "Broken.dll", "ScriptingHostFixtures.dll"});
    EXPECT_EQ(manager.GetAvailableAssemblyMask(), (MonoManager::AssemblyMask{true, false, false, true, true}));
    CaptureStdout();
    CaptureStderr();
    EXPECT_TRUE(manager.ReloadAssembly());
    const std::string out = GetCapturedStdout();
    const std::string log = GetCapturedStderr();
    EXPECT_NE(manager.GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(1), nullptr) << "entry 1 is never loaded, even when its file exists";
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr);
    EXPECT_NE(manager.GetAssemblyImage(4), nullptr) << "assemblies after a damaged one still load";
    EXPECT_THAT(out, HasSubstr("Failed loading assembly Managed/Broken.dll\n"));
    EXPECT_THAT(log, HasSubstr("Loading script assembly \"Managed/Broken.dll\" failed!"));
    EXPECT_THAT(out + log, Not(HasSubstr("Missing.dll"))) << "a missing file is neither loaded nor reported";
    EXPECT_THAT(out, HasSubstr("Loading " + (root / "Managed/QuarnEngine.dll").string() + " into Quarn Child Domain"));
    EXPECT_LT(out.find("QuarnEngine.dll into"), out.find("ScriptingHostFixtures.dll into")) << "entry order";
    EXPECT_NE(manager.GetCommonClasses().object, nullptr);
    EXPECT_THAT(log, Not(HasSubstr("Unable to find"))) << "every required common class exists in the engine module";
}

TEST_F(DataFolder, AFailedEngineModuleLoadsNothingElseAndLeavesTheTablesEmpty)
{
    MonoManager manager({"Broken.dll", "", "ScriptingHostFixtures.dll"});
    CaptureStdout();
    CaptureStderr();
    EXPECT_FALSE(manager.ReloadAssembly());
    GetCapturedStdout();
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Loading script assembly \"Managed/Broken.dll\" failed!"));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(manager.GetAssemblyImage(i), nullptr) << i;
    EXPECT_EQ(manager.GetCommonClasses().object, nullptr);
    EXPECT_EQ(manager.GetCommonClasses().stackTraceUtilityExtractStringFromExceptionInternal, nullptr);

    // Without the engine module's stack-trace utility an exception is still logged, by the
    // exception's own text.
    MonoMethod* parse = mono_class_get_method_from_name(mono_get_int32_class(), "Parse", 1);
    void* args[] = {CStringToScriptingString("not a number")};
    MonoObject* exception = nullptr;
    CaptureStderr();
    EXPECT_EQ(InvokeScriptingMethod(parse, args, &exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("System.FormatException"));
}

TEST_F(DataFolder, ASecondReloadIsReportedAndKeepsTheEngineModule)
{
    MonoManager manager({"QuarnEngine.dll", "", "ScriptingHostFixtures.dll"});
    CaptureStdout();
    ASSERT_TRUE(manager.ReloadAssembly());
    MonoImage* engine = manager.GetEngineImage();
    CaptureStderr();
    EXPECT_TRUE(manager.ReloadAssembly());
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Reload Assembly may not be called multiple times in the player"));
    GetCapturedStdout();
    EXPECT_EQ(manager.GetEngineImage(), engine);
    EXPECT_NE(manager.GetAssemblyImage(2), nullptr);
    EXPECT_NE(manager.GetCommonClasses().object, nullptr);
}
