using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The online services end to end: the bundle's settings name the stand-in server (a
    // process of its own) and its picture service, the bundle's social network script logs the
    // player in with three friends. Log-in, friends on the map, the server's copy restored, the
    // map reloaded, and the next upload carries the restored state; a pack named "../x" and a
    // server language the game lacks change nothing.
    public class SocialProcessTests
    {
        static IEnumerable Frames(Func<bool> done, string what)
        {
            DateTime end = DateTime.UtcNow.AddSeconds(60);
            while (!done())
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("waited 60 s for " + what);
                yield return null;
            }
        }

        [Test]
        public static IEnumerator ALogInRestoresTheServersCopyAndTheNextUploadCarriesIt()
        {
            TextTable.Load(LanguageCode.English);
            string language = GameState.language;
            ProgramSettings settings = ProgramSettings.Current;
            Assert.IsTrue(ProgramSettings.IsUsableServerAddress(settings.serverBase1) && settings.picturePrefix.Length > 0, "the bundle names the stand-in");
            string outside = Path.GetFullPath(Path.Combine(GameState.LevelPackRoot(), "../x"));

            GameObject hubObject = new GameObject("Social Hub");
            hubObject.AddComponent<SocialNetworkPrimary>();
            ProfilePictureLoader loader = hubObject.AddComponent<ProfilePictureLoader>();
            hubObject.AddComponent<SocialHub>();
            new GameObject("Map").AddComponent<WorldMap>();
            GameAppController app = new GameObject("App").AddComponent<GameAppController>();
            app.pictureLoader = loader;
            foreach (object s in Frames(() => app.initialised, "the start")) yield return s;

            Stopwatch clock = Stopwatch.StartNew();
            app.ConnectSocial(SocialType.Primary);
            foreach (object s in Frames(() => WorldMap.Instance.friendsShown.Count == 3 && loader.atlasLoaded, "the friends on the map")) yield return s;
            clock.Stop();
            QuarnEngine.Debug.Log("Log-in to friends on the map over loopback: " + clock.ElapsedMilliseconds + " ms");
            Assert.AreEqual("ann", WorldMap.Instance.friendsShown[4], "a friend at her level");
            Assert.IsTrue(SocialHub.Instance.ForNetwork11(SocialType.Primary)["ann"].picture != null, "her picture");
            Assert.IsFalse(Directory.Exists(outside), "the pack named ../x stays out of the folder above");

            foreach (object s in Frames(() => app.alerts.Count > 0, "the restore question")) yield return s;
            Assert.Contains(TextTable.Get(TextKeys.SummaryLevel) + ": 30", app.alerts[0], "the server's level asked about");
            app.ApplyServerProgress();
            foreach (object s in Frames(() => !app.restoringProgress, "the map scene")) yield return s;
            Assert.AreEqual(30, GameState.level, "the restored level");
            Assert.AreEqual(language, GameState.language, "an unknown server language changes nothing");
            app.PostProgress(false);
            // The upload is answered before a later fetch on the same server: wait for the
            // server's copy to show the restored state again, now as uploaded.
            string state = null;
            DateTime end = DateTime.UtcNow.AddSeconds(60);
            while (state == null || state.IndexOf("language:xx;") >= 0)
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("the upload did not reach the server: " + state);
                bool done = false;
                IEnumerator fetch = Server.GetInstance().Request03("me", Server.DataKind.State, false,
                                                                   delegate(string t, uint n) { state = t; },
                                                                   delegate { done = true; });
                app.StartCoroutine(fetch);
                foreach (object s in Frames(() => done, "the fetch")) yield return s;
            }
            Assert.Contains("level:30;", state, "the upload carries the restored level");
            Assert.Contains("coins:77;", state, "and the restored coins");
        }
    }
}
