// The program's command line, kept by the engine start-up, and the flags computed from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Keeps a copy of the arguments (the first is the program) and sets the batch-mode and
// automated flags from "-batchmode" and "-automated".
void SetCommandLineArguments(int count, const char* const* arguments);
// True when some argument equals "-" + name, ignoring ASCII letter case.
bool HasCommandLineArgument(std::string_view name);
// True unless batch mode or automated is set.
bool IsInteractiveSession();
bool IsBatchMode();
bool IsAutomated();
// The arguments after the first one equal to "-" + name (as above), up to the next
// argument that starts with "-".
std::vector<std::string> GetCommandLineValues(std::string_view name);
// The first of those, or an empty text.
std::string GetFirstCommandLineValue(std::string_view name);
