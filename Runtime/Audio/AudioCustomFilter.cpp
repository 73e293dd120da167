// The scripting side of audio: script filters, the pinned managed sample buffers and the
// callbacks of clips made by scripts.
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodFactory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

// Managed float arrays for sample blocks, each pinned by a GC handle for its whole life. A
// managed array's length is never changed in place (the collector sizes the object by it):
// each block length gets its own array, made on first need and reused for every later block
// of that length. The first set serves script-made clips' readers, the second script filters,
// so a reader on one thread and a filter on the mixer thread never share an array.
struct AudioScriptBufferPair
{
    // `array` is a plain native pointer that the collector does not update when it moves objects,
    // so it may be used only while `handle` pins it.
    struct Pinned
    {
        MonoArray* array = nullptr;
        uint32_t handle = 0;
    };
    using Set = std::map<unsigned, Pinned>;

    // Takes the calling thread's current domain, so it must be built on a thread that already has
    // one. The usual block lengths get their arrays here, which spares the first block an
    // allocation; a second capacity of 0 makes none for filters.
    AudioScriptBufferPair(unsigned firstCapacity, unsigned secondCapacity)
        : domain(mono_domain_get()), firstCapacity(firstCapacity), secondCapacity(secondCapacity)
    {
        GetFirst(firstCapacity);
        if (secondCapacity)
            GetSecond(secondCapacity);
    }
    ~AudioScriptBufferPair()
    {
        // The handles go with the pair: a kit restart makes a new pair.
        if (!IsScriptingInitialized())
            return;
        // mono_gchandle_free needs a running runtime, hence the check before this loop. Freeing a
        // handle unpins its array and lets the collector take it.
        for (Set* set : {&first, &second})
            for (auto& [length, pinned] : *set)
                mono_gchandle_free(pinned.handle);
    }
    // A copy would hold the same handles, and both destructors would free them.
    AudioScriptBufferPair(const AudioScriptBufferPair&) = delete;
    AudioScriptBufferPair& operator=(const AudioScriptBufferPair&) = delete;

    MonoArray* GetFirst(unsigned count) { return Get(first, count); }
    MonoArray* GetSecond(unsigned count) { return Get(second, count); }

    // Looks up the array for exactly `count` floats, or makes and pins it. A 1024-frame stereo
    // block uses the entry for 2048; a later 512-frame block gets its own entry for 1024, and both
    // stay until the pair goes. The lock covers the map, not the samples: callers fill and read
    // the array after it is released.
    MonoArray* Get(Set& set, unsigned count)
    {
        std::lock_guard guard(lock);
        auto it = set.find(count);
        if (it != set.end())
            return it->second.array;
        Pinned p;
        // The length is in elements, not bytes. A failed allocation is not stored, so the next
        // call for this length tries again.
        p.array = mono_array_new(domain, mono_get_single_class(), count);
        if (!p.array)
            return nullptr;
        // The `true` asks for a pinned handle; an ordinary one would keep the array alive but let
        // it move.
        p.handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(p.array), true);
        set.emplace(count, p);
        return p.array;
    }

    MonoDomain* domain;
    unsigned firstCapacity, secondCapacity;
    std::mutex lock;
    Set first, second;
};

namespace
{
// Asked for on each block and not cached, because the manager's pair can be replaced. Null means
// there is nowhere to put samples, and both readers then give up on the block.
AudioScriptBufferPair* ScriptBuffers()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetScriptBuffers() : nullptr;
}

// Address of element 0, past the managed array's header. It stays valid across a script call only
// because the array is pinned.
float* ArrayData(MonoArray* array) { return reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0)); }

std::vector<MonoBehaviour*> LiveBehaviours()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(MonoBehaviour::kClassID, &objects, true);
    std::vector<MonoBehaviour*> out;
    for (Object* o : objects)
        out.push_back(static_cast<MonoBehaviour*>(o));
    return out;
}

// ---- Script-made clips ----

struct ClipMethods
{
    // Kept from the binding thread so that a callback arriving on another thread can enter the
    // same domain through ScriptingCallScope.
    MonoDomain* domain = nullptr;
    ScriptingMethodPtr reader = nullptr;
    ScriptingMethodPtr setPosition = nullptr;
};
// One set serves every clip: the methods belong to the managed class, and the wrapper passed to
// the invoke selects the clip.
ClipMethods g_ClipMethods;

// Refreshes the domain on each call, even for a clip without a managed wrapper, but looks a method
// up only while its pointer is null. A lookup that fails is therefore repeated at the next bind.
void BindClip(AudioClip& clip)
{
    g_ClipMethods.domain = mono_domain_get();
    if (!clip.GetCachedScriptingObject())
        return;
    if (!g_ClipMethods.reader)
        g_ClipMethods.reader = ScriptingMethodFactory_FindMethodByNames("QuarnEngine", "AudioClip", "InvokePCMReaderCallback_Internal", 0);
    if (!g_ClipMethods.setPosition)
        g_ClipMethods.setPosition = ScriptingMethodFactory_FindMethodByNames("QuarnEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal", 0);
}

bool ReadClip(AudioClip& clip, float* data, unsigned count)
{
    MonoObject* wrapper = clip.GetCachedScriptingObject();
    if (!wrapper || !g_ClipMethods.reader || !count)
        return false;
    ScriptingCallScope thread(g_ClipMethods.domain);
    if (!thread.Usable())
        return false;
    AudioScriptBufferPair* buffers = ScriptBuffers();
    MonoArray* array = buffers ? buffers->GetFirst(count) : nullptr;
    if (!array)
        return false;
    // An array is a reference type, so mono_runtime_invoke takes the object pointer itself. Value
    // types, such as the position in SetClipPosition, go by address.
    void* args[] = {array};
    MonoObject* exception = nullptr;
    // Passing &exception makes a script's throw come back as an object here, so it can be logged
    // and reported as false.
    mono_runtime_invoke(g_ClipMethods.reader->monoMethod, wrapper, args, &exception);
    if (exception)
    {
        LogScriptingException(exception, clip.GetInstanceID(), "");
        return false;
    }
    std::memcpy(data, ArrayData(array), size_t(count) * sizeof(float));
    return true;
}

void SetClipPosition(AudioClip& clip, int position)
{
    MonoObject* wrapper = clip.GetCachedScriptingObject();
    if (!wrapper || !g_ClipMethods.setPosition)
        return;
    ScriptingCallScope thread(g_ClipMethods.domain);
    if (!thread.Usable())
        return;
    void* args[] = {&position};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(g_ClipMethods.setPosition->monoMethod, wrapper, args, &exception);
    if (exception)
        LogScriptingException(exception, clip.GetInstanceID(), "");
}

// ---- The module's script-filter hooks ----

MonoBehaviour& AsBehaviour(Quarn::Component& c) { return static_cast<MonoBehaviour&>(c); }

// With `create` false this only reports a DSP that already exists, so a caller that merely wants
// to look does not bring one into being.
AudioKit::DSP* ScriptFilterDSP(Quarn::Component& c, bool create)
{
    return create ? AsBehaviour(c).GetAudioCustomFilterDSP() : AsBehaviour(c).GetAudioCustomFilterDSPIfCreated();
}

// Drops the DSP but keeps the filter object, so GetOrCreateDSP can build a new one later.
void ReleaseScriptFilter(Quarn::Component& c)
{
    if (AudioCustomFilter* f = AsBehaviour(c).GetAudioCustomFilter())
        f->Release();
}

// Uses the creating getter, and CreateDSP leaves a new DSP bypassed, so this pass is what switches
// the filters of enabled behaviours back on.
void RebypassScriptFilters()
{
    for (MonoBehaviour* b : LiveBehaviours())
        if (AudioKit::DSP* dsp = b->GetAudioCustomFilterDSP())
            dsp->setBypass(!b->GetEnabled());
}

void ReleaseAllScriptFilters()
{
    for (MonoBehaviour* b : LiveBehaviours())
        if (AudioCustomFilter* f = b->GetAudioCustomFilter())
            f->Release();
}
} // namespace

// ---- AudioCustomFilter ----

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour) { CreateDSP(); }

// The DSP carries `this` as its user data, so it must be gone before the object's memory is.
AudioCustomFilter::~AudioCustomFilter() { Release(); }

// Without a manager or kit system, or when the kit reports an error, m_DSP stays null and
// GetOrCreateDSP tries again on its next call.
void AudioCustomFilter::CreateDSP()
{
    if (!m_DSP)
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (AudioKit::System* system = manager ? manager->GetFMODSystem() : nullptr)
        {
            AudioKit::DSPDescription description;
            description.read = &AudioCustomFilter::ReadCallback;
            description.userData = this;
            AudioKit::DSP* dsp = nullptr;
            if (!LogFMODError(system->createDSP(&description, &dsp)))
            {
                m_DSP = dsp;
                // Starts bypassed, so the script is not heard until something clears the bypass,
                // as RebypassScriptFilters does for enabled behaviours.
                m_DSP->setBypass(true);
            }
        }
    }
    // ReadCallback enters this domain on the mixer thread, so the DSP should be created from a
    // thread that runs in the scripts' domain.
    m_Domain = mono_domain_get();
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (!m_DSP)
        CreateDSP();
    return m_DSP;
}

// Stops the playing source while the DSP still exists, then lets the DSP go. With no DSP it does
// nothing, so the destructor may follow an earlier release.
void AudioCustomFilter::Release()
{
    if (!m_DSP)
        return;
    if (m_PlayingSource)
        m_PlayingSource->Stop();
    m_PlayingSource = nullptr;
    // The kit waits for a block in progress on this DSP before it lets the DSP go.
    LogFMODError(m_DSP->release());
    m_DSP = nullptr;
}

// Runs the behaviour's filter method on one block: input is copied to a pinned array, the script
// edits it in place, and the result goes to `out`. Cases where the script cannot run still answer
// kOK, so the kit sees no error.
AudioKit::Result AudioCustomFilter::ReadCallback(AudioKit::DSPState* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    void* user = nullptr;
    if (!state || !state->instance || state->instance->getUserData(&user) != AudioKit::kOK || !user)
        return AudioKit::kOK;
    auto* filter = static_cast<AudioCustomFilter*>(user);
    MonoBehaviour* behaviour = filter->m_Behaviour;
    // A channel count of zero or less must stop here, since the unsigned conversion below would
    // turn a negative one into a huge length.
    if (!behaviour || !behaviour->GetEnabled() || inChannels <= 0)
        return AudioKit::kOK;
    ScriptingCallScope thread(filter->m_Domain);
    if (!thread.Usable())
        return AudioKit::kOK;
    // Counts floats over all channels: 1024 frames of stereo make 2048.
    const unsigned count = length * unsigned(inChannels);
    AudioScriptBufferPair* buffers = ScriptBuffers();
    MonoArray* array = buffers ? buffers->GetSecond(count) : nullptr;
    ScriptingMethodPtr method = behaviour->GetMethod(kAudioFilterReadMessage);
    MonoObject* instance = behaviour->GetInstance();
    if (!array || !method || !instance)
        return AudioKit::kOK;
    std::memcpy(ArrayData(array), in, size_t(count) * sizeof(float));
    int32_t channels = inChannels;
    void* args[] = {array, &channels};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method->monoMethod, instance, args, &exception);
    if (exception)
    {
        LogScriptingException(exception, behaviour->GetInstanceID(), "");
        return AudioKit::kOK;
    }
    // An output of fewer channels than the input takes only what fits.
    const unsigned outCount = length * unsigned(std::min(inChannels, std::max(outChannels, 0)));
    std::memcpy(out, ArrayData(array), size_t(outCount) * sizeof(float));
    return AudioKit::kOK;
}

// ---- Installation ----

void InstallAudioScriptingHooks()
{
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    hooks.scriptFilterDSP = &ScriptFilterDSP;
    hooks.releaseScriptFilter = &ReleaseScriptFilter;
    hooks.rebypassScriptFilters = &RebypassScriptFilters;
    hooks.releaseAllScriptFilters = &ReleaseAllScriptFilters;
    // The void pointer must be the one CreateDSP stored as user data, an AudioCustomFilter*, for
    // this cast to hold.
    hooks.setScriptFilterPlayer = [](void* filter, AudioSource* source) { static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(source); };
    hooks.createCustomFilter = [](MonoBehaviour& behaviour) { return new AudioCustomFilter(&behaviour); };
    hooks.customFilterDSP = [](AudioCustomFilter& filter, bool create) { return create ? filter.GetOrCreateDSP() : filter.GetDSP(); };

    AudioScriptBufferHooks buffers;
    // The pair is defined in this file, and deleting it needs the full type so that its destructor
    // frees the handles. Both operations are therefore handed out as functions.
    buffers.create = [](unsigned readerLength, unsigned filterLength) { return new AudioScriptBufferPair(readerLength, filterLength); };
    buffers.destroy = [](AudioScriptBufferPair* pair) { delete pair; };
    SetAudioScriptBufferHooks(buffers);

    AudioClipScriptHooks clips;
    clips.bind = &BindClip;
    clips.read = &ReadClip;
    clips.setPosition = &SetClipPosition;
    SetAudioClipScriptHooks(clips);
}

void RemoveAudioScriptingHooks()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // Filters go first because a block in progress may still be using the pair's arrays;
        // releasing the DSPs waits for it. Scripting must still be initialized here for the
        // handles to be freed.
        ReleaseAllScriptFilters();
        manager->DestroyScriptBuffers();
    }
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    // Clears only the entries InstallAudioScriptingHooks filled; those for reverb zones and
    // built-in filters belong to other code.
    hooks.scriptFilterDSP = nullptr;
    hooks.releaseScriptFilter = nullptr;
    hooks.rebypassScriptFilters = nullptr;
    hooks.releaseAllScriptFilters = nullptr;
    hooks.setScriptFilterPlayer = nullptr;
    hooks.createCustomFilter = nullptr;
    hooks.customFilterDSP = nullptr;
    SetAudioScriptBufferHooks(AudioScriptBufferHooks());
    SetAudioClipScriptHooks(AudioClipScriptHooks());
    // Forgets the cached methods too; otherwise BindClip would find them non-null after a
    // reinstall and keep the old pointers.
    g_ClipMethods = ClipMethods();
}
