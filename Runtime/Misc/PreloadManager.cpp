#include "Runtime/Misc/PreloadManager.h"

class PreloadManager::LevelLoadOperation : public AsyncOperation
{
public:
    LevelLoadOperation(std::string levelPath, int levelIndex, LevelLoadMode mode)
        : AsyncOperation(2), m_LevelPath(std::move(levelPath)), m_LevelIndex(levelIndex), m_Mode(mode)
    {
    }

    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }
    void Perform() override
    {
        LoadLevelObjects(m_LevelPath, m_LevelIndex, m_Mode);
        m_Done = true;
    }

private:
    std::string m_LevelPath;
    int m_LevelIndex;
    LevelLoadMode m_Mode;
    bool m_Done = false;
};

PreloadManager::~PreloadManager()
{
    for (LevelLoadOperation* operation : m_Queue)
        operation->Release();
}

AsyncOperation* PreloadManager::LoadLevelAsync(const std::string& levelPath, const std::string&, int levelIndex, LevelLoadMode mode,
                                               bool)
{
    auto* operation = new LevelLoadOperation(levelPath, levelIndex, mode);
    m_Queue.push_back(operation);
    return operation;
}

void PreloadManager::UpdatePreloading()
{
    ProcessPendingAsyncOperationReleases();
    while (!m_Queue.empty())
    {
        LevelLoadOperation* operation = m_Queue.front();
        operation->Perform();
        m_Queue.pop_front();
        operation->InvokeCoroutine();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    static PreloadManager manager;
    return manager;
}

bool IsLoadingLevel() { return GetPreloadManager().IsLoadingOrQueued(); }
