using System;
using QuarnEngine;

#pragma warning disable 649

namespace QuarnTests.Content
{
    // The GUI demo level's menu, laid out automatically: an area holding a title, a row of
    // buttons, toggles, a volume slider, a difficulty toolbar, a name field and a scroll view
    // of level buttons, and beside it a draggable options window. About fifty controls a
    // frame. It keeps what the controls answered, for the tests that drive it.
    public class GUIDemoMenu : MonoBehaviour
    {
        public string playerName = "Quarn";
        public bool sound = true;
        public bool music;
        public float volume = 0.6f;
        public int difficulty = 1;
        public Vector2 scroll;
        public Rect windowRect = new Rect(258, 24, 206, 150);
        public int levelCount = 16;

        // What the controls did, for the tests.
        public int playClicks;
        public int levelClicked = -1;
        public int resets;

        public static readonly GUIContent[] difficulties = { new GUIContent("Easy"), new GUIContent("Normal"), new GUIContent("Hard") };
        public string[] levelNames;
        // The options window's function (a benchmark wraps it to time it).
        public GUI.WindowCallback windowFunction;

        void Awake()
        {
            levelNames = new string[levelCount];
            for (int i = 0; i < levelCount; ++i)
                levelNames[i] = "Level " + (i + 1);
            windowFunction = DrawOptions;
        }

        void OnGUI() { DrawMenu(); }

        public void DrawMenu()
        {
            GUILayout.BeginArea(new Rect(12, 12, 236, 296), GUIContent.none, GUI.skin.box);
            GUILayout.Label("Main menu");
            GUILayout.BeginHorizontal();
            if (GUILayout.Button("Play"))
                playClicks++;
            GUILayout.Button("Shop");
            GUILayout.Button("Help");
            GUILayout.EndHorizontal();
            GUILayout.BeginHorizontal();
            sound = GUILayout.Toggle(sound, "Sound");
            music = GUILayout.Toggle(music, "Music");
            GUILayout.EndHorizontal();
            GUILayout.BeginHorizontal();
            GUILayout.Label("Volume", GUILayout.Width(72));
            volume = GUI.HorizontalSlider(GUILayoutUtility.GetRect(GUIContent.none, GUI.skin.horizontalSlider), volume, 0, 1);
            GUILayout.EndHorizontal();
            difficulty = GUI.Toolbar(GUILayoutUtility.GetRect(GUIContent.none, GUI.skin.button, GUILayout.Height(22)), difficulty, difficulties);
            GUILayout.BeginHorizontal();
            GUILayout.Label("Name", GUILayout.Width(72));
            playerName = GUILayout.TextField(playerName);
            GUILayout.EndHorizontal();
            scroll = GUILayout.BeginScrollView(scroll);
            for (int i = 0; i < levelCount; ++i)
                if (GUILayout.Button(levelNames[i]))
                    levelClicked = i;
            GUILayout.EndScrollView();
            GUILayout.EndArea();
            windowRect = GUI.Window(1, windowRect, windowFunction, "Options");
        }

        public void DrawOptions(int id)
        {
            GUILayout.Label("Progress is kept on this device.");
            GUILayout.FlexibleSpace();
            GUILayout.BeginHorizontal();
            GUILayout.FlexibleSpace();
            if (GUILayout.Button("Reset", GUILayout.Width(80)))
                resets++;
            GUILayout.FlexibleSpace();
            GUILayout.EndHorizontal();
            GUI.DragWindow(new Rect(0, 0, 10000, 18));
        }
    }
}
