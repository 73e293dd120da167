using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // What the play scene's own board shows of its rules' effects, with the game's content: a
    // covering piece's overlays appearing one by one and one already there shaking, hit pieces
    // leaving on flyers (goal pieces to their counter), and the exit, release and break effects.
    public class BoardEffectTests
    {
        static int Count(string name)
        {
            int n = 0;
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (o.name == name)
                    n++;
            return n;
        }

        // A position whose eight neighbours are all on the board and can be covered.
        static Match3.Int2 Open(Match3 board)
        {
            for (int y = 1; y < board.height - 1; y++)
                for (int x = 1; x < board.width - 1; x++)
                {
                    bool open = true;
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++)
                        {
                            Match3.Int2 q = new Match3.Int2(x + dx, y + dy);
                            open &= !board.IsBlocked(q) && !board.HasCellOverlay(q) && board.CanTakeOverlay(q);
                        }
                    if (open)
                        return new Match3.Int2(x, y);
                }
            Assert.IsTrue(false, "a position with eight open neighbours");
            return null;
        }

        // The quad of the overlay look that a cell object shows.
        static Transform OverlayQuad(Match3 board, Match3.Int2 q)
        {
            Transform cell = board.GetCell(q).@object.transform;
            for (int i = cell.childCount - 1; i >= 0; i--)
                if (cell.GetChild(i).name.StartsWith("Piece Look 80"))
                    return cell.GetChild(i).GetChild(0);
            return null;
        }

        [Test]
        public static IEnumerator ACoveringPieceShowsItsOverlaysOneByOneAndShakesOneThereAlready() { return Scene.Guard(ACoveringPieceShowsItsOverlaysOneByOneAndShakesOneThereAlreadySteps()); }

        static IEnumerator ACoveringPieceShowsItsOverlaysOneByOneAndShakesOneThereAlreadySteps()
        {
            IEnumerator level = Scene.FindAndPlayLevel7();
            while (level.MoveNext())
                yield return level.Current;
            Match3 board = Scene.board;
            Match3.Int2 p = Open(board);
            // The neighbour of order 5 (up and right) is covered already.
            Match3.Int2 there = new Match3.Int2(p.x + 1, p.y + 1);
            board.AddOverlayAt(there);
            yield return null;
            List<Match3.Int2> covered = new List<Match3.Int2>();
            List<float> due = new List<float>();
            int[,] order = { { 4, 6, 1 }, { 8, 0, 3 }, { 2, 7, 5 } };
            Dictionary<string, Vector3> places = new Dictionary<string, Vector3>();
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                {
                    Match3.Int2 q = new Match3.Int2(p.x + dx, p.y + dy);
                    places[q.x + "," + q.y] = board.GetCell(q).@object.transform.position;
                    if ((dx != 0 || dy != 0) && !(q.x == there.x && q.y == there.y))
                    {
                        covered.Add(q);
                        due.Add(0.5f + 0.055f * order[dx + 1, dy + 1]);
                    }
                }
            int effects = Count("Release Effect(Clone)");
            float now = Time.time;
            board.CoverNeighbours(p);
            Assert.AreEqual(effects + 8, Count("Release Effect(Clone)"), "the release effect at each neighbour at once");
            Transform shaken = OverlayQuad(board, there);
            LocalPositionTween shake = shaken.GetComponent<LocalPositionTween>();
            Assert.IsTrue(shake.enabled && shake.length == 2.0f, "the overlay there shakes briefly");
            Assert.AreNear(now + 0.775f, shake.startTime, 1e-4f, "when its cover would have appeared");
            float[] shown = new float[covered.Count];
            for (int i = 0; i < covered.Count; i++)
            {
                Assert.IsTrue(board.HasCellOverlay(covered[i]), "neighbour " + i + " covered");
                Assert.IsFalse(OverlayQuad(board, covered[i]).GetComponent<Renderer>().enabled, "neighbour " + i + "'s overlay hidden at first");
                shown[i] = -1.0f;
            }
            bool moved = false;
            while (Time.time < now + 1.2f)
            {
                yield return null;
                for (int i = 0; i < covered.Count; i++)
                    if (shown[i] < 0.0f && OverlayQuad(board, covered[i]).GetComponent<Renderer>().enabled)
                        shown[i] = Time.time - now;
                moved |= shaken.localPosition.x != 0.0f;
                foreach (KeyValuePair<string, Vector3> place in places)
                {
                    string[] xy = place.Key.Split(',');
                    Vector3 at = board.GetCell(new Match3.Int2(int.Parse(xy[0]), int.Parse(xy[1]))).@object.transform.position;
                    Assert.IsTrue(at.Equals(place.Value), "cell " + place.Key + " stays in its place: " + at + " for " + place.Value);
                }
            }
            for (int i = 0; i < covered.Count; i++)
                Assert.IsTrue(shown[i] >= due[i] - 1e-3f && shown[i] < due[i] + 0.1f, "neighbour " + i + "'s overlay shows after " + due[i] + " s: " + shown[i]);
            Assert.IsTrue(moved, "the overlay there shook");
            Assert.AreEqual(0.0f, shaken.localPosition.x, "and stands in its cell again");
        }

        [Test]
        public static IEnumerator HitPiecesLeaveOnFlyersAndStagesShowTheirEffects() { return Scene.Guard(HitPiecesLeaveOnFlyersAndStagesShowTheirEffectsSteps()); }

        static IEnumerator HitPiecesLeaveOnFlyersAndStagesShowTheirEffectsSteps()
        {
            IEnumerator level = Scene.FindAndPlayLevel7();
            while (level.MoveNext())
                yield return level.Current;
            Match3 board = Scene.board;
            Match3.Int2 p = Open(board);
            object[][] cases =
            {
                // piece kind, colour, how it goes (hit, leave by an exit, overlay broken), the clone it shows
                new object[] { Match3.PieceKind.Plain, 2, "hit", "Flyer(Clone)" },
                new object[] { Match3.PieceKind.K11, 1, "exit", "Flyer(Clone)" },
                new object[] { Match3.PieceKind.K22, 3, "exit", "Exit Effect(Clone)" },
                new object[] { Match3.PieceKind.K13, 4, "hit", "Release Effect(Clone)" },
                new object[] { Match3.PieceKind.K12, 0, "hit", "Break Effect A(Clone)" },
                new object[] { Match3.PieceKind.K23, 0, "hit", "Break Effect B(Clone)" },
                new object[] { Match3.PieceKind.K24, 0, "hit", "Break Effect C(Clone)" },
                new object[] { Match3.PieceKind.Plain, 5, "overlay", "Release Effect(Clone)" },
            };
            foreach (object[] c in cases)
            {
                Match3.PieceKind kind = (Match3.PieceKind)c[0];
                string how = (string)c[2], clone = (string)c[3];
                string what = "kind " + (int)kind + " " + how;
                Match3.Piece piece = board.GetPiece(p);
                piece.kind = kind;
                piece.colour = (Match3.PieceColor)(int)c[1];
                piece.clearDelay = 0.3f;
                board.UpdatePieceVisual(p, 0.0f);
                if (how == "overlay")
                    board.AddOverlayAt(p);
                // The looks replaced go at the frame's end.
                yield return null;
                int before = Count(clone);
                if (how == "hit")
                {
                    piece.toClear = true;
                    board.HitPiece(p);
                }
                else if (how == "exit")
                    board.LaunchFlyingPieces(p);
                else
                    board.RefreshPosition(p);
                Assert.AreEqual(before + 1, Count(clone), what + ": shows " + clone);
                if (kind == Match3.PieceKind.K11)
                {
                    GameObject flyer = null;
                    foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                        if (o.name == "Flyer(Clone)" && o.transform.childCount > 0 && o.transform.GetChild(0).GetComponent<FlyingEffect>() != null
                            && o.transform.GetChild(0).GetComponent<FlyingEffect>().launched)
                            flyer = o;
                    Assert.IsTrue(flyer != null, what + ": the goal piece's look flies");
                    Vector3 goal = Scene.session.GetGoalIconPosition(0) + new Vector3(0.1f, 0.0f, -0.1f);
                    Assert.IsTrue((flyer.transform.GetChild(0).GetComponent<FlyingEffect>().target - goal).magnitude < 1e-4f, what + ": to its goal counter");
                }
                if (how == "overlay")
                    Assert.IsTrue(board.GetCell(p).kind == Match3.CellKind.Plain, what + ": the overlay is broken");
                piece.kind = Match3.PieceKind.Plain;
                piece.colour = Match3.PieceColor.C1;
                piece.toClear = false;
                board.UpdatePieceVisual(p, 0.0f);
                yield return null;
            }
        }
    }
}
