using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

// The controller's social side: the log-in to network 1, the friend list and pictures, the
// friends' results from the game server, and the friends on the world map.
public partial class GameAppController
{
    public const string SocialStartedLabel = "Social network ";
    public const string SocialStartedInfix = " started, logged in: ";
    public const string SocialStartFailedLabel = "Social network start failed: ";
    public const string ConnectLabel = "Connect, connected: ";
    public const string OpenPageNotice = "Opening the social network's page";
    public const string LoginFailedLabel = "Social log-in failed on ";
    public const string LoginFailedInfix = ": ";
    public const string LoginFailedTitle = "Social network";
    public const string LoggedInLabel = "Logged in on ";
    public const string PicturesReadyNotice = "Friends' pictures ready";
    public const string AtlasLoadedNotice = "Friends' picture atlas loaded";
    public const string FriendOnMapLabel = "Friend on the map: ";
    public const string FriendOnMapInfix = " at level index ";
    public const string FriendsProgressNotice = "Asking for the friends' results";
    public const string NoFriendsNotice = "No friends to ask the server about";
    public const string FriendsProgressLabel = "Friends' results: ";
    public const string FriendsProgressInfix = " = ";
    public const string FriendsProgressSeparator = "; ";
    public const string UnknownFriendLabel = "Results of someone not among the friends: ";

    public bool IsSocialConnected()
    {
        SocialHub hub = SocialHub.Instance;
        return hub != null && hub.ForNetwork03(SocialType.Primary);
    }

    // Whether network 1 can be reached at all: it is logged in, or it could log in. The
    // machine's stand-in social network without a script can do neither, and then the game
    // offers no connect button that works.
    public bool IsSocialAvailable()
    {
        SocialHub hub = SocialHub.Instance;
        SocialNetworkSecond network = hub != null ? hub.Network(SocialType.Primary) : null;
        return network != null && (network.IsLoggedIn() || network.CanLogIn());
    }

    public bool GetSocialUserId()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return false;
        string id = hub.ForNetwork05(SocialType.Primary);
        if (string.IsNullOrEmpty(id))
            return false;
        Debug.Log("Social user id: " + id);
        return true;
    }

    public void OnSocialStarted(SocialType type, bool loggedIn)
    {
        Debug.Log(SocialStartedLabel + type + SocialStartedInfix + loggedIn);
        socialLoggedIn = loggedIn;
        if (pictureLoader != null)
            StartCoroutine(pictureLoader.StartDownload(null));
        if (loggedIn)
            OnSocialLoggedIn(type);
    }

    public void OnSocialStartFailed(string error) { Debug.Log(SocialStartFailedLabel + error); }

    public void ConnectSocial(SocialType type)
    {
        bool connected = IsSocialConnected();
        Debug.Log(ConnectLabel + connected);
        if (!connected)
        {
            SocialHub hub = SocialHub.Instance;
            if (hub != null)
                hub.ForNetwork01(type, OnSocialLoggedIn, OnSocialLoginFailed);
            return;
        }
        Debug.Log(OpenPageNotice);
        StartCoroutine(new OpenUrlRoutine(this));
    }

    public void OnSocialLoginFailed(SocialType type, string text)
    {
        Debug.Log(LoginFailedLabel + type + LoginFailedInfix + text);
        ShowInfoAlert(LoginFailedTitle, TextTable.Get(TextKeys.SocialLoginFailed), null);
    }

    public void OnSocialLoggedIn(SocialType type)
    {
        Debug.Log(LoggedInLabel + type);
        SocialHub hub = SocialHub.Instance;
        if (hub != null && !friendsRequestPending)
        {
            friendsRequestPending = true;
            hub.ForNetwork10(type, OnFriendsLoaded, OnFriendsLoadFailed, OnFriendPicturesReady);
            if (!socialLoggedIn)
                FetchServerProgress(SocialType.Primary, OnServerProgressFound, OnServerProgressError, !useAlternateServer);
        }
        FetchIncomingRequests();
        RequestGateHelpers();
    }

    public void OnFriendsLoaded(bool done)
    {
        friendsRequestPending = false;
        RequestFriendsProgress();
    }

    public void OnFriendsLoadFailed(string error) {}

    public void OnFriendPicturesReady()
    {
        Debug.Log(PicturesReadyNotice);
        if (pictureLoader != null)
        {
            pictureLoader.BuildAtlas();
            StartCoroutine(pictureLoader.StartDownload(OnPictureAtlasLoaded));
        }
    }

    public void OnPictureAtlasLoaded()
    {
        Debug.Log(AtlasLoadedNotice);
        WorldMap map = WorldMap.Instance;
        if (map != null)
            map.ClearFriends();
        if (friendResults == null)
            return;
        foreach (List<SocialRecordB> list in friendResults)
        {
            if (list == null)
                continue;
            foreach (SocialRecordB r in list)
                if (r.isCurrent)
                {
                    Debug.Log(FriendOnMapLabel + r.userId + FriendOnMapInfix + r.levelIndex);
                    ShowFriendOnMap(r.levelIndex, r.userId);
                }
        }
    }

    // Log-out: the progress goes to the server first, then every friend is forgotten.
    public void RefreshFriends(SocialType type)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        PostProgress(false);
        hub.ForNetwork02(type);
        socialLoggedIn = false;
        if (friendResults != null)
            foreach (List<SocialRecordB> list in friendResults)
                if (list != null)
                    list.Clear();
        if (incomingRequests != null)
            incomingRequests.Clear();
        if (gateHelpers != null)
            gateHelpers.Clear();
        WorldMap map = WorldMap.Instance;
        if (map != null)
            map.ClearFriends();
    }

    public void RequestFriendsProgress()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        hub.Log(FriendsProgressNotice);
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        if (friends == null || friends.Count == 0)
        {
            Debug.Log(NoFriendsNotice);
            return;
        }
        string[] ids = new string[friends.Count];
        friends.Keys.CopyTo(ids, 0);
        StartCoroutine(Server.GetInstance().Request04(hub.ForNetwork05(SocialType.Primary), ids, OnFriendsProgress, OnServerStatus));
    }

    // Takes the friends' results over (from the server, or from the cache): every level's list
    // is rebuilt, each friend stands on the map at the last level of its text.
    public void OnFriendsProgress(Dictionary<string, string> map)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null || map == null)
            return;
        System.Text.StringBuilder line = new System.Text.StringBuilder(FriendsProgressLabel);
        foreach (KeyValuePair<string, string> e in map)
            line.Append(e.Key).Append(FriendsProgressInfix).Append(e.Value).Append(FriendsProgressSeparator);
        hub.Log(line.ToString());
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        if (friendResults == null || friendResults.Length != GameState.levelCount)
            friendResults = new List<SocialRecordB>[GameState.levelCount];
        for (int i = 0; i < friendResults.Length; i++)
        {
            if (friendResults[i] == null)
                friendResults[i] = new List<SocialRecordB>();
            else
                friendResults[i].Clear();
        }
        WorldMap worldMap = WorldMap.Instance;
        if (worldMap != null)
            worldMap.ClearFriends();
        foreach (KeyValuePair<string, string> e in map)
        {
            SocialUserRecord rec;
            if (friends == null || e.Key == null || !friends.TryGetValue(e.Key, out rec) || rec == null)
            {
                Debug.Log(UnknownFriendLabel + e.Key);
                continue;
            }
            hub.Log(rec.ToString());
            string[] parts = (e.Value ?? "").Split(';');
            int taken = 0;
            SocialRecordB last = null;
            for (int j = 0; j < parts.Length; j++)
            {
                if (parts[j].IndexOf(GameState.resultsItemMarker, StringComparison.Ordinal) < 0)
                    continue;
                SocialRecordB r = new SocialRecordB();
                r.userId = e.Key;
                r.picture = rec.picture != null ? rec.picture : defaultPicture;
                r.name = rec.name;
                r.isCurrent = taken == parts.Length - 1;
                int index, score, stars;
                try
                {
                    // The closing character is on the text's last part, whichever parts were
                    // skipped before it.
                    GameState.ParseLevelResultItem(parts[j], parts.Length - 1, j, out index, out score, out stars);
                }
                catch (Exception x)
                {
                    if (!(x is FormatException || x is OverflowException || x is ArgumentException))
                        throw;
                    index = score = stars = -1;
                }
                r.levelIndex = index;
                r.score = score;
                r.stars = stars;
                if (index >= 0 && index < friendResults.Length)
                {
                    friendResults[index].Add(r);
                    last = r;
                    taken++;
                }
            }
            if (last != null)
            {
                ShowFriendOnMap(last.levelIndex, rec.userId);
                last.isCurrent = true;
            }
        }
        // Highest score first, in every list of two or more: a pair left in the order it came in
        // (the order of the server's map) would show the lower score first.
        foreach (List<SocialRecordB> list in friendResults)
            if (list.Count >= 2)
                SortByScore(list);
        SaveFriendResultsCache();
    }

    // Highest score first by exchange: every pair (i, j) whose score at i is greater than the
    // score at j is swapped, i and j each running over the whole list. Equal scores are never
    // swapped.
    public static void SortByScore(List<SocialRecordB> list)
    {
        int n = list.Count;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                if (list[i].score > list[j].score)
                {
                    SocialRecordB r = list[i];
                    list[i] = list[j];
                    list[j] = r;
                }
    }

    public void ShowFriendOnMap(int levelIndex, string userId)
    {
        WorldMap map = WorldMap.Instance;
        if (map != null)
            map.SetFriendAtLevel(levelIndex, userId);
    }
}

// Opens the social network's page: the app's address first; when the game was not paused
// within a second (no app took over), the web page.
public class OpenUrlRoutine : RoutineObject
{
    readonly GameAppController owner;

    public OpenUrlRoutine(GameAppController owner) { this.owner = owner; }

    protected override IEnumerator Steps()
    {
        owner.appWasPaused = false;
        OpenIfUsable(ProgramSettings.Current.socialPageApp);
        yield return new WaitForSeconds(1);
        if (owner.appWasPaused)
            owner.appWasPaused = false;
        else
            OpenIfUsable(ProgramSettings.Current.socialPageWeb);
    }

    // What opens a usable address: the system's opener (tests record the address instead).
    public static Action<string> opener = Application.OpenURL;

    public static void OpenIfUsable(string address)
    {
        if (ProgramSettings.IsUsableServerAddress(address))
            opener(address);
        else
            Debug.Log("No usable address to open: \"" + address + "\"");
    }
}
