/*
 * Runs queued load operations one at a time on a loading thread and finishes them on the main
 * thread. Run takes the operation of highest priority, performs it, and parks it if it has a
 * main-thread part; UpdatePreloading integrates it and signals the thread to go on. Finished
 * operations are then collected on the main thread, where their coroutines resume and the queue's
 * reference is dropped. The queue mutex guards the queue, the current operation and the finished
 * list, while the integration mutex is held around loading work. Where both are needed, the
 * integration mutex is taken first.
 */
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/WWW.h"

#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <chrono>
#include <memory>

namespace
{
PreloadManagerHooks g_Hooks;
PreloadManager* g_PreloadManager = nullptr;

constexpr size_t kLoadingThreadStackSize = 0x80000;
} // namespace

void SetPreloadManagerHooks(const PreloadManagerHooks& hooks) { g_Hooks = hooks; }

namespace
{
PreloadSubstanceHooks g_SubstanceHooks;
}
void SetPreloadSubstanceHooks(const PreloadSubstanceHooks& hooks) { g_SubstanceHooks = hooks; }
const PreloadSubstanceHooks& GetPreloadSubstanceHooks() { return g_SubstanceHooks; }
const PreloadManagerHooks& GetPreloadManagerHooks() { return g_Hooks; }

PreloadManager::PreloadManager() { m_Thread.SetName("QuarnPreload"); }

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The queue holds its own reference until ProcessFinishedOperations or Stop releases it,
        // so the operation outlives a caller that lets go early.
        operation->Retain();
        m_Queue.push_back(operation);
    }
    WakeLoadingThread();
}

void PreloadManager::WakeLoadingThread()
{
    {
        std::lock_guard<std::mutex> lock(m_WorkMutex);
        // Set under the mutex, so a wake sent just before the thread starts to wait is not lost.
        // One flag covers several additions, because Run waits again only once the queue is empty.
        m_WorkPending = true;
    }
    m_WorkQueued.notify_one();
}

void PreloadManager::WaitForWork()
{
    // Queued work wakes the thread at once: a scene load asked for while it idles would
    // otherwise wait out the rest of the poll, up to 0.1 s.
    std::unique_lock<std::mutex> lock(m_WorkMutex);
    m_WorkQueued.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_WorkPending || m_Thread.IsQuitSignaled(); });
    m_WorkPending = false;
}

AsyncOperation* PreloadManager::LoadLevelAsync(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                                               LevelLoadMode mode, bool mustCompleteNextFrame)
{
    // Either the caller's argument or the manager-wide setting is enough to make the load finish
    // within the next update.
    auto* operation = new PreloadLevelOperation(levelPath, sharedAssetsPath, levelIndex, mode, mustCompleteNextFrame || m_LevelLoadsCompleteNextFrame);
    AddToQueue(operation);
    return operation;
}

double PreloadManager::GetIntegrationTimeSlice(int priority)
{
    switch (priority)
    {
    case kLowestThreadPriority: return 0.002;
    case kBelowNormalThreadPriority: return 0.004;
    case kNormalThreadPriority: return 0.010;
    case kHighestThreadPriority: return 0.050;
    // Priorities not listed get the same slice as below normal, 0.004.
    default: return 0.004;
    }
}

void PreloadManager::SetThreadPriority(int priority)
{
    // The thread stores and applies a value only while it runs; one set before is dropped.
    m_Thread.SetPriority(priority);
}

void PreloadManager::UpdatePreloading(bool force)
{
    ProcessPendingAsyncOperationReleases();
    ProcessPendingWWWReleases();

    bool start;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The thread is started only when there is work for it, so a manager that is never given
        // any has no running thread.
        start = !m_Thread.IsRunning() && !m_Queue.empty();
    }
    if (start)
    {
        // Fetched before Run, since the new thread reads it as its first step.
        m_ScriptingDomain = g_Hooks.getScriptingDomain ? g_Hooks.getScriptingDomain() : nullptr;
        m_Thread.Run(&PreloadManager::Run, this, kLoadingThreadStackSize);
    }

    if (g_Hooks.uploadQueuedTextures)
        g_Hooks.uploadQueuedTextures();
    if (g_SubstanceHooks.isQueueIdle && !g_SubstanceHooks.isQueueIdle())
        g_SubstanceHooks.update(force ? 1 : 0);

    GetPersistentManager().IntegrateThreadLoadedObjects(GetIntegrationTimeSlice(m_Thread.GetPriority()));

    PreloadManagerOperation* awaiting = m_AwaitingIntegration.load();
    // An operation that does not yet allow activation stays parked, and the loading thread stays
    // blocked behind it, so later operations wait too. Force overrides this.
    if (awaiting && (awaiting->GetAllowSceneActivation() || force))
    {
        // Cleared before the signal: once released, the thread may park its next operation here,
        // and a later clear would wipe that one out.
        m_AwaitingIntegration.store(nullptr);
        awaiting->IntegrateMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Semaphore.Signal();
    }

    ProcessFinishedOperations();
}

void PreloadManager::ProcessFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Swapped out so that coroutines run without the queue mutex; a resumed coroutine may ask
        // for another load, which takes that mutex in AddToQueue.
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

void PreloadManager::UpdatePreloadingOrWait()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        // The running operation has already left the queue, so it is asked separately. One urgent
        // operation makes the update wait for all of them.
        if (m_CurrentOperation)
            mustComplete = mustComplete || m_CurrentOperation->MustCompleteNextFrame();
    }
    if (mustComplete)
        WaitForAllAsyncOperationsToComplete();
    else
        UpdatePreloading(false);
}

void PreloadManager::NoteStep()
{
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        ++m_Steps;
    }
    m_StepTaken.notify_all();
}

uint64_t PreloadManager::StepsTaken()
{
    std::lock_guard<std::mutex> lock(m_StepMutex);
    return m_Steps;
}

void PreloadManager::WaitForStep(uint64_t seen)
{
    std::unique_lock<std::mutex> lock(m_StepMutex);
    // Returns at once if a step came after the count was read: with 7 seen and 8 now, there is no
    // wait. The 1 ms limit lets the caller look again for changes that are not counted as steps.
    m_StepTaken.wait_for(lock, std::chrono::milliseconds(1), [&] { return m_Steps != seen; });
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    while (IsLoadingOrQueued())
    {
        // Counted before the pass: a step the loading thread takes during it ends the wait at
        // once. The loading thread's steps wake the wait, so on a single core the frame does not
        // sit out the rest of a sleep after the loading thread has handed over. Objects that the
        // loading thread has read but not yet let go cannot be integrated: the pass would only
        // spin, taking a processor from the loading thread, so it waits for them too.
        const uint64_t seen = StepsTaken();
        UpdatePreloading(false);
        if (!GetPersistentManager().CanIntegrateThreadLoadedObjects())
            WaitForStep(seen);
    }
    // The last operation may have been filed after the final pass: its coroutine resumes now.
    ProcessFinishedOperations();
}

bool PreloadManager::IsLoadingOrQueued()
{
    // This also answers true between LockPreloading and UnlockPreloading, even with an empty
    // queue.
    if (m_IntegrationMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::LockPreloading()
{
    // Polls instead of blocking: the loading thread may hold the mutex while it needs objects
    // integrated on this thread, and UpdatePreloading keeps that going.
    while (!m_IntegrationMutex.TryLock())
    {
        UpdatePreloading(false);
        Thread::Sleep(0.004);
    }
}

void PreloadManager::UnlockPreloading() { m_IntegrationMutex.Unlock(); }

uint32_t PreloadManager::Run(void* userData)
{
    auto* self = static_cast<PreloadManager*>(userData);
    void* domain = self->m_ScriptingDomain;
    if (g_Hooks.attachThread)
        g_Hooks.attachThread(domain);

    while (!self->m_Thread.IsQuitSignaled())
    {
        self->m_QueueMutex.Lock();
        if (self->m_Queue.empty())
        {
            self->m_QueueMutex.Unlock();
            self->WaitForWork();
            continue;
        }
        // Strictly greater only: among equal priorities the earliest queued wins.
        size_t best = 0;
        // With priorities 0, 2, 2 the choice moves to index 1 and stays there, as index 2 is not
        // greater.
        for (size_t i = 1; i < self->m_Queue.size(); ++i)
            if (self->m_Queue[i]->GetPriority() > self->m_Queue[best]->GetPriority())
                best = i;
        PreloadManagerOperation* operation = self->m_Queue[best];
        self->m_Queue.erase(self->m_Queue.begin() + static_cast<std::ptrdiff_t>(best));
        // Set under the same lock that removes it from the queue, so IsLoadingOrQueued never finds
        // the operation in neither place.
        self->m_CurrentOperation = operation;
        self->m_QueueMutex.Unlock();

        self->m_IntegrationMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            self->m_AwaitingIntegration.store(operation);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // Released while parked, so the main thread can take the mutex in LockPreloading. It
            // is taken again after the signal, before the operation is filed as finished.
            self->m_IntegrationMutex.Unlock();
            self->NoteStep();
            self->m_Semaphore.WaitForSignal();
            self->m_IntegrationMutex.Lock();
        }
        self->m_QueueMutex.Lock();
        self->m_Finished.push_back(operation);
        self->m_CurrentOperation = nullptr;
        self->m_QueueMutex.Unlock();
        self->m_IntegrationMutex.Unlock();
        self->NoteStep();
    }

    if (g_Hooks.detachThread)
        g_Hooks.detachThread();
    return 0;
}

void PreloadManager::Stop()
{
    // Signalled before the wake, so the woken thread sees it. Run tests it only between
    // operations, so one already started is completed.
    m_Thread.SignalQuit();
    WakeLoadingThread();
    while (m_Thread.IsRunning())
    {
        // Forced, because an operation parked without permission to activate would otherwise keep
        // the thread blocked and this loop running.
        UpdatePreloading(true);
        Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(true);
    ProcessFinishedOperations();

    std::vector<PreloadManagerOperation*> queued;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        queued.swap(m_Queue);
        for (PreloadManagerOperation* operation : m_Finished)
            queued.push_back(operation);
        m_Finished.clear();
    }
    for (PreloadManagerOperation* operation : queued)
    {
        // These never completed, so their coroutines are cancelled instead of resumed, and the
        // release balances the Retain in AddToQueue.
        operation->CancelCoroutine();
        operation->Release();
    }
    m_ScriptingDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (!g_PreloadManager)
        g_PreloadManager = new PreloadManager();
    return *g_PreloadManager;
}

void StopPreloadManager()
{
    if (g_PreloadManager)
        g_PreloadManager->Stop();
}

void DestroyPreloadManager()
{
    // The destructor stops the thread. The pointer is cleared only afterwards, so code called
    // meanwhile still finds this manager and does not create a second.
    delete g_PreloadManager;
    g_PreloadManager = nullptr;
}

// Asking does not create the manager; with none, nothing is loading.
bool IsLoadingLevel() { return g_PreloadManager && g_PreloadManager->IsLoadingOrQueued(); }
