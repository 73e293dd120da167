using System;
using QuarnEngine;

namespace QuarnTests
{
    // A whole headless game: the same level and seed play the same moves to the same board.
    public class ReplayTests
    {
        static string Play(int seed, int moves)
        {
            Match3 board = LevelFiles.NewBoard();
            PlaySession session = BoardDrawing.New<PlaySession>();
            session.board = board;
            board.playSession = session;
            PlaySession.moveCounted = false;
            LevelLoader.ReadLevel("plain6", LevelFiles.Folder, board, session.settings);
            board.levelSeed = seed;
            QuarnEngine.Random.seed = seed;
            string log = "";
            for (int m = 0; m < moves; m++)
            {
                Match3.Int2 from, to;
                if (!FirstSwapWithARun(board, out from, out to))
                    break;
                board.SwapPieces(from, to);
                board.GetPiece(from).movedBySwap = true;
                board.GetPiece(to).movedBySwap = true;
                board.selected = from;
                board.swapTarget = to;
                board.lastDragHorizontal = from.y == to.y;
                board.ResolveMove();
                log += from + "" + to + " ";
            }
            return log + "| " + BoardDrawing.Draw(board) + " | score " + session.settings.score + " moves " + session.settings.movesUsed;
        }

        // The first swap in row order (rightward, then upward) that makes a run.
        static bool FirstSwapWithARun(Match3 board, out Match3.Int2 from, out Match3.Int2 to)
        {
            for (int y = 0; y < board.height; y++)
                for (int x = 0; x < board.width; x++)
                    for (int d = 0; d < 2; d++)
                    {
                        Match3.Int2 a = new Match3.Int2(x, y), b = new Match3.Int2(x + 1 - d, y + d);
                        if (!board.IsInside(b) || !board.CanMove(a) || !board.CanMove(b))
                            continue;
                        board.SwapPieces(a, b);
                        board.ForEachCell(board.ClearRunMarks);
                        bool run = board.AnyCell(board.MarkRunsAt);
                        board.ForEachCell(board.ClearRunMarks);
                        board.ForEachCell(delegate(Match3.Int2 p) { board.GetPiece(p).toClear = false; board.GetPiece(p).nextToMatch = false; });
                        board.SwapPieces(a, b);
                        if (run)
                        {
                            from = a;
                            to = b;
                            return true;
                        }
                    }
            from = to = null;
            return false;
        }

        [Test]
        public static void TheSameSeedPlaysTheSameGame()
        {
            string first = Play(17, 12);
            Assert.AreEqual(first, Play(17, 12), "replay");
            Assert.Contains("moves 12", first, "twelve committed moves");
            Assert.IsTrue(first != Play(18, 12), "another refill seed plays another game");
        }
    }
}
