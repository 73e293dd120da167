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
// A script component names its script class, and its fields are the script's stored fields
// (on a game object, or standing alone as a scriptable object):
//
//   {"class": "MonoBehaviour", "name": "Board/Logic", "script": "Game.BoardLogic",
//    "fields": {"m_GameObject": "@Board", "m_Enabled": true, "speed": 2.5, "next": "@Tile/Logic"}}
//
// Scenes may be described by name: "Scenes/<Name>.json" describes the scene that mainData's
// BuildSettings lists as <Name> (entry i >= 1 is the file "level<i - 1>"), so adding a scene
// is adding its file and its name to the list. Its objects are referred to from its own file.
//
// Any list (the objects, or a list field) may hold a repeat, which stands for its "each" item
// (or items) once per index, nested repeats outermost first. Inside it "{row}" in a name, key or
// text becomes the index, and {"$index": "row", "times": t, "plus": p} the number p + t × row:
//
//   {"$for": "row", "count": 9, "each": [{"class": "GameObject", "name": "Tile {row}"},
//       {"class": "Transform", "name": "Tile {row}/Transform",
//        "fields": {"m_LocalPosition": {"x": {"$index": "row", "times": 0.5, "plus": -2}, "y": 0, "z": 0}}}]}
//
// {"$crc32": "text"} stands for the CRC-32 of the text, the number the animator names states,
// parameters, values and paths by (a path's is that of its text, "Root/Arm").
#pragma once

#include "Tools/BundleBuilder/TypeTreeValues.h"

#include <string>
#include <vector>

// The bundle's first data file: the global managers and the scene list.
inline constexpr const char* kFirstDataFile = "mainData";

struct ObjectDescription
{
    std::string name;
    std::string className;
    int classID = 0;
    int pathID = 0;
    bool pathIDGiven = false; // fixed by the description rather than assigned
    std::string script;       // a script component's script class, "Namespace.Class"
    Json fields = Json::object();
};

struct FileDescription
{
    std::string source;     // the description, relative to its folder ("mainData.json")
    std::string bundlePath; // the file it describes, relative to the output folder ("mainData")
    std::string sceneName;  // a scene described by name ("Scenes/<Name>.json"), else empty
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
// Every "*.json" below `folder`, sorted by path, with its scenes placed by the scene list. Two
// descriptions of paths that differ only in case are refused (the engine compares file names
// without case).
std::vector<FileDescription> LoadDescriptionFolder(const std::string& folder);

// A bundle built over another (the test bundle over the game's): the files of `folder`, and
// every file of `baseFolder` that `folder` does not describe (scenes only when the scene list
// names them). When both describe "mainData", it holds the objects of `folder` and the base's
// global managers of the classes `folder` does not describe, so the bundles share their settings
// while each has its own first scene, scene list, resources index and assemblies. The base's
// descriptions are named "<last folder name of the base>/<path>" in messages.
std::vector<FileDescription> LoadLayeredDescriptions(const std::string& baseFolder, const std::string& folder);
