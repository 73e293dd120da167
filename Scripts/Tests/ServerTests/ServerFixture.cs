using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The component the routines run on.
    public class RoutineHost : MonoBehaviour
    {
    }

    // What a routine reported: every status call and every result call, in order.
    public sealed class Reports
    {
        public readonly List<string> order = new List<string>();
        public int statusCalls;
        public Server.ConnectionStatus connection;
        public Server.TransactionStatus transaction;
        public string message;
        public int resultCalls;
        public object[] result;

        public Server.StatusCallback Status
        {
            get
            {
                return delegate(Server.ConnectionStatus c, Server.TransactionStatus t, string m)
                {
                    statusCalls++;
                    connection = c;
                    transaction = t;
                    message = m;
                    order.Add("status");
                };
            }
        }

        public void Result(params object[] values)
        {
            resultCalls++;
            result = values;
            order.Add("result");
        }

        public Server.AnswerCallback Answer { get { return delegate(bool a) { Result(a); }; } }
        public Server.TextCountCallback TextCount { get { return delegate(string t, uint n) { Result(t, n); }; } }
        public Server.MapCallback Map { get { return delegate(Dictionary<string, string> m) { Result(m); }; } }
        public Server.CountCallback Count { get { return delegate(ushort n) { Result(n); }; } }
        public Server.GiftCallback Gift { get { return delegate(string u, string s, bool f, byte v, string t) { Result(u, s, f, v, t); }; } }
        public Server.ClaimCallback Claim { get { return delegate(byte v, string t) { Result(v, t); }; } }
        public Server.PackCallback Pack { get { return delegate(string n, Dictionary<string, byte[]> files) { Result(n, files); }; } }

        public void Expect(Server.ConnectionStatus c, Server.TransactionStatus t, string what)
        {
            Assert.AreEqual(1, statusCalls, what + ": one status report");
            Assert.AreEqual(c, connection, what + ": connection status");
            Assert.AreEqual(t, transaction, what + ": transaction status");
        }

        public Dictionary<string, string> MapResult { get { return (Dictionary<string, string>)result[0]; } }
    }

    // A stand-in game server on a free loopback port, with the program settings pointing at it
    // (server base, test address and signing text) and the server client rebuilt over them.
    public sealed class ServerFixture : IDisposable
    {
        public const string SigningText = "stand-in signing text";

        public readonly GameServerStandIn server;
        public readonly RoutineHost host;
        readonly ProgramSettings previous;

        public ServerFixture()
        {
            previous = ProgramSettings.Current;
            server = new GameServerStandIn(GameState.appId, SigningText);
            server.Start();
            ProgramSettings settings = new ProgramSettings();
            settings.serverBase1 = server.ServerBase;
            settings.serverTestAddress = server.TestAddress;
            settings.serverSigningText = SigningText;
            ProgramSettings.Install(settings);
            Server.GetInstance().SetServerSwitch(0);
            host = new GameObject("Routine Host").AddComponent<RoutineHost>();
            Server.nonceSource = null;
        }

        public static Server Client { get { return Server.GetInstance(); } }

        // Starts the routine and waits (frames) until it has ended.
        public IEnumerable Run(IEnumerator routine)
        {
            host.StartCoroutine(routine);
            ServerRoutine r = routine as ServerRoutine;
            DateTime end = DateTime.UtcNow.AddSeconds(30);
            while (r != null ? r.State != -1 : ((Request01Routine)routine).State != -1)
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("the request did not end within 30 s");
                yield return null;
            }
        }

        public void Dispose()
        {
            server.ReleaseStalls();
            server.Dispose();
            Assert.AreEqual(0, server.InternalErrors().Length, "stand-in errors: " + string.Join("; ", server.InternalErrors()));
            ProgramSettings.Install(previous);
            Server.GetInstance().SetServerSwitch(0);
            Server.nonceSource = null;
            if (host != null)
                UnityDestroy(host.gameObject);
            // The ended routines' coroutine handles are released by their finalisers.
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        static void UnityDestroy(QuarnEngine.Object o) { QuarnEngine.Object.Destroy(o); }
    }
}
