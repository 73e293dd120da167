// The background loader: one loading thread, "QuarnPreload", performs queued operations (scene
// loads, unloading unused assets) one at a time in priority order, and the main thread
// integrates what it produced in a per-frame time slice set by the background-loading priority.
// Operations are reference-counted; the queue holds one reference of its own until the main
// thread has finished the operation and resumed the coroutine that waits on it.
#pragma once

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Everything the loading thread runs. A concrete operation writes progress 1.0 and then,
// after a full barrier, the done flag, as its very last writes (`MarkDone`).
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : AsyncOperation(1) {}

    bool IsDone() override { return m_Done.load(); }
    float GetProgress() override { return m_Progress.load(); }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread, when `HasIntegrateMainThread`: the loading thread waits meanwhile.
    virtual bool IntegrateMainThread() { return true; }
    virtual bool HasIntegrateMainThread() { return false; }
    // The main thread waits for this operation within the current frame.
    virtual bool MustCompleteNextFrame() { return false; }

    float* GetProgressField() { return &m_ProgressValue; }

protected:
    void SetProgress(float progress) { m_Progress.store(progress); }
    void MarkDone()
    {
        m_Progress.store(1.0f);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Done.store(true);
    }
    // A plain float the persistent manager's progress record writes into; published by
    // `PublishProgressField`.
    void PublishProgressField() { m_Progress.store(m_ProgressValue); }

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
    float m_ProgressValue = 0.0f;
};

// Calls into higher areas, filled in at start-up (null entries do nothing): the scripting
// runtime that the loading thread joins for its whole life (the domain is captured on the
// main thread when the thread starts; the scripting host fills these three while it runs),
// and the upload of textures that the loading thread queued.
struct LoadProgress;

struct PreloadManagerHooks
{
    void* (*getScriptingDomain)() = nullptr;
    void (*attachThread)(void* domain) = nullptr;
    void (*detachThread)() = nullptr;
    void (*uploadQueuedTextures)() = nullptr;
};
void SetPreloadManagerHooks(const PreloadManagerHooks& hooks);

// The procedural-material system's part in loading (null entries: no such system): its
// main-thread step while it has work, a level load's start, and the wait for the level's
// materials at the end of the load.
struct PreloadSubstanceHooks
{
    bool (*isQueueIdle)() = nullptr;
    void (*update)(int quitting) = nullptr;
    void (*beginLoadingGeneration)() = nullptr;
    void (*waitForAllQueued)(LoadProgress* progress) = nullptr;
};
void SetPreloadSubstanceHooks(const PreloadSubstanceHooks& hooks);
const PreloadSubstanceHooks& GetPreloadSubstanceHooks();
const PreloadManagerHooks& GetPreloadManagerHooks();

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Retains the operation and queues it; the caller keeps its own reference.
    void AddToQueue(PreloadManagerOperation* operation);

    // Queues a scene load and answers its operation with one reference for the caller.
    AsyncOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                                   LevelLoadMode mode, bool mustCompleteNextFrame);
    // Every level load then completes by the next frame, as a replacing load does: a player that
    // runs frames of fixed time (headless) draws the same frames whatever the machine's speed.
    void SetLevelLoadsCompleteNextFrame(bool complete) { m_LevelLoadsCompleteNextFrame = complete; }

    // Main thread, once per frame: starts the loading thread when work is queued, integrates
    // loaded objects for the priority's time slice, runs an awaiting operation's main-thread
    // step (when its scene activation is allowed or `force`), and finishes completed
    // operations (their coroutines resume, the queue's reference is released).
    void UpdatePreloading(bool force = false);
    // The player loop's step: waits for everything when a queued or current operation must
    // complete this frame, else one `UpdatePreloading`.
    void UpdatePreloadingOrWait();
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();

    // Keeps the loading thread from beginning or continuing an operation until
    // `UnlockPreloading`; integrates meanwhile so that a running operation can get there.
    void LockPreloading();
    void UnlockPreloading();

    // The background-loading priority (0 low, 1 below normal, 2 normal, 4 high): the loading
    // thread's own, which it applies when it starts. A value set while the thread does not run
    // is dropped, and the getter keeps answering the old one.
    void SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    // The per-frame integration slice in seconds for a priority.
    static double GetIntegrationTimeSlice(int priority);

    // Asks the loading thread to quit, forcing an awaiting operation through meanwhile, joins
    // it, finishes completed operations and releases queued ones without resuming their
    // coroutines (their clean-up runs). A later update with queued work starts a new thread.
    void Stop();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // The loading thread's own priority (as applied to the running thread).
    int GetLoadingThreadPriority() const { return m_Thread.GetPriority(); }

private:
    static uint32_t Run(void* userData);
    void ProcessFinishedOperations();
    // The idle loading thread's wait: until work is queued or quitting is asked, at most the
    // idle poll's 0.1 s. WakeLoadingThread ends it.
    void WaitForWork();
    void WakeLoadingThread();
    // The loading thread's steps the waiting main thread acts on (an operation awaits its
    // main-thread step, or one is finished): each counts one and wakes `WaitForStep`.
    void NoteStep();
    // The main thread's wait in `WaitForAllAsyncOperationsToComplete`: until the loading
    // thread takes a step after `seen` steps, at most 1 ms (objects it hands over for
    // integration are looked for at least that often).
    void WaitForStep(uint64_t seen);
    uint64_t StepsTaken();

    Thread m_Thread;
    Semaphore m_Semaphore;
    Mutex m_QueueMutex;
    Mutex m_IntegrationMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_AwaitingIntegration{nullptr};
    std::mutex m_WorkMutex;
    std::condition_variable m_WorkQueued;
    bool m_WorkPending = false;
    std::mutex m_StepMutex;
    std::condition_variable m_StepTaken;
    uint64_t m_Steps = 0;
    void* m_ScriptingDomain = nullptr;
    bool m_LevelLoadsCompleteNextFrame = false;
};

// The manager, created on first use (the thread starts with the first queued work).
PreloadManager& GetPreloadManager();
// Stops the manager when it exists (player shut-down, reloading the script assemblies).
void StopPreloadManager();
// Stops and frees the manager when it exists.
void DestroyPreloadManager();
// True while the preload manager runs or holds an operation.
bool IsLoadingLevel();
