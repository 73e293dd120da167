// Collects everything the engine prints (reports and console text) while it lives, instead
// of printing it.
#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Swaps in a print callback for the object's lifetime and appends each formatted message to one
// static string, which every instance shares and each constructor clears.
class LogCapture
{
public:
    LogCapture()
    {
        Buffer().clear();
        SetLogPrintCallback(&Print);
    }
    ~LogCapture() { SetLogPrintCallback(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const { return Buffer(); }
    size_t Count(const std::string& what) const
    {
        size_t n = 0;
        const std::string& text = Buffer();
        // Steps past the whole match, so overlaps are not counted: "aa" is found twice in "aaaa".
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
            ++n;
        return n;
    }

private:
    static std::string& Buffer()
    {
        static std::string text;
        return text;
    }
    static int Print(LogType, const char* format, va_list args)
    {
        // Longer messages are cut to 16383 characters, since vsnprintf keeps one byte for the
        // terminator.
        char buf[16384];
        std::vsnprintf(buf, sizeof(buf), format, args);
        Buffer() += buf;
        return 0;
    }
};
