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

        // Digest of the log of each (level, sequence seed) run with the file's level seed.
        static readonly string[,] digests =
        {
            { "plain6", "9f75d708ff2364a9", "377b6a8dc89357dc", "52771ba1ed66e32e" },
            { "specials", "a294bb1d03fcc2dd", "1113bbafc4b502e9", "cae228f15ea743ae" },
            { "obstacles", "50e67c541912eb71", "7b1bdb8ee02dd1ab", "adadbabd10da1426" },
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
                    Assert.Contains("result stop=0", first[key], "the run of " + key + " played its whole budget");
                    string digest = BoardSimulation.Digest(first[key]);
                    if (digests[l, s + 1] != digest)
                        mismatches.Add(key + " " + digest);
                }
            Assert.AreEqual("", string.Join(", ", mismatches.ToArray()), "digests that differ from the checked-in ones");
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
            Assert.IsTrue(board.playSession.simulationResultPresent, "the result reached the level flow");
        }
    }
}
