using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The menus' buttons over real frames, on the title screen: a button acts on a release over
    // the button pressed last, within the tolerance, once per release, and wobbles back.
    public class ButtonTests
    {
        static IEnumerator OnTitle()
        {
            yield return Menu.Find();
            Menu.FreshState(5, 0);
            yield return Menu.Show(14);
        }

        static Vector3 Offset(Vector3 p, float dx, float dy) { return new Vector3(p.x + dx, p.y + dy, 0); }

        [Test]
        public static IEnumerator AReleaseActsOnlyOverTheButtonPressedWithinTheTolerance()
        {
            return Menu.Guard(ReleaseSteps());
        }

        static IEnumerator ReleaseSteps()
        {
            yield return OnTitle();
            ScriptedMenu m = Menu.menu;
            Vector3 options = Menu.WindowPoint(m.titleButton2);
            Vector3 help = Menu.WindowPoint(m.titleButton3);
            Bounds b = m.titleButton2.bounds;
            // A held button is squeezed to 0.8 of its width: the tolerance counts from there.
            float halfWidth = 0.8f * (ScreenUtil.GetCamera().WorldToScreenPoint(b.max).x - options.x);

            // Pressed on Options, released over Help: nothing acts.
            yield return Menu.Drag(options, help);
            yield return Menu.Wait(0.2f);
            Assert.AreEqual(14, m.CurrentScreen, "a release over another button does nothing");

            // Pressed away from every button, released over Options, the button pressed last.
            yield return Menu.Drag(new Vector3(20, 20, 0), options);
            yield return Menu.Wait(0.05f);
            Assert.AreEqual(16, m.CurrentScreen, "the button pressed last still takes the release");
            yield return Menu.Show(14);

            // Released 30 pixels past the held button's edge (the tolerance is 40).
            yield return Menu.Drag(options, Offset(options, halfWidth + 30, 0));
            yield return Menu.Wait(0.05f);
            Assert.AreEqual(16, m.CurrentScreen, "a release within the tolerance acts");
            yield return Menu.Show(14);

            // Released 50 pixels past it.
            yield return Menu.Drag(options, Offset(options, halfWidth + 50, 0));
            yield return Menu.Wait(0.2f);
            Assert.AreEqual(14, m.CurrentScreen, "a release past the tolerance does nothing");
        }

        // Every screen closes an accepted release the same way: the release test plays the
        // activation sound and the release clean-up plays it again. The sounds are held back
        // (a long delay) so each one stays countable among the player's waiting sounds.
        [Test]
        public static IEnumerator EveryScreenPlaysTheSameSoundsForAnAcceptedRelease()
        {
            return Menu.Guard(ReleaseSoundSteps());
        }

        sealed class SoundCase
        {
            public string name;
            public int screen;
            public System.Func<ScriptedMenu, Renderer> button;
            public SoundCase(string name, int screen, System.Func<ScriptedMenu, Renderer> button) { this.name = name; this.screen = screen; this.button = button; }
        }

        static IEnumerator ReleaseSoundSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            SoundCase[] cases = {
                new SoundCase("map options", 1, x => x.mapOptionsButton),
                new SoundCase("title options", 14, x => x.titleButton2),
                new SoundCase("links back", 17, x => x.screen17Button1),
                new SoundCase("gift code back", 20, x => x.screen20Button1),
                new SoundCase("friend requests close", 22, x => x.screen22Button1),
                new SoundCase("gate reminder toggle", 4, x => x.gateReminderToggleButton),
            };
            const string counted = "counted release";
            UiSoundPlayer player = UiSoundPlayer.instance;
            bool made = player == null;
            if (made)
                player = new GameObject("Counting sound player").AddComponent<UiSoundPlayer>();
            string first = player.firstClipName, second = player.secondClipName, third = player.thirdClipName;
            float thirdDelay = player.thirdDelay;
            bool on = player.soundOn;
            UiSoundOverride[] overrides = QuarnEngine.Object.FindObjectsOfType<UiSoundOverride>();
            string[] kept = new string[overrides.Length * 3];
            float[] keptDelays = new float[overrides.Length];
            for (int i = 0; i < overrides.Length; i++)
            {
                kept[3 * i] = overrides[i].firstClipName;
                kept[3 * i + 1] = overrides[i].secondClipName;
                kept[3 * i + 2] = overrides[i].thirdClipName;
                keptDelays[i] = overrides[i].thirdDelay;
            }
            System.Collections.Generic.List<string> wrong = new System.Collections.Generic.List<string>();
            try
            {
                player.clipTable[counted] = AudioClip.Create(counted, 800, 1, 8000, false, false);
                player.firstClipName = player.secondClipName = "";
                player.thirdClipName = counted;
                player.thirdDelay = 600;
                player.soundOn = true;
                foreach (UiSoundOverride o in overrides)
                {
                    o.firstClipName = o.secondClipName = "";
                    o.thirdClipName = counted;
                    o.thirdDelay = 600;
                }
                foreach (SoundCase c in cases)
                {
                    Menu.FreshState(5, 0);
                    GameState.gateMode = 0;
                    GameState.gateTime = GameClock.Now().AddHours(1);
                    yield return Menu.Show(c.screen);
                    yield return Menu.Wait(0.3f);
                    int before = player.PendingCount;
                    yield return Menu.Tap(c.button(m));
                    int played = player.PendingCount - before;
                    if (played != 2)
                        wrong.Add(c.name + ": " + played);
                }
            }
            finally
            {
                player.firstClipName = first;
                player.secondClipName = second;
                player.thirdClipName = third;
                player.thirdDelay = thirdDelay;
                player.soundOn = on;
                player.clipTable.Remove(counted);
                for (int i = 0; i < overrides.Length; i++)
                {
                    overrides[i].firstClipName = kept[3 * i];
                    overrides[i].secondClipName = kept[3 * i + 1];
                    overrides[i].thirdClipName = kept[3 * i + 2];
                    overrides[i].thirdDelay = keptDelays[i];
                }
                if (made)
                {
                    QuarnEngine.Object.Destroy(player.gameObject);
                    UiSoundPlayer.instance = null;
                }
            }
            m.ShowScreen(0);
            Assert.AreEqual(0, wrong.Count, "activation sounds of an accepted release: " + string.Join("; ", wrong.ToArray()));
        }

        // A release on a level node opens its level start only while the map stands still: the
        // same press and release while the pages turn does nothing. The release point follows
        // the node, so only the turn can refuse it.
        [Test]
        public static IEnumerator AReleaseOnALevelNodeWhileTheMapTurnsDoesNothing()
        {
            return Menu.Guard(TurningNodeSteps());
        }

        static IEnumerator TurningNodeSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            bool[] turning = { false, true };
            try
            {
                foreach (bool turn in turning)
                {
                    Menu.FreshState(5, 0);
                    // A player who reached level 10: the page, shown again for that level, has
                    // its first nine stops (a stop past the level reached is hidden).
                    GameState.level = GameState.unlockedLevel = 10;
                    m.mapView.ResetDrag();
                    yield return Menu.Show(1);
                    m.mapView.pages[1].ShowProgress();
                    yield return Menu.Wait(0.3f);
                    int episode = m.mapView.episode;
                    // The fifth node: the first holds the marker of the level reached.
                    Renderer node = m.mapView.pages[1].slotCache[4].GetComponent<Renderer>();
                    m.selectedLevel = -5;
                    Vector3 p = Menu.WindowPoint(node);
                    PlayerHooks.PointerTouch(0, p.x, p.y);
                    yield return null;
                    yield return null;
                    if (turn)
                    {
                        m.mapView.GoNext();
                        for (int i = 0; i < 30 && Mathf.Abs(m.mapView.turnProgress) <= 0.05f; i++)
                            yield return null;
                        Assert.IsTrue(Mathf.Abs(m.mapView.turnProgress) > 0.05f && Mathf.Abs(m.mapView.turnProgress) < 0.9f, "the map turns: " + m.mapView.turnProgress);
                        p = Menu.WindowPoint(node);
                    }
                    PlayerHooks.PointerTouch(1, p.x, p.y);
                    yield return null;
                    PlayerHooks.PointerTouch(2, p.x, p.y);
                    yield return null;
                    yield return null;
                    Assert.AreEqual(node.gameObject.GetInstanceID(), m.pressedObjectId, "the node was pressed");
                    if (turn)
                    {
                        Assert.AreEqual(1, m.CurrentScreen, "a release while the map turns opens nothing");
                        Assert.AreEqual(-5, m.selectedLevel, "and chooses no level");
                    }
                    else
                    {
                        // Without an account the level start is the plain one, screen 8.
                        Assert.AreEqual(8, m.CurrentScreen, "a release on a still map opens the level start");
                        Assert.AreEqual(15 * episode + 5, m.selectedLevel, "of the node's level");
                    }
                    yield return Menu.Wait(0.7f);
                }
            }
            finally
            {
                m.mapView.ResetDrag();
            }
            m.mapView.ShowEpisode(0, true, true);
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator AnInactiveButtonCannotBePressed()
        {
            return Menu.Guard(InactiveSteps());
        }

        static IEnumerator InactiveSteps()
        {
            yield return OnTitle();
            ScriptedMenu m = Menu.menu;
            Renderer help = m.titleButton3;
            m.PressButton(m.titleButton4);
            help.gameObject.SetActive(false);
            try
            {
                m.PressButton(help);
                Assert.AreEqual(m.titleButton4.transform, m.pressedButton, "the held button stays the one pressed before");
                Assert.AreEqual(m.titleButton4.gameObject.GetInstanceID(), m.pressedObjectId, "and so does the pressed id");
            }
            finally
            {
                help.gameObject.SetActive(true);
            }
            m.EndRelease(false, true);
        }

        [Test]
        public static IEnumerator AReleasedButtonWobblesFromItsPressedSizeBackToOne()
        {
            return Menu.Guard(WobbleSteps());
        }

        static IEnumerator WobbleSteps()
        {
            yield return OnTitle();
            ScriptedMenu m = Menu.menu;
            Transform t = m.titleButton4.transform;
            m.PressButton(m.titleButton4);
            Assert.AreEqual(new Vector3(0.8f, 1.0f, 0.8f), t.localScale, "a pressed button is squeezed across, not in depth");
            m.EndRelease(true, true);
            m.UpdateReleaseWobble();
            Assert.AreNear(0.8f, t.localScale.y, 0.01f, "the wobble starts at the pressed size on every axis");
            Assert.AreEqual(t, m.releasedButton, "the released button wobbles");
            yield return Menu.Wait(1.3f);
            Assert.AreEqual(Vector3.one, t.localScale, "after 1.25 s it is back to one");
            Assert.IsTrue(m.releasedButton == null, "and the wobble is over");
        }

        [Test]
        public static IEnumerator ASecondTapWithinTheLockOfAnAcceptedReleaseIsIgnored()
        {
            return Menu.Guard(LockSteps());
        }

        static IEnumerator LockSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            GameState.SetMusicSetting(1);
            yield return Menu.Show(16);
            Vector3 music = Menu.WindowPoint(m.screen16Button6);
            // Two taps, the second a frame after the first ended.
            yield return Menu.Drag(music, music);
            Assert.AreEqual(0, GameState.musicSetting, "the first tap turns the music off");
            yield return Menu.Drag(music, music);
            Assert.AreEqual(0, GameState.musicSetting, "the second tap fell into the lock");
            yield return Menu.Wait(0.2f);
            yield return Menu.Drag(music, music);
            Assert.AreEqual(1, GameState.musicSetting, "a tap after the lock turns it on again");
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator TheOverlayTogglesBothIconsTheOptionsScreenOnlyItsOwn()
        {
            return Menu.Guard(ToggleSteps());
        }

        static IEnumerator ToggleSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            Menu.FreshState(5, 0);
            GameState.SetSoundSetting(1);
            yield return Menu.Show(11);
            Assert.IsFalse(m.optionsButton3.enabled, "sound on: the overlay's off look is hidden");
            yield return Menu.Tap(m.optionsButton3);
            Assert.AreEqual(0, GameState.soundSetting, "the overlay turns the sound off");
            Assert.IsTrue(m.optionsButton3.enabled && m.screen16Button7.enabled, "both sound icons show off");
            yield return Menu.Show(16);
            yield return Menu.Tap(m.screen16Button7);
            Assert.AreEqual(1, GameState.soundSetting, "the options screen turns it on again");
            Assert.IsFalse(m.screen16Button7.enabled, "its own icon shows on");
            Assert.IsTrue(m.optionsButton3.enabled, "the overlay's icon keeps its look");
            m.ShowScreen(0);
        }
    }
}
