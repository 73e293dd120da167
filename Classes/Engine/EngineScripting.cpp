#include "Classes/Engine/EngineScripting.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <memory>

namespace Quarn
{
namespace
{
std::unique_ptr<MonoManager> g_CodeMonoManager;
}

bool StartPlayerScripting(const std::string& dataDir, std::string& error)
{
    SetScriptingCurrentDirectory(dataDir);
    const std::string managed = dataDir + "/Managed";
    if (!InitializeScripting({managed}, managed, &RegisterAllInternalCalls_QuarnEngine))
    {
        error = "mono intialization failed";
        return false;
    }
    InstallScriptingObjectModelHooks();
    return true;
}

bool CreateMonoManagerFromCode(const std::string& dataDir, std::vector<std::string> assemblyNames, std::string& error)
{
    g_CodeMonoManager = std::make_unique<MonoManager>(std::move(assemblyNames));
    if (!g_CodeMonoManager->ReloadAssembly())
    {
        error = "the engine module " + dataDir + "/Managed/" + g_CodeMonoManager->GetAssemblyNames()[0] + " could not be loaded";
        return false;
    }
    return true;
}

bool StartPlayerAssemblies(const std::string& dataDir, std::string& error)
{
    return CreateMonoManagerFromCode(dataDir, {"QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll"}, error);
}

void StopPlayerScripting()
{
    g_CodeMonoManager.reset();
    RemoveScriptingObjectModelHooks();
    CleanupScripting();
}
} // namespace Quarn
