// The text descriptions of the bundle's files. `<folder>/<path>.json` describes the file
// `<output>/<path>`: a serialized file as a list of objects, or, for a path ending in ".png", an
// image. Reading is strict: the JSON must parse (errors give line and column), keys are not
// repeated, classes are registered, local names and path IDs are unique in their file.
//
//   {"objects": [{"class": "Transform", "name": "Tile/Transform", "pathID": 13,
//                 "fields": {"m_LocalPosition": {"x": 1, "y": 2, "z": 0}, "m_Father": "@Board/Transform"}}]}
//   {"width": 320, "height": 480, "pixels": {"$generate": "bands", ...}}
//
// An object without "pathID" takes the lowest ID above the previous object's that no object
// of the file fixes; "fields" may be left out (the class's defaults).
//
// Any list (the objects, or a list field) may hold a repeat, which stands for its "each" item
// (or items) once per index, nested repeats outermost first. Inside it "{row}" in a name, key or
// text becomes the index, and {"$index": "row", "times": t, "plus": p} the number p + t × row:
//
//   {"$for": "row", "count": 9, "each": [{"class": "GameObject", "name": "Tile {row}"},
//       {"class": "Transform", "name": "Tile {row}/Transform",
//        "fields": {"m_LocalPosition": {"x": {"$index": "row", "times": 0.5, "plus": -2}, "y": 0, "z": 0}}}]}
#pragma once

#include "Tools/BundleBuilder/TypeTreeValues.h"

#include <string>
#include <vector>

struct ObjectDescription
{
    std::string name;
    std::string className;
    int classID = 0;
    int pathID = 0;
    Json fields = Json::object();
};

struct FileDescription
{
    std::string source;     // the description, relative to its folder ("mainData.json")
    std::string bundlePath; // the file it describes, relative to the output folder ("mainData")
    bool isImage = false;
    std::vector<ObjectDescription> objects; // serialized files
    Json image;                             // images: {"width", "height", "pixels"}

    const ObjectDescription* FindObject(const std::string& name) const;
};

// A reference "@name" (in `currentFile`) or "file:@name".
struct ReferenceTarget
{
    std::string file;
    std::string name;
};
ReferenceTarget ParseReference(const std::string& text, const std::string& currentFile);

// Parses JSON text strictly: a syntax error reports "<source>: line L, column C: ...", a key
// given twice in one object is refused.
Json ParseDescriptionText(const std::string& text, const std::string& source);
// Reads one description (the object model must be started, for the class names).
FileDescription ParseFileDescription(const std::string& text, const std::string& source);
// Every "*.json" below `folder`, sorted by path. Two descriptions of paths that differ only in
// case are refused (the engine compares file names without case).
std::vector<FileDescription> LoadDescriptionFolder(const std::string& folder);
