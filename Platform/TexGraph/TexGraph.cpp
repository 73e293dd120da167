/*
 * Links graph packages into one compact block and renders textures from that block on the CPU. On
 * the linker side, packages are pushed and renumbered where identifiers clash, outputs are
 * shuffled and selected, inputs are fixed, and Link serialises the result into memory the linker
 * handle owns. On the runtime side, CreateHandle parses and checks such a block into its own
 * copies, input values can then be changed, and RenderOutput computes the pixels from pattern
 * formulas. The two sides share no live objects, just the byte layout, so its writer and reader
 * must change together.
 */
#include "Platform/TexGraph/TexGraph.h"

#include "Platform/TexGraph/TexGraphPackage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace texgraph
{
// The pattern of one destination channel: which graph output's pattern, which of its
// channels, with which levels.
struct LinkedChannel
{
    // A copy, not a pointer: later pushes grow the graphs vector, which can move its elements.
    PackageOutput source;
    uint32_t channel = 0;
    float levels[2] = {0, 1};
};

struct LinkedOutput
{
    uint32_t identifier = 0;
    uint32_t formatCode = kFormatRaw32;
    uint32_t useLevels = 0;
    LinkedChannel channels[4];
};

struct LinkerContext
{
    RenumberCallback callback = nullptr;
};

struct LinkerHandle
{
    // Borrowed, not owned: PushAssemblyMemory reads the callback through it, so the context must
    // still exist at each push.
    LinkerContext* context = nullptr;
    std::vector<PackageGraph> graphs; // instantiated graphs, identifiers as renumbered
    std::map<uint32_t, LinkedOutput> shuffled;
    std::map<uint32_t, std::array<int32_t, 4>> fixed;
    std::vector<uint32_t> kept;
    // Set by the first kSelectNone and never cleared; while it is false, Link rebuilds kept from
    // every graph output.
    bool selecting = false;
    // Backs the pointer that Link hands out, which the next successful Link or the handle's
    // release makes invalid.
    std::vector<uint8_t> linked;
    // Highest identifier seen or given out so far. Inputs, graph outputs and shuffled outputs
    // share this one number space.
    uint32_t highest = 0;

    bool Uses(uint32_t id) const
    {
        if (shuffled.count(id))
            return true;
        for (const PackageGraph& g : graphs)
        {
            for (const PackageInput& i : g.inputs)
                if (i.identifier == id)
                    return true;
            for (const PackageOutput& o : g.outputs)
                if (o.identifier == id)
                    return true;
        }
        return false;
    }
    // Shuffled outputs aren't searched, so a caller that accepts both kinds must look in shuffled
    // as well. Returned pointers reach into graphs and last only until the next push.
    const PackageOutput* FindGraphOutput(uint32_t id, const PackageGraph** graph = nullptr) const
    {
        for (const PackageGraph& g : graphs)
            for (const PackageOutput& o : g.outputs)
                if (o.identifier == id)
                {
                    if (graph)
                        *graph = &g;
                    return &o;
                }
        return nullptr;
    }
    const PackageGraph* GraphOfInput(uint32_t id) const
    {
        for (const PackageGraph& g : graphs)
            for (const PackageInput& i : g.inputs)
                if (i.identifier == id)
                    return &g;
        return nullptr;
    }
};

struct Context
{
};

struct LinkedInput
{
    uint32_t identifier, kind;
    float value[4];
};

// Owns everything it parsed, so the linked block may be freed once CreateHandle has returned.
struct Handle
{
    std::vector<LinkedInput> inputs;
    std::map<uint32_t, std::array<float, 4>> constants;
    std::vector<LinkedOutput> outputs;
};

namespace
{
template <typename T>
int Release(T* object)
{
    if (!object)
        return kErrorArgument;
    delete object;
    return kOk;
}

// PVRTC at 4 bits per pixel takes half a byte per pixel, with each side counted as at least 8. A 4
// x 32 picture gives 8 * 32 / 2 = 128 bytes, the same as the 2 x 8 blocks of 8 bytes that
// EncodePvrtc4 writes.
uint32_t ByteSize(uint32_t formatCode, uint32_t width, uint32_t height)
{
    if (formatCode == kFormatPvrtc4)
        return std::max(width, 8u) * std::max(height, 8u) / 2;
    return width * height * 4;
}

// The field order is part of the block's layout: ReadChannel must list the same fields in the same
// order. The source's own identifier isn't written, since rendering needs only its pattern, size
// and input references.
void WriteChannel(ByteWriter& w, const LinkedChannel& c)
{
    const PackageOutput& s = c.source;
    for (uint32_t v : {s.pattern, s.colourA, s.colourB, s.seed, s.cellLog2, s.widthLog2, s.heightLog2, c.channel})
        w.U32(v);
    w.F32(c.levels[0]);
    w.F32(c.levels[1]);
}

bool ReadChannel(ByteReader& r, LinkedChannel& c)
{
    PackageOutput& s = c.source;
    for (uint32_t* v : {&s.pattern, &s.colourA, &s.colourB, &s.seed, &s.cellLog2, &s.widthLog2, &s.heightLog2, &c.channel})
        if (!r.U32(*v))
            return false;
    // Rendering relies on these bounds: the logs are used as shift counts, and channel indexes a
    // colour of four values. Levels may be any float, since ToByte limits the outcome.
    return r.F32(c.levels[0]) && r.F32(c.levels[1]) && s.pattern <= kPatternNoise && s.cellLog2 <= kMaxSideLog2 &&
           s.widthLog2 <= kMaxSideLog2 && s.heightLog2 <= kMaxSideLog2 && c.channel < 4;
}
} // namespace

// --- Linker ---

int CreateLinkerContext(LinkerContext** out, unsigned apiVersion, unsigned)
{
    if (!out)
        return kErrorArgument;
    if (apiVersion != kApiVersion)
        return kErrorVersion;
    *out = new LinkerContext;
    return kOk;
}

int SetLinkerCallback(LinkerContext* context, unsigned kind, RenumberCallback callback)
{
    if (!context || kind != kCallbackRenumber)
        return kErrorArgument;
    context->callback = callback;
    return kOk;
}

int ReleaseLinkerContext(LinkerContext* context) { return Release(context); }

int CreateLinkerHandle(LinkerHandle** out, LinkerContext* context)
{
    if (!out || !context)
        return kErrorArgument;
    *out = new LinkerHandle;
    (*out)->context = context;
    return kOk;
}

int ReleaseLinkerHandle(LinkerHandle* handle) { return Release(handle); }

// The package is parsed completely before the handle changes, so unreadable data leaves the handle
// as it was.
int PushAssemblyMemory(LinkerHandle* handle, const void* data, size_t size)
{
    if (!handle || (!data && size))
        return kErrorArgument;
    Package package;
    if (!ReadPackage(static_cast<const uint8_t*>(data), size, package, nullptr))
        return kErrorData;
    // Renumber every identifier the handle holds already, inside the graphs too.
    std::map<uint32_t, uint32_t> renumbered;
    for (const PackageGraph& g : package.graphs)
    {
        // Raising highest over the whole package first keeps new numbers away from identifiers the
        // package still has to bring in. With 1 to 5 held and 1 to 8 arriving, the first clash
        // becomes 9, not 6.
        for (const PackageInput& i : g.inputs)
            handle->highest = std::max(handle->highest, i.identifier);
        for (const PackageOutput& o : g.outputs)
            handle->highest = std::max(handle->highest, o.identifier);
    }
    const RenumberCallback callback = handle->context->callback;
    for (PackageGraph& g : package.graphs)
    {
        // Inputs go before outputs because renumbered must hold their new numbers by the time the
        // outputs' references to them are patched below.
        for (PackageInput& i : g.inputs)
            if (handle->Uses(i.identifier))
            {
                const uint32_t next = ++handle->highest;
                renumbered[i.identifier] = next;
                if (callback)
                    callback(nullptr, kRenumberInput, i.identifier, next);
                i.identifier = next;
            }
        for (PackageOutput& o : g.outputs)
        {
            if (handle->Uses(o.identifier))
            {
                const uint32_t next = ++handle->highest;
                if (callback)
                    callback(nullptr, kRenumberOutput, o.identifier, next);
                o.identifier = next;
            }
            for (uint32_t* ref : {&o.colourA, &o.colourB, &o.seed})
                if (auto it = renumbered.find(*ref); it != renumbered.end())
                    *ref = it->second;
        }
    }
    // Appended only after the loop, so Uses compares with earlier pushes and not with this package
    // itself.
    for (PackageGraph& g : package.graphs)
        handle->graphs.push_back(std::move(g));
    return kOk;
}

int ShuffleOutputs(LinkerHandle* handle, unsigned* out, unsigned formatCode, unsigned, unsigned, const ChannelBlock* block)
{
    if (!handle || !out || !block)
        return kErrorArgument;
    if (formatCode != kFormatRaw32 && formatCode != kFormatPvrtc4)
        return kErrorArgument;
    LinkedOutput output;
    output.formatCode = formatCode;
    output.useLevels = block->useLevels;
    for (int c = 0; c < 4; ++c)
    {
        const ChannelEntry& entry = block->channels[c];
        // Only graph outputs qualify as sources; the identifier of an earlier shuffle gives
        // kErrorUnknown.
        const PackageOutput* source = handle->FindGraphOutput(entry.sourceOutput);
        if (!source || entry.sourceChannel > 3)
            return kErrorUnknown;
        output.channels[c].source = *source;
        output.channels[c].channel = entry.sourceChannel;
        if (block->useLevels)
        {
            output.channels[c].levels[0] = entry.levels[0];
            output.channels[c].levels[1] = entry.levels[1];
        }
    }
    // Numbered after all four channels have been checked, so a failed call uses up no identifier
    // and stores nothing.
    output.identifier = ++handle->highest;
    handle->shuffled[output.identifier] = output;
    *out = output.identifier;
    return kOk;
}

int FixInputValue(LinkerHandle* handle, unsigned input, const int32_t values[4])
{
    if (!handle || !values)
        return kErrorArgument;
    if (!handle->GraphOfInput(input))
        return kErrorUnknown;
    handle->fixed[input] = {values[0], values[1], values[2], values[3]};
    return kOk;
}

int SelectOutputs(LinkerHandle* handle, unsigned mode, unsigned output)
{
    if (!handle)
        return kErrorArgument;
    // Selecting starts from nothing: this mode must come before any kSelectKeep, and using it
    // again drops whatever was kept.
    if (mode == kSelectNone)
    {
        handle->kept.clear();
        handle->selecting = true;
        return kOk;
    }
    if (mode != kSelectKeep)
        return kErrorArgument;
    if (!handle->selecting)
        return kErrorState;
    if (!handle->shuffled.count(output) && !handle->FindGraphOutput(output))
        return kErrorUnknown;
    if (std::find(handle->kept.begin(), handle->kept.end(), output) == handle->kept.end())
        handle->kept.push_back(output);
    return kOk;
}

int Link(LinkerHandle* handle, const void** data, size_t* size)
{
    if (!handle || !data || !size)
        return kErrorArgument;
    // Without a selection every output of every graph is kept.
    if (!handle->selecting)
    {
        handle->kept.clear();
        for (const PackageGraph& g : handle->graphs)
            for (const PackageOutput& o : g.outputs)
                handle->kept.push_back(o.identifier);
    }
    if (handle->kept.empty())
        return kErrorState;
    // A kept graph output keeps the shuffled outputs made from it too.
    std::vector<uint32_t> ids;
    // The search keeps the order of first mention and absorbs repeats: a shuffle drawing four
    // channels from one output is offered four times and stored once.
    auto keep = [&ids](uint32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (uint32_t id : handle->kept)
    {
        keep(id);
        // The rule works one way. If shuffled output 9 is made from output 1, keeping 9 links just
        // 9, while keeping 1 links 1 and then 9.
        if (handle->shuffled.count(id))
            continue;
        for (const auto& [shuffledID, shuffled] : handle->shuffled)
            for (const LinkedChannel& c : shuffled.channels)
                if (c.source.identifier == id)
                    keep(shuffledID);
    }
    std::vector<LinkedOutput> outputs;
    std::set<const PackageGraph*> used;
    for (uint32_t id : ids)
    {
        LinkedOutput linked;
        if (auto it = handle->shuffled.find(id); it != handle->shuffled.end())
            linked = it->second;
        else
        {
            // Not null here: the identifier was accepted by SelectOutputs or taken from the graphs
            // directly, and graphs are never removed from the handle.
            const PackageOutput* source = handle->FindGraphOutput(id);
            linked.identifier = id;
            for (int c = 0; c < 4; ++c)
            {
                linked.channels[c].source = *source;
                linked.channels[c].channel = uint32_t(c);
            }
        }
        for (const LinkedChannel& c : linked.channels)
        {
            const PackageGraph* graph = nullptr;
            if (handle->FindGraphOutput(c.source.identifier, &graph))
                used.insert(graph);
        }
        outputs.push_back(linked);
    }
    std::vector<const PackageInput*> inputs;
    std::vector<std::pair<uint32_t, std::array<int32_t, 4>>> constants;
    // Only graphs that feed a linked output contribute inputs, and each input is written either as
    // settable or as a constant, not both.
    for (const PackageGraph& g : handle->graphs)
        if (used.count(&g))
            for (const PackageInput& i : g.inputs)
            {
                if (auto it = handle->fixed.find(i.identifier); it != handle->fixed.end())
                    constants.emplace_back(i.identifier, it->second);
                else
                    inputs.push_back(&i);
            }

    ByteWriter w;
    w.Magic("TGLK");
    w.U32(kPackageVersion);
    w.U32(uint32_t(inputs.size()));
    for (const PackageInput* i : inputs)
    {
        w.U32(i->identifier);
        w.U32(i->kind);
        for (float v : i->value)
            w.F32(v);
    }
    w.U32(uint32_t(constants.size()));
    for (const auto& [id, values] : constants)
    {
        w.U32(id);
        for (int32_t v : values)
            w.F32(float(v));
    }
    w.U32(uint32_t(outputs.size()));
    for (const LinkedOutput& o : outputs)
    {
        w.U32(o.identifier);
        w.U32(o.formatCode);
        w.U32(o.useLevels);
        for (const LinkedChannel& c : o.channels)
            WriteChannel(w, c);
    }
    handle->linked = std::move(w.Bytes());
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kOk;
}

// --- Runtime ---

int CreateContext(Context** out)
{
    if (!out)
        return kErrorArgument;
    *out = new Context;
    return kOk;
}

int ReleaseContext(Context* context) { return Release(context); }

int CreateHandle(Handle** out, Context* context, const void* data, size_t size, void*)
{
    if (!out || !context || !data)
        return kErrorArgument;
    ByteReader r(static_cast<const uint8_t*>(data), size);
    uint32_t version, inputCount, constantCount, outputCount;
    if (!r.Magic("TGLK") || !r.U32(version) || version != kPackageVersion)
        return kErrorData;
    auto handle = std::make_unique<Handle>();
    // The count is limited before the resize, so a corrupt value can't ask for a huge allocation.
    if (!r.U32(inputCount) || inputCount > kMaxGraphs * kMaxInputs)
        return kErrorData;
    handle->inputs.resize(inputCount);
    for (LinkedInput& i : handle->inputs)
        if (!r.U32(i.identifier) || !r.U32(i.kind) || !r.F32(i.value[0]) || !r.F32(i.value[1]) || !r.F32(i.value[2]) || !r.F32(i.value[3]))
            return kErrorData;
    if (!r.U32(constantCount) || constantCount > kMaxGraphs * kMaxInputs)
        return kErrorData;
    for (uint32_t k = 0; k < constantCount; ++k)
    {
        uint32_t id;
        std::array<float, 4> v;
        if (!r.U32(id) || !r.F32(v[0]) || !r.F32(v[1]) || !r.F32(v[2]) || !r.F32(v[3]))
            return kErrorData;
        handle->constants[id] = v;
    }
    if (!r.U32(outputCount) || outputCount == 0 || outputCount > kMaxGraphs * kMaxOutputs)
        return kErrorData;
    handle->outputs.resize(outputCount);
    for (LinkedOutput& o : handle->outputs)
    {
        if (!r.U32(o.identifier) || !r.U32(o.formatCode) || !r.U32(o.useLevels))
            return kErrorData;
        if (o.formatCode != kFormatRaw32 && o.formatCode != kFormatPvrtc4)
            return kErrorData;
        for (LinkedChannel& c : o.channels)
            if (!ReadChannel(r, c))
                return kErrorData;
    }
    // Leftover bytes are an error too, so the block must match its counts exactly. Up to here the
    // unique_ptr frees a half-read handle on each early return, and the caller's pointer is
    // written only on success.
    if (!r.AtEnd())
        return kErrorData;
    *out = handle.release();
    return kOk;
}

int ReleaseHandle(Handle* handle) { return Release(handle); }

int GetInputDescription(Handle* handle, unsigned index, InputDescription* out)
{
    if (!handle || !out)
        return kErrorArgument;
    if (index >= handle->inputs.size())
        return kErrorUnknown;
    const LinkedInput& i = handle->inputs[index];
    out->identifier = i.identifier;
    out->kind = i.kind;
    std::copy(i.value, i.value + 4, out->defaultValue);
    return kOk;
}

int SetInputValue(Handle* handle, unsigned index, const float value[4])
{
    if (!handle || !value)
        return kErrorArgument;
    if (index >= handle->inputs.size())
        return kErrorUnknown;
    std::copy(value, value + 4, handle->inputs[index].value);
    return kOk;
}

int GetOutputCount(Handle* handle, unsigned* out)
{
    if (!handle || !out)
        return kErrorArgument;
    *out = unsigned(handle->outputs.size());
    return kOk;
}

int GetOutputDescription(Handle* handle, unsigned index, OutputDescription* out)
{
    if (!handle || !out)
        return kErrorArgument;
    if (index >= handle->outputs.size())
        return kErrorUnknown;
    const LinkedOutput& o = handle->outputs[index];
    out->identifier = o.identifier;
    out->formatCode = o.formatCode;
    // Channel 0 alone decides the size, even when the other channels come from outputs of another
    // size; their patterns are then evaluated over this same area.
    out->width = 1u << o.channels[0].source.widthLog2;
    out->height = 1u << o.channels[0].source.heightLog2;
    out->byteSize = ByteSize(o.formatCode, out->width, out->height);
    return kOk;
}

namespace
{
// A colour input's value: the handle's input, a fixed constant, or the default.
std::array<float, 4> InputColour(const Handle& handle, uint32_t identifier, float fallback)
{
    // Looked up at render time, so a value from SetInputValue shows in the next RenderOutput. An
    // identifier found in neither list gives a grey of the fallback level with alpha 1.
    for (const LinkedInput& i : handle.inputs)
        if (i.identifier == identifier)
            return {i.value[0], i.value[1], i.value[2], i.value[3]};
    if (auto it = handle.constants.find(identifier); it != handle.constants.end())
        return it->second;
    return {fallback, fallback, fallback, 1.0f};
}

uint32_t Hash(int32_t x, int32_t y, int32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ uint32_t(seed) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float Lattice(int32_t x, int32_t y, int32_t seed) { return float(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Smooth value noise over cells of 2^cellLog2 pixels, in 0..1.
float Noise(int x, int y, uint32_t cellLog2, int32_t seed)
{
    const int cell = 1 << cellLog2;
    const int32_t cx = x >> cellLog2, cy = y >> cellLog2;
    // Position within the cell as a fraction, then eased by 3f² - 2f³ so that the slope is zero at
    // cell borders. For x = 5 and cellLog2 = 2, cx is 1 and fx is 0.25, which becomes 0.15625.
    float fx = float(x - (cx << cellLog2)) / float(cell), fy = float(y - (cy << cellLog2)) / float(cell);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(cx, cy, seed), b = Lattice(cx + 1, cy, seed);
    const float c = Lattice(cx, cy + 1, seed), d = Lattice(cx + 1, cy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

uint8_t ToByte(float v)
{
    if (!(v > 0.0f)) // NaN too
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

int32_t SeedOf(const Handle& handle, uint32_t identifier)
{
    if (identifier == 0)
        return 0;
    const float v = InputColour(handle, identifier, 0.0f)[0];
    // NaN and values outside int32_t would make the cast undefined, so they count as seed 0. As a
    // float, 2147483647 rounds up to 2147483648, hence the test with >=.
    if (!(v == v) || v >= 2147483647.0f || v <= -2147483648.0f)
        return 0;
    return int32_t(v);
}

float ChannelValue(const Handle& handle, const LinkedChannel& c, int x, int y)
{
    const PackageOutput& s = c.source;
    // The fallbacks run from black to white, so an output whose colour inputs are both unknown
    // still shows its pattern.
    const std::array<float, 4> a = InputColour(handle, s.colourA, 0.0f), b = InputColour(handle, s.colourB, 1.0f);
    float t = 0.0f;
    // Odd cells get colour B. With cellLog2 = 2, pixel (4, 0) gives 1 + 0 = 1, while pixel (4, 4)
    // gives 1 + 1 = 2 and so 0. A pattern that is neither checker nor noise leaves t at 0, plain
    // colour A.
    if (s.pattern == kPatternChecker)
        t = float(((x >> s.cellLog2) + (y >> s.cellLog2)) & 1);
    else if (s.pattern == kPatternNoise)
        t = Noise(x, y, s.cellLog2, SeedOf(handle, s.seed));
    return a[c.channel] + (b[c.channel] - a[c.channel]) * t;
}

// One 4 x 4 block per PVRTC word pair, colours A and B both the block's mean (the decoder
// blends neighbouring blocks' colours, so the picture comes out smoothed).
void EncodePvrtc4(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* out)
{
    const uint32_t blocksX = std::max(width / 4, 2u), blocksY = std::max(height / 4, 2u);
    int minBits = 0;
    // Ends at the log2 of the smaller block count: 8 x 4 blocks give 2.
    while ((1u << (minBits + 1)) <= std::min(blocksX, blocksY))
        ++minBits;
    for (uint32_t by = 0; by < blocksY; ++by)
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                {
                    const uint8_t* p = rgba + (size_t((by * 4 + y) % height) * width + (bx * 4 + x) % width) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                }
            const uint32_t r = sum[0] / 16, g = sum[1] / 16, b = sum[2] / 16, alpha = sum[3] / 16;
            uint32_t colourA, colourB;
            // The mean reaches 255 only if all 16 pixels are fully opaque: a single one at 254
            // gives 4079 / 16 = 254 and picks the translucent form.
            if (alpha >= 255)
            {
                // Bit 15 set marks the opaque layout with 5 bits per colour. The low half of the
                // word holds one bit less of blue, because its bit 0 isn't part of the colour and
                // stays 0.
                colourA = 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                colourB = 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | ((b >> 4) << 1);
            }
            else
            {
                colourA = ((alpha >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
                colourB = ((alpha >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | ((b >> 5) << 1);
            }
            // Blocks are stored in Morton order, with y bits in the even places and x bits in the
            // odd ones: block (1, 0) has index 2 and block (0, 1) index 1.
            uint32_t index = 0;
            for (int i = 0; i < minBits; ++i)
            {
                index |= ((by >> i) & 1u) << (2 * i);
                index |= ((bx >> i) & 1u) << (2 * i + 1);
            }
            // When the block counts differ, the longer side's remaining bits go on top. With 8 x 2
            // blocks, bx = 5 and by = 1 interleave to 3, then 5 >> 1 = 2 is shifted up to 8,
            // giving index 11.
            index |= ((blocksX > blocksY ? bx : by) >> minBits) << (2 * minBits);
            uint8_t* block = out + size_t(index) * 8;
            // The first word, the per-pixel modulation, can stay 0 because both colours come from
            // the same mean and choosing between them hardly matters.
            const uint32_t words[2] = {0, (colourA << 16) | colourB};
            for (int w = 0; w < 2; ++w)
                for (int k = 0; k < 4; ++k)
                    block[w * 4 + k] = uint8_t(words[w] >> (8 * k));
        }
}
} // namespace

// The caller's buffer must hold the byteSize that GetOutputDescription reports. That call also
// rejects a null handle or a bad index here, before either is used.
int RenderOutput(Handle* handle, unsigned index, uint8_t* pixels)
{
    OutputDescription desc;
    if (!pixels)
        return kErrorArgument;
    if (const int result = GetOutputDescription(handle, index, &desc))
        return result;
    const LinkedOutput& o = handle->outputs[index];
    // Rendered at least 8 x 8 for PVRTC's smallest picture, repeated to fill it.
    const uint32_t w = desc.formatCode == kFormatPvrtc4 ? std::max(desc.width, 8u) : desc.width;
    const uint32_t h = desc.formatCode == kFormatPvrtc4 ? std::max(desc.height, 8u) : desc.height;
    std::vector<uint8_t> scratch;
    uint8_t* rgba = pixels;
    if (desc.formatCode == kFormatPvrtc4)
    {
        // The RGBA picture needs 4 bytes per pixel but the caller's PVRTC buffer has half a byte
        // for each, so it is drawn aside and then encoded.
        scratch.resize(size_t(w) * h * 4);
        rgba = scratch.data();
    }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const LinkedChannel& channel = o.channels[c];
                float v = ChannelValue(*handle, channel, int(x % desc.width), int(y % desc.height));
                // Levels stretch 0..1 onto their own range: levels 0.5 and 1 turn 0.5 into 0.75.
                // They may lead outside 0..1, which ToByte then cuts off.
                if (o.useLevels)
                    v = channel.levels[0] + (channel.levels[1] - channel.levels[0]) * v;
                rgba[(size_t(y) * w + x) * 4 + size_t(c)] = ToByte(v);
            }
    if (desc.formatCode == kFormatPvrtc4)
        EncodePvrtc4(rgba, w, h, pixels);
    return kOk;
}
} // namespace texgraph
