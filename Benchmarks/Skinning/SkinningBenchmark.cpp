// CPU skinning throughput (vertices a second) for 1, 2 and 4 bones over positions, + normals and
// + tangents: the packed vector kernels, the strided loops on the same packed stream, and a memcpy
// of the same bytes (the limit); and 64 meshes of 4 bones with tangents on one thread against
// all job workers. Goal: packed at least 1.5x strided for 4 bones with tangents.
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/Matrix4x4.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int kVertices = 10000;
constexpr int kBones = 32;

// Owns the streams that info points into. The vectors must keep their size after construction, or
// those pointers would dangle.
struct Mesh
{
    std::vector<uint8_t> source, destination, influences;
    SkinMeshInfo info;
    Mesh(int bones, int channels) // channels: 0 positions, 1 + normals, 2 + tangents
    {
        // The fixed seed gives every mesh of the same shape identical data, so the packed and
        // strided loops work on the same input.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        // Positions take 12 bytes, normals 12 more and tangents 16 more, which gives 12, 24 or 40.
        const int stride = channels == 2 ? 40 : channels == 1 ? 24 : 12;
        source.resize(size_t(stride) * kVertices);
        for (size_t i = 0; i + 4 <= source.size(); i += 4)
        {
            const float f = value(random);
            std::memcpy(&source[i], &f, 4);
        }
        destination.resize(source.size());
        // One bone needs only a four-byte index. Otherwise a record holds all weights and then all
        // indices: with 4 bones, bone 1 has its weight at byte 4 and its index at 4 * (4 + 1) =
        // 20.
        const size_t record = bones == 1 ? 4 : bones == 2 ? 16 : 32;
        influences.resize(record * kVertices);
        std::uniform_int_distribution<int> index(0, kBones - 1);
        for (int v = 0; v < kVertices; ++v)
            for (int k = 0; k < bones; ++k)
            {
                const int32_t i = index(random);
                // Equal weights that add up to one: 0.5 each for 2 bones, 0.25 each for 4.
                const float w = 1.0f / float(bones);
                if (bones == 1)
                    std::memcpy(&influences[record * size_t(v)], &i, 4);
                else
                {
                    std::memcpy(&influences[record * size_t(v) + 4 * size_t(k)], &w, 4);
                    std::memcpy(&influences[record * size_t(v) + 4 * size_t(bones + k)], &i, 4);
                }
            }
        info.Clear();
        info.bonesPerVertex = bones;
        info.influences = influences.data();
        info.source = source.data();
        info.destination = destination.data();
        info.sourceStride = info.destinationStride = stride;
        // Both offsets are set for every layout; the two flags below say whether the stream really
        // has those channels.
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = channels >= 1;
        info.hasTangents = channels == 2;
        info.vertexCount = kVertices;
        // Must come before the matrices are written below, and is paired with the Release in the
        // destructor.
        info.Allocate(kBones, 0);
        // Holds because the indices were drawn from 0 to 31 and there are 32 matrices.
        info.boneIndicesChecked = true; // as the skinning pass hands its records over
        for (int b = 0; b < kBones; ++b)
            info.boneMatrices[b].SetTRS(Vector3f(float(b), 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    }
    ~Mesh() { info.Release(); }
};

void Packed(benchmark::State& state)
{
    Mesh mesh(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        SkinVerticesPackedDispatch(mesh.info);
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
// Runs all nine pairs of bone count and channel set.
BENCHMARK(Packed)->ArgsProduct({{1, 2, 4}, {0, 1, 2}});

void Strided(benchmark::State& state)
{
    Mesh mesh(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        SkinVerticesGeneric(mesh.info);
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(Strided)->ArgsProduct({{1, 2, 4}, {0, 1, 2}});

void Copy(benchmark::State& state)
{
    // The bone count plays no part in a copy; only the channels matter, as they set the stride and
    // so the number of bytes.
    Mesh mesh(1, int(state.range(0)));
    for (auto _ : state)
    {
        std::memcpy(mesh.destination.data(), mesh.source.data(), mesh.source.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(Copy)->Arg(0)->Arg(1)->Arg(2);

void ManyMeshes(benchmark::State& state)
{
    const bool workers = state.range(0) != 0;
    std::vector<std::unique_ptr<Mesh>> meshes;
    for (int i = 0; i < 64; ++i)
        meshes.push_back(std::make_unique<Mesh>(4, 2));
    // One fewer than the hardware threads, leaving one for this thread: 8 gives 7 workers.
    // hardware_concurrency may return 0 when the count is unknown, and the max turns that into 0
    // workers, not a negative number.
    if (workers)
        CreateJobScheduler(int(std::max(1u, std::thread::hardware_concurrency()) - 1), 50);
    JobScheduler* scheduler = workers ? GetJobScheduler() : nullptr;
    for (auto _ : state)
    {
        // A group of -1 means no scheduler, so each mesh is skinned right here. The same call also
        // covers a job that SubmitJob turns down.
        const int group = scheduler ? scheduler->BeginGroup(int(meshes.size())) : -1;
        for (auto& m : meshes)
            if (group < 0 || !scheduler->SubmitJob(group, &SkinJobFunction, &m->info, nullptr))
                RunSkinning(m->info);
        // The next iteration writes to the same destinations, so every job must have ended first.
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices * 64);
    // Done after the timed loop, so that a later call can create its own scheduler.
    if (workers)
        DestroyJobScheduler();
}
BENCHMARK(ManyMeshes)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
