// A 640×480 camera frame through the video texture against a bare glTexSubImage2D of the same
// pixels into a texture of the same size (and, for the padded device texture, into a texture of
// the padded size): the goal is at most 1.2 times the bare upload for the
// main thread's part (the edge copy and the sub-rectangle upload); the whole frame adds the
// capture's bottom-up copy into the padded buffer. Each finishes with glFinish so the driver's
// copy is inside the time.
#include "Platform/EAGL/GLContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/BaseVideoTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kWidth = 640, kHeight = 480;

class BenchVideoTexture : public BaseVideoTexture
{
public:
    BenchVideoTexture() : BaseVideoTexture(kMemTexture, kCreateObjectDefault) {}
    void UpdateFrame() override {}
    int GetBufferTextureFormat() const override { return 37; } // BGRA, as the camera's
};

std::vector<uint8_t> Frame()
{
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);
    return frame;
}

void BM_VideoTextureFrame(benchmark::State& state)
{
    gGraphicsCaps.npotSupport = int(state.range(0));
    const std::vector<uint8_t> frame = Frame();
    BenchVideoTexture video;
    video.InitVideoMemory(kWidth, kHeight);
    for (auto _ : state)
    {
        BaseVideoTexture::CopyFrameBottomUp(frame.data(), kWidth * 4, kWidth, kHeight, video.GetImageBuffer(), video.GetBufferRowWidth());
        video.ReplicateEdgePixels();
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_VideoTextureFrame)->Arg(kNPOTFull)->Arg(kNPOTNone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's part alone (the capture copies on its own thread): the edge copy and the
// upload of the buffer.
void BM_VideoTextureUpload(benchmark::State& state)
{
    gGraphicsCaps.npotSupport = int(state.range(0));
    const std::vector<uint8_t> frame = Frame();
    BenchVideoTexture video;
    video.InitVideoMemory(kWidth, kHeight);
    BaseVideoTexture::CopyFrameBottomUp(frame.data(), kWidth * 4, kWidth, kHeight, video.GetImageBuffer(), video.GetBufferRowWidth());
    for (auto _ : state)
    {
        video.ReplicateEdgePixels();
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_VideoTextureUpload)->Arg(kNPOTFull)->Arg(kNPOTNone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame into a texture of its own size (argument 0), and into the padded 1024 x 512 one
// (argument 1): the driver writes rows into a wider texture one by one, which costs the same
// whoever uploads.
void BM_BareTexSubImage(benchmark::State& state)
{
    const std::vector<uint8_t> frame = Frame();
    const bool padded = state.range(0) != 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, padded ? 1024 : kWidth, padded ? 512 : kHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame.data());
        glFinish();
    }
    glDeleteTextures(1, &texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_BareTexSubImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    Quarn::GLContextOptions options;
    options.width = 64;
    options.height = 64;
    options.headless = true;
    static Quarn::GLContext context;
    if (!context.Create(options))
    {
        std::fprintf(stderr, "no GL context: %s\n", context.Error().c_str());
        return 1;
    }
    if (!InitializeGfxDevice())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseGfxDevice();
    return 0;
}
