/*
 * Sorts a managed class into a kind of script and, where it can be one, fills a table that maps
 * message indexes to the methods answering them. FillMethodTable settles the kind first and
 * returns early, with an empty table, for a class that cannot be a script. Otherwise it gathers
 * the methods by name, then puts the script messages through CheckSignature or the coroutine rules
 * and the engine messages through AcceptsEngineMessage. A method with a wrong signature is logged
 * against the script's instance id and its entry stays null. The caller owns one reference to the
 * result and gives it up with Release.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingMethod.h"

#include <cstdio>

// Indexed by ScriptMessage, so the order must match that enum. Start and Main stand twice, at 4
// and 5 and again at 10 and 11: both entries find the same method, and the coroutine rule in
// FillMethodTable decides which of them it may fill.
const char* const kScriptMessageNames[kScriptMessageCount] = {
    "Update",    "LateUpdate",     "FixedUpdate",  "Awake", "Start",      "Main",
    "OnRenderObject", "OnEnable",  "OnDisable",    "OnDisableINTERNAL",   "Start",
    "Main",      "OnRenderImage",  "OnDrawGizmos", "OnGUI", "OnValidate", "OnSerializeNetworkView",
    "OnNetworkInstantiate",        "OnDestroy",    "OnAudioFilterRead",
};

namespace
{
constexpr int kScriptErrorMode = 0x804;
constexpr uint32_t kTypeAttributeAbstract = 0x80;
int s_ErrorIdentifier = 0;

void LogScriptError(const std::string& text, int scriptInstanceID)
{
    LogMessage(text.c_str(), 0, "", 0, kScriptErrorMode, scriptInstanceID, s_ErrorIdentifier);
}

// Lists the declared parameters from the method's signature; the implicit this of an instance
// method is not among them. The types belong to the runtime and must not be freed.
std::vector<MonoType*> ParameterTypes(ScriptingMethodPtr method)
{
    std::vector<MonoType*> types;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    // The runtime keeps its place in this iterator: it has to start as null, and a null type ends
    // the walk.
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
        types.push_back(type);
    return types;
}

// A void method yields the class of System.Void rather than null, so comparing the result with
// IEnumerator simply fails for it.
ScriptingClassPtr ReturnClass(ScriptingMethodPtr method)
{
    MonoType* type = mono_signature_get_return_type(mono_method_signature(method->monoMethod));
    return type ? mono_class_from_mono_type(type) : nullptr;
}

// An instantiated generic is known by its type code, an open definition by the backtick that the
// runtime's name for it carries before the number of type parameters.
bool IsGeneric(ScriptingClassPtr klass)
{
    return mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST ||
           std::strchr(mono_class_get_name(klass), '`') != nullptr;
}

// Compares the declared parameters with the classes the engine will pass, in order, and logs the
// first thing that is wrong. The count is checked before the types, so params[k] below stays
// within the list.
bool CheckSignature(ScriptingMethodPtr method, const char* className, std::initializer_list<ScriptingClassPtr> expected,
                    int scriptInstanceID, ScriptingClassPtr systemObject)
{
    const char* methodName = mono_method_get_name(method->monoMethod);
    const std::vector<MonoType*> params = ParameterTypes(method);
    char header[1024];
    if (params.size() != expected.size())
    {
        std::snprintf(header, sizeof(header), "Script error (%s): %s.\n", className, methodName);
        char text[2048];
        std::snprintf(text, sizeof(text), "%sThe function must have exactly %i parameters.\n%s", header, int(expected.size()),
                      "The function will be ignored.");
        LogScriptError(text, scriptInstanceID);
        return false;
    }
    size_t k = 0;
    for (ScriptingClassPtr want : expected)
    {
        ScriptingClassPtr declared = mono_class_from_mono_type(params[k++]);
        // A parameter declared as System.Object takes whatever is passed, even when the expected
        // class was not found and is null.
        if (declared == systemObject)
            continue;
        // The test runs from the passed class to the declared one: a parameter may be declared as
        // a base class or interface of what arrives, but not as something more derived, which the
        // passed object need not be.
        if (want && declared && mono_class_is_subclass_of(want, declared, true))
            continue;
        std::snprintf(header, sizeof(header), "Script error(%s): %s.\n", className, methodName);
        std::string list;
        for (ScriptingClassPtr e : expected)
        {
            if (!list.empty())
                list += " and ";
            list += e ? mono_class_get_name(e) : "";
        }
        LogScriptError(std::string(header) + "The function parameters have to be of type: " + list + ".\n" +
                           "The function will be ignored.",
                       scriptInstanceID);
        return false;
    }
    return true;
}

// Decides whether a script method may answer an engine message. No parameter is accepted whatever
// the message carries, two or more are refused, and a single one has to match the message's kind
// or its managed type name. The tests run from the exact managed type to the built-in value types;
// falling through them all logs the expected type.
bool AcceptsEngineMessage(ScriptingMethodPtr method, const ScriptMessageForm& message, int scriptInstanceID,
                          const CommonScriptingClasses& common)
{
    const std::string prefix = std::string("Script error: ") + message.name + "\n";
    const char* tail = "The message will be ignored.";
    const std::vector<MonoType*> params = ParameterTypes(method);
    if (params.size() >= 2)
    {
        LogScriptError(prefix + "The message must have 0 or 1 parameters.\n" + tail, scriptInstanceID);
        return false;
    }
    if (params.empty())
        return true;
    const int kind = message.parameterKind;
    if (kind == 0)
    {
        LogScriptError(prefix + "The message may not have any parameters.\n" + tail, scriptInstanceID);
        return false;
    }
    ScriptingClassPtr declared = mono_class_from_mono_type(params[0]);
    const int typeCode = mono_type_get_type(params[0]);
    std::string expectedName = message.managedTypeName ? message.managedTypeName : "";
    // An exact match with the named managed type settles it before the kind is looked at; this is
    // also the way in for messages of kind -1, which skip the block below.
    if (message.managedTypeName && IsMonoManagerCreated() &&
        declared == GetMonoManager().GetEngineClass(message.managedTypeName, true))
        return true;
    if (kind != -1)
    {
        if (declared == common.systemObject)
            return true;
        if (kind == kMessageValueCollision2D || kind == kMessageValueCollision)
        {
            const bool twoD = kind == kMessageValueCollision2D;
            ScriptingClassPtr wanted = twoD ? common.collision2D : common.collision;
            if (wanted && declared == wanted)
                return true;
            expectedName = twoD ? "Collision2D" : "Collision";
        }
        else
        {
            // A kind in this range is a class id. The declared class must be an engine class that
            // the sent class is or derives from, so a method may ask for a base class of what the
            // message sends.
            if (kind >= 0 && kind < kClassCount)
            {
                const int engineClass = ScriptingClassIsEngineObject(declared);
                if (engineClass != -1 && IsDerivedFromClassID(kind, engineClass))
                    return true;
            }
            if (!message.managedTypeName)
                expectedName = kind >= 0 && kind < kClassCount ? Object::ClassNameForID(kind) : std::string();
            // Kind 100003 takes any object.
            if (kind == kMessageValueControllerColliderHit)
                return true;
            if (typeCode == MONO_TYPE_BOOLEAN && kind == kMessageValueBool)
                return true;
        }
    }
    // Numbers have to match exactly: an int parameter is refused for a float message, and the
    // reverse.
    if ((typeCode == MONO_TYPE_R4 && kind == kMessageValueFloat) || (typeCode == MONO_TYPE_I4 && kind == kMessageValueInt))
        return true;
    LogScriptError(prefix + "This message parameter has to be of type: " + expectedName + "\n" + tail, scriptInstanceID);
    return false;
}
} // namespace

void SetScriptErrorIdentifier(int instanceID) { s_ErrorIdentifier = instanceID; }

// The position in the result is the message id, and FillMethodTable stores message i at entry 20 +
// i. Messages that are not sent to scripts therefore stay in the list; leaving them out would
// shift the ones after them. The names are borrowed from the handler.
std::vector<ScriptMessageForm> GetEngineScriptMessageForms()
{
    std::vector<ScriptMessageForm> forms;
    MessageHandler& handler = GetMessageHandler();
    for (int i = 0; i < handler.GetMessageCount(); ++i)
    {
        const MessageIdentifier message = handler.GetMessageIdentifier(i);
        forms.push_back({message.messageName, message.options, message.parameterClassID, message.scriptParameterName});
    }
    return forms;
}

MonoScriptCache* MonoScriptCache::FillMethodTable(ScriptingClassPtr klass, int scriptInstanceID)
{
    return FillMethodTable(klass, scriptInstanceID, GetEngineScriptMessageForms());
}

// The early returns leave the methods vector empty, so GetMethod answers null for every index of a
// class that is no usable script, and scriptType tells the reason.
MonoScriptCache* MonoScriptCache::FillMethodTable(ScriptingClassPtr klass, int scriptInstanceID,
                                                  const std::vector<ScriptMessageForm>& engineMessages)
{
    MonoScriptCache* cache = QUARN_NEW(MonoScriptCache, kMemScriptManager)();
    cache->klass = klass;
    if (!klass)
    {
        cache->scriptType = kScriptTypeClassMissing;
        return cache;
    }
    cache->className = mono_class_get_name(klass);
    // An interface carries the abstract attribute as well and is reported as abstract.
    if (mono_class_get_flags(klass) & kTypeAttributeAbstract)
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (IsGeneric(klass))
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    MonoManager& manager = GetMonoManager();
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    if (common.monoBehaviour && mono_class_is_subclass_of(klass, common.monoBehaviour, false))
        cache->scriptType = kScriptTypeMonoBehaviourDerived;
    else if (common.scriptableObject && mono_class_is_subclass_of(klass, common.scriptableObject, false))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerivedFromMonoBehaviour;
        return cache;
    }

    // A class's own method hides a base class's method of the same name; overloads are
    // resolved by declaration order.
    std::vector<ScriptingMethodPtr> all;
    manager.GetScriptingMethodRegistry().GetAllMethods(klass, all, 1);
    for (ScriptingMethodPtr method : all)
    {
        const char* name = mono_method_get_name(method->monoMethod);
        // The first method listed under a name keeps it; later ones, whether overloads or hidden
        // base methods, are dropped before any signature is looked at. A first overload with a
        // wrong signature is thus refused even if a later one would fit.
        if (cache->methodsByName.count(name))
            continue;
        const size_t length = std::strlen(name) + 1;
        // The map compares names by content but stores bare pointers, so it gets a copy of its
        // own, which the destructor frees. The count test above ensures the emplace succeeds and
        // the copy is not lost.
        char* key = static_cast<char*>(QUARN_MALLOC(kMemScriptManager, length));
        std::memcpy(key, name, length);
        cache->methodsByName.emplace(key, method);
    }

    // With 30 engine messages the table has 50 entries, and engine message 5 sits at 25. Entries
    // start as null, which means no answer.
    cache->methods.assign(kScriptMessageCount + engineMessages.size(), nullptr);
    const char* className = cache->className;
    for (int index = 0; index < kScriptMessageCount; ++index)
    {
        auto found = cache->methodsByName.find(kScriptMessageNames[index]);
        if (found == cache->methodsByName.end())
            continue;
        ScriptingMethodPtr method = found->second;
        bool accepted = false;
        switch (index)
        {
        case kRenderImageMessage:
            accepted = CheckSignature(method, className, {common.renderTexture, common.renderTexture}, scriptInstanceID,
                                      common.systemObject);
            break;
        case kSerializeNetworkViewMessage:
            // Two forms are allowed, with or without the message info. A method with no
            // parameters, or three, goes to the second check and is told that two are needed.
            if (ParameterTypes(method).size() == 1)
                accepted = CheckSignature(method, className, {common.bitStream}, scriptInstanceID, common.systemObject);
            else
                accepted = CheckSignature(method, className, {common.bitStream, common.networkMessageInfo}, scriptInstanceID,
                                          common.systemObject);
            break;
        case kNetworkInstantiateMessage:
            accepted = CheckSignature(method, className, {common.networkMessageInfo}, scriptInstanceID, common.systemObject);
            break;
        case kAudioFilterReadMessage:
            accepted = CheckSignature(method, className, {common.floatSingleArray, common.systemInt32}, scriptInstanceID,
                                      common.systemObject);
            break;
        default:
        {
            const char* name = kScriptMessageNames[index];
            if (!ParameterTypes(method).empty())
            {
                LogScriptError(std::string("Script error (") + className + "): " + name + "() can not take parameters.",
                               scriptInstanceID);
                break;
            }
            // A coroutine Start is accepted at index 10 and silently left out at index 4, while a
            // plain Start fills both. The caller can tell by entry 4 whether the method is a
            // coroutine. Main works the same way at 11 and 5; for another message, such as Update,
            // a coroutine is logged and ignored.
            if (common.iEnumerator && ReturnClass(method) == common.iEnumerator)
            {
                if (index == kCoroutineStartMessage || index == kCoroutineMainMessage)
                    accepted = true;
                else if (index != kStartMessage && index != kMainMessage)
                    LogScriptError(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.",
                                   scriptInstanceID);
                break;
            }
            accepted = true;
        }
        }
        if (accepted)
            cache->methods[size_t(index)] = method;
    }

    for (size_t i = 0; i < engineMessages.size(); ++i)
    {
        const ScriptMessageForm& message = engineMessages[i];
        // Skipping keeps the slot: the entry of a message not meant for scripts stays null even
        // when the class has a method of that name.
        if (!(message.options & 1))
            continue;
        auto found = cache->methodsByName.find(message.name);
        if (found == cache->methodsByName.end())
            continue;
        if (AcceptsEngineMessage(found->second, message, scriptInstanceID, common))
            cache->methods[kScriptMessageCount + i] = found->second;
    }
    return cache;
}

void MonoScriptCache::Retain() { referenceCount.fetch_add(1, std::memory_order_acq_rel); }

void MonoScriptCache::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference. The acquire-release order makes what other holders wrote visible before the
    // record is destroyed; nothing may touch a member afterwards.
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MonoScriptCache* self = this;
        QUARN_DELETE(self, kMemScriptManager);
    }
}

MonoScriptCache::~MonoScriptCache()
{
    // Frees the key copies made in FillMethodTable. The map is destroyed right after without
    // comparing keys again, so the dangling pointers in it are not read.
    for (auto& entry : methodsByName)
        QUARN_FREE(kMemScriptManager, const_cast<char*>(entry.first));
}

bool IsValidScriptType(int scriptType)
{
    return scriptType == kScriptTypeMonoBehaviourDerived || scriptType == kScriptTypeScriptableObjectDerived ||
           scriptType == kScriptTypeEditorScriptableObjectDerived;
}

// Gives an empty text for the valid kinds and unknown values. A missing script has no name to show
// and returns at once; the other formats take exactly one name, and a null name prints as empty
// text. Longer results are cut at 1023 characters.
std::string GetScriptTypeErrorMessage(int scriptType, const char* scriptName)
{
    const char* format = nullptr;
    switch (scriptType)
    {
    case kScriptTypeScriptMissing: return "The referenced script on this Behaviour is missing!";
    case kScriptTypeClassIsGeneric: format = "The class in script file named '%s' is generic. Generic MonoBehaviours are not supported!"; break;
    case kScriptTypeClassIsInterface: format = "The class in script file named '%s' is an interface. The script can't be an interface!"; break;
    case kScriptTypeClassIsAbstract: format = "The class in script file named '%s' is abstract. The script class can't be abstract!"; break;
    case kScriptTypeClassMissing: format = "The class defined in script file named '%s' does not match the file name!"; break;
    case kScriptTypeClassNotDerivedFromMonoBehaviour:
        format = "The class defined in the script file named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptTypeNotInitialized: format = "The class in script file named '%s' is not yet initialized!"; break;
    default: return std::string();
    }
    char text[1024];
    std::snprintf(text, sizeof(text), format, scriptName ? scriptName : "");
    return text;
}
