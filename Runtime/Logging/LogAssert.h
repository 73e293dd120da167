// The engine's one reporting function and the macros engine code reports through.
// Reports never stop the program: the caller carries on after logging.
#pragma once

#include <cstdarg>
#include <string>

// Mode bits of a report.
enum LogMode : int
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 0x200,
    kLogModeFatal = 0x8011,             // out of memory, broken scratch stacks
    kLogModeScriptingError = 0x4100,
    kLogModeScriptingWarning = 0x4200,
    kLogModeScriptingLog = 0x4400,
    kLogModeScriptingException = 0x20104,
};

// Log types, as the entry handler and the console printer see them.
enum LogType : int
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeConsole = 5, // plain console output (PrintToConsole)
};

// The log type of a report's mode bits.
LogType LogModeToLogType(int mode);

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier);
// The part of LogMessage after the pre-log hook; the scripting host calls it directly for
// script exceptions, with the extra texts, file and line taken from the exception.
void LogMessageCore(const char* message, const char* handlerText, const char* consoleText, int errorNum, const char* file,
                    int line, int mode, int instanceID, int identifier);

// Called first by LogMessage: may supply the two extra texts and replace file and line.
using PreLogCallback = void (*)(const std::string& message, std::string& handlerText, std::string& consoleText, int errorNum,
                                std::string& file, int& line, int mode, int instanceID);
void SetPreLogCallback(PreLogCallback hook);

// Receives every report (message, handler text, log type): from every thread when allThreads
// is set, else only reports made on the main thread. Null removes it.
using LogEntryHandler = void (*)(const char* message, const char* handlerText, LogType type);
void SetLogEntryHandler(LogEntryHandler handler, bool allThreads);

// Intercepts console output: when it returns 1 the text is also printed to the console,
// any other value suppresses that. Null removes it.
using LogPrintCallback = int (*)(LogType type, const char* format, va_list args);
void SetLogPrintCallback(LogPrintCallback callback);

// Console output: one formatted write and a flush per call.
void PrintLogV(LogType type, const char* format, va_list args);
void PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLogAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints a long text line by line, cutting lines longer than maximumLineLength (1023 for -1).
void PrintToConsoleInLines(const char* text, int maximumLineLength);

// Log listeners: every report is offered to each of them.
using LogListener = void (*)(LogType type, const char* format, va_list args);
// False when the list is full (16 listeners).
bool AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);
void WriteToLogListeners(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CleanupLogListeners();

// The hook the scripting host calls before it reloads its assemblies; nothing sets one, so
// the value comes back unchanged.
int CallReloadHook(int value);

namespace Quarn::detail
{
inline const char* LogText(const char* s) { return s ? s : ""; }
inline const char* LogText(const std::string& s) { return s.c_str(); }
} // namespace Quarn::detail

// Engine reports pass an empty file name and the line of the reporting statement.
#define QUARN_LOG_REPORT(message, mode, instanceID) \
    LogMessage(::Quarn::detail::LogText(message), 0, "", __LINE__, (mode), (instanceID), 0)

#define ErrorString(message) QUARN_LOG_REPORT(message, kLogModeError, 0)
#define WarningString(message) QUARN_LOG_REPORT(message, kLogModeWarning, 0)
#define LogString(message) QUARN_LOG_REPORT(message, kLogModeLog, 0)
#define ErrorStringInstanceID(message, instanceID) QUARN_LOG_REPORT(message, kLogModeError, (instanceID))
#define WarningStringInstanceID(message, instanceID) QUARN_LOG_REPORT(message, kLogModeWarning, (instanceID))
#define AssertString(message) QUARN_LOG_REPORT(message, kLogModeAssert, 0)
#define AssertIf(condition)                              \
    do                                                   \
    {                                                    \
        if (condition)                                   \
            AssertString("Assertion failed: " #condition); \
    } while (0)
