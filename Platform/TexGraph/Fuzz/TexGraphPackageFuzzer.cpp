// Package bytes through the whole kit: read, pushed twice into a linker (so identifiers are
// renumbered), every output shuffled and kept, linked, instantiated and rendered (small ones).
#include "Platform/TexGraph/TexGraph.h"
#include "Platform/TexGraph/TexGraphPackage.h"

#include <vector>

// The input bytes choose the graphs and, through each output's type bits, the shuffle options too.
// Result codes are checked just where the identifier, pointer or handle they vouch for is used
// next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texgraph;
    Package package;
    if (!ReadPackage(data, size, package, nullptr))
        return 0;
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    CreateLinkerContext(&context, kApiVersion, 19);
    SetLinkerCallback(context, kCallbackRenumber, [](void*, unsigned, unsigned, unsigned) {});
    CreateLinkerHandle(&linker, context);
    // The handle is empty at the first push, so those graphs keep the identifiers read into
    // package above. The second push finds them all in use and gives its copy new ones, so the
    // loop below addresses the first copy.
    PushAssemblyMemory(linker, data, size);
    PushAssemblyMemory(linker, data, size);
    // Has to come before the first kSelectKeep, which is refused with kErrorState until a
    // kSelectNone has been seen.
    SelectOutputs(linker, kSelectNone, 0);
    for (const PackageGraph& graph : package.graphs)
        for (const PackageOutput& output : graph.outputs)
        {
            ChannelBlock block{};
            // All four channels read the same output in reverse order. The levels run from 1 down
            // to 0, so they invert the value when useLevels is set.
            for (uint32_t c = 0; c < 4; ++c)
                block.channels[c] = {output.identifier, 3 - c, {1.0f, 0.0f}};
            block.useLevels = output.type & 1;
            unsigned shuffled = 0;
            if (ShuffleOutputs(linker, &shuffled, output.type & 2 ? kFormatPvrtc4 : kFormatRaw32, 0, 2, &block) == kOk)
                SelectOutputs(linker, kSelectKeep, shuffled);
            SelectOutputs(linker, kSelectKeep, output.identifier);
            if (!graph.inputs.empty())
            {
                const int32_t fixed[4] = {1, 2, 3, 4};
                FixInputValue(linker, graph.inputs.back().identifier, fixed);
            }
        }
    const void* linked = nullptr;
    size_t linkedSize = 0;
    Context* runtime = nullptr;
    CreateContext(&runtime);
    Handle* handle = nullptr;
    if (Link(linker, &linked, &linkedSize) == kOk && CreateHandle(&handle, runtime, linked, linkedSize, nullptr) == kOk)
    {
        InputDescription input;
        const float value[4] = {0.25f, -1.0f, 2.0f, 0.5f};
        for (unsigned i = 0; GetInputDescription(handle, i, &input) == kOk; ++i)
            SetInputValue(handle, i, value);
        unsigned count = 0;
        GetOutputCount(handle, &count);
        for (unsigned i = 0; i < count; ++i)
        {
            OutputDescription output;
            if (GetOutputDescription(handle, i, &output) != kOk || output.width * output.height > 4096)
                continue;
            // Sized exactly by byteSize, which for PVRTC is half a byte per pixel, with each side
            // counted as at least 8.
            std::vector<uint8_t> pixels(output.byteSize);
            RenderOutput(handle, i, pixels.data());
        }
        ReleaseHandle(handle);
    }
    // The linked block itself, a byte short: refused, never read past.
    if (linked && linkedSize)
    {
        std::vector<uint8_t> shorter(static_cast<const uint8_t*>(linked), static_cast<const uint8_t*>(linked) + linkedSize - 1);
        if (CreateHandle(&handle, runtime, shorter.data(), shorter.size(), nullptr) == kOk)
            ReleaseHandle(handle);
    }
    ReleaseContext(runtime);
    // linked points into the linker handle's memory, so the handle has to live until the last use
    // above.
    ReleaseLinkerHandle(linker);
    ReleaseLinkerContext(context);
    return 0;
}
