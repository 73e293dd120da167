// Vector kernels, SSE2 form against the scalar form, in one run: batch vertex-stream
// transforms, dynamic-quad transforms, bone-matrix arrays and skinning.
#include "Runtime/Math/VectorKernels.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Batch sizes: 300 vertices is the most a mesh may have to be batched dynamically (a batch
// that stays in the first-level caches); 4096 vertices is a skinned character.
constexpr int kBones = 64;

// A fixed seed makes the values repeatable, so benchmarks that pass the same seed and count get
// identical input. Values lie between -2 and 2.
std::vector<float> RandomFloats(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<float> v(n);
    for (float& f : v)
        f = d(rng);
    return v;
}

// Cuts one random run into groups of 16: matrix 3 takes floats 48 to 63. The entries are
// arbitrary, so these are not rotations or other rigid transforms.
std::vector<Matrix4x4f> RandomMatrices(size_t n, unsigned seed)
{
    const std::vector<float> f = RandomFloats(n * 16, seed);
    std::vector<Matrix4x4f> m(n);
    for (size_t i = 0; i < n; ++i)
        m[i] = Matrix4x4f(&f[i * 16]);
    return m;
}

// A 64-byte interleaved stream: position, normal, colour, uv0, uv1, tangent, spare.
void VertexStream(benchmark::State& state, const TransformVertexStreamFunc* table, int group, int words)
{
    const int kVertices = int(state.range(0));
    const int stride = 64;
    // 64 bytes are 16 floats, so 300 vertices need 4800 floats.
    const std::vector<float> src = RandomFloats(size_t(kVertices) * stride / 4, 1);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
    // The record size is in bytes and depends on the variant, hence the division by 4 to count
    // floats.
    std::vector<float> dst(size_t(kVertices) * TransformVertexStreamRecordSize(group, words) / 4);
    const Matrix4x4f m = RandomMatrices(1, 2)[0];
    // The table is laid out with six entries to a group: group 1 with 2 words is entry 8, group 2
    // with 5 words is entry 17.
    const TransformVertexStreamFunc f = table[group * 6 + words];
    for (auto _ : state)
    {
        // Position and normal take 12 bytes each, so the colour starts at 24; 4 bytes of colour
        // and two 8-byte uvs put the tangent at 44. The second argument is the end of the stream,
        // one past the last vertex.
        f(begin, begin + size_t(kVertices) * stride, begin + 24, m, dst.data(), stride, begin + 44);
        // Makes the compiler treat the output as read, so the stores to dst cannot be removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

using QuadFunc = void (*)(const void*, const void*, const void*, const Matrix4x4f&, void*, int, uint32_t);

// A source vertex is 20 bytes: three floats of position, then two more floats at offset 12. The
// output has room for six floats a vertex, and the last argument is one 32-bit word given for the
// whole batch.
void DynamicQuads(benchmark::State& state, QuadFunc f)
{
    const int kVertices = int(state.range(0));
    const std::vector<float> src = RandomFloats(size_t(kVertices) * 5, 3);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
    std::vector<float> dst(size_t(kVertices) * 6);
    const Matrix4x4f m = RandomMatrices(1, 4)[0];
    for (auto _ : state)
    {
        f(begin, begin + size_t(kVertices) * 20, begin + 12, m, dst.data(), 20, 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

using MatrixArrayFunc = void (*)(const Matrix4x4f&, const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, int);

// Takes no size argument: a call handles kBones pairs of matrices and one base matrix shared by
// them all.
void BoneMatrices(benchmark::State& state, MatrixArrayFunc f)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(kBones, 5), b = RandomMatrices(kBones, 6);
    const Matrix4x4f base = RandomMatrices(1, 7)[0];
    std::vector<Matrix4x4f> out(kBones);
    for (auto _ : state)
    {
        f(base, a.data(), b.data(), out.data(), kBones);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}

// Builds an influence stream in the layout for the given bone count, then times the kernel over
// it. bones and floatsPerVertex must match f, because the buffers are sized from them and the
// kernel is told neither.
void Skinning(benchmark::State& state, SkinVerticesFunc f, int bones, int floatsPerVertex)
{
    const int kVertices = int(state.range(0));
    const std::vector<Matrix4x4f> matrices = RandomMatrices(kBones, 8);
    const std::vector<float> src = RandomFloats(size_t(kVertices) * floatsPerVertex, 9);
    std::mt19937 rng(10);
    std::vector<uint32_t> influences;
    for (int v = 0; v < kVertices; ++v)
    {
        // With one bone a vertex has just an index and no weight, so the stream is one word per
        // vertex.
        if (bones == 1)
        {
            influences.push_back(rng() % kBones);
            continue;
        }
        for (int k = 0; k < bones; ++k)
        {
            // Equal weights that add up to 1: 0.5 for two bones, 0.25 for four.
            const float w = 1.0f / bones;
            uint32_t bits;
            // The stream holds 32-bit words, so the weight is stored as its float bit pattern, not
            // converted to an integer; memcpy does this without breaking the aliasing rules.
            std::memcpy(&bits, &w, 4);
            influences.push_back(bits);
        }
        // A vertex's indices follow all of its weights, making 8 words for four bones. The modulo
        // keeps an index inside the matrix array.
        for (int k = 0; k < bones; ++k)
            influences.push_back(rng() % kBones);
    }
    std::vector<float> dst(src.size());
    for (auto _ : state)
    {
        // No vertex count is passed; the source range from begin to end sets how much is skinned.
        f(matrices.data(), src.data(), src.data() + src.size(), influences.data(), dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

namespace S = VectorKernelsScalar;
#if QUARN_HAS_SSE2_KERNELS
namespace V = VectorKernelsSSE2;
#else
namespace V = VectorKernelsScalar;
#endif
} // namespace

BENCHMARK_CAPTURE(VertexStream, Position_Scalar, S::kTransformVertexStreamTable, 0, 0)->Arg(300)->Arg(4096);
// Where QUARN_HAS_SSE2_KERNELS is 0, V is an alias of the scalar namespace, so the rows labelled
// SSE2 time the scalar code.
BENCHMARK_CAPTURE(VertexStream, Position_SSE2, V::kTransformVertexStreamTable, 0, 0)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(VertexStream, PositionNormalUV_Scalar, S::kTransformVertexStreamTable, 1, 2)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(VertexStream, PositionNormalUV_SSE2, V::kTransformVertexStreamTable, 1, 2)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(VertexStream, PositionNormalTangentAll_Scalar, S::kTransformVertexStreamTable, 2, 5)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(VertexStream, PositionNormalTangentAll_SSE2, V::kTransformVertexStreamTable, 2, 5)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(DynamicQuads, Scalar, S::TransformVerticesStridedNEON)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(DynamicQuads, SSE2, V::TransformVerticesStridedNEON)->Arg(300)->Arg(4096);
// Registered without Arg, since BoneMatrices never reads state.range.
BENCHMARK_CAPTURE(BoneMatrices, Scalar, S::MultiplyMatrixArrayWithBase);
BENCHMARK_CAPTURE(BoneMatrices, SSE2, V::MultiplyMatrixArrayWithBase);
// The last two values are the bone count and the floats per vertex: position 3, normal 3 and
// tangent 4 make 10, and without the tangent 6.
BENCHMARK_CAPTURE(Skinning, OneBonePosNormalTangent_Scalar, S::SkinVertices1BoneNEONPosNormalTangent, 1, 10)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(Skinning, OneBonePosNormalTangent_SSE2, V::SkinVertices1BoneNEONPosNormalTangent, 1, 10)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(Skinning, TwoBonesPosNormal_Scalar, S::SkinVertices2BonesNEONPosNormal, 2, 6)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(Skinning, TwoBonesPosNormal_SSE2, V::SkinVertices2BonesNEONPosNormal, 2, 6)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(Skinning, FourBonesPosNormalTangent_Scalar, S::SkinVertices4BonesNEONPosNormalTangent, 4, 10)->Arg(300)->Arg(4096);
BENCHMARK_CAPTURE(Skinning, FourBonesPosNormalTangent_SSE2, V::SkinVertices4BonesNEONPosNormalTangent, 4, 10)->Arg(300)->Arg(4096);

// Both forms alternately in one loop, so that a machine whose load changes during the run
// slows both alike: reports the time per call of each and their ratio.
void Speedup(benchmark::State& state, const std::function<void(bool)>& run)
{
    using Clock = std::chrono::steady_clock;
    // Seconds summed over all iterations; they become averages only after the loop.
    double scalar = 0, sse2 = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        // false selects the scalar form and true the SSE2 form, a convention that every callable
        // passed in has to keep. t1 both ends the first span and starts the second.
        run(false);
        const auto t1 = Clock::now();
        run(true);
        const auto t2 = Clock::now();
        scalar += std::chrono::duration<double>(t1 - t0).count();
        sse2 += std::chrono::duration<double>(t2 - t1).count();
        // The registrations use UseManualTime, so this value drives the iteration count and the
        // reported time, which therefore covers both forms together.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // With 1000 iterations, totals of 0.002 s and 0.0005 s give 2000 ns and 500 ns per call and a
    // speedup of 4.
    const double n = double(state.iterations());
    state.counters["scalar_ns"] = scalar / n * 1e9;
    state.counters["sse2_ns"] = sse2 / n * 1e9;
    state.counters["speedup"] = scalar / sse2;
}

// A callable that owns the buffers for one stream variant. Both forms read the same src and write
// the same dst, so memory placement does not favour either.
struct StreamCase
{
    int group, words, vertices;
    std::vector<float> src, dst;
    Matrix4x4f m;
    // The initialisers use the parameters and not the members, so they do not depend on the order
    // in which the members are declared.
    StreamCase(int g, int w, int n) : group(g), words(w), vertices(n), src(RandomFloats(size_t(n) * 16, 11)),
        dst(size_t(n) * TransformVertexStreamRecordSize(g, w) / 4), m(RandomMatrices(1, 12)[0]) {}
    void operator()(bool sse2)
    {
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(src.data());
        // Both tables are indexed alike, so the flag changes the implementation and nothing else.
        const TransformVertexStreamFunc f = (sse2 ? V::kTransformVertexStreamTable : S::kTransformVertexStreamTable)[group * 6 + words];
        f(begin, begin + size_t(vertices) * 64, begin + 24, m, dst.data(), 64, begin + 44);
        benchmark::ClobberMemory();
    }
};

void SpeedupStream(benchmark::State& state, int group, int words)
{
    StreamCase c(group, words, int(state.range(0)));
    // std::ref keeps std::function from copying the case along with its vectors; c outlives the
    // call, so the reference stays valid.
    Speedup(state, std::ref(c));
}

void SpeedupBoneMatrices(benchmark::State& state)
{
    // The seeds are those of BoneMatrices, so the two benchmarks multiply the same matrices.
    const std::vector<Matrix4x4f> a = RandomMatrices(kBones, 5), b = RandomMatrices(kBones, 6);
    const Matrix4x4f base = RandomMatrices(1, 7)[0];
    std::vector<Matrix4x4f> out(kBones);
    Speedup(state, [&](bool sse2) {
        (sse2 ? V::MultiplyMatrixArrayWithBase : S::MultiplyMatrixArrayWithBase)(base, a.data(), b.data(), out.data(), kBones);
        benchmark::ClobberMemory();
    });
}

// Uses the seeds and influence layout of Skinning, so its input is the same for equal sizes. The
// scalar kernel comes first: swapping the two would turn the reported speedup upside down.
void SpeedupSkinning(benchmark::State& state, SkinVerticesFunc scalar, SkinVerticesFunc sse2, int bones, int floatsPerVertex)
{
    const int vertices = int(state.range(0));
    const std::vector<Matrix4x4f> matrices = RandomMatrices(kBones, 8);
    const std::vector<float> src = RandomFloats(size_t(vertices) * floatsPerVertex, 9);
    std::mt19937 rng(10);
    std::vector<uint32_t> influences;
    for (int v = 0; v < vertices; ++v)
    {
        if (bones == 1)
        {
            influences.push_back(rng() % kBones);
            continue;
        }
        const float w = 1.0f / bones;
        uint32_t bits;
        std::memcpy(&bits, &w, 4);
        // Weights first, then indices: two bones give weight, weight, index, index.
        for (int k = 0; k < bones; ++k)
            influences.push_back(bits);
        for (int k = 0; k < bones; ++k)
            influences.push_back(rng() % kBones);
    }
    std::vector<float> dst(src.size());
    // The flag has its own name because sse2 is already the kernel parameter here, and the lambda
    // needs both.
    Speedup(state, [&](bool useSSE2) {
        (useSSE2 ? sse2 : scalar)(matrices.data(), src.data(), src.data() + src.size(), influences.data(), dst.data());
        benchmark::ClobberMemory();
    });
}

// UseManualTime is required for the time set in Speedup to count; without it the library would use
// its own timer.
BENCHMARK_CAPTURE(SpeedupStream, Position, 0, 0)->Arg(300)->Arg(4096)->UseManualTime();
BENCHMARK_CAPTURE(SpeedupStream, PositionNormalUV, 1, 2)->Arg(300)->Arg(4096)->UseManualTime();
BENCHMARK_CAPTURE(SpeedupStream, PositionNormalTangentAll, 2, 5)->Arg(300)->Arg(4096)->UseManualTime();
BENCHMARK(SpeedupBoneMatrices)->UseManualTime();
BENCHMARK_CAPTURE(SpeedupSkinning, OneBonePosNormalTangent, S::SkinVertices1BoneNEONPosNormalTangent,
                  V::SkinVertices1BoneNEONPosNormalTangent, 1, 10)->Arg(300)->Arg(4096)->UseManualTime();
BENCHMARK_CAPTURE(SpeedupSkinning, TwoBonesPosNormal, S::SkinVertices2BonesNEONPosNormal, V::SkinVertices2BonesNEONPosNormal,
                  2, 6)->Arg(300)->Arg(4096)->UseManualTime();
BENCHMARK_CAPTURE(SpeedupSkinning, FourBonesPosNormalTangent, S::SkinVertices4BonesNEONPosNormalTangent,
                  V::SkinVertices4BonesNEONPosNormalTangent, 4, 10)->Arg(300)->Arg(4096)->UseManualTime();

BENCHMARK_MAIN();
