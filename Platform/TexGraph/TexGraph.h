// Stand-in for the procedural-texture kit: a linker that cuts graphs out of packages and links
// the outputs a caller keeps into one compact block, and a runtime that instantiates such a
// block, takes input values and renders each output into pixels. The kit itself is not on
// Linux, so this one reads a small package format of our own (TexGraphPackage.h): each graph
// has numbered inputs (numbers, vectors, colours) and outputs, each output a pattern (a flat
// fill, a checkerboard or value noise) between two colour inputs. Rendering runs on the
// caller's thread; a handle is used by one thread at a time.
//
// Every call answers 0 on success and a non-zero kTexGraphError... code otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace texgraph
{
enum Result : int
{
    kOk = 0,
    kErrorArgument = 1,
    kErrorVersion = 2,
    kErrorData = 3,    // package or linked bytes that break the format
    kErrorUnknown = 4, // an identifier or index the linker or handle does not hold
    kErrorState = 5,   // a call out of order (link before selection, ...)
};

constexpr unsigned kApiVersion = 0x10001;
constexpr unsigned kCallbackRenumber = 4;
// Renumbering callback kinds.
constexpr unsigned kRenumberOutput = 0;
constexpr unsigned kRenumberInput = 1;
// Output selection modes.
constexpr unsigned kSelectNone = 2;
constexpr unsigned kSelectKeep = 1;
// Output format codes: 32-bit pixels in the channel block's destination order, or PVRTC
// 4 bits per pixel with alpha.
constexpr unsigned kFormatRaw32 = 0;
constexpr unsigned kFormatPvrtc4 = 7;

struct ChannelEntry
{
    uint32_t sourceOutput; // identifier of an output already known to the linker
    uint32_t sourceChannel; // 0 red, 1 green, 2 blue, 3 alpha
    float levels[2];        // with use-levels: value = levels[0] + (levels[1] - levels[0]) * source
};
struct ChannelBlock
{
    ChannelEntry channels[4]; // in destination order
    uint32_t useLevels;
};

struct InputDescription
{
    uint32_t identifier;
    uint32_t kind; // the package's input kind (0-3 floats, 4 and 8-10 integers, 5 image)
    float defaultValue[4];
};

struct OutputDescription
{
    uint32_t identifier;
    uint32_t formatCode;
    uint32_t width, height;
    uint32_t byteSize; // of the one level rendered
};

struct LinkerContext;
struct LinkerHandle;
struct Context;
struct Handle;

using RenumberCallback = void (*)(void* ignored, unsigned kind, unsigned previous, unsigned next);

// --- Linker ---
int CreateLinkerContext(LinkerContext** out, unsigned apiVersion, unsigned target);
int SetLinkerCallback(LinkerContext* context, unsigned kind, RenumberCallback callback);
int ReleaseLinkerContext(LinkerContext* context);
int CreateLinkerHandle(LinkerHandle** out, LinkerContext* context);
int ReleaseLinkerHandle(LinkerHandle* handle);
// Instantiates every graph of the package. Identifiers that the handle already holds (the
// same package pushed twice) are renumbered, each change reported to the context's callback.
int PushAssemblyMemory(LinkerHandle* handle, const void* data, size_t size);
// A new output whose channels are taken from outputs the handle holds; `*out` its identifier.
int ShuffleOutputs(LinkerHandle* handle, unsigned* out, unsigned formatCode, unsigned reserved0, unsigned reserved1,
                   const ChannelBlock* block);
// The input takes the constant value in the linked block and is no longer one of its inputs.
int FixInputValue(LinkerHandle* handle, unsigned input, const int32_t values[4]);
int SelectOutputs(LinkerHandle* handle, unsigned mode, unsigned output);
// The linked block of the kept outputs (every output when no selection was made), with the
// shuffled outputs made from each kept graph output and the inputs of their graphs; valid
// until the handle is released.
int Link(LinkerHandle* handle, const void** data, size_t* size);

// --- Runtime ---
int CreateContext(Context** out);
int ReleaseContext(Context* context);
// Reads a linked block (checked like outside bytes); the handle keeps using `data`.
int CreateHandle(Handle** out, Context* context, const void* data, size_t size, void* reserved);
int ReleaseHandle(Handle* handle);
int GetInputDescription(Handle* handle, unsigned index, InputDescription* out);
int SetInputValue(Handle* handle, unsigned index, const float value[4]);
int GetOutputCount(Handle* handle, unsigned* out);
int GetOutputDescription(Handle* handle, unsigned index, OutputDescription* out);
// Renders output `index` into `pixels` (its description's byte size).
int RenderOutput(Handle* handle, unsigned index, uint8_t* pixels);
} // namespace texgraph
