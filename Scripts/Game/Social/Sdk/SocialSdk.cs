using System;
using System.Collections.Generic;
using System.Text;
using QuarnEngine;

namespace SocialSdkLayer
{
    // The social SDK on this machine: a local stand-in that answers from a script, the
    // resources' text asset "socialsdk" (test bundles carry one; the game's bundle has none, so
    // every log-in fails there). One "name = value" a line, '#' starts a comment:
    //   loggedIn = 1                 already logged in when the SDK starts
    //   user = ID Display Name       the player after a log-in
    //   token = TEXT                 the access token after a log-in
    //   login = ok | cancel | fail TEXT
    //   friends = ok | fail TEXT
    //   friend = ID Display Name     one per friend, in order
    //   dialog = sent ID,ID | cancel | fail TEXT
    //   api = fail TEXT              every other graph call fails
    // Answers arrive at once, on the caller's thread (the main thread).
    public class SocialSdk : ISocialSdk
    {
        public const string ResourceName = "socialsdk";
        public const string NoScriptError = "the social network is not available";
        public const string CancelledError = "cancelled";
        public const string NotLoggedInError = "not logged in";
        public const string UnknownQueryError = "unknown query: ";
        // The graph queries the stand-in answers.
        public const string MeQuery = "/me";
        public const string FriendsQuery = "/me/friends";
        public const string PhotosQuery = "/me/photos";
        // Reply texts: one record a line, the id and the name separated by a tab.
        public const char FieldSeparator = '\t';
        public const string CancelledReply = "cancelled";
        public const string RecipientsPrefix = "to=";

        public bool scripted;
        public bool startLoggedIn;
        public string userId = "";
        public string userName = "";
        public string token = "";
        public string loginAnswer = "";
        public string friendsAnswer = "ok";
        public string dialogAnswer = "";
        public string apiFailure;
        public readonly List<KeyValuePair<string, string>> friends = new List<KeyValuePair<string, string>>();

        // What the game asked, in order (for tests): "init", "login", "logout", "request", "api QUERY".
        public readonly List<string> calls = new List<string>();
        public readonly List<WebForm> uploads = new List<WebForm>();

        bool initialized;
        bool loggedIn;

        public static SocialSdk FromResources()
        {
            TextAsset asset = Resources.Load(ResourceName, typeof(TextAsset)) as TextAsset;
            return asset == null ? new SocialSdk() : Parse(asset.text);
        }

        public static SocialSdk Parse(string text)
        {
            SocialSdk sdk = new SocialSdk();
            sdk.scripted = true;
            foreach (string raw in (text ?? "").Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0 || line[0] == '#')
                    continue;
                int equals = line.IndexOf('=');
                if (equals <= 0)
                {
                    Debug.LogWarning("Social SDK script: no \"name = value\" in " + line);
                    continue;
                }
                string name = line.Substring(0, equals).Trim();
                string value = line.Substring(equals + 1).Trim();
                switch (name)
                {
                    case "loggedIn": sdk.startLoggedIn = value == "1"; break;
                    case "user": SplitRecord(value, out sdk.userId, out sdk.userName); break;
                    case "token": sdk.token = value; break;
                    case "login": sdk.loginAnswer = value; break;
                    case "friends": sdk.friendsAnswer = value; break;
                    case "friend":
                    {
                        string id, friendName;
                        SplitRecord(value, out id, out friendName);
                        sdk.friends.Add(new KeyValuePair<string, string>(id, friendName));
                        break;
                    }
                    case "dialog": sdk.dialogAnswer = value; break;
                    case "api": sdk.apiFailure = value.StartsWith("fail", StringComparison.Ordinal) ? value.Substring(4).Trim() : null; break;
                    default: Debug.LogWarning("Social SDK script: unknown name " + name); break;
                }
            }
            return sdk;
        }

        static void SplitRecord(string value, out string id, out string name)
        {
            int space = value.IndexOf(' ');
            id = space < 0 ? value : value.Substring(0, space);
            name = space < 0 ? "" : value.Substring(space + 1).Trim();
        }

        // "fail TEXT" gives TEXT (or a fixed text), anything else none.
        static string FailureOf(string answer)
        {
            if (!answer.StartsWith("fail", StringComparison.Ordinal))
                return null;
            string text = answer.Substring(4).Trim();
            return text.Length > 0 ? text : "failed";
        }

        public void Init(Action onInitComplete, string appId, bool cookie, bool logging, bool status, bool frictionlessRequests,
                         string channelUrl, string authResponse, bool xfbml, Action<bool> onHide)
        {
            calls.Add("init");
            // Initialised at once; the completion is its caller's to run (the deferred
            // initialisation runs it after this call, the facade likewise), so it runs once.
            if (!initialized)
            {
                initialized = true;
                loggedIn = scripted && startLoggedIn && userId.Length > 0;
            }
        }

        public bool IsInitialized { get { return initialized; } }
        public bool IsLoggedIn { get { return loggedIn; } }
        // Without a script there is no network: every log-in fails.
        public bool IsAvailable { get { return scripted; } }
        public string UserId { get { return loggedIn ? userId : ""; } }
        public string AccessToken { get { return loggedIn ? token : ""; } }

        public void Login(string scope, Action<SocialSdkResult> callback)
        {
            calls.Add("login");
            SocialSdkResult result;
            if (!scripted)
                result = SocialSdkResult.Error(NoScriptError);
            else if (loginAnswer == "cancel")
                result = SocialSdkResult.Error(CancelledError);
            else if (FailureOf(loginAnswer) != null)
                result = SocialSdkResult.Error(FailureOf(loginAnswer));
            else if (userId.Length == 0)
                result = SocialSdkResult.Error(NoScriptError);
            else
            {
                loggedIn = true;
                result = SocialSdkResult.Text(userId);
            }
            if (callback != null)
                callback(result);
        }

        public void Logout()
        {
            calls.Add("logout");
            loggedIn = false;
        }

        public void AppRequest(string message, string[] to, string data, string title, Action<SocialSdkResult> callback)
        {
            calls.Add("request " + message);
            SocialSdkResult result;
            if (!loggedIn)
                result = SocialSdkResult.Error(NotLoggedInError);
            else if (dialogAnswer == "cancel" || dialogAnswer.Length == 0)
                result = SocialSdkResult.Text(CancelledReply);
            else if (FailureOf(dialogAnswer) != null)
                result = SocialSdkResult.Error(FailureOf(dialogAnswer));
            else if (dialogAnswer.StartsWith("sent", StringComparison.Ordinal))
                result = SocialSdkResult.Text(RecipientsPrefix + dialogAnswer.Substring(4).Trim());
            else
                result = SocialSdkResult.Error("unknown dialog answer: " + dialogAnswer);
            if (callback != null)
                callback(result);
        }

        public void Api(string query, HttpMethod method, Action<SocialSdkResult> callback, WebForm form)
        {
            calls.Add("api " + query);
            SocialSdkResult result;
            if (!loggedIn)
                result = SocialSdkResult.Error(NotLoggedInError);
            else if (apiFailure != null)
                result = SocialSdkResult.Error(apiFailure);
            else if (query == MeQuery)
                result = SocialSdkResult.Text(userId + FieldSeparator + userName);
            else if (query == FriendsQuery)
            {
                string failure = FailureOf(friendsAnswer);
                if (failure != null)
                    result = SocialSdkResult.Error(failure);
                else
                {
                    StringBuilder text = new StringBuilder();
                    foreach (KeyValuePair<string, string> f in friends)
                        text.Append(f.Key).Append(FieldSeparator).Append(f.Value).Append('\n');
                    result = SocialSdkResult.Text(text.ToString());
                }
            }
            else if (query == PhotosQuery && method == HttpMethod.POST && form != null)
            {
                uploads.Add(form);
                result = SocialSdkResult.Text("photo" + uploads.Count);
            }
            else
                result = SocialSdkResult.Error(UnknownQueryError + query);
            if (callback != null)
                callback(result);
        }
    }
}
