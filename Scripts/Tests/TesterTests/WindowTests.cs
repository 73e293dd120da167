using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using QuarnTests.Editor;

namespace QuarnTests.Tester
{
    // The tester's windows on screen (saved and probed): the progress dialog in mid-series,
    // the results after it, and the replay bar while a recorded run plays again, move by move
    // the same moves.
    public class WindowTests
    {
        static readonly float m = 640.0f, h = 1136.0f;

        [Test(ReadsPixels = true)]
        public static IEnumerator TheProgressDialogTheResultsAndAReplayOfARecordedRun() { return EditorScene.Guard(TheProgressDialogTheResultsAndAReplayOfARecordedRunSteps()); }

        static IEnumerator TheProgressDialogTheResultsAndAReplayOfARecordedRunSteps()
        {
            IEnumerator ready = SeriesTests.Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            Match3 board = e.board;
            List<string> played = new List<string>();
            board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                if (from != null && board.reseedCounter == 1 && !e.continuousPlay)
                    played.Add(from + ">" + to);
            };
            // The frame where the three windows will stand, before any of them is shown.
            int px = (int)(0.115f * m) + 6, py = (int)(0.45f * h - 0.05f * m + 0.16f * m) - 3;
            int rx = (int)(0.1f * m) + 6, ry = (int)(0.76f * h) - 6;
            yield return null;
            yield return new WaitForEndOfFrame();
            Color32 progressBefore = Frame.Pixel(px, py), resultsBefore = Frame.Pixel(rx, ry), replayBefore = Frame.Pixel(4, (int)h - 4);
            e.useWorkers = false;
            e.StartTestRuns();
            e.CancelInvoke();
            e.StartFirstRun();
            for (int i = 0; i < 100 && e.runsDone < 3; i++)
                yield return null;
            board.autoMoveObserver = null;
            // The series goes on while the saved frame is written, so what the frame shows is
            // read in the frame it is taken from, not after the file appears.
            yield return null;
            yield return new WaitForEndOfFrame();
            bool testingAtShot = e.testing;
            int doneAtShot = e.runsDone;
            Color32 panelAtShot = Frame.Pixel(px, py);
            Color32 fillAtShot = Frame.Pixel((int)(0.115f * m + 0.01f * m) + 4, (int)(0.45f * h - 0.05f * m + 0.088f * m + 0.03f * m));
            IEnumerator saved = Screenshots.Save("tester-progress.png");
            while (saved.MoveNext())
                yield return saved.Current;
            Assert.IsTrue(testingAtShot && doneAtShot >= 3 && doneAtShot < 6, "mid-series: " + doneAtShot);
            Assert.IsFalse(Frame.Near(panelAtShot, progressBefore.r, progressBefore.g, progressBefore.b), "the dialog's panel");
            Assert.IsTrue(Frame.Near(fillAtShot, 128, 191, 255), "the bar's fill at its start");
            for (int i = 0; i < 200 && e.testing; i++)
                yield return null;
            Assert.IsTrue(!e.testing && e.resultsVisible && e.recordedRuns == 6, "the series done, its results shown");
            IEnumerator shot = Frame.Shot("tester-results");
            while (shot.MoveNext())
                yield return shot.Current;
            Assert.IsFalse(Frame.Near(Frame.Pixel(rx, ry), resultsBefore.r, resultsBefore.g, resultsBefore.b), "the results window's panel");
            // The first run again, on the board: the moves it was recorded with.
            Assert.AreEqual(0, e.shownRunSeeds[0], "the first run's seed");
            List<string> replayed = new List<string>();
            board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                if (from != null)
                    replayed.Add(from + ">" + to);
            };
            e.ReplayRun(0);
            Assert.IsTrue(e.continuousPlay && e.testing && !e.resultsVisible, "replaying");
            for (int i = 0; i < 60 && !board.autoPlay; i++)
                yield return null;
            Assert.IsTrue(board.autoPlay && board.autoPlayStepMode, "the replay plays visibly, paused");
            board.RequestAutoPlayStep();
            for (int i = 0; i < 120 && replayed.Count < 1; i++)
                yield return null;
            Assert.AreEqual(1, board.GetAutoMovesPlayed(), "a single step plays one move");
            board.SetAutoPlayStepMode(false);
            for (int i = 0; i < 240 && replayed.Count < 3; i++)
                yield return null;
            shot = Frame.Shot("tester-replay-bar");
            while (shot.MoveNext())
                yield return shot.Current;
            board.autoMoveObserver = null;
            Assert.IsTrue(replayed.Count >= 3 && played.Count >= 3, "three moves replayed: " + replayed.Count + " of " + played.Count);
            for (int i = 0; i < 3; i++)
                Assert.AreEqual(played[i], replayed[i], "move " + i + " as recorded");
            Assert.IsFalse(Frame.Near(Frame.Pixel(4, (int)h - 4), replayBefore.r, replayBefore.g, replayBefore.b), "the replay bar's panel");
            e.LeaveReplay();
            Assert.IsTrue(e.resultsVisible && !board.autoPlay && !e.testing, "left: the results again, the board still");
            for (int i = 0; i < 60 && !e.editingEnabled; i++)
                yield return null;
            Assert.IsTrue(e.editingEnabled && !e.continuousPlay, "editing again");
            e.resultsVisible = false;
        }

        // Last of all (it takes the scene's editor away): no worker outlives the editor.
        [Test]
        public static IEnumerator NoWorkerOutlivesTheEditor() { return EditorScene.Guard(NoWorkerOutlivesTheEditorSteps()); }

        static IEnumerator NoWorkerOutlivesTheEditorSteps()
        {
            IEnumerator ready = SeriesTests.Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            e.runCount = 400;
            e.useWorkers = true;
            e.maxWorkers = 1;
            e.StartTestRuns();
            e.CancelInvoke();
            e.StartFirstRun();
            Assert.IsTrue(e.workers != null, "a worker started");
            int pid = e.workers[0].pid;
            Object.Destroy(e);
            yield return null;
            yield return null;
            Assert.IsFalse(System.IO.Directory.Exists("/proc/" + pid) && !System.IO.File.ReadAllText("/proc/" + pid + "/stat").Contains(") Z "), "the worker gone with the editor");
        }
    }
}
