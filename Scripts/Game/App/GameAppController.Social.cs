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

    public bool IsSocialConnected() { return socialLoggedIn; }

    public void PostProgress(int kind) { LeastCalls.Record("GameAppController.PostProgress"); }

    // The friend shown at a level (0-based) and all friends there: none until the friends'
    // progress is kept.
    public string GetFriendsAtLevel(int levelIndex) { return ""; }

    public string[] GetFriendIdsAtLevel(int levelIndex) { return new string[0]; }

    public bool HasHelpAnswers() { return false; }

    public bool HasFriendRequests() { return false; }

    public int CountGateHelpAnswers(string[] shareTexts) { return 0; }

    public void FetchServerData() { LeastCalls.Record("GameAppController.FetchServerData"); }
}
