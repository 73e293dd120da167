using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using QuarnEngine;
using QuarnTests;
using QuarnTests.Bindings;

namespace QuarnBenchmarks
{
    // A headless frame of the test bundle's NativeViews scene with its alert shown and its
    // overlay's indicator spinning, against the same frame without native views, in the same
    // run (goal: at most 1.15), and with the overlay alone (the store's while it loads). Rounds
    // of frames of each, interleaved; the median frame time of each and the ratios reported.
    public class NativeViewsBenchmark
    {
        const int FramesPerRound = 40;
        const int Rounds = 9;

        static double Median(List<double> values)
        {
            values.Sort();
            return values[values.Count / 2];
        }

        static IEnumerator Frames(List<double> times)
        {
            long last = Stopwatch.GetTimestamp();
            for (int i = 0; i < FramesPerRound; ++i)
            {
                yield return null;
                long now = Stopwatch.GetTimestamp();
                times.Add((now - last) * 1e3 / Stopwatch.Frequency);
                last = now;
            }
        }

        static IEnumerator Timed(NativeViewsDemo demo, bool overlay, bool alert, List<double> times)
        {
            if (overlay)
                demo.ShowOverlay();
            else
                demo.HideOverlay();
            if (alert)
                demo.ShowAlert();
            else
                demo.DismissAlert();
            // The dismissal arrives from the run loop between frames; the first frame after a
            // change draws the views anew.
            yield return null;
            yield return null;
            Assert.AreEqual(overlay || alert, demo.Shown, "the views shown");
            IEnumerator frames = Frames(times);
            while (frames.MoveNext())
                yield return frames.Current;
        }

        // Interleaved rounds over the views of `demo`; prints the medians and the ratios under
        // `what`.
        public static IEnumerator TimeRounds(NativeViewsDemo demo, string what, int rounds)
        {
            var both = new List<double>();
            var overlayOnly = new List<double>();
            var none = new List<double>();
            for (int r = 0; r < rounds; ++r)
            {
                IEnumerator[] steps = {Timed(demo, true, true, both), Timed(demo, false, false, none), Timed(demo, true, false, overlayOnly)};
                foreach (IEnumerator step in steps)
                    while (step.MoveNext())
                        yield return step.Current;
            }
            double mb = Median(both), mo = Median(overlayOnly), mn = Median(none);
            Console.WriteLine(what + "frame with the alert and the spinning overlay: " + (mb * 1000).ToString("F1") + " us");
            Console.WriteLine(what + "frame with the spinning overlay alone: " + (mo * 1000).ToString("F1") + " us");
            Console.WriteLine(what + "frame without native views: " + (mn * 1000).ToString("F1") + " us");
            Console.WriteLine(what + "frame ratio: " + (mb / mn).ToString("F3") + " (goal at most 1.15); overlay alone " + (mo / mn).ToString("F3"));
        }

        public static IEnumerator Load(string scene)
        {
            Application.LoadLevel(scene);
            for (int i = 0; i < 120 && Application.loadedLevelName != scene; ++i)
                yield return null;
            Assert.AreEqual(scene, Application.loadedLevelName, "the loaded scene");
        }

        [Test]
        public static IEnumerator AFrameWithTheAlertAndTheSpinningOverlayAgainstOneWithout()
        {
            IEnumerator load = Load("NativeViews");
            while (load.MoveNext())
                yield return load.Current;
            var demo = GameObject.Find("Native Views").GetComponent<NativeViewsDemo>();
            Assert.IsTrue(demo != null && demo.Shown, "the scene's script shows its views");
            for (int i = 0; i < 10; ++i)
                yield return null;
            IEnumerator rounds = TimeRounds(demo, "", Rounds);
            while (rounds.MoveNext())
                yield return rounds.Current;
        }
    }

    // The same views over a frame of the test level (level 7 on its board, settled), the frame
    // they are shown over in the game; run-binding-benchmark.sh runs it at the game's screen size.
    public class NativeViewsOverTheTestLevelBenchmark
    {
        [Test]
        public static IEnumerator TheTestLevelsFrameWithTheAlertAndTheSpinningOverlayAgainstOneWithout()
        {
            IEnumerator load = NativeViewsBenchmark.Load("GameLevel7");
            while (load.MoveNext())
                yield return load.Current;
            // The level's start (pre-level panel, board fill) is over before the timing.
            for (int i = 0; i < 120; ++i)
                yield return null;
            GameObject holder = new GameObject("Native Views");
            NativeViewsDemo demo = holder.AddComponent<NativeViewsDemo>();
            demo.showAlert = false;
            demo.showOverlay = false;
            yield return null;
            IEnumerator rounds = NativeViewsBenchmark.TimeRounds(demo, "test level: ", 7);
            while (rounds.MoveNext())
                yield return rounds.Current;
            demo.HideOverlay();
            demo.DismissAlert();
        }
    }
}
