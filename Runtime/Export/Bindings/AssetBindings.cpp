// Internal calls of text assets, device facts, asset bundles and their creation requests.
// This build loads no asset bundles at run time (AssetBundle, class 142): the bundle calls
// resolve `this` by class id, which nothing resolves to, and no creation request ever holds a
// native record, so both raise NullReferenceException as calls on dead objects do.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstring>

namespace
{
constexpr int kAssetBundleClassID = 142;

Object& BundleOf(ScriptingObjectPtr self)
{
    Object* object = ScriptingObjectToClassID(self, kAssetBundleClassID);
    if (!object)
        RaiseNullException(self);
    return *object;
}

void RequireRequestRecord(ScriptingObjectPtr self)
{
    if (!self || !ScriptingNativeRecordGet(self))
        RaiseNullExceptionFormat("%s", "");
}
} // namespace

extern "C" ScriptingStringPtr QuarnEngine_TextAsset_get_text(ScriptingObjectPtr self)
{
    const std::string& text = ScriptingObjectToOrThrow<TextAsset>(self).GetScript();
    return ScriptingStringWithLength(text.data(), text.size());
}

extern "C" ScriptingArrayPtr QuarnEngine_TextAsset_get_bytes(ScriptingObjectPtr self)
{
    const std::string& text = ScriptingObjectToOrThrow<TextAsset>(self).GetScript();
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingArrayPtr array = ScriptingArrayNew(manager ? manager->GetCommonClasses().systemByte : nullptr, text.size());
    if (!text.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), text.data(), text.size());
    return array;
}

extern "C" ScriptingStringPtr QuarnEngine_SystemInfo_get_deviceUniqueIdentifier()
{
    const auto identifier = GetScriptPlatformServices().deviceUniqueIdentifier;
    return CStringToScriptingString(identifier ? identifier() : "");
}

extern "C" ScriptingStringPtr QuarnEngine_SystemInfo_get_deviceModel()
{
    const auto model = GetScriptPlatformServices().deviceModel;
    return CStringToScriptingString(model ? model() : "");
}

extern "C" ScriptingObjectPtr QuarnEngine_AssetBundle_get_mainAsset(ScriptingObjectPtr self)
{
    BundleOf(self);
    return nullptr;
}

extern "C" void QuarnEngine_AssetBundle_Unload(ScriptingObjectPtr self, ScriptingBool) { BundleOf(self); }

extern "C" ScriptingObjectPtr QuarnEngine_AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self)
{
    RequireRequestRecord(self);
    return nullptr;
}

extern "C" void QuarnEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObjectPtr self) { RequireRequestRecord(self); }
