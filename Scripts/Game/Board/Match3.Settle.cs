using QuarnEngine;

// The settle actions of kinds 21 and 26: covering the eight neighbours with overlays in a
// scattered order, and dissolving the cell itself into a blocked cell that hands its spawner
// and exit roles on.
public partial class Match3
{
    public float coverSoundNext;

    // The covering order of the eight neighbours, by (dx + 1, dy + 1): neighbour n is covered
    // 0.5 + 0.055 n seconds after the action.
    static readonly int[,] coverOrder = { { 4, 6, 1 }, { 8, 0, 3 }, { 2, 7, 5 } };

    public void CoverNeighbours(Int2 p)
    {
        if (GameState.soundSetting > 0 && coverSoundNext < Time.time)
        {
            coverSoundNext = Time.time + 0.25f;
            PlayClipWithPriority(SoundNames.Cover, 0.5f, -1);
        }
        for (int y = p.y - 1; y <= p.y + 1; y++)
            for (int x = p.x - 1; x <= p.x + 1; x++)
            {
                if (x == p.x && y == p.y)
                    continue;
                Int2 q = new Int2(x, y);
                if (IsInside(q))
                {
                    float t = 0.5f + 0.055f * coverOrder[x - p.x + 1, y - p.y + 1];
                    if (!HasCellOverlay(q))
                    {
                        AddOverlayAt(q);
                        ShowOverlayLater(q, t);
                    }
                    else
                        BumpOverlay(q, t);
                }
                if (!simulating)
                    PlayCoverEffect(q);
            }
    }

    // The new overlay's look appears after t seconds: its pop (the overlay look's component
    // with a show method) is shown by name then, its renderer off until then.
    void ShowOverlayLater(Int2 q, float t)
    {
        GameObject o = GetCell(q).@object;
        if (o == null)
            return;
        PopRenderer show = o.GetComponentInChildren<PopRenderer>();
        if (show == null)
            return;
        Renderer r = show.GetComponent<Renderer>();
        if (r != null)
            r.enabled = false;
        show.Invoke(PopObject.showOperation, t);
    }

    // An overlay already there is bumped when a new one would appear: the overlay's look shakes,
    // found from the cell object as its break finds it. (The cell object itself stands at its
    // cell's place under the board's root, and a shake always ends at local x 0: on the cell
    // object it would carry the whole cell to the board's middle column.)
    void BumpOverlay(Int2 q, float t)
    {
        GameObject o = GetCell(q).@object;
        LocalPositionTween bump = o != null ? o.GetComponentInChildren<LocalPositionTween>() : null;
        if (bump != null)
            bump.Trigger(2.0f, t);
    }

    // The release effect at a neighbour position, also one beyond the board's edge: started at
    // once, its first child (the timed part) taken away.
    void PlayCoverEffect(Int2 q)
    {
        if (releaseEffectPrefab == null)
            return;
        Vector3 w = CellToWorld(q);
        w.z -= 0.2f;
        GameObject effect = (GameObject)QuarnEngine.Object.Instantiate(releaseEffectPrefab, w, Quaternion.identity);
        ParticleSystem particles = effect.GetComponent<ParticleSystem>();
        if (particles != null)
        {
            particles.startDelay = 0.0f;
            particles.Play();
        }
        if (effect.transform.childCount > 0)
            QuarnEngine.Object.Destroy(effect.transform.GetChild(0).gameObject);
    }

    public void DissolveCell(Int2 p)
    {
        Cell cell = GetCell(p);
        if (cell.kind == CellKind.Floor1 || cell.kind == CellKind.Floor2 || cell.kind == CellKind.OverlayFloor1
            || cell.kind == CellKind.OverlayFloor2)
        {
            DelayAllPieceMotion(Time.time + 0.9f);
            if (playSession != null)
                playSession.CountGoalPiece(p);
        }
        if (cell.spawner)
        {
            Int2 b = new Int2(p.x, p.y - 1);
            if (IsInside(b))
            {
                Cell below = GetCell(b);
                below.spawner |= cell.spawner;
                below.spawnsGoalPieces |= cell.spawnsGoalPieces;
                below.dropsKind9 |= cell.dropsKind9;
                below.alwaysDropsKind9 |= cell.alwaysDropsKind9;
                below.dropsKind14 |= cell.dropsKind14;
                below.dropsKind22 |= cell.dropsKind22;
                below.dropsKind25 |= cell.dropsKind25;
                if (below.spawner)
                    spawnerCells.Add(b.Copy());
            }
        }
        if (!simulating)
            StartDissolveEffect(p);
        if (cell.exit)
        {
            DelayAllPieceMotion(Time.time + 1.15f);
            ScheduleStep(Time.time + 1.15f);
            Int2 q = new Int2(p.x, p.y + 1);
            while (IsInside(q))
            {
                if (!IsBlocked(q))
                {
                    GetCell(q).exit = true;
                    exitCells.Add(q.Copy());
                    break;
                }
                q = new Int2(q.x, q.y + 1);
            }
        }
        if (cell.linkIn)
        {
            if (cell.linkSource != null && IsInside(cell.linkSource))
                GetCell(cell.linkSource).linkOut = false;
            cell.linkIn = false;
        }
        if (cell.linkOut)
        {
            if (cell.linkTarget != null && IsInside(cell.linkTarget))
                GetCell(cell.linkTarget).linkIn = false;
            cell.linkOut = false;
        }
        cell.kind = cell.spawner ? CellKind.Blocked3 : CellKind.Blocked4;
        Piece piece = GetPiece(p);
        piece.kind = PieceKind.Plain;
        piece.colour = PieceColor.C1;
        cell.spawner = false;
        cell.spawnsGoalPieces = false;
        cell.dropsKind9 = false;
        cell.alwaysDropsKind9 = false;
        cell.dropsKind14 = false;
        cell.dropsKind22 = false;
        cell.dropsKind25 = false;
        cell.exit = false;
    }

    // The dissolving piece's look (the piece object's first child) runs its timed effect, which
    // rebuilds every cell look through the board when it has run.
    void StartDissolveEffect(Int2 p)
    {
        GameObject o = GetPiece(p).pieceObject;
        if ((object)o == null || o == null || o.transform.childCount == 0)
            return;
        TimedBoardEffect effect = o.transform.GetChild(0).GetComponent<TimedBoardEffect>();
        if (effect == null)
            return;
        effect.board = this;
        effect.TriggerEffect();
    }
}
