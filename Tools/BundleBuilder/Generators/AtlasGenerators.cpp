// Sprite atlases: images packed into one texture, and the big-endian description the game's
// atlas component reads (format 2: a byte 2, a signed 16-bit count, then per image its name as
// a 16-bit character count and UTF-8 characters, x, y (from the top), width, height and four
// further values, each signed 16-bit). Both generators take the same parameters and pack the
// same way, so a texture and its description agree. An atlas drawn at a density of 2 is the
// same packing with every length doubled: its texture is twice as wide and high, its art
// sources are rasterised at twice their size, and its description stays in the units of
// density 1, so one table of names and places serves the atlas at either density.
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
// 3 x 5 patterns of the ten digits and the slash, rows from the top, bit 2 the left column.
constexpr uint8_t kDigitRows[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {1, 1, 2, 4, 4},
};
constexpr int kSlashPattern = 10;
constexpr int64_t kMaximumOutline = 8;

struct AtlasImage
{
    std::string name;
    int64_t width = 0, height = 0;
    int64_t x = 0, y = 0; // from the texture's top-left
    std::vector<uint8_t> colour;
    int digit = -1; // a pattern (digit or slash) drawn in the colour on a clear ground, else a solid rectangle
    int64_t scale = 1;
    int64_t outline = 0; // the pattern grown by this many pixels on every side (an outline glyph)
    std::string number; // digits drawn in `ink` over the solid rectangle, centred (a numbered icon)
    std::vector<uint8_t> ink;

    // Whether the number's digits, in blocks of `scale` pixels one block apart, cover the pixel
    // (dx, dy) from the top-left of the rectangle.
    bool NumberCovers(int64_t dx, int64_t dy) const
    {
        const int64_t count = int64_t(number.size());
        const int64_t textWidth = (4 * count - 1) * scale, textHeight = 5 * scale;
        const int64_t x = dx - (width - textWidth) / 2, y = dy - (height - textHeight) / 2;
        if (x < 0 || y < 0 || x >= textWidth || y >= textHeight)
            return false;
        const int64_t cell = x / scale, column = cell % 4;
        if (column == 3)
            return false;
        const int pattern = number[size_t(cell / 4)] - '0';
        return (kDigitRows[pattern][y / scale] >> (2 - column)) & 1;
    }
    bool figured = false; // a flat look's figure stretched over the image (the "shape" generator's)
    ShapeFigure figure;
    std::string svg; // an art source drawn into the image
    std::vector<uint8_t> ground; // the colour an art source's clear parts take (their alpha kept), or none

    // Whether the pattern, grown by the outline, covers the pixel (dx, dy) from the top-left.
    bool Covers(int64_t dx, int64_t dy) const
    {
        for (int64_t oy = -outline; oy <= outline; ++oy)
            for (int64_t ox = -outline; ox <= outline; ++ox)
            {
                const int64_t cx = dx - 1 - outline + ox, cy = dy - 1 - outline + oy;
                if (cx >= 0 && cy >= 0 && cx < 3 * scale && cy < 5 * scale && (kDigitRows[digit][cy / scale] >> (2 - cx / scale)) & 1)
                    return true;
            }
        return false;
    }
};

struct Atlas
{
    int64_t width = 0, height = 0, padding = 0;
    int64_t density = 1; // texture pixels per unit of the places and sizes
    std::vector<AtlasImage> images;
};

// An image's size and place are read up to this bound, past any atlas, so that the fit check
// refuses an image larger than its atlas by its name and both sizes rather than by a bare
// parameter range.
constexpr int64_t kLargestImageField = int64_t(1) << 24;

// Reads the parameters and packs the images in rows from the top-left, left to right.
Atlas Pack(const GeneratorParameters& parameters)
{
    Atlas atlas;
    atlas.width = parameters.Integer("width", 1, kMaximumImageSide);
    atlas.height = parameters.Integer("height", 1, kMaximumImageSide);
    atlas.padding = parameters.Integer("padding", 0, 64);
    if (parameters.Has("density"))
        atlas.density = parameters.Integer("density", 1, 2);
    if (atlas.width * atlas.density > kMaximumImageSide || atlas.height * atlas.density > kMaximumImageSide)
        throw ContentError("the " + std::to_string(atlas.width) + " x " + std::to_string(atlas.height) + " atlas at density " +
                           std::to_string(atlas.density) + " is larger than " + std::to_string(kMaximumImageSide) + " pixels a side");
    const Json& images = parameters.Value("images");
    if (!images.is_array() || images.empty() || images.size() > 32767)
        throw ContentError("parameter \"images\" expects a list of images, got " + images.dump());
    int64_t penX = atlas.padding, penY = atlas.padding, rowHeight = 0;
    for (size_t i = 0; i < images.size(); ++i)
    {
        const std::string what = "image " + std::to_string(i);
        const Json& entry = images[i];
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            throw ContentError(what + " expects {\"name\", \"colour\", \"width\" and \"height\" or \"digit\" or \"character\" and \"scale\"}, got " + entry.dump());
        GeneratorParameters fields(entry);
        AtlasImage image;
        image.name = fields.Value("name").get<std::string>();
        if (image.name.empty() || image.name.size() > 255)
            throw ContentError(what + ": the name must have 1 to 255 characters");
        for (const AtlasImage& other : atlas.images)
            if (other.name == image.name)
                throw ContentError(what + ": the name \"" + image.name + "\" is used twice");
        if (entry.contains("svg"))
        {
            const Json& path = fields.Value("svg");
            image.svg = path.is_string() ? path.get<std::string>() : "";
            if (!IsRelativePathInside(image.svg))
                throw ContentError(what + ": \"svg\" expects a relative path inside the art folder, got " + path.dump());
            if (entry.contains("background"))
                image.ground = parameters.Colour(fields.Value("background"), what);
        }
        else if (entry.contains("shape"))
        {
            image.figure = ReadShapeFigure(fields, what + ": ");
            image.colour = image.figure.colour;
            image.figured = true;
        }
        else
            image.colour = parameters.Colour(fields.Value("colour"), what);
        if (entry.contains("digit") || entry.contains("character"))
        {
            if (entry.contains("digit"))
                image.digit = int(fields.Integer("digit", 0, 9));
            else
            {
                const Json& c = fields.Value("character");
                const std::string text = c.is_string() ? c.get<std::string>() : "";
                if (text.size() != 1 || !(std::isdigit(uint8_t(text[0])) || text[0] == '/'))
                    throw ContentError(what + ": \"character\" expects one of \"0\"-\"9\" or \"/\", got " + c.dump());
                image.digit = text[0] == '/' ? kSlashPattern : text[0] - '0';
            }
            image.scale = fields.Integer("scale", 1, 64);
            if (entry.contains("outline"))
                image.outline = fields.Integer("outline", 0, kMaximumOutline);
            image.width = 3 * image.scale + 2 + 2 * image.outline;
            image.height = 5 * image.scale + 2 + 2 * image.outline;
        }
        else
        {
            image.width = fields.Integer("width", 1, kLargestImageField);
            image.height = fields.Integer("height", 1, kLargestImageField);
            if (entry.contains("number"))
            {
                const Json& n = fields.Value("number");
                image.number = n.is_string() ? n.get<std::string>() : "";
                if (image.number.empty() || image.number.size() > 8 ||
                    !std::all_of(image.number.begin(), image.number.end(), [](char c) { return std::isdigit(uint8_t(c)) != 0; }))
                    throw ContentError(what + ": \"number\" expects 1 to 8 digits, got " + n.dump());
                image.ink = parameters.Colour(fields.Value("ink"), what);
                image.scale = fields.Integer("scale", 1, 64);
                if ((4 * int64_t(image.number.size()) - 1) * image.scale > image.width || 5 * image.scale > image.height)
                    throw ContentError(what + ": the number \"" + image.number + "\" does not fit into the image");
            }
        }
        const bool placed = entry.contains("x") || entry.contains("y");
        if (placed)
        {
            image.x = fields.Integer("x", 0, kLargestImageField);
            image.y = fields.Integer("y", 0, kLargestImageField);
        }
        fields.CheckAllRead();
        if (!placed && penX + image.width + atlas.padding > atlas.width)
        {
            penX = atlas.padding;
            penY += rowHeight + atlas.padding;
            rowHeight = 0;
        }
        if (!placed)
        {
            image.x = penX;
            image.y = penY;
        }
        if (image.x + image.width + atlas.padding > atlas.width || image.y + image.height + atlas.padding > atlas.height)
            throw ContentError(what + " (\"" + image.name + "\", " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                               (placed ? " at " + std::to_string(image.x) + ", " + std::to_string(image.y) : std::string()) +
                               ") does not fit into the " + std::to_string(atlas.width) + " x " + std::to_string(atlas.height) + " atlas");
        for (const AtlasImage& other : atlas.images)
            if (image.x < other.x + other.width && other.x < image.x + image.width && image.y < other.y + other.height &&
                other.y < image.y + image.height)
                throw ContentError(what + " (\"" + image.name + "\") overlaps \"" + other.name + "\"");
        if (!placed)
        {
            penX += image.width + atlas.padding;
            rowHeight = std::max(rowHeight, image.height);
        }
        atlas.images.push_back(std::move(image));
    }
    return atlas;
}

void PutInt16(Json::binary_t& out, int64_t value)
{
    out.push_back(uint8_t((uint16_t(value) >> 8) & 0xff));
    out.push_back(uint8_t(uint16_t(value) & 0xff));
}
} // namespace

// "atlasImage": {"width", "height", "padding", optional "density" (1 or 2), "images": [{"name", "colour", "width", "height",
// optional "number", "ink" and "scale"} or {"name", "colour", "digit" or "character", "scale",
// optional "outline"} or {"name", "width", "height", "shape", "colour", "background", "mark",
// "markColour"} or {"name", "svg", "width", "height", optional "background"}, ...]}; any image may give its place "x", "y" (from the top-left) instead of
// being packed. The packed texture: solid rectangles (with a number's digits drawn over them in
// `ink`, centred, in blocks of `scale` pixels), a digit or slash drawn in blocks of `scale`
// pixels with a one-pixel clear border, grown by `outline` pixels on every side, or a flat
// look's figure stretched over the image as the "shape" generator draws it, or an art source
// drawn into the image by librsvg (its clear parts in the background's colour, their alpha
// kept, when one is given); the rest is clear.
// Images may not overlap.
Json GenerateAtlasImage(const GeneratorParameters& parameters)
{
    const Atlas atlas = Pack(parameters);
    parameters.CheckAllRead();
    const int64_t d = atlas.density, textureWidth = atlas.width * d, textureHeight = atlas.height * d;
    Json::binary_t image(std::vector<uint8_t>(size_t(textureWidth * textureHeight * 4)));
    for (const AtlasImage& i : atlas.images)
    {
        // The image's box in texture pixels; rows are stored bottom-up, the atlas counts them
        // from the top.
        const int64_t left = i.x * d, top = i.y * d, width = i.width * d, height = i.height * d;
        const auto at = [&](int64_t dx, int64_t dy) { return &image[size_t(((textureHeight - 1 - (top + dy)) * textureWidth + left + dx) * 4)]; };
        if (!i.svg.empty())
        {
            const std::vector<uint8_t> art = RasteriseArt(i.svg, width, height);
            for (int64_t dy = 0; dy < height; ++dy)
                for (int64_t dx = 0; dx < width; ++dx)
                {
                    const uint8_t* from = &art[size_t((dy * width + dx) * 4)];
                    uint8_t* to = at(dx, dy);
                    for (int c = 0; c < 3; ++c)
                        to[c] = i.ground.empty() ? from[c] : uint8_t((from[c] * from[3] + i.ground[size_t(c)] * (255 - from[3]) + 127) / 255);
                    to[3] = from[3];
                }
            continue;
        }
        for (int64_t dy = 0; dy < height; ++dy)
            for (int64_t dx = 0; dx < width; ++dx)
            {
                // Patterns and numbers are drawn in whole blocks, each unit pixel a d x d block;
                // a figure is sampled at the texture's own pixels.
                const int64_t ux = dx / d, uy = dy / d;
                if (i.digit >= 0 && !i.Covers(ux, uy))
                    continue;
                const std::vector<uint8_t>& pixel = !i.number.empty() && i.NumberCovers(ux, uy) ? i.ink
                                                    : i.figured ? ShapePixel(i.figure, width, height, dx, height - 1 - dy)
                                                                : i.colour;
                std::copy(pixel.begin(), pixel.begin() + 4, at(dx, dy));
            }
    }
    return Json::binary(std::move(image));
}

// "atlasDescription": the same parameters; the description of the packed images, in the units
// of density 1 whatever the density.
Json GenerateAtlasDescription(const GeneratorParameters& parameters)
{
    const Atlas atlas = Pack(parameters);
    parameters.CheckAllRead();
    Json::binary_t out;
    out.push_back(2);
    PutInt16(out, int64_t(atlas.images.size()));
    for (const AtlasImage& i : atlas.images)
    {
        // The count is of characters; names are kept to ASCII so bytes and characters agree.
        for (char c : i.name)
            if (uint8_t(c) >= 0x80)
                throw ContentError("atlas image name \"" + i.name + "\" must be ASCII");
        PutInt16(out, int64_t(i.name.size()));
        out.insert(out.end(), i.name.begin(), i.name.end());
        PutInt16(out, i.x);
        PutInt16(out, i.y);
        PutInt16(out, i.width);
        PutInt16(out, i.height);
        for (int e = 0; e < 4; ++e)
            PutInt16(out, 0);
    }
    return Json::binary(std::move(out));
}
