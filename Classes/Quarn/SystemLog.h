// The log print hook that sends every log line to the system log as well (vsyslog on Linux in
// place of NSLogv), installed when standard output cannot tell its position (a terminal or a
// pipe). It answers 1, so the line is also written to standard output.
#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>

namespace Quarn
{
int LogToSystemLog(LogType logType, const char* format, va_list args);
} // namespace Quarn
