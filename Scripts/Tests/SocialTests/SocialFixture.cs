using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;
using ServerNamespace;
using SocialSdkLayer;

namespace QuarnTests
{
    // A social world over the stand-in server: program settings pointing at it (server and
    // picture service), a scripted social SDK, the hub with network 1 and the picture loader,
    // and the application controller. The social cache folder starts empty.
    public sealed class SocialFixture : IDisposable
    {
        public readonly ServerFixture serverFixture;
        public readonly SocialSdk sdk;
        public readonly SocialHub hub;
        public readonly SocialNetworkPrimary network;
        public readonly ProfilePictureLoader loader;
        public GameAppController app;

        public GameServerStandIn Server { get { return serverFixture.server; } }

        public SocialFixture(string script) : this(script, true) {}

        public SocialFixture(string script, bool withController)
        {
            ClearCache();
            TextTable.Load(LanguageCode.English);
            serverFixture = new ServerFixture();
            ProgramSettings.Current.picturePrefix = Server.PicturePrefix;
            ProgramSettings.Current.pictureSuffix = GameServerStandIn.PictureSuffix;
            sdk = SocialSdk.Parse(script);
            SocialSdkSettings.Install(sdk);
            GameObject hubObject = new GameObject("Social Hub");
            network = hubObject.AddComponent<SocialNetworkPrimary>();
            loader = hubObject.AddComponent<ProfilePictureLoader>();
            hub = hubObject.AddComponent<SocialHub>();
            if (withController)
            {
                GameObject appObject = new GameObject("App");
                app = appObject.AddComponent<GameAppController>();
                app.pictureLoader = loader;
            }
        }

        // The requests of one number the stand-in received.
        public int Received(int number)
        {
            int n = 0;
            foreach (GameServerStandIn.Received r in Server.Requests())
                if (r.number == number)
                    n++;
            return n;
        }

        public GameServerStandIn.Received First(int number)
        {
            foreach (GameServerStandIn.Received r in Server.Requests())
                if (r.number == number)
                    return r;
            return null;
        }

        public static void ClearCache()
        {
            if (Directory.Exists(SocialHub.CacheFolder()))
                Directory.Delete(SocialHub.CacheFolder(), true);
        }

        // A picture of one colour, as PNG bytes.
        public static byte[] Png(int width, int height, Color color)
        {
            Texture2D t = new Texture2D(width, height);
            Color[] pixels = new Color[width * height];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            t.SetPixels(0, 0, width, height, pixels);
            t.Apply();
            byte[] png = t.EncodeToPNG();
            QuarnEngine.Object.Destroy(t);
            return png;
        }

        public static Texture2D Picture(int width, int height, Color color)
        {
            Texture2D t = new Texture2D(width, height);
            Color[] pixels = new Color[width * height];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            t.SetPixels(0, 0, width, height, pixels);
            t.Apply();
            return t;
        }

        // Puts n friends into network 1's friend map directly (ids f0, f1, ...).
        public void SetFriends(int n, bool withPictures)
        {
            Dictionary<string, SocialUserRecord> friends = new Dictionary<string, SocialUserRecord>();
            for (int i = 0; i < n; i++)
            {
                SocialUserRecord r = new SocialUserRecord(SocialType.Primary, "f" + i, "Friend " + i);
                if (withPictures)
                    r.picture = Picture(75, 75, new Color(i / 100f, 0.5f, 1f, 1f));
                friends[r.userId] = r;
            }
            network.friends = friends;
        }

        public void LogIn(string id, string name)
        {
            sdk.userId = id;
            sdk.userName = name;
            bool loggedIn = false;
            network.Login(delegate { loggedIn = true; }, null);
            Assert.IsTrue(loggedIn, "logged in as " + id);
        }

        public static IEnumerable Frames(Func<bool> done, string what)
        {
            DateTime end = DateTime.UtcNow.AddSeconds(30);
            while (!done())
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("waited 30 s for " + what);
                yield return null;
            }
        }

        public void Dispose()
        {
            serverFixture.Dispose();
            SocialSdkSettings.Install(null);
            ClearCache();
        }
    }
}
