using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using SocialSdkLayer;

namespace QuarnTests
{
    // The social SDK layer's routines and the analytics component's, over the stand-in's
    // picture service as their loopback server.
    public class SdkTests
    {
        [Test]
        public static IEnumerator AClassModuleIsNeverLoadedAndItsLoaderGoesAlsoAfterAFailure()
        {
            using (SocialFixture f = new SocialFixture("", false))
            using (LogCapture log = new LogCapture())
            {
                SocialSdkClassLoader.retryCount = 0;
                string[] templates = { f.Server.PicturePrefix + "missing-{0}", "http://example.com/{0}", "" };
                for (int round = 0; round < 4; round++)
                {
                    ProgramSettings.Current.sdkClassTemplate = templates[round % templates.Length];
                    GameObject o = new GameObject("Loader " + round);
                    SocialSdkClassLoader loader = o.AddComponent<SocialSdkClassLoader>();
                    foreach (object s in SocialFixture.Frames(() => loader == null, "the loader's end")) yield return s;
                }
                Assert.AreEqual(3, SocialSdkClassLoader.retryCount, "four failures count to 3");
                Assert.AreEqual(2, f.Server.PictureRequests().Length, "only the loopback address was fetched");
                Assert.IsTrue(log.Has(RemoteClassLoadRoutine.AddressRefused + "http://example.com/"), "another host is refused");

                // A module that arrives is still not loaded.
                f.Server.SetPicture("module-SocialSdkPlatform", new byte[] { 0x4d, 0x5a, 0x90, 0 });
                ProgramSettings.Current.sdkClassTemplate = f.Server.PicturePrefix + "module-{0}";
                bool loaded = false;
                RemoteClassLoadRoutine r = new RemoteClassLoadRoutine("SocialSdkPlatform", delegate { loaded = true; });
                while (r.MoveNext())
                    yield return r.Current;
                Assert.IsFalse(loaded, "nothing downloaded runs");
                Assert.IsTrue(log.Has(RemoteClassLoadRoutine.RefusedLabel), "said so");
            }
        }

        [Test]
        public static IEnumerator AnImplementationThatCannotArriveEndsItsWaitWithAnError()
        {
            GameObject o = new GameObject("Remote");
            SocialSdkRemoteImpl impl = o.AddComponent<SocialSdkRemoteImpl>();
            int done = 0;
            ProgramSettings.Current.sdkClassTemplate = "";
            SocialSdkClassLoader loader = o.AddComponent<SocialSdkClassLoader>();
            loader.target = impl;
            DeferredInitRoutine waiting = impl.Init(delegate { done++; }, "app", true, false, true, true, "", "", false, null);
            Assert.IsFalse(waiting.Finished, "waits while a loader is there");
            foreach (object s in SocialFixture.Frames(() => waiting.Finished, "the wait's end")) yield return s;
            Assert.IsTrue(waiting.gaveUp, "ended with an error");
            Assert.AreEqual(0, done, "no completion");

            // With an implementation there, it is initialised with the ten values.
            SocialSdk sdk = SocialSdk.Parse("");
            impl.loaded = sdk;
            DeferredInitRoutine ready = impl.Init(delegate { done++; }, "app", true, false, true, true, "", "", false, null);
            foreach (object s in SocialFixture.Frames(() => ready.Finished, "the initialisation")) yield return s;
            Assert.AreEqual("init", string.Join(",", sdk.calls.ToArray()), "initialised");
            // The routine runs the completion once; the implementation leaves it to it.
            Assert.AreEqual(1, done, "completed once");
            // The facade over the stand-in completes once as well.
            done = 0;
            SocialSdkSettings.Install(SocialSdk.Parse(""));
            SocialSdkSettings.Init(delegate { done++; }, "app", true, false, true, true, "", "", false, null);
            Assert.AreEqual(1, done, "the facade completed once");
            SocialSdkSettings.Install(null);
        }

        [Test]
        public static IEnumerator TheDialogSkinIsFetchedOnlyUntilOneIsSet()
        {
            using (SocialFixture f = new SocialFixture("", false))
            {
                SocialSdkLoginDialog.skin = null;
                ProgramSettings.Current.sdkSkinAddress = f.Server.PicturePrefix + "skin";
                for (int i = 0; i < 2; i++)
                {
                    DialogSkinDownloadRoutine r = new DialogSkinDownloadRoutine();
                    while (r.MoveNext())
                        yield return r.Current;
                }
                Assert.AreEqual(2, f.Server.PictureRequests().Length, "a failed download is tried again");
                Assert.IsTrue(SocialSdkLoginDialog.skin == null, "no skin");
                f.Server.SetPicture("skin", SocialFixture.Png(4, 4, Color.red));
                DialogSkinDownloadRoutine notABundle = new DialogSkinDownloadRoutine();
                while (notABundle.MoveNext())
                    yield return notABundle.Current;
                Assert.IsTrue(SocialSdkLoginDialog.skin == null, "a download that is no bundle gives no skin");
                SocialSdkLoginDialog.skin = ScriptableObject.CreateInstance<GUISkin>();
                DialogSkinDownloadRoutine once = new DialogSkinDownloadRoutine();
                Assert.IsFalse(once.MoveNext(), "a skin there: nothing to do");
                Assert.AreEqual(3, f.Server.PictureRequests().Length, "no download once set");
                SocialSdkLoginDialog.skin = null;
            }
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheConsoleUploadsAScreenshotAsPng()
        {
            SocialSdk sdk = SocialSdk.Parse("user = u1 Una\nlogin = ok\n");
            SocialSdkSettings.Install(sdk);
            sdk.Login("", null);
            SocialSdkConsole console = new GameObject("Console").AddComponent<SocialSdkConsole>();
            ScreenshotUploadRoutine r = console.TakeScreenshot();
            foreach (object s in SocialFixture.Frames(() => r.Finished, "the upload")) yield return s;
            Assert.AreEqual(1, sdk.uploads.Count, "posted");
            Assert.IsTrue(r.png != null && r.png.Length > 8 && r.png[1] == (byte)'P' && r.png[2] == (byte)'N', "a PNG");
            Assert.AreEqual(Screen.width, r.width, "the whole screen");
            Assert.AreEqual("photo1", console.lastResult, "the result reached the console");
            SocialSdkSettings.Install(null);
        }

        [Test]
        public static IEnumerator AnalyticsStartsItsSessionASecondLaterAndGetsOnlyFromLoopback()
        {
            using (SocialFixture f = new SocialFixture("", false))
            using (LogCapture log = new LogCapture())
            {
                VantrelAnalytics analytics = new GameObject("Analytics").AddComponent<VantrelAnalytics>();
                yield return null;
                Assert.AreEqual(0, analytics.sessions, "not at once");
                foreach (object s in SocialFixture.Frames(() => analytics.sessions == 1, "the session")) yield return s;
                f.Server.SetPicture("ping", new byte[] { 0x6f, 0x6b });
                object[][] cases = {
                    new object[] { f.Server.PicturePrefix + "ping", "ok" },
                    new object[] { f.Server.PicturePrefix + "none", "failed" },
                    new object[] { "http://example.com/ping", "failed" },
                };
                foreach (object[] c in cases)
                {
                    string seen = "";
                    VantrelAnalytics.GetRequestRoutine r = analytics.Get((string)c[0], delegate { seen = "ok"; }, delegate(string e) { seen = "failed"; });
                    while (r.MoveNext())
                        yield return r.Current;
                    Assert.AreEqual(c[1], seen, (string)c[0]);
                }
                VantrelAnalytics.GetRequestRoutine bare = analytics.Get(f.Server.PicturePrefix + "ping", null, null);
                while (bare.MoveNext())
                    yield return bare.Current;
                Assert.IsTrue(log.Has(VantrelAnalytics.ReplyLabel + "ok"), "without callbacks only the log");
                Assert.AreEqual(3, f.Server.PictureRequests().Length, "the other host was never asked");
            }
        }
    }
}
