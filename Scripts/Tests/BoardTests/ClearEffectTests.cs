using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // What a hit shows: the piece's look leaving on a flyer that swells and shrinks it away,
    // goal pieces flying to their counter, exits, released cages, broken stages and overlays.
    public class ClearEffectTests
    {
        // A flyer prefab as the board's content has it: a motion and a child sequencer.
        static GameObject Flyer(string name)
        {
            GameObject f = new GameObject(name);
            f.AddComponent<PieceMotion>();
            f.AddComponent<ChildSequencer>();
            return f;
        }

        static Match3 Board(string flyer, params string[] rows)
        {
            Match3 board = PresentationTests.ShownBoard(rows);
            board.flyerPrefab = Flyer(flyer);
            board.ResetVisuals();
            return board;
        }

        static GameObject Clone(string name) { return PresentationTests.Clone(name); }

        static string Children(GameObject o) { return PresentationTests.Children(o); }

        // A covering piece in the corner covers its three neighbours on the board, bumps one that
        // has an overlay already (the overlay's look shakes, as the content's overlay look has
        // its shake on its quad), and shows the release effect at all eight positions, five of
        // them beyond the board's edge, at once.
        [Test]
        public static void ACoveringPieceInTheCornerCoversItsNeighboursAndShowsEightEffects()
        {
            Match3 board = Board("Flyer C", "1 2 3", "4 5 6", "1 2 3");
            board.releaseEffectPrefab = PresentationTests.CellEffect("Cover Effect");
            GameObject quad = new GameObject("Overlay Quad C");
            quad.transform.parent = board.piecePrefabs[80].transform;
            quad.AddComponent<LocalPositionTween>().enabled = false;
            Match3.Int2 bumped = new Match3.Int2(1, 1);
            board.AddOverlayAt(bumped);
            GameObject cell = board.GetCell(bumped).@object;
            LocalPositionTween bump = cell.GetComponentInChildren<LocalPositionTween>();
            Assert.IsTrue(bump != null && bump.transform.parent.parent == cell.transform, "the overlay look's shake, under the cell");
            float now = Time.time;
            board.CoverNeighbours(new Match3.Int2(0, 0));
            Assert.IsTrue(board.HasCellOverlay(new Match3.Int2(1, 0)) && board.HasCellOverlay(new Match3.Int2(0, 1)), "the two free neighbours covered");
            Assert.AreEqual(Match3.CellKind.Overlay, board.GetCell(bumped).kind, "the covered one stays covered once");
            Assert.IsTrue(bump.enabled, "and is bumped");
            Assert.AreNear(2.0f, bump.length, 1e-6f, "by 2");
            Assert.AreNear(now + 0.775f, bump.startTime, 1e-5f, "when its cover would appear: neighbour 5");
            int effects = 0;
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (o.name == "Cover Effect(Clone)")
                    effects++;
            Assert.AreEqual(8, effects, "an effect at every neighbour position");
            Vector3 below = board.CellToWorld(new Match3.Int2(0, -1));
            bool beyond = false;
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (o.name == "Cover Effect(Clone)" && Mathf.Abs(o.transform.position.x - below.x) < 1e-4f && Mathf.Abs(o.transform.position.y - below.y) < 1e-4f)
                    beyond = Mathf.Abs(o.transform.position.z - (below.z - 0.2f)) < 1e-4f;
            Assert.IsTrue(beyond, "one below the board's edge, in front of its cell");
        }

        // A dissolving piece starts the timed effect of its look, owned by the board (which
        // rebuilds the cell looks when it has run).
        [Test]
        public static void ADissolvingPieceStartsItsLooksTimedEffect()
        {
            Match3 board = Board("Flyer E", "1 2 3", "4 5 6");
            Match3.Int2 p = new Match3.Int2(1, 0);
            GameObject look = board.GetPiece(p).pieceObject.transform.GetChild(0).gameObject;
            TimedBoardEffect effect = look.AddComponent<TimedBoardEffect>();
            board.DissolveCell(p);
            Assert.IsTrue(effect.board == board, "owned by the board");
            Assert.IsTrue(effect.triggerTime > 0.0f, "started");
            Assert.IsTrue(board.IsBlocked(p), "the cell dissolved");
        }

        // A blocker grown to the right of its source turns its look's second child (the growth
        // part) by Euler(90 - a, -90, -90), a being 450 plus or minus the drawn turn; the next
        // growth turns the other way.
        [Test]
        public static void AGrownBlockerTurnsItsGrowthPartAwayFromItsSource()
        {
            Match3 board = Board("Flyer F", "1 2 3", "4 5 6");
            board.GetPiece(new Match3.Int2(0, 0)).kind = Match3.PieceKind.Blocker;
            board.ResetVisuals();
            object[][] cases =
            {
                // source, target, toggle before, angle before the turn
                new object[] { new Match3.Int2(0, 0), new Match3.Int2(1, 0), false, 450.0f },
                new object[] { new Match3.Int2(1, 0), new Match3.Int2(1, 1), true, 0.0f },
                new object[] { new Match3.Int2(1, 1), new Match3.Int2(0, 1), false, -90.0f },
            };
            board.lastSpreadTarget = new Match3.Int2(-1, -1);
            foreach (object[] c in cases)
            {
                Match3.Int2 t = (Match3.Int2)c[1];
                string what = "growth to " + t;
                board.spreadFrom = (Match3.Int2)c[0];
                board.spreadTarget = t;
                Assert.AreEqual((bool)c[2], board.spreadTurnToggle, what + ": toggle");
                board.SpreadToTarget();
                Transform holder = board.GetPiece(t).pieceObject.transform;
                Assert.IsTrue(holder.childCount > 1, what + ": the look's parts");
                Assert.IsTrue((bool)c[2] ? board.spreadTurn >= 0.0f : board.spreadTurn <= 0.0f, what + ": the turn's side " + board.spreadTurn);
                Quaternion expected = Quaternion.Euler(90.0f - ((float)c[3] + board.spreadTurn), -90.0f, -90.0f);
                Quaternion turned = holder.GetChild(1).localRotation;
                Vector3 e = expected * Vector3.forward, a = turned * Vector3.forward;
                Vector3 eu = expected * Vector3.up, au = turned * Vector3.up;
                Assert.IsTrue((e - a).magnitude < 1e-3f && (eu - au).magnitude < 1e-3f, what + ": turned to " + e + eu + ", was " + a + au);
            }
        }

        // An overlay rests an area bomb's look animation; breaking it lets it run again.
        [Test]
        public static void AnOverlayRestsAnAreaBombsLookUntilItBreaks()
        {
            Match3 board = Board("Flyer G", "1 2k3 3", "4 5 6");
            Match3.Int2 p = new Match3.Int2(1, 1);
            MeshAnimation animation = board.GetPiece(p).pieceObject.transform.GetChild(0).gameObject.AddComponent<MeshAnimation>();
            animation.enabled = true;
            board.AddOverlayAt(p);
            Assert.IsTrue(board.HasCellOverlay(p), "covered");
            Assert.IsFalse(animation.enabled, "the bomb's look rests under the overlay");
            board.RefreshPosition(p);
            Assert.IsTrue(animation.enabled, "and runs once it breaks");
            board.CancelInvoke();
        }

        [Test]
        public static IEnumerator AClearedPiecesLookLeavesOnAFlyerThatSwellsAndShrinksItAway()
        {
            Match3 board = Board("Flyer A", "1 2 3", "4 5 6");
            yield return null;
            Match3.Int2 p = new Match3.Int2(1, 0);
            Match3.Piece piece = board.GetPiece(p);
            // The piece is still on its way home through two more points.
            Vector3 home = board.CellToWorld(p);
            PieceMotion motion = piece.pieceObject.GetComponent<PieceMotion>();
            motion.MoveTo(home + new Vector3(0.0f, 0.3f, 0.0f), false);
            motion.MoveTo(home + new Vector3(0.0f, 0.15f, 0.0f), false);
            motion.MoveTo(home, false);
            board.selectionCopy = new GameObject("Selection A");
            piece.clearDelay = 0.3f;
            piece.toClear = true;
            float now = Time.time;
            board.HitPiece(p);

            GameObject flyer = Clone("Flyer A");
            Assert.IsTrue(flyer != null, "a flyer");
            Assert.AreEqual("P5", Children(flyer), "the piece's look leaves on it");
            Assert.AreEqual(3, flyer.GetComponent<PieceMotion>().waypoints.Count, "along the rest of the piece's path");
            ChildSequencer sequencer = flyer.GetComponent<ChildSequencer>();
            Assert.AreNear(0.5f, piece.clearDelay, 1e-5f, "the clear waits 0.1 s for each point past the first");
            Assert.AreNear(now + 0.5f, sequencer.shrinkStart, 1e-5f, "the shrink starts with the clear");
            Assert.AreNear(0.6f, sequencer.bulge, 1e-6f, "the usual swell");
            Assert.AreEqual(Match3.PieceKind.Empty, piece.kind, "the rule removed the piece");
            yield return null;
            Assert.AreEqual("P51", Children(piece.pieceObject), "the piece object holds its next look at once");
            Assert.IsTrue(board.selectionCopy == null && GameObject.Find("Selection A") == null, "the selection look is gone");

            Transform look = flyer.transform.GetChild(0);
            float largest = 0.0f, smallest = 2.0f;
            while (flyer != null)
            {
                if (Time.time > now + 0.5f)
                {
                    largest = Math.Max(largest, look.localScale.x);
                    smallest = Math.Min(smallest, look.localScale.x);
                }
                else
                    Assert.AreNear(1.0f, look.localScale.x, 1e-6f, "unchanged before the clear");
                Assert.IsTrue(Time.time < now + 1.1f, "the flyer removes itself when the shrink ends");
                yield return null;
            }
            Assert.IsTrue(largest > 1.2f && smallest < 0.1f, "swelled to " + largest + " and shrank to " + smallest);

            // No flyer while simulating, or where the scene skips them.
            board.simulating = true;
            board.GetPiece(new Match3.Int2(0, 0)).toClear = true;
            board.HitPiece(new Match3.Int2(0, 0));
            board.simulating = false;
            board.skipFlyingPieces = true;
            board.GetPiece(new Match3.Int2(2, 0)).toClear = true;
            board.HitPiece(new Match3.Int2(2, 0));
            Assert.IsTrue(Clone("Flyer A") == null, "no flyer while simulating or skipping");
        }

        [Test]
        public static IEnumerator BrokenStagesPlayTheirEffectsWithThePiecesDelay()
        {
            // piece; effects shown (name:delay); the flyer's depth (NaN: the piece's own)
            object[][] cases = {
                new object[] { "1k12", "Break A:0.2", float.NaN },
                new object[] { "0k12", "Break A:0.2", float.NaN },
                new object[] { "1k23", "Break B:0.2", float.NaN },
                new object[] { "1k24", "Break C:0.2", -0.1f },
                new object[] { "0k31", "Break B:0.2", float.NaN },
                new object[] { "0k14", "Break A:0.2 Break B:0.2", float.NaN },
                new object[] { "2k13", "Release A:0.35", float.NaN },
                new object[] { "3", "", float.NaN },
            };
            string[] effects = { "Break A", "Break B", "Break C", "Release A" };
            foreach (object[] c in cases)
            {
                string what = (string)c[0];
                Match3 board = Board("Flyer B", what + " 5");
                board.breakEffectPrefabA = PresentationTests.CellEffect("Break A");
                board.breakEffectPrefabB = PresentationTests.CellEffect("Break B");
                board.breakEffectPrefabC = PresentationTests.CellEffect("Break C");
                board.releaseEffectPrefab = PresentationTests.CellEffect("Release A");
                Match3.Int2 p = new Match3.Int2(0, 0);
                board.GetPiece(p).clearDelay = 0.2f;
                board.GetPiece(p).toClear = true;
                board.HitPiece(p);
                string shown = "";
                foreach (string e in effects)
                {
                    GameObject clone = Clone(e);
                    if (clone == null)
                        continue;
                    float delay = clone.transform.GetChild(0).GetComponent<AutoDestruct>().delay;
                    shown += (shown.Length > 0 ? " " : "") + e + ":" + Math.Round(delay, 3);
                    Assert.AreNear(board.CellToWorld(p).z - 0.2f, clone.transform.position.z, 1e-6f, what + ": in front of the cell");
                }
                Assert.AreEqual((string)c[1], shown, what + ": effects");
                GameObject flyer = Clone("Flyer B");
                float depth = (float)c[2];
                Assert.AreNear(float.IsNaN(depth) ? board.GetPiece(p).pieceObject.transform.position.z : depth, flyer.transform.position.z,
                    1e-6f, what + ": the flyer's depth");
                foreach (string e in effects)
                    QuarnEngine.Object.Destroy(Clone(e));
                QuarnEngine.Object.Destroy(flyer);
                QuarnEngine.Object.Destroy(board.gameObject);
                yield return null;
            }
        }

        [Test]
        public static IEnumerator AReleasedPieceKeepsItsLookAndItsCagePopsOut()
        {
            Match3 board = PresentationTests.ShownBoard("1k13 2");
            board.flyerPrefab = Flyer("Flyer C");
            board.releaseEffectPrefab = PresentationTests.CellEffect("Release C");
            GameObject cage = new GameObject("Cage C");
            cage.transform.parent = board.piecePrefabs[43].transform;
            cage.AddComponent<PopObject>().enabled = false;
            board.ResetVisuals();
            yield return null;
            Match3.Int2 p = new Match3.Int2(0, 0);
            Match3.Piece piece = board.GetPiece(p);
            piece.clearDelay = 0.1f;
            piece.toClear = true;
            float now = Time.time;
            board.HitPiece(p);
            GameObject flyer = Clone("Flyer C");
            Assert.AreEqual("Cage C", Children(flyer), "only the cage leaves");
            Assert.AreEqual(Match3.PieceKind.Plain, piece.kind, "the piece is free, of its colour");
            Assert.AreNear(0.35f, piece.clearDelay, 1e-6f, "its clear waits for the cage");
            Assert.AreNear(now + 0.5f, board.motionStartTime, 1e-5f, "the pieces wait half a second");
            Assert.AreNear(0.5f, Clone("Release C").transform.GetChild(0).GetComponent<AutoDestruct>().delay, 1e-6f,
                "the release effect 0.15 s after the clear");
            yield return null;
            yield return null;
            Assert.IsTrue(flyer.transform.GetChild(0).GetComponent<PopObject>().hiding, "the cage pops out 0.35 s before the clear");
            Assert.AreEqual("P1", Children(piece.pieceObject), "the piece object shows the freed piece");
        }

        [Test]
        public static IEnumerator GoalAndExitPiecesAreSentOffAndStagesThatStayLeaveNoFlyer()
        {
            Match3 board = Board("Flyer D", "1k11 2k22 3k25 4");
            board.exitEffectPrefab = PresentationTests.CellEffect("Exit D");
            board.piecePrefabs[37] = new GameObject("Goal Look D");
            board.piecePrefabs[37].AddComponent<FlyingEffect>().enabled = false;
            board.playSession = BoardDrawing.New<PlaySession>();
            board.playSession.enabled = false;
            board.ResetVisuals();
            yield return null;

            // A goal piece at its exit flies to its counter 0.6 s before its clear.
            Match3.Int2 goal = new Match3.Int2(0, 0);
            board.GetPiece(goal).clearDelay = 1.25f;
            float now = Time.time;
            board.LaunchFlyingPieces(goal);
            GameObject flyer = Clone("Flyer D");
            FlyingEffect flight = flyer.transform.GetChild(0).GetComponent<FlyingEffect>();
            Assert.IsTrue(flight.launched, "the goal piece's look flies");
            Assert.AreNear(now + 0.65f, flight.startTime, 1e-5f, "starting 0.6 s before its clear");
            Assert.AreEqual(board.playSession.GetGoalIconPosition(0) + new Vector3(0.1f, 0.0f, -0.1f), flight.target, "to its counter");
            PieceMotion motion = flyer.GetComponent<PieceMotion>();
            Vector3 home = board.CellToWorld(goal);
            Assert.AreEqual(new Vector3(home.x, home.y, -0.15f), motion.waypoints[motion.waypoints.Count - 1].position,
                "the flyer steps in front of its cell");
            flyer.name = "Goal Flyer D";

            // An exit piece goes with the exit effect in front of its cell.
            Match3.Int2 exit = new Match3.Int2(1, 0);
            board.GetPiece(exit).clearDelay = 0.3f;
            board.LaunchFlyingPieces(exit);
            GameObject effect = Clone("Exit D");
            Vector3 cell = board.CellToWorld(exit);
            Assert.AreEqual(new Vector3(cell.x, cell.y, -0.2f), effect.transform.position, "the exit effect in front of the cell");
            Assert.AreNear(0.3f, effect.transform.GetChild(0).GetComponent<AutoDestruct>().delay, 1e-6f, "with the piece's delay");
            GameObject exitFlyer = Clone("Flyer D");

            // A stage that stays on the board keeps no old look on a flyer.
            Match3.Int2 stays = new Match3.Int2(2, 0);
            exitFlyer.name = "Exit Flyer D";
            board.GetPiece(stays).toClear = true;
            board.HitPiece(stays);
            yield return null;
            Assert.IsTrue(Clone("Flyer D") == null, "no flyer for a stage that stays");
            Assert.AreEqual("P86", Children(board.GetPiece(stays).pieceObject), "the next stage's look");
            while (Time.time < now + 1.35f)
                yield return null;
            Assert.IsTrue(exitFlyer == null, "the exit flyer goes within a second of its clear");
        }

        [Test]
        public static IEnumerator ABrokenOverlayShakesAndLeavesWithItsReleaseEffect()
        {
            Match3 board = PresentationTests.ShownBoard("1k3c5 2");
            board.releaseEffectPrefab = PresentationTests.CellEffect("Release E");
            GameObject quad = new GameObject("Overlay Quad E");
            quad.transform.parent = board.piecePrefabs[80].transform;
            quad.AddComponent<LocalPositionTween>().enabled = false;
            board.piecePrefabs[19].AddComponent<MeshAnimation>();
            board.piecePrefabs[19].SetActive(false);
            board.ResetVisuals();
            yield return null;
            Match3.Int2 p = new Match3.Int2(0, 0);
            Match3.Piece piece = board.GetPiece(p);
            Transform look = piece.pieceObject.transform.GetChild(0);
            Assert.IsFalse(look.GetComponent<MeshAnimation>().enabled, "the covered bomb stands still");
            piece.clearDelay = 0.1f;
            float now = Time.time;
            board.RefreshPosition(p);
            Assert.AreEqual(Match3.CellKind.Plain, board.GetCell(p).kind, "the overlay is gone from the rules at once");
            Assert.IsTrue(look.GetComponent<MeshAnimation>().enabled, "the bomb moves again");
            GameObject effect = Clone("Release E");
            Assert.AreNear(0.45f, effect.transform.GetChild(0).GetComponent<AutoDestruct>().delay, 1e-6f, "0.35 s after the clear delay");
            LocalPositionTween shake = effect.GetComponentInChildren<LocalPositionTween>();
            Assert.IsTrue(shake != null, "the overlay's look hangs under the effect");
            yield return null;
            yield return null;
            Assert.IsTrue(shake != null && shake.enabled, "and shakes from 0.35 s before the clear");
            while (Time.time < now + 0.6f)
                yield return null;
            Assert.IsTrue(shake == null, "gone when the effect plays");

            board.GetCell(p).kind = Match3.CellKind.Overlay;
            board.simulating = true;
            board.RefreshPosition(p);
            Assert.IsTrue(Clone("Release E") == effect, "no new effect while simulating");
        }
    }
}
