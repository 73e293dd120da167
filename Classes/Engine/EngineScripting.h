// The player's managed runtime: start-up on the bundle's Managed folder (root domain, internal
// calls, the object model's scripting hooks), the Mono manager and the runtime's clean-up.
#pragma once

#include <string>
#include <vector>

class MonoManager;

namespace Quarn
{
// Starts the runtime with the Managed folder of `dataDir` as assembly path and config path.
// On failure `error` says why and the runtime is left to StopPlayerScripting.
bool StartPlayerScripting(const std::string& dataDir, std::string& error);

// A Mono manager made from code with these assembly entries, its assemblies loaded; false with
// `error` when the engine module (entry 0) could not be loaded.
bool CreateMonoManagerFromCode(const std::string& dataDir, std::vector<std::string> assemblyNames, std::string& error);

// The player's assemblies while the data file does not carry the Mono manager: made from code
// right after the runtime starts, with the engine module and the game's script modules.
bool StartPlayerAssemblies(const std::string& dataDir, std::string& error);

// Destroys a Mono manager made from code, removes the object model's hooks and ends the runtime
// (for good: one runtime per process).
void StopPlayerScripting();
} // namespace Quarn
