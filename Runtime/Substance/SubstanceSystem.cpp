/*
 * Runs linking and generation of procedural materials on one worker thread and hands the results
 * back for upload. A request travels from the pending inputs to the generation queue, becomes the
 * current job, and ends in the integration queue, which Update empties; unlinked materials wait in
 * the loading queue first. Each list has its own mutex, and an atomic count beside it allows a
 * cheap look without locking. The worker sleeps on a semaphore that Update signals while work
 * remains. A material must go through RemoveMaterial before it dies, because requests hold raw
 * pointers to it.
 */
#include "Runtime/Substance/SubstanceSystem.h"

#include "Platform/TexGraph/TexGraph.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <algorithm>

namespace
{
SubstanceSystem* g_System = nullptr;
// Limits the upload work of one Update: 100 finished requests take three calls, with 40, 40 and
// 20.
constexpr int kMaxIntegrationsPerUpdate = 40;

// Clearing the map after freeing makes a second call on the same request harmless.
void FreeImages(SubstanceRequest& request)
{
    for (auto& [texture, image] : request.outputImages)
        if (image.pixels)
            FreeMemory(image.pixels, kMemSubstance);
    request.outputImages.clear();
}

// The caller holds the mutex of the list and must finish with the result before letting it go,
// since another thread may take the request away.
SubstanceRequest* FindRequest(std::list<SubstanceRequest*>& list, const ProceduralMaterial* material)
{
    for (SubstanceRequest* r : list)
        if (r->material == material)
            return r;
    return nullptr;
}

// Deletes the material's requests from a list; answers how many went.
size_t DeleteRequests(std::list<SubstanceRequest*>& list, const ProceduralMaterial* material, bool freeImages)
{
    size_t removed = 0;
    for (auto it = list.begin(); it != list.end();)
        if ((*it)->material == material)
        {
            // Only requests that went through generation carry images, so the other queues pass
            // false.
            if (freeImages)
                FreeImages(**it);
            delete *it;
            it = list.erase(it);
            ++removed;
        }
        else
            ++it;
    return removed;
}
} // namespace

SubstanceSystem* GetSubstanceSystem() { return g_System; }

void CreateSubstanceSystem()
{
    if (g_System)
        return;
    g_System = new SubstanceSystem;
    PreloadSubstanceHooks hooks;
    // The hooks capture nothing and read g_System when they run, so they may be installed only
    // while it exists.
    hooks.isQueueIdle = [] { return g_System->IsQueueIdle(); };
    hooks.update = [](int quitting) { g_System->Update(quitting); };
    hooks.beginLoadingGeneration = [] { g_System->BeginLoadingGeneration(); };
    hooks.waitForAllQueued = [](LoadProgress* progress) { g_System->WaitForAllQueued(progress); };
    SetPreloadSubstanceHooks(hooks);
    Texture::SetReloadProceduralTexturesHook([](bool unload, bool reload) { ProceduralMaterial::ReloadAll(unload, reload); });
}

void DestroySubstanceSystem()
{
    // The hooks go first, since a call arriving after the delete would use a dead system.
    SetPreloadSubstanceHooks(PreloadSubstanceHooks());
    Texture::SetReloadProceduralTexturesHook(nullptr);
    delete g_System;
    g_System = nullptr;
}

SubstanceSystem::SubstanceSystem()
{
    // The kit context exists before the worker starts and, in the destructor, is released only
    // after the worker has ended.
    texgraph::CreateContext(&m_KitContext);
    m_Worker.SetName("Procedural");
    m_Worker.Run(&SubstanceSystem::WorkerMain, this);
    SetProcessingPriority(m_ProcessingPriority);
}

SubstanceSystem::~SubstanceSystem()
{
    // With the worker gone, the lists below are walked without their locks.
    StopWorkerForTests();
    for (auto* list : {&m_PendingInputs, &m_GenerationQueue, &m_IntegrationQueue})
        for (SubstanceRequest* r : *list)
        {
            FreeImages(*r);
            delete r;
        }
    delete m_CurrentJob;
    texgraph::ReleaseContext(m_KitContext);
}

void SubstanceSystem::StopWorkerForTests()
{
    if (!m_Worker.IsRunning())
        return;
    // The quit mark precedes the signal, so the worker sees it on waking. A step already under way
    // first works through its whole generation queue, so this wait can be long.
    m_Worker.SignalQuit();
    m_WorkSemaphore.Signal();
    m_Worker.WaitForExit();
}

uint32_t SubstanceSystem::WorkerMain(void* self)
{
    auto* system = static_cast<SubstanceSystem*>(self);
    while (true)
    {
        system->m_WorkSemaphore.WaitForSignal();
        if (system->m_Worker.IsQuitSignaled())
            break;
        system->WorkerStep();
    }
    return 0;
}

void SubstanceSystem::WorkerStep()
{
    // Linking comes first because it may add requests that the loop below then generates in the
    // same step.
    LinkLoadingQueue();
    while (GenerateNext())
    {
        // Materials queued for linking meanwhile are linked before the next generation.
        if (m_LoadingCount.load())
            LinkLoadingQueue();
    }
}

void SubstanceSystem::LinkLoadingQueue()
{
    if (m_LoadingCount.load() == 0)
        return;
    // Packing reads the inputs and may run inside SetInputValue: the input mutex comes first.
    Mutex::AutoLock inputs(GetSubstanceInputMutex());
    Mutex::AutoLock linking(m_LinkingMutex);
    // The materials stay in the loading queue until they are linked and, when their loading
    // asks for it, queued for generation: the system is never idle in between.
    std::vector<ProceduralMaterial*> batch;
    {
        // Works on a copy, so other threads can queue materials during the slow packing without
        // waiting for this mutex.
        Mutex::AutoLock loading(m_LoadingMutex);
        batch = m_LoadingQueue;
    }
    std::vector<ProceduralMaterial*> pack;
    // Broken or already linked materials are not packed, but they stay in the batch and so leave
    // the loading queue below.
    for (ProceduralMaterial* m : batch)
        if (!m->IsBroken() && !m->IsLinked())
            pack.push_back(m);
    {
        Mutex::AutoLock lock(m_MaterialBeingLinkedMutex);
        m_MaterialBeingLinked = pack.empty() ? nullptr : pack.front();
    }
    PackSubstances(pack);
    {
        Mutex::AutoLock lock(m_MaterialBeingLinkedMutex);
        m_MaterialBeingLinked = nullptr;
    }
    // Materials whose loading behaviour is 0 are generated only if QueueSubstance noted a request
    // in play mode; that note is used up here.
    for (ProceduralMaterial* m : pack)
        if (m->IsLinked() && (m->m_LoadingBehavior != 0 || (m->m_Flags & kProceduralRequestedInPlay)))
        {
            m->m_Flags &= ~kProceduralRequestedInPlay;
            QueueSubstance(m);
        }
    // Removes just the batch. If a third material was queued while two were being packed, it stays
    // and the count becomes 1, which WorkerStep notices before its next generation.
    Mutex::AutoLock loading(m_LoadingMutex);
    for (ProceduralMaterial* m : batch)
        m_LoadingQueue.erase(std::remove(m_LoadingQueue.begin(), m_LoadingQueue.end(), m), m_LoadingQueue.end());
    m_LoadingCount.store(m_LoadingQueue.size());
}

// Takes one request through generation and returns false when none is waiting. A request whose
// material has no handle, or whose outputs all fail, still reaches the integration queue, where it
// is deleted without uploading anything.
bool SubstanceSystem::GenerateNext()
{
    SubstanceRequest* request = nullptr;
    {
        Mutex::AutoLock queue(m_GenerationMutex);
        if (m_GenerationQueue.empty())
            return false;
        request = m_GenerationQueue.front();
        m_GenerationQueue.pop_front();
        m_GenerationCount.store(m_GenerationQueue.size());
        // Published before the queue lock goes, so a removal sees the request in one place.
        Mutex::AutoLock job(m_CurrentJobMutex);
        m_CurrentJob = request;
        m_HasCurrentJob.store(true);
    }
    if (void (*hook)() = m_JobStartedHookForTests.load())
        hook();
    ProceduralMaterial& material = *request->material;
    {
        // Held until rendering ends, so the values pushed to the kit and the images made from them
        // belong together.
        Mutex::AutoLock inputs(GetSubstanceInputMutex());
        for (auto& [name, value] : request->inputValues)
        {
            material.SetInputValue(name, value);
            // Raised even if the stored value did not change, so a value that was asked for always
            // reaches the push loop.
            if (SubstanceInput* input = material.FindInput(name))
                input->flags |= kSubstanceInputPush;
        }
        texgraph::Handle* handle = material.GetSubstanceHandle();
        if (handle)
        {
            // Inputs with index 0xFFFFFFFF are passed over and keep their push bit; for the others
            // the bit is cleared so unchanged values are not sent again.
            for (SubstanceInput& input : material.m_Inputs)
                if ((input.flags & kSubstanceInputPush) && input.internalIndex != 0xFFFFFFFFu)
                {
                    texgraph::SetInputValue(handle, input.internalIndex, input.value.scalar);
                    input.flags &= ~kSubstanceInputPush;
                }
            unsigned count = 0;
            texgraph::GetOutputCount(handle, &count);
            for (ProceduralTexture* texture : material.m_Textures)
            {
                if (!texture)
                    continue;
                for (unsigned i = 0; i < count; ++i)
                {
                    texgraph::OutputDescription desc;
                    // Outputs are matched by identifier, not by position, so the order of the
                    // material's textures does not matter.
                    if (texgraph::GetOutputDescription(handle, i, &desc) != texgraph::kOk || desc.identifier != texture->GetCurrentIdentifier())
                        continue;
                    auto* pixels = static_cast<uint8_t*>(QUARN_MALLOC_NULL(kMemSubstance, desc.byteSize));
                    // When memory or rendering fails the texture gets no entry, so Update uploads
                    // nothing to it for this request.
                    if (pixels && texgraph::RenderOutput(handle, i, pixels) == texgraph::kOk)
                    {
                        SubstanceOutputImage& image = request->outputImages[texture];
                        image.pixels = pixels;
                        image.width = uint16_t(desc.width);
                        image.height = uint16_t(desc.height);
                        image.mipCount = 1;
                        image.byteSize = desc.byteSize;
                    }
                    else if (pixels)
                        FreeMemory(pixels, kMemSubstance);
                    // The first matching output settles this texture, whether or not it rendered.
                    break;
                }
            }
        }
    }
    {
        // The request is queued here before the current job is cleared. RemoveMaterial waits for
        // the job and then searches this queue, so in the opposite order it could miss a request
        // for a dying material.
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_IntegrationQueue.push_back(request);
        m_IntegrationCount.store(m_IntegrationQueue.size());
    }
    {
        Mutex::AutoLock job(m_CurrentJobMutex);
        m_CurrentJob = nullptr;
        m_HasCurrentJob.store(false);
    }
    return true;
}

bool SubstanceSystem::IsIdleWithoutLocks() const
{
    // Reads the counts one after another without a lock, so the answer is a hint for waking the
    // worker. IsQueueIdle gives the answer to wait on.
    return m_LoadingCount.load() == 0 && m_PendingCount.load() == 0 && m_GenerationCount.load() == 0 && m_IntegrationCount.load() == 0 &&
           !m_HasCurrentJob.load();
}

bool SubstanceSystem::IsCurrentGeneration(const ProceduralMaterial* material) const
{
    // Work queued for materials of another loading generation does not hold up a wait.
    return material->m_LoadingGeneration == m_LoadingGeneration.load();
}

void SubstanceSystem::Update(int quitting)
{
    if (!IsIdleWithoutLocks())
        m_WorkSemaphore.Signal();
    {
        // A pending request only lives until the next Update: values from QueueInput take effect
        // if QueueSubstance moves them to the generation queue before then.
        Mutex::AutoLock lock(m_PendingInputMutex);
        for (SubstanceRequest* r : m_PendingInputs)
            delete r;
        m_PendingInputs.clear();
        m_PendingCount.store(0);
    }
    // Animation rests while a thread waits for the queues to empty and during shutdown.
    if (!m_Waiting.load() && quitting == 0)
    {
        const TimeManager* clock = GetPlayerLoopContext().time;
        const float time = clock ? float(clock->GetCurTime()) : 0.0f;
        Mutex::AutoLock lock(m_AnimatedMutex);
        for (ProceduralMaterial* m : m_AnimatedMaterials)
            m->UpdateAnimation(time);
    }
    for (int integrated = 0; integrated < kMaxIntegrationsPerUpdate; ++integrated)
    {
        SubstanceRequest* request;
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            if (m_IntegrationQueue.empty())
                break;
            request = m_IntegrationQueue.front();
            m_IntegrationQueue.pop_front();
            m_IntegrationCount.store(m_IntegrationQueue.size());
        }
        // Uploads run after the queue's mutex is released, so the worker can deliver its next
        // result meanwhile.
        for (auto& [texture, image] : request->outputImages)
            texture->UploadGeneratedImage(image);
        FreeImages(*request);
        delete request;
    }
    // On quitting, requests not yet started are dropped. They have no images to free, because
    // images appear only during generation.
    if (quitting == 1)
    {
        Mutex::AutoLock lock(m_GenerationMutex);
        for (SubstanceRequest* r : m_GenerationQueue)
            delete r;
        m_GenerationQueue.clear();
        m_GenerationCount.store(0);
    }
}

// Looks at the stages in the order in which work moves through them, and each move enters the new
// stage before the old one is seen as empty. Work that advances during the check is therefore met
// at a later stage; another order could miss it.
bool SubstanceSystem::IsQueueIdle()
{
    {
        Mutex::AutoLock lock(m_LoadingMutex);
        for (ProceduralMaterial* m : m_LoadingQueue)
            if (IsCurrentGeneration(m))
                return false;
    }
    {
        Mutex::AutoLock lock(m_PendingInputMutex);
        for (SubstanceRequest* r : m_PendingInputs)
            if (IsCurrentGeneration(r->material))
                return false;
    }
    {
        Mutex::AutoLock lock(m_GenerationMutex);
        for (SubstanceRequest* r : m_GenerationQueue)
            if (IsCurrentGeneration(r->material))
                return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentJobMutex);
        if (m_CurrentJob && IsCurrentGeneration(m_CurrentJob->material))
            return false;
    }
    Mutex::AutoLock lock(m_IntegrationMutex);
    for (SubstanceRequest* r : m_IntegrationQueue)
        if (IsCurrentGeneration(r->material))
            return false;
    return true;
}

void SubstanceSystem::WaitForAllQueued(LoadProgress* progress)
{
    m_Waiting.store(true);
    size_t left = m_LoadingCount.load();
    if (progress)
        progress->totalCount += int(left);
    // Finished images are uploaded only by Update, so the main thread has to call it here or the
    // integration queue would never empty. Another thread just wakes the worker and depends on
    // Update running elsewhere.
    while (!IsQueueIdle())
    {
        if (CurrentThreadIsMainThread())
            Update(0);
        else
            m_WorkSemaphore.Signal();
        const size_t now = m_LoadingCount.load();
        // Only a fall in the count is progress: from 5 to 3 adds 2, while newly queued materials
        // just raise the base for the next comparison.
        if (progress && now < left)
            progress->Add(int(left - now));
        left = now;
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
}

// Finds the one place where a new value will still be used. Unlinked or loading materials take it
// directly; otherwise it joins a request not yet started, or a new pending one. A second value for
// the same name replaces the first.
void SubstanceSystem::QueueInput(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value)
{
    if (material->IsBroken())
        return;
    if (!material->IsLinked())
    {
        material->SetInputValue(name, value);
        return;
    }
    {
        // The request being generated has already left this queue, so a value arriving during its
        // rendering goes into a later request.
        Mutex::AutoLock lock(m_GenerationMutex);
        if (SubstanceRequest* r = FindRequest(m_GenerationQueue, material))
        {
            r->inputValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_PendingInputMutex);
        if (SubstanceRequest* r = FindRequest(m_PendingInputs, material))
        {
            r->inputValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_LoadingMutex);
        if (std::find(m_LoadingQueue.begin(), m_LoadingQueue.end(), material) != m_LoadingQueue.end())
        {
            material->SetInputValue(name, value);
            return;
        }
    }
    auto* request = new SubstanceRequest;
    request->material = material;
    request->inputValues[name] = value;
    Mutex::AutoLock lock(m_PendingInputMutex);
    m_PendingInputs.push_back(request);
    m_PendingCount.store(m_PendingInputs.size());
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial* material)
{
    if (material->IsBroken())
        return;
    // A material cannot generate before it is linked, so it is queued for loading instead. In play
    // mode, behaviour 0 would end there, and the flag makes LinkLoadingQueue queue it for
    // generation afterwards.
    if (!material->IsLinked())
    {
        if (IsPlayModeActive() && material->m_LoadingBehavior == 0)
            material->m_Flags |= kProceduralRequestedInPlay;
        QueueLoading(material);
        return;
    }
    if (m_GenerationCount.load() != 0)
    {
        Mutex::AutoLock lock(m_GenerationMutex);
        // One waiting request is enough, since it will use the inputs as they are when it starts.
        if (FindRequest(m_GenerationQueue, material))
            return;
    }
    if (m_PendingCount.load() != 0)
    {
        Mutex::AutoLock pending(m_PendingInputMutex);
        for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end(); ++it)
            if ((*it)->material == material)
            {
                SubstanceRequest* request = *it;
                m_PendingInputs.erase(it);
                m_PendingCount.store(m_PendingInputs.size());
                // Taken while the pending mutex is still held, so IsQueueIdle cannot find the
                // request in neither list.
                Mutex::AutoLock queue(m_GenerationMutex);
                m_GenerationQueue.push_back(request);
                m_GenerationCount.store(m_GenerationQueue.size());
                return;
            }
    }
    // No values are waiting, so the request carries none and generates from the material's stored
    // inputs.
    auto* request = new SubstanceRequest;
    request->material = material;
    Mutex::AutoLock lock(m_GenerationMutex);
    m_GenerationQueue.push_back(request);
    m_GenerationCount.store(m_GenerationQueue.size());
}

void SubstanceSystem::QueueLoading(ProceduralMaterial* material)
{
    if (material->IsBroken() || material->IsLinked())
        return;
    {
        // Values still pending are written into the material before it joins the loading queue, so
        // linking sees them and Update cannot discard them.
        Mutex::AutoLock lock(m_PendingInputMutex);
        for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end(); ++it)
            if ((*it)->material == material)
            {
                SubstanceRequest* request = *it;
                m_PendingInputs.erase(it);
                m_PendingCount.store(m_PendingInputs.size());
                for (auto& [name, value] : request->inputValues)
                    material->SetInputValue(name, value);
                delete request;
                break;
            }
    }
    Mutex::AutoLock lock(m_LoadingMutex);
    if (std::find(m_LoadingQueue.begin(), m_LoadingQueue.end(), material) == m_LoadingQueue.end())
    {
        m_LoadingQueue.push_back(material);
        m_LoadingCount.store(m_LoadingQueue.size());
    }
}

void SubstanceSystem::AddAnimatedMaterial(ProceduralMaterial* material)
{
    if (!(material->m_Flags & kProceduralAnimated))
        return;
    Mutex::AutoLock lock(m_AnimatedMutex);
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(material);
}

// Clears the material out of each stage, following the work downstream, and blocks until the
// worker is done with it. The caller must not hold the input mutex, since the worker needs it to
// finish the job waited for here.
void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    if (material->m_Flags & kProceduralAnimated)
    {
        Mutex::AutoLock lock(m_AnimatedMutex);
        m_AnimatedMaterials.erase(std::remove(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material), m_AnimatedMaterials.end());
    }
    {
        Mutex::AutoLock animated(m_AnimatedMutex);
        // LinkLoadingQueue holds this mutex for a whole batch, so taking it waits until no packing
        // is using the material.
        Mutex::AutoLock linking(m_LinkingMutex);
        Mutex::AutoLock loading(m_LoadingMutex);
        m_LoadingQueue.erase(std::remove(m_LoadingQueue.begin(), m_LoadingQueue.end(), material), m_LoadingQueue.end());
        m_LoadingCount.store(m_LoadingQueue.size());
    }
    {
        Mutex::AutoLock lock(m_GenerationMutex);
        DeleteRequests(m_GenerationQueue, material, false);
        m_GenerationCount.store(m_GenerationQueue.size());
    }
    {
        Mutex::AutoLock lock(m_PendingInputMutex);
        DeleteRequests(m_PendingInputs, material, false);
        m_PendingCount.store(m_PendingInputs.size());
    }
    m_CurrentJobMutex.Lock();
    // A job for another material counts too if both share the same linked data, as that data is
    // still in use by the rendering.
    while (m_CurrentJob && (m_CurrentJob->material == material ||
                            (material->m_LinkedData && m_CurrentJob->material->m_LinkedData == material->m_LinkedData)))
    {
        // The worker needs this mutex to clear the current job, so it is released during the
        // sleep.
        m_CurrentJobMutex.Unlock();
        Thread::Sleep(0.001);
        m_CurrentJobMutex.Lock();
    }
    m_CurrentJobMutex.Unlock();
    {
        // Comes after the wait, because a job that has just finished leaves its request and images
        // here.
        Mutex::AutoLock lock(m_IntegrationMutex);
        DeleteRequests(m_IntegrationQueue, material, true);
        m_IntegrationCount.store(m_IntegrationQueue.size());
    }
    Mutex::AutoLock lock(m_MaterialBeingLinkedMutex);
    if (m_MaterialBeingLinked == material)
        m_MaterialBeingLinked = nullptr;
}

void SubstanceSystem::RemoveTexture(ProceduralTexture* texture)
{
    // Finished images are keyed by texture pointer, so the owner's work is dropped as a whole
    // rather than searched for one texture.
    if (texture->m_OwningMaterial)
        RemoveMaterial(texture->m_OwningMaterial);
}

void SubstanceSystem::SetProcessingPriority(int priority)
{
    m_ProcessingPriority = priority;
    // Priorities 2 and 3 both run the thread at 2 and all others at 0, while the field keeps the
    // value as given.
    m_Worker.SetPriority(priority == 2 || priority == 3 ? 2 : 0);
}

size_t SubstanceSystem::GetQueueSizesForTests(int which)
{
    // The request being generated is in none of these counts.
    switch (which)
    {
    case 0: return m_LoadingCount.load();
    case 1: return m_PendingCount.load();
    case 2: return m_GenerationCount.load();
    default: return m_IntegrationCount.load();
    }
}

SubstanceProcessingPriorityScope::SubstanceProcessingPriorityScope(int priority)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        m_Saved = system->GetProcessingPriority();
        system->SetProcessingPriority(priority);
    }
}

SubstanceProcessingPriorityScope::~SubstanceProcessingPriorityScope()
{
    // Puts back the priority found on entry, so nested scopes unwind correctly from the innermost
    // outwards.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessingPriority(m_Saved);
}
