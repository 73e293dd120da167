using System;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

// The game-server test panel: one button per request (01, the test request, only here), the
// server switch, and the last status and answer. The requests go as the player's own user id
// of network 1 (or a test id when logged out). Test scenes only.
public class ServerDebugPanel : MonoBehaviour
{
    public const string TestUserId = "test-user";
    public const string TestText = "hello server";

    public string lastStatus = "";
    public string lastAnswer = "";
    public int started;

    string UserId()
    {
        SocialHub hub = SocialHub.Instance;
        string id = hub != null ? hub.ForNetwork05(SocialType.Primary) : "";
        return string.IsNullOrEmpty(id) ? TestUserId : id;
    }

    void OnStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        lastStatus = connection + " / " + transaction + ": " + message;
    }

    void Answer(string text) { lastAnswer = text ?? ""; }

    static string MapText(Dictionary<string, string> map)
    {
        List<string> s = new List<string>();
        if (map != null)
            foreach (KeyValuePair<string, string> e in map)
                s.Add(e.Key + "=" + e.Value);
        return string.Join(", ", s.ToArray());
    }

    // Starts request n (1-12) with made-up arguments.
    public void StartRequest(int n)
    {
        Server s = Server.GetInstance();
        string u = UserId();
        string[] ids = { u };
        Dictionary<string, string> handled = new Dictionary<string, string>();
        handled[u] = "1";
        System.Collections.IEnumerator r;
        switch (n)
        {
            case 1: r = s.Request01(TestText, Answer); break;
            case 2: r = s.Request02(u, Math.Max(1, GameState.level), "summary", GameState.BuildLevelResultsText(), GameState.SaveAll(), true,
                                    delegate(bool ok) { Answer("uploaded " + ok); }, OnStatus); break;
            case 3: r = s.Request03(u, Server.DataKind.Summary, true, delegate(string t, uint c) { Answer(t); }, OnStatus); break;
            case 4: r = s.Request04(u, ids, delegate(Dictionary<string, string> m) { Answer(MapText(m)); }, OnStatus); break;
            case 5: r = s.Request05(u, ids, "1", delegate(ushort c) { Answer("registered " + c); }, OnStatus); break;
            case 6: r = s.Request06(u, delegate(Dictionary<string, string> m) { Answer(MapText(m)); }, OnStatus); break;
            case 7: r = s.Request07(u, handled, delegate(ushort c) { Answer("handled " + c); }, OnStatus); break;
            case 8: r = s.Request08(u, delegate(Dictionary<string, string> m) { Answer(MapText(m)); }, OnStatus); break;
            case 9: r = s.Request09(u, delegate(bool ok) { Answer("used " + ok); }, OnStatus); break;
            case 10: r = s.Request10(u, "CODE", delegate(string a, string b, bool d, byte k, string v) { Answer("code " + d + " " + k + " " + v); }, OnStatus); break;
            case 11: r = s.Request11(u, "CODE", 0, "1", delegate(byte k, string v) { Answer("claimed " + k + " " + v); }, OnStatus); break;
            case 12: r = s.Request12(u, "", true, delegate(string name, Dictionary<string, byte[]> files) { Answer("pack " + name + " " + (files != null ? files.Count : 0)); }, OnStatus); break;
            default: return;
        }
        started++;
        StartCoroutine(r);
    }

    public void OnGUI()
    {
        Server s = Server.GetInstance();
        bool second = GUI.Toggle(new Rect(10, 10, Screen.width - 20, 30), s.GetServerSwitch(), "Second server: " + s.BaseAddress);
        if (second != s.GetServerSwitch())
            s.SetServerSwitch(second ? 1 : 0);
        int width = (Screen.width - 20) / 4;
        for (int n = 1; n <= 12; n++)
        {
            int row = (n - 1) / 4, column = (n - 1) % 4;
            if (GUI.Button(new Rect(10 + column * width, 50 + row * 60, width - 5, 50), "Request " + n.ToString("00")))
                StartRequest(n);
        }
        GUI.Label(new Rect(10, 240, Screen.width - 20, 40), lastStatus);
        GUI.Label(new Rect(10, 280, Screen.width - 20, 80), lastAnswer);
    }
}
