// Messages from native code to scripts: native code outside the engine (ad glue, social
// bridge, plugins) answers scripts by naming a game object, a method and an argument. Such
// calls may come from any thread; they are queued under a mutex and delivered on the main
// thread once per frame, after rendering, in arrival order.
//
// Delivery does not hold the queue's lock while scripts run: the pending messages are taken
// out under the lock and then delivered without it. A thread that queues during a delivery
// therefore never waits for the scripts, and its message is delivered in the next frame; a
// message queued on the delivering thread itself (a script answering through native code) is
// delivered in the same pass. Method names must be plain identifiers, so that a native caller
// cannot reach special or compiler-generated methods by name.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <pthread.h>
#include <string>
#include <vector>

namespace Quarn
{
class ScriptMessageArgument
{
public:
    enum Type : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    ScriptMessageArgument() = default;
    ScriptMessageArgument(const ScriptMessageArgument& other);
    ScriptMessageArgument(ScriptMessageArgument&& other) noexcept;
    ScriptMessageArgument& operator=(const ScriptMessageArgument& other);
    ScriptMessageArgument& operator=(ScriptMessageArgument&& other) noexcept;
    ~ScriptMessageArgument();

    static ScriptMessageArgument Integer(int32_t value);
    static ScriptMessageArgument Float(float value);
    // A text argument with integer value -1 and float value -1.0, as native callers send it.
    static ScriptMessageArgument String(const char* text, int32_t length);
    static ScriptMessageArgument Array(int32_t count);

    Type GetType() const { return m_Type; }
    int32_t IntegerValue() const { return m_Integer; }
    float FloatValue() const { return m_Float; }
    const char* StringData() const { return m_String; } // null when the length is 0
    int32_t StringLength() const { return m_StringLength; }
    int32_t ArrayCount() const { return m_ArrayCount; }
    ScriptMessageArgument& Element(int32_t i) { return m_Array[i]; }
    const ScriptMessageArgument& Element(int32_t i) const { return m_Array[i]; }

private:
    void Free();
    void CopyFrom(const ScriptMessageArgument& other);

    Type m_Type = kNone;
    int32_t m_Integer = 0;
    float m_Float = 0;
    int32_t m_StringLength = 0;
    char* m_String = nullptr;
    int32_t m_ArrayCount = 0;
    ScriptMessageArgument* m_Array = nullptr;
};

struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageArgument argument;
};

// What delivery calls: finds the object by name (a leading "/" limits the search to root
// objects) and calls the method on every script of it that has one.
class IScriptMessageReceiver
{
public:
    enum Result
    {
        kDelivered,
        kObjectNotFound,
        kNoReceiver,
    };
    virtual ~IScriptMessageReceiver() = default;
    virtual Result Deliver(const std::string& objectName, const std::string& methodName, const ScriptMessageArgument& argument) = 0;
};

class ScriptMessageQueue
{
public:
    // Any thread. Answers false (and drops the message with an error) when the method name is
    // not an identifier.
    bool Queue(ScriptMessage message);
    // Main thread: delivers everything queued so far, and what the delivery itself queues on
    // this thread, then leaves the queue empty of those messages.
    void SendQueued(IScriptMessageReceiver& receiver);
    size_t PendingCount() const;

private:
    mutable Mutex m_Mutex;
    std::vector<ScriptMessage> m_Pending;   // guarded by m_Mutex
    bool m_Delivering = false;              // guarded by m_Mutex
    pthread_t m_DeliveringThread{};         // guarded by m_Mutex
    std::vector<ScriptMessage> m_Batch;     // the delivering thread's own
};

// Whether `name` can name a script method: a letter or '_' followed by letters, digits or '_'.
bool IsScriptMethodName(const std::string& name);

// The process-wide queue, created on first use (safe against two first calls at once).
ScriptMessageQueue& GetScriptMessageQueue();
// Any thread: queues (object, method, text) with a text argument. Null texts count as empty.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
void SendQueuedScriptMessages(ScriptMessageQueue& queue, IScriptMessageReceiver& receiver);

// Converts an argument into the script side's objects through `C`, which supplies
//   Object Null(); Object Integer(int32_t); Object Float(float); Object String(const char*, int32_t);
//   Object Array(int32_t count); void SetElement(Object& array, int32_t i, Object value);
// At most 10 nested levels convert; deeper ones, and unknown types, become Null().
constexpr int kMaxScriptMessageNesting = 10;
template <typename C>
auto ConvertScriptMessageArgument(const ScriptMessageArgument& v, C& c, int depth = 1) -> decltype(c.Null())
{
    if (depth > kMaxScriptMessageNesting)
        return c.Null();
    switch (v.GetType())
    {
    case ScriptMessageArgument::kInteger: return c.Integer(v.IntegerValue());
    case ScriptMessageArgument::kFloat: return c.Float(v.FloatValue());
    case ScriptMessageArgument::kString: return c.String(v.StringData() ? v.StringData() : "", v.StringLength());
    case ScriptMessageArgument::kArray:
    {
        auto array = c.Array(v.ArrayCount());
        for (int32_t i = 0; i < v.ArrayCount(); ++i)
            c.SetElement(array, i, ConvertScriptMessageArgument(v.Element(i), c, depth + 1));
        return array;
    }
    default: return c.Null();
    }
}

// A receiver for native objects: named objects with named methods. The player answers
// messages with it until the scripting host's receiver takes over.
class NativeScriptMessageReceiver : public IScriptMessageReceiver
{
public:
    using Method = void (*)(void* userData, const ScriptMessageArgument& argument);
    void Register(const std::string& objectName, const std::string& methodName, Method method, void* userData);
    Result Deliver(const std::string& objectName, const std::string& methodName, const ScriptMessageArgument& argument) override;

private:
    struct Entry
    {
        std::string objectName, methodName;
        Method method;
        void* userData;
    };
    std::vector<Entry> m_Entries;
};
} // namespace Quarn
