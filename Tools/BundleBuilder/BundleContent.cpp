/*
 * Turns loaded descriptions into live engine objects, fills them and writes them out as serialized
 * files and PNG images. A build session holds the shared state: its own copy of the descriptions,
 * the objects by file and name, one writer per serialized file and the pixels of each image. Its
 * steps must run in order, because references resolve to the instance IDs of objects made earlier
 * and script components need their script before their fields exist. Filling goes through an
 * object's type tree and reads the result back, so a value the class does not keep becomes an
 * error.
 */
#include "Tools/BundleBuilder/BundleContent.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace
{
constexpr int kGameObjectClassID = 1;

// Where a description's values are, for messages: `file: object "name" (Class)`, a script
// component with its script class.
std::string Where(const std::string& source, const ObjectDescription& description)
{
    // Gives, for example, `level.json: object "Logo" (MonoBehaviour Game.Spinner)`; the script
    // part is left out when the description has none.
    return source + ": object \"" + description.name + "\" (" + description.className +
           (description.script.empty() ? "" : " " + description.script) + ")";
}

// The files a build wrote, listed in its output folder so that the next build removes those it
// no longer describes: a removed description never leaves a stale file for the player.
const char* const kWrittenFilesList = ".bundle-builder-files";
// The resource images the writer may put beside a serialized file.
const char* const kResourceImageSuffixes[] = {".resG", ".res", ".resS"};

Json GenerateValue(const Json& request) { return RunContentGenerator(request); }

// The objects of one build and the persistent manager that gives them their identities; both
// go when the build ends, however it ends.
class BuildSession
{
public:
    // Script assets are added to the session's own copy, so the caller's list stays as it was.
    // This has to come before MakeObjects, which keeps pointers into that copy. When the check
    // throws, the destructor does not run, so the persistent manager that was already there is
    // left alone.
    BuildSession(const std::vector<FileDescription>& files, const std::string& outputFolder) : m_Files(files)
    {
        if (GetPersistentManagerPtr())
            throw ContentError("the bundle is built without another persistent manager");
        AddScriptAssets(m_Files, outputFolder);
        new PathNamePersistentManager();
    }
    // Objects go while the persistent manager that identifies them still exists. The runtime's
    // Mono manager is put back last, since destroying a described one frees the slot they share.
    ~BuildSession()
    {
        for (auto& [key, object] : m_Objects)
            DestroySingleObject(object);
        m_Objects.clear();
        m_Writers.clear();
        DestroyPersistentManager();
        KeepRuntimeManager();
    }

    // Makes each object of each file before any is filled, so that a reference may point forwards,
    // to a later file, or round in a circle and still find an instance ID.
    void MakeObjects()
    {
        for (const FileDescription& file : m_Files)
        {
            if (file.isImage)
                continue;
            // Image files are skipped above and so are missing from this map: a reference that
            // names one is refused as a file no description describes.
            m_ByPath[file.bundlePath] = &file;
            auto& writer = m_Writers[file.bundlePath] = std::make_unique<SerializedFileWriter>(file.bundlePath);
            for (const ObjectDescription& description : file.objects)
            {
                Object* object = Object::CreateByClassID(description.classID, 0, kMemBaseObject, kCreateObjectDefault);
                if (!object)
                    throw ContentError(Where(file.source, description) + ": the class makes no object");
                // Recorded as soon as it exists, so the destructor also frees it if a later step
                // throws. The key needs object names to be unique within a file.
                m_Objects[{file.bundlePath, description.name}] = object;
                // Creating a Mono manager has just taken the global slot, so the runtime's is
                // restored before Reset or any further object runs.
                KeepRuntimeManager();
                object->Reset();
                // The path ID comes from the description and identifies the object in the written
                // file; the instance ID used for references during the build is separate.
                writer->AddObject(*object, description.pathID);
            }
        }
    }

    // Script assets are filled and find their classes first; each script component then gets
    // its script and with it the instance whose stored fields its description gives.
    void BindScripts()
    {
        // Needs the instance IDs from MakeObjects, and must come before FillObjects copies the
        // list into the Mono manager.
        OrderScriptList();
        for (const FileDescription& file : m_Files)
            for (const ObjectDescription& description : file.objects)
                if (description.classID == MonoScript::kClassID)
                {
                    auto* script = static_cast<MonoScript*>(m_Objects.at({file.bundlePath, description.name}));
                    Fill(file, description);
                    // Rebuild looks the class up from the names that Fill has just stored. Without
                    // scripting the asset keeps its stored fields and no class is sought.
                    if (IsBundleScriptingStarted())
                        script->Rebuild();
                }
        // A second pass over the files, because a component may use a script asset that stands in
        // a later file.
        for (const FileDescription& file : m_Files)
            for (const ObjectDescription& description : file.objects)
            {
                if (description.script.empty())
                    continue;
                const std::string where = Where(file.source, description);
                // SetScript below supplies this field, so a second value in the description could
                // contradict it.
                if (description.fields.contains("m_Script"))
                    throw ContentError(where + ": field \"m_Script\": the script is given by \"script\"");
                MonoScript* script = FindScriptAsset(description.script);
                const int type = script->GetScriptType();
                if (!IsValidScriptType(type))
                    throw ContentError(where + ": \"" + description.script + "\" is not a script component or scriptable object: " +
                                       GetScriptTypeErrorMessage(type, description.script.c_str()));
                const auto onGameObject = description.fields.find("m_GameObject");
                // A missing or null game object is accepted for a scriptable object; any other
                // value is refused.
                if (type != kScriptTypeMonoBehaviourDerived && onGameObject != description.fields.end() && !onGameObject->is_null())
                    throw ContentError(where + ": \"" + description.script +
                                       "\" is a scriptable object, which stands alone: a game object carries script components only");
                auto* behaviour = static_cast<MonoBehaviour*>(m_Objects.at({file.bundlePath, description.name}));
                behaviour->SetScript(PPtr<MonoScript>(script));
                if (!behaviour->GetInstance())
                    throw ContentError(where + ": the script instance of \"" + description.script + "\" could not be made");
            }
    }

    // Image pixels are made before any object is filled, and both before Write, so an error in a
    // description stops the build before the output files are replaced.
    void FillObjects()
    {
        for (const FileDescription& file : m_Files)
            if (file.isImage)
                m_Pixels[file.bundlePath] = ImagePixels(file);
        for (const FileDescription& file : m_Files)
            for (const ObjectDescription& description : file.objects)
            {
                // BindScripts has already filled the script assets, as their classes were needed
                // there.
                if (description.classID != MonoScript::kClassID)
                    Fill(file, description);
                if (description.classID == kGameObjectClassID)
                    CheckComponentClasses(file, description);
            }
    }

    // If a write fails, the exception skips the stale-file step, so the list of the earlier build
    // stays as it was and the next build can still work from it.
    void Write(const std::string& outputFolder, std::FILE* log)
    {
        std::set<std::string> written;
        for (const FileDescription& file : m_Files)
        {
            const std::string path = outputFolder + "/" + file.bundlePath;
            std::error_code error;
            // The error is not looked at here: a folder that could not be made shows up as a
            // failed write just below, with a message that names the file.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
            if (file.isImage)
                WriteImage(file, m_Pixels.at(file.bundlePath), path);
            else
            {
                // Images of an earlier build of the file must not outlive it.
                for (const char* suffix : kResourceImageSuffixes)
                    std::filesystem::remove(path + suffix, error);
                if (!m_Writers.at(file.bundlePath)->WriteToDisk(path))
                    throw ContentError(file.source + ": cannot write " + path);
                // Old images were removed before the write, so one found now belongs to this file.
                // It is listed under its own name, such as "level0.resS", or RemoveStaleFiles
                // could take it for a leftover.
                for (const char* suffix : kResourceImageSuffixes)
                    if (std::filesystem::exists(path + suffix, error))
                        written.insert(file.bundlePath + suffix);
            }
            written.insert(file.bundlePath);
            if (log)
            {
                if (file.isImage)
                    std::fprintf(log, "BundleBuilder: wrote %s (%d x %d)\n", file.bundlePath.c_str(), file.image["width"].get<int>(),
                                 file.image["height"].get<int>());
                else
                    std::fprintf(log, "BundleBuilder: wrote %s (%zu objects)\n", file.bundlePath.c_str(), file.objects.size());
            }
        }
        RemoveStaleFiles(outputFolder, written, log);
    }

private:
    // The Mono manager keeps its scripts as a set in instance-ID order, and stores them so: the
    // list the description gives (and the builder extends) is put in that order.
    void OrderScriptList()
    {
        for (FileDescription& file : m_Files)
            for (ObjectDescription& description : file.objects)
            {
                auto scripts = description.fields.find("m_Scripts");
                // Other classes may have a field of the same name, so the class is checked as
                // well. A value that is not an array is left for the fill to judge.
                if (description.classID != MonoManager::kClassID || scripts == description.fields.end() || !scripts->is_array())
                    continue;
                std::vector<std::pair<int, Json>> ordered;
                for (const Json& reference : *scripts)
                {
                    // An entry that is not a string, or whose target is not found, is sorted with
                    // the key 0.
                    int id = 0;
                    if (reference.is_string())
                    {
                        try
                        {
                            std::string target;
                            const ObjectDescription& script = Target(reference.get<std::string>(), file, target);
                            id = m_Objects.at({target, script.name})->GetInstanceID();
                        }
                        catch (const ContentError&)
                        {
                            // Left in place; the fill refuses it with its message.
                        }
                    }
                    ordered.emplace_back(id, reference);
                }
                // Scripts listed with IDs 12, 8 and 10 come out as 8, 10, 12. Entries with equal
                // keys keep the order the description gave them. Without this step the manager
                // would store another order than the description gives, and the check after
                // filling would report a difference.
                std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                Json list = Json::array();
                for (auto& [id, reference] : ordered)
                    list.push_back(std::move(reference));
                *scripts = std::move(list);
            }
    }

    // A described Mono manager takes global manager slot 5 when it is made (and frees it when it
    // goes); the runtime's manager keeps the slot, as it finds the script classes.
    static void KeepRuntimeManager()
    {
        if (IsBundleScriptingStarted())
            SetGlobalManager(kMonoManager, &BundleScriptingManager());
    }

    // Both resolvers carry the file being filled, since a reference is parsed against that file's
    // bundle path.
    void Fill(const FileDescription& file, const ObjectDescription& description)
    {
        FillObjectFromDescription(
            *m_Objects.at({file.bundlePath, description.name}), description, file.source,
            [&](const std::string& reference, int classID) { return Resolve(reference, classID, file); },
            [&](const std::string& reference, const std::string& className) { return ResolveScripted(reference, className, file); });
    }

    // Searches the session's list, which includes the assets added by the constructor, and takes
    // the first match. The cast relies on that asset name belonging to a script asset. It throws
    // rather than return null, so callers use the result directly.
    MonoScript* FindScriptAsset(const std::string& fullName) const
    {
        for (const FileDescription& file : m_Files)
            if (file.FindObject(ScriptAssetName(fullName)))
                return static_cast<MonoScript*>(m_Objects.at({file.bundlePath, ScriptAssetName(fullName)}));
        throw ContentError("no script asset was made for " + fullName);
    }

    // Finds the description behind a reference and sets `file` to the bundle path it lives in;
    // that path and the description's name together form the key into m_Objects. `file` is set
    // only on success, and the returned reference points into m_Files.
    const ObjectDescription& Target(const std::string& reference, const FileDescription& from, std::string& file) const
    {
        const ReferenceTarget target = ParseReference(reference, from.bundlePath);
        auto described = m_ByPath.find(target.file);
        if (described == m_ByPath.end())
            throw ContentError("\"" + reference + "\" names file \"" + target.file + "\", which no description describes");
        const ObjectDescription* object = described->second->FindObject(target.name);
        if (!object)
            throw ContentError("\"" + reference + "\" names no object of " + target.file);
        file = target.file;
        return *object;
    }

    // A reference stored in a script field: the field's class (a script class or an engine
    // wrapper class, by name) must be the target's managed class or one of its bases.
    int ResolveScripted(const std::string& reference, const std::string& className, const FileDescription& from)
    {
        std::string file;
        const ObjectDescription& described = Target(reference, from, file);
        Object* object = m_Objects.at({file, described.name});
        // Without scripting there is no managed class to compare, so the reference is refused and
        // the message falls back to the described engine class.
        ScriptingClassPtr klass = IsBundleScriptingStarted() ? ManagedClassOfObject(*object) : nullptr;
        if (!klass || !ManagedClassHasBaseNamed(klass, className))
            throw ContentError("\"" + reference + "\" is a " + (klass ? ManagedClassFullName(klass) : described.className) + ", not a " +
                               className);
        return object->GetInstanceID();
    }

    // Each entry of a game object's component list names the class of the component it holds.
    void CheckComponentClasses(const FileDescription& file, const ObjectDescription& description) const
    {
        // A missing list, or an entry that is not an integer "first" with a string "second", is
        // passed over here; this check compares classes and leaves the shape to the fill.
        auto components = description.fields.find("m_Component");
        if (components == description.fields.end() || !components->is_array())
            return;
        for (size_t i = 0; i < components->size(); ++i)
        {
            const Json& entry = (*components)[i];
            if (!entry.is_object() || !entry.contains("first") || !entry["first"].is_number_integer() || !entry.contains("second") ||
                !entry["second"].is_string())
                continue;
            std::string targetFile;
            const ObjectDescription& component = Target(entry["second"].get<std::string>(), file, targetFile);
            const int listed = entry["first"].get<int>();
            // The numbers must be equal; unlike in Resolve, a base class is not enough. An entry
            // that lists class 4 for a component of class 23 is refused, with both numbers in the
            // message.
            if (listed != component.classID)
                throw ContentError(Where(file.source, description) + ": field \"m_Component[" + std::to_string(i) + "]\": " +
                                   entry["second"].dump() + " is a " + component.className + " (class " +
                                   std::to_string(component.classID) + "), but the list names class " + std::to_string(listed) +
                                   (Object::ClassNameForID(listed).empty() ? "" : " (" + Object::ClassNameForID(listed) + ")"));
        }
    }

    // Removes what the previous build into the folder wrote and this one did not, then lists
    // what this one wrote.
    static void RemoveStaleFiles(const std::string& outputFolder, const std::set<std::string>& written, std::FILE* log)
    {
        // The list holds one bundle path per line, relative to the output folder. On a first build
        // it cannot be opened, so the loop reads nothing and the step just writes the new list.
        const std::string listPath = outputFolder + "/" + kWrittenFilesList;
        std::ifstream previous(listPath);
        std::error_code error;
        for (std::string line; std::getline(previous, line);)
        {
            // Only files below the folder: the list is ours, but a path from elsewhere is never followed out.
            const std::filesystem::path relative = std::filesystem::path(line).lexically_normal();
            // Normalising comes first so that a path cannot hide its way out: "a/../../x" becomes
            // "../x" and is skipped, while "a/../b" becomes "b" and stays below the folder. Paths
            // written by this build are kept.
            if (line.empty() || written.count(line) || relative.is_absolute() || relative.empty() || *relative.begin() == "..")
                continue;
            // Returns false for a file that is already gone, so a removal is logged only when it
            // took place.
            if (std::filesystem::remove(std::filesystem::path(outputFolder) / relative, error) && log)
                std::fprintf(log, "BundleBuilder: removed %s (no longer described)\n", line.c_str());
        }
        // Closed before the same path is written again below.
        previous.close();
        // The set is sorted, so the same files give the same list whatever order they were
        // described in.
        std::string list;
        for (const std::string& path : written)
            list += path + "\n";
        if (!WriteBytesToFile(list.data(), list.size(), listPath))
            throw ContentError("cannot write " + listPath);
    }

    // Resolves a reference held in an engine field. The target may be of the required class or of
    // one derived from it, so a field that asks for a base class accepts its subclasses.
    int Resolve(const std::string& reference, int classID, const FileDescription& from)
    {
        std::string file;
        const ObjectDescription& object = Target(reference, from, file);
        if (!IsDerivedFromClassID(object.classID, classID))
            throw ContentError("\"" + reference + "\" is a " + object.className + ", not a " + Object::ClassNameForID(classID));
        return m_Objects.at({file, object.name})->GetInstanceID();
    }

    // Checks the size and returns width x height RGBA pixels, generated on request. It expects
    // "width", "height" and "pixels" to be present, as a const JSON object cannot be indexed by a
    // missing key.
    static Json::binary_t ImagePixels(const FileDescription& file)
    {
        const Json& image = file.image;
        // Negative and fractional numbers are not unsigned integers and fail at once. The range is
        // tested on 64 bits, before the narrowing to int, so a huge value cannot wrap round into
        // the allowed range.
        for (const char* key : {"width", "height"})
            if (!image[key].is_number_unsigned() || image[key].get<uint64_t>() < 1 || image[key].get<uint64_t>() > 16384)
                throw ContentError(file.source + ": \"" + key + "\" must be an integer from 1 to 16384, got " + image[key].dump());
        const int width = image["width"].get<int>(), height = image["height"].get<int>();
        // Works on a copy, because a "$generate" request is replaced by its result while the
        // description stays unchanged.
        Json pixels = image["pixels"];
        try
        {
            if (pixels.is_object() && pixels.contains("$generate"))
                pixels = RunContentGenerator(pixels);
        }
        catch (const ContentError& error)
        {
            // The generator does not know which description asked, so its message is thrown again
            // with the file and field in front.
            throw ContentError(file.source + ": \"pixels\": " + error.what());
        }
        // Four bytes per pixel: an image of 16 x 8 needs exactly 512 bytes. Pixels written out as
        // a JSON array are refused too, since they are not binary.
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

    // m_ByPath and the references returned by Target point into this vector, so no file or object
    // may be added once MakeObjects has run.
    std::vector<FileDescription> m_Files;
    std::map<std::string, const FileDescription*> m_ByPath;
    // Keyed by bundle path and object name. The session owns these objects and destroys them in
    // its destructor.
    std::map<std::pair<std::string, std::string>, Object*> m_Objects;
    std::map<std::string, std::unique_ptr<SerializedFileWriter>> m_Writers;
    // Filled by FillObjects and read by Write, so that pixel errors appear before anything is
    // written.
    std::map<std::string, Json::binary_t> m_Pixels;
};
} // namespace

// Lays the described fields over the object's current values in serialized form, has the object
// read the result, then serializes it again to see what it kept. Throws a ContentError that names
// the object when the byte counts disagree or a described field comes back changed. An object with
// a script must have it set beforehand, as the type tree is taken from the object as it stands.
void FillObjectFromDescription(Object& object, const ObjectDescription& description, const std::string& source,
                               const std::function<int(const std::string& reference, int requiredClassID)>& resolve,
                               const std::function<int(const std::string& reference, const std::string& scriptClassName)>& resolveScripted)
{
    // An object described by its class alone keeps exactly its defaults.
    if (description.fields.empty())
        return;
    FillContext context;
    context.where = Where(source, description);
    context.resolveReference = resolve;
    context.resolveScriptReference = resolveScripted;
    context.generate = GenerateValue;

    TypeTree tree;
    GenerateTypeTree(object, tree);
    // A script's fields are its class's, and messages name it.
    if (!description.script.empty())
        tree.m_Type = description.script;
    // Serialized before anything is changed: fields the description leaves out take their bytes
    // from here.
    ByteArray defaults(kMemTempAlloc);
    SerializeObjectToBuffer(object, defaults, 0);
    const ByteArray bytes = FillTreeBytes(tree, description.fields, defaults, context);
    const size_t consumed = DeserializeObjectFromBuffer(object, bytes, 0);
    // Reading fewer or more bytes than the tree laid out means that the two disagree about the
    // layout, so later fields may have landed in the wrong place.
    if (consumed != bytes.size())
        throw ContentError(context.where + ": the class read " + std::to_string(consumed) + " of " + std::to_string(bytes.size()) +
                           " bytes: its type tree does not describe its binary layout");

    // The class must keep what it was given (the fields not given are the class's own).
    ByteArray kept(kMemTempAlloc);
    SerializeObjectToBuffer(object, kept, 0);
    // Mostly it keeps every byte: only a difference is looked for field by field.
    if (kept.size() == bytes.size() && (bytes.size() == 0 || std::memcmp(kept.data(), bytes.data(), bytes.size()) == 0))
        return;
    // References are compared as plain instance IDs; no names are needed to tell whether two
    // values differ.
    auto raw = [](int id) { return Json(id); };
    const Json given = TreeBytesToJson(tree, bytes, raw);
    const Json stored = TreeBytesToJson(tree, kept, raw);
    // Looks only within the described fields. If the description gives 5 and the class clamps it
    // to 1, that field is reported; a field the description leaves out may change without an
    // error.
    const std::string differs = FirstDifferenceWithin(description.fields, given, stored);
    if (!differs.empty())
        throw ContentError(context.where + ": field \"" + differs + "\": the class keeps another value than the description gives");
}

// The opposite direction to filling: serializes the object and decodes the bytes through its type
// tree. `nameOf` decides how each reference appears in the JSON, from its instance ID.
Json DescribeObjectValues(Object& object, const std::function<Json(int instanceID)>& nameOf, ByteArrays byteArrays)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(object, bytes, 0);
    return TreeBytesToJson(tree, bytes, nameOf, byteArrays);
}

void BuildDescribedFiles(const std::vector<FileDescription>& files, const std::string& outputFolder, std::FILE* log)
{
    // The runtime, once started, resolves relative paths against its own data folder.
    const std::string folder = std::filesystem::absolute(outputFolder).lexically_normal().string();
    // The session lives on the stack, so an exception from any of the steps below still destroys
    // the objects and the persistent manager, and a later build can start.
    BuildSession session(files, folder);
    // The order is fixed: making objects gives them IDs, binding gives components their script
    // instances, filling uses both, and writing needs the filled objects and the pixels.
    session.MakeObjects();
    session.BindScripts();
    session.FillObjects();
    session.Write(folder, log);
}
