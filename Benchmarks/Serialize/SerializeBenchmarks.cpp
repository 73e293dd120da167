// Serialized-file reading speeds: one array-heavy object read from a file through its class's
// read transfer, against a memcpy of the same bytes; and the load of a 10,000-object scene
// file (read on the loading thread, then registered and awakened on the main thread).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Mesh-like bulk data: vertices, indices and a name.
class BulkData : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(BulkData, NamedObject, 43, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    // Counted in floats, not in vertices, so the array's length is three times the vertex count
    // for plain positions.
    dynamic_array<float> vertices{kMemDefault};
    dynamic_array<uint16_t> indices{kMemDefault};
};

// One template serves every transfer kind, so the order of the calls is the order of the fields in
// the file. Reordering them changes what is written and what a read expects alike.
template <typename TransferFunction>
void BulkData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(indices, "m_Indices");
    // The indices are two bytes each, so an odd count would leave the stream off a four-byte
    // boundary. The count used here takes 2,097,152 bytes, already a multiple of four.
    transfer.Align();
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(BulkData)

std::string g_Folder;

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, and both read benchmarks call this, so the body runs only on the first call.
void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_GameObject();
        RegisterClassCallbacks_Component();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Transform();
        // The number 43 must agree with the one in the class's declaration macro and with the
        // CreateByClassID call in WriteBulkFile.
        RegisterClassCallbacks(43, [] { RegisterObjectClass<BulkData>(); }, nullptr, nullptr, nullptr);
    });
    InitializeRuntimeInstanceIDCounter();
    new PathNamePersistentManager();
    // mkdtemp replaces the X characters in place, which needs a writable array and not a string
    // literal. The result points into this local array, and the assignment to g_Folder copies it
    // before the function returns.
    char pattern[] = "/tmp/quarn-serialize-bench-XXXXXX";
    g_Folder = mkdtemp(pattern);
}

constexpr size_t kVertexFloats = 4 * 1024 * 1024 / 4; // 4 MB of vertices
constexpr size_t kIndexCount = 1024 * 1024;           // 2 MB of indices

// Needs SetUp first, for the folder and the registered class. The static path doubles as the
// "already written" flag, so repeated calls return the same file.
std::string WriteBulkFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = g_Folder + "/bulk";
    auto* bulk = static_cast<BulkData*>(Object::CreateByClassID(43, 0, kMemBaseObject, kCreateObjectDefault));
    bulk->SetName("Bulk");
    bulk->vertices.resize_initialized(kVertexFloats);
    for (size_t i = 0; i < kVertexFloats; ++i)
        bulk->vertices[i] = float(i) * 0.5f;
    bulk->indices.resize_initialized(kIndexCount);
    // The cast wraps at 65,536, so element 65,536 holds 0 again and the full range repeats 16
    // times over the array.
    for (size_t i = 0; i < kIndexCount; ++i)
        bulk->indices[i] = uint16_t(i);
    SerializedFileWriter writer(path);
    // The identifier 1 is the one the benchmark later passes to ReadObject.
    writer.AddObject(*bulk, 1);
    writer.WriteToDisk(path);
    DestroySingleObject(bulk);
    return path;
}

// One object of 6 MB read from its file (the file stays open; the OS has it cached).
void BM_ReadArrayHeavyObject(benchmark::State& state)
{
    SetUp();
    const std::string path = WriteBulkFile();
    SerializedFile file;
    file.InitializeRead(path, nullptr, 7168, 2, 0, 0);
    // One target is reused for all iterations, so reads after the first go into an object whose
    // arrays have already been filled once.
    BulkData target(kMemBaseObject, kCreateObjectFromNonMainThread);
    Object* object = &target;
    PersistentManager& manager = GetPersistentManager();
    // Stays pushed for the whole loop and is matched by the PopActiveFile after it.
    manager.PushActiveFile(manager.RegisterPathName(path, true));
    for (auto _ : state)
    {
        file.ReadObject(1, 2, true, true, object);
        benchmark::DoNotOptimize(target.vertices.data());
    }
    manager.PopActiveFile();
    const int64_t bytes = int64_t(file.GetObjects()[0].byteSize);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ReadArrayHeavyObject)->Unit(benchmark::kMillisecond);

// The baseline: a memcpy of as many bytes.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const size_t bytes = 4 + 4 + kVertexFloats * 4 + 4 + kIndexCount * 2;
    // Both vectors are filled on construction, so their pages have been touched before the timing
    // begins.
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

constexpr int kSceneGameObjects = 5000; // each with a transform: 10,000 objects

// Writes the scene once per process, as WriteBulkFile does, and keeps the live objects in a list
// until the file is on disk.
std::string WriteSceneFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = g_Folder + "/level0";
    SerializedFileWriter writer(path);
    std::vector<Object*> made;
    Transform* parent = nullptr;
    for (int i = 0; i < kSceneGameObjects; ++i)
    {
        auto* go = static_cast<Quarn::GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(("Object" + std::to_string(i)).c_str());
        auto* t = static_cast<Transform*>(Object::CreateByClassID(4, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        go->AddComponentToVector(t);
        // Chains of ten under each root.
        if (i % 10 != 0 && parent)
            t->SetParent(parent);
        // Updated for roots too: object 10 starts a new chain and object 11 hangs under it, up to
        // object 19 under 18. That makes 500 roots, each heading a chain ten deep.
        parent = t;
        t->SetLocalPosition(Vector3f(float(i), 1, 2));
        // Identifiers interleave without gaps: object 0 takes 1 and 2, object 1 takes 3 and 4, and
        // the last one takes 9999 and 10000.
        writer.AddObject(*go, 2 * i + 1);
        writer.AddObject(*t, 2 * i + 2);
        made.push_back(go);
        made.push_back(t);
    }
    writer.WriteToDisk(path);
    for (Object* o : made)
        DestroyObjectWithLock(o);
    return path;
}

void BM_LoadSceneFile10000Objects(benchmark::State& state)
{
    SetUp();
    const std::string path = WriteSceneFile();
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        std::vector<int> ids;
        // Called directly on the benchmark's own thread, so the measured time is the sum of both
        // halves with no overlap. It fills ids, which the clean-up below relies on.
        manager.LoadFileObjectsOnLoadingThread(path, nullptr, ids, -1, true, nullptr);
        manager.IntegrateAllThreadLoadedObjects();
        // Destroying the objects and unloading the stream stay out of the time, yet must happen in
        // each round so that the next one loads the file afresh.
        state.PauseTiming();
        for (int id : ids)
            if (Object* o = LookupInstanceID(id))
                DestroyObjectWithLock(o);
        manager.UnloadStream(path);
        state.ResumeTiming();
    }
    state.counters["objects"] = 2.0 * kSceneGameObjects;
}
BENCHMARK(BM_LoadSceneFile10000Objects)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
