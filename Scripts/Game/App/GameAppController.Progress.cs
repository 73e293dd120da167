using System;
using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;
using ServerNamespace;

// The copy of the progress on the game server: uploads of the local progress, and after a
// fresh log-in the three fetches of the server's copy, the question whether to take it, and
// the restore.
public partial class GameAppController
{
    // The summary's keys (as the server writes them); the name, level and coins keys are also
    // the text keys of the restore question's labels.
    public const string SummaryNameKey = TextKeys.SummaryName;
    public const string SummaryUserKey = "summary_user";
    public const string SummaryLevelKey = TextKeys.SummaryLevel;
    public const string SummaryCoinsKey = TextKeys.SummaryCoins;
    public const string UploadNotice = "Uploading the progress";
    public const string UploadLabel = "Upload of ";
    public const string UploadLevelInfix = " level ";
    public const string UploadSummaryInfix = " summary ";
    public const string UploadResultsInfix = " results ";
    public const string UploadStateInfix = " state ";
    public const string PostedLabel = "Progress uploaded: ";
    public const string StatusLabel = "Server status ";
    public const string StatusInfix = " / ";
    public const string SummaryStatusLabel = "Summary fetch: ";
    public const string StateStatusLabel = "State fetch: ";
    public const string ResultsStatusLabel = "Results fetch: ";
    public const string WaitingNotice = "Server progress: waiting for the other replies";
    public const string ServerTextsLabel = "Server progress: ";
    public const string NoSummaryError = "the server has no summary";
    public const string NoStateError = "the server has no state";
    public const string NoResultsError = "the server has no results";
    public const string BadSummaryError = "the server's summary is damaged";
    public const string BadItemError = "a summary item is damaged: ";
    public const string OtherUserError = "the server's copy belongs to another user";
    public const string FoundLabel = "Server progress found: ";
    public const string ErrorLabel = "Server progress error: ";
    public const string ApplyNotice = "Taking the server's progress over";
    public const string RestoreFailedNotice = "The server's progress could not be taken over";
    public const string RestoreDoneNotice = "The restored map scene is loaded: uploads go on";
    public const string QuestionSeparator = ": ";

    static Dictionary<string, int> summaryKeyMap;

    // Set while the map scene that a restore loads has not loaded yet.
    bool restoreSceneAwaited;

    public void PostProgress(bool flag)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null || restoringProgress)
            return;
        Debug.Log(UploadNotice);
        SocialUserRecord user = hub.ForNetwork04(SocialType.Primary);
        if (user == null || string.IsNullOrEmpty(user.userId))
            return;
        int level = GameState.level == 0 ? 1 : GameState.level;
        int coins = GameState.coins;
        string summary = SummaryNameKey + ":" + GameState.appId + ";" + SummaryUserKey + ":" + user.userId + ";" +
                         SummaryLevelKey + ":" + level.ToString(CultureInfo.InvariantCulture) + ";" +
                         SummaryCoinsKey + ":" + coins.ToString(CultureInfo.InvariantCulture);
        string results = GameState.BuildLevelResultsText();
        string state = GameState.SaveAll();
        Debug.Log(UploadLabel + user.userId + UploadLevelInfix + level + UploadSummaryInfix + summary + UploadResultsInfix + results + UploadStateInfix + state);
        StartCoroutine(Server.GetInstance().Request02(user.userId, level, summary, results, state, flag, OnProgressPosted, OnServerStatus));
    }

    public void OnProgressPosted(bool ok) { Debug.Log(PostedLabel + ok); }

    public void OnServerStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        Singleton<GameBehaviour> self = this;
        self.Log(message);
        self.Log(StatusLabel + connection + StatusInfix + transaction);
    }

    public void FetchServerProgress(SocialType network, Action<string, int, int> onFound, Action<string> onError, bool flag)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        onServerProgressFound = onFound;
        onServerProgressError = onError;
        progressNetwork = (int)network;
        serverSummaryText = null;
        serverStateText = null;
        serverLevelResultsText = null;
        string userId = hub.ForNetwork05(network);
        if (string.IsNullOrEmpty(userId))
            return;
        Server server = Server.GetInstance();
        StartCoroutine(server.Request03(userId, Server.DataKind.Summary, flag, OnSummaryFetched, OnSummaryStatus));
        StartCoroutine(server.Request03(userId, Server.DataKind.State, flag, OnStateTextFetched, OnStateTextStatus));
        StartCoroutine(server.Request03(userId, Server.DataKind.LevelResults, flag, OnLevelResultsFetched, OnLevelResultsStatus));
    }

    public void OnSummaryFetched(string text, uint count)
    {
        serverSummaryText = text ?? "";
        EvaluateServerProgress();
    }

    public void OnStateTextFetched(string text, uint count)
    {
        serverStateText = text ?? "";
        EvaluateServerProgress();
    }

    public void OnLevelResultsFetched(string text, uint count)
    {
        serverLevelResultsText = text ?? "";
        EvaluateServerProgress();
    }

    // A summary fetch that brought no valid reply uploads nothing: the server may hold a copy
    // further than this device, and an upload now would overwrite it.
    public void OnSummaryStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        Debug.Log(SummaryStatusLabel + message + StatusInfix + connection + StatusInfix + transaction);
    }

    public void OnStateTextStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        Debug.Log(StateStatusLabel + message + StatusInfix + connection + StatusInfix + transaction);
    }

    public void OnLevelResultsStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        Debug.Log(ResultsStatusLabel + message + StatusInfix + connection + StatusInfix + transaction);
    }

    void ProgressError(string text)
    {
        if (onServerProgressError != null)
            onServerProgressError(text);
    }

    public void EvaluateServerProgress()
    {
        if (serverSummaryText == null || serverStateText == null || serverLevelResultsText == null)
        {
            Debug.Log(WaitingNotice);
            return;
        }
        if (serverSummaryText.Length == 0) { ProgressError(NoSummaryError); return; }
        if (serverStateText.Length == 0) { ProgressError(NoStateError); return; }
        if (serverLevelResultsText.Length == 0) { ProgressError(NoResultsError); return; }
        Debug.Log(ServerTextsLabel + serverSummaryText + " | " + serverStateText + " | " + serverLevelResultsText);
        if (onServerProgressFound == null)
            return;
        string[] items = serverSummaryText.Split(';');
        if (items.Length != 4)
        {
            ProgressError(BadSummaryError);
            return;
        }
        if (summaryKeyMap == null)
        {
            summaryKeyMap = new Dictionary<string, int>();
            summaryKeyMap[SummaryNameKey] = 0;
            summaryKeyMap[SummaryUserKey] = 1;
            summaryKeyMap[SummaryLevelKey] = 2;
            summaryKeyMap[SummaryCoinsKey] = 3;
        }
        string name = "", userId = "";
        int level = -1, coins = -1;
        bool bad = false;
        foreach (string item in items)
        {
            string[] pieces = item.Split(':');
            if (pieces.Length != 2)
            {
                ProgressError(BadItemError + item);
                return;
            }
            int key;
            if (!summaryKeyMap.TryGetValue(pieces[0], out key))
                continue;
            switch (key)
            {
                case 0: name = pieces[1]; break;
                case 1: userId = pieces[1]; break;
                case 2: if (!int.TryParse(pieces[1], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out level)) { bad = true; level = -1; } break;
                case 3: if (!int.TryParse(pieces[1], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out coins)) { bad = true; coins = -1; } break;
            }
        }
        SocialHub hub = SocialHub.Instance;
        string own = hub != null ? hub.ForNetwork05((SocialType)progressNetwork) : "";
        if (userId != own)
        {
            ProgressError(OtherUserError);
            return;
        }
        if (name.Length == 0 || level == -1 || coins == -1 || bad)
        {
            ProgressError(BadSummaryError);
            return;
        }
        onServerProgressFound(name, level, coins);
    }

    public void OnServerProgressFound(string name, int level, int coins)
    {
        Debug.Log(FoundLabel + name + ", " + level + ", " + coins);
        if (level < GameState.level)
            return;
        string title = TextTable.Get(TextKeys.RestoreTitle);
        string message = TextTable.Get(SummaryLevelKey) + QuestionSeparator + level.ToString(CultureInfo.InvariantCulture) + "\n" +
                         TextTable.Get(SummaryCoinsKey) + QuestionSeparator + coins.ToString(CultureInfo.InvariantCulture) + "\n" +
                         TextTable.Get(SummaryNameKey) + QuestionSeparator + name;
        ShowConfirmAlertB(title, message, ApplyServerProgress, IgnoreServerProgress);
    }

    public void OnServerProgressError(string text) { Debug.Log(ErrorLabel + text); }

    // Takes the server's copy over and reloads the map. Uploads wait until the map scene that
    // the restore loads has loaded, so the old local state is never sent back over it; from
    // then on they go on as before.
    public void ApplyServerProgress()
    {
        if (string.IsNullOrEmpty(serverSummaryText) || string.IsNullOrEmpty(serverStateText) || string.IsNullOrEmpty(serverLevelResultsText))
            return;
        Debug.Log(ApplyNotice);
        restoringProgress = true;
        if (GameState.MergeSyncText(serverLevelResultsText, serverStateText))
        {
            MenuController.reloadAfterRestore = true;
            restoreSceneAwaited = true;
            Application.LoadLevel(ProgramSettings.Current.mapScene);
        }
        else
        {
            Debug.Log(RestoreFailedNotice);
            restoringProgress = false;
        }
    }

    public void IgnoreServerProgress() {}

    // The engine's message after a scene load: the restore's map scene ends the restore.
    public void OnLevelWasLoaded(int level)
    {
        if (restoringProgress && restoreSceneAwaited && Application.loadedLevelName == ProgramSettings.Current.mapScene)
        {
            restoringProgress = false;
            restoreSceneAwaited = false;
            Debug.Log(RestoreDoneNotice);
        }
    }
}
