/*
 * Moves messages from native callers to named objects, with arguments that own deep copies of
 * their text and elements. Queue puts a message in m_Pending, or in m_Batch when the delivering
 * thread itself queues it; SendQueued swaps the two lists and hands the batch to a receiver one
 * message at a time. NativeScriptMessageReceiver is such a receiver, a flat table of registered
 * functions searched by object and method name.
 */
#include "Classes/Quarn/ScriptMessages.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace Quarn
{
ScriptMessageArgument::ScriptMessageArgument(const ScriptMessageArgument& other) { CopyFrom(other); }

ScriptMessageArgument::ScriptMessageArgument(ScriptMessageArgument&& other) noexcept
    : m_Type(other.m_Type), m_Integer(other.m_Integer), m_Float(other.m_Float), m_StringLength(other.m_StringLength),
      m_String(other.m_String), m_ArrayCount(other.m_ArrayCount), m_Array(other.m_Array)
{
    // The buffers now belong to the new object; clearing the pointers keeps the source's
    // destructor from freeing them a second time.
    other.m_String = nullptr;
    other.m_Array = nullptr;
    other.m_StringLength = other.m_ArrayCount = 0;
    other.m_Type = kNone;
}

ScriptMessageArgument& ScriptMessageArgument::operator=(const ScriptMessageArgument& other)
{
    if (this != &other)
    {
        ScriptMessageArgument copy(other); // copy first: `other` may live inside this argument
        *this = std::move(copy);
    }
    return *this;
}

ScriptMessageArgument& ScriptMessageArgument::operator=(ScriptMessageArgument&& other) noexcept
{
    if (this != &other)
    {
        // Detached before Free, since `other` may be an element of this argument's own array, as
        // in a = std::move(a.Element(0)). Free leaves null pointers here, so after the swaps
        // `moved` has nothing to release.
        ScriptMessageArgument moved(std::move(other));
        Free();
        std::swap(m_Type, moved.m_Type);
        std::swap(m_Integer, moved.m_Integer);
        std::swap(m_Float, moved.m_Float);
        std::swap(m_StringLength, moved.m_StringLength);
        std::swap(m_String, moved.m_String);
        std::swap(m_ArrayCount, moved.m_ArrayCount);
        std::swap(m_Array, moved.m_Array);
    }
    return *this;
}

ScriptMessageArgument::~ScriptMessageArgument() { Free(); }

void ScriptMessageArgument::Free()
{
    if (m_String)
        QUARN_FREE(kMemScriptManager, m_String);
    m_String = nullptr;
    m_StringLength = 0;
    if (m_Array)
    {
        // The elements were built with placement new in raw memory, so their destructors must be
        // run by hand before the block is freed. Nested arrays are released by the same recursion.
        for (int32_t i = 0; i < m_ArrayCount; ++i)
            m_Array[i].~ScriptMessageArgument();
        QUARN_FREE(kMemScriptManager, m_Array);
    }
    m_Array = nullptr;
    m_ArrayCount = 0;
}

// Expects an argument that owns no buffers yet, as in the copy constructor; existing ones would be
// overwritten without being freed.
void ScriptMessageArgument::CopyFrom(const ScriptMessageArgument& other)
{
    m_Type = other.m_Type;
    m_Integer = other.m_Integer;
    m_Float = other.m_Float;
    if (other.m_String && other.m_StringLength > 0)
    {
        // One byte more than the length holds the terminator: 3 characters take 4 bytes. Copying
        // by length also keeps zero bytes inside the text.
        m_String = static_cast<char*>(QUARN_MALLOC(kMemScriptManager, static_cast<size_t>(other.m_StringLength) + 1));
        std::memcpy(m_String, other.m_String, static_cast<size_t>(other.m_StringLength));
        m_String[other.m_StringLength] = '\0';
        m_StringLength = other.m_StringLength;
    }
    if (other.m_Array && other.m_ArrayCount > 0)
    {
        m_Array = static_cast<ScriptMessageArgument*>(
            QUARN_MALLOC(kMemScriptManager, sizeof(ScriptMessageArgument) * static_cast<size_t>(other.m_ArrayCount)));
        for (int32_t i = 0; i < other.m_ArrayCount; ++i)
            new (&m_Array[i]) ScriptMessageArgument(other.m_Array[i]);
        m_ArrayCount = other.m_ArrayCount;
    }
}

ScriptMessageArgument ScriptMessageArgument::Integer(int32_t value)
{
    ScriptMessageArgument a;
    a.m_Type = kInteger;
    a.m_Integer = value;
    return a;
}

ScriptMessageArgument ScriptMessageArgument::Float(float value)
{
    ScriptMessageArgument a;
    a.m_Type = kFloat;
    a.m_Float = value;
    return a;
}

ScriptMessageArgument ScriptMessageArgument::String(const char* text, int32_t length)
{
    ScriptMessageArgument a;
    a.m_Type = kString;
    a.m_Integer = -1;
    a.m_Float = -1.0f;
    // Null text or a length of 0 or less still gives a kString argument, with a null pointer and
    // length 0.
    if (text && length > 0)
    {
        a.m_String = static_cast<char*>(QUARN_MALLOC(kMemScriptManager, static_cast<size_t>(length) + 1));
        std::memcpy(a.m_String, text, static_cast<size_t>(length));
        a.m_String[length] = '\0';
        a.m_StringLength = length;
    }
    return a;
}

ScriptMessageArgument ScriptMessageArgument::Array(int32_t count)
{
    ScriptMessageArgument a;
    a.m_Type = kArray;
    if (count > 0)
    {
        a.m_Array = static_cast<ScriptMessageArgument*>(
            QUARN_MALLOC(kMemScriptManager, sizeof(ScriptMessageArgument) * static_cast<size_t>(count)));
        // Each slot must be a constructed object before Element hands it out or Free destroys it.
        // The slots start as kNone for the caller to fill.
        for (int32_t i = 0; i < count; ++i)
            new (&a.m_Array[i]) ScriptMessageArgument();
        a.m_ArrayCount = count;
    }
    return a;
}

bool IsScriptMethodName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // A digit is accepted only after the first character: "Jump2" passes, "2Jump" does not.
        // Dots, spaces and bytes beyond ASCII fail at any position.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

bool ScriptMessageQueue::Queue(ScriptMessage message)
{
    if (!IsScriptMethodName(message.methodName))
    {
        ErrorString("SendMessage: refused the method name \"" + message.methodName + "\" for object " + message.objectName);
        return false;
    }
    Mutex::AutoLock lock(m_Mutex);
    // The thread id is not reset after a delivery, so it means something only while m_Delivering
    // is true.
    if (m_Delivering && pthread_equal(m_DeliveringThread, pthread_self()))
        m_Batch.push_back(std::move(message)); // answered during delivery: same pass
    else
        m_Pending.push_back(std::move(message));
    return true;
}

size_t ScriptMessageQueue::PendingCount() const
{
    // Messages already swapped into the batch are not counted, even if their delivery is still to
    // come.
    Mutex::AutoLock lock(m_Mutex);
    return m_Pending.size();
}

void ScriptMessageQueue::SendQueued(IScriptMessageReceiver& receiver)
{
    {
        // The inner scope releases the lock before the loop, so a script that calls Queue during
        // its delivery can take it.
        Mutex::AutoLock lock(m_Mutex);
        if (m_Delivering)
            return; // a delivery is already running on this thread further up
        m_Delivering = true;
        m_DeliveringThread = pthread_self();
        // The batch was left empty by the previous pass, so the swap also empties m_Pending,
        // without copying a message under the lock.
        m_Batch.swap(m_Pending);
    }
    // The batch may grow while it is delivered (messages queued by the scripts on this thread);
    // each message is moved out before its delivery because the batch may then reallocate.
    for (size_t i = 0; i < m_Batch.size(); ++i)
    {
        ScriptMessage message = std::move(m_Batch[i]);
        // A message that finds no object or no method is logged and dropped; it is not queued
        // again.
        switch (receiver.Deliver(message.objectName, message.methodName, message.argument))
        {
        case IScriptMessageReceiver::kDelivered:
            break;
        case IScriptMessageReceiver::kObjectNotFound:
            PrintToConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
            break;
        case IScriptMessageReceiver::kNoReceiver:
            PrintToConsole("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                           message.methodName.c_str());
            break;
        }
    }
    Mutex::AutoLock lock(m_Mutex);
    // Cleared together with the flag under one lock, so that this thread's next Queue goes to
    // m_Pending and the next swap starts from an empty batch.
    m_Batch.clear();
    m_Delivering = false;
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    static ScriptMessageQueue queue; // initialised once, thread-safe
    return queue;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessage message;
    message.objectName = objectName ? objectName : "";
    message.methodName = methodName ? methodName : "";
    const char* t = text ? text : "";
    // The text is copied here, so the caller may release its buffer on return. A null method name
    // became an empty one, which Queue refuses.
    message.argument = ScriptMessageArgument::String(t, static_cast<int32_t>(std::strlen(t)));
    GetScriptMessageQueue().Queue(std::move(message));
}

void SendQueuedScriptMessages(ScriptMessageQueue& queue, IScriptMessageReceiver& receiver) { queue.SendQueued(receiver); }

void NativeScriptMessageReceiver::Register(const std::string& objectName, const std::string& methodName, Method method, void* userData)
{
    // Duplicates are kept: registering the same pair twice makes one message call both functions.
    // `userData` is handed back as given and stays the caller's.
    m_Entries.push_back({objectName, methodName, method, userData});
}

IScriptMessageReceiver::Result NativeScriptMessageReceiver::Deliver(const std::string& objectName, const std::string& methodName,
                                                                    const ScriptMessageArgument& argument)
{
    // Native objects are all roots, so "/name" names the same object as "name".
    const std::string name = !objectName.empty() && objectName[0] == '/' ? objectName.substr(1) : objectName;
    bool found = false, delivered = false;
    // There is no early exit, so all matching entries run, in the order of registration. A called
    // method must not Register on this receiver, as growing the vector would invalidate the loop.
    for (const Entry& e : m_Entries)
    {
        if (e.objectName != name)
            continue;
        found = true;
        if (e.methodName == methodName)
        {
            e.method(e.userData, argument);
            delivered = true;
        }
    }
    // With only "Shell" and "Stop" registered, "Shell" with "Start" gives kNoReceiver, and "Other"
    // with "Stop" gives kObjectNotFound.
    return delivered ? kDelivered : found ? kNoReceiver : kObjectNotFound;
}
} // namespace Quarn
