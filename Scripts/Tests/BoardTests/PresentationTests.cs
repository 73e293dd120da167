using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The board on screen: layouts and coordinates, the looks of pieces and cells with their
    // frame, the placement of piece objects, the drag that aims a swap and the shake's bound.
    public class PresentationTests
    {
        // Prefabs named by their index: a clone is named "<name>(Clone)".
        static GameObject[] Prefabs(string name, int count)
        {
            GameObject[] prefabs = new GameObject[count];
            for (int i = 0; i < count; i++)
                prefabs[i] = new GameObject(name + i);
            return prefabs;
        }

        internal static Match3 ShownBoard(params string[] rows)
        {
            Match3 board = BoardDrawing.Make(rows);
            board.simulating = false;
            board.holderPrefab = new GameObject("Holder");
            board.holderPrefab.AddComponent<PieceMotion>();
            board.piecePrefabs = Prefabs("P", 95);
            board.editorPrefabs = Prefabs("E", 35);
            board.frameTilePrefabs = Prefabs("F", 24);
            board.backgroundTilePrefabs = Prefabs("B", 22);
            board.LayoutBoard();
            return board;
        }

        internal static string Children(GameObject o)
        {
            string names = "";
            Transform t = o.transform;
            for (int i = 0; i < t.childCount; i++)
                names += (i > 0 ? " " : "") + t.GetChild(i).name.Replace("(Clone)", "");
            return names;
        }

        [Test]
        public static void TheLayoutFollowsTheScreen()
        {
            // width, height, edit mode; cell width and height; origin x, y, z.
            object[][] cases = {
                new object[] { 640, 1136, false, 68f, 74f, 48f, 297f, 0f },
                new object[] { 640, 960, false, 68f, 74f, 48f, 209f, 0f },
                new object[] { 768, 1024, false, 68f, 74f, 112f, 241f, 0f },
                new object[] { 640, 1136, true, 68f, 74f, 48f, 235f, -1f },
                new object[] { 1136, 640, false, 68f, 68f, 359f, 49f, 0f },
                new object[] { 1024, 768, false, 68f, 74f, 303f, 87f, 0f },
                // A square screen is laid out as landscape: 800 is above 700, so cells are tall.
                new object[] { 800, 800, false, 68f, 74f, 191f, 103f, 0f },
            };
            Match3 board = BoardDrawing.Make("1 2 3", "4 5 6");
            board.width = 9;
            foreach (object[] c in cases)
            {
                board.editMode = (bool)c[2];
                board.LayoutCells((int)c[0], (int)c[1]);
                string what = c[0] + "x" + c[1] + (board.editMode ? " edit" : "");
                Assert.AreEqual(new Vector2((float)c[3], (float)c[4]), board.cellAspect, what + " cell");
                Assert.AreEqual(new Vector3((float)c[5], (float)c[6], (float)c[7]), board.boardOrigin, what + " origin");
                Assert.AreEqual((int)c[1] > (int)c[0], board.portraitLayout, what + " portrait");
            }
        }

        [Test]
        public static void WorldToCellUndoesCellToWorldInsideAndOutsideTheBoard()
        {
            Match3 board = BoardDrawing.Make("1 2 3", "4 5 6");
            board.width = 9;
            board.height = 9;
            board.anchorY = 0.25f;
            foreach (int[] size in new int[][] { new int[] { 640, 1136 }, new int[] { 1136, 640 } })
            {
                board.LayoutCells(size[0], size[1]);
                for (int x = -2; x <= 10; x++)
                    for (int y = -2; y <= 10; y++)
                    {
                        Match3.Int2 p = new Match3.Int2(x, y);
                        Assert.IsTrue(p.SameAs(board.WorldToCell(board.CellToWorld(p))), "round trip of " + p + " at " + size[0] + "x" + size[1]);
                    }
            }
            board.LayoutBoard();
            Vector3 origin = ScreenUtil.PixelToWorld(board.boardOrigin);
            Assert.AreNear(origin.y + (board.portraitLayout ? board.anchorY : 0.0f), board.CellToWorld(new Match3.Int2(0, 0)).y, 1e-6f,
                           "portrait points follow the board's root, landscape ones do not");
        }

        [Test]
        public static void PrefabIndicesFollowKindAndColour()
        {
            // kind, colour, index
            int[][] cases = {
                new int[] { 0, 3, 3 }, new int[] { 1, 2, 8 }, new int[] { 2, 6, 18 }, new int[] { 3, 1, 19 },
                new int[] { 4, 2, 72 }, new int[] { 5, 2, 72 }, new int[] { 6, 4, 4 }, new int[] { 7, 5, 29 },
                new int[] { 9, 1, 31 }, new int[] { 10, 3, 49 }, new int[] { 13, 6, 48 }, new int[] { 15, 1, 59 },
                new int[] { 16, 6, 70 }, new int[] { 22, 1, 83 }, new int[] { 22, 6, 88 }, new int[] { 22, 4, 89 },
                new int[] { 30, 0, 94 }, new int[] { 31, 0, 93 }, new int[] { 17, 0, 51 },
            };
            Match3.Piece piece = new Match3.Piece();
            foreach (int[] c in cases)
            {
                piece.kind = (Match3.PieceKind)c[0];
                piece.colour = (Match3.PieceColor)c[1];
                Assert.AreEqual(c[2], Match3.GetPiecePrefabIndex(piece), "kind " + c[0] + " colour " + c[1]);
            }
            Assert.AreEqual(-1, Match3.GetColourIndex(0), "no colour");
            Assert.AreEqual(5, Match3.GetColourIndex(6), "colour 6");
        }

        [Test]
        public static IEnumerator EachPieceGetsItsLookUnderItsOwnPieceObject()
        {
            Match3 board = ShownBoard("1 2 3", "4k9 5c3 6a");
            board.editMode = false;
            board.ResetVisuals();
            yield return null;
            Assert.AreEqual("P1", Children(board.GetPiece(new Match3.Int2(0, 1)).pieceObject), "plain colour 1");
            Assert.AreEqual("P34", Children(board.GetPiece(new Match3.Int2(0, 0)).pieceObject), "cycling colour 4");
            Assert.AreEqual("", Children(board.GetPiece(new Match3.Int2(1, 0)).pieceObject), "no look on a blocked cell");
            Assert.IsTrue(board.GetPiece(new Match3.Int2(2, 0)).pieceObject.GetComponent<PieceMotion>() != null, "the holder's motion");
            GameObject before = board.GetPiece(new Match3.Int2(0, 1)).pieceObject;
            board.GetPiece(new Match3.Int2(0, 1)).colour = Match3.PieceColor.C3;
            board.UpdatePieceVisual(new Match3.Int2(0, 1), 0.5f);
            yield return null;
            Assert.IsTrue(before == board.GetPiece(new Match3.Int2(0, 1)).pieceObject, "the piece object is kept");
            Assert.AreEqual("P3", Children(before), "the old look is replaced");
            Assert.AreNear(Time.time + 2.25f, board.pulseResumeTime, 0.1f, "a delayed look holds the pulse");
            board.editMode = true;
            board.UpdatePieceVisual(new Match3.Int2(2, 0), 0.0f);
            board.UpdatePieceVisual(new Match3.Int2(0, 0), 0.0f);
            yield return null;
            Assert.AreEqual("E11", Children(board.GetPiece(new Match3.Int2(2, 0)).pieceObject), "editor look of a level colour");
            Assert.AreEqual("E24", Children(board.GetPiece(new Match3.Int2(0, 0)).pieceObject), "editor look of a cycling piece");
        }

        [Test]
        public static void AnAreaBombsAnimationRunsOnlyWhereNoOverlayCoversIt()
        {
            Match3 board = ShownBoard("1k3 2k3c5");
            foreach (int i in new int[] { 19, 20 })
            {
                board.piecePrefabs[i].AddComponent<MeshAnimation>();
                board.piecePrefabs[i].SetActive(false);
            }
            board.UpdatePieceVisual(new Match3.Int2(0, 0), 0.0f);
            board.UpdatePieceVisual(new Match3.Int2(1, 0), 0.0f);
            Transform open = board.GetPiece(new Match3.Int2(0, 0)).pieceObject.transform;
            Transform covered = board.GetPiece(new Match3.Int2(1, 0)).pieceObject.transform;
            Assert.IsTrue(open.GetChild(open.childCount - 1).GetComponent<MeshAnimation>().enabled, "open cell: animated");
            Assert.IsFalse(covered.GetChild(covered.childCount - 1).GetComponent<MeshAnimation>().enabled, "under an overlay: still");
        }

        [Test]
        public static IEnumerator AColourBombCastStartsItsColoursEffectAfterTheCastDelay()
        {
            Match3 board = ShownBoard("1 2", "3 4");
            board.colourCastEffects = new GameObject[6];
            BoosterEffect[] effects = new BoosterEffect[6];
            for (int i = 0; i < 6; i++)
            {
                board.colourCastEffects[i] = new GameObject("Colour Cast " + i);
                effects[i] = board.colourCastEffects[i].AddComponent<BoosterEffect>();
            }
            board.nextCastDelay = 0.0f;
            board.CastColourBomb(3, false);
            board.CastColourBomb(5, false);
            board.simulating = true;
            board.CastColourBomb(1, false);
            yield return null;
            yield return null;
            Assert.AreEqual(1, effects[2].timesStarted, "the first cast at once");
            Assert.AreEqual(0, effects[4].timesStarted, "the second 2.5 s later");
            Assert.AreEqual(0, effects[0].timesStarted, "a simulated cast shows nothing");
            board.CastColourBomb(9, false);
            Assert.AreEqual(10.0f, board.nextCastDelay, "every cast moves the next one on");
        }

        // An effect prefab: a particle system that does not play by itself, and a first child
        // whose AutoDestruct waits for the board.
        internal static GameObject CellEffect(string name)
        {
            GameObject e = new GameObject(name);
            e.AddComponent<ParticleSystem>();
            GameObject layer = new GameObject(name + " Layer");
            layer.transform.parent = e.transform;
            layer.AddComponent<AutoDestruct>().enabled = false;
            return e;
        }

        internal static GameObject Clone(string name) { return GameObject.Find(name + "(Clone)"); }

        [Test]
        public static IEnumerator AFloorLayerThatGoesShowsItsEffectAfterTheHitsDelay()
        {
            Match3 board = ShownBoard("1c1 2c2", "3 4");
            board.floorClearEffectPrefab = CellEffect("Floor Clear");
            board.floorCrackEffectPrefab = CellEffect("Floor Crack");
            Match3.Int2 one = new Match3.Int2(0, 1), two = new Match3.Int2(1, 1);
            board.GetPiece(one).clearDelay = 0.3f;
            board.GetPiece(two).clearDelay = 0.2f;
            Assert.IsTrue(board.DamageFloor(one, one), "a floor of one layer goes");
            board.DamageFloor(two, two);
            GameObject clear = Clone("Floor Clear"), crack = Clone("Floor Crack");
            Assert.IsTrue(clear != null && crack != null, "both effects shown");
            Vector3 w = board.CellToWorld(one);
            Assert.AreNear(w.z - 0.2f, clear.transform.position.z, 1e-6f, "in front of the cell");
            // The burst and the removal of the old layer share the delay.
            AutoDestruct layer = clear.transform.GetChild(0).GetComponent<AutoDestruct>();
            Assert.IsTrue(layer.enabled, "the old layer goes when the burst starts");
            Assert.AreNear(0.7f, layer.delay, 1e-6f, "the clear starts 0.4 s after the hit's delay");
            Assert.AreNear(0.2f, crack.transform.GetChild(0).GetComponent<AutoDestruct>().delay, 1e-6f, "the crack at the hit's own delay");
            yield return null;
            board.simulating = true;
            board.cells[0, 0].kind = Match3.CellKind.Floor1;
            QuarnEngine.Object.Destroy(clear);
            yield return null;
            Assert.IsTrue(board.DamageFloor(new Match3.Int2(0, 0), new Match3.Int2(0, 0)), "the rule holds while simulating");
            Assert.IsTrue(Clone("Floor Clear") == null, "without its effect");
        }

        [Test]
        public static IEnumerator ACollectedRewardFliesToItsCounterAndAShortListShowsNone()
        {
            Match3 board = ShownBoard("1 2", "3k19 4");
            board.rewardEffectPrefabs = new GameObject[9];
            for (int i = 0; i < 9; i++)
            {
                GameObject r = new GameObject("Reward " + i);
                r.AddComponent<FlyingEffect>();
                r.AddComponent<PopRenderer>();
                r.AddComponent<AutoDestruct>().enabled = false;
                BounceTween shake = r.AddComponent<BounceTween>();
                shake.duration = 1.0f;
                shake.enabled = false;
                board.rewardEffectPrefabs[i] = r;
            }
            int keptKind = GameState.rewardKind, keptProgress = GameState.rewardProgress;
            try
            {
                GameState.rewardKind = 1;
                GameState.rewardProgress = 2;
                Match3.Int2 p = new Match3.Int2(0, 0);
                board.GetPiece(p).clearDelay = 1.5f;
                float now = Time.time;
                board.CollectRewardAt(p);
                GameObject e = Clone("Reward 5");
                Assert.IsTrue(e != null, "entry 3 x set + count");
                Assert.AreEqual(3, GameState.rewardProgress, "then counted");
                Assert.AreNear(now + 0.5f + 0.5f, e.GetComponent<FlyingEffect>().startTime, 1e-5f, "flies 0.5 s after the delay past 1 s");
                Assert.AreNear(-0.077f, e.GetComponent<FlyingEffect>().startPosition.z, 1e-6f, "from the cell, in front of the pieces");
                Assert.AreEqual(0.5f, e.GetComponent<PopRenderer>().showDelay, "pops in after that delay");
                AutoDestruct timed = e.GetComponent<AutoDestruct>();
                Assert.IsTrue(timed.enabled && Math.Abs(timed.delay - 2.85f) < 1e-5f, "gone when its pop-out has run: " + timed.delay);
                while (Time.time < now + 0.3f)
                    yield return null;
                Assert.IsTrue(e.GetComponent<BounceTween>().enabled, "shaken before it flies");

                board.rewardEffectPrefabs = new GameObject[3];
                board.GetPiece(p).kind = Match3.PieceKind.Reward;
                board.CollectRewardAt(p);
                Assert.AreEqual(4, GameState.rewardProgress, "a set without its effect still counts the reward");
            }
            finally
            {
                GameState.rewardKind = keptKind;
                GameState.rewardProgress = keptProgress;
            }
        }

        [Test]
        public static IEnumerator TheCoinPopsInAfterTheClearDelayAndOutAgain()
        {
            Match3 board = ShownBoard("1 2", "3k18 4");
            GameObject coinEffect = new GameObject("Coin Effect");
            coinEffect.AddComponent<ParticleSystem>();
            GameObject coin = new GameObject("Coin");
            coin.transform.parent = coinEffect.transform;
            coin.AddComponent<PopObject>();
            board.coinEffectPrefab = coinEffect;
            Match3.Int2 p = new Match3.Int2(0, 0);
            board.GetPiece(p).clearDelay = 0.1f;
            float now = Time.time;
            board.CollectCoinAt(p);
            Transform shown = Clone("Coin Effect").transform;
            PopObject pop = shown.GetChild(0).GetComponent<PopObject>();
            Assert.IsFalse(pop.gameObject.activeSelf, "the coin waits switched off");
            while (Time.time < now + 0.65f)
                yield return null;
            Assert.IsTrue(pop.gameObject.activeSelf && !pop.hiding, "popped in after the delay and half a second");
            while (Time.time < now + 1.9f)
                yield return null;
            Assert.IsTrue(pop.hiding, "popping out 1.75 s after the delay");
        }

        // A collected coin on a board in play adds a coin and moves the daily cycle and pulls its
        // neighbours in, with or without the coin effect; a simulated board (editor test runs,
        // the play-tester) touches none of the stored state. A collected reward likewise counts
        // only on a board in play. (The HUD's delayed update: HudTests.)
        [Test]
        public static void ACoinCountsOnlyOnABoardInPlayAndPullsWithOrWithoutItsEffect()
        {
            float kept = ScreenUtil.worldPerPixel;
            int coins = GameState.coins, pointsA = GameState.pointsA, index = GameState.collectibleIndex, collected = GameState.collectedCount;
            int progress = GameState.rewardProgress, pointsB = GameState.pointsB, flagB = GameState.flagB;
            try
            {
                // simulating, with the coin effect
                object[][] cases = { new object[] { false, true }, new object[] { false, false }, new object[] { true, true } };
                foreach (object[] c in cases)
                {
                    bool simulating = (bool)c[0], withEffect = (bool)c[1];
                    string name = (simulating ? "simulated" : "in play") + (withEffect ? ", with the effect" : ", no effect");
                    Match3 board = FreeBoard();
                    ScreenUtil.worldPerPixel = 0.3f / board.cellAspect.x;
                    board.ResetVisuals();
                    board.coinEffectPrefab = withEffect ? new GameObject("Coin Effect") : null;
                    board.simulating = simulating;
                    GameState.coins = 10;
                    GameState.StoreInt(GameState.Keys.coins, 10);
                    GameState.pointsA = 0;
                    GameState.collectibleIndex = 31;
                    GameState.collectedCount = 4;
                    GameState.rewardProgress = 1;
                    GameState.pointsB = 5;
                    Match3.Int2 p = new Match3.Int2(4, 4), right = new Match3.Int2(5, 4);
                    board.GetPiece(p).clearDelay = 0.2f;
                    board.CollectCoinAt(p);
                    Assert.AreEqual(simulating ? 10 : 11, GameState.coins, name + ": coins");
                    Assert.AreEqual(simulating ? 0 : 200, GameState.pointsA, name + ": the cycle's points");
                    Assert.AreEqual(simulating ? 31 : 1, GameState.collectibleIndex, name + ": the collectible, wrapping after 31");
                    Assert.AreEqual(simulating ? 4 : 5, GameState.collectedCount, name + ": collected");
                    Assert.AreEqual(simulating ? "10" : "11", PlayerPrefs.GetInt(GameState.Keys.coins, -1).ToString(), name + ": coins stored");
                    Assert.AreEqual(withEffect && !simulating, Clone("Coin Effect") != null, name + ": the effect shown");
                    if (!simulating)
                    {
                        PieceMotion m = board.GetPiece(right).pieceObject.GetComponent<PieceMotion>();
                        Assert.IsTrue(m.impulsePending && m.impulse.x < 0, name + ": the neighbour pulled in");
                    }
                    board.GetPiece(p).kind = Match3.PieceKind.Reward;
                    board.CollectRewardAt(p);
                    Assert.AreEqual(simulating ? 1 : 2, GameState.rewardProgress, name + ": the reward counted");
                    Assert.AreEqual(simulating ? 5 : 85, GameState.pointsB, name + ": the reward's points");
                    GameObject shown = Clone("Coin Effect");
                    if (shown != null)
                    {
                        shown.name = "Coin Effect shown";
                        QuarnEngine.Object.Destroy(shown);
                    }
                }
            }
            finally
            {
                ScreenUtil.worldPerPixel = kept;
                GameState.coins = coins;
                GameState.pointsA = pointsA;
                GameState.collectibleIndex = index;
                GameState.collectedCount = collected;
                GameState.rewardProgress = progress;
                GameState.pointsB = pointsB;
                GameState.flagB = flagB;
                GameState.StoreInt(GameState.Keys.coins, coins);
                GameState.StoreInt(GameState.Keys.pointsA, pointsA);
                GameState.StoreInt(GameState.Keys.collectibleIndex, index);
                GameState.StoreInt(GameState.Keys.collectedCount, collected);
                GameState.StoreInt(GameState.Keys.rewardProgress, progress);
                GameState.StoreInt(GameState.Keys.pointsB, pointsB);
            }
        }

        [Test]
        public static void ANewSpecialsLookPopsInAndTheTutorialsHoldKeepsItForLater()
        {
            Match3 board = ShownBoard("1 2 3", "4 5 6");
            for (int i = 7; i < 31; i++)
                board.piecePrefabs[i].AddComponent<PopRenderer>().enabled = false;
            Match3.Int2 p = new Match3.Int2(0, 0);
            board.SetSpecialKind(p, 1);
            Match3.Piece piece = board.GetPiece(p);
            PopRenderer pop = piece.pieceObject.transform.GetChild(piece.pieceObject.transform.childCount - 1).GetComponent<PopRenderer>();
            Assert.IsTrue(pop != null && pop.enabled, "the line clearer's look pops in");
            Assert.IsFalse(piece.popPending, "and the pop is used up");

            Match3.Int2 q = new Match3.Int2(1, 0);
            Match3.Piece delayed = board.GetPiece(q);
            delayed.kind = Match3.PieceKind.AreaBomb;
            delayed.popPending = true;
            delayed.popDelayed = true;
            board.UpdatePieceVisual(q, 0.8f);
            Transform t = delayed.pieceObject.transform;
            PopRenderer later = t.GetChild(t.childCount - 1).GetComponent<PopRenderer>();
            Assert.AreEqual(0.8f, later.showDelay, "a delayed pop waits the rebuild's delay");
            Assert.AreNear(Time.time + 0.8f, later.startTime, 1e-5f, "from now");
        }

        static Match3 FreeBoard()
        {
            string row = "1 2 3 4 5 6 1 2 3";
            return ShownBoard(row, row, row, row, row, row, row, row, row);
        }

        // Cells one world unit, or 0.3, apart across: the field's falloff at those distances.
        [Test]
        public static void ABlastPushesNearPiecesOverTimesThatGrowWithTheDistance()
        {
            float kept = ScreenUtil.worldPerPixel;
            try
            {
                Match3 board = FreeBoard();
                Match3.Int2 c = new Match3.Int2(4, 4), right = new Match3.Int2(5, 4);
                object[][] cases =
                {
                    // world units per cell across, push length, applied
                    new object[] { 1.0f, 2.5f * (float)Math.Exp(-6.25), false },
                    new object[] { 0.3f, 2.5f * (float)Math.Exp(-0.5625), true },
                };
                foreach (object[] k in cases)
                {
                    ScreenUtil.worldPerPixel = (float)k[0] / board.cellAspect.x;
                    float r;
                    Vector3 push = board.FieldPush(right, c, 2.5f, 0.4f, out r);
                    Assert.AreNear((float)k[0], r, 1e-5f, "distance at " + k[0]);
                    Assert.AreNear((float)k[1], push.magnitude, 1e-4f, "push length at " + k[0]);
                    Assert.IsTrue(push.x > 0 && Math.Abs(push.y) < 1e-6f, "outward from the centre");
                    Assert.AreEqual((bool)k[2], push.magnitude > 0.025f, "applied at " + k[0]);
                }
                float r0;
                Assert.AreEqual(Vector3.zero, board.FieldPush(c, c, 2.5f, 0.4f, out r0), "no push at the centre");

                // With cells 0.3 apart: the neighbour is nudged for 0.24 s, the plain centre held 0.75 s.
                ScreenUtil.worldPerPixel = 0.3f / board.cellAspect.x;
                board.ResetVisuals();
                float now = Time.time;
                board.Blast(c, false, false);
                PieceMotion m = board.GetPiece(right).pieceObject.GetComponent<PieceMotion>();
                Assert.IsTrue(m.impulsePending, "the neighbour is kicked");
                Assert.AreNear(now + 0.24f, m.impulseTime, 1e-4f, "after r / 1.25 s");
                Assert.AreNear(1.4245f, m.impulse.magnitude, 1e-3f, "by the field's push");
                PieceMotion centre = board.GetPiece(c).pieceObject.GetComponent<PieceMotion>();
                Assert.IsFalse(centre.impulsePending, "the centre is not kicked");
                Assert.AreNear(now + 0.75f, centre.startTime, 1e-4f, "a plain centre is held 0.75 s");
            }
            finally
            {
                ScreenUtil.worldPerPixel = kept;
            }
        }

        static FlyingEffect[] Rockets()
        {
            System.Collections.Generic.List<FlyingEffect> found = new System.Collections.Generic.List<FlyingEffect>();
            foreach (FlyingEffect f in QuarnEngine.Object.FindObjectsOfType(typeof(FlyingEffect)))
                if (f.name == "Rocket(Clone)")
                    found.Add(f);
            return found.ToArray();
        }

        [Test]
        public static IEnumerator LineRocketsFlyToTheLastFreeCellsAtTenCellsASecond()
        {
            Match3 board = FreeBoard();
            board.rocketPrefab = new GameObject("Rocket");
            board.rocketPrefab.AddComponent<FlyingEffect>();
            board.rocketPrefab.AddComponent<BounceTween>();
            board.rocketHitPrefab = new GameObject("Hit");
            board.rocketHitPrefab.AddComponent<ParticleSystem>();
            board.ShowRowRockets(new Match3.Int2(4, 4));
            FlyingEffect[] flights = Rockets();
            Assert.AreEqual(2, flights.Length, "a rocket each way");
            System.Array.Sort(flights, delegate(FlyingEffect a, FlyingEffect b) { return a.target.x.CompareTo(b.target.x); });
            Assert.AreNear(board.CellToWorld(new Match3.Int2(0, 4)).x - 0.05f, flights[0].target.x, 1e-5f, "left to column 0");
            Assert.AreNear(0.4f, flights[0].duration, 1e-6f, "in 0.4 s");
            Assert.AreNear(board.CellToWorld(new Match3.Int2(8, 4)).x + 0.05f, flights[1].target.x, 1e-5f, "right to column 8");
            Assert.AreNear(0.3f, flights[1].duration, 1e-6f, "in 0.3 s");
            Assert.IsTrue(flights[0].keepY && !flights[0].keepX, "a row's rockets keep their row");
            Assert.IsTrue(GameObject.Find("Hit(Clone)") == null, "no hit in a free row");
            foreach (FlyingEffect f in flights)
                QuarnEngine.Object.Destroy(f.gameObject);
            yield return null;

            board.GetPiece(new Match3.Int2(4, 6)).kind = Match3.PieceKind.K28;
            board.ShowColumnRockets(new Match3.Int2(4, 4));
            GameObject hit = GameObject.Find("Hit(Clone)");
            Assert.IsTrue(hit != null, "a line stopper two cells above stops the up rocket with its hit");
            Assert.AreNear(board.CellToWorld(new Match3.Int2(4, 5)).y + 0.05f, hit.transform.position.y, 1e-5f, "at the cell before it");
            flights = Rockets();
            System.Array.Sort(flights, delegate(FlyingEffect a, FlyingEffect b) { return a.target.y.CompareTo(b.target.y); });
            Assert.AreNear(0.5f, flights[0].duration, 1e-6f, "the down rocket to row -1 in 0.5 s");
            Assert.AreNear(0.0f, flights[1].duration, 1e-6f, "the stopped up rocket at once");
            board.simulating = true;
            int before = Rockets().Length;
            board.ShowRowRockets(new Match3.Int2(4, 4));
            Assert.AreEqual(before, Rockets().Length, "nothing while simulating");
        }

        // Every object of the scene whose name starts with `name`, oldest first (an object
        // made later has a lower instance id).
        static GameObject[] Made(string name)
        {
            System.Collections.Generic.List<GameObject> found = new System.Collections.Generic.List<GameObject>();
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (o.name.StartsWith(name))
                    found.Add(o);
            found.Sort(delegate(GameObject a, GameObject b) { return b.GetInstanceID().CompareTo(a.GetInstanceID()); });
            return found.ToArray();
        }

        static void DestroyMade(params string[] names)
        {
            foreach (string name in names)
                foreach (GameObject o in Made(name))
                {
                    // Destroyed objects go later in the frame: renamed, the next case does not see them.
                    o.name = "destroyed";
                    QuarnEngine.Object.Destroy(o);
                }
        }

        static GameObject EffectPrefab(string name, bool flight, bool bounce, bool particles)
        {
            GameObject prefab = new GameObject(name);
            if (flight)
                prefab.AddComponent<FlyingEffect>();
            if (bounce)
                prefab.AddComponent<BounceTween>();
            if (particles)
                prefab.AddComponent<ParticleSystem>();
            return prefab;
        }

        // A line special makes its two rockets, then the hits of its scans; a cross makes its
        // hits first, then its four rockets. Stoppers two cells away on every side stop each scan.
        [Test]
        public static void LineRocketsAreMadeBeforeTheirHitsAndCrossRocketsAfterThem()
        {
            Match3 board = FreeBoard();
            foreach (Match3.Int2 q in new Match3.Int2[] { new Match3.Int2(4, 6), new Match3.Int2(4, 2), new Match3.Int2(6, 4), new Match3.Int2(2, 4) })
                board.GetPiece(q).kind = Match3.PieceKind.K28;
            board.rocketPrefab = EffectPrefab("LineRocket", true, true, false);
            board.crossRocketPrefab = EffectPrefab("CrossRocket", true, true, false);
            board.rocketHitPrefab = EffectPrefab("RocketHit", false, false, true);
            object[][] cases =
            {
                // effect, expected order of the clones made (L line rocket, C cross rocket, H hit)
                new object[] { "column", "LLHH" },
                new object[] { "row", "LLHH" },
                new object[] { "cross", "HHHHCCCC" },
            };
            foreach (object[] c in cases)
            {
                string what = (string)c[0];
                if (what == "column")
                    board.ShowColumnRockets(new Match3.Int2(4, 4));
                else if (what == "row")
                    board.ShowRowRockets(new Match3.Int2(4, 4));
                else
                {
                    board.ShowCrossRockets(new Match3.Int2(4, 4));
                    board.CancelInvoke();
                }
                System.Collections.Generic.List<GameObject> all = new System.Collections.Generic.List<GameObject>();
                all.AddRange(Made("LineRocket(Clone)"));
                all.AddRange(Made("CrossRocket(Clone)"));
                all.AddRange(Made("RocketHit(Clone)"));
                all.Sort(delegate(GameObject a, GameObject b) { return b.GetInstanceID().CompareTo(a.GetInstanceID()); });
                string order = "";
                foreach (GameObject o in all)
                    order += o.name[0] == 'L' ? "L" : o.name[0] == 'C' ? "C" : "H";
                Assert.AreEqual((string)c[1], order, what + ": order made");
                DestroyMade("LineRocket(Clone)", "CrossRocket(Clone)", "RocketHit(Clone)");
            }
        }

        // A prefab without the part its effect drives, or a prefab field left empty, stops the
        // effect where it is met: the objects made before stay, nothing after is made or set,
        // and the log says which part or field.
        [Test]
        public static void ARocketPrefabWithoutItsPartsStopsTheEffectWhereItIsMet()
        {
            Match3 board = FreeBoard();
            board.GetPiece(new Match3.Int2(4, 6)).kind = Match3.PieceKind.K28;
            object[][] cases =
            {
                // rocket has flight, bounce; hit has particles: rockets made, hits made, launched, wobbled, part named;
                // the rocket and hit prefabs set
                new object[] { false, true, true, 2, 1, 0, 0, "has no FlyingEffect", true, true },
                new object[] { true, false, true, 2, 1, 2, 0, "has no BounceTween", true, true },
                new object[] { true, true, false, 2, 1, 0, 0, "has no ParticleSystem", true, true },
                new object[] { true, true, true, 2, 1, 2, 2, null, true, true },
                new object[] { true, true, true, 0, 0, 0, 0, "rocketPrefab is not set", false, true },
                new object[] { true, true, true, 2, 0, 0, 0, "rocketHitPrefab is not set", true, false },
            };
            foreach (object[] c in cases)
            {
                string part = (string)c[7];
                string what = part == null ? "a whole prefab" : "where it " + part;
                board.rocketPrefab = (bool)c[8] ? EffectPrefab("LineRocket", (bool)c[0], (bool)c[1], false) : null;
                board.rocketHitPrefab = (bool)c[9] ? EffectPrefab("RocketHit", false, false, (bool)c[2]) : null;
                using (LogCapture log = new LogCapture())
                {
                    board.ShowColumnRockets(new Match3.Int2(4, 4));
                    GameObject[] rockets = Made("LineRocket(Clone)");
                    Assert.AreEqual((int)c[3], rockets.Length, what + ": rockets made");
                    Assert.AreEqual((int)c[4], Made("RocketHit(Clone)").Length, what + ": hits made");
                    int launched = 0, wobbled = 0;
                    foreach (GameObject r in rockets)
                    {
                        FlyingEffect f = r.GetComponent<FlyingEffect>();
                        if (f != null && f.launched)
                            launched++;
                        BounceTween b = r.GetComponent<BounceTween>();
                        if (b != null && b.amplitude.x != 0.0f)
                            wobbled++;
                    }
                    Assert.AreEqual((int)c[5], launched, what + ": rockets launched");
                    Assert.AreEqual((int)c[6], wobbled, what + ": rockets wobbled");
                    if (part != null)
                        Assert.IsTrue(log.Has(part), what + ": the log names the part: " + log.All);
                    else
                        Assert.AreEqual(0, log.Messages.Count, what + ": nothing logged: " + log.All);
                }
                DestroyMade("LineRocket", "RocketHit");
            }
        }

        // The cross's two follow-up waves 0.1 s and 0.2 s later start from the cross's position,
        // test the row below and the column to the left (then the row above and the column to
        // the right), and fly their rockets to the same edge times.
        [Test]
        public static IEnumerator TheCrossSendsTwoShiftedWavesAfterItFromItsPosition()
        {
            Match3 board = FreeBoard();
            // a stopper in the row below the cross, three cells right, seen only by the down-shifted wave
            board.GetPiece(new Match3.Int2(5, 2)).kind = Match3.PieceKind.K28;
            // a stopper in the column to the right, two cells up, seen only by the up-shifted wave
            board.GetPiece(new Match3.Int2(3, 5)).kind = Match3.PieceKind.K28;
            board.crossRocketPrefab = EffectPrefab("CrossRocket", true, true, false);
            board.rocketHitPrefab = EffectPrefab("RocketHit", false, false, true);
            Match3.Int2 p = new Match3.Int2(2, 3);
            float start = Time.time;
            board.ShowCrossRockets(p);
            p.x = 7;
            Assert.AreEqual(4, Made("CrossRocket(Clone)").Length, "the cross: four rockets");
            Assert.AreEqual(0, Made("RocketHit(Clone)").Length, "the cross's own lines are free");
            while (Made("CrossRocket(Clone)").Length < 12 && Time.time < start + 1.0f)
                yield return null;
            GameObject[] rockets = Made("CrossRocket(Clone)");
            Assert.AreEqual(12, rockets.Length, "three waves of four");
            Vector3 origin = board.CellToWorld(new Match3.Int2(2, 3));
            float[] times = { 2 / 6.0f, 6 / 6.0f, 3 / 6.0f, 5 / 6.0f };
            for (int i = 0; i < 12; i++)
            {
                FlyingEffect f = rockets[i].GetComponent<FlyingEffect>();
                Assert.AreNear(times[i % 4], f.duration, 1e-5f, "rocket " + i + ": flight time to the edge");
                Assert.IsTrue(i % 4 < 2 ? f.keepY : f.keepX, "rocket " + i + ": keeps its line");
            }
            // Wave 2 (shifted down): its right scan on row 2 stops before (5, 2) at column 4.
            FlyingEffect right = rockets[5].GetComponent<FlyingEffect>();
            Assert.AreNear(board.CellToWorld(new Match3.Int2(4, 3)).x + 0.1f, right.target.x, 1e-5f, "shifted down: right rocket's target on the cross's row");
            Assert.AreNear(origin.y, right.target.y, 1e-5f, "on row 3");
            // Wave 3 (shifted up): its up scan on column 3 stops before (3, 5) at row 4.
            FlyingEffect up = rockets[11].GetComponent<FlyingEffect>();
            Assert.AreNear(board.CellToWorld(new Match3.Int2(2, 4)).y + 0.1f, up.target.y, 1e-5f, "shifted up: up rocket's target on the cross's column");
            Assert.AreNear(0.15f, rockets[11].GetComponent<BounceTween>().amplitude.x, 1e-6f, "shifted up: up rocket's wobble");
            GameObject[] hits = Made("RocketHit(Clone)");
            Assert.AreEqual(2, hits.Length, "one hit per shifted wave");
            Assert.AreNear(board.CellToWorld(new Match3.Int2(4, 2)).x + 0.05f, hits[0].transform.position.x, 1e-5f, "the first hit at (4, 2)");
            Assert.AreNear(board.CellToWorld(new Match3.Int2(4, 2)).y, hits[0].transform.position.y, 1e-5f, "in the row below");
            Assert.AreNear(board.CellToWorld(new Match3.Int2(3, 4)).y + 0.05f, hits[1].transform.position.y, 1e-5f, "the second hit at (3, 4)");
            DestroyMade("CrossRocket", "RocketHit");
        }

        // A cross in the corner flies its left and down rockets in no time and its right and up
        // rockets to the edges whatever stands in the way; a cross stopped by its prefab, and one
        // on a simulated board, send no follow-up waves (and the stopped one keeps the earlier
        // cross's position).
        [Test]
        public static IEnumerator ACornerCrossFliesToTheEdgesAndAStoppedOrSimulatedOneSendsNoFollowUps()
        {
            Match3 board = FreeBoard();
            board.GetPiece(new Match3.Int2(3, 0)).kind = Match3.PieceKind.K28;
            board.GetPiece(new Match3.Int2(0, 5)).kind = Match3.PieceKind.K28;
            board.rocketHitPrefab = EffectPrefab("RocketHit", false, false, true);
            object[][] cases =
            {
                // case, cross rocket has its flight, simulating, rockets after 0.3 s (a rocket of
                // no flight time is gone by then: two of each wave in the corner)
                new object[] { "corner", true, false, 6 },
                new object[] { "stopped", false, false, 4 },
                new object[] { "simulated", true, true, 0 },
            };
            foreach (object[] c in cases)
            {
                string what = (string)c[0];
                board.crossRocketPrefab = EffectPrefab("CrossRocket", (bool)c[1], true, false);
                board.simulating = (bool)c[2];
                board.crossOrigin = new Match3.Int2(5, 5);
                float start = Time.time;
                using (LogCapture log = new LogCapture())
                {
                    board.ShowCrossRockets(new Match3.Int2(0, 0));
                    Assert.AreEqual((bool)c[1] && !(bool)c[2], board.crossOrigin.x == 0 && board.crossOrigin.y == 0,
                                    what + ": the cross's position kept for its follow-ups");
                    if (what == "corner")
                    {
                        GameObject[] rockets = Made("CrossRocket(Clone)");
                        float[] times = { 0.0f, 8 / 6.0f, 0.0f, 8 / 6.0f };
                        for (int i = 0; i < 4; i++)
                            Assert.AreNear(times[i], rockets[i].GetComponent<FlyingEffect>().duration, 1e-5f, "corner: rocket " + i + "'s flight time");
                    }
                    while (Time.time < start + 0.3f)
                        yield return null;
                    Assert.AreEqual((int)c[3], Made("CrossRocket(Clone)").Length, what + ": rockets made");
                    Assert.AreEqual((bool)c[1] ? 0 : 1, log.Messages.Count, what + ": lines logged: " + log.All);
                }
                DestroyMade("CrossRocket", "RocketHit(Clone)");
            }
            board.simulating = false;
        }

        // The colour bomb's flights: one from the bomb to each piece its cast clears, landing
        // 0.1 s before the piece goes off; the double bomb's likewise; the stripe sequence's to
        // each piece it converts (0.2 s early), and its fired clearers show their rockets.
        [Test]
        public static void ColourBombFlightsGoFromTheBombToEachPieceItClearsAndFiredStripesShowRockets()
        {
            Match3 board = FreeBoard();
            board.colourFlightPrefab = EffectPrefab("ColourFlight", true, false, false);
            board.rocketPrefab = EffectPrefab("LineRocket", true, true, false);
            board.comboOrigin = new Match3.Int2(4, 4);
            board.comboColour = 2;
            float now = Time.time;
            // "1 2 3 4 5 6 1 2 3": colour 2 stands at columns 1 and 7 of every row.
            Match3.Int2 target = new Match3.Int2(7, 2);
            board.ColourBombClearAt(target);
            board.ColourBombClearAt(new Match3.Int2(0, 2));
            GameObject[] flights = Made("ColourFlight(Clone)");
            Assert.AreEqual(1, flights.Length, "a flight to the piece of the colour only");
            FlyingEffect f = flights[0].GetComponent<FlyingEffect>();
            Vector3 from = board.CellToWorld(board.comboOrigin), to = board.CellToWorld(target);
            Assert.AreNear(from.x, flights[0].transform.position.x, 1e-5f, "from the bomb");
            Assert.AreNear(to.x, f.target.x, 1e-5f, "to the piece");
            Assert.AreNear(to.z - 0.1f, f.target.z, 1e-5f, "in front of it");
            float clear = board.GetPiece(target).clearDelay;
            Assert.AreNear(now + clear - (f.duration + 0.1f), f.startTime, 1e-4f, "landing 0.1 s before the piece goes off");
            DestroyMade("ColourFlight(Clone)");

            board.DoubleBombClearAt(new Match3.Int2(3, 3));
            flights = Made("ColourFlight(Clone)");
            Assert.AreEqual(1, flights.Length, "the double bomb's flight");
            clear = board.GetPiece(new Match3.Int2(3, 3)).clearDelay;
            Assert.AreNear(now + clear - (flights[0].GetComponent<FlyingEffect>().duration + 0.1f), flights[0].GetComponent<FlyingEffect>().startTime, 1e-4f, "its landing");
            DestroyMade("ColourFlight(Clone)");

            Match3 stripes = FreeBoard();
            stripes.colourFlightPrefab = board.colourFlightPrefab;
            stripes.rocketPrefab = board.rocketPrefab;
            stripes.comboOrigin = new Match3.Int2(4, 4);
            stripes.comboColour = 2;
            stripes.colourBombTargets.Clear();
            stripes.colourBombTargets.Add(new Match3.Int2(1, 5));
            stripes.StripeConvertStep();
            stripes.CancelInvoke();
            flights = Made("ColourFlight(Clone)");
            Assert.AreEqual(1, flights.Length, "a flight to the converted piece");
            f = flights[0].GetComponent<FlyingEffect>();
            Assert.AreNear(stripes.CellToWorld(new Match3.Int2(1, 5)).y, f.target.y, 1e-5f, "to it");
            Assert.AreNear(Time.time + stripes.GetPiece(new Match3.Int2(1, 5)).clearDelay - (f.duration + 0.2f), f.startTime, 1e-4f, "0.2 s early");
            Assert.AreEqual(Match3.PieceKind.RowClearer, stripes.GetPiece(new Match3.Int2(1, 5)).kind, "converted to a row clearer");
            stripes.colourBombTargets.Clear();
            stripes.colourBombTargets.Add(new Match3.Int2(1, 5));
            stripes.StripeFireStep();
            stripes.CancelInvoke();
            Assert.AreEqual(2, Made("LineRocket(Clone)").Length, "the fired row clearer's two rockets");
            DestroyMade("ColourFlight(Clone)", "LineRocket(Clone)");
        }

        // A line stopper that a line clear reaches is pushed outward along the line at twice
        // the speed: a column's 0.2 s after the stopper's clear time, a row's at it.
        [Test]
        public static void ALineClearPushesTheStopperItReachesOutward()
        {
            object[][] cases =
            {
                // column clear, push x, push y, seconds from now of the push
                new object[] { true, 0.0f, 0.75f, 3 * 0.15f - 0.2f + 0.2f },
                new object[] { false, 0.75f, 0.0f, 3 * 0.08f - 0.2f },
            };
            foreach (object[] c in cases)
            {
                bool column = (bool)c[0];
                Match3 board = FreeBoard();
                Match3.Int2 origin = new Match3.Int2(1, 4), stopper = column ? new Match3.Int2(1, 7) : new Match3.Int2(4, 4);
                board.GetPiece(stopper).kind = Match3.PieceKind.K29;
                board.ResetVisuals();
                float now = Time.time;
                if (column)
                    board.ClearColumn(origin, false);
                else
                    board.ClearRow(origin, false);
                board.CancelInvoke();
                PieceMotion m = board.GetPieceMotion(stopper);
                string what = column ? "a column's stopper" : "a row's stopper";
                Assert.IsTrue(m.impulsePending, what + ": pushed");
                Assert.AreNear((float)c[1], m.impulse.x, 1e-6f, what + ": outward x");
                Assert.AreNear((float)c[2], m.impulse.y, 1e-6f, what + ": outward y");
                Assert.AreNear(now + (float)c[3], m.impulseTime, 1e-4f, what + ": when");
                Assert.AreNear(2.0f, m.speedFactor, 1e-6f, what + ": twice the speed");
            }
        }

        [Test]
        public static void ASimulatedBoardCreatesNoObjects()
        {
            Match3 board = ShownBoard("1 2", "3 4");
            board.simulating = true;
            board.ResetVisuals();
            Assert.IsTrue(board.GetPiece(new Match3.Int2(0, 0)).pieceObject == null, "no piece object");
            Assert.IsTrue(board.GetCell(new Match3.Int2(0, 0)).@object == null, "no cell object");
        }

        [Test]
        public static IEnumerator CellsGetTheirBackgroundAndTheFrameWhereTheBoardEnds()
        {
            Match3 board = ShownBoard(
                "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3",
                "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3", "1 2 3 4 5 6 1 2 3");
            board.cells[4, 4].kind = Match3.CellKind.Blocked3;
            board.cells[6, 6].kind = Match3.CellKind.Blocked3;
            board.cells[6, 7].kind = Match3.CellKind.Blocked3;
            board.cells[2, 2].kind = Match3.CellKind.Floor1;
            board.cells[2, 3].highlighted = true;
            board.ResetVisuals();
            yield return null;
            string[][] cases = {
                new string[] { "0 0", "F3 F10 F8 B21 P56" },
                new string[] { "8 3", "F5 B21" },
                new string[] { "8 2", "F4 B21" },
                new string[] { "4 4", "F17" },
                new string[] { "6 6", "F20" },
                new string[] { "6 7", "F15" },
                new string[] { "3 3", "B21" },
                new string[] { "2 2", "B21 P52" },
                new string[] { "2 3", "B21 F22" },
            };
            CheckCells(board, cases, true);
        }

        // Each case's cell ("x y") shows the looks named, in order: all its children, or with
        // `withFrame` false its looks but its frame tiles.
        static void CheckCells(Match3 board, string[][] cases, bool withFrame)
        {
            foreach (string[] c in cases)
            {
                string[] xy = c[0].Split(' ');
                GameObject cell = board.GetCell(new Match3.Int2(int.Parse(xy[0]), int.Parse(xy[1]))).@object;
                Assert.AreEqual(c[1], withFrame ? Children(cell) : Looks(cell), "cell " + c[0]);
            }
        }

        // The looks of a cell besides its frame: the gap tile over a blocked cell with a playable
        // one further down (the background where only blocked cells lie below), the overlay (in
        // front of a highlighted cell by a whole unit), the link and exit markers (none on a
        // blocked exit), and in edit mode a blocked cell's look and the spawners' looks by their
        // drop options.
        [Test]
        public static IEnumerator ACellShowsItsGapOverlayMarkersAndSpawnerLooks()
        {
            Match3 board = ShownBoard("1 2 3 4", "1 2 3 4", "1 2 3 4", "1 2 3 4", "1 2 3 4", "1 2 3 4");
            for (int y = 0; y < 3; y++)
                board.cells[3, y].kind = Match3.CellKind.Blocked4;
            board.cells[3, 3].kind = Match3.CellKind.Blocked3;
            board.cells[0, 3].kind = Match3.CellKind.Blocked3;
            board.cells[1, 2].kind = Match3.CellKind.Overlay;
            board.cells[2, 2].kind = Match3.CellKind.OverlayFloor1;
            board.cells[2, 2].highlighted = true;
            board.cells[1, 1].linkIn = true;
            board.cells[2, 1].linkOut = true;
            for (int x = 0; x < 4; x++)
            {
                board.cells[x, 0].exit = x == 1 || x == 3;
                board.cells[x, 5].spawner = true;
                board.cells[x, 5].spawnsGoalPieces = false;
            }
            board.cells[1, 5].spawnsGoalPieces = true;
            board.cells[2, 5].dropsKind9 = true;
            board.cells[3, 5].spawnsGoalPieces = true;
            board.cells[3, 5].dropsKind14 = true;
            board.editMode = true;
            board.ResetVisuals();
            yield return null;
            string[][] cases = {
                new string[] { "0 4", "F23" },
                new string[] { "3 4", "B21" },
                new string[] { "1 2", "B21 P80" },
                new string[] { "2 2", "B21 F22 P52 P80" },
                new string[] { "1 1", "B21 P54" },
                new string[] { "2 1", "B21 P55" },
                new string[] { "1 0", "B21 P56" },
                new string[] { "3 0", "" },
                new string[] { "0 3", "E20" },
                new string[] { "0 5", "B21 E18" },
                new string[] { "1 5", "B21 E19" },
                new string[] { "2 5", "B21 E28" },
                new string[] { "3 5", "B21 E19 E31" },
            };
            CheckCells(board, cases, false);
            Transform overlay = Child(board.GetCell(new Match3.Int2(2, 2)).@object, "P80");
            // (The board lays itself out again for the editor's bars once its frames run: the
            // looks stand where their cell object was made.)
            Assert.AreNear(board.GetCell(new Match3.Int2(2, 2)).@object.transform.position.z - 1.0f, overlay.position.z, 1e-5f,
                           "a highlighted cell's overlay a unit nearer");
            Transform blocked = Child(board.GetCell(new Match3.Int2(0, 3)).@object, "E20");
            Assert.AreNear(0.04f, blocked.position.z, 1e-5f, "the blocked cell's editor look at its own depth");
            board.editMode = false;
        }

        // A cell object's looks but its frame tiles (0-21), by their prefabs' names.
        static string Looks(GameObject o)
        {
            string names = "";
            foreach (string n in Children(o).Split(new char[] { ' ' }, StringSplitOptions.RemoveEmptyEntries))
            {
                int tile;
                if (n.StartsWith("F") && int.TryParse(n.Substring(1), out tile) && tile <= 21)
                    continue;
                names += (names.Length > 0 ? " " : "") + n;
            }
            return names;
        }

        static Transform Child(GameObject o, string prefab)
        {
            Transform t = o.transform;
            for (int i = 0; i < t.childCount; i++)
                if (t.GetChild(i).name.Replace("(Clone)", "") == prefab)
                    return t.GetChild(i);
            return null;
        }

        [Test]
        public static void ADragAimsAtTheNeighbourInItsDominantDirection()
        {
            Match3 board = BoardDrawing.Make("1 2 3", "4 5 6", "1 2 3");
            // start, drag, aimed, target
            object[][] cases = {
                new object[] { 1, 1, 0.05f, 0.05f, false, 1, 1 },
                new object[] { 1, 1, 0.06f, -0.06f, true, 1, 0 },
                new object[] { 0, 1, -0.2f, 0.1f, true, -1, 1 },
                new object[] { 1, 1, 0.0f, 0.08f, true, 1, 2 },
                new object[] { 1, 1, 0.3f, -0.1f, true, 2, 1 },
            };
            foreach (object[] c in cases)
            {
                board.selected = new Match3.Int2((int)c[0], (int)c[1]);
                bool aimed = board.AimDrag(new Vector3((float)c[2], (float)c[3], 5.0f));
                string what = "drag (" + c[2] + ", " + c[3] + ")";
                Assert.AreEqual((bool)c[4], aimed, what);
                Assert.IsTrue(new Match3.Int2((int)c[5], (int)c[6]).SameAs(board.swapTarget), what + " target " + board.swapTarget);
            }
        }

        [Test]
        public static void AShakeWithNowhereToGoGivesUpAfterItsDraws()
        {
            Match3 board = BoardDrawing.Make("1");
            QuarnEngine.Random.seed = 7;
            board.ShakePieceAt(new Match3.Int2(0, 0));
            float next = QuarnEngine.Random.value;
            QuarnEngine.Random.seed = 7;
            for (int i = 0; i < 2 * Match3.shakeDrawLimit; i++)
            {
                float unused = QuarnEngine.Random.value;
            }
            Assert.AreEqual(QuarnEngine.Random.value, next, "two draws a try, then no jump");
        }

        [Test]
        public static IEnumerator TheSelectionLookIsACopyWithItsHaloAndOnlyOneAtATime()
        {
            Match3 board = ShownBoard("1 3k7 2k19", "3 4k5 0k7");
            board.haloPrefabs = Prefabs("H", 7);
            board.ResetVisuals();
            yield return null;
            // position, halo under the copy ("" for none)
            string[][] cases = { new string[] { "0 0", "H2" }, new string[] { "1 1", "H6" }, new string[] { "2 0", "" }, new string[] { "1 0", "" } };
            foreach (string[] c in cases)
            {
                string[] xy = c[0].Split(' ');
                Match3.Int2 p = new Match3.Int2(int.Parse(xy[0]), int.Parse(xy[1]));
                board.ShowSelectionLook(p);
                Assert.IsTrue(board.selectionCopy != null, "a copy at " + c[0]);
                Assert.AreEqual(c[1], Children(board.selectionCopy), "halo at " + c[0]);
                Assert.AreNear(board.GetPiece(p).pieceObject.transform.position.z - 0.05f, board.selectionCopy.transform.position.z, 1e-6f, "in front");
            }
            GameObject last = board.selectionCopy;
            board.ShowSelectionLook(new Match3.Int2(2, 1));
            yield return null;
            Assert.IsTrue(board.selectionCopy == null, "a reward piece shows no selection look");
            Assert.IsTrue(last == null, "the previous look is gone");
        }

        [Test]
        public static IEnumerator ASelectionLookWithNothingToHangUnderIsDestroyed()
        {
            Match3 board = ShownBoard("1 2");
            board.piecePrefabs[1] = new GameObject("Lonely look");
            board.ShowSelectionLook(new Match3.Int2(0, 0));
            yield return null;
            Assert.IsTrue(board.selectionCopy == null, "no selection look");
            Assert.IsTrue(GameObject.Find("Lonely look(Clone)") == null, "the copy did not stay on the board");
        }

        [Test]
        public static IEnumerator APositionShakeWaitsItsDelayAndEndsAtLocalXZero()
        {
            // length, delay: the shake of a piece, the scene's own, and one of no length.
            float[][] cases = { new float[] { 2.0f, 0.0f }, new float[] { 6.0f, 0.0f }, new float[] { 0.0f, 0.0f }, new float[] { 2.0f, 0.3f } };
            foreach (float[] c in cases)
            {
                LocalPositionTween tween = BoardDrawing.New<LocalPositionTween>();
                tween.transform.localPosition = new Vector3(0.7f, 1.0f, 2.0f);
                tween.Trigger(c[0], c[1]);
                float end = Time.time + c[1] + c[0] / tween.rate;
                yield return null;
                if (c[1] > 0.0f)
                    Assert.AreEqual(0.7f, tween.transform.localPosition.x, "untouched during the delay");
                for (int frame = 0; frame < 400 && tween.enabled; frame++)
                    yield return null;
                Assert.IsFalse(tween.enabled, "the shake ends (length " + c[0] + ")");
                Assert.IsTrue(Time.time >= end, "not before its length");
                Assert.AreEqual(new Vector3(0.0f, 1.0f, 2.0f), tween.transform.localPosition, "back at local x 0");
                QuarnEngine.Object.Destroy(tween.gameObject);
            }
        }

        static GameObject Quad(string name)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            GameObject proto = new GameObject(name + " prototype");
            proto.AddComponent<MeshFilter>().mesh = mesh;
            GameObject o = (GameObject)QuarnEngine.Object.Instantiate(proto, Vector3.zero, Quaternion.identity);
            QuarnEngine.Object.Destroy(proto);
            return o;
        }

        static Color[] Painted(GameObject o) { return o.GetComponent<MeshFilter>().mesh.colors; }

        [Test]
        public static void PanelsPaintTheirVerticesByTheTwoLists()
        {
            // indicesA, indicesB, colorA, colorB, boost A (PanelMeshB when not 0); expected colours of vertices 0-3.
            Color white = new Color(1, 1, 1, 1), red = new Color(1, 0, 0, 0.5f);
            object[][] cases = {
                new object[] { new int[] { -1, -1 }, new int[] { -1, -1 }, white, white, 0f, new Color[] { white, white, white, white } },
                new object[] { new int[] { 0, 1 }, new int[] { -1, -1 }, red, white, 0f, new Color[] { red, red, white, white } },
                new object[] { new int[] { 2, 9 }, new int[] { 2 }, new Color(1, 1, 1, 0.5f), new Color(0.5f, 0.5f, 0.5f, 1), 0f,
                               new Color[] { white, white, new Color(0.5f, 0.5f, 0.5f, 0.5f), white } },
                new object[] { new int[] { 3 }, new int[] { -1 }, new Color(0.4f, 0.4f, 0.4f, 1), white, 0.5f,
                               // The boost scales alpha too (1.5); the mesh keeps colours as bytes.
                               new Color[] { white, white, white, new Color(0.6f, 0.6f, 0.6f, 1.0f) } },
            };
            for (int n = 0; n < cases.Length; n++)
            {
                object[] c = cases[n];
                GameObject o = Quad("Panel " + n);
                PanelMesh panel = (float)c[4] != 0f ? o.AddComponent<PanelMeshB>() : o.AddComponent<PanelMesh>();
                if (panel is PanelMeshB)
                    ((PanelMeshB)panel).boostA = (float)c[4];
                panel.indicesA = (int[])c[0];
                panel.indicesB = (int[])c[1];
                panel.colorA = (Color)c[2];
                panel.colorB = (Color)c[3];
                panel.Build();
                Color[] got = Painted(o);
                Color[] want = (Color[])c[5];
                Assert.AreEqual(4, got.Length, "case " + n + " colours");
                for (int i = 0; i < 4; i++)
                    Assert.IsTrue(Mathf.Abs(got[i].r - want[i].r) < 0.003f && Mathf.Abs(got[i].g - want[i].g) < 0.003f
                                  && Mathf.Abs(got[i].b - want[i].b) < 0.003f && Mathf.Abs(got[i].a - want[i].a) < 0.003f,
                                  "case " + n + " vertex " + i + ": " + got[i]);
                QuarnEngine.Object.Destroy(o);
            }
        }

        [Test]
        public static IEnumerator AReversedFadeRunsItsWholeLengthFromTheFarEnd()
        {
            GameObject o = Quad("Faded");
            PanelMesh panel = o.AddComponent<PanelMesh>();
            panel.indicesA = new int[] { 0, 1, 2, 3 };
            panel.colorA = new Color(0.2f, 0.4f, 0.6f, 1.0f);
            FadeGroup fade = o.AddComponent<FadeGroup>();
            yield return null;
            Assert.IsFalse(fade.enabled, "idle after start");
            Assert.AreNear(0.0f, fade.hiddenColorA.a, 0.0f, "hidden colour is transparent");
            fade.FadeIn();
            float start = Time.time;
            while (Time.time - start < 0.25f)
                yield return null;
            Assert.IsTrue(panel.colorA.a > 0.2f && panel.colorA.a < 0.9f, "half way in: " + panel.colorA.a);
            fade.FadeOut();
            yield return null;
            Assert.IsTrue(panel.colorA.a > 0.85f, "a reversed fade starts from the visible end: " + panel.colorA.a);
            float outStart = Time.time;
            while (fade.enabled && Time.time - outStart < 2.0f)
                yield return null;
            Assert.IsTrue(Time.time - outStart >= fade.duration - 0.1f, "the whole duration");
            Assert.IsFalse(o.GetComponent<Renderer>() != null && o.GetComponent<Renderer>().enabled, "no renderer shows");
            Assert.AreEqual(fade.visibleColorA, panel.colorA, "the configured colour is back for the next fade");
            QuarnEngine.Object.Destroy(o);
        }

        [Test]
        public static void AHeldTouchBecomesAMoveOnlyWithinItsWindow()
        {
            Match3 board = BoardDrawing.Make("1 2 3", "4 5 6", "1 2 3");
            // seconds since the press, board ready; released, selected
            object[][] cases = {
                new object[] { 1.0f, true, true, 1 }, new object[] { 1.74f, true, true, 1 }, new object[] { 1.8f, true, false, -1 },
                new object[] { 1.0f, false, false, -1 },
            };
            foreach (object[] c in cases)
            {
                board.boardReady = (bool)c[1];
                board.releasePending = false;
                board.selected = new Match3.Int2(-1, -1);
                board.touchPending = true;
                board.pendingTouch = new Match3.Int2(1, 1);
                board.pendingTouchTime = 10.0f;
                board.TakeHeldTouch(10.0f + (float)c[0]);
                string what = "after " + c[0] + " s, ready " + c[1];
                Assert.AreEqual((bool)c[2], board.releasePending, what + ": released");
                Assert.AreEqual((int)c[3], board.selected.x, what + ": selected");
                Assert.AreEqual(!(bool)c[1], board.touchPending, what + ": still held only while busy");
            }
        }

        [Test]
        public static void ALineBoosterTapJustOutsideIsPulledOntoTheEdge()
        {
            // tap, target (x, y) as pulled
            int[][] cases = { new int[] { 9, 4, 8, 4 }, new int[] { -1, 4, 0, 4 }, new int[] { 10, 4, 10, 4 }, new int[] { 3, 9, 3, 8 }, new int[] { 3, -2, 3, -2 } };
            foreach (int[] c in cases)
            {
                Match3.Int2 q = Match3.PullOntoEdge(new Match3.Int2(c[0], c[1]));
                Assert.IsTrue(q.SameAs(new Match3.Int2(c[2], c[3])), "tap (" + c[0] + ", " + c[1] + ") gives " + q);
            }
        }

        [Test]
        public static void TheInspectionTurnsAPieceIntoKind20OnlyInTheEditorsView()
        {
            Match3 board = ShownBoard("1 2", "3 4");
            Match3.Int2 p = new Match3.Int2(1, 0);
            board.editMode = false;
            board.InspectAt(p, true);
            Assert.AreEqual(Match3.PieceKind.Plain, board.GetPiece(p).kind, "mid-level the inspection only logs");
            board.editMode = true;
            board.InspectAt(p, false);
            Assert.AreEqual(Match3.PieceKind.Plain, board.GetPiece(p).kind, "without shift it only logs");
            board.InspectAt(p, true);
            Assert.AreEqual(Match3.PieceKind.K20, board.GetPiece(p).kind, "in the editor with shift: kind 20");
            board.InspectAt(new Match3.Int2(5, 5), true);
        }

        [Test]
        public static void TheHudsFreeSwapIsPlayedOutsideTheEditor()
        {
            Match3 board = BoardDrawing.Make("1 2 3", "4 5 6");
            board.noRefill = true;
            board.SetBoosterMode(4);
            Assert.AreEqual(4, board.boosterMode, "free swap mode");
            board.selected = new Match3.Int2(0, 0);
            Assert.IsTrue(board.AimDrag(new Vector3(0.2f, 0.0f, 0.0f)), "a drag to the right");
            board.SwapPieces(board.selected, board.swapTarget);
            board.ResolveMove();
            Assert.AreEqual("1 2 3 / 5 4 6", BoardDrawing.Draw(board), "the swap stays without a run");
            Assert.AreEqual(0, board.boosterMode, "the free swap is used up");
            Assert.IsTrue(board.moveResolved, "it counts as the move");
        }

        [Test]
        public static void MeshHelpersChangeTheObjectsOwnMesh()
        {
            Mesh shared = new Mesh();
            shared.vertices = new Vector3[] { new Vector3(1, 2, 3), new Vector3(-1, 2, 3), new Vector3(1, -2, 3) };
            shared.triangles = new int[] { 0, 1, 2 };
            GameObject proto = new GameObject("Mesh holder");
            proto.AddComponent<MeshFilter>().mesh = shared;
            GameObject a = (GameObject)QuarnEngine.Object.Instantiate(proto, Vector3.zero, Quaternion.identity);
            GameObject b = (GameObject)QuarnEngine.Object.Instantiate(proto, Vector3.zero, Quaternion.identity);
            ScreenUtil.ScaleMesh(a.transform, new Vector3(2.0f, 3.0f, 1.0f));
            ScreenUtil.ScaleMesh(a.transform, 2.0f, 1.0f, 1.0f);
            Vector3 scaled = a.GetComponent<MeshFilter>().mesh.vertices[0];
            Assert.AreEqual(new Vector3(4, 6, 3), scaled, "cumulative, each axis by its factor");
            Assert.AreEqual(new Vector3(1, 2, 3), b.GetComponent<MeshFilter>().sharedMesh.vertices[0], "the other clone's mesh is untouched");
            Assert.AreEqual(new Vector3(1, 2, 3), shared.vertices[0], "the shared mesh is untouched");
            QuarnEngine.Object.Destroy(a);
            QuarnEngine.Object.Destroy(b);
            QuarnEngine.Object.Destroy(proto);
        }

        [Test]
        public static void TheWorldScaleSpansTheScreensShorterSide()
        {
            ScreenUtil.ComputeWorldScale();
            float h = Screen.height, w = Screen.width;
            float size = h > w ? 0.9f : 0.9f * h / w;
            Assert.AreNear(size, ScreenUtil.GetCamera().orthographicSize, 1e-6f, "orthographic size");
            Assert.AreNear(size * 2.0f / h, ScreenUtil.worldPerPixel, 1e-9f, "world per pixel");
            Vector3 c = ScreenUtil.GetCamera().transform.position;
            Vector3 middle = ScreenUtil.WorldToPixel(c);
            Assert.AreEqual((float)(Screen.width / 2), middle.x, "the camera is at the integer half");
            Assert.AreEqual(1.0f, ScreenUtil.GetUiScale(), "no UI scale on this platform");
        }
    }
}
