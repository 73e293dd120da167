using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Line clears, area clears, hits and their stages, floors and overlays on drawn boards.
    public class ClearRuleTests
    {
        static Match3 Board(params string[] rows)
        {
            Match3 board = BoardDrawing.Make(rows);
            board.simulating = false;
            return board;
        }

        static string Delays(Match3 board, int x0, int y0, int dx, int dy, int n)
        {
            string s = "";
            for (int i = 0; i < n; i++)
            {
                Match3.Piece p = board.pieces[x0 + i * dx, y0 + i * dy];
                s += (i > 0 ? " " : "") + (p.toClear ? Math.Round(p.clearDelay, 2).ToString(System.Globalization.CultureInfo.InvariantCulture) : "-");
            }
            return s;
        }

        static Match3 Column9()
        {
            string[] rows = new string[9];
            for (int i = 0; i < 9; i++)
                rows[i] = "1 2 1 2 1 2 1 2 1";
            return Board(rows);
        }

        [Test]
        public static void ColumnClearsStaggerByDistanceWithTheDefaultDelay()
        {
            Match3 board = Column9();
            board.ClearColumn(BoardDrawing.At(0, 0), false);
            Assert.AreEqual("0 0.08 0.16 0.24 0.32 0.4 0.48 0.56 0.64", Delays(board, 0, 0, 0, 1, 9), "from row 0");
            Assert.IsTrue(board.columnCleared, "columnCleared");
            board = Column9();
            board.ClearColumn(BoardDrawing.At(0, 4), false);
            Assert.AreEqual("0.6 0.45 0.3 0.15 0 0.15 0.3 0.45 0.6", Delays(board, 0, 0, 0, 1, 9), "from row 4");
            Assert.AreEqual("- - - - - - - - -", Delays(board, 1, 0, 0, 1, 9), "the other column");
        }

        struct StopperCase
        {
            public string row, delays, kinds;
            public bool pierce;
            public StopperCase(string row, bool pierce, string delays, string kinds) { this.row = row; this.pierce = pierce; this.delays = delays; this.kinds = kinds; }
        }

        [Test]
        public static void RowClearsEndAtLineStoppers()
        {
            // Origin at x = 2 of a 9-wide row: per-cell delay 0.08.
            StopperCase[] cases =
            {
                new StopperCase("1 1 1 1k28 1 1 1 1 1", false, "0.16 0.08 0 - - - - - -", "0 0 0 28 0 0 0 0 0"),
                new StopperCase("1 1 1 1 1k29 1 1 1 1", false, "0.16 0.08 0 0.08 -0.04 - - - -", "0 0 0 0 29 0 0 0 0"),
                new StopperCase("1 1 1 1 1k31 1 1 1 1", false, "0.16 0.08 0 0.08 -0.04 - - - -", "0 0 0 0 31 0 0 0 0"),
                new StopperCase("1k27 1 1 1 1k30 1 1 1 1", false, "- 0.08 0 0.08 - - - - -", "27 0 0 0 30 0 0 0 0"),
                new StopperCase("1k27 1 1 1 1k28 1 1 1 1", true, "0.16 0.08 0 0.08 0.16 0.24 0.32 0.4 0.48", "27 0 0 0 28 0 0 0 0"),
            };
            foreach (StopperCase c in cases)
            {
                Match3 board = Board(c.row);
                board.ClearRow(BoardDrawing.At(2, 0), c.pierce);
                Assert.AreEqual(c.delays, Delays(board, 0, 0, 1, 0, 9), "delays of " + c.row + (c.pierce ? " pierced" : ""));
                Assert.IsTrue(!board.columnCleared, "a row clear is no column clear");
            }
        }

        [Test]
        public static void ALineReportsWhetherItReachedASpecialThatWillAct()
        {
            Assert.IsTrue(!Board("1 1 1 1").ClearRow(BoardDrawing.At(0, 0), false), "plain pieces only");
            Assert.IsTrue(Board("1 1 1k2 1").ClearRow(BoardDrawing.At(0, 0), false), "a column clearer");
            Match3 board = Board("1 1k10 1 1");
            board.ClearRow(BoardDrawing.At(0, 0), false);
            Assert.IsTrue(board.blockerCleared, "a blocker in the line");
            Match3 outside = Board("1 1");
            outside.ClearColumn(BoardDrawing.At(2, 0), false);
            Assert.AreEqual("0 0", BoardDrawing.Marks(outside), "an origin beyond the edge marks nothing");
            Assert.IsTrue(outside.columnCleared, "but counts as a column clear");
        }

        [Test]
        public static void ARowClearerActsAndIsClearedWithItsRow()
        {
            Match3 board = Board("2 3 4 5 6", "1 1 1k1 1 1", "3 4 5 6 2");
            board.pieces[2, 1].toClear = true;
            board.ActivateSpecials();
            Assert.AreEqual("0 0 0 0 0 / 0x 0x 0x 0x 0x / 0 0 0 0 0", BoardDrawing.Marks(board), "row marked, clearer now plain");
            board.ClearPass();
            Assert.AreEqual("0 0 0 0 0 / . . . . . / 0 0 0 0 0", BoardDrawing.Marks(board), "row removed");
            Assert.AreEqual(100.0f, board.runningScore, "five pieces");
        }

        [Test]
        public static void AnAreaBombStaysAsASpentBombAfterItsFirstBlast()
        {
            Match3 board = Board("1 2 3 4", "2 3k3 4 5", "3 4 5 6", "4 5 6 1");
            board.pieces[1, 2].toClear = true;
            board.ActivateSpecials();
            Assert.AreEqual("0x 0x 0x 0 / 0x 4 0x 0 / 0x 0x 0x 0 / 0 0 0 0", BoardDrawing.Marks(board), "square marked");
            Assert.IsTrue(board.pieces[1, 2].specialCreated, "the spent bomb is kept from acting again");
            board.ClearPass();
            Assert.AreEqual(". . . 0 / . 4 . 0 / . . . 0 / 0 0 0 0", BoardDrawing.Marks(board), "the square removed, the bomb stays");
        }

        [Test]
        public static void ASpecialMadeThisMoveIsSparedByAnotherClear()
        {
            Match3 board = Board("1 1k2 1");
            board.pieces[1, 0].specialCreated = true;
            board.pieces[1, 0].toClear = true;
            board.ActivateSpecials();
            board.ClearPass();
            Assert.AreEqual("0 2 0", BoardDrawing.Marks(board), "the new clearer stays and is not triggered");
        }

        struct HitCase
        {
            public string piece, after;
            public float score;
            public HitCase(string piece, string after, float score) { this.piece = piece; this.after = after; this.score = score; }
        }

        [Test]
        public static void HitsMovePiecesAlongTheirStages()
        {
            HitCase[] cases =
            {
                new HitCase("2", ". (colour 0)", 20), new HitCase("2k1", ". (colour 0)", 20), new HitCase("2k10", ". (colour 0)", 20),
                new HitCase("3k12", "0 (colour 3)", 0), new HitCase("0k12", ". (colour 0)", 0), new HitCase("3k23", "12 (colour 3)", 0),
                new HitCase("3k24", "23 (colour 3)", 0), new HitCase("0k31", ". (colour 0)", 0), new HitCase("0k14", ". (colour 0)", 0),
                new HitCase("4k13", "0 (colour 4)", 0), new HitCase("2k20", "21 (colour 2)", 0), new HitCase("2k25", "26 (colour 2)", 0),
                new HitCase("2k29", ". (colour 0)", 0), new HitCase("0k11", "11 (colour 0)", 0), new HitCase("0k28", "28 (colour 0)", 0),
            };
            foreach (HitCase c in cases)
            {
                Match3 board = Board("5 " + c.piece + " 6");
                board.pieces[1, 0].toClear = true;
                board.HitPiece(BoardDrawing.At(1, 0));
                Match3.Piece p = board.pieces[1, 0];
                string after = (p.kind == Match3.PieceKind.Empty ? "." : ((int)p.kind).ToString()) + " (colour " + (int)p.colour + ")";
                Assert.AreEqual(c.after, after, "hit on " + c.piece);
                Assert.AreEqual(c.score, board.runningScore, "score of " + c.piece);
                Assert.IsTrue(!p.toClear && !p.hit, "marks dropped after hitting " + c.piece);
            }
        }

        [Test]
        public static void APieceUnderAnOverlayCostsTheOverlayFirst()
        {
            Match3 board = Board("2 1c5 3");
            board.HitPiece(BoardDrawing.At(1, 0));
            Assert.AreEqual(Match3.CellKind.Plain, board.cells[1, 0].kind, "overlay broken");
            Assert.AreEqual(Match3.PieceKind.Plain, board.pieces[1, 0].kind, "piece stays");
            Assert.IsTrue(board.moveHadEffect, "an effect");
            board.HitPiece(BoardDrawing.At(1, 0));
            Assert.AreEqual(Match3.PieceKind.Empty, board.pieces[1, 0].kind, "the second hit removes it");
        }

        [Test]
        public static void ScoreIsTheRoundedRunningTotal()
        {
            Match3 board = Board("1 1");
            PlaySession session = BoardDrawing.New<PlaySession>();
            board.playSession = session;
            board.pieces[0, 0].points = 20.4f;
            board.pieces[1, 0].points = 20.4f;
            board.HitPiece(BoardDrawing.At(0, 0));
            Assert.AreEqual(20, session.settings.score, "20.4 shows 20");
            board.HitPiece(BoardDrawing.At(1, 0));
            Assert.AreEqual(41, session.settings.score, "40.8 shows 41");
            Assert.AreEqual(2, session.settings.specialCount1, "colour 1 counted twice");
        }

        [Test]
        public static void BlockersBesideAHitBreakJustAfterIt()
        {
            Match3 board = Board("1k10 1k10 3", "5 2 1k10");
            board.pieces[1, 0].clearDelay = 0.3f;
            board.HitPiece(BoardDrawing.At(1, 0));
            Assert.AreEqual("1k10 . 3 / 5 . .", BoardDrawing.Draw(board), "the two blockers beside the piece go, not the one beyond");
            Assert.IsTrue(board.blockerCleared, "blockerCleared");
            Match3 second = Board("1k10 1k10 3", "5 5 5");
            second.pieces[2, 1].clearDelay = 0.3f;
            second.HitPiece(BoardDrawing.At(2, 1));
            Assert.AreEqual("1k10 . . / 5 5 5", BoardDrawing.Draw(second), "a blocker beside a blocker stays");
            Assert.IsTrue(Math.Abs(second.pieces[1, 1].clearDelay - 0.35) < 1e-6, "0.05 s after the piece");
        }

        [Test]
        public static void FixedPiecesBreakNextToAMatch()
        {
            Match3 board = Board("3k24 2 3", "1 1 1");
            board.FindRuns();
            board.ActivateSpecials();
            board.ClearPass();
            Assert.AreEqual("23 0 0 / . . .", BoardDrawing.Marks(board), "24 becomes 23 beside the run");
        }

        [Test]
        public static void AreaClearsVisitOnlyTheSquareInsideTheBoard()
        {
            Match3 board = Board("1 1 1", "1 1 1", "1 1 1");
            board.ClearArea(BoardDrawing.At(0, 0), 1);
            Assert.AreEqual("0 0 0 / 0x 0x 0 / 0x 0x 0", BoardDrawing.Marks(board), "corner");
            Match3 floors = Board("1 1c2 1", "1c1 1c2 1k10", "1 1c1 1");
            floors.ClearArea(BoardDrawing.At(1, 1), 1);
            Assert.AreEqual(Match3.CellKind.Floor2, floors.cells[1, 2].kind, "two layers beside the centre stay");
            Assert.AreEqual(Match3.CellKind.Floor1, floors.cells[1, 1].kind, "the centre loses one");
            Assert.AreEqual(Match3.CellKind.Plain, floors.cells[0, 1].kind, "one layer goes");
            Assert.IsTrue(floors.blockerCleared, "a blocker in the square");
        }

        [Test]
        public static void FloorsUnderProtectingPiecesOrOverlaysStay()
        {
            string[] protecting = { "1k12c1", "1c6", "0k17c1", "1k29c1", "1k10c1" };
            foreach (string token in protecting)
            {
                Match3 board = Board(token);
                Assert.IsTrue(!board.DamageFloor(BoardDrawing.At(0, 0), BoardDrawing.At(0, 0)), token);
                Assert.IsTrue(board.cells[0, 0].kind == Match3.CellKind.Floor1 || board.cells[0, 0].kind == Match3.CellKind.OverlayFloor1, token + " kept");
            }
            Match3 counted = Board("1c1");
            counted.playSession = BoardDrawing.New<PlaySession>();
            Assert.IsTrue(counted.DamageFloor(BoardDrawing.At(0, 0), BoardDrawing.At(0, 0)), "a floor of one layer goes");
            Assert.AreEqual(1, counted.playSession.settings.dropCount, "and is counted");
        }

        [Test]
        public static void DelayedSpecialsActWhenTheBoardSettles()
        {
            Match3 board = Board("1 2 3 4 5", "2 3 4 5 6", "3 4 1k4 6 1", "4 5 6 1 2", "5 6 1 2 3");
            Assert.IsTrue(board.AnyCellReversed(board.TriggerDelayedSpecial), "kind 4 acts");
            Assert.AreEqual("0 0 0 0 0 / 0 0x 0x 0x 0 / 0 0x 0x 0x 0 / 0 0x 0x 0x 0 / 0 0 0 0 0", BoardDrawing.Marks(board), "radius 1");
            Assert.AreEqual(0.25f, board.pieces[2, 2].clearDelay, "the bomb goes 0.25 s later");
            Match3 twice = Board("1 2 3 4 5", "2 3 4 5 6", "3 4 1k5 6 1", "4 5 6 1 2", "5 6 1 2 3");
            twice.AnyCellReversed(twice.TriggerDelayedSpecial);
            Assert.AreEqual("0x 0x 0x 0x 0x / 0x 0x 0x 0x 0x / 0x 0x 0x 0x 0x / 0x 0x 0x 0x 0x / 0x 0x 0x 0x 0x", BoardDrawing.Marks(twice), "radius 2");
            Assert.IsTrue(!Board("1 1k3").AnyCellReversed(Board("1 1k3").TriggerDelayedSpecial), "an unspent bomb does not");
        }

        [Test]
        public static void TheColourBombChoosesTheMostCommonColourAfreshEachTime()
        {
            Match3 board = Board("2 2 5 5", "2 2 5 5", "0k7 3 3 0k7");
            board.ChooseMostCommonColour();
            Assert.AreEqual(2, board.comboColour, "tie goes to the lower colour");
            Match3 other = Board("2 5 5 5", "4 4 1 1");
            other.colourTally = board.colourTally;
            other.ChooseMostCommonColour();
            Assert.AreEqual(5, other.comboColour, "the earlier count does not carry over");
            Match3 none = Board("0k7 0k17");
            none.ChooseMostCommonColour();
            Assert.AreEqual(1, none.comboColour, "no colour: colour 1");
        }

        [Test]
        public static void AColourBombMarksItsColourAndReportsOnce()
        {
            Match3 board = Board("1 2 1k1 3", "0k7 1 2 1");
            board.simulating = true;
            PlaySession session = BoardDrawing.New<PlaySession>();
            session.settings.comboGoal1 = new int[] { 2, -1, 5 };
            board.playSession = session;
            board.pieces[0, 0].toClear = true;
            board.pieces[0, 0].colour = Match3.PieceColor.C2;
            board.ActivateSpecials();
            Assert.AreEqual("0x 0x 0x 0x / 0x 0x 0 0x", BoardDrawing.Marks(board), "colour 1 and the row of its clearer");
            Assert.AreEqual("(0, 0)", board.comboOrigin.ToString(), "origin");
            Assert.AreEqual(1, session.settings.comboCount1, "class 2 reported once");
        }

        [Test]
        public static void OverlaysBreakBackToTheirFloorAndOnlyCoverPiecesThatAllowIt()
        {
            Match3 board = Board("1c7 1c6 1c5 0k17 1");
            board.RefreshPosition(BoardDrawing.At(0, 0));
            board.RefreshPosition(BoardDrawing.At(1, 0));
            board.RefreshPosition(BoardDrawing.At(2, 0));
            Assert.AreEqual("2 1 0", (int)board.cells[0, 0].kind + " " + (int)board.cells[1, 0].kind + " " + (int)board.cells[2, 0].kind, "floors left");
            board.RefreshPosition(BoardDrawing.At(0, 0));
            Assert.AreEqual(Match3.CellKind.Floor2, board.cells[0, 0].kind, "no overlay: nothing");
            board.AddOverlayAt(BoardDrawing.At(3, 0));
            Assert.AreEqual(Match3.CellKind.Plain, board.cells[3, 0].kind, "an empty position is not covered");
            board.pieces[4, 0].toClear = true;
            board.AddOverlayAt(BoardDrawing.At(4, 0));
            Assert.AreEqual(Match3.CellKind.Plain, board.cells[4, 0].kind, "a marked piece is not covered");
            board.AddOverlayAt(BoardDrawing.At(0, 0));
            Assert.AreEqual(Match3.CellKind.OverlayFloor2, board.cells[0, 0].kind, "covering two layers");
            board.pieces[1, 0].clearDelay = 0.1f;
            board.AddOverlayAt(BoardDrawing.At(1, 0));
            board.RefreshPosition(BoardDrawing.At(1, 0));
            Assert.AreEqual(0.35f, board.pieces[1, 0].clearDelay, "a break raises the piece's delay to 0.35 s");
        }

        // Overlays broken in one step sound when each piece's clear plays, but never two break
        // sounds closer than the spacing: one that would start before the last one's spacing
        // has passed is left out.
        [Test]
        public static IEnumerator OverlayBreakSoundsInOneStepAreSpacedOut()
        {
            GameSoundPlayer kept = GameSoundPlayer.instance;
            int sound = GameState.soundSetting;
            GameSoundPlayer.instance = null;
            GameObject o = new GameObject("Break Sounds");
            o.AddComponent<AudioSource>();
            GameObject channel = new GameObject("Break Channel");
            channel.AddComponent<AudioSource>();
            channel.AddComponent<ComponentLookupA>();
            channel.transform.parent = o.transform;
            GameSoundPlayer player = o.AddComponent<GameSoundPlayer>();
            PlainRecordE entry = new PlainRecordE();
            entry.clip = AudioClip.Create(SoundNames.Release, 800, 1, 8000, false, false);
            entry.name = "";
            player.clips.Add(entry);
            yield return null; // the player builds its table
            try
            {
                GameState.soundSetting = 1;
                Match3 board = Board("1c5 1c6 1c7");
                board.pieces[0, 0].clearDelay = 0.2f;
                board.pieces[1, 0].clearDelay = 0.3f;
                board.pieces[2, 0].clearDelay = 0.5f;
                float now = Time.time;
                board.RefreshPosition(BoardDrawing.At(0, 0));
                Assert.AreEqual(1, player.PendingCount, "the first break sounds when its piece clears");
                Assert.AreNear(now + 0.8f, board.releaseSoundNext, 1e-5f, "and holds the next one back until 0.8 s ahead");
                board.RefreshPosition(BoardDrawing.At(1, 0));
                Assert.AreEqual(1, player.PendingCount, "a break 0.65 s ahead is left silent");
                Assert.AreNear(now + 0.8f, board.releaseSoundNext, 1e-5f, "and moves nothing");
                board.RefreshPosition(BoardDrawing.At(2, 0));
                Assert.AreEqual(2, player.PendingCount, "a break 0.85 s ahead sounds");
                Assert.AreNear(now + 1.1f, board.releaseSoundNext, 1e-5f, "and holds the next one back from there");
                Assert.AreEqual("0 1 2", (int)board.cells[0, 0].kind + " " + (int)board.cells[1, 0].kind + " " + (int)board.cells[2, 0].kind, "silent or not, every overlay broke");

                board.cells[0, 0].kind = Match3.CellKind.Overlay;
                GameState.soundSetting = 0;
                board.releaseSoundNext = 0.0f;
                board.RefreshPosition(BoardDrawing.At(0, 0));
                Assert.AreEqual(2, player.PendingCount, "sound off: no break sound");
                Assert.AreEqual(0.0f, board.releaseSoundNext, "nor a spacing");
            }
            finally
            {
                GameState.soundSetting = sound;
                GameSoundPlayer.instance = kept;
                QuarnEngine.Object.Destroy(o);
            }
        }

        [Test]
        public static void SettleActionsCoverNeighboursAndDissolveCells()
        {
            Match3 board = Board("1 1 1", "1 1k21 0k17", "1c1 1 1");
            board.AnyCellReversed(board.TriggerDelayedSpecial);
            Assert.AreEqual("5 5 5 / 5 0 0 / 6 5 5", (int)board.cells[0, 2].kind + " " + (int)board.cells[1, 2].kind + " "
                + (int)board.cells[2, 2].kind + " / " + (int)board.cells[0, 1].kind + " " + (int)board.cells[1, 1].kind + " "
                + (int)board.cells[2, 1].kind + " / " + (int)board.cells[0, 0].kind + " " + (int)board.cells[1, 0].kind + " "
                + (int)board.cells[2, 0].kind, "eight neighbours covered except the empty one");
            Match3 top = Board("1k26 1", "1 1", "1 1");
            top.playSession = BoardDrawing.New<PlaySession>();
            top.AnyCellReversed(top.TriggerDelayedSpecial);
            Assert.AreEqual(Match3.CellKind.Blocked3, top.cells[0, 2].kind, "the spawner cell is blocked and passes its role down");
            Assert.IsTrue(!top.cells[0, 2].spawner, "and is no spawner any more");
            Assert.IsTrue(top.cells[0, 1].spawner, "the cell below spawns now");
        }

        // A dissolving cell hands its exit to the first open cell above it (appended to the
        // exits, the board's next step 1.15 s away), cuts its links at both ends, and counts its
        // floor as one collected goal item, whatever its layers and overlay.
        [Test]
        public static void ADissolvedCellPassesItsExitUpCutsItsLinksAndCountsItsFloorOnce()
        {
            object[][] cases =
            {
                // case, board (top row first), the dissolving cell, exits after (x,y), goal items counted
                new object[] { "an exit below playable cells", new[] { "1 1", "1 1", "1 1" }, 1, 0, "1,1", 0 },
                new object[] { "an exit below a blocked cell", new[] { "1 1", "1c4 1", "1 1" }, 0, 0, "0,2", 0 },
                new object[] { "an exit below only blocked cells", new[] { "1c4 1", "1c3 1", "1 1" }, 0, 0, "", 0 },
                new object[] { "two floor layers", new[] { "1 1", "1c2 1" }, 0, 0, "", 1 },
                new object[] { "an overlaid floor", new[] { "1 1", "1c6 1" }, 0, 0, "", 1 },
                new object[] { "a plain cell", new[] { "1 1", "1 1" }, 0, 1, "", 0 },
            };
            foreach (object[] c in cases)
            {
                string what = (string)c[0];
                Match3 board = Board((string[])c[1]);
                Match3.Int2 p = BoardDrawing.At((int)c[2], (int)c[3]);
                PlaySession session = BoardDrawing.New<PlaySession>();
                board.playSession = session;
                board.GetCell(p).exit = p.y == 0 && what.StartsWith("an exit");
                board.exitCells.Clear();
                board.stepTime = 0.0f;
                float now = Time.time;
                board.DissolveCell(p);
                string exits = "";
                foreach (Match3.Int2 e in board.exitCells)
                    exits += (exits.Length > 0 ? " " : "") + e.x + "," + e.y;
                Assert.AreEqual((string)c[4], exits, what + ": the exits appended");
                if (exits.Length > 0)
                {
                    Assert.IsTrue(board.GetCell(board.exitCells[0]).exit, what + ": the new exit");
                    Assert.AreNear(now + 1.15f, board.stepTime, 1e-5f, what + ": the next step waits 1.15 s");
                }
                Assert.AreEqual((int)c[5], session.settings.dropCount, what + ": goal items counted");
                Assert.IsTrue(board.IsBlocked(p) && !board.GetCell(p).exit, what + ": the cell is blocked, no exit");
                QuarnEngine.Object.Destroy(session.gameObject);
            }

            // Links: cutting either end clears both.
            foreach (bool source in new[] { true, false })
            {
                Match3 board = Board("1 1 1");
                Match3.Int2 a = BoardDrawing.At(0, 0), b = BoardDrawing.At(2, 0);
                board.GetCell(a).linkOut = true;
                board.GetCell(a).linkTarget = b.Copy();
                board.GetCell(b).linkIn = true;
                board.GetCell(b).linkSource = a.Copy();
                board.DissolveCell(source ? a : b);
                string what = source ? "the link's source dissolved" : "the link's target dissolved";
                Assert.IsFalse(board.GetCell(a).linkOut, what + ": the source links out no more");
                Assert.IsFalse(board.GetCell(b).linkIn, what + ": the target is linked to no more");
            }
        }
    }
}
