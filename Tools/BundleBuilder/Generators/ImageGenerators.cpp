// Images made from parameters: RGBA, rows bottom-up.
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
Json::binary_t NewImage(int64_t width, int64_t height) { return Json::binary_t(std::vector<uint8_t>(size_t(width * height * 4))); }
} // namespace

// "bands": {"width", "height", "bands": [{"weight", "colour"}, ...]}. Horizontal bands from
// the bottom up; band i covers the rows from height × (weights before it) / (all weights),
// rounded down, so the bands fill the image exactly.
Json GenerateBands(const GeneratorParameters& parameters)
{
    const int64_t width = parameters.Integer("width", 1, kMaximumImageSide);
    const int64_t height = parameters.Integer("height", 1, kMaximumImageSide);
    const Json& bands = parameters.Value("bands");
    if (!bands.is_array() || bands.empty())
        throw ContentError("parameter \"bands\" expects a list of {\"weight\", \"colour\"}, got " + bands.dump());
    std::vector<int64_t> weights;
    std::vector<std::vector<uint8_t>> colours;
    int64_t total = 0;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const std::string what = "band " + std::to_string(i);
        const Json& band = bands[i];
        if (!band.is_object() || band.size() != 2 || !band.contains("weight") || !band.contains("colour"))
            throw ContentError(what + " expects {\"weight\", \"colour\"}, got " + band.dump());
        GeneratorParameters fields(band);
        weights.push_back(fields.Integer("weight", 1, 1 << 20));
        colours.push_back(parameters.Colour(band["colour"], what));
        total += weights.back();
    }
    Json::binary_t image = NewImage(width, height);
    int64_t before = 0;
    for (size_t b = 0; b < weights.size(); ++b)
    {
        const int64_t first = height * before / total;
        before += weights[b];
        const int64_t end = height * before / total;
        for (int64_t y = first; y < end; ++y)
            for (int64_t x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    image[size_t((y * width + x) * 4 + c)] = colours[b][size_t(c)];
    }
    return Json::binary(std::move(image));
}

// "checker": {"width", "height", "cell", "colours": [first, second]}. Square cells of `cell`
// pixels, the first colour at the bottom-left.
Json GenerateChecker(const GeneratorParameters& parameters)
{
    const int64_t width = parameters.Integer("width", 1, kMaximumImageSide);
    const int64_t height = parameters.Integer("height", 1, kMaximumImageSide);
    const int64_t cell = parameters.Integer("cell", 1, kMaximumImageSide);
    const Json& colours = parameters.Value("colours");
    if (!colours.is_array() || colours.size() != 2)
        throw ContentError("parameter \"colours\" expects two colours, got " + colours.dump());
    const std::vector<uint8_t> first = parameters.Colour(colours[0], "colour 0");
    const std::vector<uint8_t> second = parameters.Colour(colours[1], "colour 1");
    Json::binary_t image = NewImage(width, height);
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
        {
            const std::vector<uint8_t>& colour = ((x / cell + y / cell) % 2) ? second : first;
            for (int c = 0; c < 4; ++c)
                image[size_t((y * width + x) * 4 + c)] = colour[size_t(c)];
        }
    return Json::binary(std::move(image));
}

// "blob": {"size", "radius", "hole", "colour"}. A square image holding an opaque disc of the
// colour with a round transparent hole at its centre (radius and hole as fractions of the
// side), transparent around it: the outline a polygon collider traces from a sprite. Each pixel
// is sampled at its centre.
Json GenerateBlob(const GeneratorParameters& parameters)
{
    const int64_t size = parameters.Integer("size", 1, kMaximumImageSide);
    const double radius = parameters.Real("radius", 0.0, 0.5);
    const double hole = parameters.Real("hole", 0.0, 0.5);
    const std::vector<uint8_t> colour = parameters.Colour(parameters.Value("colour"), "colour");
    Json::binary_t image = NewImage(size, size);
    const double centre = double(size) * 0.5;
    for (int64_t y = 0; y < size; ++y)
        for (int64_t x = 0; x < size; ++x)
        {
            const double dx = (double(x) + 0.5 - centre) / double(size), dy = (double(y) + 0.5 - centre) / double(size);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= radius && d >= hole)
                for (int c = 0; c < 4; ++c)
                    image[size_t((y * size + x) * 4 + c)] = colour[size_t(c)];
        }
    return Json::binary(std::move(image));
}

// "softDot": {"size", "falloff", "tiles", "colour"}. A round dot that fades from the colour at
// its centre to nothing at its rim: at distance d from the centre, as a fraction of the
// radius, every channel is the colour's times (1 - d)^falloff (0 from the rim outwards), so
// colour and coverage fade together and the dot suits additive and alpha blending alike. With
// `tiles` above 1 the square image is a sheet of tiles x tiles frames, read from the top-left
// row by row; frame k of n holds a dot of radius (n - k) / n of its tile, so the sheet plays a
// shrinking spark. Each pixel is sampled at its centre; channels are rounded to nearest.
Json GenerateSoftDot(const GeneratorParameters& parameters)
{
    const int64_t size = parameters.Integer("size", 1, kMaximumImageSide);
    const double falloff = parameters.Real("falloff", 0.0, 64.0);
    const int64_t tiles = parameters.Integer("tiles", 1, 64);
    const std::vector<uint8_t> colour = parameters.Colour(parameters.Value("colour"), "parameter \"colour\"");
    if (size % tiles != 0)
        throw ContentError("parameter \"size\" must be a multiple of \"tiles\" (" + std::to_string(tiles) + "), got " + std::to_string(size));
    const int64_t tile = size / tiles;
    const int64_t frames = tiles * tiles;
    Json::binary_t image = NewImage(size, size);
    for (int64_t y = 0; y < size; ++y)
        for (int64_t x = 0; x < size; ++x)
        {
            const int64_t rowFromTop = tiles - 1 - y / tile;
            const int64_t frame = rowFromTop * tiles + x / tile;
            const double radius = 0.5 * double(tile) * double(frames - frame) / double(frames);
            const double dx = double(x % tile) + 0.5 - 0.5 * double(tile);
            const double dy = double(y % tile) + 0.5 - 0.5 * double(tile);
            const double d = std::sqrt(dx * dx + dy * dy) / radius;
            const double coverage = d < 1.0 ? std::pow(1.0 - d, falloff) : 0.0;
            for (int c = 0; c < 4; ++c)
                image[size_t((y * size + x) * 4 + c)] = uint8_t(std::lround(colour[size_t(c)] * coverage));
        }
    return Json::binary(std::move(image));
}

// "shape": {"size", "shape", "colour", "background", "mark", "markColour"}. A square image of
// `size` pixels holding one filled figure in `colour` over `background`: "disc", "square"
// (rounded a little), "diamond", "ring", "cross" or "star" (five points), filling the image
// but a margin of one eighth. `mark` draws over it in `markColour`: "none", "rows" (a
// horizontal band through the middle), "columns" (a vertical band), "dot" (a centre disc) or
// "frame" (a border one sixteenth of the size wide). Each pixel is sampled at its centre, so
// the looks of a game's pieces and tiles are made from a few numbers and differ by figure and
// mark at a glance.
Json GenerateShape(const GeneratorParameters& parameters)
{
    const int64_t size = parameters.Integer("size", 4, kMaximumImageSide);
    const Json& shapeName = parameters.Value("shape");
    const std::vector<uint8_t> colour = parameters.Colour(parameters.Value("colour"), "parameter \"colour\"");
    const std::vector<uint8_t> background = parameters.Colour(parameters.Value("background"), "parameter \"background\"");
    const Json& markName = parameters.Value("mark");
    const std::vector<uint8_t> markColour = parameters.Colour(parameters.Value("markColour"), "parameter \"markColour\"");
    static const char* const kShapes[] = {"disc", "square", "diamond", "ring", "cross", "star"};
    static const char* const kMarks[] = {"none", "rows", "columns", "dot", "frame"};
    auto pick = [](const Json& value, const char* const* names, int count, const char* what) {
        for (int i = 0; i < count; ++i)
            if (value.is_string() && value.get<std::string>() == names[i])
                return i;
        std::string known;
        for (int i = 0; i < count; ++i)
            known += (i ? ", " : "") + std::string(names[i]);
        throw ContentError(std::string("parameter \"") + what + "\" names none of " + known + ", got " + value.dump());
    };
    const int shape = pick(shapeName, kShapes, 6, "shape");
    const int mark = pick(markName, kMarks, 5, "mark");
    Json::binary_t image = NewImage(size, size);
    const double half = size / 2.0, radius = size * 3.0 / 8.0;
    for (int64_t y = 0; y < size; ++y)
        for (int64_t x = 0; x < size; ++x)
        {
            const double u = (x + 0.5 - half) / radius, v = (y + 0.5 - half) / radius;
            const double r = std::sqrt(u * u + v * v);
            bool inside = false;
            switch (shape)
            {
            case 0: inside = r <= 1.0; break;
            case 1: inside = std::max(std::fabs(u), std::fabs(v)) <= 1.0 && !(std::fabs(u) > 0.8 && std::fabs(v) > 0.8 && std::hypot(std::fabs(u) - 0.8, std::fabs(v) - 0.8) > 0.2); break;
            case 2: inside = std::fabs(u) + std::fabs(v) <= 1.0; break;
            case 3: inside = r <= 1.0 && r >= 0.55; break;
            case 4: inside = (std::fabs(u) <= 0.35 && std::fabs(v) <= 1.0) || (std::fabs(v) <= 0.35 && std::fabs(u) <= 1.0); break;
            default:
            {
                // Five points: the radius of the outline swings between 1 and 0.45 with the angle.
                const double angle = std::atan2(u, v);
                const double phase = std::fmod(std::fabs(angle) * 5.0 / (2.0 * M_PI), 1.0);
                const double edge = 0.45 + 0.55 * std::fabs(1.0 - 2.0 * phase);
                inside = r <= edge;
                break;
            }
            }
            bool marked = false;
            switch (mark)
            {
            case 1: marked = inside && std::fabs(v) <= 0.22; break;
            case 2: marked = inside && std::fabs(u) <= 0.22; break;
            case 3: marked = r <= 0.3; break;
            case 4: marked = x < size / 16 || y < size / 16 || x >= size - size / 16 || y >= size - size / 16; break;
            default: break;
            }
            const std::vector<uint8_t>& pixel = marked ? markColour : inside ? colour : background;
            for (int c = 0; c < 4; ++c)
                image[size_t((y * size + x) * 4 + c)] = pixel[size_t(c)];
        }
    return Json::binary(std::move(image));
}
