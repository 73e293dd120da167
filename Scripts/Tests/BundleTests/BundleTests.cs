using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Asset bundles downloaded from the loopback server the native test started (its address is
    // in QUARN_WEB_TEST_SERVER). "/bells" and "/bells-stored" are one bundle file "CAB-bells",
    // compressed and stored: its main asset is the prefab "Bell" (a Transform and an
    // AudioSource). Every test unloads what it made, so the files are free for the next one.
    public class BundleTests
    {
        static string Url(string path)
        {
            return Environment.GetEnvironmentVariable("QUARN_WEB_TEST_SERVER") + path;
        }

        // What the engine logs while the action runs.
        static List<string> Logged(Action action)
        {
            List<string> messages = new List<string>();
            Application.RegisterLogCallback((text, stack, type) => messages.Add(text));
            try
            {
                action();
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            return messages;
        }

        static bool AnyContains(List<string> messages, string part)
        {
            foreach (string m in messages)
                if (m.IndexOf(part) >= 0)
                    return true;
            return false;
        }

        static bool AllDone(params WWW[] requests)
        {
            foreach (WWW www in requests)
                if (!www.isDone)
                    return false;
            return true;
        }

        [Test]
        public static IEnumerator ABundleAnswersItsMainAssetAndKeepsItWhenUnloadedAlone()
        {
            WWW www = new WWW(Url("/bells"));
            yield return www;
            Assert.AreEqual(null, www.error, "error");
            AssetBundle bundle = www.assetBundle;
            Assert.IsTrue(bundle != null, "a bundle");
            Assert.IsTrue(object.ReferenceEquals(bundle, www.assetBundle), "made once per download");
            // The bundle keeps its stream: the request may go first.
            www.Dispose();
            GameObject bell = bundle.mainAsset as GameObject;
            Assert.IsTrue(bell != null, "the main asset");
            Assert.AreEqual("Bell", bell.name, "its name");
            Assert.IsTrue(bell.GetComponent(typeof(AudioSource)) != null, "its preloaded component");
            Assert.IsTrue(object.ReferenceEquals(bell, bundle.mainAsset), "the same object again");

            // Destroy acts at the end of the frame.
            List<string> refusal = new List<string>();
            Application.RegisterLogCallback((text, stack, type) => refusal.Add(text));
            QuarnEngine.Object.Destroy(bundle);
            yield return null;
            Application.RegisterLogCallback(null);
            Assert.IsTrue(AnyContains(refusal, "Destroying AssetBundle directly is not permitted."), "logged: " + string.Join(" | ", refusal.ToArray()));
            Assert.IsTrue(bundle != null, "a bundle is not destroyed directly");

            bundle.Unload(false);
            Assert.IsTrue(bundle == null, "the bundle is destroyed");
            Assert.IsTrue(bell != null && bell.name == "Bell", "what was loaded stays");
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { object o = bundle.mainAsset; }, "mainAsset after Unload");
            Assert.AreEqual("", e.Message, "an empty message");
            Assert.Throws<NullReferenceException>(delegate { bundle.Unload(true); }, "Unload twice");
        }

        [Test]
        public static IEnumerator UnloadingAllDestroysWhatWasLoadedFromIt()
        {
            WWW www = new WWW(Url("/bells-stored"));
            yield return www;
            AssetBundle bundle = www.assetBundle;
            Assert.IsTrue(bundle != null, "the files of the earlier bundle were released by its unload");
            GameObject bell = bundle.mainAsset as GameObject;
            Component source = bell.GetComponent(typeof(AudioSource));
            Assert.IsTrue(source != null, "the prefab's component");
            bundle.Unload(true);
            Assert.IsTrue(bundle == null, "the bundle");
            Assert.IsTrue(bell == null, "the main asset");
            Assert.IsTrue(source == null, "its component");
            // The download still holds its container: asked again, it makes a new bundle.
            AssetBundle again = www.assetBundle;
            Assert.IsTrue(again != null && !object.ReferenceEquals(again, bundle), "a new bundle from the same download");
            Assert.IsTrue(again.mainAsset != null && again.mainAsset != bell, "whose main asset is loaded anew");
            again.Unload(true);
            www.Dispose();
        }

        [Test]
        public static IEnumerator TheSameFilesAreRefusedWhileAnotherBundleHoldsThem()
        {
            WWW first = new WWW(Url("/bells?1"));
            WWW second = new WWW(Url("/bells?2"));
            while (!AllDone(first, second))
                yield return null;
            AssetBundle held = first.assetBundle;
            Assert.IsTrue(held != null, "the first");
            AssetBundle refused = null;
            List<string> log = Logged(delegate { refused = second.assetBundle; });
            Assert.IsTrue(refused == null, "the second");
            Assert.IsTrue(AnyContains(log, "The asset bundle '" + Url("/bells?2") + "' can't be loaded because another asset bundle with the same files are already loaded"), "logged: " + string.Join(" | ", log.ToArray()));
            held.Unload(true);
            AssetBundle later = second.assetBundle;
            Assert.IsTrue(later != null, "once the first is unloaded, the second may make its bundle");
            Assert.AreEqual("Bell", later.mainAsset.name, "its main asset");
            later.Unload(true);
            first.Dispose();
            second.Dispose();
        }

        [Test]
        public static IEnumerator DownloadsThatHoldNoUsableBundleAnswerNull()
        {
            WWW loose = new WWW(Url("/loose"));
            WWW plain = new WWW(Url("/plain"));
            WWW text = new WWW(Url("/text"));
            WWW missing = new WWW(Url("/missing"));
            WWW truncated = new WWW(Url("/truncated"));
            while (!AllDone(loose, plain, text, missing, truncated))
                yield return null;
            AssetBundle fromLoose = null, fromPlain = null;
            List<string> looseLog = Logged(delegate { fromLoose = loose.assetBundle; });
            Assert.IsTrue(fromLoose == null, "a container whose file no bundle name begins");
            Assert.IsTrue(AnyContains(looseLog, "The quarn3d file is not a valid asset bundle."), "logged: " + string.Join(" | ", looseLog.ToArray()));
            List<string> plainLog = Logged(delegate { fromPlain = plain.assetBundle; });
            Assert.IsTrue(fromPlain == null, "a container without a bundle object");
            Assert.IsTrue(AnyContains(plainLog, "The asset bundle '" + Url("/plain") + "' could not be loaded because it is not compatible with this newer version of the Quarn runtime."), "logged: " + string.Join(" | ", plainLog.ToArray()));
            Assert.IsTrue(text.assetBundle == null, "a download that is no container");
            Assert.IsTrue(missing.error != null, "the failed download's error");
            Assert.IsTrue(missing.assetBundle == null, "a failed download, whatever its body");
            Assert.IsTrue(truncated.assetBundle == null, "a container cut short");
            foreach (WWW www in new WWW[] { loose, plain, text, missing, truncated })
                www.Dispose();
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { object b = loose.assetBundle; }, "after Dispose");
            Assert.AreEqual("WWW class has already been disposed.", e.Message, "message");

            // The refused bundle was unloaded with its files: the same request of a sound
            // container is not blocked by it.
            WWW bells = new WWW(Url("/bells?3"));
            yield return bells;
            Assert.IsTrue(bells.assetBundle != null, "a sound bundle afterwards");
            bells.assetBundle.Unload(true);
            bells.Dispose();
        }

        [Test]
        public static void BeforeTheDownloadIsDoneThereIsNoBundle()
        {
            WWW www = new WWW(Url("/paused"));
            Assert.IsFalse(www.isDone, "not done at once");
            Assert.IsTrue(www.assetBundle == null, "no bundle");
            www.Dispose();
        }

        [Test]
        public static void ARequestWithoutItsNativeRecordRaises()
        {
            AssetBundleCreateRequest request = new AssetBundleCreateRequest();
            Assert.Throws<NullReferenceException>(delegate { object b = request.assetBundle; }, "assetBundle");
            Assert.Throws<NullReferenceException>(delegate { request.DisableCompatibilityChecks(); }, "DisableCompatibilityChecks");
        }
    }
}
