using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using SocialSdkLayer;

// A social network manager of the hub: its network number, the player's own record, the
// friend map (user id → record, in the network's order) and the completion callback of a
// picture pass. This base knows no network: it never logs in and has no picture pass.
public class SocialNetworkSecond : GameBehaviour
{
    public const string NotAvailableError = "this social network is not available";
    public const string PicturesDoneNotice = "pictures done on network ";

    public SocialType socialType = SocialType.All;
    public SocialHub hub;
    public SocialUserRecord me;
    public Dictionary<string, SocialUserRecord> friends = new Dictionary<string, SocialUserRecord>();
    public Action onPicturesDone;

    public virtual void StartNetwork(Action<SocialType, bool> onStarted, Action<string> onFailed)
    {
        if (onStarted != null)
            onStarted(socialType, false);
    }

    public virtual bool IsLoggedIn() { return false; }

    // Whether a log-in could succeed: this base knows no network.
    public virtual bool CanLogIn() { return false; }

    public virtual void Login(Action<SocialType> onLoggedIn, Action<SocialType, string> onFailed)
    {
        if (onFailed != null)
            onFailed(socialType, NotAvailableError);
    }

    public virtual void Logout() { me = null; }

    public virtual void RequestDialog(SocialShareContent content, Action<bool, List<string>> onDone, Action<string> onFailed)
    {
        if (onFailed != null)
            onFailed(NotAvailableError);
    }

    public virtual void LoadFriends(Action<bool> onFriendsDone, Action<string> onFailed, Action onPicturesReady)
    {
        if (onFailed != null)
            onFailed(NotAvailableError);
    }

    // The picture pass over the friend map.
    public virtual IEnumerator PicturePass(bool refreshed) { return new NoPicturesRoutine(); }

    public void NotifyPicturesDone()
    {
        string line = PicturesDoneNotice + socialType;
        if (hub != null)
            hub.Log(line);
        else
            Debug.Log(line);
        if (onPicturesDone != null)
            onPicturesDone();
    }
}

// Network 1, over the social SDK (SocialSdkSettings): its log-in, the player's record, the
// friend list with a picture pass after each load, and the request dialog.
public class SocialNetworkPrimary : SocialNetworkSecond
{
    public const string LoginScope = "user_friends";
    public const string MeFailedNotice = "the player's record could not be read: ";
    public const string FriendsLoadedNotice = "friends loaded: ";
    public const string BadRecordNotice = "a record without id was skipped";

    public string appId = "";

    public SocialNetworkPrimary()
    {
        socialType = SocialType.Primary;
    }

    public override void Init()
    {
        socialType = SocialType.Primary;
        base.Init();
    }

    public override void StartNetwork(Action<SocialType, bool> onStarted, Action<string> onFailed)
    {
        SocialSdkSettings.Init(delegate
        {
            bool loggedIn = SocialSdkSettings.Implementation.IsLoggedIn;
            if (loggedIn)
                ReadMe(null);
            if (onStarted != null)
                onStarted(socialType, loggedIn && me != null);
        }, string.IsNullOrEmpty(appId) ? GameState.appId : appId, true, false, true, true, "", "", false, null);
    }

    public override bool IsLoggedIn() { return SocialSdkSettings.Implementation.IsLoggedIn && me != null; }

    public override bool CanLogIn() { return SocialSdkSettings.Implementation.IsAvailable; }

    public override void Login(Action<SocialType> onLoggedIn, Action<SocialType, string> onFailed)
    {
        SocialSdkSettings.Implementation.Login(LoginScope, delegate(SocialSdkResult result)
        {
            if (result.Failed)
            {
                if (onFailed != null)
                    onFailed(socialType, result.error);
                return;
            }
            string error = ReadMe(null);
            if (error != null)
            {
                if (onFailed != null)
                    onFailed(socialType, error);
                return;
            }
            if (onLoggedIn != null)
                onLoggedIn(socialType);
        });
    }

    // Reads the player's record; answers the error, or none.
    string ReadMe(Action done)
    {
        string error = null;
        SocialSdkSettings.Api(SocialSdk.MeQuery, HttpMethod.GET, delegate(SocialSdkResult result)
        {
            if (result.Failed)
            {
                error = MeFailedNotice + result.error;
                return;
            }
            List<SocialUserRecord> records = ParseRecords(result.text);
            if (records.Count != 1)
            {
                error = MeFailedNotice + "no record";
                return;
            }
            me = records[0];
        }, null);
        if (error != null)
            me = null;
        return error;
    }

    public override void Logout()
    {
        SocialSdkSettings.Implementation.Logout();
        me = null;
        friends = new Dictionary<string, SocialUserRecord>();
    }

    public override void RequestDialog(SocialShareContent content, Action<bool, List<string>> onDone, Action<string> onFailed)
    {
        SocialShareContent c = content ?? new SocialShareContent();
        SocialSdkSettings.Implementation.AppRequest(c.message, null, c.data, c.title, delegate(SocialSdkResult result)
        {
            if (result.Failed)
            {
                if (onFailed != null)
                    onFailed(result.error);
                return;
            }
            List<string> ids = new List<string>();
            bool cancelled = !result.text.StartsWith(SocialSdk.RecipientsPrefix, StringComparison.Ordinal);
            if (!cancelled)
                foreach (string id in result.text.Substring(SocialSdk.RecipientsPrefix.Length).Split(','))
                    if (id.Trim().Length > 0)
                        ids.Add(id.Trim());
            if (onDone != null)
                onDone(cancelled, ids);
        });
    }

    // Loads the friend list into the friend map (records already known keep their pictures),
    // reports it, then runs a picture pass whose end calls onPicturesReady.
    public override void LoadFriends(Action<bool> onFriendsDone, Action<string> onFailed, Action onPicturesReady)
    {
        SocialSdkSettings.Api(SocialSdk.FriendsQuery, HttpMethod.GET, delegate(SocialSdkResult result)
        {
            if (result.Failed)
            {
                if (onFailed != null)
                    onFailed(result.error);
                return;
            }
            Dictionary<string, SocialUserRecord> fresh = new Dictionary<string, SocialUserRecord>();
            foreach (SocialUserRecord r in ParseRecords(result.text))
            {
                if (fresh.ContainsKey(r.userId))
                    continue;
                SocialUserRecord known;
                if (friends != null && friends.TryGetValue(r.userId, out known) && known != null)
                {
                    known.name = r.name;
                    r.picture = known.picture;
                }
                r.fetchPicture = true;
                fresh[r.userId] = r;
            }
            friends = fresh;
            if (hub != null)
                hub.Log(FriendsLoadedNotice + fresh.Count);
            if (onFriendsDone != null)
                onFriendsDone(true);
            onPicturesDone = onPicturesReady;
            StartCoroutine(PicturePass(true));
        }, null);
    }

    public override IEnumerator PicturePass(bool refreshed) { return new FriendPicturesRoutine(this); }

    List<SocialUserRecord> ParseRecords(string text)
    {
        List<SocialUserRecord> records = new List<SocialUserRecord>();
        foreach (string line in (text ?? "").Split('\n'))
        {
            if (line.Length == 0)
                continue;
            int tab = line.IndexOf(SocialSdk.FieldSeparator);
            string id = tab < 0 ? line : line.Substring(0, tab);
            if (id.Length == 0)
            {
                Debug.Log(BadRecordNotice);
                continue;
            }
            records.Add(new SocialUserRecord(socialType, id, tab < 0 ? "" : line.Substring(tab + 1)));
        }
        return records;
    }
}
