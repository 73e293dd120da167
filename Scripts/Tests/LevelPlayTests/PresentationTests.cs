using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // A level's presentation: backgrounds, music, goal texts, banner placements and the clock's start.
    public class PresentationTests
    {
        // The frame's pixel at a board position (read at the end of the frame).
        static Color32 PixelAt(Match3 board, int x, int y) { return PixelAt(board.CellToWorld(new Match3.Int2(x, y))); }

        static Color32 PixelAt(Vector3 world)
        {
            Vector3 p = ScreenUtil.GetCamera().WorldToScreenPoint(world);
            Texture2D grab = new Texture2D(1, 1);
            grab.ReadPixels(new Rect((int)p.x, (int)p.y, 1, 1), 0, 0);
            Color32 c = grab.GetPixels32()[0];
            QuarnEngine.Object.Destroy(grab);
            return c;
        }

        static int Difference(Color32 a, Color32 b) { return Mathf.Abs(a.r - b.r) + Mathf.Abs(a.g - b.g) + Mathf.Abs(a.b - b.b); }

        // The score bar's star marks: none lit when play begins, each lit (popped in over the
        // bar, at its threshold's place) when the score reaches its star, the others still not.
        [Test]
        public static IEnumerator EachStarMarkLightsWhenTheScoreReachesItsStar()
        {
            return Scene.Guard(StarMarkSteps());
        }

        // Level 7 played until its clock runs.
        static IEnumerator Level7()
        {
            IEnumerator begin = Scene.FindAndPlayLevel7();
            while (begin.MoveNext())
                yield return begin.Current;
        }

        // The HUD's digits as drawn: the moves and the score at least 24 pixels high on the
        // 640 x 1136 screen, and scaled with the screen on others: 24 pixels times the shorter
        // side's share of 640 pixels where that is under 640, never less than 24 above it (their
        // drawn glyphs' bounds, the outline glyph beneath excluded). The screen changes under the
        // level in play, as a turned phone or a resized window changes it.
        [Test]
        public static IEnumerator TheHudDigitsAreAtLeast24PixelsHigh()
        {
            return Scene.Guard(DigitSteps());
        }

        static IEnumerator DigitSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            Assert.AreEqual(1136, Screen.height, "the phone's screen");
            int keptW = Screen.width, keptH = Screen.height;
            int[][] screens = { new[] { 640, 1136 }, new[] { 750, 1334 }, new[] { 768, 1024 }, new[] { 320, 480 }, new[] { 480, 854 }, new[] { 640, 1136 } };
            try
            {
                foreach (int[] s in screens)
                {
                    string key = s[0] + "x" + s[1];
                    if (Screen.width != s[0] || Screen.height != s[1])
                    {
                        Screen.SetResolution(s[0], s[1], true);
                        IEnumerator settle = Scene.Frames(3);
                        while (settle.MoveNext())
                            yield return settle.Current;
                    }
                    Assert.AreEqual(key, Screen.width + "x" + Screen.height, key + ": the screen");
                    float least = 24.0f * Mathf.Min(1.0f, Mathf.Min(s[0], s[1]) / 640.0f);
                    AtlasSprite[][] pairs = { Scene.session.movesLabels, Scene.session.scoreLabels };
                    foreach (AtlasSprite[] pair in pairs)
                    {
                        // The number this screen shows (a wide screen shows the wide one).
                        AtlasSprite label = null;
                        foreach (AtlasSprite candidate in pair)
                            if (candidate != null && candidate.gameObject.activeInHierarchy && candidate.frontGlyphs != null && candidate.frontGlyphs.Length > 0)
                                label = candidate;
                        Assert.IsTrue(label != null, key + ": a HUD number with its glyphs");
                        foreach (GameObject glyph in label.frontGlyphs)
                        {
                            Renderer r = glyph != null ? glyph.GetComponent<Renderer>() : null;
                            Assert.IsTrue(r != null && r.enabled && glyph.activeInHierarchy, key + ", " + label.name + ": a drawn glyph");
                            Camera c = ScreenUtil.GetCamera();
                            float high = c.WorldToScreenPoint(r.bounds.max).y - c.WorldToScreenPoint(r.bounds.min).y;
                            Assert.IsTrue(high >= least - 0.01f, key + ", " + label.name + " \"" + label.text + "\": a digit " + high + " pixels high, at least " + least);
                        }
                    }
                }
            }
            finally
            {
                Screen.SetResolution(keptW, keptH, true);
            }
            IEnumerator back = Scene.Frames(3);
            while (back.MoveNext())
                yield return back.Current;
        }

        static bool Lit(GameObject mark) { return mark.activeInHierarchy && mark.GetComponent<Renderer>().enabled; }

        static IEnumerator StarMarkSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            PlaySession session = Scene.session;
            GameObject[] marks = session.starMarkers;
            for (int k = 0; k < 3; k++)
                Assert.IsFalse(Lit(marks[k]), "star mark " + (k + 1) + " unlit at the start");
            int[] thresholds = { session.settings.starScore1, session.settings.starScore2, session.settings.starScore3 };
            for (int k = 0; k < 3; k++)
            {
                session.SetScore(thresholds[k] - 1);
                Assert.IsFalse(Lit(marks[k]), "star mark " + (k + 1) + " unlit one point short");
                session.SetScore(thresholds[k]);
                IEnumerator settle = Scene.Frames(60);
                while (settle.MoveNext())
                    yield return settle.Current;
                for (int j = 0; j < 3; j++)
                    Assert.AreEqual(j <= k, Lit(marks[j]), "at star " + (k + 1) + "'s score, star mark " + (j + 1));
                Bounds b = marks[k].GetComponent<Renderer>().bounds;
                Camera c = ScreenUtil.GetCamera();
                Vector3 p = c.WorldToScreenPoint(b.center);
                Assert.IsTrue(p.x > 0 && p.x < Screen.width && p.y > Screen.height / 2 && b.extents.x > 4 * ScreenUtil.worldPerPixel,
                              "star mark " + (k + 1) + " drawn on the bar at " + p);
            }
        }

        // The score bar as a level shows it before its first move: emptied by the level flow's
        // first step, which opens the pre-level panel, and by a reset run while the board still
        // simulates (a bar that a level before filled is drawn empty; probed three quarters
        // along the bar, where no star mark sits).
        [Test(ReadsPixels = true)]
        public static IEnumerator TheScoreBarStartsEmptyUnderThePreLevelPanelAndAfterAReset()
        {
            return Scene.Guard(EmptyBarSteps());
        }

        static void ResetUnderTheSimulatingBoard()
        {
            bool was = Scene.board.simulating;
            Scene.board.simulating = true;
            try
            {
                Scene.session.ResetLevelState();
            }
            finally
            {
                Scene.board.simulating = was;
            }
        }

        static IEnumerator EmptyBarSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            PlaySession session = Scene.session;
            Renderer bar = session.scoreBar.GetComponent<Renderer>();
            Bounds full = bar.bounds;
            Vector3 probe = new Vector3(full.min.x + 1.5f * full.extents.x, full.center.y, full.center.z);
            string[] ways = { "the pre-level panel", "a reset under the simulating board" };
            try
            {
                for (int way = 0; way < ways.Length; way++)
                {
                    session.SetScore(session.settings.starScore3 * 2);
                    yield return new WaitForEndOfFrame();
                    Color32 filled = PixelAt(probe);
                    if (way == 0)
                        session.BeginFromLevelFile();
                    else
                        ResetUnderTheSimulatingBoard();
                    yield return new WaitForEndOfFrame();
                    Color32 emptied = PixelAt(probe);
                    Assert.IsTrue(Difference(filled, emptied) > 60, ways[way] + ": the bar's track shows where the fill was, " + filled + " then " + emptied);
                    Scene.hud.ShowPreLevelPanel(false);
                    Scene.hud.EnterPlayState();
                }
            }
            finally
            {
                Scene.hud.ShowPreLevelPanel(false);
            }
        }

        // The mask around the board: a piece look or a rocket one row above the board's top
        // edge (where entering pieces and the up rockets' ends are) or one row below its bottom
        // leaves the frame as it was; with the mask off the same look shows there.
        [Test(ReadsPixels = true)]
        public static IEnumerator LooksAboveAndBelowTheBoardAreMaskedOut()
        {
            return Scene.Guard(MaskSteps());
        }

        static IEnumerator MaskSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            Match3 board = Scene.board;
            BoardMask mask = QuarnEngine.Object.FindObjectOfType<BoardMask>();
            Assert.IsTrue(mask != null, "the play scene's board mask");
            Renderer shade = mask.GetComponent<Renderer>();
            GameObject[] looks = { board.piecePrefabs[1], board.rocketPrefab };
            Vector3[] places = { board.CellToWorld(4, board.height), board.CellToWorld(4, -1) };
            for (int l = 0; l < looks.Length; l++)
                for (int p = 0; p < places.Length; p++)
                {
                    string what = looks[l].name + (p == 0 ? " a row above the board" : " a row below it");
                    Vector3 at = places[p];
                    yield return new WaitForEndOfFrame();
                    Color32 before = PixelAt(at);
                    at.z = l == 0 ? 0.0f : -0.05f;
                    // A piece look is a plane the board turns to face the camera; the rocket
                    // turns its own dart.
                    Quaternion turn = l == 0 ? Quaternion.Euler(90.0f, 180.0f, 0.0f) : Quaternion.identity;
                    GameObject o = (GameObject)QuarnEngine.Object.Instantiate(looks[l], at, turn);
                    try
                    {
                        yield return new WaitForEndOfFrame();
                        Color32 masked = PixelAt(places[p]);
                        shade.enabled = false;
                        yield return new WaitForEndOfFrame();
                        Color32 shown = PixelAt(places[p]);
                        Assert.IsTrue(Difference(before, masked) < 12, what + ": masked out, " + before + " then " + masked);
                        Assert.IsTrue(Difference(before, shown) > 60, what + ": shown without the mask, " + before + " then " + shown);
                    }
                    finally
                    {
                        shade.enabled = true;
                        QuarnEngine.Object.Destroy(o);
                    }
                }
        }

        // The frame's strips of the board's cells as drawn (the tiles' clones keep their names).
        static Renderer[] FrameStrips()
        {
            System.Collections.Generic.List<Renderer> strips = new System.Collections.Generic.List<Renderer>();
            foreach (Renderer r in QuarnEngine.Object.FindObjectsOfType<Renderer>())
                if (r.enabled && r.gameObject.activeInHierarchy && r.gameObject.name.StartsWith("Frame Tile") && r.gameObject.name.EndsWith(" Strip"))
                    strips.Add(r);
            return strips.ToArray();
        }

        static void ShowStrips(Renderer[] strips, bool on)
        {
            foreach (Renderer r in strips)
                r.enabled = on;
        }

        // Upright screens of phones and tablets (the halved large tablet among them): the board
        // lays itself out again for each. On each, a piece entering from the row above, standing
        // across the board's top edge, shows only below that edge: over the frame's top strip the
        // strip shows, above it the mask, and inside the top row the piece as drawn with no frame
        // and no mask. No strip stands inside the board's cells, so a top-row (or side) piece
        // shows whole next to the frame; every strip is a frame's width (at the interface's
        // scale) thick.
        [Test(ReadsPixels = true)]
        public static IEnumerator APieceEnteringFromAboveShowsFromTheBoardsTopEdgeOnEachScreen()
        {
            return Scene.Guard(EnteringSteps());
        }

        // Waits (at most 1200 frames) until the shake after a new layout is over (the hint
        // search it calls comes 1.5 s after it) and every piece's object stands at its cell's
        // centre, with a few frames more.
        static IEnumerator Settled(Match3 board)
        {
            float over = Time.time + 1.6f;
            for (int frame = 0; frame < 1200; frame++)
            {
                yield return null;
                if (Time.time < over)
                    continue;
                bool still = true;
                float tolerance = 0.25f * ScreenUtil.worldPerPixel;
                for (int x = 0; x < board.width && still; x++)
                    for (int y = 0; y < board.height && still; y++)
                    {
                        Match3.Int2 p = new Match3.Int2(x, y);
                        GameObject o = board.GetPiece(p).pieceObject;
                        if (o == null)
                            continue;
                        Vector3 d = o.transform.position - board.CellToWorld(p);
                        still = Mathf.Abs(d.x) <= tolerance && Mathf.Abs(d.y) <= tolerance;
                    }
                if (still)
                    break;
            }
            IEnumerator more = Scene.Frames(3);
            while (more.MoveNext())
                yield return more.Current;
        }

        static IEnumerator EnteringSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            Match3 board = Scene.board;
            BoardMask mask = QuarnEngine.Object.FindObjectOfType<BoardMask>();
            Assert.IsTrue(mask != null, "the play scene's board mask");
            Renderer shade = mask.GetComponent<Renderer>();
            int keptW = Screen.width, keptH = Screen.height;
            // The hint's pulse held off, its markers gone: the pixels compared frame to frame
            // stand still.
            board.SetPulseResumeTime(Time.time + 1.0e6f);
            board.RemoveHintMarkers();
            int[][] screens = { new[] { 640, 1136 }, new[] { 750, 1334 }, new[] { 768, 1024 }, new[] { 320, 480 }, new[] { 1024, 1366 } };
            try
            {
                foreach (int[] s in screens)
                {
                    string key = s[0] + "x" + s[1];
                    if (Screen.width != s[0] || Screen.height != s[1])
                    {
                        Screen.SetResolution(s[0], s[1], true);
                        // The board lays out and rebuilds its cells on the next update and shakes
                        // its pieces (each flies to another cell and back), the mask follows in a
                        // late update: the probes wait until every piece is back at its cell.
                        IEnumerator settle = Settled(board);
                        while (settle.MoveNext())
                            yield return settle.Current;
                    }
                    Assert.AreEqual(key, Screen.width + "x" + Screen.height, key + ": the screen");
                    float pixel = ScreenUtil.worldPerPixel, ui = ScreenUtil.GetUiScale();
                    float halfW = 0.5f * Mathf.Abs(board.cellAspect.x) * pixel, halfH = 0.5f * Mathf.Abs(board.cellAspect.y) * pixel;
                    Vector3 first = board.CellToWorld(0, 0), last = board.CellToWorld(board.width - 1, board.height - 1);
                    float cellsLeft = first.x - halfW, cellsRight = last.x + halfW, cellsBottom = first.y - halfH, cellsTop = last.y + halfH;
                    float thick = mask.frameWidth * ui * pixel;

                    Renderer[] strips = FrameStrips();
                    Assert.IsTrue(strips.Length >= 4 * 9, key + ": the frame's strips around the board, " + strips.Length);
                    foreach (Renderer r in strips)
                    {
                        Bounds b = r.bounds;
                        float inX = Mathf.Min(b.max.x, cellsRight) - Mathf.Max(b.min.x, cellsLeft);
                        float inY = Mathf.Min(b.max.y, cellsTop) - Mathf.Max(b.min.y, cellsBottom);
                        Assert.IsTrue(inX <= 0.5f * pixel || inY <= 0.5f * pixel,
                                      key + ": " + r.gameObject.name + " reaches " + inX / pixel + " x " + inY / pixel + " pixels into the cells");
                        float across = 2.0f * Mathf.Min(b.extents.x, b.extents.y);
                        Assert.AreNear(thick / pixel, across / pixel, 0.5f, key + ": " + r.gameObject.name + "'s thickness in pixels");
                    }

                    // The points probed: in the top row's cell 1.5 pixels below the top edge, in
                    // the middle of the top strip, 3 pixels above the strip (in the second column,
                    // clear of the score bar, which at 320x480 stands over the top strip), and
                    // beside the outer columns 1.5 pixels inside their cells.
                    Vector3 top = board.CellToWorld(1, board.height - 1);
                    Vector3 inside = new Vector3(top.x, cellsTop - 1.5f * pixel, 0.0f);
                    Vector3 band = new Vector3(top.x, cellsTop + 0.5f * thick, 0.0f);
                    Vector3 above = new Vector3(top.x, cellsTop + thick + 3.0f * pixel, 0.0f);
                    Vector3 middle = board.CellToWorld(0, board.height / 2);
                    Vector3 leftInside = new Vector3(cellsLeft + 1.5f * pixel, middle.y, 0.0f);
                    Vector3 rightInside = new Vector3(cellsRight - 1.5f * pixel, middle.y, 0.0f);
                    Vector3[] cellPoints = { inside, leftInside, rightInside };
                    string[] cellNames = { "the top row's piece at its top edge", "the left column's piece at its edge", "the right column's piece at its edge" };

                    yield return new WaitForEndOfFrame();
                    Color32 frame = PixelAt(band), mask0 = PixelAt(above);
                    Color32[] framed = new Color32[cellPoints.Length];
                    for (int i = 0; i < cellPoints.Length; i++)
                        framed[i] = PixelAt(cellPoints[i]);
                    ShowStrips(strips, false);
                    yield return new WaitForEndOfFrame();
                    for (int i = 0; i < cellPoints.Length; i++)
                    {
                        Color32 bare = PixelAt(cellPoints[i]);
                        Assert.IsTrue(Difference(framed[i], bare) < 12, key + ": " + cellNames[i] + " is not cut by the frame, " + bare + " then " + framed[i]);
                    }
                    ShowStrips(strips, true);

                    // A round piece (its figure covers the probed points), in front of the top
                    // row's own piece, behind the mask and the frame.
                    Vector3 at = new Vector3(top.x, cellsTop, -0.02f);
                    GameObject piece = (GameObject)QuarnEngine.Object.Instantiate(board.piecePrefabs[5], at, Quaternion.Euler(90.0f, 180.0f, 0.0f));
                    try
                    {
                        yield return new WaitForEndOfFrame();
                        Color32 pieceIn = PixelAt(inside), pieceBand = PixelAt(band), pieceAbove = PixelAt(above);
                        ShowStrips(strips, false);
                        shade.enabled = false;
                        yield return new WaitForEndOfFrame();
                        Color32 bareIn = PixelAt(inside), bareBand = PixelAt(band), bareAbove = PixelAt(above);
                        Assert.IsTrue(Difference(frame, bareBand) > 60 && Difference(mask0, bareAbove) > 60,
                                      key + ": the entering piece reaches over the frame and above it, " + bareBand + ", " + bareAbove);
                        Assert.IsTrue(Difference(bareIn, pieceIn) < 12, key + ": the entering piece shows inside the top row, " + bareIn + " then " + pieceIn);
                        Assert.IsTrue(Difference(frame, pieceBand) < 12, key + ": the top strip covers the entering piece, " + frame + " then " + pieceBand);
                        Assert.IsTrue(Difference(mask0, pieceAbove) < 12, key + ": the mask covers it above the frame, " + mask0 + " then " + pieceAbove);
                    }
                    finally
                    {
                        ShowStrips(strips, true);
                        shade.enabled = true;
                        QuarnEngine.Object.Destroy(piece);
                    }
                }
            }
            finally
            {
                Screen.SetResolution(keptW, keptH, true);
                board.SetPulseResumeTime(Time.time);
            }
            IEnumerator back = Scene.Until(Time.time + 1.0f, 240);
            while (back.MoveNext())
                yield return back.Current;
        }

        // The boosters' animations and the colour bomb's flight have their content: each
        // booster animation, the level's two fail animations, its out-of-moves animation and
        // its centre effect play their clip over their place (probed there at the clip's middle
        // frame, it changes while the clip plays; a frame of each is saved then) and end; the
        // flight has its flying effect and a drawn look; the blocker shows its crate and the
        // animated piece looks have their clips.
        [Test(ReadsPixels = true)]
        public static IEnumerator TheBoosterAnimationsAndTheColourFlightShow()
        {
            return Scene.Guard(EffectSteps());
        }

        static IEnumerator EffectSteps()
        {
            IEnumerator level = Level7();
            while (level.MoveNext())
                yield return level.Current;
            Match3 board = Scene.board;
            PlaySession session = Scene.session;
            Transform centre = session.centreEffect != null && session.centreEffect.transform.childCount > 0 ? session.centreEffect.transform.GetChild(0) : null;
            MeshAnimation[] animations = { board.rowBoosterAnimation, board.columnBoosterAnimation, board.dropBoosterAnimation, board.pieceBoosterAnimation,
                                           session.failAnimationA, session.failAnimationB, session.outOfMovesAnimation,
                                           centre != null ? centre.GetComponent<MeshAnimation>() : null };
            string[] names = { "row booster", "column booster", "drop booster", "piece booster", "first fail", "second fail", "out-of-moves", "centre effect" };
            string[] files = { "booster-row", "booster-column", "booster-drop", "booster-piece", "fail-a", "fail-b", "out-of-moves", "centre-effect" };
            for (int i = 0; i < animations.Length; i++)
            {
                MeshAnimation a = animations[i];
                string what = "the " + names[i] + " animation";
                Assert.IsTrue(a != null && a.atlas != null, what + ": its atlas");
                yield return new WaitForEndOfFrame();
                bool atCentre = i == animations.Length - 1;
                Color32 before = PixelAt(atCentre ? board.CellToWorld(4, 4) : a.transform.position);
                if (atCentre)
                {
                    // The centre effect pops in at the board's middle and starts its clip a
                    // moment later, as the session shows it.
                    session.ShowCenterEffect();
                    for (int f = 0; f < 60 && !a.playing; f++)
                        yield return null;
                    Assert.IsTrue(a.playing && a.clip != null, what + ": its clip plays");
                }
                else
                {
                    Assert.IsTrue(a.clipAsset != null, what + ": its clip");
                    a.gameObject.SetActive(true);
                    a.Play();
                    Assert.IsTrue(a.playing && a.clip != null, what + ": its clip plays");
                }
                int middle = a.clip.frameCount / 2;
                for (int f = 0; f < 240 && a.playing && a.frameIndex < middle; f++)
                    yield return null;
                yield return new WaitForEndOfFrame();
                Color32 during = PixelAt(a.transform.position);
                IEnumerator save = Screenshots.Save(files[i] + "-mid.png");
                while (save.MoveNext())
                    yield return save.Current;
                Assert.IsTrue(Difference(before, during) > 40, what + "'s clip shows: " + before + " then " + during);
                for (int f = 0; f < 240 && a.playing; f++)
                    yield return null;
                Assert.IsFalse(a.playing, what + "'s clip ends");
                GameObject[] shownParts = a.GetPartObjects();
                Assert.IsTrue(shownParts != null && shownParts.Length == a.clip.partCount, what + ": a part for each of its clip's parts");
                foreach (GameObject part in shownParts)
                    Assert.IsFalse(part != null && part.activeSelf, what + " hides its parts when it ends");
            }
            Assert.IsTrue(board.colourFlightPrefab != null, "the colour bomb's flight");
            Vector3 at = board.CellToWorld(4, 4);
            at.z -= 0.1f;
            yield return new WaitForEndOfFrame();
            Color32 ground = PixelAt(at);
            GameObject flight = (GameObject)QuarnEngine.Object.Instantiate(board.colourFlightPrefab, at, Quaternion.identity);
            try
            {
                FlyingEffect effect = flight.GetComponent<FlyingEffect>();
                Assert.IsTrue(effect != null && effect.duration > 0, "the flight's flying effect");
                yield return new WaitForEndOfFrame();
                Color32 drawn = PixelAt(at);
                Assert.IsTrue(Difference(ground, drawn) > 40, "the flight's look drawn: " + ground + " then " + drawn);
            }
            finally
            {
                QuarnEngine.Object.Destroy(flight);
            }
            // The blocker's look is its crate: brown wood at its centre, where the board's
            // ground is blue.
            GameObject crate = (GameObject)QuarnEngine.Object.Instantiate(board.piecePrefabs[49], at, Quaternion.Euler(90.0f, 180.0f, 0.0f));
            try
            {
                yield return new WaitForEndOfFrame();
                Color32 wood = PixelAt(at + new Vector3(8.0f, 0.0f, 0.0f) * ScreenUtil.worldPerPixel);
                IEnumerator save = Screenshots.Save("look-49-crate.png");
                while (save.MoveNext())
                    yield return save.Current;
                Assert.IsTrue(wood.r > 120 && wood.r > wood.g + 30 && wood.g > wood.b + 20, "the blocker's crate drawn: " + wood);
            }
            finally
            {
                QuarnEngine.Object.Destroy(crate);
            }
            // The levels' other blockers and fixed pieces (broken crate, rock, timer bombs,
            // charge, swap, shield, spark, stone, steel block) and a row and a column charge
            // piece, laid over two rows of the board with its own pieces and cells hidden and
            // turned as the board turns its looks: each drawn where it lies, 8 pixels left of
            // its centre.
            int[] fixedLooks = { 50, 81, 83, 85, 87, 88, 89, 90, 91, 92, 93, 59, 65 };
            Vector3 probe = new Vector3(-8.0f, 0.0f, 0.0f) * ScreenUtil.worldPerPixel;
            Vector3[] places = new Vector3[fixedLooks.Length];
            Color32[] grounds = new Color32[fixedLooks.Length];
            GameObject[] laid = new GameObject[fixedLooks.Length];
            for (int k = 0; k < fixedLooks.Length; k++)
            {
                places[k] = board.CellToWorld(k % 7 + 1, 3 + 2 * (k / 7));
                places[k].z -= 0.1f;
            }
            board.boardRoot.gameObject.SetActive(false);
            try
            {
                yield return new WaitForEndOfFrame();
                for (int k = 0; k < fixedLooks.Length; k++)
                    grounds[k] = PixelAt(places[k] + probe);
                for (int k = 0; k < fixedLooks.Length; k++)
                    laid[k] = (GameObject)QuarnEngine.Object.Instantiate(board.piecePrefabs[fixedLooks[k]], places[k],
                                                                         board.boardRoot.rotation * Quaternion.Euler(90.0f, 180.0f, 0.0f));
                yield return new WaitForEndOfFrame();
                IEnumerator save = Screenshots.Save("looks-blockers.png");
                while (save.MoveNext())
                    yield return save.Current;
                for (int k = 0; k < fixedLooks.Length; k++)
                {
                    Color32 drawn = PixelAt(places[k] + probe);
                    Assert.IsTrue(Difference(grounds[k], drawn) > 40, "look " + fixedLooks[k] + " drawn where it lies: " + grounds[k] + " then " + drawn);
                }
            }
            finally
            {
                board.boardRoot.gameObject.SetActive(true);
                foreach (GameObject o in laid)
                    if (o != null)
                        QuarnEngine.Object.Destroy(o);
            }
            // The looks that animate (an area bomb, a cycling piece) play their looping clip:
            // its first spark is drawn where its quad lies, and gone with the parts switched off.
            int[] animated = { 19, 31 };
            foreach (int index in animated)
            {
                GameObject look = (GameObject)QuarnEngine.Object.Instantiate(board.piecePrefabs[index], at, Quaternion.Euler(90.0f, 180.0f, 0.0f));
                try
                {
                    IEnumerator settle = Scene.Frames(3);
                    while (settle.MoveNext())
                        yield return settle.Current;
                    MeshAnimation a = look.GetComponent<MeshAnimation>();
                    string what = "look " + index + "'s animation";
                    Assert.IsTrue(a != null && a.clip != null && a.playing && a.loop, what + ": its clip loops");
                    GameObject[] parts = a.GetPartObjects();
                    Assert.IsTrue(parts != null && parts.Length > 0 && parts[0] != null, what + ": its parts");
                    a.Pause();
                    Vector3 spark = Vector3.zero;
                    foreach (Vector3 v in parts[0].GetComponent<MeshFilter>().mesh.vertices)
                        spark += 0.25f * v;
                    spark = parts[0].transform.TransformPoint(spark);
                    yield return new WaitForEndOfFrame();
                    Color32 shown = PixelAt(spark);
                    IEnumerator save = Screenshots.Save("look-" + index + "-spark.png");
                    while (save.MoveNext())
                        yield return save.Current;
                    parts[0].SetActive(false);
                    yield return new WaitForEndOfFrame();
                    Color32 hidden = PixelAt(spark);
                    Assert.IsTrue(Difference(shown, hidden) > 40, what + ": its spark drawn, " + shown + " then " + hidden);
                }
                finally
                {
                    QuarnEngine.Object.Destroy(look);
                }
            }
        }

        // In the row booster's mode the swipe trail lights the row under the finger (the row bar
        // of the scene's row and column highlight), not its column; leaving the mode gives the
        // highlight its column bar back.
        [Test(ReadsPixels = true)]
        public static IEnumerator TheRowBoostersTrailLightsTheRowUnderTheFinger() { return Scene.Guard(TheRowBoostersTrailLightsTheRowUnderTheFingerSteps()); }

        static IEnumerator TheRowBoostersTrailLightsTheRowUnderTheFingerSteps()
        {
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
            Match3 board = Scene.board;
            // Panels a test before may have left are closed.
            Scene.hud.CloseAllPanels();
            Scene.hud.ShowPreLevelPanel(false);
            Scene.hud.EnterPlayState();
            IEnumerator closed = Scene.Until(Time.time + 0.8f, 90);
            while (closed.MoveNext())
                yield return closed.Current;
            RowColumnHighlight h = QuarnEngine.Object.FindObjectOfType<RowColumnHighlight>();
            Assert.IsTrue(h != null && board.swipeTrail != null, "the scene's highlight and trail");
            bool flag = GameState.boosterModeFlag;
            GameState.boosterModeFlag = true;
            board.hintTime = Time.time + 100.0f;
            try
            {
                board.SetBoosterMode(3);
                yield return null;
                Assert.IsTrue(h.showRow && !h.showColumn, "the row band, not the column");
                yield return new WaitForEndOfFrame();
                // The finger on the bottom row; the probes on its row and its column's top, which
                // no panel a test before may have left covers.
                Color32 rowBefore = PixelAt(board, 7, 0), columnBefore = PixelAt(board, 2, 8);
                Vector3 finger = ScreenUtil.GetCamera().WorldToScreenPoint(board.CellToWorld(new Match3.Int2(2, 0)));
                PlayerHooks.PointerTouch(0, finger.x, Screen.height - finger.y);
                IEnumerator wait = Scene.Frames(45);
                while (wait.MoveNext())
                    yield return wait.Current;
                yield return new WaitForEndOfFrame();
                Color32 rowLit = PixelAt(board, 7, 0), columnLit = PixelAt(board, 2, 8);
                IEnumerator saved = Screenshots.Save("row-booster-trail.png");
                while (saved.MoveNext())
                    yield return saved.Current;
                Assert.IsTrue(h.fade > 0.9f, "faded in under the held finger: " + h.fade);
                Assert.AreNear(board.CellToWorld(new Match3.Int2(4, 0)).y, h.rowCentre.transform.parent.position.y, 1e-4f, "the row bar on the finger's row");
                Assert.IsTrue(Difference(rowLit, rowBefore) > 20, "the row lit across the board: " + rowBefore + " then " + rowLit);
                Assert.IsTrue(Difference(columnLit, columnBefore) <= 6, "the finger's column not lit: " + columnBefore + " then " + columnLit);
                board.SetBoosterMode(0);
                Assert.IsTrue(h.showColumn && !h.showRow, "the highlight's own bars back");
            }
            finally
            {
                PlayerHooks.PointerTouch(2, 5.0f, 5.0f);
                GameState.boosterModeFlag = flag;
            }
            yield return null;
            yield return null;
        }

        [Test]
        public static void EachGroupOfFifteenLevelsHasItsBackground()
        {
            object[,] table = {
                { 1, "first" }, { 15, "first" }, { 16, "default" }, { 30, "default" }, { 31, "group01" }, { 45, "group01" },
                { 46, "group02" }, { 151, "group09" }, { 211, "group13" }, { 225, "group13" }, { 226, "default" }, { 230, "default" },
            };
            for (int i = 0; i < table.GetLength(0); i++)
                Assert.AreEqual(table[i, 1], PlaySession.BackgroundName((int)table[i, 0], true), "level " + table[i, 0]);
            Assert.AreEqual("default", PlaySession.BackgroundName(5, false), "no level file: the default");
        }

        [Test]
        public static void EveryBackgroundNameIsATextureOfTheBundle()
        {
            for (int level = 1; level <= 240; level++)
            {
                string name = PlaySession.BackgroundPrefix + PlaySession.BackgroundName(level, true);
                Texture t = Resources.Load(name, typeof(Texture)) as Texture;
                Assert.IsTrue(t != null, "the texture " + name);
            }
        }

        [Test]
        public static void TheThreeMusicTracksAreAudioSourcesWithClipsAndAMissingOneWarns()
        {
            for (int track = 0; track < 3; track++)
            {
                PlaySession session = Bare.Flow();
                session.StartMusic(track);
                Assert.IsTrue(session.music != null && session.music.clip != null, "music track " + (track + 1));
                session.StartMusic(2 - track);
                Assert.IsTrue(session.musicStarted, "once per level flow");
            }
            using (LogCapture log = new LogCapture())
            {
                PlaySession session = Bare.Flow();
                session.StartMusic(8);
                Assert.IsTrue(session.music == null, "no music");
                Assert.IsTrue(log.Has("No music resource music/level9"), "a warning: " + log.All);
            }
        }

        [Test]
        public static void TheGoalDescriptionFollowsTheLevelsKind()
        {
            TextTable.Load(LanguageCode.English);
            LevelSettings s = new LevelSettings();
            s.moveLimit = 25;
            s.starScore1 = 3300;
            string score = PlaySession.DescribeGoals(s);
            Assert.Contains("3300", score, "the score target");
            Assert.Contains("25", score, "the moves");
            s.timeLimit = 90;
            string time = PlaySession.DescribeGoals(s);
            Assert.Contains("90", time, "the seconds of a time level");
            Assert.IsTrue(time != score, "its own text");
            s = new LevelSettings();
            s.dropTarget = 4;
            Assert.AreEqual(TextTable.Get(TextKeys.DropGoal), PlaySession.DescribeGoals(s), "goal pieces");
            s.itemTarget2 = 3;
            Assert.AreEqual(TextTable.Get(TextKeys.ItemGoal), PlaySession.DescribeGoals(s), "items before goal pieces");
            s.specialTarget1 = 7;
            Assert.AreEqual(TextTable.Get(TextKeys.OddTargets), PlaySession.DescribeGoals(s), "odd special targets");
            s.specialTarget1 = 10;
            Assert.AreEqual(TextTable.Get(TextKeys.SpecialGoal), PlaySession.DescribeGoals(s), "special targets");
            s = new LevelSettings();
            s.comboGoal3 = new int[] { 1, 1, 2 };
            Assert.AreEqual(TextTable.Get(TextKeys.SpecialGoal), PlaySession.DescribeGoals(s), "combination goals");
        }

        // The level start's strip and the panels name the same goal, the one the level is won
        // by: a time level of floor tiles its floor tiles and seconds (its score decides
        // nothing), a goal-pieces level its goal pieces (it has no floor tiles, so it is a
        // score level too, which must not make it read as a plain score level).
        [Test]
        public static void TheLevelStartAndThePanelsNameTheGoalTheLevelIsWonBy()
        {
            TextTable.Load(LanguageCode.English);
            // name, move limit, time limit, floor tiles, goal pieces, special target; the panels'
            // text (null: the strip's), the strip's text, its icon, its music track.
            string items = TextTable.Get(TextKeys.ItemGoal), floors = TextTable.Get(TextKeys.DropGoal), specials = TextTable.Get(TextKeys.SpecialGoal);
            object[][] cases = {
                new object[] { "score in moves", 25, 0, 0, 0, 0, null, "Score 3300 points in 25 moves!", GoalTexts.ScoreIcon, 1 },
                new object[] { "score in time", 0, 90, 0, 0, 0, null, "Score 3300 points in 90 seconds!", GoalTexts.TimeIcon, 0 },
                new object[] { "floor tiles in moves", 25, 0, 12, 0, 0, null, floors, GoalTexts.DropIcon, 1 },
                new object[] { "floor tiles in time", 0, 90, 12, 0, 0, null, "Clear all the floor tiles in 90 seconds!", GoalTexts.TimeIcon, 0 },
                new object[] { "goal pieces in moves", 25, 0, 0, 2, 0, null, items, GoalTexts.ItemIcon, 2 },
                new object[] { "goal pieces in time", 0, 90, 0, 2, 0, "Bring the goal pieces out in 90 s!", "Bring the goal pieces out in 90s!", GoalTexts.TimeIcon, 0 },
                new object[] { "specials", 25, 0, 0, 0, 20, null, specials, GoalTexts.SpecialIcon, 1 },
            };
            foreach (object[] c in cases)
            {
                string name = (string)c[0];
                LevelSettings s = new LevelSettings();
                s.starScore1 = 3300;
                s.moveLimit = (int)c[1];
                s.timeLimit = (int)c[2];
                s.dropTarget = (int)c[3];
                s.itemTarget1 = (int)c[4];
                s.specialTarget3 = (int)c[5];
                // The level flow's own flags: a level without floor tiles is a score level.
                GoalIntro start = GoalTexts.Intro(PlaySession.Goals(s), false, s.dropTarget == 0, TextTable.Get);
                Assert.AreEqual((string)(c[6] ?? c[7]), PlaySession.DescribeGoals(s), name + ": the panels' text");
                Assert.AreEqual((string)c[7], start.text, name + ": the start's text");
                Assert.AreEqual((int)c[8], start.icon, name + ": the start's icon");
                Assert.AreEqual((int)c[9], start.track, name + ": the music");
            }
        }

        // The board's animated looks (area bombs, colour-cycling pieces) draw their parts from
        // the figures' atlas that the play scene carries, which they name: a look made on the
        // board takes the scene's atlas and logs nothing (a look naming none took the first
        // tagged atlas and said so, dozens of times a level).
        [Test]
        public static IEnumerator TheBoardsAnimatedLooksTakeTheScenesFiguresAtlasQuietly()
        {
            return Scene.Guard(AtlasSteps());
        }

        static IEnumerator AtlasSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameObject figures = GameObject.Find("Figures");
            Assert.IsTrue(figures != null && figures.GetComponent<PackedImage>() != null, "the scene's figures atlas");
            int animated = 0;
            using (LogCapture log = new LogCapture())
            {
                foreach (GameObject look in Scene.board.piecePrefabs)
                {
                    if (look == null || look.GetComponent<MeshAnimation>() == null)
                        continue;
                    animated++;
                    GameObject made = (GameObject)QuarnEngine.Object.Instantiate(look, Vector3.zero, Quaternion.identity);
                    yield return null;
                    Assert.IsTrue(made.GetComponent<MeshAnimation>().GetAtlas() == figures.GetComponent<PackedImage>(), look.name + ": the scene's atlas");
                    QuarnEngine.Object.Destroy(made);
                }
                Assert.IsFalse(log.Has("atlas"), "nothing logged of an atlas: " + log.All);
            }
            Assert.AreEqual(12, animated, "the animated looks: six area bombs and six cycling pieces");
            Assert.IsTrue(GameObject.Find("Figures") == figures && GameObject.FindGameObjectsWithTag(MeshAnimation.atlasTag).Length == 1,
                          "no second figures atlas was made");
        }

        static string Describe(float[] p) { return p == null ? "null" : p[0] + " " + p[1] + " " + p[2]; }

        [Test]
        public static void BannersArePlacedByLanguage()
        {
            string before = TextTable.currentLanguage;
            try
            {
                TextTable.currentLanguage = LanguageCode.English;
                Assert.AreEqual("1 0.2 0", Describe(PlaySession.Placement(PlaySession.BannerPlacement.ExtraMoves, 0)), "English extra moves");
                TextTable.currentLanguage = LanguageCode.French;
                Assert.AreEqual("0.9 0.225 0", Describe(PlaySession.Placement(PlaySession.BannerPlacement.TimeUp, 0)), "French time up");
                Assert.AreEqual("1 0.2 0", Describe(PlaySession.Placement(PlaySession.BannerPlacement.GoalsMet, 0)), "goals met in any language");
                TextTable.currentLanguage = LanguageCode.German;
                Assert.AreEqual("0.9 0.06 0", Describe(PlaySession.Placement(PlaySession.BannerPlacement.Hint, 1)), "German hint 1");
                Assert.AreEqual("null", Describe(PlaySession.Placement(PlaySession.BannerPlacement.Hint, 4)), "German hint 4 keeps the layout");
                TextTable.currentLanguage = LanguageCode.Italian;
                Assert.AreEqual("0.75 0 -0.075", Describe(PlaySession.Placement(PlaySession.BannerPlacement.BoosterC, 0)), "Italian booster C");
                TextTable.currentLanguage = "xx";
                Assert.AreEqual("0.8 0.235 0", Describe(PlaySession.Placement(PlaySession.BannerPlacement.TimeUp, 0)), "another language");
                Assert.AreEqual(0, PlaySession.LanguageIndex(), "another language's caption index");
            }
            finally
            {
                TextTable.currentLanguage = before;
            }
        }

        [Test]
        public static IEnumerator TheClockStartsAfterThePreLevelBoostersAndATimeLevelsCountdown() { return Scene.Guard(TheClockStartsAfterThePreLevelBoostersAndATimeLevelsCountdownSteps()); }

        static IEnumerator TheClockStartsAfterThePreLevelBoostersAndATimeLevelsCountdownSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            Scene.Play("level7", 7, 5, 100);
            Assert.AreNear(2.5f, Scene.session.clockStart - Time.time, 1e-3f, "no pre-level booster: 2.5 s");
            yield return null;
            Scene.Choose("level7", 7, 5, 100);
            GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = true;
            Scene.session.LoadLevelData("level7");
            Scene.session.PlayLevel();
            Assert.AreNear(7.75f, Scene.session.clockStart - Time.time, 1e-3f, "three pre-level boosters: 7.75 s");
            Assert.IsFalse(GameState.preBoosterOn1 || GameState.preBoosterOn2 || GameState.preBoosterOn3, "each applied once");
            yield return null;
            Scene.Play("timed", 7, 5, 100);
            Assert.IsTrue(Scene.session.settings.IsTimeLevel, "a time level");
            Assert.AreNear(2.5f + 3 * PlaySession.CountdownBeat, Scene.session.clockStart - Time.time, 1e-3f, "and its three beats");
            Assert.IsTrue(Scene.session.timeIcon == null || Scene.session.timeIcon.enabled, "the time icon shows");
            yield return null;
            Scene.Play("level7", 7, 5, 100);
        }
    }
}
