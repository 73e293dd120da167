// Collects console output (and so every report) for the life of a test.
#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <string>

// The callback is a plain function pointer with no object to write to, so the text is one static
// string shared by all instances. Only one capture should be alive at a time.
class CapturedLog
{
public:
    CapturedLog()
    {
        Text().clear();
        SetLogPrintCallback(Capture);
    }
    ~CapturedLog() { SetLogPrintCallback(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::string& text() const { return Text(); }
    bool Contains(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }
    void Clear() { Text().clear(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int Capture(LogType, const char* format, va_list args)
    {
        va_list copy;
        // The measuring pass consumes its argument list, so it works on a copy and leaves args for
        // the formatting pass. The extra byte holds the terminator, which is then dropped.
        va_copy(copy, args);
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string fragment(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
        std::vsnprintf(fragment.data(), fragment.size(), format, args);
        fragment.pop_back();
        Text() += fragment;
        return 0;
    }
};
