using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // What each request reports when the arguments are wrong, the address may not be used,
    // or the server's reply is missing, refused, damaged, negative or late.
    public class ServerFaultTests
    {
        delegate IEnumerator Starter(Reports r);

        static Starter Start(int request, string user)
        {
            Server s = ServerFixture.Client;
            Dictionary<string, string> handled = new Dictionary<string, string>();
            handled.Add("f1", "3");
            switch (request)
            {
                case 2: return r => s.Request02(user, 3, "a", "b", "c", false, r.Answer, r.Status);
                case 3: return r => s.Request03(user, Server.DataKind.Summary, false, r.TextCount, r.Status);
                case 4: return r => s.Request04(user, new string[] { "f1" }, r.Map, r.Status);
                case 5: return r => s.Request05(user, new string[] { "f1" }, "3", r.Count, r.Status);
                case 6: return r => s.Request06(user, r.Map, r.Status);
                case 7: return r => s.Request07(user, handled, r.Count, r.Status);
                case 8: return r => s.Request08(user, r.Map, r.Status);
                case 9: return r => s.Request09(user, r.Answer, r.Status);
                case 10: return r => s.Request10(user, "CODE", r.Gift, r.Status);
                case 11: return r => s.Request11(user, "CODE", 1, "t", r.Claim, r.Status);
                default: return r => s.Request12(user, "", false, r.Pack, r.Status);
            }
        }

        // Failed checks send nothing and report (2, 2, base text + the invalid-request note).
        [Test]
        public static IEnumerator InvalidArgumentsSendNothing()
        {
            using (ServerFixture f = new ServerFixture())
            {
                Server s = ServerFixture.Client;
                Dictionary<string, string> none = new Dictionary<string, string>();
                object[][] cases = {
                    new object[] { "02 level 0", (Starter)(r => s.Request02("u1", 0, "a", "b", "c", false, r.Answer, r.Status)), Request02Routine.Base },
                    new object[] { "02 empty text B", (Starter)(r => s.Request02("u1", 2, "a", "", "c", false, r.Answer, r.Status)), Request02Routine.Base },
                    new object[] { "02 no user", (Starter)(r => s.Request02(null, 2, "a", "b", "c", false, r.Answer, r.Status)), Request02Routine.Base },
                    new object[] { "02 no result callback", (Starter)(r => s.Request02("u1", 2, "a", "b", "c", false, null, r.Status)), Request02Routine.Base },
                    new object[] { "03 empty user", (Starter)(r => s.Request03("", Server.DataKind.State, false, r.TextCount, r.Status)), Request03Routine.BaseA + "State" + Request03Routine.BaseB },
                    new object[] { "04 no ids", (Starter)(r => s.Request04("u1", new string[0], r.Map, r.Status)), Request04Routine.Base },
                    new object[] { "04 null ids", (Starter)(r => s.Request04("u1", null, r.Map, r.Status)), Request04Routine.Base },
                    new object[] { "05 empty text", (Starter)(r => s.Request05("u1", new string[] { "f" }, "", r.Count, r.Status)), Request05Routine.Base },
                    new object[] { "07 empty map", (Starter)(r => s.Request07("u1", none, r.Count, r.Status)), Request07Routine.Base },
                    new object[] { "10 no code", (Starter)(r => s.Request10("u1", "", r.Gift, r.Status)), Request10Routine.Base },
                    new object[] { "11 no code", (Starter)(r => s.Request11("u1", null, 1, "t", r.Claim, r.Status)), Request11Routine.Base },
                    new object[] { "12 no result callback", (Starter)(r => s.Request12("u1", "", false, null, r.Status)), Request12Routine.Base },
                };
                int transfers = Server.transfersStarted;
                foreach (object[] c in cases)
                {
                    Reports r = new Reports();
                    foreach (object step in f.Run(((Starter)c[1])(r))) yield return step;
                    r.Expect(Server.ConnectionStatus.InvalidRequest, Server.TransactionStatus.InvalidRequest, (string)c[0]);
                    Assert.AreEqual((string)c[2] + ServerRoutine.InvalidRequestNote, r.message, c[0] + ": message");
                    Assert.AreEqual(0, r.resultCalls, c[0] + ": no result");
                }
                // Without a status callback the report goes to the log, three lines.
                using (LogCapture log = new LogCapture())
                {
                    Reports r = new Reports();
                    foreach (object step in f.Run(s.Request03("", Server.DataKind.LevelResults, false, r.TextCount, null))) yield return step;
                    Assert.IsTrue(log.Has(Server.ConnectionStatusLabel + "LevelResults " + Server.ConnectionStatus.InvalidRequest), "connection line: " + log.All);
                    Assert.IsTrue(log.Has(Server.TransactionStatusLabel + "LevelResults " + Server.TransactionStatus.InvalidRequest), "transaction line");
                }
                Assert.AreEqual(transfers, Server.transfersStarted, "no transfer started");
                Assert.AreEqual(0, f.server.RequestCount, "the server heard nothing");
            }
        }

        // An address that is neither https nor http to 127.0.0.1, or none at all, is never
        // reached: the request takes the no-reply branch at once.
        [Test]
        public static IEnumerator OnlyHttpsOrLoopbackAddressesAreReached()
        {
            using (ServerFixture f = new ServerFixture())
            {
                string[] refused = { "", "http://example.org/", "http://127.0.0.2/", "http://127.0.0.1.example.org/", "http://127.0.0.1:1@example.org/", "ftp://127.0.0.1/", "file:///tmp/" };
                int transfers = Server.transfersStarted;
                foreach (string address in refused)
                {
                    ProgramSettings.Current.serverBase1 = address;
                    ServerFixture.Client.SetServerSwitch(0);
                    Reports r = new Reports(), pack = new Reports();
                    foreach (object step in f.Run(ServerFixture.Client.Request09("u1", r.Answer, r.Status))) yield return step;
                    r.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, "'" + address + "'");
                    Assert.AreEqual(Request09Routine.Base + ServerRoutine.NoReplyNote, r.message, address + ": message");
                    foreach (object step in f.Run(ServerFixture.Client.Request12("u1", "", false, pack.Pack, pack.Status))) yield return step;
                    pack.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, address + ": request 12");
                }
                Assert.AreEqual(transfers, Server.transfersStarted, "no transfer started");
                Assert.AreEqual(0, f.server.RequestCount, "the server heard nothing");
                string[] usable = { "https://games.example.org/", "http://127.0.0.1/", "http://127.0.0.1:8080/api/", "http://127.0.0.1" };
                foreach (string address in usable)
                    Assert.IsTrue(ProgramSettings.IsUsableServerAddress(address), address);
                // The second base is taken when the switch is 1.
                ProgramSettings.Current.serverBase1 = "";
                ProgramSettings.Current.serverBase2 = f.server.ServerBase;
                ServerFixture.Client.SetServerSwitch(1);
                Assert.IsTrue(ServerFixture.Client.GetServerSwitch(), "switch on");
                Reports second = new Reports();
                foreach (object step in f.Run(ServerFixture.Client.Request09("u1", second.Answer, second.Status))) yield return step;
                second.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "the second server");
            }
        }

        // The game bundle's own settings name no server: a default run connects nowhere.
        [Test]
        public static IEnumerator TheGamesSettingsReachNoServer()
        {
            ProgramSettings bundled = ProgramSettings.FromResources();
            Assert.AreEqual(0, bundled.refusedLines.Count, "every line taken");
            Assert.AreEqual("", bundled.serverBase1 + bundled.serverBase2 + bundled.serverTestAddress, "no server");
            Assert.AreEqual("Intro", bundled.introScene, "scene names");
            ProgramSettings previous = ProgramSettings.Current;
            ProgramSettings.Install(bundled);
            ServerFixture.Client.SetServerSwitch(0);
            int transfers = Server.transfersStarted;
            RoutineHost host = new GameObject("host").AddComponent<RoutineHost>();
            for (int n = 2; n <= 12; n++)
            {
                Reports r = new Reports();
                host.StartCoroutine(Start(n, "u1")(r));
                yield return null;
                Assert.AreEqual(1, r.statusCalls, "request " + n + " reported");
            }
            host.StartCoroutine(ServerFixture.Client.Request01("x", null));
            Assert.AreEqual(transfers, Server.transfersStarted, "nothing was sent");
            ProgramSettings.Install(previous);
            ServerFixture.Client.SetServerSwitch(0);
        }

        delegate void Check(int request, Reports r, string what);

        // Each request of 02-12 meets the fault once: one status report, checked by the rule.
        static IEnumerable EveryRequestMeets(GameServerStandIn.Fault fault, Check check)
        {
            using (ServerFixture f = new ServerFixture())
            {
                f.server.AddGiftCode("CODE", 0, 1, "t");
                for (int n = 2; n <= 12; n++)
                {
                    f.server.Script(n, fault);
                    Reports r = new Reports();
                    foreach (object step in f.Run(Start(n, "u1")(r))) yield return step;
                    string what = "request " + n + ", " + fault;
                    Assert.AreEqual(1, r.statusCalls, what + ": one status report");
                    check(n, r, what);
                }
            }
        }

        [Test]
        public static IEnumerator NoReplyBytesReportNoConnectionAndRequest12AnEmptyReply()
        {
            foreach (object step in EveryRequestMeets(GameServerStandIn.Fault.NoReply, delegate(int n, Reports r, string what)
            {
                if (n == 12)
                {
                    r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, what);
                    Assert.Contains(Request12Routine.EmptyReplyNote, r.message, what + ": empty-reply note");
                }
                else
                {
                    r.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, what);
                    Assert.Contains(ServerRoutine.NoReplyNote, r.message, what + ": no-reply note");
                }
                Assert.AreEqual(0, r.resultCalls, what + ": no result");
            })) yield return step;
        }

        // The engine drops the body of an error status, so an HTTP error is a reply without bytes.
        [Test]
        public static IEnumerator AnHttpErrorIsAReplyWithoutBytes()
        {
            foreach (object step in EveryRequestMeets(GameServerStandIn.Fault.HttpError, delegate(int n, Reports r, string what)
            {
                Assert.AreEqual(n == 12 ? Server.ConnectionStatus.Connected : Server.ConnectionStatus.NoConnection, r.connection, what);
                Assert.AreEqual(0, r.resultCalls, what + ": no result");
            })) yield return step;
        }

        // A connection cut inside the reply brings bytes and an error: the error is reported.
        [Test]
        public static IEnumerator AConnectionCutInsideTheReplyReportsTheTransferError()
        {
            foreach (object step in EveryRequestMeets(GameServerStandIn.Fault.CutConnection, delegate(int n, Reports r, string what)
            {
                r.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, what);
                Assert.Contains(ServerRoutine.ErrorPrefix, r.message, what + ": error text");
                Assert.AreEqual(0, r.resultCalls, what + ": no result");
            })) yield return step;
        }

        [Test]
        public static IEnumerator AWrongOrEmptyChecksumIsAMismatchWithoutAResult()
        {
            foreach (GameServerStandIn.Fault bad in new GameServerStandIn.Fault[] { GameServerStandIn.Fault.BadChecksum, GameServerStandIn.Fault.EmptyChecksum })
                foreach (object step in EveryRequestMeets(bad, delegate(int n, Reports r, string what)
                {
                    r.Expect(Server.ConnectionStatus.ChecksumMismatch, Server.TransactionStatus.NotCompleted, what);
                    Assert.Contains(ServerRoutine.MismatchText1, r.message, what + ": mismatch text");
                    Assert.AreEqual(0, r.resultCalls, what + ": no result");
                })) yield return step;
        }

        // A negative answer is not an error: 02 and 09 answer false, 10 hands over nothing.
        [Test]
        public static IEnumerator ANegativeAnswerIsConnectedButNotCompleted()
        {
            foreach (object step in EveryRequestMeets(GameServerStandIn.Fault.Negative, delegate(int n, Reports r, string what)
            {
                if (n == 2 || n == 9)
                {
                    r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, what);
                    Assert.AreEqual(false, r.result[0], what + ": answer false");
                }
                else if (n == 10)
                {
                    r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, what);
                    Assert.AreEqual(0, r.resultCalls, what + ": no result");
                }
            })) yield return step;
        }

        // A payload cut short after a verified checksum: every request reports once with the
        // parse note (no routine ends without a report); request 03 still hands over what it
        // read.
        [Test]
        public static IEnumerator ATruncatedPayloadIsReportedByEveryRequest()
        {
            using (ServerFixture f = new ServerFixture())
            {
                f.server.SetUser("u1", "summary", "results", "state", 4);
                f.server.SetUser("f1", "", "r", "", 0);
                f.server.AddIncomingRequest("u1", "f1", "3");
                f.server.AddGateHelper("u1", "f1", "3");
                f.server.AddGiftCode("CODE", 1, 2, "t");
                Dictionary<string, byte[]> files = new Dictionary<string, byte[]>();
                files.Add("a", new byte[] { 1, 2 });
                f.server.SetPack("quarn3v9", files);
                // The bytes kept of each payload: each cut ends inside a field of fixed size.
                int[][] cuts = { new int[] { 2, 0 }, new int[] { 3, 2 }, new int[] { 4, 1 }, new int[] { 5, 1 }, new int[] { 6, 1 }, new int[] { 7, 1 },
                                 new int[] { 8, 1 }, new int[] { 9, 0 }, new int[] { 10, 2 }, new int[] { 12, 1 } };
                foreach (int[] cut in cuts)
                {
                    int n = cut[0];
                    f.server.Script(n, GameServerStandIn.Fault.Truncate, cut[1], null);
                    Reports r = new Reports();
                    foreach (object step in f.Run(Start(n, "u1")(r))) yield return step;
                    r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "request " + n);
                    Assert.Contains(ServerRoutine.ParsePrefix, r.message, "request " + n + " parse note");
                    Assert.AreEqual(n == 3 ? 1 : 0, r.resultCalls, "request " + n + " result calls");
                    if (n == 3)
                        Assert.AreEqual("", r.result[0], "what 03 read before the end");
                }
            }
        }

        // A length that asks for more than is left gives what is left: not an error.
        [Test]
        public static IEnumerator ATextLongerThanTheReplyGivesWhatIsLeft()
        {
            using (ServerFixture f = new ServerFixture())
            {
                f.server.SetUser("u1", "summary", "results", "state", 4);
                f.server.Script(3, GameServerStandIn.Fault.Truncate, 10, null);
                Reports r = new Reports();
                foreach (object step in f.Run(Start(3, "u1")(r))) yield return step;
                r.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "short text");
                Assert.AreEqual("summ", r.result[0], "the bytes left");
                Assert.AreEqual(4u, r.result[1], "the count");
            }
        }

        // A stalled server: the routine has no time-out and waits; when the connection closes
        // without a reply it reports once, as no reply.
        [Test]
        public static IEnumerator AStalledRequestWaitsUntilTheConnectionCloses()
        {
            using (ServerFixture f = new ServerFixture())
            {
                f.server.Script(5, GameServerStandIn.Fault.Stall);
                Reports r = new Reports();
                Request05Routine routine = ServerFixture.Client.Request05("u1", new string[] { "f1" }, "3", r.Count, r.Status);
                f.host.StartCoroutine(routine);
                for (int i = 0; i < 90; i++)
                    yield return null;
                Assert.AreEqual(1, routine.State, "still waiting after 90 frames");
                Assert.AreEqual(0, r.statusCalls, "no report yet");
                f.server.ReleaseStalls();
                // The close reaches the client on the network thread's time, not in a number of
                // frames: under load three hundred unpaced frames can pass before it does.
                DateTime end = DateTime.UtcNow.AddSeconds(30);
                while (routine.State != -1 && DateTime.UtcNow < end)
                    yield return null;
                r.Expect(Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, "after the stall");
                Assert.Contains(ServerRoutine.NoReplyNote, r.message, "no-reply note");
            }
        }

        // Nonces come from the system's cryptographic source: reseeding the engine's generator
        // (as every level start does) neither repeats them nor is their draw seen in its stream.
        [Test]
        public static void NoncesAreNotDrawnFromTheEnginesRandom()
        {
            QuarnEngine.Random.seed = 1234;
            float alone = QuarnEngine.Random.value;
            QuarnEngine.Random.seed = 1234;
            int a = Server.DrawNonce();
            float after = QuarnEngine.Random.value;
            QuarnEngine.Random.seed = 1234;
            int b = Server.DrawNonce();
            Assert.AreEqual(alone, after, "the engine's stream is untouched");
            Assert.IsTrue(a != b, "a reseed does not repeat the nonce");
            Dictionary<int, bool> seen = new Dictionary<int, bool>();
            for (int i = 0; i < 2000; i++)
            {
                int n = Server.DrawNonce();
                Assert.IsTrue(n >= 1 && n <= 2147483646, "in range: " + n);
                Assert.IsFalse(seen.ContainsKey(n), "no repeat in 2000");
                seen[n] = true;
            }
        }

        [Test]
        public static void ChecksumsAreTheStandardOnes()
        {
            Assert.AreEqual(0xCBF43926u, ServerChecksum.Crc32("123456789"), "CRC-32 check value");
            Assert.AreEqual("cbf43926", ServerChecksum.Crc32TextOfBytes(Encoding.ASCII.GetBytes("123456789")), "CRC text");
            Assert.AreEqual("00000000", ServerChecksum.Crc32TextOfBytes(new byte[0]), "empty payload: never an empty text");
            Assert.AreEqual("d41d8cd98f00b204e9800998ecf8427e", ServerChecksum.Md5Hex(""), "MD5 of nothing");
            Assert.AreEqual("9e107d9d372bb6826bd81d3542a419d6", ServerChecksum.Md5HexOfBytes(Encoding.ASCII.GetBytes("The quick brown fox jumps over the lazy dog")), "MD5");
            Assert.AreEqual(256, ServerChecksum.BuildTable().Length, "table");
            Assert.AreEqual(0x77073096u, ServerChecksum.BuildTable()[1], "table entry 1");
        }

        [Test]
        public static void SettingsLinesAreReadAndBadOnesReported()
        {
            ProgramSettings s = ProgramSettings.Parse("# comment\n scene.intro = First \r\n\nserver.base1=https://a.example/\nnonsense\nscene.nowhere = x\n=novalue\n");
            Assert.AreEqual("First", s.introScene, "trimmed value, CR dropped");
            Assert.AreEqual("https://a.example/", s.serverBase1, "no spaces needed");
            Assert.AreEqual("Loading", s.loadingScene, "defaults stay");
            Assert.AreEqual(3, s.refusedLines.Count, "refused: " + string.Join("; ", s.refusedLines.ToArray()));
            Assert.Contains("line 5", s.refusedLines[0], "line numbers");
            Assert.AreEqual(0, ProgramSettings.Parse(null).refusedLines.Count, "no text");
        }
    }
}
