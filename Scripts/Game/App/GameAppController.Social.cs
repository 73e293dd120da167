using QuarnEngine;

// The controller's social side and online data, in their least form until the online services
// are built: each operation records that it was asked.
public partial class GameAppController
{
    public void OnSocialStarted(SocialType type, bool loggedIn)
    {
        LeastCalls.Record("GameAppController.OnSocialStarted");
        socialLoggedIn = loggedIn;
    }

    public void OnSocialStartFailed(string error) { LeastCalls.Record("GameAppController.OnSocialStartFailed"); }

    public void LoadFriendResultsCache() { LeastCalls.Record("GameAppController.LoadFriendResultsCache"); }

    public void RequestFriendsProgress() { LeastCalls.Record("GameAppController.RequestFriendsProgress"); }

    public void FetchIncomingRequests() { LeastCalls.Record("GameAppController.FetchIncomingRequests"); }

    public void RequestGateHelpers() { LeastCalls.Record("GameAppController.RequestGateHelpers"); }
}

// One row of a level's friends' list: who, their score, a second number shown after the name,
// and the name shown.
public class FriendScoreRow
{
    public string identifier = "";
    public int score;
    public int second;
    public string displayName = "";
}

// The menus' social calls, in their least form until the online services are built: no
// account is connected unless a login said so, no friend has a score, and each call that
// would reach the network records that it was asked.
public partial class GameAppController
{
    public bool IsSocialConnected() { return socialLoggedIn; }

    public void ConnectSocial(bool interactive) { LeastCalls.Record("GameAppController.ConnectSocial"); }

    public void PostProgress(bool force) { LeastCalls.Record("GameAppController.PostProgress"); }

    public void RefreshFriends(bool force) { LeastCalls.Record("GameAppController.RefreshFriends"); }

    // The player's own picture from the social hub: none before a login.
    public Texture PlayerPicture() { return null; }

    // Up to three rows of the friends' scores on a level (index from 0) in one view, and the
    // number of entries there are in all.
    public int BuildFriendScores(int levelIndex, int view, out FriendScoreRow[] rows)
    {
        LeastCalls.Record("GameAppController.BuildFriendScores");
        rows = new FriendScoreRow[0];
        return 0;
    }
}
