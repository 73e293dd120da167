using System;
using System.Collections;
using QuarnEngine;
using SocialSdkLayer;

// Captures the screen at the end of the frame and posts it as a PNG through the SDK's graph
// call; the console gets the result.
public class ScreenshotUploadRoutine : RoutineObject
{
    public const string UploadQuery = SocialSdk.PhotosQuery;
    public const string ImageField = "image";
    public const string MessageField = "message";
    public const string ImageFileName = "screenshot.png";
    public const string Caption = "A screenshot of the game";

    readonly SocialSdkConsole owner;
    public int width, height;
    public Texture2D texture;
    public byte[] png;
    public WebForm form;

    public ScreenshotUploadRoutine(SocialSdkConsole owner) { this.owner = owner; }

    protected override IEnumerator Steps()
    {
        yield return new WaitForEndOfFrame();
        width = Screen.width;
        height = Screen.height;
        texture = new Texture2D(width, height, TextureFormat.RGB24, false);
        texture.ReadPixels(new Rect(0, 0, width, height), 0, 0);
        texture.Apply();
        png = texture.EncodeToPNG();
        form = new WebForm();
        form.AddBinaryData(ImageField, png, ImageFileName);
        form.AddField(MessageField, Caption);
        SocialSdkSettings.Api(UploadQuery, HttpMethod.POST, owner.OnApiResult, form);
    }
}

// Downloads the SDK's platform class module. A module is never loaded from what arrives
// (nothing downloaded runs), so the loaded callback is never called; a failed download raises
// the shared retry counter up to 3. Only an https or loopback address is fetched.
public class RemoteClassLoadRoutine : RoutineObject
{
    public const string LoadingLabel = "loading the class module ";
    public const string RefusedLabel = "class module not loaded (downloaded code is never run): ";
    public const string AddressRefused = "the class module address is not https or loopback: ";

    public readonly string className;
    public readonly Action<ISocialSdk> loaded;
    public string address;
    public WWW www;

    public RemoteClassLoadRoutine(string className, Action<ISocialSdk> loaded)
    {
        this.className = className;
        this.loaded = loaded;
    }

    protected override IEnumerator Steps()
    {
        address = string.Format(SdkLocations.ClassAddressTemplate ?? "", className);
        if (!ProgramSettings.IsUsableServerAddress(address))
        {
            SdkLog.Error(AddressRefused + address);
            Failed();
            yield break;
        }
        www = new WWW(address);
        SdkLog.Verbose(LoadingLabel + address);
        yield return www;
        try
        {
            if (www.error != null)
            {
                SdkLog.Error(www.error);
                Failed();
            }
            else
                SdkLog.Error(RefusedLabel + address);
        }
        finally
        {
            www.Dispose();
        }
    }

    static void Failed()
    {
        if (SocialSdkClassLoader.retryCount < 3)
            SocialSdkClassLoader.retryCount++;
    }
}

// Runs the class loader's download to its end, then removes the loader.
public class ClassLoaderStartRoutine : RoutineObject
{
    readonly SocialSdkClassLoader owner;
    public RemoteClassLoadRoutine inner;

    public ClassLoaderStartRoutine(SocialSdkClassLoader owner) { this.owner = owner; }

    protected override IEnumerator Steps()
    {
        inner = owner.LoadClass(owner.ClassName, owner.OnClassLoaded);
        while (inner.MoveNext())
            yield return inner.Current;
        QuarnEngine.Object.Destroy(owner);
    }
}

// Waits for the loaded implementation, then initialises it with the ten values. Once no class
// loader is left nothing can bring one: the wait ends with an error instead of lasting forever.
public class DeferredInitRoutine : RoutineObject
{
    public const string NoLoaderError = "no social SDK implementation can arrive: no class loader is left";

    readonly SocialSdkRemoteImpl owner;
    readonly Action onInitComplete;
    readonly string appId;
    readonly bool cookie, logging, status, frictionlessRequests, xfbml;
    readonly string channelUrl, authResponse;
    readonly Action<bool> onHide;
    public bool gaveUp;

    public DeferredInitRoutine(SocialSdkRemoteImpl owner, Action onInitComplete, string appId, bool cookie, bool logging, bool status,
                               bool frictionlessRequests, string channelUrl, string authResponse, bool xfbml, Action<bool> onHide)
    {
        this.owner = owner;
        this.onInitComplete = onInitComplete;
        this.appId = appId;
        this.cookie = cookie;
        this.logging = logging;
        this.status = status;
        this.frictionlessRequests = frictionlessRequests;
        this.channelUrl = channelUrl;
        this.authResponse = authResponse;
        this.xfbml = xfbml;
        this.onHide = onHide;
    }

    static bool Missing(ISocialSdk sdk)
    {
        QuarnEngine.Object o = sdk as QuarnEngine.Object;
        return sdk == null || (o != null && o == null);
    }

    protected override IEnumerator Steps()
    {
        while (Missing(owner.loaded))
        {
            if (SocialSdkClassLoader.liveLoaders <= 0)
            {
                gaveUp = true;
                SdkLog.Error(NoLoaderError);
                yield break;
            }
            yield return null;
        }
        owner.loaded.Init(onInitComplete, appId, cookie, logging, status, frictionlessRequests, channelUrl, authResponse, xfbml, onHide);
        if (onInitComplete != null)
            onInitComplete();
    }
}

// Downloads the dialog's GUI skin once, through the engine's checked bundle reader; a bundle
// whose main asset is no skin leaves the skin empty. Only an https or loopback address is
// fetched.
public class DialogSkinDownloadRoutine : RoutineObject
{
    public const string SkinErrorLabel = "dialog skin not loaded: ";
    public const string AddressRefused = "the skin address is not https or loopback";

    public WWW www;

    protected override IEnumerator Steps()
    {
        if (SocialSdkLoginDialog.skin != null)
            yield break;
        string address = SdkLocations.SkinAddress;
        if (!ProgramSettings.IsUsableServerAddress(address))
        {
            SdkLog.Error(SkinErrorLabel + AddressRefused);
            yield break;
        }
        www = new WWW(address);
        yield return www;
        try
        {
            if (www.error != null)
            {
                SdkLog.Error(SkinErrorLabel + www.error);
                yield break;
            }
            AssetBundle bundle = www.assetBundle;
            if (bundle == null)
            {
                SdkLog.Error(SkinErrorLabel + "no bundle");
                yield break;
            }
            SocialSdkLoginDialog.skin = bundle.mainAsset as GUISkin;
            bundle.Unload(false);
        }
        finally
        {
            www.Dispose();
        }
    }
}
