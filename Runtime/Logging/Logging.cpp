// The engine's reporting function and console output.
#include "Runtime/Logging/LogAssert.h"

#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Hooks are single atomic pointers, null when unset. They are stored with release and loaded with
// acquire, so a thread that sees a hook also sees what was written before it was set.
std::atomic<PreLogCallback> g_PreLogCallback{nullptr};
std::atomic<LogEntryHandler> g_EntryHandler{nullptr};
std::atomic<bool> g_EntryHandlerAllThreads{false};
std::atomic<LogPrintCallback> g_PrintCallback{nullptr};

constexpr int kMaxLogListeners = 16;
// A null slot is free. Static storage starts zeroed, so the table is usable without set-up.
std::atomic<LogListener> g_Listeners[kMaxLogListeners];

// The per-thread re-entry guard of LogMessageCore. Built on first use, so reports made by
// static initialisers of other units find it.
ThreadSpecificValue& ReentryGuard()
{
    static ThreadSpecificValue guard;
    return guard;
}

FILE* LogFile()
{
    static FILE* file = stdout;
    return file;
}

using Printer = void (*)(const char*, ...);

// Separate from LogModeToLogType, and the two can differ: 0x20104 prints through PrintLogMessage
// because of bit 0x4, yet has the exception type. Fatal 0x8011 matches no mask here and falls
// through to PrintLogError.
Printer ConsolePrinterForMode(int mode)
{
    if (mode & 0x404)
        return PrintLogMessage;
    if (mode & 0x280)
        return PrintLogWarning;
    if (mode & 0x2)
        return PrintLogAssert;
    return PrintLogError;
}

// A text built from fragments, on the stack when it is short, else from the C library (never
// from the engine's allocators: a report of exhausted memory must still print).
class ComposedText
{
public:
    ComposedText(const char* a, const char* b, const char* c)
    {
        const size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
        // Counts the terminator, so up to 2047 characters stay in the local buffer.
        const size_t total = la + lb + lc + 1;
        m_Text = total <= sizeof(m_Local) ? m_Local : static_cast<char*>(std::malloc(total));
        if (!m_Text)
        {
            // No memory for the whole text: keep what fits.
            m_Text = m_Local;
            // Cuts the text at 2047 characters and still terminates it.
            std::snprintf(m_Local, sizeof(m_Local), "%s%s%s", a, b, c);
            return;
        }
        std::memcpy(m_Text, a, la);
        std::memcpy(m_Text + la, b, lb);
        std::memcpy(m_Text + la + lb, c, lc + 1);
    }
    ~ComposedText()
    {
        if (m_Text != m_Local)
            std::free(m_Text);
    }
    // A copy would point into the other object's local buffer or free the same block twice.
    ComposedText(const ComposedText&) = delete;
    ComposedText& operator=(const ComposedText&) = delete;
    const char* c_str() const { return m_Text; }

private:
    char m_Local[2048];
    char* m_Text;
};
} // namespace

LogType LogModeToLogType(int mode)
{
    // Must come first: a scripting exception is 0x20104, and its bit 0x100 is also in the error
    // mask below. Scripting error 0x4100 matches through that same bit, while scripting log 0x4400
    // matches nothing and ends as a log.
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier)
{
    // Nulls are replaced before the hook path, which builds std::string objects from both texts.
    message = message ? message : "";
    file = file ? file : "";
    if (PreLogCallback hook = g_PreLogCallback.load(std::memory_order_acquire))
    {
        // These strings must live until LogMessageCore returns, since it gets pointers into them.
        // The hook takes fileText and line by reference, so its changes reach the report. It runs
        // before the re-entry guard is set, so a report made inside it would call it again.
        std::string handlerText, consoleText, fileText(file);
        hook(message, handlerText, consoleText, errorNum, fileText, line, mode, instanceID);
        LogMessageCore(message, handlerText.c_str(), consoleText.c_str(), errorNum, fileText.c_str(), line, mode, instanceID,
                       identifier);
        return;
    }
    LogMessageCore(message, "", "", errorNum, file, line, mode, instanceID, identifier);
}

// Delivers one report in a fixed order: entry handler, listeners, console. Null texts are replaced
// again because callers may skip LogMessage.
void LogMessageCore(const char* message, const char* handlerText, const char* consoleText, int errorNum, const char* file,
                    int line, int mode, int, int)
{
    message = message ? message : "";
    handlerText = handlerText ? handlerText : "";
    consoleText = consoleText ? consoleText : "";
    file = file ? file : "";
    const LogType type = LogModeToLogType(mode);

    ThreadSpecificValue& guard = ReentryGuard();
    if (guard.GetValue())
        return; // a report made while this thread is already reporting is dropped
    // Any non-null value marks the thread as busy. The guard is per thread, so other threads keep
    // reporting meanwhile.
    guard.SetValue(reinterpret_cast<void*>(1));

    if (LogEntryHandler handler = g_EntryHandler.load(std::memory_order_acquire))
    {
        if (g_EntryHandlerAllThreads.load(std::memory_order_relaxed) || CurrentThreadIsMainThread())
            handler(message, handlerText, type);
    }

    const ComposedText text(message, "\n", consoleText);

    // Listeners get the message and error number only; the console text, file and line go to the
    // console alone.
    if (errorNum != 0)
        WriteToLogListeners(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        WriteToLogListeners(type, "%s\n\n", message);

    const Printer print = ConsolePrinterForMode(mode);
    const bool multiLine = std::strchr(text.c_str(), '\n') != nullptr;
    // An error number of 0 means none, and the line then leaves it out. The casts to long match
    // %li.
    if (errorNum != 0)
    {
        if (multiLine)
            print("%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), static_cast<long>(errorNum), file,
                  static_cast<long>(line));
        else
            print("%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), static_cast<long>(errorNum), file,
                  static_cast<long>(line));
    }
    else
    {
        if (multiLine)
            print("%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, static_cast<long>(line));
        else
            print("%s (Filename: %s Line: %li)\n", text.c_str(), file, static_cast<long>(line));
    }

    // Without this, every later report from this thread would be dropped.
    guard.SetValue(nullptr);
}

void SetPreLogCallback(PreLogCallback hook) { g_PreLogCallback.store(hook, std::memory_order_release); }

void SetLogEntryHandler(LogEntryHandler handler, bool allThreads)
{
    // The flag goes first: a thread that sees the new handler through the release store below then
    // also sees its flag.
    g_EntryHandlerAllThreads.store(allThreads, std::memory_order_relaxed);
    g_EntryHandler.store(handler, std::memory_order_release);
}

void SetLogPrintCallback(LogPrintCallback callback) { g_PrintCallback.store(callback, std::memory_order_release); }

void PrintLogV(LogType type, const char* format, va_list args)
{
    if (LogPrintCallback callback = g_PrintCallback.load(std::memory_order_acquire))
    {
        // The callback uses up the list it is given, so it gets a copy and args stays fresh for
        // vfprintf.
        va_list copy;
        va_copy(copy, args);
        const int result = callback(type, format, copy);
        va_end(copy);
        if (result != 1)
            return;
    }
    FILE* file = LogFile();
    std::vfprintf(file, format, args);
    // Pushes the text out at once, so it is not lost in the buffer if the process dies right
    // after.
    std::fflush(file);
}

// A variadic function cannot pass its arguments on directly, so each printer opens its own list
// and differs only in the type the print callback sees.
#define QUARN_DEFINE_PRINTER(name, type) \
    void name(const char* format, ...)   \
    {                                    \
        va_list args;                    \
        va_start(args, format);          \
        PrintLogV(type, format, args);   \
        va_end(args);                    \
    }

QUARN_DEFINE_PRINTER(PrintToConsole, kLogTypeConsole)
QUARN_DEFINE_PRINTER(PrintLogMessage, kLogTypeLog)
QUARN_DEFINE_PRINTER(PrintLogWarning, kLogTypeWarning)
QUARN_DEFINE_PRINTER(PrintLogAssert, kLogTypeAssert)
QUARN_DEFINE_PRINTER(PrintLogError, kLogTypeError)

void PrintToConsoleInLines(const char* text, int maximumLineLength)
{
    if (!text)
        return;
    // Zero and other negative values also give 1023, which with the terminator just fills the
    // local buffer. The maximum is therefore at least 1.
    const size_t maximum = maximumLineLength == -1 || maximumLineLength <= 0 ? 1023 : static_cast<size_t>(maximumLineLength);
    char local[1024];
    char* fragment = maximum < sizeof(local) ? local : static_cast<char*>(std::malloc(maximum + 1));
    // Without memory for the fragment nothing is printed.
    if (!fragment)
        return;

    const char* p = text;
    // Line breaks are skipped in runs, here and after each line, so blank lines are not printed.
    while (*p == '\r' || *p == '\n')
        ++p;
    while (*p)
    {
        // With a maximum of 4, "abcdefghij" prints as "abcd", "efgh" and "ij". Here p is never at
        // a line break, so length is at least 1 and the loop advances.
        const size_t run = std::strcspn(p, "\r\n");
        const size_t length = run < maximum ? run : maximum;
        std::memcpy(fragment, p, length);
        fragment[length] = '\0';
        // The text is passed as an argument, so percent signs in it are printed as they are.
        PrintToConsole("%s\n", fragment);
        p += length;
        // Only a fragment that reached the end of its line is followed by line breaks; after a cut
        // the rest of the line comes next.
        if (length == run)
        {
            while (*p == '\r' || *p == '\n')
                ++p;
        }
    }
    if (fragment != local)
        std::free(fragment);
}

bool AddLogListener(LogListener listener)
{
    for (auto& slot : g_Listeners)
    {
        LogListener expected = nullptr;
        // The exchange succeeds only on a null slot, so two threads cannot claim the same one. A
        // listener added twice takes two slots and is called twice.
        if (slot.compare_exchange_strong(expected, listener))
            return true;
    }
    return false;
}

void RemoveLogListener(LogListener listener)
{
    for (auto& slot : g_Listeners)
    {
        LogListener expected = listener;
        // Clears every slot that holds the listener and leaves the others alone.
        slot.compare_exchange_strong(expected, nullptr);
    }
}

void WriteToLogListeners(LogType type, const char* format, ...)
{
    for (auto& slot : g_Listeners)
    {
        if (LogListener listener = slot.load(std::memory_order_acquire))
        {
            va_list args;
            // Restarted for each listener, because the one before may have used up the list.
            va_start(args, format);
            listener(type, format, args);
            va_end(args);
        }
    }
}

void CleanupLogListeners()
{
    for (auto& slot : g_Listeners)
        slot.store(nullptr, std::memory_order_release);
}

int CallReloadHook(int value) { return value; }
