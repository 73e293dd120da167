// Starting the embedded Mono runtime on the bundle's managed folder and proving the
// managed <-> native round trip. The scripting host grows from here.
#pragma once

#include <string>

namespace Quarn
{
struct MonoBootstrapResult
{
    bool ok = false;
    std::string error;          // why it failed, when it did
    std::string runtimeVersion; // the managed Environment.Version
};

// Starts the runtime (one per process; `mono_jit_cleanup` is final), loads
// "<managedDir>/QuarnEngine.dll", registers the internal call
// "QuarnEngine.Bootstrap::Internal_EngineEcho" and checks that
// QuarnEngine.Bootstrap.SelfTest(21) answers 42 through it.
MonoBootstrapResult StartMonoAndSelfTest(const std::string& managedDir);

// Shuts the runtime down at exit.
void ShutdownMono();
} // namespace Quarn
