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

        [Test]
        public static IEnumerator AFrameWithTheAlertAndTheSpinningOverlayAgainstOneWithout()
        {
            Application.LoadLevel("NativeViews");
            for (int i = 0; i < 120 && Application.loadedLevelName != "NativeViews"; ++i)
                yield return null;
            Assert.AreEqual("NativeViews", Application.loadedLevelName, "the loaded scene");
            var demo = GameObject.Find("Native Views").GetComponent<NativeViewsDemo>();
            Assert.IsTrue(demo != null && demo.Shown, "the scene's script shows its views");
            for (int i = 0; i < 10; ++i)
                yield return null;
            var both = new List<double>();
            var overlayOnly = new List<double>();
            var none = new List<double>();
            for (int r = 0; r < Rounds; ++r)
            {
                IEnumerator[] steps = {Timed(demo, true, true, both), Timed(demo, false, false, none), Timed(demo, true, false, overlayOnly)};
                foreach (IEnumerator step in steps)
                    while (step.MoveNext())
                        yield return step.Current;
            }
            double mb = Median(both), mo = Median(overlayOnly), mn = Median(none);
            Console.WriteLine("frame with the alert and the spinning overlay: " + (mb * 1000).ToString("F1") + " us");
            Console.WriteLine("frame with the spinning overlay alone: " + (mo * 1000).ToString("F1") + " us");
            Console.WriteLine("frame without native views: " + (mn * 1000).ToString("F1") + " us");
            Console.WriteLine("frame ratio: " + (mb / mn).ToString("F3") + " (goal at most 1.15); overlay alone " + (mo / mn).ToString("F3"));
        }
    }
}
