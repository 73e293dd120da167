using System;
using QuarnEngine;

// The social network numbers; the game asks for network 1, and 5 means every network.
public enum SocialType
{
    Primary = 1,
    All = 5,
}

// A social network manager of the hub (least form: no network is reached).
public class SocialNetworkSecond : GameBehaviour
{
}

// The social hub singleton, in its least form until the online services are built: it starts
// no network (every call is recorded) and knows no user.
public class SocialHub : Singleton<SocialNetworkSecond>
{
    public static new SocialHub Instance { get { return Singleton<SocialNetworkSecond>.Instance as SocialHub; } }

    public void Run(SocialType type, Action<SocialType, bool> onStarted, Action<string> onFailed)
    {
        LeastCalls.Record("SocialHub.Run");
    }

    // The player's own user id on the network: none before a login.
    public string ForNetwork05(SocialType type)
    {
        LeastCalls.Record("SocialHub.ForNetwork05");
        return "";
    }
}

// The six texts of a friend request's content (least form).
[Serializable]
public class SocialShareContent
{
    public string link = "", title = "", caption = "", message = "", picture = "", data = "";
}

// One friend's result on one level (least form).
[Serializable]
public class SocialRecordB
{
    public string userId = "";
    public int score;
    public int stars;
}

// The loader of friends' pictures on the controller's object (least form: it holds no
// pictures, so it reports itself ready and builds nothing).
public class ProfilePictureLoader : MonoBehaviour
{
    public bool ready = true;
    public bool atlasLoaded = true;

    public void Request() { LeastCalls.Record("ProfilePictureLoader.Request"); }

    public System.Collections.IEnumerator StartDownload()
    {
        LeastCalls.Record("ProfilePictureLoader.StartDownload");
        yield break;
    }

    public void BuildPictureQuad(GameObject target, string userId, bool tilted) { LeastCalls.Record("ProfilePictureLoader.BuildPictureQuad"); }
}
