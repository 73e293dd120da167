#include "Runtime/Misc/PreloadLevelOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
constexpr int kLevelGameManagerClassID = 3;
constexpr int kGlobalGameManagerClassID = 6;
constexpr int kLightmapSettingsClassID = 157;
} // namespace

PreloadLevelOperation::PreloadLevelOperation(std::string levelPath, std::string sharedAssetsPath, int levelIndex, LevelLoadMode mode,
                                             bool mustCompleteNextFrame)
    : m_LevelIndex(levelIndex), m_LevelPath(std::move(levelPath)), m_SharedAssetsPath(std::move(sharedAssetsPath)), m_Mode(mode),
      m_MustCompleteNextFrame(mustCompleteNextFrame), m_AwakeQueue(kMemSerialization)
{
    // The queue is filled on the loading thread and emptied on the main thread, so it cannot
    // live in either thread's temporary allocator.
}

PreloadLevelOperation::~PreloadLevelOperation() { m_AwakeQueue.Clear(); }

std::vector<int> CollectSceneObjectPathIDs(const std::string& levelPath, LevelLoadMode mode)
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int> pathIDs;
    manager.Lock();
    if (SerializedFile* file = manager.GetSerializedFile(levelPath))
    {
        std::vector<int> all;
        file->GetAllFileIDs(all);
        for (int pathID : all)
        {
            const int classID = file->GetClassID(pathID);
            if (IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                continue;
            if (mode == kLevelLoadAdditive && IsDerivedFromClassID(classID, kLevelGameManagerClassID) && classID != kLightmapSettingsClassID)
                continue;
            pathIDs.push_back(pathID);
        }
    }
    manager.Unlock();
    return pathIDs;
}

void PreloadLevelOperation::Perform()
{
    PersistentManager& manager = GetPersistentManager();
    const PreloadSubstanceHooks& substances = GetPreloadSubstanceHooks();
    if (substances.beginLoadingGeneration)
        substances.beginLoadingGeneration();

    // The scene's preload list: the PreloadData at path id 1 of its shared assets.
    if (!m_SharedAssetsPath.empty())
    {
        const int preloadID = manager.GetInstanceIDFromPathAndLocalID(m_SharedAssetsPath, 1);
        Object* object = LookupInstanceID(preloadID);
        if (!object)
            object = manager.LoadObjectOnLoadingThread(preloadID);
        if (PreloadData* preload = dynamic_cast<PreloadData*>(object))
            m_PreloadList = preload->GetAssetInstanceIDs();
    }

    const std::vector<int> scene = CollectSceneObjectPathIDs(m_LevelPath, m_Mode);

    LoadProgress progress;
    progress.output = GetProgressField();
    progress.weight = 0.9f;
    progress.totalCount = int(m_PreloadList.size() + scene.size());

    manager.LoadObjectsOnLoadingThread(m_PreloadList.data(), int(m_PreloadList.size()), &progress);
    PublishProgressField();
    if (!m_SharedAssetsPath.empty())
    {
        std::vector<int> ignored;
        manager.LoadFileObjectsOnLoadingThread(m_SharedAssetsPath, nullptr, ignored, -1, false, &progress);
        PublishProgressField();
    }
    // The shared assets are integrated (in the main thread's slices) before the scene's
    // objects are read, so that the scene's references find them awake.
    manager.PrepareAllThreadLoadedObjects();

    manager.Lock();
    std::vector<int> ids;
    if (!scene.empty())
        manager.LoadFileObjectsOnLoadingThread(m_LevelPath, scene.data(), ids, int(scene.size()), true, &progress);
    manager.TakeThreadLoadedObjects(m_AwakeQueue);
    manager.Unlock();
    // The level's procedural materials are linked and generated before it is shown.
    if (substances.waitForAllQueued)
        substances.waitForAllQueued(&progress);

    SetProgress(0.9f);
}

bool PreloadLevelOperation::IntegrateMainThread()
{
    // The textures the loading thread queued go up before the scene awakens.
    if (const PreloadManagerHooks& hooks = GetPreloadManagerHooks(); hooks.uploadQueuedTextures)
        hooks.uploadQueuedTextures();
    switch (m_Mode)
    {
    case kLevelLoadFirstScene: FinishFirstLevelLoad(m_AwakeQueue); break;
    case kLevelLoadAdditive: FinishLevelLoadAdditive(m_LevelIndex, m_LevelPath, m_AwakeQueue); break;
    default: FinishLevelLoadReplace(m_LevelIndex, m_LevelPath, m_AwakeQueue); break;
    }
    // Procedural materials that the level's awake loaded on this thread (assets its objects
    // name) are generated before the level shows, as those of the loading thread were.
    if (const PreloadSubstanceHooks& substances = GetPreloadSubstanceHooks(); substances.waitForAllQueued)
        substances.waitForAllQueued(nullptr);
    m_PreloadList.clear();
    m_PreloadList.shrink_to_fit();
    m_AwakeQueue.Clear();
    MarkDone();
    return true;
}
