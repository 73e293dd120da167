using System;
using System.Collections;
using QuarnEngine;

namespace SocialSdkLayer
{
    // Loads the social SDK's platform class through its class module. Nothing downloaded is
    // ever run: the module's download is made (so its address and failures are seen) and then
    // refused, so the loaded callback is never called here.
    public class SocialSdkClassLoader : MonoBehaviour
    {
        public static int retryCount;

        // Loaders alive now: an implementation waits for one only while one is left.
        public static int liveLoaders;

        public SocialSdkRemoteImpl target;

        public virtual string ClassName { get { return "SocialSdkPlatform"; } }

        public void Awake() { liveLoaders++; }

        public void OnDestroy() { liveLoaders--; }

        public IEnumerator Start() { return new ClassLoaderStartRoutine(this); }

        public RemoteClassLoadRoutine LoadClass(string className, Action<ISocialSdk> loaded)
        {
            return new RemoteClassLoadRoutine(className, loaded);
        }

        public void OnClassLoaded(ISocialSdk implementation)
        {
            if (target != null)
                target.loaded = implementation;
            SocialSdkSettings.Install(implementation);
        }
    }

    // The SDK implementation that waits for its real one from the class loader.
    public class SocialSdkRemoteImpl : MonoBehaviour
    {
        public ISocialSdk loaded;

        public DeferredInitRoutine Init(Action onInitComplete, string appId, bool cookie, bool logging, bool status, bool frictionlessRequests,
                                        string channelUrl, string authResponse, bool xfbml, Action<bool> onHide)
        {
            DeferredInitRoutine r = new DeferredInitRoutine(this, onInitComplete, appId, cookie, logging, status, frictionlessRequests,
                                                            channelUrl, authResponse, xfbml, onHide);
            StartCoroutine(r);
            return r;
        }
    }

    // The access-token dialog: a window with the token field, drawn with the shared skin once
    // one has been downloaded.
    public class SocialSdkLoginDialog : MonoBehaviour
    {
        public static GUISkin skin;

        public string token = "";
        public Action<string> onToken;
        public bool shown = true;

        public IEnumerator Start() { return new DialogSkinDownloadRoutine(); }

        public void OnGUI()
        {
            if (!shown)
                return;
            GUISkin before = GUI.skin;
            if (skin != null)
                GUI.skin = skin;
            Rect box = new Rect(20, 20, Screen.width - 40, 140);
            GUI.Box(box, "Access token");
            token = GUI.TextField(new Rect(30, 55, Screen.width - 60, 30), token);
            if (GUI.Button(new Rect(30, 95, (Screen.width - 70) / 2, 40), "Log in") && onToken != null)
            {
                shown = false;
                onToken(token);
            }
            if (GUI.Button(new Rect(40 + (Screen.width - 70) / 2, 95, (Screen.width - 70) / 2, 40), "Cancel"))
            {
                shown = false;
                if (onToken != null)
                    onToken(null);
            }
            GUI.skin = before;
        }
    }

    // The SDK layer's on-screen test console: a screenshot upload and the last result.
    public class SocialSdkConsole : MonoBehaviour
    {
        public string lastResult = "";
        public Texture lastTexture;
        public int results;

        public ScreenshotUploadRoutine TakeScreenshot()
        {
            ScreenshotUploadRoutine r = new ScreenshotUploadRoutine(this);
            StartCoroutine(r);
            return r;
        }

        public void OnApiResult(SocialSdkResult result)
        {
            results++;
            if (result.Failed)
            {
                lastResult = "Error: " + result.error;
                lastTexture = null;
            }
            else
            {
                lastResult = result.text;
                lastTexture = result.texture;
            }
        }

        public void OnGUI()
        {
            if (GUI.Button(new Rect(10, 10, Screen.width - 20, 50), "Upload a screenshot"))
                TakeScreenshot();
            GUI.Label(new Rect(10, 70, Screen.width - 20, 40), lastResult);
            if (lastTexture != null)
                GUI.Label(new Rect(10, 110, 100, 100), lastTexture);
        }
    }
}
