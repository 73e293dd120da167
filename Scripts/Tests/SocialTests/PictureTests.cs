using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using QuarnEngine;
using SocialSdkLayer;

namespace QuarnTests
{
    // The friends' pictures: the picture pass over the stand-in's picture service, the atlas
    // they are packed into, and the whole way from a log-in to the friends on the map.
    public class PictureTests
    {
        const string Token = "tok3n-s3cret-value";

        static string Script(int friends)
        {
            string s = "user = u1 Una\nlogin = ok\ntoken = " + Token + "\n";
            for (int i = 0; i < friends; i++)
                s += "friend = f" + i + " Friend " + i + "\n";
            return s;
        }

        [Test]
        public static void AtlasesOfAnySizeKeepEveryCellInsideAndEveryPictureInItsCell()
        {
            // friends, the side asked for, the side built (the largest atlas is 1024)
            object[][] cases = { new object[] { 1, 128, 128 }, new object[] { 40, 1024, 1024 }, new object[] { 81, 1024, 1024 },
                                 new object[] { 100, 1024, 1024 }, new object[] { 170, 2048, 1024 } };
            using (SocialFixture f = new SocialFixture("", false))
            using (LogCapture log = new LogCapture())
            {
                foreach (object[] c in cases)
                {
                    int n = (int)c[0];
                    f.SetFriends(n, true);
                    Assert.AreEqual(c[1], f.loader.ComputeAtlasSize(), n + " friends: side");
                    f.loader.BuildAtlas();
                    Texture2D atlas = f.loader.atlas;
                    Assert.AreEqual(c[2], atlas.width, n + " friends: built side");
                    int columns = atlas.width / 80;
                    for (int i = 0; i < n; i++)
                    {
                        // The atlas is built but not loaded: the coordinates come from the side asked for.
                        Vector2[] uv = f.loader.GetCellUVs("f" + i, false);
                        Vector2 centre = Vector2.zero;
                        foreach (Vector2 p in uv)
                        {
                            // A cell in a row the built atlas holds whole lies inside it.
                            if ((i / columns + 1) * 80 <= atlas.height)
                                Assert.IsTrue(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1, n + " friends: cell " + i + " inside, got " + p.x + "," + p.y);
                            centre += p / 4;
                        }
                        int x = (i % columns) * 80 + 37, y = (i / columns) * 80 + 37;
                        if (y >= atlas.height)
                            continue;
                        Color pixel = atlas.GetPixels(x, y, 1, 1, 0)[0];
                        if (i < f.loader.maxPictures)
                        {
                            Assert.AreNear(i / 100f, pixel.r, 0.01f, n + " friends: picture " + i + " in its cell");
                            Assert.AreEqual(x, (int)(centre.x * atlas.width), n + " friends: cell " + i + "'s coordinates, column");
                            Assert.AreEqual(y, (int)(centre.y * atlas.height), n + " friends: cell " + i + "'s coordinates, row");
                        }
                        else
                            Assert.AreNear(0, pixel.a, 0.01f, n + " friends: no pixels beyond the most pictures, cell " + i);
                    }
                    Assert.IsTrue(f.loader.GetCellUVs("stranger", true)[2] == Vector2.zero, "no cell: zeros");
                }
                Assert.IsFalse(log.Has("out of bounds") || log.Has("refused"), "no block refused: " + log.All);

                // A friend without a picture leaves its cell blank; a larger picture is cropped.
                f.SetFriends(3, true);
                f.network.friends["f0"].picture = SocialFixture.Picture(100, 100, Color.red);
                f.network.friends["f1"].picture = null;
                f.loader.BuildAtlas();
                Color[] row = f.loader.atlas.GetPixels(0, 10, 240, 1, 0);
                Assert.AreNear(1, row[70].r, 0.01f, "the large picture fills its cell");
                Assert.AreNear(0, row[76].a, 0.01f, "cropped at the cell's side");
                Assert.AreNear(0, row[120].a, 0.01f, "the friend without a picture: blank");
                Assert.AreNear(0.02f, row[197].r, 0.01f, "the third picture in the third cell");
                Assert.IsTrue(File.Exists(ProfilePictureLoader.AtlasPath()), "saved");
                Assert.IsFalse(File.Exists(ProfilePictureLoader.AtlasPath() + GameFiles.temporarySuffix), "through a temporary file");
            }
        }

        // A missing record in the friend map takes no cell: every later friend's picture stands
        // in the cell its coordinates name.
        [Test]
        public static void AMissingFriendRecordTakesNoCellOfTheAtlas()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                f.SetFriends(3, true);
                Dictionary<string, SocialUserRecord> friends = f.network.friends;
                Dictionary<string, SocialUserRecord> withGap = new Dictionary<string, SocialUserRecord>();
                withGap["f0"] = friends["f0"];
                withGap["gone"] = null;
                withGap["f1"] = friends["f1"];
                withGap["f2"] = friends["f2"];
                f.network.friends = withGap;
                f.loader.BuildAtlas();
                Texture2D atlas = f.loader.atlas;
                for (int i = 0; i < 3; i++)
                {
                    Vector2 centre = Vector2.zero;
                    foreach (Vector2 p in f.loader.GetCellUVs("f" + i, false))
                        centre += p / 4;
                    Color pixel = atlas.GetPixels((int)(centre.x * atlas.width), (int)(centre.y * atlas.height), 1, 1, 0)[0];
                    Assert.AreNear(i / 100f, pixel.r, 0.005f, "f" + i + "'s picture in its cell");
                    Assert.AreNear(1, pixel.a, 0.01f, "f" + i + "'s cell not blank");
                }
            }
        }

        [Test]
        public static IEnumerator TheSavedAtlasLoadsIntoTheLoaderOrWarnsWithoutCallingBack()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                f.SetFriends(2, true);
                bool called = false;
                IEnumerator missing = f.loader.StartDownload(delegate { called = true; });
                while (missing.MoveNext())
                    yield return missing.Current;
                Assert.IsFalse(called || f.loader.atlasLoaded, "no file: no call back");
                f.loader.BuildAtlas();
                IEnumerator load = f.loader.StartDownload(delegate { called = true; });
                while (load.MoveNext())
                    yield return load.Current;
                Assert.IsTrue(called && f.loader.atlasLoaded, "loaded and called back");
                Assert.AreEqual(256, f.loader.atlas.width, "the saved atlas");
                Assert.AreNear(75f / 256f, f.loader.GetCellUVs("f0", false)[1].x, 1e-5f, "the cell from the loaded side");
            }
        }

        [Test]
        public static IEnumerator ThePicturePassFetchesEachPictureWithTheTokenThatNoLogShows()
        {
            using (SocialFixture f = new SocialFixture(Script(3), false))
            using (LogCapture log = new LogCapture())
            {
                f.Server.SetPicture("f0", SocialFixture.Png(75, 75, Color.red));
                f.Server.SetPicture("f1", SocialFixture.Png(75, 75, new Color(0, 1, 0, 1)));
                f.LogIn("u1", "Una");
                bool done = false, loaded = false;
                f.network.LoadFriends(delegate { loaded = true; }, null, delegate { done = true; });
                Assert.IsTrue(loaded, "the friend list");
                // A refreshed friend list while the pass runs does not end it.
                yield return null;
                f.network.friends = new Dictionary<string, SocialUserRecord>(f.network.friends);
                foreach (object s in SocialFixture.Frames(() => done, "the end of the pass")) yield return s;
                SocialUserRecord f0 = f.network.friends["f0"], f2 = f.network.friends["f2"];
                Assert.IsTrue(f0.picture != null && f0.picture.width == 75, "f0's picture");
                Assert.IsTrue(f2.picture == null, "a failed download leaves no picture");
                string[] asked = f.Server.PictureRequests();
                Assert.AreEqual(3, asked.Length, "one request a friend");
                Assert.Contains("token=" + Token, asked[0], "the service got the token");
                Assert.IsFalse(log.All.Contains(Token) || f.hub.LogText().Contains(Token), "no log shows the token");
                Assert.Contains(SocialSdkSettings.Masked(Token), f.hub.LogText(), "the address is logged masked");
                Assert.IsTrue(File.Exists(SocialHub.CacheFolder() + SocialHub.UsersFileName), "the social cache saved");
                Assert.IsTrue(File.Exists(SocialHub.CacheFolder() + f0.CachedPictureFileName()), "with the pictures");
            }
        }

        [Test]
        public static void APassWithNothingToFetchEndsInItsFirstStep()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                object[] cases = { 0, 3 };
                foreach (object c in cases)
                {
                    f.SetFriends((int)c, false);
                    int done = 0;
                    f.network.onPicturesDone = delegate { done++; };
                    IEnumerator pass = new FriendPicturesRoutine(f.network);
                    Assert.IsFalse(pass.MoveNext(), c + " friends: ended at once");
                    Assert.AreEqual(1, done, c + " friends: announced");
                    Assert.AreEqual(0, f.Server.PictureRequests().Length, c + " friends: no transfer");
                    Assert.Throws<NotSupportedException>(delegate { pass.Reset(); }, "no reset");
                }
            }
        }

        // A friend who has a picture and asks for one gets it fetched again and replaced, in the
        // texture already there, so whatever shows it shows the new picture, and neither the old
        // picture nor the transfer's own texture is left behind, however many passes run. One
        // whose download fails is left with none, and the pass goes on to the end.
        [Test]
        public static IEnumerator APictureAlreadyThereIsFetchedAgainAndReplaced()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                f.SetFriends(2, true);
                SocialUserRecord f0 = f.network.friends["f0"], f1 = f.network.friends["f1"];
                Texture old0 = f0.picture;
                f.Server.SetPicture("f0", SocialFixture.Png(40, 40, Color.red));
                int done = 0, textures = 0;
                f.network.onPicturesDone = delegate { done++; };
                for (int run = 0; run < 3; run++)
                {
                    f0.fetchPicture = true;
                    f1.fetchPicture = true;
                    IEnumerator pass = new FriendPicturesRoutine(f.network);
                    while (pass.MoveNext())
                        yield return pass.Current;
                    yield return null;
                    // The first pass drops f1's picture (its download fails); the later ones
                    // must leave the count of textures where the first left it.
                    int now = QuarnEngine.Object.FindObjectsOfType(typeof(Texture2D)).Length;
                    if (run == 0)
                        textures = now;
                    Assert.AreEqual(textures, now, "pass " + run + ": no texture left behind");
                }
                Assert.AreEqual(6, f.Server.PictureRequests().Length, "both fetched in each pass although both had a picture");
                Assert.IsTrue(f0.picture != null && f0.picture == old0, "f0's picture replaced in its own texture");
                Assert.AreEqual(40, f0.picture.width, "by the downloaded one");
                Texture2D got = f0.picture as Texture2D;
                Assert.IsTrue(got != null, "a texture of pixels");
                Assert.AreNear(1, got.GetPixels(20, 20, 1, 1, 0)[0].r, 0.01f, "its pixels");
                Assert.IsTrue(f1.picture == null, "a failed download leaves no picture");
                Assert.AreEqual(3, done, "the end announced once a pass");
                Assert.Contains(FriendPicturesRoutine.HasPictureNote, f.hub.LogText(), "the picture already there is noted");
            }
        }

        // A picture found in the local cache for a record that already shows one is taken in
        // that texture, as a fetched one is: whatever shows it shows the cached picture, and
        // loading it again leaves no texture behind.
        [Test]
        public static IEnumerator ACachedPictureIsTakenInTheRecordsOwnTexture()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                f.SetFriends(1, true);
                SocialUserRecord f0 = f.network.friends["f0"];
                Texture old = f0.picture;
                Directory.CreateDirectory(SocialHub.CacheFolder());
                string path = SocialHub.CacheFolder() + f0.CachedPictureFileName();
                int textures = 0;
                for (int run = 0; run < 3; run++)
                {
                    // Each load a picture of its own size, to see when it has arrived.
                    int side = 30 + run;
                    File.WriteAllBytes(path, SocialFixture.Png(side, side, Color.red));
                    f0.LoadCachedPicture();
                    foreach (object s in SocialFixture.Frames(() => f0.picture != null && f0.picture.width == side, "the cached picture")) yield return s;
                    yield return null;
                    int now = QuarnEngine.Object.FindObjectsOfType(typeof(Texture2D)).Length;
                    if (run == 0)
                        textures = now;
                    Assert.AreEqual(textures, now, "load " + run + ": no texture left behind");
                }
                Assert.IsTrue(f0.picture == old, "the record's own texture");
                Assert.AreNear(1, (f0.picture as Texture2D).GetPixels(15, 15, 1, 1, 0)[0].r, 0.01f, "with the cached pixels");
            }
        }

        [Test]
        public static void CachedPictureNamesArePlainFileNames()
        {
            string[] ids = { "f0", "A.b_c-9", "../x", "a/b", "..", ".", "", "é", "x\0y" };
            foreach (string id in ids)
            {
                string name = new SocialUserRecord(SocialType.Primary, id, "").CachedPictureFileName();
                foreach (char c in name)
                    Assert.IsTrue(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || c == '.' || c == '_' || c == '-', id + " gives " + name);
                Assert.IsTrue(name.StartsWith("1_") && name.EndsWith(".png") && name != "1_..png", id + " gives " + name);
            }
            Assert.AreEqual("1_A.b_c-9.png", new SocialUserRecord(SocialType.Primary, "A.b_c-9", "").CachedPictureFileName(), "a plain id as it is");
        }

        // Log-in, friends, their results and pictures, the atlas, and the friends on the map.
        [Test]
        public static IEnumerator ALogInBringsTheFriendsOntoTheMap()
        {
            using (SocialFixture f = new SocialFixture(Script(3)))
            {
                new GameObject("Map").AddComponent<WorldMap>();
                for (int i = 0; i < 3; i++)
                {
                    f.Server.SetPicture("f" + i, SocialFixture.Png(75, 75, Color.white));
                    f.Server.SetUser("f" + i, "", "[{level:0,score:10,stars:1};{level:" + (i + 1) + ",score:20,stars:2}]", "", 1);
                }
                foreach (object s in SocialFixture.Frames(() => f.app.initialised, "the controller's start")) yield return s;
                Stopwatch clock = Stopwatch.StartNew();
                f.app.ConnectSocial(SocialType.Primary);
                foreach (object s in SocialFixture.Frames(() => WorldMap.Instance.friendsShown.Count == 3 && f.loader.atlasLoaded, "the friends on the map")) yield return s;
                clock.Stop();
                UnityEngine_Log("Log-in to friends on the map over loopback: " + clock.ElapsedMilliseconds + " ms");
                Assert.AreEqual("f0,f1,f2", WorldMap.Instance.friendsShown[1] + "," + WorldMap.Instance.friendsShown[2] + "," + WorldMap.Instance.friendsShown[3], "each at its level");
                Assert.AreEqual(3, f.app.friendResults[0].Count, "their results");
                Assert.IsTrue(f.app.IsSocialConnected(), "connected");
            }
        }

        static void UnityEngine_Log(string text) { QuarnEngine.Debug.Log(text); }
    }
}
