// Writes the files described in a folder of descriptions (Data/Bundle for the data folder,
// Data/TestBundle over it for the test bundle, Data/LaunchImages for the bundle folder), one
// line per file written, and removes the files an earlier build wrote there that are no
// longer described. Any error in any description writes nothing and fails with a message
// naming the file, object and field.
//
// Usage: BundleBuilder [--base <folder>] [--built-files <folder>] [--art-cache <folder>] <descriptions folder> <output folder>
//          --base: build over the descriptions of another bundle (see LoadLayeredDescriptions)
//          --built-files: where "builtFile" generators read (default: the output folder)
//          --art-cache: where rasterised art sources are kept between builds (default: none)
//        Art sources (SVG) are read from the folder "Art" beside the descriptions folder, or
//        beside the base's when the descriptions folder has none.
//        BundleBuilder --print-defaults <class> [<data folder>]
//          the fields of an engine class, or of a script ("Namespace.Class", found in the
//          assemblies of <data folder>/Managed), with their fresh values
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/BundleContent.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kUsage = "usage: BundleBuilder [--base <folder>] [--built-files <folder>] [--art-cache <folder>] <descriptions folder> <output folder>\n"
                           "       BundleBuilder --print-defaults <class or Namespace.Class> [<data folder>]\n";

Json InstanceName(int id) { return Json("instance " + std::to_string(id)); }

// A script's stored fields: the assemblies of the data folder's Managed folder are loaded (the
// engine module first) and the script's class is found in them.
Json ScriptDefaults(const std::string& fullName, const std::string& dataFolder)
{
    std::vector<std::string> assemblies{"QuarnEngine.dll", ""};
    std::vector<std::string> others;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder + "/Managed", error))
        if (entry.path().extension() == ".dll" && entry.path().filename() != assemblies[0])
            others.push_back(entry.path().filename().string());
    std::sort(others.begin(), others.end());
    assemblies.insert(assemblies.end(), others.begin(), others.end());
    StartBundleScripting(dataFolder, assemblies, dataFolder + "/Managed");

    std::string assemblyName;
    ScriptingClassPtr klass = FindBundleScriptClass(fullName, assemblyName);
    if (!klass)
        throw ContentError("no class \"" + fullName + "\" to describe (neither an engine class nor a script of " + dataFolder + "/Managed)");
    auto* script = static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    script->Init(klass);
    script->SetScriptClass(klass);
    auto* behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    Json fields;
    if (IsValidScriptType(script->GetScriptType()))
    {
        behaviour->SetScript(PPtr<MonoScript>(script));
        fields = DescribeObjectValues(*behaviour, InstanceName);
        fields.erase("m_Script");
    }
    const int type = script->GetScriptType();
    DestroySingleObject(behaviour);
    DestroySingleObject(script);
    if (!IsValidScriptType(type))
        throw ContentError("\"" + fullName + "\" is not a script component or scriptable object: " +
                           GetScriptTypeErrorMessage(type, fullName.c_str()));
    return fields;
}

int PrintDefaults(const std::string& className, const std::string& dataFolder)
{
    const int classID = Object::ClassIDForName(className);
    const ClassRecord* record = classID >= 0 ? Object::FindClassRecord(classID) : nullptr;
    if (record && !record->isAbstract && record->factory)
    {
        Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        const Json fields = DescribeObjectValues(*object, InstanceName);
        std::printf("%s\n", fields.dump(2).c_str());
        DestroySingleObject(object);
        return 0;
    }
    if (record)
    {
        std::fprintf(stderr, "BundleBuilder: no class \"%s\" to describe (it is abstract)\n", className.c_str());
        return 1;
    }
    std::printf("%s\n", ScriptDefaults(className, dataFolder).dump(2).c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string base, builtFiles, artCache, printDefaults;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); ++i)
    {
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (args[i] == "--base")
            ok = value(base);
        else if (args[i] == "--built-files")
            ok = value(builtFiles);
        else if (args[i] == "--art-cache")
            ok = value(artCache);
        else if (args[i] == "--print-defaults")
            ok = value(printDefaults);
        else if (args[i].rfind("--", 0) == 0)
            ok = false;
        else
            folders.push_back(args[i]);
        if (!ok)
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    const bool printing = !printDefaults.empty();
    if ((printing && (folders.size() > 1 || !base.empty() || !builtFiles.empty() || !artCache.empty())) || (!printing && folders.size() != 2))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // The runtime resolves relative paths against the data folder it starts on: the folders are
    // taken from where the builder was started.
    auto absolute = [](std::string& folder) {
        if (!folder.empty())
            folder = std::filesystem::absolute(folder).lexically_normal().string();
    };
    absolute(base);
    absolute(builtFiles);
    absolute(artCache);
    for (std::string& folder : folders)
        absolute(folder);

    StartBundleObjectModel();
    int result = 0;
    try
    {
        if (printing)
            result = PrintDefaults(printDefaults, folders.empty() ? std::string(QUARN_DEFAULT_DATA_DIR) : folders[0]);
        else
        {
            SetBuiltFilesFolder(builtFiles.empty() ? folders[1] : builtFiles);
            std::filesystem::path descriptions(folders[0]);
            if (!descriptions.has_filename())
                descriptions = descriptions.parent_path();
            // A layer placed away from its base (a build over the game's descriptions from
            // elsewhere) has no art folder beside it: the base's art serves its descriptions.
            std::filesystem::path art = descriptions.parent_path() / "Art";
            if (!base.empty() && !std::filesystem::is_directory(art))
            {
                std::filesystem::path baseFolder(base);
                if (!baseFolder.has_filename())
                    baseFolder = baseFolder.parent_path();
                art = baseFolder.parent_path() / "Art";
            }
            SetArtFolders(art.string(), artCache);
            const std::vector<FileDescription> files =
                base.empty() ? LoadDescriptionFolder(folders[0]) : LoadLayeredDescriptions(base, folders[0]);
            BuildDescribedFiles(files, folders[1], stdout);
        }
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "BundleBuilder: %s\n", error.what());
        result = 1;
    }
    StopBundleScripting();
    StopBundleObjectModel();
    return result;
}
