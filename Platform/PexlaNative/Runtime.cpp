/*
 * Keeps the native objects that managed code names by text ids, the class table their receivers
 * are checked against, and the function pointers that lead back to managed code. HandOut gives
 * managed code one counted reference per object, Dispose takes it back, and Release removes an
 * object whose count has run out together with whatever that leaves unowned. One recursive mutex
 * guards the object and class tables, and a second one guards the queue of work for the main
 * thread. Calls into managed code are made after these locks are dropped. The thread that installs
 * the callbacks is the one treated as the main thread.
 */
#include "Platform/PexlaNative/PexlaNative.h"

#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pexla
{
namespace
{
// Holds the selectors given for this class itself; inherited ones are found by walking the
// superclass names. An empty superclass ends that walk.
struct ClassInfo
{
    std::string superclass;
    std::vector<std::string> selectors;
};

struct State
{
    // Recursive because methods nest under it: InstancesRespond, for one, calls Hierarchy while
    // holding it.
    std::recursive_mutex mutex;
    std::map<std::string, ClassInfo, std::less<>> classes;
    // Together with the transparent equality below, this lets Find look up a string_view without
    // building a std::string for each call.
    struct IdHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    // Growth of an unordered_map does not move its elements, so the references and pointers given
    // out by NewObject and Find last until the object itself is erased.
    std::unordered_map<std::string, Object, IdHash, std::equal_to<>> objects;
    // Only ever counts up, even across ResetForTests, so a stale id cannot come to name a newer
    // object.
    uint64_t nextId = 1;
    DebugFn debug = nullptr;
    CallbackFn callback = nullptr;
    RemoveFn remove = nullptr;
    ExceptionFn exception = nullptr;
    ObjectRemoveFn objectRemove = nullptr;
    bool debugOn = false;
    std::thread::id mainThread = std::this_thread::get_id();
    std::string callLog;
    // The call log is a test hook: it records from the first time a test clears or reads it.
    std::atomic<bool> logging{false};
    std::map<std::string, std::string> failures;
    // Mirrors the size of failures, so that ScriptedFailure can skip the lock in the usual case of
    // none.
    std::atomic<size_t> failureCount{0};
    std::map<std::string, int> disposeCounts;
    std::mutex queueMutex;
    std::deque<std::function<void()>> mainQueue;
};

State& S()
{
    static State* state = new State; // lives to the end of the process: managed code may call late
    return *state;
}

// The caller must hold the mutex. Ids are only collected here, because managed code is told about
// them after Release has dropped the lock.
void DeallocLocked(State& s, const std::string& id, std::vector<std::string>& removedCallbacks,
                   std::vector<std::string>& removedObjects)
{
    auto it = s.objects.find(id);
    if (it == s.objects.end())
        return;
    Object dead = std::move(it->second);
    // Erased before the owned ids are walked. Should two objects own each other, the recursion
    // then finds this one gone and stops.
    s.objects.erase(it);
    for (const std::string& cb : dead.callbacks)
        removedCallbacks.push_back(cb);
    removedObjects.push_back(dead.id);
    for (const std::string& owned : dead.owned)
    {
        auto o = s.objects.find(owned);
        // An owned object goes when the owner's reference was the last and managed code does not
        // hold it. A layer with count 2, one from its owner and one from managed code, drops to 1
        // and stays.
        if (o != s.objects.end() && --o->second.retainCount <= 0 && !o->second.managedHeld)
            DeallocLocked(s, owned, removedCallbacks, removedObjects);
    }
}
} // namespace

void DefineClass(const std::string& name, const std::string& superclass, std::vector<std::string> selectors)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // emplace leaves an existing entry alone, so the first definition of a name stands.
    s.classes.emplace(name, ClassInfo{superclass, std::move(selectors)});
}

bool ClassExists(const std::string& name)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.classes.count(name) != 0;
}

std::vector<std::string> Hierarchy(const std::string& className)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::vector<std::string> out;
    std::string name = className;
    // The limit of 64 ends the walk even if superclass names form a loop. An unknown class gives
    // an empty list, and an unknown superclass ends the list before it.
    while (!name.empty() && out.size() < 64)
    {
        auto it = s.classes.find(name);
        if (it == s.classes.end())
            break;
        out.push_back(name);
        name = it->second.superclass;
    }
    return out;
}

bool IsKindOf(const std::string& className, std::string_view ancestor)
{
    // Every call's receiver check comes here: a walk up the table without making anything.
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const std::string* name = &className;
    for (int depth = 0; depth < 64 && !name->empty(); ++depth)
    {
        // The lookup comes before the comparison, so a class that is not in the table is no kind
        // of anything, not even of its own name.
        auto it = s.classes.find(*name);
        if (it == s.classes.end())
            return false;
        if (*name == ancestor)
            return true;
        name = &it->second.superclass;
    }
    return false;
}

bool InstancesRespond(const std::string& className, const std::string& selector)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (const std::string& c : Hierarchy(className))
    {
        // Cannot insert an entry: Hierarchy returns only names it found in the table, and the lock
        // is still held.
        const ClassInfo& info = s.classes[c];
        for (const std::string& sel : info.selectors)
            if (sel == selector)
                return true;
    }
    return false;
}

// Joins a counter and the class name, as in "px7:CALayer". The class is not checked here, and no
// reference is taken: the caller follows up with HandOut or Own.
Object& NewObject(const std::string& className)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::string id = "px" + std::to_string(s.nextId++) + ":" + className;
    Object& o = s.objects[id];
    o.id = id;
    o.className = className;
    return o;
}

// The pointer outlives the lock but not the object. Work that runs later should keep the id and
// look it up again.
Object* Find(std::string_view id)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto it = s.objects.find(id);
    return it == s.objects.end() ? nullptr : &it->second;
}

void Retain(Object& object)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    ++object.retainCount;
}

void Release(const std::string& id)
{
    State& s = S();
    std::vector<std::string> removedCallbacks, removedObjects;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        auto it = s.objects.find(id);
        if (it == s.objects.end())
            return;
        if (--it->second.retainCount > 0)
            return;
        DeallocLocked(s, id, removedCallbacks, removedObjects);
    }
    // Outside the lock: managed code may call back into the native side.
    for (const std::string& cb : removedCallbacks)
        if (s.remove)
            s.remove(cb.c_str());
    for (const std::string& o : removedObjects)
        if (s.objectRemove)
            s.objectRemove(o.c_str());
}

// Managed code holds at most one reference: handing the same object out twice raises the count
// once, and one Dispose gives it back. The caller frees the returned text.
char* HandOut(Object& object)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (!object.managedHeld)
    {
        object.managedHeld = true;
        ++object.retainCount;
    }
    return CopyText(object.id);
}

// The owner keeps the id, one entry for each reference, and DeallocLocked gives back one count per
// entry.
void Own(Object& owner, Object& owned)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    owner.owned.push_back(owned.id);
    ++owned.retainCount;
}

void HoldCallback(Object& owner, const std::string& callbackId)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    owner.callbacks.push_back(callbackId);
}

void DropCallback(Object& owner, const std::string& callbackId)
{
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        auto it = std::find(owner.callbacks.begin(), owner.callbacks.end(), callbackId);
        // A callback the owner no longer holds is not reported, so dropping it a second time has
        // no effect.
        if (it == owner.callbacks.end())
            return;
        owner.callbacks.erase(it);
    }
    if (s.remove)
        s.remove(callbackId.c_str());
}

// Returns null after raising the exception, so a caller has nothing to report and must only leave.
Object* Receiver(const char* id, const char* className, const char* selector)
{
    std::string_view text = id ? id : "";
    Object* o = text.empty() ? nullptr : Find(text);
    if (!o)
    {
        char buffer[512];
        // The id is cut at 400 characters, which leaves room in the buffer for the words around
        // it.
        std::snprintf(buffer, sizeof buffer, "Cached object %.400s is invalid", std::string(text).c_str());
        Throw(buffer);
        return nullptr;
    }
    // The direct comparison spares the table walk in the common case and also accepts an exact
    // match on a class the table does not list.
    if (o->className != className && !IsKindOf(o->className, className))
    {
        Throw("-[" + o->className + " " + selector + "]: unrecognized selector sent to instance " + o->id);
        return nullptr;
    }
    return o;
}

std::string Arg(const char* text) { return text ? text : ""; }

std::atomic<bool> g_CallsWatched{false};

namespace
{
void UpdateWatched()
{
    State& s = S();
    g_CallsWatched.store(s.logging.load() || s.debugOn, std::memory_order_relaxed);
}
}

// The line is logged before a scripted failure is looked for, so a call that is made to fail
// appears in the log too.
bool Enter(const std::string& line, const char* entry)
{
    DefineStandInClasses();
    LogCall(line);
    DebugLog(line);
    return !ScriptedFailure(entry);
}

bool EnterUnwatched(const char* entry)
{
    DefineStandInClasses();
    return !ScriptedFailure(entry);
}

// Passes the reason to the installed handler, or to stderr without one. It is no C++ throw: if the
// handler returns, so does this, and the caller has to stop by itself.
void Throw(const std::string& reason)
{
    State& s = S();
    if (s.exception)
        s.exception(reason.c_str());
    else
        std::fprintf(stderr, "Pexla native exception: %s\n", reason.c_str());
}

void DebugLog(const std::string& text)
{
    State& s = S();
    if (s.debugOn && s.debug)
        s.debug(text.c_str());
}

// Allocated with malloc since receivers release it with free. Null if the allocation fails.
char* CopyText(const std::string& text)
{
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (p)
        std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

char* InvokeCallback(const std::string& callbackId, const nlohmann::json& arguments)
{
    State& s = S();
    if (std::this_thread::get_id() != s.mainThread)
    {
        // Captures copies because the arguments may be gone when the task runs. The caller on the
        // other thread gets null at once, and the later answer is freed unread.
        RunOnMainThread([callbackId, arguments] { std::free(InvokeCallback(callbackId, arguments)); });
        return nullptr;
    }
    if (!s.callback || callbackId.empty())
        return nullptr;
    std::string text = arguments.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return s.callback(callbackId.c_str(), text.c_str());
}

void RunOnMainThread(std::function<void()> task)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.mainQueue.push_back(std::move(task));
}

void DrainMainThreadQueue()
{
    State& s = S();
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        // Taking the whole queue lets tasks run without the lock, so a task may queue another one;
        // that one waits for the next drain. Running them under this non-recursive mutex would
        // deadlock there.
        tasks.swap(s.mainQueue);
    }
    for (auto& t : tasks)
        t();
}

void LogCall(const std::string& entry)
{
    State& s = S();
    if (!s.logging.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The size is tested before the append, so the log stops growing once it has reached 1 MiB,
    // with the last entry allowed past that.
    if (s.callLog.size() < (1u << 20))
        s.callLog += entry + "\n";
}

bool ScriptedFailure(const char* entry)
{
    State& s = S();
    if (s.failureCount.load(std::memory_order_relaxed) == 0)
        return false;
    std::string reason;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        auto it = s.failures.find(entry);
        if (it == s.failures.end())
            return false;
        // The reason is copied out and the entry removed, which makes each failure fire once;
        // Throw then runs without the lock.
        reason = it->second;
        s.failures.erase(it);
        s.failureCount.store(s.failures.size(), std::memory_order_relaxed);
    }
    Throw(reason);
    return true;
}

std::string CallLog()
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().logging = true;
    UpdateWatched();
    return S().callLog;
}

void ClearCallLog()
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().logging = true;
    UpdateWatched();
    S().callLog.clear();
}

void FailNext(const std::string& entry, const std::string& reason)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().failures[entry] = reason;
    S().failureCount.store(S().failures.size(), std::memory_order_relaxed);
}

size_t LiveObjectCount()
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    return S().objects.size();
}

int DisposeCount(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto it = S().disposeCounts.find(id);
    return it == S().disposeCounts.end() ? 0 : it->second;
}

// Drops objects without telling managed code. The class table and the id counter stay as they are.
void ResetForTests()
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.objects.clear();
    s.callLog.clear();
    s.logging = true;
    UpdateWatched();
    s.failures.clear();
    s.failureCount = 0;
    s.disposeCounts.clear();
}

void SetCallbacksForTests(DebugFn debug, CallbackFn callback, RemoveFn remove, ExceptionFn exception, ObjectRemoveFn objectRemove)
{
    State& s = S();
    s.debug = debug;
    s.callback = callback;
    s.remove = remove;
    s.exception = exception;
    s.objectRemove = objectRemove;
    s.mainThread = std::this_thread::get_id();
}

namespace detail
{
void SetDebugOn(bool on)
{
    S().debugOn = on;
    UpdateWatched();
}

// Gives back managed code's reference and no other. Each call is counted, but an unknown id or a
// repeated call is only printed and leaves the reference counts alone.
void Dispose(const char* id)
{
    State& s = S();
    std::string text = id ? id : "";
    bool release = false;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        ++s.disposeCounts[text];
        auto it = s.objects.find(text);
        if (it == s.objects.end())
        {
            std::fprintf(stdout, "Pexla: disposeObject of an unknown object %s\n", text.c_str());
            return;
        }
        if (!it->second.managedHeld)
        {
            std::fprintf(stdout, "Pexla: repeated disposeObject of %s\n", text.c_str());
            return;
        }
        it->second.managedHeld = false;
        release = true;
    }
    // Done after the block so that this thread no longer holds the mutex when Release calls
    // managed code.
    if (release)
        Release(text);
}

void InstallCallbacks(DebugFn debug, CallbackFn callback, RemoveFn remove, ExceptionFn exception)
{
    State& s = S();
    s.debug = debug;
    s.callback = callback;
    s.remove = remove;
    s.exception = exception;
    s.mainThread = std::this_thread::get_id();
    // Callbacks queued from other threads run between frames.
    if (Quarn::Application* app = Quarn::Application::Shared())
        app->AddRunLoopSource([] {
            DrainMainThreadQueue();
            return false;
        });
}

void InstallObjectRemove(ObjectRemoveFn fn) { S().objectRemove = fn; }
} // namespace detail
} // namespace pexla
