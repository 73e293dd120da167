// Generated content: a description names a generator and its parameters in place of a value,
// `{"$generate": "checker", "width": 64, ...}`, and the generator makes the value (bytes for
// images and sounds). Generators are pure functions of their parameters, so the bundle is
// reproducible. Images are RGBA, 8 bits a channel, rows bottom-up; sounds are 16-bit signed
// little-endian samples.
#pragma once

#include "Tools/BundleBuilder/TypeTreeValues.h"

#include <string>
#include <vector>

// The largest width and height an image generator makes.
constexpr int64_t kMaximumImageSide = 4096;

// Reads a generator's parameters strictly: a parameter it does not ask for is refused.
class GeneratorParameters
{
public:
    explicit GeneratorParameters(const Json& request) : m_Request(request) {}

    int64_t Integer(const char* name, int64_t min, int64_t max) const;
    double Real(const char* name, double min, double max) const;
    // [r, g, b, a], each 0 to 255.
    std::vector<uint8_t> Colour(const Json& value, const std::string& what) const;
    const Json& Value(const char* name) const;
    // Whether the request gives the optional parameter.
    bool Has(const char* name) const { return m_Request.contains(name); }
    // Every parameter but "$generate", all counted as read: for generators whose input a
    // strict reader of its own checks.
    Json TakeAll() const;
    // Refuses the parameters not read.
    void CheckAllRead() const;

private:
    const Json& m_Request;
    mutable std::vector<std::string> m_Read;
};

using ContentGenerator = Json (*)(const GeneratorParameters& parameters);

// The generators, by name (the table is in ContentGenerators.cpp; each generator lives in
// Tools/BundleBuilder/Generators/).
Json GenerateAtlasImage(const GeneratorParameters& parameters);       // "atlasImage": images packed into one texture
Json GenerateAtlasDescription(const GeneratorParameters& parameters); // "atlasDescription": the packed images' description
Json GenerateBands(const GeneratorParameters& parameters);   // "bands": horizontal colour bands
Json GenerateChecker(const GeneratorParameters& parameters); // "checker": a checkerboard
Json GenerateBlob(const GeneratorParameters& parameters);    // "blob": an opaque disc with a round hole
Json GenerateSoftDot(const GeneratorParameters& parameters); // "softDot": a dot fading to its rim, or a sheet of shrinking ones
Json GenerateShape(const GeneratorParameters& parameters);   // "shape": a filled figure with a mark, for flat looks
Json GenerateGUIFrame(const GeneratorParameters& parameters); // "guiFrame": a GUI style's bordered background
Json GenerateTone(const GeneratorParameters& parameters);    // "tone": a sine tone
Json GenerateWavTone(const GeneratorParameters& parameters); // "wavTone": a sine tone as a WAV file
Json GenerateOggTone(const GeneratorParameters& parameters); // "oggTone": a sine tone as an Ogg Vorbis file
Json GenerateBuiltFile(const GeneratorParameters& parameters); // "builtFile": a file an earlier build step wrote
Json GenerateBuiltValue(const GeneratorParameters& parameters); // "builtValue": a value in a JSON file an earlier build step wrote
Json GenerateMesh(const GeneratorParameters& parameters);      // "mesh": a named primitive's stored Mesh fields
Json GenerateVertexResource(const GeneratorParameters& parameters); // "vertexResource": the quads a pool mesh is filled from
Json GenerateMuscleClip(const GeneratorParameters& parameters); // "muscleclip": an Animator clip's stored fields from keyed curves
Json GenerateAvatar(const GeneratorParameters& parameters);     // "avatar": an Avatar's stored fields from a bone table
Json GenerateShaderVariants(const GeneratorParameters& parameters); // "shaderVariants": a shader text with keyword variants
Json GenerateNavTileSet(const GeneratorParameters& parameters); // "navTileSet": a navigation tile set
Json GenerateProceduralPackage(const GeneratorParameters& parameters); // "proceduralPackage": a procedural-texture package
Json GenerateHeightmap(const GeneratorParameters& parameters);    // "heightmap": a seeded terrain heightmap with its node data
Json GenerateSplatWeights(const GeneratorParameters& parameters); // "splatWeights": splat weights from that heightmap
Json GenerateDetailPatches(const GeneratorParameters& parameters); // "detailPatches": seeded detail object counts per patch
Json GenerateTreeInstances(const GeneratorParameters& parameters); // "treeInstances": seeded trees standing on that heightmap
// The figure of a flat look, shared by "shape" and the atlas images that carry one: "shape",
// "colour", "background", "mark" and "markColour" as "shape" reads them (`what` starts each
// message). A pixel of a width x height box, counted from its bottom-left, samples the
// figure stretched over the box at the pixel's centre.
struct ShapeFigure
{
    int shape = 0, mark = 0;
    std::vector<uint8_t> colour, background, markColour;
};
ShapeFigure ReadShapeFigure(const GeneratorParameters& parameters, const std::string& what);
const std::vector<uint8_t>& ShapePixel(const ShapeFigure& figure, int64_t width, int64_t height, int64_t x, int64_t y);
// The bytes of the file at `path` in one read sized by the file (a byte-by-byte stream read of
// a rasterised picture cost more than drawing it); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Whether a path names a file under a folder: relative, with no ".." part.
bool IsRelativePathInside(const std::string& path);
// Art sources (SVG) for atlas images: the folder their paths are relative to ("Art" until set)
// and the folder that keeps their rasterised images between builds (none when empty).
void SetArtFolders(const std::string& sources, const std::string& cache);
// The straight-alpha RGBA pixels, rows from the top, of the art source at `path` drawn into a
// width x height box (librsvg keeps the drawing's aspect ratio, centred); throws ContentError
// naming the file with librsvg's message when it is missing or cannot be drawn.
std::vector<uint8_t> RasteriseArt(const std::string& path, int64_t width, int64_t height);
// How many images this process has rasterised (not taken from the cache).
int64_t RasterisedArtCount();
// The folder "builtFile" paths are relative to: the builder's output folder ("." until set).
void SetBuiltFilesFolder(const std::string& folder);

// The value a request stands for; throws ContentError for an unknown generator or bad
// parameters.
Json RunContentGenerator(const Json& request);
// The registered names, sorted.
std::vector<std::string> ContentGeneratorNames();
