/*
 * Drives the logging calls and checks what reaches the print callback, the entry handler, the
 * pre-log hook, the listeners and standard output. The fixture installs a callback that formats
 * each print into a shared vector; tests log something and compare that vector with exact text.
 * Handlers and listeners record into vectors of their own. All of these are plain globals without
 * a lock, so a test that logs from a second thread has to join it before reading them.
 */
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Printed
{
    LogType type;
    std::string text;
};

std::vector<Printed> g_Printed;
// What CapturePrint returns to the logger; a test sets it to choose whether the console prints as
// well.
int g_PrintAnswer = 0;

// Formats at once, because the argument list is only usable during the call. Text beyond 8191
// characters would be cut.
int CapturePrint(LogType type, const char* format, va_list args)
{
    char buffer[8192];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    g_Printed.push_back({type, buffer});
    return g_PrintAnswer;
}

// Routes console output into g_Printed for the life of a test.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes the thread running the test the main one, which the entry handler test needs to
        // tell its own reports from the worker's.
        InitializeMainThreadID();
        g_Printed.clear();
        g_PrintAnswer = 0;
        SetLogPrintCallback(CapturePrint);
    }
    void TearDown() override
    {
        // The hooks outlive the fixture object, so one left installed would also receive the
        // reports of the next test.
        SetLogPrintCallback(nullptr);
        SetLogEntryHandler(nullptr, false);
        SetPreLogCallback(nullptr);
        CleanupLogListeners();
    }
};

struct ReportCase
{
    int errorNum;
    int mode;
    LogType printedAs;
    const char* expected;
};

// An error number of 0 is left out of the position line, while 5 appears as "Error: 5". The empty
// file name leaves two spaces after "Filename:", and the lone space on the second line is where a
// stack trace would go. A scripting exception prints as a plain log here, although
// LogModeToLogType maps it to the exception type.
TEST_F(LoggingTest, ReportsPrintTheMessageAndPositionThroughThePrinterOfTheirMode)
{
    const ReportCase cases[] = {
        {0, kLogModeError, kLogTypeError, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {5, kLogModeError, kLogTypeError, "Invalid job group ID\n \n(Error: 5 Filename:  Line: 272)\n\n"},
        {0, kLogModeWarning, kLogTypeWarning, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeLog, kLogTypeLog, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeAssert, kLogTypeAssert, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeScriptingError, kLogTypeError, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeScriptingWarning, kLogTypeWarning, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeScriptingLog, kLogTypeLog, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeFatal, kLogTypeError, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
        {0, kLogModeScriptingException, kLogTypeLog, "Invalid job group ID\n \n(Filename:  Line: 272)\n\n"},
    };
    for (const ReportCase& c : cases)
    {
        g_Printed.clear();
        LogMessage("Invalid job group ID", c.errorNum, "", 272, c.mode, 0, 0);
        // Stops the test when nothing was printed, since the next checks index element 0. The mode
        // is shown in hex because it is a set of bits.
        ASSERT_EQ(g_Printed.size(), 1u) << std::hex << c.mode;
        EXPECT_EQ(g_Printed[0].type, c.printedAs) << std::hex << c.mode;
        EXPECT_EQ(g_Printed[0].text, c.expected) << std::hex << c.mode;
    }
}

// Assert combined with warning gives assert, so the assert bits are tested before the warning
// bits. A mode of 0 matches no group and falls through to log.
TEST(LogModeToLogType, FirstMatchingBitGroupWins)
{
    const std::pair<int, LogType> cases[] = {
        {kLogModeScriptingException, kLogTypeException},
        {kLogModeError, kLogTypeError},
        {kLogModeFatal, kLogTypeError},
        {kLogModeScriptingError, kLogTypeError},
        {kLogModeAssert, kLogTypeAssert},
        {kLogModeAssert | kLogModeWarning, kLogTypeAssert},
        {kLogModeWarning, kLogTypeWarning},
        {kLogModeScriptingWarning, kLogTypeWarning},
        {0x80, kLogTypeWarning},
        {kLogModeLog, kLogTypeLog},
        {kLogModeScriptingLog, kLogTypeLog},
        {0, kLogTypeLog},
    };
    for (const auto& [mode, type] : cases)
        EXPECT_EQ(LogModeToLogType(mode), type) << std::hex << mode;
}

std::vector<std::string> g_Handled;
// Joins the three arguments with bars: "from main||2" is a message with empty handler text and
// type 2, the warning.
void RecordEntry(const char* message, const char* handlerText, LogType type)
{
    g_Handled.push_back(std::string(message) + "|" + handlerText + "|" + std::to_string(type));
}

TEST_F(LoggingTest, EntryHandlerHearsOtherThreadsOnlyWhenSetForAllThreads)
{
    for (bool allThreads : {false, true})
    {
        g_Handled.clear();
        g_Printed.clear();
        SetLogEntryHandler(RecordEntry, allThreads);
        LogMessage("from main", 0, "", 1, kLogModeWarning, 0, 0);
        std::thread worker([] { LogMessage("from worker", 0, "", 2, kLogModeError, 0, 0); });
        // Joined before the vectors are read, and it also fixes the order in which the two reports
        // are recorded.
        worker.join();

        std::vector<std::string> expected = {"from main||2"};
        if (allThreads)
            expected.push_back("from worker||0");
        EXPECT_EQ(g_Handled, expected) << allThreads;
        EXPECT_EQ(g_Printed.size(), 2u) << "both reports reach the console";
    }
}

// Logs from inside the handler, which would recurse without end if the nested report were
// delivered.
void LogAgainFromHandler(const char* message, const char*, LogType)
{
    g_Handled.push_back(message);
    LogMessage("inner", 0, "", 3, kLogModeError, 0, 0);
}

// The inner report reaches neither the handler nor the printer, so both vectors hold one entry
// after "outer".
TEST_F(LoggingTest, ReportMadeWhileReportingIsDropped)
{
    g_Handled.clear();
    SetLogEntryHandler(LogAgainFromHandler, true);
    LogMessage("outer", 0, "", 4, kLogModeError, 0, 0);
    EXPECT_EQ(g_Handled, std::vector<std::string>{"outer"});
    ASSERT_EQ(g_Printed.size(), 1u);
    EXPECT_EQ(g_Printed[0].text, "outer\n \n(Filename:  Line: 4)\n\n");

    // The guard is cleared afterwards: the next report is heard.
    LogMessage("next", 0, "", 5, kLogModeError, 0, 0);
    // The two entries are "outer" and "next"; the report nested in "next" is dropped as well.
    EXPECT_EQ(g_Handled.size(), 2u);
}

// Only an answer of exactly 1 lets the text through to standard output. Trying 2 as well shows
// that the test is not merely for non-zero.
TEST_F(LoggingTest, PrintCallbackDecidesWhetherTheConsoleAlsoPrints)
{
    for (int answer : {0, 1, 2})
    {
        g_PrintAnswer = answer;
        g_Printed.clear();
        ::testing::internal::CaptureStdout();
        PrintLogWarning("seen %d\n", answer);
        const std::string console = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(g_Printed.size(), 1u);
        EXPECT_EQ(g_Printed[0].type, kLogTypeWarning);
        EXPECT_EQ(console, answer == 1 ? "seen 1\n" : "") << answer;
    }
}

// Line breaks end a piece, and empty pieces are skipped, so "\n\n" prints nothing. A maximum of -1
// means 1023 characters a piece: 3000 becomes 1023 + 1023 + 954. With a maximum of 2, "abcde\nf"
// gives ab, cd, e and f.
TEST_F(LoggingTest, PrintToConsoleInLinesSplitsAtLineBreaksAndCutsLongLines)
{
    struct Case
    {
        std::string text;
        int maximum;
        // When filled, compared in place of the lines, which keeps the long case readable.
        std::vector<size_t> lengths;
        std::vector<std::string> lines;
    };
    const std::string longLine(3000, 'x');
    const Case cases[] = {
        {"\r\nab\ncd", -1, {}, {"ab", "cd"}},
        {"ab\r\n\r\ncd\n", -1, {}, {"ab", "cd"}},
        {longLine, -1, {1023, 1023, 954}, {}},
        {"abcde\nf", 2, {}, {"ab", "cd", "e", "f"}},
        {"\n\n", -1, {}, {}},
    };
    for (const Case& c : cases)
    {
        g_Printed.clear();
        PrintToConsoleInLines(c.text.c_str(), c.maximum);
        std::vector<std::string> lines;
        std::vector<size_t> lengths;
        for (const Printed& p : g_Printed)
        {
            EXPECT_EQ(p.type, kLogTypeConsole);
            ASSERT_FALSE(p.text.empty());
            EXPECT_EQ(p.text.back(), '\n');
            // Removes the line break that the printer adds to each piece, so the lengths count
            // text alone.
            lines.push_back(p.text.substr(0, p.text.size() - 1));
            lengths.push_back(lines.back().size());
        }
        if (!c.lengths.empty())
            EXPECT_EQ(lengths, c.lengths);
        else
            EXPECT_EQ(lines, c.lines) << c.text;
    }
}

void SupplyExtraTexts(const std::string& message, std::string& handlerText, std::string& consoleText, int, std::string& file,
                      int& line, int, int)
{
    handlerText = "handler:" + message;
    consoleText = "stack trace";
    file = "Assets/Game.cs";
    line = 42;
}

TEST_F(LoggingTest, PreLogHookSuppliesExtraTextsAndPosition)
{
    g_Handled.clear();
    SetPreLogCallback(SupplyExtraTexts);
    SetLogEntryHandler(RecordEntry, false);
    LogMessage("NullReferenceException", 0, "", 7, kLogModeScriptingError, 0, 0);
    EXPECT_EQ(g_Handled, std::vector<std::string>{"NullReferenceException|handler:NullReferenceException|0"});
    ASSERT_EQ(g_Printed.size(), 1u);
    EXPECT_EQ(g_Printed[0].text, "NullReferenceException\nstack trace \n(Filename: Assets/Game.cs Line: 42)\n\n");
}

std::vector<std::string> g_Listened;
void Listen(LogType type, const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    g_Listened.push_back(std::to_string(type) + ":" + buffer);
}

// A listener's text has no position, and a non-zero error number follows the message on the same
// line, as in "numbered (Error: 9)".
TEST_F(LoggingTest, ListenersHearEveryReportUntilCleanedUp)
{
    g_Listened.clear();
    ASSERT_TRUE(AddLogListener(Listen));
    LogMessage("plain", 0, "", 1, kLogModeWarning, 0, 0);
    LogMessage("numbered", 9, "", 1, kLogModeError, 0, 0);
    CleanupLogListeners();
    LogMessage("unheard", 0, "", 1, kLogModeError, 0, 0);
    EXPECT_EQ(g_Listened, (std::vector<std::string>{"2:plain\n\n", "0:numbered (Error: 9)\n\n"}));
}

TEST_F(LoggingTest, MacrosReportWithAnEmptyFileName)
{
    ErrorString(std::string("from a macro"));
    ASSERT_EQ(g_Printed.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The line number after it is left open because it moves with edits to the test.
    EXPECT_EQ(g_Printed[0].text.rfind("from a macro\n \n(Filename:  Line: ", 0), 0u) << g_Printed[0].text;
}
} // namespace
