using System.Collections;
using QuarnEngine;

namespace QuarnTests.Map
{
    // The level path of one episode: labels, marker and stars by the level reached, its locks,
    // reloads, the intro clip, and its late label refresh.
    public class LevelPathTests
    {
        static MapEpisodeView IdleView(int episodeCount)
        {
            GameObject o = new GameObject("Episode view data");
            o.SetActive(false);
            MapEpisodeView view = o.AddComponent<MapEpisodeView>();
            view.episodeCount = episodeCount;
            return view;
        }

        [Test]
        public static void TheLevelReachedDecidesLabelsMarkerAndStars()
        {
            using (new KeptState())
            {
                // level reached, unlocked level, gate stage; labels shown, markers lit, stars of
                // the slots of levels 16..20
                object[][] cases =
                {
                    new object[] { 20, 30, -1, "111100000000000", "000010000000000", "111 110 100 000 000" },
                    new object[] { 20, 30, 0, "111100000000000", "000010000000000", "111 110 100 000 110" },
                    new object[] { 30, 30, 0, "111111111111111", "000000000000000", "111 110 100 000 110" },
                };
                GameState.levelStars = new int[225];
                GameState.levelStars[15] = 3;
                GameState.levelStars[16] = 2;
                GameState.levelStars[17] = 1;
                GameState.levelStars[19] = 2;
                foreach (object[] c in cases)
                {
                    GameState.level = (int)c[0];
                    GameState.unlockedLevel = (int)c[1];
                    GameState.gateStage = (int)c[2];
                    string what = "level " + c[0] + ", gate " + c[2];
                    LevelPathView page = Fixtures.Page(IdleView(15));
                    page.SetLevel(16);
                    Assert.AreEqual((string)c[3], Fixtures.Active(page.labelRoot), what + ": labels");
                    Assert.AreEqual((string)c[4], Fixtures.Enabled(page.markerRoot), what + ": markers");
                    string stars = "";
                    for (int i = 0; i < 5; i++)
                        stars += (i > 0 ? " " : "") + Fixtures.Stars(page.slotCache[i]);
                    Assert.AreEqual((string)c[5], stars, what + ": stars");
                    Assert.IsTrue(page.slotCache[3].parent == page.labelRoot.GetChild(3), what + ": a slot hides with its label");
                }
            }
        }

        [Test]
        public static void LocksFollowTheEpisodeLimitAndTheLevelReached()
        {
            using (new KeptState())
            {
                GameState.level = 10;
                LevelPathView second = Fixtures.Page(IdleView(15));
                second.SetLevel(16);
                second.UpdateLock(false);
                Assert.IsFalse(second.levelLocked, "the episode at 16 is never forced into the level lock");
                LevelPathView third = Fixtures.Page(IdleView(15));
                third.SetLevel(31);
                third.UpdateLock(false);
                Assert.IsTrue(third.levelLocked, "the episode at 31 lies beyond the level reached");

                GameState.level = 240;
                LevelPathView last = Fixtures.Page(IdleView(15));
                last.SetLevel(226);
                Assert.IsFalse(last.episodeLocked || last.levelLocked, "226 lies within the limit of 240");
                LevelPathView beyond = Fixtures.Page(IdleView(15));
                beyond.SetLevel(241);
                Assert.IsTrue(beyond.episodeLocked && beyond.levelLocked, "241 lies beyond the limit");
                beyond.SetLocked(false);
                beyond.UpdateLock(false);
                Assert.IsTrue(beyond.episodeLocked && beyond.levelLocked, "the limit cannot be unlocked");
            }
        }

        [Test]
        public static void AnEpisodeIsLoadedOnceAndItsIntroPlaysOnce()
        {
            using (new KeptState())
            using (LogCapture log = new LogCapture())
            {
                LevelPathView page = Fixtures.Page(IdleView(15));
                GameObject back = new GameObject("background");
                page.background = back.AddComponent<ResourceMeshLoader>();
                page.SetLevel(16);
                page.SetLevel(16);
                int loads = 0;
                foreach (string m in log.Messages)
                    if (m.IndexOf(LevelPathView.backgroundPrefix + "2") >= 0)
                        loads++;
                Assert.AreEqual(1, loads, "the background of episode 2 is asked for once: " + log.All);
                Assert.AreEqual(LevelPathView.backgroundPrefix + "2", page.background.resourceName, "the background named by the episode");

                GameObject figure = new GameObject("episode animation");
                figure.SetActive(false);
                page.episodeAnimation = figure.AddComponent<MeshAnimation>();
                page.PlayIntroClip();
                Assert.IsTrue(page.introPlayed, "the intro played");
                page.episodeAnimation.frameIndex = 7;
                page.PlayIntroClip();
                Assert.AreEqual(7, page.episodeAnimation.frameIndex, "a second call without a new episode does nothing");
                page.SetLevel(31);
                Assert.IsFalse(page.introPlayed, "a new episode may play its intro again");
            }
        }

        // A page whose world has no background loaded warns and looks again 0.05 s later, once:
        // a world loaded meanwhile is taken then; one still missing is handed to the episode
        // view's warning, and the page does not keep asking.
        [Test]
        public static IEnumerator AMissingWorldIsLookedForOnceMoreThenReported()
        {
            bool[] loadedMeanwhile = { true, false };
            using (new KeptState())
            using (LogCapture log = new LogCapture())
                foreach (bool loaded in loadedMeanwhile)
                {
                    log.Messages.Clear();
                    MapEpisodeView view = IdleView(15);
                    view.worldStarts = new int[] { 1 };
                    view.backgroundIds = new int[] { 1, 5 };
                    LevelPathView page = Fixtures.Page(view);
                    page.SetLevel(16);
                    Assert.IsFalse(page.themeFound, loaded + ": world 2 not there");
                    if (loaded)
                        view.backgroundIds[1] = 2;
                    float until = Time.time + 0.4f;
                    while (Time.time < until)
                        yield return null;
                    int pageWarnings = 0, viewWarnings = 0;
                    foreach (string m in log.Messages)
                    {
                        if (m == LevelPathView.missingThemeWarning + "2")
                            pageWarnings++;
                        if (m == MapEpisodeView.themeWarning + "2")
                            viewWarnings++;
                    }
                    Assert.AreEqual(1, pageWarnings, loaded + ": the page warns once: " + log.All);
                    Assert.AreEqual(loaded ? 0 : 1, viewWarnings, loaded + ": the episode view told when still missing: " + log.All);
                    Assert.AreEqual(loaded, page.themeFound, loaded + ": found on the second look");
                    if (loaded)
                        Assert.AreEqual(1, page.themeIndex, "the slot that holds world 2");
                    Object.Destroy(page.gameObject);
                    Object.Destroy(view.gameObject);
                }
        }

        static AtlasSprite Label(string name)
        {
            GameObject o = new GameObject(name);
            return o.AddComponent<AtlasSprite>();
        }

        [Test]
        public static IEnumerator TheLateRefreshRebuildsTheLabelsPresentThen()
        {
            AtlasSprite a = Label("a"), gone = Label("gone"), c = Label("c"), replacement = Label("replacement");
            GameObject o = new GameObject("Path page");
            o.SetActive(false);
            LevelPathView view = o.AddComponent<LevelPathView>();
            yield return null;
            view.labels = new AtlasSprite[] { a, null, gone, c };
            Object.Destroy(gone.gameObject);
            yield return null;
            LevelPathView.RefreshRoutine routine = new LevelPathView.RefreshRoutine(view);
            Assert.IsTrue(routine.MoveNext() && routine.Current is WaitForSeconds, "it waits first");
            a.frontGlyphs = c.frontGlyphs = null;
            Assert.IsFalse(routine.MoveNext(), "then it ends");
            Assert.IsTrue(a.frontGlyphs != null && c.frontGlyphs != null, "the present labels are rebuilt, the empty and destroyed slots skipped");

            routine = new LevelPathView.RefreshRoutine(view);
            routine.MoveNext();
            view.labels = new AtlasSprite[] { replacement };
            a.frontGlyphs = replacement.frontGlyphs = null;
            routine.MoveNext();
            Assert.IsTrue(replacement.frontGlyphs != null, "the array the view holds after the wait is rebuilt");
            Assert.IsTrue(a.frontGlyphs == null, "not the one it held before");
        }

        // Two started views with one label each; one view is destroyed during the wait.
        [Test]
        public static IEnumerator ADestroyedViewRebuildsNothing()
        {
            LevelPathView[] views = new LevelPathView[2];
            AtlasSprite[] labels = new AtlasSprite[2];
            for (int k = 0; k < 2; k++)
            {
                GameObject o = new GameObject("Path page " + k);
                o.SetActive(false);
                views[k] = o.AddComponent<LevelPathView>();
                views[k].labelRoot = Fixtures.Root("labels", o.transform);
                labels[k] = Label("label");
                labels[k].transform.parent = views[k].labelRoot;
                o.SetActive(true);
            }
            yield return null;
            yield return null;
            labels[0].frontGlyphs = labels[1].frontGlyphs = null;
            Object.Destroy(views[1]);
            float until = Time.time + 1.0f;
            while (Time.time < until)
                yield return null;
            Assert.IsTrue(labels[0].frontGlyphs != null, "the live view rebuilt its label 0.8 s after its start");
            Assert.IsTrue(labels[1].frontGlyphs == null, "the destroyed view's routine stopped with it");
        }
    }
}
