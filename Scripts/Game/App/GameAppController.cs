using System;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;
using ServerNamespace;

// The game's application object: the one script component of the start-up scene that lives
// for the whole run (a Singleton, so its object survives every scene load). Its first start
// message starts the game's services in a fixed order: the social networks, the game server's
// address, the friends' results cache, the friends' progress, the launch count and the level
// pack request. While the application is paused, or a store operation runs, it holds the
// screen orientation; on resume it re-initialises the store and fetches the online data
// again. Alerts, notifications, sound cues, the social side and the store are its other files.
public partial class GameAppController : Singleton<GameBehaviour>
{
    public const string InitNotice = "Application controller starting";
    public const string InitFailedNotice = "Application controller start-up stopped: ";
    public const string PackFolderFailedNotice = "No downloaded level pack folder: ";
    // The name of a pack folder: the application id and a version after it.
    public const string PackNamePattern = "*";
    public const string FriendsCacheFileName = "friends.xml";
    public const int InitialFriendResultSlots = 75;

    // Scene-set defaults of the friend requests and the friend pictures.
    public SocialShareContent requestContentA;
    public SocialShareContent requestContentB;
    public Texture defaultPicture;
    public List<SocialRecordB>[] friendResults;
    public string requestLink;
    public ProfilePictureLoader pictureLoader;
    public StoreCallbackB progressOverlay;
    public string serverSummaryText;
    public string serverStateText;
    public string serverLevelResultsText;
    public Action<string, int, int> onServerProgressFound;
    public Action<string> onServerProgressError;
    public Dictionary<string, string> incomingRequests;
    public Dictionary<string, string> gateHelpers;
    public string friendsCacheName;
    public Action<int> purchaseCallback;
    public string sharedMessageText;
    public Action restoreDoneCallback;
    public Action<string> restoreFailedCallback;
    public bool useAlternateServer;
    public int savedOrientation;
    public bool orientationLocked;
    public bool restoringProgress;
    public int progressNetwork;
    public bool socialLoggedIn;
    public bool appWasPaused;
    public bool friendsRequestPending;
    public bool storeBusy;
    public bool restoring;

    public static new GameAppController Instance { get { return Singleton<GameBehaviour>.Instance as GameAppController; } }

    public GameAppController()
    {
        friendResults = new List<SocialRecordB>[InitialFriendResultSlots];
        serverSummaryText = "";
        serverStateText = "";
        serverLevelResultsText = "";
        progressNetwork = 1;
        friendsCacheName = FriendsCacheFileName;
        sharedMessageText = "";
        progressOverlay = new StoreCallbackB();
    }

    // Runs once: a second start message finds `initialised` set. A failure stops the
    // remaining steps (those done stay done) and is logged as a warning.
    public override void Init()
    {
        if (initialised)
            return;
        try
        {
            Debug.Log(InitNotice);
            if (pictureLoader == null)
                pictureLoader = GetComponent<ProfilePictureLoader>();
            incomingRequests = new Dictionary<string, string>();
            gateHelpers = new Dictionary<string, string>();
            friendResults = new List<SocialRecordB>[GameState.levelCount];
            for (int i = 0; i < friendResults.Length; i++)
                friendResults[i] = new List<SocialRecordB>();
            SocialHub hub = SocialHub.Instance;
            if (hub != null)
                hub.Run(SocialType.All, OnSocialStarted, OnSocialStartFailed);
            Server.GetInstance().SetServerSwitch(useAlternateServer ? 1 : 0);
            initialised = true;
            if (components != null)
                components.Remove(this);
            LoadFriendResultsCache();
            RequestFriendsProgress();
            // The launch is counted by saving the whole state: what is stored is read first, or
            // the defaults would be saved over the player's progress.
            if (!GameState.loaded)
                GameState.Load();
            GameState.launchCount = GameState.launchCount + 1;
            GameState.SaveAll();
            RequestLevelPack();
        }
        catch (Exception e)
        {
            Debug.LogWarning(InitFailedNotice + e.Message);
        }
    }

    public override void Reinitialize()
    {
        base.Reinitialize();
        restoringProgress = false;
    }

    // Asks the game server for a level pack, naming the one already on the device when
    // exactly one pack folder is there; the reply is stored by the game state.
    public void RequestLevelPack()
    {
        SocialHub hub = SocialHub.Instance;
        string userId = hub != null ? hub.ForNetwork05(SocialType.Primary) : "";
        string packName = "";
        try
        {
            string folder = Application.persistentDataPath + Path.DirectorySeparatorChar + LevelLoader.downloadFolderName + Path.DirectorySeparatorChar;
            // A new install has no downloads folder yet: no pack to name.
            string[] packs = Directory.Exists(folder) ? Directory.GetDirectories(folder, GameState.appId + PackNamePattern) : new string[0];
            if (packs.Length == 1)
                packName = Path.GetFileName(packs[0]);
        }
        catch (Exception e)
        {
            Debug.Log(PackFolderFailedNotice + e.Message);
        }
        StartCoroutine(Server.GetInstance().Request12(userId, packName, false, GameState.StoreLevelPack, IgnoreStatus));
    }

    static void IgnoreStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        GameState.IgnoreCallback(connection, transaction, message);
    }

    public static void SetScreenOrientation(int orientation)
    {
        Screen.orientation = (ScreenOrientation)orientation;
    }

    public void Update()
    {
        if (orientationLocked || storeBusy)
            SetScreenOrientation(savedOrientation);
    }

    public void OnApplicationPause(bool paused)
    {
        Screen.autorotateToLandscapeLeft = !paused && GameState.allowLandscapeLeft;
        Screen.autorotateToLandscapeRight = !paused && GameState.allowLandscapeRight;
        Screen.autorotateToPortrait = !paused && GameState.allowPortrait;
        Screen.autorotateToPortraitUpsideDown = !paused && GameState.allowPortraitUpsideDown;
        orientationLocked = paused;
        if (paused)
        {
            savedOrientation = (int)Screen.orientation;
            if (savedOrientation == 0)
                savedOrientation = Screen.width > Screen.height ? 3 : 1;
            if (gateHelpers != null)
                gateHelpers.Clear();
        }
        else
        {
            SetScreenOrientation(5);
            InitStore(true);
            if (MapEpisodeView.instance != null)
            {
                FetchIncomingRequests();
                RequestGateHelpers();
            }
            RequestFriendsProgress();
        }
        appWasPaused = true;
    }

    public void ShowProgressOverlay(string text) { progressOverlay.ShowProgress(text); }

    public void HideProgressOverlay() { progressOverlay.HideProgress(); }
}
