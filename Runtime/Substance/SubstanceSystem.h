// The scheduler of procedural materials: the queues a material travels through (waiting to
// be linked, input changes waiting for a regeneration, waiting for generation, generated
// images waiting for upload), the worker thread that links and generates, and the main-thread
// step that uploads finished images into their textures.
//
// Threads: the main thread, the loading thread and the worker. Each queue has its own mutex;
// the nestings are pending-input then generation queue, generation queue then current job
// (the worker publishing its job), and animated list, then linking, then loading queue. The
// input mutex (SubstanceInput.h) comes before the linking mutex.
#pragma once

#include "Runtime/Substance/SubstanceInput.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class ProceduralMaterial;
class ProceduralTexture;
struct LoadProgress;
namespace texgraph
{
struct Context;
}

struct SubstanceOutputImage
{
    uint8_t* pixels = nullptr; // the whole mip chain, kMemSubstance
    uint16_t width = 0, height = 0;
    uint8_t mipCount = 0; // 0: computed at upload
    uint32_t byteSize = 0; // of `pixels`; an upload that needs more is refused
};

struct SubstanceRequest
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceValue> inputValues;
    std::map<ProceduralTexture*, SubstanceOutputImage> outputImages;
};

class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();

    void Update(int quitting);
    bool IsQueueIdle();
    void WaitForAllQueued(LoadProgress* progress);
    void QueueInput(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value);
    void QueueSubstance(ProceduralMaterial* material);
    void QueueLoading(ProceduralMaterial* material);
    void AddAnimatedMaterial(ProceduralMaterial* material);
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveTexture(ProceduralTexture* texture);
    void SetProcessingPriority(int priority);
    int GetProcessingPriority() const { return m_ProcessingPriority; }

    // A level load starts: materials made from now on hold level loads' waits.
    void BeginLoadingGeneration() { m_LoadingGeneration.fetch_add(1); }
    int GetLoadingGeneration() const { return m_LoadingGeneration.load(); }
    texgraph::Context* GetKitContext() const { return m_KitContext; }

    // Runs the worker's step on the calling thread (tests drive the queues without the thread).
    void RunWorkerStepForTests() { WorkerStep(); }
    void StopWorkerForTests();
    // Called by the worker once it has published a job and before it generates it (tests hold
    // a job in progress with it).
    void SetJobStartedHookForTests(void (*hook)()) { m_JobStartedHookForTests.store(hook); }
    size_t GetQueueSizesForTests(int which);

private:
    static uint32_t WorkerMain(void* self);
    void WorkerStep();
    void LinkLoadingQueue();
    bool GenerateNext();
    bool IsIdleWithoutLocks() const;
    bool IsCurrentGeneration(const ProceduralMaterial* material) const;

    texgraph::Context* m_KitContext = nullptr;
    std::atomic<int> m_LoadingGeneration{0};
    std::list<SubstanceRequest*> m_PendingInputs;
    std::list<SubstanceRequest*> m_GenerationQueue;
    std::list<SubstanceRequest*> m_IntegrationQueue;
    std::vector<ProceduralMaterial*> m_LoadingQueue;
    Thread m_Worker;
    Mutex m_GenerationMutex, m_IntegrationMutex, m_CurrentJobMutex, m_LoadingMutex, m_PendingInputMutex;
    SubstanceRequest* m_CurrentJob = nullptr;
    ProceduralMaterial* m_MaterialBeingLinked = nullptr;
    Mutex m_MaterialBeingLinkedMutex;
    std::vector<ProceduralMaterial*> m_AnimatedMaterials;
    int m_ProcessingPriority = 0;
    Mutex m_LinkingMutex;
    Mutex m_AnimatedMutex;
    std::atomic<bool> m_Waiting{false};
    Semaphore m_WorkSemaphore;
    // Sizes the lock-free idle test reads.
    std::atomic<size_t> m_LoadingCount{0}, m_PendingCount{0}, m_GenerationCount{0}, m_IntegrationCount{0};
    std::atomic<bool> m_HasCurrentJob{false};
    std::atomic<void (*)()> m_JobStartedHookForTests{nullptr};
};

// The single instance, or null in a player without procedural materials.
SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();

// Sets a processing priority for the scope's lifetime.
class SubstanceProcessingPriorityScope
{
public:
    explicit SubstanceProcessingPriorityScope(int priority);
    ~SubstanceProcessingPriorityScope();

private:
    int m_Saved = 0;
};
