using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;

// A stand-in for the game's server, for tests: HTTP on 127.0.0.1 at a port the system picks.
// It answers the game's signed requests 02-12 as the game server would, keeping per-user
// texts, friend requests, gate helpers, gift codes and one level pack, and refuses (403) a
// request whose form is not exactly the request's fields in order, whose signature does not
// match or whose nonce was seen before. Faults can be scripted per request number, each used
// by the next such request: no reply, an HTTP error, a connection cut inside the reply, a bad
// or empty checksum, a payload cut
// to its first bytes (with a checksum that matches the cut), a negative answer, a stall, or raw reply bytes. The texts it shares with the game
// are ServerProtocol's. Everything runs on its own threads; the data is guarded by one lock.
public sealed class GameServerStandIn : IDisposable
{
    public enum Fault { NoReply, HttpError, CutConnection, BadChecksum, EmptyChecksum, Truncate, Negative, Stall, Raw }

    sealed class ScriptedFault
    {
        public Fault kind;
        public int amount;
        public byte[] raw;
    }

    // One request as it arrived.
    public sealed class Received
    {
        public int number;
        public string path = "";
        public byte[] body = new byte[0];
        public List<KeyValuePair<string, string>> fields = new List<KeyValuePair<string, string>>();
        public string refusal; // null when it was answered

        public string Field(string name)
        {
            foreach (KeyValuePair<string, string> f in fields)
                if (f.Key == name)
                    return f.Value;
            return null;
        }
    }

    sealed class User
    {
        public string summary = "", results = "", state = "";
        public uint uploads;
        public int level;
        public readonly Dictionary<string, string> incoming = new Dictionary<string, string>();
        public readonly Dictionary<string, string> helpers = new Dictionary<string, string>();
        public int gateUses;
    }

    sealed class Gift
    {
        public byte flag, value;
        public string text;
        public bool claimed;
    }

    const int MaxHeaderBytes = 64 * 1024;
    const int MaxBodyBytes = 4 * 1024 * 1024;

    readonly string appId;
    readonly string signingText;
    readonly object guard = new object();
    readonly Dictionary<string, User> users = new Dictionary<string, User>();
    readonly Dictionary<string, Gift> gifts = new Dictionary<string, Gift>();
    readonly Dictionary<int, Queue<ScriptedFault>> faults = new Dictionary<int, Queue<ScriptedFault>>();
    readonly Dictionary<int, bool> seenNonces = new Dictionary<int, bool>();
    readonly List<Received> received = new List<Received>();
    readonly List<Thread> handlers = new List<Thread>();
    readonly ManualResetEvent stallsReleased = new ManualResetEvent(false);
    string packName = "";
    Dictionary<string, byte[]> packFiles = new Dictionary<string, byte[]>();
    TcpListener listener;
    Thread acceptor;
    volatile bool stopping;
    int port;

    public GameServerStandIn(string appId, string signingText)
    {
        this.appId = appId;
        this.signingText = signingText;
    }

    public int Port { get { return port; } }

    // The server base of the program settings that reaches this stand-in.
    public string ServerBase { get { return "http://127.0.0.1:" + port.ToString(CultureInfo.InvariantCulture) + "/"; } }

    // The test address of the program settings that reaches this stand-in.
    public string TestAddress { get { return "http://127.0.0.1:" + port.ToString(CultureInfo.InvariantCulture) + TestPath; } }

    public void Start()
    {
        listener = new TcpListener(IPAddress.Loopback, 0);
        listener.Start();
        port = ((IPEndPoint)listener.LocalEndpoint).Port;
        acceptor = new Thread(AcceptLoop);
        acceptor.IsBackground = true;
        acceptor.Start();
    }

    public void Dispose()
    {
        stopping = true;
        stallsReleased.Set();
        if (listener != null)
            listener.Stop();
        if (acceptor != null)
            acceptor.Join();
        Thread[] running;
        lock (guard)
            running = handlers.ToArray();
        foreach (Thread t in running)
            t.Join();
    }

    // ---- data and faults

    public void SetUser(string user, string summary, string results, string state, uint uploads)
    {
        lock (guard)
        {
            User u = UserOf(user);
            u.summary = summary;
            u.results = results;
            u.state = state;
            u.uploads = uploads;
        }
    }

    public string Summary(string user) { lock (guard) return UserOf(user).summary; }
    public string Results(string user) { lock (guard) return UserOf(user).results; }
    public string State(string user) { lock (guard) return UserOf(user).state; }
    public int Level(string user) { lock (guard) return UserOf(user).level; }
    public int GateUses(string user) { lock (guard) return UserOf(user).gateUses; }

    public void AddIncomingRequest(string recipient, string sender, string value)
    {
        lock (guard)
            UserOf(recipient).incoming[sender] = value;
    }

    public Dictionary<string, string> IncomingRequests(string user)
    {
        lock (guard)
            return new Dictionary<string, string>(UserOf(user).incoming);
    }

    public void AddGateHelper(string user, string friend, string level)
    {
        lock (guard)
            UserOf(user).helpers[friend] = level;
    }

    public void AddGiftCode(string code, byte flag, byte value, string text)
    {
        lock (guard)
        {
            Gift g = new Gift();
            g.flag = flag;
            g.value = value;
            g.text = text;
            gifts[code] = g;
        }
    }

    public bool GiftClaimed(string code)
    {
        lock (guard)
        {
            Gift g;
            return gifts.TryGetValue(code, out g) && g.claimed;
        }
    }

    public void SetPack(string name, Dictionary<string, byte[]> files)
    {
        lock (guard)
        {
            packName = name;
            packFiles = new Dictionary<string, byte[]>(files);
        }
    }

    // The next request of that number meets the fault.
    public void Script(int request, Fault kind) { Script(request, kind, 0, null); }

    public void Script(int request, Fault kind, int amount, byte[] raw)
    {
        ScriptedFault f = new ScriptedFault();
        f.kind = kind;
        f.amount = amount;
        f.raw = raw;
        lock (guard)
        {
            Queue<ScriptedFault> q;
            if (!faults.TryGetValue(request, out q))
                faults[request] = q = new Queue<ScriptedFault>();
            q.Enqueue(f);
        }
    }

    // Stalled requests end now (their connections close without a reply).
    public void ReleaseStalls() { stallsReleased.Set(); }

    public Received[] Requests() { lock (guard) return received.ToArray(); }

    public int RequestCount { get { lock (guard) return received.Count; } }

    User UserOf(string id)
    {
        User u;
        if (!users.TryGetValue(id ?? "", out u))
            users[id ?? ""] = u = new User();
        return u;
    }

    // ---- HTTP

    void AcceptLoop()
    {
        while (!stopping)
        {
            TcpClient client;
            try
            {
                client = listener.AcceptTcpClient();
            }
            catch (SocketException)
            {
                return;
            }
            catch (ObjectDisposedException)
            {
                return;
            }
            Thread t = new Thread(delegate() { Serve(client); });
            t.IsBackground = true;
            lock (guard)
                handlers.Add(t);
            t.Start();
        }
    }

    void Serve(TcpClient client)
    {
        try
        {
            using (client)
            {
                NetworkStream stream = client.GetStream();
                stream.ReadTimeout = 10000;
                Received r = new Received();
                string head = ReadHead(stream);
                if (head == null)
                    return;
                string[] lines = head.Split(new string[] { "\r\n" }, StringSplitOptions.None);
                string[] request = lines[0].Split(' ');
                string contentType = "";
                int length = 0;
                bool expectContinue = false;
                for (int i = 1; i < lines.Length; i++)
                {
                    int colon = lines[i].IndexOf(':');
                    if (colon <= 0)
                        continue;
                    string name = lines[i].Substring(0, colon).Trim().ToLowerInvariant();
                    string value = lines[i].Substring(colon + 1).Trim();
                    if (name == "content-length")
                        int.TryParse(value, NumberStyles.None, CultureInfo.InvariantCulture, out length);
                    else if (name == "content-type")
                        contentType = value;
                    else if (name == "expect" && value.ToLowerInvariant() == "100-continue")
                        expectContinue = true;
                }
                if (request.Length == 3 && request[0] == "GET" && request[1].StartsWith(PicturePath, StringComparison.Ordinal))
                {
                    ServePicture(stream, request[1]);
                    return;
                }
                if (request.Length != 3 || request[0] != "POST" || length < 0 || length > MaxBodyBytes)
                {
                    Respond(stream, 400, Encoding.ASCII.GetBytes("bad request"));
                    return;
                }
                if (expectContinue)
                    WriteAll(stream, Encoding.ASCII.GetBytes("HTTP/1.1 100 Continue\r\n\r\n"));
                r.path = request[1];
                r.body = ReadBody(stream, length);
                Handle(stream, r, contentType);
            }
        }
        catch (Exception e)
        {
            // A broken connection ends its request only; an unhandled exception on this
            // thread would end the whole process (the player, when hosted in it).
            if (!(e is IOException || e is SocketException || e is ObjectDisposedException))
                lock (guard)
                    faultsSeen.Add(e.GetType().Name + ": " + e.Message);
        }
    }

    // Unexpected errors of the stand-in itself; tests expect none.
    readonly List<string> faultsSeen = new List<string>();

    public string[] InternalErrors() { lock (guard) return faultsSeen.ToArray(); }

    static string ReadHead(NetworkStream stream)
    {
        MemoryStream head = new MemoryStream();
        int matched = 0;
        byte[] end = { 13, 10, 13, 10 };
        while (head.Length < MaxHeaderBytes)
        {
            int b = stream.ReadByte();
            if (b < 0)
                return null;
            head.WriteByte((byte)b);
            matched = b == end[matched] ? matched + 1 : (b == 13 ? 1 : 0);
            if (matched == 4)
                return Encoding.ASCII.GetString(head.ToArray(), 0, (int)head.Length - 4);
        }
        return null;
    }

    static byte[] ReadBody(NetworkStream stream, int length)
    {
        byte[] body = new byte[length];
        int got = 0;
        while (got < length)
        {
            int n = stream.Read(body, got, length - got);
            if (n <= 0)
                throw new IOException("the body ended early");
            got += n;
        }
        return body;
    }

    static void WriteAll(NetworkStream stream, byte[] bytes) { stream.Write(bytes, 0, bytes.Length); }

    static void Respond(NetworkStream stream, int status, byte[] body)
    {
        string reason = status == 200 ? "OK" : status == 403 ? "Forbidden" : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Bad Request";
        string head = "HTTP/1.1 " + status.ToString(CultureInfo.InvariantCulture) + " " + reason + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      body.Length.ToString(CultureInfo.InvariantCulture) + "\r\nConnection: close\r\n\r\n";
        WriteAll(stream, Encoding.ASCII.GetBytes(head));
        WriteAll(stream, body);
        stream.Flush();
    }

    // The picture service: GET /pictures/ID[SUFFIX]?token=TOKEN answers the PNG set for ID, or
    // 404; every address asked is kept.
    public const string PicturePath = "/pictures/";
    public const string PictureSuffix = "/picture";
    readonly Dictionary<string, byte[]> pictures = new Dictionary<string, byte[]>();
    readonly List<string> pictureRequests = new List<string>();

    public string PicturePrefix { get { return "http://127.0.0.1:" + port.ToString(CultureInfo.InvariantCulture) + PicturePath; } }

    public void SetPicture(string id, byte[] png) { lock (guard) pictures[id] = png; }

    public string[] PictureRequests() { lock (guard) return pictureRequests.ToArray(); }

    void ServePicture(NetworkStream stream, string target)
    {
        string path = target;
        int query = path.IndexOf('?');
        if (query >= 0)
            path = path.Substring(0, query);
        string id = Uri.UnescapeDataString(path.Substring(PicturePath.Length));
        if (id.EndsWith(PictureSuffix, StringComparison.Ordinal))
            id = id.Substring(0, id.Length - PictureSuffix.Length);
        byte[] png;
        lock (guard)
        {
            pictureRequests.Add(target);
            pictures.TryGetValue(id, out png);
        }
        if (png == null)
            Respond(stream, 404, Encoding.ASCII.GetBytes("no picture"));
        else
            Respond(stream, 200, png);
    }

    // Request 01, the test request, posts its one field here; the stand-in echoes it.
    public const string TestPath = "/test";
    public const string TestReplyPrefix = "stand-in received ";

    void Handle(NetworkStream stream, Received r, string contentType)
    {
        if (r.path == TestPath)
        {
            r.fields = ParseUrlEncoded(r.body);
            lock (guard)
                received.Add(r);
            Respond(stream, 200, Encoding.UTF8.GetBytes(TestReplyPrefix + (r.fields.Count == 1 ? r.fields[0].Value : "?")));
            return;
        }
        string prefix = "/" + appId + ServerProtocol.BaseSeparator;
        r.number = r.path.StartsWith(prefix, StringComparison.Ordinal) ? ServerProtocol.RequestOfPath(r.path.Substring(prefix.Length)) : 0;
        try
        {
            r.fields = contentType.StartsWith("multipart/form-data", StringComparison.Ordinal) ? ParseMultipart(r.body, contentType) : ParseUrlEncoded(r.body);
        }
        catch (FormatException e)
        {
            r.refusal = "form: " + e.Message;
        }
        ScriptedFault fault = null;
        byte[] payload = null;
        lock (guard)
        {
            received.Add(r);
            if (r.refusal == null)
                r.refusal = r.number == 0 ? "no such request: " + r.path : Check(r);
            if (r.refusal == null)
            {
                Queue<ScriptedFault> q;
                if (faults.TryGetValue(r.number, out q) && q.Count > 0)
                    fault = q.Dequeue();
                payload = Answer(r, fault != null && fault.kind == Fault.Negative);
            }
        }
        if (r.refusal != null)
        {
            Respond(stream, r.number == 0 ? 404 : 403, Encoding.UTF8.GetBytes("refused: " + r.refusal));
            return;
        }
        if (fault != null)
        {
            switch (fault.kind)
            {
                case Fault.NoReply:
                    Respond(stream, 200, new byte[0]);
                    return;
                case Fault.HttpError:
                    Respond(stream, 500, Encoding.ASCII.GetBytes("stand-in error"));
                    return;
                case Fault.Stall:
                    if (fault.amount > 0)
                        stallsReleased.WaitOne(fault.amount);
                    else
                        stallsReleased.WaitOne();
                    return;
                case Fault.CutConnection:
                {
                    // The reply announced whole, then the connection closed after half of it.
                    byte[] whole = Reply(ServerProtocol.CrcTextOf(payload, 0, payload.Length), payload);
                    string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  whole.Length.ToString(CultureInfo.InvariantCulture) + "\r\nConnection: close\r\n\r\n";
                    WriteAll(stream, Encoding.ASCII.GetBytes(head));
                    stream.Write(whole, 0, Math.Max(1, whole.Length / 2));
                    stream.Flush();
                    return;
                }
                case Fault.Raw:
                    Respond(stream, 200, fault.raw ?? new byte[0]);
                    return;
                case Fault.Truncate:
                    int keep = Math.Min(payload.Length, Math.Max(0, fault.amount));
                    byte[] cut = new byte[keep];
                    Array.Copy(payload, cut, keep);
                    payload = cut;
                    break;
            }
        }
        // Request 12 brings nothing when the device holds the server's pack.
        if (payload.Length == 0 && r.number == 12 && (fault == null || fault.kind == Fault.Negative))
        {
            Respond(stream, 200, new byte[0]);
            return;
        }
        string crc = ServerProtocol.CrcTextOf(payload, 0, payload.Length);
        if (fault != null && fault.kind == Fault.BadChecksum)
            crc = (crc[0] == '0' ? "1" : "0") + crc.Substring(1);
        if (fault != null && fault.kind == Fault.EmptyChecksum)
            crc = "";
        Respond(stream, 200, Reply(crc, payload));
    }

    // A reply: the checksum text after its length byte, then the payload.
    public static byte[] Reply(string checksumText, byte[] payload)
    {
        byte[] crc = Encoding.UTF8.GetBytes(checksumText);
        byte[] reply = new byte[1 + crc.Length + payload.Length];
        reply[0] = (byte)crc.Length;
        Array.Copy(crc, 0, reply, 1, crc.Length);
        Array.Copy(payload, 0, reply, 1 + crc.Length, payload.Length);
        return reply;
    }

    public static byte[] Reply(byte[] payload) { return Reply(ServerProtocol.CrcTextOf(payload, 0, payload.Length), payload); }

    // ---- the requests' forms

    // The fields of each request in order, before the signature and the nonce; optional ones
    // end in '?'.
    static readonly string[][] Forms = {
        null, null,
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldLevel, ServerProtocol.FieldSummary, ServerProtocol.FieldResults, ServerProtocol.FieldState, ServerProtocol.FieldData + "?" },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldValue, ServerProtocol.FieldData + "?" },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldData },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldData, ServerProtocol.FieldValue },
        new string[] { ServerProtocol.FieldUser },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldData, ServerProtocol.FieldValue },
        new string[] { ServerProtocol.FieldUser },
        new string[] { ServerProtocol.FieldUser },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldSecondId },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldSecondId },
        new string[] { ServerProtocol.FieldUser, ServerProtocol.FieldPack + "?", ServerProtocol.FieldData + "?" },
    };

    // Why the request is refused, or null.
    string Check(Received r)
    {
        string[] form = Forms[r.number];
        int at = 0;
        foreach (string expected in form)
        {
            bool optional = expected.EndsWith("?", StringComparison.Ordinal);
            string name = optional ? expected.Substring(0, expected.Length - 1) : expected;
            if (at < r.fields.Count && r.fields[at].Key == name)
                at++;
            else if (!optional)
                return "field " + name + " missing at " + at.ToString(CultureInfo.InvariantCulture);
        }
        if (at + 2 != r.fields.Count || r.fields[at].Key != ServerProtocol.FieldSignature || r.fields[at + 1].Key != ServerProtocol.FieldNonce)
            return "the form does not end with the signature and the nonce";
        int nonce;
        if (!int.TryParse(r.fields[at + 1].Value, NumberStyles.None, CultureInfo.InvariantCulture, out nonce) || nonce < 1 || nonce > 2147483646)
            return "bad nonce";
        if (ServerProtocol.Signature(signingText, nonce, r.Field(ServerProtocol.FieldUser)) != r.fields[at].Value)
            return "bad signature";
        if (seenNonces.ContainsKey(nonce))
            return "nonce used before";
        seenNonces[nonce] = true;
        return null;
    }

    // ---- answers (under the lock)

    byte[] Answer(Received r, bool negative)
    {
        string user = r.Field(ServerProtocol.FieldUser);
        MemoryStream m = new MemoryStream();
        BinaryWriter w = new BinaryWriter(m);
        switch (r.number)
        {
            case 2:
            {
                User u = UserOf(user);
                u.summary = r.Field(ServerProtocol.FieldSummary);
                u.results = r.Field(ServerProtocol.FieldResults);
                u.state = r.Field(ServerProtocol.FieldState);
                int.TryParse(r.Field(ServerProtocol.FieldLevel), NumberStyles.None, CultureInfo.InvariantCulture, out u.level);
                u.uploads++;
                w.Write((byte)(negative ? 0 : 1));
                break;
            }
            case 3:
            {
                User u = UserOf(user);
                string kind = r.Field(ServerProtocol.FieldValue);
                if (kind == "1")
                {
                    w.Write(u.uploads);
                    Text16(w, u.summary);
                }
                else if (kind == "2")
                    Text16(w, u.results);
                else if (kind == "3")
                {
                    byte[] b = Encoding.UTF8.GetBytes(u.state);
                    w.Write(b.Length);
                    w.Write(b);
                }
                break;
            }
            case 4:
            {
                Dictionary<string, string> map = new Dictionary<string, string>();
                if (!negative)
                    foreach (string id in ServerProtocol.Split(r.Field(ServerProtocol.FieldData)))
                    {
                        User friend;
                        if (users.TryGetValue(id, out friend) && !map.ContainsKey(id))
                            map[id] = friend.results;
                    }
                TextMap(w, map, false);
                break;
            }
            case 5:
            {
                ushort count = 0;
                if (!negative)
                    foreach (string recipient in ServerProtocol.Split(r.Field(ServerProtocol.FieldData)))
                    {
                        UserOf(recipient).incoming[user] = r.Field(ServerProtocol.FieldValue);
                        count++;
                    }
                w.Write(count);
                break;
            }
            case 6:
                TextMap(w, negative ? new Dictionary<string, string>() : UserOf(user).incoming, false);
                break;
            case 7:
            {
                ushort count = 0;
                User u = UserOf(user);
                if (!negative)
                    foreach (string sender in ServerProtocol.Split(r.Field(ServerProtocol.FieldData)))
                        if (u.incoming.Remove(sender))
                            count++;
                w.Write(count);
                break;
            }
            case 8:
                TextMap(w, negative ? new Dictionary<string, string>() : UserOf(user).helpers, true);
                break;
            case 9:
                if (!negative)
                    UserOf(user).gateUses++;
                w.Write((byte)(negative ? 0 : 1));
                break;
            case 10:
            {
                Gift g;
                if (!negative && gifts.TryGetValue(r.Field(ServerProtocol.FieldSecondId), out g) && !g.claimed)
                {
                    w.Write((byte)1);
                    w.Write(g.flag);
                    w.Write(g.value);
                    Text16(w, g.text);
                }
                else
                    w.Write((byte)0);
                break;
            }
            case 11:
            {
                Gift g;
                if (!negative && gifts.TryGetValue(r.Field(ServerProtocol.FieldSecondId), out g))
                    g.claimed = true;
                break;
            }
            case 12:
            {
                if (negative || packName.Length == 0 || r.Field(ServerProtocol.FieldPack) == packName)
                    break;
                byte[] name = Encoding.UTF8.GetBytes(packName);
                w.Write((byte)name.Length);
                w.Write(name);
                w.Write((ushort)packFiles.Count);
                foreach (KeyValuePair<string, byte[]> f in packFiles)
                {
                    byte[] key = Encoding.UTF8.GetBytes(f.Key);
                    w.Write((byte)key.Length);
                    w.Write(key);
                    w.Write((short)f.Value.Length);
                    w.Write(f.Value);
                }
                break;
            }
        }
        w.Flush();
        return m.ToArray();
    }

    static void Text16(BinaryWriter w, string text)
    {
        byte[] b = Encoding.UTF8.GetBytes(text ?? "");
        w.Write((short)b.Length);
        w.Write(b);
    }

    static void TextMap(BinaryWriter w, Dictionary<string, string> map, bool shortKeys)
    {
        w.Write((ushort)map.Count);
        foreach (KeyValuePair<string, string> entry in map)
        {
            byte[] key = Encoding.UTF8.GetBytes(entry.Key);
            if (shortKeys)
                w.Write((byte)key.Length);
            else
                w.Write((short)key.Length);
            w.Write(key);
            Text16(w, entry.Value);
        }
    }

    // ---- forms

    static List<KeyValuePair<string, string>> ParseUrlEncoded(byte[] body)
    {
        List<KeyValuePair<string, string>> fields = new List<KeyValuePair<string, string>>();
        string text = Encoding.ASCII.GetString(body);
        if (text.Length == 0)
            return fields;
        foreach (string pair in text.Split('&'))
        {
            int equals = pair.IndexOf('=');
            if (equals < 0)
                throw new FormatException("a field without '='");
            fields.Add(new KeyValuePair<string, string>(Unescape(pair.Substring(0, equals)), Unescape(pair.Substring(equals + 1))));
        }
        return fields;
    }

    static string Unescape(string s)
    {
        MemoryStream bytes = new MemoryStream();
        for (int i = 0; i < s.Length; i++)
        {
            char c = s[i];
            if (c == '+')
                bytes.WriteByte((byte)' ');
            else if (c == '%')
            {
                int value;
                if (i + 2 >= s.Length || !int.TryParse(s.Substring(i + 1, 2), NumberStyles.HexNumber, CultureInfo.InvariantCulture, out value))
                    throw new FormatException("a bad escape");
                bytes.WriteByte((byte)value);
                i += 2;
            }
            else
                bytes.WriteByte((byte)c);
        }
        return new UTF8Encoding(false, true).GetString(bytes.ToArray());
    }

    static List<KeyValuePair<string, string>> ParseMultipart(byte[] body, string contentType)
    {
        int at = contentType.IndexOf("boundary=", StringComparison.Ordinal);
        if (at < 0)
            throw new FormatException("no boundary");
        string boundary = contentType.Substring(at + 9).Trim('"');
        string text = Encoding.UTF8.GetString(body);
        List<KeyValuePair<string, string>> fields = new List<KeyValuePair<string, string>>();
        string[] parts = text.Split(new string[] { "--" + boundary }, StringSplitOptions.None);
        for (int i = 1; i < parts.Length; i++)
        {
            string part = parts[i];
            if (part.StartsWith("--", StringComparison.Ordinal))
                break;
            int split = part.IndexOf("\r\n\r\n", StringComparison.Ordinal);
            if (split < 0)
                throw new FormatException("a part without headers");
            string headers = part.Substring(0, split);
            string value = part.Substring(split + 4);
            if (value.EndsWith("\r\n", StringComparison.Ordinal))
                value = value.Substring(0, value.Length - 2);
            int name = headers.IndexOf("name=\"", StringComparison.Ordinal);
            if (name < 0)
                throw new FormatException("a part without a name");
            int end = headers.IndexOf('"', name + 6);
            fields.Add(new KeyValuePair<string, string>(headers.Substring(name + 6, end - name - 6), value));
        }
        return fields;
    }
}
