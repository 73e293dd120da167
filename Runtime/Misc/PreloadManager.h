// The queue of level loads that scripts start (Application.LoadLevelAsync and friends). This
// stand-in of the background loader carries out each queued load on the main thread at the
// start of the next frame, then completes its operation; the loading thread and its time
// slices replace it without changing the calls.
#pragma once

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/LevelLoading.h"

#include <deque>
#include <string>

class PreloadManager
{
public:
    PreloadManager() = default;
    ~PreloadManager();

    // Queues the load and answers its operation with one reference for the caller (the queue
    // keeps one of its own until the load ran).
    AsyncOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                                   LevelLoadMode mode, bool mustCompleteNextFrame);
    // Start of a frame, main thread: runs every queued load in order and completes it; also
    // carries out the operation releases queued by other threads.
    void UpdatePreloading();
    // While a load is queued.
    bool IsLoadingOrQueued() const { return !m_Queue.empty(); }

    int GetThreadPriority() const { return m_ThreadPriority; }
    void SetThreadPriority(int priority) { m_ThreadPriority = priority; }

private:
    class LevelLoadOperation;
    std::deque<LevelLoadOperation*> m_Queue;
    int m_ThreadPriority = 2; // normal
};

PreloadManager& GetPreloadManager();
// True while the preload manager runs or holds an operation.
bool IsLoadingLevel();
