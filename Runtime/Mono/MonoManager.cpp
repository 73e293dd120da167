#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodFactory.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/FileUtilities.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
MonoManager* s_MonoManager = nullptr;

void LogManagerError(const std::string& message, int mode = kLogModeError)
{
    LogMessage(message.c_str(), 0, "", __LINE__, mode, 0, 0);
}
} // namespace

bool IsMonoManagerCreated() { return s_MonoManager != nullptr; }
MonoManager& GetMonoManager() { return *s_MonoManager; }

MonoManager::MonoManager(std::vector<std::string> assemblyNames)
    : ScriptingManager(*this, QUARN_NEW(ScriptingMethodFactory_Mono, kMemManager)()), m_AssemblyNames(std::move(assemblyNames))
{
    s_MonoManager = this;
}

MonoManager::~MonoManager()
{
    if (s_MonoManager == this)
        s_MonoManager = nullptr;
}

std::string MonoManager::GetAssemblyPath(size_t index) const { return AppendPathName("Managed", m_AssemblyNames[index]); }

MonoManager::AssemblyMask MonoManager::GetAvailableAssemblyMask() const
{
    AssemblyMask mask(m_AssemblyNames.size(), false);
    if (!mask.empty())
        mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = FileExists(PathToAbsolutePath(GetAssemblyPath(i)));
    return mask;
}

bool MonoManager::ReloadAssembly()
{
    const AssemblyMask mask = GetAvailableAssemblyMask();
    if (BeginReloadAssembly() == 2)
        return false;
    EndReloadAssembly(mask);
    return true;
}

int MonoManager::BeginReloadAssembly()
{
    PrintToConsole("Begin MonoManager ReloadAssembly\n");
    // Background loading is finished and the loading thread stopped here once the loading
    // pipeline exists, so no loading-thread lookups run during the reload.
    m_ReloadStart = std::chrono::steady_clock::now();
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image)
        {
            LogManagerError("Reload Assembly may not be called multiple times in the player");
            break;
        }
    }
    // Script components drop their managed instances and cached wrappers are cleared here
    // once the object model exists.
    ClearCommonClasses();
    GetScriptingMethodRegistry().Clear();
    GetScriptingTypeRegistry().Clear();

    LoadAssemblies(AssemblyMask(2, false));
    const bool failed = LoadAssemblies(AssemblyMask{true});
    mono_gc_collect(mono_gc_max_generation());
    if (failed)
    {
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        ClearCommonClasses();
        return 2;
    }
    return 0;
}

bool MonoManager::EndReloadAssembly(AssemblyMask mask)
{
    const bool failed = LoadAssemblies(std::move(mask));
    RebuildClassIDToScriptingClass();
    SetProjectFolderAndCommonClasses();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_ReloadStart).count();
    PrintToConsole("- Completed reload, in %6.3f seconds\n", static_cast<double>(static_cast<float>(seconds)));
    return failed;
}

bool MonoManager::LoadAssemblies(AssemblyMask mask)
{
    bool anyFailed = false;
    bool registerCatcher = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < mask.size(); ++i)
    {
        if (!mask[i])
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        if (i <= 1 && m_AssemblyImages[i])
            continue;

        const std::string path = GetAssemblyPath(i);
        m_AssemblyImages[i] = nullptr;
        const std::string absolute = PathToAbsolutePath(path);
        MonoAssembly* assembly = nullptr;
        std::string bytes;
        if (ReadStringFromFile(&bytes, absolute))
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, &status, 0,
                                                                   absolute.c_str());
            if (status != MONO_IMAGE_OK || !image)
            {
                PrintToConsole("Failed loading assembly %s\n", path.c_str());
            }
            else
            {
                PrintToConsole("Loading %s into Quarn Child Domain\n", absolute.c_str());
                assembly = mono_assembly_load_from_full(image, absolute.c_str(), &status, 0);
                mono_image_close(image);
                if (status != MONO_IMAGE_OK || !assembly)
                {
                    assembly = nullptr;
                    PrintToConsole("Failed loading assembly '%s'\n", path.c_str());
                }
            }
        }
        if (i < 2)
            registerCatcher = true;
        if (assembly)
            m_AssemblyImages[i] = mono_assembly_get_image(assembly);
        if (!m_AssemblyImages[i])
        {
            anyFailed = true;
            LogMessage(("Loading script assembly \"" + path + "\" failed!").c_str(), 0, "", __LINE__, 0x44, 0, 0);
        }
    }
    if (registerCatcher)
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return anyFailed;
}

ScriptingTypePtr MonoManager::GetScriptingClass(const char* namespaze, const char* name)
{
    if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), namespaze, name))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
        if (image)
            if (MonoClass* klass = mono_class_from_name(image, namespaze, name))
                return klass;
    return nullptr;
}

int MonoManager::GetAssemblyIndexForName(const char* assemblyName) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == assemblyName)
            return static_cast<int>(i);
    return -1;
}

int MonoManager::GetAssemblyIndexForImage(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

ScriptingClassPtr MonoManager::GetClassFromAssembly(const char* className, const char* namespaze, const char* assemblyName)
{
    const int index = GetAssemblyIndexForName(assemblyName);
    MonoImage* image = nullptr;
    if (index >= 0)
    {
        image = GetAssemblyImage(static_cast<size_t>(index));
    }
    else
    {
        // Scripts made at run time store the assembly's full display name.
        MonoAssemblyName* name = mono_assembly_name_new(assemblyName);
        if (name)
        {
            if (MonoAssembly* assembly = mono_assembly_loaded(name))
                image = mono_assembly_get_image(assembly);
            mono_assembly_name_free(name);
            mono_free(name);
        }
    }
    return image ? mono_class_from_name(image, namespaze, className) : nullptr;
}

ScriptingClassPtr MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine ? mono_class_from_name(engine, "QuarnEngine", name) : nullptr;
    if (!klass && !optional)
        LogManagerError(std::string("Mono Class ") + name + " couldn't be found! This might lead to random crashes later on!");
    return klass;
}

MonoMethod* MonoManager::FindStaticMethodByClassName(const char* className, const char* methodName)
{
    for (const char* ns : {"QuarnEngine", "QuarnEditor", "QuarnEditorInternal"})
        if (MonoClass* klass = GetScriptingClass(ns, className))
            return mono_class_get_method_from_name(klass, methodName, -1);
    return nullptr;
}

void MonoManager::PostprocessStackTrace(const char* text, std::string& out)
{
    ScriptingMethodPtr method = GetCommonClasses().stackTraceUtilityPostprocessStacktrace;
    if (!method)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    MonoBoolean strip = 1;
    void* args[] = {CStringToScriptingString(text), &strip};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method->monoMethod, nullptr, args, &exception);
    if (exception)
    {
        PrintToConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToCpp(reinterpret_cast<MonoString*>(result));
}

MonoScript* MonoManager::FindMonoScriptByName(const char* className)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* object = LookupInstanceIDNoLock(*it);
        if (!object)
            object = LoadObjectForInstanceID(*it);
        MonoScript* script = DynamicCast<MonoScript>(object);
        if (!script)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (script->GetScriptClassName() == className)
            return script;
        ++it;
    }
    return nullptr;
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_WrapperVTables.assign(size_t(GetClassIDTableSize()), nullptr);
    for (int id = 0; id < GetClassIDTableSize(); ++id)
        if (ScriptingClassPtr klass = ClassIDToScriptingClass(id))
            m_WrapperVTables[size_t(id)] = mono_class_vtable(mono_domain_get(), klass);
}

ScriptingObjectPtr MonoManager::InstantiateScriptingWrapperForClassID(int classID) const
{
    if (unsigned(classID) >= m_WrapperVTables.size() || !m_WrapperVTables[size_t(classID)])
        return nullptr;
    return mono_object_new_specific(m_WrapperVTables[size_t(classID)]);
}

void MonoManager::SetProjectFolderAndCommonClasses()
{
    InitializeCommonClasses();
    SetScriptingWrapperLayout(GetCommonClasses().object);
    ScriptingMethodPtr setProjectFolder = GetCommonClasses().stackTraceUtilitySetProjectFolder;
    if (!setProjectFolder)
        return;
    std::string folder = GetScriptingCurrentDirectory();
    if (!folder.empty())
        folder += "/";
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    void* args[] = {CStringToScriptingString(folder.c_str())};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder->monoMethod, nullptr, args, &exception);
    if (exception)
        LogScriptingException(exception, 0, "");
}
