// The common class table: the managed classes and methods the engine reaches by a fixed
// index instead of a lookup by name. Lookup kinds:
//   R  a QuarnEngine class, logged when missing ("Unable to find type %s.%s")
//   O  a QuarnEngine class of an optional module, silently null when missing
//   S  a system class, silently null when missing
//   M  a method, logged when missing ("Unable to find method %s in %s")
//   m  a method, silently null when missing
//   E  a class of the engine module itself (GetEngineClass, logged when missing)
//   G  a class of QuarnEngine.SocialPlatforms.GameCenter, silently null when missing
//   SystemEnum  System.Enum;  FloatArray  the one-dimensional array of System.Single
// Slots without an entry stay null.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// X(index, kind, namespace, class, method or nullptr, field)
#define QUARN_COMMON_SCRIPTING_CLASSES(X) \
    X(0, R, "QuarnEngine", "MonoBehaviour", nullptr, monoBehaviour) \
    X(1, R, "QuarnEngine", "Component", nullptr, component) \
    X(2, R, "QuarnEngine", "ScriptableObject", nullptr, scriptableObject) \
    X(3, R, "QuarnEngine", "Vector2", nullptr, vector2) \
    X(4, R, "QuarnEngine", "Vector3", nullptr, vector3) \
    X(5, R, "QuarnEngine", "Vector4", nullptr, vector4) \
    X(6, R, "QuarnEngine", "Rect", nullptr, rect) \
    X(7, R, "QuarnEngine", "RectOffset", nullptr, rectOffset) \
    X(8, R, "QuarnEngine", "Quaternion", nullptr, quaternion) \
    X(9, R, "QuarnEngine", "Matrix4x4", nullptr, matrix4x4) \
    X(10, R, "QuarnEngine", "Bounds", nullptr, bounds) \
    X(11, R, "QuarnEngine", "Resolution", nullptr, resolution) \
    X(12, R, "QuarnEngine", "Particle", nullptr, particle) \
    X(13, R, "QuarnEngine", "Color", nullptr, color) \
    X(14, R, "QuarnEngine", "Color32", nullptr, color32) \
    X(15, O, "QuarnEngine", "RaycastHit", nullptr, raycastHit) \
    X(16, O, "QuarnEngine", "RaycastHit2D", nullptr, raycastHit2D) \
    X(17, O, "QuarnEngine", "AnimationState", nullptr, animationState) \
    X(18, O, "QuarnEngine", "Collider", nullptr, collider) \
    X(19, R, "QuarnEngine", "Camera", nullptr, camera) \
    X(20, R, "QuarnEngine", "RenderTexture", nullptr, renderTexture) \
    X(21, R, "QuarnEngine", "LayerMask", nullptr, layerMask) \
    X(22, R, "QuarnEngine", "SerializeField", nullptr, serializeField) \
    X(23, SystemEnum, "System", "Enum", nullptr, systemEnum) \
    X(24, S, "System.Collections", "IEnumerator", nullptr, iEnumerator) \
    X(25, S, "System", "Object", nullptr, systemObject) \
    X(26, S, "System", "IntPtr", nullptr, systemIntPtr) \
    X(27, S, "System", "UInt16", nullptr, systemUInt16) \
    X(28, S, "System", "UInt32", nullptr, systemUInt32) \
    X(29, S, "System", "Int16", nullptr, systemInt16) \
    X(30, S, "System", "MulticastDelegate", nullptr, systemMulticastDelegate) \
    X(31, S, "System", "Byte", nullptr, systemByte) \
    X(32, S, "System", "Int32", nullptr, systemInt32) \
    X(33, S, "System", "String", nullptr, systemString) \
    X(34, S, "System", "Single", nullptr, systemSingle) \
    X(35, S, "System", "Double", nullptr, systemDouble) \
    X(36, R, "QuarnEngine", "WaitForSeconds", nullptr, waitForSeconds) \
    X(37, R, "QuarnEngine", "WaitForFixedUpdate", nullptr, waitForFixedUpdate) \
    X(38, R, "QuarnEngine", "WaitForEndOfFrame", nullptr, waitForEndOfFrame) \
    X(39, R, "QuarnEngine", "CharacterInfo", nullptr, characterInfo) \
    X(40, M, "QuarnEngine", "Font", "InvokeFontTextureRebuildCallback_Internal", fontInvokeFontTextureRebuildCallbackInternal) \
    X(41, R, "QuarnEngine", "AssetBundleCreateRequest", nullptr, assetBundleCreateRequest) \
    X(42, O, "QuarnEngine", "WWW", nullptr, wWW) \
    X(44, O, "QuarnEngine", "Mesh", nullptr, mesh) \
    X(45, R, "QuarnEngine", "Coroutine", nullptr, coroutine) \
    X(46, O, "QuarnEngine", "Collision", nullptr, collision) \
    X(47, O, "QuarnEngine", "ContactPoint", nullptr, contactPoint) \
    X(48, O, "QuarnEngine", "ControllerColliderHit", nullptr, controllerColliderHit) \
    X(49, O, "QuarnEngine", "Collision2D", nullptr, collision2D) \
    X(50, O, "QuarnEngine", "ContactPoint2D", nullptr, contactPoint2D) \
    X(51, R, "QuarnEngine", "Event", nullptr, event) \
    X(52, R, "QuarnEngine", "Object", nullptr, object) \
    X(53, E, "QuarnEngine", "HideInInspector", nullptr, hideInInspector) \
    X(54, E, "QuarnEngine", "SerializePrivateVariables", nullptr, serializePrivateVariables) \
    X(55, O, "QuarnEngine", "RPC", nullptr, rPC) \
    X(56, O, "QuarnEngine", "HostData", nullptr, hostData) \
    X(57, O, "QuarnEngine", "BitStream", nullptr, bitStream) \
    X(58, O, "QuarnEngine", "NetworkPlayer", nullptr, networkPlayer) \
    X(59, O, "QuarnEngine", "NetworkViewID", nullptr, networkViewID) \
    X(60, O, "QuarnEngine", "NetworkMessageInfo", nullptr, networkMessageInfo) \
    X(61, R, "QuarnEngine", "GUIStyle", nullptr, gUIStyle) \
    X(62, R, "QuarnEngine", "AnimationCurve", nullptr, animationCurve) \
    X(63, R, "QuarnEngine", "Keyframe", nullptr, keyframe) \
    X(64, R, "QuarnEngine", "BoneWeight", nullptr, boneWeight) \
    X(65, M, "QuarnEngine", "SetupCoroutine", "InvokeMember", setupCoroutineInvokeMember) \
    X(66, M, "QuarnEngine", "SetupCoroutine", "InvokeStatic", setupCoroutineInvokeStatic) \
    X(67, M, "QuarnEngine", "AttributeHelperEngine", "CheckIsEditorScript", attributeHelperEngineCheckIsEditorScript) \
    X(68, M, "QuarnEngine", "StackTraceUtility", "ExtractStackTrace", stackTraceUtilityExtractStackTrace) \
    X(69, M, "QuarnEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", stackTraceUtilityExtractStringFromExceptionInternal) \
    X(70, M, "QuarnEngine", "StackTraceUtility", "PostprocessStacktrace", stackTraceUtilityPostprocessStacktrace) \
    X(71, M, "System.Collections", "IEnumerator", "MoveNext", iEnumeratorMoveNext) \
    X(72, M, "QuarnEngine", "Application", "CallLogCallback", applicationCallLogCallback) \
    X(73, m, "System.Collections", "IEnumerator", "get_Current", iEnumeratorGetCurrent) \
    X(74, m, "System", "IDisposable", "Dispose", systemIDisposableDispose) \
    X(75, M, "QuarnEngine", "AttributeHelperEngine", "GetRequiredComponents", attributeHelperEngineGetRequiredComponents) \
    X(76, M, "QuarnEngine", "GUIUtility", "BeginGUI", gUIUtilityBeginGUI) \
    X(77, M, "QuarnEngine", "GUIUtility", "EndGUI", gUIUtilityEndGUI) \
    X(78, M, "QuarnEngine", "GUI", "CallWindowDelegate", gUICallWindowDelegate) \
    X(79, O, "QuarnEngine", "Terrain", nullptr, terrain) \
    X(80, O, "QuarnEngine", "DetailPrototype", nullptr, detailPrototype) \
    X(81, O, "QuarnEngine", "TreePrototype", nullptr, treePrototype) \
    X(82, O, "QuarnEngine", "TreeInstance", nullptr, treeInstance) \
    X(83, O, "QuarnEngine", "SplatPrototype", nullptr, splatPrototype) \
    X(84, R, "QuarnEngine", "AnimationEvent", nullptr, animationEvent) \
    X(85, R, "QuarnEngine", "AssetBundleRequest", nullptr, assetBundleRequest) \
    X(86, R, "QuarnEngine", "AsyncOperation", nullptr, asyncOperation) \
    X(87, R, "QuarnEngine", "CacheIndex", nullptr, cacheIndex) \
    X(88, O, "QuarnEngine", "CachedFile", nullptr, cachedFile) \
    X(89, R, "QuarnEngine", "Event", nullptr, event2) \
    X(90, O, "QuarnEngine", "ImageEffectOpaque", nullptr, imageEffectOpaque) \
    X(94, O, "QuarnEngine", "ImageEffectTransformsToLDR", nullptr, imageEffectTransformsToLDR) \
    X(95, M, "QuarnEngine", "Event", "Internal_MakeMasterEventCurrent", eventInternalMakeMasterEventCurrent) \
    X(96, M, "QuarnEngine", "SendMouseEvents", "DoSendMouseEvents", sendMouseEventsDoSendMouseEvents) \
    X(97, M, "QuarnEngine", "StackTraceUtility", "SetProjectFolder", stackTraceUtilitySetProjectFolder) \
    X(98, R, "QuarnEngine", "Gradient", nullptr, gradient) \
    X(99, R, "QuarnEngine", "GradientColorKey", nullptr, gradientColorKey) \
    X(100, R, "QuarnEngine", "GradientAlphaKey", nullptr, gradientAlphaKey) \
    X(106, O, "QuarnEngine", "ProceduralPropertyDescription", nullptr, proceduralPropertyDescription) \
    X(107, R, "QuarnEngine", "AnimatorStateInfo", nullptr, animatorStateInfo) \
    X(108, R, "QuarnEngine", "AnimatorTransitionInfo", nullptr, animatorTransitionInfo) \
    X(109, R, "QuarnEngine", "AnimationInfo", nullptr, animationInfo) \
    X(110, FloatArray, "System", "Single", nullptr, floatSingleArray) \
    X(111, R, "QuarnEngine", "SkeletonBone", nullptr, skeletonBone) \
    X(112, R, "QuarnEngine", "HumanBone", nullptr, humanBone) \
    X(113, G, "QuarnEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, gameCenterPlatform) \
    X(114, G, "QuarnEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr, gcScoreData) \
    X(115, G, "QuarnEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr, gcAchievementData) \
    X(116, G, "QuarnEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, gcAchievementDescriptionData) \
    X(117, G, "QuarnEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr, gcUserProfileData) \
    X(118, O, "QuarnEngine", "WebCamDevice", nullptr, webCamDevice) \
    X(119, R, "QuarnEngine", "Display", nullptr, display) \
    X(120, M, "QuarnEngine", "Display", "RecreateDisplayList", displayRecreateDisplayList) \
    X(121, M, "QuarnEngine", "Display", "FireDisplaysUpdated", displayFireDisplaysUpdated) \
    X(122, O, "QuarnEngine", "ADBannerView", nullptr, aDBannerView) \
    X(123, O, "QuarnEngine", "ADInterstitialAd", nullptr, aDInterstitialAd) \
    X(124, m, "QuarnEngine", "ADBannerView", "FireBannerWasClicked", aDBannerViewFireBannerWasClicked) \
    X(125, m, "QuarnEngine", "ADBannerView", "FireBannerWasLoaded", aDBannerViewFireBannerWasLoaded) \
    X(126, m, "QuarnEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", aDInterstitialAdFireInterstitialWasLoaded)

// Counts slots, not entries: it is the highest index plus one, 126 + 1 = 127. The X list has 118
// entries, and the nine indices it skips (43, 91 to 93 and 101 to 105) make up the difference.
// Appending an entry at index 127 means raising this to 128 and adding a field at the end of the
// struct.
constexpr int kCommonScriptingClassCount = 127;

// The table as a struct of pointer-sized slots, where a field's position is its index in the X
// list. Slot i lies i * sizeof(void*) bytes from the start, so with 8-byte pointers mesh, index
// 44, is at offset 352. Fields must therefore stay in index order, whether they are reached by
// name or by position. The fields have no initialisers: an object of this type needs static
// storage or value initialisation for its empty slots to read as null.
struct CommonScriptingClasses
{
    ScriptingClassPtr monoBehaviour; // 0
    ScriptingClassPtr component; // 1
    ScriptingClassPtr scriptableObject; // 2
    ScriptingClassPtr vector2; // 3
    ScriptingClassPtr vector3; // 4
    ScriptingClassPtr vector4; // 5
    ScriptingClassPtr rect; // 6
    ScriptingClassPtr rectOffset; // 7
    ScriptingClassPtr quaternion; // 8
    ScriptingClassPtr matrix4x4; // 9
    ScriptingClassPtr bounds; // 10
    ScriptingClassPtr resolution; // 11
    ScriptingClassPtr particle; // 12
    ScriptingClassPtr color; // 13
    ScriptingClassPtr color32; // 14
    // Slots 15 to 18 belong to optional modules. A missing class leaves no trace in the log, so
    // code that uses one of these has to test it for null itself.
    ScriptingClassPtr raycastHit; // 15
    ScriptingClassPtr raycastHit2D; // 16
    ScriptingClassPtr animationState; // 17
    ScriptingClassPtr collider; // 18
    ScriptingClassPtr camera; // 19
    ScriptingClassPtr renderTexture; // 20
    ScriptingClassPtr layerMask; // 21
    ScriptingClassPtr serializeField; // 22
    // Has a lookup kind of its own, SystemEnum, unlike the S entries for the other system classes
    // that follow.
    ScriptingClassPtr systemEnum; // 23
    // The type is looked up silently, but its MoveNext method in slot 71 is a logged lookup, so a
    // missing IEnumerator would show up in the log through that method and not through this slot.
    ScriptingClassPtr iEnumerator; // 24
    ScriptingClassPtr systemObject; // 25
    ScriptingClassPtr systemIntPtr; // 26
    ScriptingClassPtr systemUInt16; // 27
    ScriptingClassPtr systemUInt32; // 28
    ScriptingClassPtr systemInt16; // 29
    ScriptingClassPtr systemMulticastDelegate; // 30
    ScriptingClassPtr systemByte; // 31
    ScriptingClassPtr systemInt32; // 32
    ScriptingClassPtr systemString; // 33
    ScriptingClassPtr systemSingle; // 34
    ScriptingClassPtr systemDouble; // 35
    ScriptingClassPtr waitForSeconds; // 36
    ScriptingClassPtr waitForFixedUpdate; // 37
    ScriptingClassPtr waitForEndOfFrame; // 38
    ScriptingClassPtr characterInfo; // 39
    // The first method among the class slots. Kinds M and m fill ScriptingMethodPtr fields and the
    // other kinds fill ScriptingClassPtr fields, so changing an entry's kind between the two
    // groups also means changing the field's type here.
    ScriptingMethodPtr fontInvokeFontTextureRebuildCallbackInternal; // 40
    ScriptingClassPtr assetBundleCreateRequest; // 41
    ScriptingClassPtr wWW; // 42
    // Keeps index 43 occupied. Without it mesh would slide from 44 to 43 and every later field
    // would sit one slot too low for its index.
    void* unused43;
    ScriptingClassPtr mesh; // 44
    ScriptingClassPtr coroutine; // 45
    ScriptingClassPtr collision; // 46
    ScriptingClassPtr contactPoint; // 47
    ScriptingClassPtr controllerColliderHit; // 48
    ScriptingClassPtr collision2D; // 49
    ScriptingClassPtr contactPoint2D; // 50
    // Slot 89 looks up the same class, QuarnEngine.Event, under the field name event2, because a
    // struct cannot have two members with one name. Both indices have to stay filled for code that
    // reaches either of them.
    ScriptingClassPtr event; // 51
    ScriptingClassPtr object; // 52
    // This slot and the next are looked up through GetEngineClass, in the engine module itself. A
    // class that lives in another module would not be found with this kind.
    ScriptingClassPtr hideInInspector; // 53
    ScriptingClassPtr serializePrivateVariables; // 54
    // Slots 55 to 60 hold the networking types, all optional. If their module is absent the whole
    // run is null without a message.
    ScriptingClassPtr rPC; // 55
    ScriptingClassPtr hostData; // 56
    ScriptingClassPtr bitStream; // 57
    ScriptingClassPtr networkPlayer; // 58
    ScriptingClassPtr networkViewID; // 59
    ScriptingClassPtr networkMessageInfo; // 60
    ScriptingClassPtr gUIStyle; // 61
    ScriptingClassPtr animationCurve; // 62
    ScriptingClassPtr keyframe; // 63
    ScriptingClassPtr boneWeight; // 64
    // SetupCoroutine has no class slot of its own; the table keeps just its two methods. The same
    // holds for AttributeHelperEngine, whose methods sit apart in slots 67 and 75.
    ScriptingMethodPtr setupCoroutineInvokeMember; // 65
    ScriptingMethodPtr setupCoroutineInvokeStatic; // 66
    ScriptingMethodPtr attributeHelperEngineCheckIsEditorScript; // 67
    ScriptingMethodPtr stackTraceUtilityExtractStackTrace; // 68
    ScriptingMethodPtr stackTraceUtilityExtractStringFromExceptionInternal; // 69
    ScriptingMethodPtr stackTraceUtilityPostprocessStacktrace; // 70
    // An interface method, as are slots 73 and 74. It has no body of its own, so a call has to be
    // resolved to the implementation in the object's actual class.
    ScriptingMethodPtr iEnumeratorMoveNext; // 71
    ScriptingMethodPtr applicationCallLogCallback; // 72
    // Unlike MoveNext this lookup is silent, so a null here has to be caught by the code that uses
    // it.
    ScriptingMethodPtr iEnumeratorGetCurrent; // 73
    // The non-generic IEnumerator does not extend IDisposable, so an enumerator may lack this
    // method. Whether the object implements IDisposable has to be checked before Dispose is called
    // on it.
    ScriptingMethodPtr systemIDisposableDispose; // 74
    ScriptingMethodPtr attributeHelperEngineGetRequiredComponents; // 75
    ScriptingMethodPtr gUIUtilityBeginGUI; // 76
    ScriptingMethodPtr gUIUtilityEndGUI; // 77
    ScriptingMethodPtr gUICallWindowDelegate; // 78
    // Slots 79 to 83 are the terrain types, again optional and silently null as a group.
    ScriptingClassPtr terrain; // 79
    ScriptingClassPtr detailPrototype; // 80
    ScriptingClassPtr treePrototype; // 81
    ScriptingClassPtr treeInstance; // 82
    ScriptingClassPtr splatPrototype; // 83
    ScriptingClassPtr animationEvent; // 84
    ScriptingClassPtr assetBundleRequest; // 85
    ScriptingClassPtr asyncOperation; // 86
    // Required and logged when missing, while its neighbour cachedFile is optional and silent.
    // Despite the similar names, a null check on one says nothing about the other.
    ScriptingClassPtr cacheIndex; // 87
    ScriptingClassPtr cachedFile; // 88
    ScriptingClassPtr event2; // 89
    ScriptingClassPtr imageEffectOpaque; // 90
    // Three placeholders hold indices 91 to 93, so that imageEffectTransformsToLDR stays at 94.
    void* unused91;
    void* unused92;
    void* unused93;
    ScriptingClassPtr imageEffectTransformsToLDR; // 94
    ScriptingMethodPtr eventInternalMakeMasterEventCurrent; // 95
    ScriptingMethodPtr sendMouseEventsDoSendMouseEvents; // 96
    ScriptingMethodPtr stackTraceUtilitySetProjectFolder; // 97
    ScriptingClassPtr gradient; // 98
    ScriptingClassPtr gradientColorKey; // 99
    ScriptingClassPtr gradientAlphaKey; // 100
    // Five placeholders hold indices 101 to 105. To use one, replace it in place with a typed
    // field and add an X entry with its number. The slot count stays at 127, since the slot was
    // already counted.
    void* unused101;
    void* unused102;
    void* unused103;
    void* unused104;
    void* unused105;
    ScriptingClassPtr proceduralPropertyDescription; // 106
    ScriptingClassPtr animatorStateInfo; // 107
    ScriptingClassPtr animatorTransitionInfo; // 108
    ScriptingClassPtr animationInfo; // 109
    // The X entry names System.Single, exactly as slot 34 does, but the FloatArray kind turns it
    // into the class of float[]. Use systemSingle where an element type is wanted and this one
    // where the array type itself is wanted; swapping them compiles, as both fields have the same
    // type.
    ScriptingClassPtr floatSingleArray; // 110
    ScriptingClassPtr skeletonBone; // 111
    ScriptingClassPtr humanBone; // 112
    // Slots 113 to 117 come from the GameCenter namespace and are silent when missing, so each
    // needs a null check before use.
    ScriptingClassPtr gameCenterPlatform; // 113
    ScriptingClassPtr gcScoreData; // 114
    ScriptingClassPtr gcAchievementData; // 115
    ScriptingClassPtr gcAchievementDescriptionData; // 116
    ScriptingClassPtr gcUserProfileData; // 117
    ScriptingClassPtr webCamDevice; // 118
    // The class and its two methods in slots 120 and 121 are all logged lookups, so a missing
    // Display is reported more than once.
    ScriptingClassPtr display; // 119
    ScriptingMethodPtr displayRecreateDisplayList; // 120
    ScriptingMethodPtr displayFireDisplaysUpdated; // 121
    // Slots 122 to 126 go together: two optional classes and three silently looked up methods on
    // them. Without the advertisement classes all five are null and the log says nothing, so the
    // method slots need their own null checks.
    ScriptingClassPtr aDBannerView; // 122
    ScriptingClassPtr aDInterstitialAd; // 123
    ScriptingMethodPtr aDBannerViewFireBannerWasClicked; // 124
    ScriptingMethodPtr aDBannerViewFireBannerWasLoaded; // 125
    ScriptingMethodPtr aDInterstitialAdFireInterstitialWasLoaded; // 126
};
// Catches a field added or removed without adjusting the count. With 8-byte pointers the struct
// must be 127 * 8 = 1016 bytes, and losing one placeholder would give 1008. It compares total size
// alone: two swapped fields, or an X entry whose index does not match its field's position, still
// pass, so those have to be checked by hand.
static_assert(sizeof(CommonScriptingClasses) == kCommonScriptingClassCount * sizeof(void*));
