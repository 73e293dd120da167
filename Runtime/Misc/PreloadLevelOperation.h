// A scene load run by the preload manager: the loading thread reads the scene's preload list,
// its shared assets and its objects without awakening them; the main thread then hands the
// objects to the scene integration for the load mode (replace, additive or first scene).
#pragma once

#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <atomic>
#include <string>
#include <vector>

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation(std::string levelPath, std::string sharedAssetsPath, int levelIndex, LevelLoadMode mode,
                          bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    void Perform() override;
    bool IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

protected:
    ~PreloadLevelOperation() override;

private:
    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<int> m_PreloadList;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    LevelLoadMode m_Mode = kLevelLoadReplace;
    bool m_MustCompleteNextFrame = false;
    AwakeAfterLoadQueue m_AwakeQueue;
};

// The scene objects of a level file for a load mode, in file order: never global managers;
// in an additive load no level manager but the lightmap settings.
std::vector<int> CollectSceneObjectPathIDs(const std::string& levelPath, LevelLoadMode mode);
