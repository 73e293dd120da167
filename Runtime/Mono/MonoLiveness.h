// The managed-heap liveness walk: which managed objects of a given class (the wrappers of
// engine objects) are reachable from the static fields of the loaded classes and from chosen
// root objects, so that the unused-asset collector keeps the engine objects behind them. Also
// the runtime additions of the same unit: two members of System.Environment and the console
// writer's internal call.
//
// How it reads the heap: Create stops every other thread the runtime knows
// (StopScriptingWorld) and, with nothing else running, takes a snapshot of the reference graph
// reachable from the static fields and from the roots it is given: each object the walk would
// visit, its references, and a pinning GC handle that keeps it at its address until Finalize.
// The threads go on at once; the walks then run over the snapshot, so every walk of a state
// sees the heap as it was at one instant, and no reference stored by another thread between two
// walks can be missed. The engine's own code (the collector's marking, which allocates and may
// log to scripts) never runs while other threads are stopped: a stopped thread may hold any
// lock. A root that was not given to Create is read in a stop of its own when it is walked,
// adding to the snapshot (objects already in it are not read again).
//
// Reported: each object of the filter class once per state, in marking order, in batches of 1
// to 64; the root of WalkFromRoot only when it is reached again through a cycle. Not followed:
// strings, classes of the core library (their statics), thread-static fields. Static fields
// are those of every class the runtime has made a vtable for (static storage) in the current
// domain, core library aside; they are read without running a static constructor.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class LivenessSnapshot;

class LivenessState
{
public:
    using Callback = void (*)(ScriptingObjectPtr* objects, int count, void* userData);
    static constexpr int kBatchSize = 64;

    // The filter class (null reports every visited object), the expected number of objects
    // (at least 1000 are reserved), the callback and its data, and the roots later walks will
    // start from, each pinned by the caller while the state lives (script instances and
    // coroutine enumerators are). Holds the walk gate, then takes the snapshot.
    static LivenessState* Create(ScriptingClassPtr filterClass, size_t initialCapacity, Callback callback, void* userData,
                                 const std::vector<ScriptingObjectPtr>& roots = {});
    // Frees every pin and the state, and releases the walk gate.
    static void Finalize(LivenessState* state);

    // Reports what the static fields reached, that no earlier walk of this state reported.
    void WalkFromStatics();
    // Reports what `root` reached (not the root itself) that no earlier walk reported.
    void WalkFromRoot(ScriptingObjectPtr root);

private:
    LivenessState(ScriptingClassPtr filterClass, size_t capacity, Callback callback, void* userData);
    ~LivenessState();

    void WalkEntry(uint32_t entry);
    void Mark(uint32_t node);
    void ReportMatches();

    Callback m_Callback;
    void* m_UserData;
    LivenessSnapshot* m_Snapshot;
    // Root object to its snapshot entry (entry 0 is the static fields).
    std::unordered_map<ScriptingObjectPtr, uint32_t> m_RootEntries;
    std::vector<uint8_t> m_Marked;       // per snapshot node
    std::vector<uint32_t> m_MarkOrder;   // marked nodes, in marking order
    std::vector<uint32_t> m_WorkStack;   // marked nodes whose references are still to be walked
    size_t m_FirstUnreported = 0;
};

// What must hold while a walk runs: `hold` returns once no other thread changes managed
// references and keeps them so (the loading thread waits until it is idle and starts nothing
// new) until `release`. Create calls hold, Finalize release; unset members do nothing.
struct LivenessWalkGate
{
    void (*hold)() = nullptr;
    void (*release)() = nullptr;
};
void SetLivenessWalkGate(const LivenessWalkGate& gate);

// Starts recording the vtables the runtime makes (the static storage the statics walk reads)
// and the runtime's threads (which a walk stops). Called before the runtime starts, so that
// nothing is missed; later calls do nothing.
void StartLivenessWatch();

// The runtime's socket-security flag, answered by System.Environment::get_SocketSecurityEnabled;
// the scripting start-up sets it to false.
void SetSocketSecurityEnabled(bool enabled);
// Adds System.Environment::get_SocketSecurityEnabled and ::get_EmbeddingHostName ("mono") to
// the runtime's internal calls, for assemblies that declare them.
void RegisterRuntimeAdditions();

class Object;

// The unused-asset collector's walk of the scripts' heap (its scripting hooks): a state over
// the wrappers of engine objects (QuarnEngine.Object) that passes the instance id of every
// wrapper it reaches to `reached`, with every script component's managed instance and
// coroutine enumerators as roots. Begin answers null when no engine module is loaded (there
// are no wrappers to find); the others accept null and do nothing.
void* BeginScriptHeapWalk(size_t capacity, void (*reached)(int instanceID, void* data), void* data);
// What the static fields of the loaded classes reach.
void WalkScriptHeapFromStatics(void* walk);
// What a script component reaches: its managed instance and the enumerators of the
// coroutines it runs.
void WalkScriptHeapFromScript(void* walk, Object& scriptComponent);
void EndScriptHeapWalk(void* walk);
