using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The gift-code and friend-request screens' rules over a menu controller made in code.
    public class ScreenTests
    {
        static TextMesh Text(string name) { return new GameObject(name).AddComponent<TextMesh>(); }

        static MenuController CodeScreen()
        {
            TextTable.Load(LanguageCode.English);
            MenuController m = new GameObject("Menu").AddComponent<MenuController>();
            m.codeEntry = new GameObject("Entry").AddComponent<CodeEntry>();
            m.screen20Text1 = Text("Submit");
            m.screen20Text2 = Text("Heading");
            m.screen20Text3 = Text("Line");
            m.screen20Text4 = Text("Waiting");
            return m;
        }

        [Test]
        public static void ACodesRewardIsAppliedAsItsKindSaysAndBadValuesGrantNothing()
        {
            MenuController m = CodeScreen();
            int coins = GameState.coins, level = GameState.level;
            try
            {
                GameState.coins = 10;
                object[][] cases = {
                    new object[] { "1", 11, TextTable.Get(TextKeys.CodeCoins) + " 1 " + TextTable.Get(TextKeys.CodeCoinSingular) },
                    new object[] { "2", 13, TextTable.Get(TextKeys.CodeCoins) + " 2 " + TextTable.Get(TextKeys.CodeCoinPlural) },
                    new object[] { "x", 13, TextTable.Get(TextKeys.CodeInvalid) },
                    new object[] { "-5", 13, TextTable.Get(TextKeys.CodeInvalid) },
                    new object[] { "99999999999", 13, TextTable.Get(TextKeys.CodeInvalid) },
                };
                foreach (object[] c in cases)
                {
                    m.codeEntry.text = "GIFT";
                    m.ApplyCodeReward(0, (string)c[0]);
                    Assert.AreEqual(c[1], GameState.coins, "coins after " + c[0]);
                    Assert.AreEqual(c[2], m.screen20Text3.text, "line for " + c[0]);
                    Assert.AreEqual("", m.codeEntry.text, "the entry cleared after " + c[0]);
                }
                foreach (string v in new string[] { "0", (GameState.levelCount + 1).ToString(), "ten" })
                {
                    m.levelsChanged = false;
                    m.ApplyCodeReward(1, v);
                    Assert.IsFalse(m.levelsChanged, "level " + v + " grants nothing");
                }
                GameState.level = 50;
                m.ApplyCodeReward(1, "45");
                Assert.IsFalse(m.levelsChanged, "a level below the one reached changes nothing");
                Assert.AreEqual(TextTable.Get(TextKeys.CodeLevels) + "45", m.screen20Text3.text, "but shows its line");
                GameState.level = 3;
                m.ApplyCodeReward(2, MenuController.LevelCommand + ":45");
                Assert.IsTrue(m.levelsChanged && GameState.level == 45, "the level command opens up to 45");
                for (int i = 0; i < 45; i++)
                    Assert.AreEqual(3, GameState.GetLevelStars(i), "three stars at " + i);
                Assert.AreEqual(0, GameState.GetLevelScore(44), "score 0");
                m.ApplyCodeReward(2, MenuController.MessageCommand);
                Assert.AreEqual(TextTable.Get(TextKeys.CodeCommandText), m.screen20Text3.text, "the message command");

                m.OnCodeFailed(0, false);
                Assert.AreEqual(TextTable.Get(TextKeys.CodeInvalid), m.screen20Text3.text, "no connection: an invalid code");
                m.OnCodeFailed(1, false);
                Assert.AreEqual(TextTable.Get(TextKeys.CodeError) + "|", m.screen20Text2.text + "|" + m.screen20Text3.text, "not completed: the heading");
                m.ApplyCodeReward(0, "2");
                m.OnCodeFailed(1, true);
                Assert.AreEqual(TextTable.Get(TextKeys.CodeSuccess), m.screen20Text2.text, "completed: the success stays");
            }
            finally
            {
                GameState.coins = coins;
                GameState.level = level;
                GameState.SaveAll();
            }
        }

        [Test]
        public static IEnumerator TheSubmitDimsWhileEmptyAndTheWaitingTextShowsLateAndCycles()
        {
            MenuController m = CodeScreen();
            // The controller's entry step (0.05 s after its start) has shown its first screen.
            for (int i = 0; i < 30; i++)
                yield return null;
            m.ShowScreen(20);
            m.codeEntry.text = "";
            // The screen's input runs once the switch's input lock has passed.
            for (int i = 0; i < 60 && Time.time <= m.inputLockUntil; i++)
                yield return null;
            yield return null;
            yield return null;
            Assert.IsFalse(m.submitEnabled, "dimmed while empty");
            Assert.AreNear(0.5f, m.screen20Text1.color.a, 0.01f, "the caption at half alpha");
            m.codeEntry.text = "ABC";
            yield return null;
            Assert.IsTrue(m.submitEnabled, "enabled once typed");
            m.awaitingCode = true;
            m.requestStartTime = Time.time;
            m.nextDotTime = Time.time + m.dotInterval;
            m.waitDots = 0;
            yield return null;
            Assert.AreEqual("", m.screen20Text4.text, "no waiting text before 0.35 s");
            List<string> seen = new List<string>();
            float end = Time.time + 3;
            while (Time.time < end && seen.Count < 4)
            {
                string t = m.screen20Text4.text;
                if (t.Length > 0 && !seen.Contains(t))
                    seen.Add(t);
                yield return null;
            }
            Assert.AreEqual(4, seen.Count, "four states: " + string.Join("|", seen.ToArray()));
            Assert.Contains(TextTable.Get(TextKeys.CodeWaiting), seen[0], "the waiting text");
            m.awaitingCode = false;
            yield return null;
            Assert.AreEqual("", m.screen20Text4.text, "gone with the answer");
        }

        [Test]
        public static void EachRequestShowsItsFriendAndTheImageOfItsLevelBand()
        {
            object[][] bands = {
                new object[] { "", 2, 0 }, new object[] { "20", 1, 1 }, new object[] { "29", 0, 0 }, new object[] { "45", 2, 5 },
                new object[] { "15", 0, -3 }, new object[] { "abc", 0, -6 }, new object[] { "225", 1, 40 },
            };
            foreach (object[] c in bands)
                Assert.AreEqual(c[2], MenuController.RequestImageIndex((string)c[0], (int)c[1]), "level " + c[0] + ", variant " + c[1]);
            using (SocialFixture f = new SocialFixture(""))
            {
                f.SetFriends(3, false);
                Dictionary<string, string> map = new Dictionary<string, string>();
                map["f0"] = "45";
                map["f1"] = "";
                f.app.OnIncomingRequests(map);
                MenuController m = new GameObject("Menu").AddComponent<MenuController>();
                GameObject[] slots = new GameObject[3], images = new GameObject[3];
                for (int i = 0; i < 3; i++)
                {
                    slots[i] = new GameObject("Slot " + i);
                    images[i] = new GameObject("Images " + i);
                    for (int k = 0; k < 42; k++)
                        new GameObject("Band " + k).transform.parent = images[i].transform;
                }
                m.requestSlot1 = slots[0]; m.requestSlot2 = slots[1]; m.requestSlot3 = slots[2];
                m.requestImages1 = images[0]; m.requestImages2 = images[1]; m.requestImages3 = images[2];
                m.requestName1 = Text("Name 1");
                m.nextRequestDraw = 2;
                m.FillRequests();
                Assert.IsTrue(slots[0].activeSelf && slots[1].activeSelf && !slots[2].activeSelf, "two rows of friends");
                Assert.AreEqual("Friend 0", m.requestName1.text, "the friend's name");
                // Draw 2 permutes to (1, 2, 0): level 45 is band 1, variant 1 -> image 4; no level -> image 0.
                Assert.IsTrue(images[0].transform.GetChild(4).gameObject.activeSelf && !images[0].transform.GetChild(3).gameObject.activeSelf, "row 1: image 4 only");
                Assert.IsTrue(images[1].transform.GetChild(0).gameObject.activeSelf, "row 2: image 0");
            }
        }

        // A friend without a picture has an empty cell in the pictures' atlas, so the row's quad
        // would show nothing where the picture goes: the row shows its drawn placeholder there
        // and hides the quad. A friend with a picture shows the quad and no placeholder, also
        // in a row that showed the placeholder for an earlier request.
        [Test]
        public static void ARequestFromAFriendWithoutAPictureShowsTheDrawnPlaceholderInItsPlace()
        {
            using (SocialFixture f = new SocialFixture(""))
            {
                f.SetFriends(2, true);
                f.network.friends["f0"].picture = null;
                f.loader.BuildAtlas();
                MenuController m = new GameObject("Menu").AddComponent<MenuController>();
                GameObject[] rows = new GameObject[3], avatars = new GameObject[3];
                Renderer[] quads = new Renderer[3];
                for (int i = 0; i < 3; i++)
                {
                    rows[i] = new GameObject("Slot " + i);
                    GameObject picture = new GameObject("Picture " + i);
                    picture.AddComponent<MeshFilter>();
                    picture.AddComponent("MeshRenderer");
                    quads[i] = picture.GetComponent<Renderer>();
                    avatars[i] = new GameObject("Avatar " + i);
                    avatars[i].SetActive(false);
                }
                m.requestSlot1 = rows[0]; m.requestSlot2 = rows[1]; m.requestSlot3 = rows[2];
                m.requestPicture1 = quads[0].GetComponent<MeshFilter>(); m.requestPicture2 = quads[1].GetComponent<MeshFilter>();
                m.requestPicture3 = quads[2].GetComponent<MeshFilter>();
                m.requestAvatar1 = avatars[0]; m.requestAvatar2 = avatars[1]; m.requestAvatar3 = avatars[2];
                Dictionary<string, string> map = new Dictionary<string, string>();
                map["f0"] = "20";
                map["f1"] = "45";
                f.app.OnIncomingRequests(map);
                m.nextRequestDraw = 0;
                m.FillRequests();
                Assert.IsTrue(rows[0].activeSelf && rows[1].activeSelf, "two rows");
                Assert.IsTrue(avatars[0].activeSelf && !quads[0].enabled, "no picture: the placeholder, not the empty quad");
                Assert.IsTrue(!avatars[1].activeSelf && quads[1].enabled, "a picture: the quad, no placeholder");
                Assert.AreEqual(4, quads[1].GetComponent<MeshFilter>().mesh.vertexCount, "the picture's quad is built");

                f.network.friends["f0"].picture = SocialFixture.Picture(75, 75, Color.red);
                map = new Dictionary<string, string>();
                map["f0"] = "20";
                f.app.OnIncomingRequests(map);
                m.FillRequests();
                Assert.IsTrue(!avatars[0].activeSelf && quads[0].enabled, "the friend's picture arrived: the quad again");
            }
        }
    }
}
