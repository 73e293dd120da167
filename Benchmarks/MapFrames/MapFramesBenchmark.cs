using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using QuarnEngine;
using QuarnTests;

namespace QuarnBenchmarks
{
    // The map's frames while it moves against its frames at rest, in the release player on the
    // game bundle: the worst whole frame (wall time from one frame to the next) over the fourteen
    // episode turns of the phones' map (to its last episode of levels) and over fourteen page flips of the large screens' map,
    // each against the median frame of the same scene at rest, measured in the same run.
    public class MapFramesBenchmark
    {
        const int RestFrames = 120;

        static double Milliseconds(long ticks) { return ticks * 1000.0 / Stopwatch.Frequency; }

        static double Median(List<double> values)
        {
            values.Sort();
            return values[values.Count / 2];
        }

        // The collections the managed heap ran during each frame sampled (nursery, major), by
        // the frame list they belong to: a slow frame is reported with them.
        static readonly Dictionary<List<double>, List<string>> collections = new Dictionary<List<double>, List<string>>();
        // QUARN_MAP_FRAME_LOG=1 prints every frame sampled.
        static readonly bool frameLog = Environment.GetEnvironmentVariable("QUARN_MAP_FRAME_LOG") == "1";
        // What the frame log prints beside each frame: the map's state.
        static Func<string> frameState;
        // Managed bytes the main thread allocated in each frame sampled, by frame list. A frame
        // that allocates nothing counts the sampling's own (the counter's boxed reading and the
        // coroutine's step): 96 bytes.
        static readonly Dictionary<List<double>, List<long>> allocations = new Dictionary<List<double>, List<long>>();
        static readonly System.Reflection.MethodInfo allocatedBytes = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread",
            System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static);

        struct Timespec
        {
            public long seconds, nanoseconds;
        }

        [System.Runtime.InteropServices.DllImport("libc")]
        static extern int clock_gettime(int clock, out Timespec value);

        const int MonotonicClock = 1, ProcessClock = 2, ThreadClock = 3;

        static double CpuMilliseconds(int clock)
        {
            Timespec t;
            return clock_gettime(clock, out t) == 0 ? t.seconds * 1000.0 + t.nanoseconds / 1e6 : 0.0;
        }

        [System.Runtime.InteropServices.DllImport("libc")]
        static extern int sched_getcpu();

        // The time the host took the core the main thread runs on from this machine (steal, in
        // /proc/stat), in milliseconds since boot; 0 when it cannot be read.
        static double StolenMilliseconds()
        {
            string prefix = "cpu" + sched_getcpu() + " ";
            foreach (string line in System.IO.File.ReadAllLines("/proc/stat"))
                if (line.StartsWith(prefix))
                {
                    string[] fields = line.Split(' ');
                    return fields.Length > 8 ? double.Parse(fields[8]) * 10.0 : 0.0;
                }
            return 0.0;
        }

        static long AllocatedBytes() { return allocatedBytes != null ? (long)allocatedBytes.Invoke(null, null) : 0; }

        // Frame times while `busy` holds (or `frames` frames pass), sampled one per frame.
        static IEnumerable Sample(List<double> into, int frames, Func<bool> busy)
        {
            List<string> gcs;
            if (!collections.TryGetValue(into, out gcs))
                collections[into] = gcs = new List<string>();
            List<long> bytes;
            if (!allocations.TryGetValue(into, out bytes))
                allocations[into] = bytes = new List<long>();
            long last = Stopwatch.GetTimestamp(), allocated = AllocatedBytes();
            // The frame log also prints the CPU time of the whole process (the rasteriser's
            // threads with the main thread) and of the main thread each frame took, the time
            // the host took the core meanwhile (a frame far longer than its CPU time waited or
            // lost its core), and the monotonic clock at the frame's end, which lines the frame
            // up with `perf record -k CLOCK_MONOTONIC` samples.
            double cpu = frameLog ? CpuMilliseconds(ProcessClock) : 0.0, mainCpu = frameLog ? CpuMilliseconds(ThreadClock) : 0.0;
            double stolen = frameLog ? StolenMilliseconds() : 0.0;
            int minor = GC.CollectionCount(0), major = GC.CollectionCount(1);
            for (int i = 0; i < frames || (busy != null && busy()); i++)
            {
                yield return null;
                long now = Stopwatch.GetTimestamp(), allocatedNow = AllocatedBytes();
                int minorNow = GC.CollectionCount(0), majorNow = GC.CollectionCount(1);
                into.Add(Milliseconds(now - last));
                string gc = (minorNow > minor ? "n" : "") + (majorNow > major ? "M" : "");
                gcs.Add(gc);
                bytes.Add(allocatedNow - allocated);
                if (frameLog)
                {
                    double cpuNow = CpuMilliseconds(ProcessClock), mainNow = CpuMilliseconds(ThreadClock), stolenNow = StolenMilliseconds();
                    Console.WriteLine("frame " + into.Count + " " + Milliseconds(now - last).ToString("F2") + " ms " + gc +
                                      (frameState != null ? " " + frameState() : "") + " " + (allocatedNow - allocated) + " B cpu " +
                                      (cpuNow - cpu).ToString("F2") + " main " + (mainNow - mainCpu).ToString("F2") +
                                      " stolen " + (stolenNow - stolen).ToString("F0") + " at " + CpuMilliseconds(MonotonicClock).ToString("F3"));
                    stolen = stolenNow;
                    cpu = cpuNow;
                    mainCpu = mainNow;
                }
                // The log line's own strings are not the frame's.
                allocatedNow = AllocatedBytes();
                allocated = allocatedNow;
                minor = minorNow;
                major = majorNow;
                last = now;
                if (i > 2000)
                    break;
            }
        }

        static double Worst(List<double> values)
        {
            double worst = 0.0;
            foreach (double v in values)
                worst = Math.Max(worst, v);
            return worst;
        }

        static double Percentile(List<double> values, double p)
        {
            List<double> sorted = new List<double>(values);
            sorted.Sort();
            return sorted[Math.Min(sorted.Count - 1, (int)(p * sorted.Count))];
        }

        // The same scene at rest again, for as many frames as moved: the worst of so many frames
        // at rest is what the host alone gives (frames the core was taken away from the run),
        // the floor the worst moving frame is read against. Sampled after the moving frames, so
        // it changes nothing they measure.
        static IEnumerable SampleRestAgain(List<double> into, List<double> moving)
        {
            return Sample(into, moving.Count, null);
        }

        static void ReportAgainstRestAgain(string what, List<double> moving, List<double> rest, List<double> restAgain)
        {
            double median = Median(new List<double>(rest));
            double restWorst = Worst(restAgain), movingWorst = Worst(moving);
            Console.WriteLine(what + ": at rest again, worst of " + restAgain.Count + " frames " + restWorst.ToString("F2") + " ms, ratio " +
                              (restWorst / median).ToString("F3") + " (the host's own floor); worst moving against it " +
                              (movingWorst / restWorst).ToString("F3") + "; 99th percentile moving " + Percentile(moving, 0.99).ToString("F2") +
                              " ms against at rest " + Percentile(restAgain, 0.99).ToString("F2") + " ms");
        }

        static void Report(string what, List<double> moving, List<double> rest)
        {
            double worst = Worst(moving);
            double median = Median(rest);
            List<string> worstFrames = new List<string>();
            List<string> gcs;
            collections.TryGetValue(moving, out gcs);
            for (int i = 0; i < moving.Count; i++)
                if (moving[i] > 2.0 * median)
                    worstFrames.Add(i + ":" + moving[i].ToString("F1") + (gcs != null && i < gcs.Count ? gcs[i] : ""));
            int rested = 0;
            List<string> restGcs;
            if (collections.TryGetValue(rest, out restGcs))
                foreach (string gc in restGcs)
                    if (gc.Length > 0)
                        rested++;
            Console.WriteLine(what + ": frames over twice the median (index:ms, n/M: a nursery/major collection ran) " + string.Join(" ", worstFrames.ToArray()) +
                              "; resting frames with a collection " + rested + " of " + rest.Count);
            List<long> bytes;
            if (allocations.TryGetValue(moving, out bytes) && bytes.Count > 0)
            {
                long most = 0, total = 0;
                foreach (long b in bytes)
                {
                    most = Math.Max(most, b);
                    total += b;
                }
                Console.WriteLine(what + ": managed bytes allocated per moving frame: mean " + (total / bytes.Count) + ", most " + most);
            }
            Console.WriteLine(what + ": worst moving frame " + worst.ToString("F2") + " ms, median rest frame " + median.ToString("F2") +
                              " ms, ratio " + (worst / median).ToString("F3"));
        }

        [Test]
        public static IEnumerator EveryEpisodeTurnAgainstTheRestingEpisodeMap()
        {
            GameState.Load();
            GameState.level = 1;
            MenuController.returnEpisode = -1;
            // The menus open on the map (as after a level), not on their title, which hides it.
            MenuController.showTitleOnEntry = false;
            Application.LoadLevel(ProgramSettings.Current.menuScene);
            MapEpisodeView view = null;
            for (int i = 0; i < 60 || view == null; i++)
            {
                view = MapEpisodeView.instance;
                yield return null;
            }
            if (view.menu == null)
            {
                // The map turns only while the menus show it: menus in their map screen.
                GameObject menus = new GameObject("Menus");
                menus.SetActive(false);
                view.menu = menus.AddComponent<MenuController>();
                view.menu.currentScreen = 1;
            }
            List<double> rest = new List<double>(), moving = new List<double>(), warmUp = new List<double>();
            // One turn there and back first: the code of a turn is compiled on its first run.
            view.GoNext();
            foreach (object step in Sample(warmUp, 1, () => view.flipping)) yield return step;
            view.GoPrevious();
            foreach (object step in Sample(warmUp, 1, () => view.flipping)) yield return step;
            foreach (object step in Sample(rest, RestFrames, null)) yield return step;
            // The map turns no further than its last episode of levels (the fifteenth, index 14).
            for (int turn = 0; turn < view.episodeCount; turn++)
            {
                view.GoNext();
                foreach (object step in Sample(moving, 1, () => view.flipping)) yield return step;
            }
            Assert.AreEqual(14, view.episode, "fourteen turns, to the last episode");
            Report("episode turns", moving, rest);
            List<double> restAgain = new List<double>();
            foreach (object step in SampleRestAgain(restAgain, moving)) yield return step;
            ReportAgainstRestAgain("episode turns", moving, rest, restAgain);
        }

        // Fourteen flips of a second each with their warm-up and resting frames take longer than
        // one test may run: two runs of seven flips, from page 0 and from page 7, each against
        // the resting frames of its own start.
        static readonly List<double> flipRatios = new List<double>();

        static IEnumerator SevenFlips(int firstPage)
        {
            GameState.Load();
            GameState.level = 1;
            MenuController.showTitleOnEntry = false;
            MenuController.returnEpisode = firstPage;
            Application.LoadLevel(ProgramSettings.Current.menuLargeScene);
            WorldMap map = null;
            for (int i = 0; i < 60 || map == null; i++)
            {
                map = WorldMap.Instance;
                yield return null;
            }
            Assert.AreEqual(firstPage, map.currentPage, "the run starts on page " + firstPage);
            frameState = () => "page " + map.currentPage + " offset " + map.offset.ToString("F1");
            List<double> rest = new List<double>(), moving = new List<double>(), warmUp = new List<double>();
            // One flip there and back first: the code of a flip is compiled on its first run.
            map.FlipToNext();
            foreach (object step in Sample(warmUp, 10, () => map.flipping)) yield return step;
            map.FlipToPrevious();
            foreach (object step in Sample(warmUp, 10, () => map.flipping)) yield return step;
            foreach (object step in Sample(rest, RestFrames, null)) yield return step;
            List<double> settling = new List<double>();
            for (int flip = 0; flip < 7; flip++)
            {
                map.FlipToNext();
                foreach (object step in Sample(moving, 1, () => map.flipping)) yield return step;
                foreach (object step in Sample(settling, 6, null)) yield return step;
            }
            double settled = Worst(settling);
            string what = "page flips " + firstPage + "-" + (firstPage + 7);
            Console.WriteLine(what + ": worst frame after a flip ends (the next page's nodes built) " + settled.ToString("F2") + " ms");
            moving.AddRange(settling);
            collections[moving].AddRange(collections[settling]);
            allocations[moving].AddRange(allocations[settling]);
            Assert.AreEqual(firstPage + 7, map.currentPage, "seven flips");
            Report(what, moving, rest);
            flipRatios.Add(Worst(moving) / Median(rest));
            if (flipRatios.Count == 2)
                Console.WriteLine("page flips: worst ratio of the fourteen flips " + Math.Max(flipRatios[0], flipRatios[1]).ToString("F3"));
            List<double> restAgain = new List<double>();
            foreach (object step in SampleRestAgain(restAgain, moving)) yield return step;
            ReportAgainstRestAgain(what, moving, rest, restAgain);
            MenuController.returnEpisode = -1;
        }

        [Test]
        public static IEnumerator PageFlipsOneToSevenAgainstTheRestingPageMap() { return SevenFlips(0); }

        [Test]
        public static IEnumerator PageFlipsEightToFourteenAgainstTheRestingPageMap() { return SevenFlips(7); }
    }
}
