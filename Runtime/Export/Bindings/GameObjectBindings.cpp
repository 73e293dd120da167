// Internal calls of Object, Component, Behaviour, GameObject and MonoBehaviour: comparing,
// cloning, naming and destroying engine objects; components by type, by name and through
// shortcuts; creating game objects and primitives; finding them by path and tag; activation,
// layers and tags; messages to scripts; delayed invokes and coroutines.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Filters/Mesh/Primitives.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Transform/Transform.h"

#include <string>
#include <vector>

using Quarn::Component;
using Quarn::GameObject;

namespace
{
// Shortcut class ids. Classes this build does not contain find nothing.
enum ShortcutClass : int
{
    // These values go to the component finders as plain ints, so each has to equal the id under
    // which the engine registers the class. Changing one would make its shortcut look for another
    // class.
    kTransformClass = 4,
    kCameraClass = 20,
    kRendererClass = 25,
    kRigidbody2DClass = 50,
    kCollider2DClass = 53,
    kRigidbodyClass = 54,
    kColliderClass = 56,
    kHingeJointClass = 59,
    kConstantForceClass = 75,
    kAudioSourceClass = 82,
    kParticleEmitterClass = 88,
    kLightClass = 108,
    kAnimationClass = 111,
    kGUITextureClass = 131,
    kGUITextClass = 132,
    kGUIElementClass = 133,
    kNetworkViewClass = 148,
    kParticleSystemClass = 198,
};

// Used where only a component of exactly this class counts: transform, camera, light and
// animation. The result is not tested here, so a missing component reaches
// GetOrCreateScriptingWrapper as a null pointer.
ScriptingObjectPtr ExactShortcut(GameObject& go, int classID)
{
    return GetOrCreateScriptingWrapper(go.FindComponentExact(classID));
}

// Used by the other shortcuts, where the id may be that of a base class and a component of a
// subclass should answer too. A missing component is passed on as null, as in ExactShortcut.
ScriptingObjectPtr DerivedShortcut(GameObject& go, int classID)
{
    return GetOrCreateScriptingWrapper(go.FindComponentDerived(classID));
}

// Gives component calls the game object they work on. It fails in two separate ways: a self
// without a native object raises in the conversion, and a component without an owner raises here.
// Callers can therefore use the reference without a test.
GameObject& OwnerOrThrow(ScriptingObjectPtr self)
{
    GameObject* go = ScriptingObjectToOrThrow<Component>(self).GetGameObjectPtr();
    if (!go)
        RaiseQuarnException("The component is not attached to any game object!");
    return *go;
}

// The counterpart of OwnerOrThrow for calls made on the game object itself; the setters and
// getters below rely on it to raise before they touch anything.
GameObject& GameObjectOrThrow(ScriptingObjectPtr self) { return ScriptingObjectToOrThrow<GameObject>(self); }

// The tag number of a name a script gave; an unknown name raises.
int TagOrThrow(ScriptingStringPtr name)
{
    const std::string text = ScriptingStringToStdString(name);
    // -1 is the one value that means unknown. It never leaves this function, so callers may narrow
    // or compare the result without testing for it.
    const int tag = StringToTag(text);
    if (tag == -1)
        RaiseQuarnException("Tag: %s is not defined!", text.c_str());
    return tag;
}

// Outside play mode a destruction would be for good, so it is refused; the player always
// plays, so there the refusal never speaks.
void DestroyFromScripting(ScriptingObjectPtr target, float delay)
{
    // Tested before the target is looked at, so a refused call leaves the object as it was and
    // only logs.
    if (!IsPlayModeActive())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to destroy "
                    "something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    // The object is named by its instance id and not converted to a native pointer here, so a null
    // target does not raise: it becomes id 0. The delay is passed on unchanged.
    DestroyObjectFromScripting(PPtr<Object>::FromInstanceID(target ? ScriptingWrapperGetInstanceID(target) : 0), delay);
}

void DontDestroyOnLoadFromScripting(ScriptingObjectPtr target)
{
    // Uses the conversion that returns null and does not raise, so a target without a native
    // object is ignored silently.
    if (Object* object = ScriptingObjectTo<Object>(target))
        DontDestroyOnLoad(object->GetInstanceID());
}
} // namespace

// ---- Object ---------------------------------------------------------------------------

extern "C" ScriptingBool QuarnEngine_Object_CompareBaseObjectsInternal(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs)
{
    // The wrappers are passed on unconverted. Converting them with the raising helper would make a
    // comparison against null or a destroyed object throw, and scripts make that comparison all
    // the time.
    return CompareBaseObjects(lhs, rhs);
}

extern "C" ScriptingObjectPtr QuarnEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, Vector3f* pos,
                                                                                         Quaternionf* rot)
{
    // Converted first, so a null or destroyed source raises before anything is cloned. Position
    // and rotation arrive by address from managed code and are read in the next line.
    Object& source = ScriptingObjectToOrThrow<Object>(data);
    return GetOrCreateScriptingWrapper(CloneObject(source, *pos, *rot));
}

extern "C" void QuarnEngine_Object_Destroy(ScriptingObjectPtr obj, float t) { DestroyFromScripting(obj, t); }

// Shares its whole path with Object.Destroy, including the refusal outside play mode.
extern "C" void QuarnEngine_Object_DestroyObject(ScriptingObjectPtr obj, float t) { DestroyFromScripting(obj, t); }

extern "C" ScriptingArrayPtr QuarnEngine_Object_FindObjectsOfType(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type);
}

extern "C" ScriptingStringPtr QuarnEngine_Object_get_name(ScriptingObjectPtr self)
{
    return CStringToScriptingString(ScriptingObjectToOrThrow<Object>(self).GetName());
}

extern "C" void QuarnEngine_Object_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Object& object = ScriptingObjectToOrThrow<Object>(self);
    // The converted string is a temporary that lives until the end of this statement, so the
    // characters are valid only while SetName runs.
    object.SetName(ScriptingStringToStdString(value).c_str());
}

extern "C" void QuarnEngine_Object_DontDestroyOnLoad(ScriptingObjectPtr target) { DontDestroyOnLoadFromScripting(target); }

extern "C" ScriptingStringPtr QuarnEngine_Object_ToString(ScriptingObjectPtr self)
{
    std::string text;
    // The conversion that does not raise is used on purpose of the result: a null pointer goes to
    // ObjectToDescription, so ToString can still give a text for a wrapper whose object is gone.
    ObjectToDescription(text, ScriptingObjectTo<Object>(self));
    return StdStringToScriptingString(text);
}

// ---- Component and Behaviour ------------------------------------------------------------

extern "C" ScriptingObjectPtr QuarnEngine_Component_InternalGetTransform(ScriptingObjectPtr self)
{
    // Goes through the owner, so it raises for a detached component.
    return ExactShortcut(OwnerOrThrow(self), kTransformClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_InternalGetGameObject(ScriptingObjectPtr self)
{
    // Does not use OwnerOrThrow: a component without an owner passes null on to the wrapper
    // lookup, where the other component shortcuts raise.
    return GetOrCreateScriptingWrapper(ScriptingObjectToOrThrow<Component>(self).GetGameObjectPtr());
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_get_renderer(ScriptingObjectPtr self)
{
    return DerivedShortcut(OwnerOrThrow(self), kRendererClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_get_audio(ScriptingObjectPtr self)
{
    // The same lookup and id as the game object's own audio shortcut, so both give the same
    // component. The same holds for the renderer, guiText and particleSystem pairs.
    return DerivedShortcut(OwnerOrThrow(self), kAudioSourceClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_get_guiText(ScriptingObjectPtr self)
{
    return DerivedShortcut(OwnerOrThrow(self), kGUITextClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_get_particleSystem(ScriptingObjectPtr self)
{
    return DerivedShortcut(OwnerOrThrow(self), kParticleSystemClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Component_GetComponent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    // The search runs over the owner's components, so a script can reach its siblings through any
    // component, and may also get the component it asked on.
    return GetComponentOfType(OwnerOrThrow(self), type);
}

extern "C" ScriptingBool QuarnEngine_Behaviour_get_enabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToOrThrow<Behaviour>(self).GetEnabled();
}

extern "C" void QuarnEngine_Behaviour_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    ScriptingObjectToOrThrow<Behaviour>(self).SetEnabled(value);
}

// ---- GameObject -------------------------------------------------------------------------

extern "C" void QuarnEngine_GameObject_Internal_CreateGameObject(ScriptingObjectPtr mono, ScriptingStringPtr name)
{
    // Holds the characters for the creation call below; a pointer taken from a temporary would be
    // dead by then.
    const std::string text = name ? ScriptingStringToStdString(name) : std::string();
    // Null and empty names stay distinct: a null name is passed as nullptr, while an empty one is
    // passed as a pointer to an empty string. The text alone could not tell them apart, as it is
    // empty in both cases.
    GameObject* go = CreateGameObjectWithTransform(name ? text.c_str() : nullptr);
    // The managed constructor has already made the wrapper, so the new object is tied to that one.
    // GetOrCreateScriptingWrapper would not know of it. If creation fails, the wrapper stays
    // unconnected.
    if (go)
        ScriptingWrapperConnect(mono, go);
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_CreatePrimitive(int32_t type)
{
    // The cast makes a negative type a large unsigned one: -1 arrives as 4294967295.
    return GetOrCreateScriptingWrapper(CreatePrimitive(static_cast<unsigned>(type)));
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_Find(ScriptingStringPtr name)
{
    // The search works on transforms, so the game object is taken from the transform it finds. A
    // path that matches nothing answers null and raises nothing.
    Transform* found = FindActiveTransformWithPath(ScriptingStringToStdString(name).c_str());
    return found ? GetOrCreateScriptingWrapper(found->GetGameObjectPtr()) : nullptr;
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_GetComponent(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type)
{
    return GetComponentOfType(GameObjectOrThrow(self), type);
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr type)
{
    GameObject& go = GameObjectOrThrow(self);
    return GetComponentByName(go, ScriptingStringToStdString(type).c_str());
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type,
                                                                          ScriptingBool isGenericTypeArray, ScriptingBool recursive,
                                                                          ScriptingBool includeInactive)
{
    GameObject& go = GameObjectOrThrow(self);
    // The managed signature returns a plain object. An array is an object in the runtime, so only
    // the pointer type changes here and the caller casts it back.
    return reinterpret_cast<ScriptingObjectPtr>(GetComponentsOfType(go, type, isGenericTypeArray, recursive, includeInactive));
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_AddComponent(ScriptingObjectPtr self, ScriptingStringPtr className)
{
    GameObject& go = GameObjectOrThrow(self);
    return AddComponentByNameForScript(go, ScriptingStringToStdString(className).c_str());
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self,
                                                                                  ScriptingSystemTypeObjectPtr componentType)
{
    GameObject& go = GameObjectOrThrow(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    // A missing scripting manager and a type without a script class both end as a null class, and
    // the call then returns null without adding a component.
    ScriptingClassPtr klass = manager ? manager->ClassFromType(componentType) : nullptr;
    if (!klass)
        return nullptr;
    return AddComponentByScriptType(go, klass, false);
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_transform(ScriptingObjectPtr self)
{
    // Uses the same exact lookup as Component.transform, but starts from the game object and so
    // has no detached case to raise for.
    return ExactShortcut(GameObjectOrThrow(self), kTransformClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_rigidbody(ScriptingObjectPtr self)
{
    // The 3D body has id 54 and the 2D body 50, so this and rigidbody2D are independent lookups.
    return DerivedShortcut(GameObjectOrThrow(self), kRigidbodyClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_rigidbody2D(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kRigidbody2DClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_camera(ScriptingObjectPtr self)
{
    // An exact lookup: a component of a class derived from the camera class is not answered here.
    return ExactShortcut(GameObjectOrThrow(self), kCameraClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_light(ScriptingObjectPtr self)
{
    return ExactShortcut(GameObjectOrThrow(self), kLightClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_animation(ScriptingObjectPtr self)
{
    return ExactShortcut(GameObjectOrThrow(self), kAnimationClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_constantForce(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kConstantForceClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_renderer(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kRendererClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_audio(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kAudioSourceClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_guiText(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kGUITextClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_networkView(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kNetworkViewClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_guiElement(ScriptingObjectPtr self)
{
    // Looks up id 133, while guiText and guiTexture ask for 132 and 131.
    return DerivedShortcut(GameObjectOrThrow(self), kGUIElementClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_guiTexture(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kGUITextureClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_collider(ScriptingObjectPtr self)
{
    // A derived lookup on id 56; collider2D asks for 53 instead, so each has to be queried
    // separately.
    return DerivedShortcut(GameObjectOrThrow(self), kColliderClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_collider2D(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kCollider2DClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_hingeJoint(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kHingeJointClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_particleEmitter(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kParticleEmitterClass);
}
extern "C" ScriptingObjectPtr QuarnEngine_GameObject_get_particleSystem(ScriptingObjectPtr self)
{
    return DerivedShortcut(GameObjectOrThrow(self), kParticleSystemClass);
}

extern "C" int32_t QuarnEngine_GameObject_get_layer(ScriptingObjectPtr self) { return int32_t(GameObjectOrThrow(self).GetLayer()); }

// Negative layers compare as large unsigned values and are refused with those of 32 and more.
extern "C" void QuarnEngine_GameObject_set_layer(ScriptingObjectPtr self, int32_t value)
{
    // For example, -1 becomes 4294967295, so one test against the upper limit is enough for both
    // ends of the range.
    GameObjectOrThrow(self).SetLayer(static_cast<uint32_t>(value));
}

// Reads the same state as activeInHierarchy, not the object's own flag, which activeSelf gives.
// With an inactive parent it can therefore be false right after active was set to true.
extern "C" ScriptingBool QuarnEngine_GameObject_get_active(ScriptingObjectPtr self) { return GameObjectOrThrow(self).IsActive(); }

extern "C" void QuarnEngine_GameObject_set_active(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObjectOrThrow(self).SetActive(value);
}

extern "C" void QuarnEngine_GameObject_SetActive(ScriptingObjectPtr self, ScriptingBool value)
{
    // The same call as the active setter, so the two can be mixed freely.
    GameObjectOrThrow(self).SetActive(value);
}

extern "C" ScriptingBool QuarnEngine_GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    // The object's own flag, regardless of its parents.
    return GameObjectOrThrow(self).IsSelfActive();
}

extern "C" ScriptingBool QuarnEngine_GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    return GameObjectOrThrow(self).IsActive();
}

extern "C" void QuarnEngine_GameObject_SetActiveRecursively(ScriptingObjectPtr self, ScriptingBool state)
{
    GameObjectOrThrow(self).SetActiveRecursively(state);
}

extern "C" ScriptingBool QuarnEngine_GameObject_get_isStatic(ScriptingObjectPtr self) { return GameObjectOrThrow(self).IsStatic(); }

extern "C" void QuarnEngine_GameObject_set_isStatic(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObjectOrThrow(self).SetIsStatic(value);
}

extern "C" ScriptingBool QuarnEngine_GameObject_get_isStaticBatchable(ScriptingObjectPtr self)
{
    return GameObjectOrThrow(self).IsStaticBatchable();
}

extern "C" ScriptingStringPtr QuarnEngine_GameObject_get_tag(ScriptingObjectPtr self)
{
    // Bound by reference, so no copy is made before the test below.
    const std::string& name = TagToString(GameObjectOrThrow(self).GetTag());
    // An empty name is how a tag number without a name shows up. It raises, so a script never
    // receives an empty tag.
    if (name.empty())
        RaiseQuarnException("GameObject has undefined tag!");
    return StdStringToScriptingString(name);
}

extern "C" void QuarnEngine_GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    GameObject& go = GameObjectOrThrow(self);
    // TagOrThrow has already raised for an unknown name, so -1 does not reach the cast, where it
    // would wrap to 65535 and be stored as a tag. The object keeps its old tag in that case.
    go.SetTag(static_cast<uint16_t>(TagOrThrow(value)));
}

extern "C" ScriptingBool QuarnEngine_GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& go = GameObjectOrThrow(self);
    // Compares tag numbers, not texts. A misspelt tag therefore raises and is not answered with
    // false, even though no object could carry it.
    return TagOrThrow(tag) == go.GetTag();
}

extern "C" ScriptingObjectPtr QuarnEngine_GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    // An undefined tag raises, while a defined tag that no active object carries passes null on to
    // the wrapper lookup.
    return GetOrCreateScriptingWrapper(FindActiveGameObjectWithTag(TagOrThrow(tag)));
}

extern "C" ScriptingArrayPtr QuarnEngine_GameObject_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    // Resolved before the shared list is touched, so an unknown name raises without disturbing it.
    const int number = TagOrThrow(tag);
    // One result list for the run: the search allocates nothing after its first call.
    static std::vector<GameObject*> found;
    // The list still holds the objects of the previous call, which may be gone by now. Clearing
    // drops these pointers before anything reads them and keeps the capacity. Because the list is
    // shared, only one call may use it at a time.
    found.clear();
    FindActiveGameObjectsWithTag(number, found);
    // The element class is GameObject, so managed code can use the result as a GameObject array.
    // With no match the length is 0 and the result is an empty array, not null; with three
    // matches, slots 0 to 2 are filled in the order found.
    ScriptingArrayPtr array = ScriptingArrayNew(ClassIDToScriptingClass(GameObject::kClassID), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetObjectElement(array, i, GetOrCreateScriptingWrapper(found[i]));
    return array;
}

// The options are not read: a message without receiver is never reported.
extern "C" void QuarnEngine_GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                                   int32_t)
{
    GameObject& go = GameObjectOrThrow(self);
    // The converted name lives until this statement ends, so it stays valid while the receivers
    // run. The value is passed on as the script gave it.
    SendMessageToGameObject(go, ScriptingStringToStdString(methodName).c_str(), value);
}

extern "C" void QuarnEngine_GameObject_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                          ScriptingObjectPtr value, int32_t)
{
    GameObject& go = GameObjectOrThrow(self);
    // Differs from SendMessage only in the function that delivers: self is checked first and the
    // options are ignored here too.
    SendMessageUpwardsToHierarchy(go, ScriptingStringToStdString(methodName).c_str(), value);
}

extern "C" void QuarnEngine_GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                        ScriptingObjectPtr parameter, int32_t)
{
    GameObject& go = GameObjectOrThrow(self);
    // As with the two calls above, a self without a native object raises before the name is
    // converted or any script is reached.
    BroadcastMessageToHierarchy(go, ScriptingStringToStdString(methodName).c_str(), parameter);
}


// Neither argument is read, so even a null or destroyed self only logs the error and raises
// nothing.
extern "C" void QuarnEngine_GameObject_PlayAnimation(ScriptingObjectPtr, ScriptingObjectPtr)
{
    // The message names the call that replaces this one, animation.Play(); (advice to stop
    // an animation one meant to play would mislead).
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();");
}

extern "C" void QuarnEngine_GameObject_StopAnimation(ScriptingObjectPtr)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// ---- MonoBehaviour ----------------------------------------------------------------------

extern "C" void QuarnEngine_MonoBehaviour__ctor(ScriptingObjectPtr) {}

extern "C" void QuarnEngine_MonoBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    // The method name is passed on as the managed string, not converted as in the message calls.
    // The script's time is the third argument, and the fourth is fixed at 0.
    InvokeDelayed(ScriptingObjectToOrThrow<MonoBehaviour>(self), methodName, time, 0.0f);
}

extern "C" void QuarnEngine_MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self_)
{
    CancelInvokeAll(ScriptingObjectToOrThrow<MonoBehaviour>(self_));
}

extern "C" ScriptingObjectPtr QuarnEngine_MonoBehaviour_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Tested before self, so a null routine is the error reported even when self is not usable
    // either.
    RaiseNullExceptionIfNull(routine);
    // Converted only to Object and then cast, so an object of another class gets the coroutine
    // message below. Only a self without a native object raises in the conversion.
    Object& object = ScriptingObjectToOrThrow<Object>(self);
    MonoBehaviour* behaviour = DynamicCast<MonoBehaviour>(&object);
    // Id 0 is treated as no real object, so a behaviour that never received an instance id is
    // refused like one of the wrong type.
    if (!behaviour || behaviour->GetInstanceID() == 0)
        RaiseArgumentException("Coroutines can only be started from a MonoBehaviour");
    return behaviour->StartCoroutineManaged(routine);
}

extern "C" void QuarnEngine_MonoBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour& behaviour = ScriptingObjectToOrThrow<MonoBehaviour>(self);
    // Coroutines are stopped by method name here, while StartCoroutine_Auto starts them from a
    // routine object and passes no name.
    behaviour.StopCoroutine(ScriptingStringToStdString(methodName).c_str());
}

extern "C" void QuarnEngine_MonoBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    ScriptingObjectToOrThrow<MonoBehaviour>(self).StopAllCoroutines();
}
