// Collects every report made while it lives (from any thread), for tests that check messages.
#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <mutex>
#include <string>
#include <vector>

// All captures share one static message list, because the handler is a plain function with no
// instance to write to. Constructing one empties that list and destroying one removes the handler,
// so captures must follow one another and not overlap.
class LogCapture
{
public:
    LogCapture()
    {
        Clear();
        SetLogEntryHandler(&Handler, true);
    }
    ~LogCapture() { SetLogEntryHandler(nullptr, false); }
    // A copy's destructor would detach the handler while the original is still collecting.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Messages().size();
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().clear();
    }

private:
    static void Handler(const char* message, const char*, LogType)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // A null message is stored as an empty one, so Count still includes it.
        Messages().push_back(message ? message : "");
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};
