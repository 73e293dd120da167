// A running coroutine: a managed System.Collections.IEnumerator that a script component
// steps through. Each step runs MoveNext; the value the step yields (Current) decides when
// the next step runs: through the delayed-call queue (next frame, after some game time, after
// a fixed step, at the end of the frame), when another coroutine finishes, or when an
// asynchronous operation completes.
//
// The record belongs to the script component that started it and sits in that component's
// coroutine list while it runs. It is reference-counted (main thread only): one reference at
// creation, one for every pending wait and one for every step in progress. At the last release
// it is finished: unlisted, its enumerator let go, and freed, unless a managed Coroutine object
// still refers to it; then the record lives until that object is finalised.
#pragma once

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;

struct Coroutine : ListElement
{
    ScriptingObjectPtr enumerator = nullptr;
    uint32_t enumeratorHandle = 0; // pinned: the enumerator stays at its address
    ScriptingMethodPtr startingMethod = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    MonoBehaviour* behaviour = nullptr; // null once stopped
    int refCount = 1;
    int isReferencedByWrapper = 0;
    bool doneRunning = false;
    Coroutine* continueWhenFinished = nullptr; // the coroutine waiting for this one
    Coroutine* waitingFor = nullptr;           // the coroutine this one waits for
    AsyncOperation* asyncOperation = nullptr;  // one reference held while waiting

    // One step: MoveNext, then the wait for what it yielded.
    static void Run(Coroutine* coroutine);
    static void ProcessCurrent(Coroutine* coroutine);
    static void HandleYieldInstruction(Coroutine* coroutine, ScriptingObjectPtr value);
    // The callback of every wait: runs the next step when `target` is still the owner.
    static void Continue(Object* target, void* coroutine);
    // The clean-up of every wait: drops one reference.
    static void Release(void* coroutine);
    // Detaches the record from its owner and drops the reference of a coroutine or operation wait.
    static void Stop(Coroutine* coroutine);
    // The managed Coroutine object was finalised.
    static void ReleaseFromWrapper(Coroutine* coroutine);
    // The managed runtime finalises objects on its own thread: releases that arrive there wait
    // for the main thread, which runs them here (every resumption and every new coroutine does).
    static void ProcessPendingWrapperReleases();
    // Frees the finished records that only a managed Coroutine object still held; called once
    // the managed runtime is gone, when no such object will be finalised any more.
    static void FreeRecordsLeftToWrappers();
    // A new managed Coroutine object for the record; null for null.
    static ScriptingObjectPtr CreateScriptingWrapper(Coroutine* coroutine);
    // Match function of the delayed-call queue: the record's starting method has the name
    // (a NUL-terminated text).
    static bool MatchesMethodName(void* coroutine, void* methodName);

    static bool InvokeMoveNext(Coroutine* coroutine, ScriptingObjectPtr* exception);

    // Records alive in this process (created and not yet freed); for tests and leak checks.
    static int GetLiveCount();

    Coroutine();
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
};
