using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    public class ProcessRoutineHost : MonoBehaviour
    {
    }

    // The game-server client against the stand-in server as a process of its own, reached
    // through the program settings of the bundle (RunServerProcessTests.sh writes its settings
    // asset with the server's address and starts the server with this seed and these faults:
    // 09 no reply, 06 a cut connection, 08 a bad checksum, 02 a negative answer, 05 a stall of
    // 0.4 s, 04 a payload cut to one byte).
    public class ServerProcessTests
    {
        sealed class Report
        {
            public int statuses, results;
            public Server.ConnectionStatus connection;
            public Server.TransactionStatus transaction;
            public string message;
            public object result;
        }

        static Server.StatusCallback Status(Report r)
        {
            return delegate(Server.ConnectionStatus c, Server.TransactionStatus t, string m)
            {
                r.statuses++;
                r.connection = c;
                r.transaction = t;
                r.message = m;
            };
        }

        static IEnumerable Run(ProcessRoutineHost host, ServerRoutine routine)
        {
            host.StartCoroutine(routine);
            DateTime end = DateTime.UtcNow.AddSeconds(30);
            while (routine.State != -1)
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("the request did not end within 30 s");
                // A few frames a step: the runner counts steps, and frames of an empty scene are short.
                yield return new WaitForSeconds(0.05f);
            }
        }

        static void Expect(Report r, Server.ConnectionStatus c, Server.TransactionStatus t, int results, string what)
        {
            Assert.AreEqual(1, r.statuses, what + ": one status report");
            Assert.AreEqual(c, r.connection, what + ": connection (" + r.message + ")");
            Assert.AreEqual(t, r.transaction, what + ": transaction (" + r.message + ")");
            Assert.AreEqual(results, r.results, what + ": result calls");
        }

        [Test]
        public static IEnumerator EveryRequestAndItsScriptedFaultThroughTheSettingsAsset()
        {
            ProgramSettings settings = ProgramSettings.Current;
            Assert.IsTrue(settings.serverBase1.StartsWith("http://127.0.0.1:"), "the bundle's settings name the stand-in: " + settings.serverBase1);
            Server s = Server.GetInstance();
            s.SetServerSwitch(0);
            ProcessRoutineHost host = new GameObject("host").AddComponent<ProcessRoutineHost>();
            Dictionary<string, string> handled = new Dictionary<string, string>();
            handled.Add("ann", "12");

            Report up = new Report(), upNegative = new Report();
            foreach (object step in Run(host, s.Request02("bob", 9, "name:Bob;", "index:0,score:5,stars:1;", "level:9;", false, delegate(bool a) { up.results++; up.result = a; }, Status(up)))) yield return step;
            Expect(up, Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, 1, "02 negative");
            Assert.AreEqual(false, up.result, "02 answer");
            foreach (object step in Run(host, s.Request02("bob", 9, "name:Bob;", "index:0,score:5,stars:1;", "level:9;", false, delegate(bool a) { upNegative.results++; upNegative.result = a; }, Status(upNegative)))) yield return step;
            Expect(upNegative, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "02");

            Report summary = new Report();
            foreach (object step in Run(host, s.Request03("ann", Server.DataKind.Summary, false, delegate(string t, uint n) { summary.results++; summary.result = t + "/" + n; }, Status(summary)))) yield return step;
            Expect(summary, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "03");
            Assert.AreEqual("name:Ann;id:ann;level:12;coins:40;/3", summary.result, "03 summary of the seed");

            Report cut = new Report(), friends = new Report();
            foreach (object step in Run(host, s.Request04("bob", new string[] { "ann" }, delegate(Dictionary<string, string> m) { cut.results++; }, Status(cut)))) yield return step;
            Expect(cut, Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, 0, "04 cut to one byte");
            foreach (object step in Run(host, s.Request04("bob", new string[] { "ann" }, delegate(Dictionary<string, string> m) { friends.results++; friends.result = m["ann"]; }, Status(friends)))) yield return step;
            Expect(friends, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "04");
            Assert.AreEqual("index:11,score:900,stars:3;", friends.result, "ann's results");

            Report stalled = new Report();
            foreach (object step in Run(host, s.Request05("bob", new string[] { "ann" }, "9", delegate(ushort n) { stalled.results++; }, Status(stalled)))) yield return step;
            Expect(stalled, Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, 0, "05 after a stall");

            Report dropped = new Report(), incoming = new Report();
            foreach (object step in Run(host, s.Request06("bob", delegate(Dictionary<string, string> m) { dropped.results++; }, Status(dropped)))) yield return step;
            Expect(dropped, Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, 0, "06 cut connection");
            Assert.Contains(ServerRoutine.ErrorPrefix, dropped.message, "06 error text");
            foreach (object step in Run(host, s.Request06("bob", delegate(Dictionary<string, string> m) { incoming.results++; incoming.result = m["ann"]; }, Status(incoming)))) yield return step;
            Expect(incoming, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "06");
            Assert.AreEqual("12", incoming.result, "ann's request");

            Report done = new Report();
            foreach (object step in Run(host, s.Request07("bob", handled, delegate(ushort n) { done.results++; done.result = n; }, Status(done)))) yield return step;
            Expect(done, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "07");
            Assert.AreEqual((ushort)1, done.result, "cleared");

            Report mismatch = new Report();
            foreach (object step in Run(host, s.Request08("bob", delegate(Dictionary<string, string> m) { mismatch.results++; }, Status(mismatch)))) yield return step;
            Expect(mismatch, Server.ConnectionStatus.ChecksumMismatch, Server.TransactionStatus.NotCompleted, 0, "08 bad checksum");

            Report silent = new Report();
            foreach (object step in Run(host, s.Request09("bob", delegate(bool a) { silent.results++; }, Status(silent)))) yield return step;
            Expect(silent, Server.ConnectionStatus.NoConnection, Server.TransactionStatus.NotCompleted, 0, "09 no reply");

            Report gift = new Report(), claim = new Report();
            foreach (object step in Run(host, s.Request10("bob", "WELCOME", delegate(string u, string c, bool f, byte v, string t) { gift.results++; gift.result = v + " " + t; }, Status(gift)))) yield return step;
            Expect(gift, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "10");
            Assert.AreEqual("50 coins", gift.result, "the gift");
            foreach (object step in Run(host, s.Request11("bob", "WELCOME", 50, "coins", delegate(byte v, string t) { claim.results++; }, Status(claim)))) yield return step;
            Expect(claim, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "11");

            Report pack = new Report();
            foreach (object step in Run(host, s.Request12("bob", "", false, delegate(string n, Dictionary<string, byte[]> files) { pack.results++; pack.result = n + " " + files.Count; }, Status(pack)))) yield return step;
            Expect(pack, Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, 1, "12");
            Assert.AreEqual("quarn3v2 2", pack.result, "the seed's pack");
            // The ended routines' coroutine handles are released by their finalisers.
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
