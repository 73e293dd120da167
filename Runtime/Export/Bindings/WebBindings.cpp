// Internal calls of QuarnEngine.WWW: the engine's reference-counted download (Runtime/Misc/WWW.h)
// behind the scripts' web requests. The managed object holds one reference in its first field
// until DestroyWWW gives it back.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Export/Bindings/WebBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <string>

namespace
{
WWW& Download(ScriptingObjectPtr self)
{
    auto* download = self ? static_cast<WWW*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!download)
        RaiseNullExceptionFormat("WWW class has already been disposed.");
    return *download;
}

ScriptingArrayPtr NewByteArray(const uint8_t* bytes, size_t size)
{
    ScriptingArrayPtr array = ScriptingArrayNew(GetScriptingManager().GetCommonClasses().systemByte, size);
    if (size)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes, size);
    return array;
}

bool IsTokenCharacter(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}
} // namespace

bool IsValidRequestHeader(const std::string& name, const std::string& value, std::string& why)
{
    if (name.empty())
    {
        why = "the name is empty";
        return false;
    }
    for (unsigned char c : name)
        if (!IsTokenCharacter(c))
        {
            why = "the name is not an HTTP token";
            return false;
        }
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    {
        why = "the value holds CR, LF or NUL";
        return false;
    }
    return true;
}

extern "C" void QuarnEngine_WWW_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
                                        ScriptingArrayPtr iHeaders)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    const std::string urlText = ScriptingStringToCpp(url);
    WWW::HeaderMap headers;
    const size_t count = ScriptingArrayLength(iHeaders);
    for (size_t k = 0; k + 1 < count; k += 2)
    {
        auto key = reinterpret_cast<ScriptingStringPtr>(ScriptingArrayGetObjectElement(iHeaders, k));
        auto value = reinterpret_cast<ScriptingStringPtr>(ScriptingArrayGetObjectElement(iHeaders, k + 1));
        const std::string name = ScriptingStringToCpp(key);
        const std::string text = ScriptingStringToCpp(value);
        // A line break in a header would let the script write further header lines (or a body)
        // of its own into the request.
        std::string why;
        if (!IsValidRequestHeader(name, text, why))
        {
            ErrorString(("WWW: the request header \"" + name + "\" is dropped: " + why).c_str());
            continue;
        }
        headers[name] = text;
    }
    const void* data = nullptr;
    int length = -1;
    if (postData)
    {
        length = int(ScriptingArrayLength(postData));
        data = length ? ScriptingArrayElementAddress(postData, 0, 1) : nullptr;
    }
    WWW* download = CreateWWW(urlText.c_str(), data, length, headers, false, 0, 0);
    ScriptingNativeRecordSet(self, download);
}

extern "C" void QuarnEngine_WWW_DestroyWWW(ScriptingObjectPtr self, ScriptingBool cancel)
{
    auto* download = self ? static_cast<WWW*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!self)
        return;
    ScriptingNativeRecordSet(self, nullptr);
    if (!download)
        return;
    // Cancelling is left to the main thread's own calls (Dispose); the finaliser only lets go.
    if (cancel && CurrentThreadIsMainThread())
        download->Cancel();
    ReleaseWWWOnMainThread(download);
}

extern "C" ScriptingBool QuarnEngine_WWW_get_isDone(ScriptingObjectPtr self) { return Download(self).IsDone(); }

// A download kept by the asset-bundle cache hands out its bundle only.
static bool RefuseCachedData(WWW& download)
{
    if (download.GetType() != 2)
        return false;
    ErrorString("WWWCached data can only be accessed using the assetBundle property!");
    return true;
}

// No cross-domain policy guards a download here (that sandbox is a web player's): no request's
// data is refused, so "No valid crossdomain policy available to allow access" never arises.
extern "C" ScriptingArrayPtr QuarnEngine_WWW_get_bytes(ScriptingObjectPtr self)
{
    WWW& download = Download(self);
    if (RefuseCachedData(download))
        return nullptr;
    if (!download.IsDone())
        return NewByteArray(nullptr, 0);
    const uint8_t* data = download.GetData();
    return NewByteArray(data, data ? download.GetSize() : 0);
}

extern "C" int32_t QuarnEngine_WWW_get_bytesDownloaded(ScriptingObjectPtr self)
{
    return int32_t(Download(self).GetPartialSize());
}

extern "C" ScriptingStringPtr QuarnEngine_WWW_get_error(ScriptingObjectPtr self)
{
    const char* error = Download(self).GetError();
    return error ? CStringToScriptingString(error) : nullptr;
}

extern "C" ScriptingStringPtr QuarnEngine_WWW_get_responseHeadersString(ScriptingObjectPtr self)
{
    return StdStringToScriptingString(Download(self).GetResponseHeaders());
}

extern "C" ScriptingObjectPtr QuarnEngine_WWW_GetTexture(ScriptingObjectPtr self, ScriptingBool markNonReadable)
{
    if (RefuseCachedData(Download(self)))
        return nullptr;
    auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Read again: the texture's creation may have run managed code.
    auto* download = static_cast<WWW*>(ScriptingNativeRecordGet(self));
    if (!download)
        RaiseNullExceptionFormat("%s", "");
    if (download->IsDone())
        LoadMemoryImageIntoTexture(*texture, download->GetData(), download->GetData() ? download->GetSize() : 0, false, markNonReadable != 0);
    else
        LoadMemoryImageIntoTexture(*texture, nullptr, 0, false, markNonReadable != 0);
    return GetOrCreateScriptingWrapper(texture);
}

// The bundle is made once per download; asking again answers the same one.
extern "C" ScriptingObjectPtr QuarnEngine_WWW_get_assetBundle(ScriptingObjectPtr self)
{
    WWW& download = Download(self);
    if (!download.IsDone() || download.GetError())
        return nullptr;
    // Making the bundle awakens its objects, which may run scripts that dispose this request.
    download.Retain();
    AssetBundle* bundle = download.GetAssetBundle();
    ReleaseWWWOnMainThread(&download);
    return bundle ? GetOrCreateScriptingWrapper(bundle) : nullptr;
}
