// What the animation module needs of the scripting host: animation events delivered to script
// methods, script fields found for animation curves, and the wrappers of legacy animation
// states released with their states.
#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdio>

namespace
{
void ReportSignature(MonoBehaviour& behaviour, const AnimationEvent& event)
{
    char message[1024];
    std::snprintf(message, sizeof(message),
                  "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                  "string, float, int, enum, Object and AnimationEvent.",
                  event.functionName.c_str(), behaviour.GetScriptClassName().c_str());
    ErrorStringInstanceID(message, behaviour.GetInstanceID());
}

void CallAnimationEvent(Object& component, AnimationEvent& event, AnimationState* state)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    if (!behaviour)
        return;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    if (!instance)
        return;
    ScriptingMethodPtr method = behaviour->FindMethod(event.functionName.c_str());
    if (!method)
        return;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    const int count = int(mono_signature_get_param_count(signature));
    void* arguments[1] = {nullptr};
    float floatValue = event.floatParameter;
    int32_t intValue = event.intParameter;
    ScriptingObjectPtr eventWrapper = nullptr;
    if (count > 1)
        return ReportSignature(*behaviour, event);
    if (count == 1)
    {
        void* iterator = nullptr;
        MonoClass* type = mono_class_from_mono_type(mono_signature_get_params(signature, &iterator));
        const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
        if (type == common.systemSingle)
            arguments[0] = &floatValue;
        else if (type == common.systemInt32)
            arguments[0] = &intValue;
        else if (type == common.systemString)
            arguments[0] = mono_string_new_wrapper(event.data.c_str());
        else if (type == common.animationEvent)
        {
            eventWrapper = ScriptingObjectNew(type);
            ScriptingNativeRecordSet(eventWrapper, &event);
            arguments[0] = eventWrapper;
        }
        else if (common.object && (type == common.object || mono_class_is_subclass_of(type, common.object, false)))
            arguments[0] = GetScriptingWrapperForPPtr(event.objectReferenceParameter);
        else if (mono_class_is_enum(type))
            arguments[0] = &intValue;
        else
            return ReportSignature(*behaviour, event);
    }
    // Immediate destruction is refused while the handler runs: the component list walked by
    // the caller stays valid.
    const bool wasDisabled = IsImmediateDestructionDisabled();
    SetDisableImmediateDestruction(1);
    event.stateSender = state;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method->monoMethod, instance, count ? arguments : nullptr, &exception);
    SetDisableImmediateDestruction(wasDisabled ? 1 : 0);
    if (exception)
        LogScriptingException(exception, behaviour->GetInstanceID(), nullptr);
    else if (result)
        behaviour->TryCreateCoroutine(method, result);
    event.stateSender = nullptr;
    // The managed event no longer refers to the clip's record.
    if (eventWrapper)
        ScriptingNativeRecordSet(eventWrapper, nullptr);
}

// Script fields for animation curves: a dotted path of instance fields (value types inside
// value types), ending in a float or a bool. The offset is from the managed instance, so
// that every write resolves the instance again (the collector moves it).
bool FindScriptField(Object& component, const std::string& attribute, intptr_t& offset, uint32_t& kind)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    ScriptingObjectPtr instance = behaviour ? behaviour->GetInstance() : nullptr;
    if (!instance)
        return false;
    MonoClass* klass = mono_object_get_class(instance);
    intptr_t total = 0;
    bool inValueType = false;
    size_t start = 0;
    while (true)
    {
        const size_t dot = attribute.find('.', start);
        const std::string name = attribute.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        MonoClassField* field = nullptr;
        for (MonoClass* k = klass; k && !field; k = mono_class_get_parent(k))
            field = mono_class_get_field_from_name(k, name.c_str());
        if (!field || (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC))
            return false;
        // A value type's field offsets count its object header, which it has not when embedded.
        total += intptr_t(mono_field_get_offset(field)) - (inValueType ? intptr_t(sizeof(MonoObject)) : 0);
        MonoType* type = mono_field_get_type(field);
        const int typeCode = mono_type_get_type(type);
        if (dot == std::string::npos)
        {
            if (typeCode == MONO_TYPE_R4)
                kind = kBindFloat;
            else if (typeCode == MONO_TYPE_BOOLEAN)
                kind = kBindBool;
            else
                return false;
            offset = total;
            return true;
        }
        if (typeCode != MONO_TYPE_VALUETYPE)
            return false;
        klass = mono_class_from_mono_type(type);
        inValueType = true;
        start = dot + 1;
    }
}

// Every float and bool instance field of the class (value-type fields followed into, at most 8
// levels deep), by dotted path, with its offset from the managed instance: the rule
// FindScriptField answers one path by.
void CollectScriptFields(MonoClass* klass, const std::string& prefix, intptr_t base, bool inValueType, int depth,
                         std::vector<ScriptFieldInfo>& out)
{
    if (depth > 8)
        return;
    // Base-class fields first, as the class lays them out; a value type has its own fields only
    // (its base is System.ValueType).
    std::vector<MonoClass*> chain;
    for (MonoClass* k = klass; k; k = inValueType ? nullptr : mono_class_get_parent(k))
        chain.insert(chain.begin(), k);
    for (MonoClass* k : chain)
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(k, &iterator))
        {
            if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
                continue;
            const std::string path = prefix.empty() ? mono_field_get_name(field) : prefix + "." + mono_field_get_name(field);
            const intptr_t offset = base + intptr_t(mono_field_get_offset(field)) - (inValueType ? intptr_t(sizeof(MonoObject)) : 0);
            MonoType* type = mono_field_get_type(field);
            const int typeCode = mono_type_get_type(type);
            if (typeCode == MONO_TYPE_R4)
                out.push_back({path, offset, kBindFloat});
            else if (typeCode == MONO_TYPE_BOOLEAN)
                out.push_back({path, offset, kBindBool});
            else if (typeCode == MONO_TYPE_VALUETYPE && !mono_class_is_enum(mono_class_from_mono_type(type)))
                CollectScriptFields(mono_class_from_mono_type(type), path, offset, true, depth + 1, out);
        }
    }
}

void ListScriptFields(Object& component, std::vector<ScriptFieldInfo>& out)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    ScriptingObjectPtr instance = behaviour ? behaviour->GetInstance() : nullptr;
    if (!instance)
        return;
    CollectScriptFields(mono_object_get_class(instance), std::string(), 0, false, 0, out);
}

void* ScriptInstanceAddress(Object& component)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    return behaviour ? static_cast<void*>(behaviour->GetInstance()) : nullptr;
}

bool IsScriptOfClass(Object& component, int scriptInstanceID)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(&component);
    return behaviour && behaviour->GetScript().GetInstanceID() == scriptInstanceID;
}

void ReleaseStateWrapper(uint32_t handle)
{
    if (ScriptingObjectPtr wrapper = ScriptingGCHandleGetTarget(handle))
        ScriptingNativeRecordSet(wrapper, nullptr);
    ScriptingGCHandleFree(handle);
}
} // namespace

void InstallAnimationScriptingHooks()
{
    SetAnimationEventScriptCall(&CallAnimationEvent);
    SetAnimationStateWrapperRelease(&ReleaseStateWrapper);
    ScriptFieldResolver resolver;
    resolver.instanceAddress = &ScriptInstanceAddress;
    resolver.findField = &FindScriptField;
    resolver.isScriptOfClass = &IsScriptOfClass;
    resolver.listFields = &ListScriptFields;
    SetScriptFieldResolver(resolver);
}

void RemoveAnimationScriptingHooks()
{
    SetAnimationEventScriptCall(nullptr);
    SetAnimationStateWrapperRelease(nullptr);
    SetScriptFieldResolver(ScriptFieldResolver());
}
