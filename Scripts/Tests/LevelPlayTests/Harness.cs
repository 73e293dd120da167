using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using QuarnEngine;

namespace QuarnTests
{
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points: the next
        // frame's touches, mouse and GUI events.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);

        // The system's cancel of the shown alert, answered on the next turn of the run loop:
        // false when no alert is shown.
        [DllImport("__Internal")]
        public static extern bool PX_test_cancelAlert();
    }
}

namespace QuarnTests.LevelPlay
{
    // Keeps the scene from the test runner's clean-up after each test: what the scene's own
    // components make (labels' glyphs, pops, effects) and the panels a test opened (the runner
    // takes an object it did not see active at a test's start for one the test made). The
    // scene lives through the whole run, as it lives through a level; what a test makes and
    // drops within one frame still goes.
    public class SceneKeeper : MonoBehaviour
    {
        void LateUpdate() { SceneKeeping.FrameEnd(); }
    }

    // The play scene of the test bundle ("Game", the game's scene with its board, level flow,
    // HUD and tutorial) as the tests find it, and what they share: a level begun the way the
    // pre-level panel's play button begins it, frames waited, taps on HUD objects.
    static class Scene
    {
        public static Match3 board;
        public static PlaySession session;
        public static GameHud hud;
        static SceneKeeper keeper;

        public static IEnumerator Find()
        {
            // The phone held upright, as the level start holds it.
            Screen.orientation = ScreenOrientation.Portrait;
            for (int i = 0; i < 120 && (hud == null || session == null || board == null || Screen.width > Screen.height); i++)
            {
                hud = QuarnEngine.Object.FindObjectOfType<GameHud>();
                session = hud != null ? hud.playSession : null;
                board = hud != null ? hud.board : null;
                if (hud == null || Screen.width > Screen.height)
                    yield return null;
            }
            Assert.IsTrue(hud != null && session != null && board != null, "the play scene's HUD, level flow and board");
            if (keeper == null)
            {
                GameObject o = new GameObject("Scene keeper");
                keeper = o.AddComponent<SceneKeeper>();
                TestRunner.Keep(o);
            }
        }

        // Runs a test's steps and one frame more, also when a step fails: what the last step
        // made is seen by the keeper before the runner's clean-up (the failure is then raised).
        // Alerts the test left shown or waiting are cancelled by the system first, within the
        // test: a shown alert takes every touch, as on the device, so the next test's taps
        // would never reach the HUD.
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
            for (int i = 0; i < 16 && PlayerHooks.PX_test_cancelAlert(); i++)
                yield return null;
            SceneKeeping.KeepAtFrameEnd();
            yield return null;
            SceneKeeping.Leave();
            if (failure != null)
                throw new System.Exception(failure.GetType().Name + ": " + failure.Message + "\n" + failure.StackTrace);
        }

        public static IEnumerator Frames(int n)
        {
            for (int i = 0; i < n; i++)
                yield return null;
        }

        // Waits until the game time passes t (at most `limit` frames).
        public static IEnumerator Until(float t, int limit)
        {
            for (int i = 0; i < limit && Time.time <= t; i++)
                yield return null;
        }

        // The game state of a fresh player with the given lives and coins, and a level chosen
        // as the menus choose it.
        public static void Choose(string file, int level, int lives, int coins)
        {
            GameState.Load();
            GameState.lives = lives;
            GameState.coins = coins;
            GameState.continueOfferMode = 0;
            GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = false;
            GameState.SaveAll();
            PlaySession.SetResumeMarker(-1);
            PlaySession.levelFileName = file;
            PlaySession.currentLevel = level;
            PlaySession.levelLabel = level.ToString();
            TutorialController.SelectForLevel(level);
            // The board reads the tutorial flag when the play scene loads.
            if (board != null && board.tutorial != null)
                board.tutorialActive = GameState.tutorialPending;
        }

        // The level begun as the pre-level panel's play button begins it (its level data first,
        // as the flow's first step loads it).
        public static void Play(string file, int level, int lives, int coins)
        {
            Choose(file, level, lives, coins);
            board.useLevelSeed = true;
            session.LoadLevelData(file);
            hud.ShowPreLevelPanel(true);
            hud.ShowPreLevelPanel(false);
            hud.EnterPlayState();
            session.PlayLevel();
        }

        // A level begun and its clock running.
        public static IEnumerator PlayUntilClock(string file, int level, int lives, int coins)
        {
            Play(file, level, lives, coins);
            IEnumerator wait = Until(session.clockStart + 0.1f, 900);
            while (wait.MoveNext())
                yield return wait.Current;
        }

        // The play scene found, then level 7 begun with 5 lives and 100 coins and its clock running.
        public static IEnumerator FindAndPlayLevel7()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            IEnumerator play = PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
        }

        // The window point of a renderer's centre.
        public static Vector3 ScreenPoint(Renderer r)
        {
            return ScreenUtil.GetCamera().WorldToScreenPoint(r.bounds.center);
        }

        // A tap (press, a frame, release) on a renderer's centre; the window's y runs down.
        public static IEnumerator Tap(Renderer r)
        {
            Assert.IsTrue(r != null && r.gameObject.activeInHierarchy, "a visible button to tap");
            Vector3 p = ScreenPoint(r);
            float y = Screen.height - p.y;
            PlayerHooks.PointerTouch(0, p.x, y);
            yield return null;
            yield return null;
            PlayerHooks.PointerTouch(2, p.x, y);
            yield return null;
            yield return null;
        }
    }
}
