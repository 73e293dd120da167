using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.Map
{
    // The page-carousel map: its nodes (stars, numbers, bounce, touch, selection), what a release
    // on a node opens, the page stack, the flip, the range labels, the aspect classes, the idle
    // player of the figures, and the mesh animation's rate and fade operations they use.
    public class CarouselTests
    {
        static MapLevelNode Node(int level)
        {
            GameObject o = Fixtures.Quad("node " + level, null, Vector3.zero);
            o.SetActive(false);
            MapLevelNode node = o.AddComponent<MapLevelNode>();
            node.levelNumber = level;
            node.parts = new GameObject[5];
            for (int i = 0; i < 3; i++)
                node.parts[i] = Fixtures.Quad("star " + i, o.transform, Vector3.zero);
            return node;
        }

        [Test]
        public static void StarsNumbersAndTheBounceOfANode()
        {
            MapLevelNode node = Node(7);
            // stars; parts shown
            object[][] stars = { new object[] { 2, "110" }, new object[] { 0, "000" }, new object[] { 3, "111" } };
            foreach (object[] c in stars)
            {
                node.ShowStars((int)c[0]);
                string shown = "";
                for (int i = 0; i < 3; i++)
                    shown += node.parts[i].activeSelf ? "1" : "0";
                Assert.AreEqual((string)c[1], shown, c[0] + " stars");
            }

            node.numberBitmap = new GameObject("number").AddComponent<BitmapText>();
            node.SetNumberText("100");
            Assert.AreNear(0.9f, node.numberBitmap.scaleX, 1e-6f, "three digits are drawn smaller");
            node.SetNumberText("15");
            Assert.AreNear(1.0f, node.numberBitmap.scaleX, 1e-6f, "two digits at full size");
            Assert.AreEqual("15", node.numberBitmap.text, "the number");

            node.restScale = new Vector3(2, 2, 2);
            node.bounceTarget = node.transform;
            node.pressed = true;
            node.Bounce(0.0f);
            Assert.AreNear(1.6f, node.transform.localScale.x, 1e-5f, "the bounce starts 20 % small");
            node.Bounce(1.3f);
            Assert.AreEqual(new Vector3(2, 2, 2), node.transform.localScale, "after 1.25 s exactly the rest scale");
            Assert.IsTrue(node.bounceTarget == null && !node.pressed, "the bounce ended and the press with it");
        }

        // A node started on its page stays where the page put it, keeps its scale and its
        // animation's speed; a later refresh scales it from its rest scale.
        [Test]
        public static IEnumerator ANodeKeepsItsPlaceAndScalesFromItsRestScale()
        {
            GameObject waypoint = Fixtures.Quad("waypoint", null, new Vector3(3, 4, 5));
            MapLevelNode node = Node(8);
            node.transform.parent = waypoint.transform;
            node.transform.localPosition = new Vector3(0.25f, 0.5f, -0.75f);
            node.transform.localScale = new Vector3(2, 3, 4);
            MeshAnimation animation = node.gameObject.AddComponent<MeshAnimation>();
            animation.speed = 0.5f;
            Vector3 placed = node.transform.position;
            node.gameObject.SetActive(true);
            yield return null;
            Assert.AreEqual(placed, node.transform.position, "started where its page put it");
            Assert.AreEqual(new Vector3(2, 3, 4), node.transform.localScale, "at its own scale");
            Assert.AreEqual(new Vector3(2, 3, 4), node.restScale, "which is its rest scale");
            Assert.AreNear(0.5f, animation.speed, 1e-6f, "its animation's speed kept");
            node.Refresh(0.5f);
            Assert.AreEqual(new Vector3(1, 1.5f, 2), node.transform.localScale, "a refresh scales the rest scale");
            Assert.AreEqual(placed, node.transform.position, "and leaves the node in place");
            QuarnEngine.Object.Destroy(waypoint);
        }

        // The interface's sound player, its click on one channel.
        static UiSoundPlayer ClickPlayer()
        {
            GameObject o = new GameObject("UiSoundPlayer");
            o.AddComponent<AudioSource>();
            GameObject channel = new GameObject("Channel 0");
            channel.AddComponent<AudioSource>();
            channel.AddComponent<ComponentLookupA>();
            channel.transform.parent = o.transform;
            UiSoundPlayer player = o.AddComponent<UiSoundPlayer>();
            PlainRecordE click = new PlainRecordE();
            click.clip = AudioClip.Create("click", 800, 1, 8000, false, false);
            click.name = SoundNames.ButtonClick;
            player.clips.Add(click);
            return player;
        }

        [Test]
        public static IEnumerator AReleaseOpensTheGateTheLevelStartOrNothing()
        {
            UiSoundPlayer kept = UiSoundPlayer.instance;
            UiSoundPlayer.instance = null;
            UiSoundPlayer sounds = ClickPlayer();
            yield return null;
            try
            {
                using (new KeptState())
                {
                    GameState.level = 31;
                    GameState.unlockedLevel = 30;
                    // node level; screen opened; the node's level chosen; its click sound given
                    int[][] cases = { new[] { 31, 2, 0, 0 }, new[] { 20, 9, 1, 1 }, new[] { 32, 0, 0, 1 }, new[] { 40, 0, 0, 1 } };
                    foreach (int[] c in cases)
                    {
                        PlaySession.currentLevel = 5;
                        PlaySession.levelFileName = "before";
                        MapLevelNode node = Node(c[0]);
                        node.levelDataName = "level data " + c[0];
                        int waiting = sounds.PendingCount;
                        int screen = WorldMapBuilder.ReleaseScreen(node);
                        Assert.AreEqual(c[1], screen, "level " + c[0] + ": screen");
                        Assert.AreEqual(c[2] == 1 ? c[0] : 5, PlaySession.currentLevel, "level " + c[0] + ": level chosen");
                        Assert.AreEqual(c[2] == 1 ? "level data " + c[0] : "before", PlaySession.levelFileName, "level " + c[0] + ": level data");
                        Assert.AreEqual(c[3], sounds.PendingCount - waiting, "level " + c[0] + ": the click sound");
                    }
                    MapLevelNode current = Node(31);
                    GameState.unlockedLevel = 45;
                    Assert.AreEqual(9, WorldMapBuilder.ReleaseScreen(current), "the level reached opens its level start");
                    Assert.IsTrue(GameState.levelJustWon, "and is marked as the newest level");
                    Assert.AreEqual(9, WorldMapBuilder.ReleaseScreen(Node(30)), "an older level too");
                    Assert.IsFalse(GameState.levelJustWon, "which is not the newest");
                }
            }
            finally
            {
                UiSoundPlayer.instance = kept;
                QuarnEngine.Object.Destroy(sounds.gameObject);
            }
        }

        [Test]
        public static IEnumerator AReleaseJustOutsideANodeCountsButAPressThereDoesNot()
        {
            Camera camera = Camera.main;
            Camera kept = ScreenUtil.cachedCamera;
            ScreenUtil.cachedCamera = camera;
            try
            {
                MapLevelNode node = Node(3);
                node.followScale = false;
                node.gameObject.SetActive(true);
                float unit = camera.orthographicSize * 2.0f / Screen.height;
                Vector3 c = camera.transform.position;
                node.transform.position = new Vector3(c.x, c.y, c.z + 5.0f);
                node.transform.localScale = new Vector3(100 * unit, 100 * unit, 1);
                yield return null;
                float x = Screen.width / 2 + 50 + 15, y = Screen.height / 2;
                PlayerHooks.PointerTouch(0, x, y);
                yield return null;
                Assert.IsFalse(node.IsPressedNow(), "a press 15 pixels outside is no press on the node");
                node.pressed = true;
                Assert.IsTrue(node.IsReleasedOn(), "a release there still counts, for a node pressed before");
                PlayerHooks.PointerTouch(2, x, y);
                yield return null;
            }
            finally
            {
                ScreenUtil.cachedCamera = kept;
            }
        }

        [Test]
        public static IEnumerator FriendsAtOneLevelTakeTurnsOncePerSecond()
        {
            MapLevelNode node = Node(12);
            node.friendIds = new[] { "ann", "bob", "cy" };
            node.gameObject.SetActive(true);
            List<string> shown = new List<string>();
            float until = Time.time + 3.2f;
            while (Time.time < until)
            {
                if (shown.Count == 0 || shown[shown.Count - 1] != node.friendId)
                    shown.Add(node.friendId);
                yield return null;
            }
            Assert.AreEqual(" ann bob cy ann", string.Join(" ", shown.ToArray()), "one friend a second, in turn");
        }

        static WorldMap Map(int pageCount)
        {
            GameObject o = new GameObject("World map");
            o.SetActive(false);
            WorldMap map = o.AddComponent<WorldMap>();
            for (int i = 0; i < pageCount; i++)
            {
                WorldMapBuilder page = new GameObject("page " + i).AddComponent<WorldMapBuilder>();
                page.levelNames = new string[15];
                map.pages.Add(page);
            }
            return map;
        }

        [Test]
        public static void TheStackKnowsItsPagesAndDropsThoseBeyondTheLevels()
        {
            using (new KeptState())
            {
                GameState.level = 20;
                GameState.levelCount = 225;
                WorldMap map = Map(17);
                map.LayOutStack();
                Assert.AreEqual(15, map.pages.Count, "pages 16 and 17 lie beyond 225 levels");
                Assert.AreEqual(1, map.playerPage, "level 20 is on page 1");
                Assert.AreEqual("20 5 0", map.pages[0].reached + " " + map.pages[1].reached + " " + map.pages[2].reached, "levels reached per page");
                Assert.AreEqual("0 15 30", map.pages[0].firstLevelOffset + " " + map.pages[1].firstLevelOffset + " " + map.pages[2].firstLevelOffset, "first levels");
                Assert.AreNear(2.0f * 3, map.pages[3].transform.localPosition.z, 1e-6f, "each page a depth step further");

                // page; range label
                object[][] ranges = { new object[] { 5, "76 - 90" }, new object[] { 6, "91 - 105" }, new object[] { 7, "106-120" } };
                foreach (object[] r in ranges)
                    Assert.AreEqual((string)r[1], map.RangeText((int)r[0]), "page " + r[0]);
            }
        }

        [Test]
        public static void AFlipLastsASecondAndShowsTheNeighbouringPage()
        {
            using (new KeptState())
            {
                WorldMap map = Map(3);
                map.gameObject.SetActive(true);
                map.flipping = true;
                map.offset = -0.01f;
                int steps = 0;
                while (map.flipping && steps < 200)
                {
                    map.FlipStep(1.0f / 60.0f);
                    steps++;
                }
                Assert.IsTrue(steps >= 59 && steps <= 61, "100 units at 100 a second: " + steps + " steps of 1/60 s");
                Assert.AreEqual(1, map.currentPage, "the next page is in front");
                Assert.AreEqual(0.0f, map.offset, "at rest");
                Assert.IsFalse(MeshAnimation.inputBusy, "the animations run again");

                map.FlipToPrevious();
                map.flipStartTime = Time.time + 10.0f;
                float before = map.offset;
                map.FlipStep(1.0f / 60.0f);
                Assert.AreEqual(before, map.offset, "a flip waits for the map pieces it needs");
                map.flipping = false;
                map.currentPage = 2;
                map.FlipToNext();
                Assert.IsFalse(map.flipping, "no flip past the last page");
            }
        }

        // The map is its scene's controller: a scene load takes it away, and the next scene's
        // map is the instance, not a duplicate of the old one.
        [Test]
        public static IEnumerator TheMapLivesAndDiesWithItsScene()
        {
            WorldMap map = new GameObject("World map").AddComponent<WorldMap>();
            Assert.IsTrue(WorldMap.Instance == map, "the map is the instance");
            Application.LoadLevel(Application.loadedLevelName);
            yield return null;
            yield return null;
            Assert.IsTrue(WorldMap.Instance == null, "the scene load took the map away");
            WorldMap next = new GameObject("World map").AddComponent<WorldMap>();
            yield return null;
            Assert.IsTrue(WorldMap.Instance == next && next != null, "the next scene's map is the instance");
        }

        [Test]
        public static void TheAspectClassComesFromTheRatioOfTheSides()
        {
            // width, height, class
            int[][] cases =
            {
                new[] { 1024, 768, 0 }, new[] { 768, 1024, 0 }, new[] { 960, 640, 1 }, new[] { 1280, 800, 2 },
                new[] { 1136, 640, 4 }, new[] { 1280, 768, 3 }, new[] { 640, 1136, 4 }, new[] { 1920, 1080, 4 },
            };
            foreach (int[] c in cases)
                Assert.AreEqual(c[2], (int)ScreenRect.Classify(c[0], c[1]), c[0] + "x" + c[1]);
            MapRecordA heights = new MapRecordA();
            heights.height1 = 1;
            heights.height2 = 2;
            heights.height3 = 3;
            heights.height4 = 4;
            heights.height5 = 5;
            string picked = "";
            for (int k = 0; k < 5; k++)
                picked += heights.HeightFor((PlainRecordC.AspectClass)k);
            Assert.AreEqual("21354", picked, "the camera height of each class");
        }

        [Test]
        public static void IdleClipsWaitTheirDelayAndTheEndOfTheClipAndNeverStartDuringASwipe()
        {
            WorldMap map = new GameObject("World map").AddComponent<WorldMap>();
            GameObject o = new GameObject("figure");
            o.SetActive(false);
            MapCharacterIdle idle = o.AddComponent<MapCharacterIdle>();
            idle.animation = o.AddComponent<MeshAnimation>();
            idle.idleClipRefs = new QuarnEngine.Object[] { o };
            idle.delay = 10.0f;
            idle.animation.clipFinished = false;
            idle.Step(6.0f);
            idle.Step(4.0f);
            Assert.IsFalse(idle.playingIdle, "not after exactly 10 s");
            idle.Step(0.5f);
            Assert.IsFalse(idle.playingIdle, "nor while the running clip goes on");
            map.dragging = true;
            idle.animation.clipFinished = true;
            idle.Step(0.5f);
            Assert.IsFalse(idle.playingIdle, "nor while the map is swiped");
            Assert.AreNear(10.5f, idle.elapsed, 1e-5f, "the swipe's frames do not count");
            map.dragging = false;
            idle.Step(0.5f);
            Assert.IsTrue(idle.playingIdle, "then it starts");
            Assert.AreEqual(0.0f, idle.elapsed, "and a new wait begins");
        }

        [Test]
        public static void TheSpeedChangesTheRateFromTheFrameShownAndTargetsFade()
        {
            int keptStep = MeshAnimation.maxFrameStep;
            MeshAnimation.maxFrameStep = 1000;
            try
            {
                GameObject o = new GameObject("animation");
                o.SetActive(false);
                MeshAnimation a = o.AddComponent<MeshAnimation>();
                a.clip = MeshAnimationData.Parse(ClipBytes(200), "long", true);
                a.startTime = a.clock = 0.0f;
                float dt = 1.0f / 30.0f;
                for (int i = 0; i < 40; i++)
                    a.UpdateFrameAt(0.0f, dt);
                Assert.AreEqual(41, a.frameIndex, "40 steps at speed 1");
                a.SetSpeed(2.0f, false);
                Assert.AreEqual(2.0f, a.GetSpeed(), "the speed");
                a.UpdateFrameAt(0.0f, dt);
                int first = a.frameIndex;
                a.UpdateFrameAt(0.0f, dt);
                Assert.AreEqual(44, first, "the played time is kept: no jump to the new rate's frame 84");
                Assert.AreEqual(2, a.frameIndex - first, "two frames a step at speed 2");
                a.SetTimeScale(0.5f);
                a.UpdateFrameAt(0.0f, dt);
                int at = a.frameIndex;
                a.UpdateFrameAt(0.0f, dt);
                a.UpdateFrameAt(0.0f, dt);
                Assert.AreEqual(2, a.frameIndex - at, "a time scale of 0.5 halves it again");
                a.SetTimeScale(0.0f);
                a.UpdateFrameAt(0.0f, dt);
                at = a.frameIndex;
                a.UpdateFrameAt(0.0f, dt);
                a.UpdateFrameAt(0.0f, dt);
                Assert.AreEqual(at, a.frameIndex, "a time scale of 0 holds the frame");

                GameObject target = Fixtures.Quad("waypoint", null, Vector3.zero);
                Fixtures.Quad("child", target.transform, Vector3.zero);
                a.targets = new[] { target, null };
                a.RefreshTargets(0.25f);
                Assert.AreNear(0.25f, target.GetComponent<MeshFilter>().mesh.colors[0].a, 0.005f, "the target fades");
                Assert.AreNear(0.25f, target.transform.GetChild(0).GetComponent<MeshFilter>().mesh.colors[3].a, 0.005f, "with its children");
            }
            finally
            {
                MeshAnimation.maxFrameStep = keptStep;
            }
        }

        // A clip of F frames without parts.
        static byte[] ClipBytes(int F)
        {
            List<byte> b = new List<byte>();
            b.Add((byte)(F >> 8));
            b.Add((byte)F);
            b.Add(0);
            b.Add(0);
            for (int i = 1; i <= 8; i++)
                b.Add((byte)i);
            b.AddRange(new byte[] { 0x7F, 0x10, 0x20, 0x30, 0xEE });
            return b.ToArray();
        }
    }
}
