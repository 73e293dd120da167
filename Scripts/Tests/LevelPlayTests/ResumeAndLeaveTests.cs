using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // Resuming an interrupted level and the lives a level costs when it is left, on the play
    // scene.
    public class ResumeAndLeaveTests
    {
        static IEnumerator Level()
        {
            IEnumerator begin = Scene.FindAndPlayLevel7();
            while (begin.MoveNext())
                yield return begin.Current;
        }

        // One move of the board's automatic play, at once.
        static void OneMove()
        {
            Match3 board = Scene.board;
            board.PrepareRandomSequence(4, 3);
            board.autoMovesPlayed = 0;
            board.autoMoveLimit = 4;
            bool was = board.simulating;
            board.simulating = true;
            for (int i = 0; i < 4 && Scene.session.settings.movesUsed == 0; i++)
                board.PlayAutoMove();
            board.simulating = was;
        }

        // The level begun again from its pre-level panel, its resume marker as it was.
        static void Restart()
        {
            Scene.session.LoadLevelData("level7");
            Scene.hud.ShowPreLevelPanel(false);
            Scene.hud.EnterPlayState();
            Scene.session.PlayLevel();
        }

        [Test]
        public static IEnumerator APauseAfterAMoveWritesTheProgressAndARestartRestoresIt() { return Scene.Guard(APauseAfterAMoveWritesTheProgressAndARestartRestoresItSteps()); }

        static IEnumerator APauseAfterAMoveWritesTheProgressAndARestartRestoresItSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            PlaySession session = Scene.session;
            if (File.Exists(session.ProgressPath))
                File.Delete(session.ProgressPath);
            OneMove();
            Assert.AreEqual(1, session.settings.movesUsed, "a move was made");
            Assert.IsTrue(session.settings.score > 0, "it scored");
            string board = Scene.board.BoardToText();
            int score = session.settings.score;
            session.gameObject.SendMessage("OnApplicationPause", true);
            Assert.IsTrue(File.Exists(session.ProgressPath), "the progress file");
            Assert.AreEqual(7, GameState.hintState, "the resume marker");
            GameState.Load();
            Assert.AreEqual(7, GameState.hintState, "stored");
            session.gameObject.SendMessage("OnApplicationPause", false);
            Assert.AreEqual(-1, GameState.hintState, "back in the level: no marker");
            session.gameObject.SendMessage("OnApplicationPause", true);
            yield return null;
            Restart();
            Assert.IsTrue(session.resumed, "the level was restored");
            Assert.AreEqual(1, session.settings.movesUsed, "its moves");
            Assert.AreEqual(score, session.settings.score, "its score");
            Assert.AreEqual(board, Scene.board.BoardToText(), "its board");
            Assert.IsTrue(PlaySession.moveCounted, "a restored level counts as moved");
            Assert.AreEqual(0, GameState.hintState, "the marker is used up");
            yield return null;
            Restart();
            Assert.IsFalse(session.resumed, "the next start is fresh");
            Assert.AreEqual(0, session.settings.movesUsed, "no moves");
        }

        [Test]
        public static IEnumerator AMissingOrMutatedProgressFileStartsTheLevelAfresh() { return Scene.Guard(AMissingOrMutatedProgressFileStartsTheLevelAfreshSteps()); }

        static IEnumerator AMissingOrMutatedProgressFileStartsTheLevelAfreshSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            PlaySession session = Scene.session;
            OneMove();
            session.gameObject.SendMessage("OnApplicationPause", true);
            string path = session.ProgressPath;
            Assert.IsTrue(File.Exists(path), "written");
            byte[] bytes = File.ReadAllBytes(path);
            File.Delete(path);
            using (LogCapture log = new LogCapture())
            {
                Restart();
                Assert.IsTrue(log.Has("No progress file"), "a warning: " + log.All);
            }
            Assert.IsFalse(session.resumed, "a missing file: not restored");
            Assert.AreEqual(0, session.settings.movesUsed, "the level afresh");
            Assert.AreEqual(0, session.settings.score, "no score");
            Assert.AreEqual(0, GameState.hintState, "the marker is used up");
            yield return null;
            // Cut inside its pieces, then a board wider than the board.
            byte[][] mutated = { new byte[20], (byte[])bytes.Clone() };
            System.Array.Copy(bytes, mutated[0], mutated[0].Length);
            mutated[1][4] = 0xff;
            foreach (byte[] m in mutated)
            {
                OneMove();
                session.gameObject.SendMessage("OnApplicationPause", true);
                File.WriteAllBytes(path, m);
                Restart();
                Assert.IsFalse(session.resumed, "a refused file: not restored");
                Assert.AreEqual(0, session.settings.movesUsed, "the level afresh");
                yield return null;
            }
            // There but not readable: taken as damaged, not as missing (which would restore an
            // empty board, and the level would end on it at once as lost), and named.
            OneMove();
            session.gameObject.SendMessage("OnApplicationPause", true);
            UnreadableFile.Make(path);
            try
            {
                using (LogCapture log = new LogCapture())
                {
                    Restart();
                    Assert.IsTrue(log.Has("could not be restored") && log.Has(path), "a warning naming the file: " + log.All);
                }
                Assert.IsFalse(session.resumed, "an unreadable file: not restored");
                Assert.AreEqual(0, session.settings.movesUsed, "the level afresh");
            }
            finally
            {
                File.Delete(path);
            }
            yield return null;
        }

        [Test]
        public static IEnumerator LeavingBeforeAMoveCostsNoLifeAfterOneALife() { return Scene.Guard(LeavingBeforeAMoveCostsNoLifeAfterOneALifeSteps()); }

        static IEnumerator LeavingBeforeAMoveCostsNoLifeAfterOneALifeSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            PlaySession.moveCounted = false;
            DisplayBootstrap.nextScene = "";
            Scene.hud.LeaveLevel();
            Assert.AreEqual(5, GameState.lives, "no move: no life");
            Assert.AreEqual(DisplayBootstrap.MapScene, DisplayBootstrap.nextScene, "to the map");
            yield return null;
            level = Level();
            while (level.MoveNext())
                yield return level.Current;
            OneMove();
            Assert.IsTrue(PlaySession.moveCounted, "a move counted");
            Scene.hud.LeaveLevel();
            Assert.AreEqual(4, GameState.lives, "a life");
        }

        [Test]
        public static IEnumerator ALossCostsItsLifeOnceAndLeavingAfterItNothing() { return Scene.Guard(ALossCostsItsLifeOnceAndLeavingAfterItNothingSteps()); }

        static IEnumerator ALossCostsItsLifeOnceAndLeavingAfterItNothingSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            OneMove();
            Scene.session.ShowLevelFailed();
            Assert.AreEqual(4, GameState.lives, "the loss's life");
            Scene.hud.LeaveLevel();
            Assert.AreEqual(4, GameState.lives, "leaving the lost level costs nothing more");
            Assert.AreEqual(-1, GameState.hintState, "nothing to resume");
            Scene.session.CloseOfferPanels();
        }

        [Test]
        public static IEnumerator QuittingThroughThePausePanelAfterAMoveCostsALife() { return Scene.Guard(QuittingThroughThePausePanelAfterAMoveCostsALifeSteps()); }

        static IEnumerator QuittingThroughThePausePanelAfterAMoveCostsALifeSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            OneMove();
            IEnumerator wait = Scene.Until(Time.time + 0.7f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            GameHud hud = Scene.hud;
            IEnumerator tap = Scene.Tap(hud.pauseButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(2, hud.state, "paused by its button");
            wait = Scene.Until(Time.time + 0.5f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            tap = Scene.Tap(hud.quitButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(6, hud.state, "asked");
            wait = Scene.Until(Time.time + 0.6f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            DisplayBootstrap.nextScene = "";
            tap = Scene.Tap(hud.quitYesButton);
            while (tap.MoveNext())
                yield return tap.Current;
            wait = Scene.Until(Time.time + 0.7f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.AreEqual(4, GameState.lives, "one life");
            Assert.AreEqual(DisplayBootstrap.MapScene, DisplayBootstrap.nextScene, "on the way to the map");
            hud.leavingLevel = false;
            hud.quitRequested = false;
            hud.ShowQuitConfirm(false);
            hud.EnterPlayState();
        }
    }
}
