using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Seeding, random colours, breaking initial runs, restarting and the editor's hooks.
    public class BoardSetupTests
    {
        static Match3 Plain(int colours)
        {
            Match3 board = BoardDrawing.New<Match3>();
            board.CreateRecords();
            board.ClearBoard();
            board.colourCount = colours;
            return board;
        }

        [Test]
        public static void RandomColoursComeFromTheLevelsColourOrder()
        {
            int[][] allowed = { new int[] { 3, 1, 3, 4 }, new int[] { 4, 1, 3, 4, 5 }, new int[] { 6, 1, 2, 3, 4, 5, 6 } };
            foreach (int[] a in allowed)
            {
                Match3 board = Plain(a[0]);
                board.StartLevel(77, a[0]);
                bool[] seen = new bool[7];
                board.ForEachCell(delegate(Match3.Int2 p) { seen[(int)board.GetPiece(p).colour] = true; });
                int kinds = 0;
                for (int c = 0; c < 7; c++)
                {
                    bool ok = Array.IndexOf(a, c, 1) >= 1;
                    if (seen[c])
                    {
                        kinds++;
                        Assert.IsTrue(ok, "colour " + c + " drawn in a " + a[0] + "-colour level");
                    }
                }
                Assert.AreEqual(a.Length - 1, kinds, "every colour of a " + a[0] + "-colour level comes up on 81 positions");
            }
        }

        [Test]
        public static void TheSameSeedGivesTheSameColoursWhileSimulating()
        {
            Match3 a = Plain(6);
            Match3 b = Plain(6);
            a.StartLevel(12345, 6);
            b.StartLevel(12345, 6);
            Assert.AreEqual(BoardDrawing.Draw(a), BoardDrawing.Draw(b), "boards");
            b.StartLevel(12346, 6);
            Assert.IsTrue(BoardDrawing.Draw(a) != BoardDrawing.Draw(b), "another seed gives another board");
        }

        [Test]
        public static void FixedColoursAndDesignedKindsKeepTheirColour()
        {
            Match3 board = BoardDrawing.Make("2a 2a 2a 6k11 0k12 3k12");
            board.StartLevel(5, 6);
            Assert.AreEqual("2 2 2 6k11 0k12 " + (int)board.pieces[5, 0].colour + "k12", BoardDrawing.Draw(board), "after seeding");
            board.RemoveInitialMatches();
            Assert.AreEqual(Match3.PieceColor.C2, board.pieces[0, 0].colour, "a fixed colour stays inside a run");
        }

        [Test]
        public static void BreakMatchAtChangesTheFirstPieceOfARunOnce()
        {
            Match3 board = BoardDrawing.Make("3 5 3 5", "5 3 5 3", "1 1 1 4");
            board.colourCount = 6;
            Assert.IsTrue(board.AnyCell(board.BreakMatchAt), "first pass changes something");
            Assert.AreEqual("3 5 3 5 / 5 3 5 3 / 2 1 1 4", BoardDrawing.Draw(board), "the piece at x = 0 becomes colour 2");
            Assert.IsTrue(!board.AnyCell(board.BreakMatchAt), "second pass changes nothing");
        }

        [Test]
        public static void RemoveInitialMatchesLeavesNoRunAndRecordsTheColours()
        {
            for (int seed = 1; seed <= 20; seed++)
            {
                Match3 board = Plain(3);
                board.StartLevel(seed, 3);
                board.RemoveInitialMatches();
                Assert.IsTrue(!board.AnyCell(board.BreakMatchAt), "no run left, seed " + seed);
                Assert.AreEqual(board.pieces[4, 4].colour, board.pieces[4, 4].levelColour, "levelColour recorded");
            }
        }

        [Test]
        public static void NextColourCyclesThroughTheLevelsColours()
        {
            int[][] cases =
            {
                // colour count, colour, next
                new int[] { 3, 1, 3 }, new int[] { 3, 3, 4 }, new int[] { 3, 4, 1 }, new int[] { 3, 2, 1 }, new int[] { 3, 0, 1 },
                new int[] { 4, 4, 5 }, new int[] { 4, 5, 1 }, new int[] { 4, 2, 1 },
                new int[] { 5, 1, 2 }, new int[] { 5, 5, 1 }, new int[] { 6, 5, 6 }, new int[] { 6, 6, 1 },
                new int[] { 2, 4, 4 },
            };
            Match3 board = Plain(6);
            foreach (int[] c in cases)
            {
                board.colourCount = c[0];
                Assert.AreEqual((Match3.PieceColor)c[2], board.NextColour((Match3.PieceColor)c[1]), c[0] + " colours, next of " + c[1]);
            }
        }

        [Test]
        public static void RestartLevelClearsWhatTheLastLevelLeftAndCountsColouredGoalPieces()
        {
            Match3 board = BoardDrawing.Make("1k11 1k15 3k16 0k11", "2 . 4 5");
            board.spreadSource = BoardDrawing.At(3, 1);
            board.lastSpreadTarget = BoardDrawing.At(2, 1);
            board.castExtraDelay = 1.5f;
            board.levelEndStarted = true;
            board.RestartLevel();
            Assert.AreEqual("(-1, -1)", board.spreadSource.ToString(), "spreadSource");
            Assert.AreEqual("(-1, -1)", board.lastSpreadTarget.ToString(), "lastSpreadTarget");
            Assert.AreEqual(0.0f, board.castExtraDelay, "castExtraDelay");
            Assert.AreEqual(2, board.goalCountByColour[0], "colour 1");
            Assert.AreEqual(1, board.goalCountByColour[2], "colour 3; the colourless goal piece counts nowhere");
            Assert.IsTrue(board.waitForRefill, "an empty position waits for the refill");
            Assert.IsTrue(!board.levelEndStarted, "level end cleared");
            Assert.AreEqual(4, board.spawnerCells.Count, "recount of spawners");
            Assert.AreEqual(4, board.goalPieceCount, "recount of goal pieces");
        }

        // A restart in place (the level editor's) begins the board's tutorial again 0.2 s later;
        // where the level flow begins it with the restart, the delayed step does not begin it a
        // second time.
        [Test]
        public static IEnumerator ARestartInPlaceBeginsTheTutorialAgainOnceAfterAFifthOfASecond()
        {
            int id = TutorialController.tutorialId;
            // a tutorial without a script: only the moment it began is seen
            TutorialController.tutorialId = 17;
            try
            {
                foreach (bool flowBegins in new bool[] { false, true })
                {
                    string what = flowBegins ? "the level flow's restart" : "the editor's restart";
                    Match3 board = BoardDrawing.Make("1 2", "3 4");
                    TutorialController tutorial = board.gameObject.AddComponent<TutorialController>();
                    board.tutorial = tutorial;
                    board.tutorialActive = true;
                    float began = tutorial.begunAt;
                    float asked = Time.time;
                    board.RestartLevel();
                    if (flowBegins)
                        tutorial.Begin(TutorialController.tutorialId);
                    Assert.AreEqual(flowBegins ? asked : began, tutorial.begunAt, what + ": at once");
                    while (Time.time < asked + 0.15f)
                        yield return null;
                    Assert.AreEqual(flowBegins ? asked : began, tutorial.begunAt, what + ": not before 0.2 s");
                    while (Time.time < asked + 0.35f)
                        yield return null;
                    if (flowBegins)
                        Assert.AreEqual(asked, tutorial.begunAt, what + ": begun once");
                    else
                        Assert.IsTrue(tutorial.begunAt >= asked + 0.19f, what + ": begun again at " + (tutorial.begunAt - asked));
                    QuarnEngine.Object.Destroy(board.gameObject);
                }
            }
            finally
            {
                TutorialController.tutorialId = id;
            }
        }

        [Test]
        public static void RandomSequencesReplayFromTheirSeed()
        {
            Match3 board = Plain(6);
            board.PrepareRandomSequence(5, 42);
            float[] first = board.randomSequence;
            board.Reseed(5);
            Assert.AreEqual(1, board.reseedCounter, "reseed counter");
            board.PrepareRandomSequence(5, 42);
            for (int i = 0; i < 5; i++)
                Assert.AreEqual(first[i], board.randomSequence[i], "entry " + i);
            Assert.AreEqual("", board.sequenceText, "sequence text emptied");
        }

        [Test]
        public static void EditorItemsWrapAndTogglesExcludeEachOther()
        {
            Match3 board = Plain(6);
            board.editorItem = 34;
            board.EditorNextItem();
            Assert.AreEqual(1, board.editorItem, "next of 34");
            board.EditorPreviousItem();
            Assert.AreEqual(34, board.editorItem, "previous of 1");
            board.SetEditorEraseMode(true);
            board.SetEditorPaintMode(false);
            Assert.IsTrue(board.editorErase, "paint off leaves erase");
            board.SetEditorPaintMode(true);
            Assert.IsTrue(!board.editorErase && board.editorPaint, "paint on clears erase");
        }
    }
}
