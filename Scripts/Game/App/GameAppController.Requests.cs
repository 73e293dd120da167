using System;
using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;
using ServerNamespace;

// Friend requests: the network's request dialog, the recipients registered with the game
// server, and the requests friends sent, which the menus show and then report as handled.
// Also the friends' help at the episode gate.
public partial class GameAppController
{
    public const string StorySentLabel = "Request sent by ";
    public const string StorySentInfix = " to recipients: ";
    public const string StoryFailedLabel = "Request dialog failed: ";
    public const string StoryRegisteredLabel = "Request recipients registered: ";
    public const string RequestErrorLabel = "Request failed: ";
    public const string OwnIdLabel = "Own user id: ";
    public const string NoOwnIdNotice = "No own user id: nothing asked of the server";
    public const string IncomingLabel = "Incoming requests: ";
    public const string IncomingInfix = " = ";
    public const string IncomingSeparator = "; ";
    public const string StrangerLabel = "Request of someone not among the friends dropped: ";
    public const string ProcessNotice = "Handing the incoming requests over";
    public const string ProcessLabel = "Incoming request of ";
    public const string SyncNotice = "Reporting the incoming requests as handled";
    public const string HandledLabel = "Requests handled on the server: ";
    public const string GateHelpersLabel = "Gate helpers kept: ";
    public const string GateClearedLabel = "Gate help used up on the server: ";
    public const string BoolResultLabel = "Server answer: ";

    public void PostStory(SocialType type)
    {
        SocialHub hub = SocialHub.Instance;
        if (IsSocialConnected())
        {
            SocialShareContent content = new SocialShareContent(requestLink, "", "", TextTable.Get(TextKeys.RequestMessage), "", "");
            hub.ForNetwork09(type, content, OnStorySent, OnStoryFailed);
        }
        else if (hub != null)
            hub.ForNetwork01(type, OnLoggedInForStory, OnSocialLoginFailed);
    }

    public void OnLoggedInForStory(SocialType type) { OnSocialLoggedIn(type); }

    public void OnStorySent(bool cancelled, List<string> ids)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null || cancelled || ids == null || ids.Count == 0)
            return;
        string own = hub.ForNetwork05(SocialType.Primary);
        Debug.Log(StorySentLabel + own + StorySentInfix + ids.Count);
        StartCoroutine(Server.GetInstance().Request05(own, ids.ToArray(), GameState.level.ToString(CultureInfo.InvariantCulture), OnStoryRegistered, OnServerStatus));
    }

    public void OnStoryFailed(string text)
    {
        Debug.Log(StoryFailedLabel + text);
        ShowInfoAlert(TextTable.Get(TextKeys.RequestFailedTitle), TextTable.Get(TextKeys.RequestFailedMessage), null);
    }

    public void OnStoryRegistered(ushort count)
    {
        Debug.Log(StoryRegisteredLabel + count);
        ShowInfoAlert("", TextTable.Get(TextKeys.RequestSent), null);
    }

    public void SendRequestA(SocialType type, SocialShareContent content)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub != null)
            hub.ForNetwork09(type, content ?? requestContentA, delegate(bool cancelled, List<string> ids) {}, LogRequestError);
    }

    public void SendRequestB(SocialType type, SocialShareContent content)
    {
        SocialHub hub = SocialHub.Instance;
        if (hub != null)
            hub.ForNetwork08(type, content ?? requestContentB, delegate {}, LogRequestError);
    }

    static void LogRequestError(string text) { Debug.Log(RequestErrorLabel + text); }

    // The player's user id for a request to the server, logged; none (with a log line) without
    // the hub or before a log-in.
    string OwnIdForServer()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return null;
        string own = hub.ForNetwork05(SocialType.Primary);
        Debug.Log(OwnIdLabel + own);
        if (!string.IsNullOrEmpty(own))
            return own;
        Debug.Log(NoOwnIdNotice);
        return null;
    }

    public void FetchIncomingRequests()
    {
        string own = OwnIdForServer();
        if (own == null)
            return;
        StartCoroutine(Server.GetInstance().Request06(own, OnIncomingRequests, OnServerStatus));
    }

    // Keeps the requests of friends only, in the order the server sent them.
    public void OnIncomingRequests(Dictionary<string, string> map)
    {
        if (map == null)
            return;
        System.Text.StringBuilder line = new System.Text.StringBuilder(IncomingLabel);
        foreach (KeyValuePair<string, string> e in map)
            line.Append(e.Key).Append(IncomingInfix).Append(e.Value).Append(IncomingSeparator);
        Debug.Log(line.ToString());
        SocialHub hub = SocialHub.Instance;
        List<string> strangers = new List<string>();
        foreach (string sender in map.Keys)
        {
            SocialUserRecord r = null;
            try
            {
                r = hub != null ? hub.ForNetwork12(SocialType.Primary, sender) : null;
            }
            catch (Exception e)
            {
                Debug.Log(StrangerLabel + e.Message);
            }
            if (r == null)
                strangers.Add(sender);
        }
        foreach (string sender in strangers)
        {
            Debug.Log(StrangerLabel + sender);
            map.Remove(sender);
        }
        incomingRequests = map;
    }

    public bool IsBusyB() { return incomingRequests != null && incomingRequests.Count > 0; }

    // The first three incoming requests as (friend, value) pairs; each entry takes a place,
    // also one whose sender the friend map no longer holds.
    public void ProcessIncomingRequests(ref SocialUserRecord record1, ref string value1, ref SocialUserRecord record2, ref string value2,
                                        ref SocialUserRecord record3, ref string value3)
    {
        SocialHub hub = SocialHub.Instance;
        if (incomingRequests == null || incomingRequests.Count == 0 || hub == null)
            return;
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        if (friends == null)
            return;
        Debug.Log(ProcessNotice);
        int n = 0;
        foreach (KeyValuePair<string, string> e in incomingRequests)
        {
            SocialUserRecord friend;
            if (n < 3 && friends.TryGetValue(e.Key, out friend))
            {
                if (n == 0) { record1 = friend; value1 = e.Value; }
                else if (n == 1) { record2 = friend; value2 = e.Value; }
                else { record3 = friend; value3 = e.Value; }
                Debug.Log(ProcessLabel + friend.userId + IncomingInfix + e.Value);
            }
            n++;
        }
    }

    public void SyncProgress()
    {
        Debug.Log(SyncNotice);
        SocialHub hub = SocialHub.Instance;
        if (hub == null || incomingRequests == null || incomingRequests.Count == 0)
            return;
        string own = hub.ForNetwork05(SocialType.Primary);
        Debug.Log(OwnIdLabel + own);
        if (string.IsNullOrEmpty(own))
        {
            Debug.Log(NoOwnIdNotice);
            return;
        }
        Dictionary<string, string> copy = new Dictionary<string, string>();
        foreach (KeyValuePair<string, string> e in incomingRequests)
            copy[e.Key] = e.Value;
        StartCoroutine(Server.GetInstance().Request07(own, copy, delegate(ushort count) { Debug.Log(HandledLabel + count); }, OnServerStatus));
        incomingRequests.Clear();
    }

    // ---- friends' help at the episode gate

    public void RequestGateHelpers()
    {
        string own = OwnIdForServer();
        if (own == null)
            return;
        StartCoroutine(Server.GetInstance().Request08(own, OnGateHelpers, OnServerStatus));
    }

    // A level text that is no decimal number counts as level 0.
    static int LevelOfText(string text)
    {
        int level;
        return text != null && int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out level) ? level : 0;
    }

    // Keeps the help given at the level reached.
    public void OnGateHelpers(Dictionary<string, string> table)
    {
        if (table == null)
            return;
        List<string> other = new List<string>();
        foreach (KeyValuePair<string, string> e in table)
            if (LevelOfText(e.Value) != GameState.level)
                other.Add(e.Key);
        foreach (string key in other)
            table.Remove(key);
        Debug.Log(GateHelpersLabel + table.Count);
        gateHelpers = table;
    }

    public bool IsBusy() { return gateHelpers != null && gateHelpers.Count > 0; }

    // The helpers at the gate's level: their ids fill the array as far as it goes; the count
    // of all of them is returned.
    public int ShareLevelResult(ref string[] ids)
    {
        int count = 0;
        if (gateHelpers == null)
            return 0;
        foreach (KeyValuePair<string, string> e in gateHelpers)
            if (LevelOfText(e.Value) == GameState.unlockedLevel)
            {
                if (ids != null && count < ids.Length)
                    ids[count] = e.Key;
                count++;
            }
        return count;
    }

    // Tells the server the help is used up; the request starts also without a user id (it then
    // reports itself invalid and sends nothing).
    public void FetchServerData()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        string own = hub.ForNetwork05(SocialType.Primary);
        Debug.Log(OwnIdLabel + own);
        if (gateHelpers != null)
            gateHelpers.Clear();
        StartCoroutine(Server.GetInstance().Request09(own, OnGateHelpersCleared, OnServerStatus));
    }

    public void OnGateHelpersCleared(bool ok) { Debug.Log(GateClearedLabel + ok); }

    public void LogUserId()
    {
        SocialHub hub = SocialHub.Instance;
        if (hub != null)
            Debug.Log(OwnIdLabel + hub.ForNetwork05(SocialType.Primary));
    }

    public void LogBoolResult(bool value) { Debug.Log(BoolResultLabel + value); }
}
