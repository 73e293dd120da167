using System.Collections;
using QuarnEngine;

namespace QuarnTests.Map
{
    // The episode carousel: its world configuration, the background choice and eviction, the
    // range labels and arrows, the turn, the figures and their reactions.
    public class EpisodeViewTests
    {
        static MapEpisodeView IdleView()
        {
            GameObject o = new GameObject("Episode view");
            o.SetActive(false);
            MapEpisodeView view = o.AddComponent<MapEpisodeView>();
            view.episodeCount = 15;
            return view;
        }

        [Test]
        public static void TheWorldConfigurationIsTwoLinesOfNumbersOrNothing()
        {
            // text; world starts and thresholds read (empty when refused); whether a warning is logged
            object[][] cases =
            {
                new object[] { "2,4,8\n3,5", "2 4 8", "3 5", false },
                new object[] { "2, 4\n-1", "2 4", "-1", false },
                new object[] { "2,4\n3,5\n", "", "", true },
                new object[] { "2,4", "", "", true },
                new object[] { "2,x\n3", "", "", true },
                new object[] { "2,4\n3,", "", "", true },
                new object[] { "", "", "", true },
            };
            MapEpisodeView view = IdleView();
            foreach (object[] c in cases)
            {
                string text = (string)c[0];
                view.worldStarts = new[] { 9 };
                view.preloadThresholds = new[] { 9 };
                using (LogCapture log = new LogCapture())
                {
                    view.ReadConfig(text);
                    Assert.AreEqual((string)c[1], Join(view.worldStarts), "<" + text + ">: world starts");
                    Assert.AreEqual((string)c[2], Join(view.preloadThresholds), "<" + text + ">: thresholds");
                    Assert.AreEqual((bool)c[3], log.Has(MapEpisodeView.configWarning), "<" + text + ">: warned " + log.All);
                }
            }
            view.ReadConfig("2,4\n3,5\n");
            Assert.AreEqual(1, view.EpisodeOfLevel(200), "a refused text puts every level in world 1");
        }

        static string Join(int[] values)
        {
            string s = "";
            foreach (int v in values)
                s += (s.Length > 0 ? " " : "") + v;
            return s;
        }

        [Test]
        public static void TheEpisodeChoosesItsWorldAndTheNeighbourToKeep()
        {
            // world starts, thresholds, episode; world of its first level, target, kept
            object[][] cases =
            {
                new object[] { new[] { 2, 4 }, new[] { 3, 5 }, 0, 1, 1, 2 },
                new object[] { new[] { 2, 4 }, new[] { 3, 5 }, 2, 2, 2, 1 },
                new object[] { new[] { 2, 4 }, new[] { 3, 5 }, 3, 2, 2, 3 },
                new object[] { new[] { 2, 4 }, new[] { 3, 5 }, 4, 3, 3, 2 },
                new object[] { new[] { 2, 4 }, new[] { 3, 5 }, 5, 3, 3, 4 },
                new object[] { new[] { 2, 4 }, new[] { 3 }, 5, 3, 3, 2 },
                new object[] { new[] { 2, 4 }, new int[0], 3, 2, 2, 1 },
                new object[] { new int[0], new int[0], 9, 1, 1, 2 },
            };
            MapEpisodeView view = IdleView();
            foreach (object[] c in cases)
            {
                view.worldStarts = (int[])c[0];
                view.preloadThresholds = (int[])c[1];
                view.episode = (int)c[2];
                string what = "starts " + Join((int[])c[0]) + ", thresholds " + Join((int[])c[1]) + ", episode " + c[2];
                Assert.AreEqual((int)c[3], view.EpisodeOfLevel(15 * view.episode + 1), what + ": world");
                int target, kept;
                view.ChooseWorlds(out target, out kept);
                Assert.AreEqual((int)c[4] + "," + (int)c[5], target + "," + kept, what + ": worlds loaded");
            }
        }

        [Test]
        public static void ABackgroundEvictsTheWorldFarthestFromIt()
        {
            // slot ids before, world to load, world kept, slot ids after, warned
            object[][] cases =
            {
                new object[] { new[] { 1, 2, 3 }, 5, 2, "5 2 3", false },
                new object[] { new[] { 4, 6, 9 }, 5, 9, "5 6 9", false },
                new object[] { new[] { 3, 2 }, 3, 2, "3 2", true },
                new object[] { new[] { 7, 1 }, 3, 2, "3 1", false },
            };
            MapEpisodeView view = IdleView();
            foreach (object[] c in cases)
            {
                view.backgroundIds = (int[])((int[])c[0]).Clone();
                view.backgroundTextures = new Texture[view.backgroundIds.Length];
                view.backgroundAtlases = new PackedImage[view.backgroundIds.Length];
                using (LogCapture log = new LogCapture())
                {
                    view.LoadBackground((int)c[1], (int)c[2]);
                    string what = Join((int[])c[0]) + " + " + c[1];
                    Assert.AreEqual((string)c[3], Join(view.backgroundIds), what + ": slots");
                    Assert.AreEqual((bool)c[4], log.Has(MapEpisodeView.slotWarning), what + ": warned");
                }
            }
        }

        static MenuController Menu(out Renderer next, out Renderer previous)
        {
            GameObject o = new GameObject("Menus");
            o.SetActive(false);
            MenuController menu = o.AddComponent<MenuController>();
            menu.currentScreen = 1;
            menu.nextRangeLabel = new GameObject("next range").AddComponent<BitmapText>();
            menu.previousRangeLabel = new GameObject("previous range").AddComponent<BitmapText>();
            next = Fixtures.Quad("next arrow", null, Vector3.zero).GetComponent<Renderer>();
            previous = Fixtures.Quad("previous arrow", null, Vector3.zero).GetComponent<Renderer>();
            menu.nextEpisodeButton = next;
            menu.previousEpisodeButton = previous;
            return menu;
        }

        static float Alpha(Renderer r) { return r.GetComponent<MeshFilter>().mesh.colors[0].a; }

        [Test]
        public static void TheRangeLabelsAndArrowsFollowTheEpisode()
        {
            Renderer next, previous;
            MenuController menu = Menu(out next, out previous);
            MapEpisodeView view = IdleView();
            view.menu = menu;
            // episode; next label, previous label, next alpha, previous alpha
            object[][] cases =
            {
                new object[] { 5, "91 - 105", "61 - 75", 1.0f, 1.0f },
                new object[] { 6, "106-120", "76 - 90", 1.0f, 1.0f },
                new object[] { 0, "16 - 30", MenuController.RangePlaceholder, 1.0f, 0.5f },
                new object[] { 15, MenuController.RangePlaceholder, "211-225", 0.5f, 1.0f },
            };
            foreach (object[] c in cases)
            {
                view.episode = (int)c[0];
                view.RefreshArrows();
                string what = "episode " + c[0];
                Assert.AreEqual((string)c[1], menu.nextRangeLabel.text, what + ": next label");
                Assert.AreEqual((string)c[2], menu.previousRangeLabel.text, what + ": previous label");
                Assert.AreNear((float)c[3], Alpha(next), 0.005f, what + ": next arrow alpha");
                Assert.AreNear((float)c[4], Alpha(previous), 0.005f, what + ": previous arrow alpha");
                Assert.AreEqual((float)c[3] == 1.0f, menu.nextArrowEnabled, what + ": next arrow flag");
                Assert.AreEqual((float)c[4] == 1.0f, menu.previousArrowEnabled, what + ": previous arrow flag");
            }
        }

        [Test]
        public static void TurnsAreRefusedAtTheEndsAndWhileTurning()
        {
            MapEpisodeView view = IdleView();
            view.episode = 15;
            view.GoNext();
            Assert.IsFalse(view.flipping, "no turn past the last episode");
            view.episode = 0;
            view.GoPrevious();
            Assert.IsFalse(view.flipping, "no turn before the first");
            view.GoNext();
            Assert.AreNear(0.01f, view.offset, 1e-6f, "a turn forward starts at +0.01");
            view.offset = 40.0f;
            view.GoNext();
            Assert.AreNear(40.0f, view.offset, 1e-6f, "a second turn is refused while one runs");
            view.ResetDrag();
            view.flipping = true;
            view.offset = -30.0f;
            view.ScrollStep();
            Assert.AreEqual(0.0f, view.offset, "a turn back from episode 0 is clamped to rest");
        }

        [Test]
        public static IEnumerator ATurnLastsHalfASecondAndShowsTheNextEpisode()
        {
            using (new KeptState())
            {
                GameState.level = 20;
                MenuController.returnEpisode = -1;
                Renderer next, previous;
                MenuController menu = Menu(out next, out previous);
                GameObject o = new GameObject("Episode view");
                o.SetActive(false);
                MapEpisodeView view = o.AddComponent<MapEpisodeView>();
                view.menu = menu;
                for (int i = 0; i < 4; i++)
                {
                    view.pages[i] = Fixtures.Page(view);
                    view.pageRoots[i] = view.pages[i].transform;
                }
                o.SetActive(true);
                float settled = Time.time + 0.4f;
                while (Time.time < settled)
                    yield return null;
                Assert.AreEqual(1, view.episode, "the level reached shows its episode");
                Assert.AreEqual(14, view.episodeCount, "225 levels give episode indices 0..14: no page after level 225");
                int before = view.episode;
                view.GoNext();
                float start = Time.time;
                for (int i = 0; i < 120 && view.episode == before; i++)
                    yield return null;
                float took = Time.time - start;
                Assert.AreEqual(before + 1, view.episode, "the turn shows the next episode");
                Assert.IsTrue(took > 0.45f && took < 0.6f, "the turn took " + took + " s");
                Assert.AreEqual(15 * before + 1, view.pages[1].firstLevel - 15, "slot 1 shows the new episode");
                Assert.AreEqual((before + 1) % 2 != 0, view.parity, "the parity follows the episode");
                Assert.IsFalse(view.flipping || view.dragging, "at rest again");
            }
        }

        static MeshAnimation Figure(string name)
        {
            GameObject o = new GameObject(name);
            o.SetActive(false);
            MeshAnimation a = o.AddComponent<MeshAnimation>();
            o.SetActive(true);
            return a;
        }

        [Test]
        public static void TheFiguresStandOnTheLevelReachedOrAreParked()
        {
            using (new KeptState())
            {
                GameState.level = 20;
                GameState.gateStage = -1;
                GameState.continueOfferMode = 1;
                MapEpisodeView view = IdleView();
                for (int i = 0; i < 4; i++)
                {
                    view.pages[i] = Fixtures.Page(view);
                    view.pageRoots[i] = view.pages[i].transform;
                    view.pages[i].SetLevel(15 * i + 1);
                    GameObject holder = new GameObject("marker holder");
                    holder.transform.parent = view.pageRoots[i];
                    ScaledMeshSprite sizer = holder.AddComponent<ScaledMeshSprite>();
                    sizer.preScaleA = 2.0f;
                    sizer.preScaleB = 0.5f;
                    view.pages[i].markerHolder = holder.transform;
                }
                view.pages[1].SetLevel(16);
                view.character = Figure("character");
                view.companion = Figure("companion");
                view.episodeFigure = Figure("episode figure");
                view.PlaceFigures();
                Assert.IsTrue(view.character.transform.parent == view.pageRoots[1], "the figure stands on the page of levels 16..30");
                Assert.IsTrue(view.character.flipX, "level 20 is place 4, a mirrored place");
                Assert.AreNear(1.0f * (1.0f - 0.25f * 4 / 15.0f), view.character.sizeFactor, 1e-5f, "node size times the place's shrink");
                Assert.IsTrue(view.companion.transform.parent == view.pageRoots[1], "the companion beside it");
                Assert.AreNear(0.73f, view.episodeFigure.sizeFactor, 1e-6f, "the episode figure of episode 2");
                Assert.IsFalse(view.episodeFigure.flipX, "not mirrored in episode 2");

                GameState.level = 200;
                view.PlaceFigures();
                Assert.AreNear(20000.0f, view.character.transform.position.y, 1e-3f, "no page holds level 200: parked");
                Assert.IsFalse(view.character.enabled, "and switched off");
                Assert.AreNear(20000.0f, view.companion.transform.position.y, 1e-3f, "the companion too");
            }
        }

        [Test]
        public static void ReactionsAlternateAndNeverOverlapAndThePoseFollowsTheLives()
        {
            using (new KeptState())
            {
                MapEpisodeView view = new GameObject("Episode view").AddComponent<MapEpisodeView>();
                view.character = Figure("character");
                view.reactionVariant = 0;
                string variants = "";
                for (int i = 0; i < 3; i++)
                {
                    variants += view.reactionVariant;
                    view.PlayReaction();
                    view.PlayReaction();
                    view.EndReaction();
                }
                Assert.AreEqual("010", variants, "clips 4, 5, 4: one reaction per turn, the second refused while busy");

                // extra lives owned, lives; first pose
                int[][] cases = { new[] { 1, 3, 0 }, new[] { 1, 4, 1 }, new[] { 0, 1, 1 } };
                foreach (int[] c in cases)
                {
                    GameState.extraLivesOwned = c[0];
                    GameState.lives = c[1];
                    view.SetPose();
                    Assert.AreEqual(c[2] == 1, view.firstPose, "extra lives " + c[0] + ", lives " + c[1]);
                }
            }
        }
    }
}
