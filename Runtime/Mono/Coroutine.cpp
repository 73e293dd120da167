#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
int g_LiveCoroutines = 0;

// The waits of the delayed-call queue.
constexpr int kWaitNextFrame = kRunDynamicFrameRate | kWaitForNextFrame; // after Update, in a later frame

const CommonScriptingClasses& Common() { return GetScriptingManager().GetCommonClasses(); }

// Offset of the first instance field of a class (or of its nearest base that has one): where
// the engine keeps a native address (Coroutine, AsyncOperation) or a value (WaitForSeconds).
// Looked up once per class; -1 when the class has no instance field.
int FirstInstanceFieldOffset(ScriptingClassPtr klass)
{
    struct Entry
    {
        ScriptingClassPtr klass;
        int offset;
    };
    static Entry cache[4] = {};
    for (Entry& e : cache)
        if (e.klass == klass)
            return e.offset;
    int offset = -1;
    for (ScriptingClassPtr k = klass; k && offset < 0; k = mono_class_get_parent(k))
    {
        void* iter = nullptr;
        while (MonoClassField* field = mono_class_get_fields(k, &iter))
        {
            if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
                continue;
            offset = int(mono_field_get_offset(field));
            break;
        }
    }
    for (Entry& e : cache)
        if (!e.klass)
        {
            e = {klass, offset};
            break;
        }
    return offset;
}

template <typename T>
T ReadFirstField(ScriptingObjectPtr object, ScriptingClassPtr declaringClass)
{
    const int offset = FirstInstanceFieldOffset(declaringClass);
    if (offset < 0)
        return T();
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof(T));
    return value;
}

template <typename T>
void WriteFirstField(ScriptingObjectPtr object, ScriptingClassPtr declaringClass, T value)
{
    const int offset = FirstInstanceFieldOffset(declaringClass);
    if (offset >= 0)
        std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(T));
}

int OwnerInstanceID(const Coroutine* coroutine) { return coroutine->behaviour ? coroutine->behaviour->GetInstanceID() : 0; }

void ScheduleWait(Coroutine* coroutine, float delay, int mode)
{
    ++coroutine->refCount;
    ScheduleDelayedCall(Coroutine::Continue, coroutine->behaviour, delay, coroutine, 0.0f, Coroutine::Release, mode);
}

void Free(Coroutine* coroutine) { QUARN_DELETE(coroutine, kMemMono); }

// Records whose managed Coroutine object was finalised on the runtime's finalizer thread. The
// records belong to the main thread (their counts are not atomic), so the release waits for it.
Mutex g_PendingMutex;
std::vector<Coroutine*> g_PendingWrapperReleases;
std::atomic<bool> g_HasPendingWrapperReleases{false};

// Finished records kept only for their managed Coroutine object (main thread only).
std::unordered_set<Coroutine*> g_RecordsLeftToWrappers;
} // namespace

void Coroutine::ProcessPendingWrapperReleases()
{
    if (!g_HasPendingWrapperReleases.load(std::memory_order_acquire))
        return;
    std::vector<Coroutine*> pending;
    {
        Mutex::AutoLock lock(g_PendingMutex);
        pending.swap(g_PendingWrapperReleases);
        g_HasPendingWrapperReleases.store(false, std::memory_order_release);
    }
    for (Coroutine* coroutine : pending)
        ReleaseFromWrapper(coroutine);
}

Coroutine::Coroutine() { ++g_LiveCoroutines; }
Coroutine::~Coroutine() { --g_LiveCoroutines; }
int Coroutine::GetLiveCount() { return g_LiveCoroutines; }

bool Coroutine::InvokeMoveNext(Coroutine* coroutine, ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(coroutine->moveNext);
    invocation.object = coroutine->enumerator;
    invocation.logContext = OwnerInstanceID(coroutine);
    return invocation.InvokeReturnsTrue(exception);
}

void Coroutine::Run(Coroutine* coroutine)
{
    ++coroutine->refCount;
    ScriptingObjectPtr exception = nullptr;
    const bool ran = InvokeMoveNext(coroutine, &exception);

    const int count = coroutine->refCount;
    Release(coroutine);
    if (count == 1)
        return; // freed: nothing else referred to it
    if (exception)
        return; // logged by the invocation; the coroutine ends once its other references go

    if (ran)
    {
        if (coroutine->behaviour)
            ProcessCurrent(coroutine);
        return;
    }

    // The enumerator has ended: the coroutine waiting for this one goes on.
    if (Coroutine* waiter = coroutine->continueWhenFinished)
    {
        waiter->waitingFor = nullptr;
        coroutine->continueWhenFinished = nullptr;
        if (waiter->behaviour)
            Run(waiter);
        Release(waiter); // the reference it held for its wait
    }
}

void Coroutine::ProcessCurrent(Coroutine* coroutine)
{
    ScriptingInvocation invocation(coroutine->current);
    invocation.object = coroutine->enumerator;
    invocation.logContext = OwnerInstanceID(coroutine);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr value = invocation.Invoke(&exception);
    if (exception)
        return;
    // Current may have stopped this coroutine (StopAllCoroutines from a property getter): then
    // nothing waits.
    if (!coroutine->behaviour)
        return;
    if (value)
        HandleYieldInstruction(coroutine, value);
    else
        ScheduleWait(coroutine, 0.0f, kWaitNextFrame);
}

void Coroutine::HandleYieldInstruction(Coroutine* coroutine, ScriptingObjectPtr value)
{
    const CommonScriptingClasses& common = Common();
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);

    if (common.waitForSeconds && ScriptingClassIsSubclassOf(klass, common.waitForSeconds))
    {
        ScheduleWait(coroutine, ReadFirstField<float>(value, common.waitForSeconds), kWaitNextFrame);
        return;
    }
    if (common.waitForFixedUpdate && ScriptingClassIsSubclassOf(klass, common.waitForFixedUpdate))
    {
        ScheduleWait(coroutine, 0.0f, kRunFixedFrameRate);
        return;
    }
    if (common.waitForEndOfFrame && ScriptingClassIsSubclassOf(klass, common.waitForEndOfFrame))
    {
        ScheduleWait(coroutine, 0.0f, kEndOfFrame);
        return;
    }
    if (common.coroutine && ScriptingClassIsSubclassOf(klass, common.coroutine))
    {
        Coroutine* awaited = ReadFirstField<Coroutine*>(value, common.coroutine);
        if (!awaited)
        {
            // A Coroutine object without a record: treated like any other value.
            ScheduleWait(coroutine, 0.0f, kWaitNextFrame);
            return;
        }
        if (awaited->doneRunning)
        {
            Continue(coroutine->behaviour, coroutine);
            return;
        }
        if (awaited->continueWhenFinished)
        {
            QUARN_LOG_REPORT("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for "
                             "another coroutine!",
                             kLogModeLog, OwnerInstanceID(coroutine));
            return;
        }
        ++coroutine->refCount;
        awaited->continueWhenFinished = coroutine;
        coroutine->waitingFor = awaited;
        return;
    }
    if (common.wWW && ScriptingClassIsSubclassOf(klass, common.wWW))
    {
        // A disposed request has no download: nothing will resume the coroutine, which stays
        // suspended until it is stopped.
        if (WWW* download = ReadFirstField<WWW*>(value, common.wWW))
        {
            ++coroutine->refCount;
            download->CallWhenDone(Continue, coroutine->behaviour, coroutine, Release);
        }
        return;
    }
    if (common.asyncOperation && ScriptingClassIsSubclassOf(klass, common.asyncOperation))
    {
        if (AsyncOperation* operation = ReadFirstField<AsyncOperation*>(value, common.asyncOperation))
        {
            ++coroutine->refCount;
            if (operation->IsDone())
            {
                ScheduleDelayedCall(Continue, coroutine->behaviour, 0.0f, coroutine, 0.0f, Release, kWaitNextFrame);
                return;
            }
            if (operation->HasCoroutineCallback())
            {
                ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                            "operation can only be yielded once.");
                ScheduleDelayedCall(Continue, coroutine->behaviour, 0.0f, coroutine, 0.0f, Release, kWaitNextFrame);
                return;
            }
            operation->SetCoroutineCallback(Continue, coroutine->behaviour, coroutine, Release);
            coroutine->asyncOperation = operation;
            operation->Retain();
            return;
        }
    }
    ScheduleWait(coroutine, 0.0f, kWaitNextFrame);
}

void Coroutine::Continue(Object* target, void* userData)
{
    ProcessPendingWrapperReleases();
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // A completed operation has handed over its continuation: the wait is over, and the
    // record lets go of the operation now, so that a later stop or release does not drop the
    // wait's reference a second time.
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        coroutine->asyncOperation = nullptr;
        operation->Release();
    }
    if (!target || target != static_cast<Object*>(coroutine->behaviour))
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Run(coroutine);
}

void Coroutine::Release(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;

    coroutine->doneRunning = true;
    if (Coroutine* waiter = coroutine->continueWhenFinished)
    {
        // The waiter is not resumed; it no longer waits for this record, which may be freed now.
        coroutine->continueWhenFinished = nullptr;
        waiter->waitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->waitingFor)
    {
        awaited->continueWhenFinished = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        coroutine->asyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (coroutine->enumeratorHandle)
    {
        ScriptingGCHandleFree(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
        coroutine->enumerator = nullptr;
    }
    if (!coroutine->isReferencedByWrapper)
        Free(coroutine);
    else
        g_RecordsLeftToWrappers.insert(coroutine);
}

void Coroutine::FreeRecordsLeftToWrappers()
{
    ProcessPendingWrapperReleases();
    for (Coroutine* coroutine : g_RecordsLeftToWrappers)
        Free(coroutine);
    g_RecordsLeftToWrappers.clear();
}

void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->behaviour = nullptr;
    if (Coroutine* awaited = coroutine->waitingFor)
    {
        awaited->continueWhenFinished = nullptr;
        coroutine->waitingFor = nullptr;
        Release(coroutine);
    }
    else if (coroutine->asyncOperation)
    {
        // The operation's continuation holds the wait's reference: cleared here, so that the
        // reference is dropped exactly once.
        AsyncOperation* operation = coroutine->asyncOperation;
        coroutine->asyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
        Release(coroutine);
    }
}

void Coroutine::ReleaseFromWrapper(Coroutine* coroutine)
{
    if (!coroutine || !coroutine->isReferencedByWrapper)
        return;
    if (coroutine->refCount != 0)
    {
        coroutine->isReferencedByWrapper = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    g_RecordsLeftToWrappers.erase(coroutine);
    Free(coroutine);
}

ScriptingObjectPtr Coroutine::CreateScriptingWrapper(Coroutine* coroutine)
{
    if (!coroutine)
        return nullptr;
    ScriptingClassPtr klass = Common().coroutine;
    ScriptingObjectPtr wrapper = klass ? ScriptingObjectNew(klass) : nullptr;
    if (!wrapper)
        return nullptr;
    coroutine->isReferencedByWrapper = 1;
    WriteFirstField<Coroutine*>(wrapper, klass, coroutine);
    return wrapper;
}

bool Coroutine::MatchesMethodName(void* userData, void* methodName)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->startingMethod && std::strcmp(ScriptingMethodGetName(coroutine->startingMethod),
                                                    static_cast<const char*>(methodName)) == 0;
}

// Finalizer of the managed Coroutine object.
extern "C" void QuarnEngine_Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    ScriptingClassPtr klass = GetScriptingManagerPtr() ? Common().coroutine : nullptr;
    if (!self || !klass)
        return;
    Coroutine* coroutine = ReadFirstField<Coroutine*>(self, klass);
    WriteFirstField<Coroutine*>(self, klass, nullptr);
    if (!coroutine)
        return;
    if (IsScriptingMainThread())
    {
        Coroutine::ReleaseFromWrapper(coroutine);
        return;
    }
    Mutex::AutoLock lock(g_PendingMutex);
    g_PendingWrapperReleases.push_back(coroutine);
    g_HasPendingWrapperReleases.store(true, std::memory_order_release);
}
