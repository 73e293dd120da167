// Mesh channels set and read back from C# against the same Mesh operations called natively
// with the same data, in one run: a 4,096-vertex grid's positions, uv, 32-bit colours and
// triangles set on a mesh, then every channel and the triangles read back. Each C# figure is
// one managed loop of kBatch rounds, entered once per batch through its unmanaged thunk; the
// items/s counters give rounds per second. Goal: C# at most 1.5 times the native time.
// BM_*_Operation/N split a round into its calls, C# and native side by side, with the fresh
// arrays alone (N = 8-11) as the floor of each read. Every read from C# returns a new array of
// more than 8,000 bytes, which the runtime places in its large-object space: fresh pages every
// time (about 50 page faults a round) and a major collection every 16 MB or so.
// Run from build/release/Benchmarks/, interleaved so that both sides see the same machine load:
//   ./MeshChannelBenchmark --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                          --benchmark_report_aggregates_only=true
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kBatch = 10;
constexpr int kSide = 64;

MonoClass* s_Loops = nullptr;
Mesh* s_NativeMesh = nullptr;
uint32_t s_Handle = 0;
std::vector<Vector3f> s_Vertices;
std::vector<Vector2f> s_Uv;
std::vector<ColorRGBA32> s_Colors;
std::vector<uint32_t> s_Triangles;

void MakeGrid()
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            s_Vertices.emplace_back(float(x), float(y), 0.0f);
            s_Uv.emplace_back(x / float(kSide - 1), y / float(kSide - 1));
            s_Colors.emplace_back(uint8_t(x), uint8_t(y), 0, 255);
        }
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            const uint32_t i = uint32_t(y * kSide + x);
            for (uint32_t v : {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1})
                s_Triangles.push_back(v);
        }
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Rounds per second, and the page faults per round that show where fresh memory was touched.
void Report(benchmark::State& state, long faultsBefore)
{
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["faults/round"] = double(MinorFaults() - faultsBefore) / double(std::max<int64_t>(1, state.iterations() * kBatch));
}

bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    if (!Quarn::StartTestScripting(data, {"QuarnEngine.dll", "", "QuarnEngineTests.dll"}, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    s_Loops = image ? mono_class_from_name(image, "QuarnTests", "MeshChannelBenchmarkLoops") : nullptr;
    if (!s_Loops)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* wrapper = mono_runtime_invoke(mono_class_get_method_from_name(s_Loops, "Setup", 0), nullptr, nullptr, &exception);
    if (!wrapper || exception)
        return false;
    s_Handle = ScriptingGCHandleNew(wrapper);
    s_NativeMesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!s_NativeMesh)
        return false;
    s_NativeMesh->Reset();
    s_NativeMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    MakeGrid();
    return true;
}

void BM_CSharp_MeshChannelsSetAndRead(benchmark::State& state)
{
    using Thunk = int (*)(int, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(s_Loops, "SetAndRead", 1)));
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        benchmark::DoNotOptimize(thunk(kBatch, &exception));
    }
    Report(state, faults);
}
BENCHMARK(BM_CSharp_MeshChannelsSetAndRead);

// The floor of the C# figure: the same four fresh arrays per round made in C# with no call.
void BM_CSharp_AllocateTheSameArrays(benchmark::State& state)
{
    using Thunk = int (*)(int, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(s_Loops, "AllocateOnly", 1)));
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        benchmark::DoNotOptimize(thunk(kBatch, &exception));
    }
    Report(state, faults);
}
BENCHMARK(BM_CSharp_AllocateTheSameArrays);

// The same operations the bindings call, reading back into fresh buffers as the bindings
// read into fresh managed arrays.
void BM_Native_MeshChannelsSetAndRead(benchmark::State& state)
{
    Mesh& mesh = *s_NativeMesh;
    const uint32_t n = uint32_t(s_Vertices.size());
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < kBatch; ++i)
        {
            mesh.SetVertices(s_Vertices.data(), n);
            mesh.SetUv(0, s_Uv.data(), n);
            mesh.SetColors32(s_Colors.data(), n);
            mesh.SetSubMeshCount(1);
            mesh.SetIndices(s_Triangles.data(), uint32_t(s_Triangles.size()), 0, kTopologyTriangles);
            std::vector<Vector3f> vertices(mesh.GetVertexCount());
            mesh.CopyVertices(vertices.data());
            std::vector<Vector2f> uv(mesh.GetVertexCount());
            mesh.ExtractUv(0, uv.data());
            std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
            mesh.GetColors32(colors.data());
            std::vector<uint32_t> triangles;
            mesh.GetTriangles(triangles);
            sum += int(vertices.size() + uv.size() + colors.size() + triangles.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, faults);
}
BENCHMARK(BM_Native_MeshChannelsSetAndRead);

// Per operation, so the cost of each binding can be set against the mesh operation it calls
// (argument: 0-3 set vertices, uv, colors32, triangles; 4-7 read them back; 8-11 the fresh
// array of each read alone). Both meshes hold the full grid first, so every set replaces data
// of the same size and every read copies 4,096 vertices or 23,814 indices.
const char* const kOperationNames[] = {"set vertices", "set uv", "set colors32", "set triangles", "get vertices",
                                       "get uv", "get colors32", "get triangles", "new Vector3[]", "new Vector2[]",
                                       "new Color32[]", "new int[]"};

void BM_CSharp_Operation(benchmark::State& state)
{
    const int op = int(state.range(0));
    using Thunk = int (*)(int, int, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(s_Loops, "Operation", 2)));
    using Fill = int (*)(int, MonoException**);
    MonoException* exception = nullptr;
    reinterpret_cast<Fill>(mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(s_Loops, "SetAndRead", 1)))(1, &exception);
    const long faults = MinorFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(thunk(op, kBatch, &exception));
    Report(state, faults);
    state.SetLabel(kOperationNames[op]);
}
BENCHMARK(BM_CSharp_Operation)->DenseRange(0, 11);

template <typename T>
size_t ReadInto(const Mesh& mesh, void (Mesh::*read)(T*) const)
{
    std::vector<T> out(mesh.GetVertexCount());
    (mesh.*read)(out.data());
    return out.size();
}

void BM_Native_Operation(benchmark::State& state)
{
    const int op = int(state.range(0));
    Mesh& mesh = *s_NativeMesh;
    const uint32_t n = uint32_t(s_Vertices.size());
    mesh.SetVertices(s_Vertices.data(), n);
    mesh.SetUv(0, s_Uv.data(), n);
    mesh.SetColors32(s_Colors.data(), n);
    mesh.SetSubMeshCount(1);
    mesh.SetIndices(s_Triangles.data(), uint32_t(s_Triangles.size()), 0, kTopologyTriangles);
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        size_t sum = 0;
        for (int i = 0; i < kBatch; ++i)
        {
            switch (op)
            {
            case 0: mesh.SetVertices(s_Vertices.data(), n); break;
            case 1: mesh.SetUv(0, s_Uv.data(), n); break;
            case 2: mesh.SetColors32(s_Colors.data(), n); break;
            case 3:
                mesh.SetSubMeshCount(1);
                mesh.SetIndices(s_Triangles.data(), uint32_t(s_Triangles.size()), 0, kTopologyTriangles);
                break;
            case 4: sum += ReadInto(mesh, &Mesh::CopyVertices); break;
            case 5:
            {
                std::vector<Vector2f> uv(mesh.GetVertexCount());
                mesh.ExtractUv(0, uv.data());
                sum += uv.size();
                break;
            }
            case 6: sum += ReadInto(mesh, &Mesh::GetColors32); break;
            case 7:
            {
                std::vector<uint32_t> triangles;
                mesh.GetTriangles(triangles);
                sum += triangles.size();
                break;
            }
            case 8: sum += std::vector<Vector3f>(n).size(); break;
            case 9: sum += std::vector<Vector2f>(n).size(); break;
            case 10: sum += std::vector<ColorRGBA32>(n).size(); break;
            case 11: sum += std::vector<uint32_t>(s_Triangles.size()).size(); break;
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, faults);
    state.SetLabel(kOperationNames[op]);
}
BENCHMARK(BM_Native_Operation)->DenseRange(0, 11);
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "the managed runtime could not start on the built bundle\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroySingleObject(s_NativeMesh);
    ScriptingGCHandleFree(s_Handle);
    Quarn::StopTestScripting();
    return 0;
}
