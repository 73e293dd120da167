// The script component (class 114): the behaviour that carries a game script. Its managed
// twin, the script instance, is the object's cached scripting object (held through a pinned
// GC handle, so the moving collector never relocates it under the engine). The component
// turns the engine's lifecycle operations (awake after load, activation, deactivation,
// destruction), the behaviour managers' per-frame calls and the engine's messages into calls
// of the script's methods, found by index in the method table of the script's class.
//
// Any call into managed code may destroy the component. After such a call the dispatch
// tests whether the script instance's native pointer is still set ("alive") before it
// touches the component again.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <vector>

class MonoScript;
class RenderTexture;
struct MonoScriptCache;
struct Coroutine;
class AudioCustomFilter;
namespace AudioKit
{
class DSP;
}

class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    // Object and component operations.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetForNewComponent() override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasPerObjectTypeTree() const override { return true; }
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(int mode) override;

    // Behaviour operations: the behaviour managers' per-frame calls and the transitions of
    // the is-added state.
    void Update() override { CallMethodByIndex(0); }
    void FixedUpdate() override { CallMethodByIndex(2); }
    void LateUpdate() override { CallMethodByIndex(1); }
    void AddToManager() override;
    void RemoveFromManager() override;

    // Binding the script. SetScript stores the reference and rebuilds the instance when it
    // changed (a given managed object becomes the instance; null creates one).
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    void RebuildScriptInstance(ScriptingObjectPtr instance);
    // Unbinds the script instance: its instance id and native pointer are cleared, the handle
    // freed and the script class's record released. The managed-assembly reload calls it
    // before the old assemblies go.
    void ReleaseScriptInstance();

    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    // The script instance still points back at this component.
    bool IsInstanceAlive() const;
    ScriptingClassPtr GetScriptClass() const;
    int GetScriptType() const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    ScriptingMethodPtr FindMethod(const char* name) const;
    ScriptingMethodPtr GetMethod(int index) const
    {
        return m_Methods && size_t(index) < m_Methods->size() ? (*m_Methods)[size_t(index)] : nullptr;
    }

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }

    // Calls.
    void CallMethodByIndex(int index);
    // Calls a parameterless method without consulting the game object; true when it raised
    // nothing.
    bool CallMethodInactive(ScriptingMethodPtr method);
    // A parameterless method of that name of the script class or its bases; false without one.
    bool CallMethodByName(const char* name);
    // Calls a method of zero or one parameter; the value is converted to the parameter.
    ScriptingObjectPtr InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr value,
                                                      ScriptingObjectPtr* exception);
    // As above, logging an exception; a returned enumerator becomes a coroutine.
    Coroutine* CallMethodAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr value);
    void CallOnRenderObject();
    // OnRenderImage(source, destination), as the camera's filter chain calls it.
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination);
    // The GUI manager's call for one event: the clip stack and GUI state bracket the script's
    // GUIUtility.BeginGUI, OnGUI and GUIUtility.EndGUI (layout type: whether the behaviour uses
    // automatic layout). True when the event was used afterwards. An exception from OnGUI is
    // offered to GUIUtility.EndGUIFromException; when that does not take it, it is logged and
    // the call answers false.
    bool DoGUI(int layoutType, int skinMode);
    // The control IDs the behaviour keeps between its OnGUI calls (made on first use).
    ObjectGUIState& GetObjectGUIState();
    // Before unreferenced assets are unloaded; answers whether the instance is still alive.
    bool WillUnloadScriptableObject();

    // The script's audio filter (OnAudioFilterRead). GetAudioCustomFilterDSP makes the filter
    // for a script that implements the method on an active game object; null without the
    // audio module. The IfCreated form makes nothing. The bypass follows enabling.
    AudioKit::DSP* GetAudioCustomFilterDSP();
    AudioKit::DSP* GetAudioCustomFilterDSPIfCreated();
    void SetAudioFilterBypass(bool bypass);
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // The engine's messages, registered for class 114 as its all-messages handler.
    static void HandleEngineMessage(Object* receiver, int messageID, MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int messageID, MessageData& data);

    // The delayed call that starts the behaviour (Main, then Start) once.
    static void DelayedStartCall(Object* target, void* userData);

    // Coroutines (MonoBehaviourCoroutines.cpp).
    Coroutine* TryCreateCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr result);
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method);
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    void StopAllCoroutines();
    void StopCoroutine(const char* name);
    ListHead& GetActiveCoroutines() { return m_ActiveCoroutines; }

private:
    friend struct Coroutine;

    void ChangeScriptInstance(ScriptingObjectPtr instance);
    // Main, then Start, once; false when they destroyed the component.
    bool EnsureStarted();
    // The dispatcher node of a per-frame message index; null for any other.
    BehaviourListNode* DispatchNode(int index);
    void CallAwake();
    void AddToDispatchLists();
    // The render manager's OnRenderObject list (through RenderObjectHooks.h).
    static void RenderObjectCallback(void* behaviour);
    static void ImageFilterCallback(Quarn::Component* behaviour, RenderTexture* source, RenderTexture* destination);
    void EnableFilters();
    void LeaveRenderObjectList();
    bool HasStartOrMain() const;
    bool IsGameObjectActive() const;
    int GetExecutionOrder() const;

    // What every per-frame call reads comes first, in the cache line of the object's head.
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    bool m_InRenderObjectList = false;
    const std::vector<ScriptingMethodPtr>* m_Methods = nullptr; // the cache's table while there is an instance
    MonoScriptCache* m_ScriptCache = nullptr;
    PPtr<MonoScript> m_Script;
    std::string m_Name;
    ListHead m_ActiveCoroutines; // the coroutine records this behaviour runs
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
    GUIScriptNode m_GUINode{this};
    ObjectGUIState* m_ObjectGUIState = nullptr;
};

// The native side of MonoBehaviour.Invoke / InvokeRepeating and CancelInvoke. InvokeDelayed
// raises a managed exception (call it only from an internal call) for a repeat rate that is
// negative or in (0, 0.00001].
void InvokeDelayed(MonoBehaviour& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate);
bool IsValidInvokeRepeatRate(float repeatRate);
void CancelInvokeAll(MonoBehaviour& behaviour);

// Object.Destroy from scripts: with a delay of 0 or less the target is switched off at once
// (a behaviour disabled; a game object's behaviours and those of its direct children
// disabled), then destroyed after the delay. Nothing when the reference does not resolve.
void DestroyObjectFromScripting(PPtr<Object> object, float delay);
// Disables every behaviour of the game object.
void DisableBehaviours(Quarn::GameObject& go);

// Fills the script components' part of the Mono manager's reload hooks (the component's
// script, and the release of its managed instance and script-class record); the other
// members are left as they are.
struct MonoManagerReloadHooks;
void FillMonoBehaviourReloadHooks(MonoManagerReloadHooks& hooks);

void RegisterClassCallbacks_MonoBehaviour();
