using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points: the next
        // frame's touches, mouse and GUI events.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);
    }
}

namespace QuarnTests.Editor
{
    // Keeps what the scene's components make (piece looks, cells) from the runner's clean-up
    // after each test: the scene lives through the whole run. A test run through
    // EditorScene.Guard has only its last frame's objects walked.
    public class EditorSceneKeeper : MonoBehaviour
    {
        void LateUpdate() { SceneKeeping.FrameEnd(); }
    }

    // The test bundle's Editor scene as the tests find it, and a board drawn from text.
    static class EditorScene
    {
        public static LevelEditor editor;
        public static Match3 board;

        public static IEnumerator Find()
        {
            for (int i = 0; i < 120 && (editor == null || Time.time < 0.4f); i++)
            {
                editor = QuarnEngine.Object.FindObjectOfType<LevelEditor>();
                yield return null;
            }
            Assert.IsTrue(editor != null && editor.board != null, "the scene's editor and board");
            board = editor.board;
            GameObject keeper = GameObject.Find("Editor scene keeper");
            if (keeper == null)
            {
                keeper = new GameObject("Editor scene keeper");
                keeper.AddComponent<EditorSceneKeeper>();
            }
            TestRunner.Keep(keeper);
        }

        // Runs a test's steps and one frame more, also when a step fails: what the steps left
        // alive is seen by the keeper at that frame's end, before the runner's clean-up (the
        // failure is then raised).
        public static IEnumerator Guard(IEnumerator steps)
        {
            SceneKeeping.Enter();
            System.Exception failure = null;
            while (true)
            {
                try
                {
                    if (!steps.MoveNext())
                        break;
                }
                catch (System.Exception e)
                {
                    failure = e;
                    break;
                }
                yield return steps.Current;
            }
            SceneKeeping.KeepAtFrameEnd();
            yield return null;
            SceneKeeping.Leave();
            if (failure != null)
                throw new System.Exception(failure.GetType().Name + ": " + failure.Message + "\n" + failure.StackTrace);
        }

        // The editor as a test finds it between tests: editing, nothing pending, the level's
        // record fresh and its board drawn from the rows (top row first): '#' a blocked cell
        // (kind 3), '.' a plain cell; every piece plain of colour 1.
        public static void Fresh(params string[] rows)
        {
            LevelEditor e = editor;
            e.CancelInvoke();
            e.inputOverride = false;
            e.pointerOverride = new Vector3(-1.0f, 0.0f, 0.0f);
            e.editingEnabled = true;
            e.paletteVisible = true;
            e.toolbarEditMode = true;
            e.playModeFlag = false;
            e.runEndedFlag = false;
            e.dialogOpen = false;
            e.hintVisible = false;
            e.testing = false;
            e.continuousPlay = false;
            e.resultsVisible = false;
            e.resultsCurrent = false;
            e.linkPending = false;
            e.saveAllowed = true;
            e.fineStepOverride = false;
            e.minCollectA = e.minCollectB = e.minCollectC = 0;
            e.settings = new LevelSettings();
            if (e.playSession != null)
                e.playSession.settings = e.settings;
            // The first page's colour field shows the record's count, so no GUI pass takes
            // an old text for a new count.
            e.RefreshColourCountText();
            e.rebuildAt = 0.0f;
            for (int y = 0; y < board.height; y++)
                for (int x = 0; x < board.width; x++)
                {
                    Match3.Piece p = board.pieces[x, y];
                    p.Reset();
                    p.colour = Match3.PieceColor.C1;
                    p.levelColour = Match3.PieceColor.C1;
                    Match3.Cell c = board.cells[x, y];
                    c.Reset();
                    c.linkSource = new Match3.Int2(-1, -1);
                    c.linkTarget = new Match3.Int2(-1, -1);
                    string row = rows.Length > 0 ? rows[board.height - 1 - y] : null;
                    if (row != null && x < row.Length && row[x] == '#')
                        c.kind = Match3.CellKind.Blocked3;
                }
        }

        // The board with its top and bottom rows blocked.
        public static readonly string[] Framed =
        {
            "#########", ".........", ".........", ".........", ".........", ".........", ".........", ".........", "#########",
        };

        // What a position holds: piece kind/colour/cell kind, then its marks.
        public static string Describe(Match3.Int2 p)
        {
            Match3.Piece piece = board.GetPiece(p);
            Match3.Cell c = board.GetCell(p);
            string s = (int)piece.kind + "/" + (int)piece.colour + "/" + (int)c.kind + " ";
            if (c.spawner) s += "S";
            if (c.spawnsGoalPieces) s += "N";
            for (int i = 1; i <= 6; i++)
                if (LevelEditor.GetSpawnOption(c, i))
                    s += i;
            if (c.exit) s += "X";
            if (c.linkOut) s += "L";
            if (c.linkIn) s += "E";
            if (piece.altLook) s += "A";
            return s;
        }

        public static Match3.Int2 P(int x, int y) { return new Match3.Int2(x, y); }

        // One stroke: the position painted (or erased) and the button let go.
        public static void Stroke(Match3.Int2 p, bool primary)
        {
            editor.PaintAt(p, primary);
            board.ClearPieceFlags();
        }

        public static Vector3 ScreenOf(Transform t) { return Camera.main.WorldToScreenPoint(t.position); }

        public static string Folder { get { return editor.levelFolder; } }

        public static void WriteState(string text) { File.WriteAllText(editor.StateFilePath, text); }
    }

    // The frame on screen: its pixels at GUI coordinates (origin top left) and a saved copy.
    static class Frame
    {
        // The frame's pixel at GUI coordinates (origin top left).
        public static Color32 Pixel(int x, int y)
        {
            Texture2D grab = new Texture2D(1, 1);
            grab.ReadPixels(new Rect(x, Screen.height - 1 - y, 1, 1), 0, 0);
            Color32 c = grab.GetPixels32()[0];
            QuarnEngine.Object.Destroy(grab);
            return c;
        }

        public static bool Near(Color32 c, int r, int g, int b)
        {
            return Mathf.Abs(c.r - r) <= 3 && Mathf.Abs(c.g - g) <= 3 && Mathf.Abs(c.b - b) <= 3;
        }

        // Saves the next frame beside the test's data (a headless screenshot) and waits for it.
        // The capture is asked for before that frame renders, so the frame is drawn even in a
        // run that leaves unseen frames undrawn.
        public static IEnumerator Shot(string name)
        {
            yield return null;
            IEnumerator saved = Screenshots.Save(name + ".png");
            while (saved.MoveNext())
                yield return saved.Current;
        }

    }
}
