// The engine's one reporting function and the macros engine code reports through.
// Reports never stop the program: the caller carries on after logging.
#pragma once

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
};

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier);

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
