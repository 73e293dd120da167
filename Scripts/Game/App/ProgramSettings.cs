using System;
using System.Collections.Generic;
using QuarnEngine;

// The program's settings: the scene names every screen loads by, the game server's two base
// addresses, its request signing text and test address. They live in one text asset of the
// resources index ("settings"), read once on first use; a bundle without it runs on the
// defaults below (the game's scene names, no server). Each line is "name = value"; blank lines
// and lines starting with '#' are skipped; a line without '=' or with an unknown name is
// reported and skipped, so a damaged asset never stops the game.
public sealed class ProgramSettings
{
    public const string ResourceName = "settings";

    public string startupScene = "Startup";
    public string introScene = "Intro";
    public string loadingScene = "Loading";
    public string menuScene = "Menu";
    public string menuLargeScene = "MenuLarge";
    public string mapScene = "Menu";
    public string gameScene = "Game";
    public string titleScene = "Title";

    // Empty: the server is not reached (every request reports that no reply came).
    public string serverBase1 = "";
    public string serverBase2 = "";
    public string serverTestAddress = "";
    // Shared with the server; the signature is the MD5 of this, the nonce and the user id.
    public string serverSigningText = "";

    // The online services beside the game server, all empty (none) by default. Each address
    // is used only when it is https or plain http to 127.0.0.1; otherwise its routine takes the
    // branch of no reply. Friends' pictures: prefix + user id + suffix + token parameter + token.
    public const string PictureTokenParameter = "?token=";
    public string picturePrefix = "";
    public string pictureSuffix = "";
    // The social network's page: the app's address first, the web page when no app took over.
    public string socialPageApp = "";
    public string socialPageWeb = "";
    // The options screen's links, the localised link by language code, and the link base that
    // the language code follows.
    public string linkA = "";
    public string linkB = "";
    public string linkC = "";
    public readonly Dictionary<string, string> localizedLinks = new Dictionary<string, string>();
    public string languageLinkBase = "";
    // The social SDK's class-module template ({0}: the class name) and dialog skin bundle, on
    // the device and elsewhere.
    public string sdkClassTemplate = "";
    public string sdkClassTemplateOther = "";
    public string sdkSkinAddress = "";
    public string sdkSkinAddressOther = "";
    // The analytics component's address.
    public string analyticsAddress = "";

    // The lines that were not taken, each with its reason (for tests and the log).
    public readonly List<string> refusedLines = new List<string>();

    static ProgramSettings current;

    // The settings of this run: the bundle's asset, read on first use.
    public static ProgramSettings Current
    {
        get
        {
            if (current == null)
                current = FromResources();
            return current;
        }
    }

    // Replaces the settings of this run (tests that host their own server).
    public static void Install(ProgramSettings settings) { current = settings; }

    // The bundle's settings asset, read afresh.
    public static ProgramSettings FromResources()
    {
        TextAsset asset = Resources.Load(ResourceName, typeof(TextAsset)) as TextAsset;
        if (asset == null)
        {
            Debug.LogWarning("No program settings \"" + ResourceName + "\" in the resources: running on the defaults");
            return new ProgramSettings();
        }
        ProgramSettings settings = Parse(asset.text);
        foreach (string refused in settings.refusedLines)
            Debug.LogWarning("Program settings: " + refused);
        return settings;
    }

    public static ProgramSettings Parse(string text)
    {
        ProgramSettings s = new ProgramSettings();
        if (text == null)
            return s;
        string[] lines = text.Split('\n');
        for (int i = 0; i < lines.Length; i++)
        {
            string line = lines[i].Trim();
            if (line.Length == 0 || line[0] == '#')
                continue;
            int equals = line.IndexOf('=');
            if (equals <= 0)
            {
                s.refusedLines.Add("line " + (i + 1) + " has no \"name = value\"");
                continue;
            }
            string name = line.Substring(0, equals).Trim();
            string value = line.Substring(equals + 1).Trim();
            if (!s.Set(name, value))
                s.refusedLines.Add("line " + (i + 1) + " names no setting: " + name);
        }
        return s;
    }

    bool Set(string name, string value)
    {
        switch (name)
        {
            case "scene.startup": startupScene = value; return true;
            case "scene.intro": introScene = value; return true;
            case "scene.loading": loadingScene = value; return true;
            case "scene.menu": menuScene = value; return true;
            case "scene.menuLarge": menuLargeScene = value; return true;
            case "scene.map": mapScene = value; return true;
            case "scene.game": gameScene = value; return true;
            case "scene.title": titleScene = value; return true;
            case "server.base1": serverBase1 = value; return true;
            case "server.base2": serverBase2 = value; return true;
            case "server.testAddress": serverTestAddress = value; return true;
            case "server.signingText": serverSigningText = value; return true;
            case "social.picturePrefix": picturePrefix = value; return true;
            case "social.pictureSuffix": pictureSuffix = value; return true;
            case "social.pageApp": socialPageApp = value; return true;
            case "social.pageWeb": socialPageWeb = value; return true;
            case "link.a": linkA = value; return true;
            case "link.b": linkB = value; return true;
            case "link.c": linkC = value; return true;
            case "link.languageBase": languageLinkBase = value; return true;
            case "sdk.classTemplate": sdkClassTemplate = value; return true;
            case "sdk.classTemplateOther": sdkClassTemplateOther = value; return true;
            case "sdk.skinAddress": sdkSkinAddress = value; return true;
            case "sdk.skinAddressOther": sdkSkinAddressOther = value; return true;
            case "analytics.address": analyticsAddress = value; return true;
            // The engine's own: the hardware report's host and hash prefix, read by the player.
            case "statistics.host":
            case "statistics.hashPrefix":
                return true;
            default:
                if (name.StartsWith("link.", StringComparison.Ordinal) && name.Length == 7)
                {
                    localizedLinks[name.Substring(5)] = value;
                    return true;
                }
                return false;
        }
    }

    // Whether an address may carry requests whose replies grant coins, levels and packs: their
    // only protection is a CRC, so only https, or plain http to this machine, is used.
    public static bool IsUsableServerAddress(string address)
    {
        if (string.IsNullOrEmpty(address))
            return false;
        if (address.StartsWith("https://", StringComparison.Ordinal))
            return address.Length > "https://".Length;
        const string http = "http://";
        if (!address.StartsWith(http, StringComparison.Ordinal))
            return false;
        // The host part ends at the first '/', '?' or '#'; it must be 127.0.0.1 with at most a
        // port, so that no user part ("127.0.0.1:1@elsewhere") names another host.
        int end = address.IndexOfAny(new char[] { '/', '?', '#' }, http.Length);
        string authority = end < 0 ? address.Substring(http.Length) : address.Substring(http.Length, end - http.Length);
        const string loopback = "127.0.0.1";
        if (!authority.StartsWith(loopback, StringComparison.Ordinal))
            return false;
        string port = authority.Substring(loopback.Length);
        if (port.Length == 0)
            return true;
        if (port[0] != ':' || port.Length == 1 || port.Length > 6)
            return false;
        for (int i = 1; i < port.Length; i++)
            if (port[i] < '0' || port[i] > '9')
                return false;
        return true;
    }
}
