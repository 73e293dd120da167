#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

const std::vector<FileDescription>& SampleBundleDescriptions()
{
    static const std::vector<FileDescription> files = [] {
        const char* source = std::getenv("QUARN_SOURCE");
        // Files the build wrote before the bundle (the level files) are taken from the data folder.
        if (const char* data = std::getenv("QUARN_DATA"))
            SetBuiltFilesFolder(data);
        return LoadDescriptionFolder(std::string(source ? source : ".") + "/Data/Bundle");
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

Json LoadedObjectValues(Object& object, const std::vector<FileDescription>& files)
{
    return DescribeObjectValues(object, [&](int id) -> Json {
        int fileIndex = 0, pathID = 0;
        PersistentManager& manager = GetPersistentManager();
        if (!manager.GetRemapper().InstanceIDToSerializedIdentifier(id, fileIndex, pathID))
            return id;
        const std::string path = manager.FileIndexToPathName(fileIndex);
        for (const FileDescription& file : files)
            for (const ObjectDescription& described : file.objects)
                if (described.pathID == pathID && path.size() >= file.bundlePath.size() &&
                    path.compare(path.size() - file.bundlePath.size(), file.bundlePath.size(), file.bundlePath) == 0)
                    return file.bundlePath + ":@" + described.name;
        return id;
    });
}

Json DescribedObjectValues(const ObjectDescription& description, const FileDescription& file)
{
    // References stand for stand-in IDs that name their targets.
    std::map<int, std::string> names;
    auto resolve = [&](const std::string& reference, int) {
        const ReferenceTarget target = ParseReference(reference, file.bundlePath);
        const int id = 2 * int(names.size() + 1);
        names[id] = target.file + ":@" + target.name;
        return id;
    };
    Object* object = Object::CreateByClassID(description.classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    FillObjectFromDescription(*object, description, file.source, resolve);
    Json values = DescribeObjectValues(*object, [&](int id) -> Json { return names.count(id) ? Json(names[id]) : Json(id); });
    DestroySingleObject(object);
    return values;
}

std::vector<DescribedGameObject> DescribedSceneGameObjects(const FileDescription& file)
{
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
                const Json& script = o["fields"]["m_Script"];
                texts[o["name"].get<std::string>()] = script.is_object() ? RunContentGenerator(script).get<std::string>() : script.get<std::string>();
            }
    }
    return texts;
}
