// Runs a managed test assembly of the bundle's Managed folder inside the whole headless player
// (shell, engine and frames, as `--run-tests` does) and answers what it printed.
#pragma once

#include <string>

namespace Quarn::Testing
{
struct ManagedTestRun
{
    int exitCode = -1;  // the player's test exit code: 0 when every test passed
    std::string output; // everything printed to standard output meanwhile
};

ManagedTestRun RunManagedTestAssembly(const std::string& dataFolder, const std::string& assembly);
} // namespace Quarn::Testing
