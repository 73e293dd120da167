/*
 * Runs shell commands for tests and turns bundle descriptions and loaded engine objects into JSON
 * values that can be compared. The two description sets are loaded on first use and kept in
 * function statics, and loading them also sets the process-wide art and built-file folders. To
 * compare, one side fills a temporary object from its description and reads it back, while the
 * other reads the loaded object directly. Both sides spell references as "file:@name", so values
 * match although instance IDs differ.
 */
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

CommandResult RunCommandLine(const std::string& commandLine)
{
    CommandResult r;
    FILE* p = ::popen((commandLine + " 2>&1").c_str(), "r");
    // A pipe that cannot be opened leaves the defaults: exit code -1 and no output.
    if (!p)
        return r;
    char buf[512];
    // The loop ends when fread returns 0; appending by count keeps null bytes in the output.
    while (size_t n = std::fread(buf, 1, sizeof(buf), p))
        r.output.append(buf, n);
    const int status = ::pclose(p);
    // A command killed by a signal has no exit status, so it reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void UseSourceArtFolders()
{
    const char* source = std::getenv("QUARN_SOURCE");
    const char* data = std::getenv("QUARN_DATA");
    // The build's cache (beside the data folder) holds every source's image already.
    SetArtFolders(std::string(source ? source : ".") + "/Data/Art", data ? std::string(data) + "/../ArtCache" : std::string());
}

const std::vector<FileDescription>& SampleBundleDescriptions()
{
    // The lambda runs on the first call, so later changes to the environment variables have no
    // effect on this list. The built-file and art folders are set before loading because
    // descriptions may take content from them.
    static const std::vector<FileDescription> files = [] {
        const char* source = std::getenv("QUARN_SOURCE");
        // Files the build wrote before the bundle (the level files) are taken from the data folder.
        if (const char* data = std::getenv("QUARN_DATA"))
            SetBuiltFilesFolder(data);
        UseSourceArtFolders();
        return LoadDescriptionFolder(std::string(source ? source : ".") + "/Data/Bundle");
    }();
    return files;
}

const std::vector<FileDescription>& TestBundleDescriptions()
{
    // Kept apart from the sample list, since layering changes which files and objects exist.
    static const std::vector<FileDescription> files = [] {
        const std::string source = std::getenv("QUARN_SOURCE") ? std::getenv("QUARN_SOURCE") : ".";
        if (const char* data = std::getenv("QUARN_DATA"))
            SetBuiltFilesFolder(data);
        UseSourceArtFolders();
        return LoadLayeredDescriptions(source + "/Data/Bundle", source + "/Data/TestBundle");
    }();
    return files;
}

const FileDescription& SampleBundleFile(const std::string& bundlePath)
{
    for (const FileDescription& file : SampleBundleDescriptions())
        if (file.bundlePath == bundlePath)
            return file;
    throw ContentError("no description of " + bundlePath);
}

namespace
{
// A loaded object's instance ID as "file:@name" of its description, or the ID itself.
Json LoadedObjectName(int id, const std::vector<FileDescription>& files)
{
    int fileIndex = 0, pathID = 0;
    PersistentManager& manager = GetPersistentManager();
    if (!manager.GetRemapper().InstanceIDToSerializedIdentifier(id, fileIndex, pathID))
        return id;
    // This path may carry a folder in front, so the loop below compares its end: "/data/level0"
    // matches the bundle path "level0". A file that matches without holding the path ID does not
    // stop the search.
    const std::string path = manager.FileIndexToPathName(fileIndex);
    for (const FileDescription& file : files)
        if (path.size() >= file.bundlePath.size() &&
            path.compare(path.size() - file.bundlePath.size(), file.bundlePath.size(), file.bundlePath) == 0)
            for (const ObjectDescription& described : file.objects)
                if (described.pathID == pathID)
                    return file.bundlePath + ":@" + described.name;
    // Script assets are made while building, so no description names them: they go by the
    // name the builder gives them.
    if (auto* script = dynamic_cast<MonoScript*>(LoadObjectForInstanceID(id)))
        return GetLastPathNameComponent(path) + ":@" + ScriptAssetName(script->GetScriptFullClassName());
    return id;
}
} // namespace

Json LoadedObjectValues(Object& object, const std::vector<FileDescription>& files)
{
    return DescribeObjectValues(object, [&](int id) { return LoadedObjectName(id, files); }, ByteArrays::AsBinary);
}

Json DescribedObjectValues(const ObjectDescription& description, const FileDescription& file)
{
    // References stand for stand-in IDs that name their targets.
    std::map<int, std::string> names;
    auto resolve = [&](const std::string& reference, int) {
        const ReferenceTarget target = ParseReference(reference, file.bundlePath);
        // IDs run 2, 4, 6 and so on. A target referenced twice gets two IDs, but both map to the
        // same name, so the resulting values are equal.
        const int id = 2 * int(names.size() + 1);
        names[id] = target.file + ":@" + target.name;
        return id;
    };
    Object* object = Object::CreateByClassID(description.classID, 0, kMemBaseObject, kCreateObjectDefault);
    // Reset comes before filling so that fields the description leaves out hold the class's
    // defaults.
    object->Reset();
    FillObjectFromDescription(*object, description, file.source, resolve);
    Json values = DescribeObjectValues(
        *object, [&](int id) -> Json { return names.count(id) ? Json(names[id]) : Json(id); }, ByteArrays::AsBinary);
    // The values are already copied into JSON, so the temporary object can go.
    DestroySingleObject(object);
    return values;
}

Json DescribedObjectValuesInBundle(const ObjectDescription& description, const FileDescription& file,
                                   const std::vector<FileDescription>& files)
{
    auto instanceID = [&](const std::string& reference) {
        const ReferenceTarget target = ParseReference(reference, file.bundlePath);
        for (const FileDescription& f : files)
            if (f.bundlePath == target.file)
                if (const ObjectDescription* d = f.FindObject(target.name))
                    return GetPersistentManager().GetInstanceIDFromPathAndLocalID(f.bundlePath, d->pathID);
        throw ContentError("\"" + reference + "\" names no described object");
    };
    Object* object = Object::CreateByClassID(description.classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    // Stays null for an object without a script. Otherwise the script is attached before filling,
    // because the description's fields include those the script class declares.
    MonoScript* script = nullptr;
    if (!description.script.empty())
    {
        std::string assemblyName;
        ScriptingClassPtr klass = FindBundleScriptClass(description.script, assemblyName);
        if (!klass)
            throw ContentError("no script class " + description.script);
        script = static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->Init(klass);
        script->SetScriptClass(klass);
        static_cast<MonoBehaviour*>(object)->SetScript(PPtr<MonoScript>(script));
    }
    // Engine references keep stand-in IDs that name their targets (as DescribedObjectValues);
    // a script field holds a managed object, so its references are the loaded objects.
    std::map<int, std::string> names;
    auto standIn = [&](const std::string& reference, int) {
        const ReferenceTarget target = ParseReference(reference, file.bundlePath);
        const int id = 0x40000000 + 2 * int(names.size() + 1);
        names[id] = target.file + ":@" + target.name;
        return id;
    };
    FillObjectFromDescription(*object, description, file.source, standIn,
                              [&](const std::string& reference, const std::string&) { return instanceID(reference); });
    Json values = DescribeObjectValues(
        *object, [&](int id) { return names.count(id) ? Json(names[id]) : LoadedObjectName(id, files); }, ByteArrays::AsBinary);
    // The component goes before the script it points to.
    DestroySingleObject(object);
    if (script)
        DestroySingleObject(script);
    return values;
}

std::vector<DescribedGameObject> DescribedSceneGameObjects(const FileDescription& file)
{
    // A null or missing reference is not a string and gives nullptr, which the callers treat as
    // having no target.
    auto target = [&](const Json& reference) -> const ObjectDescription* {
        return reference.is_string() ? file.FindObject(ParseReference(reference.get<std::string>(), file.bundlePath).name) : nullptr;
    };
    std::vector<DescribedGameObject> out;
    for (const ObjectDescription& d : file.objects)
    {
        if (d.className != "GameObject")
            continue;
        DescribedGameObject go{d.fields.value("m_Name", std::string()), ""};
        for (const Json& component : d.fields.value("m_Component", Json::array()))
        {
            const ObjectDescription* transform = target(component.value("second", Json()));
            if (!transform || transform->className != "Transform")
                continue;
            // Goes from the transform to its father and from there to the father's game object. If
            // a step finds nothing, the parent name stays empty, as for a root.
            if (const ObjectDescription* father = target(transform->fields.value("m_Father", Json())))
                if (const ObjectDescription* parent = target(father->fields.value("m_GameObject", Json())))
                    go.parent = parent->fields.value("m_Name", std::string());
        }
        out.push_back(go);
    }
    return out;
}

std::map<std::string, std::string> BundledShaderTexts()
{
    std::map<std::string, std::string> texts;
    const char* source = std::getenv("QUARN_SOURCE");
    const std::string root = std::string(source ? source : ".") + "/Data/Bundle/";
    for (const char* file : {"quarn default resources.json", "Resources/quarn_builtin_extra.json"})
    {
        std::ifstream in(root + file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const Json doc = Json::parse(buffer.str());
        for (const auto& o : doc["objects"])
            if (o["class"] == "Shader")
            {
                // An object here is a generator request and a string is the text itself. A shader
                // name found in both files keeps the text of the second.
                const Json& script = o["fields"]["m_Script"];
                texts[o["name"].get<std::string>()] = script.is_object() ? RunContentGenerator(script).get<std::string>() : script.get<std::string>();
            }
    }
    return texts;
}
