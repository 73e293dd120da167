using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The sound players: channel choice over tables, the clip table, the interface sounds and
    // their overrides, and the players' single instances.
    public class SoundPlayerTests
    {
        [Test]
        public static void AChannelIsChosenIdleFirstThenByPriorityThenByTimeLeft()
        {
            // busy flags, time left, stored priorities, new priority, expected channel
            object[][] cases = {
                new object[] { new[] { true, false, false }, new[] { 1f, 0f, 0f }, new[] { 1, 1, 1 }, 1, 1 },
                new object[] { new[] { true, true, true }, new[] { 0.5f, 0.2f, 0.2f }, new[] { 1, 1, 1 }, -1, 1 },
                new object[] { new[] { true, true, true }, new[] { 0.5f, 0.2f, 0.9f }, new[] { 3, 2, 2 }, 5, 1 },
                new object[] { new[] { true, true, true }, new[] { 0.5f, 0.2f, 0.9f }, new[] { 3, 2, -1 }, 1, 2 },
                new object[] { new[] { true, true }, new[] { 0.5f, 0.1f }, new[] { -1, -1 }, 0, 0 },
                new object[] { new bool[0], new float[0], new int[0], 1, -1 },
            };
            foreach (object[] c in cases)
            {
                bool[] busy = (bool[])c[0];
                int chosen = SoundPlayer.ChooseChannel(busy.Length, busy, (float[])c[1], (int[])c[2], (int)c[3]);
                Assert.AreEqual((int)c[4], chosen, "priority " + c[3] + " over " + busy.Length + " channels");
            }
        }

        [Test]
        public static void NamesAreCutAtTheFirstFullStop()
        {
            string[][] cases = { new[] { "pop.wav", "pop" }, new[] { "a.b.c", "a" }, new[] { "plain", "plain" }, new[] { ".x", "" } };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], SoundPlayer.BaseName(c[0]), c[0]);
        }

        static AudioClip Clip(string name, float seconds)
        {
            return AudioClip.Create(name, (int)(8000 * seconds), 1, 8000, false, false);
        }

        static T Player<T>(int channels, params PlainRecordE[] clips) where T : SoundPlayer
        {
            GameObject o = new GameObject(typeof(T).Name);
            o.AddComponent<AudioSource>();
            for (int i = 0; i < channels; i++)
            {
                GameObject c = new GameObject("Channel " + i);
                c.AddComponent<AudioSource>();
                c.AddComponent<ComponentLookupA>();
                c.transform.parent = o.transform;
            }
            T player = o.AddComponent<T>();
            player.clips.AddRange(clips);
            return player;
        }

        static PlainRecordE Entry(AudioClip clip, string name)
        {
            PlainRecordE e = new PlainRecordE();
            e.clip = clip;
            e.name = name;
            return e;
        }

        [Test]
        public static IEnumerator TheTableKeepsTheFirstEntryOfANameAndNamesClipsByTheirBaseName()
        {
            AudioClip a = Clip("swap.wav", 0.2f), b = Clip("other", 0.2f), c = Clip("line", 0.2f);
            SoundPlayer player = Player<SoundPlayer>(1, Entry(a, ""), Entry(b, "swap"), Entry(c, "line"));
            yield return null; // Start builds the table
            Assert.AreEqual(2, player.clipTable.Count, "two names");
            Assert.IsTrue(player.clipTable["swap"] == a, "the first entry of a name wins");
            Assert.AreEqual("swap", player.clips[0].name, "the entry takes its clip's base name");
            player.PlayClip("swap", 0.0f, 1);
            Assert.IsTrue(player.channels[0].source.clip == a, "the named clip plays");
            Assert.AreEqual(1, player.channels[0].priority, "its priority is stored");
        }

        [Test]
        public static IEnumerator NothingPlaysForAnUnknownOrEmptyNameOrWhenSoundIsOff()
        {
            SoundPlayer player = Player<SoundPlayer>(1, Entry(Clip("swap", 0.2f), ""));
            yield return null;
            AudioSource source = player.channels[0].source;
            player.PlayClip("missing", 0.5f, 1);
            player.PlayClip("", 0.5f, 1);
            player.soundOn = false;
            player.PlayClip("swap", 0.5f, 1);
            player.PlayClip("swap", 0.0f, 1);
            Assert.AreEqual(0, player.PendingCount, "nothing waits");
            Assert.IsTrue(source.clip == null, "nothing played");
        }

        [Test]
        public static IEnumerator ADelayedSoundPlaysAfterItsWaitEvenWhenSoundWasSwitchedOff()
        {
            AudioClip swap = Clip("swap", 0.2f);
            SoundPlayer player = Player<SoundPlayer>(1, Entry(swap, ""));
            yield return null;
            float start = Time.time;
            player.PlayClip("swap", 0.1f, -1);
            player.soundOn = false;
            Assert.AreEqual(1, player.PendingCount, "waiting");
            while (Time.time < start + 0.05f)
                yield return null;
            Assert.IsTrue(player.channels[0].source.clip == null, "not yet");
            while (Time.time <= start + 0.15f)
                yield return null;
            Assert.IsTrue(player.channels[0].source.clip == swap, "played after its wait");
            Assert.AreEqual(-1, player.channels[0].priority, "without priority");
        }

        [Test]
        public static IEnumerator AButtonsOverrideIsSilentOnReleaseAfterItWasActivated()
        {
            UiSoundPlayer.instance = null;
            AudioClip press = Clip("press", 2f), release = Clip("release", 2f), click = Clip("click", 2f);
            UiSoundPlayer player = Player<UiSoundPlayer>(1, Entry(press, SoundNames.ButtonPress), Entry(release, SoundNames.ButtonRelease), Entry(click, SoundNames.ButtonClick));
            UiSoundOverride button = new GameObject("Button").AddComponent<UiSoundOverride>();
            yield return null;
            Assert.IsTrue(UiSoundPlayer.instance == player, "the first interface player registers");
            AudioSource source = player.channels[0].source;
            player.PlayFirst(button);
            Assert.IsTrue(source.clip == press, "press");
            player.PlayThird(button);
            Assert.IsTrue(source.clip == click, "activate");
            source.clip = null;
            player.PlaySecond(button);
            Assert.IsTrue(source.clip == null, "no release sound after activation");
            player.PlayFirst(button);
            player.PlaySecond(button);
            Assert.IsTrue(source.clip == release, "press then release: the release sound");
            source.clip = null;
            player.PlaySecond(null);
            Assert.AreEqual(0, player.PendingCount, "without an override the empty second name plays nothing");
            player.PlayFirst(null);
            Assert.AreEqual(1, player.PendingCount, "without an override the press waits 0.1 s");
            UiSoundPlayer.instance = null;
        }

        [Test]
        public static IEnumerator ASecondInterfacePlayerRemovesItself()
        {
            UiSoundPlayer.instance = null;
            UiSoundPlayer first = Player<UiSoundPlayer>(1);
            UiSoundPlayer second = Player<UiSoundPlayer>(1);
            yield return null;
            Assert.IsTrue(UiSoundPlayer.instance == first, "the first stays the instance");
            Assert.IsTrue(second == null, "the second is gone");
            UiSoundPlayer.instance = null;
        }

        [Test]
        public static void TheSoundSettingSwitchesTheInterfacePlayer()
        {
            UiSoundPlayer.instance = null;
            UiSoundPlayer player = Player<UiSoundPlayer>(1);
            int before = GameState.soundSetting;
            GameState.SetSoundSetting(0);
            Assert.IsFalse(player.soundOn, "setting 0 switches interface sounds off");
            GameState.SetSoundSetting(1);
            Assert.IsTrue(player.soundOn, "setting 1 switches them on");
            GameState.SetSoundSetting(2);
            Assert.IsFalse(player.soundOn, "any other setting switches them off");
            GameState.SetSoundSetting(before);
            UiSoundPlayer.instance = null;
        }

        [Test]
        public static IEnumerator AGameSceneLoadedAgainStillSounds()
        {
            GameSoundPlayer.instance = null;
            GameSoundPlayer first = Player<GameSoundPlayer>(1);
            Assert.IsTrue(GameSoundPlayer.instance == first, "the first game player registers");
            UnityDestroy(first.gameObject);
            yield return null;
            GameSoundPlayer again = Player<GameSoundPlayer>(1, Entry(Clip("swap", 0.2f), ""));
            Assert.IsTrue(GameSoundPlayer.instance == again, "the next scene's player takes the slot of the destroyed one");
            yield return null;
            again.PlayClip("swap", 0.0f, 1);
            Assert.IsTrue(again.channels[0].source.clip != null, "and plays");
            GameSoundPlayer.instance = null;
        }

        [Test]
        public static IEnumerator EverySoundNameHasAClipInOneOfTheTwoPlayers()
        {
            GameSoundPlayer.instance = null;
            UiSoundPlayer.instance = null;
            Instantiate("sounds/gamesoundplayer");
            Instantiate("sounds/uisoundplayer");
            yield return null;
            GameSoundPlayer game = GameSoundPlayer.instance;
            UiSoundPlayer ui = UiSoundPlayer.instance;
            Assert.IsTrue(game != null && ui != null, "both players registered");
            Assert.AreEqual(4, game.channels.Count, "the game player's channels");
            foreach (string name in SoundNames.All)
                Assert.IsTrue(game.clipTable.ContainsKey(name) || ui.clipTable.ContainsKey(name), "a clip for " + name);
            foreach (string name in new[] { ui.firstClipName, ui.thirdClipName, SoundNames.ButtonRelease })
                Assert.IsTrue(ui.clipTable.ContainsKey(name), "the interface player holds " + name);
            game.PlayClip(SoundNames.Swap, 0.0f, 1);
            Assert.AreEqual(SoundNames.Swap, game.channels[0].source.clip.name, "the first channel plays it");
            GameSoundPlayer.instance = null;
            UiSoundPlayer.instance = null;
        }

        static void Instantiate(string resource)
        {
            QuarnEngine.Object.Instantiate(Resources.Load(resource), Vector3.zero, Quaternion.identity);
        }

        static void UnityDestroy(GameObject o) { QuarnEngine.Object.Destroy(o); }
    }
}
