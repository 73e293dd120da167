// The managed-heap liveness walk: which managed objects of a given class (the wrappers of
// engine objects) are reachable from the static fields of the scripts' classes and from
// chosen root objects, so that the unused-asset collector keeps the engine objects behind
// them. It reads the heap through the runtime's public embedding interface only.
//
// When it may run: on a thread attached to the runtime (the main thread in the player). The
// runtime offers no way to stop its threads from outside a collection, so from Create to
// Finalize the walk holds every thread the engine starts that runs managed code: the loading
// thread through the gate installed with SetLivenessWalkGate (it waits until the thread is
// between operations), and the threads that call scripts one call at a time (the mixer's
// script filters) through ScriptingCallScope, which waits for open calls to end and keeps new
// ones waiting. Threads the engine does not start (the runtime's finalizer thread, threads a
// script starts) still run; for them the walk may keep more objects than strictly reachable
// (a reference dropped during the walk still counts), but a reference stored only during the
// walk into an object the walk already passed is missed. Every visited object is pinned with a
// GC handle until Finalize, so the moving collector cannot relocate it under the walk, and
// references are read only from pinned objects or from the walk's own stack frames, which the
// collector scans conservatively.
//
// Reported: each object of the filter class once per state, in batches of 1 to 64; the root of
// WalkFromRoot only when it is reached again through a cycle. Not followed: strings, classes
// of the core library and thread-static fields. Static fields are read from the class's
// runtime vtable without running a static constructor; those of generic classes instantiated
// at run time are found through the vtables the runtime made for them since
// StartGenericStaticsWatch.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <sparsehash/dense_hash_set>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class LivenessState
{
public:
    using Callback = void (*)(ScriptingObjectPtr* objects, int count, void* userData);
    static constexpr int kBatchSize = 64;

    // The filter class (null reports every visited object), the expected number of objects
    // (at least 1000 are reserved), the callback and its data. Holds the walk gate.
    static LivenessState* Create(ScriptingClassPtr filterClass, size_t initialCapacity, Callback callback, void* userData);
    // Frees every pin and the state, and releases the walk gate.
    static void Finalize(LivenessState* state);

    // Reports what the static fields of the Mono manager's script images reach, that no
    // earlier walk of this state reported.
    void WalkFromStatics();
    // Reports what `root` reaches (not the root itself) that no earlier walk reported.
    void WalkFromRoot(ScriptingObjectPtr root);

    size_t GetVisitedCount() const { return m_Visited.size(); }

private:
    // How the walk reads a class's objects: the offsets of their reference slots (of each
    // element for arrays of values), or the element references of an array of references.
    struct ClassLayout
    {
        enum Kind
        {
            kLeaf,           // nothing to follow
            kObject,         // `slots` from the object's start
            kReferenceArray, // every element
            kValueArray      // `slots` from each element's start
        };
        Kind kind = kLeaf;
        bool reported = false; // an instance of the filter class
        int elementSize = 0;
        std::vector<int> slots;
    };
    struct PendingObject
    {
        ScriptingObjectPtr object;
        const ClassLayout* layout;
    };

    LivenessState(ScriptingClassPtr filterClass, size_t capacity, Callback callback, void* userData);

    void AddObject(ScriptingObjectPtr object);
    void ProcessWorkStack();
    void Traverse(ScriptingObjectPtr object, const ClassLayout& layout);
    void TraverseStatics(MonoImage* image);
    void TraverseGenericInstanceStatics(const std::vector<MonoImage*>& images);
    void TraverseClassStatics(ScriptingClassPtr klass, MonoVTable* vtable);
    void ReportMatches();
    const ClassLayout& Layout(ScriptingClassPtr klass);
    const std::vector<int>& ValueSlots(ScriptingClassPtr valueClass);
    void AppendReferenceSlots(ScriptingClassPtr klass, int start, bool embeddedValue, std::vector<int>& slots);

    ScriptingClassPtr m_FilterClass;
    Callback m_Callback;
    void* m_UserData;
    size_t m_FirstUnreported = 0;
    std::vector<ScriptingObjectPtr> m_Visited;   // in marking order, each pinned
    std::vector<ScriptingObjectPtr> m_Matches;   // the visited instances of the filter class, in marking order
    std::vector<uint32_t> m_Pins;                // the GC handles of the visited objects
    google::dense_hash_set<ScriptingObjectPtr> m_VisitedSet;
    std::vector<PendingObject> m_WorkStack;      // pinned objects still to traverse
    // Node-based: the work stack keeps pointers to layouts while more are added.
    std::unordered_map<ScriptingClassPtr, ClassLayout> m_Layouts;
    std::unordered_map<ScriptingClassPtr, std::vector<int>> m_ValueSlots;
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

// Starts recording the vtables the runtime makes for generic classes instantiated with given
// arguments (their static storage), for WalkFromStatics. Called before the runtime starts, so
// that no instantiation of a script class is missed; later calls do nothing.
void StartGenericStaticsWatch();

class Object;

// The unused-asset collector's walk of the scripts' heap (its scripting hooks): a state over
// the wrappers of engine objects (QuarnEngine.Object) that passes the instance id of every
// wrapper it reaches to `reached`. Begin answers null when no engine module is loaded (there
// are no wrappers to find); the others accept null and do nothing.
void* BeginScriptHeapWalk(size_t capacity, void (*reached)(int instanceID, void* data), void* data);
// What the static fields of the scripts' classes reach.
void WalkScriptHeapFromStatics(void* walk);
// What a script component reaches: its managed instance and the enumerators of the
// coroutines it runs.
void WalkScriptHeapFromScript(void* walk, Object& scriptComponent);
void EndScriptHeapWalk(void* walk);
