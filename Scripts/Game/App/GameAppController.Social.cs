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
