// An operation that completes over later frames (level and asset loads, unloading unused
// assets, authorization requests). Reference-counted: the creator, the loading queue and a
// waiting script each hold a reference, and the last release deletes the operation. A
// coroutine that yields the operation leaves one continuation, which the main thread runs
// when the operation completes.
#pragma once

#include <atomic>

class Object;

class AsyncOperation
{
public:
    using CoroutineCallback = void (*)(Object* owner, void* userData);
    using CoroutineCleanup = void (*)(void* userData);

    // The count starts at what the creator asks for.
    explicit AsyncOperation(int initialReferences = 1) : m_ReferenceCount(initialReferences) {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // Safe from any thread; both are full barriers.
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    // Stores the continuation of a waiting coroutine (the owner kept by instance id); null
    // values clear it without running anything.
    void SetCoroutineCallback(CoroutineCallback callback, Object* owner, void* userData, CoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Main thread, once the operation has completed: calls the continuation when its owner
    // still exists, then its clean-up, and clears it.
    void InvokeCoroutine();
    // Drops the continuation without resuming it: its clean-up runs (an operation that never
    // completes, released when the loader stops).
    void CancelCoroutine();

protected:
    virtual ~AsyncOperation();

private:
    std::atomic<int> m_ReferenceCount;
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_CoroutineOwner = 0;
};

// Releases a reference from any thread: on the main thread at once; from another thread (the
// runtime's finaliser) the release is queued for the main thread, so that the last reference
// never deletes an operation on a thread the loading code does not expect.
void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation);
// Main thread: carries out the queued releases (once per frame, at the frame's start).
void ProcessPendingAsyncOperationReleases();
