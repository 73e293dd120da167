/*
 * Runs the content generator that a JSON request names and returns the value it makes. The request
 * is wrapped in a GeneratorParameters, whose getters check each value and record its key as read;
 * when the generator returns, a key nobody read is refused as unknown. Generators therefore need
 * no separate list of allowed parameters. ReadWholeFile stands apart from this as a plain file
 * helper.
 */
#include "Tools/BundleBuilder/ContentGenerators.h"

#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
// The name is matched exactly, including case, against the request's "$generate" text.
struct GeneratorEntry
{
    const char* name;
    ContentGenerator generator;
};

// One line per generator.
constexpr GeneratorEntry kGenerators[] = {
    {"atlasDescription", GenerateAtlasDescription},
    {"atlasImage", GenerateAtlasImage},
    {"avatar", GenerateAvatar},
    {"bands", GenerateBands},
    {"blob", GenerateBlob},
    {"builtFile", GenerateBuiltFile},
    {"builtValue", GenerateBuiltValue},
    {"checker", GenerateChecker},
    {"guiFrame", GenerateGUIFrame},
    {"heightmap", GenerateHeightmap},
    {"detailPatches", GenerateDetailPatches},
    {"treeInstances", GenerateTreeInstances},
    {"mesh", GenerateMesh},
    {"muscleclip", GenerateMuscleClip},
    {"navTileSet", GenerateNavTileSet},
    {"proceduralPackage", GenerateProceduralPackage},
    {"shape", GenerateShape},
    {"shaderVariants", GenerateShaderVariants},
    {"softDot", GenerateSoftDot},
    {"splatWeights", GenerateSplatWeights},
    {"tone", GenerateTone},
    {"vertexResource", GenerateVertexResource},
    {"wavTone", GenerateWavTone},
    {"oggTone", GenerateOggTone},
};
} // namespace

const Json& GeneratorParameters::Value(const char* name) const
{
    auto it = m_Request.find(name);
    if (it == m_Request.end())
        throw ContentError(std::string("parameter \"") + name + "\" is missing");
    // Recorded only once the key is found; CheckAllRead relies on this list.
    m_Read.emplace_back(name);
    return *it;
}

// Marks each parameter as read, so after this call CheckAllRead has nothing left to refuse and
// unknown keys are the generator's to notice.
Json GeneratorParameters::TakeAll() const
{
    Json all = Json::object();
    for (const auto& [key, value] : m_Request.items())
    {
        if (key == "$generate")
            continue;
        all[key] = value;
        m_Read.push_back(key);
    }
    return all;
}

int64_t GeneratorParameters::Integer(const char* name, int64_t min, int64_t max) const
{
    const Json& value = Value(name);
    // Unsigned values are compared as unsigned, so one above the int64 range is refused instead of
    // wrapping to a negative number. With a range of 1 to 10, 0 fails the lower bound; with a
    // minimum of 0 or less that bound needs no test. A real such as 2.0 is refused, as it is not
    // stored as an integer.
    const bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(max) && (min <= 0 || value.get<uint64_t>() >= uint64_t(min))
                                                    : value.is_number_integer() && value.get<int64_t>() >= min && value.get<int64_t>() <= max;
    if (!inRange)
        throw ContentError(std::string("parameter \"") + name + "\" expects an integer from " + std::to_string(min) + " to " +
                           std::to_string(max) + ", got " + value.dump());
    return value.get<int64_t>();
}

double GeneratorParameters::Real(const char* name, double min, double max) const
{
    const Json& value = Value(name);
    // Written as a negated "within range" so that a NaN, for which both comparisons are false, is
    // refused. Integers are accepted, and both limits are included.
    if (!value.is_number() || !(value.get<double>() >= min && value.get<double>() <= max))
        throw ContentError(std::string("parameter \"") + name + "\" expects a number from " + Json(min).dump() + " to " + Json(max).dump() +
                           ", got " + value.dump());
    return value.get<double>();
}

std::vector<uint8_t> GeneratorParameters::Colour(const Json& value, const std::string& what) const
{
    bool ok = value.is_array() && value.size() == 4;
    std::vector<uint8_t> rgba;
    // Testing "ok" first keeps the loop from indexing a value that is not a list of four, and ends
    // it at the first bad component.
    for (size_t i = 0; ok && i < 4; ++i)
    {
        ok = value[i].is_number_unsigned() && value[i].get<uint64_t>() <= 255;
        if (ok)
            rgba.push_back(uint8_t(value[i].get<uint64_t>()));
    }
    if (!ok)
        throw ContentError(what + " expects a colour [r, g, b, a] of integers from 0 to 255, got " + value.dump());
    return rgba;
}

// Catches misspelled optional parameters, which would otherwise be ignored silently.
void GeneratorParameters::CheckAllRead() const
{
    for (const auto& [key, value] : m_Request.items())
        if (key != "$generate" && std::find(m_Read.begin(), m_Read.end(), key) == m_Read.end())
            throw ContentError("unknown parameter \"" + key + "\"");
}

Json RunContentGenerator(const Json& request)
{
    // The request must hold "$generate"; without it the JSON library's own exception leaves here,
    // not a ContentError.
    const Json& name = request.at("$generate");
    if (!name.is_string())
        throw ContentError("\"$generate\" names a generator, got " + name.dump());
    for (const GeneratorEntry& entry : kGenerators)
    {
        if (name.get<std::string>() != entry.name)
            continue;
        try
        {
            GeneratorParameters parameters(request);
            Json value = entry.generator(parameters);
            // Has to follow the generator, since its reads are what define the known keys. A
            // parameter that it reads only in some modes is refused in the others.
            parameters.CheckAllRead();
            return value;
        }
        catch (const ContentError& error)
        {
            // Adds the generator's name to the message; exceptions of other types pass through
            // unchanged.
            throw ContentError("generator \"" + std::string(entry.name) + "\": " + error.what());
        }
    }
    std::string known;
    for (const std::string& n : ContentGeneratorNames())
        known += (known.empty() ? "" : ", ") + n;
    throw ContentError("no generator named \"" + name.get<std::string>() + "\" (there are " + known + ")");
}

std::vector<std::string> ContentGeneratorNames()
{
    std::vector<std::string> names;
    for (const GeneratorEntry& entry : kGenerators)
        names.emplace_back(entry.name);
    // The table is not in alphabetical order, so the names are sorted for the reader of the
    // message.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns false when the file cannot be opened or fully read, and the bytes are then not to be
// used. An empty file succeeds with no bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Opening at the end lets the position give the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
    {
        // Not a file with a size (a pipe): read it to its end.
        in.clear();
        in.seekg(0);
        // The iterators read from the stream's buffer directly, so they work even if the seek just
        // failed and set the fail state. For the same reason the result below tests only for a bad
        // stream.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    bytes.resize(size_t(size));
    in.seekg(0);
    return bytes.empty() || bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())));
}
