/*
 * Keeps an operation alive by reference count, holds at most one coroutine continuation for it,
 * and moves releases from other threads to the main thread. A stored continuation ends by being
 * invoked or cancelled, and both paths empty the slot before calling out. Releases from other
 * threads wait in a mutex-guarded list until the main thread drains it.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <mutex>
#include <vector>

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. From a count
    // of 2, the first release sees 2 and the second sees 1 and deletes.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

// Replaces a continuation already stored without running its clean-up.
void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* owner, void* userData, CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    // An id, unlike a pointer, can be checked later for an owner that has since been destroyed.
    m_CoroutineOwner = owner ? owner->GetInstanceID() : 0;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (!m_CoroutineCallback)
        return;
    CoroutineCallback callback = m_CoroutineCallback;
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    const int owner = m_CoroutineOwner;
    // Cleared first: the continuation may yield this operation again.
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    m_CoroutineOwner = 0;
    // The owner is loaded when it is not in memory; a destroyed owner gets no callback, and
    // the cleanup runs in every case.
    if (Object* target = PPtr<Object>::FromInstanceID(owner).Resolve())
        callback(target, userData);
    if (cleanup)
        cleanup(userData);
}

void AsyncOperation::CancelCoroutine()
{
    if (!m_CoroutineCallback)
        return;
    // Copied out first so that a clean-up which stores a new continuation does not have it wiped
    // afterwards.
    CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    m_CoroutineOwner = 0;
    if (cleanup)
        cleanup(userData);
}

namespace
{
std::mutex g_PendingReleasesMutex;
std::vector<AsyncOperation*> g_PendingReleases;
} // namespace

void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation)
{
    if (!operation)
        return;
    if (CurrentThreadIsMainThread())
    {
        operation->Release();
        return;
    }
    std::lock_guard<std::mutex> lock(g_PendingReleasesMutex);
    // An operation may appear here several times, once per queued reference.
    g_PendingReleases.push_back(operation);
}

void ProcessPendingAsyncOperationReleases()
{
    // The swap keeps the lock short and runs the deletions outside it. Releases queued meanwhile
    // wait for the next call.
    std::vector<AsyncOperation*> pending;
    {
        std::lock_guard<std::mutex> lock(g_PendingReleasesMutex);
        pending.swap(g_PendingReleases);
    }
    for (AsyncOperation* operation : pending)
        operation->Release();
}
