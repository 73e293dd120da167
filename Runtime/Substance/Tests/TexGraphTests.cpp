// The procedural-texture kit's stand-in: its package reader refuses what breaks the format,
// and linking renumbers, shuffles, fixes and renders as the engine relies on.
#include "Platform/TexGraph/TexGraph.h"
#include "Runtime/Substance/Tests/ProceduralFixture.h"

#include <gtest/gtest.h>

using namespace texgraph;
using proceduraltest::TilePackage;

namespace
{
// Owns one whole path through the kit for a test: packages are pushed into the linker handle,
// linked into a block of data, and instantiated in a runtime context for rendering.
struct Linker
{
    LinkerContext* context = nullptr;
    LinkerHandle* handle = nullptr;
    Context* runtime = nullptr;
    Handle* instance = nullptr;
    // Static because the callback is a lambda without captures. Each entry is {kind, previous
    // identifier, new identifier}, in the order the callback ran.
    static inline std::vector<std::array<unsigned, 3>> renumbered;

    Linker()
    {
        // The list outlives each Linker, so entries from an earlier test would otherwise be
        // counted in this one.
        renumbered.clear();
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_EQ(CreateLinkerContext(&context, kApiVersion, 19), kOk);
        EXPECT_EQ(SetLinkerCallback(context, kCallbackRenumber,
                                    [](void*, unsigned kind, unsigned previous, unsigned next) { renumbered.push_back({kind, previous, next}); }),
                  kOk);
        EXPECT_EQ(CreateLinkerHandle(&handle, context), kOk);
        CreateContext(&runtime);
    }
    // Releases in reverse order of creation: the instance before its runtime context, the linker
    // handle before its linker context.
    ~Linker()
    {
        // Stays null when a test stops before LinkAndInstantiate has succeeded.
        if (instance)
            ReleaseHandle(instance);
        ReleaseContext(runtime);
        ReleaseLinkerHandle(handle);
        ReleaseLinkerContext(context);
    }
    int Push(const std::vector<uint8_t>& bytes) { return PushAssemblyMemory(handle, bytes.data(), bytes.size()); }
    // Returns the first code that is not zero, so a test comparing with kOk sees whether linking
    // or instantiating failed. Pushes, shuffles, fixes and selections must be done before this
    // call.
    int LinkAndInstantiate()
    {
        const void* data;
        size_t size;
        if (const int r = Link(handle, &data, &size))
            return r;
        return CreateHandle(&instance, runtime, data, size, nullptr);
    }
    // Needs a created instance. The index counts the outputs that are left after linking, and the
    // buffer takes its size from the output's own description.
    std::vector<uint8_t> Render(unsigned index)
    {
        OutputDescription desc{};
        EXPECT_EQ(GetOutputDescription(instance, index, &desc), kOk);
        std::vector<uint8_t> pixels(desc.byteSize);
        EXPECT_EQ(RenderOutput(instance, index, pixels.data()), kOk);
        return pixels;
    }
};

std::vector<uint8_t> Bytes(const Package& p) { return WritePackage(p); }
} // namespace

TEST(TexGraphPackage, ReadsWhatItWroteAndRefusesBrokenPackages)
{
    const std::vector<uint8_t> good = Bytes(TilePackage());
    Package read;
    ASSERT_TRUE(ReadPackage(good.data(), good.size(), read, nullptr));
    ASSERT_EQ(read.graphs.size(), 1u);
    EXPECT_EQ(read.graphs[0].name, "Tile");
    EXPECT_EQ(read.graphs[0].outputs[1].pattern, uint32_t(kPatternChecker));

    struct Case
    {
        const char* what;
        void (*breakIt)(Package&);
    };
    // Each case damages a fresh copy of the valid package in one place, so a refusal can only come
    // from that change. The first gives an output the identifier of an input, which shows that
    // both share one set of identifiers. A widthLog2 of 11 means a side of 2048.
    const Case cases[] = {
        {"repeated identifier", [](Package& p) { p.graphs[0].outputs[1].identifier = proceduraltest::kColourInput; }},
        {"zero identifier", [](Package& p) { p.graphs[0].inputs[0].identifier = 0; }},
        {"unknown colour input", [](Package& p) { p.graphs[0].outputs[0].colourA = 77; }},
        {"side past 1024", [](Package& p) { p.graphs[0].outputs[0].widthLog2 = 11; }},
        {"unknown pattern", [](Package& p) { p.graphs[0].outputs[0].pattern = 3; }},
        {"bad input kind", [](Package& p) { p.graphs[0].inputs[1].kind = 11; }},
        {"no outputs", [](Package& p) { p.graphs[0].outputs.clear(); }},
    };
    for (const Case& c : cases)
    {
        Package p = TilePackage();
        c.breakIt(p);
        const std::vector<uint8_t> bytes = Bytes(p);
        std::string error;
        EXPECT_FALSE(ReadPackage(bytes.data(), bytes.size(), read, &error)) << c.what;
        // A refusal must also explain itself when the caller passes a string; the calls with
        // nullptr show that the message is optional.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Every cut short of the whole, and a byte more, are refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadPackage(good.data(), n, read, nullptr)) << n;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(ReadPackage(longer.data(), longer.size(), read, nullptr));
}

TEST(TexGraphLinker, ASecondPushRenumbersEveryIdentifierThroughTheCallback)
{
    Linker l;
    const std::vector<uint8_t> bytes = Bytes(TilePackage());
    ASSERT_EQ(l.Push(bytes), kOk);
    // A first push meets no identifiers to clash with, so everything keeps its number.
    EXPECT_TRUE(Linker::renumbered.empty());
    ASSERT_EQ(l.Push(bytes), kOk);
    // Two inputs and two outputs are renumbered by the second push. Inputs are reported first, so
    // entry 0 is the colour input and entry 2 the fill output.
    ASSERT_EQ(Linker::renumbered.size(), 4u);
    EXPECT_EQ(Linker::renumbered[0][0], kRenumberInput);
    EXPECT_EQ(Linker::renumbered[0][1], proceduraltest::kColourInput);
    EXPECT_EQ(Linker::renumbered[2][0], kRenumberOutput);
    EXPECT_EQ(Linker::renumbered[2][1], proceduraltest::kFillOutput);
    // The renumbered copy's fill reads its own renumbered colour input.
    const unsigned secondColour = Linker::renumbered[0][2], secondFill = Linker::renumbered[2][2];
    // Dropping everything and then keeping one output leaves only the second copy's fill, which
    // becomes output 0.
    ASSERT_EQ(SelectOutputs(l.handle, kSelectNone, 0), kOk);
    ASSERT_EQ(SelectOutputs(l.handle, kSelectKeep, secondFill), kOk);
    ASSERT_EQ(l.LinkAndInstantiate(), kOk);
    InputDescription desc;
    ASSERT_EQ(GetInputDescription(l.instance, 0, &desc), kOk);
    EXPECT_EQ(desc.identifier, secondColour);
    // Two pushed copies carry four inputs, yet index 2 is already out of range: the inputs of the
    // dropped copy are gone.
    EXPECT_NE(GetInputDescription(l.instance, 2, &desc), kOk);
    const float green[4] = {0, 1, 0, 1};
    // Green written to the renumbered input must reach the pixels. A fill still tied to the first
    // copy's colour would not turn green.
    SetInputValue(l.instance, 0, green);
    const std::vector<uint8_t> pixels = l.Render(0);
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(TexGraphLinker, ShuffledOutputsTakeChannelsWithLevelsAndFixedInputsLeaveTheList)
{
    Linker l;
    ASSERT_EQ(l.Push(Bytes(TilePackage())), kOk);
    // Red from the fill's green inverted, green and blue from its red, alpha from the checker's red.
    ChannelBlock block{};
    // Each entry holds a source output, a channel of it and two levels, the results for 0 and for
    // 1. Levels {1, 0} therefore invert: the fill's green of 0 comes out as 255.
    block.channels[0] = {proceduraltest::kFillOutput, 1, {1.0f, 0.0f}};
    block.channels[1] = {proceduraltest::kFillOutput, 0, {0.0f, 1.0f}};
    // The fill's red is 1, so the upper level of 0.5 gives 127.5, stored as 128.
    block.channels[2] = {proceduraltest::kFillOutput, 0, {0.0f, 0.5f}};
    block.channels[3] = {proceduraltest::kCheckerOutput, 0, {0.0f, 1.0f}};
    block.useLevels = 1;
    unsigned shuffled = 0;
    ASSERT_EQ(ShuffleOutputs(l.handle, &shuffled, kFormatRaw32, 0, 2, &block), kOk);
    // No output is numbered 999, so the same block is refused as soon as one of its four sources
    // is unknown.
    block.channels[3].sourceOutput = 999;
    unsigned refused = 0;
    EXPECT_EQ(ShuffleOutputs(l.handle, &refused, kFormatRaw32, 0, 2, &block), kErrorUnknown);
    const int32_t seed[4] = {7, 0, 0, 0};
    // Fixing bakes the value in at link time. It comes before Link because the input is then
    // missing from the linked result.
    ASSERT_EQ(FixInputValue(l.handle, proceduraltest::kSeedInput, seed), kOk);
    EXPECT_EQ(SelectOutputs(l.handle, kSelectKeep, shuffled), kErrorState) << "selection starts with mode 2";
    ASSERT_EQ(SelectOutputs(l.handle, kSelectNone, 0), kOk);
    // The identifier handed back by ShuffleOutputs is selected like that of a pushed output; the
    // fill and checker remain as its sources without being outputs themselves.
    ASSERT_EQ(SelectOutputs(l.handle, kSelectKeep, shuffled), kOk);
    ASSERT_EQ(l.LinkAndInstantiate(), kOk);
    InputDescription desc;
    ASSERT_EQ(GetInputDescription(l.instance, 0, &desc), kOk);
    EXPECT_EQ(desc.identifier, proceduraltest::kColourInput);
    EXPECT_NE(GetInputDescription(l.instance, 1, &desc), kOk) << "the fixed seed is no input any more";
    // Only alpha differs between the two pixels, since it alone is taken from the checker: 0 in
    // the first and 255 in the second.
    const std::vector<uint8_t> pixels = l.Render(0);
    // Pixel (0, 0): checker cell A (black, red 0); pixel (1, 0): cell B (white).
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8)), (std::vector<uint8_t>{255, 255, 128, 0, 255, 255, 128, 255}));
}
