/*
 * Starts the Mono runtime on the engine's managed assembly and proves that calls into it work
 * before reporting success. The steps run in a fixed order: find the file, create the domain, load
 * the assembly, register the native call, then invoke the self-test. The first failure ends the
 * sequence with an error text in the result. The domain is kept in a static until shutdown, so a
 * later start reuses it.
 */
#include "Runtime/Mono/MonoBootstrap.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/object.h>
#include <mono/metadata/class.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/threads.h>

#include <sys/stat.h>

namespace Quarn
{
namespace
{
MonoDomain* s_Domain = nullptr;

int32_t EngineEcho(int32_t value) { return value; }

bool FileExists(const std::string& path)
{
    struct stat st;
    // A directory of that name does not count as the file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExceptionText(MonoObject* exc)
{
    MonoObject* inner = nullptr;
    MonoString* s = mono_object_to_string(exc, &inner);
    // Converting the exception runs its managed ToString, which can throw as well; a fixed text
    // then stands in.
    if (!s || inner)
        return "managed exception";
    char* utf8 = mono_string_to_utf8(s);
    std::string text = utf8 ? utf8 : "";
    mono_free(utf8);
    return text;
}
} // namespace

MonoBootstrapResult StartMonoAndSelfTest(const std::string& managedDir)
{
    MonoBootstrapResult result;
    const std::string enginePath = managedDir + "/QuarnEngine.dll";
    if (!FileExists(enginePath))
    {
        result.error = "managed engine module not found: " + enginePath;
        return result;
    }
    if (!s_Domain)
    {
        // The search paths and configuration must be set before the runtime is initialised, since
        // it looks up its core library during initialisation.
        mono_set_dirs(nullptr, nullptr);
        mono_set_assemblies_path(managedDir.c_str());
        mono_config_parse(nullptr);
        s_Domain = mono_jit_init_version("QuarnRoot", "v4.0.30319");
        if (!s_Domain)
        {
            result.error = "mono_jit_init_version failed";
            return result;
        }
    }
    MonoAssembly* assembly = mono_domain_assembly_open(s_Domain, enginePath.c_str());
    if (!assembly)
    {
        result.error = "could not load " + enginePath;
        return result;
    }
    // Registered before any managed method is invoked, because Mono resolves an internal call when
    // managed code first reaches it.
    mono_add_internal_call("QuarnEngine.Bootstrap::Internal_EngineEcho", reinterpret_cast<const void*>(&EngineEcho));
    MonoImage* image = mono_assembly_get_image(assembly);
    MonoClass* klass = mono_class_from_name(image, "QuarnEngine", "Bootstrap");
    MonoMethod* selfTest = klass ? mono_class_get_method_from_name(klass, "SelfTest", 1) : nullptr;
    MonoMethod* version = klass ? mono_class_get_method_from_name(klass, "RuntimeVersion", 0) : nullptr;
    if (!selfTest || !version)
    {
        result.error = "QuarnEngine.Bootstrap.SelfTest or RuntimeVersion not found in " + enginePath;
        return result;
    }
    int32_t arg = 21;
    // Mono takes value-type arguments as pointers to the values, so the integer is passed by
    // address and not boxed.
    void* args[] = {&arg};
    MonoObject* exc = nullptr;
    MonoObject* answer = mono_runtime_invoke(selfTest, nullptr, args, &exc);
    if (exc)
    {
        result.error = "QuarnEngine.Bootstrap.SelfTest threw: " + ExceptionText(exc);
        return result;
    }
    // The returned integer arrives boxed. A null answer counts as 0 and so fails the comparison
    // with 42.
    const int32_t value = answer ? *static_cast<int32_t*>(mono_object_unbox(answer)) : 0;
    if (value != 42)
    {
        result.error = "managed self-test answered " + std::to_string(value) + ", expected 42";
        return result;
    }
    // The version is optional: if this call throws or returns null, the text is left unset and the
    // start still succeeds.
    MonoObject* v = mono_runtime_invoke(version, nullptr, nullptr, &exc);
    if (!exc && v)
    {
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(v));
        result.runtimeVersion = utf8 ? utf8 : "";
        mono_free(utf8);
    }
    result.ok = true;
    return result;
}

void ShutdownMono()
{
    if (s_Domain)
    {
        mono_jit_cleanup(s_Domain);
        // Clearing the pointer makes a second shutdown do nothing.
        s_Domain = nullptr;
    }
}
} // namespace Quarn
