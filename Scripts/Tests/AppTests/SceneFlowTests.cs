using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The player's runner-only input call (Classes/Engine/TestRunnerHooks.h): a touch of the
    // pointer's finger (0 began, 1 moved, 2 ended) at window points, the next frame's mouse.
    static class PlayerHooks
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);
    }

    // A title screen whose pointer the test scripts.
    public class ScriptedTitle : TitleScreen
    {
        public bool down, up;
        public Component over;
        public bool overWithMarginOnly;
        public int loads;

        protected override bool PointerWentDown() { bool d = down; down = false; return d; }
        protected override bool PointerWentUp() { bool u = up; up = false; return u; }
        protected override bool PointerOver(Component item, int margin)
        {
            return item == over && (!overWithMarginOnly || margin >= 40);
        }
        public override void LoadMapScene() { loads++; }
    }

    // The scene flow's components over frames: the loading overlay's spinner, fade and errors,
    // the intro's single hand-off, the title screen's presses and releases, and the sound cues.
    public class SceneFlowTests
    {
        static Mesh QuadMesh()
        {
            Mesh m = new Mesh();
            m.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(1, 1, 0), new Vector3(-1, 1, 0) };
            m.triangles = new int[] { 0, 2, 1, 0, 3, 2 };
            return m;
        }

        // An overlay with a panel, a spinner with twelve spokes and a tint material, started on
        // the next frame with the given next scene.
        static DisplayBootstrap Overlay(string next)
        {
            DisplayBootstrap.nextScene = next;
            GameObject root = new GameObject("Loading Overlay");
            root.SetActive(false);
            GameObject panelObject = new GameObject("Panel");
            panelObject.AddComponent<MeshFilter>().mesh = QuadMesh();
            PanelMesh panel = panelObject.AddComponent<PanelMesh>();
            panel.indicesA = new int[] { 0, 1, 2, 3 };
            panel.colorA = new Color(1, 1, 1, 1);
            panel.colorB = new Color(0, 0, 0, 1);
            Transform spinner = new GameObject("Spinner").transform;
            spinner.parent = root.transform;
            Transform spokes = new GameObject("Spokes").transform;
            spokes.parent = spinner;
            for (int i = 0; i < 12; i++)
                new GameObject("Spoke " + i).transform.parent = spokes;
            DisplayBootstrap overlay = root.AddComponent<DisplayBootstrap>();
            overlay.panel = panel;
            overlay.spinner = spinner;
            overlay.spokes = spokes;
            overlay.tintMaterial = (Material)QuarnEngine.Object.Instantiate(Resources.Load("hud_characters_material"), Vector3.zero, Quaternion.identity);
            root.SetActive(true);
            return overlay;
        }

        [Test]
        public static IEnumerator TheOverlayLoadsTheNextSceneThenFadesAndGoes()
        {
            DisplayBootstrap overlay = Overlay("Placement");
            yield return null;
            Assert.IsTrue(overlay.loadOperation != null, "an additive load");
            for (int i = 0; i < 12; i++)
                Assert.AreNear(30.0f * i, overlay.spokes.GetChild(i).localEulerAngles.z, 0.01f, "spoke " + i + " fanned");
            // Headless frames are of fixed time and a level loaded in the background is in by
            // the next frame: the overlay sees it done on the frame after.
            yield return null;
            Assert.IsTrue(overlay.loadDone, "the scene came in by the next frame");
            Assert.IsTrue(GameObject.Find("Quad 0") != null, "the next scene is there");
            float y = overlay.spinner.localEulerAngles.y;
            // 0.375 s after the load: both alphas 0.55, the colours kept.
            overlay.enabled = false;
            overlay.loadDoneTime = Time.time - 0.375f;
            overlay.Update();
            Assert.AreNear(0.55f, overlay.panel.colorA.a, 1e-5f, "first colour's alpha");
            Assert.AreNear(0.55f, overlay.panel.colorB.a, 1e-5f, "second colour's alpha");
            Assert.AreEqual("1,1,1|0,0,0", overlay.panel.colorA.r + "," + overlay.panel.colorA.g + "," + overlay.panel.colorA.b + "|" +
                                           overlay.panel.colorB.r + "," + overlay.panel.colorB.g + "," + overlay.panel.colorB.b, "colours kept");
            Assert.AreEqual(y, overlay.spinner.localEulerAngles.y, "the spinner stands while fading");
            overlay.loadDoneTime = Time.time - 1.74f;
            overlay.Update();
            yield return null;
            Assert.IsTrue(overlay != null, "still there at 1.74 s");
            overlay.loadDoneTime = Time.time - 1.76f;
            overlay.Update();
            yield return null;
            Assert.IsTrue(overlay == null, "gone after 1.75 s");
        }

        // Missed steps are caught up one a frame: the step time moves by the interval, not to now.
        [Test]
        public static IEnumerator TheSpinnerCatchesUpOneStepAFrame()
        {
            DisplayBootstrap overlay = Overlay("");
            yield return null;
            overlay.enabled = false;
            overlay.spinner.localRotation = Quaternion.identity;
            overlay.nextStepTime = Time.time - 0.35f;
            float[] expected = { 30, 60, 90, 120, 120 };
            for (int i = 0; i < expected.Length; i++)
            {
                overlay.Update();
                Assert.AreNear(expected[i], overlay.spinner.localEulerAngles.y, 0.01f, "after call " + (i + 1));
            }
        }

        // No name, or a name the bundle has no scene for: one error, no load, the spinner turns on.
        [Test]
        public static IEnumerator AMissingOrUnknownSceneIsReportedOnceAndTheSpinnerTurnsOn()
        {
            string[][] cases = { new string[] { "Nowhere", DisplayBootstrap.UnknownSceneError }, new string[] { "", DisplayBootstrap.NoSceneError } };
            foreach (string[] c in cases)
            {
                using (LogCapture log = new LogCapture())
                {
                    DisplayBootstrap overlay = Overlay(c[0]);
                    for (int i = 0; i < 40; i++)
                        yield return null;
                    int errors = 0;
                    foreach (string m in log.Messages)
                        if (m != null && m.IndexOf("Nowhere") >= 0 || m == DisplayBootstrap.NoSceneError)
                            errors++;
                    Assert.AreEqual(1, errors, "'" + c[0] + "': one error: " + log.All);
                    Assert.IsTrue(log.Has(c[1]), "'" + c[0] + "': the error");
                    Assert.IsTrue(overlay.loadOperation == null && !overlay.loadDone, "'" + c[0] + "': no load");
                    Assert.IsTrue(overlay.spinner.localEulerAngles.y > 0.0f, "'" + c[0] + "': the spinner turned");
                    Assert.IsTrue(overlay.enabled, "'" + c[0] + "': still loading");
                    QuarnEngine.Object.Destroy(overlay.gameObject);
                }
            }
        }

        // After `continueAfter` the intro hands off once, however many frames pass before the
        // scene changes.
        [Test]
        public static IEnumerator TheIntroContinuesOnce()
        {
            ProgramSettings previous = ProgramSettings.Current;
            ProgramSettings settings = new ProgramSettings();
            settings.loadingScene = "NoLoadingScene";
            ProgramSettings.Install(settings);
            using (LogCapture log = new LogCapture())
            {
                SceneLoader intro = new GameObject("Intro").AddComponent<SceneLoader>();
                intro.skipAfter = 0.1f;
                intro.continueAfter = 0.1f;
                for (int i = 0; i < 30; i++)
                    yield return null;
                int handoffs = 0;
                foreach (string m in log.Messages)
                    if (m != null && m.IndexOf("NoLoadingScene") >= 0)
                        handoffs++;
                Assert.AreEqual(1, handoffs, "one hand-off: " + log.All);
                Assert.AreEqual(settings.menuScene, DisplayBootstrap.nextScene, "the menu next");
                Assert.AreEqual(1, GameState.flagA, "the first flag set");
            }
            ProgramSettings.Install(previous);
        }

        // A press and release of the pointer, the release `drag` screen pixels to the right of
        // the press and `hold` seconds of game time after it. Window points are not screen
        // pixels: a move of 100 points on the way measures how many pixels a point is.
        static IEnumerator Touch(float drag, float hold)
        {
            float x = 100.0f, y = 100.0f;
            PlayerHooks.PointerTouch(0, x, y);
            yield return null;
            float pressed = Time.time;
            Vector3 start = Input.mousePosition;
            PlayerHooks.PointerTouch(1, x + 100.0f, y);
            yield return null;
            float pixelsPerPoint = (Input.mousePosition.x - start.x) / 100.0f;
            Assert.IsTrue(pixelsPerPoint > 0.0f, "the pointer follows the touch");
            PlayerHooks.PointerTouch(1, x + drag / pixelsPerPoint, y);
            yield return null;
            for (int i = 0; i < 400 && Time.time - pressed < hold; i++)
                yield return null;
            PlayerHooks.PointerTouch(2, x + drag / pixelsPerPoint, y);
            yield return null;
            yield return null;
        }

        // The intro continues on a tap only once `skipAfter` has passed, and a tap is short: a
        // drag of 5 % of the screen width or more, or a press of half a second or more, is none.
        [Test]
        public static IEnumerator TheIntroTakesOnlyAShortStillTapAfterItsWait()
        {
            ProgramSettings previous = ProgramSettings.Current;
            ProgramSettings settings = new ProgramSettings();
            settings.loadingScene = "NoLoadingScene";
            ProgramSettings.Install(settings);
            // skip after (s), drag (share of the width), hold (s); continued.
            object[][] cases =
            {
                new object[] { 30.0f, 0.0f, 0.0f, false },
                new object[] { 0.0f, 0.06f, 0.0f, false },
                new object[] { 0.0f, 0.0f, 0.6f, false },
                new object[] { 0.0f, 0.04f, 0.0f, true },
            };
            try
            {
                foreach (object[] c in cases)
                {
                    string label = "skip after " + c[0] + " s, drag " + c[1] + ", hold " + c[2] + " s";
                    using (LogCapture log = new LogCapture())
                    {
                        SceneLoader intro = new GameObject("Intro").AddComponent<SceneLoader>();
                        intro.skipAfter = (float)c[0];
                        intro.continueAfter = 1000.0f;
                        yield return null;
                        yield return null;
                        IEnumerator touch = Touch((float)c[1] * Screen.width, (float)c[2]);
                        while (touch.MoveNext())
                            yield return touch.Current;
                        Assert.AreEqual((bool)c[3], intro.continued, label + ": pressed at " + intro.touchStart + ", released at " + Input.mousePosition + " of a width of " + Screen.width);
                        QuarnEngine.Object.Destroy(intro.gameObject);
                        yield return null;
                    }
                }
            }
            finally
            {
                ProgramSettings.Install(previous);
            }
        }

        static ScriptedTitle Title(out Component[] items)
        {
            GameObject root = new GameObject("Title");
            root.SetActive(false);
            ScriptedTitle title = root.AddComponent<ScriptedTitle>();
            items = new Component[5];
            for (int i = 0; i < 5; i++)
            {
                GameObject o = new GameObject("Item " + (i + 1));
                items[i] = o.transform;
            }
            title.item1 = items[0];
            title.item2 = items[1];
            title.item3 = items[2];
            title.item4 = items[3];
            title.item5 = items[4];
            root.SetActive(true);
            return title;
        }

        static IEnumerable Frames(int n)
        {
            for (int i = 0; i < n; i++)
                yield return null;
        }

        [Test]
        public static IEnumerator TheFirstTitleItemLoadsTheMapAQuarterSecondAfterItsRelease()
        {
            Component[] items;
            ScriptedTitle title = Title(out items);
            yield return null;
            title.over = items[0];
            title.down = true;
            yield return null;
            Assert.AreEqual("0.8,1,0.8", items[0].transform.localScale.x + "," + items[0].transform.localScale.y + "," + items[0].transform.localScale.z, "squeezed");
            title.up = true;
            yield return null;
            float released = Time.time;
            Assert.AreEqual(-1, title.pressedId, "the release forgets the pressed item");
            Assert.AreNear(released + 0.125f, title.inputBlockedUntil, 1e-4f, "input blocked 0.125 s");
            foreach (object step in Frames(10)) yield return step;
            Assert.AreEqual(0, title.loads, "not yet after 10 frames");
            foreach (object step in Frames(10)) yield return step;
            Assert.AreEqual(1, title.loads, "loaded after 0.25 s");
            // A second release over the item without a new press does nothing.
            title.up = true;
            foreach (object step in Frames(30)) yield return step;
            Assert.AreEqual(1, title.loads, "no load without a press");
        }

        [Test]
        public static IEnumerator AReleaseElsewhereOrOnAnotherItemLoadsNothingButTheItemWobblesBack()
        {
            Component[] items;
            ScriptedTitle title = Title(out items);
            yield return null;
            // Down on item 1, up away from it (beyond the margin).
            title.over = items[0];
            title.down = true;
            yield return null;
            title.over = null;
            title.up = true;
            yield return null;
            Assert.IsTrue(title.animatedTransform == items[0].transform, "item 1 wobbles");
            // Down on item 2, up over item 1.
            title.over = items[1];
            title.down = true;
            yield return null;
            title.over = items[0];
            title.up = true;
            foreach (object step in Frames(40)) yield return step;
            Assert.AreEqual(0, title.loads, "no load");
            foreach (object step in Frames(60)) yield return step;
            Assert.AreEqual("1,1,1", items[1].transform.localScale.x + "," + items[1].transform.localScale.y + "," + items[1].transform.localScale.z, "back to size after 1.25 s");
            Assert.IsTrue(title.animatedTransform == null, "the wobble ended");
            // The release test takes the 40-pixel margin.
            title.overWithMarginOnly = true;
            title.over = items[0];
            title.down = true;
            yield return null;
            Assert.AreEqual(-1, title.pressedId, "the press test has no margin");
        }

        [Test]
        public static IEnumerator PressingAWobblingItemStopsTheWobbleAndSqueezesIt()
        {
            Component[] items;
            ScriptedTitle title = Title(out items);
            yield return null;
            title.over = items[2];
            title.down = true;
            yield return null;
            title.over = null;
            title.up = true;
            foreach (object step in Frames(5)) yield return step;
            Assert.IsTrue(title.animatedTransform == items[2].transform, "wobbling");
            title.over = items[2];
            title.down = true;
            yield return null;
            Assert.IsTrue(title.animatedTransform == null, "the wobble stopped");
            Assert.AreEqual(0.8f, items[2].transform.localScale.x, "squeezed at once");
        }

        // Each cue asks the game sound player for its clip, and the selectors theirs.
        [Test]
        public static IEnumerator EachCuePlaysItsClip()
        {
            GameObject playerObject = new GameObject("Game Sounds");
            playerObject.SetActive(false);
            GameSoundPlayer player = playerObject.AddComponent<GameSoundPlayer>();
            GameObject channel = new GameObject("Channel");
            channel.transform.parent = playerObject.transform;
            ComponentLookupA lookup = channel.AddComponent<ComponentLookupA>();
            lookup.source = channel.AddComponent<AudioSource>();
            player.sources.Add(playerObject.AddComponent<AudioSource>());
            player.channels.Add(lookup);
            List<string> names = new List<string>(GameAppController.CueClips);
            names.AddRange(GameAppController.TutorialBoosterClips);
            names.AddRange(GameAppController.BoosterClips);
            names.AddRange(GameAppController.SpecialClips);
            foreach (string name in names)
                if (name != null && !player.clipTable.ContainsKey(name))
                    player.clipTable.Add(name, AudioClip.Create(name, 4410, 1, 44100, false, false));
            playerObject.SetActive(true);
            GameSoundPlayer.instance = player;
            GameAppController app = new GameObject("App").AddComponent<GameAppController>();
            yield return null;
            for (int n = 1; n <= 37; n++)
            {
                lookup.source.Stop();
                typeof(GameAppController).GetMethod("PlaySoundCue" + n.ToString("00")).Invoke(app, null);
                Assert.AreEqual(GameAppController.CueClips[n], lookup.source.clip != null ? lookup.source.clip.name : null, "cue " + n);
            }
            object[][] selectors = {
                new object[] { "PlayTutorialBoosterCue", 3, SoundNames.BoosterRow }, new object[] { "PlayTutorialBoosterCue", 4, null },
                new object[] { "PlayBoosterCue", 0, SoundNames.BoosterBestColumn }, new object[] { "PlayBoosterCue", 3, null },
                new object[] { "PlaySpecialCue", 2, SoundNames.Cast5 }, new object[] { "PlaySpecialCue", 4, SoundNames.Cast3 }, new object[] { "PlaySpecialCue", 0, null },
            };
            foreach (object[] s in selectors)
            {
                lookup.source.Stop();
                lookup.source.clip = null;
                typeof(GameAppController).GetMethod((string)s[0]).Invoke(app, new object[] { s[1] });
                Assert.AreEqual(s[2], lookup.source.clip != null ? lookup.source.clip.name : null, s[0] + "(" + s[1] + ")");
            }
            lookup.source.clip = null;
            app.PlayNumberedCue(2, 0.0f);
            Assert.AreEqual(SoundNames.Star2, lookup.source.clip.name, "numbered cue 2");
            GameSoundPlayer.instance = null;
            using (LogCapture log = new LogCapture())
            {
                app.PlaySoundCue01();
                Assert.IsTrue(log.Has(GameAppController.NoSoundPlayerNotice + SoundNames.Swap), "no player: logged");
            }
        }
    }
}
