// Content that an earlier build step wrote (the level files of the level builder, the atlases
// and font fields of the bitmap-font builder), taken into the bundle as it stands.
#include "Tools/BundleBuilder/ContentGenerators.h"

#include "Tools/BundleBuilder/ContentError.h"

#include <fstream>
#include <sstream>

namespace
{
std::string& BuiltFilesFolder()
{
    static std::string folder = ".";
    return folder;
}
} // namespace

void SetBuiltFilesFolder(const std::string& folder) { BuiltFilesFolder() = folder; }

bool IsRelativePathInside(const std::string& path)
{
    return !path.empty() && path[0] != '/' && path != ".." && path.rfind("../", 0) != 0 && path.find("/../") == std::string::npos &&
           !(path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}

namespace
{
std::string CheckedBuiltPath(const GeneratorParameters& parameters)
{
    const Json& value = parameters.Value("path");
    if (!value.is_string() || value.get<std::string>().empty())
        throw ContentError("parameter \"path\" expects a relative file path, got " + value.dump());
    const std::string path = value.get<std::string>();
    if (!IsRelativePathInside(path))
        throw ContentError("parameter \"path\" must stay inside the output folder, got " + value.dump());
    return path;
}
} // namespace

// "builtFile": {"path"}. The bytes of the file at `path`, relative to the builder's output
// folder; the path stays inside it (no absolute path, no "..").
Json GenerateBuiltFile(const GeneratorParameters& parameters)
{
    const std::string path = CheckedBuiltPath(parameters);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(BuiltFilesFolder() + "/" + path, bytes))
        throw ContentError("no built file \"" + path + "\" in " + BuiltFilesFolder());
    return Json::binary(std::move(bytes));
}

// "builtValue": {"path", "key"}. The value under `key` ("a/b" for "b" inside "a") in the JSON
// object of the file at `path` (as for "builtFile"): the font fields the bitmap-font builder
// wrote.
Json GenerateBuiltValue(const GeneratorParameters& parameters)
{
    const std::string path = CheckedBuiltPath(parameters);
    const Json& key = parameters.Value("key");
    if (!key.is_string())
        throw ContentError("parameter \"key\" expects a text, got " + key.dump());
    std::ifstream in(BuiltFilesFolder() + "/" + path);
    if (!in)
        throw ContentError("no built file \"" + path + "\" in " + BuiltFilesFolder());
    std::stringstream text;
    text << in.rdbuf();
    const Json document = Json::parse(text.str(), nullptr, false);
    if (!document.is_object())
        throw ContentError("built file \"" + path + "\" is not a JSON object");
    // "a/b" names the value "b" of the object under "a".
    const Json* value = &document;
    std::string rest = key.get<std::string>();
    for (;;)
    {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        auto it = value->is_object() ? value->find(part) : value->end();
        if (!value->is_object() || it == value->end())
            throw ContentError("built file \"" + path + "\" has no \"" + key.get<std::string>() + "\"");
        value = &*it;
        if (slash == std::string::npos)
            return *value;
        rest = rest.substr(slash + 1);
    }
}
