using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The application controller over frames: its start-up order against the owners that are
    // not built yet (they record what they are asked) and the stand-in game server, the level
    // pack request by the pack folders on the device, and pause and resume.
    public class ControllerTests
    {
        static GameAppController MakeController(bool withHub)
        {
            if (withHub)
            {
                GameObject social = new GameObject("Social");
                social.AddComponent<SocialNetworkPrimary>();
                social.AddComponent<SocialHub>();
            }
            return new GameObject("App").AddComponent<GameAppController>();
        }

        static IEnumerable FramesUntil(Func<bool> done, string what)
        {
            DateTime end = DateTime.UtcNow.AddSeconds(30);
            while (!done())
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("waited 30 s for " + what);
                yield return null;
            }
        }

        static string PackRoot() { return Application.persistentDataPath + "/" + LevelLoader.downloadFolderName + "/"; }

        static void ClearPacks()
        {
            if (Directory.Exists(PackRoot()))
                Directory.Delete(PackRoot(), true);
        }

        [Test]
        public static IEnumerator TheFirstStartRunsTheStartUpOnceInItsOrder()
        {
            using (ServerFixture f = new ServerFixture())
            {
                ClearPacks();
                LeastCalls.made.Clear();
                int launches = GameState.launchCount;
                GameAppController app = MakeController(true);
                Assert.IsTrue(GameAppController.Instance == app, "registered at its wake");
                Assert.IsFalse(app.initialised, "not started before its start message");
                foreach (object step in FramesUntil(() => f.server.RequestCount > 0, "the level pack request")) yield return step;
                // The hub's log: the network run, the friends' results asked for, then the pack
                // request's look-up of the user id.
                string hubLog = SocialHub.Instance.LogText();
                int run = hubLog.IndexOf(SocialHub.RunNotice), friends = hubLog.IndexOf(GameAppController.FriendsProgressNotice),
                    user = hubLog.IndexOf(SocialHub.EmptyUserIdNotice, friends < 0 ? 0 : friends);
                Assert.IsTrue(run >= 0 && friends > run && user > friends, "start-up order: " + hubLog);
                Assert.AreEqual(0, LeastCalls.made.Count, "no least-form owner asked: " + string.Join("|", LeastCalls.made.ToArray()));
                Assert.IsTrue(app.initialised, "initialised");
                Assert.AreEqual(launches + 1, GameState.launchCount, "a launch counted");
                Assert.AreEqual(launches + 1, PlayerPrefs.GetInt(GameState.Keys.launchCount, -1), "and stored");
                Assert.AreEqual(GameState.levelCount, app.friendResults.Length, "a results list per level");
                Assert.IsFalse(app.components.Contains(app), "the controller is not among its own components");
                Assert.IsTrue(app.incomingRequests != null && app.gateHelpers != null, "maps made");
                GameServerStandIn.Received pack = f.server.Requests()[0];
                Assert.AreEqual(12, pack.number, "the level pack request");
                Assert.AreEqual("", pack.Field(ServerProtocol.FieldUser), "no user id before a login");
                Assert.AreEqual(null, pack.Field(ServerProtocol.FieldPack), "no pack on the device");
                // A second start message, and Init called again, do nothing.
                app.Start();
                app.Init();
                for (int i = 0; i < 10; i++)
                    yield return null;
                Assert.AreEqual(1, f.server.RequestCount, "one level pack request");
                Assert.AreEqual(launches + 1, GameState.launchCount, "one launch");
                // A second controller is a duplicate: its object goes.
                GameAppController copy = new GameObject("App Copy").AddComponent<GameAppController>();
                yield return null;
                Assert.IsTrue(copy == null, "the copy was destroyed");
                Assert.IsTrue(GameAppController.Instance == app, "the first stays");
            }
        }

        // The first start-up of a run, before any scene read the stored state: counting the
        // launch saves the state, and what it saves is the player's progress, not the defaults.
        [Test]
        public static IEnumerator TheLaunchCountKeepsTheProgressStoredBeforeIt()
        {
            using (ServerFixture f = new ServerFixture())
            {
                ClearPacks();
                PlayerPrefs.SetInt(GameState.Keys.level, 9);
                PlayerPrefs.SetInt(GameState.Keys.coins, 240);
                PlayerPrefs.SetInt(GameState.Keys.launchCount, 3);
                GameState.loaded = false;
                GameState.level = 1;
                GameState.coins = 0;
                GameAppController app = MakeController(false);
                foreach (object step in FramesUntil(() => app.initialised, "the start-up")) yield return step;
                Assert.AreEqual(9, PlayerPrefs.GetInt(GameState.Keys.level, -1), "the stored level kept");
                Assert.AreEqual(240, PlayerPrefs.GetInt(GameState.Keys.coins, -1), "the stored coins kept");
                Assert.AreEqual(4, PlayerPrefs.GetInt(GameState.Keys.launchCount, -1), "the launch counted on the stored count");
                Assert.AreEqual(9, GameState.level, "and the state is the stored one");
                QuarnEngine.Object.Destroy(app.gameObject);
                yield return null;
            }
        }

        [Test]
        public static IEnumerator WithoutAHubTheSocialStepsAreSkipped()
        {
            using (ServerFixture f = new ServerFixture())
            {
                ClearPacks();
                LeastCalls.made.Clear();
                LogCapture log = new LogCapture();
                GameAppController app = MakeController(false);
                foreach (object step in FramesUntil(() => f.server.RequestCount > 0, "the level pack request")) yield return step;
                log.Dispose();
                Assert.IsFalse(log.Has(GameAppController.FriendsProgressNotice) || log.Has(SocialHub.RunNotice), "no social steps: " + log.All);
                Assert.AreEqual(0, LeastCalls.made.Count, "no least-form owner asked");
                Assert.AreEqual("", f.server.Requests()[0].Field(ServerProtocol.FieldUser), "an empty user id");
                Assert.IsTrue(app.initialised, "initialised");
            }
        }

        // A new install has no downloads folder: a level then reads as built in, without a
        // warning; with a pack folder that lacks the level, the same.
        [Test]
        public static void ALevelReadsAsBuiltInWithoutADownloadsFolder()
        {
            string[][] cases = { null, new string[] { GameState.appId + "v7" } };
            foreach (string[] folders in cases)
            {
                ClearPacks();
                if (folders != null)
                    foreach (string folder in folders)
                        Directory.CreateDirectory(PackRoot() + folder);
                LevelSettings settings = new LevelSettings();
                using (LogCapture log = new LogCapture())
                {
                    LevelLoader.LoadLevel(LevelTable.DefaultRow(7), null, settings);
                    string what = folders == null ? "no downloads folder" : "a pack folder without the level";
                    Assert.IsFalse(log.Has("could not be read"), what + ": " + log.All);
                    Assert.IsTrue(log.Has("Reading built-in level"), what + ": " + log.All);
                }
                Assert.IsTrue(settings.moveLimit > 0, "level 7 read");
            }
            ClearPacks();
        }

        // The pack already on the device is named only when exactly one pack folder is there.
        [Test]
        public static IEnumerator TheLevelPackRequestNamesTheOnePackOnTheDevice()
        {
            using (ServerFixture f = new ServerFixture())
            {
                ClearPacks();
                GameAppController app = MakeController(false);
                foreach (object step in FramesUntil(() => f.server.RequestCount > 0, "the start-up request")) yield return step;
                object[][] cases = {
                    new object[] { new string[0], null },
                    new object[] { new string[] { GameState.appId + "v7" }, GameState.appId + "v7" },
                    new object[] { new string[] { GameState.appId + "v7", GameState.appId + "v8" }, null },
                    new object[] { new string[] { "otherGame1" }, null },
                };
                foreach (object[] c in cases)
                {
                    ClearPacks();
                    foreach (string folder in (string[])c[0])
                        Directory.CreateDirectory(PackRoot() + folder);
                    int before = f.server.RequestCount;
                    using (LogCapture log = new LogCapture())
                    {
                        app.RequestLevelPack();
                        // No downloads folder at all is a new install's normal state.
                        Assert.IsFalse(log.Has(GameAppController.PackFolderFailedNotice), "pack folders [" + string.Join(",", (string[])c[0]) + "]: " + log.All);
                    }
                    foreach (object step in FramesUntil(() => f.server.RequestCount > before, "a pack request")) yield return step;
                    string folders = string.Join(",", (string[])c[0]);
                    Assert.AreEqual(c[1], f.server.Requests()[before].Field(ServerProtocol.FieldPack), "pack folders [" + folders + "]");
                }
                ClearPacks();
            }
        }

        [Test]
        public static IEnumerator TheAlternateServerIsChosenByTheSceneSetting()
        {
            using (ServerFixture f = new ServerFixture())
            {
                ProgramSettings.Current.serverBase2 = ProgramSettings.Current.serverBase1;
                ProgramSettings.Current.serverBase1 = "";
                GameAppController app = MakeController(false);
                app.useAlternateServer = true;
                foreach (object step in FramesUntil(() => f.server.RequestCount > 0, "the level pack request on the second server")) yield return step;
                Assert.IsTrue(Server.GetInstance().GetServerSwitch(), "switch on");
            }
        }

        [Test]
        public static IEnumerator PauseHoldsTheOrientationAndResumeRefetches()
        {
            GameAppController app = MakeController(true);
            yield return null;
            app.gateHelpers["friend"] = "15";
            LeastCalls.made.Clear();
            app.OnApplicationPause(true);
            int current = (int)Screen.orientation;
            int expected = current != 0 ? current : (Screen.width > Screen.height ? 3 : 1);
            Assert.AreEqual(expected, app.savedOrientation, "the orientation at the pause");
            Assert.IsTrue(app.orientationLocked, "locked");
            Assert.AreEqual(0, app.gateHelpers.Count, "gate helpers forgotten");
            Assert.IsTrue(app.appWasPaused, "pause seen");
            Assert.AreEqual(0, LeastCalls.made.Count, "nothing fetched while paused");

            app.appWasPaused = false;
            TestStoreBackEnd store = TestStore.Install();
            LogCapture log = new LogCapture();
            app.OnApplicationPause(false);
            log.Dispose();
            Assert.IsFalse(app.orientationLocked, "unlocked");
            Assert.AreEqual(1, store.initialisations, "without the map: the store initialised again");
            Assert.AreEqual(0, LeastCalls.made.Count, "no least-form owner asked: " + string.Join("|", LeastCalls.made.ToArray()));
            Assert.IsTrue(log.Has(GameAppController.FriendsProgressNotice), "and the friends' results");
            Assert.IsFalse(log.Has(GameAppController.OwnIdLabel), "no requests or gate help without the map");
            Assert.IsTrue(app.appWasPaused, "resume seen");

            MapEpisodeView.instance = new GameObject("Map").AddComponent<MapEpisodeView>();
            LeastCalls.made.Clear();
            log = new LogCapture();
            app.OnApplicationPause(false);
            log.Dispose();
            Assert.AreEqual(2, store.initialisations, "with the map: the store initialised again");
            Assert.AreEqual(0, LeastCalls.made.Count, "no least-form owner asked: " + string.Join("|", LeastCalls.made.ToArray()));
            string all = log.All;
            int first = all.IndexOf(GameAppController.OwnIdLabel), second = first < 0 ? -1 : all.IndexOf(GameAppController.OwnIdLabel, first + 1);
            Assert.IsTrue(first >= 0 && second > first && all.IndexOf(GameAppController.FriendsProgressNotice) > second,
                          "requests, gate help, then the friends' results: " + all);
            MapEpisodeView.instance = null;
        }

        // A purchase under way holds the orientation saved at its start, every frame. (The
        // engine's shell turns to portrait and landscape right on request; a request for
        // landscape left after another orientation ends in landscape right, so the case avoids it.)
        [Test]
        public static IEnumerator AStoreOperationHoldsTheOrientationEveryFrame()
        {
            GameAppController app = MakeController(false);
            Screen.orientation = ScreenOrientation.Portrait;
            yield return null;
            yield return null;
            Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation, "portrait to start with");
            app.savedOrientation = (int)ScreenOrientation.Portrait;
            app.storeBusy = true;
            Screen.orientation = ScreenOrientation.LandscapeRight;
            for (int i = 0; i < 4; i++)
                yield return null;
            Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation, "held by the frames");
            app.storeBusy = false;
            Screen.orientation = ScreenOrientation.LandscapeRight;
            for (int i = 0; i < 3; i++)
                yield return null;
            Assert.AreEqual(ScreenOrientation.LandscapeRight, Screen.orientation, "free once the purchase is over");
        }

        [Test]
        public static void TheProgressOverlayGoesToTheStoreFront()
        {
            GameAppController app = new GameObject("App").AddComponent<GameAppController>();
            app.ShowProgressOverlay("Restoring");
            Assert.IsTrue(StoreFront.overlayShown && StoreFront.overlayText == "Restoring", "shown with its text");
            app.HideProgressOverlay();
            Assert.IsFalse(StoreFront.overlayShown, "hidden");
        }
    }
}
