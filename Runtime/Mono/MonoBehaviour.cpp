/*
 * Gives a native script component its managed instance and turns engine events into calls on that
 * instance. SetScript binds a script: the class cache is retained, an instance is created or
 * adopted, and the cached method table then decides which dispatch lists AddToManager joins.
 * Per-frame, GUI and render calls go through EnsureStarted first, so Start precedes them. Because
 * a managed call may destroy the component, methods read the instance id beforehand and look the
 * component up again before they touch a member. The functions at the end install the hooks
 * through which other modules reach script components.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/MonoScriptFields.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIScriptingHooks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/IntConversion.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/RenderObjectHooks.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The animation module's script side (MonoAnimationHooks.cpp).
void InstallAnimationScriptingHooks();
void RemoveAnimationScriptingHooks();

using Quarn::GameObject;

namespace
{
void Log(const std::string& message, int mode, int instanceID)
{
    LogMessage(message.c_str(), 0, "", __LINE__, mode, instanceID, 0);
}

// The component of that instance id when it still exists. A call into managed code may
// destroy the component; its instance id is never reused, so a lookup tells safely.
MonoBehaviour* StillExisting(int instanceID)
{
    Object* object = LookupInstanceIDNoLock(instanceID);
    // The class id must match exactly, which is what makes the unchecked cast valid. An id that
    // now finds nothing gives null.
    return object && object->GetCachedClassID() == MonoBehaviour::kClassID ? static_cast<MonoBehaviour*>(object) : nullptr;
}

// Exists and its script instance still points back at it.
bool StillAlive(int instanceID)
{
    // Stricter than StillExisting: a component can outlive its managed half, for instance after
    // ReleaseScriptInstance, and then exists without being alive.
    MonoBehaviour* behaviour = StillExisting(instanceID);
    return behaviour && behaviour->IsInstanceAlive();
}

// GUIUtility.EndGUIFromException: whether the script side takes an exception of a GUI call
// as the call's normal end (ExitGUI).
bool OfferToEndGUIFromException(ScriptingObjectPtr exception)
{
    void* arguments[1] = {exception};
    ScriptingObjectPtr failure = nullptr;
    ScriptingObjectPtr result = CallStaticMethodByClassNameImpl("GUIUtility", "EndGUIFromException", arguments, &failure);
    // The result is a boxed bool; its class is compared before unboxing, because unboxing another
    // type would read unrelated bytes. If the managed method itself throws or returns nothing, the
    // answer is no, and the callers log the original exception.
    return !failure && result && mono_object_get_class(result) == mono_get_boolean_class() &&
           *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}

bool IsScriptableObjectType(int type)
{
    return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived;
}

MonoScript* ResolveScript(const PPtr<MonoScript>& script)
{
    // An unset reference (id 0) skips the lookup. The lookup goes by instance id on each call, so
    // callers hold no script pointer that could outlive the script.
    Object* object = script.GetInstanceID() ? ResolveInstanceIDThreadSafe(script.GetInstanceID()) : nullptr;
    return DynamicCast<MonoScript>(object);
}

int MessageIDForName(const char* name) { return GetMessageHandler().MessageIDForName(name); }

// The value converted to the one parameter of the method, as the runtime's invoke takes
// it: the unboxed data for value types, the reference for reference types. False when no
// conversion applies.
bool ConvertArgument(ScriptingMethodPtr method, ScriptingObjectPtr value, void*& argument)
{
    // Only the first parameter is examined: the caller has checked that there is exactly one and
    // that the value is not null, since its class is read below.
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    void* iterator = nullptr;
    MonoType* parameter = signature ? mono_signature_get_params(signature, &iterator) : nullptr;
    if (!parameter)
        return false;
    const int kind = mono_type_get_type(parameter);
    MonoClass* valueClass = mono_object_get_class(value);
    // In the CLI's numbering the element types from BOOLEAN to R8 are consecutive: bool, char, the
    // integers of 8 to 64 bits, float and double.
    if (kind >= MONO_TYPE_BOOLEAN && kind <= MONO_TYPE_R8)
    {
        // A reference type gets -1, which equals no element type, so a string passed to an int
        // parameter fails both the direct match and the numeric conversion.
        const int valueKind = mono_class_is_valuetype(valueClass) ? mono_type_get_type(mono_class_get_type(valueClass)) : -1;
        if (valueKind == kind)
        {
            argument = mono_object_unbox(value);
            return true;
        }
        const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
        // Only a boxed int, float or double is converted to another number type. A boxed byte for
        // an int parameter leaves this null; the caller then falls back to invocation by
        // reflection.
        void* data = valueKind == MONO_TYPE_I4 || valueKind == MONO_TYPE_R4 || valueKind == MONO_TYPE_R8 ? mono_object_unbox(value) : nullptr;
        if (!data)
            return false;
        // Double holds every 32-bit integer and every float exactly, so going through it adds no
        // rounding of its own. The int 16777217 is still exact here and becomes 16777216 only in
        // the float conversion below.
        const double source = valueKind == MONO_TYPE_I4   ? double(*static_cast<int32_t*>(data))
                              : valueKind == MONO_TYPE_R4 ? double(*static_cast<float*>(data))
                                                          : *static_cast<double*>(data);
        MonoObject* boxed = nullptr;
        if (kind == MONO_TYPE_I4 && valueKind != MONO_TYPE_I4)
        {
            int32_t converted = TruncateToInt32(source);
            boxed = mono_value_box(mono_domain_get(), common.systemInt32, &converted);
        }
        else if (kind == MONO_TYPE_R4 && valueKind != MONO_TYPE_R4)
        {
            float converted = float(source);
            boxed = mono_value_box(mono_domain_get(), common.systemSingle, &converted);
        }
        else if (kind == MONO_TYPE_R8 && valueKind != MONO_TYPE_R8)
        {
            double converted = source;
            boxed = mono_value_box(mono_domain_get(), common.systemDouble, &converted);
        }
        // Still null when the target is none of int, float and double: an int offered to a long
        // parameter ends here and is left to the reflection fallback.
        if (!boxed)
            return false;
        // The argument points into the new box and not at the local `converted`, which is gone
        // once its block ends.
        argument = mono_object_unbox(boxed);
        return true;
    }
    switch (kind)
    {
    case MONO_TYPE_VALUETYPE:
        // The invoke copies the struct's raw bytes, so only the very same class will do; another
        // struct would be read with the wrong layout. Enum parameters come through this case too.
        if (valueClass != mono_class_from_mono_type(parameter))
            return false;
        argument = mono_object_unbox(value);
        return true;
    case MONO_TYPE_CLASS:
    {
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        // Base classes are followed but interfaces are not (the last argument is false), so a
        // parameter of interface type is refused here and goes to the reflection fallback.
        if (valueClass != parameterClass && !mono_class_is_subclass_of(valueClass, parameterClass, false))
            return false;
        argument = value;
        return true;
    }
    case MONO_TYPE_STRING:
        if (valueClass != mono_get_string_class())
            return false;
        argument = value;
        return true;
    case MONO_TYPE_OBJECT:
        // A parameter of type `object` takes the reference as it is; a boxed value stays boxed.
        argument = value;
        return true;
    // Arrays and generic instances, among others, have no direct conversion and are left to the
    // caller's fallback.
    default:
        return false;
    }
}

// True for a parameter declared as System.Object itself, not for one of a derived class.
// HandleEngineMessage uses it to decide whether a number must be boxed.
bool FirstParameterIsObject(ScriptingMethodPtr method)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    void* iterator = nullptr;
    MonoType* parameter = signature ? mono_signature_get_params(signature, &iterator) : nullptr;
    return parameter && mono_type_get_type(parameter) == MONO_TYPE_OBJECT;
}

// The queue's callback for InvokeDelayed. The method is looked up by name each time the call
// fires, and the text must not be freed here: a repeating call needs it again, and the queue entry
// has FreeInvokeName for that.
void DelayedInvokeCall(Object* target, void* userData)
{
    auto* behaviour = static_cast<MonoBehaviour*>(target);
    if (behaviour->GetInstance())
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}

// The name came from mono_string_to_utf8, so it must go back through Mono's own allocator and not
// through free or delete.
void FreeInvokeName(void* userData) { mono_free(userData); }
} // namespace

// ---- Construction ----

MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

MonoBehaviour::~MonoBehaviour()
{
    // The audio filter goes first: releasing its DSP waits for a block the mixer thread may be
    // running through the script, which must still find its instance.
    delete static_cast<AudioCustomFilterBase*>(m_AudioCustomFilter);
    m_AudioCustomFilter = nullptr;
    // The instance-id map and the wrapper links are shared with the loading thread.
    LockObjectTable();
    // The managed object may live on after this component. Cutting the link here makes it report a
    // null native pointer instead of one to freed memory.
    ReleaseScriptInstance();
    StopAllCoroutines();
    UnlockObjectTable();
    // The list nodes are members of this object; one left linked would have a dispatcher walk into
    // freed memory.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    // The render-object list holds a raw `this` pointer, so it must be left before the object
    // goes.
    LeaveRenderObjectList();
    m_ActiveCoroutines.Clear();
    delete m_ObjectGUIState;
}

// A component on a game object has no name of its own: the game object's name is returned. m_Name
// serves behaviours without a game object, such as scriptable objects.
const char* MonoBehaviour::GetName() const
{
    GameObject* go = GetGameObjectPtr();
    return go ? go->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Follows GetName: on a game object this renames the whole object, and m_Name stays untouched.
    // Without one, a null name is stored as empty text.
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name ? name : "";
}

// ---- Binding the script instance ----

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance)
{
    // Only a changed reference leads to a new instance; for the same script the `instance`
    // argument is ignored. Setting an empty reference over an empty one, as ReadTransfer does for
    // a component saved without a script, gives the warning below.
    if (script != m_Script)
    {
        m_Script = script;
        ChangeScriptInstance(instance);
    }
    else if (script.GetInstanceID() == 0)
        Log("The referenced script on this Behaviour is missing!", kLogModeWarning, GetInstanceID());
}

void MonoBehaviour::ChangeScriptInstance(ScriptingObjectPtr instance)
{
    // An added component leaves the manager before the swap and joins again after it: the old
    // instance gets its OnDisable, and the dispatch lists are chosen anew from the new class's
    // methods.
    const bool added = IsAddedToManager();
    const int instanceID = GetInstanceID();
    if (added)
    {
        RemoveFromManager();
        // The old script's OnDisable may have destroyed this component, in which case no member
        // may be touched any more.
        if (!StillExisting(instanceID))
            return;
    }
    RebuildScriptInstance(instance);
    if (added)
        AddToManager();
}

// Drops the present instance and cache, then binds m_Script again: it adopts `instance` when one
// is given and otherwise creates and constructs one. After a failure the component has no method
// table, so it takes no script calls.
void MonoBehaviour::RebuildScriptInstance(ScriptingObjectPtr instance)
{
    ReleaseScriptInstance();
    MonoScript* script = ResolveScript(m_Script);
    int type = kScriptTypeScriptMissing;
    if (script)
    {
        m_ScriptCache = script->GetScriptCache();
        if (m_ScriptCache)
        {
            // Paired with the Release in ReleaseScriptInstance. The hold is kept even when the
            // type turns out to be invalid below, which lets GetScriptType still report the
            // reason.
            m_ScriptCache->Retain();
            type = m_ScriptCache->scriptType;
        }
        else
            type = kScriptTypeNotInitialized;
    }
    // Past this check the cache is in use without a further null test: its class is instantiated
    // and its method table is taken.
    if (!IsValidScriptType(type))
    {
        const char* name = script ? script->GetName() : m_ScriptCache && m_ScriptCache->className ? m_ScriptCache->className : "";
        Log(GetScriptTypeErrorMessage(type, name), kLogModeWarning, GetInstanceID());
        return;
    }
    if (instance)
        ScriptingWrapperConnect(instance, this);
    else
    {
        // Allocation and construction are separate steps. The object is connected to this
        // component in between, so that the constructor's code already finds its native side.
        ScriptingObjectPtr created = ScriptingObjectNew(m_ScriptCache->klass);
        if (!created)
        {
            Log(std::string("The script behaviour '") + GetScriptClassName() + "' could not be instantiated!", kLogModeWarning,
                GetInstanceID());
            return;
        }
        ScriptingWrapperConnect(created, this);
        ScriptingObjectPtr exception = nullptr;
        ScriptingInvokeDefaultConstructor(created, &exception);
        // An exception in the constructor is only logged. The instance stays connected and goes on
        // to receive messages, with whatever fields the constructor had set.
        if (exception)
            LogScriptingException(exception, ScriptingWrapperGetInstanceID(created), "");
    }
    // This points into the cache, so it is valid only while the reference taken above is held;
    // ReleaseScriptInstance clears it before giving that reference up.
    m_Methods = &m_ScriptCache->methods;
}

// Undoes RebuildScriptInstance and may be called repeatedly: each part is tested or simply
// cleared, so a second call, such as the destructor's after a reload, finds nothing left to
// release.
void MonoBehaviour::ReleaseScriptInstance()
{
    if (ScriptingObjectPtr instance = GetCachedScriptingObject())
    {
        // The managed object may still be referenced by scripts. With id 0 and a null native
        // pointer it no longer leads back here, and CallFromSlot refuses it by that pointer.
        ScriptingWrapperSetInstanceID(instance, 0);
        ScriptingWrapperSetCachedPtr(instance, nullptr);
        SetCachedScriptingObject(nullptr);
    }
    m_Methods = nullptr;
    // The dispatch slots hold the instance and the method directly. They must forget both before
    // the class cache goes, or the next frame would call through stale pointers.
    m_UpdateNode.ClearCallRecord();
    m_FixedUpdateNode.ClearCallRecord();
    m_LateUpdateNode.ClearCallRecord();
    if (m_ScriptCache)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

bool MonoBehaviour::IsInstanceAlive() const
{
    ScriptingObjectPtr instance = GetCachedScriptingObject();
    // Reads the pointer kept in the managed object, not just our reference to it: the link can be
    // cut from that side while this component still holds the wrapper.
    return instance && ScriptingWrapperGetCachedPtr(instance) != nullptr;
}

ScriptingClassPtr MonoBehaviour::GetScriptClass() const { return m_ScriptCache ? m_ScriptCache->klass : nullptr; }

int MonoBehaviour::GetScriptType() const
{
    // Without a cache there are two cases: a script that resolves but has no class yet, and a
    // script that does not resolve. RebuildScriptInstance makes the same distinction.
    if (m_ScriptCache)
        return m_ScriptCache->scriptType;
    return ResolveScript(m_Script) ? kScriptTypeNotInitialized : kScriptTypeScriptMissing;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    // The name comes from the script asset and not from the class cache, so it is available for
    // log messages even when no instance could be made.
    MonoScript* script = ResolveScript(m_Script);
    return script ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = ResolveScript(m_Script);
    return script ? script->GetScriptFullClassName() : std::string();
}

ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    // Both tests are needed: after an invalid script type the cache is held although there is no
    // instance to call the method on.
    if (!GetInstance() || !m_ScriptCache)
        return nullptr;
    auto it = m_ScriptCache->methodsByName.find(name);
    return it == m_ScriptCache->methodsByName.end() ? nullptr : it->second;
}

// AddToManager schedules the delayed start by this test and RemoveFromManager cancels it by the
// same one; the two must stay in step.
bool MonoBehaviour::HasStartOrMain() const
{
    return GetMethod(kCoroutineStartMessage) || GetMethod(kCoroutineMainMessage);
}

bool MonoBehaviour::IsGameObjectActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go && go->IsActive();
}

// Read from the script on each call; a behaviour whose script does not resolve gets order 0.
int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = ResolveScript(m_Script);
    return script ? script->GetExecutionOrder() : 0;
}

// ---- Calls ----

bool MonoBehaviour::CallMethodInactive(ScriptingMethodPtr method)
{
    // Calls without asking whether the component is enabled, active or started, which Awake,
    // OnDisable and OnDestroy need.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = instance ? ScriptingWrapperGetInstanceID(instance) : 0;
    invocation.AdjustArgumentCountToMethod();
    invocation.InvokeChecked();
    // The result is read from the local invocation, since the call may have destroyed the
    // component. False means that the method threw.
    return invocation.exception == nullptr;
}

// Looks for an overload without parameters in the registry. The result says whether such a method
// was found, not whether it ran without an exception.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingClassPtr klass = GetScriptClass();
    if (!klass || !IsMonoManagerCreated())
        return false;
    ScriptingMethodPtr method = GetMonoManager().GetScriptingMethodRegistry().FindMethod(klass, name, kScriptingMethodWithoutArguments);
    if (!method)
        return false;
    CallMethodInactive(method);
    return true;
}

// Runs Main and then Start, once. False means that one of them destroyed the component, and the
// caller must return without touching it; an exception alone still gives true.
bool MonoBehaviour::EnsureStarted()
{
    if (m_DidStart)
        return true;
    // Set before the calls: a Start that causes another message to this component would otherwise
    // come back here and run Start again. It also means that a Start that throws is not retried.
    m_DidStart = true;
    const int instanceID = GetInstanceID();
    if (ScriptingMethodPtr main = GetMethod(kCoroutineMainMessage))
    {
        // Main, like Start below, may return an enumerator, which then runs on as a coroutine.
        // Start does not wait for it to finish.
        CallMethodAndStartCoroutine(main, nullptr);
        if (!StillExisting(instanceID))
            return false;
    }
    if (ScriptingMethodPtr start = GetMethod(kCoroutineStartMessage))
    {
        CallMethodAndStartCoroutine(start, nullptr);
        if (!StillExisting(instanceID))
            return false;
    }
    return true;
}

// Queued by AddToManager. If an update reached the component first, it has been started already
// and this does nothing.
void MonoBehaviour::DelayedStartCall(Object* target, void*) { static_cast<MonoBehaviour*>(target)->EnsureStarted(); }

// The entry point for calls by message index. It starts the component if needed, checks that it
// may be called, and then either leaves a call record for later frames or simply calls.
void MonoBehaviour::CallMethodByIndex(int index)
{
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    if (!m_DidStart)
    {
        if (!EnsureStarted())
            return;
        // Start may have released or replaced the script instance, so the pointer read above can
        // be out of date.
        instance = GetInstance();
    }
    // The instance may still be held here while its link to this component has been cut.
    if (!instance || !ScriptingWrapperGetCachedPtr(instance))
        return;
    ScriptingMethodPtr method = GetMethod(index);
    // While the behaviour is added its game object is active: deactivation removes it at once.
    // Only calls from elsewhere resolve the game object.
    if (!method || (!IsAddedToManager() && !IsGameObjectActive()))
        return;
    // The thread that started the runtime is attached for good; only other threads ask the
    // runtime (a thread-local lookup).
    if (!IsScriptingMainThread() && !IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    // The per-frame path calls the method record's fast code directly: no argument block is
    // built and nothing is looked up. The result is ignored; an exception is logged and the
    // frame goes on. The id is read first: the call may destroy the behaviour.
    // Once the method is known to take that path, the dispatcher's slot keeps the instance
    // and the method, and later frames call them from there (CallFromSlot): nothing that
    // was checked here changes without the record going (a release of the instance clears
    // it, a removal from the dispatcher empties the slot, and a started behaviour stays so).
    if (method->fastKind.load(std::memory_order_acquire) == kFastCallVoid)
        if (BehaviourListNode* node = DispatchNode(index))
            node->SetCallRecord(instance, method);
    const int instanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingMethodInvokeWithoutArguments(method, instance, &exception);
    // Uses the id saved before the call and no member, because the component may be gone by now.
    if (exception)
        LogScriptingException(exception, instanceID, "");
}

// Only the three per-frame messages have a slot that can keep a call record. Other indices give
// null, so their calls take the checked path each time.
BehaviourListNode* MonoBehaviour::DispatchNode(int index)
{
    switch (index)
    {
    case kUpdateMessage: return &m_UpdateNode;
    case kFixedUpdateMessage: return &m_FixedUpdateNode;
    case kLateUpdateMessage: return &m_LateUpdateNode;
    default: return nullptr;
    }
}

ScriptingObjectPtr MonoBehaviour::InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr value,
                                                                 ScriptingObjectPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = GetInstance();
    const int parameterCount = ScriptingMethodGetParamCount(method);
    // A method without parameters is called even when a value came with the message; the value is
    // dropped. Sending 5 to `void Foo()` simply calls Foo.
    if (parameterCount == 0)
    {
        if (!IsCurrentThreadAttachedToScripting())
        {
            LogThreadNotAttachedToScripting();
            return nullptr;
        }
        ScriptingArguments none;
        return ScriptingMethodInvoke(method, instance, none, exception);
    }
    if (parameterCount == 1 && value)
    {
        void* argument = nullptr;
        if (ConvertArgument(method, value, argument))
        {
            if (!IsCurrentThreadAttachedToScripting())
            {
                LogThreadNotAttachedToScripting();
                return nullptr;
            }
            // For a value type the argument is the address of the unboxed data, for a reference
            // type the object itself; ConvertArgument has already chosen the right form.
            void* arguments[1] = {argument};
            return mono_runtime_invoke(method->monoMethod, instance, arguments, exception);
        }
        // No conversion of our own: the managed side invokes the member by reflection.
        ScriptingMethodPtr invokeMember = GetMonoManager().GetCommonClasses().setupCoroutineInvokeMember;
        if (!invokeMember)
            return nullptr;
        // The same refusal as the direct calls: the name's string and the call both need the
        // thread to be known to the runtime.
        if (!IsCurrentThreadAttachedToScripting())
        {
            LogThreadNotAttachedToScripting();
            return nullptr;
        }
        // The helper is static, hence the null target: the instance travels as its first argument,
        // followed by the method's name and the unconverted value.
        void* arguments[3] = {instance, CStringToScriptingString(ScriptingMethodGetName(method)), value};
        return mono_runtime_invoke(invokeMember->monoMethod, nullptr, arguments, exception);
    }
    // Reached when the method needs two or more parameters, or one when no value was given. A
    // method with 2 parameters called with a value reports "with 1 parameter but the function
    // requires 2".
    char sentence[512];
    std::snprintf(sentence, sizeof(sentence),
                  value ? "Calling function %s with 1 parameter but the function requires %d."
                        : "Calling function %s with no parameters but the function requires %d.",
                  ScriptingMethodGetName(method), parameterCount);
    ScriptingClassPtr klass = GetScriptClass();
    Log(std::string("Failed to call function ") + ScriptingMethodGetName(method) + " of class " +
            (klass ? ScriptingClassGetName(klass) : "") + "\n" + sentence,
        kLogModeError, GetInstanceID());
    return nullptr;
}

// Calls the method and offers what it returns to TryCreateCoroutine. Null covers several outcomes:
// an exception, no result, a component destroyed by the call, or a result that started no
// coroutine.
Coroutine* MonoBehaviour::CallMethodAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr value)
{
    ScriptingObjectPtr instance = GetInstance();
    // The log context is read before the call, while the wrapper still carries the id; a component
    // destroyed by the call has it reset to 0.
    const int logContext = instance ? ScriptingWrapperGetInstanceID(instance) : 0;
    const int instanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodOrCoroutineChecked(method, value, &exception);
    if (exception)
    {
        LogScriptingException(exception, logContext, "");
        return nullptr;
    }
    // A method can return an enumerator and destroy its own component in the same call. The record
    // would then be attached to freed memory, so the component is looked up first.
    if (!result || !StillExisting(instanceID))
        return nullptr;
    return TryCreateCoroutine(method, result);
}

namespace
{
// Both functions start empty, and users test the one they need; without a renderer's hooks nothing
// is listed.
RenderObjectListHooks g_RenderObjectListHooks;
} // namespace

void SetRenderObjectListHooks(const RenderObjectListHooks& hooks) { g_RenderObjectListHooks = hooks; }
const RenderObjectListHooks& GetRenderObjectListHooks() { return g_RenderObjectListHooks; }

namespace
{
// Also empty until set: EnableFilters and RemoveFromManager then skip image filters.
ImageFilterHooks g_ImageFilterHooks;
}

void SetImageFilterHooks(const ImageFilterHooks& hooks) { g_ImageFilterHooks = hooks; }
const ImageFilterHooks& GetImageFilterHooks() { return g_ImageFilterHooks; }

// A plain function for the filter list. The same address is passed on adding and on removing, and
// together with the component it identifies the entry.
void MonoBehaviour::ImageFilterCallback(Quarn::Component* behaviour, RenderTexture* source, RenderTexture* destination)
{
    static_cast<MonoBehaviour*>(behaviour)->RenderImageFilter(source, destination);
}

void MonoBehaviour::EnableFilters()
{
    // Registers the component as an image filter only if its class has the render-image method and
    // the hooks are installed.
    ScriptingMethodPtr method = GetMethod(kRenderImageMessage);
    if (!method || !g_ImageFilterHooks.add)
        return;
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    // The attribute class may be absent from the engine's managed assembly; the flag is then false
    // and the method is not asked.
    const bool toLDR = common.imageEffectTransformsToLDR && ScriptingMethodHasAttribute(method, common.imageEffectTransformsToLDR);
    const bool opaque = common.imageEffectOpaque && ScriptingMethodHasAttribute(method, common.imageEffectOpaque);
    g_ImageFilterHooks.add(*this, &MonoBehaviour::ImageFilterCallback, toLDR, opaque);
}

void MonoBehaviour::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    if (!GetInstance())
        return;
    const int instanceID = GetInstanceID();
    // EnsureStarted only promises that the component exists. Start may still have cut it off from
    // its instance, which the second test finds.
    if (!EnsureStarted() || !StillAlive(instanceID))
        return;
    ScriptingMethodPtr method = GetMethod(kRenderImageMessage);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    // Read again after EnsureStarted, because Start may have given the component another instance.
    invocation.object = GetInstance();
    invocation.logContext = instanceID;
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(source));
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(destination));
    invocation.InvokeNoException();
}

void MonoBehaviour::CallOnRenderObject()
{
    if (!GetInstance())
        return;
    if (!EnsureStarted())
        return;
    // Looked up after Start has run, since Start can change the script or deactivate the game
    // object; both are tested before the call.
    ScriptingMethodPtr method = GetMethod(kRenderObjectMessage);
    if (!method || !IsGameObjectActive())
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.logContext = GetInstanceID();
    invocation.InvokeNoException();
}

ObjectGUIState& MonoBehaviour::GetObjectGUIState()
{
    // Created at the first request, so behaviours that never draw GUI pay nothing. The component
    // owns it and the returned reference is good until the destructor.
    if (!m_ObjectGUIState)
        m_ObjectGUIState = new ObjectGUIState;
    return *m_ObjectGUIState;
}

// Runs one GUI event through the script and tells whether the event ended up used. It also returns
// false when there is nothing to call, when Start destroyed the component, and after an exception
// that is not a normal GUI exit.
bool MonoBehaviour::DoGUI(int layoutType, int skinMode)
{
    if (!GetInstance() || !GetMethod(kGUIMessage))
        return false;
    const int instanceID = GetInstanceID();
    if (!EnsureStarted())
        return false;
    // Instance and method are fetched again, because EnsureStarted may have changed both since the
    // first test.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr onGUI = GetMethod(kGUIMessage);
    if (!instance || !onGUI)
        return false;

    // Three scopes open here: the clip stack, the GUI state with this object's id list, and the
    // managed side. A normal end closes them in the opposite order.
    GUIState& state = GetGUIState();
    GUIClip::BeginOnGUI(state.m_CanvasGUIState, state.GetEvent());
    state.BeginOnGUI(GetObjectGUIState().m_IDList);
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    if (ScriptingMethodPtr begin = common.gUIUtilityBeginGUI)
    {
        // The managed call takes value arguments by address, so the constant id is copied into a
        // variable of the exact width.
        int32_t managedInstanceID = instanceID;
        void* arguments[3] = {&skinMode, &managedInstanceID, &layoutType};
        ScriptingObjectPtr ignored = nullptr;
        // An exception from the managed begin is swallowed and OnGUI still runs.
        mono_runtime_invoke(begin->monoMethod, nullptr, arguments, &ignored);
    }

    ScriptingObjectPtr exception = nullptr;
    ScriptingMethodInvokeWithoutArguments(onGUI, instance, &exception);
    if (exception)
    {
        // The script side is asked while the GUI scopes are still open; they are closed afterwards
        // on both outcomes. The managed end method is not called on this path.
        const bool handled = OfferToEndGUIFromException(exception);
        GUIClip::EndThroughException(state.m_CanvasGUIState);
        state.EndOnGUI();
        // An ExitGUI counts as a normal end: nothing is logged, and the event's state decides the
        // result just as after a full run.
        if (handled)
            return state.GetEvent().type == InputEvent::kUsed;
        LogScriptingException(exception, instanceID, "");
        return false;
    }
    if (ScriptingMethodPtr end = common.gUIUtilityEndGUI)
    {
        void* arguments[1] = {&layoutType};
        ScriptingObjectPtr ignored = nullptr;
        mono_runtime_invoke(end->monoMethod, nullptr, arguments, &ignored);
    }
    state.EndOnGUI();
    GUIClip::EndOnGUI(state.m_CanvasGUIState, state.GetEvent());
    return state.GetEvent().type == InputEvent::kUsed;
}

// ---- Activation and deactivation ----

void MonoBehaviour::AddToDispatchLists()
{
    // Joins only those lists whose message the class implements, so a script without Update costs
    // nothing per frame. The execution order applies to the three update lists; the GUI list and
    // the render-object list take none.
    const int order = GetExecutionOrder();
    if (GetMethod(kUpdateMessage))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kFixedUpdateMessage))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kLateUpdateMessage))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kGUIMessage))
        GetGUIManager().AddGUIScript(m_GUINode);
    // The flag prevents a second entry for the same component. It takes the hook's answer, so
    // after a refusal LeaveRenderObjectList does nothing and a later activation tries again.
    if (GetMethod(kRenderObjectMessage) && !m_InRenderObjectList)
        if (const RenderObjectListHooks& hooks = GetRenderObjectListHooks(); hooks.add)
            m_InRenderObjectList = hooks.add(&MonoBehaviour::RenderObjectCallback, this);
}

void MonoBehaviour::RenderObjectCallback(void* behaviour) { static_cast<MonoBehaviour*>(behaviour)->CallOnRenderObject(); }

void MonoBehaviour::LeaveRenderObjectList()
{
    if (!m_InRenderObjectList)
        return;
    // The flag is cleared even if the remove hook is no longer installed, so a second call, such
    // as the destructor's, finds nothing to do.
    m_InRenderObjectList = false;
    if (const RenderObjectListHooks& hooks = GetRenderObjectListHooks(); hooks.remove)
        hooks.remove(&MonoBehaviour::RenderObjectCallback, this);
}

void MonoBehaviour::CallAwake()
{
    // Set before the script runs: an Awake that activates or re-enables its own object must not
    // bring about a second Awake.
    m_DidAwake = true;
    ScriptingMethodPtr awake = GetMethod(kAwakeMessage);
    if (!awake)
        return;
    NoteScriptAwake();
    const int instanceID = GetInstanceID();
    // An Awake that throws leaves the component disabled. It may have destroyed the component
    // before throwing, hence the lookup before SetEnabled.
    if (!CallMethodInactive(awake))
        if (MonoBehaviour* self = StillExisting(instanceID))
            self->SetEnabled(false);
}

// The order is fixed: queue the start, join the dispatch lists, Awake, OnEnable, then the image
// and audio filters. After each script call the component may be gone or disabled, and the
// remaining steps are then skipped.
void MonoBehaviour::AddToManager()
{
    if (!GetInstance())
        return;
    const int instanceID = GetInstanceID();
    // Start is queued and not called here, so it comes after Awake and OnEnable. If an update
    // arrives earlier, CallMethodByIndex starts the component itself and the queued call finds
    // that done.
    if (HasStartOrMain() && GetDelayedCallManagerPtr())
        ScheduleDelayedCall(&MonoBehaviour::DelayedStartCall, this, -10.0f, nullptr, 0.0f, nullptr,
                            kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame);
    AddToDispatchLists();
    if (!m_DidAwake)
    {
        CallAwake();
        // An Awake that disabled the component, or threw and was disabled for it, must not be
        // followed by OnEnable.
        if (!StillAlive(instanceID) || !GetEnabled())
            return;
    }
    if (ScriptingMethodPtr onEnable = GetMethod(kEnableMessage))
    {
        // Awake may have deactivated the game object while the component's own enabled flag stayed
        // set.
        if (IsGameObjectActive())
        {
            ScriptingInvocationNoArgs invocation(onEnable);
            invocation.object = GetInstance();
            invocation.logContext = instanceID;
            invocation.InvokeNoException();
        }
        if (!StillAlive(instanceID) || !GetEnabled())
            return;
    }
    EnableFilters();
    SetAudioFilterBypass(false);
}

AudioKit::DSP* MonoBehaviour::GetAudioCustomFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return nullptr;
    // Activity and the filter method are checked only for creation; a filter that exists is
    // returned even while the object is inactive, which lets it be bypassed.
    if (!m_AudioCustomFilter)
    {
        if (!GetMethod(kAudioFilterReadMessage) || !IsGameObjectActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(*this);
        if (!m_AudioCustomFilter)
            return nullptr;
    }
    return audio->GetCustomFilterDSP(*m_AudioCustomFilter);
}

AudioKit::DSP* MonoBehaviour::GetAudioCustomFilterDSPIfCreated()
{
    IAudio* audio = GetIAudio();
    // Unlike GetAudioCustomFilterDSP, this makes no filter, so a caller can ask without side
    // effects on the component.
    return audio && m_AudioCustomFilter ? audio->GetExistingCustomFilterDSP(*m_AudioCustomFilter) : nullptr;
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return;
    // The lookup creates a missing filter. This is how AddToManager, by switching the bypass off,
    // gives an active script with an audio callback its filter.
    if (AudioKit::DSP* dsp = GetAudioCustomFilterDSP())
        audio->SetDSPBypass(dsp, bypass);
}

// Reverses AddToManager. The component leaves the lists first, so that no update reaches it while
// its OnDisable runs or afterwards. Running coroutines are not touched here; Deactivate stops
// them.
void MonoBehaviour::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    LeaveRenderObjectList();
    if (!GetInstance())
        return;
    // Done before OnDisable is called, while the instance and its method table are known to be
    // there.
    if (GetMethod(kRenderImageMessage) && g_ImageFilterHooks.remove)
        g_ImageFilterHooks.remove(*this, &MonoBehaviour::ImageFilterCallback);
    const int instanceID = GetInstanceID();
    // A component that never had its Awake gets no OnDisable either.
    if (IsInstanceAlive() && m_DidAwake)
        if (ScriptingMethodPtr onDisable = GetMethod(kDisableMessage))
            CallMethodInactive(onDisable);
    if (!StillAlive(instanceID))
        return;
    if (m_DidAwake)
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kDisableInternalMessage))
            CallMethodInactive(onDisableInternal);
    if (!StillAlive(instanceID))
        return;
    // A start still waiting is cancelled, so a component disabled before its first frame does not
    // run Start while disabled. The next AddToManager queues it again.
    if (HasStartOrMain())
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelDelayedCalls(instanceID, &MonoBehaviour::DelayedStartCall, nullptr, nullptr);
    if (StillAlive(instanceID))
        SetAudioFilterBypass(true);
}

void MonoBehaviour::Deactivate(int mode)
{
    // The coroutines go before the base class's part of the deactivation, so none of them is still
    // waiting on this component when that runs.
    StopAllCoroutines();
    Behaviour::Deactivate(mode);
}

void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    // The game object combines its components' message masks. This component's instance may only
    // now exist, so the combined mask is brought up to date before messages are sent.
    if (go)
        go->UpdateSupportedMessages();
    const int instanceID = GetInstanceID();
    const bool active = go && go->IsActive();
    // Covers the instances that are not both enabled and on an active object: a disabled component
    // still gets Awake on an active object, and a scriptable object has no game object at all.
    if (GetInstance() && !(GetEnabled() && active))
    {
        const bool awakeNow = !m_DidAwake && active;
        // Worked out before CallAwake, which sets m_DidAwake; tested afterwards it would be false
        // and the scriptable object would miss its OnEnable.
        const bool scriptable = !m_DidAwake && IsScriptableObjectType(GetScriptType());
        if (awakeNow || scriptable)
        {
            CallAwake();
            if (!StillAlive(instanceID))
                return;
        }
        if (scriptable)
            if (ScriptingMethodPtr onEnable = GetMethod(kEnableMessage))
            {
                CallMethodInactive(onEnable);
                if (!StillAlive(instanceID))
                    return;
            }
    }
    Behaviour::AwakeAfterLoad(mode);
}

// ---- Destruction ----

void MonoBehaviour::WillDestroyComponent()
{
    // An OnDisable or OnDestroy called below may ask to destroy the same component again. The flag
    // turns that second request into an error message instead of a nested round of callbacks.
    if (m_IsDestroying)
    {
        Log("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", kLogModeError,
            GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    // Without a finished Awake the script has never been told of its existence, so it is not told
    // of its end.
    if (!GetInstance() || !m_DidAwake)
        return;
    const int instanceID = GetInstanceID();
    // A scriptable object got its OnEnable straight from AwakeAfterLoad, and this is the matching
    // OnDisable.
    if (IsScriptableObjectType(GetScriptType()))
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kDisableMessage))
            CallMethodInactive(onDisable);
        if (!StillAlive(instanceID))
            return;
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kDisableInternalMessage))
            CallMethodInactive(onDisableInternal);
    }
    if (!StillAlive(instanceID))
        return;
    if (ScriptingMethodPtr onDestroy = GetMethod(kDestroyMessage))
        CallMethodInactive(onDestroy);
}

// Runs the disable callbacks before a scriptable object is unloaded, but no OnDestroy. False means
// that the instance did not survive them; true is also the answer when there is no script to
// notify.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    if (!GetInstance() || !ResolveScript(m_Script))
        return true;
    const int instanceID = GetInstanceID();
    if (IsScriptableObjectType(GetScriptType()))
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kDisableMessage))
            CallMethodInactive(onDisable);
        if (!StillAlive(instanceID))
            return false;
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kDisableInternalMessage))
            CallMethodInactive(onDisableInternal);
    }
    return StillAlive(instanceID);
}

// ---- Engine messages ----

uint32_t MonoBehaviour::GetSupportedMessages()
{
    // Builds a bit mask of the engine messages the script handles, so that senders can skip
    // objects that would ignore them. A script with OnCollisionEnter and OnAnimatorMove gives 2 |
    // 64 = 66.
    if (!GetInstance())
        return 0;
    auto has = [this](const char* name) {
        const int id = MessageIDForName(name);
        // Engine messages follow the fixed script messages in the method table, so id 3 sits at
        // kScriptMessageCount + 3. A negative id means that no such message is registered, and it
        // must not be used as an index.
        return id >= 0 && GetMethod(kScriptMessageCount + id) != nullptr;
    };
    uint32_t mask = 0;
    if (has("OnCollisionStay"))
        mask |= 1;
    // In 3D, enter and exit share a bit while stay has its own; in 2D all three share one.
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask |= 2;
    if (has("OnWillRenderObject"))
        mask |= 16;
    if (has("OnAnimatorMove"))
        mask |= 64;
    if (has("OnAnimatorIK"))
        mask |= 128;
    if (has("OnCollisionEnter2D") || has("OnCollisionExit2D") || has("OnCollisionStay2D"))
        mask |= 256;
    // The 2D contact delivery sends trigger messages only to game objects with this bit.
    if (has("OnTriggerEnter2D") || has("OnTriggerExit2D") || has("OnTriggerStay2D"))
        mask |= 512;
    return mask;
}

bool MonoBehaviour::CanHandleEngineMessage(Object* receiver, int messageID, MessageData&)
{
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    // Looks only at whether the method exists. Whether a disabled component may receive the
    // message is decided in HandleEngineMessage.
    return behaviour->GetInstance() && behaviour->GetMethod(kScriptMessageCount + messageID);
}

void MonoBehaviour::HandleEngineMessage(Object* receiver, int messageID, MessageData& data)
{
    // The cast relies on the registration in InitializeMonoBehaviourClass, which ties this handler
    // to the behaviour's class id.
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingMethodPtr method = instance ? behaviour->GetMethod(kScriptMessageCount + messageID) : nullptr;
    if (!method)
        return;
    const MessageIdentifier message = GetMessageHandler().GetMessageIdentifier(messageID);
    // Disabled components do receive messages unless the message's options forbid it.
    if (!behaviour->GetEnabled() && (message.options & MessageIdentifier::kDontSendToDisabled))
        return;
    const int instanceID = behaviour->GetInstanceID();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = instanceID;
    // A method that takes the value as `object` gets it boxed: for an object parameter the
    // runtime takes the argument as the object itself, never as the address of a value.
    const bool takesObject = data.type >= kMessageValueInt && data.type <= kMessageValueFloat && FirstParameterIsObject(method);
    // The type stored with the message decides how its value becomes a managed argument; type 0
    // carries none.
    switch (data.type)
    {
    case 0:
        break;
    case kMessageValueInt:
    {
        int32_t value = int32_t(data.GetInt());
        if (takesObject)
            invocation.arguments.AddObject(mono_value_box(mono_domain_get(), mono_get_int32_class(), &value));
        else
            invocation.arguments.AddInt(value);
        break;
    }
    case kMessageValueBool:
    {
        MonoBoolean value = data.data != 0;
        if (takesObject)
            invocation.arguments.AddObject(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &value));
        else
            invocation.arguments.AddBoolean(value != 0);
        break;
    }
    case kMessageValueFloat:
    {
        // The float's bit pattern travels in the low 32 bits of the integer field: 0x3F800000
        // becomes 1.0. Copying the bytes reinterprets them, where a cast would convert the number.
        const uint32_t bits = uint32_t(data.data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        if (takesObject)
            invocation.arguments.AddObject(mono_value_box(mono_domain_get(), mono_get_single_class(), &value));
        else
            invocation.arguments.AddFloat(value);
        break;
    }
    case kMessageValueControllerColliderHit:
    {
        // This message carries a finished managed object in `extra`, unlike the others, whose
        // argument is made here.
        auto* object = reinterpret_cast<ScriptingObjectPtr>(data.extra);
        ScriptingClassPtr expected =
            object ? ScriptingMethodGetFirstParamClass(method, GetMonoManager().GetScriptingTypeRegistry()) : nullptr;
        if (object && expected)
        {
            ScriptingClassPtr actual = mono_object_get_class(object);
            // The object is passed on as a bare reference, so a method declared with an unrelated
            // parameter type would treat it as something it is not. The call is refused with an
            // error instead. Null fits any class and skips the check.
            if (actual != expected && !mono_class_is_subclass_of(actual, expected, false))
            {
                Log(std::string(ScriptingMethodGetName(method)) + " couldn't be called because the expected parameter " +
                        ScriptingClassGetName(expected) + " doesn't match " + ScriptingClassGetName(actual) + ".",
                    kLogModeError, instanceID);
                return;
            }
        }
        invocation.arguments.AddObject(object);
        break;
    }
    case kMessageValueCollision:
    {
        // The 3D physics module builds the managed Collision from the record being delivered;
        // without the module there is none.
        IPhysics* physics = GetIPhysics();
        auto* record = reinterpret_cast<ContactRecord*>(data.data);
        invocation.arguments.AddObject(physics && record ? static_cast<ScriptingObjectPtr>(physics->CreateScriptingCollision(*record))
                                                         : nullptr);
        break;
    }
    case kMessageValueCollision2D:
    {
        // The 2D physics module builds the managed Collision2D from the record being
        // delivered, once per receiving method; without the module there is none.
        ScriptingCollision2DFactory factory = GetScriptingCollision2DFactory();
        invocation.arguments.AddObject(factory && data.data ? static_cast<ScriptingObjectPtr>(factory(reinterpret_cast<void*>(data.data)))
                                                            : nullptr);
        break;
    }
    default:
        // Every other type is taken as a native object, which reaches the script through its
        // managed wrapper.
        invocation.arguments.AddObject(GetOrCreateScriptingWrapper(data.GetObject()));
        break;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (!exception && result)
        if (MonoBehaviour* self = StillExisting(instanceID))
            self->TryCreateCoroutine(method, result);
}

// ---- Serialization ----

// The component's own fields: the behaviour part, the script reference and the name. The
// script's fields follow them (MonoScriptFields.h). This template is TransferWrite,
// TransferRead and TransferTypeTree; RemapTransfer holds TransferRemap's steps.
template <typename TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_Name, "m_Name");
}

void MonoBehaviour::WriteTransfer(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
    // The script's fields come directly after the component's own, in the order in which
    // ReadTransfer takes them.
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFieldsWrite(transfer, instance, GetScriptClass());
}

// The script reference is read into a copy so that SetScript sees whether it changed and
// gives the behaviour an instance of the script's class (constructed before any field is
// read into it).
void MonoBehaviour::ReadTransfer(BinaryReadTransfer& transfer)
{
    const PPtr<MonoScript> previous = m_Script;
    Transfer(transfer);
    const PPtr<MonoScript> script = m_Script;
    // The old reference is put back first: with the new one already in m_Script, SetScript would
    // see no change and create no instance.
    m_Script = previous;
    SetScript(script);
    // Asked only after SetScript, so the fields go into an instance of the class that was just
    // read. With a missing script there is no instance and they are not read.
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFieldsRead(transfer, instance, GetScriptClass());
}

void MonoBehaviour::RemapTransfer(RemapPPtrTransfer& transfer, uint32_t metaFlags)
{
    if (metaFlags)
        transfer.PushMetaFlag(metaFlags);
    Super::Transfer(transfer);
    // The visitor works on a copy. Only when it rewrites references does the result go through
    // SetScript, which also exchanges the instance if the script changed.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    if (transfer.IsWritingPPtr())
        SetScript(script);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFieldsRemap(transfer, instance, GetScriptClass());
    // Must match the push above, so no path may return in between.
    if (metaFlags)
        transfer.PopMetaFlag();
}

void MonoBehaviour::TypeTreeTransfer(::TypeTreeTransfer& transfer)
{
    // The tree must list the same fields in the same order as WriteTransfer, with the script's
    // fields inside the root node and therefore before EndTransfer.
    transfer.BeginTransfer("Base", GetClassStringStatic(), this, 0);
    Transfer(transfer);
    if (ScriptingObjectPtr instance = GetInstance())
        TransferScriptFieldsTypeTree(transfer, instance, GetScriptClass());
    transfer.EndTransfer();
}

// ---- Delayed invoke ----

bool IsValidInvokeRepeatRate(float repeatRate) { return repeatRate > 0.00001f || repeatRate == 0.0f; }

void InvokeDelayed(MonoBehaviour& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate)
{
    // A rate of 0 means no repetition and passes, as does 0.5; 0.000005 and -1 are refused. The
    // check comes before the name is converted, so a refused call has no text to free.
    if (!IsValidInvokeRepeatRate(repeatRate))
        RaiseQuarnException("Invoke repeat rate has to be larger than 0.00001F)");
    char* name = methodName ? mono_string_to_utf8(methodName) : nullptr;
    if (!name)
        return;
    // From here on the name belongs to the queue entry, which gets FreeInvokeName to dispose of
    // it.
    ScheduleDelayedCall(DelayedInvokeCall, &behaviour, delay, name, repeatRate, FreeInvokeName,
                        kRunFixedFrameRate | kRunDynamicFrameRate);
}

void CancelInvokeAll(MonoBehaviour& behaviour)
{
    // Calls are picked by this component's id and by DelayedInvokeCall, so a start that
    // AddToManager queued under another callback stays in place.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelDelayedCalls(behaviour.GetInstanceID(), DelayedInvokeCall, nullptr, nullptr);
}

// ---- Destroying from scripts ----

void DisableBehaviours(GameObject& go)
{
    // An OnDisable may destroy the game object or change its components: re-read both after
    // every switch.
    const int instanceID = go.GetInstanceID();
    // The count is read again on each pass, because an OnDisable may add or remove components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (!IsDerivedFromClassID(go.GetComponentClassIDAtIndex(i), Behaviour::kClassID))
            continue;
        static_cast<Behaviour&>(go.GetComponentAtIndex(i)).SetEnabled(false);
        // Comparing the lookup with the address shows whether the game object still exists without
        // reading it.
        if (LookupInstanceIDNoLock(instanceID) != &go)
            return;
    }
}

// Without a delay the scripts are disabled at once, so their OnDisable runs inside this call,
// ahead of the destruction requested at the end. With a positive delay they stay enabled until
// then.
void DestroyObjectFromScripting(PPtr<Object> reference, float delay)
{
    Object* object = reference.Resolve();
    if (!object)
        return;
    const int instanceID = object->GetInstanceID();
    if (delay <= 0.0f)
    {
        if (Behaviour* behaviour = DynamicCast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (GameObject* go = DynamicCast<GameObject>(object))
        {
            // Ids are collected and not pointers, since disabling the parent's scripts may destroy
            // a child. Only direct children are handled here, not their descendants.
            std::vector<int> children;
            if (Transform* transform = go->QueryTransform())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChildPtr(i))
                        children.push_back(child->GetGameObjectInstanceID());
            DisableBehaviours(*go);
            // The direct children as they were: they may leave, or be destroyed, meanwhile.
            for (int childID : children)
                if (GameObject* child = DynamicCast<GameObject>(LookupInstanceIDNoLock(childID)))
                    DisableBehaviours(*child);
        }
        // An OnDisable may have destroyed the object already.
        object = LookupInstanceIDNoLock(instanceID);
        // The pointer was renewed through the id; null means that a script finished the job
        // itself.
        if (!object)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

// ---- Assembly reload ----

void FillMonoBehaviourReloadHooks(MonoManagerReloadHooks& hooks)
{
    hooks.getComponentScript = [](Object* component) -> MonoScript* {
        auto* behaviour = DynamicCast<MonoBehaviour>(component);
        return behaviour ? ResolveScript(behaviour->GetScript()) : nullptr;
    };
    // This gives up the instance and the hold on the class cache but keeps m_Script, from which
    // RebuildScriptInstance can bind the component again.
    hooks.releaseComponentInstance = [](Object* component) {
        if (auto* behaviour = DynamicCast<MonoBehaviour>(component))
            behaviour->ReleaseScriptInstance();
    };
}

// ---- Hooks and registration ----

namespace
{
// The same exact class test as StillExisting, for callers that already hold the object; other
// kinds of object give null, which the hooks turn into an empty answer.
MonoBehaviour* AsBehaviour(Object* object)
{
    return object && object->GetCachedClassID() == MonoBehaviour::kClassID ? static_cast<MonoBehaviour*>(object) : nullptr;
}

// Object queries and message sending reach script components through these.
void InstallMessageHooks()
{
    ScriptComponentQueryHooks hooks;
    hooks.getInstance = [](Object* o) -> ScriptingObjectPtr {
        MonoBehaviour* b = AsBehaviour(o);
        return b ? b->GetInstance() : nullptr;
    };
    // The class is reported only together with an instance. A component whose script type was
    // invalid may hold a cached class, but to queries it has none.
    hooks.getScriptClass = [](Object* o) -> ScriptingClassPtr {
        MonoBehaviour* b = AsBehaviour(o);
        return b && b->GetInstance() ? b->GetScriptClass() : nullptr;
    };
    hooks.getScriptType = [](Object* o) {
        MonoBehaviour* b = AsBehaviour(o);
        return b ? b->GetScriptType() : int(kScriptTypeScriptMissing);
    };
    hooks.findMethod = [](Object* o, const char* name) -> ScriptingMethodPtr {
        MonoBehaviour* b = AsBehaviour(o);
        return b ? b->FindMethod(name) : nullptr;
    };
    hooks.callMethodAndStartCoroutine = [](Object* o, ScriptingMethodPtr method, ScriptingObjectPtr value) {
        if (MonoBehaviour* b = AsBehaviour(o))
            b->CallMethodAndStartCoroutine(method, value);
    };
    SetScriptComponentQueryHooks(hooks);
}

// The component rules reach scripts and script components through these.
// The GUI manager calls script behaviours, the master event and window functions through
// these.
void InstallGUIHooks()
{
    GUIScriptingHooks hooks;
    hooks.doGUI = [](Behaviour& behaviour, int layoutType, int skinMode) {
        MonoBehaviour* script = DynamicCast<MonoBehaviour>(&behaviour);
        return script && script->DoGUI(layoutType, skinMode);
    };
    // Unlike its neighbours this hook casts without a check and must return a reference, so it may
    // be called only with a script behaviour.
    hooks.getObjectGUIState = [](Behaviour& behaviour) -> ObjectGUIState& { return static_cast<MonoBehaviour&>(behaviour).GetObjectGUIState(); };
    hooks.getUseGUILayout = [](Behaviour& behaviour) {
        MonoBehaviour* script = DynamicCast<MonoBehaviour>(&behaviour);
        return script && script->GetUseGUILayout();
    };
    hooks.makeMasterEventCurrent = [] {
        if (!IsMonoManagerCreated())
            return;
        if (ScriptingMethodPtr method = GetMonoManager().GetCommonClasses().eventInternalMakeMasterEventCurrent)
        {
            ScriptingObjectPtr exception = nullptr;
            mono_runtime_invoke(method->monoMethod, nullptr, nullptr, &exception);
            if (exception)
                LogScriptingException(exception, 0, "");
        }
    };
    hooks.callWindowDelegate = [](uint32_t function, int id, uint32_t skin, bool forceRect, float width, float height, uint32_t style) {
        ScriptingMethodPtr method = IsMonoManagerCreated() ? GetMonoManager().GetCommonClasses().gUICallWindowDelegate : nullptr;
        if (!method)
            return;
        int32_t force = forceRect ? 1 : 0;
        // Objects are passed directly and values by address, as the runtime's invoke expects. The
        // handles are resolved only now, since the collector may have moved their objects since
        // they were made.
        void* arguments[7] = {ScriptingGCHandleGetTarget(function), &id, ScriptingGCHandleGetTarget(skin), &force, &width, &height,
                              ScriptingGCHandleGetTarget(style)};
        ScriptingObjectPtr exception = nullptr;
        mono_runtime_invoke(method->monoMethod, nullptr, arguments, &exception);
        if (!exception)
            return;
        // A window function may leave by ExitGUI just as OnGUI may; only other exceptions are
        // logged.
        if (!OfferToEndGUIFromException(exception))
            LogScriptingException(exception, 0, "");
    };
    hooks.newHandle = [](ScriptingObjectPtr object) { return ScriptingGCHandleNew(object); };
    hooks.freeHandle = [](uint32_t handle) { ScriptingGCHandleFree(handle); };
    SetGUIScriptingHooks(hooks);
}

void InstallComponentRuleHooks()
{
    ScriptComponentHooks hooks;
    // Returns 0 when the script can be added as a component and otherwise a script type that names
    // the reason. A scriptable object's class is valid in itself, so it is reported here as not
    // derived from MonoBehaviour.
    hooks.checkScriptClass = [](Object* script, bool& isEditorScript) {
        isEditorScript = false;
        auto* monoScript = DynamicCast<MonoScript>(script);
        if (!monoScript)
            return int(kScriptTypeNotInitialized);
        const int type = monoScript->GetScriptType();
        if (type == kScriptTypeMonoBehaviourDerived)
            return 0;
        return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived
                   ? int(kScriptTypeClassNotDerivedFromMonoBehaviour)
                   : type;
    };
    hooks.scriptClass = [](Object* script) -> ComponentRuleClassPtr {
        auto* monoScript = DynamicCast<MonoScript>(script);
        return monoScript ? monoScript->GetScriptClass() : nullptr;
    };
    hooks.scriptName = [](Object* script) { return script ? std::string(script->GetName()) : std::string(); };
    hooks.classNamespace = [](ComponentRuleClassPtr k) { return std::string(ScriptingClassGetNamespace(static_cast<MonoClass*>(k))); };
    hooks.className = [](ComponentRuleClassPtr k) { return std::string(ScriptingClassGetName(static_cast<MonoClass*>(k))); };
    // Class "Door" in namespace "Game" gives "Game.Door"; without a namespace there is no leading
    // dot.
    hooks.classFullName = [](ComponentRuleClassPtr k) {
        const std::string ns = ScriptingClassGetNamespace(static_cast<MonoClass*>(k));
        const std::string name = ScriptingClassGetName(static_cast<MonoClass*>(k));
        return ns.empty() ? name : ns + "." + name;
    };
    hooks.isSubclassOrSame = [](ComponentRuleClassPtr k, ComponentRuleClassPtr base) {
        return k == base || mono_class_is_subclass_of(static_cast<MonoClass*>(k), static_cast<MonoClass*>(base), false);
    };
    hooks.engineClassToScriptClass = [](int classID) -> ComponentRuleClassPtr { return ClassIDToScriptingClass(classID); };
    hooks.getScript = [](Quarn::Component& c) -> Object* {
        MonoBehaviour* b = AsBehaviour(&c);
        return b ? static_cast<Object*>(b->GetScript().Resolve()) : nullptr;
    };
    hooks.setScript = [](Quarn::Component& c, Object* script) {
        // Goes through SetScript and not to the field, so the component gets its managed instance
        // at the same time.
        if (MonoBehaviour* b = AsBehaviour(&c))
            b->SetScript(PPtr<MonoScript>(DynamicCast<MonoScript>(script)));
    };
    hooks.findScriptByClassName = [](const std::string& name) -> Object* {
        return IsMonoManagerCreated() ? GetMonoManager().FindMonoScriptByName(name.c_str()) : nullptr;
    };
    hooks.findScriptByClass = [](ComponentRuleClassPtr k) -> Object* {
        if (!IsMonoManagerCreated())
            return nullptr;
        // Walks the manager's list of script ids until the first script with this class; ids that
        // no longer resolve to a script are passed over.
        for (int id : GetMonoManager().GetScripts())
            if (auto* script = DynamicCast<MonoScript>(LookupInstanceIDNoLock(id)))
                if (script->GetScriptClass() == k)
                    return script;
        return nullptr;
    };
    hooks.requiredComponentTypes = [](ComponentRuleClassPtr k, std::vector<ComponentRuleClassPtr>& out) {
        std::vector<ScriptingClassPtr> classes;
        GetRequiredComponentClasses(static_cast<MonoClass*>(k), classes);
        // The classes are appended; whatever the caller already has in `out` stays.
        out.insert(out.end(), classes.begin(), classes.end());
    };
    hooks.isScriptBehaviourClass = [](ComponentRuleClassPtr k) {
        MonoClass* behaviourClass = IsMonoManagerCreated() ? GetMonoManager().GetEngineClass("MonoBehaviour", true) : nullptr;
        return behaviourClass && k && mono_class_is_subclass_of(static_cast<MonoClass*>(k), behaviourClass, false);
    };
    hooks.createScriptForClass = [](ComponentRuleClassPtr k) -> Object* { return CreateMonoScriptForClass(static_cast<MonoClass*>(k)); };
    hooks.getOrCreateScriptingWrapper = [](Object& o) { return GetOrCreateScriptingWrapper(&o); };
    hooks.isDestroying = [](Quarn::Component& c) {
        MonoBehaviour* b = AsBehaviour(&c);
        return b && b->IsDestroying();
    };
    SetScriptComponentHooks(hooks);
}

// A script error raised from engine code that an internal call runs: a pending
// QuarnException, thrown once the internal call returns.
void RaiseScriptError(const std::string& message)
{
    // A managed exception can be made only with the runtime up and on a thread it knows. Elsewhere
    // the message goes to the log instead.
    if (!IsMonoManagerCreated() || !IsCurrentThreadAttachedToScripting())
    {
        ErrorString(message);
        return;
    }
    MonoException* exception =
        mono_exception_from_name_msg(GetMonoManager().GetEngineImage(), "QuarnEngine", "QuarnException", message.c_str());
    if (exception)
        mono_runtime_set_pending_exception(exception, false);
}

void RegisterMonoBehaviourClass() { RegisterObjectClass<MonoBehaviour>(); }

// The dispatcher's short call (see CallMethodByIndex): the checks that can change without
// the record going, then the method's fast code. The wrapper holds the behaviour's id.
bool CallFromSlot(void* object, const void* method)
{
    // False means that nothing was called. True means that the method ran, even if it threw, so
    // the dispatcher must not call it again.
    ScriptingObjectPtr instance = static_cast<ScriptingObjectPtr>(object);
    // The record may outlast the component's link to its instance; a null native pointer shows
    // that, and the method must then not run.
    if (!IsScriptingMainThread() || !ScriptingWrapperGetCachedPtr(instance))
        return false;
    // Read before the call: if the method destroys its component, the wrapper's id is reset to 0
    // and the log entry would lose its object.
    const int instanceID = ScriptingWrapperGetInstanceID(instance);
    ScriptingObjectPtr exception = nullptr;
    if (!ScriptingMethodTryInvokeVoid(static_cast<ScriptingMethodPtr>(const_cast<void*>(method)), instance, &exception))
        return false;
    if (exception)
        LogScriptingException(exception, instanceID, "");
    return true;
}

// Connects this code to the modules that call it; until then they have no way to reach script
// components. Each hook set here has its counterpart in CleanupMonoBehaviourClass.
void InitializeMonoBehaviourClass()
{
    RegisterAllMessagesCallback(MonoBehaviour::kClassID, &MonoBehaviour::HandleEngineMessage, &MonoBehaviour::CanHandleEngineMessage);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterMonoBehaviourPropertyBinding();
    InstallAnimationScriptingHooks();
    InstallMessageHooks();
    InstallComponentRuleHooks();
    InstallGUIHooks();
    SetScriptErrorHook(&RaiseScriptError);
    SetBehaviourSlotCall(&CallFromSlot);
}

// Replaces the hooks with empty ones, so that no module calls into scripts after the class has
// been shut down. A hook added above needs its removal here.
void CleanupMonoBehaviourClass()
{
    UnregisterMonoBehaviourPropertyBinding();
    RemoveAnimationScriptingHooks();
    SetScriptComponentQueryHooks(ScriptComponentQueryHooks());
    SetScriptComponentHooks(ScriptComponentHooks());
    SetGUIScriptingHooks(GUIScriptingHooks());
    SetScriptErrorHook(nullptr);
    SetBehaviourSlotCall(nullptr);
}
} // namespace

void RegisterClassCallbacks_MonoBehaviour()
{
    // Only hands over the functions; registration, initialisation and clean-up run when the class
    // system calls them.
    RegisterClassCallbacks(MonoBehaviour::kClassID, RegisterMonoBehaviourClass, InitializeMonoBehaviourClass, nullptr,
                           CleanupMonoBehaviourClass);
}
