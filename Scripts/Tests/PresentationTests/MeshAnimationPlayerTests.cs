using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The mesh animation player over the test bundle's clips ("clips/wave": 12 frames of 3
    // parts; "clips/blink": 2 frames of 1 part), driven at fixed clock times.
    public class MeshAnimationPlayerTests
    {
        const float Step30 = 1.0f / 30.0f;

        static GameObject partPrefab;

        static GameObject PartPrefab()
        {
            if (partPrefab == null)
            {
                partPrefab = new GameObject("Part");
                partPrefab.AddComponent<MeshFilter>();
                partPrefab.AddComponent("MeshRenderer");
                TestRunner.Keep(partPrefab);
            }
            return partPrefab;
        }

        // A prepared, playing animation of the clip; the engine does not tick it.
        static MeshAnimation Playing(string clip)
        {
            MeshAnimation a = new GameObject("Figure").AddComponent<MeshAnimation>();
            a.enabled = false;
            a.autoPlay = false;
            a.atlas = new GameObject("Atlas").AddComponent<PackedImage>();
            a.partPrefab = PartPrefab();
            a.clipAsset = (TextAsset)Resources.Load(clip);
            a.Prepare();
            a.Play();
            return a;
        }

        [Test]
        public static void EveryClipOfTheBundleParsesAndNamesImagesOfItsAtlas()
        {
            PackedImage.SubImage[] images;
            System.Collections.Generic.Dictionary<string, int> names;
            Assert.AreEqual(null, PackedImage.Parse(((TextAsset)Resources.Load("figures")).bytes, out images, out names), "the figures atlas");
            foreach (string path in new[] { "clips/wave", "clips/blink", "clips/faila", "clips/failb", "clips/outofmoves", "clips/centreeffect", "clips/crowd" })
            {
                MeshAnimationData d = MeshAnimationData.FromResource(path);
                Assert.IsTrue(d != null, path + " parses");
                Assert.AreEqual(-1, d.stopFrame, path + " is complete");
                for (int p = 0; p < d.partCount; p++)
                    Assert.IsTrue(d.GetPartImage(p) >= 0 && d.GetPartImage(p) < images.Length, path + " part " + p + " names an image");
            }
        }

        [Test]
        public static void At30FramesPerSecondTheFramesDrawnAre0234()
        {
            MeshAnimation a = Playing("clips/wave");
            Assert.IsTrue(a.playing, "playing");
            string drawn = "";
            float now = 10.0f;
            for (int i = 0; i < 5; i++)
            {
                drawn += a.frameIndex + " ";
                now += Step30;
                a.UpdateFrameAt(now, Step30);
            }
            Assert.AreEqual("0 2 3 4 5 ", drawn, "frames drawn");
            Assert.AreEqual(3, a.GetPartObjects().Length, "one object per part");
        }

        [Test]
        public static void SettingTheClipReloadsItAndRestartsOnlyAPlayingAnimation()
        {
            MeshAnimation a = Playing("clips/wave");
            float now = 10.0f;
            for (int i = 0; i < 3; i++)
            {
                now += Step30;
                a.UpdateFrameAt(now, Step30);
            }
            Assert.IsTrue(a.frameIndex > 1, "under way");
            a.clipAsset = (TextAsset)Resources.Load("clips/blink");
            a.SetClip();
            Assert.AreEqual(1, a.clip.partCount, "the new clip is loaded");
            Assert.AreEqual(1, a.frameIndex, "played again: its first frame drawn at once, the second next");
            Assert.IsTrue(a.playing, "still playing");

            MeshAnimation still = Playing("clips/blink");
            still.Stop();
            still.clipAsset = (TextAsset)Resources.Load("clips/wave");
            still.SetClip();
            Assert.AreEqual(3, still.clip.partCount, "reloaded while stopped");
            Assert.IsTrue(!still.playing, "but not started");
        }

        [Test]
        public static void ALoopingClipRestartsAndAStillOneStopsOnItsLastFrameWithItsPartsOff()
        {
            MeshAnimation looping = Playing("clips/wave");
            float now = 10.0f;
            bool wrapped = false;
            for (int i = 0; i < 14 && !wrapped; i++)
            {
                now += Step30;
                looping.UpdateFrameAt(now, Step30);
                wrapped = looping.frameIndex == 0;
            }
            Assert.IsTrue(wrapped && looping.playing, "the loop restarts at 0");
            Assert.AreEqual(now, looping.startTime, "with a fresh time base");

            MeshAnimation once = Playing("clips/wave");
            once.loop = false;
            for (int i = 0; i < 14; i++)
                once.UpdateFrameAt(now += Step30, Step30);
            Assert.IsFalse(once.playing, "stopped");
            Assert.AreEqual(11, once.frameIndex, "on its last frame");
            Assert.IsFalse(once.GetPartObjects()[0].activeSelf, "its parts are off");
        }

        [Test]
        public static void AHitchAdvancesAtMostFourFrames()
        {
            MeshAnimation a = Playing("clips/wave");
            a.UpdateFrameAt(10.0f, Step30);
            int before = a.frameIndex;
            a.UpdateFrameAt(10.5f, 0.5f);
            Assert.AreEqual(before + 4, a.frameIndex, "four frames on");
            a.SetFrame(12 + 5);
            Assert.AreEqual(11, a.frameIndex, "SetFrame clamps");
        }

        static Color PartColour(MeshAnimation a, int part)
        {
            MeshFilter[] filters;
            a.GetPartFilters(out filters);
            return filters[part].sharedMesh.colors[0];
        }

        // Mesh colours are stored as bytes.
        static void Near(Color expected, Color actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected.r - actual.r) < 0.01f && Math.Abs(expected.g - actual.g) < 0.01f &&
                          Math.Abs(expected.b - actual.b) < 0.01f && Math.Abs(expected.a - actual.a) < 0.01f, what + ": " + actual);
        }

        [Test]
        public static void TintAlphaAndHighlightListsColourTheParts()
        {
            MeshAnimation a = Playing("clips/wave");
            a.highlightPartsA = new int[0];
            a.highlightPartsB = new[] { 2 };
            a.highlightColourB = new Color(0, 0, 0, 1);
            a.UpdateFrameAt(10.0f, Step30);
            Near(Color.white, PartColour(a, 2), "highlight lists are not consulted while list A is empty");
            a.SetTintAlpha(1.0f);
            Assert.IsFalse(a.recolourEachFrame, "alpha 1 leaves recolouring off");
            a.highlightPartsA = new[] { 0 };
            a.highlightColourA = new Color(1, 0, 0, 1);
            a.SetTintAlpha(0.5f);
            Assert.IsTrue(a.recolourEachFrame, "another alpha turns it on");
            Near(new Color(1, 0, 0, 0.5f), PartColour(a, 0), "part 0 tinted by colour A with the alpha");
            Near(new Color(0, 0, 0, 0.5f), PartColour(a, 2), "part 2 tinted by colour B");
            Near(new Color(1, 1, 1, 0.5f), PartColour(a, 1), "part 1 only by the alpha");
            a.SetTintAlpha(1.0f);
            Assert.IsTrue(a.recolourEachFrame, "and it stays on");
        }

        // Marks what a part's mesh holds, so that a later write shows.
        static void Mark(MeshFilter filter)
        {
            Mesh mesh = filter.sharedMesh;
            mesh.vertices = new Vector3[] { new Vector3(9, 9, 9), new Vector3(9, 9, 9), new Vector3(9, 9, 9), new Vector3(9, 9, 9) };
            mesh.colors = new Color[] { Color.red, Color.red, Color.red, Color.red };
        }

        // Gives the animation a clip of two frames of three parts: part 0 stands still, parts 1
        // and 2 move.
        static MeshAnimationData StillAndMoving(MeshAnimation a)
        {
            MeshAnimationData d = MeshAnimationData.Parse(MeshAnimationDataTests.ClipBytes(2, 3, 48), "still and moving", true);
            for (int p = 0; p < 3; p++)
                d.partImage[p] = a.clip.GetPartImage(p);
            for (int v = 0; v < 8; v++)
                d.cornerCoords[1, 0, v] = d.cornerCoords[0, 0, v];
            a.clip = d;
            return d;
        }

        [Test]
        public static void OnlyPartsWhoseCornersOrColoursChangeAreWrittenAgain()
        {
            MeshAnimation a = Playing("clips/wave");
            StillAndMoving(a);
            const float step = 1.0f / 60.0f;
            a.UpdateFrameAt(10.0f, step);
            MeshFilter[] filters;
            a.GetPartFilters(out filters);
            Vector3 still = filters[0].sharedMesh.vertices[0];
            foreach (MeshFilter f in filters)
                Mark(f);
            a.recolourEachFrame = true;
            a.highlightPartsA = new[] { 1 };
            a.highlightColourA = new Color(0, 1, 0, 1);
            a.UpdateFrameAt(10.0f + step, step);
            Assert.AreEqual(new Vector3(9, 9, 9), filters[0].sharedMesh.vertices[0], "the part that stands still is left as it is");
            Assert.AreEqual(a.clip.GetCorner(0, 1, 1, false), filters[1].sharedMesh.vertices[0], "a moving part is drawn at its new corners");
            Assert.AreEqual(a.clip.GetCorner(0, 1, 2, false), filters[2].sharedMesh.vertices[0], "at the clip's corner");
            Assert.AreEqual(still, a.clip.GetCorner(0, 1, 0, false), "which the still part already showed");
            Assert.AreEqual(Color.red, filters[0].sharedMesh.colors[0], "a colour that did not change is not written");
            Assert.AreEqual(new Color(0, 1, 0, 1), filters[1].sharedMesh.colors[0], "a new colour is");
            a.vertexScale = 2.0f;
            a.UpdateFrameAt(10.0f + 2 * step, step);
            Assert.AreEqual(a.clip.GetCorner(0, 0, 0, false) * 2.0f, filters[0].sharedMesh.vertices[0], "a new vertex scale redraws every part");
        }

        // The usual step, from the clip's cached corners with no per-frame colours: unchanged
        // parts are told by their quad id and left alone, the changed ones written together.
        [Test]
        public static void AStepFromTheCachedCornersWritesOnlyThePartsThatMove()
        {
            MeshAnimation a = Playing("clips/wave");
            MeshAnimationData d = StillAndMoving(a);
            const float step = 1.0f / 60.0f;
            float now = 10.0f;
            a.UpdateFrameAt(now, step);
            MeshFilter[] filters;
            a.GetPartFilters(out filters);
            foreach (MeshFilter f in filters)
                Mark(f);
            a.UpdateFrameAt(now += step, step);
            Assert.AreEqual(new Vector3(9, 9, 9), filters[0].sharedMesh.vertices[0], "the part that stands still is left as it is");
            for (int p = 1; p < 3; p++)
                for (int k = 0; k < 4; k++)
                    Assert.AreEqual(d.GetCorner(k, 1, p, false), filters[p].sharedMesh.vertices[k], "moving part " + p + " corner " + k);
            Assert.IsTrue(MeshAnimation.nativeCachedStep, "the step was taken natively");

            // A frame drawn another way (scaled) and then from the cache again: the still part's
            // quad id is the one it showed before, but its mesh holds the scaled corners.
            a.vertexScale = 2.0f;
            a.UpdateFrameAt(now += step, step);
            Assert.AreEqual(d.GetCorner(0, 0, 0, false) * 2.0f, filters[0].sharedMesh.vertices[0], "scaled");
            a.vertexScale = 1.0f;
            a.UpdateFrameAt(now += step, step);
            Assert.AreEqual(d.GetCorner(0, 0, 0, false), filters[0].sharedMesh.vertices[0], "unscaled again");

            // A part whose mesh refuses the write is left to its setter (which reports it); the
            // parts after it are written still.
            Mark(filters[2]);
            filters[1].sharedMesh.UploadMeshData(true);
            a.flipX = true;
            a.UpdateFrameAt(now += step, step);
            Assert.AreEqual(d.GetCorner(0, 0, 0, true), filters[0].sharedMesh.vertices[0], "flipped");
            Assert.IsTrue(filters[2].sharedMesh.vertices[0].x != 9.0f, "the part after the refused one is written");
            Assert.AreEqual(4, filters[2].sharedMesh.vertexCount, "as a quad");
        }

        // The native step keeps each part's engine mesh, and takes it again only while the
        // part's mesh still stands for it: a part given another mesh has that one written, and
        // a part whose mesh is gone is left to its setter, the old mesh's memory untouched.
        [Test]
        public static IEnumerator APartsNewMeshIsWrittenAndAGoneOneIsLeftToItsSetter()
        {
            MeshAnimation a = Playing("clips/wave");
            MeshAnimationData d = StillAndMoving(a);
            float now = 10.0f;
            a.UpdateFrameAt(now, Step30);
            // Flipped: every part's corners change, so every part's mesh is written (and noted).
            a.flipX = true;
            a.UpdateFrameAt(now += Step30, Step30);
            MeshFilter[] filters;
            a.GetPartFilters(out filters);
            Mark(filters[2]);
            Mesh replacement = new Mesh();
            replacement.vertices = filters[2].sharedMesh.vertices;
            a.partMeshes[2] = replacement;
            a.flipX = false;
            int frame = Mathf.Clamp(a.frameIndex, 0, d.frameCount - 1);
            a.UpdateFrameAt(now += Step30, Step30);
            Assert.IsTrue(MeshAnimation.nativeCachedStep, "the step was taken natively");
            Assert.AreEqual(d.GetCorner(0, frame, 2, false), replacement.vertices[0], "the part's new mesh is written");
            Assert.AreEqual(new Vector3(9, 9, 9), filters[2].sharedMesh.vertices[0], "its old mesh is left as it is");

            QuarnEngine.Object.Destroy(a.partMeshes[1]);
            yield return null;
            a.flipX = true;
            frame = Mathf.Clamp(a.frameIndex, 0, d.frameCount - 1);
            a.UpdateFrameAt(now += Step30, Step30);
            Assert.AreEqual(d.GetCorner(0, frame, 0, true), filters[0].sharedMesh.vertices[0], "the part before the gone mesh is written");
            Assert.AreEqual(d.GetCorner(0, frame, 2, true), replacement.vertices[0], "and the part after it");
        }

        [Test]
        public static void PartsOutsideTheWindowAreMovedAsideForTheFrame()
        {
            float wpp = ScreenUtil.worldPerPixel;
            try
            {
                ScreenUtil.worldPerPixel = 0.01f;
                MeshAnimation a = Playing("clips/wave");
                a.cullOutside = true;
                a.cullFactor = 0.3f;
                a.UpdateFrameAt(10.0f, Step30);
                MeshFilter[] filters;
                a.GetPartFilters(out filters);
                // The bar (part 0) reaches 60 px = 0.6 units out at scale 1: past the 0.3 window.
                Assert.IsTrue(filters[0].sharedMesh.vertices[0].x < -999.0f, "the bar is moved aside");
                a.cullFactor = 100.0f;
                a.UpdateFrameAt(10.0f + Step30, Step30);
                Assert.IsTrue(filters[0].sharedMesh.vertices[0].x > -10.0f, "and back when inside");
            }
            finally
            {
                ScreenUtil.worldPerPixel = wpp;
            }
        }

        [Test]
        public static void TheFirstScaleBecomesTheBaseScale()
        {
            MeshAnimation a = Playing("clips/blink");
            a.SetScale(2.0f, false);
            Assert.AreEqual(2.0f, a.baseScale, "recorded");
            a.SetScale(3.0f, false);
            Assert.AreEqual(2.0f, a.baseScale, "kept");
            Assert.AreEqual(3.0f, a.GetScale(), "the clip's scale");
        }

        [Test]
        public static IEnumerator TwoAnimationsOfOneAtlasPrefabShareOneAtlas()
        {
            GameObject prefab = (GameObject)Resources.Load("figures/sheet");
            MeshAnimation first = new GameObject("First").AddComponent<MeshAnimation>();
            first.atlasPrefab = prefab;
            first.FindAtlas();
            yield return null;
            MeshAnimation second = new GameObject("Second").AddComponent<MeshAnimation>();
            second.atlasPrefab = prefab;
            second.FindAtlas();
            Assert.IsTrue(first.atlas != null, "the first makes the atlas");
            Assert.AreEqual(prefab.name, first.atlas.name, "named after the prefab");
            Assert.IsTrue(first.atlas == second.atlas, "the second finds it by tag and name");
        }

        [Test]
        public static IEnumerator APopShownKeepingItsTargetHiddenRestartsTheTargetsAnimation()
        {
            MeshAnimation a = Playing("clips/wave");
            a.loop = false;
            for (int i = 0; i < 14; i++)
                a.UpdateFrameAt(10.0f + i * Step30, Step30);
            Assert.IsFalse(a.playing, "the clip has ended");
            PopObject pop = new GameObject("Pop").AddComponent<PopObject>();
            pop.target = a.gameObject;
            pop.keepHiddenUntilStart = true;
            pop.Show();
            Assert.IsTrue(a.playing, "the target's animation plays again");
            Assert.IsFalse(a.gameObject.activeSelf, "the target is kept off until the bounce starts");
            yield return null;
        }
    }
}
