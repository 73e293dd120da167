using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using QuarnEngine;
using QuarnTests;
using ServerNamespace;

namespace QuarnBenchmarks
{
    // The scene flow's costs in the release player on the game bundle, each against its baseline
    // in the same run, interleaved, as medians of real time:
    //  - a scene change to the menu through the loading scene (its overlay, memory release and
    //    additive load) against loading the menu directly, until the menu's camera is there
    //    (and the same again with each change begun from a menu that has drawn half a second);
    //  - request 04 (500 friend ids, a 500-entry reply, the stand-in server on loopback) against a
    //    bare WWW post of a body of the same bytes to the same server, until the reply is in.
    public class SceneFlowBenchmark
    {
        // A round lasts the overlay's fade, about 1.8 s of headless frames: nine fit in the test
        // runner's frame limit.
        const int SceneRounds = 9;
        const int RequestRounds = 40;

        static double Median(List<double> samples)
        {
            samples.Sort();
            int n = samples.Count;
            return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
        }

        static double Milliseconds(long ticks) { return ticks * 1000.0 / Stopwatch.Frequency; }

        static IEnumerable UntilMenu(List<double> into)
        {
            long start = Stopwatch.GetTimestamp();
            string camera = "Menu Camera";
            // A replacing load can swap the old camera for the new one between two frames, so the
            // new scene is told by a camera other than the one there now.
            GameObject old = GameObject.Find(camera);
            int oldId = old != null ? old.GetInstanceID() : 0;
            for (;;)
            {
                GameObject now = GameObject.Find(camera);
                if (now != null && now.GetInstanceID() != oldId)
                    break;
                yield return null;
            }
            into.Add(Milliseconds(Stopwatch.GetTimestamp() - start));
        }

        // Rounds of a direct load of the menu, then (after `settleFrames` frames of the new menu)
        // a change to it through the loading scene, each timed until the menu's camera is
        // there; prints the medians under `name`.
        static IEnumerable SceneChangeRounds(string name, int settleFrames)
        {
            string menu = ProgramSettings.Current.menuScene;
            Application.LoadLevel(menu);
            for (int i = 0; i < 5; i++)
                yield return null;
            List<double> through = new List<double>(), direct = new List<double>();
            for (int round = 0; round < SceneRounds; round++)
            {
                Application.LoadLevel(menu);
                foreach (object step in UntilMenu(direct)) yield return step;
                for (int i = 0; i < settleFrames; i++)
                    yield return null;
                DisplayBootstrap.LoadThroughLoadingScene(menu);
                foreach (object step in UntilMenu(through)) yield return step;
                // The overlay finishes (fades and goes) before the next round.
                while (GameObject.Find("Loading Overlay") != null)
                    yield return null;
            }
            double t = Median(through), d = Median(direct);
            Console.WriteLine(name + ": " + t.ToString("F2") + " ms, direct load: " + d.ToString("F2") + " ms, ratio " + (t / d).ToString("F3"));
        }

        [Test]
        public static IEnumerator ASceneChangeThroughTheLoadingSceneAgainstALoadOfTheScene()
        {
            foreach (object step in SceneChangeRounds("scene change through loading", 0)) yield return step;
        }

        // The same two changes, each begun from a menu that has drawn half a second of frames
        // since it came in (its animations have loaded their clips, and the unused-asset walks
        // those loads queue have run, a few frames after it arrives). Above, the change through
        // the loading scene begins in the frame the direct load's menu arrives, so its time also
        // holds that new menu's first frame, which the direct load's time (begun from a menu
        // that has stood through the overlay's fade) does not.
        [Test]
        public static IEnumerator ASceneChangeThroughTheLoadingSceneAgainstALoadOfTheSceneBothFromASettledMenu()
        {
            foreach (object step in SceneChangeRounds("scene change through loading from a settled menu", 30)) yield return step;
        }

        [Test]
        public static IEnumerator Request04AgainstABareWWWPostOfTheSameBytes()
        {
            GameServerStandIn server = new GameServerStandIn(GameState.appId, "benchmark");
            server.Start();
            ProgramSettings settings = new ProgramSettings();
            settings.serverBase1 = server.ServerBase;
            settings.serverSigningText = "benchmark";
            ProgramSettings.Install(settings);
            Server client = Server.GetInstance();
            client.SetServerSwitch(0);
            string[] ids = new string[500];
            for (int i = 0; i < ids.Length; i++)
            {
                ids[i] = "friend" + i.ToString("000");
                server.SetUser(ids[i], "", "index:" + i + ",score:" + (1000 + i) + ",stars:" + (i % 4) + ";", "", 0);
            }
            GameObject host = new GameObject("Host");
            RoutineHostB runner = host.AddComponent<RoutineHostB>();
            List<double> routine = new List<double>(), bare = new List<double>();
            string address = client.BaseAddress + ServerProtocol.Path04;
            int entries = 0;
            for (int round = 0; round < RequestRounds; round++)
            {
                long start = Stopwatch.GetTimestamp();
                bool done = false;
                Request04Routine r = client.Request04("player", ids, delegate(Dictionary<string, string> m) { entries = m.Count; },
                                                      delegate(Server.ConnectionStatus c, Server.TransactionStatus s, string msg) { done = true; });
                runner.StartCoroutine(r);
                while (!done)
                    yield return null;
                if (round > 0)
                    routine.Add(Milliseconds(Stopwatch.GetTimestamp() - start));

                // The same form, signed afresh (the server takes a nonce once), posted bare.
                int nonce = Server.DrawNonce();
                WebForm form = new WebForm();
                form.AddField(ServerProtocol.FieldUser, "player");
                form.AddField(ServerProtocol.FieldData, ServerProtocol.Join(ids));
                form.AddField(ServerProtocol.FieldSignature, ServerProtocol.Signature("benchmark", nonce, "player"));
                form.AddField(ServerProtocol.FieldNonce, nonce);
                start = Stopwatch.GetTimestamp();
                WWW www = new WWW(address, form);
                while (!www.isDone)
                    yield return null;
                byte[] reply = www.bytes;
                if (round > 0)
                    bare.Add(Milliseconds(Stopwatch.GetTimestamp() - start));
                www.Dispose();
                if (reply.Length < 1000)
                    throw new AssertionException("a short bare reply: " + reply.Length);
            }
            server.Dispose();
            if (entries != 500)
                throw new AssertionException("the routine decoded " + entries + " entries");
            double t = Median(routine), b = Median(bare);
            Console.WriteLine("request 04 (500 ids, 500 entries): " + t.ToString("F2") + " ms, bare WWW post: " + b.ToString("F2") + " ms, ratio " + (t / b).ToString("F3"));
        }
    }

    public class RoutineHostB : MonoBehaviour
    {
    }
}
