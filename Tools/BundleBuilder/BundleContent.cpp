#include "Tools/BundleBuilder/BundleContent.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <filesystem>
#include <map>
#include <memory>

namespace
{
std::string Where(const std::string& source, const ObjectDescription& description)
{
    return source + ": object \"" + description.name + "\" (" + description.className + ")";
}

Json GenerateValue(const Json& request) { return RunContentGenerator(request); }

// The objects of one build and the persistent manager that gives them their identities; both
// go when the build ends, however it ends.
class BuildSession
{
public:
    explicit BuildSession(const std::vector<FileDescription>& files) : m_Files(files)
    {
        if (GetPersistentManagerPtr())
            throw ContentError("the bundle is built without another persistent manager");
        new PathNamePersistentManager();
    }
    ~BuildSession()
    {
        for (auto& [key, object] : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        m_Writers.clear();
        DestroyPersistentManager();
    }

    void MakeObjects()
    {
        for (const FileDescription& file : m_Files)
        {
            if (file.isImage)
                continue;
            m_ByPath[file.bundlePath] = &file;
            auto& writer = m_Writers[file.bundlePath] = std::make_unique<SerializedFileWriter>(file.bundlePath);
            for (const ObjectDescription& description : file.objects)
            {
                Object* object = Object::CreateByClassID(description.classID, 0, kMemBaseObject, kCreateObjectDefault);
                if (!object)
                    throw ContentError(Where(file.source, description) + ": the class makes no object");
                m_Objects[{file.bundlePath, description.name}] = object;
                object->Reset();
                writer->AddObject(*object, description.pathID);
            }
        }
    }

    void FillObjects()
    {
        for (const FileDescription& file : m_Files)
            if (file.isImage)
                m_Pixels[file.bundlePath] = ImagePixels(file);
        for (const FileDescription& file : m_Files)
            for (const ObjectDescription& description : file.objects)
                FillObjectFromDescription(*m_Objects.at({file.bundlePath, description.name}), description, file.source,
                                          [&](const std::string& reference, int classID) { return Resolve(reference, classID, file); });
    }

    void Write(const std::string& outputFolder, std::FILE* log)
    {
        for (const FileDescription& file : m_Files)
        {
            const std::string path = outputFolder + "/" + file.bundlePath;
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
            if (file.isImage)
                WriteImage(file, m_Pixels.at(file.bundlePath), path);
            else if (!m_Writers.at(file.bundlePath)->WriteToDisk(path))
                throw ContentError(file.source + ": cannot write " + path);
            if (log)
            {
                if (file.isImage)
                    std::fprintf(log, "BundleBuilder: wrote %s (%d x %d)\n", file.bundlePath.c_str(), file.image["width"].get<int>(),
                                 file.image["height"].get<int>());
                else
                    std::fprintf(log, "BundleBuilder: wrote %s (%zu objects)\n", file.bundlePath.c_str(), file.objects.size());
            }
        }
    }

private:
    int Resolve(const std::string& reference, int classID, const FileDescription& from)
    {
        const ReferenceTarget target = ParseReference(reference, from.bundlePath);
        auto file = m_ByPath.find(target.file);
        if (file == m_ByPath.end())
            throw ContentError("\"" + reference + "\" names file \"" + target.file + "\", which no description describes");
        const ObjectDescription* object = file->second->FindObject(target.name);
        if (!object)
            throw ContentError("\"" + reference + "\" names no object of " + target.file);
        if (!IsDerivedFromClassID(object->classID, classID))
            throw ContentError("\"" + reference + "\" is a " + object->className + ", not a " + Object::ClassNameForID(classID));
        return m_Objects.at({target.file, target.name})->GetInstanceID();
    }

    static Json::binary_t ImagePixels(const FileDescription& file)
    {
        const Json& image = file.image;
        for (const char* key : {"width", "height"})
            if (!image[key].is_number_unsigned() || image[key].get<uint64_t>() < 1 || image[key].get<uint64_t>() > 16384)
                throw ContentError(file.source + ": \"" + key + "\" must be an integer from 1 to 16384, got " + image[key].dump());
        const int width = image["width"].get<int>(), height = image["height"].get<int>();
        Json pixels = image["pixels"];
        try
        {
            if (pixels.is_object() && pixels.contains("$generate"))
                pixels = RunContentGenerator(pixels);
        }
        catch (const ContentError& error)
        {
            throw ContentError(file.source + ": \"pixels\": " + error.what());
        }
        if (!pixels.is_binary() || pixels.get_binary().size() != size_t(width) * size_t(height) * 4)
            throw ContentError(file.source + ": \"pixels\" must be generated " + std::to_string(width) + " x " + std::to_string(height) +
                               " RGBA pixels");
        return pixels.get_binary();
    }

    static void WriteImage(const FileDescription& file, const Json::binary_t& pixels, const std::string& path)
    {
        std::string error;
        if (!WriteScreenshotPng(path, pixels.data(), file.image["width"].get<int>(), file.image["height"].get<int>(), error))
            throw ContentError(file.source + ": cannot write " + path + ": " + error);
    }

    const std::vector<FileDescription>& m_Files;
    std::map<std::string, const FileDescription*> m_ByPath;
    std::map<std::pair<std::string, std::string>, Object*> m_Objects;
    std::map<std::string, std::unique_ptr<SerializedFileWriter>> m_Writers;
    std::map<std::string, Json::binary_t> m_Pixels;
};
} // namespace

void FillObjectFromDescription(Object& object, const ObjectDescription& description, const std::string& source,
                               const std::function<int(const std::string& reference, int requiredClassID)>& resolve)
{
    // An object described by its class alone keeps exactly its defaults.
    if (description.fields.empty())
        return;
    FillContext context;
    context.where = Where(source, description);
    context.resolveReference = resolve;
    context.generate = GenerateValue;

    TypeTree tree;
    GenerateTypeTree(object, tree);
    ByteArray defaults(kMemTempAlloc);
    SerializeObjectToBuffer(object, defaults, 0);
    const ByteArray bytes = FillTreeBytes(tree, description.fields, defaults, context);
    const size_t consumed = DeserializeObjectFromBuffer(object, bytes, 0);
    if (consumed != bytes.size())
        throw ContentError(context.where + ": the class read " + std::to_string(consumed) + " of " + std::to_string(bytes.size()) +
                           " bytes: its type tree does not describe its binary layout");

    // The class must keep what it was given (the fields not given are the class's own).
    ByteArray kept(kMemTempAlloc);
    SerializeObjectToBuffer(object, kept, 0);
    auto raw = [](int id) { return Json(id); };
    const Json given = TreeBytesToJson(tree, bytes, raw);
    const Json stored = TreeBytesToJson(tree, kept, raw);
    const std::string differs = FirstDifferenceWithin(description.fields, given, stored);
    if (!differs.empty())
        throw ContentError(context.where + ": field \"" + differs + "\": the class keeps another value than the description gives");
}

Json DescribeObjectValues(Object& object, const std::function<Json(int instanceID)>& nameOf)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(object, bytes, 0);
    return TreeBytesToJson(tree, bytes, nameOf);
}

void BuildDescribedFiles(const std::vector<FileDescription>& files, const std::string& outputFolder, std::FILE* log)
{
    BuildSession session(files);
    session.MakeObjects();
    session.FillObjects();
    session.Write(outputFolder, log);
}
