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

ShapeFigure ReadShapeFigure(const GeneratorParameters& parameters, const std::string& what)
{
    static const char* const kShapes[] = {"disc", "square", "diamond", "ring", "cross", "star"};
    static const char* const kMarks[] = {"none", "rows", "columns", "dot", "frame"};
    auto pick = [&what](const Json& value, const char* const* names, int count, const char* field) {
        for (int i = 0; i < count; ++i)
            if (value.is_string() && value.get<std::string>() == names[i])
                return i;
        std::string known;
        for (int i = 0; i < count; ++i)
            known += (i ? ", " : "") + std::string(names[i]);
        throw ContentError(what + "\"" + field + "\" names none of " + known + ", got " + value.dump());
    };
    ShapeFigure figure;
    figure.shape = pick(parameters.Value("shape"), kShapes, 6, "shape");
    figure.colour = parameters.Colour(parameters.Value("colour"), what + "\"colour\"");
    figure.background = parameters.Colour(parameters.Value("background"), what + "\"background\"");
    figure.mark = pick(parameters.Value("mark"), kMarks, 5, "mark");
    figure.markColour = parameters.Colour(parameters.Value("markColour"), what + "\"markColour\"");
    return figure;
}

const std::vector<uint8_t>& ShapePixel(const ShapeFigure& figure, int64_t width, int64_t height, int64_t x, int64_t y)
{
    const double halfW = width / 2.0, halfH = height / 2.0, radiusW = width * 3.0 / 8.0, radiusH = height * 3.0 / 8.0;
    const double u = (x + 0.5 - halfW) / radiusW, v = (y + 0.5 - halfH) / radiusH;
    const double r = std::sqrt(u * u + v * v);
    bool inside = false;
    switch (figure.shape)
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
    switch (figure.mark)
    {
    case 1: marked = inside && std::fabs(v) <= 0.22; break;
    case 2: marked = inside && std::fabs(u) <= 0.22; break;
    case 3: marked = r <= 0.3; break;
    case 4: marked = x < width / 16 || y < height / 16 || x >= width - width / 16 || y >= height - height / 16; break;
    default: break;
    }
    return marked ? figure.markColour : inside ? figure.colour : figure.background;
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
    const ShapeFigure figure = ReadShapeFigure(parameters, "parameter ");
    Json::binary_t image = NewImage(size, size);
    for (int64_t y = 0; y < size; ++y)
        for (int64_t x = 0; x < size; ++x)
        {
            const std::vector<uint8_t>& pixel = ShapePixel(figure, size, size, x, y);
            for (int c = 0; c < 4; ++c)
                image[size_t((y * size + x) * 4 + c)] = pixel[size_t(c)];
        }
    return Json::binary(std::move(image));
}

// "guiFrame": {"width", "height", "edge", "fill", "edgeColour", "fillColour"[, "bar", "barColour"]
// [, "box", "mark", "markColour"]}. The background of a GUI style: a rectangle whose outer
// `edge` pixels are the edge colour and whose inside is the fill colour, for nine-slicing with
// borders of at least `edge`. A `bar` paints the top `bar` rows of the inside in the bar colour
// (a window's title). A `box` keeps the frame to the left `box` × `box` pixels, vertically
// centred, the rest transparent (a toggle's check box); `mark` then draws a centred square of
// that many pixels in the mark colour inside it (the check). One image per look and state, so
// the skin's states differ only by their parameters.
Json GenerateGUIFrame(const GeneratorParameters& parameters)
{
    const int64_t width = parameters.Integer("width", 1, kMaximumImageSide);
    const int64_t height = parameters.Integer("height", 1, kMaximumImageSide);
    const int64_t edge = parameters.Integer("edge", 0, kMaximumImageSide);
    const std::vector<uint8_t> edgeColour = parameters.Colour(parameters.Value("edgeColour"), "parameter \"edgeColour\"");
    const std::vector<uint8_t> fillColour = parameters.Colour(parameters.Value("fillColour"), "parameter \"fillColour\"");
    const int64_t bar = parameters.Has("bar") ? parameters.Integer("bar", 0, kMaximumImageSide) : 0;
    const std::vector<uint8_t> barColour = bar ? parameters.Colour(parameters.Value("barColour"), "parameter \"barColour\"") : fillColour;
    const int64_t box = parameters.Has("box") ? parameters.Integer("box", 1, kMaximumImageSide) : 0;
    const int64_t mark = parameters.Has("mark") ? parameters.Integer("mark", 0, kMaximumImageSide) : 0;
    const std::vector<uint8_t> markColour = mark ? parameters.Colour(parameters.Value("markColour"), "parameter \"markColour\"") : fillColour;
    if (box > width || box > height)
        throw ContentError("parameter \"box\" (" + std::to_string(box) + ") must fit the image");
    Json::binary_t image = NewImage(width, height);
    // The frame's rectangle in image rows from the top.
    const int64_t frameWidth = box ? box : width, frameHeight = box ? box : height;
    const int64_t top = box ? (height - box) / 2 : 0;
    const std::vector<uint8_t> clear(4, 0);
    for (int64_t rowFromTop = 0; rowFromTop < height; ++rowFromTop)
        for (int64_t x = 0; x < width; ++x)
        {
            const int64_t fy = rowFromTop - top;
            const std::vector<uint8_t>* pixel = &clear;
            if (x < frameWidth && fy >= 0 && fy < frameHeight)
            {
                const bool onEdge = x < edge || fy < edge || x >= frameWidth - edge || fy >= frameHeight - edge;
                const int64_t markStart = (frameWidth - mark) / 2;
                const bool marked = mark && x >= markStart && x < markStart + mark && fy >= (frameHeight - mark) / 2 && fy < (frameHeight - mark) / 2 + mark;
                pixel = onEdge ? &edgeColour : marked ? &markColour : fy - edge < bar ? &barColour : &fillColour;
            }
            const int64_t y = height - 1 - rowFromTop;
            for (int c = 0; c < 4; ++c)
                image[size_t((y * width + x) * 4 + c)] = (*pixel)[size_t(c)];
        }
    return Json::binary(std::move(image));
}
