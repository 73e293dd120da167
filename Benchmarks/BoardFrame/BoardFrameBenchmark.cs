using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using QuarnEngine;
using QuarnTests;

namespace QuarnBenchmarks
{
    // The engine's Update pass walks behaviours in the order they were added, so a component
    // added before a set of components and one added after them bracket the set's Updates:
    // FrameBegin reads the clock and the thread's allocation counter, FrameEnd reads them again.
    public class FrameBegin : MonoBehaviour
    {
        public static long ticks;
        public static long bytes;
        // The mesh animation in the frame, if any, and the clip frame it shows this frame.
        public static MeshAnimation watched;
        public static int shown;

        void Update()
        {
            shown = (object)watched != null ? Math.Max(0, Math.Min(watched.frameIndex, watched.clip.frameCount - 1)) : -1;
            bytes = BoardFrameBenchmark.AllocatedBytes();
            ticks = Stopwatch.GetTimestamp();
        }
    }

    public class FrameEnd : MonoBehaviour
    {
        public static List<long> samples = new List<long>(4096);
        // The frames that drew a new clip frame and those that did not (board rounds only).
        public static List<long> redraws = new List<long>(4096), stills = new List<long>(4096);
        public static long bytes;
        public static bool counting;
        static int lastShown = -1;

        void Update()
        {
            long t = Stopwatch.GetTimestamp();
            long b = BoardFrameBenchmark.AllocatedBytes();
            bool redraw = FrameBegin.shown != lastShown;
            lastShown = FrameBegin.shown;
            if (!counting)
                return;
            samples.Add(t - FrameBegin.ticks);
            if (FrameBegin.shown >= 0)
                (redraw ? redraws : stills).Add(t - FrameBegin.ticks);
            bytes += b - FrameBegin.bytes;
        }
    }

    public class EmptyUpdate : MonoBehaviour
    {
        void Update() {}
    }

    // Checks the bracketing: every counting component must run between the two markers.
    public class CountingUpdate : MonoBehaviour
    {
        public static int seen;

        void Update() { seen++; }
    }

    public class CountCheck : MonoBehaviour
    {
        public static int lastCount = -1;

        void Update() { lastCount = CountingUpdate.seen; }
    }

    public class CountReset : MonoBehaviour
    {
        void Update() { CountingUpdate.seen = 0; }
    }

    // A board frame: 81 piece motions falling (towards a target so far below that they stay at
    // their top speed for the whole run) and one playing mesh animation of 24 parts, timed
    // through the engine's Update pass against 82 components with an empty Update, in
    // alternating rounds; the median frame of each kind is kept. Goal: at most 3 times the
    // empty Update per component, and no managed bytes allocated per frame.
    public class BoardFrameBenchmark
    {
        const int Components = 82;
        const int Rounds = 2;
        const int WarmFrames = 10;
        const int MeasuredFrames = 150;

        delegate long Counter();
        static Counter allocated;

        public static long AllocatedBytes()
        {
            if (allocated == null)
            {
                MethodInfo m = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread", BindingFlags.Public | BindingFlags.Static);
                allocated = (Counter)Delegate.CreateDelegate(typeof(Counter), m);
            }
            return allocated();
        }

        static GameObject partPrefab;
        static PackedImage atlas;

        static void Add<T>(List<GameObject> made, string name) where T : Component
        {
            GameObject o = new GameObject(name);
            o.AddComponent<T>();
            made.Add(o);
        }

        static void MakeEmpty(List<GameObject> made)
        {
            for (int i = 0; i < Components; i++)
                Add<EmptyUpdate>(made, "Empty");
        }

        static void MakeBoard(List<GameObject> made)
        {
            MakeMotions(made);
            MakeAnimation(made);
        }

        static void MakeMotions(List<GameObject> made)
        {
            for (int i = 0; i < 81; i++)
            {
                GameObject o = new GameObject("Piece");
                o.transform.position = new Vector3(i % 9 * 0.1f - 0.4f, i / 9 * 0.1f, 0);
                PieceMotion m = o.AddComponent<PieceMotion>();
                m.MoveToNow(new Vector3(o.transform.position.x, -100000.0f, 0));
                made.Add(o);
            }
        }

        static void MakeAnimation(List<GameObject> made)
        {
            GameObject figure = new GameObject("Figure");
            MeshAnimation a = figure.AddComponent<MeshAnimation>();
            a.autoPlay = false;
            a.atlas = atlas;
            a.partPrefab = partPrefab;
            a.clipAsset = (TextAsset)Resources.Load("clips/crowd");
            a.Prepare();
            a.Play();
            made.Add(figure);
            FrameBegin.watched = a;
        }

        static IEnumerator Destroy(List<GameObject> made)
        {
            foreach (GameObject o in made)
                QuarnEngine.Object.Destroy(o);
            made.Clear();
            FrameBegin.watched = null;
            yield return null;
            yield return null;
        }

        // One round: the markers around the components `make` adds; the frames' times go into
        // `into` (in stopwatch ticks) and their bytes into `bytes`.
        static IEnumerator Round(Action<List<GameObject>> make, List<long> into, long[] bytes)
        {
            List<GameObject> made = new List<GameObject>();
            Add<FrameBegin>(made, "Begin");
            make(made);
            Add<FrameEnd>(made, "End");
            FrameEnd.counting = false;
            for (int i = 0; i < WarmFrames; i++)
                yield return null;
            FrameEnd.samples.Clear();
            FrameEnd.bytes = 0;
            FrameEnd.counting = true;
            for (int i = 0; i < MeasuredFrames; i++)
                yield return null;
            FrameEnd.counting = false;
            into.AddRange(FrameEnd.samples);
            bytes[0] += FrameEnd.bytes;
            bytes[1] += FrameEnd.samples.Count;
            IEnumerator gone = Destroy(made);
            while (gone.MoveNext())
                yield return null;
        }

        static double MedianNs(List<long> ticks)
        {
            if (ticks.Count == 0)
                return double.NaN;
            ticks.Sort();
            return ticks[ticks.Count / 2] * 1e9 / Stopwatch.Frequency;
        }

        [Test]
        public static IEnumerator ABoardFramesUpdatesAgainstEmptyUpdates()
        {
            // The bracketing holds for components added in one go.
            List<GameObject> probe = new List<GameObject>();
            Add<CountReset>(probe, "Reset");
            for (int i = 0; i < Components; i++)
                Add<CountingUpdate>(probe, "Counting");
            Add<CountCheck>(probe, "Check");
            for (int i = 0; i < 3; i++)
                yield return null;
            Assert.AreEqual(Components, CountCheck.lastCount, "every component's Update runs between the markers");
            IEnumerator gone = Destroy(probe);
            while (gone.MoveNext())
                yield return null;

            partPrefab = new GameObject("Part");
            partPrefab.AddComponent<MeshFilter>();
            partPrefab.AddComponent("MeshRenderer");
            TestRunner.Keep(partPrefab);
            GameObject sheet = (GameObject)QuarnEngine.Object.Instantiate(Resources.Load("figures/sheet"), Vector3.zero, Quaternion.identity);
            TestRunner.Keep(sheet);
            atlas = sheet.GetComponent<PackedImage>();
            atlas.Init();
            partPrefab.GetComponent<Renderer>().material = atlas.material;
            yield return null;

            List<long> empty = new List<long>(), board = new List<long>(), motions = new List<long>();
            long[] emptyBytes = new long[2], boardBytes = new long[2], motionBytes = new long[2];
            for (int r = 0; r < Rounds; r++)
            {
                IEnumerator a = Round(MakeEmpty, empty, emptyBytes);
                while (a.MoveNext())
                    yield return a.Current;
                IEnumerator b = Round(MakeBoard, board, boardBytes);
                while (b.MoveNext())
                    yield return b.Current;
                IEnumerator m = Round(MakeMotions, motions, motionBytes);
                while (m.MoveNext())
                    yield return m.Current;
            }
            // The two markers' own reads of the counter, measured on the empty frames.
            double markerBytes = emptyBytes[1] > 0 ? (double)emptyBytes[0] / emptyBytes[1] : 0;
            double boardFrameBytes = boardBytes[1] > 0 ? (double)boardBytes[0] / boardBytes[1] - markerBytes : double.NaN;
            double e = MedianNs(empty) / Components, w = MedianNs(board) / Components;
            double motionsNs = MedianNs(motions), animationNs = MedianNs(board) - motionsNs;
            Console.WriteLine("board frame (81 moving piece motions, a 24-part mesh animation): " + w.ToString("F0") + " ns per component per frame");
            Console.WriteLine("empty Update on " + Components + " components: " + e.ToString("F0") + " ns per component per frame");
            Console.WriteLine("ratio " + (w / e).ToString("F2") + " (goal <= 3)");
            Console.WriteLine("board frame split: a piece motion " + (motionsNs / 81).ToString("F0") + " ns, the mesh animation " +
                              (animationNs / 1000).ToString("F1") + " us");
            // The clip runs at half the player's rate, so the board frames fall into two kinds.
            double rd = MedianNs(FrameEnd.redraws) / Components, st = MedianNs(FrameEnd.stills) / Components;
            Console.WriteLine("board frame split by kind: " + FrameEnd.redraws.Count + " that redraw the animation " + rd.ToString("F0") +
                              " ns per component (ratio " + (rd / e).ToString("F2") + "), " + FrameEnd.stills.Count + " that do not " +
                              st.ToString("F0") + " ns (ratio " + (st / e).ToString("F2") + ")");
            Console.WriteLine("managed bytes per board frame: " + boardFrameBytes.ToString("F1") + " (goal 0; the markers' own " + markerBytes.ToString("F1") + " taken off)");

            // One redraw of the animation (every part's corners change), outside the frame.
            List<GameObject> figure = new List<GameObject>();
            MakeAnimation(figure);
            MeshAnimation animation = figure[0].GetComponent<MeshAnimation>();
            animation.enabled = false;
            const int redraws = 20000;
            animation.UpdateFrameAt(0.0f, 1.0f / 30.0f);
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 1; i <= redraws; i++)
                animation.UpdateFrameAt(i / 30.0f, 1.0f / 30.0f);
            Console.WriteLine("breakdown: a redraw of the 24-part animation " + (NsPer(watch, redraws) / 1000).ToString("F2") + " us");
            // A step that draws nothing new (the clip's frame stays).
            float still = redraws / 30.0f;
            watch = Stopwatch.StartNew();
            for (int i = 1; i <= redraws; i++)
                animation.UpdateFrameAt(still, 0.0f);
            Console.WriteLine("breakdown: a step of the animation that draws nothing new " + NsPer(watch, redraws).ToString("F0") + " ns");
            IEnumerator end = Destroy(figure);
            while (end.MoveNext())
                yield return null;
        }
    
        static double NsPer(Stopwatch w, int n) { return w.Elapsed.TotalMilliseconds * 1e6 / n; }

        [Test]
        public static void BreakdownOfAPieceMotionsStep()
        {
            const int n = 200000;
            GameObject o = new GameObject("Piece");
            PieceMotion m = o.AddComponent<PieceMotion>();
            m.MoveToNow(new Vector3(0, -100000.0f, 0));
            Transform t = o.transform;
            Vector3 p = Vector3.zero;
            Stopwatch w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                t = o.transform;
            double transformNs = NsPer(w, n);
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                p = t.position;
            double getNs = NsPer(w, n);
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                t.position = p;
            double setNs = NsPer(w, n);
            float now = Time.time;
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                now = Time.time;
            double timeNs = NsPer(w, n);
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                m.StepSpring(now + i * 1e-4f, 1.0f / 60.0f);
            double stepNs = NsPer(w, n);
            // The same step on a piece as the board has it: under the board's root, with a drawn look.
            GameObject root = new GameObject("Root");
            GameObject held = new GameObject("Held piece");
            held.transform.parent = root.transform;
            GameObject look = new GameObject("Look");
            look.AddComponent<MeshFilter>();
            look.AddComponent("MeshRenderer");
            look.transform.parent = held.transform;
            PieceMotion h = held.AddComponent<PieceMotion>();
            h.MoveToNow(new Vector3(0, -100000.0f, 0));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
                h.StepSpring(now + i * 1e-4f, 1.0f / 60.0f);
            double heldNs = NsPer(w, n);
            // The whole frame's pass over 81 falling motions, called directly.
            List<GameObject> pieces = new List<GameObject>();
            MakeMotions(pieces);
            const int passes = 4000;
            PieceMotion.StepAll(now, 1.0f / 60.0f);
            w = Stopwatch.StartNew();
            for (int i = 0; i < passes; i++)
                PieceMotion.StepAll(now + i * 1e-4f, 1.0f / 60.0f);
            double passNs = NsPer(w, passes * 81);
            foreach (GameObject piece in pieces)
                QuarnEngine.Object.Destroy(piece);
            Console.WriteLine("breakdown: one pass over 81 moving motions, " + passNs.ToString("F1") + " ns a motion");
            Console.WriteLine("breakdown: transform " + transformNs.ToString("F0") + " ns, position get " + getNs.ToString("F0") +
                              " ns, set " + setNs.ToString("F0") + " ns, Time.time " + timeNs.ToString("F0") + " ns, StepSpring " + stepNs.ToString("F0") +
                              " ns; under a parent with a drawn look " + heldNs.ToString("F0") + " ns");
        }
}
}
