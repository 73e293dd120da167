// Internal calls of text assets, device facts, asset bundles and their creation requests.
// A bundle comes from a finished download (`WWW.assetBundle`); after its unload the wrapper
// refers to a destroyed object, so every further call raises NullReferenceException.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstring>

namespace
{
AssetBundleCreateRequest& RequestOf(ScriptingObjectPtr self)
{
    // The first field holds the operation as its base class.
    auto* operation = self ? static_cast<AsyncOperation*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!operation)
        RaiseNullExceptionFormat("%s", "");
    return static_cast<AssetBundleCreateRequest&>(*operation);
}
} // namespace

extern "C" ScriptingStringPtr QuarnEngine_TextAsset_get_text(ScriptingObjectPtr self)
{
    // The text ends at the first zero byte; the bytes after it are only for `bytes`.
    const std::string& text = ScriptingObjectToOrThrow<TextAsset>(self).GetScript();
    return ScriptingStringWithLength(text.data(), std::strlen(text.c_str()));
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
    Object* asset = ScriptingObjectToOrThrow<AssetBundle>(self).GetMainAsset();
    return asset ? GetOrCreateScriptingWrapper(asset) : nullptr;
}

extern "C" void QuarnEngine_AssetBundle_Unload(ScriptingObjectPtr self, ScriptingBool unloadAllLoadedObjects)
{
    AssetBundle::Unload(ScriptingObjectToOrThrow<AssetBundle>(self), unloadAllLoadedObjects != 0);
}

extern "C" ScriptingObjectPtr QuarnEngine_AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self)
{
    AssetBundle* bundle = RequestOf(self).m_AssetBundle.Resolve();
    return bundle ? GetOrCreateScriptingWrapper(bundle) : nullptr;
}

extern "C" void QuarnEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    RequestOf(self).m_EnableCompatibilityChecks = false;
}
