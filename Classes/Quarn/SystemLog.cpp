/*
 * Forwards a log line to syslog, with a priority chosen from its log type.
 */
#include "Classes/Quarn/SystemLog.h"

#include "Runtime/Logging/LogAssert.h"

#include <syslog.h>

namespace Quarn
{
int LogToSystemLog(LogType logType, const char* format, va_list args)
{
    int priority = LOG_INFO;
    if (logType == kLogTypeError || logType == kLogTypeAssert || logType == kLogTypeException)
        priority = LOG_ERR;
    else if (logType == kLogTypeWarning)
        priority = LOG_WARNING;
    // vsyslog consumes the list it reads, and the caller still needs args.
    va_list copy;
    va_copy(copy, args);
    vsyslog(LOG_USER | priority, format ? format : "", copy);
    va_end(copy);
    return 1;
}
} // namespace Quarn
