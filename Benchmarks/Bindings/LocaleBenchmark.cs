using System;
using System.Collections.Generic;
using System.Diagnostics;
using Pexla.iOS.Native.Foundation;
using QuarnEngine;
using QuarnTests;

namespace QuarnBenchmarks
{
    // NSLocale.LocaleIdentifier, one binding call with a text result, against an internal call
    // of the engine returning an equal text (a game object's name set to the identifier), in
    // the same run: rounds of each, interleaved, the median time per call of each reported and
    // their ratio (goal: at most 2).
    public class LocaleBenchmark
    {
        const int Calls = 20000;
        const int Rounds = 15;

        static double NanosecondsPerCall(Action loop)
        {
            long start = Stopwatch.GetTimestamp();
            loop();
            return (Stopwatch.GetTimestamp() - start) * 1e9 / Stopwatch.Frequency / Calls;
        }

        static double Median(List<double> values)
        {
            values.Sort();
            return values[values.Count / 2];
        }

        [Test]
        public static void LocaleIdentifierAgainstAnInternalCallWithAnEqualText()
        {
            var locale = new NSLocale("en_US");
            var holder = new GameObject(locale.LocaleIdentifier);
            TestRunner.Keep(holder);
            Assert.AreEqual(locale.LocaleIdentifier, holder.name, "equal texts");
            int length = 0;
            Action binding = () => { for (int i = 0; i < Calls; ++i) length += locale.LocaleIdentifier.Length; };
            Action engine = () => { for (int i = 0; i < Calls; ++i) length += holder.name.Length; };
            binding();
            engine();
            var b = new List<double>();
            var e = new List<double>();
            for (int r = 0; r < Rounds; ++r)
            {
                b.Add(NanosecondsPerCall(binding));
                e.Add(NanosecondsPerCall(engine));
            }
            double mb = Median(b), me = Median(e);
            Console.WriteLine("LocaleIdentifier: " + mb.ToString("F1") + " ns per call");
            Console.WriteLine("internal call: " + me.ToString("F1") + " ns per call");
            Console.WriteLine("ratio: " + (mb / me).ToString("F2") + " (goal at most 2)");
            Assert.IsTrue(length > 0, "calls made");
        }
    }
}
