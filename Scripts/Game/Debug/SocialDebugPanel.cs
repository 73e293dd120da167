using System;
using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;

// The social test panel on the social hub's object: a column of buttons for the controller's
// social and server services, and two helpers that feed the controller made-up friend data.
// It draws nothing while network 1 is not logged in. Test scenes only.
public class SocialDebugPanel : MonoBehaviour
{
    public const string FakeHelpersLabel = "Fake gate helpers: ";
    public const string NoFriendsNotice = "Fake data: no friend map";
    public const string FoundLabel = "Progress found on the server: ";
    public const string ErrorLabel = "Progress error: ";
    public const string AtlasNotice = "Building the friends' picture atlas";
    public const string LoadNotice = "Loading the friends' picture atlas";
    public const int FakeRequestLevel = 45;

    public string title = "Social";
    public string note = "";
    public bool progressFound;

    static Dictionary<string, SocialUserRecord> Friends()
    {
        SocialHub hub = SocialHub.Instance;
        return hub != null ? hub.ForNetwork11(SocialType.Primary) : null;
    }

    static Dictionary<string, string> FirstFriends(Dictionary<string, SocialUserRecord> friends, int count, string value)
    {
        Dictionary<string, string> map = new Dictionary<string, string>();
        foreach (string id in friends.Keys)
        {
            if (map.Count >= count)
                break;
            map[id] = value;
        }
        return map;
    }

    public void FakeGateHelpers(int count)
    {
        Debug.Log(FakeHelpersLabel + count);
        Dictionary<string, SocialUserRecord> friends = Friends();
        if (friends == null)
        {
            Debug.Log(NoFriendsNotice);
            return;
        }
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.OnGateHelpers(FirstFriends(friends, count, GameState.level.ToString(CultureInfo.InvariantCulture)));
    }

    public void FakeIncomingRequests(int count)
    {
        Dictionary<string, SocialUserRecord> friends = Friends();
        GameAppController app = GameAppController.Instance;
        if (friends != null && app != null)
            app.OnIncomingRequests(FirstFriends(friends, count, FakeRequestLevel.ToString(CultureInfo.InvariantCulture)));
    }

    public void OnProgressFound(string name, int level, int coins)
    {
        Debug.Log(FoundLabel + name + ", " + level + ", " + coins);
        progressFound = true;
    }

    public void OnProgressError(string message) { Debug.Log(ErrorLabel + message); }

    public void OnGUI()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null || !hub.ForNetwork03(SocialType.Primary))
            return;
        GameAppController app = GameAppController.Instance;
        float x = 10, y = 10, width = Screen.width - 100;
        int third = (Screen.width - 100) / 3;
        if (GUI.Button(new Rect(x, y, width, 50), "Log out") && app != null)
            app.RefreshFriends(SocialType.Primary);
        y += 60;
        if (GUI.Button(new Rect(x, y, width, 50), "Upload progress") && app != null)
            app.PostProgress(true);
        y += 60;
        if (GUI.Button(new Rect(x, y, width, 50), "Fetch progress") && app != null)
        {
            progressFound = false;
            app.FetchServerProgress(SocialType.Primary, OnProgressFound, OnProgressError, false);
        }
        y += 60;
        if (progressFound)
        {
            if (GUI.Button(new Rect(x, y, width, 50), "Apply progress") && app != null)
            {
                app.ApplyServerProgress();
                progressFound = false;
            }
            y += 60;
        }
        x = 10;
        if (GUI.Button(new Rect(x, y, third, 50), "Request") && app != null)
            app.PostStory(SocialType.Primary);
        x += third;
        if (GUI.Button(new Rect(x, y, third, 50), "Gate help") && app != null)
            app.RequestGateHelpers();
        x += third;
        if (GUI.Button(new Rect(x, y, third, 50), "Use help") && app != null)
            app.FetchServerData();
        y += 60;
        x = 10;
        if (GUI.Button(new Rect(x, y, third, 50), "Requests") && app != null)
            app.FetchIncomingRequests();
        x += third;
        if (GUI.Button(new Rect(x, y, third, 50), "Handled") && app != null)
            app.SyncProgress();
        y += 60;
        x = 10;
        for (int n = 1; n <= 3; n++, x += third)
            if (GUI.Button(new Rect(x, y, third, 50), "Helpers " + n) && app != null)
                FakeGateHelpers(n);
        y += 60;
        x = 10;
        for (int n = 1; n <= 3; n++, x += third)
            if (GUI.Button(new Rect(x, y, third, 50), "Incoming " + n) && app != null)
                FakeIncomingRequests(n);
        x -= third;
        y += 60;
        ProfilePictureLoader loader = hub.GetComponent<ProfilePictureLoader>();
        WorldMap map = WorldMap.Instance;
        if (GUI.Button(new Rect(x, y, width, 50), "Build atlas") && app != null && map != null && map.menu != null && loader != null)
        {
            Debug.Log(AtlasNotice);
            loader.BuildAtlas();
        }
        y += 60;
        if (GUI.Button(new Rect(x, y, width, 50), "Load atlas") && app != null && map != null && map.menu != null && loader != null)
        {
            Debug.Log(LoadNotice);
            StartCoroutine(loader.StartDownload(null));
        }
    }
}
