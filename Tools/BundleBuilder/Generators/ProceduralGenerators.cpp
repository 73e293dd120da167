// Procedural-texture packages: the bytes of a package of the texture-graph kit, graph by graph.
#include "Platform/TexGraph/TexGraphPackage.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

namespace
{
// An absent field returns the fallback without comparing it to max. A present one must be stored
// as an unsigned number, so -1, 2.5 and "7" all throw.
uint32_t Whole(const Json& object, const char* name, uint32_t max, uint32_t fallback)
{
    if (!object.contains(name))
        return fallback;
    const Json& v = object.at(name);
    // The comparison runs on 64 bits, before the narrowing below: 4294967296 is refused here
    // instead of wrapping to 0.
    if (!v.is_number_unsigned() || v.get<uint64_t>() > max)
        throw ContentError(std::string("package field \"") + name + "\" expects a whole number up to " + std::to_string(max) + ", got " + v.dump());
    return uint32_t(v.get<uint64_t>());
}
} // namespace

// "proceduralPackage": {"graphs": [{"name", "inputs": [{"id", "kind", "name", "value": [4]}],
// "outputs": [{"id", "type", "size": [w, h] (powers of two), "pattern": "fill"/"checker"/"noise",
// "colourA", "colourB", "seed" (input ids), "cell" (power of two)}]}]}. The package reader's
// rules hold for the result.
Json GenerateProceduralPackage(const GeneratorParameters& parameters)
{
    texgraph::Package package;
    const Json& graphs = parameters.Value("graphs");
    // Stays after the last Value call; a new parameter has to be read above this line.
    parameters.CheckAllRead();
    if (!graphs.is_array())
        throw ContentError("parameter \"graphs\" expects an array");
    for (const Json& g : graphs)
    {
        texgraph::PackageGraph graph;
        graph.name = g.value("name", "");
        // A graph without "inputs" gets an empty array and skips the loop; "outputs" works the
        // same way.
        for (const Json& i : g.value("inputs", Json::array()))
        {
            texgraph::PackageInput input;
            input.identifier = Whole(i, "id", 0xFFFFFFFFu, 0);
            input.kind = Whole(i, "kind", 10, 3);
            input.name = i.value("name", "");
            const Json value = i.value("value", Json::array());
            // Entries past the fourth are ignored, and a shorter list leaves the remaining
            // components as PackageInput initialises them: [0.5, 1] sets only value[0] and
            // value[1].
            for (size_t k = 0; k < 4 && k < value.size(); ++k)
                input.value[k] = value[k].get<float>();
            graph.inputs.push_back(input);
        }
        for (const Json& o : g.value("outputs", Json::array()))
        {
            texgraph::PackageOutput output;
            output.identifier = Whole(o, "id", 0xFFFFFFFFu, 0);
            output.type = Whole(o, "type", 0xFFFFFFFFu, 0);
            const Json size = o.value("size", Json::array({1, 1}));
            // Finds the exponent by doubling: 256 stops at l = 8 and returns 8, while 300 stops at
            // l = 9, where 512 differs from 300, and throws. Anything but an unsigned number
            // counts as 0, which equals no power of two and so ends in the same error.
            auto log2 = [](const Json& side) {
                const uint32_t v = side.is_number_unsigned() ? uint32_t(side.get<uint64_t>()) : 0;
                uint32_t l = 0;
                while ((1u << l) < v && l <= texgraph::kMaxSideLog2)
                    ++l;
                if ((1u << l) != v)
                    throw ContentError("package output sides are powers of two up to 1024, got " + side.dump());
                return l;
            };
            // Must precede the indexing below, because operator[] on a const Json array does no
            // bounds check.
            if (!size.is_array() || size.size() != 2)
                throw ContentError("package output \"size\" expects [width, height]");
            output.widthLog2 = log2(size[0]);
            output.heightLog2 = log2(size[1]);
            const std::string pattern = o.value("pattern", "fill");
            // An unknown name falls through to fill here, but the check that follows throws before
            // the output joins the graph.
            output.pattern = pattern == "checker" ? texgraph::kPatternChecker : pattern == "noise" ? texgraph::kPatternNoise : texgraph::kPatternFill;
            if (pattern != "fill" && pattern != "checker" && pattern != "noise")
                throw ContentError("package output \"pattern\" expects fill, checker or noise, got " + pattern);
            // These three ids are stored as given, without a lookup in graph.inputs.
            output.colourA = Whole(o, "colourA", 0xFFFFFFFFu, 0);
            output.colourB = Whole(o, "colourB", 0xFFFFFFFFu, 0);
            output.seed = Whole(o, "seed", 0xFFFFFFFFu, 0);
            output.cellLog2 = log2(o.value("cell", Json(1)));
            graph.outputs.push_back(output);
        }
        package.graphs.push_back(std::move(graph));
    }
    std::vector<uint8_t> bytes = texgraph::WritePackage(package);
    std::string error;
    texgraph::Package check;
    // Reads the finished bytes back purely for the verdict; check is then dropped. The bytes are
    // moved out only after this succeeds.
    if (!texgraph::ReadPackage(bytes.data(), bytes.size(), check, &error))
        throw ContentError("procedural package breaks a rule: " + error);
    return Json::binary(std::move(bytes));
}
