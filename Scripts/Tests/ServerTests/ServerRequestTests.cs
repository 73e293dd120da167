using System;
using System.Collections;
using System.Collections.Generic;
using System.Security.Cryptography;
using System.Text;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The twelve request routines against the stand-in game server on loopback: what goes on
    // the wire, what comes back, and the two reports.
    public class ServerRequestTests
    {
        static string Md5(string text)
        {
            byte[] d = MD5.Create().ComputeHash(Encoding.UTF8.GetBytes(text));
            StringBuilder b = new StringBuilder();
            foreach (byte x in d)
                b.Append(x.ToString("x2"));
            return b.ToString();
        }

        delegate IEnumerator Starter(Reports r);

        sealed class FormCase
        {
            public string what;
            public Starter start;
            public string path;
            public string user;
            public string fields;
        }

        static FormCase Form(string what, string path, string user, string fields, Starter start)
        {
            FormCase c = new FormCase();
            c.what = what;
            c.path = path;
            c.user = user;
            c.fields = fields;
            c.start = start;
            return c;
        }

        static Dictionary<string, string> Handled()
        {
            Dictionary<string, string> m = new Dictionary<string, string>();
            m.Add("f1", "7");
            m.Add("f2", "9");
            return m;
        }

        // Every request's body, byte for byte: its fields in order, then the signature (MD5 of
        // the signing text, the nonce and the user id as sent) and the nonce.
        [Test]
        public static IEnumerator EveryRequestSendsItsFieldsInOrderThenTheSignatureAndTheNonce()
        {
            using (ServerFixture f = new ServerFixture())
            {
                Server s = ServerFixture.Client;
                FormCase[] cases = {
                    Form("02", "progress/upload", "u1", "user=u1&level=7&summary=name%3aAnn&results=r%3b&state=s%3a1", r => s.Request02("u1", 7, "name:Ann", "r;", "s:1", false, r.Answer, r.Status)),
                    Form("02 flag", "progress/upload", "u1", "user=u1&level=7&summary=a&results=b&state=c&data=1", r => s.Request02("u1", 7, "a", "b", "c", true, r.Answer, r.Status)),
                    Form("03", "progress/fetch", "u1", "user=u1&value=3", r => s.Request03("u1", Server.DataKind.State, false, r.TextCount, r.Status)),
                    Form("03 flag", "progress/fetch", "u1", "user=u1&value=1&data=all", r => s.Request03("u1", Server.DataKind.Summary, true, r.TextCount, r.Status)),
                    Form("04", "friends/results", "u1", "user=u1&data=f1%7cf2%7c", r => s.Request04("u1", new string[] { "f1", "f2" }, r.Map, r.Status)),
                    Form("05", "requests/send", "u1", "user=u1&data=f1%7c&value=12", r => s.Request05("u1", new string[] { "f1" }, "12", r.Count, r.Status)),
                    Form("06", "requests/incoming", "u1", "user=u1", r => s.Request06("u1", r.Map, r.Status)),
                    Form("07", "requests/handled", "u1", "user=u1&data=f1%7cf2%7c&value=7%7c9%7c", r => s.Request07("u1", Handled(), r.Count, r.Status)),
                    Form("08", "gate/helpers", "u1", "user=u1", r => s.Request08("u1", r.Map, r.Status)),
                    Form("09", "gate/used", "u1", "user=u1", r => s.Request09("u1", r.Answer, r.Status)),
                    Form("10", "gift/check", "u1", "user=u1&id2=CODE", r => s.Request10("u1", "CODE", r.Gift, r.Status)),
                    Form("10 no user", "gift/check", "", "user=&id2=CODE", r => s.Request10(null, "CODE", r.Gift, r.Status)),
                    Form("11", "gift/claim", "", "user=&id2=CODE", r => s.Request11("", "CODE", 3, "x", r.Claim, r.Status)),
                    Form("12", "levels/pack", "", "user=", r => s.Request12(null, "", false, r.Pack, r.Status)),
                    Form("12 pack flag", "levels/pack", "u1", "user=u1&pack=quarn3v2&data=all", r => s.Request12("u1", "quarn3v2", true, r.Pack, r.Status)),
                };
                int nonce = 1000;
                foreach (FormCase c in cases)
                {
                    int expectedNonce = ++nonce;
                    Server.nonceSource = delegate { return expectedNonce; };
                    Reports r = new Reports();
                    int before = f.server.RequestCount;
                    foreach (object step in f.Run(c.start(r))) yield return step;
                    GameServerStandIn.Received[] got = f.server.Requests();
                    Assert.AreEqual(before + 1, got.Length, c.what + ": one request");
                    GameServerStandIn.Received last = got[got.Length - 1];
                    Assert.AreEqual("/" + GameState.appId + "/" + c.path, last.path, c.what + ": path");
                    string sig = Md5(ServerFixture.SigningText + expectedNonce + c.user);
                    Assert.AreEqual(c.fields + "&sig=" + sig + "&nonce=" + expectedNonce, Encoding.ASCII.GetString(last.body), c.what + ": body");
                    Assert.AreEqual(null, last.refusal, c.what + ": the server took it");
                    Assert.AreEqual(1, r.statusCalls, c.what + ": one status report");
                }
            }
        }

        // A bad signature or a nonce seen before is refused by the server (HTTP 403, whose body
        // the engine drops): the client reports that no reply came.
        [Test]
        public static IEnumerator ARepeatedNonceOrAWrongSigningTextIsRefused()
        {
            using (ServerFixture f = new ServerFixture())
            {
                Server.nonceSource = delegate { return 77; };
                Reports first = new Reports(), again = new Reports(), wrong = new Reports();
                foreach (object step in f.Run(ServerFixture.Client.Request09("u1", first.Answer, first.Status))) yield return step;
                first.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "first");
                foreach (object step in f.Run(ServerFixture.Client.Request09("u1", again.Answer, again.Status))) yield return step;
                again.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, "the same nonce again");
                Assert.Contains(ServerRoutine.NoReplyNote, again.message, "no reply");
                Assert.Contains("nonce used before", f.server.Requests()[1].refusal, "the server's reason");
                Server.nonceSource = null;
                ProgramSettings.Current.serverSigningText = "another text";
                foreach (object step in f.Run(ServerFixture.Client.Request09("u1", wrong.Answer, wrong.Status))) yield return step;
                wrong.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, "wrong signing text");
                Assert.Contains("bad signature", f.server.Requests()[2].refusal, "the server's reason");
                Assert.AreEqual(0, again.resultCalls + wrong.resultCalls, "no result callbacks");
            }
        }

        // Upload, then the three fetches give back what was stored; the result callback runs
        // before the status callback.
        [Test]
        public static IEnumerator AnUploadedProgressComesBackFromTheThreeFetches()
        {
            using (ServerFixture f = new ServerFixture())
            {
                Server s = ServerFixture.Client;
                Reports up = new Reports();
                foreach (object step in f.Run(s.Request02("u1", 12, "name:Ann;id:u1;level:12;coins:40;", "index:0,score:100,stars:2;", "level:12;coins:40;", false, up.Answer, up.Status))) yield return step;
                up.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "upload");
                Assert.AreEqual(true, up.result[0], "answer");
                Assert.AreEqual("result|status", string.Join("|", up.order.ToArray()), "result first");
                Assert.AreEqual(12, f.server.Level("u1"), "level stored");

                object[][] kinds = {
                    new object[] { Server.DataKind.Summary, "name:Ann;id:u1;level:12;coins:40;", 1u },
                    new object[] { Server.DataKind.LevelResults, "index:0,score:100,stars:2;", 0u },
                    new object[] { Server.DataKind.State, "level:12;coins:40;", 0u },
                };
                foreach (object[] k in kinds)
                {
                    Reports r = new Reports();
                    foreach (object step in f.Run(s.Request03("u1", (Server.DataKind)k[0], false, r.TextCount, r.Status))) yield return step;
                    r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, k[0].ToString());
                    Assert.AreEqual(k[1], r.result[0], k[0] + " text");
                    Assert.AreEqual(k[2], r.result[1], k[0] + " count");
                    Assert.AreEqual(Request03Routine.BaseA + k[0] + Request03Routine.BaseB, r.message, k[0] + " message");
                }

                // A kind outside 1-3: the callback gets nothing, not completed.
                Reports other = new Reports();
                foreach (object step in f.Run(s.Request03("u1", (Server.DataKind)7, false, other.TextCount, other.Status))) yield return step;
                other.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "kind 7");
                Assert.AreEqual("", other.result[0], "kind 7 text");
                Assert.AreEqual(0u, other.result[1], "kind 7 count");
            }
        }

        [Test]
        public static IEnumerator FriendsRequestsHelpersGiftsAndThePackRoundTrip()
        {
            using (ServerFixture f = new ServerFixture())
            {
                Server s = ServerFixture.Client;
                f.server.SetUser("f1", "", "index:3,score:9,stars:1;", "", 0);
                f.server.SetUser("f2", "", "index:4,score:8,stars:3;", "", 0);
                Reports friends = new Reports();
                foreach (object step in f.Run(s.Request04("u1", new string[] { "f1", "f2", "nobody" }, friends.Map, friends.Status))) yield return step;
                friends.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "04");
                Assert.AreEqual(2, friends.MapResult.Count, "known friends");
                Assert.AreEqual("index:4,score:8,stars:3;", friends.MapResult["f2"], "f2's results");
                Assert.Contains(ServerRoutine.CountText1 + "2" + ServerRoutine.CountText2 + "3", friends.message, "count note");

                Reports sent = new Reports();
                foreach (object step in f.Run(s.Request05("u1", new string[] { "u2", "u3" }, "12", sent.Count, sent.Status))) yield return step;
                sent.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "05");
                Assert.AreEqual((ushort)2, sent.result[0], "registered");
                Assert.AreEqual(Request05Routine.Base, sent.message, "no count note when equal");

                Reports incoming = new Reports();
                foreach (object step in f.Run(s.Request06("u2", incoming.Map, incoming.Status))) yield return step;
                incoming.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "06");
                Assert.AreEqual("12", incoming.MapResult["u1"], "the request u1 sent");
                Assert.AreEqual(Request06Routine.Base + Request06Routine.ReceivedNote, incoming.message, "received note");

                Dictionary<string, string> handled = new Dictionary<string, string>();
                handled.Add("u1", "12");
                handled.Add("stranger", "1");
                Reports done = new Reports();
                foreach (object step in f.Run(s.Request07("u2", handled, done.Count, done.Status))) yield return step;
                done.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "07");
                Assert.AreEqual((ushort)1, done.result[0], "cleared");
                Assert.Contains(ServerRoutine.CountText1 + "1" + ServerRoutine.CountText2 + "2", done.message, "count note");
                Assert.AreEqual(0, f.server.IncomingRequests("u2").Count, "nothing left");

                f.server.AddGateHelper("u1", "f1", "15");
                Reports helpers = new Reports();
                foreach (object step in f.Run(s.Request08("u1", helpers.Map, helpers.Status))) yield return step;
                helpers.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "08");
                Assert.AreEqual("15", helpers.MapResult["f1"], "helper");

                Reports used = new Reports();
                foreach (object step in f.Run(s.Request09("u1", used.Answer, used.Status))) yield return step;
                used.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "09");
                Assert.AreEqual(true, used.result[0], "09 answer");
                Assert.AreEqual(1, f.server.GateUses("u1"), "gate use stored");

                f.server.AddGiftCode("GIFT1", 1, 25, "coins");
                Reports gift = new Reports(), unknown = new Reports(), claim = new Reports();
                foreach (object step in f.Run(s.Request10("u1", "GIFT1", gift.Gift, gift.Status))) yield return step;
                gift.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "10");
                Assert.AreEqual("u1|GIFT1|True|25|coins", string.Join("|", Array.ConvertAll(gift.result, o => o.ToString())), "gift");
                foreach (object step in f.Run(s.Request10("u1", "NOPE", unknown.Gift, unknown.Status))) yield return step;
                unknown.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "10 unknown");
                Assert.AreEqual(0, unknown.resultCalls, "no result for ok = 0");
                foreach (object step in f.Run(s.Request11("u1", "GIFT1", 25, "coins", claim.Claim, claim.Status))) yield return step;
                claim.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "11");
                Assert.AreEqual("25|coins", string.Join("|", Array.ConvertAll(claim.result, o => o.ToString())), "the caller's values");
                Assert.IsTrue(f.server.GiftClaimed("GIFT1"), "claimed");

                Dictionary<string, byte[]> files = new Dictionary<string, byte[]>();
                files.Add("level5.bytes", new byte[] { 1, 2, 3 });
                files.Add("empty.bytes", new byte[0]);
                f.server.SetPack("quarn3v2", files);
                Reports pack = new Reports(), held = new Reports();
                foreach (object step in f.Run(s.Request12("u1", "", false, pack.Pack, pack.Status))) yield return step;
                pack.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "12");
                Assert.AreEqual("quarn3v2", pack.result[0], "pack name");
                Dictionary<string, byte[]> got = (Dictionary<string, byte[]>)pack.result[1];
                Assert.AreEqual("01-02-03", BitConverter.ToString(got["level5.bytes"]), "file bytes");
                Assert.AreEqual(0, got["empty.bytes"].Length, "empty file");
                foreach (object step in f.Run(s.Request12("u1", "quarn3v2", false, held.Pack, held.Status))) yield return step;
                held.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "12, pack held");
                Assert.AreEqual(Request12Routine.Base + Request12Routine.EmptyReplyNote, held.message, "empty-reply note");
                Assert.AreEqual(0, held.resultCalls, "no result for an empty reply");
            }
        }

        [Test]
        public static IEnumerator TheTestRequestLogsTheReplyAndTheSumsOfTheSentText()
        {
            using (ServerFixture f = new ServerFixture())
            {
                string heard = null;
                foreach (object step in f.Run(ServerFixture.Client.Request01("123456789", delegate(string m) { heard = m; }))) yield return step;
                Assert.AreEqual(Request01Routine.ReplyLabel + GameServerStandIn.TestReplyPrefix + "123456789" + Request01Routine.Separator +
                                Request01Routine.TestLabel + "3421780262" + Request01Routine.CrcLabel + "cbf43926" + Request01Routine.Md5Label +
                                "25f9e794323b453885f5181f1b624d0b", heard, "message");
                Assert.AreEqual("123456789", f.server.Requests()[0].Field(ServerProtocol.FieldTest), "the sent field");
            }
        }
    }
}
