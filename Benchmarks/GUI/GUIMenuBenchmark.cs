using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using QuarnEngine;
using QuarnTests;
using QuarnTests.Content;

namespace QuarnBenchmarks
{
    // What one variant spent in its GUI calls since the last reset.
    public sealed class GUIMeter
    {
        readonly Stopwatch m_Watch = new Stopwatch();
        long m_Bytes, m_Start;

        public void Begin()
        {
            m_Start = GUIMenuBenchmark.AllocatedBytes();
            m_Watch.Start();
        }

        public void End()
        {
            m_Watch.Stop();
            m_Bytes += GUIMenuBenchmark.AllocatedBytes() - m_Start;
        }

        public double Milliseconds { get { return m_Watch.Elapsed.TotalMilliseconds; } }
        public long Bytes { get { return m_Bytes; } }

        public void Reset()
        {
            m_Watch.Reset();
            m_Bytes = 0;
        }
    }

    // The demo menu through GUILayout, timed.
    public sealed class LayoutMenu : MonoBehaviour
    {
        public GUIDemoMenu menu;
        public readonly GUIMeter meter = new GUIMeter();

        void OnGUI()
        {
            meter.Begin();
            menu.DrawMenu();
            meter.End();
        }
    }

    // The same controls at the rectangles the layout gave them.
    public sealed class FixedMenu : MonoBehaviour
    {
        public GUIDemoMenu menu;
        public readonly GUIMeter meter = new GUIMeter();
        public Rect area, scrollRect, viewRect, windowRect;
        public Rect[] rects, windowRects;
        GUI.WindowCallback m_Window;

        void Awake() { m_Window = DrawOptions; }

        void OnGUI()
        {
            meter.Begin();
            GUISkin skin = GUI.skin;
            int r = 0;
            GUI.BeginGroup(area, GUIContent.none, skin.box);
            GUI.Label(rects[r++], "Main menu", skin.label);
            if (GUI.Button(rects[r++], "Play", skin.button))
                menu.playClicks++;
            GUI.Button(rects[r++], "Shop", skin.button);
            GUI.Button(rects[r++], "Help", skin.button);
            menu.sound = GUI.Toggle(rects[r++], menu.sound, "Sound", skin.toggle);
            menu.music = GUI.Toggle(rects[r++], menu.music, "Music", skin.toggle);
            GUI.Label(rects[r++], "Volume", skin.label);
            menu.volume = GUI.HorizontalSlider(rects[r++], menu.volume, 0, 1);
            menu.difficulty = GUI.Toolbar(rects[r++], menu.difficulty, GUIDemoMenu.difficulties);
            GUI.Label(rects[r++], "Name", skin.label);
            menu.playerName = GUI.TextField(rects[r++], menu.playerName);
            menu.scroll = GUI.BeginScrollView(scrollRect, menu.scroll, viewRect);
            for (int i = 0; i < menu.levelCount; ++i)
                if (GUI.Button(rects[r++], menu.levelNames[i], skin.button))
                    menu.levelClicked = i;
            GUI.EndScrollView();
            GUI.EndGroup();
            windowRect = GUI.Window(1, windowRect, m_Window, "Options");
            meter.End();
        }

        void DrawOptions(int id)
        {
            meter.Begin();
            GUISkin skin = GUI.skin;
            GUI.Label(windowRects[0], "Progress is kept on this device.", skin.label);
            if (GUI.Button(windowRects[1], "Reset", skin.button))
                menu.resets++;
            GUI.DragWindow(new Rect(0, 0, 10000, 18));
            meter.End();
        }
    }

    // Times the GUI work of the test bundle's GUIMenu scene in the player (run-gui-menu.sh):
    // the demo menu (about fifty controls, an area, groups, a scroll view and a window) through
    // GUILayout against the same screen drawn with GUI calls at fixed rectangles, the layout's
    // own results read from its tree. Each frame the GUI manager runs one layout and one repaint
    // pass of the behaviour, and the window pass runs the window's function; the timings are
    // the time inside those calls, and the bytes the managed heap gave them.
    public class GUIMenuBenchmark
    {
        const int Batches = 6;
        const int FramesPerBatch = 60;

        static readonly MethodInfo s_AllocatedBytes = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread", BindingFlags.Public | BindingFlags.Static);

        public static long AllocatedBytes()
        {
            if (s_AllocatedBytes != null)
                return (long)s_AllocatedBytes.Invoke(null, null);
            return GC.GetTotalMemory(false);
        }

        // The layout's results, read from the layout's tree: leaf rectangles in call order
        // (spaces left out), the scroll view's rectangle and view.
        static readonly Type s_Utility = typeof(GUILayoutUtility);
        static readonly BindingFlags s_All = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

        static object Field(object o, string name) { return o.GetType().GetField(name, s_All).GetValue(o); }

        static object Cache(string store, int id)
        {
            IDictionary caches = (IDictionary)s_Utility.GetField(store, s_All).GetValue(null);
            return caches[id];
        }

        static void Leaves(object group, GUIStyle space, List<Rect> leaves, List<object> scrollGroups)
        {
            foreach (object entry in (IList)Field(group, "entries"))
            {
                if (entry.GetType().Name == "GUILayoutScrollGroup")
                    scrollGroups.Add(entry);
                if (entry.GetType().GetField("entries", s_All) != null)
                    Leaves(entry, space, leaves, scrollGroups);
                else if (!object.ReferenceEquals(entry.GetType().GetProperty("style", s_All).GetValue(entry, null), space))
                    leaves.Add((Rect)Field(entry, "rect"));
            }
        }

        static void TakeLayout(LayoutMenu layout, FixedMenu fixedMenu)
        {
            GUIStyle space = (GUIStyle)s_Utility.GetProperty("spaceStyle", s_All).GetValue(null, null);
            object owner = Cache("layoutCachesByOwner", layout.GetInstanceID());
            IList areas = (IList)Field(Field(owner, "floatingGroups"), "entries");
            object area = areas[0];
            fixedMenu.area = (Rect)Field(area, "rect");
            List<Rect> leaves = new List<Rect>();
            List<object> scrolls = new List<object>();
            Leaves(area, space, leaves, scrolls);
            fixedMenu.rects = leaves.ToArray();
            object scroll = scrolls[0];
            fixedMenu.scrollRect = (Rect)Field(scroll, "rect");
            fixedMenu.viewRect = new Rect(0, 0, (float)Field(scroll, "viewWidth"), (float)Field(scroll, "viewHeight"));
            List<Rect> window = new List<Rect>();
            Leaves(Field(Cache("windowLayoutCaches", 1), "topLevel"), space, window, scrolls);
            fixedMenu.windowRects = window.ToArray();
            fixedMenu.windowRect = layout.menu.windowRect;
        }

        [Test]
        public static IEnumerator TheMenuThroughGUILayoutAgainstFixedRectangles()
        {
            GUIDemoMenu menu = null;
            for (int i = 0; i < 60 && menu == null; ++i)
            {
                menu = (GUIDemoMenu)QuarnEngine.Object.FindObjectOfType(typeof(GUIDemoMenu));
                yield return null;
            }
            menu.enabled = false;
            GameObject go = new GameObject("GUI benchmark");
            LayoutMenu layout = (LayoutMenu)go.AddComponent(typeof(LayoutMenu));
            layout.menu = menu;
            FixedMenu fixedMenu = (FixedMenu)go.AddComponent(typeof(FixedMenu));
            fixedMenu.menu = menu;
            fixedMenu.enabled = false;
            menu.windowFunction = id => {
                layout.meter.Begin();
                menu.DrawOptions(id);
                layout.meter.End();
            };
            for (int i = 0; i < 10; ++i)
                yield return null;
            TakeLayout(layout, fixedMenu);
            Assert.AreEqual(27, fixedMenu.rects.Length, "the menu's controls");
            Assert.AreEqual(2, fixedMenu.windowRects.Length, "the window's controls");

            double layoutBest = double.MaxValue, fixedBest = double.MaxValue;
            long layoutBytes = 0, fixedBytes = 0;
            for (int batch = 0; batch < Batches; ++batch)
            {
                for (int pass = 0; pass < 2; ++pass)
                {
                    bool useLayout = pass == 0;
                    layout.enabled = useLayout;
                    fixedMenu.enabled = !useLayout;
                    yield return null; // the switch settles
                    GUIMeter meter = useLayout ? layout.meter : fixedMenu.meter;
                    meter.Reset();
                    for (int f = 0; f < FramesPerBatch; ++f)
                        yield return null;
                    double perFrame = meter.Milliseconds / FramesPerBatch;
                    long bytes = meter.Bytes / FramesPerBatch;
                    if (useLayout)
                    {
                        layoutBest = Math.Min(layoutBest, perFrame);
                        layoutBytes = bytes;
                    }
                    else
                    {
                        fixedBest = Math.Min(fixedBest, perFrame);
                        fixedBytes = bytes;
                    }
                }
            }
            Console.WriteLine(string.Format("gui menu per frame: layout {0:F3} ms, fixed rectangles {1:F3} ms, ratio {2:F2}x (goal <= 1.5x)",
                                            layoutBest, fixedBest, layoutBest / fixedBest));
            Console.WriteLine(string.Format("gui menu managed bytes per frame: layout {0}, fixed rectangles {1}", layoutBytes, fixedBytes));
        }
    }
}
