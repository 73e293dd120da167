// Terrain content made from parameters: a seeded heightmap with the per-node errors and height
// ranges the engine reads but never computes, and splat weights from that heightmap's height and
// slope. Both draw their hills from the same seed, so a terrain and its weights agree.
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
struct HeightParameters
{
    uint32_t seed = 1;
    int levels = 0;
    double scale[3] = {1, 1, 1};
};

HeightParameters ReadHeightParameters(const GeneratorParameters& parameters)
{
    HeightParameters p;
    p.seed = uint32_t(parameters.Integer("seed", 0, 0x7FFFFFFF));
    p.levels = int(parameters.Integer("levels", 0, 6));
    const Json& scale = parameters.Value("scale");
    if (!scale.is_array() || scale.size() != 3)
        throw ContentError("\"scale\" must be [x, height, z]");
    for (int i = 0; i < 3; ++i)
    {
        if (!scale[size_t(i)].is_number() || !(scale[size_t(i)].get<double>() > 0))
            throw ContentError("\"scale\" entries must be positive numbers");
        p.scale[i] = scale[size_t(i)].get<double>();
    }
    return p;
}

// A small deterministic generator (xorshift32), independent of the library's distributions.
struct Random
{
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double Unit() { return double(Next() & 0xFFFFFF) / double(0x1000000); }
};

int Side(int levels) { return 16 * (1 << levels) + 1; }

// Samples x * side + z: a few seeded waves over a gentle base, 0.15 to 0.85 of the range.
std::vector<int16_t> HeightSamples(const HeightParameters& p)
{
    const int side = Side(p.levels);
    Random random(p.seed);
    struct Wave
    {
        double fx, fz, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 5; ++i)
        waves.push_back({(0.5 + 2.5 * random.Unit()) * 6.2831853 / double(side), (0.5 + 2.5 * random.Unit()) * 6.2831853 / double(side),
                         6.2831853 * random.Unit(), 0.12 / double(i + 1)});
    std::vector<int16_t> heights(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
        {
            double h = 0.5;
            for (const Wave& w : waves)
                h += w.amplitude * std::sin(w.fx * x + w.phase) * std::cos(w.fz * z + 0.7 * w.phase);
            h = std::clamp(h, 0.15, 0.85);
            heights[size_t(x) * size_t(side) + size_t(z)] = int16_t(std::lround(h * 32766.0));
        }
    return heights;
}

int NodeIndex(int levels, int x, int y, int level)
{
    int index = x + (y << (levels - level));
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (levels - k));
    return index;
}

// The height of the node's coarse grid (every 2^level-th sample, cells split along their rising
// diagonal as the engine draws them) at full-resolution sample (sx, sz).
double CoarseHeight(const std::vector<int16_t>& h, int side, int level, int sx, int sz)
{
    const int step = 1 << level;
    const int ix = std::min(sx / step * step, side - 1 - step), iz = std::min(sz / step * step, side - 1 - step);
    const double tx = double(sx - ix) / step, tz = double(sz - iz) / step;
    auto at = [&](int x, int z) { return double(h[size_t(x) * size_t(side) + size_t(z)]); };
    const double h00 = at(ix, iz), h11 = at(ix + step, iz + step);
    if (tx > tz)
    {
        const double h10 = at(ix + step, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const double h01 = at(ix, iz + step);
    return h00 + tx * (h11 - h01) + tz * (h01 - h00);
}
} // namespace

// "heightmap": {"seed", "levels", "scale": [x, height, z]} → the stored fields of a Heightmap.
Json GenerateHeightmap(const GeneratorParameters& parameters)
{
    const HeightParameters p = ReadHeightParameters(parameters);
    parameters.CheckAllRead();
    const int side = Side(p.levels);
    const std::vector<int16_t> heights = HeightSamples(p);
    const int nodes = NodeIndex(p.levels, 0, 0, p.levels) + 1;
    std::vector<float> errors(size_t(nodes), 0.0f), minMax(size_t(nodes) * 2, 0.0f);
    for (int level = 0; level <= p.levels; ++level)
    {
        const int count = 1 << (p.levels - level);
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < count; ++x)
            {
                const int x0 = (x << level) * 16, x1 = ((x + 1) << level) * 16, z0 = (y << level) * 16, z1 = ((y + 1) << level) * 16;
                int lo = 32767, hi = -32768;
                double error = 0;
                for (int sx = x0; sx <= x1; ++sx)
                    for (int sz = z0; sz <= z1; ++sz)
                    {
                        const int v = heights[size_t(sx) * size_t(side) + size_t(sz)];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                        if (level > 0)
                            error = std::max(error, std::fabs(CoarseHeight(heights, side, level, sx, sz) - v));
                    }
                const int index = NodeIndex(p.levels, x, y, level);
                float world = float(error / 32766.0 * p.scale[1]);
                // A coarse node never errs less than its children.
                if (level > 0)
                    for (int c = 0; c < 4; ++c)
                        world = std::max(world, errors[size_t(NodeIndex(p.levels, 2 * x + (c & 1), 2 * y + (c >> 1), level - 1))]);
                errors[size_t(index)] = world;
                minMax[size_t(index) * 2] = float(lo / 32766.0);
                minMax[size_t(index) * 2 + 1] = float(hi / 32766.0);
            }
    }
    Json out;
    out["m_Heights"] = heights;
    out["m_PrecomputedError"] = errors;
    out["m_MinMaxPatchHeights"] = minMax;
    out["m_Width"] = side;
    out["m_Height"] = side;
    out["m_Levels"] = p.levels;
    out["m_Scale"] = {{"x", p.scale[0]}, {"y", p.scale[1]}, {"z", p.scale[2]}};
    return out;
}

// "splatWeights": the heightmap's {"seed", "levels", "scale"} and "resolution" → the RGBA bytes
// (rows bottom-up along z, columns along x) of an alpha texture weighting three splats: red the
// low flat ground, green the steep slopes, blue the heights.
Json GenerateSplatWeights(const GeneratorParameters& parameters)
{
    const HeightParameters p = ReadHeightParameters(parameters);
    const int resolution = int(parameters.Integer("resolution", 1, 2048));
    parameters.CheckAllRead();
    const int side = Side(p.levels);
    const std::vector<int16_t> heights = HeightSamples(p);
    auto world = [&](int x, int z) {
        x = std::clamp(x, 0, side - 1);
        z = std::clamp(z, 0, side - 1);
        return heights[size_t(x) * size_t(side) + size_t(z)] / 32766.0 * p.scale[1];
    };
    auto smooth = [](double a, double b, double v) {
        const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    Json::binary_t image(std::vector<uint8_t>(size_t(resolution) * size_t(resolution) * 4));
    for (int row = 0; row < resolution; ++row)
        for (int column = 0; column < resolution; ++column)
        {
            const int x = int(std::lround(double(column) / std::max(resolution - 1, 1) * (side - 1)));
            const int z = int(std::lround(double(row) / std::max(resolution - 1, 1) * (side - 1)));
            const double dx = (world(x + 1, z) - world(x - 1, z)) / (2 * p.scale[0]);
            const double dz = (world(x, z + 1) - world(x, z - 1)) / (2 * p.scale[2]);
            const double slope = std::sqrt(dx * dx + dz * dz);
            const double height = world(x, z) / p.scale[1];
            const double rock = smooth(0.35, 0.7, slope);
            const double high = smooth(0.55, 0.7, height) * (1 - rock);
            const double grass = std::max(0.0, 1 - rock - high);
            uint8_t* px = &image[(size_t(row) * size_t(resolution) + size_t(column)) * 4];
            const uint8_t r = uint8_t(std::lround(grass * 255));
            const uint8_t g = uint8_t(std::min<long>(std::lround(rock * 255), 255 - r));
            px[0] = r;
            px[1] = g;
            px[2] = uint8_t(std::max(0, 255 - r - g));
            px[3] = 0;
        }
    return Json::binary(std::move(image));
}

namespace
{
// The heightmap's normalized height (0 to 1) at normalized (u, v), cells split along their
// rising diagonal as the engine interpolates them.
double NormalizedHeightAt(const std::vector<int16_t>& h, int side, double u, double v)
{
    const double fx = std::clamp(u, 0.0, 1.0) * (side - 1), fz = std::clamp(v, 0.0, 1.0) * (side - 1);
    const int ix = std::min(int(fx), side - 2), iz = std::min(int(fz), side - 2);
    const double tx = fx - ix, tz = fz - iz;
    auto at = [&](int x, int z) { return double(h[size_t(x) * size_t(side) + size_t(z)]) / 32766.0; };
    const double h00 = at(ix, iz), h11 = at(ix + 1, iz + 1);
    if (tx > tz)
        return h00 + tx * (at(ix + 1, iz) - h00) + tz * (h11 - at(ix + 1, iz));
    return h00 + tx * (h11 - at(ix, iz + 1)) + tz * (at(ix, iz + 1) - h00);
}

std::pair<double, double> Range(const GeneratorParameters& parameters, const char* name)
{
    const Json& value = parameters.Value(name);
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number() || value[0].get<double>() > value[1].get<double>())
        throw ContentError(std::string("parameter \"") + name + "\" expects [min, max], got " + value.dump());
    return {value[0].get<double>(), value[1].get<double>()};
}
} // namespace

// "detailPatches": {"seed", "patchCount", "samples", "layers": [{"most", "chance"}, ...]} → the
// stored m_Patches of a DetailDatabase: patch (x, y) is element x + y * patchCount; every patch
// holds every layer, each sample an object count of 1 to "most" with the layer's "chance" (0 to
// 1), else 0. Bounds are the patch's square over the whole height range.
Json GenerateDetailPatches(const GeneratorParameters& parameters)
{
    const uint32_t seed = uint32_t(parameters.Integer("seed", 0, 0x7FFFFFFF));
    const int patches = int(parameters.Integer("patchCount", 1, 64));
    const int samples = int(parameters.Integer("samples", 1, 16));
    const Json& layers = parameters.Value("layers");
    if (!layers.is_array() || layers.empty() || layers.size() > 255)
        throw ContentError("parameter \"layers\" expects a list of 1 to 255 layers");
    struct Layer
    {
        int most;
        double chance;
    };
    std::vector<Layer> kinds;
    for (const Json& layer : layers)
    {
        if (!layer.is_object() || !layer.contains("most") || !layer.contains("chance") || layer.size() != 2)
            throw ContentError("a layer expects {\"most\", \"chance\"}, got " + layer.dump());
        const GeneratorParameters fields(layer);
        kinds.push_back({int(fields.Integer("most", 1, 255)), fields.Real("chance", 0.0, 1.0)});
    }
    parameters.CheckAllRead();
    Random random(seed);
    Json out = Json::array();
    for (int y = 0; y < patches; ++y)
        for (int x = 0; x < patches; ++x)
        {
            std::vector<int> indices, counts;
            for (size_t l = 0; l < kinds.size(); ++l)
            {
                indices.push_back(int(l));
                for (int s = 0; s < samples * samples; ++s)
                    counts.push_back(random.Unit() < kinds[l].chance ? 1 + int(random.Unit() * kinds[l].most) % kinds[l].most : 0);
            }
            const double half = 0.5 / patches;
            Json bounds = {{"m_Center", {{"x", (x + 0.5) / patches}, {"y", 0.5}, {"z", (y + 0.5) / patches}}},
                           {"m_Extent", {{"x", half}, {"y", 0.5}, {"z", half}}}};
            out.push_back({{"bounds", bounds}, {"layerIndices", indices}, {"numberOfObjects", counts}});
        }
    return out;
}

// "treeInstances": the heightmap's {"seed", "levels", "scale"} and {"treeSeed", "count",
// "prototypes", "width", "height"} → the stored m_TreeInstances: trees at seeded places away
// from the edges, standing on the heightmap (normalized positions), scaled within the ranges,
// their colours a little varied, of prototypes taken in turn.
Json GenerateTreeInstances(const GeneratorParameters& parameters)
{
    const HeightParameters p = ReadHeightParameters(parameters);
    const uint32_t seed = uint32_t(parameters.Integer("treeSeed", 0, 0x7FFFFFFF));
    const int count = int(parameters.Integer("count", 0, 100000));
    const int prototypes = int(parameters.Integer("prototypes", 1, 1024));
    const auto width = Range(parameters, "width"), height = Range(parameters, "height");
    parameters.CheckAllRead();
    const std::vector<int16_t> heights = HeightSamples(p);
    const int side = Side(p.levels);
    Random random(seed);
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
    {
        const double u = 0.03 + 0.94 * random.Unit(), v = 0.03 + 0.94 * random.Unit();
        const double shade = 0.85 + 0.15 * random.Unit();
        const uint32_t grey = uint32_t(std::lround(255 * shade));
        const uint32_t colour = grey | (grey << 8) | (grey << 16) | 0xFF000000u;
        out.push_back({{"position", {{"x", u}, {"y", NormalizedHeightAt(heights, side, u, v)}, {"z", v}}},
                       {"widthScale", width.first + (width.second - width.first) * random.Unit()},
                       {"heightScale", height.first + (height.second - height.first) * random.Unit()},
                       {"color", {{"rgba", colour}}},
                       {"lightmapColor", {{"rgba", 0xFFFFFFFFu}}},
                       {"index", i % prototypes}});
    }
    return out;
}
