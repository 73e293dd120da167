using System;
using System.Collections.Generic;
using QuarnEngine;

namespace SocialSdkLayer
{
    // A social SDK call's answer: the reply text, or an error text, and a picture for calls that
    // bring one.
    public class SocialSdkResult
    {
        public readonly string text;
        public readonly string error;
        public readonly Texture2D texture;

        public SocialSdkResult(string text, string error, Texture2D texture)
        {
            this.text = text ?? "";
            this.error = error;
            this.texture = texture;
        }

        public bool Failed { get { return error != null; } }

        public static SocialSdkResult Text(string text) { return new SocialSdkResult(text, null, null); }

        public static SocialSdkResult Error(string error) { return new SocialSdkResult("", error ?? "", null); }
    }

    // The graph call's request methods, made once as the class starts; the second is the upload.
    public sealed class HttpMethod
    {
        public static readonly HttpMethod GET;
        public static readonly HttpMethod POST;
        public static readonly HttpMethod DELETE;

        static HttpMethod()
        {
            GET = new HttpMethod("GET");
            POST = new HttpMethod("POST");
            DELETE = new HttpMethod("DELETE");
        }

        public readonly string name;

        HttpMethod(string name) { this.name = name; }

        public override string ToString() { return name; }
    }

    // What the game uses of a social SDK implementation.
    public interface ISocialSdk
    {
        // Runs once; onInitComplete when the SDK is ready (also when it failed to start).
        void Init(Action onInitComplete, string appId, bool cookie, bool logging, bool status, bool frictionlessRequests,
                  string channelUrl, string authResponse, bool xfbml, Action<bool> onHide);
        bool IsInitialized { get; }
        bool IsLoggedIn { get; }
        // Whether the SDK has a network behind it that a log-in could reach.
        bool IsAvailable { get; }
        string UserId { get; }
        string AccessToken { get; }
        void Login(string scope, Action<SocialSdkResult> callback);
        void Logout();
        // The request dialog: its answer names the chosen recipients, or that it was cancelled.
        void AppRequest(string message, string[] to, string data, string title, Action<SocialSdkResult> callback);
        void Api(string query, HttpMethod method, Action<SocialSdkResult> callback, WebForm form);
    }

    // The SDK facade: every call goes to the current implementation. Here that is the local
    // stand-in (SocialSdk), scripted by the bundle; nothing leaves the machine.
    public static class SocialSdkSettings
    {
        public const string NoSdkError = "no social SDK";

        static ISocialSdk implementation;

        public static ISocialSdk Implementation
        {
            get
            {
                if (implementation == null)
                    implementation = SocialSdk.FromResources();
                return implementation;
            }
        }

        // Tests install a scripted stand-in; none goes back to the bundle's.
        public static void Install(ISocialSdk sdk) { implementation = sdk; }

        public static void Init(Action onInitComplete, string appId, bool cookie, bool logging, bool status, bool frictionlessRequests,
                                string channelUrl, string authResponse, bool xfbml, Action<bool> onHide)
        {
            Implementation.Init(onInitComplete, appId, cookie, logging, status, frictionlessRequests, channelUrl, authResponse, xfbml, onHide);
            // The implementation initialises at once and leaves the completion to its caller.
            if (onInitComplete != null)
                onInitComplete();
        }

        public static void Api(string query, HttpMethod method, Action<SocialSdkResult> callback, WebForm form)
        {
            ISocialSdk sdk = Implementation;
            if (sdk == null)
            {
                if (callback != null)
                    callback(SocialSdkResult.Error(NoSdkError));
                return;
            }
            sdk.Api(query, method, callback, form);
        }

        public static string AccessToken
        {
            get
            {
                ISocialSdk sdk = Implementation;
                return sdk != null ? sdk.AccessToken ?? "" : "";
            }
        }

        // The token as logs show it: its first four characters, the rest masked.
        public static string Masked(string token)
        {
            if (string.IsNullOrEmpty(token))
                return "";
            return (token.Length > 4 ? token.Substring(0, 4) : "") + "****";
        }
    }

    // Where the SDK's own downloads would come from: the settings' addresses (empty: none).
    public static class SdkLocations
    {
        public static bool onDevice = true;

        public static string ClassAddressTemplate
        {
            get { ProgramSettings s = ProgramSettings.Current; return onDevice ? s.sdkClassTemplate : s.sdkClassTemplateOther; }
        }

        public static string SkinAddress
        {
            get { ProgramSettings s = ProgramSettings.Current; return onDevice ? s.sdkSkinAddress : s.sdkSkinAddressOther; }
        }
    }

    // The SDK layer's log: verbose lines only in debug builds, errors through the error log.
    public static class SdkLog
    {
        public const string Prefix = "Social SDK: ";

        public static void Verbose(string text)
        {
            if (Debug.isDebugBuild)
                Debug.Log(Prefix + text);
        }

        public static void Error(string text) { Debug.LogError(Prefix + text); }
    }
}
