using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

// The stand-in game server as a process of its own, for tests that run the player against it:
//
//   mono GameServer.exe --app ID --signing TEXT [--seed FILE] [--fault N:KIND[:AMOUNT]]...
//
// It listens on 127.0.0.1 at a port the system picks, prints "listening <server base>" as
// its first line, and serves until its standard input closes; then it prints one line per
// request it received ("request N refused: ..." or "request N answered") and exits.
// Faults (KIND: no-reply, http-error, cut, bad-checksum, empty-checksum, truncate, negative, stall)
// meet the next requests of number N in the order given; AMOUNT is the bytes a truncation
// keeps or the milliseconds a stall lasts. The seed file holds one item a line:
//   user ID SUMMARY|RESULTS|STATE|UPLOADS     request RECIPIENT SENDER VALUE
//   helper USER FRIEND LEVEL                  gift CODE FLAG VALUE TEXT
//   pack NAME                                 packfile FILE TEXT
//   picture ID INITIALS                       a 75×75 picture with the initials, served at
//                                             <server base>pictures/ID/picture
public static class GameServerProgram
{
    public static int Main(string[] args)
    {
        string app = null, signing = null, seed = null;
        List<string> faults = new List<string>();
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            switch (args[i])
            {
                case "--app": app = args[i + 1]; break;
                case "--signing": signing = args[i + 1]; break;
                case "--seed": seed = args[i + 1]; break;
                case "--fault": faults.Add(args[i + 1]); break;
                default:
                    Console.Error.WriteLine("GameServer: unknown option " + args[i]);
                    return 2;
            }
        }
        if (app == null || signing == null || args.Length % 2 != 0)
        {
            Console.Error.WriteLine("usage: GameServer.exe --app ID --signing TEXT [--seed FILE] [--fault N:KIND[:AMOUNT]]...");
            return 2;
        }
        GameServerStandIn server = new GameServerStandIn(app, signing);
        try
        {
            if (seed != null)
                Seed(server, File.ReadAllLines(seed));
            foreach (string f in faults)
                ScriptFault(server, f);
        }
        catch (FormatException e)
        {
            Console.Error.WriteLine("GameServer: " + e.Message);
            return 2;
        }
        server.Start();
        Console.WriteLine("listening " + server.ServerBase);
        Console.Out.Flush();
        while (Console.In.ReadLine() != null)
        {
        }
        server.ReleaseStalls();
        server.Dispose();
        foreach (GameServerStandIn.Received r in server.Requests())
            Console.WriteLine("request " + r.number.ToString(CultureInfo.InvariantCulture) + (r.refusal == null ? " answered" : " refused: " + r.refusal));
        return 0;
    }

    static void ScriptFault(GameServerStandIn server, string text)
    {
        string[] parts = text.Split(':');
        int number, amount = 0;
        if (parts.Length < 2 || !int.TryParse(parts[0], out number) || parts.Length > 3 || parts.Length == 3 && !int.TryParse(parts[2], out amount))
            throw new FormatException("bad fault \"" + text + "\"");
        GameServerStandIn.Fault kind;
        switch (parts[1])
        {
            case "no-reply": kind = GameServerStandIn.Fault.NoReply; break;
            case "http-error": kind = GameServerStandIn.Fault.HttpError; break;
            case "cut": kind = GameServerStandIn.Fault.CutConnection; break;
            case "bad-checksum": kind = GameServerStandIn.Fault.BadChecksum; break;
            case "empty-checksum": kind = GameServerStandIn.Fault.EmptyChecksum; break;
            case "truncate": kind = GameServerStandIn.Fault.Truncate; break;
            case "negative": kind = GameServerStandIn.Fault.Negative; break;
            case "stall": kind = GameServerStandIn.Fault.Stall; break;
            default: throw new FormatException("unknown fault kind \"" + parts[1] + "\"");
        }
        server.Script(number, kind, amount, null);
    }

    static void Seed(GameServerStandIn server, string[] lines)
    {
        string pack = null;
        Dictionary<string, byte[]> files = new Dictionary<string, byte[]>();
        foreach (string line in lines)
        {
            if (line.Trim().Length == 0 || line.StartsWith("#", StringComparison.Ordinal))
                continue;
            string[] w = line.Split(new char[] { ' ' }, 5);
            switch (w[0])
            {
                case "user":
                {
                    string[] t = w.Length == 3 ? w[2].Split('|') : new string[0];
                    uint uploads;
                    if (t.Length != 4 || !uint.TryParse(t[3], out uploads))
                        throw new FormatException("bad seed line \"" + line + "\"");
                    server.SetUser(w[1], t[0], t[1], t[2], uploads);
                    break;
                }
                case "request": Need(w, 4, line); server.AddIncomingRequest(w[1], w[2], w[3]); break;
                case "helper": Need(w, 4, line); server.AddGateHelper(w[1], w[2], w[3]); break;
                case "picture": Need(w, 3, line); server.SetPicture(w[1], InitialsPicture.Png(w[1], w[2], 75)); break;
                case "gift":
                {
                    byte flag, value;
                    if (w.Length != 5 || !byte.TryParse(w[2], out flag) || !byte.TryParse(w[3], out value))
                        throw new FormatException("bad seed line \"" + line + "\"");
                    server.AddGiftCode(w[1], flag, value, w[4]);
                    break;
                }
                case "pack": Need(w, 2, line); pack = w[1]; break;
                case "packfile":
                {
                    string[] t = line.Split(new char[] { ' ' }, 3);
                    if (t.Length != 3)
                        throw new FormatException("bad seed line \"" + line + "\"");
                    files[t[1]] = Encoding.UTF8.GetBytes(t[2]);
                    break;
                }
                default: throw new FormatException("unknown seed item \"" + w[0] + "\"");
            }
        }
        if (pack != null)
            server.SetPack(pack, files);
    }

    static void Need(string[] words, int count, string line)
    {
        if (words.Length != count)
            throw new FormatException("bad seed line \"" + line + "\"");
    }
}
