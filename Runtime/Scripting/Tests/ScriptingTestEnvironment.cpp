#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Registration/ScriptingHostFixturesRegistration.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <memory>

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
        const std::string data = QUARN_DATA_PATH;
        SetScriptingCurrentDirectory(data);
        ASSERT_TRUE(InitializeScripting({data + "/Managed"}, data + "/Managed", &RegisterTestInternalCalls));
        m_Manager = std::make_unique<MonoManager>(std::vector<std::string>{"QuarnEngine.dll", "", "ScriptingHostFixtures.dll"});
        ASSERT_TRUE(m_Manager->ReloadAssembly());
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);
    }

    void TearDown() override
    {
        m_Manager.reset();
        CleanupScripting();
    }

private:
    std::unique_ptr<MonoManager> m_Manager;
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);
} // namespace

MonoClass* FixtureClass(const char* name) { return GetMonoManager().GetScriptingClass("QuarnTests.Host", name); }

std::string InvokeToString(ScriptingObjectPtr result)
{
    return result ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : std::string("<null>");
}
