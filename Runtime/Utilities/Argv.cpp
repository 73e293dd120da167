/*
 * Keeps one process-wide copy of the command line and answers lookups in it.
 * SetCommandLineArguments fills the copy and computes the two flags; before it runs, lookups find
 * nothing and both flags are false. Option lookups scan the list again on each call, while the
 * flag queries read the stored result.
 */
#include "Runtime/Utilities/Argv.h"

#include "Runtime/Utilities/Word.h"

namespace
{
struct CommandLine
{
    std::vector<std::string> arguments;
    bool batchMode = false;
    bool automated = false;
};

CommandLine& GetCommandLine()
{
    static CommandLine commandLine;
    return commandLine;
}

bool IsOption(const std::string& argument, std::string_view name)
{
    // The size test comes first, so the first character is read only from a non-empty argument.
    return argument.size() == name.size() + 1 && argument[0] == '-' &&
           CompareStringsIgnoreCase(std::string_view(argument).substr(1), name) == 0;
}
} // namespace

void SetCommandLineArguments(int count, const char* const* arguments)
{
    CommandLine& commandLine = GetCommandLine();
    commandLine.arguments.clear();
    for (int i = 0; i < count; ++i)
        commandLine.arguments.emplace_back(arguments[i] ? arguments[i] : "");
    // The flags are looked up in the list just stored, so this has to follow the loop.
    commandLine.batchMode = HasCommandLineArgument("batchmode");
    commandLine.automated = HasCommandLineArgument("automated");
}

bool HasCommandLineArgument(std::string_view name)
{
    for (const std::string& argument : GetCommandLine().arguments)
        if (IsOption(argument, name))
            return true;
    return false;
}

bool IsBatchMode() { return GetCommandLine().batchMode; }
bool IsAutomated() { return GetCommandLine().automated; }
bool IsInteractiveSession() { return !IsBatchMode() && !IsAutomated(); }

std::vector<std::string> GetCommandLineValues(std::string_view name)
{
    const std::vector<std::string>& arguments = GetCommandLine().arguments;
    std::vector<std::string> values;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (!IsOption(arguments[i], name))
            continue;
        // With "-a x y -b z", asking for "a" gives x and y. A value such as "-5" also ends the
        // list.
        for (size_t j = i + 1; j < arguments.size() && !BeginsWith(arguments[j], "-"); ++j)
            values.push_back(arguments[j]);
        // Later repeats of the option are ignored.
        break;
    }
    return values;
}

std::string GetFirstCommandLineValue(std::string_view name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}
