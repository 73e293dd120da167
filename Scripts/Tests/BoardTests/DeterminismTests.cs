using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // Headless runs replay: the same (level, level seed, sequence seed) gives the same move log,
    // result and board, whatever ran before in the process, and the digests below pin the logs
    // across machines. A change of the rules that changes a game changes its digest; update the
    // table only together with a note saying which rule changed the games.
    public class DeterminismTests
    {
        static readonly int[] sequenceSeeds = { 0, 1, 977 };

        // Digest of the log of each (level, sequence seed) run with the file's level seed. The
        // runs of plain6, specials and obstacles end where the level flow reports the goals
        // met (their digests changed once for it); goalpieces and timed play their budget.
        static readonly string[,] digests =
        {
            { "plain6", "394fcddbade72854", "c2c482ebf67fb537", "eaa1dce10001f44a" },
            { "specials", "baacb319523c30d8", "531bfd98a6f76cd2", "deccf92166dfa0a7" },
            { "obstacles", "f2279f155ab3026c", "73d7275a9236683a", "8d041b11b101adf8" },
            { "goalpieces", "dd50364e4f087f99", "e1be792418126122", "2a8c0295077b7e42" },
            { "timed", "529408686a62992d", "e14f5802369d2b5d", "60fa37a880347a08" },
        };

        static Dictionary<string, string> RunAll(bool reversed)
        {
            Dictionary<string, string> logs = new Dictionary<string, string>();
            for (int k = 0; k < LevelFiles.builtIn.Length * sequenceSeeds.Length; k++)
            {
                int i = reversed ? LevelFiles.builtIn.Length * sequenceSeeds.Length - 1 - k : k;
                string level = LevelFiles.builtIn[i / sequenceSeeds.Length];
                int seed = sequenceSeeds[i % sequenceSeeds.Length];
                logs[level + "/" + seed] = BoardSimulation.RunHeadless(level, false, 0, seed, BoardSimulation.defaultMoves);
            }
            return logs;
        }

        [Test]
        public static void EveryBuiltInLevelReplaysWhateverRanBefore()
        {
            Dictionary<string, string> first = RunAll(false);
            // Another level seed in between leaves state of its own behind.
            BoardSimulation.RunHeadless("obstacles", true, 4242, 3, 20);
            Dictionary<string, string> second = RunAll(true);
            List<string> mismatches = new List<string>();
            for (int l = 0; l < LevelFiles.builtIn.Length; l++)
                for (int s = 0; s < sequenceSeeds.Length; s++)
                {
                    string key = LevelFiles.builtIn[l] + "/" + sequenceSeeds[s];
                    Assert.AreEqual(first[key], second[key], "the second run of " + key);
                    AssertEndsAtItsBudgetOrGoal(key, first[key]);
                    string digest = BoardSimulation.Digest(first[key]);
                    if (digests[l, s + 1] != digest)
                        mismatches.Add(key + " " + digest);
                }
            Assert.AreEqual("", string.Join(", ", mismatches.ToArray()), "digests that differ from the checked-in ones");
        }

        // A run plays its whole budget (stop 0) or ends at the move the level flow reported the
        // goals met on: the moves used then, one more when a combination of specials ended it.
        static void AssertEndsAtItsBudgetOrGoal(string key, string log)
        {
            int stop = IntAfter(log, "result stop=");
            if (stop == 0)
                return;
            int lastMovesUsed = IntAfter(log.Substring(log.LastIndexOf("movesUsed=")), "movesUsed=");
            Assert.IsTrue(stop == lastMovesUsed || stop == lastMovesUsed + 1,
                "the run of " + key + " stopped at " + stop + " after " + lastMovesUsed + " moves");
        }

        static int IntAfter(string text, string marker)
        {
            int i = text.IndexOf(marker) + marker.Length;
            int j = i;
            while (j < text.Length && (char.IsDigit(text[j]) || text[j] == '-'))
                j++;
            return int.Parse(text.Substring(i, j - i));
        }

        [Test]
        public static void ALevelSeedReplacesTheFilesFirstSeed()
        {
            string a = BoardSimulation.RunHeadless("plain6", true, 11, 2, 10);
            string b = BoardSimulation.RunHeadless("plain6", true, 12, 2, 10);
            Assert.AreEqual(a, BoardSimulation.RunHeadless("plain6", true, 11, 2, 10), "the same level seed");
            Assert.IsTrue(a != b, "another level seed deals another board");
            Assert.Contains("levelSeed=11 ", a, "the header names the seed");
        }

        // A run with a level seed reads a copy of the level from a scratch folder: the folder is
        // gone when the run ends, also when the copy cannot be read.
        [Test]
        public static void ARunWithALevelSeedLeavesNoScratchFolder()
        {
            string good = BoardSimulation.ResolveLevelPath("plain6");
            byte[] bytes = File.ReadAllBytes(good);
            string broken = LevelFiles.Scratch + "broken" + LevelLoader.levelExtension;
            byte[] cut = new byte[40];
            Array.Copy(bytes, cut, cut.Length);
            File.WriteAllBytes(broken, cut);
            string[] levels = { good, broken };
            bool[] throws = { false, true };
            for (int i = 0; i < levels.Length; i++)
            {
                string level = levels[i];
                if (throws[i])
                    Assert.Throws<EndOfStreamException>(delegate { BoardSimulation.RunHeadless(level, true, 7, 1, 3); }, "a cut copy");
                else
                    Assert.Contains("levelSeed=7 ", BoardSimulation.RunHeadless(level, true, 7, 1, 3), "the run of " + level);
                Assert.IsFalse(Directory.Exists(BoardSimulation.ScratchFolder), "the scratch folder after the run of " + level);
            }
        }

        [Test]
        public static void ARestartStartsTheLevelsRunningScoreAgain()
        {
            Match3 board = BoardDrawing.Make("4 5 6", "5 2 4");
            PlaySession session = BoardDrawing.New<PlaySession>();
            board.playSession = session;
            session.board = board;
            board.runningScore = 740.0f;
            board.RestartLevel();
            board.noRefill = true;
            board.BoosterClearPieceAt(BoardDrawing.At(1, 0));
            board.CancelInvoke();
            board.FinishPieceBooster();
            Assert.AreEqual(20, session.settings.score, "the score after one piece of the new level");
        }

        [Test]
        public static void AFinishedHeadlessRunLeavesTheBoardOutOfSimulation()
        {
            BoardSimulation.RunHeadless("plain6", false, 0, 5, 5);
            Match3 board = BoardSimulation.Board;
            Assert.IsFalse(board.simulating, "simulating");
            Assert.AreEqual(0, board.GetAutoMovesPlayed(), "moves played");
            Assert.IsTrue(board.playSession.simResultSet, "the result reached the level flow");
        }
    }
}
