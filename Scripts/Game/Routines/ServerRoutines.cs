using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

namespace ServerNamespace
{
    // One game-server exchange as a coroutine: check the arguments, post the signed form, wait
    // for the transfer, verify the reply's CRC text against its payload, decode the payload,
    // then report: the result callback (as each request's rule says), then the status callback
    // with the connection status, the transaction status and the message. It runs once
    // (state 0 → 1 → -1) and has no time-out.
    //
    // Every way a reply can go wrong ends in exactly one status report: a decoding error of any
    // request is reported as (Connected, NotCompleted, message with the parse note), and no
    // length or count read from a reply sizes an allocation beyond the bytes left in it.
    // Requests go out only to an address that is https or http to 127.0.0.1 (replies grant
    // coins, levels and packs on a CRC alone); any other address, or none, takes the no-reply
    // branch without a transfer.
    public abstract class ServerRoutine : IEnumerator, IDisposable
    {
        // Message texts shared by every request.
        public const string InvalidRequestNote = ": invalid request, nothing was sent";
        public const string NoReplyNote = ": no reply";
        public const string ErrorPrefix = ": transfer error (";
        public const string ErrorSuffix = ")";
        public const string MismatchText1 = ": checksum mismatch (received \"";
        public const string MismatchText2 = "\", computed \"";
        public const string MismatchText3 = "\")";
        public const string CountText1 = ": the server counted ";
        public const string CountText2 = ", the request sent ";
        public const string CountText3 = "";
        public const string ParsePrefix = ": the reply could not be read (";
        public const string ParseSuffix = ")";
        public const string ParseLogLabel = "Server reply could not be read: ";

        protected readonly Server server;
        protected readonly Server.StatusCallback onStatus;

        public string message = "";
        public Server.ConnectionStatus connection;
        public Server.TransactionStatus transaction;
        public WebForm form;
        public int nonce;
        public string signature;
        public string address;
        public WWW www;
        public string receivedChecksum;
        public string computedChecksum;
        public byte[] payload;

        object current;
        int state;

        protected ServerRoutine(Server server, Server.StatusCallback onStatus)
        {
            this.server = server;
            this.onStatus = onStatus;
        }

        // 0 not started, 1 waiting for the transfer, -1 finished.
        public int State { get { return state; } }

        public object Current { get { return current; } }

        public void Reset() { throw new NotSupportedException("A server request routine runs once"); }

        public void Dispose() { state = -1; }

        public bool MoveNext()
        {
            if (state == 0)
                return Begin();
            if (state == 1)
            {
                WWW transfer = www;
                int downloaded = transfer.bytesDownloaded;
                string error = downloaded > 0 ? transfer.error : null;
                byte[] bytes = downloaded > 0 && string.IsNullOrEmpty(error) ? transfer.bytes : null;
                transfer.Dispose();
                ReplyArrived(downloaded, error, bytes);
            }
            return false;
        }

        // ---- what each request adds

        protected abstract int Number { get; }
        protected abstract string BaseText();
        // The request's own checks, after both callbacks were found present.
        protected abstract bool ArgumentsValid();
        protected abstract bool ResultCallbackPresent();
        // The request's fields before the signature and the nonce.
        protected abstract void AddFields(WebForm f);
        // The user id as sent: it is also signed.
        protected abstract string SentUserId();
        // Reads the payload (the reader stands right after the checksum text) and sets the
        // transaction status.
        protected abstract void Decode(ReplyReader reader);
        // Hands the decoded values to the result callback as the request's rule says; `decoded`
        // is false after a decoding error.
        protected abstract void DeliverResult(bool decoded);
        protected virtual string StatusLabelInfix() { return ""; }
        protected virtual void NoReply() { message += NoReplyNote; }
        protected virtual void ChecksumMismatch() {}
        protected virtual void Decoded() {}

        bool Begin()
        {
            message = BaseText();
            connection = Server.ConnectionStatus.NoConnection;
            transaction = Server.TransactionStatus.NotCompleted;
            if (onStatus == null || !ResultCallbackPresent() || !ArgumentsValid())
            {
                message += InvalidRequestNote;
                connection = Server.ConnectionStatus.InvalidRequest;
                transaction = Server.TransactionStatus.InvalidRequest;
                if (onStatus != null)
                    onStatus(connection, transaction, message);
                else
                {
                    Debug.Log(message);
                    Debug.Log(Server.ConnectionStatusLabel + StatusLabelInfix() + connection);
                    Debug.Log(Server.TransactionStatusLabel + StatusLabelInfix() + transaction);
                }
                state = -1;
                return false;
            }
            form = new WebForm();
            AddFields(form);
            nonce = Server.DrawNonce();
            signature = ServerProtocol.Signature(ProgramSettings.Current.serverSigningText, nonce, SentUserId());
            form.AddField(ServerProtocol.FieldSignature, signature);
            form.AddField(ServerProtocol.FieldNonce, nonce);
            address = server.BaseAddress + ServerProtocol.Paths[Number];
            if (!ProgramSettings.IsUsableServerAddress(address))
            {
                ReplyArrived(0, null, null);
                return false;
            }
            Server.transfersStarted++;
            www = new WWW(address, form);
            current = www;
            state = 1;
            return true;
        }

        // The step after the transfer has ended: what it brought, then the reports. Tests hand
        // replies straight in.
        public void ReplyArrived(int bytesDownloaded, string error, byte[] bytes)
        {
            state = -1;
            current = null;
            if (bytesDownloaded <= 0 || bytes == null && string.IsNullOrEmpty(error))
                NoReply();
            else if (!string.IsNullOrEmpty(error))
            {
                message = message + ErrorPrefix + error + ErrorSuffix;
                connection = Server.ConnectionStatus.NoConnection;
            }
            else
            {
                connection = Server.ConnectionStatus.Connected;
                ReplyReader reader = new ReplyReader(bytes);
                bool decoded = false, verified = false;
                try
                {
                    receivedChecksum = reader.Text(reader.Byte());
                    payload = reader.Rest();
                    computedChecksum = ServerChecksum.Crc32TextOfBytes(payload);
                    if (receivedChecksum != computedChecksum)
                    {
                        message = message + MismatchText1 + receivedChecksum + MismatchText2 + computedChecksum + MismatchText3;
                        connection = Server.ConnectionStatus.ChecksumMismatch;
                        ChecksumMismatch();
                    }
                    else
                    {
                        verified = true;
                        reader.Seek(bytes.Length - payload.Length);
                        Decode(reader);
                        decoded = true;
                        Decoded();
                    }
                }
                catch (Exception e)
                {
                    if (!(e is IOException || e is FormatException || e is ArgumentException || e is DecoderFallbackException))
                        throw;
                    transaction = Server.TransactionStatus.NotCompleted;
                    message = message + ParsePrefix + e.Message + ParseSuffix;
                    Debug.Log(ParseLogLabel + e.Message);
                }
                finally
                {
                    reader.Close();
                }
                if (verified)
                    DeliverResult(decoded);
            }
            onStatus(connection, transaction, message);
        }

        protected static string Decimal(int n) { return n.ToString(CultureInfo.InvariantCulture); }

        protected static bool Given(string text) { return !string.IsNullOrEmpty(text); }

        protected void CountNote(int received, int expected)
        {
            if (received != expected)
                message = message + CountText1 + Decimal(received) + CountText2 + Decimal(expected) + CountText3;
        }
    }

    // A little-endian reader over a reply's bytes. Texts are UTF-8 after their length field;
    // a length past the end gives the bytes that are left (not an error by itself), a negative
    // one is a format error, a fixed-size read past the end an end-of-stream error.
    public sealed class ReplyReader
    {
        readonly MemoryStream stream;
        readonly BinaryReader reader;

        public ReplyReader(byte[] bytes)
        {
            stream = new MemoryStream(bytes, false);
            reader = new BinaryReader(stream, Encoding.UTF8);
        }

        public long Remaining { get { return stream.Length - stream.Position; } }

        public void Seek(long position) { stream.Position = position; }

        public byte Byte() { return reader.ReadByte(); }

        public ushort UInt16() { return reader.ReadUInt16(); }

        public short Int16() { return reader.ReadInt16(); }

        public uint UInt32() { return reader.ReadUInt32(); }

        public int Int32() { return reader.ReadInt32(); }

        public byte[] Bytes(int length)
        {
            if (length < 0)
                throw new FormatException("negative length " + length);
            return reader.ReadBytes((int)Math.Min(length, Remaining));
        }

        public string Text(int length) { return Encoding.UTF8.GetString(Bytes(length)); }

        public string Text8() { return Text(Byte()); }

        public string Text16() { return Text(Int16()); }

        public string Text32() { return Text(Int32()); }

        public byte[] Rest() { return reader.ReadBytes((int)Remaining); }

        // A map: an unsigned 16-bit count, then per entry the key (8- or 16-bit length) and the
        // value (16-bit length). The first of repeated keys wins and empty keys are skipped;
        // skipped entries are still read. The initial capacity is what the bytes left can hold.
        public Dictionary<string, string> TextMap(bool shortKeys, out int count)
        {
            count = UInt16();
            Dictionary<string, string> map = new Dictionary<string, string>(Capacity(count, shortKeys));
            for (int i = 0; i < count; i++)
            {
                string key = shortKeys ? Text8() : Text16();
                string value = Text16();
                if (key.Length > 0 && !map.ContainsKey(key))
                    map.Add(key, value);
            }
            return map;
        }

        // The map of a level pack: 8-bit key lengths, 16-bit value lengths, raw values.
        public Dictionary<string, byte[]> ByteMap()
        {
            int count = UInt16();
            Dictionary<string, byte[]> map = new Dictionary<string, byte[]>(Capacity(count, true));
            for (int i = 0; i < count; i++)
            {
                string key = Text8();
                byte[] value = Bytes(Int16());
                if (key.Length > 0 && !map.ContainsKey(key))
                    map.Add(key, value);
            }
            return map;
        }

        int Capacity(int count, bool shortKeys)
        {
            long fit = Remaining / (shortKeys ? 3 : 4);
            return (int)Math.Min(count, fit);
        }

        public void Close()
        {
            reader.Close();
            stream.Close();
        }
    }

    // 01: the test request. One field to the test address of the program settings, no
    // signature; the reply and the sums of the sent text are logged and handed to the callback.
    public sealed class Request01Routine : IEnumerator, IDisposable
    {
        public const string NoReplyNote = "Server test: no reply";
        public const string ErrorPrefix = "Server test: transfer error ";
        public const string ReplyLabel = "Server test reply: ";
        public const string TestLabel = "Sent text: CRC ";
        public const string CrcLabel = ", CRC text ";
        public const string Md5Label = ", MD5 ";
        public const string Separator = "\n";

        readonly string text;
        readonly Server.MessageCallback onMessage;
        WWW www;
        object current;
        int state;

        public Request01Routine(string text, Server.MessageCallback onMessage)
        {
            this.text = text ?? "";
            this.onMessage = onMessage;
        }

        public int State { get { return state; } }
        public object Current { get { return current; } }
        public void Reset() { throw new NotSupportedException("A server request routine runs once"); }
        public void Dispose() { state = -1; }

        public bool MoveNext()
        {
            if (state == 0)
            {
                string address = ProgramSettings.Current.serverTestAddress;
                WebForm form = new WebForm();
                form.AddField(ServerProtocol.FieldTest, text);
                if (!ProgramSettings.IsUsableServerAddress(address))
                {
                    state = -1;
                    Debug.Log(NoReplyNote);
                    return false;
                }
                Server.transfersStarted++;
                www = new WWW(address, form);
                current = www;
                state = 1;
                return true;
            }
            if (state == 1)
            {
                state = -1;
                current = null;
                WWW transfer = www;
                if (transfer.bytesDownloaded <= 0)
                    Debug.Log(NoReplyNote);
                else if (!string.IsNullOrEmpty(transfer.error))
                    Debug.Log(ErrorPrefix + transfer.error);
                else
                {
                    string reply = transfer.text;
                    string sums = TestLabel + ServerChecksum.Crc32(text).ToString(CultureInfo.InvariantCulture) + CrcLabel +
                                  ServerChecksum.Crc32Text(text) + Md5Label + ServerChecksum.Md5Hex(text);
                    Debug.Log(ReplyLabel + reply);
                    Debug.Log(sums);
                    if (onMessage != null)
                        onMessage(ReplyLabel + reply + Separator + sums);
                }
                transfer.Dispose();
            }
            return false;
        }
    }

    // 02: progress upload. Answer 1 is success.
    public sealed class Request02Routine : ServerRoutine
    {
        public const string Base = "Progress upload";
        readonly string userId, summary, results, stateText;
        readonly int level;
        readonly bool flag;
        readonly Server.AnswerCallback onResult;
        byte answer;

        public Request02Routine(Server server, string userId, int level, string summary, string results, string state, bool flag,
                                Server.AnswerCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId;
            this.level = level;
            this.summary = summary;
            this.results = results;
            this.stateText = state;
            this.flag = flag;
            this.onResult = onResult;
        }

        protected override int Number { get { return 2; } }
        protected override string BaseText() { return Base; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return Given(userId) && level > 0 && Given(summary) && Given(results) && Given(stateText); }
        protected override string SentUserId() { return userId; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldLevel, level);
            f.AddField(ServerProtocol.FieldSummary, summary);
            f.AddField(ServerProtocol.FieldResults, results);
            f.AddField(ServerProtocol.FieldState, stateText);
            if (flag)
                f.AddField(ServerProtocol.FieldData, 1);
        }

        protected override void Decode(ReplyReader r)
        {
            answer = r.Byte();
            if (answer == 1)
                transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(answer == 1);
        }
    }

    // 03: progress fetch of one kind: 1 summary (count, 16-bit text), 2 level results (16-bit
    // text), 3 state text (32-bit text). The result callback runs after every verified reply,
    // with what was read before a decoding error.
    public sealed class Request03Routine : ServerRoutine
    {
        public const string BaseA = "Progress fetch (";
        public const string BaseB = ")";
        readonly string userId;
        readonly Server.DataKind kind;
        readonly bool flag;
        readonly Server.TextCountCallback onResult;
        string text = "";
        uint count;

        public Request03Routine(Server server, string userId, Server.DataKind kind, bool flag, Server.TextCountCallback onResult,
                                Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId;
            this.kind = kind;
            this.flag = flag;
            this.onResult = onResult;
        }

        protected override int Number { get { return 3; } }
        protected override string BaseText() { return BaseA + kind + BaseB; }
        protected override string StatusLabelInfix() { return kind + " "; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return Given(userId); }
        protected override string SentUserId() { return userId; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldValue, (int)kind);
            if (flag)
                f.AddField(ServerProtocol.FieldData, ServerProtocol.FlagText);
        }

        protected override void Decode(ReplyReader r)
        {
            switch (kind)
            {
                case Server.DataKind.Summary:
                    count = r.UInt32();
                    text = r.Text16();
                    break;
                case Server.DataKind.LevelResults:
                    text = r.Text16();
                    break;
                case Server.DataKind.State:
                    text = r.Text32();
                    break;
                default:
                    return;
            }
            transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded) { onResult(text, count); }
    }

    // The requests whose payload is a map of texts (04, 06, 08): the result callback gets the
    // map after every verified, readable reply.
    public abstract class TextMapRoutine : ServerRoutine
    {
        protected readonly string userId;
        readonly Server.MapCallback onResult;
        readonly bool shortKeys;
        protected Dictionary<string, string> map;
        protected int receivedCount;

        protected TextMapRoutine(Server server, string userId, bool shortKeys, Server.MapCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId;
            this.shortKeys = shortKeys;
            this.onResult = onResult;
        }

        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override string SentUserId() { return userId; }

        protected override void Decode(ReplyReader r)
        {
            map = r.TextMap(shortKeys, out receivedCount);
            transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(map);
        }
    }

    // The requests whose payload is one unsigned 16-bit count (05, 07), compared with what
    // was sent.
    public abstract class CountRoutine : ServerRoutine
    {
        protected readonly string userId;
        readonly Server.CountCallback onResult;
        ushort count;

        protected CountRoutine(Server server, string userId, Server.CountCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId;
            this.onResult = onResult;
        }

        protected abstract int Sent { get; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override string SentUserId() { return userId; }

        protected override void Decode(ReplyReader r)
        {
            count = r.UInt16();
            transaction = Server.TransactionStatus.Completed;
        }

        protected override void Decoded() { CountNote(count, Sent); }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(count);
        }
    }

    // 04: the friends' results for a list of friend ids: a map id → results text.
    public sealed class Request04Routine : TextMapRoutine
    {
        public const string Base = "Friends' results";
        readonly string[] ids;

        public Request04Routine(Server server, string userId, string[] ids, Server.MapCallback onResult, Server.StatusCallback onStatus)
            : base(server, userId, false, onResult, onStatus)
        {
            this.ids = ids;
        }

        protected override int Number { get { return 4; } }
        protected override string BaseText() { return Base; }
        protected override bool ArgumentsValid() { return Given(userId) && ids != null && ids.Length > 0; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldData, ServerProtocol.Join(ids));
        }

        protected override void Decoded() { CountNote(receivedCount, ids.Length); }
    }

    // 05: friend requests sent: the recipients and a value text → the number registered.
    public sealed class Request05Routine : CountRoutine
    {
        public const string Base = "Friend requests sent";
        readonly string[] ids;
        readonly string text;

        public Request05Routine(Server server, string userId, string[] ids, string text, Server.CountCallback onResult, Server.StatusCallback onStatus)
            : base(server, userId, onResult, onStatus)
        {
            this.ids = ids;
            this.text = text;
        }

        protected override int Number { get { return 5; } }
        protected override int Sent { get { return ids.Length; } }
        protected override string BaseText() { return Base; }
        protected override bool ArgumentsValid() { return Given(userId) && ids != null && ids.Length > 0 && Given(text); }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldData, ServerProtocol.Join(ids));
            f.AddField(ServerProtocol.FieldValue, text);
        }
    }

    // 06: the friend requests addressed to the player: a map sender → value.
    public sealed class Request06Routine : TextMapRoutine
    {
        public const string Base = "Incoming friend requests";
        public const string ReceivedNote = ": received";

        public Request06Routine(Server server, string userId, Server.MapCallback onResult, Server.StatusCallback onStatus)
            : base(server, userId, false, onResult, onStatus) {}

        protected override int Number { get { return 6; } }
        protected override string BaseText() { return Base; }
        protected override bool ArgumentsValid() { return Given(userId); }
        protected override void AddFields(WebForm f) { f.AddField(ServerProtocol.FieldUser, userId); }
        protected override void Decoded() { message += ReceivedNote; }
    }

    // 07: friend requests handled: a map sender → value → the number the server cleared.
    public sealed class Request07Routine : CountRoutine
    {
        public const string Base = "Friend requests handled";
        readonly Dictionary<string, string> handled;

        public Request07Routine(Server server, string userId, Dictionary<string, string> handled, Server.CountCallback onResult,
                                Server.StatusCallback onStatus)
            : base(server, userId, onResult, onStatus)
        {
            this.handled = handled;
        }

        protected override int Number { get { return 7; } }
        protected override int Sent { get { return handled.Count; } }
        protected override string BaseText() { return Base; }
        protected override bool ArgumentsValid() { return Given(userId) && handled != null && handled.Count > 0; }

        // Keys and values joined in the same enumeration of the map.
        protected override void AddFields(WebForm f)
        {
            StringBuilder keys = new StringBuilder(), values = new StringBuilder();
            foreach (KeyValuePair<string, string> entry in handled)
            {
                keys.Append(entry.Key).Append(ServerProtocol.ListSeparator);
                values.Append(entry.Value).Append(ServerProtocol.ListSeparator);
            }
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldData, keys.ToString());
            f.AddField(ServerProtocol.FieldValue, values.ToString());
        }
    }

    // 08: the gate-help table: a map friend → level (8-bit key lengths).
    public sealed class Request08Routine : TextMapRoutine
    {
        public const string Base = "Gate helpers";

        public Request08Routine(Server server, string userId, Server.MapCallback onResult, Server.StatusCallback onStatus)
            : base(server, userId, true, onResult, onStatus) {}

        protected override int Number { get { return 8; } }
        protected override string BaseText() { return Base; }
        protected override bool ArgumentsValid() { return Given(userId); }
        protected override void AddFields(WebForm f) { f.AddField(ServerProtocol.FieldUser, userId); }
    }

    // 09: the gate help was used. Answer 1 is success.
    public sealed class Request09Routine : ServerRoutine
    {
        public const string Base = "Gate help used";
        readonly string userId;
        readonly Server.AnswerCallback onResult;
        byte answer;

        public Request09Routine(Server server, string userId, Server.AnswerCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId;
            this.onResult = onResult;
        }

        protected override int Number { get { return 9; } }
        protected override string BaseText() { return Base; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return Given(userId); }
        protected override string SentUserId() { return userId; }
        protected override void AddFields(WebForm f) { f.AddField(ServerProtocol.FieldUser, userId); }

        protected override void Decode(ReplyReader r)
        {
            answer = r.Byte();
            if (answer == 1)
                transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(answer == 1);
        }
    }

    // 10: a gift code (the second id): ok, then flag, value and text when ok.
    public sealed class Request10Routine : ServerRoutine
    {
        public const string Base = "Gift code";
        readonly string userId, secondId;
        readonly Server.GiftCallback onResult;
        byte ok, flag, value;
        string text = "";

        public Request10Routine(Server server, string userId, string secondId, Server.GiftCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId ?? "";
            this.secondId = secondId;
            this.onResult = onResult;
        }

        protected override int Number { get { return 10; } }
        protected override string BaseText() { return Base; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return Given(secondId); }
        protected override string SentUserId() { return userId; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldSecondId, secondId);
        }

        protected override void Decode(ReplyReader r)
        {
            ok = r.Byte();
            if (ok == 0)
                return;
            flag = r.Byte();
            value = r.Byte();
            text = r.Text16();
            transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded && ok != 0)
                onResult(userId, secondId, flag != 0, value, text);
        }
    }

    // 11: a gift claimed; nothing is read, the caller's value and text come back.
    public sealed class Request11Routine : ServerRoutine
    {
        public const string Base = "Gift claim";
        readonly string userId, secondId, text;
        readonly byte value;
        readonly Server.ClaimCallback onResult;

        public Request11Routine(Server server, string userId, string secondId, byte value, string text, Server.ClaimCallback onResult,
                                Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId ?? "";
            this.secondId = secondId;
            this.value = value;
            this.text = text;
            this.onResult = onResult;
        }

        protected override int Number { get { return 11; } }
        protected override string BaseText() { return Base; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return Given(secondId); }
        protected override string SentUserId() { return userId; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            f.AddField(ServerProtocol.FieldSecondId, secondId);
        }

        protected override void Decode(ReplyReader r) { transaction = Server.TransactionStatus.Completed; }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(value, text);
        }
    }

    // 12: the level pack: its name, then a map file name → bytes. An empty reply is a
    // connection that brought nothing new (the device holds the server's pack).
    public sealed class Request12Routine : ServerRoutine
    {
        public const string Base = "Level pack";
        public const string EmptyReplyNote = ": empty reply";
        public const string ReceivedLabel = "Level pack checksum received: ";
        public const string ComputedLabel = "Level pack checksum computed: ";
        readonly string userId, packName;
        readonly bool flag;
        readonly Server.PackCallback onResult;
        string name;
        Dictionary<string, byte[]> files;

        public Request12Routine(Server server, string userId, string packName, bool flag, Server.PackCallback onResult, Server.StatusCallback onStatus)
            : base(server, onStatus)
        {
            this.userId = userId ?? "";
            this.packName = packName;
            this.flag = flag;
            this.onResult = onResult;
        }

        protected override int Number { get { return 12; } }
        protected override string BaseText() { return Base; }
        protected override bool ResultCallbackPresent() { return onResult != null; }
        protected override bool ArgumentsValid() { return true; }
        protected override string SentUserId() { return userId; }

        protected override void AddFields(WebForm f)
        {
            f.AddField(ServerProtocol.FieldUser, userId);
            if (Given(packName))
                f.AddField(ServerProtocol.FieldPack, packName);
            if (flag)
                f.AddField(ServerProtocol.FieldData, ServerProtocol.FlagText);
        }

        protected override void NoReply()
        {
            connection = Server.ConnectionStatus.Connected;
            message += EmptyReplyNote;
        }

        protected override void ChecksumMismatch()
        {
            Debug.Log(ReceivedLabel + receivedChecksum);
            Debug.Log(ComputedLabel + computedChecksum);
        }

        protected override void Decode(ReplyReader r)
        {
            name = r.Text8();
            files = r.ByteMap();
            transaction = Server.TransactionStatus.Completed;
        }

        protected override void DeliverResult(bool decoded)
        {
            if (decoded)
                onResult(name, files);
        }
    }
}
