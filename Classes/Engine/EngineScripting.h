// The player's managed runtime: start-up on the bundle's Managed folder (root domain, internal
// calls, the object model's scripting hooks) and the runtime's clean-up. The assemblies are
// loaded by the Mono manager (global manager slot 5) when "mainData" gives it to the engine.
// Also the stand-alone runtime of a managed test run.
#pragma once

#include <string>
#include <vector>

class MonoManager;

namespace Quarn
{
// Starts the runtime with the Managed folder of `dataDir` as assembly path and config path.
// On failure `error` says why and the runtime is left to StopPlayerScripting.
bool StartPlayerScripting(const std::string& dataDir, std::string& error);
// Removes the object model's hooks and ends the runtime (for good: one runtime per process).
void StopPlayerScripting();

// The process exit code the managed code asked for (System.Environment.ExitCode); a test run
// sets it to 1 at start, so a runner that never reports leaves a failed run.
int GetManagedExitCode();
void SetManagedExitCode(int code);

// Whether the Mono manager of the global managers has loaded the engine module; else `error`
// names the module that could not be loaded.
bool PlayerAssembliesLoaded(const std::string& dataDir, std::string& error);

// A runtime without the engine, for running managed tests: the object model with every class,
// the runtime, and a Mono manager made from code with these assembly entries, its assemblies
// loaded. False with `error` when the runtime or the engine module (entry 0) failed; either
// way StopTestScripting undoes it.
bool StartTestScripting(const std::string& dataDir, std::vector<std::string> assemblyNames, std::string& error);
void StopTestScripting();
} // namespace Quarn
