// Object model speeds: instance-ID lookups and reference dereferences over 100k objects,
// message sends to 10k game objects, and the world-matrix update of a 10k-transform
// hierarchy after its root moved.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
// A component that handles "OnLayersChanged" and one that handles nothing.
class Listener : public Quarn::Component
{
    // The number 33 must agree with the registrations in SetUpObjectModel and with the component
    // list of the message benchmark, which all name this class by it.
    QUARN_DECLARE_OBJECT_CLASS(Listener, Quarn::Component, 33, false)
public:
    using Quarn::Component::Component;
    int heard = 0;
};
class Bystander : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Bystander, Quarn::Component, 23, false)
public:
    using Quarn::Component::Component;
};

// The cast is unchecked; it holds because this callback is registered for class 33 alone, so the
// receiver is a Listener.
void OnLayersChanged(Object* receiver, int, MessageData&) { ++static_cast<Listener*>(receiver)->heard; }

void SetUpObjectModel()
{
    // A benchmark filter can make any of the benchmarks the first to run, so each reaches this
    // function itself and only the first call does the work.
    static bool done = false;
    if (done)
        return;
    done = true;
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_GameObject();
        RegisterClassCallbacks_Component();
        RegisterClassCallbacks_Transform();
        RegisterClassCallbacks(33, [] { RegisterObjectClass<Listener>(); },
                               [] { RegisterMessageCallback(33, kLayersChanged, OnLayersChanged, 0); }, nullptr, nullptr);
        // Without a message callback of its own, this class gives a send a component that is
        // present but has no handler here.
        RegisterClassCallbacks(23, [] { RegisterObjectClass<Bystander>(); }, nullptr, nullptr, nullptr);
    });
    InitializeRuntimeInstanceIDCounter();
}

// Returns the object as created, with neither Reset nor an awake call. ObjectField leaves its
// objects in that state; NewGameObject finishes the game object itself.
template <typename T>
T* New()
{
    return static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Components are created, reset and attached in list order before the awake call and activation,
// so both already find the full set.
Quarn::GameObject* NewGameObject(std::initializer_list<int> components)
{
    auto* go = New<Quarn::GameObject>();
    go->Reset();
    for (int classID : components)
    {
        auto* c = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        c->Reset();
        go->AddComponentToVector(c);
    }
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    go->Activate();
    return go;
}

constexpr int kObjectCount = 100000;

// Position i of shuffledIDs, references and shuffledPointers stands for the same object, so the
// lookup, reference and raw pointer benchmarks visit the objects in one order and their times can
// be compared. Only objects keeps creation order.
struct ObjectField
{
    std::vector<Object*> objects;
    std::vector<int> shuffledIDs;
    std::vector<PPtr<Quarn::Component>> references;
    std::vector<Object*> shuffledPointers;
    ObjectField()
    {
        SetUpObjectModel();
        for (int i = 0; i < kObjectCount; ++i)
            objects.push_back(New<Bystander>());
        for (Object* o : objects)
            shuffledIDs.push_back(o->GetInstanceID());
        // The fixed seed repeats the same permutation on every run with the same standard library.
        std::mt19937 random(1234);
        std::shuffle(shuffledIDs.begin(), shuffledIDs.end(), random);
        for (int id : shuffledIDs)
        {
            references.push_back(PPtr<Quarn::Component>::FromInstanceID(id));
            shuffledPointers.push_back(LookupInstanceIDNoLock(id));
        }
    }
};
ObjectField& Field()
{
    // Built on first use, before the caller's timed loop starts, and shared by the later
    // benchmarks.
    static ObjectField field;
    return field;
}

// Lookups of the IDs of all 100k objects in random order, and (argument 1000) of the same
// 1000 IDs over and over, whose buckets stay in the cache.
void BM_LookupInstanceID(benchmark::State& state)
{
    ObjectField& field = Field();
    const size_t cycle = size_t(state.range(0));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LookupInstanceIDNoLock(field.shuffledIDs[i]));
        // Wraps by comparison, which spares the timed loop a division: with cycle 1000, i goes
        // from 999 back to 0. The argument must not exceed kObjectCount, or the index would run
        // past the vector.
        i = i + 1 == cycle ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupInstanceID)->Arg(kObjectCount)->Arg(1000);

void BM_LookupInstanceIDLocked(benchmark::State& state)
{
    ObjectField& field = Field();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LookupInstanceID(field.shuffledIDs[i]));
        i = i + 1 == field.shuffledIDs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupInstanceIDLocked);

void BM_PPtrDereference(benchmark::State& state)
{
    ObjectField& field = Field();
    const size_t cycle = size_t(state.range(0));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(static_cast<Quarn::Component*>(field.references[i]));
        i = i + 1 == cycle ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PPtrDereference)->Arg(kObjectCount)->Arg(1000);

// What a reference that kept a raw address would cost (and what it would risk): the
// baseline for the probe each dereference makes instead.
void BM_RawPointerDereference(benchmark::State& state)
{
    ObjectField& field = Field();
    const size_t cycle = size_t(state.range(0));
    size_t i = 0;
    for (auto _ : state)
    {
        // Reading the ID makes the processor touch the object's memory; loading the pointer alone
        // would time only the vector.
        benchmark::DoNotOptimize(field.shuffledPointers[i]->GetInstanceID());
        i = i + 1 == cycle ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPointerDereference)->Arg(kObjectCount)->Arg(1000);

void BM_SendMessageTo10kGameObjects(benchmark::State& state)
{
    SetUpObjectModel();
    static std::vector<Quarn::GameObject*> gameObjects;
    // The library may call this function several times while it settles the iteration count, so
    // the objects are created once and reused.
    if (gameObjects.empty())
        for (int i = 0; i < 10000; ++i)
            gameObjects.push_back(NewGameObject({4, 23, 33}));
    for (auto _ : state)
        for (Quarn::GameObject* go : gameObjects)
        {
            MessageData data;
            go->SendMessageAny(kLayersChanged, data);
        }
    // Counts one item per game object sent to, so the rate is in sends, not in rounds of 10,000.
    state.SetItemsProcessed(state.iterations() * int64_t(gameObjects.size()));
}
BENCHMARK(BM_SendMessageTo10kGameObjects)->Unit(benchmark::kMicrosecond);

// 10,000 transforms: a root, 100 children, each with 99 children.
struct Forest
{
    Transform* root = nullptr;
    std::vector<Transform*> all; // parents before children
    Forest()
    {
        SetUpObjectModel();
        root = NewGameObject({4})->QueryTransform();
        all.push_back(root);
        for (int i = 0; i < 100; ++i)
        {
            Transform* branch = NewGameObject({4})->QueryTransform();
            branch->SetParent(root, 0);
            branch->SetLocalPosition(Vector3f(float(i), 0, 0));
            branch->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0.1f * i, 0)));
            all.push_back(branch);
            // The size check keeps the total at 10,000, since the root and 100 full branches would
            // make 10,001. When i is 99 the list holds 9,901 entries, the branch makes 9,902, and
            // 98 leaves fill the rest.
            for (int j = 0; j < 99 && all.size() < 10000; ++j)
            {
                Transform* leaf = NewGameObject({4})->QueryTransform();
                leaf->SetParent(branch, 0);
                leaf->SetLocalPosition(Vector3f(0, float(j), 1));
                all.push_back(leaf);
            }
        }
    }
};

void BM_WorldMatrixUpdateAfterMovingTheRoot(benchmark::State& state)
{
    static Forest forest;
    float x = 0;
    Matrix4x4f m;
    for (auto _ : state)
    {
        // The position changes in every iteration, so the root has really moved before the
        // matrices are asked for.
        forest.root->SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
        for (Transform* t : forest.all)
            t->CalculateTransformMatrix(m);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(forest.all.size()));
    state.counters["transforms"] = double(forest.all.size());
}
BENCHMARK(BM_WorldMatrixUpdateAfterMovingTheRoot)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
