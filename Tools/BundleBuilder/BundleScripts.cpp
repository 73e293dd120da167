/*
 * Hosts one managed runtime for the whole process and turns the script class names found in
 * descriptions into script assets. AddScriptAssets drives the flow: it collects the names, reads
 * the assembly list from the described Mono manager, starts the runtime, then looks up each class
 * and appends its asset. What the functions share is a single session record, which remembers the
 * folder, the assemblies and the first failure, so a later start is either accepted as the same
 * one or refused. Class lookups give results only between a successful start and the stop.
 */
#include "Tools/BundleBuilder/BundleScripts.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
constexpr int kMonoManagerClassID = 116;
constexpr int kMonoScriptClassID = 115;

// A started session with an empty failure text is the only usable state. Once either a failed
// start or the stop has set the text, nothing here clears it.
struct Session
{
    bool started = false;
    std::string failure; // the start's error; the runtime cannot be started again
    std::string managedFolder;
    std::vector<std::string> assemblyNames;
    MonoManager* manager = nullptr;
};

Session& TheSession()
{
    static Session session;
    return session;
}

// Gives, for example, mainData.json: object "Board/Logic" (MonoBehaviour Game.BoardLogic).
std::string Where(const FileDescription& file, const ObjectDescription& object)
{
    return file.source + ": object \"" + object.name + "\" (" + object.className + (object.script.empty() ? "" : " " + object.script) + ")";
}

// "Namespace.Class" → namespace and class name.
void SplitFullName(const std::string& fullName, std::string& namespaze, std::string& name)
{
    // Splits at the last dot, since namespaces may hold dots themselves: "Game.UI.Panel" gives
    // "Game.UI" and "Panel", while "Panel" gives an empty namespace.
    const size_t dot = fullName.find_last_of('.');
    namespaze = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}
} // namespace

void StartBundleScripting(const std::string& dataFolder, const std::vector<std::string>& assemblyNames, const std::string& where)
{
    Session& session = TheSession();
    // Passing an error code makes a path that cannot be resolved yield a value instead of a
    // filesystem exception.
    std::error_code ignored;
    const std::string folder = std::filesystem::absolute(dataFolder).lexically_normal().string();
    // Builds into other folders share the runtime when their assemblies are the same files.
    const std::string managed = std::filesystem::weakly_canonical(std::filesystem::path(folder) / "Managed", ignored).string();
    // Checked before the comparison below, so after a failure each call reports the original
    // cause, whichever assemblies it asks for.
    if (!session.failure.empty())
        throw ContentError("script components need the managed runtime, which could not start: " + session.failure);
    if (session.started)
    {
        // The comparison of names includes their order, because an assembly's index selects its
        // image and entry 0 has a special role.
        if (managed != session.managedFolder || assemblyNames != session.assemblyNames)
            throw ContentError(where + ": this process runs the managed runtime on other assemblies (" + session.managedFolder +
                               "); one runtime serves a process");
        return;
    }
    // Set before the attempt, so that a start that fails still counts as the process's one start
    // and is not tried again.
    session.started = true;
    session.managedFolder = managed;
    session.assemblyNames = assemblyNames;
    std::string error;
    if (!StartScriptingWithAssemblies(folder, assemblyNames, &RegisterAllInternalCalls_QuarnEngine, session.manager, error))
    {
        session.failure = error;
        throw ContentError("script components need the managed runtime, which could not start: " + error);
    }
    // The player leaves out an assembly whose file is missing, as the builder does; one that is
    // there and does not load is an error of the bundle.
    for (size_t i = 2; i < assemblyNames.size(); ++i)
        if (!assemblyNames[i].empty() && FileExists(AppendPathName(folder, session.manager->GetAssemblyPath(i))) &&
            !session.manager->GetAssemblyImage(i))
        {
            // Recording the failure makes the session unusable even though the runtime itself is
            // up: IsBundleScriptingStarted turns false and later starts throw this message.
            session.failure = "the assembly " + folder + "/" + session.manager->GetAssemblyPath(i) + " could not be loaded";
            throw ContentError(where + ": field \"m_AssemblyNames[" + std::to_string(i) + "]\": " + session.failure);
        }
}

// Both parts are needed, as "started" stays true after a failed start and after the stop.
bool IsBundleScriptingStarted() { return TheSession().started && TheSession().failure.empty(); }

// Call only while IsBundleScriptingStarted holds, because the manager pointer is null before the
// start and after the stop.
MonoManager& BundleScriptingManager() { return *TheSession().manager; }

void StopBundleScripting()
{
    Session& session = TheSession();
    if (!session.started)
        return;
    StopScriptingWithAssemblies(session.manager);
    session.manager = nullptr;
    // Stored as a failure so that a later StartBundleScripting throws rather than taking the ended
    // session for a running one.
    session.failure = "the runtime was shut down";
}

ScriptingClassPtr FindBundleScriptClass(const std::string& fullName, std::string& assemblyName)
{
    if (!IsBundleScriptingStarted())
        return nullptr;
    std::string namespaze, name;
    SplitFullName(fullName, namespaze, name);
    MonoManager& manager = BundleScriptingManager();
    // The first assembly with the class wins, so an earlier entry hides a class of the same full
    // name in a later one. Entries without a loaded image are skipped.
    for (size_t i = 0; i < manager.GetAssemblyNames().size(); ++i)
        if (MonoImage* image = manager.GetAssemblyImage(i))
            if (MonoClass* klass = mono_class_from_name(image, namespaze.c_str(), name.c_str()))
            {
                assemblyName = manager.GetAssemblyNames()[i];
                return klass;
            }
    return nullptr;
}

ScriptingClassPtr ManagedClassOfObject(Object& object)
{
    // A script component's answer is returned as it is, even when null; it does not fall back to
    // the wrapper classes below.
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&object))
        return behaviour->GetScriptClass();
    for (const ClassRecord* record = Object::FindClassRecord(object.GetClassID()); record; record = record->base)
        if (ScriptingClassPtr klass = ClassIDToScriptingClass(record->classID))
            return klass;
    return nullptr;
}

bool ManagedClassHasBaseNamed(ScriptingClassPtr klass, const std::string& name)
{
    // The walk begins at the class itself, so a class matches its own name, and a null class gives
    // false.
    for (MonoClass* k = klass; k; k = mono_class_get_parent(k))
        if (name == mono_class_get_name(k))
            return true;
    return false;
}

std::string ManagedClassFullName(ScriptingClassPtr klass)
{
    const std::string namespaze = mono_class_get_namespace(klass), name = mono_class_get_name(klass);
    return namespaze.empty() ? name : namespaze + "." + name;
}

// The full name is used, so classes with the same short name in different namespaces get different
// asset names.
std::string ScriptAssetName(const std::string& fullName) { return "MonoScript " + fullName; }

void AddScriptAssets(std::vector<FileDescription>& files, const std::string& dataFolder)
{
    // Each script, with the first object that names it (for messages).
    std::map<std::string, std::string> scripts;
    for (const FileDescription& file : files)
        for (const ObjectDescription& object : file.objects)
            if (!object.script.empty())
                scripts.emplace(object.script, Where(file, object));
    if (scripts.empty())
        return;

    FileDescription* mainData = nullptr;
    ObjectDescription* monoManager = nullptr;
    for (FileDescription& file : files)
        if (file.bundlePath == kFirstDataFile)
            for (ObjectDescription& object : file.objects)
                if (object.classID == kMonoManagerClassID)
                    mainData = &file, monoManager = &object;
    if (!monoManager)
        throw ContentError(scripts.begin()->second + ": a script component needs a MonoManager described in " + kFirstDataFile +
                           " (it names the assemblies and lists the scripts)");
    const std::string managerWhere = Where(*mainData, *monoManager);
    // The conditional yields a copy whose lifetime the reference extends, so a missing field reads
    // as an empty list and the manager's fields stay unchanged.
    const Json& names = monoManager->fields.contains("m_AssemblyNames") ? monoManager->fields["m_AssemblyNames"] : Json::array();
    std::vector<std::string> assemblyNames;
    for (const Json& name : names)
        if (name.is_string())
            assemblyNames.push_back(name.get<std::string>());
    // Entries that are not strings were dropped above, so a size difference reveals them: three
    // entries with one number among them leave two names.
    if (assemblyNames.empty() || assemblyNames.size() != names.size())
        throw ContentError(managerWhere + ": field \"m_AssemblyNames\" must name the assemblies of the scripts, the engine module first");
    // Must come before the class lookups below, which find nothing until the runtime is up.
    StartBundleScripting(dataFolder, assemblyNames, managerWhere);

    const std::string builtinFile = GetLastPathNameComponent(BuiltinResourceManager::GetResourcePath());
    auto fileNamed = [&](const std::string& path) -> FileDescription* {
        for (FileDescription& file : files)
            if (file.bundlePath == path)
                return &file;
        return nullptr;
    };
    // New IDs start above the highest in mainData: objects with IDs 1, 4 and 13 make the first new
    // script asset 14. An empty ID range would begin at 1.
    int nextPathID = 1;
    for (const ObjectDescription& object : mainData->objects)
        nextPathID = std::max(nextPathID, object.pathID + 1);
    // Indexing creates the field when it is absent, and the check below then makes it a list.
    // Script references already described are kept. Appending assets to mainData can move its
    // objects, so monoManager must not be used once the loop below has begun; managerWhere was
    // built beforehand for that reason.
    Json& listed = monoManager->fields["m_Scripts"];
    if (!listed.is_array())
        listed = Json::array();

    // The engine's own scripts of the built-in table (the permission dialog, say) go into the
    // built-in resources whether or not a description names them: the engine adds them to
    // game objects by name.
    if (fileNamed(builtinFile))
        for (const std::string& name : BuiltinResourceNames("MonoScript"))
        {
            const std::string fullName = "QuarnEngine." + name;
            std::string assemblyName;
            ScriptingClassPtr klass = FindBundleScriptClass(fullName, assemblyName);
            // Table names that fail this test are passed over without an error, since no
            // description asked for them. For a script that a description does name, emplace keeps
            // the describing object as its user.
            if (klass && assemblyName == assemblyNames[0] &&
                (ManagedClassHasBaseNamed(klass, "MonoBehaviour") || ManagedClassHasBaseNamed(klass, "ScriptableObject")))
                scripts.emplace(fullName, "the built-in resources");
        }

    // The map iterates in name order, so IDs do not depend on the order in which objects mention
    // their scripts.
    for (const auto& [fullName, user] : scripts)
    {
        std::string assemblyName;
        ScriptingClassPtr klass = FindBundleScriptClass(fullName, assemblyName);
        if (!klass)
            throw ContentError(user + ": unknown script class \"" + fullName + "\" (no assembly that " + managerWhere + " names has it)");
        std::string namespaze, name;
        SplitFullName(fullName, namespaze, name);

        ObjectDescription asset;
        asset.name = ScriptAssetName(fullName);
        asset.className = "MonoScript";
        asset.classID = kMonoScriptClassID;
        asset.fields = Json{{"m_Name", name}, {"m_ClassName", name}, {"m_Namespace", namespaze}, {"m_AssemblyName", assemblyName}};
        FileDescription* file = mainData;
        // The table is searched by short name, so the assembly and namespace are checked too. A
        // game class that shares a built-in script's short name is thus placed in mainData with an
        // ordinary ID.
        const int builtinID = assemblyName == assemblyNames[0] ? BuiltinResourceFileID("MonoScript", name) : 0;
        if (builtinID != 0 && namespaze == "QuarnEngine")
        {
            file = fileNamed(builtinFile);
            if (!file)
                throw ContentError(user + ": the built-in script " + fullName + " belongs to \"" + builtinFile +
                                   "\" (path ID " + std::to_string(builtinID) + "), which no description describes");
            // The ID of a built-in script is fixed by the table, so a clash cannot be settled by
            // moving the script to another ID.
            for (const ObjectDescription& object : file->objects)
                if (object.pathID == builtinID)
                    throw ContentError(file->source + ": object \"" + object.name + "\" has path ID " + std::to_string(builtinID) +
                                       ", which is the built-in script " + fullName + "'s");
            asset.pathID = builtinID;
        }
        else
            asset.pathID = nextPathID++;
        asset.pathIDGiven = true;
        // References find objects by local name, so a second object of this name would make them
        // ambiguous.
        if (file->FindObject(asset.name))
            throw ContentError(file->source + ": two objects are named \"" + asset.name + "\"");
        // The file is always spelled out, as in "mainData:@MonoScript Game.BoardLogic", because
        // the asset may be in the built-in file rather than beside the manager.
        const Json reference = file->bundlePath + ":@" + asset.name;
        file->objects.push_back(std::move(asset));
        // A reference the description already lists keeps its position and is not added twice.
        if (std::find(listed.begin(), listed.end(), reference) == listed.end())
            listed.push_back(reference);
    }
}
