/*
 * Brings up the scripting runtime once for the whole test program and takes it down after the last
 * test. Setup prepares the engine's classes, starts Mono with both sets of internal calls, then
 * creates the manager and loads the assemblies; teardown undoes this in reverse. The two helpers
 * at the end serve the tests and need that setup to have run.
 */
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Registration/ScriptingHostFixturesRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <gtest/gtest.h>

namespace
{
void RegisterTestInternalCalls()
{
    RegisterAllInternalCalls_QuarnEngine();
    RegisterAllInternalCalls_ScriptingHostFixtures();
}

class ScriptingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The Mono manager is an engine object.
        InitializeMainThreadID();
        RunStaticInitCallbacks();
        RegisterClassCallbacks_MonoManager();
        InitializeAllClasses();
        const std::string data = QUARN_DATA_PATH;
        SetScriptingCurrentDirectory(data);
        ASSERT_TRUE(InitializeScripting({data + "/Managed"}, data + "/Managed", &RegisterTestInternalCalls));
        // A name's position here is its assembly index, which is why the fixtures are fetched as
        // image 2 below.
        m_Manager = CreateMonoManagerFromCode({"QuarnEngine.dll", "", "ScriptingHostFixtures.dll"});
        ASSERT_NE(m_Manager, nullptr);
        ASSERT_TRUE(m_Manager->ReloadAssembly());
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);
    }

    void TearDown() override
    {
        // The manager goes first, while the runtime and class system it depends on still exist.
        DestroySingleObject(m_Manager);
        CleanupScripting();
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    MonoManager* m_Manager = nullptr;
};

// Registered during static initialisation, before main runs the tests; GoogleTest owns and deletes
// the object.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);
} // namespace

MonoClass* FixtureClass(const char* name) { return GetMonoManager().GetScriptingClass("QuarnTests.Host", name); }

std::string InvokeToString(ScriptingObjectPtr result)
{
    return result ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<null>");
}
