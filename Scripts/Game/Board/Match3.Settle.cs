using QuarnEngine;

// The settle actions of kinds 21 and 26: covering the eight neighbours with overlays in a
// scattered order, and dissolving the cell itself into a blocked cell that hands its spawner
// and exit roles on.
public partial class Match3
{
    public float coverSoundNext;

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
                if (IsInside(q) && !HasCellOverlay(q))
                    AddOverlayAt(q);
            }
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
}
