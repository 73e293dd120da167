// The shared, reference-counted record of one script class: what kind of script it is (or
// why it cannot be one) and its method table, indexed by message. Entries 0 to 19 hold the
// script messages of kScriptMessageNames; entry 20 + i answers engine message i of the
// message handler. Signatures are checked while the table is filled, so that dispatch only
// tests an entry for null.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <vector>

enum ScriptType : int
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerivedFromMonoBehaviour = -2,
    kScriptTypeClassMissing = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

enum ScriptMessage : int
{
    kUpdateMessage = 0,
    kLateUpdateMessage,
    kFixedUpdateMessage,
    kAwakeMessage,
    kStartMessage,          // a plain Start; a coroutine leaves it empty
    kMainMessage,           // as Start
    kRenderObjectMessage,
    kEnableMessage,
    kDisableMessage,
    kDisableInternalMessage,
    kCoroutineStartMessage, // Start, plain or coroutine
    kCoroutineMainMessage,
    kRenderImageMessage,
    kDrawGizmosMessage,
    kGUIMessage,
    kValidateMessage,
    kSerializeNetworkViewMessage,
    kNetworkInstantiateMessage,
    kDestroyMessage,
    kAudioFilterReadMessage,
    kScriptMessageCount
};
extern const char* const kScriptMessageNames[kScriptMessageCount];

// The part of an engine message that decides which script methods may answer it.
struct ScriptMessageForm
{
    const char* name = "";
    int options = 0;            // bit 0: sent to scripts
    int parameterKind = 0;      // 0 none, a class id, or a kMessageValue* kind
    const char* managedTypeName = nullptr; // a QuarnEngine type the parameter may have
};
// The forms of every message of the engine's message handler, in message-id order.
std::vector<ScriptMessageForm> GetEngineScriptMessageForms();

struct MonoScriptCache
{
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };

    std::atomic<int> referenceCount{1};
    ScriptingClassPtr klass = nullptr;
    std::vector<ScriptingMethodPtr> methods;
    std::map<const char*, ScriptingMethodPtr, NameLess> methodsByName; // keys owned by the cache
    int scriptType = kScriptTypeNotInitialized;
    const char* className = nullptr;

    // A new cache (reference count 1) for the class (or null), checked against the engine
    // messages; `scriptInstanceID` names the script in what is logged.
    static MonoScriptCache* FillMethodTable(ScriptingClassPtr klass, int scriptInstanceID,
                                            const std::vector<ScriptMessageForm>& engineMessages);
    static MonoScriptCache* FillMethodTable(ScriptingClassPtr klass, int scriptInstanceID);

    void Retain();
    void Release();

    ScriptingMethodPtr GetMethod(int index) const { return size_t(index) < methods.size() ? methods[size_t(index)] : nullptr; }

    ~MonoScriptCache();
};

bool IsValidScriptType(int scriptType);
std::string GetScriptTypeErrorMessage(int scriptType, const char* scriptName);

// The instance id that script-class errors carry as their identifier (the Mono manager's,
// once it is an engine object); 0 until one is installed.
void SetScriptErrorIdentifier(int instanceID);
