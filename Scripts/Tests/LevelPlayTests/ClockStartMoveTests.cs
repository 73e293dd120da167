using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // Moves made around the level clock's start. The board takes a move from 0.75 s before
    // the clock: a swipe pressed before that is refused, every later one counts exactly once,
    // also one whose swap is still on its way when the clock starts or one released in the
    // clock's first frame.
    public class ClockStartMoveTests
    {
        // The table runs in three parts, each within the runner's frame limit: swipes started
        // every 5th frame from 100 to 180 frames after the play button (the clock starts 150
        // frames after it, the window opens at 105).
        [Test]
        public static IEnumerator ASwipeBeforeAndAtTheWindowsStartIsRefusedOrCountedOnce() { return Scene.Guard(Steps(100, 125, true)); }

        [Test]
        public static IEnumerator ASwipeWithinTheWindowCountsOnce() { return Scene.Guard(Steps(130, 155, false)); }

        [Test]
        public static IEnumerator ASwipeAfterTheClocksStartCountsOnce() { return Scene.Guard(Steps(160, 180, false)); }

        // Column 5, row 2 dragged up on level 7's seeded board at 640x1136: a move that makes a run.
        const float X = 388, FromY = 691, ToY = 617;
        const int SwipeFrames = 5;

        static IEnumerator Steps(int first, int last, bool spansTheWindowsStart)
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            List<string> wrong = new List<string>();
            int refused = 0, counted = 0;
            for (int offset = first; offset <= last; offset += 5)
            {
                Scene.Play("level7", 7, 5, 100);
                PlaySession session = Scene.session;
                Match3 board = Scene.board;
                for (int i = 0; i < offset; i++)
                    yield return null;
                PlayerHooks.PointerTouch(0, X, FromY);
                yield return null;
                float pressTime = Time.time;
                for (int i = 1; i < SwipeFrames; i++)
                {
                    PlayerHooks.PointerTouch(1, X, FromY + (ToY - FromY) * i / (SwipeFrames - 1));
                    yield return null;
                }
                PlayerHooks.PointerTouch(2, X, ToY);
                yield return null;
                float releaseTime = Time.time;
                bool inWindow = !(pressTime < session.clockStart - 0.75f);
                // A counted move resolves and its cascade settles; a refused one changes nothing.
                for (int i = 0; i < 400 && inWindow && !(Time.time > session.clockStart + 0.5f && board.boardReady && board.state == 0); i++)
                    yield return null;
                int expected = inWindow ? 1 : 0;
                if (inWindow) counted++; else refused++;
                if (session.settings.movesUsed != expected)
                    wrong.Add("swipe at frame " + offset + " (pressed " + (pressTime - session.clockStart).ToString("0.000") + " s, released "
                              + (releaseTime - session.clockStart).ToString("0.000") + " s from the clock's start): " + session.settings.movesUsed
                              + " moves counted, expected " + expected);
            }
            if (spansTheWindowsStart)
                Assert.IsTrue(refused > 0 && counted > 0, "the table spans the window's start: " + refused + " refused, " + counted + " counted");
            else
                Assert.AreEqual(0, refused, "every swipe within the window or after it");
            Assert.AreEqual(0, wrong.Count, string.Join("; ", wrong.ToArray()));
        }
    }
}
