#include "Classes/Engine/EngineScriptMessages.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Transform/Transform.h"

namespace Quarn
{
namespace
{
// Boxed integers and floats, strings and object arrays in the current domain. Without a
// running runtime every argument is null.
struct ManagedArguments
{
    MonoDomain* domain = IsScriptingInitialized() ? mono_domain_get() : nullptr;

    MonoObject* Null() { return nullptr; }
    MonoObject* Integer(int32_t value) { return domain ? mono_value_box(domain, mono_get_int32_class(), &value) : nullptr; }
    MonoObject* Float(float value) { return domain ? mono_value_box(domain, mono_get_single_class(), &value) : nullptr; }
    MonoObject* String(const char* text, int32_t length)
    {
        return domain ? reinterpret_cast<MonoObject*>(ScriptingStringWithLength(text, length < 0 ? 0 : size_t(length))) : nullptr;
    }
    MonoObject* Array(int32_t count)
    {
        return domain ? reinterpret_cast<MonoObject*>(mono_array_new(domain, mono_get_object_class(), count < 0 ? 0 : uintptr_t(count)))
                      : nullptr;
    }
    void SetElement(MonoObject*& array, int32_t i, MonoObject* value)
    {
        if (array)
            mono_array_setref(reinterpret_cast<MonoArray*>(array), i, value);
    }
};
} // namespace

IScriptMessageReceiver::Result SceneScriptMessageReceiver::Deliver(const std::string& objectName, const std::string& methodName,
                                                                   const ScriptMessageArgument& argument)
{
    Transform* transform = FindActiveTransformWithPath(objectName.c_str());
    if (!transform)
        return kObjectNotFound;
    // The converted values live on this thread's stack, which the collector scans.
    ManagedArguments arguments;
    MonoObject* value = ConvertScriptMessageArgument(argument, arguments);
    return SendMessageToGameObject(transform->GetGameObject(), methodName.c_str(), value) ? kDelivered : kNoReceiver;
}
} // namespace Quarn
