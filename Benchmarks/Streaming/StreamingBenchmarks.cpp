// Decoding a ~32 MB LZMA container (8 MB dictionary) fed in 128 KB pieces through
// CompressedFileStreamMemory, against raw liblzma decoding the same data into one buffer.
// Counters: bytes/s of decoded data, and the heap in use once everything is decoded (MB).
#include "Runtime/Streaming/FileStream.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <benchmark/benchmark.h>

#include <lzma.h>
#include <malloc.h>

#include <algorithm>
#include <vector>

namespace
{
// Both benchmarks decode the one sample that GetSample builds on its first call, so they work on
// identical bytes. Each fetches the sample before it reads its heap base, which keeps the sample's
// own memory out of the heapMB counter. The highest growth over that base across the iterations is
// what gets reported.
constexpr size_t kPiece = 128 * 1024;

struct Sample
{
    std::vector<uint8_t> region;
    std::vector<uint8_t> compressed;
};

const Sample& GetSample()
{
    static const Sample sample = [] {
        std::vector<ContainerFile> files;
        uint32_t x = 12345;
        for (int f = 0; f < 4; ++f)
        {
            ContainerFile file{"file" + std::to_string(f), std::vector<uint8_t>(8u << 20)};
            for (size_t i = 0; i < file.bytes.size(); ++i)
            {
                // A multiplicative generator with a fixed start gives the same bytes in each run.
                // Its top byte is below 40 for 40 of 256 values, so about 16% of the bytes are
                // noise. The text has 22 characters, so i % 22 never picks its terminating zero.
                x = x * 1103515245u + 12345u;
                // Runs of repeated text with noise: roughly the ratio of serialized assets.
                file.bytes[i] = (x >> 24) < 40 ? uint8_t(x >> 16) : uint8_t("serialized asset data "[i % 22]);
            }
            files.push_back(std::move(file));
        }
        Sample s;
        s.region = BuildContainerDataRegion(files);
        s.compressed = CompressLzmaAlone(s.region, 1u << 23, 1);
        return s;
    }();
    return sample;
}

double HeapInUseMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_CompressedFileStreamMemory(benchmark::State& state)
{
    const Sample& sample = GetSample();
    const double base = HeapInUseMB();
    double peak = 0;
    for (auto _ : state)
    {
        CompressedFileStreamMemory stream;
        for (size_t at = 0; at < sample.compressed.size(); at += kPiece)
            stream.Process(sample.compressed.data() + at, std::min(kPiece, sample.compressed.size() - at));
        // Read before Finish, so that whatever the stream holds after its last piece is still
        // counted.
        peak = std::max(peak, HeapInUseMB() - base);
        stream.Finish();
        if (stream.HasError() || stream.GetProcessedSize() != sample.region.size())
            state.SkipWithError("decoding failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample.region.size()));
    state.counters["heapMB"] = peak;
}

void BM_RawLiblzma(benchmark::State& state)
{
    const Sample& sample = GetSample();
    const double base = HeapInUseMB();
    double peak = 0;
    for (auto _ : state)
    {
        std::vector<uint8_t> out(sample.region.size());
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        // The container opens with 5 bytes of properties: one for the literal and position bits,
        // four for the dictionary size.
        lzma_properties_decode(&filters[0], nullptr, sample.compressed.data(), 5);
        lzma_stream stream = LZMA_STREAM_INIT;
        const lzma_ret started = lzma_raw_decoder(&stream, filters);
        // The properties decoder allocated these options with malloc and the caller owns them. The
        // raw decoder no longer needs them once it has been set up.
        free(filters[0].options);
        if (started != LZMA_OK)
        {
            state.SkipWithError("the decoder cannot start");
            break;
        }
        // The raw decoder takes no header: 5 bytes of properties and 8 of unpacked size make the
        // 13 skipped here.
        stream.next_in = sample.compressed.data() + 13;
        stream.avail_in = sample.compressed.size() - 13;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        // A full output buffer ends the loop, so no end marker is needed in the data. Another
        // result than LZMA_OK also ends it, and the space left over then shows the failure.
        while (stream.avail_out > 0)
            if (lzma_code(&stream, LZMA_RUN) != LZMA_OK)
                break;
        peak = std::max(peak, HeapInUseMB() - base);
        lzma_end(&stream);
        if (stream.avail_out != 0)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample.region.size()));
    state.counters["heapMB"] = peak;
}

BENCHMARK(BM_CompressedFileStreamMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLiblzma)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
