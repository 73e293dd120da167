// Provisional body of the reporting function: prints to the standard error. The full
// logging (log types, hooks, entry handler, print callback, listeners) replaces it.
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

void LogMessage(const char* message, int, const char* file, int line, int, int, int)
{
    std::fprintf(stderr, "%s\n \n(Filename: %s Line: %d)\n\n", message, file ? file : "", line);
}
