// A script's log entry: its level chooses the script log mode, which the log's handler sees as
// a log, a warning or an error.
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Calls the script log binding directly while a recording handler is installed, then compares the
// entries left in a shared list with the expected type and text.
extern "C" void QuarnEngine_Debug_Internal_Log(int32_t level, ScriptingStringPtr msg, ScriptingObjectPtr obj);

namespace
{
std::vector<std::string> g_Entries;

// Joins type and text so one string comparison checks both; the second argument is ignored.
void RecordEntry(const char* message, const char*, LogType type) { g_Entries.push_back(std::to_string(int(type)) + "|" + message); }

TEST(DebugLog, LevelZeroLogsOneWarnsAndEveryOtherLevelIsAnError)
{
    const struct
    {
        int level;
        LogType type;
    } cases[] = {
        {0, kLogTypeLog}, {1, kLogTypeWarning}, {2, kLogTypeError}, {7, kLogTypeError}, {-1, kLogTypeError},
    };
    SetLogEntryHandler(RecordEntry, false);
    for (const auto& c : cases)
    {
        // Emptied for each case, so the one-element comparison also proves that a call logs
        // exactly once.
        g_Entries.clear();
        QuarnEngine_Debug_Internal_Log(c.level, CStringToScriptingString("entry"), nullptr);
        EXPECT_EQ(g_Entries, std::vector<std::string>{std::to_string(int(c.type)) + "|entry"}) << "level " << c.level;
    }
    g_Entries.clear();
    QuarnEngine_Debug_Internal_Log(0, nullptr, nullptr);
    EXPECT_EQ(g_Entries, std::vector<std::string>{std::to_string(int(kLogTypeLog)) + "|"}) << "a null message logs the empty text";
    // The handler is process-wide, so leaving it set would keep later tests' logs flowing into
    // g_Entries.
    SetLogEntryHandler(nullptr, false);
}
} // namespace
